// The fulfilment services over a company and a local work database: the residual totals' call of
// the engine, the fulfilment state of quantity details, a scanned quantity spread over the selected
// orders (reservations held by another client, remainder, reading order), the copy of a row's detail,
// the cancellations of orders, the acquired e-invoice kinds and the credit-exposure table.
#include "ditta_documenti_servizi.h"

#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "data/valori_campo.h"

#include <QProcess>

namespace
{
// Company data added to the base's tables. Cancellation 3 joins customer row 5021 to type 12, a
// supplier's type, so it must count for neither side. TDXX is flagged both invoice and debit note,
// TDNN is flagged as nothing, and ZZZZ is not among the kinds added here. Tables filled without a
// CREATE must exist before the script runs.
const char *SchemaEvasioneDocumento = R"(
INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, KOrdiniCliR, IdProdotto, QuantitaOrd) VALUES
  (501, 1, 5011, 'VITE', 10), (501, 2, 5012, 'VITE', 5), (502, 1, 5021, 'VITE', 3);
INSERT INTO OrdiniForRighe (KOrdiniForT, NumOrdine, KOrdiniForR) VALUES (601, 1, 6011);
INSERT INTO AnnullamentiOrdini (KAnnullamento, FlTipoDocumento, KOrdineR, QuantitaAnn) VALUES
  (1, 2, 5012, 2), (2, 12, 6011, 1), (3, 12, 5021, 1);
INSERT INTO TipiDocumentoFE (TipoDocumento, FlFattura, FlNotaCredito, FlNotaDebito) VALUES ('TDXX', 1, 0, 1),
  ('TDNN', 0, 0, 0);
INSERT INTO FEAFattureTeste (KFatturaT, TipoDocumento) VALUES (1, 'TD01'), (2, 'TD05'), (3, 'TD04'), (4, 'TDXX'),
  (5, 'TDNN'), (6, 'ZZZZ');
INSERT INTO CausaliFattFor (IdCausale, FlTipoDocumento) VALUES ('FA', 1), ('FI', 11), ('ND', 2), ('NC', 3), ('NI', 12);
CREATE TABLE IF NOT EXISTS Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsDivisa VARCHAR(30) COLLATE NOCASE, DecValore SMALLINT NOT NULL DEFAULT 2, DecPrezzo SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise (IdDivisa, DsDivisa, DecValore, DecPrezzo) VALUES ('EUR', 'Euro', 2, 4);
CREATE TABLE IF NOT EXISTS AliquoteIVA (IdIva VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsIva VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '', Aliquota DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlStDicOmaggi SMALLINT NOT NULL DEFAULT 0, FlBollo SMALLINT NOT NULL DEFAULT 0);
INSERT OR IGNORE INTO AliquoteIVA (IdIva, DsIva, Aliquota) VALUES ('22', 'Iva 22%', 22);
CREATE TABLE IF NOT EXISTS Clienti (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CL', IdConto VARCHAR(8) NOT NULL PRIMARY KEY,
    RagioneSociale VARCHAR(50) NOT NULL DEFAULT '', FlSoggettoRdA SMALLINT NOT NULL DEFAULT 0,
    FlRaggFattura SMALLINT NOT NULL DEFAULT 0);
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('00000001', 'Ferramenta Rossi');
CREATE TABLE IF NOT EXISTS CausaliContab (IdCausale VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    FlFatturaCEE SMALLINT NOT NULL DEFAULT 0);
INSERT INTO Pagamenti (IdPagamento, DsPagamento) VALUES ('RD', 'Rimessa diretta');
INSERT INTO TipiRigo VALUES (1, 'Prodotto');
INSERT INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, FlClasseRigo, FlProdotto) VALUES (2, '', 1, 0, 1);
CREATE TABLE IF NOT EXISTS SpeseBolli (DataInizio DATETIME NOT NULL, ImpBollo FLOAT NOT NULL DEFAULT 0,
    MinimoBollo FLOAT NOT NULL DEFAULT 0);
)";

// The work tables the fulfilment forms fill before a barcode reading, and a work copy of details.
const char *SchemaLocaleEvasione = R"(
CREATE TABLE t_SelOrdCliBT (KOrdiniCliT INTEGER, FlSelez SMALLINT, DataDocumento DATETIME, DataConsegna DATETIME,
  Anno INTEGER, Serie INTEGER, Numero INTEGER, IdCausale VARCHAR(3));
CREATE TABLE t_SelOrdCliBR (KOrdiniCliT INTEGER, KOrdiniCliR INTEGER, FlStato SMALLINT, IdProdotto VARCHAR(20));
CREATE TABLE T_SelOrdCliDet (Contatore INTEGER, KDettQta INTEGER, KTestaDoc INTEGER, KRigoDoc INTEGER,
  IdVariante VARCHAR(10) DEFAULT '', Gruppo VARCHAR(10) DEFAULT '', IdLotto VARCHAR(20) DEFAULT '',
  Quantita FLOAT DEFAULT 0, QuantitaSpe FLOAT DEFAULT 0, QuantitaSal FLOAT DEFAULT 0);
CREATE TABLE t_SelOrdForBT (KOrdiniForT INTEGER, FlSelez SMALLINT, DataDocumento DATETIME, DataConsegna DATETIME,
  Anno INTEGER, Serie INTEGER, Numero INTEGER, IdCausale VARCHAR(3));
CREATE TABLE t_SelOrdForBR (KOrdiniForT INTEGER, KOrdiniForR INTEGER, FlStato SMALLINT, IdProdotto VARCHAR(20));
CREATE TABLE T_SelOrdForDet (Contatore INTEGER, KDettQta INTEGER, KTestaDoc INTEGER, KRigoDoc INTEGER,
  IdVariante VARCHAR(10) DEFAULT '', Gruppo VARCHAR(10) DEFAULT '', IdLotto VARCHAR(20) DEFAULT '',
  Quantita FLOAT DEFAULT 0, QuantitaSpe FLOAT DEFAULT 0, QuantitaSal FLOAT DEFAULT 0);
