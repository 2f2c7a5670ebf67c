// Production requests raised by customer orders on a fixture company: generation, the update that
// follows the orders, the cancellation of production orders, the row's production code, the units
// linked, with a scripted work-cycle service.
#include "ditta_erp.h"

#include "context/routine_dataset.h"
#include "context/servizi_magazzino.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "erp/production/dmis_prb.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace
{
// The alternative the work-cycle module would give: 7 for every product.
struct CicliRichieste : IServiziCicli {
    // One switch answers both ModuloProduzione_Attivo and Produzione_Attivo, so a test turns
    // production off by clearing it. MagazzinoFasi_Attivo stays true whatever this holds.
    bool Attivo = true;
    // Log of the TrovaAlternativa calls in call order, one text per call as
    // product/variant/customer. A call without a variant leaves two slashes together, as in
    // SEDIA//C001.
    QStringList Alternative;
    bool ModuloProduzione_Attivo() override { return Attivo; }
    bool MagazzinoFasi_Attivo() override { return true; }
    bool Produzione_Attivo() override { return Attivo; }
    int LeggiCicloPerProdotto(TXQuery *, TXTipoLetturaCiclo, const QString &, const QString &, TDateTime, int,
                              const QString &) override
    {
        return 0;
    }
    int TrovaAlternativa(const QString &p, const QString &v, TDateTime, const QString &c) override
    {
        Alternative << p + QLatin1Char('/') + v + QLatin1Char('/') + c;
        // The fixture's own data holds just alternatives 1 and 2, so a 7 on a request shows that
        // the value came from this service and not from the order or from PRDArticoliSchedeT.
        return 7;
    }
    bool UltimaFaseODP(int) override { return false; }
};

// Head 1 (causal OC, 2026-03-02) holds the cases of a generation, one per row; heads 2 to 4 are
// suspended, closed, of a causal excluding production; head 5 is an open order.
const char *DatiOrdini = R"(
INSERT INTO CausaliOrdCli (IdCausale, DsCausale, FlAperto, FlEscludiProd) VALUES
    ('OC', 'Ordine cliente', 0, 0), ('OX', 'Ordine senza produzione', 0, 1), ('OA', 'Ordine aperto', 1, 0);
INSERT INTO Magazzini (IdMagazzino, DsMagazzino) VALUES (1, 'Sede'), (2, 'Deposito');
INSERT INTO Articoli (IdProdotto, FlGesLotti) VALUES ('SEDIA', 0), ('TAVOLO', 1), ('VITE', 0), ('ARMADIO', 0);
INSERT INTO PRDArticoliSchedeT (KArtSktT, KSchedaTecT, IdProdotto, IdVariante, IdAlternativa, DataInizio, DataFine, FlAltPref) VALUES
    (1, 1, 'SEDIA', '', 1, '2026-01-01', '2026-12-31', 1), (2, 2, 'SEDIA', '', 2, '2026-01-01', '2026-12-31', 0),
    (3, 3, 'TAVOLO', '', 1, '2026-01-01', '2026-12-31', 1), (4, 4, 'ARMADIO', 'ROS', 1, '2026-01-01', '2026-12-31', 1),
    (5, 5, 'ARMADIO', 'BLU', 1, '2026-01-01', '2026-12-31', 1), (6, 6, 'VITE', '', 1, '2027-01-01', '2027-12-31', 1);
INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente, FlSospeso, FlStato, LivPriorita) VALUES
    (1, 'OC', 2026, 1, 1234, '2026-03-02', 'C001', 0, 0, 3), (2, 'OC', 2026, 1, 2, '2026-03-02', 'C001', 1, 0, 0),
    (3, 'OC', 2026, 1, 3, '2026-03-02', 'C001', 0, 2, 0), (4, 'OX', 2026, 1, 4, '2026-03-02', 'C001', 0, 0, 0),
    (5, 'OA', 2026, 1, 5, '2026-03-02', 'C001', 0, 0, 0);
INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, KOrdiniCliR, IdProdotto, IdCliente, IdMagazzino, IdUm, QuantitaOrd,
    QuantitaSpe, QuantitaPre, DataConsegna, DataProduzione, FlStato, Note01, IdUnitaProd) VALUES
    (1, 1, 11, 'SEDIA', 'C001', 1, 'PZ', 10, 0, 0, '2026-03-25', '2026-03-20', 0, NULL, 'UP1'),
    (1, 2, 12, 'SEDIA', 'C001', 1, 'PZ', 6, 1, 1, '2026-03-08', '2026-03-05', 0, 'Urgente', 'UP1'),
    (1, 3, 13, 'VITE', 'C001', 1, 'PZ', 100, 0, 0, '2026-03-25', '2026-03-20', 0, NULL, ''),
    (1, 4, 14, 'SEDIA', 'C001', 1, 'PZ', 4, 0, 0, '2026-03-25', '2026-03-20', 2, NULL, ''),
    (1, 5, 15, 'SEDIA', 'C001', 1, 'PZ', 5, 5, 0, '2026-03-25', '2026-03-20', 0, NULL, ''),
    (1, 6, 16, 'SEDIA', 'C001', 1, 'PZ', 3, 0, 0, '2026-03-25', NULL, 0, NULL, ''),
    (1, 7, 17, 'ARMADIO', 'C001', 1, 'PZ', 7, 0, 0, '2026-03-25', '2026-03-20', 0, NULL, ''),
    (1, 8, 18, 'TAVOLO', 'C001', 1, 'PZ', 2, 0, 0, '2026-03-25', '2026-03-20', 0, NULL, ''),
    (1, 9, 19, 'SEDIA', 'C001', 1, 'PZ', 2, 0, 0, '2026-03-25', '2026-03-20', 0, NULL, ''),
    (1, 10, 20, 'SEDIA', 'C001', 3, 'PZ', 2, 0, 0, '2026-03-25', '2026-03-20', 0, NULL, ''),
    (2, 1, 21, 'SEDIA', 'C001', 1, 'PZ', 2, 0, 0, '2026-03-25', '2026-03-20', 0, NULL, ''),
    (3, 1, 31, 'SEDIA', 'C001', 1, 'PZ', 2, 0, 0, '2026-03-25', '2026-03-20', 0, NULL, ''),
    (4, 1, 41, 'SEDIA', 'C001', 1, 'PZ', 2, 0, 0, '2026-03-25', '2026-03-20', 0, NULL, ''),
    (5, 1, 51, 'SEDIA', 'C001', 1, 'PZ', 2, 0, 0, '2026-03-25', '2026-03-20', 0, NULL, '');
