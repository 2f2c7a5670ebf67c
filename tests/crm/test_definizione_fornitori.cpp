// Provisional suppliers made definitive: their numbers in the lists, the find, the run on the
// company file (supplier, price lists moved or copied, offer requests, products made articles with
// their prices, rollback) and the statements an SQL Server company receives.

#include "crm/accounts/forms/definizione_fornitori_provv.h"
#include "percorsi_prova.h"

#include "data/connection.h"
#include "data/script_sql.h"
#include "definizione_prova.h"
#include "ditta_conti.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ListeFornitori, NumeriDalContatoreETestiDeiFornitori)
{
    // The lookup says that a supplier already holds 43, two numbers after the 41 the counter
    // starts from, so the lists run into it while handing out codes.
    const auto esiste = [](const QString &c) { return c == QLatin1String("00000043"); };
    TXListeDefinizione l(true, 41, esiste, TestiDefinizioneFornitori());
    l.Carica({{"F01", "Alfa"}, {"F02", "Beta"}, {"F03", "Gamma"}});
    // Indexes count in the list as it is now: once F01 has moved, row 0 is F02. Numbers are padded
    // to eight digits, so 41 becomes 00000041.
    EXPECT_TRUE(l.Includi({0}).isEmpty());
    EXPECT_TRUE(l.Includi({0}).isEmpty());
    EXPECT_EQ(Codici(l.Definitivi()), QStringList({"00000041=F01", "00000042=F02"}));
    // The first back and all down again: 41 is not handed out twice.
    l.Escludi({0});
    // A row put back goes to the end of the provisional list, so F03 takes 43 before F01 takes 44.
    l.IncludiTutti();
    EXPECT_EQ(Codici(l.Definitivi()), QStringList({"00000042=F02", "00000043=F03", "00000044=F01"}));
    // Nine digits are one too many. The short 43 is padded to 00000043 before it is compared, and
    // a refused change leaves the row with its 00000042.
    EXPECT_EQ(l.ModificaCodice(0, QStringLiteral("123456789")), QStringLiteral("Dimensione codice fornitore non corretta"));
    EXPECT_EQ(l.ModificaCodice(0, QStringLiteral("43")), QStringLiteral("Fornitore definitivo già presente"));
    EXPECT_EQ(l.Definitivi().at(0).NuovoCodice, QStringLiteral("00000042"));
    l.EscludiTutti();
    // All back gives their numbers back; a number a supplier holds warns and moves all the same.
    EXPECT_EQ(l.KCodice(), 42);
    EXPECT_TRUE(l.Includi({0}).isEmpty());
    EXPECT_EQ(l.Includi({0}), QStringList({"Codice F03 - Fornitore definitivo già presente"}));
    EXPECT_EQ(Codici(l.Definitivi()), QStringList({"00000042=F02", "00000043=F03"}));
}

TEST(ListeFornitori, TrovaDopoLaRigaCorrenteERicominciaDallInizio)
{
    // The search starts after the current row and ends with it. From row 0 the order is 1, 2, 3,
    // 0, so A finds A30 at 2; from row 2 it is 3, 0, 1, 2, so a finds A10 at 0. An empty text or
    // no match gives -1.
    const QStringList codici = {"A10", "B20", "A30", "C40"};
    const struct {
        int corrente;
        const char *testo;
        int trovata;
    } casi[] = {
        {0, "A", 2},   // after the current row
        {2, "a", 0},   // wraps, case-insensitive
        {-1, "A", 2},  // nothing current: the first row is current and comes last
        {-1, "A1", 0},
        {3, "C4", 3},  // only itself matches: found again
        {1, "Z", -1},
        {1, "", -1},
    };
    for (const auto &c : casi)
        EXPECT_EQ(TrovaCodiceProvvisorio(codici, c.corrente, QLatin1String(c.testo)), c.trovata) << c.testo;
    EXPECT_EQ(TrovaCodiceProvvisorio({}, -1, QStringLiteral("A")), -1);
}

// ---------------------------------------------------------------------------- the run

