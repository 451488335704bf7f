#pragma once
// The host's main window: a menu that opens the report modally or modelessly. The entry points'
// errors come back to the host, which shows them itself.

#include "app/host/LoadedModule.h"

#include <QMainWindow>

class HostWindow : public QMainWindow {
    Q_OBJECT

public:
    HostWindow(LoadedModule& module, const QString& sessionText);

private:
    void openReport(bool modal);

    LoadedModule& module_;
};
