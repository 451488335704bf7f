#pragma once
// The host's balance query with a small set of receivings, boxes and suppliers, and the rows it
// must return, for every driver that runs it.

#include "db/Driver.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

namespace balance {

// The host's balance query exactly as the report module holds it (both sections on), from the one
// copy the host database's tests and benchmark read too.
inline QString balanceQuery() {
    QFile file(QStringLiteral(BALANCE_QUERY_SQL));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " BALANCE_QUERY_SQL);
    return QString::fromUtf8(file.readAll());
}

inline const QStringList schemaDdl = {
    "create table orvex_ven.produto (sequencial_produto number(10) primary key, codigo_produto number(10), descricao "
    "varchar2(60), codigo_anvisa varchar2(20))",
    "create table orvex_mat.fornecedor (id_entidade number(10) primary key, sif number(10))",
    "create table orvex_ven.recepcao_produto (id_recepcao_produto number(10) primary key, codigo_empresa number(10), "
    "data_recepcao date,"
    " tipo_certificado varchar2(10), certificado_sanitario varchar2(30), utiliza_rastreabilidade_abate number(1), "
    "id_entidade number(10))",
    "create table orvex_ven.item_recepcao_produto (id_item_recepcao_produto number(10) primary key, "
    "id_recepcao_produto number(10))",
    "create table orvex_pcp.recepcao_item_rastreado (id_recepcao_item_rastreado number(10) primary key, sif "
    "number(10), tipo varchar2(10),"
    " documento varchar2(30), data_abate date, lote varchar2(20), ignorar_recepcao number(1))",
    "create table orvex_pcp.lote_entrada (id_lote number(10) primary key, sequencial_produto number(10), cancelado "
    "number(1), peso number(12,3),"
    " expedido number(1), id_requisicao_produto_item number(10), data_movimentacao_saida date, "
    "id_item_recepcao_produto number(10),"
    " id_rastreio_origem number(10), numero_caixa number(10), data_impressa date, data_etiqueta date, "
    "id_item_lote_devolucao number(10))",
    "create index orvex_pcp.ix_lote_origem on orvex_pcp.lote_entrada (id_rastreio_origem)",
    "insert into orvex_ven.produto values (10, 100, 'Carne', 'A1')",
    "insert into orvex_ven.produto values (11, 200, 'Osso', 'A2')",
    "insert into orvex_mat.fornecedor values (50, 777)",
    // The second receiving's supplier does not exist: the outer join must keep its rows.
    "insert into orvex_ven.recepcao_produto values (1, 1, to_date('10/01/2026', 'DD/MM/YYYY'), 'NF', 'C1', 1, 50)",
    "insert into orvex_ven.recepcao_produto values (2, 1, '12/01/2026', 'GT', 'C2', 1, 99)",
    "insert into orvex_ven.recepcao_produto values (3, 2, '12/01/2026', 'GT', 'C3', 1, 50)",
    "insert into orvex_ven.item_recepcao_produto values (1, 1)",
    "insert into orvex_ven.item_recepcao_produto values (2, 2)",
    "insert into orvex_ven.item_recepcao_produto values (3, 3)",
    "insert into orvex_pcp.recepcao_item_rastreado values (1, null, null, null, '09/01/2026', 'L1', 0)",
    "insert into orvex_pcp.recepcao_item_rastreado values (2, 888, 'CSN', 'D2', null, 'L2', null)",
    "insert into orvex_pcp.recepcao_item_rastreado values (3, 1, 'NF', 'D3', null, 'L3', 0)",
    "insert into orvex_pcp.lote_entrada values (1, 10, 0, 10, 1, null, '15/01/2026', 1, 1, 1, '10/01/2026', null, "
    "null)",
    "insert into orvex_pcp.lote_entrada values (2, 10, 0, 5, 0, null, null, 1, 1, 2, '10/01/2026', null, null)",
    "insert into orvex_pcp.lote_entrada values (3, 11, 0, 7, 1, null, '25/01/2026', 2, 2, 3, '12/01/2026', null, null)",
    "insert into orvex_pcp.lote_entrada values (4, 10, 1, 100, 0, null, null, 1, 1, 4, '10/01/2026', null, null)",
    "insert into orvex_pcp.lote_entrada values (5, 10, 0, 3, 0, null, null, null, 1, 5, null, '18/01/2026', null)",
    "insert into orvex_pcp.lote_entrada values (6, 10, 0, 4, 0, null, null, null, 1, 6, null, '21/01/2026', null)",
    "insert into orvex_pcp.lote_entrada values (7, 11, 0, 2, 1, 9, null, null, 2, 7, null, null, null)",
    "insert into orvex_pcp.lote_entrada values (8, 10, 0, 9, 0, null, null, 3, 3, 8, '12/01/2026', null, null)",
};

// Turns the conditional sections off the way the report module does: the stretch becomes one
// comment and its parameters literal colons.
inline QString sectionsOff(QString sql) {
    for (const QString& s : {QStringLiteral("TIPO_DOC"), QStringLiteral("NUMERO_DOC")}) {
        const int start = sql.indexOf(QStringLiteral("/*") + s + QStringLiteral("(I)*/"));
        const QString endMarker = QStringLiteral("/*") + s + QStringLiteral("(F)*/");
        const int end = sql.indexOf(endMarker) + endMarker.size();
        QString block = sql.mid(start, end - start);
        block.replace(QStringLiteral("/*") + s + QStringLiteral("(I)*/"),
                      QStringLiteral("/*") + s + QStringLiteral("(R)"));
        block.replace(endMarker, s + QStringLiteral("(R)*/"));
        block.replace(QLatin1Char(':'), QStringLiteral("::"));
        sql = sql.left(start) + block + sql.mid(end);
    }
    return sql;
}

// The parameters as the report form binds them: company 1, January 2026, base date the 20th.
inline QVariantMap baseValues() {
    return {{"CODIGO_EMPRESA", 1.0}, {"DATA_BASE", QDate(2026, 1, 20)},   {"FILTRA_PRODUTOS", 0.0},
            {"FILTRA_SIF", 0.0},     {"DATA_INICIAL", QDate(2026, 1, 1)}, {"DATA_FINAL", QDate(2026, 1, 31)}};
}

inline const QStringList columns = {"CODIGO_PRODUTO",
                                    "DESCRICAO",
                                    "SIF",
                                    "ID_RECEPCAO_PRODUTO",
                                    "ID_RECEPCAO_ITEM_RASTREADO",
                                    "TIPO_CERTIFICADO",
                                    "CERTIFICADO_SANITARIO",
                                    "DATA_PRODUCAO",
                                    "RECEBIDO",
                                    "EXPEDIDO",
                                    "PESO",
                                    "PRODUZIDO",
                                    "CODIGO_ANVISA",
                                    "LOTE",
                                    "APRODUZIR"};

// With every section off and no staged list: one row per traced item; the second receiving's
// supplier does not exist.
inline QList<QVariantList> expectedRows() {
    const QDateTime jan9(QDate(2026, 1, 9), QTime(0, 0));
    const QDateTime jan12(QDate(2026, 1, 12), QTime(0, 0));
    return {{100LL, "Carne", 777LL, 1LL, 1LL, "NF", "C1", jan9, 15.0, 10.0, 15.0, 3.0, "A1", "L1", 2.0},
            {200LL, "Osso", 888LL, 2LL, 2LL, "CSN", "D2", jan12, 7.0, 0.0, 7.0, 2.0, "A2", "L2", 5.0}};
}

// Binds by name, as the report form does, and returns the rows.
inline QList<QVariantList> rows(db::DriverConnection& c, const QString& sql, const QVariantMap& values,
                                QStringList* columns = nullptr) {
    auto s = c.prepare(sql);
    const QStringList names = s->parameterNames();
    for (int i = 0; i < names.size(); ++i)
        s->bind(i, values.value(names[i]));
    s->execute();
    for (int i = 0; columns && i < s->columnCount(); ++i)
        columns->append(s->column(i).name);
    QList<QVariantList> out;
    while (s->next()) {
        QVariantList row;
        for (int i = 0; i < s->columnCount(); ++i)
            row.append(s->value(i));
        out.append(row);
    }
    return out;
}

} // namespace balance
