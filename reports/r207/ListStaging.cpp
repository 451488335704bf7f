#include "reports/r207/ListStaging.h"

#include "data/RotinasBanco.h"
#include "db/DatabaseError.h"
#include "db/FormatSettings.h"
#include "ui/MessageHub.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// The server's refusals of the value itself. A fault of the database (a full disk, an I/O error,
// a lock, a read-only file, a missing table) is no fault of the line: it ends the action like any
// other error, before a report runs on half a list.
bool refusesTheValue(const db::DatabaseError& error) {
    switch (error.code()) {
    case 1:     // unique constraint violated
    case 1426:  // numeric overflow
    case 1438:  // value larger than the column's precision
    case 1722:  // invalid number
    case 2290:  // check constraint violated
    case 12899: // value too large for the column
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<double> readDecimal(const QString& text, QChar decimalSeparator) {
    const QString trimmed = text.trimmed();
    static const QRegularExpression digitsWithExponent(
        QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?$"));
    // Only the workstation's separator marks the decimals; a point is then no separator at all.
    if (decimalSeparator != QLatin1Char('.') && trimmed.contains(QLatin1Char('.')))
        return std::nullopt;
    QString plain = trimmed;
    plain.replace(decimalSeparator, QLatin1Char('.'));
    if (!digitsWithExponent.match(plain).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

StagedList stageNumberList(const QString& lines, qint32 chave) {
    StagedList staged;
    LimpaClausulaIn(chave);
    if (lines.trimmed().isEmpty()) {
        staged.header = QStringLiteral("<Todos>");
        return staged;
    }
    for (const QString& line : lines.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        if (line.trimmed().isEmpty())
            continue;
        // Set before the line is read: a box of invalid lines still filters, and finds nothing.
        staged.useFlag = 1;
        const std::optional<double> value = readDecimal(line, db::formatSettings().decimalSeparator);
        bool inserted = false;
        if (value) {
            try {
                InsereClausulaIn(chave, QVariant(*value));
                inserted = true;
            } catch (const db::DatabaseError& error) {
                // The server's refusal reads to the user like any other invalid line.
                if (!refusesTheValue(error))
                    throw;
            }
        }
        if (!inserted) {
            ui::warning(QString::fromUtf8("Campo Inválido: ") + line);
            continue;
        }
        staged.header += staged.header.isEmpty() ? line : QStringLiteral(", ") + line.trimmed();
    }
    return staged;
}
