// The open items of a posted purchase document (instalments, advance, allowance, split payment, a
// credit note on its invoice's item), the credit notes linked to the invoice they refer to, the
// assignment of the supplier's open credit notes and advances, and the accruals and deferrals of
// a posted row, each driven on the accounting company with the run's state set as the run sets it.
#include "erp/support/ditta_contabile_erp.h"
#include "erp/support/stato_acq_prova.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "data/client_table.h"
#include "data/dataset.h"
#include "data/utente_corrente.h"
#include "erp/purchasing/dmis_acq.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace
{
// Invoice 100 of F001 (FA 2025/1/7 of 10 March 2025, the supplier's A/15 of 5 March) posted by
// entry 50, whose supplier row 500 opened the supplier's item 2025/3.
constexpr const char *kPartiteAcqDocumento = R"SQL(
INSERT INTO FattureForTeste (KFattForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore,
                             IdPagamento, IdDivisa, DataDocEsterno, NumDocEsterno, KMovConDoc, IdBanca, IdAgenzia)
VALUES (100, 'FA', 2025, 1, 7, '2025-03-10 00:00:00', 'FO', 'F001', 'RB6090', 'EUR', '2025-03-05 00:00:00', 'A/15',
        500, 3, 4);
INSERT INTO MovContabili (KMovCon, KMovConT, Esercizio, Protocollo, NumOrdine, DataMovimento, IdCausale, Descrizione1,
                          Descrizione2, IdContoTp, IdConto, IdContropartita, Dare, Avere, DareDivisa, AvereDivisa,
                          IdDivisa, Cambio, DataCambio, NumRegistro, NumDocumento, DataDocumento, FlTipoPartita,
                          EsercizioPart, ProtocolloPart, FlOrigine)
VALUES (500, 50, 2025, 3, 1024, '2025-03-10 00:00:00', 'FA', 'Fattura di acquisto', 'Doc. A/15', 'FO', 'F001',
        'DIVERSI', 0, 122, 0, 122, 'EUR', 1, '2025-03-10 00:00:00', 1, 'A/15', '2025-03-05 00:00:00', 2, 2025, 3, 1);
)SQL";

struct PartiteAcq : DittaContabileErp {
    std::unique_ptr<TDMISAcq> Modulo;
    TXClientTable *Testa = nullptr;
    TXClientTable *Righe = nullptr;

    PartiteAcq()
    {
        Esegui(QLatin1String(kPartiteAcqDocumento));
        Modulo.reset(CreaDataModule<TDMISAcq>(nullptr));
        Modulo->SetDatabase(&Db);
        Testa = Modulo->Datasets().TabellaClient(QStringLiteral("tFattureForTeste"));
        Righe = Modulo->Datasets().TabellaClient(QStringLiteral("trsMovCon"));
        Testa->Open();
        Righe->Open();
        // The state the run leaves before the open items of a real posting of invoice 100.
        auto s = TStatoAcqProva::Di(*Modulo);
        s.FlDef = true;
        s.TRigheCont = Righe;
        s.Parametri.TipoDoc = 11;
        s.Parametri.TTeste = Testa;
        s.FlGenPartite = true;
        s.FlPartite = 2;
        s.TipoDocumento = 11;
        s.KMovconBase = 500;
        s.IdFornitore = QStringLiteral("F001");
        s.IdFornitoreTp = QStringLiteral("FO");
        s.IdCausale = QStringLiteral("FA");
        s.DecValore = 2;
        s.ProtCont = 3;
        s.EsercizioPrec = 2024;
        s.SezioneCont = 5;
        Servizi.CgeModulo->LeggiDatiNumEsercizio(2025, s.DatiEsercizio);
    }
    ~PartiteAcq() override { Modulo.reset(); }

    TStatoAcqProva::TStato Stato() { return TStatoAcqProva::Di(*Modulo); }

    void Configura(const QString &modulo, const QString &opzioni, const QString &numero = QStringLiteral("01"))
    {
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = '%1' AND NumConfig = '%2'").arg(modulo, numero));
        Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('%1', '%2', '%3')")
                   .arg(modulo, numero, QString(opzioni).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
        ConfigDitta->Clear();
    }

    // The rows of a statement, one line each, columns joined by "|".
    std::string TestoRighe(const QString &sql)
    {
        QSqlQuery q = Db.Esegui(sql);
        QStringList righe;
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            righe << c.join(QLatin1Char('|'));
        }
        return righe.join(QLatin1Char('\n')).toStdString();
    }

