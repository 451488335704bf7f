/*
 * Passes one language number from a dispatcher to the clients connected to it by signal. A client
 * keeps its own copy of the number, so texts can be added before or after it is attached and are
 * set at once either way.
 */
#include "data/LanguageDispatcher.h"

LanguageDispatcher::LanguageDispatcher(const QStringList& languages, QObject* owner)
    : QObject(owner)
    , languages_(languages)
{
}

void LanguageDispatcher::setActiveLanguage(int language)
{
    if (language < 1 || language > languages_.size())
        language = 1;
    if (language == active_)
        return;
    active_ = language;
    emit activeLanguageChanged(active_);
}

LanguageClient::LanguageClient(QObject* owner)
    : QObject(owner)
{
}

void LanguageClient::addText(const QStringList& perLanguage, Setter apply)
{
    texts_.push_back({perLanguage, std::move(apply)});
    const Text& text = texts_.back();
    // Numbers start at 1 and list positions at 0: language 3 with two texts finds nothing at
    // position 2 and takes position 0.
    text.apply(text.perLanguage.value(language_ - 1, text.perLanguage.value(0)));
}

void LanguageClient::setDispatcher(LanguageDispatcher* dispatcher)
{
    // Without this, a client moved to another dispatcher would still follow the old one.
    disconnect(connection_);
    dispatcher_ = dispatcher;
    if (!dispatcher)
        return;
    connection_ = connect(dispatcher, &LanguageDispatcher::activeLanguageChanged, this, &LanguageClient::apply);
    apply(dispatcher->activeLanguage());
}

void LanguageClient::apply(int language)
{
    language_ = language;
    for (const Text& text : texts_)
        text.apply(text.perLanguage.value(language - 1, text.perLanguage.value(0)));
}
