// Supplier payment lists prepared for printing on a small company: the rows of each payment, the
// totals on its first row, the dates of its groups, the withholding in proportion to the paid
// amount (invoices) or as recorded (advances), and the missing or empty lists.
#include "ditta_ritenute.h"

#include <gtest/gtest.h>

using namespace Ritenute;

namespace
{
// List 7 (key 300) pays invoice A1 of F1 in three instalments with a discount (payment 901) and
// invoice B1 of F2, 1,220 with 220 of split-payment VAT at sight, paid 1,000 (payment 902); list 8
// is empty; list 9 pays an advance of F1 under Enasarco; list 10 the agent's invoice whose whole
// base is the company's Enasarco.
const char *const kDistinte = R"(
INSERT INTO DistinteEffetti (KDistinta, TipoDistinta, Esercizio, Numero, TipoDistintaPag) VALUES
  (300, 2, 2024, 7, 1), (301, 2, 2024, 8, 1), (302, 2, 2024, 9, 3), (303, 1, 2024, 11, 1), (304, 2, 2024, 10, 1);
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
  DataScadenza, DataValuta, Dare, Avere, DareDiv, AvereDiv, NumDocumento, DataDocumento, KDistinta, EsercizioEP,
  ProtocolloEP, IdBanca, IdAgenzia, IdContoPres, EstremiPag, FlScadVista, FlEsito) VALUES
  (10, 2, 2024, 10, 1, 'FO', 'F1', 'BB', '2024-03-31 00:00:00', NULL, 0, 400, 0, 400, 'A1', '2024-02-01 00:00:00', 300, 2024, 901, 0, 0, '', '', 0, 0),
  (11, 2, 2024, 10, 2, 'FO', 'F1', 'BB', '2024-04-30 00:00:00', NULL, 0, 400, 0, 400, 'A1', '2024-02-01 00:00:00', 300, 2024, 901, 0, 0, '', '', 0, 0),
  (12, 2, 2024, 10, 3, 'FO', 'F1', 'BB', '2024-05-31 00:00:00', NULL, 0, 400, 0, 400, 'A1', '2024-02-01 00:00:00', 300, 2024, 901, 0, 0, '', '', 0, 0),
  (13, 2, 2024, 10, 1, 'FO', 'F1', 'AC', '2024-05-31 00:00:00', '2024-06-03 00:00:00', 400, 0, 400, 0, 'A1', '2024-02-01 00:00:00', 300, 2024, 901, 5, 7, 'B1', 'CRO1', 0, 0),
  (14, 2, 2024, 10, 2, 'FO', 'F1', 'AC', '2024-05-31 00:00:00', '2024-06-03 00:00:00', 400, 0, 400, 0, 'A1', '2024-02-01 00:00:00', 300, 2024, 901, 5, 7, 'B1', 'CRO1', 0, 0),
  (15, 2, 2024, 10, 3, 'FO', 'F1', 'AC', '2024-05-31 00:00:00', '2024-06-03 00:00:00', 400, 0, 400, 0, 'A1', '2024-02-01 00:00:00', 300, 2024, 901, 5, 7, 'B1', 'CRO1', 0, 0),
  (16, 2, 2024, 10, 3, 'FO', 'F1', 'SC', '2024-05-31 00:00:00', NULL, 10, 0, 10, 0, 'A1', '2024-02-01 00:00:00', 300, 2024, 901, 0, 0, '', '', 0, 0),
  (20, 2, 2024, 11, 1, 'FO', 'F2', 'AC', '2024-03-01 00:00:00', NULL, 220, 0, 220, 0, 'B1', '2024-03-01 00:00:00', 0, 0, 0, 0, 0, '', '', 1, 0),
  (21, 2, 2024, 11, 1, 'FO', 'F2', 'BB', '2024-04-15 00:00:00', NULL, 0, 1000, 0, 1000, 'B1', '2024-03-01 00:00:00', 300, 2024, 902, 0, 0, '', '', 0, 0),
  (22, 2, 2024, 11, 1, 'FO', 'F2', 'AC', '2024-04-20 00:00:00', NULL, 1000, 0, 1000, 0, 'B1', '2024-03-01 00:00:00', 300, 2024, 902, 6, 0, 'B2', 'CRO2', 0, 0),
  (30, 2, 2024, 12, 1, 'FO', 'F1', 'BB', '2024-04-30 00:00:00', NULL, 0, 500, 0, 500, 'AN1', '2024-04-01 00:00:00', 302, 2024, 903, 0, 0, '', '', 0, 0),
  (31, 2, 2024, 12, 1, 'FO', 'F1', 'AC', '2024-04-30 00:00:00', NULL, 500, 0, 500, 0, 'AN1', '2024-04-01 00:00:00', 302, 2024, 903, 0, 0, '', '', 0, 0),
  (40, 2, 2024, 13, 1, 'FO', 'AG', 'BB', '2024-05-10 00:00:00', NULL, 0, 50, 0, 50, 'C1', '2024-04-01 00:00:00', 304, 2024, 904, 0, 0, '', '', 0, 0),
  (41, 2, 2024, 13, 1, 'FO', 'AG', 'AC', '2024-05-10 00:00:00', NULL, 50, 0, 50, 0, 'C1', '2024-04-01 00:00:00', 304, 2024, 904, 0, 0, '', '', 0, 0);
