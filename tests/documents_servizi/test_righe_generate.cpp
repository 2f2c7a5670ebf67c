// The frame the generated document rows share: removal by row state, numbers after the source
// row, the work-table names, the undo steps of a generation (also after a failure), the default
// valuations and the valuation of an invoice row, over the local work copy of an invoice's rows.
#include "ditta_documenti_servizi.h"

#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/tabella.h"
#include "data/valori_campo.h"
#include "stampa_qt.h"
#include "documents/services/righe_generate.h"

namespace
{
// Document 7 owns the numbers 1024, 1025 and 2048, while 1026 belongs to document 8. A reader that
// forgot to filter by document would take 1026 as used, and the test on the numbers in use would
// notice.
const char *SchemaRigheGenerateFrame = R"(
CREATE TABLE IF NOT EXISTS Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsDivisa VARCHAR(30) COLLATE NOCASE, DecValore SMALLINT NOT NULL DEFAULT 2, DecPrezzo SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise (IdDivisa, DsDivisa, DecValore, DecPrezzo) VALUES ('EUR', 'Euro', 2, 4);
INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, KFattCliR) VALUES (7, 1024, 1), (7, 1025, 2), (7, 2048, 3), (8, 1026, 4);
)";

// The registries' rules a generated row asks for its accounts.
class RegistriRigheGenerateFrame : public IServiziRegistri {
public:
    bool MBASTestProdotto(int, const QString &) override { return false; }
    bool TrovaContropartita(const QString &TipoRicavo, const QString &ContoTp, const QString &Conto, int Magazzino,
                            QString &Ricavo, QString &ContoCCR, QString &VoceCR, QString &Commessa, int FlCR,
                            bool) override
    {
        // Keeps the arguments of the latest call as one text joined by slashes, so a test can
        // check in a single comparison which fields of row and head were passed. A further call
        // overwrites it.
        Richiesta = TipoRicavo + QLatin1Char('/') + ContoTp + QLatin1Char('/') + Conto + QLatin1Char('/') +
                    QString::number(Magazzino) + QLatin1Char('/') + QString::number(FlCR);
        Ricavo = QStringLiteral("RIC01");
        ContoCCR = QStringLiteral("CCR01");
        VoceCR = QStringLiteral("VCR01");
        Commessa = QStringLiteral("COM01");
        return true;
    }
    // Fills in the account and leaves the other three outputs as the caller passed them, so DEF01
    // in a row can be traced to this method and RIC01 to the one above.
    bool CalcolaContiRigo(int, TDataSet *, TDataSet *, QString &IdConto, QString &, QString &, QString &) override
    {
        IdConto = QStringLiteral("DEF01");
        return true;
    }
    QString Richiesta;
};

// Adds a local SQLite work copy to the company database of the base fixture. Two datasets open the
// same work table, one standing for the document's rows and one for the receiver of the generated
// rows, so what one writes the other sees after a refresh.
struct RigheGenerateFrame : DittaDocumentiServizi {
    TXDatabase Locale;
    TXTable Righe;  // tRigheDoc
    TXTable App;    // tRigheApp, over the same work table
    std::unique_ptr<TXCustomClientDataSet> Testa;
    TApplConfig ApplConfigPrima = ApplConfig;
    // Read before the constructor body sets two decimals. The format table is shared by the whole
    // process, so the destructor needs the earlier value.
    int DecimaliContoPrima = Formati().GetDecimali(fnValoreIT);

    RigheGenerateFrame() : DittaDocumentiServizi(QLatin1String(SchemaRigheGenerateFrame))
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
        // One call is enough, since both datasets name the same table.
        Righe.CreaTabella();
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        // The negative sign makes a discount lower the amount: 100 with 10 % becomes 90, not 110.
        ApplConfig.SegnoSconto = -1;
        ApplConfig.NumScontiR = 5;
        ApplConfig.NumScontiT = 5;
        Formati().SetDecimali(fnValoreIT, 2);
        UtenteCorrente().Moduli.Add(QStringLiteral("SCON"));

