// The file store: a 50 MB document stored and fetched through our server on loopback against the
// same bytes there and back over a plain QTcpSocket pair; a 100,000-row list loaded from its
// packet against appending the same values to the client dataset; compression against compress2.

#include "coppia_tempi.h"
#include "percorsi_prova.h"

#include "base/flusso_dataset.h"
#include "data/client_dataset.h"
#include "reports/archiving/file_store.h"

#include <QBuffer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <future>
#include <thread>
#include <zlib.h>

namespace
{

QByteArray Documento(qsizetype n)
{
    // Half random, half repeated: a document neither incompressible nor trivial.
    QByteArray d(n, Qt::Uninitialized);
    quint64 x = 88172645463325252ULL;
    for (qsizetype i = 0; i < n; ++i) {
        if ((i / 4096) % 2 == 0) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            d[i] = char(x);
        } else {
            d[i] = char('a' + i % 23);
        }
    }
    return d;
}

// The plain pair: a thread that reads n bytes and sends them back.
qint64 EcoSemplice(const QByteArray &dati)
{
    std::promise<quint16> porta;
    std::thread eco([&] {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        porta.set_value(s.serverPort());
        if (!s.waitForNewConnection(10000))
            return;
        QTcpSocket *c = s.nextPendingConnection();
        QByteArray ricevuti;
        while (ricevuti.size() < dati.size() && (c->bytesAvailable() > 0 || c->waitForReadyRead(10000)))
            ricevuti += c->readAll();
        c->write(ricevuti);
        while (c->bytesToWrite() > 0 && c->waitForBytesWritten(10000)) {
        }
        c->waitForDisconnected(10000);
    });
    QTcpSocket c;
    c.connectToHost(QHostAddress::LocalHost, porta.get_future().get());
    c.waitForConnected(10000);
    c.write(dati);
    while (c.bytesToWrite() > 0 && c.waitForBytesWritten(10000)) {
    }
    QByteArray indietro;
    while (indietro.size() < dati.size() && (c.bytesAvailable() > 0 || c.waitForReadyRead(10000)))
        indietro += c.readAll();
    c.disconnectFromHost();
    eco.join();
    return indietro.size();
}

