/*
 * Lets the user change a report's layout in a modal window: a tree of bands and components, a
 * property table, a preview of the first page, and the list of functions. Edits go to the
 * TModelloDesigner, after which the window rebuilds what shows them and generates the page again.
 * FSelezionato, a plain pointer into the model, is what the panels and commands share, so it must
 * point to a live object before a refresh. FRiempiendo tells the window's own filling from the
 * user's changes. ModificaReport opens the model, runs the window and answers whether it was
 * saved.
 */
#include "reports/designer/designer_report.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "platform/cartelle_speciali.h"
#include "reports/engine/funzioni_report.h"
#include "ui/applicazione.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
constexpr int RuoloOggetto = Qt::UserRole + 1;
// The page as on a 96 dpi screen at 100%: one point is this many pixels.
constexpr double PixelPerPunto = 96.0 / 72.0;
// The grey around the sheet.
constexpr int Bordo = 10;

}  // namespace

// --- page view

TVistaPaginaDesigner::TVistaPaginaDesigner(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaginaDesigner"));
}

void TVistaPaginaDesigner::ImpostaPagina(const TAnteprimaDesigner *anteprima, const TAnteprimaDesigner *senza)
{
    // Both previews stay the caller's and are kept by address, so they must stay alive while the
    // view shows them. Even when the same addresses come again their content may be new: the tint
    // is dropped and the layout asked for a new size.
    FAnteprima = anteprima;
    FSenza = senza;
    FEvidenza = QImage();
    updateGeometry();
    update();
}

// The page fills the width it is given, never below half its size on screen.
double TVistaPaginaDesigner::Scala(int larghezza) const
{
    // Without a usable page the screen scale is answered, which also keeps the division below from
    // meeting a zero width.
    if (!FAnteprima || !FAnteprima->Ok || FAnteprima->Pagina.Dimensione.width() <= 0)
        return PixelPerPunto;
    // With a page 595 points wide, a view of 820 pixels gives 800 / 595 = 1.34 pixels per point;
    // one of 300 would give 0.47 and is held at 0.67.
    return std::max(PixelPerPunto / 2, (larghezza - 2 * Bordo) / FAnteprima->Pagina.Dimensione.width());
}

QSize TVistaPaginaDesigner::sizeHint() const
{
    if (!FAnteprima || !FAnteprima->Ok)
        return {200, 200};
    const QSizeF d = FAnteprima->Pagina.Dimensione * PixelPerPunto;
    return {int(d.width()) + 2 * Bordo, int(d.height()) + 2 * Bordo};
}

QSize TVistaPaginaDesigner::minimumSizeHint() const
{
    if (!FAnteprima || !FAnteprima->Ok)
        return {200, 200};
    // The least width matches the lower limit of Scala: in a narrower space the scroll area has to
    // scroll. The height is a mere token, as the real one comes from heightForWidth.
    const QSizeF d = FAnteprima->Pagina.Dimensione * (PixelPerPunto / 2);
    return {int(d.width()) + 2 * Bordo, 200};
}

bool TVistaPaginaDesigner::hasHeightForWidth() const
{
    return FAnteprima && FAnteprima->Ok;
}

int TVistaPaginaDesigner::heightForWidth(int larghezza) const
{
    if (!hasHeightForWidth())
        return 200;
    return int(FAnteprima->Pagina.Dimensione.height() * Scala(larghezza)) + 2 * Bordo;
}