CREATE TABLE t_OrdCliDet (KDettQta INTEGER, KTestaDoc INTEGER, KRigoDoc INTEGER, IdVariante VARCHAR(10) DEFAULT '',
  Gruppo VARCHAR(10) DEFAULT '', IdLotto VARCHAR(20) DEFAULT '', IdDimensioneD VARCHAR(10) DEFAULT '',
  Quantita FLOAT DEFAULT 0, Prezzo FLOAT DEFAULT 0, Stato SMALLINT DEFAULT 0);
CREATE TABLE t_RdaDet (KDettQta INTEGER, KTestaDoc INTEGER, KRigoDoc INTEGER, IdVariante VARCHAR(10) DEFAULT '',
  Gruppo VARCHAR(10) DEFAULT '', IdLotto VARCHAR(20) DEFAULT '', Quantita FLOAT DEFAULT 0, Stato SMALLINT DEFAULT 0);
)";

// Builds an empty in-memory dataset from short descriptions: "Quantita:f" is a float, "Stato:i" an
// integer, and a bare name such as "IdLotto" a text of 22 characters. An unknown suffix also ends
// up as text.
std::unique_ptr<TXCustomClientDataSet> DatasetEvasione(const QStringList &colonne)
{
    auto ds = std::make_unique<TXCustomClientDataSet>();
    for (const QString &c : colonne) {
        const QString nome = c.section(QLatin1Char(':'), 0, 0);
        if (c.section(QLatin1Char(':'), 1) == QLatin1String("f"))
            ds->FieldDefs.Add(nome, ftFloat);
        else if (c.section(QLatin1Char(':'), 1) == QLatin1String("i"))
            ds->FieldDefs.Add(nome, ftInteger);
        else
            ds->FieldDefs.Add(nome, ftWideString, 22);
    }
    ds->CreateDataSet();
    return ds;
}

// The module with the engine's call recorded instead of run.
class TDMISBasSpiaTotali : public TDMISBas
{
  public:
    using TDMISBas::TDMISBas;
    // Writes down the parameters the caller prepared and reports success, so a test can check the
    // preparation without the engine's tables. Missing datasets are recorded as well: "-" for
    // totals that are not a TXClientTable, -1 for absent rows.
    bool CalcolaTotaliDocs(TXParam_TotaliDocs &Param, bool Flag) override
    {
        Chiamate << QStringLiteral("%1 %2 op%3 scad%4 flag%5 righe%6 totdoc%7 appo%8")
                        .arg(Param.FlTipoDocumento)
                        .arg(dynamic_cast<TXClientTable *>(Param.DSTotali)
                                 ? dynamic_cast<TXClientTable *>(Param.DSTotali)->XTableName()
                                 : QStringLiteral("-"))
                        .arg(Param.TipoOperazione)
                        .arg(Param.FlScadenzeVariabili ? 1 : 0)
                        .arg(Flag ? 1 : 0)
                        .arg(Param.DSR ? Param.DSR->RecordCount() : -1)
                        .arg(Param.DSTotDoc ? 1 : 0)
                        .arg(Param.QAppo ? 1 : 0);
        // Overwritten at each call, so after a series it describes the last one. It has to be read
        // here, while the caller's dataset is still at hand.
        TotaliAperti = Param.DSTotali && Param.DSTotali->Active();
        return true;
    }
    QStringList Chiamate;
    bool TotaliAperti = false;
};

// Adds the local work database to the company of the base. Company data is changed with Esegui and
// work tables with EseguiLocale; Modulo, the module under test, reads both.
struct EvasioneDocumento : DittaDocumentiServizi {
    TXDatabase Locale;

    EvasioneDocumento() : DittaDocumentiServizi(QLatin1String(SchemaEvasioneDocumento))
    {
        const QString file = Dir.filePath(QStringLiteral("locale.db"));
        CreaDatabaseSQLite(file, QLatin1String(SchemaLocaleEvasione));
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Params().SetValues(QStringLiteral("Database"), file);
        Locale.Open();
    }
    // Members of this class are destroyed before those of the base, so without the reset Modulo
    // would outlive Locale. It is released first, while the work database is still open.
    ~EvasioneDocumento() override
    {
        Modulo.reset();
        Locale.Close();
    }

    void EseguiLocale(const QString &sql) { Locale.ExecuteDirect(sql); }

    // Two selected orders of VITE: order 501 (rows of 6 and 8 open) and order 502 (one row of 5).
    void OrdiniSelezionati()
    {
        // Order 503 is not selected. Order 502 has the later document date but the earlier
        // delivery date, 20 March against 10 April, so sorting by delivery reverses the default
        // sequence.
        EseguiLocale(QStringLiteral(
            "INSERT INTO t_SelOrdCliBT VALUES (501, 1, '2026-03-02', '2026-04-10', 2026, 1, 15, 'OC'), "
            "(502, 1, '2026-03-05', '2026-03-20', 2026, 1, 16, 'OC'), (503, 0, '2026-03-06', '2026-03-06', "
            "2026, 1, 17, 'OC')"));
        // Row 5022 has state 2, already fulfilled, and row 5031 belongs to the order that is not
        // selected; neither may receive a quantity.
        EseguiLocale(
            QStringLiteral("INSERT INTO t_SelOrdCliBR VALUES (501, 5011, 0, 'VITE'), (501, 5012, 1, 'VITE'), "
                           "(502, 5021, 0, 'VITE'), (503, 5031, 0, 'VITE'), (502, 5022, 2, 'VITE')"));
        // What is open is Quantita less QuantitaSpe and QuantitaSal: 10 - 4 = 6 for 901, 8 for
        // 902, 5 for 903, and 3 - 2 - 1 = 0 for 906. Details 904 and 905 have 50 each, so a filter
        // that let them through would show at once in the results.
        EseguiLocale(QStringLiteral(
            "INSERT INTO T_SelOrdCliDet (Contatore, KDettQta, KTestaDoc, KRigoDoc, Quantita, QuantitaSpe, "
            "QuantitaSal) "
            "VALUES (1, 901, 501, 5011, 10, 4, 0), (2, 902, 501, 5012, 8, 0, 0), (3, 903, 502, 5021, 5, 0, "
            "0), "
            "(4, 904, 503, 5031, 50, 0, 0), (5, 905, 502, 5022, 50, 0, 0), (6, 906, 502, 5021, 3, 2, 1)"));
    }
};