INSERT INTO MovRitenute (KMovRit, IdConto, NumDocumento, DataDocumento, TotaleDocumento, ImportoRda, ImportoInpsC,
  ImportoInailC, IdCodiceInps, FlTipoMovimento, KScadenze) VALUES
  (1, 'F1', 'A1', '2024-02-01 00:00:00', 1210, 240, 48, 0, 'INPS', 0, 0),
  (2, 'F2', 'B1', '2024-03-01 00:00:00', 1220, 200, 0, 0, '', 0, 0),
  (3, 'F1', 'AN1', '2024-04-01 00:00:00', 500, 100, 20, 2, 'ENA', 1, 30),
  (4, 'AG', 'C1', '2024-04-01 00:00:00', 50, 10, 8, 0, 'ENA', 0, 0);
INSERT INTO MovContabili (KMovCon, Esercizio, Protocollo, IdContoTp, IdConto, Dare, Avere, NumDocumento, DataDocumento,
  FlOrigine) VALUES (1, 2024, 7, 'FO', 'AG', 50, 0, 'C1', '2024-04-01 00:00:00', 9);
)";

const QString kColonne = QStringLiteral(
    "SELECT ProtocolloEP, Progressivo, KScadenze, EsercizioDistinta, NumeroDistinta, ROUND(TotaleImp, 2), TotaleImpMC, NumEffetti, "
    "Abbuono, ImportoRDA, ImportoInpsC, ImportoInailC, IdBanca, EstremiPag, SUBSTR(DataScadenza, 1, 10), "
    "SUBSTR(DataValuta, 1, 10) FROM t_StDistintePag ORDER BY ProtocolloEP, Progressivo");

struct DistintePagamento : ::testing::Test {
    DittaRitenute D{QString::fromUtf8(kDistinte)};
    std::unique_ptr<TXTable> Lavoro = D.TabellaLavoro();
    QStringList Lette() { return DittaRitenute::Righe(D.Locale, kColonne); }
};
} // namespace

