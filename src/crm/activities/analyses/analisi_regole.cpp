#include "crm/activities/analyses/analisi_regole.h"

#include "base/errori.h"
#include "data/connection.h"
#include "data/sql_testo.h"
#include "ui/forms/multi_sel.h"

#include <algorithm>
#include <QStringList>

namespace
{

const QString E = QStringLiteral(" AND ");

QString Num(int n)
{
    return QLatin1Char('\'') + QString::number(n) + QLatin1Char('\'');
}

// The closing joiner cut away, as many characters as it has; nothing when nothing was added.
QString Taglia(const QString &w, int n)
{
    return w.isEmpty() ? w : w.left(w.size() - n);
}

} // namespace

void NormalizzaParametriAnalisiMov(TParametriAnalisiMov &p)
{
    if (p.FlStampa == 1)
        p.FlOrdina = 0;
    if (p.FlTipoData == 3 && (p.FlStato == 0 || p.FlStato == 99))
        p.FlStato = 1;
}

QString CondizioneAnalisiMov(const TParametriAnalisiMov &p, TTipoDataBase tipo)
{
    static const char *const colonne[] = {"T.Data", "T.DataInizio", "T.DataFine", "T.DataChiusura"};
    QString w;
    const auto termine = [&w](const QString &t) { w += t + E; };
    if (p.FlTipoData >= 0 && p.FlTipoData <= 3) {
        const QString col = QLatin1String(colonne[p.FlTipoData]);
        if (p.DaData > 0)
            termine(col + QStringLiteral(" >= ") + TXDatabase::FormatDataSQL(tipo, p.DaData));
        if (p.AData > 0)
            termine(col + QStringLiteral(" <= ") + TXDatabase::FormatDataSQL(tipo, p.AData));
    }
    if (p.IdContoTp != QLatin1String("ZZ"))
        termine(QStringLiteral("T.IdContoTp = ") + QuotedStrN(p.IdContoTp));
    else if (p.Fornitore)
        termine(QStringLiteral("T.IdContoTp IN ('CL','CP','LE')"));
    if (!p.DaIdConto.isEmpty())
        termine(QStringLiteral("T.IdConto >= ") + QuotedStrN(p.DaIdConto));
    if (!p.AIdConto.isEmpty())
        termine(QStringLiteral("T.IdConto <= ") + QuotedStrN(p.AIdConto));
    if (!p.DaIdConto.isEmpty() && p.IdDestinazioneDa >= 0)
        termine(QStringLiteral("T.IdDestinazione >= ") + QString::number(p.IdDestinazioneDa));
    if (!p.AIdConto.isEmpty() && p.IdDestinazioneA >= 0)
        termine(QStringLiteral("T.IdDestinazione <= ") + QString::number(p.IdDestinazioneA));
    if (p.IdOperatore != 0)
        termine(QStringLiteral("T.IdOperatore = ") + Num(p.IdOperatore));
    if (!p.IdGruppo.isEmpty())
        termine(QStringLiteral("T.IdGruppo = ") + QuotedStrN(p.IdGruppo));
    if (!p.ListaAttivita.isEmpty()) {
        termine(QStringLiteral("T.IdTipoAttivita in (") + p.ListaAttivita + QLatin1Char(')'));
    } else {
        if (!p.DaIdTipoAttivita.isEmpty())
            termine(QStringLiteral("T.IdTipoAttivita >= ") + QuotedStrN(p.DaIdTipoAttivita));
        if (!p.AIdTipoAttivita.isEmpty())
            termine(QStringLiteral("T.IdTipoAttivita <= ") + QuotedStrN(p.AIdTipoAttivita));
    }
    if (!p.Agente) {
        if (!p.ListaAgente.isEmpty()) {
            termine(QStringLiteral("T.IdAgente1 in (") + p.ListaAgente + QLatin1Char(')'));
        } else {
            if (!p.DaIdAgente.isEmpty())
                termine(QStringLiteral("T.IdAgente1 >= ") + QuotedStr(p.DaIdAgente));
            if (!p.A_IdAgente.isEmpty())
                termine(QStringLiteral("T.IdAgente1 <= ") + QuotedStr(p.A_IdAgente));
        }
    } else {
        w += p.FiltroAgenti;
    }
    if (p.FlStato != -1)
        termine(QStringLiteral("T.FlStato = ") + Num(p.FlStato));
    if (p.AnnoPra != 0)
        termine(QStringLiteral("T.AnnoPra = ") + Num(p.AnnoPra));
    if (p.NumeroPra != 0)
        termine(QStringLiteral("T.NumeroPra = ") + Num(p.NumeroPra));
    if (p.FlPriorita != -1)
        termine(QStringLiteral("T.FlPriorita = ") + Num(p.FlPriorita));
    if (!p.IdGruppoAtt.isEmpty())
        termine(QStringLiteral("A.IdGruppo = ") + QuotedStr(p.IdGruppoAtt));
    if (p.IdTipologiaAtt != 0)
        termine(QStringLiteral("A.IdTipologiaAtt = ") + Num(p.IdTipologiaAtt));
    if (p.FlAttivita != -1)
        termine(QStringLiteral("A.FlAttivita = ") + Num(p.FlAttivita));
    if (!p.IdTipoEsito.isEmpty())
        termine(QStringLiteral("T.IdTipoEsito = ") + QuotedStr(p.IdTipoEsito));
    if (!p.IdNazione.isEmpty())
        termine(QStringLiteral("C.IdNazione = ") + QuotedStrN(p.IdNazione));
    const auto listaOValore = [&](const QString &colonna, const QString &lista, const QString &valore) {
        if (!lista.isEmpty())
            termine(colonna + QStringLiteral(" in (") + lista + QLatin1Char(')'));
        else if (!valore.isEmpty())
            termine(colonna + QStringLiteral(" = ") + valore);
    };
    const auto testo = [](const QString &s) { return s.isEmpty() ? s : QuotedStr(s); };
    const auto numero = [](int n) { return n == 0 ? QString() : Num(n); };
    listaOValore(QStringLiteral("C.xcomIdFonte"), p.ListaFonte, testo(p.xcomIdFonte));
    listaOValore(QStringLiteral("C.xcomIdStato"), p.ListaStato, numero(p.xcomIdStato));
    listaOValore(QStringLiteral("C.xcomIdTipologia"), p.ListaTipologia, testo(p.xcomIdTipologia));
    listaOValore(QStringLiteral("C.xcomIdValutazione"), p.ListaValutazione, testo(p.xcomIdValutazione));
    if (!p.xcomIdPriorita.isEmpty())
        termine(QStringLiteral("C.xcomIdPriorita = ") + QuotedStr(p.xcomIdPriorita));
    listaOValore(QStringLiteral("C.xcomIdPeriodicita"), p.ListaPeriodicita, testo(p.xcomIdPeriodicita));
    listaOValore(QStringLiteral("T.IdObiettivo"), p.ListaObiettivi, numero(p.IdObiettivo));
    listaOValore(QStringLiteral("T.IdReparto"), p.ListaReparti, p.IdReparto.isEmpty() ? QString() : QuotedStrN(p.IdReparto));
    listaOValore(QStringLiteral("D.IdOperatore"), p.ListaDestinatari, numero(p.IdOperatore2));
    return Taglia(w, 4);
}

