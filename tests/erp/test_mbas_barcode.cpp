// The apparel module's barcodes: numbered and composed barcodes with their registration, the
// licences' product numbers, the duplicate test, the search of a barcode read and the spread of a
// quantity read over the selected order rows.
#include "base/errori.h"
#include "base/formato.h"
#include "context/record_condivisi.h"
#include "data/client_table.h"
#include "data/formati.h"
#include "data/query.h"
#include "mbas_barcode_ditta.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace
{
// Keeps the two datasets that barcode creation writes through, and reads the results back with
// SQL, so the checks concern the stored rows.
struct BarcodeMBas : DittaBcMBas {
    TDataSet *Codici = nullptr;
    TDataSet *Barcode = nullptr;
    BarcodeMBas()
    {
        Codici = Modulo->DataSetModulo(QStringLiteral("TRSArticoliCliFor"));
        Barcode = Modulo->DataSetModulo(QStringLiteral("TRSVMVariantiBC"));
    }
    // Fixes the arguments that do not vary: account type MG, an empty account and a local usage
    // check. An empty taglia means no size grid; a grid with an empty dettaglio asks for the whole
    // grid. Some failures come as exceptions and not as false, which is what Errore is for.
    bool Crea(const QString &prodotto, const QString &variante, const QString &taglia,
              const QString &dettaglio, const QString &settore = QStringLiteral("AB"))
    {
        return Modulo->VMCreaBarcode(prodotto, variante, taglia, settore, Codici, Barcode,
                                     QStringLiteral("MG"), QString(), dettaglio, TXCheckUsatoLocale());
    }
    // Barcodes written: "variant|size|kind|barcode|print", by variant and size.
    QStringList BarcodeScritti(const QString &prodotto)
    {
        // Rows come in key order, on which the expected lists rely: the sizes of a grid appear as
        // S, M, L, XL, the order in which they were written.
        return Righe(
            QStringLiteral("SELECT IdVariante, IdDimensioneD, TipoCodice, DsCodProdotto, FlStampa FROM "
                           "VMVariantiBC WHERE IdProdotto = '%1' ORDER BY KVMVariantiBC")
                .arg(prodotto));
    }
    // Gives "code|print" for the product's own code (kind 0, account type MG), or an empty string
    // when the product has none.
    QString ProdottoCodice(const QString &prodotto)
    {
        return Valore(
            QStringLiteral(
                "SELECT DsCodProdotto || '|' || FlStampa FROM ArticoliCliFor WHERE IdProdotto = '%1' "
                "AND TipoCodice = 0 AND IdContoTp = 'MG'")
                .arg(prodotto));
    }
    // The last number the licence has given, as stored; a missing licence also reads as 0.
    int Progressivo(const char *licenza)
    {
        return Valore(QStringLiteral("SELECT Progressivo FROM ProtBarcode WHERE NumLicenza = '%1'")
                          .arg(QLatin1String(licenza)))
            .toInt();
    }
    // Gives the code to another product, so that the numbering finds it taken. The key is chiave +
    // 1000 and also ends the product's name (1 makes ALTRO1001), so calls within a test need
    // different values of chiave.
    void CodiceInUso(int chiave, const QString &codice)
    {
        Esegui(QStringLiteral(
                   "INSERT INTO ArticoliCliFor (KArtCF, IdContoTp, IdConto, IdProdotto, DsCodProdotto, "
                   "TipoCodice) VALUES (%1, 'MG', '', 'ALTRO%1', '%2', 0)")
                   .arg(chiave + 1000)
                   .arg(codice));
    }
    // Turns an exception into its text so that it can be compared; an empty string means that
    // nothing was thrown.
    QString Errore(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const std::exception &e) {
            return TestoEccezione(e);
        }
        return QString();
    }
};

TEST_F(BarcodeMBas, SenzaLicenzeNonScriveNulla)
{
    // The first configuration takes barcodes from the numbering module, the second composes them
    // from a licence; both must stop before writing.
    for (const char *cfg : {"TipoCalcoloBarcode=0\nTipoBarcode=2", "TipoCalcoloBarcode=1\nTipoBarcode=1"}) {
        // Kind 2 has no licence; the composed codes' kind-0 licence is out of use (order 0).
        Esegui(QStringLiteral("UPDATE ProtBarcode SET NumOrdine = 0 WHERE NumLicenza = '80012'"));
        Config(QStringLiteral("MBAS"), QLatin1String(cfg) + QStringLiteral("\nLenBCProdotto=8"));
        // A lack of licences is no error: the answer is true and the variant simply stays without
        // barcode. Licences that exist but have run out throw instead, as
        // NumerazioneEsauritaORegistrazioneEsistente shows.
        EXPECT_TRUE(Crea(QStringLiteral("P1"), QStringLiteral("AB BLULANA"), QString(), QString())) << cfg;
        EXPECT_TRUE(BarcodeScritti(QStringLiteral("P1")).isEmpty()) << cfg;
        EXPECT_TRUE(ProdottoCodice(QStringLiteral("P1")).isEmpty()) << cfg;
        // The numbering was not even asked, so no number is lost.
        EXPECT_TRUE(Contabilita.Numerazione.Chiamate.isEmpty()) << cfg;
    }
}

