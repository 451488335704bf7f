/*
 * Keeps the lines of a statement and reports each edit through one callback, which runs after the
 * list holds its new content and so can read the result. Methods that take an index check it first
 * and throw before anything changes, and then no callback runs.
 */
#include "db/SqlLines.h"

#include "db/DatabaseError.h"

#include <QRegularExpression>

namespace db {

SqlLines::SqlLines(std::function<void()> onChange) : onChange_(std::move(onChange)) {}

void SqlLines::checkIndex(int index, int limit) const {
    if (index < 0 || index > limit)
        throw DatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

const QString& SqlLines::at(int index) const {
    checkIndex(index, lines_.size() - 1);
    return lines_.at(index);
}

QString SqlLines::text() const { return lines_.join(QLatin1Char('\n')); }

void SqlLines::add(const QString& line) {
    lines_.append(line);
    changed();
}

void SqlLines::insert(int index, const QString& line) {
    // The limit is the size itself, so an insert may also append: with 3 lines, index 3 is
    // accepted and 4 throws.
    checkIndex(index, lines_.size());
    lines_.insert(index, line);
    changed();
}

void SqlLines::removeAt(int index) {
    checkIndex(index, lines_.size() - 1);
    lines_.removeAt(index);
    changed();
}

void SqlLines::replace(int index, const QString& line) {
    checkIndex(index, lines_.size() - 1);
    lines_[index] = line;
    changed();
}

void SqlLines::clear() {
    lines_.clear();
    changed();
}

void SqlLines::setText(const QString& text) {
    // CR LF stands first in the pattern, or the pair would count as two breaks and leave an empty
    // line between.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    setStrings(lines);
}

void SqlLines::setStrings(const QStringList& lines) {
    lines_ = lines;
    changed();
}

void SqlLines::changed() {
    if (onChange_)
        onChange_();
}

} // namespace db
