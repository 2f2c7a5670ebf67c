#pragma once
// What the movements search decides without a widget: the two filters built from the criteria
// (the list's, over the movements grid's query with its aliases, and the editor's, over the
// movements table), the list's order and the filters of the criteria's code searches.

#include "base/tdatetime.h"
#include "data/tipi_database.h"

#include <QString>

// One row of the criteria, with the values that mean "any".
struct TCriteriRicercaMovimenti {
    int Anno = 0;
    int Numero = 0;
    QString IdContoTp = QStringLiteral("ZZ");
    QString IdConto;
    int IdDestinazione = -1;
    int FlStato = 99;
    int FlTipoData = 1;
    TDateTime DaData = DataZero;
    TDateTime AData = DataZero;
    int IdOperatore = 0;
    int IdOperatore2 = 0;
    QString IdTipoAttivita;
    int FlPriorita = 0;
    int AnnoPra = 0;
    int NumeroPra = 0;
    QString Descrizione;
};

// What the filters take from the user and the site.
struct TAmbienteRicercaMovimenti {
    TTipoDataBase TipoDataBase = tdbSQLite;
    // An agent user: the agents' conditions are joined, on the list's columns and on the table's.
    bool Agente = false;
    QString FiltroAgentiLista;   // on T.IdAgente1 / T.IdAgente2
    QString FiltroAgentiEditor;  // on IdAgente1 / IdAgente2
    // The site manages destinations.
    bool AbilitaDD = false;
    // The account search may also offer destinations.
    bool ZoomCFD = false;
};

struct TFiltriRicercaMovimenti {
    QString Lista;    // the list's condition (aliases of the movements grid's query)
    QString Editor;   // the editor's, on the movements table; never by the assigned user
    QString OrderBy;  // the list's order: the chosen date, newest first
};

// The date column the range applies to (1 Data, 2 DataInizio, 3 DataFine, 4 DataChiusura, any
// other value Data).
QString ColonnaDataRicerca(int FlTipoData);

// Both filters; codes and the description pattern only as Unicode literals, numbers as numbers.
TFiltriRicercaMovimenti FiltriRicercaMovimenti(const TCriteriRicercaMovimenti &c, const TAmbienteRicercaMovimenti &a);

// The account search of the criteria: the kind's accounts ("ZZ" any kind), the main seats only
// unless destinations are searched as well, an agent user's accounts only.
QString FiltroRicercaContoCriteri(const QString &IdContoTp, const TAmbienteRicercaMovimenti &a,
                                  const QString &FiltroAgenti);
// The destination search: the account's destinations; empty (no filter) without an account.
QString FiltroRicercaDestinazioneCriteri(const QString &IdContoTp, const QString &IdConto);
