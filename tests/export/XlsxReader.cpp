/*
 * Runs a Python script on an xlsx file in a child process and rebuilds sheets, cells and column
 * widths from the JSON it prints. A failed run is recorded as a test failure without stopping the
 * caller, so callers check the sheet count before they index into the book.
 */
#include "XlsxReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace xlsx {

QStringList Workbook::sheetNames() const {
    QStringList names;
    for (const Sheet& sheet : sheets)
        names << sheet.name;
    return names;
}

Workbook read(const QString& path) {
    QProcess reader;
    reader.start(QStringLiteral("python3"), {QStringLiteral(R207_XLSX_READER), path});
    const bool finished = reader.waitForFinished(60000);
    const QByteArray errors = reader.readAllStandardError();
    // Parsing goes on after a failure: output that is no JSON object gives an empty array, and so
    // a book without sheets.
    EXPECT_TRUE(finished && reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0)
        << path.toStdString() << " does not read as a workbook: " << errors.toStdString();
    Workbook book;
    for (const QJsonValue& sheetValue : QJsonDocument::fromJson(reader.readAllStandardOutput())["sheets"].toArray()) {
        const QJsonObject sheetObject = sheetValue.toObject();
        Sheet sheet;
        sheet.name = sheetObject["name"].toString();
        const QJsonObject cells = sheetObject["cells"].toObject();
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            const QJsonObject c = it.value().toObject();
            Cell cell;
            // Every kind but "number" is read as text, with value left at 0 and format empty.
            cell.number = c["kind"].toString() == QLatin1String("number");
            if (cell.number) {
                cell.value = c["value"].toDouble();
                cell.format = c["format"].toString();
            } else {
                cell.text = c["value"].toString();
            }
            sheet.cells.insert(it.key(), cell);
        }
        const QJsonObject widths = sheetObject["widths"].toObject();
        for (auto it = widths.begin(); it != widths.end(); ++it)
            sheet.widths.insert(it.key(), it.value().toDouble());
        book.sheets.push_back(sheet);
    }
    return book;
}

double serial(const QDate& date, int hour, int minute, int second) {
    // Day 0 is 30/12/1899, so 01/02/2026 10:30 gives 46054 + 37800 / 86400.0 = 46054.4375. The
    // floating divisor keeps the time of day from being cut to 0.
    return double(QDate(1899, 12, 30).daysTo(date)) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

} // namespace xlsx
