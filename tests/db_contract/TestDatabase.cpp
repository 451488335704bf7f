#include "TestDatabase.h"

namespace testing_db {

TestDatabase::TestDatabase(const QString& driverName, const QString& alias)
    : alias_(alias), database_(std::make_unique<db::Database>()) {
    database_->setDatabaseName(alias);
    database_->setDriverName(driverName);
    database_->setParams({QStringLiteral("SERVER NAME=") + path()});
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
