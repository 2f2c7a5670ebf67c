/*
 * Exercises datasets and their connection against a small SQLite database that the fixture builds
 * anew for each fixture-based test. A typical test opens a dataset through Apri, edits it in
 * memory, sends the changes with ApplyUpdates or ApplicaModifiche, then reads the tables back with
 * plain SQL, so that what the dataset believes and what was stored are checked separately. Other
 * tests cover master-detail links, sorting, grid filters, calculated fields and statements kept
 * prepared between readings. The triggers added in SetUp share the one-row table Guasto, which a
 * test arms by setting a threshold just before the writes it wants to break.
 */
#include "base/errori.h"
#include "data/connection.h"
#include "azienda_prova.h"
#include "data/script_sql.h"
#include "data/filtri_griglia.h"
#include "data/xdataset.h"
#include "ui_scriptata.h"

#include <QSqlRecord>
#include <functional>
#include <map>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A company database with two small tables; a failure can be injected at the n-th write.
class AziendaProva : public ::testing::Test {
protected:
    // The order matters: the script creates the tables and rows first, then the connection opens
    // that file, and the triggers go in last. The starting rows are therefore inserted before any
    // trigger exists and leave the write counter N at 0.
    void SetUp() override
    {
        file = CreaAziendaDiProva(dir, QStringLiteral(R"(
CREATE TABLE Guasto (N INTEGER, Soglia INTEGER);
INSERT INTO Guasto VALUES (0, -1);
CREATE TABLE Clienti (
  IdConto VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
  RagioneSociale VARCHAR(40) COLLATE NOCASE,
  Fido DECIMAL(18,2),
  DataNascita DATETIME,
  ZEVRowVersion INTEGER NOT NULL DEFAULT 1);
CREATE TABLE Contatti (
  IdConto VARCHAR(8) COLLATE NOCASE NOT NULL,
  Riga INTEGER NOT NULL,
  Nome VARCHAR(30) COLLATE NOCASE,
  PRIMARY KEY (IdConto, Riga));
INSERT INTO Clienti (IdConto, RagioneSociale, Fido, DataNascita) VALUES ('C1', 'Rossi', 100.5, '2024-03-29 15:30:00');
INSERT INTO Clienti (IdConto, RagioneSociale, Fido, DataNascita) VALUES ('C2', 'Bianchi', 0, NULL);
INSERT INTO Clienti (IdConto, RagioneSociale, Fido, DataNascita) VALUES ('C3', 'Verdi', 7, NULL);
INSERT INTO Contatti VALUES ('C1', 1, 'Anna');
INSERT INTO Contatti VALUES ('C1', 2, 'Bruno');
INSERT INTO Contatti VALUES ('C2', 1, 'Carla');
)"));
        // Builds six triggers, one for each table and operation. Each fires once per row written,
        // adds 1 to N and aborts when N equals Soglia. With Soglia = 2 the first write brings N to
        // 1 and passes, while the second brings it to 2 and fails with 'guasto iniettato'. The
        // starting threshold of -1 is never reached, because N only grows from 0. ABORT undoes the
        // failing statement alone, so earlier writes remain unless a transaction rolls them back.
        for (const char *tabella : {"Clienti", "Contatti"})
            for (const char *op : {"INSERT", "UPDATE", "DELETE"})
                guasti << QStringLiteral("CREATE TRIGGER G_%1_%2 BEFORE %2 ON %1 BEGIN "
                                         "UPDATE Guasto SET N = N + 1; "
                                         "SELECT RAISE(ABORT, 'guasto iniettato') WHERE (SELECT N FROM Guasto) = "
                                         "(SELECT Soglia FROM Guasto); END")
                              .arg(QLatin1String(tabella), QLatin1String(op));
        db.SetDatabaseName(QStringLiteral("AziendaProva"));
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), file);
        db.Open();
        for (const QString &g : guasti)
            db.ExecuteDirect(g);
    }

    // Returns an open dataset owned by the caller. It finds its connection by the name registered
    // in SetUp, not by a pointer. As a local of the test body it is destroyed before the fixture's
    // db, so the connection outlives it.
    std::unique_ptr<TXDataSet> Apri(const QString &sql, const QString &tabella = QString())
    {
        auto ds = std::make_unique<TXDataSet>();
        ds->SetDatabaseName(QStringLiteral("AziendaProva"));
        ds->SetCommandText(sql);
        // The table name must be set before Open. Tests that pass it get key information on the
        // fields; those that leave it empty have their updates locate the row by its other
        // original values.
        ds->InternalDataSet()->FTableName = tabella;
        ds->Open();
        return ds;
    }

    // Flattens both tables into one string, so that a single comparison shows whether any stored
    // value changed. The ORDER BY clauses keep the result independent of physical row order, and a
    // NULL adds only its separator. Guasto is left out on purpose: its counter moves without the
    // data having changed.
    QString Contenuto()
    {
        QString t;
        for (const char *sql : {"SELECT IdConto, RagioneSociale, Fido, DataNascita, ZEVRowVersion FROM Clienti ORDER BY IdConto",
                                "SELECT IdConto, Riga, Nome FROM Contatti ORDER BY IdConto, Riga"}) {
            QSqlQuery q = db.Esegui(QString::fromLatin1(sql));
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    t += q.value(i).toString() + QLatin1Char('|');
            t += QLatin1Char('\n');
        }
        return t;
    }

    // Members are destroyed in reverse order, so db goes before dir and the temporary directory is
    // removed only once the connection object is gone. Keep dir declared first.
    QTemporaryDir dir;
    QString file;
    QStringList guasti;
    TXDatabase db;
};
}  // namespace

