#pragma once
// The menu views as the main window sees them: the navigation frame, the tree window `KMenu` and
// the standard menu bar, behind the main window's menu-view interface.

#include "shell/mainwindow/viste_principali.h"

class TKMenu;
class TXMainMenuFrame;

class TVisteMenu : public IVisteMenu {
public:
    ~TVisteMenu() override;
    void CreaViste(QWidget *pannelloMenu, QWidget *finestra, std::function<void()> dopoSceltaRapida) override;
    void InitializeMenu() override;
    void AggiornaMenu() override;
    void Visualizza(int tipo, const QRect &area) override;
    void ImpostaBounds(const QRect &area) override;
    void NascondiMenuAlbero() override;
    void MostraMenuAlbero() override;
    bool MenuAlberoVisibile() const override;
    void AttivaMenuAlbero() override;
    bool HaPreferiti() const override;
    void InitStandardMenu(QMenuBar *barra, int posizione) override;
    void PulisciStandardMenu(QMenuBar *barra, int posizione) override;
    void SaveFavorites() override;
    void Chiudi() override;

    TXMainMenuFrame *Frame() const { return FFrame; }

private:
    TXMainMenuFrame *FFrame = nullptr;
};

// Installs the program's menu views in the main window's interface.
void InstallaVisteMenuStandard();
