#pragma once
// An embedded database file in a temporary folder, open under an alias, holding the table
// DEMO.ITENS with a handful of rows:
//
//     CODIGO  DESCRICAO   PRECO    ATIVO
//     1       Alcatra     1234.5   1
//     2       Picanha     89.9     1
//     3       Maminha     45       0
//     4       Fraldinha   39.99    1
//     5       Cupim       27.5     0
//
// One per test fixture; the file goes with the object.

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace db {
class Database;
class Query;
} // namespace db

namespace support {

class SampleDatabase {
public:
    static constexpr int ItemCount = 5;
    static constexpr const char* ItemsSql = "SELECT CODIGO, DESCRICAO, PRECO, ATIVO FROM DEMO.ITENS ORDER BY CODIGO";

    explicit SampleDatabase(const QString& alias = QStringLiteral("Data_Base"));
    ~SampleDatabase();

    db::Database& database() { return *database_; }
    const QString& alias() const { return alias_; }
    QString path() const;

    // A new query on the alias with the given SQL text (not opened); the caller owns it.
    std::unique_ptr<db::Query> query(const QString& sql) const;

private:
    QTemporaryDir folder_;
    QString alias_;
    std::unique_ptr<db::Database> database_;
};

} // namespace support
