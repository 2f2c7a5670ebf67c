// Work orders through their states on a fixture company: the derived state of a production order,
// the planning run's outcome, launch and its cancellation, settlement and its reversal, the groups
// of work orders and the small readers, with recording stand-ins of the stock, serial-number and
// work-cycle services.
#include "ditta_erp.h"

#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/dataset.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "erp/production/dmis_prb.h"
#include "magazzino_nullo.h"
#include "matricole_nulle.h"

#include <QSet>

namespace
{
// Commitment refreshes as "type/head/action"; the answer is scripted.
struct MagazzinoRegistra : TMagazzinoNullo {
    QStringList Chiamate;
    bool Risposta = true;
    bool AggiornaMovImpegno(int TipoDocumento, int KTesta, int FlAzione) override
    {
        Chiamate << QStringLiteral("%1/%2/%3").arg(TipoDocumento).arg(KTesta).arg(FlAzione);
        return Risposta;
    }
};

// Releases as "operation/type/head/row=serial rows of the head still stored".
struct MatricoleRegistra : TMatricoleNulle {
    TXDatabase *Db = nullptr;
    QStringList Chiamate;
    void AggiornaPrenotatoMatricoleDoc(int TipoOp, int TipoDoc, int KTesta, int KRigo) override
    {
        const int presenti =
            Db->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM MATDettMatricole WHERE FlTipoDocumento = 133 AND KTestaDoc = %1")
                              .arg(KTesta))
                .toInt();
        Chiamate << QStringLiteral("%1/%2/%3/%4=%5").arg(TipoOp).arg(TipoDoc).arg(KTesta).arg(KRigo).arg(presenti);
    }
};

// The last phases are the work orders listed.
struct CicliFinti : IServiziCicli {
    QSet<int> Ultime;
    bool ModuloProduzione_Attivo() override { return true; }
    bool MagazzinoFasi_Attivo() override { return true; }
    bool Produzione_Attivo() override { return true; }
    int LeggiCicloPerProdotto(TXQuery *, TXTipoLetturaCiclo, const QString &, const QString &, TDateTime, int,
                              const QString &) override
    {
        return 0;
    }
    int TrovaAlternativa(const QString &, const QString &, TDateTime, const QString &) override { return 0; }
    bool UltimaFaseODP(int KODL) override { return Ultime.contains(KODL); }
};

struct PrbOrdini : DittaErp {
    std::unique_ptr<TDMISPrb> Modulo;
    MagazzinoRegistra Magazzino;
    MatricoleRegistra Matricole;
    CicliFinti Cicli;

    PrbOrdini()
    {
        for (const char *schema : {"/schema/calendari.sql", "/schema/cicli.sql", "/schema/matricole.sql",
                                   "/schema/matricole_produzione.sql", "/schema/terzisti.sql"})
            EseguiScriptSQL(Db, RisorsaErp(schema));
        Modulo.reset(CreaDataModule<TDMISPrb>(nullptr));
        Modulo->SetDatabase(&Db);
        Matricole.Db = &Db;
        InstallaServiziMagazzino(&Magazzino);
        InstallaServiziMatricole(&Matricole);
        InstallaServiziCicli(&Cicli);
        EseguiScriptSQL(Db, QStringLiteral(R"(
INSERT INTO PRDUnitaProd (IdUnitaProd, FlVincolaLanciati, FlNonPianificabile) VALUES ('UP1', 1, 0), ('UP2', 0, 0), ('UP3', 0, 1);
INSERT INTO PRDReparti (IdReparto, IdMagazzinoWip) VALUES ('REP7', 7), ('REP0', 0);
INSERT INTO PRDRisorse (IdRisorsa, IdReparto, IdMagazzinoWip) VALUES
    ('TORNIO', 'REP7', 5), ('FRESA', 'REP7', 0), ('BANCO', 'REP0', 0), ('TRAPANO', '', 0);
)"));
    }
    ~PrbOrdini() override
    {
        InstallaServiziCicli(nullptr);
        InstallaServiziMatricole(nullptr);
        InstallaServiziMagazzino(nullptr);
        Modulo.reset();
    }

    int Intero(const QString &sql) { return Db.ValoreSQL(sql).toInt(); }
    double Reale(const QString &sql) { return Db.ValoreSQL(sql).toDouble(); }
    QString Testo(const QString &sql) { return Db.ValoreSQL(sql).toString(); }
    int StatoODP(int k) { return Intero(QStringLiteral("SELECT FlStato FROM PRDODP WHERE KODP = %1").arg(k)); }
    int StatoODL(int k) { return Intero(QStringLiteral("SELECT FlStato FROM PRDODLFasi WHERE KODL = %1").arg(k)); }
    int StatoSK(int k) { return Intero(QStringLiteral("SELECT FlStato FROM PRDODLFasiSK WHERE KODLSK = %1").arg(k)); }
    int Scarico(int kodlc)
    {
        return Intero(QStringLiteral("SELECT IdMagazzinoScarico FROM PRDODLComponenti WHERE KODLC = %1").arg(kodlc));
    }
    int MagImpegno(int kodlc)
    {
        return Intero(QStringLiteral("SELECT IdMagazzino FROM MovImpegno WHERE FlTipoDoc = 33 AND KDettaglio = %1").arg(kodlc));
    }
    void Moduli(const QStringList &m) { UtenteCorrente().Moduli = TStringList(m); }
};

// A launched order with work orders on each warehouse case: the resource's own work-in-progress
// warehouse, its department's, neither, no department; components excluded as scrap,
// subcontractor-supplied and cost-only; commitments of type 33 on each component.
const char *DatiLancio = R"(
INSERT INTO PRDODP (KODP, IdUnitaProd, FlStato) VALUES (100, 'UP1', 1), (200, '', 1), (300, 'UP2', 1);
INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza, IdRisorsa, FlStato, FlFaseEsterna) VALUES
    (1001, 100, 10, 'TORNIO', 1, 0), (1002, 100, 20, 'FRESA', 1, 0), (1003, 100, 30, 'BANCO', 1, 0),
    (1004, 100, 40, 'TRAPANO', 1, 0), (1005, 100, 50, 'TORNIO', 1, 1), (2001, 200, 10, 'TORNIO', 1, 0),
    (3001, 300, 10, 'TORNIO', 1, 0), (9001, 999, 10, 'TORNIO', 1, 0), (1006, 100, 60, '', 1, 0);
