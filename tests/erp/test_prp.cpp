// The scheduling module on a fixture company: the realignment of activities with their work
// orders (chunks, priorities, states, the company-wide deletes), the two checks, the cancellation
// of schedules from the database and from the caller's activity rows.
#include "ditta_erp.h"

#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/dataset.h"
#include "data/script_sql.h"
#include "erp/production/dmis_prb.h"
#include "erp/production/dmis_prp.h"

namespace
{
struct Prp : DittaErp {
    std::unique_ptr<TDMISPrb> Prb;
    std::unique_ptr<TDMISPrp> Modulo;

    Prp()
    {
        for (const char *schema : {"/schema/calendari.sql", "/schema/cicli.sql", "/schema/matricole.sql",
                                   "/schema/matricole_produzione.sql"})
            EseguiScriptSQL(Db, RisorsaErp(schema));
        Prb.reset(CreaDataModule<TDMISPrb>(nullptr));
        Prb->SetDatabase(&Db);
        Modulo.reset(CreaDataModule<TDMISPrp>(nullptr));
        Modulo->SetDatabase(&Db);
        EseguiScriptSQL(Db, QStringLiteral(R"(
INSERT INTO PRDODP (KODP, FlStato) VALUES (1, 1), (2, 2), (3, -1), (4, 4);
INSERT INTO PRDRichieste (KPRDRichiesta, KODP, LivPriorita) VALUES (1, 1, 2), (2, 1, 7), (3, 1, NULL);
INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza, Quantita, FlStato, IdRisorsa, TempoSetup, DataInizio) VALUES
    (11, 1, 10, 5, 1, 'TORNIO', 30, '2026-03-02 00:00:00'),
    (12, 1, 20, 5, 0, 'FRESA', 0, NULL),
    (13, 1, 30, 0, 0, '', 0, NULL),
    (21, 2, 10, 8, 2, 'BANCO', 0, NULL),
    (31, 3, 10, 4, 1, '', 0, NULL),
    (41, 4, 10, 4, 4, '', 0, NULL);
)"));
    }
    ~Prp() override
    {
        Modulo.reset();
        Prb.reset();
    }
    QString Attivita(const QString &dove = QStringLiteral("1 = 1"))
    {
        QStringList r;
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT KODL, KODP, FlStato, LivPriorita, QuantitaODL, IdRisorsa, FlSchedulato "
                                               "FROM PRDODLFasiSK WHERE ") +
                                dove + QStringLiteral(" ORDER BY KODL"));
        while (q.next())
            r << QStringLiteral("%1/%2/%3/%4/%5/%6/%7")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toInt())
                     .arg(q.value(3).toInt())
                     .arg(q.value(4).toDouble())
                     .arg(q.value(5).toString())
                     .arg(q.value(6).toInt());
        return r.join(QLatin1Char(' '));
    }
};
} // namespace

// New activities for the phases with a quantity of live orders, the order's highest request level
// (a request without one counting 5); a settled order's and a cancelled order's phases get none.
TEST_F(Prp, RiallineaCreaLeAttivitaConLaPriorita)
{
    Esegui(QStringLiteral("INSERT INTO PRDODP (KODP, FlStato) VALUES (5, 0)"));
    Esegui(QStringLiteral("INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza, Quantita, FlStato) VALUES (51, 5, 10, 1, 0)"));
    const QStringList lista{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("21"),
                            QStringLiteral("31"), QStringLiteral("41"), QStringLiteral("51")};
    EXPECT_TRUE(Modulo->RiallineaAttivita(&lista));
    EXPECT_EQ(Attivita(), QStringLiteral("11/1/1/7/5/TORNIO/0 12/1/0/7/5/FRESA/0 21/2/2/5/8/BANCO/0 51/5/0/5/1//0"));
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT DataVincolata FROM PRDODLFasiSK WHERE KODL = 11")).toDateTime().date(),
              QDate(2026, 3, 2));
    EXPECT_TRUE(Modulo->RiallineaAttivita(nullptr));
    const QStringList vuota;
    EXPECT_TRUE(Modulo->RiallineaAttivita(&vuota));
    EXPECT_TRUE(Mostrati().isEmpty());
}