namespace {
QImage Immagine(const TPaginaReport &pagina, double scala)
{
    const QSizeF d = pagina.Dimensione * scala;
    // Rounded up and at least one pixel each way, because a painter cannot work on an empty image.
    // Opaque white makes two pictures comparable pixel by pixel.
    QImage img(std::max(1, int(std::ceil(d.width()))), std::max(1, int(std::ceil(d.height()))), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Pixels per point times 72 points per inch, divided by the page's units per inch, is pixels
    // per unit.
    const double s = scala * 72.0 / UnitaPerPollice;
    p.scale(s, s);
    DisegnaPagina(p, pagina);
    return img;
}
}  // namespace

QImage TVistaPaginaDesigner::Evidenza(int larghezza) const
{
    if (!FAnteprima || !FAnteprima->Ok || !FSenza || !FSenza->Ok)
        return {};
    const double scala = Scala(larghezza);
    // Two whole pages are drawn for one tint, and both painting and clicking ask for it, so the
    // last one is kept until the scale changes or ImpostaPagina drops it.
    if (!FEvidenza.isNull() && qFuzzyCompare(FScalaEvidenza, scala))
        return FEvidenza;
    FScalaEvidenza = scala;
    // The component is found by difference: the page with it against the page without it. Whatever
    // else shifts when it is left out is tinted too.
    const QImage con = Immagine(FAnteprima->Pagina, scala);
    const QImage senza = Immagine(FSenza->Pagina, scala);
    // Blocks of a few pixels where the component draws anything, tinted whole: a glyph's
    // pixels alone would be hard to see.
    constexpr int Blocco = 4;
    FEvidenza = QImage(con.size(), QImage::Format_ARGB32_Premultiplied);
    FEvidenza.fill(Qt::transparent);
    QPainter p(&FEvidenza);
    const QColor tinta(0, 120, 215, 70);
    // A single differing pixel tints its block and ends the search in it: one at (10, 5) colours
    // the square from (8, 4) to (11, 7).
    for (int by = 0; by < con.height(); by += Blocco)
        for (int bx = 0; bx < con.width(); bx += Blocco) {
            bool diverso = false;
            for (int y = by; y < std::min(by + Blocco, con.height()) && !diverso; ++y) {
                const auto *a = reinterpret_cast<const QRgb *>(con.constScanLine(y));
                // Pictures of different size cannot be compared, so each block then counts as
                // different and the whole page is tinted.
                const auto *b = senza.size() == con.size() ? reinterpret_cast<const QRgb *>(senza.constScanLine(y)) : nullptr;
                for (int x = bx; x < std::min(bx + Blocco, con.width()) && !diverso; ++x)
                    diverso = !b || a[x] != b[x];
            }
            if (diverso)
                p.fillRect(QRect(bx, by, Blocco, Blocco), tinta);
        }
    return FEvidenza;
}

void TVistaPaginaDesigner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Dark));
    if (!FAnteprima || !FAnteprima->Ok)
        return;
    const double scala = Scala(width());
    const QSizeF d = FAnteprima->Pagina.Dimensione * scala;
    const QRectF foglio(Bordo, Bordo, d.width(), d.height());
    p.fillRect(foglio.translated(3, 3), QColor(0, 0, 0, 60));
    p.fillRect(foglio, Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(foglio.topLeft());
    // Keeps a tint being dragged, and anything the page draws beyond its edge, off the grey
    // surround.
    p.setClipRect(QRectF(QPointF(0, 0), d));
    // Points to the fixed unit of the page's picture.
    const double s = scala * 72.0 / UnitaPerPollice;
    // The scale applies to the page's units alone. The tint is already in pixels, so it must be
    // drawn after the restore, while the shift to the sheet's corner stays in force.
    p.save();
    p.scale(s, s);
    DisegnaPagina(p, FAnteprima->Pagina);
    p.restore();
    const QImage evidenza = Evidenza(width());
    if (!evidenza.isNull())
        p.drawImage(QPointF(FSpostamento), evidenza);
}

double TVistaPaginaDesigner::MmPerPixel() const
{
    // Millimetres per point over pixels per point: at the screen scale 0.3528 / 1.3333 = 0.26 mm
    // for each pixel.
    return 25.4 / 72.0 / Scala(width());
}

void TVistaPaginaDesigner::mousePressEvent(QMouseEvent *e)
{
    // A drag starts on the tinted component only.
    const QImage evidenza = Evidenza(width());
    // The tint has no border around it, so the border is taken off the position. valid() comes
    // first because a null image or a click outside has no pixel to read.
    const QPoint p = e->position().toPoint() - QPoint(Bordo, Bordo);
    FTrascina = e->button() == Qt::LeftButton && evidenza.valid(p) && qAlpha(evidenza.pixel(p)) > 0;
    FInizio = e->position().toPoint();
    FSpostamento = QPoint();
    if (FTrascina)
        setCursor(Qt::SizeAllCursor);
    QWidget::mousePressEvent(e);
}

void TVistaPaginaDesigner::mouseMoveEvent(QMouseEvent *e)
{
    if (FTrascina) {
        FSpostamento = e->position().toPoint() - FInizio;
        update();
    }
    QWidget::mouseMoveEvent(e);
}

void TVistaPaginaDesigner::mouseReleaseEvent(QMouseEvent *e)
{
    if (FTrascina && e->button() == Qt::LeftButton) {
        FTrascina = false;
        unsetCursor();
        const QPoint d = e->position().toPoint() - FInizio;
        FSpostamento = QPoint();
        update();
        // Rounds to half millimetres: 10 pixels at 0.2646 are 2.65 mm and become 2.5. Less than a
        // quarter of a millimetre becomes 0, so a plain click moves nothing.
        const auto mezzi = [](double mm) { return std::round(mm * 2) / 2; };
        const double dx = mezzi(d.x() * MmPerPixel()), dy = mezzi(d.y() * MmPerPixel());
        if (dx != 0 || dy != 0)
            Q_EMIT Trascinato(dx, dy);
    }
    QWidget::mouseReleaseEvent(e);
}

// --- the window

TFDesignerReport::TFDesignerReport(QWidget *owner, std::unique_ptr<TModelloDesigner> modello, const QString &file)
    : QDialog(owner), FModello(std::move(modello)), FFile(file)
{
    setObjectName(QStringLiteral("DesignerReport"));
    setWindowTitle(TitoloApplicazioneImpostato() + QStringLiteral(" [Modifica report]"));
    setWindowIcon(QApplication::windowIcon());
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setModal(true);
    // The order matters: the fillers need the controls, Seleziona looks its object up in the
    // filled tree, and the saved geometry comes last so that it overrides the default sizes.
    CreaControlli();
    RiempiFunzioni();
    RiempiAlbero();
    Seleziona(&FModello->Report());
    AggiornaPagina();
    LeggiImpostazioni();
}

TFDesignerReport::~TFDesignerReport() = default;

