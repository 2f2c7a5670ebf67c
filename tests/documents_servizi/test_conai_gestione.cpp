// The generation of the contribution rows over the local work copy of an invoice's rows: the rows
// of each material after their product row, the whole weight on the first material, the exemption
// on the quantity, parties not charged, the grouped rows of an invoice, a causal switched off,
// regeneration by row state and the errors that stop it.
#include "ditta_conai.h"

#include "context/servizi_registri.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/tabella.h"
#include "data/valori_campo.h"
#include "stampa_qt.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace
{
// The registries' counterpart of a row's revenue type.
class RegistriConaiGestione : public IServiziRegistri {
public:
    // Answers a fixed false. None of the tests below looks at the outcome of this call, so it is
    // here just to make the interface complete.
    bool MBASTestProdotto(int, const QString &) override { return false; }
    // Records the request and replies with one fixed account. The unnamed output strings are left
    // as the caller passed them, so whatever else a row shows besides IdConto was not supplied
    // here.
    bool TrovaContropartita(const QString &TipoRicavo, const QString &, const QString &Conto, int, QString &Ricavo,
                            QString &, QString &, QString &, int FlCR, bool FlStorno) override
    {
        // The request is kept as type/account/FlCR/FlStorno, with the bool written as 0 or 1: a
        // lookup for type CON and customer C1 becomes "CON/C1/0/0". The unnamed arguments are not
        // part of the text.
        Richieste << TipoRicavo + QLatin1Char('/') + Conto + QLatin1Char('/') + QString::number(FlCR) +
                         QLatin1Char('/') + QString::number(FlStorno);
        // The account differs from the materials' own 58010001 and 58010002, so a row carrying it
        // must have gone through this lookup.
        Ricavo = QStringLiteral("0799004");
        return true;
    }
    // One entry per call, repeats included, so a test can check how many lookups were made as well
    // as their arguments.
    QStringList Richieste;
};

// Holds what one generation needs: a local SQLite work database with the invoice's rows, an
// in-memory header of one record, and an in-memory list of links between source rows and
// contribution rows. Tests add rows with Rigo, run Genera, then read the results back as text with
// RigheLavoro and Collegamenti. Con, Dir, Config and Esegui come from the base.
struct ConaiGestione : DittaConai {
    TXDatabase Locale;
    TXTable Righe; // tRigheDoc
    TXTable App;   // tRigheApp, over the same work table
    std::unique_ptr<TXCustomClientDataSet> Testa;
    std::unique_ptr<TXCustomClientDataSet> Link;
    // The next key for a generated row, counting down. Negative values cannot meet the positive
    // keys given to Rigo, and the count goes on across calls of Genera, so a second generation in
    // the same test starts where the first one stopped.
    int ChiaveNuova = -1;
    int TotaliMerce = 0;
    // Copy of the shared formats as they were before the test, written back by the destructor.
    TKFormati FormatiPrima;

    ConaiGestione()
    {
        const QString file = Dir.filePath(QStringLiteral("locale.db"));
        CreaDatabaseSQLite(file, QString());
        // Name, type, dictionary path and file are all set before Open. The database is created
        // without the rows' table, which CreaTabella adds once the connection is open.
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Params().SetValues(QStringLiteral("Database"), file);
        Locale.Open();
        // Both datasets are bound to the same table name, so a single CreaTabella serves the two
        // of them, and what one writes is stored where the other reads.
        for (TXTable *t : {&Righe, &App}) {
            t->SetDatabase(&Locale);
            t->SetTableName(QStringLiteral("t_RigheFattCli"));
        }
        Righe.CreaTabella();
        // Formati() is shared by the whole process. It has to be copied before the two changes
        // below, or the destructor would put back the test's decimals instead of the earlier ones.
        FormatiPrima.Assegna(Formati());
        Formati().SetDecimali(fnQuantita, 3);
        Formati().SetDecimali(fnValoreIT, 2);

        Testa = std::make_unique<TXCustomClientDataSet>();
        Testa->FieldDefs.Add(QStringLiteral("KFattCliT"), ftInteger);
        Testa->FieldDefs.Add(QStringLiteral("IdDestinazione"), ftInteger);
        for (const char *c : {"Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5", "ScontoPagamento", "Cambio"})
            Testa->FieldDefs.Add(QLatin1String(c), ftFloat);
        // The discounts, IdDestinazione and IdEsenzione exist as fields but get no value in the
        // record appended below, so the generation meets them as nulls.
        for (const char *c : {"IdDivisa", "IdEsenzione", "IdClienteTp", "IdCliente", "IdCausale"})
            Testa->FieldDefs.Add(QLatin1String(c), ftWideString, 10);
        Testa->FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
        Testa->CreateDataSet();
        Testa->Append();
        // The same 7 is written by Rigo and by the callback in Genera; the three must stay equal
        // for the rows to belong to this header.
        Testa->FieldByName(QStringLiteral("KFattCliT"))->SetAsInteger(7);
        Testa->FieldByName(QStringLiteral("IdDivisa"))->SetAsString(QStringLiteral("EUR"));
        Testa->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(1);
        Testa->FieldByName(QStringLiteral("IdClienteTp"))->SetAsString(QStringLiteral("CL"));
        Testa->FieldByName(QStringLiteral("IdCliente"))->SetAsString(QStringLiteral("C1"));
        Testa->FieldByName(QStringLiteral("IdCausale"))->SetAsString(QStringLiteral("FV"));
        // The date matters to two tests: it falls after the exemption's 10 June, and it gives the
        // single rows a period from 15 June to the month's end, 30 June.
        Testa->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(EncodeDate(2026, 6, 15));
        Testa->Post();

        Link = std::make_unique<TXCustomClientDataSet>();
        for (const char *c : {"FlTipoDocumento", "KRigoDoc", "KRigoCONAI", "KTestaDoc"})
            Link->FieldDefs.Add(QLatin1String(c), ftInteger);
        Link->CreateDataSet();
    }

    // Runs even when an assertion ends the test early, so changed decimals do not reach the next
    // test.
    ~ConaiGestione() override { Formati().Assegna(FormatiPrima); }

    void Conto(const QString &conto)
    {
        // The header is a posted record, so it must go back into edit state before the customer
        // can be replaced. Call it before Genera, which reads the header as it stands.
        Testa->Edit();
        Testa->FieldByName(QStringLiteral("IdCliente"))->SetAsString(conto);
        Testa->Post();
    }

    // A product row of the invoice being edited.
    void Rigo(int numero, int chiave, const char *prodotto, double quantita, double peso, int stato = 0)
    {
        // CONTATORE is derived from the key, 1010 for key 10, so it stays unique as long as keys
        // differ. The numbers go through QString::arg, which writes a decimal point whatever the
        // locale, so 1.5 is valid SQL. Warehouse 3 is there to be found again on the contribution
        // rows.
        Locale.ExecuteDirect(QStringLiteral("INSERT INTO t_RigheFattCli (CONTATORE, KFattCliT, NumOrdine, KFattCliR, TipoRigo, "
                                            "IdProdotto, Quantita, PesoConai, Stato, IdMagazzino) VALUES (%1, 7, %2, %3, 1, "
                                            "'%4', %5, %6, %7, 3)")
                                 .arg(1000 + chiave)
                                 .arg(numero)
                                 .arg(chiave)
                                 .arg(QLatin1String(prodotto))
                                 .arg(quantita)
                                 .arg(peso)
                                 .arg(stato));
    }

    bool Genera(int tipo = 1)
    {
        // Tests insert and update rows directly on the connection, behind the dataset's back.
        // Closing and reopening makes Righe read them again; without it a second generation could
        // work on the earlier rows.
        Righe.Close();
        Righe.Open();
        return Con->CONAIGestione(
            false, tipo, Testa.get(), &Righe, Link.get(), &App, nullptr, {}, {}, [this] { ++TotaliMerce; },
            [this](TDataSet *ds) {
                // Completes a new contribution row with its header key, its own key and state 2,
                // which marks it as new in the expected texts. The post-decrement hands out -1
                // first, then -2, and so on.
                ds->FieldByName(QStringLiteral("KFattCliT"))->SetAsInteger(7);
                ds->FieldByName(QStringLiteral("KFattCliR"))->SetAsInteger(ChiaveNuova--);
                ds->FieldByName(QStringLiteral("Stato"))->SetAsInteger(2);
            });
    }

    // The work table's rows as "NumOrdine:TipoRigo:Quantita:Prezzo:Stato", in order.
    QStringList RigheLavoro(const char *colonne = "NumOrdine, TipoRigo, Quantita, Prezzo, Stato")
    {
        QStringList r;
        // The column list goes into the SELECT as it is, so expressions such as
        // substr(DataInizioComp, 1, 10) work too. Rows are sorted by NumOrdine alone, which is
        // enough while numbers are not repeated.
        QSqlQuery q = Locale.Esegui(QStringLiteral("SELECT %1 FROM t_RigheFattCli ORDER BY NumOrdine").arg(QLatin1String(colonne)));
        while (q.next()) {
            QStringList v;
            // The columns are counted from the result, not from commas in the argument, since an
            // expression may contain commas itself. A null turns into an empty text: a product row
            // without price reads "1024:1:2::0".
            for (int i = 0; i < q.record().count(); ++i)
                v << q.value(i).toString();
            r << v.join(QLatin1Char(':'));
        }
        return r;
    }

    // Each link becomes "source>contribution", in the dataset's own order, not sorted. The walk
    // leaves Link at its end.
    QStringList Collegamenti()
    {
        QStringList r;
        for (Link->First(); !Link->Eof(); Link->Next())
            r << QStringLiteral("%1>%2").arg(Link->FieldByName(QStringLiteral("KRigoDoc"))->AsInteger())
                     .arg(Link->FieldByName(QStringLiteral("KRigoCONAI"))->AsInteger());
        return r;
    }
};
} // namespace

