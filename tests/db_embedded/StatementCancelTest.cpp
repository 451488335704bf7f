// A statement given up through the progress handler: it stops wherever the engine works on it (the
// first step that sorts, a later fetch, a write, a block), undoes only its own work, and leaves the
// session ready for the next statement at once.

#include "EngineFixture.h"

#include "db/StatementProgress.h"

using enginetest::EngineTest;

namespace {

// Counts from 1 to :n. Counting to long takes far longer than any give-up needs, and still ends
// when a fault lets the statement run on.
const QString numbers = QStringLiteral("WITH n (i) AS (SELECT 1 FROM DUAL UNION ALL SELECT i + 1 FROM n WHERE i < :n) ");
constexpr qint64 longCount = 50000000;

// Gives the statement up at the handler's first call, once the engine has worked a while.
struct GiveUp {
    int calls = 0;
    db::ScopedProgressHandler installed{[this] {
        ++calls;
        return false;
    }};
};

QString cancelledOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const db::StatementCancelled&) {
        return QStringLiteral("cancelled");
    }
    return QStringLiteral("ran to its end");
}

} // namespace

TEST_F(EngineTest, AGivenUpQueryStopsWhereverItWorksAndTheSessionGoesOn) {
    auto c = session();
    struct Case {
        const char* name;
        QString sql;
        bool walkRows; // the work comes with the rows after the first
        QList<QVariantList> rowsToThree;
    };
    const Case cases[] = {
        {"aggregate at the first step", numbers + QStringLiteral("SELECT COUNT(*), SUM(i) FROM n"), false, {{3LL, 6.0}}},
        {"sort at the first step", numbers + QStringLiteral("SELECT i FROM n ORDER BY i DESC"), false,
         {{3.0}, {2.0}, {1.0}}},
        {"rows fetched one by one", numbers + QStringLiteral("SELECT i FROM n"), true, {{1.0}, {2.0}, {3.0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        {
            const GiveUp handler;
            auto s = c->prepare(k.sql);
            s->bind(0, longCount);
            EXPECT_EQ(cancelledOf([&] {
                          s->execute();
                          if (k.walkRows)
                              while (s->next()) {
                              }
                      }),
                      QStringLiteral("cancelled"));
            EXPECT_EQ(handler.calls, 1);
        }
        // The same statement at once, watched by a handler that lets it go on.
        const db::ScopedProgressHandler goOn([] { return true; });
        EXPECT_EQ(rows(*c, k.sql, {3}), k.rowsToThree);
    }
}

TEST_F(EngineTest, AGivenUpWriteUndoesItsOwnWorkOnly) {
    auto c = session();
    run(*c, QStringLiteral("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, 1)"));
    const QString bulk = QStringLiteral("INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) ") + numbers +
                         QStringLiteral("SELECT 6, i FROM n");
    const QString block = QStringLiteral("BEGIN\n  INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (7, 1);\n"
                                         "  INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) ") +
                          numbers + QStringLiteral("SELECT 7, i FROM n;\nEND;");
    for (const QString& statement : {bulk, block}) {
        SCOPED_TRACE(statement.toStdString());
        const GiveUp handler;
        EXPECT_EQ(cancelledOf([&] { run(*c, statement, {longCount}); }), QStringLiteral("cancelled"));
    }
    EXPECT_EQ(rows(*c, QStringLiteral("SELECT CHAVE, COUNT(*) FROM ORVEX.CLAUSULA_IN GROUP BY CHAVE ORDER BY CHAVE")),
              (QList<QVariantList>{{5.0, 1LL}}));

    // Both run again to their end and stay.
    run(*c, bulk, {10});
    run(*c, block, {10});
    EXPECT_EQ(rows(*c, QStringLiteral("SELECT CHAVE, COUNT(*) FROM ORVEX.CLAUSULA_IN GROUP BY CHAVE ORDER BY CHAVE")),
              (QList<QVariantList>{{5.0, 1LL}, {6.0, 10LL}, {7.0, 11LL}}));
}

TEST_F(EngineTest, TheSessionRefusesStatementsFromInsideItsOwnProgressHandler) {
    auto c = session();
    QString refused;
    const db::ScopedProgressHandler reentering([&] {
        if (refused.isEmpty())
            refused = errorOf([&] { scalar(*c, QStringLiteral("SELECT 1 FROM DUAL")); });
        return true;
    });
    EXPECT_EQ(scalar(*c, numbers + QStringLiteral("SELECT COUNT(*) FROM n"), {1000000}), QVariant(1000000LL));
    EXPECT_EQ(refused, QStringLiteral("ORA-24909: call in progress. Current operation cancelled"));
}
