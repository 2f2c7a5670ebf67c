// The serial module's statements as SQL Server receives them, through the tests' TDS stand-in:
// codes as Unicode literals or bound values, the counter as a call of the company's procedure.
#include "warehouse/serials/dmib_mat.h"
#include "warehouse/serials/dmib_mat_interno.h"

#include "context/config/config_ditta.h"
#include "data/connection.h"
#include "data/utente_corrente.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{

// Both helpers describe one column of a canned answer, a name with an integer or a text type.
// QLatin1String reads the name as Latin-1, so it has to be a plain literal.
TServerTDSFinto::TColonna ColInteroMat(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcIntero}; }
TServerTDSFinto::TColonna ColTestoMat(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcTesto}; }

// Server is declared before Db and Db before Modulo, and members are destroyed in reverse, so
// whatever is pointed at outlives what points at it. ConfigDitta and UtenteCorrente are global,
// and the destructor has to put them back or the next test would inherit them.
struct MatricoleSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMIBMat> Modulo;
    std::unique_ptr<TXKP7Config> FConfig;

    MatricoleSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("DittaMatricoleTDS"));
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("SMAT")});
        Modulo.reset(CreaDataModule<TDMIBMat>(nullptr));
        // The module is given the address of Db and does not own it, so Db has to stay alive as
        // long as the module does.
        Modulo->SetDatabase(&Db);
    }
    ~MatricoleSQLServer() override
    {
        // The module goes first, while the configuration and the current user it was created under
        // are still in place.
        Modulo.reset();
        // FConfig is freed only after this body ends, so a global still pointing at it would
        // dangle. A ConfigDitta that points elsewhere is left alone.
        if (ConfigDitta == FConfig.get())
            ConfigDitta = nullptr;
        UtenteCorrente() = TUtenteCorrente();
    }

    // The options are "Name=value" lines split by a newline, served as the one row SMAT/01. A test
    // calls this before the method whose behaviour depends on them.
    void Configurazione(const QString &smat01)
    {
        // The answer is registered before the configuration object is built, so a read finds it
        // whether it happens in the constructor or later.
        Server.Risultato(QStringLiteral("FROM Configurazioni"),
                         {{ColTestoMat("Modulo"), ColTestoMat("NumConfig"), ColTestoMat("Opzioni")},
                          {{QStringLiteral("SMAT"), QStringLiteral("01"), smat01}}});
        FConfig = std::make_unique<TXKP7Config>(&Db);
        ConfigDitta = FConfig.get();
    }

    // The statements that name a fragment, blanks made uniform, placeholders as "?", each with its
    // bound values.
    QStringList Istruzioni(const QString &frammento) const
    {
        QStringList r;
        for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(frammento)) {
            // Transaction entries are dropped so that the expected lists hold statements alone and
            // their sizes can be compared directly.
            if (q.Tipo == TServerTDSFinto::trTransazione)
                continue;
            // Values are flattened to text, so a NULL and an empty string look alike here. A test
            // that cares about the difference has to read Parametri itself.
            QStringList valori;
            for (const QVariant &v : q.Parametri)
                valori << v.toString();
            r << (valori.isEmpty() ? q.Testo
                                   : q.Testo + QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']'));
        }
        return r;
    }
};

} // namespace