// ---------------------------------------------------------------- residual totals

TEST_F(EvasioneDocumento, TotaliResiduiConOperazioneUnoPerOgniTipo)
{
    Esegui(QStringLiteral("INSERT INTO OrdiniCliTeste (KOrdiniCliT) VALUES (501)"));
    Modulo.reset();
    auto spia = std::make_unique<TDMISBasSpiaTotali>(nullptr);
    spia->SetDatabase(&Db);
    // Has the key fields of all the document types tried below, all set to 501, so one header
    // serves the whole loop. Only the customer orders have rows under that key.
    auto testa =
        DatasetEvasione({"KOrdiniCliT:i", "KBolleCliT:i", "KOfferteCliT:i", "KBolleForT:i", "KOrdiniForT:i"});
    testa->Append();
    for (const char *c : {"KOrdiniCliT", "KBolleCliT", "KOfferteCliT", "KBolleForT", "KOrdiniForT"})
        testa->FieldByName(QLatin1String(c))->SetAsInteger(501);
    testa->Post();
    // The flag is shared by the process, so its value is kept and put back after the loop. It is
    // switched on so that the scad0 of offers comes from the document type and not from the
    // configuration.
    const bool prima = ApplConfig.FlScadVariabili;
    ApplConfig.FlScadVariabili = true;
    // Seven types but five recorded calls: 1 and 99 leave no trace. The two rows counted for type
    // 2 are 5011 and 5012 of the fixture's script.
    for (int tipo : {0, 1, 2, 4, 10, 12, 99})
        spia->AggiornaTotDocDaEvadere(tipo, testa.get());
    ApplConfig.FlScadVariabili = prima;
    EXPECT_TRUE(spia->TotaliAperti);
    // Offers keep no variable instalments; invoices and unknown types are left alone.
    EXPECT_EQ(spia->Chiamate, QStringList({"0 BolleCliTot op1 scad1 flag1 righe0 totdoc0 appo1",
                                           "2 OrdiniCliTot op1 scad1 flag1 righe2 totdoc0 appo1",
                                           "4 OfferteCliTot op1 scad0 flag1 righe0 totdoc0 appo1",
                                           "10 BolleForTot op1 scad1 flag1 righe0 totdoc0 appo1",
                                           "12 OrdiniForTot op1 scad1 flag1 righe0 totdoc0 appo1"}));
}

// The real engine over a stored order half delivered: the residual records are written, the
// document's own are not.
TEST_F(EvasioneDocumento, TotaliResiduiScrittiDalMotore)
{
    Esegui(QStringLiteral("INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCliente, DataDocumento, IdPagamento) "
                          "VALUES (501, '00000001', "
                          "'2026-03-02 00:00:00', 'RD')"));
    // Leaves 6 of 10 pieces at 10 to deliver: 60 net, 13.2 of VAT at 22%, 73.2 in total. Row 5012
    // of the same order gets no price, and the expected totals contain nothing from it.
    Esegui(QStringLiteral(
        "UPDATE OrdiniCliRighe SET Prezzo = 10, ImportoNetto = 100, QuantitaSpe = 4, IdIva = '22' WHERE "
        "KOrdiniCliR = 5011"));
    // The chart of accounts as the demo company defines it: the engine reads the customer's payment days
    // there.
    const QString ditta = RisorsaDocumentiServizi("/demo/ditta.sql");
    // Cuts a single CREATE TABLE out of the demo script, from its first word to the closing
    // bracket on a line of its own. The 3 adds the length of that ending: a start at 200 and an
    // ending at 500 give 303 characters.
    const qsizetype inizio = ditta.indexOf(QStringLiteral("CREATE TABLE PianoConti ("));
    // Stops the test if the table is no longer found, since a start of -1 would make the cut below
    // meaningless.
    ASSERT_GE(inizio, 0);
    Esegui(ditta.mid(inizio, ditta.indexOf(QStringLiteral("\n);"), inizio) + 3 - inizio));
    Esegui(QStringLiteral("INSERT INTO PianoConti (IdContoTp, IdConto, RagioneSociale) VALUES ('CL', "
                          "'00000001', 'Ferramenta Rossi')"));
    // Comes after the fixture's script has put row type 1 into TipiRigo and TipiRigoCfg, and
    // before the engine is called.
    InizializzaCacheTipiRigoDoc();
    TXQuery testa;
    testa.SetDatabase(&Db);
    testa.SetSQL(QStringLiteral("SELECT * FROM OrdiniCliTeste WHERE KOrdiniCliT = 501"));
    testa.Open();
    Modulo->AggiornaTotDocDaEvadere(2, &testa);
    // Messages are collected instead of shown, so an engine failure that is only reported to the
    // user would appear here, with its text in the test's output.
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char(10)).toStdString();
    QSqlQuery q = Db.Esegui(
        QStringLiteral("SELECT TipoRecord, Progressivo, Importo1, Importo2, Importo3 FROM OrdiniCliTot "
                       "WHERE KOrdiniCliT = 501 ORDER BY TipoRecord, Progressivo"));
    QStringList r;
    while (q.next())
        r << QStringLiteral("%1 %2 %3 %4 %5")
                 .arg(q.value(0).toString())
                 .arg(q.value(1).toInt())
                 .arg(q.value(2).toDouble())
                 .arg(q.value(3).toDouble())
                 .arg(q.value(4).toDouble());
    // What remains of row 5011: 6 of 10 at 10, with its VAT.
    EXPECT_TRUE(r.contains(QStringLiteral("TDC 101 73.2 0 0"))) << r.join(QLatin1Char('|')).toStdString();
    // Taxable amount and tax of the remainder. The 101 is the Progressivo: residual records are
    // numbered from 100 up, which is why the check below looks for records under 100.
    EXPECT_TRUE(r.contains(QStringLiteral("IVD 101 60 13.2 0"))) << r.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Valore(QStringLiteral(
                         "SELECT COUNT( * ) FROM OrdiniCliTot WHERE KOrdiniCliT = 501 AND Progressivo < 100"))
                  .toInt(),
              0);
}

