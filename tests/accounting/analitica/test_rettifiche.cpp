// The posting of a simulated year-end adjustment on a small company: one entry under one protocol,
// the counterparts, the accrual accounts of the causal, the competence year, the analytic movement
// moved onto the journal row with its balances, the simulation gone; and the refusals, after which
// the caller's rollback leaves the company as it was.
#include "ditta_analitica.h"

#include <gtest/gtest.h>

namespace
{
// One balanced adjustment: row 501 debits 300, rows 502 and 503 credit 200 and 100. Both analytic
// movements hang on row 502: 60 splits its 200 into 120 and 80, and 61 derives from row 601 of
// movement 60 through KMovComRif. The centre balances inserted at the end repeat the analytic rows
// by month (120 and 80 in November, 50 in December), so a posting that moves a row must move its
// balance too.
const char *Simulazione = R"(
INSERT INTO MovSimulazioneT VALUES (50, '2025-01-01 00:00:00', '2025-12-31 00:00:00', 2, 700);
INSERT INTO MovSimulazione (KMovSim, KMovSimT, DataMovimento, EsercizioComp, Descrizione1, Dare, Avere, IdContoTp, IdConto,
  IdOperatore) VALUES
  (501, 50, '2025-12-31 00:00:00', 2025, 'Risconto', 300, 0, 'SC', '01080001', 'ADMIN'),
  (502, 50, '2025-12-31 00:00:00', 2025, 'Risconto affitto', 0, 200, 'SC', '06030001', 'ADMIN'),
  (503, 50, '2025-12-31 00:00:00', 2025, 'Risconto consulenza', 0, 100, 'SC', '06040001', 'ADMIN');
INSERT INTO MovAnaliticaT (KMovComT, Esercizio, EsercizioComp, Protocollo, DataMovimento, IdContoTp, IdConto, KMovSim,
  FlTipoMovimento, FlTipo, Avere, KMovComRif) VALUES
  (60, 2025, 2025, 3, '2025-11-30 00:00:00', 'SC', '06030001', 502, 1, 1, 200, 0),
  (61, 2025, 2025, 4, '2025-12-15 00:00:00', 'SC', '06030001', 502, 1, 1, 50, 601);
INSERT INTO MovAnaliticaR (KMovCom, KMovComT, NumOrdine, DataMovimento, IdContoTp, IdConto, EsercizioComp, IdContoCCR,
  Avere, FlOriginario) VALUES
  (601, 60, 1024, '2025-11-30 00:00:00', 'SC', '06030001', 2025, 'PROD', 120, 0),
  (602, 60, 2048, '2025-11-30 00:00:00', 'SC', '06030001', 2025, 'VEND', 80, 0),
  (611, 61, 1024, '2025-12-15 00:00:00', 'SC', '06030001', 2025, 'TRANS', 50, 1);
INSERT INTO ContiCCRSaldi VALUES ('PROD', 'SC', '06030001', 2025, 11, 0, 120), ('VEND', 'SC', '06030001', 2025, 11, 0, 80),
  ('TRANS', 'SC', '06030001', 2025, 12, 0, 50);
)";

