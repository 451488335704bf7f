// Any text given to the tokenizer and the Oracle dialect translator ends in tokens that tile the
// text and in a translated statement, or in a DatabaseError carrying an ORA- code; never in another
// exception, a crash or a hang, with the SQLite target and with the PostgreSQL target. SQLite must
// then prepare every translated step without crashing (refusing it is fine: the catalog is a fake one).

#include "FuzzCheck.h"

#include "db/DatabaseError.h"
#include "db/SqlTokenizer.h"
#include "db/embedded/ServerRoutines.h"
#include "db/oracle/OracleTranslator.h"
#include "db/oracle/PostgresDialect.h"
#include "db/oracle/SqliteDialect.h"
#include "db_embedded/FakeCatalog.h"

#include <sqlite3.h>

#include <exception>

namespace {

void checkOracleError(const db::DatabaseError& error, const QString& sql) {
    fuzz::check(error.code() > 0 && error.message().startsWith(QStringLiteral("ORA-")),
                "a refused statement fails with an ORA- error", error.message() + QLatin1Char('\n') + sql);
}

void checkTokens(const QString& sql) {
    try {
        int end = 0;
        for (const db::SqlToken& token : db::SqlTokenizer::tokenize(sql)) {
            fuzz::check(token.start == end && token.length > 0, "tokens tile the text without gaps", sql);
            end = token.start + token.length;
        }
        fuzz::check(end == sql.size(), "tokens reach the end of the text", sql);
    } catch (const db::DatabaseError& error) {
        checkOracleError(error, sql);
    }
}

// Server routines the host's statements call, so that their names are rewritten as calls.
void registerRoutines() {
    static const bool registered = [] {
        using namespace db::embedded;
        const RoutineBody none = [](ServerSession&, const QVariantList&) { return QVariant(); };
        registerFunction(QStringLiteral("ORVEX.PKG_ORVEX.GET_EMPRESA"), none);
        registerFunction(QStringLiteral("ORVEX.PERMISSAO_EMPRESA"), none);
        registerProcedure(QStringLiteral("ORVEX.SET_NLS_PARAMETERS"), none);
        return true;
    }();
    Q_UNUSED(registered);
}

sqlite3* memoryDatabase() {
    static sqlite3* database = [] {
        sqlite3* opened = nullptr;
        fuzz::check(sqlite3_open(":memory:", &opened) == SQLITE_OK, "an in-memory database opens");
        return opened;
    }();
    return database;
}

void prepare(const QByteArray& step) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(memoryDatabase(), step.constData(), int(step.size()), &statement, nullptr);
    sqlite3_finalize(statement);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString sql = fuzz::text(data, size);
    checkTokens(sql);
    registerRoutines();
    FakeCatalog catalog;
    for (const db::oracle::DialectTarget* target : {&db::oracle::sqliteTarget(), &db::oracle::postgresTarget()}) {
        try {
            const db::oracle::Translation translation = db::oracle::OracleTranslator(catalog, *target).translate(sql);
            for (const QByteArray& step : translation.steps) {
                if (target == &db::oracle::sqliteTarget())
                    prepare(step);
            }
        } catch (const db::DatabaseError& error) {
            checkOracleError(error, sql);
        } catch (const std::exception& error) {
            fuzz::check(false, "the translator throws nothing but DatabaseError",
                        QString::fromUtf8(error.what()) + QLatin1Char('\n') + sql);
        }
    }
    return 0;
}
