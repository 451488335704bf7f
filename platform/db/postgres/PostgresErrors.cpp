#include "db/postgres/PostgresErrors.h"

#include <QRegularExpression>

#include <libpq-fe.h>

namespace db::postgres {

namespace {

QString field(const PGresult* result, int code) {
    const char* value = PQresultErrorField(result, code);
    return value ? QString::fromUtf8(value) : QString();
}

struct StateMapping {
    const char* state;
    int oracleCode;
    const char* text; // %1: the server's detail (a column, a constraint) or its message
};

// Oracle's texts for the states it shares with PostgreSQL; the first match wins.
constexpr StateMapping kStates[] = {
    {"42P01", 942, "table or view does not exist"},
    {"3F000", 942, "table or view does not exist"},
    {"42703", 904, "\"%1\": invalid identifier"},
    {"42883", 904, "\"%1\": invalid identifier"},
    {"22P02", 1722, "invalid number"},
    {"23502", 1400, "cannot insert NULL into (%1)"},
    {"22012", 1476, "divisor is equal to zero"},
    {"22001", 12899, "value too large for column"},
    {"22003", 1438, "value larger than specified precision allowed for this column"},
    {"22008", 1843, "not a valid month"},
    {"22007", 1861, "literal does not match format string"},
    {"23505", 1, "unique constraint (%1) violated"},
    {"23503", 2291, "integrity constraint (%1) violated - parent key not found"},
    {"23514", 2290, "check constraint (%1) violated"},
    {"42P07", 955, "name is already used by an existing object"},
    {"42710", 955, "name is already used by an existing object"},
    // As on Oracle (and on the embedded server), a table the session may not read is one it cannot see.
    {"42501", 942, "table or view does not exist"},
    {"42804", 932, "inconsistent datatypes: %1"},
    {"42846", 932, "inconsistent datatypes: %1"},
    {"42P18", 932, "inconsistent datatypes: %1"},
    {"42601", 933, "SQL command not properly ended (%1)"},
    {"34000", 1002, "fetch out of sequence"},
    {"57014", 1013, "user requested cancel of current operation"},
    {"55P03", 54, "resource busy and acquire with NOWAIT specified or timeout expired"},
    {"40P01", 60, "deadlock detected while waiting for resource"},
    {"40001", 8177, "can't serialize access for this transaction"},
    {"28P01", 1017, "invalid username/password; logon denied"},
    {"28000", 1017, "invalid username/password; logon denied"},
    {"53100", 1653, "unable to extend table: the database is full"},
    {"53200", 4030, "out of process memory"},
    {"57P01", 3113, "end-of-file on communication channel"},
    {"57P02", 3113, "end-of-file on communication channel"},
    {"57P03", 12541, "TNS:no listener"},
};

// The name the server's message puts in quotes: the column, function or value at fault.
QString quotedName(const QString& message) {
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    const QRegularExpressionMatch m = quoted.match(message);
    return m.hasMatch() ? m.captured(1).toUpper() : message;
}

} // namespace

DatabaseError connectionLost() {
    return DatabaseError::oracle(3113, QStringLiteral("end-of-file on communication channel"));
}

DatabaseError notConnected() {
    return DatabaseError::oracle(3114, QStringLiteral("not connected to ORACLE"));
}

DatabaseError statementError(const PGresult* result) {
    const QString state = result ? field(result, PG_DIAG_SQLSTATE) : QString();
    if (state.isEmpty() || state.startsWith(QLatin1String("08")))
        return connectionLost();
    const QString message = field(result, PG_DIAG_MESSAGE_PRIMARY);
    static const QRegularExpression oracleForm(QStringLiteral("^ORA-(\\d{5}): "));
    const QRegularExpressionMatch own = oracleForm.match(message);
    if (own.hasMatch())
        return DatabaseError(message, own.captured(1).toInt());
    for (const StateMapping& m : kStates) {
        if (state != QLatin1String(m.state))
            continue;
        QString text = QString::fromUtf8(m.text);
        if (text.contains(QLatin1String("%1"))) {
            QString detail = field(result, PG_DIAG_CONSTRAINT_NAME).toUpper();
            if (detail.isEmpty())
                detail = field(result, PG_DIAG_COLUMN_NAME).toUpper(); // Oracle names columns in capitals
            if (detail.isEmpty())
                detail = m.oracleCode == 904 ? quotedName(message) : message;
            text = text.arg(detail);
        }
        return DatabaseError::oracle(m.oracleCode, text);
    }
    return DatabaseError::oracle(600, QStringLiteral("internal error code, arguments: [%1], [%2]").arg(state, message));
}

DatabaseError connectError(const QString& message) {
    if (message.contains(QLatin1String("password authentication failed")) ||
        message.contains(QLatin1String("no password supplied")) || message.contains(QLatin1String("role \"")) ||
        message.contains(QLatin1String("no pg_hba.conf entry")))
        return DatabaseError::oracle(1017, QStringLiteral("invalid username/password; logon denied"));
    if (message.contains(QLatin1String("database \"")) && message.contains(QLatin1String("does not exist")))
        return DatabaseError::oracle(
            12514, QStringLiteral("TNS:listener does not currently know of service requested in connect descriptor"));
    if (message.contains(QLatin1String("invalid")) && !message.contains(QLatin1String("connect")))
        return DatabaseError::oracle(12154, QStringLiteral("TNS:could not resolve the connect identifier specified"));
    return DatabaseError::oracle(12541, QStringLiteral("TNS:no listener"));
}

} // namespace db::postgres
