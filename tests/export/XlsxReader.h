#pragma once
// An xlsx file as a spreadsheet program reads it, through a reader that shares nothing with the
// module's writer (read_xlsx.py: the zip's XML parts read with Python's standard library).

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

namespace xlsx {

struct Cell {
    bool number = false; // else text
    double value = 0;
    QString text;
    QString format; // number format code of a number cell
};

struct Sheet {
    QString name;
    QMap<QString, Cell> cells;    // by reference, "A1"
    QMap<QString, double> widths; // by column letters
    bool has(const QString& ref) const { return cells.contains(ref); }
};

struct Workbook {
    std::vector<Sheet> sheets;
    QStringList sheetNames() const;
};

// Fails the calling test (and returns no sheets) when the file does not read as a workbook.
Workbook read(const QString& path);

// The spreadsheet's day number of a date-time.
double serial(const QDate& date, int hour = 0, int minute = 0, int second = 0);

} // namespace xlsx
