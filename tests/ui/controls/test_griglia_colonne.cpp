// The grid's headless rules: column file, restored defaults, hide/show list, copy lines, find,
// filter-dialog operators, colours.

#include "griglia_prova.h"
#include "ui_scriptata.h"

#include "base/ini_file.h"
#include "ui/controls/filtri_regole.h"
#include "ui/controls/griglia_colonne.h"

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

// Builds a column list in the given order with width 100 everywhere, so a test can tell a width
// that was read or restored from one left alone.
TColonneGriglia Colonne(const QStringList &campi)
{
    TColonneGriglia c;
    for (const QString &f : campi)
        c.Add(f).Width = 100;
    return c;
}

// Gives the field names in their current order, so one comparison checks both the order and which
// columns exist.
QStringList Ordine(const TColonneGriglia &c)
{
    QStringList r;
    for (int i = 0; i < c.Count(); ++i)
        r << c[i].FieldName;
    return r;
}

}  // namespace

TEST(ColonneGriglia, FileColonneScrittoERiletto)
{
    TColonneGriglia c = Colonne({"A", "B", "C", "D"});
    c.Colonna(1).Visible = false;
    c.Colonna(3).Width = 120;
    TIniFile ini;
    SalvaColonneIni(c, ini, "Griglia");
    // Each field has its own key holding "position,width", with positions counted from 0. A hidden
    // column stores -1 as its width, so the 100 that B had is not in the file.
    EXPECT_EQ(ini.ReadString("Griglia", "A", ""), "0,100");
    EXPECT_EQ(ini.ReadString("Griglia", "B", ""), "1,-1");
    EXPECT_EQ(ini.ReadString("Griglia", "D", ""), "3,120");

    // The second list starts in reverse order, so the A, B, C, D checked below can only come from
    // the positions in the file.
    TColonneGriglia altra = Colonne({"D", "C", "B", "A"});
    LeggiColonneIni(altra, ini, "Griglia");
    EXPECT_EQ(Ordine(altra), QStringList({"A", "B", "C", "D"}));
    EXPECT_FALSE(altra[1].Visible);
    EXPECT_EQ(altra[3].Width, 120);
}

// Each case stores one value for column B and checks its width and visibility. A number without a
// comma is a width ("80"), and 0 or -1 hides the column but keeps its width of 100. Any other
// negative or unreadable width is ignored. The two parts are read separately: "x,70" has a bad
// position but still sets 70.
TEST(ColonneGriglia, FileColonneValoriStrani)
{
    struct Caso {
        const char *valore;
        int larghezza;
        bool visibile;
    };
    const Caso casi[] = {
        {"", 100, true},        {"80", 80, true},     {"0", 100, false},     {"-1", 100, false},
        {"-5", 100, true},      {"abc", 100, true},   {"x,70", 70, true},    {"2,", 100, true},
        {"2,0", 100, false},    {"99,60", 60, true},  {",,", 100, true},
    };
    for (const Caso &k : casi) {
        TColonneGriglia c = Colonne({"A", "B", "C"});
        TIniFile ini;
        // The empty case writes no key at all, so it covers a column the file does not mention.
        if (*k.valore)
            ini.WriteString("S", "B", k.valore);
        LeggiColonneIni(c, ini, "S");
        // B is looked up by name because the position part of the value may have moved it.
        const int i = c.IndiceColonna("B");
        EXPECT_EQ(c[i].Width, k.larghezza) << k.valore;
        EXPECT_EQ(c[i].Visible, k.visibile) << k.valore;
    }
}

TEST(ColonneGriglia, PosizioniOltreLUltimaVannoInFondo)
{
    TColonneGriglia c = Colonne({"A", "B", "C", "D"});
    TIniFile ini;
    ini.WriteString("S", "A", "40,50");  // past the last column
    ini.WriteString("S", "D", "0,50");
    ini.WriteString("S", "C", "77,50");  // out of range: position ignored
    ini.WriteString("S", "Zeta", "1,50"); // no such column
    LeggiColonneIni(c, ini, "S");
    // D gets place 0 and A ends last. B has no key and comes before C, and the key for Zeta adds
    // no column.
    EXPECT_EQ(Ordine(c), QStringList({"D", "B", "C", "A"}));
}

