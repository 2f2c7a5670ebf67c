// The import engine: loading a model, converting a line's fields, dates, renaming the imported
// file, the header split, and reading a data file into an in-memory preview.

#include "crm/lists/imports/motore_import.h"

#include "base/errori.h"
#include "base/testo_ansi.h"
#include "data/client_dataset.h"
#include "data/query.h"
#include "ditta_crm.h"
#include "ui/forms/messaggi.h"
#include "ui_scriptata.h"

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// After the equals sign come the label, the required flag and, from the sixth part on, the format,
// position, length and decimals of the target: the budget's "N|1|2|3" gives position 1, length 2
// and decimals 3. The remark, the line with no equals sign and the blank one must not become
// targets.
const char *DefinizioneLead = "; targets of the lead import\r\n"
                              "xcom_Lead.RagioneSociale=Ragione sociale|1|0|||A|0|50|0|obbligatoria\r\n"
                              "Localita=Località|0|0|||A\r\n"
                              "PartitaIVA=Partita IVA|0|0|||A\r\n"
                              "xcom_DatiAggCFP.xcomImportoBudget=Budget|0|0|||N|1|2|3\r\n"
                              "DataObsoleto=Obsoleto|0|0|||D\r\n"
                              "IdStato=Stato|0|0|||I\r\n"
                              "Note01=Note|0|0|||M\r\n"
                              "riga senza uguale\r\n"
                              "\r\n";

// Returns void because a fatal gtest assertion can only leave a function that returns nothing. A
// failed open ends this helper, not the test that called it.
void Scrivi(const QString &file, const QByteArray &dati)
{
    // WriteOnly truncates, so a name can be written again with shorter content. The file is
    // flushed and closed when f goes out of scope, before the caller reads it.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dati);
}

// The position counts from zero: the ordinal of the field in a delimited line, the offset of its
// first character in a fixed-width one. The length matters for fixed width, so delimited cases
// leave it at 0.
TConfigImportCampi Campo(const char *formato, int pos, int len = 0)
{
    TConfigImportCampi c;
    c.NomeCampoKP7 = QStringLiteral("X");
    c.FormatoCampo = QLatin1String(formato);
    c.SpzCampoSEQ = pos;
    c.LenCampoSEQ = len;
    return c;
}

} // namespace

