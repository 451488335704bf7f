#include "ReportFixture.h"

#include "db/StatementProgress.h"
#include "report/ReportViewer.h"
#include "ui/Guard.h"

#include <QFileInfo>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <poppler-document.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

using report::ReportViewer;


class Viewer : public ::testing::Test {
protected:
    void SetUp() override {
        viewer.resize(800, 600);
        viewer.show();
        viewer.setReport(&r.report);
    }
    double naturalPxPerMm() const { return viewer.logicalDpiX() / 25.4; }
    // Asks for the pages and lets the event loop run until the viewer has made them all.
    void generateAll() {
        r.report.printToDevices();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer.isGenerating(); }, 10000));
    }

    SimpleReport r{codeRows(numbered("L", 100))};
    ReportViewer viewer;
};

TEST_F(Viewer, GeneratedPagesArePagedThroughWithEvents) {
    QStringList statuses;
    QObject::connect(&viewer, &ReportViewer::statusChange, [&] { statuses << viewer.status(); });
    QSignalSpy pageChanges(&viewer, &ReportViewer::pageChange);

    generateAll();
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    EXPECT_EQ(viewer.pageCount(), 3);
    EXPECT_EQ(pageChanges.count(), 1);
    EXPECT_EQ(statuses.first(), QString::fromUtf8("Gerando página 1..."));
    EXPECT_TRUE(statuses.contains(QString::fromUtf8("Gerando página 3...")));
    EXPECT_EQ(viewer.status(), QString::fromUtf8("Página 1 de 3"));

    // A move raises pageChange when the page changes or the request fell outside the report.
    struct Step {
        std::function<void()> action;
        int expectedPage;
        bool raises;
    };
    const Step steps[] = {
        {[&] { viewer.nextPage(); }, 2, true},   {[&] { viewer.lastPage(); }, 3, true},
        {[&] { viewer.lastPage(); }, 3, false},  {[&] { viewer.nextPage(); }, 3, true},
        {[&] { viewer.priorPage(); }, 2, true},  {[&] { viewer.firstPage(); }, 1, true},
        {[&] { viewer.priorPage(); }, 1, true},  {[&] { viewer.gotoPage(3); }, 3, true},
        {[&] { viewer.gotoPage(99); }, 3, true}, {[&] { viewer.gotoPage(-5); }, 1, true},
        {[&] { viewer.gotoPage(1); }, 1, false},
    };
    for (const Step& step : steps) {
        pageChanges.clear();
        step.action();
        EXPECT_EQ(viewer.absolutePageNo(), step.expectedPage);
        EXPECT_EQ(pageChanges.count(), step.raises ? 1 : 0) << "to page " << step.expectedPage;
    }
}

TEST_F(Viewer, ZoomSettingsFitThePageOrScaleIt) {
    generateAll();
    report::ScrollBox& box = viewer.scrollBox();
    const int dead = ReportViewer::deadSpace;

    EXPECT_EQ(viewer.zoomSetting(), report::zsPageWidth);
    EXPECT_EQ(viewer.zoomPercentage(), 100);
    EXPECT_NEAR(box.range(Qt::Horizontal), box.clientWidth(), 1);
    EXPECT_NEAR(210 * naturalPxPerMm() * viewer.effectiveZoom() / 100, box.clientWidth() - 2 * dead, 1);

    viewer.setZoomSetting(report::zsWholePage);
    EXPECT_LE(297 * naturalPxPerMm() * viewer.effectiveZoom() / 100, box.clientHeight() - 2 * dead + 1);
    EXPECT_EQ(box.range(Qt::Vertical), box.clientHeight());

    for (int percentage : {10, 25, 50, 75, 100, 150}) {
        viewer.setZoomPercentage(percentage);
        EXPECT_EQ(viewer.zoomSetting(), report::zsPercentage);
        EXPECT_DOUBLE_EQ(viewer.effectiveZoom(), percentage);
        const int pageHeight = int(297 * naturalPxPerMm() * percentage / 100 + 0.5);
        EXPECT_EQ(box.range(Qt::Vertical), std::max(pageHeight + 2 * dead, box.clientHeight())) << percentage;
    }
}

