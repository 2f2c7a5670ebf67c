/*
 * Holds the decisions and texts behind the printed activity analysis: which report and layout a
 * choice gives, the SQL each one runs, the key that groups its rows, the blocks it shows and the
 * summary of the selection. The functions keep no state and work on plain values and strings
 * alone. One ordering value drives the layout choice, the group key and the visible blocks, so a
 * new ordering has to be added to each of them.
 */
#include "crm/activities/analyses/stampe_analisi_regole.h"

#include <QDate>

// The ordering counts only for print type 0: (0, 5) gives Analisi with the second layout and
// template wlra0017s_A, while (1, 5) gives ElencoSintetico whatever the ordering. A value without
// a case leaves the result at its defaults.
TSceltaStampaAnalisiMov SceltaStampaAnalisiMov(int FlStampa, int FlOrdina)
{
    TSceltaStampaAnalisiMov s;
    switch (FlStampa) {
    case 0:
        switch (FlOrdina) {
        case 0: case 1: case 2: case 3: case 6:
            s.Report = TStampaAnalisiMov::Analisi;
            break;
        case 4: case 5: case 7:
            s.Report = TStampaAnalisiMov::Analisi;
            s.SecondoLayout = true;
            s.Modello = QStringLiteral("wlra0017s_A");
            break;
        default:
            break;
        }
        break;
    case 1:
        s.Report = TStampaAnalisiMov::ElencoSintetico;
        break;
    case 2:
        s.Report = TStampaAnalisiMov::Elenco;
        break;
    default:
        break;
    }
    return s;
}

// The join on xcom_MovimentiD repeats an activity once per assignee and still keeps one that has
// none. The assignee columns close the ordering, so they sort the rows inside an activity only if
// XORDERBY ends with its key, as OrdineStampaAnalisiMov makes it.
QStringList SQLStampaAnalisiMov()
{
    return {
        QStringLiteral("SELECT T.*,"),
        QStringLiteral("A.DsTipoAttivita, G.DsGruppo, A.FlAttivita, C.*, AG.DsAgente,"),
        QStringLiteral("D.IdOperatore as IdOperatoreRiv, UR.DsOperatore as DsOperatoreRiv, D.FlTipo,"),
        QStringLiteral("A.FlAttivita, A.IdTipologiaAtt, ATIP.DsTipologiaAtt, T.KinvioT"),
        QStringLiteral("FROM xcom_Movimenti T"),
        QStringLiteral("LEFT JOIN xcom_MovimentiD D ON D.KMovimenti = T.KMovimenti"),
        QStringLiteral("LEFT JOIN xcom_TipoAttivita A ON A.IdTipoAttivita = T.IdTipoAttivita"),
        QStringLiteral("LEFT JOIN xcom_TipologiaAtt ATIP ON ATIP.IdTipologiaAtt = A.IdTipologiaAtt"),
        QStringLiteral("LEFT JOIN vXCOM_Anagrafiche C ON (C.IdContoTp = T.IdContoTp AND C.IdConto = T.IdConto AND "
                       "C.IdDestinazione = T.IdDestinazione)"),
        QStringLiteral("LEFT JOIN vxcom_UteRis UR ON (UR.FlTipo = D.FlTipo AND UR.IdOperatore = D.IdOperatore)"),
        QStringLiteral("LEFT JOIN Agenti AG ON AG.IdAgente = T.IdAgente1"),
        QStringLiteral("LEFT JOIN xcom_GruppiUtenti G ON G.IdGruppo = T.IdGruppo"),
        QStringLiteral("{WHERE XWHERE}"),
        QStringLiteral("ORDER BY {XORDERBY, } UR.FlTipo, UR.DsOperatore"),
    };
}

// Grouping by KMovimenti folds the assignee rows back into one per activity. The joined tables
// give no column to the result; they are there for the condition to name.
QStringList SQLElencoSinteticoMov()
{
    return {
        QStringLiteral("SELECT T.KMovimenti, T.IdContoTp, T.IdConto, T.IdDestinazione"),
        QStringLiteral("FROM xcom_Movimenti T"),
        QStringLiteral("LEFT JOIN xcom_MovimentiD D ON D.KMovimenti = T.KMovimenti"),
        QStringLiteral("LEFT JOIN xcom_TipoAttivita A ON A.IdTipoAttivita = T.IdTipoAttivita"),
        QStringLiteral("LEFT JOIN xcom_TipologiaAtt ATIP ON ATIP.IdTipologiaAtt = A.IdTipologiaAtt"),
        QStringLiteral("LEFT JOIN vxcom_UteRis UR ON (UR.FlTipo = D.FlTipo AND UR.IdOperatore = D.IdOperatore)"),
        QStringLiteral("LEFT JOIN vXCOM_Anagrafiche C ON (C.IdContoTp = T.IdContoTp AND C.IdConto = T.IdConto AND "
                       "C.IdDestinazione = T.IdDestinazione)"),
        QStringLiteral("LEFT JOIN Agenti AG ON AG.IdAgente = T.IdAgente1"),
        QStringLiteral("LEFT JOIN xcom_GruppiUtenti G ON G.IdGruppo = T.IdGruppo"),
        QStringLiteral("{WHERE XWHERE}"),
        QStringLiteral("GROUP BY T.IdContoTp, T.IdConto, T.IdDestinazione, T.KMovimenti"),
        QStringLiteral("ORDER BY T.IdContoTp, T.IdConto, T.IdDestinazione, T.KMovimenti"),
    };
}

