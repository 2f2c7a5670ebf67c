// The supplier-invoice posting run on the accounting company of the tests: posting 1,000 invoices
// of five rows against posting 100 (the run must grow with the documents, not faster), and posting
// 100 invoices on a company whose VAT registers hold 100,000 rows against one holding 1,000 (the
// checks of a document must not read the registers through).

#include "coppia_tempi.h"

#include "ditta_bench.h"
#include "erp/support/ditta_contabile_erp.h"

#include "base/string_list.h"
#include "erp/purchasing/dmis_acq.h"

#include <QFile>
#include <ctime>
#include <benchmark/benchmark.h>

namespace
{
// The company file with the invoices to post, made once per size and copied for every posting.
QString ModelloContabAcq(QTemporaryDir &dir, int fatture, int righeIva)
{
    // Both sizes are in the name, so a second request for the same pair finds the finished file
    // and returns it without building it again.
    const QString file = dir.filePath(QStringLiteral("modello_%1_%2.db").arg(fatture).arg(righeIva));
    if (QFile::exists(file))
        return file;
    const QString n = QString::number(fatture);
    // Each registration gets two rows in MovIva, so half as many are made: 1,000 rows need 500
    // registrations.
    const QString registrazioni = QString::number(righeIva / 2);
    // Each invoice balances: five rows of 100 make 500, VAT at 22% adds 110, and the total and its
    // single instalment are 610. Integer division spreads the invoices from 1 June 2025 over 150
    // days, while the earlier registrations end 140 days after 1 January, before the first
    // invoice. A registration's 200 and 32 are the sums of its two VAT rows, 100 with 22 and 100
    // with 10. Row keys are twice the parent key plus 0 or 1, so they never collide. ProtIva is
    // set to the last registration number loaded.
    CreaDatabaseSQLite(file, SchemaDittaContabileErp() + RigheDittaContabileErp() + QStringLiteral(R"SQL(
INSERT INTO PianoConti (IdContoTp, IdConto, RagioneSociale, IdStato, FlTipoConto, FlContAnalitica) VALUES
    ('SC', '0511', 'Materie prime', 0, 3, 0), ('SC', '0512', 'Semilavorati', 0, 3, 0),
    ('SC', '0513', 'Materiale di consumo', 0, 3, 0), ('SC', '0514', 'Imballaggi', 0, 3, 0),
    ('SC', '0515', 'Manutenzioni', 0, 3, 0);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO FattureForTeste (KFattForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitore, IdPagamento, IdDivisa,
                             Cambio, DataCambio, DataDocEsterno, NumDocEsterno)
SELECT 961000 + i, 'FA', 2025, 1, i, datetime('2025-06-01', '+' || (i * 150 / %1) || ' days'), 'F001', 'BB30', 'EUR', 1,
       datetime('2025-06-01', '+' || (i * 150 / %1) || ' days'), datetime('2025-06-01', '+' || (i * 150 / %1) || ' days'),
       'B' || i
FROM n;
WITH RECURSIVE r(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM r WHERE j < 5)
INSERT INTO FattureForRighe (KFattForT, NumOrdine, TipoRigo, Descrizione, Quantita, Prezzo, ImportoNetto, ControvaloreNN,
                             IdIva, IdConto)
SELECT F.KFattForT, r.j, 1, 'Fornitura ' || r.j, 1, 100, 100, 100, '22', '051' || r.j FROM FattureForTeste F, r;
INSERT INTO FattureForTot (KFattForT, TipoRecord, Progressivo, Codice, Importo1, Importo2, Controvalore1, Controvalore2,
                           NumRata, Data)
SELECT KFattForT, 'TDC', 1, '', 610, 0, 610, 0, 0, DataDocumento FROM FattureForTeste
UNION ALL SELECT KFattForT, 'TII', 1, '', 500, 110, 500, 110, 0, DataDocumento FROM FattureForTeste
UNION ALL SELECT KFattForT, 'IVA', 1, '22', 500, 110, 500, 110, 0, DataDocumento FROM FattureForTeste
UNION ALL SELECT KFattForT, 'SCD', 1, 'BB', 610, 0, 610, 0, 1, datetime(DataDocumento, '+30 days') FROM FattureForTeste;
WITH RECURSIVE r(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM r WHERE j < 5)
INSERT INTO FattureForTot (KFattForT, TipoRecord, Progressivo, Codice, Importo1, Controvalore1, Data)
SELECT F.KFattForT, 'PNC', r.j, '051' || r.j, 100, 100, F.DataDocumento FROM FattureForTeste F, r;
-- The registers' earlier registrations, two VAT rows each, in the first months of the year.
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2)
INSERT INTO MovIvaT (KRegIvaT, Anno, TipoRegistro, NumRegistro, NRegistrazione, DataMovimento, IdContoTp, IdConto,
                     NumDocumento, DataDocumento, Imponibile, Imposta)
SELECT 100000 + i, 2025, 4, 1, i, datetime('2025-01-01', '+' || (i * 140 / %2) || ' days'), 'FO', 'F00' || (1 + i % 5),
       'P' || i, datetime('2025-01-01', '+' || (i * 140 / %2) || ' days'), 200, 32
FROM n;
INSERT INTO MovIva (KRegiva, KRegIvaT, Anno, TipoRegistro, NumRegistro, NRegistrazione, DataMovimento, DataDocumento,
                    NumDocumento, IdIva, Imponibile, Imposta, IdContoTp, IdConto)
SELECT 2 * KRegIvaT + k, KRegIvaT, Anno, 4, 1, NRegistrazione, DataMovimento, DataDocumento, NumDocumento,
       CASE k WHEN 0 THEN '22' ELSE '10' END, 100, CASE k WHEN 0 THEN 22 ELSE 10 END, IdContoTp, IdConto
FROM MovIvaT, (SELECT 0 AS k UNION ALL SELECT 1);
UPDATE ProtIva SET NumUltFatturaA = %2 WHERE Anno = 2025 AND Serie = 1;
)SQL").arg(n, registrazioni));
    return file;
}

// One copy of a model company, with the context and the accounting modules the run calls.
struct DittaBenchAcq {
    UiScriptata Ui;
    // Declared before the database, so that the directory is removed only after the database
    // object inside it is gone.
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    ServiziContabiliErp Servizi;
    std::unique_ptr<TDMISAcq> Modulo;
    // Filled by Contabilizza when a run fails; the caller must read it before this object is
    // destroyed.
    QString Errore;

