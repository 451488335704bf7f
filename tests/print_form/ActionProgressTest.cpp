// A report form whose action runs a long statement: the windows keep answering, the person's input
// other than Esc is kept from the form, a box says what runs after half a second, and Esc, the
// box's button or closing the form give the statement up quietly; the next action then runs at once.

#include "output/C_Print_Form5.h"

#include "data/LanguageDispatcher.h"
#include "data/U_Datamodule_Library.h"
#include "db/Query.h"
#include "support/SampleDatabase.h"
#include "support/ScriptedResponder.h"
#include "ui/ActionProgress.h"
#include "ui/FlatButton.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Long enough to outlast any test by far when nothing stops it; short enough to end if it must.
constexpr double longCount = 1e8;

// Beside the data module's own "Data_Base".
const QString alias = QStringLiteral("Contagem_Base");

// A report form whose action counts from 1 to Limite on the server and keeps the count and the sum.
class TF_Contagem : public TF_Print_Form5 {
public:
    explicit TF_Contagem(const support::SampleDatabase& database)
        : contagem(database.query(QStringLiteral("WITH n (i) AS (SELECT 1 FROM DUAL UNION ALL SELECT i + 1 FROM n "
                                                 "WHERE i < :limite) SELECT COUNT(*) TOTAL, SUM(i) SOMA FROM n"))) {
        const QString caption = QStringLiteral("Contagem");
        siLang_F_Print_Form5->addText({caption, caption, caption}, [this](const QString& text) { setWindowTitle(text); });
        edit->setGeometry(107, 61, 90, 21);
        bindClick(B_Visualiza, [this](QObject*) { count(); });
        FormCreate();
    }

    QLineEdit* edit = new QLineEdit(this);
    double Limite = longCount;
    std::optional<std::pair<double, double>> result;

private:
    void count() {
        result.reset();
        contagem->close();
        contagem->paramByName(QStringLiteral("limite")).setAsFloat(Limite);
        contagem->open();
        result = std::make_pair(contagem->field(0).asFloat(), contagem->field(1).asFloat());
    }

    std::unique_ptr<db::Query> contagem;
};

// Runs step on every tick of the event loop's timer while the form's action runs.
class Ticks {
public:
    explicit Ticks(std::function<void(int tick)> step) {
        QObject::connect(&timer_, &QTimer::timeout, [this, step = std::move(step)] { step(++count); });
        timer_.start(20);
    }
    int count = 0;

private:
    QTimer timer_;
};

QDialog* shownBox() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("ActionProgressBox") && window->isVisible())
            return static_cast<QDialog*>(window);
    return nullptr;
}

class ActionProgressTest : public ::testing::Test {
protected:
    ActionProgressTest() {
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        form.edit->setFocus();
    }

    // The action runs to its end now, with the count right.
    void expectNextActionCounts() {
        form.Limite = 1000;
        form.B_Visualiza->click();
        ASSERT_TRUE(form.result);
        EXPECT_EQ(*form.result, std::make_pair(1000.0, 500500.0));
    }

    support::ScriptedResponder responder;
    support::SampleDatabase database{alias};
    TF_Contagem form{database};
};

