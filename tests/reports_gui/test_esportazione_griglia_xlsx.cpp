/*
 * Checks the export of a grid to .xlsx at two levels: first the column and data streams that
 * describe the grid, then the sheet XML read back from the finished archive. The tests share
 * GrigliaClienti, a small dataset with a hidden column and a column without a field. The last test
 * goes through the refusals, comparing the EXError texts and making sure that no file is left
 * behind.
 */
#include "reports/archiving/esportazione_griglia_xlsx.h"

#include "base/errori.h"
#include "base/flusso_dataset.h"
#include "data/client_dataset.h"
#include "data/dataset.h"
#include "sanitizzatori.h"
#include "ui/controls/griglia.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

// An .xlsx file is a zip archive, so the sheet can be read as one of its entries. A failure at any
// step gives an empty array, which the caller has to test before searching the text.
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

// An empty result means that no EXError was thrown. Exceptions of other types pass through and
// fail the test.
QString Messaggio(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EXError &e) {
        return e.Message();
    }
    return QString();
}

// Three customers; the grid shows the code and the amount, hides the date and has a column whose
// field the dataset does not have.
struct GrigliaClienti {
    // The order matters: members are destroyed in reverse, so the grid goes before its source and
    // the source before the dataset it points to.
    TXCustomClientDataSet Dati;
    TDataSource Sorgente;
    TKDBGriglia Griglia;

    GrigliaClienti()
    {
        Dati.FieldDefs.Add(QStringLiteral("Codice"), ftWideString, 10);
        Dati.FieldDefs.Add(QStringLiteral("Importo"), ftFloat);
        Dati.FieldDefs.Add(QStringLiteral("Data"), ftDateTime);
        Dati.FieldDefs.Add(QStringLiteral("Nota"), ftWideMemo);
        Dati.CreateDataSet();
        // The values are picked for the checks that follow: leading zeros are lost if the code
        // becomes a number, the note holds a line break, and the date number must not turn up in
        // the sheet. The next records add a null amount, a null date and a negative value.
        Dati.AppendRecord({QStringLiteral("00123"), 1234.5, 45292.0, QStringLiteral("prima\nseconda")});
        Dati.AppendRecord({QStringLiteral("00200"), QVariant(), 45293.0, QVariant()});
        Dati.AppendRecord({QStringLiteral("00300"), -2.25, QVariant(), QStringLiteral("terza")});
        Sorgente.SetDataSet(&Dati);
        Griglia.SetDataSource(&Sorgente);
        TColonnaGriglia &codice = Griglia.Columns().Add(QStringLiteral("Codice"));
        codice.Title = QStringLiteral("Codice cliente");
        Griglia.Columns().Add(QStringLiteral("Importo")).Alignment = Qt::AlignRight;
        Griglia.Columns().Add(QStringLiteral("Data")).Visible = false;
        TColonnaGriglia &extra = Griglia.Columns().Add(QStringLiteral("Provvigione"));
        extra.Title = QStringLiteral("Provvigione");
        extra.Alignment = Qt::AlignHCenter;
        Griglia.Columns().Add(QStringLiteral("Nota"));
        // The cursor rests on the middle record: a copy that failed to put it back would leave it
        // at the first or the last one, and both differ from 2.
        Dati.SetRecNo(2);
    }
};

}  // namespace

TEST(EsportazioneGrigliaXlsx, FlussiDelleColonneVisibiliEDelleRighe)
{
    GrigliaClienti g;
    QByteArray colonne;
    ColonneGrigliaInFlusso(&g.Griglia, colonne);
    // Hidden "Data" is not described; "Provvigione" is, without a field behind it.
    TXLettoreValori v(colonne);
    // Alignment travels as a number: 0 for the columns that set none, 1 for right and 2 for
    // centred.
    struct Attesa {
        const char *campo, *titolo;
        int allineamento;
    };
    const Attesa attese[] = {{"Codice", "Codice cliente", 0}, {"Importo", "Importo", 1},
                             {"Provvigione", "Provvigione", 2}, {"Nota", "Nota", 0}};
    for (const Attesa &a : attese) {
        // Each column is preceded by a true flag and the list is closed by a false one. The values
        // have to be read in the order written: flag, field, title, alignment.
        ASSERT_TRUE(v.Booleano());
        EXPECT_EQ(v.Testo(), QString::fromUtf8(a.campo));
        EXPECT_EQ(v.Testo(), QString::fromUtf8(a.titolo));
        EXPECT_EQ(v.Intero(), a.allineamento);
    }
    EXPECT_FALSE(v.Booleano());
    EXPECT_TRUE(v.Finito());

    QByteArray dati;
    DatiGrigliaInFlusso(&g.Griglia, dati);
    TXLettoreFlussoDataset d(dati);
    d.LeggiIntestazione();
    // Four columns are described but only three fields are sent: "Provvigione" has no field to
    // read from and "Data" is hidden.
    ASSERT_EQ(d.Campi().size(), 3);
    EXPECT_EQ(d.Campi()[0].Nome, QStringLiteral("Codice"));
    EXPECT_EQ(d.Campi()[0].Tipo, TipoFlusso::WideString);
    EXPECT_EQ(d.Campi()[0].Size, 10);
    EXPECT_EQ(d.Campi()[1].Nome, QStringLiteral("Importo"));
    EXPECT_EQ(d.Campi()[1].Tipo, TipoFlusso::Float);
    EXPECT_EQ(d.Campi()[2].Nome, QStringLiteral("Nota"));
    EXPECT_EQ(d.NumeroRecord(), 3);
    // One slot for each of the three fields; the loop overwrites them with every record and ends
    // when LeggiRecord returns false.
    QVariant r[3];
    QStringList codici;
    while (d.LeggiRecord(r))
        codici << r[0].toString();
    EXPECT_EQ(codici, QStringList({"00123", "00200", "00300"}));
    // The copy puts the record back.
    EXPECT_EQ(g.Dati.RecNo(), 2);
    // The controls must be enabled again after the copy, otherwise the grid would stop following
    // its dataset.
    EXPECT_FALSE(g.Dati.ControlsDisabled());
}

