#include "output/XlsxWorkbook.h"

#include "db/FormatSettings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

// A name in the target's folder, so that the final rename stays within one file system; hidden,
// so a folder listing does not offer the half-written file.
QString temporaryNameFor(const QString& path) {
    const QFileInfo target(path);
    return target.absolutePath() + QStringLiteral("/.%1.%2.part")
                                       .arg(target.fileName())
                                       .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}

// The module's patterns in Qt syntax ("dd/MM/yyyy", "HH:mm:ss") read the same in the
// spreadsheet's syntax once lower-cased: there a month and a minute are both "mm", told apart by
// the hours and seconds beside them.
QByteArray spreadsheetPattern(const QString& pattern) {
    return pattern.toLower().toUtf8();
}

[[noreturn]] void failWriting(const QString& path, const QString& reason) {
    throw std::runtime_error(
        QString::fromUtf8("Não foi possível gravar o arquivo %1: %2").arg(path, reason).toStdString());
}

} // namespace

XlsxWorkbook::XlsxWorkbook(const QString& path) : path_(path), temporaryPath_(temporaryNameFor(path)) {
    // Taken now, exclusively: a folder that takes no file fails before any row is read, and no
    // other writer can pick the same name.
    QFile reserved(temporaryPath_);
    if (!reserved.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        failWriting(path_, reserved.errorString());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    workbook_ = workbook_new_opt(QFile::encodeName(temporaryPath_).constData(), &options);
    if (!workbook_) {
        QFile::remove(temporaryPath_);
        failWriting(path_, QStringLiteral("out of memory"));
    }
    const db::FormatSettings& settings = db::formatSettings();
    dateFormat_ = workbook_add_format(workbook_);
    format_set_num_format(dateFormat_, spreadsheetPattern(settings.shortDatePattern).constData());
    dateTimeFormat_ = workbook_add_format(workbook_);
    format_set_num_format(
        dateTimeFormat_,
        spreadsheetPattern(settings.shortDatePattern + QLatin1Char(' ') + settings.longTimeFormat).constData());
}

XlsxWorkbook::~XlsxWorkbook() {
    if (!workbook_)
        return;
    lxw_workbook_free(workbook_);
    QFile::remove(temporaryPath_);
}

void XlsxWorkbook::check(int error) const {
    if (error != LXW_NO_ERROR)
        failWriting(path_, QString::fromUtf8(lxw_strerror(lxw_error(error))));
}

int XlsxWorkbook::addSheet(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(workbook_, name.isEmpty() ? nullptr : utf8.constData());
    if (!sheet)
        failWriting(path_, QStringLiteral("invalid worksheet name '%1'").arg(name));
    sheets_.push_back(sheet);
    current_ = sheet;
    return int(sheets_.size()) - 1;
}

void XlsxWorkbook::setCurrentSheet(int index) {
    current_ = sheets_.at(size_t(index));
}

void XlsxWorkbook::writeNumber(int row, int column, double value) {
    check(worksheet_write_number(current_, lxw_row_t(row), lxw_col_t(column), value, nullptr));
}

void XlsxWorkbook::writeText(int row, int column, const QString& text) {
    if (text.isEmpty())
        return;
    check(worksheet_write_string(current_, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(), nullptr));
}

bool XlsxWorkbook::writeDateTime(int row, int column, const QDateTime& value) {
    if (!value.isValid() || value.date().year() < 1900)
        return false;
    const QDate date = value.date();
    const QTime time = value.time();
    lxw_datetime cell{date.year(), date.month(),  date.day(),
                      time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
    check(worksheet_write_datetime(current_, lxw_row_t(row), lxw_col_t(column), &cell,
                                   time == QTime(0, 0) ? dateFormat_ : dateTimeFormat_));
    return true;
}

void XlsxWorkbook::setColumnWidth(int column, double width) {
    check(worksheet_set_column(current_, lxw_col_t(column), lxw_col_t(column), width, nullptr));
}

void XlsxWorkbook::commit() {
    lxw_workbook* workbook = workbook_;
    workbook_ = nullptr; // closing frees it, also when it fails
    const lxw_error closed = workbook_close(workbook);
    const QByteArray temporary = QFile::encodeName(temporaryPath_);
    if (closed != LXW_NO_ERROR) {
        std::remove(temporary.constData());
        failWriting(path_, QString::fromUtf8(lxw_strerror(closed)));
    }
    // rename() replaces an existing target in one step.
    if (std::rename(temporary.constData(), QFile::encodeName(path_).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        std::remove(temporary.constData());
        failWriting(path_, reason);
    }
}
