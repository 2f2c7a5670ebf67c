#include "crm/activities/analyses/pratiche_regole.h"

#include "base/errori.h"
#include "data/connection.h"
#include "data/sql_testo.h"

#include <QRegularExpression>

namespace
{

QString Num(qint64 n) { return QString::number(n); }

QString Giorno(TDateTime d) { return d == 0 ? QString() : QDateDaData(d).toString(QStringLiteral("dd/MM/yyyy")); }

QString Otto(int n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

// The name the search's FROM gives the cases' table. Its alias when it has one: the table's own
// name inside the subquery would then be the outer row's, and every case would pass as soon as
// the search found one.
QString TabellaRicerca(const QString &S)
{
    static const QRegularExpression da(QStringLiteral(R"(^\s*FROM\s+[\w.\[\]]+\s+(?:AS\s+)?(\w+))"),
                                       QRegularExpression::CaseInsensitiveOption);
    static const QStringList parole{QStringLiteral("WHERE"), QStringLiteral("INNER"), QStringLiteral("LEFT"),
                                    QStringLiteral("RIGHT"), QStringLiteral("FULL"),  QStringLiteral("CROSS"),
                                    QStringLiteral("JOIN"),  QStringLiteral("ORDER"), QStringLiteral("GROUP"),
                                    QStringLiteral("WITH"),  QStringLiteral("OUTER"), QStringLiteral("HAVING"),
                                    QStringLiteral("UNION")};
    const QRegularExpressionMatch m = da.match(S);
    if (m.hasMatch() && !parole.contains(m.captured(1).toUpper()))
        return m.captured(1);
    return QStringLiteral("xcom_Pratiche");
}

} // namespace

QString FiltroPraticheRicerca(const QString &vFiltroBase, const QString &S, const QString &O, int MaxRecDoc)
{
    if (S.trimmed().isEmpty())
        return vFiltroBase;
    QString f = vFiltroBase;
    if (!vFiltroBase.trimmed().isEmpty())
        f += QStringLiteral(" AND ");
    f += QStringLiteral("xcom_Pratiche.KPratica IN ( SELECT");
    if (MaxRecDoc > 0)
        f += QStringLiteral(" TOP ") + Num(MaxRecDoc);
    f += QLatin1Char(' ') + TabellaRicerca(S) + QStringLiteral(".KPratica ") + S;
    if (MaxRecDoc > 0 && !O.trimmed().isEmpty())
        f += QStringLiteral(" ORDER BY ") + O;
    return f + QLatin1Char(')');
}

QString CondizionePraticaChiave(int anno, int numero, const QString &filtroAgenti)
{
    QString c = QStringLiteral("AnnoPra = ") + Num(anno) + QStringLiteral(" AND NumeroPra = ") + Num(numero);
    if (!filtroAgenti.trimmed().isEmpty())
        c += QStringLiteral(" AND ") + filtroAgenti.trimmed();
    return c;
}

QString CondizioneMovimentiPratica(int anno, int numero)
{
    return QStringLiteral("AnnoPra = '") + Num(anno) + QStringLiteral("' AND NumeroPra = '") + Num(numero) +
           QStringLiteral("' and AnnoPra <> '0' ");
}

QString CondizioneMovimentiAnalisi(int anno, int numero)
{
    return QStringLiteral("T.AnnoPra = '") + Num(anno) + QStringLiteral("' AND T.NumeroPra = '") + Num(numero) +
           QStringLiteral("' ");
}

QString OrdineMovimentiAnalisi() { return QStringLiteral("ORDER BY T.DataInizio"); }

QString SQLContaMovimentiPratica(int anno, int numero)
{
    return QStringLiteral("SELECT Count(*) as Movi FROM xcom_movimenti WHERE AnnoPra = '") + Num(anno) +
           QStringLiteral("' AND NumeroPra = '") + Num(numero) + QStringLiteral("' ");
}

QString CondizioneAnalisiPratiche(const TParametriAnalisiPratiche &p, TTipoDataBase tipo)
{
    const auto data = [tipo](TDateTime d) { return TXDatabase::FormatDataSQL(tipo, d); };
    QString w = QStringLiteral("P.AnnoPra <> 0 AND ");
    if (p.AnnoPra != 0)
        w += QStringLiteral("P.AnnoPra = ") + QuotedStr(Num(p.AnnoPra)) + QStringLiteral(" AND ");
    if (p.NumeroPra != 0)
        w += QStringLiteral("P.NumeroPra = ") + QuotedStr(Num(p.NumeroPra)) + QStringLiteral(" AND ");
    if (p.IdContoTp != QLatin1String("ZZ"))
        w += QStringLiteral("P.IdContoTp = ") + QuotedStr(p.IdContoTp) + QStringLiteral(" AND ");
    else if (p.Fornitore)
        w += QStringLiteral("P.IdContoTp IN ('CL','CP','LE') AND ");
    if (!p.IdConto.trimmed().isEmpty())
        w += QStringLiteral("P.IdConto = ") + QuotedStr(p.IdConto.trimmed()) + QStringLiteral(" AND ");
    if (p.AbilitaDD && !p.IdConto.trimmed().isEmpty() && p.IdDestinazione >= 0)
        w += QStringLiteral("P.IdDestinazione = ") + QuotedStr(Num(p.IdDestinazione)) + QStringLiteral(" AND ");
    if (p.FlStatoPra >= 0)
        w += QStringLiteral("P.FlStatoPra = ") + QuotedStr(Num(p.FlStatoPra)) + QStringLiteral(" AND ");
    if (p.DataDa != 0)
        w += QStringLiteral("P.Data >= ") + data(p.DataDa) + QStringLiteral(" AND ");
    if (p.DataA != 0)
        w += QStringLiteral("P.Data <= ") + data(p.DataA) + QStringLiteral(" AND ");
    if (!p.IdTipoPra.trimmed().isEmpty())
        w += QStringLiteral("P.IdTipoPra = ") + QuotedStr(p.IdTipoPra.trimmed()) + QStringLiteral(" AND ");
    if (p.DataPrev != 0)
        w += QStringLiteral("(P.DataPrev <= ") + data(p.DataPrev) + QStringLiteral(" OR P.DataPrev IS NULL ) AND ");
    // The agents filter closes with its own " AND ".
    if (!p.FiltroAgenti.trimmed().isEmpty())
        w += p.FiltroAgenti.trimmed() + QStringLiteral(" AND ");
    w.chop(5);
    return w;
}

QString CondizioneFlussoPratiche(const TParametriFlussoPratiche &p, TTipoDataBase tipo)
{
    if (p.IdConto.trimmed().isEmpty())
        throw EXError(QStringLiteral("Specificare un codice conto"));
    const auto data = [tipo](TDateTime d) { return TXDatabase::FormatDataSQL(tipo, d); };
    QString w = QStringLiteral("P.IdContoTp = ") + QuotedStrN(p.IdContoTp) + QStringLiteral(" AND ");
    w += QStringLiteral("P.IdConto = ") + QuotedStrN(p.IdConto.trimmed()) + QStringLiteral(" AND ");
    if (p.AbilitaDD && p.IdDestinazione >= 0)
        w += QStringLiteral("P.IdDestinazione = ") + Num(p.IdDestinazione) + QStringLiteral(" AND ");
    if (p.DaData != 0)
        w += QStringLiteral("P.Data >= ") + data(p.DaData) + QStringLiteral(" AND ");
    if (p.AData != 0)
        w += QStringLiteral("P.Data <= ") + data(p.AData) + QStringLiteral(" AND ");
    if (p.AnnoPra != 0)
        w += QStringLiteral("P.AnnoPra = ") + QuotedStr(Num(p.AnnoPra)) + QStringLiteral(" AND ");
    if (p.NumeroPra != 0)
        w += QStringLiteral("P.NumeroPra = ") + QuotedStr(Num(p.NumeroPra)) + QStringLiteral(" AND ");
    if (p.FlStatoPra >= 0)
        w += QStringLiteral("P.FlStatoPra = ") + QuotedStr(Num(p.FlStatoPra)) + QStringLiteral(" AND ");
    w.chop(4);
    return w;
}

QString CondizioneMovimentiFlusso(int anno, int numero)
{
    return QStringLiteral("M.AnnoPra = '") + Num(anno) + QStringLiteral("' AND M.NumeroPra = '") + Num(numero) +
           QStringLiteral("' ");
}

QString CondizioneAllegatiFlusso(int KMovimenti)
{
    // A case's own documents share the table, keyed by the case: only the activity's are its.
    return QStringLiteral("A.KMovimenti = '") + Num(KMovimenti) + QStringLiteral("' AND A.FlOrigine = 0 ");
}

QString CondizioneAllegatoFlusso(int KAllegato)
{
    return QStringLiteral("A.KAllegato = '") + Num(KAllegato) + QStringLiteral("' ");
}

QString TestoNodoPratica(int numero, TDateTime data, const QString &dsPratica, const QString &stato)
{
    return QStringLiteral("Nr.: ") + Otto(numero) + QStringLiteral(" - Del : ") + Giorno(data) +
           QStringLiteral(" - ") + dsPratica + QStringLiteral(" - (") + stato + QStringLiteral(") - ");
}

QString TestoNodoMovimento(int numero, TDateTime dataInizio, const QString &dsTipoAttivita,
                           const QString &descrizione, const QString &stato)
{
    return QStringLiteral("Nr.: ") + Otto(numero) + QStringLiteral(" - Data Inizio : ") + Giorno(dataInizio) +
           QStringLiteral(" - ") + dsTipoAttivita + QStringLiteral(" - ") + descrizione + QStringLiteral(" - (") +
           stato + QStringLiteral(") - ");
}

QString TestoNodoAllegato(const QString &descrizione, const QString *utDescrizione)
{
    QString t = descrizione + QStringLiteral(" - ");
    if (utDescrizione)
        t += *utDescrizione + QStringLiteral(" - ");
    return t;
}

QString RifPratica(int anno, int numero) { return Num(anno) + Num(numero); }
