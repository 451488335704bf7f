// A report printed through the engine's print dialog on the scheduler's queues, as "&Imprime" prints
// it: each test reads back what the spooler received (the job, its options, its document).

#include "printing/PrintScheduler.h"
#include "printing/ProgressResponder.h"
#include "report/ReportFixture.h"
#include "support/PdfWords.h"

#include "db/StatementProgress.h"
#include "report/SpoolerJob_p.h"
#include "ui/ActionProgress.h"

#include <QComboBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>

#include <cups/cups.h>
#include <poppler-document.h>
#include <poppler-page.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

using printing::PrintScheduler;
using printing::SpooledJob;

// Finds a control of Qt's print dialog by its object name. A missing one throws logic_error, which
// failure() does not catch, so it cannot pass for an error of the print itself.
template <typename Widget> Widget& dialogWidget(QPrintDialog& dialog, const char* name) {
    auto* widget = dialog.findChild<Widget*>(QLatin1String(name));
    if (!widget)
        throw std::logic_error(std::string("the print dialog has no ") + name);
    return *widget;
}

// What a person sets in the dialog before OK.
void choosePrinter(QPrintDialog& dialog, const QString& queue) {
    auto& printers = dialogWidget<QComboBox>(dialog, "printers");
    // findText gives -1 for a queue the dialog does not list; selecting that index would leave the
    // combo box with no printer.
    ASSERT_GE(printers.findText(queue), 0) << queue.toStdString();
    printers.setCurrentIndex(printers.findText(queue));
}

// Selects the range option as well as its bounds. A spin box limits setValue to its own maximum,
// so a range past the report's end can be asked for only when the dialog offers more pages than
// the report has.
void choosePages(QPrintDialog& dialog, int from, int to) {
    dialogWidget<QRadioButton>(dialog, "printRange").setChecked(true);
    dialogWidget<QSpinBox>(dialog, "from").setValue(from);
    dialogWidget<QSpinBox>(dialog, "to").setValue(to);
}

// A spooled PDF read back with poppler. A file that could not be loaded counts as 0 pages; text()
// and sizePt() need a loaded document and a page index from 0, so tests check pages() first.
struct Document {
    std::unique_ptr<poppler::document> pdf;
    int pages() const { return pdf ? pdf->pages() : 0; }
    QString text(int page) const {
        const std::unique_ptr<poppler::page> p(pdf->create_page(page));
        // The bytes carry no terminating zero, so their length is passed along.
        const auto bytes = p->text().to_utf8();
        return QString::fromUtf8(bytes.data(), int(bytes.size()));
    }
    QSizeF sizePt(int page) const {
        const std::unique_ptr<poppler::page> p(pdf->create_page(page));
        return {p->page_rect().width(), p->page_rect().height()};
    }
};

// Gives each test the same queue and a three-page report. Tests print through print() or
// failure(), then call newJobs() to collect only the jobs they caused themselves.
class ReportPrinting : public ::testing::Test {
protected:
    void SetUp() override {
        if (PrintScheduler::socket().isEmpty())
            GTEST_SKIP() << "R207_TEST_CUPS is not set: no print scheduler to print on";
        scheduler.addQueue(queue);
        // The queue is shared by the tests of this suite and keeps its earlier jobs, so the count
        // starts after the last of them.
        seenJobs = scheduler.lastJobId(queue);
    }

    // Prints the report through its print dialog, which fill sets as a person would before OK.
    void print(SimpleReport& r, const std::function<void(QPrintDialog&)>& fill = {}, int knownPageCount = 0) {
        r.report.setDeviceType(QStringLiteral("Printer"));
        r.report.setAllowPrintToFile(true);
        // The dialog opens on it.
        r.report.printer().setPrinterName(queue);
        // Must be set before the report prints, because the dialog opens inside that call and is
        // answered there. The handler serves the next dialog, so each print sets its own.
        responder.onNextDialog([fill](QDialog& dialog) {
            auto& printDialog = dynamic_cast<QPrintDialog&>(dialog);
            if (fill)
                fill(printDialog);
            printDialog.accept();
        });
        // 0 means that the page count is not known beforehand; the progress steps then carry a
        // total of 0.
        r.report.print(knownPageCount);
    }

    // The jobs since the last call, each once the spooler is done with it.
    std::vector<SpooledJob> newJobs() {
        std::vector<SpooledJob> jobs = scheduler.jobsAfter(queue, seenJobs);
        // Moves the mark forward so that the next call leaves out the jobs returned now.
        seenJobs = scheduler.lastJobId(queue);
        return jobs;
    }

