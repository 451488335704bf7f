#pragma once
// The seam between the query contract and a database engine. A driver receives statements exactly
// as the callers wrote them (Oracle dialect, named parameters with a colon) and answers in plain
// values, so that another driver can pass the same text unchanged to a real Oracle server.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>

namespace db {

class RowWriter;

// What the contract reports as a field's data type.
enum class FieldType { Integer, Float, Date, DateTime, String, Blob, Other };

struct DriverColumn {
    QString name;  // as the server names it: unquoted names folded to capitals, quoted aliases as written
    FieldType type = FieldType::Other;
};

// One prepared statement. Values cross this seam as QVariant: null is a null QVariant; integers
// qlonglong, numbers double, dates QDateTime (whole seconds), text QString, blobs QByteArray.
class DriverStatement {
public:
    virtual ~DriverStatement() = default;

    // Distinct parameter names, upper case, in order of first appearance; bind() positions index this list.
    virtual QStringList parameterNames() const = 0;
    virtual void bind(int position, const QVariant& value) = 0;

    // Runs the statement. A statement that returns rows is left before its first row.
    virtual void execute() = 0;
    // Known once prepared: Open refuses a statement that returns no rows before running it.
    virtual bool returnsRows() const = 0;
    virtual int columnCount() const = 0;
    virtual DriverColumn column(int index) const = 0;
    // Moves to the next row; false at the end of the data.
    virtual bool next() = 0;
    virtual QVariant value(int index) const = 0;
    // Moves to the next row and writes all its values, in column order, into row; false at the end
    // of the data. This is what the query calls on every row: the default goes through next() and
    // value(), a driver overrides it to hand its engine's values over without a QVariant each.
    virtual bool fetch(RowWriter& row);
    virtual qint64 rowsAffected() const = 0;
    // Said before execute(): the caller reads every row in order, as a print or an export does,
    // rather than a first screen; a driver that fetches rows in batches may then make the first one
    // as large as the later ones.
    virtual void readsEveryRow() {}
};

// One open connection, i.e. one database session on the server.
class DriverConnection {
public:
    virtual ~DriverConnection() = default;
    virtual std::unique_ptr<DriverStatement> prepare(const QString& sql) = 0;

    // Called where a unit of work starts (see WorkUnit.h). A connection to a server that went away
    // finds it again here and sets the new session up as the lost one was; anywhere else a lost
    // connection fails each statement, since the unit under way relied on the lost session. Throws
    // when the server cannot be reached. An engine in the process never loses its session.
    virtual void resume() {}
    // The outermost unit of work ended, or its caller holds every row it needs: the unit's snapshot
    // ends, and its transaction with it unless it changed shared tables (see WorkUnit.h). Never
    // throws: a connection that cannot say so to its server is lost, which the next unit finds.
    virtual void endUnit() noexcept {}
    // A statement that sets the session up (its role, national settings, package state such as the
    // current company) ran with these values, in bind() positions. A connection that can lose its
    // server keeps it, so that resume() runs it again; one with the same text replaces it.
    virtual void keepForSession(const QString& sql, const QVector<QVariant>& values) {
        Q_UNUSED(sql)
        Q_UNUSED(values)
    }
};

// Opens connections from a database's parameter list (name=value lines, keys as written).
class Driver {
public:
    virtual ~Driver() = default;
    virtual std::unique_ptr<DriverConnection> connect(const QMap<QString, QString>& params) = 0;
};

using DriverFactory = std::function<std::unique_ptr<Driver>()>;

// Drivers are found by name without regard to case ("ORACLE" is the host's database).
void registerDriver(const QString& name, DriverFactory factory);
std::unique_ptr<Driver> createDriver(const QString& name);

// Registers a driver that serves, under the name `name`, the databases whose service name (the
// parameter "SERVER NAME") it accepts; any other database goes to the driver registered with
// registerDriver() under that name. So a server engine claims its connection strings while the
// driver name a host configures stays the same.
void registerServiceDriver(const QString& name, std::function<bool(const QString& serviceName)> accepts,
                           DriverFactory factory);

} // namespace db
