/*
 * Presents one database table as an editable data set: it builds the SELECT from the table name,
 * the master link and the filter, applies the dictionary's captions, bounds and protections, and
 * sends posts and deletes to the server. InternalOpen loads the dictionary before it builds the
 * SELECT and opens; DoAfterOpen then starts the protection that DataEvent switches with the state.
 * With XAutoApply, DoAfterPost and DoAfterDelete save through ApplicaModificheTabella, which
 * repeats ApplyUpdates while Riconcilia reports a corrected record. FInApplicazione is set during
 * that loop, so that a post made inside it does not start another save.
 */
#include "data/tabella.h"

#include "base/formato.h"
#include "base/ui_services.h"
#include "data/connection.h"
#include "data/regole_valori.h"
#include "data/sql_testo.h"

#include <QRegularExpression>
#include <QVarLengthArray>

namespace {
const QChar CR(u'\r');

}  // namespace

TXTable::TXTable(QObject *owner) : TXDataSet(owner)
{
    // Riconcilia runs from within ApplyUpdates; what it leaves in FLastError, FLastUpdateKind and
    // FLastUpdateCorrect is what ApplicaModificheTabella reads once ApplyUpdates has returned.
    OnReconcileError = [this](TXCustomClientDataSet *, const EXError &e, TUpdateKind tipo, TReconcileAction &azione) {
        Riconcilia(e, tipo, azione);
    };
}

TXTable::~TXTable()
{
    // Done here because virtual calls made from a base destructor would no longer reach the
    // overrides of this class, such as InternalClose.
    ChiudiInDistruzione();
}

void TXTable::SetTableName(const QString &nome)
{
    FTableName = PulisciNomeTabella(nome);
    // A plain SELECT for now: the opening replaces it when a master link or a filter asks for
    // more. The inner data set gets the name as well, since it is the one asked for the table's
    // indexes.
    SetCommandText(QStringLiteral("SELECT * FROM ") + FTableName);
    InternalDataSet()->FTableName = FTableName;
}

QString TXTable::FileName() const
{
    TXDatabase *db = Database();
    return db ? db->NormalizzaNomeTabella(FTableName) : FTableName;
}

// True when the normalised name, in upper case, is among the database's views; false without a
// database.
bool TXTable::IsEsterna() const
{
    TXDatabase *db = Database();
    return db && db->ListaViews().IndexOfName(FileName().toUpper()) >= 0;
}

int TXTable::GetContatore()
{
    TXDatabase *db = Database();
    return db ? db->GetContatore(FTableName) : 1;
}

// One entry per index, holding its field names joined by ";", such as "A;B" for an index on two
// columns.
void TXTable::GetKeys(QStringList &lista)
{
    lista.clear();
    InternalDataSet()->FTableName = FTableName;
    for (const TIndexDef &d : InternalDataSet()->IndiciTabella())
        lista << d.Fields;
}

// ---------------------------------------------------------------- dictionary

void TXTable::CaricaDizionario()
{
    // Loads once per table name: reopening the same table ends here, a new name loads again.
    // CreaTabella clears Inizializzata to force a fresh load.
    if (!UsaDizionario || (Inizializzata && SaveNome == FTableName))
        return;
    TXDatabase *db = Database();
    if (db) {
        FTabellaDef = FTableName.isEmpty() ? nullptr : db->GetTabellaDef(FTableName, QStringLiteral(".deft"));
        FCampiAreaUT = FTabellaDef ? FTabellaDef->CampiAreaUT() : QString();
        FDBUsaMaiuscole = db->UsoMaiuscole();
        FZEVDataBase = db;
    } else {
        FTabellaDef.reset();
        FCampiAreaUT.clear();
        FDBUsaMaiuscole = umNessuno;
        FZEVDataBase = nullptr;
    }
    // Both caches hold row pointers taken from the previous definition, so they must be emptied
    // whenever FTabellaDef is replaced.
    FRighiColonne.clear();
    FRighiCampi.clear();
    FAreaUtente = !FCampiAreaUT.isEmpty();
    Inizializzata = true;
    SaveNome = FTableName;
}

const TXTabellaDef *TXTable::DefinizioneCampo(const QString &campo, QString &nomeInDefinizione)
{
    // A table has a single definition for its fields, so the name goes back unchanged.
    nomeInDefinizione = campo;
    return FTabellaDef.get();
}

bool TXTable::HaDefinizione() { return FTabellaDef != nullptr; }

