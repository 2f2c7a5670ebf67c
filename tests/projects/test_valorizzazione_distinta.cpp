// The stock module's value of components by cost kind and of products from their bill, level by
// level, the cost detail of a production load and the split of a returned row by the price of its
// lots, over the expander the projects folder installs.
#include "ditta_distinte.h"

#include "context/servizi_registri.h"
#include "context/record_condivisi.h"
#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/formati.h"
#include "context/routine_numeriche.h"

namespace
{

// Price lists: list L1 answers 20 of kind 2 with a 10 % discount of kind 2 (the company's sign
// lowers), list L0 answers 0, and the supplier F1 answers 15 of kind 1.
struct RegistriListini : IServiziRegistri {
    // Each price request is kept in call order as list/account type/account/class, so a test can
    // tell which lookup was made last. A request on the list alone leaves the two account parts
    // empty, as in "L0///3".
    QStringList Richieste;
    bool MBASTestProdotto(int, const QString &) override { return false; }
    void LeggiPrezzoSconti(const TXParamLeggiPrezzoListino &r, TDatiListino &d) override
    {
        Richieste << QStringLiteral("%1/%2/%3/%4").arg(r.IdListino, r.IdContoTp, r.IdConto).arg(r.FlClasse);
        // The supplier is tested before the list, so a request that carries both F1 and a list
        // code gets the supplier's 15. A request that matches none of the three branches leaves
        // the caller's data untouched.
        if (r.IdConto == QStringLiteral("F1")) {
            d.Prezzo = 15;
            d.TipoListino = 1;
            d.TipoSconti = 0;
        } else if (r.IdListino == QStringLiteral("L1")) {
            d.Prezzo = 20;
            d.TipoListino = 2;
            d.TipoSconti = 2;
            d.Sconto1 = 10;
        } else if (r.IdListino == QStringLiteral("L0")) {
            d.Prezzo = 0;
            d.TipoListino = 2;
        }
    }
};

// The production costs: a fixed work cost per bill and a markup of a tenth of the base.
struct CostiProva : ICostiProduzioneDB {
    // The same amount is returned for each call, whatever the bill or quantity, so a total grows
    // by this figure once per call. At 0, work adds nothing unless a test sets it.
    double Lavorazione = 0;
    // The three methods share this log, with L for work on a bill, R for markups on a product and
    // K for markups on a KScheda. It grows until a test clears it, so an exact comparison needs a
    // clear after earlier calls.
    QStringList Chiamate;
    double CalcolaCostoLavorazione(int KDistinta, TDateTime, double Quantita, int TipoCalcolo,
                                   const QString &IdFase) override
    {
        // With bill 2, quantity 2, calculation type 1 and an empty phase the entry reads "L2x2/1".
        Chiamate << QStringLiteral("L%1x%2/%3%4").arg(KDistinta).arg(Quantita).arg(TipoCalcolo).arg(IdFase);
        return Lavorazione;
    }
    double CalcolaRicarichiProduzioneProdotto(const QString &IdProdotto, const QString &, const QString &, TDateTime,
                                              double CostoBase, double, int FlValoreCosto) override
    {
        Chiamate << QStringLiteral("R%1/%2/%3").arg(IdProdotto).arg(CostoBase).arg(FlValoreCosto);
        // A tenth of the base received makes the base visible in the result: if work is already in
        // it, the markup grows too. A base of 20.995 gives 2.0995.
        return CostoBase / 10;
    }
    double CalcolaRicarichiProduzioneKScheda(int KScheda, const QString &, TDateTime, double CostoBase, double,
                                             int) override
    {
        Chiamate << QStringLiteral("K%1/%2").arg(KScheda).arg(CostoBase);
        return CostoBase / 10;
    }
};

// The price lists and production costs are replaced by members of the fixture, so a test can set
// their answers beforehand and read their logs afterwards.
struct Valorizzazione : DittaDistinte {
    RegistriListini Registri;
    CostiProva Costi;
    // This initializer runs before the constructor body, so it captures the services in force
    // before the fixture's own are installed. Moving it after the install would save the fake and
    // leave the destructor nothing real to restore.
    IServiziRegistri *RegistriPrecedenti = ServiziRegistri();

