// Advance invoices reversed on the final invoice, product durations and the payment they impose,
// and the contribution charged on invoices.
#include "ditta_vendite.h"

#include "context/record_condivisi.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_provvigioni.h"
#include "context/servizi_registri.h"
#include "data/client_table.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/valori_campo.h"
#include "documents/services/dmis_bas.h"

namespace
{
struct AnticipiVendite : DittaVendite {
    // Copies the global configuration when the fixture is built. A derived fixture changes it only
    // in its own constructor, which runs later, so the copy still holds the earlier values.
    TApplConfig ApplConfigSalvata = ApplConfig;

    AnticipiVendite()
    {
        Esegui(QStringLiteral("CREATE TABLE IF NOT EXISTS Clienti (IdContoTp VARCHAR(2) NOT NULL DEFAULT 'CL', IdConto "
                              "VARCHAR(8) NOT NULL, IdPagamento VARCHAR(3) NOT NULL DEFAULT '', FlApplicaContributo "
                              "SMALLINT NOT NULL DEFAULT 0, PRIMARY KEY (IdContoTp, IdConto))"));
        // Customer 1 pays with RB6 and is charged the contribution; customer 2 is not. The account
        // type is left to its default.
        Esegui(QStringLiteral("INSERT INTO Clienti (IdConto, IdPagamento, FlApplicaContributo) VALUES "
                              "('00000001', 'RB6', 1), ('00000002', 'RD', 0)"));
        // LATTE is the one product with a duration. PILE costs a flat 5 whatever the quantity,
        // OLIO costs 5 for each unit, and VITE has neither a contribution nor a text.
        Esegui(QStringLiteral("INSERT INTO Articoli (IdProdotto, DsProdotto, FlDurata, ImportoContributo, FlContributoForf, "
                              "IdTestoContributo) VALUES ('LATTE', 'Latte fresco', 30, 0, 0, 0), "
                              "('PILE', 'Pile stilo', 0, 5, 1, 60), ('OLIO', 'Olio motore', 0, 5, 0, 61), "
                              "('VITE', 'Viti', 0, 0, 0, 0)"));
        // For a duration of 30, RB9 turns into RD3 and RB6 into RD6. The code BB, used on some
        // invoices below, is left out on purpose to have a payment with no alternative.
        Esegui(QStringLiteral("INSERT INTO PagamentiDurate (IdPagamento, FlDurata, IdPagamentoDurata) VALUES "
                              "('RB9', 30, 'RD3'), ('RB6', 30, 'RD6')"));
        // Texts 60 and 61 belong to the products, while 50 is the general one used when no product
        // text applies. They exist in language 0 only.
        Esegui(QStringLiteral("INSERT INTO TestiStampe (CodStampa, IdLingua, DsTesto, NoteTesta) VALUES "
                              "(60, 0, 'Pile', 'Contributo pile'), (61, 0, 'Oli', 'Contributo oli'), "
                              "(50, 0, 'Contributo', 'Contributo ambientale assolto')"));
    }
    ~AnticipiVendite() override
    {
        // The configuration and the row type cache outlive the fixture. Without these two steps
        // the next test would work with discount rules and row types taken from a database that is
        // gone.
        ApplConfig = ApplConfigSalvata;
        SvuotaCacheTipiRigoDoc();
    }

    // An editable dataset over a table, opened empty; Locate reads a row by its key.
    std::unique_ptr<TXClientTable> Tabella(const char *tabella, const char *chiave)
    {
        auto t = std::make_unique<TXClientTable>();
        t->SetDBConnection(&Db);
        t->SetXTableName(QLatin1String(tabella));
        t->SetIndexFieldNames(QLatin1String(chiave));
        // This condition matches no row, so the dataset opens with its fields but without records;
        // a test has to Locate a key before it reads or changes a row.
        t->SetXWhereVuoto(QStringLiteral("1 = 0"));
        t->Open();
        return t;
    }

