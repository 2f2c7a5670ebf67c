/*
 * Ties a check box, a memo and a lookup combo to a dataset field through a field data link. Data
 * comes in by DataChange, which shows the field, and goes back by UpdateData, which writes it. A
 * user's change first asks the link to enter editing, then marks it modified; leaving the control
 * runs EseguiUscita, which has the link update the record and takes the focus back on failure. Esc
 * drops a pending change. The combo has a second link, to the dataset its list is read from.
 */
#include "ui/controls/db_controlli.h"

#include "data/campi.h"
#include "ui/controls/regole_altri_controlli.h"

#include <QKeyEvent>
#include <QMimeData>

namespace {
bool EscSemplice(const QKeyEvent *e) { return e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier; }

// Only the first character is looked at. Return and Tab carry text but it is not printable, and
// Ctrl or Meta combinations are commands, so none of them counts as typing.
bool CarattereStampabile(const QKeyEvent *e)
{
    const QString t = e->text();
    return !t.isEmpty() && t.at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

// Only numeric fields restrict what is typed; with no field the cast gives null and the character
// passes.
bool CarattereValido(TField *f, QChar c)
{
    if (auto *n = dynamic_cast<TXNumericField *>(f))
        return n->ValidChars().contains(c);
    return true;
}

// The callbacks capture the control, and the link, being a member, is destroyed after the
// destructor's body. Emptying them first keeps a late notification from calling into a control
// already half gone.
void Scollega(TFieldDataLink &l)
{
    l.OnDataChange = nullptr;
    l.OnEditingChange = nullptr;
    l.OnUpdateData = nullptr;
    l.OnActiveChange = nullptr;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Check box

TDBCheckBox::TDBCheckBox(QWidget *parent) : QCheckBox(parent)
{
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnUpdateData = [this] { UpdateData(); };
    FDataLink.OnActiveChange = [this] { ActiveChange(); };
}

TDBCheckBox::~TDBCheckBox() { Scollega(FDataLink); }

void TDBCheckBox::SetValueChecked(const QString &v)
{
    FValueChecked = v;
    DataChange();
}

void TDBCheckBox::SetValueUnchecked(const QString &v)
{
    FValueUnchecked = v;
    DataChange();
}

// A null field gives the third state, a boolean its own value, and any other type is compared by
// its text with the two configured values. setCheckState does not pass through nextCheckState, so
// showing a value never marks the link modified.
void TDBCheckBox::DataChange()
{
    TField *f = FDataLink.Field();
    TStatoCheck stato = scNonSpuntato;
    if (f) {
        if (f->IsNull())
            stato = scIndeterminato;
        else if (f->DataType() == ftBoolean)
            stato = f->AsBoolean() ? scSpuntato : scNonSpuntato;
        else
            stato = StatoCheckDaTesto(f->Text(), FValueChecked, FValueUnchecked);
    }
    // A field that matches neither value shows the third state also where the user cannot set it.
    setCheckState(stato == scSpuntato ? Qt::Checked : stato == scIndeterminato ? Qt::PartiallyChecked : Qt::Unchecked);
}

// The inverse of DataChange: the third state is stored as null.
void TDBCheckBox::UpdateData()
{
    TField *f = FDataLink.Field();
    if (!f)
        return;
    if (checkState() == Qt::PartiallyChecked)
        f->Clear();
    else if (f->DataType() == ftBoolean)
        f->SetAsBoolean(isChecked());
    else
        f->SetText(TestoCheckDaStato(isChecked(), FValueChecked, FValueUnchecked));
}

// Qt calls this for a click or the space bar. The dataset must enter editing first; if it refuses,
// the box keeps its state. The current state is read after Edit, so a refresh during that call is
// taken into account.
void TDBCheckBox::nextCheckState()
{
    ProteggiEvento([&] {
        if (!FDataLink.Edit())
            return;
        const TStatoCheck attuale = checkState() == Qt::Checked         ? scSpuntato
                                    : checkState() == Qt::PartiallyChecked ? scIndeterminato
                                                                           : scNonSpuntato;
        const TStatoCheck nuovo = StatoCheckSuccessivo(attuale, FAllowGrayed);
        setCheckState(nuovo == scSpuntato ? Qt::Checked : nuovo == scIndeterminato ? Qt::PartiallyChecked
                                                                                   : Qt::Unchecked);
        FDataLink.Modified();
    });
}

void TDBCheckBox::keyPressEvent(QKeyEvent *e)
{
    // With nothing to drop, Esc goes on to the base class and can still reach the form, for
    // instance to close a dialog.
    if (EscSemplice(e) && FDataLink.IsModified()) {
        ProteggiEvento([&] { FDataLink.Reset(); });
        e->accept();
        return;
    }
    QCheckBox::keyPressEvent(e);
}

void TDBCheckBox::focusOutEvent(QFocusEvent *e)
{
    QCheckBox::focusOutEvent(e);
    if (UscitaDaFocus(e->reason()))
        EseguiUscita();
}

bool TDBCheckBox::EseguiUscita()
{
    return UscitaProtetta(FInUscita, [&] { FDataLink.UpdateRecord(); }, [&] { setFocus(); });
}

// ---------------------------------------------------------------------------------------------
// Memo

TDBMemo::TDBMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnEditingChange = [this] { AggiornaSolaLettura(); };
    FDataLink.OnUpdateData = [this] { UpdateData(); };
    FDataLink.OnActiveChange = [this] { ActiveChange(); };
    // textChanged also fires when DataChange loads the field; FCaricando tells that apart from
    // typing, otherwise merely moving to another record would mark it modified.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!FCaricando)
            FDataLink.Modified();
    });
    setTabChangesFocus(true);
    AggiornaSolaLettura();
}

