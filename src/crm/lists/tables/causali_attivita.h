#pragma once
// Which CRM activity type a document of the suite starts, by document type and cause, with the
// search of the associations of one document type.

#include "ui/forms/dialogo_base.h"
#include "ui/forms/form_dati.h"

class QLabel;
class QPushButton;
class TKComboBox;
class TKDBEdit;
class TKDBGriglia;
class TXClientDataSet;
class TXDataSource;
class TXMemTable;
class TXTable;

class Tfwlra0001d : public TfdlgBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit Tfwlra0001d(QWidget *owner = nullptr);
    ~Tfwlra0001d() override;
    TXMemTable *tPars;
    TXDataSource *dsPars;
    TXClientDataSet *qDocume;
    TXDataSource *dsDocume;
    TKComboBox *cbFlTipoDocumento;
    TKDBGriglia *KDBGriglia1;

    void InitForm();
    void KDBGriglia1DblClick();
};

class TFwlra0001f : public TFDBChild {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0001f(QWidget *owner = nullptr);
    TXTable *tMain;
    TKComboBox *cbFlTipoDocumento;
    TKDBEdit *edIdCausale, *edIdTipoAttivita;
    QLabel *lDsCausale, *lDsAttivita;
    QPushButton *btSel;

    void DSMainStateChange();
    void tMainFlTipoDocumentoChange();
    void tMainIdCausaleValidate(TField *campo);
    void tMainIdTipoAttivitaValidate(TField *campo);
    void tMainBeforePost();
    void tMainCalcFields();
    void btSelClick();
};

// The description of a document's cause by its type; empty for a type outside the eight.
QString DescrizioneCausaleDocumento(int FlTipoDocumento, const QString &IdCausale);

void RegistraCausaliAttivita();
