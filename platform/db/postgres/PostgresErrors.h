#pragma once
// Server errors in the Oracle form the module's messages expect. Server code raises its own
// errors with the Oracle code at the start of the message ("ORA-20001: ..."), which passes as it
// stands; every other error is mapped from its SQLSTATE.

#include "db/DatabaseError.h"

#include <QByteArray>
#include <QList>

typedef struct pg_result PGresult;

namespace db::postgres {

// The error of a failed statement result. A result without SQLSTATE means the connection is gone.
DatabaseError statementError(const PGresult* result);
// The error of a connection attempt that failed, from libpq's message (it carries no SQLSTATE): the
// Oracle code the module's messages know, then libpq's reason, with secrets (the password, a
// service name that may hold one) and anything written as a password blanked.
DatabaseError connectError(const QString& message, const QList<QByteArray>& secrets);

DatabaseError connectionLost(); // ORA-03113, the connection broke under a statement
DatabaseError notConnected();   // ORA-03114, a statement on a connection that broke before

} // namespace db::postgres
