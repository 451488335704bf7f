// The accounting path of the translator: the server records the inconsistencies, the listing shows
// them when there are any, and the table is cleared afterwards whatever the listing did.

#include "ErrorsFixture.h"

#include "errors/U_ProcessarContabilizacaoInconsistencia.h"

#include "db/DatabaseError.h"
#include "db/Query.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>

namespace {

int listingWindows() {
    int count = 0;
    for (QWidget* widget : QApplication::allWidgets())
        count += qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(widget) ? 1 : 0;
    return count;
}

// The host's accounting routine refusing an unbalanced entry without a document.
db::DatabaseError refusedPosting() {
    db::Query posting;
    posting.setDatabaseName(QStringLiteral("Data_Base"));
    posting.sql().setText(
        QStringLiteral("BEGIN ORVEX_FIS.PKG_CONTABILIZACAO.CONTABILIZA_LANCAMENTO('NF', ' ', 10, 5); END;"));
    try {
        posting.execSQL();
    } catch (const db::DatabaseError& error) {
        return error;
    }
    ADD_FAILURE() << "the posting was accepted";
    return db::DatabaseError(QString());
}

TEST_F(ErrorsTest, AnAccountingErrorListsTheRecordedInconsistenciesThenClearsThem) {
    const db::DatabaseError error = refusedPosting();
    ASSERT_TRUE(error.message().contains("CTB_ONLINE")) << error.what();

    QStringList descriptions;
    QString headlessText;
    QPointer<QDialog> shown;
    responder.onNextDialog([&](QDialog& window) {
        shown = &window;
        EXPECT_EQ(&window, F_ProcessarContabilizacaoInconsistencia.data());
        const QAbstractItemModel* rows = F_ProcessarContabilizacaoInconsistencia->cxGrid1DBTableView1->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            descriptions << rows->index(row, 5).data().toString();
        headlessText = window.property("headlessText").toString();
        QTest::keyClick(F_ProcessarContabilizacaoInconsistencia->cxGrid1DBTableView1, Qt::Key_Escape);
    });
    dialog->Translate(nullptr, error);

    ASSERT_EQ(responder.dialogs(), std::vector<QString>{"F_ProcessarContabilizacaoInconsistencia"});
    // Both inconsistencies share date and kind, so their order is the server's.
    descriptions.sort();
    EXPECT_EQ(descriptions, QStringList({"Documento do lançamento não informado.",
                                         "Lançamento desbalanceado: débito 10,00 e crédito 5,00."}));
    QStringList lines = headlessText.split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.takeFirst(), "Empresa\tData\tChave\tEspécie\tDocumento\tDescrição");
    EXPECT_EQ(lines.takeLast(), "Total:2");
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    EXPECT_TRUE(lines.contains("1\t" + today + "\t1\tNF\t\t" + descriptions[0]) ||
                lines.contains("1\t" + today + "\t2\tNF\t\t" + descriptions[0]))
        << headlessText.toStdString();
    // Released, and the server's table emptied once the window closed.
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(F_ProcessarContabilizacaoInconsistencia.isNull());
    EXPECT_EQ(storedInconsistencies(), 0);
    EXPECT_EQ(dialog->Memo1->toPlainText(), QString());
}

TEST_F(ErrorsTest, AFailingListingStillReleasesTheFormAndClearsTheTable) {
    fakeAccounting({{1, QDate(2026, 3, 2), 1, "NF", "12", "Conta não informada."}});
    failRoutine("ORVEX.PKG_ORVEX.GET_EMPRESA", 20101, "empresa indisponível");
    const int windowsBefore = listingWindows();
    Shown shown;
    expectErrorDialog(shown);

    dialog->Translate(nullptr, std::runtime_error("ORA-20400: CTB_ONLINE: lançamento NF 12"));

    EXPECT_EQ(calls, QStringList({"grava", "zera"}));
    EXPECT_EQ(storedInconsistencies(), 0);
    EXPECT_TRUE(F_ProcessarContabilizacaoInconsistencia.isNull());
    EXPECT_EQ(listingWindows(), windowsBefore);
    // The listing's failure goes on to the person after the clearing.
    EXPECT_EQ(responder.dialogs(), std::vector<QString>{"F_Erro"});
    EXPECT_TRUE(shown.memo.contains("ORA-20101: empresa indisponível")) << shown.memo.toStdString();
}

} // namespace
