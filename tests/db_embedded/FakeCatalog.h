#pragma once
// A translation catalog without a database: the staging table's columns, ORVEX as the private
// schema and one global temporary table, enough for the translator's rules on names.

#include "db/embedded/RoutineRegistry.h"
#include "db/oracle/OracleTranslator.h"

class FakeCatalog : public db::oracle::TranslationCatalog {
public:
    QVector<QPair<QString, QString>> tableColumns(const QString&, const QString& table) override {
        if (table == QLatin1String("CLAUSULA_IN"))
            return {{"CHAVE", "NUMBER(10)"}, {"NUMERO", "NUMBER"}, {"DATA", "DATE"}, {"CARACTER", "VARCHAR2(100)"}};
        return {};
    }
    bool isPrivateSchema(const QString& schema) override { return schema == QLatin1String("ORVEX"); }
    bool isSessionTable(const QString& schema, const QString& table) override {
        return schema == QLatin1String("ORVEX_FIS") && table == QLatin1String("INCONSISTENCIA_CONTABILIZACAO");
    }
    std::optional<db::oracle::RoutineInfo> routine(const QString& qualifiedName) override {
        return db::embedded::registeredRoutine(qualifiedName);
    }
};
