#pragma once
// "Gestione Appuntamenti": the dialog over an appointment's record and save.

#include "ui/forms/dialogo_base.h"

class QLineEdit;
class QPlainTextEdit;
class TKComboBox;
class TKDBEdit;
class TLogicaAppuntamento;
class TXDataSource;

class TFwlra0020d : public TfdlgBase
{
    Q_OBJECT
  public:
    Q_INVOKABLE explicit TFwlra0020d(QWidget *owner = nullptr);

    // The account given, today, now and the CRM's appointment type; raises "Codice attività non
    // valido !" when that type is missing, which stops the opening.
    Q_INVOKABLE void InitForm(const QString &IdContoTp, const QString &IdConto);
    // Saves and closes with the result Yes; a refusal or a failure keeps the dialog open.
    void btOkClick();

    bool TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica) override;

    TLogicaAppuntamento *Logica = nullptr;
    TXDataSource *dsXcom0020d = nullptr;
    TKComboBox *cbIdContoTp = nullptr;
    TKDBEdit *eDataInizio = nullptr, *eOraIni = nullptr, *eOraFin = nullptr, *eIdTipoAttivita = nullptr,
             *eDescrizione = nullptr, *eIdOperatore2 = nullptr, *eIdGruppo = nullptr, *eIdConto = nullptr,
             *eIdContatto = nullptr;
    QLineEdit *_DsAttivita = nullptr, *_DsGruppoUte = nullptr, *_dsutente2 = nullptr, *_dsNome = nullptr,
              *_dsContatto = nullptr;
    QPlainTextEdit *mmNote = nullptr;

  private:
    void AggiornaDescrizioni();
};

// The cockpit's appointment: the dialog on the account, shown modally; true when one was stored.
// An opening refused (no CRM module, a missing appointment type) is told.
bool EseguiAppuntamento(QWidget *owner, const QString &IdContoTp, const QString &IdConto);
