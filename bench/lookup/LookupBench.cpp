// The product lookup over 100,000 products, as the R207 form uses it: the multi-selection dialog
// opens on the wrapped product statement, the user searches "Contendo" on the description (every
// product matches), then picks "Selecionar &Tudo" and OK.
//
// Baselines, in the same run and on the same file:
// - first screen: the same wrapped statement prepared through the SQLite C API and its first row
//   read, the least any program showing it could do; the dialog must not fetch every row first;
// - select all + OK: the same filtered rows walked through the query layer, each code read as
//   text into a list, which is what the dialog hands back.

#include "db/Database.h"
#include "db/Query.h"
#include "db/embedded/DatabaseAdmin.h"
#include "db/embedded/EmbeddedDriver.h"
#include "lookup/C_PesquisaMultiplaSelecao5.h"
#include "lookup/LookupSql.h"
#include "ui/DataGrid.h"
#include "ui/FlatButton.h"
#include "ui/MessageHub.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int productRows = 100000;
constexpr int rounds = 3;
const QString owner = QStringLiteral("BENCH");
const QString ownerPassword = QStringLiteral("bench-only");
const QString products = QStringLiteral("SELECT CODIGO, DESCRICAO FROM produto");

void buildDatabase(const QString& path) {
    db::embedded::DatabaseAdmin::createDatabase(path, owner, ownerPassword);
    db::embedded::DatabaseAdmin admin(path, owner, ownerPassword);
    admin.runStatements(
        {QStringLiteral("CREATE TABLE produto (codigo NUMBER(10) PRIMARY KEY, descricao VARCHAR2(60))")});
    admin.begin();
    auto insert = admin.prepare(QStringLiteral("INSERT INTO produto VALUES (:codigo, :descricao)"));
    for (int code = 1; code <= productRows; ++code) {
        insert->bind(0, QVariant(qlonglong(code)));
        insert->bind(1, QVariant(QStringLiteral("Produto %1 corte resfriado").arg(code)));
        insert->execute();
    }
    admin.commit();
}

double elapsedMs(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

// Runs the dialog's modal showing in place: shows it, lets the step drive it and returns its result.
class BenchResponder : public ui::ModalResponder {
public:
    std::function<void(QDialog&)> step;

    ui::ModalResult answer(const ui::Message&) override { return ui::ModalResult::Ok; }
    int runModal(QDialog& dialog) override {
        dialog.setResult(int(ui::ModalResult::Cancel));
        dialog.show();
        step(dialog);
        dialog.hide();
        return dialog.result();
    }
    void beep() override {}
};

struct Figures {
    double firstScreen = 1e300;
    int rowsForFirstScreen = 0;
    double search = 1e300;
    double selectAll = 1e300;
    double selectAllOk = 1e300;
    qsizetype values = 0;
};

// One use of the lookup, timed in its three stages.
void useLookup(BenchResponder& responder, Figures& figures) {
    TF_PesquisaMultiplaSelecao5 dialog;
    QElapsedTimer timer;
    responder.step = [&](QDialog&) {
        dialog.grab();
        figures.firstScreen = std::min(figures.firstScreen, elapsedMs(timer));
        figures.rowsForFirstScreen = dialog.DBGrid1->model()->rowCount();

        timer.restart();
        dialog.Word_Search->setText(QStringLiteral("produto"));
        dialog.Pesquisar1->trigger();
        dialog.grab();
        figures.search = std::min(figures.search, elapsedMs(timer));

        timer.restart();
        dialog.B_SelecionarTudo->click();
        figures.selectAll = std::min(figures.selectAll, elapsedMs(timer));
        dialog.B_OK->click();
    };
    timer.start();
    const std::optional<QStringList> chosen = dialog.Open(products, 1, 2, 3, pgWordSearchMultiplaSelecao, QString());
    figures.selectAllOk = std::min(figures.selectAllOk, elapsedMs(timer));
    figures.values = chosen ? chosen->size() : -1;
}

// The connection is open beforehand, as the layer's is.
double firstRowThroughSqlite(sqlite3* connection, const QString& statement) {
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(connection, statement.toUtf8().constData(), -1, &select, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "baseline: %s\n", sqlite3_errmsg(connection));
        std::exit(1);
    }
    QStringList row;
    if (sqlite3_step(select) == SQLITE_ROW)
        row << QString::number(sqlite3_column_int64(select, 0))
            << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)));
    sqlite3_finalize(select);
    return elapsedMs(timer);
}

