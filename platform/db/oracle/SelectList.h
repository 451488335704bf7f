#pragma once
// Result column names as Oracle gives them. Engines leave the name of an unaliased expression
// unspecified or name it otherwise; Oracle names it by the expression in capitals without blanks,
// so every such expression gets that name as a quoted alias, and ROWID reaches the client as text.

#include "db/Driver.h"
#include "db/oracle/SqlPieces.h"

#include <QHash>
#include <QSet>

namespace db::oracle {

// A name or qualifier.name that no rewrite has changed.
bool isSimpleColumn(const SqlPieces& pieces, int first, int last);

// Names the select-list items of every query level. For the outermost level, hints (when given)
// receives the field types the statement's text tells by result name, and exactNames (when given)
// the names the statement writes quoted (quoted aliases and the names given here); every other
// result name is an unquoted name, which the engine may return in its own letter case.
void nameSelectColumns(SqlPieces& pieces, const QVector<QueryLevel>& levels, QHash<QString, FieldType>* hints,
                       QSet<QString>* exactNames);

} // namespace db::oracle
