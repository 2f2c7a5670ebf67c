// Quantity details: written from the caller's work rows (states, lot balances by type, lot registry,
// re-linking) and checked before a save. The tests play the document and movement forms: the row is
// a query on the company, the work rows a query on the local work database.
#include "matricole_nulle.h"
#include "ditta_movimenti.h"

#include "context/righe_documento.h"
#include "data/client_table.h"
#include "data/query.h"

namespace
{

// Serials: only the re-keying of serial rows is answered, and recorded.
struct MatricoleRiferimenti : TMatricoleNulle {
    // One entry for each re-keying call, in call order, written as dataset name, operation, old
    // key and new key. A call for old key -8 on the dataset Aggiunti with operation 1 reads
    // "Aggiunti:1:-8->" followed by the new key.
    QStringList Chiamate;
    bool AggiornaRiferimentiMatricole(int TipoOp, TDataSet *ds, int OldK, int NewK, QString &) override
    {
        Chiamate << QStringLiteral("%1:%2:%3->%4").arg(ds->objectName()).arg(TipoOp).arg(OldK).arg(NewK);
        return true;
    }
};

// VITE is kept by lot (L1, L2 registered; LBASE the base lot), LOC by location in warehouse 1 (A1
// there, B1 in warehouse 2); CAVO keeps nothing. A customer order 7/2026 and a packing list.
const char *DatiDettagli = R"(
UPDATE Articoli SET FlGesLotti = 1 WHERE IdProdotto = 'VITE';
UPDATE Configurazioni SET Opzioni = 'FlCtrlDetProd=1
FlGesGruppi=1
GruppoBASE=BASE' WHERE Modulo = 'SBAS';
INSERT INTO Lotti (IdProdotto, IdLotto) VALUES ('VITE', 'L1'), ('VITE', 'L2'), ('VITE', 'LBASE');
INSERT INTO Collocazioni (IdMagazzino, IdCollocazione) VALUES (1, 'A1'), (2, 'B1');
INSERT INTO OrdiniCliTeste (KOrdiniCliT, Numero, DataDocumento, IdClienteTp, IdCliente) VALUES
    (7, 77, '2026-02-01 00:00:00', 'FO', 'F9');
INSERT INTO PackingTeste (KPackingT, Numero, DataDocumento) VALUES (3, 33, '2026-02-02 00:00:00');
)";

// Stato tells what a save does with a work row: 0 unchanged, 1 edited, 2 new, 3 deleted. The tests
// give new rows a negative Contatore, which the saved detail's key later replaces in linked rows.
// Righe serves several document kinds at once, so each test fills just the key, product and
// quantity columns its kind reads.
const char *TabelleLocali = R"(
CREATE TABLE t_MovMagDet (KTestaDoc INTEGER, KRigoDoc INTEGER, Stato INTEGER, Contatore INTEGER,
    IdVariante VARCHAR(10) DEFAULT '', Gruppo VARCHAR(10) DEFAULT '', IdLotto VARCHAR(20) DEFAULT '',
    IdDimensioneD VARCHAR(10) DEFAULT '', KDettDocEva INTEGER DEFAULT 0, Quantita FLOAT, Quantita2 FLOAT DEFAULT 0,
    QuantitaSpe FLOAT DEFAULT 0, Quantita2Spe FLOAT DEFAULT 0, QuantitaSal FLOAT DEFAULT 0, Quantita2Sal FLOAT DEFAULT 0,
    QuantitaMag FLOAT DEFAULT 0);
CREATE TABLE t_OrdCliDet (KTestaDoc INTEGER, KRigoDoc INTEGER, Stato INTEGER, Contatore INTEGER,
    IdVariante VARCHAR(10) DEFAULT '', Gruppo VARCHAR(10) DEFAULT '', IdLotto VARCHAR(20) DEFAULT '',
    KDettDocEva INTEGER DEFAULT 0, Quantita FLOAT, Quantita2 FLOAT DEFAULT 0, QuantitaSpe FLOAT DEFAULT 0,
    Quantita2Spe FLOAT DEFAULT 0, QuantitaSal FLOAT DEFAULT 0, Quantita2Sal FLOAT DEFAULT 0, Prezzo FLOAT DEFAULT 0);
