#pragma once
// "To Do List": the open to-do activities in three pages, past, today and future (up to a chosen
// day), selected by account, users or group, state, type and case.

#include "crm/activities/views/todo_base.h"
#include "crm/activities/views/todo_regole.h"

class TFWlraDMMovimenti;
class TXClientDataSet;

class TFwlra0015d : public TFToDoBase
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
    void btRicercaClick() override;
    // The selection as the record holds it (the group's members read from the database).
    TParametriToDo Parametri();

    TXMemTable *tXcom0015d = nullptr;
    TFWlraDMMovimenti *DMMovimenti = nullptr;
    TXClientDataSet *QGruUte = nullptr;
    TKDBEdit *eIdDestinazione = nullptr, *eIdGruppo = nullptr, *eAnnoPra = nullptr, *eNumeroPra = nullptr;
    QLineEdit *_DsGruppo = nullptr;
    // True while the record's defaults are being set.
    bool InPreparazione = false;
    // The common condition of the last search (the future page reads it again alone).
    QString Condizione() const { return FCondizione; }

  protected:
    void FormCreate() override;
    void FormClose() override;
    void AggiornaDescrizioni() override;

  private:
    void CollegaRegole();
    void CaricaFuture();
    void Apri(TFFGrigliaMov *frame, const QString &where);
    QString FCondizione;
    // True while a refused account's predecessor is put back, unchecked.
    bool FRipristino = false;
};
