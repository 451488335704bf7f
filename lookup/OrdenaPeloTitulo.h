#pragma once
// The title-click sort of the lookup dialog whose caller writes the whole statement: the statement
// has no marker lines, so its own text is rewritten. The first click on a title orders by that
// column ascending, the next click on the same title descending, and so on; the statement's own
// filter stays. Parameter values survive the rewrite.

#include <QString>

namespace ui {
class DataGrid;
}

// The rewritten statement for a click on the column named fieldName. sql is the whole text with
// every line followed by CR LF. Only the WHERE and ORDER BY of the statement itself count: the
// words inside names, literals, comments and subqueries are left alone.
QString titleOrderStatement(const QString& sql, const QString& fieldName);

// Rewrites and reopens the query behind the grid. A statement that then fails to open gets
// "Erro no filtro!", the old text back and reopened, and the user's action ends silently. A grid
// without a query, or a column without a field, is left alone.
void OrdenaPeloTitulo(ui::DataGrid& grid, int column);
