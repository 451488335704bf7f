/*
 * Gathers the filters of a stock balance report, runs its query and sends the result to the
 * printer or the preview. The constructor links query, data source and layout and keeps plain
 * pointers to report objects that layout_ owns. An action runs in a fixed order: the dates are
 * checked, the product and SIF lists are staged into member flags and header texts, the query is
 * opened with those flags, and then the report starts. Its before-print callbacks come back to the
 * form for the header texts and the subtotal choice.
 */
#include "reports/r207/U_RRelatorioSaldoEstoqueV2.h"

#include "reports/r207/BalanceQuery.h"
#include "reports/r207/BalanceReport.h"
#include "reports/r207/DBLookupComboBox.h"
#include "reports/r207/ListStaging.h"
#include "reports/r207/MaskedDateEdit.h"

#include "data/LanguageDispatcher.h"
#include "data/RotinasBanco.h"
#include "db/DataSource.h"
#include "db/Query.h"
#include "lookup/C_PesquisaMultiplaSelecao5.h"
#include "output/U_Preview.h"
#include "ui/FlatButton.h"
#include "ui/Guard.h"
#include "ui/MessageHub.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>

#include <memory>

// A QPointer turns null by itself once the form is destroyed, so test it before use.
QPointer<TF_RRelatorioSaldoEstoqueV2> F_RRelatorioSaldoEstoqueV2;