    Valorizzazione()
    {
        InstallaServiziRegistri(&Registri);
        Magazzino->SetCostiProduzioneDB(&Costi);
        // Bill 7 has C1 on two lines, 2 and 1 pieces, both of kind 5 on list L1, with a line of C2
        // between them, to check that quantities add up while the name is listed once. The sole
        // line of bill 8 is marked as scrap. Both bills are valid from 2020 to 2099, which covers
        // the dates used here.
        Esegui(QStringLiteral(R"(
CREATE TABLE IF NOT EXISTS VociCosto (IdVoceCosto VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
    DsVoceCosto VARCHAR(50) NOT NULL DEFAULT '', IdGruppoVoci VARCHAR(10) COLLATE NOCASE NOT NULL DEFAULT '');
INSERT INTO VociCosto VALUES ('MAT', 'Materiali', 'G1'), ('LAV', 'Lavorazioni', 'G1'), ('PRD', 'Ricarichi', 'G1');
INSERT INTO Articoli (IdProdotto, DsProdotto, IdUm1, CostoStandard, Prezzo, IdFornitore) VALUES
('LIST', 'Valutato a listino', 'PZ', 0, 0, ''), ('FORN', 'Dal fornitore', 'PZ', 0, 9, 'F1'),
('SOLOSCR', 'Solo sfridi', 'PZ', 0, 0, '');
INSERT INTO DistintaBase (KDistintaB, IdProdotto, IdVariante, DataInizio, DataFine) VALUES
(7, 'LIST', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00'),
(8, 'SOLOSCR', '', '2020-01-01 00:00:00', '2099-12-31 00:00:00');
INSERT INTO DistintaBaseD (KDistintaD, KDistintaB, NumOrdine, IdComponente, IdUm, Quantita, FlTipoVal, IdListino,
    PercRicarico, FlSfrido) VALUES
(701, 7, 10, 'C1', 'PZ', 2, 5, 'L1', 0, 0), (702, 7, 20, 'C2', 'KG', 1, 4, '', 0, 0), (703, 7, 30, 'C1', 'PZ', 1, 5, 'L1', 0, 0),
(801, 8, 10, 'SCR', 'KG', 1, 1, '', 0, 1);
)"));
    }
    // The installed services outlive a single test, so the earlier ones go back before the
    // Registri member is destroyed.
    ~Valorizzazione() override { InstallaServiziRegistri(RegistriPrecedenti); }

    // Values one component and returns the price. The defaults describe C1 on 1 February 2026 with
    // no costs, no list and no markup, so each call states just what its case depends on.
    double Prezzo(int tipo, double standard = 0, double vendita = 0, double ric = 0, const char *listino = "",
                  const char *comp = "C1", TDateTime data = G(2026, 2, 1))
    {
        TCalcolaPrezzoDB p;
        // The initialisation comes before the assignments, since run later it could overwrite
        // them.
        Magazzino->InitCalcolaPrezzo(p);
        p.TipoValore = tipo;
        p.IdComponente = QString::fromLatin1(comp);
        p.IdMagazzino = 1;
        p.CostoStandard = standard;
        p.PrezzoVendita = vendita;
        p.PercRic = ric;
        p.IdListino = QString::fromLatin1(listino);
        p.DataElaborazione = data;
        // None of the cases can produce -77, so getting it back means the routine left the output
        // alone.
        double prezzo = -77;
        Magazzino->CalcolaPrezzoDB(p, prezzo, 0);
        return prezzo;
    }

    // Builds a request for valuing a product from its bill. The cost flags stay as Inizializza
    // sets them, and the tests that need AggCosti or AggCostoLav switch them on in the returned
    // copy.
    TXParamValorizzaDBScalare Richiesta(const char *prodotto, int tipoValSL, int tipoValore = 0, double qta = 1)
    {
        TXParamValorizzaDBScalare p;
        p.Inizializza();
        p.IdProdotto = QString::fromLatin1(prodotto);
        p.FlTipoValSL = tipoValSL;
        p.FlTipoValore = tipoValore;
        p.DataElab = G(2026, 2, 1);
        p.QtaComposto = qta;
        return p;
    }
};

} // namespace

TEST_F(Valorizzazione, PrezzoDiUnComponentePerTipo)
{
    // The 99 on lot key 3 is a decoy: a search that ignored the lot key could return it instead of
    // 8. C2 has a market cost row, but at 0, which must count as having no cost.
    Esegui(QStringLiteral("INSERT INTO EsistenzeArt (IdProdotto, IdMagazzino, KLotto, Esercizio, CostoMercato) VALUES "
                          "('C1', 1, 0, 2026, 8), ('C1', 1, 3, 2026, 99), ('C2', 1, 0, 2026, 0)"));
    // The discount sign is shared configuration, so the old value is kept and put back at the end.
    // With -1 a 10 % discount on 20 gives 18.
    const double pr = ApplConfig.SegnoSconto;
    ApplConfig.SegnoSconto = -1;
    // no load price: the standard cost, and the markup on it
    EXPECT_DOUBLE_EQ(Prezzo(0, 12), 12);
    // 12 plus 10 % is 13.2.
    EXPECT_DOUBLE_EQ(Prezzo(1, 12, 0, 10), 13.2);
    {
        // the projects' own entry hands a copy to the stock module
        TCalcolaPrezzoDB r;
        // The kind of value is not set here, and a result of 13.2 shows that the record's default
        // leads to the standard cost with its markup.
        r.IdComponente = QStringLiteral("C1");
        r.DataElaborazione = G(2026, 2, 1);
        r.CostoStandard = 12;
        r.PercRic = 10;
        double prezzo = 0;
        CalcolaPrezzoDB(r, prezzo, 0);
        EXPECT_DOUBLE_EQ(prezzo, 13.2);
    }
    // market cost of lot key 0, else the standard cost
    EXPECT_DOUBLE_EQ(Prezzo(2, 4), 8);
    // The market cost of C2 is 0, so the standard cost of 4 is used.
    EXPECT_DOUBLE_EQ(Prezzo(2, 4, 0, 0, "", "C2"), 4);
    EXPECT_DOUBLE_EQ(Prezzo(3, 4, 30), 30);
    // the markup only on a positive value
    EXPECT_DOUBLE_EQ(Prezzo(3, 0, 0, 10), 0);
    // An unknown kind gives 0. It falls back neither to the standard cost of 4 nor to the sale
    // price of 30, and the output is still written, since -77 does not come back.
    EXPECT_DOUBLE_EQ(Prezzo(9, 4, 30), 0);
    // the list price with its discounts; a price of 0 takes the sale price
    EXPECT_DOUBLE_EQ(Prezzo(4, 0, 30, 0, "L1"), 18);
    EXPECT_DOUBLE_EQ(Prezzo(4, 0, 30, 0, "L0"), 30);
    // Without the supplier option the last request is the one on the list itself, with class 3 and
    // no account.
    EXPECT_EQ(Registri.Richieste.last(), QStringLiteral("L0///3"));
    // valued from the usual supplier when the list has nothing
    Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'MaxLivello=10\nFlValFornAbi=1' WHERE Modulo = 'SDBA' "
                          "AND NumConfig = '01'"));
    // List L0 gives 0, so the usual supplier F1 of this article is asked and its 15 is taken ahead
    // of the sale price of 9.
    EXPECT_DOUBLE_EQ(Prezzo(4, 0, 9, 0, "L0", "FORN"), 15);
    // The supplier request keeps the list code but adds account type FO and the supplier, and its
    // class is 2 instead of 3.
    EXPECT_EQ(Registri.Richieste.last(), QStringLiteral("L0/FO/F1/2"));
    // A list price above 0 ends the search: L1 gives 18 and the supplier's 15 is not used.
    EXPECT_DOUBLE_EQ(Prezzo(4, 0, 9, 0, "L1", "FORN"), 18);
    ApplConfig.SegnoSconto = pr;
}

