#pragma once
// The user's sending settings for e-mail of printed documents: one object for the process, read
// from and written to the user's settings ("EMail") and edited by the user options.

#include "platform/tipi_email.h"

#include <QString>

class TXMessageEmailMapiConfigFactory {
public:
    TXMessageEmailType EmailType = etMapi;
    QString EmailCC;   // ";"-separated addresses
    QString EmailCCN;  // ";"-separated addresses
    QString Host;
    int Port = 25;
    QString UserId;
    QString Password;  // in clear in memory only; the settings keep it scrambled
    QString NomeMittente;
    QString EMailMittente;
    TXMessageSmtpTipoSicurezza TipoSicurezza = tsNessuna;

    // Stored numbers out of range fall back on the first kind.
    static TXMessageEmailType TipoDaIntero(int v) { return v >= etMapi && v <= etSmtp ? TXMessageEmailType(v) : etMapi; }
    static TXMessageSmtpTipoSicurezza SicurezzaDaIntero(int v)
    {
        return v >= tsNessuna && v <= tsTLS ? TXMessageSmtpTipoSicurezza(v) : tsNessuna;
    }
};

// The process's settings, with the defaults until the user's are read.
TXMessageEmailMapiConfigFactory &MessageEmailConfig();
