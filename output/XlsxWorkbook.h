#pragma once
// An xlsx workbook written row by row (each row complete before the next, so the writer keeps only
// the current row in memory) and put in place all at once: the cells go to a temporary file in the
// target's folder, which replaces the target only when the workbook is complete. An earlier file
// at the path stays untouched until then; a workbook that is never committed leaves nothing behind.

#include <QString>

#include <memory>
#include <vector>

class QDateTime;

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

class XlsxWorkbook {
public:
    // Throws when the folder takes no file.
    explicit XlsxWorkbook(const QString& path);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // Appends a worksheet; an empty name takes the writer's default ("Sheet" and its position).
    // Returns its index. Cells are written to one sheet at a time, rows in ascending order.
    int addSheet(const QString& name = {});
    void setCurrentSheet(int index);

    void writeNumber(int row, int column, double value);
    // Empty text leaves the cell empty.
    void writeText(int row, int column, const QString& text);
    // A date-time in the short date pattern, with the long time format unless at midnight. Returns
    // false (nothing written) for a value the format cannot hold: invalid, or before 1900.
    bool writeDateTime(int row, int column, const QDateTime& value);
    // Column width in characters.
    void setColumnWidth(int column, double width);

    // Closes the workbook and moves it to the path, replacing what was there. Throws on failure.
    void commit();

private:
    void check(int error) const;

    QString path_;
    QString temporaryPath_;
    lxw_workbook* workbook_ = nullptr;
    std::vector<lxw_worksheet*> sheets_;
    lxw_worksheet* current_ = nullptr;
    lxw_format* dateFormat_ = nullptr;
    lxw_format* dateTimeFormat_ = nullptr;
};
