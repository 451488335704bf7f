/*
 * Lists the recorded accounting inconsistencies in a grid with a row total and prints them as a
 * report. One query feeds both through DS_Inconsistencia: the model copies its rows for the grid,
 * and the report reads them through Q_Relatorio. Each reload resets the model, which leads to
 * updateFooter and placeFooter. The constructor connects all of this before it opens the query, so
 * the first rows already pass along the whole chain. Company and period texts are gathered once in
 * FormCreate and put on the report just before printing.
 */
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"

#include "errors/FieldColumnsModel.h"
#include "errors/InconsistencyReportLayout.h"

#include "data/RotinasBanco.h"
#include "forms/NumberText.h"

#include "db/DataSource.h"
#include "db/FormatSettings.h"
#include "db/Query.h"
#include "report/Report.h"
#include "report/TextElements.h"
#include "ui/FlatButton.h"
#include "ui/Guard.h"
#include "ui/ToolStrip.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

// A QPointer becomes null when the window is destroyed, so the destructor need not reset it.
QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;

namespace {

// The columns of cxGrid1DBTableView1, named after their fields (cxGrid1DBTableView1CODIGO_EMPRESA, ...).
std::vector<FieldColumn> gridColumns() {
    // The second entry of each line must be a column of the select in the constructor. The last
    // width is 0, which leaves that column to take up the remaining space.
    return {
        {QStringLiteral("Empresa"), QStringLiteral("CODIGO_EMPRESA"), 76},
        {QStringLiteral("Data"), QStringLiteral("DATA"), 74},
        {QStringLiteral("Chave"), QStringLiteral("CHAVE"), 69},
        {QStringLiteral("Espécie"), QStringLiteral("ESPECIE"), 126},
        {QStringLiteral("Documento"), QStringLiteral("DOCUMENTO"), 146},
        {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 0},
    };
}

// Only the date part is used, in the workstation's pattern; an invalid value gives an empty text.
QString shortDate(const QDateTime& value) {
    return value.date().toString(db::formatSettings().shortDatePattern);
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* owner)
    : TF_Single_Form5(owner), B_Imprime(nullptr), cxGrid1(new QWidget(this)),
      cxGrid1DBTableView1(new QTableView(cxGrid1)), cxGrid1Footer(nullptr), Q_Inconsistencia(new db::Query(this)),
      DS_Inconsistencia(new db::DataSource(this)), Relatorio(new report::Report(this)),
      model_(new FieldColumnsModel(gridColumns(), this)) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(885, 560);

    // Panel_ToolBar is the base's, so the button can be made only here; the initialiser list just
    // sets B_Imprime to null.
    Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"));
    B_Imprime = Panel_ToolBar->addButton(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                                         QStringLiteral("Imprimir o relatório"));
    ui::connectGuarded(B_Imprime, &QAbstractButton::clicked, this,
                       &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);

    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setModel(model_);
    cxGrid1DBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1DBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1DBTableView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab moves on to the next control instead of from cell to cell.
    cxGrid1DBTableView1->setTabKeyNavigation(false);
    // A compact face, so that a date fits its 74-pixel column as the columns were designed.
    QFont compact = cxGrid1DBTableView1->font();
    compact.setPointSize(8);
    cxGrid1DBTableView1->setFont(compact);
    cxGrid1DBTableView1->verticalHeader()->hide();
    cxGrid1DBTableView1->verticalHeader()->setDefaultSectionSize(QFontMetrics(compact).height() + 6);
    QHeaderView* titles = cxGrid1DBTableView1->horizontalHeader();
    titles->setStretchLastSection(true);
    // Widths can be set before any row exists because the model knows its columns from
    // construction; the header has no sections until setModel has run. A width of 0 is skipped and
    // left to the stretched last section.
    for (int column = 0; column < model_->columnCount(); ++column)
        if (const int width = model_->columns()[std::size_t(column)].width)
            cxGrid1DBTableView1->setColumnWidth(column, width);

    auto* footer = new QFrame(cxGrid1);
    footer->setObjectName(QStringLiteral("cxGrid1FooterPanel"));
    footer->setFrameShape(QFrame::StyledPanel);
    footer->setFixedHeight(fontMetrics().height() + 8);
    // The label is in no layout: placeFooter positions it by hand, as it has to follow a column
    // rather than the panel.
    cxGrid1Footer = new QLabel(footer);
    cxGrid1Footer->setObjectName(QStringLiteral("cxGrid1Footer"));
    cxGrid1Footer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* gridLayout = new QVBoxLayout(cxGrid1);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    gridLayout->addWidget(cxGrid1DBTableView1, 1);
    gridLayout->addWidget(footer);
    WorkLayout()->addWidget(cxGrid1, 1);

