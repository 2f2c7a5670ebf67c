#pragma once
// The sender of a report's e-mail, made for the user's sending settings.

#include "platform/mittenti_email.h"

#include <memory>

class TXMessageEmailMapiConfigFactory;

class TXMessageEmailMapiSenderFactory {
public:
    // A new sender for the process's settings (`MessageEmailConfig`); the caller owns it.
    static std::unique_ptr<TXCustomMessageEmailSender> CreateSender();
    // The same for given settings: the desktop's mail program for `etMapi` and any kind but the other
    // two, SMTP (with the settings' server) for `etOle` and `etSmtp`; then the settings' copy and
    // blind-copy lists added.
    static std::unique_ptr<TXCustomMessageEmailSender> CreateSender(const TXMessageEmailMapiConfigFactory &config);
};

// Sends the message the way its kind does (the desktop's mail program or SMTP); false when it did not
// leave, the reason in the sender's LastError.
bool SpedisciEmail(TXCustomMessageEmailSender &sender);

// The same, a failure shown as "Errore durante l'invio della email: " and the sender's last error.
bool InviaEmail(TXCustomMessageEmailSender &sender);
