#pragma once
// The user's utility commands in the main window's "&Utilità" menu, and the two dialogs that edit
// them ("Menù Utilità" and one command). The list itself is the settings record's `MenuUtilita`;
// the rules live in menu_utilita_lista.h.

#include "shell/mainwindow/menu_utilita_lista.h"

#include "ui/forms/dialogo_base.h"

#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;

// The tag of the menu's fixed entries (the "Tag" property of their actions); the user's entries
// carry their line's position.
inline constexpr int TagVoceFissaUtilita = 999;

// Rebuilds the user's entries of `menu`: the ones without tag 999 go, one entry per line is
// inserted from the top (a separator for a separator line), each running `esegui` with its tag.
// `sepUtilita` is shown only when the list is not empty; the configuration entry and the new
// entries are enabled only while file-system functions are allowed.
void CaricaMenuUtilita(QMenu *menu, QAction *sepUtilita, QAction *configurazione, const TStringList &lista,
                       bool fileSystemAbilitato, const std::function<void(int)> &esegui);
// Starts the command of the line at `tag` (no working folder, no waiting); a command that cannot
// start shows "Impossibile eseguire il file <command> !". False then.
bool EseguiMenuUtilita(const TStringList &lista, int tag);

// Shows the configuration dialog modally on `lista`; true, with the list rewritten, for "&Ok".
// The help button is enabled only for a topic while the help is available.
bool ConfiguraMenuUtilita(TStringList &lista, const QString &helpTopic = QString(), QWidget *owner = nullptr);
// Shows the edit dialog of one command; on "&Ok" true, with both texts changed.
bool EditaComandoMenu(QString &descrizione, QString &comando, bool nuovo, const QString &helpTopic = QString(),
                      QWidget *owner = nullptr);

class TFEditMenuUtility : public TfdlgBase {
    Q_OBJECT
public:
    TFEditMenuUtility(bool nuovo, QWidget *parent = nullptr);
    QLineEdit *EDescrizione;
    QLineEdit *EComando;
    QPushButton *BtnComando;
    QPushButton *BtnOk;
    QPushButton *BtnAnnulla;
    QPushButton *BtnHelp;
    QString HelpTopic;

    void AggiornaStato();
    // The file chooser of the command; the tests put their own answer here.
    std::function<QString(QWidget *parent, const QString &partenza)> ScegliFile;

private:
    void SfogliaComando();
};

class TFMenuUtilita : public TfdlgBase {
    Q_OBJECT
public:
    explicit TFMenuUtilita(QWidget *parent = nullptr);
    void Carica(const TStringList &menu);
    void Scrivi(TStringList &menu) const { FLista.Scrivi(menu); }
    const TListaMenuUtilita &Lista() const { return FLista; }

    QListWidget *Descrizioni;
    QPushButton *BtnNuovo;
    QPushButton *BtnModifica;
    QPushButton *BtnElimina;
    QPushButton *BtnSu;
    QPushButton *BtnGiu;
    QPushButton *BtnOk;
    QPushButton *BtnAnnulla;
    QPushButton *BtnHelp;
    QString HelpTopic;
    // The command editor; EditaComandoMenu unless a test puts its own.
    std::function<bool(QString &, QString &, bool)> Edita;

protected:
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void Mostra();
    void Nuovo(const QString &descrizione = QString(), const QString &comando = QString());
    void Modifica();
    void Elimina();
    TListaMenuUtilita FLista;
};