TEST_F(ActionProgressTest, WindowsAnswerWhileTheStatementRunsAndOnlyEscReachesTheForm) {
    const Ticks ticks([&](int tick) {
        if (tick == 3) {
            // What a person does meanwhile: typing, another button, the shortcut of an action.
            QTest::keyClicks(form.edit, "abc");
            QTest::mouseClick(form.B_Sair, Qt::LeftButton);
            QTest::keyClick(form.edit, Qt::Key_V, Qt::AltModifier);
        }
        if (tick == 10)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    form.B_Visualiza->click();

    EXPECT_GE(ticks.count, 10) << "the timer fired while the statement ran";
    EXPECT_FALSE(form.result) << "the statement was given up";
    EXPECT_TRUE(responder.messages().empty()) << "quietly";
    EXPECT_TRUE(form.edit->text().isEmpty());
    EXPECT_TRUE(form.isVisible());
    expectNextActionCounts();
}

TEST_F(ActionProgressTest, ClosingTheFormGivesTheActionUpAndClosesItOnceOver) {
    const Ticks ticks([&](int tick) {
        if (tick == 2)
            form.close();
    });
    form.B_Visualiza->click();
    EXPECT_FALSE(form.result);
    EXPECT_TRUE(responder.messages().empty());
    QApplication::processEvents();
    EXPECT_FALSE(form.isVisible());

    form.show();
    expectNextActionCounts();
}

TEST(ActionProgressBox, SaysWhatRunsInTheFormsLanguageAndItsButtonGivesItUp) {
    support::ScriptedResponder responder;
    support::SampleDatabase database(alias);
    QTemporaryDir folder;
    qputenv("R207_MODULE_CONFIG", folder.filePath(QStringLiteral("none.conf")).toUtf8());
    TDataModule_Library module(nullptr);
    DataModule_Library = &module;
    const auto unset = qScopeGuard([] { DataModule_Library = nullptr; });

    struct Case {
        int language;
        QString text;
        QString button;
    };
    const Case cases[] = {
        {1, QString::fromUtf8("Gerando o relatório... Aguarde."), QStringLiteral("Cancelar")},
        {2, QStringLiteral("Generando el informe... Espere."), QStringLiteral("Cancelar")},
        {3, QStringLiteral("Generating the report... Please wait."), QStringLiteral("Cancel")},
    };
    TF_Contagem form(database);
    form.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        module.siLangDispatcher_Main->setActiveLanguage(c.language);
        QString caption, text, button;
        QElapsedTimer sinceClick;
        qint64 shownAfterMs = 0;
        const Ticks ticks([&](int) {
            QDialog* box = shownBox();
            if (!box || !caption.isEmpty())
                return;
            shownAfterMs = sinceClick.elapsed();
            caption = box->windowTitle();
            text = box->findChild<QLabel*>()->text();
            auto* cancel = box->findChild<QPushButton*>();
            button = cancel->text();
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        sinceClick.start();
        form.B_Visualiza->click();
        EXPECT_GE(shownAfterMs, 500) << "a short step shows no box";
        EXPECT_EQ(caption, QStringLiteral("Contagem"));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(button, c.button);
        EXPECT_FALSE(form.result);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(shownBox());
    }
    EXPECT_TRUE(responder.messages().empty());
}

} // namespace

// A stage that knows its whole shows a bar and its text in the box of the innermost running action,
// and reaches the responder (a terminal's progress line); outside an action nothing happens.
TEST(ActionProgressStep, ShowsHowFarTheInnermostActionIsAndIsQuietOutsideOne) {
    struct Recorder : support::ScriptedResponder {
        void busyProgress(const QString& what, qint64 done, qint64 total) override {
            heard.push_back({what, done, total});
        }
        struct Heard {
            QString what;
            qint64 done, total;
        };
        std::vector<Heard> heard;
    } responder;
    ui::ActionProgress::step(QStringLiteral("ninguém ouve"), 1, 2);
    EXPECT_TRUE(responder.heard.empty());

    QWidget window;
    window.show();
    ui::ActionProgress outer(&window, {QStringLiteral("R207"), QStringLiteral("Aguarde."), QStringLiteral("Cancelar")});
    {
        ui::ActionProgress inner(&window, {QStringLiteral("R207"), QStringLiteral("Aguarde."), QStringLiteral("Cancelar")});
        QElapsedTimer waited;
        waited.start();
        while (!shownBox() && waited.elapsed() < 5000) {
            db::progressCheckpoint();
            QTest::qWait(5);
        }
        QDialog* box = shownBox();
        ASSERT_NE(box, nullptr);
        ui::ActionProgress::step(QStringLiteral("Produtos lidos: 3 de 12"), 3, 12);
        auto* bar = box->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
        auto* stage = box->findChild<QLabel*>(QStringLiteral("StepText"));
        ASSERT_TRUE(bar && stage);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->value() * 4, bar->maximum()); // a quarter
        EXPECT_EQ(stage->text(), QStringLiteral("Produtos lidos: 3 de 12"));
        // A whole too large for the bar's int still shows in proportion.
        ui::ActionProgress::step(QStringLiteral("Páginas"), 3'000'000'000LL, 6'000'000'000LL);
        EXPECT_EQ(bar->value() * 2, bar->maximum());
    }
    ASSERT_EQ(responder.heard.size(), 2U);
    EXPECT_EQ(responder.heard[0].done, 3);
    EXPECT_EQ(responder.heard[0].total, 12);
}
