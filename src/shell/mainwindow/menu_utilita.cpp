/*
 * Fills a menu with the user's own commands, starts one by its line number, and runs the two
 * dialogs that edit the list. A menu entry carries the index of its line as a tag, and
 * EseguiMenuUtilita turns that index back into a command. In the list dialog, TListaMenuUtilita
 * holds the data and the selection; a handler changes it first and then calls Mostra, which copies
 * its state to the widgets. The caller's list is rewritten only after the dialog is accepted.
 */
#include "shell/mainwindow/menu_utilita.h"

#include "base/ui_services.h"
#include "platform/programmi.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/guida.h"
#include "ui/dialogo_file.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const char *const ProprietaTagUtilita = "Tag";

// Shows the wait cursor for the length of a scope; the destructor takes it back also when an
// exception leaves the scope.
struct CursoreAttesa {
    CursoreAttesa() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CursoreAttesa() { QApplication::restoreOverrideCursor(); }
};
}  // namespace

void CaricaMenuUtilita(QMenu *menu, QAction *sepUtilita, QAction *configurazione, const TStringList &lista,
                       bool fileSystemAbilitato, const std::function<void(int)> &esegui)
{
    // The loop walks a copy of the action list, because removeAction changes the menu's own. An
    // action without the property reads as tag 0, so it is removed too: a fixed entry must carry
    // 999 before this call.
    const QList<QAction *> voci = menu->actions();
    for (QAction *a : voci)
        if (a->property(ProprietaTagUtilita).toInt() != TagVoceFissaUtilita) {
            menu->removeAction(a);
            // Deleted later, not at once, so that a rebuild started from this very action's
            // triggered signal does not destroy the sender while it is still emitting.
            a->deleteLater();
        }
    // The user's list is shown as written, a separator in first place too.
    menu->setSeparatorsCollapsible(false);
    if (configurazione)
        configurazione->setEnabled(fileSystemAbilitato);
    if (sepUtilita)
        sepUtilita->setVisible(!lista.IsEmpty());
    for (int i = 0; i < lista.Count(); ++i) {
        const QString &riga = lista[i];
        auto *a = new QAction(menu);
        if (RigaSeparatoreUtilita(riga)) {
            a->setSeparator(true);
        } else {
            a->setText(DescrizioneRigaUtilita(riga));
            a->setStatusTip(QStringLiteral("Esegue l'applicazione selezionata"));
            a->setEnabled(fileSystemAbilitato);
            // The handler holds its own copies of esegui and i, since it runs after the arguments
            // of this call are gone.
            QObject::connect(a, &QAction::triggered, menu, [esegui, i] { ProteggiEvento([&] { esegui(i); }); });
        }
        a->setProperty(ProprietaTagUtilita, i);
        // Position i is where the first fixed entry stands after i insertions. With fixed entries
        // F and G and lines A and B, A goes before F at 0, then B before F at 1, giving A B F G.
        // In a menu with no fixed entries value(i) is null and insertAction appends.
        menu->insertAction(menu->actions().value(i), a);
    }
}

bool EseguiMenuUtilita(const TStringList &lista, int tag)
{
    // A tag outside the list ends here with false and no message; the message below is for a
    // command that did not start.
    if (tag < 0 || tag >= lista.Count())
        return false;
    const QString comando = ComandoRigaUtilita(lista[tag]);
    if (EseguiProgramma(comando, QString(), false, vpNormale))
        return true;
    MostraAvviso(QStringLiteral("Impossibile eseguire il file ") + comando + QStringLiteral(" !"));
    return false;
}

// --- one command

