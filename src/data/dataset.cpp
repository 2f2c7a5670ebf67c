/*
 * Holds the state machine of a dataset and the chain that carries its changes to the screen. The
 * dataset notifies its data sources, each source its links, and a link turns events into calls
 * such as RecordChanged or ActiveChanged. Editing, posting, moving and searching share one
 * pattern: pending edits are settled through CheckBrowseMode, an Internal step does the work, then
 * calculated fields are refreshed before the data event goes out, so listeners read current
 * values. Field writes pass through ScriviCampo, which decides by state what may be written.
 * DisableControls holds the events back, and TRecordVisualizzato lets another row be read without
 * moving the cursor.
 */
#include "data/dataset.h"

#include "base/errori.h"
#include "base/nome_minuscolo.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <new>

// Names come separated by semicolons; blanks around them and empty pieces are dropped, so " A;;B "
// gives A and B, and an empty text gives an empty list.
QStringList DividiNomiCampi(const QString &nomi)
{
    // A single name, as most searches give: the name itself, without splitting it.
    if (!nomi.isEmpty() && !nomi.contains(QLatin1Char(';')) && !nomi.front().isSpace() && !nomi.back().isSpace())
        return QStringList{nomi};
    QStringList r;
    for (const QString &p : nomi.split(QLatin1Char(';')))
        if (!p.trimmed().isEmpty())
            r << p.trimmed();
    return r;
}

// ---------------------------------------------------------------- TFieldDefs

TFieldDef &TFieldDefs::Add(const QString &nome, TFieldType tipo, int size, bool required)
{
    // The reference returned points into FLista: a later Add may move the elements, so it must not
    // be kept across one.
    TFieldDef d;
    d.Name = nome;
    d.DataType = tipo;
    d.Size = size;
    d.Required = required;
    FLista.append(d);
    return FLista.last();
}

int TFieldDefs::IndexOf(const QString &nome) const
{
    for (int i = 0; i < FLista.size(); ++i)
        if (StessoNomeSenzaMaiuscole(FLista[i].Name, nome))
            return i;
    return -1;
}

// Gives null for an unknown name. The pointer looks into FLista and has the same short life as the
// reference given by Add.
const TFieldDef *TFieldDefs::Find(const QString &nome) const
{
    const int i = IndexOf(nome);
    return i < 0 ? nullptr : &FLista[i];
}

// ---------------------------------------------------------------- TDataLink, TDataSource

TDataLink::~TDataLink()
{
    if (FDataSource)
        FDataSource->RimuoviLink(this);
}

// The link leaves the old source before it joins the new one, so it is never registered with two.
// AggiornaStato then runs ahead of DataSourceChanged, so an ActiveChanged caused by the switch
// arrives first.
void TDataLink::SetDataSource(TDataSource *ds)
{
    if (ds == FDataSource)
        return;
    if (FDataSource)
        FDataSource->RimuoviLink(this);
    FDataSource = ds;
    if (FDataSource)
        FDataSource->AggiungiLink(this);
    AggiornaStato();
    DataSourceChanged();
}

// Compares the present state with the one remembered in FActive and FEditing and reports just the
// differences. Each flag is stored before its notification, so a handler that comes back here
// finds nothing left to report. Closing while editing gives ActiveChanged and then EditingChanged.
void TDataLink::AggiornaStato()
{
    const bool attivo = Active();
    if (attivo != FActive) {
        FActive = attivo;
        ActiveChanged();
    }
    const bool editing =
        attivo && DataSet() && (DataSet()->State() == dsEdit || DataSet()->State() == dsInsert);
    if (editing != FEditing) {
        FEditing = editing;
        EditingChanged();
    }
}

TDataSet *TDataLink::DataSet() const { return FDataSource ? FDataSource->DataSet() : nullptr; }

bool TDataLink::Active() const
{
    return FDataSource && FDataSource->Enabled() && FDataSource->DataSet() && FDataSource->DataSet()->Active();
}

// The answer comes from FEditing, which AggiornaStato updates while the source's Edit is still
// running, through the deUpdateState event. It is therefore false when AutoEdit is off, and also
// while DisableControls holds that event back.
bool TDataLink::Edit()
{
    if (FDataSource && !FEditing)
        FDataSource->Edit();
    return FEditing;
}

