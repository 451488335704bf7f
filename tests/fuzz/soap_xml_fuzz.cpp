// Any text a data-contract member holds is written as XML that an independent reader reads without
// error and back to the same text, as a string member, an item of a string array and a variant;
// a text XML 1.0 cannot carry is refused with invalid_argument before anything is sent. The same
// input given as an embedded XML document is either refused or copied into well-formed XML.

#include "FuzzCheck.h"

#include "soap/SoapXmlWriter.h"

#include <QXmlStreamReader>

#include <stdexcept>

namespace {

class TextHolder : public TRemotable {
public:
    explicit TextHolder(QString text) : text_(std::move(text)) {}
    void writeMembers(soap::SoapXmlWriter& writer) const override {
        writer.writeString(QStringLiteral("texto"), text_, false);
        writer.writeStringArray(QStringLiteral("lista"), {text_}, QStringLiteral("texto"), QString(), false);
        writer.writeVariant(QStringLiteral("texto"), text_, false);
    }

private:
    QString text_;
};

class DocumentHolder : public TRemotable {
public:
    explicit DocumentHolder(QString xml) : xml_(std::move(xml)) {}
    void writeMembers(soap::SoapXmlWriter& writer) const override {
        writer.writeXmlDocument(QStringLiteral("documento"), xml_, true);
    }

private:
    QString xml_;
};

bool xmlCarries(const QString& text) {
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if ((code < 0x20 && code != 0x09 && code != 0x0A && code != 0x0D) || code == 0xFFFE || code == 0xFFFF)
            return false;
    }
    return true;
}

// The texts of every "texto" element, in document order.
QStringList textsReadBack(const QString& xml) {
    QStringList texts;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("texto"))
            texts.append(reader.readElementText());
    }
    fuzz::check(!reader.hasError(), "the written XML is well-formed", reader.errorString() + QLatin1Char('\n') + xml);
    return texts;
}

void checkTextMembers(const QString& text) {
    QString xml;
    try {
        xml = soap::toXml(TextHolder(text), QStringLiteral("contrato"));
    } catch (const std::invalid_argument&) {
        fuzz::check(!xmlCarries(text), "only a text XML cannot carry is refused", text);
        return;
    }
    fuzz::check(xmlCarries(text), "a text XML cannot carry is refused", xml);
    fuzz::check(textsReadBack(xml) == QStringList(3, text), "every member reads back as the text written", xml);
}

void checkDocumentMember(const QString& document) {
    try {
        textsReadBack(soap::toXml(DocumentHolder(document), QStringLiteral("contrato")));
    } catch (const std::invalid_argument&) {
        // refused: not a well-formed document
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = fuzz::text(data, size);
    checkTextMembers(text);
    checkDocumentMember(text);
    return 0;
}