    // The total stays under the company column as the user widens or scrolls the columns.
    connect(titles, &QHeaderView::sectionResized, this, &TF_ProcessarContabilizacaoInconsistencia::placeFooter);
    connect(cxGrid1DBTableView1->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &TF_ProcessarContabilizacaoInconsistencia::placeFooter);
    // Opening, closing or swapping the query ends in a model reset, so this one connection keeps
    // the total current.
    connect(model_, &QAbstractItemModel::modelReset, this, &TF_ProcessarContabilizacaoInconsistencia::updateFooter);

    DS_Inconsistencia->setQuery(Q_Inconsistencia);
    model_->setDataSource(DS_Inconsistencia);
    Q_Relatorio.setDataSource(DS_Inconsistencia);
    Relatorio->setPipeline(&Q_Relatorio);
    // The returned labels are elements of Relatorio and are kept to be filled before printing.
    const InconsistencyReportHeader header = layOutInconsistencyReport(*Relatorio);
    pplbEmpresa = header.pplbEmpresa;
    pplbPeriodo = header.pplbPeriodo;
    Relatorio->setBeforePrint([this] { RelatorioBeforePrint(); });

    Q_Inconsistencia->setDatabaseName(QStringLiteral("Data_Base"));
    // The select delivers the description twice: "i.*" brings the full DESCRICAO_ERRO, which the
    // report wraps, and DESCRICAO holds its first 250 characters for the grid's single line.
    Q_Inconsistencia->sql().setText(QStringLiteral("select i.*,\n"
                                                   "       substr(i.descricao_erro, 1, 250) descricao\n"
                                                   "  from orvex_fis.inconsistencia_contabilizacao i\n"
                                                   "order by i.data,\n"
                                                   "         i.especie"));
    updateFooter();
    FormCreate();
    Q_Inconsistencia->open();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
    // The query closes as the children go; the grid must not read it into a window half torn down.
    model_->setDataSource(nullptr);
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
    // The base's creation has run in its constructor.
    sEmpresaContabil = RetornaNomeEmpresa(RetornaEmpresa().toDouble());
    // Both ends of the period are the server's current date, asked for separately, so they differ
    // only if midnight passes between the two calls.
    const QString today = shortDate(RetornaDataHoraServidor());
    sPeriodoContabil = today + QStringLiteral(" a ") + shortDate(RetornaDataHoraServidor());
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    Relatorio->setDeviceType(QStringLiteral("Printer"));
    Relatorio->print();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint() {
    // Runs as the report's before-print callback, so the captions are in place before the header
    // is printed.
    pplbEmpresa->setCaption(sEmpresaContabil);
    pplbPeriodo->setCaption(sPeriodoContabil);
}

QString TF_ProcessarContabilizacaoInconsistencia::rowsAsText() const {
    QStringList titles;
    for (const FieldColumn& column : model_->columns())
        titles << column.title;
    // One line of titles, one for each row and the total last, with tabs between cells: two rows
    // make four lines.
    QStringList lines{titles.join(QLatin1Char('\t'))};
    for (int row = 0; row < model_->rowCount(); ++row) {
        QStringList cells;
        // simplified() turns line breaks and tabs inside a value into single blanks; otherwise a
        // description could break the line or add a column.
        for (int column = 0; column < model_->columnCount(); ++column)
            cells << model_->index(row, column).data().toString().simplified();
        lines << cells.join(QLatin1Char('\t'));
    }
    lines << cxGrid1Footer->text();
    return lines.join(QLatin1Char('\n'));
}

void TF_ProcessarContabilizacaoInconsistencia::placeFooter() {
    const QHeaderView* titles = cxGrid1DBTableView1->horizontalHeader();
    // The viewport position already takes scrolling into account: with a frame of 1 and the grid
    // scrolled 30 pixels to the right, left is 1 - 30 = -29, and the total slides out together
    // with its column. The hidden row header takes up no width, so nothing is added for it.
    const int left = cxGrid1DBTableView1->frameWidth() + titles->sectionViewportPosition(0);
    cxGrid1Footer->setGeometry(left, 0, titles->sectionSize(0), cxGrid1Footer->parentWidget()->height());
}

void TF_ProcessarContabilizacaoInconsistencia::updateFooter() {
    const db::FormatSettings& settings = db::formatSettings();
    // A count needs no decimals, hence the 0; the separators are the workstation's. rowsAsText
    // reuses this text as its last line.
    cxGrid1Footer->setText(QStringLiteral("Total:") + formatNumberText(model_->rowCount(), 0, settings.decimalSeparator,
                                                                       settings.thousandSeparator));
    placeFooter();
}
