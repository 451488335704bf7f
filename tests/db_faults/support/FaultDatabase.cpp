/*
 * Sets up a small database in a temporary folder, prepares sessions on it and reads its files back
 * as text. The constructor works as the owner through DatabaseAdmin, while the sessions from
 * connect() log in as APP and are reached by alias, as execute() does. snapshot() goes round the
 * engine and opens each file with plain SQLite, so comparing two snapshots tells whether a
 * statement changed the stored rows.
 */
#include "FaultDatabase.h"

#include "FaultVfs.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/embedded/DatabaseAdmin.h"
#include "db/embedded/EmbeddedDriver.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <exception>
#include <stdexcept>

namespace faults {

namespace {

const QString owner = QStringLiteral("ORVEX");
const QString ownerPassword = QStringLiteral("owner-secret");
const QString appPassword = QStringLiteral("app-secret");

// Blobs (the catalog's password hashes) in hex, everything else as SQLite's text of it.
QString valueText(sqlite3_stmt* statement, int column) {
    if (sqlite3_column_type(statement, column) == SQLITE_BLOB)
        return QString::fromLatin1(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                                              sqlite3_column_bytes(statement, column))
                                       .toHex());
    // A NULL gives a null pointer and so an empty string: a row of four columns whose last two are
    // NULL joins to a text ending in "||", just as with empty texts.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
}

class RawFile {
public:
    explicit RawFile(const QString& path) {
        // Read-write access lets SQLite roll back a leftover journal, and without
        // SQLITE_OPEN_CREATE a missing file is an error, not a new empty database. The underlying
        // VFS keeps these accesses out of FaultVfs's count of write points.
        const int rc =
            sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, FaultVfs::underlyingName());
        if (rc != SQLITE_OK)
            throw std::runtime_error("cannot open " + path.toStdString());
    }
    ~RawFile() { sqlite3_close_v2(db_); }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    QList<QStringList> rows(const QString& sql) const {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        QList<QStringList> out;
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                row << valueText(statement, i);
            out << row;
        }
        // Copied before sqlite3_finalize(), after which the connection's error text may be
        // another. Rows cut short by an error are never returned as if they were whole.
        const QString error = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(error.toStdString());
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

} // namespace

// path_ is built from folder_, so folder_ has to stay declared before it.
FaultDatabase::FaultDatabase() : path_(folder_.filePath(QStringLiteral("host.db"))) {
    db::embedded::installDriver();
    db::embedded::DatabaseAdmin::createDatabase(path_, owner, ownerPassword);
    db::embedded::DatabaseAdmin admin(path_, owner, ownerPassword);
    admin.createRole(QStringLiteral("ORVEX_USER"), rolePassword);
    admin.createUser(QStringLiteral("APP"), appPassword);
    admin.grantRole(QStringLiteral("ORVEX_USER"), QStringLiteral("APP"));
    admin.createSchema(QStringLiteral("ORVEX"), QStringLiteral("ORVEX_USER"));
    admin.createSchema(QStringLiteral("ORVEX_FIS"), QStringLiteral("ORVEX_USER"));
    admin.runStatements({
        QStringLiteral("CREATE TABLE orvex.clausula_in (chave NUMBER(6) NOT NULL, numero NUMBER, data DATE,"
                       " caracter VARCHAR2(4000))"),
        QStringLiteral("CREATE TABLE orvex_fis.empresa (codigo_empresa NUMBER(4) PRIMARY KEY,"
                       " razao_social VARCHAR2(60) NOT NULL)"),
        QStringLiteral("INSERT INTO orvex.clausula_in (chave, numero) VALUES (1, 5)"),
        QStringLiteral("INSERT INTO orvex.clausula_in (chave, numero) VALUES (2, 99)"),
        QStringLiteral("INSERT INTO orvex_fis.empresa VALUES (1, 'Frigorífico Sul')"),
        QStringLiteral("INSERT INTO orvex_fis.empresa VALUES (2, 'Outra')"),
    });
}

// The order counts: SessionFaultTest takes index 1 as the file of schema ORVEX.
QStringList FaultDatabase::files() const {
    return {path_, path_ + QStringLiteral(".orvex"), path_ + QStringLiteral(".orvex_fis")};
}

// Only prepares the session. The login happens when a statement first needs it, so a wrong role
// password shows up there and not here.
std::unique_ptr<db::Database> FaultDatabase::connect(const QString& alias, const QString& rolePassword) const {
    auto database = std::make_unique<db::Database>();
    database->setDatabaseName(alias);
    database->setParams({QStringLiteral("SERVER NAME=") + path_, QStringLiteral("USER NAME=APP"),
                         QStringLiteral("PASSWORD=") + appPassword});
    // The hook runs after connect() has returned, so it holds copies of both strings.
    database->setAfterConnect([alias, rolePassword](db::Database&) {
        db::Query role;
        role.setDatabaseName(alias);
        role.sql().setText(QStringLiteral("SET ROLE ORVEX_USER IDENTIFIED BY ") + rolePassword);
        role.execSQL();
    });
    return database;
}

QStringList FaultDatabase::snapshot() const {
    QStringList out;
    for (const QString& file : files()) {
        const RawFile raw(file);
        const QString name = QFileInfo(file).fileName();
        // A sound file gives the single row "ok", so its part begins with a line such as
        // "host.db.orvex: ok".
        for (const QStringList& row : raw.rows(QStringLiteral("PRAGMA integrity_check")))
            out << name + QStringLiteral(": ") + row.join(QLatin1Char('|'));
        const auto tables =
            raw.rows(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"
                                    " ORDER BY name"));
        for (const QStringList& table : tables) {
            QStringList lines;
            for (const QStringList& row : raw.rows(QStringLiteral("SELECT * FROM \"%1\"").arg(table.first())))
                lines << QStringLiteral("%1 %2: %3").arg(name, table.first(), row.join(QLatin1Char('|')));
            // SELECT without ORDER BY promises no order, and a row deleted and inserted again can
            // come back behind the others, as (1, 5) may after (2, 99). Sorting leaves only the
            // content to compare, and duplicates stay visible.
            lines.sort();
            out << lines;
        }
    }
    return out;
}

void execute(const QString& sql, const QString& alias) {
    db::Query query;
    query.setDatabaseName(alias);
    query.sql().setText(sql);
    query.execSQL();
}

// Only what derives from std::exception is caught; anything else passes through to the caller.
QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    }
    return QString();
}

} // namespace faults
