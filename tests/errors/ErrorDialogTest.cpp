// The error dialog: the server's wording of the raw text, the keys that close it, the text it puts
// on the clipboard, and what it shows when its own calls to the server fail.

#include "ErrorsFixture.h"

#include "hostdb/HostRoutines.h"

#include "ui/FlatButton.h"
#include "ui/PopupMenu.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>
#include <stdexcept>

namespace {

// The break expected between the parts of the clipboard text; breaks inside the raw error text are
// expected just as they came.
const QString crlf = QStringLiteral("\r\n");

// Sends errors through Translate with a faked wording function, then compares what went out to the
// server with what came back into the memo.
TEST_F(ErrorsTest, ShowsTheServersWordingOfTheRawTextPassedUnchanged) {
    struct Case {
        const char* name;
        QString raw;
        QString wording;
        // Holds bare LF whatever breaks the wording had, because Shown::memo is read with
        // toPlainText, which joins the memo's lines by LF.
        QString shown;
    };
    const Case cases[] = {
        {"one line", "ORA-01476: divisor is equal to zero", "Divisão por zero.", "Divisão por zero."},
        {"lines ended by CR LF, LF and CR", "ORA-20001: falhou", "Linha 1\r\nLinha 2\nLinha 3\rLinha 4",
         "Linha 1\nLinha 2\nLinha 3\nLinha 4"},
        {"raw text with blanks and breaks around", "  ORA-00001: chave\n  segunda linha \r\n",
         "Registro já cadastrado.", "Registro já cadastrado."},
        {"empty wording", "ORA-00054: resource busy", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fake keeps appending to this list, so without the clearing the comparison with a
        // one-element list would fail from the second case on.
        received.clear();
        fakeWording(c.wording);
        Shown shown;
        // Queued before Translate because the dialog runs modally inside that call, and the
        // scripted step is what closes it.
        expectErrorDialog(shown);
        dialog->Translate(nullptr, std::runtime_error(c.raw.toStdString()));
        // Comparing the whole list proves two things: one query per error, and a raw text whose
        // leading blanks and trailing CR LF were not trimmed on the way.
        EXPECT_EQ(received, QStringList{c.raw});
        EXPECT_EQ(shown.memo, c.shown);
        EXPECT_EQ(shown.headlessText, c.shown);
        EXPECT_TRUE(shown.memoHasFocus);
    }
    // The responder is not cleared in the loop, so this is the total over the four cases: one
    // dialog per error, the empty wording included.
    EXPECT_EQ(responder.dialogs().size(), std::size(cases));
}

// No fake is registered here, so the text comes from the host's own wording routine, reached
// through the fixture's connection.
TEST_F(ErrorsTest, TheHostsWordingFunctionAnswersTheQuery) {
    Shown shown;
    expectErrorDialog(shown);
    dialog->Translate(nullptr, std::runtime_error("ORA-00942: table or view does not exist"));
    EXPECT_EQ(shown.memo, "Tabela ou visão inexistente, ou sem permissão de acesso.");
}

// Tells the two paths apart by their traces: the accounting path leaves the calls "grava" and
// "zera" and no dialog, the ordinary one leaves a dialog and no calls.
TEST_F(ErrorsTest, OnlyTheMarkerInCapitalsTakesTheAccountingPath) {
    fakeWording("Mensagem do servidor");
    fakeAccounting({});
    struct Case {
        QString raw;
        bool accounting;
    };
    // The marker counts wherever it stands, even on a second line and inside a longer word as in
    // "xCTB_ONLINEy"; lower or mixed case does not count.
    const Case cases[] = {
        {"ORA-20400: CTB_ONLINE: lançamento NF 12 não contabilizado", true},
        {"ORA-06512: at line 3\nORA-20400: erro xCTB_ONLINEy no meio do texto", true},
        {"ORA-20400: ctb_online: lançamento não contabilizado", false},
        {"ORA-20400: Ctb_Online", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        // Both records grow over the whole test, so they are emptied here to let the checks below
        // speak of one case.
        calls.clear();
        responder.clear();
        Shown shown;
        if (!c.accounting)
            expectErrorDialog(shown);
        dialog->Translate(nullptr, std::runtime_error(c.raw.toStdString()));
        // Without recorded inconsistencies the accounting path shows nothing at all.
        EXPECT_EQ(calls, c.accounting ? QStringList({"grava", "zera"}) : QStringList());
        EXPECT_EQ(responder.dialogs().size(), c.accounting ? 0u : 1u);
        EXPECT_TRUE(responder.messages().empty());
    }
}

// Runs the dialog directly with showModal, without an error, to check its keys, menu texts and
// modal result.
TEST_F(ErrorsTest, EnterClosesTheDialogThroughFecharAndEscDoesNot) {
    fakeWording("Mensagem");
    EXPECT_EQ(dialog->Fechar1->text(), "Fechar");
    // What the menu shows beside the item: the key's name as the user knows it.
    EXPECT_EQ(dialog->Fechar1->shortcut().toString(QKeySequence::NativeText), "Enter");
    EXPECT_EQ(dialog->Copiarinformaestcnicas1->text(), "Copiar informações técnicas");
    // List equality also fixes the order of the menu and rules out further items.
    EXPECT_EQ(dialog->PopupMenu1->actions(), QList<QAction*>({dialog->Copiarinformaestcnicas1, dialog->Fechar1}));
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so a shortcut bound to
    // one of them alone would fail here.
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        bool openAfterEsc = false;
        int closes = 0;
        // Counting the action's signal shows that the key closes the dialog through Fechar1; the
        // modal result alone could not tell it from the OK button.
        const auto connection = QObject::connect(dialog->Fechar1, &QAction::triggered, [&] { ++closes; });
        responder.onNextDialog([&](QDialog& window) {
            // Esc goes first, while the dialog is open: had it closed the window, openAfterEsc
            // would be false.
            QTest::keyClick(dialog->Memo1, Qt::Key_Escape);
            openAfterEsc = window.isVisible();
            QTest::keyClick(dialog->Memo1, enter);
        });
        const int result = ui::showModal(*dialog);
        // The lambda holds a reference to this pass's counter, and the action outlives the pass;
        // left connected, the next trigger would write to a variable that is gone.
        QObject::disconnect(connection);
        EXPECT_TRUE(openAfterEsc);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(result, int(ui::ModalResult::Ok));
    }
    // The same result through the button.
    responder.onNextDialog([&](QDialog&) { dialog->SpeedButton1->click(); });
    EXPECT_EQ(ui::showModal(*dialog), int(ui::ModalResult::Ok));
    EXPECT_EQ(dialog->SpeedButton1->text(), "&OK");
}

// Checks the exact clipboard text: header, shown message, two empty lines, header, raw text, with
// a closing break.
TEST_F(ErrorsTest, CopiesTheShownAndTheTechnicalMessageWithCrLfEndings) {
    struct Case {
        const char* name;
        QString raw;
        QString wording;
        QString clipboard;
    };
    const QString shownHeader = QStringLiteral("****** Mensagem Exibida ******") + crlf;
    const QString technicalHeader = QStringLiteral("****** Mensagem Técnica ******") + crlf;
    // The wording's breaks become CR LF while the raw text keeps its LF. An empty wording adds no
    // line of its own: two breaks follow the first header line instead of the three that follow
    // "abc".
    const Case cases[] = {
        {"one line", "xyz", "abc", shownHeader + "abc" + crlf + crlf + crlf + technicalHeader + "xyz" + crlf},
        {"several lines; the raw text keeps its own breaks", "ORA-20001: a\nORA-06512: b", "Linha 1\r\nLinha 2",
         shownHeader + "Linha 1" + crlf + "Linha 2" + crlf + crlf + crlf + technicalHeader +
             "ORA-20001: a\nORA-06512: b" + crlf},
        {"text beyond Latin-1, kept as it is", "ORA-20002: “São” № 5", QString::fromUtf8("Não\u00a0há € — 日本 🐄"),
         shownHeader + QString::fromUtf8("Não\u00a0há € — 日本 🐄") + crlf + crlf + crlf + technicalHeader +
             "ORA-20002: “São” № 5" + crlf},
        {"empty wording", "ORA-00054", "", shownHeader + crlf + crlf + technicalHeader + "ORA-00054" + crlf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakeWording(c.wording);
        // The copy is triggered while the dialog is still open, then the button ends the modal run
        // so that Translate can return.
        responder.onNextDialog([&](QDialog&) {
            dialog->Copiarinformaestcnicas1->trigger();
            dialog->SpeedButton1->click();
        });
        dialog->Translate(nullptr, std::runtime_error(c.raw.toStdString()));
        EXPECT_EQ(clipboardText(), c.clipboard);
    }
}

// An error that takes the accounting path must not replace the remembered pair: after "xyz" and
// then a CTB_ONLINE error, the copy still holds "abc" and "xyz".
TEST_F(ErrorsTest, TheAccountingPathLeavesThePreviousMessagesToCopy) {
    fakeWording("abc");
    Shown shown;
    expectErrorDialog(shown);
    dialog->Translate(nullptr, std::runtime_error("xyz"));
    fakeAccounting({});
    dialog->Translate(nullptr, std::runtime_error("ORA-20400: CTB_ONLINE: outro erro"));
    dialog->Copiarinformaestcnicas1->trigger();
    EXPECT_EQ(clipboardText(),
              "****** Mensagem Exibida ******\r\nabc\r\n\r\n\r\n****** Mensagem Técnica ******\r\nxyz\r\n");
}

// When the translator's own calls fail, the person sees the raw text and why it could not be
// handled; nothing leaves the translator, and the next error is translated as usual.
TEST_F(ErrorsTest, ASecondFailureIsShownBesideTheFirstMessage) {
    struct Case {
        const char* name;
        QString raw;
        // Run just before Translate; the damage stays in force until the repair at the end of the
        // same pass.
        std::function<void()> breakServer;
        // Fragments that must appear in the memo after the raw text, not the complete message.
        QStringList reasons;
    };
    const QString accounting = QStringLiteral("ORA-20400: CTB_ONLINE: lançamento NF 7 não contabilizado");
    const Case cases[] = {
        {"no connection",
         "ORA-00001: unique constraint violated",
         [this] { connection.reset(); },
         {"A mensagem do servidor não pôde ser obtida: "}},
        {"wording function missing",
         "ORA-00001: unique constraint violated",
         [] {
             // The code is padded to five digits in the message: 904 is expected as "ORA-00904".
             failRoutine("ORVEX.PKG_ERRO.MENSAGEM_ERRO", 904, "ORVEX.PKG_ERRO.MENSAGEM_ERRO: identificador inválido");
         },
         {"A mensagem do servidor não pôde ser obtida: ", "ORA-00904: ORVEX.PKG_ERRO.MENSAGEM_ERRO: identificador"}},
        {"recording block failing",
         accounting,
         [] { failRoutine("ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", 20100, "tabela cheia"); },
         {"As inconsistências contábeis não puderam ser processadas: ", "ORA-20100: tabela cheia"}},
        {"listing and clearing both failing",
         accounting,
         [] {
             // Two failures in a row: the memo must name both, which shows that clearing is still
             // attempted after the listing has failed.
             failRoutine("ORVEX.PKG_ORVEX.GET_EMPRESA", 20101, "empresa indisponível");
             failRoutine("ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", 20102, "limpeza recusada");
         },
         {"As inconsistências contábeis não puderam ser processadas: ", "ORA-20101: empresa indisponível",
          "ORA-20102: limpeza recusada"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakServer();
        Shown shown;
        expectErrorDialog(shown);
        EXPECT_NO_THROW(dialog->Translate(nullptr, std::runtime_error(c.raw.toStdString())));
        EXPECT_TRUE(shown.memo.startsWith(c.raw + "\n\n")) << shown.memo.toStdString();
        for (const QString& reason : c.reasons)
            EXPECT_TRUE(shown.memo.contains(reason)) << reason.toStdString();
        EXPECT_EQ(shown.headlessText, shown.memo);
        // Triggered after the dialog has closed. The technical part must end with the raw text
        // alone, without the reasons added to the memo.
        dialog->Copiarinformaestcnicas1->trigger();
        EXPECT_TRUE(clipboardText().endsWith(QStringLiteral("****** Mensagem Técnica ******\r\n") + c.raw + crlf));

        // A failing routine stays registered until it is replaced, so the host's routines return
        // before the next error; the connection is reopened just for the case that dropped it.
        hostdb::registerHostRoutines();
        if (!connection)
            connection = database->hostConnection(QStringLiteral("Data_Base"));
        expectErrorDialog(shown);
        dialog->Translate(nullptr, std::runtime_error("ORA-00942: table or view does not exist"));
        EXPECT_EQ(shown.memo, "Tabela ou visão inexistente, ou sem permissão de acesso.");
    }
    EXPECT_TRUE(responder.messages().empty());
}

} // namespace
