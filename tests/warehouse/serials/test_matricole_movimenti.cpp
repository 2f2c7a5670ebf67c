// The serial rows of warehouse and phase-warehouse movements: written from a document row's serials
// (the whole row, a detail, the movement's own), with their sign and states, and deleted with the
// movement.
#include "ditta_matricole.h"

#include "data/campi.h"
#include "data/client_dataset.h"
#include "warehouse/stock/dmib_mag.h"

namespace
{

// A dataset in memory: "Name:i" an integer, "Name:f" a real, "Name:d" a date (yyyy-MM-dd), anything
// else a text; one list of values per row.
std::unique_ptr<TXCustomClientDataSet> TabellaMovMat(const QString &colonne, const QList<QVariantList> &righe)
{
    auto ds = std::make_unique<TXCustomClientDataSet>();
    for (const QString &c : colonne.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString tipo = c.section(QLatin1Char(':'), 1);
        const QString nome = c.section(QLatin1Char(':'), 0, 0);
        ds->FieldDefs.Add(nome, tipo == QLatin1String("i")   ? ftInteger
                                : tipo == QLatin1String("f") ? ftFloat
                                : tipo == QLatin1String("d") ? ftDateTime
                                                             : ftWideString,
                          tipo.isEmpty() ? 40 : 0);
    }
    ds->CreateDataSet();
    for (const QVariantList &r : righe) {
        ds->Append();
        for (int k = 0; k < r.size(); ++k) {
            TField *f = ds->Fields().at(k);
            if (f->DataType() == ftDateTime)
                f->SetAsDateTime(DataDaQDate(QDate::fromString(r[k].toString(), QStringLiteral("yyyy-MM-dd"))));
            else if (f->DataType() == ftInteger)
                f->SetAsInteger(r[k].toInt());
            else if (f->DataType() == ftFloat)
                f->SetAsFloat(r[k].toDouble());
            else
                f->SetAsString(r[k].toString());
        }
        ds->Post();
    }
    ds->First();
    return ds;
}

const QString ColonneMovMat =
    QStringLiteral("KMovMag:i KMagTR:i KRigoDoc:i DataMovimento:d IdProdotto IdMagazzino1:i IdCausale Quantita:f IdFase");
const QString ColonneSerialiMovMat = QStringLiteral("FlTipoDocumento:i KTestaDoc:i KRigoDoc:i KDettDoc:i IdProdotto "
                                                    "IdMatricola Quantita:f IdFase IdVariante Gruppo IdLotto "
                                                    "IdDimensioneD KDettMatEva:i FlTipoMovimento:i");
const QString ColonneDettMovMat = QStringLiteral("KDettQta:i Quantita:f IdVariante Gruppo IdLotto IdDimensioneD");

struct MatricoleMovimenti : DittaMatricole {
    std::unique_ptr<TDMIBMag> Magazzino;
    // The delivery note's serials: row 11 has S1 and S2 on the row and S3 on its detail 5, row 12 S9;
    // row 100 is a movement row's own serial.
    std::unique_ptr<TXCustomClientDataSet> Seriali = TabellaMovMat(
        ColonneSerialiMovMat, {{0, 1, 11, 0, "MAT2", "S1", 1, "F1", "", "", "", "", 44, 0},
                               {0, 1, 11, 0, "MAT2", "S2", 1, "F1", "", "", "", "", 45, 0},
                               {0, 1, 11, 5, "MAT2", "S3", 1, "F1", "", "", "", "", 0, 0},
                               {0, 1, 12, 0, "MAT2", "S9", 1, "", "", "", "", "", 0, 0},
                               {99, 0, 100, 0, "MAT2", "S4", 1, "", "", "", "", "", 0, 0}});

    MatricoleMovimenti()
    {
        Magazzino.reset(CreaDataModule<TDMIBMag>(nullptr));
        Magazzino->SetDatabase(&Db);
        Esegui(QStringLiteral("INSERT INTO CausaliMagaz (IdCausale, FlTipoCausale) VALUES ('CA', 0), ('SV', 1);"
                              "INSERT INTO MATMatricole (IdProdotto, IdMatricola, IdClasseMat) VALUES ('MAT2', 'S1', 'SN'), "
                              "('MAT2', 'S2', 'SN'), ('MAT2', 'S3', 'SN'), ('MAT2', 'S4', 'SN'), ('MAT2', 'S9', 'SN')"));
    }
    ~MatricoleMovimenti() override { Magazzino.reset(); }

