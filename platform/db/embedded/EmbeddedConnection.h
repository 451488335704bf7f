#pragma once
// One session of the embedded server: an SQLite connection to the database file with the schemas
// attached, the Oracle functions and server routines registered, and the session's state.
//
// Schemas map onto SQLite databases: the main file holds the catalog and DUAL; each persistent
// schema is a database file beside it ("<file>.<schema>"), attached under the schema's name, so
// that "orvex_fis.empresa" and "empresa.codigo_empresa" resolve natively; a session-private schema
// is an in-memory database attached to each connection, whose table definitions are kept in the
// catalog and recreated at connect. A global temporary table is defined once in the catalog; each
// connection holds its own copy in SQLite's temp database, made at connect (or at the first
// statement after another session defined it), and the translator names that copy for the
// schema-qualified name. Commits span the files atomically (rollback journal mode).
//
// A unit of work (db/WorkUnit.h) reads one snapshot: its first statement opens a transaction that
// holds every file's read lock until the unit ends, so no other session's commit lands between two
// of its statements (such a commit waits for the unit, up to the busy timeout). The unit's end
// commits what it wrote, which is the session's own rows.

#include "db/DatabaseError.h"
#include "db/Driver.h"
#include "db/embedded/ServerRoutines.h"
#include "db/oracle/OracleTranslator.h"
#include "db/oracle/TranslationCache.h"

#include <QHash>

#include <memory>
#include <optional>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace db::embedded {

using oracle::OracleTranslator;
using oracle::Translation;
using oracle::TranslationCatalog;
using oracle::unsupported;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* s) const;
};
using CompiledStatement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

class EmbeddedConnection : public DriverConnection, public ServerSession, public TranslationCatalog {
public:
    // Opens the database file (it must exist) and logs the user on (ORA-01017 when refused).
    static std::unique_ptr<EmbeddedConnection> open(const QString& path, const QString& user, const QString& password);
    // Creates the file with its catalog; fails when it exists.
    static void createFile(const QString& path, const QString& owner, const QString& ownerPassword);
    // How many helper threads a session's sorts may use beside its own.
    static int sorterHelperThreads();
    ~EmbeddedConnection() override;

    std::unique_ptr<DriverStatement> prepare(const QString& sql) override;
    void endUnit() noexcept override;
    // Called before each statement: inside a unit of work, opens the unit's snapshot.
    void holdUnitSnapshot();
    QVariant selectValue(const QString& sql, const QVariantList& args = {}) override;
    qint64 execute(const QString& sql, const QVariantList& args = {}) override;

    bool isOwner() const { return m_owner; }
    sqlite3* handle() const { return m_db; }

    // For statements of this session.
    std::shared_ptr<const Translation> translation(const QString& sql);
    CompiledStatement compile(const QByteArray& sqliteText);
    // sqlite3_step under the statement progress handler (db/StatementProgress.h) while one is
    // installed. Throws StatementCancelled when the handler gave the statement up; the session's
    // other statements and its transaction stay as they were, except that a statement that writes
    // is undone, as the server undoes a cancelled call.
    int step(sqlite3_stmt* statement);
    // Marks the transaction as the running block's own while it runs: the block is atomic, so
    // stopping one of its statements half-way may undo the whole transaction.
    bool setBlockOwnsTransaction(bool owns) { return std::exchange(m_blockOwnsTransaction, owns); }
    [[noreturn]] void fail();
    void routineFailed(const DatabaseError& error) { m_pendingError = error; }
    int accessGeneration() const { return m_accessGeneration; }
    void setRole(const QString& role, const QString& password);
    void schemaChanged(const Translation& definition);
    // Runs SQLite text of the server itself (savepoints, attach, catalog), bypassing access checks.
    void execInternal(const QString& sql);

    // Administration (owner only).
    void addSchema(const QString& name, bool isPrivate, const QString& requiredRole);
    void runCatalog(const std::function<void(sqlite3*)>& change);

private:
    EmbeddedConnection() = default;
    void attach(const QString& name, bool isPrivate);
    void registerRoutines();
    QVector<QPair<QString, QString>> tableColumns(const QString& schema, const QString& table) override;
    bool isPrivateSchema(const QString& schema) override { return m_privateSchemas.contains(schema.toUpper()); }
    bool isSessionTable(const QString& schema, const QString& table) override;
    std::optional<oracle::RoutineInfo> routine(const QString& qualifiedName) override;
    void makeSessionTables();
    void watchProgress();
    bool mayInterrupt() const;
    static int onProgress(void* self);
    static int authorize(void* self, int action, const char* a3, const char* a4, const char* database,
                         const char* trigger);

    sqlite3* m_db = nullptr;
    QString m_path;
    bool m_owner = false;
    bool m_internal = false;
    int m_denial = 0; // Oracle code of the last access the authorizer refused
    int m_accessGeneration = 0;
    int m_routineGeneration = -1;
    QHash<QString, QString> m_requiredRoles; // schema -> role
    QStringList m_privateSchemas;
    QHash<QString, QString> m_sessionTables; // global temporary table -> its schema
    QStringList m_fileSchemas;               // attached schemas that are files
    bool m_unitSnapshot = false;             // the open transaction is the unit of work's
    std::optional<DatabaseError> m_pendingError;
    bool m_progressInstalled = false;
    bool m_inProgressHandler = false;
    bool m_cancelRequested = false;
    bool m_blockOwnsTransaction = false;
    int m_stepDepth = 0; // statements stepping now: routines run statements inside a statement
    oracle::TranslationCache m_translations;
    std::unique_ptr<OracleTranslator> m_translator;
};

// Keeps access checks off while the server runs its own SQL.
class InternalAccess {
public:
    explicit InternalAccess(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~InternalAccess() { m_flag = m_previous; }
    InternalAccess(const InternalAccess&) = delete;
    InternalAccess& operator=(const InternalAccess&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

} // namespace db::embedded