TEST_F(AziendaProva, ApreConTipiEDimensioniDalloSchema)
{
    auto ds = Apri(QStringLiteral("SELECT * FROM Clienti ORDER BY IdConto"), QStringLiteral("Clienti"));
    EXPECT_EQ(ds->RecordCount(), 3);
    TField *id = ds->FieldByName(QStringLiteral("IdConto"));
    EXPECT_NE(dynamic_cast<TXStringField *>(id), nullptr);
    EXPECT_EQ(id->Size(), 8);
    // Only the primary key column carries pfInKey; RagioneSociale, checked next, must not.
    EXPECT_TRUE(id->ProviderFlags().testFlag(pfInKey));
    EXPECT_FALSE(ds->FieldByName(QStringLiteral("RagioneSociale"))->ProviderFlags().testFlag(pfInKey));
    auto *fido = dynamic_cast<TXNumericField *>(ds->FieldByName(QStringLiteral("Fido")));
    ASSERT_NE(fido, nullptr);
    EXPECT_DOUBLE_EQ(fido->AsFloat(), 100.5);
    TField *data = ds->FieldByName(QStringLiteral("DataNascita"));
    EXPECT_NE(dynamic_cast<TXDateTimeField *>(data), nullptr);
    // A date and time is a single number, whole days plus a fraction of a day, so the two encoded
    // parts can simply be added; 15:30 contributes 15.5 / 24, about 0.6458.
    EXPECT_DOUBLE_EQ(data->AsDateTime(), EncodeDate(2024, 3, 29) + EncodeTime(15, 30, 0, 0));
    // Moves to C2, whose date is NULL. The field object fetched on the first row is reused, since
    // it follows the current record.
    ds->Next();
    EXPECT_TRUE(data->IsNull());
    EXPECT_EQ(db.NumeroDatasetAperti(), 1);
    ds->Close();
    EXPECT_EQ(db.NumeroDatasetAperti(), 0);
}

// Queues one change of each kind before a single ApplyUpdates: C1 is modified, C3 (the last row in
// key order) is deleted and C9 is added. The return value is the number of errors, so 0 together
// with an empty change list means all three were stored.
TEST_F(AziendaProva, ApplicaInserimentoModificaCancellazione)
{
    auto ds = Apri(QStringLiteral("SELECT * FROM Clienti ORDER BY IdConto"), QStringLiteral("Clienti"));
    ds->Edit();
    // The apostrophe checks that the text reaches the database unchanged and does not end an SQL
    // literal early.
    ds->FieldByName(QStringLiteral("RagioneSociale"))->SetAsString(QStringLiteral("Rossi S.p.A. l'unica"));
    ds->FieldByName(QStringLiteral("DataNascita"))->SetAsDateTime(EncodeDate(2025, 1, 31));
    ds->Post();
    ds->Last();
    ds->Delete();
    ds->Append();
    ds->FieldByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("C9"));
    ds->FieldByName(QStringLiteral("RagioneSociale"))->SetAsString(QStringLiteral("Nuovo"));
    ds->Post();
    EXPECT_EQ(ds->ApplyUpdates(0), 0);
    EXPECT_EQ(ds->ChangeCount(), 0);
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT RagioneSociale FROM Clienti WHERE IdConto = 'C1'")).toString(),
              QStringLiteral("Rossi S.p.A. l'unica"));
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT DataNascita FROM Clienti WHERE IdConto = 'C1'")).toString(),
              QStringLiteral("2025-01-31 00:00:00"));
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Clienti WHERE IdConto = 'C3'")).toInt(), 0);
    // The new record never set this field, so the 1 comes from the column's DEFAULT. An insert
    // that sent an explicit NULL would break the NOT NULL constraint instead.
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT ZEVRowVersion FROM Clienti WHERE IdConto = 'C9'")).toInt(), 1);
}

TEST_F(AziendaProva, RigaVersioneMaiScrittaNeUsataPerTrovareLaRiga)
{
    auto ds = Apri(QStringLiteral("SELECT * FROM Clienti ORDER BY IdConto"));  // no key known: where all
    // Another session bumps the row version after the read.
    db.ExecuteDirect(QStringLiteral("UPDATE Clienti SET ZEVRowVersion = 7 WHERE IdConto = 'C1'"));
    ds->Edit();
    // Three different values tell the outcomes apart: 1 was read, 7 is now stored and 99 is typed
    // here. If the version took part in the search, the row would not be found; if it were
    // written, the table would hold 99. It must still hold 7, with Fido updated.
    ds->FieldByName(QStringLiteral("ZEVRowVersion"))->SetAsInteger(99);
    ds->FieldByName(QStringLiteral("Fido"))->SetAsFloat(1);
    ds->Post();
    EXPECT_EQ(ds->ApplyUpdates(0), 0);
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT ZEVRowVersion FROM Clienti WHERE IdConto = 'C1'")).toInt(), 7);
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT Fido FROM Clienti WHERE IdConto = 'C1'")).toDouble(), 1.0);
}

