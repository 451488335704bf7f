/*
 * Builds the tool strip, the print dialog and the translated texts of a report form, and puts a
 * gate in front of its view and print handlers. Clicks find their handler in clickHandlers_ at the
 * moment of the click, which lets FormCreate take out what is bound and put runAlone in its place.
 * runAlone settles the focus, refuses a second action while BotaoClicado is set, and runs the
 * handler under a progress box. The export methods work outside that gate unless a handler behind
 * it calls them.
 */
#include "output/C_Print_Form5.h"

#include "data/LanguageDispatcher.h"
#include "data/U_Datamodule_Library.h"
#include "forms/EnterNavigation.h"
#include "output/QueryWorkbook.h"
#include "output/SpreadsheetExport.h"
#include "output/U_Preview.h"
#include "output/U_RelatorioExportar.h"

#include "lookup/WaitCursor.h"
#include "db/StatementProgress.h"
#include "report/Report.h"
#include "ui/ActionProgress.h"
#include "ui/FlatButton.h"
#include "ui/Guard.h"
#include "ui/MessageHub.h"
#include "ui/ToolStrip.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QScreen>

QPointer<TF_Print_Form5> F_Print_Form5;

namespace {

// False when a file is at the path and the user keeps it.
bool mayReplace(const QString& path) {
    // A free path needs no question. With a file there, any answer other than Yes counts as a
    // refusal and the exports return without writing.
    if (!QFileInfo::exists(path))
        return true;
    return ui::showMessage(
               {ui::MessageKind::Warning,
                QString::fromUtf8("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"),
                {},
                ui::MessageButtons::YesNo}) == ui::ModalResult::Yes;
}

void exportedMessage() {
    ui::information(QString::fromUtf8("Relatório exportado com sucesso"));
}

} // namespace

