#pragma once
// The oldest single-selection lookup dialog. The caller writes the whole statement into Query
// (database "Data_Base"), sets ResultField and WordSearch, and calls Open. With WordSearch the
// statement compares an upper-cased column with LIKE :WordSearch; the dialog fills that parameter
// from the search box (in capitals, with the match mode's wildcards), never the statement text.
// Title clicks sort through OrdenaPeloTitulo. Every column of the row accepted last stays readable
// through GetResults.
//
// Keys belong to menus: the grid's (F3 search, Enter OK, Esc Cancel) answers only while the grid has
// the focus, the search panel's (Enter searches, then the grid takes the focus) only inside the panel.

#include "forms/C_Global_Form5.h"

#include <QVariant>
#include <QVector>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace db {
class DataSource;
class Query;
} // namespace db

namespace ui {
class DataGrid;
class FlatButton;
class PopupMenu;
} // namespace ui

class TF_PesquisaGlobal : public TF_Global_Form5 {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);

    ui::FlatButton* B_OK;
    ui::FlatButton* B_Cancela;
    QWidget* Panel1;
    QLabel* Label1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QLineEdit* Word_Search;
    QPushButton* B_Pesquisa;
    ui::DataGrid* DBGrid1;
    db::Query* Query;
    db::DataSource* DataSource1;
    ui::PopupMenu* PopupMenu1;
    QAction* Pesquisar1;
    QAction* OK1;
    QAction* Cancela1;
    ui::PopupMenu* PopupMenu2;
    QAction* Pesquisar2;

    // Column, from 1 over all columns of the result, whose value Open returns.
    qint32 ResultField = 1;
    // Shows the search panel and fills the parameter WordSearch.
    bool WordSearch = false;

    // Shows the dialog modal; the value of column ResultField of the row chosen with OK, null when
    // the user cancels or OK finds no row. The query is closed when it returns.
    QVariant Open();
    // Column index (from 1) of the row accepted last; null outside the columns of that row.
    QVariant GetResults(qint32 index) const;

    void B_OKClick();
    void B_CancelaClick();
    void B_PesquisaClick();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column);
    void OK1Click();
    void Cancela1Click();
    void Pesquisar1Click();
    void Pesquisar2Click();

protected:
    void FormShow();
    void showEvent(QShowEvent* event) override;

private:
    void fillWordSearch();

    QVector<QVariant> Results;
};

// The module-wide instance, created at load and freed by LibExit; null outside that time.
extern TF_PesquisaGlobal* F_PesquisaGlobal;
