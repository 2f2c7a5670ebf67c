/*
 * Data-bound check box, memo, coded-value combo, lookup combo and field label, with the
 * dictionary, help and focus behaviour added to the plain widgets. A control sets itself up in
 * Loaded at its first Polish event, and again from the dataset's activation if its field did not
 * exist yet. Keys that belong to a control are claimed at ShortcutOverride and carried out at the
 * key press. In the four input controls, focus changes drive FRegole (Entra, Esci) and the toolbar
 * buttons. The label has no data of its own: it takes its maintenance command from its buddy and
 * runs it when clicked.
 */
#include "ui/controls/kdb_controlli.h"

#include "base/errori.h"
#include "data/campi.h"
#include "data/dataset_dizionario.h"
#include "ui/controls/cursori.h"
#include "ui/controls/edit_k.h"
#include "ui/controls/interruttori_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/controls/tasti_funzione.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {
// Only these modifiers are compared, so the keypad flag that Qt adds to some keys does not prevent
// a match.
constexpr Qt::KeyboardModifiers ModificatoriComando = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

bool Tasto(const QKeyEvent *e, int tasto, Qt::KeyboardModifiers mod)
{
    return e->key() == tasto && (e->modifiers() & ModificatoriComando) == mod;
}

// F1 shows the field help of a control that has one: the control takes the key before the
// window's shortcuts (PrendiF1, from event()) and runs it on the key press (EseguiF1).
bool PrendiF1(QEvent *e, const TRegoleTK &r)
{
    // The event type is tested first because the cast is valid only for key events.
    if (e->type() == QEvent::ShortcutOverride && Tasto(static_cast<QKeyEvent *>(e), Qt::Key_F1, Qt::NoModifier) &&
        !r.Aiuto.isEmpty()) {
        e->accept();
        return true;
    }
    return false;
}

bool EseguiF1(QKeyEvent *e, TRegoleTK &r)
{
    // False leaves the key to the caller, which passes it to its base class.
    if (!Tasto(e, Qt::Key_F1, Qt::NoModifier) || r.Aiuto.isEmpty())
        return false;
    ProteggiEvento([&] { r.MostraAiuto(); });
    e->accept();
    return true;
}

// The controls whose only toolbar command is the field help.
void AnnunciaSoloAiuto(const TRegoleTK &r)
{
    TPulsantiControllo p;
    p.Aiuto = !r.Aiuto.isEmpty();
    AbilitaPulsanti(p);
}

// On freeing: the buttons go with the control, or follow the control that now has the focus.
void PulsantiAllaDistruzione(QWidget *w)
{
    // Called from the destructors, while the widget may still be its window's focus widget; that
    // counts as no control being left. If the focus is on a widget that is not an IControlloTK,
    // the buttons stay as they are.
    QWidget *attivo = w->window() ? w->window()->focusWidget() : nullptr;
    if (!attivo || attivo == w)
        DisabilitaPulsanti();
    else if (auto *altro = dynamic_cast<IControlloTK *>(attivo))
        altro->AnnunciaPulsanti();
}

TDataSet *DatasetDi(TField *f) { return f ? f->DataSet() : nullptr; }

