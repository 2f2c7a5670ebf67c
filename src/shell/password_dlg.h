#pragma once
// "Cambia password": the current user's password change under the policy.

#include "data/utente_corrente.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TXTable;

class TFUTPassword : public QDialog {
    Q_OBJECT
public:
    explicit TFUTPassword(QWidget *owner = nullptr);

    void FormInit(const TUtenteCorrente &gUC);
    void IdOkClick();

    TUtenteCorrente UC;
    TXTable *TUtenti = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *OldPWD = nullptr;
    QLineEdit *NewPWD = nullptr;
    QLineEdit *VerificaPWD = nullptr;
    QPushButton *IdOk = nullptr;
    QPushButton *IDCancel = nullptr;
};

// The change for UtenteCorrente on the users table (opened and closed here).
void CambiaPassword(QWidget *owner, TXTable *tabellaUtenti);