    std::string Scadenze(const QString &where = QStringLiteral("1 = 1"))
    {
        return TestoRighe(QStringLiteral("SELECT Esercizio, Protocollo, NumRata, IdTipoMovimento, "
                                         "substr(DataScadenza, 1, 10), Dare, Avere, DareDiv, AvereDiv, KMovCon, "
                                         "FlScadVista FROM Scadenze WHERE ") +
                          where + QStringLiteral(" ORDER BY KScadenze"));
    }

    // The questions and the information shown, in order.
    QStringList Domande() const
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        return r;
    }

    bool Genera(int kMovconSplit = 0, double splitBase = 0, double splitDiv = 0)
    {
        Testa->Locate(QStringLiteral("KFattForT"), 100, {});
        Righe->Locate(QStringLiteral("KMovCon"), 500, {});
        return Modulo->GeneraScadenze(Testa, Righe, kMovconSplit, splitBase, splitDiv);
    }
};
}  // namespace

TEST_F(PartiteAcq, RateAccontoAbbuonoSplitENotaDiCredito)
{
    struct Caso {
        const char *Nome;
        int TipoDocumento;     // 11 invoice, 12 credit note
        int KFatturaRif;
        int Rata;              // each instalment's amount: a credit note's totals carry its sign
        const char *Totali;    // the document's "TAA" and "SCS" records
        bool Split;
        const char *Attese;
    };
    const Caso casi[] = {
        {"due rate", 11, 0, 61, "", false,
         "2025|3|1|RB|2025-05-09|0|61|0|61|500|0\n2025|3|2|RB|2025-06-08|0|61|0|61|500|0"},
        // The advance and the allowance on the document date, each on its own journal row.
        {"acconto e abbuono", 11, 0, 61, "('TAA', 1, '', 5, 5, 5, 5, 0)", false,
         "2025|3|1|RB|2025-05-09|0|61|0|61|500|0\n2025|3|2|RB|2025-06-08|0|61|0|61|500|0\n"
         "2025|3|1|AN|2025-03-10|5|0|5|0|501|0\n2025|3|1|SC|2025-03-10|5|0|5|0|502|0"},
        // A negative allowance lands on the other side.
        {"abbuono negativo", 11, 0, 61, "('TAA', 1, '', 0, -5, 0, -5, 0)", false,
         "2025|3|1|RB|2025-05-09|0|61|0|61|500|0\n2025|3|2|RB|2025-06-08|0|61|0|61|500|0\n"
         "2025|3|1|SC|2025-03-10|0|5|0|5|502|0"},
        // The split-payment instalments at sight, on the split row.
        {"split payment", 11, 0, 61, "('SCS', 1, 'AC', 22, 0, 22, 0, 1)", true,
         "2025|3|1|RB|2025-05-09|0|61|0|61|500|0\n2025|3|2|RB|2025-06-08|0|61|0|61|500|0\n"
         "2025|3|1|AC|2025-03-10|22|0|22|0|503|1"},
        // A credit note: its totals' amounts change sign and its instalments are credit notes.
        {"nota di credito", 12, 0, -61, "('TAA', 1, '', -5, 0, -5, 0, 0)", false,
         "2025|3|1|NC|2025-05-09|61|0|61|0|500|0\n2025|3|2|NC|2025-06-08|61|0|61|0|500|0\n"
         "2025|3|1|AN|2025-03-10|5|0|5|0|501|0"},
        // Referring to an invoice, it keeps its first instalment only.
        {"nota di credito riferita", 12, 99, -61, "", false, "2025|3|1|NC|2025-05-09|61|0|61|0|500|0"},
    };
    for (const Caso &c : casi) {
        Esegui(QStringLiteral("DELETE FROM Scadenze; DELETE FROM FattureForTot;"));
        Esegui(QStringLiteral("INSERT INTO FattureForTot (KFattForT, TipoRecord, Progressivo, Codice, Importo1, Importo2, "
                              "Controvalore1, Controvalore2, NumRata, Data) VALUES "
                              "(100, 'SCD', 1, 'RB', %1, 0, %1, 0, 1, '2025-05-09 00:00:00'), "
                              "(100, 'SCD', 2, 'RB', %1, 0, %1, 0, 2, '2025-06-08 00:00:00')")
                   .arg(c.Rata));
        if (*c.Totali)
            Esegui(QStringLiteral("INSERT INTO FattureForTot (KFattForT, TipoRecord, Progressivo, Codice, Importo1, "
                                  "Importo2, Controvalore1, Controvalore2, NumRata) VALUES (100, ") +
                   QString::fromUtf8(c.Totali).mid(1));
        Esegui(QStringLiteral("UPDATE FattureForTeste SET KFatturaRif = %1, KMovconAcconto = 501, KMovconAbbuono = 502 "
                              "WHERE KFattForT = 100")
                   .arg(c.KFatturaRif));
        Stato().TipoDocumento = c.TipoDocumento;
        EXPECT_TRUE(c.Split ? Genera(503, 22, 22) : Genera()) << c.Nome;
        EXPECT_EQ(Scadenze(), std::string(c.Attese)) << c.Nome;
    }
    // The instalments' state is worked out from their rows: nothing of them is paid.
    EXPECT_EQ(TestoRighe(QStringLiteral("SELECT DISTINCT FlStato FROM Scadenze")), std::string("0"));
    EXPECT_TRUE(Domande().isEmpty());
}

