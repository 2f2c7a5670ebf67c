// Bill generation on a small company: the work table's grouping and the rows that follow or are
// left out, then the definitive numbers, the journal entry, the bill rows, the regrouping of the
// open item and the rollback of everything when a bill cannot be posted.
#include "ditta_effetti_emissione.h"

#include "data/campi.h"
#include "data/query.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"

#include <gtest/gtest.h>

using namespace Effetti;

namespace
{
// Instalment rows: customer C1 (grouping) items 2024/10 (instalments 1 and 2, "RB", due 30 April,
// 600 and 400) and 2024/11 (500, same grouping columns), a direct remittance 2024/14 with its
// collection, a "RID" 2024/15 due in May and a draft "TR" (no exposure); customer C2 (no grouping)
// items 2024/12 and 2024/13; a collection on 2024/10/1.
constexpr const char *kScadenze = R"(
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
  DataScadenza, Dare, Avere, DareDiv, AvereDiv, IdDivisa, NumRegistro, NumDocumento, DataDocumento, IdBanca, IdAgenzia,
  IdAgente1, IdContoPres) VALUES
  (1, 1, 2024, 10, 1, 'CL', 'C1', 'RB', '2024-04-30 00:00:00', 600, 0, 600, 0, 'EUR', 1, '77', '2024-02-01 00:00:00', 5, 7, 'A1', ''),
  (2, 1, 2024, 10, 2, 'CL', 'C1', 'RB', '2024-04-30 00:00:00', 400, 0, 400, 0, 'EUR', 1, '77', '2024-02-01 00:00:00', 5, 7, 'A1', ''),
  (3, 1, 2024, 11, 1, 'CL', 'C1', 'RB', '2024-04-30 00:00:00', 500, 0, 500, 0, 'EUR', 1, '78', '2024-02-02 00:00:00', 5, 7, '', ''),
  (4, 1, 2024, 12, 1, 'CL', 'C2', 'RB', '2024-04-30 00:00:00', 300, 0, 300, 0, 'EUR', 1, '79', '2024-02-03 00:00:00', 6, 8, '', ''),
  (5, 1, 2024, 13, 1, 'CL', 'C2', 'RB', '2024-05-31 00:00:00', 200, 0, 200, 0, 'EUR', 1, '80', '2024-02-04 00:00:00', 6, 8, '', ''),
  (6, 1, 2024, 10, 1, 'CL', 'C1', 'AC', '2024-03-01 00:00:00', 0, 100, 0, 100, 'EUR', 1, '77', '2024-02-01 00:00:00', 0, 0, '', ''),
  (7, 1, 2024, 14, 1, 'CL', 'C1', 'RD', '2024-04-30 00:00:00', 90, 0, 90, 0, 'EUR', 1, '81', '2024-02-05 00:00:00', 0, 0, '', ''),
  (8, 1, 2024, 14, 1, 'CL', 'C1', 'AC', '2024-03-02 00:00:00', 0, 90, 0, 90, 'EUR', 1, '81', '2024-02-05 00:00:00', 0, 0, '', ''),
  (9, 1, 2024, 15, 1, 'CL', 'C1', 'RI', '2024-05-31 00:00:00', 700, 0, 700, 0, 'EUR', 1, '82', '2024-02-06 00:00:00', 5, 7, '', ''),
  (11, 1, 2024, 16, 1, 'CL', 'C1', 'TR', '2024-05-31 00:00:00', 50, 0, 50, 0, 'EUR', 1, '83', '2024-02-07 00:00:00', 0, 0, '', '');
)";

struct GeneraEffetti : ::testing::Test {
    Ditta D{QLatin1String(kScadenze)};
    std::unique_ptr<TXTable> Lavoro = D.TabellaLavoro();

