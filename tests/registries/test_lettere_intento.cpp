// Intent letters on the registries' test company: validity with and without history, the amount
// documents use, the excess check, single-operation letters, the spread of a document over several
// letters and the amount of a document under letters.
#include "ditta_iva.h"

#include "data/query.h"

#include "data/formati.h"

#include <QDir>

namespace
{

// Letters of this year (2026) and the documents that use them.
//  1, 2, 7: C1 (kinds 1, 1, 0); 3: D'Angelo, kind 2 in February; 4: C2, revoked on 15/02;
//  5: F1 to a supplier; 6: a customs letter; 11-14: C4 for the spread (600, 700, a period, another
//  exemption).
const char *DatiLettere = R"(
UPDATE Clienti SET IdEsenzione = 'N8' WHERE IdConto IN ('C4', 'D''Angelo');
INSERT INTO AliquoteIVA (IdIva, Aliquota, FlTipoEsportazione) VALUES ('E10', 10, 1);
INSERT INTO LettereIntento (KLettera, IdContoTp, IdConto, IdDogana, Anno, NumLettIntento, DataLettIntento,
    DataProtIntento, FlTipoOperazione, Importo, DataInizioIntento, DataScadIntento, DataRevIntento, IdEsenzione) VALUES
(1, 'CL', 'C1', '', 2026, 1, '2026-01-10 00:00:00', '2026-01-12 00:00:00', 1, 600, NULL, NULL, NULL, 'N8'),
(2, 'CL', 'C1', '', 2026, 2, '2026-02-01 00:00:00', '2026-02-02 00:00:00', 1, 700, NULL, NULL, NULL, 'N8'),
(3, 'CL', 'D''Angelo', '', 2026, 1, '2026-01-20 00:00:00', '2026-01-20 00:00:00', 2, NULL, '2026-02-01 00:00:00',
    '2026-02-28 00:00:00', NULL, 'N8'),
(4, 'CL', 'C2', '', 2026, 1, '2026-01-05 00:00:00', '2026-01-05 00:00:00', 1, 500, NULL, NULL, '2026-02-15 00:00:00', 'N8'),
(5, 'FO', 'F1', '', 2026, 1, '2026-01-05 00:00:00', NULL, 1, 1000, NULL, NULL, NULL, 'NP'),
(6, 'FO', 'DOG', 'D1', 2026, 2, '2026-01-07 00:00:00', NULL, 1, 5000, NULL, NULL, NULL, 'NP'),
(7, 'CL', 'C1', '', 2026, 3, '2026-02-20 00:00:00', '2026-02-20 00:00:00', 0, 300, NULL, NULL, NULL, 'N8'),
(11, 'CL', 'C4', '', 2026, 1, '2026-01-10 00:00:00', '2026-01-10 00:00:00', 1, 600, NULL, NULL, NULL, 'N8'),
(12, 'CL', 'C4', '', 2026, 2, '2026-02-01 00:00:00', '2026-02-01 00:00:00', 1, 700, NULL, NULL, NULL, 'N8'),
(13, 'CL', 'C4', '', 2026, 3, '2026-01-01 00:00:00', '2026-01-01 00:00:00', 2, NULL, '2026-01-01 00:00:00',
    '2026-12-31 00:00:00', NULL, 'N8'),
(14, 'CL', 'C4', '', 2026, 4, '2026-01-01 00:00:00', '2026-01-01 00:00:00', 1, 900, NULL, NULL, NULL, 'N41');

INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlClasseRigo, FlEsportaFat) VALUES (0, 1, 0, 1), (0, 3, 0, 0),
    (0, 37, 0, 1), (10, 1, 0, 1);
-- Delivery notes of letter 1: note 1 counts 100 (an invoiced row, a row at 22%, a packaging row and a
-- row kind outside invoices do not); note 2 counts 40 and its expenses 25.
INSERT INTO BolleCliTeste (KBolleCliT, IdCausale, Anno, Numero, DataDocumento, IdCliente, KLettera, IdEsenzione) VALUES
(1, 'BV', 2026, 1, '2026-02-10 00:00:00', 'C1', 1, ''), (2, 'BV', 2026, 2, '2026-02-11 00:00:00', 'C1', 1, 'N8');
INSERT INTO BolleCliRighe (KBolleCliT, NumOrdine, TipoRigo, IdIva, ControValoreNN, KFatturaR) VALUES
(1, 1, 1, 'N8', 100, 0), (1, 2, 1, 'N8', 50, 5), (1, 3, 1, '22', 70, 0), (1, 4, 37, 'N8', 30, 0), (1, 5, 3, 'N8', 9, 0),
(2, 1, 1, 'N8', 40, 0);
INSERT INTO BolleCliTot (KBolleCliT, TipoRecord, Progressivo, Controvalore1) VALUES (2, 'SPT', 1, 20), (2, 'SPV', 2, 5),
(2, 'IVA', 3, 9), (1, 'SPT', 1, 1000);
-- Invoices: 10 and 12 (a proforma not yet definitive) count, 11 is posted, 13 a proforma made definitive;
-- 14 a professional-fee invoice; 15 uses the single-operation letter 7.
INSERT INTO FattureCliTeste (KFattCliT, IdCausale, Anno, Numero, DataDocumento, IdCliente, FlTipoDoc, FlContab, KFattPFDef)
VALUES (10, 'FV', 2026, 10, '2026-02-12 00:00:00', 'C1', 0, 0, 0), (11, 'FV', 2026, 11, '2026-02-12 00:00:00', 'C1', 0, 1, 0),
(12, 'PF', 2026, 12, '2026-02-12 00:00:00', 'C1', 0, 0, 0), (13, 'PF', 2026, 13, '2026-02-12 00:00:00', 'C1', 0, 0, 10),
(14, 'PA', 2026, 14, '2026-02-12 00:00:00', 'C1', 2, 0, 0), (15, 'FV', 2026, 15, '2026-02-21 00:00:00', 'C1', 0, 0, 0),
(90, 'FV', 2026, 90, '2026-02-21 00:00:00', 'C4', 0, 0, 0);
INSERT INTO LettereIntentoDoc (KLettera, FlTipoDocumento, KTestaDoc, Importo) VALUES (1, 1, 10, 200), (1, 1, 11, 300),
(1, 1, 12, 50), (1, 1, 13, 80), (1, 102, 14, 60), (1, 100, 30, 15), (7, 1, 15, 100), (7, 100, 31, 100);
INSERT INTO FattureCliTot (KFattCliT, TipoRecord, Progressivo, Codice, Controvalore1) VALUES
(10, 'IVA', 1, 'N8', 300), (10, 'IVA', 2, '22', 100), (10, 'SPT', 3, 'N8', 7);
INSERT INTO MovIvaT (KRegivaT, FlTipoDocumento) VALUES (31, 1);