void TFDesignerReport::CreaControlli()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("BarraDesigner"));
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addWidget(barra);

    QAction *salva = barra->addAction(QStringLiteral("Salva"));
    salva->setObjectName(QStringLiteral("Salva"));
    salva->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    salva->setToolTip(QStringLiteral("Salva il layout nel modello del report (Ctrl+S)"));
    connect(salva, &QAction::triggered, this, [this] { Salva(); });
    barra->addSeparator();

    auto *menuAggiungi = new QMenu(this);
    menuAggiungi->setObjectName(QStringLiteral("MenuAggiungi"));
    // The components' kinds, then the bands the report does not have yet.
    connect(menuAggiungi, &QMenu::aboutToShow, this, [this, menuAggiungi] {
        // Built again at each opening because the missing bands change with the model.
        menuAggiungi->clear();
        const QStringList tipi = TModelloDesigner::TipiComponente();
        for (int i = 0; i < tipi.size(); ++i)
            connect(menuAggiungi->addAction(tipi[i]), &QAction::triggered, this, [this, i] { Aggiungi(i); });
        const QStringList bande = FModello->BandeMancanti();
        if (!bande.isEmpty())
            menuAggiungi->addSeparator();
        for (const QString &b : bande)
            connect(menuAggiungi->addAction(QStringLiteral("Banda: ") + b), &QAction::triggered, this, [this, b] {
                if (TBandaReport *nuova = FModello->AggiungiBanda(b)) {
                    // Set before Cambiato, so that the rebuilt tree marks the new band and the
                    // page is refreshed for it. Seleziona then finds the same object selected and
                    // fills the properties without refreshing the tint a second time.
                    FSelezionato = nuova;
                    Cambiato();
                    Seleziona(nuova);
                }
            });
    });
    auto *aggiungi = new QToolButton(this);
    aggiungi->setObjectName(QStringLiteral("Aggiungi"));
    aggiungi->setText(QStringLiteral("Aggiungi"));
    aggiungi->setToolTip(QStringLiteral("Aggiunge un componente alla banda selezionata"));
    aggiungi->setMenu(menuAggiungi);
    aggiungi->setPopupMode(QToolButton::InstantPopup);
    barra->addWidget(aggiungi);

    FElimina = barra->addAction(QStringLiteral("Elimina"));
    FElimina->setObjectName(QStringLiteral("Elimina"));
    FElimina->setShortcut(QKeySequence(Qt::Key_Delete));
    FElimina->setToolTip(QStringLiteral("Elimina il componente selezionato (Canc)"));
    connect(FElimina, &QAction::triggered, this, &TFDesignerReport::EliminaSelezionato);
    barra->addSeparator();

    struct TSpostamento {
        const char *Testo;
        QKeyCombination Tasto;
        double Dx, Dy;
    };
    const TSpostamento spostamenti[] = {
        {"Sinistra", Qt::CTRL | Qt::Key_Left, -1, 0},
        {"Destra", Qt::CTRL | Qt::Key_Right, 1, 0},
        {"Su", Qt::CTRL | Qt::Key_Up, 0, -1},
        {"Giù", Qt::CTRL | Qt::Key_Down, 0, 1},
    };
    for (const TSpostamento &s : spostamenti) {
        QAction *a = barra->addAction(QString::fromUtf8(s.Testo));
        a->setObjectName(QStringLiteral("Sposta") + QString::fromUtf8(s.Testo));
        a->setShortcut(QKeySequence(s.Tasto));
        a->setToolTip(QStringLiteral("Sposta il componente di 1 mm (%1)").arg(QKeySequence(s.Tasto).toString(QKeySequence::NativeText)));
        const double dx = s.Dx, dy = s.Dy;
        connect(a, &QAction::triggered, this, [this, dx, dy] { Sposta(dx, dy); });
        FSposta << a;
    }
    barra->addSeparator();
    QAction *chiudi = barra->addAction(QStringLiteral("Chiudi"));
    chiudi->setObjectName(QStringLiteral("Chiudi"));
    connect(chiudi, &QAction::triggered, this, &TFDesignerReport::reject);

    FDivisore = new QSplitter(Qt::Horizontal, this);
    FDivisore->setObjectName(QStringLiteral("DivisoreDesigner"));
    layout->addWidget(FDivisore, 1);

    FDivisoreSinistro = new QSplitter(Qt::Vertical, FDivisore);
    FAlbero = new QTreeWidget(FDivisoreSinistro);
    FAlbero->setObjectName(QStringLiteral("AlberoReport"));
    FAlbero->setHeaderLabel(QStringLiteral("Bande e componenti"));
    connect(FAlbero, &QTreeWidget::currentItemChanged, this, [this] { AlberoSelezionato(); });

    FProprieta = new QTableWidget(0, 2, FDivisoreSinistro);
    FProprieta->setObjectName(QStringLiteral("ProprietaReport"));
    FProprieta->setHorizontalHeaderLabels({QStringLiteral("Proprietà"), QStringLiteral("Valore")});
    FProprieta->verticalHeader()->hide();
    FProprieta->horizontalHeader()->setStretchLastSection(true);
    FProprieta->setSelectionMode(QAbstractItemView::SingleSelection);
    FProprieta->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                | QAbstractItemView::AnyKeyPressed);
    connect(FProprieta, &QTableWidget::itemChanged, this, &TFDesignerReport::ValoreCambiato);

    auto *centro = new QWidget(FDivisore);
    auto *lc = new QVBoxLayout(centro);
    lc->setContentsMargins(0, 0, 0, 0);
    FErrorePagina = new QLabel(centro);
    FErrorePagina->setObjectName(QStringLiteral("ErrorePagina"));
    FErrorePagina->setWordWrap(true);
    FErrorePagina->setStyleSheet(QStringLiteral("color: #a00000"));
    FErrorePagina->hide();
    lc->addWidget(FErrorePagina);
    auto *scorrimento = new QScrollArea(centro);
    // setWidget takes ownership, hence no parent. Without the resizable setting the page would
    // keep its size hint instead of following the width of the pane.
    FPagina = new TVistaPaginaDesigner;
    scorrimento->setWidgetResizable(true);
    scorrimento->setWidget(FPagina);
    lc->addWidget(scorrimento, 1);

    auto *destra = new QWidget(FDivisore);
    auto *ld = new QVBoxLayout(destra);
    ld->setContentsMargins(0, 0, 0, 0);
    FFunzioni = new QTreeWidget(destra);
    ld->addWidget(FFunzioni, 1);
    FFunzioni->setObjectName(QStringLiteral("FunzioniReport"));
    FFunzioni->setColumnCount(2);
    FFunzioni->setHeaderLabels({QStringLiteral("Funzione"), QStringLiteral("Dichiarazione")});
    auto *firma = new QLabel(destra);
    firma->setObjectName(QStringLiteral("FirmaFunzione"));
    firma->setWordWrap(true);
    firma->setTextInteractionFlags(Qt::TextSelectableByMouse);
    firma->setMinimumHeight(firma->fontMetrics().lineSpacing() * 3);
    ld->addWidget(firma);
    // The whole declaration of the function chosen, which the column cuts.
    connect(FFunzioni, &QTreeWidget::currentItemChanged, firma, [firma](QTreeWidgetItem *i) {
        firma->setText(i ? i->text(1) : QString());
    });

    // Removing and moving act on the component chosen in the tree or on the page, never while a
    // property is being typed.
    for (QAction *a : QList<QAction *>{FElimina} + FSposta) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        FAlbero->addAction(a);
        FPagina->addAction(a);
    }
    // The shortcuts above work while the page has the focus, which a plain widget does not take on
    // a click.
    FPagina->setFocusPolicy(Qt::ClickFocus);
    connect(FPagina, &TVistaPaginaDesigner::Trascinato, this, [this](double dx, double dy) { Sposta(dx, dy); });

    FDivisore->setStretchFactor(0, 0);
    FDivisore->setStretchFactor(1, 1);
    FDivisore->setStretchFactor(2, 0);
    FDivisore->setSizes({300, 620, 300});
    FDivisoreSinistro->setSizes({300, 300});
    resize(1240, 760);
}

