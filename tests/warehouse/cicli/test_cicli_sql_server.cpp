// The work-cycle module's key statements as SQL Server receives them, through the tests' TDS
// stand-in: texts unchanged, codes as Unicode literals or bound values, the server's date literal.
#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/stock/dmib_mag.h"

#include "context/config/config_ditta.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{

// These describe the columns of the prepared results by name and type; the values of each row
// follow in the same order.
TServerTDSFinto::TColonna ColIntero(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcIntero}; }
TServerTDSFinto::TColonna ColTesto(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcTesto}; }
TServerTDSFinto::TColonna ColDataOra(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcDataOra}; }
TServerTDSFinto::TColonna ColDecimale(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcDecimale}; }

struct CicliSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    QObject Proprietario;
    std::unique_ptr<TDMIBClv> Modulo;
    TDMIBMag *Magazzino = nullptr;

    CicliSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaCicliTDS"));
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BMAG"), QStringLiteral("SPRB")});
        UtenteCorrente().Data = EncodeDate(2026, 5, 4);
        Magazzino = CreaDataModule<TDMIBMag>(&Proprietario);
        Magazzino->SetDatabase(&Db);
        Modulo.reset(CreaDataModule<TDMIBClv>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~CicliSQLServer() override
    {
        Modulo.reset();
        // ConfigDitta is a bare global pointer: left alone it would point at a destroyed object in
        // the next test. It is cleared only if it is this fixture's.
        if (ConfigDitta == FConfig.get())
            ConfigDitta = nullptr;
        UtenteCorrente() = TUtenteCorrente();
    }

    // The company's settings read from the server.
    void Configurazione()
    {
        // The tests call this after preparing the rows of Configurazioni, so that the settings can
        // only be read from those.
        FConfig = std::make_unique<TXKP7Config>(&Db);
        ConfigDitta = FConfig.get();
    }
    std::unique_ptr<TXKP7Config> FConfig;

    // The statements that name a fragment, blanks made uniform, placeholders as "?", each with its
    // bound values.
    QStringList Istruzioni(const QString &frammento) const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(frammento)) {
            // Transaction requests are not statements and would upset the counts the tests make.
            if (q.Tipo == TServerTDSFinto::trTransazione)
                continue;
            QStringList valori;
            for (const QVariant &v : q.Parametri)
                valori << v.toString();
            // An empty value leaves two commas side by side, as in [O'K,P1,,2024-03-01 and so on];
            // a statement without bound values gets no brackets.
            r << (valori.isEmpty() ? q.Testo
                                   : q.Testo + QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']'));
        }
        return r;
    }
};

} // namespace

// Fixes the text of the production read when codes and date are written into the statement, not
// bound. O'K must arrive as N'O''K' and 1 March 2024 as '03/01/2024', month first, where the
// SQLite tests see '2024-03-01 00:00:00'.
TEST_F(CicliSQLServer, LetturaDelCicloConProduzione)
{
    Server.Risultato(QStringLiteral("FROM PRDArticoliSchedeT S"),
                     {{ColTesto("IdProdotto"), ColTesto("IdVariante"), ColIntero("NumSequenza"), ColTesto("IdFase")},
                      {{QStringLiteral("O'K"), QString(), 10, QStringLiteral("TOR")}}});
    TXQuery q;
    q.SetDatabase(&Db);
    EXPECT_EQ(Modulo->LeggiCicloPerProdotto(&q, tlcfEsterne, QStringLiteral("O'K"), QStringLiteral("V1"),
                                            EncodeDate(2024, 3, 1), 1, QStringLiteral("C.NumSequenza")),
              1);
    const QStringList istruzioni = Istruzioni(QStringLiteral("FROM PRDArticoliSchedeT S"));
    ASSERT_FALSE(istruzioni.isEmpty());
    // The field list is taken from the module's own constant, with blanks made uniform as in the
    // recorded text, so only the conditions are spelled out. ISNULL turns a missing flag into -1,
    // which equals neither 0 nor 1: a phase without a registry row is thus left out.
    EXPECT_EQ(istruzioni.first(),
              QString(QLatin1String(ElencoCampiCicloProduzione)).simplified() +
                  QStringLiteral(" WHERE S.IdProdotto = N'O''K' AND S.IdVariante = N'V1' AND '03/01/2024' BETWEEN "
                                 "S.DataInizio AND S.DataFine AND S.IdAlternativa = 1 AND ISNULL( F.FlUtilizzo, -1 ) = 0 "
                                 "AND ISNULL( C.FlFaseEsterna, -1 ) = 1 ORDER BY C.NumSequenza"));
}

