// The withholding row of a sales invoice: the accounts' rates, the row types bearing it, whether
// new rows need it, and the row generated over the local work copy of an invoice's rows or
// straight into the company's rows.
#include "ditta_documenti_servizi.h"

#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/formati.h"
#include "data/tabella.h"
#include "data/valori_campo.h"
#include "stampa_qt.h"

namespace
{
// Exercises the RitDocs methods of TDMISBas over two databases: the company's, seeded by this
// script with row types, rates and stored invoice rows, and a local SQLite file holding the work
// copy t_RigheFattCli. The fixture also builds an in-memory invoice head and replaces global
// settings, which its destructor puts back. A typical test sets the customer on the head, fills
// the work copy, runs Gestione and reads the resulting rows with SQL. The customer has to be set
// before the rows are filled, because they copy it from the head. Callback counters show which
// steps a run went through.
const char *SchemaRitenuteDocumento = R"(
CREATE TABLE IF NOT EXISTS Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsDivisa VARCHAR(30) COLLATE NOCASE, DecValore SMALLINT NOT NULL DEFAULT 2, DecPrezzo SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise (IdDivisa, DsDivisa, DecValore, DecPrezzo) VALUES ('EUR', 'Euro', 2, 4), ('USD', 'Dollaro', 3, 4);
INSERT INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, FlClasseRigo, FlEscludiImporto) VALUES
  (1, '', 1, 0, 0), (1, '', 2, 2, 0), (1, '', 3, 0, 0), (1, '', 5, 0, 1), (1, '', 36, 0, 0), (1, '', 37, 0, 0),
  (1, '', 40, 0, 0), (1, '', 38, 0, 0), (1, 'FV', 7, 0, 0), (0, '', 1, 0, 0);
INSERT INTO VociRecupero (IdVoceRecupero, DsVoceRecupero, IdIva, IdTipoRicavo, IdConto, IdContoCCR, IdVoceCR, IdCommessa)
  VALUES ('RIT', 'Ritenuta su fattura', 'N2', 'RT', '0805', 'CC1', 'VC1', 'CM1');
INSERT INTO AliquoteDocs VALUES ('R20', 'Ritenuta d''acconto', 20, 50, 'RIT', 0, 38),
  ('RNS', 'Ritenuta sul netto', 12.5, 100, '', 1, 38),
  ('RLG', 'Ritenuta d''acconto su provvigioni di agenzia e mediazione', 20, 50, '', 0, 38);
INSERT INTO AliquoteDocsCF VALUES ('R20', 'CL', 'C001', '2026-01-01 00:00:00', '2026-12-31 00:00:00'),
  ('RNS', 'CL', 'C002', '2026-01-01 00:00:00', '2026-12-31 00:00:00'),
  ('RLG', 'CL', 'C003', '2026-01-01 00:00:00', '2026-12-31 00:00:00');
INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, KFattCliR, TipoRigo, ImportoNetto, ImportoNN) VALUES
  (9, 1024, 91, 1, 700, 630), (9, 2048, 92, 1, 300, 270), (9, 3072, 93, 36, 50, 50), (8, 9216, 81, 1, 5, 5);
)";

// Righe and App are two datasets over the same local table: the first is the document's row list,
// the second the default receiver of the generated row. The saved globals are member initialisers,
// so they are read before the constructor body overwrites them.
struct RitenuteDocumento : DittaDocumentiServizi {
    TXDatabase Locale;
    TXTable Righe;  // tRigheDoc
    TXTable App;    // tRigheApp
    std::unique_ptr<TXCustomClientDataSet> Testa;
    TApplConfig ApplConfigPrima = ApplConfig;
    decltype(DatiProtCont) ProtContPrima = DatiProtCont;
    int NumProtContPrima = NumDatiProtCont;
    int DecimaliPrima = Formati().GetDecimali(fnValoreIT);
    int Controlli = 0, TotaliMerce = 0, NuoviRecord = 0;

