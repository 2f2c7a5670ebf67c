/*
 * Runs a modal dialog over one text field or one plain text. The static EditMemo and ShowMemo
 * create the dialog, load it through InitMemo or InitShowMemo, which also decide what is shown and
 * enabled, and then execute it; EditMemo writes back through SalvaMemo after an accepted close.
 * Buttons, popup actions and command keys lead to the same operations: a key is turned into its
 * popup action and triggered, so the action's enabled state governs the key too. The print
 * procedure is one program-wide value, read again when the dialog is prepared and when it prints.
 */
#include "crm/activities/views/dlg_memo.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "crm/activities/views/regole_memo.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "platform/cartelle_speciali.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/regole_tk.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/controls/tasti_funzione.h"
#include "ui/forms/registro_dialoghi.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// The procedure lives in a function-local static, built on first use, so installing it from
// another module's start-up code does not depend on the order in which static objects are built.
// Until something is installed it is an empty function, which tests false.
TProcStampaMemo &Stampa()
{
    static TProcStampaMemo s;
    return s;
}

// The cast is made on a pointer, so another kind of exception gives null instead of raising; its
// what() is then read as UTF-8.
QString MessaggioDi(const std::exception &e)
{
    if (auto *x = dynamic_cast<const EXError *>(&e))
        return x->Message();
    return QString::fromUtf8(e.what());
}

} // namespace

// Replaces the value for the whole program. A dialog that already exists changes its print
// controls at its next AggiornaStampa, while StampaMemo reads the installed procedure afresh.
void ImpostaStampaMemo(TProcStampaMemo stampa) { Stampa() = std::move(stampa); }
const TProcStampaMemo &StampaMemoInstallata() { return Stampa(); }