namespace
{
// Invoice 100's item 2025/3 already holds its two instalments of 61 (journal row 400).
constexpr const char *kPartiteAcqRateFattura = R"SQL(
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
                      DataScadenza, Dare, Avere, DareDiv, AvereDiv, IdDivisa, NumDocumento, DataDocumento, KMovCon)
VALUES (800, 2, 2025, 3, 1, 'FO', 'F001', 'RB', '2025-05-09 00:00:00', 0, 61, 0, 61, 'EUR', 'A/15',
        '2025-03-05 00:00:00', 400),
       (801, 2, 2025, 3, 2, 'FO', 'F001', 'RB', '2025-06-08 00:00:00', 0, 61, 0, 61, 'EUR', 'A/15',
        '2025-03-05 00:00:00', 400);
)SQL";
}  // namespace

TEST_F(PartiteAcq, NotaDiCreditoSullaPartitaDellaFattura)
{
    // A credit note of 61 referring to the invoice whose item its supplier row took: with the
    // open-items setting it is spread over the invoice's instalments, and settles the first.
    Esegui(QLatin1String(kPartiteAcqRateFattura));
    Esegui(QStringLiteral("INSERT INTO FattureForTot (KFattForT, TipoRecord, Progressivo, Codice, Importo1, Controvalore1, "
                          "NumRata, Data) VALUES (100, 'SCD', 1, 'RB', -61, -61, 1, '2025-04-30 00:00:00'), "
                          "(100, 'SCD', 2, 'RB', -10, -10, 2, '2025-05-31 00:00:00')"));
    Esegui(QStringLiteral("UPDATE FattureForTeste SET KFatturaRif = 99 WHERE KFattForT = 100"));
    Stato().TipoDocumento = 12;
    Configura(QStringLiteral("BPCF"), QStringLiteral("FlAssNCFor=2"));
    EXPECT_TRUE(Genera());
    EXPECT_EQ(Scadenze(QStringLiteral("IdTipoMovimento = 'NC'")), std::string("2025|3|1|NC|2025-04-30|61|0|61|0|500|0"));
    EXPECT_EQ(TestoRighe(QStringLiteral("SELECT NumRata, SUM(Dare) - SUM(Avere), MIN(FlStato), MAX(FlStato) FROM Scadenze "
                                        "GROUP BY NumRata ORDER BY NumRata")),
              std::string("1|0|1|1\n2|-61|0|0"));
    EXPECT_TRUE(Domande().isEmpty());
}

