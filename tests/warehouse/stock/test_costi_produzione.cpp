// Production costs: a phase's cost from its cycle row, its resource's and operators' rates and its
// setup; the work of a sheet with and without the phase warehouse; the surcharges of a cost group.
#include "ditta_magazzino.h"

#include "data/formati.h"
#include "data/query.h"
#include "warehouse/cicli/dmi_bclv.h"
#include "warehouse/stock/costi_produzione.h"

namespace
{

// Cycle C1: TOR works 1h30' on resource R1 (40 an hour, operators 2 at half time at 20 an hour)
// with 10' of setup costing 30; FOR is a flat rate of 50 with the same setup; CAP works by runs of
// 40 with a setup of 30; RIS gives its own resource rate of 10; EST is done outside. Sheet SCH1
// (without the phase warehouse) has a fixed cost of 5, one own processing and one of a
// subcontractor. Groups: G1 levels 1 and 2, G2 a ratio of cost 0, G3 skips a level, G4 beyond 9.
const char *DatiCosti = R"(
CREATE TABLE IF NOT EXISTS CLVFasi (IdFase VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsFase VARCHAR(50) COLLATE NOCASE NOT NULL DEFAULT '', FlFaseEsterna SMALLINT NOT NULL DEFAULT 0,
    FlUtilizzo SMALLINT NOT NULL DEFAULT 0, FlFaseCapacita SMALLINT NOT NULL DEFAULT 0);
INSERT INTO CLVFasi (IdFase, FlFaseEsterna, FlFaseCapacita) VALUES ('TOR', 0, 0), ('FOR', 0, 0), ('CAP', 0, 1),
    ('RIS', 0, 0), ('EST', 1, 0);
INSERT INTO PRDCicliFasi (IdCiclo, NumSequenza, IdFase, Quantita, Costo, CostoForfait, FlFaseEsterna, LavorazioneHH,
    LavorazioneMM, SetupMM, CostoAggiuntivo, IdRisorsaPref, CapacitaQta, CostoRisorsa) VALUES
('C1', 10, 'TOR', 1, 0, 0, 0, 1, 30, 10, 30, 'R1', 0, 0),
('C1', 20, 'FOR', 1, 0, 50, 0, 1, 0, 10, 30, 'R1', 0, 0),
('C1', 30, 'CAP', 1, 0, 0, 0, 0, 0, 10, 30, 'R1', 40, 0),
('C1', 40, 'RIS', 1, 0, 0, 0, 1, 0, 0, 0, 'R1', 0, 10),
('C1', 50, 'EST', 3, 2, 0, 1, 0, 0, 0, 10, '', 0, 0),
('C2', 10, 'TOR', 1, 0, 0, 0, 1, 30, 10, 30, 'R1', 0, 0),
('C2', 20, 'EST', 3, 2, 0, 1, 0, 0, 0, 10, '', 0, 0);
INSERT INTO PRDRisorseCosti VALUES ('R1', '2026-01-01 00:00:00', '2026-12-31 00:00:00', 40),
    ('R1', '2025-01-01 00:00:00', '2025-12-31 00:00:00', 99);
INSERT INTO PRDRisorseAttivita VALUES ('R1', 'OP', 2, 50);
INSERT INTO PRDTipiAttivitaD (IdTipoAttivita, IdFasciaOraria, DataInizio, DataFine, CostoOrario) VALUES ('OP', 0, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 20),
    ('OP', 1, '2026-01-01 00:00:00', '2026-12-31 00:00:00', 1000);
INSERT INTO PRDSchedaTecnicaT (KSchedaTecT, IdCiclo) VALUES (1, 'C2');
INSERT INTO PRDArticoliSchedeT (KSchedaTecT, IdProdotto, IdCostoProd, DataInizio, DataFine) VALUES
    (1, 'VITE', 'G1', '2026-01-01 00:00:00', '2026-12-31 00:00:00');
INSERT INTO DistintaBase (KDistintaB, IdProdotto, IdScheda, IdCostoProd, DataInizio, DataFine) VALUES
    (7, 'VITE', 'SCH1', 'G1', '2026-01-01 00:00:00', '2026-12-31 00:00:00');
INSERT INTO Lavorazioni VALUES ('TAGLIO', 'Taglio', 'PZ'), ('FORO', 'Foratura', 'PZ'), ('NULLA', 'Senza costo', 'PZ');
INSERT INTO SchedaLavT VALUES (1, 'SCH1', 'Scheda uno', 5);
INSERT INTO SchedaLav VALUES (1, 'TAGLIO', '', 1, 2, 3, 1), (1, 'FORO', 'F1', 2, 1, 100, 0), (1, 'NULLA', '', 3, 1, 0, 0);
INSERT INTO VociCostiProd VALUES ('GEN', 'Spese generali', 1), ('AMM', 'Amministrazione', 0), ('PZ', 'Per pezzo', 1);
INSERT INTO CostiProduzione VALUES ('G1', 'GEN', 1, 0, 10, '2026-01-01 00:00:00', '2026-12-31 00:00:00', ''),
    ('G1', 'AMM', 2, 0, 5, '2026-01-01 00:00:00', '2026-12-31 00:00:00', ''),
    ('G5', 'PZ', 0, 1, 2, '2026-01-01 00:00:00', '2026-12-31 00:00:00', ''),
    ('G5', 'GEN', 1, 2, 50, '2026-01-01 00:00:00', '2026-12-31 00:00:00', ''),
    ('G2', 'GEN', 1, 2, 0, '2026-01-01 00:00:00', '2026-12-31 00:00:00', ''),
    ('G3', 'GEN', 1, 0, 10, '2026-01-01 00:00:00', '2026-12-31 00:00:00', ''),
    ('G3', 'AMM', 3, 0, 5, '2026-01-01 00:00:00', '2026-12-31 00:00:00', ''),
    ('G4', 'GEN', 10, 0, 10, '2026-01-01 00:00:00', '2026-12-31 00:00:00', '');
)";