TEST_F(ConaiGestione, UnRigoPerMaterialeDopoIlRigoDelProdotto)
{
    Rigo(1024, 10, "ART7030", 2, 1.5);
    // Takes number 1025, right behind the first product, so that product's contributions have to
    // go to 1026 and 1027. Its key 11 gets neither rows nor links in the expectations below.
    Rigo(1025, 11, "ARTLIB", 1, 1);
    Rigo(2048, 12, "ARTPAL", 2, 1.5);
    ASSERT_TRUE(Genera());
    // 2 pieces of 1.5 kg make 3 kg: 70% plastic gives 2.1 and 30% paper gives 0.9. The pallet's 3
    // kg stay in one row at 2049.
    EXPECT_EQ(RigheLavoro(), (QStringList{QStringLiteral("1024:1:2::0"), QStringLiteral("1025:1:1::0"),
                                          QStringLiteral("1026:36:2.1:1.5:2"), QStringLiteral("1027:36:0.9:0.5:2"),
                                          QStringLiteral("2048:1:2::0"), QStringLiteral("2049:36:3:0.8:2")}));
    // The whole weight of the pallet went on its first material, the wood.
    EXPECT_EQ(RigheLavoro("DsCodProdotto, Descrizione, IdConto, IdContoTp, IdMagazzino, ImportoNetto, ImportoNN").mid(2, 2),
              (QStringList{QStringLiteral("PL01:Contributo ambientale CONAI (Plastica):58010001:RI:3:3.15:3.15"),
                           QStringLiteral("CA01:Contributo ambientale CONAI (Carta):58010002:RI:3:0.45:0.45")}));
    // The note holds the weight of one piece, then the material's total, here the 2.1 kg of
    // plastic written with a comma and three decimals.
    EXPECT_EQ(RigheLavoro("Note02").at(2), QStringLiteral("P.Uni.Kg. 1,5 P.Tot.  2,100"));
    EXPECT_EQ(Collegamenti(), (QStringList{QStringLiteral("10>-1"), QStringLiteral("10>-2"), QStringLiteral("12>-3")}));
    // Three rows were generated, yet the callback ran once: it belongs to the generation, not to
    // the single row.
    EXPECT_EQ(TotaliMerce, 1);
}

