#pragma once
// What the activity editor's auxiliary dialogs decide without a widget: the users-and-resources
// selection's actions, the conditions of the commitments, phone contacts and history lists, the
// history's caption, and what the editor's buttons hand them.

#include "base/tdatetime.h"

#include <QString>
#include <QStringList>

class TDataSet;
class TDMIXCOM;
class TXClientDataSet;
class TXDatabase;
class TXQuery;

// --- users and resources
// The popup's actions, in the popup's order.
enum TAzioneSelezione {
    asSelezionaTutto,
    asDeselezionaTutti,
    asSelezionaOperatori,
    asDeselezionaOperatori,
    asSelezionaRisorse,
    asDeselezionaRisorse,
};
inline constexpr int NumeroAzioniSelezione = 6;
QString TestoAzioneSelezione(TAzioneSelezione a);

// A selection the user may change: open and not made read-only by its owner.
bool SelezioneModificabile(const TDataSet *ds);
// Applies the action to every row it concerns (users: FlTipo other than 1; resources: FlTipo
// other than 0), changing only Selez and posting each changed row; the current row is kept.
// False, with nothing changed, on a selection that cannot be changed.
bool EseguiAzioneSelezione(TDataSet *ds, TAzioneSelezione a);
// Selez of the current row from 0 to 1 and back, posted. False on an empty or read-only selection.
bool InvertiSelezione(TDataSet *ds);

// --- commitments
// The agenda movements of the start day but the movement itself (its key may be 0 when new).
QString CondizioneImpegni(const TXDatabase &db, TDateTime DataInizio, qint64 KMovimenti);
// The CRM module's availability query opened on them.
TXQuery *ApriImpegni(TDMIXCOM &modulo, TDateTime DataInizio, qint64 KMovimenti);

// --- phone contacts
// The view's statement for an account: rows with a phone only, the account's own (destination 0)
// and the destination's, in the view's order.
QString SQLTelefoni(const QString &IdContoTp, const QString &IdConto, int IdDestinazione);
// The query opened on them; true when it has a row.
bool ApriTelefoni(TXQuery &q, TXDatabase *db, const QString &IdContoTp, const QString &IdConto, int IdDestinazione);

// --- history
struct TFiltroStorico {
    QString IdTipoAttivita;  // empty: every type
    QString IdContoTp;       // empty: every account kind
    QString IdConto;         // empty: every account
    int IdDestinazione = 0;  // negative: every destination
    int NumeroPra = 0;
    int AnnoPra = 0;         // 0: no case
    int IdContatto = 0;      // 0 or less: every contact
};
// The condition on the movements frame's statement (alias T) and its order, newest first.
QString CondizioneStorico(const TFiltroStorico &f);
QString OrdineStorico();
// "<type> per <account>" with a type, else "Movimenti per <account>".
QString TitoloStorico(bool conTipo, const QString &DsTipoAttivita, const QString &RagioneSociale);
// The movements frame's query opened on the history, at its first row; the caption that row gives.
QString ApriStorico(TXClientDataSet &q, TXDatabase *db, const TFiltroStorico &f);

// The editor's three history buttons.
enum TStoricoDa { sdConto, sdContoTipo, sdPratica };
// What the button passes for the movement; raises (in Italian) when the movement has nothing to
// look up by: no account code for the account's, no activity type for the type's, no case for
// the case's.
TFiltroStorico FiltroStoricoMovimento(const TDataSet *movimento, TStoricoDa da);

// The follow-up's recipients are chosen by hand only for recipients kind 2, on a movement in edit.
bool PuoScegliereDestinatariSucc(int FlTipoDestAttSucc, bool sfogliando);
