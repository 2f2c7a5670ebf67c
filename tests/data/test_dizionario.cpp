/*
 * Checks how text descriptors of tables are read, queried, located and kept in memory. The first
 * tests write small files into a temporary folder, load them with TXTabellaDef and look at the
 * resulting fields, keys, version and messages; the attribute functions and date defaults are then
 * tried on their own. The fixture tests go through TXDatabase, which picks a file among standard,
 * custom, company and user folders and keeps what it has read. UtenteCorrente and the lookup
 * existence hook are shared by the whole process, so a test that changes them must put the old
 * value back. UiScriptata collects the messages, so a load can be checked for silence as well as
 * for its text.
 */
#include "base/errori.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/utente_corrente.h"
#include "support/ui_scriptata.h"
#include "stampa_qt.h"
#include "percorsi_prova.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

namespace
{

// The bytes go out as given, without text translation, because line endings and encodings are part
// of what is checked. ASSERT_TRUE needs a void function and leaves only this helper when it fails:
// the calling test goes on. The file is closed on return, so a reader can open it straight away.
void Scrivi(const QString &file, const QByteArray &testo)
{
    // Callers name files in folders that do not exist yet, such as custom/001; mkpath also
    // succeeds when the folder is already there.
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(testo);
}

// 18 attributes: type|length|decimals|visible|modifiable|required|min|max|format|input|protection|
// search kind|search column|maintenance|default|search file|search|caption
const QByteArray kArticoli = "_VERSIONE_=4\r\n"
                             "# articoli\r\n"
                             "\r\n"
                             "Descrizione.Help=prima del campo\r\n"
                             "IdArticolo=0|20|0|1|0|1|||0|0|0|1|2|MART||Articoli||Codice articolo  \r\n"
                             "Descrizione=0|80|0|1|1|0|||0|3|0|0|0|||||Descrizione\r\n"
                             "Prezzo=8|0|4|1|1|0|0|9999|150|0|2|0|0|||||Prezzo\r\n"
                             "Sconto=5|0|2|x|y|z|1|||||||||||Sconto\r\n"
                             "Segreto=0|20|0|0|1|0|||0|0|0|0|0||***|||Parola chiave\r\n"
                             "Tipo=1|0|0|1|1|0|||0|0|0|3|0|| 1|||\r\n"
                             "Descrizione.Help=Testo = con uguale\r\n"
                             "Tipo.ElencoValori=A=Acquisto|V=Vendita\r\n"
                             "tipo.assoccampi=IdCliente=Codice|Descr=RagioneSociale\r\n"
                             "KEY.1=U;IdArticolo\r\n"
                             "key.2=N;Descrizione;Tipo\r\n";

} // namespace

// --- the descriptor format

TEST(Dizionario, DescrittoreCompleto)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Articoli.deft");
    Scrivi(file, kArticoli);
    UiScriptata ui;
    TXTabellaDef def;
    ASSERT_TRUE(def.Apri(file, QString()));
    EXPECT_TRUE(ui.Messaggi.isEmpty());
    EXPECT_EQ(def.Versione(), 4);
    // Only the six field lines count. The version, the comment, the blank line, the dotted
    // property lines and the keys add no field.
    ASSERT_EQ(def.Count(), 6);
    // The keys keep the order of the file and lose their prefix, which is accepted in either case:
    // the second one is written "key.2".
    EXPECT_EQ(def.Chiavi(), (QStringList{"U;IdArticolo", "N;Descrizione;Tipo"}));

    // Field names are found whatever their case; the file has "IdArticolo".
    const TXRigoTabDef *id = def.GetCampo("IDARTICOLO");
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->Lunghezza(), 20);
    EXPECT_FALSE(id->Modificabile());
    EXPECT_TRUE(id->Richiesto());
    EXPECT_EQ(id->TipoRicerca(), 1);
    EXPECT_EQ(id->ColonnaRicerca(), 2);
    EXPECT_EQ(id->Manutenzione(), "MART");
    EXPECT_EQ(id->FileRicerca(), "Articoli");
    EXPECT_EQ(id->Etichetta(), "Codice articolo"); // trailing blanks go

    // The help line before the field was ignored; the later one keeps its second "=".
    EXPECT_EQ(def.GetCampo("Descrizione")->Help(), "Testo = con uguale");

    const TXRigoTabDef *sconto = def.GetCampo("Sconto");
    EXPECT_EQ(sconto->TipoDati(), 5);
    EXPECT_TRUE(sconto->Visibile()); // not integers: the defaults
    EXPECT_TRUE(sconto->Modificabile());
    EXPECT_FALSE(sconto->Richiesto());

    const TXRigoTabDef *segreto = def.GetCampo("Segreto");
    // The default "***" is a marker, not a value: it turns the password flag on and the default
    // itself reads as empty.
    EXPECT_TRUE(segreto->Password());
    EXPECT_EQ(segreto->DefaultVal(), "");

    EXPECT_EQ(def.GetCampo("Tipo")->DefaultVal(), " 1"); // leading blanks stay
    // The definition keeps the bars as written; it is GetListaValori and GetAssociazioneCampi that
    // turn them into separators. The second property is spelt "tipo.assoccampi" in the file, so
    // both the field and the property name match in any case.
    EXPECT_EQ(def.GetCampo("Tipo")->ElencoValori(), "A=Acquisto|V=Vendita");
    EXPECT_EQ(def.GetCampo("Tipo")->AssocCampi(), "IdCliente=Codice|Descr=RagioneSociale");
}

