// The balance query read in parts over ranges of product codes: how the parts are cut, that their
// rows are the single statement's for every filter of the form, and what the action's progress says.

#include "PartedComparison.h"
#include "R207Database.h"

#include "reports/r207/BalancePlan.h"
#include "reports/r207/BalanceQuery.h"
#include "reports/r207/BalanceReport.h"
#include "reports/r207/ProductParts.h"

#include "db/DataSource.h"
#include "db/Driver.h"
#include "db/Query.h"
#include "ui/ActionProgress.h"
#include "ui/Guard.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using hostdb::test::BalanceFilter;

namespace {

struct PartsCase {
    const char* name;
    std::vector<double> codes;
    std::vector<int> rowsPerProduct; // what each product makes, in code order
    int pageRows;
    std::vector<int> partSizes; // products per part
};

// Reads every part as a query would and checks that the ranges follow each other without a gap or
// an overlap and hold each code once.
TEST(ProductParts, RangesCoverEveryCodeOnceInPartsSizedByTheLinesRead) {
    const PartsCase cases[] = {
        {"parts fill the first page, then the rest is one",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         {2, 2, 0, 0, 1, 1, 1, 1, 1, 1},
         5,
         {4, 2, 4}},
        {"products without lines double the next part",
         {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9},
         5,
         {4, 8, 1}},
        {"one product", {1015}, {3}, 70, {1}},
        {"codes with decimals", {1015.1, 1015.2, 1015.3, 1015.4, 1015.5, 2000}, {100, 1, 1, 1, 1, 1}, 70, {4, 2}},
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

// A part is read from its products while they are a smaller share of all products than the
// period's receivings are of all receivings; never with no product or no receiving.
TEST(BalancePlan, ReadsFromTheProductsWhenTheyHoldFewerBoxesThanThePeriod) {
    struct Case {
        double periodReceivings, allReceivings, allProducts;
        std::size_t partProducts;
        bool fromProducts;
    };
    const Case cases[] = {
        {20, 100, 300, 4, true},   {20, 100, 300, 59, true}, {20, 100, 300, 60, false},
        {1, 19000, 300, 4, false}, {20, 100, 300, 0, false}, {0, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BalancePlan(c.periodReceivings, c.allReceivings, c.allProducts).fromProducts(c.partProducts),
                  c.fromProducts)
            << c.periodReceivings << " of " << c.allReceivings << " receivings, " << c.partProducts << " of "
            << c.allProducts << " products";
    }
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

class PartedBalanceTest : public r207test::R207DatabaseTest {
protected:
    PartedBalanceTest() {
        parted.setDatabaseName(QStringLiteral("Data_Base"));
        parted.sql().setStrings(partedBalanceQueryLines());
    }

    // Walks the query to its end, as a report does.
    void readAll() {
        for (parted.first(); !parted.eof(); parted.next()) {
        }
    }

    db::Query parted;
};

TEST_F(PartedBalanceTest, PartsReadTheSingleStatementsRowsForEveryFilter) {
    r207test::expectPartsReadTheSingleStatementsRows(r207test::formFilterCases(month(), *rows_));
}

TEST_F(PartedBalanceTest, GivingTheActionUpStopsTheRemainingParts) {
    EXPECT_LT(r207test::readMonthGivingUpAfterTheFirstPart(month()), int(rows_->produtos.size()));
}

// Another workstation saving a box on the file while the month is read in parts waits for the action.
TEST_F(PartedBalanceTest, PartsReadOneSnapshot) {
    const std::unique_ptr<db::DriverConnection> other =
        db::createDriver(QStringLiteral("ORACLE"))
            ->connect({{QStringLiteral("SERVER NAME"), path_},
                       {QStringLiteral("USER NAME"), hostdb::kUsuarioSupervisor},
                       {QStringLiteral("PASSWORD"), password_}});
    other->prepare(QStringLiteral("SET ROLE %1 IDENTIFIED BY %2").arg(hostdb::kRole, rolePassword_))->execute();
    r207test::expectPartsReadOneSnapshot(
        month(), [&](const QString& sql) { other->prepare(sql)->execute(); }, true);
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
    const ui::ActionProgress action(&window,
                                    {QStringLiteral("R207"), QStringLiteral("..."), QStringLiteral("Cancelar")});
    openBalance(parted, month(), 3);
    const std::size_t atFirstRow = progress.steps.size();
    readAll();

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

// While the pages are made the line tells them too, the bar still on the products: products read as
// the pages need them, each page once, in order.
TEST_F(PartedBalanceTest, ProgressTellsThePagesMadeWithTheProductsRead) {
    ProgressResponder progress;
    QWidget window;
    const ui::ActionProgress action(&window,
                                    {QStringLiteral("R207"), QStringLiteral("..."), QStringLiteral("Cancelar")});
    db::DataSource source;
    source.setQuery(&parted);
    BalanceReport layout(&source);
    BalanceFilter quarter = month();
    quarter.dataInicial = quarter.dataFinal.addDays(-89);
    r207test::openParted(parted, quarter, layout.detailLinesPerPage(), &layout.progress);
    layout.RB_Relatorio.generate();
    ASSERT_GT(layout.RB_Relatorio.pageCount(), 1);

    const qint64 total = qint64(rows_->produtos.size());
    int pages = 0;
    qint64 done = 0;
    for (const ProgressResponder::Step& step : progress.steps) {
        SCOPED_TRACE(step.what.toStdString());
        const int shown = step.what.section(QString::fromUtf8("Páginas: "), 1).toInt();
        EXPECT_EQ(
            step.what,
            shown == 0
                ? QStringLiteral("Produtos lidos: %1 de %2").arg(step.done).arg(total)
                : QString::fromUtf8("Produtos lidos: %1 de %2 · Páginas: %3").arg(step.done).arg(total).arg(shown));
        EXPECT_EQ(step.total, total);
        EXPECT_GE(step.done, done);
        EXPECT_TRUE(shown == pages || shown == pages + 1);
        pages = shown;
        done = step.done;
    }
    EXPECT_EQ(pages, layout.RB_Relatorio.pageCount());
    EXPECT_EQ(done, total);
}

} // namespace