    RitenuteDocumento()
        : DittaDocumentiServizi(RisorsaDocumentiServizi("/schema/ritenute.sql") + QLatin1String(SchemaRitenuteDocumento))
    {
        const QString file = Dir.filePath(QStringLiteral("locale.db"));
        CreaDatabaseSQLite(file, QString());
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Params().SetValues(QStringLiteral("Database"), file);
        Locale.Open();
        for (TXTable *t : {&Righe, &App}) {
            t->SetDatabase(&Locale);
            t->SetTableName(QStringLiteral("t_RigheFattCli"));
        }
        Righe.CreaTabella();
        Config(QStringLiteral("BBAS"), QStringLiteral("00"), QStringLiteral("FlRitenuteDocs=1"));
        Config(QStringLiteral("BBAS"), QStringLiteral("08"), QStringLiteral("TipoRigoRAE=40"));
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        // The negative sign makes a discount of 10 lower an amount, so -100 becomes -90 once the
        // head's Sconto1 applies.
        ApplConfig.SegnoSconto = -1;
        ApplConfig.NumScontiR = 5;
        ApplConfig.NumScontiT = 5;
        Formati().SetDecimali(fnValoreIT, 2);
        // A fiscal year kept in euro, so that a foreign currency converts at the head's rate.
        DatiProtCont[0] = TDatiProtCont();
        DatiProtCont[0].Esercizio = 2026;
        DatiProtCont[0].DataInizio = EncodeDate(2026, 1, 1);
        DatiProtCont[0].DataFine = EncodeDate(2026, 12, 31);
        DatiProtCont[0].IdDivisa = QStringLiteral("EUR");
        NumDatiProtCont = 1;

        Testa = std::make_unique<TXCustomClientDataSet>();
        Testa->FieldDefs.Add(QStringLiteral("KFattCliT"), ftInteger);
        for (const char *c : {"Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5", "ScontoPagamento", "Cambio"})
            Testa->FieldDefs.Add(QLatin1String(c), ftFloat);
        for (const char *c : {"IdDivisa", "IdEsenzione", "IdClienteTp", "IdCliente", "IdCausale"})
            Testa->FieldDefs.Add(QLatin1String(c), ftWideString, 10);
        Testa->FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
        Testa->CreateDataSet();
        Testa->Append();
        Testa->FieldByName(QStringLiteral("KFattCliT"))->SetAsInteger(9);
        Testa->FieldByName(QStringLiteral("IdDivisa"))->SetAsString(QStringLiteral("EUR"));
        Testa->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(1);
        Testa->FieldByName(QStringLiteral("Sconto1"))->SetAsFloat(10);
        Testa->FieldByName(QStringLiteral("IdClienteTp"))->SetAsString(QStringLiteral("CL"));
        Testa->FieldByName(QStringLiteral("IdCliente"))->SetAsString(QStringLiteral("C001"));
        // Falls inside the validity of the seeded rates and inside the fiscal year above; a date
        // in 2027 would find no rate for the customer.
        Testa->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(EncodeDate(2026, 12, 1));
        Testa->Post();
    }
    ~RitenuteDocumento() override
    {
        // These are process-wide, so without the restore the values set here would leak into the
        // tests that run after.
        ApplConfig = ApplConfigPrima;
        DatiProtCont = ProtContPrima;
        NumDatiProtCont = NumProtContPrima;
        Formati().SetDecimali(fnValoreIT, DecimaliPrima);
    }