INSERT INTO PRDODLComponenti (KODLC, KODL, IdMagazzinoImpegno, IdMagazzinoScarico, FlSfrido, FlMaterialeDaTerzista,
    FlArticoloSoloCosto) VALUES
    (11, 1001, 1, 1, 0, 0, 0), (12, 1001, 1, 1, 1, 0, 0), (13, 1001, 1, 1, 0, 1, 0), (14, 1001, 1, 1, 0, 0, 1),
    (21, 1002, 1, 1, 0, 0, 0), (31, 1003, 1, 1, 0, 0, 0), (41, 1004, 1, 1, 0, 0, 0), (51, 1005, 1, 1, 0, 0, 0),
    (61, 2001, 1, 1, 0, 0, 0), (71, 3001, 1, 1, 0, 0, 0), (81, 1006, 1, 1, 0, 0, 0);
INSERT INTO MovImpegno (KMovImpegno, FlTipoDoc, KTestaDoc, KRigoDoc, KDettaglio, IdMagazzino) VALUES
    (1, 33, 100, 1001, 11, 1), (2, 33, 100, 1001, 12, 1), (3, 33, 100, 1001, 13, 1), (4, 33, 100, 1001, 14, 1),
    (5, 33, 100, 1002, 21, 1), (6, 33, 100, 1003, 31, 1), (7, 33, 100, 1004, 41, 1), (8, 33, 100, 1005, 51, 1),
    (9, 33, 100, 1006, 81, 1);
INSERT INTO PRDODLFasiSK (KODLSK, KODL, KODP, FlStato, FlSchedulato, FlVincolata) VALUES
    (1, 1001, 100, 1, 1, 0), (2, 1001, 100, 1, 0, 0), (3, 3001, 300, 1, 1, 0), (4, 1005, 100, 1, 1, 0);
)";
} // namespace

// The production order's state from its work orders: the pairs, one state for all, none.
TEST(PrbStatoDerivato, Regola)
{
    struct Caso {
        int minimo, massimo, atteso;
    };
    const Caso casi[] = {{2, 4, 3}, {0, 1, 1}, {1, 2, 2}, {1, 3, 3}, {0, 4, 3}, {-1, 2, 2}, {-1, 1, 1},
                         {4, 4, 4}, {2, 2, 2}, {0, 0, 0}, {-1, -1, -1}, {3, 4, 3}};
    for (const Caso &c : casi)
        EXPECT_EQ(StatoDerivatoODP(true, c.minimo, c.massimo), c.atteso) << c.minimo << "-" << c.massimo;
    EXPECT_EQ(StatoDerivatoODP(false, 0, 0), 0);
}

// The same rule as the update writes it, one production order per case; an order without work
// orders gets 0 whatever it had.
TEST_F(PrbOrdini, AggiornaStatoODP)
{
    struct Caso {
        int kodp;
        std::vector<int> stati;
        int atteso;
    };
    const std::vector<Caso> casi = {{1, {2, 4}, 3}, {2, {0, 1}, 1}, {3, {1, 2}, 2}, {4, {4, 4, 4}, 4},
                                    {5, {-1, -1}, -1}, {6, {1, 3, 2}, 3}, {7, {}, 0}};
    int kodl = 1;
    for (const Caso &c : casi) {
        Esegui(QStringLiteral("INSERT INTO PRDODP (KODP, FlStato) VALUES (%1, 2)").arg(c.kodp));
        for (int s : c.stati)
            Esegui(QStringLiteral("INSERT INTO PRDODLFasi (KODL, KODP, FlStato) VALUES (%1, %2, %3)").arg(kodl++).arg(c.kodp).arg(s));
    }
    for (const Caso &c : casi) {
        Modulo->AggiornaStatoODP(c.kodp);
        EXPECT_EQ(StatoODP(c.kodp), c.atteso) << c.kodp;
    }
    // A key of no order changes nothing and raises nothing.
    EXPECT_NO_THROW(Modulo->AggiornaStatoODP(-5));
}

