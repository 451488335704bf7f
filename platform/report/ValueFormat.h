#pragma once
// Display formats of report values, written the way report authors write them: "#,##0.000" for
// numbers (grouping and decimals with the module's separators) and "DD/MM/YYYY" or
// "dd/mm/yyyy hh:nn" for dates and times (m after h means minutes, n is always minutes).

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace report {

// Whether a value is of a numeric type: what makes a field's text a number that is never cut.
bool isNumeric(const QVariant& value);

QString formatNumber(double value, const QString& format);
QString formatDateTime(const QDateTime& value, const QString& format);

// Formats a field value. With no format, or a format that does not fit the value's type, the
// given display text is used. A null value shows as an empty text.
QString formatValue(const QVariant& value, const QString& format, const QString& displayText);

} // namespace report
