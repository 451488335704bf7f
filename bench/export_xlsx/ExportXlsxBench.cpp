// Exports a 100,000-row, 15-column query (integers, numbers, dates, texts) through the direct
// spreadsheet export, and writes the same cells with a plain libxlsxwriter program that has them
// ready in C values, in the same run and to the same folder. Prints the best of three times of each,
// their ratio, and the peak heap each adds while it writes, at a quarter of the rows and at all of
// them: a writer that keeps only its current row adds the same at both.

#include "output/QueryWorkbook.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/embedded/DatabaseAdmin.h"
#include "db/embedded/EmbeddedDriver.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The heap comparison also runs at a quarter of this, 25,000 rows. With the header row, the sheet
// stays well under the format's limit of 1,048,576 rows.
constexpr int rowCount = 100000;
const QString owner = QStringLiteral("BENCH");
const QString ownerPassword = QStringLiteral("bench-only");

// Creates the database file and fills its one table. Every value is computed from the row number,
// so each run exports the same cells. The admin connection is local and ends with the function,
// before main opens the file through the driver.
void buildDatabase(const QString& path) {
    db::embedded::DatabaseAdmin::createDatabase(path, owner, ownerPassword);
    db::embedded::DatabaseAdmin admin(path, owner, ownerPassword);
    admin.runStatements(
        {QStringLiteral("CREATE TABLE saldo (id NUMBER(10), produto NUMBER(10), lote NUMBER(10), caixas NUMBER(10), "
                        "recebido NUMBER(12,3), expedido NUMBER(12,3), saldo NUMBER(12,3), preco NUMBER(12,2), "
                        "producao DATE, validade DATE, codigo VARCHAR2(10), descricao VARCHAR2(60), sif VARCHAR2(10), "
                        "documento VARCHAR2(20), origem VARCHAR2(30))")});
    // One transaction spans all the inserts and one prepared statement serves them, so no row pays
    // for its own commit or parse.
    admin.begin();
    auto insert = admin.prepare(QStringLiteral("INSERT INTO saldo VALUES (:1, :2, :3, :4, :5, :6, :7, :8, :9, :10, "
                                               ":11, :12, :13, :14, :15)"));
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
    for (int i = 1; i <= rowCount; ++i) {
        // The order must match the table's columns, since values are bound by position. For i = 8:
        // produto 1001, lote 500008, recebido 1001.0, expedido 258.5, and saldo 742.5, which is
        // their difference. Producao falls at midnight, 8 days after the start, and validade 90
        // days and 8 hours after that, so both date formats get used.
        const QVariant values[] = {qlonglong(i),
                                   qlonglong(1000 + i / 7),
                                   qlonglong(500000 + i % 997),
                                   qlonglong(i % 40),
                                   1000.0 + i * 0.125,
                                   250.5 + i % 13,
                                   749.5 + i * 0.125 - i % 13,
                                   19.9 + i % 50,
                                   start.addDays(i % 300),
                                   start.addDays(i % 300 + 90).addSecs(3600 * (i % 24)),
                                   QStringLiteral("%1").arg(i % 10000, 6, 10, QLatin1Char('0')),
                                   QStringLiteral("Produto de teste %1 corte especial").arg(1000 + i / 7),
                                   QStringLiteral("SIF %1").arg(i % 89),
                                   QStringLiteral("GT-%1").arg(i % 4000),
                                   QStringLiteral("Frigorífico %1").arg(i % 17)};
        // Bind positions count from 0 while the markers count from 1: position 0 fills :1 and
        // position 14 fills :15.
        for (int c = 0; c < 15; ++c)
            insert->bind(c, values[c]);
        insert->execute();
    }
    admin.commit();
}

