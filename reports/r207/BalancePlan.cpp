#include "reports/r207/BalancePlan.h"

#include "db/Query.h"

namespace {
const char* const countsSql = "select (select count(*)\n"
                              "          from orvex_ven.recepcao_produto r\n"
                              "         where r.codigo_empresa = :codigo_empresa\n"
                              "           and r.data_recepcao between :data_inicial and :data_final) periodo\n"
                              "      ,(select count(*) from orvex_ven.recepcao_produto) recepcoes\n"
                              "      ,(select count(*) from orvex_ven.produto) produtos\n"
                              "  from dual";
}

BalancePlan BalancePlan::read(double codigoEmpresa, const QDate& dataInicial, const QDate& dataFinal) {
    db::Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.setForwardOnly(true);
    query.sql().setText(QString::fromLatin1(countsSql));
    query.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(codigoEmpresa);
    query.paramByName(QStringLiteral("data_inicial")).setAsDate(dataInicial);
    query.paramByName(QStringLiteral("data_final")).setAsDate(dataFinal);
    query.open();
    return BalancePlan(query.field(0).asFloat(), query.field(1).asFloat(), query.field(2).asFloat());
}

BalancePlan::BalancePlan(double periodReceivings, double allReceivings, double allProducts)
    : periodReceivings_(periodReceivings), allReceivings_(allReceivings), allProducts_(allProducts) {}

bool BalancePlan::fromProducts(std::size_t partProducts) const {
    // partProducts / allProducts < periodReceivings / allReceivings, without dividing by zero.
    return partProducts > 0 && double(partProducts) * allReceivings_ < periodReceivings_ * allProducts_;
}
