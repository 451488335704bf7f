#include "TestDatabase.h"

#include "db/embedded/EmbeddedDriver.h"

#include <QUuid>

namespace testing_db {

TestDatabase::TestDatabase(const QString& alias, const QString& driverName)
    : alias_(alias), password_(QUuid::createUuid().toString(QUuid::Id128)), database_(std::make_unique<db::Database>()) {
    db::embedded::installDriver();
    db::embedded::DatabaseAdmin::createDatabase(path(), owner(), password_);
    database_->setDatabaseName(alias);
    database_->setDriverName(driverName);
    database_->setParams({QStringLiteral("SERVER NAME=") + path(), QStringLiteral("USER NAME=") + owner(),
                          QStringLiteral("PASSWORD=") + password_});
}

std::unique_ptr<db::embedded::DatabaseAdmin> TestDatabase::admin() const {
    return std::make_unique<db::embedded::DatabaseAdmin>(path(), owner(), password_);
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
