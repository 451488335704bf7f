#pragma once
// The direct spreadsheet export as the user meets it: the workbook, the offer to view it and the
// opening in a spreadsheet program.

#include <QString>

#include <optional>

namespace db {
class Query;
}

// Writes the query's rows with writeQueryWorkbook (an existing file is replaced without asking),
// then asks whether to view the workbook and opens it on Yes. Any failure ends in the one message
// that names the programs to install and goes no further. The rows written; none when the file
// was not.
std::optional<int> exportQueryToSpreadsheet(db::Query& query, const QString& path);

// Opens the file with the desktop's program for its type, else in LibreOffice Calc; when neither
// starts, a warning box says so. Nothing is thrown.
void openInSpreadsheetProgram(const QString& path);