// ---------------------------------------------------------------- detail states

TEST_F(EvasioneDocumento, StatoDelDettaglioDaiResidui)
{
    // One detail dataset and the state expected for it: 0 nothing fulfilled, 1 partly, 2
    // completely.
    struct Caso {
        std::vector<std::array<double, 5>>
            Righe; // Quantita, QtaSelez, QuantitaSpe, QuantitaSaldoDaRigo, QuantitaSal
        int Atteso;
    };
    // Each of the four later values takes from Quantita: 3 - 1 - 1 - 0.5 - 0.5 leaves 0, so the
    // second case is complete. One finished row beside an open one gives 1, and so does a single
    // row with 2 of 5 shipped. A dataset without rows is 0, while a row with zero ordered is 2.
    const Caso casi[] = {
        {{}, 0},
        {{{5, 0, 5, 0, 0}, {3, 1, 1, 0.5, 0.5}}, 2},
        {{{5, 0, 0, 0, 0}, {3, 0, 3, 0, 0}}, 1},
        {{{5, 0, 0, 0, 0}, {3, 0, 0, 0, 0}}, 0},
        {{{5, 0, 2, 0, 0}, {3, 0, 0, 0, 0}}, 1},
        {{{5, 0, 0, 0, 0.0000001}}, 0}, // below the quantity decimals
        {{{0, 0, 0, 0, 0}}, 2},         // nothing ordered is nothing left
    };
    for (const Caso &c : casi) {
        // A new dataset for each case, so rows of the previous one cannot influence the state.
        auto d = DatasetEvasione(
            {"Quantita:f", "QtaSelez:f", "QuantitaSpe:f", "QuantitaSaldoDaRigo:f", "QuantitaSal:f"});
        for (const auto &r : c.Righe) {
            d->Append();
            // Walks the array in step with the names below, so their order must be the one given
            // in Caso.
            int i = 0;
            for (const char *n :
                 {"Quantita", "QtaSelez", "QuantitaSpe", "QuantitaSaldoDaRigo", "QuantitaSal"})
                d->FieldByName(QLatin1String(n))->SetAsFloat(r[i++]);
            d->Post();
        }
        EXPECT_EQ(Modulo->AggStatoSaldoDettaglio(d.get()), c.Atteso) << c.Righe.size();
    }
    // A missing dataset is accepted and counts as nothing fulfilled, like an empty one.
    EXPECT_EQ(Modulo->AggStatoSaldoDettaglio(nullptr), 0);
}

// ---------------------------------------------------------------- scanned quantities

TEST_F(EvasioneDocumento, QuantitaLettaDistribuitaSulleRigheAperte)
{
    OrdiniSelezionati();
    struct Caso {
        double Qta;
        QStringList Atteso;
    };
    // An entry is "detail#quantity#row", with a decimal comma. 10 fills the 6 of 901 and puts 4 on
    // 902; exactly 6 leaves no further entry. With 20 the open 6 + 8 + 5 = 19 are used up and the
    // missing 1 is returned as "0#1#0", without detail or row.
    const Caso casi[] = {
        {10, {"901#6#5011", "902#4#5012"}},
        {6, {"901#6#5011"}},
        {20, {"901#6#5011", "902#8#5012", "903#5#5021", "0#1#0"}},
        {1.5, {"901#1,5#5011"}},
    };
    for (const Caso &c : casi) {
        QStringList dati;
        // Every case finds the same open quantities again, so the call proposes a distribution and
        // does not write it into the work tables. The null last argument means that no list of
        // orders is wanted.
        EXPECT_TRUE(Modulo->CheckOrdiniBCDett(0, QStringLiteral("VITE"), QString(), QString(), QString(),
                                              c.Qta, dati, nullptr));
        EXPECT_EQ(dati, c.Atteso) << c.Qta;
    }
    QStringList dati;
    // Refused for lack of a product; the next calls fail for a zero quantity and for a product in
    // none of the rows. They share one list, which must still be empty at the end.
    EXPECT_FALSE(Modulo->CheckOrdiniBCDett(0, QString(), QString(), QString(), QString(), 5, dati, nullptr));
    EXPECT_FALSE(Modulo->CheckOrdiniBCDett(0, QStringLiteral("VITE"), QString(), QString(), QString(), 0,
                                           dati, nullptr));
    EXPECT_FALSE(Modulo->CheckOrdiniBCDett(0, QStringLiteral("BULLONE"), QString(), QString(), QString(), 5,
                                           dati, nullptr));
    // A quote in the code is a literal, not SQL.
    EXPECT_FALSE(Modulo->CheckOrdiniBCDett(0, QStringLiteral("VI'TE' OR ''='"), QString(), QString(),
                                           QString(), 5, dati, nullptr));
    EXPECT_TRUE(dati.isEmpty());
}