namespace {

const QString caption = QStringLiteral("R207- Rastreabilidade Saldo Estoque");

// The format '09' keeps a leading blank for the sign, so company 1 reads "( 01) " and then its
// name. The list holds the companies for which the permission function returns 1.
const QString empresaSql = QStringLiteral("select /*PRG# 351*/ codigo_empresa,\n"
                                          "       '('||to_char(codigo_empresa,'09')||') '||razao_social razao_social\n"
                                          "from orvex_fis.empresa\n"
                                          "where ORVEX.PERMISSAO_EMPRESA(EMPRESA.CODIGO_EMPRESA)=1\n"
                                          "order by empresa.razao_social");

const char* const produtoLookupSql =
    "SELECT P.CODIGO_PRODUTO \"Código\",        P.DESCRICAO \"Descrição\"              FROM ORVEX_VEN.PRODUTO P"
    "                 ORDER BY P.CODIGO_PRODUTO                ";

// Labels stand to the left of their control, right-aligned a few pixels before it.
constexpr int labelRight = 103;
constexpr int rowHeight = 21;

QLabel* labelFor(QWidget* control, const QString& text, QWidget* form) {
    auto* label = new QLabel(text, form);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(control);
    // A face wider than the design's (when no Arial-compatible one is installed) gets a smaller
    // size rather than a second line, which would reach into the rows above and below.
    QFont font = label->font();
    // A label 120 pixels wide at 8 points goes to 8 * 103 / 120 - 0.1, about 6.8 points, and is
    // measured again. Taking off the extra 0.1 makes the size fall by at least that much on each
    // pass, so the loop ends even where a font's width changes in steps.
    while (label->sizeHint().width() > labelRight && font.pointSizeF() > 1) {
        font.setPointSizeF(font.pointSizeF() * labelRight / label->sizeHint().width() - 0.1);
        label->setFont(font);
    }
    const int width = label->sizeHint().width();
    // The right edge lands at x = 103, four pixels before the controls at x = 107. The control's y
    // is read here, so it must have its geometry before it gets a label.
    label->setGeometry(labelRight - width, control->y(), width, rowHeight);
    return label;
}

// The form becomes the parent and deletes the widget. The geometry is already set on return, as
// labelFor() needs.
template <class T> T* control(const QString& name, QWidget* form, const QRect& geometry) {
    auto* widget = new T(form);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

// How an empty date edit compares and binds: before every date anyone types.
QDate periodDate(const MaskedDateEdit& edit) {
    // validateDates() and openQuery() both go through here, so the period that was checked is the
    // period that is bound.
    return edit.date().isValid() ? edit.date() : QDate(100, 1, 1);
}

} // namespace

TF_RRelatorioSaldoEstoqueV2::TF_RRelatorioSaldoEstoqueV2(QWidget* owner)
    : TF_Print_Form5(owner), Q_Empresa(new db::Query(this)), DS_Empresa(new db::DataSource(this)),
      Q_RelatorioSaldoProduzir(new db::Query(this)), DS_RelatorioEmbarque(new db::DataSource(this)) {
    setObjectName(QStringLiteral("F_RRelatorioSaldoEstoqueV2"));
    setClientSize(490, 344);
    siLang_F_Print_Form5->addText({caption, caption, caption}, [this](const QString& text) { setWindowTitle(text); });

    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    Q_Empresa->setDatabaseName(QStringLiteral("Data_Base"));
    Q_Empresa->sql().setText(empresaSql);
    DS_Empresa->setObjectName(QStringLiteral("DS_Empresa"));
    DS_Empresa->setQuery(Q_Empresa);
    Q_RelatorioSaldoProduzir->setObjectName(QStringLiteral("Q_RelatorioSaldoProduzir"));
    Q_RelatorioSaldoProduzir->setDatabaseName(QStringLiteral("Data_Base"));
    Q_RelatorioSaldoProduzir->sql().setStrings(partedBalanceQueryLines());
    DS_RelatorioEmbarque->setObjectName(QStringLiteral("DS_RelatorioEmbarque"));
    DS_RelatorioEmbarque->setQuery(Q_RelatorioSaldoProduzir);

    // Built once its data source has a query. As a member, layout_ is destroyed before the form's
    // QObject children, so the data source outlives the report that reads from it. The pointers
    // taken from it below are borrowed and must not be deleted.
    layout_ = std::make_unique<BalanceReport>(DS_RelatorioEmbarque);
    RB_Relatorio = &layout_->RB_Relatorio;
    // The report's own name for its files; the printer queue keeps the layout's document name.
    RB_Relatorio->setTitle(caption);
    ppDBPipeline1 = &layout_->ppDBPipeline1;
    RB_Relatorio->setBeforePrint([this] { RB_RelatorioBeforePrint(); });
    layout_->ppGroupFooterBand2->setBeforePrint([this] { ppGroupFooterBand2BeforePrint(); });

    // The design's sizes are those of an 8-point dialog font as wide as Arial (the system serves a
    // metric-compatible face); wider faces would not fit the labels.
    QFont designFont = font();
    designFont.setFamily(QStringLiteral("Arial"));
    designFont.setPointSize(8);
    // Has to come before buildControls(): labelFor() measures each label in the font it inherits
    // from the form.
    setFont(designFont);
    buildControls();
    bindClick(B_Visualiza, [this](QObject* Sender) { B_ImprimeClick(Sender); });
    bindClick(B_Imprime, [this](QObject* Sender) { B_ImprimeClick(Sender); });
    ui::connectGuarded(btnProduto, &QToolButton::clicked, this, [this] { btnProdutoClick(); });
    FormCreate();
}

// Defaulted here because the header only declares BalanceReport, and the unique_ptr needs the
// complete type to delete it.
TF_RRelatorioSaldoEstoqueV2::~TF_RRelatorioSaldoEstoqueV2() = default;

void TF_RRelatorioSaldoEstoqueV2::buildControls() {
    DBLookupComboBox1 = control<DBLookupComboBox>(QStringLiteral("DBLookupComboBox1"), this, {107, 61, 309, rowHeight});
    DBLookupComboBox1->setKeyField(QStringLiteral("CODIGO_EMPRESA"));
    DBLookupComboBox1->setListField(QStringLiteral("RAZAO_SOCIAL"));
    DBLookupComboBox1->setListSource(DS_Empresa);
    labelFor(DBLookupComboBox1, QStringLiteral("Empresa"), this);

    edtDataInicial = control<MaskedDateEdit>(QStringLiteral("edtDataInicial"), this, {107, 85, 94, rowHeight});
    labelFor(edtDataInicial, QString::fromUtf8("Período"), this);
    edtDataFinal = control<MaskedDateEdit>(QStringLiteral("edtDataFinal"), this, {237, 85, 94, rowHeight});
    auto* between = new QLabel(QStringLiteral("a"), this);
    between->setAlignment(Qt::AlignCenter);
    between->setGeometry(201, 85, 36, rowHeight);
    edtDataBase = control<MaskedDateEdit>(QStringLiteral("edtDataBase"), this, {107, 110, 140, rowHeight});
    labelFor(edtDataBase, QStringLiteral("Data Base"), this);

    memoProduto = control<QPlainTextEdit>(QStringLiteral("memoProduto"), this, {107, 135, 71, 58});
    memoProduto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoProduto->setWordWrapMode(QTextOption::WrapAnywhere);
    // Without this, Tab would put a tab character into the list instead of moving on to the next
    // control.
    memoProduto->setTabChangesFocus(true);
    labelFor(memoProduto, QStringLiteral("Produto"), this);
    btnProduto = control<QToolButton>(QStringLiteral("btnProduto"), this, {180, 135, 21, 21});
    btnProduto->setAutoRaise(true);
    // The button stays out of the tab chain and a click on it does not move the focus;
    // btnProdutoClick() puts the focus in the memo itself.
    btnProduto->setFocusPolicy(Qt::NoFocus);
    btnProduto->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));

    MemoSIF = control<QPlainTextEdit>(QStringLiteral("MemoSIF"), this, {107, 197, 71, 58});
    MemoSIF->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoSIF->setWordWrapMode(QTextOption::WrapAnywhere);
    MemoSIF->setTabChangesFocus(true);
    labelFor(MemoSIF, QStringLiteral("SIF"), this);

    cmbTipoCertificad = control<QComboBox>(QStringLiteral("cmbTipoCertificad"), this, {107, 261, 74, rowHeight});
    cmbTipoCertificad->addItems(
        {QString(), QStringLiteral("NF"), QStringLiteral("CSN"), QStringLiteral("GT"), QStringLiteral("DCPOA")});
    // addItems() selects the first item of an empty combo, so the selection is cleared again. Both
    // -1 and the blank item 0 mean that no type is chosen, which is why the readers of this combo
    // test for an index above 0.
    cmbTipoCertificad->setCurrentIndex(-1);
    labelFor(cmbTipoCertificad, QStringLiteral("Documento Origem"), this);
    Edt_NumeroCertificado =
        control<QLineEdit>(QStringLiteral("Edt_NumeroCertificado"), this, {184, 261, 183, rowHeight});

    ckbIncluirSubtotalProduto =
        control<QCheckBox>(QStringLiteral("ckbIncluirSubtotalProduto"), this, {107, 289, 291, rowHeight});
    ckbIncluirSubtotalProduto->setText(QStringLiteral("Incluir Subtotal por Produtos"));

    QWidget* const order[] = {DBLookupComboBox1, edtDataInicial,        edtDataFinal,
                              edtDataBase,       memoProduto,           MemoSIF,
                              cmbTipoCertificad, Edt_NumeroCertificado, ckbIncluirSubtotalProduto};
    // Links neighbours pairwise into one chain, so a new control takes its place in the tab
    // sequence by its position in the array.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void TF_RRelatorioSaldoEstoqueV2::FormShow() {
    TF_Print_Form5::FormShow();
    // Opened before the key is set, so that the combo has rows in which to find the session's
    // company.
    Q_Empresa->open();
    DBLookupComboBox1->setKeyValue(RetornaEmpresa());
    const QDate today = QDate::currentDate();
    edtDataBase->setDate(today);
    edtDataFinal->setDate(today);
    // On 31 March the proposed period starts on 1 March. All three dates are set anew whenever
    // this method runs.
    edtDataInicial->setDate(today.addDays(-30));
}