TEST_F(ConaiGestione, EsenzioneSullaQuantitaENellaNota)
{
    // With this sign a discount of 40 is stored as a positive number and still lowers the amount,
    // as the 4.8 below shows.
    ApplConfig.SegnoSconto = -1;
    // The record matches the header's customer type CL and customer C1, and its date precedes the
    // document's. The final 40 is the exempt percentage that returns as Sconto1.
    Esegui(QStringLiteral("INSERT INTO CPEsenzioniConai VALUES ('CL', 'C1', '', '2026-06-10 00:00:00', 5, 40)"));
    Rigo(1024, 10, "ARTPAL", 10, 1);
    ASSERT_TRUE(Genera());
    // Quantita keeps the full 10 kg; the exemption acts through the discount and the note. 10 x
    // 0.8 is 8, less 40% is 4.8 in the three amounts, while the note's total weight is already
    // reduced to 6.
    EXPECT_EQ(RigheLavoro("NumOrdine, Quantita, Sconto1, ImportoLordo, ImportoNetto, ImportoNN, Note02").at(1),
              QStringLiteral("1025:10:40:4.8:4.8:4.8:P.Uni.Kg. 1 P.Tot.  6,000"));
}

TEST_F(ConaiGestione, ClienteNonAddebitatoSenzaRigoRaggruppato)
{
    // FlGenRigoRag asks for grouped rows, so their absence below is due to the customer and not to
    // the setting. FlDicPesoUni=0 takes the unit weight out of the note.
    Config(QStringLiteral("SCON"), QStringLiteral("01"),
           QStringLiteral("FlGesConai=1\nFlGesConaiSVEN=1\nFlGenRigoRag=1\nFlDicPesoUni=0"));
    Conto(QStringLiteral("C0"));
    Rigo(1024, 10, "ART7030", 2, 1.5);
    ASSERT_TRUE(Genera());
    // The two materials still get their rows, but of type 37 instead of 36, and no grouped row
    // follows them.
    EXPECT_EQ(RigheLavoro("NumOrdine, TipoRigo"),
              (QStringList{QStringLiteral("1024:1"), QStringLiteral("1025:37"), QStringLiteral("1026:37")}));
    EXPECT_EQ(RigheLavoro("Note02").at(1), QStringLiteral("P.Tot.  2,100"));
}

