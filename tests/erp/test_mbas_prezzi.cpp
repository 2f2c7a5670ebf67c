// The prices of a variant by size: the procedure's inputs, the conversion into the document's
// currency, the rounding, the price of one size.
#include "erp/support/ditta_mbas.h"

#include "base/tdatetime.h"
#include "context/record_ditta.h"
#include "context/routine_numeriche.h"
#include "data/procedure_sqlite.h"

namespace
{
struct PrezziMBas : DittaMBas {
    TApplConfig ApplPrima = ApplConfig;
    std::array<TDatiProtCont, 101> ProtContPrima = DatiProtCont;
    int NumProtContPrima = NumDatiProtCont;

    PrezziMBas()
    {
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.DivisaLire = QStringLiteral("LIT");
        ApplConfig.FlMonetaConto = true;
        DatiProtCont[0] = TDatiProtCont();
        DatiProtCont[0].Esercizio = 2026;
        DatiProtCont[0].DataInizio = EncodeDate(2026, 1, 1);
        DatiProtCont[0].DataFine = EncodeDate(2026, 12, 31);
        DatiProtCont[0].IdDivisa = QStringLiteral("EUR");
        NumDatiProtCont = 1;
        // GIACCA01: by variant 150.456 for the blue one; by size M of every variant 160, L of the
        // blue wool 170.004, XL of the red colour (not the blue one's) 999; the price list L01
        // makes the blue one 140.
        Esegui(QStringLiteral("INSERT INTO VMVariantiSCM (IdProdotto, IdVariante, IdListino, Prezzo) VALUES "
                              "('GIACCA01', 'A BLULANA', '', 150.456), ('GIACCA01', 'A BLULANA', 'L01', 140)"));
        Esegui(QStringLiteral("INSERT INTO VMDimensioniSCM (IdProdotto, IdDimensioneT, IdDimensione, IdDimensioneD, Prezzo) "
                              "VALUES ('GIACCA01', '', '', 'M', 160), ('GIACCA01', 'TES', 'LANA', 'L', 170.004), "
                              "('GIACCA01', 'COL', 'ROS', 'XL', 999)"));
        Crea();
    }
    ~PrezziMBas() override
    {
        ApplConfig = ApplPrima;
        DatiProtCont = ProtContPrima;
        NumDatiProtCont = NumProtContPrima;
    }

    static TVMDatiPrezzi Dati(const char *divisa = "EUR")
    {
        TVMDatiPrezzi d;
        d.IdProdotto = QStringLiteral("GIACCA01");
        d.IdVariante = QStringLiteral("A BLULANA");
        d.IdTaglia = QStringLiteral("LET");
        d.DataDoc = EncodeDate(2026, 3, 10);
        d.IdContoTp = QStringLiteral("CL");
        d.IdConto = QStringLiteral("C001");
        d.IdDivisa = QLatin1String(divisa);
        d.PrezzoBase = 180;
        d.IdUm = QStringLiteral("PZ");
        d.Quantita = 3;
        d.FattConv = 2;
        d.Cambio = 1.25;
        return d;
    }
    static QStringList Primi(const TVMDatiPrezzi &d, int n)
    {
        QStringList r;
        for (int i = 0; i < n; ++i)
            r << QString::number(d.Prezzi[size_t(i)], 'f', 3);
        return r;
    }
};

// A replacing class with prices of its own: the size price reads through it.
class TDMIMBasPrezziProva : public TDMIMBas {
public:
    void VMLeggiPrezzi(TVMDatiPrezzi &d) override
    {
        for (size_t i = 0; i < d.Prezzi.size(); ++i)
            d.Prezzi[i] = double(i + 1) * 10;
        d.IdConto = QStringLiteral("CAMBIATO");
    }
};
}  // namespace

TEST_F(PrezziMBas, NellaMonetaDiContoArrotondatiAiDecimaliDelPrezzo)
{
    ASSERT_EQ(IdMonetaConto(0), QStringLiteral("EUR"));
    TVMDatiPrezzi d = Dati();
    Modulo->VMLeggiPrezzi(d);
    EXPECT_EQ(d.IdDivisaRet, QStringLiteral("EUR"));
    // S the variant's, M every variant's size price, L the wool's, XL not the red's; 0 past the grid.
    EXPECT_EQ(Primi(d, 6), (QStringList{"150.460", "160.000", "170.000", "150.460", "0.000", "0.000"}));
    d.IdListino = QStringLiteral("L01");
    Modulo->VMLeggiPrezzi(d);
    EXPECT_EQ(Primi(d, 2), (QStringList{"140.000", "160.000"}));
    // A variant without prices of its own: the base price.
    d.IdVariante = QStringLiteral("A ROSCOT");
    Modulo->VMLeggiPrezzi(d);
    EXPECT_EQ(Primi(d, 4), (QStringList{"180.000", "160.000", "180.000", "999.000"}));
}

TEST_F(PrezziMBas, AltraDivisaDivisaPerIlFattoreAlleSueDecimali)
{
    TVMDatiPrezzi d = Dati("USD");
    Modulo->VMLeggiPrezzi(d);
    EXPECT_EQ(d.IdDivisaRet, QStringLiteral("EUR"));
    // 1 USD = 1 / 1.25 EUR: the prices times 1.25, at the dollar's three decimals.
    EXPECT_EQ(Primi(d, 5), (QStringList{"188.070", "200.000", "212.505", "188.070", "0.000"}));
    // A currency without a rate cannot be converted.
    d.Cambio = 0;
    EXPECT_THROW(Modulo->VMLeggiPrezzi(d), EXError);
}

