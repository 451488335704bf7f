#pragma once
// The console's commands. Each takes the arguments after its name and returns the exit status.

#include <QStringList>

namespace orvexdb {

int sqlCommand(const QStringList& arguments);
int createCommand(const QStringList& arguments);
int upgradeCommand(const QStringList& arguments);

} // namespace orvexdb
