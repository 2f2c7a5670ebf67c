// The suite's documents as the CRM reads them: the search of one document per type, the rows of a
// document with what is left to deliver, and an account's documents page by page with totals,
// signs, references, kinds and states, on a company of the suite.

#include "crm/activities/editor/documenti_kp7.h"

#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "documenti_prova.h"
#include "ditta_crm.h"

#include <QDate>
#include <gtest/gtest.h>
#include <map>

namespace
{

struct Documenti : ::testing::Test {
    DittaCRM Ditta{true, QString::fromLatin1(SQLDocumentiProva)};

    // The rows of a query: one text per row, the fields asked joined by "|".
    QStringList Righe(TXClientDataSet &q, const QStringList &campi)
    {
        QStringList r;
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList v;
            for (const QString &c : campi)
                v << q.FieldByName(c)->AsString();
            r << v.join(QLatin1Char('|'));
        }
        return r;
    }
    QStringList Esegui(const QString &sql, const QStringList &campi)
    {
        TXClientDataSet q;
        q.SetDBConnection(&Ditta.Db);
        q.SetCommandText(sql);
        return Righe(q, campi);
    }
    QStringList Pagina(TPaginaDocumenti p, const QString &tp, const QString &conto, int dest, bool dd, int anni,
                       const QStringList &campi)
    {
        TXClientDataSet q;
        q.SetDBConnection(&Ditta.Db);
        q.SetXSQL(SQLDocumentiConto(p, DocumentiDiFornitore(tp), tdbSQLite));
        q.ImpostaSQL(CondizioneDocumentiConto(tp, conto, dest, dd, anni, 2024), OrdineDocumentiConto());
        return Righe(q, campi);
    }
};

TDateTime Giorno(int a, int m, int g) { return DataDaQDate(QDate(a, m, g)); }

} // namespace

TEST(DocumentiKP7, TabellePerTipoESoloQuelleNote)
{
    struct Caso {
        int tipo;
        const char *testa, *chiave;
        bool fornitore;
    } casi[] = {{0, "BolleCliTeste", "KBolleCliT", false},   {1, "FattureCliTeste", "KFattCliT", false},
                {2, "OrdiniCliTeste", "KOrdiniCliT", false}, {3, "PackingTeste", "KPackingT", false},
                {4, "OfferteCliTeste", "KOfferteCliT", false}, {10, "BolleForTeste", "KBolleForT", true},
                {11, "FattureForTeste", "KFattForT", true},   {12, "OrdiniForTeste", "KOrdiniForT", true},
                {14, "OfferteForTeste", "KOfferteForT", true}, {15, "RDATeste", "KRDAT", true}};
    for (const Caso &c : casi) {
        const TTipoDocKP7 *t = TipoDocKP7(c.tipo);
        ASSERT_NE(t, nullptr) << c.tipo;
        EXPECT_STREQ(t->Testa, c.testa);
        EXPECT_STREQ(t->Chiave, c.chiave);
        EXPECT_EQ(t->Fornitore, c.fornitore) << c.tipo;
        const QString sql = SQLRicercaDocumenti(c.tipo, QStringLiteral("CL"), QStringLiteral("C1"), 0, 0, tdbSQLServer);
        EXPECT_TRUE(sql.contains(QStringLiteral("FROM ") + QLatin1String(c.testa) + QStringLiteral(" T "))) << sql.toStdString();
        EXPECT_TRUE(sql.contains(c.fornitore ? QStringLiteral("T.IdFornitore = N'C1'") : QStringLiteral("T.IdCliente = N'C1'")));
    }
    for (int ignoto : {-1, 5, 6, 13, 16, 101})
        EXPECT_TRUE(SQLRicercaDocumenti(ignoto, QStringLiteral("CL"), QStringLiteral("C1"), 0, 0, tdbSQLServer).isEmpty())
            << ignoto;
}