TEST_F(Valorizzazione, SenzaEsercizioPrezzoInvariato)
{
    // No accounting year covers 1 June 2025, so the price stays at the -77 set by the helper. A
    // caller that does not give its variable a starting value would have nothing usable here.
    EXPECT_DOUBLE_EQ(Prezzo(0, 12, 0, 0, "", "C1", G(2025, 6, 1)), -77);
    // the year search's own warning first
    ASSERT_EQ(Ui.Messaggi.size(), 2);
    EXPECT_EQ(Ui.Messaggi.last().testo, QStringLiteral("Data elaborazione non valida <01/06/2025> ( Esercizio non trovato )"));
    // without the warehouse module the year is 0 and the value is given
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BBAS")});
    // Same date and cost as the first call: the warehouse module alone decides whether a missing
    // year blocks the valuation.
    EXPECT_DOUBLE_EQ(Prezzo(0, 12, 0, 0, "", "C1", G(2025, 6, 1)), 12);
}

TEST_F(Valorizzazione, ValoreDiUnProdottoLivelloPerLivello)
{
    // The expected sums are rounded to the same number of decimals as IT prices, because one of
    // them, 29.495, has three.
    const int dec = Formati().GetDecimali(fnPrezzoIT);
    const struct {
        // In the first case 2 x 7 + 2 x 7.5 + 1.5 makes 30.5. In the second SL1 is worth 7.33 x
        // 1.5 = 10.995 for two pieces, hence about 5.5 each in the list, and the total before
        // rounding is 29.495.
        int tipoValSL;
        double atteso;
        const char *elenco;
    } casi[] = {
        // sub-assemblies at their own value: SL1 2 x 7 and its lines skipped, C1 7.5 x 2, the aggregate
        // (marked for expansion) through its C2 at 1.5, T10 at 0 and its line skipped
        {0, 30.5, "SL1##1=7 C1##1=2 C2##1=1,5 AG##1=1,5"},
        // through their components: SL1 from 7.33 of C2, T10 from 1 of C1
        {1, 10.995 + 15 + 1.5 + 2, "C2##1=1,5 SL1##1=5,5 C1##1=2 AG##1=1,5 T10##1=2"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.tipoValSL);
        TXParamValorizzaDBScalare p = Richiesta("PF", c.tipoValSL);
        double prezzo = -1;
        // The list starts with an old entry, and the comparison below begins at the first
        // character, so the test fails if that entry is still in front after the call.
        QStringList elenco{QStringLiteral("vecchio")};
        ASSERT_TRUE(Magazzino->ValorizzaDBScalare(p, prezzo, elenco));
        EXPECT_DOUBLE_EQ(prezzo, Arrotonda(dec, c.atteso));
        // Just the beginning of the list is compared, up to the length of the expected text.
        // Entries after it would go unnoticed.
        EXPECT_EQ(elenco.join(QLatin1Char(' ')).left(QString::fromLatin1(c.elenco).size()), QString::fromLatin1(c.elenco));
    }
    // a quantity of 0 is 1; the unit value of a quantity of 4 is the same
    TXParamValorizzaDBScalare p = Richiesta("PF", 0, 0, 0);
    double prezzo = 0;
    QStringList elenco;
    ASSERT_TRUE(Magazzino->ValorizzaDBScalare(p, prezzo, elenco));
    // The corrected quantity is written back into the caller's request, so reusing the same record
    // continues with 1 and not with 0.
    EXPECT_EQ(p.QtaComposto, 1);
    EXPECT_DOUBLE_EQ(prezzo, 30.5);
}

