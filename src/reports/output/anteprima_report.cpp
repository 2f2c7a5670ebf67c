/*
 * Shows a generated or archived document in a modal preview and prints, exports, searches or saves
 * it from there. ApriDocumento and ApriArchivio fill both FDocumento, which is drawn, and
 * FArchivio, the file that saving and exporting work from, and then call Prepara. The table in
 * VociAnteprima gives the actions their texts, keys, menus and buttons; apart from the search they
 * run through Esegui, which turns exceptions into messages. ReplayPagine draws the pages for
 * screen and paper alike, with the found text marked on screen. The functions at the end create
 * the window and run it.
 */
#include "reports/output/anteprima_report.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "platform/cartelle_speciali.h"
#include "reports/engine/dispositivi_report.h"
#include "reports/output/annullamento_stampa.h"
#include "reports/output/collegamenti_stampa.h"
#include "reports/output/dialogo_esportazione.h"
#include "reports/output/esportazione_report.h"
#include "ui/controls/cursori.h"
#include "ui/controls/risorse_immagini.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QWheelEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using A = TAzioneAnteprima;

// The zoom list's items, top to bottom.
const char *const VociZoom[] = {"200%", "150%", "100%", "75%", "50%", "25%", "Larghezza della pagina", "Pagina intera"};
// Positions in VociZoom, to be kept in step with it. The entries without a constant here must be a
// number followed by one "%", because SceltaListaZoom reads the factor from their text.
constexpr int IndiceCento = 2, IndiceLarghezza = 6, IndiceIntera = 7;

int IndiceListaZoom(TZoomAnteprima z)
{
    switch (z) {
    case TZoomAnteprima::Cento: return IndiceCento;
    case TZoomAnteprima::PaginaIntera: return IndiceIntera;
    case TZoomAnteprima::LarghezzaPagina: return IndiceLarghezza;
    }
    return IndiceCento;
}

// The hourglass while an action works.
struct TClessidra {
    TClessidra() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TClessidra() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor twice for one setting, taking away an outer hourglass too.
    TClessidra(const TClessidra &) = delete;
    TClessidra &operator=(const TClessidra &) = delete;
};

// The rectangles of the text runs are in points, 72 to the inch; this factor brings them to the
// unit the pages are drawn in.
constexpr double PuntiInUnita = UnitaPerPollice / 72.0;

// The pages on a printer (or the preview's recorder), in the fixed unit; the run found by the
// search is highlighted on its page.
void ReplayPagine(QPainter &p, QPrinter &printer, const TDocumentoReport &doc, int da, int a, int paginaEvidenziata,
                  int indiceEvidenziato, const std::function<bool(int)> &avanza = {})
{
    const double k = printer.resolution() / UnitaPerPollice;
    for (int i = da; i <= a; ++i) {
        // Asked before the new page is started, so a refused page leaves no blank sheet behind.
        if (avanza && !avanza(i))
            return;
        if (i > da)
            printer.newPage();
        const TPaginaReport &pagina = doc.Pagine.at(i);
        p.save();
        p.scale(k, k);
        DisegnaPagina(p, pagina);
        // An index of -1, or one past the page's runs, marks nothing: StampaPagine passes -1 to
        // print without a highlight.
        if (i == paginaEvidenziata && indiceEvidenziato >= 0 && indiceEvidenziato < pagina.Testi.size()) {
            const QRectF r = pagina.Testi.at(indiceEvidenziato).Rettangolo;
            // Painted after the page and half transparent, so the text shows through; it lies
            // inside the save and restore because it needs the page's scale.
            p.fillRect(QRectF(r.topLeft() * PuntiInUnita, r.size() * PuntiInUnita), QColor(255, 220, 0, 110));
        }
        p.restore();
    }
}

void ImpostaPagina(QPrinter &printer, const TDocumentoReport &doc)
{
    QSizeF mm = doc.DimensionePagina;
    // The first page's own size, in points, wins over the document's in millimetres and holds for
    // the whole job: 595 x 842 points become about 209.9 x 297 mm.
    if (!doc.Pagine.isEmpty() && doc.Pagine.first().Dimensione.isValid())
        mm = doc.Pagine.first().Dimensione * 25.4 / 72.0;
    // Without a usable size the paper is A4.
    if (!mm.isValid() || mm.isEmpty())
        mm = QSizeF(210, 297);
    const bool orizzontale = mm.width() > mm.height();
    // The size is given upright and the orientation turns it: 297 x 210 goes in as 210 x 297 with
    // Landscape. ExactMatch keeps an unusual paper from being taken for a standard one of nearly
    // the same size.
    const QSizeF verticale = orizzontale ? mm.transposed() : mm;
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(verticale, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                                      orizzontale ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
}

// "Vai a pagina": the page typed, the current one when it is not a number.
class TFVaiAPagina : public QDialog {
public:
    // The dialog checks nothing: ChiediPagina reads Edit after the closing and leaves the judging
    // of the text to PaginaDigitata.
    TFVaiAPagina(QWidget *owner, int corrente) : QDialog(owner)
    {
        setObjectName(QStringLiteral("VaiAPagina"));
        setWindowTitle(QStringLiteral("Vai a pagina"));
        setWindowIcon(QApplication::windowIcon());
        Edit = new QLineEdit(QString::number(corrente), this);
        Edit->setObjectName(QStringLiteral("edPagina"));
        Edit->selectAll();
        auto *vai = new QPushButton(QStringLiteral("&Vai"), this);
        vai->setObjectName(QStringLiteral("btnVai"));
        vai->setDefault(true);
        auto *annulla = new QPushButton(QStringLiteral("&Annulla"), this);
        annulla->setObjectName(QStringLiteral("btnAnnulla"));
        // Keeps this button from becoming the default when it takes the focus, so Enter stays with
        // "Vai".
        annulla->setAutoDefault(false);
        connect(vai, &QPushButton::clicked, this, &QDialog::accept);
        connect(annulla, &QPushButton::clicked, this, &QDialog::reject);
        auto *riga = new QHBoxLayout;
        riga->addWidget(new QLabel(QStringLiteral("Vai alla pagina:"), this));
        riga->addWidget(Edit);
        auto *pulsanti = new QHBoxLayout;
        pulsanti->addStretch();
        pulsanti->addWidget(vai);
        pulsanti->addWidget(annulla);
        auto *l = new QVBoxLayout(this);
        l->addLayout(riga);
        l->addLayout(pulsanti);
    }
    QLineEdit *Edit;
};
}  // namespace

