// The balance query read in parts over ranges of product codes: how the parts are cut, that their
// rows are the single statement's for every filter of the form, and what the action's progress says.

#include "R207Database.h"

#include "reports/r207/BalanceQuery.h"
#include "reports/r207/ProductParts.h"

#include "data/RotinasBanco.h"
#include "db/Query.h"
#include "ui/ActionProgress.h"
#include "ui/Guard.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using hostdb::test::BalanceFilter;
using hostdb::test::BalanceRow;

namespace {

struct PartsCase {
    const char* name;
    std::vector<double> codes;
    std::vector<int> rowsPerProduct; // what each product makes, in code order
    int pageRows;
    std::vector<int> partSizes;      // products per part
};

// Reads every part as a query would and checks that the ranges follow each other without a gap or
// an overlap and hold each code once.
TEST(ProductParts, RangesCoverEveryCodeOnceInPartsSizedByTheLinesRead) {
    const PartsCase cases[] = {
        {"parts fill the first page, then the rest is one", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, 5, {1, 2, 7}},
        {"products without lines double the next part", {10, 20, 30, 40, 50, 60, 70, 80}, {0, 0, 0, 1, 1, 1, 9, 9},
         5, {1, 2, 4, 1}},
        {"one product", {1015}, {3}, 70, {1}},
        {"codes with decimals", {1015.1, 1015.2, 2000}, {100, 1, 1}, 70, {1, 2}},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProductParts parts(c.codes, c.pageRows);
        EXPECT_EQ(parts.productCount(), int(c.codes.size()));
        std::vector<int> sizes;
        std::vector<int> hits(c.codes.size(), 0);
        qint64 rowsRead = 0;
        double previousUntil = 0;
        while (const std::optional<ProductRange> range = parts.next(rowsRead)) {
            if (!sizes.empty()) {
                EXPECT_EQ(range->from, previousUntil);
            }
            previousUntil = range->until;
            int size = 0;
            for (std::size_t i = 0; i < c.codes.size(); ++i) {
                if (c.codes[i] >= range->from && c.codes[i] < range->until) {
                    ++hits[i];
                    ++size;
                    rowsRead += c.rowsPerProduct[i];
                }
            }
            sizes.push_back(size);
            EXPECT_EQ(parts.productsRead(), std::accumulate(sizes.begin(), sizes.end(), 0));
        }
        EXPECT_EQ(sizes, c.partSizes);
        EXPECT_TRUE(std::all_of(hits.begin(), hits.end(), [](int hit) { return hit == 1; }));
    }
}

TEST(ProductParts, NoProductsIsOnePartOverEveryCode) {
    ProductParts parts({}, 70);
    const std::optional<ProductRange> only = parts.next(0);
    ASSERT_TRUE(only);
    EXPECT_LT(only->from, -1e12);
    EXPECT_GT(only->until, 1e12);
    EXPECT_FALSE(parts.next(0));
}

// Records the running action's progress as a terminal's progress line hears it.
class ProgressResponder : public support::ScriptedResponder {
public:
    struct Step {
        QString what;
        qint64 done;
        qint64 total;
    };
    void busyProgress(const QString& what, qint64 done, qint64 total) override { steps.push_back({what, done, total}); }
    std::vector<Step> steps;
};

// Rows as text, column by column; a run of rows that tie on every key of the statement's order is
// sorted, since the database promises no order among them.
using Rows = std::vector<QStringList>;
constexpr int orderKeys = 7;

Rows readRows(db::Query& query) {
    Rows rows;
    for (query.first(); !query.eof(); query.next()) {
        QStringList row;
        for (int i = 0; i < query.fieldCount(); ++i)
            row << query.field(i).asString();
        rows.push_back(row);
    }
    const auto sameKeys = [](const QStringList& a, const QStringList& b) {
        return a.mid(0, orderKeys) == b.mid(0, orderKeys);
    };
    for (auto run = rows.begin(); run != rows.end();) {
        const auto end = std::find_if(run, rows.end(), [&](const QStringList& row) { return !sameKeys(*run, row); });
        std::sort(run, end);
        run = end;
    }
    return rows;
}

class PartedBalanceTest : public r207test::R207DatabaseTest {
protected:
    PartedBalanceTest() {
        parted.setDatabaseName(QStringLiteral("Data_Base"));
        parted.sql().setStrings(partedBalanceQueryLines());
        single.setDatabaseName(QStringLiteral("Data_Base"));
        single.sql().setStrings(balanceQueryLines());
    }

    // The host's statement run once, over every product, on the lists the parted run staged.
    void openSingle(const BalanceFilter& filter) {
        single.close();
        AlteraSecoesSQL(single, {QStringLiteral("TIPO_DOC"), QStringLiteral("NUMERO_DOC")}, false);
        if (filter.tipoDoc) {
            AlteraSecoesSQL(single, {QStringLiteral("TIPO_DOC")}, true);
            single.paramByName(QStringLiteral("TIPO_DOC")).setAsString(*filter.tipoDoc);
        }
        if (filter.numeroDoc) {
            AlteraSecoesSQL(single, {QStringLiteral("NUMERO_DOC")}, true);
            single.paramByName(QStringLiteral("NUMERO_DOC")).setAsString(*filter.numeroDoc);
        }
        single.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(filter.empresa);
        single.paramByName(QStringLiteral("DATA_BASE")).setAsDate(filter.dataBase);
        single.paramByName(QStringLiteral("FILTRA_PRODUTOS")).setAsFloat(filter.produtos ? 1 : 0);
        single.paramByName(QStringLiteral("FILTRA_SIF")).setAsFloat(filter.sifs ? 1 : 0);
        single.paramByName(QStringLiteral("data_inicial")).setAsDate(filter.dataInicial);
        single.paramByName(QStringLiteral("data_final")).setAsDate(filter.dataFinal);
        single.open();
    }