TEST_F(PrezziMBas, ParametriDellaProceduraEFornitori)
{
    QStringList ricevuti;
    RegistraProceduraSQLite(QStringLiteral("spVMGetPrezzi"), [&](TChiamataProcedura &c) {
        for (const char *p : {"IdProdotto", "IdVariante", "IdTaglia", "IdContoTp", "IdConto", "IdDivisaGes", "IdDivisa",
                              "IdListino", "PrezzoBase", "IdUm", "Quantita", "FattConv", "RetDivisa", "Prezzo20"})
            ricevuti << QLatin1String(p) + QLatin1Char('=') + c.Valore(QLatin1String(p)).toString();
        ricevuti << QStringLiteral("DataDoc=") + QString::number(c.Valore(QStringLiteral("DataDoc")).toDateTime().date().year());
        c.ImpostaUscita(QStringLiteral("RetDivisa"), QStringLiteral("USD"));
        c.ImpostaUscita(QStringLiteral("Prezzo01"), 10.12345);
        c.ImpostaUscita(QStringLiteral("Prezzo20"), 7);
    });
    TVMDatiPrezzi d = Dati("USD");
    d.IdContoTp = QStringLiteral("fo");
    d.IdDivisaRet = QStringLiteral("XXX");
    d.Prezzi.fill(5);
    Modulo->VMLeggiPrezzi(d);
    EXPECT_EQ(ricevuti, (QStringList{"IdProdotto=GIACCA01", "IdVariante=A BLULANA", "IdTaglia=LET", "IdContoTp=fo",
                                     "IdConto=C001", "IdDivisaGes=EUR", "IdDivisa=USD", "IdListino=", "PrezzoBase=180",
                                     "IdUm=", "Quantita=0", "FattConv=1", "RetDivisa=", "Prezzo20=0", "DataDoc=2026"}));
    // The supplier's inputs changed in the caller's record too; the answer in the document's
    // currency is not converted.
    EXPECT_TRUE(d.IdUm.isEmpty());
    EXPECT_EQ(d.Quantita, 0);
    EXPECT_EQ(d.FattConv, 1);
    EXPECT_EQ(d.IdDivisaRet, QStringLiteral("USD"));
    EXPECT_EQ(Primi(d, 3), (QStringList{"10.123", "0.000", "0.000"}));
    EXPECT_DOUBLE_EQ(d.Prezzi[19], 7);

    // "FP" too; a customer keeps its inputs.
    ricevuti.clear();
    d = Dati();
    d.IdContoTp = QStringLiteral("Fp");
    Modulo->VMLeggiPrezzi(d);
    EXPECT_TRUE(ricevuti.contains(QStringLiteral("FattConv=1")));
    ricevuti.clear();
    d = Dati();
    Modulo->VMLeggiPrezzi(d);
    EXPECT_TRUE(ricevuti.contains(QStringLiteral("IdUm=PZ")));
    EXPECT_TRUE(ricevuti.contains(QStringLiteral("FattConv=2")));
    EXPECT_EQ(d.IdUm, QStringLiteral("PZ"));
}

TEST_F(PrezziMBas, DivisaMancanteLasciaIlRecord)
{
    for (const char *divisa : {"GBP", ""}) {
        TVMDatiPrezzi d = Dati(divisa);
        d.IdContoTp = QStringLiteral("FO");
        d.IdDivisaRet = QStringLiteral("XXX");
        d.Prezzi.fill(5);
        Modulo->VMLeggiPrezzi(d);
        EXPECT_EQ(d.IdDivisaRet, QStringLiteral("XXX"));
        EXPECT_EQ(d.IdUm, QStringLiteral("PZ"));
        EXPECT_DOUBLE_EQ(d.Prezzi[0], 5);
    }
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 2);
    EXPECT_EQ(Ui.MessaggiPersonalizzati[0].testo, QStringLiteral("Codice divisa non valido"));
}

TEST_F(PrezziMBas, PrezzoDiUnaTaglia)
{
    const TVMDatiPrezzi d = Dati();
    EXPECT_DOUBLE_EQ(Modulo->VMLeggiPrezzoDimensioneD(d, QStringLiteral("L")), 170);
    EXPECT_DOUBLE_EQ(Modulo->VMLeggiPrezzoDimensioneD(d, QString()), 150.46);
    EXPECT_DOUBLE_EQ(Modulo->VMLeggiPrezzoDimensioneD(d, QStringLiteral("42")), 0);
    EXPECT_TRUE(d.IdDivisaRet.isEmpty());

    // Through the replacing class's prices; the caller's record untouched.
    Modulo.reset();
    TDMIMBasPrezziProva sostituto;
    sostituto.SetDatabase(&Db);
    EXPECT_DOUBLE_EQ(sostituto.VMLeggiPrezzoDimensioneD(d, QStringLiteral("XL")), 40);
    EXPECT_EQ(d.IdConto, QStringLiteral("C001"));
}
