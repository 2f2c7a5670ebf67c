// The workbook written from pasted rows, read back from its sheet XML.

#include "platform/foglio_xlsx.h"
#include "sanitizzatori.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {
QByteArray LeggiVoce(const QString &zip, const QString &voce)
{
    QuaZip archivio(zip);
    if (!archivio.open(QuaZip::mdUnzip) || !archivio.setCurrentFile(voce))
        return {};
    QuaZipFile f(&archivio);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
}  // namespace

TEST(FoglioXlsx, CelleDelTestoIncollato)
{
    const auto righe = CelleDaTestoIncollato("a\tb\r\n\"x\ny\"\t\r\n1\t\"2\"\"");
    ASSERT_EQ(righe.size(), 3);
    EXPECT_EQ(righe[0], QStringList({"a", "b"}));
    EXPECT_EQ(righe[1], QStringList({"x\ny", ""}));
    EXPECT_EQ(righe[2], QStringList({"1", "2\""}));
}

TEST(FoglioXlsx, TestoNumeriDateEMemo)
{
    KP7_SENZA_XLSX_SOTTO_ASAN();
    QTemporaryDir dir;
    const QString file = dir.filePath("copia.xlsx");
    QString errore;
    const QString testo = "Codice\tImporto\tData\tNote\r\n"
                          "00123\t1234,5\t31/03/2024\t\"prima riga\nseconda riga\"\r\n"
                          "00200\t\t01/01/2024 10:30\t";
    ASSERT_TRUE(ScriviFoglioXlsx(file, testo, {0}, errore)) << qPrintable(errore);
    const QString xml = QString::fromUtf8(LeggiVoce(file, "xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(xml.isEmpty());
    // The code stays text, the amount and the date are numbers, the memo is one cell.
    EXPECT_TRUE(xml.contains(QRegularExpression(R"(<c r="A2"[^>]*t="inlineStr"><is><t>00123</t>)"))) << qPrintable(xml);
    EXPECT_TRUE(xml.contains(QRegularExpression(R"(<c r="B2"[^>]*><v>1234.5</v>)")));
    EXPECT_TRUE(xml.contains(QRegularExpression(R"(<c r="C2"[^>]*><v>45382</v>)")));
    EXPECT_TRUE(xml.contains(QRegularExpression(R"(<c r="C3"[^>]*><v>45292.4375</v>)")));
    EXPECT_TRUE(xml.contains(QRegularExpression("<c r=\"D2\"[^>]*t=\"inlineStr\"><is><t[^>]*>prima riga\nseconda riga</t>")));
    EXPECT_FALSE(xml.contains("r=\"D3\""));
    EXPECT_TRUE(xml.contains("<cols>"));
    const QString stili = QString::fromUtf8(LeggiVoce(file, "xl/styles.xml"));
    EXPECT_TRUE(stili.contains("formatCode=\"@\""));
}

TEST(FoglioXlsx, FileNonScrivibile)
{
    QString errore;
    EXPECT_FALSE(ScriviFoglioXlsx("/cartella/che/non/esiste/x.xlsx", "a", {}, errore));
    EXPECT_FALSE(errore.isEmpty());
}
