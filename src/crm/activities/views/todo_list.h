#pragma once
// "To Do List": the open to-do activities in three pages, past, today and future (up to a chosen
// day), selected by account, users or group, state, type and case.

#include "crm/activities/views/todo_regole.h"
#include "ui/forms/form_dati.h"

class QLineEdit;
class QPushButton;
class TFFGrigliaMov;
class TFWlraDMMovimenti;
class TKComboBox;
class TKDBEdit;
class TKPageControl;
class TXClientDataSet;
class TXMemTable;

class TFwlra0015d : public TFDBChild
{
    Q_OBJECT
  public:
    Q_INVOKABLE explicit TFwlra0015d(QWidget *owner = nullptr);
    ~TFwlra0015d() override;

    // Preset by the cockpit: the user both inserted and is assigned the movements, of the account
    // when a code is given; then the lists are read.
    Q_INVOKABLE void InitForm(int IdUtente, const QString &IdContoTp, const QString &IdConto,
                              int IdDestinazione);
    // Reads the three pages again.
    void btRicercaClick();
    // The selection as the record holds it (the group's members read from the database).
    TParametriToDo Parametri();

    TXMemTable *tXcom0015d = nullptr;
    TFWlraDMMovimenti *DMMovimenti = nullptr;
    TXClientDataSet *QGruUte = nullptr;
    TKPageControl *pcPagine = nullptr;
    QWidget *tsPassate = nullptr, *tsOdierne = nullptr, *tsFuture = nullptr;
    TFFGrigliaMov *FFrameGMPass = nullptr, *FFrameGMOggi = nullptr, *FFrameGMFutu = nullptr;
    TKComboBox *cbIdContoTp = nullptr, *cbFlStato = nullptr;
    TKDBEdit *eIdConto = nullptr, *eIdDestinazione = nullptr, *eAData = nullptr, *eIdOperatore = nullptr,
             *eIdOperatore2 = nullptr, *eIdGruppo = nullptr, *eIdTipoAttivita = nullptr, *eAnnoPra = nullptr,
             *eNumeroPra = nullptr;
    QLineEdit *_DsNome = nullptr, *_dsUtente = nullptr, *_dsutente2 = nullptr, *_DsGruppo = nullptr,
              *_dsTipoAttivita = nullptr;
    QPushButton *btRicerca = nullptr, *btChiudi = nullptr;
    // True while the record's defaults are being set.
    bool InPreparazione = false;
    // The common condition of the last search (the future page reads it again alone).
    QString Condizione() const { return FCondizione; }

  protected:
    void FormCreate() override;
    void FormClose() override;

  private:
    void CollegaRegole();
    void AggiornaDescrizioni();
    void CaricaFuture();
    void Apri(TFFGrigliaMov *frame, const QString &where);
    QString FCondizione;
    // True while a refused account's predecessor is put back, unchecked.
    bool FRipristino = false;
};