TFEditMenuUtility::TFEditMenuUtility(bool nuovo, QWidget *parent) : TfdlgBase(parent)
{
    setObjectName(QStringLiteral("FEditMenuUtility"));
    setWindowTitle(nuovo ? QStringLiteral("Nuovo Comando Menù") : QStringLiteral("Modifica Comando Menù"));
    EDescrizione = new QLineEdit(this);
    EDescrizione->setObjectName(QStringLiteral("EDescrizione"));
    EComando = new QLineEdit(this);
    EComando->setObjectName(QStringLiteral("EComando"));
    EComando->setToolTip(QStringLiteral("Nome dell'applicazione da eseguire"));
    BtnComando = new QPushButton(QStringLiteral("..."), this);
    BtnComando->setObjectName(QStringLiteral("BtnComando"));
    // A push button in a dialog is autoDefault unless told otherwise, and with the focus it would
    // then take the Enter key from Ok.
    BtnComando->setAutoDefault(false);
    BtnOk = btOk;
    BtnOk->setText(QStringLiteral("&Ok"));
    BtnOk->setDefault(true);
    BtnAnnulla = btAnnulla;
    BtnAnnulla->setText(QStringLiteral("&Annulla"));
    BtnHelp = new QPushButton(QStringLiteral("&Guida in linea"), this);
    BtnHelp->setAutoDefault(false);
    BtnHelp->setEnabled(false);

    auto *griglia = new QGridLayout;
    auto *lDesc = new QLabel(QStringLiteral("&Descrizione:"), this);
    lDesc->setBuddy(EDescrizione);
    auto *lCom = new QLabel(QStringLiteral("&Comando:"), this);
    lCom->setBuddy(EComando);
    griglia->addWidget(lDesc, 0, 0);
    griglia->addWidget(EDescrizione, 0, 1, 1, 2);
    griglia->addWidget(lCom, 1, 0);
    griglia->addWidget(EComando, 1, 1);
    griglia->addWidget(BtnComando, 1, 2);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(BtnOk);
    pulsanti->addWidget(BtnAnnulla);
    pulsanti->addWidget(BtnHelp);
    auto *l = new QVBoxLayout(this);
    l->addLayout(griglia);
    l->addLayout(pulsanti);
    setMinimumWidth(420);

    ScegliFile = [](QWidget *p, const QString &partenza) {
        return ChiediFileDaAprire(p, QStringLiteral("Selezione comando"), partenza,
                                  QStringLiteral("Programma (*);;Tutti i file (*)"));
    };
    // setText emits textChanged as well, so the texts EditaComandoMenu puts in refresh the
    // buttons. An empty description changes nothing and emits nothing, which is why the
    // constructor also calls AggiornaStato itself.
    connect(EDescrizione, &QLineEdit::textChanged, this, [this] { AggiornaStato(); });
    connect(BtnComando, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { SfogliaComando(); }); });
    connect(BtnHelp, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { MostraHelp(HelpTopic); }); });
    AggiornaStato();
}

// A description of "-" makes the entry a separator: the command controls go off while Ok stays on.
// An empty text, "-x" or "a=b" turns Ok off and leaves the command editable.
void TFEditMenuUtility::AggiornaStato()
{
    const QString d = EDescrizione->text();
    EComando->setEnabled(d != QLatin1String("-"));
    BtnComando->setEnabled(d != QLatin1String("-"));
    BtnOk->setEnabled(DescrizioneUtilitaAccettata(d));
}

void TFEditMenuUtility::SfogliaComando()
{
    const QString f = ScegliFile(this, EComando->text());
    if (!f.isEmpty())
        EComando->setText(ComandoDaFile(f));
}

bool EditaComandoMenu(QString &descrizione, QString &comando, bool nuovo, const QString &helpTopic, QWidget *owner)
{
    TFEditMenuUtility dlg(nuovo, owner);
    dlg.EDescrizione->setText(descrizione);
    dlg.EComando->setText(comando);
    dlg.HelpTopic = helpTopic;
    dlg.BtnHelp->setEnabled(!helpTopic.isEmpty() && HelpDisponibile());
    // The two references are written only after Ok, so a cancelled edit leaves the caller's texts
    // as they were.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    descrizione = dlg.EDescrizione->text();
    comando = dlg.EComando->text();
    return true;
}

// --- the list

TFMenuUtilita::TFMenuUtilita(QWidget *parent) : TfdlgBase(parent)
{
    setObjectName(QStringLiteral("FMenuUtilita"));
    setWindowTitle(QStringLiteral("Menù Utilità"));
    setAcceptDrops(true);
    Descrizioni = new QListWidget(this);
    Descrizioni->setObjectName(QStringLiteral("Descrizioni"));
    auto pulsante = [this](const char *testo) {
        auto *b = new QPushButton(QString::fromUtf8(testo), this);
        b->setAutoDefault(false);
        return b;
    };
    BtnNuovo = pulsante("&Nuovo");
    BtnModifica = pulsante("&Modifica");
    BtnElimina = pulsante("&Elimina");
    BtnSu = pulsante("&Sposta Sù");
    BtnGiu = pulsante("S&posta Giù");
    BtnOk = btOk;
    BtnOk->setText(QStringLiteral("&Ok"));
    BtnOk->setDefault(true);
    BtnAnnulla = btAnnulla;
    BtnAnnulla->setText(QStringLiteral("&Annulla"));
    BtnHelp = pulsante("&Guida in linea");
    BtnHelp->setEnabled(false);

    auto *colonna = new QVBoxLayout;
    for (QPushButton *b : {BtnNuovo, BtnModifica, BtnElimina, BtnSu, BtnGiu})
        colonna->addWidget(b);
    colonna->addStretch();
    auto *alto = new QHBoxLayout;
    alto->addWidget(Descrizioni, 1);
    alto->addLayout(colonna);
    auto *basso = new QHBoxLayout;
    basso->addStretch();
    basso->addWidget(BtnOk);
    basso->addWidget(BtnAnnulla);
    basso->addWidget(BtnHelp);
    auto *l = new QVBoxLayout(this);
    l->addLayout(alto);
    l->addLayout(basso);
    resize(460, 320);

    // HelpTopic is read when the editor opens, not here, so a topic assigned after construction
    // still reaches it.
    Edita = [this](QString &d, QString &c, bool nuovo) { return EditaComandoMenu(d, c, nuovo, HelpTopic, this); };
    connect(Descrizioni, &QListWidget::currentRowChanged, this, [this](int r) {
        FLista.Seleziona(r);
        Mostra();
    });
    connect(Descrizioni, &QListWidget::itemDoubleClicked, this, [this] { ProteggiEvento([this] { Modifica(); }); });
    connect(BtnNuovo, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Nuovo(); }); });
    connect(BtnModifica, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Modifica(); }); });
    connect(BtnElimina, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Elimina(); }); });
    connect(BtnSu, &QPushButton::clicked, this, [this] {
        FLista.SpostaSu();
        Mostra();
    });
    connect(BtnGiu, &QPushButton::clicked, this, [this] {
        FLista.SpostaGiu();
        Mostra();
    });
    connect(BtnHelp, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { MostraHelp(HelpTopic); }); });
    Mostra();
}

