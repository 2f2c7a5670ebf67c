// The statements of the variant codes and seasons as SQL Server receives them, through the tests'
// TDS stand-in: literals of codes and dates, the season condition by area.
#include "erp/apparel/comp_variante.h"
#include "erp/apparel/dmis_mbas.h"

#include "context/config/config_ditta.h"
#include "context/servizi_registri.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
// Builds a text column for the scripted results; the helper after it does the same for an integer
// column.
TServerTDSFinto::TColonna ColTVar(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcTesto}; }
TServerTDSFinto::TColonna ColIVar(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcIntero}; }

// Answers both registry calls with constants, without going to the server, so they add no
// statement to those the tests compare.
struct VarRegistriSQLServer : IServiziRegistri {
    bool MBASTestProdotto(int, const QString &) override { return false; }
    int VMTestStagione(TXAreaDoc) override { return 1; }
};

// Connects the module to the scripted server and keeps the requests it receives for comparison.
// The server, the database and the services are declared before the module that works on them, and
// so outlive it.
struct VariantiSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    VarRegistriSQLServer Registri;
    std::unique_ptr<TDMIMBas> Modulo;
    std::unique_ptr<TXKP7Config> Config;

    VariantiSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("GlobalDatabase"));
        // Scripted before the configuration object is created, so a read of Configurazioni finds
        // the three columns and no row.
        Server.Risultato(QStringLiteral("FROM Configurazioni"),
                         {{ColTVar("Modulo"), ColTVar("NumConfig"), ColTVar("Opzioni")}, {}});
        Config = std::make_unique<TXKP7Config>(&Db);
        // ConfigDitta is a global plain pointer to an object this fixture owns. It and the
        // registry services are in place before the module is created.
        ConfigDitta = Config.get();
        InstallaServiziRegistri(&Registri);
        Modulo.reset(CreaDataModule<TDMIMBas>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    // Undoes the setup in reverse: the module goes first, while the services and the configuration
    // it may use are still there.
    ~VariantiSQLServer() override
    {
        Modulo.reset();
        InstallaServiziRegistri(nullptr);
        // Cleared just when it still points to this fixture's object, so that no dangling pointer
        // is left and another owner's value is not wiped.
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Config.reset();
        // The current user is shared by the whole process, so it goes back to its default for the
        // next test.
        UtenteCorrente() = TUtenteCorrente();
    }
    // Lists the requests matching the fragment, leaving out transaction requests. Parameters would
    // be appended in square brackets, so an expected text without brackets also proves that the
    // values travel as literals.
    QStringList Istruzioni(const QString &frammento) const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(frammento)) {
            if (q.Tipo == TServerTDSFinto::trTransazione)
                continue;
            QStringList valori;
            for (const QVariant &v : q.Parametri)
                valori << v.toString();
            r << (valori.isEmpty() ? q.Testo : q.Testo + QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']'));
        }
        return r;
    }
};
}  // namespace

// The product as a Unicode literal, the variant in plain quotes, inner quotes doubled in both.
TEST_F(VariantiSQLServer, VarianteDelProdottoEStruttura)
{
    // One row with count 1 and highest FlUtilizzo 2: the pair exists, and 2 marks it as obsolete
    // just as 1 does.
    Server.Risultato(QStringLiteral("FROM VariantiArticoli"), {{ColIVar("Conta"), ColIVar("Massimo")}, {{1, 2}}});
    bool obsoleto = false;
    EXPECT_TRUE(Modulo->VMCheckProdottoVariante(QStringLiteral("GI'ACCA"), QStringLiteral("A O'K"), obsoleto));
    EXPECT_TRUE(obsoleto);
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM VariantiArticoli")),
              QStringList{QStringLiteral("SELECT COUNT( IdProdotto ), MAX( FlUtilizzo ) FROM VariantiArticoli WHERE "
                                         "IdProdotto = N'GI''ACCA' AND IdVariante = 'A O''K'")});

    Server.Risultato(QStringLiteral("FROM VMVariantiStr"),
                     {{ColTVar("IdDimensioneT"), ColTVar("IdDimensione"), ColTVar("DsDimensione")},
                      {{QStringLiteral("COL"), QStringLiteral("O'K"), QStringLiteral("Ocra")}}});
    // Building the object is enough to send the statement, once and exactly as TestoStruttura()
    // writes it.
    TCompVariante v(&Db, QStringLiteral("A O'K"));
    EXPECT_EQ(v.GetCount(), 1);
    EXPECT_EQ(v.GetIdDimensione(0), QStringLiteral("O'K"));
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM VMVariantiStr")),
              QStringList{TCompVariante::TestoStruttura(QStringLiteral("A O'K"))});
}

// The area decides which pair of dates bounds the season: ADOrdiniCli, ADOrdiniFor and ADMagazzino
// each have their own columns. Both ends are included.
TEST_F(VariantiSQLServer, StagioneDellaDataPerArea)
{
    Server.Risultato(QStringLiteral("FROM VMStagioni"), {{ColIVar("IdStagione")}, {{4}}});
    // A day above 12 makes the month-first order of the literal, 04/20/2026, unmistakable.
    const TDateTime data = EncodeDate(2026, 4, 20);
    for (const TXAreaDoc area : {ADOrdiniCli, ADOrdiniFor, ADMagazzino}) {
        // Back to zero on each pass, so the 4 has to come from the call just made.
        int stagione = 0;
        EXPECT_EQ(Modulo->VMCercaStagioneDaData(area, data, stagione, true), 1);
        EXPECT_EQ(stagione, 4);
    }
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM VMStagioni")),
              (QStringList{QStringLiteral("SELECT IdStagione FROM VMStagioni WHERE '04/20/2026' >= DataInizioOrdini "
                                          "AND '04/20/2026' <= DataFineOrdini"),
                           QStringLiteral("SELECT IdStagione FROM VMStagioni WHERE '04/20/2026' >= DataInizioOrdiniFor "
                                          "AND '04/20/2026' <= DataFineOrdiniFor"),
                           QStringLiteral("SELECT IdStagione FROM VMStagioni WHERE '04/20/2026' >= DataInizio AND "
                                          "'04/20/2026' <= DataFine")}));
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
}