UPDATE OrdiniCliRighe SET DataDocumento = '2026-03-02';
INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdVariante, Quantita, QuantitaSpe) VALUES
    (171, 2, 1, 17, 'ROS', 4, 0), (172, 2, 1, 17, 'BLU', 3, 3);
INSERT INTO PRDOrdiniAlt (KOrdineT, KOrdineR, IdProdotto, IdVariante, IdAlternativa) VALUES (1, 12, 'SEDIA', '', 2);
INSERT INTO PRDRichieste (KPRDRichiesta, KOrdiniCliR, IdProdotto, Quantita, FlOrigine) VALUES (900, 19, 'SEDIA', 2, 1);
)";

// Loads the order data into the fixture company and points the module at it. Each test starts with
// request 900 alone in PRDRichieste, and the rows of head 1 differ from one another in a single
// respect each, so a wrong result can be traced to one rule.
struct PrbRichieste : DittaErp {
    std::unique_ptr<TDMISPrb> Modulo;
    // Installed by address, not handed over. Being declared after Modulo, it would be destroyed
    // before it, which is why the destructor detaches it and releases the module in its body.
    CicliRichieste Cicli;

    PrbRichieste()
    {
        // The additional schemas load before DatiOrdini because its inserts need their tables in
        // place.
        for (const char *schema : {"/schema/cicli.sql", "/schema/matricole.sql"})
            EseguiScriptSQL(Db, RisorsaErp(schema));
        EseguiScriptSQL(Db, QString::fromUtf8(DatiOrdini));
        Modulo.reset(CreaDataModule<TDMISPrb>(nullptr));
        Modulo->SetDatabase(&Db);
        InstallaServiziCicli(&Cicli);
        // A fixed current date keeps the past-date warning repeatable: 5 March (row 12) is before
        // it, 20 March (the other dated rows) is after it.
        UtenteCorrente().Data = EncodeDate(2026, 3, 10);
        Alternative(true, true);
        // The base batch goes to a request for a batch-managed article whose order gives no batch:
        // TAVOLO, with FlGesLotti 1, gets LB, while SEDIA, with 0, gets none.
        Config(QStringLiteral("SLOT"), QStringLiteral("IdLottoBase=LB"));
    }
    ~PrbRichieste() override
    {
        // Detach the service first, so that nothing can reach Cicli through the installed pointer
        // once this fixture is gone.
        InstallaServiziCicli(nullptr);
        Modulo.reset();
    }
    // The options of one numbered configuration of a module.
    void ConfigN(const QString &modulo, const QString &numero, const QString &opzioni)
    {
        // Deleting first makes a second call replace the options instead of adding another row for
        // the same module and number; the alternatives test relies on this when it changes them
        // halfway through.
        Esegui(QStringLiteral("DELETE FROM Configurazioni WHERE Modulo = '%1' AND NumConfig = '%2'")
                   .arg(modulo, numero));
        // Callers separate options with a plain newline; the stored text gets CR LF between them.
        Esegui(QStringLiteral(
                   "INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('%1', '%2', '%3')")
                   .arg(modulo, numero, QString(opzioni).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
        // Drops the options already read, so that the module's next read sees the row just
        // written.
        if (ConfigDitta)
            ConfigDitta->Clear();
    }
    // With both flags on, an alternative chosen on the order wins and the work-cycle service is
    // asked just for rows without one: row 12 takes 2 from PRDOrdiniAlt, row 11 takes 7 from the
    // service.
    void Alternative(bool gestite, bool daOrdine)
    {
        ConfigN(QStringLiteral("SPRB"), QStringLiteral("02"),
                QStringLiteral("FlGesAlternative=%1\nFlAltDaOrdine=%2").arg(int(gestite)).arg(int(daOrdine)));
    }
    // The constructor doesn't call this, so a test that needs open orders managed has to switch
    // them on itself before calling the module.
    void OrdiniAperti(bool si)
    {
        ConfigN(QStringLiteral("SPRB"), QStringLiteral("03"),
                QStringLiteral("FlOrdiniAperti=%1").arg(int(si)));
    }
    // A NULL or a missing value converts to 0, so a check against 0 can't tell them from a stored
    // zero.
    int Intero(const QString &sql) { return Db.ValoreSQL(sql).toInt(); }
    // Gives one text per record with the values joined by a bar, so a whole result can be compared
    // with one list. NULL and an empty text both come out as nothing between two bars.
    QStringList Righe(const QString &sql)
    {
        QStringList r;
        QSqlQuery q(Db.Connessione());
        q.exec(sql);
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.record().count(); ++i)
                v << q.value(i).toString();
            r << v.join(QLatin1Char('|'));
        }
        return r;
    }
    QStringList Richieste()
    {
        // Request 900 belongs to the fixture and is left out. Dates are cut to their first ten
        // characters to drop any time part, and a NULL note is shown as a dash because it would
        // otherwise look like an empty one. The ordering by row and detail makes the list
        // comparable as it stands.
        return Righe(QStringLiteral(
            "SELECT KOrdiniCliR, KDettQta, IdProdotto, IdVariante, Quantita, IdAlternativa, "
            "IdLottoRientro, FlOrigine, substr(DataRichiesta, 1, 10), substr(DataDocumento, 1, 10), "
            "substr(DataConsegnaOrd, 1, 10), IFNULL(Note, '-'), IdUnitaProd, FlOrdineAperto, LivPriorita "
            "FROM PRDRichieste WHERE KPRDRichiesta <> 900 ORDER BY KOrdiniCliR, KDettQta"));
    }
};
} // namespace

