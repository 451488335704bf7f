/*
 * Checks the XML that soap::toXml produces, both for generated service classes and for single
 * SoapXmlWriter calls. A test builds an object, serializes it under a root name and hands the text
 * to children(), which parses it back into pairs of name and text. Comparisons therefore cover
 * presence, order, text and xsi:nil, but not prefixes or namespaces. EnumerationCarrier lets a
 * test drive the writer directly by forwarding writeMembers to a lambda. Refused input is expected
 * to surface as an exception out of toXml.
 */
#include "services/WSCTe.h"
#include "services/WSCargas.h"
#include "services/WSIntegracaoRavex.h"
#include "services/WS_CEP.h"
#include "soap/SoapXmlWriter.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include <functional>
#include <stdexcept>

namespace {

// The names of the child elements of the root, in document order, with their text ("nil" for xsi:nil).
std::vector<std::pair<QString, QString>> children(const QString& xml) {
    std::vector<std::pair<QString, QString>> result;
    QXmlStreamReader reader(xml);
    // Depth is 1 inside the root and 2 at one of its children, the level that yields an entry.
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            if (depth == 2) {
                // Looking the attribute up by namespace URI keeps the result independent of the
                // prefix bound to it.
                const bool nil = reader.attributes().value(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                                                           QStringLiteral("nil")) == QLatin1String("true");
                const QString name = reader.name().toString();
                QString text;
                if (!nil) {
                    // Nested children are flattened into their element names, enough to check structure.
                    int inner = 0;
                    // Reads on to the child's own end tag. Inner end tags leave no mark, so two
                    // int items holding 1 and 2 become "<int>1<int>2", and an element nested in
                    // another looks the same as one following it.
                    while (!reader.atEnd()) {
                        reader.readNext();
                        if (reader.isStartElement()) {
                            ++inner;
                            text += QLatin1Char('<') + reader.name().toString() + QLatin1Char('>');
                        } else if (reader.isEndElement()) {
                            // With no inner element open, this end tag belongs to the child
                            // itself.
                            if (inner == 0)
                                break;
                            --inner;
                        } else if (reader.isCharacters()) {
                            text += reader.text();
                        }
                    }
                    // The inner loop has consumed the child's end tag, so the outer loop will not
                    // see it. Without this step the next sibling would be counted at depth 3 and
                    // missed. A nil child skips the inner loop and has its end tag counted below.
                    --depth;
                }
                // A child whose real text is "nil" would give the same pair as one marked xsi:nil,
                // so test data should avoid that text.
                result.emplace_back(name, nil ? QStringLiteral("nil") : text);
            }
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    // atEnd() also turns true on a parse error, so this check tells malformed output from a
    // complete document.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return result;
}

using Children = std::vector<std::pair<QString, QString>>;

// An optional member is left out until its setter runs. Retorno2 still writes Id, with 0, because
// that member does not depend on having been set.
TEST(Serialization, NewInstanceWritesNoOptionalMember) {
    WSCTe::CCe2 cce;
    EXPECT_TRUE(children(soap::toXml(cce, "CCe")).empty());
    WSIntegracaoRavex::Retorno2 retorno;
    EXPECT_EQ(children(soap::toXml(retorno, "Retorno")), (Children{{"Id", "0"}}));
}

// Calling the setter is what makes a member appear, whatever the value: 0, the first enumeration
// member, a null object and an empty array are all written. How emptiness looks depends on the
// member: ChaveCTe becomes nil, while Mensagem below becomes an element with empty text.
TEST(Serialization, SetOptionalMemberIsWrittenEvenWithAnEmptyValue) {
    struct Case {
        const char* name;
        std::function<void(WSCTe::CCe2&)> set;
        Children expected;
    };
    const Case cases[] = {
        {"empty string on a nillable member", [](auto& c) { c.setChaveCTe(""); }, {{"ChaveCTe", "nil"}}},
        {"text", [](auto& c) { c.setLog("ok"); }, {{"Log", "ok"}}},
        {"zero", [](auto& c) { c.setCodigoErroSefaz(0); }, {{"CodigoErroSefaz", "0"}}},
        {"first enumeration member",
         [](auto& c) { c.setStatus(WSCTe::StatusCCe::EmDigitacao); },
         {{"Status", "EmDigitacao"}}},
        {"no date-time object", [](auto& c) { c.setDataEmissao(nullptr); }, {{"DataEmissao", "nil"}}},
        {"empty array", [](auto& c) { c.setCampoCCe({}); }, {{"CampoCCe", "nil"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case keeps a member set by one case out of the next one's output.
        WSCTe::CCe2 cce;
        c.set(cce);
        EXPECT_EQ(children(soap::toXml(cce, "CCe")), c.expected);
    }

    WSIntegracaoRavex::Retorno2 retorno;
    retorno.setMensagem("");
    EXPECT_TRUE(retorno.Mensagem_Specified());
    EXPECT_EQ(children(soap::toXml(retorno, "Retorno")), (Children{{"Id", "0"}, {"Mensagem", ""}}));

    WSCargas::ModeloVeicular2 modelo; // no members listed: writes an empty element
    EXPECT_TRUE(children(soap::toXml(modelo, "ModeloVeicular")).empty());
}

// These members appear without any setter call, and their unset form differs: some are empty
// elements, others nil. In CepStruct, setting one member leaves the other five in place as empty
// elements.
TEST(Serialization, RequiredMembersAreWrittenWhenNeverSet) {
    WSCargas::BookingContainerDetails2 details;
    EXPECT_EQ(children(soap::toXml(details, "BookingContainerDetails")), (Children{{"EmptyGate", ""},
                                                                                   {"TerminalName", "nil"},
                                                                                   {"ContainerAtCY", ""},
                                                                                   {"ContainerNumber", "nil"},
                                                                                   {"SealNumber", "nil"},
                                                                                   {"EmptyGateInDestination", ""}}));

    WS_CEP::CepStruct cep;
    cep.setcep("01310-100");
    EXPECT_EQ(children(soap::toXml(cep, "CepStruct")), (Children{{"cod_munic", ""},
                                                                 {"cep", "01310-100"},
                                                                 {"endereco", ""},
                                                                 {"uf", ""},
                                                                 {"nome_munic", ""},
                                                                 {"bairro", ""}}));
}

// The setters run in the order Status, Protocolo, CampoCCe, DataRetornoSefaz, yet the expected
// output starts with CampoCCe and ends with Status, so call order must not leak into the XML. The
// two array items have no members set and show up as bare item names.
TEST(Serialization, MembersInSchemaOrderWithArrayItemsUnderTheirItemName) {
    WSCTe::CCe2 cce;
    cce.setStatus(WSCTe::StatusCCe::Rejeicao);
    cce.setProtocolo("135");
    soap::ObjectArray<WSCTe::CampoCCe2> campos;
    campos.push_back(std::make_unique<WSCTe::CampoCCe2>());
    campos.push_back(std::make_unique<WSCTe::CampoCCe2>());
    // The items are held by unique_ptr, so the array has to be moved into the object.
    cce.setCampoCCe(std::move(campos));
    cce.setDataRetornoSefaz(std::make_unique<TXSDateTime>(QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30), Qt::UTC)));

    EXPECT_EQ(children(soap::toXml(cce, "CCe")), (Children{{"CampoCCe", "<CampoCCe><CampoCCe>"},
                                                           {"DataRetornoSefaz", "2024-05-01T10:20:30.000Z"},
                                                           {"Protocolo", "135"},
                                                           {"Status", "Rejeicao"}}));
    // children() reports local names alone, so the namespace has to be looked for in the raw text.
    const QString xml = soap::toXml(cce, "CCe");
    EXPECT_TRUE(xml.contains("Dominio.ObjetosDeValor.WebService.CTe")) << xml.toStdString();
}

// Writes whatever the test hands it; also the carrier for enumeration values, since no generated
// class holds TipoDocumentoRetorno, which only travels as an operation parameter.
class EnumerationCarrier : public TRemotable {
public:
    // Must be assigned before serialization, since calling an empty std::function throws
    // std::bad_function_call.
    std::function<void(soap::SoapXmlWriter&)> write;
    void writeMembers(soap::SoapXmlWriter& writer) const override { write(writer); }
};

// The writer receives an ordinal and a table of names and writes the name at that position. The
// text may differ from the C++ identifier, as Poupanca shows with its cedilla. The value passed to
// xmlNames does not pick the name: the same TipoDocumentoRetorno{} call serves ordinals 0, 3 and
// 4.
TEST(Serialization, EnumerationsAreWrittenByMemberName) {
    using WSCargas::TipoContaBanco;
    using WSCargas::TipoDocumentoRetorno;
    struct Case {
        int ordinal;
        const std::vector<const char*>& names;
        QString expected;
    };
    const Case cases[] = {
        {0, WSCargas::xmlNames(TipoDocumentoRetorno{}), "Nenhum"},
        {3, WSCargas::xmlNames(TipoDocumentoRetorno{}), "Todos"},
        {static_cast<int>(TipoContaBanco::Poupanca), WSCargas::xmlNames(TipoContaBanco{}),
         QString::fromUtf8("Poupança")},
        {1, WSCargas::xmlNames(WSCargas::TipoPagamento{}), "A_Pagar"},
        {4, WSCargas::xmlNames(WSCargas::TipoSeguro{}), "Emitente_CTE"},
    };
    for (const auto& c : cases) {
        EnumerationCarrier carrier;
        // Capturing by reference is enough because toXml runs the lambda within the same
        // iteration.
        carrier.write = [&](soap::SoapXmlWriter& w) { w.writeEnumeration("Valor", c.ordinal, c.names); };
        EXPECT_EQ(children(soap::toXml(carrier, "Carrier")), (Children{{"Valor", c.expected}}));
    }

    // Ordinal 3 is the last name of this table, so 4 is the first position past its end and must
    // throw instead of writing something.
    EnumerationCarrier outOfRange;
    outOfRange.write = [](soap::SoapXmlWriter& w) {
        w.writeEnumeration("Valor", 4, WSCargas::xmlNames(TipoDocumentoRetorno{}));
    };
    EXPECT_THROW(soap::toXml(outOfRange, "Carrier"), std::out_of_range);
    // An enumeration may have an empty table, which leaves no ordinal with a name to write.
    EXPECT_TRUE(WSCargas::xmlNames(WSCargas::TipoEmbarcacao{}).empty());
}

// Calls the writer's methods for single kinds of value directly. The double is written with 17
// significant digits, enough to read back the same value, which is why 0.1 shows a trailing 1. An
// XML document keeps its own root inside the member element, hence "<schema><a>" under schema.
TEST(Serialization, OtherMemberKinds) {
    struct Case {
        const char* name;
        std::function<void(soap::SoapXmlWriter&)> write;
        Children expected;
    };
    const std::vector<Case> cases = {
        {"double", [](auto& w) { w.writeDouble("V", 0.1); }, {{"V", "0.10000000000000001"}}},
        {"variant", [](auto& w) { w.writeVariant("V", QVariant(42), true); }, {{"V", "42"}}},
        {"null variant", [](auto& w) { w.writeVariant("V", QVariant(), true); }, {{"V", "nil"}}},
        {"xml document",
         [](auto& w) { w.writeXmlDocument("schema", "<xs:schema xmlns:xs=\"urn:x\"><a/></xs:schema>", false); },
         {{"schema", "<schema><a>"}}},
        {"empty xml document", [](auto& w) { w.writeXmlDocument("schema", "", false); }, {{"schema", ""}}},
        {"decimal",
         [](auto& w) {
             // The writer takes a pointer, so the decimal must live until the call returns. Its
             // text is the canonical one, so 10.50 comes out as 10.5.
             TXSDecimal d("10.50");
             w.writeDecimal("V", &d, true);
         },
         {{"V", "10.5"}}},
        {"integers",
         [](auto& w) {
             // Each number is wrapped in an element of the given item name, all inside a single V.
             w.writeIntegerArray("V", {1, 2}, "int", "urn:a", true);
         },
         {{"V", "<int>1<int>2"}}},
        {"object array without item name",
         [](auto& w) {
             // With an empty item name there is no wrapper: each object is written as its own
             // Entregas element, so two items give two children of the root.
             soap::ObjectArray<TRemotable> items;
             items.push_back(std::make_unique<TRemotable>());
             items.push_back(std::make_unique<TRemotable>());
             w.writeObjectArray("Entregas", items, QString(), false);
         },
         {{"Entregas", ""}, {"Entregas", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnumerationCarrier carrier;
        carrier.write = c.write;
        EXPECT_EQ(children(soap::toXml(carrier, "Carrier")), c.expected);
    }
    // Refused: a broken document, and namespace names the message could not carry as they are.
    for (const char* document : {"<a><b></a>", "<a xmlns:n=\"urn:x&amp;y\"><n:b/></a>", "<a xmlns=\"urn:&lt;x\"/>",
                                 "<a xmlns:n=\"urn:&quot;x\"/>", "<a><b xmlns=\"urn:x&#10;y\"/></a>"}) {
        SCOPED_TRACE(document);
        EnumerationCarrier broken;
        // Once parsed, the namespace names in the last four documents contain an ampersand, a
        // less-than sign, a double quote and a line break. The last one is declared on a nested
        // element, so checking the root alone would not be enough.
        broken.write = [document](auto& w) { w.writeXmlDocument("schema", document, false); };
        EXPECT_THROW(soap::toXml(broken, "Carrier"), std::invalid_argument);
    }
}

// Covers an object held inside another. The page's zero total and the false status are written
// because they were set, while page members never set stay out.
TEST(Serialization, EnvelopeCarriesItsPage) {
    WSCTe::RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU2 envelope;
    auto page = std::make_unique<WSCTe::PaginacaoOfCTepIzbOyUQ2>();
    page->setNumeroTotalDeRegistro(0);
    envelope.setObjeto(std::move(page));
    envelope.setStatus(false);
    EXPECT_EQ(children(soap::toXml(envelope, "RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU")),
              (Children{{"Objeto", "<NumeroTotalDeRegistro>0"}, {"Status", "false"}}));
}

} // namespace
