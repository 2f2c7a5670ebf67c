// The posting of the sales force's collected payments on the accounting company of the tests:
// 2,000 collection rows over 20 days against 200 over 2 days (a hundred a day, two per customer,
// so that every customer's group gathers two open items). The posting must grow with the rows.

#include "coppia_tempi.h"

#include "ditta_bench.h"
#include "erp/support/ditta_contabile_erp.h"

#include "data/dataset.h"
#include "erp/salesforce/dmis_fvb.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace
{
// The company file with the rows to post, made once per size and copied for every posting.
QString ModelloIncassiFvb(QTemporaryDir &dir, int righe, int giorni)
{
    // The name carries both sizes, so models of different sizes can share one directory, as
    // incassi_2000_20.db and incassi_200_2.db do.
    const QString file = dir.filePath(QStringLiteral("incassi_%1_%2.db").arg(righe).arg(giorni));
    if (QFile::exists(file))
        return file;
    // The arg calls reach only the raw literal, not the schema text joined before it: %1 is the
    // last row number, %2 the number of days. Row 1 gets key 984001, customer K1, amount 10 + 1 %
    // 7 = 11 and the date 2025-03-02.
    CreaDatabaseSQLite(file, SchemaDittaContabileErp() + RigheDittaContabileErp() +
                                 QStringLiteral(R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
                      Dare, Avere, DareDiv, AvereDiv, NumDocumento, DataDocumento, DataMovimento, DataValuta, IdAgente1)
SELECT 984000 + i, 1, 2025, i, 1, 'CL', 'K' || (i % 50), 'AC', 0, 10 + i % 7, 0, 10 + i % 7, 'F' || i,
       '2025-02-01 00:00:00', datetime('2025-03-01', '+' || (i % %2) || ' days'),
       datetime('2025-03-01', '+' || (i % %2) || ' days'), 'A01'
FROM n;
)SQL")
                                     .arg(righe)
                                     .arg(giorni));
    return file;
}

// Members are destroyed from the last to the first, so Db goes before the directory that holds its
// file.
struct DittaBenchIncassi {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    ServiziContabiliErp Servizi;
    std::unique_ptr<TDMISFvb> Modulo;
    QString Errore;

    explicit DittaBenchIncassi(const QString &modello)
    {
        const QString file = Dir.filePath(QStringLiteral("ditta.db"));
        // The posting writes to this copy and not to the model, so the next instance starts again
        // from unposted rows.
        QFile::copy(modello, file);
        ApriDittaBench(Db, file);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Contesto->LeggiContiFissi(nullptr);
        Servizi.CgeModulo = std::make_unique<TDMIBCge>();
        Servizi.CgeModulo->SetDatabase(&Db);
        Servizi.PcfModulo = std::make_unique<TDMIBPCF>();
        Servizi.PcfModulo->SetDatabase(&Db);
        // The installed pointer is the address of a member, so it has to be withdrawn before this
        // object goes; the destructor does that.
        InstallaServiziContabilita(&Servizi);
        Modulo.reset(CreaDataModule<TDMISFvb>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~DittaBenchIncassi()
    {
        // The sales force module goes while the services are still installed. They are withdrawn
        // before the accounting modules behind them are deleted, and Db outlives them all because
        // members are destroyed after this body.
        Modulo.reset();
        InstallaServiziContabilita(nullptr);
        Servizi.PcfModulo.reset();
        Servizi.CgeModulo.reset();
        Contesto.reset();
    }

    // The seconds of one posting of every row, as the collections import calls it.
    bool Contabilizza(double &secondi, int righe)
    {
        QStringList chiavi;
        // The keys repeat the model's KScadenze, from 984001 to 984000 + righe, so righe must be
        // the row count the model was made with.
        for (int i = 1; i <= righe; ++i)
            chiavi << QString::number(984000 + i);
        // These are opened ahead of the clock, so the time covers the posting and its commit or
        // rollback, not the opening.
        for (const char *n : {"TRSMovContabiliT", "TRSMovContabili", "TRSProtContabili", "TRSContiSaldi"})
            Modulo->DataSetModulo(QLatin1String(n))->Open();
        bool esito = false;
        secondi = Secondi([&] {
            Db.StartTransaction();
            esito = Modulo->ContabilizzaIncassi(QStringLiteral("D01"), QStringLiteral("A01"), chiavi);
            if (esito)
                Db.Commit();
            else
                Db.Rollback();
        });
        if (!esito)
            Errore = Ui.MessaggiPersonalizzati.isEmpty() ? QStringLiteral("contabilizzazione non riuscita")
                                                         : Ui.MessaggiPersonalizzati.first().testo;
        return esito;
    }
};

void MisuraIncassiFvb(benchmark::State &st, int righeM, int giorniM, int righeR, int giorniR)
{
    QTemporaryDir dir;
    const QString motore = ModelloIncassiFvb(dir, righeM, giorniM);
    const QString riferimento = ModelloIncassiFvb(dir, righeR, giorniR);
    const TApplConfig applConfig = ApplConfig;
    ApplConfig.DivisaEuro = QStringLiteral("EUR");
    ApplConfig.FlMonetaConto = true;
    Formati().SetDecimali(fnValoreIT, 2);
    TCoppiaTempi tempi;
    QString errore;
    for (auto _ : st) {
        double m = 0, r = 0;
        {
            // A posting uses up its rows, so each pass builds new instances. The braces end this
            // one before the next is built; otherwise its destructor would withdraw the services
            // the other had installed.
            DittaBenchIncassi d(motore);
            if (!d.Contabilizza(m, righeM))
                errore = d.Errore;
        }
        {
            DittaBenchIncassi d(riferimento);
            if (!d.Contabilizza(r, righeR))
                errore = d.Errore;
        }
        tempi.Aggiungi(st, m, r);
    }
    ApplConfig = applConfig;
    // A failed posting does not stop the loop; the text of the last failure is reported here.
    if (!errore.isEmpty())
        st.SkipWithError(errore.toStdString().c_str());
    tempi.Pubblica(st, righeM);
}

void BM_IncassiFvb_DuemilaControDuecento(benchmark::State &st)
{
    // Both sizes have 100 rows a day, so a posting whose cost follows the rows takes about ten
    // times the reference.
    MisuraIncassiFvb(st, 2000, 20, 200, 2);
}
BENCHMARK(BM_IncassiFvb_DuemilaControDuecento)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
