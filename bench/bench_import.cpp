// The text-file imports: 100,000 delimited lines read into the preview against the same lines split
// and converted in a plain loop into a vector; 20,000 previewed leads written with their CRM rows
// against the same rows and columns written by plain prepared INSERTs in one transaction.

#include "coppia_tempi.h"

#include "base/formato.h"
#include "base/ui_services.h"
#include "crm/ditta_crm.h"
#include "crm/lists/imports/import_conti.h"
#include "crm/lists/imports/motore_import.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/connection.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <array>
#include <vector>

namespace
{

// Times the two stages of a text-file import against hand-written loops that do the same job. The
// preview stage generates a delimited file, loads it through ImportaFileImport into a client
// dataset and compares that with reading, splitting and converting the lines into a vector by
// means of the import's own helpers. The writing stage fills a preview in memory, then times
// ScriviDefinitivo and afterwards the prepared INSERTs on the same database. Both install these
// mute UI services first and remove them last, so no dialog can stop a run.
class TUiMuta : public UiServices {
public:
    void Messaggio(const QString &, TTipoMessaggio) override {}
    TRispostaUi Domanda(const QString &, TTipoMessaggio, unsigned, TRispostaUi d) override { return d; }
    void ScriviAppunti(const QString &) override {}
    QString LeggiAppunti() override { return {}; }
    bool ApriFile(const QString &) override { return false; }
    bool ApriUrl(const QString &) override { return false; }
    QString ChiediFileSalvataggio(const QString &, const QString &, const QString &) override { return {}; }
    int MessaggioPersonalizzato(const QString &, const QString &, TTipoMessaggio, const QStringList &, int d) override
    {
        return d;
    }
    void ProgressoInizio(const QString &, int) override {}
    bool ProgressoAvanza(int, const QString &) override { return true; }
    void ProgressoFine() override {}
};

// Describes one file column: the field it feeds, its format code and its position, which
// TModelloBench counts from zero.
TConfigImportCampi Colonna(const char *nome, const char *formato, int pos)
{
    TConfigImportCampi c;
    c.NomeCampoKP7 = QLatin1String(nome);
    c.FormatoCampo = QLatin1String(formato);
    c.SpzCampoSEQ = pos;
    return c;
}

// The column layout shared by the import and the reference loop. The order of Campi, the positions
// 0 to 5, NrCampiSEQ and the fields written by ScriviFile must agree; the reference also relies on
// Importo being at index 3 and Data at index 4.
struct TModelloBench {
    TConfigImportGenerale G;
    TListaCampiImport Campi;
    TModelloBench()
    {
        G.Separatore = QStringLiteral(";");
        G.SepMigliaia = QStringLiteral(".");
        G.SepDecimale = QStringLiteral(",");
        G.FormatoDate = QStringLiteral("ddmmyyyy");
        G.NrCampiSEQ = 6;
        Campi << Colonna("RagioneSociale", "A", 0) << Colonna("PartitaIVA", "A", 1) << Colonna("EMail", "A", 2)
              << Colonna("Importo", "N", 3) << Colonna("Data", "D", 4) << Colonna("Note01", "M", 5);
    }
};

// Writes the given number of lines and returns the path. The file lives inside dir, so the caller
// must keep dir alive while reading; the local QFile closes, and so flushes, on return.
QString ScriviFile(const QTemporaryDir &dir, int righe)
{
    const QString nome = dir.filePath(QStringLiteral("lead.txt"));
    QFile f(nome);
    f.open(QIODevice::WriteOnly);
    QByteArray dati;
    for (int i = 0; i < righe; ++i)
        dati += QStringLiteral("Azienda %1 srl ; %2 ; info%1@azienda.it ; 1.234,%3 ; %4032024 ; prima\x01seconda\r\n")
                    .arg(i)
                    .arg(10000000000LL + i)
                    .arg(i % 100, 2, 10, QLatin1Char('0'))
                    .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                    .toLatin1();
    f.write(dati);
    return nome;
}

// The file is written once, before the loop, and both sides read it again in every iteration.
void BM_Import_Anteprima(benchmark::State &st)
{
    TUiMuta ui;
    InstallaUiServices(&ui);
    QTemporaryDir dir;
    const int n = 100000;
    const QString file = ScriviFile(dir, n);
    TModelloBench m;
    TCoppiaTempi tempi;
    for (auto _ : st) {
        // A new dataset for each iteration makes the import start from an empty preview. Besides
        // the six file columns it has FlSelez, which no entry of the layout fills.
        TXCustomClientDataSet anteprima;
        anteprima.FieldDefs.Add(QStringLiteral("RagioneSociale"), ftWideString, 50);
        anteprima.FieldDefs.Add(QStringLiteral("PartitaIVA"), ftWideString, 12);
        anteprima.FieldDefs.Add(QStringLiteral("EMail"), ftWideString, 50);
        anteprima.FieldDefs.Add(QStringLiteral("Importo"), ftFloat);
        anteprima.FieldDefs.Add(QStringLiteral("Data"), ftDateTime);
        anteprima.FieldDefs.Add(QStringLiteral("Note01"), ftWideMemo);
        anteprima.FieldDefs.Add(QStringLiteral("FlSelez"), ftInteger);
        anteprima.CreateDataSet();
        anteprima.SetLogChanges(false);
        // Declared outside the lambda so that freeing the rows is not timed and their number can
        // be checked afterwards.
        std::vector<std::array<QVariant, 6>> righe;
        tempi.Misura(
            st,
            [&] {
                QStringList log;
                ImportaFileImport(TipoImportLead, &anteprima, log, m.G, file, m.Campi, {});
            },
            [&] {
                QStringList linee;
                // The same reading, splitting and conversion functions of the import are used
                // here, so the baseline differs mainly in where the values end up.
                LeggiRigheFileImport(file, linee);
                righe.reserve(linee.size());
                QString v;
                for (const QString &l : linee) {
                    const QStringList parti = DividiRigaImport(l, m.G.Separatore);
                    std::array<QVariant, 6> r;
                    for (int k = 0; k < m.Campi.size(); ++k) {
                        // The line is split once above, and its parts are handed in for each of
                        // the six fields.
                        ConvertiCampoImport(l, m.G, m.Campi[k], v, FormatSettingsIT(), &parti);
                        // Indexes 3 and 4 are Importo and Data in TModelloBench, kept as a number
                        // and a date value while the rest stay text. Moving a column there means
                        // changing these tests.
                        if (k == 3) {
                            double d = 0;
                            TryStrToFloat(v, d);
                            r[k] = d;
                        } else if (k == 4) {
                            TDateTime d = 0;
                            TryStrToDate(v, d);
                            r[k] = d;
                        } else {
                            r[k] = v;
                        }
                    }
                    righe.push_back(std::move(r));
                }
            });
        // Both sides must hold all n rows, otherwise the times would compare different amounts of
        // work.
        if (anteprima.RecordCount() != n || int(righe.size()) != n)
            st.SkipWithError("righe mancanti");
    }
    tempi.Pubblica(st, n);
    // Done before ui goes out of scope, so no pointer to a destroyed object stays installed.
    InstallaUiServices(nullptr);
}
BENCHMARK(BM_Import_Anteprima)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Runs exactly three iterations, as each one rebuilds the company and a preview of 20,000 rows
// before anything is measured.
void BM_Import_Scrittura(benchmark::State &st)
{
    TUiMuta ui;
    InstallaUiServices(&ui);
    const int n = 20000;
    TCoppiaTempi tempi;
    for (auto _ : st) {
        st.PauseTiming();
        // A new company per iteration means that neither side meets rows written by the previous
        // one.
        DittaCRM ditta(true, QStringLiteral("CREATE TABLE Mastri (IdMastro VARCHAR(8), FlTipoMastro SMALLINT);"));
        TImportConti imp(&ditta.Db, TipoImportLead);
        TXClientDataSet anteprima;
        imp.ApriAnteprima(&anteprima);
        for (int i = 0; i < n; ++i) {
            anteprima.Append();
            anteprima.FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("LE"));
            // Codes are padded to eight digits and start from one: i = 0 gives 00000001.
            anteprima.FieldByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("%1").arg(i + 1, 8, 10, QLatin1Char('0')));
            anteprima.FieldByName(QStringLiteral("RagioneSociale"))->SetAsString(QStringLiteral("Azienda %1").arg(i));
            anteprima.FieldByName(QStringLiteral("EMail"))->SetAsString(QStringLiteral("info%1@azienda.it").arg(i));
            anteprima.FieldByName(QStringLiteral("FlSelez"))->SetAsInteger(1);
            anteprima.Post();
        }
        // The baseline writes the same rows and columns, their values taken out of the preview first.
        QStringList colonneL, colonneD;
        // Columns are read from the tables themselves, so the reference fills every column they
        // have, not just those set above.
        ditta.Db.GetFieldNames(QStringLiteral("xcom_Lead"), colonneL);
        ditta.Db.GetFieldNames(QStringLiteral("xcom_DatiAggCFP"), colonneD);
        std::vector<QVariantList> righeL, righeD;
        for (anteprima.First(); !anteprima.Eof(); anteprima.Next()) {
            QVariantList l, d;
            for (const QString &c : colonneL) {
                TField *f = anteprima.FindField(c);
                // The preview's rows carry LE; the reference uses LX so that its rows stay apart
                // from those the import has just put in the same tables. The fixed values take
                // precedence over the preview, and a column that is missing or null there becomes
                // a null variant.
                l << (c == QLatin1String("IdContoTp") ? QVariant(QStringLiteral("LX"))
                      : c == QLatin1String("DataCreazione") ? QVariant(QStringLiteral("2025-12-08 00:00:00"))
                      : f && !f->IsNull() ? f->AsVariant() : QVariant());
            }
            for (const QString &c : colonneD) {
                TField *f = anteprima.FindField(c);
                d << (c == QLatin1String("IdContoTp") ? QVariant(QStringLiteral("LX"))
                      : c == QLatin1String("IdDestinazione") ? QVariant(0)
                      : c == QLatin1String("xcomIdOperatore") ? QVariant(1)
                      : c == QLatin1String("xcomDataCre") ? QVariant(QStringLiteral("2025-12-08 00:00:00"))
                      : f && !f->IsNull() ? f->AsVariant() : QVariant());
            }
            // The two lists run in parallel: the same index holds the lead and its additional
            // data, and the insert loop depends on it.
            righeL.push_back(l);
            righeD.push_back(d);
        }
        // Builds the placeholder list, so 3 gives "?, ?, ?".
        const auto segni = [](int n) { return QStringList(n, QStringLiteral("?")).join(QStringLiteral(", ")); };
        st.ResumeTiming();
        // The import goes first, so the reference inserts into tables that already hold its rows.
        const double motore = Secondi([&] { imp.ScriviDefinitivo(&anteprima, 46000, 1); });
        const double riferimento = Secondi([&] {
            // One transaction covers both tables and all the rows, which spares the baseline a
            // commit per INSERT.
            ditta.Db.StartTransaction();
            QSqlQuery l(ditta.Db.Connessione());
            l.prepare(QStringLiteral("INSERT INTO xcom_Lead (") + colonneL.join(QStringLiteral(", ")) +
                      QStringLiteral(") VALUES (") + segni(colonneL.size()) + QStringLiteral(")"));
            QSqlQuery d(ditta.Db.Connessione());
            d.prepare(QStringLiteral("INSERT INTO xcom_DatiAggCFP (") + colonneD.join(QStringLiteral(", ")) +
                      QStringLiteral(") VALUES (") + segni(colonneD.size()) + QStringLiteral(")"));
            for (size_t i = 0; i < righeL.size(); ++i) {
                // Binding is by position from zero, so each row's values must keep the order of
                // the column names in the prepared statement.
                for (int k = 0; k < righeL[i].size(); ++k)
                    l.bindValue(k, righeL[i][k]);
                l.exec();
                for (int k = 0; k < righeD[i].size(); ++k)
                    d.bindValue(k, righeD[i][k]);
                d.exec();
            }
            // Ends both statements before the commit, so that neither is still active on the
            // connection.
            l.finish();
            d.finish();
            ditta.Db.Commit();
        });
        // Only the two durations taken by Secondi are recorded; building the company and the
        // preview is left out.
        tempi.Aggiungi(st, motore, riferimento);
    }
    tempi.Pubblica(st, n);
    InstallaUiServices(nullptr);
}
BENCHMARK(BM_Import_Scrittura)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
