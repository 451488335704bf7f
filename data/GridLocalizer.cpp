/*
 * Parses a translation file line by line into a fresh list of languages, each with a hash from
 * identifier to text, and answers lookups from the selected one. The new list replaces the old
 * only after the whole file was read, so a failed load leaves the previous translations in place.
 * A lookup falls back to the caller's own text at every gap.
 */
#include "data/GridLocalizer.h"

#include <QFile>
#include <QTextStream>

#include <stdexcept>

GridLocalizer::GridLocalizer(QObject* owner)
    : QObject(owner)
{
}

void GridLocalizer::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(
            QStringLiteral("Não foi possível ler o arquivo de traduções %1: %2").arg(path, file.errorString()).toStdString());

    std::vector<Language> languages;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            languages.push_back({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        // Only the first '=' splits, so "a=b=c" stores "b=c" under "a". Pairs before the first
        // section are dropped, and a repeated identifier keeps its last text.
        if (equals > 0 && !languages.empty())
            languages.back().texts.insert(line.left(equals).trimmed(), line.mid(equals + 1));
    }
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(
            QStringLiteral("Não foi possível ler o arquivo de traduções %1: %2").arg(path, file.errorString()).toStdString());
    languages_ = std::move(languages);
    // Clamps the old choice to the new list: index 3 becomes 1 when the new file has two
    // languages.
    setLanguage(language_);
}

QStringList GridLocalizer::languageNames() const
{
    QStringList names;
    for (const Language& language : languages_)
        names << language.name;
    return names;
}

void GridLocalizer::setLanguage(int index)
{
    const int last = int(languages_.size()) - 1;
    language_ = qBound(0, index, qMax(0, last));
}

QString GridLocalizer::text(const QString& identifier, const QString& builtIn) const
{
    // With nothing loaded, language_ is 0 and the size is 0, so this test also guards the indexing
    // below.
    if (!active_ || language_ >= int(languages_.size()))
        return builtIn;
    return languages_[size_t(language_)].texts.value(identifier, builtIn);
}
