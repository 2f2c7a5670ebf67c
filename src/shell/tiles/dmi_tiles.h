#pragma once
// The dashboard's data module: the tiles of the login database's `Tiles` that the user may use and
// has not hidden, in the user's order, one tile control each; background refresh at start and
// every 305 s, manual refresh of one tile, click to the detail or the menu choice, and the user's
// layout in `UtentiDitte`.`Posizioni` (application 1).

#include "data/tipi_database.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QTimer;
class TNotificationBuilder;
class TNotificationScript;
class TNotificationScriptResult;
class TXDatabase;
class TXLetturaProtetta;
class TXQuery;
class TXTile;
class TXTileFrame;

// One row of `Tiles` with its area's description.
struct TRigaTile {
    QString IdTile;
    QString DsTile;
    int IdTileArea = 0;
    QString SceltaMenu;
    QString TileData;
    QString DsTileArea;
};

class TDMITiles : public QObject {
    Q_OBJECT

public:
    static constexpr int IntervalloTimer = 305000;

    explicit TDMITiles(QObject *parent = nullptr);
    ~TDMITiles() override;

    // The process's instance.
    static void InizializzaTiles(TXTileFrame *frame, TXDatabase *connessione);
    static void AvviaAggiornamentoTile();
    static TDMITiles *GetInstance();
    static bool EsisteIstanza();
    // Frees the instance (end of the program, tests), stopping a background run first.
    static void LiberaTiles();

    TXQuery *qElencoTiles;
    TXQuery *QDetailQuery;
    TXQuery *qAccessi;
    TXQuery *TUtenti;
    QTimer *Timer;

    virtual void CreateTileManager(TXDatabase *connessione);
    virtual void LoadTiles();
    virtual void ExecuteTiles();
    virtual void ReloadTiles();
    virtual void TileManagerComplete(TNotificationBuilder *builder);
    virtual void TileClick(TXTile *tile);
    virtual void TileRefresh(TXTile *tile);
    virtual void ConfigTileClick(QObject *sender);
    virtual void UpdateTile(TXTile *tile, const TNotificationScriptResult &risultato);
    virtual bool TileAbilitata(const QString &scelta);
    virtual bool ModuloAbilitato(const QString &modulo);
    virtual void ReadTileConfig(QStringList &ordine, QStringList &nascoste);
    // Raises a clear message, storing nothing, when the user has no row to keep it in.
    virtual void WriteTileConfig(const QStringList &ordine, const QStringList &nascoste);
    // A tick while a refresh still runs is skipped: the next one tries again.
    void TimerTimer();

    // Every row of `Tiles`, in the order of the query (the configuration dialog lists them all).
    std::vector<TRigaTile> RigheTiles();
    TNotificationBuilder *TileManager() const { return FTileManager.get(); }
    TXTileFrame *TileFrame() const { return FTileFrame; }

    // The texts sent.
    static QString SQLElencoTiles();
    static QString SQLAccessi(TTipoDataBase tipo);
    // The layout: "[Ordered]" and "[Hidden]" with one id a line.
    static QString TestoLayout(const QStringList &ordine, const QStringList &nascoste);
    static void LeggiLayout(const QString &testo, QStringList &ordine, QStringList &nascoste);

    // The dialogs, replaceable by the tests: the detail (true when the user asked for the choice)
    // and the configuration (true when saved).
    static std::function<void(QWidget *owner, TNotificationScript *script, TXQuery *query)> ProcMostraDettaglio;
    static std::function<bool(QWidget *owner)> ProcConfigTile;

private:
    void NuovoTileManager();
    void AggiungiTile(const QString &id);
    void EseguiScelta(const QString &scelta);

    TXTileFrame *FTileFrame = nullptr;  // not owned
    std::unique_ptr<TNotificationBuilder> FTileManager;
    TXDatabase *FSQLConnection = nullptr;  // not owned
    std::unique_ptr<TXLetturaProtetta> FLetturaDettaglio;  // where the detail queries run
    std::vector<TRigaTile> FRighe;  // the rows read at the last loading
};
