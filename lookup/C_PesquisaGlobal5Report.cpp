/*
 * Lets the user pick values from a caller's statement, by one row or by ticked rows. The caller
 * fills parametrosPesquisa and calls Open; run loads the statement, plans the grid's columns from
 * its field names, shows the dialog and leaves reading the result to chosenValues. FormShow
 * searches at once through searchClick. Each search rebuilds the statement from baseLines, so
 * parametrosPesquisa must stay filled until Open clears it at the end.
 */
#include "lookup/C_PesquisaGlobal5Report.h"

#include "db/Query.h"
#include "lookup/ReportColumns.h"
#include "lookup/ReportGrid.h"
#include "lookup/WaitCursor.h"
#include "ui/DataGrid.h"
#include "ui/FlatButton.h"
#include "ui/Guard.h"
#include "ui/MessageHub.h"
#include "ui/PopupMenu.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <stdexcept>

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

// Text that is no number, such as abc, throws, and Open turns that into no choice.
int integerOf(const QVariant& value) {
    bool ok = false;
    const int number = value.toInt(&ok);
    if (!ok)
        throw std::invalid_argument("Parâmetro de pesquisa não numérico.");
    return number;
}

ui::FlatButton* markButton(const char* name, const QString& caption, QWidget* parent) {
    auto* button = new ui::FlatButton(caption, caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedWidth(120);
    return button;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* owner)
    : lookup::LookupDialog(owner, {Variant::StripSearch, QStringLiteral("Query1"), QSize(526, 380)}), Query1(&query()),
      B_Localiza(static_cast<ui::FlatButton*>(searchButton())), pnlAtivo(new QWidget(Panel1)),
      chkAtivos(new QCheckBox(QStringLiteral("Ativos"), pnlAtivo)),
      chkInativos(new QCheckBox(QStringLiteral("Inativos"), pnlAtivo)),
      cxGrid1(new lookup::ReportGrid(DataSource1, this)), pnlMultiplasSelecao(new QWidget(this)),
      b_SelecionarTodos(markButton("b_SelecionarTodos", QStringLiteral("Selecionar Todos"), pnlMultiplasSelecao)),
      b_DesmarcarTodos(markButton("b_DesmarcarTodos", QStringLiteral("Desmarcar Todos"), pnlMultiplasSelecao)),
      b_InverterSelecao(markButton("b_InverterSelecao", QStringLiteral("Inverter Seleção"), pnlMultiplasSelecao)) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    // Ticks are edits of the fetched rows only.
    Query1->setCachedUpdates(true);

    auto* situation = new QHBoxLayout(pnlAtivo);
    situation->setContentsMargins(0, 0, 0, 0);
    situation->addWidget(chkAtivos);
    situation->addWidget(chkInativos);
    situation->addStretch();
    // The cast relies on the base having given Panel1 a QGridLayout; with another layout class it
    // would be undefined behaviour.
    static_cast<QGridLayout*>(Panel1->layout())->addWidget(pnlAtivo, 1, 0, 1, 2);

    auto* marks = new QHBoxLayout(pnlMultiplasSelecao);
    marks->setContentsMargins(0, 0, 0, 0);
    marks->addWidget(b_SelecionarTodos);
    marks->addWidget(b_DesmarcarTodos);
    marks->addWidget(b_InverterSelecao);
    marks->addStretch();

    // The marked grid takes the place of the plain one.
    DBGrid1->setDataSource(nullptr);
    DBGrid1->hide();
    WorkLayout()->removeWidget(DBGrid1);
    WorkLayout()->addWidget(cxGrid1, 1);
    WorkLayout()->addWidget(pnlMultiplasSelecao);

    ui::connectGuarded(chkAtivos, &QAbstractButton::clicked, this, &TF_PesquisaGlobal5Report::chkAtivosClick);
    ui::connectGuarded(chkInativos, &QAbstractButton::clicked, this, &TF_PesquisaGlobal5Report::chkInativosClick);
    ui::connectGuarded(cxGrid1, &QAbstractItemView::doubleClicked, this,
                       &TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick);
    ui::connectGuarded(b_SelecionarTodos, &QAbstractButton::clicked, this,
                       &TF_PesquisaGlobal5Report::b_SelecionarTodosClick);
    ui::connectGuarded(b_DesmarcarTodos, &QAbstractButton::clicked, this,
                       &TF_PesquisaGlobal5Report::b_DesmarcarTodosClick);
    ui::connectGuarded(b_InverterSelecao, &QAbstractButton::clicked, this,
                       &TF_PesquisaGlobal5Report::b_InverterSelecaoClick);
}

