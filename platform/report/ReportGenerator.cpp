/*
 * Turns the pipeline's records into finished pages, one record per step, with nextPage() stepping
 * until a page is queued. A band is laid out into a fragment first and then placed at y_, which
 * may finish the open page and start another. The record after the printed one is read ahead, so a
 * changed break field is seen before the next detail prints. context_ picks the record that bands
 * read: the last printed one for group footers and the summary, the upcoming one for group headers
 * and details.
 */
#include "report/ReportGenerator_p.h"

#include "report/TextMeasurer.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace report {

namespace {
// Positions come from float sums of millimetres; this keeps a band that exactly fills the page on it.
constexpr double fitTolerance = 0.001;

void collectCalcs(const Band& band, std::vector<DBCalc*>& calcs) {
    for (const auto& element : band.elements())
        if (auto* calc = dynamic_cast<DBCalc*>(element.get()))
            calcs.push_back(calc);
}
} // namespace

// The report and the measurer are kept by reference, so both must outlive the generator.
ReportGenerator::ReportGenerator(Report& report, const TextMeasurer& measurer, StatusCallback onNewPage)
    : report_(report), measurer_(measurer), onNewPage_(std::move(onNewPage)) {}

void ReportGenerator::prepare() {
    std::vector<const Band*> bands{&report_.pageHeader(), &report_.detail(), &report_.summary(), &report_.pageFooter()};
    for (const auto& group : report_.groups()) {
        bands.push_back(&group->header());
        bands.push_back(&group->footer());
        groupSlots_.push_back(std::size_t(fields_.slot(group->breakField())));
    }
    for (const Band* band : bands) {
        band->prepare(fields_);
        collectCalcs(*band, calcs_);
    }
    for (DBCalc* calc : calcs_)
        calc->reset();
    // Sized only after groups and bands have asked for their slots, so that every slot handed out
    // indexes both vectors.
    const auto fieldCount = std::size_t(fields_.names().size());
    for (Record* record : {&current_, &last_}) {
        record->values.assign(fieldCount, QVariant());
        record->texts.assign(fieldCount, QString());
    }
    context_ = &current_;
}

void ReportGenerator::readRecord(Record& record) const {
    report_.pipeline()->read(fields_.names(), record.values, record.texts);
}

// Finds the outermost group whose break field changed; the groups inside it break too, even with
// equal values. With three groups and a change in the second, it returns 1: footers 2 and 1 print,
// then headers 1 and 2. A result equal to the group count means no break.
int ReportGenerator::breakLevel(const Record& current, const Record& last) const {
    for (std::size_t level = 0; level < groupSlots_.size(); ++level)
        if (current.values[groupSlots_[level]] != last.values[groupSlots_[level]])
            return int(level);
    return int(groupSlots_.size());
}

void ReportGenerator::openGroups(int fromLevel) {
    const auto& groups = report_.groups();
    for (std::size_t level = std::size_t(fromLevel); level < groups.size(); ++level) {
        Group& group = *groups[level];
        group.detailCount_ = 0;
        for (DBCalc* calc : calcs_)
            if (calc->resetGroup() == &group)
                calc->reset();
        printBand(group.header(), nullptr);
    }
}

void ReportGenerator::closeGroups(int toLevel) {
    const auto& groups = report_.groups();
    // Inner groups end first: their footers print before the footers of the groups around them.
    for (int level = int(groups.size()) - 1; level >= toLevel; --level)
        printBand(groups[std::size_t(level)]->footer(), nullptr);
}

std::optional<Page> ReportGenerator::nextPage() {
    // A step may finish no page or several, so pages still queued after the last step are handed
    // out before nullopt.
    while (finished_.empty() && stage_ != Stage::Done)
        step();
    if (finished_.empty())
        return std::nullopt;
    Page page = std::move(finished_.front());
    finished_.pop_front();
    return page;
}

void ReportGenerator::step() {
    if (stage_ == Stage::NotStarted)
        begin();
    else if (report_.pipeline()->eof())
        end();
    else
        printRecord();
}

void ReportGenerator::begin() {
    DataPipeline* pipeline = report_.pipeline();
    if (!pipeline)
        throw std::logic_error("The report has no data pipeline");
    prepare();
    printTime_ = QDateTime::currentDateTime();
    // Rebuilt from hour, minute and second, which drops the milliseconds: 14:05:09.730 becomes
    // 14:05:09. Every band gets this one time.
    printTime_.setTime(QTime(printTime_.time().hour(), printTime_.time().minute(), printTime_.time().second()));

    pipeline->first();
    // With no records, current_ keeps the empty values from prepare(), and the page header can
    // still be laid out.
    if (!pipeline->eof())
        readRecord(current_);
    startPage();
    stage_ = Stage::Records;
}

void ReportGenerator::printRecord() {
    DataPipeline& pipeline = *report_.pipeline();
    if (!hasLast_) {
        openGroups(0);
    } else {
        const int level = breakLevel(current_, last_);
        if (level < int(groupSlots_.size())) {
            // The closing groups ended with the previous record, so their footers read that one;
            // the headers that follow read the new one.
            context_ = &last_;
            closeGroups(level);
            context_ = &current_;
            openGroups(level);
        }
    }
    // Adding the record after the old footers and before the detail keeps it out of the finished
    // group's totals but includes it in a running sum on its own line.
    for (DBCalc* calc : calcs_)
        calc->accumulate(current_);
    if (printBand(report_.detail(), hasLast_ ? &last_ : nullptr)) {
        ++detailLines_;
        for (const auto& group : report_.groups())
            ++group->detailCount_;
    }
    // After the swap the printed record lives in last_, so context_ has to follow it. At the end
    // of the data it stays there for the closing footers.
    std::swap(current_, last_);
    context_ = &last_;
    hasLast_ = true;
    pipeline.next();
    if (!pipeline.eof()) {
        readRecord(current_);
        context_ = &current_;
    }
}

