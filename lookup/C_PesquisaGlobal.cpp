/*
 * Runs a modal search over the statement its caller has placed in Query and hands back one column
 * of the chosen row. Open shows the dialog, showEvent leads to FormShow, which prepares the search
 * panel and runs the query, and B_OK or B_Cancela ends the dialog. Menu items and double clicks
 * press the buttons, so both routes share one handler. Query has to stay open until Open has
 * copied the row into Results.
 */
#include "lookup/C_PesquisaGlobal.h"

#include "lookup/LookupSql.h"
#include "lookup/OrdenaPeloTitulo.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "ui/DataGrid.h"
#include "ui/FlatButton.h"
#include "ui/Guard.h"
#include "ui/MessageHub.h"
#include "ui/PopupMenu.h"
#include "ui/ToolStrip.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

// Initialisers run in the header's declaration order, which puts Panel1 and DBGrid1 ahead of the
// controls and menus that take them as parent.
TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent)
    : TF_Global_Form5(parent), B_OK(Panel_ToolBar->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString())),
      B_Cancela(Panel_ToolBar->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString())),
      Panel1(new QWidget(this)), Label1(new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1)),
      RadioButton1(new QRadioButton(QStringLiteral("Conteúdo"), Panel1)),
      RadioButton2(new QRadioButton(QStringLiteral("Iniciado por"), Panel1)),
      RadioButton3(new QRadioButton(QStringLiteral("Finalizado por"), Panel1)), Word_Search(new QLineEdit(Panel1)),
      B_Pesquisa(new QPushButton(QStringLiteral("&Pesquisar"), Panel1)), DBGrid1(new ui::DataGrid(this)),
      Query(new db::Query(this)), DataSource1(new db::DataSource(this)), PopupMenu1(new ui::PopupMenu(DBGrid1)),
      Pesquisar1(
          PopupMenu1->addItem(QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"), QKeySequence(Qt::Key_F3))),
      OK1(nullptr), Cancela1(nullptr), PopupMenu2(new ui::PopupMenu(Panel1)),
      Pesquisar2(PopupMenu2->addItem(QStringLiteral("Pesquisar2"), QStringLiteral("&Localizar"))) {
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    // The look's fixed border gives way to a window the user may size.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(426, 336);

    // The separator belongs between Pesquisar1 and the next two items, so OK1 and Cancela1 start
    // null in the initialiser list and are added here.
    PopupMenu1->addSeparator();
    OK1 = PopupMenu1->addItem(QStringLiteral("OK1"), QStringLiteral("OK"));
    OK1->setShortcuts(ui::enterKeys());
    Cancela1 = PopupMenu1->addItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape));
    Pesquisar2->setShortcuts(ui::enterKeys());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label1->setObjectName(QStringLiteral("Label1"));
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    Query->setObjectName(QStringLiteral("Query"));
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));

    RadioButton1->setChecked(true);
    // Enter in the panel is the search menu's; the button must not take it as a dialog's default.
    B_Pesquisa->setAutoDefault(false);
    Query->setDatabaseName(QStringLiteral("Data_Base"));
    DataSource1->setQuery(Query);
    DBGrid1->setDataSource(DataSource1);

    auto* panelLayout = new QGridLayout(Panel1);
    panelLayout->addWidget(Label1, 0, 0);
    panelLayout->addWidget(RadioButton1, 0, 1);
    panelLayout->addWidget(RadioButton2, 0, 2);
    panelLayout->addWidget(RadioButton3, 0, 3);
    panelLayout->addWidget(Word_Search, 1, 0, 1, 3);
    panelLayout->addWidget(B_Pesquisa, 1, 3);

    WorkLayout()->addWidget(Panel1);
    WorkLayout()->addWidget(DBGrid1, 1);

    ui::connectGuarded(B_OK, &QAbstractButton::clicked, this, &TF_PesquisaGlobal::B_OKClick);
    ui::connectGuarded(B_Cancela, &QAbstractButton::clicked, this, &TF_PesquisaGlobal::B_CancelaClick);
    ui::connectGuarded(B_Pesquisa, &QAbstractButton::clicked, this, &TF_PesquisaGlobal::B_PesquisaClick);
    ui::connectGuarded(DBGrid1, &QAbstractItemView::doubleClicked, this, &TF_PesquisaGlobal::DBGrid1DblClick);
    ui::connectGuarded(DBGrid1, &ui::DataGrid::titleClicked, this, &TF_PesquisaGlobal::DBGrid1TitleClick);
    ui::connectGuarded(OK1, &QAction::triggered, this, &TF_PesquisaGlobal::OK1Click);
    ui::connectGuarded(Cancela1, &QAction::triggered, this, &TF_PesquisaGlobal::Cancela1Click);
    ui::connectGuarded(Pesquisar1, &QAction::triggered, this, &TF_PesquisaGlobal::Pesquisar1Click);
    ui::connectGuarded(Pesquisar2, &QAction::triggered, this, &TF_PesquisaGlobal::Pesquisar2Click);
}

