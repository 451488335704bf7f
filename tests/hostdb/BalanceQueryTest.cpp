#include "ExpectedBalance.h"
#include "HostDatabaseFixture.h"

#include <QFile>

#include <cmath>

using namespace hostdb;
using namespace hostdb::test;

namespace {

QString balanceQueryText() {
    QFile file(QStringLiteral(BALANCE_QUERY_SQL));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " BALANCE_QUERY_SQL);
    return QString::fromUtf8(file.readAll());
}

// The off form of a section: the start marker opens a comment the end marker closes, and the
// parameter inside is written with a doubled colon.
QString switchedOff(QString text, const QString& section) {
    const QString on = QStringLiteral("/*%1(I)*/").arg(section);
    const int start = text.indexOf(on);
    const QString endMarker = QStringLiteral("/*%1(F)*/").arg(section);
    const int end = text.indexOf(endMarker, start) + endMarker.size();
    QString block = text.mid(start, end - start);
    block.replace(QLatin1String(":"), QLatin1String("::"));
    block.replace(on, QStringLiteral("/*%1(R)").arg(section));
    block.replace(endMarker, QStringLiteral("%1(R)*/").arg(section));
    return text.replace(start, end - start, block);
}

struct Case {
    const char* name;
    BalanceFilter filter;
};

void stage(Session& session, int key, const std::optional<QSet<qint64>>& values) {
    session.exec(QStringLiteral("DELETE ORVEX.CLAUSULA_IN WHERE CHAVE = :Chave"),
                 {{QStringLiteral("Chave"), qlonglong(key)}});
    if (!values)
        return;
    for (qint64 v : *values)
        session.exec(QStringLiteral("INSERT INTO ORVEX.CLAUSULA_IN ( CHAVE , \nNUMERO ) \nVALUES ( :CHAVE , :DADOS )"),
                     {{QStringLiteral("CHAVE"), qlonglong(key)}, {QStringLiteral("DADOS"), QString::number(v)}});
}

std::vector<BalanceRow> runBalance(Session& session, const QString& fullText, const BalanceFilter& f) {
    stage(session, 1, f.produtos);
    stage(session, 2, f.sifs);
    QString text = fullText;
    if (!f.tipoDoc)
        text = switchedOff(text, QStringLiteral("TIPO_DOC"));
    if (!f.numeroDoc)
        text = switchedOff(text, QStringLiteral("NUMERO_DOC"));
    Binds binds = {{QStringLiteral("CODIGO_EMPRESA"), double(f.empresa)},
                   {QStringLiteral("DATA_BASE"), f.dataBase},
                   {QStringLiteral("FILTRA_PRODUTOS"), f.produtos ? 1.0 : 0.0},
                   {QStringLiteral("FILTRA_SIF"), f.sifs ? 1.0 : 0.0},
                   {QStringLiteral("data_inicial"), f.dataInicial},
                   {QStringLiteral("data_final"), f.dataFinal}};
    if (f.tipoDoc)
        binds.push_back({QStringLiteral("TIPO_DOC"), *f.tipoDoc});
    if (f.numeroDoc)
        binds.push_back({QStringLiteral("NUMERO_DOC"), *f.numeroDoc});

    auto query = session.open(text, binds);
    EXPECT_EQ(query->fieldCount(), 15);
    std::vector<BalanceRow> rows;
    for (; !query->eof(); query->next()) {
        const auto col = [&](const char* name) { return query->fieldByName(QLatin1String(name)); };
        BalanceRow r;
        r.codigoProduto = std::llround(col("CODIGO_PRODUTO").asFloat());
        r.descricao = col("DESCRICAO").asString();
        if (!col("SIF").isNull())
            r.sif = std::llround(col("SIF").asFloat());
        r.idRecepcaoProduto = col("ID_RECEPCAO_PRODUTO").asInteger();
        r.idRecepcaoItemRastreado = col("ID_RECEPCAO_ITEM_RASTREADO").asInteger();
        r.tipoCertificado = col("TIPO_CERTIFICADO").asString();
        r.certificadoSanitario = col("CERTIFICADO_SANITARIO").asString();
        const QDateTime producao = col("DATA_PRODUCAO").asDateTime();
        r.dataProducao = wallClock(producao.date(), producao.time());
        r.recebido = col("RECEBIDO").asFloat();
        r.expedido = col("EXPEDIDO").asFloat();
        r.produzido = col("PRODUZIDO").asFloat();
        r.codigoAnvisa = col("CODIGO_ANVISA").asString();
        r.lote = col("LOTE").asString();
        EXPECT_NEAR(col("PESO").asFloat(), r.recebido, 1e-6);
        EXPECT_NEAR(col("APRODUZIR").asFloat(), r.aproduzir(), 1e-6);
        rows.push_back(r);
    }
    return rows;
}

auto sortKey(const BalanceRow& r) {
    return std::make_tuple(r.codigoProduto, r.descricao, r.sif.has_value(), r.sif.value_or(0), r.idRecepcaoProduto,
                           r.tipoCertificado, r.certificadoSanitario, r.dataProducao);
}

} // namespace