TEST(Dizionario, PrimaRigaEVersione)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("T.deft");
    UiScriptata ui;
    TXTabellaDef def;

    // The version key is accepted in lower case too.
    Scrivi(file, "_versione_=3\nA=0|1|0|1|1|0|||0|0|0|0|0|||||A\n");
    ASSERT_TRUE(def.Apri(file, QString()));
    EXPECT_EQ(def.Versione(), 3);

    // A version that is not a number does not fail the load: it reads as -1. A file with nothing
    // but the version line is valid and has no fields.
    Scrivi(file, "_VERSIONE_=tre\n");
    ASSERT_TRUE(def.Apri(file, QString()));
    EXPECT_EQ(def.Versione(), -1);
    EXPECT_EQ(def.Count(), 0); // reopening starts from an empty list

    // The first line must be the version line. Any other key there marks the file as malformed,
    // and the user gets a warning instead of a row number.
    Scrivi(file, "VERSIONE=3\nA=0|1|0|1|1|0|||0|0|0|0|0|||||A\n");
    EXPECT_FALSE(def.Apri(file, QString()));
    EXPECT_TRUE(def.Malformato());
    EXPECT_EQ(ui.TestiMessaggi(), QStringList{"Operation aborted"});
    EXPECT_EQ(ui.Messaggi.at(0).tipo, TTipoMessaggio::Avviso);

    // Missing, empty: false, silently.
    ui.Messaggi.clear();
    EXPECT_FALSE(def.Apri(dir.filePath("Manca.deft"), QString()));
    // The load before this one set the flag, so this also checks that each Apri starts it afresh.
    // A caller can thus tell a missing file from a malformed one.
    EXPECT_FALSE(def.Malformato());
    // Zero bytes count as a failed load, unlike the file above that had just its version line.
    Scrivi(file, "");
    EXPECT_FALSE(def.Apri(file, QString()));
    EXPECT_FALSE(def.Apri(QString(), QString()));
    EXPECT_TRUE(ui.Messaggi.isEmpty());
}

TEST(Dizionario, RigheErrateNumerateDaUno)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("T.deft");
    // Rows are counted from 1 and the loop puts the version line first, so the first line of
    // "righe" is row 2. Comments and blank lines count as well: in the second case "# commento" is
    // row 2, the blank one row 3 and "SenzaUguale" row 4. In the last case the first field still
    // loads, since its 18 attributes come before the extra "="; the second is cut after 12
    // separators and so has too few.
    const struct {
        QByteArray righe;
        QString messaggio;
    } casi[] = {
        // 17 separators load; 19 do not.
        {"A=0|1|0|1|1|0|||0|0|0|0|0|||||A\nB=0|1|0|1|1|0|||0|0|0|0|0||||||B\n",
         "Formato descrittore " + file + " non valido (riga 3)"},
        {"# commento\n\nSenzaUguale\n", "Formato descrittore " + file + " non valido (riga 4)"},
        {"A=0|1|0|1|1|0|||0|0|0|0|0|||||A\nA.Nota=x\n",
         "Tipo campo aggiuntivo in " + file + " non valido (riga 3)"},
        // "=" ends a field line's attributes.
        {"A=0|1|0|1|1|0|||0|0|0|0|0|||||A=B\r\nB=0|1|0|1|1|0|||0|0|0|0|=0|||||B\r\n",
         "Formato descrittore " + file + " non valido (riga 3)"},
    };
    for (const auto &c : casi) {
        // Adds the descriptor text to a failure, as the cases share the same assertions.
        SCOPED_TRACE(c.righe.toStdString());
        Scrivi(file, "_VERSIONE_=1\n" + c.righe);
        // A new collector for each case, so that the comparison below sees the messages of this
        // load alone.
        UiScriptata ui;
        TXTabellaDef def;
        EXPECT_FALSE(def.Apri(file, QString()));
        EXPECT_EQ(ui.TestiMessaggi(), QStringList{c.messaggio});
    }
}

TEST(Dizionario, FileEstensione)
{
    QTemporaryDir dir;
    const QString principale = dir.filePath("Anagrafe.deft");
    const QString estensione = dir.filePath("Anagrafe.deftx");
    Scrivi(principale, "_VERSIONE_=2\n"
                       "Codice=0|10|0|1|0|1|||0|0|0|1|0|||||Codice\n"
                       "Descrizione=0|80|0|1|1|0|||0|0|0|0|0|||||Descrizione\n"
                       "KEY.1=U;Codice\n");
    // The extension tries each rule once: it changes an existing field, adds one with the UT_
    // prefix, and offers two that must be dropped, "Note" for lack of the prefix and "ut_Altro"
    // because the prefix is matched by case.
    Scrivi(estensione, "_VERSIONE_=7\n"
                       "Descrizione=7|5|3|0|0|1|||0|0|0|0|0||***|||Nome esteso\n"
                       "UT_Note=7|0|0|1|1|0|||0|0|0|0|0|||||Note utente\n"
                       "Note=0|10|0|1|1|0|||0|0|0|0|0|||||Ignorato\n"
                       "ut_Altro=0|10|0|1|1|0|||0|0|0|0|0|||||Ignorato\n"
                       "UT_Note.Help=Aiuto\n"
                       "KEY.2=N;UT_Note\n");
    UiScriptata ui;
    TXTabellaDef def;
    ASSERT_TRUE(def.Apri(principale, estensione));
    // The version of the extension replaces the one of the main file, 7 over 2.
    EXPECT_EQ(def.Versione(), 7);
    ASSERT_EQ(def.Count(), 3);
    // Positions start from 0 and added fields follow those of the main file, here after Codice and
    // Descrizione.
    EXPECT_EQ(def.Campo(2)->NomeCampo(), "UT_Note");
    EXPECT_EQ(def.Campo(2)->TipoDati(), 7);
    EXPECT_EQ(def.Campo(2)->Help(), "Aiuto");
    EXPECT_EQ(def.CampiAreaUT(), "UT_Note");
    EXPECT_EQ(def.GetCampo("Note"), nullptr);
    EXPECT_EQ(def.GetCampo("ut_Altro"), nullptr);
    // Keys are added to those of the main file, not put in their place.
    EXPECT_EQ(def.Chiavi(), (QStringList{"U;Codice", "N;UT_Note"}));

    const TXRigoTabDef *d = def.GetCampo("Descrizione");
    // Type, length and decimals stay those of the main file, 0, 80 and 0, although the extension
    // says 7, 5 and 3. Visibility, editing, requirement, password and caption come from the
    // extension.
    EXPECT_EQ(d->TipoDati(), 0);
    EXPECT_EQ(d->Lunghezza(), 80);
    EXPECT_EQ(d->Decimali(), 0);
    EXPECT_FALSE(d->Visibile());
    EXPECT_FALSE(d->Modificabile());
    EXPECT_TRUE(d->Richiesto());
    EXPECT_TRUE(d->Password());
    EXPECT_EQ(d->Etichetta(), "Nome esteso");

    // A bad line of the extension names the extension file.
    Scrivi(estensione, "_VERSIONE_=7\n\nUT_X=0|1\n");
    // The row is counted within the extension itself: version, blank line, then the bad field on
    // row 3.
    EXPECT_FALSE(def.Apri(principale, estensione));
    EXPECT_EQ(ui.TestiMessaggi(), QStringList{"Formato descrittore " + estensione + " non valido (riga 3)"});

    // An unreadable or empty extension fails the whole load.
    ui.Messaggi.clear();
    // An empty extension name means there is none, as in the tests above; a name that is given
    // must lead to a readable file with content.
    EXPECT_FALSE(def.Apri(principale, dir.filePath("Manca.deftx")));
    Scrivi(estensione, "");
    EXPECT_FALSE(def.Apri(principale, estensione));
    EXPECT_TRUE(ui.Messaggi.isEmpty());
}

