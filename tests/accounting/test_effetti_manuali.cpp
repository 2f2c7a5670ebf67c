// Customer bills outside bill generation on a small company: the exposure of an open item, the
// linking of a manual bill to the instalments of an invoice (re-issue rows, states, regrouping, the
// question per customer, the transaction), the re-issue test and the lists the caller passes.
#include "ditta_effetti.h"

#include "context/routine_numeriche.h"
#include "data/client_dataset.h"
#include "data/query.h"
#include "ditta_sql_server_finta.h"
#include "server_tds_finto.h"



namespace
{
// Open item 2024/7 of C1: bills on instalments 1 and 2 (one posted with withholding, one not
// posted, one settled by its outcome) and a plain document row with exposure that is no bill.
constexpr const char *kEsposizione = R"(
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
  DataScadenza, DataMovimento, Esposizione, EsposizioneDiv, Avere, AvereDiv, ImportoRit, CValoreRit, KMovCon, FlEffetto,
  EsitoEffetto, DataEsito)
VALUES (1, 1, 2024, 7, 1, 'CL', 'C1', 'RB', '2024-05-01 00:00:00', '2024-04-01 00:00:00', 1000, 1000, 1000, 1000, 200,
          200, 50, 1, 0, NULL),
  (2, 1, 2024, 7, 2, 'CL', 'C1', 'RB', '2024-06-01 00:00:00', '2024-04-15 00:00:00', 300, 300, 300, 300, 0, 0, 0, 1, 0,
          NULL),
  (3, 1, 2024, 7, 2, 'CL', 'C1', 'RB', '2024-06-01 00:00:00', '2024-04-20 00:00:00', 0, 0, 400, 400, 0, 0, 51, 1, 1,
          '2024-06-10 00:00:00'),
  (4, 1, 2024, 7, 1, 'CL', 'C1', 'RB', '2024-05-01 00:00:00', '2024-04-01 00:00:00', 999, 999, 0, 0, 0, 0, 50, 0, 0, NULL);
)";

struct Esposizione : DittaEffetti::Ditta {
    Esposizione() : Ditta(kEsposizione) {}
};

TEST_F(Esposizione, PerRataDataContabilizzazioneEGiorni)
{
    struct Caso {
        const char *Nome;
        int NumRata;
        TDateTime DataTest, DataInizio;
        bool GesNoCont, CalcoloAData;
        const char *Giorni;
        double Cvl, Div, CvlNoCont;
    };
    const TDateTime giugno = EncodeDate(2024, 6, 1);
    const Caso casi[] = {
        // Net of withholding: 1,000 - 200 and 300.
        {"tutte", 0, giugno, 0, false, false, "", 1100, 1100, 0},
        {"non contabilizzati a parte", 0, giugno, 0, true, false, "", 800, 800, 300},
        {"una rata", 2, giugno, 0, false, false, "", 300, 300, 0},
        {"dalla data di movimento", 0, giugno, EncodeDate(2024, 4, 10), false, false, "", 300, 300, 0},
        // Due 11 days before the test date: out; 10 days: in.
        {"scaduto da 11 giorni", 0, EncodeDate(2024, 5, 12), 0, false, false, "GiorniScadenza=10", 300, 300, 0},
        {"scaduto da 10 giorni", 0, EncodeDate(2024, 5, 11), 0, false, false, "GiorniScadenza=10", 1100, 1100, 0},
        // At a date: the bill settled on 10 June was still out on 5 June.
        {"alla data prima dell'esito", 0, EncodeDate(2024, 6, 5), 0, false, true, "", 1500, 1500, 0},
        {"alla data dopo l'esito", 0, EncodeDate(2024, 6, 20), 0, false, true, "", 1100, 1100, 0},
    };
    for (const Caso &c : casi) {
        Configura("BPCF", "01", c.Giorni);
        double cvl = -1, div = -1, cvlNo = -1, divNo = -1;
        Modulo->CalcolaEsposizione(2024, 7, c.NumRata, c.DataTest, c.DataInizio, 0, cvl, div, cvlNo, divNo, c.GesNoCont,
                                   c.CalcoloAData);
        EXPECT_DOUBLE_EQ(cvl, c.Cvl) << c.Nome;
        EXPECT_DOUBLE_EQ(div, c.Div) << c.Nome;
        EXPECT_DOUBLE_EQ(cvlNo, c.CvlNoCont) << c.Nome;
        EXPECT_DOUBLE_EQ(divNo, c.CvlNoCont) << c.Nome;
    }
}