    std::unique_ptr<TXClientDataSet> Query(const QString &sql)
    {
        auto q = std::make_unique<TXClientDataSet>();
        q->SetDBConnection(&Db);
        q->SetCommandText(sql);
        // The query runs at once, so the rows a test needs must be inserted before this is called.
        q->Open();
        return q;
    }
};

TEST_F(AnticipiVendite, DurataDelProdottoEControlloControIlDocumento)
{
    // The setting supplies the duration when there is no product code: the empty code below gives
    // 15, while a code that is not in the table gives 0.
    Config(QStringLiteral("SVEN"), QStringLiteral("FlRaggruppaRigheNoAA=15"));
    EXPECT_EQ(Modulo->ProdottiAA_LeggiDurata(QStringLiteral("LATTE")), 30);
    EXPECT_EQ(Modulo->ProdottiAA_LeggiDurata(QStringLiteral("ASSENTE")), 0);
    EXPECT_EQ(Modulo->ProdottiAA_LeggiDurata(QString()), 15);
    // A product code is a literal, never part of the statement.
    EXPECT_EQ(Modulo->ProdottiAA_LeggiDurata(QStringLiteral("X' OR '1'='1")), 0);

    // A negative document duration accepts any product. A negative product duration makes the
    // method read it from the product: LATTE then counts as 30 and VITE as 0.
    struct Caso {
        int doc, art;
        const char *prodotto;
        bool esito;
        const char *messaggio;
    };
    // In the fourth case VITE passes although its own duration is 0, because the 30 given by the
    // caller is used without reading the product. The last two cases read the product and find 30
    // against 0, then 0 against 30, each with its own message.
    const Caso casi[] = {
        {-1, 30, "LATTE", true, ""},
        {-2, 0, "VITE", true, ""},
        {30, -1, "LATTE", true, ""},
        {30, 30, "VITE", true, ""},
        {0, -1, "LATTE", false,
         "L'articolo <LATTE> prevede una durata di 30 giorni e il documento non è stato impostato per gestire tale durata"},
        {30, -1, "VITE", false,
         "Il documento prevede il trattamento di articoli con durata pari a 30 giorni e l'articolo <VITE> non prevede "
         "tale durata"},
    };
    for (const Caso &c : casi) {
        // The message starts with an old text, so the cases that succeed also prove that it is
        // emptied.
        QString msg = QStringLiteral("vecchio");
        EXPECT_EQ(Modulo->ProdottiAA_TestDurata(c.doc, c.art, QLatin1String(c.prodotto), msg), c.esito) << c.doc << c.prodotto;
        EXPECT_EQ(msg, QString::fromUtf8(c.messaggio)) << c.doc << c.prodotto;
    }
}

TEST_F(AnticipiVendite, PagamentoPerLaDurataEDomandaSulPagamentoDelCliente)
{
    // Head 4 has no duration, and heads 2, 3 and 5 have the payment BB. There are three of these
    // so that each way of handling the question starts from an untouched head.
    Esegui(QStringLiteral("INSERT INTO FattureCliTeste (KFattCliT, Anno, Serie, Numero, IdCliente, IdPagamento, FlDurata, "
                          "IdEsclusione) VALUES (1, 2026, 1, 1, '00000001', 'RB9', 30, 'E01'), "
                          "(2, 2026, 1, 2, '00000001', 'BB', 30, ''), (3, 2026, 1, 3, '00000001', 'BB', 30, ''), "
                          "(4, 2026, 1, 4, '00000001', 'RB9', 0, 'E01'), (5, 2026, 1, 5, '00000001', 'BB', 30, '')"));
    auto teste = Tabella("FattureCliTeste", "KFattCliT");
    // Moves to a head, runs the calculation and returns payment and exclusion joined by a slash,
    // as they stand in the dataset. Nothing is posted, so the table keeps its first values.
    auto pagamento = [&](int k, bool richiedi) -> QString {
        EXPECT_TRUE(teste->Locate(QStringLiteral("KFattCliT"), k, {}));
        Modulo->ProdottiAA_CalcolaPagamento(teste.get(), richiedi);
        return TestoCampo(teste.get(), QStringLiteral("IdPagamento")) + QLatin1Char('/') +
               TestoCampo(teste.get(), QStringLiteral("IdEsclusione"));
    };
    // Without the setting nothing changes.
    EXPECT_EQ(pagamento(1, true), QStringLiteral("RB9/E01"));
    // Written by hand because this option lives under configuration number 00, while Config writes
    // 01. For the same reason the cached options have to be cleared here explicitly.
    Esegui(QStringLiteral("INSERT OR REPLACE INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BBAS', '00', "
                          "'FlNormativaArt62=1')"));
    ConfigDitta->Clear();
    // Cancelling drops a pending change, so the next calculation on this head starts again from
    // the stored RB9 and E01.
    teste->Cancel();
    // RB9 with a duration of 30 becomes RD3, and the exclusion code is emptied along with the
    // change.
    EXPECT_EQ(pagamento(1, true), QStringLiteral("RD3/"));
    teste->Cancel();
    EXPECT_EQ(pagamento(4, true), QStringLiteral("RB9/E01")); // no duration on the head
    EXPECT_TRUE(Mostrati().isEmpty());
    // Not found and not asked: unchanged.
    EXPECT_EQ(pagamento(2, false), QStringLiteral("BB/"));
    EXPECT_TRUE(Mostrati().isEmpty());
    // Asked, No preselected: unchanged.
    EXPECT_EQ(pagamento(3, true), QStringLiteral("BB/"));
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati.at(0).testo,
              QStringLiteral("Attenzione: non è stato trovato nessun pagamento alternativo in base alla durata per il codice "
                             "<BB>. Utilizzo pagamento del cliente ?"));
    // Buttons are counted from 0, so 1 is the No that is taken when the test gives no answer.
    EXPECT_EQ(Ui.MessaggiPersonalizzati.at(0).predefinito, 1);
    // Yes: the customer's payment RB6 has a payment for the duration.
    Ui.RispondiIndice(0);
    EXPECT_EQ(pagamento(5, true), QStringLiteral("RD6/"));
}

