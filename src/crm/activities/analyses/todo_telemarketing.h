#pragma once
// "To Do - TeleMarketing": the to-do activities assigned to one user in three pages, past, today
// and future; a double click opens the activity in the editor's telemarketing mode.

#include "crm/activities/views/todo_regole.h"
#include "ui/forms/form_dati.h"

class QLineEdit;
class QPushButton;
class TFFGrigliaMov;
class TKComboBox;
class TKDBEdit;
class TKPageControl;
class TXMemTable;

class TFwlra0045d : public TFDBChild
{
    Q_OBJECT
  public:
    Q_INVOKABLE explicit TFwlra0045d(QWidget *owner = nullptr);
    ~TFwlra0045d() override;

    // "Ricerca": an assigned user is needed; an empty "today" becomes the working date.
    void btRicercaClick();
    // Fills the three pages from the record.
    void CaricaLista();
    TParametriToDoTM Parametri() const;

    TXMemTable *tXcom0045d = nullptr;
    TKPageControl *pcPagine = nullptr;
    QWidget *tsPassate = nullptr, *tsOdierne = nullptr, *tsFuture = nullptr;
    TFFGrigliaMov *FFrameGMPass = nullptr, *FFrameGMOggi = nullptr, *FFrameGMFutu = nullptr;
    TKComboBox *cbIdContoTp = nullptr, *cbFlStato = nullptr;
    TKDBEdit *eIdConto = nullptr, *eIdOperatore = nullptr, *eIdOperatore2 = nullptr,
             *eIdTipoAttivita = nullptr, *eDaData = nullptr, *eAData = nullptr;
    QLineEdit *_DsNome = nullptr, *_dsUtente = nullptr, *_dsutente2 = nullptr, *_dsTipoAttivita = nullptr;
    QPushButton *btRicerca = nullptr, *btChiudi = nullptr;
    // The common condition and the future page's upper bound of the last filling.
    QString W;
    QString W2;

  protected:
    void FormCreate() override;
    void FormClose() override;

  private:
    void AggiornaDescrizioni();
};