// C1's invoice 2024/7 in three instalments (keys 9, 10, 11) and a manual bill 2024/15 of 1,000
// (its own item 2024/90: the customer's row and the bill row, posted on journal row 60); C2 and
// "D'Angelo" with an instalment and a manual bill each; journal rows of the items.
constexpr const char *kManuali = R"(
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
  DataScadenza, Dare, Avere, Esposizione, DareDiv, AvereDiv, EsposizioneDiv, EsercizioEP, ProtocolloEP, FlEffetto,
  FlOrigine, KMovCon, Descrizione1, Descrizione2, NumDocumento, DataMovimento, KEffetto)
VALUES (9, 1, 2024, 7, 1, 'CL', 'C1', 'FT', '2024-06-30 00:00:00', 600, 0, 0, 600, 0, 0, 0, 0, 0, 0, 70, 'FATTURA', '', '15',
          '2024-05-31 00:00:00', 0),
  (10, 1, 2024, 7, 2, 'CL', 'C1', 'FT', '2024-07-31 00:00:00', 500, 0, 0, 500, 0, 0, 0, 0, 0, 0, 70, 'FATTURA', '', '15',
          '2024-05-31 00:00:00', 0),
  (11, 1, 2024, 7, 3, 'CL', 'C1', 'FT', '2024-08-31 00:00:00', 200, 0, 0, 200, 0, 0, 0, 0, 0, 0, 70, 'FATTURA', '', '15',
          '2024-05-31 00:00:00', 0),
  (20, 1, 2024, 90, 1, 'CL', 'C1', 'RB', '2024-07-31 00:00:00', 1000, 0, 0, 1000, 0, 0, 2024, 15, 0, 2, 0, '', '', 'M1',
          '2024-05-10 00:00:00', 0),
  (21, 1, 2024, 90, 1, 'CL', 'C1', 'RB', '2024-07-31 00:00:00', 0, 1000, 1000, 0, 1000, 1000, 2024, 15, 1, 2, 60,
          'EFF. MANUALE', 'N. 15', 'M1', '2024-05-10 00:00:00', 0),
  (30, 1, 2024, 8, 1, 'CL', 'C2', 'FT', '2024-06-30 00:00:00', 100, 0, 0, 100, 0, 0, 0, 0, 0, 0, 71, '', '', '16',
          '2024-05-31 00:00:00', 0),
  (31, 1, 2024, 91, 1, 'CL', 'C2', 'RB', '2024-06-30 00:00:00', 100, 0, 0, 100, 0, 0, 2024, 16, 0, 2, 0, '', '', 'M2',
          '2024-05-10 00:00:00', 0),
  (32, 1, 2024, 91, 1, 'CL', 'C2', 'RB', '2024-06-30 00:00:00', 0, 100, 100, 0, 100, 100, 2024, 16, 1, 2, 61, '', '',
          'M2', '2024-05-10 00:00:00', 0),
  (40, 1, 2024, 9, 1, 'CL', 'D''Angelo', 'FT', '2024-06-30 00:00:00', 50, 0, 0, 50, 0, 0, 0, 0, 0, 0, 72, '', '', '17',
          '2024-05-31 00:00:00', 0),
  (41, 1, 2024, 92, 1, 'CL', 'D''Angelo', 'RB', '2024-06-30 00:00:00', 80, 0, 0, 80, 0, 0, 2024, 17, 0, 2, 0, '', '',
          'M3', '2024-05-10 00:00:00', 0),
  (42, 1, 2024, 92, 1, 'CL', 'D''Angelo', 'RB', '2024-06-30 00:00:00', 0, 80, 80, 0, 80, 80, 2024, 17, 1, 2, 62, '', '',
          'M3', '2024-05-10 00:00:00', 0),
  (50, 1, 2024, 10, 1, 'CL', 'C3', 'FT', '2024-06-30 00:00:00', 70, 0, 0, 70, 0, 0, 0, 0, 0, 0, 73, '', '', '18',
          '2024-05-31 00:00:00', 0);
