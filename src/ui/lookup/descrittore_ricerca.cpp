/*
 * Reads and edits the key=value lines of a lookup descriptor held in memory, and takes and
 * compares the column names of its SELECT. Reading a column goes from its number to a key, to the
 * value's text, to a parsed record. The read and the write of a value follow one matching rule, so
 * a write lands on the line that a later read will find. The functions share no state. A column
 * value that cannot be read falls back to defaults, while an unusable column count throws.
 */
#include "ui/lookup/descrittore_ricerca.h"

#include "base/errori.h"

namespace {
bool Commento(const QString &riga) { return riga.startsWith(QLatin1Char('#')); }

// The platform's integer conversion: blanks around, an optional sign, decimal digits.
bool Intero(const QString &testo, int &valore)
{
    // On failure toInt gives 0, so valore is left untouched and the caller's preset stays in
    // force.
    bool ok = false;
    const int v = testo.trimmed().toInt(&ok, 10);
    if (ok)
        valore = v;
    return ok;
}
}  // namespace

QString ValoreRicerca(const QStringList &righe, const QString &chiave)
{
    for (const QString &riga : righe) {
        if (Commento(riga))
            continue;
        const int p = riga.indexOf(QLatin1Char('='));
        if (p >= 0 && riga.left(p).compare(chiave, Qt::CaseInsensitive) == 0)
            return riga.mid(p + 1);
    }
    return QString();
}

void ImpostaValoreRicerca(QStringList &righe, const QString &chiave, const QString &valore)
{
    for (QString &riga : righe) {
        if (Commento(riga))
            continue;
        const int p = riga.indexOf(QLatin1Char('='));
        if (p >= 0 && riga.left(p).compare(chiave, Qt::CaseInsensitive) == 0) {
            // The key keeps its spelling in the list: writing 5 to "Campi" turns "campi=3" into
            // "campi=5".
            riga = riga.left(p + 1) + valore;
            return;
        }
    }
    righe << chiave + QLatin1Char('=') + valore;
}

QString ChiaveColonnaRicerca(int colonna)
{
    return QStringLiteral("Campo%1").arg(colonna, 2, 10, QLatin1Char('0'));
}

TColonnaRicerca ParsaColonnaRicerca(const QString &valore)
{
    TColonnaRicerca c;
    QString resto = valore;
    int p = resto.indexOf(QLatin1Char(';'));
    if (p >= 0) {
        c.Caption = resto.left(p);
        resto = resto.mid(p + 1);
        p = resto.indexOf(QLatin1Char(';'));
        if (p >= 0) {
            if (!Intero(resto.left(p), c.Larghezza))
                c.Larghezza = -1;
            resto = resto.mid(p + 1);
        }
    }
    // Whatever text is left starts with the visibility, even when earlier parts are missing:
    // "Nome;0" gives the caption Nome, width -1 and a hidden column, and a bare "0" hides it with
    // no caption.
    QString visibile = resto;
    QString discendente;
    p = resto.indexOf(QLatin1Char(';'));
    if (p >= 0) {
        visibile = resto.left(p);
        discendente = resto.mid(p + 1);
    }
    int v = 1;
    // Text that is not a number counts as visible; the descending flag instead needs a readable
    // nonzero number.
    c.Visibile = !Intero(visibile, v) || v != 0;
    int d = 0;
    c.Discendente = Intero(discendente, d) && d != 0;
    return c;
}

TColonnaRicerca ColonnaRicerca(const QStringList &righe, int colonna)
{
    const QString valore = ValoreRicerca(righe, ChiaveColonnaRicerca(colonna));
    // Without this test an empty value would reach the parser and come out visible.
    if (valore.isEmpty())
        return TColonnaRicerca();
    return ParsaColonnaRicerca(valore);
}

int NumeroColonneRicerca(const QStringList &righe, const QString &nomeRicerca)
{
    const QString testo = ValoreRicerca(righe, QStringLiteral("Campi"));
    int n = 0;
    // A missing key gives empty text, which fails the conversion, so it ends in this error too.
    if (!Intero(testo, n) || n < 0)
        throw EXError(QStringLiteral("La ricerca \"") + nomeRicerca +
                      QStringLiteral("\" non è valida: il numero di campi (Campi=") + testo +
                      QStringLiteral(") non è un numero intero valido!"));
    if (n > MaxColonneRicerca)
        throw EXError(QStringLiteral("La ricerca \"") + nomeRicerca + QStringLiteral("\" non è valida: ") +
                      QString::number(n) + QStringLiteral(" campi sono più dei ") +
                      QString::number(MaxColonneRicerca) + QStringLiteral(" ammessi!"));
    return n;
}

QString NomeColonnaSelect(const QString &select, int colonna)
{
    const int from = select.indexOf(QLatin1String("FROM"), 0, Qt::CaseInsensitive);
    const QString lista = from < 0 ? select : select.left(from);
    const QStringList pezzi = lista.split(QLatin1Char(','));
    if (colonna < 0 || colonna >= pezzi.size())
        return QString();
    QString nome = pezzi.at(colonna).trimmed();
    const int as = nome.indexOf(QLatin1String(" AS "), 0, Qt::CaseInsensitive);
    if (as >= 0)
        nome = nome.left(as).trimmed();
    return nome;
}

QString NomeSenzaPrefisso(const QString &nome)
{
    const int p = nome.indexOf(QLatin1Char('.'));
    return p < 0 ? nome : nome.mid(p + 1);
}

bool ConfrontaNomiCampo(const QString &a, const QString &b)
{
    const bool pa = a.contains(QLatin1Char('.'));
    const bool pb = b.contains(QLatin1Char('.'));
    // "T.Code" equals "code", but "A.Code" and "B.Code" differ because two prefixes are compared
    // as they stand.
    if (pa != pb)
        return (pa ? NomeSenzaPrefisso(a) : a).compare(pa ? b : NomeSenzaPrefisso(b), Qt::CaseInsensitive) == 0;
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