void ReportGenerator::end() {
    // Without a printed record no group was ever opened, so there are no group footers to print.
    if (hasLast_) {
        context_ = &last_;
        closeGroups(0);
    }
    printBand(report_.summary(), nullptr);
    finishPage();
    stage_ = Stage::Done;
}

bool ReportGenerator::printBand(const Band& band, const Record* previous) {
    band.raiseBeforePrint();
    if (!band.isVisible())
        return false;
    fragment_.clear();
    const double height = band.layout(contextFor(band, previous, pagesFinished_ + 1), fragment_);
    place(fragment_, height);
    return true;
}

LayoutContext ReportGenerator::contextFor(const Band& band, const Record* previous, int pageNo) const {
    return {measurer_, *context_, previous, pageNo, printTime_, band, report_.pageSetup().printableWidth()};
}

// The footer's height is reserved whether or not the footer is visible. On 297 mm paper with a 10
// mm bottom margin and a 15 mm footer, bands end at 272.
double ReportGenerator::bottomLimit() const {
    const PageSetup& setup = report_.pageSetup();
    return setup.paperMm.height() - setup.marginsMm.bottom() - report_.pageFooter().height();
}

void ReportGenerator::place(const Page& fragment, double height) {
    if (y_ + height <= bottomLimit() + fitTolerance) {
        page_.append(fragment, QPointF(report_.pageSetup().marginsMm.left(), y_));
        y_ += height;
        return;
    }
    // A band that fits on a page of its own moves there whole, keeping its lines together.
    if (height <= bottomLimit() - bodyTop() + fitTolerance) {
        finishPage();
        startPage();
        page_.append(fragment, QPointF(report_.pageSetup().marginsMm.left(), y_));
        y_ += height;
        return;
    }
    placeSplit(fragment, height);
}

void ReportGenerator::placeSplit(const Page& fragment, double height) {
    // Taller than a page: the band continues on the next pages, cut above the first command that
    // would cross the page end, so memo lines are never cut through.
    const double left = report_.pageSetup().marginsMm.left();
    // How much of the fragment, measured from its top, is already on earlier pages.
    double from = 0;
    for (;;) {
        const double available = bottomLimit() - y_;
        double cut = std::numeric_limits<double>::infinity();
        // With 200 mm available and 6 mm lines from 0, the line at 198 would end at 204, so the
        // cut is 198 and the next page continues from there.
        for (const DrawCommand& command : fragment.commands())
            if (command.y >= from && command.y + std::max(0.0f, command.h) > from + available + fitTolerance)
                cut = std::min(cut, double(command.y));
        if (cut == std::numeric_limits<double>::infinity()) {
            page_.append(fragment, QPointF(left, y_ - from), from);
            // Blank space below the last command may run past the page end; the clamp keeps y_
            // within the body.
            y_ = std::min(bottomLimit(), y_ + height - from);
            return;
        }
        // The very next command does not fit. If the body already holds something, the same part
        // is tried again on a fresh page, where y_ equals bodyTop() and this branch is not
        // repeated.
        if (cut <= from) {
            if (y_ > bodyTop() + fitTolerance) {
                finishPage();
                startPage();
                continue;
            }
            // Even a fresh page cannot hold the next command: print it cut rather than loop forever.
            cut = std::numeric_limits<double>::infinity();
            for (const DrawCommand& command : fragment.commands())
                if (command.y > from)
                    cut = std::min(cut, double(command.y));
        }
        // Subtracting from lifts the fragment so that its first unprinted command lands at y_:
        // with y_ 30 and from 198, the offset is -168.
        page_.append(fragment, QPointF(left, y_ - from), from, cut);
        if (cut == std::numeric_limits<double>::infinity())
            return;
        from = cut;
        finishPage();
        startPage();
    }
}

void ReportGenerator::startPage() {
    const PageSetup& setup = report_.pageSetup();
    page_ = Page(setup.paperMm);
    page_.setNumber(pagesFinished_ + 1);
    if (onNewPage_)
        onNewPage_(page_.number());
    y_ = setup.marginsMm.top();
    const Band& header = report_.pageHeader();
    header.raiseBeforePrint();
    if (header.isVisible()) {
        pageFragment_.clear();
        const double height = header.layout(contextFor(header, nullptr, page_.number()), pageFragment_);
        page_.append(pageFragment_, QPointF(setup.marginsMm.left(), y_));
        y_ += height;
    }
    // Recorded after the header, so place() can tell how much room a fresh page's body offers.
    bodyTop_ = y_;
}

void ReportGenerator::finishPage() {
    const PageSetup& setup = report_.pageSetup();
    const Band& footer = report_.pageFooter();
    footer.raiseBeforePrint();
    if (footer.isVisible()) {
        pageFragment_.clear();
        footer.layout(contextFor(footer, nullptr, page_.number()), pageFragment_);
        // Anchored at the bottom limit rather than y_, so the footer sits at the same height
        // however full the page is.
        page_.append(pageFragment_, QPointF(setup.marginsMm.left(), bottomLimit()));
    }
    page_.squeeze();
    finished_.push_back(std::move(page_));
    // Raised only once the page is queued, since pagesFinished_ + 1 is the number of the open
    // page.
    ++pagesFinished_;
    page_ = Page(setup.paperMm);
}

} // namespace report
