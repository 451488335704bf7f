// Every write point of an atomic block and of the staging of a list made to fail, once or from
// then on, with an I/O error and with a full disk.

#include "FaultDatabase.h"
#include "FaultVfs.h"

#include "data/RotinasBanco.h"
#include "reports/r207/ListStaging.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db_embedded/QtPrinters.h"
#include "support/ScriptedResponder.h"

#include <gtest/gtest.h>

namespace {

using faults::Fault;
using faults::FaultVfs;
using faults::Lasting;

using faults::execute;

const QString restore = QStringLiteral("BEGIN"
                                       "  DELETE ORVEX.CLAUSULA_IN;"
                                       "  INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 5);"
                                       "  INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 99);"
                                       "  UPDATE ORVEX_FIS.EMPRESA SET RAZAO_SOCIAL = 'Frigorífico Sul'"
                                       "   WHERE CODIGO_EMPRESA = 1;"
                                       "END;");

// Writes both schema files: the commit goes through a super-journal.
const QString twoFileBlock = QStringLiteral("BEGIN"
                                     "  DELETE ORVEX.CLAUSULA_IN WHERE CHAVE = 1;"
                                     "  INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 10);"
                                     "  INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 20);"
                                     "  UPDATE ORVEX_FIS.EMPRESA SET RAZAO_SOCIAL = 'Frigorífico Sul Ltda'"
                                     "   WHERE CODIGO_EMPRESA = 1;"
                                     "END;");

QString expectedMessage(Fault fault) {
    return fault == Fault::DiskFull ? QStringLiteral("ORA-01653: unable to extend table: the database is full")
                                    : QStringLiteral("ORA-01114: IO error writing block to file (disk I/O error)");
}

class WriteFaultTest : public ::testing::Test {
protected:
    void SetUp() override { database = fixture.connect(QStringLiteral("Data_Base")); }
    void TearDown() override { FaultVfs::instance().reset(); }

    // The states an operation passes through, each with the write points spent to reach it: the
    // first is the state before it, the last the state it leaves.
    struct Stage {
        int writes;
        QStringList state;
    };

    std::vector<Stage> measure(const std::vector<std::function<void()>>& steps) {
        execute(restore);
        FaultVfs& vfs = FaultVfs::instance();
        vfs.reset();
        std::vector<Stage> stages{{0, fixture.snapshot()}};
        for (const auto& step : steps) {
            step();
            stages.push_back({vfs.writes(), fixture.snapshot()});
        }
        return stages;
    }

    // Fails each write point of the operation in turn. The operation must report the fault in
    // Oracle's words and leave the state of the last statement that committed, unless the point
    // came after its last commit (SQLite removing a journal no longer needed): then it succeeded
    // and all of it is there. The same session then carries the operation out once the fault is
    // gone.
    void failEveryWritePoint(const std::function<void()>& operation, const std::vector<Stage>& stages) {
        const int total = stages.back().writes;
        ASSERT_GT(total, 0);
        FaultVfs& vfs = FaultVfs::instance();
        for (const Fault fault : {Fault::IoError, Fault::DiskFull}) {
            for (const Lasting lasting : {Lasting::Once, Lasting::FromThenOn}) {
                for (int point = 1; point <= total; ++point) {
                    SCOPED_TRACE(testing::Message() << "write point " << point << " of " << total << ", "
                                                    << (fault == Fault::DiskFull ? "disk full" : "I/O error") << ", "
                                                    << (lasting == Lasting::Once ? "once" : "from then on"));
                    execute(restore);
                    vfs.reset();
                    vfs.failAt(point, fault, lasting);
                    const QString error = faults::errorOf(operation);
                    ASSERT_GT(vfs.failed(), 0);
                    vfs.reset();
                    if (error.isEmpty()) {
                        EXPECT_EQ(fixture.snapshot(), stages.back().state);
                    } else {
                        EXPECT_EQ(error, expectedMessage(fault));
                        std::size_t committed = 0;
                        while (stages[committed + 1].writes < point)
                            ++committed;
                        EXPECT_EQ(fixture.snapshot(), stages[committed].state);
                    }
                    operation();
                    EXPECT_EQ(fixture.snapshot(), stages.back().state);
                }
            }
        }
    }

    faults::FaultDatabase fixture;
    std::unique_ptr<db::Database> database;
    support::ScriptedResponder responder;
};

TEST_F(WriteFaultTest, AnAtomicBlockOverTwoFilesIsAllOrNothingAtEveryWritePoint) {
    const auto run = [] { execute(twoFileBlock); };
    failEveryWritePoint(run, measure({run}));
}

TEST_F(WriteFaultTest, StagingAListStopsAtTheFirstFailedWriteAndSaysWhy) {
    const auto stage = [] { stageNumberList(QStringLiteral("10\n20\n30"), 1); };
    // Each statement of the staging commits on its own, as every statement of the module does.
    const auto stages =
        measure({[] { LimpaClausulaIn(1); }, [] { InsereClausulaIn(1, QVariant(10.0)); },
                 [] { InsereClausulaIn(1, QVariant(20.0)); }, [] { InsereClausulaIn(1, QVariant(30.0)); }});
    failEveryWritePoint(stage, stages);
    // A fault of the database is no invalid line.
    EXPECT_TRUE(responder.messages().empty());
}

} // namespace