INSERT INTO MovContabili (KMovCon, FlTipoPartita, EsercizioPart, ProtocolloPart) VALUES (70, 1, 2024, 7), (60, 1, 2024, 90),
  (71, 1, 2024, 8), (99, 2, 2024, 7);
)";

struct EffettiManuali : DittaEffetti::Ditta {
    EffettiManuali() : Ditta(kManuali) {}
    TDataSet *Scadenze() { return Modulo->DataSet(QStringLiteral("cdsScadenzeDaAss")); }
    TDataSet *Effetti() { return Modulo->DataSet(QStringLiteral("cdsEffettiManuali")); }
    // The values of a column over the rows of a dataset, in their order.
    static QString Colonna(TDataSet *ds, const char *campo)
    {
        QStringList r;
        for (ds->First(); !ds->Eof(); ds->Next())
            r << ds->FieldByName(QLatin1String(campo))->AsString();
        return r.join(QLatin1Char(' '));
    }
    QString RigheRS()
    {
        return Righe(QStringLiteral("SELECT Esercizio, Protocollo, NumRata, IdConto, EsercizioEP, ProtocolloEP, "
                                    "date(DataScadenza), Avere, Esposizione, KMovCon, Descrizione1, FlOrigine, FlStato, "
                                    "FlEsposizione FROM Scadenze WHERE IdTipoMovimento = 'RS' ORDER BY KScadenze"));
    }
};

TEST_F(EffettiManuali, ListeDelleChiaviEDeiClientiSonoElenchi)
{
    struct Caso {
        const char *Clienti, *Chiavi;
        bool Esito;
        const char *Rate, *Effetti;
    };
    const Caso casi[] = {
        {"C1", "9,10", true, "9 10", "2024/15"},
        // Key 10 and customer C2 lie between those listed: neither is read.
        {"C1|C3", "9, 11", true, "9 11", "2024/15"},
        {"C1|C3", "", true, "9 50 10 11", "2024/15"},
        {"|C1|", "11", true, "11", "2024/15"},
        {"D'Angelo", "", true, "40", "2024/17"},
        // Customer C3 has no manual bill.
        {"C3", "", false, "50", ""},
        {"", "9", false, "", ""},
    };
    for (const Caso &c : casi) {
        EXPECT_EQ(Modulo->EffettiManuali_LeggiScadenze(QString::fromUtf8(c.Clienti), QLatin1String(c.Chiavi)), c.Esito)
            << c.Clienti << " " << c.Chiavi;
        if (!*c.Clienti)
            continue;
        EXPECT_EQ(Colonna(Scadenze(), "KScadenze"), QLatin1String(c.Rate)) << c.Clienti << " " << c.Chiavi;
        QStringList effetti;
        for (Effetti()->First(); !Effetti()->Eof(); Effetti()->Next())
            effetti << Effetti()->FieldByName(QStringLiteral("EsercizioEP"))->AsString() + QLatin1Char('/') +
                           Effetti()->FieldByName(QStringLiteral("ProtocolloEP"))->AsString();
        EXPECT_EQ(effetti.join(QLatin1Char(' ')), QLatin1String(c.Effetti)) << c.Clienti;
    }
    EXPECT_TRUE(Avvisi().isEmpty());
    // A key that is no whole number changes no statement: refused with a message.
    const std::pair<const char *, const char *> errate[] = {{"x", "x"}, {"9,1 OR 1=1", "1 OR 1=1"}, {"9;10", "9;10"}};
    for (const auto &[chiavi, parte] : errate) {
        EXPECT_FALSE(Modulo->EffettiManuali_LeggiScadenze(QStringLiteral("C1"), QLatin1String(chiavi))) << chiavi;
        EXPECT_EQ(Avvisi(), QStringList{QStringLiteral("Chiave della scadenza non valida <%1>").arg(QLatin1String(parte))})
            << chiavi;
    }
}