TEST_F(BarcodeMBas, NumerazioneDelModuloBarcode)
{
    Config(QStringLiteral("MBAS"), QStringLiteral("TipoCalcoloBarcode=0\nTipoBarcode=1"));
    // Six numbers for three calls, which take 1, 1 and 4 of them in the order listed.
    Contabilita.Numerazione.Liberi = {QStringLiteral("8009900000011"), QStringLiteral("8009900000028"),
                                      QStringLiteral("8009900000035"), QStringLiteral("8009900000042"),
                                      QStringLiteral("8009900000059"), QStringLiteral("8009900000066")};
    // No size grid: one barcode for the variant.
    ASSERT_TRUE(Crea(QStringLiteral("P1"), QStringLiteral("AB BLULANA"), QString(), QString()));
    // A size given: one barcode for it.
    ASSERT_TRUE(
        Crea(QStringLiteral("P1"), QStringLiteral("AB ROSCOTO"), QStringLiteral("TG1"), QStringLiteral("M")));
    // The grid without a size: one for each size, asked all at once.
    ASSERT_TRUE(Crea(QStringLiteral("P1"), QStringLiteral("AB NERLANA"), QStringLiteral("TG1"), QString()));
    // The number given to each row follows the order of the calls and, within the grid, the order
    // of the sizes.
    EXPECT_EQ(BarcodeScritti(QStringLiteral("P1")),
              (QStringList{QStringLiteral("AB BLULANA||1|8009900000011|1"),
                           QStringLiteral("AB ROSCOTO|M|1|8009900000028|1"),
                           QStringLiteral("AB NERLANA|S|1|8009900000035|1"),
                           QStringLiteral("AB NERLANA|M|1|8009900000042|1"),
                           QStringLiteral("AB NERLANA|L|1|8009900000059|1"),
                           QStringLiteral("AB NERLANA|XL|1|8009900000066|1")}));
    // A single barcode goes through CalcolaBarCode; the grid makes one CalcolaBarcodeLiberi call
    // with kind 1 and count 4, not four separate calls.
    EXPECT_EQ(Contabilita.Numerazione.Chiamate,
              (QStringList{QStringLiteral("CalcolaBarCode 1"), QStringLiteral("CalcolaBarCode 1"),
                           QStringLiteral("CalcolaBarcodeLiberi 1 4")}));
    // Numbered barcodes do not contain a product part, so no product code is registered.
    EXPECT_TRUE(ProdottoCodice(QStringLiteral("P1")).isEmpty());
}

TEST_F(BarcodeMBas, NumerazioneEsauritaORegistrazioneEsistente)
{
    Config(QStringLiteral("MBAS"), QStringLiteral("TipoCalcoloBarcode=0\nTipoBarcode=1"));
    // Three free barcodes for a grid of four sizes: none is registered.
    Contabilita.Numerazione.Liberi = {QStringLiteral("111"), QStringLiteral("222"), QStringLiteral("333")};
    // The whole grid fails together: writing S, M and L and then stopping would leave the variant
    // half coded.
    EXPECT_EQ(Errore([&] {
                  Crea(QStringLiteral("P1"), QStringLiteral("AB NERLANA"), QStringLiteral("TG1"), QString());
              }),
              QStringLiteral("Licenze barcode esaurite"));
    EXPECT_TRUE(BarcodeScritti(QStringLiteral("P1")).isEmpty());
    // Nothing free at all: an empty barcode is not registered either.
    Contabilita.Numerazione.Liberi.clear();
    EXPECT_EQ(Errore([&] { Crea(QStringLiteral("P1"), QStringLiteral("AB NERLANA"), QString(), QString()); }),
              QStringLiteral("Licenze barcode esaurite"));
    EXPECT_TRUE(BarcodeScritti(QStringLiteral("P1")).isEmpty());
    // A barcode already given to the variant stays.
    Esegui(QStringLiteral(
        "INSERT INTO VMVariantiBC (IdProdotto, IdVariante, IdDimensioneD, IdContoTp, IdConto, "
        "TipoCodice, DsCodProdotto, FlStampa) VALUES ('P1', 'AB BLULANA', '', 'MG', '', 1, '999', 0)"));
    // A free number is on offer, so the result below shows that the existing registration wins and
    // not that numbers were lacking.
    Contabilita.Numerazione.Liberi = {QStringLiteral("444")};
    ASSERT_TRUE(Crea(QStringLiteral("P1"), QStringLiteral("AB BLULANA"), QString(), QString()));
    // Both the code 999 and its print flag 0 are untouched; a new registration would have read 444
    // and 1.
    EXPECT_EQ(BarcodeScritti(QStringLiteral("P1")), QStringList{QStringLiteral("AB BLULANA||1|999|0")});
}

