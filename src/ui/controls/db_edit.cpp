#include "ui/controls/db_edit.h"

#include "data/campi.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <memory>

TDBEdit::TDBEdit(QWidget *parent) : QLineEdit(parent)
{
    FDataLink.OnDataChange = [this] { DataChange(); };
    FDataLink.OnEditingChange = [this] { EditingChange(); };
    FDataLink.OnUpdateData = [this] { UpdateData(); };
    FDataLink.OnActiveChange = [this] { ActiveChange(); };
    connect(this, &QLineEdit::textEdited, this, [this](const QString &t) { ProteggiEvento([&] { TestoModificato(t); }); });
    QLineEdit::setReadOnly(true);
}

TDBEdit::~TDBEdit()
{
    // The link stops calling back into a half-destroyed control.
    FDataLink.OnDataChange = nullptr;
    FDataLink.OnEditingChange = nullptr;
    FDataLink.OnUpdateData = nullptr;
    FDataLink.OnActiveChange = nullptr;
}

void TDBEdit::SetReadOnly(bool r)
{
    FDataLink.SetReadOnly(r);
    AggiornaSolaLettura();
}

void TDBEdit::AggiornaSolaLettura() { QLineEdit::setReadOnly(!FDataLink.Editing()); }

void TDBEdit::DataChange()
{
    TField *f = FDataLink.Field();
    if (!f) {
        if (!text().isEmpty())
            setText(QString());
        return;
    }
    // Setting the length sets the text again: only when it changes.
    const int lunghezza = IsTipoTesto(f->DataType()) && f->Size() > 0 ? f->Size() : 32767;
    if (lunghezza != maxLength())
        setMaxLength(lunghezza);
    // The same text is not set again: the selection and the cursor stay (a typed key after a
    // select-all replaces the whole text also when it first puts the dataset into edit).
    const QString t = FFocused && FDataLink.CanModify() ? f->Text() : TestoVisualizzato();
    if (t != text())
        setText(t);
}

QString TDBEdit::TestoVisualizzato() const
{
    TField *f = FDataLink.Field();
    return f ? f->DisplayText() : QString();
}

void TDBEdit::EditingChange() { AggiornaSolaLettura(); }

void TDBEdit::ActiveChange() { AggiornaSolaLettura(); }

void TDBEdit::UpdateData()
{
    if (TField *f = FDataLink.Field())
        f->SetText(text());
}

bool TDBEdit::IniziaModifica()
{
    if (!FDataLink.Edit())
        return false;
    QLineEdit::setReadOnly(false);
    return true;
}

void TDBEdit::Ripristina()
{
    FDataLink.Reset();
    selectAll();
}

bool TDBEdit::CarattereValido(QChar c) const
{
    TField *f = FDataLink.Field();
    if (!f)
        return true;
    if (auto *n = dynamic_cast<TXNumericField *>(f))
        return n->ValidChars().contains(c);
    return true;
}

bool TDBEdit::TastoProprio(const QKeyEvent *e) const
{
    // Esc belongs to the edit only while it has a change to drop.
    return e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier && FDataLink.IsModified();
}

bool TDBEdit::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        bool proprio = false;
        ProteggiEvento([&] { proprio = TastoProprio(static_cast<QKeyEvent *>(e)); });
        if (proprio) {
            e->accept();
            return true;
        }
    }
    return QLineEdit::event(e);
}

void TDBEdit::keyPressEvent(QKeyEvent *e)
{
    bool passa = true;
    ProteggiEvento([&] {
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            const bool modificato = FDataLink.IsModified();
            Ripristina();
            // Without a change to drop, Esc goes on to the form (its cancel command).
            if (modificato)
                e->accept();
            else
                e->ignore();
            passa = false;
            return;
        }
        const bool cancella = e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace;
        const bool incolla = e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) ||
                             (e->key() == Qt::Key_Insert && e->modifiers() == Qt::ShiftModifier);
        const QString t = e->text();
        const bool carattere = !t.isEmpty() && t.at(0).isPrint() &&
                               !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
        if (carattere) {
            for (QChar c : t)
                if (!CarattereValido(c)) {
                    Beep();
                    passa = false;
                    return;
                }
        }
        if ((carattere || cancella || incolla) && !IniziaModifica()) {
            // A read-only box lets the key do what it can (copy, moving the cursor), nothing more.
            if (carattere)
                passa = false;
        }
    });
    if (passa)
        QLineEdit::keyPressEvent(e);
}

void TDBEdit::TestoModificato(const QString &testo)
{
    // A change that did not come through a key (the context menu's paste, cut or delete) starts
    // the edit now; the text shown again by the edit is replaced by the changed one.
    if (!FDataLink.Editing()) {
        if (!IniziaModifica()) {
            FDataLink.Reset();
            return;
        }
        if (text() != testo)
            setText(testo);
    }
    FDataLink.Modified();
}

void TDBEdit::contextMenuEvent(QContextMenuEvent *e)
{
    // Paste, cut and delete are offered whenever the field could be edited; choosing one starts it.
    const bool consenti = isReadOnly() && FDataLink.CanModify();
    if (consenti)
        QLineEdit::setReadOnly(false);
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    menu->exec(e->globalPos());
    if (consenti)
        AggiornaSolaLettura();
}

void TDBEdit::inputMethodEvent(QInputMethodEvent *e)
{
    bool passa = true;
    ProteggiEvento([&] {
        if (!e->commitString().isEmpty())
            passa = IniziaModifica();
    });
    if (passa)
        QLineEdit::inputMethodEvent(e);
}

void TDBEdit::focusInEvent(QFocusEvent *e)
{
    ProteggiEvento([&] {
        if (!FFocused) {
            FFocused = true;
            // The edit text replaces the display text while the box has the focus.
            if (FDataLink.CanModify())
                FDataLink.Reset();
        }
    });
    QLineEdit::focusInEvent(e);
}

void TDBEdit::focusOutEvent(QFocusEvent *e)
{
    const bool uscita = UscitaDaFocus(e->reason());
    QLineEdit::focusOutEvent(e);
    if (uscita)
        EseguiUscita();
}

bool TDBEdit::EseguiUscita()
{
    return UscitaProtetta(
        FInUscita,
        [&] {
            FDataLink.UpdateRecord();
            // Called by a panel before it moves the focus, the box keeps its edit text until then.
            if (!hasFocus()) {
                FFocused = false;
                DataChange();
            }
        },
        [&] {
            selectAll();
            setFocus();
            FFocused = true;
        });
}
