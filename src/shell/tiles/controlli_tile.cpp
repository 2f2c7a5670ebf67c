/*
 * Draws and runs the dashboard's column of tiles. A frame builds a title bar and a scroll area;
 * the scroll area owns the pictures and lends them by pointer to each tile it creates, so the
 * tiles may not use them once the scroll area is gone. A tile paints its own background in
 * paintEvent and places child labels over it by hand, refitting the title at every resize and the
 * value whenever it is set. Clicks reach a tile through an event filter on two of its labels, then
 * go to the tile's handlers, which the frame has pointed at its own callbacks.
 */
#include "shell/tiles/controlli_tile.h"

#include "base/errori.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/controls/scala.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QColor ColoreTesto(0x3C, 0x3C, 0x3C);
const QColor ColoreBarra(0x00, 0x36, 0x3A);
const QColor ColoreTitoloBarra(0xFF, 0xCC, 0x00);
// The types for which the package is asked for a left strip and an icon. Type 2 has to stay here:
// the tile's constructor and paintEvent both rely on its pictures.
const TXTileType TipiConImmagini[] = {2, 3, 4, 5, 6, 8};

// The box is given a height of 1 << 20 so that only the width limits the wrapping, and the result
// is the height the whole text needs.
int AltezzaTesto(const QFont &font, int larghezza, const QString &testo)
{
    return QFontMetrics(font).boundingRect(QRect(0, 0, larghezza, 1 << 20), Qt::TextWordWrap, testo).height();
}

// Strips spaces and also line breaks, tabs and other control characters, since all of them sort at
// or below the space.
QString TaglioFinale(QString s)
{
    while (!s.isEmpty() && s.back() <= QLatin1Char(' '))
        s.chop(1);
    return s;
}

// The tile places its labels itself: a fixed size keeps a label's new text from asking the tile
// for a layout it does not have, and plain text spares the rich-text test at every change.
QLabel *Etichetta(QWidget *parent, int dimensione, bool grassetto, const QColor &colore)
{
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPointSize(dimensione);
    f.setBold(grassetto);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colore);
    l->setPalette(p);
    return l;
}
// The size is fixed before the move, so later changes must go through setFixedWidth or
// setFixedSize, as resizeEvent does; a plain resize would be held to the old size.
void Colloca(QLabel *l, const QRect &r)
{
    l->setFixedSize(r.size());
    l->move(r.topLeft());
}
}  // namespace

// Cuts one character at a time from the end and measures again with the dots included, because the
// dots themselves may cause another line. If "Ordini aperti" is too tall it tries "Ordini
// apert...", and once it is down to "Ordini " the blank goes too, giving "Ordini...". A title that
// fits comes back untouched, trailing blanks included; when nothing fits the result is just "...".
QString AdattaTitoloTile(const QFont &font, int larghezza, int altezza, const QString &titolo, bool &accorciato)
{
    accorciato = false;
    QString testo = titolo;
    QString misurato = titolo;
    while (!testo.isEmpty() && AltezzaTesto(font, larghezza, misurato) > altezza) {
        testo.chop(1);
        testo = TaglioFinale(testo);
        misurato = testo + QStringLiteral("...");
        accorciato = true;
    }
    return accorciato ? misurato : titolo;
}