// "short|long": the first part is the tool tip, the second the status tip (the whole text for both
// without a "|").
void ImpostaHintControllo(QWidget *w, const QString &hint)
{
    // "Salva|Salva il record" gives the tool tip "Salva" and the status tip "Salva il record".
    // Only the first "|" divides, and later ones stay in the status tip.
    const qsizetype p = hint.indexOf(QLatin1Char('|'));
    w->setToolTip(p < 0 ? hint : hint.left(p));
    w->setStatusTip(p < 0 ? hint : hint.mid(p + 1));
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Check box

TKDBCheckBox::TKDBCheckBox(QWidget *parent) : TDBCheckBox(parent), FRegole(this, QPalette::Window) {}

TKDBCheckBox::~TKDBCheckBox()
{
    ProteggiEvento([&] { PulsantiAllaDistruzione(this); });
}

// May run twice: at the first Polish event, and from ActiveChange when the field appears only with
// the opening of the dataset. FLoadedEseguito says that it has run, FXLoaded that it found a
// field.
void TKDBCheckBox::Loaded()
{
    FLoadedEseguito = true;
    // This comes before kSetReadOnly, which applies the read-only look.
    FRegole.SalvaAspetto();
    if (ReadOnly() || CampoSolaLettura(Field()))
        kSetReadOnly(true);
    // The width follows the caption: a text of 80 pixels gives 102. A caption changed later needs
    // another Loaded to be measured again.
    setFixedWidth(fontMetrics().horizontalAdvance(text()) + 22);
    if (TField *f = Field()) {
        FXLoaded = true;
        FRegole.AggiornaAiuto(f->DataSet(), f->FieldName());
    }
}

// Fields are made when the dataset opens: a control loaded before that reads them then.
void TKDBCheckBox::ActiveChange()
{
    TDBCheckBox::ActiveChange();
    if (FLoadedEseguito && !FXLoaded && Field())
        ProteggiEvento([&] { Loaded(); });
}

// Without forza it only makes sure that the set-up has happened, so it can be called before the
// control is ever shown.
void TKDBCheckBox::EseguiLoaded(bool forza)
{
    if (!FLoadedEseguito || forza)
        Loaded();
}

void TKDBCheckBox::kSetReadOnly(bool on)
{
    // Look and state change together here; SetReadOnly by itself does not call AspettoSolaLettura.
    FRegole.AspettoSolaLettura(on, false);
    SetReadOnly(on);
}

void TKDBCheckBox::EventiInterni(int comando)
{
    // Command 1 is the field help, the only one this control knows; other numbers do nothing.
    if (comando == 1)
        FRegole.MostraAiuto();
}

void TKDBCheckBox::AnnunciaPulsanti() { AnnunciaSoloAiuto(FRegole); }

bool TKDBCheckBox::event(QEvent *e)
{
    // Polish comes before the control is first shown. The flag avoids a second set-up when
    // EseguiLoaded was called earlier.
    if (e->type() == QEvent::Polish && !FLoadedEseguito)
        ProteggiEvento([&] { Loaded(); });
    if (PrendiF1(e, FRegole))
        return true;
    return TDBCheckBox::event(e);
}

void TKDBCheckBox::keyPressEvent(QKeyEvent *e)
{
    if (EseguiF1(e, FRegole))
        return;
    TDBCheckBox::keyPressEvent(e);
}

void TKDBCheckBox::focusInEvent(QFocusEvent *e)
{
    ProteggiEvento([&] {
        // The background colour needs the box to paint its own background.
        if (TipoFocus == 1 && !ReadOnly())
            setAutoFillBackground(true);
        FRegole.Entra(ReadOnly());
    });
    TDBCheckBox::focusInEvent(e);
    ProteggiEvento([&] { AnnunciaPulsanti(); });
}

void TKDBCheckBox::focusOutEvent(QFocusEvent *e)
{
    // Another window taking the focus for a while (a message, the mini help) is no exit: the
    // control keeps its highlight, as its form keeps it as the active control.
    if (UscitaDaFocus(e->reason()))
        ProteggiEvento([&] {
            FRegole.Esci();
            // Undoes what focusInEvent switched on, so that the box stops painting its own
            // background.
            setAutoFillBackground(false);
        });
    TDBCheckBox::focusOutEvent(e);
}

// ---------------------------------------------------------------------------------------------
// Memo

TKDBMemo::TKDBMemo(QWidget *parent) : TDBMemo(parent), FRegole(this, QPalette::Base) {}

TKDBMemo::~TKDBMemo()
{
    ProteggiEvento([&] { PulsantiAllaDistruzione(this); });
}

void TKDBMemo::Loaded()
{
    FLoadedEseguito = true;
    FRegole.SalvaAspetto();
    if (ReadOnly() || CampoSolaLettura(Field()))
        kSetReadOnly(true);
    // Without a data source there is no field to read help for, and FXLoaded stays false so that
    // ActiveChange can try again.
    if (DataSource())
        if (TField *f = Field()) {
            FXLoaded = true;
            FRegole.AggiornaAiuto(f->DataSet(), f->FieldName());
        }
}

void TKDBMemo::ActiveChange()
{
    TDBMemo::ActiveChange();
    if (FLoadedEseguito && !FXLoaded && Field())
        ProteggiEvento([&] { Loaded(); });
}

void TKDBMemo::EseguiLoaded(bool forza)
{
    if (!FLoadedEseguito || forza)
        Loaded();
}

void TKDBMemo::kSetReadOnly(bool on)
{
    // focusInEvent passes this flag to Entra instead of ReadOnly(), so the focus look follows what
    // kSetReadOnly last applied.
    FAspettoSolaLettura = on;
    FRegole.AspettoSolaLettura(on);
    SetReadOnly(on);
}

void TKDBMemo::EventiInterni(int comando)
{
    if (comando == 1)
        FRegole.MostraAiuto();
}

void TKDBMemo::AnnunciaPulsanti() { AnnunciaSoloAiuto(FRegole); }

bool TKDBMemo::event(QEvent *e)
{
    if (e->type() == QEvent::Polish && !FLoadedEseguito)
        ProteggiEvento([&] { Loaded(); });
    if (PrendiF1(e, FRegole))
        return true;
    return TDBMemo::event(e);
}

void TKDBMemo::keyPressEvent(QKeyEvent *e)
{
    if (EseguiF1(e, FRegole))
        return;
    TDBMemo::keyPressEvent(e);
}

void TKDBMemo::focusInEvent(QFocusEvent *e)
{
    ProteggiEvento([&] {
        FRegole.Entra(FAspettoSolaLettura);
        AnnunciaPulsanti();
    });
    TDBMemo::focusInEvent(e);
}

void TKDBMemo::focusOutEvent(QFocusEvent *e)
{
    TDBMemo::focusOutEvent(e);
    if (UscitaDaFocus(e->reason()))
        ProteggiEvento([&] { FRegole.Esci(); });
}

// ---------------------------------------------------------------------------------------------
// Combo box with coded values

TKComboBox::TKComboBox(QWidget *parent) : TKComboBox(csDropDown, parent) {}

TKComboBox::TKComboBox(TComboBoxStyle stile, QWidget *parent) : QComboBox(parent), FRegole(this, QPalette::Base)
{
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnUpdateData = [this] { UpdateData(); };
    // The value is shown first, then the set-up is repeated if the field was missing when the
    // control loaded.
    FDataLink.OnActiveChange = [this] {
        DataChange();
        if (FLoadedEseguito && !FXLoaded && Field())
            ProteggiEvento([&] { Loaded(); });
    };
    SetStyle(stile);
    // activated is sent only for a choice made by the user, so setting the index from code does
    // not count as a change.
    connect(this, &QComboBox::activated, this, [this] { ProteggiEvento([&] { Cambiato(); }); });
    // This signal also comes when code sets the text, so a change counts only outside a load and
    // with the caret in the edit line.
    connect(this, &QComboBox::editTextChanged, this, [this] {
        if (!FCaricando && isEditable() && lineEdit() && lineEdit()->hasFocus())
            ProteggiEvento([&] { Cambiato(); });
    });
}

TKComboBox::~TKComboBox()
{
    // FDataLink is a member and is destroyed after this body, so its callbacks are removed first
    // to keep it from calling into a combo that is being taken apart.
    FDataLink.OnDataChange = nullptr;
    FDataLink.OnUpdateData = nullptr;
    FDataLink.OnActiveChange = nullptr;
    ProteggiEvento([&] { PulsantiAllaDistruzione(this); });
}

void TKComboBox::SetValues(const QStringList &v)
{
    // FValues runs parallel to the items: the code at position i belongs to the item at position
    // i. The field is looked up again because its code may now have another position.
    FValues = v;
    DataChange();
}

QStringList TKComboBox::Items() const
{
    QStringList r;
    for (int i = 0; i < count(); ++i)
        r << itemText(i);
    return r;
}

void TKComboBox::SetItems(const QStringList &items)
{
    // clear and addItems change the index and the text; the flag stops Cambiato from taking that
    // for an edit by the user. DataChange then selects the field's value again.
    FCaricando = true;
    clear();
    addItems(items);
    FCaricando = false;
    DataChange();
}

void TKComboBox::SetStyle(TComboBoxStyle s)
{
    FStyle = s;
    FCaricando = true;
    setEditable(!StileLista());
    // An editable combo gets its line edit from setEditable, so the filter has to be installed
    // after it. Installing the same filter twice still leaves only one.
    if (lineEdit())
        lineEdit()->installEventFilter(this);
    FCaricando = false;
    DataChange();
}

QString TKComboBox::ValoreCorrente() const
{
    // A list style gives the code at the chosen position; the other styles give the text as typed.
    return StileLista() ? ValoreDaIndice(FValues, currentIndex()) : currentText();
}

void TKComboBox::DataChange()
{
    TField *f = FDataLink.Field();
    // Without a field the value is empty. In a list style with the codes "A" and "B" and the items
    // "Attivo" and "Bloccato", a field holding "B" gives position 1 and shows "Bloccato".
    const QString valore = f ? f->Text() : QString();
    const int indice = IndiceDaValore(FValues, valore);
    FCaricando = true;
    // What is already shown is not set again: the selection and the caret stay.
    if (StileLista() || (FStyle == csSimple && indice >= 0)) {
        if (indice != currentIndex())
            setCurrentIndex(indice);
    } else if (currentText() != valore) {
        // The index is dropped before the text is set, because setCurrentIndex(-1) also clears the
        // edit line and would wipe the new text.
        setCurrentIndex(-1);
        setEditText(valore);
    }
    FCaricando = false;
}

void TKComboBox::UpdateData()
{
    // Called back by the data link when it wants the value; this is the only place where the combo
    // writes to the field.
    if (TField *f = FDataLink.Field())
        f->SetText(ValoreCorrente());
}

bool TKComboBox::IniziaModifica() { return FDataLink.Edit(); }

void TKComboBox::Cambiato()
{
    if (FCaricando)
        return;
    // When the dataset cannot go into edit, the widget already shows the new choice, so DataChange
    // puts the field's value back.
    if (!IniziaModifica()) {
        DataChange();
        return;
    }
    // Only marks the link as changed; the value reaches the field later, through UpdateData.
    FDataLink.Modified();
}

void TKComboBox::Loaded()
{
    FLoadedEseguito = true;
    FRegole.SalvaAspetto();
    TField *f = Field();
    TDataSet *ds = DatasetDi(f);
    // FXLoaded stays false on this way out, so the activation of the dataset can run Loaded again.
    if (!ds || !IsXDataSet(ds))
        return;
    // Set before the dictionary is read, so a value list that fails is not tried again at each
    // activation.
    FXLoaded = true;
    try {
        int colonna = -1;
        if (XGetAttributoCampo(ds, f->FieldName(), acTipoRicerca, colonna) == 3) {
            const TListaValoriCombo l = ParsaListaValori(XGetListaValori(ds, f->FieldName()));
            // FValues is replaced before SetItems, which ends in DataChange and looks the field up
            // in it. The list is fully parsed by now, so a parsing error leaves both old lists in
            // place.
            FValues = l.Values;
            SetItems(l.Items);
        }
        if (isEditable() && lineEdit())
            lineEdit()->setEchoMode(XGetAttributoCampo(ds, f->FieldName(), acPassword, colonna) == 1
                                        ? QLineEdit::Password
                                        : QLineEdit::Normal);
    } catch (const std::exception &) {
        // An odd value list leaves the form's own.
    }
    FRegole.AggiornaAiuto(ds, f->FieldName());
    DataChange();
}

void TKComboBox::EseguiLoaded(bool forza)
{
    if (!FLoadedEseguito || forza)
        Loaded();
}

void TKComboBox::EventiInterni(int comando)
{
    if (comando == 1)
        FRegole.MostraAiuto();
}

void TKComboBox::AnnunciaPulsanti() { AnnunciaSoloAiuto(FRegole); }

bool TKComboBox::EseguiUscita()
{
    // Hands UscitaProtetta the two steps of leaving: writing the pending value through the link,
    // and taking the focus back with the text selected so that it can be typed over.
    return UscitaProtetta(FInUscita, [&] { FDataLink.UpdateRecord(); }, [&] {
        setFocus();
        if (isEditable() && lineEdit())
            lineEdit()->selectAll();
    });
}

bool TKComboBox::event(QEvent *e)
{
    if (e->type() == QEvent::Polish && !FLoadedEseguito)
        ProteggiEvento([&] { Loaded(); });
    if (e->type() == QEvent::ShortcutOverride) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Esc is claimed only while there is a change to undo; otherwise it stays free for the
        // shortcuts of the window.
        if (Tasto(k, Qt::Key_Escape, Qt::NoModifier) && FDataLink.IsModified()) {
            e->accept();
            return true;
        }
    }
    return QComboBox::event(e);
}