    void Cliente(const char *conto)
    {
        Testa->Edit();
        Testa->FieldByName(QStringLiteral("IdCliente"))->SetAsString(QLatin1String(conto));
        Testa->Post();
    }
    // Rows of the work copy: "NumOrdine TipoRigo Stato ImportoNetto ImportoNN" each, counters from 901.
    void RigheLavoro(const QStringList &righe)
    {
        // Every call starts from an empty copy, so counters begin at 901 again. "2048 1 2 350 300"
        // as the second row becomes counter and key 902, order 2048, type 1, state 2, net 350, and
        // 300 after head discounts.
        Locale.ExecuteDirect(QStringLiteral("DELETE FROM t_RigheFattCli"));
        int contatore = 900;
        for (const QString &r : righe) {
            const QStringList v = r.split(QLatin1Char(' '));
            ++contatore;
            Locale.ExecuteDirect(QStringLiteral("INSERT INTO t_RigheFattCli (Contatore, KFattCliT, KFattCliR, NumOrdine, TipoRigo, "
                                                "Stato, ImportoNetto, ImportoNN, IdMagazzino, IdClienteTp, IdCliente, "
                                                "DataDocumento, DataInizioComp) VALUES (%1, 9, %1, %2, %3, %4, %5, %6, 2, 'CL', '%7', "
                                                "'2026-12-01 00:00:00', '2026-11-01 00:00:00')")
                                     .arg(contatore)
                                     .arg(v[0], v[1], v[2], v[3], v[4], TestoCampo(Testa.get(), QStringLiteral("IdCliente"))));
        }
        // The rows were written behind the dataset's back, so it has to be reopened to show them.
        Righe.Close();
        Righe.Open();
    }
    bool Gestione(bool genera = false, TDataSet *app = nullptr, int tipoDoc = 1)
    {
        // With genera false the base comes from the work copy and the row is added there through
        // App; with true both the base and the new row belong to the table given as app.
        return Modulo->RitDocsGestione(
            genera, tipoDoc, 38, Testa.get(), &Righe, app ? app : &App,
            [this](TDataSet *, bool, bool) {
                // Accepts the row whenever asked; a count of 0 after a run therefore means that no
                // row got as far as this check.
                ++Controlli;
                return true;
            },
            [this] { ++TotaliMerce; },
            // As a document module marks its new rows.
            [this](TDataSet *ds) {
                ++NuoviRecord;
                // FindField instead of FieldByName lets the same callback serve the company's
                // rows, where the Stato column may be absent.
                if (TField *f = ds->FindField(QStringLiteral("Stato")))
                    f->SetAsInteger(2);
                ds->FieldByName(QStringLiteral("KFattCliR"))->SetAsInteger(99);
            });
    }
    // The work copy's rows as "NumOrdine:TipoRigo:Stato", in order.
    std::string Righe_()
    {
        QStringList r;
        QSqlQuery q = Locale.Esegui(QStringLiteral("SELECT NumOrdine, TipoRigo, Stato FROM t_RigheFattCli ORDER BY NumOrdine"));
        while (q.next())
            r << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString() + QLatin1Char(':') + q.value(2).toString();
        return r.join(QLatin1Char(' ')).toStdString();
    }
    // The withholding row of the work copy (TipoRigo 38 not to be deleted).
    QVariant Ritenuta(const char *campo)
    {
        // Leaves out state 3, so after a second run the new row is found and not the one marked
        // for deletion. With no such row the variant is null, which reads as 0 or as an empty
        // text.
        QSqlQuery q = Locale.Esegui(QStringLiteral("SELECT %1 FROM t_RigheFattCli WHERE TipoRigo = 38 AND Stato <> 3").arg(QLatin1String(campo)));
        return q.next() ? q.value(0) : QVariant();
    }
};

TEST_F(RitenuteDocumento, RigoDellaRitenutaSuMetaDellImponibile)
{
    // 700 + 300 of goods after head discounts; the contribution row and the row to be deleted bear none.
    RigheLavoro({"1024 1 0 800 700", "2048 1 2 350 300", "3072 36 2 50 50", "4096 2 0 0 0", "5120 1 3 999 999"});
    // R20 takes 20% of 50% of the base: 1000 * 0.5 * 0.2 = 100, entered as a price of -100 because
    // the withholding lowers the invoice.
    EXPECT_TRUE(Gestione());
    // The new row stands 1024 after the highest order number, 5120 + 1024 = 6144, even though that
    // last row is marked for deletion.
    EXPECT_EQ(Righe_(), std::string("1024:1:0 2048:1:2 3072:36:2 4096:2:0 5120:1:3 6144:38:2"));
    EXPECT_DOUBLE_EQ(Ritenuta("Prezzo").toDouble(), -100);
    EXPECT_DOUBLE_EQ(Ritenuta("Quantita").toDouble(), 1);
    EXPECT_EQ(Ritenuta("Descrizione").toString(), QStringLiteral("Ritenuta d'acconto del 20% su 50% dell'imponibile."));
    EXPECT_EQ(Ritenuta("Note02").toString(), QString());
    // The recovery item's VAT code, revenue type and accounts; the row's competence from the first row.
    EXPECT_EQ(Ritenuta("IdIva").toString(), QStringLiteral("N2"));
    EXPECT_EQ(Ritenuta("IdTipoRicavo").toString(), QStringLiteral("RT"));
    EXPECT_EQ(Ritenuta("IdContoTp").toString(), QStringLiteral("SC"));
    EXPECT_EQ(Ritenuta("IdConto").toString() + Ritenuta("IdContoCCR").toString() + Ritenuta("IdVoceCR").toString() +
                  Ritenuta("IdCommessa").toString(),
              QStringLiteral("0805CC1VC1CM1"));
    EXPECT_EQ(Ritenuta("IdMagazzino").toInt(), 2);
    EXPECT_EQ(Ritenuta("KFattCliT").toInt(), 9);
    EXPECT_TRUE(Ritenuta("DataInizioComp").toString().startsWith(QStringLiteral("2026-11-01")));
    // Valued as an invoice row with the head discounts, since the rate takes them.
    EXPECT_DOUBLE_EQ(Ritenuta("ImportoNetto").toDouble(), -100);
    EXPECT_DOUBLE_EQ(Ritenuta("ImportoNN").toDouble(), -90);
    EXPECT_EQ(Controlli, 1);
    EXPECT_EQ(TotaliMerce, 1);
    EXPECT_EQ(NuoviRecord, 1);
    // App had no new-record handler before the run and must have none after it, or later inserts
    // would still go through this run's callback.
    EXPECT_FALSE(App.OnNewRecord);
    EXPECT_FALSE(Righe.ControlsDisabled());
    EXPECT_EQ(Righe.RecordCount(), 6);
    EXPECT_TRUE(Mostrati().isEmpty());

    // Generated again: the new withholding row goes, a stored one is marked, one row comes after all.
    Locale.ExecuteDirect(QStringLiteral("UPDATE t_RigheFattCli SET Stato = 0 WHERE NumOrdine = 6144"));
    Locale.ExecuteDirect(QStringLiteral("INSERT INTO t_RigheFattCli (Contatore, KFattCliT, NumOrdine, TipoRigo, Stato, Prezzo) VALUES "
                                        "(950, 9, 7168, 38, 2, -5), (951, 9, 8192, 38, 2, -6), (952, 9, 8200, 38, 3, -7)"));
    EXPECT_TRUE(Gestione());
    // 6144 is now stored, so it is marked 3 instead of removed; 7168 and 8192 were new and
    // disappear; 8200 stays marked. The last order number left is 8200, hence 9224.
    EXPECT_EQ(Righe_(), std::string("1024:1:0 2048:1:2 3072:36:2 4096:2:0 5120:1:3 6144:38:3 8200:38:3 9224:38:2"));
    EXPECT_DOUBLE_EQ(Ritenuta("Prezzo").toDouble(), -100);
}

