#include "report/ReportViewer.h"

#include "db/StatementProgress.h"
#include "db/WorkUnit.h"
#include "report/Report.h"
#include "ui/Guard.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>

#include <algorithm>
#include <limits>
#include <utility>

namespace report {

namespace {
constexpr int lineIncrement = 20;
// Long enough that handing control back to the event loop costs little, short enough that keys and
// paints wait no longer than a frame or two.
constexpr int sliceMs = 30;
constexpr int lastPageWanted = std::numeric_limits<int>::max();
} // namespace

int ScrollBox::clientHeight() const {
    return viewer_.viewport()->height();
}

int ScrollBox::clientWidth() const {
    return viewer_.viewport()->width();
}

static QScrollBar* barOf(ReportViewer& viewer, Qt::Orientation orientation) {
    return orientation == Qt::Vertical ? viewer.verticalScrollBar() : viewer.horizontalScrollBar();
}

int ScrollBox::position(Qt::Orientation orientation) const {
    return barOf(viewer_, orientation)->value();
}

void ScrollBox::setPosition(Qt::Orientation orientation, int position) {
    barOf(viewer_, orientation)->setValue(position);
}

int ScrollBox::range(Qt::Orientation orientation) const {
    const QScrollBar* bar = barOf(viewer_, orientation);
    return bar->maximum() + bar->pageStep();
}

int ScrollBox::increment(Qt::Orientation orientation) const {
    return barOf(viewer_, orientation)->singleStep();
}

ReportViewer::ReportViewer(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
        bar->setSingleStep(lineIncrement);
    slices_.setSingleShot(true);
    slices_.setInterval(0);
    // Generation errors reach the exception handler, as any other error of the user's action.
    ui::connectGuarded(&slices_, &QTimer::timeout, this, &ReportViewer::generateSlice);
    updateGeometry();
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReport(Report* report) {
    stopGeneration();
    disconnect(requestConnection_);
    disconnect(statusConnection_);
    report_ = report;
    store_.clear();
    pageNo_ = 0;
    pageCache_ = QPixmap();
    if (report_) {
        // A failure at the start of a generation reaches the exception handler like one in its slices.
        requestConnection_ =
            ui::connectGuarded(report_.data(), &Report::generationRequested, this, &ReportViewer::startGeneration);
        statusConnection_ = connect(report_, &Report::statusChanged, this, &ReportViewer::setStatus);
    }
    updateGeometry();
    viewport()->update();
}

void ReportViewer::startGeneration() {
    stopGeneration();
    store_.clear();
    pageNo_ = 0;
    pageCache_ = QPixmap();
    viewport()->update();
    stream_ = report_->startGeneration();
    // The first page at once: a report that cannot start fails here, before anyone waits for it.
    generateSlice();
}

void ReportViewer::generateSlice() {
    if (!stream_ || inSlice_)
        return;
    bool finished = false;
    {
        // A page's rows may come from a statement that runs now (a report read in parts reads its
        // next part when the pages reach it). Meanwhile the window answers: the person pages
        // through what is made, or leaves, which gives the statement up.
        inSlice_ = true;
        stopAsked_ = false;
        const auto leave = qScopeGuard([this] { inSlice_ = false; });
        const db::ScopedProgressHandler answering([this] { return answerWhileReading(); });
        try {
            finished = laySlice();
        } catch (...) {
            inSlice_ = false;
            const bool left = stopAsked_;
            stopGeneration();
            // A statement given up because the person left is no error of theirs.
            if (!left)
                throw;
            return;
        }
    }
    if (stopAsked_)
        stopGeneration();
    else if (finished)
        generationDone();
    else
        slices_.start();
}

bool ReportViewer::laySlice() {
    QElapsedTimer slice;
    slice.start();
    do {
        std::optional<Page> page = stream_->next();
        if (!page)
            return true;
        store_.append(*page);
        if (pageNo_ == 0) {
            showPage(1);
            // The first page gets painted before anything else is laid out.
            return false;
        }
        if (wantedPage_ != 0 && wantedPage_ <= pageCount())
            showPage(wantedPage_);
    } while (!slice.hasExpired(sliceMs) && !stopAsked_);
    return false;
}

bool ReportViewer::answerWhileReading() {
    QCoreApplication::processEvents();
    return !stopAsked_;
}

void ReportViewer::generationDone() {
    stream_.reset();
    // Every page is made and the query holds its rows for a print from here: the person may look at
    // the pages for as long as they like without the server keeping a snapshot (and every row it
    // keeps from cleanup) for them.
    if (db::WorkUnit::active())
        db::WorkUnit::releaseSnapshot();
    const int wanted = std::exchange(wantedPage_, 0);
    if (wanted != 0)
        showPage(wanted);
    else
        showPageStatus();
    if (std::exchange(printWaiting_, false))
        printNow();
}

void ReportViewer::stopGeneration() {
    slices_.stop();
    wantedPage_ = 0;
    printWaiting_ = false;
    if (inSlice_) {
        // Asked by an event handled inside the slice, which is still in the stream: the slice ends
        // the generation once it is out.
        stopAsked_ = true;
        return;
    }
    if (!stream_)
        return;
    stream_.reset();
    showPageStatus();
}

void ReportViewer::setStatus(const QString& status) {
    if (status == status_)
        return;
    status_ = status;
    emit statusChange();
}

void ReportViewer::showPageStatus() {
    // While generating, the status is the generation's own count.
    if (pageCount() > 0 && !isGenerating())
        setStatus(QStringLiteral("Página %1 de %2").arg(pageNo_).arg(pageCount()));
}

void ReportViewer::firstPage() {
    showPage(1);
}

void ReportViewer::priorPage() {
    showPage(pageNo_ - 1);
}

void ReportViewer::nextPage() {
    showPage(pageNo_ + 1);
}

void ReportViewer::lastPage() {
    showPage(isGenerating() ? lastPageWanted : pageCount());
}

void ReportViewer::gotoPage(int pageNo) {
    showPage(pageNo);
}

void ReportViewer::showPage(int requested) {
    wantedPage_ = 0;
    if (isGenerating() && requested > pageCount()) {
        wantedPage_ = requested;
        return;
    }
    if (pageCount() == 0)
        return;
    const int pageNo = std::clamp(requested, 1, pageCount());
    const bool changed = pageNo != pageNo_;
    pageNo_ = pageNo;
    if (changed) {
        pageCache_ = QPixmap();
        updateGeometry();
        viewport()->update();
    }
    showPageStatus();
    // A request outside the report also reports the page kept, so a page field showing the
    // request is put right.
    if (changed || requested != pageNo)
        emit pageChange();
}

void ReportViewer::setZoomPercentage(int percentage) {
    zoomPercentage_ = std::max(1, percentage);
    zoomSetting_ = zsPercentage;
    pageCache_ = QPixmap();
    updateGeometry();
    viewport()->update();
}

void ReportViewer::setZoomSetting(ZoomSetting setting) {
    zoomSetting_ = setting;
    pageCache_ = QPixmap();
    updateGeometry();
    viewport()->update();
}

double ReportViewer::screenPxPerMm() const {
    return logicalDpiX() / 25.4;
}

static QSizeF paperOf(const Report* report) {
    return report ? report->pageSetup().paperMm : QSizeF(210, 297);
}

double ReportViewer::effectiveZoom() const {
    const QSizeF paper = paperOf(report_);
    const double natural = screenPxPerMm();
    const double widthFit = (viewport()->width() - 2.0 * deadSpace) / (paper.width() * natural);
    const double heightFit = (viewport()->height() - 2.0 * deadSpace) / (paper.height() * natural);
    double zoom = zoomPercentage_ / 100.0;
    if (zoomSetting_ == zsPageWidth)
        zoom = widthFit;
    else if (zoomSetting_ == zsWholePage)
        zoom = std::min(widthFit, heightFit);
    return std::max(zoom, 0.01) * 100.0;
}

QSize ReportViewer::pageSizePx() const {
    const QSizeF paper = paperOf(report_);
    const double pxPerMm = screenPxPerMm() * effectiveZoom() / 100.0;
    return QSize(int(paper.width() * pxPerMm + 0.5), int(paper.height() * pxPerMm + 0.5));
}

void ReportViewer::updateGeometry() {
    const QSize content = pageSizePx() + QSize(2 * deadSpace, 2 * deadSpace);
    const QSize view = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
}

void ReportViewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    if (zoomSetting_ != zsPercentage)
        pageCache_ = QPixmap();
    updateGeometry();
}

void ReportViewer::paintEvent(QPaintEvent* event) {
    if (pageNo_ < 1 || pageNo_ > pageCount())
        return;
    const QSize pageSize = pageSizePx();
    const int contentWidth = pageSize.width() + 2 * deadSpace;
    // A page narrower than the window sits in its middle.
    const int left = contentWidth < viewport()->width() ? (viewport()->width() - pageSize.width()) / 2
                                                        : deadSpace - horizontalScrollBar()->value();
    const QRect pageRect(QPoint(left, deadSpace - verticalScrollBar()->value()), pageSize);
    if (!event->rect().intersects(pageRect))
        return;
    if (pageCache_.size() != pageSize) {
        pageCache_ = QPixmap(pageSize);
        // Paper is white whatever the desktop's colours.
        pageCache_.fill(Qt::white);
        QPainter cachePainter(&pageCache_);
        painter_.paint(cachePainter, store_.at(pageNo_ - 1), screenPxPerMm() * effectiveZoom() / 100.0);
    }
    QPainter painter(viewport());
    painter.drawPixmap(pageRect.topLeft(), pageCache_);
}

void ReportViewer::print() {
    if (isGenerating())
        printWaiting_ = true;
    else
        printNow();
}

void ReportViewer::printNow() {
    if (!report_)
        return;
    // The print's own generation reports its pages here; afterwards the status is the page shown again.
    struct Restore {
        ReportViewer& viewer;
        QString device;
        ~Restore() {
            if (viewer.report_)
                viewer.report_->setDeviceType(device);
            viewer.showPageStatus();
        }
    } restore{*this, report_->deviceType()};
    report_->setDeviceType(QStringLiteral("Printer"));
    // The count of the last generation that reached its end: pages of a stopped one are not the whole.
    report_->print(report_->pageCount());
}

} // namespace report
