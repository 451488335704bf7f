/*
 * Turns a raw server error into the sentence the user reads. The text is trimmed and the first
 * Oracle code in it decides where the answer comes from: the message itself for application
 * errors, a lookup in the message table for the others, and the raw text when neither yields
 * anything. The wordings are also offered as a list for filling that table. The translation is
 * registered as a server function, so that SQL can call it by name.
 */
#include "hostdb/PkgErro.h"

#include "db/DatabaseError.h"
#include "db/embedded/ServerRoutines.h"

#include <QRegularExpression>

namespace hostdb {

namespace {

QString mensagemErro(db::embedded::ServerSession& session, const QString& raw) {
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return QStringLiteral("Erro não identificado: o servidor não informou a causa.");

    // Static, so the pattern is compiled once. The leftmost code is the one found, so in a stack
    // of several errors the first decides; a text without a code is passed on trimmed.
    static const QRegularExpression oracleCode(QStringLiteral("ORA-(\\d{5}):\\s*"));
    const QRegularExpressionMatch match = oracleCode.match(text);
    if (!match.hasMatch())
        return text;
    // Leading zeros vanish here: ORA-00054 becomes 54, the form in which the table's codes are
    // written.
    const int code = match.captured(1).toInt();

    // Application errors already speak to the user; only the text up to the next server line counts.
    if (code >= 20000 && code <= 20999) {
        const int start = match.capturedEnd();
        const int next = text.indexOf(QLatin1String("ORA-"), start);
        // A length of -1 takes the rest of the text. From "ORA-20002: Sem acesso" followed by a
        // line starting with ORA-06512, only "Sem acesso" remains. If nothing remains, the whole
        // text is returned so that the user does not get an empty message.
        const QString own = text.mid(start, next < 0 ? -1 : next - start).trimmed();
        return own.isEmpty() ? text : own;
    }

    // The translator is the last stop of every error: when the lookup itself fails (no role yet,
    // a broken session) the user still gets the server's own text rather than a second error.
    try {
        const QVariant wording = session.selectValue(
            QStringLiteral("SELECT mensagem FROM orvex_seg.mensagem_erro WHERE codigo_erro = :codigo"),
            {qlonglong(code)});
        // A null or blank wording counts as no translation and falls through to the raw text.
        if (!wording.isNull() && !wording.toString().trimmed().isEmpty())
            return wording.toString();
    } catch (const db::DatabaseError&) {
    }
    return text;
}

} // namespace

const std::vector<std::pair<int, QString>>& hostErrorMessages() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<std::pair<int, QString>> rows = {
        {1, QStringLiteral("Registro já cadastrado: a chave informada já existe.")},
        {54, QStringLiteral("Registro bloqueado por outro usuário. Tente novamente em instantes.")},
        {904, QStringLiteral("Coluna inexistente no comando enviado ao banco de dados.")},
        {942, QStringLiteral("Tabela ou visão inexistente, ou sem permissão de acesso.")},
        {1013, QStringLiteral("Operação cancelada pelo usuário.")},
        {1017, QStringLiteral("Usuário ou senha inválidos.")},
        {1031, QStringLiteral("Privilégios insuficientes para esta operação.")},
        {1114, QStringLiteral("Erro de gravação no disco do banco de dados: a operação não foi concluída.")},
        {1400, QStringLiteral("Campo obrigatório não informado.")},
        {1403, QStringLiteral("Nenhum registro encontrado.")},
        {1476, QStringLiteral("Divisão por zero.")},
        {1653, QStringLiteral("Disco do banco de dados cheio: a operação não foi concluída.")},
        {1722, QStringLiteral("Número inválido.")},
        {1830, QStringLiteral("Data em formato inválido: use dd/mm/aaaa.")},
        {1843, QStringLiteral("Mês inválido.")},
        {1847, QStringLiteral("Dia do mês inválido.")},
        {1861, QStringLiteral("Data em formato inválido: use dd/mm/aaaa.")},
        {1924, QStringLiteral("Perfil de acesso não concedido ao usuário ou inexistente.")},
        {1979, QStringLiteral("Senha do perfil de acesso ausente ou inválida.")},
        {2291, QStringLiteral("Registro relacionado não encontrado.")},
        {2292, QStringLiteral("Registro possui dependentes e não pode ser excluído.")},
        {3113, QStringLiteral("Conexão com o banco de dados perdida.")},
        {3114, QStringLiteral("Sem conexão com o banco de dados.")},
        {6550, QStringLiteral("Erro no bloco de comandos enviado ao banco de dados.")},
        {12899, QStringLiteral("Valor maior que o tamanho do campo.")},
        {16000, QStringLiteral("O banco de dados está aberto somente para leitura: nada foi gravado.")},
    };
    return rows;
}

void registerPkgErro() {
    db::embedded::registerFunction(QStringLiteral("ORVEX.PKG_ERRO.MENSAGEM_ERRO"),
                                   [](db::embedded::ServerSession& session, const QVariantList& args) {
                                       // A call without arguments gives an invalid variant here,
                                       // which reads as empty text and ends in the
                                       // unidentified-error message.
                                       return QVariant(mensagemErro(session, args.value(0).toString()));
                                   });
}

} // namespace hostdb
