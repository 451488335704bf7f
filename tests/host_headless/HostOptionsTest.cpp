// The host program's command line: what each option fills in, and what is refused.

#include "app/host/HostOptions.h"
#include "app/host/ExitStatus.h"

#include <gtest/gtest.h>

namespace {

// Splits on spaces and drops empty parts, so it cannot make an empty argument or one that holds a
// space. Tests that need those pass a list of strings instead.
QStringList split(const char* line) {
    return QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

TEST(HostOptions, FillTheReportFormAsTyped) {
    const HostOptions options = parseHostOptions(
        {"--db",       "plant.orvexdb", "--company",   "2",      "--pdf",      "out.pdf",   "--from",
         "2026-01-01", "--to",          "2026-01-31",  "--base", "",           "--product", "10",
         "--product",  " abc ",         "--sif",       "1234",   "--doc-type", "dcpoa",     "--doc-number",
         " 77 ",       "--subtotals",   "--retry-for", "600"});
    EXPECT_EQ(options.databasePath, "plant.orvexdb");
    EXPECT_EQ(options.company, 2);
    // The arguments name no language, so this is the default rather than a typed value.
    EXPECT_EQ(options.language, 1);
    EXPECT_EQ(options.pdfPath, "out.pdf");
    EXPECT_EQ(options.retryFor, 600);
    const ReportInput& input = options.report;
    EXPECT_EQ(input.dataInicial, QDate(2026, 1, 1));
    EXPECT_EQ(input.dataFinal, QDate(2026, 1, 31));
    // Stops the test when no value is set, because the next line dereferences the optional. A set
    // optional holding a null date means a cleared box, while an empty optional means that --base
    // was not given.
    ASSERT_TRUE(input.dataBase.has_value());
    EXPECT_TRUE(input.dataBase->isNull()) << "an empty --base clears the box";
    // A repeated --product adds to the list in the order typed, and " abc " keeps its spaces: the
    // parser does not trim what a user could type into the form.
    EXPECT_EQ(input.produtos, QStringList({"10", " abc "}));
    EXPECT_EQ(input.sifs, QStringList{"1234"});
    // Typed as "dcpoa" above: the type is matched without regard to case and stored in capitals.
    EXPECT_EQ(input.tipoCertificado, "DCPOA");
    EXPECT_EQ(input.numeroCertificado, " 77 ");
    EXPECT_TRUE(input.incluirSubtotal);
    EXPECT_FALSE(input.isEmpty());

    const HostOptions defaults = parseHostOptions({});
    EXPECT_TRUE(defaults.report.isEmpty());
    EXPECT_FALSE(defaults.report.dataBase.has_value()) << "the form keeps its start values";
    EXPECT_TRUE(defaults.pdfPath.isEmpty());
    EXPECT_EQ(defaults.retryFor, 0) << "no retry unless asked for";
    EXPECT_TRUE(defaults.modulePath.isEmpty()) << "the module installed with the program";
    EXPECT_TRUE(parseHostOptions({"-h"}).help);
    EXPECT_TRUE(parseHostOptions({"--version"}).version);
}

TEST(HostOptions, RefusesWhatTheFormCouldNotTakeWithAReason) {
    struct Case {
        const char* arguments;
        const char* reason;
    };
    // The dates fail for different reasons: 2026-02-30 has the right shape but is no calendar day,
    // 2026-1-5 lacks its leading zeros, and 31/01/2026 has another order. Company 0, language 4
    // and 86401 seconds each lie one step outside their range, so a limit moved by one is noticed.
    // In "--retry-for -5" the -5 must be read as the option's value, not as another option, to get
    // the range message.
    const Case cases[] = {
        {"--from 2026-02-30", "YYYY-MM-DD"},         {"--to 31/01/2026", "YYYY-MM-DD"},
        {"--base 2026-1-5", "YYYY-MM-DD"},           {"--base tomorrow", "YYYY-MM-DD"},
        {"--doc-type NFE", "NF|CSN|GT|DCPOA"},       {"--doc-type", "Missing value"},
        {"--company 0", "from 1 to 9999"},           {"--language 4", "from 1 to 3"},
        {"--company two", "whole number"},           {"--pdf a.pdf --pdf b.pdf", "only once"},
        {"--format xlsx", "Unknown option"},         {"report.pdf", "unexpected argument"},
        {"--pdf a.pdf --xlsx a.xlsx", "choose one"}, {"--retry-for -5", "from 0 to 86400"},
        {"--retry-for 1m", "whole number"},          {"--retry-for 86401", "from 0 to 86400"},
    };
    for (const Case& c : cases) {
        try {
            parseHostOptions(split(c.arguments));
            // Reached only when nothing was thrown. The failure does not end the test, so the
            // remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.arguments;
        } catch (const HostOptionsError& error) {
            // Looks for a fragment in any letter case, so the wording around it may change without
            // breaking the test.
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QLatin1String(c.reason), Qt::CaseInsensitive))
                << c.arguments << " -> " << error.what();
        }
    }
    // An empty path is refused although an empty --base is accepted. Both calls pass lists, since
    // split() would drop the empty value and test a missing one instead.
    EXPECT_THROW(parseHostOptions({"--pdf", ""}), HostOptionsError);
    EXPECT_THROW(parseHostOptions({"--xlsx", ""}), HostOptionsError);
}

