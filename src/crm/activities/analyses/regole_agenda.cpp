#include "crm/activities/analyses/regole_agenda.h"

#include "base/formato.h"
#include "data/connection.h"
#include "data/sql_testo.h"

QString SQLUtentiRisorse()
{
    return QStringLiteral("SELECT idOperatore, DsOperatore, 0 as FlTipo, 'O' as _DsGru, 0 as Selez "
                          "from xcom_Utenti "
                          "UNION "
                          "SELECT IdOperatore, DsRisorsa as DsOperatore, 1 as FlTipo, 'R' as _DsGru, "
                          "0 as Selez "
                          "FROM xcom_Risorse "
                          "ORDER BY FlTipo, DsOperatore");
}

QStringList SQLAgenda()
{
    return {
        QStringLiteral("SELECT T.Kmovimenti, T.Numero, T.Data, T.DataChiusura, T.IdDestinazione,"),
        QStringLiteral("T.IdOperatore, D.IdOperatore as IdOperatore2, D.FlTipo as FlTipo2,"),
        QStringLiteral("T.IdContoTp, T.IdConto, T.Descrizione, T.Note,"),
        QStringLiteral("T.IdTipoAttivita, T.IdContatto, T.Referente,"),
        QStringLiteral("T.DataInizio, T.OraIni, T.DataFine, T.OraFin,"),
        QStringLiteral("T.FlStato,  A.DsTipoAttivita, C.RagioneSociale,"),
        QStringLiteral("UU.DsOperatore as DsOperatore2,"),
        QStringLiteral("T.FlPriorita, A.FlAttivita, A.IdTipologiaAtt, ATIP.DsTipologiaAtt, T.KInvioT,"),
        QStringLiteral("0 as _FlAssCRM,"),
        QStringLiteral("TRIM(STR(T.KMovimenti)) as _KeyMov"),
        QStringLiteral("FROM xcom_Movimenti T"),
        QStringLiteral("LEFT JOIN xcom_movimentiD D ON D.Kmovimenti = T.KMovimenti"),
        QStringLiteral("LEFT JOIN xcom_TipoAttivita A ON A.IdTipoAttivita = T.IdTipoAttivita"),
        QStringLiteral("LEFT JOIN xcom_TipologiaAtt ATIP ON ATIP.IdTipologiaAtt = A.IdTipologiaAtt"),
        QStringLiteral("LEFT JOIN vXCOM_Anagrafiche C ON (C.IdContoTp = T.IdContoTp AND C.IdConto = T.IdConto AND "
                       "C.IdDestinazione = T.IdDestinazione)"),
        QStringLiteral("LEFT JOIN vXCOM_UteRis UU ON (UU.IdOperatore = D.IdOperatore AND UU.FlTipo = D.FlTipo)"),
        QStringLiteral("{WHERE XWHERE}"),
        QStringLiteral("ORDER BY T.DataInizio"),
    };
}

namespace
{

QString Codici(const QVector<TAssegnatario> &spuntati, int tipo)
{
    QStringList codici;
    for (const TAssegnatario &a : spuntati)
        if (a.FlTipo == tipo)
            codici << QLatin1Char('\'') + QString::number(a.IdOperatore) + QLatin1Char('\'');
    return codici.join(QLatin1Char(','));
}

} // namespace

