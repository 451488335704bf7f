#pragma once
// The export dialog: a format ("Excel" or "PDF") and a file path, saved with "&Salvar" through a
// hidden print form's exports. The dialog stays open after a save; "&Sair" or Esc closes it.
// Created per use by TF_Print_Form5::exportar_relatorio, which hands it the rows and the report.

#include "lookup/C_Consult_Form5.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QToolButton;
class TF_Print_Form5;

namespace db {
class Query;
}

namespace report {
class Report;
}

class TF_RelatorioExportar : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_RelatorioExportar(QWidget* parent = nullptr);
    ~TF_RelatorioExportar() override;

    db::Query* Q_Registro = nullptr;       // the rows a spreadsheet export writes
    report::Report* ppRelatorio = nullptr; // the report a PDF export prints
    std::int32_t NumeroTotalColunas = 0;   // kept for the caller; not used

    QLabel* Label1;
    QComboBox* cxComboFormaExportar;
    QLabel* Label11;
    QLineEdit* caminho;
    QToolButton* b_arquivo;
    QFileDialog* SaveDialog1;

    // Saves in the chosen format: a spreadsheet at the path as typed, a PDF at the path with ".pdf"
    // appended (always, also after a ".pdf" already there). An empty path is refused with a message.
    void B_LocalizaClick() override;
    // The save dialog's choice goes into the path, "xlsx" added when it has no extension. With PDF
    // chosen the name goes in without an "xlsx" or "pdf" extension, since saving appends ".pdf".
    void b_arquivoClick();

protected:
    void FormShow() override;

private:
    // The print form whose exports the dialog calls; never shown.
    std::unique_ptr<TF_Print_Form5> printForm_;
};

// The export dialog most recently created.
extern QPointer<TF_RelatorioExportar> F_RelatorioExportar;