TEST_F(RitenuteDocumento, BasePrimaDegliScontiDiTestaEDecimaliDellaDivisa)
{
    struct Caso {
        const char *nome;
        const char *cliente;
        const char *divisa;
        double prezzo, nn;
        const char *descrizione;
    };
    // 12.5 % on the whole 1000 before head discounts; in a foreign currency at its own decimals.
    const Caso casi[] = {
        {"sul netto", "C002", "EUR", -125, -125, "Ritenuta sul netto del 12,5% su 100% dell'imponibile."},
        {"in dollari", "C002", "USD", -125, -125, "Ritenuta sul netto del 12,5% su 100% dell'imponibile."},
    };
    for (const Caso &c : casi) {
        Cliente(c.cliente);
        Testa->Edit();
        Testa->FieldByName(QStringLiteral("IdDivisa"))->SetAsString(QLatin1String(c.divisa));
        Testa->Post();
        // The net amounts add up to 1000.3 and 12.5% of that is 125.0375; the 900 and 0.27 after
        // head discounts must not be used by this rate.
        RigheLavoro({"1024 1 0 1000 900", "2048 1 0 0.3 0.27"});
        EXPECT_TRUE(Gestione()) << c.nome << Mostrati().join(QLatin1Char('|')).toStdString();
        // Rounding to two decimals in euro gives 125.04, to the dollar's three 125.038; the
        // expected value is the case's -125 less 0.04 or 0.038.
        EXPECT_NEAR(Ritenuta("Prezzo").toDouble(), c.prezzo - (QLatin1String(c.divisa) == QLatin1String("USD") ? 0.038 : 0.04), 1e-9)
            << c.nome;
        // A rate taken before head discounts yields a row free of them too; with them ImportoNN
        // would be 10% smaller.
        EXPECT_DOUBLE_EQ(Ritenuta("ImportoNN").toDouble(), Ritenuta("ImportoNetto").toDouble()) << c.nome;
        EXPECT_EQ(Ritenuta("Descrizione").toString().toStdString(), std::string(c.descrizione)) << c.nome;
        // No recovery item: the VAT code stays, no accounts from it.
        EXPECT_EQ(Ritenuta("IdContoTp").toString(), QString()) << c.nome;
    }
}

