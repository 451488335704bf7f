/*
 * Creates one database file for the test suite and opens sessions on it through the query layer.
 * Suite setup installs the driver and registers the host's routines before it makes the file, then
 * runs the generator with the same options to fill rows_. login() opens a plain session, and
 * hostSession() adds the role, national settings and company. Every statement of a Session passes
 * through prepare(), which binds the values and returns a query that has not run yet.
 */
#include "HostDatabaseFixture.h"

#include "hostdb/HostRoutines.h"

#include "db/embedded/EmbeddedDriver.h"

#include <QRandomGenerator>

namespace hostdb::test {

QString makePassword() {
    const QString letters = QStringLiteral("abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ");
    const QString digits = QStringLiteral("23456789");
    // The first character comes from the letters alone; the loop then draws from both sets up to
    // 20 characters.
    QString password(letters.at(QRandomGenerator::global()->bounded(letters.size())));
    const QString all = letters + digits;
    while (password.size() < 20)
        password += all.at(QRandomGenerator::global()->bounded(all.size()));
    return password;
}

Session::Session(const QString& path, const QString& user, const QString& password, const QStringList& extraParams)
    : database_(std::make_unique<db::Database>()) {
    // Gives each session its own alias, hostdb_test_1, hostdb_test_2 and so on, so that several
    // can be open at once.
    static int serial = 0;
    database_->setDatabaseName(QStringLiteral("hostdb_test_%1").arg(++serial));
    database_->setParams(QStringList{QStringLiteral("SERVER NAME=") + path, QStringLiteral("USER NAME=") + user,
                                     QStringLiteral("PASSWORD=") + password} +
                         extraParams);
    database_->open();
}

Session::~Session() {
    database_->close();
}

void Session::prepareAsHost(const QString& rolePassword, int empresa) {
    exec(QStringLiteral("SET ROLE ORVEX_USER IDENTIFIED BY ") + rolePassword);
    exec(QStringLiteral("BEGIN ORVEX.SET_NLS_PARAMETERS; END;"));
    exec(QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;"),
         {{QStringLiteral("empresa"), double(empresa)}});
}

std::unique_ptr<db::Query> Session::prepare(const QString& sql, const Binds& binds) {
    auto query = std::make_unique<db::Query>();
    // The alias is what ties the query to this session's connection.
    query->setDatabaseName(database_->databaseName());
    query->sql().setText(sql);
    for (const auto& [name, value] : binds) {
        if (value.typeId() == QMetaType::QDate)
            query->paramByName(name).setAsDate(value.toDate());
        else
            query->paramByName(name).setValue(value);
    }
    return query;
}

void Session::exec(const QString& sql, const Binds& binds) {
    prepare(sql, binds)->execSQL();
}

std::unique_ptr<db::Query> Session::open(const QString& sql, const Binds& binds) {
    auto query = prepare(sql, binds);
    query->open();
    return query;
}

// Copies all cells out before the query is destroyed, so the result needs no open cursor.
std::vector<QVariantList> Session::rows(const QString& sql, const Binds& binds) {
    auto query = open(sql, binds);
    std::vector<QVariantList> result;
    for (; !query->eof(); query->next()) {
        QVariantList row;
        for (int i = 0; i < query->fieldCount(); ++i)
            row << query->field(i).value();
        result.push_back(row);
    }
    return result;
}

QVariant Session::value(const QString& sql, const Binds& binds) {
    const auto all = rows(sql, binds);
    // No row and a null cell both give a null variant; a caller that must tell them apart uses
    // rows().
    return all.empty() ? QVariant() : all.front().value(0);
}

std::unique_ptr<QTemporaryDir> HostDatabaseTest::dir_;
QString HostDatabaseTest::path_;
QString HostDatabaseTest::password_;
QString HostDatabaseTest::rolePassword_;
DemoOptions HostDatabaseTest::options_;
std::unique_ptr<DemoRowsCollector> HostDatabaseTest::rows_;

void HostDatabaseTest::SetUpTestSuite() {
    db::embedded::installDriver();
    registerHostRoutines();
    dir_ = std::make_unique<QTemporaryDir>();
    path_ = dir_->filePath(QStringLiteral("host.db"));
    password_ = makePassword();
    rolePassword_ = makePassword();
    options_.seed = 2026;
    options_.boxCount = 6000;
    // Read once and shared by both uses below, so a run that crosses midnight still works with one
    // day.
    options_.today = QDate::currentDate();
    createHostDatabase({path_, password_, rolePassword_, options_});
    rows_ = std::make_unique<DemoRowsCollector>();
    generateDemoData(options_, *rows_);
}

void HostDatabaseTest::TearDownTestSuite() {
    rows_.reset();
    // Deletes the folder with the database in it, so sessions must be gone by now.
    dir_.reset();
}

std::unique_ptr<Session> HostDatabaseTest::login(const QString& user) {
    // One password, the one given at creation, serves whichever user logs in.
    return std::make_unique<Session>(path_, user, password_);
}

std::unique_ptr<Session> HostDatabaseTest::hostSession(int empresa) {
    auto session = login(kUsuarioSupervisor);
    session->prepareAsHost(rolePassword_, empresa);
    return session;
}

} // namespace hostdb::test
