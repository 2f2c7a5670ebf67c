// Products on document rows: the check of a product code by state and date, the decoding of
// in-store barcodes, the product search over its four kinds, the highest series of a document
// type and the apparel module's questions.
#include "ditta_registri.h"

#include "data/formati.h"
#include "data/query.h"

#include <gtest/gtest.h>

namespace
{

// Widens the base fixture's company with products in several states, customer and supplier codes,
// barcode structures and series, so the tests below share one set of rows. The base constructor
// runs first, which is why the script here can alter tables such as Articoli that already exist.
// Formats, modules and options are reached through global functions and not through members, so
// the destructor has to put them back for the next test.
struct ProdottiBarcode : DittaRegistri {
    // Copy of the global formats taken before the constructor changes the decimals; the destructor
    // assigns it back.
    TKFormati FormatiPrima;

    // Columns added to tables that already hold rows are either nullable or NOT NULL with a
    // default, so the base fixture's products get state 0, no sector and no base code without
    // being rewritten. The tests rely on that: A1, for example, has to count as a product in
    // normal state.
    ProdottiBarcode()
    {
        // Rows come in pairs that differ in one respect. OB1 and OB2 are both in state 1 but
        // change on 1 March and 1 April; PR001 and PR002 share sector ABB but differ in
        // FlTipoGestionePrezzo; code 8004 belongs to A0 for customer C1 and to A2 under MG.
        // Changing one row here can therefore alter what several tests expect.
        Esegui(QStringLiteral(R"(
ALTER TABLE Articoli ADD COLUMN FlStato SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE Articoli ADD COLUMN DataCambioStato DATETIME;
ALTER TABLE Articoli ADD COLUMN IdProdottoAlt VARCHAR(22) NOT NULL DEFAULT '';
ALTER TABLE Articoli ADD COLUMN IdProdottoBase VARCHAR(22) NOT NULL DEFAULT '';
ALTER TABLE Articoli ADD COLUMN IndiceRevisione SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE Articoli ADD COLUMN IdSettore VARCHAR(3) NOT NULL DEFAULT '';
ALTER TABLE Articoli ADD COLUMN FlTipoGestionePrezzo SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE ArticoliProvv ADD COLUMN FlStato SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE ArticoliProvv ADD COLUMN DataDefStato DATETIME;
INSERT INTO ArticoliProvv (IdProdotto, DataDefStato) VALUES ('PP2', '2026-02-01 00:00:00');
INSERT INTO Articoli (IdProdotto, DsProdotto, FlStato, DataCambioStato, IdProdottoAlt, IdProdottoBase, IndiceRevisione,
    IdSettore, FlTipoGestionePrezzo) VALUES
('OB1', 'Obsoleto con alternativo', 1, '2026-03-01 00:00:00', 'A1', '', 0, '', 0),
('OB2', 'Obsoleto da aprile', 1, '2026-04-01 00:00:00', '', '', 0, '', 0),
('ES1', 'In esaurimento', 2, NULL, '', '', 0, '', 0),
('RV1', 'In revisione', 3, NULL, '', '', 0, '', 0),
('B10', 'Revisione 0', 0, NULL, '', 'B10', 0, '', 0),
('B10-1', 'Revisione 1', 0, NULL, '', 'B10', 1, '', 0),
('B10-2', 'Revisione 2 obsoleta', 1, '2026-01-01 00:00:00', '', 'B10', 2, '', 0),
('PR001', 'Cavo al metro', 0, NULL, '', '', 0, 'ABB', 0),
('PR002', 'Maglia', 0, NULL, '', '', 0, 'ABB', 1),
('21ZZZ00100', 'Codice da barcode', 0, NULL, '', '', 0, '', 0);
CREATE TABLE ArticoliCliFor (KArtCF INTEGER NOT NULL PRIMARY KEY, IdContoTp VARCHAR(2) NOT NULL,
    IdConto VARCHAR(8) NOT NULL DEFAULT '', IdProdotto VARCHAR(22) NOT NULL, DsCodProdotto VARCHAR(40) NOT NULL,
    DsProdottoCF VARCHAR(100) NOT NULL DEFAULT '', TipoCodice SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0, IdUmProdotto VARCHAR(3) NOT NULL DEFAULT '');
INSERT INTO ArticoliCliFor (KArtCF, IdContoTp, IdConto, IdProdotto, DsCodProdotto, TipoCodice, FlUtilizzo) VALUES
(1, 'CL', 'C1', 'A1', 'RX-1', 0, 0), (2, 'CL', 'C1', 'A0', 'RX-OLD', 0, 1), (3, 'CL', 'C2', 'A2', 'RX-1', 0, 0),
(4, 'CL', 'C1', 'A0', '8004', 1, 0), (5, 'MG', '', 'A2', '8004', 1, 0), (6, 'FO', 'F1', 'A1', '8005', 1, 0),
(7, 'CL', 'C1', 'A1', '21PR00102000', 1, 0), (8, 'MG', '', 'PR001', 'BC-PR1', 1, 0),
(9, 'CL', 'C1', 'A2', 'D''X%', 0, 0);
CREATE TABLE TipiBarcode (IdTipoBarcode SMALLINT NOT NULL PRIMARY KEY, DsTipoBarcode VARCHAR(40) NOT NULL DEFAULT '',
    TipoCampo01 SMALLINT DEFAULT 0, PosizioneCampo01 SMALLINT DEFAULT 0, LenCampo01 SMALLINT DEFAULT 0,
    TipoCampo02 SMALLINT DEFAULT 0, PosizioneCampo02 SMALLINT DEFAULT 0, LenCampo02 SMALLINT DEFAULT 0,
    TipoCampo03 SMALLINT DEFAULT 0, PosizioneCampo03 SMALLINT DEFAULT 0, LenCampo03 SMALLINT DEFAULT 0,
    TipoCampo04 SMALLINT DEFAULT 0, PosizioneCampo04 SMALLINT DEFAULT 0, LenCampo04 SMALLINT DEFAULT 0,
    TipoCampo05 SMALLINT DEFAULT 0, PosizioneCampo05 SMALLINT DEFAULT 0, LenCampo05 SMALLINT DEFAULT 0,
    TipoCampo06 SMALLINT DEFAULT 0, PosizioneCampo06 SMALLINT DEFAULT 0, LenCampo06 SMALLINT DEFAULT 0,
    TipoCampo07 SMALLINT DEFAULT 0, PosizioneCampo07 SMALLINT DEFAULT 0, LenCampo07 SMALLINT DEFAULT 0,
    TipoCampo08 SMALLINT DEFAULT 0, PosizioneCampo08 SMALLINT DEFAULT 0, LenCampo08 SMALLINT DEFAULT 0);
CREATE TABLE BPOSTipiBarcodeFor (IdFornitore VARCHAR(8) NOT NULL PRIMARY KEY,
    TipoCampo01 SMALLINT DEFAULT 0, PosizioneCampo01 SMALLINT DEFAULT 0, LenCampo01 SMALLINT DEFAULT 0,
    TipoCampo02 SMALLINT DEFAULT 0, PosizioneCampo02 SMALLINT DEFAULT 0, LenCampo02 SMALLINT DEFAULT 0,
    TipoCampo03 SMALLINT DEFAULT 0, PosizioneCampo03 SMALLINT DEFAULT 0, LenCampo03 SMALLINT DEFAULT 0,
    TipoCampo04 SMALLINT DEFAULT 0, PosizioneCampo04 SMALLINT DEFAULT 0, LenCampo04 SMALLINT DEFAULT 0,
    TipoCampo05 SMALLINT DEFAULT 0, PosizioneCampo05 SMALLINT DEFAULT 0, LenCampo05 SMALLINT DEFAULT 0,
    TipoCampo06 SMALLINT DEFAULT 0, PosizioneCampo06 SMALLINT DEFAULT 0, LenCampo06 SMALLINT DEFAULT 0,
    TipoCampo07 SMALLINT DEFAULT 0, PosizioneCampo07 SMALLINT DEFAULT 0, LenCampo07 SMALLINT DEFAULT 0,
    TipoCampo08 SMALLINT DEFAULT 0, PosizioneCampo08 SMALLINT DEFAULT 0, LenCampo08 SMALLINT DEFAULT 0);
-- 1: product, quantity in thousandths; 2: unused fields first, product, price, lot; 3: the product's
-- barcode, variant, location, the barcode's id.
INSERT INTO TipiBarcode (IdTipoBarcode, TipoCampo01, PosizioneCampo01, LenCampo01, TipoCampo02, PosizioneCampo02,
    LenCampo02) VALUES (1, 1, 3, 5, 7, 8, 5);
INSERT INTO TipiBarcode (IdTipoBarcode, TipoCampo01, PosizioneCampo01, LenCampo01, TipoCampo02, PosizioneCampo02,
    LenCampo02, TipoCampo03, PosizioneCampo03, LenCampo03, TipoCampo04, PosizioneCampo04, LenCampo04, TipoCampo05,
    PosizioneCampo05, LenCampo05) VALUES (2, 0, 1, 2, 10, 3, 5, 1, 3, 5, 8, 8, 6, 6, 14, 4);
INSERT INTO TipiBarcode (IdTipoBarcode, TipoCampo01, PosizioneCampo01, LenCampo01, TipoCampo02, PosizioneCampo02,
    LenCampo02, TipoCampo03, PosizioneCampo03, LenCampo03, TipoCampo04, PosizioneCampo04, LenCampo04, TipoCampo08,
    PosizioneCampo08, LenCampo08) VALUES (3, 2, 3, 6, 4, 9, 2, 5, 11, 2, 99, 13, 28, 3, 41, 3);
INSERT INTO BPOSTipiBarcodeFor (IdFornitore, TipoCampo01, PosizioneCampo01, LenCampo01, TipoCampo02,
    PosizioneCampo02, LenCampo02) VALUES ('F1', 3, 2, 4, 7, 6, 4);
UPDATE CausaliFattCli SET SerieRegistro = 3;
INSERT INTO CausaliFattCli (IdCausale, DsCausale, SerieRegistro, FlUtilizzo) VALUES ('FX', 'Obsoleta', 9, 1);
UPDATE CausaliOrdCli SET Serie = 0;
INSERT INTO CausaliOrdCli (IdCausale, Serie, FlUtilizzo) VALUES ('OC', 2, 0), ('OW', 5, 0), ('OX', 8, 1);
UPDATE CausaliOffCli SET Serie = 0;
CREATE TABLE CLVCausaliBolle (IdCausale VARCHAR(3) NOT NULL PRIMARY KEY, Serie SMALLINT NOT NULL DEFAULT 0,
    SerieRegistro SMALLINT NOT NULL DEFAULT 0, FlUtilizzo SMALLINT NOT NULL DEFAULT 0);
INSERT INTO CLVCausaliBolle VALUES ('CB', 4, 7, 0);
ALTER TABLE CLVCausaliFatture ADD COLUMN SerieRegistro SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE CLVCausaliFatture ADD COLUMN FlUtilizzo SMALLINT NOT NULL DEFAULT 0;
INSERT INTO CLVCausaliFatture (IdCausale, SerieRegistro) VALUES ('CF', 6);
)"));
        // Has to come before the two SetDecimali calls, or the copy would hold the changed
        // decimals and the destructor would restore the wrong ones.
        FormatiPrima.Assegna(Formati());
        // The expected quantities count on three decimals and the prices on two: the digits 01500
        // are read as 1.5 and 001250 as 12.5.
        Formati().SetDecimali(fnQuantita, 3);
        Formati().SetDecimali(fnValoreIT, 2);
    }
    // A test may leave modules or user options switched on, such as BPOS or FlForzaStagione.
    // Clearing them here means that a test which expects a module to be off doesn't depend on
    // which test ran before it.
    ~ProdottiBarcode() override
    {
        Formati().Assegna(FormatiPrima);
        UtenteCorrente().Moduli.Clear();
        UtenteCorrente().Opzioni.Clear();
    }

    // Replaces the user's modules instead of adding to them, so after Moduli({"MBAS"}) no module
    // from an earlier call is still on.
    void Moduli(std::initializer_list<const char *> m)
    {
        UtenteCorrente().Moduli.Clear();
        for (const char *c : m)
            UtenteCorrente().Moduli.Add(QLatin1String(c));
    }
    // Runs one product search on the lookup table of products, by default for customer C1. The
    // four numbers give the kinds to try in turn: 1 the product code, 2 the account's item code, 3
    // the general barcode, 4 the account's barcode. When no kind matches, the code that was
    // searched comes back, so a result equal to the input can mean either found as a product or
    // not found. Barcodes are decoded only when dati is given.
    QString Cerca(const QString &codice, std::array<int, 4> ordine, TDatiBarcode *dati = nullptr,
                  const QString &tipo = QStringLiteral("CL"), const QString &conto = QStringLiteral("C1"))
    {
        // A new query for each search, so no statement or open cursor is carried over from the
        // previous one.
        TXQuery q;
        q.SetDatabase(&Db);
        return Modulo->CercaProdotto(&LookupContesto("lkArticoli"), nullptr, &q, codice, tipo, conto, ordine, dati);
    }
};

// Each row checks two things at once, the answer and the message, because they are independent:
// states 2 and 3 accept the product and still show a message, while state 1 refuses it only from
// its change date on.
TEST_F(ProdottiBarcode, TestProdottoPerStatoEData)
{
    // Lies between the change of OB1 on 1 March and that of OB2 on 1 April, so the same date finds
    // the first obsolete and the second still valid.
    const TDateTime marzo15 = EncodeDate(2026, 3, 15);
    const struct {
        const char *codice;
        // The row with 0 is accepted for OB2 without a message, although the product does turn
        // obsolete later on.
        TDateTime data;
        // provvisorio picks both the lookup table and the flag passed to TestProdotto; the two
        // have to agree, since PP1 and PP2 are rows of ArticoliProvv and not of Articoli.
        bool provvisorio, atteso;
        const char *messaggio;
    } casi[] = {
        {"A1", marzo15, false, true, ""},
        {"NO", marzo15, false, false, "Codice prodotto <NO> non valido."},
        {"PP9", marzo15, true, false, "Codice prodotto provvisorio <PP9> non valido."},
        {"OB1", marzo15, false, false, "Il prodotto <OB1> risulta obsoleto.\nUtilizzare codice alternativo: A1"},
        // On the very day of the change it is already obsolete; the day before it is not.
        {"OB1", EncodeDate(2026, 3, 1) + 0.75, false, false,
         "Il prodotto <OB1> risulta obsoleto.\nUtilizzare codice alternativo: A1"},
        {"OB1", EncodeDate(2026, 2, 28), false, true, ""},
        {"OB2", marzo15, false, true, ""},
        {"OB2", EncodeDate(2026, 4, 2), false, false, "Il prodotto <OB2> risulta obsoleto."},
        {"OB2", 0, false, true, ""},
        {"ES1", marzo15, false, true, "Prodotto < ES1 >  in esaurimento."},
        {"RV1", marzo15, false, true, "Prodotto < RV1 >  in revisione."},
        {"PP1", marzo15, true, true, ""},
        {"PP2", marzo15, true, false, "Il prodotto provvisorio <PP2> è già stato definito."},
        {"D'Angelo%", marzo15, false, false, "Codice prodotto <D'Angelo%> non valido."},
    };
    for (const auto &c : casi) {
        // The cast gives both branches of the conditional the same pointer type.
        TDataSet *tabella = c.provvisorio ? static_cast<TDataSet *>(Modulo->Lookup(QStringLiteral("LkArticoliProvv")))
                                          : &LookupContesto("lkArticoli");
        EXPECT_EQ(Modulo->TestProdotto(tabella, QLatin1String(c.codice), c.data, c.provvisorio), c.atteso) << c.codice;
        // Messages are read once per row, and reading has to empty them too: OB1 on 28 February
        // expects no text right after a row that did show one. The expected text goes through
        // fromUtf8 because the message for PP2 holds accented letters.
        EXPECT_EQ(Messaggi(), QString::fromUtf8(c.messaggio)) << c.codice;
    }
    // Through the company context's services, as the stock engine reaches it.
    EXPECT_FALSE(TestProdotto(nullptr, QStringLiteral("OB1"), marzo15, false));
    // Only the start is compared, since the full message goes on with the alternative code A1.
    EXPECT_TRUE(Messaggi().startsWith(QStringLiteral("Il prodotto <OB1>")));
}

// The second character picks the row of TipiBarcode, and each field is then cut by a position
// counted from 1 and a length. In 21PR00101500 kind 1 takes 5 characters from position 3, PR001,
// and 5 from position 8, 01500, which makes a quantity of 1.5. The decoded code then goes through
// the normal search, which is why PR0, which is no product, comes back as it is.
TEST_F(ProdottiBarcode, DecodificaDeiBarcodeInterni)
{
    const std::array<int, 4> ordine{1, 2, 3, 4};
    // Short or odd barcodes are read as far as they go. 21PR0010150 has only 0150 left for the
    // quantity and gives 0.15, and AB500 isn't a number and gives 0. Kind 2 skips its fields of
    // type 0 and 10, then reads PR002, the price 001250 as 12.5 and the lot LT01. In kind 3 the
    // field of type 3 starts at position 41 of a 40-character code, so the item code stays empty.
    const struct {
        const char *codice;
        const char *atteso;   // the product found
        // Seven values make six separators, so a text of six bars alone means that no field was
        // filled.
        const char *campi;    // CodArticolo|BarcodeArticolo|ArticoloCliFor|variant|group|lot|id
        // Zero is expected wherever the barcode carries no quantity or price, never the value the
        // record held before.
        double quantita, prezzo;
    } casi[] = {
        {"21PR00101500", "PR001", "PR001||||||", 1.5, 0},
        {"21PR0010150", "PR001", "PR001||||||", 0.15, 0},
        {"21PR001AB500", "PR001", "PR001||||||", 0, 0},
        {"21PR0", "PR0", "PR0||||||", 0, 0},
        {"22PR002001250LT01", "PR002", "PR002|||||LT01|", 0, 12.5},
        {"22PR0020012", "PR002", "PR002||||||", 0, 0.12},
        // 40 characters: the product's barcode, variant, location and the barcode's id.
        {"23BC-PR1ROS1ID-0123456789012345678901234", "PR001", "|BC-PR1||RO|S1||ID-0123456789012345678901234",
         0, 0},
        // The second character names no kind, or one that does not exist: nothing decoded.
        {"2XPR00101500", "2XPR00101500", "||||||", 0, 0},
        {"29PR00101500", "29PR00101500", "||||||", 0, 0},
        {"2", "2", "||||||", 0, 0},
        // Codes that are already a product's, a barcode of the account: never decoded.
        {"21ZZZ00100", "21ZZZ00100", "||||||", 0, 0},
        {"21PR00102000", "A1", "||||||", 0, 0},
    };
    for (const auto &c : casi) {
        TDatiBarcode d;
        // Filled with stale values on purpose: the search has to reset the record even when it
        // decodes nothing, or an old quantity or lot would end up on the new row.
        d.Quantita = 99;
        d.IdLotto = QStringLiteral("vecchio");
        EXPECT_EQ(Cerca(QLatin1String(c.codice), ordine, &d), QLatin1String(c.atteso)) << c.codice;
        EXPECT_EQ(QStringList({d.CodArticolo, d.BarcodeArticolo, d.ArticoloCliFor, d.IdVariante, d.IdGruppo, d.IdLotto,
                               d.IdBarcode})
                      .join(QLatin1Char('|')),
                  QLatin1String(c.campi))
            << c.codice;
        // Quantity and price are doubles scaled from digits, so they are compared with a tolerance
        // of a few units in the last place.
        EXPECT_DOUBLE_EQ(d.Quantita, c.quantita) << c.codice;
        EXPECT_DOUBLE_EQ(d.Prezzo, c.prezzo) << c.codice;
    }
    // Unknown codes and failed decodings are silent: none of the rows above may show a message.
    EXPECT_EQ(Messaggi(), QString());
    // Without a record to fill nothing is decoded.
    EXPECT_EQ(Cerca(QStringLiteral("21PR00101500"), ordine), QStringLiteral("21PR00101500"));
    // With the point of sale's control on, only codes starting with "2".
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BPOS', '01', "
                          "'FlCtrlBarcode=1')"));
    // One record serves both searches below, so the second also shows that the PR001 left by the
    // first is cleared.
    TDatiBarcode d;
    EXPECT_EQ(Cerca(QStringLiteral("21PR00101500"), ordine, &d), QStringLiteral("PR001"));
    EXPECT_EQ(Cerca(QStringLiteral("X1PR00101500"), ordine, &d), QStringLiteral("X1PR00101500"));
    // X1PR00101500 is refused on its first character although its second names the existing kind
    // 1.
    EXPECT_TRUE(d.CodArticolo.isEmpty());
}

