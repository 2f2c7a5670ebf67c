/*
 * Takes a user through the login and returns whether the program may go on. The password policy
 * gets the users table's database first, then a dialog object comes from the registered maker or
 * from CreaDialogoLogin. A logon plug-in, when valid, can fill the caller's TDatiAutoLogin and so
 * turn the attempt into an automatic one. The dialog must be prepared and given its data before it
 * is asked about users or companies, and it is shown only when no automatic login is active.
 */
#include "shell/login_entry.h"

#include "base/ui_services.h"
#include "data/connection.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "platform/cartelle_speciali.h"
#include "platform/custom_logon.h"
#include "shell/login_dlg.h"
#include "shell/password_policy.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/dati_ini.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// Built on first use, so a maker can be registered even during static initialisation.
TCreaDialogoLogin &Fabbrica()
{
    static TCreaDialogoLogin f;
    return f;
}

struct TCursoreAttesa {
    TCursoreAttesa() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCursoreAttesa() { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

void RegistraDialogoLogin(TCreaDialogoLogin crea) { Fabbrica() = std::move(crea); }

bool EseguiLogin(QWidget *mainForm, int utente, const QString &ditta, TXTable *TUtenti, int applicazione,
                 QObject *aboutBox, TDatiAutoLogin &autoLogin, TDateTime dataAvvio, const QString &cartellaProgramma)
{
    Q_UNUSED(mainForm);
    // Held by pointer so that the wait cursor can go before the modal dialog opens; an early
    // return releases it too.
    auto attesa = std::make_unique<TCursoreAttesa>();
    TXDatabase *login = TUtenti ? TUtenti->Database() : nullptr;
    PasswordPolicyCorrente(login);
    const bool splash = NewLook().UseNewLook() && aboutBox;
    std::unique_ptr<ILoginDialog> dlg = Fabbrica() ? Fabbrica()(splash) : CreaDialogoLogin(splash);
    // The account's name as the system knows it, never as the environment says.
    dlg->Prepara(TUtenti, applicazione, NomeUtenteSistema());

    int utenteProposto = utente;
    QString dittaProposta = ditta;
    if (!autoLogin.AutoLogin && login) {
        TXCustomLogonCaller plugin(login->GetParametro(tpServer), login->GetParametro(tpUserName),
                                   login->GetParametro(tpPassword), login->GetParametro(tpDatabase), cartellaProgramma);
        if (plugin.IsValid()) {
            plugin.SetDataCorrente(dataAvvio);
            plugin.SetApplicazioneID(applicazione);
            plugin.SetUtenteID(utente);
            plugin.SetDittaID(ditta);
            // A refusal ends the login here, with autoLogin still untouched.
            if (!plugin.DoLogon())
                return false;
            UtenteCorrente().Codice = plugin.UtenteID();
            utenteProposto = plugin.UtenteID();
            dittaProposta = plugin.DittaID();
            autoLogin.IdUtente = utenteProposto;
            autoLogin.IdDitta = dittaProposta;
            autoLogin.DataCorrente = plugin.DataCorrente();
            // From here the plug-in's choice passes the same checks as a restart's login.
            autoLogin.AutoLogin = true;
        }
    }
    if (!dlg->InitDati(UtenteCorrente(), utenteProposto, dittaProposta, aboutBox)) {
        MostraErrore(QStringLiteral("Impossibile trovare la tabella degli utenti: l'applicazione verrà terminata !"));
        return false;
    }
    if (autoLogin.AutoLogin) {
        if (!dlg->ContieneUtente(autoLogin.IdUtente)) {
            MostraErrore(QStringLiteral("Utente non valido."));
            return false;
        }
        if (!dlg->HaDittaSelezionata()) {
            MostraErrore(QStringLiteral("Ditta non valida per l'utente."));
            return false;
        }
        dlg->DoLogin(autoLogin);
        return true;
    }
    attesa.reset();
    const bool ok = dlg->Esegui();
    return ok;
}
