/*
 * Builds a fresh embedded database for each test and offers helpers to query it. SetUp registers
 * the routines, creates the file, and then, as the owner, adds the role, the user, the schemas and
 * the first rows. Tests open application sessions with session() and pass them to the static
 * helpers, which prepare, bind, execute and fetch. A derived fixture that overrides SetUp has to
 * call this one first, since it fills in path.
 */
#pragma once
// A small database of the embedded server: the host's schemas behind the role ORVEX_USER, the
// owner ORVEX, an application user APP and a few server routines.

#include "db/DatabaseError.h"
#include "db/embedded/DatabaseAdmin.h"
#include "db/embedded/EmbeddedConnection.h"
#include "db/embedded/ServerRoutines.h"

#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace enginetest {

// session() puts this one unquoted into the SET ROLE text, so it has to stay a plain word; the
// other two are passed as arguments.
inline const QString rolePassword = QStringLiteral("R0leSecret");
inline const QString appPassword = QStringLiteral("app-secret");
inline const QString ownerPassword = QStringLiteral("owner-secret");

inline void registerTestRoutines()
{
    using namespace db::embedded;
    registerFunction(QStringLiteral("ORVEX.PKG_ORVEX.GET_EMPRESA"),
                     [](ServerSession& s, const QVariantList&) { return s.value(QStringLiteral("EMPRESA")); });
    // The value is kept in the ServerSession, where GET_EMPRESA reads it back: 5 is stored as 5,
    // while 0 raises error 20001. A missing argument is refused too, because value(0) of an empty
    // list is an invalid QVariant that converts to 0.
    registerProcedure(QStringLiteral("ORVEX.PKG_ORVEX.SET_EMPRESA"), [](ServerSession& s, const QVariantList& args) {
        if (args.value(0).toDouble() <= 0)
            raiseApplicationError(20001, QStringLiteral("Empresa inválida"));
        s.setValue(QStringLiteral("EMPRESA"), args.value(0).toLongLong());
        return QVariant();
    });
    // Company 2 is the one refused: it gives 0 and any other number gives 1, so tests can see both
    // answers.
    registerFunction(QStringLiteral("ORVEX.PERMISSAO_EMPRESA"), [](ServerSession&, const QVariantList& args) {
        return QVariant(args.value(0).toLongLong() == 2 ? 0 : 1);
    });
    // Both texts go into a single arg() call, so a percent sign and digit in the user name is not
    // taken for a placeholder.
    registerFunction(QStringLiteral("orvex.pkg_erro.mensagem_erro"), [](ServerSession& s, const QVariantList& args) {
        return QVariant(QStringLiteral("Mensagem de %1: %2").arg(s.user(), args.value(0).toString()));
    });
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here leaves SetUp, and GoogleTest then skips the test body.
        ASSERT_TRUE(dir.isValid());
        registerTestRoutines();
        path = dir.filePath(QStringLiteral("host.db"));
        db::embedded::DatabaseAdmin::createDatabase(path, QStringLiteral("ORVEX"), ownerPassword);
        db::embedded::DatabaseAdmin admin(path, QStringLiteral("ORVEX"), ownerPassword);
        // The role and the user have to exist before the grant, and the schemas below name the
        // role as well.
        admin.createRole(QStringLiteral("ORVEX_USER"), rolePassword);
        admin.createUser(QStringLiteral("APP"), appPassword);
        admin.grantRole(QStringLiteral("ORVEX_USER"), QStringLiteral("APP"));
        admin.createPrivateSchema(QStringLiteral("ORVEX"), QStringLiteral("ORVEX_USER"));
        for (const char* schema : {"ORVEX_FIS", "ORVEX_VEN", "ORVEX_PCP", "ORVEX_MAT"})
            admin.createSchema(QLatin1String(schema), QStringLiteral("ORVEX_USER"));
        // Company 3 has a null razao_social, and logotipo is null in all three rows, so reads of
        // null columns have data to work on.
        admin.runStatements({
            QStringLiteral("create table orvex.clausula_in (chave number(10), numero number, data date, caracter varchar2(100))"),
            QStringLiteral("create table orvex.orvex_session (name varchar2(100), n_value number, c_value varchar2(400))"),
            QStringLiteral("create table orvex_fis.empresa (codigo_empresa number(10) primary key, razao_social varchar2(60), logotipo blob)"),
            QStringLiteral("insert into orvex_fis.empresa (codigo_empresa, razao_social) values (1, 'Frigorífico Sul')"),
            QStringLiteral("insert into orvex_fis.empresa (codigo_empresa, razao_social) values (2, 'Outra')"),
            QStringLiteral("insert into orvex_fis.empresa (codigo_empresa, razao_social) values (3, null)"),
        });
    }

    // A session of APP with the role enabled, as the host prepares its own.
    std::unique_ptr<db::embedded::EmbeddedConnection> session(bool withRole = true)
    {
        // The user was created as APP and logs in here in lower case, so every session also relies
        // on user names matching regardless of case.
        auto c = db::embedded::EmbeddedConnection::open(path, QStringLiteral("app"), appPassword);
        // With withRole false the role is not enabled, which lets a test look at the session as it
        // is right after login.
        if (withRole)
            run(*c, QStringLiteral("SET ROLE ORVEX_USER IDENTIFIED BY ") + rolePassword);
        return c;
    }

    // Arguments are bound by position from 0, in list order. The statement is destroyed on return,
    // so the row count is all that remains of it.
    static qint64 run(db::DriverConnection& c, const QString& sql, const QVariantList& args = {})
    {
        auto s = c.prepare(sql);
        for (int i = 0; i < args.size(); ++i)
            s->bind(i, args[i]);
        s->execute();
        return s->rowsAffected();
    }

    // All rows of a query, each row a list of values.
    static QList<QVariantList> rows(db::DriverConnection& c, const QString& sql, const QVariantList& args = {})
    {
        auto s = c.prepare(sql);
        for (int i = 0; i < args.size(); ++i)
            s->bind(i, args[i]);
        s->execute();
        return fetchAll(*s);
    }

    // The rows left in an executed statement, each row a list of values.
    static QList<QVariantList> fetchAll(db::DriverStatement& s)
    {
        QList<QVariantList> out;
        // next() has to succeed before the values of a row are read, the first row included. Rows
        // a test has already taken from the statement are not in the result.
        while (s.next()) {
            QVariantList row;
            for (int i = 0; i < s.columnCount(); ++i)
                row.append(s.value(i));
            out.append(row);
        }
        return out;
    }

    // No rows gives an invalid QVariant, which isNull() also reports as null; use rows() where a
    // missing row must be told from a null value. The whole result is fetched even though one
    // value is returned.
    static QVariant scalar(db::DriverConnection& c, const QString& sql, const QVariantList& args = {})
    {
        const auto r = rows(c, sql, args);
        return r.isEmpty() ? QVariant() : r.first().value(0);
    }

    // The Oracle error a statement fails with, or an empty text.
    static QString errorOf(const std::function<void()>& action)
    {
        // Just DatabaseError is turned into text; any other exception passes through to the test.
        // An empty result means that nothing was thrown, so compare it with the expected message.
        try {
            action();
        } catch (const db::DatabaseError& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }

    // GoogleTest makes a new fixture object for each test, so each has its own folder, which is
    // removed with its files when the object is destroyed.
    QTemporaryDir dir;
    QString path;
};

} // namespace enginetest
