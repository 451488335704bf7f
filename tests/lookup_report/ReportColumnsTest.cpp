// Which grid column shows which field, which are in sight and what the column list offers.

#include "lookup/ReportColumns.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using lookup::planReportColumns;
using lookup::ReportColumns;

// Turns the visibility flags into ascending column indices, so that a case can state a short list
// instead of one flag per column.
std::vector<int> visibleColumns(const ReportColumns& plan) {
    std::vector<int> columns;
    for (int column = 0; column < ReportColumns::Count; ++column)
        if (plan.visible[std::size_t(column)])
            columns.push_back(column);
    return columns;
}

TEST(ReportColumnsTest, BindingVisibilityAndListFollowTheMode) {
    struct Case {
        const char* name;
        QStringList fields;
        bool multi;
        // Matched without regard to case: "ATIVO" finds the field "Ativo" in the third case.
        QString flag;
        std::vector<int> visible;
        QStringList list;
        // Entry n is the index in fields of the value that grid column n shows, -1 for none.
        // Column 0 takes the marks and stays unbound in single selection, where the fields start
        // at column 1; column 10 takes the flag. In the first case ATIVO is field 3 and is bound
        // twice: to column 3, which is hidden, and to column 10.
        std::array<int, ReportColumns::Count> field;
        // The cases turn between three and four columns in sight, the mark column included: SEL,
        // CODIGO and DESCRICAO give false, SEL, A, B and C give true.
        bool fit;
    };
    const std::vector<Case> cases = {
        {"multi-selection with the flag last",
         {"SEL", "CODIGO", "DESCRICAO", "ATIVO"},
         true,
         "ATIVO",
         {0, 1, 2},
         {"CODIGO", "DESCRICAO"},
         {0, 1, 2, 3, -1, -1, -1, -1, -1, -1, 3},
         false},
        {"multi-selection without flag, SEL counted for the width rule",
         {"SEL", "A", "B", "C"},
         true,
         "",
         {0, 1, 2, 3},
         {"A", "B", "C"},
         {0, 1, 2, 3, -1, -1, -1, -1, -1, -1, -1},
         true},
        {"single selection shifts the fields by one and hides the flag",
         {"CODIGO", "DESCRICAO", "Ativo"},
         false,
         "ATIVO",
         {1, 2},
         {"CODIGO", "DESCRICAO"},
         {-1, 0, 1, 2, -1, -1, -1, -1, -1, -1, 2},
         false},
        {"single selection, five columns",
         {"A", "B", "C", "D", "E"},
         false,
         "",
         {1, 2, 3, 4, 5},
         {"A", "B", "C", "D", "E"},
         {-1, 0, 1, 2, 3, 4, -1, -1, -1, -1, -1},
         true},
        {"a flag name the result lacks binds nothing",
         {"A"},
         false,
         "ATIVO",
         {1},
         {"A"},
         {-1, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1},
         false},
        {"ten columns in single selection, the last one on the flag column",
         {"A", "B", "C", "D", "E", "F", "G", "H", "I", "ATIVO"},
         false,
         "ATIVO",
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         {"A", "B", "C", "D", "E", "F", "G", "H", "I"},
         {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportColumns plan = planReportColumns(c.fields, c.multi, c.flag);
        EXPECT_EQ(visibleColumns(plan), c.visible);
        EXPECT_EQ(plan.searchList, c.list);
        EXPECT_EQ(plan.field, c.field);
        EXPECT_EQ(plan.fitToContents, c.fit);
    }
}

TEST(ReportColumnsTest, MoreColumnsThanTheGridHasFail) {
    // The grid has columns 0 to 10. Single selection leaves column 0 free, so eleven fields would
    // need columns 1 to 11; multi-selection puts the first field on column 0 and just fits, and a
    // twelfth field fails there too.
    const QStringList eleven{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"};
    EXPECT_THROW(planReportColumns(eleven, false, {}), std::exception);
    EXPECT_NO_THROW(planReportColumns(eleven, true, {}));
    EXPECT_THROW(planReportColumns(eleven + QStringList{"L"}, true, {}), std::exception);
}

} // namespace
