/*
 * Turns the argument list into a HostOptions, or throws HostOptionsError at the first thing it
 * cannot accept. parseHostOptions declares the options, lets Qt split the arguments, rejects stray
 * words and repeats, and then converts the values one by one through wholeNumber and date.
 * Refusals go through refuse, which makes the quoted text printable. Login and report texts are
 * mostly passed on as typed, with empty meaning that nothing was chosen.
 */
#include "app/host/HostOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace {

// Compared with the upper-cased option value, so entries must be in upper case; the refusal
// message lists them in this order.
const QStringList documentTypes{QStringLiteral("NF"), QStringLiteral("CSN"), QStringLiteral("GT"),
                                QStringLiteral("DCPOA")};

// Walks from the end because each replacement lengthens the text: an escape character becomes the
// eight characters "<U+001B>", and the positions still to be visited, all before it, do not move.
[[noreturn]] void refuse(QString text) {
    for (qsizetype at = text.size() - 1; at >= 0; --at)
        if (text.at(at).category() == QChar::Other_Control)
            text.replace(at, 1, QLatin1Char('<') + characterCode(text.at(at)) + QLatin1Char('>'));
    throw HostOptionsError(text.toStdString());
}

// Both bounds are allowed: with 1 to 9999, "1" and "9999" pass and "0" is refused. Text that is
// empty, not a number or too large for an int clears ok and is refused too.
int wholeNumber(const QString& option, const QString& text, int low, int high) {
    bool ok = false;
    const int value = text.toInt(&ok);
    // The user's text is filled in last, so a "%2" typed in it is not taken for a placeholder by a
    // later arg call.
    if (!ok || value < low || value > high)
        refuse(QStringLiteral("--%1 needs a whole number from %2 to %3, not \"%4\"")
                   .arg(option)
                   .arg(low)
                   .arg(high)
                   .arg(text));
    return value;
}

// An empty value clears the box, as a user may leave it empty.
std::optional<QDate> date(const QCommandLineParser& parser, const QString& option) {
    // Three outcomes must stay apart: no value when the option is absent, a null date when it is
    // given empty, and a valid date otherwise.
    if (!parser.isSet(option))
        return std::nullopt;
    const QString text = parser.value(option);
    if (text.isEmpty())
        return QDate();
    // The length test holds the input to the full form, 4+1+2+1+2 = 10 characters, so "2024-1-5"
    // with its 8 is refused. "2024-02-30" has the right length but is no valid date.
    const QDate value = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!value.isValid() || text.size() != 10)
        refuse(QStringLiteral("--%1 needs a date written YYYY-MM-DD, not \"%2\"").arg(option, text));
    return value;
}

} // namespace

