#pragma once
// The automatic login of a restart. After a change of user or of options the client starts the
// restart program ("<executable>Restart" beside it), which waits for the client to end and starts
// it again with "/R:" + configuration;user;company;date. So that nobody can log in as anyone by
// typing that switch, the restarting client first leaves a one-use ticket in the user's private
// runtime folder (0600, the four values, valid two minutes); a "/R:" without a matching ticket
// counts as absent, and so does one whose date is not a date.

#include "base/tdatetime.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

struct TXAutoLoginInfo {
    bool AutoLogin = false;
    QString CurrentConfigName;
    int IdUtente = 0;
    QString IdDitta;
    TDateTime DataCorrente = 0;

    // Fills the record from a "/R:" parameter (prefix in any case): four parts split at ";", the
    // date in the process's short date format, and a ticket that matches them. Otherwise
    // AutoLogin is false and the other fields keep their values.
    void InitRecord(const QString &testo);
    void Azzera() { *this = TXAutoLoginInfo(); }

    // The restart program's full name.
    static QString GetRestartProgramName();
    // Leaves the ticket and starts the restart program for the current user, company and working
    // date; false when the program is missing or does not start (the ticket is then removed).
    // The caller closes the main window.
    static bool RunAutoRestart(const QString &configName);
};

TXAutoLoginInfo &AutoLoginInfo();

// The first "/R:" parameter (any case); empty when there is none.
QString ParametroRiavvio(const QStringList &parametri);

// The restart program's command line: the quoted program, " /R:" and the quoted value (the four
// values, then ";" and each parameter not starting with "/R:"), " /H:" and the process id.
// Double quotes inside the value are written as three, as QProcess::splitCommand reads them.
QString RigaComandoRiavvio(const QString &programma, const QString &configName, int idUtente, const QString &idDitta,
                           const QString &data, const QStringList &parametri, qint64 pid);

// The ticket: written with the time it was made (now unless given); the file's name, empty when
// it could not be written. Consuming finds a matching ticket not older than two minutes and
// removes it; expired tickets are removed on the way.
QString ScriviBigliettoRiavvio(const QString &configName, int idUtente, const QString &idDitta, TDateTime data,
                               const QDateTime &creato = QDateTime());
bool ConsumaBigliettoRiavvio(const QString &configName, int idUtente, const QString &idDitta, TDateTime data);