class BalanceQueryTest : public HostDatabaseTest {};

TEST_F(BalanceQueryTest, RowsMatchFiguresComputedFromTheGeneratedData) {
    const QDate today = options_.today;
    const BalanceFilter month{1, today.addDays(-30), today, today, {}, {}, {}, {}};

    // Filters built from the data, so that each case selects something it can get wrong.
    BalanceFilter wide = month;
    wide.dataInicial = today.addDays(-89);
    const auto wideRows = expectedBalance(*rows_, wide);
    const BalanceRow& some = wideRows.at(wideRows.size() / 2);
    QSet<qint64> produtos;
    for (size_t i = 0; i < rows_->produtos.size(); i += 3)
        produtos.insert(rows_->produtos[i].codigoProduto);
    QSet<qint64> sifs;
    for (const auto& f : rows_->fornecedores)
        if (f.sif && sifs.size() < 12)
            sifs.insert(*f.sif);

    std::vector<Case> cases;
    cases.push_back({"the form's default month", month});
    {
        BalanceFilter f = month;
        f.dataBase = today.addDays(-12);
        cases.push_back({"an earlier base date", f});
    }
    {
        BalanceFilter f = month;
        f.empresa = 2;
        f.dataInicial = today.addDays(-89);
        cases.push_back({"another company over ninety days", f});
    }
    {
        BalanceFilter f = month;
        f.produtos = produtos;
        cases.push_back({"staged products", f});
    }
    {
        BalanceFilter f = month;
        f.sifs = sifs;
        cases.push_back({"staged SIF numbers", f});
    }
    {
        BalanceFilter f = month;
        f.tipoDoc = QStringLiteral("NF");
        cases.push_back({"certificate type", f});
    }
    {
        BalanceFilter f = wide;
        f.numeroDoc = some.certificadoSanitario;
        cases.push_back({"certificate number only", f});
    }
    {
        BalanceFilter f = wide;
        f.tipoDoc = some.tipoCertificado;
        f.numeroDoc = some.certificadoSanitario;
        cases.push_back({"type and number", f});
    }
    {
        BalanceFilter f = month;
        f.produtos = QSet<qint64>{999999};
        cases.push_back({"a product without receivings", f});
    }

    const QString text = balanceQueryText();
    auto session = hostSession();
    bool sawExpedido = false, sawProduzido = false, sawSplitDay = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto expected = expectedBalance(*rows_, c.filter);
        const auto actual = runBalance(*session, text, c.filter);
        ASSERT_EQ(actual.size(), expected.size());
        std::map<std::pair<qint64, QDateTime>, const BalanceRow*> byItem;
        for (const auto& r : expected)
            byItem[{r.idRecepcaoItemRastreado, r.dataProducao}] = &r;
        for (size_t i = 0; i < actual.size(); ++i) {
            const BalanceRow& a = actual[i];
            EXPECT_EQ(sortKey(a), sortKey(expected[i])) << "row " << i << " out of order";
            const auto found = byItem.find({a.idRecepcaoItemRastreado, a.dataProducao});
            ASSERT_NE(found, byItem.end()) << "unexpected item " << a.idRecepcaoItemRastreado;
            const BalanceRow& e = *found->second;
            EXPECT_EQ(a.sif, e.sif);
            EXPECT_EQ(a.tipoCertificado, e.tipoCertificado);
            EXPECT_EQ(a.certificadoSanitario, e.certificadoSanitario);
            EXPECT_EQ(a.codigoAnvisa, e.codigoAnvisa);
            EXPECT_EQ(a.lote, e.lote);
            EXPECT_NEAR(a.recebido, e.recebido, 1e-6) << a.idRecepcaoItemRastreado;
            EXPECT_NEAR(a.expedido, e.expedido, 1e-6) << a.idRecepcaoItemRastreado;
            EXPECT_NEAR(a.produzido, e.produzido, 1e-6) << a.idRecepcaoItemRastreado;
            sawExpedido |= e.expedido > 0;
            sawProduzido |= e.produzido > 0;
        }
        for (size_t i = 1; i < expected.size(); ++i)
            sawSplitDay |= expected[i].idRecepcaoItemRastreado == expected[i - 1].idRecepcaoItemRastreado;
        if (QLatin1String(c.name) != QLatin1String("a product without receivings")) {
            EXPECT_FALSE(expected.empty()) << "the case selects nothing and proves little";
        }
    }
    EXPECT_TRUE(sawExpedido);
    EXPECT_TRUE(sawProduzido);
    EXPECT_TRUE(sawSplitDay) << "an item without slaughter date shows once per label day";
}
