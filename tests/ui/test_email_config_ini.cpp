#include "base/cripta.h"
#include "ui/dati_ini.h"
#include "ui/email_config.h"
#include "ui/email_config_ini.h"

#include <gtest/gtest.h>

// The e-mail settings travel in the user's settings text, the password scrambled; missing keys
// and numbers that are not numbers keep the current values.
TEST(SezioneEmail, NelTestoDelleImpostazioni)
{
    RegistraEmailDatiINI();
    TXMessageEmailMapiConfigFactory &c = MessageEmailConfig();
    c = TXMessageEmailMapiConfigFactory();
    c.EmailType = etSmtp;
    c.Host = QStringLiteral("smtp.esempio.it");
    c.Port = 587;
    c.Password = QStringLiteral("Posta€");
    c.TipoSicurezza = tsTLS;
    TIDatiINI d;
    const QString testo = d.TestoOpzioni();
    EXPECT_TRUE(testo.contains(QStringLiteral("[EMail]")));
    EXPECT_TRUE(testo.contains(QStringLiteral("Password=") + CriptaTesto(QStringLiteral("Posta€"))));
    EXPECT_FALSE(testo.contains(QStringLiteral("Posta€")));

    c = TXMessageEmailMapiConfigFactory();
    d.LeggiTestoOpzioni(testo);
    EXPECT_EQ(c.EmailType, etSmtp);
    EXPECT_EQ(c.TipoSicurezza, tsTLS);
    EXPECT_EQ(c.Host, QStringLiteral("smtp.esempio.it"));
    EXPECT_EQ(c.Port, 587);
    EXPECT_EQ(c.Password, QStringLiteral("Posta€"));

    d.LeggiTestoOpzioni(QStringLiteral("[EMail]\r\nPort=abc\r\nHost=altro\r\nEMailType=9\r\n"));
    EXPECT_EQ(c.EmailType, etMapi);
    EXPECT_EQ(c.Port, 587);
    EXPECT_EQ(c.Host, QStringLiteral("altro"));
    EXPECT_EQ(c.Password, QStringLiteral("Posta€"));
    c = TXMessageEmailMapiConfigFactory();
    RimuoviSezioneDatiINI(QStringLiteral("EMail"));
}
