#pragma once
// A first start with nothing set up: the installed host started from the desktop menu by a user who
// has no module configuration and no database. The host offers a personal demo set-up, a demo
// database and the module configuration that names it, both private to the user, with passwords
// made up at random and kept only in that configuration. `r207host --create-demo` and the run
// script make the same set-up without asking.

#include "app/host/HostOptions.h"

#include "hostdb/DemoGenerator.h"

#include <QString>

#include <stdexcept>

// The user said no; the message says why the program ends and how to set it up later.
class FirstStartDeclined : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a set-up made; empty paths for what was already there.
struct PersonalDemo {
    QString createdConfig;
    QString createdDatabase;
};

// Where the demo database goes when a new configuration is written: the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share), r207/demo.orvexdb.
QString personalDemoDatabasePath();

// True when neither the command line, the environment nor a configuration file names a database.
bool needsPersonalDemo(const HostOptions& options);

// Without a configuration file: creates the demo database at personalDemoDatabasePath() and then the
// configuration naming it, so that a failure leaves no configuration behind and the next start offers
// again. With one whose database file is missing: creates the demo database there with the
// configuration's passwords. Otherwise changes nothing.
PersonalDemo createPersonalDemo(const hostdb::DemoOptions& demo = {});

// The window start's question: when needsPersonalDemo, asks through the message hub and makes the
// set-up on Yes and returns what it made; throws FirstStartDeclined on No. Asks nothing, and makes
// nothing, when a database is named.
PersonalDemo offerPersonalDemo(const HostOptions& options, const hostdb::DemoOptions& demo = {});

// One line for the user about what createPersonalDemo made.
QString personalDemoSummary(const PersonalDemo& made);