TValoreAdattato AdattaValoreTile(QFont font, int dimensioneIniziale, int larghezza, const QString &valore)
{
    // The largest size from the initial one down to 5 at which the value fits; below that "***".
    // A text's width grows with the size, so the search starts where the width at the initial
    // size says the fit lies and walks from there: two or three measurements instead of one per
    // point, which a whole dashboard filled at once would pay for every tile.
    font.setBold(false);
    font.setPointSize(dimensioneIniziale);
    // Kept before the search changes the font's size, because the vertical shift at the end is
    // measured against it.
    const int altezzaIniziale = QFontMetrics(font).height();
    // Eight pixels of the label's width are kept free around the value.
    const int limite = larghezza - 8;
    // Sets the size on the shared font as a side effect, so after any call the font holds the last
    // size tried and not necessarily the chosen one.
    const auto larga = [&font, &valore, limite](int dimensione) {
        font.setPointSize(dimensione);
        return QFontMetrics(font).horizontalAdvance(valore) > limite;
    };
    TValoreAdattato r{valore, dimensioneIniziale, 0};
    const int minima = 5;
    const int iniziale = QFontMetrics(font).horizontalAdvance(valore);
    if (iniziale > limite) {
        if (dimensioneIniziale <= minima) {
            r.Testo = QStringLiteral("***");
        } else {
            // First guess by proportion: with 14 points, a limit of 46 and a measured width of 92
            // it is 14 * 46 / 92 = 7. The product is taken in 64 bits so that it can't overflow,
            // and a limit of zero or less goes straight to the minimum.
            int d = limite <= 0 ? minima : int(qint64(dimensioneIniziale) * limite / iniziale);
            // The initial size is already known to be too wide, so the guess stays at least one
            // point below it.
            d = qBound(minima, d, dimensioneIniziale - 1);
            if (larga(d)) {
                // Walks down while the next smaller size is still too wide. It stops either at 5,
                // which is then known not to fit, or one point above the first size that fits,
                // hence the last step down below.
                while (d > minima && larga(d - 1))
                    --d;
                if (d == minima)
                    r.Testo = QStringLiteral("***");
                else
                    --d;
            } else {
                // The guess fits, so larger sizes are tried until one is too wide or the initial
                // size is reached.
                while (d + 1 < dimensioneIniziale && !larga(d + 1))
                    ++d;
            }
            // The asterisks are shown at the initial size; the reduced size is for a value that is
            // really displayed.
            r.Dimensione = r.Testo == valore ? d : dimensioneIniziale;
        }
    }
    // The search may have left another size in the font, so the chosen one is set again before its
    // height is measured. If the line height drops from 22 to 12, the shift is 10 pixels.
    font.setPointSize(r.Dimensione);
    r.Spostamento = altezzaIniziale - QFontMetrics(font).height();
    return r;
}

// ---------------------------------------------------------------- TXTileImages

TXTileImages::TXTileImages(const TXResource &risorsa)
{
    for (TXTileType t : TipiConImmagini) {
        // Resource names carry the type as two digits, so type 2 reads "Left02" and "Icon02".
        const QString due = QStringLiteral("%1").arg(int(t), 2, 10, QLatin1Char('0'));
        risorsa.AssignTo(QStringLiteral("Left") + due, FLeftImages[t]);
        risorsa.AssignTo(QStringLiteral("Icon") + due, FIcons[t]);
    }
    risorsa.AssignTo(QStringLiteral("TileLeft"), FLeftTileImage);
    risorsa.AssignTo(QStringLiteral("TileMiddle"), FMiddleTileImage);
    risorsa.AssignTo(QStringLiteral("TileRight"), FRightTileImage);
    risorsa.AssignTo(QStringLiteral("Refresh"), FRefreshImage);
}

// Hands out a reference into the map, valid as long as this object lives. HaImmagini tells
// beforehand whether the call would raise; it looks at the left strips only, which is enough
// because the constructor fills both maps for the same types.
const QImage &TXTileImages::GetLeftImage(TXTileType tipo) const
{
    const auto it = FLeftImages.find(tipo);
    if (it == FLeftImages.end())
        throw EXError(QStringLiteral("Tipo di immagine non trovata"));
    return it->second;
}

const QImage &TXTileImages::GetIcon(TXTileType tipo) const
{
    const auto it = FIcons.find(tipo);
    if (it == FIcons.end())
        throw EXError(QStringLiteral("Tipo di immagine non trovata"));
    return it->second;
}

// ---------------------------------------------------------------- TXTile

TXTile::TXTile(const TXTileImages *immagini, QWidget *parent) : QFrame(parent), FImages(immagini)
{
    setFrameShape(QFrame::NoFrame);
    // The height is that of the background picture, since paintEvent repeats the pictures sideways
    // only and never stretches them.
    setFixedHeight(FImages->FLeftTileImage.height());

    FTitoloLabel = Etichetta(this, ScalaValore(10), true, ColoreTesto);
    FTitoloLabel->setObjectName(QStringLiteral("TitoloLabel"));
    FTitoloLabel->setWordWrap(true);
    FTitoloLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // These positions are the starting layout; resizeEvent later keeps the left and top ones and
    // recomputes what depends on the tile's width.
    Colloca(FTitoloLabel, QRect(ScalaValore(55), ScalaValore(12), ScalaValore(124), ScalaValore(36)));

    FDataOraLabel = Etichetta(this, ScalaValore(8), false, Qt::white);
    FDataOraLabel->setObjectName(QStringLiteral("DataOraLabel"));
    Colloca(FDataOraLabel, QRect(ScalaValore(53), ScalaValore(67), ScalaValore(59), ScalaValore(14)));

    FValoreLabel = Etichetta(this, ScalaValore(14), true, ColoreTesto);
    FValoreLabel->setObjectName(QStringLiteral("ValoreLabel"));
    FValoreLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Colloca(FValoreLabel, QRect(ScalaValore(124), ScalaValore(58), ScalaValore(54), ScalaValore(23)));
    // The labels have no click signal, so the tile watches their mouse events in eventFilter.
    FValoreLabel->installEventFilter(this);

    const QImage &aggiorna = FImages->FRefreshImage;
    const QImage &sinistra = FImages->GetLeftImage(2);
    FRefreshImage = new QLabel(this);
    FRefreshImage->setObjectName(QStringLiteral("RefreshImage"));
    FRefreshImage->setPixmap(QPixmap::fromImage(aggiorna));
    // Centred on the left strip, with two thirds of the picture's own height left free below it.
    // For a strip of 50 by 90 and a picture of 16 by 16 the corner is (50 + 2 - 16) / 2 = 18
    // across and 90 - 16 - 10 = 64 down.
    FRefreshImage->setGeometry((sinistra.width() + 2 - aggiorna.width()) / 2,
                               sinistra.height() - aggiorna.height() - (2 * aggiorna.height()) / 3, aggiorna.width(),
                               aggiorna.height());
    FRefreshImage->setToolTip(QStringLiteral("Aggiorna"));
    FRefreshImage->installEventFilter(this);
}

