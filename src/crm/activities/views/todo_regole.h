#pragma once
// What the to-do lists, the telemarketing to-dos and the personal notes decide without a widget:
// the conditions of their three pages (past, today, future), the conditions of the account
// searches, the account kinds offered and the notes' filters. Codes reach the SQL only as quoted
// literals.

#include "base/tdatetime.h"
#include "data/tipi_database.h"

#include <QList>
#include <QString>
#include <QStringList>

// The selection of the general to-do list.
struct TParametriToDo {
    int IdOperatore = 0;     // who inserted the movement; 0: anyone
    int IdOperatore2 = 0;    // the assigned user; 0: anyone (ignored with a group)
    QString IdGruppo;        // the user group whose members are the assigned users
    QList<int> MembriGruppo; // its members, as the group's table gives them
    int FlStato = 0;         // 99: every state
    QString IdContoTp;       // "ZZ": every kind
    QString IdConto;
    int IdDestinazione = 0;
    bool FlAbilitaDD = false;
    QString IdTipoAttivita;
    int AnnoPra = 0;
    int NumeroPra = 0;
    bool Fornitore = false; // the active CRM user's FlFornitore is 1
    // The agents condition of an agent user on "T.IdAgente1" and "T.IdAgente2" ending with "AND ";
    // empty for other users.
    QString FiltroAgenti;
};

// The three pages' conditions.
struct TCondizioniToDo {
    QString Passate;
    QString Odierne;
    QString Future;
};

// The order of the to-do pages.
QString OrdineToDo();
// The common condition of the general to-do list; empty when a group is chosen that has no member,
// which lists nothing.
QString CondizioneToDo(const TParametriToDo &p);
// The pages' conditions around the day `oggi`; the future page up to `finoAl` when it is set. An
// empty common condition gives the condition of no row on every page.
TCondizioniToDo CondizioniPagineToDo(const QString &condizione, TDateTime oggi, TDateTime finoAl,
                                     TTipoDataBase tipo);
// The group's members as the query of the group reads them: IdGruppo = '<group>'.
QString CondizioneMembriGruppo(const QString &IdGruppo);

// The selection of the telemarketing to-dos.
struct TParametriToDoTM {
    int IdOperatore = 0;
    int IdOperatore2 = 0;
    int FlStato = 0;
    QString IdContoTp;
    QString IdConto;
    QString IdTipoAttivita;
};
// The common condition of the telemarketing to-dos (W).
QString CondizioneToDoTM(const TParametriToDoTM &p);
// The future page's order, with its leading blank.
QString OrdineToDoTMFuture();
// The upper bound of the telemarketing future page (W2); empty without a last day.
QString LimiteFutureTM(TDateTime finoAl, TTipoDataBase tipo);
// The telemarketing pages around the day `oggi`; the future page closed by W2.
TCondizioniToDo CondizioniPagineToDoTM(const QString &W, TDateTime oggi, const QString &W2,
                                       TTipoDataBase tipo);

// The account search of the list forms' code: only main seats unless destinations are both
// managed and searched; the kind; customers, provisional customers and leads only for agents (with
// every kind) and for suppliers; the agents' own accounts for agents.
QString CondizioneRicercaConto(const QString &IdContoTp, bool FlAbilitaDD, bool FlZoomCFD, bool agente,
                               bool fornitore, const QString &filtroAgenti);
// The destinations of the account chosen; empty without a code.
QString CondizioneRicercaDestinazione(const QString &IdContoTp, const QString &IdConto);
// The telemarketing account search: main seats only unless destinations are managed and searched,
// then the kind.
QString CondizioneRicercaContoTM(const QString &IdContoTp, bool FlAbilitaDD, bool FlZoomCFD);

// The account kinds a list form offers: suppliers ("FO", "FP") neither to agents nor to supplier
// users, provisional suppliers only from version 303.
QStringList TipiContoToDo(const QStringList &tipi, bool agente, bool fornitore, int versioneKP7);

// --- personal notes
// The owner's notes.
QString FiltroAppuntiUtente(int IdUtente);
// One note by number, still the owner's: another user's note gives no row.
QString FiltroAppuntoNumero(int IdUtente, qint64 KConta);
// The filter after a search of the number's lookup: the base filter and the numbers the search
// selected (S the search's text from its FROM on, O its order), the first MaxRecZoom when above 0;
// an empty S gives the base filter back.
QString FiltroAppuntiRicerca(const QString &vFiltroBase, const QString &S, const QString &O, int MaxRecZoom);

class TXClientDataSet;
class TXTable;
// The query of a group's members, the lines "SELECT IdOperatore" and "FROM xcom_AssGruUte" with
// its WHERE line, reopened on the group; its members in the table's order.
QList<int> LeggiMembriGruppo(TXClientDataSet &QGruUte, const QString &IdGruppo);

// What a new filter did to the notes' table.
enum TEsitoFiltroAppunti { efaInvariato, efaApplicato, efaProprietario };
// Reopens the notes on the new filter unless it equals the one in force (ignoring case); the row
// limit stays. When the reopening fails, the owner's filter takes its place.
TEsitoFiltroAppunti ApplicaFiltroAppunti(TXTable &tabella, const QString &filtro, int IdUtente);