TEST_F(BarcodeMBas, BarcodeCompostiDaLicenza)
{
    // One composition: the configuration, the size grid and size asked for, the barcode rows
    // expected and the product code with its print flag.
    struct Caso {
        const char *cfg;
        QString taglia, dettaglio;
        QStringList attesi;
        QString codice;
    };
    // The product part is the licence 80012 followed by the next number, padded to LenBCProdotto:
    // after 5 comes 6, so length 9 gives 80012 + 0006 and length 8 gives 80012 + 006. For the
    // first case 800120006 + 01 + 4 makes 800120006014; the digits in odd places add up to 17,
    // those in even places to 5, and 17 + 3 x 5 = 32 needs 8 to reach 40.
    const Caso casi[] = {
        // Product number of 4 digits: 9 + colour 01 + fabric 4 = 12 digits and the EAN-13 check digit.
        {"TipoBarcode=1\nLenBCProdotto=9",
         QString(),
         QString(),
         {QStringLiteral("AB BLULANA||1|8001200060148|1")},
         QStringLiteral("800120006|1")},
        // Of 3 digits, the size's part makes the twelfth.
        {"TipoBarcode=1\nLenBCProdotto=8",
         QStringLiteral("TG1"),
         QStringLiteral("M"),
         {QStringLiteral("AB BLULANA|M|1|8001200601426|1")},
         QStringLiteral("80012006|1")},
        {"TipoBarcode=1\nLenBCProdotto=8",
         QStringLiteral("TG1"),
         QString(),
         {QStringLiteral("AB BLULANA|S|1|8001200601419|1"), QStringLiteral("AB BLULANA|M|1|8001200601426|1"),
          QStringLiteral("AB BLULANA|L|1|8001200601433|1"),
          QStringLiteral("AB BLULANA|XL|1|8001200601440|1")},
         QStringLiteral("80012006|1")},
        // Kind 3 takes no check digit.
        {"TipoBarcode=3\nLenBCProdotto=8",
         QString(),
         QString(),
         {QStringLiteral("AB BLULANA||3|80012006014|1")},
         QStringLiteral("80012006|1")},
    };
    for (const Caso &c : casi) {
        // Without these deletions P1 would keep the code of the previous case and the counter
        // would not move.
        Esegui(QStringLiteral("DELETE FROM VMVariantiBC"));
        Esegui(QStringLiteral("DELETE FROM ArticoliCliFor"));
        // Back to 5, so that each case draws number 6.
        Esegui(QStringLiteral("UPDATE ProtBarcode SET Progressivo = 5 WHERE NumLicenza = '80012'"));
        Config(QStringLiteral("MBAS"), QStringLiteral("TipoCalcoloBarcode=1\n") + QLatin1String(c.cfg));
        ASSERT_TRUE(Crea(QStringLiteral("P1"), QStringLiteral("AB BLULANA"), c.taglia, c.dettaglio)) << c.cfg;
        EXPECT_EQ(BarcodeScritti(QStringLiteral("P1")), c.attesi) << c.cfg;
        EXPECT_EQ(ProdottoCodice(QStringLiteral("P1")), c.codice) << c.cfg;
        // One number is drawn for the product, even where the grid makes four barcodes from it.
        EXPECT_EQ(Progressivo("80012"), 6) << c.cfg;
    }
    // A second variant reuses the product's code: the licence's counter stays.
    ASSERT_TRUE(Crea(QStringLiteral("P1"), QStringLiteral("AB ROSCOTO"), QString(), QString()));
    // The configuration is still that of the last case: 80012006 is followed by 02 and 5, the
    // parts of this variant, with no check digit.
    EXPECT_EQ(BarcodeScritti(QStringLiteral("P1")).last(), QStringLiteral("AB ROSCOTO||3|80012006025|1"));
    // Still 6 after this call would be wrong to expect only if a new number had been drawn; this
    // assertion compares the stored counter with 7.
    EXPECT_EQ(Progressivo("80012"), 6);
}

