#pragma once
// What the definitions of provisional accounts share: the pending accounts above, the accounts to
// define below with their new codes, moved by buttons, F11 and Shift+F11, double clicks and drag
// and drop; F2 edits a new code in place; F10 (or the main window's save) defines the lower list,
// Esc (or the window's cancel) closes after asking whether to give up the lower list.

#include "crm/accounts/forms/definizione_provvisori.h"
#include "ui/forms/form_dati.h"

#include <QTreeWidget>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class TXMemTable;

// One of the two lists: it drags its selected rows (the picture tells one from several) and takes
// drops only from its partner list.
class TListaDefinizione : public QTreeWidget
{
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

// The kind of account a definition form works on, in its own words.
struct TFormDefinizione {
    QString Tabella;                          // the definitive accounts: their numbering and the code check
    QString TabellaBase;                      // the one-field memory table the window's save and cancel reach
    QString Conto;                            // "cliente": the buttons' hints
    QString Provvisori, Definitivi;           // the lists' captions
    QString ListaProvvisori, ListaDefinitivi; // the lists' object names
    QString NessunProvvisorio;                // told when nothing is pending
    TTestiDefinizione Testi;
};

// The database the definitions work on: the CRM's, else the company's.
TXDatabase *DatabaseDefinizione();

// The registries and the CRM as the forms' runs see them; Esportazione: whether a letter of intent
// is looked for.
IAmbienteDefinizione &AmbienteFormDefinizione(bool Esportazione);

// A small button beside the lists: the new look's picture, else its short text.
QPushButton *PulsanteDefinizione(QWidget *genitore, const char *nome, const QString &testo,
                                 const QString &breve, const char *immagine, int x, int y);

class TFDefinizioneProvvB : public TFDBChild
{
    Q_OBJECT
public:
    ~TFDefinizioneProvvB() override;

    QLabel *lbCodifica;
    TListaDefinizione *lvProvvisori, *lvDefinitivi;
    QPushButton *btIncludi, *btIncludiTutto, *btEscludi, *btEscludiTutto;
    TXMemTable *tBase;

    TXListeDefinizione &Liste() { return *FListe; }
    virtual bool InCorso() const = 0;

    void btIncludiClick();
    void btIncludiTuttoClick();
    void btEscludiClick();
    void btEscludiTuttoClick();
    // F2: the new code of the first selected lower row edited in place.
    virtual void ModificaCodice();
    // F10 or the main window's save.
    virtual void Definisci() = 0;

    bool TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica) override;

protected:
    TFDefinizioneProvvB(QWidget *owner, TFormDefinizione Forma);
    void FormCreate() override;
    void closeEvent(QCloseEvent *e) override;

    // The pending accounts, in code order.
    virtual QList<TRigaProvvisoria> LeggiProvvisori(TXDatabase *Db) const = 0;
    void Carica();
    void Mostra(TListaDefinizione *fuoco, int riga);
    virtual void AggiornaPulsanti();
    // A run over the lower list under the wait cursor and the progress bar; its error and its
    // warnings are told once it is over.
    void Elabora(TXEsecuzioneDefinizione &Run, const std::function<bool()> &Esegui);

    // The numbering the form found for its table, given to its run's parameters.
    void Numerazione(TParametriDefinizione &Par) const
    {
        Par.CalcolaCodice = FCalcolaCodice;
        Par.ChiaveContatore = FChiaveContatore;
    }

    TFormDefinizione FForma;
    bool FCalcolaCodice = false;
    QString FChiaveContatore;
    std::unique_ptr<TXListeDefinizione> FListe;

private:
    void CodiceModificato(QTreeWidgetItem *voce, int colonna);
    void Tasto(int Key, Qt::KeyboardModifiers Shift, bool &Continua);
    bool FMostra = false;
};