// A refusal shows what was given, but an escape sequence or a line break only by its codes.
TEST(HostOptions, RefusalsNameControlCharactersByTheirCodes) {
    struct Case {
        QStringList arguments;
        QString reason;
    };
    // A hex escape in a C++ literal runs on for as long as hex digits follow. Here '[' ends \x1b
    // and 'N' ends \x07; a letter from A to F in that place would become part of the escape.
    const Case cases[] = {
        {{"--from", "2026\x1b[2J"}, "--from needs a date written YYYY-MM-DD, not \"2026<U+001B>[2J\""},
        {{"--company", "1\n2"}, "--company needs a whole number from 1 to 9999, not \"1<U+000A>2\""},
        {{"--doc-type", "\x07NF"}, "--doc-type is one of NF|CSN|GT|DCPOA, not \"<U+0007>NF\""},
        {{"report\r.pdf"}, "unexpected argument: report<U+000D>.pdf"},
    };
    for (const Case& c : cases) {
        try {
            parseHostOptions(c.arguments);
            ADD_FAILURE() << "accepted: " << c.arguments.join(' ').toStdString();
        } catch (const HostOptionsError& error) {
            // Compares the whole message, unlike the fragments above, so a raw control character
            // left anywhere in it fails the test.
            EXPECT_EQ(QString::fromUtf8(error.what()), c.reason);
        }
    }
}

// A scheduler retries on 75: only a server that was away earns it, never the report's own refusal.
TEST(ExitStatus, TryLaterOnlyWhenTheServerWasAway) {
    struct Case {
        const char* message;
        bool unavailable;
    };
    // ORA-12541 and ORA-12514 differ only in the order of two digits but have opposite results:
    // with no listener the server is away, while a listener that answers without knowing the
    // service is not an outage. The last case shows that a code inside a longer word does not
    // count.
    const Case cases[] = {
        {"ORA-03113: end-of-file on communication channel", true},
        {"ORA-03114: not connected to ORACLE", true},
        {"ORA-12541: TNS:no listener (connection to server at \"127.0.0.1\", port 5 failed)", true},
        {"ORA-12170: TNS:Connect timeout occurred (timeout expired)", true},
        {"ORA-01033: ORACLE initialization or shutdown in progress (the database system is starting up)", true},
        {"ORA-16000: database open for read-only access", true},
        // The failure's own code decides, not one its message goes on to quote.
        {"ORA-00942: table or view does not exist\n\nA mensagem do servidor não pôde ser obtida: ORA-03113: x", false},
        {"ORA-01017: invalid username/password; logon denied", false},
        {"ORA-12514: TNS:listener does not currently know of service requested in connect descriptor", false},
        {"ORA-29024: Certificate validation failure", false},
        {"Não há dados para a Impressão do Relatório! ", false},
        {"Database file not found: /nowhere.orvexdb", false},
        {"XORA-03113", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serverUnavailable(QString::fromUtf8(c.message)), c.unavailable) << c.message;
}

} // namespace