QString CondizioneAgenda(TTipoDataBase tipo, const TParametriAgenda &p, const QVector<TAssegnatario> &spuntati)
{
    QString w = QStringLiteral("A.FlAgenda = '1' AND ");
    if (!spuntati.isEmpty()) {
        // A user and a resource may share a code: each ticked entry keeps its kind.
        QStringList gruppi;
        for (int t : {0, 1}) {
            const QString codici = Codici(spuntati, t);
            if (!codici.isEmpty())
                gruppi << QStringLiteral("(D.FlTipo = %1 AND D.IdOperatore IN (%2))").arg(t).arg(codici);
        }
        w += QLatin1Char('(') + gruppi.join(QStringLiteral(" OR ")) + QStringLiteral(") AND ");
    }
    if (p.DataDa != 0)
        w += QStringLiteral("T.DataInizio >= ") + TXDatabase::FormatDataSQL(tipo, p.DataDa) + QStringLiteral(" AND ");
    if (p.DataA != 0)
        w += QStringLiteral("T.DataInizio <= ") + TXDatabase::FormatDataSQL(tipo, p.DataA) + QStringLiteral(" AND ");
    if (!p.IdTipoAttivita.isEmpty())
        w += QStringLiteral("T.IdTipoAttivita = ") + QuotedStr(p.IdTipoAttivita) + QStringLiteral(" AND ");
    if (!p.IdGruppo.isEmpty())
        w += QStringLiteral("A.IdGruppo = ") + QuotedStr(p.IdGruppo) + QStringLiteral(" AND ");
    if (p.IdContoTp != QLatin1String("ZZ"))
        w += QStringLiteral("T.IdContoTp = ") + QuotedStr(p.IdContoTp) + QStringLiteral(" AND ");
    if (!p.IdConto.isEmpty())
        w += QStringLiteral("T.IdConto = ") + QuotedStrN(p.IdConto) + QStringLiteral(" AND ");
    if (p.FlAbilitaDD && !p.IdConto.isEmpty() && p.IdDestinazione >= 0)
        w += QStringLiteral("T.IdDestinazione = ") + QString::number(p.IdDestinazione) + QStringLiteral(" AND ");
    w.chop(5);
    return w;
}

QString DatiAnagrafica(const TRigaAgenda &r)
{
    QStringList righe;
    righe << (r.AnagraficaTrovata ? r.RagioneSociale : r.DsOperatore2) << r.DsTipoAttivita
          << QStringLiteral("Da : ") + DateTimeToStr(r.Inizio) << QStringLiteral("A  : ") + DateTimeToStr(r.Fine)
          << r.Descrizione << r.Note << QStringLiteral(" ") << r.RigheAnagrafica;
    return righe.join(QLatin1Char('\n')).left(LunghezzaDatiAnagrafica);
}

int ColoreAgendaDaParametro(const QString &valore)
{
    const QString v = valore.trimmed();
    bool ok = false;
    const int colore = v.startsWith(QLatin1Char('$')) ? v.mid(1).toInt(&ok, 16) : v.toInt(&ok, 10);
    return ok ? colore : ColoreAgendaPredefinito;
}

int TColoriAgenda::Colore(const TAssegnatario &a)
{
    if (a.FlTipo != 0)
        return ColoreAgendaPredefinito;
    const auto trovato = FColori.constFind(a.IdOperatore);
    if (trovato != FColori.constEnd())
        return *trovato;
    ++FLetture;
    const int colore = ColoreAgendaDaParametro(FLeggi ? FLeggi(a.IdOperatore) : QString());
    FColori.insert(a.IdOperatore, colore);
    return colore;
}

QString FiltroRicercaConto(const QString &IdContoTp, bool FlAbilitaDD, bool FlZoomCFD, bool agente,
                           const QString &agenti)
{
    QString f = QStringLiteral("IdConto <> '' ");
    if (IdContoTp != QLatin1String("ZZ"))
        f += QStringLiteral(" AND IdContoTp = ") + QuotedStr(IdContoTp) + QLatin1Char(' ');
    if (!(FlAbilitaDD && FlZoomCFD))
        f += QStringLiteral(" AND IdDestinazione = 0 ");
    if (agente)
        f += QStringLiteral(" AND ") + agenti;
    return f;
}

QString FiltroRicercaDestinazione(const QString &IdContoTp, const QString &IdConto)
{
    if (IdConto.isEmpty())
        return QString();
    return QStringLiteral("IdContoTp = ") + QuotedStr(IdContoTp) + QStringLiteral("  AND IdConto = ") +
           QuotedStr(IdConto) + QLatin1Char(' ');
}