        Testa = std::make_unique<TXCustomClientDataSet>();
        for (const char *c : {"KFattCliT", "KOrdiniCliT"})
            Testa->FieldDefs.Add(QLatin1String(c), ftInteger);
        for (const char *c : {"Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5", "ScontoPagamento", "Cambio"})
            Testa->FieldDefs.Add(QLatin1String(c), ftFloat);
        for (const char *c : {"IdDivisa", "IdEsenzione", "IdClienteTp", "IdCliente"})
            Testa->FieldDefs.Add(QLatin1String(c), ftWideString, 10);
        Testa->FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
        Testa->CreateDataSet();
        Testa->Append();
        Testa->FieldByName(QStringLiteral("KFattCliT"))->SetAsInteger(7);
        // Both document keys get the same value, so the head can serve whichever key field a
        // document type reads.
        Testa->FieldByName(QStringLiteral("KOrdiniCliT"))->SetAsInteger(7);
        Testa->FieldByName(QStringLiteral("IdDivisa"))->SetAsString(QStringLiteral("EUR"));
        // With an exchange rate of 1 and the head in EUR, the countervalues must equal the
        // amounts, which is why the expected texts repeat the same three numbers twice.
        Testa->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(1);
        // This head discount separates the net amount from the one after head discounts: 90 less 5
        // % is 85.5.
        Testa->FieldByName(QStringLiteral("Sconto1"))->SetAsFloat(5);
        Testa->FieldByName(QStringLiteral("IdClienteTp"))->SetAsString(QStringLiteral("CL"));
        Testa->FieldByName(QStringLiteral("IdCliente"))->SetAsString(QStringLiteral("C001"));
        Testa->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(EncodeDate(2026, 12, 1));
        Testa->Post();
    }
    ~RigheGenerateFrame() override
    {
        // Runs before the base fixture's destructor and puts back the two shared settings, so the
        // decimals and the discount sign chosen here don't leak into other tests.
        ApplConfig = ApplConfigPrima;
        Formati().SetDecimali(fnValoreIT, DecimaliContoPrima);
    }

    void EseguiLocale(const QString &sql) { Locale.ExecuteDirect(sql); }
    // The work table's rows as "NumOrdine:Stato", in order.
    QString StatiRighe()
    {
        QStringList r;
        // Reads through a separate SQL query, so the result shows what is stored in the table and
        // not what a dataset holds in its buffers.
        QSqlQuery q = Locale.Esegui(QStringLiteral("SELECT NumOrdine, Stato FROM t_RigheFattCli ORDER BY NumOrdine"));
        while (q.next())
            r << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString();
        return r.join(QLatin1Char(' '));
    }
    // A row being inserted with quantity, price, first discount and lump-sum flag.
    void NuovoRigo(double quantita, double prezzo, double sconto, int forfait)
    {
        App.Open();
        App.Append();
        App.FieldByName(QStringLiteral("KFattCliT"))->SetAsInteger(7);
        App.FieldByName(QStringLiteral("NumOrdine"))->SetAsInteger(5000);
        App.FieldByName(QStringLiteral("Quantita"))->SetAsFloat(quantita);
        App.FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(prezzo);
        App.FieldByName(QStringLiteral("Sconto1"))->SetAsFloat(sconto);
        App.FieldByName(QStringLiteral("FlPrezzoForf"))->SetAsInteger(forfait);
        // The six amounts start at -1, a value no case expects from a calculation. An amount left
        // untouched therefore differs from one computed as zero. The row stays unposted: the
        // caller has to cancel it or have it completed.
        for (const char *c : {"ImportoLordo", "ImportoNetto", "ImportoNN", "ControvaloreL", "ControvaloreN", "ControvaloreNN"})
            App.FieldByName(QLatin1String(c))->SetAsFloat(-1);
    }
    QString Importi()
    {
        QStringList r;
        for (const char *c : {"ImportoLordo", "ImportoNetto", "ImportoNN", "ControvaloreL", "ControvaloreN", "ControvaloreNN"})
            r << QString::number(NumeroCampo(&App, QLatin1String(c)));
        return r.join(QLatin1Char(' '));
    }
};