// Opens the statement through the query layer and reads its codes: only the first row, or every
// row into a list as the dialog returns them. Returns the milliseconds taken.
double readThroughLayer(const QString& statement, bool everyRow, qsizetype& values) {
    QElapsedTimer timer;
    timer.start();
    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.sql().setText(statement);
    query.open();
    QStringList codes;
    const db::Field code = query.field(0);
    for (; !query.eof() && (everyRow || codes.isEmpty()); query.next())
        codes << code.asString();
    values = codes.size();
    return elapsedMs(timer);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    db::embedded::installDriver();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lookup.db"));
    buildDatabase(path);

    // Connected beforehand, as the module's database always is (it runs on the host's session).
    db::Database database;
    database.setDatabaseName(QStringLiteral("Data_Base"));
    database.setParams({QStringLiteral("SERVER NAME=") + path, QStringLiteral("USER NAME=") + owner,
                        QStringLiteral("PASSWORD=") + ownerPassword});
    database.open();

    BenchResponder responder;
    ui::setModalResponder(&responder);
    // The statements the dialog runs, composed as it composes them.
    db::Query composer;
    composer.setDatabaseName(QStringLiteral("Data_Base"));
    MontaSQLPesquisa(composer, products);
    const QString wrappedText = composer.sql().text();
    AplicaFiltro(composer, QStringLiteral("DESCRICAO"), QStringLiteral("Contendo"), QStringLiteral("produto"),
                 lookup::LetterCase::Upper);
    const QString searched = composer.sql().text();
    composer.close();

    sqlite3* connection = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &connection, SQLITE_OPEN_READONLY, nullptr);
    Figures lookup;
    double firstRow = 1e300, layerFirstRow = 1e300, walk = 1e300;
    qsizetype walked = 0;
    // Taking turns, round after round, so a busy spell of the machine touches all of them alike.
    for (int round = 0; round < rounds; ++round) {
        useLookup(responder, lookup);
        firstRow = std::min(firstRow, firstRowThroughSqlite(connection, wrappedText));
        qsizetype first = 0;
        layerFirstRow = std::min(layerFirstRow, readThroughLayer(wrappedText, false, first));
        walk = std::min(walk, readThroughLayer(searched, true, walked));
    }
    ui::setModalResponder(nullptr);
    sqlite3_close(connection);

    QTextStream out(stdout);
    out << "products: " << productRows << ", best of " << rounds << " rounds\n";
    out << "lookup Open to first screen drawn:        " << lookup.firstScreen << " ms (" << lookup.rowsForFirstScreen
        << " rows taken)\n";
    out << "SQLite C API, wrapped statement, 1st row: " << firstRow << " ms\n";
    out << "query layer, wrapped statement, 1st row:  " << layerFirstRow << " ms\n";
    out << "ratio first screen / first row:           " << lookup.firstScreen / firstRow << '\n';
    out << "search \"Contendo\" to screen drawn:        " << lookup.search << " ms\n";
    out << "select all + OK (" << lookup.values << " values):       " << lookup.selectAllOk << " ms\n";
    out << "of which select all:                      " << lookup.selectAll << " ms\n";
    out << "query layer walk of the same rows:        " << walk << " ms (" << walked << " values)\n";
    out << "ratio select all + OK / layer walk:       " << lookup.selectAllOk / walk << Qt::endl;
    if (lookup.values != walked)
        out << "warning: the lookup returned " << lookup.values << " values, the walk read " << walked << '\n';
    return 0;
}
