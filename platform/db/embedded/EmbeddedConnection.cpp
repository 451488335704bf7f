#include "db/embedded/EmbeddedConnection.h"

#include "db/embedded/Catalog.h"
#include "db/embedded/EmbeddedStatement.h"
#include "db/embedded/PrivateFiles.h"
#include "db/embedded/RoutineRegistry.h"
#include "db/embedded/SqlFunctions.h"
#include "db/embedded/SqliteErrors.h"
#include "db/oracle/SqliteDialect.h"

#include "db/StatementProgress.h"
#include "db/WorkUnit.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

#include <sqlite3.h>

namespace db::embedded {

namespace {

bool isSchemaName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,29}$"));
    return pattern.match(name).hasMatch();
}

// SQLite's allocation statistics take a process-wide lock on every malloc and free, which a report
// pays for on each of the millions it makes while sorting; nothing here reads them. The setting
// only takes before the library starts, so a process that started it already keeps its own.
void leaveAllocationsUncounted() {
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)configured;
}

sqlite3* openFile(const QString& path, int flags) {
    leaveAllocationsUncounted();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, privateFilesVfs());
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        throw DatabaseError::oracle(12154, QStringLiteral("TNS:could not resolve the connect identifier specified"));
    }
    // A double-quoted name must never fall back to a string literal when no such column exists.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_timeout(db, 5000);
    return db;
}

// Virtual machine instructions between two calls of the progress callback: tens of microseconds
// of work, so the callbacks and their clock reads cost nothing measurable, and even the slowest
// instructions (our own functions, a sorter's merge step) come back to it within milliseconds.
constexpr int progressSteps = 10000;

} // namespace

// A report's GROUP BY and ORDER BY sort every box of its period; helper threads sort the spilled
// runs on the other cores. One core is left to the session's own thread, and the helpers stop at
// two because each holds a run of its own in memory.
int EmbeddedConnection::sorterHelperThreads() {
    return std::clamp(QThread::idealThreadCount() - 1, 0, 2);
}

void StatementFinalizer::operator()(sqlite3_stmt* s) const {
    sqlite3_finalize(s);
}

