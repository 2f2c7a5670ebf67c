// The week planner: register times, items placed in their day, the items a view shows, and the
// control under real mouse events.

#include "base/errori.h"
#include "ui/controls/planner.h"

#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QDate Lunedi(2026, 12, 14);

TPlannerItem Item(const QDate &g, int h1, int m1, int h2, int m2, const QString &titolo = {})
{
    TPlannerItem it;
    it.Inizio = QDateTime(g, QTime(h1, m1));
    it.Fine = QDateTime(g, QTime(h2, m2));
    it.Titolo = titolo;
    return it;
}

struct CasoOra {
    double ora;
    int h, m;   // -1: refused
};

} // namespace

TEST(Planner, CalcoloDataTime)
{
    const CasoOra casi[] = {
        {9.3, 9, 30}, {14.05, 14, 5}, {0, 0, 0}, {23.59, 23, 59}, {9.999, 10, 0},
        {9.75, -1, -1}, {24, -1, -1}, {-1, -1, -1}, {100.5, -1, -1},
    };
    for (const CasoOra &c : casi) {
        SCOPED_TRACE(c.ora);
        if (c.h < 0) {
            EXPECT_THROW(CalcoloDataTime(c.ora, Lunedi), EConvertError);
            continue;
        }
        const QDateTime r = TXNuvoTMSFNCPlanner::CalcoloDataTime(c.ora, Lunedi);
        EXPECT_EQ(r, QDateTime(Lunedi, QTime(c.h, c.m, 0, 0)));
    }
    try {
        CalcoloDataTime(9.75, Lunedi);
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'09:75' non è un'ora valida"));
    }
}

TEST(Planner, ItemsNelGiornoAffiancatiQuandoSiSovrappongono)
{
    TPlannerNucleo n;
    n.BeginUpdate();
    const int c = n.Aggiungi(Item(Lunedi, 11, 0, 13, 0, "C"));
    const int a = n.Aggiungi(Item(Lunedi, 9, 0, 11, 0, "A"));
    const int d = n.Aggiungi(Item(Lunedi, 14, 0, 15, 0, "D"));
    const int b = n.Aggiungi(Item(Lunedi, 10, 0, 12, 0, "B"));
    const int martedi = n.Aggiungi(Item(Lunedi.addDays(1), 9, 0, 9, 30, "M"));
    // An end of 00:00 on the start day: one unit at its start.
    const int zero = n.Aggiungi(Item(Lunedi, 16, 0, 0, 0, "Z"));
    // Running into the next day: drawn on its start day only, up to midnight.
    TPlannerItem lungo = Item(Lunedi.addDays(2), 22, 0, 0, 0, "L");
    lungo.Fine = QDateTime(Lunedi.addDays(3), QTime(10, 0));
    const int l = n.Aggiungi(lungo);
    EXPECT_TRUE(n.ItemsDelGiorno(Lunedi).isEmpty()) << "nothing is laid out while updating";
    n.EndUpdate();

    EXPECT_EQ(n.ItemsDelGiorno(Lunedi), (QVector<int>{a, b, c, d, zero}));
    EXPECT_EQ(n.ItemsDelGiorno(Lunedi.addDays(1)), QVector<int>{martedi});
    EXPECT_EQ(n.ItemsDelGiorno(Lunedi.addDays(3)), QVector<int>{});
    EXPECT_EQ(n.Item(a).Titolo, "A") << "indices stay those of insertion";

    // A 9-11, B 10-12, C 11-13 form one group of two columns; D and Z stand alone.
    EXPECT_EQ(n.Colonna(a), 0);
    EXPECT_EQ(n.Colonna(b), 1);
    EXPECT_EQ(n.Colonna(c), 0);
    for (int i : {a, b, c})
        EXPECT_EQ(n.Colonne(i), 2);
    EXPECT_EQ(n.Colonna(d), 0);
    EXPECT_EQ(n.Colonne(d), 1);
    EXPECT_DOUBLE_EQ(n.UnitaInizio(a), 18);
    EXPECT_DOUBLE_EQ(n.UnitaFine(a), 22);
    EXPECT_DOUBLE_EQ(n.UnitaInizio(zero), 32);
    EXPECT_DOUBLE_EQ(n.UnitaFine(zero), 33);
    EXPECT_DOUBLE_EQ(n.UnitaFine(l), 48);

    // Forty items in one slot: forty columns, none lost.
    TPlannerNucleo pieno;
    pieno.BeginUpdate();
    for (int i = 0; i < 40; ++i)
        pieno.Aggiungi(Item(Lunedi, 10, 0, 10, 30));
    pieno.EndUpdate();
    QVector<int> colonne;
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(pieno.Colonne(i), 40);
        colonne.push_back(pieno.Colonna(i));
    }
    std::sort(colonne.begin(), colonne.end());
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(colonne[i], i);
}