-- Customer orders (the keys of their rows follow the order: 2001 is the first row of order 20).
INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Numero, DataDocumento, IdCliente, FlStato, KLettera) VALUES
(20, 'OQ', 2026, 20, '2026-02-01 00:00:00', 'C1', 0, 1), (21, 'OV', 2026, 21, '2026-02-01 00:00:00', 'C1', 0, 0),
(22, 'OI', 2026, 22, '2026-02-01 00:00:00', 'C1', 0, 0), (23, 'OQ', 2026, 23, '2026-02-01 00:00:00', 'C1', 0, 0),
(24, 'OQ', 2026, 24, '2026-02-01 00:00:00', 'C1', 0, 0), (25, 'OQ', 2026, 25, '2026-02-01 00:00:00', 'C1', 1, 0),
(26, 'OQ', 2026, 26, '2026-02-01 00:00:00', 'C1', 0, 0), (27, 'OI', 2026, 27, '2026-02-01 00:00:00', 'C1', 0, 0),
(28, 'OQ', 2026, 28, '2026-02-01 00:00:00', 'C1', 0, 0), (29, 'OC', 2026, 29, '2026-02-01 00:00:00', 'C1', 0, 0),
(32, 'OQ', 2026, 32, '2026-02-01 00:00:00', 'C1', 0, 0), (33, 'OQ', 2026, 33, '2026-02-01 00:00:00', 'C1', 0, 0);
INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, TipoRigo, KOrdiniCliR, IdIva, QuantitaOrd, QuantitaAnn, QuantitaSal,
    ControvaloreNN, ImportoNN, ControvSpedito, KOrdineRigo) VALUES
(20, 1, 1, 2001, 'N8', 10, 0, 0, 1000, 100, 0, 0), (20, 2, 1, 2002, '22', 1, 0, 0, 999, 999, 0, 0),
(21, 1, 1, 2101, 'N8', 10, 0, 0, 1000, 100, 0, 0),
(22, 1, 1, 2201, 'E10', 10, 0, 0, 1000, 100, 0, 0),
(23, 1, 1, 2301, 'N8', 10, 10, 0, 1000, 100, 0, 0),
(24, 1, 1, 2401, 'N8', 10, 0, 10, 1000, 100, 0, 0),
(25, 1, 1, 2501, 'N8', 3, 0, 0, 300, 100, 0, 0),
(26, 1, 1, 2601, 'N8', 0, 0, 0, 100, 100, 0, 0),
(27, 1, 36, 2701, 'E10', 1, 0, 0, 50, 50, 20, 0), (27, 2, 37, 2702, 'E10', 1, 0, 0, 80, 80, 0, 0),
(28, 1, 1, 2801, 'N8', 10, 0, 0, 1000, 100, 0, 0),
(29, 1, 1, 2901, 'N8', 3, 0, 0, 300, 100, 0, 2801),
(32, 1, 1, 3201, 'E10', 10, 0, 0, 1000, 100, 0, 0), (33, 1, 1, 0, 'N8', 10, 0, 0, 500, 50, 0, 0);
INSERT INTO OrdiniCliTot (KOrdiniCliT, TipoRecord, Progressivo, Controvalore1) VALUES (20, 'SPT', 1, 10), (20, 'TDC', 2, 99),
(23, 'SPV', 1, 12), (25, 'SPT', 1, 8);
INSERT INTO FattureCliRighe (KFattCliT, NumOrdine, TipoRigo, Quantita, QuantitaSaldo, Prezzo, KOrdineR) VALUES
(10, 1, 1, 4, 0, 40, 2001), (10, 2, 1, 1, 0, 40, 2101), (10, 3, 1, 5, 0, 50, 2201), (10, 4, 1, 1, 0, 100, 2601),
(10, 5, 1, 5, 0, 50, 3201), (10, 6, 1, 10, 0, 50, 0);

-- Supplier side: letter 5 used by two purchase invoices (40 and 41) and by order 50 (by value).
INSERT INTO FattureForTeste (KFattForT, IdCausale, Anno, Numero, DataDocumento, IdFornitore, FlContab) VALUES
(40, 'FA', 2026, 1, '2026-02-01 00:00:00', 'F1', 0), (41, 'FA', 2026, 2, '2026-02-01 00:00:00', 'F1', 0);
INSERT INTO LettereIntentoDoc (KLettera, FlTipoDocumento, KTestaDoc, Importo) VALUES (5, 11, 40, 100), (5, 11, 41, 50);
INSERT INTO OrdiniForTeste (KOrdiniForT, IdCausale, Anno, Numero, DataDocumento, IdFornitore, FlStato, KLettera) VALUES
(50, 'OFV', 2026, 50, '2026-02-01 00:00:00', 'F1', 0, 5), (51, 'OFQ', 2026, 51, '2026-02-01 00:00:00', 'F1', 0, 0),
(52, 'OFQ', 2026, 52, '2026-02-01 00:00:00', 'F1', 0, 0);
INSERT INTO OrdiniForRighe (KOrdiniForT, NumOrdine, TipoRigo, KOrdiniForR, IdIva, QuantitaOrd, QuantitaAnn, QuantitaSal,
    ControvaloreNN, ImportoNN, ControvSpedito) VALUES