void TF_RRelatorioSaldoEstoqueV2::btnProdutoClick() {
    // The method is public and can be called without a click, so the button's state is checked
    // here too.
    if (!btnProduto->isEnabled())
        return;
    memoProduto->setFocus();
    // deleteLater() leaves the deletion to the event loop, so the lookup is not destroyed while
    // events of its own may still be under way. The unique_ptr sees to it on each way out, an
    // exception included.
    const auto release = [](TF_PesquisaMultiplaSelecao5* lookup) { lookup->deleteLater(); };
    const std::unique_ptr<TF_PesquisaMultiplaSelecao5, decltype(release)> lookup(new TF_PesquisaMultiplaSelecao5(),
                                                                                 release);
    F_PesquisaMultiplaSelecao5 = lookup.get();
    const std::optional<QStringList> codes =
        lookup->Open(QString::fromUtf8(produtoLookupSql), 1, 2, 3, pgWordSearchMultiplaSelecao, QString());
    if (!codes)
        return;
    // The picked codes go below what the memo already holds, one to a line, so several lookups add
    // up and typed codes stay. A cancelled lookup has returned above and changes nothing.
    for (const QString& code : *codes)
        memoProduto->appendPlainText(code);
}

// Reports through ui::abort() alone and has no result: B_ImprimeClick() goes straight on to
// staging and querying, so a failed check must not come back to it.
void TF_RRelatorioSaldoEstoqueV2::validateDates() {
    // The tool strip's buttons take no focus, so a date still being typed has not been left yet:
    // the action must not run on whatever the edit would make of it.
    for (MaskedDateEdit* edit : {edtDataInicial, edtDataFinal, edtDataBase})
        if (!edit->confirmDate())
            ui::abort();
    // The zero date of the host's calendar: an empty edit reports a date before it.
    const QDate dataBase = edtDataBase->date();
    // confirmDate() accepts an empty edit, so the base date, which is mandatory, needs this check
    // of its own. The two period dates may stay empty.
    if (!dataBase.isValid() || dataBase <= QDate(1899, 12, 30)) {
        ui::information(QString::fromUtf8("Data Base não Informada!"));
        edtDataBase->setFocus();
        ui::abort();
    }
    // Equal dates pass as a period of one day. Two empty edits are equal as well and pass; a start
    // of 01/03/2024 with an empty end stops here, because the end then counts as a day in the year
    // 100.
    if (periodDate(*edtDataFinal) < periodDate(*edtDataInicial)) {
        ui::warning(QString::fromUtf8("Atenção! A Data Inicial não pode ser maior que a Data Final"));
        ui::abort();
    }
}

