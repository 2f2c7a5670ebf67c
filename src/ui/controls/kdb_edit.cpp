/*
 * Gives the data edit its number formats, dictionary attributes, protection, shortcut keys,
 * search, calendar, maintenance, navigation and post-it mark. Loading starts at the Polish event
 * and is tried again from ActiveChange if no field was there the first time. Keys, double clicks
 * and numbered commands lead to the same Esegui methods; these let errors through, and the event
 * handlers call them inside ProteggiEvento. Entering the edit stores its text in FSaveValue, and
 * EseguiUscita compares against it on the way out. The routines at the end work on any widget and
 * find the family's controls by a cast to IControlloTK.
 */
#include "ui/controls/kdb_edit.h"

#include "base/errori.h"
#include "base/formato.h"
#include "data/dataset_dizionario.h"
#include "ui/controls/pagine.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/controls/tasti_funzione.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>

// Empty until some other code assigns it; EseguiUscita tests it before the call and does without
// the extended search when it is unset.
std::function<void(TKDBEdit &)> ProcRicercaEstesa;

namespace {
// Masks the modifiers down to Shift, Alt and Ctrl before comparing, so Ctrl+0 on the numeric
// keypad, which carries a keypad flag, still counts, while Ctrl+Shift+0 does not.
bool SoloCtrl(const QKeyEvent *e)
{
    return (e->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)) == Qt::ControlModifier;
}

bool EsattamenteCtrl(const QKeyEvent *e, int tasto) { return e->key() == tasto && SoloCtrl(e); }

bool SenzaModificatori(const QKeyEvent *e)
{
    return (e->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier)) == 0;
}
}  // namespace

TKDBEdit::TKDBEdit(QWidget *parent) : TDBEdit(parent), FRegole(this) {}

TKDBEdit::~TKDBEdit()
{
    // An exception that leaves a destructor ends the program, hence the ProteggiEvento around the
    // whole body.
    ProteggiEvento([&] {
        ChiudiPostIT();
        QWidget *attivo = window() ? window()->focusWidget() : nullptr;
        // With no other widget in focus the buttons have nobody to serve and are disabled. If
        // another control of the family has the focus, it announces its own buttons again; a
        // foreign widget leaves them as they are.
        if (!attivo || attivo == this)
            DisabilitaPulsanti();
        else if (auto *altro = dynamic_cast<IControlloTK *>(attivo))
            altro->AnnunciaPulsanti();
    });
}

// ---------------------------------------------------------------- loading and formats

bool TKDBEdit::event(QEvent *e)
{
    // Qt sends Polish before the widget is first shown, when the form has normally set its
    // properties. The flag keeps a later Polish from loading again.
    if (e->type() == QEvent::Polish && !FLoadedEseguito)
        ProteggiEvento([&] { EseguiLoaded(); });
    return TDBEdit::event(e);
}

void TKDBEdit::ActiveChange()
{
    TDBEdit::ActiveChange();
    // Second chance for an edit polished before its field existed: Loaded has run but FXLoaded is
    // still false, so opening the dataset runs it again. Before Polish this does nothing, and once
    // the dictionary has been read, reopening the dataset does not read it again.
    if (FLoadedEseguito && !FXLoaded && FDataLink.Active())
        ProteggiEvento([&] { Loaded(); });
}

void TKDBEdit::EseguiLoaded(bool forza)
{
    if (FLoadedEseguito && !forza)
        return;
    // Clearing FXLoaded is what makes a forced run read the dictionary again; otherwise Loaded
    // would skip that part.
    if (forza)
        FXLoaded = false;
    Loaded();
}

