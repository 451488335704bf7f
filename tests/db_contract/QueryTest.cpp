// Query: parameters derived from the SQL lines, Open/Close/ExecSQL, the cursor, bookmarks,
// cached updates, the after-open callback, data-source notifications, fetching on demand and the
// forward-only walk that holds no row behind it.
#include "ExpectError.h"
#include "FetchCountingDriver.h"
#include "TestDatabase.h"

#include "db/DataSource.h"
#include "db/DatabaseError.h"

#include <QSignalSpy>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include <utility>

using db::DatabaseError;
using db::Query;
using testing_db::expectError;
using testing_db::TestDatabase;

namespace {

// Rows of every text length, one larger than a whole block of the row store, and blobs with nulls.
constexpr int textRows = 3000;
// This row falls in the middle of the walk, so ordinary rows are stored both before and after it.
constexpr int hugeTextRow = 1700;

// The text can be computed again from the row number, so no expected values need keeping. Row 100
// has length 3 and letter 22 counted from a, which gives wwwção; row 97 has length 0 and gives
// just ção. The ending keeps every text non-empty and makes its UTF-8 form longer than its
// character count.
QString textOf(int n) {
    const int length = n == hugeTextRow ? 3 * 1024 * 1024 : n % 97;
    return QString(length, QChar(u'a' + n % 26)) + QStringLiteral("ção");
}

void expectTextRow(const Query& query, int n) {
    // ASSERT leaves this helper and not the calling test; it spares the reader further mismatches
    // when the cursor stands on the wrong row.
    ASSERT_EQ(query.field(0).asInteger(), n);
    EXPECT_EQ(query.field(1).asString(), textOf(n)) << n;
    // Multiples of 3 were stored without a blob, and the others hold the UTF-8 bytes of the same
    // text, so the huge row 1700 has a huge blob as well.
    EXPECT_EQ(query.field(2).isNull(), n % 3 == 0) << n;
    if (n % 3 != 0) {
        EXPECT_EQ(query.field(2).asBytes(), textOf(n).toUtf8()) << n;
    }
}

// Walks the whole result from the first row and leaves the query at eof, so callers that still
// need a position must move the cursor afterwards.
QStringList columnValues(Query& query, int column) {
    QStringList values;
    for (query.first(); !query.eof(); query.next())
        values.append(query.field(column).asString());
    return values;
}

// Gives every test a table of three products, read through the counting driver so that the number
// of rows fetched can be checked on either backend.
class QueryTest : public ::testing::TestWithParam<testing_db::Backend> {
protected:
    void SetUp() override {
        SKIP_WITHOUT_SERVER(GetParam());
        // The driver must be registered before the TestDatabase that names it, and anew for each
        // test, because the counter is a member of the fixture.
        testing_db::installFetchCountingDriver(QStringLiteral("COUNTING"), fetched);
        test = std::make_unique<TestDatabase>(QStringLiteral("Data_Base"), QStringLiteral("COUNTING"), GetParam());
        test->run({QStringLiteral("create table produto (codigo number(10), nome varchar2(40), preco number(12,2))"),
                   QStringLiteral("insert into produto values (1, 'Picanha', 59.9)"),
                   QStringLiteral("insert into produto values (2, 'Alcatra', 42.5)"),
                   QStringLiteral("insert into produto values (3, 'Fraldinha', null)")});
        // Counting starts at zero here, whatever the preparation of the table fetched.
        fetched.rows = 0;
    }

    // Table texto (n, t, b): rows 1 to textRows as textOf gives them, b null on every third row.
    void createTexts() {
        test->run({QStringLiteral("create table texto (n number(10), t clob, b blob)")});
        // Row numbers start at 1, and the values are listed in the order of the parameters in the
        // statement.
        test->insertRows(QStringLiteral("insert into texto values (:n, :t, :b)"), textRows, [](int n) {
            return QVariantList{n, textOf(n), n % 3 == 0 ? QVariant() : QVariant(textOf(n).toUtf8())};
        });
    }