// Members are initialized in the order the class declares them. Panel_ToolBar is declared first,
// so the strip exists by the time the members after it take their bar, line and buttons from it.
TF_Print_Form5::TF_Print_Form5(QWidget* parent)
    : QDialog(parent), Panel_ToolBar(new ui::ToolStrip(this)), Panel_TopToolBar(Panel_ToolBar->topSpacer()),
      ToolBar1(Panel_ToolBar->bar()), Bevel_Panel(Panel_ToolBar->bottomLine()),
      B_Visualiza(Panel_ToolBar->addButton(QStringLiteral("B_Visualiza"), QStringLiteral("&Visualiza"),
                                           QString::fromUtf8("Exibir o relatório em vídeo"))),
      B_Imprime(Panel_ToolBar->addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                         QString::fromUtf8("Imprimir o relatório"))),
      B_Exportar(Panel_ToolBar->addButton(QStringLiteral("B_Exportar"), QStringLiteral("E&xportar"),
                                          QStringLiteral("Exportar"))),
      B_Envia(Panel_ToolBar->addButton(QStringLiteral("B_Envia"), QStringLiteral("&Envia"),
                                       QStringLiteral("Enviar E-mail"))),
      B_Sair(Panel_ToolBar->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                      QStringLiteral("Fechar a janela"))),
      ToolButton1(Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"))), PrintDialog1(nullptr),
      siLang_F_Print_Form5(new LanguageClient(this)), printer_(std::make_unique<QPrinter>()) {
    setObjectName(QStringLiteral("F_Print_Form5"));
    // A QPointer: it turns null when this form is destroyed and does not go back to a form created
    // earlier.
    F_Print_Form5 = this;
    setWindowTitle(QStringLiteral("Relatorio"));
    // A fixed border with the system menu only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    Panel_ToolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    Panel_TopToolBar->setObjectName(QStringLiteral("Panel_TopToolBar"));
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    // Neither of these two buttons gets a click handler here, so a descendant that shows one also
    // has to bind one.
    B_Exportar->hide();
    B_Envia->hide();
    setClientSize(481, 199);

    // The form is the dialog's parent, yet printDialog_ owns it. Members are destroyed before
    // QObject deletes its children, so the unique_ptr deletes the dialog first and takes it off
    // the form's list of children; it is not deleted twice. PrintDialog1 only borrows the pointer.
    printDialog_ = std::make_unique<QPrintDialog>(printer_.get(), this);
    PrintDialog1 = printDialog_.get();
    PrintDialog1->setObjectName(QStringLiteral("PrintDialog1"));
    PrintDialog1->setOption(QAbstractPrintDialog::PrintPageRange, true);

    siLang_F_Print_Form5->setObjectName(QStringLiteral("siLang_F_Print_Form5"));
    translateTexts();

    // The lambdas call virtual methods through this at click time. A descendant's override is
    // therefore reached, although the binding is made in the base constructor, when the descendant
    // does not exist yet.
    bindClick(B_Visualiza, [this](QObject* Sender) { B_VisualizaClick(Sender); });
    bindClick(B_Imprime, [this](QObject* Sender) { B_ImprimeClick(Sender); });
    bindClick(B_Sair, [this](QObject* Sender) { B_SairClick(Sender); });

    previewTypedCharacters(this, [this](QChar& key) { FormKeyPress(this, key); });
}

// Defined here and not in the header because the unique_ptr members need the complete QPrinter and
// QPrintDialog types to delete them; the header only declares those names.
TF_Print_Form5::~TF_Print_Form5() = default;

void TF_Print_Form5::translateTexts() {
    LanguageClient& texts = *siLang_F_Print_Form5;
    // The helpers capture the widget pointer by value: the setter they return is used after the
    // helper's own call has ended, so a reference to its parameter would dangle.
    const auto caption = [](QAbstractButton* button) {
        return [button](const QString& text) { button->setText(text); };
    };
    const auto hint = [](QWidget* widget) { return [widget](const QString& text) { widget->setToolTip(text); }; };
    texts.addText({QStringLiteral("Relatorio"), QStringLiteral("Reporte"), QStringLiteral("Report")},
                  [this](const QString& text) { setWindowTitle(text); });
    texts.addText({QStringLiteral("&Visualiza"), QStringLiteral("&Ver"), QStringLiteral("&View")},
                  caption(B_Visualiza));
    texts.addText({QString::fromUtf8("Exibir o relatório em vídeo"), QStringLiteral("Vea el informe en video"),
                   QStringLiteral("View the report on video")},
                  hint(B_Visualiza));
    texts.addText({QStringLiteral("&Imprime"), QStringLiteral("&Imprime"), QStringLiteral("&Print")},
                  caption(B_Imprime));
    texts.addText({QString::fromUtf8("Imprimir o relatório"), QStringLiteral("Imprimir el informe"),
                   QStringLiteral("Print the report")},
                  hint(B_Imprime));
    texts.addText({QStringLiteral("&Envia"), QStringLiteral("&Envia"), QStringLiteral("&Send")}, caption(B_Envia));
    texts.addText({QStringLiteral("Enviar E-mail"), QStringLiteral("Enviar correo"), QStringLiteral("Send E-mail")},
                  hint(B_Envia));
    texts.addText({QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")}, caption(B_Sair));
    texts.addText(
        {QStringLiteral("Fechar a janela"), QStringLiteral("Cierre la ventana"), QStringLiteral("Close the window")},
        hint(B_Sair));
    texts.addText({QString::fromUtf8("Gerando o relatório... Aguarde."), QStringLiteral("Generando el informe... Espere."),
                   QStringLiteral("Generating the report... Please wait.")},
                  [this](const QString& text) { busyText_ = text; });
    texts.addText({QStringLiteral("Cancelar"), QStringLiteral("Cancelar"), QStringLiteral("Cancel")},
                  [this](const QString& text) { cancelText_ = text; });
    // Comes last, once all the texts above are registered. Without a data module the client is
    // given a null dispatcher.
    texts.setDispatcher(DataModule_Library ? DataModule_Library->siLangDispatcher_Main : nullptr);
}

void TF_Print_Form5::setClientSize(int width, int height) {
    setFixedSize(width, height);
}

void TF_Print_Form5::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Panel_ToolBar->setGeometry(0, 0, width(), ClientTop);
}

void TF_Print_Form5::bindClick(QAbstractButton* button, NotifyEvent handler) {
    // Looked up before the assignment below, which creates the entry. The signal is connected only
    // at the first binding of a button; later ones just replace the table entry, so one click
    // never runs two handlers. A null handler keeps its entry, so binding again after it does not
    // connect a second time.
    const bool connected = clickHandlers_.count(button) != 0;
    clickHandlers_[button] = std::move(handler);
    if (connected)
        return;
    ui::connectGuarded(button, &QAbstractButton::clicked, this, [this, button] {
        // A copy: the handler may bind another one to this button while it runs.
        const NotifyEvent handler = boundClick(button);
        if (handler)
            handler(button);
    });
}

// Gives a copy, which stays good when the button is bound again. A button that was never bound
// gives an empty function, so callers test the result before calling it.
TF_Print_Form5::NotifyEvent TF_Print_Form5::boundClick(QAbstractButton* button) const {
    const auto bound = clickHandlers_.find(button);
    return bound == clickHandlers_.end() ? NotifyEvent() : bound->second;
}

void TF_Print_Form5::FormCreate() {
    // Both a descendant's constructor and every showEvent come here, but only the first call may
    // pass. A second capture would take the guard itself for the handler: runAlone would set
    // BotaoClicado, call itself through the captured guard, find the flag set and abort, and the
    // report would never run.
    if (created_)
        return;
    // Set before processEvents, since an event handled there may show the form and come back here
    // through showEvent.
    created_ = true;
    QApplication::processEvents();
    // Both handlers are saved before the bindClick calls below overwrite their table entries.
    EventoVisualizaFilho = boundClick(B_Visualiza);
    EventoImprimeFilho = boundClick(B_Imprime);
    bindClick(B_Visualiza, [this](QObject* Sender) { runAlone(EventoVisualizaFilho, Sender); });
    bindClick(B_Imprime, [this](QObject* Sender) { runAlone(EventoImprimeFilho, Sender); });
    BotaoClicado = false;
}

bool TF_Print_Form5::takeFocusFromControls() {
    // The form's own focus child, null when there is none. With no control holding the focus there
    // is no exit processing to wait for.
    QWidget* focused = focusWidget();
    if (!focused || focused == this)
        return true;
    // The control's exit processing runs as the focus leaves. If it takes the focus back,
    // focusWidget() names the same control again and the result is false.
    setFocus(Qt::OtherFocusReason);
    return focusWidget() != focused;
}

void TF_Print_Form5::runAlone(const NotifyEvent& handler, QObject* Sender) {
    // A control whose exit check refused to let the focus go has shown its own message.
    if (!takeFocusFromControls())
        ui::abort();
    if (BotaoClicado)
        ui::abort();
    BotaoClicado = true;
    // The handler may lead to the form's destruction, so both scope guards below ask this pointer
    // before touching a member. The flag is cleared on every way out, exceptions included;
    // otherwise one failed report would leave both buttons refusing clicks.
    const QPointer<TF_Print_Form5> self(this);
    const auto reset = qScopeGuard([&self] {
        if (self)
            self->BotaoClicado = false;
    });
    // A copy: the form may go while the handler runs.
    const NotifyEvent run = handler;
    // With nothing bound no progress box appears, and the scope guard above still clears the flag.
    if (!run)
        return;
    ui::ActionProgress progress(this, {windowTitle(), busyText_, cancelText_});
    // Declared after progress, so it is destroyed first: it reads closeRequested() while the box
    // still exists, then the box goes, then BotaoClicado is cleared.
    const auto closeIfAsked = qScopeGuard([&self, &progress] {
        // Queued: the form closes once the action has ended and the guard is reset.
        if (self && progress.closeRequested())
            QMetaObject::invokeMethod(self, &QWidget::close, Qt::QueuedConnection);
    });
    try {
        // Only a cancellation is caught here. Any other exception goes on to the caller once the
        // scope guards have run.
        run(Sender);
    } catch (const db::StatementCancelled&) {
        // The person gave the action up: it ends as quietly as a refused validation.
        ui::abort();
    }
}

// The move puts the centre of the frame on the centre of the free screen area. With a screen
// centre of (960, 520) and a frame at (100, 100) whose centre is (340, 225), the form goes to
// (720, 395).
void TF_Print_Form5::showEvent(QShowEvent* event) {
    FormCreate();
    // Centred on the screen, not over the window that owns it (the module's owner is hidden), until
    // someone places it.
    if (!testAttribute(Qt::WA_Moved) && screen())
        move(screen()->availableGeometry().center() - frameGeometry().center() + pos());
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. FormShow runs only when the program itself shows the form.
    if (!event->spontaneous())
        ui::guarded([this] { FormShow(); });
}

void TF_Print_Form5::FormShow() {}

void TF_Print_Form5::FormKeyPress(QObject*, QChar& Key) {
    // The step to the next control is passed as a callback because focusNextChild is a protected
    // member of QWidget, out of reach for a free function.
    applyEnterRule(Key, QApplication::focusWidget(), [this] { focusNextChild(); });
}

void TF_Print_Form5::keyPressEvent(QKeyEvent* event) {
    // Not QDialog's: Esc closes nothing here and Enter presses no default button.
    QWidget::keyPressEvent(event);
}

void TF_Print_Form5::B_VisualizaClick(QObject*) {}

void TF_Print_Form5::B_ImprimeClick(QObject*) {}

void TF_Print_Form5::B_SairClick(QObject*) {
    close();
}

void TF_Print_Form5::ToolButton6Click(QObject*) {
    close();
}

void TF_Print_Form5::B_ConfiguraClick(QObject*) {
    ui::showModal(*PrintDialog1);
}

void TF_Print_Form5::Preview(QObject*, report::Report* report) {
    // The preview hangs from the window that owns this form (the application's), else stands alone.
    ExecutePreview(parentWidget() ? parentWidget()->window() : nullptr, report);
}

void TF_Print_Form5::exportar_relatorio(db::Query* Q_Registro, report::Report* ppRelatorio,
                                        std::int32_t NumeroTotalColunas) {
    // Created without a parent, so the unique_ptr alone owns the dialog, also when showing it
    // throws. The query and the report are borrowed and have to live until the dialog is closed.
    const std::unique_ptr<TF_RelatorioExportar> dialog = std::make_unique<TF_RelatorioExportar>();
    F_RelatorioExportar = dialog.get();
    // The fields are filled before showModal, which comes back only after the dialog is closed.
    dialog->Q_Registro = Q_Registro;
    dialog->ppRelatorio = ppRelatorio;
    dialog->NumeroTotalColunas = NumeroTotalColunas;
    ui::showModal(*dialog);
}

void TF_Print_Form5::exportar_excel2(db::Query& Q_Registro, const QString& caminho) {
    // The row count that comes back is dropped; the messages to the user come from the called
    // function.
    exportQueryToSpreadsheet(Q_Registro, caminho);
}

void TF_Print_Form5::exportar_excel(db::Query& Q_Registro, const QString& caminho, std::int32_t NumeroTotalColunas) {
    if (!mayReplace(caminho))
        return;
    {
        // The inner block takes the wait cursor down before the success message, which would
        // otherwise wait for its click under an hourglass. When writing throws, the cursor is
        // restored as well and the message is skipped.
        const lookup::WaitCursor wait;
        writeAutomationWorkbook(Q_Registro, caminho, NumeroTotalColunas);
    }
    exportedMessage();
}

void TF_Print_Form5::exportar_pdf(report::Report& ppRelatorio, const QString& caminho) {
    if (!mayReplace(caminho))
        return;
    // Device, path and dialog setting all come before print(), so the run goes straight to the
    // file. The message is reached only when print() returns without throwing.
    ppRelatorio.setDeviceType(QStringLiteral("PDFFile"));
    ppRelatorio.setTextFileName(caminho);
    ppRelatorio.setShowPrintDialog(false);
    ppRelatorio.print();
    exportedMessage();
}
