#pragma once
// "Trasforma Lead in": the lead shown in the lead form becomes a provisional customer or a
// customer under a new code (trasforma_lead.h). The dialog closes with OK only once the
// conversion is complete; a refusal or a failure leaves it open with the reason.

#include "crm/accounts/forms/trasforma_lead.h"
#include "ui/forms/dialogo_base.h"

class TDataSet;
class TKComboBox;
class TKDBEdit;
class TXDataSource;
class TXMemTable;

class TFWlra0029d : public TfdlgBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFWlra0029d(QWidget *owner = nullptr);
    ~TFWlra0029d() override;

    // The lead dataset of the lead form, positioned on the lead to convert.
    void InitForm(TDataSet *Anag);
    // "&Esegui": true when the lead was converted (the dialog is then accepted).
    bool Esegui();

    TXMemTable *tPars = nullptr;
    TXDataSource *dsPars = nullptr;
    TKComboBox *cbFlTipo = nullptr;
    TKDBEdit *eCodiceNew = nullptr;
    TDataSet *TAnag = nullptr;
    // Account codes numbered by the program (BBAS 01 FlTipoCodifica exactly "1").
    bool CalcolaCodice = false;
    // The move of the CRM's rows; the CRM module's SpostaTabelle unless replaced.
    TSpostaTabelle Sposta;

private:
    int Tipo() const;
    void TipoCambiato();
    bool FProponendo = false;
};

// Registers the dialog with the dialog registry.
void RegistraDlgTrasformaLead();
