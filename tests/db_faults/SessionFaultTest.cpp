// Faults that keep a statement from writing: a file the session may only read, a database another
// connection holds, a missing table or server routine, a wrong role password. Each ends in the
// server's words and leaves the database as it was.

#include "FaultDatabase.h"
#include "FaultVfs.h"

#include "data/RotinasBanco.h"
#include "reports/r207/ListStaging.h"

#include "db/Database.h"
#include "db/FormatSettings.h"
#include "db/Query.h"
#include "db_embedded/QtPrinters.h"
#include "support/ScriptedResponder.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using faults::FaultVfs;

const QString alias = QStringLiteral("Data_Base");

using faults::execute;

QString firstValue(const QString& sql) {
    db::Query query;
    query.setDatabaseName(alias);
    query.sql().setText(sql);
    query.open();
    return query.field(0).asString();
}

// Writes both schema files, so it meets a lock on either at its commit.
const QString block = QStringLiteral("BEGIN"
                                     "  DELETE ORVEX.CLAUSULA_IN WHERE CHAVE = 1;"
                                     "  INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 10);"
                                     "  UPDATE ORVEX_FIS.EMPRESA SET RAZAO_SOCIAL = 'Frigorífico Sul Ltda'"
                                     "   WHERE CODIGO_EMPRESA = 1;"
                                     "END;");

const QString busy = QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");

// Another program's connection to one file of the database, holding it as the statement tells.
class OtherConnection {
public:
    OtherConnection(const QString& file, const char* hold) {
        sqlite3_open_v2(file.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, FaultVfs::underlyingName());
        char* error = nullptr;
        if (sqlite3_exec(db_, hold, nullptr, nullptr, &error) != SQLITE_OK)
            ADD_FAILURE() << error;
        sqlite3_free(error);
    }
    ~OtherConnection() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

private:
    sqlite3* db_ = nullptr;
};

class SessionFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The plant's workstations write decimals with a comma.
        savedFormats = db::formatSettings();
        db::formatSettings().decimalSeparator = QLatin1Char(',');
        database = fixture.connect(alias);
    }
    void TearDown() override { db::formatSettings() = savedFormats; }

    // A new session under the alias, which only one database holds at a time.
    void reconnect(const QString& rolePassword = faults::FaultDatabase::rolePassword) {
        database.reset();
        database = fixture.connect(alias, rolePassword);
    }

    faults::FaultDatabase fixture;
    std::unique_ptr<db::Database> database;
    db::FormatSettings savedFormats;
    support::ScriptedResponder responder;
};

