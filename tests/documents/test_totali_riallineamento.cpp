// The stored rows brought in line with the discounted goods total: whole units of the currency's
// last decimal, largest goods row first, one unit per row in turn, ties by row key; the cases in
// which nothing is touched; and the statements as SQL Server receives them, with bound values.
#include "ditta_totali_docs.h"

#include "base/tdatetime.h"
#include "context/dmi_base.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/xdataset.h"
#include "ditta_sql_server_finta.h"
#include "documents/totals/totali_docs.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <QList>
#include <QPair>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

// One row as a test states it: Righe stores it in FattureCliRighe, RiallineaImporti may change its
// two amounts, and Valori reads them back. Chiave serves both as NumOrdine and as the tail of the
// row key, so it also decides ties. IdIva matters only to the tests with VAT-inclusive prices,
// hence the default.
struct RiallineamentoRigo {
    int Chiave;
    int TipoRigo;
    double Importo;
    double Controvalore;
    const char *IdIva = "22";
};

// Fixture for the realignment on a real set of tables. A test stores rows with Righe, calls
// Riallinea with the total they should add up to, and compares Valori with the expected pairs.
struct RiallineamentoTotali : DittaTotaliDocs {
    RiallineamentoTotali()
    {
        // A row counts as goods when its type has class 0 under the empty causal. Of these four
        // types just type 1 qualifies: 2 and 4 have another class, and 3 has class 0 but under
        // VEN.
        Esegui(QStringLiteral(
            "INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota) VALUES ('22', 'Iva 22%', 22);\n"
            "INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota) VALUES ('10', 'Iva 10%', 10);\n"
            // Goods (1), descriptive (2), goods only under a causal (3), gift (4).
            "INSERT INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, FlClasseRigo) VALUES (1, '', 1, 0);\n"
            "INSERT INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, FlClasseRigo) VALUES (1, '', 2, 2);\n"
            "INSERT INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, FlClasseRigo) VALUES (1, 'VEN', 3, 0);\n"
            "INSERT INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, FlClasseRigo) VALUES (1, '', 4, 1);"));
        // The setting and a discount are both needed before any row is touched, so the fixture
        // provides the two and single tests take them away.
        Config(QStringLiteral("BBAS"), QStringLiteral("01"), QStringLiteral("FlRiallineaImporti=1"));
        P.Sconto1 = -10;
        // This text is put in front of the message shown for a document type that can't be
        // realigned.
        Totali->RifDocumento = QStringLiteral("Fattura 7/2026 del 10/03/2026: ");
    }

    // Row keys are unique across documents: the document's key times 100 plus the row's.
    void Righe(const std::vector<RiallineamentoRigo> &righe, int kDoc = 345)
    {
        // With document 345, Chiave 1 becomes KFattCliR 34501. Chiave has to stay below 100, or
        // the keys of two documents could meet. Amounts are written with six decimals and a point,
        // as SQL literals need.
        for (const RiallineamentoRigo &r : righe)
            Esegui(QStringLiteral("INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, KFattCliR, TipoRigo, ImportoNN, "
                                  "ControvaloreNN, IdIva) VALUES (%1, %2, %3, %4, %5, %6, '%7')")
                       .arg(kDoc)
                       .arg(r.Chiave)
                       .arg(kDoc * 100 + r.Chiave)
                       .arg(r.TipoRigo)
                       .arg(r.Importo, 0, 'f', 6)
                       .arg(r.Controvalore, 0, 'f', 6)
                       .arg(QLatin1String(r.IdIva)));
    }
    // Key, amount and counter-value of the document's rows, by key.
    QList<QPair<double, double>> Valori(int kDoc = 345)
    {
        // Ordering by row key makes the result follow Chiave and not the order of insertion or the
        // size of the amounts, so expected lists are written by ascending key.
        TXSQLDataSet q;
        q.SetSQLConnection(&Db);
        q.SetCommandText(QStringLiteral("SELECT ImportoNN, ControvaloreNN FROM FattureCliRighe WHERE KFattCliT = %1 "
                                        "ORDER BY KFattCliR")
                             .arg(kDoc));
        q.Open();
        QList<QPair<double, double>> r;
        // Rounding to six decimals removes binary noise left by adding units, because the pairs
        // are later compared for exact equality.
        for (; !q.Eof(); q.Next())
            r.append({Arrotonda(6, q.Fields().at(0)->AsFloat()), Arrotonda(6, q.Fields().at(1)->AsFloat())});
        return r;
    }
    void Riallinea(double totale)
    {
        // The target is written straight into the element that RiallineaImporti compares with the
        // sum of the rows, so no totals calculation has to run first.
        D().ImpNetto[5] = totale;
        Totali->RiallineaImporti(P);
    }
};