TEST_F(AnticipiVendite, ValoreDelContributoPerPercentualeForfaitOPerUnita)
{
    // On invoice 1 the contribution is 5 flat for PILE plus 3 x 5 for OLIO, 20 in all; VITE and
    // the row without a product add nothing.
    Esegui(QStringLiteral("INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, KFattCliR, IdProdotto, Quantita, FattConvProd) "
                          "VALUES (1, 1, 11, 'PILE', 3, 1), (1, 2, 12, 'OLIO', 3, 1), (1, 3, 13, 'VITE', 7, 1), "
                          "(1, 4, 14, '', 0, 1), (2, 1, 21, 'OLIO', 2, 2.5)"));
    auto righe = Query(QStringLiteral("SELECT * FROM FattureCliRighe WHERE KFattCliT = 1 ORDER BY NumOrdine"));
    auto righe2 = Query(QStringLiteral("SELECT * FROM FattureCliRighe WHERE KFattCliT = 2 ORDER BY NumOrdine"));
    // Starts from the second row, so the check at the end can tell whether the method, which has
    // to read all the rows, comes back to where it was.
    righe->Next();
    struct Caso {
        TDataSet *righe;
        double cambio, perc, totale, atteso;
    };
    // The percentage and the products both give 20 here, so it is the case with -2 that shows the
    // percentage is really used. An exchange rate of 2 halves the 20 to 10, while a rate of 0 must
    // not be divided by. On the second invoice 2 x 2.5 x 5 gives 25.
    const Caso casi[] = {
        {righe.get(), 1, 2, 1000, 20},    // the percentage wins over the products
        {righe.get(), 1, -2, 1000, -20},  // a negative percentage as given
        {righe.get(), 1, 2, 0, 20},       // no total: the products (5 flat + 3 x 5)
        {righe.get(), 1, 0, 1000, 20},
        {righe.get(), 0, 0, 0, 20},       // no exchange rate: the base-currency sum
        {righe.get(), 2, 0, 0, 10},
        {righe2.get(), 1, 0, 0, 25},      // per unit with the conversion factor
    };
    for (const Caso &c : casi)
        EXPECT_DOUBLE_EQ(Modulo->CalcolaValoreContributo(c.righe, c.cambio, 2, c.perc, c.totale), c.atteso)
            << c.cambio << " " << c.perc << " " << c.totale;
    EXPECT_EQ(InteroCampo(righe.get(), QStringLiteral("NumOrdine")), 2); // the current row is kept
}

TEST_F(AnticipiVendite, TestoDelContributoEIlTestoDiStampa50)
{
    // The head's value matters as well as the rows: invoice 3 has a product with its own text, but
    // its contribution is 0.
    Esegui(QStringLiteral("INSERT INTO FattureCliTeste (KFattCliT, Anno, Serie, Numero, ValoreContributo) VALUES "
                          "(1, 2026, 1, 1, 20), (2, 2026, 1, 2, 5), (3, 2026, 1, 3, 0)"));
    Esegui(QStringLiteral("INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, KFattCliR, IdProdotto, Quantita) VALUES "
                          "(1, 1, 11, 'PILE', 3), (1, 2, 12, 'OLIO', 3), (1, 3, 13, 'PILE', 1), (2, 1, 21, 'VITE', 1), "
                          "(3, 1, 31, 'PILE', 1)"));
    // PILE is on two rows, yet its text appears once. The texts follow the order of the rows and
    // are separated by a line break.
    EXPECT_EQ(Modulo->CalcolaTestoContributo(1, 0), QStringLiteral("Contributo pile\r\nContributo oli"));
    // VITE has no text code, so the general text is used even though the invoice has a
    // contribution of 5.
    EXPECT_EQ(Modulo->CalcolaTestoContributo(2, 0), QStringLiteral("Contributo ambientale assolto"));
    EXPECT_EQ(Modulo->CalcolaTestoContributo(3, 0), QStringLiteral("Contributo ambientale assolto"));
    EXPECT_EQ(Modulo->CalcolaTestoContributo(1, 7), QString()); // no text in that language
}

