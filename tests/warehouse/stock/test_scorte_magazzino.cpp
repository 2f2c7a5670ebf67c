// Stock levels by depth and the negative-stock check of movement and document rows.
#include "ditta_magazzino.h"

#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/formati.h"

namespace
{

// Checks three things about stock levels: which level LeggiScorta picks among product, warehouse,
// variant and variant in a warehouse, the SQL that TestoLeggiScorte writes for that reading, and
// when CheckEsistenzaNegativa refuses or warns about a row. ScorteMagazzino seeds the levels and
// turns levels per warehouse on; EsistenzaNegativa builds on it with balances, a fixed location
// registry and a one-row dataset to check. The tests switch options through Configura, call
// Modulo, then compare the result and, for the stock check, the warnings gathered in Ui.
// Throughout, -1 means "not set, look at a wider level", while 0 is a real level that stops the
// search.
struct ScorteMagazzino : DittaMagazzino {
    ScorteMagazzino()
    {
        // The rows are chosen to tell the levels apart. VITE has 0 in warehouse 1 (a set level),
        // -1 in warehouse 2 (falls back to the product's 10) and 7 in warehouse 3, which must
        // never come out because that warehouse has FlEscludiScorta = 1. In DettScorteVar a row
        // with IdMagazzino 0 holds the variant's level for every warehouse.
        Esegui(QStringLiteral(R"(
INSERT INTO Magazzini (IdMagazzino, DsMagazzino, FlTipoMagazzino, FlEscludiScorta) VALUES (1, 'Sede', 0, 0),
    (2, 'Filiale', 0, 0), (3, 'Senza scorte', 0, 1), (9, 'Conto lavoro', 1, 0);
UPDATE Articoli SET ScortaMinima = 10, ScortaMassima = 100, LottoRiordino = 50, LottoProduzione = 20 WHERE IdProdotto = 'VITE';
UPDATE Articoli SET ScortaMinima = 10 WHERE IdProdotto = 'CAVO';
INSERT INTO Articoli (IdProdotto, DsProdotto, FlTipoCarico) VALUES ('SERV', 'Servizio', 11), ('MANO', 'Manodopera', 20);
INSERT INTO DettScorte (IdProdotto, IdMagazzino, ScortaMinima, ScortaMassima) VALUES ('VITE', 1, 0, 80),
    ('VITE', 2, -1, -1), ('VITE', 3, 7, 7);
INSERT INTO DettScorteVar (IdProdotto, IdVariante, IdMagazzino, ScortaMinima, ScortaMassima, LottoRiordino, LottoProduzione)
    VALUES ('VITE', 'ROSSO', 0, 5, -1, 30, -1), ('VITE', 'ROSSO', 1, 0, -1, -1, 25), ('VITE', 'O''X', 0, 4, -1, -1, -1);
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('BMAG', '01', 'FlGesScorte=1');
)"));
        // The working date fixes 2026 as the current year, the one the stock check counts even
        // when it is closed.
        UtenteCorrente().Data = G(2026, 3, 10);
    }
    // Replaces the module's whole configuration: the options given are all it has afterwards, so
    // an option set earlier for the same module is gone unless it is passed again.
    void Configura(const char *modulo, const QString &opzioni)
    {
        Esegui(QStringLiteral(
                   "DELETE FROM Configurazioni WHERE Modulo = '%1'; INSERT INTO Configurazioni (Modulo, "
                   "NumConfig, Opzioni) VALUES ('%1', '01', '%2');")
                   .arg(QLatin1String(modulo), opzioni));
    }
    // Reading also empties the list, so each call returns just the warnings raised since the one
    // before. A bare call throws away warnings that a test has no use for.
    QString Avvisi()
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        Ui.MessaggiPersonalizzati.clear();
        return r.join(QStringLiteral("|"));
    }
};

TEST_F(ScorteMagazzino, IlLivelloPiuSpecificoImpostato)
{
    // The kinds are 0 minimum, 1 maximum, 2 reorder lot and 3 production lot. Warehouse 0 asks for
    // no warehouse in particular, and an empty variant for the plain product.
    struct Caso {
        int tipo;
        const char *variante;
        int magazzino;
        double scorta;
    };
    // Each level is looked up on its own, not row by row: ROSSO in warehouse 1 takes its minimum 0
    // and production lot 25 from its own row there, its reorder lot 30 from its row for every
    // warehouse, and its maximum 80 from the product's row in warehouse 1. In warehouse 2 its
    // production lot is unset all the way up, which leaves the product's 20. Kinds outside 0 to 3
    // give 0.
    const Caso casi[] = {
        // A variant's 0 in the warehouse wins over its 5 everywhere and the product's 10.
        {0, "ROSSO", 1, 0},
        {0, "ROSSO", 2, 5},
        {0, "BLU", 2, 10},
        {0, "BLU", 1, 0},
        {0, "O'X", 2, 4},
        {1, "BLU", 1, 80},
        {1, "ROSSO", 1, 80},
        // The lots are never set per warehouse: the variant's, else the product's.
        {2, "ROSSO", 1, 30},
        {2, "BLU", 1, 50},
        {3, "ROSSO", 1, 25},
        {3, "ROSSO", 2, 20},
        {0, "", 1, 0},
        {0, "", 2, 10},
        {1, "", 1, 80},
        {0, "", 0, 10},
        {2, "", 0, 50},
        // A warehouse without stock levels reads nothing.
        {0, "", 3, 0},
        {0, "ROSSO", 3, 0},
        {4, "", 1, 0},
        {-1, "", 0, 0},
    };
    for (const Caso &c : casi)
        EXPECT_DOUBLE_EQ(
            Modulo->LeggiScorta(c.tipo, QStringLiteral("VITE"), QString::fromUtf8(c.variante), c.magazzino),
            c.scorta)
            << c.tipo << " " << c.variante << " " << c.magazzino;
    // An unknown product reads as 0, not as an error.
    EXPECT_EQ(Modulo->LeggiScorta(0, QStringLiteral("NESSUNO"), QString(), 0), 0);

    // Without variants the warehouse form; without levels per warehouse the variant form.
    Configura("SVVA", QStringLiteral("FlGesVarianti=0"));
    // With variants off ROSSO's 5 is ignored: warehouse 2 holds -1, so the product's 10 is left,
    // and warehouse 1 gives its own 0.
    EXPECT_DOUBLE_EQ(Modulo->LeggiScorta(0, QStringLiteral("VITE"), QStringLiteral("ROSSO"), 2), 10);
    EXPECT_DOUBLE_EQ(Modulo->LeggiScorta(0, QStringLiteral("VITE"), QStringLiteral("ROSSO"), 1), 0);
    Configura("SVVA", QStringLiteral("FlGesVarianti=1"));
    Configura("BMAG", QStringLiteral("FlGesScorte=0"));
    // With levels per warehouse off, both 0s set in warehouse 1 are passed over: ROSSO gets its
    // general 5 and the plain product its 10.
    EXPECT_DOUBLE_EQ(Modulo->LeggiScorta(0, QStringLiteral("VITE"), QStringLiteral("ROSSO"), 1), 5);
    EXPECT_DOUBLE_EQ(Modulo->LeggiScorta(0, QStringLiteral("VITE"), QString(), 1), 10);
    // Warehouse 3 gives 0 when levels are kept per warehouse; here its exclusion is not looked at
    // either, so the variant's 5 comes back.
    EXPECT_DOUBLE_EQ(Modulo->LeggiScorta(0, QStringLiteral("VITE"), QStringLiteral("ROSSO"), 3), 5);
}

TEST_F(ScorteMagazzino, LeQuattroFormeDellaLettura)
{
    // The first flag asks for levels per warehouse, the second for variants. Warehouse 0 drops the
    // warehouse part even with the first flag on, which is how the variant form comes about.
    const QString tutte = TDMIBMag::TestoLeggiScorte(true, true, QStringLiteral("O'X"), 4);
    const QString variante = TDMIBMag::TestoLeggiScorte(true, true, QStringLiteral("R"), 0);
    const QString magazzino = TDMIBMag::TestoLeggiScorte(true, false, QStringLiteral("R"), 4);
    const QString prodotto = TDMIBMag::TestoLeggiScorte(false, false, QStringLiteral("R"), 4);
    for (const QString &t : {tutte, variante, magazzino, prodotto}) {
        // Every form must return the same sixteen columns, four levels by four depths, each once.
        // An alias is counted with a comma or a space after it because the last column has no
        // comma.
        for (const char *livello : {"ScortaMinima", "ScortaMassima", "LottoRiordino", "LottoProduzione"})
            for (const char *profondita : {"Art", "Mag", "Var", "VarMag"})
                EXPECT_EQ(
                    t.count(
                        QStringLiteral(" AS %1%2,").arg(QLatin1String(livello), QLatin1String(profondita))) +
                        t.count(QStringLiteral(" AS %1%2 ")
                                    .arg(QLatin1String(livello), QLatin1String(profondita))),
                    1)
                    << t.toStdString() << " " << livello << profondita;
    }
    // An inner join, so an excluded warehouse yields no row at all instead of falling back to the
    // product's levels.
    EXPECT_TRUE(tutte.contains(
        QStringLiteral("INNER JOIN Magazzini MG ON MG.IdMagazzino = 4 AND MG.FlEscludiScorta = 0 ")));
    // The variant goes into the text as a literal with its quote doubled, once for the row of
    // warehouse 0 and once for that of the given warehouse; the product stays a parameter.
    EXPECT_TRUE(tutte.contains(QStringLiteral("V.IdVariante = N'O''X' AND V.IdMagazzino = 0 ")));
    EXPECT_TRUE(tutte.contains(QStringLiteral("M.IdVariante = N'O''X' AND M.IdMagazzino = 4")));
    // A product has no lots per warehouse, so these two columns are a constant -1 even in the
    // fullest form.
    EXPECT_TRUE(tutte.contains(QStringLiteral("CAST( -1 AS FLOAT ) AS LottoRiordinoMag")));
    EXPECT_TRUE(tutte.contains(QStringLiteral("CAST( -1 AS FLOAT ) AS LottoProduzioneMag")));
    EXPECT_TRUE(tutte.endsWith(QStringLiteral("WHERE A.IdProdotto = :IdProdotto")));
    EXPECT_FALSE(variante.contains(QStringLiteral("Magazzini")));
    EXPECT_TRUE(variante.contains(QStringLiteral("CAST( -1 AS FLOAT ) AS ScortaMinimaVarMag")));
    EXPECT_FALSE(magazzino.contains(QStringLiteral("DettScorteVar")));
    EXPECT_TRUE(prodotto.endsWith(QStringLiteral("FROM Articoli WHERE IdProdotto = :IdProdotto")));
    EXPECT_TRUE(prodotto.contains(QStringLiteral("CAST( -1 AS FLOAT ) AS ScortaMinimaMag")));
}

// The registries as the check sees them: the cables are kept by location in the main warehouse.
class UbicazioniScorte : public IServiziRegistri
{
  public:
    bool MBASTestProdotto(int, const QString &) override { return false; }
    // Just one pair keeps locations, so the same product can be checked with its location in
    // warehouse 1 and with the location dropped in warehouse 2.
    bool TestUbicazione(const QString &prodotto, int magazzino, int) override
    {
        return prodotto == QLatin1String("CAVO") && magazzino == 1;
    }
};

struct EsistenzaNegativa : ScorteMagazzino {
    TXCustomClientDataSet Riga;
    UbicazioniScorte Registri;
    // The destructor's body runs before the members are destroyed, so the registry is taken out
    // while Registri still exists. Without this the next test could reach a destroyed object.
    ~EsistenzaNegativa() override { InstallaServiziRegistri(nullptr); }
    EsistenzaNegativa()
    {
        InstallaServiziRegistri(&Registri);
        // VITE's 100 in 2024 and 50 in warehouse 9 are there to spoil a wrong sum: adding either
        // to the 2 in warehouse 2 would hide the shortage against its minimum of 10.
        Esegui(QStringLiteral(R"(
INSERT INTO EsistenzeArt (IdProdotto, IdMagazzino, Esercizio, Esistenza) VALUES
('VITE', 1, 2024, 100), ('VITE', 1, 2025, 3), ('VITE', 1, 2026, 5), ('VITE', 2, 2026, 2), ('VITE', 9, 2026, 50),
('CAVO', 1, 2026, 12), ('SERV', 1, 2026, -5), ('MANO', 2, 2026, -1);
INSERT INTO LottiSaldi (IdProdotto, Variante, Gruppo, IdLotto, Esercizio, IdMagazzino, Esistenza) VALUES
('CAVO', '', '', 'L1', 2026, 1, -1), ('CAVO', '', '', 'L2', 2026, 1, 3), ('CAVO', '', 'A1', '', 2026, 1, -2),
('VITE', 'ROSSO', '', '', 2026, 1, 4), ('VITE', 'ROSSO', '', '', 2026, 2, 4);
INSERT INTO CLVEsistenzeArtFase (IdProdotto, IdFase, IdMagazzino, Esercizio, Esistenza) VALUES ('CAVO', 'F1', 1, 2026, 0),
    ('CAVO', 'F2', 1, 2026, -1);
)"));
        // The columns must be defined before CreateDataSet, which builds the dataset from them.
        for (const char *campo : {"IdProdotto", "IdVariante", "Gruppo", "IdLotto", "IdDimensioneD", "IdFase"})
            Riga.FieldDefs.Add(QLatin1String(campo), ftString, 20);
        Riga.FieldDefs.Add(QStringLiteral("IdMagazzino"), ftInteger);
        Riga.CreateDataSet();
    }
    // Leaves one posted row as the current one and returns the check's answer, true when the row
    // may go on. With parCFG 0 a shortage passes in silence, with 1 it passes with a warning,
    // above 1 it is refused with the same warning.
    bool Controlla(int parCFG, const char *prodotto, int magazzino, const char *variante = "",
                   const char *gruppo = "", const char *lotto = "", const char *fase = "")
    {
        Riga.EmptyDataSet();
        Riga.Append();
        Riga.FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QString::fromUtf8(prodotto));
        Riga.FieldByName(QStringLiteral("IdMagazzino"))->SetAsInteger(magazzino);
        Riga.FieldByName(QStringLiteral("IdVariante"))->SetAsString(QString::fromUtf8(variante));
        Riga.FieldByName(QStringLiteral("Gruppo"))->SetAsString(QString::fromUtf8(gruppo));
        Riga.FieldByName(QStringLiteral("IdLotto"))->SetAsString(QString::fromUtf8(lotto));
        Riga.FieldByName(QStringLiteral("IdFase"))->SetAsString(QString::fromUtf8(fase));
        Riga.Post();
        return Modulo->CheckEsistenzaNegativa(parCFG, &Riga);
    }
};

TEST_F(EsistenzaNegativa, LaScortaMinimaSecondoFlCalcolaScorta)
{
    // VITE holds 2 in the filiale and 3 + 5 in the sede (the closed 2024 does not count); its own
    // minimum is 10, the sede sets 0, the filiale none. SERV and MANO are short but not stock.
    const QString corto =
        QStringLiteral("Articolo <VITE> Magazzino <2>. Giacenza di magazzino insufficiente");
    struct Caso {
        int calcola, parCFG;
        const char *prodotto;
        int magazzino;
        bool esito;
        bool avviso;
    };
    // FlCalcolaScorta 1 and 3 hold the stock against the minimum, 0 and 2 against zero: the 2 of
    // VITE in warehouse 2 fails against 10 and passes against 0. Warehouse 3 has no stock and
    // passes because its 7 is not read; CAVO passes with 12 against 10.
    const Caso casi[] = {
        {0, 2, "VITE", 2, true, false}, {2, 2, "VITE", 2, true, false}, {1, 2, "VITE", 2, false, true},
        {3, 2, "VITE", 2, false, true}, {1, 1, "VITE", 2, true, true},  {3, 0, "VITE", 2, true, false},
        {3, 2, "VITE", 1, true, false}, {3, 2, "VITE", 3, true, false}, {3, 2, "CAVO", 1, true, false},
        {3, 2, "SERV", 1, true, false}, {3, 2, "MANO", 2, true, false}, {0, 2, "SERV", 1, true, false},
    };
    for (const Caso &c : casi) {
        Configura("SBAS", QStringLiteral("FlCalcolaScorta=%1").arg(c.calcola));
        EXPECT_EQ(Controlla(c.parCFG, c.prodotto, c.magazzino), c.esito)
            << c.calcola << " " << c.parCFG << " " << c.prodotto << " " << c.magazzino;
        EXPECT_EQ(Avvisi(), c.avviso ? corto : QString())
            << c.calcola << " " << c.parCFG << " " << c.prodotto;
    }
    // The minimum is a floor the stock may reach.
    Configura("SBAS", QStringLiteral("FlCalcolaScorta=3"));
    Esegui(QStringLiteral(
        "UPDATE EsistenzeArt SET Esistenza = 10 WHERE IdProdotto = 'VITE' AND IdMagazzino = 2"));
    EXPECT_TRUE(Controlla(2, "VITE", 2));
    // Half a unit short is enough to refuse: the quantities are compared without rounding.
    Esegui(QStringLiteral(
        "UPDATE EsistenzeArt SET Esistenza = 9.5 WHERE IdProdotto = 'VITE' AND IdMagazzino = 2"));
    EXPECT_FALSE(Controlla(2, "VITE", 2));
    Avvisi();
}

TEST_F(EsistenzaNegativa, GliAnniSommati)
{
    // The minimum is left out, so the sign of the summed years alone decides.
    Configura("SBAS", QStringLiteral("FlCalcolaScorta=0"));
    Esegui(QStringLiteral(
        "UPDATE EsistenzeArt SET Esistenza = -4 WHERE IdProdotto = 'VITE' AND IdMagazzino = 1 AND "
        "Esercizio = 2026"));
    // 3 - 4 in the open years; the closed 2024's 100 stays out.
    EXPECT_FALSE(Controlla(2, "VITE", 1));
    // The working date's own year counts even when closed; an open earlier year always.
    Esegui(QStringLiteral("UPDATE ProtMagazzino SET FlChiusura = 1 WHERE Esercizio = 2026"));
    // Still 3 - 4 = -1. Were the closed 2026 dropped, the 3 of 2025 would be left and the check
    // would pass.
    EXPECT_FALSE(Controlla(2, "VITE", 1));
    Esegui(QStringLiteral("UPDATE ProtMagazzino SET FlChiusura = 1 WHERE Esercizio = 2025"));
    // Closing 2025 takes its 3 away and leaves -4.
    EXPECT_FALSE(Controlla(2, "VITE", 1));
    Esegui(QStringLiteral("UPDATE ProtMagazzino SET FlChiusura = 0 WHERE Esercizio = 2024"));
    // With 2024 open again its 100 joins the sum: 100 - 4 = 96.
    EXPECT_TRUE(Controlla(2, "VITE", 1));
    Avvisi();
}

TEST_F(EsistenzaNegativa, LottiUbicazioniVariantiEFasi)
{
    // The minimum is on for the whole test, so a pass below 10 shows that a lot, a location or a
    // phase is not held against it.
    Configura("SBAS", QStringLiteral("FlCalcolaScorta=3"));
    // A lot at -1: refused above 1, only said with 1; never a minimum for a lot or a location.
    EXPECT_FALSE(Controlla(2, "CAVO", 1, "", "", "L1"));
    EXPECT_EQ(Avvisi(), QStringLiteral(
                            "Articolo <CAVO> Lotto <L1> Magazzino <1>. Giacenza di magazzino insufficiente"));
    EXPECT_TRUE(Controlla(1, "CAVO", 1, "", "", "L1"));
    EXPECT_EQ(Avvisi(), QStringLiteral(
                            "Articolo <CAVO> Lotto <L1> Magazzino <1>. Giacenza di magazzino insufficiente"));
    // The lot's 3 is under the product's minimum of 10 and still passes.
    EXPECT_TRUE(Controlla(2, "CAVO", 1, "", "", "L2"));
    EXPECT_FALSE(Controlla(5, "CAVO", 1, "", "A1"));
    // The one line feed, after the location.
    EXPECT_EQ(Avvisi(),
              QStringLiteral(
                  "Articolo <CAVO> Ubicazione <A1>\n Magazzino <1>. Giacenza di magazzino insufficiente"));
    // Where the product is not kept by location the location is left out: a plain row, whose stock
    // in the filiale is held against the product's minimum of 10.
    EXPECT_FALSE(Controlla(2, "CAVO", 2, "", "A1"));
    EXPECT_EQ(Avvisi(), QStringLiteral("Articolo <CAVO> Magazzino <2>. Giacenza di magazzino insufficiente"));
    Esegui(QStringLiteral("INSERT INTO EsistenzeArt (IdProdotto, IdMagazzino, Esercizio, Esistenza) VALUES "
                          "('CAVO', 2, 2026, 10)"));
    EXPECT_TRUE(Controlla(2, "CAVO", 2, "", "A1"));
    // A variant: its 0 in the sede, its 5 elsewhere, against the 4 it holds in each.
    EXPECT_TRUE(Controlla(2, "VITE", 1, "ROSSO"));
    EXPECT_FALSE(Controlla(2, "VITE", 2, "ROSSO"));
    EXPECT_EQ(Avvisi(),
              QStringLiteral(
                  "Articolo <VITE> Variante <ROSSO> Magazzino <2>. Giacenza di magazzino insufficiente"));
    // A phase has no minimum: 0 against 0 passes, -1 does not.
    EXPECT_TRUE(Controlla(2, "CAVO", 1, "", "", "", "F1"));
    // The phase is judged on its own balance: CAVO's 12 in the same warehouse would have passed.
    EXPECT_FALSE(Controlla(2, "CAVO", 1, "", "", "", "F2"));
    EXPECT_EQ(Avvisi(),
              QStringLiteral("Articolo <CAVO> Fase <F2> Magazzino <1>. Giacenza di magazzino insufficiente"));
    // Kinds that are not stock, whatever they hold.
    EXPECT_TRUE(Controlla(2, "SERV", 1, "ROSSO"));
    EXPECT_EQ(Avvisi(), QString());
}

} // namespace
