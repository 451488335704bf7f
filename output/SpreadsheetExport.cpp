/*
 * Carries a spreadsheet export through from the user's side: it writes the workbook, turns a
 * failure into a single message, offers to view the result and looks for a program to open it. The
 * opening is reached only after a completed write and a Yes.
 */
#include "output/SpreadsheetExport.h"

#include "output/QueryWorkbook.h"

#include "db/StatementProgress.h"
#include "ui/MessageHub.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <exception>

std::optional<int> exportQueryToSpreadsheet(db::Query& query, const QString& path) {
    int rows = 0;
    try {
        rows = writeQueryWorkbook(query, path);
    } catch (const db::StatementCancelled&) {
        throw; // given up, not failed: the action that exports ends quietly
    } catch (const std::exception&) {
        ui::information(QString::fromUtf8(
            "Erro ao Gerar Arquivo! Por favor verifique se esta instalado o programa: Office ou OpenOffice."));
        // An empty optional is not the same as 0: a query without rows still produces a workbook
        // and returns 0.
        return std::nullopt;
    }
    if (ui::question(QString::fromUtf8("Exportação concluída! \r\nDeseja visualizar a planilha?"),
                     QString::fromUtf8(".:: Processo Concluído ::.")) == ui::ModalResult::Yes)
        openInSpreadsheetProgram(path);
    return rows;
}

void openInSpreadsheetProgram(const QString& path) {
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return;
    for (const char* program : {"localc", "libreoffice"}) {
        // A program that is missing, or found but not started, lets the loop go on to the next
        // name; the warning comes after both.
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!found.isEmpty() && QProcess::startDetached(found, {QStringLiteral("--calc"), path}))
            return;
    }
    ui::warning(QString::fromUtf8("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\r\nVerifique se algum "
                                  "destes softwares estão instalado!"),
                QString::fromUtf8(".:: Advertência ::."));
}