TEST_F(PartiteAcq, NoteDiCreditoRiferiteCollegateAllaFattura)
{
    // Credit note 200 refers to invoice 100 and was posted first, on an item of its own; credit
    // note 201 refers to nothing; 200's second item was already assigned.
    Esegui(QLatin1String(kPartiteAcqRateFattura));
    Esegui(QStringLiteral(R"SQL(
INSERT INTO FattureForTeste (KFattForT, IdCausale, Anno, Serie, Numero, IdFornitore, KFatturaRif, KMovConDoc) VALUES
    (200, 'NA', 2025, 1, 3, 'F001', 100, 600), (201, 'NA', 2025, 1, 4, 'F001', 0, 601);
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
                      Dare, Avere, DareDiv, AvereDiv, KMovCon, FlLibero01) VALUES
    (900, 2, 2025, 1, 1, 'FO', 'F001', 'NC', 30, 0, 30, 0, 600, 0),
    (901, 2, 2025, 2, 1, 'FO', 'F001', 'NC', 40, 0, 40, 0, 601, 0),
    (902, 2, 2025, 1, 2, 'FO', 'F001', 'NC', 5, 0, 5, 0, 600, 1);
)SQL"));
    const auto note = [this] {
        return TestoRighe(QStringLiteral("SELECT KScadenze, Esercizio, Protocollo, NumRata, KEffetto, Dare FROM Scadenze "
                                         "WHERE IdTipoMovimento = 'NC' ORDER BY KScadenze"));
    };
    Testa->Locate(QStringLiteral("KFattForT"), 100, {});
    // A simulation stores nothing.
    Stato().FlDef = false;
    EXPECT_TRUE(Modulo->CollegaNoteCreditoRiferite());
    EXPECT_EQ(note(), std::string("900|2025|1|1|0|30\n901|2025|2|1|0|40\n902|2025|1|2|0|5"));
    Stato().FlDef = true;
    EXPECT_TRUE(Modulo->CollegaNoteCreditoRiferite());
    EXPECT_EQ(note(), std::string("900|2025|3|1|202500003|30\n901|2025|2|1|0|40\n902|2025|1|2|0|5"));

    // With the open-items setting the linked note is spread over the invoice's instalments.
    Esegui(QStringLiteral("UPDATE Scadenze SET Esercizio = 2025, Protocollo = 1, KEffetto = 0 WHERE KScadenze = 900"));
    Configura(QStringLiteral("BPCF"), QStringLiteral("FlAssNCFor=2"));
    EXPECT_TRUE(Modulo->CollegaNoteCreditoRiferite()) << Stato().FErrorePartite.toStdString();
    EXPECT_EQ(TestoRighe(QStringLiteral("SELECT Esercizio, Protocollo, NumRata, Dare, FlLibero01 FROM Scadenze WHERE "
                                        "IdTipoMovimento = 'NC' AND KMovCon = 600 ORDER BY Protocollo, NumRata")),
              std::string("2025|1|2|5|1\n2025|3|1|30|1"));
    EXPECT_TRUE(Domande().isEmpty());
}

namespace
{
// F001's open items not yet assigned: credit note 910 (head 210), advance 911, credit note 912 of a
// head that refers to an invoice, credit note 913 whose document already has its split-payment
// credit 914, and what the question never finds: another supplier's note, one in dollars and the
// invoice's own advance 917 (row 501 of its entry 50).
constexpr const char *kPartiteAcqAperte = R"SQL(
INSERT INTO FattureForTeste (KFattForT, IdCausale, Anno, Serie, Numero, IdFornitore, KFatturaRif, KMovConDoc) VALUES
    (210, 'NA', 2025, 1, 1, 'F001', 0, 610), (212, 'NA', 2025, 1, 2, 'F001', 99, 612);
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
                      Dare, Avere, DareDiv, AvereDiv, IdDivisa, NumDocumento, DataDocumento, KMovCon) VALUES
    (910, 2, 2025, 1, 1, 'FO', 'F001', 'NC', 20, 0, 20, 0, 'EUR', 'NC/1', '2025-02-01 00:00:00', 610),
    (911, 2, 2025, 2, 1, 'FO', 'F001', 'AN', 15, 0, 15, 0, 'EUR', 'ANT/1', '2025-02-02 00:00:00', 611),
    (912, 2, 2025, 4, 1, 'FO', 'F001', 'NC', 7, 0, 7, 0, 'EUR', 'NC/2', '2025-02-03 00:00:00', 612),
    (913, 2, 2025, 5, 1, 'FO', 'F001', 'NC', 9, 0, 9, 0, 'EUR', 'NC/9', '2025-02-04 00:00:00', 613),
    (914, 2, 2025, 5, 1, 'FO', 'F001', 'AC', 2, 0, 2, 0, 'EUR', 'NC/9', '2025-02-04 00:00:00', 614),
    (915, 2, 2025, 6, 1, 'FO', 'F002', 'NC', 4, 0, 4, 0, 'EUR', 'NC/5', '2025-02-05 00:00:00', 615),
    (916, 2, 2025, 7, 1, 'FO', 'F001', 'NC', 3, 0, 3, 0, 'USD', 'NC/6', '2025-02-06 00:00:00', 616),
    (917, 2, 2025, 3, 1, 'FO', 'F001', 'AN', 5, 0, 5, 0, 'EUR', 'A/15', '2025-03-05 00:00:00', 501);
INSERT INTO MovContabili (KMovCon, KMovConT, Esercizio, Protocollo, NumOrdine, IdContoTp, IdConto, Dare, Avere,
                          FlTipoPartita, EsercizioPart, ProtocolloPart) VALUES
    (610, 60, 2025, 1, 1024, 'FO', 'F001', 20, 0, 2, 2025, 1),
    (611, 61, 2025, 2, 1024, 'FO', 'F001', 15, 0, 2, 2025, 2),
    (612, 62, 2025, 4, 1024, 'FO', 'F001', 7, 0, 2, 2025, 4),
    (501, 50, 2025, 3, 2048, 'FO', 'F001', 5, 0, 2, 2025, 3);
)SQL";
}  // namespace