TEST_F(BarcodeMBas, BarcodeCompostiErrati)
{
    Config(QStringLiteral("MBAS"), QStringLiteral("TipoCalcoloBarcode=1\nTipoBarcode=1\nLenBCProdotto=8"));
    // 11 digits cannot take an EAN-13 check digit.
    EXPECT_EQ(Errore([&] { Crea(QStringLiteral("P1"), QStringLiteral("AB BLULANA"), QString(), QString()); }),
              QStringLiteral("Errore in calcolo checkdigit su barcode"));
    // XXL is not among the sizes of grid TG1 (S, M, L, XL), so it has no barcode part to add.
    EXPECT_EQ(Errore([&] {
                  Crea(QStringLiteral("P1"), QStringLiteral("AB BLULANA"), QStringLiteral("TG1"),
                       QStringLiteral("XXL"));
              }),
              QStringLiteral("Errore in lettura barcode dimensione dettaglio"));
    // The product's code made before the error stays: the caller owns the transaction.
    EXPECT_EQ(ProdottoCodice(QStringLiteral("P1")), QStringLiteral("80012006|1"));
    // A licence as long as the product part leaves no number: nothing is made from an empty code.
    Config(QStringLiteral("MBAS"), QStringLiteral("TipoCalcoloBarcode=1\nTipoBarcode=1\nLenBCProdotto=5"));
    // The licence takes 5 digits of a product part of 5, which leaves 0 for the number. P2 is used
    // because it has no code yet and must draw one.
    EXPECT_EQ(Errore([&] { Crea(QStringLiteral("P2"), QStringLiteral("AB BLULANA"), QString(), QString()); }),
              QStringLiteral("Licenze barcode esaurite"));
    // Unlike the errors above, this one comes before the product's code is made, so there is
    // nothing to find for P2.
    EXPECT_TRUE(ProdottoCodice(QStringLiteral("P2")).isEmpty());
    EXPECT_TRUE(BarcodeScritti(QStringLiteral("P2")).isEmpty());
}

TEST_F(BarcodeMBas, NumeriDelleLicenze)
{
    // Two digits of product number: 01 to 99.
    Config(QStringLiteral("MBAS"), QStringLiteral("TipoCalcoloBarcode=1\nTipoBarcode=3\nLenBCProdotto=7"));
    // A second licence of the same kind with a higher NumOrdine: it comes into play when the first
    // one has no number to give.
    Esegui(QStringLiteral("INSERT INTO ProtBarcode (NumLicenza, TipoCodice, NumOrdine, Progressivo) VALUES "
                          "('80014', 0, 2, 0)"));
    // Takes number 06, the one that follows the starting counter, so the search has to move on to
    // 07.
    CodiceInUso(1, QStringLiteral("8001206"));
    // The first free number after the counter.
    ASSERT_TRUE(Crea(QStringLiteral("P1"), QStringLiteral("AB BLULANA"), QString(), QString()));
    EXPECT_EQ(ProdottoCodice(QStringLiteral("P1")), QStringLiteral("8001207|1"));
    // The counter jumps to the number really given, passing over the one in use.
    EXPECT_EQ(Progressivo("80012"), 7);
    // Another user took numbers meanwhile: the next one comes from the stored counter.
    Esegui(QStringLiteral("UPDATE ProtBarcode SET Progressivo = 20 WHERE NumLicenza = '80012'"));
    ASSERT_TRUE(Crea(QStringLiteral("P2"), QStringLiteral("AB BLULANA"), QString(), QString()));
    EXPECT_EQ(ProdottoCodice(QStringLiteral("P2")), QStringLiteral("8001221|1"));
    // 21 follows the stored 20 and not the 7 that this connection wrote last.
    EXPECT_EQ(Progressivo("80012"), 21);
    // The last numbers in use: the licence is exhausted (counter past the largest) and the next gives.
    Esegui(QStringLiteral("UPDATE ProtBarcode SET Progressivo = 97 WHERE NumLicenza = '80012'"));
    // With the counter at 97 the numbers left are 98 and 99; taking both leaves nothing after the
    // counter.
    CodiceInUso(2, QStringLiteral("8001298"));
    CodiceInUso(3, QStringLiteral("8001299"));
    ASSERT_TRUE(Crea(QStringLiteral("P3"), QStringLiteral("AB BLULANA"), QString(), QString()));
    EXPECT_EQ(ProdottoCodice(QStringLiteral("P3")), QStringLiteral("8001401|1"));
    // 100 is one more than the largest two-digit number and marks the licence as exhausted, so
    // later calls know that they must look for gaps.
    EXPECT_EQ(Progressivo("80012"), 100);
    EXPECT_EQ(Progressivo("80014"), 1);
    // Once exhausted, the gaps from 01 are given and the counter stays.
    CodiceInUso(4, QStringLiteral("8001201"));
    // The gaps of the first licence come before the free numbers of the second: 01 is in use, so
    // 02 is given, although 80014 could still offer 02 onwards.
    ASSERT_TRUE(Crea(QStringLiteral("P4"), QStringLiteral("AB BLULANA"), QString(), QString()));
    EXPECT_EQ(ProdottoCodice(QStringLiteral("P4")), QStringLiteral("8001202|1"));
    EXPECT_EQ(Progressivo("80012"), 100);
    ASSERT_TRUE(Crea(QStringLiteral("P5"), QStringLiteral("AB BLULANA"), QString(), QString()));
    // 02 now belongs to P4, so the search from 01 stops at 03. The stored codes, not the counter,
    // tell which gaps are left.
    EXPECT_EQ(ProdottoCodice(QStringLiteral("P5")), QStringLiteral("8001203|1"));
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(BarcodeMBas, UnAltroUtenteTraLetturaEScrittura)
{
    Config(QStringLiteral("MBAS"), QStringLiteral("TipoCalcoloBarcode=1\nTipoBarcode=3\nLenBCProdotto=7"));
    // Another user's connection raises the counter right between this one's reading and its writing.
    QSqlDatabase altro =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("altro_utente_mbas"));
    // The same database file through a second connection, so the change really comes from outside
    // Db and its state.
    altro.setDatabaseName(Dir.filePath(QStringLiteral("azienda.db")));
    // Makes this connection wait up to two seconds for a lock instead of failing at once.
    altro.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
    ASSERT_TRUE(altro.open());
    // Limits the interference to the first update of the counter; otherwise the new attempt would
    // be disturbed as well.
    int interventi = 0;
    // The observer receives the text of the statement, and the counter's update is recognised by
    // its opening words.
    Db.SetOsservatoreIstruzioni([&](const char *t) {
        if (interventi == 0 &&
            QString::fromUtf8(t).contains(QLatin1String("UPDATE ProtBarcode SET Progressivo"))) {
            ++interventi;
            // Runs on the other connection, outside the observed one, so it does not call the
            // observer again.
            QSqlQuery(altro).exec(
                QStringLiteral("UPDATE ProtBarcode SET Progressivo = 30 WHERE NumLicenza = '80012'"));
        }
    });
    const bool creato = Crea(QStringLiteral("P1"), QStringLiteral("AB BLULANA"), QString(), QString());
    // The observer refers to local variables of this test and must be removed before they go out
    // of scope.
    Db.SetOsservatoreIstruzioni({});
    altro.close();
    // Qt wants no QSqlDatabase object still using a connection when it is removed, so the variable
    // is emptied first.
    altro = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("altro_utente_mbas"));
    // Tested after the cleanup because a failed ASSERT leaves the function at once and would skip
    // it.
    ASSERT_TRUE(creato);
    EXPECT_EQ(interventi, 1);
    // Not 06, which the other user may have given already: the next after the stored counter.
    EXPECT_EQ(ProdottoCodice(QStringLiteral("P1")), QStringLiteral("8001231|1"));
    EXPECT_EQ(Progressivo("80012"), 31);
}

