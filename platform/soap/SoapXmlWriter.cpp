/*
 * Streams a data-contract instance as XML into a string. Writing an object opens its element and
 * calls its writeMembers, which calls back into the public write functions, so nested objects
 * recurse through the same writer. The calls share the stream and the current namespace, which
 * applies to the next element and is restored after each nested instance or item list. Values that
 * XML cannot carry throw, possibly with elements still open, so the output must be discarded after
 * an exception.
 */
#include "soap/SoapXmlWriter.h"

#include "soap/XsdValues.h"

#include <QXmlStreamReader>

#include <stdexcept>

namespace soap {

namespace {
const QString xsiNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

// Sees one UTF-16 unit at a time. A character above U+FFFF arrives as two surrogate units, and
// both pass.
bool carriedByXml(QChar c) {
    const char16_t code = c.unicode();
    if (code < 0x20)
        return code == u'\t' || code == u'\n' || code == u'\r';
    return code != 0xFFFE && code != 0xFFFF;
}

// Qt's writer puts a namespace name out as it stands, without references: one holding a character
// that an attribute value must escape would make the message unreadable or change its namespace.
QString unwritableNamespace(const QXmlStreamReader& reader) {
    // The reader lists only the declarations made on the current start element, so the caller has
    // to ask again at each one. A null result means that all can be written.
    for (const auto& declaration : reader.namespaceDeclarations()) {
        const QStringView uri = declaration.namespaceUri();
        for (const QChar c : uri) {
            if (c == u'&' || c == u'<' || c == u'"' || c == u'\t' || c == u'\n' || c == u'\r')
                return uri.toString();
        }
    }
    return QString();
}

// Restores the writer's namespace when a nested instance or an item list has been written.
class NamespaceScope {
public:
    // The old namespace is saved in the initialiser list, before the body replaces it.
    NamespaceScope(SoapXmlWriter& writer, const QString& uri) : writer_(writer), saved_(writer.currentNamespace()) {
        writer_.setCurrentNamespace(uri);
    }
    // Restoring in the destructor also covers a writeMembers that throws.
    ~NamespaceScope() { writer_.setCurrentNamespace(saved_); }
    NamespaceScope(const NamespaceScope&) = delete;
    NamespaceScope& operator=(const NamespaceScope&) = delete;

private:
    SoapXmlWriter& writer_;
    QString saved_;
};
} // namespace

// The stream keeps the pointer, so the string must outlive the writer.
SoapXmlWriter::SoapXmlWriter(QString* output) : xml_(output) {}

void SoapXmlWriter::writeRoot(const QString& name, const TRemotable& value) {
    // Called before any element is open, this puts the declaration on the root element, and every
    // xsi:nil further down can use the prefix without declaring it again.
    xml_.writeNamespace(xsiNamespace, QStringLiteral("xsi"));
    writeNested(name, value);
}

void SoapXmlWriter::writeNil(const QString& name) {
    xml_.writeEmptyElement(namespace_, name);
    // The attribute must follow at once, while the empty element's tag is still open.
    xml_.writeAttribute(xsiNamespace, QStringLiteral("nil"), QStringLiteral("true"));
}

void SoapXmlWriter::writeText(const QString& name, const QString& text) {
    // XML 1.0 has no way to carry these characters, not even as references, and the writer would
    // put them out raw, in a message no receiver can parse: refuse the value before any is sent.
    for (const QChar c : text) {
        // The code is padded to four hexadecimal digits: a vertical tab, 11, is reported as
        // U+000B.
        if (!carriedByXml(c))
            throw std::invalid_argument(
                QStringLiteral("O texto de '%1' contém o caractere U+%2, que o XML não admite.")
                    .arg(name, QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')))
                    .toStdString());
    }
    if (!text.contains(QLatin1Char('\r'))) {
        xml_.writeTextElement(namespace_, name, text);
        return;
    }
    // A reader turns every raw carriage return into a line feed; only a reference keeps it.
    xml_.writeStartElement(namespace_, name);
    // Splitting leaves one piece more than there are carriage returns, and a reference goes before
    // each piece but the first. The text "a", CR, LF, "b" becomes "a" and LF with "b", written as
    // a, &#13;, a line feed and b.
    const QStringList lines = text.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            xml_.writeEntityReference(QStringLiteral("#13"));
        xml_.writeCharacters(lines.at(i));
    }
    xml_.writeEndElement();
}

void SoapXmlWriter::writeNested(const QString& name, const TRemotable& value) {
    // The element's own tag belongs to the enclosing namespace, so it is written before the
    // switch; only the members take the instance's namespace.
    xml_.writeStartElement(namespace_, name);
    {
        NamespaceScope scope(*this, value.xmlNamespace().isEmpty() ? namespace_ : value.xmlNamespace());
        value.writeMembers(*this);
    }
    xml_.writeEndElement();
}

void SoapXmlWriter::writeString(const QString& name, const QString& value, bool nillable) {
    // A null and an empty QString are treated alike. If the member is not nillable, the element is
    // still written, with no text.
    if (nillable && value.isEmpty())
        writeNil(name);
    else
        writeText(name, value);
}

void SoapXmlWriter::writeInteger(const QString& name, std::int64_t value) {
    writeText(name, QString::number(value));
}

void SoapXmlWriter::writeBoolean(const QString& name, bool value) {
    writeText(name, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void SoapXmlWriter::writeDouble(const QString& name, double value) {
    // Seventeen significant digits are enough to read back the same double; the price is a text
    // such as 0.10000000000000001 for 0.1.
    writeText(name, QString::number(value, 'g', 17));
}

void SoapXmlWriter::writeDecimal(const QString& name, const TXSDecimal* value, bool nillable) {
    // Null without nillable still yields an element, with empty text; the member is not dropped.
    if (!value && nillable)
        writeNil(name);
    else
        writeText(name, value ? value->xsdText() : QString());
}

void SoapXmlWriter::writeDateTime(const QString& name, const TXSDateTime* value, bool nillable) {
    if (!value && nillable)
        writeNil(name);
    else
        writeText(name, value ? value->xsdText() : QString());
}

void SoapXmlWriter::writeObject(const QString& name, const TRemotable* value, bool nillable) {
    if (value)
        writeNested(name, *value);
    else if (nillable)
        writeNil(name);
    else
        xml_.writeEmptyElement(namespace_, name);
}

void SoapXmlWriter::writeEnumeration(const QString& name, int ordinal, const std::vector<const char*>& memberNames) {
    // The sign is tested first, because a negative ordinal cast to size_t would become a huge
    // index. With three names, 0 to 2 pass and 3 throws.
    if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= memberNames.size())
        throw std::out_of_range(
            QStringLiteral("O valor %1 de '%2' não pertence à enumeração.").arg(ordinal).arg(name).toStdString());
    writeText(name, QString::fromUtf8(memberNames[static_cast<std::size_t>(ordinal)]));
}

void SoapXmlWriter::writeStringArray(const QString& name, const QStringList& items, const QString& itemName,
                                     const QString& itemNamespace, bool nillable) {
    if (items.isEmpty() && nillable) {
        writeNil(name);
        return;
    }
    xml_.writeStartElement(namespace_, name);
    {
        // The container's tag is already written in the enclosing namespace; only the items use
        // itemNamespace. An empty list that is not nillable leaves a container without children.
        NamespaceScope scope(*this, itemNamespace.isEmpty() ? namespace_ : itemNamespace);
        for (const auto& item : items)
            writeText(itemName, item);
    }
    xml_.writeEndElement();
}

void SoapXmlWriter::writeIntegerArray(const QString& name, const std::vector<std::int64_t>& items,
                                      const QString& itemName, const QString& itemNamespace, bool nillable) {
    QStringList texts;
    for (const auto item : items)
        texts.append(QString::number(item));
    // Once the numbers are text, nil, container and namespace handling are those of string arrays.
    writeStringArray(name, texts, itemName, itemNamespace, nillable);
}

void SoapXmlWriter::writeObjects(const QString& name, const std::vector<const TRemotable*>& items,
                                 const QString& itemName, bool nillable) {
    if (items.empty() && nillable) {
        writeNil(name);
        return;
    }
    // Without an item name there is no container, so an empty list that is not nillable writes
    // nothing at all here.
    if (itemName.isEmpty()) {
        for (const auto* item : items)
            writeObject(name, item, true);
        return;
    }
    xml_.writeStartElement(namespace_, name);
    // Items are passed as nillable whatever the array is: a null item becomes a nil element, and
    // the receiver sees the same number of items in the same positions.
    for (const auto* item : items)
        writeObject(itemName, item, true);
    xml_.writeEndElement();
}

void SoapXmlWriter::writeXmlDocument(const QString& name, const QString& xml, bool nillable) {
    // Handled before parsing, because the reader reports an empty text as a document that ends too
    // early.
    if (xml.isEmpty()) {
        if (nillable)
            writeNil(name);
        else
            xml_.writeEmptyElement(namespace_, name);
        return;
    }
    xml_.writeStartElement(namespace_, name);
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.hasError())
            break;
        // These tokens belong to a whole document. Inside the member's element an XML declaration
        // or a DTD would make the message malformed.
        if (reader.isStartDocument() || reader.isEndDocument() || reader.isDTD())
            continue;
        // Checked before the token is copied, since the writer puts out the declarations together
        // with the start tag.
        if (reader.isStartElement()) {
            const QString uri = unwritableNamespace(reader);
            if (!uri.isNull())
                throw std::invalid_argument(QStringLiteral("O conteúdo XML de '%1' declara o namespace '%2', "
                                                           "que não pode ser escrito numa mensagem.")
                                                .arg(name, uri)
                                                .toStdString());
        }
        xml_.writeCurrentToken(reader);
    }
    // Errors appear only while reading, when earlier nodes are already in the output.
    if (reader.hasError())
        throw std::invalid_argument(
            QStringLiteral("O conteúdo XML de '%1' é inválido: %2").arg(name, reader.errorString()).toStdString());
    xml_.writeEndElement();
}

void SoapXmlWriter::writeVariant(const QString& name, const QVariant& value, bool nillable) {
    if (value.isNull() && nillable)
        writeNil(name);
    else
        writeText(name, value.toString());
}

// The writer starts with an empty namespace, and no XML declaration is written, so the result can
// be placed inside a larger message.
QString toXml(const TRemotable& value, const QString& elementName) {
    QString output;
    SoapXmlWriter writer(&output);
    writer.writeRoot(elementName, value);
    return output;
}

} // namespace soap