// Unplanned, then planned, then fulfilled: orders and their work orders take the state, the
// commitments of types 31 to 33 turn provisional or firm, the unplanned lose their unscheduled
// manual activities; what the lists do not name stays.
TEST_F(PrbOrdini, GestionePianificazione)
{
    EseguiScriptSQL(Db, QStringLiteral(R"(
INSERT INTO PRDODP (KODP, FlStato) VALUES (1, 1), (2, 1), (3, 0), (4, 0), (5, 2), (6, 1);
INSERT INTO PRDODLFasi (KODL, KODP, FlStato) VALUES (11, 1, 1), (21, 2, 1), (31, 3, 0), (41, 4, 0), (51, 5, 2), (61, 6, 1);
INSERT INTO MovImpegno (KMovImpegno, FlTipoDoc, KTestaDoc, FlStatoProvvisorio) VALUES
    (1, 31, 1, 0), (2, 32, 1, 0), (3, 33, 2, 0), (4, 2, 1, 0), (5, 31, 3, 1), (6, 33, 4, 1), (7, 12, 3, 1), (8, 31, 6, 0);
INSERT INTO PRDODLFasiSK (KODLSK, KODL, KODP, FlSchedulato, FlModManuale) VALUES
    (1, 11, 1, 0, 1), (2, 11, 1, 1, 1), (3, 11, 1, 0, 0), (4, 31, 3, 0, 1), (5, 61, 6, 0, 1);
)"));
    const QStringList evasi{QStringLiteral("5")}, pian{QStringLiteral("3"), QStringLiteral(" 4")},
        anPian{QStringLiteral("1"), QStringLiteral("2")};
    ASSERT_TRUE(Modulo->GestionePianificazione(&evasi, &pian, &anPian));
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
    for (auto [k, s] : std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 4}, {6, 1}}) {
        EXPECT_EQ(StatoODP(k), s) << k;
        EXPECT_EQ(StatoODL(k * 10 + 1), s) << k;
    }
    EXPECT_EQ(Testo(QStringLiteral("SELECT group_concat(KMovImpegno || ':' || FlStatoProvvisorio) FROM MovImpegno")),
              QStringLiteral("1:1,2:1,3:1,4:0,5:0,6:0,7:1,8:0"));
    EXPECT_EQ(Testo(QStringLiteral("SELECT group_concat(KODLSK) FROM PRDODLFasiSK")), QStringLiteral("2,3,4,5"));

    // No lists, or empty ones: nothing to do.
    const QStringList vuota;
    EXPECT_TRUE(Modulo->GestionePianificazione(nullptr, nullptr, nullptr));
    EXPECT_TRUE(Modulo->GestionePianificazione(&vuota, &vuota, &vuota));
    EXPECT_EQ(StatoODP(5), 4);
}

// A list with an entry that is not a key stops the run before its first statement, the valid
// lists included; a statement that fails is shown and what ran before it stays.
TEST_F(PrbOrdini, GestionePianificazioneListeNonValideEFallimenti)
{
    EseguiScriptSQL(Db, QStringLiteral("INSERT INTO PRDODP (KODP, FlStato) VALUES (1, 1), (2, 0);"));
    struct Caso {
        QStringList lista;
        const char *testo;
    };
    const Caso casi[] = {{{QStringLiteral("2"), QStringLiteral("x")}, "2,x"},
                         {{QStringLiteral("2) OR (1=1")}, "2) OR (1=1"},
                         {{QStringLiteral("")}, ""},
                         {{QStringLiteral("1;2")}, "1;2"}};
    const QStringList anPian{QStringLiteral("1")};
    for (const Caso &c : casi) {
        Ui.MessaggiPersonalizzati.clear();
        EXPECT_FALSE(Modulo->GestionePianificazione(nullptr, &c.lista, &anPian)) << c.testo;
        ASSERT_EQ(Mostrati(), QStringList{QStringLiteral("Elenco chiavi non valido <") + QLatin1String(c.testo) + QLatin1Char('>')});
        EXPECT_EQ(Ui.MessaggiPersonalizzati[0].tipo, TTipoMessaggio::Avviso);
        EXPECT_EQ(StatoODP(1), 1);
        EXPECT_EQ(StatoODP(2), 0);
    }

    Ui.MessaggiPersonalizzati.clear();
    Esegui(QStringLiteral("DROP TABLE PRDODLFasiSK"));
    const QStringList pian{QStringLiteral("2")};
    EXPECT_FALSE(Modulo->GestionePianificazione(nullptr, &pian, &anPian));
    ASSERT_EQ(Ui.MessaggiPersonalizzati.size(), 1);
    EXPECT_TRUE(Ui.MessaggiPersonalizzati[0].testo.contains(QStringLiteral("PRDODLFasiSK"))) << Mostrati().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(StatoODP(1), 0); // the unplanned orders' first statements ran
    EXPECT_EQ(StatoODP(2), 0); // the planned ones come after the failure
}

TEST_F(PrbOrdini, PianoValidoEInvalidato)
{
    EXPECT_TRUE(Modulo->TestPianoValido(QStringLiteral("UP1")));
    EXPECT_FALSE(Modulo->TestPianoValido(QStringLiteral("UP3")));
    EXPECT_TRUE(Modulo->TestPianoValido(QStringLiteral("NESSUNA")));
    EXPECT_TRUE(Modulo->TestPianoValido(QString()));
    Modulo->InvalidaPiano(QStringLiteral("up1"));
    EXPECT_FALSE(Modulo->TestPianoValido(QStringLiteral("UP1")));
    EXPECT_TRUE(Modulo->TestPianoValido(QStringLiteral("UP2")));
    // A code with quotes is a value, not SQL.
    Modulo->InvalidaPiano(QStringLiteral("UP2' OR '1'='1"));
    Modulo->InvalidaPiano(QString());
    EXPECT_EQ(Intero(QStringLiteral("SELECT SUM(FlNonPianificabile) FROM PRDUnitaProd")), 2);
}