TEST(ColonneGriglia, RipristinoPredefinite)
{
    TColonneGriglia c = Colonne({"C", "A", "X"});
    c.Colonna(0).Width = 10;
    const QList<TKDBGridColumn> predefinite = {{"A", 50, true}, {"B", 60, false}, {"C", 70, true}};
    // The defaults replace the list rather than merge with it: X disappears, B is added although
    // it was missing, and C goes from width 10 to 70.
    RipristinaColonne(c, predefinite, {});
    EXPECT_EQ(Ordine(c), QStringList({"A", "B", "C"}));
    EXPECT_EQ(c[0].Width, 50);
    EXPECT_FALSE(c[1].Visible);
    EXPECT_EQ(c[2].Width, 70);

    // A hidden field is skipped; the positions after it stay within the list.
    TColonneGriglia d = Colonne({"C"});
    // Hidden names match whatever their case: "b" leaves out the default column B.
    RipristinaColonne(d, predefinite, {"b", "A"});
    EXPECT_EQ(Ordine(d), QStringList({"C"}));

    // With no defaults the list is emptied, and Proprie() must then be false.
    RipristinaColonne(d, {}, {});
    EXPECT_EQ(d.Count(), 0);
    EXPECT_FALSE(d.Proprie());
}

// The list has an entry for a dataset field even when its column was deleted, as with Importo,
// which is shown unticked like the invisible Codice. An empty column title falls back to the
// field's label, and a blank label to the field name. The excluded "parola" removes Parola
// whatever the case.
TEST(ColonneGriglia, ElencoNascondiScopri)
{
    TClientiProva ds;
    ds.FieldByName("Nome")->SetDisplayLabel("Ragione sociale");
    ds.FieldByName("Data")->SetDisplayLabel("  ");
    TColonneGriglia c;
    c.Ricostruisci(&ds);
    c.Colonna(c.IndiceColonna("Codice")).Visible = false;
    c.Colonna(c.IndiceColonna("Nome")).Title = "";
    c.Delete(c.IndiceColonna("Importo"));
    c.Colonna(c.IndiceColonna("Note")).Title = "__Note";
    ds.FieldByName("Attivo")->SetDisplayLabel("__Attivo");
    c.Colonna(c.IndiceColonna("Attivo")).Title = "__Attivo";
    const QList<TVoceNascondiScopri> voci = VociNascondiScopri(c, &ds, {"parola"});
    QStringList testi;
    for (const auto &v : voci)
        testi << v.Testo + (v.Spuntata ? "+" : "-");
    EXPECT_EQ(testi, QStringList({"Codice-", "Ragione sociale+", "Importo-", "__Note+", "Data+", "__Attivo+"}));

    // A title equal to the field name loses its leading "_".
    ds.FieldByName("Attivo")->SetDisplayLabel("Attivo");
    TColonneGriglia e;
    e.Add("_Attivo").Title = "__Attivo";
    // The seven entries are the six above plus Parola, which is no longer excluded.
    EXPECT_EQ(VociNascondiScopri(e, &ds, {}).size(), 7);

    // The indexes below rely on the order checked above: 0 is Codice, 1 is Nome, 2 is Importo.
    QList<TVoceNascondiScopri> scelte = voci;
    scelte[0].Spuntata = true;   // shown again
    scelte[1].Spuntata = false;  // hidden
    scelte[2].Spuntata = true;   // a new column at the end
    ApplicaNascondiScopri(c, &ds, scelte);
    EXPECT_TRUE(c[c.IndiceColonna("Codice")].Visible);
    EXPECT_FALSE(c[c.IndiceColonna("Nome")].Visible);
    // Importo was deleted from the list earlier, so ticking it adds a column after the existing
    // ones instead of restoring its old place.
    EXPECT_EQ(c[c.Count() - 1].FieldName, "Importo");
    EXPECT_EQ(c.Titolo(c.Count() - 1, &ds), "Importo");
}