// The same barcode is read in two ways. The general kind 1 gives product PR001 and quantity 1.5;
// the structure of supplier F1 takes 4 characters from position 2, 1PR0, as his item code and 4
// from position 6, 0101, as a quantity of 0.101. The supplier's reading needs the BPOS module, an
// account of supplier type and a row in BPOSTipiBarcodeFor.
TEST_F(ProdottiBarcode, StrutturaDelFornitore)
{
    // The account's item code comes first here, because that is the kind of code the supplier's
    // structure yields.
    const std::array<int, 4> ordine{2, 1, 3, 4};
    TDatiBarcode d;
    // Without the point-of-sale module the general kind of the second character applies.
    EXPECT_EQ(Cerca(QStringLiteral("21PR00101500"), ordine, &d, QStringLiteral("fo"), QStringLiteral("F1")),
              QStringLiteral("PR001"));
    // Switched on only after the first search, which needs the module off to get the general
    // reading.
    Moduli({"BPOS"});
    // The supplier's structure: his item code, then the quantity.
    Esegui(QStringLiteral("INSERT INTO ArticoliCliFor (KArtCF, IdContoTp, IdConto, IdProdotto, DsCodProdotto) VALUES "
                          "(20, 'fo', 'F1', 'PR002', '1PR0')"));
    // The account type is passed in lower case, and the supplier's structure still has to be
    // found.
    EXPECT_EQ(Cerca(QStringLiteral("21PR00101500"), ordine, &d, QStringLiteral("fo"), QStringLiteral("F1")),
              QStringLiteral("PR002"));
    EXPECT_EQ(d.ArticoloCliFor, QStringLiteral("1PR0"));
    EXPECT_DOUBLE_EQ(d.Quantita, 0.101);
    // The first search left PR001 in this field. The supplier's structure has no product field, so
    // the record must have been cleared before it was filled again.
    EXPECT_TRUE(d.CodArticolo.isEmpty());
    // A customer, or a supplier without a structure, reads the general kind.
    EXPECT_EQ(Cerca(QStringLiteral("21PR00101500"), ordine, &d, QStringLiteral("FO"), QStringLiteral("C1")),
              QStringLiteral("PR001"));
    // Back to 1.5 from 0.101, which shows that the quantity too was read with the general kind.
    EXPECT_DOUBLE_EQ(d.Quantita, 1.5);
    // Account F1 does have a structure, but under type CL it is a customer's code, so the
    // structure must not be used.
    EXPECT_EQ(Cerca(QStringLiteral("21PR00101500"), ordine, &d, QStringLiteral("CL"), QStringLiteral("F1")),
              QStringLiteral("PR001"));
    EXPECT_EQ(Messaggi(), QString());
}