// Two products of the same materials: one grouped row per material type after the last row, and
// the single rows before them no longer charged.
TEST_F(ConaiGestione, RigheRaggruppateDellaFattura)
{
    Config(QStringLiteral("SCON"), QStringLiteral("01"),
           QStringLiteral("FlGesConai=1\nFlGesConaiSVEN=1\nFlGenRigoRag=1\nIdUm=KG"));
    // The two products weigh 3 and 6 kg, so the single rows are 2.1 + 0.9 and 4.2 + 1.8, and the
    // grouped ones 6.3 of plastic and 2.7 of paper.
    Rigo(1024, 10, "ART7030", 2, 1.5);
    Rigo(2048, 11, "ART7030", 4, 1.5);
    // Gives a period to the second product alone, so the test can tell a date taken from a row
    // from one derived from the document.
    Locale.ExecuteDirect(QStringLiteral("UPDATE t_RigheFattCli SET DataInizioComp = '2026-05-01 00:00:00', "
                                        "DataFineComp = '2026-05-31 00:00:00' WHERE KFattCliR = 11"));
    ASSERT_TRUE(Genera());
    // The single rows' period from the document date, the grouped ones' from the last row walked.
    const QStringList periodi = RigheLavoro("NumOrdine, substr(DataInizioComp, 1, 10), substr(DataFineComp, 1, 10)");
    EXPECT_EQ(periodi.at(1), QStringLiteral("1025:2026-06-15:2026-06-30"));
    EXPECT_EQ(periodi.at(6), QStringLiteral("3074:2026-05-01:2026-05-31"));
    // Single rows sit directly behind their product, while grouped rows are spaced by 1024 after
    // the last number: 2050 + 1024 is 3074, and 3074 + 1024 is 4098. Paper comes before plastic
    // here, the reverse of the single rows. Type 36 is on the grouped rows and 37 on the single
    // ones, so the same weight is not charged twice.
    EXPECT_EQ(RigheLavoro("NumOrdine, TipoRigo, Quantita, Prezzo, IdUm, IdConto"),
              (QStringList{QStringLiteral("1024:1:2:::"), QStringLiteral("1025:37:2.1:1.5:KG:58010001"),
                           QStringLiteral("1026:37:0.9:0.5:KG:58010002"), QStringLiteral("2048:1:4:::"),
                           QStringLiteral("2049:37:4.2:1.5:KG:58010001"), QStringLiteral("2050:37:1.8:0.5:KG:58010002"),
                           QStringLiteral("3074:36:2.7:0.5:KG:58010002"), QStringLiteral("4098:36:6.3:1.5:KG:58010001")}));
    // Skips the four links of the single rows. Both grouped rows have -1 on the left, not the key
    // of a product.
    EXPECT_EQ(Collegamenti().mid(4), (QStringList{QStringLiteral("-1>-5"), QStringLiteral("-1>-6")}));
}

TEST_F(ConaiGestione, CausaleEsclusaLasciaIlDocumento)
{
    // Same causal as the header's FV, with 0 in the last column to switch it off.
    Esegui(QStringLiteral("INSERT INTO CPConfigCausali VALUES (1, 'FV', 0)"));
    Rigo(1024, 10, "ART7030", 2, 1.5);
    // True means that nothing failed, not that rows were made: the invoice keeps its one row and
    // the totals callback is not called.
    EXPECT_TRUE(Genera());
    EXPECT_EQ(RigheLavoro().size(), 1);
    EXPECT_EQ(TotaliMerce, 0);
}