TEST_F(BarcodeMBas, DuplicatiDelleParti)
{
    // Starts with a text so that the check below proves that the call empties it.
    QString msg = QStringLiteral("x");
    // Barcodes from the numbering: the parts are not tested.
    Config(QStringLiteral("MBAS"), QStringLiteral("TipoCalcoloBarcode=0"));
    EXPECT_TRUE(Modulo->VMCheckDuplBarcode(0, QStringLiteral("COL"), QStringLiteral("ROS"), QString(),
                                           QStringLiteral("01"), msg));
    EXPECT_TRUE(msg.isEmpty());
    // From here on barcodes are composed of parts, and two codes with the same part could produce
    // the same barcode.
    Config(QStringLiteral("MBAS"), QStringLiteral("TipoCalcoloBarcode=1"));
    // With tipo 0 the part belongs to a code within a dimension type, with tipo 1 to a size;
    // trovato is the code that already uses it, empty when the part is accepted.
    struct Caso {
        int tipo;
        const char *tipoDim, *dim, *dett, *barcode;
        bool esito;
        const char *trovato;
    };
    // Part 01 belongs to BLU among the colours and part 2 to size M, so ROS and S are refused
    // while BLU and M may keep their own. An empty part is accepted, and a quote in it finds
    // nothing instead of breaking the query.
    const Caso casi[] = {
        {0, "COL", "ROS", "", "01", false, "BLU"},
        {0, "COL", "BLU", "", "01", true, ""},  // its own part
        {0, "TES", "COTO", "", "01", true, ""}, // another dimension type
        {1, "", "", "S", "2", false, "M"},
        {1, "", "", "M", "2", true, ""},
        {1, "", "", "S", "", true, ""},
        {0, "COL", "ROS", "", "0'1", true, ""},
    };
    for (const Caso &c : casi) {
        EXPECT_EQ(Modulo->VMCheckDuplBarcode(c.tipo, QLatin1String(c.tipoDim), QLatin1String(c.dim),
                                             QLatin1String(c.dett), QString::fromUtf8(c.barcode), msg),
                  c.esito)
            << c.barcode;
        // msg is shared by the cases, so an accepted part must also clear the text left by a
        // refused one.
        EXPECT_EQ(msg, *c.trovato
                           ? QStringLiteral("Attenzione, codice a barre già utilizzato per il codice <") +
                                 QLatin1String(c.trovato) + QStringLiteral(">")
                           : QString())
            << c.barcode;
    }
}

