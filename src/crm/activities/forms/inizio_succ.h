#pragma once
// The start of a follow-up activity, confirmed by the user before the follow-up is saved.

#include "crm/activities/module/attivita_succ.h"
#include "ui/forms/dialogo_base.h"

class QLineEdit;
class TKDBEdit;
class TXDataSource;
class TXMemTable;

class Tfwlra0056d : public TfdlgBase
{
    Q_OBJECT

  public:
    Q_INVOKABLE explicit Tfwlra0056d(QWidget *owner = nullptr);

    // Opens the memory table on the values given; raises when its descriptor cannot be read.
    void Imposta(const TDatiInizioSucc &dati);
    // The values as the user left them.
    TDatiInizioSucc Dati() const;
    // Confirms when date and times are all given; otherwise the user is told and the dialog stays.
    void btOkClick();

    bool TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica) override;

    TXMemTable *tXcom0056d = nullptr;
    TXDataSource *dsXcom0056d = nullptr;
    TKDBEdit *eDataInizio = nullptr;
    TKDBEdit *eOraIni = nullptr;
    TKDBEdit *eOraFin = nullptr;
    TKDBEdit *eIdTipologiaAtt = nullptr;
    QLineEdit *_DsTipologia = nullptr;

  private:
    void AggiornaTipologia();
};

// The dialog of a follow-up's start: true with the user's values when confirmed.
bool EseguiInizioSucc(QWidget *owner, TDatiInizioSucc &dati);
// Points the CRM data module's follow-ups at the dialog.
void InstallaDialogoInizioSucc();
