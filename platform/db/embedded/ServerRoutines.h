#pragma once
// Server-side routines of the embedded database: functions and procedures written in C++ and
// reached from SQL by their qualified Oracle names ("ORVEX.PKG_ORVEX.GET_EMPRESA"), as a real
// server reaches its stored packages. A routine runs inside the caller's session and sees its
// user, enabled roles, national settings and per-session values (such as the current company).

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

namespace db::embedded {

// How the session reads and writes numbers and dates held in text (Oracle's NLS settings).
struct NationalSettings {
    QChar decimalSeparator = QLatin1Char(',');
    QChar groupSeparator = QLatin1Char('.');
    QString dateFormat = QStringLiteral("DD/MM/YYYY"); // an Oracle date format model
};

// One database session as a routine sees it. Values follow the driver's conventions: null is a
// null QVariant, integers qlonglong, numbers double, dates QDateTime, text QString, blobs QByteArray.
class ServerSession {
public:
    virtual ~ServerSession() = default;

    const QString& user() const { return m_user; }
    const QStringList& enabledRoles() const { return m_roles; }
    bool isRoleEnabled(const QString& role) const { return m_roles.contains(role.toUpper()); }

    // Per-session values kept by routines (keys compared without regard to case).
    QVariant value(const QString& key) const { return m_values.value(key.toUpper()); }
    void setValue(const QString& key, const QVariant& value) { m_values.insert(key.toUpper(), value); }

    NationalSettings& nationalSettings() { return m_nls; }
    const NationalSettings& nationalSettings() const { return m_nls; }

    // Oracle-dialect SQL run inside this session; arguments bind to the statement's parameters in
    // order of first appearance. selectValue gives the first column of the first row (null when none).
    virtual QVariant selectValue(const QString& sql, const QVariantList& args = {}) = 0;
    virtual qint64 execute(const QString& sql, const QVariantList& args = {}) = 0;

protected:
    QString m_user;
    QStringList m_roles;
    QVariantMap m_values;
    NationalSettings m_nls;
};

// A routine receives its session and its arguments. A function's result is the value of the call;
// a procedure's result is ignored.
using RoutineBody = std::function<QVariant(ServerSession& session, const QVariantList& args)>;

// Qualified names are matched without regard to case ("orvex.pkg_erro.mensagem_erro"). Registering
// a name again replaces the routine; sessions opened earlier see the change at their next statement.
void registerFunction(const QString& qualifiedName, RoutineBody body);
void registerProcedure(const QString& qualifiedName, RoutineBody body);

// Raised from inside a routine: the statement fails with "ORA-<code>: <message>". The code must lie
// in Oracle's range for application errors, 20000 to 20999.
[[noreturn]] void raiseApplicationError(int code, const QString& message);

} // namespace db::embedded