// Without a known key the update searches by the values originally read. The stored name has
// become 'Altro' while the dataset still looks for 'Rossi', so no row matches; that must count as
// a conflict and not as a silent success.
TEST_F(AziendaProva, RigaCambiataDaAltriNessunaRigaToccataEdErrore)
{
    auto ds = Apri(QStringLiteral("SELECT * FROM Clienti ORDER BY IdConto"));
    db.ExecuteDirect(QStringLiteral("UPDATE Clienti SET RagioneSociale = 'Altro' WHERE IdConto = 'C1'"));
    ds->Edit();
    ds->FieldByName(QStringLiteral("Fido"))->SetAsFloat(2);
    ds->Post();
    QString errore;
    int tentativi = 0;
    ds->OnReconcileError = [&](TXCustomClientDataSet *, const EXError &e, TUpdateKind tipo, TReconcileAction &azione) {
        errore = e.Message();
        EXPECT_EQ(tipo, ukModify);
        // Asks for a retry on the first two calls and gives up on the third. The row still does
        // not match, so each raCorrect brings the handler back, which is why tentativi ends at 3
        // although ApplyUpdates reports one error.
        azione = ++tentativi < 3 ? raCorrect : raAbort;
    };
    EXPECT_EQ(ds->ApplyUpdates(0), 1);
    EXPECT_EQ(errore, QStringLiteral("Il record è stato modificato da un altro utente."));
    EXPECT_EQ(tentativi, 3);
    EXPECT_EQ(ds->ChangeCount(), 1);  // still pending
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT Fido FROM Clienti WHERE IdConto = 'C1'")).toDouble(), 100.5);
}

TEST_F(AziendaProva, ChiaveDuplicataRiportataEDatiIntatti)
{
    auto ds = Apri(QStringLiteral("SELECT * FROM Clienti"), QStringLiteral("Clienti"));
    ds->Append();
    // The key column is NOCASE, so 'c1' collides with the existing 'C1'. A case-sensitive key
    // would accept this row and the test would lose its failure.
    ds->FieldByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("c1"));
    ds->Post();
    QString errore;
    ds->OnReconcileError = [&](TXCustomClientDataSet *, const EXError &e, TUpdateKind, TReconcileAction &azione) {
        errore = e.Message();
        azione = raAbort;
    };
    EXPECT_EQ(ds->ApplyUpdates(0), 1);
    // The exception is rebuilt from the message alone, so a duplicate key has to be recognisable
    // from the text handed to the reconcile handler.
    EXPECT_TRUE(db.IsDuplicateKeyError(EDatabaseError(errore))) << qPrintable(errore);
    EXPECT_EQ(ds->ChangeCount(), 1);
}

// The detail takes its :IdConto parameter from the master's current record. Counting AfterOpen
// calls shows when it is really read again: once for Open, once on moving to C2, not on a Post
// that leaves the key alone, and once more on C3. The locals are declared master, source, detail,
// so that they are destroyed in the opposite order.
TEST_F(AziendaProva, MasterDettaglioRiapreSoloAlCambioDiChiave)
{
    auto master = Apri(QStringLiteral("SELECT IdConto, RagioneSociale FROM Clienti ORDER BY IdConto"));
    TDataSource sorgente;
    sorgente.SetDataSet(master.get());
    TXDataSet dettaglio;
    dettaglio.SetDatabaseName(QStringLiteral("AziendaProva"));
    dettaglio.SetCommandText(QStringLiteral("SELECT * FROM Contatti WHERE IdConto = :IdConto ORDER BY Riga"));
    dettaglio.SetDataSource(&sorgente);
    dettaglio.SetMasterFields(QStringLiteral("IdConto"));
    int aperture = 0;
    dettaglio.AfterOpen = [&](TDataSet *) { ++aperture; };
    dettaglio.Open();
    EXPECT_EQ(dettaglio.RecordCount(), 2);
    EXPECT_FALSE(dettaglio.Params().ParamByName(QStringLiteral("IdConto")).Bound);  // unbound again after open
    master->Next();  // C2: another key
    EXPECT_EQ(aperture, 2);
    EXPECT_EQ(dettaglio.RecordCount(), 1);
    // Refreshing the master on the same record keeps the detail as it is.
    master->Edit();
    master->FieldByName(QStringLiteral("RagioneSociale"))->SetAsString(QStringLiteral("Bianchi 2"));
    master->Post();
    EXPECT_EQ(aperture, 2);
    master->Next();  // C3: no contacts
    EXPECT_EQ(aperture, 3);
    EXPECT_EQ(dettaglio.RecordCount(), 0);
    dettaglio.Append();  // a new detail row takes the master's values
    EXPECT_EQ(dettaglio.FieldByName(QStringLiteral("IdConto"))->AsString(), QStringLiteral("C3"));
    dettaglio.Cancel();
}

// A master without rows has no key value to offer. The detail must still open, with no rows,
// instead of failing because its parameter has no value.
TEST_F(AziendaProva, DettaglioConMasterVuotoSenzaErrore)
{
    auto master = Apri(QStringLiteral("SELECT IdConto FROM Clienti WHERE 1 = 0"));
    TDataSource sorgente;
    sorgente.SetDataSet(master.get());
    TXDataSet dettaglio;
    dettaglio.SetDatabaseName(QStringLiteral("AziendaProva"));
    dettaglio.SetCommandText(QStringLiteral("SELECT * FROM Contatti WHERE IdConto = :IdConto"));
    dettaglio.SetDataSource(&sorgente);
    dettaglio.SetMasterFields(QStringLiteral("IdConto"));
    EXPECT_NO_THROW(dettaglio.Open());
    EXPECT_EQ(dettaglio.RecordCount(), 0);
}

