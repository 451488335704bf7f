#pragma once
// The screen device: shows the pages of a bound report one at a time, with paging, zoom and a
// scroll box whose bars callers read and set. Only the page in view is painted, from a picture
// of it kept for the current zoom.
//
// The viewer generates in short slices between the events of the user-interface thread: the first
// page shows as soon as it is laid out and the window answers while the rest are made. A move to a
// page not made yet waits for it (the status keeps counting the pages) and can be given up by
// any other move or by stopping the generation. While a slice waits for a statement that reads the
// report's next rows, the window's events are handled (db/StatementProgress.h), and stopping the
// generation gives that statement up. Once the last page is made, the running action's snapshot
// ends (db::WorkUnit::releaseSnapshot): the pages stay on screen with no transaction behind them.

#include "report/PagePainter.h"
#include "report/PageStore.h"

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace report {

class PageStream;
class Report;

enum ZoomSetting { zsWholePage, zsPageWidth, zsPercentage };

class ReportViewer;

// The viewer's scrolling surface as its callers see it: the visible height and, per bar, the
// position, the whole range scrolled over and the line increment.
class ScrollBox {
public:
    explicit ScrollBox(ReportViewer& viewer) : viewer_(viewer) {}
    int clientHeight() const;
    int clientWidth() const;
    int position(Qt::Orientation orientation) const;
    void setPosition(Qt::Orientation orientation, int position);
    // The extent scrolled over: the page with its dead space, never less than the visible area.
    int range(Qt::Orientation orientation) const;
    int increment(Qt::Orientation orientation) const;

private:
    ReportViewer& viewer_;
};

class ReportViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    // Binds a report for the screen; the generations it is asked for appear here.
    void setReport(Report* report);
    Report* report() const { return report_; }

    // The moves show an existing page at once. While the report generates, a page past the last
    // one made (the last page itself for lastPage) is shown once it exists; pages outside the
    // finished report are brought to the nearest page (and still raise pageChange).
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void gotoPage(int pageNo);
    int absolutePageNo() const { return pageNo_; }
    // The pages made so far, and one of them (1-based) as it is shown; valid until the next call.
    int pageCount() const { return store_.count(); }
    const Page& page(int pageNo) { return store_.at(pageNo - 1); }
    bool isGenerating() const { return stream_ != nullptr; }
    // Ends a running generation where it is, with a print waiting for it; the pages made stay.
    void stopGeneration();
    QString status() const { return status_; }
    // Bytes the pages made so far hold.
    std::size_t pagesMemoryBytes() const { return store_.memoryBytes(); }

    int zoomPercentage() const { return zoomPercentage_; }
    void setZoomPercentage(int percentage);
    ZoomSetting zoomSetting() const { return zoomSetting_; }
    void setZoomSetting(ZoomSetting setting);
    // The scale the page is shown at, in percent of its natural size on this screen.
    double effectiveZoom() const;

    // Prints the bound report on the printer and then puts its device back as it was. While the
    // report generates here, the print waits for the last page.
    void print();

    ScrollBox& scrollBox() { return scrollBox_; }
    // Free space around the page, in pixels.
    static constexpr int deadSpace = 30;

signals:
    void pageChange();
    void statusChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void startGeneration();
    // Lays out pages for a few tens of milliseconds, then lets the event loop run.
    void generateSlice();
    // The pages of one slice; true once the report is complete.
    bool laySlice();
    // The progress handler while a slice runs: handles the window's events; false once the
    // generation is to stop.
    bool answerWhileReading();
    void generationDone();
    void printNow();
    void setStatus(const QString& status);
    // "Página N de M" for the page shown.
    void showPageStatus();
    void showPage(int requested);
    void updateGeometry();
    QSize pageSizePx() const;
    double screenPxPerMm() const;

    QPointer<Report> report_;
    std::unique_ptr<PageStream> stream_;
    QTimer slices_;
    PageStore store_;
    int wantedPage_ = 0; // a page asked for before it exists; 0: none
    bool inSlice_ = false;
    bool stopAsked_ = false; // by an event handled inside a slice
    bool printWaiting_ = false;
    int pageNo_ = 0;
    QString status_;
    int zoomPercentage_ = 100;
    ZoomSetting zoomSetting_ = zsPageWidth;
    PagePainter painter_;
    QPixmap pageCache_;
    ScrollBox scrollBox_{*this};
    QMetaObject::Connection requestConnection_;
    QMetaObject::Connection statusConnection_;
};

} // namespace report
