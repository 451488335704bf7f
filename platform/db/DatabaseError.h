#pragma once
// Every failure of the database layer and of the server reaches callers as this exception. what()
// is the UTF-8 text the user reads ("ORA-00942: table or view does not exist"); code() is the
// Oracle error number, 0 when the failure has none.

#include <QString>

#include <stdexcept>

namespace db {

class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message, int code = 0)
        : std::runtime_error(message.toStdString()), m_code(code)
    {
    }

    // Builds the message in Oracle's form: "ORA-" + five digits + ": " + text.
    static DatabaseError oracle(int code, const QString& text)
    {
        return DatabaseError(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(text), code);
    }

    int code() const { return m_code; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    int m_code;
};

// The contract's own failures, which carry no Oracle number.
[[noreturn]] inline void fail(const QString& message) { throw DatabaseError(message); }

} // namespace db
