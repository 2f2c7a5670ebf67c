// A customer bill's journal entry on a small company: issue in the accounting currency and in a
// foreign one with its exchange gain or loss, the outcome, the transit account, withholding tax,
// cash-basis transit rows and the refusals, each leaving no half-posted row behind.
#include "ditta_effetti_emissione.h"

#include "context/record_condivisi.h"

#include <gtest/gtest.h>

using namespace Effetti;

namespace
{
TContEffetti EffettoDi(Ditta &D, const QString &causale = QStringLiteral("EF"))
{
    {
        TContEffetti e;
        e.DataMovimento = EncodeDate(2024, 3, 15);
        e.IdCausale = causale;
        e.IdTipoMovimento = QStringLiteral("RB");
        e.IdContoTp = QStringLiteral("CL");
        e.IdConto = QStringLiteral("C1");
        e.IdDivisa = QStringLiteral("EUR");
        e.Cambio = 1;
        e.DataScadenza = EncodeDate(2024, 3, 31);
        e.EsercizioEP = 2024;
        e.ProtocolloEP = 15;
        e.Importo = 1000;
        e.ImportoDiv = 1000;
        e.EsercizioPart = 2024;
        e.ProtocolloPart = 10;
        e.NumRataPart = 1;
        e.KEffetto = 202400010;
        e.IdAgente1 = QStringLiteral("A1");
        e.NumRegistro = 1;
        e.NumDocumento = QStringLiteral("77");
        e.DataDocumento = EncodeDate(2024, 2, 1);
        e.IdContoPres = QStringLiteral("01090001");
        e.FlContabEffetto = true;
        e.tMovCon = D.Modulo->DataSet(QStringLiteral("TRSMovCon"));
        e.tMovConT = D.Modulo->DataSet(QStringLiteral("TRSMovConT"));
        e.tSaldiCon = D.Modulo->DataSet(QStringLiteral("TRSContiSaldi"));
        return e;
    }
}

struct ContabEffetti : ::testing::Test {
    Ditta D;

    TContEffetti Effetto(const QString &causale = QStringLiteral("EF")) { return EffettoDi(D, causale); }
    // The entry's rows: position, debit, credit, currency debit and credit, account and counter-account.
    QStringList Righe()
    {
        return D.Righe(QStringLiteral(
            "SELECT NumOrdine, Dare, Avere, DareDivisa, AvereDivisa, IdContoTp || ':' || IdConto, "
            "IdContropartitaTp || ':' || IdContropartita FROM MovContabili ORDER BY NumOrdine"));
    }
};
} // namespace

