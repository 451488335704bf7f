/*
 * Sets up the shared database definition, the language dispatcher and the grid localizer, and
 * offers two functions that act on the host's session. The constructor connects the callbacks and
 * then runs DataModuleCreate, which fills the connection parameters and keeps the role in
 * roleName_ and rolePassword_. Those two wait until Database1 connects, when Database1AfterConnect
 * hands them to setUpSession together with the default company. ImportaParametrosSessao and
 * SetEmpresa do not use the object's members: they reach the database by its registered name.
 */
#include "data/U_Datamodule_Library.h"

#include "data/GridLocalizer.h"
#include "data/LanguageDispatcher.h"
#include "data/ModuleConfig.h"
#include "data/SessionSetup.h"

#include "db/Database.h"
#include "db/FormatSettings.h"
#include "db/Query.h"
#include "ui/Guard.h"
#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>

TDataModule_Library* DataModule_Library = nullptr;

namespace {

// Database1 is registered under this name and the session's set-up runs its statements through it,
// so both sides must keep using the same text.
const QString alias = QStringLiteral("Data_Base");

// The module's own connection: used only when a query runs before the host lends its connection.
QStringList ownParameters(const ModuleConfig& config)
{
    // Each entry is one "KEY=value" text, with the configured values appended to their keys as
    // they are. The last entry is read back by defaultCompany once the connection is open.
    return {
        QStringLiteral("SERVER NAME=") + config.serviceName,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + config.userName,
        QStringLiteral("PASSWORD=") + config.password,
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

// "DEFAULT COMPANY" as the workstation writes decimals (a point is accepted as well); 1 otherwise.
double defaultCompany(const db::Database& database)
{
    QString text = database.paramValue(QStringLiteral("DEFAULT COMPANY")).trimmed();
    text.replace(db::formatSettings().decimalSeparator, QLatin1Char('.'));
    bool ok = false;
    const double company = text.toDouble(&ok);
    return ok ? company : 1.0;
}

} // namespace

TDataModule_Library::TDataModule_Library(QObject* owner)
    : QObject(owner)
    , Database1(new db::Database(this))
    , siLangDispatcher_Main(new LanguageDispatcher(
          {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")}, this))
    , cxLocalizer(new GridLocalizer(this))
    , qtTranslations_(new ui::QtTranslations(this))
{
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1->setObjectName(QStringLiteral("Database1"));
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    cxLocalizer->setObjectName(QStringLiteral("cxLocalizer"));
    Database1->setDatabaseName(alias);
    Database1->setDriverName(QStringLiteral("ORACLE"));
    Database1->setSessionName(QStringLiteral("Default"));
    Database1->setAfterConnect([this](db::Database& sender) { Database1AfterConnect(sender); });
    // The signal reports later changes only, so the language already active is applied by the
    // direct call that follows.
    connect(siLangDispatcher_Main, &LanguageDispatcher::activeLanguageChanged, this,
            &TDataModule_Library::followLanguage);
    followLanguage(siLangDispatcher_Main->activeLanguage());
    // Comes last because it needs Database1 and cxLocalizer named and connected.
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    // Freed without LibExit (the library unloaded early): nobody may reach the dead module.
    if (DataModule_Library == this)
        DataModule_Library = nullptr;
}

void TDataModule_Library::followLanguage(int language)
{
    // The dispatcher's languages in order; Qt's built-in texts are the English ones.
    static const QStringList qtLocales{QStringLiteral("pt_BR"), QStringLiteral("es"), QString()};
    // The dispatcher counts from 1 and the list from 0: language 1 picks "pt_BR" and 3 the empty
    // text. A number outside 1 to 3 also yields an empty text through value(), not an access past
    // the end.
    qtTranslations_->setLanguage(qtLocales.value(language - 1));
}

void TDataModule_Library::DataModuleCreate()
{
    // A configuration that cannot be trusted only matters for the module's own login, which then
    // fails on its empty credentials; the module still loads so the host can lend its connection.
    try {
        // Loaded before any member changes: if it throws, roleName_ and rolePassword_ stay empty,
        // and setUpSession refuses an empty role name before it runs a statement.
        const ModuleConfig config = loadModuleConfig();
        roleName_ = config.roleName;
        rolePassword_ = config.rolePassword;
        Database1->setParams(ownParameters(config));
    } catch (const std::exception& error) {
        // The fixed settings are needed even without a configuration, so the list is built again
        // from a default one.
        Database1->setParams(ownParameters(ModuleConfig{}));
        ui::handleException(error);
    }
    // Stands outside the try block, so the grid texts are loaded after a failed configuration too.
    loadGridTranslations(QCoreApplication::applicationDirPath());
}

void TDataModule_Library::loadGridTranslations(const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("traducaodevexpress.ini"));
    // A missing file is an ordinary case and is passed over without a report; only a file that
    // exists and fails to load reaches the handler.
    if (!QFileInfo::exists(path))
        return;
    try {
        cxLocalizer->loadFromFile(path);
        cxLocalizer->setLanguage(1);
        // Activation is the last step because an exception from loading or from choosing the
        // language skips it.
        cxLocalizer->setActive(true);
    } catch (const std::exception& error) {
        ui::handleException(error);
    }
}

void TDataModule_Library::Database1AfterConnect(db::Database& sender)
{
    // The sender supplies only the company; the statements themselves go through the alias. An
    // exception from setUpSession is not caught here and goes on to whoever opened the connection.
    setUpSession(alias, roleName_, rolePassword_, defaultCompany(sender));
}

QString ImportaParametrosSessao()
{
    // In LIKE only the percent sign is a wildcard here, so the asterisks are matched as they
    // stand. A row named "*BDE*ABC" with the value "5" adds "ABC=5" and CR LF. Without matching
    // rows the result is empty, and the delete still runs.
    db::Query query;
    query.setDatabaseName(QStringLiteral("data_base"));
    query.sql().setText(QStringLiteral("select * from orvex.orvex_session where name like '*BDE*%' order by n_value"));
    query.open();
    QString text;
    // The two fields are looked up once and then read on every pass, as they give the values of
    // the row the cursor is on.
    const db::Field name = query.fieldByName(QStringLiteral("name"));
    const db::Field value = query.fieldByName(QStringLiteral("c_value"));
    for (; !query.eof(); query.next()) {
        text += name.asString().remove(QStringLiteral("*BDE*"), Qt::CaseSensitive) + QLatin1Char('=') + value.asString()
              + QStringLiteral("\r\n");
    }
    // The same query object carries the delete, so the listing is closed before its text is
    // replaced. The whole text has been built by then: a failure while reading leaves the rows in
    // the table.
    query.close();
    query.sql().setText(QStringLiteral("delete orvex.orvex_session where name like '*BDE*%'"));
    query.execSQL();
    return text;
}

void SetEmpresa(double empresa)
{
    db::Query query;
    query.setDatabaseName(alias);
    query.sql().setText(QStringLiteral("BEGIN ORVEX.PKG_ORVEX.SET_EMPRESA(:empresa); END;"));
    // Bound as a number, so the workstation's decimal separator plays no part in the statement.
    query.paramByName(QStringLiteral("empresa")).setAsFloat(empresa);
    // The current company is the session's: a session logged in again after a lost connection gets it back.
    query.setSetsUpSession(true);
    query.execSQL();
}
