// The R207 form driven as a user drives it, on the demo database: its start values, the checks of
// its action, the staging of the product and SIF boxes, the product lookup, and the report it
// previews and prints.

#include "R207Database.h"
#include "ReportReading.h"

#include "reports/r207/BalanceReport.h"
#include "reports/r207/DBLookupComboBox.h"
#include "reports/r207/ListStaging.h"
#include "reports/r207/MaskedDateEdit.h"
#include "reports/r207/U_RRelatorioSaldoEstoqueV2.h"

#include "data/RotinasBanco.h"
#include "db/Query.h"
#include "lookup/C_PesquisaMultiplaSelecao5.h"
#include "output/U_Preview.h"
#include "report/Report.h"
#include "report/ReportViewer.h"
#include "report/ValueFormat.h"
#include "ui/DataGrid.h"
#include "ui/FlatButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <poppler-document.h>
#include <poppler-page.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using hostdb::test::BalanceFilter;
using hostdb::test::BalanceRow;

namespace {

// Drives the R207 form through its own widgets on the demo database, then checks the messages, the
// staged numbers, the focus, the previewed pages and the printed PDF. The fixture shows a new form
// for each test. A dialog blocks the click that opens it, so its answer is queued on the responder
// before that click. Expected report lines come from expected(filter), built from the same choices
// the test makes in the form. Products are staged under key 1 and SIF numbers under key 2; both
// are read back here with a separate query.
std::vector<double> stagedNumbers(int chave) {
    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    // Sorted by value and not by the order of staging, so a caller must compare with an ascending
    // list.
    query.sql().setText(QStringLiteral("SELECT NUMERO FROM ORVEX.CLAUSULA_IN WHERE CHAVE = :c ORDER BY NUMERO"));
    query.paramByName(QStringLiteral("c")).setAsInteger(chave);
    query.open();
    std::vector<double> numbers;
    for (; !query.eof(); query.next())
        numbers.push_back(query.field(0).asFloat());
    return numbers;
}

// The texts keep the order in which the messages came up, but the kind is dropped; a test that
// cares whether a message was a warning reads responder.messages() itself.
QStringList messageTexts(const support::ScriptedResponder& responder) {
    QStringList texts;
    for (const ui::Message& message : responder.messages())
        texts << message.text;
    return texts;
}

// Fixture that owns one form per test. The helpers go through the form's buttons, so the checks
// before a report and the staging of the lists run as they do for a user.
class FormTest : public r207test::R207DatabaseTest {
protected:
    // The form has to be on screen before a test looks at it: isVisible() is false for every child
    // of a hidden window, which would make the hidden-button checks pass for nothing and keep the
    // tab order walk from ever finding its next control.
    FormTest() {
        form.show();
        QApplication::processEvents();
    }

    // Runs the action from the button; a preview that opens is handed to the step, then closed.
    void view(const std::function<void(TF_Preview&)>& step = {}) {
        // The cast is unchecked, so view() fits only where the next dialog is the preview. When
        // the report has no rows, the form shows a message instead and the step does not run.
        responder.onNextDialog([step](QDialog& dialog) {
            auto& preview = static_cast<TF_Preview&>(dialog);
            if (step)
                step(preview);
            // Closing the preview is what lets the click below return. A failed ASSERT inside the
            // step leaves the step alone, so this line is still reached and the test does not hang
            // in the dialog.
            preview.reject();
        });
        form.B_Visualiza->click();
    }

    // Runs the print from its button and answers the print dialog with a PDF file; says whether
    // the dialog offered printing to a file.
    bool printTo(const QString& path) {
        // Stays false when no print dialog comes up, so a caller that expects true also learns
        // that the dialog was shown.
        bool offeredFile = false;
        responder.onNextDialog([&](QDialog& dialog) {
            // A cast to a reference throws std::bad_cast when another kind of dialog opens, which
            // ends the test here and not later with a confusing PDF failure.
            auto& printDialog = dynamic_cast<QPrintDialog&>(dialog);
            offeredFile = printDialog.testOption(QAbstractPrintDialog::PrintToFile);
            printDialog.printer()->setOutputFormat(QPrinter::PdfFormat);
            printDialog.printer()->setOutputFileName(path);
            // Setting the result and hiding the dialog ends its exec() as accepted without a call
            // to accept(). The printer must already have its format and file name by then, since
            // printing goes on as soon as exec() returns.
            dialog.setResult(QDialog::Accepted);
            dialog.hide();
        });
        form.B_Imprime->click();
        return offeredFile;
    }