TEST(DocumentiKP7, TestoDellaRicercaSuSQLServer)
{
    EXPECT_EQ(SQLRicercaDocumenti(1, QStringLiteral("CL"), QStringLiteral("O'Hara"), Giorno(2022, 12, 15),
                                  Giorno(2024, 12, 15), tdbSQLServer),
              QStringLiteral("SELECT T.Anno, T.DataDocumento, T.Serie, T.Numero, T.IdCausale ,T.KFattCliT as KDoc "
                             "FROM FattureCliTeste T WHERE T.IdClienteTp = N'CL' AND T.IdCliente = N'O''Hara' AND "
                             "T.DataDocumento >= '12/15/2022' AND T.DataDocumento <= '12/15/2024' "
                             "ORDER BY T.DataDocumento, T.Serie, T.Numero "));
    // Without dates the account's condition stands alone.
    EXPECT_TRUE(SQLRicercaDocumenti(12, QStringLiteral("FO"), QStringLiteral("F1"), 0, 0, tdbSQLServer)
                    .contains(QStringLiteral("WHERE T.IdFornitoreTp = N'FO' AND T.IdFornitore = N'F1' ORDER BY")));
}

TEST(DocumentiKP7, InizioDellaRicercaAnniIndietro)
{
    EXPECT_EQ(DataInizioRicercaDocumenti(Giorno(2024, 12, 15), 2), Giorno(2022, 12, 15));
    EXPECT_EQ(DataInizioRicercaDocumenti(Giorno(2024, 2, 29), 1), Giorno(2023, 2, 28));
    EXPECT_EQ(DataInizioRicercaDocumenti(Giorno(2024, 12, 15), 0), Giorno(2024, 12, 15));
}

TEST_F(Documenti, RicercaPerTipoNelPeriodoInOrdineDiData)
{
    const QStringList campi = {QStringLiteral("KDoc"), QStringLiteral("Numero")};
    const auto cerca = [&](int tipo, const char *tp, const char *conto, TDateTime da, TDateTime a) {
        return Esegui(SQLRicercaDocumenti(tipo, QLatin1String(tp), QLatin1String(conto), da, a, tdbSQLite), campi);
    };
    EXPECT_EQ(cerca(1, "CL", "C1", 0, 0),
              (QStringList{"6|1", "4|4", "3|3", "1|10", "2|11", "5|12"}));
    EXPECT_EQ(cerca(1, "CL", "C1", Giorno(2024, 2, 1), Giorno(2024, 3, 1)), (QStringList{"3|3", "1|10"}));
    EXPECT_EQ(cerca(11, "FO", "F1", Giorno(2024, 3, 2), 0), (QStringList{"2|2", "3|3"}));
    EXPECT_EQ(cerca(4, "CP", "P1", 0, 0), (QStringList{"2|2"}));
    EXPECT_TRUE(cerca(4, "CL", "P1", 0, 0).isEmpty());
    // A quote in the code stays a character of the code.
    EXPECT_TRUE(cerca(1, "CL", "C1' OR '1'='1", 0, 0).isEmpty());
}

TEST_F(Documenti, RighePerTipoConResiduiDiversiPerOrdiniEOfferte)
{
    EXPECT_EQ(GrigliaRigheDocumento(10), TGrigliaRighe::Bolle);
    EXPECT_EQ(GrigliaRigheDocumento(11), TGrigliaRighe::Fatture);
    EXPECT_EQ(GrigliaRigheDocumento(12), TGrigliaRighe::Ordini);
    EXPECT_EQ(GrigliaRigheDocumento(14), TGrigliaRighe::Offerte);
    for (int senza : {3, 15, 5, -1}) {
        EXPECT_EQ(GrigliaRigheDocumento(senza), TGrigliaRighe::Nessuna) << senza;
        EXPECT_TRUE(SQLRigheDocumento(senza, 1).isEmpty()) << senza;
    }
    EXPECT_EQ(SQLRigheDocumento(1, 7), QStringLiteral("SELECT R.TipoRigo, R.IdProdotto, R.Descrizione, R.Quantita, "
                                                      "R.Prezzo, R.ImportoNetto FROM FattureCliRighe R WHERE "
                                                      "R.KFattCliT = 7 ORDER BY R.NumOrdine"));
    // Rows in their order, whatever order they were written in.
    EXPECT_EQ(Esegui(SQLRigheDocumento(1, 1), {"IdProdotto", "Quantita", "ImportoNetto"}),
              (QStringList{"A1|4|80", "|1|20"}));
    // Orders: ordered less shipped and cancelled; offers: ordered less shipped.
    EXPECT_EQ(Esegui(SQLRigheDocumento(2, 2), {"IdProdotto", "QuantitaOrd", "QtaResidua", "FlStato"}),
              (QStringList{"A1|10|5|1", "A2|3|0|2"}));
    EXPECT_EQ(Esegui(SQLRigheDocumento(4, 1), {"IdProdotto", "QtaResidua"}), (QStringList{"A1|6"}));
    // A document without rows shows an empty grid.
    EXPECT_TRUE(Esegui(SQLRigheDocumento(2, 1), {"IdProdotto"}).isEmpty());
}

