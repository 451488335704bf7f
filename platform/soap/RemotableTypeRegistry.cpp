/*
 * Keeps the descriptions of remotable types in four vectors, in registration order. Classes,
 * arrays and enumerations first claim their name in a shared set, then take a sequence number and
 * are appended; item names instead require their class to be registered before them. Lookups scan
 * the vectors and return pointers into them, which hold only until the next registration of that
 * kind, since an append may move the entries.
 */
#include "soap/RemotableTypeRegistry.h"

#include <stdexcept>

namespace soap {

namespace {
// The two-argument arg() fills both markers in one pass, so a "%2" inside a name stays plain text.
[[noreturn]] void taken(const QString& unit, const QString& name) {
    throw std::logic_error(
        QStringLiteral("O tipo '%1' da unidade '%2' já está registrado.").arg(name, unit).toStdString());
}

// Fits entries with a field called name; ClassEntry calls it className, so findClass has its own
// loop.
template <class Entry>
const Entry* findIn(const std::vector<Entry>& entries, const QString& unit, const QString& name) {
    for (const auto& entry : entries)
        if (entry.unit == unit && entry.name == name)
            return &entry;
    return nullptr;
}
} // namespace

RemotableTypeRegistry& RemotableTypeRegistry::instance() {
    static RemotableTypeRegistry registry;
    return registry;
}

void RemotableTypeRegistry::claim(const QString& unit, const QString& name) {
    // The separator keeps pairs apart: unit "AB" with "C" gives "AB/C", unit "A" with "BC" gives
    // "A/BC".
    const QString key = unit + QLatin1Char('/') + name;
    if (names_.contains(key))
        taken(unit, name);
    names_.insert(key);
}

// Classes, arrays and enumerations share one name space per unit, as the types of one unit do.
void RemotableTypeRegistry::registerClass(ClassEntry entry) {
    claim(entry.unit, entry.className);
    // Numbered after the claim, so a refused entry uses up no number. The counter is shared by all
    // four lists: a class, an array and a class get 0, 1 and 2.
    entry.sequence = next_++;
    classes_.push_back(std::move(entry));
}

void RemotableTypeRegistry::registerArray(ArrayEntry entry) {
    claim(entry.unit, entry.name);
    entry.sequence = next_++;
    arrays_.push_back(std::move(entry));
}

void RemotableTypeRegistry::registerEnumeration(EnumerationEntry entry) {
    // Checked before the claim, so a rejected enumeration leaves its name free. Without member
    // names the count is accepted as given.
    if (!entry.members.empty() && entry.memberCount != static_cast<int>(entry.members.size()))
        throw std::logic_error(QStringLiteral("A enumeração '%1' declara uma contagem diferente de seus membros.")
                                   .arg(entry.name)
                                   .toStdString());
    claim(entry.unit, entry.name);
    entry.sequence = next_++;
    enumerations_.push_back(std::move(entry));
}

void RemotableTypeRegistry::registerItemName(ItemNameEntry entry) {
    if (!findClass(entry.unit, entry.className))
        throw std::logic_error(QStringLiteral("A classe '%1' da unidade '%2' não está registrada.")
                                   .arg(entry.className, entry.unit)
                                   .toStdString());
    // A non-empty result means this member already has an item name.
    if (!itemName(entry.unit, entry.className, entry.member).isEmpty())
        taken(entry.unit, entry.className + QLatin1Char('.') + entry.member);
    entry.sequence = next_++;
    itemNames_.push_back(std::move(entry));
}

const ClassEntry* RemotableTypeRegistry::findClass(const QString& unit, const QString& className) const {
    for (const auto& entry : classes_)
        if (entry.unit == unit && entry.className == className)
            return &entry;
    return nullptr;
}

const EnumerationEntry* RemotableTypeRegistry::findEnumeration(const QString& unit, const QString& name) const {
    return findIn(enumerations_, unit, name);
}

const ArrayEntry* RemotableTypeRegistry::findArray(const QString& unit, const QString& name) const {
    return findIn(arrays_, unit, name);
}

QString RemotableTypeRegistry::itemName(const QString& unit, const QString& className, const QString& member) const {
    for (const auto& entry : itemNames_)
        if (entry.unit == unit && entry.className == className && entry.member == member)
            return entry.itemName;
    return {};
}

} // namespace soap