QVariant TF_PesquisaGlobal::Open() {
    // The query is closed however the showing ends.
    struct QueryCloser {
        db::Query* query;
        ~QueryCloser() { query->close(); }
    } closer{Query};

    // Centres by subtracting the dialog's own middle: on a 1920 by 1080 area at the origin, a 426
    // by 336 dialog goes to 959 - 212 = 747 and 539 - 167 = 372.
    if (QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    if (ui::showModal(*this) != int(ui::ModalResult::Ok))
        return {};

    // A query that failed to open shows no row and has no columns to keep.
    const int columns = Query->active() ? Query->fieldCount() : 0;
    // A cancel has returned above, so the row accepted before it stays readable; an OK replaces
    // it, with an empty list if the query is not open.
    Results.clear();
    for (int i = 0; i < columns; ++i)
        Results.append(Query->field(i).value());
    if (!Query->active())
        return {};
    // ResultField counts from 1 and fields from 0, so 1 reads field 0. The value is taken before
    // closer closes the query.
    return Query->field(ResultField - 1).value();
}

// Index 0 and numbers past the last column fall outside the vector, where value() gives a null
// QVariant instead of failing.
QVariant TF_PesquisaGlobal::GetResults(qint32 index) const {
    return Results.value(index - 1);
}

void TF_PesquisaGlobal::showEvent(QShowEvent* event) {
    TF_Global_Form5::showEvent(event);
    // Spontaneous events come from the window system, such as a restore after minimising, and must
    // not clear the search. The guard keeps an exception from leaving a Qt event handler.
    if (!event->spontaneous())
        ui::guarded([this] { FormShow(); });
}

void TF_PesquisaGlobal::FormShow() {
    // Without the panel F3 is off, as the statement then need not have the parameter that a search
    // fills.
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        Word_Search->setFocus();
        // The parameter needs its value before the query opens below. The box was just cleared,
        // but the match mode is the one left from the last use.
        fillWordSearch();
    } else {
        DBGrid1->setFocus();
    }
    Query->close();
    Query->open();
}

// Turns the box into a LIKE pattern: par gives %PAR% under Conteúdo, PAR% under Iniciado por and
// %PAR under Finalizado por.
void TF_PesquisaGlobal::fillWordSearch() {
    const QString text = lookup::trimmedControls(lookup::searchValue(Word_Search->text(), lookup::LetterCase::Upper));
    const QString wildcard = QStringLiteral("%");
    QString pattern = wildcard + text + wildcard;
    if (RadioButton2->isChecked())
        pattern = text + wildcard;
    else if (RadioButton3->isChecked())
        pattern = wildcard + text;
    Query->paramByName(QStringLiteral("WordSearch")).setAsString(pattern);
}

void TF_PesquisaGlobal::B_PesquisaClick() {
    fillWordSearch();
    Query->close();
    Query->open();
}

void TF_PesquisaGlobal::B_OKClick() {
    accept();
}

void TF_PesquisaGlobal::B_CancelaClick() {
    reject();
}

// Pressing the button, not calling accept(), means a disabled B_OK also stops the double click.
void TF_PesquisaGlobal::DBGrid1DblClick() {
    B_OK->click();
}

void TF_PesquisaGlobal::DBGrid1TitleClick(int column) {
    OrdenaPeloTitulo(*DBGrid1, column);
}

void TF_PesquisaGlobal::OK1Click() {
    B_OK->click();
}

void TF_PesquisaGlobal::Cancela1Click() {
    B_Cancela->click();
}

void TF_PesquisaGlobal::Pesquisar1Click() {
    B_Pesquisa->click();
}

// The search runs inside click(); the focus then moves to the grid, where the next Enter belongs
// to OK1.
void TF_PesquisaGlobal::Pesquisar2Click() {
    B_Pesquisa->click();
    DBGrid1->setFocus();
}
