/*
 * Works out, from the field names of a result, how the fixed columns of the report grid are bound,
 * shown and sized, and which names can be searched. It runs in passes: find the flag and mark
 * fields, bind fields to columns in order, then derive visibility and the search list from the
 * count that remains.
 */
#include "lookup/ReportColumns.h"

#include <algorithm>
#include <stdexcept>

namespace lookup {

ReportColumns planReportColumns(const QStringList& fieldNames, bool multiSelection, const QString& flagName) {
    ReportColumns plan{};
    plan.field.fill(-1);
    plan.visible.fill(false);
    const int firstColumn = multiSelection ? 0 : 1;
    // Allows 11 fields in multi-selection and 10 in single selection, where column 0 takes none.
    // The check also keeps the array index in the binding loop in range.
    if (firstColumn + fieldNames.size() > ReportColumns::Count)
        throw std::runtime_error("A consulta tem mais colunas do que a grade de pesquisa comporta.");

    int flagEntry = -1;
    int markEntry = -1;
    for (int entry = 0; entry < fieldNames.size(); ++entry) {
        const QString name = fieldNames.at(entry).toUpper();
        // The field name is raised to capitals but flagName is not, so a flagName in small letters
        // would not match. If names repeat, the last one counts.
        if (!flagName.isEmpty() && name == flagName) {
            flagEntry = entry;
            plan.field[ReportColumns::Flag] = entry;
        }
        if (multiSelection && name == QLatin1String("SEL"))
            markEntry = entry;
    }
    for (int entry = 0; entry < fieldNames.size(); ++entry)
        plan.field[std::size_t(firstColumn + entry)] = entry;

    // n counts the list's entries with SEL still in it and the flag gone; with the flag last in
    // the statement, its column falls among the hidden ones.
    const int n = int(fieldNames.size()) - (flagEntry >= 0 ? 1 : 0);
    // SEL, A, B, FLAG with multi-selection gives n = 3 and lastVisible = 2, so columns 1 and 2
    // show A and B. A, B, FLAG in single selection gives n = 2 and shows the same two.
    const int lastVisible = multiSelection ? n - 1 : n;
    for (int column = 1; column <= std::min(lastVisible, ReportColumns::Flag - 1); ++column)
        plan.visible[std::size_t(column)] = true;
    plan.visible[ReportColumns::Mark] = multiSelection;
    plan.fitToContents = n > 3;

    for (int entry = 0; entry < fieldNames.size(); ++entry)
        if (entry != flagEntry && entry != markEntry)
            plan.searchList << fieldNames.at(entry);
    return plan;
}

} // namespace lookup
