// The data of a report exported alone: text, workbook and XML, with the workbook's limits.

#include "base/errori.h"
#include "base/tdatetime.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "reports/printing/esportazione_dati.h"
#include "stampa_qt.h"
#include "sanitizzatori.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <gtest/gtest.h>

namespace {
QByteArray LeggiDati(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray VoceZip(const QString &zip, const QString &voce)
{
    QuaZip archivio(zip);
    if (!archivio.open(QuaZip::mdUnzip) || !archivio.setCurrentFile(voce))
        return {};
    QuaZipFile f(&archivio);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Orders with a field of every kind the export considers.
struct Ordini {
    TXCustomClientDataSet ds;
    Ordini()
    {
        ds.FieldDefs.Add(QStringLiteral("Cliente (rag.soc.)"), ftWideString, 40);
        ds.FieldDefs.Add(QStringLiteral("Codice"), ftString, 10);
        ds.FieldDefs.Add(QStringLiteral("Numero"), ftInteger);
        ds.FieldDefs.Add(QStringLiteral("Data"), ftDate);
        ds.FieldDefs.Add(QStringLiteral("Note"), ftMemo);
        ds.FieldDefs.Add(QStringLiteral("Quando"), ftDateTime);
        ds.FieldDefs.Add(QStringLiteral("Totale"), ftCurrency);
        ds.FieldDefs.Add(QStringLiteral("Grande"), ftLargeint);
        ds.FieldDefs.Add(QStringLiteral("Nascosto"), ftInteger);
        ds.CreateDataSet();
        ds.FieldByName(QStringLiteral("Nascosto"))->SetVisible(false);
        Aggiungi(QStringLiteral("Rossi \"il grande\""), QStringLiteral("00123"), 1, QStringLiteral("riga 1\r\nriga \"2\""));
        Aggiungi(QStringLiteral("Bianchi"), QStringLiteral("00124"), 2, QString());
        Aggiungi(QStringLiteral("Verdi"), QStringLiteral("00125"), 3, QStringLiteral("x"));
    }
    void Aggiungi(const QString &cliente, const QString &codice, int n, const QString &note)
    {
        ds.Append();
        ds.FieldByName(QStringLiteral("Cliente (rag.soc.)"))->SetAsString(cliente);
        ds.FieldByName(QStringLiteral("Codice"))->SetAsString(codice);
        ds.FieldByName(QStringLiteral("Numero"))->SetAsInteger(n);
        ds.FieldByName(QStringLiteral("Data"))->SetAsDateTime(DataDaQDate(QDate(2026, 12, n)));
        ds.FieldByName(QStringLiteral("Note"))->SetAsString(note);
        ds.FieldByName(QStringLiteral("Nascosto"))->SetAsInteger(9);
        ds.Post();
    }
};

// One string field of `righe` records.
void Righe(TXCustomClientDataSet &ds, int righe)
{
    ds.FieldDefs.Add(QStringLiteral("Valore"), ftInteger);
    ds.CreateDataSet();
    for (int i = 0; i < righe; ++i)
        ds.AppendRecord({i});
}
}  // namespace

TEST(EsportazioneDati, TestoConIntestazioniCampiScelteEVirgolette)
{
    QTemporaryDir dir;
    Ordini o;
    o.ds.SetRecNo(2);
    const QString file = dir.filePath(QStringLiteral("ordini.txt"));
    EXPECT_EQ(EsportaDatiReport(o.ds, file, 9), file);
    // The dataset is back on its record.
    EXPECT_EQ(o.ds.RecNo(), 2);
    const QByteArray testo = LeggiDati(file);
    ASSERT_TRUE(testo.startsWith("\xEF\xBB\xBF"));
    const QStringList righe = QString::fromUtf8(testo.mid(3)).split(QStringLiteral("\r\n"));
    // Date-times, currencies, large integers and hidden fields are left out; the header's names
    // lose their spaces and punctuation.
    EXPECT_EQ(righe.value(0), QStringLiteral("Cliente__rag_soc__\tCodice\tNumero\tData\tNote"));
    // Double quotes become single ones; a text memo keeps its lines.
    EXPECT_EQ(righe.value(1), QStringLiteral("Rossi 'il grande'\t00123\t1\t01/12/2026\triga 1"));
    EXPECT_EQ(righe.value(2), QStringLiteral("riga '2'"));
    EXPECT_EQ(righe.value(3), QStringLiteral("Bianchi\t00124\t2\t02/12/2026\t"));
}

// A text file of a report's data is opened by spreadsheets too: a name that would run as a formula
// goes behind an apostrophe, a negative number stays a number; the workbook keeps its text cells as
// they are.
TEST(EsportazioneDati, FormuleNelTestoComeTesto)
{
    QTemporaryDir dir;
    TXCustomClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("RagioneSociale"), ftWideString, 60);
    ds.FieldDefs.Add(QStringLiteral("Saldo"), ftInteger);
    ds.CreateDataSet();
    ds.AppendRecord({QStringLiteral("=cmd|'/C calc'!A0"), -5});
    ds.AppendRecord({QStringLiteral("@SOMMA(A1)"), 3});
    ds.AppendRecord({QStringLiteral("Bar = Sport"), 0});
    const QString file = dir.filePath(QStringLiteral("conti.txt"));
    EsportaDatiReport(ds, file, 9);
    EXPECT_EQ(QString::fromUtf8(LeggiDati(file).mid(3)),
              QStringLiteral("RagioneSociale\tSaldo\r\n'=cmd|'/C calc'!A0\t-5\r\n'@SOMMA(A1)\t3\r\nBar = Sport\t0\r\n"));
}

TEST(EsportazioneDati, XmlDelDataset)
{
    QTemporaryDir dir;
    Ordini o;
    const QString file = dir.filePath(QStringLiteral("ordini.xml"));
    EXPECT_EQ(EsportaDatiReport(o.ds, file, 11), file);
    const QByteArray xml = LeggiDati(file);
    EXPECT_TRUE(xml.startsWith("<?xml")) << xml.left(60).constData();
    EXPECT_TRUE(xml.contains("rowdata"));
    EXPECT_TRUE(xml.contains("Verdi"));
}

TEST(EsportazioneDati, FoglioConColonneTestoEMemoInUnaCella)
{
    KP7_SENZA_XLSX_SOTTO_ASAN();
    QTemporaryDir dir;
    Ordini o;
    const QString file = dir.filePath(QStringLiteral("ordini.xlsx"));
    EsportaDatiReport(o.ds, file, 6);
    const QString foglio = QString::fromUtf8(VoceZip(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    ASSERT_FALSE(foglio.isEmpty());
    // The code keeps its leading zeros as text; the memo is one cell without carriage returns.
    EXPECT_TRUE(foglio.contains(QStringLiteral("00123"))) << foglio.left(2000).toStdString();
    EXPECT_TRUE(foglio.contains(QStringLiteral("riga 1\nriga '2'"))) << foglio.left(2000).toStdString();
    EXPECT_FALSE(foglio.contains(QLatin1Char('\r')));
    // Four data rows: the header and three records.
    EXPECT_TRUE(foglio.contains(QStringLiteral("<dimension ref=\"A1:E4\"/>"))) << foglio.left(400).toStdString();
}

TEST(EsportazioneDati, LimitiDelFoglio)
{
    KP7_SENZA_XLSX_SOTTO_ASAN();
    QTemporaryDir dir;
    QStringList informazioni;
    const auto informa = [&](const QString &t) { informazioni << t; };
    {
        // 64000 lines with the header still go to the workbook.
        TXCustomClientDataSet ds;
        Righe(ds, MaxRigheEsportazioneExcel - 1);
        const QString file = dir.filePath(QStringLiteral("al_limite.xlsx"));
        EXPECT_EQ(EsportaDatiReport(ds, file, 6, informa), file);
        EXPECT_TRUE(LeggiDati(file).startsWith("PK"));
        EXPECT_TRUE(informazioni.isEmpty());
    }
    {
        // One more goes to a text file beside it, with the notice.
        TXCustomClientDataSet ds;
        Righe(ds, MaxRigheEsportazioneExcel);
        const QString file = dir.filePath(QStringLiteral("oltre.xlsx"));
        const QString txt = dir.filePath(QStringLiteral("oltre.txt"));
        EXPECT_EQ(EsportaDatiReport(ds, file, 6, informa), txt);
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(QString::fromUtf8(LeggiDati(txt)).count(QStringLiteral("\r\n")), MaxRigheEsportazioneExcel + 1);
        EXPECT_EQ(informazioni, QStringList{QStringLiteral("Attenzione: superato il numero di righe supportate da "
                                                           "Excel. I dati sono stati salvati su file di testo")});
    }
    {
        // 255 fields are refused even when most are hidden, and the workbook there was stays.
        TXCustomClientDataSet ds;
        for (int i = 0; i < 255; ++i)
            ds.FieldDefs.Add(QStringLiteral("C%1").arg(i), ftInteger);
        ds.CreateDataSet();
        for (int i = 2; i < 255; ++i)
            ds.Fields().at(i)->SetVisible(false);
        ds.AppendRecord({1, 2});
        const QString file = dir.filePath(QStringLiteral("colonne.xlsx"));
        QFile vecchio(file);
        ASSERT_TRUE(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("il foglio di prima");
        vecchio.close();
        try {
            EsportaDatiReport(ds, file, 6);
            ADD_FAILURE() << "255 fields exported";
        } catch (const EXError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("La selezione contiene troppe colonne, impossibile esportarla su Excel."));
        }
        EXPECT_EQ(LeggiDati(file), QByteArray("il foglio di prima"));
        // The text export has no such limit.
        EsportaDatiReport(ds, dir.filePath(QStringLiteral("colonne.txt")), 9);
        EXPECT_EQ(LeggiDati(dir.filePath(QStringLiteral("colonne.txt"))), QByteArray("\xEF\xBB\xBF" "C0\tC1\r\n1\t2\r\n"));
    }
}

TEST(EsportazioneDati, UnFoglioCheNonSiScriveLasciaQuelloDiPrima)
{
    KP7_SENZA_XLSX_SOTTO_ASAN();
    QTemporaryDir dir;
    Ordini o;
    // A folder in place of the file: the export fails with its reason and removes nothing.
    const QString file = dir.filePath(QStringLiteral("occupato.xlsx"));
    ASSERT_TRUE(QDir().mkpath(file + QStringLiteral("/dentro")));
    try {
        EsportaDatiReport(o.ds, file, 6);
        ADD_FAILURE() << "written over a folder";
    } catch (const EXError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Errore in esportazione stampa: "))) << e.Message().toStdString();
    }
    EXPECT_TRUE(QFileInfo(file + QStringLiteral("/dentro")).isDir());
    // No work file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}
