/*
 * Sets up the toolbar of a consultation window and lets a click on a grid title order the query
 * behind that grid. CliqueTitulo goes from the grid through its data source to the query, makes
 * sure the statement has its markers and leaves the order line to AplicaOrdem.
 */
#include "lookup/C_Consult_Form5.h"

#include "lookup/LookupSql.h"

#include "db/DataSource.h"
#include "db/Query.h"
#include "ui/DataGrid.h"
#include "ui/FlatButton.h"
#include "ui/Guard.h"
#include "ui/ToolStrip.h"

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent)
    : TF_Single_Form5(parent), ToolButton1(Panel_ToolBar->addDivider(QStringLiteral("ToolButton1"), 8)),
      B_Localiza(Panel_ToolBar->addButton(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                                          QStringLiteral("Localiza um registro"))),
      b_detalhe(Panel_ToolBar->addButton(QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                                         QStringLiteral("Exibir detalhes do item selecionado"))),
      b_imprime(Panel_ToolBar->addButton(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                                         QStringLiteral("Imprimir os dados da consulta"))),
      b_grafico(Panel_ToolBar->addButton(QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                                         QStringLiteral("Exibir o gráfico da consulta"))) {
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    b_grafico->hide();
    // The slot is virtual, so a descendant's override runs without a connection of its own.
    ui::connectGuarded(B_Localiza, &QAbstractButton::clicked, this, &TF_Consult_Form5::B_LocalizaClick);
}

void TF_Consult_Form5::CliqueTitulo(ui::DataGrid& grid, int Column) {
    db::DataSource* source = grid.dataSource();
    db::Query* query = source ? source->query() : nullptr;
    const QString fieldName = grid.fieldName(Column);
    // A grid without a query, or a column bound to no field, has nothing to order by, and the
    // statement stays as it is.
    if (!query || fieldName.isEmpty())
        return;
    // A statement without markers gets both, so that its first order lands in an order section.
    if (lookup::lastLineWith(query->sql().strings(), lookup::orderMarker()) == 0) {
        // The filter marker has to come first, since a WHERE condition must stand ahead of the
        // ORDER BY.
        query->sql().add(lookup::filterMarker());
        query->sql().add(lookup::orderMarker());
    }
    AplicaOrdem(*query, fieldName);
}

void TF_Consult_Form5::B_LocalizaClick() {
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}