TEST_F(DistintePagamento, PagamentiConRitenutaInProporzione)
{
    D.Configura(QStringLiteral("BCGE"), QStringLiteral("FlSplitPayment=2"));
    ASSERT_TRUE(D.Pcf->LeggiPagamenti(2024, 7, QString(), QString(), -1, Lavoro.get())) << D.Messaggi().join(',').toStdString();
    // Payment 901: three instalments, the payments and the discount as related rows; the totals,
    // the discount and the bank only on row 0, net of the withholding (240 + 48 on 1,210 paid
    // with the discount); every row with the group's dates. Payment 902: 1,000 paid on 1,220 with
    // 220 of split payment: ratio 1, withholding 200; its value date NULL on every row.
    EXPECT_EQ(Lette(),
              (QStringList{
                  QStringLiteral("901 0 10 2024 7 912 1200 3 10 240 48 0 5 CRO1 2024-05-31 2024-06-03"),
                  QStringLiteral("901 1 11 2024 7 0 0 0 0 0 0 0 0  2024-05-31 2024-06-03"),
                  QStringLiteral("901 2 12 2024 7 0 0 0 0 0 0 0 0  2024-05-31 2024-06-03"),
                  QStringLiteral("901 10000 13 2024 7 0 0 0 0 0 0 0 5 CRO1 2024-05-31 2024-06-03"),
                  QStringLiteral("901 10001 14 2024 7 0 0 0 0 0 0 0 5 CRO1 2024-05-31 2024-06-03"),
                  QStringLiteral("901 10002 15 2024 7 0 0 0 0 0 0 0 5 CRO1 2024-05-31 2024-06-03"),
                  QStringLiteral("901 10003 16 2024 7 0 0 0 0 0 0 0 0  2024-05-31 2024-06-03"),
                  QStringLiteral("902 0 21 2024 7 800 1000 1 0 200 0 0 6 CRO2 2024-04-20 "),
                  QStringLiteral("902 10000 22 2024 7 0 0 0 0 0 0 0 6 CRO2 2024-04-20 "),
              }));
    EXPECT_TRUE(Lavoro->Active());
    EXPECT_FALSE(Lavoro->ControlsDisabled());
    EXPECT_TRUE(D.Messaggi().isEmpty());

    // Without split payment the base is the whole 1,220: 1,000 / 1,220 of 200.
    D.Configura(QStringLiteral("BCGE"), QStringLiteral("FlSplitPayment=0"));
    ASSERT_TRUE(D.Pcf->LeggiPagamenti(2024, 7, QStringLiteral("F2"), QStringLiteral("F2"), -1, Lavoro.get()));
    EXPECT_EQ(Lette(), (QStringList{QStringLiteral("902 0 21 2024 7 836.07 1000 1 0 163.93 0 0 6 CRO2 2024-04-20 "),
                                    QStringLiteral("902 10000 22 2024 7 0 0 0 0 0 0 0 6 CRO2 2024-04-20 ")}));
}

TEST_F(DistintePagamento, AnticipiEdEnasarco)
{
    // An advance under Enasarco: the withholding as recorded, its INPS left out.
    ASSERT_TRUE(D.Pcf->LeggiPagamenti(2024, 9, QString(), QString(), -1, Lavoro.get()));
    EXPECT_EQ(DittaRitenute::Righe(D.Locale, QStringLiteral("SELECT Progressivo, TotaleImp, ImportoRDA, ImportoInpsC, ImportoInailC "
                                                    "FROM t_StDistintePag ORDER BY Progressivo")),
              (QStringList{QStringLiteral("0 398 100 0 2"), QStringLiteral("10000 0 0 0 0")}));
    // The agent's invoice whose base the company's Enasarco cancels: the whole withholding, no
    // division by zero, and no INPS since the agents' contributions applied.
    ASSERT_TRUE(D.Pcf->LeggiPagamenti(2024, 10, QString(), QString(), -1, Lavoro.get()));
    EXPECT_EQ(DittaRitenute::Righe(D.Locale, QStringLiteral("SELECT Progressivo, TotaleImp, ImportoRDA, ImportoInpsC "
                                                    "FROM t_StDistintePag ORDER BY Progressivo")),
              (QStringList{QStringLiteral("0 40 10 0"), QStringLiteral("10000 0 0 0")}));

    // A failure while the rows are written is a warning: false, the controls enabled again.
    D.Pcf->SetRda(nullptr);
    D.Servizi.RdaModulo = nullptr;
    D.Ui.MessaggiPersonalizzati.clear();
    EXPECT_FALSE(D.Pcf->LeggiPagamenti(2024, 10, QString(), QString(), -1, Lavoro.get()));
    EXPECT_EQ(D.Messaggi(), QStringList{QStringLiteral("Modulo ritenute non disponibile")});
    EXPECT_FALSE(Lavoro->ControlsDisabled());
}

