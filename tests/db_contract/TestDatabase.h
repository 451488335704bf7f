#pragma once
// A database file in a temporary folder with the alias "Data_Base" on it, for the contract tests.

#include "db/Database.h"
#include "db/Query.h"

#include <QTemporaryDir>

#include <memory>

namespace testing_db {

class TestDatabase {
public:
    // driverName: a driver already registered (see PassThroughDriver.h).
    explicit TestDatabase(const QString& driverName, const QString& alias = QStringLiteral("Data_Base"));

    db::Database& database() { return *database_; }
    QString path() const { return dir_.filePath(QStringLiteral("test.db")); }

    // Runs statements through the layer itself.
    void run(const QStringList& statements);
    // A query on the alias with the given text.
    std::unique_ptr<db::Query> query(const QString& sql) const;

private:
    QTemporaryDir dir_;
    QString alias_;
    std::unique_ptr<db::Database> database_;
};

} // namespace testing_db
