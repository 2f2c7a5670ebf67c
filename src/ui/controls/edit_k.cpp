/*
 * Line edits not bound to a field, with search, maintenance, navigation and help keys in the base
 * and date or number entry in the derived ones. A key passes through EseguiTasto twice, first to
 * claim it from the window's shortcuts and then to act; other printable characters go through
 * FiltraCarattere before the platform inserts them. Entering lets EntrataTesto rewrite the text,
 * and leaving runs UscitaTesto through EseguiUscita, which takes the focus back when the check
 * throws. Date and number edits keep their value only as text and convert it on each read.
 */
#include "ui/controls/edit_k.h"

#include "base/errori.h"
#include "base/formato.h"
#include "ui/controls/pagine.h"
#include "ui/controls/tasti_funzione.h"

#include <QAction>
#include <QKeyEvent>

namespace {
constexpr Qt::KeyboardModifiers ModificatoriComando = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// Shift, Ctrl and Alt must match exactly; other modifier bits do not count.
bool Tasto(const QKeyEvent *e, int tasto, Qt::KeyboardModifiers mod)
{
    return e->key() == tasto && (e->modifiers() & ModificatoriComando) == mod;
}

// Writes c only when the event carries a single character without Ctrl, Alt or Meta; Shift is
// allowed, since it takes part in ordinary typing.
bool CarattereDigitato(const QKeyEvent *e, QChar &c)
{
    const QString t = e->text();
    if (t.size() != 1 || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    c = t.at(0);
    return c.isPrint();
}

// Leaving is validated when the user or the code moves the focus, not when a window or popup
// takes it for a while (the error's own message box among them).
bool UscitaVera(Qt::FocusReason r)
{
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && r != Qt::MenuBarFocusReason;
}
} // namespace

TKCustomEdit::TKCustomEdit(QWidget *parent) : QLineEdit(parent), FRegole(this, QPalette::Base) {}

TKCustomEdit::~TKCustomEdit()
{
    // Without the focus the buttons may reflect another control, so they are left alone.
    if (hasFocus())
        DisabilitaPulsanti();
}

void TKCustomEdit::Loaded()
{
    // The look is saved before kSetReadOnly changes it; in the other order the read-only look
    // would be saved as the normal one.
    FRegole.SalvaAspetto();
    if (isReadOnly())
        kSetReadOnly(true);
    // Set last: if a step above throws, the set-up counts as not done and the next polish event
    // runs it again.
    FXLoaded = true;
}

void TKCustomEdit::EseguiLoaded(bool forza)
{
    if (!FXLoaded || forza)
        Loaded();
}

void TKCustomEdit::kSetReadOnly(bool on)
{
    FRegole.AspettoSolaLettura(on);
    setReadOnly(on);
}

void TKCustomEdit::ImpostaAllineamentoSenzaFuoco(Qt::Alignment a)
{
    FAllineamento = a;
    // While the edit has the focus the value is only stored; focusOutEvent applies it.
    if (!hasFocus())
        setAlignment(a | Qt::AlignVCenter);
}

void TKCustomEdit::EseguiRicerca(int ordine)
{
    QString where;
    if (OnRicerca)
        OnRicerca(this, where);
    if (!ProcApriRicercaValori) {
        Beep();
        return;
    }
    // The search receives the current text in valore and hands back the chosen one there; a
    // cancelled search leaves the text and RetRicerca as they were.
    QString valore = text();
    QStringList valori;
    if (ProcApriRicercaValori(this, *Ricerca(), FRicercaCampo, OrdineRicerca(ordine), &valori, where, valore)) {
        // Filled before setText, so that slots on textChanged and OnEndRicerca already find the
        // columns of the chosen row.
        RetRicerca = valori;
        setText(valore);
        if (OnEndRicerca)
            OnEndRicerca(this);
    }
}

void TKCustomEdit::EseguiManutenzione() { FRegole.EseguiManutenzione(text()); }

void TKCustomEdit::EseguiNavigazione()
{
    if (IsActiveNavigation(*Ricerca()) && ProcNavigate)
        ProcNavigate(Ricerca()->Descrittore, text());
}

void TKCustomEdit::EventiInterni(int comando)
{
    switch (comando) {
    case 1: FRegole.MostraAiuto(); break;
    case 2:
        if (RicercaIsData())
            EseguiRicercaData();
        else
            EseguiRicerca(TipoRicerca);
        break;
    case 3: EseguiManutenzione(); break;
    case 4: EseguiNavigazione(); break;
    default: break;
    }
}

bool TKCustomEdit::EseguiUscita()
{
    // The focus changes and the message box of a failed check can lead back here; the nested call
    // returns true without checking again.
    if (FInUscita)
        return true;
    FInUscita = true;
    bool ok = true;
    try {
        UscitaTesto();
    } catch (...) {
        ok = false;
        // The focus returns before the error is reported, so the message box takes it from this
        // edit as a window change, which focusOutEvent does not treat as an exit.
        setFocus();
        // Coming back in rewrites the text: the selection is made after it.
        selectAll();
        GestisciEccezione(std::current_exception());
    }
    FInUscita = false;
    return ok;
}

// With esegui false it only tells whether the key belongs to the control, with no action run.
// Sharing one set of conditions keeps the claimed keys and the executed ones the same.
bool TKCustomEdit::EseguiTasto(const QKeyEvent *e, bool esegui)
{
    const bool ricerca = Ricerca()->Tipo != trNessuna;
    const int comando = ComandoDaTasto(e);
    if (comando == ctRicerca && (ricerca || RicercaIsData())) {
        if (esegui)
            RicercaIsData() ? EseguiRicercaData() : EseguiRicerca(TipoRicerca);
        return true;
    }
    if (comando == ctRicercaAlternativa && ricerca) {
        if (esegui)
            EseguiRicerca(TipoRicerca == 0 ? 1 : 0);
        // The other order than the usual one: 0 becomes 1, anything else becomes 0.
        return true;
    }
    if (Tasto(e, Qt::Key_W, Qt::ControlModifier) && FRegole.HaManutenzione()) {
        if (esegui)
            EseguiManutenzione();
        return true;
    }
    // Claimed even when no navigation is set up; EseguiNavigazione then does nothing.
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
    if (TastoAggiuntivo(e)) {
        if (esegui)
            EseguiTastoAggiuntivo(e);
        return true;
    }
    return false;
}

bool TKCustomEdit::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        bool proprio = false;
        ProteggiEvento([&] { proprio = EseguiTasto(static_cast<QKeyEvent *>(e), false); });
        if (proprio) {
            // Accepting the override makes Qt deliver the key as a normal key press, where
            // keyPressEvent runs its action.
            e->accept();
            return true;
        }
    }
    if (e->type() == QEvent::Polish && !FXLoaded)
        ProteggiEvento([&] { Loaded(); });
    return QLineEdit::event(e);
}

