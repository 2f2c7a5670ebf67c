// The production rules module's subcontractor order rows of external phases: closing and reopening
// what is still to come back when a work order is settled or its settlement reversed, and the
// removal of order rows with their requests freed, work orders back to planned and heads
// recomputed or deleted.
#include "ditta_erp.h"

#include "context/servizi_terzisti.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/dataset.h"
#include "data/script_sql.h"
#include "documents/services/dmis_bas.h"
#include "erp/production/dmis_prb.h"
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/terzisti/dmis_clv.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace
{
// Every service call of the test, in order, in one list.
QStringList Chiamate;

// The head state of the subcontracting module: recorded, answered as scripted; with FlDocOrigine the
// head must be in the caller's edit, and gets the state 1.
struct TTerzistiProva : IServiziTerzisti {
    bool Risposta = true;
    TTerzistiProva() { InstallaServiziTerzisti(this); }
    ~TTerzistiProva() override { InstallaServiziTerzisti(nullptr); }
    bool AggiornaStatoTestaOT(int KOrdT, TDataSet *DsOrdT, bool FlDocOrigine) override
    {
        Chiamate << QStringLiteral("stato %1 %2").arg(KOrdT).arg(FlDocOrigine ? 1 : 0);
        if (FlDocOrigine && Risposta) {
            EXPECT_EQ(DsOrdT->FieldByName(QStringLiteral("KOrdTT"))->AsInteger(), KOrdT);
            DsOrdT->FieldByName(QStringLiteral("FlStato"))->SetAsInteger(1);
        }
        return Risposta;
    }
};

// The stock module with the commitments' refresh recorded and answered as scripted.
class TMagPrbProva : public TDMIBMag {
public:
    using TDMIBMag::TDMIBMag;
    bool Risposta = true;
    bool AggiornaMovImpegno(int TipoDocumento, int KTesta, int FlAzione) override
    {
        Chiamate << QStringLiteral("impegni %1 %2 %3").arg(TipoDocumento).arg(KTesta).arg(FlAzione);
        return Risposta;
    }
};

// The document services with the totals engine recorded: the head and the rows it was given.
class TBasPrbProva : public TDMISBas {
public:
    using TDMISBas::TDMISBas;
    bool CalcolaTotaliDocs(TXParam_TotaliDocs &p, bool Flag) override
    {
        QStringList righe;
        for (p.DSR->First(); !p.DSR->Eof(); p.DSR->Next())
            righe << p.DSR->FieldByName(QStringLiteral("KOrdTR"))->AsString();
        Chiamate << QStringLiteral("totali %1 %2 [%3] op %4 scad %5 flag %6 tot %7 appo %8")
                        .arg(p.FlTipoDocumento)
                        .arg(p.DST->FieldByName(QStringLiteral("KOrdTT"))->AsInteger())
                        .arg(righe.join(QLatin1Char(',')))
                        .arg(p.TipoOperazione)
                        .arg(p.FlScadenzeVariabili ? 1 : 0)
                        .arg(Flag ? 1 : 0)
                        .arg(p.DSTotali ? 1 : 0)
                        .arg(p.QAppo ? 1 : 0);
        return true;
    }
};

// Two subcontractor orders: order 1 with row 11 (from work order 101, with two detail rows) and row
// 12 (from a request of another kind); order 2 with row 21 (from work order 102). Type 22 details
// of the rows, type 97 details of the detail rows, totals rows of both heads.
constexpr const char *DatiOrdini = R"SQL(
INSERT INTO PRDODP (KODP, FlStato) VALUES (1, 2);
INSERT INTO PRDODLFasi (KODL, KODP, NumSequenza, FlStato, FlFaseEsterna, DataLancio) VALUES
(101, 1, 10, 2, 1, '2026-05-04 00:00:00'), (102, 1, 20, 2, 1, '2026-05-04 00:00:00'), (103, 1, 30, 2, 0, '2026-05-04 00:00:00');
INSERT INTO CLVRichiesteLav (KRicLav, KOrdTR, FlTipoDoc, KRigoDoc, FlGeneraOrd) VALUES
(1, 11, 32, 101, 1), (2, 12, 5, 77, 1), (3, 21, 32, 102, 1);
INSERT INTO CLVOrdiniTeste (KOrdTT, FlStato) VALUES (1, 0), (2, 0);
INSERT INTO CLVOrdiniRighe (KOrdTR, KOrdTT, KRicLav, NumOrdine, QuantitaOrd, QuantitaRie, QuantitaRieSal, FlStatoRie) VALUES
(11, 1, 1, 1, 10, 3.25, 0, 1), (12, 1, 2, 2, 5, 0, 0, 0), (21, 2, 3, 1, 8, 0, 0, 0);
INSERT INTO CLVOrdiniDet (KOrdTD, KOrdTT, KOrdTR, Quantita, QuantitaRie, QuantitaRieSal) VALUES
(111, 1, 11, 20, 6.5, 0), (112, 1, 11, 10, 0, 0), (121, 1, 12, 4, 1, 0), (211, 2, 21, 16, 0, 0);
INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, Quantita, QuantitaRie, QuantitaRieSal) VALUES
(1, 22, 1, 11, 6, 1.25, 0), (2, 22, 1, 11, 4, 2, 0), (3, 22, 1, 12, 5, 0, 0), (4, 22, 2, 21, 8, 0, 0),
(5, 97, 0, 111, 20, 6.5, 0), (6, 97, 0, 112, 10, 0, 0), (7, 97, 0, 121, 4, 1, 0), (8, 97, 0, 211, 16, 0, 0),
(9, 97, 1, 11, 7, 0, 0);
INSERT INTO CLVOrdiniTot (KOrdTT, TipoRecord, Progressivo, Importo1) VALUES (1, 'TDC', 1, 100), (2, 'TDC', 1, 80),
(2, 'TII', 1, 80);
)SQL";

