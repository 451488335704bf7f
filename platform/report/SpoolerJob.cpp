#include "report/SpoolerJob_p.h"

#include "db/StatementProgress.h"
#include "ui/ActionProgress.h"

#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintEngine>
#include <QPrinter>
#include <QRegularExpression>
#include <QStringList>

#include <cups/cups.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace report {

namespace {

// Where Qt's print dialog keeps the options it means for the spooler (a page list, odd or even
// pages, pages per sheet, a banner, a held job): a custom property of its CUPS print engine, names
// and values one after the other.
constexpr auto spoolerOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

[[noreturn]] void fail(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

bool queueExists(const QString& queue) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr);
    cupsFreeDests(dest ? 1 : 0, dest);
    return dest != nullptr;
}

// Why the spooler's last request failed, in words for the person printing.
QString spoolerFailure(const QString& queue) {
    const ipp_status_t status = cupsLastError();
    const QString reason = QString::fromUtf8(cupsLastErrorString());
    // A queue removed since the dialog listed it fails a job's creation with a bare HTTP error.
    if (status == IPP_STATUS_ERROR_NOT_FOUND || !queueExists(queue))
        return QString::fromUtf8("A impressora \"%1\" não foi encontrada.").arg(queue);
    switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QString::fromUtf8("A impressora \"%1\" não está aceitando trabalhos de impressão.").arg(queue);
    case IPP_STATUS_ERROR_JOB_CANCELED:
        return QString::fromUtf8("O trabalho de impressão foi cancelado na impressora \"%1\".").arg(queue);
    default:
        return QString::fromUtf8("Não foi possível imprimir o relatório na impressora \"%1\": %2").arg(queue, reason);
    }
}

class SpoolerConnection {
public:
    SpoolerConnection()
        : http_(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr)) {
        if (!http_)
            fail(QString::fromUtf8("O serviço de impressão não respondeu: %1")
                     .arg(QString::fromUtf8(cupsLastErrorString())));
    }
    ~SpoolerConnection() { close(); }
    SpoolerConnection(const SpoolerConnection&) = delete;
    SpoolerConnection& operator=(const SpoolerConnection&) = delete;

    http_t* get() const { return http_; }
    // A request still under way goes with the connection: the spooler keeps none of its data.
    void close() {
        if (http_)
            httpClose(http_);
        http_ = nullptr;
    }

private:
    http_t* http_;
};

class JobOptions {
public:
    explicit JobOptions(const QPrinter& printer) {
        add("media", printer.pageLayout().pageSize().key().toUtf8());
        if (printer.copyCount() > 1) {
            add("copies", QByteArray::number(printer.copyCount()));
            if (printer.collateCopies())
                add("Collate", "True");
        }
        add("sides", sides(printer));
        const QStringList dialogOptions = printer.printEngine()->property(spoolerOptionsKey).toStringList();
        for (qsizetype i = 0; i + 1 < dialogOptions.size(); i += 2)
            add(dialogOptions.at(i).toUtf8(), dialogOptions.at(i + 1).toUtf8());
    }
    ~JobOptions() { cupsFreeOptions(count_, options_); }
    JobOptions(const JobOptions&) = delete;
    JobOptions& operator=(const JobOptions&) = delete;

    int count() const { return count_; }
    cups_option_t* options() const { return options_; }
    // The option's value; a null string when it is not set.
    QString value(const char* name) const {
        const char* found = cupsGetOption(name, count_, options_);
        return found ? QString::fromUtf8(found) : QString();
    }

private:
    void add(const QByteArray& name, const QByteArray& value) {
        count_ = cupsAddOption(name.constData(), value.constData(), count_, &options_);
    }
    static QByteArray sides(const QPrinter& printer) {
        switch (printer.duplex()) {
        case QPrinter::DuplexNone:
            return "one-sided";
        case QPrinter::DuplexAuto:
            return printer.pageLayout().orientation() == QPageLayout::Portrait ? "two-sided-long-edge"
                                                                               : "two-sided-short-edge";
        case QPrinter::DuplexLongSide:
            return "two-sided-long-edge";
        case QPrinter::DuplexShortSide:
            return "two-sided-short-edge";
        }
        return "one-sided";
    }

    int count_ = 0;
    cups_option_t* options_ = nullptr;
};

// The document of a job under way, written into the spooler's request as the PDF writer produces it.
class SpoolerStream : public QIODevice {
public:
    explicit SpoolerStream(http_t* http) : http_(http) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        return cupsWriteRequestData(http_, data, size_t(size)) == HTTP_STATUS_CONTINUE ? size : -1;
    }

