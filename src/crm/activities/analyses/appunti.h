#pragma once
// "Gestione Appunti": the logged-in user's personal notes (table xcom_Appunti), each with its
// subject, text, state, due date, priority and closing date.

#include "ui/forms/form_dati.h"

class QLabel;
class TDBMemo;
class TKComboBox;
class TKDBEdit;
class TXTable;

class TFwlra0038f : public TFDBChild
{
    Q_OBJECT
  public:
    Q_INVOKABLE explicit TFwlra0038f(QWidget *owner = nullptr);
    ~TFwlra0038f() override;

    // The note of that number alone, when it is the user's own (another user's opens no row);
    // false after telling the error.
    Q_INVOKABLE bool InitForm(int KConta);
    // After a search of the numbers' lookup (S its text from FROM on, O its order).
    void ApplicaFiltroRicerca(const QString &S, const QString &O);

    TXTable *tAppunti = nullptr;
    TKDBEdit *eKConta = nullptr, *eIdOperatore = nullptr, *eData = nullptr, *eDsAppunto = nullptr,
             *eDataSca = nullptr, *eDataChi = nullptr;
    TKComboBox *cbFlStato = nullptr, *cbFlPriorita = nullptr;
    TDBMemo *mmNote = nullptr;
    QLabel *OPERATORE = nullptr;
    // The table's filter as the creation set it: the user's notes.
    QString vFiltroBase;

  protected:
    void FormCreate() override;
};