struct CostiProduzione : DittaMagazzino {
    std::unique_ptr<TDMIBClv> Cicli;
    TXQuery Rigo;
    int DecPrezzo = Formati().GetDecimali(fnPrezzoIT);
    int DecValore = Formati().GetDecimali(fnValoreIT);

    CostiProduzione()
    {
        Esegui(LeggiSchema("/schema/cicli.sql") + QLatin1Char('\n') + LeggiSchema("/schema/costi_produzione.sql") +
               QLatin1Char('\n') + QString::fromUtf8(DatiCosti));
        Formati().SetDecimali(fnPrezzoIT, 4);
        Formati().SetDecimali(fnValoreIT, 2);
        Moduli({QStringLiteral("BBAS"), QStringLiteral("BMAG"), QStringLiteral("SPRB")});
        Rigo.SetDatabase(&Db);
    }
    ~CostiProduzione() override
    {
        Cicli.reset();
        Formati().SetDecimali(fnPrezzoIT, DecPrezzo);
        Formati().SetDecimali(fnValoreIT, DecValore);
    }
    // The work-cycle module made with these modules active (its reader's source is fixed then).
    void Moduli(const QStringList &moduli)
    {
        Cicli.reset();
        UtenteCorrente().Moduli = TStringList(moduli);
        Cicli.reset(CreaDataModule<TDMIBClv>(nullptr));
        Cicli->SetDatabase(&Db);
    }
    // The cost of the phase of cycle C1.
    double Fase(const char *fase, double quantita, double lotto = 0)
    {
        Rigo.Close();
        Rigo.SetCommandText(QStringLiteral("SELECT C.*, F.FlFaseCapacita FROM PRDCicliFasi C INNER JOIN CLVFasi F ON "
                                           "F.IdFase = C.IdFase WHERE C.IdCiclo = 'C1' AND C.IdFase = '%1'")
                                .arg(QLatin1String(fase)));
        Rigo.Open();
        return Modulo->CalcolaCostoFase(&Rigo, G(2026, 6, 1), lotto, quantita);
    }
    double Ricarichi(const char *gruppo, double base, int flValore, double qta = 1)
    {
        return Modulo->CalcolaRicarichiProduzione(QLatin1String(gruppo), QString(), G(2026, 6, 1), base, qta, flValore);
    }
};