// Decides on a key before the combo or its edit line sees it; true means that neither may handle
// it. It is called from keyPressEvent for keys sent to the combo and from eventFilter for those
// sent to the edit line.
bool TKComboBox::TastoFermato(QKeyEvent *e)
{
    // The function keys belong to the form: no edit starts and the combo does not open on F4.
    if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F12) {
        e->ignore();
        return true;
    }
    bool fermato = false;
    ProteggiEvento([&] {
        if (Tasto(e, Qt::Key_Escape, Qt::NoModifier)) {
            // Read before Reset, which discards the pending change.
            const bool modificato = FDataLink.IsModified();
            FDataLink.Reset();
            if (isEditable() && lineEdit())
                lineEdit()->selectAll();
            // An accepted Esc ends here, having undone a change. An ignored one goes on to the
            // parent, so a second Esc can serve the form.
            modificato ? e->accept() : e->ignore();
            fermato = true;
            return;
        }
        const QString t = e->text();
        // Ctrl and Meta combinations may carry text too, but they are commands and not typed
        // characters.
        const bool carattere =
            !t.isEmpty() && t.at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
        if (carattere && isEditable()) {
            // In a numeric field a character outside ValidChars is refused with a beep before any
            // edit starts, so a wrong key does not put the dataset into edit.
            if (auto *n = dynamic_cast<TXNumericField *>(Field()); n && !n->ValidChars().contains(t.at(0))) {
                Beep();
                fermato = true;
                return;
            }
        }
        // These keys would change the value. The arrows and page keys count because they move the
        // selection even with the list closed; deleting, pasting and cutting matter only where
        // there is an edit line.
        const bool cambia = carattere || e->key() == Qt::Key_Up || e->key() == Qt::Key_Down ||
                            e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown ||
                            (isEditable() && (e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace ||
                                              e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut)));
        // A key that would change the value is stopped when the dataset cannot be edited. Alt is
        // left out: Alt+Down opens the list, and showPopup makes the same request itself.
        if (cambia && !(e->modifiers() & Qt::AltModifier) && !IniziaModifica())
            fermato = true;
    });
    return fermato;
}