TEST(ModelloImport, LetturaDelTestoStruttura)
{
    // The text mixes good entries with ones to be passed over or read leniently: a key in lower
    // case, a flag given as 7, a position that is no number, a target associated twice, an unknown
    // target and a field the file does not have.
    const QString struttura = QStringLiteral("[Generale]\r\nFlFormato=0\r\nSepDecimale=,\r\nSepMigliaia=.\r\n"
                                             "FormatoDate=ddmmyyyy\r\nSeparatore=;\r\nflintestazione=True\r\n"
                                             "FillingZeri=7\r\nPathFile=C:\\dati\\lead.txt\r\n"
                                             "[StrutturaFile]\r\nNome=0|0\r\nCitta=1|0\r\nPIVA=2|0\r\nImporto=x|y\r\n"
                                             "[Associazioni]\r\nlocalita=Citta\r\nxcom_Lead.RagioneSociale=Nome\r\n"
                                             "Localita=PIVA\r\nSconosciuto=Nome\r\nPartitaIVA=Manca\r\n"
                                             "xcom_DatiAggCFP.xcomImportoBudget=Importo\r\n");
    TListaCampiImport campi;
    TConfigImportGenerale g;
    // The definition is decoded from UTF-8 because its labels hold accented letters.
    CaricaModelloDaTesti(struttura, RigheDefinizioneImport(QString::fromUtf8(DefinizioneLead)), campi, g);
    EXPECT_EQ(g.FormatoSEQ, 0);
    EXPECT_EQ(g.SepDecimale, QStringLiteral(","));
    EXPECT_EQ(g.Separatore, QStringLiteral(";"));
    // The key is written "flintestazione" in the text, so keys are found whatever their case.
    // FillingZeri=7 below is true because a non-zero number counts as true.
    EXPECT_TRUE(g.Intestazione);
    EXPECT_TRUE(g.FillingZeri);
    EXPECT_EQ(g.PathFileSEQ, QStringLiteral("C:\\dati\\lead.txt"));
    // Counts the entries of [StrutturaFile], Importo included although its "x|y" cannot be read,
    // and not the associations.
    EXPECT_EQ(g.NrCampiSEQ, 4);
    // Fill order is the association order; the second "Localita" and the unknown target or field
    // are left out.
    ASSERT_EQ(campi.size(), 3);
    // The name stays as the association spells it, while the match with the definition's
    // "Localita" ignores case. That is also why the later "Localita=PIVA" counts as a duplicate
    // and the first one wins.
    EXPECT_EQ(campi[0].NomeCampoKP7, QStringLiteral("localita"));
    EXPECT_EQ(campi[0].NomeCampoSEQ, QStringLiteral("Citta"));
    EXPECT_EQ(campi[0].SpzCampoSEQ, 1);
    // A target written as table.field is split at the dot: the table goes here and the bare field
    // name into NomeCampoKP7.
    EXPECT_EQ(campi[1].TabOrigine, QStringLiteral("xcom_Lead"));
    EXPECT_EQ(campi[1].NomeCampoKP7, QStringLiteral("RagioneSociale"));
    EXPECT_TRUE(campi[1].Obbligatorio);
    EXPECT_EQ(campi[1].LenCampoKP7, 50);
    EXPECT_EQ(campi[2].NomeCampoKP7, QStringLiteral("xcomImportoBudget"));
    EXPECT_EQ(campi[2].FormatoCampo, QStringLiteral("N"));
    EXPECT_EQ(campi[2].SpzCampoKP7, 1);
    EXPECT_EQ(campi[2].DcmCampoKP7, 3);
    EXPECT_EQ(campi[2].SpzCampoSEQ, 0);  // "x|y": not integers
    EXPECT_EQ(campi[2].LenCampoSEQ, 0);

    // True is the word "true" in either spelling or a non-zero integer, negative ones included.
    // Other words, such as "si", and the empty text are false.
    const struct {
        const char *testo;
        bool vero;
    } booleani[] = {{"True", true}, {"true", true}, {"1", true}, {"-3", true}, {"0", false},
                    {"False", false}, {"si", false}, {"", false}};
    for (const auto &b : booleani)
        EXPECT_EQ(BooleanoImport(QLatin1String(b.testo)), b.vero) << b.testo;

    // Junk gives the defaults, never a crash.
    CaricaModelloDaTesti(QStringLiteral("[[[\r\n=\r\nFlFormato=abc\r\n[Associazioni]\r\n==\r\n"), {}, campi, g);
    EXPECT_EQ(g.FormatoSEQ, 0);
    EXPECT_TRUE(campi.isEmpty());
}