(50, 1, 1, 5001, 'N8', 10, 0, 0, 500, 50, 0), (51, 1, 1, 5101, 'N8', 4, 0, 0, 400, 100, 0),
(52, 1, 1, 5201, 'E10', 10, 0, 0, 1000, 100, 0);
INSERT INTO FattureForRighe (KFattForT, NumOrdine, TipoRigo, Quantita, QuantitaSaldo, Prezzo, KOrdineR) VALUES
(40, 1, 1, 1, 0, 20, 5001), (40, 2, 1, 5, 0, 50, 5201);
INSERT INTO BolleForRighe (KBolleForT, NumOrdine, TipoRigo, Quantita, QuantitaSaldo, Prezzo, KOrdineR) VALUES
(1, 1, 1, 1, 1, 100, 5101);
)";

// Every test starts from the letters and documents above and from a second, local database. The
// expected amounts are worked out from those rows, so a change to one of them usually moves
// several totals. DirLocale is declared before Locale and is destroyed after it, which lets the
// database close before its folder is removed.
struct LettereIntento : DittaIva {
    QTemporaryDir DirLocale;
    TXDatabase Locale;

    LettereIntento()
    {
        // The base fixture has already run at this point, so the tables exist. The text is read as
        // UTF-8 and holds many statements, executed in the order written.
        Esegui(QString::fromUtf8(DatiLettere));
        const QString file = DirLocale.filePath(QStringLiteral("locale.db"));
        // The local copy of the VAT records holds document 77: 120 and 30 under exemptions, and
        // 500 at the ordinary rate. The letters' table starts empty and is filled by the test that
        // needs it.
        CreaDatabaseSQLite(
            file, QStringLiteral(
                      "CREATE TABLE t_LettereIntentoDoc (KLettera INTEGER, KTestaDoc INTEGER, Importo "
                      "DECIMAL(18,2));\n"
                      "CREATE TABLE t_FattureCliTot (KFattCliT INTEGER, TipoRecord VARCHAR(3), Codice "
                      "VARCHAR(8), Controvalore1 DECIMAL(18,2));\n"
                      "INSERT INTO t_FattureCliTot VALUES (77, 'IVA', 'N8', 120), (77, 'IVA', 'E10', 30), "
                      "(77, 'IVA', '22', 500);"));
        // Name, kind and file are set before Open. The fixture does not hand Locale to the module,
        // so the module has to find this connection by itself.
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.Params().SetValues(QStringLiteral("Database"), file);
        Locale.Open();
        // Amounts in euro, with their cents.
        Formati().SetDecimali(fnValoreIT, 2);
    }
    // Formati() is shared beyond this fixture, so the decimals go back to 0 and later tests do not
    // inherit two.
    ~LettereIntento() override { Formati().SetDecimali(fnValoreIT, 0); }

    // The rows of a document's letters as "letter:amount" in their order.
    static QString RigheLettere(TDataSet &ds)
    {
        // The loop moves the dataset's cursor and leaves it at the end. QString::number keeps six
        // significant digits by default, enough for amounts such as 600 or 200.5, but a figure in
        // the millions would come out rounded and in exponent form.
        QStringList r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r << CampoTesto(&ds, "KLettera") + QLatin1Char(':') +
                     QString::number(ds.FieldByName(QStringLiteral("Importo"))->AsFloat());
        return r.join(QLatin1Char(' '));
    }
};

} // namespace