TEST(Dizionario, CodificaFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("T.deft");
    UiScriptata ui;
    TXTabellaDef def;
    // Without a byte order mark the single byte E0 must read as "à"; alone it would not be valid
    // UTF-8. A hex escape takes every hex digit after it, so the character that follows must not
    // be one: here the backslash of "\n" ends it.
    Scrivi(file, "_VERSIONE_=1\nCitta=0|50|0|1|1|0|||0|0|0|0|0|||||Citt\xE0\n");
    ASSERT_TRUE(def.Apri(file, QString()));
    EXPECT_EQ(def.GetCampo("Citta")->Etichetta(), QString::fromUtf8("Città"));
    // With the UTF-8 mark the same letter takes two bytes. The mark comes before the version key
    // and must not stop it from being recognised as the first line.
    Scrivi(file, "\xEF\xBB\xBF_VERSIONE_=1\nCitta=0|50|0|1|1|0|||0|0|0|0|0|||||Citt\xC3\xA0\n");
    ASSERT_TRUE(def.Apri(file, QString()));
    EXPECT_EQ(def.GetCampo("Citta")->Etichetta(), QString::fromUtf8("Città"));
}

// --- attribute queries and value rules

TEST(Dizionario, AttributiCampo)
{
    QTemporaryDir dir;
    Scrivi(dir.filePath("Articoli.deft"), kArticoli);
    TXTabellaDef def;
    ASSERT_TRUE(def.Apri(dir.filePath("Articoli.deft"), QString()));

    // 99 is a value no query should leave behind: the lookup query must set the column to 2, and
    // the ones for other attributes must set it to -1.
    int colonna = 99;
    EXPECT_EQ(GetAttributoCampo(&def, "IdArticolo", acTipoRicerca, colonna), 1);
    EXPECT_EQ(colonna, 2);
    EXPECT_EQ(GetAttributoCampo(&def, "Prezzo", acTipoNumero, colonna), 0); // format 150
    EXPECT_EQ(colonna, -1);
    EXPECT_EQ(GetAttributoCampo(&def, "Prezzo", acProtezione, colonna), 2);
    EXPECT_EQ(GetAttributoCampo(&def, "Descrizione", acTipoInput, colonna), 3);
    EXPECT_EQ(GetAttributoCampo(&def, "Segreto", acPassword, colonna), 1);
    EXPECT_EQ(GetAttributoCampo(&def, "Segreto", acVisibile, colonna), 0);
    EXPECT_EQ(GetAttributoCampo(&def, "Descrizione", acVisibile, colonna), 1);
    // An unknown field and a missing definition both answer 0 instead of failing. For visibility
    // that means hidden, so callers cannot tell the two apart from this result.
    EXPECT_EQ(GetAttributoCampo(&def, "Manca", acVisibile, colonna), 0);
    EXPECT_EQ(GetAttributoCampo(nullptr, "Descrizione", acVisibile, colonna), 0);

    // The caption is chosen in steps: the field's own one, then the field name when that is empty
    // or the field is unknown. The text passed by the caller counts only without a definition, and
    // if it is empty too the field name is used.
    EXPECT_EQ(GetCaptionCampo(&def, "Sconto", "x"), "Sconto");
    EXPECT_EQ(GetCaptionCampo(&def, "Tipo", "Etichetta dataset"), "Tipo"); // empty caption
    EXPECT_EQ(GetCaptionCampo(&def, "Manca", "Etichetta dataset"), "Manca");
    EXPECT_EQ(GetCaptionCampo(nullptr, "Manca", "Etichetta dataset"), "Etichetta dataset");
    EXPECT_EQ(GetCaptionCampo(nullptr, "Manca", ""), "Manca");

    // Both start from "x" so that a function which left them untouched would be noticed.
    QString minimo = "x", massimo = "x";
    EXPECT_TRUE(GetMinMaxCampo(&def, "Prezzo", minimo, massimo));
    EXPECT_EQ(minimo, "0");
    EXPECT_EQ(massimo, "9999");
    // A range needs both ends. Sconto has the minimum 1 and no maximum, so the answer is false and
    // both strings are emptied, including the minimum that was there.
    EXPECT_FALSE(GetMinMaxCampo(&def, "Sconto", minimo, massimo)); // only the minimum
    EXPECT_EQ(minimo, "");
    EXPECT_EQ(massimo, "");

    EXPECT_FALSE(CheckCampoModificabile(&def, "IdArticolo"));
    // An unknown field counts as modifiable, the opposite of the 0 that GetAttributoCampo gives
    // for visibility.
    EXPECT_TRUE(CheckCampoModificabile(&def, "Manca"));
    EXPECT_EQ(GetHelpCampo(&def, "Descrizione", "altro"), "Testo = con uguale");
    // The text passed by the caller is used when the field has none of its own; the maintenance
    // code below follows the same rule.
    EXPECT_EQ(GetHelpCampo(&def, "Prezzo", "altro"), "altro");
    EXPECT_EQ(GetManutenzioneCampo(&def, "IdArticolo", "altro"), "MART");
    EXPECT_EQ(GetManutenzioneCampo(&def, "Prezzo", "altro"), "altro");
    EXPECT_EQ(GetDefaultCampo(&def, "Tipo"), " 1");
    // The bar of the file becomes the character with code 1 between the entries, so code that
    // splits the list must look for that and not for "|".
    EXPECT_EQ(GetListaValori(&def, "Tipo"), QString("A=Acquisto") + QChar(1) + "V=Vendita");
    EXPECT_EQ(GetAssociazioneCampi(&def, "Tipo"),
              QString("IdCliente=Codice") + QChar(1) + "Descr=RagioneSociale");
    // The bar stays even though the search attribute after the file name is empty. An unknown
    // field gives an empty string without the bar.
    EXPECT_EQ(GetDescrittoreRicerca(&def, "IdArticolo"), "Articoli|");
    EXPECT_EQ(GetDescrittoreRicerca(&def, "Manca"), "");
}

