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
#include <functional>
#include <optional>
#include <stdexcept>

namespace report {

namespace {
constexpr int pdfResolutionDpi = 1200;

QPageSize pageSizeFor(QSizeF paperMm) {
    // Paper a fraction of a millimetre off a standard size is that size, so printers pick the right tray.
    return QPageSize(paperMm, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
}

} // namespace

void paintPages(QPainter& painter, QPagedPaintDevice& device, PageStream& pages, PageSpan span,
                const std::function<void(int painted)>& afterPage) {
    PagePainter pagePainter;
    const double pxPerMm = device.logicalDpiX() / 25.4;
    int painted = 0;
    // The pages before the span are laid out all the same (their sums and numbers carry on) and let
    // go. Generation stops after the span.
    for (int index = 0; index <= span.last; ++index) {
        const std::optional<Page> page = pages.next();
        if (!page)
            break;
        if (index < span.first)
            continue;
        if (painted > 0 && !device.newPage())
            throw std::runtime_error("Não foi possível iniciar uma nova página na impressão.");
        pagePainter.paint(painter, *page, pxPerMm);
        ++painted;
        if (afterPage)
            afterPage(painted);
    }
    // Other pages in place of the ones asked for would pass for the report the person chose.
    if (painted == 0)
        throw std::runtime_error(noPageInRange(pages.pagesDone()).toStdString());
}

QString noPageInRange(int reportPages) {
    return QStringLiteral("Nenhuma página do relatório está no intervalo de páginas escolhido: o relatório tem %1 "
                          "página(s).")
        .arg(reportPages);
}

void configurePdf(QPdfWriter& writer, const QPageLayout& layout, const QString& title) {
    writer.setResolution(pdfResolutionDpi);
    writer.setTitle(title);
    writer.setCreator(QCoreApplication::applicationName());
    writer.setPageLayout(layout);
}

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
        configurePdf(writer, QPageLayout(pageSizeFor(paperMm), QPageLayout::Portrait, QMarginsF()), title);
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

} // namespace report
