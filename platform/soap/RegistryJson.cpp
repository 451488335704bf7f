/*
 * Builds one QJsonObject from the two registries and changes neither of them. The entry point at
 * the end calls one builder per top-level section. The interface builder goes down through its
 * operations to their elements, while the type builders each walk one vector of the type registry.
 * Lists keep the order of those vectors, but QJsonObject sorts its keys, so the order of keys in
 * the initialisers below has no effect on the document.
 */
#include "soap/RegistryJson.h"

#include "soap/InterfaceRegistry.h"
#include "soap/RemotableTypeRegistry.h"

#include <QJsonArray>

namespace soap {

namespace {

// A default-constructed QJsonValue is JSON null, so a reader can tell a text that was not given
// from a real one. Fields inserted without this helper, such as the interface's guid, appear as ""
// when empty.
QJsonValue textOrNull(const QString& text) {
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

// Shared by the return element and the parameter entries, so both have the same shape. The nested
// flags are flattened into two keys beside the name.
QJsonObject elementJson(const ElementEntry& element) {
    return QJsonObject{{QStringLiteral("name"), element.name},
                       {QStringLiteral("optional"), element.flags.optional},
                       {QStringLiteral("nillable"), element.flags.nillable},
                       {QStringLiteral("namespace"), textOrNull(element.xmlNamespace)},
                       {QStringLiteral("itemName"), textOrNull(element.itemName)}};
}

// The SOAP action is looked up by name, so op must be an operation registered under iface in this
// same registry; soapAction throws on an unknown pair and the exception passes through. An empty
// action becomes null.
QJsonObject operationJson(const InterfaceEntry& iface, const OperationEntry& op, const InterfaceRegistry& registry) {
    QJsonObject json{{QStringLiteral("name"), op.name}};
    json.insert(QStringLiteral("soapAction"), textOrNull(registry.soapAction(iface.name, op.name)));
    // An empty list and an unknown one must stay distinct: a known operation with no parameters
    // and no return type gives "parameters" [] and "returns" false, while an unknown signature
    // gives null for both.
    if (op.signatureKnown) {
        QJsonArray parameters;
        for (const auto& p : op.parameters)
            parameters.append(QJsonObject{{QStringLiteral("name"), p.name},
                                          {QStringLiteral("type"), p.type},
                                          {QStringLiteral("direction"), p.direction}});
        json.insert(QStringLiteral("parameters"), parameters);
        // Both arms are wrapped in QJsonValue because a conditional expression needs one type, and
        // bool and QString share none.
        json.insert(QStringLiteral("returns"), op.returnType.isEmpty() ? QJsonValue(false) : QJsonValue(op.returnType));
    } else {
        // The keys are inserted with null instead of being left out, so operation objects have the
        // same keys whether or not the signature is known.
        json.insert(QStringLiteral("parameters"), QJsonValue());
        json.insert(QStringLiteral("returns"), QJsonValue());
    }
    // Runtime metadata is written even when the signature is unknown. The flag decides here, not
    // an empty element name.
    json.insert(QStringLiteral("returnElement"),
                op.hasReturnElement ? QJsonValue(elementJson(op.returnElement)) : QJsonValue());
    QJsonArray entries;
    for (const auto& entry : op.parameterEntries)
        entries.append(elementJson(entry));
    // Unlike "parameters", this is an array in both cases, [] when the operation has no entries.
    json.insert(QStringLiteral("parameterEntries"), entries);
    return json;
}

QJsonArray interfacesJson(const InterfaceRegistry& registry) {
    QJsonArray list;
    for (const auto& iface : registry.interfaces()) {
        QJsonArray operations;
        for (const auto& op : iface.operations)
            operations.append(operationJson(iface, op, registry));
        // Here "soapAction" is the pattern as registered, with its placeholder still in it; the
        // resolved text is in each operation. The count is cast to int because a size_t converts
        // equally well to several QJsonValue constructors and the call would be ambiguous.
        list.append(QJsonObject{{QStringLiteral("name"), iface.name},
                                {QStringLiteral("guid"), iface.guid},
                                {QStringLiteral("unit"), iface.unit},
                                {QStringLiteral("namespace"), iface.xmlNamespace},
                                {QStringLiteral("soapAction"), textOrNull(iface.soapActionPattern)},
                                {QStringLiteral("style"),
                                 iface.documentLiteral ? QStringLiteral("document/literal") : QStringLiteral("rpc")},
                                {QStringLiteral("encoding"), iface.encoding},
                                {QStringLiteral("operationCount"), static_cast<int>(iface.operations.size())},
                                {QStringLiteral("operations"), operations}});
    }
    return list;
}

// The return after the switch serves None and also a value outside the enumerators, so each path
// yields a text. A new enumerator needs its own case, or it would be reported as "none".
QString coverageText(MemberCoverage coverage) {
    switch (coverage) {
    case MemberCoverage::All:
        return QStringLiteral("all");
    case MemberCoverage::Partial:
        return QStringLiteral("partial");
    case MemberCoverage::None:
        break;
    }
    return QStringLiteral("none");
}

// An empty "members" array has to be read together with "memberCoverage": with "all" the class has
// no members, with "none" they are not known. A class Order without an external name gives
// "externalName" null and "xmlName" "Order".
QJsonArray classesJson(const RemotableTypeRegistry& registry) {
    QJsonArray list;
    for (const auto& entry : registry.classes()) {
        QJsonArray members;
        for (const auto& m : entry.members)
            members.append(QJsonObject{{QStringLiteral("name"), m.name},
                                       {QStringLiteral("type"), m.type},
                                       {QStringLiteral("typeNamespace"), textOrNull(m.typeNamespace)},
                                       {QStringLiteral("optional"), m.optional},
                                       {QStringLiteral("nillable"), m.nillable}});
        list.append(QJsonObject{{QStringLiteral("unit"), entry.unit},
                                {QStringLiteral("class"), entry.className},
                                {QStringLiteral("namespace"), entry.xmlNamespace},
                                {QStringLiteral("externalName"), textOrNull(entry.externalName)},
                                {QStringLiteral("xmlName"), entry.xmlName()},
                                {QStringLiteral("multiReference"), entry.multiReference},
                                {QStringLiteral("scalar"), entry.scalar},
                                {QStringLiteral("memberCoverage"), coverageText(entry.coverage)},
                                {QStringLiteral("members"), members}});
    }
    return list;
}

// The sequence number of an entry is not exported, here or in the other type lists; the position
// in the list shows the order within one kind only.
QJsonArray arraysJson(const RemotableTypeRegistry& registry) {
    QJsonArray list;
    for (const auto& entry : registry.arrays())
        list.append(QJsonObject{{QStringLiteral("unit"), entry.unit},
                                {QStringLiteral("name"), entry.name},
                                {QStringLiteral("namespace"), entry.xmlNamespace},
                                {QStringLiteral("externalName"), textOrNull(entry.externalName)},
                                {QStringLiteral("itemType"), entry.itemType}});
    return list;
}

QJsonArray enumerationsJson(const RemotableTypeRegistry& registry) {
    QJsonArray list;
    for (const auto& entry : registry.enumerations()) {
        // Stays null unless names are registered. An enumeration known only by a count of 5 gives
        // "memberCount" 5 and "members" null, not an empty array that would contradict the count.
        QJsonValue members;
        if (!entry.members.empty()) {
            QJsonArray names;
            for (const auto& name : entry.members)
                names.append(name);
            members = names;
        }
        list.append(QJsonObject{{QStringLiteral("unit"), entry.unit},
                                {QStringLiteral("name"), entry.name},
                                {QStringLiteral("namespace"), entry.xmlNamespace},
                                {QStringLiteral("externalName"), textOrNull(entry.externalName)},
                                {QStringLiteral("memberCount"), entry.memberCount},
                                {QStringLiteral("members"), members}});
    }
    return list;
}

// The class is given by unit and name together, the same pair that identifies an entry in "types",
// so a reader can join the two lists.
QJsonArray itemNamesJson(const RemotableTypeRegistry& registry) {
    QJsonArray list;
    for (const auto& entry : registry.itemNames())
        list.append(QJsonObject{{QStringLiteral("unit"), entry.unit},
                                {QStringLiteral("class"), entry.className},
                                {QStringLiteral("member"), entry.member},
                                {QStringLiteral("itemName"), entry.itemName}});
    return list;
}

} // namespace

// The result is a snapshot: registrations made later do not show in it. If a builder throws, the
// caller gets no partial document.
QJsonObject registriesToJson(const InterfaceRegistry& interfaces, const RemotableTypeRegistry& types) {
    return QJsonObject{{QStringLiteral("interfaces"), interfacesJson(interfaces)},
                       {QStringLiteral("types"), classesJson(types)},
                       {QStringLiteral("arrays"), arraysJson(types)},
                       {QStringLiteral("enumerations"), enumerationsJson(types)},
                       {QStringLiteral("itemNames"), itemNamesJson(types)}};
}

} // namespace soap
