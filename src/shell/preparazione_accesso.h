#pragma once
// What the main window's creation does before the login, with no widget: the automatic-login data
// of a restart, the last user and company, the connection configuration, the local folders, the
// session slot, the login database with its users and the client's application row. The window
// applies what concerns it (background colour, visual style) and keeps the connections.

#include <QString>
#include <QStringList>

#include <memory>

class TXDatabase;
class TXTable;

struct TPreparazioneAccesso {
    TPreparazioneAccesso();
    ~TPreparazioneAccesso();
    TPreparazioneAccesso(const TPreparazioneAccesso &) = delete;
    TPreparazioneAccesso &operator=(const TPreparazioneAccesso &) = delete;

    // The connection configuration's file; the usual one (FileConfigurazione) when empty.
    QString FileConfigurazione;

    std::unique_ptr<TXDatabase> KDBLogon;   // "DBLogon"
    std::unique_ptr<TXTable> TUtenti;       // "Utenti", open after a successful preparation
    std::unique_ptr<TXTable> tApplicazioni; // "Applicazioni", on the application's row

    bool FIsMultiConfig = false;
    QString FCurrentConfigName;
    QString PathLocale;           // ends with "/"
    QString CartellaLavoro;       // the work folder (with the session's slot folder), ends with "/"
    QString CartellaSpoolPrivata; // ends with "/"
    QString PathModelli;          // the configuration's, for the visual style
    QString PathCustom;
    int IdUtenteINI = 0;
    QString IdDittaINI;
    bool HaColore = false;        // "Colore" of the user's preferences, a Windows colour value
    int Colore = 0;
};

// The application whose row the login database must hold.
constexpr int IdApplicazioneLirra = 90;

// Runs the steps; false when the program must end (the message was shown and the end asked for
// through TerminaApplicazione). `argomenti`: the command line without the program;
// `nomeProgramma`: the executable's name without extension (names the default work folders).
bool PreparaAccesso(TPreparazioneAccesso &p, const QStringList &argomenti, const QString &nomeProgramma);

// The work and spool folders for a configuration's local folder (empty: none), as the steps build
// them: <locale>DbTemp and <locale>Spool, else <temp><program>DbTemp and <documents>Spool/<program>.
void CartelleLocali(const QString &pathLocale, const QString &temp, const QString &documenti,
                    const QString &nomeProgramma, QString &cartellaLavoro, QString &cartellaSpool,
                    QString &pathLocaleEffettivo);
