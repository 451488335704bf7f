/*
 * Drives the print preview window through real key, mouse and focus events and checks what it
 * shows, when it generates and how it closes. A made-up pipeline feeds numbered rows to a report,
 * and the fixture counts generations through the report's before-print callback. Each showing
 * passes through one helper, which hands the test's step to the scripted responder and then lets
 * the window open, so the step runs while the dialog is up. Short reports check finished pages; a
 * report of 600 pages checks behaviour while pages are still being made. Generation advances as
 * events are processed, so waits must keep the event loop running.
 */
#include "output/U_Preview.h"

#include "forms/NumEdit.h"
#include "report/Report.h"
#include "report/ReportViewer.h"
#include "report/TextElements.h"
#include "support/ScriptedResponder.h"
#include "ui/Guard.h"
#include "ui/PopupMenu.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>
#include <poppler-document.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

// A column of numbered lines, about 60 to a page.
class LinePipeline : public report::DataPipeline {
public:
    // pause: held at every pauseEvery-th row, as a server's fetch holds a real report's walk.
    explicit LinePipeline(int count, std::chrono::microseconds pause = {}, int pauseEvery = 1)
        : count_(count), pause_(pause), pauseEvery_(pauseEvery) {}
    void first() override { row_ = 1; }
    // The sleep falls when a row whose number divides by pauseEvery_ is left. With pauseEvery 63
    // the walk stops after rows 63, 126, 189 and so on, which is once a page rather than once a
    // line. A zero pause skips the test altogether.
    void next() override {
        if (pause_.count() > 0 && row_ % pauseEvery_ == 0)
            std::this_thread::sleep_for(pause_);
        ++row_;
    }
    // Rows count from 1, so the end comes one step past the last row: with 200 rows, row 200 is
    // still delivered and eof turns true at 201. A count of 0 is at its end straight after
    // first().
    bool eof() const override { return row_ > count_; }
    // The field name is ignored, so whatever column the report asks for yields the current line.
    QVariant value(const QString&) const override { return QString("Linha %1").arg(row_); }
    QString displayText(const QString& field) const override { return value(field).toString(); }

private:
    int count_;
    std::chrono::microseconds pause_;
    int pauseEvery_;
    int row_ = 1;
};

class Preview : public ::testing::Test {
protected:
    Preview() {
        report.setPipeline(&pipeline);
        report.detail().setHeight(4.5);
        report.detail().add<report::DBText>(QRectF(0, 0, 60, 4.5), "LINHA");
        // Runs once for each generation, including one that is cancelled, fails later or goes to
        // the printer. Tests compare the running total, so a second showing expects 2 rather than
        // 1.
        report.setBeforePrint([this] { ++generations; });
    }

    enum class Start { AllPagesMade, AtOnce };

    // Opens the window through Execute and runs the step while it is shown, by default once every
    // page is made; closes it after if needed.
    void execute(const std::function<void(TF_Preview&)>& step, Start start = Start::AllPagesMade) {
        // The step has to be registered before Execute, which returns only after the dialog has
        // closed. Capturing step and start by reference is sound for the same reason: the lambda
        // runs while this call is still on the stack.
        responder.onNextDialog([&](QDialog& dialog) {
            auto& form = static_cast<TF_Preview&>(dialog);
            if (start == Start::AllPagesMade) {
                // EXPECT rather than ASSERT, so that after a timeout the step still runs and the
                // window is still closed below.
                EXPECT_TRUE(allPagesMade(form));
            }
            step(form);
            // An ASSERT that fails inside a step leaves only the step, so control still arrives
            // here and Execute can return. Steps that close the window themselves, as the Esc
            // tests do, skip the reject.
            if (form.isVisible())
                form.reject();
        });
        preview.Execute(&report);
    }

    static bool allPagesMade(TF_Preview& form) {
        // qWaitFor processes events while it waits, which is what lets the remaining pages be
        // made. It gives false if a minute passes first.
        return QTest::qWaitFor([&] { return !form.ppViewer1->isGenerating(); }, 60000);
    }

    // Sends the key straight to the page field, whichever control has the focus. Tests that care
    // about another control call QTest themselves.
    static void key(TF_Preview& form, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(form.NumEdit1, Qt::Key(key), modifiers);
    }

