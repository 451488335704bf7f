#include "app/host/HeadlessReport.h"

#include "app/host/HeadlessResponder.h"
#include "app/host/LoadedModule.h"
#include "app/host/ProgressLine.h"
#include "app/host/TypedInput.h"

#include "report/Report.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

#include <cstdio>
#include <stdexcept>

namespace {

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
    const QRegularExpression entry(QStringLiteral("^\\(\\s*0*%1\\)").arg(code));
    for (int index = 0; index < list->count(); ++index)
        if (entry.match(list->itemText(index)).hasMatch()) {
            typed::pick(combo, list->itemText(index));
            return;
        }
    throw std::runtime_error(
        QStringLiteral("the company %1 is not in the report's company list").arg(code).toStdString());
}

void typeDate(QWidget& form, const char* name, const std::optional<QDate>& date) {
    if (date)
        typed::replaceText(control(form, name),
                           date->isNull() ? QString() : date->toString(QStringLiteral("dd/MM/yyyy")));
}

void fill(QWidget& form, const HeadlessReportRun& run) {
    const ReportInput& input = run.input;
    chooseCompany(control(form, "DBLookupComboBox1"), run.company);
    typeDate(form, "edtDataInicial", input.dataInicial);
    typeDate(form, "edtDataFinal", input.dataFinal);
    typeDate(form, "edtDataBase", input.dataBase);
    if (!input.produtos.isEmpty())
        typed::replaceText(control(form, "memoProduto"), input.produtos.join(QLatin1Char('\n')));
    if (!input.sifs.isEmpty())
        typed::replaceText(control(form, "MemoSIF"), input.sifs.join(QLatin1Char('\n')));
    if (!input.tipoCertificado.isEmpty())
        typed::pick(control(form, "cmbTipoCertificad"), input.tipoCertificado);
    if (!input.numeroCertificado.isEmpty())
        typed::replaceText(control(form, "Edt_NumeroCertificado"), input.numeroCertificado);
    typed::setChecked(control(form, "ckbIncluirSubtotalProduto"), input.incluirSubtotal);
}

} // namespace

QWidget& openReportForm(LoadedModule& module, const HeadlessReportRun& run) {
    module.Ex_F_RRelatorioSaldoEstoqueV2(0, 0);
    QWidget& form = reportForm();
    fill(form, run);
    return form;
}

int runHeadlessReport(LoadedModule& module, const HeadlessReportRun& run) {
    const QString pdfPath = QFileInfo(run.pdfPath).absoluteFilePath();
    ProgressLine progress(stderr);
    HeadlessResponder responder(pdfPath, stderr, progress);

    // The report the form prints is the module's own; the engine says when it generates.
    QObject watch;
    int pages = 0;
    int lines = 0;
    QObject::connect(&report::reportActivity(), &report::ReportActivity::generationStarted, &watch,
                     [&](report::Report* report) {
                         QObject::connect(report, &report::Report::statusChanged, &watch,
                                          [&](const QString& status) { progress.show(status); });
                     });
    QObject::connect(&report::reportActivity(), &report::ReportActivity::generationFinished, &watch,
                     [&](report::Report* report) {
                         QObject::disconnect(report, &report::Report::statusChanged, &watch, nullptr);
                         pages = report->pageCount();
                         lines = report->detailLineCount();
                         progress.moveOn(QStringLiteral("Finishing %1 (%2 pages) ...").arg(pdfPath).arg(pages));
                     });

    QWidget& form = openReportForm(module, run);
    auto* print = qobject_cast<QAbstractButton*>(&control(form, "B_Imprime"));
    if (!print)
        throw std::runtime_error("the report form's B_Imprime is no button");
    print->click();
    QApplication::processEvents();
    progress.clear();
    form.close();

    if (!responder.printedToFile() || !QFileInfo::exists(pdfPath)) {
        std::fprintf(stderr, "r207host: no report written to %s\n", pdfPath.toLocal8Bit().constData());
        return 1;
    }
    std::printf("Wrote the R207 report to %s: %d rows, %d pages\n", pdfPath.toLocal8Bit().constData(), lines, pages);
    return 0;
}
