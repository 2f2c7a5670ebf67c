// The fixed-assets module's statements as SQL Server receives them, through the tests' TDS
// stand-in: the sums of a card's totals over years, the last printed asset book and the deferred
// revaluations' movements. The configuration stays on the small SQLite company.
#include "ditta_cespiti.h"

#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace
{
using TDS = TServerTDSFinto;

struct CespitiSQLServer : ::testing::Test {
    DittaCespiti Ditta;
    TDS Server;
    TXDatabase Db;
    TDMIBCes Ces;
    CespitiSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaCespitiTDS"));
        Ces.SetDatabase(&Db);
    }
};

TEST_F(CespitiSQLServer, SommeDeiTotaliELibroStampato)
{
    TDS::TRisultato totali;
    QVariantList riga;
    // Every column gets a value of its own: Totale01 is 1, Totale20 is 20, Totale01C is 101 and
    // Totale20C is 120. A column read from the wrong place or the wrong side would show in the
    // numbers.
    for (int civile = 0; civile < 2; ++civile)
        for (int i = 1; i <= 20; ++i) {
            totali.Colonne << TDS::TColonna{QStringLiteral("Totale%1%2").arg(i, 2, 10, QLatin1Char('0')).arg(civile ? "C" : ""),
                                            TDS::tcDecimale};
            riga << double(i + 100 * civile);
        }
    totali.Righe << riga;
    Server.Risultato(QStringLiteral("FROM TotaliCespiti"), totali);
    // Replies are chosen by a piece of the statement's text, so this one serves any query on
    // ProtCespiti.
    Server.Risultato(QStringLiteral("FROM ProtCespiti"),
                     {{{QStringLiteral("Esercizio"), TDS::tcIntero}, {QStringLiteral("DataStampaLibro"), TDS::tcDataOra}},
                      {{2024, QDateTime(QDate(2025, 2, 10), QTime(0, 0))}}});

    TXTotaliCespiti t{};
    ASSERT_TRUE(Ces.CalcolaTotali(5, 2022, 2024, 1, t));
    EXPECT_EQ(t[0], 101);
    EXPECT_EQ(t[19], 120);
    const QStringList somme = Server.TestiUniformi(QStringLiteral("FROM TotaliCespiti"));
    // One statement must bring both sides, from Totale01 to Totale20C, with both years of the
    // range included.
    ASSERT_EQ(somme.size(), 1);
    EXPECT_TRUE(somme[0].startsWith(QStringLiteral("SELECT SUM( Totale01 ) AS Totale01, SUM( Totale02 ) AS Totale02,")))
        << somme[0].toStdString();
    EXPECT_TRUE(somme[0].endsWith(QStringLiteral("SUM( Totale20C ) AS Totale20C FROM TotaliCespiti WHERE IdScheda = 5 AND "
                                                 "Esercizio >= 2022 AND Esercizio <= 2024")))
        << somme[0].toStdString();

    TDateTime data = 0;
    int esercizio = 0;
    Ces.CalcoloDataLibro(data, esercizio);
    EXPECT_EQ(esercizio, 2024);
    EXPECT_EQ(data, GiornoCes(2025, 2, 10));
    // The date limit takes another form here than on SQLite, where the same condition is written
    // '1900-01-01 00:00:00'.
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("FROM ProtCespiti")),
              QStringList{QStringLiteral("SELECT Esercizio, DataStampaLibro FROM ProtCespiti WHERE DataStampaLibro > "
                                         "'01/01/1900' ORDER BY DataStampaLibro DESC")});
}