// The adjustments window's datasets, inside its transaction.
struct Finestra {
    // A reference, so the company must be declared before the window and outlive it; the tests
    // keep that order.
    DittaAnalitica &D;
    // The window owns its tables; the posting borrows them through get() and must not keep or free
    // them.
    std::unique_ptr<TXClientTable> Saldi, Prot, SimT, SimR, MovT, MovR, AnT, AnR, SaldiCom;
    explicit Finestra(DittaAnalitica &d) : D(d)
    {
        // The second argument gives the key fields, the third a condition on a key of -1, which
        // the test data never uses. The tables thus start without the records to be posted, and
        // the posting has to reach those by itself.
        Saldi = d.Tabella(QStringLiteral("ContiSaldi"), QStringLiteral("IdContoTp;IdConto;Esercizio"),
                          QStringLiteral("Esercizio = -1"));
        Prot = d.Tabella(QStringLiteral("ProtContabili"), QStringLiteral("Esercizio"), QStringLiteral("Esercizio = -1"));
        SimT = d.Tabella(QStringLiteral("MovSimulazioneT"), QStringLiteral("KMovSimT"), QStringLiteral("KMovSimT = -1"));
        SimR = d.Tabella(QStringLiteral("MovSimulazione"), QStringLiteral("KMovSim"), QStringLiteral("KMovSim = -1"));
        MovT = d.Tabella(QStringLiteral("MovContabiliT"), QStringLiteral("KMovConT"), QStringLiteral("KMovConT = -1"));
        MovR = d.Tabella(QStringLiteral("MovContabili"), QStringLiteral("KMovCon"), QStringLiteral("KMovCon = -1"));
        AnT = d.Tabella(QStringLiteral("MovAnaliticaT"), QStringLiteral("KMovComT"), QStringLiteral("KMovComT = -1"));
        AnR = d.Tabella(QStringLiteral("MovAnaliticaR"), QStringLiteral("KMovCom"), QStringLiteral("KMovCom = -1"));
        SaldiCom = d.Tabella(QStringLiteral("ContiCCRSaldi"), QStringLiteral("IdContoCCR;IdContoTp;IdConto;Esercizio;Mese"),
                             QStringLiteral("Esercizio = -1"));
    }
    // Posts as the window does: committed on success, rolled back on failure.
    bool Contabilizza(const QString &causale, TDateTime data = 0, int kMovSimT = 50, TDataSet *simT = nullptr,
                      TDataSet *simR = nullptr)
    {
        // The transaction belongs to the caller. A refusal may come after some rows have been
        // written, so the posting's result alone decides between keeping the whole entry and
        // dropping it.
        D.Db.StartTransaction();
        // A null simT or simR means the window's own table. Passing another dataset lets a test
        // present a stale list while the rest stays as usual.
        const bool ok = D.Cge->ContabilizzaRettifiche(Saldi.get(), Prot.get(), simT ? simT : SimT.get(),
                                                      simR ? simR : SimR.get(), MovT.get(), MovR.get(), kMovSimT, causale,
                                                      data, AnT.get(), AnR.get(), SaldiCom.get());
        if (ok)
            D.Db.Commit();
        else
            D.Db.Rollback();
        return ok;
    }
};


QStringList Giornale(DittaAnalitica &d)
{
    // The fields of a row are joined by spaces, so an empty IdContropartitaTp shows as two spaces
    // before DIVERSI. Ordering by NumOrdine alone is enough because each test that calls this
    // posts a single entry.
    return d.Righe(QStringLiteral("SELECT Esercizio, Protocollo, NumOrdine, substr(DataMovimento, 1, 10), IdCausale, IdConto, "
                                  "Dare, Avere, IdDivisa, EsercizioComp, KMovSimT, IdContropartitaTp, IdContropartita "
                                  "FROM MovContabili ORDER BY NumOrdine"));
}
} // namespace