    // A movement row of row 11: warehouse 2, of 10/03/2024.
    std::unique_ptr<TXCustomClientDataSet> Movimento(const char *causale, double quantita, const char *data = "2024-03-10",
                                                     const char *prodotto = "MAT2", const char *fase = "")
    {
        return TabellaMovMat(ColonneMovMat, {{100, 300, 11, data, prodotto, 2, causale, quantita, fase}});
    }
    // The serial rows written, in their order: type/head/row/detail:serial:sign:warehouse:phase:variant
    // location lot dimension:fulfilled.
    QString Scritte()
    {
        return Colonna(QStringLiteral(
                           "SELECT FlTipoDocumento || '/' || KTestaDoc || '/' || KRigoDoc || '/' || KDettDoc || ':' || "
                           "IdMatricola || ':' || FlTipoMovimento || ':' || IdMagazzino || ':' || IdFase || ':' || "
                           "IdVariante || Gruppo || IdLotto || IdDimensioneD || ':' || KDettMatEva FROM "
                           "MATDettMatricole ORDER BY KDettMat"))
            .join(QLatin1Char(' '));
    }
    QString Stati()
    {
        return Colonna(QStringLiteral("SELECT IdMatricola || '=' || FlStato || '@' || IdMagazzino FROM MATMatricole WHERE "
                                      "IdProdotto = 'MAT2' ORDER BY IdMatricola"))
            .join(QLatin1Char(' '));
    }
};

} // namespace

// The whole row, then a detail under its new key, then the movement's own serials: each takes only
// its rows, with the movement's warehouse and key, no phase, no fulfilled row; the states follow
// when asked.
TEST_F(MatricoleMovimenti, SerialiDelRigoDelDettaglioEDelMovimento)
{
    auto mov = Movimento("CA", 2);
    QString errore = QStringLiteral("vecchio");
    ASSERT_TRUE(Modulo->GeneraMatricoleMag(false, 99, mov.get(), Seriali.get(), nullptr, 0, 0, errore, true))
        << errore.toStdString();
    EXPECT_EQ(errore, QString());
    EXPECT_EQ(Scritte(), QStringLiteral("99/0/100/0:S1:1:2:::0 99/0/100/0:S2:1:2:::0"));
    EXPECT_EQ(Stati(), QStringLiteral("S1=1@2 S2=1@2 S3=0@0 S4=0@0 S9=0@0"));
    // The caller's dataset is where it was left, its controls on again.
    EXPECT_FALSE(Seriali->ControlsDisabled());

    Esegui(QStringLiteral("DELETE FROM MATDettMatricole"));
    auto dett = TabellaMovMat(ColonneDettMovMat, {{700, 1, "V", "G", "L", "D"}});
    ASSERT_TRUE(Modulo->GeneraMatricoleMag(false, 99, mov.get(), Seriali.get(), dett.get(), 5, 700, errore, false));
    EXPECT_EQ(Scritte(), QStringLiteral("99/0/100/700:S3:1:2::VGLD:0"));
    // No state update asked.
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlStato FROM MATMatricole WHERE IdMatricola = 'S3'")), QStringLiteral("0"));

    Esegui(QStringLiteral("DELETE FROM MATDettMatricole"));
    ASSERT_TRUE(Modulo->GeneraMatricoleMag(true, 99, mov.get(), Seriali.get(), nullptr, 0, 0, errore, true));
    EXPECT_EQ(Scritte(), QStringLiteral("99/0/100/0:S4:1:2:::0"));
    EXPECT_EQ(Messaggi(), QString());
}

// The sign: the detail's quantity when there is one, else the movement's, turned by the causal's
// kind; a return (negative) on an unloading causal comes in.
TEST_F(MatricoleMovimenti, SegnoDalCausaleEDallaQuantita)
{
    const struct {
        const char *causale;
        double movimento, dettaglio; // 0: no detail
        int atteso;
    } casi[] = {{"CA", 2, 0, 1}, {"CA", -2, 0, -1}, {"SV", 2, 0, -1}, {"SV", -2, 0, 1}, {"SV", 2, -1, 1}, {"SV", -2, 1, -1}};
    for (const auto &c : casi) {
        Esegui(QStringLiteral("DELETE FROM MATDettMatricole"));
        auto mov = Movimento(c.causale, c.movimento);
        auto dett = TabellaMovMat(ColonneDettMovMat, {{700, c.dettaglio, "", "", "", ""}});
        QString errore;
        ASSERT_TRUE(Modulo->GeneraMatricoleMag(false, 99, mov.get(), Seriali.get(), c.dettaglio != 0 ? dett.get() : nullptr,
                                               c.dettaglio != 0 ? 5 : 0, c.dettaglio != 0 ? 700 : 0, errore, false));
        EXPECT_EQ(Colonna(QStringLiteral("SELECT DISTINCT FlTipoMovimento FROM MATDettMatricole")),
                  QStringList{QString::number(c.atteso)})
            << c.causale << " " << c.movimento << " " << c.dettaglio;
    }
}

