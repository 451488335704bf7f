#pragma once
// The pages a viewer has been handed, kept out of memory: each page is compressed and written to a
// private temporary file, and only its place in that file stays in memory, besides the few pages
// looked at last, kept whole. A long report's preview then costs a few bytes per page in memory
// (a 4,000-page preview about as much as a 400-page one), and paging back and forth re-reads a page
// far faster than laying it out again.

#include "report/Page.h"

#include <QHash>
#include <QTemporaryFile>

#include <cstddef>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace report {

class PageStore {
public:
    // Whole pages kept in memory: the page shown and its neighbours.
    static constexpr std::size_t wholePagesKept = 4;

    PageStore();
    ~PageStore();
    PageStore(const PageStore&) = delete;
    PageStore& operator=(const PageStore&) = delete;

    // Forgets every page and removes the file holding them.
    void clear();
    void append(const Page& page);
    int count() const { return int(places_.size()); }
    // The page at index (0-based); valid until the next call on the store.
    const Page& at(int index);
    // Bytes held in memory for the pages: their places in the file and the whole pages kept.
    std::size_t memoryBytes() const;

private:
    struct Place {
        qint64 offset;
        qint64 size;
    };

    QTemporaryFile& file();

    std::unique_ptr<QTemporaryFile> file_; // opened with the first page
    qint64 fileEnd_ = 0;
    std::vector<Place> places_;
    std::deque<std::pair<int, Page>> whole_; // most recently used first
    // Every distinct image of the report, once.
    std::vector<QImage> images_;
    QHash<qint64, std::uint32_t> imageIds_;
};

} // namespace report
