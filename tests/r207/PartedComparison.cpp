/*
 * Holds the balance query read in parts against the single statement run over the same filter, and
 * checks the parted reading when it is given up midway or when another session writes. openParted
 * stages the product and SIF lists under keys 1 and 2 and opens the parts. openSingle stages
 * nothing and reads the lists already there, so it must follow openParted or explicit stage calls.
 * readRows turns either result into text rows that compare with ==. The snapshot check keeps each
 * reading within a db::WorkUnit while a callback writes from a second session.
 */
#include "PartedComparison.h"

#include "reports/r207/BalanceProgress.h"
#include "reports/r207/BalanceQuery.h"

#include "support/ScriptedResponder.h"

#include "data/RotinasBanco.h"
#include "db/Query.h"
#include "db/StatementProgress.h"
#include "db/WorkUnit.h"
#include "ui/ActionProgress.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace r207test {

namespace {

using hostdb::test::BalanceFilter;
using hostdb::test::BalanceRow;

// Rows as text, column by column; a run of rows that tie on every key of the statement's order is
// sorted, since the database promises no order among them.
// Each row is its columns' texts joined by ";".
using Rows = std::vector<std::string>;
// Rows equal in all of these keys count as tied. A key missing here would make readRows sort rows
// whose order the statement does fix, and so hide a wrong order.
const QStringList orderKeys = {
    QStringLiteral("CODIGO_PRODUTO"),      QStringLiteral("DESCRICAO"),        QStringLiteral("SIF"),
    QStringLiteral("ID_RECEPCAO_PRODUTO"), QStringLiteral("TIPO_CERTIFICADO"), QStringLiteral("CERTIFICADO_SANITARIO"),
    QStringLiteral("DATA_PRODUCAO")};

// Starts from first(), so a query already open is read from its beginning.
Rows readRows(db::Query& query) {
    std::vector<std::pair<std::string, std::string>> keyed;
    for (query.first(); !query.eof(); query.next()) {
        QStringList row;
        for (int i = 0; i < query.fieldCount(); ++i)
            row << query.field(i).asString();
        QStringList keys;
        for (const QString& key : orderKeys)
            keys << query.fieldByName(key).asString();
        keyed.emplace_back(keys.join(QLatin1Char(';')).toStdString(), row.join(QLatin1Char(';')).toStdString());
    }
    Rows rows;
    // Only neighbours with equal keys form a run. Keys A, A, B with rows "A;2", "A;1", "B;0" give
    // "A;1", "A;2", "B;0", while a key that turns up again further down stays apart and shows as a
    // difference.
    for (auto run = keyed.begin(); run != keyed.end();) {
        const auto end = std::find_if(run, keyed.end(), [&](const auto& row) { return row.first != run->first; });
        std::vector<std::string> tied;
        for (auto row = run; row != end; ++row)
            tied.push_back(row->second);
        std::sort(tied.begin(), tied.end());
        rows.insert(rows.end(), tied.begin(), tied.end());
        run = end;
    }
    return rows;
}

// The host's statement run once, over every product, on the lists staged for the parted run.
void openSingle(db::Query& single, const BalanceFilter& filter) {
    // One query object serves case after case, so its text is replaced whole before its sections
    // are switched again.
    single.close();
    single.sql().setStrings(balanceQueryLines());
    // Both optional sections go off first. Each comes back only when the filter has a value for
    // it, and its parameter is set only after that.
    AlteraSecoesSQL(single, {QStringLiteral("TIPO_DOC"), QStringLiteral("NUMERO_DOC")}, false);
    if (filter.tipoDoc) {
        AlteraSecoesSQL(single, {QStringLiteral("TIPO_DOC")}, true);
        single.paramByName(QStringLiteral("TIPO_DOC")).setAsString(*filter.tipoDoc);
    }
    if (filter.numeroDoc) {
        AlteraSecoesSQL(single, {QStringLiteral("NUMERO_DOC")}, true);
        single.paramByName(QStringLiteral("NUMERO_DOC")).setAsString(*filter.numeroDoc);
    }
    single.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(filter.empresa);
    single.paramByName(QStringLiteral("DATA_BASE")).setAsDate(filter.dataBase);
    // The flags tell whether a list was given, not whether it holds anything: an empty set still
    // passes 1.
    single.paramByName(QStringLiteral("FILTRA_PRODUTOS")).setAsFloat(filter.produtos ? 1 : 0);
    single.paramByName(QStringLiteral("FILTRA_SIF")).setAsFloat(filter.sifs ? 1 : 0);
    single.paramByName(QStringLiteral("data_inicial")).setAsDate(filter.dataInicial);
    single.paramByName(QStringLiteral("data_final")).setAsDate(filter.dataFinal);
    single.open();
}

} // namespace

