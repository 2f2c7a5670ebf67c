// The cash-basis amounts on a small company: collections with collection expenses absorbed per
// instalment, apportioned shares, bills with a positive outcome, unpaid bills, re-issues of a
// posted document's instalment (from the re-issue analysis, capped at the re-issue's own amount)
// and the rows of a re-issued bill, a credit note, supplier payments; the two cash-basis questions
// of the company's settings and causals.
#include "ditta_effetti.h"

#include "accounting/cassa/dmib_bcs.h"
#include "context/tipi_documento.h"
#include "data/lookup_table.h"
#include "data/utente_corrente.h"

namespace
{
// Customer items (customer C1, 2024): 1 (document "10") instalment 1 of 200 with 5 of collection
// expenses, collected 100 on 10 April and 50 on 10 May, instalment 2 with an apportioned share of 30
// on 15 April, and a collection of another document; 2 (document "11") an instalment with 5 of
// expenses collected 3 on 10 April and 10 on 10 May; 3 (document "12") collected 40 and re-issued
// 25 from a posted document; 4 (document "13") an instalment re-issued on the manual bill 2024/21
// (item 90, collected on 3 May), with a collection row of that bill on the instalment itself;
// 5 (document "14") a bill with a positive outcome of 60 on 31 May and a collection of a bill gone
// unpaid; 6 (customer C6, document "15") two instalments with 4 and 6 of expenses, collected in turn
// (10 on the second, 3 and 20 on the first, 5 on the second). Supplier item 50 (document "F1", 1 February): 300 paid 100 (110 in the currency) on 10
// March and 50 on 10 May by a row without document data; item 51 paid nothing.
constexpr const char *kCassa = R"(
INSERT INTO TipiMovScadenze VALUES ('SI', 2, 'RD', 0), ('IN', 4, 'RD', 0), ('PA', 4, 'BB', 0);
INSERT INTO MovContabili (KMovCon, KMovConT, FlTipoDocumento) VALUES (300, 30, 1), (400, 40, 1);
CREATE VIEW vTipiDocumentoContab AS
SELECT 1 AS FlTipoDocumento, 'Fattura' AS DsTipoDocumento, 1 AS FlFattura, 0 AS FlNotaCredito, 1 AS FlSegno,
       0 AS FlDifferita, 0 AS FlSplitPay, 0 AS FlStorno, 0 AS FlTrasformaIva
UNION ALL SELECT 3, 'Nota di credito', 0, 1, -1, 0, 0, 0, 0
UNION ALL SELECT 11, 'Fattura acquisto', 1, 0, 1, 0, 0, 0, 0;
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
  DataDocumento, NumDocumento, DataMovimento, Dare, Avere, DareDiv, AvereDiv, EsercizioEP, ProtocolloEP, FlEffetto,
  EsitoEffetto, DataEsito, FlLibero01, KMovCon)