// ---------------------------------------------------------------- the SELECT

QStringList TXTable::CampiDettaglio() const
{
    // Without IndexFieldNames the detail columns are taken to have the same names as the master's.
    return DividiNomiCampi(IndexFieldNames().isEmpty() ? MasterFields() : IndexFieldNames());
}

void TXTable::CostruisciSelect()
{
    TXDatabase *db = Database();
    const TTipoDataBase tipo = db ? db->TipoDataBase() : tdbSconosciuto;
    if (tipo == tdbLocale)
        FTableName = FTableName.toUpper();
    InternalDataSet()->FTableName = FTableName;
    // The server's indexes become client indexes, so that IndexName can select any of them.
    for (const QString &n : FAddedIndexes)
        DeleteIndex(n);
    FAddedIndexes.clear();
    // The added names are remembered so that the next build or InternalClose can take these
    // indexes out again; otherwise each opening would add them once more.
    for (const TIndexDef &d : InternalDataSet()->IndiciTabella()) {
        IndexDefs.append(d);
        FAddedIndexes << d.Name;
    }
    TDataSet *master = MasterSource() ? MasterSource()->DataSet() : nullptr;
    const bool conMaster = master && !MasterFields().isEmpty();
    // The master has to be open before its fields can be looked up for the parameter types below.
    if (conMaster && !master->Active())
        master->Open();
    const QString sql = TestoSelect(tipo);
    // An unchanged SELECT keeps its parameters as they are. A new one names each parameter after a
    // master field and takes the type from it; a missing field stops the opening with an error.
    if (sql != CommandText()) {
        SetCommandText(sql);
        if (conMaster)
            for (TParam &p : Params()) {
                TField *f = master->FindField(p.Name);
                if (!f)
                    throw EXError(QStringLiteral("Impossibile trovare il campo \"") + p.Name +
                                  QStringLiteral("\" sulla tabella master \"") + master->objectName() +
                                  QStringLiteral("\"."));
                p.DataType = f->DataType();
                p.ParamType = ptInput;
            }
    }
}