TEST_F(EvasioneDocumento, OrdinePrenotatoAltroveSaltatoEResto)
{
    OrdiniSelezionati();
    // Another client of the same company holds order 501 for the delivery notes' program.
    TXDatabase altro;
    // A second connection under its own name over the same company file, so its reservations count
    // as those of another client.
    altro.SetDatabaseName(QStringLiteral("AltroClientEvasione"));
    altro.SetTipoDataBase(tdbSQLite);
    altro.Params().SetValues(QStringLiteral("Database"), Db.Params().Values(QStringLiteral("Database")));
    altro.Open();
    // The program code is the one that type 0 reserves under; with another code the order would
    // not be refused to the call below.
    ASSERT_TRUE(
        altro.Prenota(QStringLiteral("OrdiniCliTeste"), QStringLiteral("SVEN0001F"), QStringLiteral("501")));

    // The list already has an entry, to check that reserved orders are appended and what the
    // caller had is kept.
    QStringList dati, teste{QStringLiteral("77")};
    EXPECT_TRUE(Modulo->CheckOrdiniBCDett(0, QStringLiteral("VITE"), QString(), QString(), QString(), 10,
                                          dati, &teste));
    // Both rows of order 501 are passed over, so the 10 go to 903 for its open 5 and the other 5
    // come back as remainder. The refused order does not enter the list of reserved ones.
    EXPECT_EQ(dati, QStringList({"903#5#5021", "0#5#0"}));
    EXPECT_EQ(teste, QStringList({"77", "502"}));
    // Each of the held order's rows is skipped with the message.
    EXPECT_EQ(Mostrati(), QStringList({"Ordine: OC-15 del 02/03/2026 in uso da altro utente",
                                       "Ordine: OC-15 del 02/03/2026 in uso da altro utente"}));
    // The reservation is this session's: the other client cannot take order 502.
    EXPECT_FALSE(
        altro.Prenota(QStringLiteral("OrdiniCliTeste"), QStringLiteral("SVEN0001F"), QStringLiteral("502")));
    // Another program's reservation of the same order does not stand in the way.
    QStringList datiFattura, testeFattura;
    // Type 1 reads the same selected orders but reserves under SVEN0008F. The 6 pieces are used up
    // by detail 901, so order 502 is not reached and not listed.
    EXPECT_TRUE(Modulo->CheckOrdiniBCDett(1, QStringLiteral("VITE"), QString(), QString(), QString(), 6,
                                          datiFattura, &testeFattura));
    EXPECT_EQ(datiFattura, QStringList({"901#6#5011"}));
    EXPECT_EQ(testeFattura, QStringList({"501"}));
    altro.Rilascia(QString(), QString(), QString());
}

// Supplier orders held by another process: refused while it holds them, taken once it lets go.
TEST_F(EvasioneDocumento, OrdiniFornitorePrenotatiDaAltroProcesso)
{
    EseguiLocale(QStringLiteral(
        "INSERT INTO t_SelOrdForBT VALUES (601, 1, '2026-02-10', '2026-02-20', 2026, 1, 8, 'OF'), "
        "(602, 1, '2026-02-11', '2026-02-21', 2026, 1, 9, 'OF')"));
    EseguiLocale(
        QStringLiteral("INSERT INTO t_SelOrdForBR VALUES (601, 6011, 0, 'VITE'), (602, 6021, 0, 'VITE')"));
    // Two orders with 4 open each, so a quantity of 6 needs both and shows whether the first one
    // was available.
    EseguiLocale(QStringLiteral(
        "INSERT INTO T_SelOrdForDet (Contatore, KDettQta, KTestaDoc, KRigoDoc, Quantita) VALUES "
        "(1, 801, 601, 6011, 4), (2, 802, 602, 6021, 4)"));
    QProcess altro;
    // Reads one whole line of the worker's output. A wait may end with part of a line, hence the
    // loop; if 10 seconds pass without new data the text returned is null and the assertion on it
    // fails instead of the test hanging.
    const auto riga = [&altro]() -> QString {
        while (!altro.canReadLine())
            if (!altro.waitForReadyRead(10000))
                return QString();
        return QString::fromUtf8(altro.readLine()).trimmed();
    };
    altro.start(PercorsoProva(ppContatoriWorker),
                {QStringLiteral("prenota"), Db.Params().Values(QStringLiteral("Database")),
                 QStringLiteral("OrdiniForTeste"), QStringLiteral("SORF0013F"), QStringLiteral("601")});
    ASSERT_TRUE(altro.waitForStarted(10000));
    // Waiting for the answer guarantees that the reservation is in place before the first
    // distribution; starting the process alone would not.
    ASSERT_EQ(riga(), QStringLiteral("SI"));
    QStringList dati, teste;
    EXPECT_TRUE(Modulo->CheckOrdiniBCDett(12, QStringLiteral("VITE"), QString(), QString(), QString(), 6,
                                          dati, &teste));
    // Order 601 is skipped: 4 go to the second order and 2 are left over. Its single row gives a
    // single message.
    EXPECT_EQ(dati, QStringList({"802#4#6021", "0#2#0"}));
    EXPECT_EQ(teste, QStringList{"602"});
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Ordine: OF-8 del 10/02/2026 in uso da altro utente")});
    // Clears the messages recorded so far, so the check after the second distribution sees just
    // its own.
    Dimentica();
    // The worker stays alive and waits for commands on its input; its reply is read before trying
    // again, so the release has already happened.
    altro.write("rilascia\n");
    ASSERT_EQ(riga(), QStringLiteral("RILASCIATO"));
    // Only the distribution is emptied. The list of orders is kept on purpose, to see how a second
    // call treats an order it already contains.
    dati.clear();
    EXPECT_TRUE(Modulo->CheckOrdiniBCDett(12, QStringLiteral("VITE"), QString(), QString(), QString(), 6,
                                          dati, &teste));
    EXPECT_EQ(dati, QStringList({"801#4#6011", "802#2#6021"}));
    // Order 602 is reserved again by the same session without being listed twice, and 601 is added
    // behind it although its row was read first.
    EXPECT_EQ(teste, QStringList({"602", "601"}));
    EXPECT_TRUE(Mostrati().isEmpty());
    // The end of its input lets the worker finish by itself. Waiting for it matters because a
    // QProcess destroyed while running kills its process.
    altro.closeWriteChannel();
    EXPECT_TRUE(altro.waitForFinished(10000));
}

