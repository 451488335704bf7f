/*
 * Checks the behaviour that report parameter forms inherit: layout, keyboard handling, the guard
 * that lets one action run at a time, the preview window's lifetime and the switching of
 * languages. A small descendant binds one handler to both action buttons and records who called
 * it, so most tests compare that list with the clicks they made. Handlers must be bound before
 * FormCreate to come under the guard. The scripted responder stands in for the person, collecting
 * messages and answering dialogs.
 */
#include "output/C_Print_Form5.h"

#include "data/LanguageDispatcher.h"
#include "data/U_Datamodule_Library.h"
#include "output/U_Preview.h"
#include "report/Report.h"
#include "support/ScriptedResponder.h"
#include "ui/FlatButton.h"
#include "ui/Guard.h"
#include "ui/ToolStrip.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

// A report parameter form as descendants write one: its controls at design positions, one handler
// bound to both actions.
class TF_Teste : public TF_Print_Form5 {
public:
    // The child controls come from the member initialisers and so exist when this body runs. Both
    // handlers are bound before FormCreate, which is what puts them under the guard; a handler
    // bound later runs without it.
    explicit TF_Teste(QWidget* owner = nullptr) : TF_Print_Form5(owner) {
        edit->setGeometry(107, 61, 90, 21);
        next->setGeometry(107, 90, 90, 21);
        memo->setGeometry(220, 61, 200, 60);
        bindClick(B_Visualiza, [this](QObject* Sender) { action(Sender); });
        bindClick(B_Imprime, [this](QObject* Sender) { action(Sender); });
        FormCreate();
    }

    // The form owns these controls as their parent. Qt's default tab order follows creation, so
    // next comes after edit, and the Enter test relies on that.
    QLineEdit* edit = new QLineEdit(this);
    QLineEdit* next = new QLineEdit(this);
    QPlainTextEdit* memo = new QPlainTextEdit(this);
    // What the action does after recording its sender.
    std::function<void(QObject*)> onAction;
    std::vector<QObject*> senders;

private:
    void action(QObject* Sender) {
        // Recorded before onAction runs, so an action that throws or aborts still leaves its
        // entry, and a running action can tell from the size which click it belongs to.
        senders.push_back(Sender);
        if (onAction)
            onAction(Sender);
    }
};

// An edit whose exit check keeps the focus (as a date edit does with a date it refuses).
class StubbornEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    // Takes the focus back as soon as it is lost, so whoever moves the focus away finds it still
    // here afterwards.
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        setFocus();
    }
};

// At its end from the start, so a report on it has no row to print. That suits tests about the
// window rather than its contents.
class NoRows : public report::DataPipeline {
public:
    void first() override {}
    void next() override {}
    bool eof() const override { return true; }
    QVariant value(const QString&) const override { return {}; }
    QString displayText(const QString&) const override { return {}; }
};

// Processes events for about 50 ms, as an action does that waits inside a message loop. Clicks
// queued with a zero timer are delivered in that time, while the action is still running.
void runNestedLoop() {
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
}

class PrintForm : public ::testing::Test {
protected:
    void showForm() {
        form.show();
        // Focus checks need an active window. A failed ASSERT here leaves only this helper, and
        // the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        form.edit->setFocus();
    }

    // Declared before the form, so it is in place when the form is built and is still there when
    // the form is destroyed.
    support::ScriptedResponder responder;
    TF_Teste form;
};

TEST_F(PrintForm, LooksLikeAReportForm) {
    EXPECT_EQ(F_Print_Form5, &form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Relatorio"));
    EXPECT_EQ(form.size(), QSize(481, 199));
    // Equal minimum and maximum sizes mean the form can't be resized.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_FALSE(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    showForm();
    EXPECT_EQ(form.Panel_ToolBar->geometry(), QRect(0, 0, 481, TF_Print_Form5::ClientTop));
    EXPECT_EQ(form.edit->geometry().topLeft(), QPoint(107, 61));
    EXPECT_EQ(form.B_Visualiza->x(), 0);
    EXPECT_EQ(form.B_Imprime->x(), 65);
    EXPECT_TRUE(form.B_Sair->isVisible());
    EXPECT_FALSE(form.B_Exportar->isVisible());
    EXPECT_FALSE(form.B_Envia->isVisible());
    EXPECT_EQ(form.B_Visualiza->toolTip(), QString::fromUtf8("Exibir o relatório em vídeo"));
    // A white strip on the button face.
    const QImage shown = form.grab().toImage();
    EXPECT_EQ(shown.pixel(400, 2), qRgb(255, 255, 255));
    // This point is inside the 481 x 199 form but clear of the controls: the memo, the one
    // furthest right, ends at x 420 and y 121.
    EXPECT_EQ(shown.pixel(460, 180), form.palette().color(QPalette::Button).rgb());

    // Centred on the screen, also when its owner is a hidden window.
    QWidget owner;
    owner.setAttribute(Qt::WA_DontShowOnScreen);
    TF_Teste owned(&owner);
    owned.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owned));
    // Centres are whole pixels, so an odd width or height rounds; two pixels in total are allowed
    // for that.
    EXPECT_LE((owned.frameGeometry().center() - owned.screen()->availableGeometry().center()).manhattanLength(), 2);
}

