// The linked price lists: the lists derived from a base list or a supplier's prices emptied and
// written again by the rules from every price of the source, the one-list case, the refused
// origin, and the work undone when the rules fail.
#include "ditta_erp.h"

#include "context/elenco_modifiche_listino.h"
#include "context/servizi_registri.h"
#include "data/connection.h"
#include "erp/upkeep/dmis_lis.h"

#include <QSqlQuery>

namespace
{
// Rules that write each derived list of the change list's source at 90 % of the source's price,
// recording what they were given; Fallisci makes them fail after writing.
class TRegoleLisProva : public IServiziRegistri {
public:
    TXDatabase *Db = nullptr;
    bool Fallisci = false;
    QStringList Chiamate;
    bool MBASTestProdotto(int, const QString &) override { return false; }
    bool AggiornaPrezziDaRegole(TXElencoModificheListino *e, TDateTime) override
    {
        Chiamate << QStringLiteral("%1/%2 %3 %4 -> %5/%6: %7")
                        .arg(e->FIdListino, e->FIdDivisa, e->FIdContoTp, e->FIdConto, e->FIdListinoDest,
                             e->FIdDivisaDest)
                        .arg(e->GetCount());
        QString sql = e->FIdListino.isEmpty()
                          ? QStringLiteral("SELECT KListino FROM Listini WHERE FlOrigine = 5 AND IdConto = '%1'").arg(e->FIdConto)
                          : QStringLiteral("SELECT KListino FROM Listini WHERE FlOrigine = 0 AND IdListinoRif = '%1' "
                                               "AND IdDivisaRif = '%2'")
                                .arg(e->FIdListino, e->FIdDivisa);
        if (!e->FIdListinoDest.isEmpty())
            sql += QStringLiteral(" AND IdListino = '%1'").arg(e->FIdListinoDest);
        QSqlQuery q(Db->Connessione());
        q.exec(sql);
        QList<int> derivati;
        while (q.next())
            derivati << q.value(0).toInt();
        for (int k : derivati)
            for (int i = 0; i < e->GetCount(); ++i) {
                const TXListino &n = *e->GetDatiListino(i)->FDatiNew;
                Db->ExecuteDirect(QStringLiteral("INSERT INTO ListiniD (KListino, IdProdotto, IdUm, Prezzo) VALUES "
                                                 "(%1, '%2', '%3', %4)")
                                      .arg(k)
                                      .arg(n.IdProdotto, n.IdUm)
                                      .arg(n.Prezzo * 0.9));
            }
        return !Fallisci;
    }
};

struct LisModulo : DittaErp {
    TRegoleLisProva Regole;
    std::unique_ptr<TDMISLis> Modulo;