TEST_F(RigheGenerateFrame, RimozioneSecondoLoStatoDelRigo)
{
    struct Caso {
        int tipoDoc;
        const char *atteso;
    };
    // Stored rows end at 3, a new row disappears, a row at 3 is never touched; retail sales delete all.
    const Caso casi[] = {{1, "1:3 2:3 4:3"}, {TipoDocVenditaDettaglio, ""}};
    for (const Caso &c : casi) {
        // Each case starts again from four rows, one for each state from 0 to 3. For type 1 the
        // states 0 and 2 become 3, the row with state 1 is deleted and the one already at 3 stays,
        // which gives 1:3 2:3 4:3.
        EseguiLocale(QStringLiteral("DELETE FROM t_RigheFattCli"));
        EseguiLocale(QStringLiteral("INSERT INTO t_RigheFattCli (KFattCliT, NumOrdine, Stato) VALUES "
                                    "(7, 1, 0), (7, 2, 1), (7, 3, 2), (7, 4, 3)"));
        // The rows were written by direct SQL, behind the dataset's back, so it is reopened to
        // load them.
        App.Close();
        App.Open();
        QList<bool> eliminati;
        // The loop has no step of its own. After a deletion the cursor already stands on the
        // following row, and calling Next there would skip one, so it advances just when the row
        // was kept.
        for (App.First(); !App.Eof();) {
            const bool eliminato = RimuoviRigoGenerato(&App, c.tipoDoc);
            eliminati << eliminato;
            if (!eliminato)
                App.Next();
        }
        EXPECT_EQ(StatiRighe(), QLatin1String(c.atteso)) << c.tipoDoc;
        EXPECT_EQ(eliminati.count(true), c.tipoDoc == 1 ? 1 : 4) << c.tipoDoc;
    }
}

TEST_F(RigheGenerateFrame, NumeriDopoIlRigoOrigine)
{
    TNumeriOrdineRighe n;
    for (int v : {10, 11, 2048})
        n.Aggiungi(v);
    // Two generated rows of the source 10 with 11 taken: 12 and 13; a free number right after the source.
    EXPECT_EQ(n.Prossimo(10), 12);
    // Prossimo also reserves the number it returns, without which this second call would give 12
    // again. The same holds for the check on 13 below.
    EXPECT_EQ(n.Prossimo(10), 13);
    EXPECT_EQ(n.Prossimo(2048), 2049);
    EXPECT_TRUE(n.Contiene(13));
    // The last number of the window is still the source's; beyond it there is none.
    for (int v = 3001; v < 3000 + TNumeriOrdineRighe::Passo; ++v)
        n.Aggiungi(v);
    EXPECT_EQ(n.Prossimo(3000), 3000 + TNumeriOrdineRighe::Passo);
    EXPECT_EQ(n.Prossimo(3000), -1);
    EXPECT_EQ(n.Massimo(), 4024);
    EXPECT_EQ(ErroreNumOrdineRAE(), QStringLiteral("Errore in salvataggio rigo RAEE: "));
    EXPECT_EQ(ErroreNumOrdineCONAI(), QStringLiteral("Errore in salvataggio rigo CONAI: "));
}

