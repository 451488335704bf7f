#pragma once
// A database whose every statement answers a given number of generated rows, and which counts the
// rows the layer takes from it: for views that must not read a large result up front, and for
// timing them. Columns: ID (integer, 1 upwards), NOME ("Linha <ID>"), VALOR (ID / 2, a number).

#include <QString>

#include <memory>

namespace db {
class Database;
class Query;
} // namespace db

namespace support {

class GeneratedRows {
public:
    explicit GeneratedRows(int rowCount, const QString& alias = QStringLiteral("GENERATED_ROWS"));
    ~GeneratedRows();

    db::Database& database() { return *database_; }
    // Rows taken from the driver since the last reset.
    int fetched() const;
    void resetCount();

    // A new query on the alias (not opened); the caller owns it.
    std::unique_ptr<db::Query> query() const;

    struct State;

private:
    std::shared_ptr<State> state_;
    QString alias_;
    std::unique_ptr<db::Database> database_;
};

} // namespace support
