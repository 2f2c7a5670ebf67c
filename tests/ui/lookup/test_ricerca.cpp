#include "azienda_articoli.h"
#include "azienda_ricerca.h"
#include "data/query.h"
#include "ui/controls/griglia_colonne.h"
#include "ui/controls/scala.h"
#include "ui/lookup/ricerca.h"
#include "ui_scriptata.h"

#include <gtest/gtest.h>

namespace
{
using E = TStatoRicerca;

// The window's state over the test company, without widgets.
struct Finestra {
    TXQuery Query;
    TStatoRicerca Stato{&Query};

    Finestra(AziendaRicerca &a, const QString &descrittore, const QString &parametri = QString(),
             int ordine = 0, const QString &condizione = QString())
    {
        Query.SetDatabase(&a.Db);
        a.Descrittore(QStringLiteral("Anagrafica"), descrittore);
        Stato.InitRicerca(nullptr, QStringLiteral("bbas0001|Anagrafica"), parametri, QString(), ordine, 0);
        Stato.AggiungiCondizione(condizione);
        Stato.CambiaOrdine();
    }
    E::TEsito Cerca(const QString &testo)
    {
        Stato.TestoRicerca = testo;
        return Stato.Applica();
    }
    // Moves the search column without a run (AutoOrderBY off).
    void Colonna(int i)
    {
        Stato.iOrderBy = i;
        Stato.TestoRicerca = Stato.RCampi[i].Where;
    }
    QStringList Codici()
    {
        QStringList c;
        for (Query.First(); !Query.Eof(); Query.Next())
            c << Query.Fields().at(0)->AsString();
        return c;
    }
    QStringList Condizioni() const { return Query.SQL().mid(1, Query.SQL().size() - 2); }
};

struct ScopedLimite {
    explicit ScopedLimite(int n) { MaxRecordRicerca = n; }
    ~ScopedLimite() { MaxRecordRicerca = 1000; }
};
} // namespace

// What the user types on a column becomes its condition by the column's type; the pattern keeps
// typed quotes as text, a leading "*" searches inside the values.
TEST(StatoRicerca, CondizioniDigitatePerTipoDiColonna)
{
    UiScriptata ui;
    AziendaRicerca a;
    struct Caso {
        int colonna;
        const char *testo;
        const char *condizione;
        const char *codici; // in the order of the search column
    } casi[] = {
        {1, "ros", "WHERE ( A.RagioneSociale LIKE N'ros%' )", "1,12"},
        {1, "*ros", "WHERE ( A.RagioneSociale LIKE N'%ros%' )", "2,1,12"},
        {1, "ros*", "WHERE ( A.RagioneSociale LIKE N'ros*%' )", ""},
        {1, "O'Brien", "WHERE ( A.RagioneSociale LIKE N'O''Brien%' )", "33"},
        {1, "x' OR '1'='1", "WHERE ( A.RagioneSociale LIKE N'x'' OR ''1''=''1%' )", ""},
        {0, "12", "WHERE ( A.Codice = 12 )", "12"},
        {3, "12,5", "WHERE ( A.Importo = 12.5 )", "1,12"},
        {3, "100", "WHERE ( A.Importo = 100 )", "120"},
        {4, "2/1/2024", "WHERE ( A.DataIns = '2024-01-02 00:00:00' )", "1"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.testo);
        Finestra f(a, AziendaRicerca::Anagrafica());
        f.Colonna(c.colonna);
        EXPECT_EQ(f.Cerca(QString::fromUtf8(c.testo)), E::esEseguito);
        EXPECT_EQ(f.Condizioni(), QStringList{QString::fromUtf8(c.condizione)});
        QStringList attesi = QString::fromLatin1(c.codici).split(QLatin1Char(','), Qt::SkipEmptyParts);
        QStringList trovati = f.Codici();
        if (c.colonna == 3) { // equal amounts: any order
            attesi.sort();
            trovati.sort();
        }
        EXPECT_EQ(trovati, attesi);
    }
    EXPECT_TRUE(ui.Messaggi.isEmpty());

    // The server's date literal of the typed day.
    Finestra f(a, AziendaRicerca::Anagrafica());
    f.Colonna(4);
    f.Cerca(QStringLiteral("02/01/2024"));
    EXPECT_EQ(f.Stato.TestoSQL(tdbSQLServer).at(1), QStringLiteral("WHERE ( A.DataIns = '01/02/2024' )"));
}