    static QList<double> staged(int key) {
        QList<double> values;
        db::Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.sql().setText(QStringLiteral("select numero from orvex.clausula_in where chave = %1 order by numero").arg(key));
        for (query.open(); !query.eof(); query.next())
            values << query.field(0).asFloat();
        return values;
    }

    // Products of the demo that make lines in the filter's period, and some that make none.
    static std::pair<std::vector<qint64>, std::vector<qint64>> productsWithAndWithoutLines(const BalanceFilter& filter) {
        QSet<qint64> with;
        for (const auto& row : expected(filter))
            with.insert(row.codigoProduto);
        std::vector<qint64> withLines(with.begin(), with.end());
        std::sort(withLines.begin(), withLines.end());
        std::vector<qint64> without;
        for (const auto& produto : rows_->produtos)
            if (!with.contains(produto.codigoProduto))
                without.push_back(produto.codigoProduto);
        std::sort(without.begin(), without.end());
        return {withLines, without};
    }

    db::Query parted;
    db::Query single;
};

TEST_F(PartedBalanceTest, PartsReadTheSingleStatementsRowsForEveryFilter) {
    const BalanceFilter base = month();
    const auto [withLines, without] = productsWithAndWithoutLines(base);
    ASSERT_GE(withLines.size(), 4u);
    const std::vector<BalanceRow> all = expected(base);
    const BalanceRow& some = all.at(all.size() / 3);

    // A list that starts and ends with products that make no line (and a code no product has).
    QSet<qint64> edged{withLines[1], withLines[2], withLines.back(), 99999999};
    if (!without.empty()) {
        edged.insert(without.front());
        edged.insert(without.back());
    }
    QSet<qint64> sifs;
    for (const BalanceRow& row : all)
        if (row.sif && sifs.size() < 3)
            sifs.insert(*row.sif);

    struct Case {
        const char* name;
        BalanceFilter filter;
    };
    std::vector<Case> cases;
    cases.push_back({"every product", base});
    BalanceFilter f = base;
    f.produtos = edged;
    cases.push_back({"a list edged by products without lines", f});
    f = base;
    f.produtos = QSet<qint64>{withLines[withLines.size() / 2]};
    cases.push_back({"a list of one product", f});
    f = base;
    f.sifs = sifs;
    cases.push_back({"a SIF list", f});
    f = base;
    f.tipoDoc = some.tipoCertificado;
    cases.push_back({"a certificate type", f});
    f.numeroDoc = some.certificadoSanitario;
    cases.push_back({"a certificate type and number", f});
    f = base;
    f.dataInicial = base.dataFinal.addDays(-89);
    cases.push_back({"three months", f});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A page of a few lines, so that every report here is read in many parts.
        openBalance(parted, c.filter, 3);
        const QList<double> userList = staged(1);
        const Rows partedRows = readRows(parted);
        openSingle(c.filter);
        const Rows singleRows = readRows(single);
        ASSERT_FALSE(singleRows.empty());
        EXPECT_EQ(partedRows.size(), singleRows.size());
        EXPECT_EQ(partedRows, singleRows);
        // The parts stage nothing: the user's list is what the action staged, for what reads it later.
        EXPECT_EQ(staged(1), userList);
        EXPECT_EQ(userList.size(), c.filter.produtos ? c.filter.produtos->size() : 0);
    }
}

TEST_F(PartedBalanceTest, NoPartFindingARowTellsTheUserOnce) {
    BalanceFilter filter = month();
    // A period before any receiving: every product is read, in parts, and none makes a line.
    filter.dataInicial = filter.dataFinal = QDate(2001, 1, 1);
    EXPECT_THROW(openBalance(parted, filter, 3), ui::Abort);
    ASSERT_EQ(responder.messages().size(), 1u);
    EXPECT_EQ(responder.messages()[0].text, QString::fromUtf8("Não há dados para a Impressão do Relatório! "));
}

TEST_F(PartedBalanceTest, ProgressCountsTheProductsReadOfTheirWhole) {
    ProgressResponder progress;
    QWidget window;
    const ui::ActionProgress action(&window, {QStringLiteral("R207"), QStringLiteral("..."), QStringLiteral("Cancelar")});
    openBalance(parted, month(), 3);
    const std::size_t atFirstRow = progress.steps.size();
    readRows(parted);

    const std::vector<ProgressResponder::Step>& steps = progress.steps;
    ASSERT_GE(steps.size(), 3u);
    const qint64 total = qint64(rows_->produtos.size());
    EXPECT_EQ(steps.front().done, 0);
    EXPECT_LT(atFirstRow, steps.size()); // the rest was read after the first row stood ready
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].total, total);
        EXPECT_EQ(steps[i].what, QStringLiteral("Produtos lidos: %1 de %2").arg(steps[i].done).arg(total));
        if (i > 0) {
            EXPECT_GT(steps[i].done, steps[i - 1].done);
        }
    }
    EXPECT_EQ(steps.back().done, total);
}

} // namespace