// The meaning of info depends on the event: the field for deFieldChange, the signed number of rows
// moved for deDataSetScroll. A deRecordChange reaches RecordChanged with a null field, meaning
// that the whole record may have changed.
void TDataLink::DataEvent(TDataEvent evento, qintptr info)
{
    switch (evento) {
    case deFieldChange: RecordChanged(reinterpret_cast<TField *>(info)); break;
    case deRecordChange: RecordChanged(nullptr); break;
    case deDataSetChange: DataSetChanged(); break;
    case deDataSetScroll: DataSetScrolled(static_cast<int>(info)); break;
    case deLayoutChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateData(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deUpdateState: AggiornaStato(); break;
    default: break;
    }
}

TDataSource::TDataSource(QObject *owner) : QObject(owner) {}

TDataSource::~TDataSource()
{
    // The dataset is let go while the links are still registered, so they hear of the change of
    // state. Their pointers are then cleared directly: SetDataSource would call RimuoviLink and
    // change FLinks under the loop.
    SetDataSet(nullptr);
    for (TDataLink *l : FLinks)
        l->FDataSource = nullptr;
}

void TDataSource::SetDataSet(TDataSet *ds)
{
    if (ds == FDataSet)
        return;
    if (FDataSet)
        FDataSet->RimuoviDataSource(this);
    FDataSet = ds;
    if (FDataSet)
        FDataSet->AggiungiDataSource(this);
    NotificaEvento(deUpdateState, 0);
}

void TDataSource::SetEnabled(bool e)
{
    FEnabled = e;
    NotificaEvento(deUpdateState, 0);
}

TDataSetState TDataSource::State() const { return FDataSet && FEnabled ? FDataSet->State() : dsInactive; }

void TDataSource::Edit()
{
    if (AutoEdit && FDataSet && FDataSet->State() == dsBrowse)
        FDataSet->Edit();
}

void TDataSource::AggiungiLink(TDataLink *l)
{
    if (!FLinks.contains(l))
        FLinks.append(l);
}

void TDataSource::RimuoviLink(TDataLink *l) { FLinks.removeAll(l); }

void TDataSource::NotificaEvento(TDataEvent evento, qintptr info)
{
    bool cambioStato = false;
    // A deUpdateState that finds the same state as last time stops here, so links and
    // OnStateChange hear of real transitions. The new state is stored before anybody is notified,
    // which keeps a nested notification from reporting it twice.
    if (evento == deUpdateState) {
        const TDataSetState s = State();
        if (s == FStatoPrecedente)
            return;
        FStatoPrecedente = s;
        cambioStato = true;
    }
    // A copy: a link may leave the list while it is notified. A single link is notified as it is.
    if (FLinks.size() == 1) {
        FLinks.constFirst()->DataEvent(evento, info);
    } else if (!FLinks.isEmpty()) {
        const QList<TDataLink *> links = FLinks;
        for (TDataLink *l : links)
            if (FLinks.contains(l))
                l->DataEvent(evento, info);
    }
    // After the links: a handler that moves the focus finds the controls already in the new state
    // (a cancelled edit no longer pending in its control).
    if (cambioStato && OnStateChange)
        OnStateChange(this);
    // OnDataChange receives the field when a single one changed and null when the record, the
    // position or the layout did.
    if ((evento == deFieldChange || evento == deRecordChange || evento == deDataSetChange ||
         evento == deDataSetScroll || evento == deLayoutChange) &&
        OnDataChange)
        OnDataChange(this, evento == deFieldChange ? reinterpret_cast<TField *>(info) : nullptr);
    if (evento == deUpdateRecord && OnUpdateData)
        OnUpdateData(this);
}

// ---------------------------------------------------------------- TDataSet

TDataSet::TDataSet(QObject *owner) : QObject(owner) {}

TDataSet::~TDataSet()
{
    // SetDataSet(nullptr) comes back to RimuoviDataSource and shortens FDataSources, so the loop
    // needs its own copy.
    const QList<TDataSource *> sorgenti = FDataSources;
    for (TDataSource *s : sorgenti)
        s->SetDataSet(nullptr);
    const QList<TField *> campi = FFields;
    for (TField *f : campi)
        f->FDataSet = nullptr;
    // Fields created by the dataset are its children and go with it; persistent fields of the
    // owner stay, detached.
}

TField *TDataSet::FindField(const QString &nome) const
{
    // Names that differ in length never match (the comparison folds one code unit at a time): the
    // length is looked at before the folding, since rules look fields up row after row.
    for (TField *f : FFields) {
        const QString &n = f->FFieldName;
        if (n.size() == nome.size() && n.compare(nome, Qt::CaseInsensitive) == 0)
            return f;
    }
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &nome) const
{
    if (TField *f = FindField(nome))
        return f;
    throw EDatabaseError((objectName().isEmpty() ? QString() : objectName() + QStringLiteral(": ")) +
                         QStringLiteral("Field '%1' not found").arg(nome));
}

TField *TDataSet::FieldByNumber(int fieldNo) const
{
    for (TField *f : FFields)
        if (f->FFieldNo == fieldNo)
            return f;
    return nullptr;
}

// The version goes up at each call, even when the field was already listed.
void TDataSet::AggiungiCampo(TField *f)
{
    if (!FFields.contains(f))
        FFields.append(f);
    f->FDataSet = this;
    ++FVersioneCampi;
}

void TDataSet::RimuoviCampo(TField *f)
{
    FFields.removeAll(f);
    if (f->FDataSet == this)
        f->FDataSet = nullptr;
    ++FVersioneCampi;
}

QList<TField *> TDataSet::CampiDaNomi(const QString &nomi) const
{
    QList<TField *> r;
    for (const QString &n : DividiNomiCampi(nomi))
        r << FieldByName(n);
    return r;
}

// One name gives the bare value; several give a list in the order of the names. Locate expects its
// searched values in this same shape, so the result can be passed on as a key.
QVariant TDataSet::FieldValues(const QString &nomi) const
{
    const QList<TField *> campi = CampiDaNomi(nomi);
    if (campi.size() == 1)
        return campi[0]->AsVariant();
    QVariantList l;
    for (TField *f : campi)
        l << f->AsVariant();
    return l;
}

// Only data fields count: a dataset that declares nothing but calculated or lookup fields still
// gets its data fields created by CreateFields.
bool TDataSet::HaCampiPersistenti() const
{
    for (TField *f : FFields)
        if (f->FieldKind() == fkData)
            return true;
    return false;
}

void TDataSet::CreaCampiMancanti(bool visibili)
{
    for (const TFieldDef &d : FieldDefs) {
        if (d.Hidden || d.DataType == ftUnknown || FindField(d.Name))
            continue;
        TField *f = CreaCampoPerTipo(d.DataType, this);
        f->SetFieldName(d.Name);
        if (d.DataType == ftString || d.DataType == ftWideString)
            f->SetSize(d.Size);
        f->SetRequired(d.Required);
        f->SetReadOnly(d.ReadOnly);
        f->SetVisible(visibili);
        f->SetProviderFlags(d.ProviderFlags);
        f->SetDataSet(this);
    }
}

void TDataSet::CreateFields()
{
    if (HaCampiPersistenti())
        return;
    // Remembered so that closing deletes the fields made here; with persistent data fields the
    // flag stays down and nothing is deleted.
    FDefaultFields = true;
    CreaCampiMancanti(true);
}

// Ties the fields to the columns just described by FieldDefs. A data field gets the zero-based
// number of its column, any other field the next free place among the calculated values. Raises
// EDatabaseError when a data field has no column of its name.
void TDataSet::PreparaLayout()
{
    FLayout.Slot.clear();
    for (const TFieldDef &d : FieldDefs)
        FLayout.Slot.append(SlotPerTipo(d.DataType));
    int calcolati = 0;
    // Every field finds its column by name: among many columns of plain names, through the names
    // read once (the first column of a name, as IndexOf answers).
    QHash<QString, int> colonne;
    // With up to 8 columns each field searches with IndexOf. From 9 on, the names go once into a
    // hash and every lookup is direct.
    bool perNome = FieldDefs.Count() > 8;
    // Builds the hash key in upper case, "prezzo" becoming "PREZZO", and answers false at the
    // first character outside ASCII, which this simple folding cannot handle. One such column name
    // drops the hash for all fields; one such field name sends that field alone to IndexOf.
    const auto maiuscoloAscii = [](const QString &nome, QString &chiave) {
        chiave = nome;
        for (QChar &c : chiave) {
            const char16_t u = c.unicode();
            if (u >= 128)
                return false;
            if (u >= u'a' && u <= u'z')
                c = QChar(char16_t(u - (u'a' - u'A')));
        }
        return true;
    };
    if (perNome) {
        colonne.reserve(FieldDefs.Count());
        QString chiave;
        for (int i = 0; perNome && i < FieldDefs.Count(); ++i) {
            perNome = maiuscoloAscii(FieldDefs[i].Name, chiave);
            if (perNome && !colonne.contains(chiave))
                colonne.insert(chiave, i);
        }
    }
    for (TField *f : FFields) {
        if (f->FieldKind() == fkData) {
            QString chiave;
            if (perNome && maiuscoloAscii(f->FieldName(), chiave))
                f->FFieldNo = colonne.value(chiave, -1);
            else
                f->FFieldNo = FieldDefs.IndexOf(f->FieldName());
            if (f->FFieldNo < 0)
                throw EDatabaseError((objectName().isEmpty() ? QString() : objectName() + QStringLiteral(": ")) +
                                     QStringLiteral("Field '%1' not found").arg(f->FieldName()));
            // The column's type replaces the declared one when the storage slots differ, or when
            // both types are numeric. Two text types are left as declared, as are different
            // non-numeric types that share a slot.
            const TFieldDef &d = FieldDefs[f->FFieldNo];
            // A declared field of a neighbouring type takes the column's type.
            if (d.DataType != f->DataType() && SlotPerTipo(d.DataType) != f->TipoSlot() &&
                !(IsTipoTesto(d.DataType) && IsTipoTesto(f->DataType())))
                f->SetFieldType(d.DataType);
            else if (d.DataType != f->DataType() && IsTipoNumerico(d.DataType) && IsTipoNumerico(f->DataType()))
                f->SetFieldType(d.DataType);
            f->FIndiceCalcolato = -1;
        } else {
            // Exactly one of the two indices is not negative, and ScriviCampo chooses the store by
            // that. With a data field, a calculated one and a lookup one, the last two get places
            // 0 and 1 and FCalcolati has two elements.
            f->FFieldNo = -1;
            f->FIndiceCalcolato = calcolati++;
        }
    }
    FCalcolati = QVector<QVariant>(calcolati);
}

// Meant for destruction, where an exception could not be let out: leaving a noexcept function
// would end the process. Errors of the closing are therefore swallowed.
void TDataSet::ChiudiInDistruzione() noexcept
{
    if (!Active())
        return;
    try {
        Close();
    } catch (...) {
    }
}

void TDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError((objectName().isEmpty() ? QString() : objectName() + QStringLiteral(": ")) +
                             QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::CheckCanModify() const
{
    if (!CanModify())
        throw EDatabaseError((objectName().isEmpty() ? QString() : objectName() + QStringLiteral(": ")) +
                             QStringLiteral("Cannot modify a read-only dataset"));
}

// Each real change of state clears FModified, so an edit starts unmodified and a post or cancel
// leaves nothing pending. The places that assign FState directly do so to avoid this reset and the
// event.
void TDataSet::SetState(TDataSetState s)
{
    if (s == FState)
        return;
    FState = s;
    FModified = false;
    DataEvent(deUpdateState, 0);
}

void TDataSet::SetActive(bool a)
{
    if (a == Active())
        return;
    if (a) {
        DoBeforeOpen();
        // Assigned without SetState, so no source is notified of a dataset still half open. If
        // InternalOpen fails, InternalClose undoes what it had begun, and its own errors are
        // dropped so that the caller receives the original one.
        FState = dsOpening;
        try {
            InternalOpen();
        } catch (...) {
            FState = dsInactive;
            try {
                InternalClose();
            } catch (...) {
            }
            throw;
        }
        FState = dsInactive;
        // An open dataset stands on its first row; with no rows it is at the beginning and at the
        // end at once, so a loop on Eof does not start.
        FBof = true;
        FEof = RecordCount() == 0;
        SetState(dsBrowse);
        CalcolaCampi();
        DataEvent(deDataSetChange, 0);
        DoAfterOpen();
        if (!IsEmpty())
            DoAfterScroll();
    } else {
        DoBeforeClose();
        // The state goes first, so whoever is notified already sees the dataset as closed when
        // InternalClose runs.
        SetState(dsInactive);
        InternalClose();
        AzzeraCalcolati();
        if (FDefaultFields) {
            const QList<TField *> campi = FFields;
            // Only the data fields made at opening go: calculated and lookup fields declared on
            // the dataset stay for the next opening.
            for (TField *f : campi)
                if (f->parent() == this && f->FieldKind() == fkData) {
                    // Taken off the list before it is deleted, so FFields never holds a dead
                    // pointer. This changes FFields, hence the copy the loop runs on.
                    RimuoviCampo(f);
                    delete f;
                }
            FDefaultFields = false;
        }
        FBof = FEof = true;
        DoAfterClose();
    }
}

// Asks the linked controls to hand over what the user typed and has not yet been written to the
// fields. While controls are disabled the event goes no further than the dataset.
void TDataSet::UpdateRecord()
{
    if (FState != dsEdit && FState != dsInsert && FState != dsSetKey)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    DataEvent(deUpdateRecord, 0);
}

// Brings the dataset back to browsing before a move or another operation: a modified record is
// posted, an untouched one cancelled. An insertion in which nothing was written thus disappears
// without reaching InternalPost.
void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode, 0);
    switch (FState) {
    case dsEdit:
    case dsInsert:
        // Must come before the test on FModified, since a value handed over by a control now may
        // be the record's first change.
        UpdateRecord();
        if (FModified)
            Post();
        else
            Cancel();
        break;
    case dsSetKey: Post(); break;
    default: break;
    }
}

