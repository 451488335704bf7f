#pragma once
// The multi-selection lookup: the strip-search lookup (as TF_PesquisaGlobal5) with a grid that
// selects several rows (click, Ctrl+click, Shift with the arrows, "Selecionar &Tudo") and a list of
// texts as its result. Callers create one for each use and release it afterwards.

#include "lookup/LookupDialog.h"

#include <QPointer>
#include <QStringList>

#include <optional>

namespace db {
class Query;
}

namespace ui {
class FlatButton;
}

enum pgStyleMultiplaSelecao { pgSingleMultiplaSelecao = 0, pgWordSearchMultiplaSelecao = 1 };

class TF_PesquisaMultiplaSelecao5 : public lookup::LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaMultiplaSelecao5(QWidget* owner = nullptr);

    db::Query* QueryConsulta;
    ui::FlatButton* B_SelecionarTudo;
    ui::FlatButton* B_Localiza;

    // The values of column ResultField (from 1, over every column) of the chosen rows on OK, as
    // texts (a null is an empty text): every selected row in row order; with none selected, the
    // only row of a one-row result, else an empty list.
    // std::nullopt when the user cancelled. A statement that cannot be opened fails before the
    // dialog shows. DefaultOperator 1 is "Iniciado", 3 "Contendo".
    std::optional<QStringList> Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                    pgStyleMultiplaSelecao Style, const QString& OrderField);

    // Selects every row of the result; the last one becomes the current row.
    void B_SelecionarTudoClick();
    void B_LocalizaClick() { searchClick(); }

private:
    QStringList chosenValues(int ResultField);
    bool holdsOneRow();
};

// The multi-selection lookup created last; empty once it is released.
extern QPointer<TF_PesquisaMultiplaSelecao5> F_PesquisaMultiplaSelecao5;