TFDlgMemo::TFDlgMemo(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("FDlgMemo"));
    setWindowTitle(QStringLiteral("Manutenzione memo"));
    // A text of any length: the dialog is resized as the user needs.
    setProperty("BordoDialogo", false);
    // CustomizeWindowHint drops the default title bar buttons, so the title and the maximize
    // button are all that is asked for.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint);
    resize(560, 380);
    // The base dialog's pair gives way to btSalva and btAnnullaMemo: the Init methods show or hide
    // btSalva and leave btAnnullaMemo alone, so a read-only memo can still be closed.
    btOk->hide();
    btAnnulla->hide();

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // With this policy the memo emits a signal instead of opening its own menu, which lets
    // MostraMenuMemo join the standard editing commands with the dialog's items.
    Memo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { ProteggiEvento([&] { MostraMenuMemo(p); }); });

    // The tool buttons take no focus: a click leaves it in the memo, with the cursor and the
    // selection where they were.
    auto pulsante = [this](const char *nome, const QString &testo, const QString &hint) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(testo);
        b->setToolTip(hint);
        b->setStatusTip(hint);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    sbRicerca = pulsante("sbRicerca", QStringLiteral("Ricerca"), QStringLiteral("Ricerca testi e sovrascrive"));
    sbRicercaAdd = pulsante("sbRicercaAdd", QStringLiteral("Aggiungi"), QStringLiteral("Ricerca testi ed aggiunge"));
    btNotes = pulsante("btNotes", QStringLiteral("Blocco note"), QStringLiteral("Esporta contenuto in blocco notes"));
    sbStampa = pulsante("sbStampa", QStringLiteral("Stampa"), QStringLiteral("Stampa il contenuto delle note"));
    btSalva = new QPushButton(QStringLiteral("&Salva"), this);
    btSalva->setObjectName(QStringLiteral("btSalva"));
    btAnnullaMemo = new QPushButton(QStringLiteral("Annulla"), this);
    btAnnullaMemo->setObjectName(QStringLiteral("btAnnullaMemo"));
    // Enter belongs to the memo's lines.
    btSalva->setAutoDefault(false);
    btAnnullaMemo->setAutoDefault(false);

    auto *barra = new QHBoxLayout;
    barra->setContentsMargins(0, 0, 0, 0);
    barra->setSpacing(4);
    for (QToolButton *b : {sbRicerca, sbRicercaAdd, btNotes, sbStampa})
        barra->addWidget(b);
    barra->addStretch(1);
    barra->addWidget(btSalva);
    barra->addWidget(btAnnullaMemo);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(Memo, 1);
    layout->addLayout(barra);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // PopupMenu is a store of actions rather than a menu on screen: AzioneDaTasto and VociVisibili
    // draw from it. Of the five items, mnuStampa alone is marked to be shown.
    auto voce = [this](const char *nome, const QString &testo, bool visibile) {
        QAction *a = PopupMenu->addAction(testo);
        a->setObjectName(QString::fromLatin1(nome));
        // Hidden items keep their keys, which the dialog runs in its key handling: they are left
        // out of the menu shown rather than made invisible, which would disable them.
        a->setProperty("Nascosta", !visibile);
        return a;
    };
    mnuSalva = voce("mnuSalva", QStringLiteral("Salva"), false);
    mnuStampa = voce("mnuStampa", QStringLiteral("Stampa"), true);
    mnuRicerca = voce("mnuRicerca", QStringLiteral("Ricerca"), false);
    mnuRicercaAggiungi = voce("mnuRicercaAggiungi", QStringLiteral("Ricerca aggiungi"), false);
    mnuAnnulla = voce("mnuAnnulla", QStringLiteral("Annulla"), false);

    // Handlers that do work of their own go through ProteggiEvento, because Qt does not support an
    // exception leaving a slot; the plain reject is connected directly.
    connect(btSalva, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { accept(); }); });
    connect(btAnnullaMemo, &QPushButton::clicked, this, &QDialog::reject);
    connect(mnuSalva, &QAction::triggered, this, [this] { ProteggiEvento([this] { accept(); }); });
    connect(mnuAnnulla, &QAction::triggered, this, &QDialog::reject);
    connect(sbRicerca, &QToolButton::clicked, this, [this] { ProteggiEvento([this] { CercaTestoFisso(false); }); });
    connect(mnuRicerca, &QAction::triggered, this, [this] { ProteggiEvento([this] { CercaTestoFisso(false); }); });
    connect(sbRicercaAdd, &QToolButton::clicked, this, [this] { ProteggiEvento([this] { CercaTestoFisso(true); }); });
    connect(mnuRicercaAggiungi, &QAction::triggered, this,
            [this] { ProteggiEvento([this] { CercaTestoFisso(true); }); });
    connect(btNotes, &QToolButton::clicked, this, [this] { ProteggiEvento([this] { EsportaInBloccoNote(); }); });
    connect(sbStampa, &QToolButton::clicked, this, [this] { ProteggiEvento([this] { StampaMemo(); }); });
    connect(mnuStampa, &QAction::triggered, this, [this] { ProteggiEvento([this] { StampaMemo(); }); });
    AggiornaStampa();
}

TFDlgMemo::~TFDlgMemo() = default;

void TFDlgMemo::FormCreate()
{
    // The memo's own font follows the form's scale with the rest of the dialog.
    TfdlgBase::FormCreate();
    // The shortcut texts come from the same standard commands that AzioneDaTasto recognises, so a
    // pairing of command and action changed here has to be changed there as well.
    mnuSalva->setShortcut(QKeySequence(NomeTastoComando(ctSalva)));
    mnuRicerca->setShortcut(QKeySequence(NomeTastoComando(ctRicerca)));
    mnuRicercaAggiungi->setShortcut(QKeySequence(NomeTastoComando(ctRicercaAlternativa)));
    // The images are an ornament: without the look package the buttons keep their captions.
    const struct {
        const char *Immagine;
        QAbstractButton *Pulsante;
    } immagini[] = {{"Vari/Modifica", sbRicerca}, {"Altri/Note", btNotes},      {"Vari/Nuovo", sbRicercaAdd},
                    {"Vari/Salva", btSalva},      {"Vari/Annulla", btAnnullaMemo}, {"Toolbar/Stampa", sbStampa}};
    for (const auto &i : immagini) {
        // The try stands inside the loop so that one image that cannot be loaded does not keep the
        // remaining buttons from getting theirs.
        try {
            NewLook().SetButtonImage(QString::fromLatin1(i.Immagine), i.Pulsante, palette().color(QPalette::Button));
        } catch (const std::exception &) {
        }
    }
}

