/*
 * Maps process-wide aliases to databases and holds one shared connection for each database. A
 * query obtains it through connection(), which logs in on first need, and reports to queryOpened()
 * and queryClosed(), so that close() can shut the dependent queries before the connection goes.
 * Settings pass through checkInactive(), because open() reads them just once per login.
 * ownsConnection_ tells a login made here, whose handle close() unregisters, from a bound handle,
 * which is merely let go.
 */
#include "db/Database.h"

#include "HandleTable_p.h"
#include "db/DatabaseError.h"
#include "db/Driver.h"
#include "db/Query.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace db {

namespace {
QHash<QString, Database*>& aliases() {
    static QHash<QString, Database*> table;
    return table;
}

// Gives one key to all spellings of an alias: " main " and "MAIN" both become "MAIN".
QString aliasKey(const QString& name) { return name.trimmed().toUpper(); }

QString lineName(const QString& line) { return line.section(QLatin1Char('='), 0, 0).trimmed(); }
} // namespace

Database::Database(QObject* owner) : QObject(owner) {}

Database::~Database() {
    close();
    if (!databaseName_.isEmpty())
        aliases().remove(aliasKey(databaseName_));
}

void Database::checkInactive() const {
    if (connected())
        throw DatabaseError(QStringLiteral("Cannot perform this operation on an open database"));
}

void Database::setDatabaseName(const QString& name) {
    // Another spelling of the same alias leaves the key unchanged, so it is accepted even while
    // connected.
    if (aliasKey(name) == aliasKey(databaseName_)) {
        databaseName_ = name;
        return;
    }
    checkInactive();
    const QString key = aliasKey(name);
    // Tested before the old alias is removed, so a refused rename leaves the database registered
    // as it was.
    if (!key.isEmpty() && aliases().contains(key))
        throw DatabaseError(QStringLiteral("Duplicate database name '%1'").arg(name));
    if (!databaseName_.isEmpty())
        aliases().remove(aliasKey(databaseName_));
    if (!key.isEmpty())
        aliases().insert(key, this);
    databaseName_ = name;
}

void Database::setSessionName(const QString& name) {
    checkInactive();
    sessionName_ = name;
}

void Database::setDriverName(const QString& name) {
    checkInactive();
    driverName_ = name;
}

void Database::setParams(const QStringList& lines) {
    checkInactive();
    params_ = lines;
}

void Database::setParamsText(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    setParams(text.split(lineBreak, Qt::SkipEmptyParts));
}

QString Database::paramValue(const QString& name) const {
    // Only the first '=' separates name from value: "OPTIONS=a=b" yields "a=b". Lines without one
    // are skipped.
    for (const QString& line : params_)
        if (line.contains(QLatin1Char('=')) && lineName(line).compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return line.section(QLatin1Char('='), 1);
    return {};
}

Database* Database::find(const QString& alias) { return aliases().value(aliasKey(alias), nullptr); }

void Database::open() {
    if (connected())
        return;
    QMap<QString, QString> settings;
    for (const QString& line : params_)
        if (line.contains(QLatin1Char('=')))
            settings.insert(lineName(line), line.section(QLatin1Char('='), 1));
    // A failed login throws before any member is set, which leaves the database disconnected.
    std::shared_ptr<DriverConnection> connection = createDriver(driverName_)->connect(settings);
    // Set before the callback runs: a query inside it calls connection(), and open() must then
    // find the database connected instead of logging in again.
    connection_ = connection;
    handle_ = detail::registerHandle(std::move(connection), sessionName_);
    ownsConnection_ = true;
    if (afterConnect_) {
        try {
            afterConnect_(*this);
        } catch (...) {
            close();
            throw;
        }
    }
}

void Database::close() {
    // Queries go first, while their connection still exists. Calling close() on a disconnected
    // database is harmless, as ownsConnection_ is false and the list is empty.
    closeDataSets();
    if (ownsConnection_)
        detail::unregisterHandle(handle_);
    connection_.reset();
    handle_ = 0;
    ownsConnection_ = false;
}

void Database::closeDataSets() {
    // Closing a query removes it from the list, so take them from the back.
    while (!openQueries_.empty())
        openQueries_.back()->close();
}

void Database::setHandle(qint32 handle) {
    if (handle == 0) {
        close();
        return;
    }
    checkInactive();
    const detail::HandleEntry* entry = detail::lookupHandle(handle);
    if (!entry)
        throw DatabaseError(QStringLiteral("Invalid database handle"));
    if (entry->session.compare(sessionName_, Qt::CaseInsensitive) != 0)
        throw DatabaseError(QStringLiteral("Database handle owned by a different session"));
    // Shares ownership, so the connection object survives here even if its opener unregisters the
    // handle.
    connection_ = entry->connection;
    handle_ = handle;
    ownsConnection_ = false;
}

std::shared_ptr<DriverConnection> Database::connection() {
    open();
    return connection_;
}

void Database::queryOpened(Query* query) {
    // A query that reports twice is listed once.
    if (std::find(openQueries_.begin(), openQueries_.end(), query) == openQueries_.end())
        openQueries_.push_back(query);
}

void Database::queryClosed(Query* query) {
    openQueries_.erase(std::remove(openQueries_.begin(), openQueries_.end(), query), openQueries_.end());
}

} // namespace db
