#pragma once
// The base of the consultation windows: the single form with a search button and the buttons for
// details, printing and a chart, which descendants bind to their own handlers. Descendants bind
// CliqueTitulo as the title-click handler of their grids: their statements end without an ORDER BY
// of their own, the first click appends the filter and order markers and the order line, and later
// clicks replace only the order section, so filter lines a descendant keeps between the markers stay.

#include "forms/C_Form5.h"

namespace ui {
class DataGrid;
}

class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);

    QWidget* ToolButton1;
    ui::FlatButton* B_Localiza;
    ui::FlatButton* b_detalhe;
    ui::FlatButton* b_imprime;
    ui::FlatButton* b_grafico;

    // Orders the query behind the grid ascending by the clicked column.
    void CliqueTitulo(ui::DataGrid& grid, int Column);
    // Leaves the form with no focused control, so that the control that had the focus hands over its
    // pending value before a search or save runs. Descendants that replace it call it first.
    virtual void B_LocalizaClick();
};