void TKComboBox::keyPressEvent(QKeyEvent *e)
{
    if (!TastoFermato(e))
        QComboBox::keyPressEvent(e);
}

bool TKComboBox::eventFilter(QObject *o, QEvent *e)
{
    if (o == lineEdit() && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // The edit line ignores the function keys: they reach the combo, then the form.
        if (!(k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F12) && TastoFermato(k))
            return true;
    }
    return QComboBox::eventFilter(o, e);
}

void TKComboBox::showPopup()
{
    // The list opens only if the dataset goes into edit, so no choice is offered that could not be
    // kept.
    bool apri = false;
    ProteggiEvento([&] { apri = IniziaModifica(); });
    if (apri)
        QComboBox::showPopup();
}

void TKComboBox::focusInEvent(QFocusEvent *e)
{
    ProteggiEvento([&] { FRegole.Entra(ReadOnly(), false); });
    QComboBox::focusInEvent(e);
    ProteggiEvento([&] { AnnunciaPulsanti(); });
}

void TKComboBox::focusOutEvent(QFocusEvent *e)
{
    QComboBox::focusOutEvent(e);
    // The edit line of an editable combo passes the focus back and forth inside the combo.
    if (UscitaDaFocus(e->reason()) && !hasFocus())
        EseguiUscita();
    // The focus is tested again because EseguiUscita may have taken it back; the combo then keeps
    // its highlight.
    if (!hasFocus() && UscitaDaFocus(e->reason()))
        ProteggiEvento([&] { FRegole.Esci(); });
}