TEST(CopiaGriglia, RigheComeTesto)
{
    UiScriptata ui;
    TClientiProva ds;
    TColonneGriglia c;
    c.Ricostruisci(&ds);
    c.Colonna(c.IndiceColonna("Data")).Width = 0;  // width 0: not exported
    TParametriCopia p;
    QString testo;
    ASSERT_TRUE(TestoCopia(&ds, c, p, testo));
    // Not for Excel a memo keeps its line break: the first row spans two lines.
    const QStringList righe = testo.split("\r\n");
    // One heading, four records and the extra memo line make 6, so the text has no line break
    // after the last row.
    ASSERT_EQ(righe.size(), 6);
    EXPECT_EQ(righe[0], "Codice\tNome\tImporto\tNote\tParola\tAttivo");
    // Plain number with the decimal comma, quotes made single, the password masked.
    EXPECT_EQ(righe[1] + "|" + righe[2], "00123\tMario 'Bepi' Rossi\t1234,5\tprima riga|seconda riga\t********\tTrue");
    // Empty values keep their tabs, so later columns stay aligned: four tabs separate the name
    // from "False". An empty password gives an empty cell, not asterisks.
    EXPECT_EQ(righe[3], "00200\tAnna Bianchi\t\t\t\tFalse");
    EXPECT_FALSE(testo.contains("segreta"));
    EXPECT_FALSE(testo.contains("ZEVRowVersion"));
    // The copy covers all the rows, yet the dataset must be back on the row where it started.
    EXPECT_EQ(ds.RecNo(), 1);
}

TEST(CopiaGriglia, MemoPerExcelInUnaCella)
{
    UiScriptata ui;
    TClientiProva ds;
    TColonneGriglia c;
    c.Add("Codice");
    c.Add("Note");
    TParametriCopia p;
    p.PerExcel = true;
    p.Intestazione = false;
    QString testo;
    // Starting from the last row proves that the copy begins at the first record wherever the
    // cursor is.
    ds.Last();
    ASSERT_TRUE(TestoCopia(&ds, c, p, testo));
    // Inside the quoted cell the break is a bare \n, while rows end in \r\n. That is why splitting
    // on \r\n still gives one piece per record.
    EXPECT_EQ(testo.split("\r\n").first(), "00123\t\"prima riga\nseconda riga\"");
    EXPECT_EQ(ds.RecNo(), 4);  // the cursor never moved
}

TEST(CopiaGriglia, RigoDelFormEProgressoAnnullato)
{
    UiScriptata ui;
    TClientiProva ds;
    TColonneGriglia c;
    c.Ricostruisci(&ds);
    TParametriCopia p;
    QStringList chiamate;
    // The callback writes the whole line in place of the columns: once with intestazione true for
    // the heading, then for the records. It must put sep between the values itself.
    p.OnEsportaRigo = [&](TDataSet *d, bool intestazione, const QString &sep, QString &rigo) {
        if (intestazione)
            rigo = "Cod" + sep + "Nom";
        else if (d->FieldByName("Codice")->AsString() != "00200")  // an empty line is dropped
            rigo = d->FieldByName("Codice")->AsString() + sep + d->FieldByName("Nome")->AsString();
    };
    QString testo;
    ASSERT_TRUE(TestoCopia(&ds, c, p, testo));
    // The heading and four records would make 5 lines; leaving rigo empty for 00200 brings them to
    // 4.
    EXPECT_EQ(testo.split("\r\n").size(), 4);
    // The double quotes around Bepi survive here, unlike in the column copy: text from the
    // callback is not altered.
    EXPECT_TRUE(testo.startsWith("Cod\tNom\r\n00123\tMario \"Bepi\" Rossi\r\n00300"));

    p.Progresso = true;
    ui.AnnullaProgressoDopo(1);
    // A cancelled copy returns false, and the progress window must still be closed. Its maximum is
    // the number of records, without the heading.
    EXPECT_FALSE(TestoCopia(&ds, c, p, testo));
    EXPECT_TRUE(ui.ProgressoChiuso);
    EXPECT_EQ(ui.ProgressoMassimo, 4);
}