TEST_F(EvasioneDocumento, OrdineDiLetturaDaConfigurazione)
{
    struct Caso {
        const char *Opzioni;
        const char *Atteso;
    };
    // Value 1 sorts by delivery date, 2 by document date, 3 by year, series and number, and the
    // companion flag adds DESC, to each of the three columns in the last case. An unknown value
    // such as 9 is skipped, and a gap, with 1 and 3 set but not 2, does not end the list.
    // D.Contatore closes every order, so equal dates still give a fixed sequence.
    const Caso casi[] = {
        {"", "D.Contatore"},
        {"FlRicOrdine1=1\nFlOrdRicOrdine1=1", "T.DataConsegna DESC, D.Contatore"},
        {"FlRicOrdine1=3\nFlOrdRicOrdine1=1\nFlRicOrdine3=2",
         "T.Anno DESC, T.Serie DESC, T.Numero DESC, T.DataDocumento, D.Contatore"},
        {"FlRicOrdine2=9", "D.Contatore"},
    };
    for (const Caso &c : casi) {
        // The options replace those of the previous case; otherwise the last case would still sort
        // by the number set in the third.
        Config(QStringLiteral("BPOS"), QStringLiteral("01"), QLatin1String(c.Opzioni));
        EXPECT_EQ(TDMISBas::OrdinamentoOrdiniBCDett(), QLatin1String(c.Atteso)) << c.Opzioni;
    }
    // By delivery date order 502 comes first.
    OrdiniSelezionati();
    Config(QStringLiteral("BPOS"), QStringLiteral("01"), QStringLiteral("FlRicOrdine1=1"));
    QStringList dati;
    EXPECT_TRUE(Modulo->CheckOrdiniBCDett(0, QStringLiteral("VITE"), QString(), QString(), QString(), 7, dati,
                                          nullptr));
    // Detail 903 takes its 5 first and the other 2 go to 901, which comes before 902 by Contatore.
    EXPECT_EQ(dati, QStringList({"903#5#5021", "901#2#5011"}));
}

TEST_F(EvasioneDocumento, VarianteGruppoELottoConIValoriBase)
{
    // Type 11 uses the supplier tables, and quotes inside the values are doubled. Group and lotto
    // accept three kinds of row: the requested value, the base value, or an empty one on a row
    // that has a variant.
    EXPECT_EQ(
        TDMISBas::TestoCheckOrdiniBCDett(11, QStringLiteral("P'1"), QStringLiteral("V1"),
                                         QStringLiteral("G1"), QStringLiteral("L'1"), QStringLiteral("GB"),
                                         QStringLiteral("LB"), QStringLiteral("D.Contatore")),
        QStringLiteral(
            "SELECT D.*, T.DataDocumento, T.DataConsegna, T.Anno, T.Serie, T.Numero, T.IdCausale, "
            "R.KOrdiniForR, T.KOrdiniForT FROM T_SelOrdForDet D INNER JOIN t_SelOrdForBT T ON( "
            "T.KOrdiniForT = D.KTestaDoc ) INNER JOIN t_SelOrdForBR R ON( R.KOrdiniForT = D.KTestaDoc AND "
            "R.KOrdiniForR = D.KRigoDoc )  WHERE T.FlSelez = 1 AND R.FlStato < 2 AND R.IdProdotto = "
            "N'P''1' AND D.IdVariante = N'V1' AND ( ( D.IdVariante <> '' AND D.Gruppo = '' ) OR D.Gruppo "
            "= N'GB' OR D.Gruppo = N'G1' )  AND ( ( D.IdVariante <> '' AND D.IdLotto = '' ) OR D.IdLotto "
            "= N'LB' OR D.IdLotto = N'L''1' )  ORDER BY D.Contatore"));
    // Type 3 reads work tables of its own, with Pac in their names, not those of types 0 and 1.
    EXPECT_TRUE(TDMISBas::TestoCheckOrdiniBCDett(3, QStringLiteral("P"), QString(), QString(), QString(),
                                                 QString(), QString(), QStringLiteral("D.Contatore"))
                    .contains(QLatin1String("FROM T_SelOrdCliPacDet D INNER JOIN t_SelOrdCliPacT T")));

    // On the work tables: the lotto's rows, the base lotto's, and a variant's rows without lotto.
    OrdiniSelezionati();
    Config(QStringLiteral("SLOT"), QStringLiteral("01"), QStringLiteral("IdLottoBase=BASE"));
    // Gives each open detail a different lotto: the requested L1, a foreign L2, and the configured
    // base.
    EseguiLocale(QStringLiteral("UPDATE T_SelOrdCliDet SET IdLotto = 'L1' WHERE KDettQta = 901"));
    EseguiLocale(QStringLiteral("UPDATE T_SelOrdCliDet SET IdLotto = 'L2' WHERE KDettQta = 902"));
    EseguiLocale(QStringLiteral("UPDATE T_SelOrdCliDet SET IdLotto = 'BASE' WHERE KDettQta = 903"));
    QStringList dati;
    EXPECT_TRUE(Modulo->CheckOrdiniBCDett(0, QStringLiteral("VITE"), QString(), QString(),
                                          QStringLiteral("L1"), 50, dati, nullptr));
    // Detail 902 is left out although it has 8 open. 6 + 5 = 11 are placed, so 39 of the 50 return
    // as remainder.
    EXPECT_EQ(dati, QStringList({"901#6#5011", "903#5#5021", "0#39#0"}));
}

