#include "report/PrintDevices_p.h"

#include "report/PagePainter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>
#include <stdexcept>

namespace report {

namespace {
constexpr int pdfResolutionDpi = 1200;

QPageSize pageSizeFor(QSizeF paperMm) {
    // Paper a fraction of a millimetre off a standard size is that size, so printers pick the right tray.
    return QPageSize(paperMm, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
}

void paintPages(QPainter& painter, QPagedPaintDevice& device, const std::vector<Page>& pages, int first, int last) {
    PagePainter pagePainter;
    const double pxPerMm = device.logicalDpiX() / 25.4;
    for (int index = first; index <= last; ++index) {
        if (index > first && !device.newPage())
            throw std::runtime_error("Não foi possível iniciar uma nova página na impressão.");
        pagePainter.paint(painter, pages[std::size_t(index)], pxPerMm);
    }
}
} // namespace

PageSpan chosenPages(const QPrinter& printer, int pageCount) {
    PageSpan span = PageSpan::all(pageCount);
    if (pageCount > 0 && printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        span.first = std::clamp(printer.fromPage() - 1, 0, span.last);
        span.last = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : span.last, span.first, span.last);
    }
    return span;
}

void writePdf(const std::vector<Page>& pages, PageSpan span, const QString& path, const QString& title) {
    if (path.isEmpty())
        throw std::runtime_error("Nenhum nome de arquivo foi informado para gravar o relatório em PDF.");
    const QString failure = QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path);
    const QFileInfo target(path);
    if (!target.absoluteDir().exists() || (target.exists() && !target.isWritable()))
        throw std::runtime_error(failure.toStdString());

    // Written beside the target and renamed over it at the end: a failure anywhere leaves neither a
    // partial file nor a damaged earlier one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(failure.toStdString());
    {
        QPdfWriter writer(&file);
        writer.setResolution(pdfResolutionDpi);
        writer.setTitle(title);
        writer.setCreator(QCoreApplication::applicationName());
        const QSizeF paper = pages.empty() ? QSizeF(210, 297) : pages.front().paperSize();
        writer.setPageLayout(QPageLayout(pageSizeFor(paper), QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw std::runtime_error(failure.toStdString());
        paintPages(painter, writer, pages, span.first, span.last);
        if (!painter.end())
            throw std::runtime_error(failure.toStdString());
    }
    // The writer has flushed everything into the file by now; commit fails on any earlier write error.
    if (!file.commit())
        throw std::runtime_error(failure.toStdString());
}

void preparePrinter(QPrinter& printer, QSizeF paperMm, const QString& documentName) {
    printer.setDocName(documentName);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pageSizeFor(paperMm), QPageLayout::Portrait, QMarginsF()));
}

void printPages(const std::vector<Page>& pages, QPrinter& printer) {
    if (pages.empty())
        return;
    const PageSpan span = chosenPages(printer, int(pages.size()));
    const QString failure =
        QStringLiteral("Não foi possível imprimir o relatório na impressora \"%1\".").arg(printer.printerName());
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error(failure.toStdString());
    paintPages(painter, printer, pages, span.first, span.last);
    if (!painter.end())
        throw std::runtime_error(failure.toStdString());
}

} // namespace report