TEST(ModelloImport, CaricamentoDallaTabellaEDallaDefinizione)
{
    UiScriptata ui;
    DittaCRM ditta;
    // The line ends are joined in with char(13) and char(10), as SQL string literals have no
    // backslash escapes. V01 has a row but an empty structure, which is a different failure from a
    // missing row.
    ditta.Esegui(QStringLiteral(
        "INSERT INTO xcom_ImModelli (IdModello, DsModello, FlTipoImport, Struttura) VALUES "
        "('L01', 'Lead', 1, '[Generale]' || char(13) || char(10) || 'FlFormato=1' || char(13) || char(10) || "
        "'[StrutturaFile]' || char(13) || char(10) || 'Rag=0|10' || char(13) || char(10) || "
        "'[Associazioni]' || char(13) || char(10) || 'Localita=Rag'), ('V01', 'Vuoto', 2, '');"));
    TXQuery modelli;
    modelli.SetDatabase(&ditta.Db);
    modelli.SetSQL(QStringLiteral("SELECT * FROM xcom_ImModelli"));
    modelli.Open();

    TListaCampiImport campi;
    TConfigImportGenerale g;
    // The four failures are, in order, an unknown model, an empty structure, a missing definition
    // file and an empty model code. The messages are checked by index below, so the order of the
    // calls must match. The third works as a failure because Lead.xdef is not written until later.
    EXPECT_FALSE(CaricaModelloImport(1, &modelli, QStringLiteral("ZZZ"), ditta.Custom, campi, g));
    EXPECT_FALSE(CaricaModelloImport(2, &modelli, QStringLiteral("V01"), ditta.Custom, campi, g));
    EXPECT_FALSE(CaricaModelloImport(1, &modelli, QStringLiteral("L01"), ditta.Custom, campi, g));
    EXPECT_FALSE(CaricaModelloImport(50, &modelli, QString(), ditta.Custom, campi, g));
    ASSERT_EQ(ui.MessaggiPersonalizzati.size(), 4);
    // The name inside the message follows the import type passed in, not the model: 1 gives Lead,
    // 2 Clienti Provvisori and 50 Ritorni Invii (MailUp).
    EXPECT_EQ(ui.MessaggiPersonalizzati[0].testo, QStringLiteral("Modello per importazione Lead non presente."));
    EXPECT_EQ(ui.MessaggiPersonalizzati[1].testo, QStringLiteral("Struttura dati di importazione Clienti Provvisori non definita."));
    EXPECT_EQ(ui.MessaggiPersonalizzati[2].testo, QStringLiteral("File di definizione standard Lead non presente."));
    EXPECT_EQ(ui.MessaggiPersonalizzati[3].testo, QStringLiteral("Modello per importazione Ritorni Invii (MailUp) non presente."));

    // Opening a file for writing does not create its folder, so the folder has to exist before
    // Scrivi is called.
    QDir().mkpath(ditta.Custom + QStringLiteral("Lirra"));
    Scrivi(ditta.Custom + QStringLiteral("Lirra/Lead.xdef"), QByteArray(DefinizioneLead));
    // The same call that failed above now succeeds, the definition file being the one thing that
    // changed.
    ASSERT_TRUE(CaricaModelloImport(1, &modelli, QStringLiteral("L01"), ditta.Custom, campi, g));
    EXPECT_EQ(g.FormatoSEQ, 1);
    ASSERT_EQ(campi.size(), 1);
    // "Rag=0|10" reads as offset 0 and length 10, and the association with Rag carries both to the
    // Localita column.
    EXPECT_EQ(campi[0].LenCampoSEQ, 10);
}

TEST(ConversioneImport, CampiDelimitatiEAPosizioneFissa)
{
    TConfigImportGenerale delim;
    delim.Separatore = QStringLiteral(";");
    TConfigImportGenerale fisso;
    fisso.FormatoSEQ = 1;
    // Delimited values are trimmed, and a position past the last field or below zero gives an
    // empty text. Fixed-width ones take what the line still has: offset 3 and length 4 give "3456"
    // from ten characters, "345" from six and nothing from three. Blanks inside a value stay, and
    // length 0 gives nothing.
    const struct {
        const TConfigImportGenerale *g;
        const char *riga;
        int pos, len;
        const char *atteso;
    } casi[] = {
        {&delim, "a;b;c", 0, 0, "a"},     {&delim, " a ; b ;c", 1, 0, "b"}, {&delim, "a;b;c", 2, 0, "c"},
        {&delim, "a;;c", 1, 0, ""},       {&delim, "a;b", 2, 0, ""},        {&delim, "", 0, 0, ""},
        {&delim, "a;b;c;d;e", 4, 0, "e"}, {&delim, "a;b", -1, 0, ""},       {&fisso, "0123456789", 3, 4, "3456"},
        {&fisso, "012345", 3, 4, "345"},  {&fisso, "012", 3, 4, ""},        {&fisso, "01  45 ", 1, 5, "1  45"},
        {&fisso, "0123", 0, 0, ""},
    };
    // One variable serves the whole table, so a conversion that left it untouched would show the
    // previous value. The empty result of "a;;c", for instance, comes right after a "c".
    QString v;
    for (const auto &c : casi) {
        ConvertiCampoImport(QLatin1String(c.riga), *c.g, Campo("A", c.pos, c.len), v);
        EXPECT_EQ(v, QLatin1String(c.atteso)) << c.riga << " " << c.pos;
    }
}

