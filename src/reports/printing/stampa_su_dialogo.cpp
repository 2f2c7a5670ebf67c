/*
 * Builds the output choice dialog and keeps it in step with the model held by the caller's state
 * object. The constructor creates the widgets and fills them from that state; from then on each
 * click goes to the model first, and Mostra redraws buttons and pages from the model's answer. The
 * typed fields travel the other way, read back in one go by LeggiCampi just before the component
 * runs the choice. The dialog holds no printing logic: printing, saving queries and choosing
 * recipients are calls to the component or its hooks, wrapped in Protetto so that errors become
 * messages.
 */
#include "reports/printing/stampa_su_dialogo.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/risorse_immagini.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The pages of the notebook, in order.
int IndicePagina(TPaginaStampaSu p) { return int(p); }
}  // namespace

// Keeps references to the component, the state and the state's model, so all of them must outlive
// the dialog. The order of steps matters: buttons and pages have to exist before images, field
// values and Mostra touch them.
TfXStampaSu::TfXStampaSu(TXStampaSu &componente, TStatoSceltaStampa &stato, QWidget *owner)
    : QDialog(owner), FComponente(componente), FStato(stato), FModello(stato.Modello())
{
    setWindowTitle(QStringLiteral("Stampa..."));
    // The model belongs to the state and may outlive this dialog, so the callback captures nothing
    // of it.
    FModello.OnBeep = [] { Beep(); };

    auto *colonna = new QVBoxLayout;
    colonna->setSpacing(0);
    // Builds one group, a header followed by its kinds, and returns the header. The click handlers
    // copy g and t, because they run long after this lambda's locals are gone.
    const auto gruppo = [&](TGruppoStampaSu g, const QString &titolo) {
        auto *testa = new QPushButton(titolo, this);
        // A header, not a choice: bold, and no focus of its own.
        QFont grassetto = testa->font();
        grassetto.setBold(true);
        testa->setFont(grassetto);
        testa->setFocusPolicy(Qt::NoFocus);
        connect(testa, &QPushButton::clicked, this, [this, g] { ApriGruppo(g); });
        colonna->addWidget(testa);
        for (TXTipiStampa t : PulsantiGruppo(g)) {
            auto *b = new QToolButton(this);
            b->setText(QString::fromUtf8(DatiTipoStampa(t).Didascalia));
            b->setCheckable(true);
            // The pressed state comes from the model alone. A click toggles a checkable button by
            // itself, and the Mostra call in Scegli then puts back what the model says, so
            // clicking the pressed button does not leave it released by accident.
            b->setAutoExclusive(false);
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            b->setMinimumHeight(30);
            // One more than the enum value: tsAnteprima (0) gets 1 and tsXML (11) gets 12.
            b->setProperty("tag", int(t) + 1);
            connect(b, &QToolButton::clicked, this, [this, t] { Scegli(t); });
            // Indexed by the kind's value. ImpostaImmagini and Mostra walk the indexes from 0 to
            // NumeroTipiStampa - 1 and dereference the entries, so a new kind also has to belong
            // to one of the two groups.
            FPulsanti[t] = b;
            colonna->addWidget(b);
        }
        return testa;
    };
    FTestaStampa = gruppo(TGruppoStampaSu::Stampa, QStringLiteral("Stampa..."));
    FTestaEsporta = gruppo(TGruppoStampaSu::Esporta, QStringLiteral("Esporta..."));
    colonna->addStretch(1);

    CreaPagine();

    FOk = new QPushButton(QStringLiteral("&Ok"), this);
    FOk->setDefault(true);
    FAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    FPredefinito = new QPushButton(QStringLiteral("&Predefinito..."), this);
    FPredefinito->setToolTip(QStringLiteral("Associazione del report alla stampante"));
    connect(FOk, &QPushButton::clicked, this, [this] { Ok(); });
    connect(FAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(FPredefinito, &QPushButton::clicked, this, [this] { Protetto([this] { Predefinito(); }); });

    auto *pulsanti = new QHBoxLayout;
    pulsanti->addWidget(FPredefinito);
    pulsanti->addStretch(1);
    pulsanti->addWidget(FOk);
    pulsanti->addWidget(FAnnulla);

    auto *corpo = new QHBoxLayout;
    auto *sinistra = new QFrame(this);
    sinistra->setFrameShape(QFrame::StyledPanel);
    sinistra->setLayout(colonna);
    sinistra->setFixedWidth(150);
    corpo->addWidget(sinistra);
    corpo->addWidget(FPagine, 1);
    auto *tutto = new QVBoxLayout(this);
    tutto->addLayout(corpo, 1);
    tutto->addLayout(pulsanti);

    FMenu = new QMenu(this);
    FModifica = FMenu->addAction(QStringLiteral("Modifica stampa"));
    FModifica->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F12));
    FSalvaQuery = FMenu->addAction(QStringLiteral("Salva query"));
    FSalvaQuery->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12));
    // The actions are added to the dialog as well as to the popup menu, so their shortcuts work
    // while the menu is closed.
    for (QAction *a : {FModifica, FSalvaQuery}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    connect(FModifica, &QAction::triggered, this, [this] { Protetto([this] { FComponente.ModificaStampa(); }); });
    connect(FSalvaQuery, &QAction::triggered, this, [this] { Protetto([this] { FComponente.SalvaQuery(); }); });

    ImpostaImmagini();
    // The page's fields from the component's choice.
    for (const QString &s : FStato.Stampanti)
        FStampanti->addItem(s);
    // Rows are added in the order of Stampanti, so a row number is also the index kept in the
    // state; -1 leaves the list without a chosen row.
    if (FStato.Stampante >= 0)
        FStampanti->setCurrentRow(FStato.Stampante);
    FA->setText(FStato.A);
    FCC->setText(FStato.CC);
    FOggetto->setText(FStato.Oggetto);
    FMessaggio->setPlainText(FStato.Messaggio);
    FConferma->setChecked(FStato.ConfermaLettura);
    FVisualizza->setChecked(FStato.Visualizza);
    // These settings are applied once, at opening. Mostra refreshes only what changes with the
    // group or the kind chosen, so a condition that starts to vary while the dialog is open must
    // move there.
    FPredefinito->setVisible(FModello.PredefinitoVisibile());
    FModifica->setEnabled(FModello.ModificaAbilitata());
    FSalvaQuery->setEnabled(FModello.ModificaAbilitata());
    FPulsanteA->setEnabled(FModello.DestinatarioAAbilitato());
    FPulsanteCC->setEnabled(FModello.DestinatarioCCAbilitato());
    FSoloDati->setEnabled(FModello.SoloDatiAbilitato());
    Mostra();
    resize(620, 420);
}

