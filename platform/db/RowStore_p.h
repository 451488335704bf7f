#pragma once
// The rows a query has fetched so far, kept compactly so that First and bookmarks can go back to
// them without asking the server again (or, for a forward-only query, only the row it stands on).
// Private to the layer.
//
// Each row is one record in large blocks that never move: a kind byte per value, an 8-byte cell
// per value, then the row's text and blob bytes. Text stays as the driver sent it (UTF-8 from an
// engine, UTF-16 from a QString) and becomes a QString only when a field reads it. A record is
// written once; a local edit writes a new record for its row.

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace db::detail {

enum class ValueKind : std::uint8_t { Null, Integer, Float, DateTime, Utf8, Utf16, Bytes, Boxed };

// One value as read back from the store; valid while the store is neither reset nor written.
struct StoredValue {
    ValueKind kind = ValueKind::Null;
    qint64 integer = 0; // Integer; DateTime as Julian day * 86400 + second of the day
    double number = 0;
    const char* data = nullptr; // Utf8, Utf16, Bytes
    qsizetype size = 0;         // in bytes
    const QVariant* boxed = nullptr;

    bool isText() const { return kind == ValueKind::Utf8 || kind == ValueKind::Utf16; }
    QString text() const;
    QDateTime dateTime() const;
    QVariant toVariant() const;
};

class RowStore {
public:
    RowStore() = default;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // Forgets every row, releases the memory and sets the width of the rows to come.
    void reset(int columnCount);
    // Forgets every row but keeps the newest block, for a store that holds one row at a time and
    // would otherwise give its memory back and ask for it again on every row.
    void clear();
    int rowCount() const { return rowCount_; }

    // Writing a row: beginRow(), one put per column in order, finishRow(). A row that is begun
    // again or never finished (the driver failed half-way) leaves nothing behind.
    void beginRow();
    void putNull() { fixed(ValueKind::Null, 0); }
    void putInteger(qint64 value) { fixed(ValueKind::Integer, value); }
    void putFloat(double value);
    void putDateTime(qint64 stamp) { fixed(ValueKind::DateTime, stamp); }
    void putUtf8(const char* data, qsizetype size) { spanned(ValueKind::Utf8, data, size, 1); }
    void putUtf16(const QString& text);
    void putBytes(const char* data, qsizetype size) { spanned(ValueKind::Bytes, data, size, 1); }
    void put(const QVariant& value);
    void finishRow();

    void append(const std::vector<QVariant>& values);
    // Local edits: the row's new values go into a new record; the old one stays until reset.
    void replace(int row, const std::vector<QVariant>& values);

    StoredValue value(int row, int column) const { return valueAt(record(row), column); }
    // A row's record stays where it is until the store is reset, cleared or written for that row
    // again, so a reader may hold on to it and read its values without finding it each time.
    const char* record(int row) const {
        return index_[size_t(row) / indexSegmentRows][size_t(row) % indexSegmentRows];
    }
    StoredValue valueAt(const char* record, int column) const {
        StoredValue value;
        value.kind = ValueKind(record[column]);
        const char* cell = record + kindBytes_ + qsizetype(sizeof(qint64)) * column;
        switch (value.kind) {
        case ValueKind::Null:
            break;
        case ValueKind::Integer:
        case ValueKind::DateTime:
            std::memcpy(&value.integer, cell, sizeof value.integer);
            break;
        case ValueKind::Float:
            std::memcpy(&value.number, cell, sizeof value.number);
            break;
        default:
            spanOf(value, record, cell);
            break;
        }
        return value;
    }
    std::vector<QVariant> read(int row) const;

    static qint64 dateTimeStamp(const QDate& date, int secondOfDay);

private:
    void fixed(ValueKind kind, qint64 bits) {
        char* at = nextColumn(kind);
        std::memcpy(at, &bits, sizeof bits);
    }
    char* nextColumn(ValueKind kind) {
        if (column_ >= columnCount_)
            tooManyValues();
        record_[column_] = char(kind);
        return record_ + kindBytes_ + qsizetype(sizeof(qint64)) * column_++;
    }
    [[noreturn]] void tooManyValues() const;
    void spanned(ValueKind kind, const char* data, qsizetype size, qsizetype alignment);
    void spanOf(StoredValue& value, const char* record, const char* cell) const;
    void reserve(qsizetype bytes);
    void newBlock(qsizetype minimum);
    const char* finishRecord();

    int columnCount_ = 0;
    qsizetype kindBytes_ = 0;  // the kind bytes, padded to keep the cells aligned
    qsizetype fixedBytes_ = 0; // kinds and cells
    struct FreeBlock {
        void operator()(void* block) const;
    };
    std::vector<std::unique_ptr<char, FreeBlock>> blocks_;
    char* used_ = nullptr; // end of the finished records in the last block
    char* end_ = nullptr;  // end of the last block
    // Where each row's record starts, in segments that live in the blocks too.
    static constexpr size_t indexSegmentRows = 512;
    std::vector<const char**> index_;
    int rowCount_ = 0;
    // The record being written.
    char* record_ = nullptr;
    char* write_ = nullptr;
    int column_ = 0;
    // Values of any other type, which no driver is expected to return; kept so nothing is lost.
    std::vector<QVariant> boxed_;
};

} // namespace db::detail