using ValoriRiallineamento = QList<QPair<double, double>>;

} // namespace

TEST_F(RiallineamentoTotali, CentesimiSulleRigheMerceInOrdineDiImporto)
{
    struct Caso {
        const char *Nome;
        std::vector<RiallineamentoRigo> Righe;
        double Totale;
        ValoriRiallineamento Attesi;
    };
    // Five cents over three rows give one each, and the two left go to 50 and 30. In the fourth
    // case the goods rows add up to 80.01, so three cents are missing; the 0.01 row is not above
    // one cent and is passed over, and the others take two and one. The equal amounts are listed
    // as keys 3, 1, 2 to show that key 1 gets the cent whatever the insertion order.
    const std::vector<Caso> casi = {
        {"three cents over three rows, largest first",
         {{1, 1, 20, 20}, {2, 1, 50, 50}, {3, 1, 30, 30}},
         100.03,
         {{20.01, 20.01}, {50.01, 50.01}, {30.01, 30.01}}},
        {"five cents: the remainder to the largest rows",
         {{1, 1, 20, 20}, {2, 1, 50, 50}, {3, 1, 30, 30}},
         100.05,
         {{20.01, 20.01}, {50.02, 50.02}, {30.02, 30.02}}},
        {"a negative difference",
         {{1, 1, 20, 20}, {2, 1, 50, 50}, {3, 1, 30, 30}},
         99.98,
         {{20, 20}, {49.99, 49.99}, {29.99, 29.99}}},
        // A row of one cent never takes one; the cents left go round the others again.
        {"only two rows can take them",
         {{1, 1, 50, 50}, {2, 1, 30, 30}, {3, 1, 0.01, 0.01}},
         80.04,
         {{50.02, 50.02}, {30.01, 30.01}, {0.01, 0.01}}},
        {"equal amounts by row key",
         {{3, 1, 30, 30}, {1, 1, 30, 30}, {2, 1, 30, 30}},
         90.01,
         {{30.01, 30.01}, {30, 30}, {30, 30}}},
        // Descriptive, gift and causal-bound rows neither count in the sum nor take a cent.
        {"only the goods rows",
         {{1, 1, 50, 50}, {2, 2, 900, 900}, {3, 3, 800, 800}, {4, 4, 700, 700}, {5, 1, 30, 30}},
         80.02,
         {{50.01, 50.01}, {900, 900}, {800, 800}, {700, 700}, {30.01, 30.01}}},
    };
    // Each case gets a document of its own, 501 to 506, so rows left by earlier cases can stay in
    // the table without entering the sum.
    int kDoc = 500;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Nome);
        ++kDoc;
        // RiallineaImporti takes the document's key from this header record, so it must carry the
        // new key before the call.
        Testa.Edit();
        Testa.FieldByName(QStringLiteral("KFattCliT"))->SetAsInteger(kDoc);
        Testa.Post();
        Righe(c.Righe, kDoc);
        Riallinea(c.Totale);
        EXPECT_EQ(Valori(kDoc), c.Attesi);
    }
    // Adjusting rows is silent: none of the cases may leave a message.
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(RiallineamentoTotali, UnitaDelleCifreDecimaliDellaDivisa)
{
    // Lire: whole units, never cents.
    P.DecDivisa = 0;
    P.DecLire = 0;
    Righe({{1, 1, 50000, 50000}, {2, 1, 30000, 30000}, {3, 1, 20000, 20000}});
    // The rows add up to 100000, so three whole units are missing and each row takes one.
    Riallinea(100003);
    EXPECT_EQ(Valori(), (ValoriRiallineamento{{50001, 50001}, {30001, 30001}, {20001, 20001}}));

    // Three decimals: 0.035 is 35 thousandths, 12, 12 and 11.
    Esegui(QStringLiteral("DELETE FROM FattureCliRighe"));
    P.DecDivisa = 3;
    P.DecLire = 3;
    Righe({{1, 1, 50, 50}, {2, 1, 30, 30}, {3, 1, 20, 20}});
    // 35 units over three rows are 11 each with two left over, which go to the rows of 50 and 30.
    Riallinea(100.035);
    EXPECT_EQ(Valori(), (ValoriRiallineamento{{50.012, 50.012}, {30.012, 30.012}, {20.011, 20.011}}));
}