TEST(DocumentiKP7, PaginePerTipoContoEPermessi)
{
    TFlagDocumenti tutti;
    tutti.OfferteCli = tutti.OrdiniCli = tutti.BolleCli = tutti.FattureCli = true;
    tutti.OfferteFor = tutti.OrdiniFor = tutti.BolleFor = tutti.FattureFor = true;
    using P = std::array<std::optional<bool>, 4>;
    EXPECT_EQ(PagineDocumentiVisibili(QStringLiteral("CL"), tutti), (P{true, true, true, true}));
    EXPECT_EQ(PagineDocumentiVisibili(QStringLiteral("CP"), tutti), (P{false, false, false, true}));
    EXPECT_EQ(PagineDocumentiVisibili(QStringLiteral("FP"), tutti), (P{false, false, false, true}));
    EXPECT_EQ(PagineDocumentiVisibili(QStringLiteral("LE"), tutti), P{});
    TFlagDocumenti f;
    f.FattureCli = false;
    f.BolleCli = true;
    f.OrdiniFor = true;
    f.OfferteCli = true;
    EXPECT_EQ(PagineDocumentiVisibili(QStringLiteral("CL"), f), (P{false, true, false, true}));
    EXPECT_EQ(PagineDocumentiVisibili(QStringLiteral("FO"), f), (P{false, false, true, false}));
    EXPECT_EQ(PagineDocumentiVisibili(QStringLiteral("FP"), f), (P{false, false, false, false}));

    EXPECT_EQ(PrimaPaginaDocumenti({true, true, true, true}), pdFatture);
    EXPECT_EQ(PrimaPaginaDocumenti({false, true, true, true}), pdBolle);
    EXPECT_EQ(PrimaPaginaDocumenti({false, false, true, false}), pdOrdini);
    EXPECT_EQ(PrimaPaginaDocumenti({false, false, false, true}), pdOfferte);
    EXPECT_EQ(PrimaPaginaDocumenti({false, false, false, false}), pdOfferte);

    // A double click opens the suppliers' types for kinds beginning with "F".
    const int fo[] = {11, 10, 12, 14}, cl[] = {1, 0, 2, 4};
    for (TPaginaDocumenti p : {pdFatture, pdBolle, pdOrdini, pdOfferte}) {
        EXPECT_EQ(TipoDocumentoPagina(p, QStringLiteral("FO")), fo[p]);
        EXPECT_EQ(TipoDocumentoPagina(p, QStringLiteral("FP")), fo[p]);
        EXPECT_EQ(TipoDocumentoPagina(p, QStringLiteral("CL")), cl[p]);
        EXPECT_EQ(TipoDocumentoPagina(p, QStringLiteral("CP")), cl[p]);
    }
}

