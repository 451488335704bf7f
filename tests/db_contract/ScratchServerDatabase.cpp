/*
 * Creates a PostgreSQL database with a random name through libpq and drops it in the destructor.
 * Two connections last as long as the object: one issues the create, the drop and the ending of
 * sessions, the other runs the test's statements inside the new database. The constructor takes
 * the superuser's connection string apart so that server options, user and password can be handed
 * on separately. Errors are recorded as non-fatal test failures, so the code runs on after them.
 */
#include "ScratchServerDatabase.h"

#include <QUuid>

#include <libpq-fe.h>

#include <gtest/gtest.h>

namespace testing_db {

namespace {

QString superuserString() {
    return qEnvironmentVariable("R207_TEST_PG");
}

void run(PGconn* conn, const QString& sql) {
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        ADD_FAILURE() << sql.toStdString() << ": " << PQerrorMessage(conn);
    PQclear(r);
}

PGconn* connect(const QByteArray& conninfo) {
    PGconn* conn = PQconnectdb(conninfo.constData());
    if (PQstatus(conn) != CONNECTION_OK)
        ADD_FAILURE() << "cannot reach the test server: " << PQerrorMessage(conn);
    // Replaces libpq's default processor, which prints server notices to stderr.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    return conn;
}

} // namespace

bool ScratchServerDatabase::available() {
    return !superuserString().isEmpty();
}

// Id128 gives 32 hex digits without braces or hyphens; 16 of them after the prefix make a
// 26-character lower-case name, which SQL accepts unquoted.
ScratchServerDatabase::ScratchServerDatabase()
    : name_(QStringLiteral("r207_test_") + QUuid::createUuid().toString(QUuid::Id128).left(16)) {
    const QByteArray superuser = superuserString().toUtf8();
    admin_ = connect(superuser);
    run(admin_, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(name_));
    // The same server and options, on the new database, with the credentials apart.
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(superuser.constData(), &error);
    QStringList parts;
    // The array ends at a null keyword, and options without a value have a null val. For "host=h
    // user=u dbname=d", serviceName_ becomes "host=h dbname=" plus name_, and user_ becomes "u".
    for (PQconninfoOption* o = options; o && o->keyword; ++o) {
        if (!o->val)
            continue;
        const QString keyword = QString::fromUtf8(o->keyword);
        const QString value = QString::fromUtf8(o->val);
        if (keyword == QLatin1String("user"))
            user_ = value;
        else if (keyword == QLatin1String("password"))
            password_ = value;
        else if (keyword != QLatin1String("dbname"))
            parts.append(keyword + QLatin1Char('=') + value);
    }
    PQconninfoFree(options);
    PQfreemem(error);
    parts.append(QStringLiteral("dbname=") + name_);
    serviceName_ = parts.join(QLatin1Char(' '));
    scratch_ =
        connect((serviceName_ + QStringLiteral(" user=") + user_ + QStringLiteral(" password=") + password_).toUtf8());
}

ScratchServerDatabase::~ScratchServerDatabase() {
    // PostgreSQL refuses to drop a database from a session connected to it, so the drop goes
    // through admin_; FORCE ends sessions that a test left open.
    PQfinish(scratch_);
    run(admin_, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    PQfinish(admin_);
}

QStringList ScratchServerDatabase::params() const {
    return {QStringLiteral("SERVER NAME=") + serviceName_, QStringLiteral("USER NAME=") + user_,
            QStringLiteral("PASSWORD=") + password_};
}

void ScratchServerDatabase::exec(const QString& sql) const {
    run(scratch_, sql);
}

void ScratchServerDatabase::terminateSessions() const {
    // The pid of scratch_ is left out so that exec() still works afterwards.
    run(admin_, QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '%1' AND pid <> "
                               "%2")
                    .arg(name_)
                    .arg(PQbackendPID(scratch_)));
}

} // namespace testing_db
