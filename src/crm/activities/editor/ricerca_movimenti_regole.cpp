#include "crm/activities/editor/ricerca_movimenti_regole.h"

#include "data/connection.h"
#include "data/sql_testo.h"

namespace
{

QString Numero(qint64 n) { return QString::number(n); }

// An agent filter of a user without agents reads "in ()": no row rather than an SQL error.
QString AgentiSenzaVuoti(QString filtro)
{
    filtro.replace(QStringLiteral(" in ()"), QStringLiteral(" in (NULL)"));
    return filtro;
}

} // namespace

QString ColonnaDataRicerca(int FlTipoData)
{
    switch (FlTipoData) {
    case 2:
        return QStringLiteral("DataInizio");
    case 3:
        return QStringLiteral("DataFine");
    case 4:
        return QStringLiteral("DataChiusura");
    default:
        return QStringLiteral("Data");
    }
}

TFiltriRicercaMovimenti FiltriRicercaMovimenti(const TCriteriRicercaMovimenti &c, const TAmbienteRicercaMovimenti &a)
{
    QString l = QStringLiteral(" T.Anno <> - 1 ");
    QString e = QStringLiteral(" Anno <> - 1 ");
    if (a.Agente) {
        l += QStringLiteral(" AND ") + AgentiSenzaVuoti(a.FiltroAgentiLista);
        e += QStringLiteral(" AND ") + AgentiSenzaVuoti(a.FiltroAgentiEditor);
    }
    if (c.Anno != 0) {
        l += QStringLiteral(" AND T.Anno = ") + Numero(c.Anno);
        e += QStringLiteral(" AND Anno = ") + Numero(c.Anno);
    }
    if (c.Numero != 0) {
        l += QStringLiteral(" AND T.Numero = ") + Numero(c.Numero);
        e += QStringLiteral(" AND Numero = ") + Numero(c.Numero);
    }
    if (c.FlStato != 99) {
        l += QStringLiteral(" AND T.FlStato = ") + Numero(c.FlStato);
        e += QStringLiteral(" AND FlStato = ") + Numero(c.FlStato);
    }
    // A kind left empty is no kind chosen, like "ZZ".
    if (c.IdContoTp != QLatin1String("ZZ") && !c.IdContoTp.isEmpty()) {
        l += QStringLiteral(" AND T.IdContoTp=") + QuotedStrN(c.IdContoTp);
        e += QStringLiteral(" AND IdContoTp= ") + QuotedStrN(c.IdContoTp);
    }
    if (!c.IdConto.isEmpty()) {
        l += QStringLiteral(" AND T.IdConto= ") + QuotedStrN(c.IdConto);
        e += QStringLiteral(" AND IdConto= ") + QuotedStrN(c.IdConto);
        if (a.AbilitaDD && c.IdDestinazione >= 0) {
            l += QStringLiteral(" AND T.IdDestinazione= ") + Numero(c.IdDestinazione);
            e += QStringLiteral(" AND IdDestinazione = ") + Numero(c.IdDestinazione);
        }
    }
    if (c.IdOperatore != 0) {
        l += QStringLiteral(" AND T.IdOperatore=") + Numero(c.IdOperatore);
        e += QStringLiteral(" AND IdOperatore=") + Numero(c.IdOperatore);
    }
    // The editor shows the movements themselves, whoever they are assigned to.
    if (c.IdOperatore2 != 0)
        l += QStringLiteral(" AND D.IdOperatore=") + Numero(c.IdOperatore2);
    const QString colonna = ColonnaDataRicerca(c.FlTipoData);
    if (c.DaData != DataZero) {
        const QString d = TXDatabase::FormatDataSQL(a.TipoDataBase, c.DaData);
        l += QStringLiteral(" AND T.") + colonna + QStringLiteral(">= ") + d;
        e += QStringLiteral("  AND ") + colonna + QStringLiteral(" >= ") + d;
    }
    if (c.AData != DataZero) {
        const QString d = TXDatabase::FormatDataSQL(a.TipoDataBase, c.AData);
        l += QStringLiteral(" AND T.") + colonna + QStringLiteral(" <=") + d;
        e += QStringLiteral("  AND ") + colonna + QStringLiteral("<=") + d;
    }
    // By closing date: closed movements only, whatever the range.
    if (c.FlTipoData == 4) {
        const QString vuota = TXDatabase::FormatDataSQL(a.TipoDataBase, DataZero);
        l += QStringLiteral(" AND T.") + colonna + QStringLiteral(" <>") + vuota;
        e += QStringLiteral("  AND ") + colonna + QStringLiteral("<>") + vuota;
    }
    if (c.FlPriorita != 0) {
        l += QStringLiteral(" AND T.Flpriorita = ") + Numero(c.FlPriorita);
        e += QStringLiteral(" AND FlPriorita = ") + Numero(c.FlPriorita);
    }
    if (!c.IdTipoAttivita.isEmpty()) {
        l += QStringLiteral(" AND T.IdTipoAttivita = ") + QuotedStrN(c.IdTipoAttivita);
        e += QStringLiteral(" AND IdTipoAttivita = ") + QuotedStrN(c.IdTipoAttivita);
    }
    if (c.AnnoPra != 0) {
        l += QStringLiteral(" AND T.AnnoPra = ") + Numero(c.AnnoPra);
        e += QStringLiteral(" AND AnnoPra = ") + Numero(c.AnnoPra);
    }
    if (c.NumeroPra != 0) {
        l += QStringLiteral(" AND T.NumeroPra = ") + Numero(c.NumeroPra);
        e += QStringLiteral(" AND NumeroPra = ") + Numero(c.NumeroPra);
    }
    // The user's own wildcards stay; the pattern is only ever a literal.
    if (!c.Descrizione.isEmpty()) {
        const QString modello = QuotedStrN(c.Descrizione.toUpper());
        l += QStringLiteral(" AND UPPER(T.Descrizione) LIKE ") + modello;
        e += QStringLiteral(" AND UPPER(Descrizione) LIKE ") + modello;
    }
    return {l, e, QStringLiteral("T.") + colonna + QStringLiteral(" DESC ")};
}

QString FiltroRicercaContoCriteri(const QString &IdContoTp, const TAmbienteRicercaMovimenti &a,
                                  const QString &FiltroAgenti)
{
    QString f = IdContoTp == QLatin1String("ZZ") || IdContoTp.isEmpty()
                    ? QStringLiteral("IdContoTp <> '' ")
                    : QStringLiteral("IdContoTp = ") + QuotedStrN(IdContoTp) + QLatin1Char(' ');
    if (!(a.AbilitaDD && a.ZoomCFD))
        f += QStringLiteral(" AND IdDestinazione = 0 ");
    if (a.Agente)
        f += QStringLiteral(" AND ") + AgentiSenzaVuoti(FiltroAgenti);
    return f;
}

QString FiltroRicercaDestinazioneCriteri(const QString &IdContoTp, const QString &IdConto)
{
    if (IdConto.isEmpty())
        return {};
    return QStringLiteral("IdContoTp = ") + QuotedStrN(IdContoTp) + QStringLiteral("  AND IdConto = ") +
           QuotedStrN(IdConto) + QLatin1Char(' ');
}
