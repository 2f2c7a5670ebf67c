/*
 * Shows a print made of fixed pages of lines in a Qt dialog, one page at a time, and sends the
 * chosen pages raw to a printer queue. A load comes first: it fills in the emulation and the start
 * and end sequences, then hands the document to ImpostaDocumento, which leaves no page current
 * until MostraPagina is called. The page commands go through MostraPagina, while Stampa goes back
 * to the document for its raw lines and does not use the text on screen. The free functions at the
 * end build one window per print and register it as the engine's output.
 */
#include "reports/printing/finestra_aghi.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "platform/stampa_raw.h"
#include "reports/printing/dlg_spool.h"
#include "ui/controls/risorse_immagini.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString kDocumento = QStringLiteral("KP7Document");

// Holds the wait cursor for as long as it lives. When printing throws, the stack is unwound before
// the handler runs, so the normal cursor is back by the time the error message is shown.
class TCursoreAttesa {
public:
    TCursoreAttesa() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursoreAttesa() { QApplication::restoreOverrideCursor(); }
};

// Fills `scelta` after the user accepts; a cancelled dialog returns false and leaves it untouched.
// With 5 pages and page 3 on screen, "current page" gives Da = A = 3 and the full print gives 1 to
// 5.
bool DialogoStampaPiattaforma(QWidget *owner, int totale, int corrente, TSceltaStampaAghi &scelta)
{
    QPrinter stampante;
    // The dialog opens on the application's current printer; without one, QPrinter keeps its own
    // default.
    const QString attuale = StampanteCorrente();
    if (!attuale.isEmpty())
        stampante.setPrinterName(attuale);
    QPrintDialog dlg(&stampante, owner);
    dlg.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage);
    dlg.setMinMax(1, totale);
    dlg.setFromTo(1, totale);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    scelta.Stampante = stampante.printerName();
    // The platform's dialog always shows the copies: what the user asks there is printed.
    scelta.Copie = std::max(1, stampante.copyCount());
    switch (dlg.printRange()) {
    case QAbstractPrintDialog::PageRange:
        scelta.Da = dlg.fromPage();
        scelta.A = dlg.toPage();
        break;
    case QAbstractPrintDialog::CurrentPage:
    // Selection is not among the options set above; should it come back all the same, it counts as
    // the current page.
    case QAbstractPrintDialog::Selection:
        scelta.Da = scelta.A = corrente;
        break;
    default:
        scelta.Da = 1;
        scelta.A = totale;
        break;
    }
    return true;
}

// The page keys belong to the pages, not to the caret of the text.
class TFiltroTastiPagina : public QObject {
public:
    using QObject::QObject;

protected:
    // Qt sends ShortcutOverride to the focused widget before it tries the shortcuts, and a text
    // edit accepts it for the keys that move its caret. Returning true stops the event before the
    // edit sees it, so Home, End, Page Up and Page Down reach the menu's shortcuts.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::ShortcutOverride)
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        // With a modifier the key stays with the text: Ctrl+Home or Shift+End still move the caret
        // or select.
        if (k->modifiers() != Qt::NoModifier)
            return false;
        switch (k->key()) {
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: return true;  // left unaccepted: the window's shortcuts take it
        default: return false;
        }
    }
};
}  // namespace

// Returns a reference to the one function the whole process shares, so assigning to the result
// replaces the dialog for every window. Stampa treats an empty function like a cancelled dialog.
TDialogoStampaAghi &FunzioneDialogoStampaAghi()
{
    static TDialogoStampaAghi f = DialogoStampaPiattaforma;
    return f;
}