    bool Prepara(int raggruppa = 0, const QString &tipo = QString(), const QString &dove = QStringLiteral("S.EsercizioEP = 0"),
                 TDateTime data = EncodeDate(2024, 3, 10))
    {
        return D.Modulo->PreparaTempGenEff(tipo, QStringLiteral("S.TipoScadenza = 1 AND ") + dove, Lavoro.get(),
                                           raggruppa, data);
    }
    QStringList Lavori(const QString &colonne = QStringLiteral("KScadenze, EsercizioEP, ProtocolloEP"))
    {
        return Ditta::Righe(D.Locale, QStringLiteral("SELECT ") + colonne + QStringLiteral(" FROM t_GenEffetti ORDER BY KScadenze"));
    }
    int Contatore() { return D.Valore(QStringLiteral("SELECT ProgrEffettoCli FROM ProtPartite")).toInt(); }
};
} // namespace

TEST_F(GeneraEffetti, PreparazioneRaggruppaESegueIlDocumento)
{
    ASSERT_TRUE(Prepara()) << D.Avvisi().join(QLatin1Char('|')).toStdString();
    // C1 groups its two "RB" items into one bill; the "RID" is a bill of its own; C2 one per row.
    // The collection on 2024/10/1 follows its document's bill; the remittance, its collection and
    // the draft without exposure stay out.
    EXPECT_EQ(Lavori(), (QStringList{QStringLiteral("1 2024 15"), QStringLiteral("2 2024 15"), QStringLiteral("3 2024 15"),
                                     QStringLiteral("4 2024 17"), QStringLiteral("5 2024 18"), QStringLiteral("6 2024 15"),
                                     QStringLiteral("9 2024 16")}));
    // The follower takes the bill's grouping columns; banks only for "RB", "RI", "MV".
    EXPECT_EQ(Lavori(QStringLiteral("KScadenze, IdTipoMovimento, DataScadenza, IdBanca, IdAgenzia")).at(5),
              QStringLiteral("6 RB 2024-04-30 00:00:00 5 7"));
    EXPECT_EQ(Lavori(QStringLiteral("KScadenze, FlScadenza, FlgEffetto, FlgEsposizione, IdBanca")).at(6),
              QStringLiteral("9 1 1 1 5"));
    // The provisional counter is read, never written.
    EXPECT_EQ(Contatore(), 14);

    // No grouping asked: every instalment a bill of its own. A bill type chosen: the others out.
    ASSERT_TRUE(Prepara(1, QStringLiteral("RB")));
    EXPECT_EQ(Ditta::Righe(D.Locale, QStringLiteral("SELECT COUNT(DISTINCT ProtocolloEP), COUNT(*) FROM t_GenEffetti "
                                                     "WHERE FlScadenza = 1")),
              QStringList{QStringLiteral("5 5")});
    EXPECT_EQ(D.Avvisi(), QStringList());

    // A date outside every year: the warning with -1, the work table left empty.
    EXPECT_FALSE(Prepara(0, QString(), QStringLiteral("S.EsercizioEP = 0"), EncodeDate(2030, 1, 1)));
    EXPECT_EQ(D.Avvisi(), QStringList{QStringLiteral("Protocolli partite non trovati per l'esercizio <-1>")});
    EXPECT_EQ(D.Locale.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM t_GenEffetti")).toInt(), 0);
}

TEST_F(GeneraEffetti, GenerazioneContabilizzaERaggruppaLaPartita)
{
    ASSERT_TRUE(Prepara(0, QStringLiteral("RB"), QStringLiteral("S.Esercizio = 2024 AND S.Protocollo IN (10, 12)")));
    // Bill 15 over 2024/10 (1000, with its collection of 100: 900), bill 16 of C2 at 300.
    ASSERT_TRUE(D.Modulo->GeneraEffetti(EncodeDate(2024, 3, 15), 300)) << D.Avvisi().join(QLatin1Char('|')).toStdString();
    // Both numbers taken, the one of the bill at the minimum too.
    EXPECT_EQ(Contatore(), 16);
    const int k = D.Valore(QStringLiteral("SELECT MIN(KMovCon) FROM MovContabili")).toInt();
    EXPECT_EQ(D.Righe(QStringLiteral("SELECT NumOrdine, Dare, Avere, IdConto, EsercizioPart, ProtocolloPart, KEffetto "
                                     "FROM MovContabili ORDER BY NumOrdine")),
              (QStringList{QStringLiteral("1024 0 900 C1 2024 10 202400010"), QStringLiteral("2048 900 0 01030001 0 0 0")}));
    // One bill row per instalment, with its share, the posting's row and descriptions.
    EXPECT_EQ(D.Righe(QStringLiteral("SELECT NumRata, Dare, Avere, Esposizione, EsercizioEP, ProtocolloEP, KMovCon = %1, "
                                     "Descrizione1, Descrizione2, DataMovimento, FlStato, FlEsposizione "
                                     "FROM Scadenze WHERE FlEffetto = 1 ORDER BY NumRata")
                          .arg(k)),
              (QStringList{QStringLiteral("1 0 500 500 2024 15 1 Emissione effetti EFF. N. 2024-15 SC.30/04/24 2024-03-15 00:00:00 0 1"),
                           QStringLiteral("2 0 400 400 2024 15 1 Emissione effetti EFF. N. 2024-15 SC.30/04/24 2024-03-15 00:00:00 0 1")}));
    // The instalment rows carry the bill's number; the bill at the minimum wrote nothing.
    EXPECT_EQ(D.Righe(QStringLiteral("SELECT KScadenze, EsercizioEP, ProtocolloEP FROM Scadenze WHERE KScadenze IN (1, 2, 4, 6)")),
              (QStringList{QStringLiteral("1 2024 15"), QStringLiteral("2 2024 15"), QStringLiteral("4 0 0"),
                           QStringLiteral("6 2024 15")}));
    // Two instalments: the whole open item under the first row's code, its journal rows too.
    EXPECT_EQ(D.Righe(QStringLiteral("SELECT DISTINCT KEffetto FROM Scadenze WHERE Protocollo = 10")),
              QStringList{QStringLiteral("202400010")});
    EXPECT_EQ(D.Avvisi(), QStringList());

    // The documents behind the bill and behind its posting.
    ASSERT_TRUE(D.Modulo->ElencoDocumentiEffetto(2024, 15, 1));
    TDataSet *ep = D.Modulo->DataSet(QStringLiteral("qElencoDocEP"));
    EXPECT_EQ(TestoCampo(ep, QStringLiteral("NumDocumento")) + TestoCampo(ep, QStringLiteral("_TipoDoc")),
              QStringLiteral("77Fattura"));
    ASSERT_TRUE(D.Modulo->ElencoDocumentiKMovCon(k));
    TDataSet *mc = D.Modulo->DataSet(QStringLiteral("qElencoDocMC"));
    EXPECT_EQ(TestoCampo(mc, QStringLiteral("NumDocumento")) + TestoCampo(mc, QStringLiteral("_TipoDoc")),
              QStringLiteral("77Fattura"));
    // The posting's key, not a year: 2024 names no posting.
    EXPECT_FALSE(D.Modulo->ElencoDocumentiKMovCon(2024));
}

TEST_F(GeneraEffetti, SenzaContabilizzazioneRitenutaEUltimaRataNegativa)
{
    D.Configura(QStringLiteral("BPCF"), QStringLiteral("FlContabEffetti=1"));
    // Item 2024/10's second instalment becomes a credit of 200, and 2024/12 carries withholding of 200.
    D.Esegui(QStringLiteral("UPDATE Scadenze SET Dare = 0, Avere = 200, DareDiv = 0, AvereDiv = 200 WHERE KScadenze = 2;"
                            "UPDATE Scadenze SET Dare = 1000, DareDiv = 1000, ImportoRit = 200, CValoreRit = 200 "
                            "WHERE KScadenze = 4;"));
    ASSERT_TRUE(Prepara(0, QStringLiteral("RB"), QStringLiteral("S.Esercizio = 2024 AND S.Protocollo IN (10, 12)")));
    TDataSet *ragg = D.Modulo->DataSet(QStringLiteral("QRaggEffetti"));
    ragg->Open();
    QStringList totali;
    for (; !ragg->Eof(); ragg->Next())
        totali << QString::number(NumeroCampo(ragg, QStringLiteral("TotEffetto")));
    ragg->Close();
    // 600 - 200 - 100 collected; 1000 net of 200 withholding.
    EXPECT_EQ(totali, (QStringList{QStringLiteral("300"), QStringLiteral("800")}));

    ASSERT_TRUE(D.Modulo->GeneraEffetti(EncodeDate(2024, 3, 15), 0));
    EXPECT_EQ(D.Valore(QStringLiteral("SELECT COUNT(*) FROM MovContabili")).toInt(), 0);
    // The last instalment's row is written though negative: the bill rows add up to the bill.
    EXPECT_EQ(D.Righe(QStringLiteral("SELECT Protocollo, NumRata, Dare, Avere, KMovCon, Descrizione1, Descrizione2, "
                                     "DataValuta FROM Scadenze WHERE FlEffetto = 1 ORDER BY Protocollo, NumRata")),
              (QStringList{QStringLiteral("10 1 0 500 0 EMISSIONE EFFETTO EFF. N. 2024-15 2024-04-30 00:00:00"),
                           QStringLiteral("10 2 200 0 0 EMISSIONE EFFETTO EFF. N. 2024-15 2024-04-30 00:00:00"),
                           QStringLiteral("12 1 0 1000 0 EMISSIONE EFFETTO EFF. N. 2024-16 2024-04-30 00:00:00")}));
    EXPECT_EQ(D.Valore(QStringLiteral("SELECT SUM(Avere - Dare) FROM Scadenze WHERE FlEffetto = 1 AND Protocollo = 10")).toDouble(),
              300);
}

TEST_F(GeneraEffetti, UnArrestoAMetaNonLasciaNulla)
{
    // Bill 15 ("RB") posts, bill 16 ("RID", no bills account) cannot: nothing stays.
    ASSERT_TRUE(Prepara(0, QString(), QStringLiteral("S.Esercizio = 2024 AND S.Protocollo IN (10, 15)")));
    const QStringList lavoro = Lavori();
    const QStringList scadenze = D.Righe(QStringLiteral("SELECT * FROM Scadenze ORDER BY KScadenze"));
    EXPECT_FALSE(D.Modulo->GeneraEffetti(EncodeDate(2024, 3, 15), 0));
    EXPECT_EQ(D.Avvisi(), QStringList{QStringLiteral("Conto effetti non presente su tipologie movimenti scadenze <RI>")});
    EXPECT_EQ(Contatore(), 14);
    EXPECT_EQ(D.Valore(QStringLiteral("SELECT Progressivo FROM ProtContabili")).toInt(), 40);
    EXPECT_EQ(D.Valore(QStringLiteral("SELECT COUNT(*) FROM MovContabili")).toInt(), 0);
    EXPECT_EQ(D.Valore(QStringLiteral("SELECT COUNT(*) FROM ContiSaldi")).toInt(), 0);
    EXPECT_EQ(D.Righe(QStringLiteral("SELECT * FROM Scadenze ORDER BY KScadenze")), scadenze);
    EXPECT_EQ(Lavori(), lavoro);
    EXPECT_FALSE(D.Db.InTransaction());
    EXPECT_FALSE(D.Locale.InTransaction());
}

TEST_F(GeneraEffetti, NumeriDefinitiviDopoUnAltroClienteRestanoDistinti)
{
    // Provisional 15 (C1) and 16 (C2); meanwhile another client takes 15. Each bill keeps its rows.
    ASSERT_TRUE(Prepara(0, QStringLiteral("RB"), QStringLiteral("S.Esercizio = 2024 AND S.Protocollo IN (10, 12)")));
    D.Esegui(QStringLiteral("UPDATE ProtPartite SET ProgrEffettoCli = 15;"));
    ASSERT_TRUE(D.Modulo->GeneraEffetti(EncodeDate(2024, 3, 15), 0));
    EXPECT_EQ(D.Righe(QStringLiteral("SELECT IdConto, ProtocolloEP, COUNT(*) FROM Scadenze WHERE FlEffetto = 1 "
                                     "GROUP BY IdConto, ProtocolloEP ORDER BY IdConto")),
              (QStringList{QStringLiteral("C1 16 2"), QStringLiteral("C2 17 1")}));
    EXPECT_EQ(Contatore(), 17);
}
