// The balance query procedure on the demo database: its text, the certificate sections it switches
// for each action, the parameters it binds and the figures it returns.

#include "R207Database.h"

#include "reports/r207/BalanceQuery.h"

#include "db/Query.h"
#include "ui/Guard.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

using hostdb::test::BalanceFilter;
using hostdb::test::BalanceRow;

namespace {

// Runs the parted form of the query against the demo database. The text is set once, in the
// constructor, so a test that calls run() several times reuses one query and its parameters, as
// well as the state its sections were left in.
class BalanceQueryTest : public r207test::R207DatabaseTest {
protected:
    BalanceQueryTest() {
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.sql().setStrings(partedBalanceQueryLines());
    }

    // Binds the filter and opens the query; an empty result ends in ui::Abort, so filters meant to
    // succeed must match at least one row.
    void run(const BalanceFilter& filter) { openBalance(query, filter); }

    // Compares the open result with the expected rows position by position, so the order counts as
    // well as the figures. Quantities may differ by 1e-6.
    void expectRows(const std::vector<BalanceRow>& expected) {
        std::vector<BalanceRow> actual;
        for (query.first(); !query.eof(); query.next()) {
            BalanceRow row;
            // The column is read as a floating value and rounded to the whole number the expected
            // rows hold.
            row.codigoProduto = std::llround(query.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asFloat());
            row.idRecepcaoItemRastreado = query.fieldByName(QStringLiteral("ID_RECEPCAO_ITEM_RASTREADO")).asInteger();
            row.recebido = query.fieldByName(QStringLiteral("RECEBIDO")).asFloat();
            row.expedido = query.fieldByName(QStringLiteral("EXPEDIDO")).asFloat();
            row.produzido = query.fieldByName(QStringLiteral("PRODUZIDO")).asFloat();
            // The balance column is checked against the balance worked out from the three figures
            // just read, so it must agree with its own row.
            EXPECT_NEAR(query.fieldByName(QStringLiteral("APRODUZIR")).asFloat(), row.aproduzir(), 1e-6);
            actual.push_back(row);
        }
        // Stops here on a different size, since the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(actual[i].codigoProduto, expected[i].codigoProduto);
            EXPECT_EQ(actual[i].idRecepcaoItemRastreado, expected[i].idRecepcaoItemRastreado);
            EXPECT_NEAR(actual[i].recebido, expected[i].recebido, 1e-6);
            EXPECT_NEAR(actual[i].expedido, expected[i].expedido, 1e-6);
            EXPECT_NEAR(actual[i].produzido, expected[i].produzido, 1e-6);
        }
    }

    db::Query query;
};

TEST_F(BalanceQueryTest, TextIsTheHostsStatementLineForLine) {
    QFile file(QStringLiteral(BALANCE_QUERY_SQL));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList reference = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A newline at the end of the file leaves an empty last piece after the split, which would
    // make 105 lines out of 104.
    if (reference.last().isEmpty())
        reference.removeLast();
    const QStringList lines = balanceQueryLines();
    EXPECT_EQ(lines.size(), 104);
    EXPECT_EQ(lines, reference);
    // Read in parts, the text only adds the part's range of product codes after the product join.
    QStringList parted = partedBalanceQueryLines();
    // Index 53 is the 54th line. Taking it out leaves 104 lines, which must equal the reference,
    // so the added line is the only difference.
    const QString range = parted.takeAt(53);
    EXPECT_EQ(range, QStringLiteral("   and pr.codigo_produto >= :produto_de and pr.codigo_produto < :produto_ate"));
    EXPECT_EQ(parted, reference);
}