TEST(ConversioneImport, NumeriMemoEDate)
{
    TConfigImportGenerale g;
    g.Separatore = QStringLiteral(";");
    g.SepMigliaia = QStringLiteral(".");
    g.SepDecimale = QStringLiteral(",");
    g.FormatoDate = QStringLiteral("ddmmyyyy");
    // The model's separators say how the file writes numbers; these settings say how the converted
    // text must be written. Without them the result has a decimal comma.
    TFormatSettings punto;
    punto.DecimalSeparator = QLatin1Char('.');
    QString v;
    // The thousands point is dropped and the decimal comma becomes the output separator:
    // "1.234,56" turns into "1234,56" here and "1234.56" with punto. StrToFloat must then be given
    // the same settings to read it back.
    ConvertiCampoImport(QStringLiteral("1.234,56"), g, Campo("N", 0), v);
    EXPECT_EQ(v, QStringLiteral("1234,56"));
    EXPECT_DOUBLE_EQ(StrToFloat(v), 1234.56);
    ConvertiCampoImport(QStringLiteral("1.234,56"), g, Campo("N", 0), v, punto);
    EXPECT_EQ(v, QStringLiteral("1234.56"));
    EXPECT_DOUBLE_EQ(StrToFloat(v, punto), 1234.56);

    // Character 1 stands for a line break inside a memo, since a real one would end the line of
    // the data file. The conversion turns it into CR LF.
    ConvertiCampoImport(QStringLiteral("prima") + QChar(1) + QStringLiteral("seconda"), g, Campo("M", 0), v);
    EXPECT_EQ(v, QStringLiteral("prima\r\nseconda"));
    ConvertiCampoImport(QStringLiteral("x;31122024"), g, Campo("D", 1), v);
    EXPECT_EQ(v, QStringLiteral("31/12/2024"));
    // An unreadable date keeps its text.
    ConvertiCampoImport(QStringLiteral("31022024"), g, Campo("D", 0), v);
    EXPECT_EQ(v, QStringLiteral("31022024"));
    // An integer column is trimmed but stays text at this stage, so its leading zeros survive.
    ConvertiCampoImport(QStringLiteral(" 0012 "), g, Campo("I", 0), v);
    EXPECT_EQ(v, QStringLiteral("0012"));
}

TEST(ConversioneImport, DateConEsenzaSeparatori)
{
    // Taken from the clock because a date without a year, such as "31/12", is completed with the
    // current one.
    const QString anno = QString::number(QDate::currentDate().year());
    const struct {
        const char *valore, *formato;
        bool ok;
        QString atteso;
    } casi[] = {
        {"31122024", "ddmmyyyy", true, QStringLiteral("31/12/2024")},
        {"20241231", "yyyymmdd", true, QStringLiteral("31/12/2024")},
        {"20241231999", "YYYYMMDD", true, QStringLiteral("31/12/2024")},
        {"12312024", "mmddyyyy", true, QStringLiteral("31/12/2024")},
        {"31/12/2024", "dd/mm/yyyy", true, QStringLiteral("31/12/2024")},
        {"2024/12/31", "yyyy/mm/dd", true, QStringLiteral("31/12/2024")},
        {"31/12", "dd/mm/yyyy", true, QStringLiteral("31/12/") + anno},
        {"31.12.2024", "dd.mm.yyyy", false, QStringLiteral("31.12.2024")},
        {"31/02/2024", "dd/mm/yyyy", false, QStringLiteral("31/02/2024")},
        {"", "dd/mm/yyyy", false, QString()},
        {"31122024", "", false, QStringLiteral("31122024")},
        {"abc", "ddmmyyyy", false, QStringLiteral("abc")},
    };
    for (const auto &c : casi) {
        // The conversion overwrites its argument, so each case works on its own copy and both the
        // result flag and the text left behind are checked.
        QString v = QLatin1String(c.valore);
        EXPECT_EQ(ConvertiDataImport(v, QLatin1String(c.formato)), c.ok) << c.valore << " " << c.formato;
        EXPECT_EQ(v, c.atteso) << c.valore;
    }
    // The letters' case does not matter. Dots do count as separators in this test of the format,
    // even though the conversion above turns a dotted date down.
    EXPECT_FALSE(FormatoDataConSeparatori(QStringLiteral("ddMMyyYY")));
    EXPECT_TRUE(FormatoDataConSeparatori(QStringLiteral("dd.mm.yyyy")));
}