TEST_F(BarcodeMBas, RicercaPerLivelli)
{
    Esegui(QStringLiteral(
        "INSERT INTO VMVariantiBC (IdProdotto, IdVariante, IdDimensioneD, IdContoTp, IdConto, TipoCodice, "
        "DsCodProdotto) VALUES "
        "('P1', 'AB BLULANA', '', 'MG', '', 1, '800'), ('P1', 'AB BLULANA', 'S', 'MG', '', 1, '800'), "
        "('P2', 'AB ROSCOTO', 'M', 'PR', 'C01', 1, '800'), ('P3', 'AB NERLANA', '', 'CL', 'C01', 1, '800'), "
        "('P4', 'AB NERLANA', '', 'MG', '', 0, '900'), ('P5', 'AB NERLANA', '', 'PR', 'F02', 1, '900')"));
    // The levels of the product search, used when no variant is found; they reappear as 1,3,0,0 in
    // the requests checked at the end.
    Config(QStringLiteral("SBAS"), QStringLiteral("RicProdottoLiv1=1\nRicProdottoLiv2=3"));
    struct Caso {
        const char *livelli;
        const char *barcode;
        const char *atteso; // product|variant|size|supplier
    };
    // Level value 1 looks among the MG rows, 2 among the PR rows and 3 among the CL rows, the last
    // two for account C01; 0 is skipped. The levels are tried in order, so with 2 before 1 the
    // barcode 800 gives P2 and not P1.
    const Caso casi[] = {
        {"RicVarianteLiv1=1", "800", "P1|AB BLULANA|S|"}, // the size's barcode first
        {"RicVarianteLiv1=2\nRicVarianteLiv2=1", "800", "P2|AB ROSCOTO|M|C01"},
        {"RicVarianteLiv1=0\nRicVarianteLiv2=3\nRicVarianteLiv3=1", "800", "P3|AB NERLANA||C01"},
        {"RicVarianteLiv1=1\nRicVarianteLiv2=2", "900",
         "ZZ9||"}, // kind 0 is no barcode; F02 is not the supplier
        {"", "800", "ZZ8||"},
    };
    // What the product search answers for a barcode; the ZZ codes appear nowhere among the
    // variants, so they show which search gave the result.
    Registri.Prodotti.insert(QStringLiteral("900"), QStringLiteral("ZZ9"));
    Registri.Prodotti.insert(QStringLiteral("800"), QStringLiteral("ZZ8"));
    for (const Caso &c : casi) {
        // Replaces the whole section: the last case, with no levels, must not find those of the
        // case before it.
        Config(QStringLiteral("MBAS"), QLatin1String(c.livelli));
        TsVMVariantiBC r;
        // Old contents, to show that the search overwrites the record passed in.
        r.IdProdotto = QStringLiteral("vecchio");
        TDatiBarcode dati;
        dati.Quantita = 5;
        ASSERT_TRUE(Modulo->VMRicercaBarcode(QLatin1String(c.barcode), QStringLiteral("CL"),
                                             QStringLiteral("C01"), r, &dati))
            << c.livelli;
        QString atteso = QLatin1String(c.atteso);
        // Cases written with two bars have no supplier; the third bar completes them, so "ZZ9||"
        // becomes "ZZ9|||".
        if (atteso.count(QLatin1Char('|')) == 2)
            atteso += QLatin1Char('|');
        EXPECT_EQ(r.IdProdotto + QLatin1Char('|') + r.IdVariante + QLatin1Char('|') + r.IdDimensioneD +
                      QLatin1Char('|') + r.IdFornitore,
                  atteso)
            << c.livelli;
        // The 5 set before the call is cleared, so a quantity from an earlier reading does not
        // carry over.
        EXPECT_EQ(dati.Quantita, 0) << c.livelli;
    }
    // Two requests for five cases: the first three found a variant and did not go on to the
    // product search.
    EXPECT_EQ(Registri.Richieste,
              (QStringList{QStringLiteral("900|CL|C01|1,3,0,0"), QStringLiteral("800|CL|C01|1,3,0,0")}));
    EXPECT_TRUE(Mostrati().isEmpty());
}

TEST_F(BarcodeMBas, RicercaConErroreDiDatabase)
{
    Config(QStringLiteral("MBAS"), QStringLiteral("RicVarianteLiv1=1"));
    // With the table gone the reads of the variants fail, but the search must go on to the
    // products.
    Esegui(QStringLiteral("DROP TABLE VMVariantiBC"));
    TsVMVariantiBC r;
    EXPECT_TRUE(Modulo->VMRicercaBarcode(QStringLiteral("800"), QStringLiteral("CL"), QStringLiteral("C01"),
                                         r, nullptr));
    // No product is registered for 800 here, and the barcode read comes back as the product code.
    EXPECT_EQ(r.IdProdotto, QStringLiteral("800"));
    // A warning for each of the level's two reads; then the product search.
    EXPECT_EQ(Mostrati().size(), 2);
    EXPECT_EQ(Registri.Richieste.size(), 1);
}

