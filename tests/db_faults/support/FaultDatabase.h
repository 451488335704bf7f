#pragma once
// A small database of the embedded server whose written tables live in files, so that every
// write reaches the disk: the staging table in the persistent schema ORVEX and the companies in
// ORVEX_FIS (two files, so a transaction over both commits through a super-journal). Both schemas
// need the role ORVEX_USER; the user APP has it.
//
//     ORVEX.CLAUSULA_IN          ORVEX_FIS.EMPRESA
//     CHAVE  NUMERO              CODIGO_EMPRESA  RAZAO_SOCIAL
//     1      5                   1               Frigorífico Sul
//     2      99                  2               Outra
//
// snapshot() reads every file afresh through the VFS under the engine's, the way the next
// program to open the database would: it rolls back what a failed commit left behind.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace db {
class Database;
}

namespace faults {

class FaultDatabase {
public:
    static inline const QString rolePassword = QStringLiteral("R0leSecret");

    FaultDatabase();

    // The main file and the schema files.
    QStringList files() const;

    // A session of APP registered under alias, its role enabled with rolePassword at login.
    std::unique_ptr<db::Database> connect(const QString& alias,
                                          const QString& rolePassword = FaultDatabase::rolePassword) const;

    // For every file: "<file>: <PRAGMA integrity_check>", then "<file> <TABLE>: <row>" for every
    // row of every table, columns joined by '|'.
    QStringList snapshot() const;

private:
    QTemporaryDir folder_;
    QString path_;
};

// Runs sql with ExecSQL on the session registered under alias.
void execute(const QString& sql, const QString& alias = QStringLiteral("Data_Base"));

// The text of the exception an action throws; empty when it throws none.
QString errorOf(const std::function<void()>& action);

} // namespace faults
