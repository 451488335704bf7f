#pragma once
// A banded report: page setup, bands, groups and the pipeline it reads. Each generation is one
// pass over the pipeline that produces pages as plain values and caches them; the devices
// ("Screen" for viewers, "Printer", "PDFFile") paint those pages with one painter.

#include "report/Band.h"
#include "report/DataPipeline.h"
#include "report/Page.h"

#include <QMarginsF>
#include <QObject>
#include <QSizeF>

#include <functional>
#include <memory>
#include <vector>

class QPrinter;

namespace report {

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

    // Prints to the current device: generates for the viewers on "Screen", shows the print
    // dialog (when asked) and prints on "Printer", writes the file on "PDFFile". A file chosen in
    // the print dialog (print to file allowed) is written as on "PDFFile". Failures are thrown.
    void print();
    // Generates the pages for the viewers bound to this report, whatever the device.
    void printToDevices();

    // The pages of the last generation. Viewers hold on to the shared set they show, so a later
    // generation (a print started from the preview) never pulls pages from under them.
    const std::vector<Page>& pages() const { return *pages_; }
    std::shared_ptr<const std::vector<Page>> sharedPages() const { return pages_; }
    int pageCount() const { return int(pages_->size()); }
    // The detail lines the last generation printed.
    int detailLineCount() const { return detailLines_; }
    // Runs a generation and keeps its pages, without handing them to any device.
    void generate();

signals:
    void statusChanged(const QString& status);
    // A generation finished; the viewers show its pages.
    void pagesGenerated();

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
    std::unique_ptr<TextMeasurer> measurer_;
    std::shared_ptr<const std::vector<Page>> pages_;
    int detailLines_ = 0;
};

} // namespace report
