/*
 * Builds the lookup window in one of two variants and takes a single query through each use.
 * openModal opens the wrapped statement, fills the lists, shows the window, lets the caller read
 * the result after OK and closes the query. In between, searches and title clicks hand that query
 * to AplicaFiltro and AplicaOrdem, and the grid shows it through DataSource1. The menu's OK and
 * Cancela and the double click press the matching button instead of closing the window themselves.
 */
#include "lookup/LookupDialog.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "lookup/InnerPopupMenu.h"
#include "ui/DataGrid.h"
#include "ui/FlatButton.h"
#include "ui/Guard.h"
#include "ui/MessageHub.h"
#include "ui/PopupMenu.h"
#include "ui/ToolStrip.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace lookup {

namespace {

// The order matters because DefaultOperator is a position in this list: 1 is "Iniciado" in a strip
// search but "Contendo" in a panel search. From 4 ("=") on, both variants agree.
QStringList operatorsOf(bool strip) {
    const QStringList words =
        strip ? QStringList{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo")}
              : QStringList{QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado")};
    return words + QStringList{QStringLiteral("="), QStringLiteral("<"),  QStringLiteral("<="),
                               QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
}

// Hands back the same pointer, so a widget can be created, named and stored within one member
// initializer.
template <typename Widget> Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Closes the dialog's query however Open ends.
class QueryCloser {
public:
    explicit QueryCloser(db::Query& query) : query_(query) {}
    ~QueryCloser() { query_.close(); }
    QueryCloser(const QueryCloser&) = delete;
    QueryCloser& operator=(const QueryCloser&) = delete;

private:
    db::Query& query_;
};

} // namespace

// Members are initialized in the order the class declares them, not the order written here. Panel1
// therefore has to be declared before the controls it parents, and Pesquisar1's caption reads
// design.variant because variant_ comes later and is still unset at that point.
LookupDialog::LookupDialog(QWidget* owner, const Design& design)
    : TF_Global_Form5(owner), B_OK(Panel_ToolBar->addButton(QStringLiteral("B_OK"), QStringLiteral("&OK"), QString())),
      B_Cancela(Panel_ToolBar->addButton(QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString())),
      Panel1(named(new QWidget(this), "Panel1")), ComboBox1(named(new QComboBox(Panel1), "ComboBox1")),
      ComboBox2(named(new QComboBox(Panel1), "ComboBox2")), Word_Search(named(new QLineEdit(Panel1), "Word_Search")),
      RadioMaiuscula(named(new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1), "RadioMaiuscula")),
      RadioMinuscula(named(new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1), "RadioMinuscula")),
      RadioIdentico(named(new QRadioButton(QStringLiteral("&Idêntico"), Panel1), "RadioIdentico")),
      DBGrid1(named(new ui::DataGrid(this), "DBGrid1")), DataSource1(named(new db::DataSource(this), "DataSource1")),
      PopupMenu1(named(new ui::PopupMenu(this), "PopupMenu1")),
      Pesquisar1(PopupMenu1->addItem(QStringLiteral("Pesquisar1"),
                                     design.variant == Variant::StripSearch ? QStringLiteral("&Localizar")
                                                                            : QStringLiteral("&Pesquisar"),
                                     QKeySequence(Qt::Key_F3))),
      OK1(nullptr), Cancela1(nullptr), PopupMenu2(nullptr), Localizar1(nullptr), variant_(design.variant),
      query_(named(new db::Query(this), design.queryName.toLatin1().constData())), searchButton_(nullptr) {
    const bool strip = variant_ == Variant::StripSearch;
    setWindowTitle(QStringLiteral("Pesquisa "));
    // The look's fixed border gives way to a window the user may size.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(design.clientSize);

    PopupMenu1->addSeparator();
    OK1 = PopupMenu1->addItem(QStringLiteral("OK1"), QStringLiteral("OK"));
    OK1->setShortcuts(ui::enterKeys());
    Cancela1 = PopupMenu1->addItem(QStringLiteral("Cancela1"), QStringLiteral("Cancela"), QKeySequence(Qt::Key_Escape));

    query_->setDatabaseName(QStringLiteral("Data_Base"));
    DataSource1->setQuery(query_);
    DBGrid1->setDataSource(DataSource1);

    ComboBox2->addItems(operatorsOf(strip));
    RadioMaiuscula->setChecked(true);
    auto* panel = new QGridLayout(Panel1);
    panel->addWidget(ComboBox1, 0, 0);
    panel->addWidget(ComboBox2, 0, 1);
    panel->addWidget(Word_Search, 0, 2, 1, 3);
    panel->addWidget(RadioMaiuscula, 1, 2);
    panel->addWidget(RadioMinuscula, 1, 3);
    panel->addWidget(RadioIdentico, 1, 4);
    panel->setColumnStretch(2, 1);

    if (strip) {
        Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"));
        auto* localiza = Panel_ToolBar->addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                                  QStringLiteral("Localiza um registro"));
        // The search box starts empty and textChanged reports only changes, so the button has to
        // start disabled here.
        localiza->setEnabled(false);
        searchButton_ = localiza;
        ui::connectGuarded(Word_Search, &QLineEdit::textChanged, this, &LookupDialog::Word_SearchChange);
        ui::connectGuarded(DataSource1, &db::DataSource::opened, this, &LookupDialog::QueryAfterOpen);
    } else {
        auto* pesquisa = named(new QPushButton(QStringLiteral("&Pesquisar"), Panel1), "B_Pesquisa");
        // Enter belongs to the panel's menu, which also moves on to the grid.
        pesquisa->setAutoDefault(false);
        panel->addWidget(pesquisa, 0, 5);
        searchButton_ = pesquisa;
    }
    // The search control's Enter: the search box alone in a strip search, the whole panel otherwise.
    PopupMenu2 = named(new InnerPopupMenu(strip ? static_cast<QWidget*>(Word_Search) : Panel1), "PopupMenu2");
    Localizar1 =
        PopupMenu2->addInnerItem(QStringLiteral("Localizar1"),
                                 strip ? QStringLiteral("Localizar") : QStringLiteral("&Localizar"), ui::enterKeys());