TEST_F(PrbRichieste, GenerazioneDiUnOrdine)
{
    // Six rows of head 1 must give nothing: 13 because its PRDArticoliSchedeT period starts in
    // 2027, 14 because its state is 2, 15 because 5 ordered less 5 shipped leaves none, 16 because
    // it has no production date, 19 because request 900 already covers it, and 20 because
    // warehouse 3 doesn't exist.
    EXPECT_TRUE(Modulo->GeneraRDPDaOrdineCliente(1));
    // Row 12 asks for 6 - 1 shipped - 1 picked = 4. Row 17 is split by its details: ROS gives a
    // request for 4, while BLU, with 3 ordered and 3 shipped, gives none. Priority 3 comes from
    // the head, and the document date is the current date, not the order's.
    EXPECT_EQ(
        Richieste(),
        (QStringList{QStringLiteral("11|0|SEDIA||10|7||1|2026-03-20|2026-03-10|2026-03-25|-|UP1|0|3"),
                     QStringLiteral("12|0|SEDIA||4|2||1|2026-03-05|2026-03-10|2026-03-08|Urgente|UP1|0|3"),
                     QStringLiteral("17|171|ARMADIO|ROS|4|7||1|2026-03-20|2026-03-10|2026-03-25|-||0|3"),
                     QStringLiteral("18|0|TAVOLO||2|7|LB|1|2026-03-20|2026-03-10|2026-03-25|-||0|3")}));
    // A production date in the past is a warning, not a refusal: row 12 is in the list above all
    // the same. The order number 1234 is shown with a thousands separator.
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral(
                              "Prodotto: SEDIA ordine: 2026/OC/1.234 - Data produzione <05/03/2026> "
                              "antecedente a data corrente <10/03/2026> ")});
    // Row 12 doesn't appear here because its alternative was settled by the order. The service is
    // asked once per request to be written, so the shipped BLU detail isn't asked about either.
    EXPECT_EQ(Cicli.Alternative,
              (QStringList{QStringLiteral("SEDIA//C001"), QStringLiteral("ARMADIO/ROS/C001"),
                           QStringLiteral("TAVOLO//C001")}));
    // A row already requested gets no second request.
    EXPECT_TRUE(Modulo->GeneraRDPDaOrdineCliente(1));
    // The four requests of the first run plus the fixture's 900; the repeated run added none.
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM PRDRichieste")), 5)
        << Richieste().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(Db.InTransaction());
}

TEST_F(PrbRichieste, TesteSenzaRichieste)
{
    // A head with nothing to request counts as success. Heads 0 and 99 don't exist; 2, 3 and 4
    // each hold a SEDIA row for 2 pieces with dates that row 11 shows to be acceptable, so what
    // stops them is the head or its causal.
    for (int testa : {0, 2, 3, 4, 99})
        EXPECT_TRUE(Modulo->GeneraRDPDaOrdineCliente(testa)) << testa;
    // Request 900 is still the sole one.
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM PRDRichieste")), 1);
    EXPECT_TRUE(Mostrati().isEmpty());
}

// Alternatives off: 0 everywhere; on without the order's choice: the module's for every row; open
// orders managed: the request says so.
TEST_F(PrbRichieste, AlternativeEOrdiniAperti)
{
    // The second flag has no effect when the first is off: row 12's choice of 2 on the order is
    // dropped as well.
    Alternative(false, true);
    EXPECT_TRUE(Modulo->GeneraRDPDaOrdineCliente(1));
    EXPECT_EQ(
        Righe(QStringLiteral("SELECT DISTINCT IdAlternativa FROM PRDRichieste WHERE KPRDRichiesta <> 900")),
        QStringList{QStringLiteral("0")});
    // Without this the next generation would skip these rows as already requested, and the old
    // alternatives would be read again.
    Esegui(QStringLiteral("DELETE FROM PRDRichieste WHERE KPRDRichiesta <> 900"));
    Alternative(true, false);
    OrdiniAperti(true);
    EXPECT_TRUE(Modulo->GeneraRDPDaOrdineCliente(1));
    // A single distinct value means that row 12 has 7 too, although PRDOrdiniAlt still holds 2 for
    // it.
    EXPECT_EQ(
        Righe(QStringLiteral("SELECT DISTINCT IdAlternativa FROM PRDRichieste WHERE KPRDRichiesta <> 900")),
        QStringList{QStringLiteral("7")});
    EXPECT_TRUE(Modulo->GeneraRDPDaOrdineCliente(5));
    // The flag follows the causal, not the option alone: row 51 is under OA, with FlAperto 1,
    // while row 11 was generated under the same option but with OC and keeps 0.
    EXPECT_EQ(Intero(QStringLiteral("SELECT FlOrdineAperto FROM PRDRichieste WHERE KOrdiniCliR = 51")), 1);
    EXPECT_EQ(Intero(QStringLiteral("SELECT FlOrdineAperto FROM PRDRichieste WHERE KOrdiniCliR = 11")), 0);
}

