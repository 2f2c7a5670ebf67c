#pragma once
// "Gestione Pratiche": one case of an account at a time, with its activities and, when case
// attachments are on, its attachments.

#include "ui/forms/form_dati.h"

class IFrameAllegati;
class QPushButton;
class TFFGrigliaMov;
class TFWlraDMMovimenti;
class TKComboBox;
class TKDBEdit;
class TKPageControl;
class TLogicaPratiche;
class TXTable;

class TFwlra0026f : public TFDBChild
{
    Q_OBJECT
  public:
    Q_INVOKABLE explicit TFwlra0026f(QWidget *owner = nullptr);
    ~TFwlra0026f() override;

    // Year above 0: that case (within an agent's agents); 0: the newest cases, the last current.
    // False after telling the error (the dispatcher then closes the form).
    Q_INVOKABLE bool InitForm(int Anno, int Numero);
    void btNoteClick();
    // Reloads the case's activities and attachments.
    void CaricaCollegati();

    TLogicaPratiche *Logica = nullptr;
    TXTable *tMain = nullptr;
    TFFGrigliaMov *FFrameGM = nullptr;
    QWidget *FGestAllegati = nullptr;
    IFrameAllegati *Allegati = nullptr;
    TFWlraDMMovimenti *FMMovAtt = nullptr;
    TKPageControl *pcPagine = nullptr;
    QWidget *tsMovimenti = nullptr, *tsAllegati = nullptr;
    TKDBEdit *eAnnoPra = nullptr, *eNumeroPra = nullptr, *eDsPratica = nullptr, *eIdConto = nullptr,
             *eIdDestinazione = nullptr, *eIdTipoPra = nullptr, *eData = nullptr, *eOraIns = nullptr,
             *eDataPrev = nullptr, *eDataChiusura = nullptr, *eIdAgente1 = nullptr, *eIdAgente2 = nullptr;
    TKComboBox *cbIdContoTp = nullptr, *cbFlStatoPra = nullptr;
    QPushButton *btNote = nullptr;
    QString vFiltroBase;

  protected:
    void FormCreate() override;
    void FormClose() override;

  private:
    void SeguiStato();
};
