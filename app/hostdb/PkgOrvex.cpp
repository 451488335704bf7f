#include "hostdb/PkgOrvex.h"

#include "db/embedded/ServerRoutines.h"

namespace hostdb {

namespace {

const QString kEmpresaAtual = QStringLiteral("ORVEX.PKG_ORVEX.EMPRESA");

} // namespace

QVariant empresaAtual(const db::embedded::ServerSession& session) {
    return session.value(kEmpresaAtual);
}

void registerPkgOrvex() {
    using db::embedded::ServerSession;

    db::embedded::registerProcedure(
        QStringLiteral("ORVEX.PKG_ORVEX.SET_EMPRESA"), [](ServerSession& session, const QVariantList& args) {
            if (args.size() != 1)
                db::embedded::raiseApplicationError(20001, QStringLiteral("SET_EMPRESA espera o código da empresa"));
            session.setValue(kEmpresaAtual, args.at(0).isNull() ? QVariant() : QVariant(args.at(0).toLongLong()));
            return QVariant();
        });

    // A session that never chose a company has none: the function is null, like an unset package variable.
    db::embedded::registerFunction(QStringLiteral("ORVEX.PKG_ORVEX.GET_EMPRESA"),
                                   [](ServerSession& session, const QVariantList&) { return empresaAtual(session); });

    db::embedded::registerFunction(
        QStringLiteral("ORVEX.PERMISSAO_EMPRESA"), [](ServerSession& session, const QVariantList& args) {
            if (args.size() != 1 || args.at(0).isNull())
                return QVariant(qlonglong(0));
            const QVariant count =
                session.selectValue(QStringLiteral("SELECT COUNT(*) FROM orvex_seg.usuario_empresa"
                                                   " WHERE usuario = :usuario AND codigo_empresa = :empresa"),
                                    {session.user().toUpper(), args.at(0)});
            return QVariant(qlonglong(count.toLongLong() > 0 ? 1 : 0));
        });

    db::embedded::registerProcedure(QStringLiteral("ORVEX.SET_NLS_PARAMETERS"),
                                    [](ServerSession& session, const QVariantList&) {
                                        auto& nls = session.nationalSettings();
                                        nls.decimalSeparator = QLatin1Char(',');
                                        nls.groupSeparator = QLatin1Char('.');
                                        nls.dateFormat = QStringLiteral("DD/MM/YYYY");
                                        return QVariant();
                                    });
}

} // namespace hostdb
