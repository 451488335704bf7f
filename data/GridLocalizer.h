#pragma once
// Translations of the grid and editor widgets' own texts (their buttons, menus and prompts), read
// from an INI-style file: each [section] is one language, in the order of the file, and holds
// "identifier=text" lines. Until a file is loaded and the localizer activated, the widgets keep
// their built-in texts.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class GridLocalizer : public QObject {
    Q_OBJECT

public:
    explicit GridLocalizer(QObject* owner);

    // Replaces the loaded languages. Fails, with a message naming the file, when it cannot be read.
    void loadFromFile(const QString& path);
    QStringList languageNames() const;

    // Counted from 0 in file order; a number beyond the file's languages selects the last one.
    void setLanguage(int index);
    int language() const { return language_; }

    bool active() const { return active_; }
    void setActive(bool active) { active_ = active; }

    // The translated text, or builtIn while inactive or when the language lacks the identifier.
    QString text(const QString& identifier, const QString& builtIn) const;

private:
    struct Language {
        QString name;
        QHash<QString, QString> texts;
    };
    std::vector<Language> languages_;
    int language_ = 0;
    bool active_ = false;
};