TEST(Rettifiche, ContabilizzataInUnMovimento)
{
    DittaAnalitica d(QString::fromUtf8(Simulazione));
    Finestra f(d);
    ASSERT_TRUE(f.Contabilizza(QStringLiteral("RR"))) << AvvisiAnalitica(d.Ui).join(QLatin1Char('\n')).toStdString();
    // One protocol, rows by 1024; the company-wide deferral account becomes the causal's own, in
    // the row and in the counterparts; two accounts on the other side give "DIVERSI".
    EXPECT_EQ(Giornale(d),
              (QStringList{QStringLiteral("2025 8 1024 2025-12-31 RR 01080002 300 0 EUR 2025 -700  DIVERSI"),
                           QStringLiteral("2025 8 2048 2025-12-31 RR 06030001 0 200 EUR 2025 -700 SC 01080002"),
                           QStringLiteral("2025 8 3072 2025-12-31 RR 06040001 0 100 EUR 2025 -700 SC 01080002")}));
    // The comparison of the smallest and largest KMovConT gives 1 when the three rows share one
    // head.
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT COUNT(*), MIN(KMovConT) = MAX(KMovConT) FROM MovContabili")),
              QStringList{QStringLiteral("3 1")});
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT Esercizio, Protocollo, IdCausale, AnnoCompetenza, MeseCompetenza FROM "
                                     "MovContabiliT")),
              QStringList{QStringLiteral("2025 8 RR 2025 12")});
    // The counter stood at 7, so the entry takes 8 and the counter stays on the number just used.
    EXPECT_EQ(d.Valore(QStringLiteral("SELECT Progressivo FROM ProtContabili WHERE Esercizio = 2025")).toInt(), 8);
    // The balance goes to the causal's account 01080002, in line with the journal row; 01080001
    // must not appear here.
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT IdConto, DareCorrente, AvereCorrente FROM ContiSaldi ORDER BY IdConto")),
              (QStringList{QStringLiteral("01080002 300 0"), QStringLiteral("06030001 0 200"),
                           QStringLiteral("06040001 0 100")}));

    // The simulated analytic movement now hangs on the journal row, in its year and month.
    const int rigo = d.Valore(QStringLiteral("SELECT KMovCon FROM MovContabili WHERE NumOrdine = 2048")).toInt();
    // KMovComRif = 0 leaves out the derived movement. The main one gives up its simulated marks
    // (both flags from 1 to 0, KMovSim from 502 to 0) and takes the entry's protocol and date: 3
    // becomes 8, and 30 November becomes 31 December.
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT Esercizio, EsercizioComp, Protocollo, substr(DataMovimento, 1, 10), "
                                     "FlTipoMovimento, FlTipo, KMovCon = %1, KMovSim, Avere FROM MovAnaliticaT WHERE "
                                     "KMovComRif = 0")
                          .arg(rigo)),
              QStringList{QStringLiteral("2025 2025 8 2025-12-31 0 0 1 0 200")});
    // The split by centre is kept, 120 + 80 = 200, while each of its rows takes the new date and
    // the key of the journal row.
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT R.IdContoCCR, R.Avere, R.KMovCon = %1, substr(R.DataMovimento, 1, 10) FROM "
                                     "MovAnaliticaR R INNER JOIN MovAnaliticaT T ON T.KMovComT = R.KMovComT WHERE "
                                     "T.KMovComRif = 0 ORDER BY R.NumOrdine")
                          .arg(rigo)),
              (QStringList{QStringLiteral("PROD 120 1 2025-12-31"), QStringLiteral("VEND 80 1 2025-12-31")}));
    // The movement lives on under a new key, so code that remembers 60 across the posting would
    // find nothing.
    EXPECT_EQ(d.Valore(QStringLiteral("SELECT COUNT(*) FROM MovAnaliticaT WHERE KMovComT = 60")).toInt(), 0);
    // The derived movement is an ordinary one now.
    EXPECT_EQ(d.Valore(QStringLiteral("SELECT FlTipo FROM MovAnaliticaT WHERE KMovComT = 61")).toInt(), 0);
    // Recomputes the balances from the analytic rows instead of listing them. Moving the 120 and
    // 80 from November to December may leave November records at zero, which the rows cannot
    // reproduce, hence the condition on non-zero amounts.
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT IdContoCCR, IdContoTp, IdConto, Esercizio, Mese, Dare, Avere FROM ContiCCRSaldi "
                                     "WHERE Dare <> 0 OR Avere <> 0 ORDER BY 1, 2, 3, 4, 5")),
              d.Righe(QStringLiteral("SELECT IdContoCCR, IdContoTp, IdConto, EsercizioComp, CAST(strftime('%m', "
                                     "DataMovimento) AS INTEGER), SUM(Dare), SUM(Avere) FROM MovAnaliticaR GROUP BY 1, 2, "
                                     "3, 4, 5 ORDER BY 1, 2, 3, 4, 5")));
    // The simulation is gone.
    EXPECT_EQ(d.Valore(QStringLiteral("SELECT COUNT(*) FROM MovSimulazione")).toInt(), 0);
    EXPECT_EQ(d.Valore(QStringLiteral("SELECT COUNT(*) FROM MovSimulazioneT")).toInt(), 0);
    // Causal RR posts without any message, unlike RN, which warns about the analytic movements.
    EXPECT_TRUE(d.Ui.MessaggiPersonalizzati.isEmpty());
}

