/*
 * Runs the balance report's statement through db::Query and gathers its weights for comparison.
 * readBalanceQuery turns the statement's file into the text for a run without certificate filters,
 * runLayer executes that text and collects the rows in a sorted map, and sameRows compares two
 * such maps. Failure to read the file throws.
 */
#include "LayerBalance.h"

#include "db/Query.h"

#include <QFile>

#include <cmath>
#include <stdexcept>

namespace bench {

QString readBalanceQuery(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    QString text = QString::fromUtf8(file.readAll());
    // The form's state when no certificate filter is given: both sections are comments.
    for (const QString& section : {QStringLiteral("TIPO_DOC"), QStringLiteral("NUMERO_DOC")}) {
        const QString on = QStringLiteral("/*%1(I)*/").arg(section);
        const QString end = QStringLiteral("/*%1(F)*/").arg(section);
        // The range runs from the opening marker to the end of the closing one, so that both
        // markers are rewritten with what lies between them.
        const int from = text.indexOf(on);
        const int to = text.indexOf(end) + end.size();
        QString block = text.mid(from, to - from);
        block.replace(QLatin1String(":"), QLatin1String("::"));
        block.replace(on, QStringLiteral("/*%1(R)").arg(section)).replace(end, QStringLiteral("%1(R)*/").arg(section));
        text.replace(from, to - from, block);
    }
    return text;
}

Rows runLayer(const QString& database, const QString& text, const QDate& inicio, const QDate& fim, const QDate& base) {
    db::Query query;
    query.setDatabaseName(database);
    query.sql().setText(text);
    query.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(1);
    query.paramByName(QStringLiteral("DATA_BASE")).setAsDate(base);
    query.paramByName(QStringLiteral("FILTRA_PRODUTOS")).setAsFloat(0);
    query.paramByName(QStringLiteral("FILTRA_SIF")).setAsFloat(0);
    query.paramByName(QStringLiteral("data_inicial")).setAsDate(inicio);
    query.paramByName(QStringLiteral("data_final")).setAsDate(fim);
    query.open();
    // The fields are looked up by name once, after the open, and then read again for each row the
    // loop moves to.
    const db::Field item = query.fieldByName(QStringLiteral("ID_RECEPCAO_ITEM_RASTREADO"));
    const db::Field producao = query.fieldByName(QStringLiteral("DATA_PRODUCAO"));
    const db::Field recebido = query.fieldByName(QStringLiteral("RECEBIDO"));
    const db::Field expedido = query.fieldByName(QStringLiteral("EXPEDIDO"));
    const db::Field produzido = query.fieldByName(QStringLiteral("PRODUZIDO"));
    Rows rows;
    for (; !query.eof(); query.next()) {
        // Every column is read, as the report does.
        for (int i = 0; i < query.fieldCount(); ++i)
            query.field(i).value();
        // The key is the traced item and its production time as text. A later row with the same
        // key replaces the earlier one.
        rows[{item.asInteger(), producao.asDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}] = {
            recebido.asFloat(), expedido.asFloat(), produzido.asFloat()};
    }
    return rows;
}

// Both maps are sorted by key, so walking them in step pairs equal keys. The weights are sums of
// doubles that may be added in another order, hence the tolerance: 10 and 10.0000005 agree, 10 and
// 10.00001 do not.
bool sameRows(const Rows& a, const Rows& b) {
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
        if (i->first != j->first || std::abs(i->second.recebido - j->second.recebido) > 1e-6 ||
            std::abs(i->second.expedido - j->second.expedido) > 1e-6 ||
            std::abs(i->second.produzido - j->second.produzido) > 1e-6)
            return false;
    }
    return true;
}

} // namespace bench