TEST_F(AnticipiVendite, ContributoDellaFatturaGenerataEDelDocumentoInModifica)
{
    // Both heads start from 99, a value no calculation here gives, so 20 and 0 can only come from
    // the method.
    Esegui(QStringLiteral("INSERT INTO FattureCliTeste (KFattCliT, Anno, Serie, Numero, IdCliente, Cambio, ValoreContributo) "
                          "VALUES (1, 2026, 1, 1, '00000001', 1, 99), (2, 2026, 1, 2, '00000002', 1, 99)"));
    Esegui(QStringLiteral("INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, KFattCliR, IdProdotto, Quantita, FattConvProd) "
                          "VALUES (1, 1, 11, 'PILE', 3, 1), (1, 2, 12, 'OLIO', 3, 1), (2, 1, 21, 'OLIO', 3, 1)"));
    auto teste = Tabella("FattureCliTeste", "KFattCliT");
    auto righe1 = Query(QStringLiteral("SELECT * FROM FattureCliRighe WHERE KFattCliT = 1"));
    auto righe2 = Query(QStringLiteral("SELECT * FROM FattureCliRighe WHERE KFattCliT = 2"));
    ASSERT_TRUE(teste->Locate(QStringLiteral("KFattCliT"), 1, {}));
    // The rate comes from the head and the flag from the customer: customer 1 is charged 5 flat
    // for PILE plus 3 x 5 for OLIO.
    Modulo->AggiornaValoreContributo(teste.get(), righe1.get());
    EXPECT_DOUBLE_EQ(NumeroCampo(teste.get(), QStringLiteral("ValoreContributo")), 20);
    teste->Post();
    ASSERT_TRUE(teste->Locate(QStringLiteral("KFattCliT"), 2, {}));
    Modulo->AggiornaValoreContributo(teste.get(), righe2.get()); // customer without the contribution
    EXPECT_DOUBLE_EQ(NumeroCampo(teste.get(), QStringLiteral("ValoreContributo")), 0);
    teste->Cancel();

    // The document being edited: the head's flag and percentage come from its form.
    auto testa = Query(QStringLiteral("SELECT KFattCliT, Cambio, ValoreContributo, 1 AS _FlApplicaContributo, "
                                      "0.0 AS PercContributo FROM FattureCliTeste WHERE KFattCliT = 1"));
    // The document total would matter only with a percentage. Here that is 0, so the value comes
    // from the products and is again 20.
    auto totali = Query(QStringLiteral("SELECT 1000.0 AS TotDocumento"));
    TKFormati formati;
    // The formats are a copy with decimals and pattern fixed here, so the amounts in the question
    // do not depend on the global formats and those stay unchanged.
    formati.Assegna(Formati());
    formati.SetDecimali(fnValoreES, 2);
    formati.SetDisplay(fnValoreES, QStringLiteral("#,##0.00"));
    // The structure holds plain pointers, so the datasets and the formats must live as long as it
    // is used. The last value says whether the user has changed anything.
    TParAssContributoDoc p{testa.get(), righe1.get(), totali.get(), &formati, false};
    testa->Edit();
    // A 7 differs from the calculated 20, so each step below shows whether the value was kept or
    // replaced.
    testa->FieldByName(QStringLiteral("ValoreContributo"))->SetAsFloat(7);
    Modulo->AssegnaValoreContributoDocumenti(p); // nothing changed by the user: kept
    EXPECT_DOUBLE_EQ(NumeroCampo(testa.get(), QStringLiteral("ValoreContributo")), 7);
    EXPECT_TRUE(Mostrati().isEmpty());
    // With this flag set, a value that differs from the calculated one leads to a question, and
    // the default answer leaves the 7 in place.
    p.FlDatiModificati = true;
    Modulo->AssegnaValoreContributoDocumenti(p); // asked, No preselected
    EXPECT_DOUBLE_EQ(NumeroCampo(testa.get(), QStringLiteral("ValoreContributo")), 7);
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(Ui.MessaggiPersonalizzati.at(0).testo,
              QStringLiteral("Il contributo calcolato risulta di <20,00>, \nil valore attualmente presente è di <7,00>.\n"
                             "Aggiorno il contributo con il valore ricalcolato ?"));
    EXPECT_EQ(Ui.MessaggiPersonalizzati.at(0).predefinito, 1);
    Ui.RispondiIndice(0);
    Modulo->AssegnaValoreContributoDocumenti(p);
    EXPECT_DOUBLE_EQ(NumeroCampo(testa.get(), QStringLiteral("ValoreContributo")), 20);
    // With the flag off on the form the contribution is 0, whatever the products would give. The
    // flag is read from this dataset, not from the customer, who still has it on.
    testa->FieldByName(QStringLiteral("_FlApplicaContributo"))->SetAsInteger(0);
    Modulo->AssegnaValoreContributoDocumenti(p);
    EXPECT_DOUBLE_EQ(NumeroCampo(testa.get(), QStringLiteral("ValoreContributo")), 0);
    testa->Cancel();
}