void TKDBEdit::Loaded()
{
    // Set before the work, so a step that throws is not repeated at the next Polish. ActiveChange
    // can still retry as long as FXLoaded is false.
    FLoadedEseguito = true;
    ImpostaFormato(&Formati());
    // Must come before kSetReadOnly below, which applies the read-only look.
    FRegole.SalvaAspetto();
    TField *f = Field();
    if (CampoSolaLettura(f))
        SetReadOnly(true);
    // Catches both a field that cannot be written and an edit already set read-only by the form,
    // and adds the look to the state. Loaded only ever locks; it never makes the edit writable
    // again.
    if (ReadOnly())
        kSetReadOnly(true);
    // Without a field FXLoaded stays false, which leaves the way open for ActiveChange.
    if (!FXLoaded && f) {
        FXLoaded = true;
        FRegole.LeggiDizionario(f->DataSet(), f);
        int valore = -1;
        FPassword = XGetAttributoCampo(f->DataSet(), f->FieldName(), acPassword, valore) == 1;
        AggiornaMascheramento();
    }
}

void TKDBEdit::ImpostaFormato(TKFormati *formati)
{
    // Text and date fields, a missing field and null formats all end here without effect.
    auto *n = dynamic_cast<TNumericField *>(Field());
    if (!n || !formati)
        return;
    // Formats the dictionary or the company cannot give leave the field as it is.
    try {
        TDataSet *ds = n->DataSet();
        // Only stored fields of a dictionary dataset take their kind from the dictionary; a
        // calculated one keeps the FFormato set on the control.
        if (ds && IsXDataSet(ds) && n->FieldKind() == fkData) {
            int valore = -1;
            FFormato = FormatoDaCodiceDizionario(XGetAttributoCampo(ds, n->FieldName(), acTipoNumero, valore),
                                                 FFormato);
        }
        if (FFormato != fnNessuno) {
            // The masks go on the field object, not on the edit, so they also apply wherever else
            // that field is shown. Reset comes after both are in place.
            n->SetDisplayFormat(formati->GetDisplay(FFormato));
            n->SetEditFormat(formati->GetEdit(FFormato));
            FDataLink.Reset();
        }
    } catch (const std::exception &) {
    }
}

void TKDBEdit::SetFormato(TFormatoNumero f)
{
    FFormato = f;
    ImpostaFormato(&Formati());
}

void TKDBEdit::SetDecimali(int n)
{
    // Remembered for every kind, although the masks built below are applied only to the
    // foreign-currency ones. ImpostaFormato writes its own masks over these, so set the format
    // first and the decimals afterwards.
    FDecimali = n;
    QString display, edit;
    // A negative number means no decimals of its own: the masks of the kind are used.
    if (n < 0) {
        display = Formati().GetDisplay(FFormato);
        edit = Formati().GetEdit(FFormato);
    } else if (n == 0) {
        display = QStringLiteral("#,##0");
        edit = QStringLiteral("#");
    } else {
        // With n = 3 the display mask is "#,##0.000", which pads with zeros, and the edit mask is
        // "#.###", which does not.
        display = QStringLiteral("#,##0.") + QString(n, QLatin1Char('0'));
        edit = QStringLiteral("#.") + QString(n, QLatin1Char('#'));
    }
    // Only the foreign-currency kinds take a control's own decimals.
    if (FFormato == fnValoreES || FFormato == fnPrezzoES || FFormato == fnCambio)
        ImpostaMaschere(display, edit);
}

void TKDBEdit::ImpostaMaschere(const QString &display, const QString &edit)
{
    // Does nothing when there is no numeric field yet; the masks are not kept for later.
    if (auto *n = dynamic_cast<TNumericField *>(Field())) {
        n->SetDisplayFormat(display);
        n->SetEditFormat(edit);
        FDataLink.Reset();
    }
}

// ---------------------------------------------------------------- look and protection

void TKDBEdit::kSetReadOnly(bool on)
{
    // Changes look and state together. SetProtCampo calls plain SetReadOnly instead, and so leaves
    // this look out.
    FRegole.AspettoSolaLettura(on);
    SetReadOnly(on);
}

void TKDBEdit::SetProtCampo(TProtCampo p)
{
    FProtCampo = p;
    // The lock goes one way: setting pNessuna later refreshes the masking but leaves the edit
    // read-only and disabled.
    if (p == pReadOnly || p == pInvisible) {
        SetReadOnly(true);
        setEnabled(false);
    }
    AggiornaMascheramento();
}

