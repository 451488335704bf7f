#pragma once

#include <QJsonObject>

namespace soap {

class InterfaceRegistry;
class RemotableTypeRegistry;

// Both registries as one JSON document: "interfaces" (with their operations, each with its
// resolved SOAP action and per-operation metadata), "types", "arrays", "enumerations" and
// "itemNames", every list in registration order. An operation that returns nothing has "returns"
// false; one whose signature the contract does not give has "parameters" and "returns" null. A
// class whose members the contract gives only in part, or not at all, says so in "memberCoverage".
QJsonObject registriesToJson(const InterfaceRegistry& interfaces, const RemotableTypeRegistry& types);

} // namespace soap
