#pragma once

// The tables that the generated code of each contract unit fills, and the one routine that hands
// them to the SOAP runtime's registries. Plain aggregates of literals, so that a unit of a few
// hundred classes compiles to data rather than to thousands of calls.
namespace services::tables {

enum class Coverage { All, Partial, None };

struct Parameter {
    const char* name;
    const char* type;
    const char* direction;
};

struct Element {
    const char* name;
    bool optional;
    bool nillable;
    const char* xmlNamespace;
    const char* itemName;
};

struct Operation {
    const char* name;
    bool signatureKnown;
    int firstParameter;
    int parameterCount;
    const char* returnType;
    bool hasReturnElement;
    Element returnElement;
    int firstEntry;
    int entryCount;
};

struct Interface {
    const char* name;
    const char* guid;
    const char* xmlNamespace;
    const char* encoding;
    const char* soapAction;
    bool documentLiteral;
    int firstOperation;
    int operationCount;
};

struct Member {
    const char* name;
    const char* type;
    const char* typeNamespace;
    bool optional;
    bool nillable;
};

struct Class {
    const char* className;
    const char* xmlNamespace;
    const char* externalName;
    Coverage coverage;
    int firstMember;
    int memberCount;
};

struct Array {
    const char* name;
    const char* xmlNamespace;
    const char* externalName;
    const char* itemType;
};

struct Enumeration {
    const char* name;
    const char* xmlNamespace;
    const char* externalName;
    int memberCount;
    int firstName;
    int nameCount;
};

struct ItemName {
    const char* className;
    const char* member;
    const char* itemName;
};

struct Unit {
    const char* name;
    const Interface* interfaces;
    int interfaceCount;
    const Operation* operations;
    const Parameter* parameters;
    const Element* elements;
    const Class* classes;
    int classCount;
    const Member* members;
    const Array* arrays;
    int arrayCount;
    const Enumeration* enumerations;
    int enumerationCount;
    const char* const* enumerationNames;
    const ItemName* itemNames;
    int itemNameCount;
};

// Interfaces first (entry, SOAP action, invoke option, then the operations in interface order),
// then classes, arrays, enumerations and item names, each in declaration order.
void registerUnit(const Unit& unit);

} // namespace services::tables
