/*
 * Registers the routines that set up a session: choosing and reading the current company, asking
 * whether the user may see one, and switching number and date formats. The company lives in one
 * session value, which SET_EMPRESA writes after checking the permission and empresaAtual reads for
 * SQL and C++ callers alike. The permission function and SET_EMPRESA share one query, so they
 * cannot disagree about a company code.
 */
#include "hostdb/PkgOrvex.h"

#include "db/embedded/ServerRoutines.h"

namespace hostdb {

namespace {

using db::embedded::ServerSession;

const QString kEmpresaAtual = QStringLiteral("ORVEX.PKG_ORVEX.EMPRESA");

// 1 when the session's user may see the company, 0 otherwise (also for no company).
qlonglong permissaoEmpresa(ServerSession& session, const QVariant& empresa) {
    if (empresa.isNull())
        return 0;
    const QVariant count = session.selectValue(QStringLiteral("SELECT COUNT(*) FROM orvex_seg.usuario_empresa"
                                                             " WHERE usuario = :usuario AND codigo_empresa = :empresa"),
                                               {session.user().toUpper(), empresa});
    // COUNT gives a number even when no row matches, so a missing permission is 0 rather than
    // null, and several matching rows still give 1.
    return count.toLongLong() > 0 ? 1 : 0;
}

} // namespace

QVariant empresaAtual(const db::embedded::ServerSession& session) {
    return session.value(kEmpresaAtual);
}

void registerPkgOrvex() {
    db::embedded::registerProcedure(
        QStringLiteral("ORVEX.PKG_ORVEX.SET_EMPRESA"), [](ServerSession& session, const QVariantList& args) {
            if (args.size() != 1)
                db::embedded::raiseApplicationError(20001, QStringLiteral("SET_EMPRESA espera o código da empresa"));
            // The current company scopes every report of the session, so it must be one the user may see.
            const QVariant empresa = args.at(0).isNull() ? QVariant() : QVariant(args.at(0).toLongLong());
            // The check comes before the value is stored, so a refused company leaves the previous
            // one in force. A null skips the check and clears the current company.
            if (!empresa.isNull() && permissaoEmpresa(session, empresa) == 0)
                db::embedded::raiseApplicationError(
                    20002, QStringLiteral("Usuário sem permissão para a empresa %1.").arg(empresa.toLongLong()));
            session.setValue(kEmpresaAtual, empresa);
            return QVariant();
        });

    // A session that never chose a company has none: the function is null, like an unset package variable.
    db::embedded::registerFunction(QStringLiteral("ORVEX.PKG_ORVEX.GET_EMPRESA"),
                                   [](ServerSession& session, const QVariantList&) { return empresaAtual(session); });

    db::embedded::registerFunction(
        QStringLiteral("ORVEX.PERMISSAO_EMPRESA"), [](ServerSession& session, const QVariantList& args) {
            // A wrong number of arguments answers 0, no permission, where SET_EMPRESA raises an
            // error.
            return QVariant(args.size() == 1 ? permissaoEmpresa(session, args.at(0)) : qlonglong(0));
        });

    db::embedded::registerProcedure(QStringLiteral("ORVEX.SET_NLS_PARAMETERS"),
                                    [](ServerSession& session, const QVariantList&) {
                                        // The reference matters: it changes the session's own
                                        // settings, where a copy would leave them as they were.
                                        auto& nls = session.nationalSettings();
                                        nls.decimalSeparator = QLatin1Char(',');
                                        nls.groupSeparator = QLatin1Char('.');
                                        nls.dateFormat = QStringLiteral("DD/MM/YYYY");
                                        return QVariant();
                                    });
}

} // namespace hostdb