TEST(Planner, VisibiliSenzaScorrereGliAltri)
{
    // A month of 5,000 items at random hours: the view of one week between 8 and 18 finds exactly
    // what a walk over every item finds, looking at little more than that.
    TPlannerNucleo n;
    QRandomGenerator caso(7);
    const QDate primo(2026, 12, 1);
    n.BeginUpdate();
    for (int i = 0; i < 5000; ++i) {
        const QDate g = primo.addDays(caso.bounded(31));
        const int inizio = caso.bounded(48) * 30;
        const int durata = 30 * (1 + caso.bounded(6));
        const int fine = std::min(inizio + durata, 23 * 60 + 59);
        n.Aggiungi(Item(g, inizio / 60, inizio % 60, fine / 60, fine % 60));
    }
    n.EndUpdate();

    const QDate settimana = primo.addDays(10);
    const double da = 16, a = 36;
    QVector<int> attesi;
    for (int i = 0; i < n.Conta(); ++i) {
        const qint64 d = settimana.daysTo(n.Item(i).Inizio.date());
        if (d >= 0 && d < 7 && n.UnitaInizio(i) < a && n.UnitaFine(i) > da)
            attesi.push_back(i);
    }
    QVector<int> trovati = n.Visibili(settimana, 7, da, a);
    EXPECT_FALSE(attesi.isEmpty());
    std::sort(attesi.begin(), attesi.end());
    std::sort(trovati.begin(), trovati.end());
    EXPECT_EQ(trovati, attesi);
    // Besides the shown ones, only items starting within the longest duration (six units) before
    // the view and the first one below it in each day are looked at, never the whole week.
    int primaDellaVista = 0, settimanaIntera = 0;
    for (int i = 0; i < n.Conta(); ++i) {
        const qint64 d = settimana.daysTo(n.Item(i).Inizio.date());
        if (d < 0 || d >= 7)
            continue;
        ++settimanaIntera;
        if (n.UnitaInizio(i) >= da - 6 && n.UnitaInizio(i) < da)
            ++primaDellaVista;
    }
    EXPECT_LE(n.EsaminatiUltimaRicerca(), attesi.size() + primaDellaVista + 7);
    EXPECT_LT(n.EsaminatiUltimaRicerca(), settimanaIntera * 2 / 3);
    EXPECT_TRUE(n.Visibili(primo.addDays(40), 7, 0, 48).isEmpty());
}

TEST(Planner, ClicDoppioClicENessunInserimento)
{
    TXNuvoTMSFNCPlanner p;
    p.resize(900, 600);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    p.ImpostaInizio(QDateTime(Lunedi, QTime(8, 0)));
    EXPECT_EQ(p.TestoIntestazione(0), "14/12/2026");
    EXPECT_EQ(p.TestoIntestazione(6), "20/12/2026");
    EXPECT_EQ(p.TestoIntestazioneVisibile(0), "14/12/2026");
    // A narrow planner draws its dates shorter, never cut.
    p.resize(330, 600);
    QCoreApplication::processEvents();
    const QString stretta = p.TestoIntestazioneVisibile(0);
    EXPECT_TRUE(stretta == "14/12" || stretta == "14") << stretta.toStdString();
    p.resize(900, 600);
    QCoreApplication::processEvents();

    p.BeginUpdate();
    const int mattina = p.AddItem(Item(Lunedi.addDays(1), 9, 0, 10, 0, "Rossi"));
    p.Item(mattina).Hint = "Visita cliente";
    const int fuori = p.AddItem(Item(Lunedi.addDays(9), 9, 0, 10, 0, "Bianchi"));
    p.EndUpdate();
    EXPECT_FALSE(p.RettangoloItem(fuori).isValid()) << "an item of another week is not shown";

    QVector<int> selezionati, aperti;
    int richiesteInserimento = 0;
    QDateTime inizioChiesto;
    p.OnItemSelected = [&](int i) { selezionati.push_back(i); };
    p.OnItemDblClick = [&](int i) { aperti.push_back(i); };
    p.OnBeforeOpenInsertDialog = [&](const QDateTime &inizio, const QDateTime &) {
        ++richiesteInserimento;
        inizioChiesto = inizio;
        return false;
    };

    const QRect r = p.RettangoloItem(mattina);
    ASSERT_TRUE(r.isValid());
    QTest::mouseClick(p.viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(selezionati, QVector<int>{mattina});
    EXPECT_EQ(p.ItemSelezionato(), mattina);
    QTest::mouseDClick(p.viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(aperti, QVector<int>{mattina});

    // An empty cell: the insertion is asked for and refused, nothing is added.
    const QRect cella = p.RettangoloCella(Lunedi.addDays(3), 22);
    ASSERT_TRUE(cella.isValid());
    QTest::mouseDClick(p.viewport(), Qt::LeftButton, {}, cella.center());
    EXPECT_EQ(richiesteInserimento, 1);
    EXPECT_EQ(inizioChiesto, QDateTime(Lunedi.addDays(3), QTime(11, 0)));
    EXPECT_EQ(p.ItemCount(), 2);
    EXPECT_EQ(aperti.size(), 1);

    // A handler that fails does not take the control down with it.
    p.OnItemDblClick = [](int) { throw EXError(QStringLiteral("errore di prova")); };
    QTest::mouseDClick(p.viewport(), Qt::LeftButton, {}, r.center());

    // Moving the view to another day shows that week.
    p.ImpostaInizio(QDateTime(Lunedi.addDays(7), QTime(9, 0)));
    EXPECT_EQ(p.TestoIntestazione(0), "21/12/2026");
    EXPECT_TRUE(p.RettangoloItem(fuori).isValid());
    EXPECT_FALSE(p.RettangoloItem(mattina).isValid());
    EXPECT_EQ(p.verticalScrollBar()->value(), std::min(18 * p.DimensioneUnita, p.verticalScrollBar()->maximum()));
}
