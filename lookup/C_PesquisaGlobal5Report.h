#pragma once
// The lookup made for report filters: the strip-search lookup (as TF_PesquisaGlobal5) over a grid
// that, in multi-selection, shows the statement's first column SEL (1 marked, 0 not) as check
// boxes, with buttons that mark all, unmark all or invert. A statement with an active flag column
// (its last one) gets the "Ativos"/"Inativos" boxes, which restrict the rows, and shows inactive
// rows in red.
//
// Every search runs the caller's statement again, so it brings back the statement's own marks;
// ticks live only in the fetched rows (the query keeps cached updates) and never reach the server.
// A title click sorts the grid only; the list comes back in the statement's row order.
//
// One instance, F_PesquisaGlobal5Report, lives from module load to unload and serves every caller.

#include "lookup/LookupDialog.h"

#include <QStringList>
#include <QVariant>

#include <optional>

class QCheckBox;

namespace db {
class Query;
}

namespace ui {
class FlatButton;
}

namespace lookup {
class ReportGrid;
}

struct TParametrosPesquisa {
    QString Sql;
    // Single selection: the returned column from 1 over every column. Multi-selection: counted
    // after SEL (1 is the column right after it).
    QVariant ResultField = 1;
    // Entry of the column list (which holds neither SEL nor the active flag), from 1.
    QVariant DefaultField = 2;
    // Entry of "Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>", from 1.
    QVariant DefaultOperator = 3;
    // The active flag column in capitals; empty: "ATIVO" when the statement's text holds ATIVO.
    QString nomeCampoAtivo;
    // Kept for the caller; the search panel always shows.
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
};

class TF_PesquisaGlobal5Report : public lookup::LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* owner = nullptr);

    // Filled by the caller before Open; back at its defaults whenever no Open runs.
    TParametrosPesquisa parametrosPesquisa;

    db::Query* Query1;
    ui::FlatButton* B_Localiza;
    QWidget* pnlAtivo;
    QCheckBox* chkAtivos;
    QCheckBox* chkInativos;
    lookup::ReportGrid* cxGrid1;
    QWidget* pnlMultiplasSelecao;
    ui::FlatButton* b_SelecionarTodos;
    ui::FlatButton* b_DesmarcarTodos;
    ui::FlatButton* b_InverterSelecao;

    // The chosen values as texts (a null is an empty text) on OK, std::nullopt otherwise.
    // Multi-selection: the values of every marked row in the statement's row order, or the only
    // row's whatever its mark. Single selection: the current row's (an empty text when the result
    // is empty). A failure (a statement the server rejects, more columns than the grid has) is not
    // reported and gives std::nullopt.
    std::optional<QStringList> Open();

    void B_LocalizaClick() { searchClick(); }
    void chkAtivosClick() { searchClick(); }
    void chkInativosClick() { searchClick(); }
    void cxGrid1DBTableView1DblClick();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();

protected:
    // Reruns the statement with the panel's filter and the active-flag condition.
    void searchClick() override;
    void focusGrid() override;
    void FormShow() override;

private:
    std::optional<QStringList> run();
    QStringList chosenValues(bool multiSelection, int resultField);
    QStringList baseLines() const;
    void RecarregaConsulta();
    void LimpaParametros();
    bool filtersActive() const;

    bool showing_ = false;
};

extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