TEST(RinominaImport, NomeConDataEOraEFallimento)
{
    // The stamp is date, time and milliseconds run together: 20240329, 153012 and 123 make the
    // seventeen digits expected below.
    const QDateTime t(QDate(2024, 3, 29), QTime(15, 30, 12, 123));
    EXPECT_EQ(NomeFileImportRinominato(QStringLiteral("/d/clienti.txt"), t),
              QStringLiteral("/d/clienti_20240329153012123.txt"));
    // The stem ends at the first dot and the extension starts at the last, so the "2024" between
    // them is lost. A name without a dot gets the stamp and no trailing dot.
    EXPECT_EQ(NomeFileImportRinominato(QStringLiteral("/d/lead.2024.txt"), t),
              QStringLiteral("/d/lead_20240329153012123.txt"));
    EXPECT_EQ(NomeFileImportRinominato(QStringLiteral("/d/ritorni"), t), QStringLiteral("/d/ritorni_20240329153012123"));

    UiScriptata ui;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lead.2024.txt"));
    Scrivi(file, "x");
    EXPECT_TRUE(RinominaFileImport(file));
    EXPECT_FALSE(QFile::exists(file));
    const QStringList rimasti = QDir(dir.path()).entryList(QDir::Files);
    ASSERT_EQ(rimasti.size(), 1);
    // The real rename takes the time from the clock, so the test can check just the shape: eight
    // digits of date, six of time and three of milliseconds.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^lead_\\d{17}\\.txt$")).match(rimasti[0]).hasMatch()) << rimasti[0].toStdString();
    EXPECT_TRUE(ui.MessaggiPersonalizzati.isEmpty());

    // The first call has moved the file away, so repeating it with the old name is a rename that
    // must fail, with one message.
    EXPECT_FALSE(RinominaFileImport(file));
    ASSERT_EQ(ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(ui.MessaggiPersonalizzati[0].testo, QStringLiteral("Errore in fase di modifica al nome del file di import"));
    // An empty name means there is nothing to rename, and that counts as success.
    EXPECT_TRUE(RinominaFileImport(QString()));
}

TEST(StrutturaImport, IntestazioneDivisaInCampi)
{
    // The result has the same form as the [StrutturaFile] entries of a model: trimmed name,
    // position from zero and length, which is 0 for a delimited file.
    EXPECT_EQ(StrutturaDaIntestazione(QStringLiteral("Nome; Citta ;Email"), QStringLiteral(";")),
              (QStringList{QStringLiteral("Nome=0|0"), QStringLiteral("Citta=1|0"), QStringLiteral("Email=2|0")}));
    QStringList nomi;
    // Three hundred columns go beyond what a one-byte position could hold; the last must still be
    // numbered 299.
    for (int i = 0; i < 300; ++i)
        nomi << QStringLiteral("C%1").arg(i);
    const QStringList s = StrutturaDaIntestazione(nomi.join(QLatin1Char(',')), QStringLiteral(","));
    ASSERT_EQ(s.size(), 300);
    EXPECT_EQ(s.last(), QStringLiteral("C299=299|0"));
}

namespace {

// gtest builds a new fixture for each test, so settings, columns and preview rows changed by one
// test do not reach the next.
struct LetturaImport : ::testing::Test {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXCustomClientDataSet Anteprima;
    TConfigImportGenerale G;
    TListaCampiImport Campi;
    QStringList Log;

    LetturaImport()
    {
        Anteprima.FieldDefs.Add(QStringLiteral("RagioneSociale"), ftWideString, 50);
        Anteprima.FieldDefs.Add(QStringLiteral("Importo"), ftFloat);
        Anteprima.FieldDefs.Add(QStringLiteral("Data"), ftDateTime);
        // No import column fills this field; it gets a value only from a test's completion step,
        // which makes it a sign that the step ran on that row.
        Anteprima.FieldDefs.Add(QStringLiteral("FlSelez"), ftInteger);
        // The structure comes from the definitions added so far, so a new field has to be added
        // above this call.
        Anteprima.CreateDataSet();
        Anteprima.SetLogChanges(false);
        G.Separatore = QStringLiteral(";");
        G.SepDecimale = QStringLiteral(",");
        G.FormatoDate = QStringLiteral("dd/mm/yyyy");
        Campi << Colonna("RagioneSociale", "A", 0) << Colonna("Importo", "N", 1) << Colonna("Data", "D", 2);
    }
    // Gives the column a real target name in place of the "X" set by Campo, because the reading
    // finds the preview's field by that name.
    static TConfigImportCampi Colonna(const char *nome, const char *formato, int pos)
    {
        TConfigImportCampi c = Campo(formato, pos);
        c.NomeCampoKP7 = QLatin1String(nome);
        return c;
    }
    // The name is fixed, so a second call replaces the content of the first and just one data file
    // exists at a time.
    QString File(const QByteArray &dati)
    {
        const QString f = Dir.filePath(QStringLiteral("dati.txt"));
        Scrivi(f, dati);
        return f;
    }
    bool Leggi(const QString &file, const TPassiImport &passi = {})
    {
        return ImportaFileImport(TipoImportLead, &Anteprima, Log, G, file, Campi, passi);
    }
};

} // namespace

TEST_F(LetturaImport, RigheValoriNonValidiEIntestazione)
{
    G.Intestazione = true;
    // Switches on the check for short lines, by saying how many fields a line should have.
    G.NrCampiSEQ = 3;
    const QString f = File("Nome;Importo;Data\r\nRossi;1,5;01/02/2024\r\n\r\nBianchi;1,2,3;31/02/2024\r\nVerdi\r\n");
    int completate = 0;
    TPassiImport passi;
    // Runs while the new row can still be written and after its columns are filled, so it can both
    // read the imported values and set others.
    passi.Completamento = [&](TDataSet *ds) {
        ++completate;
        ds->FieldByName(QStringLiteral("FlSelez"))->SetAsInteger(1);
    };
    TEsitoLetturaImport esito;
    ASSERT_TRUE(ImportaFileImport(TipoImportLead, &Anteprima, Log, G, f, Campi, passi, FormatSettingsIT(), &esito));
    EXPECT_EQ(completate, 4);
    ASSERT_EQ(Anteprima.RecordCount(), 4);
    Anteprima.First();
    EXPECT_EQ(Anteprima.FieldByName(QStringLiteral("RagioneSociale"))->AsString(), QStringLiteral("Rossi"));
    EXPECT_DOUBLE_EQ(Anteprima.FieldByName(QStringLiteral("Importo"))->AsFloat(), 1.5);
    EXPECT_EQ(Anteprima.FieldByName(QStringLiteral("Data"))->AsDateTime(), EncodeDate(2024, 2, 1));
    Anteprima.Next();  // the blank line: a row of empty values, still completed
    EXPECT_EQ(Anteprima.FieldByName(QStringLiteral("RagioneSociale"))->AsString(), QString());
    EXPECT_EQ(Anteprima.FieldByName(QStringLiteral("FlSelez"))->AsInteger(), 1);
    Anteprima.Next();  // unreadable values are not turned into 0 or 1899
    EXPECT_TRUE(Anteprima.FieldByName(QStringLiteral("Importo"))->IsNull());
    EXPECT_TRUE(Anteprima.FieldByName(QStringLiteral("Data"))->IsNull());
    // Warnings are gathered during the reading and added as one entry, together with the closing
    // line, so the log has two entries however many warnings there are.
    ASSERT_EQ(Log.size(), 2);
    EXPECT_EQ(Log[0], QStringLiteral("-----> Inizio importazione lead "));
    // Short lines are imported all the same, and said: the blank one and the one of one field.
    EXPECT_EQ(Log[1], QStringLiteral("Riga 3: campi mancanti (0 di 3)\n"
                                     "Riga 4: valore non valido per Importo (1,2,3)\n"
                                     "Riga 4: valore non valido per Data (31/02/2024)\n"
                                     "Riga 5: campi mancanti (1 di 3)\n"
                                     "-----> Termine importazione lead "));
    EXPECT_EQ(esito.RigheConAvvisi, 3);
    EXPECT_FALSE(esito.FileRifiutato);
    // Collecting must end with the import, or later messages would go on being gathered instead of
    // shown.
    EXPECT_FALSE(RaccoltaMessaggiAttiva());
}

// A line with fewer fields than the model's layout is counted against the layout's entries.
TEST_F(LetturaImport, CampiMancantiSulTracciatoERiepilogo)
{
    G.NrCampiSEQ = 10;
    // The first line has ten fields, matching the layout, although only three are imported. The
    // second has one and is reported as 1 of 10.
    const QString f = File("Rossi;1;01/02/2024;a;b;c;d;e;f;g\nBianchi\n");
    TEsitoLetturaImport esito;
    ASSERT_TRUE(ImportaFileImport(TipoImportLead, &Anteprima, Log, G, f, Campi, {}, FormatSettingsIT(), &esito));
    EXPECT_EQ(Anteprima.RecordCount(), 2);
    EXPECT_EQ(Log.value(1), QStringLiteral("Riga 2: campi mancanti (1 di 10)\n-----> Termine importazione lead "));
    EXPECT_EQ(esito.RigheConAvvisi, 1);
    EXPECT_EQ(RiepilogoAvvisiImport(0), QStringLiteral("Nessun errore riscontrato nei dati importati."));
    EXPECT_EQ(RiepilogoAvvisiImport(1),
              QStringLiteral("1 riga importata ha segnalazioni: controllarle prima dell'importazione definitiva."));
    EXPECT_EQ(RiepilogoAvvisiImport(2),
              QStringLiteral("2 righe importate hanno segnalazioni: controllarle prima dell'importazione definitiva."));
    // A fixed-width model has no fields to count.
    G.FormatoSEQ = 1;
    // NrCampiSEQ is still 10 here; the fixed-width format alone brings the expected count to 0.
    EXPECT_EQ(CampiAttesiImport(G), 0);
}

// The accented letters of a UTF-8 file without mark reach the preview as they were written; a
// workbook given for a text file is refused before its first line, and said so.
TEST_F(LetturaImport, Utf8SenzaMarcaEFileNonDiTesto)
{
    // A hexadecimal escape in C++ takes in as many hex digits as follow it, so the character after
    // each accented letter must not be one. Here they are blanks and a semicolon.
    ASSERT_TRUE(Leggi(File("Societ\xC3\xA0 Cant\xC3\xB9 Forl\xC3\xAC;1;01/02/2024\r\n")));
    ASSERT_EQ(Anteprima.RecordCount(), 1);
    EXPECT_EQ(Anteprima.FieldByName(QStringLiteral("RagioneSociale"))->AsString(), QStringLiteral("Società Cantù Forlì"));

    Log.clear();
    TEsitoLetturaImport esito;
    // The length is given because the data has zero bytes, at which a plain C string would end:
    // fourteen bytes of header, starting with the ZIP signature, and fourteen letters.
    const QString xlsx = File(QByteArray("PK\x03\x04\x14\x00\x06\x00\x08\x00\x00\x00!\x00RagioneSociale", 28));
    EXPECT_FALSE(ImportaFileImport(TipoImportLead, &Anteprima, Log, G, xlsx, Campi, {}, FormatSettingsIT(), &esito));
    EXPECT_TRUE(esito.FileRifiutato);
    EXPECT_EQ(Anteprima.RecordCount(), 1);  // nothing appended to what was there
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_TRUE(Ui.MessaggiPersonalizzati[0].testo.contains(QStringLiteral("non è un file di testo con il tracciato del modello")))
        << Ui.MessaggiPersonalizzati[0].testo.toStdString();
}

TEST_F(LetturaImport, RigaAnnullataSaltataEErroreCheFerma)
{
    // The lines have no date, yet nothing is logged about it because NrCampiSEQ is not set in this
    // test.
    const QString f = File("A;1\r\nB;2\r\nC;3\r\nD;4\r\n");
    TPassiImport passi;
    passi.Completamento = [](TDataSet *ds) {
        const QString r = ds->FieldByName(QStringLiteral("RagioneSociale"))->AsString();
        // EAbort drops the current row without a word in the log, and the reading goes on with C.
        if (r == QLatin1String("B"))
            throw EAbort();
        // Any other error also drops its row, but its text is logged, the reading stops and the
        // import returns false. The closing line is logged all the same.
        if (r == QLatin1String("D"))
            throw EXError(QStringLiteral("Guasto alla quarta riga"));
    };
    EXPECT_FALSE(Leggi(f, passi));
    EXPECT_EQ(Anteprima.RecordCount(), 2);  // A and C stay
    // The row being filled when the error came has been cancelled, so the preview is not left in
    // insert mode.
    EXPECT_EQ(Anteprima.State(), dsBrowse);
    ASSERT_EQ(Log.size(), 2);
    EXPECT_EQ(Log[1], QStringLiteral("Guasto alla quarta riga\n-----> Termine importazione lead "));
}

TEST_F(LetturaImport, FileMancanteColonnaMancanteUtf16EVuoto)
{
    EXPECT_FALSE(Leggi(Dir.filePath(QStringLiteral("manca.txt"))));
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);  // shown: the collecting had not started
    EXPECT_TRUE(Log.isEmpty());

    // A column with no matching field in the preview stops the import before a row is added. It is
    // removed again below so that the next readings can succeed.
    Campi << Colonna("NonEsiste", "A", 0);
    EXPECT_FALSE(Leggi(File("A;1\r\n")));
    EXPECT_EQ(Anteprima.RecordCount(), 0);
    Campi.removeLast();

    // UTF-16 with its mark, then an empty file and a header alone.
    QByteArray u16("\xFF\xFE", 2);
    const QString testo = QStringLiteral("Città;2\r\n");
    // utf16() gives units in the machine's own byte order, which agrees with the FF FE mark on a
    // little-endian one. The size counts units of two bytes, hence the doubling.
    u16.append(reinterpret_cast<const char *>(testo.utf16()), testo.size() * 2);
    ASSERT_TRUE(Leggi(File(u16)));
    ASSERT_EQ(Anteprima.RecordCount(), 1);
    EXPECT_EQ(Anteprima.FieldByName(QStringLiteral("RagioneSociale"))->AsString(), QStringLiteral("Città"));
    // A file with no lines, or with nothing after its header, is a successful import of zero rows,
    // so the count stays at the one row read from UTF-16.
    ASSERT_TRUE(Leggi(File("")));
    G.Intestazione = true;
    ASSERT_TRUE(Leggi(File("Nome;Importo\r\n")));
    EXPECT_EQ(Anteprima.RecordCount(), 1);
}