CREATE TABLE t_PackingDetLot (KTestaDoc INTEGER, KRigoDoc INTEGER, Stato INTEGER, Contatore INTEGER,
    IdVariante VARCHAR(10) DEFAULT '', Gruppo VARCHAR(10) DEFAULT '', IdLotto VARCHAR(20) DEFAULT '',
    KDettDocEva INTEGER DEFAULT 0, Quantita FLOAT, Quantita2 FLOAT DEFAULT 0, QuantitaSpe FLOAT DEFAULT 0,
    Quantita2Spe FLOAT DEFAULT 0, QuantitaSal FLOAT DEFAULT 0, Quantita2Sal FLOAT DEFAULT 0);
CREATE TABLE t_CLVOrdiniDDet (KRigoDoc INTEGER, Stato INTEGER, IdLotto VARCHAR(20) DEFAULT '',
    IdVariante VARCHAR(10) DEFAULT '', Gruppo VARCHAR(10) DEFAULT '', Quantita FLOAT);
CREATE TABLE t_OrdForDaCliDet (KRigoDoc INTEGER, Stato INTEGER, Quantita FLOAT);
CREATE TABLE Righe (KMovmag INTEGER, KOrdTD INTEGER, KTesta INTEGER, Contatore INTEGER, TipoRigo INTEGER, Stato INTEGER,
    IdProdotto VARCHAR(22), IdComponente VARCHAR(22), IdMagazzino INTEGER, IdMagazzino1 INTEGER, Quantita FLOAT,
    QuantitaOrd FLOAT);
CREATE TABLE Collegati (KDett INTEGER);
)";

// Two databases are in play: Rigo reads the company through the inherited Db, while Lavoro and
// Righe read the local work file through Locale. Locale is declared before the queries, so it is
// destroyed after them.
struct DettagliQuantita : SaldiMovimenti {
    TXDatabase Locale;
    TXQuery Rigo, Lavoro, Righe;
    MatricoleRiferimenti Matricole;