void EmbeddedConnection::createFile(const QString& path, const QString& owner, const QString& ownerPassword) {
    createPrivateFolders(QFileInfo(path).absolutePath());
    if (!createPrivateFile(path))
        throw DatabaseError::oracle(1501, QStringLiteral("CREATE DATABASE failed: the file %1 exists").arg(path));
    sqlite3* db = openFile(path, SQLITE_OPEN_READWRITE);
    try {
        catalog::create(db, owner, ownerPassword);
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
}

std::unique_ptr<EmbeddedConnection> EmbeddedConnection::open(const QString& path, const QString& user,
                                                             const QString& password) {
    if (!QFileInfo::exists(path))
        throw DatabaseError::oracle(12154, QStringLiteral("TNS:could not resolve the connect identifier specified"));
    std::unique_ptr<EmbeddedConnection> c(new EmbeddedConnection);
    c->m_path = path;
    // A session is used by one thread at a time, so SQLite's per-call locking is only overhead.
    c->m_db = openFile(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    sqlite3_limit(c->m_db, SQLITE_LIMIT_WORKER_THREADS, sorterHelperThreads());
    c->m_owner = catalog::login(c->m_db, user, password);
    c->m_user = user.toUpper();
    for (const SchemaEntry& s : catalog::schemas(c->m_db)) {
        c->attach(s.name, s.isPrivate);
        if (!s.requiredRole.isEmpty())
            c->m_requiredRoles.insert(s.name, s.requiredRole);
    }
    c->makeSessionTables();
    registerOracleFunctions(c->m_db, c.get());
    c->registerRoutines();
    sqlite3_set_authorizer(c->m_db, &EmbeddedConnection::authorize, c.get());
    c->m_translator = std::make_unique<OracleTranslator>(*c, oracle::sqliteTarget());
    return c;
}

EmbeddedConnection::~EmbeddedConnection() {
    // close_v2 defers the close until statements still alive are finalized.
    sqlite3_close_v2(m_db);
}

void EmbeddedConnection::attach(const QString& name, bool isPrivate) {
    if (!isSchemaName(name))
        throw DatabaseError::oracle(911, QStringLiteral("invalid character in schema name %1").arg(name));
    InternalAccess access(m_internal);
    const QString file = isPrivate ? QStringLiteral(":memory:") : m_path + QLatin1Char('.') + name.toLower();
    sqlite3_stmt* raw = nullptr;
    const QByteArray sql = QStringLiteral("ATTACH DATABASE ?1 AS \"%1\"").arg(name.toUpper()).toUtf8();
    if (sqlite3_prepare_v2(m_db, sql.constData(), -1, &raw, nullptr) != SQLITE_OK)
        throw sqliteError(m_db);
    CompiledStatement s(raw);
    const QByteArray fileUtf8 = file.toUtf8();
    sqlite3_bind_text(raw, 1, fileUtf8.constData(), fileUtf8.size(), SQLITE_TRANSIENT);
    if (sqlite3_step(raw) != SQLITE_DONE)
        throw sqliteError(m_db);
    if (!isPrivate)
        m_fileSchemas.append(name.toUpper());
    if (isPrivate) {
        m_privateSchemas.append(name.toUpper());
        for (const QString& definition : catalog::privateDefinitions(m_db, name))
            execSqlite(m_db, definition);
    }
}

void EmbeddedConnection::registerRoutines() {
    const RoutineRegistry& registry = RoutineRegistry::instance();
    if (registry.generation() == m_routineGeneration)
        return;
    for (const auto& routine : registry.all())
        registerRoutineFunction(m_db, this, routine);
    m_routineGeneration = registry.generation();
    m_translations.clear();
}

// Copies are made outside any transaction at connect; a table another session defined later is
// copied before the first statement translated after that.
void EmbeddedConnection::makeSessionTables() {
    InternalAccess access(m_internal);
    for (const SessionTableEntry& t : catalog::sessionTables(m_db)) {
        if (m_sessionTables.contains(t.table))
            continue;
        execSqlite(m_db, t.definition);
        m_sessionTables.insert(t.table, t.schema);
    }
}

std::optional<oracle::RoutineInfo> EmbeddedConnection::routine(const QString& qualifiedName) {
    return registeredRoutine(qualifiedName);
}

bool EmbeddedConnection::isSessionTable(const QString& schema, const QString& table) {
    const auto found = m_sessionTables.constFind(table);
    return found != m_sessionTables.constEnd() && *found == schema;
}

std::shared_ptr<const Translation> EmbeddedConnection::translation(const QString& sql) {
    registerRoutines();
    return m_translations.get(sql, [&] {
        makeSessionTables();
        return m_translator->translate(sql);
    });
}

CompiledStatement EmbeddedConnection::compile(const QByteArray& sqliteText) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    m_denial = 0;
    m_pendingError.reset();
    if (sqlite3_prepare_v2(m_db, sqliteText.constData(), sqliteText.size(), &raw, &tail) != SQLITE_OK)
        fail();
    CompiledStatement s(raw);
    while (tail && *tail && QChar(QLatin1Char(*tail)).isSpace())
        ++tail;
    if (tail && *tail)
        throw DatabaseError::oracle(933, QStringLiteral("SQL command not properly ended"));
    if (!raw)
        throw DatabaseError::oracle(900, QStringLiteral("invalid SQL statement"));
    return s;
}

int EmbeddedConnection::step(sqlite3_stmt* statement) {
    // SQLite forbids running statements on a connection from inside its own progress callback; an
    // event handled there that reaches the same session is refused as a session mid-call.
    if (m_inProgressHandler)
        throw DatabaseError::oracle(24909, QStringLiteral("call in progress. Current operation cancelled"));
    if (m_stepDepth == 0) {
        m_cancelRequested = false;
        watchProgress();
    }
    ++m_stepDepth;
    const int rc = sqlite3_step(statement);
    --m_stepDepth;
    // A routine's statement that was stopped fails inside the outer one; the outer one reports it.
    if (m_stepDepth == 0 && std::exchange(m_cancelRequested, false)) {
        m_pendingError.reset();
        sqlite3_reset(statement);
        throw StatementCancelled();
    }
    return rc;
}

void EmbeddedConnection::watchProgress() {
    const bool watched = progressWatched();
    if (watched == m_progressInstalled)
        return;
    sqlite3_progress_handler(m_db, watched ? progressSteps : 0, watched ? &EmbeddedConnection::onProgress : nullptr,
                             this);
    m_progressInstalled = watched;
}

// SQLite undoes the whole transaction when it stops a statement that writes. Outside a transaction
// that is the statement's own work, inside a block that opened it the block's, which is undone
// anyway, and inside a unit of work's the action's own rows staged so far, which the cancelled
// action no longer needs; a transaction opened otherwise would lose more than the statement, so
// the statement then runs to its end and is undone by its caller as a failed one.
bool EmbeddedConnection::mayInterrupt() const {
    return sqlite3_get_autocommit(m_db) != 0 || m_blockOwnsTransaction || m_unitSnapshot;
}

void EmbeddedConnection::holdUnitSnapshot() {
    if (!WorkUnit::active() || sqlite3_get_autocommit(m_db) == 0)
        return;
    InternalAccess access(m_internal);
    execSqlite(m_db, QStringLiteral("BEGIN"));
    m_unitSnapshot = true;
    // SQLite takes a file's read lock at the first read of it; reading each file's schema now makes
    // every statement of the unit read the files as they are at its first.
    try {
        execSqlite(m_db, QStringLiteral("SELECT count(*) FROM main.sqlite_master"));
        for (const QString& schema : std::as_const(m_fileSchemas))
            execSqlite(m_db, QStringLiteral("SELECT count(*) FROM \"%1\".sqlite_master").arg(schema));
    } catch (...) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_unitSnapshot = false;
        throw;
    }
}

