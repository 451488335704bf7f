// balance_parts_bench [--scale BOXES] [--db PATH] [--days D] [--runs N] [--page-rows L]
//
// On a demo database (built, or made by "orvexdb create"; a server one by its connection string,
// passwords from ORVEXDB_PASSWORD and ORVEXDB_ROLE_PASSWORD), logged in as the demo supervisor
// through the R207 module: the report's statement run once over D days, read to its first row and
// to its end; the same period read in parts as the R207 action reads it (a page of L detail lines);
// the one-day report's first row; and the R207 form's "&Visualiza" to the preview's first page
// painted, for the period and for one day. Runs alternate; prints the best of N, the ratios the
// report is held to, and the first part's cost per row against the single statement's.

#include "BenchDatabase.h"
#include "PreviewClick.h"

#include "app/host/HostLogin.h"
#include "app/host/LoadedModule.h"

#include "reports/r207/BalanceProgress.h"
#include "reports/r207/BalanceQuery.h"
#include "reports/r207/ProductParts.h"

#include "db/Query.h"
#include "db/embedded/EmbeddedDriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

QTextStream out(stdout);

struct Reading {
    double firstRowMs = 0;
    double allRowsMs = 0;
    int rows = 0;
    int firstPartRows = 0; // the rows of the first part's products
};

BalanceQueryParameters period(int days, int pageRows) {
    BalanceQueryParameters parameters;
    parameters.codigoEmpresa = 1;
    parameters.dataFinal = QDate::currentDate();
    parameters.dataInicial = parameters.dataFinal.addDays(-days);
    parameters.dataBase = parameters.dataFinal;
    parameters.pageRows = pageRows;
    return parameters;
}

// Walks an opened query to its end, forward only, as a print does.
Reading readToEnd(db::Query& query, QElapsedTimer& timer, const std::function<void()>& open) {
    Reading reading;
    timer.restart();
    open();
    reading.firstRowMs = double(timer.nsecsElapsed()) / 1e6;
    std::size_t products = 0;
    QString product;
    for (; !query.eof(); query.next()) {
        ++reading.rows;
        const QString code = query.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString();
        if (code != product) {
            product = code;
            ++products;
        }
        if (products <= ProductParts::firstPartProducts)
            ++reading.firstPartRows;
    }
    reading.allRowsMs = double(timer.nsecsElapsed()) / 1e6;
    query.close();
    return reading;
}

Reading single(const BalanceQueryParameters& parameters, QElapsedTimer& timer) {
    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setForwardOnly(true);
    query.sql().setStrings(balanceQueryLines());
    // Both certificate sections off, as the form's action leaves them without a certificate filter.
    QString text = query.sql().text();
    for (const char* section : {"TIPO_DOC", "NUMERO_DOC"}) {
        const QString name = QLatin1String(section);
        const int start = text.indexOf(QStringLiteral("/*%1(I)*/").arg(name));
        const QString end = QStringLiteral("/*%1(F)*/").arg(name);
        text.remove(start, text.indexOf(end) + end.size() - start);
    }
    query.sql().setText(text);
    query.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(parameters.codigoEmpresa);
    query.paramByName(QStringLiteral("DATA_BASE")).setAsDate(parameters.dataBase);
    query.paramByName(QStringLiteral("FILTRA_PRODUTOS")).setAsFloat(0);
    query.paramByName(QStringLiteral("FILTRA_SIF")).setAsFloat(0);
    query.paramByName(QStringLiteral("data_inicial")).setAsDate(parameters.dataInicial);
    query.paramByName(QStringLiteral("data_final")).setAsDate(parameters.dataFinal);
    return readToEnd(query, timer, [&] { query.open(); });
}

Reading parted(const BalanceQueryParameters& parameters, QElapsedTimer& timer) {
    BalanceProgress progress;
    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setForwardOnly(true);
    query.sql().setStrings(partedBalanceQueryLines());
    return readToEnd(query, timer, [&] { openBalanceQuery(query, parameters, progress); });
}

double best(const std::vector<double>& values) {
    return *std::min_element(values.begin(), values.end());
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    const int runs = std::max(1, bench::option(args, QStringLiteral("runs"), QStringLiteral("3")).toInt());
    const int days = bench::option(args, QStringLiteral("days"), QStringLiteral("365")).toInt();
    const int pageRows = bench::option(args, QStringLiteral("page-rows"), QStringLiteral("72")).toInt();
    try {
        db::embedded::installDriver();
        QTemporaryDir dir;
        const bench::BenchDatabase database = bench::benchDatabase(args, dir, 200000);
        const auto login = bench::supervisorLogin(database);
        LoadedModule module(QStringLiteral(R207_MODULE_FILE));
        module.DBSync(0, login->handle(), 0);
        ReportInput periodInput;
        periodInput.dataInicial = QDate::currentDate().addDays(-days);
        ReportInput dayInput;
        dayInput.dataInicial = QDate::currentDate();
        QElapsedTimer timer;
        std::vector<double> singleFirst, singleAll, partedFirst, partedAll, dayFirst, clickPage, clickDayPage;
        int rows = 0, partedRows = 0, firstPartRows = 0;
        for (int run = 0; run < runs; ++run) {
            const Reading whole = single(period(days, pageRows), timer);
            singleFirst.push_back(whole.firstRowMs);
            singleAll.push_back(whole.allRowsMs);
            rows = whole.rows;
            const Reading inParts = parted(period(days, pageRows), timer);
            partedFirst.push_back(inParts.firstRowMs);
            partedAll.push_back(inParts.allRowsMs);
            partedRows = inParts.rows;
            firstPartRows = inParts.firstPartRows;
            dayFirst.push_back(parted(period(0, pageRows), timer).firstRowMs);
            clickPage.push_back(bench::timePreviewClick(module, periodInput).firstPageSeconds * 1000);
            clickDayPage.push_back(bench::timePreviewClick(module, dayInput).firstPageSeconds * 1000);
        }
        out << days << " days, company 1, " << rows << " rows, best of " << runs << " runs, alternating\n";
        out << "  single statement: first row " << best(singleFirst) << " ms, all rows " << best(singleAll) << " ms\n";
        out << "  in parts:         first row " << best(partedFirst) << " ms, all rows " << best(partedAll) << " ms ("
            << partedRows << " rows)\n";
        out << "  one-day report:   first row " << best(dayFirst) << " ms\n";
        // The first part's first row comes once the part is read: its cost, against its share of the rows.
        out << "  first part (" << ProductParts::firstPartProducts << " products, " << firstPartRows
            << " rows): " << best(partedFirst) << " ms, " << best(partedFirst) / std::max(1, firstPartRows) * 1000
            << " ms per 1000 rows; the single statement " << best(singleAll) / std::max(1, rows) * 1000
            << " ms per 1000 rows\n";
        out << "  first row later than the one-day report, of the single statement's time: "
            << (best(partedFirst) - best(dayFirst)) / best(singleAll) << "  (target <= 0.1)\n";
        out << "  whole report in parts against the single statement: " << best(partedAll) / best(singleAll)
            << "  (target <= 1.05)\n";
        out << "  \"&Visualiza\" to the preview's first page painted: " << best(clickPage) << " ms; for one day "
            << best(clickDayPage) << " ms; later than one day's, of the single statement's time: "
            << (best(clickPage) - best(clickDayPage)) / best(singleAll) << "  (target <= 0.1)\n";
        return partedRows == rows ? 0 : 1;
    } catch (const std::exception& error) {
        out << "failed: " << error.what() << '\n';
        return 1;
    }
}
