#pragma once
// An embedded database under the alias "Data_Base" with the table DEMO.PRODUTOS, a few products
// whose texts the lookups search (codes are text, so matching them needs no number conversion):
//
//     CODIGO  DESCRICAO
//     10      Alcatra bovina
//     11      Picanha bovina
//     20      Costela D'AVILA
//     30      Pão de alho
//     40      cupim
//
// and optionally DEMO.LINHAS (ID 1..n, NOME "Linha <ID>") for larger results.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace db {
class Database;
class Query;
} // namespace db

namespace lookuptest {

inline const QString productsSql = QStringLiteral("SELECT CODIGO, DESCRICAO FROM DEMO.PRODUTOS");

class LookupSample {
public:
    static constexpr int ProductCount = 5;

    explicit LookupSample(int lineCount = 0);
    ~LookupSample();

    // A new query on the alias (not opened); the caller owns it.
    std::unique_ptr<db::Query> query(const QString& sql = {}) const;
    // Every row of DEMO.PRODUTOS as "CODIGO|DESCRICAO", in code order.
    QStringList products() const;

private:
    QTemporaryDir folder_;
    std::unique_ptr<db::Database> database_;
};

} // namespace lookuptest
