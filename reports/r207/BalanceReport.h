#pragma once
// The R207 report layout: A4 portrait pages with the company logo, the title and a summary of the
// chosen parameters in the page header; one detail line per traced receiving item; a subtotal per
// product and a spacer per description that the form turns on at run time; a grand total; and the
// issuing user, print time and page in the footer. The form fills the header and chooses the group
// footers from its report events through fillHeader and showGroupFooters.

// QueryPipeline keeps a guarded pointer to its data source, which needs the complete type.
#include "reports/r207/BalanceProgress.h"

#include "db/DataSource.h"
#include "report/GraphicElements.h"
#include "report/QueryPipeline.h"
#include "report/Report.h"
#include "report/TextElements.h"

#include <QString>

#include <vector>

// What the page header shows of the parameters, as the form's controls show them.
struct BalanceReportHeader {
    QString empresa;
    QString dataInicial;
    QString dataFinal;
    QString dataBase;
    QString produtos;
    QString sifs;
    QString tipoDocumento;   // empty when no certificate type is chosen
    QString numeroDocumento; // trimmed
    bool incluirSubtotal = false;
};

// The "Documento Origem:" caption: the type and the number, "<Todos>" for the one not given.
QString documentoOrigemCaption(const QString& tipo, const QString& numero);

class BalanceReport {
public:
    explicit BalanceReport(db::DataSource* source);
    BalanceReport(const BalanceReport&) = delete;
    BalanceReport& operator=(const BalanceReport&) = delete;

    // Fills the header labels, the check boxes and the user, reads the logo the first time only,
    // shows the product subtotal band when subtotals were asked for and hides the spacer until the
    // first product break.
    void fillHeader(const BalanceReportHeader& header);
    // At each product break: the description spacer prints only with subtotals, the subtotal only
    // after a product of more than one line.
    void showGroupFooters(bool incluirSubtotal);
    // The detail lines that fit on one page between its header and footer.
    int detailLinesPerPage() const;

    report::Report RB_Relatorio;
    report::QueryPipeline ppDBPipeline1;

    report::Group* ppGroup2; // product code
    report::Group* ppGroup1; // description
    report::Band* ppHeaderBand1;
    report::Band* ppDetailBand1;
    report::Band* ppGroupHeaderBand2;
    report::Band* ppGroupFooterBand2;
    report::Band* ppGroupHeaderBand1;
    report::Band* ppGroupFooterBand1;
    report::Band* ppSummaryBand1;
    report::Band* ppFooterBand1;

    report::Image* ppImage1;
    report::Label* ppLblEmpresa;
    report::Label* pplblPeriodo;
    report::Label* ppLblDataBase;
    report::Label* ppLblProduto;
    report::Label* ppLblSif;
    report::Label* ppLblDocOrigem;
    report::TmyCheckBox* myChkSim;
    report::TmyCheckBox* myChkNao;
    report::Label* ppNomeUsuario;

    // The action's box while the report is read and laid out: the form's reading tells it the products
    // read, each page this layout makes tells it the pages.
    BalanceProgress progress;

private:
    void buildPageHeader();
    void buildDetail();
    void buildGroups();
    void buildSummary();
    void buildPageFooter();
};
