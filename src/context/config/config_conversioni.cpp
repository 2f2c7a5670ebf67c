/*
 * Reads "name=value" lines and converts the values to numbers, flags, dates and text. The Config
 * readers for a single key all fetch the raw text through ValoreConfig and then convert it, so a
 * missing key and an empty value look the same to them and normally end in the default. Number and
 * date separators come from the Italian format settings.
 */
#include "context/config/config_conversioni.h"

#include "base/formato.h"

#include <QLatin1StringView>

QString ValoreConfig(const TStringList &AList, const char *nome)
{
    const QLatin1StringView n(nome);
    for (const QString &riga : AList.Lista()) {
        // The "=" must follow the name at once, so looking for "FlGes" does not stop at
        // "FlGesRae=1". The length test comes first because it makes the access to that position
        // valid.
        if (riga.size() > n.size() && riga.at(n.size()) == QLatin1Char('=') &&
            QStringView(riga).left(n.size()).compare(n, Qt::CaseInsensitive) == 0)
            return riga.mid(n.size() + 1);
    }
    return QString();
}

QString TrimConfig(const QString &s)
{
    // Compares character codes with the blank's, so a non-breaking space is kept, unlike with
    // QString::trimmed. On a text of blanks only, the first loop reaches the end and the result is
    // empty.
    qsizetype inizio = 0;
    qsizetype fine = s.size();
    while (inizio < fine && s.at(inizio).unicode() <= ' ')
        ++inizio;
    while (fine > inizio && s.at(fine - 1).unicode() <= ' ')
        --fine;
    return s.mid(inizio, fine - inizio);
}

int ConfigStrToIntDef(const QString &s, int predefinito)
{
    return StrToIntDef(s, predefinito);
}

double ConfigStrToFloatDef(const QString &s, double predefinito)
{
    const TFormatSettings &fs = FormatSettingsIT();
    QString t = s;
    t.replace(fs.ThousandSeparator, fs.DecimalSeparator);
    double v = 0;
    return TryStrToFloat(t, v, fs) ? v : predefinito;
}

namespace {
// "hh:nn" or "hh:nn:ss" with the time separator.
bool OraConfig(const QString &s, TDateTime &ora)
{
    const QStringList parti = s.split(FormatSettingsIT().TimeSeparator);
    if (parti.size() < 2 || parti.size() > 3)
        return false;
    // Seconds stay 0 when only hours and minutes are given.
    int v[3] = {0, 0, 0};
    for (int i = 0; i < parti.size(); ++i) {
        bool ok = false;
        v[i] = parti[i].toInt(&ok);
        // toInt alone would accept a sign, so the first character must be a digit: "+5" is
        // refused.
        if (!ok || parti[i].isEmpty() || !parti[i].at(0).isDigit())
            return false;
    }
    if (v[0] > 23 || v[1] > 59 || v[2] > 59)
        return false;
    ora = EncodeTime(v[0], v[1], v[2], 0);
    return true;
}
}  // namespace

TDateTime ConfigStrToDate(const QString &s)
{
    const QString t = s.trimmed();
    const qsizetype spazio = t.indexOf(QLatin1Char(' '));
    TDateTime data = 0;
    if (!TryStrToDate(spazio < 0 ? t : t.left(spazio), data))
        return 0;
    if (spazio < 0)
        return data;
    TDateTime ora = 0;
    // A time that does not convert discards the date too: a valid date followed by "25:00" gives
    // 0.
    if (!OraConfig(t.mid(spazio + 1).trimmed(), ora))
        return 0;
    return data + ora;
}

bool ConfigFlag(const TStringList &AList, const char *nome, bool predefinito)
{
    int v = 0;
    if (!TryStrToInt(ValoreConfig(AList, nome), v))
        return predefinito;
    // Any number but 0 counts as true, 2 and -1 included.
    return v != 0;
}

int ConfigIntero(const TStringList &AList, const char *nome, int predefinito)
{
    return ConfigStrToIntDef(ValoreConfig(AList, nome), predefinito);
}

double ConfigNumero(const TStringList &AList, const char *nome, double predefinito)
{
    return ConfigStrToFloatDef(ValoreConfig(AList, nome), predefinito);
}

TDateTime ConfigData(const TStringList &AList, const char *nome)
{
    return ConfigStrToDate(ValoreConfig(AList, nome));
}

QString ConfigTesto(const TStringList &AList, const char *nome, const char *fisso)
{
    QString t = TrimConfig(ValoreConfig(AList, nome));
    // The fixed text also replaces a value that is present but holds only blanks.
    if (t.isEmpty() && fisso)
        t = QString::fromUtf8(fisso);
    return t;
}
