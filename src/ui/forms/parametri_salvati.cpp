/*
 * Stores sets of a form's field values in the ParametriEsecuzione table, by form class name and
 * user, and puts them back into the fields. The manager counts and lists the sets through two
 * datasets built at first use, so Initialize must have given it a database. LeggiParametriCorrenti
 * turns the fields into a list of names and values, which Salva writes as one text, and
 * ApplicaParametri does the reverse. For saving, InitDlg must run before Salva, because it opens
 * the filtered table and finds the highest number in use.
 */
#include "ui/forms/parametri_salvati.h"

#include "base/errori.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"

// Fills `p` for a form that has parameters and returns whether it did. While it is unset,
// IsValidFormType refuses every form.
std::function<bool(QObject *form, TXFormParametri &p)> ProcFormParametri;

// Number 0 and below are left out here, in SQLElenco and in the filter of InitDlg; the three must
// agree, or the count would differ from what the user is shown.
const QString TXLoadSaveParamsManager::SQLConta = QStringLiteral(
    "SELECT COUNT(*) FROM ParametriEsecuzione WHERE Programma = :Programma AND IdUtente = :IdUtente AND "
    "Progressivo > 0");
// GetElencoParametriSalvati reads these columns by position, so their order must not change.
const QString TXLoadSaveParamsManager::SQLElenco = QStringLiteral(
    "SELECT Progressivo, NomeSelezione, Parametri FROM ParametriEsecuzione WHERE Programma = :Programma AND "
    "IdUtente = :IdUtente AND Progressivo > 0 ORDER By NomeSelezione, Progressivo");

namespace {

// Called before each opening: the datasets are kept, while the form and the user may change
// between calls.
void ImpostaParametri(TXSQLDataSet &ds, const QString &programma)
{
    TParam &p = ds.Params.ParamByName(QStringLiteral("Programma"));
    p.SetAsString(programma);
    ds.Params.ParamByName(QStringLiteral("IdUtente")).SetAsInteger(UtenteCorrente().Codice);
}

std::unique_ptr<TXSQLDataSet> CreaDataSet(TXDatabase *db, const QString &sql)
{
    if (!db)
        throw EXError(QStringLiteral("Parametri salvati: database non inizializzato"));
    auto ds = std::make_unique<TXSQLDataSet>();
    // Set before the text, so that :Programma and :IdUtente are there for ImpostaParametri to find
    // by name.
    ds->ParamCheck = true;
    ds->SetSQLConnection(db);
    ds->SetCommandText(sql);
    return ds;
}

// Dated fields whose default the dictionary gives ("today", "first of the month"...) are worked
// out again when the form opens: a saved date would freeze them.
bool DataConDefault(TDataSet *ds, TField *f)
{
    // Only a TXMemTable can tell a field's default; the dates of other datasets are saved like any
    // value.
    auto *mem = dynamic_cast<TXMemTable *>(ds);
    if (!mem)
        return false;
    const TFieldType t = f->DataType();
    if (t != ftDate && t != ftDateTime && t != ftTimeStamp)
        return false;
    return !mem->GetDefaultCampo(f->FieldName()).isEmpty();
}

}  // namespace

// ---------------------------------------------------------------- manager

TXLoadSaveParamsManager::TXLoadSaveParamsManager(QObject *owner) : TXFactoryObject(owner) {}

TXLoadSaveParamsManager::~TXLoadSaveParamsManager() = default;

TXDatabase *TXLoadSaveParamsManager::DataBase() const { return FDataBase; }

void TXLoadSaveParamsManager::Initialize(TXDatabase *database)
{
    // Both datasets are tied to the previous connection and the counts were read from it, so all
    // are dropped and made again on demand.
    FDataBase = database;
    FCheckDataSet.reset();
    FListDataSet.reset();
    FCheckedForSavedParams.clear();
}

bool TXLoadSaveParamsManager::IsValidFormType(QObject *form)
{
    TXFormParametri p;
    // The order matters: the hook fills `p` before its dataset is tested, and a dataset other than
    // a TXMemTable makes the form unsuitable.
    return form && ProcFormParametri && ProcFormParametri(form, p) && dynamic_cast<TXMemTable *>(p.DataSet);
}

QString TXLoadSaveParamsManager::GetFormName(QObject *form)
{
    // This uppercase name is both the Programma value in the table and the key of the counts, so
    // RemoveInfo must be given it in the same form.
    return form ? QString::fromLatin1(form->metaObject()->className()).toUpper() : QString();
}

bool TXLoadSaveParamsManager::ConsentiSalvataggio(QObject *form) { return IsValidFormType(form); }

