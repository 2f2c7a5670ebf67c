// The analytic module on a small company: the centres' balances in their three modes, the protocol
// counter, the test of derived movements, the move of a document row's split, and the mends (a
// movement never saved with protocol 0, equal row keys).
#include "ditta_analitica.h"

#include <gtest/gtest.h>

namespace
{
QStringList Saldi(DittaAnalitica &d)
{
    return d.Righe(QStringLiteral("SELECT IdContoCCR, IdContoTp, IdConto, Esercizio, Mese, Dare, Avere FROM ContiCCRSaldi "
                                  "ORDER BY IdContoCCR, IdConto, Esercizio, Mese"));
}

} // namespace

TEST(Analitica, SaldiCentriNeiTreModi)
{
    DittaAnalitica d(QStringLiteral("INSERT INTO ContiCCRSaldi VALUES ('PROD', 'SC', '06010001', 2025, 3, 100, 10);"));
    auto t = d.Tabella(QStringLiteral("ContiCCRSaldi"), QStringLiteral("IdContoCCR;IdContoTp;IdConto;Esercizio;Mese"),
                       QStringLiteral("Esercizio = -1"));
    const QString sc = QStringLiteral("SC"), acq = QStringLiteral("06010001"), prod = QStringLiteral("PROD");
    // Change with the key unchanged: one record, old balance + new - old, at the value decimals.
    ASSERT_TRUE(d.Can->AggiornaSaldiCommesse(t.get(), sc, acq, sc, acq, prod, prod, 2025, 2025, 3, 3, 40.006, 0, 30, 0, 1));
    EXPECT_EQ(Saldi(d), QStringList{QStringLiteral("PROD SC 06010001 2025 3 110.01 10")});
    // Change with a changed key: the old reversed, the new added.
    ASSERT_TRUE(d.Can->AggiornaSaldiCommesse(t.get(), sc, acq, sc, acq, prod, prod, 2025, 2025, 4, 3, 5, 1, 10, 0, 1));
    EXPECT_EQ(Saldi(d), (QStringList{QStringLiteral("PROD SC 06010001 2025 3 100.01 10"),
                                     QStringLiteral("PROD SC 06010001 2025 4 5 1")}));
    // A changed key whose old record is missing: nothing added, a warning, false.
    EXPECT_FALSE(d.Can->AggiornaSaldiCommesse(t.get(), sc, acq, sc, acq, prod, QStringLiteral("VEND"), 2025, 2025, 5, 5, 7,
                                              0, 7, 0, 1));
    EXPECT_EQ(AvvisiAnalitica(d.Ui), QStringList{QStringLiteral(
                                "Errore in storno saldi centri di costo/ricavo. Conto: 06010001 C.costo/ricavo: VEND")});
    // Delete mode needs the old record too; with it, the amounts go away.
    EXPECT_FALSE(d.Can->AggiornaSaldiCommesse(t.get(), {}, {}, sc, acq, {}, prod, 0, 2025, 0, 9, 0, 0, 1, 1, 2));
    ASSERT_TRUE(d.Can->AggiornaSaldiCommesse(t.get(), {}, {}, sc, acq, {}, prod, 0, 2025, 0, 4, 0, 0, 5, 1, 2));
    EXPECT_EQ(Saldi(d), (QStringList{QStringLiteral("PROD SC 06010001 2025 3 100.01 10"),
                                     QStringLiteral("PROD SC 06010001 2025 4 0 0")}));

    // Without balances per account, two accounts of a centre add up in one record.
    d.Bcan(QStringLiteral("FlGesContoCCR"), QStringLiteral("0"));
    d.Esegui(QStringLiteral("DELETE FROM ContiCCRSaldi"));
    ASSERT_TRUE(d.Can->AggiornaSaldiCommesse(t.get(), sc, acq, {}, {}, prod, {}, 2025, 0, 6, 0, 10, 0, 0, 0, 0));
    ASSERT_TRUE(d.Can->AggiornaSaldiCommesse(t.get(), sc, QStringLiteral("06020001"), {}, {}, prod, {}, 2025, 0, 6, 0, 2.5,
                                             0, 0, 0, 0));
    EXPECT_EQ(Saldi(d), QStringList{QStringLiteral("PROD   2025 6 12.5 0")});
}

TEST(Analitica, ProtocolloDellAnno)
{
    DittaAnalitica d;
    auto t = d.Tabella(QStringLiteral("ProtAnalitica"), QStringLiteral("Esercizio"), QStringLiteral("Esercizio = -1"));
    EXPECT_EQ(d.Can->CalcolaProtCommesse(t.get(), 2025), 4);
    EXPECT_EQ(d.Can->CalcolaProtCommesse(nullptr, 2025), 5);
    // The caller's table shows the counter as it now stands.
    EXPECT_EQ(t->FieldByName(QStringLiteral("Progressivo"))->AsInteger(), 4);
    EXPECT_TRUE(d.Ui.MessaggiPersonalizzati.isEmpty());
    // A year without counters: 0 and one warning.
    EXPECT_EQ(d.Can->CalcolaProtCommesse(t.get(), 2030), 0);
    EXPECT_EQ(AvvisiAnalitica(d.Ui), QStringList{QStringLiteral("Protocolli contabilità analitica non trovati per l'esercizio 2030")});
    EXPECT_EQ(d.Valore(QStringLiteral("SELECT Progressivo FROM ProtAnalitica WHERE Esercizio = 2025")).toInt(), 5);
}