namespace {

// The definition's own tables and columns, as the demo gives them to the company.
QString SchemaDefinizioneFornitori()
{
    const QString sql = LeggiRisorsa(PercorsoProva(ppRisorse, "/demo/fornitori_provv.sql"));
    QString schema = QStringLiteral(
        "CREATE TABLE Articoli (IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL PRIMARY KEY, DsProdotto VARCHAR(100) "
        "COLLATE NOCASE NOT NULL DEFAULT '', DsProdotto1 VARCHAR(60) COLLATE NOCASE NOT NULL DEFAULT '', IdUm1 "
        "VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'PZ', DataCreazione DATETIME, IdTipoRicavo VARCHAR(3) COLLATE "
        "NOCASE NOT NULL DEFAULT '', IdTipoCosto VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '');\n");
    // Takes only the statements that create or alter, so the demo's own rows stay out of the
    // counts made by the tests. A match ends at the first semicolon, hence none may sit inside a
    // literal, and the keywords must be in capitals and a single space apart.
    static const QRegularExpression crea(QStringLiteral("(CREATE (TABLE|UNIQUE INDEX|INDEX)|ALTER TABLE) [^;]*;"));
    for (auto it = crea.globalMatch(sql); it.hasNext();)
        schema += it.next().captured(0) + QLatin1Char('\n');
    return schema;
}

// The row types match the parameters of the fixture: 51 and 52 are provisional products in
// supplier requests, 5 and 6 in customer offers, 1 is a normal row. F01 has a letter of intent
// without an exemption and F02 has both. PRV9 is named in a request but has no row in
// ArticoliProvv. The counter stands at 40, so the first code the tests give is 00000041.
constexpr const char *kDatiFornitori =
    "INSERT INTO FornitoriProvv (IdConto, RagioneSociale, Note01, Note02, IdEsenzione, DataLettIntento, "
    "NumLettIntento) VALUES "
    "('F01', 'Alfa forniture', 'nota uno', 'nota due', '', '2026-01-10', 'L1'),"
    "('F02', 'Beta metalli', '', '', 'N8', '2026-02-01', 'L2'),"
    "('F03', 'Gamma', '', '', '', NULL, ''),"
    "('F04', 'Delta', '', '', '', NULL, '');"
    "INSERT INTO Fornitori (IdConto, RagioneSociale) VALUES ('00000099', 'Già fornitore');"
    "INSERT OR REPLACE INTO Contatori (Tabella, Contatore) VALUES ('Fornitori_CP', 40);"
    "INSERT INTO ArticoliProvv (IdProdotto, DsProdotto, DsProdotto1, IdUm1) VALUES "
    "('PRV1', 'Scatola', 'Scatola 40x30', 'KG'), ('PRV2', 'Nastro', '', NULL), ('PRV3', 'Film', '', 'RT');"
    // PRV1: two rows of one list (one with no end), another list already there with the same price
    // row, and the same row twice; PRV2 shares the new list ACQ.
    "INSERT INTO ListiniProvv (IdListino, IdDivisa, IdProdotto, DataInizio, DataFine, Prezzo, Sconto1) VALUES "
    "('ACQ', 'EUR', 'PRV1', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 10, 1),"
    "('ACQ', 'EUR', 'PRV1', '2027-01-01 00:00:00', NULL, 11, 0),"
    "('ACQ', 'EUR', 'PRV1', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 99, 0),"
    "('PUB', 'EUR', 'PRV1', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 15, 0),"
    "('ACQ', 'EUR', 'PRV2', '2026-03-01 00:00:00', '2026-12-31 00:00:00', 2.5, 0);"
    "INSERT INTO Listini (KListino, IdListino, IdDivisa) VALUES (7, 'PUB', 'EUR');"
    "INSERT INTO ListiniD (KListino, IdProdotto, IdUm, DataInizio, DataFine, Prezzo) VALUES "
    "(7, 'PRV1', 'KG', '2025-01-01 00:00:00', '2026-12-31 00:00:00', 14);"
    // Requests of F01 (a provisional row of each type and a normal row) and F02, one of a
    // definitive supplier naming PRV1, and a customer offer naming it too.
    "INSERT INTO OfferteForTeste (KOfferteForT, Numero, IdFornitoreTp, IdFornitore) VALUES "
    "(1, 1, 'FP', 'F01'), (2, 2, 'FP', 'F02'), (3, 3, 'FO', '00000001');"
    "INSERT INTO OfferteForRighe (KOfferteForT, NumOrdine, TipoRigo, IdProdotto, KOfferteForR, IdFornitoreTp, "
    "IdFornitore) VALUES (1, 1, 51, 'PRV1', 11, 'FP', 'F01'), (1, 2, 1, 'ART1', 12, 'FP', 'F01'),"
    "(1, 3, 52, 'PRV3', 13, 'FP', 'F01'),"
    "(2, 1, 52, 'PRV2', 21, 'FP', 'F02'), (3, 1, 51, 'PRV1', 31, 'FO', '00000001'),"
    "(3, 2, 52, 'PRV1', 32, 'FO', '00000001'), (3, 3, 51, 'PRV9', 33, 'FO', '00000001');"
    "INSERT INTO OfferteCliTeste (KOfferteCliT, Numero, IdClienteTp, IdCliente) VALUES (5, 5, 'CL', '00000001');"
    "INSERT INTO OfferteCliRighe (KOfferteCliT, NumOrdine, TipoRigo, IdProdotto, KOfferteCliR) VALUES "
    "(5, 1, 5, 'PRV1', 51), (5, 2, 6, 'PRV1', 52), (5, 3, 5, 'PRV3', 53);"
    // F01's account prices, discounts (one of a line of business) and contract row.
    "INSERT INTO ListiniCF (IdContoTp, IdConto, IdProdotto, DataValidita, DataFine, Prezzo) VALUES "
    "('FP', 'F01', 'PRV1', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 9.5);"
    "INSERT INTO ScontiCM (IdContoTp, IdConto, IdCategoriaP, DataV, Sconto1, IdAttivita) VALUES "
    "('FP', 'F01', 'ARR', '2026-01-01 00:00:00', 4, ''), ('FP', 'F01', 'RIC', '2026-01-01 00:00:00', 6, 'IND');"
    "INSERT INTO ScontiSI (IdContoTp, IdConto, IdDivisa, DataV, ScaglioneDa, ScaglioneA, Sconto1, IdAttivita) VALUES "
    "('FP', 'F01', 'EUR', '2026-01-01 00:00:00', 0, 1000, 2, ''), "
    "('FP', 'F01', 'EUR', '2026-01-01 00:00:00', 1000, 9999, 3, 'IND');"
    "INSERT INTO ContrattiR (KContrattoT, IdContoTp, IdConto) VALUES (1, 'FP', 'F01');";

// Ditta comes first: it gets the tables and then the rows, joined in that order, and it outlives
// Ambiente, which holds a pointer to its database. Allegati is a temporary folder, removed with
// the fixture.
struct DefinizioneFornitori : ::testing::Test {
    DittaConti Ditta{SchemaDefinizioneFornitori() + QLatin1String(kDatiFornitori)};
    UiScriptata Ui;
    AmbienteDefinizioneProva Ambiente;
    TParametriDefinizioneFornitori Par;
    QTemporaryDir Allegati;