TEST_F(CostiProduzione, OreDiLavoroConESenzaSetup)
{
    EXPECT_DOUBLE_EQ(Modulo->GetTempoOre(1, 30, 0, 500, 0, 10, 0, 1), 1.666806);
    EXPECT_DOUBLE_EQ(Modulo->GetTempoOre(1, 30, 0, 500, 0, 10, 0, 0), 1.500139);
    // The setup only for kind 1.
    EXPECT_DOUBLE_EQ(Modulo->GetTempoOre(0, 0, 0, 0, 1, 0, 0, 2), 0);
}

TEST_F(CostiProduzione, FaseInterna)
{
    // 1.5 h x 40 + 1.5 h x (2 x 50% x 20; the other time band not read) + setup 30 over 100.
    EXPECT_DOUBLE_EQ(Fase("TOR", 100), 60 + 30 + 0.3);
    // A quantity of 0 takes the whole setup.
    EXPECT_DOUBLE_EQ(Fase("TOR", 0), 60 + 30 + 30);
    // A flat rate zeroes the rates but keeps its whole setup.
    EXPECT_DOUBLE_EQ(Fase("FOR", 100), 50 + 30);
    // The cycle's own rate wins over the resource's; the operators are still read.
    EXPECT_DOUBLE_EQ(Fase("RIS", 1), 10 + 20);
}

TEST_F(CostiProduzione, SetupPerCapacita)
{
    // 100 by runs of 40: three runs, or 2.5 when the runs are not rounded up.
    EXPECT_DOUBLE_EQ(Fase("CAP", 100), 10);
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SPRB', '02', "
                          "'FlIgnoraCapVal=1')"));
    EXPECT_DOUBLE_EQ(Fase("CAP", 100), 12);

    TXQuery q;
    q.SetDatabase(&Db);
    q.SetCommandText(QStringLiteral("SELECT 1 AS FlFaseCapacita, 40.0 AS CapacitaQta UNION ALL SELECT 1, 1.0 UNION ALL "
                                    "SELECT 0, 40.0 UNION ALL SELECT 1, 0.1"));
    q.Open();
    EXPECT_DOUBLE_EQ(Modulo->CalcolaQuantitaPerCapacita(&q, 100), 3);
    q.Next();
    EXPECT_DOUBLE_EQ(Modulo->CalcolaQuantitaPerCapacita(&q, 100), 100);
    q.Next();
    EXPECT_DOUBLE_EQ(Modulo->CalcolaQuantitaPerCapacita(&q, 100), 100);
    q.Next();
    // 1.1 over 0.1 is 11 runs, not the 12 the binary quotient would round up to.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaQuantitaPerCapacita(&q, 1.1), 11);
}

TEST_F(CostiProduzione, FaseEsternaESenzaProduzione)
{
    // 2 x 3, plus the additional cost over the lot, or whole without a lot.
    EXPECT_DOUBLE_EQ(Fase("EST", 1, 5), 6 + 2);
    EXPECT_DOUBLE_EQ(Fase("EST", 1, 0), 6 + 10);
    Moduli({QStringLiteral("BBAS"), QStringLiteral("BMAG"), QStringLiteral("SCLV")});
    EXPECT_DOUBLE_EQ(Fase("FOR", 1), 50);
    EXPECT_DOUBLE_EQ(Fase("EST", 1, 5), 6);
}

TEST_F(CostiProduzione, CalcolatoreSostituibile)
{
    struct Fisso : TXCostiProduzione {
        using TXCostiProduzione::TXCostiProduzione;
        void Calcola() override { FCostoForfait = 7; }
    };
    TXClasseCostiProduzione prima = TXCostiProduzione::Classe();
    TXCostiProduzione::Classe() = &CreaCostiProduzione<Fisso>;
    const double costo = Fase("TOR", 1);
    TXCostiProduzione::Classe() = prima;
    EXPECT_DOUBLE_EQ(costo, 7);
}

