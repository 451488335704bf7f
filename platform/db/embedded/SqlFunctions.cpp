#include "db/embedded/SqlFunctions.h"

#include "db/embedded/EmbeddedConnection.h"
#include "db/embedded/OracleFormats.h"
#include "db/embedded/SqliteValues.h"

#include "db/WallClock.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace db::embedded {

namespace {

EmbeddedConnection& connectionOf(sqlite3_context* c) {
    return *static_cast<EmbeddedConnection*>(sqlite3_user_data(c));
}

QString textOf(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* c, const QString& text) {
    if (text.isEmpty()) {
        sqlite3_result_null(c);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(c, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* c, double v) {
    if (std::fabs(v) < 9e15 && v == std::floor(v))
        sqlite3_result_int64(c, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(c, v);
}

bool isNumber(sqlite3_value* v) {
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

std::optional<QDateTime> dateOf(sqlite3_value* v) {
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    return parseCanonicalDate(textOf(v));
}

// Runs a function body; an Oracle error becomes the statement's error with its own text.
template <typename Body> void guarded(sqlite3_context* c, Body body) {
    try {
        body();
    } catch (const DatabaseError& e) {
        connectionOf(c).routineFailed(e);
        sqlite3_result_error(c, e.what(), -1);
    } catch (const std::exception& e) {
        const DatabaseError wrapped = DatabaseError::oracle(
            600, QStringLiteral("internal error code, arguments: [%1]").arg(QString::fromUtf8(e.what())));
        connectionOf(c).routineFailed(wrapped);
        sqlite3_result_error(c, wrapped.what(), -1);
    }
}

// A value where Oracle needs text, converted as Oracle converts it implicitly: a number as TO_CHAR
// writes it without a model, with the session's decimal separator (10.5 is "10,5", 0.5 is ",5"); a
// date in the session's date format; anything else is its own text.
bool holdsDate(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_TEXT &&
           looksLikeCanonicalDate(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

bool needsOracleText(sqlite3_value* v) {
    return sqlite3_value_type(v) == SQLITE_FLOAT || holdsDate(v);
}

QByteArray oracleText(sqlite3_context* c, sqlite3_value* v) {
    const NationalSettings& nls = connectionOf(c).nationalSettings();
    if (sqlite3_value_type(v) == SQLITE_FLOAT)
        return formatNumberPlain(sqlite3_value_double(v), nls).toUtf8();
    const QByteArray text(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    const auto date = looksLikeCanonicalDate(text.constData(), text.size())
                          ? parseCanonicalDate(QString::fromLatin1(text))
                          : std::nullopt;
    return date ? formatDate(*date, nls.dateFormat, nls).toUtf8() : text;
}

// Text in the session's date format, optionally followed by a time of day, as canonical date text.
QString sessionDate(const QString& rawText, const NationalSettings& nls) {
    const QString text = rawText.trimmed();
    const bool withTime = text.contains(QLatin1Char(':'));
    return canonicalDate(parseDate(text, withTime ? nls.dateFormat + QStringLiteral(" HH24:MI:SS") : nls.dateFormat));
}

void changeCase(sqlite3_context* c, sqlite3_value* v, bool upper) {
    if (sqlite3_value_type(v) == SQLITE_NULL) {
        sqlite3_result_null(c);
        return;
    }
    const QString text = QString::fromUtf8(oracleText(c, v));
    resultText(c, upper ? text.toUpper() : text.toLower());
}

// Length in bytes of the UTF-8 character starting at s.
int charLength(const unsigned char* s) {
    if (*s < 0x80)
        return 1;
    if ((*s & 0xE0) == 0xC0)
        return 2;
    if ((*s & 0xF0) == 0xE0)
        return 3;
    return 4;
}

// Oracle's LIKE: case-sensitive, '%' any run, '_' one character, optional escape character.
bool likeMatch(const unsigned char* p, const unsigned char* s, const unsigned char* escape, int escapeLength) {
    while (*p) {
        if (escape && std::memcmp(p, escape, escapeLength) == 0) {
            p += escapeLength;
            const int n = charLength(p);
            if (!*p || std::memcmp(p, s, n) != 0)
                return false;
            p += n;
            s += n;
        } else if (*p == '%') {
            while (*p == '%')
                ++p;
            if (!*p)
                return true;
            for (; *s; s += charLength(s)) {
                if (likeMatch(p, s, escape, escapeLength))
                    return true;
            }
            return false;
        } else if (*p == '_') {
            if (!*s)
                return false;
            ++p;
            s += charLength(s);
        } else {
            const int n = charLength(p);
            if (std::memcmp(p, s, n) != 0)
                return false;
            p += n;
            s += n;
        }
    }
    return !*s;
}

void like(sqlite3_context* c, int argc, sqlite3_value** argv) {
    // like(pattern, value[, escape]) implements "value LIKE pattern".
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(c);
        return;
    }
    const unsigned char* escape = argc == 3 ? sqlite3_value_text(argv[2]) : nullptr;
    const int escapeLength = argc == 3 ? sqlite3_value_bytes(argv[2]) : 0;
    // Numbers and dates are matched by their text, as Oracle converts them: 10.5 is "10,5", never "10.5".
    const QByteArray value = needsOracleText(argv[1]) ? oracleText(c, argv[1]) : QByteArray();
    const auto* text =
        value.isNull() ? sqlite3_value_text(argv[1]) : reinterpret_cast<const unsigned char*>(value.constData());
    sqlite3_result_int(
        c, likeMatch(sqlite3_value_text(argv[0]), text, escapeLength > 0 ? escape : nullptr, escapeLength) ? 1 : 0);
}

// ORA_COMPARED_LITERAL(column, literal): the literal as the comparison with the column's value
// needs it. Oracle turns text compared with a NUMBER into a number (ORA-01722 when it is none) and
// text compared with a DATE into a date in the session's format; for any other value the literal
// stays text. The converted literal is kept with the statement, so it is read once.
void comparedLiteral(sqlite3_context* c, int, sqlite3_value** argv) {
    guarded(c, [&] {
        const bool number = isNumber(argv[0]);
        if (!number && !holdsDate(argv[0])) {
            sqlite3_result_value(c, argv[1]);
            return;
        }
        // The literal's number (a double) or date (canonical text), whichever the column needed last.
        const auto* kept = static_cast<const QVariant*>(sqlite3_get_auxdata(c, 1));
        const bool known = kept && (kept->typeId() == QMetaType::Double) == number;
        const NationalSettings& nls = connectionOf(c).nationalSettings();
        const QVariant value = known    ? *kept
                               : number ? QVariant(parseNumber(textOf(argv[1]), nls))
                                        : QVariant(sessionDate(textOf(argv[1]), nls));
        if (!known)
            sqlite3_set_auxdata(c, 1, std::make_unique<QVariant>(value).release(),
                                [](void* p) { std::unique_ptr<QVariant> owned(static_cast<QVariant*>(p)); });
        if (number)
            resultNumber(c, value.toDouble());
        else
            resultText(c, value.toString());
    });
}

void concat(sqlite3_context* c, int argc, sqlite3_value** argv) {
    QByteArray out;
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL)
            out += oracleText(c, argv[i]);
    }
    if (out.isEmpty())
        sqlite3_result_null(c);
    else
        sqlite3_result_text(c, out.constData(), out.size(), SQLITE_TRANSIENT);
}

void toChar(sqlite3_context* c, int argc, sqlite3_value** argv) {
    guarded(c, [&] {
        const NationalSettings& nls = connectionOf(c).nationalSettings();
        sqlite3_value* v = argv[0];
        if (sqlite3_value_type(v) == SQLITE_NULL) {
            sqlite3_result_null(c);
        } else if (isNumber(v)) {
            const double d = sqlite3_value_double(v);
            resultText(c, argc == 2 ? formatNumber(d, textOf(argv[1]), nls) : formatNumberPlain(d, nls));
        } else if (const auto date = dateOf(v)) {
            resultText(c, formatDate(*date, argc == 2 ? textOf(argv[1]) : nls.dateFormat, nls));
        } else {
            resultText(c, textOf(v));
        }
    });
}

void toDate(sqlite3_context* c, int argc, sqlite3_value** argv) {
    guarded(c, [&] {
        sqlite3_value* v = argv[0];
        if (sqlite3_value_type(v) == SQLITE_NULL ||
            (sqlite3_value_type(v) == SQLITE_TEXT && sqlite3_value_bytes(v) == 0)) {
            sqlite3_result_null(c);
        } else if (const auto date = dateOf(v)) {
            resultText(c, canonicalDate(*date));
        } else if (isNumber(v)) {
            throw DatabaseError::oracle(932, QStringLiteral("inconsistent datatypes: expected DATE got NUMBER"));
        } else {
            const QString model = argc == 2 ? textOf(argv[1]) : connectionOf(c).nationalSettings().dateFormat;
            resultText(c, canonicalDate(parseDate(textOf(v), model)));
        }
    });
}

// The value as Oracle reads it where a NUMBER is needed: text with the session's national settings,
// ORA-01722 for text that is no number.
void resultAsNumber(sqlite3_context* c, sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        sqlite3_result_null(c);
        break;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_value(c, v);
        break;
    case SQLITE_TEXT:
        if (sqlite3_value_bytes(v) == 0)
            sqlite3_result_null(c);
        else
            resultNumber(c, parseNumber(textOf(v), connectionOf(c).nationalSettings()));
        break;
    default:
        throw DatabaseError::oracle(1722, QStringLiteral("invalid number"));
    }
}

void nlsNumber(sqlite3_context* c, int, sqlite3_value** argv) {
    guarded(c, [&] { resultAsNumber(c, argv[0]); });
}

// ORA_COMPARED_TEXT(column, value): a text column's value as its comparison with a bound value
// needs it. Whether the value is a number is known only when the statement runs: against a number
// Oracle reads the text as one, against anything else the text stays as it is.
void comparedText(sqlite3_context* c, int, sqlite3_value** argv) {
    guarded(c, [&] {
        if (isNumber(argv[1]))
            resultAsNumber(c, argv[0]);
        else
            sqlite3_result_value(c, argv[0]);
    });
}

void nlsDate(sqlite3_context* c, int, sqlite3_value** argv) {
    guarded(c, [&] {
        sqlite3_value* v = argv[0];
        if (sqlite3_value_type(v) == SQLITE_NULL ||
            (sqlite3_value_type(v) == SQLITE_TEXT && sqlite3_value_bytes(v) == 0)) {
            sqlite3_result_null(c);
            return;
        }
        if (sqlite3_value_type(v) != SQLITE_TEXT)
            throw DatabaseError::oracle(932, QStringLiteral("inconsistent datatypes: expected DATE got NUMBER"));
        if (const auto date = dateOf(v)) {
            sqlite3_result_value(c, v);
            return;
        }
        resultText(c, sessionDate(textOf(v), connectionOf(c).nationalSettings()));
    });
}

void toNumber(sqlite3_context* c, int argc, sqlite3_value** argv) {
    if (argc == 2) {
        guarded(c, [] {
            throw DatabaseError::oracle(3001, QStringLiteral("unimplemented feature: TO_NUMBER with a format model"));
        });
        return;
    }
    nlsNumber(c, argc, argv);
}

void trunc(sqlite3_context* c, int argc, sqlite3_value** argv) {
    guarded(c, [&] {
        sqlite3_value* v = argv[0];
        if (sqlite3_value_type(v) == SQLITE_NULL) {
            sqlite3_result_null(c);
        } else if (isNumber(v)) {
            const double scale = std::pow(10.0, argc == 2 ? sqlite3_value_int(argv[1]) : 0);
            resultNumber(c, std::trunc(sqlite3_value_double(v) * scale) / scale);
        } else if (const auto date = dateOf(v)) {
            const QString unit = argc == 2 ? textOf(argv[1]).toUpper() : QStringLiteral("DD");
            QDate d = date->date();
            if (unit == QLatin1String("MM") || unit == QLatin1String("MONTH"))
                d = QDate(d.year(), d.month(), 1);
            else if (unit == QLatin1String("YYYY") || unit == QLatin1String("YEAR"))
                d = QDate(d.year(), 1, 1);
            else if (unit != QLatin1String("DD"))
                throw DatabaseError::oracle(1898, QStringLiteral("too many precision specifiers"));
            resultText(c, canonicalDate(wallClock(d, QTime(0, 0))));
        } else {
            throw DatabaseError::oracle(1722, QStringLiteral("invalid number"));
        }
    });
}

// DECODE(expr, search1, result1, ..., [default]); NULL matches NULL, as in Oracle.
void decode(sqlite3_context* c, int argc, sqlite3_value** argv) {
    if (argc < 3) {
        guarded(c, [] { throw DatabaseError::oracle(938, QStringLiteral("not enough arguments for function")); });
        return;
    }
    sqlite3_value* e = argv[0];
    for (int i = 1; i + 1 < argc; i += 2) {
        sqlite3_value* s = argv[i];
        const bool bothNull = sqlite3_value_type(e) == SQLITE_NULL && sqlite3_value_type(s) == SQLITE_NULL;
        bool equal = bothNull;
        if (!equal && sqlite3_value_type(e) != SQLITE_NULL && sqlite3_value_type(s) != SQLITE_NULL) {
            equal = isNumber(e) && isNumber(s) ? sqlite3_value_double(e) == sqlite3_value_double(s)
                                               : textOf(e) == textOf(s);
        }
        if (equal) {
            sqlite3_result_value(c, argv[i + 1]);
            return;
        }
    }
    if (argc % 2 == 0)
        sqlite3_result_value(c, argv[argc - 1]);
    else
        sqlite3_result_null(c);
}

struct RoutineCall {
    EmbeddedConnection* connection;
    std::shared_ptr<const Routine> routine;
};

void callRoutine(sqlite3_context* c, int argc, sqlite3_value** argv) {
    const auto* call = static_cast<const RoutineCall*>(sqlite3_user_data(c));
    try {
        QVariantList args;
        args.reserve(argc);
        for (int i = 0; i < argc; ++i)
            args.append(argumentValue(argv[i]));
        const QVariant result = call->routine->body(*call->connection, args);
        setResult(c, call->routine->procedure ? QVariant() : result);
    } catch (const DatabaseError& e) {
        call->connection->routineFailed(e);
        sqlite3_result_error(c, e.what(), -1);
    } catch (const std::exception& e) {
        const DatabaseError wrapped = DatabaseError::oracle(
            600, QStringLiteral("internal error code, arguments: [%1]").arg(QString::fromUtf8(e.what())));
        call->connection->routineFailed(wrapped);
        sqlite3_result_error(c, wrapped.what(), -1);
    }
}

void destroyRoutineCall(void* p) {
    std::unique_ptr<RoutineCall> owned(static_cast<RoutineCall*>(p));
}

void define(sqlite3* db, const char* name, int args, void (*f)(sqlite3_context*, int, sqlite3_value**),
            EmbeddedConnection* c, bool deterministic = true) {
    sqlite3_create_function_v2(db, name, args, SQLITE_UTF8 | (deterministic ? SQLITE_DETERMINISTIC : 0), c, f, nullptr,
                               nullptr, nullptr);
}

} // namespace

void registerOracleFunctions(sqlite3* db, EmbeddedConnection* connection) {
    // SQLite's UPPER and LOWER only know ASCII letters.
    define(
        db, "UPPER", 1, [](sqlite3_context* c, int, sqlite3_value** v) { changeCase(c, v[0], true); }, connection);
    define(
        db, "LOWER", 1, [](sqlite3_context* c, int, sqlite3_value** v) { changeCase(c, v[0], false); }, connection);
    // Replacing like() makes LIKE case-sensitive; PRAGMA case_sensitive_like would re-register it.
    define(db, "LIKE", 2, like, connection);
    define(db, "LIKE", 3, like, connection);
    define(db, "ORA_CONCAT", -1, concat, connection, false);
    define(db, "ORA_COMPARED_LITERAL", 2, comparedLiteral, connection, false);
    define(db, "ORA_COMPARED_TEXT", 2, comparedText, connection, false);
    define(db, "ORA_NLS_NUMBER", 1, nlsNumber, connection, false);
    define(db, "ORA_NLS_DATE", 1, nlsDate, connection, false);
    define(db, "TO_CHAR", 1, toChar, connection, false);
    define(db, "TO_CHAR", 2, toChar, connection, false);
    define(db, "TO_DATE", 1, toDate, connection, false);
    define(db, "TO_DATE", 2, toDate, connection, false);
    define(db, "TO_NUMBER", 1, toNumber, connection, false);
    define(db, "TO_NUMBER", 2, toNumber, connection, false);
    define(db, "TRUNC", 1, trunc, connection);
    define(db, "TRUNC", 2, trunc, connection);
    define(db, "DECODE", -1, decode, connection);
}

void registerRoutineFunction(sqlite3* db, EmbeddedConnection* connection,
                             const std::shared_ptr<const Routine>& routine) {
    auto call = std::make_unique<RoutineCall>(RoutineCall{connection, routine});
    const QByteArray name = RoutineRegistry::sqlFunctionName(routine->name).toUtf8();
    // Routines may read session state and tables, so they are never treated as deterministic.
    // SQLite owns the call data from here on and frees it through destroyRoutineCall, also on failure.
    sqlite3_create_function_v2(db, name.constData(), -1, SQLITE_UTF8, call.release(), callRoutine, nullptr, nullptr,
                               destroyRoutineCall);
}

} // namespace db::embedded
