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

// TO_CHAR(number, model): digits 9 and 0, separators , . G D, signs S MI PR, $ B V, EEEE, RN, TM
// and FM, laid out as Oracle lays them out (to_char(5,'09') is " 05": a blank holds the place of
// the sign). Elements that hang on settings this server does not keep (C L U) and models Oracle
// rejects fail with ORA-01481; a number too wide for the model gives '#'s.
QString formatNumber(double value, const QString& model, const NationalSettings& nls);
// A number as Oracle writes it without a model (TM), with the session's decimal separator.
QString formatNumberPlain(double value, const NationalSettings& nls);

// TO_CHAR(date, model): every datetime element a DATE can serve, with English names in the case
// of the element as written ("Mon" Jan, "MON" JAN), FM and FX, quoted text and the punctuation
// - / , . ; :. Time zone and fractional-second elements, elements that depend on settings this
// server does not keep (DL DS TS E EE), the SP suffix and anything unknown fail with ORA-01821.
QString formatDate(const QDateTime& value, const QString& model, const NationalSettings& nls);
// TO_DATE(text, model) with DD MM MON MONTH YYYY YY RRRR RR HH HH12 HH24 MI SS AM PM and text;
// ORA-01858/ORA-01861 on mismatch, ORA-01821 for any other element.
QDateTime parseDate(const QString& text, const QString& model);

// Text into a number the way the session reads it (decimal separator of the settings, optional
// sign and group separators); ORA-01722 when it is no number.
double parseNumber(const QString& text, const NationalSettings& nls);

} // namespace db::embedded
