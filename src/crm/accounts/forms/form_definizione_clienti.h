#pragma once
// The definition of provisional customers: pending accounts above, the accounts to define below
// with their new codes, moved by buttons, F11 and Shift+F11, double clicks and drag and drop; F10
// (or the main window's save) defines the lower list in one run.

#include "crm/accounts/forms/definizione_provvisori.h"
#include "ui/forms/form_dati.h"

#include <QTreeWidget>

#include <memory>

class QLabel;
class QPushButton;
class TXMemTable;

// One of the two lists: it drags its selected rows (the picture tells one from several) and takes
// drops only from its partner list.
class TListaDefinizione : public QTreeWidget {
    Q_OBJECT
public:
    explicit TListaDefinizione(QWidget *parent = nullptr);
    static constexpr char kFormato[] = "application/x-kp7-definizione-provvisori";
    TListaDefinizione *Altra = nullptr;
    // A drop from the partner list: the form moves the partner's selected rows here.
    std::function<void()> Rilascio;
    // The selected rows' indexes, in list order.
    QList<int> Selezionati() const;

protected:
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &voci) const override;
    void startDrag(Qt::DropActions azioni) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    bool Accetta(const QDropEvent *e) const;
};

class Tfwlra0019d : public TFDBChild {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0019d(QWidget *owner = nullptr);
    ~Tfwlra0019d() override;

    // The provisional code to define alone, or empty for every pending one; loads the lists.
    Q_INVOKABLE void InitProvvisori(const QString &Codice);

    QLabel *lbCodifica;
    TListaDefinizione *lvCliProv, *lvCliDef;
    QPushButton *btIncludi, *btIncludiTutto, *btEscludi, *btEscludiTutto;
    TXMemTable *tBase;
    QString _DaIdContoProv;

    TXListeDefinizione &Liste() { return *FListe; }
    bool InCorso() const { return FRun && FRun->InCorso(); }

    void btIncludiClick();
    void btIncludiTuttoClick();
    void btEscludiClick();
    void btEscludiTuttoClick();
    // F2: the new code of the first selected lower row is edited in place.
    void ModificaCodice();
    // F10 or the main window's save.
    void Definisci();

    bool TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica) override;

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void Carica();
    void Mostra(TListaDefinizione *fuoco, int riga);
    void AggiornaPulsanti();
    void CodiceModificato(QTreeWidgetItem *voce, int colonna);
    void Tasto(int Key, Qt::KeyboardModifiers Shift, bool &Continua);
    std::unique_ptr<TXListeDefinizione> FListe;
    std::unique_ptr<TXDefinizioneClientiProvv> FRun;
    TParametriDefinizioneClienti FPar;
    bool FMostra = false;
};

void RegistraDefinizioneClienti();
