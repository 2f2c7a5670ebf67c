/*
 * Checks the rules that decide which menu view is shown, which record commands are enabled, and
 * how hints and captions are worded. The menu tests give TRegoleMenu a view object that logs each
 * request as a string, so the returned state and the order of the requests are both compared with
 * a table of cases. The record tests fill a TStatoRecord and read back the flags RegoleMenuRecord
 * derives from it. The last two tests call free functions, and the shortening one needs the
 * application's font.
 */
#include "shell/mainwindow/regole_finestra.h"
#include "shell/mainwindow/viste_principali.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStringList>
#include <gtest/gtest.h>

namespace {
// Records what the window asks of the menu views.
struct VisteRegistrate : IVisteMenu {
    // Requests in the order they arrive; the tests compare the whole list, so a missing, extra or
    // reordered request fails.
    QStringList Chiamate;
    // The answer HaPreferiti gives, to be set before ImpostaMenu runs.
    bool Preferiti = false;
    void AggiornaMenu() override { Chiamate << QStringLiteral("Aggiorna"); }
    void Visualizza(int tipo, const QRect &) override { Chiamate << QStringLiteral("Visualizza %1").arg(tipo); }
    void ImpostaBounds(const QRect &) override { Chiamate << QStringLiteral("Bounds"); }
    void NascondiMenuAlbero() override { Chiamate << QStringLiteral("Nascondi"); }
    bool HaPreferiti() const override { return Preferiti; }
    void InitStandardMenu(QMenuBar *, int p) override { Chiamate << QStringLiteral("Init %1").arg(p); }
    void PulisciStandardMenu(QMenuBar *, int p) override { Chiamate << QStringLiteral("Pulisci %1").arg(p); }
};
}  // namespace

// Each case gets new views and new rules, so no mode inherits anything from the one before.
TEST(RegoleMenu, ModiDelMenu)
{
    struct Caso {
        int modo;
        bool preferiti;
        bool menu, pulsantePreferiti, preferitiAbilitati;
        QStringList chiamate;
    };
    // Having no favourites keeps the button but disables it: mode 1 expects pulsantePreferiti true
    // and preferitiAbilitati false. Modes 3 and 4 both hide the tree, but only mode 3 fills the
    // standard menu, while mode 4 clears it.
    const Caso casi[] = {
        {0, true, true, true, true, {"Aggiorna", "Pulisci 1"}},
        {1, false, true, true, false, {"Aggiorna", "Pulisci 1"}},
        {2, true, true, true, true, {"Aggiorna", "Pulisci 1"}},
        {3, true, false, false, false, {"Aggiorna", "Nascondi", "Init 1"}},
        {4, true, true, false, false, {"Aggiorna", "Nascondi", "Pulisci 1"}},
        // A mode out of range is the default one.
        {9, true, true, true, true, {"Aggiorna", "Pulisci 1"}},
    };
    for (const Caso &c : casi) {
        VisteRegistrate v;
        v.Preferiti = c.preferiti;
        TRegoleMenu r(&v);
        r.SetModo(c.modo);
        // The logging views ignore the menu bar, so null will do; the 1 is passed through and
        // comes back in "Init 1" or "Pulisci 1".
        const TStatoMenu s = r.ImpostaMenu(nullptr, 1);
        EXPECT_EQ(s.Menu, c.menu) << c.modo;
        EXPECT_EQ(s.Preferiti, c.pulsantePreferiti) << c.modo;
        EXPECT_EQ(s.PreferitiAbilitati, c.preferitiAbilitati) << c.modo;
        EXPECT_EQ(v.Chiamate, c.chiamate) << c.modo;
    }
}

