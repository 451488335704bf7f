/*
 * Sets up a database for the contract tests on either backend and gives it an alias, so that the
 * same test code can query both. The constructor installs the drivers, then creates a scratch
 * server database or an embedded file and passes its login parameters to the alias. Whether
 * server_ is set decides later how rows are loaded: through the layer's own queries, or over a
 * direct connection of the file's owner.
 */
#include "TestDatabase.h"

#include "db/embedded/EmbeddedDriver.h"
#include "db/postgres/PostgresDriver.h"

#include <QUuid>

namespace testing_db {

std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Embedded ? "Embedded" : "Server";
}

TestDatabase::TestDatabase(const QString& alias, const QString& driverName, Backend backend)
    : alias_(alias), password_(QUuid::createUuid().toString(QUuid::Id128)),
      database_(std::make_unique<db::Database>()) {
    db::embedded::installDriver();
    db::postgres::installDriver();
    database_->setDatabaseName(alias);
    database_->setDriverName(driverName);
    if (backend == Backend::Server) {
        server_ = std::make_unique<ScratchServerDatabase>();
        database_->setParams(server_->params());
        return;
    }
    db::embedded::DatabaseAdmin::createDatabase(path(), owner(), password_);
    database_->setParams({QStringLiteral("SERVER NAME=") + path(), QStringLiteral("USER NAME=") + owner(),
                          QStringLiteral("PASSWORD=") + password_});
}

std::unique_ptr<db::embedded::DatabaseAdmin> TestDatabase::admin() const {
    return std::make_unique<db::embedded::DatabaseAdmin>(path(), owner(), password_);
}

// On the server, values are matched to the parameter names in the order names() lists them, so
// row(n) must return at least that many. On the embedded file they are bound by position from 0,
// and the length of the list decides how many are bound.
void TestDatabase::insertRows(const QString& statement, int count, const std::function<QVariantList(int)>& row) {
    if (server_) {
        auto insert = query(statement);
        const QStringList names = insert->params().names();
        for (int n = 1; n <= count; ++n) {
            const QVariantList values = row(n);
            for (int i = 0; i < names.size(); ++i)
                insert->paramByName(names[i]).setValue(values.at(i));
            insert->execSQL();
        }
        run({QStringLiteral("commit")});
        return;
    }
    const auto owner = admin();
    // One transaction spans all the rows, and the statement is prepared once and bound again for
    // each row.
    owner->begin();
    const auto insert = owner->prepare(statement);
    for (int n = 1; n <= count; ++n) {
        const QVariantList values = row(n);
        for (int i = 0; i < values.size(); ++i)
            insert->bind(i, values.at(i));
        insert->execute();
    }
    owner->commit();
}

void TestDatabase::run(const QStringList& statements) {
    for (const QString& statement : statements)
        query(statement)->execSQL();
}

std::unique_ptr<db::Query> TestDatabase::query(const QString& sql) const {
    auto query = std::make_unique<db::Query>();
    query->setDatabaseName(alias_);
    query->sql().setText(sql);
    return query;
}

} // namespace testing_db