void TfXStampaSu::CreaPagine()
{
    // The page widgets start without a parent; adding them to the stack gives it their ownership.
    FPagine = new QStackedWidget(this);
    // Printers.
    auto *stampanti = new QWidget;
    auto *ls = new QVBoxLayout(stampanti);
    ls->addWidget(new QLabel(QStringLiteral("Stampanti:")));
    FStampanti = new QListWidget;
    ls->addWidget(FStampanti);
    // E-mail.
    auto *email = new QWidget;
    auto *le = new QFormLayout(email);
    FA = new QLineEdit;
    FCC = new QLineEdit;
    FOggetto = new QLineEdit;
    FMessaggio = new QPlainTextEdit;
    FConferma = new QCheckBox(QStringLiteral("Conferma di lettura / recapito"));
    FPulsanteA = new QPushButton(QStringLiteral("Seleziona destinatario"));
    FPulsanteCC = new QPushButton(QStringLiteral("Destinatario copia per conoscenza"));
    connect(FPulsanteA, &QPushButton::clicked, this, [this] { Protetto([this] { Destinatario(false); }); });
    connect(FPulsanteCC, &QPushButton::clicked, this, [this] { Protetto([this] { Destinatario(true); }); });
    le->addRow(QStringLiteral("A:"), FA);
    le->addRow(QStringLiteral("CC:"), FCC);
    le->addRow(QStringLiteral("Oggetto:"), FOggetto);
    le->addRow(QStringLiteral("Messaggio:"), FMessaggio);
    le->addRow(FConferma);
    auto *destinatari = new QHBoxLayout;
    destinatari->addWidget(FPulsanteA);
    destinatari->addWidget(FPulsanteCC);
    le->addRow(destinatari);
    // File.
    auto *file = new QWidget;
    auto *lf = new QVBoxLayout(file);
    lf->addWidget(new QLabel(QStringLiteral("Nome file:")));
    auto *riga = new QHBoxLayout;
    FNomeFile = new QLineEdit;
    FSfoglia = new QToolButton;
    FSfoglia->setText(QStringLiteral("..."));
    connect(FSfoglia, &QToolButton::clicked, this, [this] { Protetto([this] { Sfoglia(); }); });
    riga->addWidget(FNomeFile, 1);
    riga->addWidget(FSfoglia);
    lf->addLayout(riga);
    FVisualizza = new QCheckBox(QStringLiteral("Visualizza file al termine dell'esportazione"));
    FSoloDati = new QCheckBox(QStringLiteral("Esportazione dei soli dati"));
    lf->addWidget(FVisualizza);
    lf->addWidget(FSoloDati);
    lf->addStretch(1);
    // The pages in TPaginaStampaSu's order: printers, e-mail, fax (empty), file, empty.
    FPagine->addWidget(stampanti);
    FPagine->addWidget(email);
    FPagine->addWidget(new QWidget);
    FPagine->addWidget(file);
    FPagine->addWidget(new QWidget);
}

