/*
 * Checks how the menu tree is built from text rows and written back to them. A test fills a user
 * object with rows, rights, aliases and modules, and then Initialize on the menu bound to that
 * user sorts the rows, hangs them under their folders, applies substitutions and hides what has no
 * active module. The checks read the tree through the helpers Albero and Trova, or read the user
 * object again, because loading also changes its rights and modules. Whatever the load depends on
 * must therefore be set on the user before Initialize runs.
 */
#include "shell/menu/modello_menu.h"
#include "stampa_qt.h"
#include "percorsi_prova.h"

#include "data/utente_corrente.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace
{
// The visible tree as "ID:Description" lines, indented two blanks per level.
QStringList Albero(const TXMenuItems &items, bool soloVisibili = true)
{
    QStringList r;
    for (const TXMenuItem *i : items) {
        // A hidden item takes its whole subtree out of the listing, because the recursion below is
        // skipped along with it.
        if (soloVisibili && !i->IsVisible())
            continue;
        r << QString(i->Level() * 2, QLatin1Char(' ')) + i->ID() + QLatin1Char(':') + i->Description();
        r << Albero(i->Items(), soloVisibili);
    }
    return r;
}

// Searches depth first, a parent before its children, so among duplicate IDs the first one in tree
// order is returned. With no match the result is nullptr, and most callers here dereference it at
// once: an ID that drops out of the tree crashes the test instead of failing it.
TXMenuItem *Trova(const TXMenuItems &items, const QString &id)
{
    for (TXMenuItem *i : items) {
        if (i->ID() == id)
            return i;
        if (TXMenuItem *f = Trova(i->Items(), id))
            return f;
    }
    return nullptr;
}

// The user is declared before the menu because the menu takes its address on construction and
// members are built in declaration order.
class ModelloMenu : public ::testing::Test {
protected:
    TUtenteCorrente u;
    TXMenu menu{&u};

    // Loads at once, so aliases, rights, modules and folders must already be on the user when this
    // is called.
    void Carica(const QStringList &righe)
    {
        u.Menu = TStringList(righe);
        menu.Initialize();
    }
};
} // namespace

// Each row gives the text to parse, the value expected from each getter, and last the text Line()
// must write back. Line() rebuilds the row from the parsed fields instead of echoing it:
// "1010;A;X;r" has four fields and comes back as "1010;A;X;R;;1", with the type in upper case, an
// empty hint and version 1. A version that is not a number, such as "dieci", also becomes 1.
TEST(VoceMenu, LetturaDellaRiga)
{
    struct Caso {
        const char *riga;
        const char *id, *descrizione, *comando, *tipo, *hint;
        int minVersion, immagine;
        bool comandoSi, cartella, separatore;
        const char *line;
    } casi[] = {
        {"1010;Clienti;WLRA0051F;G;Elenco;3", "1010", "Clienti", "WLRA0051F", "G", "Elenco", 3, 2, true, false, false,
         "1010;Clienti;WLRA0051F;G;Elenco;3"},
        // type read upper-cased and given its letter's icon
        {"1010;Clienti;WLRA0051F;m;;1", "1010", "Clienti", "WLRA0051F", "M", "", 1, 1, true, false, false,
         "1010;Clienti;WLRA0051F;M;;1"},
        {"1010;A;X;r", "1010", "A", "X", "R", "", 1, 3, true, false, false, "1010;A;X;R;;1"},
        {"1010;A;X;a;;1", "1010", "A", "X", "A", "", 1, 4, true, false, false, "1010;A;X;A;;1"},
        {"1010;A;X;S;;1", "1010", "A", "X", "S", "", 1, 5, true, false, false, "1010;A;X;S;;1"},
        {"1010;A;X;XM;;1", "1010", "A", "X", "XM", "", 1, 0, true, false, false, "1010;A;X;XM;;1"},
        // three fields: empty type and hint, version 1, written back with the two empty fields
        {"1010;Voce;CMD", "1010", "Voce", "CMD", "", "", 1, 0, true, false, false, "1010;Voce;CMD;;;1"},
        {"1010;Voce;CMD;M;h;dieci", "1010", "Voce", "CMD", "M", "h", 1, 1, true, false, false, "1010;Voce;CMD;M;h;1"},
        {"10;Anagrafiche;;;;1", "10", "Anagrafiche", "", "", "", 1, 0, false, true, false, "10;Anagrafiche;;;;1"},
        // a folder tied to a module is not a command, whatever its type
        {"10;Vendite;[WLRA;M;;1", "10", "Vendite", "[WLRA", "M", "", 1, 0, false, true, false, "10;Vendite;[WLRA;M;;1"},
        {"1020;-;;;;1", "1020", "-", "", "", "", 1, 0, false, false, true, "1020;-;;;;1"},
        {"", "", "", "", "", "", 1, 0, false, true, false, ";;;;;1"},
    };
    TUtenteCorrente u;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.riga);
        TXMenuItem i(QString::fromUtf8(c.riga), &u);
        EXPECT_EQ(i.ID(), QString::fromUtf8(c.id));
        EXPECT_EQ(i.Description(), QString::fromUtf8(c.descrizione));
        EXPECT_EQ(i.Command(), QString::fromUtf8(c.comando));
        EXPECT_EQ(i.CommandType(), QString::fromUtf8(c.tipo));
        EXPECT_EQ(i.Hint(), QString::fromUtf8(c.hint));
        EXPECT_EQ(i.MinVersion(), c.minVersion);
        EXPECT_EQ(i.ImageIndex(), c.immagine);
        EXPECT_EQ(i.IsCommand(), c.comandoSi);
        EXPECT_EQ(i.IsFolder(), c.cartella);
        EXPECT_EQ(i.IsSeparator(), c.separatore);
        EXPECT_EQ(i.Line(), QString::fromUtf8(c.line));
    }
}

