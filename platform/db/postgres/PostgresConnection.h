#pragma once
// One session on a PostgreSQL server, kept as Oracle keeps one: every statement runs inside a
// transaction that lasts until COMMIT or ROLLBACK, and a statement that fails undoes only its own
// changes (a savepoint before each one). After connecting it reads the server's routines and makes
// this session's own copy of every global temporary table the server lists.

#include "db/DatabaseError.h"
#include "db/Driver.h"
#include "db/oracle/OracleTranslator.h"
#include "db/oracle/TranslationCache.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <memory>

typedef struct pg_conn PGconn;
typedef struct pg_result PGresult;

namespace db::postgres {

struct ResultDeleter {
    void operator()(PGresult* r) const;
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

class PostgresConnection : public DriverConnection, public oracle::TranslationCatalog {
public:
    // serviceName: a postgresql:// URI or a key=value string. The user and password, when given,
    // override the string's and never become part of any text that is shown.
    static std::unique_ptr<PostgresConnection> open(const QString& serviceName, const QString& user,
                                                    const QString& password);
    ~PostgresConnection() override;

    std::unique_ptr<DriverStatement> prepare(const QString& sql) override;

    // For statements of this session.
    std::shared_ptr<const oracle::Translation> translation(const QString& sql);
    QString newName(const char* prefix);
    // Starts a statement: opens the transaction when none is open and sets the savepoint the
    // statement rolls back to when it fails, then runs the cleanup that was waiting and command
    // (if any) in the same round trip. Returns the last command's result; fails the statement on error.
    Result beginStatement(const QByteArray& command = QByteArray());
    // Undoes what the statement did so far, to try it another way.
    void rollbackStatement();
    // Rolls back to the statement's savepoint (when the session still can) and throws the error.
    [[noreturn]] void failStatement(const PGresult* result);
    void endTransaction(bool commit);
    // A statement that may change data keeps the transaction open until COMMIT or ROLLBACK; one
    // that only reads ends it once no cursor is open, so that an idle workstation holds no
    // snapshot or lock on the server.
    void changesData() { m_changed = true; }
    // A definition ran: the columns read for translations, and the translations made from them, may be stale.
    void schemaChanged() {
        m_columns.clear();
        m_translations.clear();
    }
    void cursorOpened() { ++m_openCursors; }
    // Never throws: a statement closes its cursor when it is destroyed.
    void cursorClosed();
    // Counts the transactions ended, so a statement knows whether its cursor still exists.
    int transaction() const { return m_transaction; }
    // Oracle's roles outlive transactions, PostgreSQL's SET ROLE is undone with its transaction:
    // the session's role command runs again after every rollback.
    void setRole(const QByteArray& command);
    // Runs a command of the driver itself; throws on failure.
    Result run(const QByteArray& command);
    // Runs cleanup (CLOSE, DEALLOCATE) with the next statement, sparing a round trip each.
    void deferCleanup(const QByteArray& command) { m_cleanup.append(command); }
    // Throws when the connection broke earlier.
    void checkConnected() const;
    // Checks a result: returns it when it succeeded, otherwise fails the statement.
    Result checked(PGresult* result, int expectedStatus);
    PGconn* handle() const { return m_conn; }
    // name as a quoted identifier of the server.
    QByteArray identifier(const QString& name) const;

private:
    PostgresConnection() = default;
    void setUpSession();
    QVector<QPair<QString, QString>> tableColumns(const QString& schema, const QString& table) override;
    bool isPrivateSchema(const QString&) override { return false; }
    bool isSessionTable(const QString& schema, const QString& table) override;
    std::optional<oracle::RoutineInfo> routine(const QString& qualifiedName) override;

    PGconn* m_conn = nullptr;
    bool m_broken = false;
    bool m_savepoint = false; // a statement savepoint exists in the open transaction
    QByteArray m_roleCommand;
    bool m_changed = false;
    int m_openCursors = 0;
    int m_transaction = 0;
    int m_names = 0;
    QByteArrayList m_cleanup;
    QHash<QString, oracle::RoutineInfo> m_routines;             // by OWNER.NAME / OWNER.PACKAGE.NAME
    QSet<QString> m_sessionTables;                              // OWNER.TABLE
    QHash<QString, QVector<QPair<QString, QString>>> m_columns; // by OWNER.TABLE
    oracle::TranslationCache m_translations;
};

} // namespace db::postgres