TEST_F(Valorizzazione, OgniRigaColSuoTipoESoloSfridi)
{
    const double pr = ApplConfig.SegnoSconto;
    ApplConfig.SegnoSconto = -1;
    // kind 5: the lines of C1 (kind 4 on list L1, 18 after the discount), C2 at its sale price (kind 3, 0);
    // one entry per name, the first
    TXParamValorizzaDBScalare p = Richiesta("LIST", 0, 5);
    double prezzo = 0;
    QStringList elenco;
    ASSERT_TRUE(Magazzino->ValorizzaDBScalare(p, prezzo, elenco));
    // The two lines of C1 give (2 + 1) x 18 = 54, and C2 adds 0.
    EXPECT_DOUBLE_EQ(prezzo, 54);
    // C1 is on two lines but has one entry, and C2, valued at 0, has none. The entry shows the
    // line's kind, 5, after the marks.
    EXPECT_EQ(elenco, QStringList{QStringLiteral("C1##5=18")});
    ApplConfig.SegnoSconto = pr;
    // only scrap: nothing valued
    p = Richiesta("SOLOSCR", 0);
    // The 5 put in beforehand shows that the price is set to 0 even when the call returns false.
    prezzo = 5;
    EXPECT_FALSE(Magazzino->ValorizzaDBScalare(p, prezzo, elenco));
    EXPECT_EQ(prezzo, 0);
    // no bill at all
    p = Richiesta("C1", 0);
    EXPECT_FALSE(Magazzino->ValorizzaDBScalare(p, prezzo, elenco));
}

TEST_F(Valorizzazione, CostiAggiunti)
{
    // Each work call adds 10, so the total tells how many bills were charged.
    Costi.Lavorazione = 10;
    // processing of each sub-assembly valued through its components, then markups; the finished
    // product's own by the flags
    TXParamValorizzaDBScalare p = Richiesta("PF", 3);
    p.AggCosti = true;
    double prezzo = 0;
    QStringList elenco;
    ASSERT_TRUE(Magazzino->ValorizzaDBScalare(p, prezzo, elenco));
    // SL1: 10.995 + 10, + 2.0995; AG: 1.5 + 10 + 1.15; T10: 2 + 10 + 1.2; C1 15; then the product's
    // 10 and a tenth
    const double livello = (10.995 + 10) * 1.1 + (1.5 + 10) * 1.1 + (2 + 10) * 1.1 + 15;
    // The levels give 23.0945 + 12.65 + 13.2 + 15 = 63.9445. The product then adds 10 and a tenth
    // of the whole, 81.33895 before rounding, so the markups compound: an assembly's cost, already
    // raised, is raised again with the product. C1 gets neither work nor markup of its own.
    EXPECT_DOUBLE_EQ(prezzo, Arrotonda(Formati().GetDecimali(fnPrezzoIT), (livello + 10) * 1.1));
    // The first work charged is that of bill 2 for 2 pieces, before any markup is asked for.
    EXPECT_EQ(Costi.Chiamate.first(), QStringLiteral("L2x2/1"));
    // without AggCosti only the flags of the product count
    Costi.Chiamate.clear();
    // The flag adds a single work cost, 30.5 + 10 = 40.5. The log holds one call, for bill 1 and
    // quantity 1, so neither sub-assemblies nor markups were asked for.
    p = Richiesta("PF", 0);
    p.AggCostoLav = true;
    ASSERT_TRUE(Magazzino->ValorizzaDBScalare(p, prezzo, elenco));
    EXPECT_DOUBLE_EQ(prezzo, 40.5);
    EXPECT_EQ(Costi.Chiamate, QStringList{QStringLiteral("L1x1/1")});
}

TEST_F(Valorizzazione, DistintaDelProdotto)
{
    int k = 0;
    Magazzino->TrovaDistintaBase(QStringLiteral("PF"), G(2026, 3, 5), k, QString());
    // The same product and date give bill 1 while production is off and bill 10 once it is on.
    EXPECT_EQ(k, 1);
    Produzione(true);
    Magazzino->SetDatabase(&Db);
    Magazzino->TrovaDistintaBase(QStringLiteral("PF"), G(2026, 3, 5), k, QString());
    EXPECT_EQ(k, 10);
    Magazzino->TrovaDistintaBase(QStringLiteral("NESSUNO"), G(2026, 3, 5), k, QString());
    // A product without a bill overwrites the key with -1, so the 10 found before does not
    // survive.
    EXPECT_EQ(k, -1);
}