TEST_F(RiallineamentoTotali, ControvaloriPerContoProprio)
{
    // One cent in the amounts, three in the counter-values at the exchange factor 2.
    P.Cambio = 2;
    // Amounts and counter-values are shared out separately. The amounts add up to 100 against
    // 100.01, one cent for the largest row. The counter-values add up to 199.99 against 100.01
    // times 2, that is 200.02, so all three rows take a cent.
    Righe({{1, 1, 50, 99.99}, {2, 1, 30, 60}, {3, 1, 20, 40}});
    Riallinea(100.01);
    EXPECT_EQ(Valori(), (ValoriRiallineamento{{50.01, 100}, {30, 60.01}, {20, 40.01}}));
}

TEST_F(RiallineamentoTotali, PrezziIvaInclusaSommanoIlNetto)
{
    // 122 and 61 at 22 % and 11 at 10 % are 160 net: two cents short of the total.
    P.Scorporo = true;
    // Net amounts are 122 / 1.22 = 100, 61 / 1.22 = 50 and 11 / 1.10 = 10. The difference is
    // measured on the net, but the cents are added to the stored VAT-inclusive amounts, largest
    // first.
    Righe({{1, 1, 122, 122}, {2, 1, 61, 61}, {3, 1, 11, 11, "10"}});
    Riallinea(160.02);
    EXPECT_EQ(Valori(), (ValoriRiallineamento{{122.01, 122.01}, {61.01, 61.01}, {11, 11}}));
    // In line already: nothing changes.
    Esegui(QStringLiteral("UPDATE FattureCliRighe SET ImportoNN = 122, ControvaloreNN = 122 WHERE KFattCliR = 34501;\n"
                          "UPDATE FattureCliRighe SET ImportoNN = 61, ControvaloreNN = 61 WHERE KFattCliR = 34502;"));
    Riallinea(160);
    EXPECT_EQ(Valori(), (ValoriRiallineamento{{122, 122}, {61, 61}, {11, 11}}));
}