private:
    http_t* http_;
};

// The pages of the span a report of knownPageCount pages has; 0 when the whole is not known.
int pagesToSend(PageSpan span, int knownPageCount) {
    if (knownPageCount <= 0)
        return 0;
    return std::max(0, std::min(span.last, knownPageCount - 1) - span.first + 1);
}

void cancelJob(const QString& queue, int job) {
    // On a connection of its own: the job's connection may be in the middle of a request.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (!http)
        return; // the spooler is gone, and the job it never finished with it
    cupsCancelJob2(http, queue.toUtf8().constData(), job, 0);
    httpClose(http);
}

} // namespace

bool pageListReaches(const QString& list, int reportPages) {
    static const QRegularExpression part(QStringLiteral("^\\s*(\\d*)\\s*(-?)\\s*(\\d*)\\s*$"));
    const QStringList parts = list.split(QLatin1Char(','));
    return std::any_of(parts.begin(), parts.end(), [reportPages](const QString& text) {
        const QRegularExpressionMatch match = part.match(text);
        if (!match.hasMatch() || (match.captured(1).isEmpty() && match.captured(3).isEmpty()))
            return false;
        const int first = match.captured(1).isEmpty() ? 1 : match.captured(1).toInt();
        const bool isRange = !match.captured(2).isEmpty();
        const int last = !isRange                      ? first
                         : match.captured(3).isEmpty() ? std::numeric_limits<int>::max()
                                                       : match.captured(3).toInt();
        return first >= 1 && first <= reportPages && last >= first;
    });
}

void offerWholeReport(QPrinter& printer) {
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFromTo(0, 0);
    printer.setCopyCount(1);
    printer.setCollateCopies(true);
    // The dialog leaves its options for the spooler (a page list among them) on the printer, and
    // shows them again only when its options are unfolded.
    printer.printEngine()->setProperty(spoolerOptionsKey, QStringList());
}

void spoolPages(PageStream& pages, QPrinter& printer, const QString& title, int knownPageCount) {
    // An instance of a queue ("queue/instance") is the queue with options of its own, already applied
    // to the printer; the spooler knows the queue alone.
    const QString queue = printer.printerName().section(QLatin1Char('/'), 0, 0);
    if (queue.isEmpty())
        fail(QString::fromUtf8("Nenhuma impressora foi escolhida para imprimir o relatório."));
    const QByteArray queueName = queue.toUtf8();
    const JobOptions options(printer);
    SpoolerConnection connection;
    const int job = cupsCreateJob(connection.get(), queueName.constData(), printer.docName().toUtf8().constData(),
                                  options.count(), options.options());
    if (job == 0)
        fail(spoolerFailure(queue));

    const PageSpan span = chosenPages(printer);
    const int whole = pagesToSend(span, knownPageCount);
    const auto pageSent = [whole](int sent) {
        ui::ActionProgress::step(whole > 0
                                     ? QString::fromUtf8("Páginas enviadas à impressora: %1 de %2").arg(sent).arg(whole)
                                     : QString::fromUtf8("Páginas enviadas à impressora: %1").arg(sent),
                                 sent, whole);
        // Painting a page reads no rows when they were read before (the preview's): the person's
        // "Cancelar" is heard here as well.
        if (!db::progressCheckpoint())
            throw db::StatementCancelled();
    };
    try {
        if (cupsStartDocument(connection.get(), queueName.constData(), job, printer.docName().toUtf8().constData(),
                              CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE)
            fail(spoolerFailure(queue));
        {
            SpoolerStream stream(connection.get());
            QPdfWriter writer(&stream);
            // Edge to edge as laid out: a printer's own margins are its to keep, not the page's to move.
            const QPageLayout chosen = printer.pageLayout();
            configurePdf(writer, QPageLayout(chosen.pageSize(), chosen.orientation(), QMarginsF()), title);
            QPainter painter;
            if (!painter.begin(&writer))
                fail(spoolerFailure(queue));
            paintPages(painter, writer, pages, span, pageSent);
            if (!painter.end())
                fail(spoolerFailure(queue));
        }
        // A page list is the spooler's to apply; the job is whole by now, so the report's pages are known.
        const QString pageList = options.value("page-ranges");
        if (!pageList.isNull() && !pageListReaches(pageList, pages.pagesDone()))
            fail(noPageInRange(pages.pagesDone()));
        if (cupsFinishDocument(connection.get(), queueName.constData()) != IPP_STATUS_OK)
            fail(spoolerFailure(queue));
    } catch (...) {
        connection.close();
        cancelJob(queue, job);
        throw;
    }
}

} // namespace report