// Cancel and failure both give nullopt, while an OK with several rows and none ticked gives an
// empty list. The values are already copied as strings when the query closes. The parameters are
// reset after success and failure alike, so a caller fills them anew before each call.
std::optional<QStringList> TF_PesquisaGlobal5Report::Open() {
    std::optional<QStringList> result;
    try {
        result = run();
    } catch (const std::exception&) {
        // The caller hears of a failure only as no choice.
        result.reset();
    }
    Query1->close();
    LimpaParametros();
    return result;
}

std::optional<QStringList> TF_PesquisaGlobal5Report::run() {
    TParametrosPesquisa& p = parametrosPesquisa;
    const bool multiSelection = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(multiSelection);
    // The raised text also finds ATIVO inside INATIVO, as callers have always relied on.
    if (p.nomeCampoAtivo.isEmpty() &&
        lookup::searchValue(p.Sql, lookup::LetterCase::Upper).contains(QLatin1String("ATIVO")))
        p.nomeCampoAtivo = QStringLiteral("ATIVO");
    pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
    // Converted before the query opens, so that a bad number ends the call without running the
    // statement.
    const int resultField = integerOf(p.ResultField);
    const int defaultField = integerOf(p.DefaultField);
    const int defaultOperator = integerOf(p.DefaultOperator);

    // The columns are planned from the open query's fields, so this load comes before the dialog
    // shows; FormShow then runs the statement again with the search applied.
    RecarregaConsulta();
    B_Localiza->setVisible(true);
    Panel1->setVisible(true);
    Pesquisar1->setEnabled(true);

    QStringList fieldNames;
    for (int field = 0; field < Query1->fieldCount(); ++field)
        fieldNames << Query1->field(field).fieldName();
    const lookup::ReportColumns plan = lookup::planReportColumns(fieldNames, multiSelection, p.nomeCampoAtivo);
    cxGrid1->applyColumns(plan, filtersActive());
    cxGrid1->clearSort();
    ComboBox1->clear();
    ComboBox1->addItems(plan.searchList);
    // Defaults count from 1 and combo entries from 0: DefaultField 2 selects entry 1 of
    // searchList, which need not be the statement's second column.
    ComboBox1->setCurrentIndex(defaultField - 1);
    ComboBox2->setCurrentIndex(defaultOperator - 1);
    Tag = 1;

    if (ui::showModal(*this) != int(ui::ModalResult::Ok))
        return std::nullopt;
    return chosenValues(multiSelection, resultField);
}

// With ticks the count leaves out field 0: ResultField 1 reads field 1 there, but field 0 in
// single selection.
QStringList TF_PesquisaGlobal5Report::chosenValues(bool multiSelection, int resultField) {
    db::Query& rows = *Query1;
    if (!multiSelection)
        return {rows.field(resultField - 1).asString()};
    QStringList values;
    if (rows.isEmpty())
        return values;
    // The walk follows the statement's order; the grid need not follow it.
    const QSignalBlocker quiet(rows);
    const db::Field value = rows.field(resultField);
    const db::Field mark = rows.field(lookup::ReportColumns::Mark);
    // Tells one row from several without a row count: after one next() a single row is at its end,
    // two rows are not. A single row is the answer even when it is not ticked.
    rows.first();
    rows.next();
    const bool oneRow = rows.eof();
    rows.first();
    if (oneRow)
        return {value.asString()};
    for (; !rows.eof(); rows.next())
        if (mark.asInteger() == 1)
            values << value.asString();
    return values;
}

