// Exports of activity movements and send lists: the templates chosen and read, the text file's
// bytes and the workbooks read back from their sheet XML.

#include "crm/activities/module/export_crm.h"

#include "base/errori.h"
#include "base/testo_ansi.h"
#include "crm/activities/module/dmi_xcom.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/utente_corrente.h"
#include "ditta_crm.h"
#include "sanitizzatori.h"
#include "ui_scriptata.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace
{

// An archive that can't be opened, a missing entry and an unreadable entry give the same empty
// result, so the readers below report no cells instead of stopping. The caller's checks on the
// cells are what turn that into a test failure.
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

// The cells of the first sheet by reference ("B3"): text, or the number as written.
QMap<QString, QString> Celle(const QString &file)
{
    QMap<QString, QString> celle;
    const QString xml = QString::fromUtf8(LeggiVoce(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    // Three shapes of cell are matched: self-closed, a value in <v> (group 2), or inline text in
    // <is><t> (group 3). So a B3 holding <v>9.5</v> is stored as "B3" with "9.5". Cells of another
    // shape, such as one with a formula before its value, are skipped. XML entities are kept as
    // written.
    static const QRegularExpression cella(QStringLiteral(
        R"re(<c r="([A-Z]+[0-9]+)"[^>]*?(?:/>|>(?:<v>([^<]*)</v>|<is><t[^>]*>([^<]*)</t></is>)</c>))re"));
    for (auto it = cella.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        // A null group 2 means that the <v> branch took no part, which an empty <v></v> doesn't
        // cause. A self-closed cell is stored with a null text, so contains() is true for it
        // although it has no value.
        celle.insert(m.captured(1), m.captured(2).isNull() ? m.captured(3) : m.captured(2));
    }
    return celle;
}

// The number format of a cell's style.
QString FormatoCella(const QString &file, const QString &rif)
{
    // The format is reached in three steps: the cell's s attribute is a position among the cellXfs
    // records, the record there gives a numFmtId, and that id leads to a formatCode. With s="2"
    // the third record counts. The cell must have s right after r, or the result is empty.
    const QString xml = QString::fromUtf8(LeggiVoce(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    const auto s = QRegularExpression(QStringLiteral("<c r=\"%1\" s=\"(\\d+)\"").arg(rif)).match(xml);
    if (!s.hasMatch())
        return {};
    const QString stili = QString::fromUtf8(LeggiVoce(file, QStringLiteral("xl/styles.xml")));
    // The cut comes first because cellStyleXfs, which stands earlier in the style sheet, holds xf
    // records too. Counting those would shift the positions that s refers to.
    const QString xfs = stili.mid(stili.indexOf(QLatin1String("<cellXfs")));
    QList<int> formati;
    static const QRegularExpression xf(QStringLiteral(R"re(<xf numFmtId="(\d+)")re"));
    for (auto it = xf.globalMatch(xfs); it.hasNext();)
        formati << it.next().captured(1).toInt();
    // A position beyond the records becomes -1, which finds no numFmt and comes back as the text
    // "-1".
    const int id = formati.value(s.captured(1).toInt(), -1);
    const auto f =
        QRegularExpression(QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"([^\"]*)\"").arg(id))
            .match(stili);
    // Built-in formats have no numFmt entry of their own, so their bare id is returned: a cell
    // with format 14 gives "14".
    return f.hasMatch() ? f.captured(1) : QString::number(id);
}

// The assertion inside needs a void function, and on failure it leaves only this helper: the
// calling test goes on, with the failure recorded.
void Scrivi(const QString &file, const QByteArray &testo)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(testo);
}

// Modulo is given a pointer to the database inside Ditta. Declared after Ditta, it is destroyed
// before it; keep that order.
struct ExportCRM : ::testing::Test {
    DittaCRM Ditta;
    TDMIXCOM Modulo;
    UiScriptata Ui;
    QString Movimenti, Liste;

    void SetUp() override
    {
        Modulo.SetDatabase(&Ditta.Db);
        // The folder functions take no arguments: the custom folder and the company code reach
        // them through this global user, so both must be set before a template is looked up.
        UtenteCorrente().Cartelle.Custom = Ditta.Custom;
        UtenteCorrente().DatiDitta.Id = QStringLiteral("D01");
        // Both paths keep their final slash, because the tests append file names to them directly.
        Movimenti = Ditta.Custom + QStringLiteral("Lirra/modelli_Movimenti/");
        Liste = Ditta.Custom + QStringLiteral("Lirra/modelli_ListaInvio/");
    }
    // The user is global to the process. Without the reset, the next test would start with company
    // D01 and a folder belonging to a finished one.
    void TearDown() override { UtenteCorrente() = TUtenteCorrente(); }
    QString File(const char *nome) const { return Ditta.Dir.filePath(QLatin1String(nome)); }
};

} // namespace

TEST_F(ExportCRM, ModelloDellaDittaPrimaDiQuelloStandard)
{
    EXPECT_EQ(CartellaModelliMovimenti(), Movimenti);
    EXPECT_EQ(CartellaModelliListaInvio(), Liste);
    struct Caso {
        const char *descrizione;
        QStringList file;
        const char *scelto;
    };
    // An empty choice stands for no template found. The D02 files show that another company's
    // template is passed over both when the standard one is there and when it is the only file.
    const Caso casi[] = {
        {"both", {"KP7_D01_Movimenti.SQL", "Movimenti.SQL"}, "KP7_D01_Movimenti.SQL"},
        {"another company's only", {"KP7_D02_Movimenti.SQL", "Movimenti.SQL"}, "Movimenti.SQL"},
        {"the company's alone", {"KP7_D01_Movimenti.SQL"}, "KP7_D01_Movimenti.SQL"},
        {"none", {"KP7_D02_Movimenti.SQL"}, ""},
    };
    for (const Caso &c : casi) {
        // The folder is emptied for each case, or a template left by the one before could be
        // chosen. Scrivi creates it again.
        QDir(Movimenti).removeRecursively();
        for (const QString &f : c.file)
            Scrivi(Movimenti + f, "SELECT 1");
        const QString atteso = *c.scelto ? Movimenti + QLatin1String(c.scelto) : QString();
        EXPECT_EQ(ModelloExport(Movimenti, QStringLiteral("Movimenti.SQL")), atteso) << c.descrizione;
    }
    // A company code that would leave the folder is never joined to it.
    UtenteCorrente().DatiDitta.Id = QStringLiteral("../D01");
    // The last case left only the D02 template in the folder, so the standard one is written here
    // to give the lookup something to fall back on.
    Scrivi(Movimenti + QStringLiteral("Movimenti.SQL"), "SELECT 1");
    EXPECT_EQ(ModelloExport(Movimenti, QStringLiteral("Movimenti.SQL")),
              Movimenti + QStringLiteral("Movimenti.SQL"));
}

TEST_F(ExportCRM, RigheDelModello)
{
    const QString file = Movimenti + QStringLiteral("Movimenti.SQL");
    // Of these eight lines four survive. The byte order mark goes, and so do the comment line, the
    // empty line and the one of blanks. The line with M.Note is dropped whole because of its
    // trailing comment, SQL included. CRLF and a bare LF both end a line.
    Scrivi(file, "\xEF\xBB\xBF/* Movimenti per l'analisi */\r\nSELECT M.Numero, M.Descrizione\r\n"
                 "  , M.Note /* un commento in coda toglie la riga */\r\n\r\n   \r\nFROM xcom_Movimenti M\r\n"
                 "WHERE 1 = 1\nORDER BY M.Numero");
    EXPECT_EQ(LeggiModelloSQL(file),
              (QStringList{QStringLiteral("SELECT M.Numero, M.Descrizione"),
                           QStringLiteral("FROM xcom_Movimenti M"), QStringLiteral("WHERE 1 = 1"),
                           QStringLiteral("ORDER BY M.Numero")}));
    // Reading a missing template throws, while looking one up with ModelloExport gives an empty
    // path. Callers have to test the path before they read.
    EXPECT_THROW(LeggiModelloSQL(Movimenti + QStringLiteral("Manca.SQL")), EXError);
}

TEST_F(ExportCRM, MovimentiSenzaModello)
{
    // With no template the run ends in a message naming the standard file, not the company's
    // variant, and the user is never asked for a file name.
    Modulo.MOV_ExportMovimenti(QStringLiteral("M.Anno = 2026"), QString());
    EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QStringLiteral("Nessuna query configurata : ") + Movimenti +
                                              QStringLiteral("Movimenti.SQL")});
    EXPECT_TRUE(Ui.DomandeFile.isEmpty());
}

