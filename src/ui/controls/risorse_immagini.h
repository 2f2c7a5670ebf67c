#pragma once
// The new look and its image packages: zip files ".xres" in the folder "XResources" beside the
// executable, one per kind of image and scale, from which buttons, menus, tiles, the navigator
// and logos take their pictures.

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>

class QAbstractButton;
class QColor;
class QIcon;
class QImage;

enum TXResourceType { rtNone, rtPng, rtBitmap, rtIco };

class TXResourceItem {
public:
    // The kind follows the file's extension, in any letter case.
    TXResourceItem(const QString &nomeFile, QByteArray dati);

    TXResourceType ResourceType() const { return FResourceType; }
    const QByteArray &Stream() const { return FStream; }

    // Each requires its kind of item and raises "Tipo di risorsa non valida." otherwise.
    QImage GetPng() const;
    // The PNG drawn on an image of its size filled with the colour.
    QImage GetBitmap(const QColor &trasparente) const;
    QImage GetBitmap() const;
    QIcon GetIcon() const;

private:
    QImage Decodifica(const char *formato) const;

    QString FNomeFile;
    QByteArray FStream;
    TXResourceType FResourceType = rtNone;
};

class TXResource {
public:
    explicit TXResource(int scalePercent);
    ~TXResource();

    // Replaces the items with the package's files; a missing or broken package, or two files
    // with the same key, raise an Italian message naming the file.
    void LoadFromFile(const QString &nomeFile);

    int ScalePercent() const { return FScalePercent; }
    int Count() const { return int(FResources.size()); }
    // An image name's key: lower case, the percentage inserted before a final ".e" or ".d".
    QString Chiave(const QString &nome) const;
    bool CheckItem(const QString &nome) const;
    // Raises "Risorsa %s non trovata." with the name as given.
    const TXResourceItem &GetItem(const QString &nome) const;

    // The item's PNG.
    void AssignTo(const QString &nome, QImage &immagine) const;
    // The image on the colour; without it, its ".E" and ".D" images side by side (enabled, disabled).
    void AssignTo(const QString &nome, QImage &immagine, const QColor &trasparente) const;
    // The same choice for a button: one image, or the ".E" and ".D" images as the normal and
    // disabled pixmaps of the icon; drawn on a transparent ground, at device ratio 1.
    QIcon Icona(const QString &nome) const;

private:
    int FScalePercent;
    std::map<QString, std::unique_ptr<TXResourceItem>> FResources;
};

class TXNewLook {
public:
    TXNewLook();
    ~TXNewLook();

    bool UseNewLook() const { return FUseNewLook; }
    // Also switches the tile dashboard.
    void SetUseNewLook(bool valore);
    bool UseTileDashboard() const { return FUseTileDashboard; }
    // Raises "La gestione delle tile richiede il newlook attivo." when turned on without the new look.
    void SetUseTileDashboard(bool valore);
    QString LookStyle() const { return FLookStyle; }
    // A different style frees the loaded packages: they are read again from its folder.
    void SetLookStyle(const QString &valore);
    // The executable's folder + "/XResources" unless set otherwise; setting it frees the packages.
    QString ResourceFolder() const { return FResourceFolder; }
    void SetResourceFolder(const QString &cartella);

    // Loaded on first use for the scale then in force; a package that fails to load is dropped
    // and its error reaches the caller.
    TXResource &MainMenu();
    TXResource &Tile();
    TXResource &Buttons();
    TXResource &Navigator();
    TXResource &Loghi();

    // With the new look on, puts the named image of "Buttons" on the button; see `TXResource::Icona`.
    void SetButtonImage(const QString &nome, QAbstractButton *pulsante, const QColor &trasparente);

private:
    TXResource &Pacchetto(std::unique_ptr<TXResource> &p, const QString &nome, bool perStile);
    void LiberaPacchetti();

    bool FUseNewLook = false;
    bool FUseTileDashboard = false;
    QString FLookStyle;
    QString FResourceFolder;
    std::unique_ptr<TXResource> FMainMenu, FTile, FButtons, FNavigator, FLoghi;
};

TXNewLook &NewLook();

// A two-state glyph of the program's resources ("KKDBN_FIRST" ...): enabled and disabled
// pixmaps of one icon; a null icon for an unknown name.
QIcon GlifoRisorsa(const QString &nome);