// An order row of 10 at 100 with a 10 % row discount, two advances of 200 and 300 on invoices 101
// and 102, a final invoice 500 being built.
struct StornoAnticipiVendite : AnticipiVendite {
    StornoAnticipiVendite()
    {
        // With the sign at -1 a discount of 10 lowers the price, from 100 to 90. One discount is
        // read from the row and none from the head.
        ApplConfig.SegnoSconto = -1;
        ApplConfig.NumScontiR = 1;
        ApplConfig.NumScontiT = 0;
        // Orders are document type 2 and invoices type 1. On orders, row type 1 has a value, type
        // 2 is a description and type 3 is left out of the value; on invoices, type 4 marks the
        // expense recovery rows and is the one a reversal must take.
        Esegui(QStringLiteral("INSERT INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, FlClasseRigo, FlEscludiImporto, "
                              "FlVociRecSpesa) VALUES (2, '', 1, 0, 0, 0), (2, '', 2, 2, 0, 0), (2, '', 3, 0, 1, 0), "
                              "(1, '', 1, 0, 0, 0), (1, '', 4, 0, 0, 1)"));
        Esegui(QStringLiteral("INSERT INTO TipiRigo (TipoRigo, DsTipoRigo) VALUES (1, 'Prodotto'), (2, 'Descrizione'), "
                              "(3, 'Fuori valore'), (4, 'Recupero spese')"));
        // The cache is filled from the tables, so this must come after the row types and their
        // configuration have been inserted.
        InizializzaCacheTipiRigoDoc();
        Esegui(QStringLiteral("INSERT INTO OrdiniCliTeste (KOrdiniCliT, Anno, Serie, Numero, IdCliente) VALUES (1, 2026, 1, 1, "
                              "'00000001')"));
        // Row 11 is the one that consumes advances. Row 13 has the same quantity and price, but
        // its type keeps it out of the value.
        Esegui(QStringLiteral("INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, KOrdiniCliR, TipoRigo, QuantitaOrd, Prezzo, "
                              "Sconto1) VALUES (1, 1, 11, 1, 10, 100, 10), (1, 2, 12, 2, 0, 0, 0), (1, 3, 13, 3, 10, 100, 0)"));
        // Invoices 101 and 102 are the advances; their numbers and dates, 7 of 2 March and 9 of 15
        // April, come back in the note of the reversal row. Invoice 501 lets the tests reverse on
        // two invoices in one run.
        Esegui(QStringLiteral("INSERT INTO FattureCliTeste (KFattCliT, Anno, Serie, Numero, DataDocumento, IdCliente, IdCausale) "
                              "VALUES (101, 2026, 1, 7, '2026-03-02 00:00:00', '00000001', ''), "
                              "(102, 2026, 1, 9, '2026-04-15 00:00:00', '00000001', ''), "
                              "(500, 2026, 1, 20, '2026-12-17 00:00:00', '00000001', ''), "
                              "(501, 2026, 1, 21, '2026-12-17 00:00:00', '00000001', '')"));
        // The advances are tied to a row of their invoice, not to its head, so each advance
        // invoice needs one row.
        Esegui(QStringLiteral("INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, KFattCliR, TipoRigo) VALUES "
                              "(101, 1, 1011, 1), (102, 1, 1021, 1)"));
        // The rows of the invoice being built, as the generator keeps them.
        Esegui(QStringLiteral("CREATE TABLE t_RigheFatAnticipi (KFattCliT INTEGER NOT NULL, NumOrdine INTEGER NOT NULL, "
                              "TipoRigo SMALLINT, Descrizione VARCHAR(100), Quantita FLOAT, Prezzo FLOAT, ImportoNN FLOAT, "
                              "ImportoLordo FLOAT, ImportoNetto FLOAT, ControValoreNN FLOAT, ControValoreL FLOAT, "
                              "ControValoreN FLOAT, KOrdineR INTEGER, KOrdineRifR INTEGER, KPackingR INTEGER, "
                              "DataDocumento DATETIME, IdClienteTp VARCHAR(2), IdCliente VARCHAR(8), IdDestinazione "
                              "SMALLINT, IdAgente1 VARCHAR(3), IdAgente2 VARCHAR(3), IdIva VARCHAR(3), IdConto VARCHAR(8), "
                              "IdTipoRicavo VARCHAR(3), IdContoCCR VARCHAR(8), IdVoceCR VARCHAR(8), IdCommessa VARCHAR(15), "
                              "Note02 TEXT, Stato SMALLINT NOT NULL DEFAULT 0, FlGenFattura SMALLINT NOT NULL DEFAULT 0, "
                              "FlSospFattura SMALLINT NOT NULL DEFAULT 0, PRIMARY KEY (KFattCliT, NumOrdine))"));
        // ImportoInc is the amount of the advance and ImportoFatt the part already used. What can
        // still be reversed is the difference, at first 200 and 300.
        Esegui(QStringLiteral("INSERT INTO AssOrdFat (KAssOrdFat, KOrdiniCliT, KFattCliR, ImportoInc, ImportoFatt) VALUES "
                              "(1, 1, 1011, 200, 0), (2, 1, 1021, 300, 0)"));
    }
};

