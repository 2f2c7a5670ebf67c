// The prints of the activity analysis without the engine: the report, layout and template of each
// choice, the queries as SQL Server gets them and as they run on a company, the first group's break
// values, the blocks by ordering and the selection summary.

#include "crm/activities/analyses/stampe_analisi_regole.h"

#include "data/campi.h"
#include "data/client_table.h"
#include "data/sql_testo.h"
#include "ditta_crm.h"

#include <gtest/gtest.h>

// FlStampa chooses the report. Within report 0, FlOrdina decides whether the second layout and its
// template are used. Orderings 4, 5 and 7 take it, the other valid ones keep the first layout with
// no template. A value outside either range, such as ordering 8 or print 3, gives Nessuna instead
// of falling back to a neighbouring choice.
TEST(SceltaStampaAnalisiMov, ReportLayoutEModelloPerTipoEOrdinamento)
{
    using R = TStampaAnalisiMov;
    // For prints 1 and 2 the ordering has no effect on the layout: {1, 5} and {2, 7} stay on the
    // first one, although the same orderings switch layout under print 0.
    const struct {
        int FlStampa, FlOrdina;
        R Report;
        bool Secondo;
        const char *Modello;
    } casi[] = {
        {0, 0, R::Analisi, false, ""},        {0, 1, R::Analisi, false, ""},
        {0, 2, R::Analisi, false, ""},        {0, 3, R::Analisi, false, ""},
        {0, 4, R::Analisi, true, "wlra0017s_A"}, {0, 5, R::Analisi, true, "wlra0017s_A"},
        {0, 6, R::Analisi, false, ""},        {0, 7, R::Analisi, true, "wlra0017s_A"},
        {0, 8, R::Nessuna, false, ""},        {0, -1, R::Nessuna, false, ""},
        {1, 0, R::ElencoSintetico, false, ""}, {1, 5, R::ElencoSintetico, false, ""},
        {2, 0, R::Elenco, false, ""},         {2, 7, R::Elenco, false, ""},
        {3, 0, R::Nessuna, false, ""},        {-1, 0, R::Nessuna, false, ""},
    };
    for (const auto &c : casi) {
        const TSceltaStampaAnalisiMov s = SceltaStampaAnalisiMov(c.FlStampa, c.FlOrdina);
        EXPECT_EQ(s.Report, c.Report) << c.FlStampa << "/" << c.FlOrdina;
        EXPECT_EQ(s.SecondoLayout, c.Secondo) << c.FlStampa << "/" << c.FlOrdina;
        // Comparing with an empty Latin-1 string accepts both a null and an empty QString, so the
        // rows without a template don't depend on which of the two is returned.
        EXPECT_EQ(s.Modello, QLatin1String(c.Modello)) << c.FlStampa << "/" << c.FlOrdina;
    }
}