void EmbeddedConnection::endUnit() noexcept {
    if (!std::exchange(m_unitSnapshot, false) || sqlite3_get_autocommit(m_db) != 0)
        return;
    // A commit that fails (a full disk under a change to a file) undoes the unit's changes instead,
    // as the statement that made them would have been undone on its own.
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

int EmbeddedConnection::onProgress(void* self) {
    auto* c = static_cast<EmbeddedConnection*>(self);
    // The server's own savepoints and commits run between statements and are never stopped.
    if (c->m_stepDepth == 0)
        return 0;
    if (!c->m_cancelRequested) {
        c->m_inProgressHandler = true;
        bool goOn = false;
        try {
            goOn = progressCheckpoint();
        } catch (...) {
            // Nothing may cross SQLite's C frames; a handler that fails cannot keep the statement going.
        }
        c->m_inProgressHandler = false;
        c->m_cancelRequested = !goOn;
    }
    return c->m_cancelRequested && c->mayInterrupt() ? 1 : 0;
}

void EmbeddedConnection::fail() {
    if (m_pendingError) {
        const DatabaseError error = *m_pendingError;
        m_pendingError.reset();
        throw error;
    }
    const int denial = m_denial;
    m_denial = 0;
    if (denial == 1031)
        throw DatabaseError::oracle(1031, QStringLiteral("insufficient privileges"));
    if (denial == 942) // Oracle does not reveal tables the session may not see
        throw DatabaseError::oracle(942, QStringLiteral("table or view does not exist"));
    throw sqliteError(m_db);
}

void EmbeddedConnection::execInternal(const QString& sql) {
    InternalAccess access(m_internal);
    execSqlite(m_db, sql);
}

void EmbeddedConnection::setRole(const QString& role, const QString& password) {
    if (role.isEmpty()) {
        m_roles.clear();
    } else {
        InternalAccess access(m_internal);
        catalog::checkRole(m_db, m_user, role, password);
        m_roles = QStringList{role.toUpper()};
    }
    ++m_accessGeneration;
}

void EmbeddedConnection::schemaChanged(const Translation& definition) {
    m_translations.clear();
    const QString text = QString::fromUtf8(definition.steps.front());
    if (!definition.privateSchema.isEmpty())
        runCatalog([&](sqlite3* db) { catalog::addPrivateDefinition(db, definition.privateSchema, text); });
    if (!definition.sessionTable.isEmpty()) {
        runCatalog([&](sqlite3* db) {
            catalog::addSessionTable(db, {definition.sessionTableSchema, definition.sessionTable, text});
        });
        m_sessionTables.insert(definition.sessionTable, definition.sessionTableSchema);
    }
}

void EmbeddedConnection::addSchema(const QString& name, bool isPrivate, const QString& requiredRole) {
    if (!isSchemaName(name))
        throw DatabaseError::oracle(911, QStringLiteral("invalid character in schema name %1").arg(name));
    // Each schema is an attached SQLite database, and SQLite attaches at most ten.
    if (m_privateSchemas.size() + m_fileSchemas.size() >= 10)
        unsupported(QStringLiteral("more than 10 schemas"));
    if (!isPrivate) {
        // Sessions attach without the right to create files, so the schema's file is made here.
        const QString file = m_path + QLatin1Char('.') + name.toLower();
        if (!createPrivateFile(file))
            throw DatabaseError::oracle(
                1920, QStringLiteral("user name '%1' conflicts with another user or role name").arg(name.toUpper()));
    }
    runCatalog([&](sqlite3* db) { catalog::addSchema(db, {name.toUpper(), isPrivate, requiredRole.toUpper()}); });
    attach(name.toUpper(), isPrivate);
    if (!requiredRole.isEmpty())
        m_requiredRoles.insert(name.toUpper(), requiredRole.toUpper());
}

void EmbeddedConnection::runCatalog(const std::function<void(sqlite3*)>& change) {
    InternalAccess access(m_internal);
    change(m_db);
}

QVector<QPair<QString, QString>> EmbeddedConnection::tableColumns(const QString& schema, const QString& table) {
    InternalAccess access(m_internal);
    QVector<QPair<QString, QString>> columns;
    if (isSessionTable(schema, table))
        return tableColumns(QStringLiteral("temp"), table);
    const QByteArray sql = (schema.isEmpty() ? QStringLiteral("SELECT name, type FROM pragma_table_info(?1)")
                                             : QStringLiteral("SELECT name, type FROM pragma_table_info(?1, ?2)"))
                               .toUtf8();
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(m_db, sql.constData(), -1, &raw, nullptr);
    CompiledStatement s(raw);
    if (rc == SQLITE_OK) {
        const QByteArray t = table.toUtf8();
        const QByteArray sc = schema.toUtf8();
        sqlite3_bind_text(raw, 1, t.constData(), t.size(), SQLITE_TRANSIENT);
        if (!schema.isEmpty())
            sqlite3_bind_text(raw, 2, sc.constData(), sc.size(), SQLITE_TRANSIENT);
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            columns.append({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0))),
                            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 1)))});
        }
    }
    // A schema or table that does not exist has no columns: the statement itself says so. Any
    // other failure (another connection holds the file, an I/O error) fails the statement, since
    // a translation made without the column types would be kept for the rest of the session.
    if (rc != SQLITE_DONE && (rc & 0xff) != SQLITE_ERROR)
        throw sqliteError(m_db);
    return columns;
}

