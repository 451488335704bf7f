#include "report/Report.h"

#include "report/PrintDevices_p.h"
#include "report/ReportGenerator_p.h"
#include "report/TextMeasurer.h"
#include "ui/MessageHub.h"

#include <QPrintDialog>
#include <QPrinter>

#include <stdexcept>

namespace report {

ReportActivity& reportActivity() {
    static ReportActivity activity;
    return activity;
}

Report::Report(QObject* parent) : QObject(parent), pages_(std::make_shared<const std::vector<Page>>()) {}

Report::~Report() = default;

Group& Report::addGroup(const QString& breakField) {
    groups_.push_back(std::make_unique<Group>(breakField));
    return *groups_.back();
}

void Report::setDeviceType(const QString& deviceType) {
    if (deviceType != QLatin1String("Screen") && deviceType != QLatin1String("Printer") &&
        deviceType != QLatin1String("PDFFile"))
        throw std::invalid_argument("Unknown report device: " + deviceType.toStdString());
    deviceType_ = deviceType;
}

QPrinter& Report::printer() {
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void Report::generate() {
    pages_ = std::make_shared<const std::vector<Page>>();
    detailLines_ = 0;
    emit reportActivity().generationStarted(this);
    if (beforePrint_)
        beforePrint_();
    if (!measurer_)
        measurer_ = std::make_unique<TextMeasurer>();
    ReportGenerator generator(*this, *measurer_, [this](int pageNo) {
        emit statusChanged(QStringLiteral("Gerando página %1...").arg(pageNo));
    });
    pages_ = std::make_shared<const std::vector<Page>>(generator.run());
    detailLines_ = generator.detailLines();
    emit reportActivity().generationFinished(this);
}

void Report::printToDevices() {
    generate();
    emit pagesGenerated();
}

void Report::print() {
    if (deviceType_ == QLatin1String("Screen")) {
        printToDevices();
        return;
    }
    if (deviceType_ == QLatin1String("PDFFile")) {
        generate();
        writePdf(*pages_, PageSpan::all(pageCount()), textFileName_, title());
        return;
    }
    QPrinter& target = printer();
    preparePrinter(target, pageSetup_.paperMm, documentName_);
    if (showPrintDialog_) {
        QPrintDialog dialog(&target);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, allowPrintToFile_);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        // Through the message hub, so that scripted sessions can answer the dialog too.
        if (ui::showModal(dialog) != QDialog::Accepted)
            return;
    }
    generate();
    // A file chosen in the dialog is written by the PDF device, which never leaves a partial file.
    if (allowPrintToFile_ && !target.outputFileName().isEmpty())
        writePdf(*pages_, chosenPages(target, pageCount()), target.outputFileName(), title());
    else
        printPages(*pages_, target);
}

} // namespace report