// Detail field IdOrdine, master field Id and the filter "Stato = 1" on table Righe, without a row
// limit, give "SELECT * FROM Righe WHERE ( IdOrdine = :Id ) AND ( Stato = 1 )", followed by "
// ORDER BY IdOrdine" if that field comes from IndexFieldNames and the filter sets no order.
QString TXTable::TestoSelect(TTipoDataBase tipo) const
{
    TDataSet *master = MasterSource() ? MasterSource()->DataSet() : nullptr;
    const bool conMaster = master && !MasterFields().isEmpty();
    // XFiltro is not const, hence the cast; the filter is only read here.
    const TXFiltroDataSet &filtro = const_cast<TXTable *>(this)->XFiltro();
    if (!conMaster && !filtro.IsFiltered())
        return QStringLiteral("SELECT * FROM ") + FTableName;
    // The embedded company speaks T-SQL too: it takes the row limit as SQL Server does.
    const bool sqlServer = tipo == tdbSQLServer || tipo == tdbSQLite;
    QString sql = QStringLiteral("SELECT ");
    if (filtro.Active && filtro.MaxRecord > 0 && sqlServer)
        sql += QStringLiteral("TOP ") + QString::number(filtro.MaxRecord) + QLatin1Char(' ');
    sql += QStringLiteral("* FROM ") + FTableName;
    QString condizione;
    if (conMaster) {
        const QStringList dettaglio = CampiDettaglio();
        const QStringList campiMaster = DividiNomiCampi(MasterFields());
        QStringList coppie;
        // Fields pair up by position and the shorter list decides: "A;B" against "X" gives just "A
        // = :X".
        for (int i = 0; i < std::min(dettaglio.size(), campiMaster.size()); ++i)
            coppie << dettaglio[i] + QStringLiteral(" = :") + campiMaster[i];
        condizione = coppie.join(QStringLiteral(" AND "));
    }
    // The parentheses keep an OR inside the filter from undoing the master link: without them "L =
    // :M AND A = 1 OR B = 2" would also return rows of other masters.
    if (filtro.Active && !filtro.Where.trimmed().isEmpty()) {
        if (!condizione.isEmpty())
            condizione = QStringLiteral("( ") + condizione + QStringLiteral(" ) AND ");
        condizione += QStringLiteral("( ") + filtro.Where + QStringLiteral(" )");
    }
    // Oracle has no TOP, so the limit becomes one more condition, joined to those before it.
    if (filtro.Active && filtro.MaxRecord > 0 && tipo == tdbOracle) {
        if (!condizione.isEmpty())
            condizione = QStringLiteral("( ") + condizione + QStringLiteral(" ) AND ");
        condizione += QStringLiteral("( ROWNUM <= ") + QString::number(filtro.MaxRecord) + QStringLiteral(" )");
    }
    if (!condizione.isEmpty())
        sql += QStringLiteral(" WHERE ") + condizione;
    QString ordine;
    // The filter's order wins over the master link's. Without a master, no other order reaches the
    // SQL, even if IndexName is set.
    if (filtro.Active && !filtro.OrderBy.trimmed().isEmpty()) {
        ordine = filtro.OrderBy;
    } else if (conMaster) {
        if (!IndexFieldNames().isEmpty()) {
            ordine = DividiNomiCampi(IndexFieldNames()).join(QStringLiteral(", "));
        } else if (!IndexName().isEmpty()) {
            for (const TIndexDef &d : IndexDefs)
                if (d.Name.compare(IndexName(), Qt::CaseInsensitive) == 0)
                    ordine = DividiNomiCampi(d.Fields).join(QStringLiteral(", "));
        }
    }
    if (!ordine.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + ordine;
    return sql;
}

// ---------------------------------------------------------------- open and close

void TXTable::DoBeforeOpen()
{
    TXDataSet::DoBeforeOpen();
}

void TXTable::InternalOpen()
{
    TXDatabase *db = Database();
    // Setting the same name again gives the data set another chance to find its connection, which
    // is why Database() is asked a second time.
    if (!db && !DatabaseName().isEmpty())
        SetDatabaseName(DatabaseName());
    db = Database();
    // A read-only connection makes the table read-only; a writable one leaves the property as the
    // form set it.
    if (db && db->ReadOnly())
        SetReadOnly(true);
    // Must come before CaricaDizionario, which looks the definition up by this name.
    if (db && db->TipoDataBase() == tdbDB2)
        FTableName = FTableName.toUpper();
    CaricaDizionario();
    CostruisciSelect();
    TXDataSet::InternalOpen();
    // Known only after the opening has filled FieldDefs. DoAfterPost uses it to decide whether to
    // read the record again after a save.
    FHasRowVersion = FieldDefs.IndexOf(QStringLiteral("ZEVRowVersion")) >= 0 && !DefaultFields();
    // Counted only after a successful opening and taken back by InternalClose. CreaTabella refuses
    // to work on a table while its count is above zero.
    if (db && db->TipoDataBase() == tdbLocale)
        XLockTmpTable().AddInstance(db->DatabaseName(), FTableName);
}

void TXTable::CreateFields()
{
    if (!HaCampiPersistenti()) {
        TXDataSet::CreateFields();
        return;
    }
    // Columns the form did not declare still travel with the row, hidden from the user.
    CreaCampiMancanti(false);
}

void TXTable::DoAfterOpen()
{
    // Captions and bounds from the dictionary, then the protections.
    if (FTabellaDef) {
        for (TField *f : Fields()) {
            const TXRigoTabDef *r = FTabellaDef->GetCampo(f->FieldName());
            if (!r)
                continue;
            // A caption set by the form wins: the dictionary's is used only when there is none or
            // when it just repeats the field name.
            if (!f->HasDisplayLabel() || f->DisplayLabel() == f->FieldName())
                if (!r->Etichetta().isEmpty())
                    f->SetDisplayLabel(r->Etichetta());
            if (auto *n = dynamic_cast<TXNumericField *>(f)) {
                QString minimo, massimo;
                // The bounds arrive as texts and are set one by one: a text that is not a number
                // leaves that bound untouched.
                if (::GetMinMaxCampo(FTabellaDef.get(), f->FieldName(), minimo, massimo)) {
                    double a, b;
                    if (TryStrToFloat(minimo, a))
                        n->SetMinValue(a);
                    if (TryStrToFloat(massimo, b))
                        n->SetMaxValue(b);
                }
            }
        }
        // Must run before Proteggi(true): a field that is read-only at this point was made so
        // elsewhere. CampiRO notes it, and the protection will never unlock it.
        CampiRO.clear();
        for (TField *f : Fields()) {
            const TXRigoTabDef *r = FTabellaDef->GetCampo(f->FieldName());
            if (r && !r->Modificabile() && f->ReadOnly())
                CampiRO << f->FieldName();
        }
        TrovaDaProteggere();
        FProtezione = true;
        Proteggi(true);
    }
    TXDataSet::DoAfterOpen();
}

void TXTable::InternalClose()
{
    TXDatabase *db = Database();
    // Unlocking comes before the flag is cleared, as Proteggi does nothing without it. The next
    // opening would otherwise find these fields still read-only, take them for the form's own and
    // keep them locked during inserts.
    Proteggi(false);
    FProtezione = false;
    FDaProteggere.clear();
    TXDataSet::InternalClose();
    for (const QString &n : FAddedIndexes)
        IndexDefs.removeIf([&](const TIndexDef &d) { return d.Name == n; });
    FAddedIndexes.clear();
    if (db && db->TipoDataBase() == tdbLocale)
        XLockTmpTable().RemoveInstance(db->DatabaseName(), FTableName);
}

// The fields the state toggles, found once: the toggle runs at every insert, edit and post.
void TXTable::TrovaDaProteggere()
{
    // Needs FTabellaDef, which both callers have checked. Fields in CampiRO are left out so that
    // Proteggi(false) cannot open them.
    FDaProteggere.clear();
    for (TField *f : Fields()) {
        const TXRigoTabDef *r = FTabellaDef->GetCampo(f->FieldName());
        if (r && !r->Modificabile() && !CampiRO.contains(f->FieldName(), Qt::CaseInsensitive))
            FDaProteggere.push_back(f);
    }
    // Proteggi compares this with the current version to learn that the pointers in the list may
    // no longer match the fields.
    FVersioneProtezione = VersioneCampi();
}

void TXTable::Proteggi(bool proteggi)
{
    // Until the opening has noted which fields were read-only already, nothing is touched.
    if (!FTabellaDef || !FProtezione)
        return;
    // A field added or removed since: the list is made again, as the opening made it.
    if (FVersioneProtezione != VersioneCampi())
        TrovaDaProteggere();
    for (TField *f : FDaProteggere)
        f->SetReadOnly(proteggi);
    FProtetti = proteggi;
}

void TXTable::DataEvent(TDataEvent evento, qintptr info)
{
    // A new record may take values in the not-modifiable fields, while an existing one, browsed or
    // edited, may not. Other states leave the protection as it is. The switch comes before the
    // base call, so whatever that notifies finds the fields already set.
    if (evento == deUpdateState) {
        if (State() == dsInsert || State() == dsInactive)
            Proteggi(false);
        else if (State() == dsBrowse || State() == dsEdit)
            Proteggi(true);
    }
    TXDataSet::DataEvent(evento, info);
}

// ---------------------------------------------------------------- editing

void TXTable::InternalEdit()
{
    // The user edits what the server holds now.
    if (UpdateStatus() == usUnmodified && !FInApplicazione) {
        // A record with changes still to be saved is not read again, and neither is one edited
        // during a save. If the reading fails, the edit starts from the values already loaded.
        try {
            RefreshRecord();
        } catch (...) {
        }
    }
    TXDataSet::InternalEdit();
}

// Finds a field's dictionary row through a cache indexed by column. A stored name that differs
// from the one asked for means the slot is stale, and it is looked up again. A null result is
// cached as well, thanks to Trovato. A column outside FieldDefs, such as -1, goes straight to the
// definition.
const TXRigoTabDef *TXTable::RigoDefinizione(std::vector<TRigoColonna> &righe, int colonna, const QString &nome)
{
    if (!FTabellaDef)
        return nullptr;
    if (colonna < 0 || colonna >= FieldDefs.Count())
        return FTabellaDef->GetCampo(nome);
    if (righe.size() <= static_cast<size_t>(colonna))
        righe.resize(static_cast<size_t>(FieldDefs.Count()));
    TRigoColonna &r = righe[static_cast<size_t>(colonna)];
    if (!r.Trovato || r.Nome != nome) {
        r.Rigo = FTabellaDef->GetCampo(nome);
        r.Nome = nome;
        r.Trovato = true;
    }
    return r.Rigo;
}

// campo is null when no field is bound to the column; the dictionary row is then still found by
// the column's own name.
QVariant TXTable::ValoreIniziale(int colonna, TField *campo)
{
    const TFieldDef &def = FieldDefs[colonna];
    return ValoreInizialeRigo(def, campo, RigoDefinizione(FRighiColonne, colonna, def.Name), Database(), FTableName);
}

void TXTable::InternalInsert(bool append)
{
    TXDataSet::InternalInsert(append);
    // Each column's field (the first bound to it, as FieldByNumber answers) found in one pass.
    const int n = FieldDefs.Count();
    QVarLengthArray<TField *, 64> campi(n);
    std::fill(campi.begin(), campi.end(), nullptr);
    for (TField *f : Fields())
        if (f->FieldNo() >= 0 && f->FieldNo() < n && !campi[f->FieldNo()])
            campi[f->FieldNo()] = f;
    // Values are written by column, not through the fields, so a column without a field gets its
    // initial value too.
    for (int i = 0; i < n; ++i)
        SetEditValue(i, ValoreIniziale(i, campi[i]));
}

void TXTable::DoOnNewRecord()
{
    TDataSet *master = MasterSource() ? MasterSource()->DataSet() : nullptr;
    if (master && master->Active() && !MasterFields().isEmpty()) {
        // The new row copies the link values from the master's current record, pairing fields by
        // position as TestoSelect does, so that it meets the condition of the detail SELECT. A
        // pair with a field missing on either side is skipped.
        const QStringList dettaglio = CampiDettaglio();
        const QStringList campiMaster = DividiNomiCampi(MasterFields());
        for (int i = 0; i < std::min(dettaglio.size(), campiMaster.size()); ++i)
            if (TField *f = FindField(dettaglio[i]))
                if (TField *m = master->FindField(campiMaster[i]))
                    f->SetAsVariant(m->AsVariant());
    }
    TXCustomClientDataSet::DoOnNewRecord();
}

void TXTable::NormalizzaValore(TField *campo, QVariant &valore)
{
    // Calculated and lookup fields have no column behind them and keep their value unchanged.
    if (campo->FieldKind() != fkData)
        return;
    CaricaDizionario();
    NormalizzaValoreDizionario(campo, valore, RigoDefinizione(FRighiCampi, campo->FieldNo(), campo->FieldName()),
                               FDBUsaMaiuscole, DisableStringTrim);
}

// The checks come before the base post, so a refused confirmation or an empty required field
// leaves nothing posted.
void TXTable::InternalPost()
{
    if (ConfermaSalvataggio && !ChiediConferma(QStringLiteral("Si desidera salvare le modifiche apportate al record?")))
        throw EAbort();
    if (FTabellaDef)
        for (const auto &r : FTabellaDef->Lista()) {
            if (!r->Richiesto())
                continue;
            TField *f = FindField(r->NomeCampo());
            if (!f)
                continue;
            // A text made of blanks counts as empty, while a date must be null to be refused.
            // Other types are not checked here, nor are required fields that the data set does not
            // have.
            const bool testo = f->DataType() == ftString || f->DataType() == ftWideString;
            const bool data = IsTipoData(f->DataType());
            if ((testo && f->AsString().trimmed().isEmpty()) || (data && f->IsNull()))
                throw EXError(QStringLiteral("Il campo \"") + f->DisplayLabel() +
                              QStringLiteral("\" non può contenere un valore nullo!"));
        }
    TXDataSet::InternalPost();
}

void TXTable::DoAfterPost()
{
    // A failed save throws from here, so the base DoAfterPost does not run for it. A post made by
    // Riconcilia during a save skips this step, and the loop already running sends it.
    if (XAutoApply && !FInApplicazione)
        ApplicaModificheTabella();
    TXDataSet::DoAfterPost();
    // The save may have given the record a new ZEVRowVersion, so it is read back. A failure is
    // ignored because the save itself has already succeeded.
    if (XAutoApply && FHasRowVersion && !FInApplicazione) {
        try {
            RefreshRecord();
        } catch (...) {
        }
    }
}

void TXTable::InternalDelete()
{
    if (!CanDelete) {
        MostraInformazione(QStringLiteral("Impossibile eliminare i record della tabella!"));
        // The user has just been told, so the abort only has to stop the delete.
        throw EAbort();
    }
    TXDataSet::InternalDelete();
}

void TXTable::DoAfterDelete()
{
    // Tells ApplicaModificheTabella that a database error must bring the row back rather than put
    // the record in edit. It is cleared on both ways out, or the next failed post would be treated
    // as a delete.
    FIsDeleting = true;
    try {
        if (XAutoApply)
            ApplicaModificheTabella();
    } catch (...) {
        FIsDeleting = false;
        throw;
    }
    FIsDeleting = false;
    TXDataSet::DoAfterDelete();
}

void TXTable::ApplicaModificheTabella()
{
    if (ChangeCount() == 0)
        return;
    // Emptied so that the message thrown at the end cannot be one left by an earlier save.
    FLastError.clear();
    FInApplicazione = true;
    int errori = 0;
    try {
        int giri = 0;
        // Another round needs both errors and a correction made by Riconcilia in this same round,
        // hence the reset at the top. With MaxTentativiPost at 3, ApplyUpdates runs at most three
        // times.
        do {
            FLastUpdateCorrect = false;
            errori = ApplyUpdates(0);
        } while (errori > 0 && FLastUpdateCorrect && ++giri < MaxTentativiPost);
    } catch (const EDatabaseError &) {
        // Nothing was saved (a refused commit rolls the whole save back): the user's values stay,
        // in edit, to be saved again; a delete comes back.
        FInApplicazione = false;
        if (FIsDeleting) {
            CancelUpdates();
        } else if (State() == dsBrowse && ChangeCount() > 0) {
            try {
                Edit();
                // Must follow Edit(): entering edit makes DataEvent lock the not-modifiable
                // fields, which the user may still have to correct in a record that was not saved.
                Proteggi(false);
            } catch (...) {
                // the save's own error is the one the user needs
            }
        }
        throw;
    } catch (...) {
        FInApplicazione = false;
        throw;
    }
    FInApplicazione = false;
    if (errori == 0)
        return;
    // Riconcilia keeps just the text of the error, so a conflict is recognised by comparing it
    // with the two conflict messages.
    if (FLastError == EConflittoRecord::MessaggioModificato || FLastError == EConflittoRecord::MessaggioEliminato) {
        // Someone else changed or deleted the record since it was read: this edit is not applied,
        // the record is read again and the user told.
        const TUpdateKind tipo = FLastUpdateKind;
        CancelUpdates();
        if (tipo != ukDelete) {
            try {
                RefreshRecord();
            } catch (...) {
            }
        }
        throw EConflittoRecord(tipo == ukDelete ? FLastError : EConflittoRecord::MessaggioRiletto, tipo);
    }
    // Any other error undoes a delete, or puts the record back in edit with its protected fields
    // open. The exception below follows in both cases.
    if (FLastUpdateKind == ukDelete) {
        CancelUpdates();
    } else {
        Edit();
        Proteggi(false);
    }
    throw EDatabaseError(objectName() + QStringLiteral("\r\r") +
                         (FLastError.isEmpty()
                              ? QStringLiteral("Errore inatteso: non è stato possibile determinare la causa.")
                              : FLastError));
}

// Called for a record the server refused; azione tells ApplyUpdates what to do with it. The error
// is noted first, so that it can still be shown if the handler does not solve it.
void TXTable::Riconcilia(const EXError &errore, TUpdateKind tipo, TReconcileAction &azione)
{
    FLastUpdateCorrect = false;
    FLastUpdateKind = tipo;
    FLastError = errore.Message();
    FInternal_LastError = errore.Message();
    // A conflict with another user's save is never retried: the record is read again instead.
    if (tipo == ukDelete || !OnPostError || dynamic_cast<const EConflittoRecord *>(&errore)) {
        azione = raAbort;
        return;
    }
    // The form's handler sees the record in edit, as at its own post.
    const TDataSetNotifyEvent be = BeforeEdit, ae = AfterEdit, bp = BeforePost, ap = AfterPost, bc = BeforeCancel,
                              ac = AfterCancel;
    // The form's events are silenced because Edit, Post and Cancel below are steps of the save and
    // not actions of the user. ripristina puts them back on both ways out.
    BeforeEdit = AfterEdit = BeforePost = AfterPost = BeforeCancel = AfterCancel = nullptr;
    auto ripristina = [&] {
        BeforeEdit = be;
        AfterEdit = ae;
        BeforePost = bp;
        AfterPost = ap;
        BeforeCancel = bc;
        AfterCancel = ac;
    };
    try {
        Edit();
        Proteggi(false);
        // A handler that leaves the action alone gets daFail, so its edit is cancelled and the
        // save ends with the error.
        TDataAction a = daFail;
        OnPostError(this, errore, a);
        if (a == daRetry) {
            // FInApplicazione is still true, so this post does not save by itself: the corrected
            // record goes out in the next round, which FLastUpdateCorrect permits.
            Post();
            azione = raCorrect;
            FLastUpdateCorrect = true;
        } else {
            Cancel();
            azione = raAbort;
        }
    } catch (...) {
        // An exception from the handler goes no further and counts as a refusal; the error noted
        // at the start is the one reported.
        ripristina();
        azione = raAbort;
        return;
    }
    ripristina();
}

// ---------------------------------------------------------------- record copies

void TXTable::DuplicaRecord(bool)
{
    if (!UsaDuplicaRecord)
        throw EXError(QStringLiteral("Impossibile duplicare il record della tabella: la proprietà \"Usa duplica record\" "
                                     "non lo permette!"));
    if (State() != dsBrowse)
        throw EXError(QStringLiteral("Impossibile duplicare il record della tabella: la tabella deve essere in "
                                     "consultazione!"));
    const TDataSetNotifyEvent calcoli = OnCalcFields, nuovo = OnNewRecord;
    DisableControls();
    // The values are read as text before Insert(), after which the same fields would show the new,
    // empty record.
    QList<QPair<TField *, QString>> valori;
    for (TField *f : Fields()) {
        // Left out are values that must not be shared with the source record: automatic counters,
        // KPostIN and the row version. Not-modifiable fields are skipped as well and keep the
        // value the insert gave them.
        if (f->FieldKind() != fkData || f->DataType() == ftAutoInc ||
            f->FieldName().compare(QLatin1String("KPostIN"), Qt::CaseInsensitive) == 0 ||
            f->FieldName().compare(QLatin1String("ZEVRowVersion"), Qt::CaseInsensitive) == 0)
            continue;
        const TXRigoTabDef *r = FTabellaDef ? FTabellaDef->GetCampo(f->FieldName()) : nullptr;
        if (r && !r->Modificabile())
            continue;
        valori << qMakePair(f, f->AsString());
    }
    auto ripristina = [&] {
        OnCalcFields = calcoli;
        OnNewRecord = nuovo;
        EnableControls();
    };
    try {
        OnCalcFields = nullptr;
        OnNewRecord = nullptr;
        Insert();
        for (const auto &[f, testo] : valori) {
            // Copying must not set off the form's reactions to a user's change. The handlers go
            // back after each field, also when the value is refused.
            const TFieldNotifyEvent cambio = f->OnChange, validazione = f->OnValidate;
            f->OnChange = nullptr;
            f->OnValidate = nullptr;
            try {
                f->SetAsString(testo);
            } catch (...) {
                f->OnChange = cambio;
                f->OnValidate = validazione;
                throw;
            }
            f->OnChange = cambio;
            f->OnValidate = validazione;
        }
        // Runs while OnCalcFields and OnNewRecord are still off and the controls are still
        // disabled.
        Chiama(OnFineDuplicaRecord);
    } catch (...) {
        ripristina();
        throw;
    }
    ripristina();
    // With the handlers back in place, one field is given its own value again, so that a change is
    // signalled in the normal way. The first field that accepts it ends the loop; one that refuses
    // passes the turn to the next.
    for (TField *f : Fields()) {
        if (f->FieldKind() != fkData || f->ReadOnly())
            continue;
        try {
            f->SetAsVariant(f->AsVariant());
            break;
        } catch (...) {
        }
    }
}

void TXTable::InserisciRecord(const QVariantList &valori, bool append)
{
    // The not-modifiable fields take their values too, then are protected again.
    Proteggi(false);
    try {
        TXDataSet::InserisciRecord(valori, append);
    } catch (...) {
        Proteggi(true);
        // The exception is passed on once the fields are locked again; without this step a refused
        // record would leave them open.
        throw;
    }
    Proteggi(true);
}

// ---------------------------------------------------------------- local tables

void TXTable::SetInMemoria(bool v)
{
    TXDatabase *db = Database();
    if (!db || db->TipoDataBase() != tdbLocale)
        throw EXError(QStringLiteral("Impossibile impostare la proprietà in memoria su un database non locale!"));
    if (Active())
        throw EXError(QStringLiteral("Impossibile impostare la proprietà in memoria di una tabella aperta!"));
    // Switching on empties the table, or creates it, and the property changes only if that
    // succeeds. Switching off just clears the property and leaves the table and its rows alone.
    if (v) {
        DisableControls();
        try {
            CreaTabella();
        } catch (...) {
            EnableControls();
            throw;
        }
        EnableControls();
    }
    FInMemoria = v;
}

// Leaves an empty local table under the upper-case name. It needs a local database, a closed data
// set and no open instance of the table; the dictionary is needed only when the table must be
// created.
void TXTable::CreaTabella()
{
    TXDatabase *db = Database();
    if (!db || db->TipoDataBase() != tdbLocale)
        throw EXError(QStringLiteral("Impossibile utilizzare CreaTabella/EmptyTable su un database non locale!"));
    if (Active())
        throw EXError(QStringLiteral("Impossibile utilizzare CreaTabella/EmptyTable su una tabella già aperta!"));
    const QString tabella = FTableName.toUpper();
    if (XLockTmpTable().GetInstances(db->DatabaseName(), tabella) > 0)
        throw EXError(QStringLiteral("Impossibile utilizzare CreaTabella/EmptyTable: la tabella è utilizzata da "
                                     "un'altro programma!"));
    // Names become SQL: only plain identifiers may name a local table.
    static const QRegularExpression nomeValido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!nomeValido.match(tabella).hasMatch())
        throw EXError(QStringLiteral("Nome di tabella non valido: \"") + FTableName + QStringLiteral("\""));
    try {
        // Also serves as the test of existence. A table that is already there keeps its structure,
        // even if the dictionary has changed since.
        db->ExecuteDirect(QStringLiteral("DELETE FROM ") + tabella);
        return;
    } catch (const EXError &) {
        // the table does not exist yet
    }
    // The new table follows the dictionary, so the definition is loaded again even if this name
    // was loaded before.
    Inizializzata = false;
    CaricaDizionario();
    if (!FTabellaDef)
        throw EXError(QStringLiteral("Impossibile creare una tabella senza la definizione del dizionario!"));
    // CONTATORE is written by hand as the first column and primary key, so the loop skips the
    // dictionary's own entry for it; twice in the list, it would make the statement fail.
    QString sql = QStringLiteral("CREATE TABLE ") + tabella + QStringLiteral(" (") + CR +
                  QStringLiteral(" CONTATORE INTEGER NOT NULL,") + CR;
    for (const auto &r : FTabellaDef->Lista()) {
        if (r->NomeCampo().compare(QLatin1String("Contatore"), Qt::CaseInsensitive) == 0)
            continue;
        if (!nomeValido.match(r->NomeCampo()).hasMatch())
            throw EXError(QStringLiteral("Nome di campo non valido: \"") + r->NomeCampo() + QStringLiteral("\""));
        QString tipo;
        // A field Nome of type 0 and length 40 becomes " NOME VARCHAR(40) COLLATE NOCASE,". A type
        // without a case of its own is stored as a text of 30.
        switch (r->TipoDati()) {
        case 0: tipo = QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(r->Lunghezza()); break;
        case 1: tipo = QStringLiteral("SMALLINT"); break;
        case 2: tipo = QStringLiteral("INTEGER"); break;
        case 5:
        case 8: tipo = QStringLiteral("DOUBLE PRECISION"); break;
        case 6: tipo = QStringLiteral("TIMESTAMP"); break;
        case 7: tipo = QStringLiteral("TEXT COLLATE NOCASE"); break;
        default: tipo = QStringLiteral("VARCHAR(30) COLLATE NOCASE"); break;
        }
        sql += QLatin1Char(' ') + r->NomeCampo().toUpper() + QLatin1Char(' ') + tipo + QLatin1Char(',') + CR;
    }
    // Each column ends with a comma, and this clause follows the last one, so none has to be
    // removed.
    sql += QStringLiteral(" PRIMARY KEY ( CONTATORE ) )");
    db->ExecuteDirect(sql);
    int n = 0;
    for (const QString &chiave : FTabellaDef->Chiavi()) {
        ++n;
        // The first two characters are not part of the field list; a leading U makes the index
        // unique. On table TMP the first key, "U" plus one more character and then "Codice;Anno",
        // gives "CREATE UNIQUE INDEX IDXTMP1 ON TMP ( Codice, Anno )". The number keeps index
        // names apart within the table.
        const QStringList campi = DividiNomiCampi(chiave.mid(2));
        for (const QString &c : campi)
            if (!nomeValido.match(c).hasMatch())
                throw EXError(QStringLiteral("Nome di campo non valido: \"") + c + QStringLiteral("\""));
        db->ExecuteDirect(QStringLiteral("CREATE ") + (chiave.startsWith(QLatin1Char('U')) ? QStringLiteral("UNIQUE ") : QString()) +
                          QStringLiteral("INDEX IDX") + tabella + QString::number(n) + QStringLiteral(" ON ") + tabella +
                          QStringLiteral(" ( ") + campi.join(QStringLiteral(", ")) + QStringLiteral(" )"));
    }
}
