#pragma once
// "Analisi Allegati Movimenti": the attachments of activities stored in folders, by date, account,
// category, subcategory and origin; and "Analisi Log Dati Rievuti": the rows of the log of data
// received from devices in a date range, each opening its activity on a double click.

#include "crm/activities/analyses/analisi_regole.h"
#include "crm/activities/analyses/descrizioni_codici.h"
#include "ui/forms/form_dati.h"

class QLineEdit;
class QPushButton;
class TFFGrigliaAll;
class TKComboBox;
class TKDBEdit;
class TKDBGriglia;
class TXClientDataSet;
class TXDataSource;
class TXMemTable;

class TFwlra0053d : public TFDBChildParsPage {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFwlra0053d(QWidget *owner = nullptr);
    ~TFwlra0053d() override;

    TParametriAnalisiAllegati Parametri() const;
    // The attachments of the condition; page 2 only when some came.
    void btEseguiClick();

    TXMemTable *tXcom0053d = nullptr;
    TFFGrigliaAll *FFrameGAAll = nullptr;
    TKComboBox *cbIdContoTp = nullptr;
    TKDBEdit *eIdConto = nullptr, *eIdDestinazione = nullptr, *eDaData = nullptr;
    // The account's name beside its code.
    QLineEdit *_dsNome = nullptr;
    TDescrizioniCodici Descrizioni;

protected:
    void FormCreate() override;
    void FormClose() override;
};

class TFWlraViewAnalisiLog : public TFDBChildParsPage {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFWlraViewAnalisiLog(QWidget *owner = nullptr);
    ~TFWlraViewAnalisiLog() override;

    // Both dates are needed; the log rows of the range, then page 2.
    void btEseguiClick();
    // A row with an activity: the editor on it.
    void grLogDblClick();

    TXMemTable *tXcom_AnalisiLog = nullptr;
    TXClientDataSet *qLog = nullptr;
    TXDataSource *dsLog = nullptr;
    TKDBGriglia *grLog = nullptr;
    TKDBEdit *eDataDa = nullptr, *eDataA = nullptr;
    QPushButton *btSelezioni = nullptr;

protected:
    void FormCreate() override;
};
