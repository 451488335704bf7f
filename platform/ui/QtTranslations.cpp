#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace ui {

QtTranslations::QtTranslations(QObject* owner) : QObject(owner) {}

QtTranslations::~QtTranslations() = default;

bool QtTranslations::setLanguage(const QString& localeName) {
    if (localeName == language_)
        return true;
    // The old translation goes first, so that a failed load leaves English rather than the
    // previous language.
    translator_.reset();
    language_.clear();
    if (localeName.isEmpty())
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(localeName), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
    language_ = localeName;
    return true;
}

} // namespace ui