void TKDBEdit::ApplicaLivelloProtezione(int livello)
{
    TProtCampo p = pNessuna;
    // When the function returns false the protection already in force is left alone.
    if (ProtezioneDaLivello(Protezione(), livello, p))
        SetProtCampo(p);
}

void TKDBEdit::AggiornaMascheramento()
{
    // An invisible field shows and copies nothing; a password shows its characters masked.
    if (FProtCampo == pInvisible)
        setEchoMode(QLineEdit::NoEcho);
    else if (FPassword)
        setEchoMode(QLineEdit::Password);
    else
        setEchoMode(QLineEdit::Normal);
}

void TKDBEdit::DataChange()
{
    TDBEdit::DataChange();
    // The note belongs to the field it was worked out for, so it closes when the edit is tied to
    // another one. A move to another row of the same field is handled by AggiornaPostIT.
    if (FXPostIT.Campo && FXPostIT.Campo != Field())
        ChiudiPostIT();
}

// ---------------------------------------------------------------- state

bool TKDBEdit::CampoData() const
{
    TField *f = Field();
    return f && (f->DataType() == ftDate || f->DataType() == ftDateTime || f->DataType() == ftTimeStamp);
}

bool TKDBEdit::CampoNumerico() const { return dynamic_cast<TNumericField *>(Field()) != nullptr; }

bool TKDBEdit::InModifica() const
{
    TDataSet *ds = DataSource() ? DataSource()->DataSet() : nullptr;
    return ds && (ds->State() == dsEdit || ds->State() == dsInsert);
}

// ---------------------------------------------------------------- keys

bool TKDBEdit::EseguiTasto(const QKeyEvent *e, bool esegui)
{
    // With esegui false this chain only answers whether the key is the edit's own, as TastoProprio
    // needs; with true it also runs the command. Keeping both in one chain stops the two answers
    // from drifting apart, so each new key needs its test outside the esegui check. The order of
    // the tests decides which command wins.
    if (EsattamenteCtrl(e, Qt::Key_0)) {
        if (esegui)
            for (int i = 0; i < 3; ++i) {
                // Ctrl+0 types three zeros, so "5" with the cursor at its end becomes "5000". They
                // go to the base handler as ordinary key presses and so meet its usual checks.
                QKeyEvent zero(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, QStringLiteral("0"));
                TDBEdit::keyPressEvent(&zero);
            }
        return true;
    }
    const int comando = ComandoDaTasto(e);
    const bool conRicerca = Ricerca()->Tipo != trNessuna;
    if (comando == ctRicerca && conRicerca) {
        if (esegui)
            EseguiRicerca(TipoRicerca);
        return true;
    }
    if (comando == ctRicercaAlternativa && conRicerca) {
        // Swaps between orders 0 and 1; any TipoRicerca other than 0 gives 0.
        if (esegui)
            EseguiRicerca(TipoRicerca == 0 ? 1 : 0);
        return true;
    }
    // Reached only when no search is set: on a date field with a search, the same key opens the
    // search and not the calendar.
    if (comando == ctRicerca && CampoData()) {
        if (esegui)
            EseguiRicercaData();
        return true;
    }
    if (EsattamenteCtrl(e, Qt::Key_W) && FRegole.HaManutenzione()) {
        if (esegui)
            EseguiManutenzione();
        return true;
    }
    // Claimed even when there is nowhere to navigate; EseguiNavigazione then returns quietly.
    if (EsattamenteCtrl(e, Qt::Key_D)) {
        if (esegui)
            EseguiNavigazione();
        return true;
    }
    if (e->key() == Qt::Key_F1 && SenzaModificatori(e) && !FRegole.Aiuto.isEmpty()) {
        if (esegui)
            MostraAiutoCampo();
        return true;
    }
    return false;
}

bool TKDBEdit::TastoProprio(const QKeyEvent *e) const
{
    // Ctrl+W stays with the edit also without maintenance: left to the window it would close it.
    if (EsattamenteCtrl(e, Qt::Key_W))
        return true;
    // The cast is harmless to the object's state because esegui false keeps the chain from running
    // any command.
    return const_cast<TKDBEdit *>(this)->EseguiTasto(e, false) || TDBEdit::TastoProprio(e);
}

