/*
 * Helpers for datasets and their fields: checking a code against a lookup, copying values by field
 * name, emptying, refreshing or cancelling a dataset, and finding the description of a coded
 * value. The copying functions share two rules: the row-version column is left out and a field
 * missing at the destination is skipped. Their writes lift a field's read-only state for the
 * moment of the assignment. Several functions choose their action from the dataset's actual class,
 * so a new dataset class calls for a look at those casts.
 */
#include "context/routine_dataset.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/contatori.h"
#include "data/dataset_dizionario.h"
#include "data/lookup_table.h"
#include "data/mem_table.h"
#include "data/tabella.h"

#include <QSqlRecord>

namespace
{

const QString RowVersion = QStringLiteral("ZEVRowVersion");

bool IsRowVersion(const QString &nome) { return nome.compare(RowVersion, Qt::CaseInsensitive) == 0; }

enum class TGenereCampo { Testo, Intero, Data, Altro };

// Floating-point, boolean and other types not listed end up in Altro, for which ValidaCampoLookup
// has no test of emptiness.
TGenereCampo Genere(const TField &campo)
{
    switch (campo.DataType()) {
    case ftString:
    case ftWideString:
        return TGenereCampo::Testo;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return TGenereCampo::Intero;
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
        return TGenereCampo::Data;
    default:
        return TGenereCampo::Altro;
    }
}

// The text a code is sought with: a memory table applies its dictionary's text rules.
QString TestoCodice(TField &campo)
{
    // Both casts must succeed; for another dataset or field class the plain text is used.
    if (auto *mem = dynamic_cast<TXMemTable *>(campo.DataSet()))
        if (auto *testo = dynamic_cast<TXStringField *>(&campo))
            return mem->GetValoreCampoStringa(testo);
    return campo.AsString();
}

// A missing column and a null both read as 0, so a lookup without FlUtilizzo has no restricted
// rows.
int FlagRiga(TDataSet &ds, const QString &campo)
{
    TField *f = ds.FindField(campo);
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

// Writes a read-only target field too, giving it back its protection afterwards.
void ScriviValore(TField &destinazione, const QVariant &valore)
{
    // The earlier state is restored on both ways out; without the catch, a refused value would
    // leave the field writable.
    const bool solaLettura = destinazione.ReadOnly();
    destinazione.SetReadOnly(false);
    try {
        destinazione.SetValue(valore);
    } catch (...) {
        destinazione.SetReadOnly(solaLettura);
        throw;
    }
    destinazione.SetReadOnly(solaLettura);
}

// As ScriviValore, the value going to the field's data as it stands.
void ScriviDato(TField &destinazione, const QVariant &valore)
{
    const bool solaLettura = destinazione.ReadOnly();
    destinazione.SetReadOnly(false);
    try {
        destinazione.SetData(valore);
    } catch (...) {
        destinazione.SetReadOnly(solaLettura);
        throw;
    }
    destinazione.SetReadOnly(solaLettura);
}

QString TestoErrore(const std::exception &e)
{
    if (auto *x = dynamic_cast<const EXError *>(&e))
        return x->Message();
    return QString::fromUtf8(e.what());
}

} // namespace

// Tells whether the field's value is acceptable: empty values follow `accettaVuoto`, the others
// must be found in the lookup, which is opened if needed and left on the row found. A row whose
// FlUtilizzo is 1 needs the user's consent, except for currencies, which follow a date rule
// without asking.
bool ValidaCampoLookup(TDataSet &lookup, TField &campo, bool accettaVuoto, const QString &campoLookup,
                       TDateTime data, bool rispostaDivisa)
{
    bool vuoto = false;
    switch (Genere(campo)) {
    case TGenereCampo::Testo:
        vuoto = campo.AsString().isEmpty();
        break;
    case TGenereCampo::Intero:
        vuoto = campo.AsInteger() == 0;
        break;
    case TGenereCampo::Data:
        vuoto = campo.AsFloat() <= 0;
        break;
    case TGenereCampo::Altro:
        // When empty values are accepted, `vuoto` stays false for these types and the value still
        // has to be found in the lookup.
        if (!accettaVuoto)
            return false;
        break;
    }
    if (vuoto)
        return accettaVuoto;

    if (!lookup.Active())
        lookup.Open();
    // Any field whose name starts with IdDivisa is sought in the lookup's IdDivisa column, and
    // `campoLookup` is ignored.
    if (campo.FieldName().startsWith(QLatin1String("IdDivisa"), Qt::CaseInsensitive)) {
        if (!lookup.Locate(QStringLiteral("IdDivisa"), campo.AsString(), {}))
            return false;
        // The flags belong to the row Locate has just reached. DateOf drops the time, so 31
        // December 2001 at 18:00 is still within the limit and 1 January 2002 is past it; from
        // then on the caller's `rispostaDivisa` decides.
        if (FlagRiga(lookup, QStringLiteral("FlMonetaUE")) == 1 && FlagRiga(lookup, QStringLiteral("FlUtilizzo")) == 1 &&
            DateOf(data) > EncodeDate(2001, 12, 31))
            return rispostaDivisa;
        return true;
    }

    QString nome = campoLookup.isEmpty() ? campo.FieldName() : campoLookup;
    if (!lookup.FindField(nome)) {
        if (lookup.FieldCount() == 0)
            return false;
        // When the lookup has no column of that name, its first column is taken as the code.
        nome = lookup.Fields().first()->FieldName();
    }
    if (!lookup.Locate(nome, TestoCodice(campo), {}))
        return false;
    if (FlagRiga(lookup, QStringLiteral("FlUtilizzo")) != 1)
        return true;
    const QString domanda = QStringLiteral("Il campo \"") + campo.DisplayLabel() +
                            QStringLiteral("\" contiene un valore obsoleto o non utilizzabile. Proseguo ?");
    // The No passed as the last argument matches the test: only an explicit Yes accepts the value.
    return Ui().Domanda(domanda, TTipoMessaggio::Conferma, puSi | puNo, TRispostaUi::No) == TRispostaUi::Si;
}

// Copies the source fields from position `primo` to `ultimo`, matching them by name. 0 and 0 mean
// the whole source, so the first field alone cannot be asked for; with 10 fields, 2 and 50 become
// 2 to 9.
void CopiaCampiDataSet(TDataSet &destinazione, TDataSet &origine, int primo, int ultimo, bool forza)
{
    if (primo == 0 && ultimo == 0)
        ultimo = origine.FieldCount() - 1;
    primo = qMax(primo, 0);
    ultimo = qMin(ultimo, origine.FieldCount() - 1);
    for (int i = primo; i <= ultimo; ++i) {
        TField *sorgente = origine.Fields().at(i);
        if (IsRowVersion(sorgente->FieldName()))
            continue;
        TField *f = destinazione.FindField(sorgente->FieldName());
        // Counter fields keep the destination's own value unless `forza` is set, so a copied row
        // does not take over the source's key.
        if (!f || (!forza && IsCampoContatore(&destinazione, f)))
            continue;
        ScriviValore(*f, sorgente->Value());
    }
}

// Resolves the field pairs once, so that Copia can run for many rows without searching by name.
// The pairs are raw pointers: both datasets must keep these fields for as long as the object is
// used.
TCopiaCampiDataSet::TCopiaCampiDataSet(TDataSet &destinazione, TDataSet &origine, bool forza)
{
    FCoppie.reserve(std::size_t(origine.FieldCount()));
    for (TField *sorgente : origine.Fields()) {
        if (IsRowVersion(sorgente->FieldName()))
            continue;
        TField *f = destinazione.FindField(sorgente->FieldName());
        if (!f || (!forza && IsCampoContatore(&destinazione, f)))
            continue;
        FCoppie.emplace_back(f, sorgente);
    }
}

void TCopiaCampiDataSet::Copia() const
{
    for (const auto &[f, sorgente] : FCoppie) {
        const QVariant valore = sorgente->Value();
        // A text into a text field is what SetAsVariant would write through SetAsString: the
        // value itself, without its copy to a string and back.
        if (f->Genere() == TField::TGenere::Testo && valore.typeId() == QMetaType::QString &&
            !IsTipoNumerico(f->DataType()))
            ScriviDato(*f, valore);
        else
            ScriviValore(*f, valore);
    }
}

// There is no way to force counters here; they are always left to the destination.
void CopiaCampiRecord(TDataSet &destinazione, const QSqlRecord &origine)
{
    for (int i = 0; i < origine.count(); ++i) {
        const QString nome = origine.fieldName(i);
        if (IsRowVersion(nome))
            continue;
        TField *f = destinazione.FindField(nome);
        if (!f || IsCampoContatore(&destinazione, f))
            continue;
        ScriviValore(*f, origine.value(i));
    }
}

// An empty `campoDestinazione` means the same name on both sides. Unlike the copies of whole rows,
// this one also writes a counter field, since it was asked for by name.
void CopiaCampoDataSet(const QString &campoOrigine, const QString &campoDestinazione, TDataSet &origine,
                       TDataSet &destinazione, bool soloSeDiverso)
{
    const QString nomeDestinazione = campoDestinazione.isEmpty() ? campoOrigine : campoDestinazione;
    if (IsRowVersion(campoOrigine) || IsRowVersion(nomeDestinazione))
        return;
    try {
        TField *f = destinazione.FindField(nomeDestinazione);
        if (!f)
            return;
        const QVariant valore = origine.FieldByName(campoOrigine)->Value();
        if (soloSeDiverso && f->Value() == valore)
            return;
        ScriviValore(*f, valore);
    } catch (const std::exception &) {
        // the copy is a convenience: a field that cannot take the value keeps its own
    }
}

// Rewrites the whole first line that contains the keyword, case included, and leaves later ones
// alone. For ORDER BY and "Data" the line becomes " ORDER BY Data"; an empty clause blanks the
// line but keeps its place in the list. Without a match nothing changes.
void SostituisciClausolaSQL(QStringList &sql, const QString &parolaChiave, const QString &clausola)
{
    for (QString &riga : sql) {
        if (!riga.contains(parolaChiave))
            continue;
        riga = clausola.isEmpty() ? QString() : QLatin1Char(' ') + parolaChiave + QLatin1Char(' ') + clausola;
        return;
    }
}

bool SvuotaTabella(TXTable &tabella, bool inMemoria, bool riapri)
{
    try {
        tabella.Close();
        if (inMemoria) {
            // Switched off first when already on, so that the next call is a real change from
            // false to true.
            if (tabella.InMemoria())
                tabella.SetInMemoria(false);
            tabella.SetInMemoria(true);
        } else {
            // Made when missing, emptied when there.
            tabella.CreaTabella();
        }
        // With `riapri` false the table is left closed, and the result is still true.
        tabella.SetActive(riapri);
        return true;
    } catch (const std::exception &e) {
        MostraAvviso(QStringLiteral("Errore in pulizia tabella <") + tabella.TableName() +
                     QStringLiteral(">. Errore: ") + TestoErrore(e));
        return false;
    }
}

// The order of the tests matters: lookup tables are left as they are, a client table may be done
// with RiapriVuota, and the remaining client tables and SQL datasets are closed and opened again.
// Anything else is opened if closed; if already open, only a TXTable with index fields is
// refreshed.
void ApriAggiornaDataSet(TDataSet &ds)
{
    if (dynamic_cast<TXlkTable *>(&ds))
        return;
    if (auto *t = dynamic_cast<TXClientTable *>(&ds); t && t->RiapriVuota())
        return;
    if (dynamic_cast<TXClientTable *>(&ds) || dynamic_cast<TXSQLDataSet *>(&ds)) {
        ds.Close();
        ds.Open();
        return;
    }
    if (!ds.Active()) {
        ds.Open();
        return;
    }
    if (auto *t = dynamic_cast<TXTable *>(&ds); t && !t->IndexFieldNames().isEmpty())
        t->Refresh();
}

// Pending changes are cancelled before closing, and only a client table is closed. An exception
// from Cancel reaches the caller, unlike in AnnullaModificheDataSet.
void AnnullaChiudiDataSet(TDataSet &ds)
{
    if (ds.State() == dsEdit || ds.State() == dsInsert)
        ds.Cancel();
    if (dynamic_cast<TXClientTable *>(&ds))
        ds.Close();
}

// Accepts null and swallows a failed Cancel, so the caller gets no sign that the dataset may still
// be in edit.
void AnnullaModificheDataSet(TDataSet *ds)
{
    if (ds && (ds->State() == dsEdit || ds->State() == dsInsert)) {
        try {
            ds->Cancel();
        } catch (const std::exception &) {
        }
    }
}

// The list holds entries of the form value=description, separated by character 1. With 0=No and
// 1=Si, a field reading 1 gives "Si". The split is at the first equals sign, so a description may
// contain others; no match or an exception gives an empty text.
void DescrizioneValoreCampo(TField &campo, QString &descrizione)
{
    descrizione.clear();
    try {
        const QString lista = XGetListaValori(campo.DataSet(), campo.FieldName());
        const QString valore = campo.AsString();
        for (const QString &voce : lista.split(QChar(1), Qt::SkipEmptyParts)) {
            const qsizetype p = voce.indexOf(QLatin1Char('='));
            if (p >= 0 && voce.left(p) == valore) {
                descrizione = voce.mid(p + 1);
                return;
            }
        }
    } catch (const std::exception &) {
        descrizione.clear();
    }
}

// Name, size and kind are set before SetDataSet, so the dataset receives a field already marked as
// calculated.
TField *CampoCalcolatoTesto(TDataSet *ds, const char *nome, int lunghezza)
{
    TField *f = CreaCampoPerTipo(ftWideString, ds);
    f->SetFieldName(QLatin1String(nome));
    f->SetSize(lunghezza);
    f->SetFieldKind(fkCalculated);
    f->SetDataSet(ds);
    return f;
}
