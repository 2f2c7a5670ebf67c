// The export library on 1,000 pages of the engine's sample report: text, HTML and .xlsx against a
// loop writing every text run's string to the same kind of file (a line, an element, a cell each); the XML data packet of 100,000 rows
// against QXmlStreamWriter writing the same attributes.

#include "coppia_tempi.h"
#include "reports/esempio_report.h"

#include "base/tdatetime.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "platform/foglio_xlsx.h"
#include "reports/output/dataset_xml.h"
#include "reports/output/esportazione_quillon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

namespace {
// About 26 detail rows a page: 1,000 pages.
constexpr int RigheEsempio = 25980;

const TDocumentoReport &Documento()
{
    static Esempio e(RigheEsempio);
    return e.doc;
}

// In memory when the machine has a tmpfs: a disk's flushes would weigh more than either side's work.
QString CartellaBench()
{
    return QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/kp7-bench-XXXXXX")
                                                               : QDir::tempPath() + QStringLiteral("/kp7-bench-XXXXXX");
}

template <class F> void ScriviFile(const QString &file, F &&scrivi)
{
    QSaveFile f(file);
    f.open(QIODevice::WriteOnly);
    scrivi(f);
    f.commit();
}

// The same strings: every run's text, a line each, page after page, into the same kind of file.
void CicloTesto(const TDocumentoReport &doc, const QString &file)
{
    QSaveFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write("\xEF\xBB\xBF");
    QString testo;
    for (const TPaginaReport &pg : doc.Pagine) {
        testo.resize(0);
        for (const TTestoPagina &t : pg.Testi) {
            testo += t.Testo;
            testo += QLatin1String("\r\n");
        }
        f.write(testo.toUtf8());
    }
    f.commit();
}

// Every run's text escaped in an element of its own, a block per page.
void CicloHtml(const TDocumentoReport &doc, const QString &file)
{
    QSaveFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write("<!DOCTYPE html>\n<html>\n<body>\n");
    QString html;
    for (const TPaginaReport &pg : doc.Pagine) {
        html = QStringLiteral("<div>\n");
        for (const TTestoPagina &t : pg.Testi) {
            html += QLatin1String("<span>");
            html += t.Testo.toHtmlEscaped();
            html += QLatin1String("</span>\n");
        }
        html += QLatin1String("</div>\n");
        f.write(html.toUtf8());
    }
    f.write("</body>\n</html>\n");
    f.commit();
}

void CicloXlsx(const TDocumentoReport &doc, const QString &file)
{
    TFoglioXlsx x;
    QString errore;
    x.Crea(file, errore);
    int riga = 0;
    for (const TPaginaReport &pg : doc.Pagine)
        for (const TTestoPagina &t : pg.Testi)
            x.Testo(riga++, 0, t.Testo, false);
    x.Chiudi(errore);
}

template <class E, class R> void Confronta(benchmark::State &st, E &&esporta, R &&ciclo)
{
    const TDocumentoReport &doc = Documento();
    QTemporaryDir dir(CartellaBench());
    const int ultima = int(doc.Pagine.size()) - 1;
    TCoppiaTempi tempi;
    for (auto _ : st)
        tempi.Misura(
            st, [&] { esporta(doc, ultima, dir.filePath(QStringLiteral("esportato"))); },
            [&] { ciclo(doc, dir.filePath(QStringLiteral("ciclo"))); });
    st.counters["pagine"] = double(doc.Pagine.size());
    tempi.Pubblica(st);
}
}  // namespace

static void BM_Esporta_Testo(benchmark::State &st)
{
    Confronta(
        st,
        [](const TDocumentoReport &d, int ultima, const QString &f) {
            ScriviFile(f, [&](QIODevice &u) { EsportaTesto(d, 0, ultima, u); });
        },
        CicloTesto);
}
BENCHMARK(BM_Esporta_Testo)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();

static void BM_Esporta_Html(benchmark::State &st)
{
    Confronta(
        st,
        [](const TDocumentoReport &d, int ultima, const QString &f) {
            ScriviFile(f, [&](QIODevice &u) { EsportaHtml(d, 0, ultima, u); });
        },
        CicloHtml);
}
BENCHMARK(BM_Esporta_Html)->Iterations(20)->Unit(benchmark::kMillisecond)->UseManualTime();

static void BM_Esporta_Xlsx(benchmark::State &st)
{
    Confronta(
        st, [](const TDocumentoReport &d, int ultima, const QString &f) { EsportaXlsx(d, 0, ultima, f); },
        CicloXlsx);
}
BENCHMARK(BM_Esporta_Xlsx)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

static void BM_PacchettoXml(benchmark::State &st)
{
    constexpr int Righe = 100000;
    TXCustomClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("Data ordine"), ftTimeStamp);
    ds.FieldDefs.Add(QStringLiteral("Cliente"), ftWideString, 40);
    ds.FieldDefs.Add(QStringLiteral("Numero"), ftInteger);
    ds.FieldDefs.Add(QStringLiteral("Note"), ftWideMemo);
    ds.CreateDataSet();
    for (int i = 0; i < Righe; ++i)
        ds.AppendRecord({DataDaQDate(QDate(2026, 1, 1).addDays(i % 365)), QStringLiteral("Cliente di Forlì %1").arg(i),
                         i, QStringLiteral("nota & <%1>").arg(i)});
    ds.First();
    QTemporaryDir dir(CartellaBench());
    TCoppiaTempi tempi;
    for (auto _ : st)
        tempi.Misura(
            st, [&] { TXMLDataset(&ds).SaveToFile(dir.filePath(QStringLiteral("pacchetto.xml"))); },
            [&] {
                // The same walk and the same attributes, written by Qt's writer (UTF-8).
                QFile f(dir.filePath(QStringLiteral("qt.xml")));
                f.open(QIODevice::WriteOnly | QIODevice::Truncate);
                QXmlStreamWriter w(&f);
                w.writeStartDocument(QStringLiteral("1.0"), true);
                w.writeStartElement(QStringLiteral("datapacket"));
                w.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
                w.writeStartElement(QStringLiteral("metadata"));
                w.writeStartElement(QStringLiteral("fields"));
                for (TField *c : ds.Fields()) {
                    w.writeEmptyElement(QStringLiteral("field"));
                    w.writeAttribute(QStringLiteral("attrname"), TXMLDataset::NomeAttributo(c->FieldName()));
                }
                w.writeEndElement();
                w.writeEndElement();
                w.writeStartElement(QStringLiteral("rowdata"));
                const QList<TField *> &campi = ds.Fields();
                ds.DisableControls();
                for (ds.First(); !ds.Eof(); ds.Next()) {
                    w.writeEmptyElement(QStringLiteral("row"));
                    w.writeAttribute(QStringLiteral("Data_ordine"),
                                     QDateDaData(campi[0]->AsDateTime()).toString(QStringLiteral("yyyyMMdd")));
                    w.writeAttribute(QStringLiteral("Cliente"), campi[1]->Text());
                    w.writeAttribute(QStringLiteral("Numero"), campi[2]->Text());
                    w.writeAttribute(QStringLiteral("Note"), campi[3]->AsString());
                }
                ds.EnableControls();
                w.writeEndDocument();
            });
    tempi.Pubblica(st, Righe);
}
BENCHMARK(BM_PacchettoXml)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

