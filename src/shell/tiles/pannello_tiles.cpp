#include "shell/tiles/pannello_tiles.h"

#include "shell/mainwindow/viste_principali.h"
#include "shell/tiles/controlli_tile.h"
#include "shell/tiles/dmi_tiles.h"

#include <QPalette>
#include <QPointer>

namespace {
class TPannelloDashboard : public IPannelloTiles {
public:
    void CreaFrame(QWidget *pannelloTile) override
    {
        FFrame = new TXTileFrame(pannelloTile);
        FFrame->SetBackgroundColor(FFrame->palette().color(QPalette::Button));
    }
    void InizializzaTiles(TXDatabase *connessione) override
    {
        if (!TDMITiles::EsisteIstanza())
            TDMITiles::InizializzaTiles(FFrame, connessione);
    }
    void AvviaAggiornamentoTile() override { TDMITiles::AvviaAggiornamentoTile(); }
    void Chiudi() override
    {
        TDMITiles::LiberaTiles();  // stops a background run first
        delete FFrame.data();
    }

private:
    QPointer<TXTileFrame> FFrame;
};
}  // namespace

void InstallaDashboardTiles()
{
    static TPannelloDashboard pannello;
    InstallaPannelloTiles(&pannello);
}