const QList<TVoceAnteprima> &VociAnteprima()
{
    // The number after the hint is the menu: 1 File, 2 Pagina, 3 the pop-up, 0 none. Next comes
    // the place on the tool bar, from 1, with 0 for no button. The key may be empty but not null,
    // since CreaAzioni reads its first character; a null hint or image means there is none. Texts
    // are read as UTF-8.
    static const QList<TVoceAnteprima> voci = {
        {A::Apri, "&Apri...", nullptr, 1, 0, "", -1, nullptr, nullptr},
        {A::SalvaConNome, "&Salva con nome...", nullptr, 1, 0, "", -1, nullptr, nullptr},
        {A::Stampa, "Sta&mpa...", "Stampa...", 1, 8, "F2", 0, "Anteprima/Print", "XRPT_PRINT"},
        {A::Esporta, "&Esporta...", "Esporta...", 1, 10, "", -1, "Anteprima/Export", "XRPT_EXPORT"},
        {A::Chiudi, "&Chiudi", "Chiudi", 1, 1, "Esc", 12, "Anteprima/Close", "XRPT_CLOSE"},
        {A::Prima, "&Prima", "Prima pagina", 2, 2, "Ctrl+Home", 7, "Anteprima/First", "XRPT_FIRST"},
        {A::Precedente, "P&recedente", "Pagina precedente", 2, 3, "Ctrl+PgUp", 8, "Anteprima/Prior", "XRPT_PREV"},
        {A::Successiva, "&Successiva", "Pagina successiva", 2, 4, "Ctrl+PgDown", 9, "Anteprima/Next", "XRPT_NEXT"},
        {A::Ultima, "&Ultima", "Ultima pagina", 2, 5, "Ctrl+End", 10, "Anteprima/Last", "XRPT_LAST"},
        {A::VaiAPagina, "&Vai a pagina...", nullptr, 2, 0, "", -1, nullptr, nullptr},
        {A::Zoom, "100%", "100%", 0, 6, "", 6, "Anteprima/Zoom", "XRPT_ZOOM"},
        {A::AnnullaLavoro, "Annulla", "Annulla", 0, 7, "", 11, "Anteprima/Cancel", "XRPT_CANCEL"},
        {A::Ricerca, "Cerca testo", "Cerca testo", 0, 9, "", 2, "Anteprima/Search", "XRPT_ASEARCH"},
        {A::Su, "Su", nullptr, 3, 0, "Up", -1, nullptr, nullptr},
        {A::Giu, "Giù", nullptr, 3, 0, "Down", -1, nullptr, nullptr},
        {A::PaginaSu, "Pagina su", nullptr, 3, 0, "PgUp", -1, nullptr, nullptr},
        {A::PaginaGiu, "Pagina giù", nullptr, 3, 0, "PgDown", -1, nullptr, nullptr},
        {A::Sinistra, "Sinistra", nullptr, 3, 0, "Left", -1, nullptr, nullptr},
        {A::Destra, "Destra", nullptr, 3, 0, "Right", -1, nullptr, nullptr},
    };
    return voci;
}

QString TestoZoom(TZoomAnteprima z) { return QString::fromLatin1(VociZoom[IndiceListaZoom(z)]); }

// The cycle of the zoom button: 100%, whole page, page width and back to 100%.
TZoomAnteprima ZoomSuccessivo(TZoomAnteprima z)
{
    switch (z) {
    case TZoomAnteprima::Cento: return TZoomAnteprima::PaginaIntera;
    case TZoomAnteprima::PaginaIntera: return TZoomAnteprima::LarghezzaPagina;
    case TZoomAnteprima::LarghezzaPagina: return TZoomAnteprima::Cento;
    }
    return TZoomAnteprima::Cento;
}

// The number kept as the zoom action's data. It follows the zoom on offer and takes the place of
// the table's 6, which is also the number for 100%.
int NumeroAzioneZoom(TZoomAnteprima z)
{
    switch (z) {
    case TZoomAnteprima::Cento: return 6;
    case TZoomAnteprima::PaginaIntera: return 4;
    case TZoomAnteprima::LarghezzaPagina: return 5;
    }
    return 6;
}

// Page (from 0) and run are both the place to start after and the result; they are left alone when
// nothing is found. A run of -1 starts from the first of the page. The text must lie inside one
// run: words split between two runs do not match.
bool CercaTestoDocumento(const TDocumentoReport &documento, const QString &testo, int &pagina, int &indice)
{
    const int pagine = int(documento.Pagine.size());
    if (testo.isEmpty() || pagine == 0)
        return false;
    const int p0 = qBound(0, pagina, pagine - 1);
    int i = indice + 1;
    // Round the document once, coming back to the starting page's runs before the start.
    for (int giro = 0; giro <= pagine; ++giro) {
        // With 3 pages and a start at page 1, run 4, the search reads page 1 from run 5, page 2,
        // page 0, and then page 1 from run 0. The last pass reaches run 4 again, so a lone match
        // is found anew at each search.
        const int p = (p0 + giro) % pagine;
        const QList<TTestoPagina> &testi = documento.Pagine.at(p).Testi;
        for (; i < testi.size(); ++i)
            if (testi.at(i).Testo.contains(testo, Qt::CaseInsensitive)) {
                pagina = p;
                indice = i;
                return true;
            }
        // The start after the old match counts for the first pass; the following pages are read
        // from their first run.
        i = 0;
    }
    return false;
}