void TKDBEdit::keyPressEvent(QKeyEvent *e)
{
    bool fatto = false;
    ProteggiEvento([&] {
        // The help text is refreshed first because EseguiTasto takes F1 only when Aiuto is not
        // empty; with no help the key goes on to the base.
        if (e->key() == Qt::Key_F1 && SenzaModificatori(e)) {
            TField *f = Field();
            FRegole.AggiornaAiuto(f ? f->DataSet() : nullptr, DataField());
        }
        fatto = EseguiTasto(e, true);
    });
    if (fatto) {
        e->accept();
        return;
    }
    // The decimal point of a number, typed as "," or ".", is the locale's.
    if (CampoNumerico() && (e->text() == QStringLiteral(",") || e->text() == QStringLiteral("."))) {
        const QChar sep = FormatSettingsIT().DecimalSeparator;
        QKeyEvent punto(e->type(), sep == QLatin1Char(',') ? Qt::Key_Comma : Qt::Key_Period, e->modifiers(),
                        QString(sep));
        TDBEdit::keyPressEvent(&punto);
        // The base handled a copy of the event, so its verdict is carried back to the original,
        // which is the one Qt looks at to decide whether the parent gets the key. With a comma as
        // separator, typing 12.5 gives "12,5".
        e->setAccepted(punto.isAccepted());
        return;
    }
    TDBEdit::keyPressEvent(e);
}

void TKDBEdit::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Same precedence as the keys: search first, then calendar. The base handler is skipped, so a
    // double click that opens either does not also select a word.
    if (Ricerca()->Tipo != trNessuna) {
        ProteggiEvento([&] { EseguiRicerca(TipoRicerca); });
        return;
    }
    if (CampoData()) {
        ProteggiEvento([&] { EseguiRicercaData(); });
        return;
    }
    TDBEdit::mouseDoubleClickEvent(e);
}

// ---------------------------------------------------------------- focus

void TKDBEdit::focusInEvent(QFocusEvent *e)
{
    // Back after a failed exit the control keeps what it remembered on entering.
    const bool rientro = FFocused;
    ProteggiEvento([&] {
        // EseguiUscita compares the text with this value. Taking it again after a failed exit
        // would make the rejected text look unchanged, and the extended search would be skipped on
        // the next try.
        if (!rientro)
            FSaveValue = text();
        FRegole.Entra(ReadOnly());
    });
    TDBEdit::focusInEvent(e);
    // Guarded apart from the first block, with the base handler between them outside both.
    ProteggiEvento([&] {
        FRegole.AnnunciaPulsanti();
        AggiornaPostIT();
    });
}

bool TKDBEdit::EseguiUscita()
{
    try {
        // Runs before the base exit, so that the base finds the completed date in the edit. An
        // untouched text is not rewritten.
        if (CampoData() && FDataLink.IsModified()) {
            const QString completo = CompletaDataSenzaSeparatori(text());
            if (completo != text())
                setText(completo);
        }
        TField *f = Field();
        // The extended search runs only for a typed, non-empty text in a text field with a lookup
        // search, while the dataset is being edited and the text differs from the one on entry.
        // Merely passing through the edit never starts it.
        if (UsaRicercaEstesa && ProcRicercaEstesa && !text().isEmpty() && InModifica() && f &&
            IsTipoTesto(f->DataType()) && Ricerca()->Tipo == trLookUp && text() != FSaveValue)
            ProcRicercaEstesa(*this);
    } catch (...) {
        // The user stays on the faulty text. FFocused is set so that the returning focusInEvent
        // counts as a re-entry and keeps FSaveValue, and false tells the caller that the exit did
        // not happen.
        selectAll();
        setFocus();
        FFocused = true;
        GestisciEccezione(std::current_exception());
        return false;
    }
    if (!TDBEdit::EseguiUscita())
        return false;
    // If the focus is here after the base exit, the edit is still in use, so its entered look and
    // its note stay.
    if (!hasFocus()) {
        FRegole.Esci();
        ChiudiPostIT();
    }
    return true;
}

