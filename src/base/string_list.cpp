/*
 * Keeps text lines in one string list and serves them by position, as name=value pairs, or as a
 * whole text split and joined at line ends or commas. Searches and ordering here compare through
 * Cs(), so the case setting affects them together. While FSorted is set, Add finds the place by
 * binary search and Insert hands over to Add, whereas the two text loaders append in reading order
 * and call Sort once at the end.
 */
#include "base/string_list.h"

#include <algorithm>

void TStringList::SetStrings(int i, const QString &s)
{
    if (i >= 0 && i < FRighe.size())
        FRighe[i] = s;
    else if (i == FRighe.size())
        Add(s);
}

int TStringList::Add(const QString &s)
{
    if (!FSorted) {
        FRighe.append(s);
        return FRighe.size() - 1;
    }
    // The search is valid only if the lines already stand in the order Cs() gives. upper_bound
    // puts a new line after its equals: adding "B" to a, b, b, c without regard to case returns
    // position 3.
    auto it = std::upper_bound(FRighe.begin(), FRighe.end(), s, [this](const QString &a, const QString &b) {
        return QString::compare(a, b, Cs()) < 0;
    });
    int pos = static_cast<int>(it - FRighe.begin());
    FRighe.insert(pos, s);
    return pos;
}

void TStringList::Insert(int i, const QString &s)
{
    // The requested index is ignored in a sorted list, since the text alone decides the place.
    if (FSorted) {
        Add(s);
        return;
    }
    // An index outside the list is pulled to the nearest end: -5 inserts at the front, and
    // anything past the size appends.
    FRighe.insert(std::clamp(i, 0, static_cast<int>(FRighe.size())), s);
}

void TStringList::Delete(int i)
{
    if (i >= 0 && i < FRighe.size())
        FRighe.removeAt(i);
}

int TStringList::IndexOf(const QString &s) const
{
    for (int i = 0; i < FRighe.size(); ++i)
        if (QString::compare(FRighe[i], s, Cs()) == 0)
            return i;
    return -1;
}

int TStringList::IndexOfName(const QString &nome) const
{
    for (int i = 0; i < FRighe.size(); ++i) {
        const QString &r = FRighe[i];
        int p = r.indexOf(QLatin1Char('='));
        // Only the part before the first '=' is compared, so "a=b=c" has the name "a" and the
        // value "b=c". A line without '=' cannot match, not even an empty name.
        if (p >= 0 && QStringView(r).left(p).compare(nome, Cs()) == 0)
            return i;
    }
    return -1;
}

QString TStringList::Names(int i) const
{
    // value() yields an empty string for an index out of range, which then has no '=' and gives an
    // empty name.
    const QString r = FRighe.value(i);
    int p = r.indexOf(QLatin1Char('='));
    return p >= 0 ? r.left(p) : QString();
}

QString TStringList::ValueFromIndex(int i) const
{
    const QString r = FRighe.value(i);
    int p = r.indexOf(QLatin1Char('='));
    return p >= 0 ? r.mid(p + 1) : QString();
}

QString TStringList::Values(const QString &nome) const
{
    int i = IndexOfName(nome);
    return i >= 0 ? ValueFromIndex(i) : QString();
}

void TStringList::SetValues(const QString &nome, const QString &valore)
{
    int i = IndexOfName(nome);
    if (valore.isEmpty()) {
        if (i >= 0)
            FRighe.removeAt(i);
        return;
    }
    if (i < 0)
        Add(nome + QLatin1Char('=') + valore);
    else
        FRighe[i] = nome + QLatin1Char('=') + valore;
}

QString TStringList::Text() const
{
    QString t;
    for (const QString &r : FRighe) {
        t += r;
        t += QLatin1String("\r\n");
    }
    return t;
}

void TStringList::SetText(const QString &testo)
{
    FRighe.clear();
    int inizio = 0;
    const int n = testo.size();
    int i = 0;
    while (i < n) {
        QChar c = testo[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            FRighe.append(testo.mid(inizio, i - inizio));
            // A CR followed by LF counts as one break. In "a\r\nb" the CR at 1 closes "a", the LF
            // at 2 is skipped and the next line starts at 3.
            if (c == QLatin1Char('\r') && i + 1 < n && testo[i + 1] == QLatin1Char('\n'))
                ++i;
            inizio = i + 1;
        }
        ++i;
    }
    // Only text after the last break is still pending here: "a\n" ends with inizio equal to n and
    // gives one line, not two.
    if (inizio < n)
        FRighe.append(testo.mid(inizio));
    if (FSorted)
        Sort();
}

QString TStringList::DelimitedText(QChar delimitatore) const
{
    QStringList parti;
    for (const QString &r : FRighe) {
        bool quota = r.isEmpty() ? false
                                 : std::any_of(r.begin(), r.end(), [&](QChar c) {
                                       return c == delimitatore || c == QLatin1Char(' ') ||
                                              c == QLatin1Char('"') || c.unicode() < 32;
                                   });
        if (quota) {
            QString q = r;
            // Quotes inside a quoted line are doubled, so a"b is written as "a""b", the form
            // SetCommaText turns back into one quote.
            q.replace(QLatin1String("\""), QLatin1String("\"\""));
            parti << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            parti << r;
        }
    }
    return parti.join(delimitatore);
}

QString TStringList::CommaText() const { return DelimitedText(QLatin1Char(',')); }

void TStringList::SetCommaText(const QString &testo)
{
    FRighe.clear();
    int i = 0;
    const int n = testo.size();
    auto saltaSpazi = [&] {
        while (i < n && testo[i].unicode() <= 32)
            ++i;
    };
    saltaSpazi();
    while (i < n) {
        QString elemento;
        if (testo[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (testo[i] == QLatin1Char('"')) {
                    if (i + 1 < n && testo[i + 1] == QLatin1Char('"')) {
                        elemento += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                elemento += testo[i++];
            }
            // Characters that touch the closing quote still belong to the element: "a b"c is read
            // as a bc.
            while (i < n && testo[i] != QLatin1Char(',') && testo[i].unicode() > 32)
                elemento += testo[i++];
        } else {
            while (i < n && testo[i] != QLatin1Char(',') && testo[i].unicode() > 32)
                elemento += testo[i++];
        }
        FRighe.append(elemento);
        saltaSpazi();
        // The comma is optional because a blank already ended the element, so "a b,c" gives three
        // lines. A comma at the very end stands for one more, empty line: "a," gives "a" and "".
        if (i < n && testo[i] == QLatin1Char(',')) {
            ++i;
            saltaSpazi();
            if (i >= n)
                FRighe.append(QString());
        }
    }
    if (FSorted)
        Sort();
}

void TStringList::SetSorted(bool s)
{
    if (s && !FSorted) {
        FSorted = true;
        Sort();
    }
    FSorted = s;
}

void TStringList::Sort()
{
    // Stability keeps lines that compare equal in their former order: b, B, a becomes a, b, B when
    // case is ignored.
    std::stable_sort(FRighe.begin(), FRighe.end(),
                     [this](const QString &a, const QString &b) { return QString::compare(a, b, Cs()) < 0; });
}
