#pragma once
// What the selection wizards run on their condition without widgets: the work queries' texts, the
// send list written from the selected accounts (and their contact persons) in one transaction,
// and the count of the labels to print.

#include "base/tdatetime.h"
#include "crm/lists/selection/condizione_selezione.h"

#include <QString>
#include <QStringList>

class TXDatabase;

// The CRM descriptions (source, status, type, rating, priority, periodicity) joined to the CRM
// columns of the row named by alias.
QStringList JoinDescrizioniCrm(const char *alias);

// qListaInvio: the accounts' view (or the leads with their CRM row) with the CRM descriptions; its
// "WHERE" line is replaced by the condition.
QStringList SQLListaInvio(TTipoSelezione tipo);
// qContatti: the contact persons of an account with their CRM row.
QStringList SQLContattiLista();
// qMinMax: the lowest and highest suite status and language.
QStringList SQLMinMaxSelezione();
// QMainEtiche: the accounts a label print counts.
QStringList SQLConteggioEtichette(TTipoSelezione tipo);
// A query text with its "WHERE" line replaced by "WHERE" and the condition.
QStringList ConCondizione(QStringList sql, const QString &where);

struct TDatiListaInvio {
    QString IdLista;
    QString DsLista;
    int FlContatti = 0;           // 0 accounts, 1 their contact persons, 2 both
    QString TipologiaContatti;    // xcomIdTipologiaCon: the contact persons' CRM type, empty any
    TDateTime DataCreazione = 0;  // the user's working date
    int IdOperatore = 0;
    TTipoSelezione Tipo = TTipoSelezione::Conti;
};

// Writes the send list of the accounts the condition selects, header and rows in one transaction
// (rolled back on any error, so that a retry starts clean). The refusals ("Codice Lista Già
// presente !", "Nessun nominativo trovato !") and any error are told to the user and give false;
// success says "Preparazione terminata !". righe, when given, receives the rows written.
bool PreparaListaInvio(TXDatabase &db, const QString &where, const TDatiListaInvio &dati, int *righe = nullptr);

// The accounts the condition selects, for the label print's announcement.
int ContaAnagraficheEtichette(TXDatabase &db, TTipoSelezione tipo, const QString &where);