// ---------------------------------------------------------------- commands

void TKDBEdit::EseguiRicerca(int ordine, const QString &parametri)
{
    TDataSource *sorgente = DataSource();
    if (!sorgente || !sorgente->DataSet())
        return;
    // A refused search beeps and runs neither OnEndRicerca nor OnCancelRicerca. Without a dataset,
    // above, it ends silently.
    if (RicercaVietata(Ricerca()->Tipo, sorgente, ReadOnly() || !isEnabled()) ||
        (!RicercaPropria && !ProcRicercaControllo)) {
        Beep();
        return;
    }
    bool scelto = false;
    try {
        // A search of the control's own replaces the common one completely; it gets only the
        // order, so parametri has no effect on it.
        scelto = RicercaPropria ? RicercaPropria(*this, OrdineRicerca(ordine))
                                : ProcRicercaControllo(this, *Ricerca(), Field(), parametri, text(),
                                                       OrdineRicerca(ordine), OnRicerca);
    } catch (...) {
        // An error counts as a cancelled search for the listener, then goes on to the caller.
        if (OnCancelRicerca)
            OnCancelRicerca(this);
        throw;
    }
    if (scelto) {
        if (OnEndRicerca)
            OnEndRicerca(this);
        // The chosen value may point to another lookup row, which can have a different note.
        AggiornaPostIT();
    } else if (OnCancelRicerca) {
        OnCancelRicerca(this);
    }
}

void TKDBEdit::EseguiRicercaData()
{
    TDataSource *sorgente = DataSource();
    TDataSet *ds = sorgente ? sorgente->DataSet() : nullptr;
    // With AutoEdit off the calendar may not start an edit by itself, so it is refused unless the
    // dataset is already being edited.
    if (ReadOnly() || !isEnabled() || (ds && !sorgente->AutoEdit && !InModifica())) {
        Beep();
        return;
    }
    TField *f = Field();
    if (!ds || !f)
        return;
    // The calendar keeps the time of day of the value it is given: a date-time field keeps it.
    TDateTime data = Date();
    if (!f->IsNull())
        try {
            data = f->AsDateTime();
        } catch (const std::exception &) {
        }
    if (!ApriCalendario(this, data))
        return;
    // Edit is called only after a date has been chosen, so closing the calendar without a choice
    // leaves the dataset's state as it was.
    if (!InModifica())
        ds->Edit();
    f->SetAsDateTime(data);
}

void TKDBEdit::EseguiManutenzione()
{
    TField *f = Field();
    // The field's value comes first; the text on screen, perhaps not yet written to the field, is
    // used only when there is no field.
    FRegole.EseguiManutenzione(f ? f->AsString() : text());
}

void TKDBEdit::EseguiNavigazione()
{
    TDataSource *sorgente = DataSource();
    TDataSet *ds = sorgente ? sorgente->DataSet() : nullptr;
    TField *f = Field();
    if (!ds || !f || !IsActiveNavigation(*Ricerca()) || !ProcNavigate)
        return;
    // Lets pending input reach the record before the field is read below, so navigation starts
    // from what the user has just typed.
    if (InModifica())
        ds->UpdateRecord();
    ProcNavigate(Ricerca()->Descrittore, f->AsString());
}

bool TKDBEdit::MostraAiutoCampo()
{
    TField *f = Field();
    FRegole.AggiornaAiuto(f ? f->DataSet() : nullptr, DataField());
    return FRegole.MostraAiuto();
}

void TKDBEdit::EventiInterni(int comando)
{
    // The numbers are fixed for callers of EseguiEventoInterno: 1 help, 2 search, 3 maintenance, 4
    // navigation; others are ignored. Errors are not caught here.
    switch (comando) {
    case 1: MostraAiutoCampo(); break;
    case 2: EseguiRicerca(TipoRicerca); break;
    case 3: EseguiManutenzione(); break;
    case 4: EseguiNavigazione(); break;
    default: break;
    }
}

// ---------------------------------------------------------------- post-it mark

