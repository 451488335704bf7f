/*
 * Copies the rows of a query into a workbook, with two ways of choosing a cell's type:
 * writeQueryWorkbook goes by the field's declared type, writeAutomationWorkbook by what the
 * value's text looks like. Both collect the field objects once, then step through the query and
 * read each row through those same objects. Rows reach the writer in ascending order and commit
 * comes last, so an exception on the way leaves without it.
 */
#include "output/QueryWorkbook.h"

#include "output/XlsxWorkbook.h"

#include "db/FormatSettings.h"
#include "db/Query.h"

#include <QDate>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Integers a double holds exactly.
constexpr qint64 exactIntegerLimit = qint64(1) << 53;

// A new sheet's column width, in characters, until a text needs more.
constexpr double standardWidth = 8.43;

void writeTypedCell(XlsxWorkbook& book, int row, int column, const db::Field& field) {
    switch (field.dataType()) {
    case db::FieldType::Float:
        book.writeNumber(row, column, field.asFloat());
        return;
    case db::FieldType::Integer: {
        const qint64 value = field.asInteger();
        // Past 2^53 a double skips integers: 9007199254740993 would turn into 9007199254740992.
        // The limit itself, in either sign, still goes in as a number.
        if (value >= -exactIntegerLimit && value <= exactIntegerLimit)
            book.writeNumber(row, column, double(value));
        else
            book.writeText(row, column, field.displayText());
        return;
    }
    // The condition below also does the writing: writeDateTime is tried first, and only its
    // refusal leads to the text.
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        // A date the sheet cannot hold (before 1900) keeps its text.
        if (!field.isNull() && !book.writeDateTime(row, column, field.asDateTime()))
            book.writeText(row, column, field.displayText());
        return;
    case db::FieldType::String:
    case db::FieldType::Blob:
    case db::FieldType::Other:
        book.writeText(row, column, field.displayText());
        return;
    }
}

// A field object stands for a column, not for a value: the callers read it again after each next()
// and get the new row. count has to lie between 0 and the query's field count.
std::vector<db::Field> fieldsOf(db::Query& query, int count) {
    std::vector<db::Field> fields;
    fields.reserve(size_t(count));
    for (int c = 0; c < count; ++c)
        fields.push_back(query.field(c));
    return fields;
}

// A number as the module writes and reads it: its decimal separator, no grouping.
bool parseNumber(const QString& text, double& number) {
    const QChar separator = db::formatSettings().decimalSeparator;
    if (separator != QLatin1Char('.') && text.contains(QLatin1Char('.')))
        return false;
    QString plain = text;
    plain.replace(separator, QLatin1Char('.'));
    bool ok = false;
    number = plain.toDouble(&ok);
    return ok && std::isfinite(number);
}

QDate parseDate(const QString& text) {
    // The whole text has to match the pattern. An empty text, or a date followed by a time, gives
    // an invalid date.
    return QDate::fromString(text, db::formatSettings().shortDatePattern);
}

} // namespace

int writeQueryWorkbook(db::Query& query, const QString& path) {
    XlsxWorkbook book(path);
    const int sheet = book.addSheet(QString::fromUtf8("Relatório"));
    book.addSheet();
    // The second sheet has just been added, so the first is made current again before any cell is
    // written.
    book.setCurrentSheet(sheet);

    query.first();
    const std::vector<db::Field> fields = fieldsOf(query, query.fieldCount());
    for (int c = 0; c < int(fields.size()); ++c)
        book.writeText(0, c, fields[size_t(c)].displayName());
    int row = 1;
    for (; !query.eof(); ++row, query.next())
        for (int c = 0; c < int(fields.size()); ++c)
            writeTypedCell(book, row, c, fields[size_t(c)]);
    book.commit();
    // row ends one past the last row written, and the header took row 0: three data rows leave it
    // at 4 and give 3, and an empty query gives 0.
    return row - 1;
}

void writeAutomationWorkbook(db::Query& query, const QString& path, int columns) {
    XlsxWorkbook book(path);
    book.addSheet();

    // Zero or less means every field, and a number too large is cut down: 5 columns asked of a
    // 3-field query give 3.
    const int count = columns <= 0 ? query.fieldCount() : std::min(columns, query.fieldCount());
    const std::vector<db::Field> fields = fieldsOf(query, count);
    std::vector<double> widths(size_t(count), standardWidth);
    // The margin is added only when a text is longer than the present width. From 8.43, a header
    // of 9 characters sets 12; a value of 12 then changes nothing, and one of 13 sets 23.
    const auto widen = [&widths](int c, int length, int margin) {
        if (widths[size_t(c)] < length)
            widths[size_t(c)] = length + margin;
    };

    query.first();
    for (int row = 1; !query.eof(); ++row, query.next()) {
        // The writer takes rows in order: the whole header before the first values.
        for (int c = 0; row == 1 && c < count; ++c) {
            widen(c, int(fields[size_t(c)].displayName().size()), 3);
            book.writeText(0, c, fields[size_t(c)].displayName());
        }
        for (int c = 0; c < count; ++c) {
            const db::Field& field = fields[size_t(c)];
            const QString text = field.asString();
            if (!field.isNull())
                widen(c, int(text.size()), 10);
            double number = 0;
            // The number is tried first, so a text that would fit both readings never gets to the
            // date test.
            if (parseNumber(text, number))
                book.writeNumber(row, c, number);
            else if (const QDate date = parseDate(text);
                     !date.isValid() || !book.writeDateTime(row, c, date.startOfDay()))
                book.writeText(row, c, text);
        }
    }
    // Set after the rows, when the longest text is known. The exact comparison works because an
    // untouched entry still holds the very constant it was filled with.
    for (int c = 0; c < count; ++c)
        if (widths[size_t(c)] != standardWidth)
            book.setColumnWidth(c, widths[size_t(c)]);
    book.commit();
}
