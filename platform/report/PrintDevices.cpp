#include "report/PrintDevices_p.h"

#include "report/PagePainter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace report {

namespace {
constexpr int pdfResolutionDpi = 1200;

QPageSize pageSizeFor(QSizeF paperMm) {
    // Paper a fraction of a millimetre off a standard size is that size, so printers pick the right tray.
    return QPageSize(paperMm, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
}

void paintPages(QPainter& painter, QPagedPaintDevice& device, PageStream& pages, PageSpan span) {
    PagePainter pagePainter;
    const double pxPerMm = device.logicalDpiX() / 25.4;
    bool anyPainted = false;
    const auto paintOne = [&](const Page& page) {
        if (anyPainted && !device.newPage())
            throw std::runtime_error("Não foi possível iniciar uma nova página na impressão.");
        pagePainter.paint(painter, page, pxPerMm);
        anyPainted = true;
    };
    // The pages before the span are laid out all the same (their sums and numbers carry on) but
    // only the latest is held, for a span that starts past the end. Generation stops after the span.
    std::optional<Page> beforeSpan;
    for (int index = 0; index <= span.last; ++index) {
        std::optional<Page> page = pages.next();
        if (!page)
            break;
        if (index >= span.first)
            paintOne(*page);
        else
            beforeSpan = std::move(page);
    }
    if (!anyPainted && beforeSpan)
        paintOne(*beforeSpan);
}
} // namespace

PageSpan chosenPages(const QPrinter& printer) {
    PageSpan span;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        span.first = printer.fromPage() - 1;
        if (printer.toPage() > 0)
            span.last = std::max(span.first, printer.toPage() - 1);
    }
    return span;
}

void writePdf(PageStream& pages, PageSpan span, QSizeF paperMm, const QString& path, const QString& title) {
    if (path.isEmpty())
        throw std::runtime_error("Nenhum nome de arquivo foi informado para gravar o relatório em PDF.");
    // The path and the system's reason (no such folder, no permission, the disk full).
    const auto failure = [&path](const QString& reason) {
        return std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.").arg(path, reason).toStdString());
    };
    // The file is replaced by a rename, which a read-only earlier file would not stop.
    if (const QFileInfo target(path); target.exists() && !target.isWritable())
        throw failure(QString::fromLocal8Bit(std::strerror(EACCES)));

    // Written beside the target and renamed over it at the end: a failure anywhere leaves neither a
    // partial file nor a damaged earlier one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw failure(file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setResolution(pdfResolutionDpi);
        writer.setTitle(title);
        writer.setCreator(QCoreApplication::applicationName());
        writer.setPageLayout(QPageLayout(pageSizeFor(paperMm), QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw failure(file.errorString());
        paintPages(painter, writer, pages, span);
        if (!painter.end())
            throw failure(file.errorString());
    }
    // The writer has flushed everything into the file by now; commit fails on any earlier write error.
    if (!file.commit())
        throw failure(file.errorString());
}

void preparePrinter(QPrinter& printer, QSizeF paperMm, const QString& documentName) {
    printer.setDocName(documentName);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(pageSizeFor(paperMm), QPageLayout::Portrait, QMarginsF()));
}

void printPages(PageStream& pages, QPrinter& printer) {
    const QString failure =
        QStringLiteral("Não foi possível imprimir o relatório na impressora \"%1\".").arg(printer.printerName());
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error(failure.toStdString());
    paintPages(painter, printer, pages, chosenPages(printer));
    if (!painter.end())
        throw std::runtime_error(failure.toStdString());
}

} // namespace report
