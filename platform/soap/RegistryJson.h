#pragma once

#include <QJsonObject>

namespace soap {

class InterfaceRegistry;
class RemotableTypeRegistry;

// Both registries as one JSON document: "interfaces" (with their operations, each with its
// resolved SOAP action and per-operation metadata), "types", "arrays", "enumerations" and
// "itemNames", every list in registration order. An operation whose signature the contract does
// not give has "parameters" and "returns" null; a class whose members it gives only in part says
// so in "memberCoverage".
QJsonObject registriesToJson(const InterfaceRegistry& interfaces, const RemotableTypeRegistry& types);

} // namespace soap
