#pragma once
// The definition of provisional suppliers: pending suppliers above, the suppliers to define below
// with their new codes, moved by buttons, F11 and Shift+F11, double clicks and drag and drop; a find
// on the codes above; F10 (or the main window's save) asks which provisional products become
// articles and defines the lower list in one run.

#include "crm/accounts/forms/definizione_fornitori_provv.h"
#include "crm/accounts/forms/form_definizione_clienti.h"
#include "ui/forms/form_dati.h"

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class TXMemTable;
class TfSOff0101f_001;

class TFWlra0104d : public TFDBChild {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFWlra0104d(QWidget *owner = nullptr);
    ~TFWlra0104d() override;

    QLabel *lbCodifica;
    TListaDefinizione *lvForProv, *lvForDef;
    QPushButton *btIncludi, *btIncludiTutto, *btEscludi, *btEscludiTutto, *btTrova;
    QCheckBox *chEliminaLISP;
    TXMemTable *tBase;

    TXListeDefinizione &Liste() { return *FListe; }
    bool InCorso() const { return FRun && FRun->InCorso(); }
    qint64 KCodice() const { return FListe->KCodice(); }

    // Shows the product dialog and answers whether it was saved; tests replace it.
    std::function<bool(TfSOff0101f_001 &)> MostraProdotti;

    void btIncludiClick();
    void btIncludiTuttoClick();
    void btEscludiClick();
    void btEscludiTuttoClick();
    // F2: the new code of the first selected lower row (the first row when none) edited in place.
    void ModificaCodice();
    // The find button: asks the text and finds it among the upper codes.
    void btTrovaClick();
    void Trova(const QString &Testo);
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
    void AggiornaColore();
    void CodiceModificato(QTreeWidgetItem *voce, int colonna);
    void Tasto(int Key, Qt::KeyboardModifiers Shift, bool &Continua);
    std::unique_ptr<TXListeDefinizione> FListe;
    std::unique_ptr<TXDefinizioneFornitoriProvv> FRun;
    TParametriDefinizioneFornitori FPar;
    bool FMostra = false;
};

void RegistraDefinizioneFornitori();
