// The retail posting run on the accounting company of the tests: posting 20,000 sales in 200 groups
// against posting 2,000 in 20 (the run must grow with the sales, not faster), and posting 2,000 sales
// on a company holding 1,000,000 posted ones against one holding none (the selection and the marking
// must not read the posted sales through).

#include "coppia_tempi.h"

#include "ditta_bench.h"
#include "erp/support/ditta_vendite_contabile.h"

#include "base/string_list.h"
#include "erp/retail/dmis_ved.h"

#include <QFile>
#include <ctime>
#include <benchmark/benchmark.h>

namespace
{
// The company file with the sales to post (a hundred a day, cash, one VAT rate and one revenue
// account each) and the sales already posted, made once per size and copied for every posting.
QString ModelloContabVed(QTemporaryDir &dir, int vendite, int giorni, int contabilizzate)
{
    // The number of days is not part of the name, so calls with the same two sizes must also pass
    // the same giorni, or they would share a model made for another number of days.
    const QString file = dir.filePath(QStringLiteral("modello_ved_%1_%2.db").arg(vendite).arg(contabilizzate));
    if (QFile::exists(file))
        return file;
    // Sales to post have keys above 5,000,000, which lets the later statements pick them out from
    // the posted ones, numbered from 1 and dated 2024. Their day is (i - 1) * giorni / vendite in
    // integer arithmetic: with 2,000 sales over 20 days, sales 1 to 100 fall on day 0, 101 to 200
    // on day 1, and the last on day 19. Without the - 1 the last sale would open a twenty-first
    // day and one more group. Each sale is 10 plus 2.2 of VAT, and its one receipt is the whole
    // 12.2.
    CreaDatabaseSQLite(file, SchemaDittaContabileErp() + RigheDittaContabileErp() + RigheVenditeContabileErp() +
                                 QStringLiteral(R"SQL(
UPDATE CausaliContab SET NumRegistro = 3 WHERE IdCausale = 'CO';
INSERT INTO CausaliContabCF (IdCausale, NomeCampo, ValoreCampo) VALUES ('CO', 'IdCassa', '0101'), ('CO', 'IdIvaCorrisp', '0202');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO VenditeDettT (KVenditaDettT, Anno, Serie, Numero, DataDocumento, IdCausale, IdClienteTp, IdCliente, IdDivisa,
                          Cambio, FlTipoIncasso, FlContab, KMovconDoc)
SELECT i, 2024, 1, i, datetime('2024-01-01', '+' || (i % 300) || ' days'), 'NET', 'CL', '', 'EUR', 1, 0, 1, 1 FROM n;
INSERT INTO VenditeDettTot (KVenditaDettT, TipoRecord, Progressivo, Importo1, Controvalore1)
SELECT KVenditaDettT, 'TDC', 1, 12.2, 12.2 FROM VenditeDettT;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2)
INSERT INTO VenditeDettT (KVenditaDettT, Anno, Serie, Numero, DataDocumento, IdCausale, IdClienteTp, IdCliente, IdDivisa,
                          Cambio, FlTipoIncasso)
SELECT 5000000 + i, 2025, 1, i, datetime('2025-01-01', '+' || ((i - 1) * %3 / %2) || ' days'), 'NET', 'CL', '', 'EUR', 1, 0
FROM n;
INSERT INTO VenditeDettTot (KVenditaDettT, TipoRecord, Progressivo, Codice, Importo1, Importo2, Importo3, Controvalore1,
                            Controvalore2, Controvalore3)
SELECT KVenditaDettT, 'TDC', 1, '', 12.2, 0, 0, 12.2, 0, 0 FROM VenditeDettT WHERE KVenditaDettT > 5000000
UNION ALL SELECT KVenditaDettT, 'TII', 1, '', 10, 2.2, 0, 10, 2.2, 0 FROM VenditeDettT WHERE KVenditaDettT > 5000000
UNION ALL SELECT KVenditaDettT, 'IVA', 1, '22', 10, 2.2, 0, 10, 2.2, 0 FROM VenditeDettT WHERE KVenditaDettT > 5000000
UNION ALL SELECT KVenditaDettT, 'PNC', 1, '0602', 10, 0, 0, 10, 0, 0 FROM VenditeDettT WHERE KVenditaDettT > 5000000;
INSERT INTO VenditeDettInc (KVenditaDettT, NumRiga, FlTipoIncasso, IdContoCont, IncassoContN, CVLIncassoContN)
SELECT KVenditaDettT, 1, 0, '0101', 12.2, 12.2 FROM VenditeDettT WHERE KVenditaDettT > 5000000;
)SQL").arg(contabilizzate).arg(vendite).arg(giorni));
    return file;
}

// One copy of a model company, with the context and the accounting modules the run calls.
struct DittaBenchVed {
    UiScriptata Ui;
    // Declared before the database, so that the files are removed only after the database object
    // has been destroyed.
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIBPCF> Pcf;
    std::unique_ptr<TDMIBCge> Cge;
    std::unique_ptr<TDMIBCan> Can;
    std::unique_ptr<TDMIBPra> Pra;
    // Holds plain pointers to the modules above, which this struct owns, so it must not be used
    // after they are reset.
    TServiziVenditeContabile Servizi;
    std::unique_ptr<TDMISVed> Modulo;
    QString Errore;

