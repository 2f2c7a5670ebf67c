#pragma once
// The print spool's dialog: saved prints of the user (private folder), of the company (public
// folder) or anywhere else, for the previews' "Apri" and "Salva con nome" and for the main window.

#include "reports/printing/spool_stampe.h"

#include <QDialog>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QTreeWidget;

class TfXDlgSpool : public QDialog {
    Q_OBJECT

public:
    // The result of exec() when the user chose " Altre stampe".
    static constexpr int AltreStampe = 2;

    explicit TfXDlgSpool(QWidget *owner = nullptr);

    // Kind, mode (0 save, 1 open), the name to propose and the two folders; fills the list for
    // the private folder.
    void Prepara(int tipoStampa, int tipo, const QString &nome, const QString &publicPath,
                 const QString &privatePath);
    // The list again for the pressed folder button.
    void RiempiLista();

    int vvTipoStampa = tsTutte;
    int vvTipo = 0;
    QString vvPublicPath;
    QString vvPrivatePath;
    QString vvPath;
    QString vvNomeFile;
    bool InizializzoIO = false;
    int ColumnOrder = -1;
    bool ColumnOrderDesc = false;

    QToolButton *btPrivate = nullptr;
    QToolButton *btPubbliche = nullptr;
    QToolButton *btAltre = nullptr;
    QTreeWidget *Lista = nullptr;
    QLabel *lbNome = nullptr;
    QLineEdit *edNomeFile = nullptr;
    QPushButton *btOk = nullptr;
    QPushButton *btAnnulla = nullptr;
    QMenu *PopupLista = nullptr;
    QAction *mnuEliminaStampa = nullptr;

    // The listed prints in the order shown.
    const QList<TVoceSpool> &Voci() const { return FVoci; }

private:
    void ClickOk();
    void EliminaStampa();
    void OrdinaColonna(int colonna);
    void MostraVoci();
    const TVoceSpool *VoceSelezionata() const;

    QList<TVoceSpool> FVoci;
};

// Asks for a saved print's file: open (true) or save (false), kind 0 all (open only), 1 laser,
// 2 character mode. The proposed name has the refused characters turned into "_". False when the
// user gives up or the call is wrong.
bool XGetNomeFileSpool(QWidget *owner, const QString &proposto, bool apertura, int tipo, QString &file);

// Lets the user pick a saved print of any kind and shows it: character-mode prints in their
// window, report archives in the report preview; other files are left alone.
void ApriStampaSpool(QWidget *owner);

// What shows a saved print of each kind (owner, file): the character-mode window and the report
// preview unless replaced (tests replace them).
using TMostraStampaSalvata = std::function<void(QWidget *, const QString &)>;
TMostraStampaSalvata &FunzioneMostraStampaAghi();
TMostraStampaSalvata &FunzioneMostraArchivioReport();

// Puts the spool behind the previews' "&Apri..." and "&Salva con nome..."; the removal leaves them
// without it.
void InstallaSpoolStampe();
void RimuoviSpoolStampe();