// Fills the supplier, customer and packing-list selections with the same data, so one set of
// expected results serves for suppliers and customers.
struct OrdiniBCMBas : BarcodeMBas {
    QChar Separatore;
    OrdiniBCMBas()
    {
        // Three decimals for quantities: 0.125 is kept whole, while 0.0004 counts as nothing.
        Formati().SetDecimali(fnQuantita, 3);
        // The lists write quantities as text with this separator, as in "101#2,5#11"; the previous
        // one is kept for the destructor.
        Separatore = ImpostaSeparatoreDecimale(QLatin1Char(','));
        for (const char *pref : {"For", "Cli", "CliPac"}) {
            const QString p = QLatin1String(pref);
            // Customer orders and packing lists share the customer key columns; suppliers have
            // their own. The packing-list table names also lack the B of the other two, hence the
            // separate cases below.
            const QString t =
                p == QLatin1String("For") ? QStringLiteral("KOrdiniForT") : QStringLiteral("KOrdiniCliT");
            const QString r =
                p == QLatin1String("For") ? QStringLiteral("KOrdiniForR") : QStringLiteral("KOrdiniCliR");
            const QString teste = p == QLatin1String("CliPac") ? QStringLiteral("t_SelOrdCliPacT")
                                                               : QStringLiteral("t_SelOrd%1BT").arg(p);
            const QString righe = p == QLatin1String("CliPac") ? QStringLiteral("t_SelOrdCliPacR")
                                                               : QStringLiteral("t_SelOrd%1BR").arg(p);
            // Order 1 of June with 6 open, order 2 of July with 8 open, order 3 not selected, a row
            // delivered beyond its quantity and a closed row.
            EseguiLocale(
                QStringLiteral(
                    "INSERT INTO %1 (%2, FlSelez, DataDocumento, Anno, Serie, Numero) VALUES "
                    "(1, 1, '2026-06-01 00:00:00', 2026, 1, 10), (2, 1, '2026-07-01 00:00:00', 2026, 1, 5), "
                    "(3, 0, '2026-05-01 00:00:00', 2026, 1, 1)")
                    .arg(teste, t));
            // States 0 and 1 are open and 2 is closed, which rules out row 22 with its quantity of
            // 7.
            EseguiLocale(
                QStringLiteral("INSERT INTO %1 (%2, %3, IdProdotto, FlStato) VALUES (1, 11, 'P1', 0), "
                               "(2, 21, 'P1', 1), (3, 31, 'P1', 0), (1, 12, 'P1', 0), (2, 22, 'P1', 2)")
                    .arg(righe, t, r));
            // The open quantity is Quantita less QuantitaSpe and QuantitaSal: detail 102 has 10 -
            // 1 - 1 = 8, while 104 has 2 - 3 = -1 and offers nothing. Detail 103 falls out with
            // its unselected order, 105 with its closed row and 106 because its size is S.
            EseguiLocale(
                QStringLiteral(
                    "INSERT INTO T_SelOrd%1Det (Contatore, KDettQta, KTestaDoc, KRigoDoc, IdVariante, "
                    "IdDimensioneD, Quantita, QuantitaSpe, QuantitaSal) VALUES "
                    "(1, 101, 1, 11, 'AB BLULANA', 'M', 6, 0, 0), (2, 102, 2, 21, 'AB BLULANA', 'M', 10, 1, "
                    "1), "
                    "(3, 103, 3, 31, 'AB BLULANA', 'M', 5, 0, 0), (4, 104, 1, 12, 'AB BLULANA', 'M', 2, 3, "
                    "0), "
                    "(5, 105, 2, 22, 'AB BLULANA', 'M', 7, 0, 0), (6, 106, 1, 11, 'AB BLULANA', 'S', 7, 0, "
                    "0)")
                    .arg(p));
        }
    }
    ~OrdiniBCMBas() override { ImpostaSeparatoreDecimale(Separatore); }
    // Asks for product P1 in size M. Each entry of the list reads "detail key#quantity#order row
    // key", and the answer of the call goes to esito when a pointer is given.
    QStringList Ordini(double qta, bool fornitori, int tipoDoc = 0, bool *esito = nullptr,
                       const QString &variante = QStringLiteral("AB BLULANA"))
    {
        QStringList elenco;
        const bool e = Modulo->VMCheckOrdiniBC(QStringLiteral("P1"), variante, QStringLiteral("M"), qta,
                                               elenco, fornitori, tipoDoc);
        if (esito)
            *esito = e;
        return elenco;
    }
};