// Without a leading "*" the text must match from the start of the value, so "ross" misses "Carlo
// Grossi" while "*ross" finds it. A "?" is an ordinary character, and "*" alone matches "x".
TEST(RicercaGriglia, ConfrontoDelTesto)
{
    struct Caso {
        const char *valore, *cercato;
        bool intere, maiuscole, atteso;
    };
    const Caso casi[] = {
        {"Carlo Grossi", "*ross", false, false, true}, {"Carlo Grossi", "ross", false, false, false},
        {"Rossi", "ross", false, false, true},         {"Rossi", "ross", false, true, false},
        {"Rossi", "Rossi", true, false, true},         {"Rossini", "Rossi", true, false, false},
        {"a.b", "a?b", false, false, false},            {"Ro*ssi", "Ro*", false, false, true},
        {"x", "*", false, false, true},
    };
    for (const Caso &k : casi)
        EXPECT_EQ(CorrispondeRicerca(k.valore, k.cercato, {k.intere, k.maiuscole}), k.atteso)
            << k.valore << " " << k.cercato;
}

TEST(RicercaGriglia, TrovaDopoLaRigaCorrenteEChiedeUnaVolta)
{
    UiScriptata ui;
    TClientiProva ds;
    // The search gets a function, not a value, because the text must be read again each time the
    // cursor moves to another row.
    auto nome = [&] { return ds.FieldByName("Nome")->AsString(); };
    ds.SetRecNo(2);
    EXPECT_EQ(TrovaSuccessivo(&ds, nome, "*ross", {}), TEsitoRicerca::Trovato);
    EXPECT_EQ(ds.RecNo(), 3);  // Carlo Grossi, after the current row
    EXPECT_TRUE(ui.Domande.isEmpty());

    // The end wraps on Yes and finds Rossi at the top.
    ui.Rispondi(TRispostaUi::Si);
    // The search starts after row 3, finds nothing in row 4, asks, and goes on from row 1.
    EXPECT_EQ(TrovaSuccessivo(&ds, nome, "*ross", {}), TEsitoRicerca::Trovato);
    EXPECT_EQ(ds.RecNo(), 1);
    ASSERT_EQ(ui.Domande.size(), 1);
    EXPECT_EQ(ui.Domande[0].testo, "Raggiunta la fine del file, ricominciare dall'inizio?");

    // No match: one question, then the message, and the cursor back where it was.
    ui.Domande.clear();
    ds.SetRecNo(2);
    ui.Rispondi(TRispostaUi::Si);
    EXPECT_EQ(TrovaSuccessivo(&ds, nome, "zzz", {}), TEsitoRicerca::NonTrovato);
    EXPECT_EQ(ui.Domande.size(), 1);
    EXPECT_EQ(ui.TestiMessaggi(), QStringList({"Impossibile trovare il valore indicato!"}));
    EXPECT_EQ(ds.RecNo(), 2);

    // No at the end closes the dialog.
    ui.Rispondi(TRispostaUi::No);
    EXPECT_EQ(TrovaSuccessivo(&ds, nome, "zzz", {}), TEsitoRicerca::Chiudi);
}

TEST(FiltriDialogo, OperatoriPerTipo)
{
    // Numbers, dates and booleans share the same count of comparisons, without fotSimileA. Strings
    // have 10 operators, and memos only 2, with fotSimileA first.
    const int confronti = 8;
    struct Caso {
        TFieldType tipo;
        int numero;
        bool contiene;
    };
    const Caso casi[] = {{ftString, 10, true},   {ftWideString, 10, true}, {ftMemo, 2, true},
                         {ftWideMemo, 2, true},  {ftInteger, confronti, false}, {ftFloat, confronti, false},
                         {ftDateTime, confronti, false}, {ftBoolean, confronti, false}};
    for (const Caso &k : casi) {
        const auto op = OperatoriPerTipo(k.tipo);
        EXPECT_EQ(op.size(), k.numero) << k.tipo;
        EXPECT_EQ(op.contains(fotSimileA), k.contiene) << k.tipo;
    }
    EXPECT_EQ(OperatoriPerTipo(ftMemo).first(), fotSimileA);
    EXPECT_EQ(CaptionOperatore(fotMaggioreUguale), "Maggiore o uguale a");
    EXPECT_EQ(CaptionOperatore(fotNonSimileA), "Non contiene");
    // Having operators does not mean a filter can be built: ftBoolean gets eight above but has no
    // filter class. CreaFiltroGriglia likewise returns null for Attivo in the next test.
    EXPECT_FALSE(HaClasseFiltro(ftBoolean));
    EXPECT_FALSE(HaClasseFiltro(ftLargeint));
    EXPECT_TRUE(HaClasseFiltro(ftTimeStamp));
}

