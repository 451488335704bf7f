/*
 * Compares two ways of filling a table: an Oracle INSERT, which converts its values, and the
 * loader, which takes them already in stored form. Both write within one admin transaction, and an
 * ordinary session then reads the rows back after the commit.
 */
#include "EngineFixture.h"

#include "db/embedded/TableLoader.h"

#include <QDateTime>

using namespace enginetest;

// Rows loaded in the stored form read back exactly as the same values inserted through an Oracle
// INSERT, and a row the table refuses fails in Oracle form without losing the rows before it.
TEST_F(EngineTest, LoadedRowsReadBackAsOracleInsertedOnesAndARefusedRowFailsInOracleForm) {
    db::embedded::DatabaseAdmin admin(path, QStringLiteral("ORVEX"), ownerPassword);
    admin.runStatements({QStringLiteral("create table orvex_pcp.carga (id number(10) primary key, peso number(12,3),"
                                        " quando date, nome varchar2(30), dados blob)")});
    // The length is given because the first byte is zero, which would otherwise end the literal.
    const QByteArray bytes("\x00\x01\xfe", 3);
    admin.begin();
    auto oracle = admin.prepare(
        QStringLiteral("insert into orvex_pcp.carga (id, peso, quando, nome, dados) values (:1, :2, :3, :4, :5)"));
    // Row 1 is the reference: the values as an application would bind them, with the date as a
    // QDateTime.
    const QVariantList values{qlonglong(1), 12.5, QDateTime(QDate(2026, 3, 16), QTime(10, 20, 30)),
                              QStringLiteral("Açúcar"), bytes};
    for (int i = 0; i < values.size(); ++i)
        oracle->bind(i, values[i]);
    oracle->execute();

    const auto loader = admin.loader(QStringLiteral("orvex_pcp.carga"),
                                     {QStringLiteral("id"), QStringLiteral("peso"), QStringLiteral("quando"),
                                      QStringLiteral("nome"), QStringLiteral("dados")});
    // The same values as row 1 in stored form, the date being text from year to second. Only the
    // key varies, so any difference read back comes from the loader.
    const auto loadFirstRowAs = [&](qint64 id) {
        loader->bindInteger(0, id);
        loader->bindReal(1, 12.5);
        loader->bindText(2, "2026-03-16 10:20:30");
        loader->bindText(3, QStringLiteral("Açúcar").toUtf8());
        loader->bindBytes(4, bytes);
        loader->insert();
    };
    loadFirstRowAs(2);
    // Row 3 has nothing but its key, to show that NULL survives in every other column.
    loader->bindInteger(0, 3);
    for (int column = 1; column < 5; ++column)
        loader->bindNull(column);
    loader->insert();
    // Key 2 is already taken. The refusal must leave the transaction usable, as the commit below
    // still has to keep three rows.
    EXPECT_TRUE(errorOf([&] { loadFirstRowAs(2); }).startsWith(QLatin1String("ORA-00001"))) << "a key twice";
    admin.commit();

    auto c = session();
    const auto stored = rows(*c, QStringLiteral("select id, peso, quando, nome, dados from orvex_pcp.carga order by id"));
    // The checks below index three rows, so the test stops here if one is missing.
    ASSERT_EQ(stored.size(), 3);
    // Column 0 is skipped because the keys differ by design.
    for (int column = 1; column < 5; ++column) {
        EXPECT_EQ(stored[1][column], stored[0][column]) << column;
        // QVariant can find numbers of different types equal, so the type is compared as well.
        EXPECT_EQ(stored[1][column].typeId(), stored[0][column].typeId()) << column;
        EXPECT_TRUE(stored[2][column].isNull()) << column;
    }
    // Two rows could agree on a wrong date; this ties them to the value first bound.
    EXPECT_EQ(stored[1][2], values[2]);
}