    LisModulo()
    {
        Esegui(QStringLiteral(
            "CREATE TABLE Listini (KListino INTEGER PRIMARY KEY, IdListino VARCHAR(3) NOT NULL DEFAULT '', "
            "IdDivisa VARCHAR(3) NOT NULL DEFAULT 'EUR', IdListinoRif VARCHAR(3) NOT NULL DEFAULT '', "
            "IdDivisaRif VARCHAR(3) NOT NULL DEFAULT '', IdConto VARCHAR(8) NOT NULL DEFAULT '', "
            "FlOrigine SMALLINT NOT NULL DEFAULT 0)"));
        Esegui(QStringLiteral(
            "CREATE TABLE ListiniD (KListino INTEGER NOT NULL, IdProdotto VARCHAR(22) NOT NULL, IdUm VARCHAR(3) "
            "NOT NULL DEFAULT '', DataInizio DATETIME, DataFine DATETIME, Prezzo DOUBLE PRECISION NOT NULL DEFAULT 0, "
            "Sconto1 FLOAT NOT NULL DEFAULT 0, Sconto2 FLOAT NOT NULL DEFAULT 0, Sconto3 FLOAT NOT NULL DEFAULT 0, "
            "Sconto4 FLOAT NOT NULL DEFAULT 0, Sconto5 FLOAT NOT NULL DEFAULT 0)"));
        Esegui(QStringLiteral(
            "CREATE TABLE ListiniCF (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, IdProdotto "
            "VARCHAR(22) NOT NULL, IdUm VARCHAR(3) NOT NULL DEFAULT '', DataValidita DATETIME NOT NULL, DataFine "
            "DATETIME, IdDivisa VARCHAR(3) NOT NULL DEFAULT 'EUR', Prezzo DOUBLE PRECISION NOT NULL DEFAULT 0, "
            "Sconto1 FLOAT NOT NULL DEFAULT 0, Sconto2 FLOAT NOT NULL DEFAULT 0, Sconto3 FLOAT NOT NULL DEFAULT 0, "
            "Sconto4 FLOAT NOT NULL DEFAULT 0, Sconto5 FLOAT NOT NULL DEFAULT 0)"));
        Esegui(QStringLiteral("CREATE TABLE ContrattiT (KContrattoT INTEGER PRIMARY KEY)"));
        // L1 with D1 and D2 derived from it, D3 in dollars from L1, V1 from supplier F1, S1 from
        // customer F1's special prices (another origin), L2 with nothing derived.
        Esegui(QStringLiteral(
            "INSERT INTO Listini VALUES (1, 'L1', 'EUR', '', '', '', 0), (2, 'D1', 'EUR', 'L1', 'EUR', '', 0), "
            "(3, 'D2', 'EUR', 'L1', 'EUR', '', 0), (4, 'D3', 'USD', 'L1', 'USD', '', 0), "
            "(5, 'V1', 'EUR', '', 'EUR', 'F1', 5), (6, 'L2', 'EUR', '', '', '', 0), (7, 'S1', 'EUR', '', 'EUR', 'F1', 3)"));
        Esegui(QStringLiteral(
            "INSERT INTO ListiniD (KListino, IdProdotto, IdUm, Prezzo) VALUES (1, 'P1', 'PZ', 10), (1, 'P2', 'PZ', 20), "
            "(2, 'P1', 'PZ', 1), (2, 'OLD', 'PZ', 5), (3, 'P2', 'PZ', 2), (4, 'P1', 'PZ', 3), (5, 'P1', 'PZ', 4), "
            "(7, 'P1', 'PZ', 6)"));
        Esegui(QStringLiteral(
            "INSERT INTO ListiniCF (IdContoTp, IdConto, IdProdotto, IdUm, DataValidita, Prezzo) VALUES "
            "('FO', 'F1', 'P3', 'PZ', '2026-01-01 00:00:00', 30), ('CL', 'F1', 'P4', 'PZ', '2026-01-01 00:00:00', 40)"));
        Regole.Db = &Db;
        InstallaServiziRegistri(&Regole);
        Modulo.reset(CreaDataModule<TDMISLis>(nullptr));
        Modulo->SetDatabase(&Db);
    }
    ~LisModulo() override
    {
        Modulo.reset();
        InstallaServiziRegistri(nullptr);
    }

    // The rows of a list: "product=price" in product order.
    QString Righe(int k)
    {
        QSqlQuery q(Db.Connessione());
        q.exec(QStringLiteral("SELECT IdProdotto, Prezzo FROM ListiniD WHERE KListino = %1 ORDER BY IdProdotto").arg(k));
        QStringList r;
        while (q.next())
            r << q.value(0).toString() + QLatin1Char('=') + QString::number(q.value(1).toDouble());
        return r.join(QLatin1Char(' '));
    }

    static TParamAggiornaListini Base(const QString &listino)
    {
        TParamAggiornaListini p;
        p.InitParametri();
        p.FlOrigine = 0;
        p.IdListinoBase = listino;
        p.IdDivisaBase = QStringLiteral("EUR");
        return p;
    }
};
} // namespace

TEST_F(LisModulo, CreazioneEParametri)
{
    EXPECT_EQ(DMISLis(), Modulo.get());
    EXPECT_EQ(Modulo->objectName(), QStringLiteral("DMISLis"));
    for (const char *d : {"tListiniD", "lkContrattiT", "lkListini", "XSQLEliminaLis", "XSQLSelDest"})
        EXPECT_NE(Modulo->DataSetModulo(QLatin1String(d)), nullptr) << d;
    TParamAggiornaListini p = Base(QStringLiteral("L1"));
    p.IdFornitore = QStringLiteral("F");
    p.DataCambio = 5;
    p.InitParametri();
    EXPECT_EQ(p.FlOrigine, -1);
    EXPECT_TRUE(p.IdListinoBase.isEmpty() && p.IdDivisaBase.isEmpty() && p.IdFornitore.isEmpty() &&
                p.IdListinoColl.isEmpty() && p.IdDivisaColl.isEmpty());
    EXPECT_EQ(p.DataCambio, 0);
}

