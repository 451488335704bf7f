#pragma once
// The pages a viewer has been handed, kept compact: each page is stored as compressed bytes and
// only the few pages looked at last are kept whole. A long report's preview then costs a few
// kilobytes per page instead of the page objects' tens, and paging back and forth re-reads a page
// far faster than laying it out again.

#include "report/Page.h"

#include <QByteArray>
#include <QHash>

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

namespace report {

class PageStore {
public:
    // Whole pages kept besides the compressed ones: the page shown and its neighbours.
    static constexpr std::size_t wholePagesKept = 4;

    void clear();
    void append(const Page& page);
    int count() const { return int(packed_.size()); }
    // The page at index (0-based); valid until the next call on the store.
    const Page& at(int index);
    // Bytes held for the pages: compressed pages and the whole pages kept.
    std::size_t memoryBytes() const;

private:
    std::vector<QByteArray> packed_;
    std::deque<std::pair<int, Page>> whole_; // most recently used first
    // Every distinct image of the report, once.
    std::vector<QImage> images_;
    QHash<qint64, std::uint32_t> imageIds_;
};

} // namespace report
