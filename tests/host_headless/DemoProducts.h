#pragma once
// The demo database's products that the R207 form finds by default: company 1, received in the
// form's default period.

#include "hostdb/HostDatabase.h"

#include "db/embedded/DatabaseAdmin.h"

#include <QDate>
#include <QStringList>

// Up to count of those products' codes, lowest first.
inline QStringList productsWithData(const QString& databasePath, const QString& ownerPassword, int count) {
    db::embedded::DatabaseAdmin admin(databasePath, hostdb::kOwner, ownerPassword);
    auto query = admin.prepare(QStringLiteral(
        "select distinct pr.codigo_produto from orvex_ven.recepcao_produto r, orvex_ven.item_recepcao_produto irp,"
        " orvex_ven.produto pr where irp.id_recepcao_produto = r.id_recepcao_produto"
        " and pr.sequencial_produto = irp.sequencial_produto and r.codigo_empresa = 1"
        " and r.utiliza_rastreabilidade_abate = 1 and r.data_recepcao between :inicio and :fim"
        " order by 1"));
    query->bind(0, QDate::currentDate().addDays(-30).startOfDay());
    query->bind(1, QDate::currentDate().addDays(-1).startOfDay());
    query->execute();
    QStringList products;
    while (products.size() < count && query->next())
        products << QString::number(query->value(0).toLongLong());
    return products;
}
