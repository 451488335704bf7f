/*
 * Checks what registering the service contracts leaves in two registries, one for interfaces with
 * their operations and one for the types they exchange. The fixture registers the contracts before
 * each test and reads both registries through their shared instances, so whatever is registered
 * stays for the tests that follow. Tables of expected rows are compared with the entries found,
 * and totals guard against entries lost or added elsewhere. The last test turns both registries
 * into JSON and checks that the distinctions made in the entries survive there.
 */
#include "services/Contracts.h"
#include "soap/InterfaceRegistry.h"
#include "soap/RegistryJson.h"
#include "soap/RemotableTypeRegistry.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <stdexcept>

using soap::InterfaceRegistry;
using soap::RemotableTypeRegistry;

namespace {

const QString tempuri = QStringLiteral("http://tempuri.org/");
// A prefix: the expected rows append the rest of the namespace to it.
const QString dataContract = QStringLiteral("http://schemas.datacontract.org/2004/07/");

class LoadedContracts : public ::testing::Test {
protected:
    // Runs before each test in the same process, so it depends on a repeated registration changing
    // nothing, which RegistrationHappensOnce checks.
    void SetUp() override { services::registerContracts(); }
    const InterfaceRegistry& interfaces = InterfaceRegistry::instance();
    const RemotableTypeRegistry& types = RemotableTypeRegistry::instance();