    DettagliQuantita()
    {
        Esegui(QString::fromUtf8(DatiDettagli));
        // The file and its tables must exist before Locale opens it below; the same path is given
        // to both.
        CreaDatabaseSQLite(Dir.filePath(QStringLiteral("locale.db")), QString::fromUtf8(TabelleLocali));
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbSQLite);
        Locale.Params().SetValues(QStringLiteral("Database"), Dir.filePath(QStringLiteral("locale.db")));
        Locale.Open();
        Rigo.SetDatabase(&Db);
        Lavoro.SetDatabase(&Locale);
        Lavoro.setObjectName(QStringLiteral("Lavoro"));
        Righe.SetDatabase(&Locale);
        // The service is installed by pointer to a member of this fixture, so the destructor has
        // to take it out again.
        InstallaServiziMatricole(&Matricole);
    }
    ~DettagliQuantita() override
    {
        // Matricole dies with the fixture; without this the installed pointer would outlive it
        // into the next test. The queries are then closed before the connection they run on.
        InstallaServiziMatricole(nullptr);
        Lavoro.Close();
        Righe.Close();
        Locale.Close();
    }
    // Runs a script on the local work database, one statement at a time; company data goes through
    // Esegui instead. Datasets already open are not reopened here, so a test that changes work
    // rows calls Apri or Controlla afterwards.
    void Locali(const QString &sql)
    {
        for (const QString &s : DividiScriptSQL(sql))
            Locale.ExecuteDirect(s);
    }
    // Opens the row and the work rows of the type's work table.
    void Apri(const QString &rigo, const char *lavoro)
    {
        // Both queries are closed before their text changes and then opened again, so a second
        // call with the same text reads the rows as they are now.
        Rigo.Close();
        Rigo.SetCommandText(rigo);
        Rigo.Open();
        Lavoro.Close();
        Lavoro.SetCommandText(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(lavoro)));
        Lavoro.Open();
    }
    // A movement row of VITE (3 at 2 each), its work rows in L1 and L2, new.
    int Movimento99()
    {
        // The returned key is the movement's KMovMag, used both to select the row and as KRigoDoc
        // of its details. The details add up to the row: 1 in L1 and 2 in L2 make 3.
        const int k = Scrivi(Movimento{.Quantita = 3, .Valore = 6, .Prezzo = 2});
        Locali(QStringLiteral("DELETE FROM t_MovMagDet; INSERT INTO t_MovMagDet (KTestaDoc, KRigoDoc, Stato, Contatore, "
                              "IdLotto, Quantita) VALUES (0, %1, 2, -1, 'L1', 1), (0, %1, 2, -2, 'L2', 2);")
                   .arg(k));
        return k;
    }
    // TipoAgg picks the step: 2 takes the stored details out of the balances, 0 writes the work
    // rows and adds them to the balances, 1 deletes the row's details. A full save is therefore 2
    // and then 0, in that order. AggSaldi 0 leaves the lot balances alone, and the causal is CA
    // throughout.
    bool Aggiorna(int TipoAgg, int TipoDoc, int AggSaldi, TDataSet *collegati = nullptr, TDataSet *aggiunti = nullptr)
    {
        return Modulo->AggiornaDettaglioQta(TipoAgg, TipoDoc, AggSaldi, QStringLiteral("CA"), &Rigo, &Lavoro, collegati,
                                            aggiunti);
    }
    // Gives one "lot=stock/loaded quantity/loaded value" entry for each balance row, sorted by lot
    // so that the text can be compared whole. An empty string means that no balance row exists,
    // which differs from rows standing at 0.
    QString Saldi()
    {
        QSqlQuery q = Db.Esegui(QStringLiteral("SELECT IdLotto, Esistenza, QtaCarico, ProgrCaricoVal FROM LottiSaldi "
                                               "ORDER BY IdLotto"));
        QStringList r;
        while (q.next())
            r << q.value(0).toString() + QLatin1Char('=') + q.value(1).toString() + QLatin1Char('/') +
                     q.value(2).toString() + QLatin1Char('/') + q.value(3).toString();
        return r.join(QLatin1Char(' '));
    }
    // Reads the origin recorded on a VITE lot: lot type, document kind, number, date and supplier,
    // joined by slashes. A missing date shows as "-", and nothing after the last slash means no
    // supplier.
    QString Lotto(const char *lotto)
    {
        return Valori(QStringLiteral("SELECT FlTipoLotto, FlTipoDocumento, NumDocumento, IFNULL( DataDocumento, '-' ), "
                                     "IdFornitore FROM Lotti WHERE IdProdotto = 'VITE' AND IdLotto = '%1'")
                          .arg(QLatin1String(lotto)));
    }
    // Righe is reopened at each call, so changes made through Locali are seen. The details are not
    // passed: the check finds them itself from the document kind. MagazzinoTesta is the warehouse
    // of the document's head, 0 when there is none to consider.
    bool Controlla(int TipoDoc, int MagazzinoTesta = 0)
    {
        Righe.Close();
        Righe.SetCommandText(QStringLiteral("SELECT * FROM Righe"));
        Righe.Open();
        return Modulo->ControllaDettaglioQta(TipoDoc, &Righe, MagazzinoTesta);
    }
};