TEST(Dizionario, RegoleValori)
{
    // Two ways lead to a code field: not being modifiable, whatever the length (80 here), or being
    // a lookup of at most 22 characters. "ricerca" sits on that limit and "lungo" one past it.
    TXRigoTabDef codice; // not modifiable
    codice.SetModificabile(false);
    codice.SetLunghezza(80);
    TXRigoTabDef ricerca; // lookup with a short code
    ricerca.SetTipoRicerca(1);
    ricerca.SetLunghezza(22);
    TXRigoTabDef lungo;
    lungo.SetTipoRicerca(1);
    lungo.SetLunghezza(23);
    TXRigoTabDef password;
    password.SetPassword(true);

    EXPECT_TRUE(IsCampoCodice(&codice));
    EXPECT_TRUE(IsCampoCodice(&ricerca));
    EXPECT_FALSE(IsCampoCodice(&lungo));
    EXPECT_FALSE(IsCampoCodice(nullptr));

    // With umSoloChiavi the answer follows IsCampoCodice, so a null field is false. With umTutto
    // it is true for all the cases but the password, a null field included, since changing the
    // case of a password would change its value. umNessuno refuses even a code field.
    const struct {
        TUsoMaiuscole uso;
        const TXRigoTabDef *campo;
        bool atteso;
    } casi[] = {
        {umNessuno, &codice, false},    {umSoloChiavi, &ricerca, true}, {umSoloChiavi, &lungo, false},
        {umSoloChiavi, nullptr, false}, {umTutto, &lungo, true},        {umTutto, &password, false},
        {umTutto, nullptr, true},
    };
    for (const auto &c : casi)
        EXPECT_EQ(RichiedeMaiuscolo(c.uso, c.campo), c.atteso) << c.uso;

    // Quotes are refused only in code fields: "lungo" is too long to be one, so an apostrophe is
    // accepted there.
    EXPECT_NO_THROW(ControllaApici(&lungo, "L'albero", "Nota"));
    EXPECT_NO_THROW(ControllaApici(&ricerca, "ABC", "Codice"));
    // A single quote and a double quote are each enough for the refusal, and the message names the
    // field by the caption passed in.
    for (const QString v : {"L'A", "A\"B"}) {
        try {
            ControllaApici(&ricerca, v, "Codice cliente");
            ADD_FAILURE() << v.toStdString();
        } catch (const EXError &e) {
            EXPECT_EQ(e.Message(),
                      QString::fromUtf8("Il campo \"Codice cliente\" non può contenere caratteri "
                                        "speciali come ad esempio l'apostrofo ed i doppi apici!"));
        }
    }
}

// --- date defaults

TEST(Dizionario, DataDefault)
{
    // The last day of January in a leap year is chosen on purpose: a shift by months can land on a
    // day that does not exist, and the end of February is the 29th.
    const TDateTime base = EncodeDate(2024, 1, 31);
    // The shift is applied first and the start or end of the period is taken afterwards:
    // INIZIOM(M-13) goes from January 2024 to December 2022, then to its first day. Names and
    // units are accepted in either case. An unknown unit or a shift that is not a number is
    // ignored and the base date results, while an unknown name, a blank before the bracket or an
    // unclosed bracket gives 0.
    const struct {
        const char *espressione;
        TDateTime atteso;
    } casi[] = {
        {"FINEM(M+1)", EncodeDate(2024, 2, 29)},
        {"INIZIOA(A-1)", EncodeDate(2023, 1, 1)},
        {"DATE(G+1)", EncodeDate(2024, 2, 1)},
        {"FINEA", EncodeDate(2024, 12, 31)},
        {"date", base},
        {"InizioM", EncodeDate(2024, 1, 1)},
        {"DATE(g-31)", EncodeDate(2023, 12, 31)},
        {"INIZIOM(M-1)", EncodeDate(2023, 12, 1)},
        {"FINEM(M+11)", EncodeDate(2024, 12, 31)},
        {"INIZIOM(M+12)", EncodeDate(2025, 1, 1)},
        {"INIZIOM(M-13)", EncodeDate(2022, 12, 1)},
        {"DATE(M+2)", EncodeDate(2024, 3, 31)},
        {"FINEM(G+5)", EncodeDate(2024, 1, 31)}, // the day shift is for DATE only
        {"DATE(X+5)", base},
        {"DATE(M+due)", base},
        {"DATE()", base},
        {"OGGI", 0},
        {"DATE (M+1)", 0},
        {"DATE(M+1", 0},
        {"", 0},
        {"+++", 0},
    };
    for (const auto &c : casi)
        EXPECT_EQ(CalcolaDataDefault(c.espressione, base), c.atteso) << c.espressione;

    // DATE keeps the day of the month, so one month after 31 January would be 31 February: this
    // raises an error and is not moved to the 29th. The other expression leads to the year 10024,
    // past the last year a date can hold.
    for (const char *errata : {"DATE(M+1)", "DATE(A+8000)"}) {
        try {
            CalcolaDataDefault(errata, base);
            ADD_FAILURE() << errata;
        } catch (const EConvertError &e) {
            EXPECT_TRUE(e.Message().startsWith(QString("Espressione di data non valida: ") + errata))
                << e.Message().toStdString();
        }
    }
    // The same expression works from 29 January: whether it fails depends on the base date and not
    // on its text alone.
    EXPECT_EQ(CalcolaDataDefault("DATE(M+1)", EncodeDate(2024, 1, 29)), EncodeDate(2024, 2, 29));

    // This is a reference to the shared user, so its date is kept and put back at the end; the
    // checks in between are EXPECT, which do not leave the test before that.
    TUtenteCorrente &u = UtenteCorrente();
    const TDateTime prima = u.Data;
    u.Data = base;
    // One unit of a date is one day, so base + 1 is 1 February.
    EXPECT_EQ(DataDefault("DATE(G+1)"), base + 1);
    // A user date of 0 stands for no date, and the system's date is used in its place.
    u.Data = 0;
    EXPECT_EQ(DataDefault("DATE"), Date());
    u.Data = prima;
}