TEST_F(EvasioneDocumento, ProgrammaDellaPrenotazionePerTipo)
{
    // Orders are reserved under the code of the program that fulfils them, so types sharing a
    // code, such as 10 and 12, exclude each other. Type 2 has none.
    const std::pair<int, const char *> casi[] = {
        {0, "SVEN0001F"},  {1, "SVEN0008F"},  {3, "SPKG0001F"},  {6, "SVED0001F"},
        {10, "SORF0013F"}, {11, "SACQ0008F"}, {12, "SORF0013F"}, {2, ""}};
    for (const auto &[tipo, atteso] : casi)
        EXPECT_EQ(TDMISBas::ProgrammaOrdiniBCDett(tipo), QLatin1String(atteso)) << tipo;
    // With this module among the user's, type 10 moves to another code. It is added after the
    // loop, which expects the code used without it.
    UtenteCorrente().Moduli.Add(QStringLiteral("SACQ"));
    EXPECT_EQ(TDMISBas::ProgrammaOrdiniBCDett(10), QStringLiteral("SACQ0001F"));
}

// A type without program code has nothing to reserve under: the rows are placed, nothing listed.
TEST_F(EvasioneDocumento, TipoSenzaProgrammaNonPrenota)
{
    OrdiniSelezionati();
    QStringList dati, teste;
    // Type 2 still reads the customer orders' work tables. With no code to reserve under, the
    // quantity is placed as usual and the list of orders stays empty even though one was passed.
    EXPECT_TRUE(Modulo->CheckOrdiniBCDett(2, QStringLiteral("VITE"), QString(), QString(), QString(), 4, dati,
                                          &teste));
    EXPECT_EQ(dati, QStringList({"901#4#5011"}));
    EXPECT_TRUE(teste.isEmpty());
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
}

// ---------------------------------------------------------------- detail copy

TEST_F(EvasioneDocumento, CopiaDelDettaglioSulConsenso)
{
    // Row 7 has three details with states 0, 1 and 3, the last one marked for deletion; VERDE
    // belongs to row 8. Values follow the column order of t_OrdCliDet.
    EseguiLocale(
        QStringLiteral("INSERT INTO t_OrdCliDet VALUES (1, 50, 7, 'ROSSO', 'G', 'L1', 'XL', 3, 9.5, 0), "
                       "(2, 50, 7, 'BLU', '', '', '', 2, 8, 1), (3, 50, 7, 'NERO', '', '', '', 9, 1, 3), "
                       "(4, 50, 8, 'VERDE', '', '', '', 1, 1, 0)"));
    auto d = DatasetEvasione({"KTestaDoc:i", "KRigoDoc:i", "IdVariante", "Gruppo", "IdLotto", "IdDimensioneD",
                              "Quantita:f", "Prezzo:f", "Stato:i"});
    // Prepares one answer, the second button, for the next question. It is a refusal, so the first
    // call must ask and copy nothing.
    Ui.RispondiIndice(1);
    // Copies the detail of document 50 from row 7 to row 9, with 2 as the type that selects the
    // work table.
    Modulo->DuplicaDettaglioRigoDoc(2, 50, 7, 9, d.get());
    EXPECT_EQ(d->RecordCount(), 0);
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].testo, QStringLiteral("Conferma copia del dettaglio? "));
    // The default is the first button, the confirmation. The call below has no prepared answer and
    // goes through with the copy.
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].predefinito, 0);

    Modulo->DuplicaDettaglioRigoDoc(2, 50, 7, 9, d.get());
    ASSERT_EQ(d->RecordCount(), 2);
    QStringList righe;
    for (d->First(); !d->Eof(); d->Next())
        righe << QStringLiteral("%1/%2 %3 %4 %5 %6 %7 %8 %9")
                     .arg(InteroCampo(d.get(), QStringLiteral("KTestaDoc")))
                     .arg(InteroCampo(d.get(), QStringLiteral("KRigoDoc")))
                     .arg(TestoCampo(d.get(), QStringLiteral("IdVariante")),
                          TestoCampo(d.get(), QStringLiteral("Gruppo")),
                          TestoCampo(d.get(), QStringLiteral("IdLotto")),
                          TestoCampo(d.get(), QStringLiteral("IdDimensioneD")))
                     .arg(NumeroCampo(d.get(), QStringLiteral("Quantita")))
                     .arg(NumeroCampo(d.get(), QStringLiteral("Prezzo")))
                     .arg(InteroCampo(d.get(), QStringLiteral("Stato")));
    // The copies belong to row 9 and have state 2, new, whatever state their source had. NERO is
    // left out because it is marked for deletion, and BLU's empty group, lotto and dimension leave
    // just the spaces between them.
    EXPECT_EQ(righe, QStringList({"50/9 ROSSO G L1 XL 3 9.5 2", "50/9 BLU    2 8 2"}));

    // A row without detail asks nothing; a type without work copy reads nothing.
    Dimentica();
    // Messages were cleared just above, so an empty list proves that neither call asked. The
    // dataset still has the two rows copied before.
    Modulo->DuplicaDettaglioRigoDoc(2, 50, 99, 100, d.get());
    Modulo->DuplicaDettaglioRigoDoc(5, 50, 7, 100, d.get());
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
    EXPECT_EQ(d->RecordCount(), 2);
}