// A failure on any request takes back the ones already written.
TEST_F(PrbRichieste, FallimentoAnnullaTutto)
{
    // TAVOLO is the last product in the sequence logged by the generation test, so the trigger
    // fires when earlier requests have already been inserted and there is something to take back.
    Esegui(
        QStringLiteral("CREATE TRIGGER NoTavolo BEFORE INSERT ON PRDRichieste WHEN NEW.IdProdotto = 'TAVOLO' "
                       "BEGIN SELECT RAISE(ABORT, 'tavolo rifiutato'); END"));
    EXPECT_FALSE(Modulo->GeneraRDPDaOrdineCliente(1));
    // Just request 900 is left, and the transaction is closed even though the generation failed.
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM PRDRichieste")), 1);
    EXPECT_FALSE(Db.InTransaction());
    // An assertion that stops the test, because the lines below index the second message. The
    // first one is row 12's past-date warning, given before the failure.
    ASSERT_EQ(Mostrati().size(), 2);
    EXPECT_TRUE(Mostrati()[1].startsWith(QStringLiteral("Errore in salvataggio richieste: ")))
        << Mostrati()[1].toStdString();
    EXPECT_TRUE(Mostrati()[1].contains(QStringLiteral("tavolo rifiutato")));
}

namespace
{
// Starts from the generated requests of head 1 with the head query and the module's dataset
// already open, which are the two arguments the update works on. Tests then alter the order and
// check what reaches the requests.
struct PrbAggiornaRichieste : PrbRichieste {
    TXQuery Testa;
    TDataSet *Tabella = nullptr;
    PrbAggiornaRichieste()
    {
        EXPECT_TRUE(Modulo->GeneraRDPDaOrdineCliente(1));
        // The generation leaves row 12's warning behind; clearing it lets the tests check the
        // messages of the update alone.
        Ui.MessaggiPersonalizzati.clear();
        Testa.SetDatabase(&Db);
        // The update needs the head's key from this record, so the query selects nothing else.
        Testa.SetSQL(QStringLiteral("SELECT KOrdiniCliT FROM OrdiniCliTeste WHERE KOrdiniCliT = 1"));
        Testa.Open();
        Tabella = Modulo->DataSetModulo(QStringLiteral("TRSPRDRichieste"));
        ApriAggiornaDataSet(*Tabella);
    }
    // Reads one column of a row's request. It takes a row number, not a request key, which is
    // enough because each generated row here has one request, row 17 included.
    QString Valore(int rigo, const QString &colonna)
    {
        return Db
            .ValoreSQL(
                QStringLiteral("SELECT %1 FROM PRDRichieste WHERE KOrdiniCliR = %2").arg(colonna).arg(rigo))
            .toString();
    }
    // With row 0 the update covers the whole head in Testa.
    bool Aggiorna(int rigo = 0) { return Modulo->AggiornaPRDRichieste(Tabella, &Testa, rigo); }
};
} // namespace

