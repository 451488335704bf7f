/*
 * Fits the shared lookup dialog with a panel search and returns one value of the chosen row.
 */
#include "lookup/C_PesquisaGlobal2.h"

#include <QPushButton>

TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* owner)
    : lookup::LookupDialog(owner, {Variant::PanelSearch, QStringLiteral("Query"), QSize(705, 440)}), Query(&query()),
      B_Pesquisa(static_cast<QPushButton*>(searchButton())) {
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style) {
    QVariant result;
    // The result stays null unless openModal calls back.
    openModal(SQL, DefaultField, DefaultOperator, Style == pgWordSearch, QString(),
              [&] { result = currentValue(ResultField); });
    return result;
}