VALUES
  (1, 1, 2024, 1, 1, 'CL', 'C1', 'FT', '2024-03-01 00:00:00', '10', '2024-03-01 00:00:00', 200, 0, 200, 0, 0, 0, 0, NULL, NULL, 0, 0),
  (2, 1, 2024, 1, 1, 'CL', 'C1', 'SI', '2024-03-01 00:00:00', '10', '2024-03-01 00:00:00', 5, 0, 5, 0, 0, 0, 0, NULL, NULL, 0, 0),
  (3, 1, 2024, 1, 1, 'CL', 'C1', 'IN', '2024-03-01 00:00:00', '10', '2024-04-10 00:00:00', 0, 100, 0, 100, 0, 0, 0, NULL, NULL, 0, 0),
  (4, 1, 2024, 1, 1, 'CL', 'C1', 'IN', '2024-03-01 00:00:00', '10', '2024-05-10 00:00:00', 0, 50, 0, 50, 0, 0, 0, NULL, NULL, 0, 0),
  (5, 1, 2024, 1, 2, 'CL', 'C1', 'FT', '2024-03-01 00:00:00', '10', '2024-03-01 00:00:00', 100, 0, 100, 0, 0, 0, 0, NULL, NULL, 0, 0),
  (6, 1, 2024, 1, 2, 'CL', 'C1', 'SC', '2024-03-01 00:00:00', '10', '2024-04-15 00:00:00', 0, 30, 0, 30, 0, 0, 0, NULL, NULL, 1, 0),
  (7, 1, 2024, 1, 2, 'CL', 'C1', 'IN', '2024-03-09 00:00:00', '99', '2024-04-15 00:00:00', 0, 1000, 0, 1000, 0, 0, 0, NULL, NULL, 0, 0),
  (10, 1, 2024, 2, 1, 'CL', 'C1', 'FT', '2024-03-02 00:00:00', '11', '2024-03-02 00:00:00', 50, 0, 50, 0, 0, 0, 0, NULL, NULL, 0, 0),
  (11, 1, 2024, 2, 1, 'CL', 'C1', 'SI', '2024-03-02 00:00:00', '11', '2024-03-02 00:00:00', 5, 0, 5, 0, 0, 0, 0, NULL, NULL, 0, 0),
  (12, 1, 2024, 2, 1, 'CL', 'C1', 'IN', '2024-03-02 00:00:00', '11', '2024-04-10 00:00:00', 0, 3, 0, 3, 0, 0, 0, NULL, NULL, 0, 0),
  (13, 1, 2024, 2, 1, 'CL', 'C1', 'IN', '2024-03-02 00:00:00', '11', '2024-05-10 00:00:00', 0, 10, 0, 10, 0, 0, 0, NULL, NULL, 0, 0),
  (20, 1, 2024, 3, 1, 'CL', 'C1', 'FT', '2024-03-03 00:00:00', '12', '2024-03-03 00:00:00', 65, 0, 65, 0, 0, 0, 0, NULL, NULL, 0, 300),
  (21, 1, 2024, 3, 1, 'CL', 'C1', 'IN', '2024-03-03 00:00:00', '12', '2024-04-10 00:00:00', 0, 40, 0, 40, 0, 0, 0, NULL, NULL, 0, 0),
  (22, 1, 2024, 3, 1, 'CL', 'C1', 'RS', '2024-03-03 00:00:00', '12', '2024-03-20 00:00:00', 0, 25, 0, 25, 2024, 24, 0, NULL, NULL, 0, 0),
  (40, 1, 2024, 4, 1, 'CL', 'C1', 'FT', '2024-03-04 00:00:00', '13', '2024-03-04 00:00:00', 100, 0, 100, 0, 0, 0, 0, NULL, NULL, 0, 400),
  (41, 1, 2024, 4, 1, 'CL', 'C1', 'RS', '2024-03-04 00:00:00', '13', '2024-03-20 00:00:00', 0, 100, 0, 100, 2024, 21, 0, NULL, NULL, 0, 0),
  (42, 1, 2024, 4, 1, 'CL', 'C1', 'IN', '2024-03-04 00:00:00', '13', '2024-05-03 00:00:00', 0, 100, 0, 100, 2024, 21, 0, NULL, NULL, 0, 0),
  (45, 1, 2024, 90, 1, 'CL', 'C1', 'RB', '2024-03-20 00:00:00', 'M1', '2024-03-20 00:00:00', 100, 0, 100, 0, 2024, 21, 0, NULL, NULL, 0, 0),
  (46, 1, 2024, 90, 1, 'CL', 'C1', 'RB', '2024-03-20 00:00:00', 'M1', '2024-03-20 00:00:00', 0, 100, 0, 100, 2024, 21, 1, 0, NULL, 0, 0),
  (47, 1, 2024, 90, 1, 'CL', 'C1', 'AC', '2024-03-20 00:00:00', 'M1', '2024-05-03 00:00:00', 0, 100, 0, 100, 0, 0, 0, NULL, NULL, 0, 0),
  (70, 1, 2024, 5, 1, 'CL', 'C1', 'FT', '2024-03-05 00:00:00', '14', '2024-03-05 00:00:00', 100, 0, 100, 0, 0, 0, 0, NULL, NULL, 0, 0),
  (71, 1, 2024, 5, 1, 'CL', 'C1', 'RB', '2024-03-05 00:00:00', '14', '2024-03-20 00:00:00', 0, 60, 0, 60, 2024, 23, 1, 1, '2024-05-31 00:00:00', 0, 0),
  (72, 1, 2024, 5, 1, 'CL', 'C1', 'IN', '2024-03-05 00:00:00', '14', '2024-04-10 00:00:00', 0, 40, 0, 40, 0, 0, 0, 2, NULL, 0, 0),
  (100, 1, 2024, 6, 1, 'CL', 'C6', 'FT', '2024-03-06 00:00:00', '15', '2024-03-06 00:00:00', 100, 0, 100, 0, 0, 0, 0, NULL, NULL, 0, 0),
  (101, 1, 2024, 6, 1, 'CL', 'C6', 'SI', '2024-03-06 00:00:00', '15', '2024-03-06 00:00:00', 4, 0, 4, 0, 0, 0, 0, NULL, NULL, 0, 0),
  (102, 1, 2024, 6, 2, 'CL', 'C6', 'FT', '2024-03-06 00:00:00', '15', '2024-03-06 00:00:00', 100, 0, 100, 0, 0, 0, 0, NULL, NULL, 0, 0),
  (103, 1, 2024, 6, 2, 'CL', 'C6', 'SI', '2024-03-06 00:00:00', '15', '2024-03-06 00:00:00', 6, 0, 6, 0, 0, 0, 0, NULL, NULL, 0, 0),
  (104, 1, 2024, 6, 2, 'CL', 'C6', 'IN', '2024-03-06 00:00:00', '15', '2024-04-01 00:00:00', 0, 10, 0, 10, 0, 0, 0, NULL, NULL, 0, 0),
  (105, 1, 2024, 6, 1, 'CL', 'C6', 'IN', '2024-03-06 00:00:00', '15', '2024-04-02 00:00:00', 0, 3, 0, 3, 0, 0, 0, NULL, NULL, 0, 0),
  (106, 1, 2024, 6, 1, 'CL', 'C6', 'IN', '2024-03-06 00:00:00', '15', '2024-04-03 00:00:00', 0, 20, 0, 20, 0, 0, 0, NULL, NULL, 0, 0),
  (107, 1, 2024, 6, 2, 'CL', 'C6', 'IN', '2024-03-06 00:00:00', '15', '2024-04-04 00:00:00', 0, 5, 0, 5, 0, 0, 0, NULL, NULL, 0, 0),
  (80, 2, 2024, 50, 1, 'FO', 'F1', 'FT', '2024-02-01 00:00:00', 'F1', '2024-02-01 00:00:00', 0, 300, 0, 330, 0, 0, 0, NULL, NULL, 0, 0),
  (81, 2, 2024, 50, 1, 'FO', 'F1', 'PA', '2024-02-01 00:00:00', 'F1', '2024-03-10 00:00:00', 100, 0, 110, 0, 0, 0, 0, NULL, NULL, 0, 0),
  (82, 2, 2024, 50, 1, 'FO', 'F1', 'PA', NULL, '', '2024-05-10 00:00:00', 50, 0, 55, 0, 0, 0, 0, NULL, NULL, 0, 0),
  (83, 2, 2024, 50, 1, 'FO', 'F1', 'PA', '2024-02-01 00:00:00', 'F1', '2024-05-11 00:00:00', NULL, NULL, NULL, NULL, 0, 0, 0, NULL, NULL, 0, 0),
  (90, 2, 2024, 51, 1, 'FO', 'F1', 'FT', '2024-02-02 00:00:00', 'F2', '2024-02-02 00:00:00', 0, 70, 0, 70, 0, 0, 0, NULL, NULL, 0, 0);
