// The withholding module on a small company: payees' progressives, the fees subject to
// contributions, a document's net amounts with split payment and Enasarco, and the minimum
// contribution's top-up.
#include "ditta_ritenute.h"

#include "base/tdatetime.h"
#include "data/query.h"
#include "data/valori_campo.h"

#include <gtest/gtest.h>

using namespace Ritenute;

namespace
{
// A movement as the posting hands it over: one row of MovRitenute read by its key.
std::unique_ptr<TXQuery> Movimento(DittaRitenute &d, int kMovRit)
{
    auto q = std::make_unique<TXQuery>();
    q->SetDatabase(&d.Db);
    q->UsaDizionario = false;
    q->SetSQL(QStringLiteral("SELECT * FROM MovRitenute WHERE KMovRit = %1").arg(kMovRit));
    q->Open();
    return q;
}

const char *const kMovimenti = R"(
INSERT INTO MovRitenute (KMovRit, IdConto, Anno, IdTipoCollab, IdQuadro, IdCausalePag, PercSoggIrpef, AliquotaIrpef,
  ImpSoggetto, NonSoggetto, ImponibileSogg, ImportoRda, CompensoInps, ImponibileInps, ImportoInps, ImportoInpsC,
  ImportoInpsA, IdPosInail, IdCodiceInail, PercSoggInail, AliquotaInail, CompensoInail, ImponibileInail, ImportoInail,
  ImportoInailC, ImportoInailA)
VALUES (1, 'F1', 2024, 'PRO', 'LA', 'A', 100, 20, 1000.004, 50, 1000.004, 200.001, 1000, 1000, 40, 40, 0, '', '',
        0, 0, 0, 0, 0, 0, 0),
       (2, 'F1', 2024, 'PRO', 'LA', 'A', 100, 20, 0.003, NULL, 0.003, NULL, 0, 0, 0, 0, 0, 'POS1', 'C01',
        100, 3, 500, 500, 15, 10, 5),
       (3, 'F1', 2024, 'PRO', 'LA', 'A', 100, 20, 10, 0, 10, 2, 0, 0, 0, 0, 0, 'POS1', '', 100, 3, 500, 500, 15, 10, 5);
)";
} // namespace

TEST(Ritenute, ProgressiviDelPercipiente)
{
    DittaRitenute d(QString::fromUtf8(kMovimenti));
    auto prog = d.Tabella(QStringLiteral("ProgrPercepente"), QStringLiteral("IdConto;Anno;IdTipoCollab"),
                          QStringLiteral("Anno = -1"));
    auto inail = d.Tabella(QStringLiteral("ProgrINAIL"),
                           QStringLiteral("IdConto;Anno;IdTipoCollab;IdPosInail;IdCodiceInail"), QStringLiteral("Anno = -1"));
    // Removing a movement from a payee without progressives creates them negative, with the
    // movement's descriptive columns; no INAIL position leaves ProgrINAIL alone.
    auto m1 = Movimento(d, 1);
    ASSERT_TRUE(d.Rda->AggiornaProgPerc(-1, m1.get(), prog.get(), inail.get())) << d.Messaggi().join(',').toStdString();
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT IdQuadro, IdCausalePag, PercSoggIrpef, AliquotaIrpef, ImpSoggetto, NonSoggetto, "
                                     "ImponibileIrpef, ImpRitenute, SoggettoInps, ImportoInpsC FROM ProgrPercepente")),
              QStringList{QStringLiteral("LA A 100 20 -1000.004 -50 -1000.004 -200.001 -1000 -40")});
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT COUNT(*) FROM ProgrINAIL")), QStringList{QStringLiteral("0")});

    // Added back and then a movement with NULL amounts and an INAIL position and code: the sums
    // are not rounded, a NULL counts 0, the INAIL progressive is made.
    ASSERT_TRUE(d.Rda->AggiornaProgPerc(1, m1.get(), prog.get(), inail.get()));
    auto m2 = Movimento(d, 2);
    ASSERT_TRUE(d.Rda->AggiornaProgPerc(1, m2.get(), prog.get(), inail.get()));
    ASSERT_TRUE(d.Rda->AggiornaProgPerc(1, m2.get(), prog.get(), inail.get()));
    const QStringList p = d.Righe(QStringLiteral("SELECT ImpSoggetto, NonSoggetto, ImpRitenute FROM ProgrPercepente"));
    ASSERT_EQ(p.size(), 1);
    const QStringList v = p[0].split(QLatin1Char(' '));
    EXPECT_NEAR(v[0].toDouble(), 0.006, 1e-9);
    EXPECT_NEAR(v[1].toDouble(), 0, 1e-9);
    EXPECT_NEAR(v[2].toDouble(), 0, 1e-9);
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT IdPosInail, IdCodiceInail, PercSoggInail, AliquotaInail, CompensoInail, "
                                     "ImportoInail, ImportoInailC, ImportoInailA FROM ProgrINAIL")),
              QStringList{QStringLiteral("POS1 C01 100 3 1000 30 20 10")});

    // A position without a code is no INAIL movement.
    auto m3 = Movimento(d, 3);
    ASSERT_TRUE(d.Rda->AggiornaProgPerc(1, m3.get(), prog.get(), inail.get()));
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT COUNT(*) FROM ProgrINAIL")), QStringList{QStringLiteral("1")});

    // A dataset missing is told as a warning, never a crash.
    d.Ui.MessaggiPersonalizzati.clear();
    EXPECT_FALSE(d.Rda->AggiornaProgPerc(1, m3.get(), nullptr, inail.get()));
    EXPECT_EQ(d.Messaggi(), QStringList{QStringLiteral("Dataset non assegnato")});
}