void TXTile::SetTitolo(const QString &titolo)
{
    if (titolo == FTitolo)
        return;
    FTitolo = titolo;
    AdattaTitolo();
}

// Starts from the full title in FTitolo and not from the label's text, so a title shortened in a
// narrow tile grows back when the tile widens. The tooltip gives the full title only when the
// label can't show it.
void TXTile::AdattaTitolo()
{
    bool accorciato = false;
    FTitoloLabel->setText(AdattaTitoloTile(FTitoloLabel->font(), FTitoloLabel->width(), FTitoloLabel->height(), FTitolo,
                                           accorciato));
    FTitoloLabel->setToolTip(accorciato ? FTitolo : QString());
}

QString TXTile::DataOra() const { return FDataOraLabel->text(); }

void TXTile::SetDataOra(const QString &testo) { FDataOraLabel->setText(testo); }

// Returns what the label shows, which is "***" when the value given to SetValore did not fit.
QString TXTile::Valore() const { return FValoreLabel->text(); }

void TXTile::SetValore(const QString &valore)
{
    const TValoreAdattato a = AdattaValoreTile(font(), ScalaValore(14), FValoreLabel->width(), valore);
    FValoreLabel->setText(a.Testo);
    QFont f = FValoreLabel->font();
    f.setPointSize(a.Dimensione);
    FValoreLabel->setFont(f);
    // The vertical position is computed from the fixed base and not from the current one, so
    // repeated calls don't add up their shifts. The horizontal one is left as resizeEvent set it.
    FValoreLabel->move(FValoreLabel->x(), ScalaValore(58) + a.Spostamento);
}

QString TXTile::Hint() const { return FValoreLabel->toolTip(); }

void TXTile::SetHint(const QString &testo) { FValoreLabel->setToolTip(testo); }

void TXTile::SetTipoTile(TXTileType tipo)
{
    if (tipo == FTipoTile)
        return;
    FTipoTile = tipo;
    update();
}

// The hand cursor tells the user that the value reacts to a click; an empty handler takes it away
// again.
void TXTile::SetOnClick(TXOnTileNotifyEvent e)
{
    FOnClick = std::move(e);
    if (FOnClick)
        FValoreLabel->setCursor(Qt::PointingHandCursor);
    else
        FValoreLabel->unsetCursor();
}

void TXTile::SetOnRefresh(TXOnTileNotifyEvent e)
{
    FOnRefresh = std::move(e);
    if (FOnRefresh)
        FRefreshImage->setCursor(Qt::PointingHandCursor);
    else
        FRefreshImage->unsetCursor();
}

// The value label moves to the right edge first, because the date's width is measured up to it. If
// ScalaValore leaves the numbers as they are, a tile 300 wide gives the title 230, puts the value
// at 231 and leaves the date 231 - 53 - 15 = 163. The value needs no refitting, as its label keeps
// its width.
void TXTile::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    const int margine = ScalaValore(15);
    FTitoloLabel->setFixedWidth(qMax(0, width() - FTitoloLabel->x() - margine));
    FValoreLabel->move(width() - FValoreLabel->width() - margine, FValoreLabel->y());
    FDataOraLabel->setFixedWidth(qMax(0, FValoreLabel->x() - FDataOraLabel->x() - margine));
    AdattaTitolo();
}