// Free activities are made again, unscheduled ones refreshed unless changed by hand, the state of
// every unscheduled one follows; activities of deleted phases and of cancelled orders go, whatever
// the list.
TEST_F(Prp, RiallineaSegueLeFasi)
{
    EseguiScriptSQL(Db, QStringLiteral(R"(
INSERT INTO PRDODLFasiSK (KODLSK, KODL, KODP, FlStato, FlSchedulato, FlModManuale, FlVincolata, QuantitaODL, IdRisorsa) VALUES
    (1, 11, 1, 0, 0, 0, 1, 1, 'X'),
    (2, 12, 1, 2, 0, 1, 0, 1, 'Y'),
    (3, 21, 2, 0, 1, 0, 0, 1, 'Z'),
    (4, 99, 9, 0, 1, 0, 0, 1, ''),
    (5, 31, 3, 0, 1, 0, 0, 1, '');
)"));
    const QStringList lista{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("21")};
    EXPECT_TRUE(Modulo->RiallineaAttivita(&lista));
    EXPECT_EQ(Attivita(), QStringLiteral("11/1/1/5/5/TORNIO/0 12/1/0/5/1/Y/0 21/2/0/5/1/Z/1"));
}

// 1,000 keys and 501 keys in chunks of 500; a key that is not an integer stops it before any
// statement.
TEST_F(Prp, RiallineaABlocchiEChiaviNonValide)
{
    QStringList lista;
    for (int i = 0; i < 1000; ++i)
        lista << QString::number(i < 500 ? 1000 + i : (i == 999 ? 21 : 2000 + i));
    lista[0] = QStringLiteral("11");
    EXPECT_TRUE(Modulo->RiallineaAttivita(&lista));
    EXPECT_EQ(Attivita(), QStringLiteral("11/1/1/7/5/TORNIO/0 21/2/2/5/8/BANCO/0"));
    QStringList l501 = lista.mid(0, 501);
    l501 << QStringLiteral("12");
    l501.removeAt(500);
    EXPECT_TRUE(Modulo->RiallineaAttivita(&l501));
    EXPECT_EQ(Attivita(QStringLiteral("KODL = 12")), QStringLiteral("12/1/0/7/5/FRESA/0"));

    Esegui(QStringLiteral("DELETE FROM PRDODLFasiSK"));
    const QStringList cattiva{QStringLiteral("11"), QStringLiteral("1) OR (1=1")};
    EXPECT_FALSE(Modulo->RiallineaAttivita(&cattiva));
    EXPECT_EQ(Mostrati(), QStringList{QStringLiteral("Elenco chiavi non valido <1) OR (1=1>")});
    EXPECT_EQ(Attivita(), QString());
}

// Both keys 0 answer false; each key alone; an unscheduled activity changed by hand counts, a
// scheduled one does not, also for a work order.
TEST_F(Prp, Verifiche)
{
    EseguiScriptSQL(Db, QStringLiteral(R"(
INSERT INTO PRDODLFasiSK (KODLSK, KODL, KODP, FlSchedulato, FlModManuale) VALUES
    (1, 11, 1, 1, 1), (2, 12, 1, 0, 0), (3, 21, 2, 0, 1);
)"));
    struct Caso {
        int KODP, KODL;
        bool Schedulata, Modificata;
    };
    for (const Caso &c : {Caso{0, 0, false, false}, Caso{1, 0, true, false}, Caso{0, 11, true, false},
                          Caso{0, 12, false, false}, Caso{2, 0, false, true}, Caso{0, 21, false, true},
                          Caso{9, 0, false, false}}) {
        EXPECT_EQ(Modulo->CheckAttivitaSchedulata(c.KODP, c.KODL), c.Schedulata) << c.KODP << "/" << c.KODL;
        EXPECT_EQ(Modulo->CheckAttivitaModificata(c.KODP, c.KODL), c.Modificata) << c.KODP << "/" << c.KODL;
    }
}

// From the database: activities from the sequence on are unscheduled, one with job events keeps
// its schedule and its dates; the order's start is the earliest left, its end empty as soon as a
// phase has none; the components' commitments follow the phase's dates.
TEST_F(Prp, AnnullaDalDatabase)
{
    EseguiScriptSQL(Db, QStringLiteral(R"(
UPDATE PRDODLFasi SET DataInizioSk = '2026-03-01 00:00:00', DataFineSk = '2026-04-01 00:00:00', DataImpegnoCompSK = '2026-02-21 00:00:00' WHERE KODL = 11;
UPDATE PRDODLFasi SET DataInizioSk = '2026-03-02 00:00:00', DataFineSk = '2026-04-02 00:00:00', DataImpegnoCompSK = '2026-02-22 00:00:00' WHERE KODL = 12;
UPDATE PRDODLFasi SET DataInizioSk = '2026-03-03 00:00:00', DataFineSk = '2026-04-03 00:00:00', DataImpegnoCompSK = '2026-02-23 00:00:00' WHERE KODL = 13;
UPDATE PRDODP SET DataInizioSk = '2026-03-01 00:00:00', DataFineSk = '2026-04-03 00:00:00' WHERE KODP = 1;
UPDATE PRDODLFasi SET DataInizio = '2026-03-02 00:00:00' WHERE KODL = 12;
INSERT INTO PRDODLFasiSK (KODLSK, KODL, KODP, FlSchedulato, FlVincolata) VALUES (1, 11, 1, 1, 1), (2, 12, 1, 1, 1), (3, 13, 1, 1, 1);
INSERT INTO PRDEventiJob (KEvento, KODL, KODLSK) VALUES (1, 13, 3);
INSERT INTO MovImpegno (KMovImpegno, FlTipoDoc, KTestaDoc, KRigoDoc) VALUES (1, 33, 1, 12), (2, 33, 1, 11);
)"));
    Modulo->AnnullaSchedulazione(nullptr, 12, 20);
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Attivita(), QStringLiteral("11/1/0/5/0//1 12/1/0/5/0//0 13/1/0/5/0//1"));
    EXPECT_TRUE(Db.ValoreSQL(QStringLiteral("SELECT DataFineSk FROM PRDODLFasi WHERE KODL = 12")).isNull());
    EXPECT_FALSE(Db.ValoreSQL(QStringLiteral("SELECT DataFineSk FROM PRDODLFasi WHERE KODL = 13")).isNull());
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT DataInizioSk FROM PRDODP WHERE KODP = 1")).toDateTime().date(),
              QDate(2026, 3, 1));
    EXPECT_TRUE(Db.ValoreSQL(QStringLiteral("SELECT DataFineSk FROM PRDODP WHERE KODP = 1")).isNull());
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT DataConsegna FROM MovImpegno WHERE KMovImpegno = 1")).toDateTime().date(),
              QDate(2026, 3, 2));
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT DataConsegna FROM MovImpegno WHERE KMovImpegno = 2")).toDateTime().date(),
              QDate(2026, 2, 21));
}