// Repeated sorting on the same field alternates between two directions and never returns to
// unsorted: ascending uses GridSortIndex_1, descending GridSortIndex_2, and the third call is
// ascending again.
TEST_F(AziendaProva, OrdinamentoAlternatoDaGriglia)
{
    auto ds = Apri(QStringLiteral("SELECT * FROM Clienti"));
    TField *nome = ds->FieldByName(QStringLiteral("RagioneSociale"));
    EXPECT_EQ(ds->SortBy(nome), dstAscending);
    EXPECT_EQ(ds->IndexName(), QStringLiteral("GridSortIndex_1"));
    ds->First();
    EXPECT_EQ(nome->AsString(), QStringLiteral("Bianchi"));
    EXPECT_EQ(ds->SortBy(nome), dstDescending);
    EXPECT_EQ(ds->IndexName(), QStringLiteral("GridSortIndex_2"));
    ds->First();
    EXPECT_EQ(nome->AsString(), QStringLiteral("Verdi"));
    EXPECT_EQ(ds->SortBy(nome), dstAscending);
    EXPECT_EQ(ds->IndexName(), QStringLiteral("GridSortIndex_1"));
    EXPECT_EQ(ds->SortFieldName(), QStringLiteral("RagioneSociale"));

    auto *calcolato = new TXStringField(ds.get());
    calcolato->SetFieldKind(fkCalculated);
    // A calculated field cannot be sorted on here, so the call answers dstNone and does not throw.
    EXPECT_EQ(ds->SortBy(calcolato), dstNone);
    // Closing must forget the sort, or the next opening would start with an index name chosen for
    // the previous rows.
    ds->Close();
    EXPECT_EQ(ds->SortType(), dstNone);
    EXPECT_TRUE(ds->IndexName().isEmpty());
}

TEST_F(AziendaProva, ConteggioRecordSenzaOrdinamento)
{
    // The final ORDER BY is cut off, as it cannot affect a count, and the rest is wrapped as a
    // subquery. A space before ORDER BY survives, hence the blank before the bracket, whereas a
    // line break before it is removed in the second case. The comparison is exact, so changing how
    // blanks are trimmed breaks it.
    EXPECT_EQ(TXSQLDataSet::SQLConteggio(QStringLiteral("SELECT * FROM Clienti\nWHERE Fido > 0 ORDER BY IdConto")),
              QStringLiteral("SELECT COUNT(*) FROM (SELECT * FROM Clienti\nWHERE Fido > 0 ) AS X"));
    EXPECT_EQ(TXSQLDataSet::SQLConteggio(QStringLiteral("SELECT * FROM Clienti\nORDER BY IdConto")),
              QStringLiteral("SELECT COUNT(*) FROM (SELECT * FROM Clienti) AS X"));
    TXSQLDataSet q;
    q.SetSQLConnection(&db);
    q.SetCommandText(QStringLiteral("SELECT * FROM Clienti WHERE Fido >= :Minimo ORDER BY IdConto"));
    q.Params.ParamByName(QStringLiteral("Minimo")).SetAsFloat(1);
    // The parameter value must carry over to the counting query. With Minimo = 1 the credits 100.5
    // and 7 qualify and 0 does not, giving 2. The dataset itself is never opened.
    EXPECT_EQ(q.XRecordCount(), 2);
    q.SetCommandText(QStringLiteral("SELECT * FROM TabellaCheNonCe"));
    // A query that cannot run gives -1, which callers can tell apart from a true count of 0.
    EXPECT_EQ(q.XRecordCount(), -1);
}

TEST_F(AziendaProva, AvvisoDimensioneDiversa)
{
    // Stands in for the user interface and collects the messages shown. It has to exist before
    // Open, which is when the sizes are compared.
    UiScriptata ui;
    db.SetAvvisaSize(true);
    TXDataSet ds;
    ds.SetDatabaseName(QStringLiteral("AziendaProva"));
    ds.SetCommandText(QStringLiteral("SELECT IdConto, RagioneSociale FROM Clienti"));
    auto *campo = new TXStringField(&ds);
    campo->SetFieldName(QStringLiteral("RagioneSociale"));
    // Deliberately shorter than the column's 40 characters: opening must both warn and correct the
    // field to 40. IdConto, declared below with its true size of 8, must add no message.
    campo->SetSize(30);
    campo->SetDataSet(&ds);
    auto *id = new TXStringField(&ds);
    id->SetFieldName(QStringLiteral("IdConto"));
    id->SetSize(8);
    id->SetDataSet(&ds);
    ds.Open();
    EXPECT_EQ(campo->Size(), 40);
    EXPECT_EQ(ui.TestiMessaggi(),
              QStringList{QStringLiteral("Size mismatch for field 'RagioneSociale', expecting: 30 actual: 40")});
}

