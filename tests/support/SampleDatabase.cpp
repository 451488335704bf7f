/*
 * Builds a small embedded database file and sets up a database object to reach it by alias. The
 * constructor installs the driver, creates the file, fills it through an administrative object and
 * then passes the same path, owner and password to the alias.
 */
#include "support/SampleDatabase.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/embedded/DatabaseAdmin.h"
#include "db/embedded/EmbeddedDriver.h"

#include <QUuid>

namespace support {

namespace {

const QString owner = QStringLiteral("DEMO_OWNER");

} // namespace

SampleDatabase::SampleDatabase(const QString& alias) : alias_(alias), database_(std::make_unique<db::Database>()) {
    // A fresh password per run: the fixture keeps no credential in its text.
    const QString password = QUuid::createUuid().toString(QUuid::Id128);
    db::embedded::installDriver();
    db::embedded::DatabaseAdmin::createDatabase(path(), owner, password);
    {
        // The inner block ends this object's life before the alias is given the file.
        db::embedded::DatabaseAdmin admin(path(), owner, password);
        admin.createSchema(QStringLiteral("DEMO"));
        // The rows must stay in step with ItemCount and with the table in the header.
        admin.runStatements({
            QStringLiteral("CREATE TABLE DEMO.ITENS (CODIGO NUMBER(6) NOT NULL, DESCRICAO VARCHAR2(40), "
                           "PRECO NUMBER(12,2), ATIVO NUMBER(1))"),
            QStringLiteral("INSERT INTO DEMO.ITENS VALUES (1, 'Alcatra', 1234.5, 1)"),
            QStringLiteral("INSERT INTO DEMO.ITENS VALUES (2, 'Picanha', 89.9, 1)"),
            QStringLiteral("INSERT INTO DEMO.ITENS VALUES (3, 'Maminha', 45, 0)"),
            QStringLiteral("INSERT INTO DEMO.ITENS VALUES (4, 'Fraldinha', 39.99, 1)"),
            QStringLiteral("INSERT INTO DEMO.ITENS VALUES (5, 'Cupim', 27.5, 0)"),
        });
    }
    database_->setDatabaseName(alias);
    database_->setParams({QStringLiteral("SERVER NAME=") + path(), QStringLiteral("USER NAME=") + owner,
                          QStringLiteral("PASSWORD=") + password});
}

SampleDatabase::~SampleDatabase() {
    // Closing comes before the members are destroyed. folder_ is declared first and so destroyed
    // last, which means the file is removed only after the database object is gone.
    database_->close();
}

QString SampleDatabase::path() const {
    return folder_.filePath(QStringLiteral("sample.orvexdb"));
}

std::unique_ptr<db::Query> SampleDatabase::query(const QString& sql) const {
    auto query = std::make_unique<db::Query>();
    // The query finds its database by alias name, so it needs no pointer to this object.
    query->setDatabaseName(alias_);
    query->sql().setText(sql);
    return query;
}

} // namespace support