TEST_F(RiallineamentoTotali, NienteSenzaScontiOSenzaImpostazione)
{
    Righe({{1, 1, 50, 50}, {2, 1, 30, 30}, {3, 1, 20, 20}});
    // A snapshot of the untouched rows, against which the calls that must do nothing are compared.
    const ValoriRiallineamento prima = Valori();
    // No header or payment discount (below the sixth decimal counts as none).
    P.Sconto1 = 0.0000001;
    Riallinea(100.03);
    EXPECT_EQ(Valori(), prima);
    // The payment discount alone is enough.
    P.ScontoPag = -2;
    // The payment discount is now in place, so the setting turned off is what keeps the rows as
    // they are.
    Config(QStringLiteral("BBAS"), QStringLiteral("01"), QStringLiteral("FlRiallineaImporti=0"));
    Riallinea(100.03);
    EXPECT_EQ(Valori(), prima);
    Config(QStringLiteral("BBAS"), QStringLiteral("01"), QStringLiteral("FlRiallineaImporti=1"));
    // With the setting back on, the same rows do change although Sconto1 still counts as none. The
    // one missing cent goes to the row of 50.
    Riallinea(100.01);
    EXPECT_EQ(Valori(), (ValoriRiallineamento{{50.01, 50.01}, {30, 30}, {20, 20}}));
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(RiallineamentoTotali, TipoDocumentoSenzaRighe)
{
    // The cent missing here would take the row to 50.01 if the type were accepted. Type 3 gives
    // the message instead, and the row keeps its 50.
    Righe({{1, 1, 50, 50}});
    P.FlTipoDocumento = 3;
    Riallinea(50.01);
    EXPECT_EQ(Messaggi(), QStringLiteral("Fattura 7/2026 del 10/03/2026: Documento non valido per riallineamento importi"));
    EXPECT_EQ(Valori(), (ValoriRiallineamento{{50, 50}}));
}

namespace
{

// These two helpers describe the columns of the canned results: integers for row keys, decimals
// for amounts and VAT rates.
TServerTDSFinto::TColonna RiallineamentoColI(const char *nome) { return {QLatin1String(nome), TServerTDSFinto::tcIntero}; }
TServerTDSFinto::TColonna RiallineamentoColD(const char *nome)
{
    return {QLatin1String(nome), TServerTDSFinto::tcDecimale, 20, 18, 6};
}

// The same realignment against the fake server, where no rows are really stored. A test registers
// the answers, runs RiallineaImporti and compares the list of statements sent, so it checks texts,
// bound values and order, not resulting amounts.
struct RiallineamentoSQLServer : ::testing::Test {
    UiScriptata Ui;
    TServerTDSFinto Server;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMICalcoloTotaliDocs> Totali;
    TXCustomClientDataSet Testa;
    TXParam_TotaliDocs P;

    RiallineamentoSQLServer()
    {
        ImpostaDittaSQLServer(Db, Server, QStringLiteral("GlobalDatabase"));
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        // The configuration is answered from here with the realignment turned on; without it the
        // rows would not be touched.
        Server.Risultato(QStringLiteral("FROM Configurazioni"),
                         {{{QStringLiteral("Modulo"), TServerTDSFinto::tcTesto, 4},
                           {QStringLiteral("NumConfig"), TServerTDSFinto::tcTesto, 2},
                           {QStringLiteral("Opzioni"), TServerTDSFinto::tcTesto, 2000}},
                          {{QStringLiteral("BBAS"), QStringLiteral("01"), QStringLiteral("FlRiallineaImporti=1")}}});
        Totali = std::make_unique<TDMICalcoloTotaliDocs>();
        Totali->SetDatabase(&Db);
        Testa.FieldDefs.Add(QStringLiteral("KFattCliT"), ftInteger);
        Testa.CreateDataSet();
        Testa.Append();
        Testa.FieldByName(QStringLiteral("KFattCliT"))->SetAsInteger(345);
        Testa.Post();
        P.FlTipoDocumento = 1;
        P.DST = &Testa;
        P.Cambio = 1;
        P.DecDivisa = 2;
        P.DecLire = 2;
        // The header discount that makes the realignment run; with an exchange factor of 1,
        // counter-values aim at the same total as amounts.
        P.Sconto1 = -10;
    }
    ~RiallineamentoSQLServer() override
    {
        // Both modules are released while Testa, Db and Server still exist. Left to the members'
        // reverse order of declaration, Testa would go before Totali.
        Totali.reset();
        Contesto.reset();
    }
    // The statements on the rows table, each with its bound values.
    QStringList Istruzioni() const
    {
        QStringList r;
        // Filtering on the table name leaves out the configuration reading. Values follow the text
        // in brackets in binding order, for example [345,0.01].
        for (const TServerTDSFinto::TRichiesta &q : Server.RichiesteUniformi(QStringLiteral("FattureCliRighe"))) {
            QStringList valori;
            for (const QVariant &v : q.Parametri)
                valori << v.toString();
            r << q.Testo + QStringLiteral(" [") + valori.join(QLatin1Char(',')) + QLatin1Char(']');
        }
        return r;
    }
};

} // namespace

TEST_F(RiallineamentoSQLServer, IstruzioniConValoriLegati)
{
    // Against a total of 100.03 these sums leave three cents of amount and four of counter-value.
    Server.Risultato(QStringLiteral("SELECT SUM( ImportoNN )"),
                     {{RiallineamentoColD("S1"), RiallineamentoColD("S2")},
                      {{QStringLiteral("100.000000"), QStringLiteral("99.990000")}}});
    // Key 7 comes before key 5 on purpose: the ordering is left to the server's ORDER BY, and the
    // units must follow the rows as they arrive.
    Server.Risultato(QStringLiteral("SELECT R.KFattCliR"), {{RiallineamentoColI("KFattCliR")}, {{7}, {5}}});
    Totali->CDati.ImpNetto[5] = 100.03;
    Totali->RiallineaImporti(P);
    // Comparing the whole list also fixes the number of statements: one UPDATE per row carrying
    // all its units, not one per cent. The bound 0.01 is one unit at two decimals, which keeps out
    // rows that small.
    EXPECT_EQ(Istruzioni(),
              (QStringList{
                  QStringLiteral("SELECT SUM( ImportoNN ), SUM( ControValoreNN ) FROM FattureCliRighe R INNER JOIN "
                                 "TipiRigoCFG TR ON TR.FlTipoDocumento = 1 AND TR.IdCausale = '' AND TR.TipoRigo = "
                                 "R.TipoRigo AND TR.FlClasseRigo = 0 WHERE R.KFattCliT = ? [345]"),
                  QStringLiteral("SELECT R.KFattCliR FROM FattureCliRighe R INNER JOIN TipiRigoCFG TR ON "
                                 "TR.FlTipoDocumento = 1 AND TR.IdCausale = '' AND TR.TipoRigo = R.TipoRigo AND "
                                 "TR.FlClasseRigo = 0 WHERE R.KFattCliT = ? AND R.ImportoNN > ? ORDER BY R.ImportoNN "
                                 "DESC, R.KFattCliR [345,0.01]"),
                  // Three cents of amount and four of counter-value over two rows.
                  QStringLiteral("UPDATE FattureCliRighe SET ImportoNN = ImportoNN + ?, ControvaloreNN = "
                                 "ControvaloreNN + ? WHERE KFattCliR = ? [0.02,0.02,7]"),
                  QStringLiteral("UPDATE FattureCliRighe SET ImportoNN = ImportoNN + ?, ControvaloreNN = "
                                 "ControvaloreNN + ? WHERE KFattCliR = ? [0.01,0.02,5]"),
              }));
}

TEST_F(RiallineamentoSQLServer, PrezziIvaInclusaLeggonoLeRighe)
{
    // The rate differs from row to row, so the net can't come from a plain SUM and the rows are
    // read with their rate. Here 122 / 1.22 is 100, exactly the total set below.
    Server.Risultato(QStringLiteral("SELECT R.ImportoNN"),
                     {{RiallineamentoColD("ImportoNN"), RiallineamentoColD("ControValoreNN"), RiallineamentoColD("Aliquota")},
                      {{QStringLiteral("122.000000"), QStringLiteral("122.000000"), QStringLiteral("22.000000")}}});
    // An answer is ready for the reading of row keys, yet the expected list shows that with no
    // difference this statement isn't sent.
    Server.Risultato(QStringLiteral("SELECT R.KFattCliR"), {{RiallineamentoColI("KFattCliR")}, {{3}}});
    P.Scorporo = true;
    Totali->CDati.ImpNetto[5] = 100;
    Totali->RiallineaImporti(P);
    // In line: the rows are read, nothing is updated.
    EXPECT_EQ(Istruzioni(),
              (QStringList{QStringLiteral(
                  "SELECT R.ImportoNN, R.ControValoreNN, A.Aliquota FROM FattureCliRighe R INNER JOIN TipiRigoCFG TR "
                  "ON TR.FlTipoDocumento = 1 AND TR.IdCausale = '' AND TR.TipoRigo = R.TipoRigo AND TR.FlClasseRigo "
                  "= 0 LEFT JOIN AliquoteIVA A ON ( A.IdIva = R.IdIva ) WHERE R.KFattCliT = ? [345]")}));
}