TEST_F(ContabEffetti, EmissioneInMonetaDiContoEInDivisa)
{
    struct Caso {
        const char *nome;
        const char *divisa;
        double cambio;
        QStringList righe;
    };
    const QList<Caso> casi{
        {"euro", "EUR", 1,
         {"1024 0 1000 0 1000 CL:C1 SC:01030001", "2048 1000 0 1000 0 SC:01030001 CL:C1"}},
        // 1000 units at 1010: the gain on the customer's side, counter-accounts single.
        {"utile", "USD", 1000.0 / 1010,
         {"1024 0 1000 0 1000 CL:C1 SC:01030001", "2048 0 10 0 0 SC:08010001 SC:01030001",
          "3072 1010 0 1000 0 SC:01030001 CL:C1"}},
        // At 990: the loss on the other side, and "DIVERSI" against all three.
        {"perdita", "USD", 1000.0 / 990,
         {"1024 0 1000 0 1000 CL:C1 :DIVERSI", "2048 10 0 0 0 SC:08020001 :DIVERSI",
          "3072 990 0 1000 0 SC:01030001 :DIVERSI"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        D.Esegui(QStringLiteral("DELETE FROM MovContabili; DELETE FROM MovContabiliT; DELETE FROM ContiSaldi;"));
        TContEffetti e = Effetto();
        e.IdDivisa = QLatin1String(c.divisa);
        e.Cambio = c.cambio;
        int k = -1;
        ASSERT_TRUE(D.Modulo->ContabEffetto(e, k)) << D.Avvisi().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(Righe(), c.righe);
        // The first row's key; every row under the one head, numbered, counted in the balances.
        EXPECT_EQ(k, D.Valore(QStringLiteral("SELECT KMovCon FROM MovContabili WHERE NumOrdine = 1024")).toInt());
        EXPECT_EQ(D.Righe(QStringLiteral("SELECT DISTINCT T.Protocollo, T.IdCausale, R.Protocollo, R.FlSaldoConto FROM "
                                         "MovContabili R INNER JOIN MovContabiliT T ON T.KMovConT = R.KMovConT")),
                  QStringList{QStringLiteral("%1 EF %1 1").arg(D.Valore(QStringLiteral("SELECT Progressivo FROM ProtContabili")).toInt())});
        EXPECT_EQ(D.Valore(QStringLiteral("SELECT SUM(DareCorrente) - SUM(AvereCorrente) FROM ContiSaldi")).toDouble(), 0);
    }
    // The customer row carries the open item and its agents; the description names the bill.
    EXPECT_EQ(D.Righe(QStringLiteral("SELECT Descrizione1, Descrizione2, IdAgente1, FlTipoPartita, EsercizioPart, "
                                     "ProtocolloPart, KEffetto, IdOperatore, NumDocumento FROM MovContabili WHERE NumOrdine = 1024")),
              QStringList{QStringLiteral("Emissione effetti EFF. N. 2024-15 SC.31/03/24 A1 1 2024 10 202400010 3 77")});
    EXPECT_TRUE(D.Avvisi().isEmpty());
}

TEST_F(ContabEffetti, EsitoTransitoEFormatoDellaCausale)
{
    // Outcome on the presentation account (FlContabEffetti 2 with FlContoEffetti).
    D.Configura(QStringLiteral("BPCF"), QStringLiteral("FlContabEffetti=2\nFlContoEffetti=1"));
    TContEffetti e = Effetto();
    e.FlEsitoEff = true;
    int k = 0;
    ASSERT_TRUE(D.Modulo->ContabEffetto(e, k));
    EXPECT_EQ(Righe(), (QStringList{QStringLiteral("1024 0 1000 0 1000 CL:C1 SC:01090001"),
                                    QStringLiteral("2048 1000 0 1000 0 SC:01090001 CL:C1")}));
    EXPECT_EQ(D.Valore(QStringLiteral("SELECT Descrizione2 FROM MovContabili WHERE NumOrdine = 1024")).toString(),
              QStringLiteral("ESITO EF.2024-15 SC.31/03/24"));

    // Issue through the transit account: the customer side is the transit account, without agents.
    D.Esegui(QStringLiteral("DELETE FROM MovContabili;"));
    D.Configura(QStringLiteral("BPCF"), QStringLiteral("FlContabEffetti=0\nFlContoTransito=1"));
    e = Effetto(QStringLiteral("EFD"));
    ASSERT_TRUE(D.Modulo->ContabEffetto(e, k));
    EXPECT_EQ(Righe(), (QStringList{QStringLiteral("1024 1000 0 1000 0 SC:01040001 SC:01030001"),
                                    QStringLiteral("2048 0 1000 0 1000 SC:01030001 SC:01040001")}));
    // The causal's format on each row, after its balance.
    EXPECT_EQ(D.Righe(QStringLiteral("SELECT IdAgente1, Descrizione2 FROM MovContabili ORDER BY NumOrdine")),
              (QStringList{QStringLiteral(" EFF. N. 2024-15 SC.31/03/24 DOC 77"),
                           QStringLiteral(" EFF. N. 2024-15 SC.31/03/24 DOC 77")}));
}

TEST_F(ContabEffetti, RitenuteETransitoriPerCassa)
{
    // Withholding only (no bill rows): the customer row opens the entry and gives the key.
    TContEffetti e = Effetto();
    e.FlContabEffetto = false;
    e.ImportoRit = 200;
    e.CValoreRit = 200;
    e.ImportoRitAgg = 50;
    e.CValoreRitAgg = 50;
    int k = 0;
    ASSERT_TRUE(D.Modulo->ContabEffetto(e, k));
    EXPECT_EQ(Righe(), (QStringList{QStringLiteral("1024 0 250 0 250 CL:C1 :02050001"),
                                    QStringLiteral("2048 200 0 200 0 SC:02050001 CL:C1"),
                                    QStringLiteral("3072 50 0 50 0 SC:02050002 CL:C1")}));
    EXPECT_EQ(k, D.Valore(QStringLiteral("SELECT KMovCon FROM MovContabili WHERE NumOrdine = 1024")).toInt());
    EXPECT_EQ(D.Valore(QStringLiteral("SELECT COUNT(*) FROM MovContabiliT")).toInt(), 1);

    // Nothing to write: true, no row, key 0.
    D.Esegui(QStringLiteral("DELETE FROM MovContabili; DELETE FROM MovContabiliT;"));
    e.ImportoRit = e.CValoreRit = e.ImportoRitAgg = e.CValoreRitAgg = 0;
    k = -1;
    EXPECT_TRUE(D.Modulo->ContabEffetto(e, k));
    EXPECT_EQ(k, 0);
    EXPECT_EQ(D.Valore(QStringLiteral("SELECT COUNT(*) FROM MovContabili")).toInt(), 0);

    // Cash basis: the open item's transit movements follow the bill rows under the same head;
    // only with the module active, its setting and a transit causal of kind 3.
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BCSP")});
    D.Configura(QStringLiteral("BCSP"), QStringLiteral("FlTipoCont=1"));
    EXPECT_TRUE(D.Modulo->IsCausaleTransitoria(QStringLiteral("EFT"), 3));
    EXPECT_FALSE(D.Modulo->IsCausaleTransitoria(QStringLiteral("EFT"), 1));
    EXPECT_FALSE(D.Modulo->IsCausaleTransitoria(QStringLiteral("EF"), 3));
    e = Effetto(QStringLiteral("EFT"));
    ASSERT_TRUE(D.Modulo->ContabEffetto(e, k));
    EXPECT_EQ(Righe(), (QStringList{QStringLiteral("1024 0 1000 0 1000 CL:C1 SC:01030001"),
                                    QStringLiteral("2048 1000 0 1000 0 SC:01030001 CL:C1"),
                                    QStringLiteral("3072 0 220 0 0 SC:02060001 CL:C1"),
                                    QStringLiteral("4096 220 0 0 0 SC:02070001 CL:C1")}));
    EXPECT_EQ(D.Righe(QStringLiteral("SELECT COUNT(DISTINCT KMovConT), MIN(KMovConT) > 0 FROM MovContabili")),
              QStringList{QStringLiteral("1 1")});
    EXPECT_EQ(D.Valore(QStringLiteral("SELECT Note FROM MovContabili WHERE NumOrdine = 3072")).toString(), QStringLiteral("nota"));
    D.Configura(QStringLiteral("BCSP"), QStringLiteral("FlTipoCont=0"));
    EXPECT_FALSE(D.Modulo->IsCausaleTransitoria(QStringLiteral("EFT"), 3));
}

TEST(ContabEffettiRifiuti, SenzaRighe)
{
    struct Caso {
        const char *nome;
        std::function<void(Ditta &, TContEffetti &)> prepara;
        QString avviso;
    };
    const QList<Caso> casi{
        {"causale", [](Ditta &, TContEffetti &e) { e.IdCausale = QStringLiteral("XX"); },
         QStringLiteral("Errore in lettura causale contabile <XX>")},
        {"esercizio", [](Ditta &, TContEffetti &e) { e.DataMovimento = EncodeDate(2030, 1, 1); },
         QStringLiteral("Esercizio contabile con trovato per la data <01/01/2030>")},
        {"segno",
         [](Ditta &d, TContEffetti &) { d.Esegui(QStringLiteral("UPDATE CausaliContab SET Segno = '' WHERE IdCausale = 'EF';")); },
         QStringLiteral("Segno non valido sulla causale contabile <EF>")},
        {"tipo", [](Ditta &, TContEffetti &e) { e.IdTipoMovimento = QStringLiteral("ZZ"); },
         QStringLiteral("Tipo effetto <ZZ> non corretto")},
        {"conto effetti", [](Ditta &, TContEffetti &e) { e.IdTipoMovimento = QStringLiteral("RI"); },
         QStringLiteral("Conto effetti non presente su tipologie movimenti scadenze <RI>")},
        {"conto non valido",
         [](Ditta &d, TContEffetti &) { d.Esegui(QStringLiteral("UPDATE TipiMovScadenze SET IdContoEffetti = '99999999';")); },
         QStringLiteral("Conto effetti <99999999> non valido")},
        {"transito",
         [](Ditta &d, TContEffetti &) {
             d.Configura(QStringLiteral("BPCF"), QStringLiteral("FlContoTransito=1"));
             ContiFissi.VFConto[1].clear();
         },
         QStringLiteral("Conto di transito clienti c/effetti non specificato")},
        // An outcome posted at issue without transit: its bills side would have no account.
        {"esito senza conto", [](Ditta &, TContEffetti &e) { e.FlEsitoEff = true; },
         QStringLiteral("Conto di transito clienti c/effetti non specificato")},
        {"cambio",
         [](Ditta &, TContEffetti &e) {
             e.IdDivisa = QStringLiteral("USD");
             e.Cambio = 0;
         },
         QStringLiteral("Cambio non valido per la divisa <USD>")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // A company of its own for each case: the module's lookups keep what they read.
        Ditta d;
        TContEffetti e = EffettoDi(d);
        c.prepara(d, e);
        int k = -1;
        EXPECT_FALSE(d.Modulo->ContabEffetto(e, k));
        EXPECT_EQ(k, 0);
        EXPECT_EQ(d.Avvisi(), QStringList{c.avviso});
        EXPECT_EQ(d.Valore(QStringLiteral("SELECT COUNT(*) FROM MovContabili")).toInt(), 0);
    }
}
