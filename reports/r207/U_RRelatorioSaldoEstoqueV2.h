#pragma once
// The parameter form of report R207, "R207- Rastreabilidade Saldo Estoque": company, receiving
// period, base date, product codes (typed or picked in the lookup), SIF numbers, certificate type
// and number, product subtotals. "&Visualiza" and "&Imprime" run one action, B_ImprimeClick, which
// checks the dates, stages the product and SIF lists, opens the balance query and shows the report
// in the preview or prints it. The report's events fill its header from the controls.

#include "output/C_Print_Form5.h"

#include <QPointer>
#include <QString>

#include <memory>

class BalanceReport;
class DBLookupComboBox;
class MaskedDateEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace db {
class DataSource;
class Query;
} // namespace db

namespace report {
class QueryPipeline;
class Report;
} // namespace report

class TF_RRelatorioSaldoEstoqueV2 : public TF_Print_Form5 {
    Q_OBJECT
public:
    explicit TF_RRelatorioSaldoEstoqueV2(QWidget* owner = nullptr);
    ~TF_RRelatorioSaldoEstoqueV2() override;

    DBLookupComboBox* DBLookupComboBox1;
    MaskedDateEdit* edtDataInicial;
    MaskedDateEdit* edtDataFinal;
    MaskedDateEdit* edtDataBase;
    QPlainTextEdit* memoProduto;
    QToolButton* btnProduto;
    QPlainTextEdit* MemoSIF;
    QComboBox* cmbTipoCertificad;
    QLineEdit* Edt_NumeroCertificado;
    QCheckBox* ckbIncluirSubtotalProduto;

    db::Query* Q_Empresa;
    db::DataSource* DS_Empresa;
    db::Query* Q_RelatorioSaldoProduzir;
    db::DataSource* DS_RelatorioEmbarque;
    report::Report* RB_Relatorio;
    report::QueryPipeline* ppDBPipeline1;

    // The report the action prints or previews; set by every action.
    report::Report* Relatorio = nullptr;
    double vUtilizaFiltroSIF = 0;
    double vUtilizaFiltroProduto = 0;
    QString cabecalhoSIF;
    QString cabecalhoProduto;

    // The elements of RB_Relatorio.
    BalanceReport& layout() const { return *layout_; }

    void btnProdutoClick();
    // Sender B_Imprime prints; any other sender previews.
    void B_ImprimeClick(QObject* Sender) override;
    void RB_RelatorioBeforePrint();
    void ppGroupFooterBand2BeforePrint();

protected:
    void FormShow() override;

private:
    void buildControls();
    void validateDates();
    void stageLists();
    void openQuery();

    std::unique_ptr<BalanceReport> layout_;
};

// The R207 form the entry point created last.
extern QPointer<TF_RRelatorioSaldoEstoqueV2> F_RRelatorioSaldoEstoqueV2;
