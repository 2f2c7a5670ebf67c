#pragma once

#include <QString>

// A name lowered for a lookup in a table keyed by lower-case names. Rules ask for their datasets by
// name row after row: a short plain name is lowered on the stack, with no text made for each
// request; any other name through QString::toLower. The text refers to the object's own storage.
class TNomeMinuscolo
{
  public:
    explicit TNomeMinuscolo(const QString &nome)
    {
        bool semplice = nome.size() <= MaxBreve;
        for (qsizetype i = 0; semplice && i < nome.size(); ++i) {
            const char16_t c = nome.at(i).unicode();
            semplice = c < 128;
            FBreve[i] = c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
        }
        FTesto = semplice ? QString::fromRawData(reinterpret_cast<const QChar *>(FBreve), nome.size())
                          : nome.toLower();
    }
    TNomeMinuscolo(const TNomeMinuscolo &) = delete;
    TNomeMinuscolo &operator=(const TNomeMinuscolo &) = delete;

    const QString &Testo() const { return FTesto; }

  private:
    static constexpr qsizetype MaxBreve = 64;
    char16_t FBreve[MaxBreve];
    QString FTesto;
};

// Whether two names are the same without regard to case, as QString::compare with Qt::CaseInsensitive
// tells it: the case is folded one code unit at a time, so names of different lengths always differ,
// and plain ASCII is folded here without Qt's tables. Asked for every field at every record.
inline bool StessoNomeSenzaMaiuscole(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    const char16_t *x = reinterpret_cast<const char16_t *>(a.constData());
    const char16_t *y = reinterpret_cast<const char16_t *>(b.constData());
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t p = x[i], q = y[i];
        if (p == q)
            continue;
        if (p >= 128 || q >= 128)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if (p >= u'A' && p <= u'Z')
            p = char16_t(p + (u'a' - u'A'));
        if (q >= u'A' && q <= u'Z')
            q = char16_t(q + (u'a' - u'A'));
        if (p != q)
            return false;
    }
    return true;
}