TEST_F(AziendaProva, SQLDataSetInAvantiSoltanto)
{
    TXSQLDataSet q;
    q.SetSQLConnection(&db);
    q.SetCommandText(QStringLiteral("SELECT IdConto FROM Clienti ORDER BY IdConto"));
    q.Open();
    QStringList letti;
    for (; !q.Eof(); q.Next())
        letti << q.FieldByName(QStringLiteral("IdConto"))->AsString();
    EXPECT_EQ(letti, (QStringList{"C1", "C2", "C3"}));
    // Rows are read in one direction and cannot be changed, so stepping back and editing both
    // throw. Going to the first row is still allowed, even after the end has been reached, as the
    // lines below show.
    EXPECT_THROW(q.Prior(), EDatabaseError);
    EXPECT_THROW(q.Edit(), EDatabaseError);
    q.First();
    EXPECT_EQ(q.FieldByName(QStringLiteral("IdConto"))->AsString(), QStringLiteral("C1"));
    q.Close();
    q.SetCommandText(QStringLiteral("SELECT * FROM Clienti WHERE IdConto = :Id"));
    EXPECT_THROW(q.Open(), EDatabaseError);  // no value for the parameter
}

TEST_F(AziendaProva, CopiaDatiDaRifiutataConModificheInCorso)
{
    auto a = Apri(QStringLiteral("SELECT * FROM Clienti"));
    auto b = Apri(QStringLiteral("SELECT * FROM Contatti"));
    b->Edit();
    b->FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("X"));
    // After Post the dataset is no longer in edit, but the change is still waiting to be applied.
    // That alone must be enough to refuse the copy, which would otherwise lose it.
    b->Post();
    try {
        b->CopiaDatiDa(a.get());
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Il dataset di destinazione è in corso di modifica. Impossibile copiare i "
                                              "record da un'altro dataset."));
    }
    b->CancelUpdates();
    // The copy replaces the structure as well as the rows: the target held Contatti and ends up
    // with the three customers and their RagioneSociale field.
    b->CopiaDatiDa(a.get());
    EXPECT_EQ(b->RecordCount(), 3);
    EXPECT_NE(b->FindField(QStringLiteral("RagioneSociale")), nullptr);
}

TEST_F(AziendaProva, ApplicaModificheConGuastoAdOgniIstruzione)
{
    // Five writes in all: two on the first dataset, three on the second.
    for (int soglia = 1; soglia <= 6; ++soglia) {
        // Thresholds 1 to 5 break each write in turn, and 6 lies beyond the last one, so that
        // round must succeed. The rounds can share one database because every failing round has to
        // leave it as it was; the successful one comes last.
        SCOPED_TRACE(soglia);
        db.ExecuteDirect(QStringLiteral("UPDATE Guasto SET N = 0, Soglia = -1"));
        const QString prima = Contenuto();
        auto clienti = Apri(QStringLiteral("SELECT * FROM Clienti ORDER BY IdConto"), QStringLiteral("Clienti"));
        auto contatti = Apri(QStringLiteral("SELECT * FROM Contatti ORDER BY IdConto, Riga"), QStringLiteral("Contatti"));
        clienti->setObjectName(QStringLiteral("tClienti"));
        clienti->Edit();
        clienti->FieldByName(QStringLiteral("Fido"))->SetAsFloat(5);
        clienti->Post();
        clienti->Last();
        clienti->Delete();
        // Queues the three changes of the second dataset: ('C1', 1) is deleted, ('C2', 2) is
        // added, and the row that is now first, ('C1', 2), is renamed from Bruno to Bruna.
        contatti->Delete();
        contatti->Append();
        contatti->FieldByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("C2"));
        contatti->FieldByName(QStringLiteral("Riga"))->SetAsInteger(2);
        contatti->Post();
        contatti->First();
        contatti->Edit();
        contatti->FieldByName(QStringLiteral("Nome"))->SetAsString(QStringLiteral("Bruna"));
        // The second dataset is left in edit: the call posts it and puts it back in edit on failure.
        const int recClienti = clienti->RecNo();
        // Arms the fault as the last step before the call, so that counting starts with its first
        // write. Guasto has no trigger of its own, so this statement is not counted.
        db.ExecuteDirect(QStringLiteral("UPDATE Guasto SET N = 0, Soglia = %1").arg(soglia));
        if (soglia == 6) {
            db.ApplicaModifiche({clienti.get(), contatti.get()});
            EXPECT_EQ(clienti->ChangeCount(), 0);
            EXPECT_EQ(contatti->ChangeCount(), 0);
            EXPECT_NE(Contenuto(), prima);
            continue;
        }
        try {
            db.ApplicaModifiche({clienti.get(), contatti.get()});
            FAIL() << "doveva fallire";
        } catch (const EXError &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("Errore in salvataggio modifiche database: ")));
            EXPECT_TRUE(e.Message().contains(QStringLiteral("guasto iniettato")));
        }
        // Disarms the trigger. The checks that follow matter most when the failure comes late:
        // with soglia = 3 both writes on Clienti have already gone through, so the tables must be
        // rolled back and clienti must still report its 2 pending changes, at the same record as
        // before.
        db.ExecuteDirect(QStringLiteral("UPDATE Guasto SET N = 0, Soglia = -1"));
        EXPECT_EQ(Contenuto(), prima);
        EXPECT_FALSE(db.InTransaction());
        EXPECT_EQ(clienti->ChangeCount(), 2);
        EXPECT_EQ(clienti->RecNo(), recClienti);
        EXPECT_EQ(clienti->State(), dsBrowse);
        EXPECT_EQ(contatti->ChangeCount(), 3);
        EXPECT_EQ(contatti->State(), dsEdit);
        EXPECT_EQ(contatti->FieldByName(QStringLiteral("Nome"))->AsString(), QStringLiteral("Bruna"));
        // Leaves the edit state that the failed call restored, before the dataset is destroyed at
        // the end of the round.
        contatti->Cancel();
    }
}