    Document document(const SpooledJob& job) const {
        return {std::unique_ptr<poppler::document>(
            poppler::document::load_from_file(scheduler.documentPath(job.id).toStdString()))};
    }

    // The failure a print ends with; empty when it ends well.
    QString failure(SimpleReport& r, const std::function<void(QPrintDialog&)>& fill, int knownPageCount = 0) {
        // Only runtime_error becomes a message; other exceptions go on to the test.
        try {
            print(r, fill, knownPageCount);
        } catch (const std::runtime_error& error) {
            return QString::fromUtf8(error.what());
        }
        return {};
    }

    const QString queue = QStringLiteral("Relatorio");
    printing::ProgressResponder responder;
    PrintScheduler scheduler;
    int seenJobs = 0;
    // A page takes 49 rows, so 120 rows fill pages of 49, 49 and 22.
    SimpleReport threePages{codeRows(numbered("L", 120))};
};

TEST_F(ReportPrinting, TheWholeReportReachesTheChosenQueueAsOneJob) {
    print(threePages);

    const std::vector<SpooledJob> jobs = newJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].queue, queue);
    EXPECT_EQ(jobs[0].state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(jobs[0].name, "Report");
    EXPECT_EQ(jobs[0].copies, 1);
    EXPECT_EQ(jobs[0].pageRanges, "");
    const Document printed = document(jobs[0]);
    ASSERT_EQ(printed.pages(), 3);
    EXPECT_TRUE(printed.text(0).contains("L1"));
    EXPECT_TRUE(printed.text(2).contains("L120"));
    // A4 in points, and the texts where they were laid out, whatever margins the printer keeps.
    EXPECT_NEAR(printed.sizePt(1).width(), 595.3, 1.0);
    EXPECT_NEAR(printed.sizePt(1).height(), 841.9, 1.0);
    // The box of the first row's text, in points, is compared with the layout constants: a shift
    // by the printer's margins would exceed the half point allowed at the left.
    const QRectF first = support::pdfWordBox(*printed.pdf, 0, "L1");
    EXPECT_NEAR(first.left(), margin + 2, 0.5);
    EXPECT_NEAR(first.top(), bodyTop, 1.5);
}

TEST_F(ReportPrinting, EachPrintStartsFromTheWholeReportWhateverTheLastOneChose) {
    // Leaves a page range and a copy count behind, which the second dialog must not show again.
    print(threePages, [](QPrintDialog& dialog) {
        choosePages(dialog, 2, 3);
        dialogWidget<QSpinBox>(dialog, "copies").setValue(2);
    });
    int offeredCopies = 0;
    bool offeredAllPages = false;
    print(threePages, [&](QPrintDialog& dialog) {
        offeredCopies = dialogWidget<QSpinBox>(dialog, "copies").value();
        offeredAllPages = dialogWidget<QRadioButton>(dialog, "printAll").isChecked();
    });

    const std::vector<SpooledJob> jobs = newJobs();
    ASSERT_EQ(jobs.size(), 2u);
    // Pages 2 to 3, twice: the printer makes the copies of the pages it was sent.
    EXPECT_EQ(jobs[0].copies, 2);
    const Document range = document(jobs[0]);
    // The range is applied before the job is sent: the document holds just the two chosen pages,
    // and its page 0 is the report's page 2, which starts at L50 because L1 to L49 fill page 1.
    ASSERT_EQ(range.pages(), 2);
    EXPECT_TRUE(range.text(0).contains("L50"));
    EXPECT_FALSE(range.text(0).contains("L49"));
    // Then OK as the dialog opens: the whole report, once.
    EXPECT_EQ(offeredCopies, 1);
    EXPECT_TRUE(offeredAllPages);
    EXPECT_EQ(jobs[1].copies, 1);
    EXPECT_EQ(jobs[1].pageRanges, "");
    EXPECT_EQ(document(jobs[1]).pages(), 3);
}

TEST_F(ReportPrinting, ARangePastTheLastPagePrintsNothingAndSaysSo) {
    // Pages 4 to 99 are asked of a report of 3, without telling print() the page count.
    const QString message = failure(threePages, [](QPrintDialog& dialog) { choosePages(dialog, 4, 99); });
    EXPECT_EQ(message, QString::fromUtf8("Nenhuma página do relatório está no intervalo de páginas escolhido: o "
                                         "relatório tem 3 página(s)."));
    const std::vector<SpooledJob> jobs = newJobs();
    // The job had already been opened when the range proved to miss the report, so it shows up in
    // the queue as cancelled rather than not at all.
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, IPP_JSTATE_CANCELED);
}

