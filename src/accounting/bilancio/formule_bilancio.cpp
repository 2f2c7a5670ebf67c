/*
 * Scans formula text left to right with plain index searches, keeping no state between calls. A
 * code cut out by CodiciFormula can go on to AnalizzaCodice, while the period counts come from the
 * caller's callback.
 */
#include "accounting/bilancio/formule_bilancio.h"

namespace Bilancio
{
QStringList CodiciFormula(const QString &formula)
{
    QStringList codici;
    qsizetype da = 0;
    for (;;) {
        const qsizetype apre = formula.indexOf(QLatin1Char('['), da);
        const qsizetype chiude = formula.indexOf(QLatin1Char(']'), da);
        // A stray "]" ends the reading, since both searches restart at da: "[A]][B]" gives only A.
        if (apre < 0 || chiude < 0 || apre > chiude)
            break;
        codici << formula.mid(apre + 1, chiude - apre - 1);
        da = chiude + 1;
    }
    return codici;
}

TRiferimentoVoce AnalizzaCodice(const QString &codice)
{
    const qsizetype cancelletto = codice.indexOf(QLatin1Char('#'));
    if (cancelletto < 0)
        return {codice, 0};
    TRiferimentoVoce r{codice.mid(cancelletto + 1), -1};
    // Just one character before the first "#" is looked at: "12#X" gives X, 2 periods back.
    if (cancelletto > 0) {
        const QChar c = codice.at(cancelletto - 1);
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            r.Indietro = c.unicode() - '0';
    }
    return r;
}

QString SostituisciConteggiPeriodi(const QString &formula, const std::function<int(int)> &conta)
{
    QString f = formula;
    qsizetype da = 0;
    for (;;) {
        const qsizetype p = f.indexOf(QLatin1Char('@'), da);
        if (p < 0)
            break;
        const QString token = f.mid(p, 4);
        int n = 1;
        // The size test comes first because at(3) needs four characters. "@XY35" with conta(3) = 2
        // becomes "2 5".
        if (token.size() == 4 && token.at(3) >= QLatin1Char('0') && token.at(3) <= QLatin1Char('9'))
            n = token.at(3).unicode() - '0';
        const QString valore = QString::number(conta(n)) + QLatin1Char(' ');
        f.replace(p, token.size(), valore);
        // The count holds no at sign: the search goes on after it.
        da = p + valore.size();
    }
    return f;
}
} // namespace Bilancio
