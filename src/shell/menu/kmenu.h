#pragma once
// "Menù principale": the floating tool window with the menu tree and the favourites tree, and the
// builder of the standard menu bar from the same menu model. Choices go to `ProcSceltaMenu`.

#include "shell/menu/menu_viste_regole.h"

#include <QRect>
#include <QWidget>

#include <functional>

class QAction;
class QDialog;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TXMenu;

class TKMenu : public QWidget {
    Q_OBJECT
public:
    // A tool window over its owner (the main window); `menu` null: the process-wide `XMenu`.
    explicit TKMenu(QWidget *owner, TXMenu *menu = nullptr);
    ~TKMenu() override;

    // Page 0 the menu, 1 the favourites (the menu when there are none); with `ridimensiona` the
    // area is remembered and, while the window is hidden, it takes the left part of it.
    void Visualizza(int tipo, const QRect &area, bool ridimensiona);
    void ImpostaBounds(const QRect &area);
    void AggiornaMenu();
    void InitStandardMenu(QMenuBar *barra, int posizione);
    void PulisciStandardMenu(QMenuBar *barra, int posizione);
    std::function<void()> OnAfterSceltaRapida;

    int TipoMenu = 0;
    QRect MinDimensioni;
    bool AutoClose = false;
    TListaVociMenu ListaVociMenu;

    QTreeWidget *Menu() const { return FMenu; }
    QTreeWidget *MenuP() const { return FMenuP; }
    QWidget *Completo() const { return FCompleto; }
    QWidget *Personalizzato() const { return FPersonalizzato; }
    QPushButton *btnTrova() const { return FbtnTrova; }
    QPushButton *btnEsegui() const { return FbtnEsegui; }
    QPushButton *btnChiudi() const { return FbtnChiudi; }
    QAction *mnuTrova() const { return FmnuTrova; }
    QMenu *PopupMNU() const { return FPopupMNU; }
    QMenu *PopupMNUP() const { return FPopupMNUP; }
    QAction *mnuAggiungi() const { return FmnuAggiungi; }
    QAction *mnuChiudiTutto() const { return FmnuChiudiTutto; }
    QAction *mnuOrganizzaPreferiti() const { return FmnuOrganizzaPreferiti; }
    QDialog *FindDialog() const { return FFindDialog; }
    QLineEdit *FindText() const { return FFindText; }

    // The item a tree node carries and the node's image.
    static TXMenuItem *VoceNodo(const QTreeWidgetItem *nodo);
    static int ImmagineNodo(const QTreeWidgetItem *nodo);
    // The eight images of the trees: folder, open folder, the five command types, another type.
    static QIcon Immagine(int indice);

    void EseguiScelta();
    void ChiudiMenu(QObject *sender);
    void Trova();
    void FindDialogFind(const QString &testo);
    // The help topic of the selection; empty when there is none.
    QString TopicHelp() const;
    void PopupMNUPopup();
    void mnuAggiungiClick();
    void mnuChiudiTuttoClick();
    void mnuOrganizzaPreferitiClick();
    void EseguiSceltaMNUStandard(QAction *voce);

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool event(QEvent *e) override;

private:
    void CaricaMenu();
    void CaricaPreferiti();
    void AggiungiNodo(QTreeWidgetItem *padre, TXMenuItem *voce, QList<QTreeWidgetItem *> &radici);
    void MenuChange(QTreeWidgetItem *nodo);
    QTreeWidget *AlberoCorrente() const;
    void ImpostaVoce(QAction *azione, TXMenuItem *voce, int &numero);
    void CaricaSottoMenu(QMenu *menu, TXMenuItem *cartella, int &numero);
    bool MdiSenzaFigli() const;

    TXMenu *FXMenu;
    bool FUpdating = false;
    QWidget *FCompleto, *FPersonalizzato;
    QTreeWidget *FMenu, *FMenuP;
    QPushButton *FbtnTrova, *FbtnEsegui, *FbtnChiudi;
    QAction *FmnuTrova;
    QMenu *FPopupMNU, *FPopupMNUP;
    QAction *FmnuChiudiTutto, *FmnuAggiungi, *FmnuOrganizzaPreferiti;
    QDialog *FFindDialog;
    QLineEdit *FFindText;
};

// The one tree window, made by the menu views with the main window; null until then.
extern TKMenu *KMenu;
