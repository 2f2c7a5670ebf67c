// The statements of the row checks as SQL Server receives them, through the tests' TDS stand-in: the
// supplier's minimum purchasable quantity, the storage-location tests and the lots of the production
// orders behind a subcontracting row, with their values bound, never written into the text.
#include "registries/dmib_bas.h"

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/connection.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

using TC = TServerTDSFinto::TColonna;

TC ColTesto(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcTesto, 22}; }
TC ColIntero(const char *nome) { return {QLatin1String(nome)}; }
// Rows give decimal values as text with three digits after the point, such as "20.000", in line
// with the scale of 3 declared here.
TC ColDecimale(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcDecimale, 50, 18, 3}; }

// Each test gets its own fixture, whose module reaches Server through Db. A test registers the
// rows to answer with under a fragment of the SQL, calls the module, then asks Server what it was
// sent. Members are destroyed in reverse order, so Proprietario deletes the module while Db and
// Server still exist; keep it declared after them.
struct ControlliRigheSQLServer : ::testing::Test {
    // The using-declaration makes LeggiLottiODPRigoCLV public, so that the lots test can call it
    // directly.
    struct ModuloLotti : TDMIBbas {
        using TDMIBbas::LeggiLottiODPRigoCLV;
    };
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    QObject Proprietario;
    std::unique_ptr<TDMIBase> Contesto;
    // Owned by Proprietario through setParent, so nothing here deletes it.
    ModuloLotti *Modulo = nullptr;

    ControlliRigheSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("GlobalDatabase"));
        Modulo = new ModuloLotti;
        Modulo->setParent(&Proprietario);
        Modulo->SetDatabase(&Db);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        // Configuration options come back as name=value text. IdLottoBase=BASE matters to the lots
        // test, where a lot with that code must drop out of the list.
        Server.Risultato(QStringLiteral("FROM Configurazioni"),
                         {{{QStringLiteral("Modulo"), TServerTDSFinto::tcTesto, 4},
                           {QStringLiteral("NumConfig"), TServerTDSFinto::tcTesto, 2},
                           {QStringLiteral("Opzioni"), TServerTDSFinto::tcTesto, 2000}},
                          {{QStringLiteral("SPRB"), QStringLiteral("01"), QStringLiteral("FlLottiODP=1")},
                           {QStringLiteral("SLOT"), QStringLiteral("01"), QStringLiteral("IdLottoBase=BASE")}}});
    }
    // The context goes first, while the module, the connection and the server are still alive.
    ~ControlliRigheSQLServer() override { Contesto.reset(); }

    QList<TServerTDSFinto::TRichiesta> Richieste(const QString &frammento) const
    {
        return Server.RichiesteUniformi(frammento);
    }
};

} // namespace

// The quantity of 30 lies between the article's minimum of 20 and the supplier's of 50. The check
// can fail only if the supplier's figure takes precedence over the article's.
TEST_F(ControlliRigheSQLServer, MinimoAcquistabileDelFornitore)
{
    // The quote in each code shows that values travel as parameters: spliced into the text, A'1
    // would end the literal early.
    Server.Risultato(QStringLiteral("FROM CausaliOrdFor"),
                     {{ColTesto("IdCausale"), ColIntero("FlMinAcquisto")}, {{QStringLiteral("A'1"), 1}}});
    Server.Risultato(QStringLiteral("FROM Articoli"),
                     {{ColTesto("IdProdotto"), ColTesto("IdUM1"), ColDecimale("QtaMinAcquistabile")},
                      {{QStringLiteral("P'1"), QStringLiteral("PZ"), QStringLiteral("20.000")}}});
    Server.Risultato(QStringLiteral("FROM FornitoriPrefArt"),
                     {{ColTesto("IdProdotto"), ColTesto("IdFornitore"), ColDecimale("QtaMinAcquistabile")},
                      {{QStringLiteral("P'1"), QStringLiteral("F'1"), QStringLiteral("50.000")}}});
    TParamCtrlMinimoAcq r;
    r.FlTipoDocumento = 12;
    r.IdCausale = QStringLiteral("A'1");
    r.IdProdotto = QStringLiteral("P'1");
    // Same unit as the article's IdUM1, so 30 is compared with the minimum without any conversion.
    r.IdUmDoc = QStringLiteral("PZ");
    r.TipoRigo = 1;
    r.Quantita = 30;
    r.IdFornitore = QStringLiteral("F'1");
    QString err;
    EXPECT_FALSE(Modulo->ControllaMinQuantitaAcquistabile(r, false, err));
    EXPECT_TRUE(err.contains(QStringLiteral("minimo acquistabile del prodotto P'1")));
    const auto minimo = Richieste(QStringLiteral("FROM FornitoriPrefArt"));
    ASSERT_EQ(minimo.size(), 1);
    // Only the two codes are placeholders; the empty category and the non-zero test are constants
    // of the statement. A supplier row with a minimum of 0 is therefore never returned.
    EXPECT_EQ(minimo[0].Testo, QStringLiteral("SELECT IdProdotto, IdFornitore, QtaMinAcquistabile FROM FornitoriPrefArt "
                                              "WHERE IdProdotto = ? AND IdFornitore = ? AND IdCategoria = '' AND "
                                              "QtaMinAcquistabile <> 0"));
    EXPECT_EQ(minimo[0].Parametri, (QVariantList{QStringLiteral("P'1"), QStringLiteral("F'1")}));
}