// Wrapping the caller's statement as T lets the search conditions name its result columns,
// whatever WHERE it has inside. The filter marker stays ahead of the order marker.
QStringList TF_PesquisaGlobal5Report::baseLines() const {
    return {QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "),
            lookup::filterMarker(), lookup::orderMarker()};
}

void TF_PesquisaGlobal5Report::RecarregaConsulta() {
    Query1->close();
    Query1->sql().setStrings(baseLines());
    Query1->open();
}

void TF_PesquisaGlobal5Report::LimpaParametros() {
    parametrosPesquisa = TParametrosPesquisa{};
}

bool TF_PesquisaGlobal5Report::filtersActive() const {
    // isHidden() reports the panel's own flag; isVisible() would be false while the dialog is not
    // yet shown, which is when run asks.
    return !pnlAtivo->isHidden();
}

void TF_PesquisaGlobal5Report::searchClick() {
    const bool situation = filtersActive();
    // With neither box ticked there is no situation to filter by, so the rows already shown stay.
    if (situation && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        ui::information(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return;
    }
    {
        // The block ends the hourglass before acceptSingleRow can close the dialog.
        lookup::WaitCursor hourglass;
        // The statement runs again from its own text, so its own marks come back.
        QStringList lines = lookup::filteredLines(baseLines(), ComboBox1->currentText(), ComboBox2->currentText(),
                                                  Word_Search->text(), letterCase());
        // After the order marker, a comment, the condition continues the WHERE line.
        if (situation) {
            const QString flag = parametrosPesquisa.nomeCampoAtivo;
            // With ATIVO as the field, Ativos alone adds ATIVO = 1 and Inativos alone ATIVO = 0;
            // both ticked add no condition.
            if (chkAtivos->isChecked() && !chkInativos->isChecked())
                lines << QStringLiteral(" AND ") + flag + QStringLiteral(" = 1 ");
            else if (chkInativos->isChecked() && !chkAtivos->isChecked())
                lines << QStringLiteral(" AND ") + flag + QStringLiteral(" = 0 ");
            else
                lines << QString();
        }
        Query1->close();
        Query1->sql().setStrings(lines);
        Query1->open();
    }
    // The search that shows the dialog never ends it.
    if (!showing_)
        acceptSingleRow();
}

// DBGrid1 is hidden in this dialog, and a hidden widget cannot take the focus.
void TF_PesquisaGlobal5Report::focusGrid() {
    cxGrid1->setFocus();
}

void TF_PesquisaGlobal5Report::FormShow() {
    LookupDialog::FormShow();
    // setChecked() emits no clicked signal, so setting the boxes does not start their handlers.
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    // The rollback restores the flag even when the search throws; left set, it would keep later
    // searches from accepting a single row.
    const QScopedValueRollback<bool> showing(showing_, true);
    searchClick();
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick() {
    if (Query1->isEmpty())
        return;
    // chosenValues collects ticked rows, so the clicked row is ticked first; rows ticked earlier
    // are returned with it.
    if (parametrosPesquisa.utilizaMultiplasSelecao)
        cxGrid1->markCurrent(1);
    B_OK->click();
}

// The function given to remark yields a row's new mark; 1 is the value chosenValues looks for.
void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() {
    cxGrid1->remark([](int) { return 1; });
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() {
    cxGrid1->remark([](int) { return 0; });
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() {
    // A mark of 0 becomes 1, and a mark of any other value becomes 0.
    cxGrid1->remark([](int mark) { return mark == 0 ? 1 : 0; });
}