// An activity with job events changes nothing; an error after the flags rolls back the flags too.
TEST_F(Prp, AnnullaConEventiOErrore)
{
    EseguiScriptSQL(Db, QStringLiteral(R"(
UPDATE PRDODLFasi SET DataFineSk = '2026-04-01 00:00:00' WHERE KODL = 12;
INSERT INTO PRDODLFasiSK (KODLSK, KODL, KODP, FlSchedulato, FlVincolata) VALUES (2, 12, 1, 1, 1);
INSERT INTO PRDEventiJob (KEvento, KODL, KODLSK) VALUES (1, 12, 2);
)"));
    Modulo->AnnullaSchedulazione(nullptr, 12, 0);
    EXPECT_EQ(Attivita(), QStringLiteral("12/1/0/5/0//1"));
    Esegui(QStringLiteral("DELETE FROM PRDEventiJob"));
    Esegui(QStringLiteral("DROP TABLE PRDODP"));
    Modulo->AnnullaSchedulazione(nullptr, 12, 0);
    EXPECT_EQ(Mostrati().size(), 1);
    EXPECT_EQ(Attivita(), QStringLiteral("12/1/0/5/0//1"));
    EXPECT_FALSE(Db.ValoreSQL(QStringLiteral("SELECT DataFineSk FROM PRDODLFasi WHERE KODL = 12")).isNull());
    EXPECT_FALSE(Db.InTransaction());
}

// From the caller's rows: the current row's order from its sequence on, in states below 3 and
// without job events; the rows stay filtered for the caller; rows without a sequence are refused.
TEST_F(Prp, AnnullaDalDataset)
{
    Esegui(QStringLiteral("UPDATE PRDODLFasi SET DataFineSk = '2026-04-01 00:00:00' WHERE KODL IN (11, 12)"));
    Esegui(QStringLiteral("INSERT INTO PRDEventiJob (KEvento, KODL, KODLSK) VALUES (1, 14, 4)"));
    TXCustomClientDataSet righe;
    for (const char *c : {"KODP", "_NumSequenza", "KODL", "KODLSK", "FlStato", "FlVincolata", "FlSchedulato"})
        righe.FieldDefs.Add(QLatin1String(c), ftInteger);
    righe.CreateDataSet();
    const int valori[][5] = {{1, 10, 11, 1, 1}, {1, 20, 12, 2, 1}, {1, 30, 13, 3, 3}, {1, 30, 14, 4, 1}, {2, 30, 21, 5, 1}};
    for (const auto &v : valori) {
        righe.Append();
        int i = 0;
        for (const char *c : {"KODP", "_NumSequenza", "KODL", "KODLSK", "FlStato"})
            righe.FieldByName(QLatin1String(c))->SetAsInteger(v[i++]);
        righe.FieldByName(QStringLiteral("FlVincolata"))->SetAsInteger(1);
        righe.FieldByName(QStringLiteral("FlSchedulato"))->SetAsInteger(1);
        righe.Post();
    }
    righe.First();
    righe.Next();
    Modulo->AnnullaSchedulazione(&righe, 0, 0);
    EXPECT_TRUE(Mostrati().isEmpty()) << Mostrati().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(righe.Filtered());
    EXPECT_EQ(righe.Filter(), QStringLiteral("( KODP = 1 ) AND ( FlStato < 3 ) AND ( _NumSequenza >= 20 )"));
    righe.SetFiltered(false);
    QStringList stato;
    for (righe.First(); !righe.Eof(); righe.Next())
        stato << QStringLiteral("%1:%2%3")
                     .arg(righe.FieldByName(QStringLiteral("KODL"))->AsInteger())
                     .arg(righe.FieldByName(QStringLiteral("FlVincolata"))->AsInteger())
                     .arg(righe.FieldByName(QStringLiteral("FlSchedulato"))->AsInteger());
    EXPECT_EQ(stato.join(QLatin1Char(' ')), QStringLiteral("11:11 12:00 13:11 14:11 21:11"));
    EXPECT_TRUE(Db.ValoreSQL(QStringLiteral("SELECT DataFineSk FROM PRDODLFasi WHERE KODL = 12")).isNull());
    EXPECT_FALSE(Db.ValoreSQL(QStringLiteral("SELECT DataFineSk FROM PRDODLFasi WHERE KODL = 11")).isNull());

    TXCustomClientDataSet senza;
    senza.FieldDefs.Add(QStringLiteral("KODP"), ftInteger);
    senza.CreateDataSet();
    Modulo->AnnullaSchedulazione(&senza, 0, 0);
    EXPECT_EQ(Mostrati().size(), 1);
}
