#include "base/errori.h"
#include "base/flusso_dataset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

QByteArray Byte(std::initializer_list<int> b)
{
    QByteArray r;
    for (int x : b)
        r.append(char(x));
    return r;
}

QString Errore(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EXError &e) {
        return e.Message();
    }
    return QString();
}

TEST(FlussoDataset, RealeEstesoAMano)
{
    // Bytes of the x87 format, written by hand: mantissa (integer bit explicit), then sign and exponent.
    struct Caso {
        double Valore;
        QByteArray Esteso;
    };
    const Caso casi[] = {
        {1.0, Byte({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
        {-2.5, Byte({0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0})},
        {0.0, Byte({0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {-0.0, Byte({0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80})},
        {std::numeric_limits<double>::infinity(), Byte({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F})},
        // The smallest denormal double is a normal extended: 2^-1074.
        {std::ldexp(1.0, -1074), Byte({0, 0, 0, 0, 0, 0, 0, 0x80, 0xCD, 0x3B})},
        // A date-time of the packets: 15 January 2025, noon.
        {45672.5, Byte({0, 0, 0, 0, 0, 0x80, 0x68, 0xB2, 0x0E, 0x40})},
    };
    for (const Caso &c : casi) {
        unsigned char b[10];
        DoubleAEsteso(c.Valore, b);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(b), 10), c.Esteso) << c.Valore;
        const double indietro = EstesoADouble(b);
        EXPECT_EQ(indietro, c.Valore);
        EXPECT_EQ(std::signbit(indietro), std::signbit(c.Valore));
    }
    for (double v : {0.1, -1e300, 3.141592653589793, 1e-310, 45658.999988425923})
    {
        unsigned char b[10];
        DoubleAEsteso(v, b);
        EXPECT_EQ(EstesoADouble(b), v);
    }
    unsigned char nan[10];
    DoubleAEsteso(std::nan(""), nan);
    EXPECT_TRUE(std::isnan(EstesoADouble(nan)));
    // Extended values beyond a double: the largest becomes infinity, a tiny denormal zero; a
    // 64-bit mantissa is rounded to the nearest double.
    const unsigned char grande[10] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x7F};
    EXPECT_TRUE(std::isinf(EstesoADouble(grande)));
    const unsigned char minuscolo[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(EstesoADouble(minuscolo), 0.0);
    const unsigned char lungo[10] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x3F};
    EXPECT_EQ(EstesoADouble(lungo), 2.0);
}

TEST(FlussoDataset, ValoriScrittiELetti)
{
    QByteArray b;
    TXScrittoreValori s(b);
    struct CasoIntero {
        qint64 Valore;
        int Tag;
    };
    const CasoIntero interi[] = {{0, 2}, {-128, 2}, {127, 2}, {128, 3}, {-32769, 4}, {2147483647, 4}, {4294967296LL, 19}};
    for (const CasoIntero &c : interi) {
        b.clear();
        s.Intero(c.Valore);
        EXPECT_EQ(int(uchar(b[0])), c.Tag) << c.Valore;
        TXLettoreValori l(b);
        if (c.Tag == 19) {
            // An 8-byte integer is a float's form, never an integer field's.
            EXPECT_NE(Errore([&] { l.Intero(); }), QString());
            TXLettoreValori r(b);
            EXPECT_EQ(r.Reale(), double(c.Valore));
        } else {
            EXPECT_EQ(l.Intero(), c.Valore);
            EXPECT_TRUE(l.Finito());
        }
    }
    struct CasoTesto {
        QString Valore;
        int Tag;
        int Byte;  // bytes after the tag and length
    };
    const CasoTesto testi[] = {
        {QString(), 6, 0},
        {QStringLiteral("Città € 1"), 6, 9},
        {QString(300, QLatin1Char('x')), 12, 300},
        {QStringLiteral("Ωmega"), 20, 6},  // Windows-1252 has no Greek: UTF-8, nothing lost
    };
    for (const CasoTesto &c : testi) {
        b.clear();
        s.Testo(c.Valore);
        EXPECT_EQ(int(uchar(b[0])), c.Tag) << c.Valore.toStdString();
        EXPECT_EQ(b.size(), 1 + (c.Tag == 6 ? 1 : 4) + c.Byte);
        TXLettoreValori l(b);
        EXPECT_EQ(l.Testo(), c.Valore);
    }
    // The forms only other writers use: UTF-16 texts, doubles, a boolean pair.
    TXLettoreValori wide(Byte({18, 2, 0, 0, 0, 0xA9, 0x03, 'a', 0}));
    EXPECT_EQ(wide.Testo(), QStringLiteral("Ωa"));
    QByteArray d = Byte({21});
    const double x = 12.75;
    d.append(reinterpret_cast<const char *>(&x), 8);
    EXPECT_EQ(TXLettoreValori(d).Reale(), 12.75);
    TXLettoreValori bo(Byte({9, 8}));
    EXPECT_TRUE(bo.Booleano());
    EXPECT_FALSE(bo.Booleano());
}

TEST(FlussoDataset, ValoriMalformati)
{
    struct Caso {
        QByteArray Dati;
        std::function<void(TXLettoreValori &)> Leggi;
        const char *Messaggio;
    };
    auto intero = [](TXLettoreValori &l) { l.Intero(); };
    auto testo = [](TXLettoreValori &l) { l.Testo(); };
    auto reale = [](TXLettoreValori &l) { l.Reale(); };
    const Caso casi[] = {
        {QByteArray(), intero, "dati troncati."},
        {Byte({4, 1, 2}), intero, "dati troncati."},
        {Byte({6}), intero, "tipo di valore 6 dove era atteso un intero (posizione 0)."},
        {Byte({6, 5, 'a'}), testo, "dati troncati."},
        // Claimed lengths far beyond the bytes: refused before anything is made of them.
        {Byte({12, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}), testo, "dati troncati."},
        {Byte({18, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}), testo, "dati troncati."},
        {Byte({20, 0, 0, 0, 0x80}), testo, "lunghezza di testo negativa (-2147483648)."},
        {Byte({5, 1, 2, 3}), reale, "dati troncati."},
        {Byte({7}), reale, "tipo di valore 7 dove era atteso un numero (posizione 0)."},
        {Byte({2}), [](TXLettoreValori &l) { l.Booleano(); }, "tipo di valore 2 dove era atteso un booleano (posizione 0)."},
    };
    for (const Caso &c : casi) {
        TXLettoreValori l(c.Dati);
        EXPECT_EQ(Errore([&] { c.Leggi(l); }), QStringLiteral("Flusso dei dati non valido: ") + QLatin1String(c.Messaggio))
            << c.Dati.toHex().toStdString();
    }
}

QList<TXCampoFlusso> CampiProva()
{
    return {{QStringLiteral("Progressivo"), TipoFlusso::Integer, 0, true},
            {QStringLiteral("Titolo"), TipoFlusso::String, 100, false},
            {QStringLiteral("FlPrivato"), TipoFlusso::Boolean, 0, false},
            {QStringLiteral("Data"), TipoFlusso::DateTime, 0, false},
            {QStringLiteral("Note"), TipoFlusso::Memo, 0, false},
            {QStringLiteral("Importo"), TipoFlusso::Currency, 0, false}};
}

TEST(FlussoDataset, PacchettoAndataERitorno)
{
    QByteArray b;
    TXScrittoreFlussoDataset s(b);
    const QList<TXIndiceFlusso> indici{{QStringLiteral("Primo"), QStringLiteral("Titolo;Progressivo")},
                                       {QStringLiteral("Secondo"), QStringLiteral("Data")}};
    s.Intestazione(CampiProva(), indici, 2);
    const QVariant r1[] = {0, QStringLiteral("Fattura"), true, 45672.5, QStringLiteral("riga 1\r\nriga 2"), 12.5};
    const QVariant r2[] = {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};
    s.Record(r1);
    s.Record(r2);

    TXLettoreFlussoDataset l(b);
    l.LeggiIntestazione();
    ASSERT_EQ(l.Campi().size(), 6);
    EXPECT_EQ(l.Campi()[1].Nome, QStringLiteral("Titolo"));
    EXPECT_EQ(l.Campi()[1].Size, 100);
    EXPECT_TRUE(l.Campi()[0].Required);
    ASSERT_EQ(l.Indici().size(), 2);
    EXPECT_EQ(l.Indici()[0].Campi, QStringLiteral("Titolo;Progressivo"));
    EXPECT_EQ(l.NumeroRecord(), 2);
    QVariant v[6];
    ASSERT_TRUE(l.LeggiRecord(v));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(v[i], r1[i]) << i;
    ASSERT_TRUE(l.LeggiRecord(v));
    EXPECT_EQ(v[0], QVariant(0));
    EXPECT_EQ(v[1], QVariant(QString()));
    EXPECT_EQ(v[2], QVariant(false));
    EXPECT_EQ(v[3], QVariant(0.0));
    EXPECT_FALSE(l.LeggiRecord(v));
}

// The reader writes each record over the variants of the last one: a copy the caller kept must
// not change, and a text shorter, empty, longer or outside ASCII after another must read whole.
TEST(FlussoDataset, RecordLettiSopraIPrecedenti)
{
    QByteArray b;
    TXScrittoreFlussoDataset s(b);
    const QList<TXCampoFlusso> campi{{QStringLiteral("Testo"), TipoFlusso::String, 100, false},
                                     {QStringLiteral("Numero"), TipoFlusso::Integer, 0, false}};
    const QStringList testi{QStringLiteral("Documento lungo"), QStringLiteral("Breve"), QString(),
                            QStringLiteral("Più lungo di tutti gli altri"), QStringLiteral("€ 5"),
                            QStringLiteral("ascii")};
    s.Intestazione(campi, {}, int(testi.size()));
    for (int i = 0; i < testi.size(); ++i) {
        const QVariant r[] = {testi[i], i};
        s.Record(r);
    }
    TXLettoreFlussoDataset l(b);
    l.LeggiIntestazione();
    QVariant v[2];
    QVariantList tenuti;
    for (int i = 0; i < testi.size(); ++i) {
        ASSERT_TRUE(l.LeggiRecord(v)) << i;
        EXPECT_EQ(v[0].toString(), testi[i]) << i;
        EXPECT_EQ(v[1], QVariant(i)) << i;
        if (i % 2 == 0)
            tenuti << v[0];
    }
    EXPECT_FALSE(l.LeggiRecord(v));
    EXPECT_EQ(tenuti, (QVariantList{testi[0], testi[2], testi[4]}));
}

TEST(FlussoDataset, PacchettiMalformati)
{
    QByteArray buono;
    TXScrittoreFlussoDataset s(buono);
    s.Intestazione(CampiProva(), {}, 1);
    const QVariant r[] = {1, QStringLiteral("x"), false, 1.0, QString(), 2.0};
    s.Record(r);

    // Every cut of a good packet is refused, never read past its end.
    for (qsizetype n = 0; n < buono.size(); ++n) {
        TXLettoreFlussoDataset l(buono.left(n));
        QVariant v[6];
        const QString e = Errore([&] {
            l.LeggiIntestazione();
            while (l.LeggiRecord(v)) {
            }
        });
        EXPECT_TRUE(e.startsWith(QStringLiteral("Flusso dei dati non valido"))) << n << " " << e.toStdString();
    }

    auto errore = [](const QByteArray &dati) {
        return Errore([&] {
            TXLettoreFlussoDataset l(dati);
            l.LeggiIntestazione();
        });
    };
    const QString p = QStringLiteral("Flusso dei dati non valido: ");
    EXPECT_EQ(errore(Byte({2, 0xFF})), p + QStringLiteral("numero di campi negativo (-1)."));
    // Two billion fields claimed in a handful of bytes.
    EXPECT_EQ(errore(Byte({4, 0, 0, 0, 0x7F, 6, 1, 'a'})), p + QStringLiteral("dati troncati."));
    EXPECT_EQ(errore(Byte({2, 0, 2, 0, 4, 0xFF, 0xFF, 0xFF, 0xFF})), p + QStringLiteral("numero di record negativo (-1)."));
    // Records of no field would take no byte: two billion of them are refused, not looped over.
    EXPECT_EQ(errore(Byte({2, 0, 2, 0, 4, 0xFF, 0xFF, 0xFF, 0x7F})), p + QStringLiteral("record senza campi."));
    // A million records of one field in three bytes.
    EXPECT_EQ(errore(Byte({2, 1, 6, 1, 'a', 2, 1, 2, 0, 8, 2, 0, 4, 0x40, 0x42, 0x0F, 0, 2, 1})),
              p + QStringLiteral("dati troncati."));
    // A blob is no field of the packet: named in the reader's and the writer's refusal.
    const QString blob = QStringLiteral("Il campo Immagine è di tipo non valido.");
    EXPECT_EQ(errore(Byte({2, 1, 6, 8, 'I', 'm', 'm', 'a', 'g', 'i', 'n', 'e', 2, 15, 2, 0, 8, 2, 0, 2, 0})), blob);
    QByteArray b;
    TXScrittoreFlussoDataset w(b);
    EXPECT_EQ(Errore([&] { w.Intestazione({{QStringLiteral("Immagine"), TipoFlusso::Blob, 0, false}}, {}, 0); }), blob);
}

}  // namespace