    // Declared before test and therefore destroyed after it, as connections of the counting driver
    // hold a reference to it.
    testing_db::FetchCounter fetched;
    std::unique_ptr<TestDatabase> test;
};

TEST_P(QueryTest, ParametersAreDerivedFromTheText) {
    struct Case {
        const char* sql;
        QStringList names;
    };
    // Names are upper-cased, listed in order of first appearance and listed once. Colons inside
    // quotes, quoted identifiers and comments start no parameter, and a doubled colon stands for a
    // literal one, so ::TIPO_DOC contributes no name.
    const Case cases[] = {
        {"select * from t where a = :Empresa and b = :empresa", {"EMPRESA"}},
        {"select :b, :a from t", {"B", "A"}},
        {"select ':x', \":y\" from t where c = :1", {"1"}},
        {"select 1 -- :comment\nfrom t /* :block */ where d = :d", {"D"}},
        {"select a from t where b = ::TIPO_DOC and c = :c_1", {"C_1"}},
    };
    for (const Case& c : cases) {
        auto query = test->query(QString::fromUtf8(c.sql));
        EXPECT_EQ(query->params().names(), c.names) << c.sql;
    }
}

TEST_P(QueryTest, EveryEditClosesTheQueryAndKeepsValuesOfSurvivingNames) {
    // Line indexes count from 0, so index 1 is the where line. Replacing it leaves A and C: A
    // keeps its value, C is new and unbound, and B is gone. Removing that line or clearing the
    // text leaves no parameters, and then the closed query is all there is to check.
    const std::pair<const char*, std::function<void(db::SqlLines&)>> edits[] = {
        {"add", [](db::SqlLines& sql) { sql.add(QStringLiteral("and :b = :b")); }},
        {"insert", [](db::SqlLines& sql) { sql.insert(1, QStringLiteral("/* :b */")); }},
        {"replace", [](db::SqlLines& sql) { sql.replace(1, QStringLiteral("where codigo = :A or :c is null")); }},
        {"remove", [](db::SqlLines& sql) { sql.removeAt(1); }},
        {"text", [](db::SqlLines& sql) { sql.setText(sql.text() + QStringLiteral("\n and :new = 1")); }},
        {"clear", [](db::SqlLines& sql) { sql.clear(); }},
    };
    for (const auto& [name, edit] : edits) {
        auto query = test->query(QStringLiteral("select * from produto\nwhere codigo = :a or nome = :b"));
        query->paramByName(QStringLiteral("a")).setAsInteger(1);
        query->paramByName(QStringLiteral("b")).setAsString(QStringLiteral("x"));
        query->open();
        // The edit is made while the query is open; the lines themselves have to tell the query to
        // close and derive its parameters again.
        edit(query->sql());
        EXPECT_FALSE(query->active()) << name;
        for (int i = 0; i < query->params().count(); ++i) {
            const db::Param& param = query->params().at(i);
            // A and B were bound before the edit, so whichever of them is still in the list must
            // be bound, and a name the edit brought in must not be.
            const bool survivor = param.name() == QLatin1String("A") || param.name() == QLatin1String("B");
            EXPECT_EQ(param.isBound(), survivor) << name << " " << param.name().toStdString();
        }
    }
}

TEST_P(QueryTest, ANameUsedTwiceIsOneValueAndAnUnsetOneIsRefused) {
    auto query =
        test->query(QStringLiteral("select nome from produto where codigo = :c or codigo = :C + 1 order by codigo"));
    // A parameter that was never set stops the opening, and the message gives its upper-cased
    // name; looking up an unknown one quotes the caller's spelling.
    expectError([&] { query->open(); }, QStringLiteral("No value for parameter 'C'"));
    expectError([&] { query->paramByName(QStringLiteral("missing")); },
                QStringLiteral("Parameter 'missing' not found"));
    // One value serves both places: with c = 1 the condition asks for codigo 1 or 1 + 1, which
    // finds Picanha and Alcatra.
    query->paramByName(QStringLiteral("c")).setAsInteger(1);
    query->open();
    EXPECT_EQ(columnValues(*query, 0), (QStringList{"Picanha", "Alcatra"}));
}

TEST_P(QueryTest, ParametersCarryStringIntegerFloatDateAndNull) {
    auto query = test->query(QStringLiteral("select :s as s, :i as i, :f as f, :d as d, :n as n from dual"));
    query->paramByName(QStringLiteral("S")).setAsString(QStringLiteral("ção"));
    query->paramByName(QStringLiteral("I")).setAsInteger(-42);
    query->paramByName(QStringLiteral("F")).setAsFloat(1.25);
    query->paramByName(QStringLiteral("D")).setAsDate(QDate(2026, 1, 31));
    // Setting a null counts as giving a value, so the query opens; leaving N untouched would be
    // refused.
    query->paramByName(QStringLiteral("N")).setValue(QVariant());
    query->open();
    EXPECT_EQ(query->fieldByName(QStringLiteral("s")).asString(), QStringLiteral("ção"));
    EXPECT_EQ(query->fieldByName(QStringLiteral("i")).asInteger(), -42);
    EXPECT_DOUBLE_EQ(query->fieldByName(QStringLiteral("f")).asFloat(), 1.25);
    // A date without a time comes back as that day at midnight.
    EXPECT_EQ(query->fieldByName(QStringLiteral("d")).asDateTime(), QDateTime(QDate(2026, 1, 31), QTime(0, 0)));
    EXPECT_TRUE(query->fieldByName(QStringLiteral("n")).isNull());
}

TEST_P(QueryTest, TheParameterSetCanBeCopiedOutAndAssignedBack) {
    auto query = test->query(QStringLiteral("select count(*) from produto where codigo >= :lo and codigo <= :hi"));
    query->paramByName(QStringLiteral("lo")).setAsInteger(2);
    query->paramByName(QStringLiteral("hi")).setAsInteger(3);
    // This is a copy by value: setting lo to 9 afterwards does not reach it.
    const db::Params saved = query->params();

    query->paramByName(QStringLiteral("lo")).setAsInteger(9);
    query->sql().add(QStringLiteral("and :extra is null"));
    db::Params withExtra = saved;
    // Assignment goes by name: LO returns from 9 to 2, and EXTRA, which the saved set does not
    // know, stays in the list without a value.
    query->setParams(withExtra);
    EXPECT_EQ(query->params().names(), (QStringList{"LO", "HI", "EXTRA"}));
    EXPECT_EQ(query->paramByName(QStringLiteral("LO")).value().toLongLong(), 2);
    EXPECT_FALSE(query->paramByName(QStringLiteral("EXTRA")).isBound());
    // A null makes the added condition true, so the count covers codigo 2 and 3.
    query->paramByName(QStringLiteral("EXTRA")).setValue(QVariant());
    query->open();
    EXPECT_EQ(query->field(0).asInteger(), 2);
}

TEST_P(QueryTest, OpenIsForRowsAndExecSqlForEverythingElseOnAClosedQuery) {
    auto remove = test->query(QStringLiteral("delete from produto where codigo = 1"));
    // The refusal must come before anything is deleted, which the one row affected by execSQL()
    // afterwards confirms.
    expectError([&] { remove->open(); }, QStringLiteral("The statement returns no rows; run it with ExecSQL"));
    remove->execSQL();
    EXPECT_EQ(remove->rowsAffected(), 1);

    auto select = test->query(QStringLiteral("select codigo from produto order by codigo"));
    select->open();
    expectError([&] { select->execSQL(); }, QStringLiteral("Cannot perform this operation on an open dataset"));
    // The refused execSQL() leaves the open result usable. Code 1 was deleted above, so two rows
    // remain.
    EXPECT_EQ(columnValues(*select, 0), (QStringList{"2", "3"}));
    select->open(); // already open: nothing happens, the cursor stays
    EXPECT_TRUE(select->active());
}

TEST_P(QueryTest, CursorStandsOnTheFirstRowAndKeepsTheLastRowAtEof) {
    auto query = test->query(QStringLiteral("select codigo, nome from produto order by codigo"));
    // A query that was never opened reports itself empty and raises no error.
    EXPECT_TRUE(query->isEmpty());
    query->open();
    EXPECT_FALSE(query->isEmpty());
    EXPECT_FALSE(query->eof());
    EXPECT_EQ(query->field(0).asInteger(), 1);
    query->next();
    // Standing on the last row is not yet eof; it takes one more next() to pass the end.
    query->next();
    EXPECT_FALSE(query->eof());
    query->next();
    EXPECT_TRUE(query->eof());
    // Past the end the fields still show the last row, and a further next() changes nothing.
    EXPECT_EQ(query->field(1).asString(), QStringLiteral("Fraldinha"));
    query->next();
    EXPECT_TRUE(query->eof());
    query->first();
    EXPECT_FALSE(query->eof());
    EXPECT_EQ(query->field(1).asString(), QStringLiteral("Picanha"));

    // An opened result without rows still knows its columns: the fields exist and read as null,
    // and there is no row to bookmark.
    auto empty = test->query(QStringLiteral("select codigo, nome from produto where codigo < 0"));
    empty->open();
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_TRUE(empty->eof());
    EXPECT_TRUE(empty->field(0).isNull());
    EXPECT_EQ(empty->fieldCount(), 2);
    EXPECT_TRUE(empty->getBookmark().isNull());
    expectError([&] { empty->edit(); }, QStringLiteral("Cannot modify a read-only dataset"));

    query->close();
    // Once closed, moving and reading fields both fail, in contrast to isEmpty(), which answers on
    // a closed query.
    expectError([&] { query->next(); }, QStringLiteral("Cannot perform this operation on a closed dataset"));
    expectError([&] { query->field(0); }, QStringLiteral("Cannot perform this operation on a closed dataset"));
}

TEST_P(QueryTest, BookmarksReturnToTheirRowWithinTheSameOpening) {
    auto query = test->query(QStringLiteral("select nome from produto order by codigo"));
    query->open();
    query->next();
    db::Bookmark second = query->getBookmark();
    // Two moves pass row 3 and reach eof, so the jump back has to clear eof as well as change the
    // row.
    query->next();
    query->next();
    query->gotoBookmark(second);
    EXPECT_FALSE(query->eof());
    EXPECT_EQ(query->field(0).asString(), QStringLiteral("Alcatra"));

    query->gotoBookmark(db::Bookmark{}); // a null bookmark goes nowhere
    EXPECT_EQ(query->field(0).asString(), QStringLiteral("Alcatra"));

    query->close();
    query->open();
    // A bookmark belongs to the opening that gave it. The same statement has the same rows after
    // reopening, and yet the old mark is refused.
    expectError([&] { query->gotoBookmark(second); }, QStringLiteral("Invalid bookmark"));
    query->freeBookmark(second);
    EXPECT_TRUE(second.isNull());
}

TEST_P(QueryTest, RowsAreFetchedAsTheCursorMovesAndKeptForFirst) {
    test->run({QStringLiteral("create table serie (n number(10))")});
    test->insertRows(QStringLiteral("insert into serie values (:n)"), 1000, [](int n) { return QVariantList{n}; });
    auto query = test->query(QStringLiteral("select n from serie order by n"));
    query->open();
    // Opening fetches just the one row the cursor needs.
    EXPECT_EQ(fetched.rows, 1);
    for (int i = 0; i < 9; ++i)
        query->next();
    EXPECT_EQ(query->field(0).asInteger(), 10);
    EXPECT_EQ(fetched.rows, 10);
    // The ten rows read so far are served from memory. Fourteen moves from row 1 end on row 15, so
    // only rows 11 to 15 are fetched and the total becomes 15.
    query->first();
    for (int i = 0; i < 14; ++i)
        query->next();
    EXPECT_EQ(query->field(0).asInteger(), 15);
    EXPECT_EQ(fetched.rows, 15);
}

// Rows are kept in blocks of growing size; texts of every length, one larger than a whole block,
// and edits that lengthen a row must read back exactly, whichever way the cursor returns.
TEST_P(QueryTest, KeptRowsReadBackExactlyAfterWalkingBookmarksAndEdits) {
    createTexts();
    auto query = test->query(QStringLiteral("select n, t, b from texto order by n"));
    // Needed for the edit further down, since a query without cached updates is read-only.
    query->setCachedUpdates(true);
    query->open();
    std::map<int, db::Bookmark> marks;
    for (int n = 1; !query->eof(); query->next(), ++n) {
        expectTextRow(*query, n);
        // The marks cover an early row, one further on, the huge row, its neighbour just after it
        // and the very last row.
        if (n == 2 || n == 600 || n == hugeTextRow || n == hugeTextRow + 1 || n == textRows)
            marks[n] = query->getBookmark();
    }
    EXPECT_EQ(fetched.rows, textRows);
    // The walk ended past the last row; the map is ordered by n, so the first jump goes far back
    // and the later ones forward again.
    for (const auto& [n, mark] : marks) {
        query->gotoBookmark(mark);
        expectTextRow(*query, n);
    }

    query->gotoBookmark(marks[2]);
    query->edit();
    // The text of row 2 grows from 5 characters to over three million, so it cannot fit where the
    // old one was kept.
    query->field(1).setAsString(textOf(hugeTextRow));
    query->post();
    query->first();
    query->next();
    EXPECT_EQ(query->field(1).asString(), textOf(hugeTextRow));
    // The row after the edited one must still read back unchanged, in case the longer text was
    // written over it.
    query->next();
    expectTextRow(*query, 3);
    EXPECT_EQ(fetched.rows, textRows) << "going back asks the server for nothing";
}

// The rows held are counted, not timed: a forward-only walk holds the row it stands on whatever
// the length of the walk, and reads every value as exactly as a walk that keeps them all.
TEST_P(QueryTest, AForwardOnlyWalkHoldsOnlyTheRowItStandsOn) {
    createTexts();
    for (const bool forwardOnly : {true, false}) {
        SCOPED_TRACE(forwardOnly ? "forward-only" : "keeping rows");
        auto query = test->query(QStringLiteral("select n, t, b from texto order by n"));
        // The mode has to be chosen before open(), as it cannot be changed on an open query.
        query->setForwardOnly(forwardOnly);
        query->open();
        int walked = 0;
        int mostHeld = 0;
        for (; !query->eof(); query->next()) {
            expectTextRow(*query, ++walked);
            // The peak is taken on every row, so holding extra rows for even a moment of the walk
            // would show.
            mostHeld = std::max(mostHeld, query->keptRowCount());
        }
        EXPECT_EQ(walked, textRows);
        EXPECT_EQ(mostHeld, forwardOnly ? 1 : textRows);
        expectTextRow(*query, textRows); // past the end the fields stay on the last row
        EXPECT_FALSE(query->isEmpty());
    }
}

// Parts over ranges of codes, the second one empty, read as one result: kept for First, or one at a
// time when forward-only; the part asked for counts the rows fetched before it. The third part
// comes from another text, given after its values, which it keeps.
TEST_P(QueryTest, APartedResultFollowsEachPartsRowsAsOneOpening) {
    createTexts();
    // Each pair is a range from the first code up to but not including the second: codes 1 to 9,
    // none, 10 to 1999 and 2000 to 3000.
    const std::vector<std::pair<int, int>> parts = {{1, 10}, {10, 10}, {10, 2000}, {2000, textRows + 1}};
    for (const bool forwardOnly : {true, false}) {
        SCOPED_TRACE(forwardOnly ? "forward-only" : "keeping rows");
        auto query = test->query(QStringLiteral("select n, t, b from texto where n >= :de and n < :ate order by n"));
        query->setForwardOnly(forwardOnly);
        std::size_t part = 0;
        std::vector<int> fetchedBefore;
        // The query calls this when the rows of the current part run out. Returning true runs the
        // statement again with the values set here, and false ends the result.
        query->setNextPart([&](Query& parted) {
            fetchedBefore.push_back(parted.fetchedRowCount());
            // Part 0 is set up below before opening, so the first call moves on to index 1. The
            // fourth call finds no part left.
            if (++part == parts.size())
                return false;
            parted.paramByName(QStringLiteral("de")).setAsInteger(parts[part].first);
            parted.paramByName(QStringLiteral("ate")).setAsInteger(parts[part].second);
            // The new text names ATE before DE, so the values just set must be carried over by
            // name and not by position. Unlike an edit from outside, this one must not end the
            // running walk.
            if (part == 2)
                parted.sql().setText(
                    QStringLiteral("select n, t, b from texto where n < :ate and :de <= n order by n"));
            return true;
        });
        query->paramByName(QStringLiteral("de")).setAsInteger(parts[0].first);
        query->paramByName(QStringLiteral("ate")).setAsInteger(parts[0].second);
        query->open();
        EXPECT_EQ(part, 0u); // the first row is there before any later part is run
        int walked = 0;
        for (; !query->eof(); query->next())
            expectTextRow(*query, ++walked);
        EXPECT_EQ(walked, textRows);
        // The empty second part adds nothing, hence 9 twice. The count runs over the whole opening
        // and does not restart with each part.
        EXPECT_EQ(fetchedBefore, (std::vector<int>{9, 9, 1999, textRows}));
        if (!forwardOnly) {
            query->first();
            expectTextRow(*query, 1);
        }
    }
}

// A column the opening cannot type (an expression, with no row in the first part to show it) takes
// the type a later part's rows show, as the single statement's first row would have given it.
TEST_P(QueryTest, AnEmptyFirstPartLeavesAnExpressionsTypeToThePartWithRows) {
    createTexts();
    const QString text = QStringLiteral("select coalesce(n, 0) + 0 total from texto where n >= :de and n < :ate order by n");
    // The same range read by one plain statement gives the type and text that the parted result
    // has to match.
    auto single = test->query(text);
    single->paramByName(QStringLiteral("de")).setAsInteger(1);
    single->paramByName(QStringLiteral("ate")).setAsInteger(3);
    single->open();
    ASSERT_FALSE(single->eof());

    auto parted = test->query(text);
    bool secondPart = false;
    parted->setNextPart([&secondPart](Query& query) {
        // exchange() returns the old flag and sets it to true, so the first call supplies the
        // second part and the next call ends the result.
        if (std::exchange(secondPart, true))
            return false;
        query.paramByName(QStringLiteral("de")).setAsInteger(1);
        query.paramByName(QStringLiteral("ate")).setAsInteger(3);
        return true;
    });
    // The range from 0 up to 0 matches nothing, so the opening part has no row to show a type.
    parted->paramByName(QStringLiteral("de")).setAsInteger(0);
    parted->paramByName(QStringLiteral("ate")).setAsInteger(0);
    parted->open();
    // Opening has to go on to the second part by itself until it finds a row, or the query would
    // stand at eof here.
    ASSERT_FALSE(parted->eof());
    EXPECT_EQ(parted->field(0).dataType(), single->field(0).dataType());
    EXPECT_EQ(parted->field(0).asString(), single->field(0).asString());
}

TEST_P(QueryTest, AForwardOnlyQueryRefusesEveryWayBackWithOneMessage) {
    const QString goingBack = QStringLiteral("Cannot go back in a forward-only dataset");
    auto query = test->query(QStringLiteral("select codigo, nome from produto order by codigo"));
    query->setForwardOnly(true);
    EXPECT_TRUE(query->forwardOnly());
    query->open();
    query->first(); // nothing is behind the first row yet
    // Taken on the first row, to be refused once the cursor has left it.
    const db::Bookmark first = query->getBookmark();
    query->next();
    const db::Bookmark second = query->getBookmark();
    query->gotoBookmark(second); // where it stands is no way back
    EXPECT_EQ(query->field(1).asString(), QStringLiteral("Alcatra"));

    expectError([&] { query->first(); }, goingBack);
    expectError([&] { query->gotoBookmark(first); }, goingBack);
    EXPECT_EQ(query->field(1).asString(), QStringLiteral("Alcatra")) << "a refused move leaves the cursor";
    query->next();
    query->next();
    EXPECT_TRUE(query->eof());
    // Passing the end does not make the first row reachable again.
    expectError([&] { query->first(); }, goingBack);
    EXPECT_EQ(fetched.rows, 3) << "no row was fetched twice";
    expectError([&] { query->setForwardOnly(false); },
                QStringLiteral("Cannot perform this operation on an open dataset"));

    query->close();
    query->open(); // the mode lasts, and a new opening starts again from the first row
    EXPECT_TRUE(query->forwardOnly());
    EXPECT_EQ(query->field(1).asString(), QStringLiteral("Picanha"));

    // With no rows the cursor has never left its start, so first() is no way back and is allowed.
    auto empty = test->query(QStringLiteral("select codigo from produto where codigo < 0"));
    empty->setForwardOnly(true);
    empty->open();
    empty->first();
    EXPECT_TRUE(empty->eof());
    EXPECT_TRUE(empty->isEmpty());
}

TEST_P(QueryTest, CachedUpdatesChangeFetchedRowsLocallyOnly) {
    auto readOnly = test->query(QStringLiteral("select codigo, nome, preco from produto order by codigo"));
    readOnly->open();
    expectError([&] { readOnly->edit(); }, QStringLiteral("Cannot modify a read-only dataset"));
    // Setting a field needs edit() first, on any query; here even edit() itself is refused,
    // because cached updates are off.
    expectError([&] { readOnly->field(1).setAsString(QStringLiteral("x")); },
                QStringLiteral("Dataset not in edit or insert mode"));

    auto query = test->query(readOnly->sql().text());
    query->setCachedUpdates(true);
    query->open();
    query->edit();
    query->fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Picanha Maturada"));
    // Text given to a number column is converted, so it reads back below as 61.0.
    query->fieldByName(QStringLiteral("PRECO")).setAsString(QStringLiteral("61"));
    EXPECT_EQ(query->field(1).asString(), QStringLiteral("Picanha Maturada"));
    query->post();
    EXPECT_FALSE(query->editing());
    query->next();
    query->edit();
    // A field can be set to null, and that change too is kept locally.
    query->field(1).setValue(QVariant());
    query->next(); // moving on posts the edit
    query->first();
    EXPECT_EQ(query->field(1).asString(), QStringLiteral("Picanha Maturada"));
    EXPECT_DOUBLE_EQ(query->field(2).asFloat(), 61.0);
    query->next();
    EXPECT_TRUE(query->field(1).isNull());
    // The missing edit mode is reported before the text is looked at, otherwise abc would fail as
    // an invalid number.
    expectError([&] { query->field(0).setAsString(QStringLiteral("abc")); },
                QStringLiteral("Dataset not in edit or insert mode"));

    // Reopening reads the table again and drops the local changes, so the stored name returns.
    query->close();
    query->open();
    EXPECT_EQ(query->field(1).asString(), QStringLiteral("Picanha")) << "nothing reached the server";
}

TEST_P(QueryTest, AfterOpenAndTheDataSourceFollowTheQuery) {
    auto query = test->query(QStringLiteral("select nome from produto order by codigo"));
    QString seenInAfterOpen;
    // The callback runs when the query already stands on its first row, so it can read fields.
    query->setAfterOpen([&](Query& opened) { seenInAfterOpen = opened.field(0).asString(); });
    query->setCachedUpdates(true);

    db::DataSource source;
    source.setQuery(query.get());
    // The spies are attached before open() so that the first notification is caught too.
    QSignalSpy opened(&source, &db::DataSource::opened);
    QSignalSpy moved(&source, &db::DataSource::moved);
    QSignalSpy changed(&source, &db::DataSource::dataChanged);
    QSignalSpy closed(&source, &db::DataSource::closed);

    query->open();
    query->next();
    query->edit();
    query->field(0).setAsString(QStringLiteral("x"));
    // Setting the field and posting it make up one data change, not two. Opening is likewise not
    // reported as a move.
    query->post();
    query->sql().add(QStringLiteral(" ")); // an edit of the text closes the query
    EXPECT_EQ(seenInAfterOpen, QStringLiteral("Picanha"));
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(closed.count(), 1);

    // The source outlives its query here and must forget it, or it would keep a pointer to a
    // destroyed object.
    query.reset();
    EXPECT_EQ(source.query(), nullptr);
}

} // namespace

// Both backends run the same expectations, so the embedded engine is held to the server's
// behaviour.
INSTANTIATE_TEST_SUITE_P(Drivers, QueryTest,
                         ::testing::Values(testing_db::Backend::Embedded, testing_db::Backend::Server),
                         testing_db::backendName);