// Each compared pair, in the order row or its detail, reaches the request.
TEST_F(PrbAggiornaRichieste, CoppieConfrontate)
{
    Esegui(QStringLiteral("INSERT INTO Articoli (IdProdotto) VALUES ('POLTRONA')"));
    // The validity period covers the order date, 2 March 2026, as it does for the products that
    // generate requests, so row 18 can be moved to this product.
    Esegui(QStringLiteral(
        "INSERT INTO PRDArticoliSchedeT (KArtSktT, KSchedaTecT, IdProdotto, IdVariante, IdAlternativa, "
        "DataInizio, DataFine, FlAltPref) VALUES (9, 9, 'POLTRONA', '', 1, '2026-01-01', '2026-12-31', 1)"));
    struct Caso {
        const char *modifica;
        int rigo;
        const char *colonna;
        const char *atteso;
    };
    // The edits add up, since nothing is undone between cases. Two of them expect no change: a
    // conversion factor of 1.0000001 is too close to 1 to count as different, and a note that
    // differs just in case leaves the request with 'Urgente'. The cases after them, 2.5 and 'Molto
    // urgente', show that real differences in the same columns do pass.
    const Caso casi[] = {
        {"UPDATE OrdiniCliRighe SET IdUnitaProd = 'UP2' WHERE KOrdiniCliR = 11", 11, "IdUnitaProd", "UP2"},
        {"UPDATE OrdiniCliRighe SET IdProdotto = 'POLTRONA' WHERE KOrdiniCliR = 18", 18, "IdProdotto",
         "POLTRONA"},
        {"UPDATE DettQtaDoc SET IdVariante = 'BLU' WHERE KDettQta = 171", 17, "IdVariante", "BLU"},
        {"UPDATE DettQtaDoc SET IdLotto = 'L1' WHERE KDettQta = 171", 17, "IdLottoRientro", "L1"},
        {"UPDATE OrdiniCliRighe SET IdUm = 'NR' WHERE KOrdiniCliR = 11", 11, "IdUm", "NR"},
        {"UPDATE OrdiniCliRighe SET FattConvProd = 1.0000001 WHERE KOrdiniCliR = 11", 11, "FattConvProd",
         "1"},
        {"UPDATE OrdiniCliRighe SET FattConvProd = 2.5 WHERE KOrdiniCliR = 11", 11, "FattConvProd", "2.5"},
        {"UPDATE OrdiniCliRighe SET DataProduzione = '2026-03-19' WHERE KOrdiniCliR = 11", 11,
         "substr(DataRichiesta, 1, 10)", "2026-03-19"},
        {"UPDATE OrdiniCliRighe SET IdMagazzino = 2 WHERE KOrdiniCliR = 11", 11, "IdMagazzino", "2"},
        {"UPDATE OrdiniCliRighe SET IdProgetto = 'P1' WHERE KOrdiniCliR = 11", 11, "IdProgetto", "P1"},
        {"UPDATE OrdiniCliRighe SET QuantitaOrd = 12 WHERE KOrdiniCliR = 11", 11, "Quantita", "12"},
        {"UPDATE DettQtaDoc SET Quantita = 6 WHERE KDettQta = 171", 17, "Quantita", "6"},
        {"UPDATE OrdiniCliRighe SET Note01 = 'URGENTE' WHERE KOrdiniCliR = 12", 12, "Note", "Urgente"},
        {"UPDATE OrdiniCliRighe SET Note01 = 'Molto urgente' WHERE KOrdiniCliR = 12", 12, "Note",
         "Molto urgente"},
        {"INSERT INTO PRDOrdiniAlt (KOrdineT, KOrdineR, IdProdotto, IdVariante, IdAlternativa) VALUES (1, "
         "11, 'SEDIA', '', 2)",
         11, "IdAlternativa", "2"},
    };
    for (const Caso &c : casi) {
        // Each edit gets an update of the whole head, so a case also runs over the rows changed by
        // the earlier ones.
        Esegui(QLatin1String(c.modifica));
        EXPECT_TRUE(Aggiorna()) << c.modifica;
        EXPECT_EQ(Valore(c.rigo, QLatin1String(c.colonna)).toStdString(), c.atteso) << c.modifica;
    }
    // A batch emptied on the order takes the base batch again.
    Esegui(QStringLiteral("UPDATE OrdiniCliRighe SET IdProdotto = 'TAVOLO' WHERE KOrdiniCliR = 18"));
    // Row 18 has no batch on the order, so the X written on the request is a difference that the
    // update must settle.
    Esegui(QStringLiteral("UPDATE PRDRichieste SET IdLottoRientro = 'X' WHERE KOrdiniCliR = 18"));
    EXPECT_TRUE(Aggiorna(18));
    EXPECT_EQ(Valore(18, QStringLiteral("IdLottoRientro")), QStringLiteral("LB"));
    // Row 12's production date is still in the past, yet the update doesn't repeat the warning
    // that the generation gives.
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();
}

// Requests in a planned production order stay (open orders aside); changed ones in a not planned
// order send it to cancelled; orphans go; a missing production date stops the update.
TEST_F(PrbAggiornaRichieste, OrdiniDiProduzioneEOrfane)
{
    // Three orders set the cases apart: 500 in state 0 may still follow its request, while 501 and
    // 502 in state 1 must not be touched as long as open orders aren't managed.
    Esegui(QStringLiteral("INSERT INTO PRDODP (KODP, IdUnitaProd, FlStato) VALUES (500, 'UP1', 0), (501, "
                          "'UP1', 1), (502, 'UP1', 1)"));
    Esegui(QStringLiteral("UPDATE PRDRichieste SET KODP = 500 WHERE KOrdiniCliR = 11"));
    Esegui(QStringLiteral("UPDATE PRDRichieste SET KODP = 501 WHERE KOrdiniCliR = 12"));
    // Both rows change by the same amount, so the different outcome comes from the state of the
    // production order alone.
    Esegui(QStringLiteral(
        "UPDATE OrdiniCliRighe SET QuantitaOrd = QuantitaOrd + 1 WHERE KOrdiniCliR IN (11, 12)"));
    // None of these customer order rows exists. 901 has origin 1 and no production order, 902 has
    // origin 0, and 903 is held by order 502 in state 1.
    Esegui(QStringLiteral("INSERT INTO PRDRichieste (KPRDRichiesta, KOrdiniCliR, FlOrigine, KODP) VALUES "
                          "(901, 777, 1, 0), (902, 778, 0, 0), (903, 779, 1, 502)"));
    EXPECT_TRUE(Aggiorna());
    // Row 11 follows from 10 to 11 and its order 500 goes to -1. Row 12 stays at 4 and 501 stays
    // in state 1.
    EXPECT_EQ(Valore(11, QStringLiteral("Quantita")), QStringLiteral("11"));
    EXPECT_EQ(Valore(12, QStringLiteral("Quantita")), QStringLiteral("4"));
    EXPECT_EQ(Intero(QStringLiteral("SELECT FlStato FROM PRDODP WHERE KODP = 500")), -1);
    EXPECT_EQ(Intero(QStringLiteral("SELECT FlStato FROM PRDODP WHERE KODP = 501")), 1);
    // Just 901 is deleted: a request without its order row goes if its origin is 1 and its
    // production order is absent or in state 0.
    EXPECT_EQ(
        Righe(QStringLiteral("SELECT KPRDRichiesta FROM PRDRichieste WHERE KPRDRichiesta > 900 ORDER BY 1")),
        (QStringList{QStringLiteral("902"), QStringLiteral("903")}));

    // Open orders managed: a planned order of an open-order request follows too.
    OrdiniAperti(true);
    // The option isn't enough by itself; the request has to carry the flag too. It is set by hand
    // here because the row was generated under a causal that isn't open.
    Esegui(QStringLiteral("UPDATE PRDRichieste SET FlOrdineAperto = 1 WHERE KOrdiniCliR = 12"));
    EXPECT_TRUE(Aggiorna());
    // The update reads what is left without the picked quantity, as its statement does.
    EXPECT_EQ(Valore(12, QStringLiteral("Quantita")), QStringLiteral("6"));
    // State 1 no longer protects the order: 7 ordered less 1 shipped gives 6 against the 4 on the
    // request, and that change cancels it.
    EXPECT_EQ(Intero(QStringLiteral("SELECT FlStato FROM PRDODP WHERE KODP = 501")), -1);

    // The generation skips a row without a production date, but a row that already has a request
    // can't lose it: the update reports the mismatch and returns false.
    Esegui(QStringLiteral("UPDATE OrdiniCliRighe SET DataProduzione = NULL WHERE KOrdiniCliR = 18"));
    EXPECT_FALSE(Aggiorna());
    EXPECT_EQ(Mostrati(),
              QStringList{QStringLiteral(
                  "Errore in aggiornamento RDP: Errore di incoerenza data produzione da ordine su RDP")});
}