// In a document of 12 pages "50" gives 12, "0" and "-3" give 1, while "abc" or an empty text gives
// the current page.
int PaginaDigitata(const QString &testo, int corrente, int conteggio)
{
    bool ok = false;
    const int n = testo.trimmed().toInt(&ok);
    if (!ok || conteggio <= 0)
        return corrente;
    return qBound(1, n, conteggio);
}

bool CopiaArchivio(const QString &sorgente, const QString &destinazione, QString &motivo)
{
    // Compared by canonical path, which resolves links and relative parts, so two spellings of one
    // file are seen as the same. The path is empty for a missing file, hence the check that the
    // destination exists.
    const QFileInfo da(sorgente), a(destinazione);
    // Saving the archive on itself: replacing it would first empty it.
    if (a.exists() && da.canonicalFilePath() == a.canonicalFilePath())
        return true;
    QFile in(sorgente);
    if (!in.open(QIODevice::ReadOnly)) {
        motivo = in.errorString();
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the destination at commit, so a copy that
    // fails halfway leaves the earlier file as it was.
    QSaveFile out(destinazione);
    if (!out.open(QIODevice::WriteOnly)) {
        motivo = out.errorString();
        return false;
    }
    while (!in.atEnd()) {
        // One mebibyte at a time, so a large archive is not held in memory whole.
        const QByteArray blocco = in.read(1 << 20);
        // An empty block alone is no failure; it counts as one when the file also reports an
        // error.
        if (blocco.isEmpty() && in.error() != QFileDevice::NoError) {
            motivo = in.errorString();
            out.cancelWriting();
            return false;
        }
        if (out.write(blocco) != blocco.size()) {
            motivo = out.errorString();
            out.cancelWriting();
            return false;
        }
    }
    // The destination changes here and not before, so a failure at this point still means that
    // nothing was saved.
    if (!out.commit()) {
        motivo = out.errorString();
        return false;
    }
    return true;
}

// Pages count from 1 and both ends are included. False means that the progress function stopped
// the job; a document without pages gives true and leaves the printer untouched.
bool StampaPagine(QPrinter &printer, const TDocumentoReport &documento, int da, int a,
                  const std::function<bool(const QString &)> &progresso)
{
    const int n = int(documento.Pagine.size());
    if (n == 0)
        return true;
    da = qBound(1, da, n);
    // Bounded by the start already corrected: of 10 pages, 7 to 3 prints page 7 alone.
    a = qBound(da, a, n);
    // Must come before the painter, because the first page takes its layout when printing begins.
    ImpostaPagina(printer, documento);
    bool interrotta = false;
    QPainter p(&printer);
    ReplayPagine(p, printer, documento, da - 1, a - 1, -1, -1, [&](int i) {
        // Here i counts from 0 and da from 1, and the text counts within the range: printing pages
        // 4 to 6, i = 3 gives 3 - 4 + 2 = 1, "pagina 1 su 3".
        if (progresso && !progresso(QStringLiteral("Stampo la pagina %1 su %2").arg(i - da + 2).arg(a - da + 1))) {
            interrotta = true;
            return false;
        }
        return true;
    });
    // Aborted while the painter is still active, since ending it first would close the job as a
    // finished one.
    if (interrotta)
        printer.abort();
    p.end();
    return !interrotta;
}

TppXPrintPreview::TppXPrintPreview(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("ppXPrintPreview"));
    setWindowTitle(QStringLiteral("Anteprima di stampa"));
    setWindowIcon(QApplication::windowIcon());
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setModal(true);
    // The export devices are read once per process, by whichever comes first.
    try {
        if (!TXPrintDevices::Istanza())
            TXPrintDevices::Crea().Initialize();
    } catch (const std::exception &e) {
        // The preview opens all the same; EsportazionePossibile decides later whether there are
        // devices to export with.
        MostraErrore(QString::fromUtf8(e.what()));
    }

    // The preview widget does not own a printer handed to it, so the destructor deletes this one.
    // Its resolution is also what MostraTrovato uses to find a run on the scene.
    FStampante = new QPrinter(QPrinter::ScreenResolution);
    FPreview = new QPrintPreviewWidget(FStampante, this);
    FPreview->setObjectName(QStringLiteral("Preview"));
    connect(FPreview, &QPrintPreviewWidget::paintRequested, this, &TppXPrintPreview::Disegna);
    connect(FPreview, &QPrintPreviewWidget::previewChanged, this, &TppXPrintPreview::AggiornaPagina);
    // The preview widget does not offer its inner view, so it is looked up among the children. It
    // may be missing, which is why the uses of FVista check it first.
    FVista = FPreview->findChild<QGraphicsView *>();
    if (FVista) {
        FVista->setDragMode(QGraphicsView::NoDrag);
        FVista->viewport()->setCursor(CursoreSchermo(crKZoom, Qt::CrossCursor));
        // Mouse and wheel events reach the viewport and not the view, so the filter must sit here.
        FVista->viewport()->installEventFilter(this);
        FVista->setFocusPolicy(Qt::StrongFocus);
    }

    FBarra = new QToolBar(this);
    FBarra->setObjectName(QStringLiteral("ToolBar"));
    FListaZoom = new QComboBox(this);
    FListaZoom->setObjectName(QStringLiteral("cbZoom"));
    for (const char *v : VociZoom)
        FListaZoom->addItem(QString::fromLatin1(v));
    // The activated signal comes from the user's choice alone, so the setCurrentIndex calls in
    // PulsanteZoom and Attiva do not come back here.
    connect(FListaZoom, &QComboBox::activated, this, &TppXPrintPreview::SceltaListaZoom);

    FBarraRicerca = new QWidget(this);
    FBarraRicerca->setObjectName(QStringLiteral("BarraRicerca"));
    FEditRicerca = new QLineEdit(FBarraRicerca);
    FEditRicerca->setObjectName(QStringLiteral("edRicerca"));
    auto *trova = new QPushButton(QStringLiteral("&Trova successivo"), FBarraRicerca);
    trova->setObjectName(QStringLiteral("btnTrova"));
    // As an automatic default button it would also be clicked by Enter in the search box, and
    // returnPressed has already searched: one key would skip a match.
    trova->setAutoDefault(false);
    connect(trova, &QPushButton::clicked, this, &TppXPrintPreview::TrovaSuccessivo);
    connect(FEditRicerca, &QLineEdit::returnPressed, this, &TppXPrintPreview::TrovaSuccessivo);
    auto *lr = new QHBoxLayout(FBarraRicerca);
    lr->setContentsMargins(4, 2, 4, 2);
    lr->addWidget(new QLabel(QStringLiteral("Cerca:"), FBarraRicerca));
    lr->addWidget(FEditRicerca, 1);
    lr->addWidget(trova);
    FBarraRicerca->hide();

    FStato = new QStatusBar(this);
    FEtPagina = new QLabel(FStato);
    FEtPagina->setObjectName(QStringLiteral("lbPagina"));
    FStato->addWidget(FEtPagina);

    auto *menu = new QMenuBar(this);
    // The menus, the tool bar and the pop-up below look their actions up, so these must exist
    // first.
    CreaAzioni();
    for (int m = 1; m <= 2; ++m) {
        QMenu *mm = menu->addMenu(m == 1 ? QStringLiteral("&File") : QStringLiteral("&Pagina"));
        mm->setObjectName(m == 1 ? QStringLiteral("mnuFile") : QStringLiteral("mnuPagina"));
        for (const TVoceAnteprima &v : VociAnteprima())
            if (v.Menu == m)
                mm->addAction(Azione(v.Azione));
    }
    // The pointers stay good because the table is static. Sorting them gives the bar its own
    // order, independent of the menus'.
    QList<const TVoceAnteprima *> barra;
    for (const TVoceAnteprima &v : VociAnteprima())
        if (v.PosizioneBarra > 0)
            barra << &v;
    std::sort(barra.begin(), barra.end(), [](auto *a, auto *b) { return a->PosizioneBarra < b->PosizioneBarra; });
    for (const TVoceAnteprima *v : barra) {
        FBarra->addAction(Azione(v->Azione));
        // The tool bar shows the hint, the menu its own text.
        if (QWidget *w = FBarra->widgetForAction(Azione(v->Azione)))
            w->setToolTip(QString::fromUtf8(v->Suggerimento));
    }
    FBarra->addWidget(FListaZoom);
    // Its button is placed like the others but stays hidden, as Esegui has nothing to do for it.
    Azione(A::AnnullaLavoro)->setVisible(false);

    // The pop-up's keys move the page area as its own keys would, only while it has the focus.
    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("Popup"));
    for (const TVoceAnteprima &v : VociAnteprima())
        if (v.Menu == 3) {
            QAction *a = Azione(v.Azione);
            FPopup->addAction(a);
            a->setShortcutContext(Qt::WidgetShortcut);
            // CreaAzioni has put the action on the dialog; it moves to the view, because a widget
            // shortcut answers where the action is attached.
            removeAction(a);
            if (FVista)
                FVista->addAction(a);
        }

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->setMenuBar(menu);
    l->addWidget(FBarra);
    l->addWidget(FBarraRicerca);
    l->addWidget(FPreview, 1);
    l->addWidget(FStato);
    // Images go on the tool bar's buttons, so the bar must already be filled.
    ImpostaImmagini();
    resize(1000, 750);
}