namespace {
// The platform's retry loop around an editing step and its error event.
template <class F>
void EseguiConGestioneErrori(TDataSet *ds, const TDataSetErrorEvent &evento, F &&operazione)
{
    // Without a handler the error goes straight to the caller. With one, daFail raises it again,
    // daAbort turns it into EAbort, and any other answer runs the step once more. The step runs at
    // most MaxTentativiPost times: a retry asked after the last failure ends in EXError, which
    // carries the last message. EAbort is caught first, so that a deliberate stop is not offered
    // to the handler.
    for (int tentativo = 1;; ++tentativo) {
        try {
            operazione();
            return;
        } catch (const EAbort &) {
            throw;
        } catch (const std::exception &e) {
            if (!evento)
                throw;
            TDataAction azione = daFail;
            evento(ds, e, azione);
            if (azione == daFail)
                throw;
            if (azione == daAbort)
                throw EAbort();
            if (tentativo >= TDataSet::MaxTentativiPost)
                throw EXError(QStringLiteral("Operazione non riuscita dopo %1 tentativi: %2")
                                  .arg(TDataSet::MaxTentativiPost)
                                  .arg(dynamic_cast<const EXError *>(&e)
                                           ? static_cast<const EXError &>(e).Message()
                                           : QString::fromUtf8(e.what())));
        }
    }
}
}  // namespace