// ---------------------------------------------------------------------------------------------
// Lookup combo

TKDBLUCombo::TKDBLUCombo(QWidget *parent) : TDBLookupComboBox(parent), FRegole(this, QPalette::Base) {}

TKDBLUCombo::~TKDBLUCombo()
{
    ProteggiEvento([&] { PulsantiAllaDistruzione(this); });
}

void TKDBLUCombo::Loaded()
{
    FLoadedEseguito = true;
    FRegole.SalvaAspetto();
    TField *f = Field();
    // Applied at each run, while the dictionary below is read only once for a field unless
    // EseguiLoaded is forced.
    if (ReadOnly())
        kSetReadOnly(true);
    if (!FXLoaded && f) {
        FXLoaded = true;
        FRegole.LeggiDizionario(f->DataSet(), f);
    }
}

void TKDBLUCombo::ActiveChange()
{
    TDBLookupComboBox::ActiveChange();
    if (FLoadedEseguito && !FXLoaded && Field())
        ProteggiEvento([&] { Loaded(); });
}

void TKDBLUCombo::EseguiLoaded(bool forza)
{
    if (FLoadedEseguito && !forza)
        return;
    // Clearing the flag is what makes Loaded read the dictionary again; calling Loaded alone would
    // skip it.
    if (forza)
        FXLoaded = false;
    Loaded();
}

