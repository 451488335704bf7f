/*
 * Tests the message functions by two routes. Without a responder real boxes open, and a table
 * lists what each must show and return; with a scripted responder, answers come from the script
 * and calls are recorded. A real box blocks inside showMessage, so whatever answers it has to be
 * queued before the call.
 */
#include "ui/MessageHub.h"
#include "support/ScriptedResponder.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// One message with what its box must show and return. When the message has no caption of its own,
// the expected one is the default for its kind. Button texts include the ampersand of their access
// key and may be listed in any order.
struct BoxCase {
    ui::Message message;
    QMessageBox::Icon icon;
    QString caption;
    QStringList buttons;
    QString clicked; // empty: the person presses Esc
    ui::ModalResult expected;
};

// Without a responder the box reaches the screen; a timer plays the person.
TEST(MessageHubTest, RealBoxesShowKindCaptionButtonsAndReturnTheAnswer) {
    using K = ui::MessageKind;
    using B = ui::MessageButtons;
    using R = ui::ModalResult;
    // Esc must give an answer even where no button says Cancel: a box with only OK returns Ok, and
    // a yes-no box returns No.
    const std::vector<BoxCase> cases = {
        {{K::Information, "Data Base não Informada!", {}, B::Ok},
         QMessageBox::Information,
         "Informação",
         {"OK"},
         "OK",
         R::Ok},
        {{K::Warning, "Campo Inválido: x", {}, B::Ok}, QMessageBox::Warning, "Aviso", {"OK"}, {}, R::Ok},
        {{K::Error, "Erro no filtro!", {}, B::Ok}, QMessageBox::Critical, "Erro", {"OK"}, "OK", R::Ok},
        {{K::Question, "Deseja visualizar a planilha?", ".:: Processo Concluído ::.", B::YesNo},
         QMessageBox::Question,
         ".:: Processo Concluído ::.",
         {"&Sim", "&Não"},
         "&Não",
         R::No},
        {{K::Warning, "O Arquivo informado já existe.", {}, B::YesNo},
         QMessageBox::Warning,
         "Aviso",
         {"&Sim", "&Não"},
         "&Sim",
         R::Yes},
        {{K::Question, "Continuar?", {}, B::YesNo}, QMessageBox::Question, "Confirmação", {"&Sim", "&Não"}, {}, R::No},
        {{K::Question, "Salvar?", {}, B::YesNoCancel},
         QMessageBox::Question,
         "Confirmação",
         {"&Sim", "&Não", "Cancelar"},
         "Cancelar",
         R::Cancel},
        {{K::Information, "Prosseguir?", {}, B::OkCancel},
         QMessageBox::Information,
         "Informação",
         {"OK", "Cancelar"},
         "OK",
         R::Ok},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.message.text.toStdString());
        QString seenText, seenCaption;
        QStringList seenButtons;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        // The timer fires once the box runs its event loop, when it is already the active modal
        // widget. The captured locals are still alive then, because showMessage has not returned.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seenText = box->text();
            seenCaption = box->windowTitle();
            seenIcon = box->icon();
            QAbstractButton* toClick = nullptr;
            for (QAbstractButton* button : box->buttons()) {
                seenButtons << button->text();
                if (button->text() == c.clicked)
                    toClick = button;
            }
            // Sorted here and on the expected side, so the order in which the box lists its
            // buttons does not matter.
            std::sort(seenButtons.begin(), seenButtons.end());
            // Comes after everything has been read, since the click or key closes the box.
            if (toClick)
                toClick->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        EXPECT_EQ(ui::showMessage(c.message), c.expected);
        QStringList expectedButtons = c.buttons;
        std::sort(expectedButtons.begin(), expectedButtons.end());
        EXPECT_EQ(seenText, c.message.text);
        EXPECT_EQ(seenCaption, c.caption);
        EXPECT_EQ(seenIcon, c.icon);
        EXPECT_EQ(seenButtons, expectedButtons);
    }
}

TEST(MessageHubTest, ResponderAnswersInOrderAndRecordsEverything) {
    support::ScriptedResponder responder;
    responder.answerNext(ui::ModalResult::Yes);
    responder.answerNext(ui::ModalResult::No);

    EXPECT_EQ(ui::question("primeira?"), ui::ModalResult::Yes);
    ui::information("informação sem roteiro");
    // The information box in between used no scripted answer, so the second question still gets
    // No.
    EXPECT_EQ(ui::question("segunda?", "Título"), ui::ModalResult::No);
    ui::beep();
    ui::beep();

    ASSERT_EQ(responder.messages().size(), 3u);
    EXPECT_EQ(responder.messages()[1].kind, ui::MessageKind::Information);
    EXPECT_EQ(responder.messages()[2].caption, QStringLiteral("Título"));
    EXPECT_EQ(responder.beeps(), 2);
}

TEST(MessageHubTest, ModalWindowsRunTheScriptedStepAndNestedShowingsPassToo) {
    support::ScriptedResponder responder;
    QDialog outer;
    outer.setObjectName("outer");
    // As a child of outer, inner must be declared after it: it is then destroyed first and leaves
    // its parent before outer deletes its children.
    QDialog inner(&outer);
    inner.setObjectName("inner");
    bool outerWasVisible = false;
    bool outerWasModal = false;
    int innerResult = -1;
    // This step is for outer. It opens inner while still running, so the responder is entered a
    // second time and the step queued next goes to inner. Both have to be queued before outer is
    // shown.
    responder.onNextDialog([&](QDialog& d) {
        outerWasVisible = d.isVisible();
        outerWasModal = d.isModal() || d.testAttribute(Qt::WA_ShowModal);
        innerResult = ui::showModal(inner);
        d.accept();
    });
    responder.onNextDialog([](QDialog& d) { d.done(int(ui::ModalResult::Yes)); });

    // accept() yields QDialog::Accepted, which is 1, so ModalResult::Ok must keep that value.
    EXPECT_EQ(ui::showModal(outer), int(ui::ModalResult::Ok));

    EXPECT_TRUE(outerWasVisible);
    EXPECT_TRUE(outerWasModal);
    EXPECT_EQ(innerResult, int(ui::ModalResult::Yes));
    EXPECT_FALSE(outer.isVisible());
    // Outer comes first because a window's name is recorded before its step runs.
    EXPECT_EQ(responder.dialogs(), (std::vector<QString>{"outer", "inner"}));
}

} // namespace