// A text that is no number or no date is reported and not used: the list keeps its rows, and the
// next Enter checks it again.
TEST(StatoRicerca, NumeroODataNonValidiNonCambianoLaLista)
{
    UiScriptata ui;
    AziendaRicerca a;
    for (const auto &[colonna, testo, messaggio] :
         {std::tuple{3, "abc",
                     "Il testo digitato non è un numero valido e non sarà utilizzato per la selezione!"},
          std::tuple{0, "1 OR 1=1",
                     "Il testo digitato non è un numero valido e non sarà utilizzato per la selezione!"},
          std::tuple{4, "31/02/2024",
                     "Il testo digitato non è una data valida e non sarà utilizzato per la selezione!"}}) {
        SCOPED_TRACE(testo);
        ui.Messaggi.clear();
        Finestra f(a, AziendaRicerca::Anagrafica());
        f.Colonna(1);
        f.Cerca(QStringLiteral("ros"));
        const QStringList sql = f.Query.SQL();
        f.Colonna(colonna);
        EXPECT_EQ(f.Cerca(QString::fromUtf8(testo)), E::esFermato);
        EXPECT_EQ(f.Query.SQL(), sql);
        EXPECT_EQ(f.Codici(), (QStringList{"1", "12"}));
        ASSERT_EQ(ui.Messaggi.size(), 1);
        EXPECT_EQ(ui.Messaggi[0].testo, QString::fromUtf8(messaggio));
        EXPECT_EQ(ui.Messaggi[0].tipo, TTipoMessaggio::Informazione);
        EXPECT_EQ(f.Cerca(QString::fromUtf8(testo)), E::esFermato);
        EXPECT_EQ(ui.Messaggi.size(), 2);
    }
}