    // The pages the preview shows, once it has made them all; whileShown runs before it closes.
    std::vector<report::Page> previewedPages(const std::function<void()>& whileShown = {}) {
        // Filled from inside the dialog step while the viewer exists, as the preview is released
        // after it closes. If the pages are not ready in time, the list stays empty and whileShown
        // is skipped.
        std::vector<report::Page> pages;
        view([&](TF_Preview& preview) {
            report::ReportViewer& viewer = *preview.ppViewer1;
            // The viewer goes on making pages after the preview opens, so pageCount() is final
            // only when generation has ended. qWaitFor runs the event loop meanwhile and gives up
            // after 60 seconds.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !viewer.isGenerating(); }, 60000));
            // The viewer counts its pages from 1, so the last one is pageCount() itself.
            for (int pageNo = 1; pageNo <= viewer.pageCount(); ++pageNo)
                pages.push_back(viewer.page(pageNo));
            if (whileShown)
                whileShown();
        });
        return pages;
    }

    // Each page's text as a PDF reader extracts it.
    static QStringList pdfPageTexts(const QString& path) {
        // The loader returns null for a file it cannot read; the loop condition tests for that,
        // and the caller gets an empty list, the same as for a document without pages.
        std::unique_ptr<poppler::document> pdf(poppler::document::load_from_file(path.toStdString()));
        QStringList texts;
        for (int page = 0; pdf && page < pdf->pages(); ++page) {
            const auto bytes = std::unique_ptr<poppler::page>(pdf->create_page(page))->text().to_utf8();
            // The byte array from poppler has no closing zero, so the length must be passed along.
            texts << QString::fromUtf8(bytes.data(), int(bytes.size()));
        }
        return texts;
    }

    // The index counts from 0 in ascending code order, the order in which the product lookup lists
    // its rows. An index past the last product throws.
    static qint64 someProduct(int index) {
        std::vector<qint64> codes;
        for (const auto& produto : rows_->produtos)
            codes.push_back(produto.codigoProduto);
        std::sort(codes.begin(), codes.end());
        return codes.at(std::size_t(index));
    }

