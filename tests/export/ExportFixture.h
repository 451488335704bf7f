#pragma once
// A small table whose columns cover the types an export tells apart, with the values that trip
// exports up: a code with leading zeros, a date-time with and without a time of day, nulls.
//
//     ID  VALOR   DATA                 CODIGO  NOTA
//     1   1234.5  31/01/2026           007     Contrafilé maturado
//     2   null    01/02/2026 10:30:00  null    null
//     3   -2.25   null                 12      Cupim

#include "support/SampleDatabase.h"

#include "db/FormatSettings.h"
#include "db/Query.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class ExportFixture : public ::testing::Test {
protected:
    ExportFixture() {
        for (const char* statement : {
                 "CREATE TABLE DEMO.EXPORTACAO (ID NUMBER(9), VALOR NUMBER(12,2), DATA DATE, CODIGO VARCHAR2(10), "
                 "NOTA VARCHAR2(40))",
                 "INSERT INTO DEMO.EXPORTACAO VALUES (1, 1234.5, TO_DATE('31/01/2026', 'DD/MM/YYYY'), '007', "
                 "'Contrafilé maturado')",
                 "INSERT INTO DEMO.EXPORTACAO VALUES (2, NULL, TO_DATE('01/02/2026 10:30:00', 'DD/MM/YYYY "
                 "HH24:MI:SS'), NULL, NULL)",
                 "INSERT INTO DEMO.EXPORTACAO VALUES (3, -2.25, NULL, '12', 'Cupim')",
             }) {
            auto query = sample.query(QString::fromUtf8(statement));
            query->execSQL();
        }
    }
    ~ExportFixture() override { db::formatSettings() = saved; }

    // Open, standing on its last row, so that an export has to go back to the first.
    std::unique_ptr<db::Query> rows(const char* where = "") const {
        auto query = sample.query(
            QStringLiteral("SELECT ID, VALOR, DATA, CODIGO, NOTA FROM DEMO.EXPORTACAO %1 ORDER BY ID").arg(where));
        query->open();
        while (!query->eof())
            query->next();
        return query;
    }
    QString path(const QString& name) const { return folder.filePath(name); }

    support::SampleDatabase sample;
    QTemporaryDir folder;
    const db::FormatSettings saved = db::formatSettings();
};