int EmbeddedConnection::authorize(void* self, int action, const char* a3, const char*, const char* database,
                                  const char*) {
    auto* c = static_cast<EmbeddedConnection*>(self);
    if (c->m_internal)
        return SQLITE_OK;
    switch (action) {
    case SQLITE_READ:
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: {
        if (!database)
            return SQLITE_OK;
        bool allowed = !(qstrcmp(database, "main") == 0 && catalog::isCatalogTable(a3));
        if (allowed && !c->m_owner && qstrncmp(a3, "sqlite_", 7) != 0) {
            // A copy of a global temporary table needs the role of the table's schema.
            const QString schema = qstrcmp(database, "temp") == 0 ? c->m_sessionTables.value(QString::fromUtf8(a3))
                                                                  : QString::fromUtf8(database).toUpper();
            const QString role = c->m_requiredRoles.value(schema);
            allowed = role.isEmpty() || c->isRoleEnabled(role);
        }
        if (allowed)
            return SQLITE_OK;
        c->m_denial = 942;
        return SQLITE_DENY;
    }
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_PRAGMA:
        return SQLITE_DENY;
    case SQLITE_FUNCTION:
    case SQLITE_SELECT:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        // Definitions (CREATE, DROP, ALTER, ...) belong to the owner.
        if (c->m_owner)
            return SQLITE_OK;
        c->m_denial = 1031;
        return SQLITE_DENY;
    }
}

std::unique_ptr<DriverStatement> EmbeddedConnection::prepare(const QString& sql) {
    return std::make_unique<EmbeddedStatement>(*this, translation(sql));
}

QVariant EmbeddedConnection::selectValue(const QString& sql, const QVariantList& args) {
    auto statement = prepare(sql);
    for (int i = 0; i < args.size(); ++i)
        statement->bind(i, args[i]);
    statement->execute();
    return statement->returnsRows() && statement->next() ? statement->value(0) : QVariant();
}

qint64 EmbeddedConnection::execute(const QString& sql, const QVariantList& args) {
    auto statement = prepare(sql);
    for (int i = 0; i < args.size(); ++i)
        statement->bind(i, args[i]);
    statement->execute();
    return statement->rowsAffected();
}

} // namespace db::embedded
