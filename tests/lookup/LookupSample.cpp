/*
 * Creates a throwaway embedded database in a temporary folder, fills it and puts it behind the
 * alias that queries use to find it. The file is created and loaded through an administrative
 * connection first, and the alias gets its connection parameters only afterwards. Queries handed
 * out later carry nothing but the alias name, so they work only while the sample that set it up is
 * alive.
 */
#include "LookupSample.h"

#include "db/Database.h"
#include "db/Driver.h"
#include "db/Query.h"
#include "db/embedded/DatabaseAdmin.h"
#include "db/embedded/EmbeddedDriver.h"

#include <QUuid>

namespace lookuptest {

LookupSample::LookupSample(int lineCount) : database_(std::make_unique<db::Database>()) {
    const QString path = folder_.filePath(QStringLiteral("lookup.orvexdb"));
    const QString owner = QStringLiteral("DEMO_OWNER");
    // Creation, the admin connection and the alias must all use this same value. Id128 gives 32
    // hexadecimal digits without braces or hyphens.
    const QString password = QUuid::createUuid().toString(QUuid::Id128);
    db::embedded::installDriver();
    db::embedded::DatabaseAdmin::createDatabase(path, owner, password);
    {
        db::embedded::DatabaseAdmin admin(path, owner, password);
        admin.createSchema(QStringLiteral("DEMO"));
        admin.runStatements({
            QStringLiteral("CREATE TABLE DEMO.PRODUTOS (CODIGO VARCHAR2(10) NOT NULL, DESCRICAO VARCHAR2(60))"),
            QStringLiteral("INSERT INTO DEMO.PRODUTOS VALUES ('10', 'Alcatra bovina')"),
            QStringLiteral("INSERT INTO DEMO.PRODUTOS VALUES ('11', 'Picanha bovina')"),
            QStringLiteral("INSERT INTO DEMO.PRODUTOS VALUES ('20', 'Costela D''AVILA')"),
            QStringLiteral("INSERT INTO DEMO.PRODUTOS VALUES ('30', 'Pão de alho')"),
            QStringLiteral("INSERT INTO DEMO.PRODUTOS VALUES ('40', 'cupim')"),
            QStringLiteral("CREATE TABLE DEMO.LINHAS (ID NUMBER(9) NOT NULL, NOME VARCHAR2(20))"),
        });
        admin.begin();
        auto insert = admin.prepare(QStringLiteral("INSERT INTO DEMO.LINHAS VALUES (:id, :nome)"));
        // With a lineCount of 0 the body never runs and LINHAS stays empty.
        for (int id = 1; id <= lineCount; ++id) {
            insert->bind(0, id);
            insert->bind(1, QStringLiteral("Linha %1").arg(id));
            insert->execute();
        }
        admin.commit();
    }
    database_->setDatabaseName(QStringLiteral("Data_Base"));
    database_->setParams({QStringLiteral("SERVER NAME=") + path, QStringLiteral("USER NAME=") + owner,
                          QStringLiteral("PASSWORD=") + password});
}

LookupSample::~LookupSample() {
    // The members go in reverse order of declaration, so folder_ deletes the file only after
    // database_ has been closed and destroyed.
    database_->close();
}

std::unique_ptr<db::Query> LookupSample::query(const QString& sql) const {
    auto query = std::make_unique<db::Query>();
    query->setDatabaseName(QStringLiteral("Data_Base"));
    query->sql().setText(sql);
    return query;
}

QStringList LookupSample::products() const {
    auto all = query(QStringLiteral("SELECT CODIGO, DESCRICAO FROM DEMO.PRODUTOS ORDER BY CODIGO"));
    QStringList rows;
    for (all->open(); !all->eof(); all->next())
        rows << all->field(0).asString() + QLatin1Char('|') + all->field(1).asString();
    return rows;
}

} // namespace lookuptest
