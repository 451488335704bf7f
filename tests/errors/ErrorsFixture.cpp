/*
 * Gives the error tests a host database shared by a suite, and a fresh connection, responder and
 * dialog for each test. The fakes work by registering a lambda under the name of a server routine,
 * so the code under test reaches them through its ordinary SQL. What they see goes into the
 * fixture's lists, which the tests then compare. Registrations and table rows outlive a single
 * test, so TearDown has to undo both.
 */
#include "ErrorsFixture.h"

#include "hostdb/HostRoutines.h"

#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Query.h"
#include "db/embedded/ServerRoutines.h"
#include "ui/FlatButton.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QPlainTextEdit>

// Set while a suite runs and null outside it. GoogleTest calls the two suite functions once per
// suite, so a fixture derived from this one gets a database of its own.
moduletest::ModuleDatabase* ErrorsTest::database = nullptr;

void ErrorsTest::SetUpTestSuite() {
    database = new moduletest::ModuleDatabase();
}

void ErrorsTest::TearDownTestSuite() {
    // The local owner deletes the database on leaving the function, after the shared pointer has
    // been cleared.
    std::unique_ptr<moduletest::ModuleDatabase> doomed(database);
    database = nullptr;
}

void ErrorsTest::SetUp() {
    connection = database->hostConnection(QStringLiteral("Data_Base"));
    dialog = std::make_unique<TF_Erro>();
}

void ErrorsTest::TearDown() {
    // The fakes capture this, and the fixture object is destroyed after TearDown; a fake left
    // registered would write into dead lists when next called. It comes before the check, so it
    // also happens when the connection is gone.
    hostdb::registerHostRoutines();
    // A test may have dropped the connection, and the delete needs one.
    if (connection) {
        db::Query clear;
        clear.setDatabaseName(QStringLiteral("Data_Base"));
        clear.sql().setText(QStringLiteral("DELETE orvex_fis.inconsistencia_contabilizacao"));
        clear.execSQL();
    }
}

void ErrorsTest::fakeWording(const QString& wording) {
    db::embedded::registerFunction(QStringLiteral("ORVEX.PKG_ERRO.MENSAGEM_ERRO"),
                                   [this, wording](db::embedded::ServerSession&, const QVariantList& args) {
                                       // value(0) yields an invalid QVariant for an empty argument
                                       // list, so a call without arguments is recorded as an empty
                                       // string.
                                       received << args.value(0).toString();
                                       return QVariant(wording);
                                   });
}

void ErrorsTest::fakeAccounting(std::vector<Inconsistency> rows) {
    db::embedded::registerProcedure(
        QStringLiteral("ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA"),
        [this, rows](db::embedded::ServerSession& session, const QVariantList&) {
            calls << QStringLiteral("grava");
            // Runs in the session that called the procedure. The rows are captured by copy and
            // inserted again at each call, so two calls would store them twice.
            for (const Inconsistency& row : rows)
                session.execute(QStringLiteral("INSERT INTO orvex_fis.inconsistencia_contabilizacao"
                                               " (codigo_empresa, data, chave, especie, documento, descricao_erro)"
                                               " VALUES (:1, :2, :3, :4, :5, :6)"),
                                {qlonglong(row.empresa), QDateTime(row.data, QTime(0, 0)), qlonglong(row.chave),
                                 row.especie, row.documento, row.descricao});
            return QVariant();
        });
    db::embedded::registerProcedure(QStringLiteral("ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA"),
                                    [this](db::embedded::ServerSession&, const QVariantList&) {
                                        calls << QStringLiteral("zera");
                                        return QVariant();
                                    });
}

void ErrorsTest::failRoutine(const QString& name, int code, const QString& text) {
    // The return type is spelled out because the body just throws, and the deduced type would be
    // void.
    const auto fail = [code, text](db::embedded::ServerSession&, const QVariantList&) -> QVariant {
        throw db::DatabaseError::oracle(code, text);
    };
    // The name's ending picks the kind: GRAVA_INCONSISTENCIA and ZERA_INCONSISTENCIA become
    // procedures, MENSAGEM_ERRO and GET_EMPRESA functions. A procedure with another ending would
    // be registered as a function.
    if (name.endsWith(QLatin1String("INCONSISTENCIA")))
        db::embedded::registerProcedure(name, fail);
    else
        db::embedded::registerFunction(name, fail);
}

void ErrorsTest::fakeCompany(int empresa) {
    db::embedded::registerFunction(
        QStringLiteral("ORVEX.PKG_ORVEX.GET_EMPRESA"),
        [empresa](db::embedded::ServerSession&, const QVariantList&) { return QVariant(qlonglong(empresa)); });
}

void ErrorsTest::recordInconsistencies(std::vector<Inconsistency> rows) {
    fakeAccounting(std::move(rows));
    db::Query block;
    block.setDatabaseName(QStringLiteral("Data_Base"));
    block.sql().setText(QStringLiteral("BEGIN ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"));
    block.execSQL();
    // Removes the "grava" of this preparation, so that calls holds what the code under test does
    // next. The fakes stay registered.
    calls.clear();
}

int ErrorsTest::storedInconsistencies() {
    db::Query count;
    count.setDatabaseName(QStringLiteral("Data_Base"));
    count.sql().setText(QStringLiteral("select count(*) n from orvex_fis.inconsistencia_contabilizacao"));
    count.open();
    // A count yields one row even for an empty table, so the field can be read without a check.
    return int(count.field(0).asInteger());
}

QString ErrorsTest::clipboardText() {
    return QApplication::clipboard()->text();
}

void ErrorsTest::expectErrorDialog(Shown& shown) {
    // Keeps a reference to shown, which must therefore live until the dialog has been shown.
    responder.onNextDialog([this, &shown](QDialog& window) {
        // On another window the assertion leaves the lambda, and neither the reading nor the click
        // takes place.
        ASSERT_EQ(&window, dialog.get());
        shown.memo = dialog->Memo1->toPlainText();
        shown.headlessText = window.property("headlessText").toString();
        shown.memoHasFocus = QApplication::focusWidget() == dialog->Memo1;
        dialog->SpeedButton1->click();
    });
}
