/*
 * Sets fields of three plain records to values unlike their reset state, calls the reset method
 * and checks what comes back, so a field that a reset forgets shows up as a failure.
 */
#include "context/record_condivisi.h"

#include <gtest/gtest.h>

TEST(RecordCondivisi, StatiIniziali)
{
    EXPECT_EQ(DataMassima, EncodeDate(2100, 12, 31));
    EXPECT_EQ(DataFineVecchieLettereIntento, EncodeDate(2017, 2, 28));

    TDatiListino l;
    l.Prezzo = 5;
    l.Sconto5 = 3;
    l.TipoListino = 4;
    l.FlScontiCF = 0;
    l.IdUm = QStringLiteral("PZ");
    l.DataDocRet = 100;
    l.Inizializza();
    EXPECT_EQ(l.Prezzo, 0);
    EXPECT_EQ(l.Sconto5, 0);
    EXPECT_EQ(l.TipoListino, -1);
    EXPECT_EQ(l.TipoSconti, -1);
    EXPECT_EQ(l.TipoDocRet, -1);
    EXPECT_EQ(l.SerieDocRet, -1);
    EXPECT_EQ(l.FlScontiCM, 2);
    EXPECT_EQ(l.FlScontiCF, 2);
    EXPECT_EQ(l.NumDocRet, 0);
    EXPECT_EQ(l.DataDocRet, 0);
    EXPECT_TRUE(l.IdUm.isEmpty());

    TDatiIva iva;
    iva.Imposta = 22;
    iva.IdIva = QStringLiteral("22");
    iva.FlFatturaCEE = true;
    // The argument ends up in FlCompIvaAcqMesePrec, true here and false on the second call,
    // whereas FlFatturaCEE is cleared although the argument is true.
    iva.InitValori(true);
    EXPECT_EQ(iva.Imposta, 0);
    EXPECT_TRUE(iva.IdIva.isEmpty());
    EXPECT_FALSE(iva.FlFatturaCEE);
    EXPECT_TRUE(iva.FlCompIvaAcqMesePrec);
    iva.InitValori(false);
    EXPECT_FALSE(iva.FlCompIvaAcqMesePrec);

    TProvvInfo p;
    p.FlAgentiRigo = true;
    p.Agente3.FLValida = true;
    p.Agente3.LivScontoT = 3;
    // The address is arbitrary and is not dereferenced; it has to be non-null so that the nullptr
    // below proves the reset.
    p.Agente3.QProvv = reinterpret_cast<TDataSet *>(&p);
    p.Agente3.TotScG = 2;
    p.Inizializza();
    EXPECT_FALSE(p.FlAgentiRigo);
    EXPECT_FALSE(p.Agente3.FLValida);
    EXPECT_EQ(p.Agente3.LivScontoT, 0);
    EXPECT_EQ(p.Agente3.QProvv, nullptr);
    EXPECT_EQ(p.Agente3.TotScG, 0);
}