bool OrdineAnalisiMov(int FlOrdina, int FlTipoData, QString &O)
{
    static const char *const ordini[] = {
        "T.IdContoTp, T.IdConto, T.IdDestinazione, T.DataInizio DESC",
        "T.IdContoTp, C.RagioneSociale, T.IdConto, T.IdDestinazione, T.DataInizio DESC",
        "T.IdContoTp, T.IdAgente1, T.IdConto, T.IdDestinazione, T.DataInizio DESC",
        "T.IdContoTp, T.IdAgente1, C.RagioneSociale, T.IdDestinazione, T.DataInizio DESC",
        "T.IdOperatore, T.DataInizio DESC, T.IdContoTp, T.IdConto, T.IdDestinazione ",
        "D.FlTipo, D.IdOperatore, T.DataInizio DESC, T.IdContoTp, T.IdConto, T.IdDestinazione",
        "T.IdContoTp, T.IdAgente1, T.DataInizio DESC"};
    static const char *const perData[] = {"T.Data ", "T.DataInizio ", "T.DataFine ", "T.DataChiusura "};
    if (FlOrdina >= 0 && FlOrdina <= 6) {
        O = QLatin1String(ordini[FlOrdina]);
        return true;
    }
    if (FlOrdina == 7 && FlTipoData >= 0 && FlTipoData <= 3) {
        O = QLatin1String(perData[FlTipoData]);
        return true;
    }
    return false;
}

