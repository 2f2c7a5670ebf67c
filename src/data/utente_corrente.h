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

struct TUtenteCorrente {
    int Codice = 0;
    QString Nome;
    bool Admin = false;
    TStringList Moduli;
    TStringList Opzioni;
    TStringList MenuP;  // favourites
    TStringList ScelteABL;  // choice codes the user may run, upper case
    QString Password;  // as typed at the login
    TDatiDitta DatiDitta;
    TDateTime Data = 0;  // working date; 0 until the login sets it
    int TipoMaiuscole = 0;
    TCartelle Cartelle;
};

TUtenteCorrente &UtenteCorrente();
