#pragma once
// The send lists' rules without widgets: which account types a list offers, the searches' filters,
// the checks of a row's account and contact person, the lists' SQL (header, rows, history lookup,
// deletion) and the data of the label print. Codes from the user reach SQL only as literals.

#include <QList>
#include <QString>
#include <QStringList>

class TXDatabase;
class TDMIXCOM;

// One choice of the account-type drop-down: the stored value and its description.
struct TVoceTipoConto {
    QString Valore;
    QString Descrizione;
    bool operator==(const TVoceTipoConto &) const = default;
};

// The account types of the dictionary's value list of xcom_ListaInvioR.IdContoTp, in its order.
QList<TVoceTipoConto> TipiContoDizionario(TXDatabase &db);

// What the frame offers for a list kind (0 accounts, other leads): leads offer "LE" only; account
// lists never "LE", neither "FO" nor "FP" for agent users (tipoUtente not 0) or suppliers' users
// (flFornitore 1); "FP" never with a suite version of 302 or lower.
QList<TVoceTipoConto> TipiContoLista(const QList<TVoceTipoConto> &tutti, int tipoLista, int tipoUtente,
                                     int flFornitore, int versioneKP7);

// The account-code search's filter; filtroAgenti is the agents condition of an agent user (empty
// for the others).
QString FiltroRicercaContoLista(const QString &tipo, bool abilitaDD, bool zoomCFD, const QString &filtroAgenti);
QString FiltroRicercaContattoLista(const QString &tipo, const QString &conto);
// Empty without an account code: no destination search opens then.
QString FiltroRicercaDestinazioneLista(const QString &tipo, const QString &conto);

// The rows of one list: "IdLista = N'…' ".
QString CondizioneLista(const QString &codice);

// What a list row takes from its account.
struct TDatiContoLista {
    QString RagioneSociale;
    QString TelFax;
    QString EMail;
};
// The account of a row: a lead ("LE") in the leads' table ("Codice lead non trovato"), any other
// type in the accounts' view by type, code and destination ("Anagrafica non trovata"), limited to
// the agent user's accounts by filtroAgenti. The CRM address wins over the ordinary one.
TDatiContoLista ControllaContoLista(TXDatabase &db, const QString &tipo, const QString &conto, int destinazione,
                                   const QString &filtroAgenti);
// The contact person of an account: false when there is none with that number.
bool ContattoLista(TXDatabase &db, const QString &tipo, const QString &conto, int contatto, QString &nome,
                   QString &email);

// The lists' grid: every list, or the user's own when FlListeInvio is 1.
QString SQLElencoListe(bool soloProprie, int utente);
// The refusal of a new list code: empty when the code is free, else "Codice lista già presente "
// (the user's own) or the other owner's message.
QString MessaggioCodicePresente(TXDatabase &db, const QString &codice, int utente);
// The history rows of a list.
QString SQLStoricoLista(const QString &codice);
// Whether a mass run used the list.
bool ListaUtilizzata(TXDatabase &db, const QString &codice);
// The statements that delete a list, rows first.
QStringList IstruzioniEliminaLista(const QString &codice);
// Deletes a list in one transaction, rolled back on error (which reaches the caller).
void EliminaLista(TXDatabase &db, const QString &codice);

// --- labels
// The labels to print: the rows with an account code, times the copies.
int ContaEtichette(TXDatabase &db, const QString &codice, int numEtichette);
// The layout's template suffix: one label per line (""), two ("_2"), three (any other count).
QString SuffissoModelloEtichette(int numBande);
// Gives ListaCopie the copy numbers it lacks up to n.
void AssicuraListaCopie(TXDatabase &db, int n);
// The labels' data: every list row repeated numEtichette times, the address of the contact person
// or of the account; account lists (kind 0) only the rows with a code, lead lists (1) every row;
// ordered by contact, type and code (ordinamento 0) or by name (1).
QString SQLEtichette(const QString &codice, int tipoLista, int numEtichette, int ordinamento);
// The locality line of a label: postal code, locality and the province in brackets when given.
QString RigaLocalitaEtichetta(const QString &cap, const QString &localita, const QString &provincia);

// The list print's data, ordered by type, code, destination and contact.
QString SQLStampaLista(const QString &codice);