struct PrbTerzisti : DittaErp {
    QObject Proprietario;
    std::unique_ptr<TDMISPrb> Modulo;
    TTerzistiProva Terzisti;
    TMagPrbProva *Mag = nullptr;
    TBasPrbProva *Bas = nullptr;
    std::vector<std::unique_ptr<TXClientTable>> Tabelle;
    PrbTerzisti()
    {
        for (const char *schema : {"/schema/calendari.sql", "/schema/cicli.sql", "/schema/matricole.sql", "/schema/terzisti.sql"})
            EseguiScriptSQL(Db, RisorsaErp(schema));
        EseguiScriptSQL(Db, QString::fromUtf8(DatiOrdini));
        Mag = new TMagPrbProva(&Proprietario);
        Mag->SetDatabase(&Db);
        Bas = new TBasPrbProva(&Proprietario);
        Bas->SetDatabase(&Db);
        Modulo.reset(CreaDataModule<TDMISPrb>(nullptr));
        Modulo->SetDatabase(&Db);
        Chiamate.clear();
    }
    ~PrbTerzisti() override
    {
        Tabelle.clear();
        Modulo.reset();
        Chiamate.clear();
    }
    TXClientTable *Tabella(const char *tabella, const char *chiave)
    {
        auto t = std::make_unique<TXClientTable>();
        t->SetDatabase(&Db);
        t->SetXTableName(QLatin1String(tabella));
        t->SetIndexFieldNames(QLatin1String(chiave));
        t->SetXWhereVuoto(QStringLiteral("1 = 0"));
        t->Open();
        Tabelle.push_back(std::move(t));
        return Tabelle.back().get();
    }
    QStringList Righe(const QString &sql)
    {
        QStringList r;
        QSqlQuery q = Db.Esegui(sql);
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << q.value(i).toString();
            r << c.join(QLatin1Char('|'));
        }
        return r;
    }
    // What the operations may change, as one text per table.
    QStringList Stato()
    {
        return QStringList{
            Righe(QStringLiteral("SELECT KOrdTR, QuantitaRieSal, FlStatoRie FROM CLVOrdiniRighe ORDER BY 1")).join(' '),
            Righe(QStringLiteral("SELECT KOrdTD, QuantitaRieSal FROM CLVOrdiniDet ORDER BY 1")).join(' '),
            Righe(QStringLiteral("SELECT KDettQta, QuantitaRieSal FROM DettQtaDoc ORDER BY 1")).join(' '),
            Righe(QStringLiteral("SELECT KRicLav, KOrdTR, FlGeneraOrd FROM CLVRichiesteLav ORDER BY 1")).join(' '),
            Righe(QStringLiteral("SELECT KODL, FlStato, DataLancio IS NULL FROM PRDODLFasi ORDER BY 1")).join(' '),
            Righe(QStringLiteral("SELECT KOrdTT, FlStato FROM CLVOrdiniTeste ORDER BY 1")).join(' '),
            Righe(QStringLiteral("SELECT KOrdTT, TipoRecord FROM CLVOrdiniTot ORDER BY 1, 2")).join(' ')};
    }
};
} // namespace