const TDefMultiSelAnalisi &DefMultiSelAnalisi(TMultiSelAnalisi quale)
{
    static const TDefMultiSelAnalisi defs[msNumero] = {
        {"Attivita_Param", "Causali Attivita", "xcom_TipoAttivita", "IdTipoAttivita", "DsTipoAttivita",
         "FlUtilizzo = 0 ", 150, {"DaIdTipoAttivita", "AIdTipoAttivita"}},
        {"Fonte_Param", "Fonte Acquisizione", "xcom_FontiAcq", "IdFonte", "DsFonte", "", 80, {"xcomIdFonte", nullptr}},
        {"Stato_Param", "Stato Anagrafica CRM", "xcom_StatoAnagr", "IdStato", "DsStato", "", 80,
         {"xcomIdStato", nullptr}},
        {"Tipologia_Param", "Tipologia Anagrafica CRM", "xcom_TipoAnagrafica", "IdTipologia", "DsTipologia", "", 80,
         {"xcomIdTipologia", nullptr}},
        {"Valutazione_Param", "Valutazione Anagrafica CRM", "xcom_TipoValutazione", "IdValutazione",
         "DsValutazione", "", 80, {"xcomIdValutazione", nullptr}},
        {"Agente_Param", "Anagrafica Agenti", "Agenti", "IdAgente", "DsAgente", "FlUtilizzo = 0 ", 80,
         {"DaIdAgente", "A_IdAgente"}},
        {"Periodicita_Param", "Periodicita CRM", "xcom_TipoPeriodicita", "IdPeriodicita", "DsPeriodicita", "", 80,
         {"xcomIdPeriodicita", nullptr}},
        {"Obiettivi_Param", "Obiettivi", "xcom_Obiettivi", "IdObiettivo", "DsObiettivo", "", 80,
         {"IdObiettivo", nullptr}},
        {"Destinatari_Param", "DEstinatari", "xcom_Utenti", "IdOperatore", "DsOperatore", "", 80,
         {"IdOperatore2", nullptr}},
        {"Reparti_Param", "Reparti", "xcom_Reparti", "IdReparto", "DsReparto", "", 80, {"IdReparto", nullptr}},
    };
    return defs[quale];
}

void PreparaMultiSelAnalisi(TMultiSelAnalisi quale, TParametriMultiSel &p)
{
    const TDefMultiSelAnalisi &d = DefMultiSelAnalisi(quale);
    p.Titolo = QString::fromUtf8(d.Titolo);
    p.Chiave = QLatin1String(d.Chiave);
    p.NomeTabella = QLatin1String(d.Tabella);
    p.WhereFiltro = QLatin1String(d.Filtro);
    p.NumCampi = 2;
    p.Campi[0] = {QLatin1String(d.Chiave), QStringLiteral("Codice"), d.LarghezzaCodice};
    p.Campi[1] = {QLatin1String(d.Descrizione), QStringLiteral("Descrizione"), 300};
}

