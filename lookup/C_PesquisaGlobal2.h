#pragma once
// The shared single-selection lookup with a panel search: the caller passes its statement to Open,
// the user filters it by one column and operator, sorts it by a title and picks one row.
// One instance, F_PesquisaGlobal2, lives from module load to unload and serves every caller.

#include "lookup/LookupDialog.h"

class QPushButton;

namespace db {
class Query;
}

class TF_PesquisaGlobal2 : public lookup::LookupDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* owner = nullptr);

    db::Query* Query;
    QPushButton* B_Pesquisa;

    // The value of column ResultField (from 1, over every column) of the row chosen with OK; null
    // when the user cancelled or the result was empty. A statement that cannot be opened fails
    // before the dialog shows. DefaultOperator 1 is "Contendo".
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    void B_PesquisaClick() { searchClick(); }
};

extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