TEST_F(EffettiManuali, UnEffettoSuDueRateConRiemissioniStatiERaggruppamento)
{
    ASSERT_TRUE(Modulo->EffettiManuali_LeggiScadenze(QStringLiteral("C1"), QStringLiteral("9,10")));
    EXPECT_EQ(Modulo->CheckRiemissione(2024, 15), 0);
    auto t = Tabella("Scadenze", "KScadenze");
    ASSERT_TRUE(Modulo->EffettiManuali_SalvaAssegnazione(1, t.get(), QStringLiteral("C1"), false));
    EXPECT_TRUE(Avvisi().isEmpty());
    EXPECT_FALSE(Db.InTransaction());
    // 600 to the first instalment, the other 400 to the second: the bill's number, due date and
    // journal row; credit and exposure on the instalment.
    EXPECT_EQ(RigheRS(), QStringLiteral("2024|7|1|C1|2024|15|2024-07-31|600|600|60|EFF. MANUALE|2|0|1\n"
                                        "2024|7|2|C1|2024|15|2024-07-31|400|400|60|EFF. MANUALE|2|0|1"));
    // The bill's other row takes its journal row.
    EXPECT_EQ(Righe(QStringLiteral("SELECT KMovCon, Descrizione1, Descrizione2 FROM Scadenze WHERE KScadenze = 20")),
              QStringLiteral("60|EFF. MANUALE|N. 15"));
    // The datasets: the bill used up, 100 left on the second instalment; no filter left.
    EXPECT_FALSE(Effetti()->Filtered());
    EXPECT_FALSE(Scadenze()->Filtered());
    ASSERT_TRUE(Effetti()->Locate(QStringLiteral("ProtocolloEP"), 15, {}));
    EXPECT_DOUBLE_EQ(Effetti()->FieldByName(QStringLiteral("ResiduoE"))->AsFloat(), 0);
    EXPECT_DOUBLE_EQ(Effetti()->FieldByName(QStringLiteral("ImportoAss"))->AsFloat(), 1000);
    ASSERT_TRUE(Scadenze()->Locate(QStringLiteral("KScadenze"), 10, {}));
    EXPECT_DOUBLE_EQ(Scadenze()->FieldByName(QStringLiteral("ResiduoS"))->AsFloat(), 100);
    EXPECT_DOUBLE_EQ(Scadenze()->FieldByName(QStringLiteral("ImportoAss"))->AsFloat(), 400);
    // Invoice and manual bill under one code (the invoice's own item: its rows had none), the
    // journal rows of both items with them; the supplier's item 2024/7 untouched.
    EXPECT_EQ(Righe(QStringLiteral("SELECT DISTINCT Protocollo, KEffetto FROM Scadenze WHERE Protocollo IN (7, 90) "
                                   "ORDER BY 1")),
              QStringLiteral("7|202400007\n90|202400007"));
    EXPECT_EQ(Righe(QStringLiteral("SELECT KMovCon, KEffetto FROM MovContabili ORDER BY KMovCon")),
              QStringLiteral("60|202400007\n70|202400007\n71|0\n99|0"));
    // The bill now carries re-issue rows of manual origin.
    EXPECT_EQ(Modulo->CheckRiemissione(2024, 15), 3);
    Esegui(QStringLiteral("UPDATE Scadenze SET FlOrigine = 0 WHERE KScadenze = (SELECT MIN(KScadenze) FROM Scadenze "
                          "WHERE IdTipoMovimento = 'RS')"));
    EXPECT_EQ(Modulo->CheckRiemissione(2024, 15), 1);
    EXPECT_EQ(Modulo->CheckRiemissione(2024, 16), 0);
}