void TDataSet::Edit()
{
    if (FState == dsEdit || FState == dsInsert)
        return;
    CheckActive();
    CheckCanModify();
    // With no record to edit, the request becomes an insertion.
    if (RecordCount() == 0) {
        Insert();
        return;
    }
    CheckBrowseMode();
    DoBeforeEdit();
    // InternalEdit comes before the change of state: if it fails for good the dataset is still
    // browsing.
    EseguiConGestioneErrori(this, OnEditError, [this] { InternalEdit(); });
    SetState(dsEdit);
    DataEvent(deRecordChange, 0);
    DoAfterEdit();
}

void TDataSet::Insert() { IniziaInserimento(false); }

void TDataSet::Append() { IniziaInserimento(true); }

void TDataSet::InserisciRecord(const QVariantList &valori, bool append)
{
    if (append)
        Append();
    else
        Insert();
    // Values go to the fields by position. An invalid QVariant skips its field, which keeps what
    // the new-record handler gave it, and values beyond the last field are ignored. An error
    // leaves the dataset in insertion, since nothing here cancels it.
    for (int i = 0; i < valori.size() && i < FFields.size(); ++i)
        if (valori[i].isValid())
            FFields[i]->SetAsVariant(valori[i]);
    Post();
}

void TDataSet::IniziaInserimento(bool append)
{
    CheckActive();
    CheckBrowseMode();
    CheckCanModify();
    DoBeforeInsert();
    DoBeforeScroll();
    InternalInsert(append);
    SetState(dsInsert);
    // The handler runs with the state already dsInsert, so it can write default values through the
    // fields. If it raises, the new row is withdrawn and the dataset returns to browsing before
    // the error goes on.
    try {
        DoOnNewRecord();
    } catch (...) {
        InternalCancel();
        SetState(dsBrowse);
        CalcolaCampi();
        DataEvent(deDataSetChange, 0);
        throw;
    }
    // Defaults written by the handler have set FModified. Clearing it makes them not count as the
    // user's work, so leaving the row untouched cancels it.
    FModified = false;
    if (append)
        FEof = true;
    CalcolaCampi();
    DataEvent(deDataSetChange, 0);
    DoAfterInsert();
    DoAfterScroll();
}