TEST(Analitica, CollegamentiDerivati)
{
    DittaAnalitica d(QStringLiteral(R"(
INSERT INTO MovAnaliticaT (KMovComT, Esercizio, Protocollo, DataMovimento, KMovComRif) VALUES
  (1, 2025, 3, '2025-02-01 00:00:00', 0), (2, 2025, 9, '2025-04-30 00:00:00', 11), (3, 2025, 10, '2025-05-31 00:00:00', 12),
  (4, 2025, 11, '2025-06-30 00:00:00', 14);
INSERT INTO MovAnaliticaR (KMovCom, KMovComT, IdContoCCR, FlOriginario) VALUES
  (11, 1, 'TRANS', 0), (12, 1, 'AMM', 0), (13, 1, 'PROD', 0), (14, 1, 'VEND', 0), (21, 2, 'PROD', 1), (31, 3, 'VEND', 2);
)"));
    struct Caso {
        int Rigo;
        bool Messaggi;
        bool Atteso;
        QString Testo;
    };
    const Caso casi[] = {
        {11, true, true,
         QStringLiteral("Il rigo relativo al centro di costo <TRANS> è stato ribaltato generando il movimento 2025-9 del "
                        "30/04/2025\r\nIl movimento derivato deve essere aggiornato manualmente")},
        {12, true, true,
         QStringLiteral("Il rigo relativo al centro di costo <AMM> è stato ripartito generando il movimento 2025-10 del "
                        "31/05/2025\r\nIl movimento derivato deve essere aggiornato manualmente")},
        {11, false, true, {}},
        // No derived movement: false, nothing shown.
        {13, true, false, {}},
        // A derived head whose rows were deleted.
        {14, true, false, {}},
        // A row that does not exist.
        {99, true, false, {}},
    };
    for (const Caso &c : casi) {
        d.Ui.MessaggiPersonalizzati.clear();
        EXPECT_EQ(d.Can->ControllaCollegamenti(c.Rigo, c.Messaggi), c.Atteso) << c.Rigo;
        EXPECT_EQ(AvvisiAnalitica(d.Ui), c.Testo.isEmpty() ? QStringList() : QStringList{c.Testo}) << c.Rigo;
    }
}

TEST(Analitica, RipartizioneDelRigoSpostata)
{
    DittaAnalitica d(QStringLiteral(
        "INSERT INTO ContiCCRDetDoc (KContiCCRDetDoc, KRigoDoc, IdContoCCR, Importo) VALUES (1, 5, 'PROD', 60), "
        "(2, 5, 'VEND', 40), (3, 7, 'AMM', 10);"));
    TXClientDataSet ds;
    ds.SetDBConnection(&d.Db);
    ds.UsaDizionario = false;
    ds.SetCommandText(QStringLiteral("SELECT * FROM ContiCCRDetDoc"));
    ds.Open();
    const auto righe = [&ds] {
        QStringList r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r << ds.FieldByName(QStringLiteral("KRigoDoc"))->AsString();
        return r.join(QLatin1Char(' '));
    };
    ASSERT_TRUE(d.Can->AggiornaContiCCRDDetDoc(&ds, 5, 6));
    EXPECT_EQ(righe(), QStringLiteral("6 6 7"));
    // No record of the old row: true, nothing changed, the dataset left unfiltered.
    ASSERT_TRUE(d.Can->AggiornaContiCCRDDetDoc(&ds, 42, 43));
    EXPECT_FALSE(ds.Filtered());
    EXPECT_TRUE(ds.Filter().isEmpty());
    EXPECT_EQ(righe(), QStringLiteral("6 6 7"));
    // The same key on both sides would never leave the filter: true at once, nothing changed.
    ASSERT_TRUE(d.Can->AggiornaContiCCRDDetDoc(&ds, 6, 6));
    EXPECT_EQ(righe(), QStringLiteral("6 6 7"));
    EXPECT_FALSE(ds.Filtered());
}

TEST(Analitica, MovimentoSimulatoSenzaProtocolloRifiutato)
{
    DittaAnalitica d;
    RichiestaAnalitica r(d);
    // A simulation row of a year without analytic counters.
    r.P.IdCausaleCont.clear();
    r.RigoContabile(QStringLiteral("06030001"), 50, 0);
    r.RigoCont->FieldByName(QStringLiteral("EsercizioComp"))->SetAsInteger(2030);
    EXPECT_FALSE(d.Can->GeneraAnaliticaDaSpese(r.P, r.Risultato));
    EXPECT_EQ(AvvisiAnalitica(d.Ui), QStringList{QStringLiteral("Protocolli contabilità analitica non trovati per l'esercizio 2030")});
    EXPECT_TRUE(r.Risultato.isEmpty());
    EXPECT_EQ(d.Valore(QStringLiteral("SELECT COUNT(*) FROM MovAnaliticaT")).toInt(), 0);
    EXPECT_EQ(r.Teste->State(), dsBrowse);

    // With a counter the simulated head takes its own protocol and is marked as simulated.
    r.RigoCont->FieldByName(QStringLiteral("EsercizioComp"))->SetAsInteger(2025);
    ASSERT_TRUE(d.Can->GeneraAnaliticaDaSpese(r.P, r.Risultato));
    EXPECT_EQ(d.Righe(QStringLiteral("SELECT Esercizio, Protocollo, FlTipoMovimento, FlTipo, Dare FROM MovAnaliticaT")),
              QStringList{QStringLiteral("2025 4 1 1 50")});
}