TEST(DocumentiKP7, CondizioneDelConto)
{
    struct Caso {
        const char *tp, *conto;
        int dest;
        bool dd;
        int anni;
        const char *atteso;
    } casi[] = {
        {"CL", "C1", 3, true, 2, " T.IdClienteTp = N'CL'  AND T.IdCliente = N'C1'  AND T.IdDestinazione = 3 AND T.Anno >= 2022"},
        {"CL", "C1", 3, false, 0, " T.IdClienteTp = N'CL'  AND T.IdCliente = N'C1' "},
        {"CP", "", 3, true, 1, " T.IdClienteTp = N'CP'  AND T.Anno >= 2023"},
        {"FO", "F'1", 3, true, 0, " T.IdFornitoreTp = N'FO'  AND T.IdFornitore = N'F''1' "},
        {"FP", "F1", 0, false, 2, " T.IdFornitoreTp = N'FP'  AND T.IdFornitore = N'F1'  AND T.Anno >= 2022"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(CondizioneDocumentiConto(QLatin1String(c.tp), QLatin1String(c.conto), c.dest, c.dd, c.anni, 2024),
                  QLatin1String(c.atteso));
}

TEST(DocumentiKP7, RiferimentoTipoFatturaEStatoOrdine)
{
    EXPECT_EQ(RiferimentoDocumento(42, QStringLiteral("Italia")), QStringLiteral("00000042/Italia"));
    EXPECT_EQ(RiferimentoDocumento(42, QStringLiteral("  ")), QStringLiteral("00000042"));
    EXPECT_EQ(RiferimentoDocumento(123456789, QString()), QStringLiteral("123456789"));

    struct Caso {
        bool fornitore;
        int testa, causale;
        const char *atteso;
    } casi[] = {{false, 0, 1, "F"}, {false, 0, 3, "N"}, {false, 0, 12, "N"}, {false, 1, 3, "R"}, {false, 2, 1, "P"},
                {false, 7, 1, ""},  {true, 0, 1, "F"},  {true, 0, 3, "N"},   {true, 0, 2, "D"},  {true, 2, 12, "D"}};
    for (const Caso &c : casi)
        EXPECT_EQ(TipoDocumentoFattura(c.fornitore, c.testa, c.causale), QLatin1String(c.atteso))
            << c.fornitore << ' ' << c.testa << ' ' << c.causale;

    EXPECT_EQ(StatoOrdine(0), QStringLiteral("Inevaso"));
    EXPECT_EQ(StatoOrdine(1), QStringLiteral("Evaso parz"));
    EXPECT_EQ(StatoOrdine(2), QStringLiteral("Evaso Tot"));
    EXPECT_EQ(StatoOrdine(3), QStringLiteral("Annullato"));
    EXPECT_EQ(StatoOrdine(-1), QStringLiteral("Annullato"));
}

TEST(DocumentiKP7, QueryDellaPaginaSuSQLServer)
{
    const QString sql = SQLDocumentiConto(pdFatture, false, tdbSQLServer).join(QLatin1Char('\n'));
    for (const char *parte : {
             "CAST((CASE WHEN C.FlTipoDocumento IN (3, 12) THEN -1 ELSE 1 END) * ISNULL(TDC.Controvalore1, 0) AS "
             "DECIMAL(18, 2)) AS TotDocumentoEuro",
             "CAST((CASE WHEN C.FlTipoDocumento IN (3, 12) THEN -1 ELSE 1 END) * ISNULL(TII.Importo1, 0) AS "
             "DECIMAL(18, 2)) AS TotImponibile",
             "FROM FattureCliTeste T", "LEFT JOIN CausaliFattCli C ON C.IdCausale = T.IdCausale",
             "INNER JOIN vXCOM_Anagrafiche A ON A.IdContoTp = T.IdClienteTp AND A.IdConto = T.IdCliente AND "
             "A.IdDestinazione = T.IdDestinazione",
             "LEFT JOIN Destinazioni D ON D.IdContoTp = T.IdClienteTp AND D.IdConto = T.IdCliente AND "
             "D.IdDestinazione = T.IdDestinazione",
             "LEFT JOIN ProtIVA S ON S.Anno = T.Anno AND S.Serie = T.Serie",
             "LEFT JOIN FattureCliTot TDC ON TDC.KFattCliT = T.KFattCliT AND TDC.TipoRecord = 'TDC' AND "
             "TDC.Progressivo = 1",
             "LEFT JOIN FattureCliTot TII ON TII.KFattCliT = T.KFattCliT AND TII.TipoRecord = 'TII' AND "
             "TII.Progressivo = 1",
             "T.FlTipoDoc", "{WHERE XWHERE}"})
        EXPECT_TRUE(sql.contains(QLatin1String(parte))) << parte;
    const QString bolleFor = SQLDocumentiConto(pdBolle, true, tdbSQLServer).join(QLatin1Char('\n'));
    EXPECT_FALSE(bolleFor.contains(QStringLiteral("CASE WHEN C.Fl")));
    EXPECT_TRUE(bolleFor.contains(QStringLiteral("LEFT JOIN ProtDocumenti S ON S.FlTipoDocumento = 10 AND")));
    EXPECT_TRUE(SQLDocumentiConto(pdBolle, false, tdbSQLServer).join(QLatin1Char(' '))
                    .contains(QStringLiteral("CASE WHEN C.FlGesRettifiche = 1 THEN -1 ELSE 1 END")));
    EXPECT_TRUE(SQLDocumentiConto(pdOrdini, true, tdbSQLServer).join(QLatin1Char(' ')).contains(QStringLiteral("T.FlStato")));
}

TEST_F(Documenti, FattureDelClienteConTotaliESegni)
{
    const QStringList campi = {"KTesta", "TotDocumentoEuro", "TotImponibileEuro", "TotDocumento", "TotImponibile",
                               "DsSerie", "DsPagamento", "DsDivisa", "RagioneSociale", "FlTipoDocCausale"};
    // Amounts read with the Italian settings. Two years back from 2024: the invoice of 2021 stays out; the credit notes (causals 3 and 12)
    // are negative in both currencies; one without totals shows 0, one without causal is listed.
    EXPECT_EQ(Pagina(pdFatture, QStringLiteral("CL"), QStringLiteral("C1"), 0, false, 2, campi),
              (QStringList{"4|-12,2|-10|-12,2|-10||Rimessa diretta|Euro|Rossi S.r.l.|12",
                           "1|122|100|122|100|Italia|Ricevuta bancaria|Euro|Rossi S.r.l.|1",
                           "2|-61|-50|-61|-50|Italia|Rimessa diretta|Euro|Rossi S.r.l.|3",
                           "5|0|0|0|0|Italia|Rimessa diretta|Euro|Rossi S.r.l.|",
                           "3|200,25|164,2|244,5|200,5||Rimessa diretta|Dollaro USA|Rossi S.r.l.|1"}));
    // AnniFlusso 0 lists every year.
    EXPECT_EQ(Pagina(pdFatture, QStringLiteral("CL"), QStringLiteral("C1"), 0, false, 0, {"KTesta"}).size(), 6);
}

TEST_F(Documenti, DestinazioniNomeEFiltro)
{
    // With destinations in use only the destination's documents, under the destination's name.
    EXPECT_EQ(Pagina(pdFatture, QStringLiteral("CL"), QStringLiteral("C2"), 1, true, 2, {"KTesta", "RagioneSociale"}),
              QStringList{"8|Bianchi - Magazzino"});
    EXPECT_EQ(Pagina(pdFatture, QStringLiteral("CL"), QStringLiteral("C2"), 0, true, 2, {"KTesta", "RagioneSociale"}),
              QStringList{"7|Bianchi S.p.A."});
    EXPECT_EQ(Pagina(pdFatture, QStringLiteral("CL"), QStringLiteral("C2"), 1, false, 2, {"KTesta"}),
              (QStringList{"7", "8"}));
}

TEST_F(Documenti, BolleOrdiniEDocumentiDeiFornitori)
{
    // An adjusting delivery note takes away; a supplier's return note does not.
    EXPECT_EQ(Pagina(pdBolle, QStringLiteral("CL"), QStringLiteral("C1"), 0, false, 2, {"KTesta", "TotDocumentoEuro", "DsSerie"}),
              (QStringList{"1|50|Sede", "2|-30|Sede"}));
    EXPECT_EQ(Pagina(pdBolle, QStringLiteral("FO"), QStringLiteral("F1"), 0, false, 2, {"KTesta", "TotDocumentoEuro"}),
              QStringList{"1|9"});
    EXPECT_EQ(Pagina(pdOrdini, QStringLiteral("CL"), QStringLiteral("C1"), 0, false, 2, {"KTesta", "FlStato", "DsSerie"}),
              (QStringList{"1|0|Ordini", "2|1|Ordini", "3|2|Ordini", "4|3|Ordini"}));
    // Supplier credit notes negative, debit notes positive.
    EXPECT_EQ(Pagina(pdFatture, QStringLiteral("FO"), QStringLiteral("F1"), 0, false, 2, {"KTesta", "TotDocumento", "FlTipoDocCausale"}),
              (QStringList{"1|100|1", "2|-40|3", "3|7|2"}));
    // A provisional customer's offers.
    EXPECT_EQ(Pagina(pdOfferte, QStringLiteral("CP"), QStringLiteral("P1"), 0, false, 2, {"KTesta", "RagioneSociale"}),
              QStringList{"2|Nuovo Contatto"});
}