TEST_F(EffettiManuali, DomandaPerClientePrimaDellaTransazioneEImpostazioni)
{
    const QString domanda = QStringLiteral("Attenzione: per il cliente <%1> sono stati trovati effetti inseriti "
                                           "manualmente che devono essere associati a fattura. Vuoi associarlo alle "
                                           "fatture che stai contabilizzando ?");
    auto t = Tabella("Scadenze", "KScadenze");
    // Nothing assigned: the empty transaction committed, nothing asked.
    ASSERT_TRUE(Modulo->EffettiManuali_LeggiScadenze(QStringLiteral("C1|C2"), QString()));
    EXPECT_TRUE(Modulo->EffettiManuali_SalvaAssegnazione(2, t.get(), QStringLiteral("C1|C2"), false));
    EXPECT_FALSE(Db.InTransaction());
    EXPECT_EQ(RigheRS(), QString());
    EXPECT_TRUE(Avvisi().isEmpty());

    // Asked per customer: no for C1, yes for C2 ("D'Angelo" as written).
    Ui.RispondiIndice(1);
    Ui.RispondiIndice(0);
    Ui.RispondiIndice(0);
    ASSERT_TRUE(Modulo->EffettiManuali_LeggiScadenze(QStringLiteral("C1|C2|D'Angelo"), QString()));
    EXPECT_TRUE(Modulo->EffettiManuali_SalvaAssegnazione(0, t.get(), QStringLiteral("C1|C2|D'Angelo"), false));
    EXPECT_EQ(Avvisi(), (QStringList{domanda.arg(QStringLiteral("C1")), domanda.arg(QStringLiteral("C2")),
                                     domanda.arg(QStringLiteral("D'Angelo"))}));
    EXPECT_EQ(Righe(QStringLiteral("SELECT IdConto, Avere FROM Scadenze WHERE IdTipoMovimento = 'RS' ORDER BY 1")),
              QStringLiteral("C2|100\nD'Angelo|50"));

    // Ticked rows only, never asked: C1's third instalment alone takes 200 of the bill.
    ASSERT_TRUE(Modulo->EffettiManuali_LeggiScadenze(QStringLiteral("C1"), QString()));
    ASSERT_TRUE(Scadenze()->Locate(QStringLiteral("KScadenze"), 11, {}));
    Scadenze()->Edit();
    Scadenze()->FieldByName(QStringLiteral("FlSelezione"))->SetAsInteger(1);
    Scadenze()->Post();
    Effetti()->First();
    Effetti()->Edit();
    Effetti()->FieldByName(QStringLiteral("FlSelezione"))->SetAsInteger(1);
    Effetti()->Post();
    // Inside the caller's transaction: left open for the caller.
    Db.StartTransaction();
    EXPECT_TRUE(Modulo->EffettiManuali_SalvaAssegnazione(0, t.get(), QStringLiteral("C1"), true));
    EXPECT_TRUE(Db.InTransaction());
    Db.Commit();
    EXPECT_TRUE(Avvisi().isEmpty());
    EXPECT_EQ(Righe(QStringLiteral("SELECT NumRata, Avere FROM Scadenze WHERE IdTipoMovimento = 'RS' AND IdConto = "
                                   "'C1'")),
              QStringLiteral("3|200"));
}

TEST_F(EffettiManuali, UnErroreAnnullaSoloLaTransazioneAvviata)
{
    // The journal rows cannot be regrouped: nothing of the customer's is kept.
    Esegui(QStringLiteral("DROP TABLE MovContabili"));
    auto t = Tabella("Scadenze", "KScadenze");
    ASSERT_TRUE(Modulo->EffettiManuali_LeggiScadenze(QStringLiteral("C1"), QStringLiteral("9,10")));
    EXPECT_FALSE(Modulo->EffettiManuali_SalvaAssegnazione(1, t.get(), QStringLiteral("C1"), false));
    const QStringList avvisi = Avvisi();
    ASSERT_FALSE(avvisi.isEmpty());
    EXPECT_EQ(avvisi.last(), QStringLiteral("Errore in raggruppamento partite"));
    EXPECT_FALSE(Db.InTransaction());
    EXPECT_EQ(RigheRS(), QString());
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Scadenze WHERE KEffetto <> 0")).toInt(), 0);
    EXPECT_FALSE(Effetti()->Filtered());
    EXPECT_FALSE(Scadenze()->Filtered());
}