TEST(QueryStampaAnalisiMov, EspanseConWEO)
{
    // The condition ends with a space, and the expansion keeps it: the expected WHERE line has
    // that space before its line break.
    const QString W = QStringLiteral("T.FlStato = '1' AND D.IdOperatore = '2' ");
    // The activity's key is appended to the chosen ordering. Two activities of the same account
    // with the same start date would otherwise tie, and the assignee columns that follow in the
    // ORDER BY would mix their rows.
    const QString O = OrdineStampaAnalisiMov(QStringLiteral("T.IdContoTp, T.IdConto, T.IdDestinazione, T.DataInizio DESC"));
    EXPECT_EQ(O, QStringLiteral("T.IdContoTp, T.IdConto, T.IdDestinazione, T.DataInizio DESC, T.KMovimenti"));
    QStringList sql;
    EspandiXSQL(SQLStampaAnalisiMov(), sql, W, O);
    // The whole text is compared, spaces included. The join on vxcom_UteRis needs both FlTipo and
    // IdOperatore because a user and a resource may share a number. The ordering passed in comes
    // before UR.FlTipo and UR.DsOperatore, so the assignees are sorted inside their activity.
    EXPECT_EQ(sql.join(QLatin1Char('\n')),
              QStringLiteral(
                  "SELECT T.*,\n"
                  "A.DsTipoAttivita, G.DsGruppo, A.FlAttivita, C.*, AG.DsAgente,\n"
                  "D.IdOperatore as IdOperatoreRiv, UR.DsOperatore as DsOperatoreRiv, D.FlTipo,\n"
                  "A.FlAttivita, A.IdTipologiaAtt, ATIP.DsTipologiaAtt, T.KinvioT\n"
                  "FROM xcom_Movimenti T\n"
                  "LEFT JOIN xcom_MovimentiD D ON D.KMovimenti = T.KMovimenti\n"
                  "LEFT JOIN xcom_TipoAttivita A ON A.IdTipoAttivita = T.IdTipoAttivita\n"
                  "LEFT JOIN xcom_TipologiaAtt ATIP ON ATIP.IdTipologiaAtt = A.IdTipologiaAtt\n"
                  "LEFT JOIN vXCOM_Anagrafiche C ON (C.IdContoTp = T.IdContoTp AND C.IdConto = T.IdConto AND "
                  "C.IdDestinazione = T.IdDestinazione)\n"
                  "LEFT JOIN vxcom_UteRis UR ON (UR.FlTipo = D.FlTipo AND UR.IdOperatore = D.IdOperatore)\n"
                  "LEFT JOIN Agenti AG ON AG.IdAgente = T.IdAgente1\n"
                  "LEFT JOIN xcom_GruppiUtenti G ON G.IdGruppo = T.IdGruppo\n"
                  "WHERE T.FlStato = '1' AND D.IdOperatore = '2' \n"
                  "ORDER BY T.IdContoTp, T.IdConto, T.IdDestinazione, T.DataInizio DESC, T.KMovimenti,  UR.FlTipo, "
                  "UR.DsOperatore"));

    // Without a condition the group goes; the synthetic list's order is its own.
    EspandiXSQL(SQLElencoSinteticoMov(), sql, QString(), O);
    EXPECT_FALSE(sql.join(QLatin1Char('\n')).contains(QLatin1String("WHERE")));
    // The last two lines are the grouping and the ordering. The ordering O was passed too, yet its
    // DataInizio DESC doesn't appear.
    EXPECT_EQ(sql.mid(sql.size() - 2), (QStringList{
                                            QStringLiteral("GROUP BY T.IdContoTp, T.IdConto, T.IdDestinazione, T.KMovimenti"),
                                            QStringLiteral("ORDER BY T.IdContoTp, T.IdConto, T.IdDestinazione, T.KMovimenti"),
                                        }));
    // The details of the same selection: its FROM and condition in a subquery.
    EspandiXSQL(SQLDettagliElencoSinteticoMov(), sql, W, QString());
    const QString dettagli = sql.join(QLatin1Char('\n'));
    // The inner T hides the outer one, so the condition can be inserted with its T. and D.
    // prefixes unchanged. D is joined inside the subquery, where several assignees of one activity
    // can't multiply the outer rows.
    EXPECT_TRUE(dettagli.contains(QStringLiteral(
        "WHERE T.KMovimenti IN (SELECT T.KMovimenti\nFROM xcom_Movimenti T\nLEFT JOIN xcom_MovimentiD D ON ")))
        << dettagli.toStdString();
    // The closing parenthesis stands on its own line after the condition, so the text ends there
    // and no ordering follows when none is given.
    EXPECT_TRUE(dettagli.endsWith(QStringLiteral("LEFT JOIN xcom_GruppiUtenti G ON G.IdGruppo = T.IdGruppo\n"
                                                 "WHERE T.FlStato = '1' AND D.IdOperatore = '2' \n)")))
        << dettagli.toStdString();
}

namespace {

// Two accounts, an activity with a user and a resource, one with a user, one with neither account
// nor assignee nor dates.
const char *MovimentiProva = R"(
INSERT INTO Clienti (IdConto, RagioneSociale, Localita) VALUES ('C1', 'Rossi Spa', 'Torino'), ('C2', 'Bianchi Srl', 'Asti');
INSERT INTO Agenti (IdAgente, DsAgente) VALUES ('A1', 'Agente Uno');
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (1, 'Anna'), (2, 'Bruno');
INSERT INTO xcom_Risorse (IdOperatore, DsRisorsa) VALUES (1, 'Sala riunioni');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlAttivita) VALUES ('TEL', 'Telefonata', 1);
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, DataInizio, IdContoTp, IdConto, IdTipoAttivita, FlStato,
  IdOperatore, IdAgente1, Descrizione)
  VALUES (10, 2026, 1, '2026-03-02 00:00:00', '2026-03-02 00:00:00', 'CL', 'C1', 'TEL', 1, 2, 'A1', 'Prima'),
         (11, 2026, 2, '2026-03-03 00:00:00', '2026-03-03 00:00:00', 'CL', 'C2', 'TEL', 0, 1, '', 'Seconda'),
         (12, 2026, 3, NULL, NULL, '', '', 'TEL', 0, 0, '', 'Senza conto');
INSERT INTO xcom_MovimentiD (KMovimenti, IdOperatore, FlTipo) VALUES (10, 1, 0), (10, 1, 1), (11, 2, 0);
)";