TEST_F(RitenuteDocumento, NessunRigoSenzaBaseOSenzaTipiChePortanoRitenuta)
{
    // Rows summing 0: no row, and done.
    RigheLavoro({"1024 1 0 100 100", "2048 1 0 -100 -100"});
    EXPECT_TRUE(Gestione());
    EXPECT_EQ(Righe_(), std::string("1024:1:0 2048:1:0"));
    // With a base of 100 - 100 = 0 the run ends without reaching the row check, yet the totals
    // callback still runs.
    EXPECT_EQ(Controlli, 0);
    EXPECT_EQ(TotaliMerce, 1);
    // No row type bears it: no statement on an empty list, no row, done.
    Esegui(QStringLiteral("DELETE FROM TipiRigoCfg WHERE FlTipoDocumento = 1"));
    EXPECT_EQ(Modulo->RitDocsListaTR(1, 38), QString());
    RigheLavoro({"1024 1 0 100 100"});
    EXPECT_TRUE(Gestione());
    EXPECT_EQ(Righe_(), std::string("1024:1:0"));
    EXPECT_TRUE(Mostrati().isEmpty());
    // A delivery note gets none: its sums stay 0.
    EXPECT_TRUE(Gestione(false, nullptr, 0));
    EXPECT_EQ(Righe_(), std::string("1024:1:0"));
}

TEST_F(RitenuteDocumento, ListaDeiTipiDiRigo)
{
    // Goods and values of every causal, without the excluded ones, CONAI, CONAI-SA, eco-tax and the row itself.
    EXPECT_EQ(Modulo->RitDocsListaTR(1, 38), QStringLiteral("(TipoRigo = 1 OR TipoRigo = 3)"));
    EXPECT_EQ(Modulo->RitDocsListaTR(0, 38), QStringLiteral("(TipoRigo = 1)"));
    // The query itself excludes by number only the row's own type: 36, 37 and 40 also satisfy it,
    // so they are dropped outside this statement.
    EXPECT_EQ(TDMISBas::TestoRitDocsListaTR(1, 38),
              QStringLiteral("SELECT TipoRigo FROM TipiRigoCFG  WHERE FlTipoDocumento = 1 AND IdCausale = N'' AND "
                             "FlClasseRigo = 0 AND FlEscludiImporto = 0  AND TipoRigo <> 38"));
}

TEST_F(RitenuteDocumento, AliquoteDelConto)
{
    const TDateTime data = EncodeDate(2026, 6, 1);
    EXPECT_TRUE(Modulo->CheckContoRitDocs(QStringLiteral("CL"), QStringLiteral("C001"), data));
    // The last day of validity still counts; the day after, checked next, does not.
    EXPECT_TRUE(Modulo->CheckContoRitDocs(QStringLiteral("CL"), QStringLiteral("C001"), EncodeDate(2026, 12, 31)));
    EXPECT_FALSE(Modulo->CheckContoRitDocs(QStringLiteral("CL"), QStringLiteral("C001"), EncodeDate(2027, 1, 1)));
    EXPECT_FALSE(Modulo->CheckContoRitDocs(QStringLiteral("CL"), QStringLiteral("C009"), data));
    EXPECT_EQ(Modulo->GetTipoRigoRitDocsConto(QStringLiteral("CL"), QStringLiteral("C001"), data), 38);
    // -1 stands for no rate valid for the account, so it can't be taken for a row type.
    EXPECT_EQ(Modulo->GetTipoRigoRitDocsConto(QStringLiteral("CL"), QStringLiteral("C009"), data), -1);
    // The master switch decides the check only.
    Config(QStringLiteral("BBAS"), QStringLiteral("00"), QString());
    EXPECT_FALSE(Modulo->CheckContoRitDocs(QStringLiteral("CL"), QStringLiteral("C001"), data));
    EXPECT_EQ(Modulo->GetTipoRigoRitDocsConto(QStringLiteral("CL"), QStringLiteral("C001"), data), 38);
}