TppXPrintPreview::~TppXPrintPreview()
{
    RimuoviTemporaneo();
    delete FStampante;
}

void TppXPrintPreview::CreaAzioni()
{
    for (const TVoceAnteprima &v : VociAnteprima()) {
        auto *a = new QAction(QString::fromUtf8(v.Testo), this);
        if (v.Suggerimento)
            a->setToolTip(QString::fromUtf8(v.Suggerimento));
        if (*v.Tasto)
            a->setShortcut(QKeySequence(QString::fromLatin1(v.Tasto)));
        a->setData(v.Numero);
        const A azione = v.Azione;
        // The search is a switch. Linking the bar to the toggled signal keeps the two together
        // whoever changes the state: the button, Esegui, or Prepara when it turns the search off.
        if (azione == A::Ricerca) {
            a->setCheckable(true);
            connect(a, &QAction::toggled, this, [this](bool su) {
                FBarraRicerca->setVisible(su);
                if (su)
                    FEditRicerca->setFocus();
            });
        } else {
            connect(a, &QAction::triggered, this, [this, azione] { Esegui(azione); });
        }
        addAction(a);
        FAzioni.append({azione, a});
    }
    // Without the spool there is nowhere to open from or save to.
    const bool spool = bool(FunzioneNomeFileSpool());
    // Hidden rather than disabled; a hidden action does not answer in the menu either.
    Azione(A::Apri)->setVisible(spool);
    Azione(A::SalvaConNome)->setVisible(spool);
}

