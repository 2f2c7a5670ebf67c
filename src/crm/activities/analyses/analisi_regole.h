#pragma once
// What the activity analysis, the attachment analysis and the received-data log decide without a
// widget: their conditions and orders as the company database reads them, and the ten multiple
// selections of the activity analysis. Codes reach the SQL only as quoted literals.

#include "base/tdatetime.h"
#include "data/tipi_database.h"

#include <QString>
#include <QStringList>

struct TParametriMultiSel;

// The activity analysis' criteria ("xcom0017d") with the user's kind.
struct TParametriAnalisiMov {
    TDateTime DaData = 0, AData = 0;
    int FlTipoData = 0;  // 0 registration, 1 start, 2 end, 3 closing date
    QString IdContoTp = QStringLiteral("ZZ");
    QString DaIdConto, AIdConto;
    int IdDestinazioneDa = 0, IdDestinazioneA = 0;
    int FlStato = -1;
    int IdOperatore = 0, IdOperatore2 = 0;
    QString IdGruppo;
    QString DaIdTipoAttivita, AIdTipoAttivita;
    QString DaIdAgente, A_IdAgente;
    int AnnoPra = 0, NumeroPra = 0;
    int FlPriorita = -1;
    QString IdGruppoAtt;
    int IdTipologiaAtt = 0;
    int FlAttivita = -1;
    QString IdTipoEsito, IdNazione;
    QString xcomIdFonte, xcomIdTipologia, xcomIdValutazione, xcomIdPriorita, xcomIdPeriodicita;
    int xcomIdStato = 0;
    int IdObiettivo = 0;
    QString IdReparto;
    int FlStampa = 0;
    int FlOrdina = 0;
    // The multiple selections' lists (quoted codes separated by ", "); empty when none is chosen.
    QString ListaAttivita, ListaFonte, ListaStato, ListaTipologia, ListaValutazione, ListaAgente,
        ListaPeriodicita, ListaObiettivi, ListaDestinatari, ListaReparti;
    bool Agente = false;     // the CRM user is tied to agents
    bool Fornitore = false;  // the CRM user's FlFornitore is 1
    // The agents condition of an agent user over "T.IdAgente1" and "T.IdAgente2", ending "AND ".
    QString FiltroAgenti;
};

// Steps 1 and 2 of building the condition, which change the record for the runs that follow: the
// synthetic list orders by account (0); on the closing date a state of "to do" or "any" becomes
// "closed".
void NormalizzaParametriAnalisiMov(TParametriAnalisiMov &p);
// The condition W over T (activity), D (assignee), A (type), C (account); empty when nothing is
// set. The parameters are taken as normalised.
QString CondizioneAnalisiMov(const TParametriAnalisiMov &p, TTipoDataBase tipo);
// The order O of an ordering; false, O unchanged, for an ordering not known.
bool OrdineAnalisiMov(int FlOrdina, int FlTipoData, QString &O);

// The ten multiple selections of the activity analysis, in the order of the record's lists.
enum TMultiSelAnalisi {
    msAttivita,
    msFonte,
    msStato,
    msTipologia,
    msValutazione,
    msAgente,
    msPeriodicita,
    msObiettivi,
    msDestinatari,
    msReparti,
    msNumero
};
struct TDefMultiSelAnalisi {
    const char *Nome;       // the form's field, e.g. "Attivita_Param"
    const char *Titolo;
    const char *Tabella;
    const char *Chiave;
    const char *Descrizione;
    const char *Filtro;     // empty for none
    int LarghezzaCodice;
    const char *Campi[2];   // the single-value fields a confirmed selection clears (null: none)
};
const TDefMultiSelAnalisi &DefMultiSelAnalisi(TMultiSelAnalisi quale);
// Fills a selection record (already reset) with the title, table, filter and the two columns.
void PreparaMultiSelAnalisi(TMultiSelAnalisi quale, TParametriMultiSel &p);

// --- attachment analysis ("xcom0053d")
struct TParametriAnalisiAllegati {
    TDateTime DaData = 0, AData = 0;
    QString IdContoTp = QStringLiteral("ZZ");
    QString IdConto;
    int IdDestinazione = 0;
    QString IdCategoriaDa, IdCategoriaA, IdSottoCategoriaDa, IdSottoCategoriaA;
    int FlOrigine = -1;
    bool Fornitore = false;
    QString FiltroAgenti;  // over "C.IdAgente1" and "C.IdAgente2", ending "AND "; empty for others
};
// The condition over A (attachment), M (activity), C (account); empty when nothing is set.
QString CondizioneAnalisiAllegati(const TParametriAnalisiAllegati &p, TTipoDataBase tipo);

// --- received-data log
// The log query with its condition group.
QStringList SQLAnalisiLog();
// The condition of a date range of the log, operations of kind 0 only; raises "Impostare la data
// inizio / fine" unless both dates are set.
QString CondizioneAnalisiLog(TDateTime DataDa, TDateTime DataA, TTipoDataBase tipo);
// The log's time as the devices write it ("hhmmss", or "hhmm") shown as a time ("17:30:00");
// anything else is shown as it stands.
QString TestoOraLog(const QString &Ora);
// The activity editor's choice for a log row's activity; empty when the row has none; raises when
// the text is no number.
QString SceltaDaLog(const QString &Codice);

// The account search of the analyses: only main seats unless destinations are both managed and
// searched; the kind; customers, provisional customers and leads for agents and suppliers (with every
// kind); the agents' own accounts.
QString CondizioneRicercaContoAnalisi(const QString &IdContoTp, bool FlAbilitaDD, bool FlZoomCFD, bool agente,
                                      bool fornitore, const QString &filtroAgenti);