namespace
{
// A load's movement row and its cost details, in memory.
struct Carico {
    TXCustomClientDataSet Mov, Det;
    // Builds one movement with key 41, and a detail table that has its columns but no rows. The
    // columns have to be defined before CreateDataSet, which creates the fields from them.
    Carico(double prezzo, double valore, double quantita)
    {
        Mov.FieldDefs.Add(QStringLiteral("KMovMag"), ftInteger);
        Mov.FieldDefs.Add(QStringLiteral("PrezzoMov"), ftFloat);
        Mov.FieldDefs.Add(QStringLiteral("Valore"), ftFloat);
        Mov.FieldDefs.Add(QStringLiteral("Quantita"), ftFloat);
        Mov.FieldDefs.Add(QStringLiteral("DataMovimento"), ftDateTime);
        Mov.CreateDataSet();
        // The date goes in empty and is written just below through the typed setter. The closing
        // Post leaves the row out of edit mode, which matters for the state checked in the first
        // case.
        Mov.AppendRecord({41, prezzo, valore, quantita, QVariant()});
        Mov.Edit();
        Mov.FieldByName(QStringLiteral("DataMovimento"))->SetAsDateTime(G(2026, 2, 1));
        Mov.Post();
        Det.FieldDefs.Add(QStringLiteral("KMovMag"), ftInteger);
        Det.FieldDefs.Add(QStringLiteral("IdCosto"), ftWideString, 10);
        Det.FieldDefs.Add(QStringLiteral("IdDivisa"), ftWideString, 3);
        Det.FieldDefs.Add(QStringLiteral("DataCambio"), ftDateTime);
        Det.FieldDefs.Add(QStringLiteral("Cambio"), ftFloat);
        Det.FieldDefs.Add(QStringLiteral("PrezzoDivisa"), ftFloat);
        Det.FieldDefs.Add(QStringLiteral("ImportoDivisa"), ftFloat);
        Det.FieldDefs.Add(QStringLiteral("Importo"), ftFloat);
        Det.CreateDataSet();
    }
    // Gives each detail as cost item=unit price/amount, in table order. It walks the table, so the
    // cursor ends past the last row.
    QString Righe()
    {
        QStringList r;
        for (Det.First(); !Det.Eof(); Det.Next())
            r << Det.FieldByName(QStringLiteral("IdCosto"))->AsString() + QLatin1Char('=') +
                     QString::number(Det.FieldByName(QStringLiteral("PrezzoDivisa"))->AsFloat()) + QLatin1Char('/') +
                     QString::number(Det.FieldByName(QStringLiteral("Importo"))->AsFloat());
        return r.join(QLatin1Char(' '));
    }
};
} // namespace

TEST_F(Valorizzazione, DettaglioCostiDelCarico)
{
    // The options name the cost item for material, work and markups. All three belong to group G1,
    // the group passed in the calls below.
    Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'FlGesMagazzino=1\nIdVoceCostoMat=MAT\nIdVoceCostoLav=LAV\n"
                          "IdVoceCostoPrd=PRD' WHERE Modulo = 'BMAG'"));
    Costi.Lavorazione = 30;
    {
        // two bills of 4 and 6: units divided by their total quantity
        Carico c(5, 50, 10);
        // Material is the movement's own 50. Work is 30 for each of the two bills, 60 in all and 6
        // per unit over 4 + 6 pieces. The markups are 8 per bill, 16 in all and 1.6 per unit.
        ASSERT_TRUE(Magazzino->GeneraDettCostiMagDaDistinta({1, 2}, QStringLiteral("G1"), QString(), &c.Det, &c.Mov,
                                                            {4, 6}, 2, QString(), true, false, 0, 0, 0));
        // work 60, markups a tenth of 50 + 30 each
        EXPECT_EQ(c.Righe(), QStringLiteral("MAT=5/50 LAV=6/60 PRD=1.6/16"));
        // The movement is revalued to the sum of its details: 50 + 60 + 16 = 126, and 12.6 for
        // each of the 10 pieces.
        EXPECT_DOUBLE_EQ(c.Mov.FieldByName(QStringLiteral("Valore"))->AsFloat(), 126);
        EXPECT_DOUBLE_EQ(c.Mov.FieldByName(QStringLiteral("PrezzoMov"))->AsFloat(), 12.6);
        // The routine changes the movement but leaves it in edit, so posting is up to the caller.
        EXPECT_EQ(c.Mov.State(), dsEdit);
    }
    {
        // all 0: no detail
        Costi.Lavorazione = 0;
        Carico c(0, 0, 10);
        ASSERT_TRUE(Magazzino->GeneraDettCostiMagDaDistinta({1}, QStringLiteral("G1"), QString(), &c.Det, &c.Mov, {10},
                                                            1, QString(), false, false, 0, 0, 0));
        EXPECT_EQ(c.Righe(), QString());
    }
    {
        // no cost group: nothing
        Carico c(5, 50, 10);
        // Price and value are set here, so the empty group alone explains why no detail appears.
        // The call still returns true.
        ASSERT_TRUE(Magazzino->GeneraDettCostiMagDaDistinta({1}, QString(), QString(), &c.Det, &c.Mov, {10}, 1,
                                                            QString(), false, false, 0, 0, 0));
        EXPECT_EQ(c.Righe(), QString());
    }
}

// --------------------------------------------------------------------------- lot returns

