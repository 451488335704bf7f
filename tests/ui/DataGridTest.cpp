/*
 * Runs a grid on 100,000 generated rows to check that it fetches them in portions and that its
 * current row and the query's cursor follow each other. Each test opens the query itself once the
 * fixture has connected it. The fetch counter matters because correct cells alone would not reveal
 * that the whole result had been read.
 */
#include "ui/DataGrid.h"
#include "db/DataSource.h"
#include "db/Query.h"
#include "support/GeneratedRows.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class LargeQueryGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        source.setQuery(query.get());
        grid.setDataSource(&source);
        grid.resize(400, 300);
    }

    // Declared before the query because the query's initializer calls it.
    support::GeneratedRows rows{100000};
    std::unique_ptr<db::Query> query = rows.query();
    db::DataSource source;
    ui::DataGrid grid;
};

TEST_F(LargeQueryGridTest, OpensWithoutFetchingEveryRowAndFetchesMoreOnScrolling) {
    query->open();
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QApplication::processEvents();

    const int shown = grid.model()->rowCount();
    EXPECT_GT(shown, 0);
    EXPECT_LT(rows.fetched(), 1000);
    EXPECT_EQ(query->getBookmark().row, 0) << "reading rows for the screen must leave the cursor in place";

    grid.scrollToBottom();
    QApplication::processEvents();
    EXPECT_GT(grid.model()->rowCount(), shown);
    EXPECT_LT(rows.fetched(), 2000);
    // Index shown is the first row beyond the initial portion. Labels count from one, so index n
    // reads "Linha n+1".
    EXPECT_EQ(grid.model()->index(shown, 1).data().toString(), QStringLiteral("Linha %1").arg(shown + 1));
    EXPECT_EQ(query->fieldByName("ID").asInteger(), 1);
}

TEST_F(LargeQueryGridTest, CurrentRowFollowsTheQueryBothWays) {
    query->open();
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    // The query moves: the grid's current row and indicator follow.
    query->next();
    query->next();
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_FALSE(grid.model()->headerData(2, Qt::Vertical).toString().isEmpty());
    EXPECT_TRUE(grid.model()->headerData(0, Qt::Vertical).toString().isEmpty());

    // The user clicks a row: the query moves there.
    const QRect cell = grid.visualRect(grid.model()->index(5, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    // IDs count from one, so row 5 holds ID 6.
    EXPECT_EQ(query->fieldByName("ID").asInteger(), 6);
    EXPECT_EQ(grid.selectedIndex(), 1);

    // Moving past every fetched row on the query's side grows the grid.
    for (int i = 0; i < 600; ++i)
        query->next();
    // The click left the cursor on row 5, and 600 steps lead to row 605, which needs at least 606
    // rows.
    EXPECT_EQ(grid.currentIndex().row(), 605);
    EXPECT_GE(grid.model()->rowCount(), 606);
}

} // namespace
