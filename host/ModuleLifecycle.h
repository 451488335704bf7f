#pragma once
// What the entry points do, in C++: the load steps, binding to the host's connection, opening the
// report, releasing the shared objects, and the unload. Exceptions propagate to the entry points'
// caller; nothing here catches.

#include <QtGlobal>

namespace r207host {

// Runs when the library is loaded. Without a QApplication nothing is built and every entry point
// fails with a message saying why.
void loadModule();
// Runs when the library is unloaded: frees whatever the module still owns (modeless forms too).
void unloadModule();

void syncDatabase(qint32 handle);
void openReport(bool modal);
void releaseModule();

} // namespace r207host
