#pragma once
// "Organizza preferiti": renames, deletes and reorders the favourites of the menu model on a
// working list; only "&Ok" rebuilds the favourites folder from it.

#include "shell/menu/menu_viste_regole.h"

#include <QDialog>
#include <QListWidget>

class QLabel;
class QPushButton;
class TXMenu;

// The list with our own drop: a row dropped on another goes just above it.
class TXFavoriteListView : public QListWidget {
    Q_OBJECT
public:
    explicit TXFavoriteListView(QWidget *parent = nullptr);
    std::function<void(int da, int su)> OnTrascina;

protected:
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
};

class TOrganizeFavoritesForm : public QDialog {
    Q_OBJECT
public:
    // `menu` null: the process-wide `XMenu`.
    explicit TOrganizeFavoritesForm(QWidget *parent = nullptr, TXMenu *menu = nullptr);

    // Shows the dialog modally; true when it ended with "&Ok".
    static bool ShowDialog(TXMenu *menu = nullptr);

    const TListaPreferiti &Lista() const { return FItems; }
    TXFavoriteListView *ListView() const { return FListView; }
    QPushButton *DeleteButton() const { return FDelete; }
    QPushButton *RenameButton() const { return FRename; }
    QPushButton *MoveUpButton() const { return FMoveUp; }
    QPushButton *MoveDownButton() const { return FMoveDown; }
    QPushButton *ConfirmButton() const { return FConfirm; }
    QPushButton *CancelButton() const { return FCancel; }

private:
    void LoadNewLookImages();
    void FillList();
    void MostraRighe();
    void UpdateButtons();
    void Elimina();
    void Rinomina();
    void Conferma();

    TXMenu *FMenu;
    TListaPreferiti FItems;
    std::vector<QIcon> FImmagini;
    bool FRiempendo = false;
    QLabel *FIcona;
    TXFavoriteListView *FListView;
    QPushButton *FDelete, *FRename, *FMoveUp, *FMoveDown, *FConfirm, *FCancel;
};
