#include "accounting/barcode/check_digit.h"

#include <algorithm>

namespace Barcode
{
int LunghezzaDati(int tipo) { return tipo == 2 ? 7 : 12; }

bool CalcoloCheckDigit(int tipo, QString &codice)
{
    const int dati = LunghezzaDati(tipo);
    if (codice.size() != dati && codice.size() != dati + 1)
        return false;
    // EAN-13 counts its weights from the right end of 13 digits, which from the left is 1, 3, ...;
    // EAN-8 and the kinds that borrow the 3-1 rule start with 3.
    const int pesoDispari = tipo == 1 ? 1 : 3;
    const int pesoPari = tipo == 1 ? 3 : 1;
    int somma = 0;
    for (int i = 0; i < dati; ++i) {
        const QChar c = codice.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        somma += (c.unicode() - '0') * ((i + 1) % 2 == 1 ? pesoDispari : pesoPari);
    }
    const QChar cifra(QLatin1Char(static_cast<char>('0' + (10 - somma % 10) % 10)));
    if (codice.size() == dati)
        codice.append(cifra);
    else
        codice[dati] = cifra;
    return true;
}

qint64 Capacita(int cifre)
{
    if (cifre <= 0)
        return 0;
    qint64 c = 0;
    for (int i = 0; i < cifre && i < 18; ++i)
        c = c * 10 + 9;
    return c;
}

qint64 ValoreCodice(int tipo, const QString &codice)
{
    if (codice.size() != LunghezzaDati(tipo) + 1)
        return -1;
    qint64 v = 0;
    const ushort *c = codice.utf16();
    for (const ushort *fine = c + codice.size(); c != fine; ++c) {
        if (*c < u'0' || *c > u'9')
            return -1;
        v = v * 10 + (*c - u'0');
    }
    return v;
}

TEsitoCammino CamminoNumeri(int tipo, const QString &prefisso, qint64 progressivo, int richiesti,
                            const std::vector<qint64> *usati, const std::function<bool(const QString &)> &usato)
{
    TEsitoCammino esito;
    const int dati = LunghezzaDati(tipo);
    const int cifre = dati - static_cast<int>(prefisso.size());
    const qint64 capacita = Capacita(cifre);
    // An empty prefix is no company's block: it would number the whole code space of the kind.
    if (capacita <= 0 || richiesti <= 0 || prefisso.isEmpty())
        return esito;
    // The weights by position from the left, and the prefix's share of the sum and of the value.
    const auto peso = [tipo](int posizione) { return (posizione % 2 == 1) == (tipo == 1) ? 1 : 3; };
    qint64 valorePrefisso = 0;
    int sommaPrefisso = 0;
    for (int i = 0; i < prefisso.size(); ++i) {
        const QChar c = prefisso.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return esito;
        valorePrefisso = valorePrefisso * 10 + (c.unicode() - '0');
        sommaPrefisso += (c.unicode() - '0') * peso(i + 1);
    }
    qint64 scala = 1;
    for (int i = 0; i < cifre; ++i)
        scala *= 10;
    // A running number below zero (a row written by hand) still starts the walk inside the range.
    qint64 base = (progressivo - 1) % capacita;
    if (base < 0)
        base += capacita;
    const auto testo = [dati](qint64 valore) { return QStringLiteral("%1").arg(valore, dati + 1, 10, QLatin1Char('0')); };
    // The values rise with the number until the walk wraps round to 1: the codes in use are passed
    // once, side by side with the walk, rather than searched afresh for every number.
    const qint64 *cursore = nullptr, *fineUsati = nullptr;
    qint64 precedente = -1;
    if (usati) {
        cursore = usati->data();
        fineUsati = cursore + usati->size();
    }
    for (qint64 k = 1; k <= capacita; ++k) {
        const qint64 numero = (base + k) % capacita + 1;
        int somma = sommaPrefisso;
        qint64 resto = numero;
        for (int posizione = dati; posizione > dati - cifre; --posizione) {
            somma += static_cast<int>(resto % 10) * peso(posizione);
            resto /= 10;
        }
        const qint64 valore = (valorePrefisso * scala + numero) * 10 + (10 - somma % 10) % 10;
        if (usati) {
            if (valore < precedente || precedente < 0)
                cursore = std::lower_bound(usati->data(), fineUsati, valore);
            while (cursore != fineUsati && *cursore < valore)
                ++cursore;
            precedente = valore;
            if (cursore != fineUsati && *cursore == valore)
                continue;
        }
        if (usato && usato(testo(valore)))
            continue;
        esito.Codici.append(testo(valore));
        if (numero > esito.MassimoAccettato)
            esito.MassimoAccettato = numero;
        if (esito.Codici.size() >= richiesti)
            break;
    }
    return esito;
}
} // namespace Barcode
