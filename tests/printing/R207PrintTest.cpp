// The R207 form's "&Imprime", and the print of its preview, on a queue of the scheduler: the
// job the spooler received against the pages the preview lays out, and a print given up with Esc or by
// closing the form.

#include "printing/PrintScheduler.h"
#include "printing/ProgressResponder.h"

#include "R207Database.h"

#include "reports/r207/U_RRelatorioSaldoEstoqueV2.h"

#include "db/StatementProgress.h"
#include "output/U_Preview.h"
#include "report/ReportViewer.h"
#include "ui/FlatButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QSpinBox>
#include <QTest>
#include <QThread>

#include <cups/cups.h>
#include <poppler-document.h>
#include <poppler-page.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using printing::PrintScheduler;
using printing::SpooledJob;

void acceptPrintDialog(QDialog& dialog) {
    dynamic_cast<QPrintDialog&>(dialog).accept();
}

class R207Printing : public r207test::R207DatabaseTest {
protected:
    void SetUp() override {
        if (PrintScheduler::socket().isEmpty())
            GTEST_SKIP() << "R207_TEST_CUPS is not set: no print scheduler to print on";
        scheduler.addQueue(queue);
        seenJobs = scheduler.lastJobId(queue);
        // The print dialog opens on it.
        form.RB_Relatorio->printer().setPrinterName(queue);
        form.show();
        QApplication::processEvents();
    }

    // "&Imprime", and OK in the print dialog as it opens.
    void imprime() {
        printResponder.onNextDialog(acceptPrintDialog);
        form.B_Imprime->click();
    }

    // The event reaches the form as the first page reaches the spooler, as a person's key or click
    // would; the print hears it at its next look at the events.
    void whenFirstPageIsOut(QEvent* event) {
        printResponder.onStep = [this, event](qint64 done) {
            if (done != 1)
                return;
            QCoreApplication::postEvent(&form, event);
            QThread::msleep(2 * db::progressInterval.count());
        };
    }

    std::vector<SpooledJob> newJobs() {
        std::vector<SpooledJob> jobs = scheduler.jobsAfter(queue, seenJobs);
        seenJobs = scheduler.lastJobId(queue);
        return jobs;
    }

    QStringList documentTexts(const SpooledJob& job) const {
        const std::unique_ptr<poppler::document> pdf(
            poppler::document::load_from_file(scheduler.documentPath(job.id).toStdString()));
        QStringList texts;
        for (int page = 0; pdf && page < pdf->pages(); ++page) {
            const std::unique_ptr<poppler::page> p(pdf->create_page(page));
            const auto bytes = p->text().to_utf8();
            texts << QString::fromUtf8(bytes.data(), int(bytes.size()));
        }
        return texts;
    }

    const QString queue = QStringLiteral("Formulario");
    printing::ProgressResponder printResponder;
    PrintScheduler scheduler;
    int seenJobs = 0;
    TF_RRelatorioSaldoEstoqueV2 form;
};

TEST_F(R207Printing, ImprimeAndThePreviewsPrintSendTheReportThePreviewLaysOut) {
    int previewPages = 0;
    int offeredLastPage = 0;
    printResponder.onNextDialog([&](QDialog& dialog) {
        auto& preview = static_cast<TF_Preview&>(dialog);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.ppViewer1->isGenerating(); }, 60000));
        previewPages = preview.ppViewer1->pageCount();
        printResponder.onNextDialog([&](QDialog& print) {
            offeredLastPage = print.findChild<QSpinBox*>(QStringLiteral("to"))->maximum();
            acceptPrintDialog(print);
        });
        preview.B_Imprime->click();
        preview.reject();
    });
    form.B_Visualiza->click();
    imprime();

    EXPECT_TRUE(printResponder.messages().empty());
    EXPECT_EQ(offeredLastPage, previewPages);
    const std::vector<SpooledJob> jobs = newJobs();
    ASSERT_EQ(jobs.size(), 2u);
    for (const SpooledJob& job : jobs) {
        EXPECT_EQ(job.state, IPP_JSTATE_COMPLETED);
        EXPECT_EQ(job.name, "Report");
        const QStringList pages = documentTexts(job);
        ASSERT_EQ(pages.size(), previewPages);
        EXPECT_TRUE(pages.front().contains("Rastreabilidade - Saldo de Estoque"));
        EXPECT_TRUE(pages.back().contains("TOTAL"));
    }
}

TEST_F(R207Printing, EscWhileThePagesGoOutPrintsNothingAndEndsQuietly) {
    whenFirstPageIsOut(new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    imprime();
    EXPECT_TRUE(printResponder.messages().empty());
    std::vector<SpooledJob> jobs = newJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, IPP_JSTATE_CANCELED);

    // The form is ready for the next print, which goes out whole.
    printResponder.onStep = {};
    imprime();
    jobs = newJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, IPP_JSTATE_COMPLETED);
}

TEST_F(R207Printing, ClosingTheFormWhileThePagesGoOutPrintsNothingAndClosesIt) {
    whenFirstPageIsOut(new QCloseEvent);
    imprime();
    EXPECT_TRUE(printResponder.messages().empty());
    const std::vector<SpooledJob> jobs = newJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].state, IPP_JSTATE_CANCELED);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form.isVisible(); }, 5000));
}

} // namespace
