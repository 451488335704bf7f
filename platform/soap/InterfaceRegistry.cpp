/*
 * Keeps the SOAP interfaces and their operations in one process-wide registry and works out the
 * SOAPAction of a call. An interface must be registered before its operations or settings, because
 * those go through entry(), which throws for an unknown name. Misuse is reported as
 * std::logic_error, while find() and findOperation() answer null.
 */
#include "soap/InterfaceRegistry.h"

#include <stdexcept>

namespace soap {

// Names match exactly, including case. The result points to the stored entry, not to a copy.
const OperationEntry* InterfaceEntry::findOperation(const QString& operation) const {
    for (const auto& op : operations)
        if (op.name == operation)
            return &op;
    return nullptr;
}

InterfaceRegistry& InterfaceRegistry::instance() {
    // Built on the first call, so static initialisers in other source files can register without
    // depending on their order.
    static InterfaceRegistry registry;
    return registry;
}

void InterfaceRegistry::registerInterface(const QString& name, const QString& guid, const QString& unit,
                                          const QString& xmlNamespace, const QString& encoding) {
    // Checked before anything is stored, so a rejected duplicate leaves the first registration
    // untouched.
    if (find(name))
        throw std::logic_error(QStringLiteral("A interface '%1' já está registrada.").arg(name).toStdString());
    InterfaceEntry added;
    added.name = name;
    added.guid = guid;
    added.unit = unit;
    added.xmlNamespace = xmlNamespace;
    added.encoding = encoding;
    interfaces_.push_back(std::move(added));
}

void InterfaceRegistry::setDefaultSoapAction(const QString& interfaceName, const QString& pattern) {
    entry(interfaceName).soapActionPattern = pattern;
}

void InterfaceRegistry::setDocumentLiteral(const QString& interfaceName) {
    entry(interfaceName).documentLiteral = true;
}

void InterfaceRegistry::registerOperation(const QString& interfaceName, OperationEntry operation) {
    auto& target = entry(interfaceName);
    // Operation names need to be unique only within their interface; two interfaces may both have
    // an "Echo".
    if (target.findOperation(operation.name))
        throw std::logic_error(QStringLiteral("A operação '%1' já está registrada em '%2'.")
                                   .arg(operation.name, interfaceName)
                                   .toStdString());
    target.operations.push_back(std::move(operation));
}

const InterfaceEntry* InterfaceRegistry::find(const QString& name) const {
    for (const auto& candidate : interfaces_)
        if (candidate.name == name)
            return &candidate;
    return nullptr;
}

InterfaceEntry& InterfaceRegistry::entry(const QString& name) {
    for (auto& candidate : interfaces_)
        if (candidate.name == name)
            return candidate;
    throw std::logic_error(QStringLiteral("A interface '%1' não está registrada.").arg(name).toStdString());
}

QString InterfaceRegistry::soapAction(const QString& interfaceName, const QString& operation) const {
    const auto* iface = find(interfaceName);
    if (!iface)
        throw std::logic_error(
            QStringLiteral("A interface '%1' não está registrada.").arg(interfaceName).toStdString());
    // An unknown operation is an error even when the pattern has no placeholder and would give the
    // same action for any name.
    if (!iface->findOperation(operation))
        throw std::logic_error(
            QStringLiteral("A operação '%1' não existe em '%2'.").arg(operation, interfaceName).toStdString());
    QString action = iface->soapActionPattern;
    // Every placeholder is filled in: "urn:Demo#%operationName%" with "Echo" gives
    // "urn:Demo#Echo". The stored pattern is not changed.
    return action.replace(QStringLiteral("%operationName%"), operation);
}

} // namespace soap