// The filter choices, the descending column after the descriptor's order, and the conditions of
// the descriptor and of the caller kept apart from each other by brackets.
TEST(StatoRicerca, FiltroOrdineECondizioniFisse)
{
    UiScriptata ui;
    AziendaRicerca a;
    {
        Finestra f(a, AziendaRicerca::Anagrafica(
                          QStringLiteral("Filtro=A.FlAttivo = 1\r\nDsFiltro=Attivi;Non attivi;Tutti\r\n")));
        EXPECT_EQ(f.Stato.ScelteFiltro, (QStringList{"Attivi", "Non attivi", "Tutti"}));
        const std::tuple<int, QStringList, QStringList> scelte[] = {
            {0, {"WHERE A.FlAttivo = 1"}, {"1", "2", "120"}},
            {1, {"WHERE NOT ( A.FlAttivo = 1)"}, {"12", "33"}},
            {2, {}, {"1", "2", "12", "33", "120"}},
        };
        for (const auto &[scelta, condizioni, codici] : scelte) {
            f.Stato.SceltaFiltro = scelta;
            EXPECT_EQ(f.Stato.CambiaOrdine(), scelta == 0 ? E::esNessuno : E::esEseguito);
            EXPECT_EQ(f.Condizioni(), condizioni);
            EXPECT_EQ(f.Codici(), codici);
        }
        f.Stato.SceltaFiltro = 0;
        f.Cerca(QStringLiteral("1"));
        EXPECT_EQ(f.Condizioni(), (QStringList{"WHERE ( A.Codice = 1 )", "AND ( A.FlAttivo = 1 )"}));
    }
    {
        Finestra f(
            a, AziendaRicerca::Anagrafica(QStringLiteral("DsFiltro=Uno;;Tre\r\nFiltro=A.Codice > 1\r\n")));
        EXPECT_EQ(f.Stato.ScelteFiltro, (QStringList{"Uno", "", "Tre"}));
    }
    {
        // Search column descending: ORDER BY it with DESC. The descriptor's order holds while its
        // column is the search column: the list is always sorted by the column typed into.
        Finestra f(a, AziendaRicerca::Anagrafica());
        f.Stato.CambiaOrdine(E::cmDestra);
        EXPECT_EQ(f.Stato.CambiaOrdine(E::cmDestra), E::esEtichette);
        EXPECT_EQ(f.Stato.iOrderBy, 2);
        f.Stato.TestoRicerca.clear();
        EXPECT_EQ(f.Stato.CambiaOrdine(), E::esEseguito);
        EXPECT_EQ(f.Query.SQL().last(), QStringLiteral("ORDER BY A.Citta DESC"));
        Finestra g(a, AziendaRicerca::Anagrafica(QStringLiteral("OrderBY=A.RagioneSociale, A.Codice\r\n")),
                   QString(), -1);
        EXPECT_EQ(g.Stato.ColonnaOrdineDescrittore(), 1);
        g.Stato.iOrderBy = 2;
        g.Stato.DimenticaUltimaEsecuzione();
        g.Stato.CambiaOrdine();
        EXPECT_EQ(g.Query.SQL().last(), QStringLiteral("ORDER BY A.Citta DESC"));
        g.Stato.iOrderBy = 1;
        g.Stato.DimenticaUltimaEsecuzione();
        g.Stato.CambiaOrdine();
        EXPECT_EQ(g.Query.SQL().last(), QStringLiteral("ORDER BY A.RagioneSociale, A.Codice"));
        // An order by no column of the list stays the descriptor's whatever the search column.
        Finestra h(a, AziendaRicerca::Anagrafica(QStringLiteral("OrderBY=A.Importo * 2\r\n")), QString(), -1);
        EXPECT_EQ(h.Stato.ColonnaOrdineDescrittore(), -1);
        EXPECT_EQ(h.Query.SQL().last(), QStringLiteral("ORDER BY A.Importo * 2"));
    }
    {
        // An OR in the descriptor's condition does not widen the caller's, nor the typed one.
        Finestra f(
            a, AziendaRicerca::Anagrafica(QStringLiteral("Where=A.Citta = 'Roma' OR A.Citta = 'Torino'\r\n")),
            QString(), 0, QStringLiteral("A.FlAttivo = 1"));
        EXPECT_EQ(f.Condizioni(),
                  (QStringList{"WHERE ( A.Citta = 'Roma' OR A.Citta = 'Torino' ) AND ( A.FlAttivo = 1 )"}));
        EXPECT_EQ(f.Codici(), (QStringList{"1", "120"}));
        f.Colonna(1);
        f.Cerca(QStringLiteral("ros"));
        EXPECT_EQ(f.Condizioni(),
                  (QStringList{"WHERE ( A.RagioneSociale LIKE N'ros%' )",
                               "AND ( ( A.Citta = 'Roma' OR A.Citta = 'Torino' ) AND ( A.FlAttivo = 1 ) )"}));
        EXPECT_EQ(f.Codici(), QStringList{"1"});
        Finestra g(a, AziendaRicerca::Anagrafica(), QString(), 0,
                   QStringLiteral("A.Codice < 3 OR A.Codice = 120"));
        EXPECT_EQ(g.Stato.vWhere, QStringLiteral("A.Codice < 3 OR A.Codice = 120"));
        EXPECT_EQ(g.Condizioni(), QStringList{"WHERE A.Codice < 3 OR A.Codice = 120"});
    }
}

