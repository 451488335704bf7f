/*
 * Implements the driver interface directly on SQLite. A statement rewrites named parameters to
 * numbered ones, compiles the text, and on execute() already takes the first step, whose row the
 * first next() then hands over. Declared column types are recorded at execution so that date texts
 * can be turned back into dates when values are read. Statements hold the connection's raw handle,
 * so they have to be destroyed before it.
 */
#include "PassThroughDriver.h"

#include "db/DatabaseError.h"
#include "db/SqlTokenizer.h"

#include <QDateTime>

#include <sqlite3.h>

namespace testing_db {

namespace {
using db::DatabaseError;

class Statement : public db::DriverStatement {
public:
    Statement(sqlite3* connection, const QString& sql, FetchCounter* counter) : db_(connection), counter_(counter) {
        names_ = db::parameterNames(sql);
        QString rewritten;
        for (const db::SqlToken& token : db::SqlTokenizer::tokenize(sql)) {
            // A parameter becomes a question mark and its one-based place in names_, so a repeated
            // name shares one slot: a = :Empresa and b = :empresa turns into a = ?1 and b = ?1. A
            // literal colon token is written as one colon, and all else is copied unchanged from
            // the source text.
            if (token.kind == db::SqlTokenKind::Parameter)
                rewritten += QLatin1Char('?') + QString::number(names_.indexOf(token.text.toUpper()) + 1);
            else if (token.kind == db::SqlTokenKind::LiteralColon)
                rewritten += QLatin1Char(':');
            else
                rewritten += sql.mid(token.start, token.length);
        }
        // On failure SQLite leaves stmt_ null, so there is nothing to finalize, although the
        // destructor does not run after a throwing constructor.
        if (sqlite3_prepare_v2(db_, rewritten.toUtf8().constData(), -1, &stmt_, nullptr) != SQLITE_OK)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db_)));
    }
    ~Statement() override { sqlite3_finalize(stmt_); }

    QStringList parameterNames() const override { return names_; }
    void bind(int position, const QVariant& value) override {
        // The caller counts positions from 0, SQLite from 1.
        const int at = position + 1;
        // Null is tested before the type, since a null of a numeric type would otherwise be stored
        // as 0. Dates are stored as text in the same pattern that value() parses.
        if (value.isNull())
            sqlite3_bind_null(stmt_, at);
        else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
            sqlite3_bind_int64(stmt_, at, value.toLongLong());
        else if (value.typeId() == QMetaType::Double)
            sqlite3_bind_double(stmt_, at, value.toDouble());
        else if (value.typeId() == QMetaType::QDateTime)
            bindText(at, value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        else if (value.typeId() == QMetaType::QByteArray)
            sqlite3_bind_blob(stmt_, at, value.toByteArray().constData(), int(value.toByteArray().size()), SQLITE_TRANSIENT);
        else
            bindText(at, value.toString());
    }
    void execute() override {
        // The declared types are collected before the first step because value() consults them for
        // every text it reads.
        for (int index = 0; index < columnCount(); ++index)
            types_.push_back(column(index).type);
        // SQLite runs the statement and produces its first row in one step, so the outcome is kept
        // for the first next().
        pending_ = step();
        // The change count is read only for statements without columns, because after a select
        // SQLite would still report the count of an earlier change.
        if (!returnsRows())
            changes_ = sqlite3_changes(db_);
    }
    bool returnsRows() const override { return sqlite3_column_count(stmt_) > 0; }
    int columnCount() const override { return sqlite3_column_count(stmt_); }
    db::DriverColumn column(int index) const override {
        // An expression has no declared type; the null pointer becomes an empty string and the
        // type stays Other. Otherwise the tests run in order, so number(10) contains no INT and
        // counts as Float.
        const QString declared = QString::fromUtf8(sqlite3_column_decltype(stmt_, index)).toUpper();
        db::FieldType type = db::FieldType::Other;
        if (declared.contains(QLatin1String("INT")))
            type = db::FieldType::Integer;
        else if (declared.contains(QLatin1String("REAL")) || declared.contains(QLatin1String("NUMBER")))
            type = db::FieldType::Float;
        else if (declared == QLatin1String("DATE"))
            type = db::FieldType::Date;
        else if (declared == QLatin1String("TIMESTAMP"))
            type = db::FieldType::DateTime;
        else if (declared.contains(QLatin1String("CHAR")) || declared.contains(QLatin1String("TEXT")))
            type = db::FieldType::String;
        else if (declared.contains(QLatin1String("BLOB")))
            type = db::FieldType::Blob;
        return {QString::fromUtf8(sqlite3_column_name(stmt_, index)), type};
    }
    bool next() override {
        // The first call hands over the row that execute() fetched; stepping here as well would
        // lose it.
        const bool hasRow = first_ ? pending_ : step();
        first_ = false;
        if (hasRow && counter_)
            ++counter_->rows;
        return hasRow;
    }
    QVariant value(int index) const override {
        // The choice goes by how this value is stored and not by the declared type, since SQLite
        // allows both to differ from row to row.
        switch (sqlite3_column_type(stmt_, index)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(stmt_, index)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt_, index));
        case SQLITE_BLOB:
            // The bytes are copied into the QByteArray, because SQLite's buffer lasts only until
            // the statement moves on.
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, index)), sqlite3_column_bytes(stmt_, index)));
        default: {
            const QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index)));
            const db::FieldType type = types_[size_t(index)];
            // A date is stored as text, so only the declared type tells it from an ordinary
            // string.
            if (type == db::FieldType::Date || type == db::FieldType::DateTime)
                return QVariant(QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            return QVariant(text);
        }
        }
    }
    qint64 rowsAffected() const override { return changes_; }