// Every list derived from the base list loses its rows and gets the rules' rows from every price
// of the base list; the lists of another currency or origin are left alone.
TEST_F(LisModulo, RiallineaTuttiIDerivati)
{
    QString msg = QStringLiteral("vecchio");
    EXPECT_EQ(Modulo->AggiornaListiniCollegati(Base(QStringLiteral("L1")), msg), 1);
    EXPECT_TRUE(msg.isEmpty());
    EXPECT_EQ(Righe(2), QStringLiteral("P1=9 P2=18"));
    EXPECT_EQ(Righe(3), QStringLiteral("P1=9 P2=18"));
    EXPECT_EQ(Righe(4), QStringLiteral("P1=3"));
    EXPECT_EQ(Righe(1), QStringLiteral("P1=10 P2=20"));
    EXPECT_EQ(Regole.Chiamate, QStringList{QStringLiteral("L1/EUR   -> /: 2")});
    EXPECT_FALSE(Db.InTransaction());

    // A base list with nothing derived and no prices.
    EXPECT_EQ(Modulo->AggiornaListiniCollegati(Base(QStringLiteral("L2")), msg), 0);
    EXPECT_EQ(msg, QStringLiteral("Nessun listino derivato da riallineare"));
    // A quote in the codes is a value, never SQL.
    EXPECT_EQ(Modulo->AggiornaListiniCollegati(Base(QStringLiteral("L'1")), msg), 0);
    EXPECT_EQ(msg, QStringLiteral("Nessun listino derivato da riallineare"));
    EXPECT_NO_THROW(Modulo->AggiornaListiniValorizzazione(QStringLiteral("L2"), QStringLiteral("EUR"), 0));
}

// One derived list named by code and currency: only it is emptied, and the change list names it
// as destination.
TEST_F(LisModulo, UnSoloDerivato)
{
    TParamAggiornaListini p = Base(QStringLiteral("L1"));
    p.IdListinoColl = QStringLiteral("D1");
    p.IdDivisaColl = QStringLiteral("EUR");
    QString msg;
    EXPECT_EQ(Modulo->AggiornaListiniCollegati(p, msg), 1);
    EXPECT_EQ(Righe(2), QStringLiteral("P1=9 P2=18"));
    EXPECT_EQ(Righe(3), QStringLiteral("P2=2"));
    EXPECT_EQ(Regole.Chiamate, QStringList{QStringLiteral("L1/EUR   -> D1/EUR: 2")});
}

// Origin 5 reads the supplier's own prices (account type "FO") and rewrites its derived lists.
TEST_F(LisModulo, DerivatiDalFornitore)
{
    TParamAggiornaListini p;
    p.InitParametri();
    p.FlOrigine = 5;
    p.IdDivisaBase = QStringLiteral("EUR");
    p.IdFornitore = QStringLiteral("F1");
    QString msg;
    EXPECT_EQ(Modulo->AggiornaListiniCollegati(p, msg), 1) << msg.toStdString();
    EXPECT_EQ(Righe(5), QStringLiteral("P3=27"));
    EXPECT_EQ(Righe(7), QStringLiteral("P1=6"));
    EXPECT_EQ(Regole.Chiamate, QStringList{QStringLiteral("/EUR FO F1 -> /: 1")});
}

// Another origin would select every price list: refused before anything is read or deleted.
TEST_F(LisModulo, OrigineNonValida)
{
    for (int origine : {-1, 3, 1}) {
        TParamAggiornaListini p = Base(QStringLiteral("L1"));
        p.FlOrigine = origine;
        QString msg;
        EXPECT_EQ(Modulo->AggiornaListiniCollegati(p, msg), -1);
        EXPECT_EQ(msg, QStringLiteral("Origine listini non valida <%1>").arg(origine));
    }
    EXPECT_EQ(Db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM ListiniD")).toInt(), 8);
    EXPECT_TRUE(Regole.Chiamate.isEmpty());
}

// Rules that fail: -1 with the message; alone the deletions and what the rules wrote are undone,
// inside the caller's transaction the caller decides. The valuation entry raises the message.
TEST_F(LisModulo, RegoleCheFalliscono)
{
    Regole.Fallisci = true;
    QString msg;
    EXPECT_EQ(Modulo->AggiornaListiniCollegati(Base(QStringLiteral("L1")), msg), -1);
    EXPECT_EQ(msg, QStringLiteral("Errore in aggiornamento listini collegati"));
    EXPECT_FALSE(Db.InTransaction());
    EXPECT_EQ(Righe(2), QStringLiteral("OLD=5 P1=1"));
    EXPECT_EQ(Righe(3), QStringLiteral("P2=2"));

    try {
        Modulo->AggiornaListiniValorizzazione(QStringLiteral("L1"), QStringLiteral("EUR"), 0);
        ADD_FAILURE() << "nessun errore";
    } catch (const std::exception &e) {
        EXPECT_EQ(TestoEccezione(e), QStringLiteral("Errore in aggiornamento listini collegati"));
    }

    Db.StartTransaction();
    EXPECT_EQ(Modulo->AggiornaListiniCollegati(Base(QStringLiteral("L1")), msg), -1);
    ASSERT_TRUE(Db.InTransaction());
    EXPECT_EQ(Righe(2), QStringLiteral("P1=9 P2=18"));
    Db.Rollback();
    EXPECT_EQ(Righe(2), QStringLiteral("OLD=5 P1=1"));
}
