/*
 * Stores result rows as compact records in large memory blocks and turns their values back into Qt
 * types. A record is a kind byte per column, padded to whole cells, then one 8-byte cell per
 * column, then the bytes of texts and blobs. A row is written by beginRow(), one put per column in
 * order, and finishRow(), which also enters its address in an index; RowWriter passes a driver's
 * values to these puts. Blocks stay in place until reset() or clear(), and pointers handed out
 * with values rely on that.
 */
#include "RowStore_p.h"

#include "db/DatabaseError.h"
#include "db/RowWriter.h"
#include "db/WallClock.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

namespace db::detail {

namespace {
constexpr qint64 secondsPerDay = 86400;
// Integers, doubles, date stamps and spans all fit in one cell, so a column's cell is found by its
// number alone.
constexpr qsizetype cellBytes = sizeof(qint64);
// Blocks start small, for the many queries that return a handful of rows, and double up to the
// size of a huge page. A large result then costs one page fault per 2 MiB instead of one per
// 4 KiB, which on a walk of a million rows is most of what storing them costs; no record is
// ever copied.
constexpr qsizetype firstBlockBytes = 4096;
constexpr qsizetype largestBlockBytes = qsizetype(2) << 20;

// Alignments are powers of two: a mask, not a division, on the path every text value takes.
qsizetype aligned(qsizetype bytes, qsizetype alignment) { return (bytes + alignment - 1) & ~(alignment - 1); }

// Where a text or blob lies, counted from the start of its record. Being relative, it stays right
// when reserve() moves the record to another block.
struct Span {
    std::uint32_t offset;
    std::uint32_t size;
};
} // namespace

QString StoredValue::text() const {
    if (kind == ValueKind::Utf8)
        return QString::fromUtf8(data, size);
    // The size is in bytes, so it is halved to get the number of characters.
    if (kind == ValueKind::Utf16)
        return QString(reinterpret_cast<const QChar*>(data), size / qsizetype(sizeof(QChar)));
    return {};
}

QDateTime StoredValue::dateTime() const {
    // Day and second of the day rather than an instant: no time-zone lookup on the way in or out,
    // and the wall-clock value the server sent is what comes back.
    return wallClock(QDate::fromJulianDay(integer / secondsPerDay),
                     QTime::fromMSecsSinceStartOfDay(int(integer % secondsPerDay) * 1000));
}

// Everything is copied out, so the variant outlives the store. Both text kinds become a QString.
QVariant StoredValue::toVariant() const {
    switch (kind) {
    case ValueKind::Null:
        return {};
    case ValueKind::Integer:
        return QVariant(qlonglong(integer));
    case ValueKind::Float:
        return QVariant(number);
    case ValueKind::DateTime:
        return QVariant(dateTime());
    case ValueKind::Utf8:
    case ValueKind::Utf16:
        return QVariant(text());
    case ValueKind::Bytes:
        return QVariant(QByteArray(data, size));
    case ValueKind::Boxed:
        return *boxed;
    }
    return {};
}

// Julian day times 86400 plus the second: 1 January 2000 is day 2451545, so 12:34:56 (second
// 45296) gives 211813533296. Division and remainder in dateTime() split it again.
qint64 RowStore::dateTimeStamp(const QDate& date, int secondOfDay) {
    return date.toJulianDay() * secondsPerDay + secondOfDay;
}

void RowStore::FreeBlock::operator()(void* block) const { std::free(block); }

// Works out the record layout and gives the memory back. Ten columns take 16 kind bytes (10
// rounded up to cells) and 80 bytes of cells, so fixedBytes_ is 96.
void RowStore::reset(int columnCount) {
    columnCount_ = columnCount;
    kindBytes_ = aligned(columnCount, cellBytes);
    fixedBytes_ = kindBytes_ + cellBytes * columnCount;
    blocks_.clear();
    blocks_.shrink_to_fit();
    index_.clear();
    index_.shrink_to_fit();
    rowCount_ = 0;
    boxed_.clear();
    used_ = end_ = record_ = write_ = nullptr;
    column_ = 0;
}

// Keeps the newest block and writes it again from its start, so a forward-only query does not
// allocate for each row. end_ already belongs to that block. The index has to go as well, since
// its segments lie in the blocks.
void RowStore::clear() {
    if (blocks_.size() > 1)
        blocks_.erase(blocks_.begin(), blocks_.end() - 1);
    index_.clear();
    rowCount_ = 0;
    boxed_.clear();
    used_ = blocks_.empty() ? nullptr : blocks_.back().get();
    record_ = write_ = nullptr;
    column_ = 0;
}

void RowStore::newBlock(qsizetype minimum) {
    // Half the first size, so that doubling gives 4096 for the first block, then 8192 and so on up
    // to 2 MiB.
    const qsizetype previous = blocks_.empty() ? firstBlockBytes / 2 : end_ - blocks_.back().get();
    // A record that needs more than the doubled size gets a block of its own size; after one above
    // 2 MiB the next goes back to 2 MiB.
    const qsizetype bytes = aligned(std::max(std::min(previous * 2, largestBlockBytes), minimum), cellBytes);
    // Left uninitialised: every byte of a record is written before it is read.
    const bool huge = bytes >= largestBlockBytes;
    void* block = nullptr;
    // Large blocks start on a 2 MiB boundary, as a huge page can only back memory aligned to its
    // size.
    if (posix_memalign(&block, size_t(huge ? largestBlockBytes : cellBytes), size_t(bytes)) != 0)
        throw std::bad_alloc();
    blocks_.emplace_back(static_cast<char*>(block));
    if (huge)
        madvise(block, size_t(bytes), MADV_HUGEPAGE); // only advice: without huge pages it still works
    used_ = blocks_.back().get();
    end_ = used_ + bytes;
}

// Does not move used_, so a row begun but not finished is simply overwritten by the next call;
// Query::fetchNext() relies on this. Room is ensured for the fixed part only, and spanned()
// reserves the rest.
void RowStore::beginRow() {
    if (end_ - used_ < fixedBytes_)
        newBlock(fixedBytes_);
    record_ = used_;
    write_ = record_ + fixedBytes_;
    column_ = 0;
}

void RowStore::reserve(qsizetype bytes) {
    if (end_ - write_ >= bytes)
        return;
    // The row so far moves to a block with room for it; the tail of the old block stays unused.
    const qsizetype written = write_ - record_;
    // Stays readable after newBlock(), which adds a block and frees none. No index entry needs
    // changing, as an unfinished row has none.
    const char* from = record_;
    newBlock(written + bytes);
    std::memcpy(used_, from, size_t(written));
    record_ = used_;
    write_ = record_ + written;
}

void RowStore::tooManyValues() const {
    throw DatabaseError(QStringLiteral("The driver returned more values than the statement has columns"));
}

void RowStore::putFloat(double value) {
    char* at = nextColumn(ValueKind::Float);
    std::memcpy(at, &value, sizeof value);
}

// Writes the bytes first and the cell last, because reserve() can move the record and a cell
// address taken before it would be stale. With two columns the fixed part is 24 bytes; after three
// bytes of text the end is 27, and a UTF-16 text starts at 28.
void RowStore::spanned(ValueKind kind, const char* data, qsizetype size, qsizetype alignment) {
    // Includes the most padding that alignment can add.
    reserve(size + alignment - 1);
    const qsizetype offset = aligned(write_ - record_, alignment);
    // Offset and size are kept in 32 bits, so a record's text and blobs must end below 4 GiB.
    if (qint64(offset) + qint64(size) > qint64(std::numeric_limits<std::uint32_t>::max()))
        throw DatabaseError(QStringLiteral("A row of the result is too large to keep in memory"));
    const Span span{std::uint32_t(offset), std::uint32_t(size)};
    // Empty data may come with a null pointer, which memcpy must not be given.
    if (size > 0)
        std::memcpy(record_ + offset, data, size_t(size));
    write_ = record_ + offset + size;
    char* at = nextColumn(kind);
    std::memcpy(at, &span, sizeof span);
}

void RowStore::putUtf16(const QString& text) {
    spanned(ValueKind::Utf16, reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(QChar)),
            qsizetype(sizeof(QChar)));
}

