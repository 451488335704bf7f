/*
 * Executes a stream of SQL statements over one connection and prints row results as CSV.
 * runSqlConsole sets up the connection under a fixed alias and feeds the input line by line to a
 * StatementReader; each completed statement goes to runStatement, whose query names the connection
 * by that alias. The bind list is shared by the whole run, as is the flag that separates one
 * result from the next. The first exception ends the run with status 1.
 */
#include "SqlConsole.h"

#include "StatementReader.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/SqlTokenizer.h"

#include <QDateTime>

namespace orvexdb {

namespace {
const QString alias = QStringLiteral("ORVEXDB_CONSOLE");

// The whole text must fit a pattern, so a date with a time fails the first and is matched by the
// second. A date alone gives midnight; no match gives an invalid QDateTime, which parseBind turns
// into an error.
QDateTime parseDate(const QString& text) {
    for (const char* pattern : {"yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss"}) {
        const QDateTime parsed = QDateTime::fromString(text, QString::fromLatin1(pattern));
        if (parsed.isValid())
            return parsed;
    }
    return {};
}

// The first token that is not trivia decides. The parenthesis covers a query such as (SELECT ...)
// UNION (SELECT ...); text with no such token counts as returning no rows.
bool returnsRows(const QString& statement) {
    for (const db::SqlToken& token : db::SqlTokenizer::tokenize(statement)) {
        if (token.isTrivia())
            continue;
        return token.isWord("SELECT") || token.isWord("WITH") || token.isOperator("(");
    }
    return false;
}

void runStatement(const QString& statement, const SqlConsoleOptions& options, QTextStream& output, bool& firstResult) {
    db::Query query;
    query.setDatabaseName(alias);
    query.sql().setText(statement);
    // A bind is skipped when the statement has no parameter of that name, since one list serves
    // the whole run and a statement may use only part of it.
    for (const auto& [name, value] : options.binds)
        if (db::Param* param = query.findParam(name))
            param->setValue(value);
    if (!returnsRows(statement)) {
        query.execSQL();
        return;
    }
    query.open();
    // The blank line goes before a result, not after it, so the output does not start with one.
    if (!firstResult)
        output << '\n';
    firstResult = false;
    QStringList cells;
    for (int index = 0; index < query.fieldCount(); ++index)
        cells.append(csvCell(query.field(index).fieldName()));
    output << cells.join(QLatin1Char(',')) << '\n';
    for (; !query.eof(); query.next()) {
        cells.clear();
        for (int index = 0; index < query.fieldCount(); ++index)
            cells.append(csvCell(query.field(index).value()));
        output << cells.join(QLatin1Char(',')) << '\n';
    }
    output.flush();
}
} // namespace

std::pair<QString, QVariant> parseBind(const QString& argument) {
    // Only the first = splits, so A=b=c binds "b=c" to A. Position 0 means an empty name and -1 no
    // sign at all; both are refused.
    const int equals = argument.indexOf(QLatin1Char('='));
    if (equals <= 0)
        throw db::DatabaseError(QStringLiteral("--bind needs NAME=VALUE: %1").arg(argument));
    const QString name = argument.left(equals).trimmed();
    const QString value = argument.mid(equals + 1);
    const auto invalid = [&] { return db::DatabaseError(QStringLiteral("invalid value in --bind %1").arg(argument)); };
    bool ok = true;
    if (value.startsWith(QLatin1String("int:"))) {
        const qlonglong number = value.mid(4).trimmed().toLongLong(&ok);
        if (!ok)
            throw invalid();
        return {name, QVariant(number)};
    }
    if (value.startsWith(QLatin1String("num:"))) {
        const double number = value.mid(4).trimmed().toDouble(&ok);
        if (!ok)
            throw invalid();
        return {name, QVariant(number)};
    }
    if (value.startsWith(QLatin1String("date:"))) {
        const QDateTime date = parseDate(value.mid(5).trimmed());
        if (!date.isValid())
            throw invalid();
        return {name, QVariant(date)};
    }
    return {name, QVariant(value)};
}

QString csvCell(const QVariant& value) {
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Shortest gives the fewest digits that read back as the same double, so 0.1 prints as
        // 0.1; 'f' rules out an exponent.
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray().toHex());
    default:
        break;
    }
    QString text = value.toString();
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r'))) {
        // Inner quotes are doubled before the outer pair is added, or the outer pair would be
        // doubled too: a"b becomes "a""b".
        text.replace(QLatin1String("\""), QLatin1String("\"\""));
        text = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return text;
}

int runSqlConsole(const SqlConsoleOptions& options, QTextStream& input, QTextStream& output, QTextStream& errors) {
    try {
        db::Database database;
        database.setDatabaseName(alias);
        QStringList params{QStringLiteral("SERVER NAME=") + options.databasePath};
        if (!options.user.isEmpty())
            params << QStringLiteral("USER NAME=") + options.user << QStringLiteral("PASSWORD=") + options.password;
        database.setParams(params);

        StatementReader reader;
        bool firstResult = true;
        while (!input.atEnd()) {
            if (const auto statement = reader.addLine(input.readLine()))
                runStatement(*statement, options, output, firstResult);
        }
        // The last statement may end with the input itself.
        if (const QString rest = reader.remainder(); !rest.isEmpty())
            runStatement(rest, options, output, firstResult);
        return 0;
    } catch (const std::exception& error) {
        // Flushed before the message is written, so rows printed so far come ahead of the error
        // when both streams share a terminal.
        output.flush();
        errors << QString::fromUtf8(error.what()) << '\n';
        errors.flush();
        return 1;
    }
}

} // namespace orvexdb
