#pragma once
// The declared types of the columns a statement names, read from the catalog, so that a target
// can convert what Oracle converts implicitly: a literal compared with a NUMBER or DATE column, or
// a value assigned to one.

#include "db/oracle/OracleTranslator.h"
#include "db/oracle/SqlPieces.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>

namespace db::oracle {

bool isDateType(const QString& declaredType);
bool isNumberType(const QString& declaredType);

// Reads [schema.]table at k; returns the index after it, -1 when no name stands there.
int tableName(const SqlPieces& pieces, int k, QString& schema, QString& table);

class StatementColumns {
public:
    // Reads the tables the statement names (after FROM, JOIN, UPDATE or DELETE).
    StatementColumns(TranslationCatalog& catalog, const SqlPieces& pieces);

    // Declared types a column reference first..last (name or qualifier.name) may have: an
    // unqualified name, or one behind an alias the statement does not bind to a table, has the
    // types of every named table's column of that name. Empty when no named table has it.
    QStringList referenceTypes(int first, int last) const;
    // Whether the reference is known to hold text: every column it may be is neither NUMBER nor DATE.
    bool holdsText(int first, int last) const;

    // Calls convert(first, last, declaredType) for each value an INSERT ... VALUES or an UPDATE ...
    // SET assigns to a column, with the column's declared type (empty when unknown).
    using AssignedValue = std::function<void(int first, int last, const QString& declaredType)>;
    void forEachAssignedValue(const AssignedValue& convert) const;

private:
    bool inFromClause(int k) const;
    QHash<QString, QString> columnTypes(const QString& schema, const QString& table, QStringList* order) const;
    void convertInsert(const AssignedValue& wrap) const;
    void convertUpdate(const AssignedValue& wrap) const;

    TranslationCatalog& m_catalog;
    const SqlPieces& m_p;
    QHash<QString, QStringList>
        m_namedColumns; // by "QUALIFIER.COLUMN" and by "COLUMN"; a name several tables hold keeps every type
    QSet<QString> m_qualifiers;
};

} // namespace db::oracle