// A parameters text presets a condition on the first run, with or without the table prefix in the
// SELECT, and no question is asked.
TEST(StatoRicerca, ParametriPresetSulPrimoGiro)
{
    UiScriptata ui;
    AziendaRicerca a;
    for (const QString &select : {QStringLiteral("T.Codice, T.RagioneSociale FROM Anagrafica T"),
                                  QStringLiteral("Codice, RagioneSociale FROM Anagrafica")}) {
        SCOPED_TRACE(select.toStdString());
        const QString prefisso = select.startsWith(QLatin1String("T.")) ? QStringLiteral("T.") : QString();
        Finestra f(a,
                   QStringLiteral("AutoOpen=0\r\nSelect=") + select +
                       QStringLiteral("\r\nCampi=2\r\nCampo00=Codice;60;1;0\r\nCampo01=Nome;100;1;0\r\n"),
                   QStringLiteral("T.Codice=12"));
        EXPECT_EQ(f.Condizioni(),
                  (QStringList{"WHERE ( 1=0 )", "AND ( " + prefisso + "Codice LIKE N'12%' )"}));
        EXPECT_EQ(f.Stato.TestoColonnaRicerca(), QStringLiteral("12"));
        EXPECT_TRUE(f.Stato.Colonne()[0].TitoloGrassetto);
        EXPECT_EQ(f.Stato.Colonne()[0].Title, QStringLiteral("Codice**"));
        EXPECT_EQ(f.Stato.Colonne()[1].Title, QStringLiteral("Nome"));
        EXPECT_EQ(f.Stato.Etichetta(), QStringLiteral("Codice:"));
        f.Stato.TestoRicerca = QStringLiteral("12");
        EXPECT_EQ(f.Stato.Applica(), E::esEseguito);
        EXPECT_EQ(f.Codici(), (QStringList{"12", "120"}));
    }
    EXPECT_TRUE(ui.Domande.isEmpty());
}

// The window opening empty, the question on an empty search, and Enter twice on the same text.
TEST(StatoRicerca, AperturaVuotaDomandaEInvioDueVolte)
{
    UiScriptata ui;
    AziendaRicerca a;
    Finestra f(a, AziendaRicerca::Anagrafica(QStringLiteral("AutoOpen=0\r\nAutoOrderBY=1\r\n")));
    EXPECT_FALSE(f.Stato.AutoOrderBY);
    EXPECT_EQ(f.Condizioni(), QStringList{"WHERE 1=0"});
    EXPECT_TRUE(f.Codici().isEmpty());
    EXPECT_FALSE(f.Stato.OkAbilitato);
    EXPECT_TRUE(ui.Domande.isEmpty());

    EXPECT_EQ(f.Cerca(QString()), E::esFermato); // the default answer is No
    ASSERT_EQ(ui.Domande.size(), 1);
    EXPECT_EQ(ui.Domande[0].testo,
              QStringLiteral("Attenzione: non è stato indicato nessun valore di ricerca; "
                             "l'operazione potrebbe richiedere tempo. Si desidera continuare?"));
    EXPECT_TRUE(f.Codici().isEmpty());
    ui.Rispondi(TRispostaUi::Si);
    EXPECT_EQ(f.Cerca(QString()), E::esEseguito);
    EXPECT_EQ(f.Codici().size(), 5);

    EXPECT_EQ(f.Cerca(QStringLiteral("1")), E::esEseguito);
    EXPECT_EQ(f.Codici(), (QStringList{"1"}));
    EXPECT_TRUE(f.Stato.OkAbilitato);
    EXPECT_EQ(f.Cerca(QStringLiteral("1")), E::esNessuno);
    EXPECT_EQ(ui.Domande.size(), 2);
}

// The typed text moves with a switch of the search column: with AutoOrderBY the list runs at once
// on the new column alone; without it the switch shows the text on the new column and the next run
// searches there.
TEST(StatoRicerca, CambioColonnaConESenzaAutoOrderBY)
{
    UiScriptata ui;
    AziendaRicerca a;
    {
        Finestra f(a, AziendaRicerca::Anagrafica(QStringLiteral("AutoOrderBY=1\r\n")));
        f.Colonna(1);
        f.Cerca(QStringLiteral("ro"));
        EXPECT_EQ(f.Codici(), (QStringList{"1", "12"}));
        EXPECT_EQ(f.Stato.CambiaOrdine(E::cmDestra), E::esEseguito);
        EXPECT_EQ(f.Condizioni(), (QStringList{"WHERE ( A.Citta LIKE N'ro%' )"}));
        EXPECT_EQ(f.Query.SQL().last(), QStringLiteral("ORDER BY A.Citta DESC"));
        QStringList codici = f.Codici();
        codici.sort();
        EXPECT_EQ(codici, (QStringList{"1", "120"}));
        EXPECT_EQ(f.Stato.Etichetta(), QStringLiteral("Città:"));
    }
    {
        Finestra f(a, AziendaRicerca::Anagrafica());
        f.Colonna(1);
        f.Cerca(QStringLiteral("ro"));
        const QStringList sql = f.Query.SQL();
        EXPECT_EQ(f.Stato.CambiaOrdine(E::cmDestra), E::esEtichette);
        EXPECT_EQ(f.Query.SQL(), sql);
        EXPECT_EQ(f.Stato.TestoColonnaRicerca(), QStringLiteral("ro"));
        f.Stato.TestoRicerca = QString();
        EXPECT_EQ(f.Stato.CambiaOrdine(), E::esEseguito);
        EXPECT_EQ(f.Codici().size(), 5);
        // At the last visible column: a beep; the hidden flag is never the search column.
        f.Stato.CambiaOrdine(E::cmDestra);
        f.Stato.CambiaOrdine(E::cmDestra);
        EXPECT_EQ(f.Stato.CambiaOrdine(E::cmDestra), E::esBeep);
        EXPECT_EQ(f.Stato.iOrderBy, 4);
        // Removing every condition lists all again.
        EXPECT_EQ(f.Stato.RimuoviFiltri(), E::esEseguito);
        EXPECT_EQ(f.Codici().size(), 5);
    }
}