// The kinds are tried in the order given and the first match wins. An entry of 0 or 9 names no
// kind and is skipped, so a list of four zeros gives the code back untouched.
TEST_F(ProdottiBarcode, CercaProdottoNeiQuattroGeneri)
{
    // Code 8005 exists only for supplier F1. Kind 3 finds it, since after the general barcodes it
    // accepts any supplier's, while kind 4 looks only at the account C1 and doesn't. RX-1 is an
    // item code, so it is found through kind 2 and not through 1, 3 or 4. The codes with a quote
    // and a percent sign have to be compared as plain text.
    const struct {
        const char *codice;
        std::array<int, 4> ordine;
        const char *atteso;
    } casi[] = {
        {"8004", {4, 3, 2, 1}, "A0"},  // the account's barcode first
        {"8004", {3, 4, 2, 1}, "A2"},  // the general barcode first
        {"8005", {3, 0, 0, 0}, "A1"},  // no general barcode: any supplier's
        {"8005", {4, 2, 1, 0}, "8005"},
        {"RX-1", {2, 0, 0, 0}, "A1"},
        {"RX-1", {1, 3, 4, 9}, "RX-1"},
        {"A1", {2, 3, 4, 1}, "A1"},
        {"A1", {0, 0, 0, 0}, "A1"},
        {"D'X%", {2, 1, 1, 1}, "A2"},
        {"D'Angelo%", {1, 2, 3, 4}, "D'Angelo%"},
    };
    for (const auto &c : casi)
        EXPECT_EQ(Cerca(QLatin1String(c.codice), c.ordine), QLatin1String(c.atteso)) << c.codice;
    // Another account has its own item codes.
    EXPECT_EQ(Cerca(QStringLiteral("RX-1"), {2, 0, 0, 0}, nullptr, QStringLiteral("CL"), QStringLiteral("C2")),
              QStringLiteral("A2"));
    // Finding nothing isn't an error for the search: it shows no message and leaves the judgement
    // on the code to the caller.
    EXPECT_EQ(Messaggi(), QString());

    // Revisions: with the module the latest not obsolete one, else the code itself.
    EXPECT_EQ(Cerca(QStringLiteral("B10"), {1, 0, 0, 0}), QStringLiteral("B10"));
    // Revisions are the products that share IdProdottoBase. For B10 revision 2 has been obsolete
    // since 1 January 2026, so the search moves to B10-1. A1 has an empty base and stays as it is.
    Moduli({"SPVP"});
    EXPECT_EQ(Cerca(QStringLiteral("B10"), {1, 0, 0, 0}), QStringLiteral("B10-1"));
    EXPECT_EQ(Cerca(QStringLiteral("A1"), {1, 0, 0, 0}), QStringLiteral("A1"));
}

