#pragma once
// Puts a freshly opened connection into the state the host's programs expect: the role that opens
// the host's schemas, the session's national settings and the current company. The host does it
// after its login, the module after logging in by itself; a server connection that logs in again
// after losing its server does it again on its own, with the last company made current.

#include <QString>

// Runs, on the database registered under alias, "SET ROLE <role> IDENTIFIED BY <password>",
// "BEGIN ORVEX.SET_NLS_PARAMETERS; END;" and "BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;".
// A role name or password that is not a plain identifier is refused before anything runs: the
// role statement cannot bind them, so they must not be able to change its text. Like Oracle's
// unquoted names they start with a letter.
void setUpSession(const QString& alias, const QString& roleName, const QString& rolePassword, double empresa);
