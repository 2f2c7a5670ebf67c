#pragma once
// The contact persons of one account of any type: the rows of Contatti under the account's key,
// each with its CRM row of xcom_DatiAggCont (title, qualification, civil status, kind, days, the
// four opt-outs with their dates) kept one to one beside it.

#include "crm/accounts/forms/regole_destinazioni.h"
#include "ui/forms/form_dati.h"

class QAction;
class TDataSource;
class TDBNavigatore;
class TKComboBox;
class TKDBEdit;
class TKDBMemo;
class TXTable;

class Tfwlra0075f : public TFDBChild {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0075f(QWidget *owner = nullptr);
    ~Tfwlra0075f() override;

    // Opens on the account the text names: characters 1-2 the type, 3-10 the code.
    Q_INVOKABLE virtual void InitForm(const QString &Chiave);

    TXTable *lkAnagrafica;
    TXTable *tContatti;
    TXTable *TRSXcomDatiCont;
    TDataSource *dsContatti, *dsDatiCont;
    TDBNavigatore *Navigatore;
    TKPageControl *Pagine;
    QWidget *tsAnagrafici, *tsDatiCRM;
    TKDBEdit *eHIdConto, *eHRagioneSociale, *eHDatiAggiuntivi;
    TKDBEdit *eProgressivo, *eRagioneSociale, *eDatiAggiuntivi, *eIndirizzo, *eIndirizzo2, *eIdCap, *eLocalita,
        *eIdProvincia, *eIdNazione, *eTelefono1, *eTelefono2, *eTelCellulare, *eTelFax, *eEMail, *eReferente,
        *eQualifica, *eDataCreazione, *eDataObsoleto;
    TKDBEdit *excomIdTitolo, *excomIdQualifica, *excomDataNascita, *excomDataOnomastico, *excomIdStatoCivile,
        *excomIdTipologia, *excomSkypId, *excomDataMail, *excomDataFax, *excomDataTeleM, *excomDataSms;
    TKComboBox *cbxcomFlMail, *cbxcomFlFax, *cbxcomFlTeleM, *cbxcomFlSms;
    TKDBMemo *mNote01;
    QAction *mnuDuplica;

    TChiaveConto Chiave() const { return FChiave; }
    // The company the form reads, when it is not the company context's (the benchmarks' own).
    void SetDatabase(TXDatabase *db);
    void Duplica();
    // The print and preview of the contacts: only customers and suppliers have one.
    void Stampa(bool anteprima);
    // The CRM row of the person shown, found or made.
    void AllineaRigaCRM();

protected:
    void FormClose() override;

private:
    void CreaPagine();
    void CollegaEventi();
    void ControllaCRM(TField *campo);
    bool TrovaRigaCRM();
    void CreaRigaCRM();
    void ChiaveCRM();
    void RegolaCap();
    TXDatabase *Db() const;
    TXDatabase *FDb = nullptr;
    TChiaveConto FChiave;
    bool FSerie = false;
    bool FInDuplica = false;
    bool FInRicercaCap = false;
};
