#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace ui {

QtTranslations::QtTranslations(QObject* owner) : QObject(owner) {}

QtTranslations::~QtTranslations() = default;

void QtTranslations::setLanguage(const QString& localeName) {
    if (localeName == language_)
        return;
    // The old translation goes first, so that a failed load leaves English rather than the
    // previous language.
    translator_.reset();
    language_.clear();
    if (localeName.isEmpty())
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(localeName), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(translator.get());
    translator_ = std::move(translator);
    language_ = localeName;
}

} // namespace ui