TEST_F(Viewer, TheScrollBoxScrollsWithinTheShownPage) {
    generateAll();
    viewer.setZoomPercentage(150);
    report::ScrollBox& box = viewer.scrollBox();
    const int bottom = box.range(Qt::Vertical) - box.clientHeight();
    ASSERT_GT(bottom, 0);
    EXPECT_GT(box.increment(Qt::Vertical), 0);

    box.setPosition(Qt::Vertical, bottom + 500);
    EXPECT_EQ(box.position(Qt::Vertical), bottom);
    box.setPosition(Qt::Vertical, -10);
    EXPECT_EQ(box.position(Qt::Vertical), 0);
    box.setPosition(Qt::Horizontal, box.increment(Qt::Horizontal));
    EXPECT_EQ(box.position(Qt::Horizontal), box.increment(Qt::Horizontal));
    // Painting the scrolled page works from the page picture.
    viewer.viewport()->repaint();
}

TEST_F(Viewer, PrintingLeavesTheReportOnTheScreenDevice) {
    QTemporaryDir dir;
    generateAll();
    viewer.gotoPage(2);
    r.report.setShowPrintDialog(false);
    r.report.printer().setOutputFormat(QPrinter::PdfFormat);
    r.report.printer().setOutputFileName(dir.filePath("viewer.pdf"));

    viewer.print();
    EXPECT_TRUE(QFile::exists(dir.filePath("viewer.pdf")));
    EXPECT_EQ(r.report.deviceType(), "Screen");
    // The print's generation reported its pages; the status is the page shown again.
    EXPECT_EQ(viewer.status(), QString::fromUtf8("Página 2 de 3"));

    // A failing print still puts the device back, and the viewer keeps the pages it shows.
    r.report.printer().setOutputFileName(dir.filePath("missing/viewer.pdf"));
    r.report.setBeforePrint([] {});
    EXPECT_THROW(viewer.print(), std::runtime_error);
    EXPECT_EQ(r.report.deviceType(), "Screen");
    EXPECT_EQ(viewer.pageCount(), 3);
    EXPECT_EQ(viewer.absolutePageNo(), 2);
    EXPECT_EQ(viewer.status(), QString::fromUtf8("Página 2 de 3"));
    viewer.viewport()->repaint();
}

TEST_F(Viewer, PagesAreWhitePaperOnTheShadowBackground) {
    generateAll();
    const QImage shown = viewer.viewport()->grab().toImage();
    const int dead = ReportViewer::deadSpace;
    // Inside the page's top margin, where nothing is printed, and in the dead space around it.
    EXPECT_EQ(shown.pixel(dead + 3, dead + 3), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(dead / 2, dead / 2), viewer.palette().color(QPalette::Dark).rgb());
}

// Forty pages: long enough that the viewer is still generating after the first.
class LongViewer : public Viewer {
protected:
    void SetUp() override {
        Viewer::SetUp();
        viewer.setReport(&big.report);
    }
    bool waitUntilMade() {
        return QTest::qWaitFor([&] { return !viewer.isGenerating(); }, 20000);
    }
    static constexpr int pages = 40;
    SimpleReport big{codeRows(numbered("L", 49 * pages))};
};

TEST_F(LongViewer, TheFirstPageShowsAtOnceAndPagesNotMadeYetAreWaitedFor) {
    big.report.printToDevices();
    EXPECT_TRUE(viewer.isGenerating());
    EXPECT_EQ(viewer.pageCount(), 1);
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    EXPECT_TRUE(viewer.status().startsWith(QString::fromUtf8("Gerando página "))) << viewer.status().toStdString();
    // Painted before the rest exist: white paper where the page goes.
    EXPECT_EQ(viewer.viewport()->grab().toImage().pixel(ReportViewer::deadSpace + 3, ReportViewer::deadSpace + 3),
              qRgb(255, 255, 255));

    // Past the pages made so far: the page shown stays until the one asked for exists.
    QSignalSpy pageChanges(&viewer, &ReportViewer::pageChange);
    viewer.gotoPage(30);
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    EXPECT_EQ(pageChanges.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.absolutePageNo() == 30; }, 20000));
    EXPECT_EQ(pageChanges.count(), 1);

    viewer.lastPage();
    ASSERT_TRUE(waitUntilMade());
    EXPECT_EQ(viewer.absolutePageNo(), pages);
    EXPECT_EQ(viewer.status(), QString::fromUtf8("Página 40 de 40"));

    // Another move gives the wait up.
    big.report.printToDevices();
    viewer.gotoPage(35);
    viewer.firstPage();
    ASSERT_TRUE(waitUntilMade());
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    EXPECT_EQ(viewer.status(), QString::fromUtf8("Página 1 de 40"));
}