void TFDesignerReport::RiempiFunzioni()
{
    FFunzioni->clear();
    const TRBRegistroFunzioni &r = RegistroFunzioniReport();
    for (const QString &cat : r.Categorie()) {
        auto *c = new QTreeWidgetItem(FFunzioni, {cat});
        for (const auto &f : r.Funzioni(cat)) {
            auto *i = new QTreeWidgetItem(c, {f->Nome(), f->Firma()});
            i->setToolTip(0, f->Firma());
            i->setToolTip(1, f->Firma());
        }
        c->setExpanded(true);
    }
    FFunzioni->resizeColumnToContents(0);
}

void TFDesignerReport::RiempiAlbero()
{
    // clear() and setCurrentItem() both report a change of current item; without the flag
    // AlberoSelezionato would take it for the user's choice and lose FSelezionato.
    FRiempiendo = true;
    FAlbero->clear();
    QList<QTreeWidgetItem *> genitori;
    QTreeWidgetItem *corrente = nullptr;
    for (const TNodoDesigner &n : FModello->Albero()) {
        // The flat list becomes a tree through the chain of open parents, cut back to the node's
        // level: after levels 0, 1, 2 a node of level 1 leaves one parent, the first. The list
        // must therefore name parents before their children.
        while (genitori.size() > n.Livello)
            genitori.removeLast();
        auto *i = genitori.isEmpty() ? new QTreeWidgetItem(FAlbero) : new QTreeWidgetItem(genitori.last());
        i->setText(0, n.Testo);
        i->setData(0, RuoloOggetto, QVariant::fromValue(quintptr(n.Oggetto)));
        genitori.append(i);
        if (n.Oggetto == FSelezionato)
            corrente = i;
    }
    FAlbero->expandAll();
    if (corrente)
        FAlbero->setCurrentItem(corrente);
    FRiempiendo = false;
}

void TFDesignerReport::Seleziona(TOggettoReport *o)
{
    const bool altro = o != FSelezionato;
    FSelezionato = o;
    for (QTreeWidgetItemIterator it(FAlbero); *it; ++it)
        if ((*it)->data(0, RuoloOggetto).value<quintptr>() == quintptr(o)) {
            // The flag keeps AlberoSelezionato out, which would repeat the refresh done just
            // below.
            FRiempiendo = true;
            FAlbero->setCurrentItem(*it);
            FRiempiendo = false;
        }
    RiempiProprieta();
    AggiornaAzioni();
    if (altro)
        AggiornaEvidenza();
}

void TFDesignerReport::AlberoSelezionato()
{
    if (FRiempiendo)
        return;
    QTreeWidgetItem *i = FAlbero->currentItem();
    FSelezionato = i ? reinterpret_cast<TOggettoReport *>(i->data(0, RuoloOggetto).value<quintptr>()) : nullptr;
    RiempiProprieta();
    AggiornaAzioni();
    AggiornaEvidenza();
}

