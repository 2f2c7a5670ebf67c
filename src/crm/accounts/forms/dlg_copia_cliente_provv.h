#pragma once
// "Copia anagrafica da...": what a new provisional customer copies from an existing one
// (destinations, contacts, CRM data). Opened by the duplication without the code panel (the
// source is the row duplicated); with the panel the user names the source.

#include "crm/accounts/forms/copia_duplicazione.h"
#include "ui/forms/dialogo_base.h"

class TDataSet;
class TKDBCheckBox;
class TKDBEdit;
class TXDataSource;
class TXMemTable;
class TXlkTable;

class TfWlraViewCopiaCLiente : public TfdlgBaseICO {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfWlraViewCopiaCLiente(QWidget *owner = nullptr);
    ~TfWlraViewCopiaCLiente() override;

    // Readies the dialog on the registry dataset to fill; the source is always a provisional
    // customer, whatever IdContoTpA says. FlDaCopia shows the code panel.
    void Prepara(const QString &IdContoTpA, TDataSet *tAnagraficaA, bool FlDaCopia);
    // Prepara, then the dialog shown modally: true when it closed with "&Esegui" done.
    bool InitForm(const QString &IdContoTpA, TDataSet *tAnagraficaA, bool FlDaCopia);
    // "&Esegui": the choices taken and the dialog accepted; a refused code is told and keeps it
    // open; a failed fill of the registry raises.
    void Esegui();
    // The choices, valid after an accepted close.
    const TCopiaDuplicazione &Risultato() const { return FRisultato; }

    bool TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica) override;

    TXMemTable *tPars = nullptr;
    TXDataSource *dsPars = nullptr;
    QWidget *pnCodice = nullptr;
    TKDBEdit *eIdConto = nullptr;
    TKDBEdit *e_dsConto = nullptr;
    TKDBCheckBox *cbCopiaDestinazioni = nullptr;
    TKDBCheckBox *cbCopiaContatti = nullptr;
    TKDBCheckBox *cbCopiaDatiCRM = nullptr;

protected:
    void done(int r) override;

private:
    TXlkTable *LookupProvvisori();
    QString Codice() const;

    QString FIdContoTp;
    TDataSet *FAnagrafica = nullptr;
    TXlkTable *FLkProprio = nullptr;
    TCopiaDuplicazione FRisultato;
};

// Registers the dialog with the dialog registry.
void RegistraDlgCopiaClienteProvv();