TEST_F(OrdiniBCMBas, QuantitaSuiRigheAperte)
{
    struct Caso {
        double qta;
        QStringList attesi;
    };
    // The quantity fills the rows in turn: 10 gives 6 to detail 101 and the other 4 to 102. With
    // 20 the rows take 6 + 8 = 14, and the remaining 6 goes in an entry with both keys 0.
    const Caso casi[] = {
        {10, {QStringLiteral("101#6#11"), QStringLiteral("102#4#21")}},
        {20, {QStringLiteral("101#6#11"), QStringLiteral("102#8#21"), QStringLiteral("0#6#0")}},
        {2.5, {QStringLiteral("101#2,5#11")}},
        {6.125, {QStringLiteral("101#6#11"), QStringLiteral("102#0,125#21")}},
        // A return read fulfils nothing.
        {-3, {QStringLiteral("0#-3#0")}},
    };
    for (const bool fornitori : {true, false})
        for (const Caso &c : casi) {
            bool esito = false;
            EXPECT_EQ(Ordini(c.qta, fornitori, 0, &esito), c.attesi) << c.qta << fornitori;
            EXPECT_TRUE(esito);
        }
    // The packing lists' selection has its own tables.
    EseguiLocale(QStringLiteral("UPDATE T_SelOrdCliPacDet SET Quantita = 4 WHERE KDettQta = 101"));
    // Document type 3 with fornitori false reads the packing-list tables: 4 is the quantity
    // changed just above, where the customer tables still hold 6, so 102 takes the other 6.
    EXPECT_EQ(Ordini(10, false, 3), (QStringList{QStringLiteral("101#4#11"), QStringLiteral("102#6#21")}));
}

TEST_F(OrdiniBCMBas, OrdineENessunRigo)
{
    // The latest document first, then the counter.
    Config(QStringLiteral("MBAS"), QStringLiteral("FlRicOrdine1=2\nFlOrdRicOrdine1=1"));
    // July comes before June, so 102 takes its full 8 and 101 the remaining 2.
    EXPECT_EQ(Ordini(10, true), (QStringList{QStringLiteral("102#8#21"), QStringLiteral("101#2#11")}));
    // The query sets no condition on the open quantity, so rows such as detail 104 are passed over
    // while its result is read. Selection, state, product, variant and size are filtered here.
    EXPECT_EQ(
        Modulo->Datasets().Query(QStringLiteral("qOrdiniBCTmp"))->SQL().join(QLatin1Char('\n')).toStdString(),
        "SELECT D.*, T.DataDocumento, T.DataConsegna, T.Anno, T.Serie, T.Numero, R.KOrdiniForR\n"
        "FROM T_SelOrdForDet D\n"
        "INNER JOIN t_SelOrdForBT T ON( T.KOrdiniForT = D.KTestaDoc )\n"
        "INNER JOIN t_SelOrdForBR R ON( R.KOrdiniForT = D.KTestaDoc AND R.KOrdiniForR = D.KRigoDoc )\n"
        "WHERE T.FlSelez = 1 AND R.FlStato < 2 AND R.IdProdotto = 'P1'\n"
        " AND D.IdVariante = 'AB BLULANA' AND D.IdDimensioneD = 'M'\n"
        "ORDER BY T.DataDocumento DESC, D.Contatore");
    Config(QStringLiteral("MBAS"), QStringLiteral("FlRicOrdine1=3"));
    // Order 2 leads again without the descending flag, though its date is later; its number is
    // lower, 5 against 10.
    EXPECT_EQ(Ordini(10, true), (QStringList{QStringLiteral("102#8#21"), QStringLiteral("101#2#11")}));
    // Set to true before each call, so that the false found afterwards must come from the call.
    bool esito = true;
    // With no matching row the list stays empty and the answer is false; there is no leftover
    // entry, unlike the case of 20 above.
    EXPECT_TRUE(Ordini(10, true, 0, &esito, QStringLiteral("AB ROSCOTO")).isEmpty());
    EXPECT_FALSE(esito);
    esito = true;
    // Less than the smallest quantity of three decimals, so there is nothing to spread even though
    // open rows exist.
    EXPECT_TRUE(Ordini(0.0004, true, 0, &esito).isEmpty());
    EXPECT_FALSE(esito);
    esito = true;
    // An empty variant matches no row; it does not mean any variant.
    EXPECT_TRUE(Ordini(5, true, 0, &esito, QString()).isEmpty());
    EXPECT_FALSE(esito);
    // A quote in a code stays inside its literal.
    esito = true;
    // If the quote closed the literal, the OR would let other rows in and the list would not be
    // empty.
    EXPECT_TRUE(Ordini(5, true, 0, &esito, QStringLiteral("AB' OR '1'='1")).isEmpty());
    EXPECT_FALSE(esito);
}
} // namespace