TEST_F(MatricoleSQLServer, UnicitaConCodiciTraApici)
{
    // With FlGesUnivoca=1 the class decides: its FlUnivoca is read first, and the answer 1 makes
    // the count run within the class.
    Configurazione(QStringLiteral("FlGesMatricole=1\nFlGesUnivoca=1"));
    Server.Risultato(QStringLiteral("SELECT FlUnivoca FROM MATClassi"), {{ColInteroMat("FlUnivoca")}, {{1}}});
    Server.Risultato(QStringLiteral("FROM MATMatricole WHERE"), {{ColInteroMat("N")}, {{0}}});
    // The count of 0 means the serial is free, hence true. The product P'1 plays no part in the
    // expected count, and the percent sign stays as it is because the comparison is an equality,
    // not a LIKE.
    EXPECT_TRUE(Modulo->CheckUnivoca(QStringLiteral("O'N%"), QStringLiteral("P'1"), QStringLiteral("S'N")));
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM MATClassi")),
              QStringList{QStringLiteral("SELECT FlUnivoca FROM MATClassi WHERE IdClasseMat = N'S''N'")});
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM MATMatricole")),
              QStringList{QStringLiteral(
                  "SELECT COUNT( * ) FROM MATMatricole WHERE IdClasseMat = N'S''N' AND IdMatricola = N'O''N%'")});
}

TEST_F(MatricoleSQLServer, UnicitaPerProdotto)
{
    // With FlGesUnivoca=0 the serial has to be unique within its product, so the class SN does not
    // enter the count. One row found makes the check fail.
    Configurazione(QStringLiteral("FlGesMatricole=1\nFlGesUnivoca=0"));
    Server.Risultato(QStringLiteral("FROM MATMatricole WHERE"), {{ColInteroMat("N")}, {{1}}});
    EXPECT_FALSE(Modulo->CheckUnivoca(QStringLiteral("A'1"), QStringLiteral("P'1"), QStringLiteral("SN")));
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM MATMatricole")),
              QStringList{QStringLiteral(
                  "SELECT COUNT( * ) FROM MATMatricole WHERE IdProdotto = N'P''1' AND IdMatricola = N'A''1'")});
}

TEST_F(MatricoleSQLServer, UnicitaPerTutte)
{
    // With FlGesUnivoca=2 the count filters on the serial alone, so the same code under another
    // product or class is already a duplicate.
    Configurazione(QStringLiteral("FlGesMatricole=1\nFlGesUnivoca=2"));
    Server.Risultato(QStringLiteral("FROM MATMatricole WHERE"), {{ColInteroMat("N")}, {{1}}});
    EXPECT_FALSE(Modulo->CheckUnivoca(QStringLiteral("A'1"), QStringLiteral("P1"), QStringLiteral("SN")));
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM MATMatricole")),
              QStringList{QStringLiteral("SELECT COUNT( * ) FROM MATMatricole WHERE IdMatricola = N'A''1'")});
}

TEST_F(MatricoleSQLServer, EliminazioneConIlTestoDelServer)
{
    // An empty list must send nothing, since "IN ( )" is not valid SQL.
    Modulo->EliminaMatricole(QStringLiteral("P1"), {});
    EXPECT_TRUE(Istruzioni(QStringLiteral("MATMatricole")).isEmpty());
    // The LEFT JOIN with "IS NULL" limits the deletion to serials without a detail row. Each code
    // in the list becomes a literal of its own, with its own quote doubled: B'2 turns into
    // N'B''2'.
    Modulo->EliminaMatricole(QStringLiteral("P'1"), {QStringLiteral("A1"), QStringLiteral("B'2")});
    EXPECT_EQ(Istruzioni(QStringLiteral("DELETE")),
              QStringList{QStringLiteral(
                  "DELETE M FROM MATMatricole M LEFT JOIN MATDettMatricole D ON ( D.IdProdotto = M.IdProdotto AND "
                  "D.IdMatricola = M.IdMatricola ) WHERE D.IdMatricola IS NULL AND M.IdProdotto = N'P''1' AND "
                  "M.IdMatricola IN ( N'A1', N'B''2' )")});
}

