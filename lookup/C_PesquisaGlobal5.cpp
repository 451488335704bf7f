/*
 * Fits the shared lookup dialog with a strip search and an optional initial order, and returns one
 * value of the chosen row.
 */
#include "lookup/C_PesquisaGlobal5.h"

#include "ui/FlatButton.h"

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* owner)
    : lookup::LookupDialog(owner, {Variant::StripSearch, QStringLiteral("Query"), QSize(540, 438)}), Query(&query()),
      B_Localiza(static_cast<ui::FlatButton*>(searchButton())) {
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField) {
    QVariant result;
    // The callback reads the chosen row while openModal is still running; without that call the
    // result stays null.
    openModal(SQL, DefaultField, DefaultOperator, Style == pgWordSearch, OrderField,
              [&] { result = currentValue(ResultField); });
    return result;
}