void TKCustomEdit::focusInEvent(QFocusEvent *e)
{
    ProteggiEvento([&] {
        FRegole.Entra(isReadOnly());
        // The text is rewritten before the platform's entry, whose select-all on Tab then covers
        // the new text.
        EntrataTesto();
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    });
    QLineEdit::focusInEvent(e);
    ProteggiEvento([&] { FRegole.AnnunciaPulsanti(); });
}

void TKCustomEdit::focusOutEvent(QFocusEvent *e)
{
    // Another window taking the focus for a while (a message, the mini help) is no exit: the
    // control keeps its highlight, as its form keeps it as the active control.
    if (UscitaVera(e->reason()))
        ProteggiEvento([&] { FRegole.Esci(); });
    QLineEdit::focusOutEvent(e);
    if (UscitaVera(e->reason()))
        EseguiUscita();
    // After a failed check the focus is already back, and the left alignment used for editing
    // stays.
    if (!hasFocus())
        setAlignment(FAllineamento | Qt::AlignVCenter);
}

void TKCustomEdit::keyPressEvent(QKeyEvent *e)
{
    bool gestito = false;
    ProteggiEvento([&] { gestito = EseguiTasto(e, true); });
    if (gestito) {
        e->accept();
        return;
    }
    QChar c;
    if (!isReadOnly() && CarattereDigitato(e, c)) {
        const QChar originale = c;
        bool accettato = true;
        ProteggiEvento([&] { accettato = FiltraCarattere(c); });
        if (!accettato) {
            e->accept();
            Beep();
            return;
        }
        // The event still holds the original character, so the replacement is inserted by hand and
        // the event goes no further.
        if (c != originale) {
            e->accept();
            insert(QString(c));
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

void TKCustomEdit::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (RicercaIsData()) {
        ProteggiEvento([&] { EseguiRicercaData(); });
        return;
    }
    if (Ricerca()->Tipo != trNessuna) {
        ProteggiEvento([&] { EseguiRicerca(TipoRicerca); });
        return;
    }
    QLineEdit::mouseDoubleClickEvent(e);
}

// ---------------------------------------------------------------------------------------------

TDataEdit::TDataEdit(QWidget *parent) : TKCustomEdit(parent)
{
    setText(TestoDataEdit(Date(), FFormato));
    resize(70, sizeHint().height());
}

void TDataEdit::SetFormato(TDataEditFormat f)
{
    FFormato = f;
    TDateTime d = 0;
    // A text that is no date stays as it is; the new format applies from the next conversion.
    if (TryStrToDate(text(), d))
        setText(TestoDataEdit(d, f));
}

TDateTime TDataEdit::AsDateTime() const { return StrToDate(text()); }

void TDataEdit::SetAsDateTime(TDateTime d) { setText(TestoDataEdit(d, FFormato)); }

void TDataEdit::EseguiRicercaData()
{
    TDateTime d = 0;
    if (!TryStrToDate(text(), d))
        d = Date();
    if (ApriCalendario(this, d)) {
        setText(DateToStr(d));
        setText(TestoDataEdit(DateOf(d), FFormato));
    }
}

void TDataEdit::UscitaTesto()
{
    if (text().trimmed().isEmpty() && FAccettaNulla) {
        setText(QString());
        return;
    }
    // The completed text stays in the edit when it is no date, for the user to mend.
    const QString completo = CompletaDataSenzaSeparatori(text());
    if (completo != text())
        setText(completo);
    // StrToDate throws before setText is reached, so EseguiUscita finds the completed text still
    // in place. An empty text ends here too when FAccettaNulla is false.
    setText(TestoDataEdit(StrToDate(completo), FFormato));
}

bool TDataEdit::FiltraCarattere(QChar &c) { return CarattereDataAccettato(c); }

// ---------------------------------------------------------------------------------------------

TNumEdit::TNumEdit(QWidget *parent) : TKCustomEdit(parent)
{
    ImpostaAllineamentoSenzaFuoco(Qt::AlignRight);
    setText(TestoNumEditRiformattato(QString(), FFormato, FDecimali));
    resize(70, sizeHint().height());
}

void TNumEdit::SetFormato(TNumEditFormat f)
{
    FFormato = f;
    setText(TestoNumEditRiformattato(text(), FFormato, FDecimali));
}

void TNumEdit::SetDecimali(int d)
{
    FDecimali = d;
    setText(TestoNumEditRiformattato(text(), FFormato, FDecimali));
}

double TNumEdit::AsFloat() const { return NumEditAsFloat(text()); }

// For example 2.5 gives 2 and 3.5 gives 4.
int TNumEdit::AsInteger() const { return ArrotondaPari(AsFloat()); }

void TNumEdit::SetAsFloat(double v)
{
    // With the focus the plain number is shown, ready for editing; the mask is applied on exit.
    setText(hasFocus() ? FloatToStr(v) : FormatFloat(MascheraNumEdit(FFormato, FDecimali), v));
}

void TNumEdit::EntrataTesto() { setText(TestoNumEditInModifica(text())); }

void TNumEdit::UscitaTesto()
{
    const double v = NumEditAsFloat(text());
    // Formatted before the range check, so a number out of range is rewritten too, then refused; a
    // text that is no number throws above and stays as typed.
    setText(FormatFloat(MascheraNumEdit(FFormato, FDecimali), v));
    const QString errore = ControllaRangeNumEdit(v, FMinValue, FMaxValue);
    if (!errore.isEmpty())
        throw EXError(errore);
}

bool TNumEdit::FiltraCarattere(QChar &c)
{
    // A null character means refused; a different one makes keyPressEvent insert the replacement.
    c = CarattereNumEdit(c, FFormato);
    return !c.isNull();
}

bool TNumEdit::TastoAggiuntivo(const QKeyEvent *e) const
{
    // Ctrl+0 on the main keyboard or the numeric pad.
    return Tasto(e, Qt::Key_0, Qt::ControlModifier) && !isReadOnly();
}

// Thousands shortcut: with the cursor at the end, 12 becomes 12000.
void TNumEdit::EseguiTastoAggiuntivo(const QKeyEvent *) { insert(QStringLiteral("000")); }
