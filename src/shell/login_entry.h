#pragma once
// The single entry of the login: password policy, the site's logon plug-in, an automatic login
// after a restart, or the login dialog.

#include "base/tdatetime.h"

#include <QString>

#include <functional>
#include <memory>

class QObject;
class QWidget;
class TXTable;
struct TUtenteCorrente;
struct TDatiAutoLogin;

// What the login entry needs of the login dialog; the dialog's unit registers its maker.
class ILoginDialog {
public:
    virtual ~ILoginDialog() = default;
    virtual void Prepara(TXTable *TUtenti, int applicazione, const QString &ntUser) = 0;
    // `aboutBox`: the about box (its "Versione" and "Distributore" properties), or none.
    virtual bool InitDati(TUtenteCorrente &uc, int utente, const QString &ditta, QObject *aboutBox) = 0;
    virtual bool ContieneUtente(int utente) const = 0;
    virtual bool HaDittaSelezionata() const = 0;
    // The working date is the automatic login's when that is active.
    virtual void DoLogin(const TDatiAutoLogin &autoLogin) = 0;
    // Shown modally; true when it ended with OK.
    virtual bool Esegui() = 0;
};
// `splash`: the splash-style variant (new look with an about box). Without a registered maker
// the entry uses the shell's own dialog; tests register theirs.
using TCreaDialogoLogin = std::function<std::unique_ptr<ILoginDialog>(bool splash)>;
void RegistraDialogoLogin(TCreaDialogoLogin crea);

// The automatic login of a restart ("/R:" with its ticket) or of the plug-in.
struct TDatiAutoLogin {
    bool AutoLogin = false;
    int IdUtente = 0;
    QString IdDitta;
    TDateTime DataCorrente = 0;
};

// `cartellaProgramma`: where the logon plug-in is looked for first (the program's folder when empty).
bool EseguiLogin(QWidget *mainForm, int utente, const QString &ditta, TXTable *TUtenti, int applicazione,
                 QObject *aboutBox, TDatiAutoLogin &autoLogin, TDateTime dataAvvio,
                 const QString &cartellaProgramma = QString());
