#pragma once
// The rows a query has fetched so far, kept compactly so that First and bookmarks can go back to
// them without asking the server again: one 8-byte cell and one kind byte per value, text and
// blobs in shared arenas. Private to the layer.

#include <QByteArray>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace db::detail {

class RowStore {
public:
    // Forgets every row and sets the width of the rows to come.
    void reset(int columnCount);
    int rowCount() const { return rowCount_; }

    void append(const std::vector<QVariant>& row);
    // Rewrites a stored row (local edits). Text and blobs it replaces stay in the arenas until reset.
    void replace(int row, const std::vector<QVariant>& values);
    void read(int row, std::vector<QVariant>& out) const;

private:
    enum Kind : std::uint8_t { Null, Integer, Float, DateTime, Text, Bytes, Boxed };
    union Cell {
        qint64 integer;
        double number;
        struct {
            std::uint32_t offset;
            std::uint32_t length;
        } span;
    };

    void store(size_t at, const QVariant& value);
    QVariant load(size_t at) const;
    std::uint32_t arenaOffset(size_t size, size_t length) const;

    int columnCount_ = 0;
    int rowCount_ = 0;
    std::vector<Cell> cells_;
    std::vector<std::uint8_t> kinds_;
    std::vector<char16_t> text_;
    QByteArray bytes_;
    // Values of any other type, which no driver is expected to return; kept so nothing is lost.
    std::vector<QVariant> boxed_;
};

} // namespace db::detail