QString CondizioneAnalisiAllegati(const TParametriAnalisiAllegati &p, TTipoDataBase tipo)
{
    QString w;
    const auto termine = [&w](const QString &t) { w += t + E; };
    if (p.IdContoTp != QLatin1String("ZZ"))
        termine(QStringLiteral("M.IdContoTp = ") + QuotedStr(p.IdContoTp));
    else if (p.Fornitore)
        termine(QStringLiteral("M.IdContoTp IN ('CL','CP','LE')"));
    w += p.FiltroAgenti;
    if (!p.IdConto.isEmpty()) {
        termine(QStringLiteral("M.IdConto = ") + QuotedStr(p.IdConto));
        if (p.IdDestinazione >= 0)
            termine(QStringLiteral("M.IdDestinazione = ") + QString::number(p.IdDestinazione));
    }
    if (p.DaData > 0)
        termine(QStringLiteral("A.Data >= ") + TXDatabase::FormatDataSQL(tipo, p.DaData));
    if (p.AData > 0)
        termine(QStringLiteral("A.Data <= ") + TXDatabase::FormatDataSQL(tipo, p.AData));
    const auto testo = [&](const char *t, const QString &v) {
        if (!v.isEmpty())
            termine(QLatin1String(t) + QuotedStr(v));
    };
    testo("A.IdCategoria >= ", p.IdCategoriaDa);
    testo("A.IdCategoria <= ", p.IdCategoriaA);
    testo("A.IdSottoCategoria >= ", p.IdSottoCategoriaDa);
    testo("A.IdSottoCategoria <= ", p.IdSottoCategoriaA);
    if (p.FlOrigine != -1)
        termine(QStringLiteral("A.FlOrigine = ") + Num(p.FlOrigine));
    return Taglia(w, 5);
}

QStringList SQLAnalisiLog()
{
    return {QStringLiteral("SELECT L.*, M.DataInizio, M.FlStato, M.IdContoTp, M.IdConto, M.IdDestinazione, "
                           "M.IdTipoAttivita, M.Descrizione, A.RagioneSociale"),
            QStringLiteral("FROM xcom_Log L"),
            QStringLiteral("LEFT JOIN xcom_Movimenti M ON M.KMovimenti = L.Codice"),
            QStringLiteral("LEFT JOIN vXCOM_anagrafiche A ON A.IdContoTp = M.IdContoTp AND A.IdConto = M.IdConto AND "
                           "A.IdDestinazione = M.IdDestinazione"),
            QStringLiteral("LEFT JOIN xcom_TipoAttivita C ON C.IdTipoAttivita = M.IdTipoAttivita"),
            QStringLiteral("{WHERE XWHERE}"),
            QStringLiteral("ORDER BY L.Data, L.Ora")};
}

QString TestoOraLog(const QString &Ora)
{
    const QString o = Ora.trimmed();
    if ((o.size() != 6 && o.size() != 4) || !std::all_of(o.begin(), o.end(), [](QChar c) { return c.isDigit(); }))
        return Ora;
    QStringList parti;
    for (int i = 0; i < o.size(); i += 2)
        parti << o.mid(i, 2);
    return parti.join(QLatin1Char(':'));
}

QString CondizioneAnalisiLog(TDateTime DataDa, TDateTime DataA, TTipoDataBase tipo)
{
    if (DataDa <= 0 || DataA <= 0)
        throw EXError(QStringLiteral("Impostare la data inizio / fine"));
    return QStringLiteral("L.Data >= ") + TXDatabase::FormatDataSQL(tipo, DataDa) + QStringLiteral(" AND L.Data <= ") +
           TXDatabase::FormatDataSQL(tipo, DataA) + QStringLiteral(" AND L.FlTipoOperazione = 0 ");
}

QString SceltaDaLog(const QString &Codice)
{
    const QString c = Codice.trimmed();
    if (c.isEmpty())
        return QString();
    bool numero = false;
    c.toLongLong(&numero);
    if (!numero)
        throw EXError(QStringLiteral("Numero di registrazione non valido: ") + c);
    return QStringLiteral("WLRA0013F;") + c;
}

QString CondizioneRicercaContoAnalisi(const QString &IdContoTp, bool FlAbilitaDD, bool FlZoomCFD, bool agente,
                                      bool fornitore, const QString &filtroAgenti)
{
    QStringList parti;
    if (!(FlAbilitaDD && FlZoomCFD))
        parti << QStringLiteral("IdDestinazione = 0");
    const bool tutti = IdContoTp == QLatin1String("ZZ");
    if (!tutti)
        parti << QStringLiteral("IdContoTp = ") + QuotedStr(IdContoTp);
    if (tutti && agente)
        parti << QStringLiteral("IdContoTp IN ('CP','CL','LE')");
    if (tutti && fornitore)
        parti << QStringLiteral("IdContoTp IN ('CP','CL','LE')");
    if (agente && !filtroAgenti.trimmed().isEmpty())
        parti << filtroAgenti.trimmed();
    return parti.join(E);
}