// --- where descriptors are found, and the cache

class DizionarioDatabase : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A fatal failure here keeps the body of the test from running, so nothing is written
        // outside a valid folder.
        ASSERT_TRUE(FDir.isValid());
        // Both paths end with a slash because the tests join file names directly to them.
        FStandard = FDir.filePath("std") + "/";
        FCustom = FDir.filePath("custom") + "/";
        QDir().mkpath(FStandard);
        QDir().mkpath(FCustom);
        FDb.SetDatabaseName("TestDiz");
        // The dictionary path holds the standard folder first and the custom one second, separated
        // by a semicolon. The company code set next names a folder inside the custom one,
        // custom/001.
        FDb.SetPathDizionario(FStandard + ";" + FCustom);
        FDb.SetCodiceDitta("001");
        FDb.SetTipoDataBase(tdbSQLite);
        FCodicePrima = UtenteCorrente().Codice;
    }
    // The user code is shared with the other tests of the process and takes part in the search for
    // .ric files.
    void TearDown() override { UtenteCorrente().Codice = FCodicePrima; }

    // Builds the smallest useful descriptor, with one field "Codice". Its caption tells which of
    // several files was the one loaded.
    static QByteArray Descrittore(const QString &etichetta)
    {
        return "_VERSIONE_=1\nCodice=0|10|0|1|1|0|||0|0|0|0|0|||||" + etichetta.toUtf8() + "\n";
    }

    // Declared before the database so that it is destroyed after it: the folder is still on disk
    // while the connection goes away.
    QTemporaryDir FDir;
    QString FStandard, FCustom;
    TXDatabase FDb;
    int FCodicePrima = 0;
};

TEST_F(DizionarioDatabase, OrdineRicerca)
{
    // The first file found wins, and the folders depend on the extension. A .ric is looked for in
    // the user's folder, then custom, then standard; a .ricx skips the user's folder. A .deft
    // starts from the company folder and goes on to custom and standard. A .deftx follows the same
    // path but stops before the standard folder. An entry ending in "/" is created as a folder.
    const struct {
        QStringList presenti; // relative to the temporary folder
        const char *nome;
        const char *estensione;
        QString atteso;
    } casi[] = {
        {{"std/Z.ric", "custom/Z.ric", "custom/User.007/Z.ric"}, "Z", ".ric", "custom/User.007/Z.ric"},
        {{"std/Z.ric", "custom/Z.ric", "custom/User.070/Z.ric"}, "Z", ".ric", "custom/Z.ric"},
        {{"std/Z.RIC"}, "Z", ".RIC", "std/Z.RIC"},
        {{"std/Z.ricx", "custom/Z.ricx", "custom/User.007/Z.ricx"}, "Z", ".ricx", "custom/Z.ricx"},
        {{"std/Z.ricx"}, "Z", ".ricx", "std/Z.ricx"},
        {{"std/Z.deft", "custom/001/Z.deftx", "custom/Z.deftx"}, "Z", ".deftx", "custom/001/Z.deftx"},
        {{"std/Z.deftx"}, "Z", ".deftx", ""}, // never the standard folder
        {{"std/Z.defm", "custom/Z.defmx"}, "Z", ".defmx", "custom/Z.defmx"},
        {{"custom/001/Z.deft", "custom/Z.deft"}, "Z", ".deft", "custom/001/Z.deft"},
        {{"custom/002/Z.deft", "custom/Z.defm"}, "Z", ".defm", "custom/Z.defm"},
        {{"std/Z.defm"}, "Z", ".defm", "std/Z.defm"},
        {{}, "Z", ".deft", ""},
        {{"std/Z.deft/"}, "Z", ".deft", ""}, // a folder is not a descriptor
    };
    // The code is padded to three digits in the folder name: 7 gives User.007, so User.070 in the
    // second case belongs to someone else.
    UtenteCorrente().Codice = 7;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.presenti.join(",").toStdString() + " " + c.estensione);
        // Both folders are rebuilt for each case while the connection stays the same, so an answer
        // remembered from the case before would show up as an error.
        QDir(FStandard).removeRecursively();
        QDir(FCustom).removeRecursively();
        QDir().mkpath(FStandard);
        QDir().mkpath(FCustom);
        for (const QString &p : c.presenti) {
            if (p.endsWith('/'))
                QDir().mkpath(FDir.filePath(p));
            else
                Scrivi(FDir.filePath(p), "_VERSIONE_=1\n");
        }
        // An empty "atteso" means not found, which is an empty string and not an exception.
        EXPECT_EQ(FDb.GetNomeDescrittore(c.nome, c.estensione),
                  c.atteso.isEmpty() ? "" : FDir.filePath(c.atteso));
    }
}