// The row limit: TOP on SQL Server and on the embedded company, the notice at the limit; other
// servers get no TOP.
TEST(StatoRicerca, LimiteDiRigheEAvviso)
{
    UiScriptata ui;
    AziendaRicerca a;
    ScopedLimite limite(3);
    Finestra f(a, AziendaRicerca::Anagrafica());
    EXPECT_TRUE(f.Query.SQL().first().startsWith(QLatin1String("SELECT TOP 3 A.Codice, A.RagioneSociale")));
    EXPECT_EQ(f.Codici(), (QStringList{"1", "2", "12"}));
    EXPECT_TRUE(f.Stato.AvvisoTop);
    EXPECT_TRUE(f.Stato.TestoSQL(tdbSQLServer).first().startsWith(QLatin1String("SELECT TOP 3 ")));
    EXPECT_TRUE(f.Stato.TestoSQL(tdbOracle).first().startsWith(QLatin1String("SELECT A.Codice")));
    f.Colonna(1);
    f.Cerca(QStringLiteral("ros"));
    EXPECT_FALSE(f.Stato.AvvisoTop);
}

// A descriptor's file may hold any width: each is taken within a screen before it is scaled, so
// neither a column nor the list's total width runs past an int.
TEST(StatoRicerca, LarghezzeEnormiLimitateAlloSchermo)
{
    UiScriptata ui;
    AziendaRicerca a;
    SetFattoreScala(200);
    QString testo = AziendaRicerca::Anagrafica();
    for (const char *c : {"Codice;60", "Ragione sociale;200", "Città;120", "Importo;80", "Data;80"})
        testo.replace(QString::fromUtf8(c), QString::fromUtf8(c).section(QLatin1Char(';'), 0, 0) + QStringLiteral(";2147483647"));
    Finestra f(a, testo);
    SetFattoreScala(100);
    const TColonneGriglia &c = f.Stato.Colonne();
    ASSERT_EQ(c.Count(), 6);
    EXPECT_EQ(c[0].Width, 2 * MassimoSchermo);
    EXPECT_FALSE(c[5].Visible);
    EXPECT_EQ(f.Stato.LarghezzaColonne(), 40 + 5 * 2 * MassimoSchermo);
}

