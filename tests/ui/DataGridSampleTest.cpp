/*
 * Drives a grid over the sample items query with mouse and key events, checking its columns, its
 * bookmark selection and its column widths. The fixture connects query, data source and grid
 * before opening the query, so the grid has to fill in response to the open. Tests then close and
 * reopen the query, once with other SQL, to see what the grid drops and what it keeps.
 */
#include "db/DataSource.h"
#include "db/Query.h"
#include "support/SampleDatabase.h"
#include "ui/DataGrid.h"

#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class SampleGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        query = sample.query(support::SampleDatabase::ItemsSql);
        source.setQuery(query.get());
        grid.setDataSource(&source);
        grid.resize(500, 300);
        query->open();
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    // Clicks the centre of the row's first cell. The row has to be scrolled into view, since the
    // point is taken from the viewport's current layout.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers,
                          grid.visualRect(grid.model()->index(row, 0)).center());
    }

    std::vector<int> selectedRowNumbers() const {
        std::vector<int> rows;
        for (const db::Bookmark& b : grid.selectedRows())
            rows.push_back(b.row);
        return rows;
    }

    // Members are destroyed from the bottom up, so the grid goes first and the database last. Keep
    // this order.
    support::SampleDatabase sample;
    std::unique_ptr<db::Query> query;
    db::DataSource source;
    ui::DataGrid grid;
};

TEST_F(SampleGridTest, ShowsEveryFieldReadOnlyWithBoldFieldNameTitles) {
    ASSERT_EQ(grid.columnCount(), 4);
    const QStringList titles = {"CODIGO", "DESCRICAO", "PRECO", "ATIVO"};
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(grid.title(column), titles[column]);
        EXPECT_EQ(grid.fieldName(column), titles[column]);
    }
    EXPECT_EQ(grid.model()->rowCount(), support::SampleDatabase::ItemCount);
    EXPECT_EQ(grid.model()->index(0, 1).data().toString(), QStringLiteral("Alcatra"));
    EXPECT_EQ(grid.model()->index(4, 1).data().toString(), QStringLiteral("Cupim"));
    // After opening, the query still stands on its first record, so the field's text can be
    // compared with row 0.
    EXPECT_EQ(grid.model()->index(0, 2).data().toString(), query->fieldByName("PRECO").displayText());
    EXPECT_EQ(grid.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(grid.horizontalHeader()->font().bold());
    EXPECT_EQ(grid.horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);

    std::vector<int> clicked;
    QObject::connect(&grid, &ui::DataGrid::titleClicked, [&](int column) { clicked.push_back(column); });
    QHeaderView* header = grid.horizontalHeader();
    // Five pixels in from the section's left edge, so the click lands inside the title of column
    // 2.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    EXPECT_EQ(clicked, std::vector<int>{2});

    grid.setSelectedIndex(3);
    EXPECT_EQ(grid.selectedIndex(), 3);
}

TEST_F(SampleGridTest, SeveralRowsAreSelectedAsBookmarksInRowOrderAndClearedOnReopen) {
    grid.setMultiSelect(true);
    grid.setFocus();
    clickRow(3);
    clickRow(1, Qt::ControlModifier);
    // Row 3 was clicked before row 1, yet the bookmarks come back by row number and not by click
    // order.
    EXPECT_EQ(selectedRowNumbers(), (std::vector<int>{1, 3}));

    clickRow(3, Qt::ControlModifier);
    EXPECT_EQ(selectedRowNumbers(), (std::vector<int>{1}));

    // A plain click drops the old selection and sets the anchor at row 1; two Shift+Down presses
    // then extend it over rows 2 and 3.
    clickRow(1);
    QTest::keyClick(grid.viewport(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid.viewport(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(selectedRowNumbers(), (std::vector<int>{1, 2, 3}));

    // A bookmark leads the query to its row.
    query->gotoBookmark(grid.selectedRows().back());
    EXPECT_EQ(query->fieldByName("DESCRICAO").asString(), QStringLiteral("Fraldinha"));

    clickRow(0);
    EXPECT_EQ(selectedRowNumbers(), (std::vector<int>{0}));

    query->close();
    query->open();
    // The bookmarks belonged to the result that was closed, so none may survive even though the
    // same rows return.
    EXPECT_TRUE(grid.selectedRows().empty());
    EXPECT_EQ(grid.model()->rowCount(), support::SampleDatabase::ItemCount);
}

} // namespace

TEST_F(SampleGridTest, ColumnsFitTheirRowsWhenNewFieldsOpenAndKeepTheUsersWidthsOnReopen) {
    // Two fields replace the fixture's four, so this open brings new fields although the alias
    // keeps the name DESCRICAO. The prefix makes the texts long enough to need a wider column.
    const QString longRows =
        QStringLiteral("SELECT CODIGO, 'Contrafilé bovino resfriado - ' || DESCRICAO DESCRICAO FROM DEMO.ITENS");
    query->close();
    query->sql().setText(longRows);
    query->open();
    const QFontMetrics cells(grid.font());
    for (int row = 0; row < grid.model()->rowCount(); ++row)
        EXPECT_GE(grid.columnWidth(1), cells.horizontalAdvance(grid.model()->index(row, 1).data().toString()));

    // A search or a sort reopens the same fields: the width the user dragged stays.
    grid.setColumnWidth(1, 33);
    query->close();
    query->open();
    // 33 pixels is too narrow for these texts, so fitting the column again on reopen would show
    // here.
    EXPECT_EQ(grid.columnWidth(1), 33);

    query->close();
    query->sql().setText(QString::fromLatin1(support::SampleDatabase::ItemsSql));
    query->open();
    // Going back to the four original fields fits the columns anew, and the dragged width of 33 is
    // not carried over.
    EXPECT_GE(grid.columnWidth(1), cells.horizontalAdvance(QStringLiteral("Fraldinha")));
    EXPECT_NE(grid.columnWidth(1), 33);
}