// Settlement closes what is still to come back on the row, its type 22 details, its detail rows and
// their type 97 details; a reversal reopens them, the row's state telling whether something came
// back. The head's state and commitments follow.
TEST_F(PrbTerzisti, SaldoEStornoDelRigo)
{
    TXClientTable *teste = Tabella("CLVOrdiniTeste", "KOrdTT");
    TXClientTable *righe = Tabella("CLVOrdiniRighe", "KOrdTR");
    QString errore = QStringLiteral("vecchio");
    ASSERT_TRUE(Modulo->SaldoODLAggiornaDatiCLV(teste, righe, false, 101, errore)) << errore.toStdString();
    EXPECT_TRUE(errore.isEmpty());
    const QStringList saldato = Stato();
    EXPECT_EQ(saldato[0], QStringLiteral("11|6.75|2 12|0|0 21|0|0"));
    EXPECT_EQ(saldato[1], QStringLiteral("111|13.5 112|10 121|0 211|0"));
    // 9 is a type 97 row written under the row's own keys, which the subcontracting documents never
    // write: it stays.
    EXPECT_EQ(saldato[2], QStringLiteral("1|4.75 2|2 3|0 4|0 5|13.5 6|10 7|0 8|0 9|0"));
    EXPECT_EQ(Chiamate, (QStringList{QStringLiteral("stato 1 0"), QStringLiteral("impegni 22 1 -1")}));

    Chiamate.clear();
    ASSERT_TRUE(Modulo->SaldoODLAggiornaDatiCLV(teste, righe, true, 101, errore)) << errore.toStdString();
    const QStringList stornato = Stato();
    EXPECT_EQ(stornato[0], QStringLiteral("11|0|1 12|0|0 21|0|0"));
    EXPECT_EQ(stornato[1], QStringLiteral("111|0 112|0 121|0 211|0"));
    EXPECT_EQ(stornato[2], QStringLiteral("1|0 2|0 3|0 4|0 5|0 6|0 7|0 8|0 9|0"));
    EXPECT_EQ(Chiamate, (QStringList{QStringLiteral("stato 1 0"), QStringLiteral("impegni 22 1 -1")}));

    // Nothing came back on row 21: its reversal leaves state 0.
    ASSERT_TRUE(Modulo->SaldoODLAggiornaDatiCLV(teste, righe, false, 102, errore));
    EXPECT_EQ(Stato()[0], QStringLiteral("11|0|1 12|0|0 21|8|2"));
    ASSERT_TRUE(Modulo->SaldoODLAggiornaDatiCLV(teste, righe, true, 102, errore));
    EXPECT_EQ(Stato()[0], QStringLiteral("11|0|1 12|0|0 21|0|0"));
    EXPECT_TRUE(Mostrati().isEmpty());
}

// A work order without a subcontractor row, and a row the caller's datasets do not hold, succeed with
// nothing done.
TEST_F(PrbTerzisti, SaldoSenzaRigoOT)
{
    TXClientTable *teste = Tabella("CLVOrdiniTeste", "KOrdTT");
    TXClientTable *righe = Tabella("CLVOrdiniRighe", "KOrdTR");
    TXCustomClientDataSet altreRighe;
    altreRighe.FieldDefs.Add(QStringLiteral("KOrdTR"), ftInteger);
    altreRighe.CreateDataSet();
    const QStringList prima = Stato();
    QString errore;
    for (int kodl : {103, 999, 0, -1})
        EXPECT_TRUE(Modulo->SaldoODLAggiornaDatiCLV(teste, righe, false, kodl, errore)) << kodl;
    EXPECT_TRUE(Modulo->SaldoODLAggiornaDatiCLV(teste, &altreRighe, false, 101, errore));
    EXPECT_TRUE(Modulo->SaldoODLAggiornaDatiCLV(teste, nullptr, true, 101, errore));
    EXPECT_TRUE(errore.isEmpty());
    EXPECT_EQ(Stato(), prima);
    EXPECT_TRUE(Chiamate.isEmpty());
}

