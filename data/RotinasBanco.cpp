/*
 * Runs short statements on throwaway queries and rewrites the SQL text of queries that callers
 * own. Errors pass through as exceptions, except for the logo, where they mean no picture.
 * InsereClausulaIn and LimpaClausulaIn work on the same table and meet through the key: one adds a
 * row per call, the other deletes the key's rows. AlteraSecoesSQL sends no statement itself; it
 * edits text through SubstituiTexto.
 */
#include "data/RotinasBanco.h"

#include "db/FormatSettings.h"
#include "db/Query.h"
#include "db/image/BlobImage.h"

#include <QMetaType>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// The caller owns the query through the unique_ptr, so it is freed on return and also when open or
// execSQL throws.
std::unique_ptr<db::Query> temporaryQuery(const QString& sql) {
    auto query = std::make_unique<db::Query>();
    query->setDatabaseName(QStringLiteral("Data_Base"));
    query->sql().setText(sql);
    return query;
}

// Only the letters a to z: accented letters keep their case, as the server's own reports do.
QString upperAsciiOnly(QString text) {
    for (QChar& c : text) {
        // Capitals lie 32 below their small letters, so 'a' (97) becomes 'A' (65); "São" becomes
        // "SãO".
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return text;
}

QString dateTimeText(const QDateTime& value) {
    const db::FormatSettings& formats = db::formatSettings();
    QString text = value.date().toString(formats.shortDatePattern);
    // At exactly midnight the text holds the date alone.
    if (value.time() != QTime(0, 0))
        text += QLatin1Char(' ') + value.time().toString(formats.longTimeFormat);
    return text;
}

struct StagedValue {
    // Completes the INSERT's column list, closing parenthesis included; InsereClausulaIn puts it
    // between "( CHAVE , " and "VALUES".
    QString columnLine;
    QVariant dados; // text, or a double
};

StagedValue stagedValue(const QVariant& valor) {
    // Chooses by the stored type without trying conversions, so a 64-bit integer or an invalid
    // QVariant ends in the default branch.
    switch (valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::UChar:
        return {QStringLiteral("NUMERO ) "), QString::number(valor.toInt())};
    case QMetaType::Float:
    case QMetaType::Double:
        // A decimal in text would be read with the session's separators, which the host sets and
        // which need not be the workstation's: the number itself reaches the server whatever they are.
        return {QStringLiteral("NUMERO ) "), QVariant(valor.toDouble())};
    case QMetaType::QDateTime:
        return {QStringLiteral("DATA )"), dateTimeText(valor.toDateTime())};
    case QMetaType::QString:
        return {QStringLiteral("CARACTER ) "), valor.toString()};
    case QMetaType::QByteArray:
        return {QStringLiteral("CARACTER ) "), QString::fromUtf8(valor.toByteArray())};
    default:
        throw std::runtime_error("Tipo de dado inválido!");
    }
}

} // namespace

