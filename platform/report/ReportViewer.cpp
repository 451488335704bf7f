#include "report/ReportViewer.h"

#include "report/Report.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace report {

namespace {
constexpr int lineIncrement = 20;
}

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
    updateGeometry();
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReport(Report* report) {
    disconnect(pagesConnection_);
    disconnect(statusConnection_);
    report_ = report;
    pages_.reset();
    pageNo_ = 0;
    pageCache_ = QPixmap();
    if (report_) {
        pagesConnection_ = connect(report_, &Report::pagesGenerated, this, &ReportViewer::onPagesGenerated);
        statusConnection_ = connect(report_, &Report::statusChanged, this, &ReportViewer::setStatus);
    }
    updateGeometry();
    viewport()->update();
}

int ReportViewer::pageCount() const {
    return pages_ ? int(pages_->size()) : 0;
}

void ReportViewer::onPagesGenerated() {
    pages_ = report_->sharedPages();
    pageNo_ = 0;
    showPage(1);
}

void ReportViewer::setStatus(const QString& status) {
    if (status == status_)
        return;
    status_ = status;
    emit statusChange();
}

void ReportViewer::showPageStatus() {
    if (pageCount() > 0)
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
    showPage(pageCount());
}

void ReportViewer::gotoPage(int pageNo) {
    showPage(pageNo);
}

void ReportViewer::showPage(int requested) {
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
        painter_.paint(cachePainter, (*pages_)[std::size_t(pageNo_ - 1)], screenPxPerMm() * effectiveZoom() / 100.0);
    }
    QPainter painter(viewport());
    painter.drawPixmap(pageRect.topLeft(), pageCache_);
}

void ReportViewer::print() {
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
    report_->print();
}

} // namespace report