TEST(Rettifiche, EsercizioPrecedenteEDataDiElaborazione)
{
    DittaAnalitica d(QString::fromUtf8(Simulazione));
    Finestra f(d);
    // The processing date replaces the 31 December of the simulated rows. It also selects the
    // protocol year: the entry is 8 of 2025 although its competence is 2024.
    ASSERT_TRUE(f.Contabilizza(QStringLiteral("RP"), GiornoAn(2025, 12, 20)));
    // Competent for the previous year; the causal has no accrual account of its own.
    EXPECT_EQ(Giornale(d),
              (QStringList{QStringLiteral("2025 8 1024 2025-12-20 RP 01080001 300 0 EUR 2024 -700  DIVERSI"),
                           QStringLiteral("2025 8 2048 2025-12-20 RP 06030001 0 200 EUR 2024 -700 SC 01080001"),
                           QStringLiteral("2025 8 3072 2025-12-20 RP 06040001 0 100 EUR 2024 -700 SC 01080001")}));
    // The account balances follow the competence year, not the year of the entry's date.
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT DISTINCT Esercizio FROM ContiSaldi")), QStringList{QStringLiteral("2024")});
}

TEST(Rettifiche, RifiutiELaFinestraAnnulla)
{
    struct Caso {
        const char *Nome;
        QString Causale;
        // 0 means no processing date, so the simulation's own dates hold.
        TDateTime Data;
        int Chiave;
        QString Avviso;
    };
    // Each case spoils one input and leaves the others good. For example, key 99 has no simulated
    // rows, and 10 January 2030 lies in no accounting year, while a closed year gives the same
    // warning as a printed journal.
    const Caso casi[] = {
        {"causale mancante", QStringLiteral("ZZ"), 0, 50, QStringLiteral("Causale contabile <ZZ> non valida")},
        {"nessuna rettifica", QStringLiteral("RR"), 0, 99, QStringLiteral("Nessuna rettifica selezionata per movimento <99>")},
        {"giorno del giornale stampato", QStringLiteral("RR"), GiornoAn(2024, 3, 31), 50,
         QStringLiteral("Esercizio <2024>: libro giornale già stampato")},
        {"esercizio chiuso", QStringLiteral("RR"), GiornoAn(2023, 6, 30), 50,
         QStringLiteral("Esercizio <2023>: libro giornale già stampato")},
        {"fuori da ogni esercizio", QStringLiteral("RR"), GiornoAn(2030, 1, 10), 50,
         QStringLiteral("Esercizio contabile con trovato per la data <10/01/2030>")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.Nome);
        // A new company for each case, so that neither warnings nor data of an earlier refusal
        // reach the next one.
        DittaAnalitica d(QString::fromUtf8(Simulazione));
        Finestra f(d);
        EXPECT_FALSE(f.Contabilizza(c.Causale, c.Data, c.Chiave));
        // The whole list is compared: a refusal shows its own warning and no second one.
        EXPECT_EQ(AvvisiAnalitica(d.Ui), QStringList{c.Avviso});
        EXPECT_EQ(d.Valore(QStringLiteral("SELECT COUNT(*) FROM MovContabili")).toInt(), 0);
        EXPECT_EQ(d.Valore(QStringLiteral("SELECT COUNT(*) FROM MovSimulazione")).toInt(), 3);
        // The number is not used up by a refusal, so the next entry would still be 8 and the
        // journal would have no gap.
        EXPECT_EQ(d.Valore(QStringLiteral("SELECT Progressivo FROM ProtContabili WHERE Esercizio = 2025")).toInt(), 7);
    }
}