// One query through a row of actions, as a form that stays open runs them: each action starts the
// sections from their base state, so a filter never carries over to the next action.
TEST_F(BalanceQueryTest, SectionsFollowEachActionsCertificateFilters) {
    BalanceFilter wide = month();
    // Starts 89 days before today to have more rows to choose from.
    wide.dataInicial = options_.today.addDays(-89);
    const std::vector<BalanceRow> all = expected(wide);
    ASSERT_FALSE(all.empty());
    // Type and number are taken from a row known to be in the result, so each filter built from
    // them matches something and the query does not abort.
    const BalanceRow& some = all.at(all.size() / 2);

    struct Action {
        const char* name;
        std::optional<QString> tipo;
        std::optional<QString> numero;
    };
    // The order matters: "number only" follows "type only" to show that the type is switched off
    // again, and the last action shows the same for both together.
    const Action actions[] = {
        {"neither", {}, {}},
        {"type only", some.tipoCertificado, {}},
        {"number only, after a type", {}, some.certificadoSanitario},
        {"type and number", some.tipoCertificado, some.certificadoSanitario},
        {"neither again", {}, {}},
    };
    for (const Action& action : actions) {
        SCOPED_TRACE(action.name);
        BalanceFilter filter = wide;
        filter.tipoDoc = action.tipo;
        filter.numeroDoc = action.numero;
        run(filter);

        const QString text = query.sql().text();
        // The parameter exists only while its section is part of the statement, so finding it must
        // go hand in hand with the filter being set.
        EXPECT_EQ(query.findParam(QStringLiteral("TIPO_DOC")) != nullptr, action.tipo.has_value());
        EXPECT_EQ(query.findParam(QStringLiteral("NUMERO_DOC")) != nullptr, action.numero.has_value());
        // The (I) marker stands in the text while a section is on; when off, the whole section
        // sits in a comment between (R) markers, as the last check of this test shows.
        EXPECT_EQ(text.contains(QStringLiteral("/*TIPO_DOC(I)*/")), action.tipo.has_value());
        EXPECT_EQ(text.contains(QStringLiteral("/*NUMERO_DOC(I)*/")), action.numero.has_value());
        // Switching a section rewrites its lines in place: the 104 lines and the product range
        // line stay 105 in every state.
        EXPECT_EQ(query.sql().count(), 105);
        // Bound before the sections were switched on, and still there after.
        EXPECT_EQ(query.paramByName(QStringLiteral("CODIGO_EMPRESA")).value(), QVariant(1.0));
        EXPECT_EQ(query.paramByName(QStringLiteral("FILTRA_PRODUTOS")).value(), QVariant(0.0));
        EXPECT_EQ(query.paramByName(QStringLiteral("DATA_BASE")).value().toDateTime(),
                  QDateTime(options_.today, QTime(0, 0)));
        expectRows(expected(filter));
    }
    // Both off again: the text is the one the form started from, with the sections commented out.
    EXPECT_TRUE(query.sql().text().contains(
        QStringLiteral("/*TIPO_DOC(R)   AND nvl(ri.tipo , r.tipo_certificado )      = ::TIPO_DOC TIPO_DOC(R)*/")));
}

TEST_F(BalanceQueryTest, StagedListsFilterProductsAndSifNumbers) {
    BalanceFilter filter = month();
    QSet<qint64> produtos;
    // Takes every fourth product: of ten, those at positions 0, 4 and 8. The rest must then be
    // missing from the result.
    for (std::size_t i = 0; i < rows_->produtos.size(); i += 4)
        produtos.insert(rows_->produtos[i].codigoProduto);
    filter.produtos = produtos;
    run(filter);
    // A product list turns this flag to 1; without one it is 0, as the test of the sections
    // checks.
    EXPECT_EQ(query.paramByName(QStringLiteral("FILTRA_PRODUTOS")).value(), QVariant(1.0));
    expectRows(expected(filter));

    // Without this the second run would filter by both lists, and the SIF numbers would not be
    // tested alone.
    filter.produtos.reset();
    QSet<qint64> sifs;
    for (const auto& fornecedor : rows_->fornecedores)
        if (fornecedor.sif && sifs.size() < 5)
            sifs.insert(*fornecedor.sif);
    filter.sifs = sifs;
    run(filter);
    expectRows(expected(filter));
}

TEST_F(BalanceQueryTest, NoRowsTellsTheUserAndEndsTheActionSilently) {
    BalanceFilter filter = month();
    // A product code that must match no row of the demo data, since the test needs an empty
    // result.
    filter.produtos = QSet<qint64>{999999};
    // The exception ends the action after the user has been told, so exactly one message is
    // expected, with nothing added for the abort itself.
    EXPECT_THROW(run(filter), ui::Abort);
    ASSERT_EQ(responder.messages().size(), 1u);
    EXPECT_EQ(responder.messages()[0].kind, ui::MessageKind::Information);
    EXPECT_EQ(responder.messages()[0].text, QString::fromUtf8("Não há dados para a Impressão do Relatório! "));
}

} // namespace
