// The report e-mail's address list: 20,000 addresses of every kind loaded by the dialog's model against
// running the same union and reading its rows.

#include "coppia_tempi.h"

#include "data/connection.h"
#include "data/script_sql.h"
#include "reports/ditta_indirizzi.h"
#include "reports/printing/indirizzi_email.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

// 8,000 customers (2,000 with a certified address too), 4,000 suppliers, 3,000 contacts, 1,000
// destinations and 1,000 delivery recipients with one address in copy: 20,000 lines.
QString RigheIndirizzi()
{
    // The tables are emptied first, so the totals depend only on the rows written below, whatever
    // the schema script brings with it.
    QString s = QStringLiteral("DELETE FROM Clienti; DELETE FROM Fornitori; DELETE FROM Contatti; "
                               "DELETE FROM ClientiProvv; DELETE FROM Destinazioni; DELETE FROM PianoConti; "
                               "DELETE FROM IDMCliFor;\n");
    // 7919 shares no factor with 8000, so the names use each number once but out of key order:
    // customer 1 is Cliente 7919, customer 2 is Cliente 7838. One customer in four gets the
    // certified address, the others an empty text.
    for (int i = 0; i < 8000; ++i)
        s += QStringLiteral("INSERT INTO Clienti (IdConto, RagioneSociale, Localita, Referente, EMail, EMailPEC) "
                            "VALUES ('C%1', 'Cliente %2 S.r.l.', 'Località %3', 'Referente %1', 'info%1@cliente.it', "
                            "'%4');\n")
                 .arg(i)
                 .arg((i * 7919) % 8000)
                 .arg(i % 97)
                 .arg(i % 4 == 0 ? QStringLiteral("c%1@pec.it").arg(i) : QString());
    // The same scattering as for the customers: 104729 shares no factor with 4000, so supplier 1
    // is Fornitore 729 and supplier 2 is Fornitore 1458. The largest product, about 419 million,
    // still fits an int.
    for (int i = 0; i < 4000; ++i)
        s += QStringLiteral("INSERT INTO Fornitori (IdConto, RagioneSociale, Localita, EMail) VALUES ('F%1', "
                            "'Fornitore %2', 'Località %3', 'ordini%1@fornitore.it');\n")
                 .arg(i)
                 .arg((i * 104729) % 4000)
                 .arg(i % 89);
    for (int i = 0; i < 3000; ++i)
        s += QStringLiteral("INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, RagioneSociale, Localita, EMail) "
                            "VALUES ('CL', 'C%1', 1, 'Contatto %1', 'Località %2', 'contatto%1@cliente.it');\n")
                 .arg(i)
                 .arg(i % 53);
    for (int i = 0; i < 1000; ++i)
        s += QStringLiteral("INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, RagioneSociale, Localita, "
                            "EMail) VALUES ('CL', 'C%1', 1, 'Cliente %1 S.r.l.', 'Sede %2', 'sede%1@cliente.it');\n")
                 .arg(i)
                 .arg(i % 31);
    // Each pass gives one recipient row that holds two addresses, the main one and the copy. The
    // PianoConti insert names no columns, so it needs that table to have exactly these four, in
    // this order.
    for (int i = 0; i < 1000; ++i)
        s += QStringLiteral("INSERT INTO PianoConti VALUES ('CL', 'C%1', 'Cliente %1 S.r.l.', 'Località %2');\n"
                            "INSERT INTO IDMCliFor (IdContoTp, IdConto, IdDestinazione, FlTipoDocumento, Recapito, "
                            "ElencoCC) VALUES ('CL', 'C%1', 0, 1, 'fatture%1@cliente.it', 'copia%1@cliente.it');\n")
                 .arg(i)
                 .arg(i % 41);
    return s;
}

void BM_Indirizzi_EMail(benchmark::State &st)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("indirizzi.db"));
    CreaDatabaseSQLite(file, QString::fromUtf8(SchemaIndirizzi) + RigheIndirizzi());
    TXDatabase db;
    db.SetDatabaseName(QStringLiteral("BenchIndirizzi"));
    db.SetTipoDataBase(tdbSQLite);
    db.Params().SetValues(QStringLiteral("Database"), file);
    db.Open();
    TIndirizziEMail modello(&db);
    // All three addresses exist in the rows above: customer 10, supplier 20 and the copy address
    // of recipient 30.
    modello.ImpostaIndirizzi(QStringLiteral("info10@cliente.it; ordini20@fornitore.it; copia30@cliente.it"));
    // The statement is built once, outside the timing, with the same 0 that Carica receives, so
    // both sides read the same selection.
    const QString sql = TIndirizziEMail::IstruzioneSQL(tdbSQLite, 0, modello.Recapiti());
    TCoppiaTempi tempi;
    qsizetype righe = 0;
    for (auto _ : st) {
        tempi.Misura(st, [&] { modello.Carica(0); },
                     [&] {
                         QSqlQuery q = db.Esegui(sql);
                         // The count restarts with each run, since it is compared with 20,000
                         // after each one.
                         righe = 0;
                         // Turning the six columns into strings makes the reference pay for
                         // fetching the values too, not just for stepping through the rows.
                         QString immagine, nome, localita, referente, email, copie;
                         while (q.next()) {
                             immagine = q.value(0).toString();
                             nome = q.value(1).toString();
                             localita = q.value(2).toString();
                             referente = q.value(3).toString();
                             email = q.value(4).toString();
                             copie = q.value(5).toString();
                             // A row with a copy address counts as two, so the 1,000 delivery
                             // recipients stand for 2,000 addresses, as in the model's list.
                             righe += copie.isEmpty() ? 1 : 2;
                         }
                     });
        // Both sides must reach the full list in each pass, or the two times would compare
        // different amounts of work.
        if (modello.Voci().size() != 20000 || righe != 20000)
            st.SkipWithError("righe diverse da 20.000");
    }
    tempi.Pubblica(st, int(righe));
}
// The times come from the pair measured in the loop, so creating and filling the database is not
// counted.
BENCHMARK(BM_Indirizzi_EMail)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