// Counts both ends: for 31 March the period runs from 1 March, 31 days. No product, SIF or
// certificate filter is set.
hostdb::test::BalanceFilter reportMonth(const QDate& today) {
    BalanceFilter filter;
    filter.empresa = 1;
    filter.dataInicial = today.addDays(-30);
    filter.dataFinal = today;
    filter.dataBase = today;
    return filter;
}

void stage(int key, const std::optional<QSet<qint64>>& values) {
    // Clearing comes first, so no value of an earlier case stays under the key, and an absent list
    // leaves the key empty.
    LimpaClausulaIn(key);
    if (values)
        for (qint64 value : *values)
            InsereClausulaIn(key, QVariant(double(value)));
}

// Sorted by number because stage inserts in the order of a QSet, which is unspecified; two
// readings can then be compared as lists.
QList<double> staged(int key) {
    QList<double> values;
    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.sql().setText(
        QStringLiteral("select numero from orvex.clausula_in where chave = %1 order by numero").arg(key));
    for (query.open(); !query.eof(); query.next())
        values << query.field(0).asFloat();
    return values;
}

void openParted(db::Query& query, const BalanceFilter& filter, int pageRows, BalanceProgress* progress) {
    // The lists must be staged before the query opens, since the first part is read during the
    // opening.
    stage(1, filter.produtos);
    stage(2, filter.sifs);
    BalanceQueryParameters parameters;
    parameters.codigoEmpresa = filter.empresa;
    parameters.dataBase = filter.dataBase;
    parameters.filtraProdutos = filter.produtos ? 1 : 0;
    parameters.filtraSif = filter.sifs ? 1 : 0;
    parameters.dataInicial = filter.dataInicial;
    parameters.dataFinal = filter.dataFinal;
    parameters.tipoDoc = filter.tipoDoc.value_or(QString());
    parameters.numeroDoc = filter.numeroDoc.value_or(QString());
    parameters.pageRows = pageRows;
    // The reading goes on after the opening, for as long as the caller reads.
    static BalanceProgress unwatched;
    openBalanceQuery(query, parameters, progress ? *progress : unwatched);
}

// Picks filter values out of the rows expected for the demo data, so that the cases are built on
// products and certificates that do make lines.
std::vector<FilterCase> formFilterCases(const BalanceFilter& base, const hostdb::test::DemoRowsCollector& demo) {
    const std::vector<BalanceRow> all = hostdb::test::expectedBalance(demo, base);
    QSet<qint64> with;
    for (const BalanceRow& row : all)
        with.insert(row.codigoProduto);
    std::vector<qint64> withLines(with.begin(), with.end());
    std::sort(withLines.begin(), withLines.end());
    std::vector<qint64> without;
    for (const auto& produto : demo.produtos)
        if (!with.contains(produto.codigoProduto))
            without.push_back(produto.codigoProduto);
    std::sort(without.begin(), without.end());
    EXPECT_GE(withLines.size(), 4u);
    // The picks below use indexes 1, 2 and the last, which are three different products only from
    // four upwards. The failed expectation above does not return by itself.
    if (withLines.size() < 4)
        return {};
    // Type and number come from one row, so the case that filters by both matches at least that
    // row.
    const BalanceRow& some = all.at(all.size() / 3);

    // Both lists are sorted, so front and back of the products without lines are their lowest and
    // highest codes.
    QSet<qint64> edged{withLines[1], withLines[2], withLines.back(), 99999999};
    if (!without.empty()) {
        edged.insert(without.front());
        edged.insert(without.back());
    }
    QSet<qint64> sifs;
    // The set counts distinct values: rows repeating a SIF do not use up the three.
    for (const BalanceRow& row : all)
        if (row.sif && sifs.size() < 3)
            sifs.insert(*row.sif);

    std::vector<FilterCase> cases;
    cases.push_back({"every product", base});
    BalanceFilter f = base;
    f.produtos = edged;
    cases.push_back({"a list edged by products without lines", f});
    f = base;
    f.produtos = QSet<qint64>{withLines[withLines.size() / 2]};
    cases.push_back({"a list of one product", f});
    f = base;
    f.sifs = sifs;
    cases.push_back({"a SIF list", f});
    f = base;
    f.tipoDoc = some.tipoCertificado;
    cases.push_back({"a certificate type", f});
    // The filter is not reset here, so the number is added to the type of the case before.
    f.numeroDoc = some.certificadoSanitario;
    cases.push_back({"a certificate type and number", f});
    f = base;
    // 89 days back makes 90 days with both ends counted.
    f.dataInicial = base.dataFinal.addDays(-89);
    cases.push_back({"three months", f});
    f.dataInicial = QDate(2000, 1, 1);
    cases.push_back({"every receiving", f});
    return cases;
}