TEST_F(PrbAggiornaRichieste, SenzaModuloProduzione)
{
    // Switched off here and not earlier, because the fixture's constructor needs production active
    // to generate the requests.
    Cicli.Attivo = false;
    Esegui(QStringLiteral("UPDATE OrdiniCliRighe SET QuantitaOrd = 20 WHERE KOrdiniCliR = 11"));
    Esegui(QStringLiteral(
        "INSERT INTO PRDRichieste (KPRDRichiesta, KOrdiniCliR, FlOrigine) VALUES (901, 777, 1)"));
    // With production off the update succeeds without doing anything: the quantity isn't carried
    // over and the orphan 901 isn't removed.
    EXPECT_TRUE(Aggiorna());
    EXPECT_EQ(Valore(11, QStringLiteral("Quantita")), QStringLiteral("10"));
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM PRDRichieste WHERE KPRDRichiesta = 901")), 1);
}

namespace
{
// Production orders of several units with work orders, commitments and scheduled activities.
const char *DatiODP = R"(
INSERT INTO PRDUnitaProd (IdUnitaProd, FlUtilizzo) VALUES ('UP1', 0), ('UP2', 0), ('UP3', 0), ('UP4', 1);
INSERT INTO PRDODP (KODP, IdUnitaProd, FlStato, FlSemilavorato, FlOrdineAperto) VALUES
    (600, 'UP1', 1, 0, 1), (601, 'UP2', 2, 1, 1), (602, 'UP3', 1, 1, 0), (603, 'UP3', 0, 0, 0), (604, 'UP3', 4, 0, 0);
INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza, FlStato) VALUES (6001, 600, 10, 1), (6011, 601, 10, 2), (6021, 602, 10, 1);
INSERT INTO MovImpegno (KMovImpegno, FlTipoDoc, KTestaDoc, KRigoDoc, FlStatoProvvisorio) VALUES
    (1, 31, 600, 0, 0), (2, 33, 601, 6011, 0), (3, 31, 602, 0, 0), (4, 10, 600, 0, 0);
INSERT INTO PRDODLFasiSK (KODLSK, KODL, KODP, FlStato, FlSchedulato) VALUES (1, 6001, 600, 1, 1), (2, 6011, 601, 2, 1),
    (3, 6021, 602, 1, 1);
INSERT INTO PRDRichieste (KPRDRichiesta, KOrdiniCliR, FlOrigine, KODP) VALUES (950, 11, 1, 603), (951, 11, 1, 603), (952, 51, 1, 604);
)";

// Adds production orders to the base data without running the generation, so the requests are just
// 900 and those of the script. Row 12, for one, has none.
struct PrbAnnullaODP : PrbRichieste {
    PrbAnnullaODP() { EseguiScriptSQL(Db, QString::fromUtf8(DatiODP)); }
    // Puts the state of each record on one line, such as 600=-1 601=2, so that a check also shows
    // the records which must not change.
    QString Stati(const char *tabella, const char *chiave)
    {
        return Righe(QStringLiteral("SELECT %2 || '=' || FlStato FROM %1 ORDER BY %2")
                         .arg(QLatin1String(tabella), QLatin1String(chiave)))
            .join(QLatin1Char(' '));
    }
};
} // namespace

TEST_F(PrbAnnullaODP, OrdineNormale)
{
    // The key list keeps the trailing separator its callers build it with. Head 1 has a causal
    // that isn't open, so the cancellation stops at the production order: its phases and scheduled
    // activities stay as they are.
    Modulo->AggiornaDatiODP(QStringLiteral("600, "), 1);
    EXPECT_EQ(Stati("PRDODP", "KODP"), QStringLiteral("600=-1 601=2 602=1 603=0 604=4"));
    EXPECT_EQ(Stati("PRDODLFasi", "KODL"), QStringLiteral("6001=1 6011=2 6021=1"));
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM PRDODLFasiSK")), 3);
    // Not keys: refused before any statement.
    try {
        // Placed inside an IN list, this text would close the list and make the condition true for
        // each order, so the keys are checked before the statement is built.
        Modulo->AggiornaDatiODP(QStringLiteral("601, 1) OR (1=1, "), 1);
        ADD_FAILURE();
    } catch (const std::exception &e) {
        EXPECT_EQ(TestoEccezione(e), QStringLiteral("Elenco chiavi non valido <601, 1) OR (1=1, >"));
    }
    EXPECT_EQ(Stati("PRDODP", "KODP"), QStringLiteral("600=-1 601=2 602=1 603=0 604=4"));
    // An empty list has to pass without an exception.
    Modulo->AggiornaDatiODP(QString(), 1);
}

