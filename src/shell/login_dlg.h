#pragma once
// "Accesso azienda": the user, the password, one of the user's companies and the working date.
// On confirmation the current-user record gets the user and everything the company needs.

#include "data/utente_corrente.h"
#include "shell/login_entry.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TXDatabase;
class TXQuery;

class TFUTLogin : public QDialog, public ILoginDialog {
    Q_OBJECT

public:
    explicit TFUTLogin(QWidget *owner = nullptr);
    ~TFUTLogin() override;

    // --- the login entry's side
    void Prepara(TXTable *tabellaUtenti, int applicazione, const QString &ntUser) override;
    bool InitDati(TUtenteCorrente &gUC, int Utente, const QString &Ditta, QObject *AAboutDlg) override;
    bool ContieneUtente(int utente) const override;
    bool HaDittaSelezionata() const override;
    void DoLogin(const TDatiAutoLogin &autoLogin) override;
    bool Esegui() override;

    void dUtentiClick();
    void AggiornaDitte(const QString &Ditta);
    void IdOkClick();
    void CambiaPasswordScaduta();
    QString CodiceDittaTutte() const;
    // F1: the application's help at the dialog's topic.
    void HelpClick();

    QLabel *Label1 = nullptr;
    QComboBox *dUtenti = nullptr;
    QStringList cUtenti;
    QLabel *Label2 = nullptr;
    QLineEdit *PassWord = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *dDitte = nullptr;
    QStringList cDitte;
    QLabel *Label4 = nullptr;
    QDateEdit *DataSistema = nullptr;
    QPushButton *IdOk = nullptr;
    QPushButton *IDCancel = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QFrame *Bevel1 = nullptr;

    TUtenteCorrente UC;
    int currUtente = -1;
    QString currDitta;
    TXTable *TUtenti = nullptr;
    int Applicazione = 90;
    QString NTUser;
    // The connection configuration the folders come from; empty: the program's own.
    QString FileConfigurazione;
    // Where the folders default and the partner logo is looked for; empty: the program's folder.
    QString CartellaProgramma;
    QString HelpTopic = QStringLiteral("FUTLogin");

protected:
    // The form-scaling hook, run at the first showing.
    virtual void ScalaDialogo();
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    QString Cartella() const;

private:
    TXDatabase *DBLogon() const;
    // Positions qUtenti on the user; false when it is not listed.
    bool LocalizzaUtente(int codice) const;
    int UtenteSelezionato() const;
    QString DittaSelezionata() const;
    QString Campo(const char *nome) const;
    void Conferma(const QString &password);
    void Avviso(const QString &testo);

    std::unique_ptr<TXQuery> qUtenti;
    TUtenteCorrente *FUtente;
    bool FScalato = false;
};

// The borderless variant of the new look: version, distributor and the partner's logo.
class TXSplashLogonForm : public TFUTLogin {
    Q_OBJECT

public:
    explicit TXSplashLogonForm(QWidget *owner = nullptr);

    bool InitDati(TUtenteCorrente &gUC, int Utente, const QString &Ditta, QObject *AAboutDlg) override;

    QLabel *VersionLabel = nullptr;
    QLabel *PartnerTitleLabel = nullptr;
    QLabel *Partner01Label = nullptr;
    QLabel *Partner02Label = nullptr;
    QLabel *Partner03Label = nullptr;
    QLabel *LogoPartnerImage = nullptr;

protected:
    void ScalaDialogo() override {}
};

// The dialog the login entry makes when no other is registered.
std::unique_ptr<ILoginDialog> CreaDialogoLogin(bool splash);
