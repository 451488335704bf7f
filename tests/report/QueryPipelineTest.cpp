#include "report/QueryPipeline.h"
#include "report/Report.h"
#include "report/TextElements.h"

#include "db/DataSource.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "support/SampleDatabase.h"

#include <gtest/gtest.h>

namespace {

struct ItemsReport {
    ItemsReport() : query(database.query(support::SampleDatabase::ItemsSql)), pipeline(&source) {
        source.setQuery(query.get());
        report.setPipeline(&pipeline);
        report.detail().setHeight(5);
        report.detail().add<report::DBText>(QRectF(0, 0, 40, 5), "descricao");
        report.summary().setHeight(5);
        report.summary().add<report::DBCalc>(QRectF(50, 0, 40, 5), "PRECO")->setDisplayFormat("0.00");
    }
    QStringList texts() const {
        QStringList texts;
        for (const report::TextRun& run : report.pages().at(0).textRuns())
            texts << run.text;
        return texts;
    }

    support::SampleDatabase database;
    std::unique_ptr<db::Query> query;
    db::DataSource source;
    report::QueryPipeline pipeline;
    report::Report report;
};

TEST(QueryPipeline, WalksTheOpenQueryFromItsFirstRow) {
    ItemsReport r;
    r.query->open();
    r.query->next();
    r.query->next(); // the caller's cursor position does not matter
    r.report.generate();
    EXPECT_EQ(r.texts(), QStringList({"Alcatra", "Picanha", "Maminha", "Fraldinha", "Cupim", "1436.89"}));
    EXPECT_TRUE(r.query->active());
}

// A report reads its rows once, front to back: a query that holds none behind its cursor gives
// the same pages, and a second walk over it is refused by the query rather than printing nothing.
TEST(QueryPipeline, AForwardOnlyQueryGivesTheSamePagesOnce) {
    ItemsReport r;
    r.query->open();
    r.report.generate();
    const QStringList kept = r.texts();
    r.query->close();
    r.query->setForwardOnly(true);
    r.query->open();
    r.report.generate();
    EXPECT_EQ(r.texts(), kept);
    EXPECT_EQ(r.query->keptRowCount(), 1);
    EXPECT_THROW(r.report.generate(), db::DatabaseError);
}

// The pipeline finds its fields once per walk; a query opened again with its columns in another
// order is read by name again, not at the places found before.
TEST(QueryPipeline, AQueryOpenedAgainWithOtherColumnsIsReadByName) {
    ItemsReport r;
    r.query->open();
    r.report.generate();
    const QStringList first = r.texts();
    r.query->close();
    r.query->sql().setText("SELECT PRECO, ATIVO, DESCRICAO, CODIGO FROM DEMO.ITENS ORDER BY CODIGO");
    r.query->open();
    r.report.generate();
    EXPECT_EQ(r.texts(), first);
}

TEST(QueryPipeline, AQueryTheCallerDidNotOpenIsAnError) {
    ItemsReport r;
    EXPECT_THROW(r.report.generate(), std::runtime_error);
    EXPECT_FALSE(r.query->active());
}

} // namespace
