// Turning a lead with 2,000 activity movements, 50 contact persons and attachment folders in 20
// years into a provisional customer, against the two steps that do the bulk of the work alone: the
// move of the CRM's rows and the folders' renames. The copy of the row, the transaction and the
// deletes must add little to them.

#include "coppia_tempi.h"

#include "crm/accounts/forms/trasforma_lead.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/ditta_crm.h"
#include "data/utente_corrente.h"
#include "support/ui_scriptata.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>

namespace
{

void BM_Trasforma_Lead(benchmark::State &st)
{
    UtenteCorrente().Codice = 1;
    UtenteCorrente().Data = EncodeDate(2026, 12, 15);
    XCOM_Parametri() = TXCOM_Parametri();
    UiScriptata ui;
    DittaCRM ditta(true,
                   QStringLiteral("CREATE TABLE IDMCliFor (IdContoTp VARCHAR(2) COLLATE NOCASE, "
                                  "IdConto VARCHAR(8) COLLATE NOCASE, IdDocumento INTEGER);"),
                   "TrasformaLead");
    TDMIXCOM modulo;
    modulo.SetDatabase(&ditta.Db);
    QTemporaryDir allegati;
    const QString lead = QStringLiteral("00000001"), nuovo = QStringLiteral("00000100");

    // The lead as it was, before each run.
    const auto prepara = [&] {
        ditta.Db.StartTransaction();
        ditta.Esegui(QStringLiteral(
            "DELETE FROM ClientiProvv; DELETE FROM xcom_Lead; DELETE FROM xcom_Movimenti; DELETE FROM Contatti;"
            "DELETE FROM xcom_DatiAggCFP;"
            "INSERT INTO xcom_Lead (IdContoTp, IdConto, RagioneSociale, Telefono1, EMail) VALUES "
            "('LE', '00000001', 'Lead grande', '0461 1', 'lead@x.it');"
            "INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione) VALUES ('LE', '00000001', 0);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdContoTp, IdConto) "
            "SELECT i, 2026, i, 'LE', '00000001' FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50) "
            "INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale) "
            "SELECT 'LE', '00000001', i, 'Contatto ' || i FROM n;"));
        ditta.Db.Commit();
        // The write-ahead log checkpointed here, outside both timings: the commit that takes the log
        // past SQLite's 1,000 pages pays the checkpoint (two fdatasync), and with every run writing
        // the same pages that is always the same commit of the cycle, the conversion's once in three
        // checkpoints and the move's never, whatever either side does.
        ditta.Db.ValoreSQL(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        QDir(allegati.path()).removeRecursively();
        for (int anno = 2007; anno < 2027; ++anno) {
            const QString cartella = allegati.filePath(QStringLiteral("%1/LE%2").arg(anno).arg(lead));
            QDir().mkpath(cartella);
            QFile f(cartella + QStringLiteral("/ATT00000001.pdf"));
            if (f.open(QIODevice::WriteOnly))
                f.write("%PDF");
        }
    };
    TTrasformaLead r;
    r.IdConto = lead;
    r.FlTipo = 0;
    r.CodiceNew = nuovo;
    r.PathDocumenti = allegati.path();
    const TSpostaTabelle sposta = [&](const QString &tpOld, const QString &old, const QString &codice,
                                      const QString &tp) { return modulo.SpostaTabelle(tpOld, old, tp, codice); };

    prepara();
    try {
        TrasformaLead(ditta.Db, r, sposta);
    } catch (const std::exception &e) {
        st.SkipWithError(e.what());
        return;
    }
    if (ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti WHERE IdContoTp = 'CP'")).toInt() != 2000 ||
        !QFileInfo::exists(allegati.filePath(QStringLiteral("2020/CP00000100/ATT00000001.pdf"))))
        st.SkipWithError("la trasformazione non ha spostato le righe e le cartelle attese");
    TCoppiaTempi tempi;
    for (auto _ : st) {
        prepara();
        const double motore = Secondi([&] { TrasformaLead(ditta.Db, r, sposta); });
        prepara();
        const double riferimento = Secondi([&] {
            modulo.SpostaTabelle(QStringLiteral("LE"), lead, QStringLiteral("CP"), nuovo);
            SpostaCartelleLead(allegati.path(), lead, QStringLiteral("CP"), nuovo);
        });
        tempi.Aggiungi(st, motore, riferimento);
    }
    tempi.Pubblica(st, 2000);
    UtenteCorrente() = TUtenteCorrente();
}
BENCHMARK(BM_Trasforma_Lead)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
