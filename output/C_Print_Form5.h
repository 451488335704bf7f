#pragma once
// The base of every report parameter form: a tool strip with "&Visualiza" and "&Imprime", the
// close button and two buttons descendants may reveal, the Enter rule of the base dialogs, the
// printer set-up and the preview of a report. Its central duty: the descendant's view and print
// handlers run one at a time; while one runs (a report engine's message loop may let clicks
// through), a second click on either button is refused.
//
// How a descendant is written:
//
//     TF_Report::TF_Report(QWidget* owner) : TF_Print_Form5(owner) {
//         setClientSize(620, 250);                  // its design size
//         edtData->setGeometry(107, 61, 90, 21);    // client coordinates; the strip takes the top 37
//         bindClick(B_Visualiza, [this](QObject* Sender) { B_ImprimeClick(Sender); });
//         FormCreate();                             // last: captures the handlers bound above
//     }
//
// Controls are plain children of the form placed with setGeometry in client coordinates (the form
// has no layout); the tool strip spans the top ClientTop pixels and follows the form's width.
// Click handlers are bound per button with bindClick (binding replaces the previous handler, as an
// assignment to a click event does). The base binds B_VisualizaClick and B_ImprimeClick (virtual,
// empty) and B_SairClick. FormCreate, called once at the end of the most derived constructor,
// captures what is bound to B_Visualiza and B_Imprime at that moment and puts the guard in front of
// them; a handler bound to either button afterwards replaces the guard and runs without it. A form
// shown before FormCreate ran gets it then. A view handler shows its report with
// ExecutePreview(this, report) (output/U_Preview.h): the preview then belongs to the form.
//
// Texts follow the data module's language through siLang_F_Print_Form5. A descendant registers its
// own caption there (siLang_F_Print_Form5->addText({pt, es, en}, setter)): texts added later win,
// and a caption set only with setWindowTitle gives way to "Relatorio"'s translation when the
// language changes.

#include "ui/ToolStrip.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class LanguageClient;
class QAbstractButton;
class QPrintDialog;
class QPrinter;

namespace db {
class Query;
}

namespace report {
class Report;
}

namespace ui {
class FlatButton;
}

class TF_Print_Form5 : public QDialog {
    Q_OBJECT
public:
    // A click handler; Sender is the button clicked.
    using NotifyEvent = std::function<void(QObject* Sender)>;

    // Height of the tool strip: the first pixel row of the work area.
    static constexpr int ClientTop = ui::ToolStrip::StripHeight;

    explicit TF_Print_Form5(QWidget* parent = nullptr);
    ~TF_Print_Form5() override;

    ui::ToolStrip* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QWidget* ToolBar1;
    QWidget* Bevel_Panel;
    ui::FlatButton* B_Visualiza;
    ui::FlatButton* B_Imprime;
    ui::FlatButton* B_Exportar;
    ui::FlatButton* B_Envia;
    ui::FlatButton* B_Sair;
    QWidget* ToolButton1;
    QPrintDialog* PrintDialog1;
    LanguageClient* siLang_F_Print_Form5;

    // For descendants; the base never uses them.
    db::Query* MainTable = nullptr;
    report::Report* ppRelatorio = nullptr;
    std::int32_t QuantidadeColunas = 0;
    std::int32_t forma_exportar = 0;
    QString caminho;

    // Binds the handler a click on button runs (inside the module's guard), replacing the one bound
    // before; a null handler leaves the button without one.
    void bindClick(QAbstractButton* button, NotifyEvent handler);
    NotifyEvent boundClick(QAbstractButton* button) const;

    // The client area's size (the form keeps a fixed size).
    void setClientSize(int width, int height);

    virtual void B_VisualizaClick(QObject* Sender);
    virtual void B_ImprimeClick(QObject* Sender);
    void B_SairClick(QObject* Sender);
    // For descendants that add a closing button of their own.
    void ToolButton6Click(QObject* Sender);
    // The system print dialog with page range; what the user picks is not read back.
    void B_ConfiguraClick(QObject* Sender);
    // Shows report (device "Screen") in a new preview window, modally, and releases the window
    // afterwards, also when the showing fails.
    void Preview(QObject* Sender, report::Report* report);

    // Exports. exportar_relatorio shows the export dialog (format and path) for these rows and this
    // report, modally, and releases it; NumeroTotalColunas is handed to the dialog and not used.
    void exportar_relatorio(db::Query* Q_Registro, report::Report* ppRelatorio, std::int32_t NumeroTotalColunas);
    // Every field of every row to an xlsx workbook at caminho, replaced without asking, then the
    // offer to view it (output/SpreadsheetExport.h). Failures end in one message and go no further.
    void exportar_excel2(db::Query& Q_Registro, const QString& caminho);
    // The first NumeroTotalColunas fields (0: all) with each value judged by its text
    // (writeAutomationWorkbook), after asking before an existing file is replaced; the wait cursor
    // shows meanwhile. Failures are thrown.
    void exportar_excel(db::Query& Q_Registro, const QString& caminho, std::int32_t NumeroTotalColunas);
    // The report, its data ready, to a PDF file at caminho through the "PDFFile" device, after asking
    // before an existing file is replaced. The report is left on that device with its print dialog
    // off: the next print or view sets the device again. Failures are thrown.
    void exportar_pdf(report::Report& ppRelatorio, const QString& caminho);

protected:
    // Once, at the end of the most derived constructor: lets pending events run, captures the
    // handlers bound to B_Visualiza and B_Imprime and puts the guard in front of them.
    void FormCreate();
    // Does nothing; descendants call it first from their own.
    virtual void FormShow();
    // Sees every character typed anywhere in the form before the focused control; setting Key to 0
    // keeps it from the control.
    virtual void FormKeyPress(QObject* Sender, QChar& Key);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The view and print guards: one action at a time, refused clicks end silently. While the
    // action runs the form keeps answering (ui/ActionProgress.h); Esc, the box's "Cancelar" or
    // closing the form stops its running statement and ends it silently, and a close asked for
    // meanwhile closes the form once it is over.
    void runAlone(const NotifyEvent& handler, QObject* Sender);
    // Moves the focus from the control that has it to the form, so the control's exit processing
    // runs; false when that processing kept the focus.
    bool takeFocusFromControls();
    void translateTexts();

    bool BotaoClicado = false;
    NotifyEvent EventoVisualizaFilho;
    NotifyEvent EventoImprimeFilho;
    bool created_ = false;
    // The box a long step of an action shows, in the form's language.
    QString busyText_;
    QString cancelText_;
    std::map<const QAbstractButton*, NotifyEvent> clickHandlers_;
    // The dialog goes before the printer it refers to.
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPrintDialog> printDialog_;
};

// The print form most recently created.
extern QPointer<TF_Print_Form5> F_Print_Form5;