void TFDesignerReport::AggiornaAzioni()
{
    // Bands and the report itself can be neither moved nor deleted here; a disabled action also
    // ignores its shortcut.
    const bool componente = dynamic_cast<TComponenteReport *>(FSelezionato) != nullptr;
    FElimina->setEnabled(componente);
    for (QAction *a : FSposta)
        a->setEnabled(componente);
}

void TFDesignerReport::RiempiProprieta()
{
    FRiempiendo = true;
    // Emptied first, so that the combos of the previous object go with their rows and none is left
    // on a row that needs plain text.
    FProprieta->setRowCount(0);
    const QList<TProprietaDesigner> lista = FModello->Proprieta(FSelezionato);
    FProprieta->setRowCount(int(lista.size()));
    for (int r = 0; r < lista.size(); ++r) {
        const TProprietaDesigner &p = lista[r];
        auto *nome = new QTableWidgetItem(p.Nome);
        nome->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        FProprieta->setItem(r, 0, nome);
        if (p.Tipo == TTipoProprieta::Scelta || p.Tipo == TTipoProprieta::Logico) {
            auto *item = new QTableWidgetItem(p.Valore);
            // The cell under the combo cannot be edited, but still holds the value, so that
            // MostraValori can treat each row alike.
            item->setFlags(Qt::ItemIsEnabled);
            FProprieta->setItem(r, 1, item);
            auto *combo = new QComboBox;
            combo->setObjectName(p.Nome);
            const QString proprieta = p.Nome;
            // A field may also be typed: the list holds the pipeline's fields, or none at all.
            const bool scrivibile = p.Nome == QLatin1String("Campo");
            combo->setEditable(scrivibile);
            if (scrivibile) {
                combo->setInsertPolicy(QComboBox::NoInsert);
                // Without insertion the combo does not report a typed text: the edit field does.
                connect(combo->lineEdit(), &QLineEdit::returnPressed, this, [this, combo, proprieta] {
                    if (!FRiempiendo)
                        Applica(proprieta, combo->currentText());
                });
            }
            combo->addItems(p.Scelte);
            // A value outside the choices is added to them: setCurrentText on a list that cannot
            // be typed in selects existing entries only, and another value would be shown in its
            // place.
            if (!p.Scelte.contains(p.Valore))
                combo->addItem(p.Valore);
            combo->setCurrentText(p.Valore);
            // textActivated fires on the user's choice alone, not when the code sets the text. The
            // name is captured by value, as p lives no longer than the local list.
            connect(combo, &QComboBox::textActivated, this, [this, proprieta](const QString &testo) {
                if (!FRiempiendo)
                    Applica(proprieta, testo);
            });
            // Strong focus leaves the wheel out, so rolling over a combo does not give it the
            // focus on which eventFilter decides.
            combo->setFocusPolicy(Qt::StrongFocus);
            combo->installEventFilter(this);
            FProprieta->setCellWidget(r, 1, combo);
        } else {
            FProprieta->setItem(r, 1, new QTableWidgetItem(p.Valore));
        }
    }
    FProprieta->resizeColumnToContents(0);
    FRiempiendo = false;
}

bool TFDesignerReport::eventFilter(QObject *o, QEvent *e)
{
    // The wheel over a list the user is not in scrolls the table: it must not change a property.
    if (e->type() == QEvent::Wheel)
        if (auto *combo = qobject_cast<QComboBox *>(o); combo && !combo->hasFocus()) {
            QCoreApplication::sendEvent(FProprieta->viewport(), e);
            return true;
        }
    return QDialog::eventFilter(o, e);
}

void TFDesignerReport::ValoreCambiato(QTableWidgetItem *item)
{
    // Ignores the window's own filling and the name column; a combo's change reaches Applica
    // through its own signal.
    if (FRiempiendo || item->column() != 1)
        return;
    const QTableWidgetItem *nome = FProprieta->item(item->row(), 0);
    if (nome)
        Applica(nome->text(), item->text());
}

void TFDesignerReport::Applica(const QString &proprieta, const QString &valore)
{
    // The same value again (a list and its edit field both report it) is no change.
    for (const TProprietaDesigner &p : FModello->Proprieta(FSelezionato))
        if (p.Nome == proprieta && p.Valore == valore)
            return MostraValori();
    try {
        // A refusal comes back as text or as an exception. Either way the model's values are shown
        // again at the end, so a rejected entry does not stay in the cell.
        const QString errore = FModello->Imposta(FSelezionato, proprieta, valore);
        if (!errore.isEmpty())
            MostraErrore(errore);
        else
            Cambiato();
    } catch (const EXError &e) {
        MostraErrore(e.Message());
    } catch (const std::exception &e) {
        MostraErrore(QString::fromUtf8(e.what()));
    }
    MostraValori();
}