// With history the answer comes from the LettereIntento table. A customer's letter counts from its
// registration: letter 1 is dated 10/01 and registered on 12/01, so 11/01 fails. A supplier's
// counts from its own date, so letter 5 holds on 05/01. On the day of revocation the letter is
// already void.
TEST_F(LettereIntento, ValiditaConStorico)
{
    Configura("BBAS", "05", QStringLiteral("FlStoricoLettIntento=1"));
    // Supplier C1 has an exemption but no letter of its own, so only customs letter 6, dated
    // 07/01, can make it valid. That is why the customs cases pass in March and fail on 06/01.
    Esegui(QStringLiteral("UPDATE Fornitori SET IdEsenzione = 'NP' WHERE IdConto = 'C1';"));
    TXlkTable &clienti = LookupContesto("lkClienti");
    TXlkTable &fornitori = LookupContesto("lkFornitori");
    // Closing drops the rows already loaded. The lookups must read again the exemptions changed by
    // the update above and by the fixture's data.
    clienti.Close();
    fornitori.Close();
    struct Caso {
        bool fornitore;
        const char *conto;
        TDateTime data;
        int dogana;
        bool valida;
    } casi[] = {
        {false, "C1", EncodeDate(2026, 1, 11), 0, false}, // before its registration
        {false, "C1", EncodeDate(2026, 1, 12), 0, true},
        {false, "C1", EncodeDate(2027, 1, 12), 0, false}, // another year
        {false, "C2", EncodeDate(2026, 2, 14), 0, true},
        {false, "C2", EncodeDate(2026, 2, 15), 0, false},      // revoked
        {false, "D'Angelo", EncodeDate(2026, 2, 10), 0, true}, // kind 2 within its period
        {false, "D'Angelo", EncodeDate(2026, 3, 1), 0, false},
        {false, "D'Angelo", EncodeDate(2026, 1, 25), 0, false},
        {false, "C3", EncodeDate(2026, 3, 1), 0, true}, // an exemption that needs no letter
        {false, "C4", EncodeDate(2026, 3, 1), 0, true},
        {true, "F1", EncodeDate(2026, 1, 4), 0, false},
        {true, "F1", EncodeDate(2026, 1, 5), 0, true},
        {true, "C1", EncodeDate(2026, 3, 1), 0, false},
        {true, "C1", EncodeDate(2026, 3, 1), 1, true}, // customs
        {true, "C1", EncodeDate(2026, 1, 6), 1, false},
    };
    for (const Caso &c : casi) {
        TXlkTable &lk = c.fornitore ? fornitori : clienti;
        // The check reads the current row of the lookup, so a failed Locate would judge another
        // account. ASSERT stops the test there.
        ASSERT_TRUE(lk.Locate(QStringLiteral("IdConto"), QString::fromUtf8(c.conto), {}));
        EXPECT_EQ(Modulo->BBAS_LettIntentoValida(c.data, &lk, c.fornitore ? 1 : 0, c.dogana), c.valida)
            << c.conto << " " << c.data;
    }
    // Letters 1, 2 and 7 of C1 were registered on 12/01, 02/02 and 20/02, all before 2 March,
    // hence 3.
    EXPECT_EQ(Modulo->BBAS_CheckMultiEsenzione(QStringLiteral("CL"), QStringLiteral("C1"),
                                               EncodeDate(2026, 3, 2), 0),
              3);
    EXPECT_EQ(Modulo->BBAS_CheckMultiEsenzione(QStringLiteral("FO"), QStringLiteral("F1"),
                                               EncodeDate(2026, 3, 2), 0),
              1);
    // The customs flag adds letter 6, although it belongs to account DOG, to the supplier's own
    // letter 5.
    EXPECT_EQ(Modulo->BBAS_CheckMultiEsenzione(QStringLiteral("FO"), QStringLiteral("F1"),
                                               EncodeDate(2026, 3, 2), 1),
              2);
    // The apostrophe belongs to an account that does not exist: the result must be a count of 0,
    // not an SQL error.
    EXPECT_EQ(Modulo->BBAS_CheckMultiEsenzione(QStringLiteral("CL"), QStringLiteral("C'1"),
                                               EncodeDate(2026, 3, 2), 0),
              0);
    EXPECT_EQ(Modulo->BBAS_TestTipoLetteraIntento(3), 2);
    EXPECT_EQ(Modulo->BBAS_TestTipoLetteraIntento(7), 0);
    // Kind 0 is a real kind, that of letter 7, so a missing letter needs a different answer, -1.
    EXPECT_EQ(Modulo->BBAS_TestTipoLetteraIntento(999), -1);
    // The first letter valid at the date, as a document without its letter's key reads it.
    struct Prima {
        const char *tipo, *conto;
        TDateTime data;
        // The key expected, with 0 for no letter. On 3 March letters 1, 2 and 7 are all valid for
        // C1 and the first is taken; an unknown type or account gives 0.
        int lettera;
    } prime[] = {{"CL", "C1", EncodeDate(2026, 1, 11), 0}, {"CL", "C1", EncodeDate(2026, 3, 3), 1},
                 {"CL", "C2", EncodeDate(2026, 2, 14), 4}, {"CL", "C2", EncodeDate(2026, 2, 15), 0},
                 {"CL", "D'Angelo", EncodeDate(2026, 2, 10), 3}, {"FO", "F1", EncodeDate(2026, 1, 5), 5},
                 {"FO", "F1", EncodeDate(2026, 1, 4), 0}, {"XX", "C1", EncodeDate(2026, 3, 3), 0},
                 {"CL", "C'1", EncodeDate(2026, 3, 3), 0}};
    for (const Prima &c : prime)
        EXPECT_EQ(Modulo->BBAS_LetteraIntentoValida(QLatin1String(c.tipo), QString::fromUtf8(c.conto), c.data), c.lettera)
            << c.conto << " " << c.data;
    // The letters that gave 3 above are still in the table. With the history off they are not
    // looked at and the count falls to 0.
    SenzaStorico();
    EXPECT_EQ(Modulo->BBAS_CheckMultiEsenzione(QStringLiteral("CL"), QStringLiteral("C1"),
                                               EncodeDate(2026, 3, 2), 0),
              0);
}

// Without history an account has a single letter, kept in its PianoConti row. The cases show that
// a start date is required, that a missing expiry limits the letter to the year of its start, and
// that a period across two years counts only in the second: 15/01/2026 passes and 15/12/2025 does
// not.
TEST_F(LettereIntento, ValiditaSenzaStorico)
{
    SenzaStorico();
    struct Caso {
        // These are SQL fragments, quotes included, so that NULL can be written without them in
        // the UPDATE below.
        const char *inizio, *scadenza, *revoca;
        TDateTime data;
        bool valida;
    } casi[] = {
        // From December to January: it speaks for the year of January.
        {"'2025-12-01 00:00:00'", "'2026-01-31 00:00:00'", "NULL", EncodeDate(2026, 1, 15), true},
        {"'2025-12-01 00:00:00'", "'2026-01-31 00:00:00'", "NULL", EncodeDate(2025, 12, 15), false},
        {"'2025-12-01 00:00:00'", "'2026-01-31 00:00:00'", "NULL", EncodeDate(2026, 2, 1), false},
        {"'2025-12-01 00:00:00'", "'2026-01-31 00:00:00'", "'2026-01-10 00:00:00'", EncodeDate(2026, 1, 10),
         false},
        {"'2025-12-01 00:00:00'", "'2026-01-31 00:00:00'", "'2026-01-10 00:00:00'", EncodeDate(2026, 1, 9),
         true},
        {"'2026-01-01 00:00:00'", "NULL", "NULL", EncodeDate(2026, 6, 1), true},
        {"'2026-01-01 00:00:00'", "NULL", "NULL", EncodeDate(2027, 1, 1), false},
        {"'2026-01-01 00:00:00'", "NULL", "NULL", EncodeDate(2025, 12, 31), false},
        {"NULL", "'2026-12-31 00:00:00'", "NULL", EncodeDate(2026, 6, 1), false},
    };
    TXlkTable &clienti = LookupContesto("lkClienti");
    for (const Caso &c : casi) {
        Esegui(QStringLiteral(
                   "UPDATE PianoConti SET DataInizioIntento = %1, DataScadIntento = %2, DataRevIntento = %3 "
                   "WHERE IdContoTp = 'CL' AND IdConto = 'C1';")
                   .arg(QLatin1String(c.inizio), QLatin1String(c.scadenza), QLatin1String(c.revoca)));
        // The lookup would otherwise keep the dates of the previous case, and the check would
        // judge a letter that the UPDATE has just replaced.
        LookupContesto("lkPianoConti").Close();
        ASSERT_TRUE(clienti.Locate(QStringLiteral("IdConto"), QStringLiteral("C1"), {}));
        EXPECT_EQ(Modulo->BBAS_LettIntentoValida(c.data, &clienti, 0, 0), c.valida)
            << c.inizio << " " << c.data;
    }
    // An account without a chart row has no letter.
    ASSERT_TRUE(clienti.Locate(QStringLiteral("IdConto"), QStringLiteral("C4"), {}));
    EXPECT_FALSE(Modulo->BBAS_LettIntentoValida(EncodeDate(2026, 6, 1), &clienti, 0, 0));
}