    WorkLayout()->addWidget(Panel1);
    WorkLayout()->addWidget(DBGrid1, 1);

    ui::connectGuarded(B_OK, &QAbstractButton::clicked, this, &LookupDialog::B_OKClick);
    ui::connectGuarded(B_Cancela, &QAbstractButton::clicked, this, &LookupDialog::B_CancelaClick);
    ui::connectGuarded(searchButton_, &QAbstractButton::clicked, this, &LookupDialog::searchClick);
    ui::connectGuarded(DBGrid1, &QAbstractItemView::doubleClicked, this, &LookupDialog::DBGrid1DblClick);
    ui::connectGuarded(DBGrid1, &ui::DataGrid::titleClicked, this, &LookupDialog::DBGrid1TitleClick);
    ui::connectGuarded(OK1, &QAction::triggered, this, &LookupDialog::OK1Click);
    ui::connectGuarded(Cancela1, &QAction::triggered, this, &LookupDialog::Cancela1Click);
    ui::connectGuarded(Pesquisar1, &QAction::triggered, this, &LookupDialog::Pesquisar1Click);
    ui::connectGuarded(Localizar1, &QAction::triggered, this, &LookupDialog::Localizar1Click);
}

bool LookupDialog::openModal(const QString& SQL, int DefaultField, int DefaultOperator, bool wordSearch,
                             const QString& OrderField, const std::function<void()>& readResult) {
    // Declared before prepare so that the query is closed even when opening it fails; on OK it is
    // destroyed only after readResult has run.
    const QueryCloser closer(*query_);
    prepare(SQL, DefaultField, DefaultOperator, wordSearch, OrderField);
    if (ui::showModal(*this) != int(ui::ModalResult::Ok))
        return false;
    readResult();
    return true;
}

void LookupDialog::prepare(const QString& SQL, int DefaultField, int DefaultOperator, bool wordSearch,
                           const QString& OrderField) {
    // Has to come first: fillColumnList takes the column names from the opened query.
    MontaSQLPesquisa(*query_, SQL, OrderField);
    searchButton_->setVisible(wordSearch);
    Panel1->setVisible(wordSearch);
    // Without this, F3 would still filter by whatever the hidden panel holds from an earlier use.
    Pesquisar1->setEnabled(wordSearch);
    Tag = wordSearch ? 1 : 0;
    if (!wordSearch)
        return;
    fillColumnList(DefaultField);
    // Positions count from 1, so 3 selects index 2; 0 would become -1, which leaves the combo box
    // with no entry chosen.
    ComboBox2->setCurrentIndex(DefaultOperator - 1);
}