TEST(Ritenute, TotaleCompensi)
{
    // The agent's Enasarco fees of every collaboration type whose accrual ends in 2024; an advance
    // and a fee accrued in 2025 stay out. The professional reads the progressives.
    DittaRitenute d(QStringLiteral(R"(
INSERT INTO MovRitenute (KMovRit, IdConto, IdTipoCollab, IdCodiceInps, CompensoInps, DataDocumento, DataFineComp,
  FlTipoMovimento) VALUES
  (1, 'AG', 'AGE', 'ENA', 1000, '2024-02-10 00:00:00', '2024-01-31 00:00:00', 0),
  (2, 'AG', 'AG2', 'ENA', 500, '2024-05-10 00:00:00', '2024-04-30 00:00:00', 0),
  (3, 'AG', 'AGE', 'ENA', 300, '2024-06-10 00:00:00', '2024-05-31 00:00:00', 1),
  (4, 'AG', 'AGE', 'ENA', 700, '2025-01-10 00:00:00', '2025-01-05 00:00:00', 0),
  (5, 'AG', 'PRO', '', 250, '2024-03-10 00:00:00', '2024-03-10 00:00:00', 0),
  (10, 'AG', 'AGE', '', 0, '2024-12-01 00:00:00', '2024-12-01 00:00:00', 0),
  (11, 'F1', 'PRO', '', 0, '2024-12-01 00:00:00', '2024-12-01 00:00:00', 0),
  (12, 'F1', 'CO', '', 0, '2024-12-01 00:00:00', '2024-12-01 00:00:00', 0),
  (13, 'F2', 'PRO', '', 0, '2024-12-01 00:00:00', '2024-12-01 00:00:00', 0);
INSERT INTO ProgrPercepente (IdConto, Anno, IdTipoCollab, SoggettoInps) VALUES ('F1', 2024, 'PRO', 4321.5),
  ('F1', 2024, 'CO', 77);
)"));
    const struct {
        int KMovRit;
        double Atteso;
    } casi[] = {
        {10, 1500}, // code from the collaboration type, every Enasarco movement of 2024
        {11, 4321.5},
        {12, 77},   // a code missing from CodiciInps: the progressives
        {13, 0},    // no progressive
    };
    for (const auto &c : casi) {
        auto m = Movimento(d, c.KMovRit);
        EXPECT_DOUBLE_EQ(d.Rda->LeggiTotaleCompensi(m.get()), c.Atteso) << c.KMovRit;
    }
}

TEST(Ritenute, ImportiDocumento)
{
    DittaRitenute d(QStringLiteral(R"(
INSERT INTO MovRitenute (KMovRit, IdConto, NumDocumento, DataDocumento, NettoDaPagare, TotaleDocumento, ImportoRda,
  ImportoInpsC, ImportoInailC, FlTipoMovimento) VALUES
  (1, 'F1', '10', '2024-03-01 00:00:00', 800, 1220, 200, 40, 5, 0),
  (2, 'F1', '10', '2024-03-01 00:00:00', 100, 100, 20, 4, 0, 1),
  (3, 'F1', '11', '2024-03-02 00:00:00', 500, 500, 0, 0, 0, 0),
  (4, 'F1', '11', '2024-03-02 00:00:00', 500, 500, 0, 0, 0, 2),
  (5, 'AG', '12', '2024-03-03 00:00:00', 950, 1000, 0, 30, 0, 0);
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, IdContoTp, IdConto, IdTipoMovimento, Dare, Avere,
  NumDocumento, DataDocumento, FlScadVista) VALUES
  (1, 2, 2024, 10, 'FO', 'F1', 'AC', 220, 0, '10', '2024-03-01 00:00:00', 1),
  (2, 2, 2024, 10, 'FO', 'F1', 'AC', 300, 0, '10', '2024-03-01 00:00:00', 0);
INSERT INTO MovContabili (KMovCon, Esercizio, Protocollo, IdContoTp, IdConto, Dare, Avere, NumDocumento, DataDocumento,
  FlOrigine) VALUES
  (1, 2024, 5, 'FO', 'AG', 50, 0, '12', '2024-03-03 00:00:00', 9),
  (2, 2024, 5, 'SC', '06010001', 40, 0, '', NULL, 9),
  (3, 2024, 5, 'SC', '02040001', 0, 90, '', NULL, 9),
  (4, 2024, 5, 'FO', 'AG', 0, 1000, '12', '2024-03-03 00:00:00', 0);
)"));
    const auto calcola = [&d](const char *conto, const char *numero, TDateTime data, int tipo, TDatiDocumentoRit &r) {
        r = TDatiDocumentoRit();
        r.IdFornitore = QLatin1String(conto);
        r.NumDocumento = QLatin1String(numero);
        r.DataDocumento = data;
        r.TipoLettura = tipo;
        return d.Rda->CalcolaImportiDocumento(r);
    };
    TDatiDocumentoRit r;
    // Other kinds of movement subtract.
    EXPECT_TRUE(calcola("F1", "10", EncodeDate(2024, 3, 1), -1, r));
    EXPECT_DOUBLE_EQ(r.NettoDaPagare, 700);
    EXPECT_DOUBLE_EQ(r.TotaleDocumento, 1120);
    EXPECT_DOUBLE_EQ(r.ImportoRDA, 180);
    EXPECT_DOUBLE_EQ(r.ImportoInpsC, 36);
    EXPECT_DOUBLE_EQ(r.ImportoInailC, 5);
    EXPECT_FALSE(r.FlEnasarco);
    EXPECT_TRUE(calcola("F1", "10", EncodeDate(2024, 3, 1), 1, r));
    EXPECT_DOUBLE_EQ(r.TotaleDocumento, -100);
    // A net of 0 answers false with the amounts filled.
    EXPECT_FALSE(calcola("F1", "11", EncodeDate(2024, 3, 2), -1, r));
    EXPECT_DOUBLE_EQ(r.TotaleDocumento, 0);
    EXPECT_TRUE(calcola("F1", "11", EncodeDate(2024, 3, 2), 0, r));
    EXPECT_DOUBLE_EQ(r.TotaleDocumento, 500);
    // A document without movements.
    EXPECT_FALSE(calcola("F1", "99", EncodeDate(2024, 3, 2), -1, r));
    EXPECT_DOUBLE_EQ(r.NettoDaPagare, 0);

    // Split payment for suppliers: the VAT instalment at sight leaves total and net.
    d.Configura(QStringLiteral("BCGE"), QStringLiteral("FlSplitPayment=2"));
    EXPECT_TRUE(calcola("F1", "10", EncodeDate(2024, 3, 1), 0, r));
    EXPECT_DOUBLE_EQ(r.NettoDaPagare, 580);
    EXPECT_DOUBLE_EQ(r.TotaleDocumento, 1000);
    d.Configura(QStringLiteral("BCGE"), QStringLiteral("FlSplitPayment=1"));
    EXPECT_TRUE(calcola("F1", "10", EncodeDate(2024, 3, 1), 0, r));
    EXPECT_DOUBLE_EQ(r.TotaleDocumento, 1220);

    // The Enasarco of the agent's entry: 50 on the supplier, 40 on the cost account of kind 3, the
    // liability account ignored; the company INPS of 30 less 50 stays at 0.
    EXPECT_TRUE(calcola("AG", "12", EncodeDate(2024, 3, 3), -1, r));
    EXPECT_TRUE(r.FlEnasarco);
    EXPECT_DOUBLE_EQ(r.EnasarcoC, 50);
    EXPECT_DOUBLE_EQ(r.EnasarcoA, 40);
    EXPECT_DOUBLE_EQ(r.TotaleDocumento, 950);
    EXPECT_DOUBLE_EQ(r.ImportoInpsC, 0);
    double c = -1, a = -1;
    EXPECT_FALSE(d.Rda->CalcolaImportoEnasarco(QStringLiteral("F1"), QStringLiteral("10"), EncodeDate(2024, 3, 1), c, a));
    EXPECT_EQ(c, 0);
    EXPECT_EQ(a, 0);
}

TEST(Ritenute, Minimale)
{
    // A yearly minimum of 100 by periodicity; 20 already paid in the first quarter (February), 7
    // in April; the bracket of fees up to 50,000.
    DittaRitenute d(QStringLiteral(R"(
INSERT INTO AliquoteInps (IdCodiceInps, Anno, ImportoDa, ImportoA, Minimale, PeriodicitaMinimale) VALUES
  ('ENA', 2024, 0, 50000, 100, 4), ('ENA', 2024, 50000.01, 999999, 0, 4),
  ('INPS', 2024, 0, 999999, 100, 12), ('P0', 2024, 0, 999999, 100, 0), ('P5', 2024, 0, 999999, 100, 5),
  ('P13', 2024, 0, 999999, 100, 13), ('PM1', 2024, 0, 999999, 100, -1);
INSERT INTO CodiciInps (IdCodiceInps, DsCodiceInps, FlTipoEnte) VALUES ('P0', '', 0), ('P5', '', 0), ('P13', '', 0), ('PM1', '', 0);
INSERT INTO MovRitenute (KMovRit, IdContoTp, IdConto, IdCodiceInps, ImportoInpsA, ImportoInpsC, DataFineComp,
  FlTipoMovimento) VALUES
  (1, 'FO', 'AG', 'ENA', 10, 10, '2024-02-15 00:00:00', 0),
  (2, 'FO', 'AG', 'ENA', 50, 50, '2024-02-20 00:00:00', 1),
  (3, 'FO', 'AG', 'ENA', 3, 4, '2024-04-30 00:00:00', 0),
  (4, 'FO', 'F1', 'ENA', 100, 100, '2024-03-01 00:00:00', 0);
)"));
    const struct {
        const char *Codice;
        int Mese;
        double Compenso, InpsC, InpsA, Atteso;
    } casi[] = {
        {"ENA", 3, 1000, 0, 0, 5},       // January to March: 25 less the 20 paid
        {"ENA", 2, 1000, 0, 0, 0},       // February closes no quarter
        {"ENA", 3, 1000, 2, 1, 2},       // the movement being made counts too
        {"ENA", 6, 1000, 0, 0, 18},      // April to June: 25 less 7
        {"ENA", 3, 60000, 0, 0, 0},      // the bracket's minimum is 0
        {"ENA", 3, 9999999, 0, 0, 0},    // no bracket
        {"INPS", 5, 1000, 0, 0, 8.33},   // monthly: 100 / 12 rounded
        {"P0", 12, 1000, 0, 0, 100},     // periodicity 0 read as yearly
        {"P0", 11, 1000, 0, 0, 0},
        {"P5", 4, 1000, 0, 0, 20},       // five periods of two months
        {"P5", 3, 1000, 0, 0, 0},
    };
    for (const auto &c : casi)
        EXPECT_DOUBLE_EQ(d.Rda->VerificaMinimale(QStringLiteral("AG"), QLatin1String(c.Codice), 2024, c.Mese, c.Compenso,
                                                 c.InpsC, c.InpsA),
                         c.Atteso)
            << c.Codice << " " << c.Mese;

    // Periodicities that give no whole month and months outside the year are refused.
    const struct {
        const char *Codice;
        int Mese;
        const char *Messaggio;
    } rifiuti[] = {
        {"P13", 12, "Periodicità minimale 13 non valida"},
        {"PM1", 12, "Periodicità minimale -1 non valida"},
        {"ENA", 0, "Mese 0 non valido"},
        {"ENA", 13, "Mese 13 non valido"},
    };
    for (const auto &r : rifiuti) {
        try {
            d.Rda->VerificaMinimale(QStringLiteral("AG"), QLatin1String(r.Codice), 2024, r.Mese, 1000, 0, 0);
            ADD_FAILURE() << r.Codice << " " << r.Mese;
        } catch (const EXError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(r.Messaggio));
        }
    }
}

TEST(Ritenute, InizioPeriodoMinimale)
{
    const struct {
        int Periodicita, Mese, Atteso;
    } casi[] = {{4, 3, 1}, {4, 12, 10}, {4, 2, 0}, {1, 12, 1}, {1, 6, 0}, {0, 12, 1}, {12, 7, 7}, {2, 6, 6}, {5, 10, 10}};
    for (const auto &c : casi)
        EXPECT_EQ(MeseInizioPeriodoMinimale(c.Periodicita, c.Mese), c.Atteso) << c.Periodicita << " " << c.Mese;
}