void BM_FileStore_Trasferimento(benchmark::State &st)
{
    QTemporaryDir cartella;
    QProcess server;
    server.start(PercorsoProva(ppFileStore),
                 {QStringLiteral("--cartella"), cartella.path(), QStringLiteral("--porta"), QStringLiteral("0")});
    QByteArray riga;
    while (server.waitForReadyRead(10000) && !riga.contains('\n'))
        riga += server.readAllStandardOutput();
    const int porta = riga.mid(riga.lastIndexOf(':') + 1).trimmed().toInt();
    const QByteArray dati = Documento(50 << 20);
    TXFileStoreEngine motore(QStringLiteral("127.0.0.1"), porta);
    TXFileStoreElement d;
    d.IdDitta = QStringLiteral("001");
    d.Classe = QStringLiteral("bench");
    d.IdDocumento = QStringLiteral("1");
    d.Progressivo = 0;
    d.NomeFile = QStringLiteral("grande.bin");
    TCoppiaTempi tempi;
    bool ok = true;
    double archiviazione = 0;
    for (auto _ : st)
        tempi.Misura(
            st,
            [&] {
                archiviazione += Secondi([&] {
                    QBuffer b(const_cast<QByteArray *>(&dati));
                    b.open(QIODevice::ReadOnly);
                    motore.ArchiviaDocumento(d, &b);
                });
                QBuffer r;
                r.open(QIODevice::ReadWrite);
                motore.GetDocumento(d.IdDitta, d.Classe, d.IdDocumento, 0, &r);
                ok = ok && r.data().size() == dati.size();
            },
            [&] { ok = ok && EcoSemplice(dati) == dati.size(); });
    if (!ok)
        st.SkipWithError("documento non tornato intero");
    tempi.Pubblica(st);
    if (tempi.Iterazioni > 0)
        st.counters["archiviazione_ms"] = archiviazione / tempi.Iterazioni * 1e3;
    server.kill();
    server.waitForFinished(5000);
}
BENCHMARK(BM_FileStore_Trasferimento)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_FileStore_Elenco(benchmark::State &st)
{
    using namespace TipoFlusso;
    const QList<TXCampoFlusso> campi{
        {QStringLiteral("Progressivo"), Integer, 0, true},  {QStringLiteral("Titolo"), String, 255, false},
        {QStringLiteral("IdBarcode"), String, 50, false},   {QStringLiteral("IdCategoria"), Integer, 0, false},
        {QStringLiteral("DsCategoria"), String, 100, false}, {QStringLiteral("IdUtente"), Integer, 0, false},
        {QStringLiteral("FlPrivato"), Smallint, 0, false},  {QStringLiteral("NomeFile"), String, 255, false},
        {QStringLiteral("Note"), Memo, 0, false},           {QStringLiteral("DataRiferimento"), DateTime, 0, false},
        {QStringLiteral("ArchiviatoDa"), String, 50, false}, {QStringLiteral("Data"), DateTime, 0, false}};
    constexpr int righe = 100000;
    QList<QVariantList> valori;
    valori.reserve(righe);
    for (int i = 0; i < righe; ++i)
        valori << QVariantList{i,
                               QStringLiteral("Documento numero %1").arg(i),
                               QString(),
                               i % 7,
                               QStringLiteral("Categoria %1").arg(i % 7),
                               1 + i % 3,
                               i % 5 == 0 ? 1 : 0,
                               QStringLiteral("documento_%1.pdf").arg(i),
                               i % 10 == 0 ? QStringLiteral("Nota del documento") : QString(),
                               45000.0 + i % 400,
                               QStringLiteral("Amministratore"),
                               45300.0 + i % 100};
    QByteArray pacchetto;
    TXScrittoreFlussoDataset s(pacchetto);
    s.Intestazione(campi, {{QStringLiteral("Primo"), QStringLiteral("Progressivo")}}, righe);
    for (const QVariantList &r : std::as_const(valori)) {
        const QVector<QVariant> v(r.begin(), r.end());
        s.Record(v.constData());
    }
    ComprimiStream(pacchetto);

    TCoppiaTempi tempi;
    bool ok = true;
    for (auto _ : st)
        tempi.Misura(
            st,
            [&] {
                TXCustomClientDataSet ds;
                QBuffer b(&pacchetto);
                b.open(QIODevice::ReadOnly);
                TXStream2Dataset l(&ds);
                l.UsaDate = true;
                l.LoadFromStream(&b);
                ok = ok && ds.RecordCount() == righe;
            },
            [&] {
                // The same fields and values appended by hand, logging off as the loader does.
                TXCustomClientDataSet ds;
                const TFieldType tipi[] = {ftInteger, ftString, ftString, ftInteger, ftString, ftInteger,
                                           ftSmallint, ftString, ftMemo, ftDateTime, ftString, ftDateTime};
                for (int i = 0; i < campi.size(); ++i)
                    ds.FieldDefs.Add(campi[i].Nome, tipi[i], tipi[i] == ftString ? campi[i].Size : 0, campi[i].Required);
                ds.CreateDataSet();
                ds.SetLogChanges(false);
                for (const QVariantList &r : std::as_const(valori))
                    ds.AppendRecord(r);
                ds.SetIndexFieldNames(QStringLiteral("Progressivo"));
                ok = ok && ds.RecordCount() == righe;
            });
    if (!ok)
        st.SkipWithError("righe mancanti");
    tempi.Pubblica(st, righe);
}
BENCHMARK(BM_FileStore_Elenco)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_FileStore_Compressione(benchmark::State &st)
{
    const QByteArray dati = Documento(16 << 20);
    TCoppiaTempi tempi;
    qsizetype a = 0, b = 0;
    for (auto _ : st)
        tempi.Misura(
            st,
            [&] {
                QByteArray c = dati;
                ComprimiStream(c);
                a = c.size();
            },
            [&] {
                QByteArray c = dati;
                uLongf n = compressBound(uLong(c.size()));
                QByteArray r(qsizetype(n), Qt::Uninitialized);
                compress2(reinterpret_cast<Bytef *>(r.data()), &n, reinterpret_cast<const Bytef *>(c.constData()),
                          uLong(c.size()), Z_DEFAULT_COMPRESSION);
                r.resize(qsizetype(n));
                c = std::move(r);
                b = c.size();
            });
    if (a != b)
        st.SkipWithError("compressioni diverse");
    tempi.Pubblica(st);
}
BENCHMARK(BM_FileStore_Compressione)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
