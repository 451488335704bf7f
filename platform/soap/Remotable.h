#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace soap {
class SoapXmlWriter;
}

// Base of every data-contract class. An instance owns the objects its members hold; the classes
// derived from it decide the order in which they are released.
class TRemotable {
public:
    TRemotable() = default;
    TRemotable(const TRemotable&) = delete;
    TRemotable& operator=(const TRemotable&) = delete;
    virtual ~TRemotable();

    // Writes the members, in schema order, as child elements of the element the writer has open.
    virtual void writeMembers(soap::SoapXmlWriter& writer) const;
    // The namespace of the instance's member elements; empty keeps the enclosing element's.
    virtual QString xmlNamespace() const;

    // Called with the address of every instance as its base part is destroyed, i.e. after the
    // instance released what it owns. Lets tests observe the release order; empty in production.
    using DestructionHook = std::function<void(const TRemotable*)>;
    static void setDestructionHook(DestructionHook hook);
};

namespace soap {

// An array member: the elements are owned by the array, the array by the instance.
template <class T> using ObjectArray = std::vector<std::unique_ptr<T>>;

// Frees the elements first to last, then the array's storage; the destructors of the data-contract
// classes rely on this order.
template <class T> void releaseArray(ObjectArray<T>& items) {
    for (auto& item : items)
        item.reset();
    ObjectArray<T>().swap(items);
}

} // namespace soap
