// The barcode module on a small company: prefixes, numbering, the obsolete-product test, the
// uniqueness of a code and the unit bound to a code.
#include "accounting/barcode/check_digit.h"
#include "ditta_barcode.h"

#include "base/tdatetime.h"

#include <climits>
#include <gtest/gtest.h>

namespace
{
QString Ean(const QString &prefisso, qint64 numero)
{
    QString c = prefisso + QStringLiteral("%1").arg(numero, 12 - prefisso.size(), 10, QLatin1Char('0'));
    Barcode::CalcoloCheckDigit(1, c);
    return c;
}

struct Numerazione : ::testing::Test {
    DittaBarcode Ditta{QStringLiteral(R"(
INSERT INTO ProtBarcode (NumLicenza, TipoCodice, NumOrdine, Progressivo) VALUES
  ('8001234', 1, 1, 99998), ('800123456789', 1, 2, 0), ('8009999990', 1, 3, 97),
  ('80055555551', 1, 0, 3), ('80066666661', 1, 0, 0), ('9638', 2, 1, 0), ('800', 1, 0, 2147483647),
  ('80', 1, 0, 2147483646);
)")};
    int Chiave = 100;

    // Codes of the warehouse (or of the variants) under a prefix, by item number.
    void Usati(const QString &prefisso, std::initializer_list<int> numeri, bool varianti = false)
    {
        for (int n : numeri)
            Ditta.Esegui(varianti ? QStringLiteral("INSERT INTO VMVariantiBC (DsCodProdotto, IdContoTp, TipoCodice) VALUES ('%1', 'MG', 1)")
                                        .arg(Ean(prefisso, n))
                                  : QStringLiteral("INSERT INTO ArticoliCliFor (KArtCF, IdContoTp, IdConto, IdProdotto, "
                                                   "DsCodProdotto, TipoCodice) VALUES (%1, 'MG', '', 'P', '%2', 1)")
                                        .arg(++Chiave)
                                        .arg(Ean(prefisso, n)));
    }
};
} // namespace

TEST_F(Numerazione, LicenzeDelTipoPerOrdineEPiuCorteDelCodice)
{
    QStringList l{QStringLiteral("vecchia")};
    EXPECT_EQ(Ditta.Modulo->LeggiLicenze(1, l), 2);
    EXPECT_EQ(l, (QStringList{QStringLiteral("8001234"), QStringLiteral("8009999990")}));
    EXPECT_EQ(Ditta.Modulo->LeggiLicenze(2, l), 1);
    EXPECT_EQ(l, QStringList{QStringLiteral("9638")});
    EXPECT_EQ(Ditta.Modulo->LeggiLicenze(3, l), 0);
    EXPECT_TRUE(l.isEmpty());
    EXPECT_EQ(Ditta.Modulo->LunghezzaCodice(2), 7);
    EXPECT_EQ(Ditta.Modulo->LunghezzaCodice(5), 12);
}

TEST_F(Numerazione, DopoLUltimoNumeroSiRicominciaDaUnoSenzaAbbassareIlProgressivo)
{
    // Number 99999 of the first prefix is a variant's code: the walk wraps round to 1.
    Usati(QStringLiteral("8001234"), {99999}, true);
    EXPECT_EQ(Ditta.Modulo->CalcolaBarCode(1, {}), Ean(QStringLiteral("8001234"), 1));
    EXPECT_EQ(Ditta.Progressivo("8001234"), 99998);
    EXPECT_TRUE(Ditta.Ui.Messaggi.isEmpty());
    // EAN-8 under a 4-digit prefix: 3 digits, from 1.
    EXPECT_EQ(Ditta.Modulo->CalcolaBarCode(2, {}), QStringLiteral("96380017"));
    EXPECT_EQ(Ditta.Progressivo("9638"), 1);
}

TEST_F(Numerazione, TreChiestiDueLiberiEPrefissoPienoSaltato)
{
    // The first prefix of the list is full (its 9 numbers taken); the second, of NumOrdine 0, has
    // numbers 5 and 8 free.
    Usati(QStringLiteral("80066666661"), {1, 2, 3, 4, 5, 6, 7, 8, 9});
    Usati(QStringLiteral("80055555551"), {1, 2, 3, 4, 6, 7, 9});
    QStringList codici;
    const QStringList licenze{QStringLiteral("80066666661"), QStringLiteral("80055555551")};
    EXPECT_EQ(Ditta.Modulo->CalcolaBarcodeLiberiSuLicenze(1, 3, licenze, codici, {}), 2);
    EXPECT_EQ(codici, (QStringList{Ean(QStringLiteral("80055555551"), 5), Ean(QStringLiteral("80055555551"), 8)}));
    EXPECT_EQ(Ditta.Progressivo("80055555551"), 8);
    EXPECT_EQ(Ditta.Progressivo("80066666661"), 0);
    // Nothing free: an empty code, and no running number moved.
    EXPECT_EQ(Ditta.Modulo->CalcolaBarCodeSuLicenze(1, {QStringLiteral("80066666661")}, {}), QString());
    // A prefix as long as the data length, or one the company lacks, gives nothing.
    EXPECT_EQ(Ditta.Modulo->CalcolaBarCodeSuLicenze(1, {QStringLiteral("800123456789")}, {}), QString());
    EXPECT_EQ(Ditta.Modulo->CalcolaBarCodeSuLicenze(1, {QStringLiteral("8007777")}, {}), QString());
    EXPECT_EQ(Ditta.Modulo->CalcolaBarcodeLiberi(1, 0, codici, {}), 0);
    EXPECT_EQ(Ditta.Modulo->CalcolaBarcodeLiberi(1, -1, codici, {}), 0);
}

TEST_F(Numerazione, CodiciGiaDatiDalChiamante)
{
    // The first prefix is exhausted by the caller's own codes; the next prefix takes over.
    QStringList chiesti;
    QStringList codici;
    const int n = Ditta.Modulo->CalcolaBarcodeLiberi(1, 2, codici, [&](const QString &c) {
        chiesti << c;
        return c.startsWith(QLatin1String("8001234")) || c == Ean(QStringLiteral("8009999990"), 98);
    });
    EXPECT_EQ(n, 2);
    EXPECT_EQ(codici, (QStringList{Ean(QStringLiteral("8009999990"), 99), Ean(QStringLiteral("8009999990"), 1)}));
    EXPECT_EQ(chiesti.size(), 99999 + 3);
    EXPECT_EQ(Ditta.Progressivo("8009999990"), 99);
    EXPECT_EQ(Ditta.Progressivo("8001234"), 99998);
}

TEST_F(Numerazione, ProgressivoAlMassimo)
{
    // Already at the largest integer: no update, no message.
    QString codice = Ditta.Modulo->CalcolaBarCodeSuLicenze(1, {QStringLiteral("800")}, {});
    EXPECT_EQ(codice.size(), 13);
    EXPECT_EQ(Ditta.Progressivo("800"), INT_MAX);
    EXPECT_TRUE(Ditta.Ui.Messaggi.isEmpty());
    // Reaching it: the warning once, and the running number stops there.
    codice = Ditta.Modulo->CalcolaBarCodeSuLicenze(1, {QStringLiteral("80")}, {});
    EXPECT_EQ(codice, Ean(QStringLiteral("80"), 2147483647LL));
    EXPECT_EQ(Ditta.Progressivo("80"), INT_MAX);
    ASSERT_EQ(Ditta.Ui.Messaggi.size(), 1);
    EXPECT_EQ(Ditta.Ui.Messaggi[0].testo,
              QStringLiteral("Attenzione è stato raggiunto il numero massimo di protocollo utilizzabile; il protocollo "
                             "sarà aggiornato col valore massimo"));
    EXPECT_EQ(Ditta.Ui.Messaggi[0].tipo, TTipoMessaggio::Avviso);
}

TEST_F(Numerazione, DueClientiNonAbbassanoIlProgressivo)
{
    // While this workstation walks from 97, another one saves and raises the prefix to 99: the
    // number accepted here (98) must not lower it.
    bool altro = false;
    const QString codice = Ditta.Modulo->CalcolaBarCodeSuLicenze(1, {QStringLiteral("8009999990")}, [&](const QString &) {
        if (!altro) {
            altro = true;
            Ditta.Esegui(QStringLiteral("UPDATE ProtBarcode SET Progressivo = 99 WHERE NumLicenza = '8009999990'"));
        }
        return false;
    });
    EXPECT_EQ(codice, Ean(QStringLiteral("8009999990"), 98));
    EXPECT_EQ(Ditta.Progressivo("8009999990"), 99);
}

// --------------------------------------------------------------------------- products and codes

TEST(ProdottoBC, ObsoletiEAlternativi)
{
    DittaBarcode d(QStringLiteral(R"(
INSERT INTO Articoli VALUES ('P1', 1, '2025-06-10 00:00:00', ''), ('P2', 1, '2025-06-01 00:00:00', 'P3'),
  ('P3', 1, '2025-01-01 00:00:00', ''), ('P4', 1, '2025-06-01 00:00:00', 'P5'), ('P5', 0, NULL, ''),
  ('P6', 1, '2025-06-01 00:00:00', 'PX'), ('P7', 1, '2025-06-01 00:00:00', 'P8'), ('P8', 1, '2025-07-01 00:00:00', 'P9'),
  ('P0', 0, '2020-01-01 00:00:00', 'P5');
)"));
    const TDateTime giorno = EncodeDate(2025, 6, 10);
    struct {
        const char *prodotto;
        TDateTime data;
        bool esito;
        const char *dopo;
        const char *errore;
    } casi[] = {
        {"P1", EncodeDate(2025, 6, 9), true, "P1", ""},   // the state date still ahead
        {"P1", giorno, false, "P1", "Il prodotto <P1> risulta obsoleto"},
        {"P2", giorno, false, "P2", "Il prodotto <P2> risulta obsoleto ed il prodotto alternativo <P3> non è valido"},
        {"P6", giorno, false, "P6", "Il prodotto <P6> risulta obsoleto ed il prodotto alternativo <PX> non è valido"},
        {"P7", giorno, true, "P8", ""}, // the alternative obsolete only later: one level only
        {"P0", giorno, true, "P0", ""}, // not obsolete: its alternative plays no part
        {"NESSUNO", giorno, true, "NESSUNO", ""},
    };
    for (const auto &c : casi) {
        QString prodotto = QString::fromLatin1(c.prodotto);
        QString errore = QStringLiteral("vecchio");
        EXPECT_EQ(d.Modulo->TestProdottoBC(prodotto, c.data, errore), c.esito) << c.prodotto;
        EXPECT_EQ(prodotto, QString::fromLatin1(c.dopo)) << c.prodotto;
        EXPECT_EQ(errore, QString::fromUtf8(c.errore)) << c.prodotto;
    }
    d.Ui.Messaggi.clear();
    QString prodotto = QStringLiteral("P4"), errore;
    EXPECT_TRUE(d.Modulo->TestProdottoBC(prodotto, giorno, errore));
    EXPECT_EQ(prodotto, QStringLiteral("P5"));
    ASSERT_EQ(d.Ui.Messaggi.size(), 1);
    EXPECT_EQ(d.Ui.Messaggi[0].testo,
              QStringLiteral("Il prodotto <P4> risulta obsoleto ed è stato sostituito dal prodotto alternativo <P5>"));
    EXPECT_EQ(d.Ui.Messaggi[0].tipo, TTipoMessaggio::Informazione);
}

TEST(ProdottoBC, CodiceUnicoConESenzaVarianti)
{
    DittaBarcode d(QStringLiteral(R"(
INSERT INTO Articoli (IdProdotto) VALUES ('P1'), ('P2');
INSERT INTO ArticoliCliFor VALUES (1, 'MG', '', 'P1', '4006381333931', 1, ''), (2, 'CL', '00000001', 'P1', 'COD-7', 0, ''),
  (3, 'MG', '', 'P1', '96385074', 2, '');
INSERT INTO VMVariantiBC (DsCodProdotto, TipoCodice) VALUES ('5901234123457', 1);
)"));
    struct {
        const char *prodotto, *codice;
        bool mbas, esito;
        const char *errore;
    } casi[] = {
        {"P2", "4006381333931", false, false, "Esiste già un prodotto con questo codice a barre"},
        {"P1", "4006381333931", false, true, ""},  // its own code
        {"P2", "COD-7", false, true, ""},          // a kind-0 item code is no barcode
        {"P2", "96385074", false, true, ""},       // kind 1 only, whatever the new code's kind
        {"P2", "5901234123457", false, true, ""},  // variants only with the fashion module
        {"P2", "5901234123457", true, false, "Esiste già un codice a barre per variante"},
        {"P2", "40063813339'", true, true, ""},
    };
    for (const auto &c : casi) {
        d.Moduli(c.mbas ? QStringList{QStringLiteral("MBAS")} : QStringList{});
        QString errore = QStringLiteral("vecchio");
        EXPECT_EQ(d.Modulo->CheckBarcodeValido(QString::fromLatin1(c.prodotto), QString::fromLatin1(c.codice), errore),
                  c.esito)
            << c.codice;
        EXPECT_EQ(errore, QString::fromUtf8(c.errore)) << c.codice;
    }
}

TEST(ProdottoBC, UnitaDelCodice)
{
    DittaBarcode d(QStringLiteral(R"(
INSERT INTO ArticoliCliFor VALUES (5, 'CL', '00000001', 'P1', 'BC1', 1, 'PZ'), (2, 'CL', '00000001', 'P1', 'BC1', 1, 'CF'),
  (3, 'MG', '', 'P1', 'BC2', 1, 'KG'), (4, 'CL', '00000001', 'P1', 'BC3', 0, 'LT'), (6, 'MG', '', 'P1', 'BC4', 1, '');
INSERT INTO Configurazioni VALUES ('BPOS', '01', 'FlBarcodeUm=1');
)"));
    struct {
        const char *conto, *codice, *attuale, *atteso;
    } casi[] = {
        {"00000001", "BC1", "NR", "CF"}, // the account's row of lowest key
        {"00000001", "BC2", "NR", "KG"}, // the company's own code
        {"00000002", "BC2", "NR", "KG"},
        {"00000001", "BC1", "cf", "cf"}, // only the case differs: the current unit stays
        {"00000001", "BC3", "NR", "NR"}, // a kind-0 item code binds no unit
        {"00000001", "BC4", "NR", "NR"}, // nor a code without a unit
        {"00000001", "X'Y", "NR", "NR"},
    };
    for (const auto &c : casi)
        EXPECT_EQ(d.Modulo->LeggiUMBarcode(QStringLiteral("CL"), QString::fromLatin1(c.conto), QStringLiteral("P1"),
                                           QString::fromLatin1(c.codice), QString::fromLatin1(c.attuale)),
                  QString::fromLatin1(c.atteso))
            << c.codice << " " << c.attuale;

    // Units by barcode: module BPOS and its flag.
    EXPECT_FALSE(d.Modulo->GestioneBarcodeUM());
    d.Configura();
    EXPECT_FALSE(d.Modulo->GestioneBarcodeUM());
    d.Moduli({QStringLiteral("BPOS")});
    EXPECT_TRUE(d.Modulo->GestioneBarcodeUM());
    d.Esegui(QStringLiteral("UPDATE Configurazioni SET Opzioni = 'FlBarcodeUm=0'"));
    d.Configura();
    EXPECT_FALSE(d.Modulo->GestioneBarcodeUM());
}