// Pads to four hexadecimal digits: 27 gives "1b", then "1B", then "U+001B". A QChar is one 16-bit
// unit, so four digits are enough.
QString characterCode(QChar character) {
    return QStringLiteral("U+") +
           QString::number(character.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

// A date option given empty still counts as input, because the optional then holds a null date. An
// empty product or SIF line counts as well, since its list has an entry; an empty document number
// does not.
bool ReportInput::isEmpty() const {
    return !dataInicial && !dataFinal && !dataBase && produtos.isEmpty() && sifs.isEmpty() &&
           tipoCertificado.isEmpty() && numeroCertificado.isEmpty() && !incluirSubtotal;
}

HostOptions parseHostOptions(const QStringList& arguments) {
    // The value name is what makes Qt demand a value after the option; options built without one
    // are plain switches. The description stays empty because hostUsage holds the help text.
    const auto valued = [](const QString& name, const QString& value) {
        return QCommandLineOption(name, QString(), value);
    };
    QCommandLineParser parser;
    parser.addOptions(
        {QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}),
         QCommandLineOption(QStringLiteral("version")), QCommandLineOption(QStringLiteral("create-demo")),
         valued(QStringLiteral("db"), QStringLiteral("PATH")), valued(QStringLiteral("user"), QStringLiteral("NAME")),
         valued(QStringLiteral("company"), QStringLiteral("N")),
         valued(QStringLiteral("language"), QStringLiteral("N")),
         valued(QStringLiteral("module"), QStringLiteral("LIB")), valued(QStringLiteral("pdf"), QStringLiteral("FILE")),
         valued(QStringLiteral("xlsx"), QStringLiteral("FILE")),
         valued(QStringLiteral("retry-for"), QStringLiteral("SECONDS")),
         valued(QStringLiteral("from"), QStringLiteral("DATE")), valued(QStringLiteral("to"), QStringLiteral("DATE")),
         valued(QStringLiteral("base"), QStringLiteral("DATE")),
         valued(QStringLiteral("product"), QStringLiteral("TEXT")),
         valued(QStringLiteral("sif"), QStringLiteral("TEXT")),
         valued(QStringLiteral("doc-type"), QStringLiteral("TYPE")),
         valued(QStringLiteral("doc-number"), QStringLiteral("TEXT")),
         QCommandLineOption(QStringLiteral("subtotals"))});
    // parse() skips the first entry as the program's name, so one is put in front. Unlike
    // process(), it returns errors to the caller instead of ending the program.
    if (!parser.parse(QStringList{QStringLiteral("r207host")} + arguments))
        refuse(parser.errorText());
    // Catches an unquoted file name with a space: "--pdf my report.pdf" leaves "report.pdf" over.
    if (!parser.positionalArguments().isEmpty())
        refuse(QStringLiteral("unexpected argument: ") + parser.positionalArguments().constFirst());
    // Qt's value() would silently take the last of several. The product and sif options are left
    // out of this list because each repeat adds a line.
    for (const QString& single :
         {QStringLiteral("db"), QStringLiteral("user"), QStringLiteral("company"), QStringLiteral("language"),
          QStringLiteral("module"), QStringLiteral("pdf"), QStringLiteral("xlsx"), QStringLiteral("retry-for"),
          QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("base"), QStringLiteral("doc-type"),
          QStringLiteral("doc-number")})
        if (parser.values(single).size() > 1)
            refuse(QStringLiteral("--%1 may be given only once").arg(single));

    HostOptions options;
    options.help = parser.isSet(QStringLiteral("help"));
    options.version = parser.isSet(QStringLiteral("version"));
    options.createDemo = parser.isSet(QStringLiteral("create-demo"));
    // Counts raw arguments, so even "--create-demo --help" is refused.
    if (options.createDemo && arguments.size() > 1)
        refuse(QStringLiteral("--create-demo takes no other option"));
    // An absent option reads as an empty string, which hostLoginSettings later replaces from the
    // configuration.
    options.databasePath = parser.value(QStringLiteral("db"));
    options.userName = parser.value(QStringLiteral("user"));
    // Read only when given, so that the default in HostOptions stands; an absent option's empty
    // text would be refused as a number.
    if (parser.isSet(QStringLiteral("company")))
        options.company = wholeNumber(QStringLiteral("company"), parser.value(QStringLiteral("company")), 1, 9999);
    if (parser.isSet(QStringLiteral("language")))
        options.language = wholeNumber(QStringLiteral("language"), parser.value(QStringLiteral("language")), 1, 3);
    options.modulePath = parser.value(QStringLiteral("module"));
    options.pdfPath = parser.value(QStringLiteral("pdf"));
    // Once read, an empty name looks the same as an absent option, so isSet has to tell them
    // apart; otherwise an empty value would pass for no choice of file.
    if (parser.isSet(QStringLiteral("pdf")) && options.pdfPath.isEmpty())
        refuse(QStringLiteral("--pdf needs a file name"));
    options.xlsxPath = parser.value(QStringLiteral("xlsx"));
    if (parser.isSet(QStringLiteral("xlsx")) && options.xlsxPath.isEmpty())
        refuse(QStringLiteral("--xlsx needs a file name"));
    if (!options.pdfPath.isEmpty() && !options.xlsxPath.isEmpty())
        refuse(QStringLiteral("--pdf and --xlsx are two runs; choose one"));
    // A day at most: a scheduler's next start is the better retry after that.
    if (parser.isSet(QStringLiteral("retry-for")))
        options.retryFor =
            wholeNumber(QStringLiteral("retry-for"), parser.value(QStringLiteral("retry-for")), 0, 86400);

    ReportInput& report = options.report;
    report.dataInicial = date(parser, QStringLiteral("from"));
    report.dataFinal = date(parser, QStringLiteral("to"));
    report.dataBase = date(parser, QStringLiteral("base"));
    // Values keep the order of the command line: "--product A --product B" gives the lines A and
    // B.
    report.produtos = parser.values(QStringLiteral("product"));
    report.sifs = parser.values(QStringLiteral("sif"));
    report.numeroCertificado = parser.value(QStringLiteral("doc-number"));
    report.incluirSubtotal = parser.isSet(QStringLiteral("subtotals"));
    // Case does not matter: "dcpoa" is stored as "DCPOA". An empty value is refused, as it is not
    // in the list, so only leaving the option out means no type. The refusal quotes the value as
    // typed, not upper-cased.
    if (parser.isSet(QStringLiteral("doc-type"))) {
        report.tipoCertificado = parser.value(QStringLiteral("doc-type")).toUpper();
        if (!documentTypes.contains(report.tipoCertificado))
            refuse(QStringLiteral("--doc-type is one of %1, not \"%2\"")
                       .arg(documentTypes.join(QLatin1Char('|')), parser.value(QStringLiteral("doc-type"))));
    }
    return options;
}

