#include "PreviewClick.h"

#include "app/host/HeadlessReport.h"
#include "app/host/LoadedModule.h"

#include "report/Report.h"
#include "report/ReportViewer.h"
#include "ui/MessageHub.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>

#include <cstdio>
#include <stdexcept>

namespace bench {

namespace {

double seconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

// Shows the preview window offscreen and stops the clock when its viewer has painted a page.
class FirstPageResponder : public ui::ModalResponder {
public:
    explicit FirstPageResponder(const QElapsedTimer& sinceClick) : sinceClick_(sinceClick) {
        ui::setModalResponder(this);
        // The generation starts once the form has staged its lists and opened the query.
        QObject::connect(&report::reportActivity(), &report::ReportActivity::generationStarted, &started_,
                         [this](report::Report*) { generationStartedAt = seconds(sinceClick_); });
    }
    ~FirstPageResponder() override { ui::setModalResponder(nullptr); }

    double generationStartedAt = -1;
    double firstPageSeconds = -1;
    double allPagesSeconds = -1;
    int pages = 0;
    std::size_t pagesBytes = 0;

    ui::ModalResult answer(const ui::Message& message) override {
        std::fprintf(stderr, "%s\n", message.text.toLocal8Bit().constData());
        return ui::ModalResult::Ok;
    }
    int runModal(QDialog& dialog) override {
        PaintWatch watch(sinceClick_);
        qApp->installEventFilter(&watch);
        dialog.show();
        while (watch.paintedAt < 0 && dialog.isVisible())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        firstPageSeconds = watch.paintedAt;
        qApp->removeEventFilter(&watch);
        if (auto* viewer = dialog.findChild<report::ReportViewer*>()) {
            while (viewer->isGenerating() && dialog.isVisible())
                QApplication::processEvents(QEventLoop::AllEvents, 50);
            allPagesSeconds = seconds(sinceClick_);
            pages = viewer->pageCount();
            pagesBytes = viewer->pagesMemoryBytes();
        }
        dialog.reject();
        return QDialog::Rejected;
    }
    void beep() override {}

private:
    // The clock is read at the paint itself: the viewer may paint from inside a slice that goes on
    // reading the report's next rows, before the loop that waits here gets control back.
    struct PaintWatch : QObject {
        explicit PaintWatch(const QElapsedTimer& sinceClick) : sinceClick(sinceClick) {}
        const QElapsedTimer& sinceClick;
        double paintedAt = -1;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint && paintedAt < 0)
                if (auto* viewer = qobject_cast<report::ReportViewer*>(watched->parent()))
                    if (viewer->viewport() == watched && viewer->pageCount() > 0)
                        paintedAt = seconds(sinceClick);
            return false;
        }
    };
    const QElapsedTimer& sinceClick_;
    QObject started_;
};

} // namespace

PreviewTiming timePreviewClick(LoadedModule& module, const ReportInput& input,
                               const std::function<void()>& beforeClick) {
    QWidget& form = openReportForm(module, {input, 1, {}});
    // The form open and idle, its own start-up queries done, as a user finds it before clicking.
    QElapsedTimer settling;
    settling.start();
    while (settling.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    auto* view = form.findChild<QAbstractButton*>(QStringLiteral("B_Visualiza"));
    if (!view)
        throw std::runtime_error("the report form has no B_Visualiza");
    if (beforeClick)
        beforeClick();
    QElapsedTimer sinceClick;
    FirstPageResponder responder(sinceClick);
    sinceClick.start();
    view->click();
    form.close();
    PreviewTiming t;
    t.firstPageSeconds = responder.firstPageSeconds;
    t.queryOpenSeconds = responder.generationStartedAt;
    t.allPagesSeconds = responder.allPagesSeconds;
    t.pages = responder.pages;
    t.pagesBytes = responder.pagesBytes;
    return t;
}

} // namespace bench
