/*
 * Turns dates, times of day and durations into numbers and texts for the business code, and cuts
 * texts into parts. The date functions first test their value against the calendar range; outside
 * it two of them answer 0 and DataInTesto raises. Durations are composed in 64 bits and checked
 * where they are narrowed to int. The one piece of shared state is the fixed moment, set by
 * ImpostaOraCorrente and read through OraCorrente.
 */
#include "context/routine_date.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/routine_numeriche.h"

#include <cmath>
#include <limits>

namespace
{

// 1 January 0001 to 31 December 9999, the range a date can be written in.
bool NelCalendario(TDateTime data)
{
    // The upper bound is exclusive, so a time of day on the last day still passes; isfinite turns
    // away NaN and infinities.
    return std::isfinite(data) && data >= -693593 && data < 2958466;
}

int IntOppureErrore(const char *operazione, qint64 valore)
{
    if (valore < std::numeric_limits<int>::min() || valore > std::numeric_limits<int>::max())
        throw EMathError(QStringLiteral("Errore in <%1>: valore fuori dai limiti di calcolo")
                             .arg(QLatin1String(operazione)));
    return static_cast<int>(valore);
}

QString DueCifre(qint64 v)
{
    return QString::number(v).rightJustified(2, u'0');
}

} // namespace

TDateTime UltimoGiornoMese(TDateTime data)
{
    if (!NelCalendario(data))
        return 0;
    int anno, mese, giorno;
    DecodeDate(data, anno, mese, giorno);
    if (++mese > 12) {
        mese = 1;
        ++anno;
    }
    if (!IsValidDate(anno, mese, 1))
        return 0;
    // The first of the next month less one day: 15 December 2023 gives 1 January 2024 - 1, 31
    // December 2023. The time of day is lost.
    return EncodeDate(anno, mese, 1) - 1;
}

int AnnoData(TDateTime data)
{
    if (!NelCalendario(data))
        return 0;
    int anno, mese, giorno;
    DecodeDate(data, anno, mese, giorno);
    return anno;
}

namespace
{
// 0 stands for no fixed moment, so moment 0 itself cannot be fixed.
TDateTime FOraImpostata = 0;
} // namespace

TDateTime OraCorrente() { return FOraImpostata != 0 ? FOraImpostata : Now(); }

void ImpostaOraCorrente(TDateTime momento) { FOraImpostata = momento; }

double OraCorrenteHHMM()
{
    int ore, minuti, secondi, ms;
    DecodeTime(OraCorrente(), ore, minuti, secondi, ms);
    return HHMMDaOra(EncodeTime(ore, minuti, 0, 0));
}

int OreMinutiInMinuti(double hhmm)
{
    // Rounding the hundredths first removes the binary residue of the product, which fmod would
    // carry into the minutes. 8.30 gives 830, then 8 * 60 + 30 = 510; -1.30 gives -60 - 30 = -90.
    const double centesimi = Arrotonda(0, hhmm * 100);
    const double minuti = std::trunc(hhmm) * 60 + std::fmod(centesimi, 100);
    // Tested before the cast, since converting a double beyond int's range is undefined; the
    // largest qint64 is passed just to raise the common error.
    if (std::fabs(minuti) > std::numeric_limits<int>::max())
        return IntOppureErrore("OreMinutiInMinuti", std::numeric_limits<qint64>::max());
    return static_cast<int>(minuti);
}

int OreInSecondi(int ore, int minuti, int secondi)
{
    return IntOppureErrore("OreInSecondi", qint64(ore) * 3600 + qint64(minuti) * 60 + secondi);
}

void SecondiInOre(int totale, int &ore, int &minuti, int &secondi)
{
    // Division truncates towards zero, so the parts of a negative total are negative or 0: -3661
    // gives -1, -1, -1, which OreInSecondi puts together again.
    ore = totale / 3600;
    minuti = (totale / 60) % 60;
    secondi = totale % 60;
}

qint64 OreInMillisecondi(int ore, int minuti, int secondi, int millisecondi)
{
    return (qint64(ore) * 3600 + qint64(minuti) * 60 + secondi) * 1000 + millisecondi;
}

void MillisecondiInOre(qint64 totale, int &ore, int &minuti, int &secondi, int &millisecondi)
{
    const qint64 sec = totale / 1000;
    // Checked before the first assignment: when the hours exceed an int, the outputs keep their
    // old values.
    ore = IntOppureErrore("MillisecondiInOre", sec / 3600);
    minuti = static_cast<int>((sec / 60) % 60);
    secondi = static_cast<int>(sec % 60);
    millisecondi = static_cast<int>(totale % 1000);
}

namespace
{
QString DurataInTesto(qint64 millisecondi, bool conMillisecondi)
{
    // The magnitude is taken as unsigned so that the most negative value keeps its digits.
    const quint64 a = millisecondi < 0 ? 0 - quint64(millisecondi) : quint64(millisecondi);
    const quint64 sec = a / 1000;
    QString t = millisecondi < 0 ? QStringLiteral("-") : QString();
    t += DueCifre(qint64(sec / 3600)) + u':' + DueCifre(qint64(sec / 60 % 60)) + u':' +
         DueCifre(qint64(sec % 60));
    if (conMillisecondi)
        t += u':' + QString::number(a % 1000).rightJustified(3, u'0');
    return t;
}
} // namespace

void SecondiInTesto(int secondi, bool vuotoSeZero, QString &testo)
{
    if (vuotoSeZero && secondi == 0)
        testo.clear();
    else
        testo = DurataInTesto(qint64(secondi) * 1000, false);
}

void MillisecondiInTesto(bool vuotoSeZero, QString &testo, qint64 millisecondi)
{
    if (vuotoSeZero && millisecondi == 0)
        testo.clear();
    else
        testo = DurataInTesto(millisecondi, true);
}

void DataInTesto(int tipo, QString &testo, TDateTime data)
{
    QString formato;
    switch (tipo) {
    case 6: formato = QStringLiteral("dd/mm/yy"); break;
    case 7: formato = QStringLiteral("dd/mm/yyy"); break;
    case 8: formato = QStringLiteral("dd/mm/yyyy"); break;
    default: testo.clear(); return;
    }
    if (!std::isnan(data) && data <= 0)
        data = DataZero;
    if (!NelCalendario(data))
        throw EConvertError(QStringLiteral("Data fuori dal calendario: %1").arg(FloatToStr(data)));
    testo = FormatDateTime(formato, data);
}

QString VirgolaInPunto(const QString &testo)
{
    QString t = testo;
    return t.replace(u',', u'.');
}

int DividiStringa(const QString &testo, QChar separatore, QStringList &parti)
{
    parti.clear();
    if (testo.isEmpty())
        return 0;
    parti = testo.split(separatore);
    // One empty part is removed, and before trimming: "a;b;" gives 2 parts, "a;;" gives a and an
    // empty part, and "a; " keeps its blank last part as an empty text.
    if (testo.endsWith(separatore))
        parti.removeLast();
    for (QString &p : parti)
        p = p.trimmed();
    return int(parti.size());
}
