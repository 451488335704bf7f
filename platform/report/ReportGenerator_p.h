#pragma once
// The single generation pass: walks the pipeline, opens and closes groups, keeps running sums and
// places bands on pages, breaking pages where a band no longer fits.

#include "report/Report.h"
#include "report/TextElements.h"

#include <functional>

namespace report {

class ReportGenerator {
public:
    using StatusCallback = std::function<void(int pageNo)>;

    ReportGenerator(Report& report, const TextMeasurer& measurer, StatusCallback onNewPage);
    std::vector<Page> run();
    // The detail bands printed by run().
    int detailLines() const { return detailLines_; }

private:
    void prepare();
    void readRecord(Record& record) const;
    int breakLevel(const Record& current, const Record& last) const;
    void openGroups(int fromLevel);
    void closeGroups(int toLevel);
    bool printBand(const Band& band, const Record* previous);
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
    std::vector<Page> pages_;
    Page page_;
    Page fragment_;     // the band being placed
    Page pageFragment_; // page header and footer, which may print while a band is being placed
    double y_ = 0;
    double bodyTop_ = 0;
    int detailLines_ = 0;
};

} // namespace report
