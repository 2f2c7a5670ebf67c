#pragma once
// Routines the business modules and forms use on datasets: a code checked against its lookup,
// fields copied by name, a clause of an SQL text replaced, a work table emptied, a dataset opened
// or refreshed by its kind, an edit cancelled, the description of a coded value, a calculated
// text field added.

#include "base/tdatetime.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QSqlRecord;
class TDataSet;
class TField;
class TXTable;

// Whether the field's code exists in the lookup. Empty: an empty text, an integer 0, a date not
// after 0; accettaVuoto decides for them, and without it a field of any other kind is refused.
// Fields named "IdDivisa..." are looked up on IdDivisa: a euro-area currency out of use answers
// rispostaDivisa after 2001. Other codes are sought on campoLookup (empty: the field's own name;
// unknown: the lookup's first field); a row out of use (FlUtilizzo 1) asks whether to go on.
bool ValidaCampoLookup(TDataSet &lookup, TField &campo, bool accettaVuoto, const QString &campoLookup,
                       TDateTime data, bool rispostaDivisa);

// Copies the source fields from primo to ultimo (both 0: all of them) into the target fields of
// the same names; counter fields only when forza. Read-only target fields are written all the same.
void CopiaCampiDataSet(TDataSet &destinazione, TDataSet &origine, int primo, int ultimo, bool forza);
// CopiaCampiDataSet's copy of all the fields, with the pairs of fields found once: for a loop copying
// row after row between the same two datasets, whose fields must stay the same meanwhile.
class TCopiaCampiDataSet {
public:
    TCopiaCampiDataSet(TDataSet &destinazione, TDataSet &origine, bool forza);
    void Copia() const;

private:
    std::vector<std::pair<TField *, TField *>> FCoppie;  // target, source
};
// The columns of a row read on the connection into the fields of the same names, as
// CopiaCampiDataSet copies a dataset's (counters and the row version left alone).
void CopiaCampiRecord(TDataSet &destinazione, const QSqlRecord &origine);
// One field (an empty target name: the same name); failures are ignored.
void CopiaCampoDataSet(const QString &campoOrigine, const QString &campoDestinazione, TDataSet &origine,
                       TDataSet &destinazione, bool soloSeDiverso);

// The first line containing parolaChiave becomes " parolaChiave clausola" (empty when the clause is).
void SostituisciClausolaSQL(QStringList &sql, const QString &parolaChiave, const QString &clausola);

// Empties a work table of the local database (recreating its in-memory copy when inMemoria) and
// opens it again when riapri; false after a warning when it cannot.
bool SvuotaTabella(TXTable &tabella, bool inMemoria, bool riapri);

// Lookups stay; keyed client tables and plain SQL readers are read again; a closed dataset is
// opened; an open dictionary table with index fields is refreshed.
void ApriAggiornaDataSet(TDataSet &ds);
// Cancels an edit or insert; a keyed client table is then closed.
void AnnullaChiudiDataSet(TDataSet &ds);
// Cancels a pending edit or insert of ds (null allowed), swallowing a failure: for error paths,
// where the error already caught is the one to report.
void AnnullaModificheDataSet(TDataSet *ds);

// The dictionary's description of the field's coded value; empty when there is none.
void DescrizioneValoreCampo(TField &campo, QString &descrizione);

// A calculated text field of nome and lunghezza characters added to the dataset, which owns it.
TField *CampoCalcolatoTesto(TDataSet *ds, const char *nome, int lunghezza);