TEST_F(RigheGenerateFrame, NumeriInUsoPerModoDiLavoro)
{
    // The work table differs from the company table on purpose: here 1025 is free, there it is
    // taken. The number returned for the source 1024 thus tells which table was read.
    EseguiLocale(QStringLiteral("INSERT INTO t_RigheFattCli (KFattCliT, NumOrdine, Stato) VALUES (7, 1024, 0), (7, 1030, 2)"));
    Righe.Open();
    TNumeriOrdineRighe n;
    // Editing: every number of the work table, through the module's reader when there is one.
    n.Leggi(false, 1, Testa.get(), &Righe, &App, Modulo->QLeggiNumOrdini());
    EXPECT_EQ(n.Conta(), 2);
    EXPECT_EQ(n.Prossimo(1024), 1025);
    TXQuery q;
    q.SetDatabase(&Locale);
    // Leggi starts from an empty set: the 1025 reserved just above is gone and the count is 2
    // again. The query passed in is left closed.
    n.Leggi(false, 1, Testa.get(), &Righe, &App, &q);
    EXPECT_EQ(n.Conta(), 2);
    EXPECT_FALSE(q.Active());
    // Generating: the document's rows in the company table that receives the generated rows.
    TXTable azienda;
    azienda.SetDatabase(&Db);
    azienda.SetTableName(QStringLiteral("FattureCliRighe"));
    // With the first argument true the numbers come from the receiving table, filtered by the
    // head's key 7. After 1024 the number 1025 is taken, so 1026 is given although document 8 uses
    // it.
    n.Leggi(true, 1, Testa.get(), &Righe, &azienda, nullptr);
    EXPECT_EQ(n.Conta(), 3);
    EXPECT_EQ(n.Prossimo(1024), 1026);
    // Retail sales: the rows of the receiving dataset, its position kept.
    App.Open();
    // Moves off the first row, so that the check on 1030 proves the position was put back after
    // the scan.
    App.Last();
    n.Leggi(false, TipoDocVenditaDettaglio, Testa.get(), &Righe, &App, nullptr);
    EXPECT_EQ(n.Conta(), 2);
    EXPECT_EQ(InteroCampo(&App, QStringLiteral("NumOrdine")), 1030);
}

TEST_F(RigheGenerateFrame, NomeTabellaSoloDaTabelle)
{
    TXClientTable chiave;
    chiave.SetXTableName(QStringLiteral("t_RigheOrdCli"));
    EXPECT_EQ(NomeTabellaRigheGenerate(&chiave), QStringLiteral("t_RigheOrdCli"));
    EXPECT_EQ(NomeTabellaRigheDoc(&Righe), QStringLiteral("t_RigheFattCli"));
    TXCustomClientDataSet memoria;
    TXQuery query;
    // Neither an in-memory dataset nor a query has a table name to offer. The general function
    // answers with an empty text, while the two specific ones throw, each with its own message.
    for (TDataSet *ds : std::initializer_list<TDataSet *>{&memoria, &query}) {
        EXPECT_EQ(NomeTabellaRigheGenerate(ds), QString());
        try {
            NomeTabellaRigheDoc(ds);
            // Reached only if the call above returned normally, which would be a failure here.
            ADD_FAILURE();
        } catch (const EXError &e) {
            EXPECT_EQ(TestoEccezione(e),
                      QStringLiteral("Oggetto tRigheDoc non corretto: impossibile determinare nome tabella"));
        }
        try {
            NomeTabellaRigheApp(ds);
            ADD_FAILURE();
        } catch (const EXError &e) {
            EXPECT_EQ(TestoEccezione(e), QStringLiteral("Oggetto tabella non corretto: impossibile determinare nome tabella"));
        }
    }
    // The reading of the numbers stops on the same messages, before any statement.
    TNumeriOrdineRighe n;
    // The wrong dataset sits in a different place in the two calls: in editing mode the name is
    // taken from the document's rows, in generating mode from the receiving table.
    EXPECT_THROW(n.Leggi(false, 1, Testa.get(), &memoria, &App, nullptr), EXError);
    EXPECT_THROW(n.Leggi(true, 1, Testa.get(), &Righe, &memoria, nullptr), EXError);
    // A type without generated rows gives a null pointer, so a caller with an unchecked type must
    // test the result before reading its fields.
    EXPECT_EQ(TipoDocRigheGenerate(3), nullptr);
    EXPECT_EQ(QLatin1String(TipoDocRigheGenerate(4)->CampoKRigo), QStringLiteral("KOfferteCliR"));
    EXPECT_EQ(QLatin1String(TipoDocRigheGenerate(21)->TabellaRighe), QStringLiteral("CLVFattureRighe"));
}

