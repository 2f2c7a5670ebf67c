#pragma once
// The logged-in user and company, as the login fills them and the data layer reads them.

#include "base/string_list.h"
#include "base/tdatetime.h"
#include "data/tipi_database.h"

#include <QString>

struct TDatiDitta {
    QString Id;
    QString Descrizione;
    QString dbDriverName;
    TStringList dbParams;
    TTipoDataBase dbTipoDataBase = tdbSconosciuto;
    QString PublicSpool;
};

// Folders end with the path separator.
struct TCartelle {
    QString Dizionario;
    QString Modelli;
    QString Custom;
    QString TempDB;
};

// One per process; filled by the login.
struct TUtenteCorrente {
    int Codice = 0;           // IdUtente
    QString Nome;             // DsUtente
    bool Admin = false;
    QString Password;         // in clear, as stored for the user
    bool MultiDitte = false;  // the user has more than one company
    TStringList Menu;         // the application's menu lines the user may use, as stored
    TStringList AliasMenu;    // the application's menu substitutions
    TStringList AliasMenu_Manutenzioni;
    TStringList MenuP;        // favourites
    TStringList ScelteABL;    // choice codes the user may run, upper case
    TStringList Moduli;       // active module codes
    TStringList Opzioni;      // administrator options, name=value
    TDatiDitta DatiDitta;
    TDateTime Data = 0;       // working date; 0 until the login sets it
    int TipoMaiuscole = 0;
    TCartelle Cartelle;
    bool ShrinkMenu = false;
};

TUtenteCorrente &UtenteCorrente();