TEST_F(PartiteAcq, AssegnazioneNoteDiCreditoEAnticipi)
{
    Esegui(QLatin1String(kPartiteAcqAperte));
    Testa->Locate(QStringLiteral("KFattForT"), 100, {});
    const auto voci = [this] {
        return TestoRighe(QStringLiteral("SELECT KScadenze, Esercizio, Protocollo, NumRata, KEffetto, FlLibero01 FROM "
                                         "Scadenze WHERE KScadenze IN (910, 911, 912) ORDER BY KScadenze"));
    };
    const auto righe = [this] {
        return TestoRighe(QStringLiteral("SELECT KMovCon, EsercizioPart, ProtocolloPart, KEffetto, Dare FROM MovContabili "
                                         "WHERE KMovCon IN (610, 611, 612) ORDER BY KMovCon"));
    };
    struct Caso {
        const char *Nome;
        int TipoAss;  // 1 credit notes, 2 advances, 3 both
        int Risposta; // 0 Yes, 1 No
        const char *Voci;
        const char *Righe;
    };
    const Caso casi[] = {
        {"no", 3, 1, "910|2025|1|1|0|0\n911|2025|2|1|0|0\n912|2025|4|1|0|0",
         "610|2025|1|0|20\n611|2025|2|0|15\n612|2025|4|0|7"},
        // The note of a document referring to an invoice stays with that invoice.
        {"note e anticipi", 3, 0, "910|2025|3|1|202500003|1\n911|2025|3|1|202500003|1\n912|2025|4|1|0|0",
         "610|2025|3|202500003|20\n611|2025|3|202500003|15\n612|2025|4|0|7"},
        {"solo note", 1, 0, "910|2025|3|1|202500003|1\n911|2025|2|1|0|0\n912|2025|4|1|0|0",
         "610|2025|3|202500003|20\n611|2025|2|0|15\n612|2025|4|0|7"},
        {"solo anticipi", 2, 0, "910|2025|1|1|0|0\n911|2025|3|1|202500003|1\n912|2025|4|1|0|0",
         "610|2025|1|0|20\n611|2025|3|202500003|15\n612|2025|4|0|7"},
    };
    for (const Caso &c : casi) {
        Esegui(QStringLiteral("UPDATE Scadenze SET Esercizio = 2025, Protocollo = KScadenze - 909, KEffetto = 0, "
                              "FlLibero01 = 0 WHERE KScadenze IN (910, 911); "
                              "UPDATE MovContabili SET EsercizioPart = 2025, ProtocolloPart = KMovCon - 609, KEffetto = 0 "
                              "WHERE KMovCon IN (610, 611);"));
        Ui.MessaggiPersonalizzati.clear();
        Configura(QStringLiteral("BPCF"), QStringLiteral("FlAssegnaNCANContabFattura=%1").arg(c.TipoAss));
        Ui.RispondiIndice(c.Risposta);
        EXPECT_TRUE(Modulo->AssegnaNoteCreditoAnticipi(Testa, Righe)) << c.Nome << Stato().FErrorePartite.toStdString();
        EXPECT_EQ(Domande(), QStringList{QStringLiteral("Sono stati trovati note di credito e/o anticipi non assegnati per "
                                                        "il fornitore: F001. Vuoi assegnarli al documento n. 7 del "
                                                        "10/03/2025 ? ")})
            << c.Nome;
        EXPECT_EQ(voci(), std::string(c.Voci)) << c.Nome;
        EXPECT_EQ(righe(), std::string(c.Righe)) << c.Nome;
    }

    // Nothing open for the supplier but the invoice's own advance: no question.
    Ui.MessaggiPersonalizzati.clear();
    Esegui(QStringLiteral("UPDATE Scadenze SET FlLibero01 = 1 WHERE IdConto = 'F001' AND KScadenze <> 917"));
    EXPECT_TRUE(Modulo->AssegnaNoteCreditoAnticipi(Testa, Righe));
    EXPECT_TRUE(Domande().isEmpty());
    // The rows given to the invoice's item were already in the balances: nothing is added again.
    EXPECT_EQ(TestoRighe(QStringLiteral("SELECT COUNT(*) FROM ContiSaldi")), std::string("0"));
}

