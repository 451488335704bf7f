#pragma once

#include "soap/Remotable.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QXmlStreamWriter>

#include <cstdint>
#include <vector>

class TXSDateTime;
class TXSDecimal;

namespace soap {

// Writes data-contract instances as XML. The generated writeMembers of each class calls one
// member function per member, in schema order; a nillable member whose value is empty (empty text,
// no object, no items) is written as xsi:nil, any other member with its value. A text holding a
// character XML 1.0 cannot carry (a control character other than tab, line feed and carriage
// return, U+FFFE, U+FFFF) throws std::invalid_argument naming the member.
class SoapXmlWriter {
public:
    explicit SoapXmlWriter(QString* output);

    // The whole instance as one element: its members become the element's children.
    void writeRoot(const QString& name, const TRemotable& value);

    void writeString(const QString& name, const QString& value, bool nillable);
    void writeInteger(const QString& name, std::int64_t value);
    void writeBoolean(const QString& name, bool value);
    void writeDouble(const QString& name, double value);
    void writeDecimal(const QString& name, const TXSDecimal* value, bool nillable);
    void writeDateTime(const QString& name, const TXSDateTime* value, bool nillable);
    void writeObject(const QString& name, const TRemotable* value, bool nillable);
    // The member's name in the enumeration's member list; an ordinal outside it throws.
    void writeEnumeration(const QString& name, int ordinal, const std::vector<const char*>& memberNames);
    void writeStringArray(const QString& name, const QStringList& items, const QString& itemName,
                          const QString& itemNamespace, bool nillable);
    void writeIntegerArray(const QString& name, const std::vector<std::int64_t>& items, const QString& itemName,
                           const QString& itemNamespace, bool nillable);
    // An item element name left empty writes the items under the member's own name, one element
    // each, as a runtime does for an array member that registered no item name.
    template <class T>
    void writeObjectArray(const QString& name, const ObjectArray<T>& items, const QString& itemName, bool nillable) {
        std::vector<const TRemotable*> plain;
        plain.reserve(items.size());
        for (const auto& item : items)
            plain.push_back(item.get());
        writeObjects(name, plain, itemName, nillable);
    }
    // An embedded XML document, copied node by node; empty text writes an empty element.
    void writeXmlDocument(const QString& name, const QString& xml, bool nillable);
    void writeVariant(const QString& name, const QVariant& value, bool nillable);

    // Switches the namespace of the elements written next; used around a nested instance.
    void setCurrentNamespace(const QString& uri) { namespace_ = uri; }
    QString currentNamespace() const { return namespace_; }

private:
    void writeNil(const QString& name);
    void writeText(const QString& name, const QString& text);
    void writeNested(const QString& name, const TRemotable& value);
    void writeObjects(const QString& name, const std::vector<const TRemotable*>& items, const QString& itemName,
                      bool nillable);

    QXmlStreamWriter xml_;
    QString namespace_;
};

// Serialises one instance under the given element name.
QString toXml(const TRemotable& value, const QString& elementName);

} // namespace soap
