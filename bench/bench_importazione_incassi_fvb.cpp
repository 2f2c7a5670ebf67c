// The sales force's collections import on the accounting company of the tests: 2,000 staged
// payments against 200, each on an open instalment of its own (one in two leaving a 0.50 residue
// that is written off, one in fifty tied to no document and reported), a hundred collected a day
// (20 days against 2, as the posting's own benchmark) and posted in the same run. The import must
// grow with the payments.

#include "coppia_tempi.h"

#include "ditta_bench.h"
#include "erp/support/ditta_contabile_erp.h"

#include "data/dataset.h"
#include "erp/salesforce/dmis_fvb.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace
{
// The company file with the staged payments, made once per size and copied for every import.
QString ModelloImportazioneIncassiFvb(QTemporaryDir &dir, int incassi)
{
    // The size is part of the name, so models of different sizes can share a directory and a
    // second request for a size finds its file.
    const QString file = dir.filePath(QStringLiteral("importazione_incassi_%1.db").arg(incassi));
    if (QFile::exists(file))
        return file;
    // Both arg() calls act on the SQL literal alone, not on the schema before it. %1 is the number
    // of payments and %2 the days, 2000 / 100 = 20, so sizes below 100 would leave no day to
    // divide by. Payment 4 collects 103.5 on instalment 984004 of 104, and the 0.5 left is under
    // the MaxAbbuono of 1. Payment 7 settles its 100 in full. Payment 50 has KRigo 0 and so points
    // to no instalment.
    CreaDatabaseSQLite(file, SchemaDittaContabileErp() + RigheDittaContabileErp() +
                                 QStringLiteral(R"SQL(
INSERT INTO FVDispositivi (IdDispositivo, DsDispositivo, IdAgente) VALUES ('D01', 'Palmare', 'A01');
INSERT INTO CfgMovScadenze (IdTipoPagamento, TipoPartita, FlEffetto, FlDare, FlAvere, FlEsposizione) VALUES
    ('RB', 1, 0, 1, 0, 0), ('AC', 1, 0, 0, 1, 0), ('SC', 1, 0, 0, 1, 0);
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SFVB', '01', 'MaxAbbuono=1');
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
                      DataScadenza, Dare, Avere, DareDiv, AvereDiv, IdDivisa, Cambio, NumDocumento, DataDocumento,
                      DataMovimento, IdAgente1)
SELECT 984000 + i, 1, 2025, i, 1, 'CL', 'K' || (i % 50), 'RB', '2025-04-30 00:00:00', 100 + i % 7, 0, 100 + i % 7, 0,
       'EUR', 1, 'F' || i, '2025-02-01 00:00:00', '2025-02-01 00:00:00', 'A01'
FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO FVTMPIncassiDoc (IdDispositivo, KIncassoDoc, IdConto, NumDocIncasso, DataIncasso, ImportoAssegno, Note)
SELECT 'D01', i, 'K' || (i % 50), CASE WHEN i % 3 = 0 THEN 'ASS ' || i ELSE '' END,
       datetime('2025-03-01', '+' || (i % %2) || ' days'), 0, ''
FROM n;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO FVTMPIncassi (IdDispositivo, KIncasso, KIncassoDoc, FlTipoOrigine, KRigo, DataDocumento, ImportoIncasso,
                          IdTipoMovimento)
SELECT 'D01', i, i, 0, CASE WHEN i % 50 = 0 THEN 0 ELSE 984000 + i END, '2025-02-01 00:00:00',
       100 + i % 7 - CASE WHEN i % 2 = 0 THEN 0.5 ELSE 0 END, 'AC'
FROM n;
)SQL")
                                     .arg(incassi)
                                     .arg(incassi / 100));
    return file;
}

// A complete company for a single import, working on its own copy of the model because the import
// consumes the staged payments. Db and Dir are declared before the modules, so they outlive them.
struct DittaBenchImportazioneIncassi {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    ServiziContabiliErp Servizi;
    std::unique_ptr<TDMISFvb> Modulo;
    QString Errore;

