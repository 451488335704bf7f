/*
 * Prints small reports to PDF through the report's devices and reads the files back with poppler
 * to check pages, words, positions and embedded fonts. Each test fills a report with numbered
 * rows, picks a device and a target in its own temporary folder, calls print(), and then opens
 * what was written. The print dialog is either skipped, rejected by a timer, or answered by a
 * responder registered for as long as its object lives. The failure tests check the thrown error
 * and what is left on disk. One of them lowers a limit of the whole process, which has to be put
 * back before anything else writes.
 */
#include "ReportFixture.h"

#include "support/PdfWords.h"
#include "ui/MessageHub.h"

#include <poppler-document.h>
#include <poppler-page.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/resource.h>

#include <csignal>
#include <memory>

namespace {

// Owns the loaded document. Only pages() copes with a null one, giving 0; text() and wordBox()
// dereference it, so a test has to assert the document first. Page indexes start at 0.
struct PdfText {
    std::unique_ptr<poppler::document> document;
    int pages() const { return document ? document->pages() : 0; }
    QString text(int page) const {
        // create_page hands over a page the caller must delete, hence the unique_ptr.
        std::unique_ptr<poppler::page> p(document->create_page(page));
        const auto bytes = p->text().to_utf8();
        // The bytes carry no terminating zero, so their length is passed along.
        return QString::fromUtf8(bytes.data(), int(bytes.size()));
    }
    QRectF wordBox(int page, const QString& word) const { return support::pdfWordBox(*document, page, word); }
};

// poppler returns null for a file that is missing or can't be parsed, which turns into a null
// document here rather than an exception.
PdfText readPdf(const QString& path) {
    return {std::unique_ptr<poppler::document>(poppler::document::load_from_file(path.toStdString()))};
}


// The folder is created with the fixture and removed with it, so the tests can't see each other's
// files.
class PdfOutput : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(PdfOutput, PdfFileDeviceWritesEveryPageWithItsTextsWhereLaidOut) {
    SimpleReport r(codeRows(numbered("L", 100), 1234.5));
    r.report.setDeviceType("PDFFile");
    r.report.setShowPrintDialog(false);
    r.report.setTextFileName(path("out.pdf"));
    r.report.print();

    // The first page ends with L49 and L50 opens the second, at index 1, which is the page
    // searched for word positions below.
    const PdfText pdf = readPdf(path("out.pdf"));
    ASSERT_TRUE(pdf.document) << "no PDF written";
    ASSERT_EQ(pdf.pages(), 3);
    EXPECT_TRUE(pdf.text(0).contains("Title"));
    EXPECT_TRUE(pdf.text(0).contains("L49"));
    EXPECT_FALSE(pdf.text(0).contains("L50"));
    EXPECT_TRUE(pdf.text(1).contains("L50"));
    EXPECT_TRUE(pdf.text(2).contains("L100"));
    EXPECT_TRUE(pdf.text(2).contains("1,234.500"));

    // Where the page objects put a text is where it lands in the file. The print kept no pages: the
    // same report generated whole shows where they were.
    r.report.generate();
    for (const QString& word : {QString("L50"), QString("1,234.500")}) {
        const auto found = r.find(word);
        ASSERT_FALSE(found.empty());
        const report::TextRun& run = found[0].second;
        const QRectF box = pdf.wordBox(1, word);
        ASSERT_FALSE(box.isEmpty()) << word.toStdString();
        // A right-aligned text starts its own width before the box's right edge: with a right edge
        // at 140 and a width of 15 it starts at 125. The PDF knows only the word's extent, not the
        // box.
        const double expectedLeft =
            run.align == report::TextAlign::Right ? run.box.right() - run.textWidth : run.box.left();
        EXPECT_NEAR(box.left(), expectedLeft, metricTolerance) << word.toStdString();
        EXPECT_NEAR(box.width(), run.textWidth, metricTolerance) << word.toStdString();
        EXPECT_NEAR(box.top(), run.box.top(), 1.0) << word.toStdString();
    }

