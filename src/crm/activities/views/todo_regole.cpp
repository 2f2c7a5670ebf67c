#include "crm/activities/views/todo_regole.h"

#include "crm/activities/views/griglie_crm_regole.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/sql_testo.h"
#include "data/tabella.h"

namespace
{

QString Numero(qint64 n)
{
    return QString::number(n);
}

} // namespace

QString OrdineToDo()
{
    return QStringLiteral("T.DATAINIZIO DESC , T.ORAINI DESC");
}

QString CondizioneMembriGruppo(const QString &IdGruppo)
{
    return QStringLiteral("IdGruppo = ") + QuotedStr(IdGruppo) + QLatin1Char(' ');
}

QString CondizioneToDo(const TParametriToDo &p)
{
    QString w = QStringLiteral("T.KMovimenti <> '0' AND A.FlDoList = '1' AND D.FlTipo = '0' AND ");
    if (p.IdOperatore != 0)
        w += QStringLiteral("T.IdOperatore=") + QuotedStrN(Numero(p.IdOperatore)) + QStringLiteral(" and ");
    if (!p.IdGruppo.isEmpty()) {
        // "IN ()" is refused by every server: a group without members lists nothing.
        if (p.MembriGruppo.isEmpty())
            return QString();
        QStringList membri;
        for (int m : p.MembriGruppo)
            membri << QuotedStr(Numero(m));
        w +=
            QStringLiteral("(D.IdOperatore in (") + membri.join(QLatin1Char(',')) + QStringLiteral(")) AND ");
    } else if (p.IdOperatore2 != 0) {
        w += QStringLiteral("D.IdOperatore=") + QuotedStrN(Numero(p.IdOperatore2)) + QStringLiteral(" AND ");
    }
    if (p.FlStato != 99)
        w += QStringLiteral("T.FlStato='") + Numero(p.FlStato) + QStringLiteral("' and ");
    if (p.IdContoTp != QLatin1String("ZZ"))
        w += QStringLiteral("T.IdContoTp=") + QuotedStrN(p.IdContoTp) + QStringLiteral(" and ");
    if (!p.IdConto.isEmpty())
        w += QStringLiteral("T.IdConto=") + QuotedStrN(p.IdConto) + QStringLiteral(" and ");
    if (p.FlAbilitaDD && !p.IdConto.isEmpty() && p.IdDestinazione >= 0)
        w += QStringLiteral("T.IdDestinazione = ") + Numero(p.IdDestinazione) + QStringLiteral(" AND ");
    if (!p.IdTipoAttivita.isEmpty())
        w += QStringLiteral("T.IdTipoAttivita=") + QuotedStrN(p.IdTipoAttivita) + QStringLiteral(" and ");
    if (p.AnnoPra != 0)
        w += QStringLiteral("T.AnnoPra='") + Numero(p.AnnoPra) + QStringLiteral("' and ");
    if (p.NumeroPra != 0)
        w += QStringLiteral("T.NumeroPra='") + Numero(p.NumeroPra) + QStringLiteral("' and ");
    if (p.IdContoTp == QLatin1String("ZZ") && p.Fornitore)
        w += QStringLiteral(" T.IdContoTp IN ('CL','CP','LE') AND ");
    w += p.FiltroAgenti;
    w.chop(4);
    return w;
}

TCondizioniToDo CondizioniPagineToDo(const QString &condizione, TDateTime oggi, TDateTime finoAl,
                                     TTipoDataBase tipo)
{
    if (condizione.isEmpty())
        return {CondizioneMovimentiVuota(), CondizioneMovimentiVuota(), CondizioneMovimentiVuota()};
    const QString d = TXDatabase::FormatDataSQL(tipo, oggi);
    TCondizioniToDo c;
    c.Passate = condizione + QStringLiteral(" AND T.DataInizio < ") + d;
    c.Odierne = condizione + QStringLiteral(" AND T.DataInizio = ") + d;
    c.Future = condizione + QStringLiteral(" AND T.DataInizio > ") + d;
    if (finoAl != 0)
        c.Future += QStringLiteral(" AND T.DataInizio <=") + TXDatabase::FormatDataSQL(tipo, finoAl);
    return c;
}

QString CondizioneToDoTM(const TParametriToDoTM &p)
{
    QString w = QStringLiteral("T.KMovimenti <> '0' AND A.FlDoList = '1' AND D.FlTipo = '0' AND ");
    if (p.IdOperatore != 0)
        w += QStringLiteral("T.IdOperatore=") + QuotedStrN(Numero(p.IdOperatore)) + QStringLiteral(" AND ");
    if (p.IdOperatore2 != 0)
        w += QStringLiteral("D.IdOperatore=") + QuotedStrN(Numero(p.IdOperatore2)) + QStringLiteral(" AND ");
    if (p.FlStato != 99)
        w += QStringLiteral("T.FlStato='") + Numero(p.FlStato) + QStringLiteral("' AND ");
    if (!p.IdConto.isEmpty()) {
        w += QStringLiteral("T.IdContoTp=") + QuotedStrN(p.IdContoTp) + QStringLiteral(" AND ");
        w += QStringLiteral("T.IdConto=") + QuotedStrN(p.IdConto) + QStringLiteral(" AND ");
    }
    if (!p.IdTipoAttivita.isEmpty())
        w += QStringLiteral("T.IdTipoAttivita=") + QuotedStrN(p.IdTipoAttivita) + QStringLiteral(" AND ");
    w.chop(4);
    return w;
}