void TppXPrintPreview::ImpostaImmagini()
{
    const bool nuovo = NewLook().UseNewLook();
    for (const TVoceAnteprima &v : VociAnteprima()) {
        // The entries without an image have no button on the bar.
        if (!v.Immagine)
            continue;
        auto *b = qobject_cast<QToolButton *>(FBarra->widgetForAction(Azione(v.Azione)));
        if (!b)
            continue;
        if (nuovo) {
            try {
                NewLook().SetButtonImage(QString::fromLatin1(v.Immagine), b, b->palette().color(QPalette::Button));
                // The button takes its icon back from the action whenever the action changes.
                Azione(v.Azione)->setIcon(b->icon());
                // Taken when the package gave its image; otherwise the code goes on to the bitmap
                // named in the table.
                continue;
            } catch (const std::exception &) {
                // A package without the image: the program's own bitmaps below.
            }
        }
        QIcon icona(QStringLiteral(":/kp7/anteprima/%1.png").arg(QLatin1String(v.Bitmap)));
        // Export has a drawn image for its disabled state, which Prepara sets when no device is
        // ready; for the others Qt greys the normal icon.
        if (v.Azione == A::Esporta)
            icona.addFile(QStringLiteral(":/kp7/anteprima/XRPT_EXPORT_DISABLED.png"), QSize(), QIcon::Disabled);
        Azione(v.Azione)->setIcon(icona);
    }
}

// Null for an action missing from the table. Most callers use the result unchecked, so an action
// they name needs its row in VociAnteprima.
QAction *TppXPrintPreview::Azione(TAzioneAnteprima azione) const
{
    for (const auto &[a, q] : FAzioni)
        if (a == azione)
            return q;
    return nullptr;
}

// Null when the action has no button on the bar, hence the checks where it is used.
QToolButton *TppXPrintPreview::Pulsante(TAzioneAnteprima azione) const
{
    return qobject_cast<QToolButton *>(FBarra->widgetForAction(Azione(azione)));
}

bool TppXPrintPreview::ApriDocumento(const TDocumentoReport &documento, const TOpzioniAnteprima &opzioni, QString &errore)
{
    // The document is written to a new temporary archive before anything else changes: when this
    // fails, the preview keeps the document and file it had, and errore tells why.
    const QString file = CreaFileTemporaneo(QStringLiteral("rafXXXXXX.raf"), &errore);
    if (file.isEmpty())
        return false;
    try {
        ScriviArchivio(documento, file);
    } catch (const std::exception &e) {
        QFile::remove(file);
        errore = QString::fromUtf8(e.what());
        return false;
    }
    // Must run before FArchivio takes the new name, or it would delete the file just written and
    // leave the old one.
    RimuoviTemporaneo();
    FArchivio = file;
    FArchivioTemporaneo = true;
    // Decides whether Esporta offers a choice of pages, which it does for an opened archive and
    // not for a document just generated.
    FDaArchivio = false;
    FDocumento = documento;
    Prepara(opzioni);
    return true;
}

void TppXPrintPreview::ApriArchivio(const QString &file, const TOpzioniAnteprima &opzioni)
{
    // Read into a local first: if the reading throws, the document on show and its temporary file
    // are still in place.
    TDocumentoReport documento = LeggiArchivio(file);
    RimuoviTemporaneo();
    FDocumento = std::move(documento);
    FArchivio = file;
    FArchivioTemporaneo = false;
    FDaArchivio = true;
    Prepara(opzioni);
}

void TppXPrintPreview::RimuoviTemporaneo()
{
    // Deletes just the file ApriDocumento made; an archive opened by the user is left on disk.
    if (FArchivioTemporaneo && !FArchivio.isEmpty())
        QFile::remove(FArchivio);
    FArchivioTemporaneo = false;
}

void TppXPrintPreview::Prepara(const TOpzioniAnteprima &opzioni)
{
    FOpzioni = opzioni;
    // An old match would point into the previous document and mark a run there by chance.
    FPaginaTrovata = FIndiceTrovato = -1;
    // The page layout goes in before updatePreview, which asks Disegna for the pages at once.
    ImpostaPagina(*FStampante, FDocumento);
    FPreview->updatePreview();
    // Hiding the action is not enough when the search bar is open: unchecking it fires toggled,
    // which hides the bar.
    Azione(A::Ricerca)->setVisible(opzioni.RicercaTesto);
    if (!opzioni.RicercaTesto)
        Azione(A::Ricerca)->setChecked(false);
    Azione(A::Esporta)->setEnabled(EsportazionePossibile());
    setWindowTitle(opzioni.MostraNomeDocumento && !FDocumento.NomeDocumento.isEmpty() ? FDocumento.NomeDocumento
                                                                                      : QStringLiteral("Anteprima di stampa"));
    // Before the first show this is left to showEvent; a document opened later in the same window
    // needs its zoom set from here.
    if (FAttivata)
        Attiva();
    AggiornaPagina();
}

bool TppXPrintPreview::EsportazionePossibile() const
{
    const TXPrintDevices *d = TXPrintDevices::Istanza();
    return d && d->Inizializzato() && d->DevicesCount() > 0;
}

void TppXPrintPreview::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Show events come again, for instance after the window was minimised, and must not undo the
    // zoom the user has chosen.
    if (!FAttivata) {
        FAttivata = true;
        Attiva();
    }
}

void TppXPrintPreview::Attiva()
{
    // A document starts at page width, so the button offers the next step, 100%. FZoomOfferto is
    // what the next press will do, not the zoom in force, and the hints name it.
    FListaZoom->setCurrentIndex(IndiceLarghezza);
    ApplicaZoom(TZoomAnteprima::LarghezzaPagina);
    FZoomOfferto = ZoomSuccessivo(TZoomAnteprima::LarghezzaPagina);
    Azione(A::Zoom)->setToolTip(TestoZoom(FZoomOfferto));
    Azione(A::Zoom)->setData(NumeroAzioneZoom(FZoomOfferto));
    if (QWidget *w = Pulsante(A::Zoom))
        w->setToolTip(TestoZoom(FZoomOfferto));
    if (FVista)
        FVista->setFocus();
}

