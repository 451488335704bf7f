#pragma once
// The rows of an open query as an xlsx workbook, in the two shapes the print form's exports give
// it. Both walk the query from its first row, write the workbook row by row and put it in place
// all at once (output/XlsxWorkbook.h); failures are thrown with the message the user reads. They
// walk once and never go back, so a forward-only query serves them as long as it has not moved
// past its first row.

#include <QString>

namespace db {
class Query;
}

// The direct export: a first sheet "Relatório" followed by one empty sheet. Row 1 holds every
// field's display name; each row below one query row, its cells typed by the field's type:
// floating-point and integer fields as numbers (an integer beyond a double's exact range as its
// text, so no digit is lost), dates as date-times, everything else as the field's display text. A
// null number reads as 0; a null of any other type leaves the cell empty.
// Returns the number of rows written.
int writeQueryWorkbook(db::Query& query, const QString& path);

// The shape of the export through a spreadsheet application: one sheet with the first columns
// fields (all of them when columns is 0). Each value is judged by its text: a number under the
// module's number settings becomes a number, a plain date under its date pattern a date, anything
// else stays text. The header row comes with the first data row, so a query without rows leaves
// the sheet empty. Column widths grow to the texts written and never shrink.
void writeAutomationWorkbook(db::Query& query, const QString& path, int columns);