TEST_F(ExportCRM, MovimentiInUnFoglioRiletto)
{
    KP7_SENZA_XLSX_SOTTO_ASAN();
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Descrizione, DataUltMod, OraIni)
  VALUES (1, 2026, 1, 'Primo', '2026-03-05 14:30:00', 9.5), (2, 2026, 2, 'Secondo "bis"', '2026-03-06 00:00:00', 0),
  (3, 2025, 3, 'Altro anno', '2025-01-01 00:00:00', 8);
)"));
    Scrivi(Movimenti + QStringLiteral("Movimenti.SQL"),
           "\xEF\xBB\xBF/* Movimenti per l'analisi */\r\nSELECT M.Numero, M.Descrizione, M.DataUltMod, "
           "M.OraIni\r\n"
           "FROM xcom_Movimenti M\r\nWHERE 1 = 1\r\nORDER BY M.Numero\r\n");
    const QString file = File("analisi");
    // These bytes are no zip archive, so if they were left in place Celle would return an empty
    // map and the cell checks below would fail.
    Scrivi(file + QStringLiteral(".xlsx"), "un file vecchio");
    // The answers are queued before the call because the export asks its questions while it runs:
    // first the file, given here without extension, then whether to open it.
    Ui.RispondiFile(file);
    Ui.Rispondi(TRispostaUi::No);
    // The template sorts by ascending number and the argument asks for descending. The argument
    // prevails: movement 2 lands on row 2 of the sheet and movement 1 on row 3.
    Modulo.MOV_ExportMovimenti(QStringLiteral("M.Anno = 2026"), QStringLiteral("M.Numero DESC"));
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    // The size is asserted, not just expected, because the next lines index the first element.
    ASSERT_EQ(Ui.FileProposti.size(), 1);
    EXPECT_TRUE(Ui.FileProposti[0].endsWith(QLatin1String("/MovimentiAttivita.xlsx")))
        << Ui.FileProposti[0].toStdString();
    EXPECT_TRUE(Ui.DomandeFile[0].endsWith(QLatin1String("|xlsx (*.xlsx);;xls (*.xls)")));
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Apro il file generato ?"));
    EXPECT_TRUE(Ui.FileAperti.isEmpty());

    // The default extension added; the old file replaced without asking.
    const QMap<QString, QString> c = Celle(file + QStringLiteral(".xlsx"));
    EXPECT_EQ(c.value("A1"), QStringLiteral("Numero"));
    EXPECT_EQ(c.value("B1"), QStringLiteral("Descrizione"));
    EXPECT_EQ(c.value("C1"), QStringLiteral("DataUltMod"));
    EXPECT_EQ(c.value("D1"), QStringLiteral("OraIni"));
    EXPECT_EQ(c.value("A2"), QStringLiteral("2"));
    EXPECT_EQ(c.value("B2"), QStringLiteral("Secondo \"bis\""));
    EXPECT_EQ(c.value("A3"), QStringLiteral("1"));
    EXPECT_EQ(c.value("D3"), QStringLiteral("9.5"));
    EXPECT_FALSE(c.contains("A4")); // the other year is left out
    // The date shows as a day and keeps its time in the value.
    EXPECT_NEAR(c.value("C3").toDouble(), EncodeDate(2026, 3, 5) + 14.5 / 24, 1e-9);
    EXPECT_EQ(FormatoCella(file + QStringLiteral(".xlsx"), QStringLiteral("C3")),
              QStringLiteral("dd/mm/yyyy"));
}

