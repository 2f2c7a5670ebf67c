#pragma once
// The rules of an account's destinations (and a supplier's origins) without widgets: the account
// key an opening text names, the header's condition, the next number of a row within the account,
// the postal code's locality and province, the one-active-legal-seat question and the price-list
// check. Outside values reach the SQL only as bound values or QuotedStrN literals.

#include "base/tdatetime.h"

#include <QString>

class TXDatabase;

// The account an opening text names: characters 1-2 the type, 3-10 the code.
struct TChiaveConto {
    QString Tipo;
    QString Codice;
    // A known type and a code: anything else shows an empty form.
    bool Valida() const;
};
TChiaveConto ChiaveContoDaTesto(const QString &testo);

// The types the account forms open their destinations and persons for.
bool TipoContoNoto(const QString &tipo);

// The header's condition on vXCOM_Anagrafiche: the account's own row, within the agents condition
// of an agent user when one is given. An invalid key gives a condition no row meets.
QString CondizioneIntestazioneConto(const TChiaveConto &chiave, const QString &filtroAgenti);

// Whether an agent user may see the account: its row of vXCOM_Anagrafiche meets the agents
// condition (always true without one).
bool ContoVisibile(TXDatabase &db, const TChiaveConto &chiave, const QString &filtroAgenti);

// The highest number of the account's rows in the table plus one (1 for none). A number that would
// pass the column's 32767 is refused with a message naming what is full.
int ProssimoNumeroConto(TXDatabase &db, const QString &tabella, const QString &campo, const TChiaveConto &chiave,
                        const QString &cosa);

// The places of a postal code: how many, and the locality and province of the first.
struct TEsitoCap {
    int Righe = 0;
    QString Localita;
    QString IdProvincia;
};
TEsitoCap CercaCap(TXDatabase &db, const QString &cap);
// The condition the postal-code search adds for the text typed; empty for no text.
QString FiltroRicercaCap(const QString &testo);
// The condition of the destination-number search: the header's account.
QString FiltroRicercaDestinazioni(const TChiaveConto &chiave);

// How many other destinations of the account are legal seats in use or obsolete from the date on.
int ContaAltreSediLegali(TXDatabase &db, const TChiaveConto &chiave, int idDestinazione, TDateTime data);
QString DomandaSedeLegale(const QString &tipo, const QString &codice);
// The one-legal-seat rule: true to go on saving. Only a destination in use of kind 1 is asked about.
bool ControllaSedeLegale(TXDatabase &db, const TChiaveConto &chiave, int idDestinazione, int flUtilizzo, int flTipo,
                         TDateTime data);

