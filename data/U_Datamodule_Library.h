#pragma once
// The module's one shared data module: the database every query of the module names ("Data_Base"),
// the language dispatcher the translated windows follow and the grid widgets' localizer. Created at
// load, owned by the module application object, freed by LibExit.

#include <QObject>
#include <QString>

class GridLocalizer;
class LanguageDispatcher;

namespace ui {
class QtTranslations;
}

namespace db {
class Database;
}

class TDataModule_Library : public QObject {
    Q_OBJECT

public:
    // Runs DataModuleCreate.
    explicit TDataModule_Library(QObject* owner);
    ~TDataModule_Library() override;

    db::Database* Database1;
    LanguageDispatcher* siLangDispatcher_Main;
    GridLocalizer* cxLocalizer;

    // Loads "traducaodevexpress.ini" from the host executable's folder when it is there.
    void DataModuleCreate();
    // Prepares a connection the module opened by itself the way the host prepares its own.
    void Database1AfterConnect(db::Database& sender);

    // The creation's translation step for a given folder. A file that cannot be read is reported
    // through the exception handler in force and leaves the localizer inactive.
    void loadGridTranslations(const QString& folder);

private:
    // Qt's own texts (print and file dialogs, key names) follow the dispatcher's language.
    void followLanguage(int language);

    ui::QtTranslations* qtTranslations_;
    QString roleName_;
    QString rolePassword_;
};

// The module-wide reference; null outside load..LibExit.
extern TDataModule_Library* DataModule_Library;

// The host's "*BDE*" session rows as "name=value" lines (CR LF after each), in n_value order, and
// deletes them so that each set is read once.
QString ImportaParametrosSessao();

// Makes the company current for the whole database session, the host's statements included.
void SetEmpresa(double empresa);
