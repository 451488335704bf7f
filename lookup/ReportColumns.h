#pragma once
// Which field each column of the report lookup's grid shows, which columns are in sight and what
// the search's column list offers. The grid has a fixed set of columns: 0 the mark (SEL) as a
// check box, 1 to 9 the data, 10 the active flag, always out of sight.
//
// Multi-selection binds column i to field i (SEL first); single selection binds column i + 1 to
// field i and keeps column 0 out of sight. Column 10 first shows the field named as the active
// flag and then, like any other, the field that falls on it.

#include <QString>
#include <QStringList>

#include <array>

namespace lookup {

struct ReportColumns {
    static constexpr int Count = 11;
    static constexpr int Mark = 0;
    static constexpr int Flag = 10;

    std::array<int, Count> field;    // index of the field shown, -1 for none
    std::array<bool, Count> visible; // in sight
    QStringList searchList;          // the search's column list, without SEL and the flag
    bool fitToContents;              // more than three columns: each sized to its contents
};

// fieldNames in result order; flagName in capitals, empty for none. A result with more columns
// than the grid has fails.
ReportColumns planReportColumns(const QStringList& fieldNames, bool multiSelection, const QString& flagName);

} // namespace lookup
