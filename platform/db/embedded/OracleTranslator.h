#pragma once
// Turns an Oracle-dialect statement into SQLite text with the same meaning, or fails with a clear
// error when it uses something the embedded server does not support. Parameters become numbered
// SQLite parameters: slot i (1-based ?i) is parameter i - 1 of `parameters`, followed by two
// hidden slots for SYSDATE and USER, which the session binds when the statement runs.

#include "db/Driver.h"
#include "db/SqlTokenizer.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

namespace db::embedded {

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
};

struct Translation {
    enum class Kind { Query, Command, Block, SetRole, Commit, Rollback };
    Kind kind = Kind::Command;
    QStringList parameters;
    QVector<QByteArray> steps;           // one for a statement, one per statement of a block
    QHash<QString, FieldType> typeHints; // by result column name
    bool changesSchema = false;
    QString privateSchema;      // set for DDL that creates objects of a session-private schema
    QString sessionTableSchema; // set with sessionTable by CREATE GLOBAL TEMPORARY TABLE
    QString sessionTable;
    QString roleName; // SET ROLE; empty name with kind SetRole means NONE
    QString rolePassword;

    int sysdateSlot() const { return parameters.size() + 1; }
    int userSlot() const { return parameters.size() + 2; }
};

class OracleTranslator {
public:
    explicit OracleTranslator(TranslationCatalog& catalog) : m_catalog(catalog) {}
    Translation translate(const QString& sql) const;

private:
    void declareSessionTable(const QVector<SqlToken>& significant, Translation& t) const;
    void refuseSessionTableDefinition(const QVector<SqlToken>& significant) const;

    TranslationCatalog& m_catalog;
};

// Oracle's reaction to a construct the translator does not support.
[[noreturn]] void unsupported(const QString& what);

} // namespace db::embedded