    DefinizioneFornitori()
    {
        Ambiente.Db = &Ditta.Db;
        Par.CalcolaCodice = true;
        // Each provisional type has its definitive one: in supplier requests 51 becomes 61 and 52
        // becomes 62, in customer offers 5 becomes 1 and 6 becomes 4.
        Par.RigoProdPN = 51;
        Par.RigoProdPO = 52;
        Par.RigoProdDN = 61;
        Par.RigoProdDO = 62;
        Par.CliProdPN = 5;
        Par.CliProdPO = 6;
        Par.CliProdDN = 1;
        Par.CliProdDO = 4;
        Par.ModuloListini = true;
        Par.ModuloOfferteClienti = true;
        Par.ModuloCausali = true;
        Par.IdCausaleOT = QStringLiteral("OT1");
        Par.IdCausaleDT = QStringLiteral("DT1");
        // The copies differ in number, bar the two 3s, so joined in one text, 23345, they show
        // whether a count ended up in the wrong column.
        Par.NumCopieOT = 2;
        Par.NumCopieDT = 3;
        Par.NumCopieBolla = 3;
        Par.NumCopieOrdine = 4;
        Par.NumCopieOfferta = 5;
        Par.IdTipoRicavo = QStringLiteral("R1");
        Par.IdTipoCosto = QStringLiteral("C1");
        Par.DataLavoro = EncodeDate(2026, 12, 15);
        Par.CartelleAllegati = true;
        Par.PathDocumenti = Allegati.path();
    }
    // A NULL comes back as an empty text, so queries that must tell the two apart use COALESCE.
    QString V(const QString &sql) { return Ditta.Valore(sql).toString(); }
    static TRigaDefinizione R(const char *nuovo, const char *vecchio) { return {nuovo, vecchio, QString()}; }
    // The rows of a table on the provisional accounts and the new ones, as "kind+code" in order.
    QString Conti(const char *tabella)
    {
        // The inner ORDER BY settles the order in which group_concat meets the rows. Codes are
        // padded to one length, so the text comparison with 00000040 keeps 41 and up and leaves
        // out accounts such as 00000001.
        return V(QStringLiteral("SELECT group_concat(c, ',') FROM (SELECT IdContoTp || IdConto AS c FROM %1 "
                                "WHERE IdContoTp = 'FP' OR IdConto > '00000040' ORDER BY 1)")
                     .arg(QLatin1String(tabella)));
    }
};

} // namespace

