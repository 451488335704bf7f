#pragma once
// What every marker-based lookup dialog is: the caller's statement wrapped in the marker layout
// (LookupSql.h) and shown in a read-only grid, a search panel that filters it by one column,
// column titles that sort it, and OK and Cancel with their keys. The dialogs add what they return.
//
// Two variants share it. A panel search (TF_PesquisaGlobal2) has its "&Pesquisar" button and its
// Enter key on the whole search panel and never closes by itself. A strip search
// (TF_PesquisaGlobal5 and the multi-selection lookup) has "&Localizar" on the tool strip, enabled
// while the search box holds text, answers Enter as a search only in the search box, keeps a ROWID
// column out of sight and out of the column list, accepts a search that leaves exactly one row and
// ends the user's action quietly on the first row when it leaves more.
//
// Keys: Enter means OK and Esc Cancel anywhere (the window's menu), F3 searches when the panel is
// shown, Enter in the search control searches and then puts the focus on the grid.
//
// The dialogs are reused: the search text and the letter-case button stay for the next caller, the
// lists, the grid and the statement are rebuilt by every Open.

#include "forms/C_Global_Form5.h"
#include "lookup/LookupSql.h"

#include <QVariant>

#include <functional>

class QAbstractButton;
class QAction;
class QComboBox;
class QLineEdit;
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

// pgSingle: no search panel, the user can only sort, pick and cancel. pgWordSearch: panel shown.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

namespace lookup {

class InnerPopupMenu;

class LookupDialog : public TF_Global_Form5 {
    Q_OBJECT
public:
    ui::FlatButton* B_OK;
    ui::FlatButton* B_Cancela;
    QWidget* Panel1;
    QComboBox* ComboBox1; // the result's columns
    QComboBox* ComboBox2; // the operators
    QLineEdit* Word_Search;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    ui::DataGrid* DBGrid1;
    db::DataSource* DataSource1;
    ui::PopupMenu* PopupMenu1; // the window's menu
    QAction* Pesquisar1;
    QAction* OK1;
    QAction* Cancela1;
    InnerPopupMenu* PopupMenu2; // the search control's menu
    QAction* Localizar1;
    // 1 when Open showed the search panel, 0 otherwise; FormShow places the focus by it.
    int Tag = 0;

    void B_OKClick();
    void B_CancelaClick();
    void DBGrid1DblClick();
    void OK1Click();
    void Cancela1Click();
    void Pesquisar1Click();
    void Localizar1Click();
    void DBGrid1TitleClick(int column);

protected:
    enum class Variant { PanelSearch, StripSearch };

    struct Design {
        Variant variant;
        QString queryName; // object name of the dialog's query
        QSize clientSize;
    };

    LookupDialog(QWidget* owner, const Design& design);

    db::Query& query() const { return *query_; }
    QAbstractButton* searchButton() const { return searchButton_; }

    // Wraps SQL in the marker layout and opens it (a failure reaches the caller before anything is
    // shown), fills and preselects the lists (DefaultField and DefaultOperator count from 1; the
    // column counts over every column of the result), shows the dialog modally and, when it ends
    // with OK, runs readResult while the query is still open. The query is closed on every way out.
    bool openModal(const QString& SQL, int DefaultField, int DefaultOperator, bool wordSearch,
                   const QString& OrderField, const std::function<void()>& readResult);

    // The value of column resultField (from 1, over every column) of the current row; null when
    // the result is empty.
    QVariant currentValue(int resultField) const;

    // The search button's click: filters by the panel's choices; a strip search then accepts a
    // single row or goes back to the first of several and ends the action (acceptSingleRow).
    virtual void searchClick();
    // Clicks OK when the result holds exactly one row; with two or more goes back to the first and
    // ends the user's action quietly; with none does nothing.
    void acceptSingleRow();
    // Where Enter in the search control leaves the focus after a search that kept the dialog open.
    virtual void focusGrid();
    LetterCase letterCase() const;

    virtual void FormShow();
    void showEvent(QShowEvent* event) override;

private:
    void prepare(const QString& SQL, int DefaultField, int DefaultOperator, bool wordSearch, const QString& OrderField);
    void fillColumnList(int DefaultField);
    void QueryAfterOpen();
    void Word_SearchChange();

    Variant variant_;
    db::Query* query_;
    QAbstractButton* searchButton_;
};

} // namespace lookup
