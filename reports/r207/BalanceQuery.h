#pragma once
// The balance query behind the R207 report: per traced receiving item of a company and receiving
// period, the weight received, produced and shipped up to a base date, and the balance left. The
// product and SIF filters read the lists staged under keys 1 and 2; the certificate filters are
// conditional sections of the text, switched on only when the user filled them.

#include <QDate>
#include <QString>
#include <QStringList>

class BalanceProgress;

namespace db {
class Query;
}

// The query's SQL text, line by line, with both certificate sections on.
QStringList balanceQueryLines();
// The same text read in parts: one more condition keeps the products whose code lies in the part's
// range (:PRODUTO_DE included, :PRODUTO_ATE not).
QStringList partedBalanceQueryLines();

struct BalanceQueryParameters {
    double codigoEmpresa = 0;
    QDate dataBase;
    double filtraProdutos = 0; // 1: only the product codes staged under key 1
    double filtraSif = 0;      // 1: only the SIF numbers staged under key 2
    QDate dataInicial;
    QDate dataFinal;
    QString tipoDoc;   // empty: no certificate type filter
    QString numeroDoc; // trimmed; empty: no certificate number filter
    int pageRows = 1;  // detail lines on one page of the report: what the first part should fill
};

// Gives the query the parted text with the sections the parameters ask for, binds and opens it over
// the parts of the products the report may show, so that it stands on its first row once the first
// part is read; the rest is read as the cursor moves on, each part the cheaper way (BalancePlan.h),
// and progress (which outlives the reading) tells the running action how many products were read.
// When no part finds a row, tells the user and ends the action silently.
void openBalanceQuery(db::Query& query, const BalanceQueryParameters& parameters, BalanceProgress& progress);