// Turns the open dataset into one text per row, with the requested fields in the order given and
// joined by a bar. A null field reads as empty text, so a failed LEFT JOIN shows as nothing
// between two bars: activity 12 becomes "12|||||".
QStringList Righe(TDataSet &q, const QStringList &campi)
{
    QStringList r;
    // Starting from First makes the result independent of where the cursor was, and leaves the
    // dataset at its end.
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList v;
        for (const QString &c : campi)
            v << q.FieldByName(c)->AsString();
        r << v.join(QLatin1Char('|'));
    }
    return r;
}

}  // namespace

// The three queries run in turn on one dataset. They differ in how activity 10, which has two
// assignees, is counted: twice in the analysis, once in the synthetic list and once in the
// details.
TEST(QueryStampaAnalisiMov, SuSQLiteUnaRigaPerDestinatarioEUnaPerAttivita)
{
    DittaCRM ditta;
    ditta.Esegui(QString::fromUtf8(MovimentiProva));
    TXClientDataSet q;
    q.SetDBConnection(&ditta.Db);
    q.UsaDizionario = false;
    q.SetXSQL(SQLStampaAnalisiMov());
    // The three activities are of kind TEL, so this condition keeps them all. Activity 12 comes
    // first because its empty account kind sorts before CL. Activity 10 has assignee number 1
    // twice: FlTipo 0 finds Anna and FlTipo 1 the meeting room, in that order. Matching on the
    // number alone would give four rows instead of two.
    q.ImpostaSQL(QStringLiteral("T.IdTipoAttivita = N'TEL' "), OrdineStampaAnalisiMov(QStringLiteral("T.IdContoTp, T.IdConto")));
    q.Open();
    // The activity's own columns come first: the one without an account keeps its kind and code.
    EXPECT_EQ(Righe(q, {QStringLiteral("KMovimenti"), QStringLiteral("IdContoTp"), QStringLiteral("RagioneSociale"),
                        QStringLiteral("DsOperatoreRiv"), QStringLiteral("FlTipo"), QStringLiteral("DsAgente")}),
              (QStringList{QStringLiteral("12|||||"), QStringLiteral("10|CL|Rossi Spa|Anna|0|Agente Uno"),
                           QStringLiteral("10|CL|Rossi Spa|Sala riunioni|1|Agente Uno"),
                           QStringLiteral("11|CL|Bianchi Srl|Bruno|0|")}));
    // The dataset is closed before another statement is put on it, then the same sequence is
    // repeated: SetXSQL, ImpostaSQL, Open.
    q.Close();

    q.SetXSQL(SQLElencoSinteticoMov());
    // With neither condition nor ordering, the query's own GROUP BY and ORDER BY decide the
    // outcome: activity 10 appears once, and 12 leads because of its empty account.
    q.ImpostaSQL(QString(), QString());
    q.Open();
    EXPECT_EQ(Righe(q, {QStringLiteral("KMovimenti"), QStringLiteral("IdConto")}),
              (QStringList{QStringLiteral("12|"), QStringLiteral("10|C1"), QStringLiteral("11|C2")}));
    q.Close();

    // One row per activity of the selection, whatever its assignees.
    q.SetXSQL(SQLDettagliElencoSinteticoMov());
    // The condition is on the assignee, not on the activity's own operator: activity 11 has
    // IdOperatore 1 but is assigned to 2, so it stays out. Activity 10 matches through both its
    // user and its resource, and still yields one row.
    q.ImpostaSQL(QStringLiteral("D.IdOperatore = '1' "), QString());
    q.Open();
    QStringList dettagli = Righe(q, {QStringLiteral("KMovimenti"), QStringLiteral("Descrizione"),
                                     QStringLiteral("RagioneSociale"), QStringLiteral("Localita"),
                                     QStringLiteral("DsTipoAttivita")});
    // No ordering was asked for, so the rows are sorted here before the comparison.
    dettagli.sort();
    EXPECT_EQ(dettagli, QStringList{QStringLiteral("10|Prima|Rossi Spa|Torino|Telefonata")});
}

