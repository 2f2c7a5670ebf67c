#pragma once
// "Assegnazione lettere di intento": a document's value spread over the account's letters of
// intent. A thin view over TAssegnazioneIntenti: the grid shows the letters (cdsSelLettIntento, or
// cdsSelLettIntentoNC for a credit note on an invoice), the panel the value still to allocate and
// the current letter's allocation. Registered under "TFDLGSELEZIONALETTEREINTENTOIMPORTO"; the
// document services create it, load it with InitPars and show it only when the user must choose.

#include "documents/services/assegnazione_intenti.h"
#include "ui/forms/dialogo_base.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class TDataSet;
class TKDBGriglia;
class TXCustomClientDataSet;
class TXDatabase;
class TXDataSource;

class TfDlgSelezionaLettereIntentoImporto : public TfdlgBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfDlgSelezionaLettereIntentoImporto(QWidget *owner = nullptr);
    ~TfDlgSelezionaLettereIntentoImporto() override;

    void SetDatabase(TXDatabase *db) { FModello.SetDatabase(db); }
    TAssegnazioneIntenti &Modello() { return FModello; }

    // Toggles the current letter.
    virtual void CambiaSelezione();
    // Allocates to every letter in turn (true) or clears every allocation (false).
    virtual bool ImpostaSelezioni(bool Seleziona);
    virtual void SvuotaAssegnazioni();
    virtual void ScriviAssegnazioni();
    virtual void RipristinaAssegnazioni();
    // Whether the current letter may take the amount (the refusal is shown).
    virtual bool ControllaImportoAssegnato(double Nuovo);
    // 1 show the dialog, 0 done without it, -1 refused (the rows restored).
    virtual int InitPars(const tParamSelLettereIntento &P);

    // The index of the current letter in the model; -1 for none.
    int LetteraCorrente() const;

    QLabel *lbTotale = nullptr;
    QLineEdit *edTotale = nullptr;
    TXCustomClientDataSet *cdsSelLettIntento = nullptr;
    TXCustomClientDataSet *cdsSelLettIntentoNC = nullptr;
    TXDataSource *dsSelLettIntento = nullptr;
    TKDBGriglia *grSelLettIntento = nullptr;
    QLabel *lbAssegnato = nullptr;
    QLineEdit *edAssegnato = nullptr;
    QMenu *pmSelezione = nullptr;
    QAction *mnuSeleziona = nullptr;
    QAction *mnuSelezionaTutto = nullptr;
    QAction *mnuAnnullaSelezioni = nullptr;

    void btOkClick();
    void btAnnullaClick();

protected:
    void FormCreate() override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    TXCustomClientDataSet *DatasetAttivo() const;
    void Riempi();
    void Aggiorna();
    void AssegnatoDigitato();
    bool TastoComando(QKeyEvent *e);

    TAssegnazioneIntenti FModello;
    bool FInterno = false;
};

// Registers the dialog with the dialog registry.
void RegistraDlgSelezionaLettereIntentoImporto();
