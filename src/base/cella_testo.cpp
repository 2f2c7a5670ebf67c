/*
 * Judges a cell by its first character alone: "-5" becomes "'-5", while "a-5" and an empty text
 * stay unchanged.
 */
#include "base/cella_testo.h"

bool CellaTestoPericolosa(const QString &testo)
{
    if (testo.isEmpty())
        return false;
    switch (testo.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return true;
    default:
        return false;
    }
}

QString CellaTestoProtetta(const QString &testo)
{
    return CellaTestoPericolosa(testo) ? QLatin1Char('\'') + testo : testo;
}
