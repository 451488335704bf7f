#pragma once
// A named database: the one connection that queries reach through its alias. Either it adopts a
// connection somebody else opened (setHandle, the host's case) or it logs in by itself from its
// parameter list the first time a query needs it, and then runs its after-connect callback.

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace db {

class DriverConnection;
class Query;

class Database : public QObject {
    Q_OBJECT

public:
    explicit Database(QObject* owner = nullptr);
    ~Database() override;

    // The alias queries name. Aliases are process-wide and match without regard to case; an empty
    // name registers nothing. Fails while connected, and when another database holds the alias.
    QString databaseName() const { return databaseName_; }
    void setDatabaseName(const QString& name);

    // "Default" unless set. A handle can only be bound by a database of the session that opened it.
    QString sessionName() const { return sessionName_; }
    void setSessionName(const QString& name);

    // "ORACLE" unless set; found in the driver registry when the database logs in by itself.
    QString driverName() const { return driverName_; }
    void setDriverName(const QString& name);

    // name=value lines. Changing them while connected fails with
    // "Cannot perform this operation on an open database".
    const QStringList& params() const { return params_; }
    void setParams(const QStringList& lines);
    // The same from one text of lines (CR LF, LF or CR); empty lines are dropped.
    void setParamsText(const QString& text);
    // The value of the first line whose name matches without regard to case; empty when none does.
    QString paramValue(const QString& name) const;

    // Runs after the database opened a connection of its own, never after binding a handle. Queries
    // on this database may run inside it; if it throws, the new connection is closed again and the
    // error reaches whoever caused the connection.
    void setAfterConnect(std::function<void(Database&)> callback) { afterConnect_ = std::move(callback); }

    bool connected() const { return connection_ != nullptr; }
    // Logs in from the parameter list when not connected yet.
    void open();
    // Closes every open query of this database, then drops the connection. A bound handle is only
    // detached: the connection stays open for whoever opened it.
    void close();
    void closeDataSets();

    // The handle of the current connection (own or bound); 0 when not connected.
    qint32 handle() const { return handle_; }
    // Adopts an open connection: usable at once, no after-connect callback. Fails while connected
    // with "Cannot perform this operation on an open database" and for a handle of another session
    // with "Database handle owned by a different session". setHandle(0) is close().
    void setHandle(qint32 handle);

    // The database registered under an alias; null when none is.
    static Database* find(const QString& alias);

private:
    friend class Query;
    // For queries: the connection, logging in first when needed.
    std::shared_ptr<DriverConnection> connection();
    void queryOpened(Query* query);
    void queryClosed(Query* query);

    void checkInactive() const;

    QString databaseName_;
    QString sessionName_ = QStringLiteral("Default");
    QString driverName_ = QStringLiteral("ORACLE");
    QStringList params_;
    std::function<void(Database&)> afterConnect_;
    std::shared_ptr<DriverConnection> connection_;
    qint32 handle_ = 0;
    bool ownsConnection_ = false;
    std::vector<Query*> openQueries_;
};

} // namespace db