TEST_F(DefinizioneFornitori, ProdottiDelleRichiesteDeiFornitoriDaDefinire)
{
    const auto prodotti = [&](const QList<TRigaDefinizione> &righe) {
        QStringList r;
        for (const TProdottoProvvisorio &p : LeggiProdottiProvvisori(&Ditta.Db, righe, Par))
            r << p.Codice + QLatin1Char('|') + p.Descrizione;
        r.sort();
        return r;
    };
    // Only provisional rows, each product once, and only products that have their provisional row.
    EXPECT_EQ(prodotti({R("00000041", "F01")}), QStringList({"PRV1|Scatola", "PRV3|Film"}));
    EXPECT_EQ(prodotti({R("00000041", "F01"), R("00000042", "F02")}),
              QStringList({"PRV1|Scatola", "PRV2|Nastro", "PRV3|Film"}));
    EXPECT_TRUE(prodotti({R("00000041", "F03")}).isEmpty());
    // The quotes in the code are doubled, so it stays one code that matches no supplier instead of
    // opening the condition to F01's rows.
    EXPECT_TRUE(prodotti({R("00000041", "F01') OR ('1'='1")}).isEmpty());
}

TEST_F(DefinizioneFornitori, DefinisceFornitoreArticoloListiniECopiaIPrezzi)
{
    // The folder is named by account type and code, FP and F01; F02 has none, and the run must
    // pass over that.
    QDir(Allegati.path()).mkpath(QStringLiteral("Documenti/FPF01"));
    // Copies the prices instead of moving them; the next test leaves the parameter alone and sees
    // the move.
    Par.EliminaListini = false;
    TXDefinizioneFornitoriProvv run(&Ditta.Db, Par, Ambiente);
    EXPECT_EQ(run.Verifica({}), QStringLiteral("Nessun fornitore da definire"));
    ASSERT_TRUE(run.Esegui({R("00000041", "F01"), R("00000042", "F02")}, {"PRV1", "PRV2"}))
        << run.Errore.toStdString();

    // The supplier: notes crossed, copies and causals, the one supplier ledger group, no letter of
    // intent without an exemption.
    EXPECT_EQ(V("SELECT RagioneSociale || '|' || Note01 || '|' || Note02 || '|' || IdContoTp || '|' || IdCausaleOT || "
                "IdCausaleDT || '|' || NumCopieOT || NumCopieDT || NumCopieBolla || NumCopieOrdine || NumCopieOfferta || "
                "'|' || IdMastro || '|' || COALESCE(DataLettIntento, 'vuota') || NumLettIntento FROM Fornitori WHERE "
                "IdConto = '00000041'"),
              QStringLiteral("Alfa forniture|nota due|nota uno|FO|OT1DT1|23345|0400|vuota"));
    // F02 has exemption N8, so its letter of intent goes along; F01 has none and lost both date
    // and number above.
    EXPECT_EQ(V("SELECT NumLettIntento FROM Fornitori WHERE IdConto = '00000042'"), QStringLiteral("L2"));
    // The provisional suppliers are not deleted: they keep their row, marked with the new code and
    // the working date.
    EXPECT_EQ(V("SELECT group_concat(IdFornitore || date(DataDefStato), ',') FROM FornitoriProvv WHERE IdFornitore <> ''"),
              QStringLiteral("000000412026-12-15,000000422026-12-15"));
    // The stored counter moves from 40 to 42, the last code given, so later numbers start after
    // it.
    EXPECT_EQ(V("SELECT Contatore FROM Contatori WHERE Tabella = 'Fornitori_CP'"), QStringLiteral("42"));

    // Unticked: prices, discounts of no line of business and contract rows on both accounts.
    EXPECT_EQ(Conti("ListiniCF"), QStringLiteral("FO00000041,FPF01"));
    // F01 has two discounts: the one without a line of business is now on both accounts, the one
    // for IND stays with FPF01 alone, hence three rows.
    EXPECT_EQ(Conti("ScontiCM"), QStringLiteral("FO00000041,FPF01,FPF01"));
    EXPECT_EQ(V("SELECT group_concat(IdConto || IdAttivita, ',') FROM (SELECT * FROM ScontiSI WHERE IdConto <> '00000001' ORDER BY IdContoTp DESC, ScaglioneDa)"),
              QStringLiteral("F01,F01IND,00000041"));
    EXPECT_EQ(Conti("ContrattiR"), QStringLiteral("FO00000041,FPF01"));

    // Offer requests: headers and provisional rows to the supplier; taken products definitive in
    // every request and customer offer; PRV3 (not taken) keeps its type, the normal row its supplier.
    EXPECT_EQ(V("SELECT group_concat(IdFornitoreTp || IdFornitore, ',') FROM (SELECT * FROM OfferteForTeste ORDER BY 1)"),
              QStringLiteral("FO00000041,FO00000042,FO00000001"));
    // Request 3 belongs to a supplier already definitive, yet its PRV1 rows change too, 31 from 51
    // to 61 and 32 from 52 to 62: otherwise they would still be typed as provisional for a product
    // that has become an article. PRV9 in row 33 was not taken and keeps 51.
    EXPECT_EQ(V("SELECT group_concat(KOfferteForR || ':' || TipoRigo || IdFornitoreTp || IdFornitore, ',') FROM "
                "(SELECT * FROM OfferteForRighe ORDER BY KOfferteForR)"),
              QStringLiteral("11:61FO00000041,12:1FPF01,13:52FO00000041,21:62FO00000042,31:61FO00000001,"
                             "32:62FO00000001,33:51FO00000001"));
    // The customer offer follows the same rule with its own types: PRV1 goes from 5 to 1 and from
    // 6 to 4, PRV3 keeps 5.
    EXPECT_EQ(V("SELECT group_concat(KOfferteCliR || ':' || TipoRigo, ',') FROM (SELECT * FROM OfferteCliRighe "
                "ORDER BY 1)"),
              QStringLiteral("51:1,52:4,53:5"));

    // Articles under the provisional code with the user's kinds; the products marked.
    EXPECT_EQ(V("SELECT group_concat(IdProdotto || '|' || DsProdotto1 || '|' || IdTipoRicavo || IdTipoCosto || '|' || "
                "date(DataCreazione), ',') FROM (SELECT * FROM Articoli ORDER BY 1)"),
              QStringLiteral("PRV1|Scatola 40x30|R1C1|2026-12-15,PRV2||R1C1|2026-12-15"));
    EXPECT_EQ(V("SELECT group_concat(IdProdotto, ',') FROM ArticoliProvv WHERE DataDefStato IS NOT NULL"),
              QStringLiteral("PRV1,PRV2"));
    // Price lists: ACQ added once for both products, PUB found; a row already there and a row
    // given twice kept once; no end date and no unit are values like the others.
    EXPECT_EQ(V("SELECT group_concat(IdListino || IdDivisa, ',') FROM (SELECT * FROM Listini ORDER BY KListino)"),
              QStringLiteral("PUBEUR,ACQEUR"));
    // For PUB the row already there starts in 2025 and the provisional one in 2026, but product,
    // unit and end date agree, so 14 stays and 15 is not added. For ACQ two rows have the same
    // dates: the first, at 10, is kept and the one at 99 dropped, while the row at 11 has no end
    // and is added. PRV2's NULL unit becomes an empty text.
    EXPECT_EQ(V("SELECT group_concat(L.IdListino || '|' || D.IdProdotto || '|' || D.IdUm || '|' || date(D.DataInizio) "
                "|| '|' || COALESCE(date(D.DataFine), '-') || '|' || D.Prezzo || '|' || D.Sconto1, ',') FROM (SELECT "
                "* FROM ListiniD ORDER BY IdProdotto, KListino, DataInizio) D INNER JOIN Listini L ON L.KListino = "
                "D.KListino"),
              QStringLiteral("PUB|PRV1|KG|2025-01-01|2026-12-31|14.0|0.0,ACQ|PRV1|KG|2026-01-01|2026-12-31|10.0|1.0,"
                             "ACQ|PRV1|KG|2027-01-01|-|11.0|0.0,ACQ|PRV2||2026-03-01|2026-12-31|2.5|0.0"));

    EXPECT_EQ(Ambiente.Spostati, QStringList({"FPF01>FO00000041", "FPF02>FO00000042"}));
    EXPECT_TRUE(QDir(Allegati.filePath(QStringLiteral("Documenti/FO00000041"))).exists());
    EXPECT_FALSE(QDir(Allegati.filePath(QStringLiteral("Documenti/FPF01"))).exists());
}