QStringList SQLDettagliElencoSinteticoMov()
{
    QStringList sql{
        QStringLiteral("SELECT T.*,"),
        QStringLiteral("A.DsTipoAttivita, G.DsGruppo, A.FlAttivita,"),
        QStringLiteral("AN.*, AG.DsAgente"),
        QStringLiteral("FROM xcom_Movimenti T"),
        QStringLiteral("LEFT JOIN vXCOM_Anagrafiche AN ON (AN.IdContoTp = T.IdContoTp AND AN.IdConto = T.IdConto AND "
                       "AN.IdDestinazione = T.IdDestinazione)"),
        QStringLiteral("LEFT JOIN Agenti AG ON AG.IdAgente = T.IdAgente1"),
        QStringLiteral("LEFT JOIN xcom_TipoAttivita A ON A.IdTipoAttivita = T.IdTipoAttivita"),
        QStringLiteral("LEFT JOIN xcom_GruppiUtenti G ON G.IdGruppo = T.IdGruppo"),
        QStringLiteral("WHERE T.KMovimenti IN (SELECT T.KMovimenti"),
    };
    // The selection of the activities query, as its own FROM and condition read it.
    const QStringList attivita = SQLElencoSinteticoMov();
    // Relies on the list's shape: SELECT first, GROUP BY and ORDER BY as the last two entries. Of
    // 12 entries, mid(1, 9) takes FROM through the condition, so a line added at either end would
    // shift the cut. The copied condition placeholder needs the same filter as in the activities
    // query.
    for (const QString &riga : attivita.mid(1, attivita.size() - 3))
        sql << riga;
    sql << QStringLiteral(")");
    return sql;
}

// The result is never empty: blanks give T.KMovimenti, and "T.IdConto " gives "T.IdConto,
// T.KMovimenti". The closing key keeps the rows of one activity together when several tie on the
// chosen ordering.
QString OrdineStampaAnalisiMov(const QString &O)
{
    const QString o = O.trimmed();
    return o.isEmpty() ? QStringLiteral("T.KMovimenti") : o + QStringLiteral(", T.KMovimenti");
}

namespace {
// A character no code holds.
constexpr QChar Separatore(0x1F);

// The separator keeps different parts from joining into the same key: "1", "23" and "12", "3" stay
// distinct. The flag, rather than a test for an empty result, keeps the separator after an empty
// first part too.
QString Unisci(std::initializer_list<QString> parti)
{
    QString r;
    bool primo = true;
    for (const QString &p : parti) {
        if (!primo)
            r += Separatore;
        r += p;
        primo = false;
    }
    return r;
}
}  // namespace

QString Gruppo1AnalisiMov(int FlOrdina, const TRigaGruppoAnalisiMov &r)
{
    switch (FlOrdina) {
    case 0:
        return Unisci({r.IdContoTp, r.IdConto, QString::number(r.IdDestinazione)});
    case 1:
        return Unisci({r.IdContoTp, r.IdConto, QString::number(r.IdDestinazione), r.RagioneSociale});
    case 2: case 3: case 6:
        return Unisci({r.IdContoTp, r.IdAgente1});
    case 4:
        // Ordered by the user who entered the activity alone: the assignee's kind would split the
        // user's group wherever the kinds of the assignees alternate.
        return QString::number(r.IdOperatore);
    // The assignee is identified by kind and number together, as in the join on vxcom_UteRis, so
    // number 3 of kind 0 and number 3 of kind 1 form two groups.
    case 5:
        return Unisci({QString::number(r.FlTipo), QString::number(r.IdOperatoreRiv)});
    // Ordering 7 ends here as well: each row gets the same empty key, so the key never splits the
    // rows.
    default:
        return QString();
    }
}

// Same three parts, in the same order, as the leading columns of the ORDER BY in
// SQLElencoSinteticoMov, so the activities of one account and destination arrive together.
QString GruppoElencoSinteticoMov(const QString &IdContoTp, const QString &IdConto, int IdDestinazione)
{
    return Unisci({IdContoTp, IdConto, QString::number(IdDestinazione)});
}

bool BloccoAgenteAnalisiMov(int FlOrdina) { return FlOrdina == 2 || FlOrdina == 3 || FlOrdina == 6; }
// Exact opposite of RigaContoAnalisiMov: for any ordering one of the two is shown, never both.
bool BloccoContoAnalisiMov(int FlOrdina) { return FlOrdina != 7; }
bool BloccoInseritoDaAnalisiMov(int FlOrdina) { return FlOrdina == 4; }
bool BloccoRivoltoAAnalisiMov(int FlOrdina) { return FlOrdina == 5; }
bool RigaContoAnalisiMov(int FlOrdina) { return FlOrdina == 7; }

// Gives five lines in a fixed order even when nothing was selected; a date of 0 or less counts as
// an open end and is left out, so without dates the first line is just its label.
QStringList RiepilogoSelezioniAnalisiMov(const TSelezioniStampaAnalisiMov &s)
{
    const auto data = [](TDateTime d) -> QString { return QDateDaData(d).toString(QStringLiteral("dd/MM/yyyy")); };
    QString periodo = QStringLiteral("Periodo : ");
    if (s.DaData > 0)
        periodo += QStringLiteral(" Dal :") + data(s.DaData) + QStringLiteral("   ");
    if (s.AData > 0)
        periodo += QStringLiteral(" Al : ") + data(s.AData);
    const auto riga = [](const char *etichetta, const QString &codice, const QString &nome) -> QString {
        return QLatin1String(etichetta) + codice + QStringLiteral(" - ") + nome;
    };
    return {periodo, riga("Da Conto  : ", s.DaIdConto, s.DsDaConto), riga("A Conto : ", s.AIdConto, s.DsAConto),
            riga("Da Agente : ", s.DaIdAgente, s.DsDaAgente), riga("A Agente : ", s.A_IdAgente, s.DsAAgente)};
}
