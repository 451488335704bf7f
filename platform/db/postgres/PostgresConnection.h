#pragma once
// One session on a PostgreSQL server, kept as Oracle keeps one: a statement that fails undoes only
// its own changes (a savepoint before each one), changes to shared tables last until COMMIT or
// ROLLBACK, and a unit of work reads one snapshot (see db/WorkUnit.h for when transactions end).
// After connecting it reads the server's routines and makes this session's own copy of every global
// temporary table the server lists.
//
// Its pieces: Pipeline (PostgresPipeline.h) sends the requests, waits and cancels; the session's
// work lies in one file per job: PostgresLogin.cpp (logging in, the session's set-up, logging in
// again and replaying it), PostgresTransaction.cpp (every transaction rule), PostgresConnection.cpp
// (statements and the catalog the translator reads).
//
// The object outlives its server connection: when the server goes away (a restart, a failover to a
// standby) the statement under way fails with ORA-03113 and every later one with ORA-03114, until
// resume() at the start of the next unit of work logs in again, through the same service name (whose
// hosts libpq tries in turn), and sets the new session up as the lost one was.

#include "db/DatabaseError.h"
#include "db/Driver.h"
#include "db/oracle/OracleTranslator.h"
#include "db/oracle/TranslationCache.h"
#include "db/postgres/PostgresPipeline.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

#include <vector>

namespace db::postgres {

class PostgresConnection : public DriverConnection, public oracle::TranslationCatalog {
public:
    // serviceName: a postgresql:// URI or a key=value string. The user and password, when given,
    // override the string's and never become part of any text that is shown.
    static std::unique_ptr<PostgresConnection> open(const QString& serviceName, const QString& user,
                                                    const QString& password);

    std::unique_ptr<DriverStatement> prepare(const QString& sql) override;
    void resume() override;
    void endUnit() noexcept override;
    void keepForSession(const QString& sql, const QVector<QVariant>& values) override;

    // For statements of this session.
    std::shared_ptr<const oracle::Translation> translation(const QString& sql);
    QString newName(const char* prefix);
    // Runs a statement's commands in one round trip: opens the transaction when none is open, sets
    // the savepoint the statement rolls back to when it fails and runs the cleanup that was waiting
    // before them. Returns one result per command. On the first failure the statement is rolled
    // back to its savepoint and the error thrown, except that with retryIndeterminate a parameter
    // the server could not type (Oracle takes it for text) returns no results, to be tried again.
    // A statement given up through the progress handler is cancelled on the server and throws
    // StatementCancelled. change: the statement may change data; the request then also tells
    // whether the transaction changed a shared table, unless it writes only the session's own copies.
    std::vector<Result> runStatement(const std::vector<Command>& commands, bool retryIndeterminate = false,
                                     const oracle::Translation* change = nullptr);
    // Statement texts whose untyped parameters go as text: found once per session, by the failure above.
    bool untypedAsText(const QByteArray& text) const { return m_untypedAsText.contains(text); }
    void setUntypedAsText(const QByteArray& text) { m_untypedAsText.insert(text); }
    // Rolls back to the statement's savepoint (when the session still can) and throws the error.
    [[noreturn]] void failStatement(const PGresult* result);
    void endTransaction(bool commit);
    // A statement ran to its end (or its cursor closed): outside a unit of work, a transaction that
    // holds no shared change and no cursor ends here.
    void statementEnded();
    // A definition ran: the columns read for translations, and the translations made from them, may be stale.
    void schemaChanged() {
        m_columnsLoaded = false;
        m_translations.clear();
    }
    void cursorOpened() { ++m_openCursors; }
    // Never throws: a statement closes its cursor when it is destroyed.
    void cursorClosed();
    // Counts the transactions ended, so a statement knows whether its cursor still exists.
    int transaction() const { return m_transaction; }
    // Oracle's roles outlive transactions, PostgreSQL's SET ROLE is undone with its transaction:
    // the session's role command runs again after every rollback. Runs as a statement, after the
    // checks in `before` in the same round trip.
    void setRole(const QByteArray& command, std::vector<Command> before = {});
    // Runs commands of the driver itself in one round trip; throws on the first failure.
    std::vector<Result> run(const std::vector<Command>& commands);
    // Runs cleanup (CLOSE) with the next statement, sparing a round trip each.
    void deferCleanup(const QByteArray& command) { m_cleanup.append(command); }
    // Throws when the connection broke earlier.
    void checkConnected() const;
    // name as a quoted identifier of the server.
    QByteArray identifier(const QString& name) const;

private:
    enum class Waiting { Cancellable, Uncancellable };

    // What logging in again needs; the password stays in memory only.
    struct Login {
        QByteArray service;
        QByteArray user;
        QByteArray password;
    };
    // A statement that set the session up, with its values in bind() positions.
    struct SessionStatement {
        QString sql;
        QVector<QVariant> values;
    };

    explicit PostgresConnection(Login login) : m_login(std::move(login)) {}
    void connectServer();
    void reconnect();
    // Every request of the session passes here (Pipeline::request). Cancellable: a request the
    // progress handler may give up, which is then undone to the statement's savepoint before
    // StatementCancelled is thrown; the driver's own bookkeeping runs to its end.
    std::vector<Result> roundTrip(const std::vector<Command>& commands, Waiting waiting);
    // Whether the next request finds a transaction open: a COMMIT sent without waiting has ended it.
    bool transactionOpen() const;
    // Undoes what the statement did so far.
    void rollbackStatement();
    // Commits, without waiting for the answer, an open transaction that changed no shared table.
    void commitOwnWork();
    // The transaction ended: its savepoint and cursors with it.
    void forgetTransaction();
    void setUpSession();
    void readColumns(const PGresult* rows);
    QVector<QPair<QString, QString>> tableColumns(const QString& schema, const QString& table) override;
    bool isPrivateSchema(const QString&) override { return false; }
    bool isSessionTable(const QString& schema, const QString& table) override;
    std::optional<oracle::RoutineInfo> routine(const QString& qualifiedName) override;

    Login m_login;
    QVector<SessionStatement> m_sessionStatements;
    Pipeline m_server;
    // The open transaction changed tables of the server (not the session's own copies): work that
    // waits for COMMIT and that a lost connection loses, which the next unit of work reports.
    bool m_unsavedWork = false;
    const oracle::Translation* m_lastChange = nullptr; // the statement that changed data last
    bool m_unsavedBefore = false;                      // and m_unsavedWork before it
    // The last failure to log in again, and when it came.
    std::optional<DatabaseError> m_failure;
    std::chrono::steady_clock::time_point m_failedAt;
    bool m_savepoint = false; // a statement savepoint exists in the open transaction
    QByteArray m_roleCommand;
    int m_openCursors = 0;
    int m_transaction = 0;
    int m_names = 0;
    QByteArrayList m_cleanup;
    QHash<QString, oracle::RoutineInfo> m_routines;             // by OWNER.NAME / OWNER.PACKAGE.NAME
    QSet<QString> m_sessionTables;                              // OWNER.TABLE
    QHash<QString, QVector<QPair<QString, QString>>> m_columns; // by OWNER.TABLE, and .TABLE as the session sees it
    bool m_columnsLoaded = false;
    QSet<QByteArray> m_untypedAsText;
    oracle::TranslationCache m_translations;
};

} // namespace db::postgres