TEST_F(PrintForm, ASecondClickWhileAnActionRunsIsRefused) {
    showForm();
    // Starts as true so that the check for false passes only if the action really ran and found
    // the edit without focus.
    bool editHadFocus = true;
    form.onAction = [&](QObject*) {
        // The deliberate click at the end of the test runs this lambda again, and it must not
        // queue further clicks.
        if (form.senders.size() > 1)
            return;
        editHadFocus = form.edit->hasFocus();
        // Clicks that arrive through a message loop of the running action.
        QTimer::singleShot(0, form.B_Imprime, &QAbstractButton::click);
        QTimer::singleShot(0, form.B_Visualiza, &QAbstractButton::click);
        runNestedLoop();
    };
    form.B_Imprime->click();
    // Both queued clicks arrived during the nested loop and were dropped, not postponed: only the
    // first sender is listed, even after the action is over.
    EXPECT_EQ(form.senders, std::vector<QObject*>{form.B_Imprime});
    EXPECT_FALSE(editHadFocus) << "the focused control's exit processing runs before the action";
    EXPECT_TRUE(responder.messages().empty());

    form.B_Visualiza->click();
    EXPECT_EQ(form.senders, (std::vector<QObject*>{form.B_Imprime, form.B_Visualiza}));
}

TEST_F(PrintForm, EveryEndOfAnActionLetsTheNextClickRun) {
    struct Case {
        const char* name;
        std::function<void()> end;
        size_t messages;
    };
    // The three ways an action can finish. An abort stays silent, while an exception is shown to
    // the person as one message. After each of them the guard must be open again.
    const std::vector<Case> cases = {
        {"normal end", [] {}, 0},
        {"silent abort", [] { ui::abort(); }, 0},
        {"exception", [] { throw std::runtime_error("Falhou"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.senders.clear();
        responder.clear();
        form.onAction = [&](QObject*) {
            // Only the first click ends in the way under test. The second returns normally, so the
            // exception row yields one message and not two.
            if (form.senders.size() == 1)
                c.end();
        };
        form.B_Visualiza->click();
        form.B_Imprime->click();
        EXPECT_EQ(form.senders, (std::vector<QObject*>{form.B_Visualiza, form.B_Imprime}));
        ASSERT_EQ(responder.messages().size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(responder.messages().at(0).text, QStringLiteral("Falhou"));
        }
    }
}

TEST_F(PrintForm, AControlThatKeepsTheFocusStopsTheAction) {
    // Created before the form is shown, because a child added to a visible parent stays hidden
    // until it is shown itself, and a hidden control can't take the focus.
    auto* date = new StubbornEdit(&form);
    date->setGeometry(107, 120, 90, 21);
    showForm();
    date->setFocus();
    ASSERT_TRUE(date->hasFocus());
    form.B_Visualiza->click();
    // The click moves the focus away before running the action. The edit takes it back, so the
    // action is given up without a message.
    EXPECT_TRUE(form.senders.empty());
    EXPECT_TRUE(responder.messages().empty());
    EXPECT_TRUE(date->hasFocus());
}

TEST_F(PrintForm, AHandlerBoundAfterCreationRunsWithoutTheGuard) {
    int printed = 0;
    // Replaces the handler the constructor bound to this button, so its clicks now add to printed
    // and no longer to senders.
    form.bindClick(form.B_Imprime, [&](QObject*) { ++printed; });
    form.onAction = [&](QObject*) {
        form.B_Imprime->click();
        // Still guarded, so this click is refused while the first one runs; without the guard the
        // action would call itself endlessly.
        form.B_Visualiza->click();
    };
    form.B_Visualiza->click();
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(form.senders.size(), 1u);
}

TEST_F(PrintForm, KeysOfAReportForm) {
    showForm();
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::vector<QObject*> senders;
        bool stillOpen;
    };
    // The row that closes the form has to stay last, since the rows before it need the form open.
    // The letters of hidden buttons must do nothing, and Esc must leave the form open.
    const std::vector<Case> cases = {
        {"Alt+V views", Qt::Key_V, Qt::AltModifier, {form.B_Visualiza}, true},
        {"Alt+I prints", Qt::Key_I, Qt::AltModifier, {form.B_Imprime}, true},
        {"hidden E&xportar", Qt::Key_X, Qt::AltModifier, {}, true},
        {"hidden &Envia", Qt::Key_E, Qt::AltModifier, {}, true},
        {"Esc", Qt::Key_Escape, Qt::NoModifier, {}, true},
        {"Alt+S closes", Qt::Key_S, Qt::AltModifier, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form.senders.clear();
        // Running an action takes the focus off the edit, so each row sets it again.
        form.edit->setFocus();
        QTest::keyClick(form.edit, c.key, c.modifiers);
        // A mnemonic presses its button for a moment before the click.
        QTest::qWait(250);
        EXPECT_EQ(form.senders, c.senders);
        EXPECT_EQ(form.isVisible(), c.stillOpen);
    }
}

TEST_F(PrintForm, EnterMovesOnExceptInAMultiLineBox) {
    showForm();
    QTest::keyClick(form.edit, Qt::Key_Return);
    EXPECT_TRUE(form.next->hasFocus());

    form.memo->setFocus();
    QTest::keyClicks(form.memo, "a");
    QTest::keyClick(form.memo, Qt::Key_Return);
    EXPECT_TRUE(form.memo->hasFocus());
    EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("a\n"));
}

TEST_F(PrintForm, PrinterSetUpShowsThePrintDialogWithPageRange) {
    // Registered before the call, because the dialog is answered while B_ConfiguraClick is still
    // running. Rejecting it lets that call return.
    responder.onNextDialog([](QDialog& dialog) {
        EXPECT_TRUE(static_cast<QPrintDialog&>(dialog).testOption(QAbstractPrintDialog::PrintPageRange));
        dialog.reject();
    });
    form.B_ConfiguraClick(&form);
    EXPECT_EQ(responder.dialogs(), std::vector<QString>{QStringLiteral("PrintDialog1")});
}

TEST(PrintFormPreview, TheWindowIsReleasedAlsoWhenTheShowingFails) {
    support::ScriptedResponder responder;
    QWidget owner;
    TF_Teste form(&owner);
    NoRows rows;
    report::Report report;
    report.setPipeline(&rows);
    // The normal showing comes first and the failing one second. Each must end with the window
    // gone, so the second starts with nothing left over from the first.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "normal");
        QWidget* ownerSeen = nullptr;
        responder.onNextDialog([&](QDialog& dialog) {
            ownerSeen = dialog.parentWidget();
            // Throws while the dialog is up. The exception has to pass out through Preview to its
            // caller, and the window must be released all the same.
            if (fails)
                throw std::runtime_error("Falhou");
            dialog.reject();
        });
        if (fails)
            EXPECT_THROW(form.Preview(&form, &report), std::runtime_error);
        else
            form.Preview(&form, &report);
        // The window is parented to the form's own owner, not to the form that asked for the
        // preview.
        EXPECT_EQ(ownerSeen, &owner);
        ASSERT_TRUE(F_Preview) << "released after its pending events";
        // A deferred delete waits for the event loop, and none is running here, so it is delivered
        // by hand. Before this line the window must still exist; after it the global pointer must
        // be empty.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(F_Preview);
    }
}

TEST(PrintFormLanguage, TextsFollowTheDataModulesLanguageAlsoOnAnOpenForm) {
    support::ScriptedResponder responder;
    QTemporaryDir folder;
    // Set before the module is constructed. It names a file that nobody creates in a fresh folder,
    // so settings of the machine running the test stay out of it.
    qputenv("R207_MODULE_CONFIG", folder.filePath(QStringLiteral("none.conf")).toUtf8());
    TDataModule_Library module(nullptr);
    DataModule_Library = &module;
    // Runs before module is destroyed, because it is declared after it, so the global never points
    // to a dead object. The form comes later still and is gone before the global is cleared.
    const auto unset = qScopeGuard([] { DataModule_Library = nullptr; });
    LanguageDispatcher& dispatcher = *module.siLangDispatcher_Main;

    dispatcher.setActiveLanguage(2);
    // Created while language 2 is active, so its texts must be right from the start. The changes
    // to 3 and then 1 below reach the form while it is open.
    TF_Print_Form5 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Reporte"));
    EXPECT_EQ(form.B_Visualiza->text(), QStringLiteral("&Ver"));
    EXPECT_EQ(form.B_Sair->toolTip(), QStringLiteral("Cierre la ventana"));

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    dispatcher.setActiveLanguage(3);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Report"));
    EXPECT_EQ(form.B_Visualiza->text(), QStringLiteral("&View"));
    EXPECT_EQ(form.B_Visualiza->toolTip(), QStringLiteral("View the report on video"));
    EXPECT_EQ(form.B_Imprime->text(), QStringLiteral("&Print"));
    EXPECT_EQ(form.B_Imprime->toolTip(), QStringLiteral("Print the report"));
    EXPECT_EQ(form.B_Envia->text(), QStringLiteral("&Send"));
    EXPECT_EQ(form.B_Envia->toolTip(), QStringLiteral("Send E-mail"));
    EXPECT_EQ(form.B_Sair->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(form.B_Sair->toolTip(), QStringLiteral("Close the window"));
    EXPECT_EQ(form.B_Exportar->text(), QStringLiteral("E&xportar"));

    dispatcher.setActiveLanguage(1);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Relatorio"));
    EXPECT_EQ(form.B_Sair->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(form.B_Imprime->toolTip(), QString::fromUtf8("Imprimir o relatório"));
}

} // namespace
