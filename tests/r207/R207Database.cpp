#include "R207Database.h"

#include "data/RotinasBanco.h"
#include "data/SessionSetup.h"
#include "reports/r207/BalanceQuery.h"

#include "db/Database.h"

namespace r207test {

std::unique_ptr<db::Database> R207DatabaseTest::dataBase_;
db::FormatSettings R207DatabaseTest::savedFormats_;

void R207DatabaseTest::SetUpTestSuite() {
    HostDatabaseTest::SetUpTestSuite();
    savedFormats_ = db::formatSettings();
    db::formatSettings().decimalSeparator = QLatin1Char(',');
    db::formatSettings().thousandSeparator = QLatin1Char('.');
    db::formatSettings().shortDatePattern = QStringLiteral("dd/MM/yyyy");

    dataBase_ = std::make_unique<db::Database>();
    dataBase_->setDatabaseName(QStringLiteral("Data_Base"));
    dataBase_->setParams({QStringLiteral("SERVER NAME=") + path_,
                          QStringLiteral("USER NAME=") + hostdb::kUsuarioSupervisor,
                          QStringLiteral("PASSWORD=") + password_});
    const QString role = rolePassword_;
    dataBase_->setAfterConnect(
        [role](db::Database&) { setUpSession(QStringLiteral("Data_Base"), hostdb::kRole, role, 1); });
    dataBase_->open();
}

void R207DatabaseTest::TearDownTestSuite() {
    dataBase_.reset();
    db::formatSettings() = savedFormats_;
    HostDatabaseTest::TearDownTestSuite();
}

hostdb::test::BalanceFilter R207DatabaseTest::month() {
    const QDate today = options_.today;
    hostdb::test::BalanceFilter filter;
    filter.empresa = 1;
    filter.dataInicial = today.addDays(-30);
    filter.dataFinal = today;
    filter.dataBase = today;
    return filter;
}

void R207DatabaseTest::stage(int key, const std::optional<QSet<qint64>>& values) {
    LimpaClausulaIn(key);
    if (values)
        for (qint64 value : *values)
            InsereClausulaIn(key, QVariant(double(value)));
}

void R207DatabaseTest::openBalance(db::Query& query, const hostdb::test::BalanceFilter& filter, int pageRows) {
    stage(1, filter.produtos);
    stage(2, filter.sifs);
    BalanceQueryParameters parameters;
    parameters.codigoEmpresa = filter.empresa;
    parameters.dataBase = filter.dataBase;
    parameters.filtraProdutos = filter.produtos ? 1 : 0;
    parameters.filtraSif = filter.sifs ? 1 : 0;
    parameters.dataInicial = filter.dataInicial;
    parameters.dataFinal = filter.dataFinal;
    parameters.tipoDoc = filter.tipoDoc.value_or(QString());
    parameters.numeroDoc = filter.numeroDoc.value_or(QString());
    parameters.pageRows = pageRows;
    openBalanceQuery(query, parameters);
}

} // namespace r207test