// The values as the model keeps them: a refused one comes back, an accepted one normalised. The
// rows stay (their editors may be closing right now): only their values change.
void TFDesignerReport::MostraValori()
{
    // Without the flag each setText would report a change and lead back into Applica.
    FRiempiendo = true;
    const QList<TProprietaDesigner> lista = FModello->Proprieta(FSelezionato);
    // A change may alter which properties exist, so rows and list are matched by number and name;
    // a row that no longer fits keeps its text.
    for (int r = 0; r < lista.size() && r < FProprieta->rowCount(); ++r) {
        if (!FProprieta->item(r, 0) || FProprieta->item(r, 0)->text() != lista[r].Nome)
            continue;
        if (QTableWidgetItem *i = FProprieta->item(r, 1))
            i->setText(lista[r].Valore);
        if (auto *combo = qobject_cast<QComboBox *>(FProprieta->cellWidget(r, 1)))
            combo->setCurrentText(lista[r].Valore);
    }
    FRiempiendo = false;
}

void TFDesignerReport::Cambiato()
{
    RiempiAlbero();
    AggiornaPagina();
}

void TFDesignerReport::AggiornaPagina()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QElapsedTimer tempo;
    tempo.start();
    // The time measured here decides in AggiornaEvidenza whether a second generation is
    // affordable. The view holds the address of FAnteprima, so the closing call must tell it of
    // the new content.
    FAnteprima = FModello->PrimaPagina();
    FMsGenerazione = tempo.elapsed();
    QApplication::restoreOverrideCursor();
    FErrorePagina->setVisible(!FAnteprima.Ok);
    FErrorePagina->setText(FAnteprima.Errore);
    AggiornaEvidenza();
}

void TFDesignerReport::AggiornaEvidenza()
{
    FSenzaSelezionato = TAnteprimaDesigner();
    auto *c = dynamic_cast<TComponenteReport *>(FSelezionato);
    // The tint costs a second generation at every choice: not for reports that take long.
    if (c && FAnteprima.Ok && FMsGenerazione <= FMsMassimiEvidenza) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FSenzaSelezionato = FModello->PrimaPagina(c);
        QApplication::restoreOverrideCursor();
    }
    // Null when there is nothing to compare. The page can then not be dragged either, though the
    // move actions still work on a component.
    FPagina->ImpostaPagina(&FAnteprima, FSenzaSelezionato.Ok ? &FSenzaSelezionato : nullptr);
}

void TFDesignerReport::Aggiungi(int tipo)
{
    // With a component selected, the new one goes into the same band; with the report selected
    // there is no band, and the user is asked to choose one.
    auto *banda = dynamic_cast<TBandaReport *>(FSelezionato);
    if (!banda)
        if (auto *c = dynamic_cast<TComponenteReport *>(FSelezionato))
            banda = FModello->Nodo(c).Banda;
    if (!banda) {
        MostraInformazione(QStringLiteral("Selezionare la banda in cui aggiungere il componente."));
        return;
    }
    TComponenteReport *c = FModello->Aggiungi(banda, tipo);
    if (!c)
        return;
    FSelezionato = c;
    Cambiato();
    Seleziona(c);
}

void TFDesignerReport::EliminaSelezionato()
{
    auto *c = dynamic_cast<TComponenteReport *>(FSelezionato);
    if (!c)
        return;
    if (!ChiediConferma(QStringLiteral("Eliminare il componente '%1'?").arg(c->Nome)))
        return;
    // Asked before the deletion, after which c must not be used. Selecting the band before
    // Cambiato gives the refresh a live object.
    TBandaReport *banda = FModello->Nodo(c).Banda;
    if (!FModello->Elimina(c))
        return;
    FSelezionato = banda;
    Cambiato();
    Seleziona(banda);
}