void TfXStampaSu::ImpostaImmagini()
{
    if (!NewLook().UseNewLook())
        return;
    for (int t = 0; t < NumeroTipiStampa; ++t) {
        const char *immagine = DatiTipoStampa(TXTipiStampa(t)).Immagine;
        // An empty image name means that the kind has a caption only.
        if (!*immagine)
            continue;
        // The guard is inside the loop so that one missing image does not stop the buttons after
        // it from getting theirs.
        try {
            NewLook().SetButtonImage(QString::fromLatin1(immagine), FPulsanti[t],
                                     FPulsanti[t]->palette().color(QPalette::Button));
        } catch (const std::exception &) {
            // A package without the image: the button keeps its caption alone.
        }
    }
}

// The plain cast relies on CreaPagine adding the pages in the enum's order, the empty ones
// included: they hold the places that keep the later indexes right.
TPaginaStampaSu TfXStampaSu::PaginaMostrata() const { return TPaginaStampaSu(FPagine->currentIndex()); }

// Redraws from the model and overwrites the file name field, so callers first store what the user
// typed.
void TfXStampaSu::Mostra()
{
    // The open group shows its buttons; the other only its header.
    const TGruppoStampaSu aperto = FModello.GruppoAperto();
    for (int t = 0; t < NumeroTipiStampa; ++t) {
        const auto tipo = TXTipiStampa(t);
        QToolButton *b = FPulsanti[t];
        b->setVisible(FModello.Visibile(tipo) && DatiTipoStampa(tipo).Gruppo == aperto);
        b->setEnabled(FModello.Abilitato(tipo));
        // At most one index equals the model's pressed value, so at most one button is down.
        b->setChecked(FModello.Premuto() == t);
    }
    FPagine->setCurrentIndex(IndicePagina(FModello.Pagina()));
    FNomeFile->setText(FModello.NomeFile());
    FSoloDati->setVisible(FModello.SoloDatiVisibile());
    FSoloDati->setChecked(FModello.SoloDati());
    FPredefinito->setEnabled(FModello.PredefinitoAbilitato());
}

// The reverse of the constructor's filling. A new field needs a line in both places, or the
// execution will not see what the user entered.
void TfXStampaSu::LeggiCampi()
{
    FModello.SetNomeFile(FNomeFile->text());
    FModello.SetSoloDati(FSoloDati->isChecked());
    FStato.Stampante = FStampanti->currentRow();
    FStato.A = FA->text();
    FStato.CC = FCC->text();
    FStato.Oggetto = FOggetto->text();
    FStato.Messaggio = FMessaggio->toPlainText();
    FStato.ConfermaLettura = FConferma->isChecked();
    FStato.Visualizza = FVisualizza->isChecked();
}

