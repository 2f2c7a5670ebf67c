#pragma once
// "To Do - TeleMarketing": the to-do activities assigned to one user in three pages, past, today
// and future; a double click opens the activity in the editor's telemarketing mode.

#include "crm/activities/views/todo_base.h"
#include "crm/activities/views/todo_regole.h"

class TFwlra0045d : public TFToDoBase
{
    Q_OBJECT
  public:
    Q_INVOKABLE explicit TFwlra0045d(QWidget *owner = nullptr);
    ~TFwlra0045d() override;

    // "Ricerca": an assigned user is needed; an empty "today" becomes the working date.
    void btRicercaClick() override;
    // Fills the three pages from the record.
    void CaricaLista();
    TParametriToDoTM Parametri() const;

    TXMemTable *tXcom0045d = nullptr;
    TKDBEdit *eDaData = nullptr;
    // The common condition and the future page's upper bound of the last filling.
    QString W;
    QString W2;

  protected:
    void FormCreate() override;
};