TEST_F(RitenuteDocumento, RigheNuoveChiedonoIlRigo)
{
    struct Caso {
        const char *nome;
        const char *cliente;
        int tipoDoc;
        QStringList righe;
        bool atteso;
    };
    // Rows of type 38 are skipped: beside stored rows a new one does not ask for anything, and
    // alone it leaves no row to look at, which counts as true.
    const Caso casi[] = {
        // A new row followed by a stored one still asks for the row.
        {"nuovo poi memorizzato", "C001", 1, {"1024 1 2 10 10", "2048 1 0 10 10"}, true},
        {"tutti memorizzati", "C001", 1, {"1024 1 0 10 10", "2048 1 1 10 10", "3072 38 2 -1 -1"}, false},
        {"solo la ritenuta", "C001", 1, {"3072 38 2 -1 -1"}, true},
        {"cliente senza aliquota", "C009", 1, {"1024 1 2 10 10"}, false},
        {"ddt", "C001", 0, {"1024 1 2 10 10"}, false},
    };
    for (const Caso &c : casi) {
        Cliente(c.cliente);
        // The method under test gets no head: the customer and the date come with the rows, so
        // Cliente has to run before this.
        RigheLavoro(c.righe);
        Righe.First();
        EXPECT_EQ(Modulo->RitDocsTestRigheNuove(38, c.tipoDoc, &Righe), c.atteso) << c.nome;
    }
}

TEST_F(RitenuteDocumento, DescrizioneLungaNelleNote)
{
    Cliente("C003");
    RigheLavoro({"1024 1 0 1000 1000"});
    EXPECT_TRUE(Gestione());
    const QString testo = QStringLiteral("Ritenuta d'acconto su provvigioni di agenzia e mediazione del 20% su 50% "
                                         "dell'imponibile.");
    const QString descrizione = Ritenuta("Descrizione").toString();
    // The full text has 89 characters: the first 79 stay here and the last 10, "mponibile.", go to
    // Note02, cut in mid-word.
    EXPECT_EQ(descrizione.size(), 79);
    EXPECT_EQ(QString(descrizione + Ritenuta("Note02").toString()).toStdString(), testo.toStdString());
}

TEST_F(RitenuteDocumento, GenerataNelleRigheDellaDitta)
{
    TXTable azienda;
    azienda.SetDatabase(&Db);
    azienda.SetTableName(QStringLiteral("FattureCliRighe"));
    azienda.Open();
    // A handler of the table's own, giving key 77: the stored 99 below shows that the run's
    // callback takes its place, and this handler must be back afterwards.
    azienda.OnNewRecord = [](TDataSet *ds) { ds->FieldByName(QStringLiteral("KFattCliR"))->SetAsInteger(77); };
    // Zero amounts here make sure the base can't come from the work copy.
    RigheLavoro({"1024 1 0 0 0"});
    // 900 * 0.5 * 0.2 gives the -90. The order number is 3072 + 1024 = 4096, since row 9216
    // belongs to document 8 and is not looked at.
    EXPECT_TRUE(Gestione(true, &azienda));
    // After the document's last row, on its rows only: 630 + 270 (the contribution row bears none).
    EXPECT_EQ(Valore(QStringLiteral("SELECT NumOrdine || ':' || Prezzo || ':' || KFattCliR FROM FattureCliRighe WHERE TipoRigo = 38"))
                  .toString()
                  .toStdString(),
              "4096:-90.0:99");
    EXPECT_EQ(NuoviRecord, 1);
    EXPECT_TRUE(azienda.OnNewRecord);
    // Generating leaves the work copy alone.
    EXPECT_EQ(Righe_(), std::string("1024:1:0"));
}

TEST_F(RitenuteDocumento, ErroreMostratoEFineEseguita)
{
    // A receiving dataset that is not a table: the message, false, and the end steps all the same.
    RigheLavoro({"1024 1 0 10 10"});
    TXCustomClientDataSet memoria;
    memoria.FieldDefs.Add(QStringLiteral("TipoRigo"), ftInteger);
    memoria.CreateDataSet();
    EXPECT_FALSE(Gestione(true, &memoria));
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Oggetto tabella non corretto: impossibile determinare nome tabella")});
    EXPECT_EQ(TotaliMerce, 1);
    EXPECT_FALSE(Righe.ControlsDisabled());
}

TEST_F(RitenuteDocumento, SistemaRigo)
{
    RigheLavoro({"1024 38 0 -100 -90"});
    App.Open();
    App.First();
    Modulo->RitDocsSistemaRigheDoc(&App, 1);
    // A row that is not being edited is put into edit and posted by the method itself, so the
    // dataset is back in browse.
    EXPECT_EQ(App.State(), dsBrowse);
    // The net value overwrites the one after head discounts: -90 becomes -100.
    EXPECT_DOUBLE_EQ(NumeroCampo(&App, QStringLiteral("ImportoNN")), -100);
    Modulo->RitDocsSistemaRigheDoc(&App, 0);  // other kinds: nothing
}
} // namespace
