#include "ui/email_config_ini.h"

#include "base/cripta.h"
#include "base/ini_file.h"
#include "ui/dati_ini.h"
#include "ui/email_config.h"

namespace {
const QString Sezione = QStringLiteral("EMail");

void LeggiTesto(const TIniFile &ini, const char *chiave, QString &valore)
{
    valore = ini.ReadString(Sezione, QLatin1String(chiave), valore);
}

bool LeggiIntero(const TIniFile &ini, const char *chiave, int &valore)
{
    bool ok = false;
    const int n = ini.ReadString(Sezione, QLatin1String(chiave), QString()).trimmed().toInt(&ok);
    if (ok)
        valore = n;
    return ok;
}
}  // namespace

void LeggiEmailIni(TXMessageEmailMapiConfigFactory &c, const TIniFile &ini)
{
    int n = 0;
    if (LeggiIntero(ini, "EMailType", n))
        c.EmailType = TXMessageEmailMapiConfigFactory::TipoDaIntero(n);
    LeggiTesto(ini, "CC", c.EmailCC);
    LeggiTesto(ini, "CCN", c.EmailCCN);
    LeggiTesto(ini, "Host", c.Host);
    LeggiIntero(ini, "Port", c.Port);
    LeggiTesto(ini, "UserId", c.UserId);
    if (ini.ValueExists(Sezione, QStringLiteral("Password")))
        c.Password = DecriptaTesto(ini.ReadString(Sezione, QStringLiteral("Password"), QString()));
    LeggiTesto(ini, "NomeMittente", c.NomeMittente);
    LeggiTesto(ini, "EMailMittente", c.EMailMittente);
    if (LeggiIntero(ini, "TipoSicurezza", n))
        c.TipoSicurezza = TXMessageEmailMapiConfigFactory::SicurezzaDaIntero(n);
}

void ScriviEmailIni(const TXMessageEmailMapiConfigFactory &c, TIniFile &ini)
{
    const QString password = CriptaTesto(c.Password);
    ini.WriteInteger(Sezione, QStringLiteral("EMailType"), int(c.EmailType));
    ini.WriteString(Sezione, QStringLiteral("CC"), c.EmailCC);
    ini.WriteString(Sezione, QStringLiteral("CCN"), c.EmailCCN);
    ini.WriteString(Sezione, QStringLiteral("Host"), c.Host);
    ini.WriteInteger(Sezione, QStringLiteral("Port"), c.Port);
    ini.WriteString(Sezione, QStringLiteral("UserId"), c.UserId);
    ini.WriteString(Sezione, QStringLiteral("Password"), password);
    ini.WriteString(Sezione, QStringLiteral("NomeMittente"), c.NomeMittente);
    ini.WriteString(Sezione, QStringLiteral("EMailMittente"), c.EMailMittente);
    ini.WriteInteger(Sezione, QStringLiteral("TipoSicurezza"), int(c.TipoSicurezza));
}

void RegistraEmailDatiINI()
{
    RegistraSezioneDatiINI(
        Sezione, [](const TIniFile &ini) { LeggiEmailIni(MessageEmailConfig(), ini); },
        [](TIniFile &ini) { ScriviEmailIni(MessageEmailConfig(), ini); });
}