QString RetornaNomeEmpresa(double empresa) {
    if (empresa <= 0)
        return QStringLiteral("<Todas>");
    auto query =
        temporaryQuery(QStringLiteral("select RAZAO_SOCIAL NOME from ORVEX_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    query->paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
    query->open();
    if (query->isEmpty())
        return QString();
    return upperAsciiOnly(query->fieldByName(QStringLiteral("NOME")).asString());
}

std::optional<QImage> RetornaLogotipoEmpresa() {
    try {
        auto query = temporaryQuery(QStringLiteral("SELECT LOGOTIPO FROM ORVEX_FIS.EMPRESA\n"
                                                   " WHERE CODIGO_EMPRESA = ORVEX.PKG_ORVEX.GET_EMPRESA"));
        query->open();
        if (query->isEmpty())
            return std::nullopt;
        const db::Field logo = query->fieldByName(QStringLiteral("LOGOTIPO"));
        if (logo.isNull())
            return std::nullopt;
        // Decoding stays inside the try, so a picture that makes it throw also counts as no logo.
        QImage image = db::imageFromBlob(logo);
        if (image.isNull())
            return std::nullopt;
        return image;
    } catch (const std::exception&) {
        // A report without its logo is still the report: the header leaves the place empty.
        return std::nullopt;
    }
}

QString RetornaUsuario() {
    // USER is a reserved word in SQL, so it can serve as a column alias only in quotes.
    auto query = temporaryQuery(QStringLiteral("select user \"USER\" from dual"));
    query->open();
    return query->fieldByName(QStringLiteral("USER")).asString();
}

QVariant RetornaEmpresa() {
    auto query = temporaryQuery(QStringLiteral("select ORVEX.PKG_ORVEX.Get_Empresa EMPRESA from dual"));
    query->open();
    return QVariant(qint32(query->fieldByName(QStringLiteral("EMPRESA")).asInteger()));
}

QDateTime RetornaDataHoraServidor() {
    auto query = temporaryQuery(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    query->open();
    return query->fieldByName(QStringLiteral("Data")).asDateTime();
}

void LimpaClausulaIn(qint32 chave) {
    auto query = temporaryQuery(QStringLiteral("DELETE ORVEX.CLAUSULA_IN WHERE CHAVE = :Chave"));
    query->paramByName(QStringLiteral("Chave")).setAsInteger(chave);
    query->execSQL();
}

void InsereClausulaIn(qint32 chave, const QVariant& valor) {
    // Comes before the query is made, so an unsupported type throws with nothing sent.
    const StagedValue staged = stagedValue(valor);
    auto query = temporaryQuery(QString());
    query->sql().add(QStringLiteral("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , "));
    query->sql().add(staged.columnLine);
    query->sql().add(QStringLiteral("VALUES ( :CHAVE , :DADOS )"));
    query->paramByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    query->paramByName(QStringLiteral("DADOS")).setValue(staged.dados);
    query->execSQL();
}

QString SubstituiTexto(const QString& texto, const QString& procurado, const QString& substituto) {
    // An empty search text matches at every position without moving inicio forward, so the loop
    // below would never end.
    if (procurado.isEmpty())
        return texto;
    QString resultado;
    int inicio = 0;
    for (int achado = texto.indexOf(procurado); achado >= 0; achado = texto.indexOf(procurado, inicio)) {
        resultado += QStringView(texto).mid(inicio, achado - inicio);
        resultado += substituto;
        // Continues behind the match in the source text, not in the result: replacing "::" by ":"
        // in "a::::b" finds positions 1 and 3 and gives "a::b", which is not shortened again.
        inicio = achado + procurado.size();
    }
    resultado += QStringView(texto).mid(inicio);
    return resultado;
}

void AlteraSecoesSQL(db::Query& query, const QStringList& secoes, bool ligar) {
    QString texto = query.sql().text();
    for (const QString& secao : secoes) {
        const QString inicioLigado = QStringLiteral("/*") + secao + QStringLiteral("(I)*/");
        const QString fimLigado = QStringLiteral("/*") + secao + QStringLiteral("(F)*/");
        const QString inicioDesligado = QStringLiteral("/*") + secao + QStringLiteral("(R)");
        const QString fimDesligado = secao + QStringLiteral("(R)*/");
        const QString& inicioProcurado = ligar ? inicioDesligado : inicioLigado;
        const QString& fimProcurado = ligar ? fimDesligado : fimLigado;
        const QString& inicioNovo = ligar ? inicioLigado : inicioDesligado;
        const QString& fimNovo = ligar ? fimLigado : fimDesligado;

        // Each pass rewrites the first remaining pair into the other state's markers, which the
        // search no longer finds, so the loop ends once no pair is left. Positions are searched
        // afresh because a rewrite changes the text's length.
        for (;;) {
            const int inicio = texto.indexOf(inicioProcurado);
            const int fim = texto.indexOf(fimProcurado);
            // An end marker before its start marker breaks the section rules; stopping there
            // keeps a malformed text from being cut into a block of negative length.
            if (inicio < 0 || fim < 0 || fim < inicio)
                break;
            // The block includes both markers, so the replacements below touch nothing outside
            // this section.
            const int depoisDoBloco = fim + fimProcurado.size();
            QString bloco = texto.mid(inicio, depoisDoBloco - inicio);
            bloco = SubstituiTexto(bloco, inicioProcurado, inicioNovo);
            bloco = SubstituiTexto(bloco, fimProcurado, fimNovo);
            // Colons are doubled when switching off and halved when switching on. Because pairs
            // already in the wanted state are never matched, repeating a call does not double them
            // again.
            bloco = ligar ? SubstituiTexto(bloco, QStringLiteral("::"), QStringLiteral(":"))
                          : SubstituiTexto(bloco, QStringLiteral(":"), QStringLiteral("::"));
            texto = texto.left(inicio) + bloco + texto.mid(depoisDoBloco);
        }
    }
    // Back as the same lines: setText would also cut at carriage returns and drop a last empty line.
    query.sql().setStrings(texto.split(QLatin1Char('\n')));
}