void RowStore::put(const QVariant& value) {
    if (value.isNull()) {
        putNull();
        return;
    }
    // Some types come back wider than they went in: an int as a 64-bit integer, a float as a
    // double, a QDate as a date and time at midnight.
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        putInteger(value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        putFloat(value.toDouble());
        return;
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        // Whole seconds only: 1999 ms after midnight is stored as second 1.
        if (dateTime.isValid())
            putDateTime(dateTimeStamp(dateTime.date(), dateTime.time().msecsSinceStartOfDay() / 1000));
        else
            putNull();
        return;
    }
    case QMetaType::QDate:
        if (value.toDate().isValid())
            putDateTime(dateTimeStamp(value.toDate(), 0));
        else
            putNull();
        return;
    case QMetaType::QString:
        putUtf16(value.toString());
        return;
    case QMetaType::QByteArray: {
        const QByteArray blob = value.toByteArray();
        putBytes(blob.constData(), blob.size());
        return;
    }
    default:
        // Types without a form of their own, such as bool, are kept as the variant itself, and the
        // cell holds its place in boxed_.
        boxed_.push_back(value);
        fixed(ValueKind::Boxed, qint64(boxed_.size() - 1));
        return;
    }
}

const char* RowStore::finishRecord() {
    // Too few values would leave cells unwritten in uninitialised memory. On a throw used_ has not
    // moved, so the space is used again.
    if (column_ != columnCount_)
        throw DatabaseError(QStringLiteral("The driver returned %1 values for %2 columns").arg(column_).arg(columnCount_));
    // Rounded up so that the next record's cells are aligned.
    used_ = record_ + aligned(write_ - record_, cellBytes);
    return record_;
}