// The grid's columns: captions, widths, the hidden one at the end, the marked titles.
TEST(StatoRicerca, ColonneDellaGriglia)
{
    UiScriptata ui;
    AziendaRicerca a;
    Finestra f(a, AziendaRicerca::Anagrafica().replace(QStringLiteral("Campo02=Città;120;1;1"),
                                                       QStringLiteral("Campo02=;-1;0;0")));
    const TColonneGriglia &c = f.Stato.Colonne();
    ASSERT_EQ(c.Count(), 6);
    EXPECT_EQ(c[0].Title, QStringLiteral("Codice"));
    EXPECT_EQ(c[0].Width, 60);
    EXPECT_EQ(c[2].FieldName, QStringLiteral("Importo"));
    EXPECT_EQ(c[4].FieldName, QStringLiteral("Citta"));
    EXPECT_FALSE(c[4].Visible);
    EXPECT_EQ(f.Stato.V[2], 4);
    EXPECT_EQ(f.Stato.ColonnaDescrittore(2), 3);
    EXPECT_EQ(f.Stato.LarghezzaColonne(), 40 + 60 + 200 + 80 + 80);
    f.Colonna(1);
    f.Cerca(QStringLiteral("ros"));
    EXPECT_EQ(c[1].Title, QStringLiteral("Ragione sociale**"));
    EXPECT_TRUE(c[1].TitoloGrassetto);
    EXPECT_EQ(c[1].ColoreTitolo, QColor(Qt::blue));
    EXPECT_FALSE(c[0].TitoloGrassetto);
    // A title click on another column takes the typed text there and runs; a text that does not
    // suit the new column (a name on the code) moves nothing.
    EXPECT_EQ(f.Stato.TitoloCliccato(0), E::esFermato);
    EXPECT_EQ(f.Stato.iOrderBy, 1);
    EXPECT_EQ(f.Stato.RCampi[1].Where, QStringLiteral("ros"));
    f.Stato.TestoRicerca = QStringLiteral("1");
    EXPECT_EQ(f.Stato.TitoloCliccato(0), E::esEseguito);
    EXPECT_EQ(f.Stato.iOrderBy, 0);
    EXPECT_TRUE(f.Stato.RCampi[1].Where.isEmpty());
    EXPECT_EQ(f.Condizioni(), (QStringList{"WHERE ( A.Codice = 1 )"}));
    EXPECT_EQ(f.Stato.TitoloCliccato(0), E::esNessuno);
    EXPECT_EQ(f.Stato.TitoloCliccato(7), E::esBeep);
}

// The list opens sorted as its descriptor says and what is typed searches that column: "Rossi" on
// a search sorted by name finds Rossi, the other order (Ctrl+F9) is the first column besides it.
TEST(StatoRicerca, IlTestoCercaLaColonnaDellOrdine)
{
    UiScriptata ui;
    AziendaRicerca a;
    const QString descrittore = AziendaRicerca::Anagrafica(QStringLiteral("OrderBY=A.RagioneSociale\r\n"));
    Finestra f(a, descrittore);
    EXPECT_EQ(f.Stato.iOrderBy, 1);
    EXPECT_EQ(f.Stato.Etichetta(), QStringLiteral("Ragione sociale:"));
    EXPECT_EQ(f.Query.SQL().last(), QStringLiteral("ORDER BY A.RagioneSociale"));
    f.Cerca(QStringLiteral("Rossi"));
    EXPECT_EQ(f.Codici(), QStringList{"1"});
    Finestra altro(a, descrittore, QString(), 1);
    EXPECT_EQ(altro.Stato.iOrderBy, 0);
    EXPECT_EQ(altro.Query.SQL().last(), QStringLiteral("ORDER BY A.Codice"));
    // Without an order of its own the first and the second visible column, as always.
    Finestra g(a, AziendaRicerca::Anagrafica());
    EXPECT_EQ(g.Stato.iOrderBy, 0);
    Finestra h(a, AziendaRicerca::Anagrafica(), QString(), 1);
    EXPECT_EQ(h.Stato.iOrderBy, 1);
}

