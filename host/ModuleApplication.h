#pragma once
// The module's application object: owner of every window and of the data module, with a hidden
// window that the module's windows hang from, and the exception handler every guarded handler of
// those windows reports to. A child of the host's QApplication, so that it goes with it if the
// host never unloads the module.

#include "ui/Guard.h"

#include <QObject>
#include <QWidget>

#include <memory>

class ModuleApplication : public QObject {
    Q_OBJECT

public:
    explicit ModuleApplication(QObject* hostApplication);
    // Windows go first: they may still use the data module while they close.
    ~ModuleApplication() override;

    // The hidden owner of the module's windows, created when first needed.
    QWidget* ownerWindow();
    bool hasOwnerWindow() const { return ownerWindow_ != nullptr; }

    // What guarded handlers report to; a null handler is the platform's plain error message.
    void setExceptionHandler(ui::ExceptionHandler handler);

    // Frees every window the module still holds.
    void closeWindows();

private:
    std::unique_ptr<QWidget> ownerWindow_;
    bool handlerInstalled_ = false;
};