// Raises at the first empty required field. Read-only fields are left out, since an ordinary write
// to them is refused.
void TDataSet::CheckRequiredFields()
{
    for (TField *f : FFields)
        if (f->Required() && !f->ReadOnly() && f->FieldKind() == fkData && f->IsNull())
            throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayName()));
}

void TDataSet::Post()
{
    UpdateRecord();
    if (FState == dsSetKey) {
        InternalPost();
        SetState(dsBrowse);
        return;
    }
    // UpdateRecord has already refused the other states, but the handlers it calls may have ended
    // the edit in the meantime; then nothing is left to post.
    if (FState != dsEdit && FState != dsInsert)
        return;
    DataEvent(deCheckBrowseMode, 0);
    DoBeforePost();
    // The check on required fields is inside the repeated step, so an OnPostError handler can fill
    // the missing value and ask for another attempt. When the post fails for good, the state stays
    // in edit or insertion with the values still there.
    EseguiConGestioneErrori(this, OnPostError, [this] {
        CheckRequiredFields();
        InternalPost();
    });
    SetState(dsBrowse);
    FBof = FEof = false;
    CalcolaCampi();
    DataEvent(deDataSetChange, 0);
    DoAfterPost();
}

void TDataSet::Cancel()
{
    switch (FState) {
    case dsEdit:
    case dsInsert: {
        DataEvent(deCheckBrowseMode, 0);
        DoBeforeCancel();
        // Read before SetState overwrites it: Eof is worked out again only when an inserted row
        // has gone, not after a cancelled edit.
        const bool eraInserimento = FState == dsInsert;
        InternalCancel();
        SetState(dsBrowse);
        if (eraInserimento)
            FEof = RecordCount() == 0;
        CalcolaCampi();
        DataEvent(deDataSetChange, 0);
        DoAfterCancel();
        break;
    }
    case dsSetKey:
        InternalCancel();
        SetState(dsBrowse);
        break;
    default: break;
    }
}

void TDataSet::Delete()
{
    CheckActive();
    // A row being inserted is not among the records yet, so deleting it means cancelling it,
    // without the delete events.
    if (FState == dsInsert || FState == dsSetKey) {
        Cancel();
        return;
    }
    if (RecordCount() == 0)
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    CheckCanModify();
    DataEvent(deCheckBrowseMode, 0);
    DoBeforeDelete();
    DoBeforeScroll();
    EseguiConGestioneErrori(this, OnDeleteError, [this] { InternalDelete(); });
    SetState(dsBrowse);
    FBof = false;
    FEof = RecordCount() == 0;
    CalcolaCampi();
    DataEvent(deDataSetChange, 0);
    DoAfterDelete();
    DoAfterScroll();
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    DoBeforeRefresh();
    InternalRefresh();
    CalcolaCampi();
    DataEvent(deDataSetChange, 0);
    DoAfterRefresh();
}

void TDataSet::ClearFields()
{
    if (FState != dsEdit && FState != dsInsert)
        throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    // Writes straight to the edit buffer, without the checks, validation and per-field events of
    // ScriviCampo; a single deRecordChange then covers all the fields.
    for (TField *f : FFields)
        if (f->FieldKind() == fkData)
            SetEditValue(f->FieldNo(), QVariant());
    DataEvent(deRecordChange, 0);
}