TEST_F(StornoAnticipiVendite, AnticipiConsumatiDalRigoFatturato)
{
    auto ass = Tabella("AssOrdFat", "KAssOrdFat");
    auto testa = Tabella("FattureCliTeste", "KFattCliT");
    // The head must be on the invoice being built, since its key opens each entry of the list.
    ASSERT_TRUE(testa->Locate(QStringLiteral("KFattCliT"), 500, {}));
    QStringList lista;
    // 4 of 10 at 100 less 10 % = 360: advance 1 gives its 200, advance 2 gives 160 and keeps 140.
    ASSERT_TRUE(Modulo->StornoFattAnticipo(testa.get(), ass.get(), 11, 2, 4, lista));
    // Each entry joins four parts: the invoice being built, the advance, the advance's invoice and
    // the amount, with keys padded by zeros and a comma before six decimals. GeneraStornoAnticipi
    // reads the same form.
    EXPECT_EQ(lista, (QStringList{QStringLiteral("0000500#00000001#00000101#200,000000"),
                                  QStringLiteral("0000500#00000002#00000102#160,000000")}));
    // The amounts used are saved in the table, which is what makes the second call start from 140.
    EXPECT_EQ(Valore(QStringLiteral("SELECT group_concat(ImportoFatt, ' ') FROM AssOrdFat")).toString(),
              QStringLiteral("200.0 160.0"));
    // The rest: only 140 is left, on advance 2.
    lista.clear();
    // The remaining 6 pieces are worth 540, but only 140 of advance is left. The amount is limited
    // to that and the call still succeeds.
    ASSERT_TRUE(Modulo->StornoFattAnticipo(testa.get(), ass.get(), 11, 2, 6, lista));
    EXPECT_EQ(lista, QStringList{QStringLiteral("0000500#00000002#00000102#140,000000")});
    // Description rows and rows excluded from the value consume nothing; an unknown row neither.
    lista.clear();
    for (int k : {12, 13, 99})
        EXPECT_TRUE(Modulo->StornoFattAnticipo(testa.get(), ass.get(), k, 2, 4, lista));
    EXPECT_TRUE(lista.isEmpty());
}

