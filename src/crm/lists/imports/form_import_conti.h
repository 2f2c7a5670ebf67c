#pragma once
// "Importazione lead" and "Importazione Clienti Provvisori": "&Importa" reads the model's data
// file into a preview with marks, the user keeps or drops rows, the save command (F10) writes the
// rows kept selected in one transaction and renames the file.

#include "crm/lists/imports/motore_import.h"
#include "ui/forms/form_dati.h"

#include <memory>

class QLineEdit;
class QMenu;
class QAction;
class QPlainTextEdit;
class QPushButton;
class TImportConti;
class TKDBEdit;
class TKDBGriglia;
class TKPageControl;
class TXClientDataSet;
class TXDataSource;
class TXMemTable;

class TFWlra0201d : public TFDBChildPars {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFWlra0201d(QWidget *owner = nullptr);
    ~TFWlra0201d() override;

    TXMemTable *tPars;
    TXClientDataSet *cdsLead;
    TXDataSource *dsLead;
    QWidget *pnTesta;
    TKDBEdit *eIdModello, *eNomeFile;
    QLineEdit *eDsModello;
    QPushButton *btFile;
    TKPageControl *pcPagine;
    QWidget *tsAnagrafica, *tsSegnalazioni;
    TKDBGriglia *grTeste;
    QPlainTextEdit *Errori;
    QMenu *mnuGriglia, *mnuLog;
    QAction *mSelTutto, *mDeselTutto, *mnuSalva;

    TConfigImportGenerale ConfigGenerale;
    TListaCampiImport ConfigCampi;
    int TipoImport = 0;
    bool ControlloIO = false;
    bool InElaborazione = false;

    Q_INVOKABLE virtual bool InitForm(int Tipo);
    virtual bool Importa();
    virtual bool ControllaDati();
    virtual void Reimposta();
    virtual void InvertiSelezione();
    virtual void SelezionaTutto(bool Seleziona);
    virtual void ImportaDefinitivo();

    void btEseguiClick();
    void btFileClick();
    void mnuSalvaClick();
    // The log's text, one entry a line.
    QString TestoLog() const;

protected:
    // 1 leads, 2 provisional customers.
    explicit TFWlra0201d(int TipoForm, QWidget *owner);
    void FormCreate() override;
    void FormClose() override;
    void closeEvent(QCloseEvent *e) override;
    void EseguiDaTasto(QObject *sender, int Key, Qt::KeyboardModifiers Shift, bool &Continua) override;

private:
    void Costruisci();
    void ValidaNomeFile(const QString &nome);
    void Log(const QString &riga);
    // The texts that differ between the two imports.
    QString Testo(const char *lead, const char *provvisori) const;

    int FTipoForm;
    std::unique_ptr<TImportConti> FImport;
    QStringList FLog;
    // What the last reading met: a refused file, the lines with warnings.
    TEsitoLetturaImport FLettura;
};

class TFWlra0204d : public TFWlra0201d {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFWlra0204d(QWidget *owner = nullptr);
};

void RegistraImportazioni();