void expectPartsReadTheSingleStatementsRows(const std::vector<FilterCase>& cases) {
    db::Query parted;
    parted.setDatabaseName(QStringLiteral("Data_Base"));
    parted.sql().setStrings(partedBalanceQueryLines());
    db::Query single;
    single.setDatabaseName(QStringLiteral("Data_Base"));
    // Whether a first part was read from its products' boxes (a long period) or from the period.
    QSet<bool> firstFromProducts;
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A page of a few lines, so that every report here is read in many parts.
        openParted(parted, c.filter, 3);
        // Looked at right after the opening, before readRows moves the query on to later parts.
        firstFromProducts.insert(parted.sql().text().contains(QLatin1String("/*+ ORDERED */")));
        const QList<double> userList = staged(1);
        const Rows partedRows = readRows(parted);
        openSingle(single, c.filter);
        const Rows singleRows = readRows(single);
        ASSERT_FALSE(singleRows.empty());
        // std::mismatch walks the second range for the length of the first, so unequal sizes must
        // stop the case before it.
        ASSERT_EQ(partedRows.size(), singleRows.size());
        const auto differ = std::mismatch(partedRows.begin(), partedRows.end(), singleRows.begin());
        // The message is built only on failure, so the end iterator is not dereferenced when all
        // rows agree.
        EXPECT_TRUE(differ.first == partedRows.end())
            << "row " << (differ.first - partedRows.begin()) << " in parts: " << *differ.first
            << "\n  by the single statement: " << *differ.second;
        // The parts stage nothing: the user's list is what the action staged, for what reads it later.
        EXPECT_EQ(staged(1), userList);
        EXPECT_EQ(userList.size(), c.filter.produtos ? c.filter.produtos->size() : 0);
    }
    EXPECT_EQ(firstFromProducts, (QSet<bool>{true, false})) << "both ways of reading a part are compared";
}

// Returns how many products had been read when the cancellation came, for the caller to compare
// with the whole.
int readMonthGivingUpAfterTheFirstPart(const BalanceFilter& month) {
    // Hears the action's progress; at the first part's end the person gives up, and the driver's
    // next question (a progress interval later) gets the answer.
    class GivingUp : public support::ScriptedResponder {
    public:
        void busyProgress(const QString&, qint64 done, qint64) override {
            productsRead = int(done);
            // A report of zero products comes before any part has ended. The flag keeps the sleep
            // to a single time.
            if (done > 0 && !givenUp) {
                givenUp = true;
                std::this_thread::sleep_for(db::progressInterval + std::chrono::milliseconds(5));
            }
        }
        bool givenUp = false;
        int productsRead = 0;
    } person;
    QWidget window;
    const ui::ActionProgress action(&window,
                                    {QStringLiteral("R207"), QStringLiteral("..."), QStringLiteral("Cancelar")});
    // Answers false once the person has given up, which surfaces from the query as
    // StatementCancelled.
    const db::ScopedProgressHandler answering([&] { return !person.givenUp; });

    db::Query parted;
    parted.setDatabaseName(QStringLiteral("Data_Base"));
    parted.setForwardOnly(true);
    parted.sql().setStrings(partedBalanceQueryLines());
    openParted(parted, month, 3);
    // Nothing past zero was reported during the opening, so the giving up happens in the loop
    // below and not inside openParted.
    EXPECT_EQ(person.productsRead, 0);
    EXPECT_THROW(
        {
            while (!parted.eof())
                parted.next();
        },
        db::StatementCancelled);
    // Kept now, because the second reading moves productsRead on.
    const int stoppedAt = person.productsRead;
    EXPECT_GT(stoppedAt, 0);
    // The session goes on: the same reading, left alone, reads every product.
    person.givenUp = true;
    parted.close();
    // Takes the place of the handler above, which would go on answering false and stop this
    // reading too.
    const db::ScopedProgressHandler unwatched({});
    openParted(parted, month, 3);
    int rows = 0;
    for (; !parted.eof(); parted.next())
        ++rows;
    EXPECT_GT(rows, 0);
    return stoppedAt;
}

