#pragma once
// The navigation panel's menu: one level of the menu tree at a time as a stack of painted entries
// (the folders on the way from the root first, then the folder's items), or the flat list of the
// commands a search finds. Entries are painted from the pictures of the image package "MainMenu".

#include <QImage>
#include <QScrollArea>

#include <functional>
#include <map>
#include <vector>

class TXMenu;
class TXMenuItem;
class TXMenuItems;
class TXResource;
class TXMainMenu;

// Pictures of the root entries, per area (1 to 8).
class TXMainMenuLevelZero {
public:
    // Every picture is read now; a missing one raises the package's error.
    explicit TXMainMenuLevelZero(const TXResource &risorsa);
    // Raise "Immagine non trovata." for an area without picture.
    const QImage &GetLeftPicture(int area) const;
    const QImage &GetIcon(int area) const;
    const QImage &Middle() const { return FMiddlePicture; }
    const QImage &Right() const { return FRightPicture; }

private:
    std::map<int, QImage> FLeftPictures, FIcons;
    QImage FMiddlePicture, FRightPicture;
};

// Pictures of the other entries; icons by the item's `ImageIndex` (0 to 5).
class TXMainMenuLevelOther {
public:
    explicit TXMainMenuLevelOther(const TXResource &risorsa);
    const QImage &Left() const { return FLeftPicture; }
    const QImage &Middle() const { return FMiddlePicture; }
    const QImage &Right() const { return FRightPicture; }
    const QImage &Icon(int indice) const;

private:
    QImage FLeftPicture, FMiddlePicture, FRightPicture;
    std::vector<QImage> FIcons;
};

class TXMainMenuItem : public QWidget {
    Q_OBJECT
public:
    TXMainMenuItem(TXMainMenu *menu, TXMenuItem *voce, int livello, const QString &hint, QWidget *parent);

    TXMenuItem *MenuItem() const { return FMenuItem; }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int valore);
    QString LabelCaption() const { return FLabelCaption; }
    void SetLabelCaption(const QString &valore);
    int Level() const { return FLevel; }
    // Also the left margin: `Level` x 15 pixels, not scaled.
    void SetLevel(int valore);
    int MarginLeft() const { return FLevel * 15; }
    bool MouseOver() const { return FMouseOver; }
    bool LevelZero() const;
    // The caption as it fits the entry's present width.
    QString TestoVisibile() const;
    // The tip: the whole caption first while it is cut, then the item's hint.
    QString Suggerimento() const;
    int AltezzaEntry() const;

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    void PaintLevelZero(QPainter &p, int larghezza, int altezza) const;
    void PaintLevelOther(QPainter &p, int larghezza, int altezza) const;
    void Componi(QPainter &p, const QImage &sinistra, const QImage &mezzo, const QImage &destra, const QImage &icona,
                 int larghezza, int altezza) const;
    int TestoX(const QImage &sinistra, const QImage &icona) const;
    void AggiornaSuggerimento();

    TXMainMenu *FMainMenu;
    TXMenuItem *FMenuItem;
    int FImageIndex = 0;
    QString FLabelCaption;
    QString FHint;
    int FLevel = 0;
    bool FMouseOver = false;
    bool FPremuto = false;
};

class TXMainMenu : public QScrollArea {
    Q_OBJECT
public:
    // `menu` null: the process-wide `XMenu`. The package's pictures are read now.
    TXMainMenu(QWidget *parent, const TXResource &pacchetto, TXMenu *menu = nullptr);
    ~TXMainMenu() override;

    // The folder browsed before a search when a search is on screen, else the root.
    void ShowRoot();
    // The commands whose description holds the text; an empty text shows the root.
    void Search(const QString &testo);

    QColor BackgroundColor() const;
    void SetBackgroundColor(const QColor &colore);

    std::function<void(TXMenuItem *)> OnSelectMenu;
    std::function<void(TXMainMenu *)> OnAfterSelectMenu;
    // The entry right-clicked (null outside any entry) and the point in the clicked control.
    std::function<void(TXMainMenuItem *, int, int)> OnShowPopupMenu;

    const std::vector<TXMainMenuItem *> &Entries() const { return FItems; }
    bool SearchShowing() const { return FSearchShowing; }
    const TXMenuItems *LastItemsShowed() const { return FLastItemsShowed; }
    TXMenu &Menu() const { return *FMenu; }
    const TXMainMenuLevelZero &LevelZero() const { return FLevelZero; }
    const TXMainMenuLevelOther &LevelOther() const { return FLevelOther; }

    void SelectItem(TXMainMenuItem *entry);
    void ShowPopupMenu(TXMainMenuItem *entry, int x, int y);

protected:
    void wheelEvent(QWheelEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void ShowItems(const TXMenuItems &items, const QString &testo);
    void Disponi();

    TXMenu *FMenu;
    TXMainMenuLevelZero FLevelZero;
    TXMainMenuLevelOther FLevelOther;
    QWidget *FContenuto;
    const TXMenuItems *FLastItemsShowed = nullptr;
    bool FSearchShowing = false;
    std::vector<TXMainMenuItem *> FItems;
};