TEST_F(LongViewer, StoppingKeepsThePagesMadeAndFreesTheReport) {
    QTemporaryDir dir;
    big.report.setShowPrintDialog(false);
    big.report.printer().setOutputFormat(QPrinter::PdfFormat);
    big.report.printer().setOutputFileName(dir.filePath("stopped.pdf"));
    big.report.printToDevices();
    viewer.print();
    viewer.lastPage();
    viewer.stopGeneration();
    EXPECT_FALSE(viewer.isGenerating());
    EXPECT_FALSE(big.report.isGenerating());
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    EXPECT_EQ(viewer.status(), QString::fromUtf8("Página 1 de 1"));
    // The print waiting for the generation went with it.
    QTest::qWait(50);
    EXPECT_FALSE(QFile::exists(dir.filePath("stopped.pdf")));

    big.report.printToDevices();
    ASSERT_TRUE(waitUntilMade());
    EXPECT_EQ(viewer.pageCount(), pages);
    EXPECT_EQ(big.report.pageCount(), pages);
}

TEST_F(LongViewer, APrintAskedForWhileGeneratingWaitsAndPrintsEveryPage) {
    QTemporaryDir dir;
    const QString file = dir.filePath("all.pdf");
    big.report.setShowPrintDialog(false);
    big.report.printer().setOutputFormat(QPrinter::PdfFormat);
    big.report.printer().setOutputFileName(file);
    big.report.printToDevices();
    viewer.print();
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file); }, 20000));
    EXPECT_FALSE(viewer.isGenerating());
    const std::unique_ptr<poppler::document> pdf(poppler::document::load_from_file(file.toStdString()));
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->pages(), pages);
    EXPECT_EQ(big.report.deviceType(), "Screen");
    EXPECT_EQ(viewer.status(), QString::fromUtf8("Página 1 de 40"));
}

// Rows of which one comes from a statement that runs long, as a report read in parts reads its next
// part when the pages reach it: the driver asks the progress handler while it waits, and stops
// with StatementCancelled when told to.
class WaitingPipeline : public MemoryPipeline {
public:
    WaitingPipeline(std::vector<std::vector<QVariant>> rows, std::size_t waitAt)
        : MemoryPipeline({"CODE", "QTY", "NOTE"}, std::move(rows)), waitAt_(waitAt) {}
    void next() override {
        MemoryPipeline::next();
        if (position() != waitAt_)
            return;
        waiting = true;
        // A viewer that never asks to stop fails the test rather than hanging it.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!released && std::chrono::steady_clock::now() < giveUp) {
            if (!db::progressCheckpoint()) {
                waiting = false;
                throw db::StatementCancelled();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        waiting = false;
    }
    bool waiting = false;
    bool released = false;

private:
    std::size_t waitAt_;
};

TEST_F(LongViewer, WhileAStatementReadsTheNextRowsTheWindowAnswersAndStoppingGivesItUp) {
    WaitingPipeline waiting(codeRows(numbered("L", 49 * 4)), 60);
    big.report.setPipeline(&waiting);
    std::vector<QString> errors;
    ui::setExceptionHandler([&](const std::exception& error) { errors.push_back(QString::fromUtf8(error.what())); });

    // Inside the statement a timer's events are handled: the one that finds it waiting pages to the
    // page made and stops the generation.
    bool answered = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!waiting.waiting)
            return;
        answered = true;
        watch.stop();
        viewer.firstPage();
        viewer.stopGeneration();
    });
    watch.start(5);
    big.report.printToDevices();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer.isGenerating(); }, 10000));
    EXPECT_TRUE(answered);
    EXPECT_FALSE(waiting.waiting);
    EXPECT_FALSE(big.report.isGenerating());
    EXPECT_EQ(viewer.pageCount(), 1);
    EXPECT_EQ(viewer.status(), QString::fromUtf8("Página 1 de 1"));
    EXPECT_TRUE(errors.empty()) << errors.front().toStdString();

    // Released, the statement's rows make every page.
    waiting.released = true;
    big.report.printToDevices();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer.isGenerating(); }, 10000));
    EXPECT_EQ(viewer.pageCount(), 4);
    ui::setExceptionHandler({});
}

} // namespace
