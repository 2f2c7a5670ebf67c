#pragma once
// "Selezione lettera di intento": the account's letters of intent valid at a document's date, the
// chosen one's key returned in _KLettera (0 none). Registered under "TFDLGSELLETTINTENTO"; the
// document services create it through the dialog registry, call InitPars and show it only when more
// than one letter is found.

#include "accounting/iva/sel_lett_intento.h"
#include "ui/forms/dialogo_base.h"

class QLabel;
class QPushButton;
class TKComboBox;
class TKDBEdit;
class TKDBGriglia;
class TXDatabase;
class TXDataSource;
class TXQuery;

class TfDlgSelLettIntento : public TfdlgBase {
    Q_OBJECT
    Q_PROPERTY(int _KLettera MEMBER _KLettera)
public:
    Q_INVOKABLE explicit TfDlgSelLettIntento(QWidget *owner = nullptr);
    ~TfDlgSelLettIntento() override;

    // Prepares the dialog and answers how many letters were found; with exactly one, _KLettera is
    // already set to it. No account or no date: 0 and no query.
    virtual int InitPars(const QString &IdContoTp, const QString &IdConto, TDateTime vDataDoc, int Anno,
                         int FlDogana);

    int _KLettera = 0;

    // The connection read (the company's when not set) and the used amounts (the registries' when
    // not set): the tests' own.
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    void SetUsatoLettera(SelezioneLettereIntento::TUsatoLettera usato) { FUsato = std::move(usato); }

    TXQuery *qSelLettIntento = nullptr;
    TXDataSource *dsSelLettIntento = nullptr;
    TKDBGriglia *grSelLettIntento = nullptr;
    QWidget *pDescri = nullptr;
    TKDBEdit *edDescrizione = nullptr;
    TKDBEdit *edDsOperazione1 = nullptr;
    TKDBEdit *edDsOperazione2 = nullptr;
    QPushButton *sbResiduo = nullptr;
    TKComboBox *cbFlTipoOperazione = nullptr;

    void sbResiduoClick();
    void btOkClick();
    void btAnnullaClick();

protected:
    void FormCreate() override;

private:
    void CalcolaCampi(TDataSet *ds);
    QString TestoTipoOperazione(TDataSet *ds) const;
    void RiempiTipiOperazione();

    TXDatabase *FDatabase = nullptr;
    SelezioneLettereIntento::TUsatoLettera FUsato;
    QString FIdContoTp;
};

// Registers the dialog with the dialog registry.
void RegistraDlgSelLettIntento();