// Sets the enabled state alone. Whether the button is visible is decided by the Init methods, so a
// visible button can still be disabled.
void TFDlgMemo::AggiornaStampa()
{
    const bool stampa = bool(StampaMemoInstallata());
    sbStampa->setEnabled(stampa);
    mnuStampa->setEnabled(stampa);
}

// The search window returns the code of a fixed text, the lookup is positioned on that code, and
// TestoConTestoFisso combines the text found with the memo's. Leaving the search, or a code the
// lookup does not hold, changes nothing. Ordinary errors end as a message here, so the caller has
// no result to test.
void TFDlgMemo::CercaTestoFisso(bool aggiunge)
{
    try {
        TXlkTable *lk = DMIBase ? DMIBase->Lookup(QStringLiteral("lkTestiFissi")) : nullptr;
        if (!lk)
            throw EXError(QStringLiteral("Testi fissi non disponibili: nessuna ditta aperta."));
        // Opened at the first need and left open, so later searches find it ready.
        if (!lk->Active())
            lk->Open();
        if (!ProcApriRicercaValori)
            throw EXError(QStringLiteral("Ricerca dei testi fissi non disponibile."));
        TRicerca ricerca;
        ricerca.Descrittore = QStringLiteral("SBas|TestiFissi");
        ricerca.Colonna = 0;
        ricerca.DataBase = DMIBase->DatabaseAzienda();
        QString codice;
        if (!ProcApriRicercaValori(Memo, ricerca, QStringLiteral("IdTesto"), -1, nullptr, QString(), codice))
            return;
        if (!lk->Locate(QStringLiteral("IdTesto"), codice, {}))
            return;
        const QString testo = lk->FieldByName(QStringLiteral("Testo"))->AsString();
        const QString nuovo = TestoConTestoFisso(Memo->toPlainText(), testo, aggiunge);
        // As a user's edit, so that it can be undone and counts as a change.
        QTextCursor c(Memo->document());
        // setPlainText would clear the undo history; replacing the selected document through a
        // cursor keeps it, as a single undo step.
        c.select(QTextCursor::Document);
        c.insertText(nuovo);
        Memo->moveCursor(QTextCursor::End);
    } catch (const EAbort &) {
        // An abort goes on to the caller without a message of its own. This handler has to precede
        // the general one, which would turn it into an information message.
        throw;
    } catch (const std::exception &e) {
        MostraInformazione(MessaggioDi(e));
    }
}

void TFDlgMemo::StampaMemo()
{
    // Repeats the check behind the disabled controls, since the method is public and can be called
    // directly: calling an empty std::function raises bad_function_call.
    const TProcStampaMemo &stampa = StampaMemoInstallata();
    if (!stampa)
        return;
    // Editing a field keeps no text for printing: the print shows what the memo holds.
    if (FModoShow)
        stampa(this, FTitolo, FTesto);
    else
        stampa(this, windowTitle(), Memo->toPlainText());
}

