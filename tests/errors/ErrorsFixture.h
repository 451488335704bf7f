#pragma once
// A host database under the module's alias, the scripted responder and the error dialog, with
// stand-ins for the server routines the error reporting calls: a wording function that records
// the raw text it is given, accounting procedures that record their calls (and record given
// inconsistencies), and routines that fail. The host's own routines come back after each test.

#include "ModuleDatabase.h"

#include "errors/U_Erro.h"

#include "db/Database.h"
#include "support/ScriptedResponder.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

struct Inconsistency {
    int empresa = 1;
    QDate data;
    qint64 chave = 0;
    QString especie;
    QString documento;
    QString descricao;
};

class ErrorsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The wording function answers this text and records the raw texts it receives in `received`.
    void fakeWording(const QString& wording);
    // The accounting procedures record their calls in `calls`; recording inserts these rows.
    void fakeAccounting(std::vector<Inconsistency> rows);
    // The routine fails as a server routine does, with "ORA-<code>: <text>".
    static void failRoutine(const QString& name, int code, const QString& text);
    // The current company the session reports.
    static void fakeCompany(int empresa);

    // Records the rows through the (fake) recording procedure, as the server does.
    void recordInconsistencies(std::vector<Inconsistency> rows);
    static int storedInconsistencies();
    static QString clipboardText();
    // What the dialog showed at its last modal showing, read while it was shown.
    struct Shown {
        QString memo;
        QString headlessText;
        bool memoHasFocus = false;
    };
    // Scripts the next showing of the error dialog: records it, then closes it through "&OK".
    void expectErrorDialog(Shown& shown);

    static moduletest::ModuleDatabase* database;
    std::unique_ptr<db::Database> connection;
    support::ScriptedResponder responder;
    std::unique_ptr<TF_Erro> dialog;
    QStringList received;
    QStringList calls;
};