// A refused head state or commitments refresh fails the settlement with its own message.
TEST_F(PrbTerzisti, SaldoConServiziCheRifiutano)
{
    TXClientTable *teste = Tabella("CLVOrdiniTeste", "KOrdTT");
    TXClientTable *righe = Tabella("CLVOrdiniRighe", "KOrdTR");
    QString errore;
    Terzisti.Risposta = false;
    EXPECT_FALSE(Modulo->SaldoODLAggiornaDatiCLV(teste, righe, false, 101, errore));
    EXPECT_EQ(errore, QStringLiteral("Errore in aggiornamento stato testa ordine terzista"));
    Terzisti.Risposta = true;
    Mag->Risposta = false;
    EXPECT_FALSE(Modulo->SaldoODLAggiornaDatiCLV(teste, righe, false, 101, errore));
    EXPECT_EQ(errore, QStringLiteral("Errore in aggiornamento impegni da ordine terzista"));
    EXPECT_EQ(righe->State(), dsBrowse);
}

// Removing row 11 and the only row of order 2: the requests freed, the work orders of those from work
// orders back to planned without launch date, the rows' details gone; order 1 keeps row 12 and has
// its totals and state recomputed, order 2 goes with its totals and its commitments are refreshed.
TEST_F(PrbTerzisti, EliminaOrdiniTerzisti)
{
    QString errore = QStringLiteral("vecchio");
    ASSERT_TRUE(Modulo->EliminaOrdiniTerzisti(QStringLiteral(" 21, 11, "), errore)) << errore.toStdString();
    EXPECT_TRUE(errore.isEmpty());
    const QStringList s = Stato();
    EXPECT_EQ(s[0], QStringLiteral("12|0|0"));
    EXPECT_EQ(s[1], QStringLiteral("121|0"));
    EXPECT_EQ(s[2], QStringLiteral("3|0 7|0 9|0"));
    EXPECT_EQ(s[3], QStringLiteral("1|0|0 2|12|1 3|0|0"));
    EXPECT_EQ(s[4], QStringLiteral("101|1|1 102|1|1 103|2|0"));
    EXPECT_EQ(s[5], QStringLiteral("1|1"));
    EXPECT_EQ(s[6], QStringLiteral("1|TDC"));
    EXPECT_EQ(Chiamate, (QStringList{QStringLiteral("totali 22 1 [12] op 1 scad 0 flag 0 tot 1 appo 1"),
                                     QStringLiteral("stato 1 1"), QStringLiteral("impegni 22 2 -1")}));

    // The row from a request of another kind frees its request and touches no work order; its head
    // goes too.
    Chiamate.clear();
    ASSERT_TRUE(Modulo->EliminaOrdiniTerzisti(QStringLiteral("12"), errore)) << errore.toStdString();
    const QStringList dopo = Stato();
    EXPECT_EQ(dopo[3], QStringLiteral("1|0|0 2|0|0 3|0|0"));
    EXPECT_EQ(dopo[4], s[4]);
    EXPECT_EQ(dopo[5], QString());
    EXPECT_EQ(dopo[6], QString());
    EXPECT_EQ(Chiamate, QStringList{QStringLiteral("impegni 22 1 -1")});
}

// Heads are handled in the order their rows are first met.
TEST_F(PrbTerzisti, TesteNellOrdineDeiRighi)
{
    Esegui(QStringLiteral("UPDATE CLVOrdiniRighe SET KOrdTT = 3 WHERE KOrdTR = 12"));
    Esegui(QStringLiteral("INSERT INTO CLVOrdiniTeste (KOrdTT) VALUES (3)"));
    QString errore;
    ASSERT_TRUE(Modulo->EliminaOrdiniTerzisti(QStringLiteral("21,12,11"), errore)) << errore.toStdString();
    EXPECT_EQ(Chiamate, (QStringList{QStringLiteral("impegni 22 1 -1"), QStringLiteral("impegni 22 2 -1"),
                                     QStringLiteral("impegni 22 3 -1")}));
}