    // Members are destroyed in reverse order: the window goes first, then the report it shows,
    // then the pipeline the report reads. Keep that order when adding members.
    support::ScriptedResponder responder;
    // At 63 lines a page, 200 rows fill three pages (189 rows) and leave 11 on a fourth, hence the
    // 4 in the expected page counts and status texts.
    LinePipeline pipeline{200};
    report::Report report;
    int generations = 0;
    TF_Preview preview;
};

TEST_F(Preview, OpeningGeneratesTheReportOnceAndShowsTheFirstPage) {
    execute([&](TF_Preview& form) {
        EXPECT_EQ(generations, 1);
        EXPECT_TRUE(form.NumEdit1->hasFocus());
        EXPECT_EQ(form.ppViewer1->absolutePageNo(), 1);
        EXPECT_EQ(form.NumEdit1->Value(), 1);
        EXPECT_EQ(form.L_Status->text(), QString::fromUtf8("Página 1 de 4"));
        EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Visualização"));
        EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(form.AdrockComboBox1->currentIndex(), 0);
        EXPECT_EQ(form.ppViewer1->zoomSetting(), report::zsPageWidth);

        // Zooming hands the focus back to the page field, and "Ir para página ..." goes there too:
        // neither generates again.
        QTest::keyClick(form.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
        // Ctrl+Z is the shortcut of the Zoom menu item and moves the focus to the zoom list. The
        // Down key then goes from item 0, page width, to item 1, whole page, and that choice sends
        // the focus back.
        EXPECT_TRUE(form.AdrockComboBox1->hasFocus());
        QTest::keyClick(form.AdrockComboBox1, Qt::Key_Down);
        EXPECT_TRUE(form.NumEdit1->hasFocus());
        EXPECT_EQ(form.ppViewer1->zoomSetting(), report::zsWholePage);
        QTest::keyClick(form.NumEdit1, Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(form.NumEdit1->hasFocus());
        EXPECT_EQ(generations, 1);
    });
    // The window object belongs to the fixture and outlives its closing, so the next execute shows
    // the same object again.
    EXPECT_FALSE(preview.isVisible());

    // A new showing generates again.
    execute([&](TF_Preview&) { EXPECT_EQ(generations, 2); });
}

TEST_F(Preview, TextsFitTheirControls) {
    execute([&](TF_Preview& form) {
        // The page field does not scroll: it takes only the digits it can show.
        form.NumEdit1->selectAll();
        // The selection made just before lets the first digit replace the page number already
        // there. Without it the field would hold the old 1 as well as the five digits.
        QTest::keyClicks(form.NumEdit1, "12345");
        EXPECT_EQ(form.NumEdit1->Value(), 12345);
        EXPECT_GE(form.AdrockComboBox1->width(), form.AdrockComboBox1->sizeHint().width());
        EXPECT_GE(form.L_Status->height(), form.L_Status->fontMetrics().height());
    });
}

TEST_F(Preview, ARightClickOnThePageFieldOpensTheWindowsMenu) {
    execute([&](TF_Preview& form) {
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), form.NumEdit1->mapToGlobal(QPoint(5, 5)));
        // The event is delivered synchronously and the popup is checked right after, so the menu
        // has to open without blocking.
        QApplication::sendEvent(form.NumEdit1, &click);
        EXPECT_EQ(QApplication::activePopupWidget(), form.PopupMenu1);
        // An open popup takes the input of the application, so it is closed before the window
        // under it.
        form.PopupMenu1->close();
    });
}