TEST(Gruppo1AnalisiMov, ValorePerOrdinamento)
{
    // The identifiers differ from one another (operator 7, assignee 9, kind 1), so a value built
    // from the wrong field can't pass by coincidence.
    TRigaGruppoAnalisiMov r;
    r.IdContoTp = QStringLiteral("CL");
    r.IdConto = QStringLiteral("C1");
    r.IdDestinazione = 2;
    r.RagioneSociale = QStringLiteral("Rossi");
    r.IdAgente1 = QStringLiteral("A1");
    r.FlTipo = 1;
    r.IdOperatore = 7;
    r.IdOperatoreRiv = 9;
    const QChar s(0x1F);
    // The index is the ordering. 0 and 1 break on the seat, 1 adding the name; 2, 3 and 6 on
    // account kind and agent; 4 on the operator; 5 on assignee kind and number, which are unique
    // only together. Ordering 7 has no first group and gives an empty value.
    const QString attesi[] = {
        QStringLiteral("CL") + s + QStringLiteral("C1") + s + QStringLiteral("2"),
        QStringLiteral("CL") + s + QStringLiteral("C1") + s + QStringLiteral("2") + s + QStringLiteral("Rossi"),
        QStringLiteral("CL") + s + QStringLiteral("A1"),
        QStringLiteral("CL") + s + QStringLiteral("A1"),
        QStringLiteral("7"),
        QStringLiteral("1") + s + QStringLiteral("9"),
        QStringLiteral("CL") + s + QStringLiteral("A1"),
        QString(),
    };
    for (int o = 0; o < 8; ++o)
        EXPECT_EQ(Gruppo1AnalisiMov(o, r), attesi[o]) << o;

    // Two seats whose parts run together would read the same without the separator.
    TRigaGruppoAnalisiMov a = r, b = r;
    // Joined without a separator, both seats would read CLC000110: C0001 with 10, and C00011 with
    // 0. The two groups would then merge into one.
    a.IdConto = QStringLiteral("C0001");
    a.IdDestinazione = 10;
    b.IdConto = QStringLiteral("C00011");
    b.IdDestinazione = 0;
    EXPECT_NE(Gruppo1AnalisiMov(0, a), Gruppo1AnalisiMov(0, b));
    // The synthetic list builds its group value in a function of its own, which must keep the same
    // distinction.
    EXPECT_NE(GruppoElencoSinteticoMov(QStringLiteral("CL"), QStringLiteral("C0001"), 10),
              GruppoElencoSinteticoMov(QStringLiteral("CL"), QStringLiteral("C00011"), 0));
}

// The blocks match the group values above: the agent block shows in orderings 2, 3 and 6, whose
// value holds the agent, and 4 and 5 each have their own block. In ordering 7, which has no group,
// the account moves from its block to the row. Each predicate is checked for both answers, so a
// block that appears where it shouldn't also fails.
TEST(BlocchiAnalisiMov, PerOrdinamento)
{
    for (int o = 0; o < 8; ++o) {
        EXPECT_EQ(BloccoAgenteAnalisiMov(o), o == 2 || o == 3 || o == 6) << o;
        EXPECT_EQ(BloccoContoAnalisiMov(o), o != 7) << o;
        EXPECT_EQ(BloccoInseritoDaAnalisiMov(o), o == 4) << o;
        EXPECT_EQ(BloccoRivoltoAAnalisiMov(o), o == 5) << o;
        EXPECT_EQ(RigaContoAnalisiMov(o), o == 7) << o;
    }
}

TEST(RiepilogoSelezioniAnalisiMov, DateECodici)
{
    TSelezioniStampaAnalisiMov s;
    s.DaIdConto = QStringLiteral("C1");
    s.DsDaConto = QStringLiteral("Rossi Spa");
    s.A_IdAgente = QStringLiteral("A1");
    s.DsAAgente = QStringLiteral("Agente Uno");
    // The five lines are returned in a fixed order even when nothing was selected. An end left
    // empty still prints its dash, as in "Da Agente :  - ", and the uneven spaces around the
    // colons are part of the expected text.
    EXPECT_EQ(RiepilogoSelezioniAnalisiMov(s),
              (QStringList{QStringLiteral("Periodo : "), QStringLiteral("Da Conto  : C1 - Rossi Spa"),
                           QStringLiteral("A Conto :  - "), QStringLiteral("Da Agente :  - "),
                           QStringLiteral("A Agente : A1 - Agente Uno")}));
    // With only a start date, the three spaces after it remain at the end of the line.
    s.DaData = EncodeDate(2026, 3, 1);
    EXPECT_EQ(RiepilogoSelezioniAnalisiMov(s).first(), QStringLiteral("Periodo :  Dal :01/03/2026   "));
    // The line is a sum of pieces: "Periodo : ", then " Dal :01/03/2026   ", then " Al :
    // 31/03/2026". The three trailing spaces and the leading one make the four between the dates.
    s.AData = EncodeDate(2026, 3, 31);
    EXPECT_EQ(RiepilogoSelezioniAnalisiMov(s).first(), QStringLiteral("Periodo :  Dal :01/03/2026    Al : 31/03/2026"));
    // Zero stands for no date, so the start piece drops out and the end follows the label
    // directly.
    s.DaData = 0;
    EXPECT_EQ(RiepilogoSelezioniAnalisiMov(s).first(), QStringLiteral("Periodo :  Al : 31/03/2026"));
}