void TppXPrintPreview::Disegna(QPrinter *printer)
{
    // Returns before a painter is started on the recorder, as there is nothing to draw.
    if (FDocumento.Pagine.isEmpty())
        return;
    QPainter p(printer);
    // All the pages are recorded at each refresh, the highlight with them; that is why a new match
    // needs updatePreview to show.
    ReplayPagine(p, *printer, FDocumento, 0, int(FDocumento.Pagine.size()) - 1, FPaginaTrovata, FIndiceTrovato);
}

void TppXPrintPreview::ApplicaZoom(TZoomAnteprima z)
{
    switch (z) {
    case TZoomAnteprima::Cento:
        // In this mode the factor stays put when the window is resized, while the two fit modes
        // follow its size.
        FPreview->setZoomMode(QPrintPreviewWidget::CustomZoom);
        FPreview->setZoomFactor(1.0);
        break;
    case TZoomAnteprima::PaginaIntera: FPreview->setZoomMode(QPrintPreviewWidget::FitInView); break;
    case TZoomAnteprima::LarghezzaPagina: FPreview->setZoomMode(QPrintPreviewWidget::FitToWidth); break;
    }
}

void TppXPrintPreview::PulsanteZoom()
{
    TClessidra c;
    // The offer is applied first and then moved on: after opening, the first press gives 100% and
    // offers the whole page, the second gives the whole page and offers the page width.
    const TZoomAnteprima fatto = FZoomOfferto;
    ApplicaZoom(fatto);
    FListaZoom->setCurrentIndex(IndiceListaZoom(fatto));
    FZoomOfferto = ZoomSuccessivo(fatto);
    Azione(A::Zoom)->setToolTip(TestoZoom(FZoomOfferto));
    Azione(A::Zoom)->setData(NumeroAzioneZoom(FZoomOfferto));
    if (QWidget *w = Pulsante(A::Zoom))
        w->setToolTip(TestoZoom(FZoomOfferto));
}

void TppXPrintPreview::SceltaListaZoom(int indice)
{
    TClessidra c;
    // A zoom picked from the list that the button also knows moves the cycle there, so the next
    // press goes on from it.
    auto offri = [this](TZoomAnteprima fatto) {
        ApplicaZoom(fatto);
        FZoomOfferto = ZoomSuccessivo(fatto);
        Azione(A::Zoom)->setToolTip(TestoZoom(FZoomOfferto));
        Azione(A::Zoom)->setData(NumeroAzioneZoom(FZoomOfferto));
        if (QWidget *w = Pulsante(A::Zoom))
            w->setToolTip(TestoZoom(FZoomOfferto));
    };
    // The other percentages are read from their own text: "75%" without its last character is 75,
    // a factor of 0.75. They leave the button's offer as it was.
    if (indice == IndiceCento)
        offri(TZoomAnteprima::Cento);
    else if (indice == IndiceLarghezza)
        offri(TZoomAnteprima::LarghezzaPagina);
    else if (indice == IndiceIntera)
        offri(TZoomAnteprima::PaginaIntera);
    else if (indice >= 0 && indice < FListaZoom->count())
        FPreview->setZoomFactor(QString::fromLatin1(VociZoom[indice]).chopped(1).toDouble() / 100.0);
    // Gives the focus back to the pages, so the arrow keys scroll them instead of changing the
    // list's choice.
    if (FVista)
        FVista->setFocus();
}

int TppXPrintPreview::PaginaCorrente() const { return FPreview->currentPage(); }

int TppXPrintPreview::NumeroPagine() const { return int(FDocumento.Pagine.size()); }

void TppXPrintPreview::VaiAPagina(int pagina)
{
    if (NumeroPagine() == 0)
        return;
    // Bounded here, so callers may pass the current page minus or plus one without looking at the
    // ends.
    FPreview->setCurrentPage(qBound(1, pagina, NumeroPagine()));
    AggiornaPagina();
}

void TppXPrintPreview::AggiornaPagina()
{
    const int n = NumeroPagine();
    FEtPagina->setText(n ? QStringLiteral("Pagina %1 di %2").arg(PaginaCorrente()).arg(n) : QString());
    const int p = PaginaCorrente();
    // With a single page all four are disabled, and with them their shortcuts.
    Azione(A::Prima)->setEnabled(p > 1);
    Azione(A::Precedente)->setEnabled(p > 1);
    Azione(A::Successiva)->setEnabled(p < n);
    Azione(A::Ultima)->setEnabled(p < n);
}

void TppXPrintPreview::Esegui(TAzioneAnteprima azione)
{
    // The actions run inside the try because an exception must not escape into Qt's event loop;
    // the methods called here can simply throw.
    try {
        switch (azione) {
        case A::Apri: ApriDaSpool(); break;
        case A::SalvaConNome: SalvaConNome(); break;
        case A::Stampa: Stampa(); break;
        case A::Esporta: Esporta(); break;
        case A::Chiudi: close(); break;
        // The braces give the hourglass its own scope: it ends with the move, and the jump to the
        // later cases does not cross its initialisation.
        case A::Prima: { TClessidra c; VaiAPagina(1); } break;
        case A::Precedente: { TClessidra c; VaiAPagina(PaginaCorrente() - 1); } break;
        case A::Successiva: { TClessidra c; VaiAPagina(PaginaCorrente() + 1); } break;
        case A::Ultima: { TClessidra c; VaiAPagina(NumeroPagine()); } break;
        case A::VaiAPagina: ChiediPagina(); break;
        case A::Zoom: PulsanteZoom(); break;
        // The replay does not yield to the events: nothing to stop once it runs.
        case A::AnnullaLavoro: break;
        case A::Ricerca: Azione(A::Ricerca)->toggle(); break;
        case A::Su:
        case A::Giu:
        case A::PaginaSu:
        case A::PaginaGiu:
        case A::Sinistra:
        case A::Destra: Scorri(azione); break;
        }
    } catch (const EAbort &) {
        // Refused silently.
    } catch (const std::exception &e) {
        MostraErrore(QString::fromUtf8(e.what()));
    }
}