bool TXTile::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
        // The last alternative only gives the reference something to bind to; the test on the
        // label below keeps it from being called for another object.
        const TXOnTileNotifyEvent &gestore = o == FValoreLabel ? FOnClick : o == FRefreshImage ? FOnRefresh : FOnClick;
        if ((o == FValoreLabel || o == FRefreshImage) && gestore) {
            const TXOnTileNotifyEvent copia = gestore;  // the handler may replace the tile's handlers
            ProteggiEvento([&] { copia(this); });
            // The release counts as handled and goes no further; without a handler it takes the
            // normal path.
            return true;
        }
    }
    return QFrame::eventFilter(o, e);
}

// Composes the tile in a pixmap and shows it in one go, so no half-drawn state is visible.
void TXTile::paintEvent(QPaintEvent *)
{
    // A type without pictures of its own is drawn with those of type 2.
    const TXTileType tipo = FImages->HaImmagini(FTipoTile) ? FTipoTile : 2;
    const QImage &sinistra = FImages->GetLeftImage(tipo);
    const QImage &icona = FImages->GetIcon(tipo);
    const QImage &destra = FImages->FRightTileImage;
    const QColor colore = palette().color(QPalette::Window);
    QPixmap buffer(size());
    buffer.fill(colore);
    {
        QPainter p(&buffer);
        p.drawImage(0, 0, sinistra);
        int x = sinistra.width();
        p.drawImage(x, 0, FImages->FLeftTileImage);
        x += FImages->FLeftTileImage.width();
        const int limite = width() - destra.width();
        // An empty middle picture has width 0; the step of at least 1 keeps the loop from running
        // forever.
        const int passo = qMax(1, FImages->FMiddleTileImage.width());
        while (x < limite) {
            p.drawImage(x, 0, FImages->FMiddleTileImage);
            x += passo;
        }
        // The last middle piece may run past the place of the right picture. With a tile 200 wide,
        // a right picture of 15, middle pieces of 20 and a start at 60, the last one is drawn at
        // 180 and crosses 185. The background colour covers the excess, which would otherwise show
        // through any transparent part of the right picture.
        p.fillRect(QRect(QPoint(limite, 0), QPoint(buffer.width() - 1, buffer.height() - 1)), colore);
        p.drawImage(limite, 0, destra);
        p.drawImage((sinistra.width() + ScalaValore(2) - icona.width()) / 2, icona.height() / 4, icona);
    }
    QPainter(this).drawPixmap(0, 0, buffer);
}

// ---------------------------------------------------------------- TXTiles