TEST_F(DefinizioneFornitori, SpuntatoSpostaIPrezziESenzaListiniNonLiTocca)
{
    TXDefinizioneFornitoriProvv run(&Ditta.Db, Par, Ambiente);
    // EliminaListini keeps its default here, so rows change account and none stays behind under
    // FP, apart from the discounts for a line of business.
    ASSERT_TRUE(run.Esegui({R("00000041", "F01")}, {})) << run.Errore.toStdString();
    EXPECT_EQ(Conti("ListiniCF"), QStringLiteral("FO00000041"));
    // The discount of a line of business stays with the provisional account.
    EXPECT_EQ(V("SELECT group_concat(IdContoTp || IdConto || IdAttivita, ',') FROM (SELECT * FROM ScontiCM WHERE "
                "IdConto <> '00000001' ORDER BY IdCategoriaP, IdContoTp)"),
              QStringLiteral("FO00000041,FPF01IND"));
    EXPECT_EQ(V("SELECT group_concat(IdContoTp || IdConto || IdAttivita, ',') FROM ScontiSI WHERE IdConto <> '00000001'"),
              QStringLiteral("FO00000041,FPF01IND"));
    EXPECT_EQ(Conti("ContrattiR"), QStringLiteral("FO00000041"));
    // No product taken: rows go to the supplier with their provisional types, nothing becomes an article.
    EXPECT_EQ(V("SELECT group_concat(TipoRigo || IdFornitore, ',') FROM OfferteForRighe WHERE KOfferteForT = 1"),
              QStringLiteral("5100000041,1F01,5200000041"));
    EXPECT_EQ(V("SELECT COUNT(*) FROM Articoli"), QStringLiteral("0"));
    EXPECT_EQ(V("SELECT COUNT(*) FROM Listini"), QStringLiteral("1"));

    // Without the price-list module the second supplier's prices stay and no article gets prices.
    Par.ModuloListini = false;
    // The second supplier is defined on the same company, after the first run has ended. F02 gets
    // an account price of its own, to show that the run leaves it where it is.
    Ditta.Esegui(QStringLiteral("INSERT INTO ListiniCF (IdContoTp, IdConto, IdProdotto, DataValidita, Prezzo) VALUES "
                                "('FP', 'F02', 'PRV2', '2026-01-01 00:00:00', 3)"));
    TXDefinizioneFornitoriProvv senza(&Ditta.Db, Par, Ambiente);
    ASSERT_TRUE(senza.Esegui({R("00000042", "F02")}, {"PRV2"})) << senza.Errore.toStdString();
    EXPECT_EQ(V("SELECT IdContoTp || IdConto FROM ListiniCF WHERE IdProdotto = 'PRV2'"), QStringLiteral("FPF02"));
    // The module governs prices only: PRV2 still becomes an article, but its provisional ACQ price
    // is not carried over.
    EXPECT_EQ(V("SELECT COUNT(*) FROM Articoli WHERE IdProdotto = 'PRV2'"), QStringLiteral("1"));
    EXPECT_EQ(V("SELECT COUNT(*) FROM ListiniD WHERE IdProdotto = 'PRV2'"), QStringLiteral("0"));
}