// A page list typed in the dialog ("Páginas") is the spooler's to apply to the whole report; one that
// names none of its pages must not reach it.
TEST(SpoolerPageList, ReachesTheReportOnlyWhenItNamesOneOfItsPages) {
    // Each list is held against a report of 3 pages. "3-9" reaches it through page 3, "3-" and
    // "-2" are open at one end, while "4-" starts after the last page. Page 0, an empty list and
    // text that is no number name no page.
    const struct {
        const char* list;
        bool reaches;
    } cases[] = {
        {"1,3", true},  {"2-3", true}, {"3-9", true}, {"3-", true}, {"-2", true}, {"4", false},
        {"5-9", false}, {"4-", false}, {"", false},   {"0", false}, {"x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(report::pageListReaches(QString::fromLatin1(c.list), 3), c.reaches) << c.list;
}

TEST_F(ReportPrinting, ACallerThatKnowsTheReportsPagesOffersExactlyThose) {
    int lastOffered = 0;
    // The 3 passed as the known page count must come back as the upper limit of the dialog's "to"
    // box.
    print(
        threePages, [&](QPrintDialog& dialog) { lastOffered = dialogWidget<QSpinBox>(dialog, "to").maximum(); }, 3);
    EXPECT_EQ(lastOffered, 3);
    ASSERT_EQ(newJobs().size(), 1u);
}

TEST_F(ReportPrinting, AQueueThatRefusesJobsOrIsGoneIsAnErrorNamingIt) {
    const QString refused = failure(threePages, [](QPrintDialog& dialog) { choosePrinter(dialog, "Recusa"); });
    EXPECT_EQ(refused, QString::fromUtf8("A impressora \"Recusa\" não está aceitando trabalhos de impressão."));

    // Listed when the dialog opened, removed before OK.
    scheduler.addQueue("Temporaria");
    // The removal runs inside the fill step, after the dialog has listed the queue and before
    // accept(), so the print itself is what finds it gone.
    const QString missing = failure(threePages, [this](QPrintDialog& dialog) {
        choosePrinter(dialog, "Temporaria");
        scheduler.removeQueue("Temporaria");
    });
    EXPECT_EQ(missing, QString::fromUtf8("A impressora \"Temporaria\" não foi encontrada.")) << missing.toStdString();
    // Looks at the suite's own queue: a refused or missing printer must not send the job to the
    // queue the dialog opened on.
    EXPECT_TRUE(newJobs().empty());
}

TEST_F(ReportPrinting, PagesHandedToTheSpoolerAreCountedOnTheActionsProgress) {
    // Has to live through both prints, since the steps the responder hears belong to a running
    // action.
    ui::ActionProgress action(nullptr, {"Relatorio", "Gerando o relatório... Aguarde.", "Cancelar"});
    print(threePages, {}, 3);
    ASSERT_EQ(responder.steps.size(), 3u);
    EXPECT_EQ(responder.steps[0].what, QString::fromUtf8("Páginas enviadas à impressora: 1 de 3"));
    EXPECT_EQ(responder.steps[2].done, 3);
    EXPECT_EQ(responder.steps[2].total, 3);

    // Steps pile up across prints, so the first print's three are dropped before the second is
    // counted.
    responder.steps.clear();
    print(threePages);
    ASSERT_EQ(responder.steps.size(), 3u);
    EXPECT_EQ(responder.steps[2].what, QString::fromUtf8("Páginas enviadas à impressora: 3"));
    // With no page count given, the text leaves out "de 3" and the total is 0.
    EXPECT_EQ(responder.steps[2].total, 0);
}

TEST_F(ReportPrinting, CancelBetweenPagesCancelsTheJobBeforeAnyPageIsPrinted) {
    // 49 rows a page times 300 gives 14,700 rows and 300 pages, long enough for the cancel at page
    // 20 to come well before the end.
    SimpleReport longReport(codeRows(numbered("L", 49 * 300)));
    ui::ActionProgress action(nullptr, {"Relatorio", "Gerando o relatório... Aguarde.", "Cancelar"});
    // "Cancelar" once 20 pages are with the spooler.
    responder.onStep = [&action](qint64 done) {
        if (done == 20)
            action.cancel();
    };
    EXPECT_THROW(print(longReport), db::StatementCancelled);

    // back() on an empty vector is undefined, so the steps are checked first.
    ASSERT_FALSE(responder.steps.empty());
    // The print may hand over some pages after the request and still pass; it must only stop short
    // of page 300.
    EXPECT_LT(responder.steps.back().done, 300);
    const std::vector<SpooledJob> jobs = newJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, IPP_JSTATE_CANCELED);
    // The report must also leave its generating state when the cancel unwinds the print by an
    // exception.
    EXPECT_FALSE(longReport.report.isGenerating());
}

} // namespace
