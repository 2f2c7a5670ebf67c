/*
 * The dialog changes the current user's password on the users table, which the caller supplies.
 * CambiaPassword drives the sequence: load the policy, build the dialog, hand it the table, open
 * the table, call FormInit, run the dialog, close the table. FormInit finds the user's row and
 * decides whether the old password must be typed. IdOkClick then runs the checks in turn and
 * writes the row only after all of them pass; a refusal leaves the dialog open.
 */
#include "shell/password_dlg.h"

#include "base/errori.h"
#include "data/campi.h"
#include "base/tdatetime.h"
#include "base/ui_services.h"
#include "data/tabella.h"
#include "shell/password_policy.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/scala.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The hint comes with a leading "|", which mid(1) drops: "|E' la nuova password" becomes the
// status tip "E' la nuova password".
QLineEdit *CampoPassword(QWidget *padre, const char *nome, const QString &hint)
{
    auto *e = new QLineEdit(padre);
    e->setObjectName(QLatin1String(nome));
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(50);
    e->setStatusTip(hint.mid(1));
    return e;
}

// With `altro` given, both fields are emptied, so a refused new password must be typed twice
// again. Without it the text of `campo` stays but is selected, and the next key replaces it.
void Rifiuta(QLineEdit *campo, const QString &messaggio, QLineEdit *altro = nullptr)
{
    Ui().Messaggio(messaggio, TTipoMessaggio::Avviso);
    campo->setFocus();
    if (altro) {
        campo->clear();
        altro->clear();
    } else {
        campo->selectAll();
    }
}

}  // namespace

TFUTPassword::TFUTPassword(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FUTPassword"));
    setWindowTitle(QStringLiteral("Cambia password"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto *g = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("&Vecchia Password:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    OldPWD = CampoPassword(this, "OldPWD", QStringLiteral("|E' la vecchia password"));
    auto *Label2 = new QLabel(QStringLiteral("&Nuova Password:"), this);
    NewPWD = CampoPassword(this, "NewPWD", QStringLiteral("|E' la nuova password"));
    auto *Label3 = new QLabel(QStringLiteral("Verifica &Password:"), this);
    VerificaPWD = CampoPassword(this, "VerificaPWD", QStringLiteral("|E' la verifica per la nuova password"));
    // The buddies make the "&" letters of the labels move the focus: Alt+V, Alt+N and Alt+P reach
    // the three fields.
    Label1->setBuddy(OldPWD);
    Label2->setBuddy(NewPWD);
    Label3->setBuddy(VerificaPWD);
    g->addWidget(Label1, 0, 0);
    g->addWidget(OldPWD, 0, 1);
    g->addWidget(Label2, 1, 0);
    g->addWidget(NewPWD, 1, 1);
    g->addWidget(Label3, 2, 0);
    g->addWidget(VerificaPWD, 2, 1);
    auto *Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::HLine);
    g->addWidget(Bevel1, 3, 0, 1, 2);
    IdOk = new QPushButton(QStringLiteral("&Ok"), this);
    IdOk->setObjectName(QStringLiteral("IdOk"));
    IdOk->setDefault(true);
    IdOk->setStatusTip(QStringLiteral("Conferma il cambiamento della password"));
    IDCancel = new QPushButton(QStringLiteral("&Annulla"), this);
    IDCancel->setObjectName(QStringLiteral("IDCancel"));
    IDCancel->setStatusTip(QStringLiteral("Annulla il cambiamento della password"));
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(IdOk);
    pulsanti->addWidget(IDCancel);
    g->addLayout(pulsanti, 4, 0, 1, 2);
    // IdOkClick can throw, for a missing user or a failed Post, so the click runs it inside
    // ProteggiEvento instead of letting the exception go straight into Qt's event loop.
    connect(IdOk, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { IdOkClick(); }); });
    connect(IDCancel, &QPushButton::clicked, this, &QDialog::reject);
    ScalaForm(this);
}

// Needs TUtenti set and open beforehand, since it searches the table for the user.
void TFUTPassword::FormInit(const TUtenteCorrente &gUC)
{
    UC = gUC;
    if (TUtenti && TUtenti->Locate(QStringLiteral("IdUtente"), UC.Codice, {}) &&
        TUtenti->FieldByName(QStringLiteral("PWDUtente"))->AsString().isEmpty()) {
        // No old password to confirm.
        OldPWD->setEnabled(false);
        Label1->setEnabled(false);
    }
    setWindowTitle(windowTitle() + QStringLiteral(" [") + UC.Nome + QLatin1Char(']'));
    // Pops the wait cursor that CambiaPassword pushed, so the dialog shows with the ordinary one.
    QGuiApplication::restoreOverrideCursor();
}

void TFUTPassword::IdOkClick()
{
    const TPasswordPolicy &policy = PasswordPolicyCorrente(TUtenti ? TUtenti->Database() : nullptr);
    // Positions the table on the user's row again: every field read and written below belongs to
    // the current row.
    if (!TUtenti->Locate(QStringLiteral("IdUtente"), UC.Codice, {}))
        throw EXError(QStringLiteral("Utente non valido."));
    if (OldPWD->isEnabled()) {
        // The column may hold scrambled text, so it is turned back to plain before the comparison,
        // which ignores case.
        const QString memorizzata = policy.PasswordMemorizzata(TUtenti->FieldByName(QStringLiteral("PWDUtente"))->AsString());
        if (!PasswordUguali(memorizzata, OldPWD->text()))
            return Rifiuta(OldPWD, QStringLiteral("Password non corretta !"));
    }
    // Case is ignored here too: "Abc1" and "abC1" match, and the spelling in NewPWD is the one
    // stored.
    if (!PasswordUguali(NewPWD->text(), VerificaPWD->text()))
        return Rifiuta(VerificaPWD, QStringLiteral("Verifica password non corretta !"));
    const QString nuova = NewPWD->text();
    TCambioPassword esito;
    // On failure `esito` carries the reason to show; on success it carries the two values written
    // below.
    if (!VerificaNuovaPassword(policy, nuova, TUtenti->FieldByName(QStringLiteral("PasswordList"))->AsString(), esito))
        return Rifiuta(NewPWD, esito.Messaggio, VerificaPWD);
    TUtenti->Edit();
    TUtenti->FieldByName(QStringLiteral("PWDUtente"))->SetAsString(esito.ValorePWD);
    TUtenti->FieldByName(QStringLiteral("UltimoCambioPassword"))->SetAsDateTime(Date());
    TUtenti->FieldByName(QStringLiteral("PasswordList"))->SetAsString(esito.PasswordList);
    // A failed Post would leave the row in edit mode; Cancel drops the pending values before the
    // exception goes on to the click handler.
    try {
        TUtenti->Post();
    } catch (...) {
        TUtenti->Cancel();
        throw;
    }
    UC.Password = nuova;
    accept();
}

void CambiaPassword(QWidget *owner, TXTable *tabellaUtenti)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Called for its effect: the policy is read and cached now, if it was not already, and
    // IdOkClick then finds it ready.
    PasswordPolicyCorrente(tabellaUtenti->Database());
    TFUTPassword dlg(owner);
    // The table must be assigned and opened before FormInit, and stay open while the dialog runs,
    // because IdOkClick writes through it.
    dlg.TUtenti = tabellaUtenti;
    tabellaUtenti->Open();
    dlg.FormInit(UtenteCorrente());
    dlg.exec();
    tabellaUtenti->Close();
}