TEST(EsportazioneGrigliaXlsx, IlFoglioRiletto)
{
    KP7_SENZA_XLSX_SOTTO_ASAN();
    GrigliaClienti g;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("clienti.xlsx"));
    TXlsExportCaller::ExportGridToXlsx(&g.Griglia, file);
    const QString xml = QString::fromUtf8(LeggiVoce(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    ASSERT_FALSE(xml.isEmpty());
    // Finds the cell by its reference, skips its other attributes and expects the content right
    // after the tag. The content is itself a pattern, which the note in D2 uses to allow
    // attributes on its text element.
    const auto cella = [&](const char *rif, const QString &contenuto) {
        return xml.contains(QRegularExpression(QStringLiteral("<c r=\"%1\"[^>]*>%2").arg(QLatin1String(rif), contenuto)));
    };
    EXPECT_TRUE(cella("A1", QStringLiteral("<is><t>Codice cliente</t>"))) << qPrintable(xml);
    EXPECT_TRUE(cella("B1", QStringLiteral("<is><t>Importo</t>")));
    EXPECT_TRUE(cella("C1", QStringLiteral("<is><t>Provvigione</t>")));
    EXPECT_TRUE(cella("D1", QStringLiteral("<is><t>Nota</t>")));
    // Titles take row 1, so record n is on row n + 1 and the third customer is on row 4. The code
    // is stored as text, which keeps its zeros.
    EXPECT_TRUE(cella("A2", QStringLiteral("<is><t>00123</t>")));
    EXPECT_TRUE(cella("B2", QStringLiteral("<v>1234.5</v>")));
    EXPECT_TRUE(cella("D2", QStringLiteral("<is><t[^>]*>prima\nseconda</t>")));
    EXPECT_TRUE(cella("B4", QStringLiteral("<v>-2.25</v>")));
    EXPECT_TRUE(cella("A4", QStringLiteral("<is><t>00300</t>")));
    // The described column without a field has only its title; the hidden dates are nowhere.
    EXPECT_FALSE(xml.contains(QStringLiteral("r=\"C2\"")));
    // Four visible columns fill A to D, so a cell in E1 would mean that the hidden one had been
    // exported too.
    EXPECT_FALSE(xml.contains(QStringLiteral("r=\"E1\"")));
    EXPECT_FALSE(xml.contains(QStringLiteral("45292")));
}

TEST(EsportazioneGrigliaXlsx, Rifiuti)
{
    GrigliaClienti g;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.xlsx"));

    // The handler does nothing, yet its being assigned is enough for the refusal. It is removed
    // afterwards so that the later cases do not stop at this same check.
    g.Griglia.OnEsportaRigo = [](TDataSet *, bool, const QString &, QString &) {};
    EXPECT_EQ(Messaggio([&] { TXlsExportCaller::ExportGridToXlsx(&g.Griglia, file); }),
              QStringLiteral("Non è possibile esportare una griglia con l'evento OnEsportaRigo assegnato."));
    g.Griglia.OnEsportaRigo = nullptr;

    // A layer that cannot be created: every call is refused, nothing is written.
    const auto senza = [] { return std::unique_ptr<IXlsExport>(); };
    EXPECT_EQ(Messaggio([&] { TXlsExportCaller::ExportGridToXlsx(&g.Griglia, file, senza); }),
              QStringLiteral("Interfaccia non creata."));
    TXlsExportCaller caller(senza);
    // Building the caller without a layer does not throw; the refusal comes when it is used.
    EXPECT_FALSE(caller.HaInterfaccia());
    EXPECT_EQ(Messaggio([&] { caller.SaveToFile(); }), QStringLiteral("Interfaccia non creata."));
    EXPECT_FALSE(QFile::exists(file));

    // The layer's own refusal reaches the caller: a data stream cut short.
    TXlsExportCaller tronco;
    QByteArray colonne;
    ColonneGrigliaInFlusso(&g.Griglia, colonne);
    // The columns are valid, so the error can only come from the data, which ends after two bytes.
    // The text belongs to the layer, so the check just wants it not to be empty.
    tronco.ColumnsStream().write(colonne);
    tronco.DataStream().write("\x04\x03");
    tronco.FileName(file);
    EXPECT_FALSE(Messaggio([&] { tronco.SaveToFile(); }).isEmpty());

    TKDBGriglia senzaDati;
    // Covers both halves of the message: senzaDati never had a dataset, while the other grid has
    // one that is now closed.
    g.Dati.Close();
    for (TKDBGriglia *griglia : {&senzaDati, &g.Griglia})
        EXPECT_EQ(Messaggio([&] { TXlsExportCaller::ExportGridToXlsx(griglia, file); }),
                  QStringLiteral("Dataset non assegnato o non attivo."));
    EXPECT_FALSE(QFile::exists(file));
}