// Letter 1 is used by documents of five kinds. Delivery notes give 100 + 40 + 25: the expenses of
// note 2 count, while the 1000 of note 1, whose head has no exemption, do not. Invoices 10 and 12
// give 200 + 50, since 11 is posted and 13 has become definitive. Order 20 is worth 610. The full
// total is 1100.
TEST_F(LettereIntento, ImportoUsatoPerRamo)
{
    Configura("BBAS", "05", QStringLiteral("FlAssegnaMulti=0"));
    // Notes 165, invoices 250 (less the caller's 200), fee invoice 60, order 610, register 15.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaTotLettIntento(0, 1, 0, QStringLiteral("C1")), 1100);
    // The caller's own use is left out, so that saving a document again does not count it twice:
    // 1100 less the 200 of invoice 10.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaTotLettIntento(1, 1, 10, QString()), 900);
    // Note 2 takes away its row and its expenses, 65 in all, leaving 1035.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaTotLettIntento(0, 1, 2, QString()), 1035);
    EXPECT_DOUBLE_EQ(Modulo->CalcolaTotLettIntento(102, 1, 14, QString()), 1040);
    // Order 20 takes away its whole 610, which is the computed value and not an amount stored with
    // the letter.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaTotLettIntento(2, 1, 20, QString()), 490);
    EXPECT_DOUBLE_EQ(Modulo->CalcolaTotLettIntento(100, 1, 30, QString()), 1085);
    // With letters assigned to notes and orders by their own rows, those do not count.
    Configura("BBAS", "05", QStringLiteral("FlAssegnaMulti=1"));
    // What remains is invoices 250, fee invoice 60 and register 15. The 165 of the notes and the
    // 610 of the order drop out.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaTotLettIntento(1, 1, 0, QString()), 325);
    Configura("BBAS", "05", QStringLiteral("FlAssegnaMulti=0"));
    // Purchases: invoices 150 and the order by value 300; the caller's key excludes only its kind,
    // and every call starts from keys of 0.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaTotLettIntento(11, 5, 40, QString()), 350);
    // The key 40 is an invoice's. Under type 12 it excludes nothing, so 150 + 300 is counted in
    // full.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaTotLettIntento(12, 5, 40, QString()), 450);
    // The same call as before, repeated after one of another type: a key left over from the
    // earlier call would change the result.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaTotLettIntento(11, 5, 40, QString()), 350);
    EXPECT_DOUBLE_EQ(Modulo->CalcolaTotLettIntento(99, 5, 40, QString()), 450);
    // A letter that no document uses has a total of 0, with no error for the unknown key.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaTotLettIntento(1, 999, 0, QString()), 0);
}

// An order commits to the letter only what is still to be delivered. Order 20 has 1000 with 4 of
// 10 invoiced, so 600, plus expenses of 10. Order 22 has half delivered, 500 that become 550 with
// 10% VAT, so 450 remain. Order 28 gives up 3 of 10 to a row of order 29 and keeps 700.
TEST_F(LettereIntento, ValoreDegliOrdiniPerValoreEPerQuantita)
{
    // These row kinds have to match the rows of order 27: the one of kind 36 counts 50 less 20
    // with VAT, that is 28, and the one of kind 37 is skipped.
    Configura("SCON", "01", QStringLiteral("TipoRigoConai=36\nTipoRigoConaiSA=37"));
    // The aliases are the names the method reads, and 0.5 gives ImportoAss a value that no order
    // is expected to have, so a row left unwritten would show. Order 29 is left out because it
    // serves only as the delivery of order 28.
    auto ordini =
        Apri(QStringLiteral("SELECT T.KOrdiniCliT AS KOrdineT, C.FlTipoEvasione, 0.5 AS ImportoAss FROM "
                            "OrdiniCliTeste T INNER JOIN CausaliOrdCli C ON C.IdCausale = T.IdCausale WHERE "
                            "T.KOrdiniCliT <> 29 ORDER BY T.KOrdiniCliT"));
    Modulo->CalcolaValoreIntentoAssegnatoOrdini(ordini.get(), QStringLiteral("ImportoAss"));
    QStringList valori;
    for (ordini->First(); !ordini->Eof(); ordini->Next())
        valori << CampoTesto(ordini.get(), "KOrdineT") + QLatin1Char('=') +
                      QString::number(ordini->FieldByName(QStringLiteral("ImportoAss"))->AsFloat());
    // 20 by quantity 4 of 10 and its expenses; 21 by value 40 of 100; 22 with VAT on the part
    // delivered; 23 cancelled: its expenses; 24 settled; 25 not open: no expenses; 26 quantity 0;
    // 27 the packaging row less what was shipped with its VAT, the other packaging row skipped;
    // 28 through a closed order; 32 as 22 without VAT; 33 a row without its key, which no invoice
    // row not taken from an order delivered.
    EXPECT_EQ(valori.join(QLatin1Char(' ')),
              QStringLiteral("20=610 21=600 22=450 23=12 24=0 25=300 26=0 27=28 28=700 32=500 33=500"));
    // Without a field name nothing is written.
    Modulo->CalcolaValoreIntentoAssegnatoOrdini(ordini.get(), QString());
    // A null dataset is accepted as well. Nothing is compared after these two calls: they only
    // have to return.
    Modulo->CalcolaValoreIntentoAssegnatoOrdini(nullptr, QStringLiteral("ImportoAss"));

    auto fornitori =
        Apri(QStringLiteral("SELECT T.KOrdiniForT AS KOrdineT, C.FlTipoEvasione, 0.5 AS ImportoAss FROM "
                            "OrdiniForTeste T INNER JOIN CausaliOrdFor C ON C.IdCausale = T.IdCausale "
                            "ORDER BY T.KOrdiniForT"));
    Modulo->CalcolaValoreIntentoAssegnatoOrdiniFor(fornitori.get(), QStringLiteral("ImportoAss"));
    valori.clear();
    for (fornitori->First(); !fornitori->Eof(); fornitori->Next())
        valori << QString::number(fornitori->FieldByName(QStringLiteral("ImportoAss"))->AsFloat());
    // Order 50 goes by value, 20 out of 50, so 300 of 500 remain. Order 51 has 2 of 4 delivered by
    // a note, from its quantity plus its balance, hence 200. Order 52 has 5 of 10 invoiced and no
    // VAT added, hence 500.
    EXPECT_EQ(valori.join(QLatin1Char(' ')), QStringLiteral("300 200 500"));
}