// Empty lists and unknown keys do nothing; a list that is not one of keys stops before any
// statement.
TEST_F(PrbTerzisti, ListeDiChiavi)
{
    const QStringList prima = Stato();
    QString errore = QStringLiteral("vecchio");
    for (const char *lista : {"", " ", ",", "999", "999, -1, 0"}) {
        EXPECT_TRUE(Modulo->EliminaOrdiniTerzisti(QString::fromUtf8(lista), errore)) << lista;
        EXPECT_TRUE(errore.isEmpty()) << lista;
    }
    for (const char *lista : {"11;21", "11, a", "11,,21", "11) OR (1=1", "1.5", ",11"}) {
        EXPECT_FALSE(Modulo->EliminaOrdiniTerzisti(QString::fromUtf8(lista), errore)) << lista;
        EXPECT_EQ(errore, QStringLiteral("Elenco chiavi non valido <%1>").arg(QString::fromUtf8(lista)));
    }
    EXPECT_EQ(Stato(), prima);
    EXPECT_TRUE(Chiamate.isEmpty());
}

// A missing request, work order or head stops the removal with its message; inside the caller's
// transaction, which is rolled back, the module's tables are cancelled and closed.
TEST_F(PrbTerzisti, RecordMancanti)
{
    struct Caso {
        const char *preparazione, *lista, *messaggio;
    };
    const Caso casi[] = {
        {"DELETE FROM CLVRichiesteLav WHERE KRicLav = 3", "21", "Errore in aggiornamento richiesta di lavorazione <3>"},
        {"DELETE FROM PRDODLFasi WHERE KODL = 102", "21", "Errore in lettura ODL <102>"},
        {"DELETE FROM CLVOrdiniTeste WHERE KOrdTT = 2", "11, 21", "Errore in lettura testa OT <2>"},
    };
    const QStringList prima = Stato();
    for (const Caso &c : casi) {
        Db.StartTransaction();
        Esegui(QString::fromUtf8(c.preparazione));
        QString errore;
        EXPECT_FALSE(Modulo->EliminaOrdiniTerzisti(QString::fromUtf8(c.lista), errore));
        EXPECT_EQ(errore, QString::fromUtf8(c.messaggio));
        for (const char *t : {"TRSOrdiniT", "TRSOrdiniR", "TRSOrdiniTot", "TRSRichiesteLav", "TRSPRDODLFasi"})
            EXPECT_FALSE(Modulo->Datasets().TabellaClient(QLatin1String(t))->Active()) << t;
        Db.Rollback();
        EXPECT_EQ(Stato(), prima) << c.lista;
    }
    // A refused commitments refresh of a deleted head.
    Mag->Risposta = false;
    QString errore;
    Db.StartTransaction();
    EXPECT_FALSE(Modulo->EliminaOrdiniTerzisti(QStringLiteral("21"), errore));
    Db.Rollback();
    EXPECT_EQ(errore, QStringLiteral("Errore in aggiornamento movimenti impegno OT <2>"));
    // A refused head state of a kept one.
    Mag->Risposta = true;
    Terzisti.Risposta = false;
    Db.StartTransaction();
    EXPECT_FALSE(Modulo->EliminaOrdiniTerzisti(QStringLiteral("11"), errore));
    Db.Rollback();
    EXPECT_EQ(errore, QStringLiteral("Errore in aggiornamento stato testa OT <1>"));
    EXPECT_EQ(Stato(), prima);
}

// The subcontracting module answers the head state while it exists.
TEST_F(PrbTerzisti, ModuloTerzistiInstallato)
{
    {
        std::unique_ptr<TDMISClv> clv(CreaDataModule<TDMISClv>(nullptr));
        EXPECT_EQ(ServiziTerzisti(), static_cast<IServiziTerzisti *>(clv.get()));
    }
    EXPECT_EQ(ServiziTerzisti(), nullptr);
    InstallaServiziTerzisti(&Terzisti);
}