// A planned work order is launched on its date; its production order moves from 1 to 2; its
// components go to the resource's work-in-progress warehouse, else the department's, and their
// commitments follow; scrap, subcontractor-supplied and cost-only components stay.
TEST_F(PrbOrdini, LancioEMagazziniDeiComponenti)
{
    EseguiScriptSQL(Db, QLatin1String(DatiLancio));
    const TDateTime data = EncodeDate(2026, 12, 14);
    for (int k : {1001, 1002, 1003, 1004, 1006})
        Modulo->LanciaODL(k, data);
    for (int k : {1001, 1002, 1003, 1004, 1006}) {
        EXPECT_EQ(StatoODL(k), 2) << k;
        EXPECT_EQ(Testo(QStringLiteral("SELECT DataLancio FROM PRDODLFasi WHERE KODL = %1").arg(k)).left(10),
                  QStringLiteral("2026-12-14"));
    }
    EXPECT_EQ(StatoODP(100), 2);
    struct Caso {
        int kodlc, scarico;
    };
    // 11 the resource's warehouse; 12-14 excluded; 21 the department's; 31 none has one; 41 no
    // department at all; 81 a work order without resource.
    const Caso casi[] = {{11, 5}, {12, 1}, {13, 1}, {14, 1}, {21, 7}, {31, 1}, {41, 1}, {81, 1}};
    for (const Caso &c : casi) {
        EXPECT_EQ(Scarico(c.kodlc), c.scarico) << c.kodlc;
        EXPECT_EQ(MagImpegno(c.kodlc), c.scarico) << c.kodlc;
    }
    // Without "SPRP" the activities are left alone.
    EXPECT_EQ(StatoSK(1), 1);
}

// Only a planned work order is launched, and only when its production order exists with a unit.
TEST_F(PrbOrdini, LancioSoloDiOrdiniPianificatiConUnita)
{
    EseguiScriptSQL(Db, QLatin1String(DatiLancio));
    const TDateTime data = EncodeDate(2026, 12, 14);
    for (int stato : {0, 2, 3, 4, -1}) {
        Esegui(QStringLiteral("UPDATE PRDODLFasi SET FlStato = %1 WHERE KODL = 1001").arg(stato));
        Modulo->LanciaODL(1001, data);
        EXPECT_EQ(StatoODL(1001), stato);
        EXPECT_EQ(StatoODP(100), 1) << stato;
        EXPECT_EQ(Scarico(11), 1) << stato;
    }
    Modulo->LanciaODL(2001, data); // no unit
    Modulo->LanciaODL(9001, data); // its production order is gone
    Modulo->LanciaODL(0, data);
    Modulo->LanciaODL(-7, data);
    EXPECT_EQ(StatoODL(2001), 1);
    EXPECT_EQ(StatoODP(200), 1);
    EXPECT_EQ(Scarico(61), 1);
    EXPECT_EQ(StatoODL(9001), 1);
    EXPECT_TRUE(Db.ValoreSQL(QStringLiteral("SELECT DataLancio FROM PRDODLFasi WHERE KODL IN (2001, 9001)")).isNull());
}

// An external phase is not launched here, yet its production order moves from 1 to 2.
TEST_F(PrbOrdini, LancioFaseEsterna)
{
    EseguiScriptSQL(Db, QLatin1String(DatiLancio));
    Moduli({QStringLiteral("SPRB"), QStringLiteral("SPRP")});
    Modulo->LanciaODL(1005, EncodeDate(2026, 12, 14));
    EXPECT_EQ(StatoODP(100), 2);
    EXPECT_EQ(StatoODL(1005), 1);
    EXPECT_TRUE(Db.ValoreSQL(QStringLiteral("SELECT DataLancio FROM PRDODLFasi WHERE KODL = 1005")).isNull());
    EXPECT_EQ(Scarico(51), 1);
    EXPECT_EQ(MagImpegno(51), 1);
    EXPECT_EQ(StatoSK(4), 1);
}

// With "SPRP" the activities take the work order's state; they become bound only when the unit
// binds launched activities, and only those scheduled.
TEST_F(PrbOrdini, LancioConSchedulazione)
{
    EseguiScriptSQL(Db, QLatin1String(DatiLancio));
    Moduli({QStringLiteral("SPRB"), QStringLiteral("SPRP")});
    const TDateTime data = EncodeDate(2026, 12, 14);
    Modulo->LanciaODL(1001, data); // UP1 binds
    Modulo->LanciaODL(3001, data); // UP2 does not
    EXPECT_EQ(StatoSK(1), 2);
    EXPECT_EQ(StatoSK(2), 2);
    EXPECT_EQ(StatoSK(3), 2);
    EXPECT_EQ(Testo(QStringLiteral("SELECT group_concat(KODLSK || ':' || FlVincolata) FROM PRDODLFasiSK WHERE KODLSK IN (1, 2, 3)")),
              QStringLiteral("1:1,2:0,3:0"));
}