// An open order takes every semi-finished open-order production order with it.
TEST_F(PrbAnnullaODP, OrdineAperto)
{
    OrdiniAperti(true);
    UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("SPRP")});
    // Head 5 has the open causal OA; together with the option this selects the wider cancellation.
    Modulo->AggiornaDatiODP(QStringLiteral("600, "), 5);
    // Order 601 follows 600 although it wasn't in the list, and although its state is 2, because
    // it is both semi-finished and open. Order 602 is semi-finished but not open, so it stays.
    EXPECT_EQ(Stati("PRDODP", "KODP"), QStringLiteral("600=-1 601=-1 602=1 603=0 604=4"));
    EXPECT_EQ(Stati("PRDODLFasi", "KODL"), QStringLiteral("6001=-1 6011=-1 6021=1"));
    // Commitments 1 and 2 belong to the cancelled orders. 3 belongs to 602, and 4 has order 600's
    // key but document type 10, which isn't one of those concerned.
    EXPECT_EQ(
        Righe(QStringLiteral("SELECT KMovImpegno || '=' || FlStatoProvvisorio FROM MovImpegno ORDER BY 1"))
            .join(QLatin1Char(' ')),
        QStringLiteral("1=1 2=1 3=0 4=0"));
    // The units of the two cancelled orders are marked; UP3, the unit of 602, is not.
    EXPECT_EQ(
        Righe(QStringLiteral("SELECT IdUnitaProd FROM PRDUnitaProd WHERE FlNonPianificabile = 1 ORDER BY 1")),
        (QStringList{QStringLiteral("UP1"), QStringLiteral("UP2")}));
    // Scheduled activities are deleted, not given a state: 1 and 2 go with orders 600 and 601.
    EXPECT_EQ(Righe(QStringLiteral("SELECT KODLSK FROM PRDODLFasiSK ORDER BY 1")),
              QStringList{QStringLiteral("3")});
}

// The row's production code through the states of its production order.
TEST_F(PrbAnnullaODP, CodiceDelRigo)
{
    // One call of RigoGenRDP, with the state to give order 603 beforehand and the code expected
    // back.
    struct Caso {
        int rigo;
        const char *causale;
        bool generico;
        int stato; // of production order 603; -9 leaves it
        int atteso;
    };
    // Row 0, a causal that excludes production, a row that doesn't exist and a row without
    // requests give -1. The generic flag changes the code in two states: state 4 gives 3 without
    // it and 2 with it, and state -1 gives 0 without it and 1 with it. State 3 under OA still
    // gives 2 here, because open orders aren't managed yet.
    const Caso casi[] = {
        {0, "OC", false, -9, -1},  {11, "OX", false, -9, -1}, {99, "OC", false, -9, -1},
        {12, "OC", false, -9, -1}, {11, "OC", false, 0, 1},   {11, "OC", true, 0, 1},
        {11, "OC", false, 2, 2},   {11, "OC", true, 2, 2},    {11, "OC", false, 4, 3},
        {11, "OC", true, 4, 2},    {11, "OC", false, -1, 0},  {11, "OC", true, -1, 1},
        {11, "OA", false, 3, 2},   {11, "OA", true, 3, 2},
    };
    for (const Caso &c : casi) {
        // A state written by one case stays for the next, so the cases marked -9 come first, while
        // 603 is still at the script's 0.
        if (c.stato != -9)
            Esegui(QStringLiteral("UPDATE PRDODP SET FlStato = %1 WHERE KODP = 603").arg(c.stato));
        EXPECT_EQ(Modulo->RigoGenRDP(c.rigo, QLatin1String(c.causale), c.generico), c.atteso)
            << c.rigo << c.causale << c.generico << c.stato;
    }
    // A request that isn't in a production order yet moves row 12 from -1 to 0.
    Esegui(QStringLiteral(
        "INSERT INTO PRDRichieste (KPRDRichiesta, KOrdiniCliR, FlOrigine, KODP) VALUES (960, 12, 1, 0)"));
    EXPECT_EQ(Modulo->RigoGenRDP(12, QStringLiteral("OC"), false), 0);
    // Open orders managed: an open order's row in production still counts as not started.
    OrdiniAperti(true);
    Esegui(QStringLiteral("UPDATE PRDODP SET FlStato = 3 WHERE KODP = 603"));
    EXPECT_EQ(Modulo->RigoGenRDP(11, QStringLiteral("OA"), false), 1);
    EXPECT_EQ(Modulo->RigoGenRDP(11, QStringLiteral("OA"), true), 1);
    // The same row and state under OC still give 2, so the exception depends on the causal passed
    // in.
    EXPECT_EQ(Modulo->RigoGenRDP(11, QStringLiteral("OC"), false), 2);
    Esegui(QStringLiteral("UPDATE PRDODP SET FlStato = 4 WHERE KODP = 603"));
    // State 4 is outside the exception and gives the same 3 as under a normal causal.
    EXPECT_EQ(Modulo->RigoGenRDP(11, QStringLiteral("OA"), false), 3);
}

