#pragma once
// The logged-in user's settings record: window and grid behaviour, colours, menu and dashboard.
// It starts with the defaults below; after the login it is filled from the user's settings row of
// the login database (table UtentiDitte, INI text in its memo columns) and written back there.
// The columns' texts are held in memory, never in temporary files: two sessions of one user on
// one machine cannot overwrite each other's copies.

#include "base/ini_file.h"
#include "base/string_list.h"

#include <QString>
#include <QStringList>

#include <functional>

class TXTable;

struct TColoreTabella {
    const char *Nome;
    unsigned Colore;  // Windows order (blue in the high byte); above 0xFF000000 a system colour
};
inline constexpr int NumeroColoriTabella = 25;
extern const TColoreTabella TabellaColori[NumeroColoriTabella];
inline constexpr unsigned clAppWorkSpace = 0xFF00000Cu;
inline constexpr unsigned clInfoBk = 0xFF000018u;

class TIDatiINI {
public:
    QString REG_PATH_BASE;
    QString NomeFileINI;
    QString NomeFileINIOriginale;
    QString PrefissoTemp;
    QString TempPath;
    bool GestioneUtenti = true;
    bool VisualizzaStatusBar = true;
    bool DescrizioniComandi = true;
    bool VisualizzaOrologio = true;
    bool VisualizzaUtente = true;
    bool ConfermaUscita = true;
    bool SalvaPosizioni = false;
    bool ConfermaPosizioni = false;
    bool SoloDimensioniPos = false;
    bool SalvaAutomatico = true;
    bool SalvaGriglie = false;
    bool ModificaAutomatica = false;
    bool TastoEnter = false;
    int TipoOpenMenu = 0;
    bool HideMenu = false;
    int TipoDashboard = 0;
    int MenuWidth = 0;
    int DashboardWidth = 0;
    bool FixWindows11Grids = false;
    bool DisattivaPaginaWebUtente = false;
    int ColoreSfondo = 20;
    int CustomColoreSfondo = static_cast<int>(clAppWorkSpace);
    int TipoRicerca = 0;
    int VersioneOffice = 5;
    int TipoFocus = 0;
    int ColoreFocus = 23;
    int CustomColoreFocus = static_cast<int>(clInfoBk);
    int ColoreReadOnly = 8;
    int CustomColoreReadOnly = 0xC0C0C0;
    int IntervalloNote = 5;
    TStringList Pers;
    TStringList PosizioneFinestre;
    TStringList MenuUtilita;
    int IdApplicazione = -1;
    // The stored texts as read: "Opzioni" as INI text, "Griglie" (saved grid layouts) as it is.
    TIniFile Opzioni;
    QString Griglie;

    // The settings file chosen by the command line (`argomenti` without the program itself), for
    // the executable `eseguibile`; `utenteSistema` is the account name ("/U", "/UI"), empty when
    // it cannot be read. A ".kcf" file is unscrambled into a working copy in `tempPath`.
    void Inizializza(const QStringList &argomenti, const QString &eseguibile, const QString &tempPath,
                     const QString &utenteSistema);
    void LeggiDatiINI() { GestioneUtenti = true; }
    // Writes a ".kcf" working copy back over the chosen file (scrambled); nothing otherwise.
    void Libera();

    void LeggiDatiDB(TXTable &TabellaUtenti, int CodiceUtente);
    void ScriviDatiDB(TXTable &TabellaUtenti, int CodiceUtente);
    // The stored "Opzioni" text from the record; used by ScriviDatiDB.
    QString TestoOpzioni();
    // Fills the record from an "Opzioni" text; used by LeggiDatiDB.
    void LeggiTestoOpzioni(const QString &testo);

    int GetColoreSfondo() const;
    int GetColoreFocus() const;
    int GetColoreReadOnly() const;
};

// The process's record; it exists from the first call, with the defaults.
TIDatiINI &DatiINI();
// Whether the main window has created the record (CreaDatiINI) and not yet freed it.
bool DatiINIEsiste();
void CreaDatiINI(const QStringList &argomenti, const QString &eseguibile, const QString &tempPath);
void DistruggiDatiINI();

// The account name of the process's user (getpwuid; never the environment); empty when unknown.
QString NomeUtenteSistema();
// The settings file name for a command line, as Inizializza chooses it.
QString GetNomeFileINI(const QStringList &argomenti, const QString &eseguibile, const QString &utenteSistema);

// Sections of "Opzioni" whose values live in objects of other layers ("Colori Griglie", "EMail"):
// each registers how it reads and writes its section. Registering a section again replaces it.
using TLeggiSezioneINI = std::function<void(const TIniFile &)>;
using TScriviSezioneINI = std::function<void(TIniFile &)>;
void RegistraSezioneDatiINI(const QString &sezione, TLeggiSezioneINI leggi, TScriviSezioneINI scrivi);
void RimuoviSezioneDatiINI(const QString &sezione);
// The grid selection colours' own section.
void RegistraColoriGriglieDatiINI();

// The process date settings at program start: two-digit years within 50 years back.
void ImpostaDateAvvio();
