#pragma once
// What the prints of the activity analysis decide without the engine: which report, layout and
// template a choice takes, their queries, the first group's break value, which blocks an ordering
// shows and the text of the selection summary.

#include "base/tdatetime.h"

#include <QString>
#include <QStringList>

enum class TStampaAnalisiMov { Nessuna, Analisi, ElencoSintetico, Elenco };

struct TSceltaStampaAnalisiMov {
    TStampaAnalisiMov Report = TStampaAnalisiMov::Nessuna;
    // The analysis' second layout, "Analisi Attività".
    bool SecondoLayout = false;
    // The name handed to the query and template lookups; empty for the report's own id.
    QString Modello;
};
// By the print type and the ordering; another type or ordering prints nothing.
TSceltaStampaAnalisiMov SceltaStampaAnalisiMov(int FlStampa, int FlOrdina);

// The templates of the queries, with their {WHERE XWHERE} and {XORDERBY, } groups.
// The analysis and the list: one row per activity and assignee.
QStringList SQLStampaAnalisiMov();
// The synthetic list: the activities of the selection, one row each...
QStringList SQLElencoSinteticoMov();
// ...and their details, read once for the whole selection (one query per activity would read the
// accounts' view again for each).
QStringList SQLDettagliElencoSinteticoMov();

// The order the analysis prints with: the form's, then the activity, so that the rows of one
// activity stay together whatever the order leaves equal (the assignees' names follow it).
QString OrdineStampaAnalisiMov(const QString &O);

// The values of a row the first group breaks on.
struct TRigaGruppoAnalisiMov {
    QString IdContoTp, IdConto;
    int IdDestinazione = 0;
    QString RagioneSociale, IdAgente1;
    int FlTipo = 0;  // the assignee's kind
    int IdOperatore = 0, IdOperatoreRiv = 0;
};
// The first group's break value by ordering; one group for ordering 7. The parts are kept apart
// so that two different keys never read the same.
QString Gruppo1AnalisiMov(int FlOrdina, const TRigaGruppoAnalisiMov &r);
// The synthetic list's group: one per account seat.
QString GruppoElencoSinteticoMov(const QString &IdContoTp, const QString &IdConto, int IdDestinazione);

// Which blocks an ordering shows.
bool BloccoAgenteAnalisiMov(int FlOrdina);      // the agent: orderings 2, 3, 6
bool BloccoContoAnalisiMov(int FlOrdina);       // the account: unless 7
bool BloccoInseritoDaAnalisiMov(int FlOrdina);  // "Inserito da:": 4
bool BloccoRivoltoAAnalisiMov(int FlOrdina);    // "Rivolto A": 5
bool RigaContoAnalisiMov(int FlOrdina);         // the account on each activity: 7

// What the selection summary shows: the dates and the codes with their names.
struct TSelezioniStampaAnalisiMov {
    TDateTime DaData = 0, AData = 0;
    QString DaIdConto, DsDaConto, AIdConto, DsAConto;
    QString DaIdAgente, DsDaAgente, A_IdAgente, DsAAgente;
};
// Its five lines: the period, the accounts from and to, the agents from and to.
QStringList RiepilogoSelezioniAnalisiMov(const TSelezioniStampaAnalisiMov &s);
