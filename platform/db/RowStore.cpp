#include "RowStore_p.h"

#include "db/DatabaseError.h"

#include <QDateTime>

#include <limits>

namespace db::detail {

namespace {
constexpr qint64 secondsPerDay = 86400;
}

void RowStore::reset(int columnCount) {
    columnCount_ = columnCount;
    rowCount_ = 0;
    cells_.clear();
    kinds_.clear();
    text_.clear();
    bytes_.clear();
    boxed_.clear();
}

void RowStore::append(const std::vector<QVariant>& row) {
    const size_t base = size_t(rowCount_) * size_t(columnCount_);
    cells_.resize(base + size_t(columnCount_));
    kinds_.resize(base + size_t(columnCount_));
    for (int column = 0; column < columnCount_; ++column)
        store(base + size_t(column), row[size_t(column)]);
    ++rowCount_;
}

void RowStore::replace(int row, const std::vector<QVariant>& values) {
    const size_t base = size_t(row) * size_t(columnCount_);
    for (int column = 0; column < columnCount_; ++column)
        store(base + size_t(column), values[size_t(column)]);
}

void RowStore::read(int row, std::vector<QVariant>& out) const {
    out.resize(size_t(columnCount_));
    const size_t base = size_t(row) * size_t(columnCount_);
    for (int column = 0; column < columnCount_; ++column)
        out[size_t(column)] = load(base + size_t(column));
}

std::uint32_t RowStore::arenaOffset(size_t size, size_t length) const {
    if (size + length > std::numeric_limits<std::uint32_t>::max())
        throw DatabaseError(QStringLiteral("The result set is too large to keep in memory"));
    return std::uint32_t(size);
}

void RowStore::store(size_t at, const QVariant& value) {
    Cell& cell = cells_[at];
    if (value.isNull()) {
        kinds_[at] = Null;
        return;
    }
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        kinds_[at] = Integer;
        cell.integer = value.toLongLong();
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        kinds_[at] = Float;
        cell.number = value.toDouble();
        return;
    case QMetaType::QDateTime: {
        // Day number and second of the day rather than an epoch instant: no time-zone lookup on
        // the way in or out, and the wall-clock value the server sent is what comes back.
        const QDateTime dateTime = value.toDateTime();
        kinds_[at] = DateTime;
        cell.integer = dateTime.date().toJulianDay() * secondsPerDay + dateTime.time().msecsSinceStartOfDay() / 1000;
        return;
    }
    case QMetaType::QString: {
        const QString text = value.toString();
        const auto length = size_t(text.size());
        cell.span = {arenaOffset(text_.size(), length), std::uint32_t(length)};
        const auto* data = reinterpret_cast<const char16_t*>(text.utf16());
        text_.insert(text_.end(), data, data + length);
        kinds_[at] = Text;
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray blob = value.toByteArray();
        const auto length = size_t(blob.size());
        cell.span = {arenaOffset(size_t(bytes_.size()), length), std::uint32_t(length)};
        bytes_.append(blob);
        kinds_[at] = Bytes;
        return;
    }
    default:
        cell.span = {std::uint32_t(boxed_.size()), 0};
        boxed_.push_back(value);
        kinds_[at] = Boxed;
        return;
    }
}

QVariant RowStore::load(size_t at) const {
    const Cell& cell = cells_[at];
    switch (kinds_[at]) {
    case Integer:
        return QVariant(qlonglong(cell.integer));
    case Float:
        return QVariant(cell.number);
    case DateTime: {
        const qint64 day = cell.integer / secondsPerDay;
        const int second = int(cell.integer % secondsPerDay);
        return QVariant(QDateTime(QDate::fromJulianDay(day), QTime(0, 0).addSecs(second)));
    }
    case Text:
        return QVariant(QString(reinterpret_cast<const QChar*>(text_.data() + cell.span.offset), qsizetype(cell.span.length)));
    case Bytes:
        return QVariant(bytes_.mid(qsizetype(cell.span.offset), qsizetype(cell.span.length)));
    case Boxed:
        return boxed_[cell.span.offset];
    default:
        return QVariant();
    }
}

} // namespace db::detail
