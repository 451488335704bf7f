/*
 * Adapts the strip-search lookup so that several rows can be chosen and returned as texts. Open
 * leaves preparing, showing and closing to openModal and passes chosenValues as its callback, so
 * the rows are read while the query is still open. Selected rows arrive as bookmarks; reading them
 * moves the query's own cursor, which is put back afterwards.
 */
#include "lookup/C_PesquisaMultiplaSelecao5.h"

#include "db/Query.h"
#include "ui/DataGrid.h"
#include "ui/FlatButton.h"
#include "ui/Guard.h"
#include "ui/ToolStrip.h"

#include <QBoxLayout>
#include <QSignalBlocker>

QPointer<TF_PesquisaMultiplaSelecao5> F_PesquisaMultiplaSelecao5;

// The cast of searchButton() holds only because StripSearch makes the base build that button on
// the tool strip as a FlatButton; the other variant builds a plain QPushButton.
TF_PesquisaMultiplaSelecao5::TF_PesquisaMultiplaSelecao5(QWidget* owner)
    : lookup::LookupDialog(owner, {Variant::StripSearch, QStringLiteral("QueryConsulta"), QSize(506, 360)}),
      QueryConsulta(&query()),
      B_SelecionarTudo(new ui::FlatButton(QStringLiteral("Selecionar &Tudo"), QString(), ToolBar1)),
      B_Localiza(static_cast<ui::FlatButton*>(searchButton())) {
    setObjectName(QStringLiteral("F_PesquisaMultiplaSelecao5"));
    setBackgroundRole(QPalette::Base);
    B_SelecionarTudo->setObjectName(QStringLiteral("B_SelecionarTudo"));
    B_SelecionarTudo->setFixedWidth(120);
    auto* bar = static_cast<QBoxLayout*>(ToolBar1->layout());
    bar->insertWidget(bar->indexOf(B_Cancela) + 1, B_SelecionarTudo);
    DBGrid1->setMultiSelect(true);
    ui::connectGuarded(B_SelecionarTudo, &QAbstractButton::clicked, this,
                       &TF_PesquisaMultiplaSelecao5::B_SelecionarTudoClick);
    F_PesquisaMultiplaSelecao5 = this;
}

std::optional<QStringList> TF_PesquisaMultiplaSelecao5::Open(const QString& SQL, int ResultField, int DefaultField,
                                                             int DefaultOperator, pgStyleMultiplaSelecao Style,
                                                             const QString& OrderField) {
    std::optional<QStringList> result;
    // The callback runs only after OK, so a cancel leaves result at std::nullopt, while OK with
    // nothing chosen can give an empty list.
    openModal(SQL, DefaultField, DefaultOperator, Style == pgWordSearchMultiplaSelecao, OrderField,
              [&] { result = chosenValues(ResultField); });
    return result;
}

void TF_PesquisaMultiplaSelecao5::B_SelecionarTudoClick() {
    QAbstractItemModel& rows = *DBGrid1->model();
    // selectAll reaches only rows the model has already loaded, so the rest are fetched first.
    while (rows.canFetchMore({}))
        rows.fetchMore({});
    DBGrid1->selectAll();
    // An empty result gives -1 and the current index stays put; otherwise NoUpdate moves it
    // without dropping the selection just made.
    const int last = rows.rowCount() - 1;
    if (last >= 0)
        DBGrid1->selectionModel()->setCurrentIndex(rows.index(last, DBGrid1->selectedIndex()),
                                                   QItemSelectionModel::NoUpdate);
}

bool TF_PesquisaMultiplaSelecao5::holdsOneRow() {
    db::Query& rows = query();
    if (rows.isEmpty())
        return false;
    const db::Bookmark back = rows.getBookmark();
    // With one row, next() runs past it and eof() is true; with two it stops on the second and
    // eof() is false.
    rows.first();
    rows.next();
    const bool one = rows.eof();
    rows.gotoBookmark(back);
    return one;
}

QStringList TF_PesquisaMultiplaSelecao5::chosenValues(int ResultField) {
    db::Query& rows = query();
    const std::vector<db::Bookmark> selected = DBGrid1->selectedRows();
    // With nothing selected, a result of a single row counts as chosen (a search that left one).
    if (selected.empty())
        return holdsOneRow() ? QStringList{rows.field(ResultField - 1).asString()} : QStringList{};
    QStringList values;
    values.reserve(int(selected.size()));
    // The grid need not follow the cursor through every selected row.
    const QSignalBlocker quiet(rows);
    const db::Bookmark back = rows.getBookmark();
    // ResultField counts from 1, so 3 reads field(2); the same handle is read again after each
    // cursor move.
    const db::Field field = rows.field(ResultField - 1);
    for (const db::Bookmark& row : selected) {
        rows.gotoBookmark(row);
        values << field.asString();
    }
    rows.gotoBookmark(back);
    return values;
}