private:
    void bindText(int at, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because utf8 is gone when this
        // function returns.
        sqlite3_bind_text(stmt_, at, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    bool step() {
        // A row and the end of the rows are the two good outcomes; any other code becomes an error
        // with SQLite's own message.
        const int rc = sqlite3_step(stmt_);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db_)));
        return rc == SQLITE_ROW;
    }

    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    FetchCounter* counter_;
    QStringList names_;
    std::vector<db::FieldType> types_;
    bool pending_ = false;
    bool first_ = true;
    qint64 changes_ = 0;
};

class Connection : public db::DriverConnection {
public:
    Connection(const QString& path, FetchCounter* counter) : counter_(counter) {
        if (sqlite3_open(path.toUtf8().constData(), &db_) != SQLITE_OK) {
            // SQLite usually returns a handle even when opening fails, and the destructor will not
            // run after the throw, so it is released here.
            sqlite3_close(db_);
            throw DatabaseError(QStringLiteral("cannot open %1").arg(path));
        }
    }
    // sqlite3_close() refuses while prepared statements remain, so those of this connection must
    // be finalized first.
    ~Connection() override { sqlite3_close(db_); }
    std::unique_ptr<db::DriverStatement> prepare(const QString& sql) override {
        return std::make_unique<Statement>(db_, sql, counter_);
    }

private:
    sqlite3* db_ = nullptr;
    FetchCounter* counter_;
};

class Driver : public db::Driver {
public:
    explicit Driver(FetchCounter* counter) : counter_(counter) {}
    std::unique_ptr<db::DriverConnection> connect(const QMap<QString, QString>& params) override {
        // With no SERVER NAME each connection gets an empty in-memory database of its own.
        return std::make_unique<Connection>(params.value(QStringLiteral("SERVER NAME"), QStringLiteral(":memory:")), counter_);
    }

private:
    FetchCounter* counter_;
};
} // namespace

void installPassThroughDriver(const QString& name, FetchCounter* counter) {
    db::registerDriver(name, [counter] { return std::make_unique<Driver>(counter); });
}

} // namespace testing_db