TEST(Rettifiche, SimulazioneCancellataNelFrattempo)
{
    // The window's own lists, read before someone else removed the simulation from them.
    for (const bool testa : {true, false}) {
        SCOPED_TRACE(testa ? "testa" : "rigo");
        DittaAnalitica d(QString::fromUtf8(Simulazione));
        Finestra f(d);
        TXClientDataSet lista;
        lista.SetDBConnection(&d.Db);
        lista.UsaDizionario = false;
        // The database still holds the record and just the list lacks it. The warning for row 503
        // names a key the list never had, so the rows to delete are not taken from the list.
        lista.SetCommandText(testa ? QStringLiteral("SELECT * FROM MovSimulazioneT WHERE KMovSimT <> 50")
                                   : QStringLiteral("SELECT * FROM MovSimulazione WHERE KMovSim <> 503"));
        lista.Open();
        // One dataset is replaced at a time, to tell the failure on the head from the one on a
        // row.
        EXPECT_FALSE(f.Contabilizza(QStringLiteral("RR"), 0, 50, testa ? &lista : nullptr, testa ? nullptr : &lista));
        EXPECT_EQ(AvvisiAnalitica(d.Ui), QStringList{testa ? QStringLiteral("Errore in cancellazione rettifica <50>")
                                                  : QStringLiteral("Errore in cancellazione rigo rettifica <503>")});
        EXPECT_EQ(d.Valore(QStringLiteral("SELECT COUNT(*) FROM MovContabili")).toInt(), 0);
        // Movements 60 and 61 are both still there: a simulation that cannot be deleted must not
        // leave its analytic movements half moved.
        EXPECT_EQ(d.Valore(QStringLiteral("SELECT COUNT(*) FROM MovAnaliticaT")).toInt(), 2);
    }
}

TEST(Rettifiche, UnSoloLatoECausaleSenzaAnalitica)
{
    // SQL reads the old values on the right of both assignments, so the 200 and 100 pass to the
    // debit side before Avere is cleared. All three rows are then debits.
    DittaAnalitica d(QString::fromUtf8(Simulazione) +
                     QStringLiteral("UPDATE MovSimulazione SET Dare = Avere, Avere = 0 WHERE KMovSim <> 501;"));
    Finestra f(d);
    ASSERT_TRUE(f.Contabilizza(QStringLiteral("RN")));
    // No row on the credit side: no counterpart for any row.
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT DISTINCT IdContropartitaTp || '/' || IdContropartita FROM MovContabili")),
              QStringList{QStringLiteral("/DIVERSI")});
    // This warning does not stop the posting, which has already returned true.
    EXPECT_EQ(AvvisiAnalitica(d.Ui), QStringList{QStringLiteral("Attenzione: verranno generati movimenti di analitica con causale "
                                                       "contabile che non gestisce la contabilità analitica")});
}

TEST(Rettifiche, CompetenzaERiferimenti)
{
    // Two kinds of reference to simulation 50 are set up, one in a journal row and one in a
    // simulated row. The journal row with 51 is there to show that other simulations are left
    // alone.
    DittaAnalitica d(QString::fromUtf8(Simulazione) +
                     QStringLiteral("UPDATE MovSimulazione SET KMovSimOri = 50 WHERE KMovSim = 502;"
                                    "INSERT INTO MovContabili (KMovCon, KMovSimT) VALUES (1, 50), (2, 51);"));
    // The same year gives two results because the causal decides: RP belongs to the year before,
    // RR to the year itself.
    EXPECT_EQ(d.Cge->AssegnaEsercizioCompetenza(QStringLiteral("RP"), 2025), 2024);
    EXPECT_EQ(d.Cge->AssegnaEsercizioCompetenza(QStringLiteral("RR"), 2025), 2025);
    try {
        d.Cge->AssegnaEsercizioCompetenza(QStringLiteral("RR"), 2030);
        // Reached when no exception is thrown, which would otherwise let the test pass unnoticed.
        ADD_FAILURE();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Protocolli contabili non trovati per l'esercizio <2030>"));
    }
    // Neither call may change the journal: the first has operation 0, the second a key of -1.
    d.Cge->AzzeraRifSimulazioneOrigine(0, 50);
    d.Cge->AzzeraRifSimulazioneOrigine(1, -1);
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT KMovSimT FROM MovContabili ORDER BY KMovCon")),
              (QStringList{QStringLiteral("50"), QStringLiteral("51")}));
    // The results are checked after both calls, so they show what operations 1 and 2 clear
    // together: the 50 in the journal and the 50 in KMovSimOri.
    d.Cge->AzzeraRifSimulazioneOrigine(1, 50);
    d.Cge->AzzeraRifSimulazioneOrigine(2, 50);
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT KMovSimT FROM MovContabili ORDER BY KMovCon")),
              (QStringList{QStringLiteral("0"), QStringLiteral("51")}));
    EXPECT_EQ(d.Valore(QStringLiteral("SELECT COUNT(*) FROM MovSimulazione WHERE KMovSimOri <> 0")).toInt(), 0);
}
