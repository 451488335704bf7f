#pragma once
// A scheduled job or a service starts the host outside a login session, without the per-user
// runtime folder a session provides (XDG_RUNTIME_DIR). Qt then falls back to a shared folder under
// the temporary folder and says so on standard error, which a job's mail reads as an error.

#include <QTemporaryDir>

#include <memory>

// Gives the process a runtime folder of its own when the session has none: created readable by
// its owner only, named in XDG_RUNTIME_DIR for Qt and the programs the host starts, and removed
// when this object goes. Must exist before the QApplication.
class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder();
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

private:
    std::unique_ptr<QTemporaryDir> folder_;
};