TEST_F(CespitiSQLServer, MovimentiDiRivalutazione)
{
    // Written to the SQLite company, where the configuration is read even though Ces queries the
    // other server. One causal carries an apostrophe to test how it travels.
    Ditta.Bces({QStringLiteral("IdCausaleRivBeniOrigine=RVO"), QStringLiteral("IdCausaleRivBeniIncFondo=RIF"),
                QStringLiteral("IdCausaleRivBeniDecFondo=R'X"), QStringLiteral("FlRifNormativo=1"),
                QStringLiteral("FlTipoGestioneRivImm=1")});
    Server.Risultato(QStringLiteral("FROM ProtContabili"),
                     {{{QStringLiteral("Esercizio"), TDS::tcIntero},
                       {QStringLiteral("EsercizioPrec"), TDS::tcIntero},
                       {QStringLiteral("EsercizioSucc"), TDS::tcIntero}},
                      {{2024, 2023, 2025}, {2025, 2024, 0}}});
    TDS::TRisultato movimenti;
    // The columns follow the order of the SELECT checked below: card, year, causal, date of
    // leaving, twenty factors, amount.
    movimenti.Colonne << TDS::TColonna{QStringLiteral("IdScheda"), TDS::tcIntero}
                      << TDS::TColonna{QStringLiteral("Esercizio"), TDS::tcIntero}
                      << TDS::TColonna{QStringLiteral("IdCausale"), TDS::tcTesto}
                      << TDS::TColonna{QStringLiteral("DataCessione"), TDS::tcDataOra};
    QVariantList riga{7, 2024, QStringLiteral("RVO"), QVariant()};
    for (int i = 1; i <= 20; ++i) {
        movimenti.Colonne << TDS::TColonna{QStringLiteral("FlTotale%1").arg(i, 2, 10, QLatin1Char('0')), TDS::tcIntero};
        // Only the factor of total 11 is 1, so the amount of 250 can land in a single place, index
        // 10 of the card's array.
        riga << (i == 11 ? 1 : 0);
    }
    movimenti.Colonne << TDS::TColonna{QStringLiteral("Importo"), TDS::tcDecimale};
    riga << 250.0;
    movimenti.Righe << riga;
    Server.Risultato(QStringLiteral("FROM MovCespiti M"), movimenti);

    TXRivalutazioniSchede m;
    EXPECT_EQ(Ces.RivalutazioniFiscali_ElaboraSchede(3, 9, 0, 2025, 0, 2025, 2, m), 1);
    // Both kinds answered by the same rows: the card's amounts added twice.
    EXPECT_EQ(m[7][10], 500);
    const QList<TDS::TRichiesta> r = Server.RichiesteUniformi(QStringLiteral("FROM MovCespiti M"));
    ASSERT_EQ(r.size(), 2);
    // The same list serves the SELECT and the GROUP BY, since SQL Server requires each selected
    // column outside an aggregate to be grouped.
    const QString fattori = [] {
        QStringList f;
        for (int i = 1; i <= 20; ++i)
            f << QStringLiteral("C.FlTotale%1").arg(i, 2, 10, QLatin1Char('0'));
        return f.join(QStringLiteral(", "));
    }();
    const QString inizio = QStringLiteral("SELECT M.IdScheda, M.Esercizio, M.IdCausale, S.DataCessione, ") + fattori +
                           QStringLiteral(", SUM( M.Importo ) AS Importo FROM MovCespiti M INNER JOIN CausaliCespiti C ON "
                                          "C.IdCausale = M.IdCausale INNER JOIN SchedeCespiti S ON S.IdScheda = M.IdScheda "
                                          "WHERE C.FlClasse IN ( 4, 9 ) AND C.FlTipoTotali IN ( 0, 1 ) AND M.Importo <> 0 AND "
                                          "M.IdScheda >= ? AND M.IdScheda <= ? AND M.Esercizio <= ? ");
    const QString gruppi = QStringLiteral("GROUP BY M.IdScheda, M.Esercizio, M.IdCausale, S.DataCessione, ") + fattori;
    // Real estate: its kind on the movement; other assets: the configured causals, bound.
    EXPECT_EQ(r[0].Testo, inizio + QStringLiteral("AND M.FlLibero02 = ? ") + gruppi);
    // Cards 3 to 9, years up to 2025 and the value 1 for FlLibero02, in the order of the question
    // marks.
    EXPECT_EQ(r[0].Parametri, (QVariantList{3, 9, 2025, 1}));
    EXPECT_EQ(r[1].Testo, inizio + QStringLiteral("AND M.IdCausale IN ( ?, ?, ? ) ") + gruppi);
    // As a bound value R'X arrives with its single apostrophe; doubling it, as Bces does inside a
    // literal, would look for another code.
    EXPECT_EQ(r[1].Parametri, (QVariantList{3, 9, 2025, QStringLiteral("RVO"), QStringLiteral("RIF"), QStringLiteral("R'X")}));
}
} // namespace
