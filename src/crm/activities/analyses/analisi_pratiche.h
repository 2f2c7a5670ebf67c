#pragma once
// "Analisi Pratiche": the cases matching a selection in a grid and, under it, the activities of the
// current case.

#include "ui/forms/form_dati.h"

class TFFGrigliaMov;
class TKComboBox;
class TKDBEdit;
class TKDBGriglia;
class TXClientDataSet;
class TXDataSource;
class TXMemTable;
struct TParametriAnalisiPratiche;

class TFwlra0034d : public TFDBChildPars
{
    Q_OBJECT
  public:
    Q_INVOKABLE explicit TFwlra0034d(QWidget *owner = nullptr);
    ~TFwlra0034d() override;

    // The account of the selection; a code runs the search at once.
    Q_INVOKABLE virtual bool InitForm(const QString &IdContoTp, const QString &IdConto, const QString &IdDestinazione);
    // Installed on the activities' rows so that scrolling them runs nothing of the frame's.
    virtual void FrameAfterScroll(TDataSet *ds);
    // "&Ricerca".
    void btEseguiClick();
    TParametriAnalisiPratiche Parametri() const;
    // The activities of the current case.
    void CaricaMovimenti();

    TXMemTable *tPars = nullptr;
    TXClientDataSet *qPratiche = nullptr;
    TXDataSource *dsPratiche = nullptr;
    TKDBGriglia *grPratiche = nullptr;
    TFFGrigliaMov *FFrameGM = nullptr;
    QWidget *pnMovimenti = nullptr;
    TKComboBox *cbIdContoTp = nullptr, *cbFlStatoPra = nullptr;
    TKDBEdit *eAnnoPra = nullptr, *eNumeroPra = nullptr, *eIdConto = nullptr, *eIdDestinazione = nullptr,
             *eDataDa = nullptr, *eDataA = nullptr, *eIdTipoPra = nullptr, *eDataPrev = nullptr;

  protected:
    void FormCreate() override;
    void FormClose() override;
};