TEST_F(SessionFaultTest, AHeldOrReadOnlyDatabaseRefusesWritesAndTheSessionGoesOnAfterwards) {
    const auto stage = [] { stageNumberList(QStringLiteral("10\n20"), 1); };
    const auto runBlock = [] { execute(block); };
    struct Case {
        const char* name;
        std::function<void()> operation;
        // Imposes the fault; destroying the result lifts it.
        std::function<std::shared_ptr<void>()> impose;
        QString message;
    };
    const QString schemaFile = fixture.files().at(1);
    const auto readOnly = [&] {
        for (const QString& file : fixture.files())
            FaultVfs::instance().setReadOnly(file, true);
        // The session opened before may write; one opened now may not.
        reconnect();
        return std::shared_ptr<void>(nullptr, [&](void*) {
            for (const QString& file : fixture.files())
                FaultVfs::instance().setReadOnly(file, false);
            reconnect();
        });
    };
    const auto held = [&](const char* hold) {
        return [&, hold] { return std::shared_ptr<void>(std::make_shared<OtherConnection>(schemaFile, hold)); };
    };
    const QString readOnlyMessage = QStringLiteral("ORA-16000: database open for read-only access");
    const Case cases[] = {
        {"read-only files, staging", stage, readOnly, readOnlyMessage},
        {"read-only files, block", runBlock, readOnly, readOnlyMessage},
        // The lock is asked for at the first write, and refused after the busy timeout.
        {"written by another connection, staging", stage, held("BEGIN IMMEDIATE; DELETE FROM CLAUSULA_IN"), busy},
        // The writes go through; the commit waits for a reader that never finishes.
        {"read by another connection, block", runBlock, held("BEGIN; SELECT COUNT(*) FROM CLAUSULA_IN"), busy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = fixture.snapshot();
        {
            const std::shared_ptr<void> fault = c.impose();
            EXPECT_EQ(faults::errorOf(c.operation), c.message);
            // Reading needs no write.
            EXPECT_EQ(firstValue(QStringLiteral("SELECT RAZAO_SOCIAL FROM ORVEX_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2")),
                      QStringLiteral("Outra"));
        }
        EXPECT_EQ(fixture.snapshot(), before);
        // Nothing of the failed statement lingers in the session: what it does next is committed.
        c.operation();
        EXPECT_NE(fixture.snapshot(), before);
        execute(
            QStringLiteral("BEGIN"
                           "  DELETE ORVEX.CLAUSULA_IN WHERE CHAVE = 1;"
                           "  INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 5);"
                           "  UPDATE ORVEX_FIS.EMPRESA SET RAZAO_SOCIAL = 'Frigorífico Sul' WHERE CODIGO_EMPRESA = 1;"
                           "END;"));
        EXPECT_EQ(fixture.snapshot(), before);
    }
    EXPECT_TRUE(responder.messages().empty());
}

// The server prepares a statement from the declared types of the columns it names; one that could
// not read them while another connection held the file must not be kept prepared without them.
TEST_F(SessionFaultTest, AStatementThatMetALockIsPreparedAfreshOnceTheLockIsGone) {
    {
        const OtherConnection holder(fixture.files().at(1), "BEGIN EXCLUSIVE");
        EXPECT_EQ(faults::errorOf([] { InsereClausulaIn(3, QVariant(10.5)); }), busy);
    }
    // "10,5" reaches the server as text; only the column's type makes it the number again.
    InsereClausulaIn(3, QVariant(10.5));
    EXPECT_EQ(firstValue(QStringLiteral("SELECT COUNT(*) FROM ORVEX.CLAUSULA_IN WHERE CHAVE = 3 AND NUMERO = 10.5")),
              QStringLiteral("1"));
}

TEST_F(SessionFaultTest, MissingObjectsAreNamedInTheServersWordsAndChangeNothing) {
    struct Case {
        const char* sql;
        bool query;
        QString message;
    };
    const Case cases[] = {
        {"SELECT * FROM ORVEX.NAO_EXISTE", true, QStringLiteral("ORA-00942: table or view does not exist")},
        {"INSERT INTO ORVEX.NAO_EXISTE (CHAVE) VALUES (1)", false,
         QStringLiteral("ORA-00942: table or view does not exist")},
        {"SELECT ORVEX.PKG_NAO_EXISTE.VALOR FROM DUAL", true,
         QStringLiteral("ORA-00904: \"ORVEX.PKG_NAO_EXISTE.VALOR\": invalid identifier")},
        // The block's first statement would write; the block is refused as a whole.
        {"BEGIN INSERT INTO ORVEX.CLAUSULA_IN (CHAVE, NUMERO) VALUES (7, 1); ORVEX.PKG_NAO_EXISTE.PROCESSA; END;",
         false,
         QStringLiteral("ORA-06550: line 1, column 68:\nPLS-00201: identifier 'ORVEX.PKG_NAO_EXISTE.PROCESSA' must be "
                        "declared")},
    };
    const QStringList before = fixture.snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        db::Query query;
        query.setDatabaseName(alias);
        query.sql().setText(QString::fromUtf8(c.sql));
        EXPECT_EQ(faults::errorOf([&] { c.query ? query.open() : query.execSQL(); }), c.message);
    }
    EXPECT_EQ(fixture.snapshot(), before);
}

TEST_F(SessionFaultTest, AWrongRolePasswordEndsTheLoginBeforeAnyStatementRuns) {
    reconnect(QStringLiteral("Errada"));
    const QStringList before = fixture.snapshot();
    EXPECT_EQ(faults::errorOf([] { stageNumberList(QStringLiteral("10"), 1); }),
              QStringLiteral("ORA-01979: missing or invalid password for role 'ORVEX_USER'"));
    EXPECT_FALSE(database->connected());
    EXPECT_EQ(fixture.snapshot(), before);
}

} // namespace