TEST_F(RigheGenerateFrame, CorniceRipristinaAncheDopoUnErrore)
{
    // Rows written by hand take counters the table's own will not reach.
    EseguiLocale(QStringLiteral("INSERT INTO t_RigheFattCli (Contatore, KFattCliT, NumOrdine, Stato, KFattCliR) VALUES "
                                "(901, 7, 1024, 0, 1), (902, 7, 2048, 0, 2)"));
    Righe.Open();
    // Starts on the last row, so that finding RecNo 1 inside the frame shows that the cursor was
    // really moved.
    Righe.Last();
    int propri = 0, evento = 0, totali = 0;
    App.OnNewRecord = [&](TDataSet *) { ++propri; };
    // The normal pass runs first and its posted row stays in the table. Two initial rows plus that
    // one make the three expected after both passes, since the failing pass adds none.
    for (bool errore : {false, true}) {
        SCOPED_TRACE(errore);
        propri = evento = totali = 0;
        Righe.DisableControls();  // the caller's own, which must stay
        try {
            // The frame puts the caller's event in place of the dataset's own handler and opens
            // App if it is closed. It lives inside the try block, so when the exception is caught
            // its destructor has already run.
            TCorniceRigheGenerate cornice(false, 1, &Righe, &App, [&] { ++totali; }, [&](TDataSet *) { ++evento; });
            cornice.DisabilitaControlli();
            EXPECT_EQ(Righe.RecNo(), 1);
            EXPECT_TRUE(App.Active());
            App.Append();
            App.FieldByName(QStringLiteral("KFattCliT"))->SetAsInteger(7);
            App.FieldByName(QStringLiteral("NumOrdine"))->SetAsInteger(errore ? 3000 : 1025);
            App.FieldByName(QStringLiteral("KFattCliR"))->SetAsInteger(errore ? 4 : 3);
            App.FieldByName(QStringLiteral("Stato"))->SetAsInteger(StatoRigoNuovo);
            // Thrown with the row still in insert state, so the frame has to cancel it while the
            // stack unwinds. Otherwise App would not be back in browse state below.
            if (errore)
                throw EXError(QStringLiteral("guasto"));
            App.Post();
            // Termina runs the closing steps at once, totals included. The count is still 1 after
            // the block, so the destructor doesn't repeat them. In the failing pass this line is
            // skipped and the destructor does the work.
            cornice.Termina();
            EXPECT_EQ(totali, 1);
        } catch (const EXError &e) {
            EXPECT_TRUE(errore) << TestoEccezione(e).toStdString();
        }
        EXPECT_EQ(totali, 1);
        EXPECT_EQ(evento, 1);
        EXPECT_EQ(propri, 0);
        EXPECT_EQ(App.State(), dsBrowse);
        // Refreshed: the generated row is among the rows; the half-written one is not.
        EXPECT_EQ(Righe.RecordCount(), 3);
        // Disabling is counted: the frame gives back its own level and leaves the caller's, which
        // a single EnableControls then releases.
        EXPECT_TRUE(Righe.ControlsDisabled());
        Righe.EnableControls();
        EXPECT_FALSE(Righe.ControlsDisabled());
        // An empty insertion is enough to fire OnNewRecord and show that the dataset's own handler
        // is back in place.
        App.Append();
        App.Cancel();
        EXPECT_EQ(propri, 1);
    }
    // Without an event of the caller the dataset keeps its own handler throughout.
    propri = 0;
    {
        TCorniceRigheGenerate cornice(true, 1, &Righe, &App, nullptr, nullptr);
        App.Append();
        App.Cancel();
        cornice.Termina();
    }
    EXPECT_EQ(propri, 1);
}