TEST_F(AziendaProva, PreparazioneMantenutaRilettaConAltriValoriTestiEConnessioni)
{
    TXDataSet ds;
    ds.SetDatabaseName(QStringLiteral("AziendaProva"));
    // Asks for the prepared statement to be kept across Close and Open, so that the readings below
    // reuse it with new parameter values.
    ds.InternalDataSet()->MantieniPreparazione = true;
    // Closes before touching the parameter, because a new value takes effect only at the next
    // opening. The first call closes a dataset that was never opened, which does nothing.
    const auto leggi = [&ds](const QString &da) {
        ds.Close();
        ds.Params().ParamByName(QStringLiteral("Da")).SetAsString(da);
        ds.Open();
        QStringList r;
        for (ds.First(); !ds.Eof(); ds.Next())
            r << ds.Fields()[0]->AsString();
        return r.join(QLatin1Char(','));
    };
    ds.SetCommandText(QStringLiteral("SELECT IdConto FROM Clienti WHERE IdConto >= :Da ORDER BY IdConto"));
    EXPECT_EQ(leggi(QStringLiteral("C2")), QStringLiteral("C2,C3"));
    EXPECT_EQ(leggi(QStringLiteral("C1")), QStringLiteral("C1,C2,C3"));
    // The kept statement holds no lock: another connection writes between the readings.
    TXDatabase altra;
    // A second connection to the same file needs a name of its own, since datasets find their
    // connection by name.
    altra.SetDatabaseName(QStringLiteral("AziendaProvaAltra"));
    altra.SetTipoDataBase(tdbSQLite);
    altra.Params().SetValues(QStringLiteral("Database"), file);
    altra.Open();
    altra.ExecuteDirect(QStringLiteral("INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('C4', 'Neri')"));
    EXPECT_EQ(leggi(QStringLiteral("C3")), QStringLiteral("C3,C4"));
    // Another text, and a connection closed and opened again in between, are prepared anew.
    ds.Close();
    ds.SetCommandText(QStringLiteral("SELECT RagioneSociale FROM Clienti WHERE IdConto >= :Da ORDER BY IdConto"));
    EXPECT_EQ(leggi(QStringLiteral("C3")), QStringLiteral("Verdi,Neri"));
    // The dataset is closed before its connection. A statement prepared on the old connection
    // cannot be used on the reopened one, so the next reading has to prepare it again and still
    // return the right row.
    ds.Close();
    db.Close();
    db.Open();
    EXPECT_EQ(leggi(QStringLiteral("C4")), QStringLiteral("Neri"));
}

TEST_F(AziendaProva, PreparazioneMantenutaLegataComeIlDriverAdOgniLettura)
{
    // From the third reading on a kept statement runs on the engine itself: each kind of value must
    // select what the driver's binding selected at the first readings, the same rows and values.
    TXDataSet ds;
    ds.SetDatabaseName(QStringLiteral("AziendaProva"));
    ds.InternalDataSet()->MantieniPreparazione = true;
    ds.SetCommandText(QStringLiteral("SELECT IdConto, RagioneSociale, Fido FROM Clienti WHERE (Fido >= :Minimo OR "
                                     ":Minimo IS NULL) AND IdConto >= :Da AND ZEVRowVersion = :Versione ORDER BY IdConto"));
    // One way to fill the Minimo parameter, with the accounts it must select. The parameter
    // appears twice in the SQL under one name, so a single value has to reach both places. The
    // text case works because Fido is a numeric column: SQLite converts '0' to a number before
    // comparing, whereas an unconverted text would rank above every number and select nothing.
    struct TCaso {
        const char *Nome;
        std::function<void(TParam &)> Minimo;
        QString Conti;
    };
    const std::vector<TCaso> casi = {
        {"reale", [](TParam &p) { p.SetAsFloat(7.0); }, QStringLiteral("C1,C3")},
        {"intero", [](TParam &p) { p.SetAsInteger(8); }, QStringLiteral("C1")},
        {"nullo", [](TParam &p) { p.Clear(); }, QStringLiteral("C1,C2,C3")},
        {"testo", [](TParam &p) { p.SetAsString(QStringLiteral("0")); }, QStringLiteral("C1,C2,C3")},
    };
    // Runs one reading and returns its rows as account|name|credit. With soloPrima it stops on the
    // first row and leaves the dataset open there, so the statement is not read to its end; conti,
    // when given, receives just the accounts.
    const auto leggi = [&ds](const TCaso &c, const QString &da, bool soloPrima, QString *conti = nullptr) {
        ds.Close();
        c.Minimo(ds.Params().ParamByName(QStringLiteral("Minimo")));
        ds.Params().ParamByName(QStringLiteral("Da")).SetAsString(da);
        ds.Params().ParamByName(QStringLiteral("Versione")).SetAsInteger(1);
        ds.Open();
        QStringList r, k;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            k << ds.Fields()[0]->AsString();
            r << k.last() + QLatin1Char('|') + ds.Fields()[1]->AsString() + QLatin1Char('|') +
                     QString::number(ds.Fields()[2]->AsFloat());
            if (soloPrima)
                break;
        }
        if (conti)
            *conti = k.join(QLatin1Char(','));
        return r.join(QLatin1Char(','));
    };
    std::map<std::string, QString> prime;
    for (int giro = 0; giro < 3; ++giro)
        for (const TCaso &c : casi) {
            SCOPED_TRACE(std::string(c.Nome) + " giro " + std::to_string(giro));
            QString conti;
            const QString righe = leggi(c, QStringLiteral("C"), false, &conti);
            // Each case reads twice per round, so the change of path at the third reading already
            // falls within the first round. The fixed list of accounts therefore anchors the
            // result, and the comparison with round 0 adds the names and credits.
            EXPECT_EQ(conti, c.Conti);
            if (giro == 0)
                prime[c.Nome] = righe;
            else
                EXPECT_EQ(righe, prime[c.Nome]);
            // No account reaches C4 yet, so this reading is empty. It comes between two readings
            // with rows and would show any left over from the one before.
            EXPECT_EQ(leggi(c, QStringLiteral("C4"), false), QString());
        }
    EXPECT_EQ(prime["reale"], QStringLiteral("C1|Rossi|100.5,C3|Verdi|7"));
    // A reading left after its first row keeps no lock: another connection writes, and the next
    // reading sees the new row.
    QString conti;
    leggi(casi[2], QStringLiteral("C"), true, &conti);
    EXPECT_EQ(conti, QStringLiteral("C1"));
    TXDatabase altra;
    altra.SetDatabaseName(QStringLiteral("AziendaProvaAltra"));
    altra.SetTipoDataBase(tdbSQLite);
    altra.Params().SetValues(QStringLiteral("Database"), file);
    altra.Open();
    altra.ExecuteDirect(QStringLiteral("INSERT INTO Clienti (IdConto, RagioneSociale, Fido) VALUES ('C4', 'Neri', 1)"));
    EXPECT_EQ(leggi(casi[2], QStringLiteral("C3"), false), QStringLiteral("C3|Verdi|7,C4|Neri|1"));
}

