/*
 * Keeps the process's C++ routines in one table and gives them the names SQL calls them by. Both
 * register functions end in add, which stores the routine under an upper-case key;
 * registeredRoutine looks a name up there and pairs its SQL function name with the procedure flag.
 * Errors raised through raiseApplicationError leave as a DatabaseError.
 */
#include "db/embedded/ServerRoutines.h"

#include "db/DatabaseError.h"
#include "db/embedded/RoutineRegistry.h"

namespace db::embedded {

RoutineRegistry& RoutineRegistry::instance()
{
    static RoutineRegistry registry;
    return registry;
}

void RoutineRegistry::add(const QString& qualifiedName, bool procedure, RoutineBody body)
{
    auto routine = std::make_shared<Routine>();
    routine->name = qualifiedName.trimmed().toUpper();
    routine->procedure = procedure;
    routine->body = std::move(body);
    // Copied first, because the insert below moves routine away and its name may no longer be
    // reachable through it.
    const QString key = routine->name;
    m_routines.insert(key, std::move(routine));
    // Counts replacements too, as a new body under an old name must also be noticed.
    ++m_generation;
}

std::shared_ptr<const Routine> RoutineRegistry::find(const QString& qualifiedName) const
{
    return m_routines.value(qualifiedName.toUpper());
}

QList<std::shared_ptr<const Routine>> RoutineRegistry::all() const
{
    return m_routines.values();
}

std::optional<oracle::RoutineInfo> registeredRoutine(const QString& qualifiedName)
{
    const auto found = RoutineRegistry::instance().find(qualifiedName);
    if (!found)
        return std::nullopt;
    return oracle::RoutineInfo{RoutineRegistry::sqlFunctionName(found->name), found->procedure};
}

QString RoutineRegistry::sqlFunctionName(const QString& qualifiedName)
{
    // Dots cannot appear in an SQLite function name; a prefix keeps routines apart from built-ins.
    return QStringLiteral("ORA_RT__") + qualifiedName.toUpper().replace(QLatin1Char('.'), QLatin1String("__"));
}

void registerFunction(const QString& qualifiedName, RoutineBody body)
{
    RoutineRegistry::instance().add(qualifiedName, false, std::move(body));
}

void registerProcedure(const QString& qualifiedName, RoutineBody body)
{
    RoutineRegistry::instance().add(qualifiedName, true, std::move(body));
}

void raiseApplicationError(int code, const QString& message)
{
    // A code outside the range is reported as ORA-21000 in place of the caller's own message.
    if (code < 20000 || code > 20999)
        throw DatabaseError::oracle(21000, QStringLiteral("error number argument to raise_application_error of %1 is out of range").arg(code));
    throw DatabaseError::oracle(code, message);
}

} // namespace db::embedded