// Purchase requests keep neither dimension nor price in their detail.
TEST_F(EvasioneDocumento, CopiaDelDettaglioSenzaPrezzoPerLeRichieste)
{
    // The work table of type 15 has no dimension and no price column, and neither does the target
    // below, so the copy must not depend on those fields.
    EseguiLocale(QStringLiteral("INSERT INTO t_RdaDet VALUES (1, 60, 1, 'ROSSO', '', '', 4, 0)"));
    auto d = DatasetEvasione(
        {"KTestaDoc:i", "KRigoDoc:i", "IdVariante", "Gruppo", "IdLotto", "Quantita:f", "Stato:i"});
    // No answer is prepared, so the question takes its default and the copy goes ahead.
    Modulo->DuplicaDettaglioRigoDoc(15, 60, 1, 2, d.get());
    ASSERT_EQ(d->RecordCount(), 1);
    EXPECT_EQ(InteroCampo(d.get(), QStringLiteral("KRigoDoc")), 2);
    EXPECT_EQ(NumeroCampo(d.get(), QStringLiteral("Quantita")), 4);
}

// ---------------------------------------------------------------- cancellations and e-invoices

TEST_F(EvasioneDocumento, AnnullamentiDegliOrdini)
{
    // Both the type and the order must agree. 501 is found through row 5012. 502 fails as type 2
    // because its cancellation is recorded as 12, and as type 12 because 5021 is no supplier row.
    // Type 0 and keys of zero or less give false.
    const std::tuple<int, int, bool> casi[] = {{2, 501, true},   {2, 502, false}, {12, 601, true},
                                               {12, 502, false}, {2, 601, false}, {0, 501, false},
                                               {2, 0, false},    {2, -5, false}};
    for (const auto &[tipo, testa, atteso] : casi)
        EXPECT_EQ(Modulo->CheckAnnullamentoOrdini(tipo, testa), atteso) << tipo << " " << testa;
}

TEST_F(EvasioneDocumento, TipoDellaFatturaAcquisitaEControlloCausale)
{
    // Results are 1 invoice, 2 debit note, 3 credit note and 0 unknown. Invoice 4 has the kind
    // flagged both invoice and debit note, and the invoice prevails. 5 has a kind without flags, 6
    // a code missing from the script's kinds, and 99 does not exist; all three give 0.
    const std::pair<int, int> tipi[] = {{1, 1}, {2, 2}, {3, 3}, {4, 1}, {5, 0}, {6, 0}, {99, 0}};
    for (const auto &[k, atteso] : tipi)
        EXPECT_EQ(Modulo->GetTipoDocFatAcquisite(k), atteso) << k;
    // The causal must be of the same nature as the e-invoice: types 1 and 11 go with an invoice, 2
    // with a debit note, 3 and 12 with a credit note. An unknown causal, an e-invoice of unknown
    // kind, or a document type other than 11, as in the case with 10, is refused.
    const std::tuple<int, const char *, int, bool> casi[] = {
        {1, "FA", 11, true},  {1, "FI", 11, true},  {1, "ND", 11, false}, {2, "ND", 11, true},
        {2, "FA", 11, false}, {3, "NC", 11, true},  {3, "NI", 11, true},  {3, "FA", 11, false},
        {1, "XX", 11, false}, {1, "FA", 10, false}, {5, "FA", 11, false}, {4, "FA", 11, true},
    };
    for (const auto &[k, causale, tipo, atteso] : casi)
        EXPECT_EQ(Modulo->CheckTipoDocFatAcquisite(k, QLatin1String(causale), tipo), atteso)
            << k << causale << tipo;
}

// ---------------------------------------------------------------- credit exposure

TEST_F(EvasioneDocumento, ValoreDiRischioPerTipoEInterruttori)
{
    // The switches are mixed on purpose, so that a type reading the wrong one gives a different
    // value.
    Config(QStringLiteral("SBAS"), QStringLiteral("02"),
           QStringLiteral("FlOrdiniC=0\nFlDdtC=1\nFlFattureC=1\nFlOrdiniF=1\nFlDdtF=0\nFlFattureF=0"));
    struct Caso {
        int Tipo;
        double Atteso[4]; // ATipoValore 0, 1, 2, 3
    };
    // Type 2 gives 0 throughout because FlOrdiniC is off. Types 10 and 11 are switched off too,
    // but that clears just the first kind of value; the third and fourth keep the full 100. Type
    // 101 behaves like 1, and type 4 passes the amount unchanged for all four kinds.
    const Caso casi[] = {
        {0, {100, 0, 0, 100}},  {1, {100, 100, 0, 100}}, {101, {100, 100, 0, 100}}, {2, {0, 0, 0, 0}},
        {10, {0, 0, 100, 100}}, {11, {0, 0, 100, 100}},  {12, {100, 0, 0, 0}},      {4, {100, 100, 100, 100}},
    };
    for (const Caso &c : casi)
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ(Modulo->GetValoreRischio(c.Tipo, 100, v), c.Atteso[v]) << c.Tipo << " " << v;
    // Without the configuration every switch counts.
    Config(QStringLiteral("SBAS"), QStringLiteral("02"), QString());
    // Type 2 returned 0 above and now returns the whole 250, so a missing switch counts as on, not
    // off.
    EXPECT_EQ(Modulo->GetValoreRischio(12, 250, 0), 250);
    EXPECT_EQ(Modulo->GetValoreRischio(2, 250, 0), 250);
}
} // namespace