// The scroll bars are moved directly: a key sent on to the page area would come back to these
// shortcuts.
void TppXPrintPreview::Scorri(TAzioneAnteprima azione)
{
    if (!FVista)
        return;
    const bool verticale = azione != A::Sinistra && azione != A::Destra;
    // The starting value serves Giu and Destra, which the switch leaves to its default.
    QAbstractSlider::SliderAction passo = QAbstractSlider::SliderSingleStepAdd;
    switch (azione) {
    case A::Su:
    case A::Sinistra: passo = QAbstractSlider::SliderSingleStepSub; break;
    case A::PaginaSu: passo = QAbstractSlider::SliderPageStepSub; break;
    case A::PaginaGiu: passo = QAbstractSlider::SliderPageStepAdd; break;
    default: break;
    }
    (verticale ? FVista->verticalScrollBar() : FVista->horizontalScrollBar())->triggerAction(passo);
}

void TppXPrintPreview::ChiediPagina()
{
    TFVaiAPagina d(this, PaginaCorrente());
    if (d.exec() != QDialog::Accepted)
        return;
    // A text that is no number comes back as the current page, so the preview stays where it is.
    VaiAPagina(PaginaDigitata(d.Edit->text(), PaginaCorrente(), NumeroPagine()));
}

void TppXPrintPreview::ApriDaSpool()
{
    const TFunzioneNomeFileSpool &spool = FunzioneNomeFileSpool();
    if (!spool)
        return;
    QString file;
    // A false answer or an empty name counts as no choice, and the preview keeps its document.
    if (!spool(this, QString(), true, 1, file) || file.isEmpty())
        return;
    TClessidra c;
    // The new archive is shown with the options already in force. If it cannot be read, the
    // exception goes up to Esegui, which shows it.
    ApriArchivio(file, FOpzioni);
}

void TppXPrintPreview::SalvaConNome()
{
    const TFunzioneNomeFileSpool &spool = FunzioneNomeFileSpool();
    // Saving copies the archive on disk, so without that file there is nothing to save even while
    // the pages are on show.
    if (!spool || FArchivio.isEmpty() || !QFileInfo::exists(FArchivio))
        return;
    QString file;
    if (!spool(this, FDocumento.NomeDocumento, false, 1, file) || file.isEmpty())
        return;
    QString motivo;
    bool ok;
    {
        // The inner scope ends the hourglass before a message can open.
        TClessidra c;
        ok = CopiaArchivio(FArchivio, file, motivo);
    }
    if (!ok)
        MostraErrore(QStringLiteral("Impossibile salvare la stampa '%1': %2").arg(QDir::toNativeSeparators(file), motivo));
}

void TppXPrintPreview::Esporta()
{
    TXPrintDevices *dispositivi = TXPrintDevices::Istanza();
    // EsportazionePossibile also covers a null dispositivi, which the loop below would otherwise
    // follow.
    if (!EsportazionePossibile() || FArchivio.isEmpty() || !QFileInfo::exists(FArchivio))
        return;
    QList<TXRbExportType> tipi;
    for (const TXPrintDevice &d : dispositivi->Devices())
        tipi << d.DeviceType;
    TFXPrintExport dlg(this, tipi);
    dlg.SetDocumentName(FDocumento.NomeDocumento);
    if (FDaArchivio)
        dlg.MostraPagine(NumeroPagine());
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Both ends are 0 when the dialog shows no page fields.
    const int da = dlg.PagineVisibili() ? dlg.DaPagina() : 0;
    const int a = dlg.PagineVisibili() ? dlg.APagina() : 0;
    bool ok;
    {
        TClessidra c;
        ok = dispositivi->Print(FArchivio, dlg.NomeFile(), dlg.DeviceType(), dlg.Visualizza(), da, a);
    }
    // The message is for a file written without being opened; when the user asked to see it, no
    // message follows.
    if (ok && !dlg.Visualizza())
        MostraInformazione(QStringLiteral("Esportazione terminata"));
}

void TppXPrintPreview::Stampa()
{
    if (NumeroPagine() == 0)
        return;
    // A new printer at full resolution: FStampante works at the screen's and serves the preview
    // alone.
    QPrinter printer(QPrinter::HighResolution);
    ImpostaPagina(printer, FDocumento);
    printer.setDocName(FDocumento.NomeDocumento);
    QPrintDialog dlg(&printer, this);
    dlg.setMinMax(1, NumeroPagine());
    if (dlg.exec() != QDialog::Accepted)
        return;
    int da = 1, a = NumeroPagine();
    if (printer.printRange() == QPrinter::PageRange) {
        da = qBound(1, printer.fromPage(), NumeroPagine());
        a = qBound(da, printer.toPage(), NumeroPagine());
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        // The current page is the one on show in the preview, which the printer object does not
        // know.
        da = a = PaginaCorrente();
    }
    // The device name matters: with "Printer" the dialog keeps the whole "Stampo la pagina 1 su 3"
    // instead of cutting it before " su ".
    TXCancelDialog annulla(this, QStringLiteral("Printer"));
    StampaPagine(printer, FDocumento, da, a, annulla.Progresso());
}

