// Logging in, and logging in again where a unit of work starts after the server went away.
#include "db/postgres/PostgresConnection.h"

#include "db/postgres/PostgresErrors.h"

#include <QTimeZone>

#include <libpq-fe.h>

#include <locale.h>

namespace db::postgres {

namespace {

// libpq words its own messages in the workstation's language when it has a translation; they are
// read here to tell failures apart, so it speaks plain English for the time of the attempt.
PGconn* connectWithoutTranslations(const char* const* keys, const char* const* values) {
    const locale_t plain = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const locale_t previous = plain ? uselocale(plain) : locale_t(nullptr);
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    if (plain) {
        uselocale(previous);
        freelocale(plain);
    }
    return conn;
}

} // namespace

void PostgresConnection::connectServer() {
    // The session speaks as Oracle's: dates read day first and written in ISO form, backslashes in
    // literals taken literally. A DATE has no time zone, so the session's is one without daylight
    // saving: to_timestamp would otherwise move a time the zone skips (a midnight when summer time
    // starts) an hour on. SYSDATE reads the server's clock in the workstation's zone, kept aside.
    QByteArray zone = QTimeZone::systemTimeZoneId();
    if (zone.isEmpty() || zone.contains(' '))
        zone = "UTC";
    QByteArray options = "-c DateStyle=ISO,DMY -c standard_conforming_strings=on -c bytea_output=hex";
    options += " -c TimeZone=UTC -c r207.sysdate_zone=" + zone;
    // Before the service name, which may set any of them otherwise: a server that does not answer
    // costs a bounded wait per host, and a link that died without a word (a server switched off, a
    // cable pulled) is noticed within about a minute, while idle or in the middle of a statement,
    // instead of when the system's retransmissions give up a quarter of an hour later.
    std::vector<const char*> keys;
    std::vector<const char*> values;
    const std::pair<const char*, const char*> settings[] = {{"connect_timeout", "10"},
                                                            {"keepalives", "1"},
                                                            {"keepalives_idle", "30"},
                                                            {"keepalives_interval", "10"},
                                                            {"keepalives_count", "3"},
                                                            {"tcp_user_timeout", "60000"},
                                                            {"dbname", m_login.service.constData()},
                                                            {"client_encoding", "UTF8"},
                                                            {"options", options.constData()},
                                                            {"application_name", "r207"}};
    for (const auto& [key, value] : settings) {
        keys.push_back(key);
        values.push_back(value);
    }
    if (!m_login.user.isEmpty()) {
        keys.push_back("user");
        values.push_back(m_login.user.constData());
    }
    if (!m_login.password.isEmpty()) {
        keys.push_back("password");
        values.push_back(m_login.password.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);

    PGconn* connection = connectWithoutTranslations(keys.data(), values.data());
    m_server.attach(connection);
    if (!connection)
        throw DatabaseError::oracle(4030, QStringLiteral("out of process memory"));
    if (PQstatus(connection) != CONNECTION_OK)
        throw connectError(QString::fromUtf8(PQerrorMessage(connection)), {m_login.password});
    // The server's notices would go to standard error; the module logs nothing.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
}

void PostgresConnection::resume() {
    if (!m_server.lostWhileIdle()) {
        // The unit reads a snapshot of its own, not one that a cursor opened before it kept.
        commitOwnWork();
        return;
    }
    // A unit that fails to start hands its error to the error dialog, whose own unit would wait for
    // the same absent server again: one attempt serves both.
    constexpr std::chrono::seconds kRetryAfter{1};
    if (m_failure && std::chrono::steady_clock::now() - m_failedAt < kRetryAfter)
        throw *m_failure;
    const bool lostWork = m_unsavedWork;
    try {
        reconnect();
    } catch (const DatabaseError& error) {
        m_server.markBroken();
        m_failure = error;
        m_failedAt = std::chrono::steady_clock::now();
        throw;
    }
    m_failure.reset();
    // Changes made in the lost session's open transaction are gone, and the user must learn it;
    // a statement that noticed the loss has already said so.
    if (lostWork)
        throw connectionLost();
}

void PostgresConnection::reconnect() {
    // Nothing of the lost session exists on the new one: no transaction, cursor, prepared statement,
    // temporary table or enabled role, and the routines and columns are read anew (a standby that
    // took over may be a later version of the database).
    m_server.markBroken();
    m_savepoint = false;
    m_unsavedWork = false;
    m_openCursors = 0;
    ++m_transaction;
    m_roleCommand.clear();
    m_cleanup.clear();
    m_routines.clear();
    m_sessionTables.clear();
    m_untypedAsText.clear();
    schemaChanged();
    connectServer();
    try {
        setUpSession();
        for (const SessionStatement& kept : m_sessionStatements) {
            const std::unique_ptr<DriverStatement> statement = prepare(kept.sql);
            for (int position = 0; position < kept.values.size(); ++position)
                statement->bind(position, kept.values.at(position));
            statement->execute();
        }
        // Committed, so that the package state set here stays whatever a later statement rolls back.
        endTransaction(true);
    } catch (...) {
        m_server.markBroken();
        throw;
    }
}

void PostgresConnection::keepForSession(const QString& sql, const QVector<QVariant>& values) {
    // What the set-up changed (package state) is set up again on a new session, so it is no lost work.
    if (m_lastChange && m_lastChange == translation(sql).get())
        m_unsavedWork = m_unsavedBefore;
    for (SessionStatement& kept : m_sessionStatements) {
        if (kept.sql == sql) {
            kept.values = values;
            return;
        }
    }
    m_sessionStatements.append({sql, values});
}

} // namespace db::postgres