namespace
{
// Load prices by lot, the rest 0.
class TMagPrezziLotto : public TDMIBMag {
    Q_OBJECT
public:
    // Qt can build an object from its meta object only through a constructor marked Q_INVOKABLE,
    // and the fixture creates this class that way.
    Q_INVOKABLE explicit TMagPrezziLotto(QObject *owner = nullptr) : TDMIBMag(owner) {}
    QHash<QString, double> Prezzi;
    // A lot that is not in the table gets 0, the default of QHash for a missing key.
    double CalcoloPrezzoCarico(const TXParamCalcoloPrezzoCarico &p) override { return Prezzi.value(p.IdLotto); }
};

struct Rientri : DittaDistinte {
    TMagPrezziLotto *M = nullptr;
    TXClientTable Mov;
    Rientri()
    {
        // The cast holds because the first meta object passed is that of TMagPrezziLotto. The
        // instance is created with Proprietario as owner, and the fixture does not delete it.
        M = static_cast<TMagPrezziLotto *>(
            CreaIstanza(TMagPrezziLotto::staticMetaObject, TDMIBMag::staticMetaObject, &Proprietario));
        M->SetDatabase(&Db);
        Esegui(QStringLiteral(R"(
UPDATE Configurazioni SET Opzioni = 'FlGesMagazzino=1' WHERE Modulo = 'BMAG';
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SLOT', '01', 'FlGesLotti=1
FlGesCMULot=1
IdLottoBase=LBASE');
INSERT INTO PrevProduzDett (KPrevD, KPrevR, IdComponente, FlTipoVal) VALUES (9, 1, 'C1', 1), (8, 1, 'C1', 0);
INSERT INTO MovMagazzino (KMovMag, Esercizio, Protocollo, NumOrdine, DataMovimento, IdCausale, IdMagazzino1,
    IdProdotto, Quantita, PrezzoMov, Valore, FlTipoDocum, KRigoDoc, IdUmDoc, QuantitaDoc) VALUES
(50, 2026, 1, 100, '2026-02-01 00:00:00', 'CA', 1, 'C1', 10, 4, 40, 98, 9, 'PZ', 10),
(51, 2026, 1, 200, '2026-02-01 00:00:00', 'CA', 1, 'C1', 5, 4, 20, 98, 9, 'PZ', 5),
(52, 2026, 1, 300, '2026-02-01 00:00:00', 'CA', 1, 'C1', 5, 4, 20, 98, 8, 'PZ', 5);
INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdLotto, Quantita) VALUES
(901, 99, 0, 50, 'LA', 2), (902, 99, 0, 50, 'LB', 3), (903, 99, 0, 50, 'LC', 5), (904, 99, 0, 50, 'LBASE', 0),
(905, 99, 0, 51, 'LA', 5), (906, 99, 0, 52, 'LA', 5);
)"));
        // LA costs the same as row 50, while LB and LC differ, so two lots have to leave that row.
        M->Prezzi = {{QStringLiteral("LA"), 4}, {QStringLiteral("LB"), 6}, {QStringLiteral("LC"), 7}};
        Mov.SetDBConnection(&Db);
        Mov.SetXTableName(QStringLiteral("MovMagazzino"));
        Mov.SetXWhereVuoto(QStringLiteral("KMovMag = -1"));
        Mov.Open();
    }
    // Shows row 50 and the rows split from it as order:quantity x price=value(document
    // quantity)lots. New rows get keys the test can't know, so they are found by order number
    // between 101 and 199. The base lot is left out of the names.
    QString Righe()
    {
        QStringList r;
        QSqlQuery q = Db.Esegui(QStringLiteral(
            "SELECT M.NumOrdine, M.Quantita, M.PrezzoMov, M.Valore, M.QuantitaDoc, GROUP_CONCAT( D.IdLotto ) FROM "
            "MovMagazzino M LEFT JOIN DettQtaDoc D ON D.FlTipoDocumento = 99 AND D.KRigoDoc = M.KMovMag AND D.IdLotto "
            "<> 'LBASE' WHERE M.KMovMag = 50 OR M.NumOrdine BETWEEN 101 AND 199 GROUP BY M.KMovMag ORDER BY M.NumOrdine"));
        while (q.next())
            r << QStringLiteral("%1:%2x%3=%4(%5)%6")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toDouble())
                     .arg(q.value(2).toDouble())
                     .arg(q.value(3).toDouble())
                     .arg(q.value(4).toDouble())
                     .arg(q.value(5).toString());
        return r.join(QLatin1Char(' '));
    }
};
} // namespace

TEST_F(Rientri, TreLottiDueConPrezzoDiverso)
{
    // The routine works on the current row of the table, so the cursor must be on the movement to
    // split.
    ASSERT_TRUE(Mov.Locate(QStringLiteral("KMovMag"), 50, {}));
    double composto = 100;
    QStringList generati;
    ASSERT_TRUE(M->ScomponiRientroXPrezzoLotto(0, &Mov, false, false, composto, generati))
        << (Ui.Messaggi.isEmpty() ? QString() : Ui.Messaggi.last().testo).toStdString();
    // LA stays on the row (its price is the row's); LB and LC to rows +10 and +20 at their prices
    EXPECT_EQ(Righe(), QStringLiteral("100:2x4=8(2)LA 110:3x6=18(3)LB 120:5x7=35(5)LC"));
    // 100 - 40 + 18 + 35 + 8
    EXPECT_DOUBLE_EQ(composto, 121);
    EXPECT_TRUE(generati.isEmpty());
}