// The customer's alternative goes out with bound values, so the quote in O'K travels undoubled.
// TOP 1 with the descending DataInizio picks the newest preference that has started.
TEST_F(CicliSQLServer, AlternativaDelCliente)
{
    Server.Risultato(QStringLiteral("FROM Configurazioni"),
                     {{ColTesto("Modulo"), ColTesto("NumConfig"), ColTesto("Opzioni")},
                      {{QStringLiteral("SPRB"), QStringLiteral("02"), QStringLiteral("FlGesAlternative=1\nFlTipoAltPref=1")}}});
    Server.Risultato(QStringLiteral("FROM PRDAltClienti"), {{ColIntero("IdAlternativa")}, {{3}}});
    Configurazione();
    EXPECT_EQ(Modulo->TrovaAlternativa(QStringLiteral("P1"), QString(), EncodeDate(2024, 3, 1), QStringLiteral("O'K")),
              3);
    const QStringList istruzioni = Istruzioni(QStringLiteral("FROM PRDAltClienti"));
    // Exactly one: the customer's row answers.
    ASSERT_EQ(istruzioni.size(), 1);
    // Compared only up to the day, since how the time of the bound date is printed is not fixed
    // here.
    EXPECT_TRUE(istruzioni.first().startsWith(
        QStringLiteral("SELECT TOP 1 IdAlternativa FROM PRDAltClienti WHERE IdCliente = ? AND IdProdotto = ? AND "
                       "IdVariante = ? AND ? >= DataInizio ORDER BY DataInizio DESC [O'K,P1,,2024-03-01")))
        << istruzioni.first().toStdString();
}

// Follows a stock check by a list of keys through its reads: the settings, the components, the
// accounting year, the balance. Each needs a prepared result, and the user's date, 4 May 2026,
// falls in the prepared year.
TEST_F(CicliSQLServer, GiacenzeDeiComponentiDiUnElenco)
{
    Server.Risultato(QStringLiteral("FROM Configurazioni"),
                     {{ColTesto("Modulo"), ColTesto("NumConfig"), ColTesto("Opzioni")},
                      {{QStringLiteral("SPRB"), QStringLiteral("03"), QStringLiteral("FlCheckGiacenzaVER=1")}}});
    Server.Risultato(QStringLiteral("FROM PRDVersamentiC C"),
                     {{ColTesto("IdProdotto"), ColTesto("IdVariante"), ColTesto("IdLotto"), ColTesto("Gruppo"), ColTesto("IdFase"),
                       ColTesto("IdUm"), ColIntero("IdMagazzino"), ColDecimale("Quantita"), ColTesto("IdDimensioneD")},
                      {{QStringLiteral("P2"), QString(), QString(), QString(), QString(), QStringLiteral("PZ"), 1,
                        QStringLiteral("2.00"), QString()}}});
    Server.Risultato(QStringLiteral("FROM ProtMagazzino"),
                     {{ColIntero("Esercizio"), ColDataOra("DataInizio"), ColDataOra("DataFine")},
                      {{2026, QDateTime(QDate(2026, 1, 1), QTime()), QDateTime(QDate(2026, 12, 31), QTime())}}});
    // The balance below zero is what brings the message at the end.
    Server.Risultato(QStringLiteral("FROM EsistenzeArt"), {{ColDecimale("Somma")}, {{QStringLiteral("-1.00")}}});
    Configurazione();
    // With FlCheckGiacenzaVER at 1 the shortage is said but the answer is still true, so the
    // caller may go on.
    EXPECT_TRUE(Modulo->CheckGiacenzaCompVersamenti(0, QStringLiteral(" 3,12 "), false));
    const QStringList componenti = Istruzioni(QStringLiteral("FROM PRDVersamentiC C"));
    ASSERT_EQ(componenti.size(), 1);
    // The blanks around the list are gone and its keys are plain numbers: " 3,12 " becomes IN ( 3,
    // 12 ).
    EXPECT_TRUE(componenti.first().contains(QStringLiteral(
        "WHERE CF.FlSfrido = 0 AND V.FlSaltaFase = 0 AND CF.FlMaterialeDaTerzista = 0 AND C.KVersamento IN ( 3, 12 ) "
        "GROUP BY C.IdComponente")))
        << componenti.first().toStdString();
    EXPECT_TRUE(componenti.first().contains(QStringLiteral("CAST( '' AS NVARCHAR( 10 ) ) AS IdDimensioneD")));
    const QStringList saldi = Istruzioni(QStringLiteral("FROM EsistenzeArt"));
    ASSERT_EQ(saldi.size(), 1);
    // The year is bound twice, then article and warehouse; the empty variant and batch add no
    // values.
    EXPECT_TRUE(saldi.first().endsWith(QStringLiteral("[2026,2026,P2,1]"))) << saldi.first().toStdString();
    // An ASSERT, because the next check reads the first message.
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati.first().testo,
              QStringLiteral("Articolo <P2> Magazzino <1>. Giacenza di magazzino insufficiente"));
}