void TFDesignerReport::Sposta(double dx, double dy)
{
    auto *c = dynamic_cast<TComponenteReport *>(FSelezionato);
    if (!c || !FModello->SpostaDi(c, dx, dy))
        return;
    // Moving leaves the tree as it is, so just the page and the values are refreshed. Steps come
    // from the toolbar as 1 mm and from a drag in half millimetres.
    AggiornaPagina();
    MostraValori();
}

bool TFDesignerReport::Salva()
{
    try {
        FModello->Salva(FFile);
    } catch (const EXError &e) {
        MostraErrore(e.Message());
        // The answer matters to ChiusuraConsentita: a failed save keeps the window open.
        return false;
    }
    // Stays set through later changes, even discarded ones: ModificaReport reports that the file
    // was written at least once.
    FSalvato = true;
    if (!FModello->CopiaOriginale().isEmpty())
        MostraInformazione(QStringLiteral("Il file che c'era prima è stato conservato in '%1'.").arg(FModello->CopiaOriginale()));
    return true;
}

bool TFDesignerReport::ChiusuraConsentita()
{
    if (!FModello->Modificato())
        return true;
    const TRispostaUi r = Ui().Domanda(QStringLiteral("Il layout del report è stato modificato. Si desidera salvarlo?"),
                                       TTipoMessaggio::Conferma, puSi | puNo | puAnnulla, TRispostaUi::Si);
    if (r == TRispostaUi::Annulla)
        return false;
    // No drops the changes; Yes lets the window close if the save succeeds.
    return r == TRispostaUi::No || Salva();
}

void TFDesignerReport::reject()
{
    // Closing the window comes here too, already asked.
    if (!FChiudibile && !ChiusuraConsentita())
        return;
    // Tells closeEvent and reject that the question was answered. Closing by the title bar asks in
    // closeEvent, and QDialog's handler then calls reject, which must not ask again. Cleared
    // afterwards so a later closing asks anew.
    FChiudibile = true;
    ScriviImpostazioni();
    QDialog::reject();
    FChiudibile = false;
}

void TFDesignerReport::closeEvent(QCloseEvent *e)
{
    if (!FChiudibile && !ChiusuraConsentita()) {
        e->ignore();
        return;
    }
    FChiudibile = true;
    QDialog::closeEvent(e);
    FChiudibile = false;
}

QString TFDesignerReport::FileImpostazioni() const
{
    return CartelleSpeciali().ApplDataLocale() + QStringLiteral("RBuilder.ini");
}

void TFDesignerReport::LeggiImpostazioni()
{
    const QSettings s(FileImpostazioni(), QSettings::IniFormat);
    if (s.contains(QStringLiteral("Designer/Finestra")))
        restoreGeometry(s.value(QStringLiteral("Designer/Finestra")).toByteArray());
    // With nothing saved yet the state is empty, restoreState refuses it and the sizes from
    // CreaControlli stay.
    FDivisore->restoreState(s.value(QStringLiteral("Designer/Divisore")).toByteArray());
    FDivisoreSinistro->restoreState(s.value(QStringLiteral("Designer/DivisoreSinistro")).toByteArray());
}

void TFDesignerReport::ScriviImpostazioni() const
{
    const QString file = FileImpostazioni();
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSettings s(file, QSettings::IniFormat);
    s.setValue(QStringLiteral("Designer/Finestra"), saveGeometry());
    s.setValue(QStringLiteral("Designer/Divisore"), FDivisore->saveState());
    s.setValue(QStringLiteral("Designer/DivisoreSinistro"), FDivisoreSinistro->saveState());
}

bool ModificaReport(QWidget *owner, const TReport &report, const QString &pathModello, const TDatiDesigner &dati)
{
    if (pathModello.trimmed().isEmpty()) {
        MostraInformazione(QStringLiteral("Modifica layout non disponibile per il report selezionato!"));
        return false;
    }
    std::unique_ptr<TModelloDesigner> modello;
    QString messaggio;
    try {
        modello = TModelloDesigner::Apri(report, pathModello, dati, messaggio);
    } catch (const EXError &e) {
        MostraErrore(e.Message());
        return false;
    }
    // A message without an exception is a warning: the window opens all the same.
    if (!messaggio.isEmpty())
        MostraAvviso(messaggio);
    TFDesignerReport dlg(owner, std::move(modello), pathModello);
    dlg.exec();
    // The window closes through reject even after a save, so its own result says nothing;
    // Salvato() does.
    return dlg.Salvato();
}