// The three TestUbicazione calls each lead to a different statement, depending on which flags
// still have to be read. The lots part then checks both the query and the list built from its
// rows.
TEST_F(ControlliRigheSQLServer, UbicazioniELottiDegliOrdiniDiProduzione)
{
    // The three fragments do not overlap: the joined statement has the A. and M. prefixes, so
    // neither of the plain SELECT fragments below matches it.
    Server.Risultato(QStringLiteral("M.FlUbicazioni FROM"),
                     {{ColIntero("FlGesGruppi"), ColIntero("FlUbicazioni")}, {{1, 1}}});
    Server.Risultato(QStringLiteral("SELECT FlGesGruppi FROM"), {{ColIntero("FlGesGruppi")}, {{1}}});
    Server.Risultato(QStringLiteral("SELECT FlUbicazioni FROM"), {{ColIntero("FlUbicazioni")}, {{0}}});
    // With -1 the article's flag is not known and is read. Warehouse 3 brings its own flag into
    // the same join, and both are 1.
    EXPECT_TRUE(Modulo->TestUbicazione(QStringLiteral("P'1"), 3, -1));
    // Warehouse 0 means no warehouse to look up, so the article's flag alone decides.
    EXPECT_TRUE(Modulo->TestUbicazione(QStringLiteral("P'1"), 0, -1));
    // The article's flag is passed as 1, so only the warehouse is queried; its flag is 0 and the
    // answer is false.
    EXPECT_FALSE(Modulo->TestUbicazione(QStringLiteral("P'1"), 3, 1));
    // This fragment matches both the join and the warehouse-only statement, in the order of the
    // calls, hence two requests.
    const auto ubicazioni = Richieste(QStringLiteral("FlUbicazioni FROM"));
    const auto articolo = Richieste(QStringLiteral("SELECT FlGesGruppi FROM Articoli"));
    ASSERT_EQ(ubicazioni.size(), 2);
    ASSERT_EQ(articolo.size(), 1);
    EXPECT_EQ(ubicazioni[0].Testo, QStringLiteral("SELECT A.FlGesGruppi, M.FlUbicazioni FROM Articoli A, Magazzini M "
                                                  "WHERE A.IdProdotto = ? AND M.IdMagazzino = ?"));
    EXPECT_EQ(ubicazioni[0].Parametri, (QVariantList{QStringLiteral("P'1"), 3}));
    EXPECT_EQ(articolo[0].Testo, QStringLiteral("SELECT FlGesGruppi FROM Articoli WHERE IdProdotto = ?"));
    EXPECT_EQ(ubicazioni[1].Testo, QStringLiteral("SELECT FlUbicazioni FROM Magazzini WHERE IdMagazzino = ?"));
    EXPECT_EQ(ubicazioni[1].Parametri, QVariantList{3});

    Server.Risultato(QStringLiteral("FROM CLVRichiesteLav"),
                     {{ColTesto("IdLotto")},
                      {{QStringLiteral("L'1")}, {QStringLiteral("base")}, {QStringLiteral("L2")}}});
    QString lotti;
    Modulo->LeggiLottiODPRigoCLV(1, 901, lotti);
    // The result is a list of ready N'' literals: the quote in L'1 is doubled, and "base" is left
    // out because it equals the configured BASE whatever the case.
    EXPECT_EQ(lotti, QStringLiteral("N'L''1', N'L2'"));
    const auto odp = Richieste(QStringLiteral("FROM CLVRichiesteLav"));
    ASSERT_EQ(odp.size(), 1);
    EXPECT_EQ(odp[0].Testo, QStringLiteral("SELECT DISTINCT VL.IdLotto FROM CLVRichiesteLav RL INNER JOIN PRDODLFasi OL "
                                           "ON OL.KODL = RL.KRigoDoc INNER JOIN vPRDODPLottiPF VL ON VL.KODP = OL.KODP "
                                           "WHERE RL.KOrdTR = ? AND RL.FlTipoDoc = 32"));
    // The 901 is bound, while the document type 32 stays in the text.
    EXPECT_EQ(odp[0].Parametri, QVariantList{901});
}
