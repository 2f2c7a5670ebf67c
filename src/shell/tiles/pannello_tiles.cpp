#include "shell/tiles/pannello_tiles.h"

#include "shell/mainwindow/viste_principali.h"
#include "shell/tiles/controlli_tile.h"
#include "shell/tiles/dmi_tiles.h"
#include "ui/controls/controlli_comuni.h"

#include <QPalette>
#include <QPointer>

namespace {
class TPannelloDashboard : public IPannelloTiles {
public:
    void CreaFrame(QWidget *pannelloTile) override
    {
        // The window is being built: a tile package that cannot be read is reported and the
        // window goes on without a dashboard.
        try {
            FFrame = new TXTileFrame(pannelloTile);
            FFrame->SetBackgroundColor(FFrame->palette().color(QPalette::Button));
        } catch (...) {
            GestisciEccezione(std::current_exception());
        }
    }
    void InizializzaTiles(TXDatabase *connessione) override
    {
        if (FFrame && !TDMITiles::EsisteIstanza())
            TDMITiles::InizializzaTiles(FFrame, connessione);
    }
    void AvviaAggiornamentoTile() override
    {
        if (FFrame && TDMITiles::EsisteIstanza())
            TDMITiles::AvviaAggiornamentoTile();
    }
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
