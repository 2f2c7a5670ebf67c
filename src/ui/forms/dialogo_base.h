#pragma once
// The base of the modal dialogs: "&Esegui" and "&Chiudi", scaling, new-look button images, saved
// grid layouts, Enter and arrow keys between fields, and the window-picture commands.

#include "ui/controls/contenitori_tasti.h"

#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

// Saves a picture of the window as PNG in the folder "Bitmaps" of the user's data, named after its
// class without the first two characters; `interno` takes the client area only. Returns the file.
QString SalvaImmagineFinestra(QWidget *finestra, bool interno);

class TfdlgBase : public QDialog, public TContenitoreTasti {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfdlgBase(QWidget *owner = nullptr);
    ~TfdlgBase() override;

    QPushButton *btOk = nullptr;
    QPushButton *btAnnulla = nullptr;
    QMenu *PopupBitmap = nullptr;
    QAction *mnuSalvabitmap = nullptr;
    QAction *mnuSalvaPngInterno = nullptr;

    // The steps that follow the design (scaling, images, the saved layout): run once, by the
    // dialog registry's creator or else at the first showing.
    void CompletaCreazione();

    bool TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica) override;

protected:
    // A descendant's own creation steps: call the base first.
    virtual void FormCreate();
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    bool FCreato = false;
    bool FAdattatoAlContenuto = false;
};

class TfdlgBaseICO : public TfdlgBase {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TfdlgBaseICO(QWidget *owner = nullptr);
    QLabel *AppIcon = nullptr;

protected:
    void FormCreate() override;
};