// The enumerator starts before the first element, so MoveNext must succeed once before Current is
// read. On an empty list the first MoveNext already answers false.
TEST(VoceMenu, EnumeratoreDallIndiceMenoUno)
{
    TUtenteCorrente u;
    TXMenuItems lista;
    auto e0 = lista.GetEnumerator();
    EXPECT_FALSE(e0.MoveNext());
    lista.Add(new TXMenuItem(QStringLiteral("10;A"), &u));
    lista.Add(new TXMenuItem(QStringLiteral("20;B"), &u));
    QStringList visti;
    for (auto e = lista.GetEnumerator(); e.MoveNext();)
        visti << e.Current()->ID();
    EXPECT_EQ(visti, QStringList({"10", "20"}));
}

// The semicolon that ends the ID has to rank below every other character used here, so that a
// folder comes before the rows whose ID extends its own. Plain character codes would put "10-;w"
// before "10;Cartella", since the hyphen's code is lower. Letters are compared without regard to
// case: "A;y" comes before "b;x".
TEST(OrdineRighe, PuntoEVirgolaPrimaDiCifreELettere)
{
    QStringList righe = {"1010;Figlio", "10;Cartella", "b;x", "A;y", "10a;z", "10-;w", "1001;Primo"};
    OrdinaRigheMenu(righe);
    EXPECT_EQ(righe, QStringList({"10;Cartella", "10-;w", "1001;Primo", "1010;Figlio", "10a;z", "A;y", "b;x"}));
}

TEST_F(ModelloMenu, RigheInOrdineInversoDannoLoStessoAlbero)
{
    const QStringList righe = {"10;Anagrafiche;;;;1", "1010;Clienti;WLRA0051F;G;;1", "101010;Dettaglio;WLRA0052F;G;;1",
                               "1020;Lead;WLRA0027F;G;;1", "20;Attività;;;;1", "2010;Agenda;WLRA0018D;G;;1"};
    QStringList inverse = righe;
    // Reversed, each child row arrives before its folder, so the tree comes out right only if the
    // load sorts the rows first.
    std::reverse(inverse.begin(), inverse.end());
    Carica(inverse);
    const QStringList atteso = {"10:Anagrafiche", "  1010:Clienti", "    101010:Dettaglio", "  1020:Lead",
                                "20:Attività", "  2010:Agenda"};
    EXPECT_EQ(Albero(menu.Items()), atteso);
    // The parent's ID is the child's without its last two characters: 101010 hangs under 1010,
    // which hangs under 10.
    EXPECT_EQ(Trova(menu.Items(), "101010")->Parent()->ID(), "1010");
    // `Menu` itself is left as it was
    EXPECT_EQ(u.Menu.Lista(), inverse);
}