void TppXPrintPreview::TrovaSuccessivo()
{
    const QString testo = FEditRicerca->text();
    if (testo.isEmpty())
        return;
    // The search goes on from the last match even if the user has since moved to another page.
    // With no match yet it starts at the page on show, counted from 0 here, with -1 so that the
    // first run is included.
    int pagina = FPaginaTrovata >= 0 ? FPaginaTrovata : qMax(0, PaginaCorrente() - 1);
    int indice = FPaginaTrovata >= 0 ? FIndiceTrovato : -1;
    if (!CercaTestoDocumento(FDocumento, testo, pagina, indice)) {
        // The last match stays remembered and highlighted, so another text is searched from there.
        MostraInformazione(QStringLiteral("Il testo \"%1\" non è stato trovato.").arg(testo));
        return;
    }
    TClessidra c;
    FPaginaTrovata = pagina;
    FIndiceTrovato = indice;
    // The order matters: the pages are recorded again with the highlight, then the page is
    // reached, and MostraTrovato scrolls to the run on the scene just rebuilt.
    FPreview->updatePreview();
    VaiAPagina(pagina + 1);
    MostraTrovato();
}

void TppXPrintPreview::MostraTrovato()
{
    if (!FVista || !FVista->scene() || FPaginaTrovata < 0 || FPaginaTrovata >= NumeroPagine())
        return;
    const QList<TTestoPagina> &testi = FDocumento.Pagine.at(FPaginaTrovata).Testi;
    if (FIndiceTrovato < 0 || FIndiceTrovato >= testi.size())
        return;
    // The preview's pages stand one under the other, each in the printer's pixels from its top left.
    QList<QGraphicsItem *> pagine;
    // Items without a parent are the pages; what is drawn inside them is left out.
    for (QGraphicsItem *i : FVista->scene()->items())
        if (!i->parentItem())
            pagine << i;
    // The scene lists its items by stacking and not by place, so sorting by height makes position
    // n the page n.
    std::sort(pagine.begin(), pagine.end(), [](QGraphicsItem *a, QGraphicsItem *b) { return a->pos().y() < b->pos().y(); });
    if (FPaginaTrovata >= pagine.size())
        return;
    // From points to the printer's pixels: at 96 dots per inch the factor is 1.33, and a run 72
    // points down lies 96 pixels down.
    const double k = FStampante->resolution() / 72.0;
    const QRectF r = testi.at(FIndiceTrovato).Rettangolo;
    // Scrolls no more than needed, keeping 40 pixels free at the sides of the run and 80 above and
    // below.
    FVista->ensureVisible(pagine.at(FPaginaTrovata)->mapRectToScene(QRectF(r.topLeft() * k, r.size() * k)), 40, 80);
}

bool TppXPrintPreview::eventFilter(QObject *o, QEvent *e)
{
    if (FVista && o == FVista->viewport()) {
        switch (e->type()) {
        case QEvent::MouseButtonRelease:
            // A left click anywhere on the pages works as the zoom button. Returning true ends the
            // event here, while the other buttons go on to the view.
            if (static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
                PulsanteZoom();
                return true;
            }
            break;
        case QEvent::Wheel: {
            const int passo = static_cast<QWheelEvent *>(e)->angleDelta().y();
            if (passo != 0) {
                QScrollBar *s = FVista->verticalScrollBar();
                // One wheel event moves three single steps whatever its size; a positive delta
                // scrolls up. A purely sideways turn has 0 here and is swallowed.
                for (int i = 0; i < 3; ++i)
                    s->triggerAction(passo > 0 ? QAbstractSlider::SliderSingleStepSub
                                               : QAbstractSlider::SliderSingleStepAdd);
            }
            return true;
        }
        case QEvent::ContextMenu:
            FPopup->exec(static_cast<QContextMenuEvent *>(e)->globalPos());
            return true;
        default: break;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TppXPrintPreview::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::LanguageChange)
        setWindowTitle(QStringLiteral("Anteprima di stampa"));
    QDialog::changeEvent(e);
}

namespace {
bool Mostra(TppXPrintPreview *w)
{
    // The window deletes itself once closed, so w must not be used after exec returns.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setWindowState(w->windowState() | Qt::WindowMaximized);
    w->exec();
    return true;
}
}  // namespace

bool MostraAnteprimaReport(QWidget *owner, const TDocumentoReport &documento, const TOpzioniAnteprima &opzioni)
{
    auto *w = new TppXPrintPreview(owner);
    QString errore;
    // On failure the window was never shown and will not delete itself, so it is deleted by hand.
    if (!w->ApriDocumento(documento, opzioni, errore)) {
        delete w;
        MostraErrore(QStringLiteral("Impossibile mostrare l'anteprima di stampa: %1").arg(errore));
        return false;
    }
    return Mostra(w);
}

bool MostraAnteprimaGenerata(QWidget *owner, TGeneratoreReport &generatore, const TOpzioniAnteprima &opzioni)
{
    TDocumentoReport documento;
    {
        // Declared before ripristino and so destroyed after it: the generator gets its own hook
        // back while the dialog that the temporary one points to still exists. The inner scope
        // also takes the dialog away before the preview opens. "Screen" makes it show the page
        // without the total.
        TXCancelDialog annulla(owner, QStringLiteral("Screen"));
        // The generator's own hook comes back however the generation ends.
        struct TRipristino {
            TGeneratoreReport &G;
            std::function<bool(const QString &)> Prima;
            ~TRipristino() { G.OnProgresso = std::move(Prima); }
        } ripristino{generatore, std::exchange(generatore.OnProgresso, annulla.Progresso())};
        // A generation that ends with false opens no preview and shows no message from here.
        if (!generatore.Genera(documento))
            return false;
    }
    return MostraAnteprimaReport(owner, documento, opzioni);
}

bool MostraArchivioReport(QWidget *owner, const QString &file)
{
    auto *w = new TppXPrintPreview(owner);
    try {
        // Opened with the default options; the file belongs to the caller and is still there after
        // the preview closes.
        w->ApriArchivio(file);
    } catch (const std::exception &e) {
        delete w;
        MostraErrore(QString::fromUtf8(e.what()));
        return false;
    }
    return Mostra(w);
}
