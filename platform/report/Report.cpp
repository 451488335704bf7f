/*
 * Runs a report's generations and sends their pages to the chosen device. A stream pulls pages
 * from its generator one at a time, and the report and its running stream point at each other
 * until detach clears both sides, whichever of them ends first. Totals reach the report only when
 * the generator runs out of pages.
 */
#include "report/Report.h"

#include "report/PrintDevices_p.h"
#include "report/ReportGenerator_p.h"
#include "report/SpoolerJob_p.h"
#include "report/TextMeasurer.h"
#include "ui/MessageHub.h"

#include <QPrintDialog>
#include <QPrinter>

#include <stdexcept>

namespace report {

ReportActivity& reportActivity() {
    static ReportActivity activity;
    return activity;
}

PageStream::PageStream(Report& report, std::unique_ptr<ReportGenerator> generator)
    : report_(&report), generator_(std::move(generator)) {}

PageStream::~PageStream() {
    detach();
}

// May run more than once: next() detaches at the end or on a failure, and the destructor calls it
// again. Dropping the generator is what makes later calls to next() return nullopt.
void PageStream::detach() {
    if (report_)
        report_->stream_ = nullptr;
    report_ = nullptr;
    generator_.reset();
}

std::optional<Page> PageStream::next() {
    if (!generator_)
        return std::nullopt;
    std::optional<Page> page;
    try {
        page = generator_->nextPage();
    } catch (...) {
        detach();
        throw;
    }
    if (page) {
        ++pagesDone_;
        return page;
    }
    // Comes before detach, which clears both report_ and the generator holding the line count.
    // Directly connected listeners thus run while the report still counts as generating, and
    // starting another generation from one throws.
    report_->generationEnded(*this, generator_->detailLines());
    detach();
    return std::nullopt;
}

Report::Report(QObject* parent) : QObject(parent) {}

Report::~Report() {
    // A stream that outlives its report ends there rather than reading a report that is gone.
    if (stream_)
        stream_->detach();
}

Group& Report::addGroup(const QString& breakField) {
    // Each group has its own allocation, so the returned reference stays valid as more are added.
    groups_.push_back(std::make_unique<Group>(breakField));
    return *groups_.back();
}

void Report::setDeviceType(const QString& deviceType) {
    // Names are checked here because print() treats whatever is neither "Screen" nor "PDFFile" as
    // the printer.
    if (deviceType != QLatin1String("Screen") && deviceType != QLatin1String("Printer") &&
        deviceType != QLatin1String("PDFFile"))
        throw std::invalid_argument("Unknown report device: " + deviceType.toStdString());
    deviceType_ = deviceType;
}

QPrinter& Report::printer() {
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

std::unique_ptr<PageStream> Report::startGeneration() {
    if (stream_)
        throw std::logic_error("The report is already being generated");
    // Cleared only after the check above, so a refused call leaves the running generation alone. A
    // generation dropped midway leaves both totals at 0.
    pages_.clear();
    pageCount_ = 0;
    detailLines_ = 0;
    emit reportActivity().generationStarted(this);
    if (beforePrint_)
        beforePrint_();
    if (!measurer_)
        measurer_ = std::make_unique<TextMeasurer>();
    auto generator = std::make_unique<ReportGenerator>(*this, *measurer_, [this](int pageNo) {
        emit statusChanged(QStringLiteral("Gerando página %1...").arg(pageNo));
    });
    // The constructor is private to PageStream and its friend Report, so make_unique cannot call
    // it.
    std::unique_ptr<PageStream> stream(new PageStream(*this, std::move(generator)));
    // Set last, so a handler that throws above does not leave the report marked as generating.
    stream_ = stream.get();
    return stream;
}

void Report::generationEnded(const PageStream& stream, int detailLines) {
    pageCount_ = stream.pagesDone();
    detailLines_ = detailLines;
    emit reportActivity().generationFinished(this);
}

void Report::generate() {
    const std::unique_ptr<PageStream> stream = startGeneration();
    // If a page fails, the ones before it stay in pages_ while pageCount_ remains 0.
    while (std::optional<Page> page = stream->next())
        pages_.push_back(std::move(*page));
}

void Report::printToDevices() {
    emit generationRequested();
}

void Report::print(int knownPageCount) {
    if (deviceType_ == QLatin1String("Screen")) {
        printToDevices();
        return;
    }
    if (deviceType_ == QLatin1String("PDFFile")) {
        const std::unique_ptr<PageStream> stream = startGeneration();
        writePdf(*stream, PageSpan(), pageSetup_.paperMm, textFileName_, title());
        return;
    }
    QPrinter& target = printer();
    preparePrinter(target, pageSetup_.paperMm, documentName_);
    if (showPrintDialog_) {
        offerWholeReport(target);
        QPrintDialog dialog(&target);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, allowPrintToFile_);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        if (knownPageCount > 0)
            dialog.setMinMax(1, knownPageCount);
        // Through the message hub, so that scripted sessions can answer the dialog too.
        if (ui::showModal(dialog) != QDialog::Accepted)
            return;
    }
    // Started only once the dialog is accepted, so cancelling neither raises BeforePrint nor reads
    // the pipeline.
    const std::unique_ptr<PageStream> stream = startGeneration();
    // A file (chosen in the dialog, or set by the caller) is written by the PDF device, which never
    // leaves a partial file.
    if (!target.outputFileName().isEmpty())
        writePdf(*stream, chosenPages(target), pageSetup_.paperMm, target.outputFileName(), title());
    else
        spoolPages(*stream, target, title(), knownPageCount);
}

} // namespace report