// Malformed rows must neither stop the load nor disturb their neighbours. Row 3010 has no folder
// 30 and is left out, and 301010 goes with it because its own folder never reached the tree.
TEST_F(ModelloMenu, OrfaniDoppioniERigheMalformate)
{
    Carica({
        "10;Uno;;;;1",
        "1010;Primo;A;M;;1",
        "1010;Secondo;B;M;;1",  // same ID: shown, but takes no children
        "101010;Sotto;C;M;;1",
        "3010;Orfano;D;M;;1",  // folder 30 missing
        "301010;Orfano sotto;E;M;;1",
        ";Senza ID;F;M;;1",  // empty ID: a root, never anybody's folder
        "5;Corto;G;M;;1",  // short ID: a root
        "40",  // a bare ID: an empty folder, never shown
    });
    // The row with the empty ID comes first because it begins with the semicolon, the lowest
    // character in the sort. Of the two 1010 rows the first one sorted takes the child 101010,
    // although the second was nearer to it in the input.
    EXPECT_EQ(Albero(menu.Items()),
              QStringList({":Senza ID", "10:Uno", "  1010:Primo", "    101010:Sotto", "  1010:Secondo", "5:Corto"}));
    // Listed with hidden items included, folder 40 does appear: it is in the tree and merely not
    // visible.
    EXPECT_EQ(Albero(menu.Items(), false).filter("40:").size(), 1);
    EXPECT_EQ(Trova(menu.Items(), "5")->Level(), 0);
}

TEST_F(ModelloMenu, IdCheDifferisconoSoloPerMaiuscoleSonoCartelleDistinte)
{
    // The sort puts them side by side; each child still goes under the folder of its own ID.
    Carica({"1A;Grande;;;;1", "1a;Piccola;;;;1", "1a10;Sotto piccola;B;M;;1", "1A10;Sotto grande;A;M;;1",
            "1a1010;Ancora sotto;C;M;;1", "1b;Altra;E;M;;1", "1A20;Fuori posto;D;M;;1"});
    // Sorted without regard to case, the rows of 1a can fall between 1A10 and 1A20. Hanging a row
    // under the last folder seen would then misplace 1A20, so the match on the folder's ID must
    // respect case.
    EXPECT_EQ(Albero(menu.Items()),
              QStringList({"1A:Grande", "  1A10:Sotto grande", "  1A20:Fuori posto", "1a:Piccola",
                           "  1a10:Sotto piccola", "    1a1010:Ancora sotto", "1b:Altra"}));
}

TEST_F(ModelloMenu, CartellaEsclusaSenzaFigliNonSiVede)
{
    // the login dropped 1010 and what lies below it; 10 stays with nothing left
    Carica({"10;Anagrafiche;;;;1", "20;Attività;;;;1", "2010;Agenda;WLRA0018D;G;;1"});
    EXPECT_EQ(Albero(menu.Items()), QStringList({"20:Attività", "  2010:Agenda"}));
    // The emptied folder keeps its place among the roots, so code that walks Items() has to ask
    // IsVisible() itself.
    EXPECT_FALSE(menu.Items()[0]->IsVisible());
}