TEST_F(ExportCRM, MovimentiConUnModelloSenzaWhere)
{
    Scrivi(Movimenti + QStringLiteral("Movimenti.SQL"),
           "SELECT * FROM xcom_Movimenti\r\nORDER BY Numero\r\n");
    // This answer stays unused: the template has no WHERE line to take the condition, and the
    // export throws before it asks for a file.
    Ui.RispondiFile(File("tutti.xlsx"));
    EXPECT_THROW(Modulo.MOV_ExportMovimenti(QStringLiteral("Anno = 2026"), QString()), EXError);
    EXPECT_TRUE(Ui.DomandeFile.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(File("tutti.xlsx")));
}

TEST_F(ExportCRM, FoglioConDidascalieEAperturaEdErrore)
{
    KP7_SENZA_XLSX_SOTTO_ASAN();
    TXCustomClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("Codice"), ftWideString, 10);
    ds.FieldDefs.Add(QStringLiteral("Importo"), ftFloat);
    ds.FieldDefs.Add(QStringLiteral("Data"), ftDateTime);
    ds.CreateDataSet();
    ds.Append();
    // The leading zeros survive only if the value is written as text. As a number, the cell would
    // read 123.
    ds.FieldByName(QStringLiteral("Codice"))->SetAsString(QStringLiteral("00123"));
    ds.FieldByName(QStringLiteral("Importo"))->SetAsFloat(1234.5);
    // 0.4375 of a day is 10:30, so the check on C2 also covers the time.
    ds.FieldByName(QStringLiteral("Data"))->SetAsDateTime(EncodeDate(2024, 1, 1) + 0.4375);
    ds.Post();
    ds.Last();
    // Each entry is a field name, an equals sign and its caption. Data is left out on purpose, so
    // that C1 stays empty while C2 is filled.
    const QStringList campi{QStringLiteral("Codice=Cod."), QStringLiteral("Importo=Valore")};
    const QString file = File("dati.xls");
    Ui.Rispondi(TRispostaUi::Si);
    EXPECT_TRUE(TXNuvoExcelExport::EsportaInExcel(&ds, file, true, true, &campi));
    EXPECT_EQ(Ui.FileAperti, QStringList{file});
    const QMap<QString, QString> c = Celle(file);
    // Captions head the columns given; the data are every field all the same.
    EXPECT_EQ(c.value("A1"), QStringLiteral("Cod."));
    EXPECT_EQ(c.value("B1"), QStringLiteral("Valore"));
    EXPECT_FALSE(c.contains("C1"));
    EXPECT_EQ(c.value("A2"), QStringLiteral("00123"));
    EXPECT_EQ(c.value("B2"), QStringLiteral("1234.5"));
    EXPECT_NEAR(c.value("C2").toDouble(), EncodeDate(2024, 1, 1) + 0.4375, 1e-9);
    // Without headers the data start on row 1; an xlsx whatever the extension.
    EXPECT_TRUE(TXNuvoExcelExport::EsportaInExcel(&ds, file, false, false));
    EXPECT_EQ(Celle(file).value("A1"), QStringLiteral("00123"));
    // Still the one question from the first export: the second call, with both flags false, didn't
    // ask whether to open the file.
    EXPECT_EQ(Ui.Domande.size(), 1);

    // A new scripted interface starts with empty lists, so the counts below belong to the failed
    // export alone. The folder "manca" is never created, which makes the write fail: one message,
    // a false result and no offer to open the file.
    UiScriptata ui;
    EXPECT_FALSE(TXNuvoExcelExport::EsportaInExcel(&ds, File("manca/dati.xlsx"), true, true));
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_EQ(ui.Messaggi[0].tipo, TTipoMessaggio::Personalizzato);
    EXPECT_TRUE(ui.Domande.isEmpty());
}

