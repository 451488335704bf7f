#include "app/host/RuntimeFolder.h"

#include <QDir>

PrivateRuntimeFolder::PrivateRuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    // A temporary folder is created for its owner alone (0700), as the runtime folder must be.
    auto folder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("r207host-runtime-XXXXXX")));
    if (!folder->isValid())
        return; // Qt's own fallback then applies, with its note on standard error.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder->path()));
    folder_ = std::move(folder);
}
