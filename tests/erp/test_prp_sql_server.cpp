// The scheduling module's statements as SQL Server receives them, through the tests' TDS
// stand-in: the realignment's chunks, the two checks' batches, the cancellation's updates and the
// procedure call; a production unit's Gantt settings as they are asked for.
#include "erp/production/configura_gantt.h"
#include "erp/production/dmis_prb.h"
#include "erp/production/dmis_prp.h"

#include "data/connection.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
struct PrpSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMISPrb> Prb;
    std::unique_ptr<TDMISPrp> Modulo;

    PrpSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaPrpTDS"));
        // Prb is created before Modulo and released after it, so it exists for the whole of
        // Modulo's life; no test here calls it directly.
        Prb.reset(CreaDataModule<TDMISPrb>(nullptr));
        Prb->SetDatabase(&Db);
        Modulo.reset(CreaDataModule<TDMISPrp>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~PrpSQLServer() override
    {
        Modulo.reset();
        Prb.reset();
        // The current user lives outside the fixture, so it goes back to its default value before
        // the next test in the same process.
        UtenteCorrente() = TUtenteCorrente();
    }
    // The recorded texts that match the fragment, in the order they are listed by the server; the
    // tests rely on that order when they index the list. Transaction requests are left out, so the
    // sizes count statements only.
    QStringList Testi(const QString &frammento) const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(frammento))
            if (q.Tipo != TServerTDSFinto::trTransazione)
                r << q.Testo;
        return r;
    }
};
} // namespace

// 501 keys: six statements for the chunk of 500 and six for the last key, the company-wide
// deletes in each.
TEST_F(PrpSQLServer, RiallineamentoABlocchi)
{
    // 501 is the shortest list that overflows a chunk of 500: t[0] to t[5] belong to keys 1 to
    // 500, t[6] to t[11] to key 501 alone.
    QStringList lista;
    for (int i = 1; i <= 501; ++i)
        lista << QString::number(i);
    EXPECT_TRUE(Modulo->RiallineaAttivita(&lista));
    const QStringList t = Testi(QStringLiteral("PRDODLFasiSK"));
    // An assertion that stops the test, since the indexes below would run past a shorter list.
    ASSERT_EQ(t.size(), 12);
    // Only the two ends of the long key list are compared; the closing 500 shows that key 501 was
    // left for the next chunk.
    EXPECT_TRUE(t[0].startsWith(QStringLiteral("DELETE FROM PRDODLFasiSK WHERE FlSchedulato = 0 AND FlModManuale = 0 AND "
                                               "FlVincolata = 0 AND KODL IN ( 1, 2, ")));
    EXPECT_TRUE(t[0].endsWith(QStringLiteral(", 499, 500 )")));
    EXPECT_EQ(t[6], QStringLiteral("DELETE FROM PRDODLFasiSK WHERE FlSchedulato = 0 AND FlModManuale = 0 AND FlVincolata = 0 "
                                   "AND KODL IN ( 501 )"));
    // FlVincolata is not among the conditions here: a constrained activity survives the delete
    // above and is refreshed in place, unless it was changed by hand.
    EXPECT_EQ(t[7], QStringLiteral("UPDATE S SET S.QuantitaODL = O.Quantita, S.FlStato = O.FlStato, S.TempoSetup = O.TempoSetup, "
                                   "S.TempoLavorazione = O.TempoLavorazione, S.IdRisorsa = O.IdRisorsa, S.QuantitaRie = "
                                   "O.QuantitaRie FROM PRDODLFasiSK S INNER JOIN PRDODLFasi O ON ( O.KODL = S.KODL ) WHERE "
                                   "S.FlSchedulato = 0 AND S.FlModManuale = 0 AND S.KODL IN ( 501 )"));
    // FlModManuale is missing on purpose of the rule that the state follows even for activities
    // changed by hand: such a row keeps its quantity and resource but takes the phase's state. The
    // inequality leaves rows already in step untouched.
    EXPECT_EQ(t[8], QStringLiteral("UPDATE S SET S.FlStato = O.FlStato FROM PRDODLFasiSK S INNER JOIN PRDODLFasi O ON ( O.KODL = "
                                   "S.KODL ) WHERE S.FlSchedulato = 0 AND O.FlStato IN ( 0, 1, 2, 4 ) AND S.FlStato <> O.FlStato "
                                   "AND S.KODL IN ( 501 )"));
    // The insert comes after the delete, so that the free activities just removed are made again
    // from their phases.
    EXPECT_TRUE(t[9].startsWith(QStringLiteral("INSERT INTO PRDODLFasiSK ( KODL, KODP, NumSequenza, QuantitaODL, Quantita, "
                                               "FlStato, TempoSetup, TempoLavorazione, IdRisorsa, QuantitaRie, DataVincolata, "
                                               "LivPriorita ) SELECT O.KODL, O.KODP, O.NumSequenza, O.Quantita AS QuantitaODL")));
    // ISNULL sits inside MAX because MAX skips NULLs: levels 2 and NULL give 5, where the bare
    // maximum would give 2. Levels 2, 7 and NULL give 7.
    EXPECT_TRUE(t[9].contains(QStringLiteral("MAX( ISNULL( R.LivPriorita, 5 )) AS LivPriorita")));
    // The outer join leaves O.KODL empty for an activity whose phase no longer exists. No key list
    // limits it, so it reaches activities the caller never named.
    EXPECT_EQ(t[10], QStringLiteral("DELETE S FROM PRDODLFasiSK S LEFT JOIN PRDODLFasi O ON ( O.KODL = S.KODL ) WHERE O.KODL IS "
                                    "NULL"));
    EXPECT_EQ(t[11], QStringLiteral("DELETE S FROM PRDODLFasiSK S INNER JOIN PRDODLFasi F ON ( F.KODL = S.KODL ) INNER JOIN "
                                    "PRDODP O ON ( O.KODP = F.KODP ) WHERE O.FlStato < 0"));
    EXPECT_EQ(t[4], t[10]);
}