TEST_F(Rientri, CasiSenzaScomposizione)
{
    double composto = 0;
    QStringList generati;
    // one lot of another price: the row takes it; a composite price of 0 is never touched
    M->Prezzi[QStringLiteral("LA")] = 9;
    // Row 51 has a single lot, now at 9 against the row's 4.
    ASSERT_TRUE(Mov.Locate(QStringLiteral("KMovMag"), 51, {}));
    ASSERT_TRUE(M->ScomponiRientroXPrezzoLotto(0, &Mov, false, false, composto, generati));
    {
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT PrezzoMov, Valore, (SELECT COUNT(*) FROM MovMagazzino) FROM "
                                               "MovMagazzino WHERE KMovMag = 51"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toDouble(), 9);
        // 5 pieces at 9 make 45, and the count of 3 below shows that the price was changed in
        // place, without a new row.
        EXPECT_EQ(q.value(1).toDouble(), 45);
        EXPECT_EQ(q.value(2).toInt(), 3);
    }
    EXPECT_EQ(composto, 0);
    // a row whose component takes no load price does not qualify
    ASSERT_TRUE(Mov.Locate(QStringLiteral("KMovMag"), 52, {}));
    // LA still costs 9 here, so a price left at 4 means the row was passed over and not that the
    // prices agreed. Passing over a row still returns true.
    ASSERT_TRUE(M->ScomponiRientroXPrezzoLotto(0, &Mov, false, false, composto, generati));
    {
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT PrezzoMov FROM MovMagazzino WHERE KMovMag = 52"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toDouble(), 4);
    }
    // average costs by lot off: nothing
    Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'FlGesLotti=1' WHERE Modulo = 'SLOT'"));
    ASSERT_TRUE(Mov.Locate(QStringLiteral("KMovMag"), 50, {}));
    // LB and LC still differ from the row's price, so the same row that splits into three
    // elsewhere stays whole because of the setting.
    ASSERT_TRUE(M->ScomponiRientroXPrezzoLotto(0, &Mov, false, false, composto, generati));
    EXPECT_EQ(Righe(), QStringLiteral("100:10x4=40(10)LA,LB,LC"));
    // a kind outside 0 to 2
    Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'FlGesCMULot=1' WHERE Modulo = 'SLOT'"));
    ASSERT_TRUE(M->ScomponiRientroXPrezzoLotto(3, &Mov, false, false, composto, generati));
    EXPECT_EQ(Righe(), QStringLiteral("100:10x4=40(10)LA,LB,LC"));
}

