#include "ui/controls/planner_nucleo.h"

#include "base/errori.h"

#include <QTime>

#include <algorithm>

void TPlannerNucleo::BeginUpdate()
{
    ++FAggiornamenti;
}

void TPlannerNucleo::EndUpdate()
{
    if (FAggiornamenti > 0)
        --FAggiornamenti;
    if (FAggiornamenti == 0)
        Disponi();
}

void TPlannerNucleo::Clear()
{
    FItems.clear();
    FPosto.clear();
    FOrdine.clear();
    FGiornoOrdine.clear();
    FFineMaxPrefisso.clear();
    if (FAggiornamenti == 0)
        Disponi();
}

int TPlannerNucleo::Aggiungi(TPlannerItem item)
{
    FItems.push_back(std::move(item));
    if (FAggiornamenti == 0)
        Disponi();
    return FItems.size() - 1;
}

void TPlannerNucleo::Disponi()
{
    const int n = FItems.size();
    const double minutiUnita = MinutiUnita > 0 ? MinutiUnita : 30;
    const double unitaGiorno = 24 * 60 / minutiUnita;
    FPosto.resize(n);
    FOrdine.resize(n);
    FGiornoOrdine.resize(n);
    FFineMaxPrefisso.resize(n);

    // Day and minute of each start, once: the sort compares plain numbers.
    QVector<qint64> chiave(n);
    for (int i = 0; i < n; ++i) {
        const TPlannerItem &it = FItems[i];
        const QDate g = it.Inizio.date();
        const QTime t = it.Inizio.time();
        const int minuto = t.isValid() ? t.hour() * 60 + t.minute() : 0;
        chiave[i] = (g.isValid() ? g.toJulianDay() : 0) * 1440 + minuto;
        Posto &p = FPosto[i];
        p.Inizio = minuto / minutiUnita;
        double fine;
        if (it.Fine.isValid() && it.Fine.date() > g)
            fine = unitaGiorno;
        else {
            const QTime tf = it.Fine.time();
            fine = (it.Fine.isValid() && tf.isValid() ? tf.hour() * 60 + tf.minute() : 0) / minutiUnita;
        }
        if (fine <= p.Inizio)
            fine = p.Inizio + 1;
        p.Fine = fine;
        p.Colonna = 0;
        p.Colonne = 1;
        FOrdine[i] = i;
    }
    std::stable_sort(FOrdine.begin(), FOrdine.end(), [&](int a, int b) { return chiave[a] < chiave[b]; });

    // Overlapping items of a day form groups; each takes the first column free at its start, and the
    // group's width is its largest column count.
    int k = 0;
    while (k < n) {
        const qint64 giorno = chiave[FOrdine[k]] / 1440;
        int fineGiorno = k;
        while (fineGiorno < n && chiave[FOrdine[fineGiorno]] / 1440 == giorno)
            ++fineGiorno;
        double fineMax = -1;
        int inizioGruppo = k;
        QVector<double> colonne;   // end of the last item in each column of the open group
        auto chiudiGruppo = [&](int finoA) {
            for (int j = inizioGruppo; j < finoA; ++j)
                FPosto[FOrdine[j]].Colonne = std::max<int>(1, colonne.size());
        };
        double fineGruppo = -1;
        for (int j = k; j < fineGiorno; ++j) {
            Posto &p = FPosto[FOrdine[j]];
            if (j > k && p.Inizio >= fineGruppo) {
                chiudiGruppo(j);
                inizioGruppo = j;
                colonne.clear();
                fineGruppo = -1;
            }
            int c = 0;
            while (c < colonne.size() && colonne[c] > p.Inizio)
                ++c;
            if (c == colonne.size())
                colonne.push_back(p.Fine);
            else
                colonne[c] = p.Fine;
            p.Colonna = c;
            fineGruppo = std::max(fineGruppo, p.Fine);
            fineMax = std::max(fineMax, p.Fine);
            FGiornoOrdine[j] = giorno;
            FFineMaxPrefisso[j] = fineMax;
        }
        chiudiGruppo(fineGiorno);
        k = fineGiorno;
    }
}

std::pair<int, int> TPlannerNucleo::Fetta(qint64 giornoJ) const
{
    const auto b = std::lower_bound(FGiornoOrdine.cbegin(), FGiornoOrdine.cend(), giornoJ);
    const auto e = std::upper_bound(b, FGiornoOrdine.cend(), giornoJ);
    return {int(b - FGiornoOrdine.cbegin()), int(e - FGiornoOrdine.cbegin())};
}

QVector<int> TPlannerNucleo::ItemsDelGiorno(const QDate &giorno) const
{
    QVector<int> r;
    if (!giorno.isValid() || FAggiornamenti > 0)
        return r;
    const auto [b, e] = Fetta(giorno.toJulianDay());
    for (int j = b; j < e; ++j)
        r.push_back(FOrdine[j]);
    return r;
}

QVector<int> TPlannerNucleo::Visibili(const QDate &primo, int giorni, double unitaDa, double unitaA) const
{
    QVector<int> r;
    FEsaminati = 0;
    if (!primo.isValid() || giorni <= 0 || FAggiornamenti > 0)
        return r;
    for (int d = 0; d < giorni; ++d) {
        const auto [b, e] = Fetta(primo.toJulianDay() + d);
        // The latest end so far only grows along the day: the first entry that may reach the view
        // is found by halving, and the walk stops at the first start below the view.
        const auto primoUtile = std::upper_bound(FFineMaxPrefisso.cbegin() + b, FFineMaxPrefisso.cbegin() + e, unitaDa);
        for (int j = int(primoUtile - FFineMaxPrefisso.cbegin()); j < e; ++j) {
            const int i = FOrdine[j];
            ++FEsaminati;
            if (FPosto[i].Inizio >= unitaA)
                break;
            if (FPosto[i].Fine > unitaDa)
                r.push_back(i);
        }
    }
    return r;
}

QDateTime CalcoloDataTime(double oraIni, const QDate &dataIni)
{
    // Two decimals, at least two integer digits, as the pattern "00.00" writes it.
    QString testo = QString::number(std::abs(oraIni), 'f', 2);
    if (testo.indexOf(QLatin1Char('.')) < 2)
        testo.prepend(QLatin1Char('0'));
    if (oraIni < 0 && testo != QLatin1String("00.00"))
        testo.prepend(QLatin1Char('-'));
    const QString ore = testo.mid(0, 2);
    const QString minuti = testo.mid(3, 2);
    const QString letto = ore + QLatin1Char(':') + minuti;
    bool okOre = false, okMinuti = false;
    const int h = ore.toInt(&okOre);
    const int m = minuti.toInt(&okMinuti);
    const auto cifre = [](const QString &s) {
        return s.size() == 2 && s[0].isDigit() && s[1].isDigit();
    };
    if (!cifre(ore) || !cifre(minuti) || !okOre || !okMinuti || h > 23 || m > 59)
        throw EConvertError(QStringLiteral("'%1' non è un'ora valida").arg(letto));
    return QDateTime(dataIni, QTime(h, m, 0, 0));
}