TEST_F(RigheGenerateFrame, CalcolaImportiRigoFatturaESconti)
{
    struct Caso {
        const char *nome;
        int tipoDoc;
        bool scontiTesta;
        int forfait;
        // Worked on the first case: 2 x 50 is 100 gross, less 10 % is 90 net, less the head's 5 %
        // is 85.5. With the lump-sum flag the price is the whole amount, so the quantity drops out
        // and 50 gives 45.
        const char *atteso;  // lordo netto NN, controvalori L N NN
    };
    // 2 x 50 with 10 % off on the row and 5 % off on the head (discounts lower the value).
    const Caso casi[] = {
        {"sconti di testa", 1, true, 0, "100 90 85.5 100 90 85.5"},
        {"senza sconti di testa", 1, false, 0, "100 90 90 100 90 90"},
        {"forfait", 1, false, 1, "50 45 45 50 45 45"},
        {"ddt: nulla", 0, true, 0, "-1 -1 -1 -1 -1 -1"},
    };
    for (const Caso &c : casi) {
        NuovoRigo(2, 50, 10, c.forfait);
        Modulo->CalcolaImportiRigo(Testa.get(), &App, c.tipoDoc, QStringLiteral("KFattCliT"), QStringLiteral("KFattCliR"),
                                   c.scontiTesta);
        EXPECT_EQ(Importi(), QLatin1String(c.atteso)) << c.nome;
        // The calculation writes into the row without posting it, so cancelling discards it and
        // the next case can insert the same number again.
        App.Cancel();
    }
}

TEST_F(RigheGenerateFrame, ValutazionePredefinitaPerFamiglia)
{
    struct Caso {
        const char *nome;
        TFamigliaRigheGenerate famiglia;
        int tipoDoc;
        const char *scon;
        int forfait;
        // The eco-tax ignores row and head discounts, so all six are 100. The contribution without
        // the options takes 90 as its gross too. For a lump sum in an invoice the chain is 50, 45
        // and 42.75, that is 45 less 5 %.
        const char *atteso;
    };
    const Caso casi[] = {
        {"eco-tassa: tutto lordo", TFamigliaRigheGenerate::RAE, 1, "", 0, "100 100 100 100 100 100"},
        {"contributo senza sconti di testa", TFamigliaRigheGenerate::CONAI, 1, "", 0, "90 90 90 90 90 90"},
        {"contributo con sconti di testa", TFamigliaRigheGenerate::CONAI, 1, "FlGesConai=1\nFlGesScT=1", 0,
         "100 90 85.5 100 90 85.5"},
        {"spese", TFamigliaRigheGenerate::Spese, 1, "", 0, "100 90 85.5 100 90 85.5"},
        {"forfait in fattura", TFamigliaRigheGenerate::Spese, 1, "", 1, "50 45 42.75 50 45 42.75"},
        // The lump-sum flag counts for delivery notes, invoices and orders only.
        {"forfait in offerta", TFamigliaRigheGenerate::RAE, 4, "", 1, "100 100 100 100 100 100"},
    };
    for (const Caso &c : casi) {
        // The options are passed anew before each valuation, so a case does not run with those of
        // the case before it.
        Config(QStringLiteral("SCON"), QStringLiteral("01"), QLatin1String(c.scon));
        NuovoRigo(2, 50, 10, c.forfait);
        ValutaRigoGenerato(c.famiglia, c.tipoDoc, Testa.get(), &App);
        EXPECT_EQ(Importi(), QLatin1String(c.atteso)) << c.nome;
        App.Cancel();
    }
}

