// The print form's exports as the user meets them, and the export dialog in front of them.

#include "ExportFixture.h"
#include "XlsxReader.h"

#include "output/C_Print_Form5.h"
#include "output/U_RelatorioExportar.h"

#include "db/DataSource.h"
#include "report/QueryPipeline.h"
#include "report/Report.h"
#include "report/TextElements.h"
#include "support/ScriptedResponder.h"
#include "ui/FlatButton.h"

#include <poppler-document.h>
#include <poppler-page.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

namespace {

const QString overwriteQuestion =
    QString::fromUtf8("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?");
const QString exported = QString::fromUtf8("Relatório exportado com sucesso");
const QString viewQuestion = QString::fromUtf8("Exportação concluída! \r\nDeseja visualizar a planilha?");
const QString writeFailed =
    QString::fromUtf8("Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice.");

// Chains the fixture's query through data source and pipeline to a report that prints the field
// NOTA once per row, so that spreadsheet and PDF exports draw on the same rows.
class Exports : public ExportFixture {
protected:
    Exports() {
        source.setQuery(query.get());
        pipeline.setDataSource(&source);
        report.setPipeline(&pipeline);
        report.detail().setHeight(5);
        report.detail().add<report::DBText>(QRectF(0, 0, 80, 5), QStringLiteral("NOTA"));
    }