void TDataSet::First()
{
    CheckBrowseMode();
    DoBeforeScroll();
    InternalFirst();
    FBof = true;
    FEof = RecordCount() == 0;
    CalcolaCampi();
    DataEvent(deDataSetChange, 0);
    DoAfterScroll();
}

void TDataSet::Last()
{
    if (IsUnidirectional())
        throw EDatabaseError(QStringLiteral("Operation not allowed on a unidirectional dataset"));
    CheckBrowseMode();
    DoBeforeScroll();
    InternalLast();
    FEof = true;
    FBof = RecordCount() == 0;
    CalcolaCampi();
    DataEvent(deDataSetChange, 0);
    DoAfterScroll();
}

// Returns the rows actually moved, with their sign. Eof and Bof rise when a move falls short, not
// on reaching the last or first row. On row 3 of 5, MoveBy(2) lands on row 5 with Eof false; a
// further MoveBy(1) moves 0 rows, less than 1, and sets Eof. This is what lets a loop on Eof visit
// the last row too.
int TDataSet::MoveBy(int distanza)
{
    CheckBrowseMode();
    if (distanza < 0 && IsUnidirectional())
        throw EDatabaseError(QStringLiteral("Operation not allowed on a unidirectional dataset"));
    int mossi = 0;
    DoBeforeScroll();
    if ((distanza > 0 && !FEof) || (distanza < 0 && !FBof)) {
        FBof = false;
        FEof = false;
        mossi = InternalMoveBy(distanza);
        if (distanza > 0 && mossi < distanza)
            FEof = true;
        if (distanza < 0 && mossi > distanza)
            FBof = true;
        // A move that went nowhere sends no scroll event to the sources, though DoAfterScroll is
        // still called below.
        if (mossi != 0) {
            CalcolaCampi();
            DataEvent(deDataSetScroll, mossi);
        }
    }
    DoAfterScroll();
    return mossi;
}

void TDataSet::SetRecNo(int n)
{
    CheckBrowseMode();
    if (n == RecNo())
        return;
    DoBeforeScroll();
    InternalGotoRecNo(n);
    FBof = FEof = false;
    CalcolaCampi();
    DataEvent(deDataSetChange, 0);
    DoAfterScroll();
}

void TDataSet::GotoBookmark(TBookmark b)
{
    CheckBrowseMode();
    if (!BookmarkValid(b))
        throw EDatabaseError(QStringLiteral("Record not found"));
    DoBeforeScroll();
    InternalGotoBookmark(b);
    FBof = FEof = false;
    CalcolaCampi();
    DataEvent(deDataSetChange, 0);
    DoAfterScroll();
}

namespace {
// Null matches null and nothing else. If either side is a string both are compared as text, so the
// number 12 matches "12", and with loPartialKey "Ros" finds "Rossi". The options have no effect on
// other types, and values that cannot be compared count as different.
bool ValoriUguali(const QVariant &campo, const QVariant &cercato, TLocateOptions opzioni)
{
    if (campo.isNull() || cercato.isNull())
        return campo.isNull() && cercato.isNull();
    if (campo.typeId() == QMetaType::QString || cercato.typeId() == QMetaType::QString) {
        const QString a = campo.toString();
        const QString b = cercato.toString();
        const Qt::CaseSensitivity cs = opzioni.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (opzioni.testFlag(loPartialKey))
            return a.startsWith(b, cs);
        return a.compare(b, cs) == 0;
    }
    return QVariant::compare(campo, cercato) == QPartialOrdering::Equivalent;
}
}  // namespace