TfXAntepAghi::TfXAntepAghi(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fXAntepAghi"));
    setWindowTitle(QStringLiteral("Anteprima di stampa"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Menu = new QMenuBar(this);
    layout->setMenuBar(Menu);
    // Creates a menu entry and adds it to the window as well, so that its shortcut belongs to the
    // dialog and not just to the menu. An empty `tasto` leaves the entry without a shortcut.
    auto voce = [this](QMenu *menu, const char *nome, const QString &testo, const QKeySequence &tasto) {
        QAction *a = menu->addAction(testo);
        a->setObjectName(QString::fromLatin1(nome));
        if (!tasto.isEmpty())
            a->setShortcut(tasto);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    QMenu *file = Menu->addMenu(QStringLiteral("&File"));
    mnuApri = voce(file, "mnuApri", QStringLiteral("&Apri"), QKeySequence(Qt::CTRL | Qt::Key_F12));
    mnuSalvaConNome =
        voce(file, "mnuSalvaConNome", QStringLiteral("&Salva con nome..."), QKeySequence(Qt::SHIFT | Qt::Key_F12));
    mnuStampa = voce(file, "mnuStampa", QStringLiteral("Sta&mpa"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    file->addSeparator();
    mnuChiudi = voce(file, "mnuChiudi", QStringLiteral("&Chiudi"), QKeySequence(Qt::Key_Escape));
    QMenu *pagina = Menu->addMenu(QStringLiteral("&Pagina"));
    mnuPrima = voce(pagina, "mnuPrima", QStringLiteral("&Prima"), QKeySequence(Qt::Key_Home));
    mnuPrecedente = voce(pagina, "mnuPrecedente", QStringLiteral("P&recedente"), QKeySequence(Qt::Key_PageUp));
    mnuSuccessiva = voce(pagina, "mnuSuccessiva", QStringLiteral("&Successiva"), QKeySequence(Qt::Key_PageDown));
    mnuUltima = voce(pagina, "mnuUltima", QStringLiteral("&Ultima"), QKeySequence(Qt::Key_End));
    pagina->addSeparator();
    mnuVaiAPagina = voce(pagina, "mnuVaiAPagina", QStringLiteral("Vai a pagina..."), QKeySequence());

    Barra = new QToolBar(this);
    Barra->setObjectName(QStringLiteral("Barra"));
    Barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Toolbar buttons are actions of their own, separate from the menu's, and carry no shortcut:
    // the same key on two actions of one window would be ambiguous to Qt and trigger neither. That
    // is why each command is connected twice below.
    auto pulsante = [this](const char *nome, const QString &testo, const QString &suggerimento,
                           QStyle::StandardPixmap icona) {
        QAction *a = Barra->addAction(style()->standardIcon(icona), testo);
        a->setObjectName(QString::fromLatin1(nome));
        a->setToolTip(suggerimento);
        return a;
    };
    acStampa = pulsante("acStampa", QStringLiteral("Stampa"), QStringLiteral("Stampa il documento"),
                        QStyle::SP_DialogSaveButton);
    acChiudi = pulsante("acChiudi", QStringLiteral("Chiudi"), QStringLiteral("Chiudi"), QStyle::SP_DialogCloseButton);
    Barra->addSeparator();
    acPrima = pulsante("acPrima", QString(), QStringLiteral("Prima pagina"), QStyle::SP_MediaSkipBackward);
    acPrecedente = pulsante("acPrecedente", QString(), QStringLiteral("Pagina precedente"), QStyle::SP_MediaSeekBackward);
    acSuccessiva = pulsante("acSuccessiva", QString(), QStringLiteral("Pagina successiva"), QStyle::SP_MediaSeekForward);
    acUltima = pulsante("acUltima", QString(), QStringLiteral("Ultima pagina"), QStyle::SP_MediaSkipForward);
    Barra->addSeparator();
    lbPagina = new QLabel(this);
    lbPagina->setObjectName(QStringLiteral("lbPagina"));
    lbPagina->setContentsMargins(8, 0, 8, 0);
    Barra->addWidget(lbPagina);
    if (NewLook().UseNewLook()) {
        const std::pair<QAction *, const char *> immagini[] = {{acPrima, "Anteprima/First"},
                                                               {acPrecedente, "Anteprima/Prior"},
                                                               {acSuccessiva, "Anteprima/Next"},
                                                               {acUltima, "Anteprima/Last"},
                                                               {acStampa, "Anteprima/Print"}};
        // The try sits inside the loop, so one missing image costs just its own button and the
        // others still get theirs. widgetForAction finds the buttons because `pulsante` has
        // already put the actions on the bar.
        for (const auto &[a, nome] : immagini)
            try {
                NewLook().SetButtonImage(QString::fromLatin1(nome),
                                         qobject_cast<QToolButton *>(Barra->widgetForAction(a)), QColor(Qt::white));
            } catch (const std::exception &) {
                // A package without the image keeps the plain icon.
            }
    }
    layout->addWidget(Barra);

    Testo = new QPlainTextEdit(this);
    Testo->setObjectName(QStringLiteral("Testo"));
    Testo->setReadOnly(true);
    // No wrapping and a fixed-width font keep one printed line per row and the columns aligned, as
    // on paper.
    Testo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Testo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Testo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Testo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Testo->installEventFilter(new TFiltroTastiPagina(this));
    layout->addWidget(Testo, 1);
    resize(900, 700);

    // Errors never leave an event handler: they are shown.
    const auto protetto = [](auto f) {
        // Wraps a handler that may throw. The handler is captured by copy because the connection
        // outlives this constructor, and the wrapper drops its result, such as the bool of Stampa.
        return [f] {
            try {
                f();
            } catch (const std::exception &e) {
                MostraErrore(QString::fromUtf8(e.what()));
            }
        };
    };
    connect(acStampa, &QAction::triggered, this, protetto([this] { Stampa(); }));
    connect(mnuStampa, &QAction::triggered, this, protetto([this] { Stampa(); }));
    connect(acChiudi, &QAction::triggered, this, &QDialog::reject);
    connect(mnuChiudi, &QAction::triggered, this, &QDialog::reject);
    connect(acPrima, &QAction::triggered, this, [this] { PrimaPagina(); });
    connect(mnuPrima, &QAction::triggered, this, [this] { PrimaPagina(); });
    connect(acPrecedente, &QAction::triggered, this, [this] { PaginaPrecedente(); });
    connect(mnuPrecedente, &QAction::triggered, this, [this] { PaginaPrecedente(); });
    connect(acSuccessiva, &QAction::triggered, this, [this] { PaginaSuccessiva(); });
    connect(mnuSuccessiva, &QAction::triggered, this, [this] { PaginaSuccessiva(); });
    connect(acUltima, &QAction::triggered, this, [this] { UltimaPagina(); });
    connect(mnuUltima, &QAction::triggered, this, [this] { UltimaPagina(); });
    connect(mnuVaiAPagina, &QAction::triggered, this, [this] { VaiAPagina(); });
    connect(mnuSalvaConNome, &QAction::triggered, this, protetto([this] { SalvaConNome(); }));
    connect(mnuApri, &QAction::triggered, this, protetto([this] { Apri(); }));
}

TfXAntepAghi::~TfXAntepAghi() = default;

// Last step of both loads. The two counts are read before the document is moved into FFile, since
// afterwards the parameter no longer holds it. Pagina = 0 means that no page is shown yet: the
// caller has to follow with MostraPagina if the window is to show anything.
void TfXAntepAghi::ImpostaDocumento(TDocumentoAghi documento)
{
    FRighe = documento.RighePerPagina();
    TotalePagine = documento.TotalePagine();
    FFile.emplace(std::move(documento));
    Pagina = 0;
}

// The file and the sequences are read into locals first, so a failure in either leaves the
// previously loaded print and its settings as they were. The sequences are kept twice: as raw
// bytes for printing and in encoded text form for the definition file that SalvaConNome writes.
void TfXAntepAghi::CaricaUscita(const TParametriUscitaAghi &p)
{
    TDocumentoAghi documento = TDocumentoAghi::DaFile(p.File, p.RighePagina);
    QByteArray inizio, fine;
    SequenzeInizioFine(DecodificaEmulazione(p.Emulazione), p.InizioFont, p.FineFont, inizio, fine);
    EEmulazione = p.Emulazione;
    FInizioFont = p.InizioFont;
    FFineFont = p.FineFont;
    FIFont = inizio;
    FFFont = fine;
    FIFont_ESA = CodificaSequenza(inizio);
    FFFont_ESA = CodificaSequenza(fine);
    FDefault = p.StampaDefault;
    FAnteprima = p.Anteprima;
    ImpostaDocumento(std::move(documento));
}

// The reverse of CaricaUscita: here the encoded sequences come from the definition file and the
// raw bytes are decoded from them.
void TfXAntepAghi::CaricaStampaSalvata(const QString &file)
{
    TDefinizioneStampaAghi definizione;
    TDocumentoAghi documento = TDocumentoAghi::DaStampaSalvata(file, &definizione);
    EEmulazione = definizione.Emulazione;
    FIFont_ESA = definizione.InizioFont;
    FFFont_ESA = definizione.FineFont;
    FIFont = DecodificaSequenza(FIFont_ESA, QStringLiteral("InizioFont"));
    FFFont = DecodificaSequenza(FFFont_ESA, QStringLiteral("FineFont"));
    // Zero pitch codes tell Stampa to keep the sequences just decoded. FDefault goes off too, so a
    // saved print is printed through the dialog.
    FInizioFont = 0;
    FFineFont = 0;
    FDefault = false;
    FAnteprima = true;
    ImpostaDocumento(std::move(documento));
}

QString TfXAntepAghi::TestoContatore() const
{
    return QStringLiteral("Pagina: ") + QString::number(Pagina) + QStringLiteral(" di ") +
           QString::number(TotalePagine);
}

// Reads back what is on screen, so it is empty until MostraPagina has run.
QString TfXAntepAghi::TestoPagina() const { return Testo->toPlainText(); }

// The one place that changes the page on screen; counter, text and Pagina move together here.
// Without a document or pages it does nothing, and that check must stay ahead of the clamp, which
// is undefined when the upper limit is below 1.
void TfXAntepAghi::MostraPagina(int pagina)
{
    if (!FFile || TotalePagine < 1)
        return;
    // With 5 pages, a request for 0 shows page 1 and a request for 9 shows page 5.
    Pagina = std::clamp(pagina, 1, TotalePagine);
    lbPagina->setText(TestoContatore());
    Testo->setPlainText(FFile->TestoPagina(Pagina));
    Testo->moveCursor(QTextCursor::Start);
}

void TfXAntepAghi::PrimaPagina() { MostraPagina(1); }

void TfXAntepAghi::PaginaPrecedente()
{
    if (Pagina > 1)
        MostraPagina(Pagina - 1);
}

// Right after a load Pagina is 0, so this shows page 1, while PaginaPrecedente does nothing.
void TfXAntepAghi::PaginaSuccessiva()
{
    if (Pagina < TotalePagine)
        MostraPagina(Pagina + 1);
}

void TfXAntepAghi::UltimaPagina() { MostraPagina(TotalePagine); }

// Text that is no number, or a number outside the pages, is ignored: with 5 pages, "9" leaves the
// current page where it is, although MostraPagina would have clamped it to 5.
void TfXAntepAghi::VaiAPagina()
{
    QString valore;
    if (!Ui().ChiediTesto(QStringLiteral("Vai a pagina"), QStringLiteral("Inserire il numero di pagina:"), valore))
        return;
    bool ok = false;
    const int n = valore.trimmed().toInt(&ok);
    if (ok && n >= 1 && n <= TotalePagine)
        MostraPagina(n);
}

// Prints from the document, not from the screen, so it also works on a window that was never
// shown. False covers a cancelled dialog as well as a failure that has already been told to the
// user.
bool TfXAntepAghi::Stampa()
{
    if (!FFile || TotalePagine < 1)
        return false;
    const TXEmulazioneDecodificata emulazione = DecodificaEmulazione(EEmulazione);
    // Works on copies, so recomputing the sequences from the pitch codes leaves the loaded ones
    // unchanged. For example, with both codes at 0 and FIFont filled, the loaded bytes are used;
    // with FInizioFont at another value they are computed again.
    QByteArray inizio = FIFont, fine = FFFont;
    // A saved print carries no pitch codes but its own sequences: it keeps them when printed again.
    if (FInizioFont != 0 || FFineFont != 0 || (inizio.isEmpty() && fine.isEmpty()))
        SequenzeInizioFine(emulazione, FInizioFont, FFineFont, inizio, fine);
    TSceltaStampaAghi scelta;
    // The default print skips the dialog: current printer, all pages, and the single copy
    // TSceltaStampaAghi starts with. In the other case the dialog gets at least page 1 as the
    // current one, because Pagina is still 0 when nothing has been shown.
    if (FDefault) {
        scelta.Stampante = StampanteCorrente();
        scelta.Da = 1;
        scelta.A = TotalePagine;
    } else if (!FunzioneDialogoStampaAghi() ||
               !FunzioneDialogoStampaAghi()(this, TotalePagine, std::max(Pagina, 1), scelta)) {
        return false;
    }
    if (scelta.Stampante.isEmpty()) {
        MostraErrore(QStringLiteral("Nessuna stampante disponibile per la stampa."));
        return false;
    }
    // The copies are whole sets, one after the other in a single job: 3 copies of a 10-line
    // selection give 30 lines, with the selection repeated from its start each time. The loop
    // starts at 1 because `righe` already holds the first copy.
    const QList<QByteArray> copia = FFile->RigheGrezze(scelta.Da, scelta.A, emulazione, inizio, fine);
    QList<QByteArray> righe = copia;
    for (int i = 1; i < scelta.Copie; ++i)
        righe += copia;
    try {
        TCursoreAttesa attesa;
        StampanteRaw().Stampa(scelta.Stampante, kDocumento, righe);
    } catch (const EXError &e) {
        MostraErrore(e.Message());
        return false;
    }
    // A successful print closes the preview. When printing without preview the window was never
    // shown and there is nothing to accept.
    if (isVisible())
        accept();
    return true;
}

void TfXAntepAghi::SalvaConNome()
{
    if (!FFile)
        return;
    QString file;
    if (!XGetNomeFileSpool(this, QString(), false, tsAghi, file))
        return;
    // The definition holds the page length, the emulation and the encoded sequences but no pitch
    // codes; this is all CaricaStampaSalvata needs to print the pages again.
    TDefinizioneStampaAghi definizione;
    definizione.Righe = FRighe;
    definizione.InizioFont = FIFont_ESA;
    definizione.FineFont = FFFont_ESA;
    definizione.Emulazione = EEmulazione;
    // The definition goes first: if writing it throws, the text is not saved and the menu's
    // handler shows the error.
    definizione.Scrivi(TDefinizioneStampaAghi::NomeFile(file));
    FFile->Salva(file);
}

void TfXAntepAghi::Apri()
{
    QString file;
    if (!XGetNomeFileSpool(this, QString(), true, tsAghi, file))
        return;
    CaricaStampaSalvata(file);
    MostraPagina(1);
}

// Errors of the load pass on to the caller, as nothing is caught here. Without preview the window
// serves only as the holder of the print and is never shown.
void UscitaFinestraAghi(const TParametriUscitaAghi &p)
{
    TfXAntepAghi finestra(QApplication::activeWindow());
    finestra.CaricaUscita(p);
    if (!p.Anteprima) {
        finestra.Stampa();
        return;
    }
    // Needed before exec: loading alone leaves the text empty and Pagina at 0.
    finestra.MostraPagina(1);
    finestra.setWindowState(finestra.windowState() | Qt::WindowMaximized);
    finestra.exec();
}

// Here an EXError of the load is shown instead of passed on, and the window never appears.
void MostraStampaAghiSalvata(QWidget *owner, const QString &file)
{
    TfXAntepAghi finestra(owner);
    try {
        finestra.CaricaStampaSalvata(file);
    } catch (const EXError &e) {
        MostraErrore(e.Message());
        return;
    }
    finestra.MostraPagina(1);
    finestra.setWindowState(finestra.windowState() | Qt::WindowMaximized);
    finestra.exec();
}

// Has to run before the engine's output is expected in this window; RimuoviFinestraAghi clears the
// same hook.
void InstallaFinestraAghi() { UscitaAghi() = UscitaFinestraAghi; }

void RimuoviFinestraAghi() { UscitaAghi() = nullptr; }
