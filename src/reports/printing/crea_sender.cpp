/*
 * Builds an e-mail sender from the user's settings and sends messages through it. CreateSender
 * picks the class by the configured kind and returns it behind the common base type; SpedisciEmail
 * later recovers the concrete class to choose the sending call. InviaEmail wraps that with a
 * message to the user on failure.
 */
#include "reports/printing/crea_sender.h"

#include "base/ui_services.h"
#include "ui/email_config.h"

std::unique_ptr<TXCustomMessageEmailSender> TXMessageEmailMapiSenderFactory::CreateSender()
{
    return CreateSender(MessageEmailConfig());
}

std::unique_ptr<TXCustomMessageEmailSender>
TXMessageEmailMapiSenderFactory::CreateSender(const TXMessageEmailMapiConfigFactory &config)
{
    std::unique_ptr<TXCustomMessageEmailSender> r;
    const int tipo = int(config.EmailType);
    if (tipo == etOle || tipo == etSmtp) {
        // Held as the SMTP type because the Ole sender derives from it, so one block configures
        // both before ownership moves to the base pointer.
        std::unique_ptr<TXMessageEmailSmtpSender> smtp;
        if (tipo == etOle)
            smtp = std::make_unique<TXMessageEmailOleSender>();
        else
            smtp = std::make_unique<TXMessageEmailSmtpSender>();
        TXMessageSmtpConfigCaller &c = smtp->Configurazione();
        c.SetHost(config.Host);
        c.SetPort(config.Port);
        c.SetUserId(config.UserId);
        c.SetPassword(config.Password);
        c.SetNomeMittente(config.NomeMittente);
        c.SetEMailMittente(config.EMailMittente);
        c.SetTipoSicurezza(TXMessageEmailMapiConfigFactory::SicurezzaDaIntero(int(config.TipoSicurezza)));
        r = std::move(smtp);
    } else {
        r = std::make_unique<TXMessageEmailMapiSender>();
    }
    // The configured text may hold several addresses, such as "a;b", which is split at the
    // semicolons.
    if (!config.EmailCC.isEmpty())
        r->CC().AddStrings(config.EmailCC, QLatin1Char(';'));
    if (!config.EmailCCN.isEmpty())
        r->CCN().AddStrings(config.EmailCCN, QLatin1Char(';'));
    return r;
}

bool SpedisciEmail(TXCustomMessageEmailSender &sender)
{
    // The two kinds with an interface of their own are tried first; a plain SMTP sender matches
    // neither cast and reaches Send.
    if (auto *mapi = dynamic_cast<TXMessageEmailMapiSender *>(&sender))
        return mapi->SendFromInterface();
    if (auto *ole = dynamic_cast<TXMessageEmailOleSender *>(&sender))
        return ole->SendFromInterface();
    return sender.Send();
}

bool InviaEmail(TXCustomMessageEmailSender &sender)
{
    const bool inviato = SpedisciEmail(sender);
    if (!inviato)
        Ui().Messaggio(QStringLiteral("Errore durante l'invio della email: %1").arg(sender.LastError()),
                       TTipoMessaggio::Avviso);
    return inviato;
}
