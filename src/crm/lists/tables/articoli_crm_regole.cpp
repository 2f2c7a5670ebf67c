/*
 * Turns an article search into an SQL filter, reopens the articles on it, and answers small
 * questions on sector length and document types. FiltroRicercaArticoli and ApplicaFiltroArticoli
 * take the same base filter, the first to narrow it and the second to return to it when the
 * database refuses the search. No state is kept between calls.
 */
#include "crm/lists/tables/articoli_crm_regole.h"

#include "context/config/config_ditta.h"
#include "data/tabella.h"

QString FiltroRicercaArticoli(const QString &vFiltrobase, const QString &condizione, const QString &ordine,
                              int MaxRecZoom)
{
    if (condizione.trimmed().isEmpty())
        return vFiltrobase;
    QString f = vFiltrobase.isEmpty() ? QStringLiteral(" Articoli.IdProdotto IN ( SELECT")
                                      : vFiltrobase + QStringLiteral(" AND Articoli.IdProdotto IN ( SELECT");
    if (MaxRecZoom > 0)
        f += QStringLiteral(" TOP ") + QString::number(MaxRecZoom);
    // condizione follows the select list directly, so it must begin with its own FROM clause. With
    // no base filter and a cap of 50 the text reads "Articoli.IdProdotto IN ( SELECT TOP 50
    // Articoli.IdProdotto FROM ...)".
    f += QStringLiteral(" Articoli.IdProdotto ") + condizione;
    // The order matters only where the cap decides which rows stay, and SQL Server refuses ORDER
    // BY in a subquery without TOP.
    if (MaxRecZoom > 0 && !ordine.trimmed().isEmpty())
        f += QStringLiteral(" ORDER BY ") + ordine;
    return f + QLatin1Char(')');
}

TEsitoFiltroArticoli ApplicaFiltroArticoli(TXTable &tabella, const QString &filtro, const QString &vFiltrobase)
{
    TXFiltroDataSet &f = tabella.XFiltro();
    if (filtro.compare(f.Where, Qt::CaseInsensitive) == 0)
        return efarInvariato;
    tabella.Close();
    f.Where = filtro;
    // A row cap alone keeps the filter active, even with a blank Where.
    f.Active = !filtro.trimmed().isEmpty() || f.MaxRecord > 0;
    try {
        tabella.Open();
        return efarApplicato;
    } catch (const std::exception &) {
        tabella.Close();
        f.Where = vFiltrobase;
        f.Active = !vFiltrobase.trimmed().isEmpty() || f.MaxRecord > 0;
        // This Open is outside the try, so its failure reaches the caller.
        tabella.Open();
        return efarFiltroBase;
    }
}

int LunghezzaSettore()
{
    const int n = ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("MBAS"), QStringLiteral("01"),
                                                          QStringLiteral("LungSettore"), 2)
                              : 2;
    return n > 0 ? n : 2;
}

const TCausaliTipoDocumento *CausaliTipoDocumento(int FlTipoDocumento)
{
    // Static, so the returned pointer outlives the call; 12 finds CausaliOrdFor, 3 finds nothing.
    static const TCausaliTipoDocumento tipi[] = {
        {0, "lkCausBolleCli", "CausaliBolleCli", "BBAS|CausaliBolleCli"},
        {1, "lkCausFattCli", "CausaliFattCli", "BBAS|CausaliFattCli"},
        {2, "lkCausOrdCli", "CausaliOrdCli", "BBAS|CausaliOrdCli"},
        {4, "lkCausOffCli", "CausaliOffCli", "BBAS|CausaliOffCli"},
        {10, "lkCausBolleFor", "CausaliBolleFor", "BBAS|CausaliBolleFor"},
        {11, "lkCausFattFor", "CausaliFattFor", "BBAS|CausaliFattFor"},
        {12, "lkCausOrdFor", "CausaliOrdFor", "BBAS|CausaliOrdFor"},
        {14, "lkCausOffFor", "CausaliOffFor", "BBAS|CausaliOffFor"},
    };
    for (const TCausaliTipoDocumento &t : tipi)
        if (t.FlTipoDocumento == FlTipoDocumento)
            return &t;
    return nullptr;
}

QString CondizioneRicercaCausali(int FlTipoDocumento)
{
    if (FlTipoDocumento < 0)
        return QStringLiteral("IdCausale <> '' ");
    return QStringLiteral("FlTipoDocumento = '") + QString::number(FlTipoDocumento) + QStringLiteral("' ");
}