TEST_F(CostiProduzione, LavorazioneDelCiclo)
{
    // Sheet 1 is cycle C2: TOR (90 + 30 over the quantity) and EST (6 + 10, no lot).
    EXPECT_DOUBLE_EQ(Modulo->CalcolaCostoLavorazione(1, G(2026, 6, 1), 10, 0, QString()), 90 + 3 + 16);
    // A total for the quantity: the inside phase times the quantity, the outside one too.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaCostoLavorazione(1, G(2026, 6, 1), 10, 1, QString()), 930 + 160);
    EXPECT_DOUBLE_EQ(Modulo->CalcolaCostoLavorazione(1, G(2026, 6, 1), 10, 0, QStringLiteral("EST")), 16);
    // No cycle at the date.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaCostoLavorazione(1, G(2027, 6, 1), 10, 0, QString()), 0);
}

TEST_F(CostiProduzione, LavorazioneDellaScheda)
{
    Moduli({QStringLiteral("BBAS"), QStringLiteral("BMAG")});
    // The fixed cost once, the own processing (2 x 3 + 1), not the subcontractor's nor the empty one.
    EXPECT_DOUBLE_EQ(Modulo->CalcolaCostoLavorazione(7, G(2026, 6, 1), 0, 0, QString()), 5 + 7);
    EXPECT_DOUBLE_EQ(Modulo->CalcolaCostoLavorazione(7, G(2026, 6, 1), 10, 1, QString()), 5 + 70);
    try {
        Modulo->CalcolaCostoLavorazione(8, G(2026, 6, 1), 1, 0, QString());
        FAIL() << "foglio mancante accettato";
    } catch (const EXError &e) {
        EXPECT_EQ(TestoEccezione(e), QStringLiteral("Errore in lettura distinta base"));
    }
}

TEST_F(CostiProduzione, RicarichiPerLivello)
{
    // Level 2 stands on 100 + level 1's 10.
    EXPECT_DOUBLE_EQ(Ricarichi("G1", 100, -1), 10 + 5.5);
    EXPECT_DOUBLE_EQ(Ricarichi("G1", 100, 1), 10);
    EXPECT_DOUBLE_EQ(Ricarichi("G1", 100, 0), 5.5);
    // Per unit 2 x 3 at level 0; the ratio at level 1 on the same base: 100 / 50 x 100.
    EXPECT_DOUBLE_EQ(Ricarichi("G5", 100, -1, 3), 6 + 200);
    // A quantity of 0 is 1.
    EXPECT_DOUBLE_EQ(Ricarichi("G5", 100, 1, 0), 2 + 200);
    EXPECT_DOUBLE_EQ(Ricarichi("NESSUNO", 100, -1), 0);
    EXPECT_DOUBLE_EQ(Modulo->CalcolaRicarichiProduzioneKScheda(1, QString(), G(2026, 6, 1), 100, 1, -1), 15.5);
    EXPECT_DOUBLE_EQ(
        Modulo->CalcolaRicarichiProduzioneProdotto(QStringLiteral("VITE"), QString(), QString(), G(2026, 6, 1), 100, 1, -1),
        15.5);
    EXPECT_DOUBLE_EQ(
        Modulo->CalcolaRicarichiProduzioneProdotto(QStringLiteral("CAVO"), QString(), QString(), G(2026, 6, 1), 100, 1, -1),
        0);
}

TEST_F(CostiProduzione, GruppiRifiutati)
{
    const struct {
        const char *Gruppo;
        const char *Messaggio;
    } casi[] = {
        {"G2", "Costo 0 non valido per il ricarico <GEN> del gruppo <G2>"},
        {"G3", "Livelli dei costi di produzione non validi per il gruppo <G3>"},
        {"G4", "Livelli dei costi di produzione non validi per il gruppo <G4>"},
    };
    for (const auto &c : casi) {
        try {
            Ricarichi(c.Gruppo, 100, -1);
            ADD_FAILURE() << c.Gruppo;
        } catch (const EXError &e) {
            EXPECT_EQ(TestoEccezione(e), QString::fromUtf8(c.Messaggio));
        }
    }
}

} // namespace