void RowStore::finishRow() {
    const char* record = finishRecord();
    const size_t slot = size_t(rowCount_) % indexSegmentRows;
    // A new index segment is needed for every indexSegmentRows rows. It is cut from the block
    // behind the record just finished, so finishRecord() has to come first. Full segments are not
    // moved as the index grows.
    if (slot == 0) {
        const qsizetype bytes = qsizetype(indexSegmentRows * sizeof(const char*));
        if (end_ - used_ < bytes)
            newBlock(bytes);
        index_.push_back(reinterpret_cast<const char**>(used_));
        used_ += bytes;
    }
    index_.back()[slot] = record;
    ++rowCount_;
}

void RowStore::append(const std::vector<QVariant>& values) {
    beginRow();
    for (const QVariant& value : values)
        put(value);
    finishRow();
}

// The new values may be longer, so they get a fresh record and the index entry is turned to it.
// The old record stays unused in its block until clear() or reset().
void RowStore::replace(int row, const std::vector<QVariant>& values) {
    beginRow();
    for (const QVariant& value : values)
        put(value);
    index_[size_t(row) / indexSegmentRows][size_t(row) % indexSegmentRows] = finishRecord();
}

// Expects value.kind to be set already. What it fills in are pointers into the store, not copies.
void RowStore::spanOf(StoredValue& value, const char* record, const char* cell) const {
    if (value.kind == ValueKind::Boxed) {
        qint64 at;
        std::memcpy(&at, cell, sizeof at);
        value.boxed = &boxed_[size_t(at)];
        return;
    }
    Span span;
    std::memcpy(&span, cell, sizeof span);
    value.data = record + span.offset;
    value.size = qsizetype(span.size);
}

std::vector<QVariant> RowStore::read(int row) const {
    std::vector<QVariant> values;
    values.reserve(size_t(columnCount_));
    for (int column = 0; column < columnCount_; ++column)
        values.push_back(value(row, column).toVariant());
    return values;
}

} // namespace db::detail

namespace db {

void RowWriter::null() { store_.putNull(); }
void RowWriter::integer(qint64 value) { store_.putInteger(value); }
void RowWriter::number(double value) { store_.putFloat(value); }

// An invalid date is stored as null, whatever the second.
void RowWriter::dateTime(const QDate& date, int secondOfDay) {
    if (date.isValid())
        store_.putDateTime(detail::RowStore::dateTimeStamp(date, secondOfDay));
    else
        store_.putNull();
}

void RowWriter::text(const char* utf8, qsizetype size) { store_.putUtf8(utf8, size); }
void RowWriter::text(const QString& value) { store_.putUtf16(value); }
void RowWriter::bytes(const char* data, qsizetype size) { store_.putBytes(data, size); }
void RowWriter::value(const QVariant& value) { store_.put(value); }

} // namespace db
