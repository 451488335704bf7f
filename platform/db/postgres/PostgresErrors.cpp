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

namespace {

struct ConnectFailure {
    std::initializer_list<const char*> phrases; // any of them, in libpq's or the server's message
    int oracleCode;
    const char* text;
};

// The first match wins: with several hosts the message holds each host's failure, and the one that
// says most about the plant's set-up comes first (a standby that is not promoted yet, a server
// starting up) before a host that merely refused.
const ConnectFailure kConnectFailures[] = {
    {{"timeout expired"}, 12170, "TNS:Connect timeout occurred"},
    {{"server does not support SSL", "SSL was required"},
     28862,
     "SSL connection failed: the server does not offer TLS"},
    {{"certificate"}, 29024, "Certificate validation failure"},
    {{"password authentication failed", "no password supplied", "role \"", "no pg_hba.conf entry",
      "authentication failed"},
     1017,
     "invalid username/password; logon denied"},
    {{"SSL"}, 28860, "Fatal SSL error"},
    {{"database \""}, 12514, "TNS:listener does not currently know of service requested in connect descriptor"},
    {{"session is read-only", "server is in hot standby mode", "is not in hot standby"},
     16000,
     "database open for read-only access"},
    {{"the database system is starting up", "the database system is shutting down",
      "the database system is in recovery mode", "the database system is not yet accepting connections",
      "the database system is not accepting connections"},
     1033,
     "ORACLE initialization or shutdown in progress"},
    {{"sorry, too many clients"}, 12516, "TNS:listener could not find available handler"},
    {{"could not translate host name"}, 12545, "Connect failed because target host or object does not exist"},
    {{"invalid", "missing \"=\"", "unterminated quoted string"},
     12154,
     "TNS:could not resolve the connect identifier specified"},
};

// libpq repeats parts of a connection string it cannot read, and the server's words are not ours
// to trust: every secret the attempt used, and anything written as a password, is blanked.
QString scrubbed(QString message, const QList<QByteArray>& secrets) {
    for (const QByteArray& secret : secrets) {
        if (!secret.isEmpty())
            message.replace(QString::fromUtf8(secret), QStringLiteral("***"));
    }
    static const QRegularExpression keyword(QStringLiteral("(password\\s*=\\s*)('(?:[^'\\\\]|\\\\.)*'?|\\S+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    message.replace(keyword, QStringLiteral("\\1***"));
    static const QRegularExpression userInfo(QStringLiteral("(postgres(?:ql)?://[^:@/\\s]*):[^@/\\s]*@"));
    message.replace(userInfo, QStringLiteral("\\1:***@"));
    return message;
}

} // namespace

DatabaseError connectError(const QString& message, const QList<QByteArray>& secrets) {
    // One line after the Oracle text, so the administrator reads libpq's own reason for every host.
    QStringList lines;
    for (const QString& line : scrubbed(message, secrets).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines.append(line.trimmed());
    const QString reason = lines.join(QStringLiteral("; "));
    for (const ConnectFailure& failure : kConnectFailures) {
        for (const char* phrase : failure.phrases) {
            if (message.contains(QLatin1String(phrase)))
                return DatabaseError::oracle(failure.oracleCode,
                                             QStringLiteral("%1 (%2)").arg(QString::fromUtf8(failure.text), reason));
        }
    }
    return DatabaseError::oracle(12541, QStringLiteral("TNS:no listener (%1)").arg(reason));
}

} // namespace db::postgres
