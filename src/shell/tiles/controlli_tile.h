#pragma once
// The dashboard's controls: the image set of the tile package, the painted tile, the scrollable
// column of tiles and the frame with its title bar. The fitting of title and value is plain
// functions over font metrics.

#include <QFrame>
#include <QImage>
#include <QScrollArea>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class QLabel;
class QToolButton;
class QVBoxLayout;
class TXResource;

using TXTileType = quint8;

class TXTile;
using TXOnTileNotifyEvent = std::function<void(TXTile *ATile)>;

// --- fitting, without widgets
// The title in a word-wrapped box of that width and height: the longest start of it followed by
// "..." that fits, or the title itself.
QString AdattaTitoloTile(const QFont &font, int larghezza, int altezza, const QString &titolo, bool &accorciato);
struct TValoreAdattato {
    QString Testo;      // the value, or "***" when even size 6 would not fit
    int Dimensione = 0;  // point size
    int Spostamento = 0;  // how much lower the label goes to keep the baseline
};
// `font` is the value's plain font; `dimensioneIniziale` the scaled 14.
TValoreAdattato AdattaValoreTile(QFont font, int dimensioneIniziale, int larghezza, const QString &valore);

class TXTileImages {
public:
    // Reads every picture of the package; a missing one raises the package's error.
    explicit TXTileImages(const TXResource &risorsa);

    // Raise "Tipo di immagine non trovata" for a type without pictures.
    const QImage &GetLeftImage(TXTileType tipo) const;
    const QImage &GetIcon(TXTileType tipo) const;
    bool HaImmagini(TXTileType tipo) const { return FLeftImages.count(tipo) > 0; }

    QImage FLeftTileImage, FMiddleTileImage, FRightTileImage, FRefreshImage;

private:
    std::map<TXTileType, QImage> FLeftImages;
    std::map<TXTileType, QImage> FIcons;
};

class TXTile : public QFrame {
    Q_OBJECT

public:
    explicit TXTile(const TXTileImages *immagini, QWidget *parent = nullptr);

    QString Titolo() const { return FTitolo; }
    void SetTitolo(const QString &titolo);
    QString DataOra() const;
    void SetDataOra(const QString &testo);
    QString Valore() const;
    void SetValore(const QString &valore);
    QString Hint() const;
    void SetHint(const QString &testo);
    TXTileType TipoTile() const { return FTipoTile; }
    void SetTipoTile(TXTileType tipo);
    const TXOnTileNotifyEvent &OnClick() const { return FOnClick; }
    void SetOnClick(TXOnTileNotifyEvent e);
    const TXOnTileNotifyEvent &OnRefresh() const { return FOnRefresh; }
    void SetOnRefresh(TXOnTileNotifyEvent e);

    QString FSceltaMenu;

    QLabel *FTitoloLabel;
    QLabel *FDataOraLabel;
    QLabel *FValoreLabel;
    QLabel *FRefreshImage;

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void AdattaTitolo();
    const TXTileImages *FImages;
    TXTileType FTipoTile = 2;
    QString FTitolo;
    TXOnTileNotifyEvent FOnClick, FOnRefresh;
};

class TXTiles : public QScrollArea {
    Q_OBJECT

public:
    explicit TXTiles(const TXResource &risorsa, QWidget *parent = nullptr);
    ~TXTiles() override;

    TXTile *Add();
    void Clear();
    int Count() const { return int(FTiles.size()); }
    TXTile *Tile(int i) const { return FTiles[i]; }
    const TXTileImages &Images() const { return FImages; }

private:
    TXTileImages FImages;
    QWidget *FColonna;
    QVBoxLayout *FLayout;
    std::vector<TXTile *> FTiles;
};

class TXTileFrame : public QFrame {
    Q_OBJECT

public:
    // Fills the parent; the tile package comes from the new look.
    explicit TXTileFrame(QWidget *parent);
    TXTileFrame(QWidget *parent, const TXResource &risorsa);

    TXTile *AddTile();
    void Clear();
    TXTiles *Tiles() const { return FTiles; }
    QColor BackgroundColor() const;
    void SetBackgroundColor(const QColor &colore);
    void ConfigSpeedButtonClick();

    QFrame *TileTopPanel;
    QLabel *TileImage;
    QLabel *TileTitleLabel;
    QToolButton *ConfigSpeedButton;

    TXOnTileNotifyEvent FOnTileClick, FOnTileRefresh;
    std::function<void(QObject *ASender)> FOnConfigTileClick;

private:
    void Costruisci(const TXResource &risorsa);
    QWidget *FParent;
    TXTiles *FTiles = nullptr;
};