    const auto fonts = pdf.document->fonts();
    // With an empty list the loop below would pass without checking a font.
    ASSERT_FALSE(fonts.empty());
    for (const poppler::font_info& font : fonts)
        EXPECT_TRUE(font.is_embedded()) << font.name();
    // Embedded as subsets: the whole file is far smaller than the one font face it uses.
    // (Liberation Sans alone is some 140 KB).
    EXPECT_LT(QFileInfo(path("out.pdf")).size(), 40 * 1024);
}

TEST_F(PdfOutput, PrinterDeviceWithoutDialogPrintsAllPages) {
    SimpleReport r(codeRows(numbered("L", 60)));
    r.report.setDeviceType("Printer");
    r.report.setShowPrintDialog(false);
    // Format and file name together send the printer device's output to a file, so no physical
    // printer is needed.
    r.report.printer().setOutputFormat(QPrinter::PdfFormat);
    r.report.printer().setOutputFileName(path("printed.pdf"));
    r.report.print();

    const PdfText pdf = readPdf(path("printed.pdf"));
    ASSERT_TRUE(pdf.document);
    ASSERT_EQ(pdf.pages(), 2);
    EXPECT_TRUE(pdf.text(1).contains("L60"));
    EXPECT_EQ(r.report.printer().docName(), "Report");
}

// A file that cannot be written is named with the system's reason, and nothing is made.
TEST_F(PdfOutput, AFileThatCannotBeWrittenIsNamedWithTheSystemsReason) {
    SimpleReport r(codeRows(numbered("L", 3)));
    r.report.setDeviceType("PDFFile");
    const QString target = path("missing/out.pdf");
    r.report.setTextFileName(target);
    try {
        r.report.print();
        // ADD_FAILURE records the failure without throwing, so the handler below can't swallow it.
        ADD_FAILURE() << "printed into a folder that does not exist";
    } catch (const std::runtime_error& error) {
        // Both placeholders are filled by one arg call, so a percent sign in the path is not taken
        // for a placeholder. Asking strerror here as well keeps the check independent of the
        // system's language.
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.")
                      .arg(target, QString::fromLocal8Bit(std::strerror(ENOENT))));
    }
    EXPECT_FALSE(QFile::exists(path("missing")));
}

TEST_F(PdfOutput, ACancelledPrintDialogPrintsNothing) {
    SimpleReport r(codeRows(numbered("L", 3)));
    int generations = 0;
    // Counts started generations; staying at 0 shows that the cancel comes before any page is
    // built.
    r.report.setBeforePrint([&] { ++generations; });
    r.report.setDeviceType("Printer");
    r.report.setAllowPrintToFile(true);
    r.report.printer().setOutputFormat(QPrinter::PdfFormat);
    r.report.printer().setOutputFileName(path("never.pdf"));
    bool sawDialog = false;
    // Queued before print(), because print() blocks in the dialog's own event loop and the timer
    // fires there. If no print dialog is active, nothing is rejected and sawDialog stays false.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            sawDialog = true;
            EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
            dialog->reject();
        }
    });
    r.report.print();
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(generations, 0);
    EXPECT_FALSE(QFile::exists(path("never.pdf")));
}

// Answers the print dialog as a person choosing "print to file" would: the file name on the
// printer, optionally a page range, and OK.
class PrintToFileChoice : public ui::ModalResponder {
public:
    // A fromPage of 0 leaves the printer's page range alone.
    PrintToFileChoice(QString path, int fromPage = 0, int toPage = 0)
        : path_(std::move(path)), from_(fromPage), to_(toPage) {
        ui::setModalResponder(this);
    }
    // The responder is held as a plain pointer, so it must be cleared before this object goes. It
    // is reset to null, not to an earlier responder, so two choices must not overlap.
    ~PrintToFileChoice() override { ui::setModalResponder(nullptr); }