TXTiles::TXTiles(const TXResource &risorsa, QWidget *parent) : QScrollArea(parent), FImages(risorsa)
{
    setObjectName(QStringLiteral("Tiles"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FColonna = new QWidget;
    FColonna->setObjectName(QStringLiteral("ColonnaTile"));
    FLayout = new QVBoxLayout(FColonna);
    FLayout->setContentsMargins(3, 3, 0, 3);
    FLayout->setSpacing(10);
    // The stretch stays the last entry of the layout and pushes the tiles to the top.
    FLayout->addStretch(1);
    setWidget(FColonna);
    // The wheel moves the column by one line of the bar.
    verticalScrollBar()->setSingleStep(qMax(1, FImages.FLeftTileImage.height() / 3));
}

// The members go before the base class deletes the column with its tiles, so FImages is already
// gone by then. A destructor added to TXTile must therefore not touch the pictures.
TXTiles::~TXTiles() = default;

TXTile *TXTiles::Add()
{
    auto *t = new TXTile(&FImages, FColonna);
    t->setObjectName(QStringLiteral("Tile%1").arg(FTiles.size() + 1));
    // Inserts before the closing stretch: with two tiles the layout holds three entries and the
    // new one goes to index 2.
    FLayout->insertWidget(FLayout->count() - 1, t);
    // Qt doesn't show a child by itself when its parent is already visible.
    t->show();
    FTiles.push_back(t);
    return t;
}

// Deleting a tile also takes it out of the column and its layout, so only the pointers are left to
// drop. Pointers obtained from Add or Tile are invalid afterwards, and the names start again from
// "Tile1".
void TXTiles::Clear()
{
    for (TXTile *t : FTiles)
        delete t;
    FTiles.clear();
}

// ---------------------------------------------------------------- TXTileFrame

TXTileFrame::TXTileFrame(QWidget *parent) : QFrame(parent), FParent(parent) { Costruisci(NewLook().Tile()); }

TXTileFrame::TXTileFrame(QWidget *parent, const TXResource &risorsa) : QFrame(parent), FParent(parent)
{
    Costruisci(risorsa);
}

void TXTileFrame::Costruisci(const TXResource &risorsa)
{
    setObjectName(QStringLiteral("TileFrame"));
    setFrameShape(QFrame::NoFrame);
    auto *verticale = new QVBoxLayout(this);
    verticale->setContentsMargins(0, 0, 0, 0);
    verticale->setSpacing(0);

    TileTopPanel = new QFrame(this);
    TileTopPanel->setObjectName(QStringLiteral("TileTopPanel"));
    TileTopPanel->setFixedHeight(41);
    // Without this the panel would not paint the bar colour set in its palette.
    TileTopPanel->setAutoFillBackground(true);
    QPalette pb = TileTopPanel->palette();
    pb.setColor(QPalette::Window, ColoreBarra);
    pb.setColor(QPalette::WindowText, ColoreTitoloBarra);
    TileTopPanel->setPalette(pb);
    QFont fb = TileTopPanel->font();
    fb.setBold(true);
    TileTopPanel->setFont(fb);
    auto *barra = new QHBoxLayout(TileTopPanel);
    barra->setContentsMargins(5, 5, 6, 6);

    TileImage = new QLabel(TileTopPanel);
    TileImage->setObjectName(QStringLiteral("TileImage"));
    QImage icona;
    risorsa.AssignTo(QStringLiteral("IconTile"), icona);
    TileImage->setPixmap(QPixmap::fromImage(icona));
    TileImage->setFixedSize(icona.size());
    barra->addWidget(TileImage);

    TileTitleLabel = new QLabel(QStringLiteral("Dashboard"), TileTopPanel);
    TileTitleLabel->setObjectName(QStringLiteral("TileTitleLabel"));
    barra->addWidget(TileTitleLabel);
    barra->addStretch(1);

    ConfigSpeedButton = new QToolButton(TileTopPanel);
    ConfigSpeedButton->setObjectName(QStringLiteral("ConfigSpeedButton"));
    ConfigSpeedButton->setAutoRaise(true);
    ConfigSpeedButton->setFixedSize(29, 29);
    ConfigSpeedButton->setToolTip(QStringLiteral("Configura dashboard..."));
    QImage glifo;
    risorsa.AssignTo(QStringLiteral("ConfigTile"), glifo);
    ConfigSpeedButton->setIcon(QIcon(QPixmap::fromImage(glifo)));
    ConfigSpeedButton->setIconSize(glifo.size());
    connect(ConfigSpeedButton, &QToolButton::clicked, this, [this] { ProteggiEvento([this] { ConfigSpeedButtonClick(); }); });
    barra->addWidget(ConfigSpeedButton);
    verticale->addWidget(TileTopPanel);

    FTiles = new TXTiles(risorsa, this);
    verticale->addWidget(FTiles, 1);

    // With a parent the frame joins its layout, creating one without margins if there is none.
    // Without a parent it is left unshown for the caller to place.
    if (FParent) {
        if (!FParent->layout()) {
            auto *l = new QVBoxLayout(FParent);
            l->setContentsMargins(0, 0, 0, 0);
        }
        FParent->layout()->addWidget(this);
        show();
    }
}

// The tile gets small forwarders that look up the frame's callbacks at the moment of the click, so
// these can be assigned or replaced after the tiles exist. As the forwarders are never empty, the
// hand cursor appears even while no callback is set.
TXTile *TXTileFrame::AddTile()
{
    TXTile *t = FTiles->Add();
    t->SetOnClick([this](TXTile *tile) {
        if (FOnTileClick)
            FOnTileClick(tile);
    });
    t->SetOnRefresh([this](TXTile *tile) {
        if (FOnTileRefresh)
            FOnTileRefresh(tile);
    });
    return t;
}

void TXTileFrame::Clear() { FTiles->Clear(); }

QColor TXTileFrame::BackgroundColor() const { return FTiles->widget()->palette().color(QPalette::Window); }

// Colours both the viewport and the column inside it. The tiles inherit the column's palette, and
// paintEvent takes its background from there.
void TXTileFrame::SetBackgroundColor(const QColor &colore)
{
    for (QWidget *w : {static_cast<QWidget *>(FTiles->viewport()), FTiles->widget()}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, colore);
        w->setPalette(p);
        w->setAutoFillBackground(true);
    }
}

void TXTileFrame::ConfigSpeedButtonClick()
{
    if (FOnConfigTileClick)
        FOnConfigTileClick(this);
}
