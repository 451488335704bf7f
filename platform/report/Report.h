#pragma once
// A banded report: page setup, bands, groups and the pipeline it reads. Each generation is one
// pass over the pipeline that produces pages as plain values, handed out one at a time as each is
// complete (PageStream); the devices ("Screen" for viewers, "Printer", "PDFFile") paint each page
// with one painter as it comes, so a report's first page is ready long before its last and no
// device needs to hold every page at once.

#include "report/Band.h"
#include "report/DataPipeline.h"
#include "report/Page.h"

#include <QMarginsF>
#include <QObject>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPrinter;

namespace report {

class ReportGenerator;
class TextMeasurer;

struct PageSetup {
    QSizeF paperMm{210.0, 297.0};
    QMarginsF marginsMm{6.35, 6.35, 6.35, 6.35};
    double printableWidth() const { return paperMm.width() - marginsMm.left() - marginsMm.right(); }
};

class Report;

// Where every report announces its generations, whoever owns it: a program that drives a module's
// form without seeing the module's report objects follows the progress and counts the pages here.
class ReportActivity : public QObject {
    Q_OBJECT
signals:
    void generationStarted(report::Report* report);
    void generationFinished(report::Report* report);
};

ReportActivity& reportActivity();

// One generation in progress. Every call lays out only as much of the report as the next page
// needs; pages come in order. A report runs one generation at a time, since they share its
// pipeline; dropping the stream before its end stops the generation and leaves the report ready
// for the next one.
class PageStream {
public:
    ~PageStream();
    PageStream(const PageStream&) = delete;
    PageStream& operator=(const PageStream&) = delete;

    // The next page; nullopt once the report is complete (and from then on). Failures are thrown
    // and end the generation.
    std::optional<Page> next();
    bool atEnd() const { return !generator_; }
    // Pages handed out so far.
    int pagesDone() const { return pagesDone_; }

private:
    friend class Report;
    PageStream(Report& report, std::unique_ptr<ReportGenerator> generator);
    void detach();

    Report* report_;
    std::unique_ptr<ReportGenerator> generator_;
    int pagesDone_ = 0;
};

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    PageSetup& pageSetup() { return pageSetup_; }
    const PageSetup& pageSetup() const { return pageSetup_; }
    QString documentName() const { return documentName_; }
    void setDocumentName(const QString& name) { documentName_ = name; }
    // The title a PDF file of the report carries in its properties; the document name, which is
    // what a printer queue shows, while none is set.
    QString title() const { return title_.isEmpty() ? documentName_ : title_; }
    void setTitle(const QString& title) { title_ = title; }

    // The pipeline is the caller's and is read from its first record at each generation.
    DataPipeline* pipeline() const { return pipeline_; }
    void setPipeline(DataPipeline* pipeline) { pipeline_ = pipeline; }

    Band& pageHeader() { return pageHeader_; }
    Band& detail() { return detail_; }
    Band& summary() { return summary_; }
    Band& pageFooter() { return pageFooter_; }
    // Groups nest in the order they are added: the first is the outermost.
    Group& addGroup(const QString& breakField);
    const std::vector<std::unique_ptr<Group>>& groups() const { return groups_; }

    // Raised before each generation; handlers fill captions and pictures there.
    void setBeforePrint(std::function<void()> handler) { beforePrint_ = std::move(handler); }

    // "Screen", "Printer" or "PDFFile".
    QString deviceType() const { return deviceType_; }
    void setDeviceType(const QString& deviceType);
    bool showPrintDialog() const { return showPrintDialog_; }
    void setShowPrintDialog(bool show) { showPrintDialog_ = show; }
    bool allowPrintToFile() const { return allowPrintToFile_; }
    void setAllowPrintToFile(bool allow) { allowPrintToFile_ = allow; }
    // The file a "PDFFile" print writes.
    QString textFileName() const { return textFileName_; }
    void setTextFileName(const QString& path) { textFileName_ = path; }
    // The printer a "Printer" print uses; its settings persist between prints of this report.
    QPrinter& printer();

    // Prints to the current device: asks the viewers to generate on "Screen", shows the print
    // dialog (when asked) and prints on "Printer", writes the file on "PDFFile"; paper devices get
    // each page as it is laid out. The dialog offers every page and one copy at each print, and only
    // pages 1 to knownPageCount when the caller has laid the report out already (0: not known). A
    // file chosen in the print dialog is written as on "PDFFile"; a printer gets one job, complete or
    // not at all. Failures, and a page range without any of the report's pages, are thrown.
    void print(int knownPageCount = 0);
    // Asks the viewers bound to this report to generate its pages, whatever the device.
    void printToDevices();

    // Starts a generation: raises BeforePrint and announces it. Throws while another one runs.
    std::unique_ptr<PageStream> startGeneration();
    bool isGenerating() const { return stream_ != nullptr; }

    // Runs a whole generation and keeps its pages, for callers that read every page at once.
    void generate();
    // The pages kept by generate(); a generation handed to a device keeps none.
    const std::vector<Page>& pages() const { return pages_; }
    // The pages and detail lines of the last generation that reached its end.
    int pageCount() const { return pageCount_; }
    int detailLineCount() const { return detailLines_; }

signals:
    void statusChanged(const QString& status);
    // printToDevices() was called: the viewers start a generation of their own.
    void generationRequested();

private:
    PageSetup pageSetup_;
    QString documentName_ = QStringLiteral("Report");
    QString title_;
    DataPipeline* pipeline_ = nullptr;
    Band pageHeader_{BandKind::PageHeader, 0};
    Band detail_{BandKind::Detail, 0};
    Band summary_{BandKind::Summary, 0};
    Band pageFooter_{BandKind::PageFooter, 0};
    std::vector<std::unique_ptr<Group>> groups_;
    std::function<void()> beforePrint_;
    QString deviceType_ = QStringLiteral("Screen");
    bool showPrintDialog_ = true;
    bool allowPrintToFile_ = false;
    QString textFileName_;
    std::unique_ptr<QPrinter> printer_;
    friend class PageStream;
    void generationEnded(const PageStream& stream, int detailLines);

    std::unique_ptr<TextMeasurer> measurer_;
    PageStream* stream_ = nullptr;
    std::vector<Page> pages_;
    int pageCount_ = 0;
    int detailLines_ = 0;
};

} // namespace report
