#pragma once
// The host database a benchmark runs on: one made by "orvexdb create" (--db PATH, its passwords
// from ORVEXDB_PASSWORD and ORVEXDB_ROLE_PASSWORD), or else a demo database of --scale BOXES boxes
// built in a temporary folder, with passwords made up for the run.

#include "app/host/HostLogin.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace bench {

struct BenchDatabase {
    QString path;
    QString ownerPassword;
    QString rolePassword;
};

// The value given after "--name" in the program's arguments; the fallback when there is none.
QString option(const QStringList& arguments, const QString& name, const QString& fallback = {});

// Builds the demo database in folder unless the arguments name one; says how long building took.
// Its size is --scale BOXES, else defaultBoxes.
BenchDatabase benchDatabase(const QStringList& arguments, const QTemporaryDir& folder, qint64 defaultBoxes = 1000000);

// The host's login on the database as the demo supervisor, company 1, in Portuguese; its session
// rows written for the module's DBSync. Registered under alias, else under HostLogin::alias.
std::unique_ptr<HostLogin> supervisorLogin(const BenchDatabase& database, const QString& alias = {});

} // namespace bench