    explicit DittaBenchVed(const QString &modello)
    {
        const QString file = Dir.filePath(QStringLiteral("ditta.db"));
        // The run marks sales as posted, so each one needs a fresh copy; a second run on the same
        // file would find nothing left to post.
        QFile::copy(modello, file);
        ApriDittaBench(Db, file);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Contesto->LeggiContiFissi(nullptr);
        // The list is built on this database and owned by the context, which is why the context is
        // released before the database closes.
        Contesto->XElencoTipiDocContab = std::make_unique<TXElencoTipiDocContab>(&Db);
        Pcf.reset(CreaDataModule<TDMIBPCF>(nullptr));
        Pcf->SetDatabase(&Db);
        Cge.reset(CreaDataModule<TDMIBCge>(nullptr));
        Cge->SetDatabase(&Db);
        Can.reset(CreaDataModule<TDMIBCan>(nullptr));
        Can->SetDatabase(&Db);
        Pra.reset(CreaDataModule<TDMIBPra>(nullptr));
        Pra->SetDatabase(&Db);
        Servizi.Pcf = Pcf.get();
        Servizi.CgeModulo = Cge.get();
        Servizi.CanModulo = Can.get();
        Servizi.PraModulo = Pra.get();
        // Installed once the four pointers are set and before the posting module exists, so the
        // module never meets a half-filled set.
        InstallaServiziContabilita(&Servizi);
        Modulo.reset(CreaDataModule<TDMISVed>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~DittaBenchVed()
    {
        // Users go before what they use: the posting module first, then the global pointer, then
        // the modules it led to, and the context last. Clearing the pointer later would leave it
        // aimed at modules already deleted.
        Modulo.reset();
        InstallaServiziContabilita(nullptr);
        Pra.reset();
        Can.reset();
        Cge.reset();
        Pcf.reset();
        Contesto.reset();
    }

    // The seconds of one definitive run over every unposted sale; false when a group failed.
    bool Contabilizza(double &secondi, double &cpu, int gruppi)
    {
        TParamContabilizzaVendDett p;
        p.FlDefinitiva = true;
        p.Programma = QStringLiteral("BENCH");
        TStringList risultato;
        int esercizio = 0, da = 0, a = 0, num = 0;
        QString ultimo;
        bool esito = false;
        const std::clock_t c0 = std::clock();
        // The timed call returns only seconds, so the outcome comes out through the captured esito
        // and the output arguments.
        secondi = Secondi([&] { esito = Modulo->ContabilizzaFatturaVenDett(p, risultato, esercizio, da, a, num, ultimo); });
        cpu = double(std::clock() - c0) / CLOCKS_PER_SEC;
        // Here num is compared with groups, not sales: 2,000 sales over 20 days must give 20. A
        // run that skipped a day would otherwise pass for a fast one.
        if (!esito || num != gruppi)
            Errore = QStringLiteral("%1 di %2 gruppi: ").arg(num).arg(gruppi) + risultato.Text() +
                     (Ui.MessaggiPersonalizzati.isEmpty() ? QString() : QStringLiteral(" / ") + Ui.MessaggiPersonalizzati.first().testo);
        return esito && num == gruppi;
    }
};

// For each side the arguments are the sales to post, the days they cover, which is also the number
// of groups expected, and the sales already posted.
void MisuraContabVed(benchmark::State &st, int venditeM, int giorniM, int postateM, int venditeR, int giorniR, int postateR)
{
    QTemporaryDir dir;
    const QString motore = ModelloContabVed(dir, venditeM, giorniM, postateM);
    const QString riferimento = ModelloContabVed(dir, venditeR, giorniR, postateR);
    const TApplConfig applConfig = ApplConfig;
    ApplConfig.DivisaEuro = QStringLiteral("EUR");
    ApplConfig.FlMonetaConto = true;
    Formati().SetDecimali(fnValoreIT, 2);
    // The table of years and its count are global too; both are copied here and put back together
    // after the loop, so that they keep matching.
    const auto esercizi = DatiProtCont;
    const int numEsercizi = NumDatiProtCont;
    // Entry 0 becomes 2024, the year of the posted sales, and entry 1 becomes 2025, the year of
    // those to post. Assigning an empty value first clears whatever an earlier use left in the
    // fields not set here.
    for (int i = 0; i < 2; ++i) {
        DatiProtCont[size_t(i)] = TDatiProtCont();
        DatiProtCont[size_t(i)].Esercizio = 2024 + i;
        DatiProtCont[size_t(i)].DataInizio = DataDaQDate(QDate(2024 + i, 1, 1));
        DatiProtCont[size_t(i)].DataFine = DataDaQDate(QDate(2024 + i, 12, 31));
        DatiProtCont[size_t(i)].IdDivisa = QStringLiteral("EUR");
    }
    NumDatiProtCont = 2;
    TCoppiaTempi tempi;
    QString errore;
    double cpuM = 0, cpuR = 0;
    for (auto _ : st) {
        double m = 0, r = 0, cm = 0, cr = 0;
        {
            // The block ends this company's life before the next one is created, because both
            // install their services in the same global place.
            DittaBenchVed d(motore);
            if (!d.Contabilizza(m, cm, giorniM))
                errore = d.Errore;
        }
        {
            DittaBenchVed d(riferimento);
            if (!d.Contabilizza(r, cr, giorniR))
                errore = d.Errore;
        }
        cpuM += cm;
        cpuR += cr;
        tempi.Aggiungi(st, m, r);
    }
    // The processor time of the run itself, apart from what the machine's other work adds to the wall clock.
    if (cpuR > 0)
        st.counters["rapporto_cpu"] = cpuM / cpuR;
    // Globals are restored before any error is reported, so a failed run leaves these settings as
    // it found them.
    ApplConfig = applConfig;
    DatiProtCont = esercizi;
    NumDatiProtCont = numEsercizi;
    if (!errore.isEmpty())
        st.SkipWithError(errore.toStdString().c_str());
    tempi.Pubblica(st, venditeM);
}

// Both sides have 100 sales per group, so only the number of groups changes. Ten times the work
// should give a ratio near 10.
void BM_ContabVed_VentimilaControDuemila(benchmark::State &st) { MisuraContabVed(st, 20000, 200, 0, 2000, 20, 0); }
BENCHMARK(BM_ContabVed_VentimilaControDuemila)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The sales to post and their 20 groups are identical, so a ratio well above 1 can only come from
// the 1,000,000 posted sales being read along the way.
void BM_ContabVed_MilioneContabilizzate(benchmark::State &st) { MisuraContabVed(st, 2000, 20, 1000000, 2000, 20, 0); }
BENCHMARK(BM_ContabVed_MilioneContabilizzate)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace
