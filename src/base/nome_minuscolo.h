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