TEST_F(StornoAnticipiVendite, RigheDiStornoPerFatturaEFlagDefinitivo)
{
    Esegui(QStringLiteral("INSERT INTO VociRecupero (IdVoceRecupero, DsVoceRecupero, IdIva, IdConto) VALUES "
                          "('ANT', 'Recupero anticipi', '22', '41000001')"));
    // The reversal row takes its description and VAT code from this recovery item, so the option
    // must name one that exists.
    Config(QStringLiteral("SVEN"), QStringLiteral("IdVoceRecAnticipi=ANT"));
    // Installs itself as the registry services when created and removes itself when destroyed, so
    // the rest of the test can use it without passing it around. Only language 0 has texts.
    struct RegistriAnticipi final : IServiziRegistri {
        RegistriAnticipi() { InstallaServiziRegistri(this); }
        ~RegistriAnticipi() override { InstallaServiziRegistri(nullptr); }
        bool MBASTestProdotto(int, const QString &) override { return false; }
        QString LeggiVoce(int Voce, int Lingua) override
        {
            // These two words build the note of the reversal row, as in Anticipo 7 del 02/03/2026.
            return Lingua != 0 ? QString() : Voce == 157 ? QStringLiteral("Anticipo") : QStringLiteral("del");
        }
    } registri;
    TDMISBas *bas = CreaDataModule<TDMISBas>(nullptr);
    // Owns the module from here on. Declared after the registry object, it is destroyed first,
    // while those services are still installed.
    std::unique_ptr<TDMISBas> basPosseduto(bas);
    bas->SetDatabase(&Db);
    // The fourth entry has neither the parts nor the numbers expected, and the last writes its
    // amount with a point. Neither must have an effect: invoice 501 ends with 50, not with 51.5.
    const QStringList lista = {QStringLiteral("0000501#00000002#00000102#50,000000"),
                               QStringLiteral("0000500#00000001#00000101#200,000000"),
                               QStringLiteral("0000500#00000002#00000102#160,000000"),
                               QStringLiteral("abc#x"), QStringLiteral("0000501#00000002#00000102#1.5")};
    TProvvInfo provv;
    QString err;
    // The fields are the mode passed to the method, the reversal rows expected, the advances
    // recorded in AssOrdFatD, and the state and generation flag of the row.
    struct Caso {
        int definitivo;
        int righe, registrate;
        int stato;
        int genFattura;
    };
    // Mode -1 marks the row with state 2 and leaves the generation flag at 0. Modes 1 and 0 both
    // write state 0 and flag 1 for the two invoices, but only mode 0 records the three valid
    // entries.
    for (const Caso c : {Caso{-1, 1, 0, 2, 0}, Caso{1, 2, 0, 0, 1}, Caso{0, 2, 3, 0, 1}}) {
        // Every pass starts from empty tables, so the counts belong to that pass only. The records
        // checked after the loop are those of the last mode, 0.
        Esegui(QStringLiteral("DELETE FROM t_RigheFatAnticipi"));
        Esegui(QStringLiteral("DELETE FROM AssOrdFatD"));
        auto testa = Tabella("FattureCliTeste", "KFattCliT");
        auto righe = Tabella("t_RigheFatAnticipi", "KFattCliT;NumOrdine");
        auto dett = Tabella("AssOrdFatD", "KAssOrdFat;KFattCliT");
        ASSERT_TRUE(testa->Locate(QStringLiteral("KFattCliT"), 500, {}));
        // Mode -1 gets only the two entries of invoice 500, the current head, which is why one row
        // is expected instead of two.
        const QStringList l = c.definitivo < 0 ? lista.mid(1, 2) : lista;
        ASSERT_TRUE(Modulo->GeneraStornoAnticipi(c.definitivo, testa.get(), righe.get(), dett.get(), l, 2, provv,
                                                 [] { return 3; }, err))
            << err.toStdString();
        // The function passed in answers 3 and the row lands at 1027, which is 1024 higher. Both
        // invoices use that number, as the key includes the invoice.
        EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM t_RigheFatAnticipi WHERE NumOrdine = 1027")).toInt(), c.righe);
        // The two advances of one invoice end in a single row: -(200 + 160) = -360, with one line
        // of note for each advance. The row type 4 is the recovery type set up for invoices.
        EXPECT_EQ(Valore(QStringLiteral("SELECT group_concat(KFattCliT || ':' || ImportoNN || ':' || Stato || ':' || "
                                        "FlSospFattura || ':' || IdIva || ':' || FlGenFattura || ':' || Descrizione || ':' "
                                        "|| TipoRigo || ':' || Note02, ' ') FROM t_RigheFatAnticipi WHERE NumOrdine = 1027 "
                                        "AND KFattCliT = 500"))
                      .toString()
                      .toStdString(),
                  QStringLiteral("500:-360.0:%1:-1:22:%2:Recupero anticipi:4:Anticipo 7 del 02/03/2026\nAnticipo 9 del 15/04/2026")
                      .arg(c.stato)
                      .arg(c.genFattura)
                      .toStdString());
        EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM AssOrdFatD")).toInt(), c.registrate);
    }
    // Ordered by invoice and then by advance, the three entries keep their own amounts here,
    // although the invoice rows add them together.
    EXPECT_EQ(Valore(QStringLiteral("SELECT group_concat(KAssOrdFat || ':' || KFattCliT || ':' || ImportoFatt, ' ') FROM "
                                    "(SELECT * FROM AssOrdFatD ORDER BY KFattCliT, KAssOrdFat)"))
                  .toString(),
              QStringLiteral("1:500:200.0 2:500:160.0 2:501:50.0"));

    // No function for the rows' order and no recovery item are errors.
    auto testa = Tabella("FattureCliTeste", "KFattCliT");
    auto righe = Tabella("t_RigheFatAnticipi", "KFattCliT;NumOrdine");
    ASSERT_TRUE(testa->Locate(QStringLiteral("KFattCliT"), 500, {}));
    // The empty braces are a function that was not assigned; the method must say so and not call
    // it.
    EXPECT_FALSE(Modulo->GeneraStornoAnticipi(-1, testa.get(), righe.get(), nullptr, lista, 2, provv, {}, err));
    EXPECT_EQ(err, QStringLiteral("Errore nel passaggio dei parametri: funzione GetMaxNumOrdine non assegnata"));
    // No recovery item has the code NO, so the rows cannot be created although all the parameters
    // are given.
    Config(QStringLiteral("SVEN"), QStringLiteral("IdVoceRecAnticipi=NO"));
    EXPECT_FALSE(Modulo->GeneraStornoAnticipi(-1, testa.get(), righe.get(), nullptr, lista, 2, provv, [] { return 3; }, err));
    EXPECT_EQ(err, QStringLiteral("Impossibile generare le righe fattura"));
    // With an empty list there is nothing to reverse, so the call succeeds even though the option
    // still names an item that does not exist.
    EXPECT_TRUE(Modulo->GeneraStornoAnticipi(-1, testa.get(), righe.get(), nullptr, {}, 2, provv, [] { return 3; }, err));
}
} // namespace

namespace
{
// Agents by row: the allocation table gives the second band's agent only; the commission is 3 % for
// the first agent and 1.5 % for the second, written on the reversal row.
struct AgentiAnticipi final : IDMIBPra {
    // Keeps each agent loaded, with its band and in the order of the calls, for the test to
    // compare.
    QStringList Caricati;
    void InizializzaProvvAgente(int n, const QString &a, TProvvInfo &) override { Caricati << QStringLiteral("%1=%2").arg(n).arg(a); }
    void CalcoloProvvigioniDocumenti(TParamCalcolaProvvDoc &, const TProvvInfo &, double &, double &, double &) override {}
    void CalcolaProvvigioni(const TProvvInfo &, TParamCalcoloProvv &p, double &p1, double &p2, double &) override
    {
        // The first commission is 3 only for a negative amount, so finding 3 on the row also
        // proves that the reversal was passed with its sign.
        p1 = p.ImpNN < 0 ? 3 : 0;
        p2 = 1.5;
    }
    int CalcoloCapoArea(const QString &, double, TDateTime, QStringList &) override { return 0; }
    QString CalcoloIdAgente(const QString &, const QString &, int, int fascia, TDateTime, bool) override
    {
        // The empty answer for the first band leads the caller to fall back on the agent of the
        // head.
        return fascia == 2 ? QStringLiteral("A02") : QString();
    }
    void AgenteTipoSconti(const QString &, int &, int &, int &) override {}
    QString AssegnaAgenteData(TParamCtrlAgenteDoc &) override { return {}; }
};
// Offers only the commission service and returns null for the others, so the code under test can
// rely on nothing else from accounting. It is installed for as long as the object lives.
struct ContabilitaAnticipi final : IServiziContabilita {
    AgentiAnticipi Agenti;
    ContabilitaAnticipi() { InstallaServiziContabilita(this); }
    ~ContabilitaAnticipi() override { InstallaServiziContabilita(nullptr); }
    IDMIBPos *Pos() override { return nullptr; }
    IDMIBIdm *Idm() override { return nullptr; }
    IDMIEBAS *EBAS() override { return nullptr; }
    IDMIBPCF *PCF() override { return nullptr; }
    IDMIBPra *Pra() override { return &Agenti; }
};
} // namespace