void TKDBEdit::AggiornaPostIT()
{
    // A memo that cannot be read is no reason to stop the user.
    try {
        TField *f = Field();
        TDataSet *ds = f ? f->DataSet() : nullptr;
        if (!ds)
            return;
        // The scan of the fields is done once per field, and finding no lookup is remembered too,
        // with Tabella left null.
        if (!FXPostIT.Calcolato || FXPostIT.Campo != f) {
            FXPostIT.Campo = f;
            FXPostIT.Calcolato = true;
            FXPostIT.Tabella = nullptr;
            FXPostIT.NomeCampo.clear();
            // Looks for the lookup field keyed by this field alone: KeyFields "cliente" matches a
            // field CLIENTE, while a composite key such as "A;B" does not. The first match wins.
            for (TField *l : ds->Fields())
                if (l->Lookup() && l->KeyFields.compare(f->FieldName(), Qt::CaseInsensitive) == 0) {
                    FXPostIT.Tabella = l->LookupDataSet;
                    FXPostIT.NomeCampo = l->LookupKeyFields;
                    break;
                }
        }
        TDataSet *tabella = FXPostIT.Tabella;
        TField *kPostIN = tabella && tabella->Active() ? tabella->FindField(QStringLiteral("KPostIN")) : nullptr;
        if (!kPostIN || FXPostIT.NomeCampo.isEmpty())
            return;
        const QString valore = f->AsString();
        auto chiaveRiga = [&] { return tabella->FieldValues(FXPostIT.NomeCampo).toString(); };
        // Locate moves the lookup table's own cursor, so it is called only when the table is not
        // already on the right row.
        if (chiaveRiga() != valore)
            tabella->Locate(FXPostIT.NomeCampo, valore, {});
        const int kRiga = kPostIN->IsNull() ? 0 : kPostIN->AsInteger();
        // A null KPostIN counts as 0, so moving from a row with note 12 to a row without one
        // closes note 12 here and opens nothing below.
        if (FKPostIN > 0 && FKPostIN != kRiga)
            ChiudiPostIT();
        // The key is compared again because Locate may have found nothing, and the note of an
        // unrelated row must not be opened.
        if (kRiga > 0 && chiaveRiga() == valore) {
            FKPostIN = kRiga;
            ApriPostIN(window(), kRiga, true, false);
        }
    } catch (const std::exception &) {
    }
}

void TKDBEdit::ChiudiPostIT()
{
    if (FKPostIN > 0) {
        const int k = FKPostIN;
        // Cleared before the call, so a second close, even one started from within ChiudiPostIN,
        // finds nothing to do.
        FKPostIN = -1;
        ChiudiPostIN(k);
    }
}

// ---------------------------------------------------------------- module routines

void EseguiEventoInterno(QWidget *controllo, int comando)
{
    // A null pointer or a widget outside the family fails the cast and is ignored.
    if (auto *c = dynamic_cast<IControlloTK *>(controllo))
        c->EventiInterni(comando);
}

void ImpostaFuoco(QWidget *controllo)
{
    // A hidden, disabled or unfocusable widget is passed over, and the focus stays where it was.
    if (!controllo || !controllo->isVisible() || !controllo->isEnabled() || controllo->focusPolicy() == Qt::NoFocus)
        return;
    try {
        controllo->setFocus();
    } catch (...) {
    }
}

void ImpostaFormatiControlli(QWidget *contenitore, TKFormati *formati, int livello)
{
    if (!contenitore)
        return;
    // Descends through plain containers but stops at the family's controls, whose inner widgets
    // are not visited. An edit gets its format first and then its protection level.
    for (QObject *o : contenitore->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w)
            continue;
        // Null formats stay null down the recursion and are replaced by the program's own only
        // here, at each edit.
        if (auto *edit = qobject_cast<TKDBEdit *>(w))
            edit->ImpostaFormato(formati ? formati : &Formati());
        if (auto *c = dynamic_cast<IControlloTK *>(w))
            c->ApplicaLivelloProtezione(livello);
        else
            ImpostaFormatiControlli(w, formati, livello);
    }
}