TEST_F(DefinizioneFornitori, UnErroreAnnullaTuttoENienteResta)
{
    // Created once for all cases: a case that moved it would fail its own check at the end of the
    // loop.
    QDir(Allegati.path()).mkpath(QStringLiteral("Documenti/FPF01"));
    // Each case names the suppliers, the products taken, the provisional code at which the CRM
    // move is made to fail, and the error expected. Several put a good F01 before the bad row, so
    // anything written for it and not undone would show in the counts.
    const struct {
        QList<TRigaDefinizione> righe;
        QStringList prodotti;
        QString fallisci, errore;
    } casi[] = {
        // The third code is a supplier's already.
        {{R("00000041", "F01"), R("00000042", "F02"), R("00000099", "F03")}, {"PRV1", "PRV2"}, {},
         QStringLiteral("Fornitore definitivo già presente (00000099)")},
        {{R("00000041", "F01"), R("00000042", "F99")}, {"PRV1"}, {},
         QStringLiteral("Errore in lettura fornitore provvisorio (F99)")},
        // A taken product without its provisional row.
        {{R("00000041", "F01"), R("00000042", "F02")}, {"PRV1", "PRV2"}, {},
         QStringLiteral("Errore in lettura prodotto provvisorio (PRV2)")},
        {{R("00000041", "F01"), R("00000042", "F02")}, {"PRV1"}, QStringLiteral("F02"),
         QStringLiteral("Errore in spostamento dati CRM del fornitore provvisorio (F02)")},
        // One code given twice: the second finds the first.
        {{R("00000041", "F01"), R("00000041", "F02")}, {}, {}, QStringLiteral("Fornitore definitivo già presente (00000041)")},
        {{R("123456789", "F01")}, {}, {}, QStringLiteral("Dimensione codice fornitore non corretta (123456789)")},
        {{R("00000041", "F' OR '1'='1")}, {}, {}, QStringLiteral("Errore in lettura fornitore provvisorio (F' OR '1'='1)")},
    };
    for (const auto &c : casi) {
        // The one lasting change: PRV2 loses its provisional row from this case on. The cases
        // after it do not take PRV2, and the first, which does, has already run.
        if (c.errore.contains(QLatin1String("PRV2")))
            Ditta.Esegui(QStringLiteral("DELETE FROM ArticoliProvv WHERE IdProdotto = 'PRV2'"));
        Ambiente.FallisciPer = c.fallisci;
        TXDefinizioneFornitoriProvv run(&Ditta.Db, Par, Ambiente);
        EXPECT_FALSE(run.Esegui(c.righe, c.prodotti));
        EXPECT_EQ(run.Errore, c.errore);
        // The counts below run on the same connection, so with the transaction still open they
        // would see unfinished work as if it were stored.
        EXPECT_FALSE(Ditta.Db.InTransaction());
        const std::string caso = c.errore.toStdString();
        EXPECT_EQ(V("SELECT COUNT(*) FROM Fornitori"), QStringLiteral("1")) << caso;
        EXPECT_EQ(V("SELECT COUNT(*) FROM FornitoriProvv WHERE IdFornitore <> '' OR DataDefStato IS NOT NULL"),
                  QStringLiteral("0"))
            << caso;
        EXPECT_EQ(V("SELECT COUNT(*) FROM Articoli"), QStringLiteral("0")) << caso;
        EXPECT_EQ(V("SELECT COUNT(*) FROM ArticoliProvv WHERE DataDefStato IS NOT NULL"), QStringLiteral("0")) << caso;
        EXPECT_EQ(V("SELECT COUNT(*) FROM Listini"), QStringLiteral("1")) << caso;
        EXPECT_EQ(Conti("ListiniCF"), QStringLiteral("FPF01")) << caso;
        EXPECT_EQ(V("SELECT group_concat(TipoRigo, ',') FROM (SELECT * FROM OfferteForRighe ORDER BY KOfferteForR)"),
                  QStringLiteral("51,1,52,52,51,52,51"))
            << caso;
        EXPECT_EQ(V("SELECT Contatore FROM Contatori WHERE Tabella = 'Fornitori_CP'"), QStringLiteral("40")) << caso;
        // A rollback does not reach the file system, so the folder must still have its old name
        // after the failure.
        EXPECT_TRUE(QDir(Allegati.filePath(QStringLiteral("Documenti/FPF01"))).exists()) << caso;
    }
}