// RX-OLD is an item code of C1 marked with FlUtilizzo 1. FlEscludiObsoleti decides what happens to
// it: absent or 0 accepts it silently, 1 accepts it with a message, 2 shows the message and
// refuses it, so the typed code comes back instead of A0.
TEST_F(ProdottiBarcode, CodificaObsoletaPerOpzione)
{
    // The same text serves values 1 and 2; only the product returned tells them apart.
    const char *informazione = "Codifica <RX-OLD> obsoleta per prodotto <A0>";
    const struct {
        const char *opzione;
        const char *atteso;
        const char *messaggio;
    } casi[] = {{"", "A0", ""}, {"FlEscludiObsoleti=0", "A0", ""}, {"FlEscludiObsoleti=1", "A0", informazione},
                {"FlEscludiObsoleti=2", "RX-OLD", informazione}};
    for (const auto &c : casi) {
        // The old row is deleted first so that only one BPOS configuration exists on each pass.
        // The search has to pick up the new option at once, without a value kept from the previous
        // pass.
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = 'BPOS'; INSERT INTO Configurazioni (Modulo, "
                              "NumConfig, Opzioni) VALUES ('BPOS', '01', '%1')")
                   .arg(QLatin1String(c.opzione)));
        EXPECT_EQ(Cerca(QStringLiteral("RX-OLD"), {1, 2, 3, 4}), QLatin1String(c.atteso)) << c.opzione;
        EXPECT_EQ(Messaggi(), QLatin1String(c.messaggio)) << c.opzione;
    }
}