// The click and the closing of the last child run on the same rules object, because in mode 0 what
// reopens depends on the click before it.
TEST(RegoleMenu, ClickERiaperturaDopoLUltimoFiglio)
{
    struct Caso {
        int modo;
        QString voce;
        TRegoleMenu::TEsitoMenu esito;
        QStringList dopoClick;
        QStringList dopoChiusura;
        // What UltimoFiglioChiuso must return; true only in mode 4, where no view is asked for
        // anything.
        bool pannello;
    };
    const Caso casi[] = {
        // Mode 0 reopens what was used last: the favourites here.
        {0, VocePreferiti, TRegoleMenu::emMenuAlbero, {"Visualizza 1"}, {"Visualizza 1"}, false},
        {0, VoceMenu, TRegoleMenu::emMenuAlbero, {"Visualizza 0"}, {"Visualizza 0"}, false},
        {1, VocePreferiti, TRegoleMenu::emMenuAlbero, {"Visualizza 1"}, {"Visualizza 0"}, false},
        {2, VoceMenu, TRegoleMenu::emMenuAlbero, {"Visualizza 0"}, {"Visualizza 1"}, false},
        {3, VoceMenu, TRegoleMenu::emNulla, {}, {}, false},
        {4, VoceMenu, TRegoleMenu::emAlternaPannello, {}, {}, true},
    };
    for (const Caso &c : casi) {
        VisteRegistrate v;
        TRegoleMenu r(&v);
        r.SetModo(c.modo);
        EXPECT_EQ(r.MenuClick(c.voce, QRect(0, 0, 100, 100)), c.esito) << c.modo;
        EXPECT_EQ(v.Chiamate, c.dopoClick) << c.modo;
        // Emptied so that the next comparison sees only what the closing asked for, not the
        // click's request.
        v.Chiamate.clear();
        EXPECT_EQ(r.UltimoFiglioChiuso(QRect(), true, false), c.pannello) << c.modo;
        EXPECT_EQ(v.Chiamate, c.dopoChiusura) << c.modo;
    }
    // Mode 4 without HideMenu, or with the panel already shown, leaves it as it is.
    VisteRegistrate v;
    TRegoleMenu r(&v);
    r.SetModo(4);
    EXPECT_FALSE(r.UltimoFiglioChiuso(QRect(), false, false));
    EXPECT_FALSE(r.UltimoFiglioChiuso(QRect(), true, true));
    // The tree window follows the window's size only while it is the menu view.
    r.Ridimensiona(QRect());
    // The mode was still 4 at the first Ridimensiona, which must log nothing; only this second
    // one, in mode 2, may add the single "Bounds" expected below.
    r.SetModo(2);
    r.Ridimensiona(QRect());
    EXPECT_EQ(v.Chiamate, QStringList{QStringLiteral("Bounds")});
}

TEST(RegoleMenu, MenuRecordPerStato)
{
    // Builds an open, changeable, non-empty state with the three source flags given. Position,
    // editing and duplication keep their defaults, which the first case relies on as the middle of
    // a table.
    auto stato = [](bool r, bool w, bool p) {
        TStatoRecord s;
        s.SorgenteLettura = r;
        s.SorgenteScrittura = w;
        s.SorgentePost = p;
        s.Aperto = true;
        s.Modificabile = true;
        s.Vuoto = false;
        return s;
    };
    // Browsing in the middle of a table that can be changed and duplicated.
    TStatoRecord s = stato(true, true, true);
    s.Duplicabile = true;
    TAbilitazioniRecord a = RegoleMenuRecord(s);
    EXPECT_TRUE(a.Primo && a.Precedente && a.Successivo && a.Ultimo);
    EXPECT_TRUE(a.Nuovo && a.Elimina && a.Modifica && a.Duplica);
    EXPECT_FALSE(a.Salva || a.Annulla);

    // At the beginning, then at the end.
    s.Inizio = true;
    a = RegoleMenuRecord(s);
    EXPECT_FALSE(a.Primo || a.Precedente);
    EXPECT_TRUE(a.Successivo && a.Ultimo);
    // Cleared so that the end is tested alone; with both flags set the four moves could not be
    // told apart.
    s.Inizio = false;
    s.Fine = true;
    a = RegoleMenuRecord(s);
    EXPECT_TRUE(a.Primo && a.Precedente);
    EXPECT_FALSE(a.Successivo || a.Ultimo);

    // Editing: save and cancel, no edit.
    s = stato(true, true, true);
    // The state was rebuilt first, so the end-of-table flag of the previous case does not carry
    // over.
    s.InModifica = true;
    a = RegoleMenuRecord(s);
    EXPECT_TRUE(a.Salva && a.Annulla && a.Elimina);
    EXPECT_FALSE(a.Modifica);

    // An empty table: new only.
    s = stato(true, true, true);
    s.Vuoto = true;
    a = RegoleMenuRecord(s);
    EXPECT_TRUE(a.Nuovo);
    EXPECT_FALSE(a.Elimina || a.Modifica);

    // Browse only: the read group and nothing else; a read-only dataset offers no change.
    a = RegoleMenuRecord(stato(true, false, false));
    EXPECT_TRUE(a.Primo && a.Ultimo);
    // With only the read source set, saving and duplicating stay off as well as the three changes,
    // although the dataset itself is open and changeable.
    EXPECT_FALSE(a.Nuovo || a.Elimina || a.Modifica || a.Salva || a.Duplica);
    s = stato(true, true, true);
    s.Modificabile = false;
    a = RegoleMenuRecord(s);
    EXPECT_FALSE(a.Nuovo || a.Elimina || a.Modifica);

    // A closed dataset allows nothing.
    s = stato(true, true, true);
    s.Aperto = false;
    a = RegoleMenuRecord(s);
    EXPECT_FALSE(a.Primo || a.Successivo || a.Nuovo || a.Elimina || a.Salva);
}