TEST_F(AziendaProva, PreparazioniDiPiuTestiEDefinizioniDopoUnaColonnaNuova)
{
    TXDataSet ds;
    ds.SetDatabaseName(QStringLiteral("AziendaProva"));
    // Writes each field as name=value, so a difference in the column definitions shows up as
    // clearly as a difference in the data.
    const auto leggi = [&ds](const QString &testo) {
        ds.Close();
        ds.SetCommandText(testo);
        ds.Open();
        QStringList righe;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QStringList campi;
            for (TField *f : ds.Fields())
                campi << f->FieldName() + QLatin1Char('=') + f->AsString();
            righe << campi.join(QLatin1Char(';'));
        }
        return righe.join(QLatin1Char(','));
    };
    // Two texts in turn, each read through its own kept preparation.
    const QString a = QStringLiteral("SELECT * FROM Clienti WHERE IdConto = 'C1'");
    const QString b = QStringLiteral("SELECT IdConto FROM Clienti ORDER BY IdConto DESC");
    const QString primaA = leggi(a);
    // An empty first reading would let the later comparison of the two readings pass without
    // proving anything.
    ASSERT_FALSE(primaA.isEmpty());
    EXPECT_EQ(leggi(b), QStringLiteral("IdConto=C3,IdConto=C2,IdConto=C1"));
    EXPECT_EQ(leggi(a), primaA);
    // A column added between two readings of a kept text: prepared again (the driver would read
    // the statement made anew past the columns it knows), its definitions made again.
    db.ExecuteDirect(QStringLiteral("ALTER TABLE Clienti ADD COLUMN Nota VARCHAR(10)"));
    db.ExecuteDirect(QStringLiteral("UPDATE Clienti SET Nota = 'x' WHERE IdConto = 'C1'"));
    // SELECT * lists the added column last, so the expected text is the old one with the new field
    // appended. The other text names its column and must be unaffected.
    EXPECT_EQ(leggi(a), primaA + QStringLiteral(";Nota=x"));
    EXPECT_EQ(leggi(b), QStringLiteral("IdConto=C3,IdConto=C2,IdConto=C1"));
}

TEST_F(AziendaProva, TestiNonAsciiLettiUgualiDallaPrimaEDalleRigheSeguenti)
{
    // The first row comes through the driver, the others straight from the engine: the same texts.
    const QStringList testi{QStringLiteral("Caffè & Co. – «più»"), QStringLiteral("Ä ß € \u2615 \U0001D11E"),
                            QStringLiteral(""), QStringLiteral("Città")};
    // Bound values carry the texts as they are. The list mixes accented letters, symbols, an empty
    // text and a character outside the basic plane, which takes two UTF-16 units in a QString and
    // four bytes in UTF-8.
    for (int i = 0; i < testi.size(); ++i) {
        QSqlQuery q(db.Connessione());
        q.prepare(QStringLiteral("INSERT INTO Contatti (IdConto, Riga, Nome) VALUES ('T', ?, ?)"));
        q.addBindValue(i);
        q.addBindValue(testi[i]);
        ASSERT_TRUE(q.exec());
    }
    // Starts from a later row each time, so that every text is read once as the first row. With
    // primo = 2, for example, the empty text comes first and 'Città' follows.
    for (int primo = 0; primo < testi.size(); ++primo) {
        auto ds = Apri(QStringLiteral("SELECT Nome FROM Contatti WHERE IdConto = 'T' AND Riga >= %1 ORDER BY Riga").arg(primo));
        QStringList letti;
        for (; !ds->Eof(); ds->Next())
            letti << ds->Fields()[0]->AsString();
        EXPECT_EQ(letti, testi.mid(primo));
    }
}

