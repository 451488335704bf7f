#pragma once
// The shared single-selection lookup with a strip search: as TF_PesquisaGlobal2, plus an initial
// order column, a ROWID column kept out of sight, operators led by "Iniciado", and a search that
// leaves exactly one row accepting it at once. One instance, F_PesquisaGlobal5, lives from module
// load to unload and serves every caller.

#include "lookup/LookupDialog.h"

namespace db {
class Query;
}

namespace ui {
class FlatButton;
}

class TF_PesquisaGlobal5 : public lookup::LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* owner = nullptr);

    db::Query* Query;
    ui::FlatButton* B_Localiza;

    // The value of column ResultField (from 1, over every column, ROWID included) of the row chosen
    // with OK; null when the user cancelled or the result was empty. OrderField, when not empty,
    // is the initial order. A statement that cannot be opened fails before the dialog shows.
    // DefaultOperator 1 is "Iniciado", 3 "Contendo".
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField);

    void B_LocalizaClick() { searchClick(); }
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
