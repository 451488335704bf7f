/*
 * Implements a database driver that makes up its rows on demand and counts how many are taken.
 * GeneratedRows registers the driver and points its database at it; from there the driver creates
 * connections, connections create statements, and statements produce the rows. All of them share
 * one State through shared_ptr, so the count covers every statement of the same GeneratedRows
 * object.
 */
#include "support/GeneratedRows.h"

#include "db/Database.h"
#include "db/Driver.h"
#include "db/Query.h"

namespace support {

// Declared publicly in the class so that the driver classes in the unnamed namespace can name it.
struct GeneratedRows::State {
    int rowCount = 0;
    int fetched = 0;
};

namespace {

const QString driverName = QStringLiteral("GENERATED");

class GeneratedStatement : public db::DriverStatement {
public:
    explicit GeneratedStatement(std::shared_ptr<GeneratedRows::State> state) : state_(std::move(state)) {}
    QStringList parameterNames() const override { return {}; }
    void bind(int, const QVariant&) override {}
    // Returns to before the first row, so running again starts at ID 1. The shared count is left
    // alone.
    void execute() override { row_ = 0; }
    bool returnsRows() const override { return true; }
    int columnCount() const override { return 3; }
    // The index is not checked and must be 0 to 2; the order here has to match value() and
    // columnCount().
    db::DriverColumn column(int index) const override {
        static const db::DriverColumn columns[] = {{QStringLiteral("ID"), db::FieldType::Integer},
                                                   {QStringLiteral("NOME"), db::FieldType::String},
                                                   {QStringLiteral("VALOR"), db::FieldType::Float}};
        return columns[index];
    }
    // row_ is both the number of rows delivered and the current ID. The call that finds the end is
    // not counted, so reading 10 rows to the end gives 10, not 11.
    bool next() override {
        if (row_ >= state_->rowCount)
            return false;
        ++row_;
        ++state_->fetched;
        return true;
    }
    QVariant value(int index) const override {
        switch (index) {
        case 0:
            return qlonglong(row_);
        case 1:
            return QStringLiteral("Linha %1").arg(row_);
        default:
            // Dividing by 2.0 keeps the fraction: row 3 gives 1.5.
            return row_ / 2.0;
        }
    }
    qint64 rowsAffected() const override { return 0; }

private:
    std::shared_ptr<GeneratedRows::State> state_;
    int row_ = 0;
};

class GeneratedConnection : public db::DriverConnection {
public:
    explicit GeneratedConnection(std::shared_ptr<GeneratedRows::State> state) : state_(std::move(state)) {}
    std::unique_ptr<db::DriverStatement> prepare(const QString&) override {
        return std::make_unique<GeneratedStatement>(state_);
    }

private:
    std::shared_ptr<GeneratedRows::State> state_;
};

class GeneratedDriver : public db::Driver {
public:
    explicit GeneratedDriver(std::shared_ptr<GeneratedRows::State> state) : state_(std::move(state)) {}
    std::unique_ptr<db::DriverConnection> connect(const QMap<QString, QString>&) override {
        return std::make_unique<GeneratedConnection>(state_);
    }

private:
    std::shared_ptr<GeneratedRows::State> state_;
};

} // namespace

GeneratedRows::GeneratedRows(int rowCount, const QString& alias)
    : state_(std::make_shared<State>()), alias_(alias), database_(std::make_unique<db::Database>()) {
    state_->rowCount = rowCount;
    // The factory captures its own shared_ptr copy, so the state stays valid for as long as the
    // factory is kept.
    db::registerDriver(driverName, [state = state_] { return std::make_unique<GeneratedDriver>(state); });
    database_->setDriverName(driverName);
    database_->setDatabaseName(alias);
}

// Defined here because the header only forward-declares db::Database, which unique_ptr must see
// complete to delete.
GeneratedRows::~GeneratedRows() {
    database_->close();
}

int GeneratedRows::fetched() const {
    return state_->fetched;
}

void GeneratedRows::resetCount() {
    // Statements keep their own position, so one being read continues with its next ID after a
    // reset.
    state_->fetched = 0;
}

std::unique_ptr<db::Query> GeneratedRows::query() const {
    auto query = std::make_unique<db::Query>();
    query->setDatabaseName(alias_);
    // The driver ignores this text, so no table LINHAS has to exist; the column names match those
    // it reports.
    query->sql().setText(QStringLiteral("SELECT ID, NOME, VALOR FROM LINHAS"));
    return query;
}

} // namespace support