int TXLoadSaveParamsManager::ContaParametriSalvati(const QString &programma)
{
    if (!FCheckDataSet)
        FCheckDataSet = CreaDataSet(FDataBase, SQLConta);
    ImpostaParametri(*FCheckDataSet, programma);
    FCheckDataSet->Open();
    int n = 0;
    // The dataset is closed on failure too, so that the next count can set its parameters and open
    // it afresh.
    try {
        n = FCheckDataSet->Fields().isEmpty() ? 0 : FCheckDataSet->Fields().first()->AsInteger();
    } catch (...) {
        FCheckDataSet->Close();
        throw;
    }
    FCheckDataSet->Close();
    return n;
}

bool TXLoadSaveParamsManager::EsistonoParametriSalvati(QObject *form)
{
    if (!IsValidFormType(form))
        return false;
    const QString nome = GetFormName(form);
    // A count of zero is remembered as well, so forms without saved sets cost one query and not
    // one at each check.
    auto it = FCheckedForSavedParams.constFind(nome);
    if (it == FCheckedForSavedParams.constEnd())
        it = FCheckedForSavedParams.insert(nome, ContaParametriSalvati(nome));
    return it.value() > 0;
}

// To be called once sets are added or deleted: the next check then counts again.
void TXLoadSaveParamsManager::RemoveInfo(const QString &formName) { FCheckedForSavedParams.remove(formName); }

void TXLoadSaveParamsManager::GetElencoParametriSalvati(QObject *form, TXLoadSaveParamList &lista)
{
    // The caller's list is emptied first and then owns the new entries. If reading fails midway,
    // it keeps the rows read so far.
    lista.clear();
    if (!FListDataSet)
        FListDataSet = CreaDataSet(FDataBase, SQLElenco);
    ImpostaParametri(*FListDataSet, GetFormName(form));
    FListDataSet->Open();
    try {
        while (!FListDataSet->Eof()) {
            auto p = std::make_unique<TXLoadSaveParam>();
            p->FProgressivo = FListDataSet->Fields().at(0)->AsInteger();
            p->FName = FListDataSet->Fields().at(1)->AsString();
            p->FValues = FListDataSet->Fields().at(2)->AsString();
            lista.push_back(std::move(p));
            FListDataSet->Next();
        }
    } catch (...) {
        FListDataSet->Close();
        throw;
    }
    FListDataSet->Close();
}

std::unique_ptr<TXLoadSaveParamsManager> CreaLoadSaveParamsManager() { return CreaFactory<TXLoadSaveParamsManager>(); }

// ---------------------------------------------------------------- values

namespace {
bool HaCaratteriRiservati(const QString &valore) { return valore.contains(QChar(1)) || valore.contains(QChar(2)); }

QString MessaggioCaratteriRiservati(const QString &campo)
{
    return (campo.isEmpty() ? QStringLiteral("Un valore") : QStringLiteral("Il campo \"") + campo + QLatin1Char('"')) +
           QStringLiteral(" contiene un carattere di controllo (codice 1 o 2) che tra i parametri salvati diventerebbe "
                          "un a capo: toglierlo e salvare di nuovo. I parametri non sono stati salvati.");
}
}  // namespace

QString CodificaValoreParametro(const QString &valore)
{
    // The two characters stand for the line breaks: a value holding them would come back changed.
    if (HaCaratteriRiservati(valore))
        throw EXError(MessaggioCaratteriRiservati(QString()));
    // The value must take a single line of the list: "a", CR, LF, "b" becomes "a", 1, 2, "b",
    // still four characters long.
    QString s = valore;
    s.replace(QLatin1Char('\r'), QChar(1));
    s.replace(QLatin1Char('\n'), QChar(2));
    return s;
}

// Exact inverse of CodificaValoreParametro, because that function refuses texts that already hold
// codes 1 or 2.
QString DecodificaValoreParametro(const QString &valore)
{
    QString s = valore;
    s.replace(QChar(1), QLatin1Char('\r'));
    s.replace(QChar(2), QLatin1Char('\n'));
    return s;
}

void LeggiParametriCorrenti(TDataSet *ds, TStringList &valori)
{
    for (TField *f : ds->Fields()) {
        // Nulls are not stored, so applying the set later leaves such a field as it is instead of
        // clearing it.
        if (f->FieldKind() != fkData || f->IsNull() || DataConDefault(ds, f))
            continue;
        const QString valore = f->AsString();
        // Tested here as well as in CodificaValoreParametro, because only here can the message
        // name the field. One such value stops the whole save.
        if (HaCaratteriRiservati(valore))
            throw EXError(MessaggioCaratteriRiservati(f->DisplayLabel()));
        // An empty text adds nothing: an empty value removes the name from the list.
        valori.SetValues(f->FieldName(), CodificaValoreParametro(valore));
    }
}