TEST_F(Preview, TheZoomListSetsTheViewerByItemText) {
    struct Case {
        int item;
        report::ZoomSetting setting;
        int percentage;
    };
    // Starts with item 1 because the window opens on item 0: the first row is then a real change,
    // and the second proves the way back. The percentage counts only in rows of kind zsPercentage;
    // in the two fitting modes the 100 is a filler that is not compared.
    const Case cases[] = {
        {1, report::zsWholePage, 100}, {0, report::zsPageWidth, 100},  {2, report::zsPercentage, 100},
        {3, report::zsPercentage, 10}, {4, report::zsPercentage, 25},  {5, report::zsPercentage, 50},
        {6, report::zsPercentage, 75}, {7, report::zsPercentage, 100}, {8, report::zsPercentage, 150},
    };
    execute([&](TF_Preview& form) {
        for (const Case& c : cases) {
            // Puts the focus on the list first, so that finding it on the page field afterwards
            // shows that the choice moved it.
            form.AdrockComboBox1->setFocus();
            form.AdrockComboBox1->setCurrentIndex(c.item);
            // Setting the index from code does not emit activated, which Qt reserves for a choice
            // by the user, so the test emits it by hand.
            emit form.AdrockComboBox1->activated(c.item);
            EXPECT_EQ(form.ppViewer1->zoomSetting(), c.setting) << c.item;
            if (c.setting == report::zsPercentage) {
                EXPECT_EQ(form.ppViewer1->zoomPercentage(), c.percentage) << c.item;
            }
            EXPECT_TRUE(form.NumEdit1->hasFocus()) << c.item;
        }
    });
}

TEST_F(Preview, ThePageFieldKeysPageAndScroll) {
    execute([&](TF_Preview& form) {
        // Enlarged so that the page is taller than the view; otherwise there would be nothing to
        // scroll.
        form.ppViewer1->setZoomPercentage(150);
        report::ScrollBox& box = form.ppViewer1->scrollBox();
        const int increment = box.increment(Qt::Vertical);
        // Computed anew at each use, since the range belongs to the page and zoom shown at that
        // moment.
        const auto bottom = [&] { return box.range(Qt::Vertical) - box.clientHeight(); };
        // PageDown moves ten increments, and the first row expects it to stop short of the bottom.
        // Requiring more than twelve leaves room for that and for the PageUp row, which starts at
        // ten increments plus 5.
        ASSERT_GT(bottom(), 12 * increment);
        form.ppViewer1->gotoPage(2);

        struct Case {
            const char* name;
            int startPosition; // -1: at the bottom
            int key;
            Qt::KeyboardModifiers modifiers;
            int page;
            int position; // -1: at the bottom
        };
        // The rows form one chain: only the scroll position is reset between them, while the page
        // carries over. From page 2, PageDown at the bottom leads to 3, PageUp scrolls within 3
        // from 10 increments + 5 to 5, and PageUp at the top returns to the bottom of 2. Adding or
        // moving a row changes the page expected in those after it.
        const Case cases[] = {
            {"PageDown scrolls", 0, Qt::Key_PageDown, {}, 2, 10 * increment},
            {"PageDown at the bottom", -1, Qt::Key_PageDown, {}, 3, 0},
            {"PageUp scrolls", 10 * increment + 5, Qt::Key_PageUp, {}, 3, 5},
            {"PageUp at the top", 0, Qt::Key_PageUp, {}, 2, -1},
            {"Down", 0, Qt::Key_Down, {}, 2, increment},
            {"Up", 2 * increment, Qt::Key_Up, {}, 2, increment},
            {"Home", 3 * increment, Qt::Key_Home, {}, 2, 0},
            {"End", 0, Qt::Key_End, {}, 2, -1},
            {"Ctrl+Shift+Home", 3 * increment, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier, 2, 0},
            {"Ctrl+End", 0, Qt::Key_End, Qt::ControlModifier, 4, 0},
            {"Ctrl+Home", 0, Qt::Key_Home, Qt::ControlModifier, 1, 0},
        };
        for (const Case& c : cases) {
            box.setPosition(Qt::Vertical, c.startPosition < 0 ? bottom() : c.startPosition);
            key(form, c.key, c.modifiers);
            EXPECT_EQ(form.ppViewer1->absolutePageNo(), c.page) << c.name;
            EXPECT_EQ(form.NumEdit1->Value(), c.page) << c.name;
            // Compared after the key, so for -1 the bottom is that of the page now shown, as when
            // PageUp lands at the end of the previous page.
            EXPECT_EQ(box.position(Qt::Vertical), c.position < 0 ? bottom() : c.position) << c.name;
        }

        box.setPosition(Qt::Horizontal, 0);
        key(form, Qt::Key_Right);
        EXPECT_EQ(box.position(Qt::Horizontal), box.increment(Qt::Horizontal));
        key(form, Qt::Key_Left);
        EXPECT_EQ(box.position(Qt::Horizontal), 0);
    });
}

