#pragma once
// What the contacts and activities cockpit decides without a widget: the conditions of its to-do
// and history grids, and what each launcher button does for the account in the header. Codes reach
// the SQL only as quoted literals.

#include "base/tdatetime.h"
#include "data/tipi_database.h"

#include <QString>

// The selection of the cockpit's two grids: the header's account and the scope of the grid.
struct TParametriCockpit {
    // 0: the user's movements; 1: the account's; 2: the user's on the account; any other value
    // neither (an empty scope is 0).
    int Ambito = 0;
    int IdUtente = 0;
    QString IdContoTp; // "ZZ": every kind
    QString IdConto;   // empty: no account chosen
    int IdDestinazione = 0;
    bool FlAbilitaDD = false;
    bool Agente = false;    // the CRM user is an agent or an agents' group
    bool Fornitore = false; // the active CRM user's FlFornitore is 1
    // The years back the grid reaches, as the CRM parameters hold them (0 or below); 0: no limit.
    int Anni = 0;
    TDateTime Oggi = 0; // the working date
    TTipoDataBase Tipo = tdbSQLServer;
};

// The open to-dos (the to-do kinds' open movements).
QString CondizioneToDoCockpit(const TParametriCockpit &p);
// The history: every movement, whatever its state and kind.
QString CondizioneStoricoCockpit(const TParametriCockpit &p);
// The order of both grids.
QString OrdineCockpit();

// The launcher's buttons, page by page.
enum class TPulsanteCockpit {
    Lead,
    StampaLead,
    ImportLead,
    ClientiProvvisori,
    TrasformaClienti,
    Clienti,
    FornitoriProvvisori,
    TrasformaFornitori,
    Fornitori,
    StampaAnagrafiche,
    EmailAnagrafiche,
    Movimenti,
    Pratiche,
    Appunti,
    Appuntamento,
    ToDo,
    AnalisiMovimenti,
    AnalisiPratiche,
    ListeClientiFornitori,
    ListeLead,
    GestioneMassiva,
    FlussoDocumentale,
    BusinessIntelligence,
};

// What a button does: a menu choice, one of the forms or dialogs the cockpit opens itself, an
// error, or nothing.
struct TAzioneCockpit {
    enum TTipo {
        Nessuna,
        Scelta,          // the main window's choice Testo under "WLRA"
        Errore,          // the message in Testo
        MovimentiConto,  // the activity editor on the account
        ToDoConto,       // the to-do list on the user and the account
        Appuntamento,    // the appointment dialog on the account
        FlussoClienti,   // the customers' document flow on the account
        FlussoFornitori, // the suppliers' document flow on the account
        BusinessIntelligence,
    };
    TTipo Tipo = Nessuna;
    QString Testo; // the choice, or the error
    bool operator==(const TAzioneCockpit &) const = default;
};

TAzioneCockpit AzionePulsanteCockpit(TPulsanteCockpit pulsante, const QString &IdContoTp,
                                     const QString &IdConto);
