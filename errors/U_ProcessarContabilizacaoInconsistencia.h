#pragma once
// The accounting inconsistencies the server recorded for the failed operation: a grid of them with
// a footer total, and a printable report of the same rows with each full description. Created,
// shown and released by the error dialog's accounting path; the query opens as the form is created.

#include "forms/C_Form5.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "report/QueryPipeline.h"

#include <QPointer>

class FieldColumnsModel;
class QLabel;
class QTableView;

namespace report {
class Label;
class Report;
} // namespace report

namespace ui {
class FlatButton;
}

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* owner = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    ui::FlatButton* B_Imprime;
    QWidget* cxGrid1;
    QTableView* cxGrid1DBTableView1;
    QLabel* cxGrid1Footer;
    db::Query* Q_Inconsistencia;
    db::DataSource* DS_Inconsistencia;
    report::QueryPipeline Q_Relatorio;
    report::Report* Relatorio;
    report::Label* pplbEmpresa;
    report::Label* pplbPeriodo;

    // The header texts: the session's company by name ("<Todas>" for none) and today's server date.
    void FormCreate();
    void B_ImprimeClick();
    void RelatorioBeforePrint();

    // The listed rows as text, one line each under a line of column titles, then the total; what a
    // session without a screen reports in place of the window.
    QString rowsAsText() const;

private:
    void placeFooter();
    void updateFooter();

    FieldColumnsModel* model_;
};

// Set while a listing exists.
extern QPointer<TF_ProcessarContabilizacaoInconsistencia> F_ProcessarContabilizacaoInconsistencia;