// ---------------------------------------------------------------------------- SQL Server

TEST(DefinizioneFornitoriSQLServer, IStatementiComeTesto)
{
    using TS = TServerTDSFinto;
    // Declared before the connection, which needs its port and is destroyed first.
    TServerTDSFinto server;
    // The four reads get a column and no rows, so the copy below has nothing to insert and sends
    // only its SELECTs.
    for (const char *t : {"FROM ListiniCF", "FROM ScontiCM", "FROM ScontiSI", "FROM ContrattiR"})
        server.Risultato(QLatin1String(t), {{{QStringLiteral("IdConto"), TS::tcTesto}}, {}});
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("DittaFornitoriTDS"));
    db.SetTipoDataBase(tdbSQLServer);
    db.Params().SetValues(QStringLiteral("HostName"), QStringLiteral("127.0.0.1"));
    db.Params().SetValues(QStringLiteral("Port"), QString::number(server.Porta()));
    db.Params().SetValues(QStringLiteral("DataBase"), QStringLiteral("Ditta01"));
    db.Params().SetValues(QStringLiteral("User_Name"), QStringLiteral("utente"));
    db.Params().SetValues(QStringLiteral("Password"), QStringLiteral("segreta"));
    db.Open();
    // Keeps the statements that name IdConto, which leaves out what the connection sends for
    // itself, and puts each on one line. The log is emptied at the end, so the next call sees only
    // the statements sent since.
    const auto testi = [&] {
        QStringList r;
        for (const QString &t : server.Testi())
            if (t.contains(QLatin1String("IdConto")))
                r << QString(t).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QString());
        server.AzzeraRegistro();
        return r;
    };
    server.AzzeraRegistro();
    // Moving takes one UPDATE a table. The two discount tables alone carry the condition on
    // IdAttivita, which is what leaves the rows for a line of business with the provisional
    // account.
    PassaListiniConto(&db, QStringLiteral("00000041"), QStringLiteral("D'AMICO"), true);
    EXPECT_EQ(testi(), (QStringList{
                           "UPDATE ListiniCF SET IdContoTp = 'FO', IdConto = N'00000041' WHERE IdContoTp = 'FP' AND "
                           "IdConto = N'D''AMICO'",
                           "UPDATE ScontiCM SET IdContoTp = 'FO', IdConto = N'00000041' WHERE IdAttivita = '' AND "
                           "IdContoTp = 'FP' AND IdConto = N'D''AMICO'",
                           "UPDATE ScontiSI SET IdContoTp = 'FO', IdConto = N'00000041' WHERE IdAttivita = '' AND "
                           "IdContoTp = 'FP' AND IdConto = N'D''AMICO'",
                           "UPDATE ContrattiR SET IdContoTp = 'FO', IdConto = N'00000041' WHERE IdContoTp = 'FP' AND "
                           "IdConto = N'D''AMICO'",
                       }));
    // Copying reads the same rows first, with the same conditions, so both ways agree on what
    // passes to the new account.
    PassaListiniConto(&db, QStringLiteral("00000041"), QStringLiteral("D'AMICO"), false);
    EXPECT_EQ(testi(), (QStringList{
                           "SELECT * FROM ListiniCF WHERE IdContoTp = 'FP' AND IdConto = N'D''AMICO'",
                           "SELECT * FROM ScontiCM WHERE IdAttivita = '' AND IdContoTp = 'FP' AND IdConto = N'D''AMICO'",
                           "SELECT * FROM ScontiSI WHERE IdAttivita = '' AND IdContoTp = 'FP' AND IdConto = N'D''AMICO'",
                           "SELECT * FROM ContrattiR WHERE IdContoTp = 'FP' AND IdConto = N'D''AMICO'",
                       }));
    // The types are put in as numbers, the codes as quoted texts with the quote in O'K doubled.
    // GROUP BY gives a product once however many requests name it.
    EXPECT_EQ(SQLProdottiProvvisori({{"00000041", "F01", ""}, {"00000042", "O'K", ""}}, 5, 6),
              QStringLiteral("SELECT R.IdProdotto , A.DsProdotto FROM OfferteForRighe R INNER JOIN ArticoliProvv A ON ( "
                             "A.IdProdotto = R.IdProdotto ) WHERE R.IdFornitoreTp = 'FP' AND R.IdFornitore IN ( N'F01', "
                             "N'O''K' )  AND R.TipoRigo IN ( 5, 6 ) GROUP BY R.IdProdotto , A.DsProdotto"));
}