void TfXStampaSu::ApriGruppo(TGruppoStampaSu g)
{
    FModello.SetNomeFile(FNomeFile->text());
    // A false result skips the redraw.
    if (FModello.ApriGruppo(g))
        Mostra();
}

void TfXStampaSu::Scegli(TXTipiStampa t)
{
    FModello.SetNomeFile(FNomeFile->text());
    FModello.Scegli(t);
    Mostra();
    // Focus moves after Mostra, when the page is already the current one; pages without a field to
    // fill leave it where it was.
    switch (FModello.Pagina()) {
    case TPaginaStampaSu::Stampanti:
        FStampanti->setFocus();
        break;
    case TPaginaStampaSu::EMail:
        FA->setFocus();
        break;
    case TPaginaStampaSu::File:
        FNomeFile->setFocus();
        break;
    default:
        break;
    }
}

void TfXStampaSu::Sfoglia()
{
    const QString f =
        Ui().ChiediFileSalvataggio(FModello.TitoloSalva(), FModello.FiltroSalva(), FNomeFile->text());
    // An empty name means that no file was chosen, so the field keeps its text.
    if (f.isEmpty())
        return;
    QString nome = f;
    // The extension is added only when the name has none: with "pdf" as the extension, "elenco"
    // becomes "elenco.pdf", while "elenco.txt" stays as it is.
    if (QFileInfo(nome).suffix().isEmpty() && !FModello.EstensioneSalva().isEmpty())
        nome += QLatin1Char('.') + FModello.EstensioneSalva();
    FNomeFile->setText(nome);
}

void TfXStampaSu::Ok()
{
    // Disabled while the output runs, so that a second click cannot start it again if events are
    // processed meanwhile.
    FOk->setEnabled(false);
    // Stays false when the action throws, since Protetto catches the error; the dialog then
    // remains open with its fields intact, as it does when the user abandons the output.
    bool fatto = false;
    Protetto([&] {
        LeggiCampi();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The destructor restores the cursor on every way out. On an error it runs before
        // Protetto's handler, so the message appears with the normal cursor.
        struct TCursore {
            ~TCursore() { QApplication::restoreOverrideCursor(); }
        } cursore;
        fatto = FComponente.EseguiScelta(FStato);
    });
    FOk->setEnabled(true);
    if (fatto)
        accept();
}

void TfXStampaSu::Predefinito()
{
    // Needs both the hook and a current row, otherwise there is no name to pass.
    if (!FComponente.OnSalvaDefault || !FStampanti->currentItem())
        return;
    FComponente.OnSalvaDefault(&FComponente, FStampanti->currentItem()->text(), FComponente.FAghi);
}

void TfXStampaSu::Destinatario(bool copia)
{
    const auto &evento = copia ? FComponente.OnEMailCC : FComponente.OnEMailA;
    if (!evento)
        return;
    QLineEdit *campo = copia ? FCC : FA;
    // The hook edits a copy, so the field keeps its old text if the hook throws.
    QString testo = campo->text();
    evento(&FComponente, testo);
    campo->setText(testo);
}

void TfXStampaSu::contextMenuEvent(QContextMenuEvent *e)
{
    FMenu->popup(e->globalPos());
}

// Runs a slot's action and stops exceptions here, because they must not cross Qt's event loop.
// EAbort ends the action silently; the handlers go from the specific types to std::exception,
// which would otherwise take errors meant for the earlier ones.
template <class F> void TfXStampaSu::Protetto(F &&azione)
{
    try {
        azione();
    } catch (const EAbort &) {
    } catch (const EXError &e) {
        MostraErrore(e.Message());
    } catch (const std::exception &e) {
        MostraErrore(QString::fromLocal8Bit(e.what()));
    }
}
