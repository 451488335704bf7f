#pragma once
// Process-wide table of the C++ server routines, read by every session when it prepares statements.

#include "db/embedded/ServerRoutines.h"
#include "db/oracle/OracleTranslator.h"

#include <QHash>
#include <QString>

#include <memory>

namespace db::embedded {

struct Routine {
    QString name; // qualified, upper case
    bool procedure = false;
    RoutineBody body;
};

class RoutineRegistry {
public:
    static RoutineRegistry& instance();

    void add(const QString& qualifiedName, bool procedure, RoutineBody body);
    std::shared_ptr<const Routine> find(const QString& qualifiedName) const;
    QList<std::shared_ptr<const Routine>> all() const;
    // Changes whenever a routine is registered, so sessions know to refresh their SQL functions.
    int generation() const { return m_generation; }

    // The SQL function name under which a session exposes a routine.
    static QString sqlFunctionName(const QString& qualifiedName);

private:
    QHash<QString, std::shared_ptr<const Routine>> m_routines;
    int m_generation = 0;
};

// A registered routine as the SQLite target calls it: the session's SQL function of that name.
std::optional<oracle::RoutineInfo> registeredRoutine(const QString& qualifiedName);

} // namespace db::embedded