// Causals with FlUtilizzo 1 don't count: type 1 gives 3 although FX has 9, and type 2 gives 5
// although OX has 8. The column depends on the type as well: 20 reads Serie, 4, and not
// SerieRegistro, 7, while 21 reads SerieRegistro, 6. Numbers that stand for no document type, such
// as -1 and 999, give 0.
TEST_F(ProdottiBarcode, SerieMassimaPerTabella)
{
    const struct {
        int tipo, attesa;
    } casi[] = {{1, 3}, {2, 5}, {4, 0}, {20, 4}, {21, 6}, {7, 0}, {-1, 0}, {999, 0}};
    for (const auto &c : casi)
        EXPECT_EQ(Modulo->SerieMaxDocumenti(c.tipo), c.attesa) << c.tipo;
    // A causal table the company lacks is a warning, not a crash.
    EXPECT_EQ(Modulo->SerieMaxDocumenti(101), 0);
    // Only the table's name is looked for, so the rest of the warning's wording can change.
    EXPECT_TRUE(Messaggi().contains(QStringLiteral("PACausaliParcelleProforma")));
}

// Question 0 is true for both products of sector ABB, question 1 only for PR002, which has
// FlTipoGestionePrezzo 1. Other question numbers, products without a sector and unknown codes
// answer false. The season check is tried in four steps: without the module, with the module
// alone, with its configuration and with the user's option.
TEST_F(ProdottiBarcode, DomandeDelModuloAbbigliamento)
{
    // Without the module every answer is no.
    for (const char *p : {"PR001", "PR002"})
        for (int k : {0, 1})
            EXPECT_FALSE(Modulo->MBASTestProdotto(k, QLatin1String(p)));
    EXPECT_EQ(Modulo->VMTestStagione(ADVendite), 0);
    Moduli({"MBAS"});
    // PR001 and PR002 answer alike to question 0, so question 1 is the one that separates them.
    const struct {
        int tipo;
        const char *prodotto;
        bool atteso;
    } casi[] = {{0, "PR001", true}, {1, "PR001", false}, {0, "PR002", true}, {1, "PR002", true},
                {0, "A1", false},   {1, "NO", false},    {2, "PR002", false}, {-1, "PR002", false}};
    for (const auto &c : casi) {
        EXPECT_EQ(Modulo->MBASTestProdotto(c.tipo, QLatin1String(c.prodotto)), c.atteso) << c.tipo << c.prodotto;
        // The company context asks the same through its services.
        EXPECT_EQ(MBASTestProdotto(c.tipo, QLatin1String(c.prodotto)), c.atteso) << c.tipo << c.prodotto;
    }

    // The module alone isn't enough: until a configuration row turns on FlGesStagione the answer
    // stays 0.
    EXPECT_EQ(Modulo->VMTestStagione(ADVendite), 0);
    // The options are separated by real line breaks inside the stored text, one name and value per
    // line.
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('MBAS', '01', "
                          "'FlGesStagione=1\nFlCheckStVEN=1\nFlCheckStORC=1')"));
    // Sales and customer orders have their check flag on and give 1; purchases, supplier orders
    // and stock have none and give 2. Area 9 has no flag of its own and gives 1.
    const std::pair<TXAreaDoc, int> aree[] = {
        {ADVendite, 1}, {ADAcquisti, 2}, {ADOrdiniCli, 1}, {ADOrdiniFor, 2}, {ADMagazzino, 2}, {TXAreaDoc(9), 1}};
    for (const auto &[area, attesa] : aree) {
        EXPECT_EQ(Modulo->VMTestStagione(area), attesa) << int(area);
        // The company context asks the same through its services.
        EXPECT_EQ(::VMTestStagione(area), attesa) << int(area);
    }
    // The user's option outweighs the configuration: areas that gave 1 a moment ago now give 2.
    UtenteCorrente().Opzioni.Add(QStringLiteral("FlForzaStagione=S"));
    for (const auto &[area, attesa] : aree)
        EXPECT_EQ(Modulo->VMTestStagione(area), 2) << int(area);
}

} // namespace