QString OrdineToDoTMFuture()
{
    return QStringLiteral(" T.DATAINIZIO DESC , T.ORAINI DESC");
}

QString LimiteFutureTM(TDateTime finoAl, TTipoDataBase tipo)
{
    return finoAl == 0 ? QString()
                       : QStringLiteral(" AND T.DataInizio <= ") + TXDatabase::FormatDataSQL(tipo, finoAl);
}

TCondizioniToDo CondizioniPagineToDoTM(const QString &W, TDateTime oggi, const QString &W2,
                                       TTipoDataBase tipo)
{
    const QString d = TXDatabase::FormatDataSQL(tipo, oggi);
    return {W + QStringLiteral(" AND T.DataInizio < ") + d, W + QStringLiteral(" AND T.DataInizio = ") + d,
            W + QStringLiteral(" AND T.DataInizio > ") + d + W2};
}

QString CondizioneRicercaConto(const QString &IdContoTp, bool FlAbilitaDD, bool FlZoomCFD, bool agente,
                               bool fornitore, const QString &filtroAgenti)
{
    QString w;
    if (!FlAbilitaDD || !FlZoomCFD)
        w += QStringLiteral("IdDestinazione = 0 AND ");
    if (IdContoTp != QLatin1String("ZZ"))
        w += QStringLiteral(" IdContoTp = ") + QuotedStr(IdContoTp) + QStringLiteral(" AND ");
    else if (agente)
        w += QStringLiteral(" IdContoTp IN ('CL','CP','LE')  AND ");
    if (fornitore)
        w += QStringLiteral(" IdContoTp IN ('CL','CP','LE')  AND ");
    if (agente && !filtroAgenti.trimmed().isEmpty())
        w += filtroAgenti.trimmed() + QLatin1Char(' ');
    if (!w.isEmpty())
        w.chop(5);
    return w;
}

QString CondizioneRicercaDestinazione(const QString &IdContoTp, const QString &IdConto)
{
    if (IdConto.isEmpty())
        return QString();
    return QStringLiteral("IdContoTp = ") + QuotedStr(IdContoTp) + QStringLiteral("  AND IdConto = ") +
           QuotedStr(IdConto) + QLatin1Char(' ');
}

QString CondizioneRicercaContoTM(const QString &IdContoTp, bool FlAbilitaDD, bool FlZoomCFD)
{
    QString w;
    if (!(FlAbilitaDD && FlZoomCFD))
        w += QStringLiteral(" IdDestinazione = 0 AND ");
    return w + QStringLiteral(" IdContoTp = ") + QuotedStr(IdContoTp) + QLatin1Char(' ');
}

QStringList TipiContoToDo(const QStringList &tipi, bool agente, bool fornitore, int versioneKP7)
{
    QStringList r = tipi;
    if (agente || fornitore) {
        r.removeAll(QStringLiteral("FO"));
        r.removeAll(QStringLiteral("FP"));
    }
    if (versioneKP7 < 303)
        r.removeAll(QStringLiteral("FP"));
    return r;
}

QString FiltroAppuntiUtente(int IdUtente)
{
    return QStringLiteral("IdOperatore = ") + QuotedStr(Numero(IdUtente)) + QLatin1Char(' ');
}

QString FiltroAppuntoNumero(int IdUtente, qint64 KConta)
{
    return FiltroAppuntiUtente(IdUtente) + QStringLiteral("AND KConta = ") + QuotedStr(Numero(KConta)) +
           QLatin1Char(' ');
}

QString FiltroAppuntiRicerca(const QString &vFiltroBase, const QString &S, const QString &O, int MaxRecZoom)
{
    if (S.trimmed().isEmpty())
        return vFiltroBase;
    QString f = vFiltroBase + QStringLiteral(" AND KConta IN ( SELECT");
    if (MaxRecZoom > 0)
        f += QStringLiteral(" TOP ") + Numero(MaxRecZoom);
    f += QStringLiteral(" KConta ") + S;
    if (MaxRecZoom > 0 && !O.trimmed().isEmpty())
        f += QStringLiteral(" ORDER BY ") + O;
    return f + QLatin1Char(')');
}

QList<int> LeggiMembriGruppo(TXClientDataSet &QGruUte, const QString &IdGruppo)
{
    QGruUte.Close();
    QGruUte.SetCommandText(QStringLiteral("SELECT IdOperatore\nFROM xcom_AssGruUte\nWHERE ") +
                           CondizioneMembriGruppo(IdGruppo));
    QGruUte.Open();
    QList<int> membri;
    for (QGruUte.First(); !QGruUte.Eof(); QGruUte.Next())
        membri << QGruUte.FieldByName(QStringLiteral("IdOperatore"))->AsInteger();
    QGruUte.Close();
    return membri;
}

TEsitoFiltroAppunti ApplicaFiltroAppunti(TXTable &tabella, const QString &filtro, int IdUtente)
{
    TXFiltroDataSet &f = tabella.XFiltro();
    if (filtro.compare(f.Where, Qt::CaseInsensitive) == 0)
        return efaInvariato;
    tabella.Close();
    f.Where = filtro;
    f.Active = !filtro.trimmed().isEmpty() || f.MaxRecord > 0;
    try {
        tabella.Open();
        return efaApplicato;
    } catch (const std::exception &) {
        tabella.Close();
        f.Where = FiltroAppuntiUtente(IdUtente);
        f.Active = true;
        tabella.Open();
        return efaProprietario;
    }
}
