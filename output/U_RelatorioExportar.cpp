/*
 * Builds the export form on top of TF_Consult_Form5, reusing its B_Localiza button for saving, and
 * passes the work to a print form. The format list's index steers both picking a name and saving.
 * The caller must set Q_Registro before an Excel save and ppRelatorio before a PDF save, because
 * each is checked only when its format is used.
 */
#include "output/U_RelatorioExportar.h"

#include "output/C_Print_Form5.h"

#include "ui/FlatButton.h"
#include "ui/Guard.h"
#include "ui/MessageHub.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include <stdexcept>

// Being a QPointer, it turns null by itself when the dialog it points to is destroyed.
QPointer<TF_RelatorioExportar> F_RelatorioExportar;

namespace {

// Reads the control's geometry, so that must be set first. For a control at x = 75 the label is 69
// wide and ends 6 pixels before it.
QLabel* labelLeftOf(QWidget* control, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QRect at = control->geometry();
    label->setGeometry(0, at.y(), at.x() - 6, at.height());
    return label;
}

} // namespace

TF_RelatorioExportar::TF_RelatorioExportar(QWidget* parent)
    : TF_Consult_Form5(parent), cxComboFormaExportar(new QComboBox(this)), caminho(new QLineEdit(this)),
      b_arquivo(new QToolButton(this)), SaveDialog1(new QFileDialog(this)),
      printForm_(std::make_unique<TF_Print_Form5>()) {
    setObjectName(QStringLiteral("F_RelatorioExportar"));
    setWindowTitle(QStringLiteral("Exportar"));
    resize(489, 168);

    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    b_detalhe->hide();
    b_imprime->hide();
    b_grafico->hide();

    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    // The order matters: the handlers take index 0 as Excel and anything else as PDF.
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    cxComboFormaExportar->setGeometry(75, 74, 219, 21);
    Label1 = labelLeftOf(cxComboFormaExportar, QStringLiteral("Formato"), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    caminho->setObjectName(QStringLiteral("caminho"));
    caminho->setGeometry(75, 104, 331, 21);
    Label11 = labelLeftOf(caminho, QStringLiteral("Caminho"), this);
    Label11->setObjectName(QStringLiteral("Label11"));

    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setAutoRaise(true);
    b_arquivo->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    b_arquivo->setGeometry(75 + 331 + 2, 104, 20, 22);
    ui::connectGuarded(b_arquivo, &QToolButton::clicked, this, [this] { b_arquivoClick(); });

    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    // Applies with PDF chosen too; b_arquivoClick then strips the suffix again.
    SaveDialog1->setDefaultSuffix(QStringLiteral("xlsx"));
}

// Defined here because unique_ptr needs the complete TF_Print_Form5 to delete it, and the header
// only declares that class.
TF_RelatorioExportar::~TF_RelatorioExportar() = default;

void TF_RelatorioExportar::FormShow() {
    TF_Consult_Form5::FormShow();
    // Each showing starts again at Excel, while the path is not touched here.
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::b_arquivoClick() {
    if (ui::showModal(*SaveDialog1) != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty())
        return;
    QString chosen = SaveDialog1->selectedFiles().constFirst();
    const QString suffix = QFileInfo(chosen).suffix();
    if (cxComboFormaExportar->currentIndex() == 0) {
        if (suffix.isEmpty())
            chosen += QStringLiteral(".xlsx");
    } else if (suffix.compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0 ||
               suffix.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
        // The extra 1 is the dot: "vendas.xlsx" loses 5 characters and becomes "vendas". Other
        // endings stay, so "vendas.v2" is saved as "vendas.v2.pdf".
        chosen.chop(suffix.size() + 1);
    }
    caminho->setText(chosen);
}

void TF_RelatorioExportar::B_LocalizaClick() {
    // Runs before the path check, so the inherited step has happened even when the save is
    // refused.
    TF_Consult_Form5::B_LocalizaClick();
    if (caminho->text().isEmpty()) {
        ui::information(QString::fromUtf8("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
        caminho->setFocus();
        return;
    }
    if (cxComboFormaExportar->currentIndex() != 0) {
        if (!ppRelatorio)
            throw std::logic_error("the export dialog was given no report");
        printForm_->exportar_pdf(*ppRelatorio, caminho->text() + QStringLiteral(".pdf"));
        return;
    }
    if (!Q_Registro)
        throw std::logic_error("the export dialog was given no rows");
    printForm_->exportar_excel2(*Q_Registro, caminho->text());
}