// An alias reads "old command=module;description;command;type;hint". When its module is active it
// overwrites the item's fields, while the ID and the version (2 here) stay. The user's right moves
// from the old command to the new one, and the pair is noted in AliasMenu_Manutenzioni. With CRMX
// inactive, in the second row, nothing changes.
TEST_F(ModelloMenu, Sostituzioni)
{
    struct Caso {
        const char *alias;
        bool moduloAttivo;
        const char *riga;  // the item's line after the load
        QStringList scelte;
        QStringList manutenzioni;
    } casi[] = {
        {"WLRA0013F=CRMX;Nuove attività;CRMX0013F;g;Nuovo editor", true, "1010;Nuove attività;CRMX0013F;g;Nuovo editor;2",
         {"WLRA0051F", "CRMX0013F"}, {"WLRA0013F=CRMX0013F"}},
        {"WLRA0013F=CRMX;Nuove attività;CRMX0013F;g;Nuovo editor", false, "1010;Attività;WLRA0013F;G;Editor;2",
         {"WLRA0051F", "WLRA0013F"}, {}},
        // an empty module is always active; missing fields keep the old values
        {"wlra0013f=;Altra;crmx0099f", true, "1010;Altra;crmx0099f;G;Editor;2", {"WLRA0051F", "CRMX0099F"},
         {"WLRA0013F=crmx0099f"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.alias);
        TUtenteCorrente u;
        u.AliasMenu = TStringList({QString::fromUtf8(c.alias)});
        u.ScelteABL = TStringList({"WLRA0051F", "WLRA0013F"});
        if (c.moduloAttivo)
            u.Moduli = TStringList({"CRMX"});
        u.Menu = TStringList({"10;Anagrafiche;;;;1", "1010;Attività;WLRA0013F;G;Editor;2"});
        // A leftover entry that none of the expected lists contains: the load must empty this list
        // before filling it, even when no substitution applies.
        u.AliasMenu_Manutenzioni = TStringList({"vecchia=riga"});
        TXMenu m(&u);
        m.Initialize();
        // The substituted type is kept as the alias writes it, so "g" stays in lower case here,
        // unlike a type parsed from a menu row.
        EXPECT_EQ(Trova(m.Items(), "1010")->Line(), QString::fromUtf8(c.riga));
        // Rights are stored in upper case even when the alias is not: crmx0099f on the item
        // becomes CRMX0099F in the list.
        EXPECT_EQ(u.ScelteABL.Lista(), c.scelte);
        EXPECT_EQ(u.AliasMenu_Manutenzioni.Lista(), c.manutenzioni);
    }
}

TEST_F(ModelloMenu, SostituzioneDiUnaSceltaNonConcessaLaAggiunge)
{
    // Traced in row order: A0001 is not among the rights, so B0001 is appended; row 20 then turns
    // the first A0002 into B0002, and row 30 the second. The result is B0002, B0002, B0001.
    u.AliasMenu = TStringList({"A0001=;N;B0001", "A0002=;N;B0002"});
    u.ScelteABL = TStringList({"A0002", "A0002"});
    Carica({"10;A;A0001;M;;1", "20;B;A0002;M;;1", "30;C;A0002;M;;1"});
    // the first listed right moves each time; the missing one is appended
    EXPECT_EQ(u.ScelteABL.Lista(), QStringList({"B0002", "B0002", "B0001"}));
}

// A command belongs to the module its code begins with, so VEND0001F needs VEND, and module names
// match without regard to case. Hiding works upwards: with only ACQU active, 301010 goes, and
// folder 3010 goes with it because nothing else is inside, while folder 30 stays for the sake of
// 3020.
TEST_F(ModelloMenu, RiduzioneAiModuliAttivi)
{
    const QStringList righe = {
        "10;Vendite;[VEND;;;1",  "1010;Ordini;VEND0001F;M;;1", "1020;-;;;;1",
        "20;Acquisti;;;;1",      "2010;Ordini fornitori;ACQU0001F;M;;1", "2020;-;;;;1",
        "30;Misto;;;;1",         "3010;Sotto;;;;1",            "301010;Fatture;VEND0002F;M;;1",
        "3020;Nota;ACQU0002F;M;;1",
    };
    struct Caso {
        bool shrink;
        QStringList moduli;
        QStringList visibili;
    } casi[] = {
        {false, {}, {"10", "1010", "1020", "20", "2010", "2020", "30", "3010", "301010", "3020"}},
        // a folder tied to a module disappears with it even when its children would stay
        {true, {"ACQU"}, {"20", "2010", "2020", "30", "3020"}},
        // only a separator left: the folder goes
        {true, {"VEND"}, {"10", "1010", "1020", "30", "3010", "301010"}},
        {true, {"vend", "ACQU"}, {"10", "1010", "1020", "20", "2010", "2020", "30", "3010", "301010", "3020"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.moduli.join(',').toStdString() + (c.shrink ? " ridotto" : ""));
        TUtenteCorrente u;
        u.ShrinkMenu = c.shrink;
        u.Moduli = TStringList(c.moduli);
        u.Menu = TStringList(righe);
        // Module ZZZZ is active in none of the cases, so this favourite survives only if the
        // reduction leaves favourites alone.
        u.MenuP = TStringList({"9999;Preferito;ZZZZ0001F;M;;1"});
        TXMenu m(&u);
        m.Initialize();
        // Only the IDs are compared. The favourites root and its one child lead the list and are
        // taken off before the comparison.
        QStringList visibili;
        for (const QString &r : Albero(m.Items()))
            visibili << r.trimmed().section(':', 0, 0);
        // favourites are never shrunk
        EXPECT_EQ(visibili.takeFirst(), "^^");
        EXPECT_EQ(visibili.takeFirst(), "9999");
        EXPECT_EQ(visibili, c.visibili);
    }
}

TEST_F(ModelloMenu, FileDiEstensione)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("Packages"));
    auto scrivi = [&](const char *nome, const QByteArray &testo) {
        QFile f(QDir(dir.path()).filePath(QStringLiteral("Packages/") + QString::fromLatin1(nome)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
    };
    // The keys under [Moduli] name the sections to read; their values do not matter, and
    // "Mancante", which has no section, adds nothing. A line without an equals sign is skipped.
    scrivi("crm.kmnu", "[Moduli]\r\nExtra=qualsiasi\r\nMancante=1\r\n"
                       "[Extra]\r\n1030=Rapportini;extr0001f;r;Note=ore;1\r\nriga senza uguale\r\n"
                       "70=Esterni;;;;1\r\n7010=Consegne;EXTR0002F;M;;1\r\n");
    // Neither this file nor the next may add rows: this one has no [Moduli] section to announce
    // [Extra], and the other lacks the kmnu extension.
    scrivi("senza_moduli.kmnu", "[Extra]\r\n7020=Mai;EXTR0003F;M;;1\r\n");
    scrivi("altro.txt", "[Moduli]\r\nExtra=\r\n[Extra]\r\n7030=Mai;EXTR0004F;M;;1\r\n");
    u.Cartelle.Custom = dir.path() + QLatin1Char('/');
    u.Moduli = TStringList({"WLRA"});
    // With the reduction on and only WLRA active, the extension's commands would be hidden if the
    // load did not also activate their module.
    u.ShrinkMenu = true;
    Carica({"10;Anagrafiche;;;;1", "1010;Clienti;WLRA0051F;G;;1"});
    EXPECT_EQ(Albero(menu.Items()),
              QStringList({"10:Anagrafiche", "  1010:Clienti", "  1030:Rapportini", "70:Esterni", "  7010:Consegne"}));
    // every "=" of a line became ";", the hint's too
    EXPECT_EQ(Trova(menu.Items(), "1030")->Line(), "1030;Rapportini;extr0001f;R;Note;1");
    // The right is granted as the file spells it, while the module below is added in upper case,
    // and only once although two commands need it.
    EXPECT_EQ(u.ScelteABL.Lista(), QStringList({"extr0001f", "EXTR0002F"}));
    EXPECT_EQ(u.Moduli.Lista(), QStringList({"WLRA", "EXTR"}));
    // Extension rows go into the tree only; the user's own list keeps its two rows.
    EXPECT_EQ(u.Menu.Count(), 2);
}

TEST_F(ModelloMenu, SenzaCartellaPackagesNienteDiPiu)
{
    // The folder exists but has no Packages inside, which must count as having no extensions
    // rather than as an error.
    QTemporaryDir dir;
    u.Cartelle.Custom = dir.path() + QLatin1Char('/');
    Carica({"10;A;A0001;M;;1"});
    EXPECT_EQ(menu.Items().Count(), 1);
    EXPECT_TRUE(u.Moduli.IsEmpty());
}

TEST_F(ModelloMenu, PreferitiAndataERitorno)
{
    u.AliasMenu = TStringList({"VECC0001F=;Nuovo;NUOV0001F"});
    Carica({"10;Anagrafiche;;;;1", "1010;Clienti;WLRA0051F;G;Elenco;1", "1020;Lead;WLRA0027F;m;;2"});
    // The favourites root does not exist until the first favourite is added, so callers must
    // expect nullptr here.
    EXPECT_EQ(menu.FavoritesItem(), nullptr);
    EXPECT_FALSE(menu.ContainsFavorite());
    TXMenuItem *clienti = Trova(menu.Items(), "1010");
    EXPECT_FALSE(menu.ContainsFavorite(clienti));
    menu.AddToFavorites(clienti);
    menu.AddToFavorites(Trova(menu.Items(), "1020"));
    EXPECT_TRUE(menu.ContainsFavorite());
    EXPECT_TRUE(menu.ContainsFavorite(clienti));
    // The first addition creates the root and puts it before the other roots.
    EXPECT_EQ(menu.Items()[0], menu.FavoritesItem());
    EXPECT_EQ(menu.FavoritesItem()->Description(), "Preferiti");
    EXPECT_EQ(menu.Area(menu.FavoritesItem()->ID()), 1);
    menu.SaveFavorites();
    EXPECT_EQ(u.MenuP.Lista(), QStringList({"1010;Clienti;WLRA0051F;G;Elenco;1", "1020;Lead;WLRA0027F;M;;2"}));

    // the next login reads them back, first among the roots, one level down, substituted too
    TUtenteCorrente u2;
    u2.Menu = TStringList({"10;Anagrafiche;;;;1"});
    u2.MenuP = u.MenuP;
    // This ID is not in the second user's menu: a favourite is kept even without a matching menu
    // row, and aliases apply to it as well.
    u2.MenuP.Add("4242;Assente;VECC0001F;M;;1");
    u2.AliasMenu = u.AliasMenu;
    TXMenu m2(&u2);
    m2.Initialize();
    const TXMenuItem *pref = m2.FavoritesItem();
    ASSERT_TRUE(pref);
    EXPECT_EQ(m2.Items()[0], pref);
    ASSERT_EQ(pref->Items().Count(), 3);
    EXPECT_EQ(pref->Items()[1]->Level(), 1);
    EXPECT_EQ(pref->Items()[1]->Parent(), pref);
    EXPECT_EQ(pref->Items()[2]->Line(), "4242;Nuovo;NUOV0001F;M;;1");

    // Clearing removes the favourites root itself, not just its children, which leaves one root.
    // The save that follows must then empty the stored list rather than leave the old rows in it.
    m2.ClearFavorites();
    EXPECT_FALSE(m2.ContainsFavorite());
    EXPECT_EQ(m2.Items().Count(), 1);
    m2.SaveFavorites();
    EXPECT_TRUE(u2.MenuP.IsEmpty());
}

TEST(AreeMenu, TabellaEPredefinita)
{
    TUtenteCorrente u;
    TXMenu m(&u);
    m.Initialize();
    const QMap<QString, TXMenuArea> attese = {{"^^", 1}, {"10", 2}, {"20", 3}, {"30", 3}, {"35", 4}, {"40", 4},
                                              {"50", 5}, {"60", 6}, {"90", 6}, {"95", 6}, {"80", 7}, {"55", 8}};
    EXPECT_EQ(m.Areas(), attese);
    // A root missing from the table falls back to area 6.
    EXPECT_EQ(m.Area("70"), 6);
}

TEST(MenuDemo, OgniRadiceUnaCartellaERiduzioneAttiva)
{
    QFile f(PercorsoProva(ppRisorse, "/demo/menu_crm.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList righe = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    // The first line of the file is a directive, not a menu row, and is cut off below before the
    // rows are loaded.
    ASSERT_EQ(righe.first(), "#SHRINK->1");
    TUtenteCorrente u;
    u.Menu = TStringList(righe.mid(1));
    u.Moduli = TStringList({"WLRA", "SOFF"});
    u.ShrinkMenu = true;
    TXMenu m(&u);
    m.Initialize();
    QStringList radici;
    int comandi = 0;
    // A std::function rather than auto, because the lambda has to call itself by name.
    std::function<void(const TXMenuItems &)> conta = [&](const TXMenuItems &items) {
        for (const TXMenuItem *i : items) {
            EXPECT_TRUE(i->IsVisible()) << i->Line().toStdString();
            comandi += i->IsCommand();
            conta(i->Items());
        }
    };
    conta(m.Items());
    for (const TXMenuItem *i : m.Items())
        radici << i->ID();
    EXPECT_EQ(radici, QStringList({"10", "20", "30", "35", "40", "50", "55", "60", "80", "90", "95"}));
    // The expected count is the number of lines, less the directive, less the rows containing
    // three semicolons in a row, which are those with command, type and hint all empty or a
    // folder's module alone. It holds only while each command in the file has a type or a hint.
    EXPECT_EQ(comandi, righe.size() - 1 - righe.filter(";;;").size());
}

// A favourite must be stored with its command as it was before substitution. Stored as B, the next
// login would turn it into C. Each substitution also takes a single step: A shows as B and is not
// carried on to C.
TEST_F(ModelloMenu, PreferitiNonScivolanoLungoSostituzioniConcatenate)
{
    // A -> B and B -> C: a favourite A shows as B and stays A, login after login.
    const TStringList alias({"AAAA0001F=;Bi;BBBB0001F", "BBBB0001F=;Ci;CCCC0001F"});
    u.AliasMenu = alias;
    Carica({"10;Radice;;;;1", "1010;A;AAAA0001F;M;;1"});
    TXMenuItem *a = Trova(menu.Items(), "1010");
    ASSERT_EQ(a->Command(), "BBBB0001F");
    menu.AddToFavorites(a);
    EXPECT_EQ(menu.FavoritesItem()->Items()[0]->Command(), "BBBB0001F");
    menu.SaveFavorites();
    EXPECT_EQ(u.MenuP.Lista(), QStringList({"1010;A;AAAA0001F;M;;1"}));
    // Each round loads what the previous one saved, so a drift of one step per login would show by
    // the second round.
    for (int login = 0; login < 3; ++login) {
        SCOPED_TRACE(login);
        TUtenteCorrente altro;
        altro.Menu = TStringList({"10;Radice;;;;1"});
        altro.MenuP = u.MenuP;
        altro.AliasMenu = alias;
        TXMenu m(&altro);
        m.Initialize();
        ASSERT_TRUE(m.FavoritesItem());
        EXPECT_EQ(m.FavoritesItem()->Items()[0]->Command(), "BBBB0001F");
        // copied again (as the organiser does) and saved
        const TXMenuItem copia(m.FavoritesItem()->Items()[0]->LineaOriginale(), &altro);
        // The copy is made before this call because it reads its row from the favourites that are
        // cleared here.
        m.ClearFavorites();
        m.AddToFavorites(&copia);
        // The copy was built from the original row, with command A, so it is the addition to the
        // favourites that substitutes it again.
        EXPECT_EQ(m.FavoritesItem()->Items()[0]->Command(), "BBBB0001F");
        m.SaveFavorites();
        EXPECT_EQ(altro.MenuP.Lista(), QStringList({"1010;A;AAAA0001F;M;;1"}));
        u.MenuP = altro.MenuP;
    }
}