UPDATE Scadenze SET DataScadenza = '2024-04-30 00:00:00' WHERE Protocollo = 90;
UPDATE Scadenze SET FlStato = 1 WHERE Protocollo IN (4, 90);
INSERT INTO CausaliContab (IdCausale, FlMovTransitorio, FlMovPartite) VALUES ('TR', 1, 1), ('NT', 0, 1);
)";

QByteArray SchemaCassa()
{
    return (DittaEffetti::Risorsa("/schema/causali_contabili.sql") + QLatin1Char('\n') +
            DittaEffetti::Risorsa("/schema/cassa.sql") + QLatin1Char('\n') + QLatin1String(kCassa))
        .toUtf8();
}

struct Cassa : DittaEffetti::Ditta {
    TDMIBBcs Bcs;
    std::unique_ptr<TXElencoTipiDocContab> Tipi;
    TStringList ModuliSalvati = UtenteCorrente().Moduli;
    Cassa() : Ditta(SchemaCassa().constData())
    {
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BPCF"), QStringLiteral("BCSP")});
        Bcs.SetDatabase(&Db);
        Bcs.SetPCF(Modulo.get());
        Tipi = std::make_unique<TXElencoTipiDocContab>(&Db);
        Bcs.SetTipiDocumento(Tipi.get());
    }
    ~Cassa() override { UtenteCorrente().Moduli = ModuliSalvati; }
    double Clienti(int protocollo, int tipo, TDateTime al, const char *doc, TDateTime data)
    {
        return Bcs.CalcolaIncassatoClienti(2024, protocollo, tipo, al, data, QLatin1String(doc));
    }
};