TDBMemo::~TDBMemo() { Scollega(FDataLink); }

void TDBMemo::SetReadOnly(bool r)
{
    FDataLink.SetReadOnly(r);
    AggiornaSolaLettura();
}

void TDBMemo::ActiveChange()
{
    AggiornaSolaLettura();
    DataChange();
}

// The widget is writable only while the link is editing. The flags have to be set after
// setReadOnly, which resets them; neither flag allows editing, so the memo stays read-only.
void TDBMemo::AggiornaSolaLettura()
{
    QPlainTextEdit::setReadOnly(!FDataLink.Editing());
    // Read-only, the caret still moves and selects, as in an edit.
    if (isReadOnly())
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TDBMemo::DataChange()
{
    TField *f = FDataLink.Field();
    const QString t = f ? (f->IsBlob() ? f->AsString() : f->Text()) : QString();
    // setPlainText would reset the caret, the selection and the undo history, so an unchanged text
    // is left alone.
    if (t == toPlainText())
        return;
    FCaricando = true;
    setPlainText(t);
    FCaricando = false;
}

void TDBMemo::UpdateData()
{
    if (TField *f = FDataLink.Field())
        f->SetAsString(toPlainText());
}

// The widget is made writable here, before the caller hands the key or the paste to the base
// editor, which would otherwise ignore it. The answer comes from the widget's final state, not
// from Edit alone.
bool TDBMemo::IniziaModifica()
{
    if (!FDataLink.Edit())
        return false;
    AggiornaSolaLettura();
    return !isReadOnly();
}

bool TDBMemo::event(QEvent *e)
{
    // Esc belongs to the memo only while it has a change to drop.
    if (e->type() == QEvent::ShortcutOverride && EscSemplice(static_cast<QKeyEvent *>(e)) &&
        FDataLink.IsModified()) {
        // Accepting the override makes Qt deliver Esc to keyPressEvent instead of firing a
        // shortcut bound to it.
        e->accept();
        return true;
    }
    return QPlainTextEdit::event(e);
}

// Decides whether the base editor gets the key. A letter typed on a numeric field that does not
// list it beeps and stops here; a key that would change the text first puts the dataset in
// editing; caret keys go straight through.
void TDBMemo::keyPressEvent(QKeyEvent *e)
{
    bool passa = true;
    ProteggiEvento([&] {
        if (EscSemplice(e)) {
            const bool modificato = FDataLink.IsModified();
            FDataLink.Reset();
            selectAll();
            // Without a change to drop, the event is ignored so that Qt offers Esc to the parent
            // widgets.
            modificato ? e->accept() : e->ignore();
            passa = false;
            return;
        }
        const bool carattere = CarattereStampabile(e);
        if (carattere && !CarattereValido(FDataLink.Field(), e->text().at(0))) {
            Beep();
            passa = false;
            return;
        }
        const bool modifica = carattere || e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace ||
                              ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
                               !(e->modifiers() & Qt::ControlModifier)) ||
                              e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut);
        // IniziaModifica runs for each editing key, but a refusal stops only characters: Delete,
        // Return or Paste still go to the base, which leaves a read-only text as it is.
        if (modifica && !IniziaModifica() && carattere)
            passa = false;
    });
    if (passa)
        QPlainTextEdit::keyPressEvent(e);
}