TEST(TXDataSetConnessione, ConnessioneDistruttaPrimaDelDataset)
{
    auto ds = std::make_unique<TXDataSet>();
    {
        TXDatabase effimero;
        effimero.SetDatabaseName(QStringLiteral("Effimero"));
        ds->SetDatabase(&effimero);
        EXPECT_EQ(ds->Database(), &effimero);
    }
    // The dataset outlives its connection and must have been told of the destruction: the pointer
    // has to be null, otherwise destroying the dataset next would reach a connection that no
    // longer exists.
    EXPECT_EQ(ds->Database(), nullptr);
    ds.reset();  // no dangling connection to leave
}

TEST_F(AziendaProva, FiltriDiGrigliaPerColonnaComeRecordPerRecord)
{
    auto ds = Apri(QStringLiteral("SELECT * FROM Contatti ORDER BY IdConto, Riga"), QStringLiteral("Contatti"));
    TField *riga = ds->FieldByName(QStringLiteral("Riga"));
    TField *nome = ds->FieldByName(QStringLiteral("Nome"));
    // Keeps rows with Riga greater than 1. Only ('C1', 2) Bruno qualifies, and the filtered view
    // is already positioned on it, so the name can be read without calling First.
    ds->GridFilters().AddFilter(std::make_unique<TXIntegerFilter>(riga, fotMaggiore, 1));
    ds->SetFiltered(true);
    EXPECT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(nome->AsString(), QStringLiteral("Bruno"));
    // An edit changes the rows: the column is read again.
    ds->SetFiltered(false);
    ds->First();
    ds->Edit();
    // Anna's row goes from 1 to 7 and now passes the filter together with Bruno's. Values
    // remembered from the first filtering would still give 1 record.
    riga->SetAsInteger(7);
    ds->Post();
    ds->SetFiltered(true);
    EXPECT_EQ(ds->RecordCount(), 2);
    // A pending delete stays out of the view.
    ds->Last();
    ds->Delete();
    ds->SetFiltered(false);
    ds->SetFiltered(true);
    EXPECT_EQ(ds->RecordCount(), 1);
    ds->CancelUpdates();  // the edit goes too: only Bruno is past row 1 again
    ds->SetFiltered(false);
    ds->SetFiltered(true);
    EXPECT_EQ(ds->RecordCount(), 1);
    // A text filter goes record by record, and both kinds narrow each other.
    ds->GridFilters().AddFilter(std::make_unique<TXStringFilter>(nome, fotSimileA, QStringLiteral("ann")));
    ds->SetFiltered(false);
    ds->SetFiltered(true);
    // The filters combine as a logical and: 'ann' matches only Anna, whose Riga is back to 1 after
    // the cancelled edit, so no row meets both conditions.
    EXPECT_EQ(ds->RecordCount(), 0);
    ds->SetFiltered(false);
    ds->GridFilters().Clear();
    ds->GridFilters().AddFilter(std::make_unique<TXStringFilter>(nome, fotSimileA, QStringLiteral("ann")));
    ds->SetFiltered(true);
    EXPECT_EQ(ds->RecordCount(), 1);
    // With the numeric filter gone Anna is found, which also shows that the text comparison
    // ignores case.
    EXPECT_EQ(nome->AsString(), QStringLiteral("Anna"));
}

// A dataset whose only declared fields are calculated makes its data fields at each opening and
// drops them at each closing; the calculated ones stay, or the next opening's rows could not be
// calculated.
TEST_F(AziendaProva, CampiCalcolatiDichiaratiRestanoDopoLaChiusura)
{
    TXDataSet ds;
    ds.SetDatabaseName(QStringLiteral("AziendaProva"));
    ds.SetCommandText(QStringLiteral("SELECT IdConto, RagioneSociale FROM Clienti ORDER BY IdConto"));
    auto *sigla = new TXStringField(&ds);
    sigla->SetFieldName(QStringLiteral("_Sigla"));
    sigla->SetSize(3);
    sigla->SetFieldKind(fkCalculated);
    sigla->SetDataSet(&ds);
    // Looks RagioneSociale up by name at each call because that field object is remade at every
    // opening; a pointer kept from the first one would be left dangling. For the first row,
    // 'Rossi' gives 'Ros'.
    ds.OnCalcFields = [](TDataSet *d) {
        d->FieldByName(QStringLiteral("_Sigla"))->SetAsString(d->FieldByName(QStringLiteral("RagioneSociale"))->AsString().left(3));
    };
    // The second pass is the real check: after a full close, the declared field must be the same
    // object and must be calculated again from newly made data fields.
    for (int volta = 0; volta < 2; ++volta) {
        ds.Open();
        ds.First();
        EXPECT_EQ(ds.FieldByName(QStringLiteral("_Sigla")), sigla) << volta;
        EXPECT_EQ(sigla->AsString(), ds.FieldByName(QStringLiteral("RagioneSociale"))->AsString().left(3)) << volta;
        ds.Close();
        EXPECT_EQ(ds.FindField(QStringLiteral("RagioneSociale")), nullptr) << volta;
    }
}