TEST_F(PartiteAcq, PartiteDelDocumentoEdErrori)
{
    Esegui(QLatin1String(kPartiteAcqAperte));
    Esegui(QStringLiteral("INSERT INTO FattureForTot (KFattForT, TipoRecord, Progressivo, Codice, Importo1, Controvalore1, "
                          "NumRata, Data) VALUES (100, 'SCD', 1, 'BB', 122, 122, 1, '2025-04-09 00:00:00')"));
    Configura(QStringLiteral("BPCF"), QStringLiteral("FlAssegnaNCANContabFattura=3"));
    Testa->Locate(QStringLiteral("KFattForT"), 100, {});

    // A simulation writes no open item and asks nothing.
    Stato().FlDef = false;
    Modulo->GeneraPartiteDocumento(Testa, 0, 0, 0);
    EXPECT_EQ(Scadenze(QStringLiteral("KMovCon = 500")), std::string());
    Stato().FlDef = true;

    // A credit note gets its items but neither links nor assignments.
    Stato().TipoDocumento = 12;
    Modulo->GeneraPartiteDocumento(Testa, 0, 0, 0);
    EXPECT_EQ(TestoRighe(QStringLiteral("SELECT IdTipoMovimento FROM Scadenze WHERE KMovCon = 500")), std::string("NC"));
    EXPECT_TRUE(Domande().isEmpty());
    Esegui(QStringLiteral("DELETE FROM Scadenze WHERE KMovCon = 500"));
    Stato().TipoDocumento = 11;

    // The supplier row must be there.
    Stato().KMovconBase = 999;
    EXPECT_THROW(Modulo->GeneraPartiteDocumento(Testa, 0, 0, 0), EAbort);
    ASSERT_EQ(Stato().Risultato.Count(), 1);
    EXPECT_TRUE(Stato().Risultato[0].endsWith(QStringLiteral(" : Errore in lettura movimento contabile fornitore")));
    Stato().KMovconBase = 500;
    Stato().Risultato.Clear();

    // An assignment that fails shows why, and its line aborts the document.
    Esegui(QStringLiteral("DELETE FROM MovContabili WHERE KMovCon = 611"));
    Ui.RispondiIndice(0);
    EXPECT_THROW(Modulo->GeneraPartiteDocumento(Testa, 0, 0, 0), EAbort);
    EXPECT_EQ(Scadenze(QStringLiteral("KMovCon = 500")), std::string("2025|3|1|BB|2025-04-09|0|122|0|122|500|0"));
    const QString errore = QStringLiteral("Errore in assegnazione anticipo. Errore: Rigo contabile anticipo scadenza non "
                                          "trovato");
    EXPECT_TRUE(Domande().contains(errore));
    ASSERT_EQ(Stato().Risultato.Count(), 1);
    EXPECT_TRUE(Stato().Risultato[0].endsWith(QStringLiteral(" : ") + errore));
}