namespace {

QString singleValue(const QString& sql) {
    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.sql().setText(sql);
    query.open();
    return query.field(0).asString();
}

} // namespace

// Takes the rows before the write, opens the parts, lets the other session insert a box, and
// expects the remaining parts to still give the old rows. A new unit of work must then see the
// change. The last argument says whether the other session's write is held until the action ends
// or goes through at once.
void expectPartsReadOneSnapshot(const BalanceFilter& month, const std::function<void(const QString&)>& otherSession,
                                bool commitWaitsForTheAction) {
    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    Rows before;
    QString lastItem;
    {
        const db::WorkUnit action;
        // openSingle relies on what is staged, and openParted has not run yet, so both keys are
        // emptied here.
        stage(1, std::nullopt);
        stage(2, std::nullopt);
        openSingle(query, month);
        before = readRows(query);
        // Ends on the last row, whose product comes last in the order and so belongs to a later
        // part.
        for (query.first(); !query.eof(); query.next())
            lastItem = query.fieldByName(QStringLiteral("ID_RECEPCAO_ITEM_RASTREADO")).asString();
        query.close();
    }
    ASSERT_FALSE(lastItem.isEmpty());
    // A copy of one of the last line's received boxes under a new number: its weight adds to the line.
    const QString box = singleValue(QStringLiteral("select max(id_lote_entrada) from orvex_pcp.lote_entrada"
                                                   " where id_rastreio_origem = %1 and cancelado = 0"
                                                   " and id_item_recepcao_produto is not null")
                                        .arg(lastItem));
    // One above the highest number, so it meets no existing box, and it names the row to delete at
    // the end.
    const QString newBox = singleValue(QStringLiteral("select max(id_lote_entrada) + 1 from orvex_pcp.lote_entrada"));
    const QString insert =
        QStringLiteral("insert into orvex_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto,"
                       " codigo_empresa, peso, id_item_recepcao_produto, id_rastreio_origem, data_etiqueta,"
                       " data_impressa, expedido, cancelado)"
                       " select %1, %1, sequencial_produto, codigo_empresa, 12.5, id_item_recepcao_produto,"
                       " id_rastreio_origem, data_etiqueta, data_impressa, 0, 0"
                       " from orvex_pcp.lote_entrada where id_lote_entrada = %2")
            .arg(newBox, box);

    query.sql().setStrings(partedBalanceQueryLines());
    // Atomic because this thread reads it while the writer may be setting it. The failure text is
    // plain and is read only after the join.
    std::atomic<bool> committed{false};
    std::string failure;
    std::thread writer;
    {
        const db::WorkUnit action;
        openParted(query, month, 3);
        // The last line comes in a later part.
        ASSERT_LT(query.fetchedRowCount(), int(before.size()));
        // Started after the assertion above, which returns on failure: destroying a std::thread
        // that is still joinable ends the program.
        writer = std::thread([&] {
            // An exception leaving the thread's function would end the program, so its text is
            // kept and checked after the join.
            try {
                otherSession(insert);
            } catch (const std::exception& error) {
                failure = error.what();
            }
            committed = true;
        });
        if (commitWaitsForTheAction) {
            // Joining here would hang, since the writer waits for the unit of work this thread
            // still holds. A pause shows instead that the write has not gone through.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            EXPECT_FALSE(committed);
        } else {
            // The write is complete before the remaining parts are read, so a part reading newer
            // data would show it.
            writer.join();
        }
        EXPECT_EQ(readRows(query), before);
    }
    // Comes after the block because only the end of the action lets a waiting writer go on. On the
    // other path the thread is already joined.
    if (writer.joinable())
        writer.join();
    ASSERT_EQ(failure, "");
    {
        const db::WorkUnit next;
        openParted(query, month, 3);
        const Rows after = readRows(query);
        // The new box adds weight to an existing line, so the count stays the same and only the
        // content differs.
        EXPECT_EQ(after.size(), before.size());
        EXPECT_NE(after, before);
        query.close();
    }
    // Puts the data back. It runs after the unit of work above has ended, since a write held up by
    // it would block this very thread.
    otherSession(QStringLiteral("delete from orvex_pcp.lote_entrada where id_lote_entrada = %1").arg(newBox));
}

} // namespace r207test