void ApplicaParametri(TDataSet *ds, const TStringList &valori)
{
    for (TField *f : ds->Fields()) {
        if (f->FieldKind() != fkData)
            continue;
        // A field missing from the set, perhaps added to the form later, keeps its present value.
        const int i = valori.IndexOfName(f->FieldName());
        if (i < 0)
            continue;
        try {
            // An EAbort leaves the loop and reaches the caller, with the remaining fields
            // untouched; another EXError costs this field alone.
            f->SetText(DecodificaValoreParametro(valori.ValueFromIndex(i)));
        } catch (const EAbort &) {
            throw;
        } catch (const EXError &) {
            // A set saved by another version of the form may hold a value this field refuses.
        }
    }
}

// ---------------------------------------------------------------- save dialog's work

TXSalvataggioParametri::TXSalvataggioParametri() : FTabella(std::make_unique<TXTable>())
{
    FTabella->setObjectName(QStringLiteral("tParams"));
    FTabella->SetDatabaseName(QStringLiteral("GlobalDatabase"));
    FTabella->SetTableName(QStringLiteral("ParametriEsecuzione"));
    FTabella->SetIndexFieldNames(QStringLiteral("Programma;IdUtente;Progressivo"));
    // Sets are numbered here: rows are added only by the dialog.
    FTabella->BeforeInsert = [this](TDataSet *) {
        // Salva raises FScrittura just around its Append; an insertion started elsewhere, such as
        // from a grid bound to the table, is aborted silently.
        if (!FScrittura)
            Abort();
    };
}

TXSalvataggioParametri::~TXSalvataggioParametri() = default;

void TXSalvataggioParametri::InitDlg(const QString &formName, TDataSet *dataSet)
{
    FFormName = formName;
    FDataSet = dataSet;
    TXFiltroDataSet &filtro = FTabella->XFiltro();
    QString nome = formName;
    // The name goes inside a quoted literal, so inner quotes are doubled.
    nome.replace(QLatin1Char('\''), QStringLiteral("''"));
    filtro.Where = QStringLiteral("Programma = '%1' AND IdUtente = %2 AND Progressivo > 0")
                       .arg(nome)
                       .arg(UtenteCorrente().Codice);
    filtro.Active = true;
    FTabella->Open();
    // The highest number is found by reading all the filtered rows: 1, 2 and 5 give 5, so the next
    // set becomes 6 and gaps are not filled.
    FMaxProgressivo = 0;
    FTabella->First();
    while (!FTabella->Eof()) {
        FMaxProgressivo = std::max(FMaxProgressivo, FTabella->FieldByName(QStringLiteral("Progressivo"))->AsInteger());
        FTabella->Next();
    }
    // Salva overwrites the current row, so the scan must not leave the table at its end.
    FTabella->First();
}

// With `nuovo` a row is added under `nome`; otherwise the current row gets new values and keeps
// its name. False means there was nothing to save to, a blank name or no valid row, while failures
// throw.
bool TXSalvataggioParametri::Salva(bool nuovo, const QString &nome, const TXFormParametri &form)
{
    if (nuovo && nome.trimmed().isEmpty())
        return false;
    TField *progressivo = FTabella->FieldByName(QStringLiteral("Progressivo"));
    if (!nuovo && (FTabella->RecordCount() == 0 || progressivo->AsInteger() < 1))
        return false;

    // Values are collected before the table is touched, so a refused value leaves no half-made row
    // to cancel.
    TStringList valori;
    // A form that supplies its own handler replaces the reading of the fields entirely.
    if (form.OnSaveCurrentParams)
        form.OnSaveCurrentParams(valori);
    else if (FDataSet)
        LeggiParametriCorrenti(FDataSet, valori);

    try {
        if (nuovo) {
            FScrittura = true;
            try {
                FTabella->Append();
            } catch (...) {
                // Lowered on failure too, or later insertions from outside would be let through.
                FScrittura = false;
                throw;
            }
            FScrittura = false;
            FTabella->FieldByName(QStringLiteral("Programma"))->SetAsString(FFormName);
            FTabella->FieldByName(QStringLiteral("IdUtente"))->SetAsInteger(UtenteCorrente().Codice);
            progressivo->SetAsInteger(FMaxProgressivo + 1);
            FTabella->FieldByName(QStringLiteral("NomeSelezione"))->SetAsString(nome);
        } else {
            FTabella->Edit();
        }
        FTabella->FieldByName(QStringLiteral("Parametri"))->SetAsString(valori.Text());
        FTabella->Post();
    } catch (...) {
        // Append or Edit may have failed before the state changed; Cancel is called only when a
        // row is really pending.
        if (FTabella->State() == dsInsert || FTabella->State() == dsEdit)
            FTabella->Cancel();
        throw;
    }
    // Counted only after Post succeeds, so a failed save does not use up the number and several
    // new sets can be saved without another InitDlg.
    if (nuovo)
        ++FMaxProgressivo;
    return true;
}
