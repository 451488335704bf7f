/*
 * Walks a unit's constant tables and turns their rows into entries for two SOAP registries, one
 * for interfaces and one for types. A row names its children by a first index and a count into a
 * flat array that the whole unit shares, so each loop cuts its slice out of that array. The counts
 * are taken as they stand, so whoever fills a table must keep every slice within its array.
 */
#include "services/UnitTables.h"

#include "soap/InterfaceRegistry.h"
#include "soap/RemotableTypeRegistry.h"

namespace services::tables {

namespace {

// A null pointer becomes a null QString and "" an empty one that is not null, so isNull() can
// still tell a value left out from an empty one.
QString text(const char* value) {
    return value ? QString::fromUtf8(value) : QString();
}

soap::ElementEntry element(const Element& e) {
    soap::ElementEntry entry;
    entry.name = text(e.name);
    entry.flags.optional = e.optional;
    entry.flags.nillable = e.nillable;
    entry.xmlNamespace = text(e.xmlNamespace);
    entry.itemName = text(e.itemName);
    return entry;
}

void registerInterfaces(const Unit& unit) {
    auto& registry = soap::InterfaceRegistry::instance();
    for (int i = 0; i < unit.interfaceCount; ++i) {
        const Interface& iface = unit.interfaces[i];
        const QString name = text(iface.name);
        // The interface goes in first, because the calls after it refer to it by name.
        registry.registerInterface(name, text(iface.guid), text(unit.name), text(iface.xmlNamespace),
                                   text(iface.encoding));
        registry.setDefaultSoapAction(name, text(iface.soapAction));
        if (iface.documentLiteral)
            registry.setDocumentLiteral(name);
        // A firstOperation of 3 with an operationCount of 2 takes operations[3] and operations[4];
        // a count of 0 takes none.
        for (int o = iface.firstOperation; o < iface.firstOperation + iface.operationCount; ++o) {
            const Operation& op = unit.operations[o];
            soap::OperationEntry entry;
            entry.name = text(op.name);
            entry.signatureKnown = op.signatureKnown;
            for (int p = op.firstParameter; p < op.firstParameter + op.parameterCount; ++p)
                entry.parameters.push_back(
                    {text(unit.parameters[p].name), text(unit.parameters[p].type), text(unit.parameters[p].direction)});
            entry.returnType = text(op.returnType);
            entry.hasReturnElement = op.hasReturnElement;
            // Without a return element the table's returnElement is not read, and the entry keeps
            // its default.
            if (op.hasReturnElement)
                entry.returnElement = element(op.returnElement);
            // This slice has its own start and count, so there need not be as many entries as
            // parameters.
            for (int e = op.firstEntry; e < op.firstEntry + op.entryCount; ++e)
                entry.parameterEntries.push_back(element(unit.elements[e]));
            registry.registerOperation(name, std::move(entry));
        }
    }
}

soap::MemberCoverage memberCoverage(Coverage coverage) {
    switch (coverage) {
    case Coverage::All:
        return soap::MemberCoverage::All;
    case Coverage::Partial:
        return soap::MemberCoverage::Partial;
    case Coverage::None:
        break;
    }
    // Reached for None and for a value outside the enumeration. The switch has no default label,
    // so a compiler can warn when Coverage gains a value.
    return soap::MemberCoverage::None;
}

void registerTypes(const Unit& unit) {
    auto& registry = soap::RemotableTypeRegistry::instance();
    const QString unitName = text(unit.name);
    for (int i = 0; i < unit.classCount; ++i) {
        const Class& c = unit.classes[i];
        soap::ClassEntry entry;
        entry.unit = unitName;
        entry.className = text(c.className);
        entry.xmlNamespace = text(c.xmlNamespace);
        entry.externalName = text(c.externalName);
        entry.coverage = memberCoverage(c.coverage);
        for (int m = c.firstMember; m < c.firstMember + c.memberCount; ++m) {
            const Member& member = unit.members[m];
            entry.members.push_back(
                {text(member.name), text(member.type), text(member.typeNamespace), member.optional, member.nillable});
        }
        registry.registerClass(std::move(entry));
    }
    for (int i = 0; i < unit.arrayCount; ++i) {
        const Array& a = unit.arrays[i];
        registry.registerArray(
            {0, unitName, text(a.name), text(a.xmlNamespace), text(a.externalName), text(a.itemType)});
    }
    for (int i = 0; i < unit.enumerationCount; ++i) {
        const Enumeration& e = unit.enumerations[i];
        soap::EnumerationEntry entry;
        entry.unit = unitName;
        entry.name = text(e.name);
        entry.xmlNamespace = text(e.xmlNamespace);
        entry.externalName = text(e.externalName);
        // Passed on as a figure of its own; the number of names copied below depends on nameCount
        // alone.
        entry.memberCount = e.memberCount;
        for (int n = e.firstName; n < e.firstName + e.nameCount; ++n)
            entry.members.push_back(text(unit.enumerationNames[n]));
        registry.registerEnumeration(std::move(entry));
    }
    for (int i = 0; i < unit.itemNameCount; ++i) {
        const ItemName& item = unit.itemNames[i];
        registry.registerItemName({0, unitName, text(item.className), text(item.member), text(item.itemName)});
    }
}

} // namespace

void registerUnit(const Unit& unit) {
    registerInterfaces(unit);
    registerTypes(unit);
}

} // namespace services::tables