void TKDBLUCombo::kSetReadOnly(bool on)
{
    FRegole.AspettoSolaLettura(on);
    SetReadOnly(on);
}

void TKDBLUCombo::SetProtCampo(TProtCampo p)
{
    FProtCampo = p;
    // pNessuna makes the combo writable and enabled whatever kSetReadOnly had set before.
    // pReadOnly and pInvisible lock it in the same way and differ only in paintEvent, hence the
    // repaint; other values are just stored.
    if (p == pNessuna) {
        SetReadOnly(false);
        setEnabled(true);
    } else if (p == pReadOnly || p == pInvisible) {
        SetReadOnly(true);
        setEnabled(false);
    }
    update();
}

void TKDBLUCombo::ApplicaLivelloProtezione(int livello)
{
    TProtCampo p = pNessuna;
    // When ProtezioneDaLivello returns false the present protection stays as it is.
    if (ProtezioneDaLivello(Protezione(), livello, p))
        SetProtCampo(p);
}

QString TKDBLUCombo::ChiaveTesto() const
{
    try {
        // A null key and a key that cannot be read both give an empty text, so maintenance and
        // navigation open without a key instead of failing.
        const QVariant k = KeyValue();
        return k.isNull() ? QString() : k.toString();
    } catch (const std::exception &) {
        return QString();
    }
}

void TKDBLUCombo::EseguiRicerca(int ordine)
{
    TDataSource *sorgente = DataSource();
    TDataSet *ds = sorgente ? sorgente->DataSet() : nullptr;
    if (!ds)
        return;
    // A disabled combo is treated like a read-only one. The beep also covers a program that has
    // set no search procedure.
    if (RicercaVietata(Ricerca()->Tipo, sorgente, ReadOnly() || !isEnabled()) || !ProcRicercaControllo) {
        Beep();
        return;
    }
    // The pending value is written to the record first, so that the search starts from what the
    // user sees.
    if (ds->State() == dsEdit || ds->State() == dsInsert)
        FDataLink.UpdateRecord();
    // OnEndRicerca runs only after a search that returned true, and only if a handler is set.
    if (ProcRicercaControllo(this, *Ricerca(), Field(), QString(), QString(), OrdineRicerca(ordine), OnRicerca) &&
        OnEndRicerca)
        OnEndRicerca(this);
}

void TKDBLUCombo::EseguiManutenzione() { FRegole.EseguiManutenzione(ChiaveTesto()); }

void TKDBLUCombo::EseguiNavigazione()
{
    TDataSet *ds = DataSource() ? DataSource()->DataSet() : nullptr;
    // Unlike the search, navigation gives no beep when it has nowhere to go.
    if (!ds || !Field() || !IsActiveNavigation(*Ricerca()) || !ProcNavigate)
        return;
    if (ds->State() == dsEdit || ds->State() == dsInsert)
        FDataLink.UpdateRecord();
    ProcNavigate(Ricerca()->Descrittore, ChiaveTesto());
}

void TKDBLUCombo::EventiInterni(int comando)
{
    switch (comando) {
    case 1: FRegole.MostraAiuto(); break;
    case 2: EseguiRicerca(TipoRicerca); break;
    case 3: EseguiManutenzione(); break;
    case 4: EseguiNavigazione(); break;
    default: break;
    }
}