// Reads the rows one by one from the first, stays on the first match and otherwise returns to the
// starting row. DisableControls stops the data events alone: the scroll handlers of the dataset
// still run for the rows crossed.
bool TDataSet::Locate(const QString &campi, const QVariant &valori, TLocateOptions opzioni)
{
    CheckBrowseMode();
    const QList<TField *> lista = CampiDaNomi(campi);
    // One field takes the value as it is, several take it as a list. A list that is too short
    // gives invalid values for the missing places, and these match null fields.
    const QVariantList cercati = lista.size() == 1 ? QVariantList{valori} : valori.toList();
    const TBookmark segno = GetBookmark();
    DisableControls();
    bool trovato = false;
    try {
        First();
        while (!Eof()) {
            bool ok = true;
            for (int i = 0; i < lista.size() && ok; ++i)
                ok = ValoriUguali(lista[i]->AsVariant(), cercati.value(i), opzioni);
            if (ok) {
                trovato = true;
                break;
            }
            Next();
        }
        if (!trovato && BookmarkValid(segno))
            GotoBookmark(segno);
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
    return trovato;
}

// Reads the result from the matching row and then goes back to where the dataset stood, found or
// not. The search is exact and case-sensitive; without a match the answer is an invalid QVariant.
QVariant TDataSet::Lookup(const QString &campi, const QVariant &valori, const QString &risultato)
{
    const TBookmark segno = GetBookmark();
    QVariant r;
    DisableControls();
    try {
        if (Locate(campi, valori, {}))
            r = FieldValues(risultato);
        if (BookmarkValid(segno))
            GotoBookmark(segno);
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
    return r;
}

// Calls nest: each one needs its EnableControls, also when an exception passes, and the events
// resume with the last.
void TDataSet::DisableControls()
{
    if (FDisableCount == 0)
        FStatoAllaDisabilitazione = FState;
    ++FDisableCount;
}

void TDataSet::EnableControls()
{
    if (FDisableCount == 0)
        return;
    if (--FDisableCount > 0)
        return;
    // One deUpdateState stands for all the changes held back. A source whose state has ended where
    // it began, as after an Edit and a Post, discards it in NotificaEvento. The deDataSetChange
    // that follows makes up for the moves and field changes that were not announced.
    if (FStatoAllaDisabilitazione != FState || FCambioStatoInSospeso) {
        FCambioStatoInSospeso = false;
        for (TDataSource *s : FDataSources)
            s->NotificaEvento(deUpdateState, 0);
    }
    if (FState != dsInactive)
        for (TDataSource *s : FDataSources)
            s->NotificaEvento(deDataSetChange, 0);
}

void TDataSet::DataEvent(TDataEvent evento, qintptr info)
{
    // Done before the test on FDisableCount: a change must mark the record and refresh the
    // calculated fields even with the controls disabled. The calculation comes before Change, so
    // the field's handlers read updated results.
    if (evento == deFieldChange) {
        TField *f = reinterpret_cast<TField *>(info);
        if (f->FieldKind() == fkData || f->FieldKind() == fkInternalCalc)
            FModified = true;
        CalcolaCampi();
        f->Change();
    }
    if (FDisableCount > 0) {
        if (evento == deUpdateState)
            FCambioStatoInSospeso = true;
        return;
    }
    // A copy: a source may leave the list while it is notified. A single one needs none, and every
    // move sends its events: the copy's reference counts were most of their cost.
    if (FDataSources.size() == 1) {
        FDataSources.constFirst()->NotificaEvento(evento, info);
        return;
    }
    const QList<TDataSource *> sorgenti = FDataSources;
    for (TDataSource *s : sorgenti)
        s->NotificaEvento(evento, info);
}

void TDataSet::AggiungiDataSource(TDataSource *ds)
{
    if (!FDataSources.contains(ds))
        FDataSources.append(ds);
}

void TDataSet::RimuoviDataSource(TDataSource *ds) { FDataSources.removeAll(ds); }

void TDataSet::SetFilter(const QString &f)
{
    if (f == FFilter)
        return;
    // The text is stored even when the filter is off, and takes effect once SetFiltered turns it
    // on. When it is in force, pending edits are settled first and the dataset restarts from the
    // first row.
    FFilter = f;
    if (Active() && FFiltered) {
        CheckBrowseMode();
        InternalFilterChanged();
        First();
    }
}

void TDataSet::SetFiltered(bool f)
{
    if (f == FFiltered)
        return;
    FFiltered = f;
    if (Active()) {
        CheckBrowseMode();
        InternalFilterChanged();
        First();
    }
}

void TDataSet::AzzeraCalcolati()
{
    // Emptied by ending each value and making an empty one in its place: clearing it, or assigning
    // an empty one, wrote the empty value on the stack and read it back at once, a stall of the
    // processor for each of the calculated fields at every move.
    for (QVariant &v : CalcolatiAttivi()) {
        v.~QVariant();
        new (&v) QVariant();
    }
}

void TDataSet::CalcolaCampi()
{
    // FInCalcolo stops the recursion: a handler that causes another calculation while this one
    // runs finds it refused.
    if (FCalcolati.isEmpty() || FInCalcolo || !Active())
        return;
    AzzeraCalcolati();
    // Without records the calculated fields stay empty, except during an insertion, when there is
    // a row to calculate although the count may be zero.
    if (RecordCount() == 0 && FState != dsInsert)
        return;
    FInCalcolo = true;
    const TDataSetState salvato = FState;
    // Assigned directly, so no event is sent and FModified survives. In this state ScriviCampo
    // accepts calculated and lookup fields and refuses data fields, so a calculation cannot alter
    // the record. Both ways out restore the earlier state.
    FState = dsCalcFields;
    try {
        // Lookup fields are filled before OnCalcFields runs, so its handler can use their results.
        // One whose dataset is missing or closed stays empty.
        for (TField *f : FFields)
            if (f->FieldKind() == fkLookup && f->LookupDataSet && f->LookupDataSet->Active()) {
                const QVariant chiave = FieldValues(f->KeyFields);
                CalcolatiAttivi()[f->FIndiceCalcolato] =
                    f->LookupDataSet->Lookup(f->LookupKeyFields, chiave, f->LookupResultField);
            }
        Chiama(OnCalcFields);
    } catch (...) {
        FState = salvato;
        FInCalcolo = false;
        throw;
    }
    FState = salvato;
    FInCalcolo = false;
}

QVariant TDataSet::ValoreOriginale(const TField *campo) const { return campo->AsVariant(); }

void TDataSet::NormalizzaValore(TField *, QVariant &) {}

// Every write of a field is judged here by the dataset's state. Data fields need an edit, an
// insertion, a key search or a filter; calculated and lookup fields need the calculation, though
// fkInternalCalc ones may also be written while editing. Raises EDatabaseError otherwise.
void TDataSet::ScriviCampo(TField *campo, const QVariant &valore)
{
    // A value of the calculation in progress for one of its fields, read at every move and
    // painting: nothing below but the store applies to it.
    if (FState == dsCalcFields && campo->FIndiceCalcolato >= 0 && (campo->Calculated() || campo->Lookup()) &&
        !campo->OnValidate) {
        // The calculation finds its values emptied: a copy made in place, where assigning would
        // clear the empty value first, with the stall that clearing costs.
        QVariant &v = CalcolatiAttivi()[campo->FIndiceCalcolato];
        // Building over an invalid QVariant loses nothing, since it owns no data; a valid one,
        // written twice in the same calculation, must be assigned so that its old content is
        // released.
        if (v.isValid())
            v = valore;
        else
            new (&v) QVariant(valore);
        return;
    }
    if (!campo->Calculated() && !campo->Lookup()) {
        if (FState != dsEdit && FState != dsInsert && FState != dsSetKey && FState != dsFilter)
            throw EDatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    } else if (FState != dsCalcFields && !(campo->FieldKind() == fkInternalCalc &&
                                             (FState == dsEdit || FState == dsInsert))) {
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(campo->DisplayName()));
    }
    // Read-only does not apply to search keys and filter values, which never become part of the
    // record.
    if (FState != dsSetKey && FState != dsFilter && FState != dsCalcFields && campo->ReadOnly())
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(campo->DisplayName()));
    QVariant v = valore;
    // Normalised before Validate, so the validation sees the value that will be stored.
    if (FState != dsCalcFields)
        NormalizzaValore(campo, v);
    campo->Validate(v);
    if (campo->FIndiceCalcolato >= 0) {
        CalcolatiAttivi()[campo->FIndiceCalcolato] = v;
        if (FState == dsCalcFields)
            return;
    } else {
        SetEditValue(campo->FieldNo(), v);
    }
    // Key and filter values stop short of deFieldChange, so they neither set FModified nor run the
    // field's change handlers.
    if (FState != dsCalcFields && FState != dsFilter && FState != dsSetKey)
        DataEvent(deFieldChange, reinterpret_cast<qintptr>(campo));
}