void LookupDialog::fillColumnList(int DefaultField) {
    ComboBox1->clear();
    int rowId = -1;
    for (int column = 0; column < query_->fieldCount(); ++column) {
        const QString name = query_->field(column).fieldName();
        ComboBox1->addItem(name);
        if (name.toUpper() == QLatin1String("ROWID"))
            rowId = column;
    }
    // DefaultField counts over every column, ROWID included; the entry chosen stays chosen when
    // the ROWID entry goes.
    ComboBox1->setCurrentIndex(DefaultField - 1);
    // With columns ROWID, A and B and DefaultField 2, index 1 picks A; removing entry 0 moves A to
    // index 0 and it stays current.
    if (variant_ == Variant::StripSearch && rowId >= 0)
        ComboBox1->removeItem(rowId);
}

// A resultField of 1 reads field(0). The value is whatever row the cursor is on, so call it before
// the query is closed; a closed query gives a null value, just as an empty one does.
QVariant LookupDialog::currentValue(int resultField) const {
    if (!query_->active() || query_->isEmpty())
        return {};
    return query_->field(resultField - 1).value();
}

LetterCase LookupDialog::letterCase() const {
    if (RadioMinuscula->isChecked())
        return LetterCase::Lower;
    if (RadioIdentico->isChecked())
        return LetterCase::Exact;
    return LetterCase::Upper;
}

void LookupDialog::searchClick() {
    // The column and operator go as their texts, not as list positions, so the variants' different
    // operator order and the removed ROWID entry do not matter here.
    AplicaFiltro(*query_, ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text(), letterCase());
    if (variant_ == Variant::StripSearch)
        acceptSingleRow();
}

void LookupDialog::acceptSingleRow() {
    if (query_->isEmpty())
        return;
    // Tells one row from several without counting: with one row, next() runs past it, eof() is
    // true and OK is pressed. With three, next() stops on the second, so the cursor returns to the
    // first and abort ends the action; execution must not go on from there, or OK would be pressed
    // for several rows.
    query_->first();
    query_->next();
    if (!query_->eof()) {
        query_->first();
        ui::abort();
    }
    B_OK->click();
}

void LookupDialog::B_OKClick() {
    accept();
}

void LookupDialog::B_CancelaClick() {
    reject();
}

void LookupDialog::DBGrid1DblClick() {
    B_OK->click();
}

void LookupDialog::OK1Click() {
    B_OK->click();
}

void LookupDialog::Cancela1Click() {
    B_Cancela->click();
}

// The search runs even while a strip search's button is disabled (empty search box).
void LookupDialog::Pesquisar1Click() {
    searchClick();
}

// With the base searchClick, a strip search that leaves several rows ends the action inside that
// call, so the focus step below is reached only after a panel search or an empty strip search.
void LookupDialog::Localizar1Click() {
    searchClick();
    // A search that accepted its single row has closed the dialog.
    if (isVisible())
        focusGrid();
}

void LookupDialog::focusGrid() {
    DBGrid1->setFocus();
}

// The grid reports a column position, while the sort is asked for by field name.
void LookupDialog::DBGrid1TitleClick(int column) {
    AplicaOrdem(*query_, DBGrid1->fieldName(column));
}

// Connected only in a strip search, and runs on each opening. The column is hidden in the grid but
// stays in the query, so result positions still count it and it can itself be the returned column.
void LookupDialog::QueryAfterOpen() {
    for (int column = 0; column < DBGrid1->columnCount(); ++column)
        if (DBGrid1->fieldName(column).toUpper() == QLatin1String("ROWID"))
            DBGrid1->setColumnHidden(column, true);
}

void LookupDialog::Word_SearchChange() {
    searchButton_->setEnabled(!Word_Search->text().isEmpty());
}

// Relies on Tag, which prepare sets before the window is shown: without the panel the search box
// is hidden and cannot take the focus, so the grid gets it.
void LookupDialog::FormShow() {
    if (Tag != 1) {
        focusGrid();
        return;
    }
    Word_Search->setFocus();
    // Typing replaces what the previous caller left.
    if (variant_ == Variant::StripSearch)
        Word_Search->selectAll();
}

void LookupDialog::showEvent(QShowEvent* event) {
    TF_Global_Form5::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored; skipping them leaves the focus where the user had it.
    if (!event->spontaneous())
        ui::guarded([this] { FormShow(); });
}

} // namespace lookup