// A cancelled launch: planned again without date, components back to their commitment
// warehouse, every serial of type 133 released while it is still stored, then deleted; the
// activities follow with "SPRP".
TEST_F(PrbOrdini, AnnullaLanci)
{
    EseguiScriptSQL(Db, QLatin1String(DatiLancio));
    EseguiScriptSQL(Db, QStringLiteral(R"(
INSERT INTO MATDettMatricole (KDettMat, FlTipoDocumento, KTestaDoc, IdProdotto, IdMatricola) VALUES
    (1, 133, 1001, 'P', 'M1'), (2, 133, 1001, 'P', 'M2'), (3, 133, 1002, 'P', 'M3'), (4, 133, 3001, 'P', 'M4'),
    (5, 33, 1001, 'P', 'M5');
)"));
    Moduli({QStringLiteral("SPRB"), QStringLiteral("SPRP")});
    const TDateTime data = EncodeDate(2026, 12, 14);
    for (int k : {1001, 1002, 3001})
        Modulo->LanciaODL(k, data);
    ASSERT_EQ(Scarico(11), 5);
    ASSERT_EQ(StatoSK(1), 2);

    QString errore = QStringLiteral("vecchio");
    Modulo->AnnullaLanci(QStringLiteral(" 1001, 1002, "), errore);
    EXPECT_TRUE(errore.isEmpty()) << errore.toStdString();
    for (int k : {1001, 1002}) {
        EXPECT_EQ(StatoODL(k), 1);
        EXPECT_TRUE(Db.ValoreSQL(QStringLiteral("SELECT DataLancio FROM PRDODLFasi WHERE KODL = %1").arg(k)).isNull());
    }
    EXPECT_EQ(StatoODL(3001), 2);
    EXPECT_EQ(Scarico(11), 1);
    EXPECT_EQ(Scarico(21), 1);
    EXPECT_EQ(Scarico(71), 5);
    EXPECT_EQ(Matricole.Chiamate, (QStringList{QStringLiteral("1/133/1001/0=2"), QStringLiteral("1/133/1001/0=2"),
                                               QStringLiteral("1/133/1002/0=1")}));
    EXPECT_EQ(Testo(QStringLiteral("SELECT group_concat(KDettMat) FROM MATDettMatricole")), QStringLiteral("4,5"));
    EXPECT_EQ(StatoSK(1), 1);
    EXPECT_EQ(StatoSK(3), 2);
    // The production order's state is the caller's to derive.
    EXPECT_EQ(StatoODP(100), 2);
}

TEST_F(PrbOrdini, AnnullaLanciListeEFallimenti)
{
    EseguiScriptSQL(Db, QLatin1String(DatiLancio));
    Modulo->LanciaODL(1001, EncodeDate(2026, 12, 14));
    QString errore;
    for (const char *lista : {"1001;1002", "1001,,1002", "1001) OR (1=1", "1001,x"}) {
        errore.clear();
        Modulo->AnnullaLanci(QLatin1String(lista), errore);
        EXPECT_EQ(errore, QStringLiteral("Elenco chiavi non valido <") + QLatin1String(lista) + QLatin1Char('>'));
        EXPECT_EQ(StatoODL(1001), 2) << lista;
    }
    for (const char *lista : {"", "  ", ","}) {
        errore = QStringLiteral("vecchio");
        Modulo->AnnullaLanci(QLatin1String(lista), errore);
        EXPECT_TRUE(errore.isEmpty()) << lista;
    }
    // A company without serial numbers: the message comes back, the statements before it stay.
    Esegui(QStringLiteral("DROP TABLE MATDettMatricole"));
    Modulo->AnnullaLanci(QStringLiteral("1001"), errore);
    EXPECT_TRUE(errore.contains(QStringLiteral("MATDettMatricole"))) << errore.toStdString();
    EXPECT_EQ(StatoODL(1001), 1);
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
}

// Groups of work orders close when their lowest state is settled and open again when it is not.
TEST_F(PrbOrdini, AllineaODLRaggruppati)
{
    EseguiScriptSQL(Db, QStringLiteral(R"(
INSERT INTO PRDODLFasiRagg (KODLRagg, FlStato) VALUES (1, 0), (2, 1), (3, 0), (4, 1);
INSERT INTO PRDODLFasi (KODL, KODP, FlStato, KODLRagg) VALUES
    (11, 1, 4, 1), (12, 1, 4, 1), (21, 2, 4, 2), (22, 2, 3, 2), (31, 3, 3, 3), (41, 4, 4, 4), (51, 5, 4, 0);
)"));
    QString err = QStringLiteral("vecchio");
    EXPECT_TRUE(Modulo->AllineaODLRaggruppati(11, QString(), err));
    EXPECT_TRUE(err.isEmpty());
    EXPECT_EQ(Testo(QStringLiteral("SELECT group_concat(KODLRagg || ':' || FlStato) FROM PRDODLFasiRagg")),
              QStringLiteral("1:1,2:1,3:0,4:1"));
    EXPECT_TRUE(Modulo->AllineaODLRaggruppati(0, QStringLiteral("22, 31, 41, 51,"), err));
    EXPECT_EQ(Testo(QStringLiteral("SELECT group_concat(KODLRagg || ':' || FlStato) FROM PRDODLFasiRagg")),
              QStringLiteral("1:1,2:0,3:0,4:1"));
    // No work order and no list: no group; a work order outside any group: nothing.
    EXPECT_TRUE(Modulo->AllineaODLRaggruppati(0, QString(), err));
    EXPECT_TRUE(Modulo->AllineaODLRaggruppati(51, QString(), err));
    EXPECT_TRUE(Modulo->AllineaODLRaggruppati(-3, QString(), err));

    EXPECT_FALSE(Modulo->AllineaODLRaggruppati(0, QStringLiteral("22;31"), err));
    EXPECT_EQ(err, QStringLiteral("Elenco chiavi non valido <22;31>"));
    Esegui(QStringLiteral("DROP TABLE PRDODLFasiRagg"));
    EXPECT_FALSE(Modulo->AllineaODLRaggruppati(11, QString(), err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_FALSE(Modulo->Datasets().TabellaClient(QStringLiteral("TRSPRDODLFasiRagg"))->Active());
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
}

namespace
{
// A production order of 10 pieces, 4 deposited, with two phases: 10 launched, 20 shared by two
// work orders of which 5002 has a deposit; components with details, manual ones excluded; a
// group of the two last work orders; one activity each.
const char *DatiSaldo = R"(
INSERT INTO PRDODP (KODP, IdUnitaProd, FlStato, Quantita, QuantitaRie) VALUES (500, 'UP1', 3, 10, 4);
INSERT INTO PRDODLFasiRagg (KODLRagg, FlStato) VALUES (9, 0);
INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza, FlStato, Quantita, QuantitaRie, DataLancio, KODLRagg) VALUES
    (5001, 500, 10, 2, 10, 0, '2026-12-01 00:00:00', 0), (5002, 500, 20, 3, 10, 4.25, '2026-12-01 00:00:00', 9),
    (5003, 500, 20, 2, 10, 0, '2026-12-01 00:00:00', 9);
INSERT INTO PRDODLComponenti (KODLC, KODL, Quantita, QuantitaUti, FlManuale) VALUES
    (1, 5002, 8, 2.5, 0), (2, 5002, 3, 1, 1), (3, 5002, 5, 0, 2), (4, 5003, 6, 0, 0);
INSERT INTO PRDODLComponentiD (KODLCD, KODLC, Quantita, QuantitaUti) VALUES (1, 1, 5, 2), (2, 1, 3, 0.5), (3, 3, 5, 0);
INSERT INTO PRDODLFasiSK (KODLSK, KODL, KODP, FlStato, QuantitaRie) VALUES (1, 5002, 500, 3, 4.25), (2, 5003, 500, 2, 0);
)";

struct PrbSaldo : PrbOrdini {
    TXCustomClientDataSet Saldi;
    TXClientTable *Fasi = nullptr;
    PrbSaldo()
    {
        EseguiScriptSQL(Db, QLatin1String(DatiSaldo));
        Saldi.FieldDefs.Add(QStringLiteral("KODL"), ftInteger);
        Saldi.FieldDefs.Add(QStringLiteral("KODP"), ftInteger);
        Saldi.FieldDefs.Add(QStringLiteral("Data"), ftDateTime);
        Saldi.FieldDefs.Add(QStringLiteral("Quantita"), ftFloat);
        Saldi.FieldDefs.Add(QStringLiteral("IdOperatore"), ftInteger);
        Saldi.CreateDataSet();
        Fasi = Modulo->Datasets().TabellaClient(QStringLiteral("TRSPRDODLFasi"));
        Fasi->Open();
        UtenteCorrente().Codice = 17;
        UtenteCorrente().Data = EncodeDate(2026, 12, 16);
        Cicli.Ultime = {5002, 5003};
    }
    bool Saldo(bool storno, int kodl, QString &err) { return Modulo->SaldoODL(&Saldi, Fasi, storno, kodl, 500, err); }
};
} // namespace

// Settling one work order of the last sequence while the other is open: the work order is
// settled with what was not deposited, its settlement row records the date and the user, its
// components and their details are closed (manual ones of kind 2 aside), the activity follows,
// the commitments of types 32 and 33 and then 31 are refreshed, the production order is derived
// but not completed. Settling the other completes it and closes the group.
TEST_F(PrbSaldo, SaldoDellUltimaFase)
{
    Moduli({QStringLiteral("SPRB"), QStringLiteral("SPRP")});
    QString err = QStringLiteral("vecchio");
    ASSERT_TRUE(Saldo(false, 5002, err)) << err.toStdString();
    EXPECT_TRUE(err.isEmpty());
    EXPECT_EQ(StatoODL(5002), 4);
    EXPECT_DOUBLE_EQ(Reale(QStringLiteral("SELECT QuantitaSal FROM PRDODLFasi WHERE KODL = 5002")), 5.75);
    ASSERT_EQ(Saldi.RecordCount(), 1);
    Saldi.First();
    EXPECT_EQ(Saldi.FieldByName(QStringLiteral("KODL"))->AsInteger(), 5002);
    EXPECT_EQ(Saldi.FieldByName(QStringLiteral("KODP"))->AsInteger(), 500);
    EXPECT_EQ(Saldi.FieldByName(QStringLiteral("Data"))->AsDateTime(), EncodeDate(2026, 12, 16));
    EXPECT_DOUBLE_EQ(Saldi.FieldByName(QStringLiteral("Quantita"))->AsFloat(), 5.75);
    EXPECT_EQ(Saldi.FieldByName(QStringLiteral("IdOperatore"))->AsInteger(), 17);
    EXPECT_EQ(Testo(QStringLiteral("SELECT group_concat(KODLC || ':' || QuantitaSal) FROM PRDODLComponenti")),
              QStringLiteral("1:5.5,2:2.0,3:0.0,4:0.0"));
    EXPECT_EQ(Testo(QStringLiteral("SELECT group_concat(KODLCD || ':' || QuantitaSal) FROM PRDODLComponentiD")),
              QStringLiteral("1:3.0,2:2.5,3:0.0"));
    EXPECT_EQ(StatoSK(1), 4);
    EXPECT_EQ(StatoSK(2), 2);
    EXPECT_EQ(Magazzino.Chiamate,
              (QStringList{QStringLiteral("32/500/-1"), QStringLiteral("33/500/-1"), QStringLiteral("31/500/-1")}));
    EXPECT_EQ(StatoODP(500), 3);
    EXPECT_DOUBLE_EQ(Reale(QStringLiteral("SELECT QuantitaSal FROM PRDODP WHERE KODP = 500")), 0);
    EXPECT_EQ(Intero(QStringLiteral("SELECT FlStato FROM PRDODLFasiRagg WHERE KODLRagg = 9")), 0);

    Esegui(QStringLiteral("UPDATE PRDODLFasi SET FlStato = 4 WHERE KODL = 5001"));
    ASSERT_TRUE(Saldo(false, 5003, err)) << err.toStdString();
    EXPECT_EQ(StatoODP(500), 4);
    EXPECT_DOUBLE_EQ(Reale(QStringLiteral("SELECT QuantitaSal FROM PRDODP WHERE KODP = 500")), 6);
    EXPECT_EQ(Intero(QStringLiteral("SELECT FlStato FROM PRDODLFasiRagg WHERE KODLRagg = 9")), 1);
    EXPECT_EQ(Saldi.RecordCount(), 2);
}

// A work order that is not the last phase settles without touching the production order's
// remainder nor its type-31 commitments.
TEST_F(PrbSaldo, SaldoDiUnaFaseIntermedia)
{
    QString err;
    ASSERT_TRUE(Saldo(false, 5001, err)) << err.toStdString();
    EXPECT_EQ(StatoODL(5001), 4);
    EXPECT_EQ(Magazzino.Chiamate, (QStringList{QStringLiteral("32/500/-1"), QStringLiteral("33/500/-1")}));
    EXPECT_EQ(StatoODP(500), 3);
    // Without "SPRP" the activities stay.
    EXPECT_EQ(StatoSK(1), 3);
}

// A reversal gives 3 with something deposited, else 2 with a launch date, else 1; the settlement
// row goes, the components reopen, the activities follow, the group reopens, the last phase's
// production order loses its remainder.
TEST_F(PrbSaldo, StornoDelSaldo)
{
    Moduli({QStringLiteral("SPRB"), QStringLiteral("SPRP")});
    QString err;
    Esegui(QStringLiteral("UPDATE PRDODLFasi SET FlStato = 4 WHERE KODL = 5001"));
    ASSERT_TRUE(Saldo(false, 5002, err)) << err.toStdString();
    ASSERT_TRUE(Saldo(false, 5003, err)) << err.toStdString();
    ASSERT_EQ(StatoODP(500), 4);
    ASSERT_EQ(Saldi.RecordCount(), 2);
    Magazzino.Chiamate.clear();

    ASSERT_TRUE(Saldo(true, 5002, err)) << err.toStdString();
    EXPECT_EQ(StatoODL(5002), 3);
    EXPECT_DOUBLE_EQ(Reale(QStringLiteral("SELECT QuantitaSal FROM PRDODLFasi WHERE KODL = 5002")), 0);
    EXPECT_EQ(Saldi.RecordCount(), 1);
    EXPECT_EQ(Testo(QStringLiteral("SELECT group_concat(KODLC || ':' || QuantitaSal) FROM PRDODLComponenti WHERE KODL = 5002")),
              QStringLiteral("1:0.0,2:0.0,3:0.0"));
    EXPECT_EQ(Testo(QStringLiteral("SELECT group_concat(QuantitaSal) FROM PRDODLComponentiD")), QStringLiteral("0.0,0.0,0.0"));
    EXPECT_EQ(StatoSK(1), 3);
    EXPECT_EQ(Intero(QStringLiteral("SELECT FlStato FROM PRDODLFasiRagg WHERE KODLRagg = 9")), 0);
    EXPECT_EQ(StatoODP(500), 3);
    EXPECT_DOUBLE_EQ(Reale(QStringLiteral("SELECT QuantitaSal FROM PRDODP WHERE KODP = 500")), 0);
    EXPECT_EQ(Magazzino.Chiamate,
              (QStringList{QStringLiteral("32/500/-1"), QStringLiteral("33/500/-1"), QStringLiteral("31/500/-1")}));

    ASSERT_TRUE(Saldo(true, 5003, err)) << err.toStdString();
    EXPECT_EQ(StatoODL(5003), 2);
    EXPECT_EQ(StatoSK(2), 2);
    Esegui(QStringLiteral("UPDATE PRDODLFasi SET FlStato = 4, DataLancio = NULL WHERE KODL = 5003"));
    ASSERT_TRUE(Saldo(true, 5003, err)) << err.toStdString();
    EXPECT_EQ(StatoODL(5003), 1);
    EXPECT_EQ(Saldi.RecordCount(), 0);
}

// A work order the caller's dataset does not hold, a refused commitment refresh, a missing table:
// false with the message, nothing shown.
TEST_F(PrbSaldo, SaldoFallito)
{
    QString err;
    EXPECT_FALSE(Saldo(false, 9999, err));
    EXPECT_EQ(err, QStringLiteral("Errore in lettura ODL <9999>"));
    EXPECT_FALSE(Modulo->SaldoODL(&Saldi, nullptr, false, 5002, 500, err));
    EXPECT_EQ(err, QStringLiteral("Errore in lettura ODL <5002>"));

    Magazzino.Risposta = false;
    EXPECT_FALSE(Saldo(false, 5001, err));
    EXPECT_EQ(err, QStringLiteral("Errore in aggiornamento movimenti impegno"));
    Magazzino.Risposta = true;

    Esegui(QStringLiteral("DROP TABLE PRDODLComponentiD"));
    EXPECT_FALSE(Saldo(false, 5003, err));
    EXPECT_TRUE(err.contains(QStringLiteral("PRDODLComponentiD"))) << err.toStdString();
    EXPECT_TRUE(Ui.MessaggiPersonalizzati.isEmpty());
}

TEST_F(PrbOrdini, FaseSaldata)
{
    EseguiScriptSQL(Db, QStringLiteral(R"(
INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza, FlStato) VALUES
    (1, 1, 10, 4), (2, 1, 10, 4), (3, 1, 20, 4), (4, 1, 20, 3), (5, 1, 30, 2), (6, 1, 30, 2);
)"));
    EXPECT_TRUE(Modulo->CheckODPFaseSaldata(1, 10));
    EXPECT_FALSE(Modulo->CheckODPFaseSaldata(1, 20));
    EXPECT_FALSE(Modulo->CheckODPFaseSaldata(1, 30));
    EXPECT_FALSE(Modulo->CheckODPFaseSaldata(1, 40));
    EXPECT_FALSE(Modulo->CheckODPFaseSaldata(2, 10));
}

// The small readers: the production order of a work order, the state shown, the reference text,
// the work order of a phase-warehouse movement.
TEST_F(PrbOrdini, Lettori)
{
    EseguiScriptSQL(Db, QStringLiteral(R"(
INSERT INTO PRDODLFasi (KODL, KODP, FlStato) VALUES (1, 10, 2), (2, 10, 2), (3, 30, 2);
INSERT INTO PRDEventiJob (KEvento, KODL, KODLSK) VALUES (1, 1, 0);
INSERT INTO PRDVersamenti (KVersamento, KODL) VALUES (70, 2);
INSERT INTO CLVMovRientro (KMovRie) VALUES (1);
INSERT INTO CLVMovRientroD (KMovRieD, KMovRie, KOrdTR) VALUES (80, 1, 600), (81, 1, 601);
INSERT INTO CLVOrdiniRighe (KOrdTR) VALUES (600), (601);
INSERT INTO CLVRichiesteLav (KRicLav, KOrdTR, FlTipoDoc, KRigoDoc) VALUES (1, 600, 32, 3), (2, 601, 22, 3);
INSERT INTO CLVMovMagazzino (KMagTR, FlTipoDocum, KRigoDoc) VALUES (1, 32, 70), (2, 23, 80), (3, 23, 81), (4, 199, 70), (5, 32, 71);
)"));
    EXPECT_EQ(Modulo->GetODPDaODL(1), 10);
    EXPECT_EQ(Modulo->GetODPDaODL(3), 30);
    EXPECT_EQ(Modulo->GetODPDaODL(99), 0);
    EXPECT_EQ(Modulo->GetODPDaODL(0), 0);

    struct Caso {
        int kmov, kodl;
    };
    for (const Caso &c : {Caso{1, 2}, Caso{2, 3}, Caso{3, 0}, Caso{4, 0}, Caso{5, 0}, Caso{0, 0}})
        EXPECT_EQ(Modulo->CalcolaKODLMovMagazzino(c.kmov), c.kodl) << c.kmov;

    TXCustomClientDataSet ds;
    ds.FieldDefs.Add(QStringLiteral("KODP"), ftInteger);
    ds.FieldDefs.Add(QStringLiteral("KODL"), ftInteger);
    ds.FieldDefs.Add(QStringLiteral("KODLSK"), ftInteger);
    ds.FieldDefs.Add(QStringLiteral("FlStato"), ftInteger);
    ds.CreateDataSet();
    struct Riga {
        int kodp, kodl, kodlsk;
        QVariant stato;
        bool eventi, odl;
        int atteso;
        const char *rif;
    };
    const Riga righe[] = {
        {10, 1, 0, 2, true, true, 3, "1"},    {10, 2, 5, 2, true, true, 2, "2/5"}, {10, 2, 0, 2, true, false, 3, "2"},
        {10, 1, 0, 2, false, true, 2, "1"},   {10, 1, 0, 3, true, true, 3, "1"},   {30, 3, 0, 2, true, false, 2, "3"},
        {10, 0, 7, 2, true, true, 3, "0"},    {10, 1, 0, QVariant(), true, true, 0, "1"},
    };
    for (const Riga &r : righe) {
        ds.Append();
        ds.FieldByName(QStringLiteral("KODP"))->SetAsInteger(r.kodp);
        ds.FieldByName(QStringLiteral("KODL"))->SetAsInteger(r.kodl);
        ds.FieldByName(QStringLiteral("KODLSK"))->SetAsInteger(r.kodlsk);
        ds.FieldByName(QStringLiteral("FlStato"))->SetAsVariant(r.stato);
        ds.Post();
        EXPECT_EQ(Modulo->AssegnaValoreCampoStato(r.eventi, r.odl, ds.FieldByName(QStringLiteral("FlStato"))), r.atteso)
            << r.kodl << "/" << r.kodlsk;
        EXPECT_EQ(Modulo->VisualizzaRifODL(&ds), QLatin1String(r.rif));
    }
    EXPECT_EQ(Modulo->VisualizzaRifODL(nullptr), QString());
    EXPECT_EQ(Modulo->AssegnaValoreCampoStato(true, true, nullptr), 0);

    // An old company without the view: the reader's failure reaches the caller.
    Esegui(QStringLiteral("DROP VIEW vODLLanciatiEventi"));
    ds.First();
    EXPECT_THROW(Modulo->AssegnaValoreCampoStato(true, true, ds.FieldByName(QStringLiteral("FlStato"))), std::exception);
}