TEST_F(Rientri, SaldiEMatricoleSeguonoILotto)
{
    // The balances start in agreement with row 50: 10 pieces at 4 make 40, shared among the lots
    // as 8, 12 and 20. Serial 1 is tied to the detail of LB, which will move, and serial 2 to that
    // of LA, which will not.
    Esegui(QStringLiteral(R"(
INSERT INTO CausaliMagaz (IdCausale, DsCausale, FlEsistenza, FlAcquistiQta, FlAcquistiVal) VALUES ('CA', 'Carico', 1, 1, 1);
INSERT INTO EsistenzeArt (IdProdotto, IdMagazzino, KLotto, Esercizio, Esistenza, AcquistiQta, AcquistiVal) VALUES
('C1', 1, 0, 2026, 10, 10, 40);
INSERT INTO LottiSaldi (IdProdotto, IdLotto, Esercizio, IdMagazzino, Esistenza, QtaCarico, ProgrCaricoVal) VALUES
('C1', 'LA', 2026, 1, 2, 2, 8), ('C1', 'LB', 2026, 1, 3, 3, 12), ('C1', 'LC', 2026, 1, 5, 5, 20);
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SMAT', '01', 'FlGesMatricole=1
DataInizioGestione=01/01/2026');
INSERT INTO MATDettMatricole (KDettMat, FlTipoDocumento, KTestaDoc, KRigoDoc, KDettDoc, IdProdotto) VALUES
(1, 99, 0, 50, 902, 'C1'), (2, 99, 0, 50, 901, 'C1');
)"));
    ASSERT_TRUE(Mov.Locate(QStringLiteral("KMovMag"), 50, {}));
    double composto = 0;
    QStringList generati;
    // Both flags are on, unlike in the plain split, and the resulting rows are the same. What
    // changes is what follows them: balances and serials.
    ASSERT_TRUE(M->ScomponiRientroXPrezzoLotto(0, &Mov, true, true, composto, generati))
        << (Ui.Messaggi.isEmpty() ? QString() : Ui.Messaggi.last().testo).toStdString();
    EXPECT_EQ(Righe(), QStringLiteral("100:2x4=8(2)LA 110:3x6=18(3)LB 120:5x7=35(5)LC"));
    // Returns the first column of the first row as text, or "-" when the query finds no row.
    auto valore = [this](const QString &sql) {
        QSqlQuery q = Db.Esegui(sql);
        return q.next() ? q.value(0).toString() : QStringLiteral("-");
    };
    // each lot at its own price; the stock as before in quantity, at the new values
    EXPECT_EQ(valore(QStringLiteral("SELECT GROUP_CONCAT( IdLotto || '=' || Esistenza || '/' || ProgrCaricoVal, ' ' ) FROM "
                                    "( SELECT * FROM LottiSaldi ORDER BY IdLotto )")),
              QStringLiteral("LA=2.0/8.0 LB=3.0/18.0 LC=5.0/35.0"));
    // The article's purchase value goes from 40 to 8 + 18 + 35 = 61, in step with the lots, while
    // both quantities stay at 10.
    EXPECT_EQ(valore(QStringLiteral("SELECT Esistenza || '/' || AcquistiQta || '/' || AcquistiVal FROM EsistenzeArt")),
              QStringLiteral("10.0/10.0/61.0"));
    // LB's serial moved with its lot to the new row and detail; LA's stays
    EXPECT_EQ(valore(QStringLiteral("SELECT M.NumOrdine || '/' || D.IdLotto FROM MATDettMatricole S JOIN MovMagazzino M ON "
                                    "M.KMovMag = S.KRigoDoc JOIN DettQtaDoc D ON D.KDettQta = S.KDettDoc WHERE S.KDettMat = 1")),
              QStringLiteral("110/LB"));
    EXPECT_EQ(valore(QStringLiteral("SELECT KRigoDoc || '/' || KDettDoc FROM MATDettMatricole WHERE KDettMat = 2")),
              QStringLiteral("50/901"));
    EXPECT_TRUE(generati.isEmpty());
}

// The phase warehouse on, production off.
struct CicliFasi : IServiziCicli {
    bool ModuloProduzione_Attivo() override { return false; }
    bool MagazzinoFasi_Attivo() override { return true; }
    bool Produzione_Attivo() override { return true; }
    // The two lookups are stubs that answer 0 whatever is asked.
    int LeggiCicloPerProdotto(TXQuery *, TXTipoLetturaCiclo, const QString &, const QString &, TDateTime, int,
                              const QString &) override
    {
        return 0;
    }
    int TrovaAlternativa(const QString &, const QString &, TDateTime, const QString &) override { return 0; }
};

TEST_F(Rientri, RigaDiFaseDaVersamento)
{
    CicliFasi cicli;
    IServiziCicli *precedenti = ServiziCicli();
    InstallaServiziCicli(&cicli);
    // A failed ASSERT leaves the test at once, so the restore sits in a destructor. The guard is
    // declared after cicli and is therefore destroyed first, which puts the earlier services back
    // while cicli still exists.
    struct Ripristina {
        IServiziCicli *p;
        ~Ripristina() { InstallaServiziCicli(p); }
    } ripristina{precedenti};
    // Movement 60 points to PRDVersamentiC row 7, which leads to component 70 with kind of value
    // 2. Its lots are recorded under document type 199, where the plain movements use 99. The
    // balance of LB starts at 6 x 4 = 24.
    Esegui(QStringLiteral(R"(
INSERT INTO CausaliMagaz (IdCausale, DsCausale, FlEsistenza, FlAcquistiQta, FlAcquistiVal, FlGesFase) VALUES
('CF', 'Carico di fase', 1, 1, 1, 1);
INSERT INTO PRDODLComponenti (KODLC, KODL, IdComponente, FlTipoVal) VALUES (70, 1, 'C1', 2);
INSERT INTO PRDVersamentiC (KVersamentoC, KVersamento, KODLC, IdComponente) VALUES (7, 1, 70, 'C1');
INSERT INTO CLVMovMagazzino (KMagTR, Esercizio, DataMovimento, IdCausale, IdMagazzino1, IdProdotto, IdFase, Quantita,
    Valore, FlTipoDocum, KRigoDoc, NumOrdine, PrezzoMov, Prezzo) VALUES
(60, 2026, '2026-02-01 00:00:00', 'CF', 1, 'C1', 'F1', 10, 40, 33, 7, 500, 4, 4);
INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdLotto, Quantita) VALUES
(911, 199, 0, 60, 'LA', 4), (912, 199, 0, 60, 'LB', 6);
INSERT INTO CLVEsistenzeArtFase (IdProdotto, IdLotto, IdFase, IdMagazzino, Esercizio, Esistenza, QtaCarico,
    ProgrCaricoVal) VALUES ('C1', 'LB', 'F1', 1, 2026, 6, 6, 24);
)"));
    TXClientTable fasi;
    fasi.SetDBConnection(&Db);
    fasi.SetXTableName(QStringLiteral("CLVMovMagazzino"));
    fasi.SetXWhereVuoto(QStringLiteral("KMagTR = -1"));
    fasi.Open();
    ASSERT_TRUE(fasi.Locate(QStringLiteral("KMagTR"), 60, {}));
    double composto = 0;
    QStringList generati;
    // Kind 2 goes with the phase movements, whose table and key differ from those of the plain
    // ones.
    ASSERT_TRUE(M->ScomponiRientroXPrezzoLotto(2, &fasi, true, false, composto, generati))
        << (Ui.Messaggi.isEmpty() ? QString() : Ui.Messaggi.last().testo).toStdString();
    QSqlQuery q = Db.Esegui(QStringLiteral("SELECT KMagTR, NumOrdine, Quantita, PrezzoMov, Valore, Prezzo FROM "
                                           "CLVMovMagazzino ORDER BY NumOrdine"));
    QStringList righe;
    while (q.next())
        righe << QStringLiteral("%1:%2x%3=%4/%5").arg(q.value(1).toInt()).arg(q.value(2).toDouble()).arg(q.value(3).toDouble())
                     .arg(q.value(4).toDouble()).arg(q.value(5).toDouble());
    // the source row's phase price is the last lot price used
    EXPECT_EQ(righe.join(QLatin1Char(' ')), QStringLiteral("500:4x4=16/6 510:6x6=36/6"));
    // Here the key of the one added row is returned as text, whereas the splits of kind 0 leave
    // this list empty.
    ASSERT_EQ(generati.size(), 1);
    QSqlQuery k = Db.Esegui(QStringLiteral("SELECT KMagTR FROM CLVMovMagazzino WHERE NumOrdine = 510"));
    ASSERT_TRUE(k.next());
    EXPECT_EQ(generati.first(), k.value(0).toString());
    QSqlQuery f = Db.Esegui(QStringLiteral("SELECT Esistenza, ProgrCaricoVal FROM CLVEsistenzeArtFase WHERE IdLotto = 'LB'"));
    ASSERT_TRUE(f.next());
    EXPECT_EQ(f.value(0).toDouble(), 6);
    // The 6 pieces of LB are now valued at 6 each, so the phase balance rises from 24 to 36 with
    // its quantity unchanged.
    EXPECT_EQ(f.value(1).toDouble(), 36);
}

#include "test_valorizzazione_distinta.moc"