// Generating again marks the stored contribution rows for deletion and deletes the new ones.
TEST_F(ConaiGestione, RigenerazioneSecondoLoStatoDelRigo)
{
    Rigo(1024, 10, "ART7030", 2, 1.5);
    ASSERT_TRUE(Genera());
    // Makes the plastic row look already stored, while the paper row keeps state 2. The two then
    // differ in state alone, which is what decides their fate in the second run.
    Locale.ExecuteDirect(QStringLiteral("UPDATE t_RigheFattCli SET Stato = 0 WHERE KFattCliR = -1"));
    Locale.ExecuteDirect(QStringLiteral("UPDATE t_RigheFattCli SET Quantita = 4 WHERE KFattCliR = 10"));
    ASSERT_TRUE(Genera());
    // The stored row stays at 1025 with its old 2.1 kg and state 3. The paper row was deleted,
    // which frees 1026 for the new plastic row. The new weights come from 4 x 1.5 = 6 kg.
    EXPECT_EQ(RigheLavoro("NumOrdine, TipoRigo, Quantita, Stato"),
              (QStringList{QStringLiteral("1024:1:4:0"), QStringLiteral("1025:36:2.1:3"), QStringLiteral("1026:36:4.2:2"),
                           QStringLiteral("1027:36:1.8:2")}));
    // Links of the first run are gone, including that of the row just marked for deletion, and the
    // new keys go on from -3.
    EXPECT_EQ(Collegamenti(), (QStringList{QStringLiteral("10>-3"), QStringLiteral("10>-4")}));
}

TEST_F(ConaiGestione, ErroriDellaGenerazioneSollevati)
{
    Rigo(1024, 10, "ART7030", 2, 1.5);
    // Fills the 1024 numbers that follow the product, so there is no free place behind it for a
    // contribution row. The counters start at 1025 and so do not meet the product's own 1010.
    for (int n = 1025; n <= 2048; ++n)
        Locale.ExecuteDirect(QStringLiteral("INSERT INTO t_RigheFattCli (CONTATORE, KFattCliT, NumOrdine, TipoRigo, Stato) "
                                            "VALUES (%1, 7, %1, 2, 0)")
                                 .arg(n));
    try {
        Genera();
        // Reached when Genera returns normally; without it a generation that raised no error would
        // pass unnoticed.
        ADD_FAILURE() << "nessun errore";
    } catch (const EXError &e) {
        // The two prefixes show the nesting: the error in saving the row is caught and raised
        // again as an error of the whole generation.
        EXPECT_EQ(e.Message(), QStringLiteral("Errore in creazione righe CONAI: Errore in salvataggio rigo CONAI: "));
    }
    // 1 product and 1024 fillers: the failed run leaves no contribution row behind. The totals
    // callback has run all the same, and the error is raised without being shown to the user.
    EXPECT_EQ(RigheLavoro().size(), 1025);
    EXPECT_EQ(TotaliMerce, 1);
    EXPECT_TRUE(Mostrati().isEmpty());
    EXPECT_THROW(Genera(5), EXError);
}