    explicit DittaBenchImportazioneIncassi(const QString &modello)
    {
        const QString file = Dir.filePath(QStringLiteral("ditta.db"));
        QFile::copy(modello, file);
        ApriDittaBench(Db, file);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Contesto->LeggiContiFissi(nullptr);
        // Each accounting module gets the database before the services are installed, and TDMISFvb
        // is created only once they are available.
        Servizi.CgeModulo = std::make_unique<TDMIBCge>();
        Servizi.CgeModulo->SetDatabase(&Db);
        Servizi.PcfModulo = std::make_unique<TDMIBPCF>();
        Servizi.PcfModulo->SetDatabase(&Db);
        InstallaServiziContabilita(&Servizi);
        Modulo.reset(CreaDataModule<TDMISFvb>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    // Takes things down in reverse: the module that uses the services, their installation, the
    // accounting modules, then the context. Db is still alive throughout, since members are
    // destroyed after this body.
    ~DittaBenchImportazioneIncassi()
    {
        Modulo.reset();
        InstallaServiziContabilita(nullptr);
        Servizi.PcfModulo.reset();
        Servizi.CgeModulo.reset();
        Contesto.reset();
    }

    // The seconds of one import of every staged payment; the run is false only for its report.
    bool Importa(double &secondi, int incassi)
    {
        // The return value is ignored because payments tied to no document are expected to be
        // reported; the outcome is judged from the tables below.
        secondi = Secondi([&] { Modulo->EseguiImportazioneIncassi(QStringLiteral("D01"), QStringLiteral("A01")); });
        const int restanti = Db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM FVTMPIncassi")).toInt();
        const int righe = Db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE KMovCon <> 0")).toInt();
        // One row for each tied payment plus one for each written-off residue. Multiples of 50 are
        // also even, so the untied payments are subtracted from both groups: for 2000, 1960 + 960
        // = 2920; for 200, 196 + 96 = 292.
        const int attese = (incassi - incassi / 50) + (incassi / 2 - incassi / 50);
        // No staged payment may remain, not even an untied one, while more posted rows than
        // expected are accepted.
        if (restanti != 0 || righe < attese) {
            Errore = QStringLiteral("importazione non riuscita");
            // Replaces the generic text with the import's own report when there is one; with
            // several matches the last wins.
            for (const auto &m : Ui.MessaggiPersonalizzati)
                if (m.testo.contains(QStringLiteral("non è stato importato")))
                    Errore = m.testo;
            return false;
        }
        return true;
    }
};

// Compares two sizes of the same import. Both models are built before the loop, and each iteration
// opens new companies from them.
void MisuraImportazioneIncassiFvb(benchmark::State &st, int incassiM, int incassiR)
{
    QTemporaryDir dir;
    const QString motore = ModelloImportazioneIncassiFvb(dir, incassiM);
    const QString riferimento = ModelloImportazioneIncassiFvb(dir, incassiR);
    // ApplConfig is global, so it is saved here and put back after the loop, before the outcome is
    // examined.
    const TApplConfig applConfig = ApplConfig;
    ApplConfig.DivisaEuro = QStringLiteral("EUR");
    ApplConfig.FlMonetaConto = true;
    Formati().SetDecimali(fnValoreIT, 2);
    TCoppiaTempi tempi;
    QString errore;
    for (auto _ : st) {
        double m = 0, r = 0;
        {
            // The inner block destroys this company before the next is built. The accounting
            // services are installed globally, and a late destructor would remove those of the
            // second company.
            DittaBenchImportazioneIncassi d(motore);
            if (!d.Importa(m, incassiM))
                errore = d.Errore;
        }
        {
            DittaBenchImportazioneIncassi d(riferimento);
            if (!d.Importa(r, incassiR))
                errore = d.Errore;
        }
        tempi.Aggiungi(st, m, r);
    }
    ApplConfig = applConfig;
    if (!errore.isEmpty())
        st.SkipWithError(errore.toStdString().c_str());
    tempi.Pubblica(st, incassiM);
}

// Payments and days both grow tenfold, keeping a hundred payments a day on each side, so an import
// that grows in proportion should take about ten times as long.
void BM_ImportazioneIncassiFvb_DuemilaControDuecento(benchmark::State &st)
{
    MisuraImportazioneIncassiFvb(st, 2000, 200);
}
BENCHMARK(BM_ImportazioneIncassiFvb_DuemilaControDuecento)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
} // namespace