    // Throws instead of returning a null pointer, so a wrong name ends the test with a message
    // telling which of the two lookups failed, and callers can use the reference without a check.
    // The ASSERT macros are no help here, as they need a function that returns void.
    const soap::OperationEntry& operation(const QString& iface, const QString& name) {
        const auto* entry = interfaces.find(iface);
        if (!entry)
            throw std::runtime_error("no interface");
        const auto* op = entry->findOperation(name);
        if (!op)
            throw std::runtime_error("no operation");
        return *op;
    }
};

struct InterfaceRow {
    const char* name;
    const char* guid;
    const char* unit;
    QString xmlNamespace;
    // An empty pattern stands for an interface without a SOAP action.
    QString actionPattern;
    bool documentLiteral;
    const char* encoding;
    int operations;
};

// The order of the rows is part of the test: row i is compared with the i-th registered interface,
// so a new interface needs its row at the position where it is loaded.
TEST_F(LoadedContracts, EachInterfaceResolvesToItsEntryInLoadOrder) {
    const QString ravex = QStringLiteral("http://sivirafull.invalid/sivirafull/Service.asmx");
    const InterfaceRow rows[] = {
        {"SiviraFullWebServiceSoap", "{E24CA0A5-92F0-51BF-1AA6-0E95E3A55D99}", "WSIntegracaoRavex", ravex,
         ravex + "/%operationName%", true, "utf-8", 27},
        {"SiviraFullWebServiceHttpGet", "{B967EE7D-5068-8102-A688-E873E4CF59D9}", "WSIntegracaoRavex", ravex, "", false,
         "utf-8", 11},
        {"SiviraFullWebServiceHttpPost", "{6C49A10C-1583-6431-6EDC-3E776CC236E0}", "WSIntegracaoRavex", ravex, "",
         false, "utf-8", 11},
        {"LeitorCarnesWS", "{A48CE8A4-A109-2C0F-7C19-6F8A7CD753CD}", "WSIntegracaoSafeTrace",
         "http://leitorcarnes.invalid/", "", true, "UTF-8", 1},
        {"ISDMCep", "{FBC15975-7967-BAC4-3087-4AD43087F34B}", "WS_CEP", "urn:U_SDM-ISDMCep",
         "urn:U_SDM-ISDMCep#%operationName%", false, "utf-8", 9},
        {"ICTe", "{34419398-8DEB-8BCA-3692-08ABF2F5E622}", "WSCTe", tempuri, tempuri + "ICTe/%operationName%", true,
         "utf-8", 42},
        {"IMDFe", "{5C66A51F-2581-396D-29FE-2EF0CA825275}", "WSMDFe", tempuri, tempuri + "IMDFe/%operationName%", true,
         "utf-8", 11},
        {"INFe", "{962A44B6-80C1-3A54-84D7-09A893F36BCC}", "WSNFe", tempuri, tempuri + "INFe/%operationName%", true,
         "utf-8", 34},
        {"ICargas", "{84AE44A1-D31A-3469-0250-07F89224BC94}", "WSCargas", tempuri, tempuri + "ICargas/%operationName%",
         true, "utf-8", 101},
    };
    // Has to stop the test on a mismatch, because the loop below indexes the registry by row
    // number and would read past its end if it held fewer interfaces.
    ASSERT_EQ(interfaces.interfaces().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& row = rows[i];
        const auto& entry = interfaces.interfaces()[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(entry.name, QString::fromLatin1(row.name));
        EXPECT_EQ(entry.guid, QString::fromLatin1(row.guid));
        EXPECT_EQ(entry.unit, QString::fromLatin1(row.unit));
        EXPECT_EQ(entry.xmlNamespace, row.xmlNamespace);
        EXPECT_EQ(entry.soapActionPattern, row.actionPattern);
        EXPECT_EQ(entry.documentLiteral, row.documentLiteral);
        EXPECT_EQ(entry.encoding, QString::fromLatin1(row.encoding));
        EXPECT_EQ(static_cast<int>(entry.operations.size()), row.operations);
    }
}

// The operation name takes the place of the marker in the interface's pattern:
// "urn:U_SDM-ISDMCep#%operationName%" with ConsultaCep gives "urn:U_SDM-ISDMCep#ConsultaCep".
TEST_F(LoadedContracts, SoapActionReplacesTheOperationPlaceholder) {
    EXPECT_EQ(interfaces.soapAction("ICTe", "BuscarCTes"), "http://tempuri.org/ICTe/BuscarCTes");
    EXPECT_EQ(interfaces.soapAction("ISDMCep", "ConsultaCep"), "urn:U_SDM-ISDMCep#ConsultaCep");
    // An empty pattern gives an empty action and no error, unlike the two unknown names below.
    EXPECT_EQ(interfaces.soapAction("SiviraFullWebServiceHttpGet", "Autenticar"), "");
    // The operation has to belong to the interface asked for; a name that ICTe lacks throws just
    // as an unknown interface does.
    EXPECT_THROW(interfaces.soapAction("ICTe", "BuscarMDFes"), std::logic_error);
    EXPECT_THROW(interfaces.soapAction("IDesconhecida", "BuscarCTes"), std::logic_error);
}

TEST_F(LoadedContracts, OperationsWithoutReturnValue) {
    for (const char* iface :
         {"SiviraFullWebServiceSoap", "SiviraFullWebServiceHttpGet", "SiviraFullWebServiceHttpPost"}) {
        const auto& log = operation(iface, "GravarLog");
        // An empty return type is read as "returns nothing" together with this flag; the JSON test
        // shows an operation whose signature is unknown, which must not be mistaken for a
        // procedure.
        EXPECT_TRUE(log.signatureKnown);
        EXPECT_TRUE(log.returnType.isEmpty()) << iface;
    }
    const auto& execute = operation("ISDMCep", "AS_Execute");
    EXPECT_TRUE(execute.signatureKnown);
    EXPECT_TRUE(execute.returnType.isEmpty());
    // A procedure can still hand a value back: its third parameter, index 2, goes both ways.
    EXPECT_EQ(execute.parameters.at(2).direction, "inout");
    EXPECT_EQ(operation("ISDMCep", "AS_GetRecords").returnType, "variant");
}

// The result element is stored once as returnElement and once more as the first parameter entry.
// Code that walks parameterEntries to handle real parameters therefore meets the result first.
TEST_F(LoadedContracts, EveryTransportOperationRegistersItsResultElementTwice) {
    int checked = 0;
    for (const char* name : {"ICTe", "IMDFe", "INFe", "ICargas"}) {
        for (const auto& op : interfaces.find(name)->operations) {
            SCOPED_TRACE(op.name.toStdString());
            ASSERT_TRUE(op.hasReturnElement);
            EXPECT_EQ(op.returnElement.name, op.name + "Result");
            EXPECT_TRUE(op.returnElement.flags.optional);
            EXPECT_TRUE(op.returnElement.flags.nillable);
            // Stops the test before front(), which is undefined on an empty list.
            ASSERT_FALSE(op.parameterEntries.empty());
            EXPECT_EQ(op.parameterEntries.front().name, op.name + "Result");
            EXPECT_TRUE(op.parameterEntries.front().flags.nillable);
            EXPECT_EQ(op.parameterEntries.front().xmlNamespace, dataContract + "SGT.WebService");
            ++checked;
        }
    }
    // The sum of the operation counts in the interface table: 42 + 11 + 34 + 101 = 188. A new
    // operation in one of these four interfaces changes both places.
    EXPECT_EQ(checked, 188);
    // The contrast: operations of this interface carry neither a result element nor parameter
    // entries.
    for (const auto& op : interfaces.find("SiviraFullWebServiceSoap")->operations)
        EXPECT_TRUE(!op.hasReturnElement && op.parameterEntries.empty());
}

struct EntryRow {
    const char* iface;
    const char* operation;
    const char* parameter; // nullptr: the parameter has no entry
    // A name that must not occur among the operation's entries; nullptr skips that check.
    const char* absentParameter;
    bool nillable;
    QString xmlNamespace;
    QString itemName;
};

// The rows set the cases side by side. Lists carry the name of their items, as "string" for
// chavesCTe and "int" for ProtocoloCargas; values from the enumeration namespaces are not
// nillable; dataPagamento is nillable and has an empty namespace.
TEST_F(LoadedContracts, ParameterEntriesFollowTheParameterType) {
    const QString arrays = QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays");
    const EntryRow rows[] = {
        {"ICTe", "BuscarCTes", "protocolo", "inicio", true, dataContract + "Dominio.ObjetosDeValor.WebService.Carga",
         ""},
        {"ICTe", "BuscarCTes", "tipoDocumentoRetorno", "limite", false,
         dataContract + "Dominio.ObjetosDeValor.Embarcador.Enumeradores", ""},
        {"ICTe", "EnviarArquivoXMLCTe", "arquivo", nullptr, false, "http://schemas.microsoft.com/Message", ""},
        {"ICTe", "VerificarSituacaoCTe", "chavesCTe", nullptr, true, arrays, "string"},
        {"ICTe", "QuitarTituloCTe", "dataPagamento", "valorAcrescimo", true, "", ""},
        {"ICTe", "EnviarCTe", "cte", "protocoloCarga", true, dataContract + "Dominio.ObjetosDeValor.Embarcador.CTe",
         ""},
        {"INFe", "IntegrarNotasFiscais", "TokensXMLNotasFiscais", nullptr, true,
         dataContract + "Dominio.ObjetosDeValor.Embarcador.NFe", "TokenNF"},
        {"INFe", "EnviarImagemCanhoto", "dataEntregaNotaCliente", "usuario", true, "", ""},
        {"INFe", "EnvioNFeColeta", "listaChaves", "taraContainer", true, arrays, "string"},
        {"ICargas", "AgruparCargas", "ProtocoloCargas", nullptr, true, arrays, "int"},
        {"ICargas", "AverbarCarga", "forma", "novoValorMercadoria", false, dataContract + "Dominio.Enumeradores", ""},
        {"IMDFe", "AtualizarSituacaoMDFeAquaviario", "statusMDFe", "dataEvento", false,
         dataContract + "Dominio.Enumeradores", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.operation) + "." + row.parameter);
        const auto& op = operation(row.iface, row.operation);
        const soap::ElementEntry* found = nullptr;
        // Goes through all entries without stopping at the match, because the absent name has to
        // be compared with each of them.
        for (const auto& entry : op.parameterEntries) {
            if (entry.name == QLatin1String(row.parameter))
                found = &entry;
            if (row.absentParameter) {
                EXPECT_NE(entry.name, QLatin1String(row.absentParameter));
            }
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->flags.nillable, row.nillable);
        // Parameters differ here from the result element, which is registered as optional.
        EXPECT_FALSE(found->flags.optional);
        EXPECT_EQ(found->xmlNamespace, row.xmlNamespace);
        EXPECT_EQ(found->itemName, row.itemName);
    }
}

// SetUp has already registered the contracts, so the call in this test is at least the second one
// and both counts must stay as they were.
TEST_F(LoadedContracts, RegistrationHappensOnce) {
    const auto classCount = types.classes().size();
    const auto interfaceCount = interfaces.interfaces().size();
    services::registerContracts();
    EXPECT_EQ(types.classes().size(), classCount);
    EXPECT_EQ(interfaces.interfaces().size(), interfaceCount);
    // Adding a name directly a second time is refused, while the repeated registerContracts call
    // above goes through without an exception.
    EXPECT_THROW(InterfaceRegistry::instance().registerInterface("ICTe", "", "WSCTe", tempuri, "utf-8"),
                 std::logic_error);
}

TEST_F(LoadedContracts, UnitsRegisterTheirTypesInLoadOrder) {
    // Within the type registry each unit's entries form one block, and the blocks follow the load order.
    QStringList order;
    // Below the first possible number, so that a sequence starting at 0 passes the check.
    int lastSequence = -1;
    // Expects to be called in ascending sequence. A unit other than the last one opens a new
    // block, and a unit already in the list must not open another: WSCTe, WSMDFe, WSCTe would fail
    // at the third call.
    auto visit = [&](const QString& unit, int sequence) {
        if (order.isEmpty() || order.back() != unit) {
            EXPECT_FALSE(order.contains(unit)) << unit.toStdString();
            order.append(unit);
        }
        // Strictly greater, so no two entries may share a number, even when they come from
        // different lists.
        EXPECT_GT(sequence, lastSequence);
        lastSequence = sequence;
    };
    // Classes, arrays, enumerations and item names are kept in separate lists but numbered in one
    // common sequence. They have to be merged before the blocks of the units can be seen.
    std::vector<std::pair<int, QString>> all;
    for (const auto& e : types.classes())
        all.emplace_back(e.sequence, e.unit);
    for (const auto& e : types.arrays())
        all.emplace_back(e.sequence, e.unit);
    for (const auto& e : types.enumerations())
        all.emplace_back(e.sequence, e.unit);
    for (const auto& e : types.itemNames())
        all.emplace_back(e.sequence, e.unit);
    // Pairs compare by their first part, so this puts the entries in order of registration.
    std::sort(all.begin(), all.end());
    for (const auto& [sequence, unit] : all)
        visit(unit, sequence);
    // One unit fewer than in the interface table: WSIntegracaoSafeTrace registers an interface but
    // no types.
    EXPECT_EQ(order, QStringList({"WSIntegracaoRavex", "WS_CEP", "WSCTe", "WSMDFe", "WSNFe", "WSCargas"}));
}

// Two classes of one unit can share an external name, as CCe and CCe2 both appear as CCe in XML.
// Lookups therefore go by unit and class name, and xmlName() gives the name used outside.
TEST_F(LoadedContracts, ClassNamesAndExternalNames) {
    struct Row {
        const char* unit;
        const char* className;
        const char* xmlName;
        // nullptr leaves the namespace unchecked for that row.
        const char* xmlNamespace;
    };
    const Row rows[] = {
        {"WSCTe", "CCe2", "CCe", "Dominio.ObjetosDeValor.WebService.CTe"},
        {"WSCTe", "CCe", "CCe", "Dominio.ObjetosDeValor.WebService.CTe"},
        {"WSCargas", "Protocolos4", "Protocolos", "Dominio.ObjetosDeValor.WebService.Carga"},
        {"WSCargas", "Protocolos2", "Protocolos", "Dominio.ObjetosDeValor.WebService.Carga"},
        {"WSIntegracaoRavex", "Retorno2", "Retorno", nullptr},
        {"WSIntegracaoRavex", "programacao", "programacao", nullptr},
        {"WS_CEP", "CepStruct", "CepStruct", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.className);
        const auto* entry = types.findClass(row.unit, row.className);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->xmlName(), QLatin1String(row.xmlName));
        if (row.xmlNamespace) {
            EXPECT_EQ(entry->xmlNamespace, dataContract + row.xmlNamespace);
        }
        EXPECT_TRUE(entry->multiReference);
        EXPECT_FALSE(entry->scalar);
    }
    EXPECT_EQ(types.findClass("WSIntegracaoRavex", "programacao2"), nullptr);
    EXPECT_EQ(types.findClass("WS_CEP", "CepStruct")->members.size(), 6u);

    // Counts external types, not classes: the key joins namespace and XML name, so CCe and CCe2 of
    // WSCTe add one element between them. The total is thus independent of how many classes stand
    // for the same type.
    QSet<QString> distinct;
    for (const auto& entry : types.classes())
        distinct.insert(entry.xmlNamespace + QLatin1Char('|') + entry.xmlName());
    EXPECT_EQ(distinct.size(), 326);
}

TEST_F(LoadedContracts, ArraysAndItemNames) {
    const auto* cepArray = types.findArray("WS_CEP", "CepStructArray");
    ASSERT_NE(cepArray, nullptr);
    EXPECT_EQ(cepArray->xmlNamespace, "urn:ActionWebService");
    const auto* strings = types.findArray("WSCTe", "ArrayOfstring");
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(strings->xmlNamespace, "http://schemas.microsoft.com/2003/10/Serialization/Arrays");
    EXPECT_EQ(types.findArray("WSCTe", "StreamBody")->xmlNamespace, "http://schemas.microsoft.com/Message");

    // Item names are looked up by unit, class and member, so two classes with a member of the same
    // name each have their own entry.
    EXPECT_EQ(types.itemName("WSCTe", "CCe2", "CampoCCe"), "CampoCCe");
    EXPECT_EQ(types.itemName("WSCTe", "CamposCCe2", "CampoCCe"), "CampoCCe");
    EXPECT_EQ(types.itemName("WSCargas", "TipoOperacao2", "CNPJsDaOperacao"), "string");
    // The item name need not be the member's name: the items of Table are called Table1.
    EXPECT_EQ(types.itemName("WSIntegracaoRavex", "sgrRetornaReservasCliente", "Table"), "Table1");
    EXPECT_EQ(types.itemName("WSIntegracaoRavex", "programacao", "destinatarios"), "DestinatarioProgramacao");
    // A member without an item name gives an empty string, not an error.
    EXPECT_EQ(types.itemName("WSIntegracaoRavex", "Viagem", "Entregas"), "");
}

TEST_F(LoadedContracts, Enumerations) {
    QSet<QString> distinct;
    // Takes the external name where there is one and the plain name otherwise, so UnidadeMedida2
    // counts as UnidadeMedida. An enumeration registered by several units with the same namespace
    // and name counts once.
    for (const auto& entry : types.enumerations())
        distinct.insert(entry.xmlNamespace + QLatin1Char('|') +
                        (entry.externalName.isEmpty() ? entry.name : entry.externalName));
    EXPECT_EQ(distinct.size(), 105);

    const auto* documento = types.findEnumeration("WSCTe", "TipoDocumentoRetorno");
    ASSERT_NE(documento, nullptr);
    EXPECT_EQ(documento->members, (std::vector<QString>{"Nenhum", "PDF", "XML", "Todos"}));
    EXPECT_EQ(types.findEnumeration("WSCargas", "TipoContaBanco")->members.at(2), QString::fromUtf8("Poupança"));

    const auto* embarcacao = types.findEnumeration("WSCargas", "TipoEmbarcacao");
    ASSERT_NE(embarcacao, nullptr);
    // The number of members can be known without their names: here it is 56 while the list is
    // empty. Code that needs the count must read memberCount and not the size of the list.
    EXPECT_EQ(embarcacao->memberCount, 56);
    EXPECT_TRUE(embarcacao->members.empty());
    EXPECT_EQ(types.findEnumeration("WSCargas", "TipoIntegracao")->memberCount, 117);

    // Both units register this enumeration, and each lookup has to find the entry of its own unit.
    for (const char* unit : {"WSCTe", "WSCargas"}) {
        const auto* medida = types.findEnumeration(unit, "UnidadeMedida2");
        ASSERT_NE(medida, nullptr) << unit;
        EXPECT_EQ(medida->externalName, "UnidadeMedida");
        EXPECT_EQ(medida->xmlNamespace, dataContract + "Dominio.Enumeradores");
    }
}

// The "returns" value has three forms: a type name for a known result, false for a procedure and
// null for an unknown signature. A reader that treats false and null alike loses the difference.
TEST_F(LoadedContracts, JsonTellsKnownUnknownAndEmptySignaturesApart) {
    const QJsonObject json = soap::registriesToJson(interfaces, types);
    auto findOperation = [&](const QString& iface, const QString& name) {
        for (const auto& i : json["interfaces"].toArray()) {
            if (i.toObject()["name"] != iface)
                continue;
            for (const auto& op : i.toObject()["operations"].toArray())
                if (op.toObject()["name"] == name)
                    return op.toObject();
        }
        // An operation that is not found gives an empty object. Its keys read as undefined, which
        // isNull() does not accept as null, so the null checks below cannot pass by a misspelt
        // name.
        return QJsonObject();
    };
    const auto buscar = findOperation("ICTe", "BuscarCTes");
    EXPECT_EQ(buscar["soapAction"], "http://tempuri.org/ICTe/BuscarCTes");
    EXPECT_EQ(buscar["returns"], "RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU");
    EXPECT_EQ(buscar["parameters"].toArray().size(), 4);
    EXPECT_EQ(buscar["returnElement"]["name"], "BuscarCTesResult");

    const auto unknown = findOperation("ICTe", "BuscarAverbacaoCTes");
    EXPECT_TRUE(unknown["parameters"].isNull());
    EXPECT_TRUE(unknown["returns"].isNull());
    // The entries stay even though the signature is unknown. The single one is the result element,
    // which comes first in each operation of ICTe.
    EXPECT_EQ(unknown["parameterEntries"].toArray().size(), 1);

    const auto log = findOperation("SiviraFullWebServiceHttpPost", "GravarLog");
    EXPECT_EQ(log["returns"], false);
    // This interface has an empty action pattern, and the empty action is written as null, not as
    // an empty string.
    EXPECT_TRUE(log["soapAction"].isNull());
    EXPECT_TRUE(log["returnElement"].isNull());

    // Compared with the full lists and not with the distinct totals above, so classes that share
    // an external name each keep their own JSON element.
    EXPECT_EQ(json["types"].toArray().size(), static_cast<int>(types.classes().size()));
    EXPECT_EQ(json["enumerations"].toArray().size(), static_cast<int>(types.enumerations().size()));
}

} // namespace