void TFMenuUtilita::Carica(const TStringList &menu)
{
    FLista.Carica(menu);
    Mostra();
}

void TFMenuUtilita::Mostra()
{
    // Without the blocker clear() would report row -1, the handler would pass it to
    // FLista.Seleziona, and the selection would be lost before setCurrentRow could restore it.
    const QSignalBlocker blocco(Descrizioni);
    // The items are rebuilt only when the texts differ, so a mere change of row keeps them while
    // the view is still handling the click. The count is compared first, which keeps index i valid
    // in both lists.
    if (Descrizioni->count() != FLista.Descrizioni().size() || [&] {
            for (int i = 0; i < Descrizioni->count(); ++i)
                if (Descrizioni->item(i)->text() != FLista.Descrizioni()[i])
                    return true;
            return false;
        }()) {
        Descrizioni->clear();
        Descrizioni->addItems(FLista.Descrizioni());
    }
    Descrizioni->setCurrentRow(FLista.Selezione());
    BtnElimina->setEnabled(FLista.EliminaAbilitato());
    BtnModifica->setEnabled(FLista.ModificaAbilitato());
    BtnSu->setEnabled(FLista.SuAbilitato());
    BtnGiu->setEnabled(FLista.GiuAbilitato());
}

void TFMenuUtilita::Nuovo(const QString &descrizione, const QString &comando)
{
    QString d = descrizione, c = comando;
    if (!Edita(d, c, true))
        return;
    if (d == QLatin1String("-"))
        c = QStringLiteral("SEP");
    FLista.Aggiungi(d, c);
    Mostra();
}

void TFMenuUtilita::Modifica()
{
    // A double-click comes here even when the Modifica button is disabled, as on a separator, so
    // the check is repeated.
    if (!FLista.ModificaAbilitato())
        return;
    QString d = FLista.Descrizioni()[FLista.Selezione()];
    QString c = FLista.ComandoDi(d);
    if (!Edita(d, c, false))
        return;
    if (d == QLatin1String("-"))
        c = QStringLiteral("SEP");
    FLista.Sostituisci(d, c);
    Mostra();
}

void TFMenuUtilita::Elimina()
{
    if (!FLista.EliminaAbilitato())
        return;
    if (Ui().Domanda(QStringLiteral("Eliminare il comando menù selezionato ?"), TTipoMessaggio::Conferma,
                     puSi | puNo, TRispostaUi::Si)
        != TRispostaUi::Si)
        return;
    FLista.Elimina();
    Mostra();
}

void TFMenuUtilita::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void TFMenuUtilita::dropEvent(QDropEvent *e)
{
    ProteggiEvento([&] {
        const QList<QUrl> urls = e->mimeData()->urls();
        // Only a file of this machine can become a command.
        if (urls.isEmpty() || !urls.first().isLocalFile())
            return;
        e->acceptProposedAction();
        // Only the first file is used. /opt/my tools/run.sh opens the editor with the description
        // run.sh and the whole path in quotes as the command; nothing is added until the editor is
        // confirmed.
        const QString percorso = urls.first().toLocalFile();
        Nuovo(QFileInfo(percorso).fileName(), ComandoDaFile(percorso));
    });
}

bool ConfiguraMenuUtilita(TStringList &lista, const QString &helpTopic, QWidget *owner)
{
    std::unique_ptr<TFMenuUtilita> dlg;
    {
        // The wait cursor covers only building and filling; the inner block ends before exec, so
        // the user does not work in the dialog under this hourglass.
        CursoreAttesa attesa;
        dlg = std::make_unique<TFMenuUtilita>(owner);
        dlg->Carica(lista);
        dlg->HelpTopic = helpTopic;
        dlg->BtnHelp->setEnabled(!helpTopic.isEmpty() && HelpDisponibile());
    }
    if (dlg->exec() != QDialog::Accepted)
        return false;
    dlg->Scrivi(lista);
    return true;
}