TEST_F(DettagliQuantita, MovimentoSalvatoDueVolte)
{
    const int k = Movimento99();
    Apri(QStringLiteral("SELECT * FROM MovMagazzino WHERE KMovMag = %1").arg(k), "t_MovMagDet");
    // On a first save there are no stored details to take out, and the step must still succeed.
    ASSERT_TRUE(Aggiorna(2, 99, 1)) << Messaggi().toStdString();
    ASSERT_TRUE(Aggiorna(0, 99, 1)) << Messaggi().toStdString();
    // L1 holds 1 piece at price 2. Stock moves once, to 1, while the loaded quantity and value
    // move twice, to 2 and 4. L2 with 2 pieces gives 2/4/8.
    const QString primo = Saldi();
    // Causal CA loads both as a purchase and as work done: each position moves the load columns.
    EXPECT_EQ(primo, QStringLiteral("L1=1/2/4 L2=2/4/8"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT( * ) FROM DettQtaDoc WHERE FlTipoDocumento = 99 AND KRigoDoc = %1").arg(k)),
              QStringLiteral("2"));
    // The movement without a reference records its protocol and date as the lot's origin.
    EXPECT_EQ(Lotto("L1"), QStringLiteral("A/99/1/2026-03-01 00:00:00/"));

    // The second save: unchanged rows, the old balances taken out first.
    Locali(QStringLiteral("UPDATE t_MovMagDet SET Stato = 0"));
    // The work rows now say unchanged, and Lavoro must be reopened to see it.
    Apri(Rigo.CommandText(), "t_MovMagDet");
    ASSERT_TRUE(Aggiorna(2, 99, 1));
    ASSERT_TRUE(Aggiorna(0, 99, 1));
    // Unchanged rows still count in the balances, because step 2 took them out. Adding them
    // without that step would leave L1 at 2/4/8.
    EXPECT_EQ(Saldi(), primo);

    // Deleting the row's details gives the balances and the lots back.
    ASSERT_TRUE(Aggiorna(1, 99, 1));
    // The balance rows stay in the table at 0 and are not deleted.
    EXPECT_EQ(Saldi(), QStringLiteral("L1=0/0/0 L2=0/0/0"));
    // A released lot gets document kind 10, number 0 and no date. That is not the state of a lot
    // no document has touched, whose kind is 0, as LBASE shows in the packing test.
    EXPECT_EQ(Lotto("L1"), QStringLiteral("A/10/0/-/"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT( * ) FROM DettQtaDoc")), QStringLiteral("0"));
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(DettagliQuantita, StatiDelleRighe)
{
    const int k = Movimento99();
    Apri(QStringLiteral("SELECT * FROM MovMagazzino WHERE KMovMag = %1").arg(k), "t_MovMagDet");
    ASSERT_TRUE(Aggiorna(0, 99, 0));
    // Without the request the balances stay; an edited row changes its quantity, a deleted one goes.
    EXPECT_EQ(Saldi(), QString());
    // One save meets both cases: L1 goes from 1 to 5, and L2 is marked deleted while its row stays
    // in the work table, since the save needs it to know what to remove.
    Locali(QStringLiteral("UPDATE t_MovMagDet SET Stato = 1, Quantita = 5 WHERE IdLotto = 'L1';"
                          "UPDATE t_MovMagDet SET Stato = 3 WHERE IdLotto = 'L2';"));
    Apri(Rigo.CommandText(), "t_MovMagDet");
    ASSERT_TRUE(Aggiorna(0, 99, 0));
    // The single entry proves both effects, L1 changed and L2 gone. SQLite writes a floating value
    // joined to text with its decimal, hence 5.0.
    EXPECT_EQ(Valori(QStringLiteral("SELECT GROUP_CONCAT( IdLotto || ':' || Quantita ) FROM DettQtaDoc")),
              QStringLiteral("L1:5.0"));
    EXPECT_EQ(Lotto("L2"), QStringLiteral("A/10/0/-/"));
    // An edited row whose stored detail is gone.
    Esegui(QStringLiteral("DELETE FROM DettQtaDoc"));
    // The work rows opened above are used again, with L1 still marked as edited. The save must
    // refuse and warn, not insert the missing detail.
    EXPECT_FALSE(Aggiorna(0, 99, 0));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Dati di dettaglio non esistenti"));
}

TEST_F(DettagliQuantita, OrdineClienteSenzaSaldiLotto)
{
    // The row's KOrdiniCliT 7 leads to the order head in the company data, where number 77 and
    // customer F9 of type FO are found.
    Esegui(QStringLiteral("CREATE TABLE RigaOrdine (KOrdiniCliT INTEGER, KOrdiniCliR INTEGER, IdProdotto VARCHAR(22), "
                          "IdMagazzino INTEGER, QuantitaOrd FLOAT, ControvaloreNN FLOAT, DataDocumento DATETIME, IdUM "
                          "VARCHAR(3), FattConvProd FLOAT);"
                          "INSERT INTO RigaOrdine VALUES (7, 70, 'VITE', 1, 4, 40, '2026-02-01 00:00:00', 'PZ', 1);"));
    Locali(QStringLiteral("INSERT INTO t_OrdCliDet (KTestaDoc, KRigoDoc, Stato, Contatore, IdLotto, Quantita, Prezzo) "
                          "VALUES (7, 70, 2, -1, 'L1', 4, 9.5), (7, 70, 2, -2, 'L9', 0, 0);"));
    Apri(QStringLiteral("SELECT * FROM RigaOrdine"), "t_OrdCliDet");
    // The serials of the order's rows follow the new detail keys.
    TXClientDataSet matricole;
    // The recorder writes the dataset's object name, so the name shows which of the two optional
    // datasets reached the serials service.
    matricole.setObjectName(QStringLiteral("Matricole"));
    ASSERT_TRUE(Aggiorna(0, 2, 1, &matricole));
    // Balances were asked for with AggSaldi 1, yet a customer order leaves no lot balance.
    EXPECT_EQ(Saldi(), QString());
    EXPECT_EQ(Valori(QStringLiteral("SELECT Quantita, Prezzo FROM DettQtaDoc WHERE IdLotto = 'L1'")), QStringLiteral("4/9.5"));
    // The order's number and the customer that is a supplier; a lot missing from the registry is
    // only told.
    EXPECT_EQ(Lotto("L1"), QStringLiteral("A/2/77/2026-02-01 00:00:00/F9"));
    EXPECT_EQ(Messaggi(), QStringLiteral("I:Non è stato possibile aggiornare l'anagrafica dei lotti <L9>"));
    // Serial management is not switched on yet, so the dataset passed for the serials is not used.
    EXPECT_TRUE(Matricole.Chiamate.isEmpty());
    Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SMAT', '01', 'FlGesMatricole=1')"));
    Locali(QStringLiteral("UPDATE t_OrdCliDet SET Contatore = -5, IdLotto = 'L2' WHERE Contatore = -1"));
    Apri(Rigo.CommandText(), "t_OrdCliDet");
    ASSERT_TRUE(Aggiorna(0, 2, 1, &matricole));
    // One call for each work row, with old keys -5 and -2. Both rows are still marked new, so the
    // second save gives them new detail keys.
    ASSERT_EQ(Matricole.Chiamate.size(), 2);
    // The new key is assigned by the save, so just the part before it is compared.
    EXPECT_TRUE(Matricole.Chiamate[0].startsWith(QStringLiteral("Matricole:1:-5->")));
}

TEST_F(DettagliQuantita, PackingRicollegaLeRighe)
{
    Esegui(QStringLiteral("CREATE TABLE RigaPacking (KPackingT INTEGER, KPackingR INTEGER, IdProdotto VARCHAR(22), "
                          "IdMagazzino INTEGER, DataDocumento DATETIME);"
                          "INSERT INTO RigaPacking VALUES (3, 30, 'VITE', 1, '2026-02-02 00:00:00');"
                          "INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SMAT', '01', 'FlGesMatricole=1')"));
    // -8 is the work key of the row being saved; -9 belongs to no work row here and must come
    // through unchanged.
    Locali(QStringLiteral("INSERT INTO t_PackingDetLot (KTestaDoc, KRigoDoc, Stato, Contatore, IdLotto, Quantita) VALUES "
                          "(3, 30, 2, -8, 'LBASE', 1); INSERT INTO Collegati VALUES (-8), (-9);"));
    Apri(QStringLiteral("SELECT * FROM RigaPacking"), "t_PackingDetLot");
    TXQuery collegati, aggiunti;
    collegati.SetDatabase(&Locale);
    // The save fills the parameters by name, so a caller's statement has to use OldKDett and
    // NewKDett.
    collegati.SetCommandText(QStringLiteral("UPDATE Collegati SET KDett = :NewKDett WHERE KDett = :OldKDett"));
    aggiunti.setObjectName(QStringLiteral("Aggiunti"));
    ASSERT_TRUE(Aggiorna(0, 3, 1, &collegati, &aggiunti)) << Messaggi().toStdString();
    const QString nuova = Valore(QStringLiteral("SELECT KDettQta FROM DettQtaDoc"));
    QSqlQuery q = Locale.Esegui(QStringLiteral("SELECT GROUP_CONCAT( KDett ) FROM Collegati"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), nuova + QStringLiteral(",-9"));
    // The linked query ran its own update and made no serial call; the one recorded call is for
    // the second dataset.
    EXPECT_EQ(Matricole.Chiamate, QStringList{QStringLiteral("Aggiunti:1:-8->") + nuova});
    // The base lot leaves the registry alone.
    EXPECT_EQ(Lotto("LBASE"), QStringLiteral("A/0/0/-/"));
}

TEST_F(DettagliQuantita, ControlloDelleRighe)
{
    // Puts the details back to a known start. Row 2 has 4 + 5 = 9 against 10, as the deleted row
    // of 1 does not count; row 3 has 3 + 1 = 4, which matches.
    const auto dettagli = [this] {
        Locali(QStringLiteral(
            "DELETE FROM t_MovMagDet; INSERT INTO t_MovMagDet (KRigoDoc, Stato, IdLotto, Gruppo, Quantita) VALUES "
            "(2, 2, 'L1', '', 4), (2, 0, 'LBASE', '', 5), (2, 3, 'L2', '', 1), (3, 2, '', 'A1', 3), (3, 2, '', 'BASE', 1);"));
    };
    // Rows that need no detail: nothing kept, an unknown product, a quantity of 0.
    Locali(QStringLiteral(
        "INSERT INTO Righe (KMovmag, IdProdotto, IdMagazzino1, Quantita, Stato) VALUES (1, 'CAVO', 1, 5, 2), "
        "(2, 'VITE', 1, 10, 2), (3, 'LOC', 1, 4, 2), (4, 'NESSUNO', 1, 1, 2), (5, 'VITE', 1, 0, 2);"));
    dettagli();
    EXPECT_FALSE(Controlla(99));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Prodotto: <VITE> incoerenza tra quantità del rigo <10,00> e dettaglio <9,00>"));
    // L1 at 5 and LBASE at 5 now make the 10 of the row.
    Locali(QStringLiteral("UPDATE t_MovMagDet SET Quantita = 5 WHERE IdLotto = 'L1'"));
    // The base lot and the base location pass as they are.
    EXPECT_TRUE(Controlla(99)) << Messaggi().toStdString();

    // Each case makes one change to details that would otherwise pass, so the message can come
    // from that change alone.
    const struct {
        const char *Sql;
        const char *Messaggio;
    } casi[] = {
        {"UPDATE t_MovMagDet SET IdLotto = 'L9' WHERE IdLotto = 'L1'", "A:Lotto <L9> non valido per il prodotto <VITE>"},
        {"UPDATE t_MovMagDet SET Gruppo = 'B1' WHERE Gruppo = 'A1'", "A:Ubicazione <B1> non valida per il magazzino <1>"},
        {"UPDATE t_MovMagDet SET IdLotto = 'L1' WHERE KRigoDoc = 3 AND Gruppo = 'A1'",
         "A:Prodotto: <LOC> Lotti non gestiti. Dettaglio incoerente."},
        {"UPDATE t_MovMagDet SET IdVariante = 'ROSSO' WHERE KRigoDoc = 3 AND Gruppo = 'A1'",
         "A:Prodotto: <LOC> Varianti non gestite. Dettaglio incoerente."},
        {"UPDATE t_MovMagDet SET Stato = 3 WHERE KRigoDoc = 2",
         "A:Prodotto: <VITE> è necessario specificare il dettaglio quantità."},
    };
    for (const auto &c : casi) {
        dettagli();
        // The quantity is set before the case's own change. The other way round, the case that
        // gives L1 to a detail of row 3 would have that detail raised to 5 too, and the L9 case
        // would leave its lot at 4.
        Locali(QStringLiteral("UPDATE t_MovMagDet SET Quantita = 5 WHERE IdLotto = 'L1';") + QString::fromUtf8(c.Sql));
        EXPECT_FALSE(Controlla(99)) << c.Sql;
        EXPECT_EQ(Messaggi(), QString::fromUtf8(c.Messaggio)) << c.Sql;
    }
    dettagli();
    Locali(QStringLiteral("UPDATE t_MovMagDet SET Quantita = 5 WHERE IdLotto = 'L1'"));
    // A location kept in the head's warehouse passes there; the label of a component.
    Locali(QStringLiteral("UPDATE t_MovMagDet SET Gruppo = 'B1' WHERE Gruppo = 'A1'"));
    // B1 is in warehouse 2 and the row names warehouse 1. The same details failed above with no
    // head warehouse and pass when the head's is 2.
    EXPECT_TRUE(Controlla(99, 2)) << Messaggi().toStdString();
    // Kind 97 finds its product in IdComponente and its key in KOrdTD. No detail is stored under
    // 9, so the message asks for one and says component.
    Locali(QStringLiteral("DELETE FROM Righe; INSERT INTO Righe (KOrdTD, IdComponente, IdMagazzino, Quantita) VALUES "
                          "(9, 'VITE', 1, 2);"));
    EXPECT_FALSE(Controlla(97));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Componente: <VITE> è necessario specificare il dettaglio quantità."));
}

TEST_F(DettagliQuantita, ControlloOrdiniDaClienti)
{
    Esegui(QStringLiteral("CREATE TABLE IF NOT EXISTS TipiRigo (TipoRigo SMALLINT NOT NULL PRIMARY KEY);\n"
                          "CREATE TABLE IF NOT EXISTS TipiRigoCfg (FlTipoDocumento SMALLINT NOT NULL, IdCausale VARCHAR(4) NOT NULL "
                          "DEFAULT '', TipoRigo SMALLINT NOT NULL, FlClasseRigo SMALLINT NOT NULL DEFAULT 0, FlStampa "
                          "SMALLINT NOT NULL DEFAULT 1, FlEsportaOrd SMALLINT NOT NULL DEFAULT 0, FlEsportaBol SMALLINT NOT "
                          "NULL DEFAULT 0, FlEsportaFat SMALLINT NOT NULL DEFAULT 0, FlEsportaPak SMALLINT NOT NULL DEFAULT "
                          "0, FlDistinta SMALLINT NOT NULL DEFAULT 0, FlProdotto SMALLINT NOT NULL DEFAULT 0, FlVociRecSpesa "
                          "SMALLINT NOT NULL DEFAULT 0, FlQuantita SMALLINT NOT NULL DEFAULT 0, FlProvvigioni SMALLINT NOT "
                          "NULL DEFAULT 0, FlEscludiImporto SMALLINT NOT NULL DEFAULT 0, BandaStampa SMALLINT NOT NULL "
                          "DEFAULT 0, TipoRigoD SMALLINT NOT NULL DEFAULT 0, GestioneCampi TEXT);\n"
                          "INSERT INTO TipiRigo (TipoRigo) VALUES (1), (2);\n"
                          "INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlProdotto) VALUES (12, 1, 1), (12, 2, 0);"));
    // The row kinds are read into the cache here, so their configuration has to be inserted first.
    // It is filled for kind 12, while the checks below ask for 112.
    InizializzaCacheTipiRigoDoc();
    // The details are tied to the row by Contatore 4. The ones that count give 6 + 3 = 9 against
    // 10; counting the deleted 1 as well would wrongly make them match.
    Locali(QStringLiteral("INSERT INTO Righe (KTesta, Contatore, TipoRigo, IdProdotto, IdMagazzino, QuantitaOrd, Stato) "
                          "VALUES (40, 4, 1, 'VITE', 1, 10, 2);"
                          "INSERT INTO t_OrdForDaCliDet VALUES (4, 2, 6), (4, 2, 3), (4, 3, 1);"));
    EXPECT_FALSE(Controlla(112));
    EXPECT_EQ(Messaggi(), QStringLiteral("A:Rif. 40/4. Prodotto: <VITE> incoerenza tra quantità del rigo e dettaglio."));
    // The details become 6 + 4 = 10. The first row turns into kind 2 with quantity 1, which would
    // fail against 10 if it were checked, and a second row of kind 1 with the same Contatore
    // matches.
    Locali(QStringLiteral("UPDATE t_OrdForDaCliDet SET Quantita = 4 WHERE Quantita = 3;"
                          "UPDATE Righe SET TipoRigo = 2, QuantitaOrd = 1;"
                          "INSERT INTO Righe (KTesta, Contatore, TipoRigo, IdProdotto, IdMagazzino, QuantitaOrd, Stato) "
                          "VALUES (40, 4, 1, 'VITE', 1, 10, 2);"));
    // The row kind without a product is not checked.
    EXPECT_TRUE(Controlla(112)) << Messaggi().toStdString();
    // The cache is filled and emptied by free functions, outside the fixture, so it is cleared
    // here to keep these row kinds from reaching other tests.
    SvuotaCacheTipiRigoDoc();
}

} // namespace