// Has to run before openQuery(), which hands the two flags on, and before the report starts, which
// prints the two header texts. All four members are overwritten each time, so nothing of an
// earlier run's lists remains in them.
void TF_RRelatorioSaldoEstoqueV2::stageLists() {
    const StagedList produtos = stageNumberList(memoProduto->toPlainText(), 1);
    vUtilizaFiltroProduto = produtos.useFlag;
    cabecalhoProduto = produtos.header;
    const StagedList sifs = stageNumberList(MemoSIF->toPlainText(), 2);
    vUtilizaFiltroSIF = sifs.useFlag;
    cabecalhoSIF = sifs.header;
}

void TF_RRelatorioSaldoEstoqueV2::openQuery() {
    BalanceQueryParameters parameters;
    // The company list stands on the chosen company, or on its first row when none is chosen.
    parameters.codigoEmpresa =
        Q_Empresa->isEmpty() ? 0 : Q_Empresa->fieldByName(QStringLiteral("codigo_empresa")).asFloat();
    // Valid at this point, because validateDates() has turned away an empty or impossible base
    // date. The period's dates have no such guarantee and go through periodDate() instead.
    parameters.dataBase = edtDataBase->date();
    parameters.filtraProdutos = vUtilizaFiltroProduto;
    parameters.filtraSif = vUtilizaFiltroSIF;
    // With no type chosen, tipoDoc keeps the default that BalanceQueryParameters gives it.
    if (cmbTipoCertificad->currentIndex() > 0)
        parameters.tipoDoc = cmbTipoCertificad->currentText();
    parameters.numeroDoc = Edt_NumeroCertificado->text().trimmed();
    parameters.dataInicial = periodDate(*edtDataInicial);
    parameters.dataFinal = periodDate(*edtDataFinal);
    parameters.pageRows = layout_->detailLinesPerPage();
    openBalanceQuery(*Q_RelatorioSaldoProduzir, parameters, layout_->progress);
}

void TF_RRelatorioSaldoEstoqueV2::B_ImprimeClick(QObject* Sender) {
    TF_Print_Form5::B_ImprimeClick(Sender);
    validateDates();
    Relatorio = RB_Relatorio;
    stageLists();
    // A print reads the rows once, front to back, so its query need not hold them all; the preview
    // keeps them, for every print started from it walks them again.
    Q_RelatorioSaldoProduzir->close();
    // Set between close() and openQuery(), so that the mode belongs to the new opening and not to
    // rows left from the previous run.
    Q_RelatorioSaldoProduzir->setForwardOnly(Sender == B_Imprime);
    openQuery();
    if (Sender == B_Imprime) {
        Relatorio->setAllowPrintToFile(true);
        Relatorio->setDeviceType(QStringLiteral("Printer"));
        Relatorio->print();
        return;
    }
    // The same report object serves both buttons, so the device is set on both paths; otherwise a
    // preview after a print would still carry "Printer".
    Relatorio->setDeviceType(QStringLiteral("Screen"));
    ExecutePreview(this, Relatorio);
}

// Product and SIF texts come from the last stageLists(), while the other values are read from the
// controls at the moment the report starts.
void TF_RRelatorioSaldoEstoqueV2::RB_RelatorioBeforePrint() {
    BalanceReportHeader header;
    header.empresa = DBLookupComboBox1->currentText();
    // dateText() rather than periodDate(): an empty edit leaves a blank in the header instead of
    // 01/01/0100.
    header.dataInicial = edtDataInicial->dateText();
    header.dataFinal = edtDataFinal->dateText();
    header.dataBase = edtDataBase->dateText();
    header.produtos = cabecalhoProduto;
    header.sifs = cabecalhoSIF;
    if (cmbTipoCertificad->currentIndex() > 0)
        header.tipoDocumento = cmbTipoCertificad->currentText();
    header.numeroDocumento = Edt_NumeroCertificado->text().trimmed();
    header.incluirSubtotal = ckbIncluirSubtotalProduto->isChecked();
    layout_->fillHeader(header);
}

// Asks the checkbox again whenever the report is about to print this band.
void TF_RRelatorioSaldoEstoqueV2::ppGroupFooterBand2BeforePrint() {
    layout_->showGroupFooters(ckbIncluirSubtotalProduto->isChecked());
}
