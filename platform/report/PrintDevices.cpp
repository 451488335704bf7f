#include "report/PrintDevices_p.h"

#include "report/PagePainter.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <stdexcept>

namespace report {

namespace {
constexpr int pdfResolutionDpi = 1200;

QPageSize pageSizeFor(QSizeF paperMm)
{
    // Paper a fraction of a millimetre off a standard size is that size, so printers pick the right tray.
    return QPageSize(paperMm, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
}

void paintPages(QPainter& painter, QPagedPaintDevice& device, const std::vector<Page>& pages, int first, int last)
{
    PagePainter pagePainter;
    const double pxPerMm = device.logicalDpiX() / 25.4;
    for (int index = first; index <= last; ++index) {
        if (index > first && !device.newPage())
            throw std::runtime_error("Não foi possível iniciar uma nova página na impressão.");
        pagePainter.paint(painter, pages[std::size_t(index)], pxPerMm);
    }
}
} // namespace

void writePdf(const std::vector<Page>& pages, const QString& path, const QString& title)
{
    if (path.isEmpty())
        throw std::runtime_error("Nenhum nome de arquivo foi informado para gravar o relatório em PDF.");
    const QString failure = QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path);
    const QFileInfo target(path);
    if (!target.absoluteDir().exists() || (target.exists() && !target.isWritable()))
        throw std::runtime_error(failure.toStdString());

    QPdfWriter writer(path);
    writer.setResolution(pdfResolutionDpi);
    writer.setTitle(title);
    writer.setCreator(title);
    const QSizeF paper = pages.empty() ? QSizeF(210, 297) : pages.front().paperSize();
    writer.setPageLayout(QPageLayout(pageSizeFor(paper), QPageLayout::Portrait, QMarginsF()));
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error(failure.toStdString());
    paintPages(painter, writer, pages, 0, int(pages.size()) - 1);
    if (!painter.end())
        throw std::runtime_error(failure.toStdString());
}

void preparePrinter(QPrinter& printer, QSizeF paperMm, const QString& documentName)
{
    printer.setDocName(documentName);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pageSizeFor(paperMm), QPageLayout::Portrait, QMarginsF()));
}

void printPages(const std::vector<Page>& pages, QPrinter& printer)
{
    if (pages.empty())
        return;
    int first = 0;
    int last = int(pages.size()) - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::clamp(printer.fromPage() - 1, 0, last);
        last = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : last, first, last);
    }
    const QString failure =
        QStringLiteral("Não foi possível imprimir o relatório na impressora \"%1\".").arg(printer.printerName());
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error(failure.toStdString());
    paintPages(painter, printer, pages, first, last);
    if (!painter.end())
        throw std::runtime_error(failure.toStdString());
}

} // namespace report
