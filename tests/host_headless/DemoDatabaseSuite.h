#pragma once
// A suite whose tests share one demo database file, made once in a temporary folder with
// passwords made up for the run, so no credential is written in the tests.

#include "hostdb/HostDatabase.h"

#include "db/embedded/EmbeddedDriver.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

class DemoDatabaseSuite : public ::testing::Test {
protected:
    // From the suite's SetUpTestSuite.
    static void makeDemo(qint64 boxes) {
        folder = new QTemporaryDir;
        password = QStringLiteral("P") + QUuid::createUuid().toString(QUuid::Id128);
        rolePassword = QStringLiteral("P") + QUuid::createUuid().toString(QUuid::Id128);
        hostdb::DemoOptions demo;
        demo.boxCount = boxes;
        db::embedded::installDriver();
        hostdb::createHostDatabase({databasePath(), password, rolePassword, demo});
    }
    static void TearDownTestSuite() { delete folder; }

    static QString databasePath() { return folder->filePath(QStringLiteral("demo.orvexdb")); }

    static inline QTemporaryDir* folder = nullptr;
    static inline QString password;
    static inline QString rolePassword;
};
