#pragma once
// A new database on the PostgreSQL test server named by R207_TEST_PG (a superuser's connection
// string), dropped again at the end; tests that need it skip when the variable is unset.

#include <QString>
#include <QStringList>

typedef struct pg_conn PGconn;

namespace testing_db {

class ScratchServerDatabase {
public:
    static bool available();
    ScratchServerDatabase();
    ~ScratchServerDatabase();
    ScratchServerDatabase(const ScratchServerDatabase&) = delete;
    ScratchServerDatabase& operator=(const ScratchServerDatabase&) = delete;

    // Parameter lines for a database of the layer logging in as the superuser.
    QStringList params() const;
    // Runs PostgreSQL statements on the new database as the superuser; fails the test on error.
    void exec(const QString& sql) const;
    // Ends every other session on the new database (the server's view of a lost connection).
    void terminateSessions() const;

private:
    QString serviceName_;
    QString user_;
    QString password_;
    QString name_;
    PGconn* admin_ = nullptr; // on the server's own database, for create and drop
    PGconn* scratch_ = nullptr;
};

} // namespace testing_db
