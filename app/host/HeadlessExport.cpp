#include "app/host/HeadlessExport.h"

#include "app/host/ExitStatus.h"
#include "app/host/HeadlessResponder.h"
#include "app/host/ProgressLine.h"
#include "app/host/StopSignals.h"

#include "output/SpreadsheetExport.h"

#include "db/Query.h"
#include "db/StatementProgress.h"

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
        // The rows are read while the dialog's showing holds the form's progress handler back; a
        // stop signal gives the export up all the same, and the workbook is then not written.
        const db::ScopedProgressHandler stoppable([] { return StopSignals::received() == 0; });
        rows_ = exportQueryToSpreadsheet(*query, xlsxPath_);
        return QDialog::Rejected;
    }

private:
    QPointer<QWidget> form_;
    QString xlsxPath_;
    std::optional<int> rows_;
};

} // namespace

int runHeadlessExport(LoadedModule& module, const HeadlessReportRun& run, const QString& xlsxFile, StopSignals& stops) {
    const QString xlsxPath = QFileInfo(xlsxFile).absoluteFilePath();
    ProgressLine progress(stderr);
    ExportingResponder responder(xlsxPath, progress);
    QWidget& form = openReportForm(module, run);
    responder.watch(form);

    clickUnlessStopped(form, stops);
    form.close();

    const std::optional<int> rows = responder.rowsWritten();
    if (StopSignals::received() && !rows)
        return stoppedBy(StopSignals::received(), "no workbook written to", xlsxPath);
    if (!rows) {
        std::fprintf(stderr, "r207host: no workbook written to %s\n", xlsxPath.toLocal8Bit().constData());
        return notWritten(responder.serverLost(), false);
    }
    std::printf("Wrote the R207 rows to %s: %d rows\n", xlsxPath.toLocal8Bit().constData(), *rows);
    return exit_status::written;
}
