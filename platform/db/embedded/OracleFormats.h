#pragma once
// Oracle's text forms of numbers and dates: the format models of TO_CHAR and TO_DATE, and the
// session's national settings used when text meets a NUMBER or DATE column.

#include "db/embedded/ServerRoutines.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace db::embedded {

// Dates are stored in one canonical text form, "YYYY-MM-DD HH:MM:SS", which also sorts correctly.
QString canonicalDate(const QDateTime& value);
std::optional<QDateTime> parseCanonicalDate(const QString& text);
bool looksLikeCanonicalDate(const char* utf8, int length);

// TO_CHAR(number, model): '9' and '0' digits, ',' '.' 'G' 'D' separators, 'FM' (no padding), 'S'
// and 'MI' signs. Without a sign element a blank (or '-') leads, as Oracle does: to_char(5,'09') is " 05".
QString formatNumber(double value, const QString& model, const NationalSettings& nls);
// A number as Oracle writes it without a model (TM), with the session's decimal separator.
QString formatNumberPlain(double value, const NationalSettings& nls);

// TO_CHAR(date, model) and TO_DATE(text, model): DD MM MON MONTH YYYY YY RR HH HH12 HH24 MI SS AM PM
// D DY DAY "literal" and punctuation. An unknown element fails with ORA-01821.
QString formatDate(const QDateTime& value, const QString& model);
QDateTime parseDate(const QString& text, const QString& model); // ORA-01858/ORA-01861 on mismatch

// Text into a number the way the session reads it (decimal separator of the settings, optional
// sign and group separators); ORA-01722 when it is no number.
double parseNumber(const QString& text, const NationalSettings& nls);

} // namespace db::embedded