TEST_F(PartiteAcq, RateiERiscontiDiUnRigo)
{
    struct Caso {
        const char *Nome;
        const char *Causale;
        const char *Conto;
        double Dare, Avere;
        const char *Inizio, *Fine; // competence dates, empty for none
        int FlOrigine;
        const char *Attese;        // NumOrdine, account, four amounts, origin, head, currency, rate
    };
    const Caso casi[] = {
        // 1,200 of 1 October 2025 to 30 September 2026 (365 days): 273 of them after 31 December.
        {"risconto attivo", "FA", "0501", 1200, 0, "2025-10-01", "2026-09-30", 1,
         "5120|SC|0801|897.53|0|897.53|0|101|50|EUR|1\n6144|SC|0501|0|897.53|0|897.53|101|50|EUR|1"},
        {"dentro l'esercizio", "FA", "0501", 1200, 0, "2025-02-01", "2025-11-30", 1, ""},
        {"conto di altro tipo", "FA", "0201", 1200, 0, "2025-10-01", "2026-09-30", 1, ""},
        {"senza data di fine", "FA", "0501", 1200, 0, "2025-10-01", "", 1, ""},
        {"importo zero", "FA", "0501", 0, 0, "2025-10-01", "2026-09-30", 1, ""},
        // A revenue on Avere: the first row on Avere.
        {"risconto passivo", "FA", "0601", 0, 1200, "2025-10-01", "2026-09-30", 1,
         "5120|SC|0804|0|897.53|0|897.53|101|50|EUR|1\n6144|SC|0601|897.53|0|897.53|0|101|50|EUR|1"},
        // Wholly after the year's end: all of it, here an allowance row's.
        {"tutto nell'esercizio successivo", "FA", "0501", 100, 0, "2026-01-01", "2026-12-31", 5,
         "5120|SC|0801|100|0|100|0|105|50|EUR|1\n6144|SC|0501|0|100|0|100|105|50|EUR|1"},
        // The previous-year causal accrues up to the previous year's end: 92 of 365 days.
        {"rateo passivo", "FP", "0501", 1200, 0, "2024-10-01", "2025-09-30", 1,
         "5120|SC|0802|302.47|0|302.47|0|101|50|EUR|1\n6144|SC|0501|0|302.47|0|302.47|101|50|EUR|1"},
        {"rateo attivo", "FP", "0601", 0, 1200, "2024-10-01", "2025-09-30", 1,
         "5120|SC|0803|0|302.47|0|302.47|101|50|EUR|1\n6144|SC|0601|302.47|0|302.47|0|101|50|EUR|1"},
    };
    const auto data = [](const char *d) {
        return *d ? QStringLiteral("'%1 00:00:00'").arg(QLatin1String(d)) : QStringLiteral("NULL");
    };
    for (const Caso &c : casi) {
        Esegui(QStringLiteral("DELETE FROM MovContabili WHERE NumOrdine > 1024"));
        Esegui(QStringLiteral("INSERT INTO MovContabili (KMovCon, KMovConT, Esercizio, Protocollo, NumOrdine, "
                              "DataMovimento, IdCausale, IdContoTp, IdConto, Dare, Avere, DareDivisa, AvereDivisa, "
                              "IdDivisa, Cambio, DataInizioComp, DataFineComp, FlOrigine) VALUES (700, 50, 2025, 3, "
                              "2048, '2025-03-10 00:00:00', '%1', 'SC', '%2', %3, %4, %3, %4, 'EUR', 1, %5, %6, %7)")
                   .arg(QLatin1String(c.Causale), QLatin1String(c.Conto))
                   .arg(c.Dare)
                   .arg(c.Avere)
                   .arg(data(c.Inizio), data(c.Fine))
                   .arg(c.FlOrigine));
        ASSERT_TRUE(Righe->Locate(QStringLiteral("KMovCon"), 700, {})) << c.Nome;
        Stato().SezioneCont = 5;
        Modulo->GeneraRateiRisconti(Righe, QLatin1String(c.Causale));
        EXPECT_EQ(TestoRighe(QStringLiteral("SELECT NumOrdine, IdContoTp, IdConto, Dare, Avere, DareDivisa, AvereDivisa, "
                                            "FlOrigine, KMovConT, IdDivisa, Cambio FROM MovContabili WHERE NumOrdine > "
                                            "2048 ORDER BY NumOrdine")),
                  std::string(c.Attese))
            << c.Nome;
        EXPECT_EQ(Stato().SezioneCont, *c.Attese ? 7 : 5) << c.Nome;
    }
}

TEST_F(PartiteAcq, DatiDellaScadenza)
{
    Esegui(QStringLiteral("INSERT INTO Fornitori (IdContoTp, IdConto, RagioneSociale, IdBanca, IdAgenzia, IdContoPresent) "
                          "VALUES ('FO', 'F001', 'Rossi Componenti S.p.A.', 9, 8, 'CC01');"
                          "INSERT INTO FattureForTot (KFattForT, TipoRecord, Progressivo, Codice, Importo1, Controvalore1, "
                          "NumRata, Data) VALUES (100, 'SCD', 1, 'BB', 122, 122, 1, '2025-04-09 00:00:00');"
                          "UPDATE FattureForTeste SET NAMIdRiferimento = 12 WHERE KFattForT = 100;"));
    const auto scadenza = [this] {
        return TestoRighe(QStringLiteral(
            "SELECT TipoScadenza, IdContoTp, IdConto, IdPagamento, NumRegistro, NumDocumento, substr(DataDocumento, 1, 10), "
            "Descrizione1, Descrizione2, substr(DataMovimento, 1, 10), IdDivisa, Cambio, IdContoPres, IdBanca, IdAgenzia, "
            "ProgRifBanca, NAMIdRiferimento, IdAgente1 FROM Scadenze"));
    };
    // The supplier's presentation account when the document has none; the document's bank.
    EXPECT_TRUE(Genera());
    EXPECT_EQ(scadenza(), std::string("2|FO|F001|RB6090|1|A/15|2025-03-05|Fattura di acquisto|Doc. A/15|2025-03-10|EUR|"
                                      "1|CC01|3|4|0|0|"));
    // The document's own account, the contract reference when purchases handle them and the
    // supplier's preferred bank when accounts have several.
    Esegui(QStringLiteral("DELETE FROM Scadenze; UPDATE FattureForTeste SET IdContoPresent = 'CC07' WHERE KFattForT = 100"));
    Configura(QStringLiteral("BNAM"), QStringLiteral("FlGesNAMSACQ=1"));
    Configura(QStringLiteral("BBAS"), QStringLiteral("FlGesNAM=1"), QStringLiteral("00"));
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BNAM")});
    ApplConfig.FlBancheMultiple = true;
    EXPECT_TRUE(Genera());
    EXPECT_EQ(scadenza(), std::string("2|FO|F001|RB6090|1|A/15|2025-03-05|Fattura di acquisto|Doc. A/15|2025-03-10|EUR|"
                                      "1|CC07|9|8|1|12|"));
}