TEST(FiltriDialogo, CampiEFiltroSulDatasetDellaGriglia)
{
    TClientiProva ds;
    QStringList nomi;
    // The excluded name matches whatever its case: "NOTE" removes the field Note.
    for (TField *f : CampiFiltrabili(&ds, {"NOTE"}))
        nomi << f->FieldName();
    EXPECT_EQ(nomi, QStringList({"Codice", "Nome", "Importo", "Data", "Parola", "Attivo"}));

    // These two fields belong to no dataset; they only carry the lower and upper bounds, 5 and
    // 2000.
    TField v1, v2;
    v1.SetAsVariant(5.0);
    v2.SetAsVariant(2000.0);
    auto filtro = CreaFiltroGriglia(ds.FieldByName("Importo"), fotCompresoTra, &v1, &v2);
    ASSERT_TRUE(filtro);
    EXPECT_EQ(filtro->Field(), ds.FieldByName("Importo"));
    EXPECT_FALSE(CreaFiltroGriglia(ds.FieldByName("Attivo"), fotUguale, &v1, &v2));

    TXFilters lista;
    // The list takes ownership and leaves filtro null, so any check on the filter has to come
    // before this line.
    lista.AddFilter(std::move(filtro));
    ApplicaFiltriGriglia(&ds, lista);
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_TRUE(ds.Filtered());
    RimuoviFiltriGriglia(&ds);
    EXPECT_EQ(ds.RecordCount(), 4);
}

TEST(ColoriGriglie, PredefinitiEValoriWindows)
{
    TXDBColoriGriglie c;
    EXPECT_EQ(c.FSfondo.FSelezionato, QColor(255, 255, 0));
    EXPECT_EQ(c.FSfondo.FParzialmenteSelezionato, QColor(255, 255, 180));
    EXPECT_EQ(c.FSfondo.FNonSelezionabile, QColor(215, 215, 215));
    // Windows numbers keep red in the lowest byte, then green, then blue: 255 + 255 * 256 = 65535
    // for yellow. So 255 alone is pure red.
    EXPECT_EQ(ColoreAWindows(QColor(255, 255, 0)), 65535);
    EXPECT_EQ(ColoreDaWindows(255), QColor(255, 0, 0));
    // System colours (high byte 0xFF) are the palette's; an unknown number is the button face.
    const QPalette pal = QGuiApplication::palette();
    // The constant does not fit a positive int, hence the unsigned literal and the cast; system
    // colours reach the function as negative numbers.
    EXPECT_EQ(ColoreDaWindows(int(0xFF00000Fu)), pal.color(QPalette::Button));
    EXPECT_EQ(ColoreDaWindows(int(0xFF000018u)), pal.color(QPalette::ToolTipBase));
    EXPECT_EQ(ColoreDaWindows(int(0xFF000005u)), pal.color(QPalette::Base));
    EXPECT_EQ(ColoreDaWindows(int(0xFF0000EEu)), pal.color(QPalette::Button));
    TIniFile ini;
    // The last letter of the key chooses the group: S sets the background (FSfondo), T the text
    // (FTesto).
    ini.WriteInteger("Colori Griglie", "ColoreSelezionatoS", 255);
    ini.WriteString("Colori Griglie", "ColoreNonSelezionabileT", "nonnumero");
    c.LeggiIni(ini);
    EXPECT_EQ(c.FSfondo.FSelezionato, QColor(255, 0, 0));
    // A value that is not a number must not fail the reading; this text colour is black
    // afterwards.
    EXPECT_EQ(c.FTesto.FNonSelezionabile, QColor(0, 0, 0));
}