TEST_F(MatricoleSQLServer, ContatoreComeProceduraDelServer)
{
    Server.ValoriUscita(QStringLiteral("spMATGetProtocollo"), {42});
    EXPECT_EQ(Modulo->GetProgressivo(QStringLiteral("P1"), QStringLiteral("SN"), 10, 5), 42);
    QList<TServerTDSFinto::TRichiesta> chiamate;
    // The raw requests are used here rather than Istruzioni, because the request type and the
    // typed parameters are checked too.
    for (const auto &r : Server.Richieste())
        if (r.Testo.contains(QStringLiteral("spMATGetProtocollo")))
            chiamate << r;
    ASSERT_EQ(chiamate.size(), 1);
    EXPECT_EQ(chiamate[0].Tipo, TServerTDSFinto::trRPC);
    EXPECT_EQ(chiamate[0].Testo, QStringLiteral("spMATGetProtocollo"));
    // The procedure takes the class before the product, the reverse of the method's arguments. The
    // fifth value, 0, is not an argument of the method.
    EXPECT_EQ(chiamate[0].Parametri, (QVariantList{QStringLiteral("SN"), QStringLiteral("P1"), 10, 5, 0}));
    // An empty product is a blank, never NULL.
    Server.AzzeraRegistro();
    // The log was emptied just before, so the loop below meets the requests of this call alone.
    Modulo->GetProgressivo(QString(), QStringLiteral("SN"), 0, -1);
    for (const auto &r : Server.Richieste())
        if (r.Testo.contains(QStringLiteral("spMATGetProtocollo"))) {
            EXPECT_EQ(r.Parametri.value(1), QVariant(QStringLiteral("")));
            // A null QString compares equal to an empty one, so the equality above cannot tell a
            // blank from NULL; this check does.
            EXPECT_FALSE(r.Parametri.value(1).isNull());
            EXPECT_EQ(r.Parametri.value(3), QVariant(-1));
        }
}

TEST_F(MatricoleSQLServer, ParametriRipetutiLegatiAOgniOccorrenza)
{
    // Both checks send a statement containing this fragment, so the one registered count of 2
    // answers them both, and a count above zero means true.
    Server.Risultato(QStringLiteral("FROM MATDettMatricole"), {{ColInteroMat("N")}, {{2}}});
    EXPECT_TRUE(Modulo->CheckMovimentata(QStringLiteral("A'1"), QStringLiteral("P1")));
    EXPECT_TRUE(Modulo->CheckEvasa(QStringLiteral("A'1"), QStringLiteral("P1")));
    const QStringList istruzioni = Istruzioni(QStringLiteral("FROM MATDettMatricole"));
    ASSERT_EQ(istruzioni.size(), 2);
    // The serial stands twice in the text, so it is bound twice: three placeholders, three values.
    // Its quote is not doubled, since a bound value is not a literal. The "? = ''" branch lets an
    // empty serial match the whole product.
    EXPECT_EQ(istruzioni[0], QStringLiteral("SELECT COUNT( * ) FROM MATDettMatricole WHERE IdProdotto = ? AND ( ? = '' "
                                            "OR IdMatricola = ? ) [P1,A'1,A'1]"));
    // The table is joined to itself: a serial counts as fulfilled when another detail row refers
    // to its row through KDettMatEva.
    EXPECT_EQ(istruzioni[1], QStringLiteral("SELECT COUNT( * ) FROM MATDettMatricole M INNER JOIN MATDettMatricole MC ON "
                                            "( MC.KDettMatEva = M.KDettMat ) WHERE M.IdProdotto = ? AND M.IdMatricola = "
                                            "? [P1,A'1]"));
}

