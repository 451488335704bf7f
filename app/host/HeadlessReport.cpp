/*
 * Drives the report form as a person would and turns the outcome into an exit status.
 * runHeadlessReport() first installs its responder and listens to the report engine, then
 * openReportForm() shows and fills the form and clickUnlessStopped() starts the print. Dialogs and
 * messages go to the responder, while the engine's signals set the local page figures; the status
 * is then chosen from the stop signal, the responder and those figures. The form helpers throw
 * when a control is missing, whereas stoppedBy() and notWritten() turn an ended run into its
 * status.
 */
#include "app/host/HeadlessReport.h"

#include "app/host/ExitStatus.h"
#include "app/host/HeadlessResponder.h"
#include "app/host/LoadedModule.h"
#include "app/host/ProgressLine.h"
#include "app/host/StopSignals.h"
#include "app/host/TypedInput.h"

#include "report/Report.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

// The form is looked up by name among the open windows; a hidden one of that name, such as a form
// already closed, is passed over.
QWidget& reportForm() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("F_RRelatorioSaldoEstoqueV2") && window->isVisible())
            return *window;
    throw std::runtime_error("the report entry point showed no form F_RRelatorioSaldoEstoqueV2");
}

QWidget& control(const QWidget& form, const char* name) {
    if (auto* found = form.findChild<QWidget*>(QLatin1String(name)))
        return *found;
    throw std::runtime_error(std::string("the report form has no control ") + name);
}

// The company list shows each company as its code between parentheses and its name.
void chooseCompany(QWidget& combo, int code) {
    auto* list = qobject_cast<QComboBox*>(&combo);
    if (!list)
        throw std::runtime_error("the company control is no drop-down list");
    // For code 1 this matches "(1) ..." and "( 001) ..." but not "(11) ...", since the closing
    // parenthesis must follow the code at once.
    const QRegularExpression entry(QStringLiteral("^\\(\\s*0*%1\\)").arg(code));
    for (int index = 0; index < list->count(); ++index)
        if (entry.match(list->itemText(index)).hasMatch()) {
            typed::pick(combo, list->itemText(index));
            return;
        }
    throw std::runtime_error(
        QStringLiteral("the company %1 is not in the report's company list").arg(code).toStdString());
}

// No value leaves the form's own date, a null QDate empties the box, and 5 March 2024 is typed as
// 05/03/2024.
void typeDate(QWidget& form, const char* name, const std::optional<QDate>& date) {
    if (date)
        typed::replaceText(control(form, name),
                           date->isNull() ? QString() : date->toString(QStringLiteral("dd/MM/yyyy")));
}

// An option's values as the lines of a box. A keyboard types no control character into a box, and
// a line break inside one value would make two lines of it; such a value is refused before the
// form sees it, without quoting it, so that no escape sequence reaches the user's terminal.
QString typedLines(const char* option, const QStringList& values) {
    for (qsizetype line = 0; line < values.size(); ++line) {
        const QString& value = values[line];
        const auto control =
            std::find_if(value.begin(), value.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
        // Both positions in the message count from 1: a tab after AB in the second value is
        // reported as value 2, character 3.
        if (control != value.end())
            throw std::runtime_error(
                QStringLiteral("--%1 value %2 holds the control character %3 at character %4; the report's "
                               "boxes take only what a keyboard types")
                    .arg(QLatin1String(option))
                    .arg(line + 1)
                    .arg(characterCode(*control))
                    .arg(control - value.begin() + 1)
                    .toStdString());
    }
    return values.join(QLatin1Char('\n'));
}

void fill(QWidget& form, const HeadlessReportRun& run) {
    const ReportInput& input = run.input;
    // The company is always chosen and the subtotal box always set; the other controls are touched
    // only when the run gives a value, so otherwise the form's own defaults stand.
    chooseCompany(control(form, "DBLookupComboBox1"), run.company);
    typeDate(form, "edtDataInicial", input.dataInicial);
    typeDate(form, "edtDataFinal", input.dataFinal);
    typeDate(form, "edtDataBase", input.dataBase);
    if (!input.produtos.isEmpty())
        typed::replaceText(control(form, "memoProduto"), typedLines("product", input.produtos));
    if (!input.sifs.isEmpty())
        typed::replaceText(control(form, "MemoSIF"), typedLines("sif", input.sifs));
    if (!input.tipoCertificado.isEmpty())
        typed::pick(control(form, "cmbTipoCertificad"), input.tipoCertificado);
    if (!input.numeroCertificado.isEmpty())
        typed::replaceText(control(form, "Edt_NumeroCertificado"), typedLines("doc-number", {input.numeroCertificado}));
    typed::setChecked(control(form, "ckbIncluirSubtotalProduto"), input.incluirSubtotal);
}

} // namespace

