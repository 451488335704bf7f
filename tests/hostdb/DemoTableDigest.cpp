/*
 * Turns database rows into text and hashes that text, so that two stores can be compared however
 * each one types its values. embeddedRows selects a table in key order and passes each cell
 * through canonicalCell; digestRows folds the resulting lines into one SHA-1 and adds the row
 * count. The pinned options and digests form a pair: the digests hold for those options and for
 * the table order of demoTableKeys, so a change to either calls for new digests.
 */
#include "DemoTableDigest.h"

#include <QCryptographicHash>

namespace hostdb::test {

const std::vector<DemoTableKey>& demoTableKeys() {
    static const std::vector<DemoTableKey> tables = {
        {QStringLiteral("orvex_fis.empresa"), QStringLiteral("codigo_empresa")},
        {QStringLiteral("orvex_ven.produto"), QStringLiteral("sequencial_produto")},
        {QStringLiteral("orvex_mat.fornecedor"), QStringLiteral("id_entidade")},
        {QStringLiteral("orvex_ven.recepcao_produto"), QStringLiteral("id_recepcao_produto")},
        {QStringLiteral("orvex_ven.item_recepcao_produto"), QStringLiteral("id_item_recepcao_produto")},
        {QStringLiteral("orvex_pcp.recepcao_item_rastreado"), QStringLiteral("id_recepcao_item_rastreado")},
        {QStringLiteral("orvex_pcp.lote_entrada"), QStringLiteral("id_lote_entrada")},
        {QStringLiteral("orvex_seg.usuario_empresa"), QStringLiteral("usuario, codigo_empresa")},
    };
    return tables;
}

QString canonicalCell(const QVariant& value) {
    // Tested before the type, since a null variant can still carry one and would otherwise print
    // as an empty text or as 0.000.
    if (value.isNull())
        return QStringLiteral("<null>");
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray().toHex());
    case QMetaType::QString:
        return value.toString();
    default:
        // Integers and doubles share one form: 7 and 7.0 both give 7.000.
        return QString::number(value.toDouble(), 'f', 3);
    }
}

// GoogleTest picks this overload up by argument lookup when a comparison fails; without it the
// hash would show as raw bytes.
void PrintTo(const TableDigest& digest, std::ostream* out) {
    *out << digest.rows << " rows, " << digest.sha1.toHex().constData();
}

TableDigest digestRows(const std::vector<QStringList>& rows) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The row {a, b} is hashed as a|b and a newline, so the digest depends on the order of the
    // rows as well as on their content.
    for (const QStringList& row : rows)
        hash.addData((row.join(QLatin1Char('|')) + QLatin1Char('\n')).toUtf8());
    return {qsizetype(rows.size()), hash.result()};
}

std::vector<QStringList> embeddedRows(Session& session, const DemoTableKey& table, const QString& selectList) {
    std::vector<QStringList> rows;
    for (const QVariantList& row :
         session.rows(QStringLiteral("select %1 from %2 order by %3").arg(selectList, table.table, table.key))) {
        QStringList cells;
        for (const QVariant& cell : row)
            cells << canonicalCell(cell);
        rows.push_back(cells);
    }
    return rows;
}

DemoOptions pinnedDemoOptions() {
    DemoOptions options;
    options.seed = 207;
    options.boxCount = 3000;
    options.today = QDate(2026, 3, 16);
    return options;
}

// Recorded from the writers that bound every value as an Oracle session does: a faster writer must give
// the same rows.
std::vector<TableDigest> pinnedDemoDigests() {
    // fromHex turns the 40 digits into the 20 raw bytes that digestRows gets from the hash.
    const auto digest = [](qsizetype rows, const char* sha1) { return TableDigest{rows, QByteArray::fromHex(sha1)}; };
    return {
        digest(5, "0a9a6538aaaaa0bb48844118f67a9b5044c585b6"),
        digest(300, "d0181708e5ff0eaeb7db8b65f77a1fabca497279"),
        digest(40, "1cb446e24a65db79a1355067dd86719e44562c10"),
        digest(37, "9a392f51847ea4f6379fa5d5252f6fbd0e8745f2"),
        digest(77, "a0b7d7182043ce27ecb4bbe95ea867eef3f31f86"),
        digest(140, "fbc98393d07da6ec94e392adabb40daa00fd0b08"),
        digest(3000, "3762daf745e8afa5c8884f9afed61e82191ba95f"),
        digest(14, "3d1a2c5109a8981d9617eaf27f3b9b41c87ff496"),
    };
}

} // namespace hostdb::test
