// The outside archives: ArchiviOK's two command files of a 5,000-document batch against a loop
// writing the same lines, and the state read from a 10,000-entry answer against splitting it.

#include "coppia_tempi.h"

#include "base/string_list.h"
#include "base/testo_ansi.h"
#include "reports/archiving/archiviok_manager.h"
#include "reports/archiving/stampa_arch_doc.h"

#include <QFile>
#include <QTemporaryDir>

namespace
{

void BM_ArchiviOK_FileComandi(benchmark::State &st)
{
    const int n = 5000;
    QTemporaryDir dir;
    TXStampaArchDoc b;
    b.SetTipoDocumento(QStringLiteral("DDTV"));
    b.SetPathPDF(dir.path() + QLatin1Char('/'));
    for (int i = 0; i < n; ++i) {
        // The index returned by AddDocumento fetches the new item, which is then filled in place
        // through the reference.
        TXStampaArchDocItem &d = *b.GetDocByIndex(b.AddDocumento(QString::number(i + 1), QString(), i));
        d.Titolo = QStringLiteral("DDT %1 del 05/03/2026 - Rossi Società").arg(i + 1);
        d.NomeFile = QStringLiteral("DDT_%1.pdf").arg(i + 1);
        d.Valori = TStringList(QStringList{QStringLiteral("NUMERO=%1").arg(i + 1), QStringLiteral("CLIENTE=Rossi Società"),
                                           QStringLiteral("DATA=05/03/2026"), QStringLiteral("IdDoc=%1").arg(i + 1),
                                           QStringLiteral("IdSubDoc=0")});
        // No arg() is applied to this literal, so its percent signs stay as they are. The
        // hand-written side spells out the same group as the levels Vendite, DDT and 2026.
        d.InfoGestore = TStringList(QStringList{QStringLiteral("MODELLO=DDT"), QStringLiteral("GRUPPO=G:Vendite%DDT%2026%")});
    }
    const QString txt = dir.filePath(QStringLiteral("_Cmd.txt"));
    const QString idx = dir.filePath(QStringLiteral("_Cmd.idx"));
    const QString rif = dir.filePath(QStringLiteral("rif.idx"));
    const QString cartella = b.PathPDF();
    TCoppiaTempi t;
    for (auto _ : st) {
        t.Misura(
            st,
            [&] {
                // Both strings are created anew each turn, so no text piles up from one iteration
                // to the next.
                QString righeTxt, righeIdx;
                TestiComandiArchiviOK(b, false, QStringLiteral("SRV\\SQL"), QStringLiteral("05"), QStringLiteral("ArchDDT"),
                                      righeTxt, righeIdx);
                ScriviFileComandi(txt, righeTxt);
                ScriviFileComandi(idx, righeIdx);
            },
            [&] {
                // The same lines, put together and written by hand.
                QString s = QStringLiteral("@FileDoc=SRV\\SQL|ArchDDT\r\n@Radice Vendite\r\n @Cartella DDT\r\n  @Cartella 2026\r\n");
                // Each document gives nine lines: its title, its file, five values, TipoDoc and
                // the closing @End. With four lines of heading and three closing ones, 5,000
                // documents make 45,007 lines. The order and the indentation matter only if this
                // text is to stay comparable with the generated one.
                for (int i = 0; i < n; ++i) {
                    const TXStampaArchDocItem &d = *b.GetDocByIndex(i);
                    s += QStringLiteral("    @Documento DDT=") + d.Titolo + QStringLiteral("\r\n      @FileCollegato=") +
                         cartella + d.NomeFile + QStringLiteral("\r\n");
                    for (const QString &r : d.Valori.Lista())
                        s += QStringLiteral("      $") + r + QStringLiteral("\r\n");
                    s += QStringLiteral("      $TipoDoc=05\r\n    @End\r\n");
                }
                // These close the levels from the inside out: 2026, then DDT, then Vendite.
                s += QStringLiteral("  @End\r\n @End\r\n@End\r\n");
                // WriteOnly truncates the file, so every turn rewrites it whole. It is closed by
                // its destructor at the end of the lambda, which keeps the final flush within the
                // measured time.
                QFile f(rif);
                f.open(QIODevice::WriteOnly);
                f.write(CodificaWindows1252(s));
            });
    }
    t.Pubblica(st, n);
}
BENCHMARK(BM_ArchiviOK_FileComandi)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ArchiviOK_StatoDaRisultato(benchmark::State &st)
{
    const int n = 10000;
    QString risultato;
    for (int i = 0; i < n; ++i) {
        if (i)
            risultato += QLatin1Char('|');
        // The entries read DOC0¥1001|DOC1¥1000 and so on, with the bar between entries and none at
        // the end. Every seventh one from the first carries 1001: 1,429 out of 10,000.
        risultato += QStringLiteral("DOC%1").arg(i) + QChar(0x00A5) + (i % 7 == 0 ? QStringLiteral("1001") : QStringLiteral("1000"));
    }
    TCoppiaTempi t;
    int trovati = 0;
    int voci = 0;
    for (auto _ : st) {
        t.Misura(
            st,
            [&] {
                // The counter is cleared before each call so that nothing carries over from the
                // previous turn.
                trovati = 0;
                benchmark::DoNotOptimize(TAokManager::StatoDaRisultato(risultato, trovati));
            },
            [&] {
                // The added bar leaves an empty last piece, so voci is 10,001 for 10,000 entries.
                // Building the longer string is part of this side's time.
                const QStringList parti = QString(risultato + QLatin1Char('|')).split(QLatin1Char('|'));
                voci = int(parti.size());
                benchmark::DoNotOptimize(voci);
            });
    }
    t.Pubblica(st, n);
}
BENCHMARK(BM_ArchiviOK_StatoDaRisultato)->MinTime(1)->Unit(benchmark::kMicrosecond)->UseManualTime();

} // namespace