const TDateTime Aprile = EncodeDate(2024, 4, 30), Giugno = EncodeDate(2024, 6, 30);

TEST_F(Cassa, IncassatoClientiConSpeseQuoteEdEsiti)
{
    struct Caso {
        const char *Nome;
        int Protocollo;
        TDateTime Al;
        const char *Doc;
        TDateTime Data;
        double Atteso;
    };
    const Caso casi[] = {
        // 100 less the 5 of expenses; the share of 30 on the other instalment.
        {"100 con 5 di spese", 1, Aprile, "10", EncodeDate(2024, 3, 1), 125},
        // The second collection of the instalment counts in full; another document's never.
        {"secondo incasso intero", 1, Giugno, "10", EncodeDate(2024, 3, 1), 175},
        // 3 on 5 of expenses: nothing; the 2 left come off the next collection.
        {"3 con 5 di spese", 2, Aprile, "11", EncodeDate(2024, 3, 2), 0},
        {"2 di spese residue", 2, Giugno, "11", EncodeDate(2024, 3, 2), 8},
        // A bill with a positive outcome on its outcome's date; a collection of a bill gone unpaid never.
        {"esito prima della data", 5, Aprile, "14", EncodeDate(2024, 3, 5), 0},
        {"esito positivo", 5, Giugno, "14", EncodeDate(2024, 3, 5), 60},
        {"altra data documento", 1, Giugno, "10", EncodeDate(2024, 3, 2), 30},
    };
    for (const Caso &c : casi)
        EXPECT_DOUBLE_EQ(Clienti(c.Protocollo, 1, c.Al, c.Doc, c.Data), c.Atteso) << c.Nome;
    // Each call starts from the whole expenses: the absorption lives in the work dataset only.
    EXPECT_DOUBLE_EQ(Clienti(1, 1, Giugno, "10", EncodeDate(2024, 3, 1)), 175);
    ASSERT_TRUE(Bcs.cdsSpeseIns()->Locate(QStringLiteral("Esercizio;Protocollo;NumRata"), QVariantList{2024, 1, 1}, {}));
    EXPECT_DOUBLE_EQ(Bcs.cdsSpeseIns()->FieldByName(QStringLiteral("TotSpese"))->AsFloat(), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT DareDiv FROM Scadenze WHERE KScadenze = 2")).toDouble(), 5);
}

TEST_F(Cassa, SpeseDiDueRateAssorbiteATurno)
{
    const TDateTime data = EncodeDate(2024, 3, 6);
    const auto residue = [&](int rata) {
        EXPECT_TRUE(Bcs.cdsSpeseIns()->Locate(QStringLiteral("Esercizio;Protocollo;NumRata"), QVariantList{2024, 6, rata}, {}));
        return Bcs.cdsSpeseIns()->FieldByName(QStringLiteral("TotSpese"))->AsFloat();
    };
    // 10 less 6 on the second instalment; the 3 on the first leave 1 of its 4.
    EXPECT_DOUBLE_EQ(Clienti(6, 1, EncodeDate(2024, 4, 2), "15", data), 4);
    EXPECT_DOUBLE_EQ(residue(1), 1);
    EXPECT_DOUBLE_EQ(residue(2), 0);
    // Then 20 less the 1 left on the first, 5 in full on the second.
    EXPECT_DOUBLE_EQ(Clienti(6, 1, Giugno, "15", data), 28);
    EXPECT_DOUBLE_EQ(residue(1), 0);
    EXPECT_DOUBLE_EQ(residue(2), 0);
}

TEST_F(Cassa, RiemissioniENotaDiCredito)
{
    const TDateTime data3 = EncodeDate(2024, 3, 3), data4 = EncodeDate(2024, 3, 4);
    // Without the re-issue analysis a re-issue counts nothing; the rows of the re-issued bill 2024/21
    // never count (its positive outcome would count the collection twice).
    EXPECT_DOUBLE_EQ(Clienti(4, 1, Giugno, "13", data4), 0);
    EXPECT_DOUBLE_EQ(Clienti(3, 1, Giugno, "12", data3), 40);
    Bcs.InitCalcoloIncassatoRS(QStringLiteral("C1"), QStringLiteral("C1"), Giugno);
    ASSERT_TRUE(Bcs.cdsElenco()->Active());
    // The re-issue on the manual bill collected on 3 May: its 100.
    EXPECT_DOUBLE_EQ(Clienti(4, 1, Giugno, "13", data4), 100);
    // Never more than the re-issue carried.
    ASSERT_TRUE(Bcs.cdsElenco()->Locate(QStringLiteral("KScadenze"), 41, {}));
    Bcs.cdsElenco()->Edit();
    Bcs.cdsElenco()->FieldByName(QStringLiteral("IncassatoRS"))->SetAsFloat(130);
    Bcs.cdsElenco()->Post();
    EXPECT_DOUBLE_EQ(Clienti(4, 1, Giugno, "13", data4), 100);
    // A credit note ignores its re-issues, even those the analysis found collected, and takes the
    // type's sign.
    EXPECT_DOUBLE_EQ(Clienti(4, 3, Giugno, "13", data4), 0);
    EXPECT_DOUBLE_EQ(Clienti(3, 3, Giugno, "12", data3), -40);
}

TEST_F(Cassa, PagatoFornitori)
{
    const TDateTime data = EncodeDate(2024, 2, 1);
    // A row without document data takes the item's; a row with NULL amounts adds nothing.
    EXPECT_DOUBLE_EQ(Bcs.CalcolaIncassatoFornitori(false, 2024, 50, 11, Giugno, data, QStringLiteral("F1")), 150);
    EXPECT_DOUBLE_EQ(Bcs.CalcolaIncassatoFornitori(true, 2024, 50, 11, Giugno, data, QStringLiteral("F1")), 165);
    EXPECT_DOUBLE_EQ(Bcs.CalcolaIncassatoFornitori(false, 2024, 50, 11, Aprile, data, QStringLiteral("F1")), 100);
    // No payments: 0.
    EXPECT_DOUBLE_EQ(
        Bcs.CalcolaIncassatoFornitori(false, 2024, 51, 11, Giugno, EncodeDate(2024, 2, 2), QStringLiteral("F2")), 0);
}

TEST_F(Cassa, CausaleTransitoriaEContabilitaSemplificataPerCassa)
{
    struct Caso {
        const char *Opzioni;
        const char *Causale;
        int Tipo;
        bool Flag, Semplificata, Atteso;
    };
    const Caso casi[] = {
        {"FlTipoCont=0", "TR", 1, false, false, false},
        {"FlTipoCont=1", "TR", 1, false, false, true},
        {"FlTipoCont=1", "TR", 2, false, false, false},
        {"FlTipoCont=1", "NT", 1, false, false, false},
        {"FlTipoCont=1", "XX", 1, false, false, false},
        {"FlTipoCont=2", "TR", 1, false, false, false},
        {"FlTipoCont=2\nFlSemplificataCassa=1", "TR", 1, false, true, true},
        {"FlTipoCont=2\nFlSemplificataCassa=1", "TR", 1, true, true, false},
        {"FlTipoCont=1\nFlSemplificataCassa=1", "TR", 1, true, false, true},
    };
    for (const Caso &c : casi) {
        Configura("BCSP", "01", c.Opzioni);
        EXPECT_EQ(IsContabilitaSemplificataCassa(), c.Semplificata) << c.Opzioni;
        EXPECT_EQ(IsCausaleMovTransitorio(QLatin1String(c.Causale), c.Tipo, c.Flag), c.Atteso)
            << c.Opzioni << ' ' << c.Causale << ' ' << c.Tipo;
    }
    // Excluded by the settings, the causal is not even read.
    Esegui(QStringLiteral("DROP TABLE CausaliContab"));
    Cge->lkCausaliCont()->Close();
    Configura("BCSP", "01", "FlTipoCont=2\nFlSemplificataCassa=1");
    EXPECT_FALSE(IsCausaleMovTransitorio(QStringLiteral("TR"), 1, true));
    Configura("BCSP", "01", "FlTipoCont=0");
    EXPECT_FALSE(IsCausaleMovTransitorio(QStringLiteral("TR"), 1, false));
}
} // namespace
