// The courier movements of delivery notes on a small company: the tariff and bracket chosen, the
// cash-on-delivery fee, the movement's number, the heads that give no movement, deletion and test.
#include "ditta_registri_minori.h"

#include "data/campi.h"

#include <gtest/gtest.h>

namespace
{
struct Corrieri : ::testing::Test {
    DittaRegistriMinori D;
    std::unique_ptr<TXClientTable> Mov = D.Tabella(QStringLiteral("MovCorrieri"), QStringLiteral("KMovCorrieri"),
                                                   QStringLiteral("KMovCorrieri = -1"));
    std::unique_ptr<TXClientTable> Teste = D.Tabella(QStringLiteral("BolleCliTeste"), QStringLiteral("KBolleCliT"),
                                                     QStringLiteral("KBolleCliT = -1"));
    // The head of the delivery note with that key, as the document form holds it.
    TDataSet *Testa(int k)
    {
        EXPECT_TRUE(Teste->Locate(QStringLiteral("KBolleCliT"), k, {}));
        return Teste.get();
    }
    bool Aggiorna(int k, double totale = 0) { return D.Cor->AggiornaMovCorrieri(Mov.get(), Testa(k), 0, totale); }
    QStringList Movimenti()
    {
        return D.Righe(QStringLiteral("SELECT Numero, AnnoMovimento, NumMovimento, IdSpedizione, IdTariffa, PesoLordo, "
                                      "NumeroColli, ImpDirittoFisso, Tariffa, Inoltro, ImpContrassegno, PercIncasso, "
                                      "DirittoIncasso, ImpMinimoGar, NumContrassegno FROM MovCorrieri ORDER BY Numero"));
    }
    int Contatore() { return D.Db.ValoreSQL(QStringLiteral("SELECT Progressivo FROM ProtSpedizioni WHERE Anno = 2025")).toInt(); }
};

TEST_F(Corrieri, TariffaEScaglione)
{
    // 12.5 kg in the bracket of 20 of the tariff valid on 10 March 2025 (not the earlier nor the later).
    ASSERT_TRUE(Aggiorna(1));
    // 0 kg by post: the post's own tariff, its only bracket.
    ASSERT_TRUE(Aggiorna(8));
    EXPECT_EQ(Movimenti(), (QStringList{QStringLiteral("7 2025 41 BRT STD 12.5 3 4 9 1.5 0 0 0 0 "),
                                        QStringLiteral("13 2025 42 PT STD 0 1 1 7 0 0 0 0 0 ")}));
    EXPECT_EQ(Contatore(), 42);
    EXPECT_TRUE(D.Avvisi().isEmpty());
}

TEST_F(Corrieri, DirittoDiIncasso)
{
    // 2 % of 1,000.00 is below the minimum of 25.00: the minimum is charged.
    ASSERT_TRUE(Aggiorna(2, 1000));
    EXPECT_EQ(Movimenti(), QStringList{QStringLiteral("8 2025 41 BRT STD 50 1 4 16 2 1000 2 0 25 C-18")});
    // With a minimum of 15.00 the fee itself; the movement keeps its number, the counter stays.
    D.Esegui(QStringLiteral("UPDATE TariffeSpedT SET ImpMinimoGar = 15 WHERE KTariffaSpedT = 2;"));
    ASSERT_TRUE(Aggiorna(2, 1000));
    EXPECT_EQ(Movimenti(), QStringList{QStringLiteral("8 2025 41 BRT STD 50 1 4 16 2 1000 2 20 0 C-18")});
    EXPECT_EQ(Contatore(), 41);
    // Nothing to collect: no fee, the minimum.
    ASSERT_TRUE(Aggiorna(2, 0));
    EXPECT_EQ(Movimenti(), QStringList{QStringLiteral("8 2025 41 BRT STD 50 1 4 16 2 0 2 0 15 C-18")});
}

TEST_F(Corrieri, NessunMovimento)
{
    // No carrier; a transport type that does not ship; above every bracket; a carrier and a tariff
    // with quotes, found nowhere.
    for (int k : {3, 4})
        EXPECT_TRUE(Aggiorna(k)) << k;
    EXPECT_TRUE(D.Avvisi().isEmpty());
    EXPECT_TRUE(Aggiorna(5));
    EXPECT_TRUE(Aggiorna(7));
    EXPECT_EQ(D.Avvisi(), (QStringList{QStringLiteral("Tariffa non trovata. Documento:2025-1-11\r\nNon verra' generato il "
                                                      "movimento per la gestione corrieri"),
                                       QStringLiteral("Tariffa non trovata. Documento:2025-1-12\r\nNon verra' generato il "
                                                      "movimento per la gestione corrieri")}));
    // A year without its counter: told as information, nothing written.
    D.Ui.MessaggiPersonalizzati.clear();
    EXPECT_FALSE(Aggiorna(6));
    ASSERT_EQ(D.Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(D.Ui.MessaggiPersonalizzati[0].testo, QStringLiteral("Errore in lettura protocolli spedizione"));
    EXPECT_EQ(D.Ui.MessaggiPersonalizzati[0].tipo, TTipoMessaggio::Informazione);
    EXPECT_TRUE(Movimenti().isEmpty());
    EXPECT_EQ(Contatore(), 40);
}

TEST_F(Corrieri, CondizioneDellaTariffa)
{
    const double data = EncodeDate(2025, 3, 10);
    EXPECT_EQ(TDMIBCor::WhereTariffa(D.Db, 0, QStringLiteral("O'K"), QStringLiteral("S'T"), data, 12.5),
              QStringLiteral(" T.TipoOperatore = 0 AND T.IdSpedizione = N'O''K' AND T.IdTariffa = N'S''T' AND "
                             "T.DataValidita <= ") +
                  D.Db.FormatDataSQL(data) + QStringLiteral(" AND R.Quantita >= 12.500"));
    EXPECT_TRUE(TDMIBCor::WhereTariffa(D.Db, 1, QString(), QString(), data, -0.25).endsWith(QStringLiteral(">= -0.250")));
    EXPECT_TRUE(TDMIBCor::WhereTariffa(D.Db, 1, QString(), QString(), data, 1234.5678).endsWith(QStringLiteral(">= 1234.568")));
}

TEST_F(Corrieri, EliminazioneEStato)
{
    EXPECT_EQ(D.Cor->TestMovCorrieri(0, 2025, 1, 7), 0);
    ASSERT_TRUE(Aggiorna(1));
    EXPECT_EQ(D.Cor->TestMovCorrieri(0, 2025, 1, 7), 1);
    EXPECT_EQ(D.Cor->TestMovCorrieri(1, 2025, 1, 7), 0);
    D.Esegui(QStringLiteral("UPDATE MovCorrieri SET DataIncasso = '2025-04-01 00:00:00';"));
    EXPECT_EQ(D.Cor->TestMovCorrieri(0, 2025, 1, 7), 2);

    EXPECT_TRUE(D.Cor->EliminaMovCorrieri(Mov.get(), Testa(1), 0));
    EXPECT_TRUE(Movimenti().isEmpty());
    EXPECT_EQ(D.Cor->TestMovCorrieri(0, 2025, 1, 7), 0);
    EXPECT_FALSE(D.Cor->EliminaMovCorrieri(Mov.get(), Testa(1), 0));
    ASSERT_EQ(D.Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_EQ(D.Ui.MessaggiPersonalizzati[0].testo, QStringLiteral("Errore in lettura movimento corriere"));
    EXPECT_EQ(D.Ui.MessaggiPersonalizzati[0].tipo, TTipoMessaggio::Informazione);
}
} // namespace
