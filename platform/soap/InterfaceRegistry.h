#pragma once

#include <QString>

#include <vector>

namespace soap {

// How an element travels: may be absent, may carry xsi:nil.
struct ElementFlags {
    bool optional = false;
    bool nillable = false;
};

// One parameter of an operation's signature, typed as the service's schema names it.
struct ParameterInfo {
    QString name;
    QString type;
    QString direction = QStringLiteral("in"); // "in", "inout" or "out"
};

// Metadata the runtime keeps for one element of an operation: the result element or a parameter.
struct ElementEntry {
    QString name;
    ElementFlags flags;
    QString xmlNamespace;
    QString itemName; // item element name of an array, empty otherwise
};

struct OperationEntry {
    QString name;
    // False where the contract gives the operation's name but not its signature.
    bool signatureKnown = false;
    std::vector<ParameterInfo> parameters;
    QString returnType; // empty: the operation returns nothing
    bool hasReturnElement = false;
    ElementEntry returnElement;
    std::vector<ElementEntry> parameterEntries;
};

struct InterfaceEntry {
    QString name;
    QString guid;
    QString unit;
    QString xmlNamespace;
    QString encoding;
    QString soapActionPattern; // empty: the binding defines no SOAP action
    bool documentLiteral = false;
    std::vector<OperationEntry> operations;

    const OperationEntry* findOperation(const QString& operation) const;
};

// The runtime's registry of invokable interfaces, one process-wide instance.
class InterfaceRegistry {
public:
    static InterfaceRegistry& instance();

    // Throws std::logic_error when the name is registered already: a second registration would
    // leave two entries the runtime could resolve to.
    void registerInterface(const QString& name, const QString& guid, const QString& unit, const QString& xmlNamespace,
                           const QString& encoding);
    void setDefaultSoapAction(const QString& interfaceName, const QString& pattern);
    void setDocumentLiteral(const QString& interfaceName);
    void registerOperation(const QString& interfaceName, OperationEntry operation);

    const InterfaceEntry* find(const QString& name) const;
    const std::vector<InterfaceEntry>& interfaces() const { return interfaces_; }

    // The SOAP action of one call: the default pattern with %operationName% replaced. Throws for an
    // unknown interface or operation.
    QString soapAction(const QString& interfaceName, const QString& operation) const;

private:
    InterfaceEntry& entry(const QString& name);
    std::vector<InterfaceEntry> interfaces_;
};

} // namespace soap
