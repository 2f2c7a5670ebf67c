// The apparel module's copy of a product's variants (links, barcodes, prices, one transaction) and
// the product codes proposed from a supplier's prefix.
#include "data/query.h"
#include "mbas_barcode_ditta.h"

#include <gtest/gtest.h>

namespace
{
// Each test copies from BASE1, BASE2 or VUOTO to NUOVO1 or NUOVO2 and reads the tables back
// through the helpers below. The base products are never changed, so one test can copy from them
// several times.
struct DuplicaMBas : DittaBcMBas {
    DuplicaMBas()
    {
        // BASE1 keeps its prices by variant and BASE2 by size. Each also has one price of the
        // other kind, 1 for BASE1 and 99 for BASE2, which must never turn up in a copy. AB NERLANA
        // has no variant price, so a variant without one is covered too.
        EseguiScript(QStringLiteral(R"(
INSERT INTO Articoli (IdProdotto, DsProdotto, IdSettore, IdDimensione, FlTipoGestionePrezzo) VALUES
    ('BASE1', 'Giacca per variante', 'AB', 'TG1', 1), ('BASE2', 'Giacca per taglia', 'AB', 'TG1', 2),
    ('VUOTO', 'Senza varianti', 'AB', 'TG1', 1),
    ('NUOVO1', 'Nuova per variante', 'AB', 'TG1', 1), ('NUOVO2', 'Nuova per taglia', 'AB', 'TG1', 2);
INSERT INTO VariantiArticoli (IdProdotto, IdVariante) VALUES
    ('BASE1', 'AB BLULANA'), ('BASE1', 'AB ROSCOTO'), ('BASE1', 'AB NERLANA'),
    ('BASE2', 'AB BLULANA'), ('BASE2', 'AB ROSCOTO'), ('BASE2', 'AB NERLANA');
INSERT INTO VMVariantiSCM (IdProdotto, IdVariante, IdListino, Prezzo) VALUES
    ('BASE1', 'AB BLULANA', '', 50), ('BASE1', 'AB BLULANA', 'L2', 55), ('BASE1', 'AB ROSCOTO', '', 60),
    ('BASE2', 'AB BLULANA', '', 99);
INSERT INTO VMDimensioniSCM (IdProdotto, IdDimensioneT, IdDimensione, IdDimensioneD, IdListino, Prezzo) VALUES
    ('BASE2', 'COL', 'BLU', '', '', 70), ('BASE2', 'COL', 'BLU', 'M', '', 72), ('BASE2', 'TES', 'LANA', '', '', 80),
    ('BASE2', 'COL', 'ROS', '', '', 90), ('BASE2', 'TES', 'COTO', '', 'L2', 85), ('BASE1', 'COL', 'BLU', '', '', 1);
)"));
    }
    // A tipoBase of -1 leaves the price kind to the base product, while another value takes its
    // place. An empty variante copies all the variants, a filled one only that variant.
    bool Duplica(const char *base, const char *nuovo, int tipoBase = -1, const QString &variante = QString())
    {
        TXQuery articoli;
        articoli.SetDatabase(&Db);
        articoli.SetSQL(
            QStringLiteral("SELECT * FROM Articoli WHERE IdProdotto = '%1'").arg(QLatin1String(nuovo)));
        // The module receives the new product as an open dataset on its row, and reads the code
        // and price kind from there.
        articoli.Open();
        return Modulo->VMDuplicaVariantiArticoli(QLatin1String(base), &articoli, tipoBase, variante);
    }
    QStringList Varianti(const char *prodotto)
    {
        return Righe(
            QStringLiteral(
                "SELECT IdVariante FROM VariantiArticoli WHERE IdProdotto = '%1' ORDER BY IdVariante")
                .arg(QLatin1String(prodotto)));
    }
    QStringList PrezziVariante(const char *prodotto)
    {
        return Righe(
            QStringLiteral("SELECT IdVariante, IdListino, Prezzo FROM VMVariantiSCM WHERE IdProdotto = '%1' "
                           "ORDER BY IdVariante, IdListino")
                .arg(QLatin1String(prodotto)));
    }
    QStringList PrezziTaglia(const char *prodotto)
    {
        return Righe(
            QStringLiteral("SELECT IdDimensioneT, IdDimensione, IdDimensioneD, IdListino, Prezzo FROM "
                           "VMDimensioniSCM WHERE IdProdotto = '%1' ORDER BY 1, 2, 3, 4")
                .arg(QLatin1String(prodotto)));
    }
    int Barcode(const char *prodotto)
    {
        return Valore(QStringLiteral("SELECT COUNT(*) FROM VMVariantiBC WHERE IdProdotto = '%1'")
                          .arg(QLatin1String(prodotto)))
            .toInt();
    }
    // Barcodes from the numbering: one per size of the grid of four.
    void Numerazione(int liberi)
    {
        // FlGenBC is written into the configuration here, so a test must set it before calling
        // this method.
        Config(QStringLiteral("MBAS"),
               QStringLiteral("TipoCalcoloBarcode=0\nTipoBarcode=1\nFlGenBCDaProd=%1").arg(FlGenBC));
        // The numbers are added to those still free, each padded to 13 digits: the fourth is
        // 8009900000003. A second call starts again from zero.
        for (int i = 0; i < liberi; ++i)
            Contabilita.Numerazione.Liberi << QStringLiteral("800990000%1").arg(i, 4, 10, QLatin1Char('0'));
    }
    // With 0 the barcodes are generated without a question, with 1 the user is asked, and with 2
    // none are generated.
    int FlGenBC = 0;
};

TEST_F(DuplicaMBas, TreVariantiSenzaBarcodeConIPrezziPerVariante)
{
    Config(QStringLiteral("MBAS"), QStringLiteral("FlGenBCDaProd=2\nTipoCalcoloBarcode=0\nTipoBarcode=1"));
    // A variant already linked is not linked again.
    Esegui(QStringLiteral(
        "INSERT INTO VariantiArticoli (IdProdotto, IdVariante) VALUES ('NUOVO1', 'AB ROSCOTO')"));
    ASSERT_TRUE(Duplica("BASE1", "NUOVO1"));
    // The link that existed before appears once, and the other two variants were added around it.
    EXPECT_EQ(Varianti("NUOVO1"), (QStringList{QStringLiteral("AB BLULANA"), QStringLiteral("AB NERLANA"),
                                               QStringLiteral("AB ROSCOTO")}));
    EXPECT_EQ(Barcode("NUOVO1"), 0);
    // Both price lists of AB BLULANA are copied. AB NERLANA has no price in the base and gets no
    // row.
    EXPECT_EQ(PrezziVariante("NUOVO1"),
              (QStringList{QStringLiteral("AB BLULANA||50"), QStringLiteral("AB BLULANA|L2|55"),
                           QStringLiteral("AB ROSCOTO||60")}));
    EXPECT_TRUE(PrezziTaglia("NUOVO1").isEmpty());
    EXPECT_TRUE(Mostrati().isEmpty());
    // The base's rows stay as they were.
    EXPECT_EQ(PrezziVariante("BASE1").size(), 3);
}

TEST_F(DuplicaMBas, DomandaDeiBarcode)
{
    // It must come before Numerazione, which copies the value into the configuration.
    FlGenBC = 1;
    Numerazione(12);
    // No: the variants without barcodes.
    Ui.RispondiIndice(1);
    ASSERT_TRUE(Duplica("BASE1", "NUOVO1"));
    const QString domanda =
        QStringLiteral("Prodotto <NUOVO1>: si vogliono generare i barcode per le varianti ?");
    // The question is asked once for the product, not once for each of its three variants.
    EXPECT_EQ(Mostrati(), QStringList{domanda});
    EXPECT_EQ(Varianti("NUOVO1").size(), 3);
    EXPECT_EQ(Barcode("NUOVO1"), 0);
    // Yes, the default: a barcode for each size of each variant.
    Esegui(QStringLiteral("DELETE FROM VariantiArticoli WHERE IdProdotto = 'NUOVO1'"));
    // Links and prices of the first copy are removed so that the second one starts from an empty
    // product.
    Esegui(QStringLiteral("DELETE FROM VMVariantiSCM WHERE IdProdotto = 'NUOVO1'"));
    ASSERT_TRUE(Duplica("BASE1", "NUOVO1", 1, QString())) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // Three variants by four sizes make 12, exactly the numbers supplied. The copy answered with
    // No must therefore have used none of them.
    EXPECT_EQ(Barcode("NUOVO1"), 12);
    EXPECT_EQ(Mostrati(), (QStringList{domanda, domanda}));
    // A base without variants asks nothing.
    ASSERT_TRUE(Duplica("VUOTO", "NUOVO1"));
    EXPECT_EQ(Mostrati().size(), 2);
}

TEST_F(DuplicaMBas, PrezziPerTaglia)
{
    Config(QStringLiteral("MBAS"), QStringLiteral("FlGenBCDaProd=2"));
    // The whole base: every size price, none of the variant prices.
    ASSERT_TRUE(Duplica("BASE2", "NUOVO2"));
    // All five rows arrive, including the one for size M and the one of price list L2.
    EXPECT_EQ(PrezziTaglia("NUOVO2"),
              (QStringList{QStringLiteral("COL|BLU|||70"), QStringLiteral("COL|BLU|M||72"),
                           QStringLiteral("COL|ROS|||90"), QStringLiteral("TES|COTO||L2|85"),
                           QStringLiteral("TES|LANA|||80")}));
    EXPECT_TRUE(PrezziVariante("NUOVO2").isEmpty());
    // One variant: the prices of its dimension values, not those of a size detail.
    Esegui(QStringLiteral("DELETE FROM VMDimensioniSCM WHERE IdProdotto = 'NUOVO2'"));
    Esegui(QStringLiteral("DELETE FROM VariantiArticoli WHERE IdProdotto = 'NUOVO2'"));
    // AB BLULANA is made of the colour BLU and the fabric LANA, and those two values decide which
    // prices are copied.
    ASSERT_TRUE(Duplica("BASE2", "NUOVO2", -1, QStringLiteral("AB BLULANA")));
    EXPECT_EQ(Varianti("NUOVO2"), QStringList{QStringLiteral("AB BLULANA")});
    // The price 72 is missing because it belongs to the detail M of BLU. ROS and COTO are not part
    // of this variant.
    EXPECT_EQ(PrezziTaglia("NUOVO2"),
              (QStringList{QStringLiteral("COL|BLU|||70"), QStringLiteral("TES|LANA|||80")}));
    // Price kinds that differ copy nothing: by size from a base by variant, or as the caller says.
    ASSERT_TRUE(Duplica("BASE1", "NUOVO2"));
    ASSERT_TRUE(Duplica("BASE2", "NUOVO1"));
    // Both products are by variant, but the caller declares the base to be by size, so the kinds
    // differ and no price is copied.
    ASSERT_TRUE(Duplica("BASE1", "NUOVO1", 2));
    // These are the two rows of the earlier copy of one variant; the copies after it added none.
    EXPECT_EQ(PrezziTaglia("NUOVO2").size(), 2);
    EXPECT_TRUE(PrezziVariante("NUOVO1").isEmpty());
    EXPECT_TRUE(PrezziVariante("NUOVO2").isEmpty());
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(DuplicaMBas, ErroreSullaSecondaVarianteAnnullaTutto)
{
    // Barcodes for the first variant's four sizes only.
    FlGenBC = 0;
    // Four numbers cover the first variant, so the error comes while the second is being copied,
    // when links and barcodes have already been written.
    Numerazione(4);
    EXPECT_FALSE(Duplica("BASE1", "NUOVO1"));
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Licenze barcode esaurite")});
    // The links, barcodes and prices must all be gone, even those of the first variant, which had
    // been completed. No transaction may stay open, or the next copy could not start its own.
    EXPECT_TRUE(Varianti("NUOVO1").isEmpty());
    EXPECT_EQ(Barcode("NUOVO1"), 0);
    EXPECT_TRUE(PrezziVariante("NUOVO1").isEmpty());
    EXPECT_FALSE(Db.InTransaction());
    // The module works again afterwards.
    Numerazione(12);
    // The message of the failed copy is dropped before the copy is tried again.
    Ui.MessaggiPersonalizzati.clear();
    EXPECT_TRUE(Duplica("BASE1", "NUOVO1"));
    // All 12 barcodes are new, since the four of the failed attempt were undone.
    EXPECT_EQ(Barcode("NUOVO1"), 12);
    EXPECT_EQ(PrezziVariante("NUOVO1").size(), 3);
}

// The suppliers differ in how the code is made: 3 numbers from the counter, 1 translates the
// supplier's code, 2 puts the prefix before the translated code. F05 and F06 have kinds that
// propose nothing, and F04 is marked obsolete.
struct SiglaMBas : DittaBcMBas {
    SiglaMBas()
    {
        Esegui(QStringLiteral(
            "INSERT INTO VMFornitoriSigle (IdConto, Sigla, FlTipoCalcolo, Progressivo, FlUtilizzo) VALUES "
            "('F01', 'AB ', 3, 41, 0), ('F02', 'XY', 1, 0, 0), ('F03', 'ZZ ', 2, 0, 0), "
            "('F04', 'OB', 3, 0, 1), ('F05', 'QQ', 0, 0, 0), ('F06', 'WW', 7, 0, 0)"));
        // This is the only code the product search can translate; a different one counts as not
        // found.
        Registri.Prodotti.insert(QStringLiteral("C-1"), QStringLiteral("PROD1"));
    }
    QString Sigla(const char *fornitore, const char *codice = "C-1", bool msg = true)
    {
        return Modulo->VMCercaProdottoDaSigla(QLatin1String(fornitore), QLatin1String(codice), msg);
    }
};

TEST_F(SiglaMBas, NumerazioneDelContatore)
{
    // The prefix 'AB ' is trimmed, and 41 + 1 is padded to six digits.
    EXPECT_EQ(Sigla("F01"), QStringLiteral("AB000042"));
    // The new number is stored at once, so a proposed code uses up its number even before a
    // product is created with it.
    EXPECT_EQ(Valore(QStringLiteral("SELECT Progressivo FROM VMFornitoriSigle WHERE IdConto = 'F01'")),
              QStringLiteral("42"));
    // Another user numbered meanwhile: the counter as stored goes on.
    Esegui(QStringLiteral("UPDATE VMFornitoriSigle SET Progressivo = 50 WHERE IdConto = 'F01'"));
    EXPECT_EQ(Sigla("F01"), QStringLiteral("AB000051"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT Progressivo FROM VMFornitoriSigle WHERE IdConto = 'F01'")),
              QStringLiteral("51"));
    EXPECT_TRUE(Mostrati().isEmpty());
    // Numbering from the counter never turns to the product search.
    EXPECT_TRUE(Registri.Richieste.isEmpty());
}

TEST_F(SiglaMBas, TraduzioneESigleMancanti)
{
    EXPECT_EQ(Sigla("F02"), QStringLiteral("PROD1"));
    // The blank at the end of 'ZZ ' is removed before the translated code is attached.
    EXPECT_EQ(Sigla("F03"), QStringLiteral("ZZPROD1"));
    // Not found: the search gives the code back.
    EXPECT_EQ(Sigla("F02", "C-2"), QString());
    // The prefix is not returned alone, nor joined to the untranslated code.
    EXPECT_EQ(Sigla("F03", "C-2"), QString());
    // The first request shows what is passed to the search: the code, FO, the supplier and the
    // search options.
    EXPECT_EQ(Registri.Richieste.first(), QStringLiteral("C-1|FO|F02|4,2,0,0"));
    // A kind that proposes nothing gives an empty result without a message, unlike a missing or
    // obsolete prefix.
    EXPECT_EQ(Sigla("F05"), QString());
    EXPECT_EQ(Sigla("F06"), QString());
    EXPECT_TRUE(Mostrati().isEmpty());
    EXPECT_EQ(Sigla("F99"), QString());
    EXPECT_EQ(Sigla("F04"), QString());
    EXPECT_EQ(Mostrati(), (QStringList{QStringLiteral("Nessuna sigla trovata per il fornitore <F99>"),
                                       QStringLiteral("Sigla del fornitore <F04> obsoleta")}));
    // With msg false the same two failures still give an empty code but stay silent, so the count
    // of messages remains 2.
    EXPECT_EQ(Sigla("F99", "C-1", false), QString());
    EXPECT_EQ(Sigla("F04", "C-1", false), QString());
    EXPECT_EQ(Mostrati().size(), 2);
    // The obsolete prefix is refused before numbering, so its counter has not moved.
    EXPECT_EQ(Valore(QStringLiteral("SELECT Progressivo FROM VMFornitoriSigle WHERE IdConto = 'F04'")),
              QStringLiteral("0"));
}
} // namespace
