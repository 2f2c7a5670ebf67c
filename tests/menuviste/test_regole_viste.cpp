#include "shell/menu/menu_viste_regole.h"

#include <gtest/gtest.h>

namespace {
// Every character one unit wide: the width of a text is its length.
int Lunghezza(const QString &t) { return int(t.size()); }
}  // namespace

TEST(TagliaDidascalia, TogliUnCarattereAllaVoltaPrimaDeiPuntini)
{
    struct Caso {
        const char *testo;
        int larghezza;
        const char *atteso;
    } casi[] = {
        {"Clienti", 7, "Clienti"},        // fits exactly: unchanged
        {"Clienti", 6, "Cli..."},         // three dots take their room
        {"Anagrafica", 4, "A..."},
        {"Anagrafica", 3, "..."},         // nothing of the text left
        {"Anagrafica", 1, "..."},         // narrower than the dots: the dots alone
        {"Anagrafica", 0, "..."},
        {"", 0, ""},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(TagliaDidascalia(QString::fromUtf8(c.testo), c.larghezza, Lunghezza), QString::fromUtf8(c.atteso))
            << c.testo << " " << c.larghezza;
}

TEST(TagliaDidascalia, UsaTrePuntiNonIlCarattereEllissi)
{
    const QString t = TagliaDidascalia(QStringLiteral("Gestione contatti"), 10, Lunghezza);
    EXPECT_TRUE(t.endsWith(QLatin1String("...")));
    EXPECT_FALSE(t.contains(QChar(0x2026)));
}

TEST(TrovaDidascalia, DopoLaSelezioneRipartendoDallInizioSenzaRaggiungerla)
{
    const QStringList nodi = {"Clienti", "Contatti clienti", "Fornitori", "Agenda", "Report clienti"};
    struct Caso {
        int selezionato;
        const char *testo;
        int atteso;
    } casi[] = {
        {0, "clienti", 1},    // the next node, not the selected one
        {1, "CLIENTI", 4},
        {4, "clienti", 0},    // past the end: from the first node
        {3, "agenda", -1},    // only the selected node holds it: not found
        {2, "zzz", -1},
        {-1, "cli", 0},       // no selection: from the first node
        {2, "forn", -1},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(TrovaDidascalia(nodi, c.selezionato, QString::fromUtf8(c.testo)), c.atteso)
            << c.selezionato << " " << c.testo;
}

TEST(IndiceImmagine, PrimaLetteraDelTipo)
{
    const std::pair<const char *, int> casi[] = {{"M", 2}, {"g", 3}, {"R", 4}, {"A", 5}, {"S", 6},
                                                 {"MX", 2}, {"X", 7}, {"Z", 7}, {"", -1}};
    for (const auto &[tipo, atteso] : casi)
        EXPECT_EQ(IndiceImmagine(QString::fromUtf8(tipo)), atteso) << tipo;
}

TEST(ListaVociMenu, NomiDelleVociEScelteCheEseguono)
{
    TListaVociMenu lista;
    EXPECT_EQ(lista.NomeVoce(0, QStringLiteral("WLRA0013F")), QStringLiteral("mnu0_WLRA0013F"));
    // A command that cannot be part of a name goes through the list, upper-cased.
    EXPECT_EQ(lista.NomeVoce(1, QStringLiteral("wlra0022d;T")), QStringLiteral("mnu1_IDX__0"));
    EXPECT_EQ(lista.NomeVoce(2, QStringLiteral("WLRA 01")), QStringLiteral("mnu2_IDX__1"));
    EXPECT_EQ(lista.NomeVoce(3, QStringLiteral("_ABC_D")), QStringLiteral("mnu3__ABC_D"));
    ASSERT_EQ(lista.Count(), 2);

    const auto semplice = lista.SceltaDaNome(QStringLiteral("mnu0_wlra0013F"));
    ASSERT_TRUE(semplice);
    EXPECT_EQ(semplice->first, QStringLiteral("WLRA"));
    EXPECT_EQ(semplice->second, QStringLiteral("WLRA0013F"));
    const auto indice = lista.SceltaDaNome(QStringLiteral("mnu1_IDX__0"));
    ASSERT_TRUE(indice);
    EXPECT_EQ(indice->first, QStringLiteral("WLRA"));
    EXPECT_EQ(indice->second, QStringLiteral("WLRA0022D;T"));
    // Only the first "_" separates the number from the choice.
    EXPECT_EQ(lista.SceltaDaNome(QStringLiteral("mnu3__ABC_D"))->second, QStringLiteral("_ABC_D"));
    // An index that cannot be read leaves the text as it is.
    EXPECT_EQ(lista.SceltaDaNome(QStringLiteral("mnu9_IDX__7"))->second, QStringLiteral("IDX__7"));
    EXPECT_EQ(lista.SceltaDaNome(QStringLiteral("mnu9_IDX__x"))->second, QStringLiteral("IDX__X"));
    EXPECT_FALSE(lista.SceltaDaNome(QStringLiteral("senzatrattino")));
    lista.Svuota();
    EXPECT_EQ(lista.SceltaDaNome(QStringLiteral("mnu1_IDX__0"))->second, QStringLiteral("IDX__0"));
}

namespace {
TListaPreferiti Lista(std::initializer_list<const char *> nomi, int selezionata)
{
    TListaPreferiti l;
    for (const char *n : nomi)
        l.Righe.push_back({nullptr, QString::fromUtf8(n), 2});
    l.Selezionata = selezionata;
    return l;
}
QString Ordine(const TListaPreferiti &l)
{
    QString s;
    for (const TXMenuFavorite &r : l.Righe)
        s += r.Description;
    return s;
}
}  // namespace

TEST(ListaPreferiti, PulsantiSecondoLaRigaSelezionata)
{
    using P = TPulsantiPreferiti;
    EXPECT_EQ(Lista({}, -1).Pulsanti(), (P{false, false, false, false}));
    EXPECT_EQ(Lista({"A"}, 0).Pulsanti(), (P{true, true, false, false}));
    EXPECT_EQ(Lista({"A", "B", "C"}, 0).Pulsanti(), (P{true, true, false, true}));
    EXPECT_EQ(Lista({"A", "B", "C"}, 1).Pulsanti(), (P{true, true, true, true}));
    EXPECT_EQ(Lista({"A", "B", "C"}, 2).Pulsanti(), (P{true, true, true, false}));
    EXPECT_EQ(Lista({"A", "B"}, -1).Pulsanti(), (P{false, false, false, false}));
}

TEST(ListaPreferiti, SpostamentiAiBordiNonFannoNulla)
{
    auto l = Lista({"A", "B", "C"}, 0);
    l.SpostaSu();
    EXPECT_EQ(Ordine(l), QStringLiteral("ABC"));
    l.SpostaGiu();
    EXPECT_EQ(Ordine(l), QStringLiteral("BAC"));
    EXPECT_EQ(l.Selezionata, 1);
    l.Selezionata = 2;
    l.SpostaGiu();
    EXPECT_EQ(Ordine(l), QStringLiteral("BAC"));
    l.SpostaSu();
    EXPECT_EQ(Ordine(l), QStringLiteral("BCA"));
    EXPECT_EQ(l.Selezionata, 1);
}

TEST(ListaPreferiti, TrascinataFinisceSopraLaRigaDiArrivo)
{
    struct Caso {
        int da, su;
        const char *ordine;
        int selezionata;
        bool mossa;
    } casi[] = {
        {3, 0, "DABC", 0, true},   // from below: above the target
        {0, 3, "BCAD", 2, true},   // from above: just above the target, not on it
        {0, 1, "ABCD", 0, false},  // on the row just below: unchanged
        {2, 2, "ABCD", 2, false},  // on itself
        {1, -1, "ABCD", 1, false}, // outside any row
        {2, 1, "ACBD", 1, true},
    };
    for (const Caso &c : casi) {
        auto l = Lista({"A", "B", "C", "D"}, c.da);
        EXPECT_EQ(l.Trascina(c.da, c.su), c.mossa) << c.da << "->" << c.su;
        EXPECT_EQ(Ordine(l), QString::fromUtf8(c.ordine)) << c.da << "->" << c.su;
        EXPECT_EQ(l.Selezionata, c.selezionata) << c.da << "->" << c.su;
    }
}

TEST(ListaPreferiti, EliminaSelezionaLaPrimaRimasta)
{
    auto l = Lista({"A", "B", "C"}, 2);
    l.Elimina();
    EXPECT_EQ(Ordine(l), QStringLiteral("AB"));
    EXPECT_EQ(l.Selezionata, 0);
    l.Elimina();
    l.Elimina();
    EXPECT_TRUE(l.Righe.empty());
    EXPECT_EQ(l.Selezionata, -1);
    l.Elimina();  // nothing left: nothing happens
    EXPECT_EQ(l.Pulsanti(), TPulsantiPreferiti());
}