TEST_F(PrbAnnullaODP, CancellazioneDelRigo)
{
    // Row 11 has two requests, 950 and 951, in the same order 603; both go and the order is
    // cancelled.
    Modulo->CancellaRDPDaOrdini(1, 11);
    EXPECT_EQ(Stati("PRDODP", "KODP"), QStringLiteral("600=1 601=2 602=1 603=-1 604=4"));
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM PRDRichieste WHERE KOrdiniCliR = 11")), 0);
    EXPECT_EQ(Intero(QStringLiteral("SELECT COUNT(*) FROM PRDRichieste WHERE KOrdiniCliR = 51")), 1);
    // A row without requests has no production order to cancel, so the states stay as the first
    // call left them.
    Modulo->CancellaRDPDaOrdini(1, 12);
    EXPECT_EQ(Stati("PRDODP", "KODP"), QStringLiteral("600=1 601=2 602=1 603=-1 604=4"));
}

TEST_F(PrbAnnullaODP, UnitaCollegate)
{
    // Needs three things at once: FlUnitaProdMultiple, FlUPCollegate and another unit with
    // FlUtilizzo 0. The steps below add the options one at a time, then take the other units away.
    EXPECT_FALSE(Modulo->CheckUPCollegate(QStringLiteral("UP1")));
    Config(QStringLiteral("SPRB"), QStringLiteral("FlUnitaProdMultiple=1\nFlUPCollegate=0"));
    EXPECT_FALSE(Modulo->CheckUPCollegate(QStringLiteral("UP1")));
    Config(QStringLiteral("SPRB"), QStringLiteral("FlUnitaProdMultiple=1\nFlUPCollegate=1"));
    EXPECT_TRUE(Modulo->CheckUPCollegate(QStringLiteral("UP1")));
    // UP4 already had 1, so UP2 and UP3 were what made the previous answer true.
    Esegui(QStringLiteral("UPDATE PRDUnitaProd SET FlUtilizzo = 1 WHERE IdUnitaProd <> 'UP1'"));
    EXPECT_FALSE(Modulo->CheckUPCollegate(QStringLiteral("UP1")));

    // Just 970 meets the conditions for deletion: 971 is already in production order 600, 972 has
    // origin 1, and 973 comes from another unit.
    Esegui(
        QStringLiteral("INSERT INTO PRDRichieste (KPRDRichiesta, IdUnitaProdOri, FlOrigine, KODP) VALUES "
                       "(970, 'UP1', 0, 0), (971, 'UP1', 0, 600), (972, 'UP1', 1, 0), (973, 'UP2', 0, 0)"));
    EXPECT_TRUE(Modulo->EliminaRDPAltreUP(QStringLiteral("UP1")));
    EXPECT_EQ(
        Righe(QStringLiteral("SELECT KPRDRichiesta FROM PRDRichieste WHERE KPRDRichiesta >= 970 ORDER BY 1")),
        (QStringList{QStringLiteral("971"), QStringLiteral("972"), QStringLiteral("973")}));
    // Removing the table forces the delete to fail, which must end in false, one message and no
    // transaction left open.
    Esegui(QStringLiteral("DROP TABLE PRDRichieste"));
    EXPECT_FALSE(Modulo->EliminaRDPAltreUP(QStringLiteral("UP2")));
    EXPECT_EQ(Mostrati().size(), 1);
    EXPECT_FALSE(Db.InTransaction());
}

// An order longer than a block of keys: every request gets a key of its own, past the counter.
TEST_F(PrbRichieste, OrdineDiMilleRighe)
{
    Esegui(QStringLiteral(
        "INSERT INTO OrdiniCliTeste (KOrdiniCliT, IdCausale, Anno, Serie, Numero, DataDocumento, IdCliente) "
        "VALUES (6, 'OC', 2026, 1, 6, '2026-03-02', 'C002')"));
    // The recursion runs i from 0 to 1000, which makes 1001 rows with keys from 10000 to 11000.
    // The production date is after the fixture's current date, so no row raises the warning and
    // the final check on messages holds.
    Esegui(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 1001) "
                       "INSERT INTO OrdiniCliRighe (KOrdiniCliT, NumOrdine, KOrdiniCliR, IdProdotto, "
                       "DataDocumento, IdMagazzino, "
                       "QuantitaOrd, DataProduzione) SELECT 6, i + 1, 10000 + i, 'SEDIA', '2026-03-02', 1, "
                       "1, '2026-03-20' FROM n"));
    // With alternatives off, no row has to go through the work-cycle service.
    Alternative(false, false);
    // The fixture's request 900 was written past the counter, as the suite's counter would have it.
    Esegui(
        QStringLiteral("INSERT OR REPLACE INTO Contatori (Tabella, Contatore) VALUES ('PRDRichieste', 900)"));
    EXPECT_TRUE(Modulo->GeneraRDPDaOrdineCliente(6)) << Mostrati().join(QLatin1Char('\n')).toStdString();
    // Equal counts mean that no row was lost and no key was given twice, even after the first
    // block ran out.
    EXPECT_EQ(
        Righe(QStringLiteral(
            "SELECT COUNT(*), COUNT(DISTINCT KPRDRichiesta) FROM PRDRichieste WHERE KOrdiniCliR >= 10000")),
        QStringList{QStringLiteral("1001|1001")});
    // Keys must start after the counter's 900, or they would collide with the fixture's request.
    EXPECT_GT(
        Intero(QStringLiteral("SELECT MIN(KPRDRichiesta) FROM PRDRichieste WHERE KOrdiniCliR >= 10000")),
        900);
    EXPECT_TRUE(Mostrati().isEmpty());
}