// The amount already used by other documents plus the new one is compared with the letter's
// amount. The result says whether the document may be saved, and the configuration decides whether
// an excess is a question or a refusal.
TEST_F(LettereIntento, SuperamentoDellaLettera)
{
    const QString testo =
        QStringLiteral("Registrando il documento verrà superato il limite di importo previsto dalla "
                       "dichiarazione di intento (%1 su %2). ");
    Configura("BBAS", "05", QStringLiteral("FlBloccaImporto=0"));
    // Letter 2 is worth 700 and nothing uses it, so exactly 700 still fits; one cent more, below,
    // does not.
    EXPECT_TRUE(Modulo->BBAS_TestLetteraIntentoImporto(1, 2, 0, QStringLiteral("C1"), 700, true));
    EXPECT_TRUE(Modulo->BBAS_TestLetteraIntentoImporto(1, 3, 0, QStringLiteral("C1"), 1e9, true)); // kind 2
    // An unknown letter sets no limit, just like one of kind 2, which has no amount.
    EXPECT_TRUE(Modulo->BBAS_TestLetteraIntentoImporto(1, 999, 0, QStringLiteral("C1"), 1e9, true));
    // With the last argument false the excess is only reported through the result, and the user is
    // not asked.
    EXPECT_FALSE(Modulo->BBAS_TestLetteraIntentoImporto(1, 2, 0, QStringLiteral("C1"), 700.01, false));
    EXPECT_TRUE(Ui.Domande.isEmpty());
    // A question, No by default, Yes accepts.
    EXPECT_FALSE(Modulo->BBAS_TestLetteraIntentoImporto(1, 2, 0, QStringLiteral("C1"), 1234.5, true));
    // The answer is queued before the call that asks the question. The earlier call found none and
    // took the default, No.
    Ui.Rispondi(TRispostaUi::Si);
    EXPECT_TRUE(Modulo->BBAS_TestLetteraIntentoImporto(1, 2, 0, QStringLiteral("C1"), 1234.5, true));
    ASSERT_EQ(Ui.Domande.size(), 2);
    // The message carries the total reached and the letter's amount, in Italian format with two
    // decimals, which is why the fixture sets them.
    EXPECT_EQ(Ui.Domande[0].testo,
              testo.arg(QStringLiteral("1.234,50"), QStringLiteral("700,00")) + QStringLiteral("Proseguo ?"));
    // Blocking: a warning and no way on. What other documents used counts.
    Configura("BBAS", "05", QStringLiteral("FlBloccaImporto=1"));
    // Other documents use 900 of letter 1 once invoice 10 is left out. With the new 100 the total
    // is 1000, above the letter's 600.
    EXPECT_FALSE(Modulo->BBAS_TestLetteraIntentoImporto(1, 1, 10, QStringLiteral("C1"), 100, true));
    EXPECT_EQ(Messaggi(), testo.arg(QStringLiteral("1.000,00"), QStringLiteral("600,00")) +
                              QStringLiteral("Impossibile proseguire."));
    // The count is still that of the earlier calls, so blocking mode asked nothing.
    EXPECT_EQ(Ui.Domande.size(), 2);
}