TEST_F(DistintePagamento, DistinteMancantiOVuote)
{
    D.Locale.ExecuteDirect(QStringLiteral("INSERT INTO t_StDistintePag (CONTATORE, Esercizio, Protocollo, IdContoTp, IdConto) "
                                          "VALUES (99, 2024, 1, 'FO', 'F9')"));
    // A list that does not exist (11 is a customers' list) leaves the work table as it was.
    for (int numero : {99, 11}) {
        try {
            D.Pcf->LeggiPagamenti(2024, numero, QString(), QString(), -1, Lavoro.get());
            ADD_FAILURE() << numero;
        } catch (const EXError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Distinta non trovata 2024/%1").arg(numero));
        }
    }
    EXPECT_EQ(DittaRitenute::Righe(D.Locale, QStringLiteral("SELECT CONTATORE FROM t_StDistintePag")), QStringList{QStringLiteral("99")});

    const struct {
        int Numero, FlStampa;
        const char *ContoDa, *ContoA, *Messaggio;
    } vuote[] = {
        {7, 1, "", "", "Distinta non stampata in definitivo oppure non esistente"},
        {8, -1, "", "", "Nessun pagamento trovato"},
        {7, 0, "F3", "", "Nessun pagamento trovato"},
        {7, -1, "", "F0", "Nessun pagamento trovato"},
    };
    for (const auto &v : vuote) {
        D.Ui.MessaggiPersonalizzati.clear();
        EXPECT_FALSE(D.Pcf->LeggiPagamenti(2024, v.Numero, QLatin1String(v.ContoDa), QLatin1String(v.ContoA), v.FlStampa,
                                           Lavoro.get()));
        EXPECT_EQ(D.Messaggi(), QStringList{QString::fromUtf8(v.Messaggio)});
        EXPECT_FALSE(Lavoro->ControlsDisabled());
        EXPECT_EQ(DittaRitenute::Righe(D.Locale, QStringLiteral("SELECT COUNT(*) FROM t_StDistintePag")), QStringList{QStringLiteral("0")});
    }
    // A supplier range written as text stays a literal.
    EXPECT_FALSE(D.Pcf->LeggiPagamenti(2024, 7, QStringLiteral("F1' OR '1'='1"), QStringLiteral("F1' OR '1'='1"), -1,
                                       Lavoro.get()));
}

TEST(DistintePagamentoCalcoli, RapportoEIvaSplit)
{
    const struct {
        double Pagato, Base, Enasarco, Atteso;
    } casi[] = {
        {1000, 1000, 0, 1}, {500, 1000, 0, 0.5}, {300, 1100, 100, 0.3}, {100, 0, 0, 1},
        {50, 50, 50, 1},          // the divisor is 0
        {50, 50.0000001, 50, 1},  // 0 at six decimals
    };
    for (const auto &c : casi)
        EXPECT_DOUBLE_EQ(RapportoRitenuta(c.Pagato, c.Base, c.Enasarco), c.Atteso) << c.Pagato << " " << c.Base;

    DittaRitenute d{QString::fromUtf8(kDistinte)};
    EXPECT_DOUBLE_EQ(d.Pcf->CalcolaIvaSplitPaymentDaScadenze(2, 2024, 11), 220);
    EXPECT_DOUBLE_EQ(d.Pcf->CalcolaIvaSplitPaymentDaScadenze(2, 2024, 10), 0);
    EXPECT_DOUBLE_EQ(d.Pcf->CalcolaIvaSplitPaymentDaScadenze(1, 2024, 11), 0);
}