// Pasted and dropped text arrives here whatever started it, even without a key press, so the
// editing state is requested again.
void TDBMemo::insertFromMimeData(const QMimeData *source)
{
    bool consenti = false;
    ProteggiEvento([&] { consenti = IniziaModifica(); });
    if (consenti)
        QPlainTextEdit::insertFromMimeData(source);
}

void TDBMemo::focusOutEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusOutEvent(e);
    // Losing the focus to a popup, such as the context menu, or to another window does not write
    // the value.
    if (UscitaDaFocus(e->reason()))
        EseguiUscita();
}

bool TDBMemo::EseguiUscita()
{
    return UscitaProtetta(FInUscita, [&] { FDataLink.UpdateRecord(); }, [&] {
        setFocus();
        selectAll();
    });
}

// ---------------------------------------------------------------------------------------------
// Lookup combo

// The list's dataset: the list is read again when it opens, changes or changes its fields, not
// when it only moves.
class TDBLookupComboBox::TListLink : public TDataLink
{
  public:
    explicit TListLink(TDBLookupComboBox *c) : FCombo(c) {}

  protected:
    void ActiveChanged() override { FCombo->AggiornaLista(); }
    void DataSetChanged() override { FCombo->AggiornaLista(); }
    void LayoutChanged() override { FCombo->AggiornaLista(); }
    void DataSetScrolled(int) override {}
    void RecordChanged(TField *) override {}

  private:
    // Not owned; the combo owns this link and so outlives it.
    TDBLookupComboBox *FCombo;
};

TDBLookupComboBox::TDBLookupComboBox(QWidget *parent)
    : QComboBox(parent), FListLink(std::make_unique<TListLink>(this))
{
    setEditable(false);
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnUpdateData = [this] { UpdateData(); };
    FDataLink.OnActiveChange = [this] { ActiveChange(); };
    // `activated` is emitted for the user's choices only, so the setCurrentIndex in DataChange
    // does not come back as a choice.
    connect(this, &QComboBox::activated, this, [this](int i) { ProteggiEvento([&] { Scelto(i); }); });
}

TDBLookupComboBox::~TDBLookupComboBox()
{
    Scollega(FDataLink);
    // Detached while the combo's members still exist, since the link's notifications run
    // AggiornaLista.
    FListLink->SetDataSource(nullptr);
}

// The list comes first: the linked field may decide which dataset fills it, and DataChange looks
// its key up in the rows just read.
void TDBLookupComboBox::ActiveChange()
{
    AggiornaLista();
    DataChange();
}

TDataSource *TDBLookupComboBox::ListSource() const { return FListLink->DataSource(); }

void TDBLookupComboBox::SetListSource(TDataSource *ds)
{
    FListLink->SetDataSource(ds);
    AggiornaLista();
}