    ui::ModalResult answer(const ui::Message&) override { return ui::ModalResult::Ok; }
    int runModal(QDialog& dialog) override {
        auto* print = qobject_cast<QPrintDialog*>(&dialog);
        if (!print)
            return QDialog::Rejected;
        // Changes the dialog's own printer without showing the dialog, so the accepted result
        // finds the file name already in place.
        print->printer()->setOutputFileName(path_);
        if (from_ > 0) {
            print->printer()->setPrintRange(QPrinter::PageRange);
            // Page numbers count from 1 and include both ends: 2 to 3 of three pages gives a file
            // of two.
            print->printer()->setFromTo(from_, to_);
        }
        return QDialog::Accepted;
    }
    void beep() override {}

private:
    QString path_;
    int from_;
    int to_;
};

TEST_F(PdfOutput, PrintToFileChosenInTheDialogWritesThePdfOfTheChosenPages) {
    SimpleReport r(codeRows(numbered("L", 120)));
    r.report.setDeviceType("Printer");
    r.report.setAllowPrintToFile(true);
    {
        // The inner scope unregisters this choice before the second one is made.
        PrintToFileChoice choice(path("all.pdf"));
        r.report.print();
    }
    const PdfText all = readPdf(path("all.pdf"));
    ASSERT_TRUE(all.document) << "no PDF written";
    EXPECT_EQ(all.pages(), 3);
    EXPECT_TRUE(all.text(2).contains("L120"));
    EXPECT_EQ(r.report.detailLineCount(), 120);
    for (const poppler::font_info& font : all.document->fonts())
        EXPECT_TRUE(font.is_embedded()) << font.name();

    {
        PrintToFileChoice choice(path("range.pdf"), 2, 3);
        r.report.print();
    }
    const PdfText range = readPdf(path("range.pdf"));
    ASSERT_TRUE(range.document);
    ASSERT_EQ(range.pages(), 2);
    // Index 0 of the new file is the report's second page.
    EXPECT_TRUE(range.text(0).contains("L50"));
    EXPECT_FALSE(range.text(0).contains("L49"));
}

// A write that fails half way (here: the process may write no more than a few kilobytes to a file)
// keeps the earlier file as it was and leaves nothing beside it.
TEST_F(PdfOutput, AFailedWriteLeavesNoPartialFileAndKeepsTheEarlierOne) {
    const QString target = path("kept.pdf");
    {
        // Closed at the end of this scope, so the earlier content is on disk before printing
        // starts.
        QFile earlier(target);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier report");
    }
    // Enough lines for the PDF to outgrow the 8192 bytes allowed below.
    SimpleReport r(codeRows(numbered("L", 400)));
    r.report.setDeviceType("Printer");
    r.report.setAllowPrintToFile(true);
    PrintToFileChoice choice(target);

    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, the write
    // fails with EFBIG instead, and that is the reason expected in the message.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = original;
    // Only the soft limit is lowered; an unprivileged process could not raise a lowered hard limit
    // again.
    small.rlim_cur = 8 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool failed = false;
    try {
        r.report.print();
    } catch (const std::runtime_error& error) {
        // The path and the system's reason.
        failed = QString::fromUtf8(error.what()).contains(target) &&
                 QString::fromUtf8(error.what()).contains(QString::fromLocal8Bit(std::strerror(EFBIG)));
    }
    // Put back ahead of the assertions, since a failing ASSERT returns from the test at once.
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(failed) << "the failed write was not reported";
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier report"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.pdf"});
}

TEST_F(PdfOutput, AFileThatCannotBeWrittenIsReportedToTheCaller) {
    SimpleReport r(codeRows(numbered("L", 3)));
    r.report.setDeviceType("PDFFile");
    r.report.setShowPrintDialog(false);
    for (const QString& target : {path("missing/dir/out.pdf"), QString()}) {
        r.report.setTextFileName(target);
        try {
            r.report.print();
            ADD_FAILURE() << "no error for " << target.toStdString();
        } catch (const std::runtime_error& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(target)) << error.what();
        }
    }
    // An unknown device name is refused by the setter itself, before any print.
    EXPECT_THROW(r.report.setDeviceType("Plotter"), std::invalid_argument);
}

} // namespace
