// The language dispatcher with its clients, the grid translations the data module loads, and Qt's
// own texts in the module's language.

#include "data/GridLocalizer.h"
#include "data/LanguageDispatcher.h"
#include "data/U_Datamodule_Library.h"

#include "support/ScriptedResponder.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The active language counts from 1, so language 2 picks the second text of every list. A client
// has to receive its text when it joins a dispatcher and again at each later switch.
TEST(LanguageDispatcher, ClientsFollowItAlsoWhenCreatedLater)
{
    // Declared before the dispatcher and the clients that take it, so it is destroyed after them.
    QObject owner;
    LanguageDispatcher dispatcher({QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")},
                                  &owner);
    QString early;
    LanguageClient earlyClient(&owner);
    earlyClient.addText({QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")},
                        [&](const QString& text) { early = text; });
    // Joining is enough to deliver the text: nothing has switched the language yet, and early must
    // already hold the first entry.
    earlyClient.setDispatcher(&dispatcher);
    EXPECT_EQ(early, QStringLiteral("&Sair"));

    dispatcher.setActiveLanguage(2);
    EXPECT_EQ(early, QStringLiteral("&Salir"));

    QString late;
    LanguageClient lateClient(&owner);
    lateClient.addText({QStringLiteral("Relatorio"), QStringLiteral("Reporte"), QStringLiteral("Report")},
                       [&](const QString& text) { late = text; });
    // The dispatcher already stands at language 2, so joining must hand over the second text, not
    // the first.
    lateClient.setDispatcher(&dispatcher);
    EXPECT_EQ(late, QStringLiteral("Reporte"));

    // Outside the dispatcher's languages: the first one.
    for (int language : {0, 4, -1}) {
        // Each round starts from language 3. Without this step the dispatcher would still be at 1
        // after the first round, and a refused call that changed nothing would pass unnoticed.
        dispatcher.setActiveLanguage(3);
        dispatcher.setActiveLanguage(language);
        EXPECT_EQ(dispatcher.activeLanguage(), 1);
        EXPECT_EQ(late, QStringLiteral("Relatorio"));
    }
}

// The client keeps the number of the last language it was given, so it still knows which text to
// choose once its dispatcher is gone.
TEST(LanguageDispatcher, AClientOutlivesItsDispatcher)
{
    QObject owner;
    LanguageClient client(&owner);
    {
        // Without an owner and local to the block, the dispatcher is destroyed at the closing
        // brace while the client lives on.
        LanguageDispatcher dispatcher({QStringLiteral("Portuguese"), QStringLiteral("Spanish")}, nullptr);
        // Set before the client joins, so the 2 expected below can only have been taken over on
        // joining.
        dispatcher.setActiveLanguage(2);
        client.setDispatcher(&dispatcher);
    }
    // Adding a text makes the client consult its language, which must work without reaching for
    // the destroyed dispatcher.
    client.addText({QStringLiteral("a"), QStringLiteral("b")}, [](const QString&) {});
    EXPECT_EQ(client.activeLanguage(), 2);
}

// Every test gets its own fixture object, hence an empty folder and a responder without messages.
// As members they are there before any module a test body creates, and outlive it.
class GridTranslationsTest : public ::testing::Test {
protected:
    // The variable names a file that is never created, so a module built by a test takes no
    // settings from the machine it runs on. It must be set before the module is constructed.
    void SetUp() override { qputenv("R207_MODULE_CONFIG", folder.filePath(QStringLiteral("none.conf")).toUtf8()); }

    QString iniPath() const { return folder.filePath(QStringLiteral("traducaodevexpress.ini")); }

    QTemporaryDir folder;
    support::ScriptedResponder responder;
};

// A grid translation file is optional: its absence is a normal state, not an error to report to
// the user.
TEST_F(GridTranslationsTest, AMissingFileLeavesTheLocalizerInactiveWithoutAMessage)
{
    TDataModule_Library module(nullptr);
    module.loadGridTranslations(folder.path());
    EXPECT_FALSE(module.cxLocalizer->active());
    EXPECT_TRUE(responder.messages().empty());
}

// The localizer counts languages from 0 in the order of the file's sections, unlike the
// dispatcher, which counts from 1. Here 0 is English, 1 Portuguese and 2 Spanish, so the module's
// choice of 1 turns sToday into "Hoje".
TEST_F(GridTranslationsTest, AFileSelectsItsSecondLanguage)
{
    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The escapes are the UTF-8 bytes of the accented letters in the section names. The first line
    // is a comment that must not count as a section.
    file.write("; grid texts\n[English]\nsToday=Today\n[Portugu\xc3\xaas]\nsToday=Hoje\n[Espa\xc3\xb1ol]\nsToday=Hoy\n");
    // Closing flushes the text to disk; the module reads the file through its path.
    file.close();

    TDataModule_Library module(nullptr);
    module.loadGridTranslations(folder.path());
    EXPECT_TRUE(module.cxLocalizer->active());
    EXPECT_EQ(module.cxLocalizer->language(), 1);
    EXPECT_EQ(module.cxLocalizer->text(QStringLiteral("sToday"), QStringLiteral("Today")), QStringLiteral("Hoje"));
    // No section has sClear, so the default passed by the caller comes back.
    EXPECT_EQ(module.cxLocalizer->text(QStringLiteral("sClear"), QStringLiteral("Clear")), QStringLiteral("Clear"));
    EXPECT_TRUE(responder.messages().empty());
}

// With one section the only valid index is 0, so asking for 1 is lowered to 0 instead of pointing
// past the end.
TEST_F(GridTranslationsTest, ASingleLanguageFileLowersTheChoiceToItsLast)
{
    GridLocalizer localizer(nullptr);
    QFile file(iniPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Portugues]\nsToday=Hoje\n");
    file.close();
    localizer.loadFromFile(iniPath());
    localizer.setLanguage(1);
    EXPECT_EQ(localizer.language(), 0);
}

TEST_F(GridTranslationsTest, AnUnreadableFileIsReportedAndTheCreationGoesOn)
{
    // A folder under the file's name: it exists, but no file can be read from it.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("traducaodevexpress.ini")));
    TDataModule_Library module(nullptr);
    module.loadGridTranslations(folder.path());
    EXPECT_FALSE(module.cxLocalizer->active());
    // An assertion that ends the test, because the lines below read element 0.
    ASSERT_EQ(responder.messages().size(), 1u);
    EXPECT_EQ(responder.messages().at(0).kind, ui::MessageKind::Error);
    EXPECT_TRUE(responder.messages().at(0).text.contains(iniPath()));
}


// Every text of a window's widgets: its title, labels, buttons and group titles.
QStringList captionsOf(const QWidget& window)
{
    // findChildren searches the whole tree below the window, so texts nested inside group boxes
    // and tabs are collected too.
    QStringList texts{window.windowTitle()};
    for (const QLabel* label : window.findChildren<QLabel*>())
        texts << label->text();
    // The common base class brings in push, radio, check and tool buttons with one search.
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        texts << button->text();
    for (const QGroupBox* group : window.findChildren<QGroupBox*>())
        texts << group->title();
    return texts;
}

QStringList printDialogCaptions()
{
    // The dialog keeps a pointer to the printer, so the printer is declared first and destroyed
    // last.
    QPrinter printer;
    QPrintDialog dialog(&printer);
    // The expected captions include the label of the output file, which belongs to printing to a
    // file.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return captionsOf(dialog);
}

QStringList fileDialogCaptions()
{
    QFileDialog dialog;
    // A native dialog would leave no Qt labels and buttons to read; this option makes Qt build the
    // dialog from its own widgets.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    return captionsOf(dialog);
}

// Qt's own dialogs and key names speak the module's language, switched with it, and go back to
// Qt's English with the module.
using QtTranslationsTest = GridTranslationsTest;

// The dialogs are built anew for every check, so their texts come from the translations installed
// at that moment.
TEST_F(QtTranslationsTest, QtsOwnTextsFollowTheModulesLanguage)
{
    struct Case {
        int language;
        QStringList printDialog;
        QStringList fileDialog;
        QString enterKey;
    };
    // The Enter key reads the same in Portuguese and English, so only the Spanish "Intro" shows
    // that key names are translated as well.
    const Case cases[] = {
        {1,
         {"Imprimir", "Impressora", "&Nome:", "P&ropriedades", "Arquivo de &saída:", "Cópias:",
          "Intervalo de impressão", "&Opções >>", "Cancelar"},
         {"Procurar em:", "&Nome do arquivo:", "Arquivos do tipo:", "Cancelar"},
         "Enter"},
        {2,
         {"Imprimir", "Impresora", "&Nombre:", "P&ropiedades", "&Fichero de salida:", "Copias:",
          "Imprimir el intervalo", "&Opciones >>", "Cancelar"},
         {"Ver en:", "&Nombre de fichero:", "Ficheros de tipo:", "Cancelar"},
         "Intro"},
        {3,
         {"Print", "Printer", "&Name:", "P&roperties", "Output &file:", "Copies:", "Print range", "&Options >>",
          "Cancel"},
         {"Look in:", "File &name:", "Files of type:", "Cancel"},
         "Enter"},
    };
    {
        // The inner block ends the module's life before the last checks, which look at what it
        // leaves behind.
        TDataModule_Library module(nullptr);
        // From load on the module speaks Portuguese, before any language is chosen.
        EXPECT_TRUE(printDialogCaptions().contains(QStringLiteral("Impressora")));
        // Each language twice, so that every one is also reached from another.
        for (int round = 0; round < 2; ++round) {
            // The order is 1, 2, 3, 1, 2, 3: Portuguese is reached from English only in the second
            // round.
            for (const Case& c : cases) {
                module.siLangDispatcher_Main->setActiveLanguage(c.language);
                const QStringList print = printDialogCaptions();
                for (const QString& caption : c.printDialog)
                    EXPECT_TRUE(print.contains(caption)) << c.language << ": " << caption.toStdString();
                const QStringList files = fileDialogCaptions();
                for (const QString& caption : c.fileDialog)
                    EXPECT_TRUE(files.contains(caption)) << c.language << ": " << caption.toStdString();
                EXPECT_EQ(QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText), c.enterKey) << c.language;
            }
        }
        // Leaving the module in Spanish gives the check after the block its meaning: had it ended
        // in English, "Printer" would appear even if the translations stayed installed.
        module.siLangDispatcher_Main->setActiveLanguage(2);
    }
    EXPECT_TRUE(printDialogCaptions().contains(QStringLiteral("Printer")));
    EXPECT_TRUE(responder.messages().empty());
}

} // namespace