TEST(DividiInLista, PartiSpogliate)
{
    QStringList l{QStringLiteral("vecchio")};
    EXPECT_EQ(DividiInLista(QString(), QStringLiteral(","), l), 0);
    EXPECT_TRUE(l.isEmpty());
    EXPECT_EQ(DividiInLista(QStringLiteral(" 9, 15 ,"), QStringLiteral(","), l), 3);
    EXPECT_EQ(l, (QStringList{QStringLiteral("9"), QStringLiteral("15"), QString()}));
    EXPECT_EQ(DividiInLista(QStringLiteral("|C1|D'Angelo"), QStringLiteral("|"), l), 3);
    EXPECT_EQ(l, (QStringList{QString(), QStringLiteral("C1"), QStringLiteral("D'Angelo")}));
}

// The conditions as SQL Server receives them: lists, never ranges; codes as Unicode literals.
TEST(EffettiManualiSQLServer, CondizioniDagliElenchi)
{
    using TDS = TServerTDSFinto;
    UiScriptata ui;
    TDS server;
    TXDatabase db;
    ImpostaDittaSQLServer(db, server, QStringLiteral("DittaEffettiTDS"));
    TDMIBPCF m;
    m.SetDatabase(&db);
    EXPECT_FALSE(m.EffettiManuali_LeggiScadenze(QStringLiteral("C1|D'Angelo"), QStringLiteral("15, 9")));
    const QStringList scadenze = server.TestiUniformi(QStringLiteral("vSaldiRate"));
    ASSERT_EQ(scadenze.size(), 1);
    EXPECT_TRUE(scadenze[0].endsWith(
        QStringLiteral("WHERE S.TipoScadenza = 1 AND S.EsercizioEP = 0 AND S.ProtocolloEP = 0 AND S.FlStato = 0 AND "
                       "TS.FlScadenza = 1 AND S.KScadenze IN ( 9 ,15 ) AND S.IdConto IN ( N'C1' ,N'D''Angelo' ) "
                       "ORDER BY S.DataScadenza")))
        << scadenze[0].toStdString();
    const QStringList effetti = server.TestiUniformi(QStringLiteral("ResiduoE"));
    ASSERT_EQ(effetti.size(), 1);
    EXPECT_TRUE(effetti[0].contains(QStringLiteral("WHERE S.TipoScadenza = 1 AND S.FlOrigine = 2 AND S.FlEffetto = 0 AND "
                                                   "S.IdConto IN ( N'C1' ,N'D''Angelo' ) GROUP BY")))
        << effetti[0].toStdString();

    double a = 0, b = 0, c = 0, d = 0;
    m.CalcolaEsposizione(2024, 7, 2, EncodeDate(2024, 6, 5), EncodeDate(2024, 4, 1), 0, a, b, c, d, false, true);
    const QStringList esposizione = server.TestiUniformi(QStringLiteral("CValoreRit, Avere"));
    ASSERT_EQ(esposizione.size(), 1) << server.TestiUniformi(QStringLiteral("Scadenze")).join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(esposizione[0].endsWith(QStringLiteral("AND Protocollo = 7 AND DataMovimento >= '04/01/2024' AND NumRata "
                                                       "= 2 AND FlEffetto = 1 AND AvereDiv <> 0.00 AND ( EsitoEffetto = "
                                                       "0 OR DataEsito IS NULL OR DataEsito > '06/05/2024' )")))
        << esposizione[0].toStdString();
}
} // namespace