// Serves both passes of a key: with esegui false it only tells whether the key belongs to the
// combo, with true it also runs the command. Both passes share the same tests, so a key claimed at
// ShortcutOverride is the one carried out at the key press.
bool TKDBLUCombo::EseguiTasto(const QKeyEvent *e, bool esegui)
{
    const bool ricerca = Ricerca()->Tipo != trNessuna;
    const int comando = ComandoDaTasto(e);
    if (comando == ctRicerca && ricerca) {
        if (esegui)
            EseguiRicerca(TipoRicerca);
        return true;
    }
    if (comando == ctRicercaAlternativa && ricerca) {
        // The alternative search uses the other order: 1 when TipoRicerca is 0, and 0 for any
        // other value.
        if (esegui)
            EseguiRicerca(TipoRicerca == 0 ? 1 : 0);
        return true;
    }
    if (Tasto(e, Qt::Key_W, Qt::ControlModifier) && FRegole.HaManutenzione()) {
        if (esegui)
            EseguiManutenzione();
        return true;
    }
    // Ctrl+D is taken even when there is nothing to navigate to, so it does not reach the
    // shortcuts of the form.
    if (Tasto(e, Qt::Key_D, Qt::ControlModifier)) {
        if (esegui)
            EseguiNavigazione();
        return true;
    }
    if (Tasto(e, Qt::Key_F1, Qt::NoModifier) && !FRegole.Aiuto.isEmpty()) {
        if (esegui)
            FRegole.MostraAiuto();
        return true;
    }
    return false;
}

bool TKDBLUCombo::event(QEvent *e)
{
    if (e->type() == QEvent::Polish && !FLoadedEseguito)
        ProteggiEvento([&] { EseguiLoaded(); });
    if (e->type() == QEvent::ShortcutOverride) {
        bool proprio = false;
        // Only a question at this stage; the command itself runs in keyPressEvent.
        ProteggiEvento([&] { proprio = EseguiTasto(static_cast<QKeyEvent *>(e), false); });
        if (proprio) {
            e->accept();
            return true;
        }
    }
    return TDBLookupComboBox::event(e);
}

void TKDBLUCombo::keyPressEvent(QKeyEvent *e)
{
    bool gestito = false;
    ProteggiEvento([&] { gestito = EseguiTasto(e, true); });
    if (gestito) {
        e->accept();
        return;
    }
    TDBLookupComboBox::keyPressEvent(e);
}

void TKDBLUCombo::mouseDoubleClickEvent(QMouseEvent *e)
{
    // With a search defined, a double click starts it and the base class does not see the event.
    if (Ricerca()->Tipo != trNessuna) {
        ProteggiEvento([&] { EseguiRicerca(TipoRicerca); });
        return;
    }
    TDBLookupComboBox::mouseDoubleClickEvent(e);
}

void TKDBLUCombo::focusInEvent(QFocusEvent *e)
{
    TDBLookupComboBox::focusInEvent(e);
    ProteggiEvento([&] {
        FRegole.Entra(ReadOnly(), false);
        FRegole.AnnunciaPulsanti();
    });
}

void TKDBLUCombo::focusOutEvent(QFocusEvent *e)
{
    if (UscitaDaFocus(e->reason()))
        ProteggiEvento([&] { FRegole.Esci(); });
    TDBLookupComboBox::focusOutEvent(e);
}

void TKDBLUCombo::paintEvent(QPaintEvent *e)
{
    if (FProtCampo != pInvisible) {
        TDBLookupComboBox::paintEvent(e);
        return;
    }
    // Only the frame and the inactive drop-down button: the value stays hidden.
    QStylePainter p(this);
    QStyleOptionComboBox o;
    initStyleOption(&o);
    o.currentText.clear();
    o.currentIcon = QIcon();
    o.state &= ~QStyle::State_Enabled;
    p.drawComplexControl(QStyle::CC_ComboBox, o);
}

// ---------------------------------------------------------------------------------------------
// Field label

QCursor CursoreLink() { return CursoreSchermo(crKDitino, Qt::PointingHandCursor); }

QString HintManutenzioneLabel()
{
    return QStringLiteral("Manutenzione (Ctrl+W)|Esegue la manutenzione dell'archivio associato al campo");
}

TKLabel::TKLabel(QWidget *parent) : QLabel(parent) { SetXColoreAutomatico(true); }

TKLabel::TKLabel(const QString &testo, QWidget *parent) : TKLabel(parent) { setText(testo); }