// The suite writes table names in any case; the descriptor files keep theirs. The exact name wins.
TEST_F(DizionarioDatabase, RicercaSenzaDistinzioneMaiuscole)
{
    // The result has the spelling found on disk, not the one asked for. Two cases put "Z.deft" and
    // "z.deft" side by side, which needs a file system that tells them apart. The exact name is
    // preferred only within a folder: "A.DEFT" in the company folder wins over the exact "a.deft"
    // in the custom one.
    const struct {
        QStringList presenti;
        const char *nome;
        const char *estensione;
        QString atteso;
    } casi[] = {
        {{"std/xcom_Movimenti.deft"}, "XCOM_Movimenti", ".deft", "std/xcom_Movimenti.deft"},
        {{"std/xcom_Movimenti.deft"}, "xcom_movimenti", ".DEFT", "std/xcom_Movimenti.deft"},
        {{"custom/001/Z.deft", "custom/001/z.deft"}, "z", ".deft", "custom/001/z.deft"},
        {{"custom/001/Z.deft", "custom/001/z.deft"}, "Z", ".deft", "custom/001/Z.deft"},
        {{"custom/001/A.DEFT", "custom/a.deft"}, "a", ".deft", "custom/001/A.DEFT"}, // the folders' order first
        {{"custom/Q.DEFMX"}, "q", ".defmx", "custom/Q.DEFMX"},
        {{"std/q.deftx"}, "Q", ".deftx", ""},
        {{"custom/User.007/t.ric", "custom/T.ric"}, "T", ".ric", "custom/User.007/t.ric"},
        {{"std/T.RICX"}, "t", ".ricx", "std/T.RICX"},
        {{"std/zz.deft/"}, "ZZ", ".deft", ""},
    };
    UtenteCorrente().Codice = 7;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.presenti.join(",").toStdString() + " " + c.nome + c.estensione);
        QDir(FStandard).removeRecursively();
        QDir(FCustom).removeRecursively();
        QDir().mkpath(FStandard);
        QDir().mkpath(FCustom);
        for (const QString &p : c.presenti) {
            if (p.endsWith('/'))
                QDir().mkpath(FDir.filePath(p));
            else
                Scrivi(FDir.filePath(p), "_VERSIONE_=1\n");
        }
        EXPECT_EQ(FDb.GetNomeDescrittore(c.nome, c.estensione),
                  c.atteso.isEmpty() ? "" : FDir.filePath(c.atteso));
    }

    // A customisation shadowing a standard descriptor is refused whatever the case of either.
    Scrivi(FStandard + "Clienti.deft", Descrittore("std"));
    Scrivi(FCustom + "CLIENTI.deft", Descrittore("custom"));
    EXPECT_THROW(FDb.GetNomeDescrittore("clienti", ".deft"), EXError);
}

// The table's definition and its extension are found whatever the case the query used, and a file
// that appears in a folder already listed is seen.
TEST_F(DizionarioDatabase, DefinizioneConNomeInAltroFormato)
{
    // Three spellings of one table are in play: the standard file, its extension in the company
    // folder and the query. The extension has to be joined to the definition all the same.
    Scrivi(FStandard + "xcom_Movimenti.deft", Descrittore("Priorita"));
    Scrivi(FCustom + "001/XCOM_MOVIMENTI.deftx", "_VERSIONE_=2\nUT_Zona=0|10|0|1|1|0|||0|0|0|0|0|||||Zona\n");
    const auto def = FDb.GetTabellaDef("XCOM_Movimenti", ".deft");
    ASSERT_TRUE(def);
    ASSERT_TRUE(def->GetCampo("Codice"));
    EXPECT_EQ(def->GetCampo("Codice")->Etichetta(), "Priorita");
    EXPECT_EQ(def->CampiAreaUT(), "UT_Zona");

    // The folder was listed long after its last change: the listing is kept, yet a new file counts.
    const auto unOraFa = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // Set after the descriptor is written, because creating a file in the folder brings its time
    // back to the present. The search that follows then lists a folder that looks long unchanged.
    std::filesystem::last_write_time(QFile::encodeName(FStandard).toStdString(), unOraFa);
    EXPECT_EQ(FDb.GetNomeDescrittore("ORDINI", ".deft"), "");
    Scrivi(FStandard + "Ordini.deft", Descrittore("Numero"));
    EXPECT_EQ(FDb.GetNomeDescrittore("ORDINI", ".deft"), FStandard + "Ordini.deft");
    // The removal comes right after the creation, perhaps within the same tick of the folder's
    // time, and must be noticed nonetheless.
    QFile::remove(FStandard + "Ordini.deft");
    EXPECT_EQ(FDb.GetNomeDescrittore("ORDINI", ".deft"), "");
}

TEST_F(DizionarioDatabase, RicercaConTestEsistenzaSostituito)
{
    QStringList chiesti;
    // The existence check for lookup descriptors is a replaceable function, reached by reference.
    // The lambda captures local variables, so the previous one must be back in place before the
    // test ends.
    auto &test = EsisteDescrittoreRicerca();
    const auto prima = test;
    test = [&](const QString &f) {
        chiesti << f;
        return f == FCustom + "Z.ric";
    };
    UtenteCorrente().Codice = 12;
    EXPECT_EQ(FDb.GetNomeDescrittore("Z", ".ric"), FCustom + "Z.ric");
    // The user's folder is asked first, with 12 written as 012, then the custom one. The search
    // stops at the first yes, so the standard folder is not asked.
    EXPECT_EQ(chiesti, (QStringList{FCustom + "User.012/Z.ric", FCustom + "Z.ric"}));
    // Only lookup descriptors ask the store.
    chiesti.clear();
    EXPECT_EQ(FDb.GetNomeDescrittore("Z", ".ricx"), "");
    EXPECT_TRUE(chiesti.isEmpty());
    test = prima;
}

TEST_F(DizionarioDatabase, ErroriRicerca)
{
    // Clienti is repeated in the company folder and Attivita in the custom one: either place
    // counts as shadowing a standard definition.
    Scrivi(FStandard + "Clienti.deft", Descrittore("std"));
    Scrivi(FCustom + "001/Clienti.deft", Descrittore("ditta"));
    Scrivi(FStandard + "Attivita.defm", Descrittore("std"));
    Scrivi(FCustom + "Attivita.defm", Descrittore("custom"));
    const QString ombra = QString::fromUtf8(
        "Attenzione: è stata trovata una definizione di tabella personalizzata con lo stesso nome di una "
        "definizione standard!");
    // A name may not point to a folder, either through a path or as "..", which has no slash in
    // it. The check applies to lookups and extensions alike, and the message quotes the name as
    // given.
    const struct {
        const char *nome;
        const char *estensione;
        QString messaggio;
    } casi[] = {
        {"Clienti", ".deft", ombra},
        {"Attivita", ".defm", ombra},
        {"Clienti", ".txt", "Estensione <.txt> non supportata all'interno del dizionario dati!"},
        {"../std/Clienti", ".deftx",
         QString::fromUtf8(
             "Il nome di descrittore \"../std/Clienti\" non è valido: non può indicare una cartella!")},
        {"..", ".ric",
         QString::fromUtf8("Il nome di descrittore \"..\" non è valido: non può indicare una cartella!")},
    };
    for (const auto &c : casi) {
        try {
            FDb.GetNomeDescrittore(c.nome, c.estensione);
            ADD_FAILURE() << c.nome << c.estensione;
        } catch (const EXError &e) {
            EXPECT_EQ(e.Message(), c.messaggio);
        }
    }
    // The table lookup raises the shadowing to its caller as well.
    EXPECT_THROW(FDb.GetTabellaDef("Clienti", ".deft"), EXError);
}

