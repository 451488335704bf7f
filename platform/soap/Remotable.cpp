/*
 * Gives data-contract instances their defaults, no members and no namespace of their own, and
 * reports each destruction to one process-wide hook.
 */
#include "soap/Remotable.h"

#include "soap/SoapXmlWriter.h"

#include <utility>

namespace {
TRemotable::DestructionHook& destructionHook() {
    // Constructed on first use, so static initialisation order does not matter.
    static TRemotable::DestructionHook hook;
    return hook;
}
} // namespace

TRemotable::~TRemotable() {
    if (const auto& hook = destructionHook())
        hook(this);
}

void TRemotable::writeMembers(soap::SoapXmlWriter&) const {}

QString TRemotable::xmlNamespace() const {
    return {};
}

void TRemotable::setDestructionHook(DestructionHook hook) {
    destructionHook() = std::move(hook);
}