// The heap in use, sampled on a second thread while a writer runs; the peak above the start.
class HeapPeak {
public:
    // Runs the work to its end on the calling thread, so the result can be read as soon as the
    // object exists. What was already allocated, such as fetched rows and prepared cells, is part
    // of the base and drops out of the figure.
    explicit HeapPeak(const std::function<void()>& work) {
        const size_t base = inUse();
        std::atomic<bool> done{false};
        // Starting at the base keeps the subtraction below from wrapping around when no sample
        // exceeds it.
        size_t peak = base;
        std::thread sampler([&] {
            while (!done.load()) {
                peak = std::max(peak, inUse());
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        work();
        done = true;
        // Only the sampler writes the peak while it runs; joining it first makes its last write
        // visible to the subtraction.
        sampler.join();
        added = peak - base;
    }
    size_t added = 0;

private:
    static size_t inUse() {
        // Large blocks are mapped separately by the allocator and counted in hblkhd, not in
        // uordblks, so the sum is needed to see big buffers.
        const struct mallinfo2 info = mallinfo2();
        return info.uordblks + info.hblkhd;
    }
};

// The query's cells as the plain program holds them.
struct Cell {
    // The kind decides which other members count: number for Number, text for Text, date and
    // midnight for Date. A cell left Empty is not written.
    enum Kind { Number, Text, Date, Empty } kind = Empty;
    double number = 0;
    std::string text;
    lxw_datetime date{};
    bool midnight = true;
};

struct Cells {
    std::vector<std::string> header;
    std::vector<std::vector<Cell>> rows;
};

// Goes back to the first row, because openQuery leaves the query at its end. Stops at the given
// number of rows or at the query's end, whichever comes first.
Cells cellsOf(db::Query& query, int rows) {
    Cells cells;
    for (int c = 0; c < query.fieldCount(); ++c)
        cells.header.push_back(query.field(c).displayName().toStdString());
    query.first();
    for (int r = 0; r < rows && !query.eof(); ++r, query.next()) {
        std::vector<Cell> row(size_t(query.fieldCount()));
        for (int c = 0; c < query.fieldCount(); ++c) {
            const db::Field field = query.field(c);
            Cell& cell = row[size_t(c)];
            if (field.dataType() == db::FieldType::Integer || field.dataType() == db::FieldType::Float) {
                cell.kind = Cell::Number;
                cell.number = field.asFloat();
            } else if (field.dataType() == db::FieldType::DateTime && !field.isNull()) {
                const QDateTime value = field.asDateTime();
                cell.kind = Cell::Date;
                cell.date = {value.date().year(), value.date().month(),  value.date().day(),
                             value.time().hour(), value.time().minute(), double(value.time().second())};
                // Settled here, outside the timed part, so the plain writer only tests a flag to
                // choose between the date and the date-time format.
                cell.midnight = value.time() == QTime(0, 0);
            } else if (!field.isNull()) {
                cell.kind = Cell::Text;
                cell.text = field.displayText().toStdString();
            }
        }
        cells.rows.push_back(std::move(row));
    }
    return cells;
}

// Constant memory mode sets the order of the loops: the library flushes a row once a later one is
// begun, so cells must go row by row from the top, header first.
void writePlain(const Cells& cells, const QString& path) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(path.toUtf8().constData(), &options);
    // Dates are stored as serial numbers and would show as plain numbers without a format. Both
    // formats belong to the workbook, which frees them when it closes.
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* dateTime = workbook_add_format(book);
    format_set_num_format(dateTime, "dd/mm/yyyy hh:mm:ss");
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Relatório");
    workbook_add_worksheet(book, nullptr);
    for (size_t c = 0; c < cells.header.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), cells.header[c].c_str(), nullptr);
    for (size_t r = 0; r < cells.rows.size(); ++r) {
        const std::vector<Cell>& row = cells.rows[r];
        for (size_t c = 0; c < row.size(); ++c) {
            const Cell& cell = row[c];
            // The header takes row 0, so data row 0 lands on sheet row 1 and the last, 99,999, on
            // 100,000.
            const auto at = lxw_row_t(r + 1);
            switch (cell.kind) {
            case Cell::Number:
                worksheet_write_number(sheet, at, lxw_col_t(c), cell.number, nullptr);
                break;
            case Cell::Text:
                worksheet_write_string(sheet, at, lxw_col_t(c), cell.text.c_str(), nullptr);
                break;
            case Cell::Date: {
                // The library takes a non-const pointer and the cells are const, hence the local
                // copy.
                lxw_datetime value = cell.date;
                worksheet_write_datetime(sheet, at, lxw_col_t(c), &value, cell.midnight ? date : dateTime);
                break;
            }
            case Cell::Empty:
                break;
            }
        }
    }
    // Closing assembles and compresses the file, so it belongs inside the measured time. It also
    // frees the book with its sheets and formats. A failure ends the program, since a ratio to an
    // unwritten file would mean nothing.
    if (workbook_close(book) != LXW_NO_ERROR) {
        std::fprintf(stderr, "baseline: the workbook was not written\n");
        std::exit(1);
    }
}

double seconds(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

// Needs the "BENCH" database already open. Ids run from 1 without gaps, so the limit on id is also
// the number of rows returned.
std::unique_ptr<db::Query> openQuery(int rows) {
    auto query = std::make_unique<db::Query>();
    query->setDatabaseName(QStringLiteral("BENCH"));
    query->sql().add(QStringLiteral("SELECT * FROM saldo WHERE id <= :ultimo ORDER BY id"));
    query->paramByName(QStringLiteral("ultimo")).setValue(QVariant(qlonglong(rows)));
    query->open();
    // The rows are fetched before anything is timed: both writers start from the query's own rows.
    while (!query->eof())
        query->next();
    return query;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    const QString databasePath = folder.filePath(QStringLiteral("bench.orvexdb"));
    std::printf("Building %d rows ...\n", rowCount);
    buildDatabase(databasePath);
    db::embedded::installDriver();
    db::Database database;
    database.setDatabaseName(QStringLiteral("BENCH"));
    database.setParams({QStringLiteral("SERVER NAME=") + databasePath, QStringLiteral("USER NAME=") + owner,
                        QStringLiteral("PASSWORD=") + ownerPassword});
    database.open();

    const std::unique_ptr<db::Query> query = openQuery(rowCount);
    const Cells cells = cellsOf(*query, rowCount);
    const QString ours = folder.filePath(QStringLiteral("export.xlsx"));
    const QString plain = folder.filePath(QStringLiteral("plain.xlsx"));
    double best = 1e9;
    double bestPlain = 1e9;
    for (int round = 0; round < 3; ++round) {
        // The writers take turns, so a slow spell of the machine is likelier to touch both. The
        // minimum is kept because interference only adds time.
        best = std::min(best, seconds([&] { writeQueryWorkbook(*query, ours); }));
        bestPlain = std::min(bestPlain, seconds([&] { writePlain(cells, plain); }));
    }
    std::printf("%d rows x %d columns\n", rowCount, query->fieldCount());
    std::printf("direct export (writeQueryWorkbook):   %.3f s  (%.1f MB file)\n", best, QFileInfo(ours).size() / 1e6);
    std::printf("plain libxlsxwriter, same cells:      %.3f s  (%.1f MB file)\n", bestPlain,
                QFileInfo(plain).size() / 1e6);
    std::printf("ratio: %.2fx (goal at most 1.3x)\n", best / bestPlain);

    // Heap is measured apart from the timed rounds, so the sampling thread cannot slow them. A
    // writer that kept every row would add roughly four times as much for the full query as for
    // this one.
    const std::unique_ptr<db::Query> quarter = openQuery(rowCount / 4);
    const size_t heapQuarter = HeapPeak([&] { writeQueryWorkbook(*quarter, ours); }).added;
    const size_t heapAll = HeapPeak([&] { writeQueryWorkbook(*query, ours); }).added;
    const Cells quarterCells = cellsOf(*quarter, rowCount / 4);
    const size_t plainQuarter = HeapPeak([&] { writePlain(quarterCells, plain); }).added;
    const size_t plainAll = HeapPeak([&] { writePlain(cells, plain); }).added;
    std::printf("peak heap added while writing, %d / %d rows: direct export %.2f / %.2f MB, plain %.2f / %.2f MB\n",
                rowCount / 4, rowCount, heapQuarter / 1e6, heapAll / 1e6, plainQuarter / 1e6, plainAll / 1e6);
    return 0;
}
