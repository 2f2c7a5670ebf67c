// The local mail store: listing a folder of 5,000 messages against a plain loop reading the same
// files' header blocks, and one message's body in that folder against the same message in a
// folder of ten.

#include "coppia_tempi.h"

#include "platform/mail_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace
{

QByteArray Messaggio(int i)
{
    QByteArray m;
    m += "Return-Path: <cliente" + QByteArray::number(i) + "@esempio.it>\r\n";
    for (int r = 0; r < 3; ++r)
        m += "Received: from mx" + QByteArray::number(r) +
             ".esempio.it (mx.esempio.it [192.0.2.1])\r\n\tby posta.kp7.it with ESMTPS id " +
             QByteArray::number(i * 7 + r) + "; Mon, 02 Dec 2024 10:" + QByteArray::number(10 + r) +
             ":00 +0100\r\n";
    m += "From: =?UTF-8?Q?Cliente_N=C2=B0" + QByteArray::number(i) + "?= <cliente" + QByteArray::number(i) +
         "@esempio.it>\r\nTo: crm@kp7.it, vendite@kp7.it\r\nSubject: Richiesta d'offerta numero " +
         QByteArray::number(i) + "\r\nDate: Mon, 02 Dec 2024 10:09:00 +0100\r\nMessage-ID: <" +
         QByteArray::number(i) + "@esempio.it>\r\nMIME-Version: 1.0\r\nDelivered-To: crm@kp7.it\r\n"
         "Content-Type: text/plain; charset=utf-8\r\n\r\n";
    for (int r = 0; r < 40; ++r)
        m += "Riga " + QByteArray::number(r) + " del testo del messaggio, con qualche parola in più.\r\n";
    return m;
}

void Cartella(const QString &percorso, int messaggi)
{
    for (const char *s : {"cur", "new", "tmp"})
        QDir().mkpath(percorso + QLatin1Char('/') + QLatin1String(s));
    for (int i = 0; i < messaggi; ++i) {
        QFile f(percorso + QStringLiteral("/cur/%1.M%2.bench:2,S").arg(1700000000 + i).arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(Messaggio(i));
    }
}

// The baseline: the header block of every file, read line by line with stdio.
size_t LeggiIntestazioni(const QString &cartella)
{
    size_t byte = 0;
    const QStringList nomi = QDir(cartella + QStringLiteral("/cur")).entryList(QDir::Files, QDir::Name);
    char riga[8192];
    for (const QString &n : nomi) {
        FILE *f = std::fopen(QFile::encodeName(cartella + QStringLiteral("/cur/") + n).constData(), "rb");
        if (!f)
            continue;
        while (std::fgets(riga, sizeof riga, f)) {
            byte += std::strlen(riga);
            if (riga[0] == '\r' || riga[0] == '\n')
                break;
        }
        std::fclose(f);
    }
    return byte;
}

void BM_ArchivioPosta_Elenco(benchmark::State &st)
{
    QTemporaryDir dir;
    const QString radice = dir.filePath(QStringLiteral("Maildir"));
    Cartella(radice, 5000);
    TArchivioPosta archivio(radice);
    TCoppiaTempi tempi;
    int righe = 0;
    for (auto _ : st)
        tempi.Misura(
            st, [&] { righe = int(archivio.Elementi(QStringLiteral(".")).size()); },
            [&] { benchmark::DoNotOptimize(LeggiIntestazioni(radice)); });
    tempi.Pubblica(st, righe);
}

void BM_ArchivioPosta_Corpo(benchmark::State &st)
{
    QTemporaryDir dir;
    const QString grande = dir.filePath(QStringLiteral("Grande")), piccola = dir.filePath(QStringLiteral("Piccola"));
    Cartella(grande, 5000);
    Cartella(piccola, 10);
    TArchivioPosta a(grande), b(piccola);
    a.Elementi(QStringLiteral("."));
    b.Elementi(QStringLiteral("."));
    const QString id = QStringLiteral("./1700000005.M5.bench");
    TCoppiaTempi tempi;
    QString corpo, errore;
    QStringList allegati;
    for (auto _ : st)
        tempi.Misura(
            st, [&] { a.Contenuto(id, corpo, allegati, errore); }, [&] { b.Contenuto(id, corpo, allegati, errore); });
    tempi.Pubblica(st);
}

} // namespace

BENCHMARK(BM_ArchivioPosta_Elenco)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ArchivioPosta_Corpo)->MinTime(1)->Unit(benchmark::kMicrosecond)->UseManualTime();
