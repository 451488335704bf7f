#pragma once
// The single generation pass: walks the pipeline, opens and closes groups, keeps running sums and
// places bands on pages, breaking pages where a band no longer fits. It is driven a page at a time:
// each call reads only the records the next page needs, so its consumer can show, print or write
// that page (and let it go) before the rest exist.

#include "report/Report.h"
#include "report/TextElements.h"

#include <deque>
#include <functional>
#include <optional>

namespace report {

class ReportGenerator {
public:
    using StatusCallback = std::function<void(int pageNo)>;

    ReportGenerator(Report& report, const TextMeasurer& measurer, StatusCallback onNewPage);
    // Lays out until the next page is complete and hands it out; nullopt once every page has been.
    std::optional<Page> nextPage();
    // The detail bands printed so far.
    int detailLines() const { return detailLines_; }

private:
    enum class Stage { NotStarted, Records, Done };

    void begin();
    // One record of the pipeline, or the report's end once the records are exhausted.
    void step();
    void printRecord();
    void end();
    void prepare();
    void readRecord(Record& record) const;
    int breakLevel(const Record& current, const Record& last) const;
    void openGroups(int fromLevel);
    void closeGroups(int toLevel);
    bool printBand(const Band& band, const Record* previous);
    LayoutContext contextFor(const Band& band, const Record* previous, int pageNo) const;
    void place(const Page& fragment, double height);
    void placeSplit(const Page& fragment, double height);
    void startPage();
    void finishPage();
    double bottomLimit() const;
    double bodyTop() const { return bodyTop_; }

    Report& report_;
    const TextMeasurer& measurer_;
    StatusCallback onNewPage_;
    FieldTable fields_;
    std::vector<std::size_t> groupSlots_;
    std::vector<DBCalc*> calcs_;
    QDateTime printTime_;
    Record current_;
    Record last_;
    const Record* context_ = nullptr; // the record headers and footers read
    Stage stage_ = Stage::NotStarted;
    bool hasLast_ = false;
    std::deque<Page> finished_; // complete pages not handed out yet: a tall band may finish several
    int pagesFinished_ = 0;
    Page page_;
    Page fragment_;     // the band being placed
    Page pageFragment_; // page header and footer, which may print while a band is being placed
    double y_ = 0;
    double bodyTop_ = 0;
    int detailLines_ = 0;
};

} // namespace report