TEST_F(DizionarioDatabase, CacheEdEstensione)
{
    Scrivi(FStandard + "Clienti.deft", "_VERSIONE_=1\n"
                                       "IdConto=0|10|0|1|0|1|||0|0|0|1|0|||||Codice\n"
                                       "RagioneSociale=0|80|0|1|1|1|||0|0|0|0|0|||||Ragione sociale\n");
    Scrivi(FCustom + "001/Clienti.deftx", "_VERSIONE_=2\nUT_Zona=0|10|0|1|1|0|||0|0|0|0|0|||||Zona\n");
    UiScriptata ui;
    const auto def = FDb.GetTabellaDef("Clienti", ".deft");
    ASSERT_TRUE(def);
    // Two fields from the standard file and one from the extension in the company folder.
    EXPECT_EQ(def->Count(), 3);
    EXPECT_EQ(def->CampiAreaUT(), "UT_Zona");
    EXPECT_EQ(def->Versione(), 2);
    // One definition per connection, whatever the case of the name; not reread.
    QFile::remove(FStandard + "Clienti.deft");
    EXPECT_EQ(FDb.GetTabellaDef("CLIENTI", ".deft").get(), def.get());
    EXPECT_EQ(FDb.GetTabellaDef("clienti", ".DEFT").get(), def.get());

    // The name is normalised for the server first: the schema prefix goes.
    EXPECT_EQ(FDb.GetTabellaDef("dbo.Clienti", ".deft").get(), def.get());
    // Dropping the prefix up to the dot leaves "/etc/passwd", which is refused because it points
    // to a folder: the check comes after the name is normalised.
    EXPECT_THROW(FDb.GetTabellaDef("x./etc/passwd", ".deft"), EXError);

    // A memory table named by its path: apart from the cache, a new definition each time.
    Scrivi(FDir.filePath("altrove/Parametri.defm"), Descrittore("Parametro"));
    // The path is given without its extension and lies outside both dictionary folders.
    const auto m1 = FDb.GetTabellaDef(FDir.filePath("altrove/Parametri"), ".defm");
    const auto m2 = FDb.GetTabellaDef(FDir.filePath("altrove/Parametri"), ".defm");
    ASSERT_TRUE(m1 && m2);
    EXPECT_NE(m1.get(), m2.get());
    EXPECT_EQ(FDb.GetTabellaDef(FDir.filePath("altrove/Manca"), ".defm"), nullptr);

    // The standard file was removed above, so once the cache is empty the table is not found, and
    // its extension alone is not enough to make a definition.
    FDb.SvuotaCacheDizionario();
    EXPECT_EQ(FDb.GetTabellaDef("Clienti", ".deft"), nullptr);
    EXPECT_TRUE(ui.Messaggi.isEmpty());
}

// The kept descriptors belong to the folders and company they were read for: other folders or
// another company read them again; setting the same ones keeps them.
TEST_F(DizionarioDatabase, CacheSvuotataCambiandoCartelleODitta)
{
    Scrivi(FStandard + "Clienti.deft", Descrittore("Standard"));
    const QString altra = FDir.filePath("altra") + "/";
    Scrivi(altra + "Clienti.deft", Descrittore("Altra"));
    Scrivi(FCustom + "002/Zone.deft", Descrittore("Ditta 002"));
    // Gives the caption of the loaded file, or "nessuno" when there is no definition, so that each
    // step below compares one string.
    const auto etichetta = [this](const char *tabella = "Clienti") {
        const auto def = FDb.GetTabellaDef(tabella, ".deft");
        return def && def->GetCampo("Codice") ? def->GetCampo("Codice")->Etichetta() : QString("nessuno");
    };
    EXPECT_EQ(etichetta(), "Standard");
    // Held for the comparison below: while this one is alive, a definition read again could not
    // take the same address and pass for it.
    const auto tenuto = FDb.GetTabellaDef("Clienti", ".deft");
    FDb.SetPathDizionario(FStandard + ";" + FCustom);
    FDb.SetCodiceDitta("001");
    EXPECT_EQ(FDb.GetTabellaDef("Clienti", ".deft").get(), tenuto.get());
    FDb.SetPathDizionario(altra + ";" + FCustom);
    EXPECT_EQ(etichetta(), "Altra");
    // Going back to the first folders must also read again, or the caption "Altra" would remain.
    FDb.SetPathDizionario(FStandard + ";" + FCustom);
    EXPECT_EQ(etichetta(), "Standard");
    // Company 001 does not see a descriptor in folder 002. This failed search must not be
    // remembered either, since the next company finds the table.
    EXPECT_EQ(etichetta("Zone"), "nessuno");
    FDb.SetCodiceDitta("002");
    EXPECT_EQ(etichetta("Zone"), "Ditta 002");
}