// On a server the row's serials are read whole before each class is asked for: the connection
// answers one statement at a time.
TEST_F(MatricoleSQLServer, GruppiDiStampaLettiPrimaDelleClassi)
{
    Server.Risultato(QStringLiteral("FROM MATDettMatricole D"),
                     {{ColTestoMat("IdProdotto"), ColTestoMat("IdMatricola"), ColTestoMat("IdClasseMat")},
                      {{QStringLiteral("P1"), QStringLiteral("SN0001"), QStringLiteral("SN")},
                       {QStringLiteral("P1"), QStringLiteral("SN0002"), QStringLiteral("SN")},
                       {QStringLiteral("P1"), QStringLiteral("SN0005"), QStringLiteral("SN")}}});
    // Increment 1 and length 4 make SN0002 the successor of SN0001, while SN0005 leaves a gap and
    // opens a new group.
    Server.Risultato(QStringLiteral("FROM MATClassi C"), {{ColInteroMat("Incremento"), ColInteroMat("Lunghezza")}, {{1, 4}}});
    // A group of one serial is still written as a range, from itself to itself, and groups are
    // parted by CR LF.
    EXPECT_EQ(Modulo->CreaGruppiMatricoleStampa(0, 1, 2, 0, QStringLiteral("Da"), QStringLiteral("a"), QString()),
              QStringLiteral("Da SN0001 a SN0002\r\nDa SN0005 a SN0005"));
    // The three rows share the class SN, so the class is asked for once and not once per row.
    EXPECT_EQ(Istruzioni(QStringLiteral("FROM MATClassi C")).size(), 1);
}

// The production searches that copy their parameters into variables: on the server with a DECLARE
// and a SET per parameter before the SELECT, on the embedded company the SELECT alone.
TEST_F(MatricoleSQLServer, RicercheDiProduzioneConLeVariabili)
{
    const QString select = QStringLiteral(
        "SELECT M.IdProdotto, M.IdMatricola, D.Quantita, D.KDettMat FROM PRDODLFasi F INNER JOIN PRDRichieste R ON ( "
        "R.KODP = F.KODP ) INNER JOIN MATDettMatricole D ON ( D.FlTipoDocumento = 30 AND D.KTestaDoc = 0 AND D.KRigoDoc = "
        "R.KPRDRichiesta AND D.KDettDoc = 0 ) INNER JOIN MATMatricole M ON ( M.IdProdotto = D.IdProdotto AND M.IdMatricola "
        "= D.IdMatricola AND M.FlPrenotato = 1 ) LEFT JOIN MATDettMatricole D1 ON ( D1.FlTipoDocumento IN ( 23, 32 ) AND "
        "D1.IdProdotto = M.IdProdotto AND D1.IdMatricola = M.IdMatricola ) WHERE D1.KDettMat IS NULL AND F.KODL = @KODL "
        "ORDER BY 1, 2");
    EXPECT_EQ(MatComune::TestoRicercaProduzioneMat(&Db, QStringLiteral("XSQLCercaMatricoleRDP")),
              QStringLiteral("DECLARE @KODL int\nSET @KODL = :KODL\n") + select);
    // This database is never opened: its type alone is enough to choose the form of the text.
    TXDatabase incorporato;
    incorporato.SetTipoDataBase(tdbSQLite);
    EXPECT_EQ(MatComune::TestoRicercaProduzioneMat(&incorporato, QStringLiteral("XSQLCercaMatricoleRDP")),
              QString(select).replace(QStringLiteral("@KODL"), QStringLiteral(":KODL")));
    // Eight variables for the searches by position; none is left on the embedded company.
    for (const char *nome : {"XSQLCercaMatricoleProdParz", "XSQLCercaFaseProduzione"}) {
        const QString server = MatComune::TestoRicercaProduzioneMat(&Db, QLatin1String(nome));
        EXPECT_EQ(server.count(QStringLiteral("DECLARE @")), 8) << nome;
        // IdDimensioneD is the last variable set, so the SELECT must follow it directly.
        EXPECT_TRUE(server.contains(QStringLiteral("SET @IdDimensioneD = :IdDimensioneD\nSELECT "))) << nome;
        EXPECT_FALSE(MatComune::TestoRicercaProduzioneMat(&incorporato, QLatin1String(nome)).contains(QLatin1Char('@')))
            << nome;
    }
    // An unknown search name raises instead of giving back an empty text.
    EXPECT_THROW(MatComune::TestoRicercaProduzioneMat(&Db, QStringLiteral("XSQLAltro")), std::exception);
}
