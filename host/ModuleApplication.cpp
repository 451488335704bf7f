/*
 * Creates the undisplayed owner widget on first request, and remembers whether an exception
 * handler was installed so that the destructor knows to clear it.
 */
#include "host/ModuleApplication.h"

ModuleApplication::ModuleApplication(QObject* hostApplication)
    : QObject(hostApplication)
{
    setObjectName(QStringLiteral("Application"));
}

ModuleApplication::~ModuleApplication()
{
    // Runs in the destructor's body, so the windows are gone before QObject's own destructor
    // deletes the remaining children.
    closeWindows();
    // The installed handler may live in code that is about to be unloaded.
    if (handlerInstalled_)
        ui::setExceptionHandler(nullptr);
}

QWidget* ModuleApplication::ownerWindow()
{
    if (!ownerWindow_) {
        ownerWindow_ = std::make_unique<QWidget>();
        ownerWindow_->setObjectName(QStringLiteral("ApplicationOwnerWindow"));
        ownerWindow_->setAttribute(Qt::WA_DontShowOnScreen);
    }
    return ownerWindow_.get();
}

void ModuleApplication::setExceptionHandler(ui::ExceptionHandler handler)
{
    handlerInstalled_ = static_cast<bool>(handler);
    ui::setExceptionHandler(std::move(handler));
}

void ModuleApplication::closeWindows()
{
    ownerWindow_.reset();
}