TEST_F(RigheGenerateFrame, CompletaRigoEsenzioneContiControllo)
{
    RegistriRigheGenerateFrame registri;
    // The services are reached through a global pointer and registri is a local object, so the
    // pointer must be withdrawn before the test returns.
    InstallaServiziRegistri(&registri);
    struct Caso {
        const char *nome;
        TContiRigoGenerato conti;
        bool callback;
        const char *atteso;  // IdIva IdContoTp IdConto IdContoCCR IdVoceCR IdCommessa
    };
    const Caso casi[] = {
        {"conti propri", {false, "RAE01", "", "VRA", ""}, false, "E15||RAE01||VRA|"},
        {"contropartita", {true, "RAE01", "", "", ""}, false, "E15|SC|RIC01|CCR01|VCR01|COM01"},
        {"conto dal servizio", {false, "", "", "", ""}, true, "E15||DEF01|||"},
    };
    // The exemption code on the head takes the place of the VAT code on the row, hence E15 at the
    // start of all three expected texts.
    Testa->Edit();
    Testa->FieldByName(QStringLiteral("IdEsenzione"))->SetAsString(QStringLiteral("E15"));
    Testa->Post();
    for (const Caso &c : casi) {
        int controlli = 0, valutazioni = 0, predefinite = 0;
        NuovoRigo(2, 50, 0, 0);
        // Revenue type and warehouse are what the counterpart search reads from the row. They must
        // be set before the row is completed.
        App.FieldByName(QStringLiteral("IdTipoRicavo"))->SetAsString(QStringLiteral("TR1"));
        App.FieldByName(QStringLiteral("IdMagazzino"))->SetAsInteger(3);
        App.FieldByName(QStringLiteral("TipoRigo"))->SetAsInteger(40);
        // Stays empty unless the case asks for a callback. An empty one makes the completion fall
        // back on the default valuation, so exactly one of the two counters goes up.
        TXCalcolaImportiRigoDoc calcola;
        if (c.callback)
            calcola = [&](TDataSet *t, TDataSet *r, bool daCalc) {
                EXPECT_EQ(t, Testa.get());
                EXPECT_EQ(r, &App);
                EXPECT_FALSE(daCalc);
                ++valutazioni;
            };
        CompletaRigoGenerato(Modulo.get(), 1, Testa.get(), &App, c.conti, calcola, [&] { ++predefinite; },
                             [&](TDataSet *ds, bool check, bool blocco) {
                                 // The check sees the row before it is posted, still in insert
                                 // state. It returns false and the row is posted all the same, as
                                 // the browse state after the call shows.
                                 EXPECT_EQ(ds->State(), dsInsert);
                                 EXPECT_TRUE(check);
                                 EXPECT_FALSE(blocco);
                                 ++controlli;
                                 return false;
                             });
        EXPECT_EQ(App.State(), dsBrowse) << c.nome;
        QStringList r;
        for (const char *f : {"IdIva", "IdContoTp", "IdConto", "IdContoCCR", "IdVoceCR", "IdCommessa"})
            r << TestoCampo(&App, QLatin1String(f));
        EXPECT_EQ(r.join(QLatin1Char('|')), QLatin1String(c.atteso)) << c.nome;
        EXPECT_EQ(controlli, 1) << c.nome;
        EXPECT_EQ(valutazioni, c.callback ? 1 : 0) << c.nome;
        EXPECT_EQ(predefinite, c.callback ? 0 : 1) << c.nome;
        // The row has been posted by now, so Cancel would not remove it. Deleting it leaves the
        // work table empty for the next case.
        App.Delete();
    }
    // The parts are the row's revenue type, the head's customer type and code, the row's warehouse
    // and the FlCR argument, here 0.
    EXPECT_EQ(registri.Richiesta, QStringLiteral("TR1/CL/C001/3/0"));
    InstallaServiziRegistri(nullptr);
}
} // namespace
