#pragma once
// Qt's own texts (the print and file dialogs, the standard buttons, key names in menus, the edits'
// context menus) in a chosen language, from the translations installed with Qt. The translation is
// installed into the application while this object lives, so it follows a module that owns it
// from load to unload.

#include <QObject>
#include <QString>
#include <QTranslator>

#include <memory>

namespace ui {

class QtTranslations : public QObject {
    Q_OBJECT
public:
    explicit QtTranslations(QObject* owner = nullptr);
    ~QtTranslations() override;

    // A locale name such as "pt_BR" or "es"; an empty name is Qt's built-in English. Without an
    // installed translation of that language Qt speaks English, as it does on any workstation
    // without translations, which is no reason to stop a window.
    void setLanguage(const QString& localeName);

private:
    std::unique_ptr<QTranslator> translator_;
    QString language_;
};

} // namespace ui
