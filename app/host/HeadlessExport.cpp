#include "app/host/HeadlessExport.h"

#include "app/host/HeadlessResponder.h"
#include "app/host/ProgressLine.h"

#include "output/SpreadsheetExport.h"

#include "db/Query.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QPrintDialog>

#include <cstdio>
#include <optional>
#include <stdexcept>

namespace {

// Answers as the PDF run does, except the print dialog: by then the form's action has opened its
// balance query, whose rows are exported in place of the print.
class ExportingResponder : public HeadlessResponder {
public:
    ExportingResponder(QString xlsxPath, ProgressLine& progress)
        : HeadlessResponder(QString(), stderr, progress), xlsxPath_(std::move(xlsxPath)) {}

    void watch(QWidget& form) { form_ = &form; }

    std::optional<int> rowsWritten() const { return rows_; }

    int runModal(QDialog& dialog) override {
        if (!qobject_cast<QPrintDialog*>(&dialog))
            return HeadlessResponder::runModal(dialog);
        auto* query = form_ ? form_->findChild<db::Query*>(QStringLiteral("Q_RelatorioSaldoProduzir")) : nullptr;
        if (!query || !query->active())
            throw std::runtime_error("the report form printed without its open query Q_RelatorioSaldoProduzir");
        rows_ = exportQueryToSpreadsheet(*query, xlsxPath_);
        return QDialog::Rejected;
    }

private:
    QPointer<QWidget> form_;
    QString xlsxPath_;
    std::optional<int> rows_;
};

} // namespace

int runHeadlessExport(LoadedModule& module, const HeadlessReportRun& run, const QString& xlsxFile) {
    const QString xlsxPath = QFileInfo(xlsxFile).absoluteFilePath();
    ProgressLine progress(stderr);
    ExportingResponder responder(xlsxPath, progress);
    QWidget& form = openReportForm(module, run);
    responder.watch(form);

    auto* print = form.findChild<QAbstractButton*>(QStringLiteral("B_Imprime"));
    if (!print)
        throw std::runtime_error("the report form has no button B_Imprime");
    print->click();
    QApplication::processEvents();
    form.close();

    const std::optional<int> rows = responder.rowsWritten();
    if (!rows) {
        std::fprintf(stderr, "r207host: no workbook written to %s\n", xlsxPath.toLocal8Bit().constData());
        return 1;
    }
    std::printf("Wrote the R207 rows to %s: %d rows\n", xlsxPath.toLocal8Bit().constData(), *rows);
    return 0;
}
