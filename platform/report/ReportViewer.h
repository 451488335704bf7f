#pragma once
// The screen device: shows the pages of a bound report one at a time, with paging, zoom and a
// scroll box whose bars callers read and set. Only the page in view is painted, from a picture
// of it kept for the current zoom.

#include "report/PagePainter.h"

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QPointer>

#include <memory>
#include <vector>

namespace report {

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

    // Binds a report for the screen; its generations appear here.
    void setReport(Report* report);
    Report* report() const { return report_; }

    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    // Pages outside the report are brought to the nearest page (and still raise pageChange).
    void gotoPage(int pageNo);
    int absolutePageNo() const { return pageNo_; }
    int pageCount() const;
    QString status() const { return status_; }

    int zoomPercentage() const { return zoomPercentage_; }
    void setZoomPercentage(int percentage);
    ZoomSetting zoomSetting() const { return zoomSetting_; }
    void setZoomSetting(ZoomSetting setting);
    // The scale the page is shown at, in percent of its natural size on this screen.
    double effectiveZoom() const;

    // Prints the bound report on the printer and then puts its device back as it was.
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
    void onPagesGenerated();
    void setStatus(const QString& status);
    // "Página N de M" for the page shown.
    void showPageStatus();
    void showPage(int requested);
    void updateGeometry();
    QSize pageSizePx() const;
    double screenPxPerMm() const;

    QPointer<Report> report_;
    std::shared_ptr<const std::vector<Page>> pages_;
    int pageNo_ = 0;
    QString status_;
    int zoomPercentage_ = 100;
    ZoomSetting zoomSetting_ = zsPageWidth;
    PagePainter painter_;
    QPixmap pageCache_;
    ScrollBox scrollBox_{*this};
    QMetaObject::Connection pagesConnection_;
    QMetaObject::Connection statusConnection_;
};

} // namespace report