TEST_F(PartiteAcq, RiferimentiAppaltoDelDocumento)
{
    // F001 must deliver its certificate: with module BNAP the posted invoice joins its monthly
    // reference, blocked; without the module nothing is written.
    Esegui(QStringLiteral("INSERT INTO NAPCliFor VALUES ('FO', 'F001', 1);"
                          "INSERT INTO FattureForTot (KFattForT, TipoRecord, Progressivo, Codice, Importo1, Controvalore1, "
                          "NumRata, Data) VALUES (100, 'SCD', 1, 'BB', 122, 122, 1, '2025-04-09 00:00:00');"));
    Configura(QStringLiteral("BNAP"), QStringLiteral("FlModBloccoFat=2\nFlModBloccoPnc=0"));
    Testa->Locate(QStringLiteral("KFattForT"), 100, {});
    const auto riferimenti = [this] {
        return TestoRighe(QStringLiteral("SELECT T.IdConto, T.Anno, T.Mese, T.FlBloccato, D.FlTipoDocumento, D.KTestaDoc "
                                         "FROM NAPMovimentiT T INNER JOIN NAPMovimentiD D ON D.KRifAppalto = T.KRifAppalto"));
    };
    Modulo->GeneraPartiteDocumento(Testa, 0, 0, 0);
    EXPECT_EQ(riferimenti(), std::string());
    Esegui(QStringLiteral("DELETE FROM Scadenze"));
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("BNAP")});
    Modulo->GeneraPartiteDocumento(Testa, 0, 0, 0);
    // The reference holds the entry (50) of the document, by the month of its date.
    EXPECT_EQ(riferimenti(), std::string("F001|2025|3|1|999|50"));
}

TEST_F(PartiteAcq, ScadenzeDiUnaFatturaDelTerzista)
{
    // A subcontractor invoice reads its own totals table by its own key.
    Esegui(QStringLiteral("INSERT INTO CLVFattureTeste (KFattureTT, IdCausale, Anno, Serie, Numero, DataDocumento, "
                          "IdFornitoreTp, IdFornitore, IdPagamento, IdDivisa) VALUES (300, 'FT', 2025, 1, 9, "
                          "'2025-03-10 00:00:00', 'FO', 'F001', 'BB30', 'EUR');"
                          "INSERT INTO CLVFattureTot (KFattureTT, TipoRecord, Progressivo, Codice, Importo1, Controvalore1, "
                          "NumRata, Data) VALUES (300, 'SCD', 1, 'BB', 40, 40, 1, '2025-04-09 00:00:00');"
                          "INSERT INTO FattureForTot (KFattForT, TipoRecord, Progressivo, Codice, Importo1, Controvalore1, "
                          "NumRata, Data) VALUES (300, 'SCD', 1, 'BB', 99, 99, 1, '2025-04-30 00:00:00');"));
    auto teste = std::make_unique<TXClientTable>();
    teste->SetDatabase(&Db);
    teste->SetXTableName(QStringLiteral("CLVFattureTeste"));
    teste->SetIndexFieldNames(QStringLiteral("KFattureTT"));
    teste->SetXWhereVuoto(QStringLiteral("KFattureTT = -1"));
    teste->Open();
    ASSERT_TRUE(teste->Locate(QStringLiteral("KFattureTT"), 300, {}));
    Stato().Parametri.TipoDoc = 21;
    Stato().Parametri.TTeste = teste.get();
    ASSERT_TRUE(Righe->Locate(QStringLiteral("KMovCon"), 500, {}));
    EXPECT_TRUE(Modulo->GeneraScadenze(teste.get(), Righe, 0, 0, 0));
    EXPECT_EQ(Scadenze(), std::string("2025|3|1|BB|2025-04-09|0|40|0|40|500|0"));
}