    void writeFile(const QString& name, const QByteArray& contents) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    // Returns empty bytes for a file that cannot be opened, so a missing file and an empty one
    // look alike to the caller.
    QByteArray contents(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Text of the first page, or an empty string when the file is no readable PDF or has no page;
    // a failed export thus fails the check for a text.
    QString pdfText(const QString& name) const {
        std::unique_ptr<poppler::document> pdf(poppler::document::load_from_file(path(name).toStdString()));
        if (!pdf || pdf->pages() < 1)
            return {};
        std::unique_ptr<poppler::page> page(pdf->create_page(0));
        const auto bytes = page->text().to_utf8();
        return QString::fromUtf8(bytes.data(), int(bytes.size()));
    }
    // The message texts in the order shown; comparing the whole list also catches a message too
    // many.
    QStringList texts() const {
        QStringList shown;
        for (const ui::Message& message : responder.messages())
            shown << message.text;
        return shown;
    }

    // The order of these members matters: the source points to the query, the pipeline to the
    // source and the report to the pipeline. Destruction runs backwards, so each user goes before
    // what it uses.
    std::unique_ptr<db::Query> query = rows();
    db::DataSource source;
    report::QueryPipeline pipeline;
    report::Report report;
    support::ScriptedResponder responder;
    TF_Print_Form5 form;
};

TEST_F(Exports, DirectExportReplacesWithoutAskingThenOffersToViewIt) {
    // Something to replace: reading a cell from the file at the end proves that these bytes are
    // gone.
    writeFile("out.xlsx", "earlier");
    // Answers the offer to view the file, so that no program is started. With one message in
    // total, no question about overwriting was asked.
    responder.answerNext(ui::ModalResult::No);
    form.exportar_excel2(*query, path("out.xlsx"));
    ASSERT_EQ(responder.messages().size(), 1u);
    EXPECT_EQ(responder.messages()[0].text, viewQuestion);
    EXPECT_EQ(responder.messages()[0].caption, QString::fromUtf8(".:: Processo Concluído ::."));
    EXPECT_EQ(responder.messages()[0].buttons, ui::MessageButtons::YesNo);
    EXPECT_EQ(xlsx::read(path("out.xlsx")).sheets.at(0).cells.value("E2").text,
              QString::fromUtf8("Contrafilé maturado"));
}

// With neither the desktop nor LibreOffice to open it, Yes ends in the warning; the file stays.
TEST_F(Exports, ViewingWithNoProgramToOpenTheFileWarns) {
    const QByteArray searchPath = qgetenv("PATH");
    // The search path is narrowed to the test's own folder, which holds no office program to
    // start.
    qputenv("PATH", folder.path().toLocal8Bit());
    responder.answerNext(ui::ModalResult::Yes);
    form.exportar_excel2(*query, path("out.xlsx"));
    // Put back before the first check, because a failing ASSERT leaves the test at once and would
    // keep the changed path for the tests after it.
    qputenv("PATH", searchPath);
    ASSERT_EQ(responder.messages().size(), 2u);
    EXPECT_EQ(responder.messages()[1].kind, ui::MessageKind::Warning);
    EXPECT_EQ(responder.messages()[1].caption, QString::fromUtf8(".:: Advertência ::."));
    EXPECT_EQ(responder.messages()[1].text,
              QString::fromUtf8("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum "
                                "destes softwares estão instalado!"));
    EXPECT_TRUE(QFile::exists(path("out.xlsx")));
}

// The target folder does not exist. The failure must end in a message, without an exception and
// without the offer to view the file.
TEST_F(Exports, DirectExportFailureEndsInItsOneMessage) {
    EXPECT_NO_THROW(form.exportar_excel2(*query, path("missing/out.xlsx")));
    EXPECT_EQ(texts(), QStringList{writeFailed});
    EXPECT_EQ(responder.messages()[0].kind, ui::MessageKind::Information);
}

// The automation and PDF exports ask before they replace a file; No leaves it and says nothing more.
TEST_F(Exports, AutomationAndPdfExportsAskBeforeReplacing) {
    // Brings the two exports to one signature, so that the loop can put both through the same
    // questions.
    const std::function<void(const QString&)> exports[] = {
        [this](const QString& file) { form.exportar_excel(*query, file, 0); },
        [this](const QString& file) { form.exportar_pdf(report, file); },
    };
    for (const auto& exportTo : exports) {
        responder.clear();
        // The name has no extension and must be used as given: these methods append nothing,
        // unlike the export dialog with PDF chosen.
        writeFile("kept", "earlier");
        responder.answerNext(ui::ModalResult::No);
        exportTo(path("kept"));
        EXPECT_EQ(texts(), QStringList{overwriteQuestion});
        EXPECT_EQ(responder.messages()[0].kind, ui::MessageKind::Warning);
        EXPECT_EQ(contents("kept"), "earlier");

        responder.clear();
        // The file still holds "earlier" after the No, so the question comes again; this time the
        // export goes on and reports success.
        responder.answerNext(ui::ModalResult::Yes);
        exportTo(path("kept"));
        EXPECT_EQ(texts(), (QStringList{overwriteQuestion, exported}));
        EXPECT_NE(contents("kept"), "earlier");
    }
    // The PDF export is the last in the list, so the file left behind is the one it wrote.
    EXPECT_TRUE(pdfText("kept").contains(QStringLiteral("Cupim")));
}

TEST_F(Exports, PdfExportPrintsTheReportAndLeavesItOnTheFileDevice) {
    form.exportar_pdf(report, path("out.pdf"));
    EXPECT_EQ(texts(), QStringList{exported});
    const QString text = pdfText("out.pdf");
    EXPECT_TRUE(text.contains(QString::fromUtf8("Contrafilé maturado"))) << text.toStdString();
    // The export leaves its settings on the caller's report: the file device stays selected and
    // the print dialog stays off.
    EXPECT_EQ(report.deviceType(), "PDFFile");
    EXPECT_FALSE(report.showPrintDialog());
}

TEST_F(Exports, AutomationExportFailuresReachTheCaller) {
    // The same missing folder as for exportar_excel2, but here the exception passes to the caller
    // and no message is shown.
    EXPECT_THROW(form.exportar_excel(*query, path("missing/out.xlsx"), 0), std::runtime_error);
    EXPECT_TRUE(responder.messages().empty());
    // A null pointer means that no busy cursor was left behind by the failed export.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The export dialog, driven as a user drives it: its rows and report are those of the fixture.
class ExportDialog : public Exports {
protected:
    // Runs the steps inside the dialog's modal loop and then closes it with B_Sair. Holding steps
    // by reference is enough, as exportar_relatorio comes back after the dialog has closed. The
    // cast to a reference throws if some other dialog appears.
    void runDialog(const std::function<void(TF_RelatorioExportar&)>& steps) {
        responder.onNextDialog([&steps](QDialog& shown) {
            auto& dialog = dynamic_cast<TF_RelatorioExportar&>(shown);
            steps(dialog);
            dialog.B_Sair->click();
        });
        form.exportar_relatorio(query.get(), &report, 3);
    }
    // Index 0 is Excel and 1 is PDF. The path is set directly, without the file dialog, and
    // B_Localiza is the button that saves.
    static void save(TF_RelatorioExportar& dialog, int format, const QString& target) {
        dialog.cxComboFormaExportar->setCurrentIndex(format);
        dialog.caminho->setText(target);
        dialog.B_Localiza->click();
    }
};

TEST_F(ExportDialog, OpensOnExcelAndRefusesAnEmptyPath) {
    runDialog([this](TF_RelatorioExportar& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Exportar");
        EXPECT_EQ(dialog.B_Localiza->text(), "&Salvar");
        EXPECT_EQ(dialog.cxComboFormaExportar->currentText(), "Excel");
        // The number handed to exportar_relatorio arrives here unchanged.
        EXPECT_EQ(dialog.NumeroTotalColunas, 3);
        save(dialog, 0, QString());
        EXPECT_EQ(texts(), QStringList{QString::fromUtf8(
                               "Não foi informado o caminho para salvar o arquivo. Por favor, verifique!")});
        // Has to be read while the dialog is open: after the refusal the cursor waits in the path
        // box.
        EXPECT_EQ(QApplication::focusWidget(), dialog.caminho);
    });
    // The refused save must not have created a file.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

// Excel takes the path as typed; PDF always appends ".pdf". The dialog stays open between saves.
TEST_F(ExportDialog, SavesEachFormatAtItsPath) {
    runDialog([this](TF_RelatorioExportar& dialog) {
        // One answer serves the four saves: the Excel export asks whether to view the file, while
        // the PDF exports to new names just report success.
        responder.answerNext(ui::ModalResult::No);
        save(dialog, 0, path("planilha"));
        save(dialog, 1, path("relatorio"));
        save(dialog, 1, path("copia.pdf"));
        // A blank is a path like any other.
        save(dialog, 1, path(" "));
    });
    // entryList sorts by name, so the file named by a single blank comes first. "copia.pdf" turns
    // into "copia.pdf.pdf".
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              (QStringList{" .pdf", "copia.pdf.pdf", "planilha", "relatorio.pdf"}));
    EXPECT_EQ(xlsx::read(path("planilha")).sheets.size(), 2u);
    EXPECT_TRUE(pdfText("relatorio.pdf").contains(QStringLiteral("Cupim")));
}

// The file dialog's name goes into the path: "xlsx" added when it has none; with PDF chosen
// without an extension the PDF branch would double.
TEST_F(ExportDialog, TheFileDialogsChoiceShapesThePath) {
    struct Case {
        int format;
        const char* chosen;
        const char* path;
    };
    // For Excel a missing extension becomes "xlsx" and a given one is kept. For PDF "xlsx" and
    // "PDF" are cut off, whatever the case of the latter, and a foreign ending such as "v2" stays;
    // saving would then append ".pdf".
    const Case cases[] = {
        {0, "dados", "dados.xlsx"}, {0, "dados.csv", "dados.csv"}, {1, "dados", "dados"},
        {1, "dados.xlsx", "dados"}, {1, "dados.PDF", "dados"},     {1, "dados.v2", "dados.v2"},
    };
    runDialog([&](TF_RelatorioExportar& dialog) {
        for (const Case& c : cases) {
            dialog.cxComboFormaExportar->setCurrentIndex(c.format);
            // Queued before the click, since the click does not return until the file dialog has
            // closed.
            responder.onNextDialog([&](QDialog& shown) {
                auto& files = dynamic_cast<QFileDialog&>(shown);
                // Typed into the name box, as a user does.
                files.setDirectory(folder.path());
                // The object name Qt gives the name box in its own file dialog; a native dialog
                // would have no such child.
                auto* name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(name, nullptr);
                name->setText(QString::fromUtf8(c.chosen));
                // accept is protected in QFileDialog but public in QDialog. The call through the
                // base still runs the file dialog's override, which checks and takes over the
                // typed name.
                static_cast<QDialog&>(files).accept();
            });
            QTest::mouseClick(dialog.b_arquivo, Qt::LeftButton);
            EXPECT_EQ(dialog.caminho->text(), path(c.path)) << c.chosen;
        }
    });
}

} // namespace