// A letter of kind 0 serves one operation only. Letter 7 is used by invoice 15 and by register
// entry 31, and each of the two finds it taken by the other. Letters of other kinds, unknown
// letters and unchecked types are reported as free.
TEST_F(LettereIntento, LetteraPerSingolaOperazione)
{
    struct Caso {
        int tipo, lettera, testa;
        bool libera;
    } casi[] = {
        {1, 7, 16, false},   {1, 7, 15, false}, // the register entry 31 still uses it
        {100, 7, 31, false}, {11, 7, 1, false}, {102, 7, 1, false},
        {2, 7, 16, true},    {1, 0, 16, true}, // types and letters not checked
        {1, 1, 16, true},                      // a letter of kind 1 is never taken
        {1, 999, 16, true},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(Modulo->TestLetteraIntentoOpSpec(c.tipo, c.lettera, c.testa), c.libera)
            << c.tipo << " " << c.lettera << " " << c.testa;
    // Without the register entry, the invoice's own letter is free for it and taken for others.
    Esegui(QStringLiteral("DELETE FROM LettereIntentoDoc WHERE KLettera = 7 AND FlTipoDocumento = 100;"));
    EXPECT_TRUE(Modulo->TestLetteraIntentoOpSpec(1, 7, 15));
    // The same key under type 101 is not an invoice's, so invoice 15 is not excluded from the
    // counts and holds the letter.
    EXPECT_FALSE(Modulo->TestLetteraIntentoOpSpec(101, 7, 15));
    // A posted invoice no longer holds it.
    Esegui(QStringLiteral("UPDATE FattureCliTeste SET FlContab = 1 WHERE KFattCliT = 15;"));
    // The invoice's row is still in LettereIntentoDoc. It is the posted head that takes it out of
    // the count.
    EXPECT_TRUE(Modulo->TestLetteraIntentoOpSpec(101, 7, 15));
}

// A document's value is placed on the letters of its account in order of date, each up to what is
// left of it, and the key of the first letter used is returned. For C4 only letters 11 and 12 take
// part: 13 is of kind 2 and 14 has another exemption.
TEST_F(LettereIntento, RipartizioneSuPiuLettere)
{
    tParamSelLettereIntento p;
    p.Inizializza();
    EXPECT_EQ(p.FlTipoDocumento, -1);
    EXPECT_EQ(p.Anno, -1);
    // Document 77 has no rows yet, so the dataset starts empty and the first run has to add them.
    auto righe = Apri(QStringLiteral("SELECT * FROM LettereIntentoDoc WHERE KTestaDoc = 77"));
    p.FlTipoDocumento = 1;
    p.IdContoTp = QStringLiteral("CL");
    p.IdConto = QStringLiteral("C4");
    p.DataDocumento = EncodeDate(2026, 3, 2);
    p.Anno = 2026;
    p.IdEsenzione = QStringLiteral("N8");
    p.KTestaDoc = 77;
    p.dsLettereIntentoDoc = righe.get();
    QString err;
    // The lambda works on p and err by reference. Changes made to p between calls, such as another
    // dataset or account, apply to the next call, and err shows the outcome of the latest one.
    auto assegna = [&](bool simula, double valore) {
        p.ValoreDocumento = valore;
        return Modulo->AssegnaLettereIntentoMultiple(simula, p, err);
    };
    // 1000 over residues of 600 and 700; a second run edits the same rows.
    EXPECT_EQ(assegna(false, 1000), 11);
    EXPECT_EQ(RigheLettere(*righe), QStringLiteral("11:600 12:400"));
    EXPECT_TRUE(err.isEmpty());
    EXPECT_EQ(assegna(false, 900), 11);
    // Letter 11 stays full at 600 and letter 12 goes from 400 to 300. Two rows, not four, show
    // that the existing ones were edited.
    EXPECT_EQ(RigheLettere(*righe), QStringLiteral("11:600 12:300"));
    // Beyond both letters: what was placed stays and the rest is told.
    EXPECT_EQ(assegna(false, 1500.5), 11);
    EXPECT_EQ(RigheLettere(*righe), QStringLiteral("11:600 12:700"));
    // The two letters hold 1300 together, so 1500.50 leaves 200.50 uncovered. The method still
    // returns the first letter, and the message is the only sign of the excess.
    EXPECT_EQ(
        err, QStringLiteral("Codice <C4>: errore in assegnazione lettere di intento, l'importo del documento "
                            "eccede il totale delle lettere disponibili per il valore di <200,50>"));
    Configura("BBAS", "05", QStringLiteral("FlBloccaImporto=1"));
    // The same excess now returns 0, so the caller has no letter to save.
    EXPECT_EQ(assegna(false, 1500.5), 0);
    Configura("BBAS", "05", QStringLiteral("FlBloccaImporto=0"));

    // A simulation puts the remainder on the current row.
    auto simulate = Apri(QStringLiteral("SELECT * FROM LettereIntentoDoc WHERE KTestaDoc = 78"));
    // Only the dataset is changed, while KTestaDoc stays 77: the rows written are told apart by
    // the dataset and not by the key.
    p.dsLettereIntentoDoc = simulate.get();
    EXPECT_EQ(assegna(true, 1500), 11);
    // Letter 11 takes its 600 and letter 12 the other 900, beyond its 700. A simulation has to
    // place the whole value.
    EXPECT_EQ(RigheLettere(*simulate), QStringLiteral("11:600 12:900"));

    // Letters already used elsewhere: the simulation takes the last candidate; a real run says none.
    Esegui(QStringLiteral("INSERT INTO LettereIntentoDoc VALUES (11, 1, 90, 600), (12, 1, 90, 700);"));
    auto usate = Apri(QStringLiteral("SELECT * FROM LettereIntentoDoc WHERE KTestaDoc = 79"));
    p.dsLettereIntentoDoc = usate.get();
    // Invoice 90 has used up both letters. Letter 12, the last one examined, receives the whole
    // 250.
    EXPECT_EQ(assegna(true, 250), 12);
    EXPECT_EQ(RigheLettere(*usate), QStringLiteral("12:250"));
    auto vuote = Apri(QStringLiteral("SELECT * FROM LettereIntentoDoc WHERE KTestaDoc = 80"));
    p.dsLettereIntentoDoc = vuote.get();
    EXPECT_EQ(assegna(false, 250), 0);
    EXPECT_EQ(
        err, QStringLiteral("Codice <C4>: l'importo del documento eccede il totale delle lettere disponibili "
                            "per il valore di <250,00> nessuna lettera assegnata"));
    // No candidate letter and no row to add to: nothing edited, the caller told.
    p.IdConto = QStringLiteral("C'3");
    // Even a simulation needs a candidate letter to put the value on, and account C'3 has none.
    EXPECT_EQ(assegna(true, 250), 0);
    EXPECT_TRUE(vuote->IsEmpty());
    EXPECT_FALSE(err.isEmpty());
    // A zero or negative value assigns nothing.
    p.IdConto = QStringLiteral("C4");
    // This frees both letters again, so the 0 expected next is due to the negative value and not
    // to a lack of residue.
    Esegui(QStringLiteral("DELETE FROM LettereIntentoDoc WHERE KTestaDoc = 90;"));
    EXPECT_EQ(assegna(false, -100), 0);
    // The previous call left a message in err, so an empty text here shows that each run clears it
    // first.
    EXPECT_TRUE(err.isEmpty());
    EXPECT_TRUE(vuote->IsEmpty());
}

// The residue can also take account of rows still being edited in the local database. The name of
// that table comes from the caller and ends up in the SQL text, so this test covers a valid name,
// a malformed one and one that does not exist.
TEST_F(LettereIntento, ResiduoLocaleENomeTabella)
{
    tParamSelLettereIntento p;
    auto righe = Apri(QStringLiteral("SELECT * FROM LettereIntentoDoc WHERE KTestaDoc = 77"));
    p.FlTipoDocumento = 1;
    p.IdContoTp = QStringLiteral("CL");
    p.IdConto = QStringLiteral("C4");
    p.DataDocumento = EncodeDate(2026, 3, 2);
    p.Anno = 2026;
    p.IdEsenzione = QStringLiteral("N8");
    p.KTestaDoc = 77;
    p.ValoreDocumento = 1000;
    p.dsLettereIntentoDoc = righe.get();
    // The flag and the table's name go together: the first asks for the local check, the second
    // says where to read.
    p.FlCheckResiduoLocale = true;
    p.NomeTabLocale = QStringLiteral("t_LettereIntentoDoc");
    // Another document being edited holds 450 of the first letter; the document's own rows do not
    // count.
    Locale.ExecuteDirect(
        QStringLiteral("INSERT INTO t_LettereIntentoDoc VALUES (11, 76, 450), (11, 77, 999)"));
    QString err;
    EXPECT_EQ(Modulo->AssegnaLettereIntentoMultiple(false, p, err), 11);
    // Letter 11 has 600 less the 450 held by document 76, so 150. Letter 12 gives its full 700,
    // and 150 of the 1000 remain uncovered, which is why err is filled.
    EXPECT_EQ(RigheLettere(*righe), QStringLiteral("11:150 12:700"));
    EXPECT_FALSE(err.isEmpty());
    // A name that is not a plain identifier never reaches the SQL.
    p.NomeTabLocale = QStringLiteral("t_LettereIntentoDoc; DROP TABLE t_FattureCliTot");
    // The name is rejected before any assignment: the result is 0 and the message repeats the name
    // as received.
    EXPECT_EQ(Modulo->AssegnaLettereIntentoMultiple(false, p, err), 0);
    EXPECT_EQ(err, QStringLiteral(
                       "Nome tabella locale non valido: t_LettereIntentoDoc; DROP TABLE t_FattureCliTot"));
    // A table that does not exist: a message, no crash.
    p.NomeTabLocale = QStringLiteral("t_Assente");
    EXPECT_EQ(Modulo->AssegnaLettereIntentoMultiple(false, p, err), 0);
    // Only the beginning is compared, because the text that follows comes from the database
    // driver.
    EXPECT_TRUE(err.startsWith(QStringLiteral("Errore in lettura della tabella locale t_Assente")));
}

// The amount of a document that falls under letters is the sum of its exempt taxable amounts. They
// come from a totals dataset when one is given, otherwise from the stored VAT records of the
// document's key.
TEST_F(LettereIntento, ImportoSottoLettere)
{
    // The totals use numbered pairs of columns, a code and its taxable amount. The one row also
    // holds currency and rate, so it can serve as the document's head too.
    Esegui(QStringLiteral(
        "CREATE TABLE TotaliProva (IdIva01 VARCHAR(3), Imponibile01 DECIMAL(18,2), IdIva02 "
        "VARCHAR(3), Imponibile02 DECIMAL(18,2), IdIva03 VARCHAR(3), Imponibile03 DECIMAL(18,2), "
        "IdDivisa VARCHAR(3), Cambio DOUBLE PRECISION, DataCambio DATETIME);\n"
        "INSERT INTO TotaliProva VALUES ('N8', 100, '22', 50, 'NP', 30, 'USD', 2, "
        "'2026-03-02 00:00:00');"));
    auto totali = Apri(QStringLiteral("SELECT * FROM TotaliProva"));
    // For a customer invoice only the 100 of N8 count: the 50 are taxed at 22% and NP is an
    // exemption on purchases.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaImportoIntento(1, 0, totali.get(), nullptr, true), 100);
    EXPECT_DOUBLE_EQ(Modulo->CalcolaImportoIntento(102, 0, totali.get(), nullptr, true), 100);
    // For a purchase invoice the choice is reversed and only the 30 of NP count.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaImportoIntento(11, 0, totali.get(), nullptr, true), 30);
    EXPECT_DOUBLE_EQ(Modulo->CalcolaImportoIntento(5, 0, totali.get(), nullptr, true), 0);
    // In the accounting currency at the head's rate.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaImportoIntento(1, 0, totali.get(), totali.get(), true), 50);
    // From the stored VAT records: the company's, or the local work copy.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaImportoIntento(1, 10, nullptr, nullptr, true), 300);
    // The false selects the local copy, where 120 under N8 and 30 under E10 give 150 and the 500
    // at 22% stay out. In the company's table, invoice 10 counted only its 'IVA' record of 300
    // under N8, not the 7 of 'SPT'.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaImportoIntento(1, 77, nullptr, nullptr, false), 150);
    // With no dataset and a key of 0 there is nothing to read, and the amount is 0.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaImportoIntento(1, 0, nullptr, nullptr, true), 0);
    // Type 2 is an order, for which this method has no amount, even though an invoice with key 10
    // exists.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaImportoIntento(2, 10, nullptr, nullptr, true), 0);
}