// Before the day serials are kept, or before the product's own start, nothing is written and the
// writers answer true.
TEST_F(MatricoleMovimenti, PrimaDellInizioDellaGestione)
{
    Configura(QStringLiteral("FlGesMatricole=1\nDataInizioGestione=11/03/2024"));
    QString errore;
    auto mov = Movimento("CA", 2);
    EXPECT_TRUE(Modulo->GeneraMatricoleMag(false, 99, mov.get(), Seriali.get(), nullptr, 0, 0, errore, true));
    EXPECT_TRUE(Modulo->GeneraMatricoleDaRigoMag(99, mov.get(), Seriali.get(), nullptr, 11, 0, errore));
    Configura(QStringLiteral("FlGesMatricole=1"));
    // MAT1 keeps serials from 01/01/2024.
    auto vecchio = Movimento("CA", 1, "2023-12-20", "MAT1");
    EXPECT_TRUE(Modulo->GeneraMatricoleMag(false, 99, vecchio.get(), Seriali.get(), nullptr, 0, 0, errore, true));
    auto dett = TabellaMovMat(ColonneDettMovMat, {{800, 1, "V2", "G", "L", "D"}});
    EXPECT_TRUE(Modulo->GeneraMatricoleMagProdVar(vecchio.get(), Seriali.get(), dett.get(), errore, true));
    EXPECT_EQ(Scritte(), QString());
    EXPECT_EQ(errore, QString());
}

// The phase-warehouse copy of a variant: every serial of the source row under the detail's key and
// variant, its position emptied, the phase kept while the movement has one; the copy from a row
// names the warehouse movement and always brings the states up to date.
TEST_F(MatricoleMovimenti, MagazzinoDiFaseECopiaDaUnRigo)
{
    Esegui(QStringLiteral("INSERT INTO CausaliMagaz (IdCausale, FlTipoCausale) VALUES ('FC', 0)"));
    auto mov = Movimento("FC", 3, "2024-03-10", "MAT2", "F2");
    auto dett = TabellaMovMat(ColonneDettMovMat, {{800, 3, "V2", "G", "L", "D"}});
    QString errore;
    ASSERT_TRUE(Modulo->GeneraMatricoleMagProdVar(mov.get(), Seriali.get(), dett.get(), errore, false));
    EXPECT_EQ(Scritte(), QStringLiteral("199/0/300/800:S1:1:2:F1:V2:0 199/0/300/800:S2:1:2:F1:V2:0 "
                                        "199/0/300/800:S3:1:2:F1:V2:0"));
    Esegui(QStringLiteral("DELETE FROM MATDettMatricole"));
    auto senzaFase = Movimento("FC", 3);
    ASSERT_TRUE(Modulo->GeneraMatricoleMagProdVar(senzaFase.get(), Seriali.get(), dett.get(), errore, false));
    EXPECT_EQ(Colonna(QStringLiteral("SELECT DISTINCT IdFase FROM MATDettMatricole")), QStringList{QString()});

    Esegui(QStringLiteral("DELETE FROM MATDettMatricole"));
    ASSERT_TRUE(Modulo->GeneraMatricoleDaRigoMag(99, mov.get(), Seriali.get(), nullptr, 12, 9, errore));
    EXPECT_EQ(Scritte(), QStringLiteral("99/0/100/9:S9:1:2:::0"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT FlStato FROM MATMatricole WHERE IdMatricola = 'S9'")), QStringLiteral("1"));
}

// The deletion takes the movement's rows and puts the states back; a row that can no longer be
// found stops it with the product and the serial named.
TEST_F(MatricoleMovimenti, CancellazioneERigoMancante)
{
    auto mov = Movimento("CA", 2);
    QString errore;
    ASSERT_TRUE(Modulo->GeneraMatricoleMag(false, 99, mov.get(), Seriali.get(), nullptr, 0, 0, errore, true));
    auto altro = TabellaMovMat(ColonneMovMat, {{101, 0, 11, "2024-03-10", "MAT2", 2, "CA", 2, ""}});
    ASSERT_TRUE(Modulo->GeneraMatricoleMag(false, 99, altro.get(), Seriali.get(), nullptr, 0, 0, errore, true));
    ASSERT_TRUE(Modulo->EliminaMatricoleMag(99, mov.get(), errore));
    EXPECT_EQ(Scritte(), QStringLiteral("99/0/101/0:S1:1:2:::0 99/0/101/0:S2:1:2:::0"));

    // The deletion of S1 takes S2 with it, so that S2, listed before, is not there any more.
    Esegui(QStringLiteral("CREATE TRIGGER PortaViaS2 AFTER DELETE ON MATDettMatricole WHEN OLD.IdMatricola = 'S1' BEGIN "
                          "DELETE FROM MATDettMatricole WHERE IdMatricola = 'S2'; END"));
    EXPECT_FALSE(Modulo->EliminaMatricoleMag(99, altro.get(), errore));
    EXPECT_EQ(errore, QStringLiteral("Rigo matricola non trovato in cancellazione: prodotto <MAT2> matricola <S2>"));
    EXPECT_EQ(Stati(), QStringLiteral("S1=0@0 S2=1@0 S3=0@0 S4=0@0 S9=0@0"));

    // Another kind of movement is refused with a message.
    EXPECT_FALSE(Modulo->EliminaMatricoleMag(30, mov.get(), errore));
    EXPECT_EQ(errore, QStringLiteral("Tipo documento <30> non gestito nelle matricole di magazzino"));
    EXPECT_EQ(Messaggi(), QString());
}