QWidget& openReportForm(LoadedModule& module, const HeadlessReportRun& run) {
    module.Ex_F_RRelatorioSaldoEstoqueV2(0, 0);
    QWidget& form = reportForm();
    fill(form, run);
    return form;
}

void clickUnlessStopped(QWidget& form, StopSignals& stops) {
    // Closing the form gives up the action running in it.
    QObject::connect(&stops, &StopSignals::stopRequested, &form, [&form] { form.close(); });
    auto* print = form.findChild<QAbstractButton*>(QStringLiteral("B_Imprime"));
    if (!print)
        throw std::runtime_error("the report form has no button B_Imprime");
    // Tested once the connection stands: a stop signal that came earlier sent its stopRequested
    // before the form was listening, so only this test keeps the click from starting the action.
    if (StopSignals::received())
        return;
    print->click();
    // Delivers events the action left queued before the caller reads the outcome.
    QApplication::processEvents();
}

int stoppedBy(int signal, const char* nothingWritten, const QString& path) {
    std::fprintf(stderr, "r207host: stopped by %s; %s %s\n", signalName(signal), nothingWritten,
                 path.toLocal8Bit().constData());
    return exitStatusForSignal(signal);
}

int notWritten(bool serverLost, bool outputComplete) {
    // runWithoutWindow() tries again on tryLater alone, so a server lost after the output was
    // complete gives reportMessage and ends the run.
    return serverLost && !outputComplete ? exit_status::tryLater : exit_status::reportMessage;
}

int runHeadlessReport(LoadedModule& module, const HeadlessReportRun& run, StopSignals& stops) {
    const QString pdfPath = QFileInfo(run.pdfPath).absoluteFilePath();
    ProgressLine progress(stderr);
    // Installs itself as the modal responder when constructed, so it must stand before the form
    // opens.
    HeadlessResponder responder(pdfPath, stderr, progress);

    // The report the form prints is the module's own; the engine says when it generates.
    QObject watch;
    bool generated = false;
    int pages = 0;
    int lines = 0;
    // The handlers hold references to this call's locals; with watch as their context object the
    // connections end when it is destroyed on return.
    QObject::connect(&report::reportActivity(), &report::ReportActivity::generationStarted, &watch,
                     [&](report::Report* report) {
                         QObject::connect(report, &report::Report::statusChanged, &watch,
                                          [&](const QString& status) { progress.show(status); });
                     });
    QObject::connect(&report::reportActivity(), &report::ReportActivity::generationFinished, &watch,
                     [&](report::Report* report) {
                         // A later status text would otherwise replace the finishing line.
                         QObject::disconnect(report, &report::Report::statusChanged, &watch, nullptr);
                         generated = true;
                         // Copied now, as the summary is printed after the form is closed; if more
                         // than one report were generated, the last one's figures would stand.
                         pages = report->pageCount();
                         lines = report->detailLineCount();
                         progress.moveOn(QStringLiteral("Finishing %1 (%2 pages) ...").arg(pdfPath).arg(pages));
                     });

    QWidget& form = openReportForm(module, run);
    clickUnlessStopped(form, stops);
    progress.clear();
    form.close();
    // A signal that came once the last page was made found nothing left to stop.
    if (StopSignals::received() && !generated)
        return stoppedBy(StopSignals::received(), "no report written to", pdfPath);

    // The file's existence alone proves nothing, since an earlier run may have left one at this
    // path.
    if (!responder.printedToFile() || !QFileInfo::exists(pdfPath)) {
        std::fprintf(stderr, "r207host: no report written to %s\n", pdfPath.toLocal8Bit().constData());
        // Once the last page was made the file may be written: no later try may write it again.
        return notWritten(responder.serverLost(), generated);
    }
    std::printf("Wrote the R207 report to %s: %d rows, %d pages\n", pdfPath.toLocal8Bit().constData(), lines, pages);
    return exit_status::written;
}