// ---------------------------------------------------------------- display rows

int TDataSet::RigheVisualizzate() const
{
    if (!Active())
        return 0;
    // The row being inserted is counted beside the records: 5 records show as 6 rows until the
    // post or the cancel.
    return RecordCount() + (FState == dsInsert ? 1 : 0);
}

// Turns the record number, which starts from 1, into a display row starting from 0: record 3 is
// row 2, and no current record gives -1. During an insertion the result never goes below 0,
// because the new row is there even in an empty dataset.
int TDataSet::RigaVisualizzataCorrente() const
{
    if (!Active())
        return -1;
    if (FState == dsInsert)
        return std::max(RecNo() - 1, 0);
    return RecNo() > 0 ? RecNo() - 1 : -1;
}

// While this object lives, the dataset's fields read the given display row and the cursor stays
// where it is. The previous redirection is kept in FPrecedente, so these objects can be nested
// provided they end in reverse order.
TRecordVisualizzato::TRecordVisualizzato(TDataSet *ds, int riga) : FDataSet(ds), FPrecedente(ds->FVisualizzato)
{
    if (!ds->Active() || riga < 0 || riga >= ds->RigheVisualizzate()) {
        ds->FVisualizzato = &FDati;  // no record: every field reads null
        return;
    }
    FValido = true;
    // The current row needs no copy: with a null pointer the fields read the live record,
    // including values still being edited and the calculated ones already worked out.
    if (riga == ds->RigaVisualizzataCorrente()) {
        ds->FVisualizzato = nullptr;
        return;
    }
    FDati.Buffer.Riga = ds->RigaVisualizzata(riga);
    FValido = FDati.Buffer.Riga != nullptr;
    // Same size as the dataset's own calculated values, so each field's FIndiceCalcolato is valid
    // here too. The redirection must be in place before CalcolaCampi, which then works on this
    // row.
    FDati.Calcolati = QVector<QVariant>(ds->FCalcolati.size());
    ds->FVisualizzato = &FDati;
    if (FValido && !FDati.Calcolati.isEmpty()) {
        try {
            ds->CalcolaCampi();
        } catch (...) {
            // A constructor that raises never gets its destructor called, so the earlier
            // redirection is put back by hand; otherwise the dataset would point into a destroyed
            // object.
            ds->FVisualizzato = FPrecedente;
            throw;
        }
    }
}

TRecordVisualizzato::~TRecordVisualizzato() { FDataSet->FVisualizzato = FPrecedente; }