void TDBLookupComboBox::SetKeyField(const QString &k)
{
    FKeyField = k;
    AggiornaLista();
}

void TDBLookupComboBox::SetListField(const QString &l)
{
    FListField = l;
    AggiornaLista();
}

// A lookup field brings its own list dataset, key and result field, which take precedence over
// ListSource, KeyField and ListField; those serve plain fields only.
TDataSet *TDBLookupComboBox::DatasetLista() const
{
    TField *f = FDataLink.Field();
    if (f && f->Lookup())
        return f->LookupDataSet;
    return ListSource() ? ListSource()->DataSet() : nullptr;
}

// The combo works with a single key: of several lookup key fields only the first is used.
QString TDBLookupComboBox::CampoChiaveLista() const
{
    TField *f = FDataLink.Field();
    return f && f->Lookup() ? DividiNomiCampi(f->LookupKeyFields).value(0) : FKeyField;
}

QString TDBLookupComboBox::CampoLista() const
{
    TField *f = FDataLink.Field();
    if (f && f->Lookup())
        return f->LookupResultField;
    return FListField.isEmpty() ? FKeyField : FListField;
}

// The field that really stores the choice. For a lookup field that shows a name found by a code,
// it is the code field of the same dataset; a plain field is its own key.
TField *TDBLookupComboBox::CampoChiave() const
{
    TField *f = FDataLink.Field();
    if (f && f->Lookup() && f->DataSet())
        return f->DataSet()->FindField(DividiNomiCampi(f->KeyFields).value(0));
    return f;
}

QVariant TDBLookupComboBox::KeyValue() const
{
    TField *k = CampoChiave();
    return k ? k->AsVariant() : QVariant();
}

// Reads the whole list into three parallel sets: texts, keys and an index from key text to row.
// Keys 10, 20, 30 give FChiavi those values and FIndice "20" -> 1, so a field holding 20 selects
// row 1. With a duplicate key the last row wins. A missing or closed dataset, or an unknown field
// name, leaves the list empty.
void TDBLookupComboBox::AggiornaLista()
{
    if (FInLista)
        return;
    TDataSet *dsLista = DatasetLista();
    // A list being edited keeps the rows it had; it is read again once it is posted.
    if (dsLista && dsLista->Active() && dsLista->State() != dsBrowse)
        return;
    // Walking the list can set off notifications that lead back here or to DataChange; the flag
    // turns both away while the rows are incomplete.
    FInLista = true;
    FChiavi.clear();
    FIndice.clear();
    QStringList voci;
    TDataSet *ds = dsLista;
    try {
        TField *chiave = ds && ds->Active() ? ds->FindField(CampoChiaveLista()) : nullptr;
        TField *lista = ds && ds->Active() ? ds->FindField(CampoLista()) : nullptr;
        if (chiave && lista) {
            // The list dataset may be in use elsewhere, so its position is saved and restored, and
            // its controls are disabled during the walk. Both ways out must enable them again.
            const TBookmark segno = ds->GetBookmark();
            ds->DisableControls();
            try {
                for (ds->First(); !ds->Eof(); ds->Next()) {
                    const QVariant k = chiave->AsVariant();
                    FIndice.insert(k.toString(), static_cast<int>(FChiavi.size()));
                    FChiavi.append(k);
                    voci.append(lista->DisplayText());
                }
                if (ds->BookmarkValid(segno))
                    ds->GotoBookmark(segno);
            } catch (...) {
                ds->EnableControls();
                throw;
            }
            ds->EnableControls();
        }
    } catch (...) {
        FInLista = false;
        clear();
        GestisciEccezione(std::current_exception());
        return;
    }
    // Adding rows to an empty combo makes Qt select the first one; listeners must not hear of that
    // provisional choice.
    const QSignalBlocker blocco(this);
    clear();
    addItems(voci);
    // Lowered before DataChange, which returns at once while the flag is up and would leave that
    // first row selected.
    FInLista = false;
    DataChange();
}

