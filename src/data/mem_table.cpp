/*
 * Keeps a table of one record in memory, with fields, defaults and limits taken from a dictionary
 * descriptor. Opening loads the descriptor, builds definitions, fields and store, then DoAfterOpen
 * inserts the record, posts it and leaves it in edit state. From then on, FEditByCode and
 * FDatasetClosing act as gates: the Internal methods refuse inserts, edits, posts and cancels
 * unless the matching flag is up, and deletes outright. FModificato records changes made after the
 * defaults are in place. Table name and database must be set before opening.
 */
#include "data/mem_table.h"

#include "base/formato.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/regole_valori.h"

namespace
{
bool SoloCifre(const QString &s)
{
    // Empty text is not a number, so a blank code is not padded into a row of zeros by
    // GetValoreCampoStringa.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}
} // namespace

TXMemTable::TXMemTable(QObject *owner) : TXCustomClientDataSet(owner)
{
}

TXMemTable::~TXMemTable()
{
    ChiudiInDistruzione();
}

void TXMemTable::SetTableName(const QString &nome)
{
    if (Active())
        throw EXError(QStringLiteral("Impossibile eseguire l'operazione con la tabella aperta"));
    if (nome != FFileName)
        FFileName = nome;
}

TFieldType TXMemTable::TipoCampo(int tipoDati)
{
    // A code not listed, 0 included, becomes ftWideString, the one type that
    // CostruisciDefinizioniCampi gives a length.
    switch (tipoDati) {
    case 1: return ftSmallint;
    case 2: return ftInteger;
    case 5:
    case 8: return ftFloat;
    case 6: return ftTimeStamp;
    case 7: return ftWideMemo;
    default: return ftWideString;
    }
}

// ---------------------------------------------------------------- dictionary

void TXMemTable::CaricaDizionario()
{
    // Without a name there is nothing to load yet; opening refuses it with its own message.
    if ((FInizializzata && FSaveNome == FFileName) || FFileName.isEmpty())
        return;
    std::shared_ptr<TXTabellaDef> def =
        FDatabase ? FDatabase->GetTabellaDef(FFileName, QStringLiteral(".defm")) : nullptr;
    // Thrown before any member changes, so a failed load leaves the previous descriptor in place.
    // A missing database also ends here, which makes the use of FDatabase below valid.
    if (!def)
        throw EXError(QStringLiteral("Impossibile trovare il descrittore per la memory table \"") +
                      FFileName + QLatin1Char('"'));
    FTabellaDef = def;
    FDBUsaMaiuscole = FDatabase->UsoMaiuscole();
    FInizializzata = true;
    FSaveNome = FFileName;
    // While the table is open its fields and record rest on the present definitions, so these are
    // rebuilt only when closed.
    if (!Active())
        CostruisciDefinizioniCampi();
}

const TXTabellaDef *TXMemTable::DefinizioneCampo(const QString &campo, QString &nomeInDefinizione)
{
    nomeInDefinizione = campo;
    return FTabellaDef.get();
}

void TXMemTable::CostruisciDefinizioniCampi()
{
    // The position in FieldDefs is also the field number that InternalInsert and Reimposta pass to
    // SetEditValue. Descriptor rows that are not visible get no definition and no place in the
    // record.
    FieldDefs.Clear();
    if (!FTabellaDef)
        return;
    for (const auto &r : FTabellaDef->Lista()) {
        if (!r->Visibile())
            continue;
        const TFieldType tipo = TipoCampo(r->TipoDati());
        FieldDefs.Add(r->NomeCampo(), tipo, tipo == ftWideString ? r->Lunghezza() : 0, false);
    }
}

QString TXMemTable::GetValoreCampoStringa(TXStringField *campo)
{
    const QString nome = campo ? campo->FieldName() : QString();
    const TXRigoTabDef *r = FTabellaDef && campo ? FTabellaDef->GetCampo(nome) : nullptr;
    if (!r)
        throw EXError(QStringLiteral("Campo ") + nome + QStringLiteral(" non trovato"));
    if (r->TipoDati() != 0)
        throw EXError(QStringLiteral("Il campo ") + nome + QStringLiteral(" non è di tipo testo!"));
    QString testo = campo->AsString();
    // Only a text made wholly of digits is padded: in a field of size 5, "42" becomes "00042",
    // while "4A" stays as it is.
    if (r->Formato() == 1 && SoloCifre(testo) && campo->Size() > testo.size())
        testo = testo.rightJustified(campo->Size(), QLatin1Char('0'));
    if (RichiedeMaiuscolo(FDBUsaMaiuscole, r))
        testo = testo.toUpper();
    return testo;
}

void TXMemTable::NormalizzaValore(TField *campo, QVariant &valore)
{
    // Fields of other kinds, such as calculated ones, have no stored value governed by the
    // dictionary.
    if (campo->FieldKind() != fkData)
        return;
    NormalizzaValoreDizionario(campo, valore, FTabellaDef ? FTabellaDef->GetCampo(campo->FieldName()) : nullptr,
                               FDBUsaMaiuscole, DisableStringTrim);
}

// ---------------------------------------------------------------- open and close

void TXMemTable::CreateFields()
{
    // Fields this class added earlier do not count as declared; they are deleted and made again at
    // every opening, since the descriptor may have changed.
    bool dichiarati = false;
    for (TField *f : Fields())
        if (f->FieldKind() == fkData && !FCampiAggiunti.contains(f))
            dichiarati = true;
    qDeleteAll(FCampiAggiunti);
    FCampiAggiunti.clear();
    if (!dichiarati) {
        TXCustomClientDataSet::CreateFields();
        return;
    }
    // The descriptor's fields the form did not declare still belong to the record, hidden.
    for (const TFieldDef &d : FieldDefs) {
        if (d.Hidden || d.DataType == ftUnknown || FindField(d.Name))
            continue;
        TField *f = CreaCampoPerTipo(d.DataType, this);
        f->SetFieldName(d.Name);
        if (d.DataType == ftWideString)
            f->SetSize(d.Size);
        f->SetVisible(false);
        f->SetDataSet(this);
        FCampiAggiunti << f;
    }
}

void TXMemTable::InternalOpen()
{
    if (FFileName.isEmpty())
        throw EXError(QStringLiteral("E' necessario indicare il nome della Memory Table!"));
    FDatasetCreating = true;
    // On success the controls stay disabled after this method, hiding the insert and post that
    // follow; ripristina in DoAfterOpen enables them. On failure the catch block does it.
    DisableControls();
    try {
        CaricaDizionario();
        // Repeated here because CaricaDizionario returns early when the descriptor is already
        // loaded. The definitions must be ready before CreateFields reads them.
        CostruisciDefinizioniCampi();
        // A one-record table keeps no change log.
        CreateFields();
        NuovoStore();
        SetLogChanges(false);
        TXCustomClientDataSet::InternalOpen();
        for (TField *f : Fields()) {
            const TXRigoTabDef *r = FTabellaDef->GetCampo(f->FieldName());
            if (!r)
                continue;
            // A label equal to the field name means that the form set none, so the form's own
            // labels win over the dictionary's.
            if (f->DisplayLabel() == f->FieldName() && !r->Etichetta().isEmpty())
                f->SetDisplayLabel(r->Etichetta());
            if (auto *n = dynamic_cast<TXNumericField *>(f)) {
                QString minimo, massimo;
                double v = 0;
                if (::GetMinMaxCampo(FTabellaDef.get(), f->FieldName(), minimo, massimo)) {
                    // The limits are independent: a text that is not a number leaves that limit
                    // untouched.
                    if (TryStrToFloat(minimo, v))
                        n->SetMinValue(v);
                    if (TryStrToFloat(massimo, v))
                        n->SetMaxValue(v);
                }
            }
        }
    } catch (...) {
        FDatasetCreating = false;
        EnableControls();
        throw;
    }
    FDatasetCreating = false;
}

void TXMemTable::DoAfterOpen()
{
    TXCustomClientDataSet::DoAfterOpen();
    // The form's new-record handler runs once the record exists, in edit state, after the defaults.
    const TDataSetNotifyEvent nuovo = OnNewRecord;
    // Taken away so that Insert cannot fire it too early; ripristina gives it back whether or not
    // the steps below succeed.
    OnNewRecord = nullptr;
    // Opens the gate for the Insert, Post and Edit below. ripristina also clears FModificato,
    // which writing the defaults has raised.
    FEditByCode = true;
    auto ripristina = [&] {
        FEditByCode = false;
        OnNewRecord = nuovo;
        FModificato = false;
        if (ControlsDisabled())
            EnableControls();
    };
    try {
        Insert();
        Post();
        Edit();
        if (nuovo)
            nuovo(this);
    } catch (...) {
        ripristina();
        throw;
    }
    ripristina();
}

void TXMemTable::Reimposta()
{
    // A form's new-record handler expects a new record: it gets one.
    if (!Active() || State() != dsEdit || OnNewRecord) {
        Close();
        Open();
        return;
    }
    // Writes the defaults over the record already in edit, avoiding a close and open. Each write
    // raises FModificato, so it is cleared after the loop.
    for (int i = 0; i < FieldDefs.Count(); ++i)
        SetEditValue(i, ValoreInizialeDizionario(FieldDefs[i], FieldByNumber(i), FTabellaDef.get(), nullptr,
                                                 QString()));
    FModificato = false;
    DataEvent(deRecordChange, 0);
}

void TXMemTable::DoBeforeClose()
{
    // Must be raised before Cancel, which InternalCancel would otherwise refuse. If closing fails
    // the flag is lowered, so that the record is protected again; otherwise DoAfterClose lowers
    // it.
    FDatasetClosing = true;
    try {
        if (State() == dsEdit || State() == dsInsert || State() == dsSetKey)
            Cancel();
        TXCustomClientDataSet::DoBeforeClose();
    } catch (...) {
        FDatasetClosing = false;
        throw;
    }
}

void TXMemTable::DoAfterClose()
{
    FDatasetClosing = false;
    TXCustomClientDataSet::DoAfterClose();
}

// ---------------------------------------------------------------- the single record

void TXMemTable::InternalInsert(bool append)
{
    if (!FEditByCode)
        throw EAbort();
    TXCustomClientDataSet::InternalInsert(append);
    // Counters make no sense in memory: no connection is passed, so "+++" gives 0.
    for (int i = 0; i < FieldDefs.Count(); ++i)
        SetEditValue(i, ValoreInizialeDizionario(FieldDefs[i], FieldByNumber(i), FTabellaDef.get(), nullptr,
                                                 QString()));
}

void TXMemTable::InternalEdit()
{
    if (!FEditByCode)
        throw EAbort();
    TXCustomClientDataSet::InternalEdit();
}

void TXMemTable::InternalPost()
{
    // A post from outside the opening is refused, which keeps the record in edit state.
    if (!FEditByCode)
        throw EAbort();
    TXCustomClientDataSet::InternalPost();
}

void TXMemTable::InternalCancel()
{
    if (!FDatasetClosing)
        throw EAbort();
    TXCustomClientDataSet::InternalCancel();
}

void TXMemTable::InternalDelete()
{
    // Refused without condition: the table must keep its single record while open.
    throw EAbort();
}

void TXMemTable::InternalFirst()
{
    if (!Consentito())
        throw EAbort();
    TXCustomClientDataSet::InternalFirst();
}

void TXMemTable::InternalLast()
{
    if (!Consentito())
        throw EAbort();
    TXCustomClientDataSet::InternalLast();
}

void TXMemTable::SetEditValue(int fieldNo, const QVariant &v)
{
    TXCustomClientDataSet::SetEditValue(fieldNo, v);
    // In dsSetKey the write goes to a search key and not to the record, so it is no change. The
    // flag follows the base call, so a value refused by an exception does not raise it.
    if (State() != dsSetKey)
        FModificato = true;
}
