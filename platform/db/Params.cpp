/*
 * Keeps parameters in a list searched by name, and carries their values over when the statement's
 * names change or another set is assigned. Bound and null are separate states: each setter binds,
 * even when the value it stores is null. Only unbind() returns a parameter to unset.
 */
#include "db/Params.h"

#include "db/DatabaseError.h"
#include "db/WallClock.h"

#include <QTime>

namespace db {

// An invalid date binds a null; it does not leave the parameter unset.
void Param::setAsDate(const QDate& value) {
    set(value.isValid() ? QVariant(wallClock(value, QTime(0, 0))) : QVariant());
}

void Param::setAsDateTime(const QDateTime& value) { set(value.isValid() ? QVariant(value) : QVariant()); }

void Param::unbind() {
    value_ = QVariant();
    bound_ = false;
}

void Param::set(const QVariant& value) {
    value_ = value;
    bound_ = true;
}

Param& Params::at(int index) {
    if (index < 0 || index >= count())
        throw DatabaseError(QStringLiteral("Parameter index out of bounds (%1)").arg(index));
    return items_[size_t(index)];
}

const Param& Params::at(int index) const { return const_cast<Params*>(this)->at(index); }

Param* Params::find(const QString& name) {
    for (Param& param : items_)
        if (param.name().compare(name, Qt::CaseInsensitive) == 0)
            return &param;
    return nullptr;
}

const Param* Params::find(const QString& name) const { return const_cast<Params*>(this)->find(name); }

Param& Params::byName(const QString& name) {
    if (Param* param = find(name))
        return *param;
    throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

QStringList Params::names() const {
    QStringList result;
    for (const Param& param : items_)
        result.append(param.name());
    return result;
}

// find() must still see the old set, so the new one is built aside and replaces items_ only after
// the loop.
void Params::rebuild(const QStringList& names) {
    std::vector<Param> rebuilt;
    rebuilt.reserve(size_t(names.size()));
    for (const QString& name : names) {
        Param param(name);
        // An unset parameter is skipped: copying its empty value through setValue() would mark it
        // as bound to null.
        if (const Param* previous = find(name); previous && previous->isBound())
            param.setValue(previous->value());
        rebuilt.push_back(std::move(param));
    }
    items_ = std::move(rebuilt);
}

void Params::assignValues(const Params& other) {
    for (Param& param : items_) {
        if (const Param* source = other.find(param.name()); source && source->isBound())
            param.setValue(source->value());
        else
            param.unbind();
    }
}

} // namespace db
