// Product details and measure formulas: the cached settings of a product in a warehouse, the
// formulas' tokens and units, weights of measure records and the move of a row's measures.
#include "ditta_registri.h"

#include "base/formato.h"
#include "context/formula_prodotto.h"
#include "data/client_dataset.h"
#include "data/data_events.h"

#include <gtest/gtest.h>

namespace
{

// Checks product settings read through a cache, formulas evaluated with unit conversion, the
// weights written to a measures record, and the move of measures between document rows. The
// fixture adds flags, warehouses and formula codes to the company's database, while the measures
// records live in memory: Misure builds them, Riga sets their keys and Chiavi turns them into one
// string to compare. The two small structs after the fixture change state outside the test and put
// it back when they go out of scope.
struct MisureFormule : DittaRegistri {
    MisureFormule()
    {
        // A1 has every flag and lot order 2, A2 has lots alone with order 0. FlUtilizzo 1 makes
        // OLD a code that exists but is refused, and D'X carries a quote in its key through the
        // lookup.
        Esegui(QStringLiteral(R"(
ALTER TABLE Articoli ADD COLUMN FlGesVarianti SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE Articoli ADD COLUMN FlGesGruppi SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE Articoli ADD COLUMN FlGesLotti SMALLINT NOT NULL DEFAULT 0;
ALTER TABLE Articoli ADD COLUMN FlOrdLotti SMALLINT NOT NULL DEFAULT 0;
UPDATE Articoli SET FlGesVarianti = 1, FlGesGruppi = 1, FlGesLotti = 1, FlOrdLotti = 2 WHERE IdProdotto = 'A1';
UPDATE Articoli SET FlGesLotti = 1 WHERE IdProdotto = 'A2';
CREATE TABLE Magazzini (IdMagazzino INTEGER NOT NULL PRIMARY KEY, DsMagazzino VARCHAR(40) NOT NULL DEFAULT '',
    FlUbicazioni SMALLINT NOT NULL DEFAULT 0);
INSERT INTO Magazzini VALUES (1, 'Sede', 1), (2, 'Filiale', 0);
CREATE TABLE MisureFormule (IdFormula VARCHAR(10) NOT NULL PRIMARY KEY, DsFormula VARCHAR(50) NOT NULL DEFAULT '',
    Formula TEXT, FlUtilizzo SMALLINT NOT NULL DEFAULT 0);
INSERT INTO MisureFormule VALUES ('LAM', 'Lamiera', '[3#LAR]*[3#LUN]*[3#SPE]*[DEN]', 0),
('TUBO', 'Tubo pieno', '3.14159265*([3#DIA]/2)^2*[3#LUN]*[DEN]', 0), ('OLD', 'Obsoleta', '[LAR]', 1),
('D''X', 'Con apice', '[LAR]', 0);
)"));
    }

    // A measures record of a document row, in memory.
    static std::unique_ptr<TXCustomClientDataSet> Misure()
    {
        auto ds = std::make_unique<TXCustomClientDataSet>();
        ds->FieldDefs.Add(QStringLiteral("KTestaDoc"), ftInteger);
        ds->FieldDefs.Add(QStringLiteral("KRigoDoc"), ftInteger);
        ds->FieldDefs.Add(QStringLiteral("Progressivo"), ftInteger);
        ds->FieldDefs.Add(QStringLiteral("IdFormula"), ftWideString, 10);
        for (const char *n : {"NrPezzi", "PesoSpecifico", "Larghezza", "Lunghezza", "Altezza", "Diametro",
                              "Spessore", "ChiaveEsagonale", "PesoKG", "VolumeDm3", "PesoLineare"})
            ds->FieldDefs.Add(QLatin1String(n), ftFloat);
        ds->FieldDefs.Add(QStringLiteral("FlUmPSpecifico"), ftInteger);
        ds->FieldDefs.Add(QStringLiteral("FlUmMisure"), ftInteger);
        ds->CreateDataSet();
        return ds;
    }
    static void Riga(TDataSet &ds, int testa, int rigo, int progressivo)
    {
        ds.Append();
        ds.FieldByName(QStringLiteral("KTestaDoc"))->SetAsInteger(testa);
        ds.FieldByName(QStringLiteral("KRigoDoc"))->SetAsInteger(rigo);
        ds.FieldByName(QStringLiteral("Progressivo"))->SetAsInteger(progressivo);
        ds.Post();
    }
    // Writes each visible record as number:head/row, so record 3 of head 1, row 11 gives 3:1/11. A
    // filter still set would hide records here, and the cursor ends past the last one.
    static QString Chiavi(TDataSet &ds)
    {
        QStringList r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r << QStringLiteral("%1:%2/%3")
                     .arg(ds.FieldByName(QStringLiteral("Progressivo"))->AsInteger())
                     .arg(ds.FieldByName(QStringLiteral("KTestaDoc"))->AsInteger())
                     .arg(ds.FieldByName(QStringLiteral("KRigoDoc"))->AsInteger());
        return r.join(QLatin1Char(' '));
    }
};

// Counts the queries opened.
struct ContaAperture {
    int N = 0;
    void Aperta(TDataSet *) { ++N; }
    // The handler holds this object's address, so the destructor has to remove an equal one,
    // otherwise a later opening would call into a dead counter.
    ContaAperture() { DataEvents().AfterOpen().Add(Gestore(this, &ContaAperture::Aperta)); }
    ~ContaAperture() { DataEvents().AfterOpen().Remove(Gestore(this, &ContaAperture::Aperta)); }
};

// Holds a separator for the length of a block: the setter returns the previous one, which the
// destructor puts back even on an early exit.
struct SeparatoreDecimaleFormule {
    explicit SeparatoreDecimaleFormule(QChar c) : Vecchio(ImpostaSeparatoreDecimale(c)) {}
    ~SeparatoreDecimaleFormule() { ImpostaSeparatoreDecimale(Vecchio); }
    QChar Vecchio;
};

} // namespace

TEST_F(MisureFormule, DettagliArticoloLettiUnaVoltaPerChiave)
{
    std::unique_ptr<TXArticoloDettagli> d = CreaArticoloDettagli();
    d->Initialize(&Db);
    // One digit each for variants, locations and lots, then the lot order.
    const auto valori = [&] {
        return QStringLiteral("%1%2%3 %4")
            .arg(d->FlVarianti)
            .arg(d->FlUbicazioni)
            .arg(d->FlLotti)
            .arg(d->FlTipoOrdinamento);
    };
    ContaAperture aperture;
    // Locations: the warehouse's flag counts for kinds 0 and 2 only.
    d->LeggiParametri(QStringLiteral("A1"), 1, 0);
    EXPECT_EQ(valori(), QStringLiteral("111 2"));
    EXPECT_EQ(aperture.N, 2);
    d->LeggiParametri(QStringLiteral("A1"), 1, 0);
    EXPECT_EQ(aperture.N, 2);
    d->LeggiParametri(QStringLiteral("A1"), 2, 2);
    EXPECT_EQ(valori(), QStringLiteral("101 2"));
    // Kind 1 takes no account of the warehouse's flag: warehouse 2 gave 0 with kind 2 and gives 1
    // here.
    d->LeggiParametri(QStringLiteral("A1"), 2, 1);
    EXPECT_EQ(valori(), QStringLiteral("111 2"));
    d->LeggiParametri(QStringLiteral("A1"), 99, 0);
    EXPECT_EQ(valori(), QStringLiteral("101 2"));
    EXPECT_EQ(aperture.N, 7);
    // The key compares the product with case; a product not found.
    d->LeggiParametri(QStringLiteral("a1"), 99, 0);
    // Only the case differs from the key just read, so a match that ignored it would have returned
    // 101 2. Order -1 tells a missing product from one whose order is 0, as A2's is.
    EXPECT_EQ(valori(), QStringLiteral("000 -1"));
    d->LeggiParametri(QStringLiteral("A2"), 1, 0);
    EXPECT_EQ(valori(), QStringLiteral("001 0"));
    d->LeggiParametri(QStringLiteral("D'Angelo"), 1, 0);
    EXPECT_EQ(valori(), QStringLiteral("000 -1"));
}

// The digit before # names the unit wanted: 1 to 4 are mm, cm, dm and m. FlUmMisure says how many
// stored units make a metre, so with 100 [1#LAR] turns 2 cm into 20 mm and [1#LUN] 3 cm into 30
// mm, giving 600.
TEST_F(MisureFormule, TokenEUnitaDelleFormule)
{
    // Digits 5 and 6 act on the specific weight, a million apart. With unit 0, [6#DEN] is 7.85 x
    // 1,000,000 = 7850000; with unit 1, [5#DEN] is 7.85 / 1,000,000 = 0.00000785, rounded to six
    // decimals as 0.000008. Measure unit 7 is unknown, so [2#LUN] takes 3 as millimetres and gives
    // 0.3 cm.
    const struct {
        const char *formula;
        int umMisure, umPSpecifico;
        double atteso;
    } casi[] = {
        {"[1#LAR]*[1#LUN]", 100, 0, 600}, // cm to mm: 20 x 30
        {"[4#LUN]", 1000, 0, 0.003},      // mm to m
        {"[2#LAR]", 1, 0, 200},           // m to cm
        {"[3#ALT]", 10, 0, 4},            // dm to dm
        {"[LAR]+[#LAR]", 100, 0, 4},      // no digit: the stored value
        {"[9#LAR]", 100, 0, 20},          // another digit: millimetres
        {"[2#LUN]", 7, 0, 0.3},           // an unknown unit is left as it is
        {"[6#DEN]", 0, 0, 7850000},
        {"[6#DEN]", 0, 1, 7.85},
        {"[5#DEN]", 0, 1, 0.000008},
        {"[5#DEN]", 0, 0, 7.85},
        {"[lar]*[KES]+[DIA]-[SPE]", 1, 0, 2 * 6 + 5 - 0.5},
        {"([LAR]+1)^2", 1, 0, 9},
    };
    TXFormulaProdotto f;
    for (const auto &c : casi) {
        f.Clear();
        f.InitDatiFormula(QString(), QString::fromUtf8(c.formula), nullptr);
        f.FlUmMisure = c.umMisure;
        f.FlUmPSpecifico = c.umPSpecifico;
        f.Larghezza = 2;
        f.Lunghezza = 3;
        f.Altezza = 4;
        f.Diametro = 5;
        f.Spessore = 0.5;
        f.ChiaveEsa = 6;
        f.PesoSpecifico = 7.85;
        EXPECT_TRUE(f.CheckFormula()) << c.formula;
        EXPECT_NEAR(f.CalcolaRisultato(), c.atteso, 1e-9) << c.formula;
    }
    f.InitDatiFormula(QString(), QStringLiteral("[4#LUN]"), nullptr);
    EXPECT_EQ(f.ListaCampi, QStringList{QStringLiteral("4#LUN")});
    f.FlUmMisure = 1000;
    f.Lunghezza = 2500;
    EXPECT_DOUBLE_EQ(f.CalcolaRisultato(), 2.5);

    // Tokens that are no measure; formulas that cannot be evaluated.
    f.InitDatiFormula(QString(), QStringLiteral("[LAR]*[XYZ]"), nullptr);
    EXPECT_FALSE(f.CheckFormula());
    // An unknown token raises when evaluated, unlike the broken formulas in the loop below, which
    // give 0.
    EXPECT_EQ(ErroreDi([&] { f.CalcolaRisultato(); }),
              QStringLiteral("Errore nella formula: presenza di campi non previsti"));
    // Each fails in its own way: a divisor of 0 (ALT is 2), an unclosed bracket, a missing
    // operand, the root of -1, an exponent beyond the range of a double. The first is well formed
    // and fails only through its values.
    for (const char *rotta : {"[LAR]/([ALT]-2)", "[LAR", "[LAR]+", "sqrt(-[LAR])", "[2#LAR]^[LAR]^(1e400)"}) {
        f.InitDatiFormula(QString(), QString::fromUtf8(rotta), nullptr);
        f.Larghezza = 1;
        f.Altezza = 2;
        EXPECT_FALSE(f.CheckFormula()) << rotta;
        EXPECT_EQ(f.CalcolaRisultato(), 0) << rotta;
    }
}

TEST_F(MisureFormule, SeparatoreDecimaleEFormuleDaCodice)
{
    TXFormulaProdotto f;
    f.InitDatiFormula(QString(), QStringLiteral("[LAR]*1.5"), nullptr);
    // The formula is kept with the separator in force, a comma here, whichever one it was written
    // with.
    EXPECT_EQ(f.Formula, QStringLiteral("[LAR]*1,5"));
    f.Larghezza = 2;
    EXPECT_DOUBLE_EQ(f.CalcolaRisultato(), 3);
    {
        // The guard has to end with this block, because the check of TUBO after it expects the
        // comma again.
        SeparatoreDecimaleFormule punto(QLatin1Char('.'));
        // Larghezza is still 2 from above: a new formula does not reset the measures, so the
        // result is again 3.
        f.InitDatiFormula(QString(), QStringLiteral("[LAR]*1,5"), nullptr);
        EXPECT_EQ(f.Formula, QStringLiteral("[LAR]*1.5"));
        EXPECT_DOUBLE_EQ(f.CalcolaRisultato(), 3);
    }

    // A code in use gives its formula; an obsolete or unknown one, one with a quote, none at all.
    f.InitDatiFormula(QStringLiteral("TUBO"), QStringLiteral("ignorata"), nullptr);
    EXPECT_EQ(f.Formula, QStringLiteral("3,14159265*([3#DIA]/2)^2*[3#LUN]*[DEN]"));
    EXPECT_EQ(f.ListaCampi,
              (QStringList{QStringLiteral("3#DIA"), QStringLiteral("3#LUN"), QStringLiteral("DEN")}));
    EXPECT_TRUE(f.CheckFormula());
    EXPECT_EQ(ErroreDi([&] { f.InitDatiFormula(QStringLiteral("OLD"), QString(), nullptr); }),
              QStringLiteral("Il codice formula OLD non esiste o è obsoleto"));
    EXPECT_EQ(ErroreDi([&] { f.InitDatiFormula(QStringLiteral("X' OR '1'='1"), QString(), nullptr); }),
              QStringLiteral("Il codice formula X' OR '1'='1 non esiste o è obsoleto"));
    // Quotes are part of the code searched for: the code above matches no row, this one finds its
    // own.
    f.InitDatiFormula(QStringLiteral("D'X"), QString(), nullptr);
    EXPECT_EQ(f.Formula, QStringLiteral("[LAR]"));
    EXPECT_EQ(
        ErroreDi([&] { f.InitDatiFormula(QString(), QString(), nullptr); }),
        QStringLiteral("Errore in inizializzazione formula: è necessario indicare il codice o la formula"));
}

// LAM works in decimetres: 10 x 20 x 0.05 = 10 dm3, times 7.85 = 78.5 kg a piece. The volume
// agrees with weight / specific weight, 78.5 / 7.85 = 10, and the linear weight with weight /
// length in metres, 78.5 / 2 = 39.25. With false as first argument the results are multiplied by
// the pieces, with true they are for one piece.
TEST_F(MisureFormule, PesoVolumeEPesoLineare)
{
    auto ds = Misure();
    // Leaves the new record unposted, since the calculation writes only to one being edited. The
    // results start at -1, so a 0 read afterwards was put there by the calculation.
    const auto imposta = [&](const char *formula, double pezzi, int umMisure, double pesoSpecifico) {
        ds->Append();
        ds->FieldByName(QStringLiteral("IdFormula"))->SetAsString(QString::fromUtf8(formula));
        ds->FieldByName(QStringLiteral("NrPezzi"))->SetAsFloat(pezzi);
        ds->FieldByName(QStringLiteral("FlUmMisure"))->SetAsInteger(umMisure);
        ds->FieldByName(QStringLiteral("PesoSpecifico"))->SetAsFloat(pesoSpecifico);
        ds->FieldByName(QStringLiteral("Larghezza"))->SetAsFloat(1000);
        ds->FieldByName(QStringLiteral("Lunghezza"))->SetAsFloat(2000);
        ds->FieldByName(QStringLiteral("Spessore"))->SetAsFloat(5);
        ds->FieldByName(QStringLiteral("PesoKG"))->SetAsFloat(-1);
        ds->FieldByName(QStringLiteral("VolumeDm3"))->SetAsFloat(-1);
        ds->FieldByName(QStringLiteral("PesoLineare"))->SetAsFloat(-1);
    };
    const auto risultati = [&] {
        return QStringLiteral("%1 %2 %3")
            .arg(ds->FieldByName(QStringLiteral("PesoKG"))->AsFloat())
            .arg(ds->FieldByName(QStringLiteral("VolumeDm3"))->AsFloat())
            .arg(ds->FieldByName(QStringLiteral("PesoLineare"))->AsFloat());
    };
    // A plate of 1000 x 2000 x 5 mm of steel: 78.5 kg a piece, 10 dm3, 39.25 kg a metre.
    imposta("LAM", 3, 1000, 7.85);
    Modulo->CalcolaDatiFormulaMisure(false, ds.get());
    EXPECT_EQ(risultati(), QStringLiteral("235.5 30 117.75"));
    Modulo->CalcolaDatiFormulaMisure(true, ds.get());
    EXPECT_EQ(risultati(), QStringLiteral("78.5 10 39.25"));
    ds->Post();
    // A record not being edited is left alone.
    ds->FieldByName(QStringLiteral("Spessore"))->SetReadOnly(false);
    Modulo->CalcolaDatiFormulaMisure(true, ds.get());
    EXPECT_EQ(risultati(), QStringLiteral("78.5 10 39.25"));

    // Without a specific weight no volume; without a unit (measures taken as millimetres) no
    // linear weight, and no division by 0.
    imposta("LAM", 1, 0, 0);
    Modulo->CalcolaDatiFormulaMisure(false, ds.get());
    EXPECT_EQ(risultati(), QStringLiteral("0 0 0"));
    // Still no unit, but a specific weight of 8: 10 dm3 x 8 = 80 kg, and 80 / 8 gives the volume
    // back.
    imposta("LAM", 1, 0, 8);
    Modulo->CalcolaDatiFormulaMisure(false, ds.get());
    EXPECT_EQ(risultati(), QStringLiteral("80 10 0"));
    // Without a formula every result is 0; an obsolete formula raises.
    imposta("", 1, 1000, 7.85);
    Modulo->CalcolaDatiFormulaMisure(false, ds.get());
    EXPECT_EQ(risultati(), QStringLiteral("0 0 0"));
    imposta("OLD", 1, 1000, 7.85);
    EXPECT_EQ(ErroreDi([&] { Modulo->CalcolaDatiFormulaMisure(false, ds.get()); }),
              QStringLiteral("Il codice formula OLD non esiste o è obsoleto"));
    // Negative measures are computed as they are.
    imposta("LAM", -1, 1000, 7.85);
    // The sign comes from the pieces: -1 x 78.5, -1 x 10 and -1 x 39.25.
    Modulo->CalcolaDatiFormulaMisure(false, ds.get());
    EXPECT_EQ(risultati(), QStringLiteral("-78.5 -10 -39.25"));
    ds->Cancel();
}

// The numbers passed are old head, new head, old row and new row. An old head of 0 selects by row
// alone; a new key of 0 leaves that key as it is.
TEST_F(MisureFormule, SpostamentoDelleMisureDiUnRigo)
{
    auto ds = Misure();
    Riga(*ds, 1, 10, 1);
    Riga(*ds, 1, 10, 2);
    Riga(*ds, 1, 11, 3);
    Riga(*ds, 2, 10, 4);
    Riga(*ds, 2, 11, 5);
    ds->FieldByName(QStringLiteral("KRigoDoc"))->SetReadOnly(true);
    QList<int> tag;
    // Notes the dataset's Tag at each post: it is 1 while the move writes and 0 afterwards, so a
    // handler can tell the move's posts from others.
    ds->BeforePost = [&](TDataSet *d) { tag << d->property("Tag").toInt(); };
    QString errore = QStringLiteral("x");

    // The row of a head: both records move, the read-only flag lifted and set back.
    EXPECT_TRUE(Modulo->AggiornaRiferimentiMisure(ds.get(), 1, 5, 10, 20, errore));
    EXPECT_TRUE(errore.isEmpty());
    // Records 1 and 2 match head 1 and row 10; record 3 has another row and record 4 another head,
    // so both stay.
    EXPECT_EQ(Chiavi(*ds), QStringLiteral("1:5/20 2:5/20 3:1/11 4:2/10 5:2/11"));
    EXPECT_EQ(tag, (QList<int>{1, 1}));
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("KRigoDoc"))->ReadOnly());
    EXPECT_FALSE(ds->Filtered());
    EXPECT_EQ(ds->property("Tag").toInt(), 0);

    // The row alone, of any head.
    EXPECT_TRUE(Modulo->AggiornaRiferimentiMisure(ds.get(), 0, 0, 11, 30, errore));
    EXPECT_EQ(Chiavi(*ds), QStringLiteral("1:5/20 2:5/20 3:1/30 4:2/10 5:2/30"));
    // A new head while the filter names the row alone: the records stay in it, each moved once.
    tag.clear();
    // The changed records 3 and 5 still match row 30, so a loop that waited for the filter to run
    // empty would not end. Two posts show that each was written once.
    EXPECT_TRUE(Modulo->AggiornaRiferimentiMisure(ds.get(), 0, 7, 30, 0, errore));
    EXPECT_EQ(Chiavi(*ds), QStringLiteral("1:5/20 2:5/20 3:7/30 4:2/10 5:7/30"));
    EXPECT_EQ(tag.size(), 2);
    // No key changes: true at once, nothing written.
    tag.clear();
    EXPECT_TRUE(Modulo->AggiornaRiferimentiMisure(ds.get(), 2, 2, 10, 0, errore));
    EXPECT_TRUE(Modulo->AggiornaRiferimentiMisure(ds.get(), 2, 0, 10, 0, errore));
    EXPECT_TRUE(tag.isEmpty());
    EXPECT_EQ(Chiavi(*ds), QStringLiteral("1:5/20 2:5/20 3:7/30 4:2/10 5:7/30"));

    // A record that cannot be written: the reason, the filter and the tag cleared all the same.
    ds->BeforePost = [](TDataSet *) { throw EXError(QStringLiteral("Record bloccato")); };
    // Records 1 and 2 match and the first post throws. The exception becomes false and a message,
    // and the pending edit is dropped, so the keys stay 5/20.
    EXPECT_FALSE(Modulo->AggiornaRiferimentiMisure(ds.get(), 5, 6, 20, 21, errore));
    EXPECT_EQ(errore, QStringLiteral("Errore in aggiornamento dati misure prodotti Record bloccato"));
    EXPECT_FALSE(ds->Filtered());
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->property("Tag").toInt(), 0);
    EXPECT_EQ(Chiavi(*ds), QStringLiteral("1:5/20 2:5/20 3:7/30 4:2/10 5:7/30"));
}
