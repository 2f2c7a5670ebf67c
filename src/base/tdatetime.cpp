#include "base/tdatetime.h"
#include "base/errori.h"

#include <cmath>

QDate DataBase1899() { return QDate(1899, 12, 30); }

TDateTime DataDaQDate(const QDate &d)
{
    if (!d.isValid())
        return 0.0;
    return static_cast<double>(DataBase1899().daysTo(d));
}

TDateTime DataDaQDateTime(const QDateTime &dt)
{
    if (!dt.isValid())
        return 0.0;
    const QTime t = dt.time();
    return DataDaQDate(dt.date()) + (t.msecsSinceStartOfDay() / 86400000.0);
}

// The integer part counts days; for negative dates the fraction still runs forward in time,
// as in the platform this format comes from.
static qint64 ParteGiorni(TDateTime d) { return static_cast<qint64>(std::trunc(d)); }

static int MillisecondiDelGiorno(TDateTime d)
{
    double frac = std::fabs(d - std::trunc(d));
    qint64 ms = std::llround(frac * 86400000.0);
    if (ms >= 86400000)
        ms = 86399999;
    return static_cast<int>(ms);
}

QDate QDateDaData(TDateTime d)
{
    // Rounding the time could push 23:59:59.9996 into the next day: keep the day of the value.
    return DataBase1899().addDays(ParteGiorni(d));
}

QTime QTimeDaData(TDateTime d) { return QTime::fromMSecsSinceStartOfDay(MillisecondiDelGiorno(d)); }

QDateTime QDateTimeDaData(TDateTime d) { return QDateTime(QDateDaData(d), QTimeDaData(d)); }

bool IsValidDate(int anno, int mese, int giorno)
{
    return anno >= 1 && anno <= 9999 && mese >= 1 && mese <= 12 && giorno >= 1 &&
           giorno <= DaysInAMonth(anno, mese);
}

int DaysInAMonth(int anno, int mese)
{
    static const int giorni[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mese < 1 || mese > 12)
        return 0;
    if (mese == 2 && QDate::isLeapYear(anno))
        return 29;
    return giorni[mese - 1];
}

TDateTime EncodeDate(int anno, int mese, int giorno)
{
    if (!IsValidDate(anno, mese, giorno))
        throw EConvertError(QStringLiteral("Data non valida: %1/%2/%3")
                                .arg(giorno, 2, 10, QLatin1Char('0'))
                                .arg(mese, 2, 10, QLatin1Char('0'))
                                .arg(anno, 4, 10, QLatin1Char('0')));
    return DataDaQDate(QDate(anno, mese, giorno));
}

TDateTime EncodeTime(int ore, int minuti, int secondi, int millisecondi)
{
    if (ore < 0 || ore > 23 || minuti < 0 || minuti > 59 || secondi < 0 || secondi > 59 ||
        millisecondi < 0 || millisecondi > 999)
        throw EConvertError(QStringLiteral("Ora non valida: %1.%2.%3")
                                .arg(ore, 2, 10, QLatin1Char('0'))
                                .arg(minuti, 2, 10, QLatin1Char('0'))
                                .arg(secondi, 2, 10, QLatin1Char('0')));
    return (((ore * 60 + minuti) * 60 + secondi) * 1000 + millisecondi) / 86400000.0;
}

void DecodeDate(TDateTime d, int &anno, int &mese, int &giorno)
{
    // One conversion of the day for the three parts.
    QDateDaData(d).getDate(&anno, &mese, &giorno);
}

void DecodeTime(TDateTime d, int &ore, int &minuti, int &secondi, int &millisecondi)
{
    int ms = MillisecondiDelGiorno(d);
    ore = ms / 3600000;
    minuti = (ms / 60000) % 60;
    secondi = (ms / 1000) % 60;
    millisecondi = ms % 1000;
}

TDateTime Date() { return DataDaQDate(QDate::currentDate()); }
TDateTime Now() { return DataDaQDateTime(QDateTime::currentDateTime()); }
TDateTime DateOf(TDateTime d) { return static_cast<double>(ParteGiorni(d)); }
TDateTime TimeOf(TDateTime d) { return MillisecondiDelGiorno(d) / 86400000.0; }

TDateTime OraDaHHMM(double hhmm)
{
    double ore = std::floor(hhmm + 1e-9);
    int minuti = static_cast<int>(std::llround((hhmm - ore) * 100.0));
    return (ore * 60.0 + minuti) / 1440.0;
}

double HHMMDaOra(TDateTime t)
{
    // The seconds are dropped, never rounded into the minute: 14:30:59 is 14.30, and 23:59:59 stays
    // on its day (23.59). The milliseconds are rounded first, so that an exact minute a binary
    // fraction holds a hair below stays that minute.
    const int minutiTotali = MillisecondiDelGiorno(t) / 60000;
    // One division of the whole hhmm number gives the double nearest to the decimal text.
    return (minutiTotali / 60 * 100 + minutiTotali % 60) / 100.0;
}

int SettimanaDellAnnoISO(TDateTime d, int *anno)
{
    int a = 0;
    const int settimana = QDateDaData(d).weekNumber(&a);
    if (anno)
        *anno = a;
    return settimana;
}

int SettimanaDelMeseISO(TDateTime d, int *mese, int *anno)
{
    const QDate giorno = QDateDaData(d);
    const QDate giovedi = giorno.addDays(4 - giorno.dayOfWeek());
    if (mese)
        *mese = giovedi.month();
    if (anno)
        *anno = giovedi.year();
    return (giovedi.day() - 1) / 7 + 1;
}
