// The eco-tax links' statements as SQL Server receives them, through the tests' TDS stand-in: the
// state carried over with a join, the orphaned links deleted with a join, and the shipped shares
// of an order's tax rows as bound values.
#include "documents/services/dmis_bas.h"

#include "context/config/config_ditta.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
// Runs the RAE methods of TDMISBas against a scripted SQL Server and compares the statements it
// receives, both text and bound values. The fixture links a TXDatabase to the fake server and
// registers answers keyed by a fragment of the query text; a test then calls the module and reads
// the recorded requests back by another fragment. Answers have to be registered before the call
// that asks for them, and the configuration answer before the config object exists.
TServerTDSFinto::TColonna ColonnaRAE(const char *nome,
                                     TServerTDSFinto::TTipoColonna tipo = TServerTDSFinto::tcTesto)
{
    TServerTDSFinto::TColonna c;
    c.Nome = QLatin1String(nome);
    c.Tipo = tipo;
    return c;
}

struct RigheRAESQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TXKP7Config> Config;
    std::unique_ptr<TDMISBas> Modulo;

    RigheRAESQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaRAETDS"));
        // FlGesRae=1 switches the eco-tax handling on; with 0 the methods under test return 0 and
        // change no row, so there would be no statement to compare.
        Server.Risultato(QStringLiteral("FROM Configurazioni"),
                         {{ColonnaRAE("Modulo"), ColonnaRAE("NumConfig"), ColonnaRAE("Opzioni")},
                          {{QStringLiteral("BBAS"), QStringLiteral("08"),
                            QStringLiteral("FlGesRae=1\r\nTipoRigoRAE=40")}}});
        Config = std::make_unique<TXKP7Config>(&Db);
        ConfigDitta = Config.get();
        Modulo.reset(CreaDataModule<TDMISBas>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~RigheRAESQLServer() override
    {
        // The module goes before the configuration and the database it was given. The global
        // pointer is cleared only if it still points at this fixture's config, which is about to
        // be destroyed.
        Modulo.reset();
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        UtenteCorrente() = TUtenteCorrente();
    }
    QStringList Mostrati() const
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        return r;
    }
};

TEST_F(RigheRAESQLServer, StatoEPuliziaConLeJoin)
{
    // Kind 0 carries over the state alone, so the four zero amounts leave no trace in the
    // statement.
    Modulo->RAEAggiornaRigheTasse(0, 71, QStringLiteral("FlGenFattura"), 1, 0, 0, 0, 0);
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("UPDATE R")),
              QStringList{QStringLiteral(
                  "UPDATE R SET R.FlGenFattura=1 FROM RAEDatiDoc D INNER JOIN BolleCliRighe R ON "
                  "R.KBolleCliR = D.KRigoRAE WHERE D.FlTipoDocumento = 0 AND D.KRigoDoc = 71")});
    // The left join leaves R's key null where no tax row matches the link, and only those links
    // are deleted.
    Modulo->RAEPulisciRifDoc(1);
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("DELETE D")),
              QStringList{QStringLiteral(
                  "DELETE D FROM RAEDatiDoc D LEFT JOIN FattureCliRighe R ON R.KFattCliR = D.KRigoRAE "
                  "WHERE D.FlTipoDocumento = 1 AND R.KFattCliR IS NULL")});
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();
}

TEST_F(RigheRAESQLServer, QuoteDelSpeditoComeValoriLegati)
{
    Server.Risultato(QStringLiteral("WHERE KOrdiniCliR = 1"),
                     {{ColonnaRAE("QuantitaOrd", TServerTDSFinto::tcDecimale),
                       ColonnaRAE("ImportoNN", TServerTDSFinto::tcDecimale),
                       ColonnaRAE("ControValoreNN", TServerTDSFinto::tcDecimale)},
                      {{10.0, 100.0, 200.0}}});
    Server.Risultato(QStringLiteral("INNER JOIN OrdiniCliRighe R"),
                     {{ColonnaRAE("KOrdiniCliR", TServerTDSFinto::tcIntero),
                       ColonnaRAE("QuantitaOrd", TServerTDSFinto::tcDecimale),
                       ColonnaRAE("ImportoNN", TServerTDSFinto::tcDecimale),
                       ColonnaRAE("ControValoreNN", TServerTDSFinto::tcDecimale)},
                      {{2, 20.0, 40.0, 80.0}}});
    // A share is the tax row's value times shipped over ordered: 20 * 4/10 = 8, 40 * 40/100 = 16,
    // 80 * 80/200 = 32, and the 6.5 left give 20 * 6.5/10 = 13.
    Modulo->RAEAggiornaRigheTasse(2, 1, QStringLiteral("FlStato"), 1, 4, 40, 80, 6.5);
    EXPECT_EQ(Server.TestiUniformi(QStringLiteral("INNER JOIN OrdiniCliRighe R")),
              QStringList{QStringLiteral(
                  "SELECT R.KOrdiniCliR, R.QuantitaOrd, R.ImportoNN, R.ControValoreNN FROM RAEDatiDoc D "
                  "INNER JOIN OrdiniCliRighe R ON R.KOrdiniCliR = D.KRigoRAE WHERE D.FlTipoDocumento = 2 "
                  "AND D.KRigoDoc = 1")});
    const QList<TServerTDSFinto::TRichiesta> r =
        Server.RichiesteUniformi(QStringLiteral("UPDATE OrdiniCliRighe"));
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0].Testo.startsWith(QStringLiteral("UPDATE OrdiniCliRighe SET FlStato=1, QuantitaSpe = ")));
    EXPECT_TRUE(r[0].Testo.endsWith(QStringLiteral("WHERE KOrdiniCliR=2")));
    // State and key are written into the text, so only the four shares count as parameters, in the
    // order of the SET list.
    ASSERT_EQ(r[0].Parametri.size(), 4) << Server.Testi().join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(r[0].Parametri[0].toDouble(), 8);
    EXPECT_DOUBLE_EQ(r[0].Parametri[1].toDouble(), 16);
    EXPECT_DOUBLE_EQ(r[0].Parametri[2].toDouble(), 32);
    EXPECT_DOUBLE_EQ(r[0].Parametri[3].toDouble(), 13);
}
} // namespace
