#pragma once
// Switches the module's translated windows between languages. A dispatcher holds the active
// language (numbered from 1); every translation client that names it follows it, at once when the
// client is attached and again on every change.

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <vector>

class LanguageDispatcher : public QObject {
    Q_OBJECT

public:
    LanguageDispatcher(const QStringList& languages, QObject* owner);

    const QStringList& languages() const { return languages_; }
    int activeLanguage() const { return active_; }
    // A number outside 1..languages().size() selects language 1.
    void setActiveLanguage(int language);

signals:
    void activeLanguageChanged(int language);

private:
    QStringList languages_;
    int active_ = 1;
};

// A window's translated texts: for each element, one text per language of the dispatcher, applied
// through a setter. The dispatcher may go away first; the client then keeps its last language.
class LanguageClient : public QObject {
    Q_OBJECT

public:
    using Setter = std::function<void(const QString&)>;

    explicit LanguageClient(QObject* owner);

    // Texts in the dispatcher's language order; a missing entry falls back to the first language.
    void addText(const QStringList& perLanguage, Setter apply);
    void setDispatcher(LanguageDispatcher* dispatcher);
    int activeLanguage() const { return language_; }

private:
    void apply(int language);

    struct Text {
        QStringList perLanguage;
        Setter apply;
    };
    std::vector<Text> texts_;
    QPointer<LanguageDispatcher> dispatcher_;
    QMetaObject::Connection connection_;
    int language_ = 1;
};
