#pragma once
// Command line of the host program. Passwords never come from it: they are read from the
// module's configuration or the environment.

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

// What the headless run types into the report form. Values stay as the user wrote them; the
// form judges them as it judges typed input.
struct ReportInput {
    // Unset: the form's start value; set to a null date: the box is cleared.
    std::optional<QDate> dataInicial;
    std::optional<QDate> dataFinal;
    std::optional<QDate> dataBase;
    QStringList produtos;    // one line of the product box each
    QStringList sifs;        // one line of the SIF box each
    QString tipoCertificado; // empty: no type chosen
    QString numeroCertificado;
    bool incluirSubtotal = false;

    bool isEmpty() const;
};

struct HostOptions {
    QString databasePath; // empty: the configuration's service name
    QString userName;     // empty: the configuration's user name
    int company = 1;
    int language = 1;
    QString modulePath; // empty: the module installed with the program
    bool help = false;
    bool version = false;
    bool createDemo = false; // make the personal demo set-up without a window and end
    QString pdfPath;         // the headless run's file; empty: r207.pdf when there is no display
    QString xlsxPath;        // set: the headless run writes the report's rows to this workbook instead
    int retryFor = 0;        // seconds in which the headless run tries again while the server is away
    ReportInput report;
};

class HostOptionsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments without the program's name. A refusal quotes what was given, with each control
// character written as its code, so that no escape sequence acts on the user's terminal.
HostOptions parseHostOptions(const QStringList& arguments);

// How messages name a character that cannot be shown as it is: "U+001B".
QString characterCode(QChar character);
QString hostUsage();