// Loads the field's text and applies the look computed by AspettoEditMemo. A null field gives an
// empty memo. The field is not remembered: SalvaMemo receives it again from the caller.
void TFDlgMemo::InitMemo(TField *campo, const QString &titolo, bool solaLettura, bool ricerca)
{
    FModoShow = false;
    const TAspettoMemo a = AspettoEditMemo(titolo, solaLettura, ricerca);
    setWindowTitle(a.Caption);
    Memo->setPlainText(campo ? campo->AsString() : QString());
    // Read back from the memo and not from the field, because the widget turns CR LF into a single
    // line feed. A field holding "a", CR LF, "b" is remembered as "a", LF, "b", so an untouched
    // memo later gives SalvaMemo two equal texts.
    FTestoMostrato = Memo->toPlainText();
    Memo->setReadOnly(!a.MemoModificabile);
    btSalva->setVisible(a.SalvaVisibile);
    mnuSalva->setEnabled(a.mnuSalvaAbilitato);
    sbRicerca->setVisible(a.RicercaVisibile);
    sbRicercaAdd->setVisible(a.RicercaVisibile);
    sbRicerca->setEnabled(a.RicercaAbilitata);
    sbRicercaAdd->setEnabled(a.RicercaAbilitata);
    mnuRicerca->setEnabled(a.RicercaAbilitata);
    mnuRicercaAggiungi->setEnabled(a.RicercaAbilitata);
    sbStampa->setVisible(a.StampaVisibile);
    btNotes->setVisible(a.NotesVisibile);
    AggiornaStampa();
}

// Passes the text as first shown along with the present one, so that the writing rule can tell an
// edited memo from an untouched one.
void TFDlgMemo::SalvaMemo(TField *campo)
{
    if (campo)
        ScriviTestoMemo(campo, FTestoMostrato, Memo->toPlainText());
}

void TFDlgMemo::InitShowMemo(const QString &titolo, const QString &testo)
{
    FModoShow = true;
    const TAspettoMemo a = AspettoShowMemo(titolo);
    setWindowTitle(a.Caption);
    Memo->setPlainText(testo);
    FTestoMostrato = Memo->toPlainText();
    Memo->setReadOnly(!a.MemoModificabile);
    btSalva->setVisible(a.SalvaVisibile);
    mnuSalva->setEnabled(a.mnuSalvaAbilitato);
    for (QToolButton *b : {sbRicerca, sbRicercaAdd}) {
        b->setVisible(a.RicercaVisibile);
        b->setEnabled(a.RicercaAbilitata);
    }
    mnuRicerca->setEnabled(a.RicercaAbilitata);
    mnuRicercaAggiungi->setEnabled(a.RicercaAbilitata);
    btNotes->setVisible(a.NotesVisibile);
    sbStampa->setVisible(a.StampaVisibile);
    // Kept as received, so that printing uses the caller's own title and text, while the export
    // reads the memo.
    FTitolo = titolo;
    FTesto = testo;
    AggiornaStampa();
}

// One flag carries the outcome through creating, opening, writing and launching: a step runs only
// if those before it succeeded, and errore keeps the reason for the single message at the end.
bool TFDlgMemo::EsportaInBloccoNote()
{
    QString errore;
    const QString file = CreaFileTemporaneo(QStringLiteral("_MR_XXXXXX.txt"), &errore);
    bool ok = !file.isEmpty();
    if (ok) {
        QFile f(file);
        ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        if (ok) {
            // With its mark, so that any editor reads the accents right.
            const QByteArray dati = QByteArray("\xEF\xBB\xBF") + Memo->toPlainText().toUtf8();
            // Comparing the sizes catches a short write, and the flush brings out an error that
            // would otherwise arise during close, after the outcome had been decided.
            ok = f.write(dati) == dati.size() && f.flush();
        }
        // The error text is taken before close, which resets it. Closing also comes before the
        // launch, so the other program finds the complete file.
        if (!ok)
            errore = f.errorString();
        f.close();
    }
    if (ok && !Ui().ApriFile(file)) {
        ok = false;
        // The text is kept all the same: the user is told where to find it.
        errore = QStringLiteral("nessun programma del desktop apre il file.\nIl contenuto è stato scritto in %1")
                     .arg(QDir::toNativeSeparators(file));
    }
    if (!ok)
        MostraInformazione(QStringLiteral("Impossibile avviare l'applicazione Windows 'Notepad.exe': ") + errore);
    return ok;
}