TEST_F(Preview, ATypedPageIsShownOnEnterAndOnLeavingTheField) {
    execute([&](TF_Preview& form) {
        QTest::keyClick(form.NumEdit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(form.NumEdit1, "3");
        key(form, Qt::Key_Return);
        EXPECT_EQ(form.ppViewer1->absolutePageNo(), 3);
        EXPECT_EQ(form.NumEdit1->Value(), 3);

        // Back to page 1, so that page 3 below can come only from leaving the field and not from
        // the Enter above.
        form.ppViewer1->firstPage();
        form.NumEdit1->selectAll();
        QTest::keyClicks(form.NumEdit1, "3");
        form.AdrockComboBox1->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(form.ppViewer1->absolutePageNo(), 3);
        EXPECT_EQ(form.NumEdit1->Value(), 3);

        // A page past the end shows the last one, and the field follows the viewer.
        form.NumEdit1->setFocus(Qt::TabFocusReason);
        form.NumEdit1->selectAll();
        // The report has 4 pages, so 99 is cut to 4 in the viewer, and the field is then rewritten
        // from 99 to 4.
        QTest::keyClicks(form.NumEdit1, "99");
        key(form, Qt::Key_Return);
        EXPECT_EQ(form.ppViewer1->absolutePageNo(), 4);
        EXPECT_EQ(form.NumEdit1->Value(), 4);
    });
}

TEST_F(Preview, EscClosesTheWindowFromAnyControl) {
    for (bool fromZoomList : {false, true}) {
        bool closed = false;
        execute([&](TF_Preview& form) {
            QWidget* target = form.NumEdit1;
            if (fromZoomList) {
                form.AdrockComboBox1->setFocus();
                target = form.AdrockComboBox1;
            }
            QTest::keyClick(target, Qt::Key_Escape);
            // Read inside the step, because execute closes a window that is still open; checked
            // afterwards, the result would hold even if Esc did nothing.
            closed = !form.isVisible();
        });
        EXPECT_TRUE(closed) << fromZoomList;
    }
}

TEST_F(Preview, ThePopupMenuCarriesItsItemsAndShortcuts) {
    struct Item {
        QAction* action;
        const char* caption;
        QKeySequence shortcut;
    };
    // The window is built with the fixture, so its menu can be inspected without showing it. The
    // six entries are four items and two separators, at positions 1 and 4.
    const Item items[] = {
        {preview.Imprime1, "Imprime", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {preview.Irparapgina1, "Ir para página ...", QKeySequence(Qt::CTRL | Qt::Key_G)},
        {preview.Zoom1, "Zoom", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {preview.Sair1, "Sair", QKeySequence(Qt::Key_Escape)},
    };
    const QList<QAction*> actions = preview.PopupMenu1->actions();
    ASSERT_EQ(actions.size(), 6);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_TRUE(actions[4]->isSeparator());
    for (const Item& item : items) {
        EXPECT_EQ(item.action->text(), QString::fromUtf8(item.caption));
        EXPECT_EQ(item.action->shortcut(), item.shortcut) << item.caption;
    }
    EXPECT_EQ(actions[0], preview.Imprime1);
    EXPECT_EQ(actions[5], preview.Sair1);
}

TEST_F(Preview, PrintingFromThePreviewKeepsTheScreenDevice) {
    QTemporaryDir dir;
    // With the dialog off and output sent to a PDF file, the print command runs without a person
    // or a printer. All pages exist by the time of the key press, so the file is there as soon as
    // keyClick returns.
    report.setShowPrintDialog(false);
    report.printer().setOutputFormat(QPrinter::PdfFormat);
    report.printer().setOutputFileName(dir.filePath("preview.pdf"));
    execute([&](TF_Preview& form) {
        QTest::keyClick(form.NumEdit1, Qt::Key_P, Qt::ControlModifier);
        EXPECT_TRUE(QFile::exists(dir.filePath("preview.pdf")));
        EXPECT_EQ(report.deviceType(), "Screen");
        EXPECT_EQ(generations, 2); // the print is a generation of its own
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.L_Status->text(), QString::fromUtf8("Página 1 de 4"));
    });
}

TEST_F(Preview, EngineErrorsReachTheExceptionHandlerAndTheWindowStays) {
    QStringList errors;
    // Collects errors that would otherwise go to the default handling. The handler refers to the
    // local list, so it is removed at the end of the test, before the list goes out of scope.
    ui::setExceptionHandler([&](const std::exception& error) { errors << QString::fromUtf8(error.what()); });
    report.setPipeline(nullptr);
    execute(
        [&](TF_Preview& form) {
            EXPECT_EQ(errors.size(), 1);
            EXPECT_TRUE(form.isVisible());
            // Nothing was generated, so the next entry into the page field tries again.
            report.setPipeline(&pipeline);
            // The focus must leave the page field first: setting it on a control that already has
            // it produces no focus event, and the retry hangs on that event.
            form.AdrockComboBox1->setFocus();
            form.NumEdit1->setFocus(Qt::TabFocusReason);
            // The failed first attempt had already run the before-print callback, so the retry
            // brings the count to 2.
            EXPECT_EQ(generations, 2);
            ASSERT_TRUE(allPagesMade(form));
            EXPECT_EQ(form.ppViewer1->pageCount(), 4);
        },
        Start::AtOnce);
    ui::setExceptionHandler(nullptr);
}

// Six hundred pages: the window is in use long before the last of them exists.
class LongPreview : public Preview {
protected:
    // Replaces the short pipeline set by the base constructor. The long one is a member of this
    // class, so it is fully built before this body runs.
    LongPreview() { report.setPipeline(&longPipeline); }

    // Right after opening: page 1 shown, the rest still being made.
    static void expectFirstPageWhileGenerating(TF_Preview& form) {
        EXPECT_TRUE(form.ppViewer1->isGenerating());
        EXPECT_EQ(form.ppViewer1->absolutePageNo(), 1);
        EXPECT_EQ(form.NumEdit1->Value(), 1);
        // Only the beginning is compared, since the number after it depends on how far generation
        // has come.
        EXPECT_TRUE(form.L_Status->text().startsWith(QString::fromUtf8("Gerando página ")))
            << form.L_Status->text().toStdString();
    }

    static constexpr int pages = 600;
    // Must agree with what the layout really puts on a page, as it also sets the row count: 600 x
    // 63 = 37800 rows. If only 62 lines fitted, the same rows would need 610 pages and the checks
    // against 600 would fail.
    static constexpr int linesPerPage = 63;
    // Half a millisecond a page: on a fast machine the plain lines alone make 600 pages within the
    // first slices, before the window is even looked at.
    LinePipeline longPipeline{pages * linesPerPage, std::chrono::microseconds(500), linesPerPage};
};

TEST_F(LongPreview, TheWindowIsOnTheScreenWhileThePagesAreMade) {
    QString firstStatus;
    // Connected before the window opens, because the first status appears during opening. Only the
    // first text that is not empty is kept; later pages overwrite the label.
    QObject::connect(preview.ppViewer1, &report::ReportViewer::statusChange, &preview, [&] {
        if (firstStatus.isEmpty())
            firstStatus = preview.L_Status->text();
    });
    execute(
        [&](TF_Preview& form) {
            // The native window handle is null until the window has been created, so it is tested
            // before being asked. The wait also lets generation go on, and the next check requires
            // that it has not finished by then.
            ASSERT_TRUE(QTest::qWaitFor([&] { return form.windowHandle() && form.windowHandle()->isExposed(); }));
            EXPECT_TRUE(form.ppViewer1->isGenerating());
            EXPECT_TRUE(form.L_Status->text().startsWith(QString::fromUtf8("Gerando página ")));
            // Painted with page 1 on it: white paper where the page goes.
            const QImage shown = form.ppViewer1->viewport()->grab().toImage();
            // Three pixels beyond the viewer's dead space, so the sample lies on the page itself
            // and not on its edge.
            const int inPage = report::ReportViewer::deadSpace + 3;
            EXPECT_EQ(shown.pixel(shown.width() / 2, inPage), qRgb(255, 255, 255));
        },
        Start::AtOnce);
    EXPECT_EQ(firstStatus, QString::fromUtf8("Gerando página 1..."));
}

TEST_F(LongPreview, PageOneShowsAtOnceAndTheLastPageIsWaitedFor) {
    struct Way {
        const char* name;
        std::function<void(TF_Preview&)> go;
    };
    // Three routes to the same request. Each gets a showing of its own, so each starts again on
    // page 1 with generation under way.
    const Way ways[] = {
        {"Ctrl+End", [](TF_Preview& form) { key(form, Qt::Key_End, Qt::ControlModifier); }},
        {"\"Última página\"", [](TF_Preview& form) { QTest::mouseClick(form.SpeedButton6, Qt::LeftButton); }},
        {"a typed page past the end",
         [](TF_Preview& form) {
             form.NumEdit1->selectAll();
             QTest::keyClicks(form.NumEdit1, "9999");
             key(form, Qt::Key_Return);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        execute(
            [&](TF_Preview& form) {
                expectFirstPageWhileGenerating(form);
                way.go(form);
                // The request is kept rather than carried out: the viewer stays on page 1 and
                // moves to 600 once that page has been made.
                EXPECT_EQ(form.ppViewer1->absolutePageNo(), 1) << "shown before it exists";
                ASSERT_TRUE(allPagesMade(form));
                EXPECT_EQ(form.ppViewer1->absolutePageNo(), pages);
                EXPECT_EQ(form.NumEdit1->Value(), pages);
                EXPECT_EQ(form.L_Status->text(), QString::fromUtf8("Página 600 de 600"));
                // Every page exists now: paging is immediate.
                key(form, Qt::Key_Home, Qt::ControlModifier);
                EXPECT_EQ(form.ppViewer1->absolutePageNo(), 1);
            },
            Start::AtOnce);
    }
}

TEST_F(LongPreview, EscWhileGeneratingStopsItAndTheNextShowingStartsAfresh) {
    execute(
        [&](TF_Preview& form) {
            expectFirstPageWhileGenerating(form);
            // Leaves a jump to the last page pending when Esc arrives. The second showing expects
            // page 1 of 600, so the pending jump must not survive the closing.
            key(form, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(form.NumEdit1, Qt::Key_Escape);
            EXPECT_FALSE(form.isVisible());
            EXPECT_FALSE(form.ppViewer1->isGenerating());
            EXPECT_FALSE(report.isGenerating());
        },
        Start::AtOnce);
    // Fewer than 600 pages shows that generation was cut short, rather than completed before or
    // during the closing.
    EXPECT_LT(report.pageCount(), pages) << "no generation ran to its end";

    execute([&](TF_Preview& form) {
        EXPECT_EQ(generations, 2);
        EXPECT_EQ(form.ppViewer1->pageCount(), pages);
        EXPECT_EQ(form.L_Status->text(), QString::fromUtf8("Página 1 de 600"));
    });
}

TEST_F(LongPreview, PrintingWhileGeneratingPrintsEveryPage) {
    QTemporaryDir dir;
    const QString file = dir.filePath("all.pdf");
    report.setShowPrintDialog(false);
    report.printer().setOutputFormat(QPrinter::PdfFormat);
    report.printer().setOutputFileName(file);
    execute(
        [&](TF_Preview& form) {
            expectFirstPageWhileGenerating(form);
            QTest::keyClick(form.NumEdit1, Qt::Key_P, Qt::ControlModifier);
            EXPECT_FALSE(QFile::exists(file)) << "printed before the last page existed";
            // The print waits for the last page, and this wait processes the events that bring it
            // there.
            ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file); }, 60000));
            EXPECT_EQ(report.deviceType(), "Screen");
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.L_Status->text(), QString::fromUtf8("Página 1 de 600"));
        },
        Start::AtOnce);
    // The loader returns a pointer the caller owns, or null when the file can't be read, hence the
    // check before it is used. A count of 600 shows that the print covered the whole report and
    // not just the pages that existed at the key press.
    const std::unique_ptr<poppler::document> pdf(poppler::document::load_from_file(file.toStdString()));
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->pages(), pages);
}

} // namespace
