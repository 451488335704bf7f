#pragma once

#include <QSet>
#include <QString>

#include <vector>

namespace soap {

// A published member of a data-contract class, typed as the service's schema names it.
struct MemberInfo {
    QString name;
    QString type;          // schema name; "[]" marks an array
    QString typeNamespace; // empty for the schema's simple types
    bool optional = false;
    bool nillable = false;
};

// How much of a class's member list its contract gives: the rest of a partial or absent list
// exists in the service's schema only.
enum class MemberCoverage { All, Partial, None };

struct ClassEntry {
    int sequence = 0;
    QString unit;
    QString className;
    QString xmlNamespace;
    QString externalName; // the XML type name when it differs from the class name, else empty
    bool multiReference = true;
    bool scalar = false;
    MemberCoverage coverage = MemberCoverage::All;
    std::vector<MemberInfo> members;

    QString xmlName() const { return externalName.isEmpty() ? className : externalName; }
};

struct ArrayEntry {
    int sequence = 0;
    QString unit;
    QString name;
    QString xmlNamespace;
    QString externalName;
    QString itemType;
};

struct EnumerationEntry {
    int sequence = 0;
    QString unit;
    QString name;
    QString xmlNamespace;
    QString externalName;
    std::vector<QString> members; // in ordinal order; empty where only the count is known
    int memberCount = 0;
};

// The item element name an array member writes its items under.
struct ItemNameEntry {
    int sequence = 0;
    QString unit;
    QString className;
    QString member;
    QString itemName;
};

// The runtime's registry of remotable types, one process-wide instance. Entries are keyed by unit
// and name: every contract unit declares the types it uses itself.
class RemotableTypeRegistry {
public:
    static RemotableTypeRegistry& instance();

    // Each registration throws std::logic_error when its key is taken already.
    void registerClass(ClassEntry entry);
    void registerArray(ArrayEntry entry);
    void registerEnumeration(EnumerationEntry entry);
    void registerItemName(ItemNameEntry entry);

    const ClassEntry* findClass(const QString& unit, const QString& className) const;
    const EnumerationEntry* findEnumeration(const QString& unit, const QString& name) const;
    const ArrayEntry* findArray(const QString& unit, const QString& name) const;
    // Empty when the member registered no item element name.
    QString itemName(const QString& unit, const QString& className, const QString& member) const;

    const std::vector<ClassEntry>& classes() const { return classes_; }
    const std::vector<ArrayEntry>& arrays() const { return arrays_; }
    const std::vector<EnumerationEntry>& enumerations() const { return enumerations_; }
    const std::vector<ItemNameEntry>& itemNames() const { return itemNames_; }

private:
    void claim(const QString& unit, const QString& name);

    int next_ = 0;
    QSet<QString> names_; // unit and type name of every class, array and enumeration
    std::vector<ClassEntry> classes_;
    std::vector<ArrayEntry> arrays_;
    std::vector<EnumerationEntry> enumerations_;
    std::vector<ItemNameEntry> itemNames_;
};

} // namespace soap