// The first "%" gives way to the key in brackets, or to nothing when the key is empty; a hint
// without "%" is returned unchanged even if a key is given.
TEST(RegoleMenu, HintConTasto)
{
    const struct {
        const char *hint, *tasto, *atteso;
    } casi[] = {
        {"Trova%|Effettua ricerca sulla tabella", "F9", "Trova (F9)|Effettua ricerca sulla tabella"},
        {"Stampe di spool%|Apre le stampe di spool", "Shift+F2", "Stampe di spool (Shift+F2)|Apre le stampe di spool"},
        {"Stampa%|Stampa il documento", "", "Stampa|Stampa il documento"},
        {"Manutenzione (Ctrl+W)", "F9", "Manutenzione (Ctrl+W)"},
        // Only the first "%".
        {"A%B%", "F2", "A (F2)B%"},
    };
    for (const auto &c : casi)
        EXPECT_EQ(HintConTasto(QString::fromUtf8(c.hint), QString::fromUtf8(c.tasto)), QString::fromUtf8(c.atteso));
}

TEST(RegoleMenu, AggiustaTesto)
{
    const QFontMetrics fm(QApplication::font());
    const QString corto = QStringLiteral("Demo");
    // One pixel more than the text needs is enough to keep it whole, since the text must be
    // strictly narrower than the room.
    EXPECT_EQ(AggiustaTesto(fm, fm.horizontalAdvance(corto) + 1, corto), corto);
    // Exactly as wide is not narrower: shortened.
    const QString r = AggiustaTesto(fm, fm.horizontalAdvance(corto), corto);
    EXPECT_TRUE(r.endsWith(QStringLiteral("...")));
    EXPECT_LT(fm.horizontalAdvance(r), fm.horizontalAdvance(corto));

    // The 5000 wide letters go far beyond 120 pixels, so the cut falls among equal letters and the
    // ending is never reached.
    const QString lungo = QString(5000, QLatin1Char('W')) + QStringLiteral(" utente");
    const int larghezza = 120;
    const QString s = AggiustaTesto(fm, larghezza, lungo);
    ASSERT_TRUE(s.endsWith(QStringLiteral("...")));
    EXPECT_LT(fm.horizontalAdvance(s), larghezza);
    // The longest beginning that fits: one more character does not.
    const QString base = s.chopped(3);
    // Dropping the dots leaves the part that was kept. If 8 letters were kept, the first 9 plus
    // the dots must already reach 120 pixels.
    EXPECT_GE(fm.horizontalAdvance(lungo.left(base.size() + 1) + QStringLiteral("...")), larghezza);

    // Nothing fits: the dots alone.
    EXPECT_EQ(AggiustaTesto(fm, 1, lungo), QStringLiteral("..."));
}
