/*
 * Ties a free code to the numbered field it is typed in. The position comes from the last
 * character of the field's name, and the search condition and the check of a typed code both use
 * it. ErroreCodifica decides on values alone, while ControllaCodifica first looks the code up.
 */
#include "crm/lists/selection/regole_codifiche.h"

#include "data/connection.h"
#include "data/sql_testo.h"

#include <algorithm>

// digitValue gives -1 for a character that is no digit, which max turns into 0.
int PosizioneCodifica(const QString &NomeCampo)
{
    return NomeCampo.isEmpty() ? 0 : std::max(0, NomeCampo.back().digitValue());
}

QString CondizioneCodifica(const QString &NomeCampo)
{
    return QStringLiteral("FlPosizione in ('0','") + QString::number(PosizioneCodifica(NomeCampo)) +
           QStringLiteral("')");
}

QString FiltroMultiSelCodifica(int n)
{
    return QStringLiteral("FlPosizione = 0 OR FlPosizione = '") + QString::number(n) + QStringLiteral("' ");
}

QString ErroreCodifica(const QString &NomeCampo, const QString &codice, bool trovato, int posizione)
{
    if (codice.trimmed().isEmpty())
        return {};
    if (!trovato)
        return QStringLiteral("Codice codifica non valido");
    // A code of position 0 fits every field; one of position 2 is refused in xcomIdCodifica3.
    if (posizione != 0 && posizione != PosizioneCodifica(NomeCampo))
        return QStringLiteral("Posizione Codice codifica non valido");
    return {};
}

QString ControllaCodifica(TXDatabase &db, const QString &NomeCampo, const QString &codice)
{
    if (codice.trimmed().isEmpty())
        return {};
    const QVariant pos =
        db.ValoreSQL(QStringLiteral("SELECT FlPosizione FROM xcom_TabCodifiche WHERE IdCodifica = ") + QuotedStrN(codice));
    // An invalid variant means that no row was found.
    return ErroreCodifica(NomeCampo, codice, pos.isValid(), pos.toInt());
}

QStringList TestiPosizioniCodifica(const QStringList &dizionario, const QStringList &etichette)
{
    QStringList testi = dizionario;
    while (testi.size() < 6)
        testi << QString::number(testi.size());
    // With fewer than five captions the remaining items keep the dictionary's text or their
    // number.
    for (int i = 0; i < 5 && i < etichette.size(); ++i)
        testi[i + 1] = etichette[i];
    return testi;
}
