#pragma once
// The three maintenance dialogs of an account's details, opened from the account's CRM data
// frame: associations, information and competition. Each keeps its rows pending until "&Salva"
// confirms them; the cancel button leaves them unwritten.

#include "ui/forms/dialogo_base.h"

class QLabel;
class TDataSource;
class TDBNavigatore;
class TDettaglioDatiCFP;
class TKDBEdit;
class TKDBGriglia;
class TKDBMemo;

class TfDatiAssCFPBase : public TfdlgBase {
    Q_OBJECT

public:
    // tipo: 1 associations, 2 information, 3 competition.
    TfDatiAssCFPBase(int tipo, QWidget *owner);
    ~TfDatiAssCFPBase() override;

    // Opens the account's rows (kind, code, destination of the frame).
    void InitForm(const QString &IdContoTp, const QString &IdConto, int IdDestinazione);
    // Posts the pending row, asks, applies; true when the dialog closed.
    bool Salva();

    TDettaglioDatiCFP *cdsDati = nullptr;
    TDataSource *dsDati = nullptr;
    TKDBGriglia *grDati = nullptr;
    TDBNavigatore *Navigatore = nullptr;
    TKDBEdit *eCodice = nullptr;
    TKDBEdit *eData = nullptr;
    TKDBEdit *eDescrizione = nullptr;
    TKDBEdit *eIdConcorrente = nullptr;
    TKDBEdit *eIdProdotto = nullptr;
    TKDBEdit *eQuantita = nullptr;
    TKDBEdit *eValore = nullptr;
    TKDBMemo *mNote = nullptr;

public Q_SLOTS:
    void reject() override;

protected:
    void done(int r) override;
};

class TfDatiAssCFP_001 : public TfDatiAssCFPBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfDatiAssCFP_001(QWidget *owner = nullptr);
};

class TfDatiAssCFP_002 : public TfDatiAssCFPBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfDatiAssCFP_002(QWidget *owner = nullptr);
};

class TfDatiAssCFP_003 : public TfDatiAssCFPBase {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TfDatiAssCFP_003(QWidget *owner = nullptr);
};