// The checks' batches with their variables; the changed one brackets its alternatives.
TEST_F(PrpSQLServer, Verifiche)
{
    // The arranged maximum decides the answer, 1 for true and 0 for false; the keys passed below
    // do not influence it.
    Server.Risultato(QStringLiteral("Max( FlSchedulato )"), {{{QStringLiteral("M"), TServerTDSFinto::tcIntero}}, {{1}}});
    Server.Risultato(QStringLiteral("Max( FlModManuale )"), {{{QStringLiteral("M"), TServerTDSFinto::tcIntero}}, {{0}}});
    EXPECT_TRUE(Modulo->CheckAttivitaSchedulata(7, 0));
    EXPECT_FALSE(Modulo->CheckAttivitaModificata(0, 8));
    // The arranged 1 would make this true, so false shows that two zero keys are answered without
    // asking the server; the single recorded statement below confirms it.
    EXPECT_FALSE(Modulo->CheckAttivitaSchedulata(0, 0));
    const QStringList s = Testi(QStringLiteral("Max( FlSchedulato )"));
    ASSERT_EQ(s.size(), 1);
    EXPECT_TRUE(s[0].startsWith(QStringLiteral("DECLARE @KODP Int DECLARE @KODL Int SET @KODP = ")));
    // Each key is guarded by its own test against 0, so an omitted key cannot match rows that hold
    // 0 in that column.
    EXPECT_TRUE(s[0].endsWith(QStringLiteral("SELECT Max( FlSchedulato ) FROM PRDODLFasiSK WHERE ( @KODP <> 0 AND KODP = @KODP ) "
                                             "OR ( @KODL <> 0 AND KODL = @KODL )")));
    const QStringList m = Testi(QStringLiteral("Max( FlModManuale )"));
    ASSERT_EQ(m.size(), 1);
    // AND binds tighter than OR: without the outer brackets FlSchedulato = 0 would limit only the
    // KODP alternative, and a scheduled activity would count when asked by KODL.
    EXPECT_TRUE(m[0].endsWith(QStringLiteral("WHERE FlSchedulato = 0 AND ( ( @KODP <> 0 AND KODP = @KODP ) OR ( @KODL <> 0 AND "
                                             "KODL = @KODL ) )")));
}