// Ranges, defaults and certificate types are written out by hand here, so a change to
// parseHostOptions, documentTypes or the defaults in HostOptions must be repeated in this text.
QString hostUsage() {
    return QStringLiteral(
        "usage: r207host [--help|--version] [--db PATH] [--user NAME] [--company N] [--language 1|2|3] [--module LIB]\n"
        "                [--pdf FILE | --xlsx FILE] [--from DATE] [--to DATE] [--base DATE] [--product TEXT]...\n"
        "                [--sif TEXT]... [--doc-type NF|CSN|GT|DCPOA] [--doc-number TEXT] [--subtotals]\n"
        "       r207host --create-demo\n"
        "  --db          database file (default: service_name of the module configuration)\n"
        "  --user        database user (default: user_name of the module configuration)\n"
        "  --company     company made current after the login and chosen in the report (default 1)\n"
        "  --language    1 Portuguese, 2 Spanish, 3 English (default 1)\n"
        "  --module      the report module library (default: the one installed with this program)\n"
        "  --create-demo creates, where they are missing, a demo database and the module configuration that\n"
        "                names it with new random passwords, both readable only by you, and ends; a start\n"
        "                with a window and no configuration offers the same\n"
        "With --pdf, or without a display, the R207 report runs without a window and is written to a PDF\n"
        "file (default r207.pdf in the current folder); the options below fill its form as typed:\n"
        "  --pdf         the PDF file to write\n"
        "  --xlsx        write the report's rows to this xlsx workbook instead\n"
        "  --from, --to  receiving period, YYYY-MM-DD (default: today minus 30 days, today)\n"
        "  --base        base date, YYYY-MM-DD (default today); an empty value leaves the box empty\n"
        "  --product     a line of the product box (repeat for more lines)\n"
        "  --sif         a line of the SIF box (repeat for more lines)\n"
        "  --doc-type    certificate type; --doc-number its number\n"
        "  --subtotals   subtotals per product\n"
        "  --retry-for   seconds in which the run tries again, pausing longer each time, while the server\n"
        "                cannot be reached or is lost before the file is written (default 0: no retry)\n"
        "Every message the report shows goes to standard error. Exit status 0: the file was written; 1: the\n"
        "report's own message or an error; 2: bad options or an output file that cannot be written; 75: the\n"
        "server could not be reached or was lost (try again later); 128 + N: stopped by signal N.\n"
        "The passwords come from the module configuration (R207_MODULE_CONFIG or ~/.config/r207/module.conf,\n"
        "readable only by its owner) or from R207_PASSWORD and R207_ROLE_PASSWORD.\n");
}