    // As a member it is built after the base class and destroyed before it, so what the base sets
    // up is there for the form's whole life.
    TF_RRelatorioSaldoEstoqueV2 form;
};

// Pins the state in which a user first finds the form. Several other tests lean on it, as they set
// only the fields they are about and leave the rest at these values.
TEST_F(FormTest, OpensOnTheCurrentCompanyWithTheLastThirtyDays) {
    const QDate today = QDate::currentDate();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("R207- Rastreabilidade Saldo Estoque"));
    EXPECT_EQ(form.size(), QSize(490, 344));
    EXPECT_EQ(form.DBLookupComboBox1->currentText(), QString::fromUtf8("( 01) Frigorífico Serra Azul Ltda"));
    EXPECT_EQ(form.DBLookupComboBox1->count(), int(rows_->empresas.size()));
    EXPECT_EQ(form.Q_Empresa->fieldByName(QStringLiteral("codigo_empresa")).asInteger(), 1);
    EXPECT_EQ(form.edtDataBase->date(), today);
    EXPECT_EQ(form.edtDataFinal->date(), today);
    // Thirty days back from the final date: a form opened on 03/03/2026 starts at 01/02/2026, and
    // with both ends counted the period holds 31 days.
    EXPECT_EQ(form.edtDataInicial->date(), today.addDays(-30));
    EXPECT_EQ(form.edtDataBase->text(), today.toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_TRUE(form.memoProduto->toPlainText().isEmpty());
    EXPECT_TRUE(form.MemoSIF->toPlainText().isEmpty());
    EXPECT_EQ(form.cmbTipoCertificad->currentIndex(), -1);
    EXPECT_EQ(form.cmbTipoCertificad->count(), 5);
    EXPECT_FALSE(form.ckbIncluirSubtotalProduto->isChecked());
    EXPECT_FALSE(form.B_Exportar->isVisible());
    EXPECT_FALSE(form.B_Envia->isVisible());
    EXPECT_EQ(form.edtDataFinal->geometry(), QRect(237, 85, 94, 21));
    EXPECT_EQ(form.btnProduto->focusPolicy(), Qt::NoFocus);

    // Tab order, from the company to the subtotal box.
    const QStringList order = {"DBLookupComboBox1", "edtDataInicial",        "edtDataFinal",
                               "edtDataBase",       "memoProduto",           "MemoSIF",
                               "cmbTipoCertificad", "Edt_NumeroCertificado", "ckbIncluirSubtotalProduto"};
    QWidget* widget = form.DBLookupComboBox1;
    for (const QString& name : order) {
        EXPECT_EQ(widget->objectName(), name);
        widget = widget->nextInFocusChain();
        // The focus chain also holds labels, buttons without focus and the inner widgets of combo
        // boxes and memos, so those are skipped. The chain is a ring: after the last name the walk
        // goes round to the form's first control and still ends.
        while (widget->focusPolicy() == Qt::NoFocus || !widget->isVisible() || widget->parentWidget() != &form)
            widget = widget->nextInFocusChain();
    }
}

// Each caption stands on one line of its control's row and ends just before the control, in the
// design's 8-point size ("Documento Origem" is the widest).
TEST_F(FormTest, LabelsStandOnOneLineBeforeTheirControls) {
    QStringList captions;
    for (const QLabel* label : form.findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The buddy ties a caption to its control; labels without one are not captions of a field
        // and are passed over.
        const QWidget* control = label->buddy();
        if (!control)
            continue;
        captions << label->text();
        const std::string name = label->text().toStdString();
        EXPECT_FALSE(label->wordWrap()) << name;
        EXPECT_EQ(label->geometry().top(), control->y()) << name;
        EXPECT_EQ(label->height(), 21) << name;
        EXPECT_LE(label->sizeHint().height(), label->height()) << name;
        // QRect::right() is the last pixel inside the rectangle, left + width - 1, so one is added
        // to get the edge: the captions fill the form up to x = 103.
        EXPECT_EQ(label->geometry().right() + 1, 103) << name;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << name;
        EXPECT_EQ(label->font().pointSize(), 8) << name;
    }
    // Guards against a loop that checked nothing: without buddies every label would be skipped and
    // the test would pass.
    EXPECT_TRUE(captions.contains(QStringLiteral("Documento Origem")));
}

// Follows the choice from the combo box to the company query, then to the report's lines and at
// last to its header, so a report that kept reading company 1 would show up at one of these steps.
TEST_F(FormTest, TheChosenCompanyIsTheOneTheReportReads) {
    const int index = form.DBLookupComboBox1->findText(QStringLiteral("( 02)"), Qt::MatchStartsWith);
    ASSERT_GE(index, 0);
    // No event loop runs between this and the next check, so the company query must move within
    // the change of index itself.
    form.DBLookupComboBox1->setCurrentIndex(index);
    EXPECT_EQ(form.Q_Empresa->fieldByName(QStringLiteral("codigo_empresa")).asInteger(), 2);

    BalanceFilter filter = month();
    filter.empresa = 2;
    // Both ends count, so going back 89 days gives a period of 90. The same date goes into the
    // form below; the two must agree or the line counts differ.
    filter.dataInicial = options_.today.addDays(-89);
    const std::vector<BalanceRow> rows = expected(filter);
    ASSERT_FALSE(rows.empty());
    form.edtDataInicial->setDate(filter.dataInicial);
    const std::vector<report::Page> pages = previewedPages();
    std::vector<QString> items;
    for (const r207test::PrintedRow& row : r207test::readRows(pages))
        if (row.kind == r207test::PrintedRow::Kind::Detail)
            items.push_back(row.at(r207test::column::idRastreado));
    // Stops here on a different count, because the loop below indexes both lists with the same i.
    ASSERT_EQ(items.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(items[i], QString::number(rows[i].idRecepcaoItemRastreado));
    EXPECT_TRUE(form.layout().ppLblEmpresa->caption().startsWith(QStringLiteral("( 02) ")));
}

TEST_F(FormTest, DatesAreCheckedBeforeAnythingIsStaged) {
    const QDate today = QDate::currentDate();
    struct Case {
        const char* name;
        QDate inicial, final, base;
        const char* message; // null: the report is shown
        ui::MessageKind kind;
    };
    // An empty date acts as one before all others: without a final date the initial one counts as
    // later and is refused, while an empty initial date passes. Equal dates pass too, a period of
    // one day.
    const Case cases[] = {
        {"no base date", today.addDays(-30), today, QDate(), "Data Base não Informada!", ui::MessageKind::Information},
        {"a base date before 1900", today.addDays(-30), today, QDate(1899, 12, 30), "Data Base não Informada!",
         ui::MessageKind::Information},
        {"initial after final", today, today.addDays(-1), today,
         "Atenção! A Data Inicial não pode ser maior que a Data Final", ui::MessageKind::Warning},
        {"no final date", today.addDays(-30), QDate(), today,
         "Atenção! A Data Inicial não pode ser maior que a Data Final", ui::MessageKind::Warning},
        {"equal dates", today.addDays(-3), today.addDays(-3), today, nullptr, {}},
        {"no initial date", QDate(), today, today, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder.clear();
        // Leaves exactly one known row under key 1, which tells the two outcomes apart: a refused
        // action leaves 123 in place, while one that passes the checks clears the key and, the
        // product box being empty, stages nothing.
        LimpaClausulaIn(1);
        InsereClausulaIn(1, QVariant(123.0)); // left from an earlier action
        form.edtDataInicial->setDate(c.inicial);
        form.edtDataFinal->setDate(c.final);
        form.edtDataBase->setDate(c.base);
        if (c.message) {
            form.B_Visualiza->click();
            ASSERT_EQ(responder.messages().size(), 1u);
            EXPECT_EQ(responder.messages()[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(responder.messages()[0].kind, c.kind);
            EXPECT_EQ(stagedNumbers(1), std::vector<double>{123.0}) << "staged although the dates were refused";
        } else {
            // Past the checks the lists are staged again; the period may hold no receiving.
            view();
            EXPECT_TRUE(stagedNumbers(1).empty());
            // The closing blank belongs to the message, and the comparison is exact.
            const QStringList noData = {QString::fromUtf8("Não há dados para a Impressão do Relatório! ")};
            EXPECT_TRUE(responder.messages().empty() || messageTexts(responder) == noData)
                << messageTexts(responder).join('|').toStdString();
        }
    }
    // The refused base date takes the focus back.
    form.edtDataBase->setDate(QDate());
    // Moves the focus away first, so that finding it on the base date afterwards proves that the
    // refusal put it there.
    form.ckbIncluirSubtotalProduto->setFocus();
    form.B_Imprime->click();
    EXPECT_EQ(form.focusWidget(), form.edtDataBase);
}

// Typed as a user types: Home, the digits over the mask, then Tab (or Enter, which moves on like Tab).
TEST_F(FormTest, ATypedDateIsKeptOrNamedButNeverReplaced) {
    // Focus is checked with QApplication::focusWidget(), which reports a widget only while its
    // window is active, so the test cannot start before that.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const QString invalid =
        QString::fromUtf8("Data inválida: %1. Digite uma data que exista (dd/mm/aaaa) ou apague a data.");
    const QString incomplete =
        QString::fromUtf8("Data incompleta: %1. Digite o dia, o mês e o ano (dd/mm/aaaa) ou apague a data.");
    struct Case {
        const char* name;
        bool fromEmpty; // else the edit starts on 15/12/2026
        const char* digits;
        const char* shown;
        QDate date;
        QString message; // empty: the focus moves on
        Qt::Key leave = Qt::Key_Tab;
    };
    // Digits overwrite the mask from the left and leave the rest as it was. Over 15/12/2026,
    // "0503" replaces day and month and gives 05/03/2026; in an emptied edit, "1202" gives
    // 12/02/____, which counts as incomplete and not as invalid.
    const Case cases[] = {
        {"31 February over a December date", false, "31022026", "31/02/2026", {}, invalid.arg("31/02/2026")},
        {"30 February", false, "30022026", "30/02/2026", {}, invalid.arg("30/02/2026")},
        {"30 February left with Enter", false, "30022026", "30/02/2026", {}, invalid.arg("30/02/2026"), Qt::Key_Return},
        {"29 February of a common year", true, "29022026", "29/02/2026", {}, invalid.arg("29/02/2026")},
        {"month 13", false, "15132026", "15/13/2026", {}, invalid.arg("15/13/2026")},
        {"day and month only", true, "1202", "12/02/____", {}, incomplete.arg("12/02/____")},
        {"one digit of the year missing", true, "0503202", "05/03/202_", {}, incomplete.arg("05/03/202_")},
        {"29 February of a leap year", false, "29022028", "29/02/2028", QDate(2028, 2, 29), {}},
        {"a whole date over the old one", false, "0503", "05/03/2026", QDate(2026, 3, 5), {}},
        {"emptied", true, "", "__/__/____", {}, {}},
        {"a whole date left with Enter", true, "01012027", "01/01/2027", QDate(2027, 1, 1), {}, Qt::Key_Return},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.edtDataBase->setDate(QDate(2026, 12, 15));
        form.edtDataBase->setFocus();
        // Select all and Delete leaves only the blank mask, so no digit of the December date can
        // complete what is typed next.
        if (c.fromEmpty) {
            QTest::keyClick(form.edtDataBase, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(form.edtDataBase, Qt::Key_Delete);
        }
        // Cleared after the edit is prepared and before the typing, so the messages counted below
        // belong to this case's date alone.
        responder.clear();
        QTest::keyClick(form.edtDataBase, Qt::Key_Home);
        QTest::keyClicks(form.edtDataBase, QString::fromLatin1(c.digits));
        QTest::keyClick(form.edtDataBase, c.leave);
        QApplication::processEvents();

        // displayText() keeps the mask's blanks, while text() drops them, so only this one can
        // show how many digits are missing.
        EXPECT_EQ(form.edtDataBase->displayText(), QString::fromLatin1(c.shown));
        // A refused date reads as a null date: neither the old date nor a nearby one such as
        // 03/03/2026 takes its place.
        EXPECT_EQ(form.edtDataBase->date(), c.date);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(responder.messages().empty()) << messageTexts(responder).join('|').toStdString();
            // The product box follows the base date in the tab order, so this is where both Tab
            // and Enter must arrive.
            EXPECT_EQ(QApplication::focusWidget(), form.memoProduto);
        } else {
            ASSERT_EQ(responder.messages().size(), 1u);
            EXPECT_EQ(responder.messages()[0].text, c.message);
            EXPECT_EQ(responder.messages()[0].kind, ui::MessageKind::Warning);
            EXPECT_EQ(QApplication::focusWidget(), form.edtDataBase);
        }
    }
}

// The edit is only questioned when the user leaves it; the action asks before any date is read,
// since its buttons take no focus, and runs once the date is corrected.
TEST_F(FormTest, AnActionOnAnImpossibleDateStopsAtTheDate) {
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The same known row as in the date checks: it survives a refused action and is gone once the
    // action stages its lists.
    LimpaClausulaIn(1);
    InsereClausulaIn(1, QVariant(123.0)); // left from an earlier action
    form.edtDataInicial->setFocus();
    QTest::keyClick(form.edtDataInicial, Qt::Key_Home);
    QTest::keyClicks(form.edtDataInicial, QStringLiteral("31022026"));
    form.B_Visualiza->click();
    QApplication::processEvents();
    // Exactly one message: the click on the button asks about the date once, although the focus
    // stays in the edit throughout.
    ASSERT_EQ(messageTexts(responder).size(), 1);
    EXPECT_TRUE(messageTexts(responder)[0].startsWith(QString::fromUtf8("Data inválida: 31/02/2026.")));
    EXPECT_EQ(stagedNumbers(1), std::vector<double>{123.0}) << "staged although the date was refused";
    EXPECT_EQ(QApplication::focusWidget(), form.edtDataInicial);

    // The program moving the focus asks nothing; the date waits for the user or the next action.
    responder.clear();
    // setFocus() without a reason passes Qt::OtherFocusReason, whereas a click or Tab brings its
    // own; that is how a move by the program can be told from one by the user.
    form.edtDataFinal->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(responder.messages().empty()) << "a move by the form itself is no move of the user's";
    // A click on another control is.
    form.edtDataInicial->setFocus();
    // A text box takes its mouse events in its viewport, so a click sent to the box itself would
    // not act like the user's.
    QTest::mouseClick(form.memoProduto->viewport(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(messageTexts(responder).size(), 1);
    EXPECT_TRUE(messageTexts(responder)[0].startsWith(QString::fromUtf8("Data inválida: 31/02/2026.")));
    EXPECT_EQ(QApplication::focusWidget(), form.edtDataInicial);
    responder.clear();

    form.edtDataInicial->setFocus();
    QTest::keyClick(form.edtDataInicial, Qt::Key_Home);
    // Eight digits fill the mask, so nothing of 31/02/2026 is left behind.
    QTest::keyClicks(form.edtDataInicial, QStringLiteral("01022026"));
    QTest::keyClick(form.edtDataInicial, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(responder.messages().empty());
    EXPECT_EQ(form.edtDataInicial->date(), QDate(2026, 2, 1));
    view();
    EXPECT_TRUE(stagedNumbers(1).empty()) << "the corrected date lets the action stage its lists";
}

// Calls the staging directly, without the form. The flag says whether the report must filter, the
// header is the text printed for the box, and the numbers are what the query filters by; the three
// can differ, as a box of invalid lines filters with nothing staged.
TEST_F(FormTest, BoxLinesAreStagedAsNumbersWithTheirHeaderText) {
    struct Case {
        const char* name;
        const char* lines;
        std::vector<double> staged;
        double useFlag;
        const char* header;
        QStringList warnings;
    };
    // Accepted lines are joined with ", " as typed, so "10,5" stays "10,5" in the header. The
    // first keeps its blanks and later ones lose them: " 7 " and " 8 " give " 7 , 8". A refused
    // line leaves no trace in the header.
    const Case cases[] = {
        {"empty box", "", {}, 0, "<Todos>", {}},
        {"blank lines only", "  \n\n \n", {}, 0, "<Todos>", {}},
        {"two codes around a blank line", "10\n\n20", {10, 20}, 1, "10, 20", {}},
        {"a code and a word", "10\nabc", {10}, 1, "10", {QString::fromUtf8("Campo Inválido: abc")}},
        {"only a word", "abc", {}, 1, "", {QString::fromUtf8("Campo Inválido: abc")}},
        {"blanks kept on the first line only", " 7 \n 8 ", {7, 8}, 1, " 7 , 8", {}},
        {"decimal comma", "10,5", {10.5}, 1, "10,5", {}},
        {"decimal point", "10.5", {}, 1, "", {QString::fromUtf8("Campo Inválido: 10.5")}},
        {"thousands separator", "1.000", {}, 1, "", {QString::fromUtf8("Campo Inválido: 1.000")}},
        {"sign and exponent", "-1e2\n+3", {-100, 3}, 1, "-1e2, +3", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder.clear();
        // A number from an earlier run, expected in none of the cases: staging has to clear the
        // key first, even for an empty box.
        InsereClausulaIn(2, QVariant(99.0));
        const StagedList staged = stageNumberList(QString::fromUtf8(c.lines), 2);
        EXPECT_EQ(staged.useFlag, c.useFlag);
        EXPECT_EQ(staged.header, QString::fromUtf8(c.header));
        EXPECT_EQ(messageTexts(responder), c.warnings);
        for (const ui::Message& message : responder.messages())
            EXPECT_EQ(message.kind, ui::MessageKind::Warning);
        // stagedNumbers() returns ascending values, so the expected ones are sorted too, and a new
        // case may list its lines in any order.
        std::vector<double> expectedNumbers = c.staged;
        std::sort(expectedNumbers.begin(), expectedNumbers.end());
        EXPECT_EQ(stagedNumbers(2), expectedNumbers);
    }
}

// One box under the separators of three workstations: a line is read with the workstation's own
// decimal separator (no grouping), whatever the server session's separators, and the report prints
// what was staged with the same settings.
TEST_F(FormTest, BoxNumbersFollowTheWorkstationsSeparators) {
    struct Case {
        const char* locale;
        const char* line;
        // Kept apart from zero, since a refused line stages no row at all.
        std::optional<double> staged; // none: refused as an invalid line
        const char* printed;          // the staged value in the report's weight format
    };
    // The same text changes meaning with the locale: "1.001" is 1.001 under C but refused under
    // pt_BR, not read as 1001. Grouping appears in print alone: "1001,0" is staged as 1001 and
    // printed as "1.001,000".
    const Case cases[] = {
        {"C.UTF-8", "10.5", 10.5, "10.500"},          {"C.UTF-8", "10,5", {}, ""},
        {"C.UTF-8", "1.001", 1.001, "1.001"},         {"C.UTF-8", "1,001", {}, ""},
        {"C.UTF-8", "1001.0", 1001, "1,001.000"},     {"pt_BR.UTF-8", "10.5", {}, ""},
        {"pt_BR.UTF-8", "10,5", 10.5, "10,500"},      {"pt_BR.UTF-8", "1.001", {}, ""},
        {"pt_BR.UTF-8", "1,001", 1.001, "1,001"},     {"pt_BR.UTF-8", "1001.0", {}, ""},
        {"pt_BR.UTF-8", "1001,0", 1001, "1.001,000"}, {"es_ES.UTF-8", "10.5", {}, ""},
        {"es_ES.UTF-8", "10,5", 10.5, "10,500"},      {"es_ES.UTF-8", "1.001", {}, ""},
        {"es_ES.UTF-8", "1,001", 1.001, "1,001"},     {"es_ES.UTF-8", "1001.0", {}, ""},
    };
    // The format settings are shared by the whole process. The destructor puts them back even when
    // an ASSERT leaves the test early; otherwise later tests would read and print numbers in the
    // last locale tried.
    const struct Restore {
        db::FormatSettings brazilian = db::formatSettings();
        ~Restore() { db::formatSettings() = brazilian; }
    } restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.line);
        db::formatSettings() = db::formatSettingsOf(QLocale(QString::fromLatin1(c.locale)));
        responder.clear();
        const QString line = QString::fromLatin1(c.line);
        const StagedList staged = stageNumberList(line, 2);
        const std::vector<double> numbers = stagedNumbers(2);
        // The flag is 1 for refused lines too: a box with text in it filters, even if none of it
        // is a number.
        EXPECT_EQ(staged.useFlag, 1);
        if (c.staged) {
            EXPECT_TRUE(responder.messages().empty()) << messageTexts(responder).join('|').toStdString();
            ASSERT_EQ(numbers.size(), 1u);
            EXPECT_DOUBLE_EQ(numbers[0], *c.staged);
            EXPECT_EQ(staged.header, line);
            EXPECT_EQ(report::formatNumber(numbers[0], QStringLiteral("#,##0.000")), QString::fromLatin1(c.printed));
        } else {
            EXPECT_EQ(messageTexts(responder), QStringList{QString::fromUtf8("Campo Inválido: ") + line});
            EXPECT_TRUE(numbers.empty());
            EXPECT_TRUE(staged.header.isEmpty());
        }
    }
}

// Runs both boxes through the real action and follows them to the staging table, the form's
// fields, the header captions and the printed lines. Swapped keys would show as the product number
// under key 2.
TEST_F(FormTest, ActionStagesProductsUnderKeyOneAndSifNumbersUnderKeyTwo) {
    const QDate today = QDate::currentDate();
    BalanceFilter filter = month();
    filter.dataInicial = today.addDays(-89);
    filter.dataBase = today;
    filter.dataFinal = today;
    const std::vector<BalanceRow> all = expected(filter);
    ASSERT_FALSE(all.empty());
    // Product and SIF come from the same row, so the two filters together are sure to leave at
    // least that row and the preview opens.
    const qint64 produto = all.front().codigoProduto;
    ASSERT_TRUE(all.front().sif.has_value());
    const qint64 sif = *all.front().sif;

    form.edtDataInicial->setDate(filter.dataInicial);
    form.memoProduto->setPlainText(QStringLiteral("%1\nabc").arg(produto));
    form.MemoSIF->setPlainText(QString::number(sif));
    // The invalid second line brings a warning but does not stop the action: the report still
    // opens, filtered by the valid code.
    const std::vector<report::Page> pages = previewedPages();

    EXPECT_EQ(messageTexts(responder), QStringList{QString::fromUtf8("Campo Inválido: abc")});
    EXPECT_EQ(stagedNumbers(1), std::vector<double>{double(produto)});
    EXPECT_EQ(stagedNumbers(2), std::vector<double>{double(sif)});
    EXPECT_EQ(form.vUtilizaFiltroProduto, 1);
    EXPECT_EQ(form.vUtilizaFiltroSIF, 1);
    EXPECT_EQ(form.cabecalhoProduto, QString::number(produto));
    EXPECT_EQ(form.cabecalhoSIF, QString::number(sif));
    EXPECT_EQ(form.layout().ppLblProduto->caption(), QString::number(produto));
    EXPECT_EQ(form.layout().ppLblSif->caption(), QString::number(sif));

    filter.produtos = QSet<qint64>{produto};
    filter.sifs = QSet<qint64>{sif};
    std::size_t details = 0;
    for (const r207test::PrintedRow& row : r207test::readRows(pages))
        details += row.kind == r207test::PrintedRow::Kind::Detail;
    EXPECT_EQ(details, expected(filter).size());

    // A box of invalid lines still filters: nothing is found.
    responder.clear();
    form.memoProduto->setPlainText(QStringLiteral("abc"));
    // Clicked directly and not through view(), as no preview is to open here.
    form.B_Visualiza->click();
    // The order matters: the invalid line is named while the lists are staged, and the lack of
    // data is known only after the query has run.
    EXPECT_EQ(messageTexts(responder),
              (QStringList{QString::fromUtf8("Campo Inválido: abc"),
                           QString::fromUtf8("Não há dados para a Impressão do Relatório! ")}));
    EXPECT_TRUE(stagedNumbers(1).empty());
}

TEST_F(FormTest, DocumentoOrigemCaptionFollowsTypeAndNumber) {
    struct Case {
        int index;
        const char* numero;
        const char* caption;
    };
    const Case cases[] = {
        {-1, "", "<Todos>"},     {-1, " 123 ", "<Todos> - 123"}, {0, "123", "<Todos> - 123"},
        {3, "", "GT - <Todos>"}, {1, "123", "NF - 123"},         {0, "", "<Todos>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        form.cmbTipoCertificad->setCurrentIndex(c.index);
        form.Edt_NumeroCertificado->setText(QString::fromLatin1(c.numero));
        // Calls the report's before-print handler directly, which fills the header captions
        // without a query or a preview.
        form.RB_RelatorioBeforePrint();
        EXPECT_EQ(form.layout().ppLblDocOrigem->caption(), QString::fromLatin1(c.caption));
    }
}

TEST_F(FormTest, PreviewShowsTheReportAndIsReleasedAfterwards) {
    form.ckbIncluirSubtotalProduto->setChecked(true);
    // QPointer turns null when the dialog is destroyed, so it can be tested afterwards without
    // touching a deleted object.
    QPointer<TF_Preview> shown;
    int pages = 0;
    view([&](TF_Preview& preview) {
        shown = &preview;
        EXPECT_EQ(F_Preview, &preview);
        EXPECT_EQ(preview.parentWidget(), &form);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.ppViewer1->isGenerating(); }, 60000));
        // Read after generation has ended, since the count still grows before that.
        pages = form.RB_Relatorio->pageCount();
    });
    EXPECT_EQ(form.Relatorio, form.RB_Relatorio);
    EXPECT_EQ(form.RB_Relatorio->deviceType(), QStringLiteral("Screen"));
    EXPECT_GE(pages, 1);
    EXPECT_TRUE(form.layout().myChkSim->checked());
    EXPECT_FALSE(form.layout().myChkNao->checked());
    EXPECT_EQ(form.layout().ppLblEmpresa->caption(), QString::fromUtf8("( 01) Frigorífico Serra Azul Ltda"));
    EXPECT_EQ(form.layout().ppLblProduto->caption(), QStringLiteral("<Todos>"));
    QTest::qWait(0);
    // A deferred deletion waits for a return to the event loop, which a test does not reach by
    // itself, so the pending ones are delivered here before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull()) << "the preview outlived its showing";
}

// Prints with the form's start values, so the expected rows and the period in the header are those
// of a form nobody has touched.
TEST_F(FormTest, PrintGoesThroughThePrintDialogOfferingAFile) {
    const QDate today = QDate::currentDate();
    const std::vector<BalanceRow> rows = expected(month());
    ASSERT_FALSE(rows.empty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r207.pdf"));
    EXPECT_TRUE(printTo(path));
    EXPECT_EQ(form.RB_Relatorio->deviceType(), QStringLiteral("Printer"));
    EXPECT_TRUE(responder.messages().empty()) << messageTexts(responder).join('|').toStdString();

    const QStringList pages = pdfPageTexts(path);
    ASSERT_FALSE(pages.isEmpty());
    // The title repeats on the pages while the total stands at the end, so the texts are searched
    // as one.
    const QString text = pages.join(QString());
    double recebido = 0;
    for (const BalanceRow& row : rows)
        recebido += row.recebido;
    const QString period = today.addDays(-30).toString(QStringLiteral("dd/MM/yyyy")) + QString::fromUtf8(" à ") +
                           today.toString(QStringLiteral("dd/MM/yyyy"));
    for (const QString& expectedText :
         {QStringLiteral("Rastreabilidade - Saldo de Estoque"), period, QString::fromUtf8("Não"),
          QStringLiteral("TOTAL"), report::formatNumber(recebido, QStringLiteral("#,##0.000")),
          QString::fromUtf8("Usuário: SUPERVISOR")})
        EXPECT_TRUE(text.contains(expectedText)) << expectedText.toStdString();
}

// The print reads its rows once, so its query holds none behind the one it stands on; the preview,
// from which the user may print again, keeps them all. Both lay out the same lines.
TEST_F(FormTest, PrintHoldsOneRowAtATimeAndLaysOutWhatThePreviewShows) {
    form.ckbIncluirSubtotalProduto->setChecked(true);
    // Preview and print run on this one query, so its mode and row count tell about whichever ran
    // last.
    const db::Query& query = *form.Q_RelatorioSaldoProduzir;
    int previewRowsHeld = 0;
    // Counted while the preview is still open and its pages are done, when the query has read the
    // whole result.
    const std::vector<report::Page> pages = previewedPages([&] { previewRowsHeld = query.keptRowCount(); });
    const std::vector<r207test::PrintedRow> previewed = r207test::readRows(pages);
    ASSERT_FALSE(previewed.empty());
    EXPECT_FALSE(query.forwardOnly());
    ASSERT_GT(previewRowsHeld, 1) << "too few rows to tell holding one from holding all";

    // The print keeps no pages: what it laid out is read back from its file, page by page.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r207.pdf"));
    printTo(path);
    EXPECT_TRUE(query.forwardOnly());
    // One row is left after the whole report was printed: the one the query stands on at the end.
    EXPECT_EQ(query.keptRowCount(), 1);
    const QStringList printed = pdfPageTexts(path);
    // Also protects the loop below, which uses the page numbers of the preview to index the
    // printed pages.
    ASSERT_EQ(printed.size(), qsizetype(pages.size()));
    for (const r207test::PrintedRow& row : previewed)
        for (const auto& [left, text] : row.texts)
            EXPECT_TRUE(printed[row.page - 1].contains(text)) << "page " << row.page << ": " << text.toStdString();

    view();
    EXPECT_FALSE(query.forwardOnly()) << "the preview after a print keeps its rows again";
    // The second preview reads the same rows again, so the count must return to that of the first.
    EXPECT_EQ(query.keptRowCount(), previewRowsHeld);
}

TEST_F(FormTest, ProductLookupAppendsTheChosenCodes) {
    form.memoProduto->setPlainText(QStringLiteral("1"));
    QString lookupSql;
    responder.onNextDialog([&](QDialog& dialog) {
        auto& lookup = dynamic_cast<TF_PesquisaMultiplaSelecao5&>(dialog);
        EXPECT_EQ(F_PesquisaMultiplaSelecao5, &lookup);
        lookupSql = lookup.QueryConsulta->sql().text();
        ui::DataGrid& grid = *lookup.DBGrid1;
        // A plain click selects the first row and drops what was selected; with Ctrl the next two
        // are added, which leaves rows 0 to 2 selected.
        for (int row = 0; row < 3; ++row)
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, row == 0 ? Qt::NoModifier : Qt::ControlModifier,
                              grid.visualRect(grid.model()->index(row, 1)).center());
        lookup.B_OKClick();
    });
    form.btnProduto->click();
    // The text is compared with its runs of blanks, so a change of spacing in the lookup's SQL
    // fails here too.
    EXPECT_TRUE(lookupSql.contains(QString::fromUtf8(
        "SELECT P.CODIGO_PRODUTO \"Código\",        P.DESCRICAO \"Descrição\"              FROM ORVEX_VEN.PRODUTO P"
        "                 ORDER BY P.CODIGO_PRODUTO                ")))
        << lookupSql.toStdString();
    // The typed "1" stays on top and the chosen codes follow, one per line. The lookup sorts by
    // code, so its first three rows are the three lowest codes.
    const QStringList expectedLines = {QStringLiteral("1"), QString::number(someProduct(0)),
                                       QString::number(someProduct(1)), QString::number(someProduct(2))};
    EXPECT_EQ(form.memoProduto->toPlainText().split(QLatin1Char('\n')), expectedLines);

    // Cancelled: the box stays as it was.
    responder.onNextDialog([](QDialog& dialog) { dialog.reject(); });
    form.btnProduto->click();
    EXPECT_EQ(form.memoProduto->toPlainText().split(QLatin1Char('\n')), expectedLines);
}

} // namespace
