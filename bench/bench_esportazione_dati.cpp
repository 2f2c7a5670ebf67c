// The data export of a report, rows of ten fields: 100,000 to text, and to a workbook the most it
// takes (63,999 rows and the header; more go to text), each against a plain loop over the same
// dataset writing the same values (the same bytes; the same cells through the workbook writer).

#include "coppia_tempi.h"

#include "data/campi.h"
#include "data/client_dataset.h"
#include "platform/foglio_xlsx.h"
#include "reports/printing/esportazione_dati.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

std::unique_ptr<TXCustomClientDataSet> Righe(int n)
{
    auto ds = std::make_unique<TXCustomClientDataSet>();
    ds->FieldDefs.Add(QStringLiteral("IdConto"), ftWideString, 8);
    ds->FieldDefs.Add(QStringLiteral("RagioneSociale"), ftWideString, 50);
    ds->FieldDefs.Add(QStringLiteral("Citta"), ftWideString, 30);
    ds->FieldDefs.Add(QStringLiteral("EMail"), ftWideString, 100);
    ds->FieldDefs.Add(QStringLiteral("Contatto"), ftInteger);
    ds->FieldDefs.Add(QStringLiteral("Riga"), ftInteger);
    ds->FieldDefs.Add(QStringLiteral("Zona"), ftSmallint);
    ds->FieldDefs.Add(QStringLiteral("Importo"), ftFloat);
    ds->FieldDefs.Add(QStringLiteral("Sconto"), ftFloat);
    ds->FieldDefs.Add(QStringLiteral("Data"), ftDate);
    ds->CreateDataSet();
    for (int i = 0; i < n; ++i)
        ds->AppendRecord({QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')),
                          QStringLiteral("Ragione sociale \"%1\" s.r.l.").arg(i), QStringLiteral("Forlì"),
                          QStringLiteral("info%1@esempio.it").arg(i), i % 7, i, i % 20, i * 1.25, (i % 10) / 4.0,
                          45000.0 + i % 1000});
    ds->First();
    return ds;
}

QString Valore(TField *f)
{
    return f->AsString().replace(QLatin1Char('"'), QLatin1Char('\''));
}

// The same text written by hand: names, tabs, CR LF, UTF-8 with its mark.
bool TestoSemplice(TDataSet &ds, const QString &file)
{
    const QList<TField *> &campi = ds.Fields();
    QString testo;
    for (int c = 0; c < campi.size(); ++c)
        testo += (c ? QStringLiteral("\t") : QString()) + campi[c]->FieldName();
    testo += QLatin1String("\r\n");
    for (ds.First(); !ds.Eof(); ds.Next()) {
        for (int c = 0; c < campi.size(); ++c) {
            if (c)
                testo += QLatin1Char('\t');
            testo += Valore(campi[c]);
        }
        testo += QLatin1String("\r\n");
    }
    QFile f(file);
    const QByteArray byte = QByteArray("\xEF\xBB\xBF") + testo.toUtf8();
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(byte) == byte.size();
}

// The same cells through the workbook writer: strings as text "@", numbers and dates as values.
bool FoglioSemplice(TDataSet &ds, const QString &file, QString &errore)
{
    TFoglioXlsx foglio;
    if (!foglio.Crea(file, errore))
        return false;
    const QList<TField *> &campi = ds.Fields();
    for (int c = 0; c < campi.size(); ++c)
        foglio.Testo(0, c, campi[c]->FieldName(), campi[c]->DataType() == ftWideString);
    int r = 1;
    for (ds.First(); !ds.Eof(); ds.Next(), ++r)
        for (int c = 0; c < campi.size(); ++c) {
            TField *f = campi[c];
            switch (f->DataType()) {
            case ftDate: foglio.Data(r, c, f->AsDateTime(), false); break;
            case ftSmallint:
            case ftInteger:
            case ftFloat: foglio.Numero(r, c, f->AsFloat()); break;
            default: foglio.Testo(r, c, Valore(f), true); break;
            }
        }
    for (int c = 0; c < campi.size(); ++c)
        foglio.Larghezza(c, 20, campi[c]->DataType() == ftWideString);
    return foglio.Chiudi(errore);
}

QString Cartella()
{
    return QDir::temp().filePath(QStringLiteral("kp7_bench_dati_%1_").arg(QCoreApplication::applicationPid()));
}

void BM_EsportaDati_Testo(benchmark::State &st)
{
    std::unique_ptr<TXCustomClientDataSet> motore = Righe(100000), semplice = Righe(100000);
    const QString fileMotore = Cartella() + QStringLiteral("m.txt"), fileSemplice = Cartella() + QStringLiteral("s.txt");
    TCoppiaTempi tempi;
    bool ok = true;
    for (auto _ : st)
        tempi.Misura(
            st, [&] { EsportaDatiReport(*motore, fileMotore, 9); }, [&] { ok = TestoSemplice(*semplice, fileSemplice) && ok; });
    QFile a(fileMotore), b(fileSemplice);
    const bool uguali = a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
    QFile::remove(fileMotore);
    QFile::remove(fileSemplice);
    if (!ok || !uguali)
        st.SkipWithError("l'esportazione e il ciclo semplice non scrivono gli stessi byte");
    tempi.Pubblica(st, 100000);
}
BENCHMARK(BM_EsportaDati_Testo)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_EsportaDati_Xlsx(benchmark::State &st)
{
    const int righe = MaxRigheEsportazioneExcel - 1;
    std::unique_ptr<TXCustomClientDataSet> motore = Righe(righe), semplice = Righe(righe);
    const QString fileMotore = Cartella() + QStringLiteral("m.xlsx"), fileSemplice = Cartella() + QStringLiteral("s.xlsx");
    TCoppiaTempi tempi;
    bool ok = true;
    QString errore;
    for (auto _ : st)
        tempi.Misura(
            st, [&] { EsportaDatiReport(*motore, fileMotore, 6); },
            [&] { ok = FoglioSemplice(*semplice, fileSemplice, errore) && ok; });
    const bool scritti = QFileInfo(fileMotore).size() > 0 && QFileInfo(fileSemplice).size() > 0;
    if (!scritti)
        errore += QStringLiteral(" %1: %2, %3: %4").arg(fileMotore).arg(QFileInfo(fileMotore).size()).arg(fileSemplice).arg(QFileInfo(fileSemplice).size());
    QFile::remove(fileMotore);
    QFile::remove(fileSemplice);
    if (!ok || !scritti)
        st.SkipWithError(("fogli non scritti: " + errore.toStdString()).c_str());
    tempi.Pubblica(st, righe);
}
BENCHMARK(BM_EsportaDati_Xlsx)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