// Null stands both for a key that is no command of this dialog and for a command whose action is
// disabled; in either case the key goes on to the base class.
QAction *TFDlgMemo::AzioneDaTasto(const QKeyEvent *e) const
{
    QAction *a = nullptr;
    switch (ComandoDaTasto(e)) {
    case ctSalva:
        a = mnuSalva;
        break;
    case ctRicerca:
        a = mnuRicerca;
        break;
    case ctRicercaAlternativa:
        a = mnuRicercaAggiungi;
        break;
    default:
        return nullptr;
    }
    return a->isEnabled() ? a : nullptr;
}

// Handles keys aimed at a child control. With verifica true the caller asks whether the key would
// be taken, so the answer is given without triggering anything. Commands are tested before the
// memo's exception, so they also work while the user is typing.
bool TFDlgMemo::TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica)
{
    if (QAction *a = AzioneDaTasto(e)) {
        if (!verifica)
            a->trigger();
        return true;
    }
    // The memo keeps Enter and the arrows for its lines.
    if (figlio == Memo)
        return false;
    return TfdlgBase::TastoFiglio(figlio, e, verifica);
}

void TFDlgMemo::keyPressEvent(QKeyEvent *e)
{
    if (QAction *a = AzioneDaTasto(e)) {
        a->trigger();
        return;
    }
    TfdlgBase::keyPressEvent(e);
}

void TFDlgMemo::MostraMenuMemo(const QPoint &pos)
{
    // The memo's own editing commands, then the dialog's visible items.
    std::unique_ptr<QMenu> menu(Memo->createStandardContextMenu(pos));
    // The standard menu belongs to its caller, hence the unique_ptr. The dialog's actions are only
    // lent to it: addActions transfers no ownership, so they outlive the menu.
    menu->addSeparator();
    menu->addActions(VociVisibili());
    menu->exec(Memo->viewport()->mapToGlobal(pos));
}

QList<QAction *> TFDlgMemo::VociVisibili() const
{
    QList<QAction *> voci;
    for (QAction *a : PopupMenu->actions())
        if (!a->property("Nascosta").toBool())
            voci << a;
    return voci;
}

// Serves the right clicks that reach the dialog itself, offering its own items without the memo's
// editing commands.
void TFDlgMemo::contextMenuEvent(QContextMenuEvent *e)
{
    ProteggiEvento([&] {
        QMenu menu;
        menu.addActions(VociVisibili());
        menu.exec(e->globalPos());
    });
}

// The steps are virtual, so a derived dialog obtained from CreaDialogo takes part in them. True
// means that the user saved and SalvaMemo ran, not that the text differs from before.
bool TFDlgMemo::EditMemo(TField *campo, const QString &titolo, bool solaLettura, bool ricerca)
{
    std::unique_ptr<TFDlgMemo> d(CreaDialogo<TFDlgMemo>(nullptr));
    d->InitMemo(campo, titolo, solaLettura, ricerca);
    if (d->exec() != QDialog::Accepted || solaLettura || !campo)
        return false;
    // exec has closed the window but the object is still owned here, so its memo can be read.
    d->SalvaMemo(campo);
    return true;
}

void TFDlgMemo::ShowMemo(const QString &titolo, const QString &testo)
{
    std::unique_ptr<TFDlgMemo> d(CreaDialogo<TFDlgMemo>(nullptr));
    d->InitShowMemo(titolo, testo);
    d->exec();
}

bool ApriMemoCampo(QWidget *form, TField *campo, const QString &titolo, bool solaLettura, bool ricerca)
{
    (void)form;
    return TFDlgMemo::EditMemo(campo, titolo, solaLettura, ricerca);
}