TEST_F(DizionarioDatabase, DescrittoreErratoAvvisaUnaVolta)
{
    UiScriptata ui;
    // Missing: no message, and found as soon as it appears.
    EXPECT_EQ(FDb.GetTabellaDef("Ordini", ".deft"), nullptr);
    Scrivi(FStandard + "Ordini.deft", Descrittore("Numero"));
    EXPECT_TRUE(FDb.GetTabellaDef("Ordini", ".deft"));

    const QString file = FStandard + "Rotto.deft";
    // The field line has 2 attributes out of 18, so the load fails on row 2.
    Scrivi(file, "_VERSIONE_=1\nCodice=0|10\n");
    // Every attempt gives null, but the user is told just once and not at each use of the table.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(FDb.GetTabellaDef("Rotto", ".deft"), nullptr);
    EXPECT_EQ(ui.TestiMessaggi(), QStringList{"Formato descrittore " + file + " non valido (riga 2)"});

    // Remembered for the session even once mended; emptying the cache forgets it.
    Scrivi(file, Descrittore("Codice"));
    EXPECT_EQ(FDb.GetTabellaDef("Rotto", ".deft"), nullptr);
    FDb.SvuotaCacheDizionario();
    EXPECT_TRUE(FDb.GetTabellaDef("Rotto", ".deft"));

    // Likewise a memory table named by its path.
    ui.Messaggi.clear();
    // The first line is not a version line, hence the general message without a row. One message
    // for two calls shows that the failure is remembered by path too, although good definitions
    // read by path are not kept.
    Scrivi(FDir.filePath("altrove/Rotta.defm"), "X\n");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(FDb.GetTabellaDef(FDir.filePath("altrove/Rotta"), ".defm"), nullptr);
    EXPECT_EQ(ui.TestiMessaggi(), QStringList{"Operation aborted"});
}

TEST_F(DizionarioDatabase, NomiTabelleMemoria)
{
    // The contents are empty because only the names are listed. The pattern and the .defm
    // extension must both match, which leaves out Altro and the .deft file, and the folder named
    // like a descriptor is skipped.
    Scrivi(FStandard + "CFG_BBAS01.defm", "");
    Scrivi(FStandard + "CFG_WLRA01.defm", "");
    Scrivi(FStandard + "Altro.defm", "");
    Scrivi(FStandard + "CFG_XXXX01.deft", "");
    Scrivi(FCustom + "CFG_WLRA01.defm", "");
    Scrivi(FCustom + "cfg_AAAA02.defm", "");
    QDir().mkpath(FStandard + "CFG_Cartella.defm");
    QStringList lista{"vecchio"};
    FDb.GetMemFileNames(lista, "CFG_*");
    // The earlier content of the list is replaced. Names come without extension, sorted over both
    // folders without regard to case, which puts cfg_AAAA02 first. CFG_WLRA01 appears twice, once
    // for each folder: here a repeated name is listed and does not raise the shadowing error.
    EXPECT_EQ(lista, (QStringList{"cfg_AAAA02", "CFG_BBAS01", "CFG_WLRA01", "CFG_WLRA01"}));
    // The listing kept from the call before must not carry its pattern along.
    FDb.GetMemFileNames(lista, "CFG_WLRA*");
    EXPECT_EQ(lista, (QStringList{"CFG_WLRA01", "CFG_WLRA01"}));

    // Without the customisation folder on disk only the standard one counts.
    QDir(FCustom).removeRecursively();
    FDb.GetMemFileNames(lista, "CFG_*");
    EXPECT_EQ(lista, (QStringList{"CFG_BBAS01", "CFG_WLRA01"}));
}

// The names are kept between calls, and listed again when a folder has changed since: a descriptor
// added beside the others, at once or long after the last listing, is found.
TEST_F(DizionarioDatabase, NomiTabelleMemoriaDopoUnaModifica)
{
    Scrivi(FStandard + "CFG_BBAS01.defm", "");
    QStringList lista;
    FDb.GetMemFileNames(lista, "CFG_*");
    ASSERT_EQ(lista, QStringList{"CFG_BBAS01"});
    // The new file goes into the other folder, straight after a listing that found it empty, so
    // both folders have to be checked for changes.
    Scrivi(FCustom + "CFG_BBAS02.defm", "");
    FDb.GetMemFileNames(lista, "CFG_*");
    EXPECT_EQ(lista, (QStringList{"CFG_BBAS01", "CFG_BBAS02"}));

    // Folders untouched for an hour: the listing is the one kept, until one of them changes.
    const auto unOraFa = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // Done after all the writing, since each new file would bring the time of its folder back to
    // the present.
    for (const QString &c : {FStandard, FCustom})
        std::filesystem::last_write_time(QFile::encodeName(c).toStdString(), unOraFa);
    // The first call may list again because the times were just altered; the second meets folders
    // that have not changed since.
    FDb.GetMemFileNames(lista, "CFG_*");
    FDb.GetMemFileNames(lista, "CFG_*");
    EXPECT_EQ(lista, (QStringList{"CFG_BBAS01", "CFG_BBAS02"}));
    // Removing a file renews the time of its folder, which is what must end the use of the kept
    // names. If the removal failed the next check would mean nothing, hence the ASSERT.
    ASSERT_TRUE(QFile::remove(FStandard + "CFG_BBAS01.defm"));
    FDb.GetMemFileNames(lista, "CFG_*");
    EXPECT_EQ(lista, QStringList{"CFG_BBAS02"});
}

// The descriptors shipped with the standard dictionary load as they stand.
TEST(Dizionario, DescrittoriDistribuiti)
{
    UiScriptata ui;
    const QDir cartella(PercorsoProva(ppRisorse, "/dictionary"));
    // Only main definitions are taken, each loaded without an extension.
    const QStringList file = cartella.entryList({"*.deft", "*.defm"}, QDir::Files);
    // Without this an empty or wrong folder would pass, as the loop would have nothing to check.
    ASSERT_FALSE(file.isEmpty());
    for (const QString &f : file) {
        TXTabellaDef def;
        EXPECT_TRUE(def.Apri(cartella.filePath(f), QString())) << f.toStdString();
        EXPECT_GT(def.Count(), 0) << f.toStdString();
    }
    // On failure the collected messages are printed, since for a bad line they give the file and
    // the row.
    EXPECT_TRUE(ui.Messaggi.isEmpty()) << ui.TestiMessaggi().join("\n").toStdString();

    TXTabellaDef clienti;
    ASSERT_TRUE(clienti.Apri(cartella.filePath("Clienti.deft"), QString()));
    // value(0) gives an empty string when there are no keys, so a missing key fails the comparison
    // without reading past the end of the list.
    EXPECT_EQ(clienti.Chiavi().value(0), "U;IdContoTp;IdConto");
    ASSERT_NE(clienti.GetCampo("Localita"), nullptr);
    // Checks that the accented letter survives whichever encoding the shipped file uses.
    EXPECT_EQ(clienti.GetCampo("Localita")->Etichetta(), QString::fromUtf8("Località"));
}
