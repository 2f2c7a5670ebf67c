// The CRM's exports of 100,000 rows: the send list's mail-merge text and the workbook of
// EsportaInExcel, each against a plain loop over the same dataset that writes the same bytes, or
// the same cells through the workbook writer.

#include "coppia_tempi.h"

#include "base/testo_ansi.h"
#include "crm/activities/module/export_crm.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "platform/foglio_xlsx.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <memory>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace
{

std::unique_ptr<TXCustomClientDataSet> Righe(int n)
{
    auto ds = std::make_unique<TXCustomClientDataSet>();
    ds->FieldDefs.Add(QStringLiteral("IdConto"), ftWideString, 8);
    ds->FieldDefs.Add(QStringLiteral("RagioneSociale"), ftWideString, 50);
    ds->FieldDefs.Add(QStringLiteral("EMail"), ftWideString, 100);
    ds->FieldDefs.Add(QStringLiteral("Contatto"), ftInteger);
    ds->FieldDefs.Add(QStringLiteral("Importo"), ftFloat);
    ds->FieldDefs.Add(QStringLiteral("DataIns"), ftDateTime);
    ds->CreateDataSet();
    for (int i = 0; i < n; ++i)
        ds->AppendRecord({QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')),
                          QStringLiteral("Ragione sociale %1 s.r.l.").arg(i),
                          QStringLiteral("info%1@esempio.it").arg(i), i % 7, i * 1.25,
                          45000.0 + i % 1000 + (i % 24) / 24.0});
    ds->First();
    return ds;
}

bool ScriviFile(const QString &file, const QByteArray &dati)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dati) == dati.size();
}

// The plain way to the same text: every value quoted, inner quotes doubled, CR LF.
QByteArray TestoSemplice(TDataSet &ds)
{
    const QList<TField *> &campi = ds.Fields();
    QString testo;
    auto aggiungi = [&](const QString &v) {
        testo += QLatin1Char('"');
        testo += QString(v).replace(QLatin1Char('"'), QLatin1String("\"\""));
        testo += QLatin1String("\";");
    };
    for (TField *f : campi)
        aggiungi(f->FieldName());
    testo += QLatin1String("\r\n");
    for (ds.First(); !ds.Eof(); ds.Next()) {
        for (TField *f : campi)
            aggiungi(f->AsString());
        testo += QLatin1String("\r\n");
    }
    return CodificaTestoFile(testo);
}

void BM_Export_Lista_Testo(benchmark::State &st)
{
    std::unique_ptr<TXCustomClientDataSet> motore = Righe(100000), semplice = Righe(100000);
    const QString dir =
        QDir::temp().filePath(QStringLiteral("kp7_bench_%1_").arg(QCoreApplication::applicationPid()));
    const QString fileMotore = dir + QStringLiteral("m.csv"), fileSemplice = dir + QStringLiteral("s.csv");
    TCoppiaTempi tempi;
    bool ok = true;
    for (auto _ : st)
        tempi.Misura(
            st, [&] { ok = ScriviFile(fileMotore, CodificaTestoFile(TestoExportLista(*motore))) && ok; },
            [&] { ok = ScriviFile(fileSemplice, TestoSemplice(*semplice)) && ok; });
    QFile a(fileMotore), b(fileSemplice);
    const bool uguali =
        a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
    QFile::remove(fileMotore);
    QFile::remove(fileSemplice);
    if (!ok || !uguali)
        st.SkipWithError("l'export e il ciclo semplice non scrivono gli stessi byte");
    tempi.Pubblica(st, 100000);
}
BENCHMARK(BM_Export_Lista_Testo)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();

// The same cells written straight through the workbook writer.
bool FoglioSemplice(TDataSet &ds, const QString &file, QString &errore)
{
    TFoglioXlsx foglio;
    if (!foglio.Crea(file, errore))
        return false;
    const QList<TField *> &campi = ds.Fields();
    for (int c = 0; c < campi.size(); ++c)
        foglio.Testo(0, c, campi[c]->FieldName(), false);
    int r = 1;
    for (ds.First(); !ds.Eof(); ds.Next(), ++r)
        for (int c = 0; c < campi.size(); ++c) {
            TField *f = campi[c];
            switch (f->DataType()) {
            case ftDateTime: foglio.Data(r, c, f->AsDateTime(), false); break;
            case ftInteger:
            case ftFloat: foglio.Numero(r, c, f->AsFloat()); break;
            default: foglio.Testo(r, c, f->AsString(), false); break;
            }
        }
    return foglio.Chiudi(errore);
}

// One part of a workbook, empty when the file or the part cannot be read.
QByteArray VoceFoglio(const QString &file, const QString &voce)
{
    QuaZip archivio(file);
    if (!archivio.open(QuaZip::mdUnzip) || !archivio.setCurrentFile(voce))
        return {};
    QuaZipFile f(&archivio);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_Export_EsportaInExcel(benchmark::State &st)
{
    std::unique_ptr<TXCustomClientDataSet> motore = Righe(100000), semplice = Righe(100000);
    const QString dir =
        QDir::temp().filePath(QStringLiteral("kp7_bench_%1_").arg(QCoreApplication::applicationPid()));
    const QString fileMotore = dir + QStringLiteral("m.xlsx"), fileSemplice = dir + QStringLiteral("s.xlsx");
    TCoppiaTempi tempi;
    bool ok = true;
    QString errore;
    for (auto _ : st)
        tempi.Misura(
            st, [&] { ok = TXNuvoExcelExport::EsportaInExcel(motore.get(), fileMotore, true, false) && ok; },
            [&] { ok = FoglioSemplice(*semplice, fileSemplice, errore) && ok; });
    // The cells are compared, not the files: a workbook carries the second it was written in its
    // properties, and that text compresses to a length of its own, so two workbooks of the same
    // cells closed either side of a second's turn differ in size.
    const QString foglio = QStringLiteral("xl/worksheets/sheet1.xml");
    const QByteArray celleMotore = VoceFoglio(fileMotore, foglio);
    const bool stesseCelle = !celleMotore.isEmpty() && celleMotore == VoceFoglio(fileSemplice, foglio);
    QFile::remove(fileMotore);
    QFile::remove(fileSemplice);
    if (!ok || !stesseCelle)
        st.SkipWithError(("fogli non scritti o diversi: " + errore.toStdString()).c_str());
    tempi.Pubblica(st, 100000);
}
BENCHMARK(BM_Export_EsportaInExcel)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
