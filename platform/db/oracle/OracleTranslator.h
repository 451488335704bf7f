#pragma once
// The Oracle dialect front shared by the drivers of engines that do not speak Oracle: it reads a
// statement as the callers wrote it (kind, named parameters, the statements of an anonymous block,
// SET ROLE, COMMIT) and hands each statement to a target that writes it in its engine's dialect, or
// fails with an ORA error when it uses something the target cannot express with the same meaning.
// Parameters are numbered by first appearance: slot i (1-based) is parameter i - 1 of `parameters`.
// A driver whose server speaks Oracle needs none of this: it passes the text and the names that
// parameterNames() finds unchanged.

#include "db/Driver.h"
#include "db/SqlTokenizer.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace db::oracle {

// A server routine as a statement calls it.
struct RoutineInfo {
    QString sqlName; // the name the target's statement calls it by
    bool procedure = false;
};

// What the translator needs to know about the database it translates for.
class TranslationCatalog {
public:
    virtual ~TranslationCatalog() = default;
    // Columns of schema.table (schema empty when unqualified) with their declared types, in order;
    // empty when the table is unknown.
    virtual QVector<QPair<QString, QString>> tableColumns(const QString& schema, const QString& table) = 0;
    virtual bool isPrivateSchema(const QString& schema) = 0;
    // A global temporary table: its rows live in each session's own copy, reached as TEMP.table.
    virtual bool isSessionTable(const QString& schema, const QString& table) = 0;
    // A routine by its qualified Oracle name (OWNER.NAME or OWNER.PACKAGE.NAME, any case); empty
    // when the database has none of that name.
    virtual std::optional<RoutineInfo> routine(const QString& qualifiedName) = 0;
};

// What a query's text tells about its result columns.
struct ResultNames {
    QHash<QString, FieldType> typeHints; // by result column name
    // Result names the statement writes quoted; an engine that folds unquoted names to lower case
    // returns every other name folded, and the driver gives it back in capitals, as Oracle does.
    QSet<QString> exactNames;
};

struct Translation {
    enum class Kind { Query, Command, Block, SetRole, Commit, Rollback };
    Kind kind = Kind::Command;
    QStringList parameters;
    QVector<QByteArray> steps; // one for a statement, one per statement of a block
    ResultNames result;
    bool changesSchema = false;
    QString privateSchema;      // set for DDL that creates objects of a session-private schema
    QString sessionTableSchema; // set with sessionTable by CREATE GLOBAL TEMPORARY TABLE
    QString sessionTable;
    QString roleName; // SET ROLE; empty name with kind SetRole means NONE
    QString rolePassword;

    // Slots after the parameters that the embedded session binds when the statement runs.
    int sysdateSlot() const { return parameters.size() + 1; }
    int userSlot() const { return parameters.size() + 2; }
};

// One engine's half of the translator: writes one statement (a whole statement, or one statement of
// a block with a call already turned into "SELECT routine(...)") in the engine's dialect. result,
// given for a whole statement, receives what the text tells about the result columns.
class DialectTarget {
public:
    virtual ~DialectTarget() = default;
    virtual QByteArray statement(TranslationCatalog& catalog, const QString& source, const QVector<SqlToken>& tokens,
                                 const Translation& t, ResultNames* result) const = 0;
};

class OracleTranslator {
public:
    OracleTranslator(TranslationCatalog& catalog, const DialectTarget& target) : m_catalog(catalog), m_target(target) {}
    Translation translate(const QString& sql) const;

private:
    void declareSessionTable(const QVector<SqlToken>& significant, Translation& t) const;
    void refuseSessionTableDefinition(const QVector<SqlToken>& significant) const;

    TranslationCatalog& m_catalog;
    const DialectTarget& m_target;
};

// Oracle's reaction to a construct the translator does not support.
[[noreturn]] void unsupported(const QString& what);

} // namespace db::oracle