namespace
{

struct ListaCRM : ExportCRM {
    TXCustomClientDataSet Lista;

    void SetUp() override
    {
        // The override replaces the base SetUp, so it has to be called by hand. It connects the
        // module and sets Liste, which Modello needs.
        ExportCRM::SetUp();
        // One account per refusal; 02 is blocked.
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Clienti (IdConto, RagioneSociale, Indirizzo) VALUES ('00000001', 'Uno', 'Via Uno'), ('00000002', 'Due', ''),
  ('00000003', 'Tre', ''), ('00000004', 'Quattro', ''), ('00000005', 'Cinque', ''), ('00000006', 'Sei', '');
INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomFlBloccata, xcomFlMail, xcomFlFax, xcomFlSms, xcomFlTeleM)
  VALUES ('CL', '00000002', 0, 1, 0, 0, 0, 0), ('CL', '00000003', 0, 0, 1, 0, 0, 0), ('CL', '00000004', 0, 0, 0, 1, 0, 0),
  ('CL', '00000005', 0, 0, 0, 0, 1, 0), ('CL', '00000006', 0, 0, 0, 0, 0, 1);
INSERT INTO xcom_ListaInvioR (KConta, IdLista, IdContoTp, IdConto, RagioneSociale, EMail)
  VALUES (1, 'L1', 'CL', '00000001', 'Rossi "il grande"; srl', 'a@b.it'), (2, 'L1', 'CL', '00000002', 'Due', ''),
  (3, 'L1', 'CL', '00000003', 'Tre', ''), (4, 'L1', 'CL', '00000004', 'Quattro', ''),
  (5, 'L1', 'CL', '00000005', 'Cinque', ''), (6, 'L1', 'CL', '00000006', 'Sei', ''),
  (7, 'L2', 'CL', '00000001', 'Altra lista', '');
)"));
        // The export takes the list to write from this dataset's record. Row 7 belongs to L2 and
        // must never show up in the results.
        Lista.FieldDefs.Add(QStringLiteral("IdLista"), ftWideString, 22);
        Lista.CreateDataSet();
        Lista.AppendRecord({QStringLiteral("L1")});
    }
    void Modello()
    {
        // {WHERE} marks where the condition goes. The aliases R and A are part of the contract,
        // since the condition names R.IdLista and the A.xcomFl columns. IdConto comes first
        // because Conti reads the first column.
        Scrivi(Liste + QStringLiteral("ListaInvio.SQL"),
               "/* Destinatari della lista */\r\nSELECT R.IdConto, R.RagioneSociale, R.EMail\r\nFROM "
               "xcom_ListaInvioR R\r\n"
               "LEFT JOIN vXCOM_Anagrafiche A ON (A.IdContoTp = R.IdContoTp AND A.IdConto = R.IdConto)\r\n"
               "{WHERE}\r\nORDER BY R.IdConto\r\n");
    }
    QStringList Conti(const QString &file)
    {
        QString testo;
        EXPECT_TRUE(LeggiFileTesto(file, testo));
        QStringList conti;
        // The header line is skipped, then the text between the first two quotes is cut to its
        // last character: "00000003";"Tre" gives 3. This holds only while the accounts differ in
        // their last digit.
        for (const QString &riga : testo.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1))
            conti << riga.section(QLatin1Char('"'), 1, 1).right(1);
        return conti;
    }
};

} // namespace