void TKLabel::SetXColoreAutomatico(bool v)
{
    FXColoreAutomatico = v;
    // With the automatic colour the label paints no background, so its parent's shows through.
    setAutoFillBackground(!v);
}

void TKLabel::SetFocusControl(QWidget *w)
{
    setBuddy(w);
    // Before the first load nothing is read from the buddy; the Polish event does that later.
    if (FLoadedEseguito)
        AggiornaLink();
}

void TKLabel::SetHint(const QString &h)
{
    FHint = h;
    ImpostaHintControllo(this, h);
}

void TKLabel::AggiornaLink()
{
    FLoadedEseguito = true;
    // The command is read again from scratch, so a buddy that was changed or removed leaves
    // nothing behind. The casts give null for a missing buddy, and then only OnClick can make the
    // label a link.
    FManutenzione = nullptr;
    FManutenzioneS.clear();
    QWidget *c = buddy();
    if (auto *e = qobject_cast<TKCustomEdit *>(c)) {
        FManutenzione = e->Manutenzione();
        FManutenzioneS = e->ManutenzioneS();
    } else if (auto *d = qobject_cast<TKDBEdit *>(c)) {
        // Its maintenance comes from the dictionary, read when it loads.
        d->EseguiLoaded();
        FManutenzione = d->Manutenzione();
        FManutenzioneS = d->ManutenzioneS();
    } else if (auto *l = qobject_cast<TKDBLUCombo *>(c)) {
        l->EseguiLoaded();
        FManutenzione = l->Manutenzione();
        FManutenzioneS = l->ManutenzioneS();
    }
    const bool link = LabelManutenzioneAttive && (FManutenzione || !FManutenzioneS.isEmpty() || OnClick);
    // The palette, cursor and hint are touched only when the state changes.
    if (link == FLink)
        return;
    FLink = link;
    QPalette p = palette();
    if (link) {
        p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::Highlight));
        setCursor(CursoreLink());
        // A hint given by the form is kept; the standard one fills only an empty place.
        if (FHint.isEmpty())
            SetHint(HintManutenzioneLabel());
    } else {
        p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
        unsetCursor();
    }
    setPalette(p);
    Sottolinea(false);
}

void TKLabel::Sottolinea(bool on)
{
    QFont f = font();
    if (f.underline() == on)
        return;
    f.setUnderline(on);
    setFont(f);
}

bool TKLabel::event(QEvent *e)
{
    if (e->type() == QEvent::Polish && !FLoadedEseguito)
        ProteggiEvento([&] { AggiornaLink(); });
    return QLabel::event(e);
}

void TKLabel::enterEvent(QEnterEvent *e)
{
    QLabel::enterEvent(e);
    // The underline appears only while the mouse is over an active link; leaveEvent removes it
    // whatever the state.
    if (FLink && isEnabled())
        Sottolinea(true);
}

void TKLabel::leaveEvent(QEvent *e)
{
    QLabel::leaveEvent(e);
    Sottolinea(false);
}

void TKLabel::Clicca()
{
    // Read again at the click, because the buddy's maintenance, OnClick or the global switch may
    // have changed since the label was loaded.
    AggiornaLink();
    if (!FLink)
        return;
    // The order is fixed: the action first, then the maintenance named by text, and OnClick only
    // when the buddy has neither.
    if (FManutenzione) {
        FManutenzione->trigger();
        return;
    }
    if (!FManutenzioneS.isEmpty()) {
        QWidget *c = buddy();
        if (auto *e = qobject_cast<TKCustomEdit *>(c)) {
            // The key passed on depends on the buddy: its text for a plain edit, the field's value
            // for a data edit and the lookup key for a lookup combo.
            e->Regole().EseguiManutenzione(e->text());
        } else if (auto *d = qobject_cast<TKDBEdit *>(c)) {
            QString chiave;
            try {
                chiave = d->Field() ? d->Field()->AsString() : QString();
            } catch (const std::exception &) {
                // A value that cannot be read opens the form on no key.
            }
            d->Regole().EseguiManutenzione(chiave);
        } else if (auto *l = qobject_cast<TKDBLUCombo *>(c)) {
            l->EseguiManutenzione();
        }
        return;
    }
    if (OnClick)
        OnClick(this);
}

void TKLabel::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    // The button must be released inside the label, so dragging away before letting go cancels the
    // click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        ProteggiEvento([&] { Clicca(); });
}