// An order's contribution rows take the source row's fulfilment state and its delivered share of
// quantity and values; a row without packaging weight gets none.
TEST_F(ConaiGestione, OrdineConLoStatoELaQuotaEvasa)
{
    // The fixture's own tables are bound to the invoice's rows, so the order needs a pair of its
    // own, again both over one work table.
    TXTable righe, app;
    for (TXTable *t : {&righe, &app}) {
        t->SetDatabase(&Locale);
        t->SetTableName(QStringLiteral("t_RigheOrdCli"));
    }
    righe.CreaTabella();
    // The first row has 4 of 10 shipped and 80 of 200 in counter-value, but ImportoNN is 0 while
    // ImportoSpedito is 50, so no share can be computed for that amount. The second row has a null
    // PesoConai.
    Locale.ExecuteDirect(QStringLiteral(
        "INSERT INTO t_RigheOrdCli (CONTATORE, KOrdiniCliT, NumOrdine, KOrdiniCliR, TipoRigo, IdProdotto, QuantitaOrd, QuantitaSpe, "
        "ImportoNN, ImportoSpedito, ControvaloreNN, ControvSpedito, FlStato, PesoConai, Stato) VALUES "
        "(1010, 7, 1024, 10, 1, 'ART7030', 10, 4, 0, 50, 200, 80, 1, 0.5, 0), (1011, 7, 2048, 11, 1, 'ART7030', 3, 0, 0, 0, 0, 0, 0, NULL, 0)"));
    auto testa = std::make_unique<TXCustomClientDataSet>();
    testa->FieldDefs.Add(QStringLiteral("KOrdiniCliT"), ftInteger);
    for (const char *c : {"IdDivisa", "IdClienteTp", "IdCliente", "IdCausale"})
        testa->FieldDefs.Add(QLatin1String(c), ftWideString, 10);
    testa->FieldDefs.Add(QStringLiteral("Cambio"), ftFloat);
    testa->FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
    testa->CreateDataSet();
    // Values are assigned by position, so they must follow the order in which the fields were
    // added above: key, currency, customer type, customer, causal, exchange rate, date.
    testa->AppendRecord({7, QStringLiteral("EUR"), QStringLiteral("CL"), QStringLiteral("C1"), QString(), 1.0,
                         EncodeDate(2026, 6, 15)});
    righe.Open();
    // Type 2 makes the generation work on the order's fields. The totals callback is left empty
    // here, so it must be optional.
    ASSERT_TRUE(Con->CONAIGestione(false, 2, testa.get(), &righe, Link.get(), &app, nullptr, {}, {}, {}, [this](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("KOrdiniCliT"))->SetAsInteger(7);
        ds->FieldByName(QStringLiteral("KOrdiniCliR"))->SetAsInteger(ChiaveNuova--);
        ds->FieldByName(QStringLiteral("Stato"))->SetAsInteger(2);
    }));
    QStringList r;
    QSqlQuery q = Locale.Esegui(QStringLiteral("SELECT NumOrdine, QuantitaOrd, FlStato, QuantitaSpe, ImportoSpedito, "
                                               "ControvSpedito, ControvaloreNN FROM t_RigheOrdCli WHERE TipoRigo = 36 ORDER BY NumOrdine"));
    while (q.next()) {
        QStringList v;
        // Must match the seven columns of the SELECT above.
        for (int i = 0; i < 7; ++i)
            v << q.value(i).toString();
        r << v.join(QLatin1Char(':'));
    }
    // 10 units of 0.5 kg: 3.5 kg of plastic and 1.5 of paper; 4 of 10 shipped, no amount to share.
    EXPECT_EQ(r, (QStringList{QStringLiteral("1025:3.5:1:1.4:0:2.1:5.25"), QStringLiteral("1026:1.5:1:0.6:0:0.3:0.75")}));
}

// With the sales counterpart setting the rows take the counterpart of their revenue type, the
// grouped ones too.
TEST_F(ConaiGestione, ContropartitaDelTipoDiRicavo)
{
    RegistriConaiGestione registri;
    // Hands out the address of a local object, so it has to be withdrawn before the test function
    // ends.
    InstallaServiziRegistri(&registri);
    Esegui(QStringLiteral("UPDATE CPMaterialiD SET IdTipoRicavo = 'CON'"));
    Config(QStringLiteral("SVEN"), QStringLiteral("01"), QStringLiteral("FlGesContropart=1"));
    Config(QStringLiteral("SCON"), QStringLiteral("01"), QStringLiteral("FlGesConai=1\nFlGesConaiSVEN=1\nFlGenRigoRag=1"));
    Rigo(1024, 10, "ARTPAL", 2, 1.5);
    const bool generato = Genera();
    // Comes before the assertion on purpose: ASSERT_TRUE returns from the function on failure, and
    // the installed pointer would then outlive registri.
    InstallaServiziRegistri(nullptr);
    ASSERT_TRUE(generato);
    // One material gives one single row and one grouped row, at 1025 and 1025 + 1024 = 2049. Both
    // have the stub's account and type SC, where the first test had the material's account and RI.
    EXPECT_EQ(RigheLavoro("NumOrdine, TipoRigo, IdContoTp, IdConto, IdTipoRicavo"),
              (QStringList{QStringLiteral("1024:1:::"), QStringLiteral("1025:37:SC:0799004:CON"),
                           QStringLiteral("2049:36:SC:0799004:CON")}));
    // Two lookups for two rows, with the customer C1 as account.
    EXPECT_EQ(registri.Richieste, (QStringList{QStringLiteral("CON/C1/0/0"), QStringLiteral("CON/C1/0/0")}));
}