// Keys are compared as text, so a number 5 finds a key read as "5". A null or unlisted key selects
// nothing.
void TDBLookupComboBox::DataChange()
{
    if (FInLista)
        return;
    const QVariant k = KeyValue();
    const int i = k.isNull() ? -1 : FIndice.value(k.toString(), -1);
    if (i != currentIndex()) {
        const QSignalBlocker blocco(this);
        setCurrentIndex(i);
    }
}

// Writes the key saved by Scelto, not the current row, which a refresh may have moved in the
// meantime.
void TDBLookupComboBox::UpdateData()
{
    if (TField *k = CampoChiave())
        k->SetAsVariant(FChiaveScelta);
}

bool TDBLookupComboBox::IniziaModifica()
{
    TField *f = FDataLink.Field();
    if (!f || !f->Lookup())
        return FDataLink.Edit();
    // A lookup field is never written: what the user changes is its key field.
    TField *chiave = CampoChiave();
    if (FDataLink.ReadOnly() || !chiave || !chiave->CanModify())
        return false;
    static_cast<TDataLink &>(FDataLink).Edit();
    TDataSet *ds = f->DataSet();
    // The outcome is read from the dataset that holds the lookup field, which must now be editing
    // or inserting for its key field to be written.
    return ds && (ds->State() == dsEdit || ds->State() == dsInsert);
}

// Qt has already moved the selection when this runs, so a refused choice calls DataChange to go
// back to the field's row. The key is saved before UpdateRecord, because UpdateData reads it from
// there.
void TDBLookupComboBox::Scelto(int indice)
{
    if (indice < 0 || indice >= FChiavi.size() || !IniziaModifica()) {
        DataChange();
        return;
    }
    // The platform writes the chosen key at once, through the field buffer's own step.
    FChiaveScelta = FChiavi.at(indice);
    FDataLink.Modified();
    FDataLink.UpdateRecord();
    // A lookup field hears of its key field's change only through the dataset's recalculation.
    DataChange();
}

bool TDBLookupComboBox::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride && EscSemplice(static_cast<QKeyEvent *>(e)) &&
        FDataLink.IsModified()) {
        e->accept();
        return true;
    }
    return QComboBox::event(e);
}

// The base class turns arrows and typed letters into a new selection, which arrives in Scelto
// through `activated`; so editing is requested first and a refused key is withheld. Typing then
// beeps, while the movement keys are dropped silently.
void TDBLookupComboBox::keyPressEvent(QKeyEvent *e)
{
    bool passa = true;
    ProteggiEvento([&] {
        if (EscSemplice(e)) {
            const bool modificato = FDataLink.IsModified();
            FDataLink.Reset();
            modificato ? e->accept() : e->ignore();
            passa = false;
            return;
        }
        switch (e->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            // The selection moves only when the dataset can take the change.
            if (!(e->modifiers() & Qt::AltModifier) && !IniziaModifica())
                passa = false;
            // Alt with an arrow opens the list instead of moving the selection; showPopup makes
            // its own request for editing.
            return;
        default: break;
        }
        if (CarattereStampabile(e) && !IniziaModifica()) {
            Beep();
            passa = false;
        }
    });
    if (passa)
        QComboBox::keyPressEvent(e);
}

// The list stays closed when the field cannot be changed, so no row is offered that Scelto would
// have to refuse.
void TDBLookupComboBox::showPopup()
{
    bool apri = false;
    ProteggiEvento([&] { apri = IniziaModifica(); });
    if (apri)
        QComboBox::showPopup();
}

void TDBLookupComboBox::focusOutEvent(QFocusEvent *e)
{
    QComboBox::focusOutEvent(e);
    if (UscitaDaFocus(e->reason()))
        EseguiUscita();
}

// Only the focus is taken back on failure; unlike the memo, there is no text to select.
bool TDBLookupComboBox::EseguiUscita()
{
    return UscitaProtetta(FInUscita, [&] { FDataLink.UpdateRecord(); }, [&] { setFocus(); });
}