TEST_F(ListaCRM, CondizioneEFlTipo)
{
    EXPECT_EQ(CondizioneExportLista(QStringLiteral("L'1"), 0), QStringLiteral("R.IdLista = N'L''1'"));
    // The double space and the trailing one belong to the compared text.
    EXPECT_EQ(CondizioneExportLista(QStringLiteral("L1"), 2),
              QStringLiteral("R.IdLista = N'L1' AND A.xcomFlBloccata = 0  AND A.xcomFlFax = 0 "));
    Modello();
    struct Caso {
        int flTipo;
        QStringList conti;
    };
    // Type 0 adds no condition on the account, so even the blocked 2 stays. Types 1 to 4 drop
    // account 2 plus the one refusing that channel: type 1 loses 2 and 3, type 4 loses 2 and 6.
    // Account 1 has no row in xcom_DatiAggCFP and still passes, so a missing row counts as no
    // refusal.
    const Caso casi[] = {
        {0, {"1", "2", "3", "4", "5", "6"}}, {1, {"1", "4", "5", "6"}}, {2, {"1", "3", "5", "6"}},
        {3, {"1", "3", "4", "6"}},           {4, {"1", "3", "4", "5"}},
    };
    for (const Caso &c : casi) {
        const QString file = File("lista.csv");
        Modulo.LIS_ExportLista(&Lista, file, c.flTipo, 0);
        EXPECT_EQ(Conti(file), c.conti) << c.flTipo;
    }
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

TEST_F(ListaCRM, ByteDelFileDiTesto)
{
    Modello();
    const QString file = File("lista.csv");
    Scrivi(file, "un contenuto più lungo di quello che lo sostituisce, che non deve restare in coda al file");
    // Two rows remain: one with quotes and a semicolon inside a value, the other with an accented
    // letter and an empty address.
    Ditta.Esegui(QStringLiteral("DELETE FROM xcom_ListaInvioR WHERE KConta > 2;"
                                "UPDATE xcom_ListaInvioR SET RagioneSociale = 'Caffè' WHERE KConta = 2;"));
    Modulo.LIS_ExportLista(&Lista, file, 0, 0);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Windows-1252, every value quoted and followed by ";", an inner quote doubled.
    EXPECT_EQ(f.readAll(), QByteArray("\"IdConto\";\"RagioneSociale\";\"EMail\";\r\n"
                                      "\"00000001\";\"Rossi \"\"il grande\"\"; srl\";\"a@b.it\";\r\n"
                                      "\"00000002\";\"Caff\xE8\";\"\";\r\n"));
    // Closed here so that the same object can be opened again on the file the next export writes.
    f.close();
    // A character outside the code page: UTF-8 with its mark, nothing lost.
    Ditta.Esegui(QStringLiteral("UPDATE xcom_ListaInvioR SET RagioneSociale = 'Łódź' WHERE KConta = 2;"));
    Modulo.LIS_ExportLista(&Lista, file, 0, 0);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray dati = f.readAll();
    EXPECT_TRUE(dati.startsWith("\xEF\xBB\xBF\"IdConto\";")) << dati.left(20).toHex().toStdString();
    EXPECT_TRUE(dati.endsWith(QStringLiteral("\"00000002\";\"Łódź\";\"\";\r\n").toUtf8()));
}

// Names from imported lists and web forms that a spreadsheet would run as formulas reach the CSV
// file as text behind an apostrophe; the numbers of the list stay numbers.
TEST_F(ListaCRM, FormuleNelCsvComeTesto)
{
    // KConta leads this template to put a numeric column in the file, which the shared one lacks.
    Scrivi(Liste + QStringLiteral("ListaInvio.SQL"),
           "SELECT R.KConta, R.RagioneSociale, R.EMail\r\nFROM xcom_ListaInvioR R\r\n"
           "LEFT JOIN vXCOM_Anagrafiche A ON (A.IdContoTp = R.IdContoTp AND A.IdConto = R.IdConto)\r\n"
           "{WHERE}\r\nORDER BY R.KConta\r\n");
    // Doubled apostrophes are SQL escapes: the stored name holds single ones around /C calc. Row 4
    // has its equals sign in the middle, and only the first character decides, so it must come out
    // unchanged.
    Ditta.Esegui(QStringLiteral("DELETE FROM xcom_ListaInvioR WHERE KConta > 4;"
                                "UPDATE xcom_ListaInvioR SET RagioneSociale = '=HYPERLINK(\"http://x.it\";\"clic\")' "
                                "WHERE KConta = 1;"
                                "UPDATE xcom_ListaInvioR SET RagioneSociale = '=cmd|''/C calc''!A0', EMail = '@x' "
                                "WHERE KConta = 2;"
                                "UPDATE xcom_ListaInvioR SET RagioneSociale = '+39 Bar', EMail = '-1+1' WHERE KConta = 3;"
                                "UPDATE xcom_ListaInvioR SET RagioneSociale = 'Bar = Sport' WHERE KConta = 4;"));
    const QString file = File("formule.csv");
    Modulo.LIS_ExportLista(&Lista, file, 0, 0);
    QString testo;
    ASSERT_TRUE(LeggiFileTesto(file, testo));
    // The added apostrophe stands inside the quotes, and the value's own quotes are still doubled
    // after it. "-1+1" gets one too, because it comes from a text field.
    EXPECT_EQ(testo, QStringLiteral("\"KConta\";\"RagioneSociale\";\"EMail\";\r\n"
                                    "\"1\";\"'=HYPERLINK(\"\"http://x.it\"\";\"\"clic\"\")\";\"a@b.it\";\r\n"
                                    "\"2\";\"'=cmd|'/C calc'!A0\";\"'@x\";\r\n"
                                    "\"3\";\"'+39 Bar\";\"'-1+1\";\r\n"
                                    "\"4\";\"Bar = Sport\";\"\";\r\n"));
}

TEST_F(ListaCRM, SenzaModelloLaQueryStandardEFoglio)
{
    KP7_SENZA_XLSX_SOTTO_ASAN();
    // A destination of the first account is a row of the accounts' view of its own: the account is
    // still written once, with its own address.
    Ditta.Esegui(QStringLiteral("INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, RagioneSociale, "
                                "Indirizzo) VALUES ('CL', '00000001', 1, 'Magazzino', 'Via Due');"));
    const QString file = File("lista.xlsx");
    // Modello isn't called, so no template exists: unlike the movements, a list then falls back on
    // a built-in query. The last argument selects the output, 1 for a workbook and 0 for text.
    // Type 1 keeps accounts 1, 4, 5 and 6, filling rows 2 to 5; a second row for account 1 would
    // reach A6.
    Modulo.LIS_ExportLista(&Lista, file, 1, 1);
    const QMap<QString, QString> c = Celle(file);
    EXPECT_EQ(c.value("A1"), QStringLiteral("KConta"));
    EXPECT_EQ(c.value("K1"), QStringLiteral("Indirizzo"));
    EXPECT_EQ(c.value("D2"), QStringLiteral("00000001"));
    EXPECT_EQ(c.value("K2"), QStringLiteral("Via Uno"));
    EXPECT_EQ(c.value("D5"), QStringLiteral("00000006"));
    EXPECT_FALSE(c.contains("A6"));
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Apro il file generato ?"));

    // Any other kind of export writes nothing.
    Modulo.LIS_ExportLista(&Lista, File("niente.csv"), 0, 2);
    EXPECT_FALSE(QFileInfo::exists(File("niente.csv")));

    // A template without its place for the condition would export every list.
    Scrivi(Liste + QStringLiteral("ListaInvio.SQL"), "SELECT * FROM xcom_ListaInvioR R\r\n");
    // The exception comes before the file is created, so no partial export is left behind.
    EXPECT_THROW(Modulo.LIS_ExportLista(&Lista, File("tutte.csv"), 0, 0), EXError);
    EXPECT_FALSE(QFileInfo::exists(File("tutte.csv")));
}