TEST_F(StornoAnticipiVendite, AgentiDelRigoEProvvigioniDelloStorno)
{
    Esegui(QStringLiteral("INSERT INTO VociRecupero (IdVoceRecupero, DsVoceRecupero, IdIva) VALUES ('ANT', 'Recupero', '22')"));
    // The head has an agent in both bands. A09 must not reach the row, because for the second band
    // the table's A02 comes first.
    Esegui(QStringLiteral("UPDATE FattureCliTeste SET IdAgente1 = 'A01', IdAgente2 = 'A09' WHERE KFattCliT = 500"));
    // The commission columns are added before the dataset is opened on the table, so that it has
    // the two fields to write.
    Esegui(QStringLiteral("ALTER TABLE t_RigheFatAnticipi ADD COLUMN Provvigione1 FLOAT"));
    Esegui(QStringLiteral("ALTER TABLE t_RigheFatAnticipi ADD COLUMN Provvigione2 FLOAT"));
    Config(QStringLiteral("SVEN"), QStringLiteral("IdVoceRecAnticipi=ANT"));
    // Options are kept by module, so this does not replace the recovery item set just above for
    // SVEN.
    Config(QStringLiteral("BPRA"), QStringLiteral("FlAgentiRigo=1"));
    std::unique_ptr<TDMISBas> bas(CreaDataModule<TDMISBas>(nullptr));
    bas->SetDatabase(&Db);
    // Has to exist before the reversal is generated, because the agents and the commissions are
    // asked of it.
    ContabilitaAnticipi contabilita;
    auto testa = Tabella("FattureCliTeste", "KFattCliT");
    auto righe = Tabella("t_RigheFatAnticipi", "KFattCliT;NumOrdine");
    ASSERT_TRUE(testa->Locate(QStringLiteral("KFattCliT"), 500, {}));
    TProvvInfo provv;
    QString err;
    ASSERT_TRUE(Modulo->GeneraStornoAnticipi(-1, testa.get(), righe.get(), nullptr,
                                             {QStringLiteral("0000500#00000001#00000101#200,000000")}, 2, provv,
                                             [] { return 0; }, err))
        << err.toStdString();
    // The first band has no agent in the table: the head's; the second the table's.
    EXPECT_EQ(Valore(QStringLiteral("SELECT IdAgente1 || ':' || IdAgente2 || ':' || Provvigione1 || ':' || Provvigione2 "
                                    "FROM t_RigheFatAnticipi"))
                  .toString(),
              QStringLiteral("A01:A02:3.0:1.5"));
    // Each band is loaded once, and with the agent finally chosen: neither an empty code for the
    // first nor A09 for the second.
    EXPECT_EQ(contabilita.Agenti.Caricati, (QStringList{QStringLiteral("1=A01"), QStringLiteral("2=A02")}));
}

TEST_F(AnticipiVendite, ValoreAlNettoDellIvaDelRigo)
{
    // E15 is a code with a rate of 0, while the ZZ used below is not in the table at all; both
    // must leave the value as it is.
    Esegui(QStringLiteral("INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota) VALUES ('22', 'Iva 22%', 22), ('E15', 'Esente', 0)"));
    struct Caso {
        const char *iva;
        double valore, atteso;
    };
    // At 22 %, 122 / 1.22 gives 100, and 10 / 1.22 = 8.1967 is rounded to 8.2 with two decimals.
    for (const Caso c : {Caso{"22", 122, 100}, Caso{"22", 10, 8.2}, Caso{"E15", 122, 122}, Caso{"ZZ", 122, 122}}) {
        // The row consists of the VAT code alone, the one field the method can read from it.
        auto riga = Query(QStringLiteral("SELECT '%1' AS IdIva").arg(QLatin1String(c.iva)));
        EXPECT_DOUBLE_EQ(Modulo->ValoreScorporatoIva(c.valore, riga.get(), 2), c.atteso) << c.iva << ' ' << c.valore;
    }
}