// The cancellation from the database: the flags, the phases' dates, the order's dates and the
// procedure, inside one transaction.
TEST_F(PrpSQLServer, Annullamento)
{
    // Three different keys, 5, 12 and 3, so that each statement below shows which one it uses: the
    // activity for the flags, the phase for its dates, the order for the rest.
    Server.Risultato(QStringLiteral("SELECT SK.KODLSK"),
                     {{{QStringLiteral("KODLSK"), TServerTDSFinto::tcIntero},
                       {QStringLiteral("KODL"), TServerTDSFinto::tcIntero},
                       {QStringLiteral("KODP"), TServerTDSFinto::tcIntero}},
                      {{5, 12, 3}}});
    Server.Risultato(QStringLiteral("COUNT( * )"), {{{QStringLiteral("N"), TServerTDSFinto::tcIntero}}, {{0}}});
    Server.Risultato(QStringLiteral("SELECT KODLSK FROM"), {{{QStringLiteral("KODLSK"), TServerTDSFinto::tcIntero}}, {{5}}});
    Modulo->AnnullaSchedulazione(nullptr, 12, 20);
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
    // The order matters: the order's dates are computed from its phases, so the phases must be
    // cleared first. MAX would skip an empty end, so it is replaced by 21001231, which wins, and
    // NULLIF turns it back: ends 2026-04-01 and NULL give NULL, while 2026-04-01 and 2026-04-03
    // give 2026-04-03. MIN skips empty starts, leaving the earliest one.
    EXPECT_EQ(Testi(QStringLiteral("UPDATE")),
              (QStringList{QStringLiteral("UPDATE PRDODLFasiSK SET FlVincolata = 0, FlSchedulato = 0 WHERE KODLSK = 5"),
                           QStringLiteral("UPDATE PRDODLFasi SET DataInizioSk = NULL , DataFineSk = NULL , DataImpegnoCompSK = "
                                          "NULL WHERE KODL IN ( 12 )"),
                           QStringLiteral("UPDATE OP SET OP.DataInizioSk = OL.DataInizioSk, OP.DataFineSk = NULLIF( OL.DataFineSk, "
                                          "'21001231' ) FROM PRDODP OP INNER JOIN ( SELECT KODP, MIN( DataInizioSk ) AS "
                                          "DataInizioSk, MAX(ISNULL( DataFineSk, '21001231' ) ) AS DataFineSk FROM PRDODLFasi "
                                          "WHERE KODP = 3 GROUP BY KODP ) OL ON OL.KODP = OP.KODP")}));
    EXPECT_EQ(Testi(QStringLiteral("spPRDAggiornaImpegniSK")), QStringList{QStringLiteral("EXEC spPRDAggiornaImpegniSK 3")});
}

