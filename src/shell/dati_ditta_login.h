#pragma once
// The company data read at login into the current-user record: connection, folders, modules,
// spool, menu lines with the choices they allow, and the administrator options. Plain functions
// over the rows of the login database, so that the rules stand apart from the queries.

#include "base/string_list.h"
#include "data/tipi_database.h"

#include <QList>
#include <QString>

class TXDatabase;
struct TUtenteCorrente;

// The selected company's row (Ditte joined with the application and the user's group).
struct TRigaDittaLogin {
    QString IdDitta;
    QString DsDitta;
    QString DriverName;
    QString Params;
    int TipoDataBase = 0;
    QString Menu;     // the application's menu lines
    QString AliasMenu;
    QString Moduli;   // the company's, "application;module" lines
    QString ModuliA;  // the application's, "module;description" lines
    QString Varie;
    int IdGruppoUtenti = 0;
};

// The user's row for the company joined with the group: excluded menu IDs and favourites.
struct TRigaMenuLogin {
    QString MenuU;
    QString MenuG;
    QString MenuP;
};

// A row of UtentiDitte with administrator options.
struct TRigaOpzioniADM {
    int IdApplicazione = 0;
    QString IdDitta;
    int IdGruppoUtenti = 0;
    int IdUtente = 0;
    QString OpzioniADM;
};

// What the reading needs besides the rows.
struct TContestoDatiDitta {
    int Applicazione = 0;
    // The login database connection: its type and parameters (a company without its own
    // connection lives there).
    TTipoDataBase TipoLogin = tdbSconosciuto;
    TStringList ParametriLogin;
    // The configured folders (may be empty) and the program's folder they default under.
    QString PathDizionario;
    QString PathModelli;
    QString PathCustom;
    QString CartellaProgramma;
    // The company code standing for every company in UtentiDitte.
    QString DittaTutte;
};

// "*" for an Oracle login database, else empty.
QString CodiceDittaTutte(TTipoDataBase tipoLogin);

// Fills DatiDitta, AliasMenu, Cartelle, Moduli, MenuP, Menu, ScelteABL, ShrinkMenu and Opzioni.
void LetturaDatiDitta(TUtenteCorrente &uc, const TRigaDittaLogin &ditta, const TRigaMenuLogin &menu,
                      const QList<TRigaOpzioniADM> &opzioni, const TContestoDatiDitta &contesto);

// The pieces on their own, as LetturaDatiDitta applies them.
void ParametriConnessioneDitta(const TRigaDittaLogin &ditta, const TContestoDatiDitta &contesto,
                               TStringList &dbParams);
void ModuliDitta(int applicazione, const QString &moduliDitta, const QString &moduliApplicazione,
                 TStringList &moduli);
void LetturaMenu(const QString &menuApplicazione, const QString &esclusiUtente, const QString &esclusiGruppo,
                 TUtenteCorrente &uc);
void OpzioniAmministratore(const QList<TRigaOpzioniADM> &righe, int applicazione, const QString &ditta,
                           const QString &dittaTutte, int gruppo, int utente, TStringList &opzioni);

// The same reading from the login database (the queries of the selected company, its menu and
// options): false when the user has no such company.
bool LeggiDatiDittaLogin(TXDatabase *DBLogon, int applicazione, int utente, const QString &ditta,
                         const TContestoDatiDitta &contesto, TUtenteCorrente &uc);