    explicit DittaBenchAcq(const QString &modello)
    {
        const QString file = Dir.filePath(QStringLiteral("ditta.db"));
        // Posting changes the company, so it works on a copy and the model keeps its invoices
        // unposted for the next iteration.
        QFile::copy(modello, file);
        ApriDittaBench(Db, file);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Contesto->LeggiContiFissi(nullptr);
        Servizi.CgeModulo = std::make_unique<TDMIBCge>();
        Servizi.CgeModulo->SetDatabase(&Db);
        Servizi.PcfModulo = std::make_unique<TDMIBPCF>();
        Servizi.PcfModulo->SetDatabase(&Db);
        Servizi.CanModulo = std::make_unique<TDMIBCan>();
        Servizi.CanModulo->SetDatabase(&Db);
        // The address of a member is installed globally, so the services are filled in first and
        // this object must stay in place until the destructor uninstalls them. Modulo is created
        // only afterwards, with the services already available.
        InstallaServiziContabilita(&Servizi);
        Modulo.reset(CreaDataModule<TDMISAcq>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~DittaBenchAcq()
    {
        // The posting module goes first, while the services are still installed. The global
        // pointer is then cleared before the services are released, since member destruction alone
        // would leave it pointing at a dead object. The context goes last, and the database
        // outlives them all.
        Modulo.reset();
        InstallaServiziContabilita(nullptr);
        Servizi.CanModulo.reset();
        Servizi.PcfModulo.reset();
        Servizi.CgeModulo.reset();
        Contesto.reset();
    }

    // The seconds of one definitive run over every unposted invoice; false when one was refused.
    bool Contabilizza(double &secondi, double &cpu, int attesi)
    {
        TParamContabilizzaAcq p;
        p.FlDefinitiva = true;
        p.Programma = QStringLiteral("BENCH");
        p.TipoDoc = 11;
        TStringList risultato;
        int esercizio = 0, da = 0, a = 0, num = 0;
        QString ultimo;
        bool esito = false;
        // The processor clock is read just outside the timed call, so creating the company and its
        // modules counts in neither figure.
        const std::clock_t c0 = std::clock();
        secondi = Secondi([&] { esito = Modulo->ContabilizzaFatturaAcq(p, risultato, esercizio, da, a, num, ultimo); });
        cpu = double(std::clock() - c0) / CLOCKS_PER_SEC;
        // The count is checked as well as the result, because a run that posted 998 of 1,000
        // invoices would do less work and look faster than it is.
        if (!esito || num != attesi)
            Errore = QStringLiteral("%1 di %2 contabilizzate: ").arg(num).arg(attesi) + risultato.Strings(0) +
                     (Ui.MessaggiPersonalizzati.isEmpty() ? QString() : QStringLiteral(" / ") + Ui.MessaggiPersonalizzati.first().testo);
        return esito && num == attesi;
    }
};

// Parameters ending in M describe the measured company, those ending in R the reference it is
// compared with. The models are built before the loop, so their cost stays out of the timings.
void MisuraContabAcq(benchmark::State &st, int fattureM, int righeIvaM, int fattureR, int righeIvaR)
{
    QTemporaryDir dir;
    const QString motore = ModelloContabAcq(dir, fattureM, righeIvaM);
    const QString riferimento = ModelloContabAcq(dir, fattureR, righeIvaR);
    // The configuration is global, so it is copied here and put back after the loop.
    const TApplConfig applConfig = ApplConfig;
    ApplConfig.DivisaEuro = QStringLiteral("EUR");
    ApplConfig.FlMonetaConto = true;
    Formati().SetDecimali(fnValoreIT, 2);
    TCoppiaTempi tempi;
    QString errore;
    double cpuM = 0, cpuR = 0;
    for (auto _ : st) {
        double m = 0, r = 0, cm = 0, cr = 0;
        {
            // Each company lives in its own block. The first must uninstall its services before
            // the second installs its own; if both were alive, destroying one would clear the
            // pointer the other relies on.
            DittaBenchAcq d(motore);
            if (!d.Contabilizza(m, cm, fattureM))
                errore = d.Errore;
        }
        {
            DittaBenchAcq d(riferimento);
            if (!d.Contabilizza(r, cr, fattureR))
                errore = d.Errore;
        }
        // Summing over the iterations makes the published ratio one of totals, which a single odd
        // iteration disturbs less than an average of ratios.
        cpuM += cm;
        cpuR += cr;
        tempi.Aggiungi(st, m, r);
    }
    // The processor time of the run itself, apart from what the machine's other work adds to the wall clock.
    if (cpuR > 0)
        st.counters["rapporto_cpu"] = cpuM / cpuR;
    ApplConfig = applConfig;
    if (!errore.isEmpty())
        st.SkipWithError(errore.toStdString().c_str());
    tempi.Pubblica(st, fattureM);
}

// Both registers hold 1,000 rows, so only the invoices differ. Cost in proportion to the documents
// gives a ratio near 10, and a clearly higher one means the run grows faster than they do.
void BM_ContabAcq_MilleControCento(benchmark::State &st) { MisuraContabAcq(st, 1000, 1000, 100, 1000); }
BENCHMARK(BM_ContabAcq_MilleControCento)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Both sides post the same 100 invoices, against 50,000 earlier registrations or 500. A ratio near
// 1 means the size of the registers hardly matters.
void BM_ContabAcq_RegistriGrandi(benchmark::State &st) { MisuraContabAcq(st, 100, 100000, 100, 1000); }
BENCHMARK(BM_ContabAcq_RegistriGrandi)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace
