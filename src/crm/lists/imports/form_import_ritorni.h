#pragma once
// "Importazione Ritorni Invii": the MailUp return file read into a preview matched to accounts and
// contact persons; the page "Attività" then records the e-mail opt-out and/or creates an activity
// for each row kept selected. The form has no save command: "&Esegui" of that page writes.

#include "crm/lists/imports/import_ritorni.h"
#include "crm/lists/imports/motore_import.h"
#include "ui/forms/form_dati.h"

#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TKComboBox;
class TKDBEdit;
class TKDBGriglia;
class TKPageControl;
class TXClientDataSet;
class TXCustomClientDataSet;
class TXDataSource;
class TXMemTable;

class TFWlra0203d : public TFDBChildPars {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFWlra0203d(QWidget *owner = nullptr);
    ~TFWlra0203d() override;

    TXMemTable *tPars;
    TXCustomClientDataSet *cdsLista;
    TXDataSource *dsLista;
    TXClientDataSet *cdsUteRis;
    QWidget *pnTesta;
    TKDBEdit *eIdModello, *eNomeFile;
    QLineEdit *eDsModello;
    QPushButton *btFile;
    TKPageControl *pcPagine;
    QWidget *tsDati, *tsSegnalazioni, *tsAttivita;
    TKDBGriglia *grTeste;
    QPlainTextEdit *Errori, *mNote;
    TKComboBox *cbFlOperazione, *cbFlStato;
    TKDBEdit *eIdTipoAttivita, *eDescrizione, *eData, *eIdTipoEsito, *eIdTipoAttivitaSucc, *eIdObiettivo,
        *eIdTipologiaAtt, *eIdTipologiaAttSucc;
    // The descriptions beside the codes.
    TKDBEdit *eDsTipologia, *eDsEsito, *eDsAttSucc, *eDsTipologiaSucc, *eDsObiettivo;
    QPushButton *advBtRisorse, *btElabora;
    QMenu *mnuGriglia;
    QAction *mSelTutto, *mDeselTutto;

    TConfigImportGenerale ConfigGeneraleLista;
    TListaCampiImport ConfigCampiLista;
    bool ControlloIO = false;
    bool InElaborazione = false;

    Q_INVOKABLE virtual bool InitForm(int Tipo);
    virtual bool Importa();
    virtual void Reimposta();
    virtual void InvertiSelezione();
    virtual void SelezionaTutto(bool Seleziona);

    void btEseguiClick();
    void btElaboraClick();
    void advBtRisorseClick();
    QString TestoLog() const;
    // The page "Attività" as the processing takes it.
    TParametriRitorni Parametri() const;

protected:
    void FormCreate() override;
    void closeEvent(QCloseEvent *e) override;
    void EseguiDaTasto(QObject *sender, int Key, Qt::KeyboardModifiers Shift, bool &Continua) override;

private:
    void AggiungiDescrizioni();
    void CollegaRegole();
    void ValidaNomeFile(const QString &nome);
    void Log(const QString &riga);

    std::unique_ptr<TImportRitorni> FImport;
    QStringList FLog;
    // What the last reading met: a refused file, the lines with warnings.
    TEsitoLetturaImport FLettura;
};

void RegistraImportazioneRitorni();