// Descriptor problems reach the caller with their messages.
TEST(StatoRicerca, DescrittoriNonValidi)
{
    UiScriptata ui;
    AziendaRicerca a;
    TXQuery q;
    q.SetDatabase(&a.Db);
    TStatoRicerca s(&q);
    auto messaggio = [&](const QString &codice) {
        try {
            s.InitRicerca(nullptr, codice, QString(), QString(), 0, 0);
        } catch (const EXError &e) {
            return e.Message();
        }
        return QString();
    };
    EXPECT_EQ(messaggio(QStringLiteral("Nessuna")),
              QStringLiteral("Impossibile trovare il descrittore della ricerca 'Nessuna'!"));
    a.Descrittore(QStringLiteral("Vuota"), QStringLiteral("\r\n"));
    EXPECT_EQ(messaggio(QStringLiteral("x|Vuota")),
              QStringLiteral("Impossibile trovare il descrittore della ricerca 'Vuota'!"));
    a.Descrittore(
        QStringLiteral("Invisibili"),
        QStringLiteral("Select=A.Codice FROM Anagrafica A\r\nCampi=1\r\nCampo00=Codice;60;0;0\r\n"));
    EXPECT_EQ(messaggio(QStringLiteral("Invisibili")),
              QStringLiteral("Impossibile eseguire la ricerca: Tutti i campi sono invisibili!"));
    a.Descrittore(QStringLiteral("Troppi"),
                  QStringLiteral("Select=A.Codice FROM Anagrafica A\r\nCampi=101\r\n"));
    EXPECT_FALSE(messaggio(QStringLiteral("Troppi")).isEmpty());
    a.Descrittore(QStringLiteral("Errata"),
                  QStringLiteral("Select=A.Nessuna FROM Anagrafica A\r\nCampi=1\r\nCampo00=X;10;1;0\r\n"));
    s.InitRicerca(nullptr, QStringLiteral("Errata"), QString(), QString(), 0, 0);
    EXPECT_EQ(s.CambiaOrdine(), E::esErrore);
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_TRUE(ui.Messaggi[0].testo.startsWith(
        QStringLiteral("Impossibile aprire la selezione: <SELECT TOP 1000 A.Nessuna FROM Anagrafica A\nORDER "
                       "BY A.Nessuna>!\n\n")));
    EXPECT_FALSE(s.OkAbilitato);
    TXQuery senzaDb;
    TStatoRicerca t(&senzaDb);
    EXPECT_THROW(t.InitRicerca(nullptr, QStringLiteral("Anagrafica"), QString(), QString(), 0, 0), EXError);
}

// The chosen row written back: the field its mapped column, the other lines theirs; a field the
// lines do not name still gets the code.
TEST(StatoRicerca, ScritturaDellaScelta)
{
    UiScriptata ui;
    AziendaArticoli azienda;
    struct Caso {
        const char *campo;
        QStringList assoc;
        QStringList attesi; // IdCategoria, Descrizione, Note after the write
    } casi[] = {
        {"IdCategoria", {"IdCategoria=IdCategoria", "Descrizione=DsCategoria"}, {"VIT", "Viti", "nota"}},
        {"IdCategoria", {"Descrizione=DsCategoria"}, {"VIT", "Viti", "nota"}},
        {"IdCategoria", {}, {"VIT", "Vite M6", "nota"}},
        {"Note", {"Note=IdCategoria", "Descrizione=DsCategoria"}, {"DAD", "Viti", "VIT"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.campo);
        auto articoli = azienda.Articoli();
        articoli->Open();
        articoli->Locate(QStringLiteral("IdArticolo"), QStringLiteral("A1"), {});
        articoli->Edit();
        articoli->FieldByName(QStringLiteral("IdCategoria"))->SetAsString(QStringLiteral("DAD"));
        TXQuery q;
        q.SetDatabase(&azienda.Db);
        q.SetSQL(QStringLiteral("SELECT C.IdCategoria, C.DsCategoria FROM Categorie C"));
        q.Open();
        ASSERT_TRUE(q.Locate(QStringLiteral("IdCategoria"), QStringLiteral("VIT"), {}));
        ScriviSceltaRicerca(q, articoli->FieldByName(QString::fromLatin1(c.campo)), c.assoc);
        EXPECT_EQ(articoli->FieldByName(QStringLiteral("IdCategoria"))->AsString(), c.attesi[0]);
        EXPECT_EQ(articoli->FieldByName(QStringLiteral("Descrizione"))->AsString(), c.attesi[1]);
        EXPECT_EQ(articoli->FieldByName(QStringLiteral("Note"))->AsString(), c.attesi[2]);
        articoli->Cancel();
    }
    EXPECT_EQ(ColonnaAssociata({"IdCliente=Codice", "Descr=RagioneSociale"}, QStringLiteral("idcliente")),
              QStringLiteral("Codice"));
    EXPECT_EQ(ColonnaAssociata({"Descr=RagioneSociale"}, QStringLiteral("IdCliente")),
              QStringLiteral("IdCliente"));
}
