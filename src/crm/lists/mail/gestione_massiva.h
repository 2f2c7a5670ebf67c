#pragma once
// "Gestione Massiva Attività": the parameters of a mass run (page "Dati"), its e-mail (page
// "Email") and the list's rows, correctable before the run (page "Lista Invio"); "&Esegui" runs
// it through TInvioMassivo. "Storico Invio Massivi" shows the runs.

#include "ui/forms/form_dati.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TField;
class TFFrameManListe;
class TInvioMassivo;
class TKComboBox;
class TKDBEdit;
class TKDBMemo;
class TKPageControl;
class TXMemTable;
class TXTable;

class Tfwlra0043d : public TFDBChildPars {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0043d(QWidget *owner = nullptr);
    ~Tfwlra0043d() override;

    TXMemTable *xcom0043d;
    TKPageControl *pcPagine;
    QWidget *tsDati, *tsEmail, *tsLista;
    TKDBEdit *eIdTipoAttivita, *eIdTipologiaAtt, *eDescrizione, *eOggetto, *eData, *eIdLista, *eIdTipoEsito,
        *eIdTipoAttivitaSucc, *eIdTipologiaAttSucc, *eIdObiettivo, *eIdTesto, *eOggettoEmail;
    TKComboBox *cbFlStato, *cbFlTipoInvio, *cbFlFiltro;
    QPushButton *btUtenti, *btDaFile, *btAllegati;
    QPlainTextEdit *mNote, *mCorpo, *mAllegati;
    QLineEdit *eDaFile;
    TFFrameManListe *FFrameManLista;
    TInvioMassivo *Invio;

    // The parameters and memos as the run takes them.
    void RaccogliParametri();
    void Esegui();
    void UtentiRisorse();
    void ScegliModello();
    void AggiungiAllegati();

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent *e) override;

private:
    void CollegaRegole();
    void CaricaLista(const QString &codice);
    void CaricaTesto(const QString &codice);
    bool FCaricoTesto = false;
};

// "Storico Invio Massivi": the runs, one record at a time.
class TFwlra0031f : public TFDBChild {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0031f(QWidget *owner = nullptr);

    TXTable *tStorico;
    TKDBEdit *eKInvioT, *eData, *eDescrizione, *eIdTipoAttivita, *eIdTesto, *eDocEsterno;
    TKComboBox *cbFlTipoInvio, *cbFlStato;
    TKDBMemo *mOggetto, *mAllegato, *mCorpo, *mNominativi;
};
