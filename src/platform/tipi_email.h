#pragma once
// The kinds of e-mail sending and of SMTP security, as the user's settings store them.

enum TXMessageEmailType { etMapi = 0, etOle = 1, etSmtp = 2 };
enum TXMessageSmtpTipoSicurezza { tsNessuna = 0, tsSSL = 1, tsTLS = 2 };