// A unit's Gantt settings as SQL Server is asked for them: the code as a Unicode literal, its quote
// doubled; the row's colours, switches and templates read as on the embedded company.
TEST_F(PrpSQLServer, ImpostazioniGantt)
{
    using C = TServerTDSFinto;
    const QStringList interi{
        QStringLiteral("ClBordoColonna"),   QStringLiteral("ClPerChiusura"),    QStringLiteral("ClPerPausa"),
        QStringLiteral("ClSfondoGruppo"),   QStringLiteral("ClSfondoSx"),       QStringLiteral("ClSfondoDx"),
        QStringLiteral("ClSfondoExtraDx"),  QStringLiteral("ClTitoloSx"),       QStringLiteral("ClTitoloDx"),
        QStringLiteral("ClSfondoElem"),     QStringLiteral("ClBordoEstElem"),   QStringLiteral("ClBordoSelElem"),
        QStringLiteral("ClBordoUnSelElem"), QStringLiteral("DimBordoElem"),     QStringLiteral("DimColonna"),
        QStringLiteral("AltezzaRiga"),      QStringLiteral("AltezzaTitolo"),    QStringLiteral("FlMostraGGChiusura"),
        QStringLiteral("DimTestoSx"),       QStringLiteral("ClTestoSx"),        QStringLiteral("DimTestoElem"),
        QStringLiteral("ClTestoElem"),      QStringLiteral("DimTestoTitoloSx"), QStringLiteral("ClTestoTitoloSx"),
        QStringLiteral("DimTestoTitoloDx"), QStringLiteral("ClTestoTitoloDx"),  QStringLiteral("DimODP"),
        QStringLiteral("DimRisorsa"),       QStringLiteral("DimDesRisorsa"),    QStringLiteral("ClSfondoSimula"),
        QStringLiteral("ClSfondoProv"),     QStringLiteral("ClSfondoPian"),     QStringLiteral("ClSfondoLanc"),
        QStringLiteral("ClSfondoInCor"),    QStringLiteral("ClSfondoEvaso"),    QStringLiteral("ClSfondoEsterna"),
        QStringLiteral("ClBarraCompl"),     QStringLiteral("FlMostraBarraCompl"), QStringLiteral("ClBordoEviden"),
        QStringLiteral("FlMostraStatoODL")};
    const QStringList testi{QStringLiteral("IdUnitaProd"),   QStringLiteral("FormatoDate"), QStringLiteral("CaptionGanttR"),
                            QStringLiteral("HintGanttR"),    QStringLiteral("CaptionGanttO"), QStringLiteral("HintGanttO")};
    C::TRisultato riga;
    QVariantList valori;
    // Columns and values are appended in step, since a value belongs to the column at the same
    // position.
    for (const QString &n : interi) {
        riga.Colonne << C::TColonna{n, C::tcIntero};
        // 9 falls among the named entries 0 to 24, 300 lies beyond them, and 2 is a switch value
        // other than 1. The 1 elsewhere turns a switch on, or picks entry 1 for a colour.
        valori << (n == QStringLiteral("ClPerChiusura") ? 9 : n == QStringLiteral("ClBordoEviden") ? 300
                   : n == QStringLiteral("FlMostraStatoODL")                                      ? 2
                                                                                                   : 1);
    }
    for (const QString &n : testi) {
        riga.Colonne << C::TColonna{n, C::tcTesto, 60};
        valori << (n == QStringLiteral("CaptionGanttR") ? QStringLiteral("  ") : QStringLiteral("[KODP]"));
    }
    riga.Righe << valori;
    // Arranged before the settings object is built, because its constructor runs the query.
    Server.Risultato(QStringLiteral("FROM PRPGanttCfg"), riga);

    const TXPRPConfiguraGantt c(QStringLiteral("U'1"), &Db);
    EXPECT_EQ(Testi(QStringLiteral("PRPGanttCfg")),
              QStringList{QStringLiteral("SELECT * FROM PRPGanttCfg WHERE IdUnitaProd = N'U''1'")});
    // The row's own IdUnitaProd is [KODP], not the code asked for: finding a row is enough to make
    // the settings valid.
    EXPECT_TRUE(c.CFGValida);
    // The low byte is red, as in the chart's conversion of these colours, so 0x0000FF is full red
    // and 0x000080 a darker one.
    EXPECT_EQ(c.ClPerChiusura, 0x0000FF);
    EXPECT_EQ(c.ClBordoEvidElem, 300);
    EXPECT_EQ(c.ClBordoColonna, 0x000080);  // entry 1
    EXPECT_TRUE(c.FlMostraGGChiusura);
    EXPECT_FALSE(c.FlMostraStatoODL);
    // The stored caption is two blanks, so the default stays; the other templates come back as
    // stored.
    EXPECT_EQ(c.CaptionGanttR, QStringLiteral("[KODL]"));
    EXPECT_EQ(c.HintGanttO, QStringLiteral("[KODP]"));
    EXPECT_EQ(c.FormatoDate, QStringLiteral("[KODP]"));
}
