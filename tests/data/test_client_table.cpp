/*
 * Drives the client datasets and the keyed client table against a real SQLite file and checks the
 * statements they build, the values they store and the words they refuse with. The fixture makes a
 * fresh temporary database with its dictionary files before each test and opens one connection on
 * it, which the datasets under test share. A test moves a dataset through Open or Locate, then
 * Edit, Insert or Append, then Post, and compares the dataset's own state with what a separate SQL
 * query reads back. Expected failures pass through Errore, which turns an exception into a text to
 * compare. Where a Post asks the user for confirmation, the reply has to be given to the scripted
 * ui before the call.
 */
#include "base/errori.h"
#include "base/tdatetime.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/script_sql.h"
#include "data/valori_campo.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The message an operation fails with; "<abort>" for the silent abort, empty when it succeeds.
template <class F>
QString Errore(F &&operazione)
{
    // Two exception types become text. Any other one escapes and makes the test fail. An empty
    // result is read as success, so a test that compares two errors with each other must also
    // check that the text is not empty.
    try {
        operazione();
    } catch (const EAbort &) {
        return QStringLiteral("<abort>");
    } catch (const EXError &e) {
        return e.Message();
    }
    return QString();
}

// The schema, the dictionary files and the connection are built again for each test, so a test may
// delete rows, add tables or close the connection without touching the others. New rows in the
// shared schema have to be weighed against the counts and the "exactly one row" conditions that
// many tests rest on.
class ClientProva : public ::testing::Test {
protected:
    // The database file and the dictionary files are written before the connection opens, and the
    // connection's settings are given before Open. A failed ASSERT directly in this body keeps the
    // test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Rows 1 and 2 share account and day and differ in the time, which the date tests rely on.
        // The trigger drops an insert described as 'ingoiato' without raising an error: the
        // statement succeeds with zero rows written, which is how a Post that writes nothing is
        // provoked. ZEVRowVersion has a default because the INSERT texts expected below leave that
        // column out.
        CreaDatabaseSQLite(dir.filePath(QStringLiteral("azienda.db")), QStringLiteral(R"(
CREATE TABLE ElencoView (Tabella VARCHAR(128), NomeDB VARCHAR(128));
CREATE TABLE Movimenti (
  KMovimenti INTEGER NOT NULL PRIMARY KEY,
  IdConto VARCHAR(10) COLLATE NOCASE,
  DataOra DATETIME,
  Importo DOUBLE PRECISION,
  Descrizione VARCHAR(40) COLLATE NOCASE,
  ZEVRowVersion INTEGER NOT NULL DEFAULT 1);
CREATE TRIGGER MovimentiIngoiati BEFORE INSERT ON Movimenti WHEN NEW.Descrizione = 'ingoiato'
  BEGIN SELECT RAISE(IGNORE); END;
INSERT INTO Movimenti VALUES (1, 'C1', '2024-05-03 10:30:15', 12.5, 'Primo', 1);
INSERT INTO Movimenti VALUES (2, 'C1', '2024-05-03 00:00:00', 7, 'Secondo', 1);
CREATE TABLE Cap (
  Cap VARCHAR(5) COLLATE NOCASE NOT NULL PRIMARY KEY,
  Comune VARCHAR(40) COLLATE NOCASE,
  Abitanti INTEGER);
INSERT INTO Cap VALUES ('20100', 'Milano', 1300000);
)"));
        // The last item of each line is the label the tests expect in captions and messages: a
        // missing IdConto is reported as "Conto", not by its column name. A changed label
        // therefore changes expected texts further down.
        Scrivi(QStringLiteral("Movimenti.deft"),
               "_VERSIONE_=1\n"
               "KMovimenti=2|0|0|1|1|0|||0|0|0|0|0||+++|||Numero movimento\n"
               "IdConto=0|10|0|1|1|1|||0|0|0|1|0|||||Conto\n"
               "DataOra=6|0|0|1|1|0|||0|0|0|0|0|||||Data e ora\n"
               "Importo=5|0|0|1|1|0|||0|0|0|0|0|||||Importo\n"
               "Descrizione=0|40|0|1|1|1|||0|0|0|0|0|||||Descrizione\n"
               "ZEVRowVersion=2|0|0|0|0|0|||0|0|0|0|0|||||Versione\n");
        // These lines are seen again in the tests: MILANO is the value a new record starts with in
        // Comune, and 99999999 comes back as the MaxValue of the Abitanti field.
        Scrivi(QStringLiteral("Cap.deft"),
               "_VERSIONE_=1\n"
               "Cap=0|5|0|1|1|1|||1|0|0|1|0|||||C.A.P.\n"
               "Comune=0|40|0|1|0|0|||0|0|0|0|0||MILANO|||Comune\n"
               "Abitanti=2|0|0|1|1|0|0|99999999|0|0|0|0|0|||||Abitanti\n");
        // The name matters beyond this object: the lookup table in the NUL test reaches this
        // connection through the text "ClientProva" and is given no pointer. With umSoloChiavi an
        // account typed as 'c9' is stored as 'C9', while a description such as 'Terzo' keeps its
        // case.
        db.SetDatabaseName(QStringLiteral("ClientProva"));
        db.SetTipoDataBase(tdbSQLite);
        db.SetUsoMaiuscole(umSoloChiavi);
        db.Params().SetValues(QStringLiteral("Database"), dir.filePath(QStringLiteral("azienda.db")));
        // The slash is added because QTemporaryDir::path() returns the directory without one at
        // its end.
        db.SetPathDizionario(dir.path() + QLatin1Char('/'));
        db.Open();
    }

    // Returns void because ASSERT_TRUE leaves the function with a bare return, which a function
    // with a result could not compile.
    void Scrivi(const QString &nome, const QByteArray &testo)
    {
        QFile f(dir.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
    }

    // The name is given with its owner, "dbo.Movimenti", yet the expected statements say just
    // "Movimenti". The empty condition matches no row, since no key is -1, so Open brings the
    // columns and zero records until a Locate reads one.
    std::unique_ptr<TXClientTable> Movimenti()
    {
        auto t = std::make_unique<TXClientTable>();
        t->setObjectName(QStringLiteral("ctMovimenti"));
        t->SetDBConnection(&db);
        t->SetXTableName(QStringLiteral("dbo.Movimenti"));
        t->SetXWhereVuoto(QStringLiteral("KMovimenti = -1"));
        return t;
    }

    QVariant Valore(const QString &sql) { return db.ValoreSQL(sql); }
    // Counts by a query on the connection and not through the dataset under test, so it tells what
    // the database holds even while the dataset has an edit in progress.
    int Righe(const char *where)
    {
        return Valore(QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE ") + QLatin1String(where)).toInt();
    }
    TField *Campo(TDataSet &ds, const char *nome) { return ds.FieldByName(QLatin1String(nome)); }

    // Members are destroyed in reverse order, so the connection object goes before the directory
    // that holds its file is removed. Datasets local to a test body are gone earlier still, before
    // the connection they point to.
    QTemporaryDir dir;
    TXDatabase db;
    UiScriptata ui;
};
}  // namespace

// ================================================================ command client dataset

TEST_F(ClientProva, ComandoSuUnaRigaEModelloConSegnaposto)
{
    TXClientDataSet c;
    c.SetDBConnection(&db);
    // The command sent to the inner dataset is put on one line by turning each line-break
    // character into a space. "\r\n" is two characters and leaves two spaces, "\n" leaves one.
    c.SetCommandText(QStringLiteral("SELECT *\r\nFROM Cap"));
    EXPECT_EQ(c.InternalDataSet()->CommandText(), QStringLiteral("SELECT *  FROM Cap"));
    c.SetCommandText(QStringLiteral("SELECT *\nFROM Cap"));
    EXPECT_EQ(c.InternalDataSet()->CommandText(), QStringLiteral("SELECT * FROM Cap"));

    // Placeholders are matched without regard to case: {IDCONTO} and {IdConto} both take the value
    // set under "IdConto". The two lines in braces with XWHERE and XORDERBY carry their own
    // keyword, so AND and ORDER BY appear just when there is something to put after them.
    c.SetXSQL({QStringLiteral("SELECT *"), QStringLiteral("FROM Movimenti"),
               QStringLiteral("WHERE IdConto = '{IDCONTO}' AND Descrizione <> '{IdConto}'"),
               QStringLiteral("{AND XWHERE}"), QStringLiteral("{ORDER BY XORDERBY}")});
    c.ImpostaParametro(QStringLiteral("IdConto"), QStringLiteral("A1"));
    c.ImpostaSQL(QStringLiteral("Importo > 0"), QStringLiteral("KMovimenti"));
    EXPECT_EQ(c.CommandText(), QStringLiteral("SELECT *\nFROM Movimenti\nWHERE IdConto = 'A1' AND Descrizione <> "
                                              "'A1'\nAND Importo > 0\nORDER BY KMovimenti"));
    // An empty value forgets the placeholder: the template's braces then expand to nothing.
    c.ImpostaParametro(QStringLiteral("IDCONTO"), QString());
    // With an empty condition and an empty order the two optional lines vanish, keywords included,
    // and leave no trailing spaces: the flattened text ends at <> ''.
    c.ImpostaSQL(QString(), QString());
    EXPECT_EQ(c.InternalDataSet()->CommandText(),
              QStringLiteral("SELECT * FROM Movimenti WHERE IdConto = '' AND Descrizione <> ''"));

    // The two refusals mirror each other: the SQL can be set while the dataset is closed, and the
    // counter can be asked while it is open.
    c.Open();
    EXPECT_EQ(Errore([&] { c.ImpostaSQL(QString(), QString()); }),
              QStringLiteral("Impossibile impostare l'SQL per una tabella aperta!"));
    c.Close();
    EXPECT_EQ(Errore([&] { c.GetContatore(); }),
              QStringLiteral("Impossibile ricavare il contatore: l'oggetto non è attivo."));
}

TEST_F(ClientProva, DizionarioDelleColonneAncheSottoAlias)
{
    TXClientDataSet c;
    c.SetDBConnection(&db);
    // Citta has no dictionary entry of its own. Its label, its read-only rule and its initial
    // value come from Comune, the column behind the alias, so the dictionary is searched by the
    // column of origin and not by the field's name.
    c.SetCommandText(QStringLiteral("SELECT Cap, Comune AS Citta, Abitanti FROM Cap"));
    c.Open();
    EXPECT_EQ(Campo(c, "Cap")->DisplayLabel(), QStringLiteral("C.A.P."));
    EXPECT_EQ(Campo(c, "Citta")->DisplayLabel(), QStringLiteral("Comune"));
    EXPECT_EQ(c.GetCaptionCampo(QStringLiteral("Citta")), QStringLiteral("Comune"));
    auto *abitanti = dynamic_cast<TXNumericField *>(Campo(c, "Abitanti"));
    ASSERT_NE(abitanti, nullptr);
    EXPECT_DOUBLE_EQ(abitanti->MaxValue(), 99999999);
    EXPECT_EQ(c.NomeTabella(), QStringLiteral("Cap"));

    // Not modifiable: read-only while browsing and editing, writable in a new record.
    EXPECT_TRUE(Campo(c, "Citta")->ReadOnly());
    c.Insert();
    EXPECT_FALSE(Campo(c, "Citta")->ReadOnly());
    EXPECT_EQ(Campo(c, "Citta")->AsString(), QStringLiteral("MILANO"));
    // The code is padded with zeros on assignment, before any Post: "42" reads back at once as
    // "00042". The query below has to look for the padded form.
    Campo(c, "Cap")->SetAsString(QStringLiteral("42"));
    EXPECT_EQ(Campo(c, "Cap")->AsString(), QStringLiteral("00042"));
    c.Post();
    EXPECT_TRUE(Campo(c, "Citta")->ReadOnly());
    // Post leaves the record among the dataset's pending changes, and ApplyUpdates is what sends
    // it to the database. The 0 passed in tolerates no errors and the 0 returned says there were
    // none, so the row can then be looked for by SQL.
    EXPECT_EQ(c.ApplyUpdates(0), 0);
    EXPECT_EQ(Valore(QStringLiteral("SELECT Comune FROM Cap WHERE Cap = '00042'")).toString(), QStringLiteral("MILANO"));

    // A field the form made read-only stays so in a new record too.
    TXClientDataSet d;
    d.SetDBConnection(&db);
    d.SetCommandText(QStringLiteral("SELECT * FROM Cap"));
    // The field is made and attached before Open, as a form does with fields designed in advance.
    // Open has to reuse this object for Comune, otherwise the read-only flag set here would be
    // lost with it.
    auto *comune = new TXStringField(&d);
    comune->SetFieldName(QStringLiteral("Comune"));
    comune->SetReadOnly(true);
    comune->SetDataSet(&d);
    d.Open();
    // One field made by hand does not stop Open from making those of the other columns.
    ASSERT_NE(d.FindField(QStringLiteral("Abitanti")), nullptr);
    d.Insert();
    EXPECT_TRUE(comune->ReadOnly());
    d.Cancel();
}

TEST_F(ClientProva, NuovoRecordControlliEOpzioniDelProvider)
{
    TXClientDataSet c;
    c.setObjectName(QStringLiteral("cdsMovimenti"));
    c.SetDBConnection(&db);
    c.SetCommandText(QStringLiteral("SELECT * FROM Movimenti"));
    // -1 cannot pass the check for a number above zero, so the test fails both when the event does
    // not fire and when it fires before the counter has filled the key.
    int numeroAlNuovoRecord = -1;
    c.OnNewRecord = [&](TDataSet *ds) { numeroAlNuovoRecord = ds->FieldByName(QStringLiteral("KMovimenti"))->AsInteger(); };
    c.Open();
    c.Insert();
    EXPECT_GT(numeroAlNuovoRecord, 0);  // the counter is taken before the new-record event
    EXPECT_EQ(Campo(c, "KMovimenti")->AsInteger(), numeroAlNuovoRecord);
    Campo(c, "IdConto")->SetAsString(QStringLiteral("c9"));
    // A text of blanks alone counts as missing in a required field. The refused Post leaves the
    // record in insert state with its other values, so the next lines correct this one field and
    // post again.
    Campo(c, "Descrizione")->SetAsString(QStringLiteral("   "));
    EXPECT_EQ(Errore([&] { c.Post(); }), QStringLiteral("Il campo \"Descrizione\" non può contenere un valore nullo!"));
    EXPECT_EQ(c.State(), dsInsert);
    Campo(c, "Descrizione")->SetAsString(QStringLiteral("Terzo"));
    c.ConfermaSalvataggio = true;
    // The reply is given before the Post that asks for it. A No ends the Post with the silent
    // abort and keeps the record in insert state, so the second Post, answered with Si, saves the
    // same record without typing it again.
    ui.Rispondi(TRispostaUi::No);
    EXPECT_EQ(Errore([&] { c.Post(); }), QStringLiteral("<abort>"));
    EXPECT_EQ(c.State(), dsInsert);
    ASSERT_EQ(ui.Domande.size(), 1);
    EXPECT_EQ(ui.Domande[0].testo, QStringLiteral("Si desidera salvare le modifiche apportate al record?"));
    ui.Rispondi(TRispostaUi::Si);
    c.Post();
    EXPECT_EQ(Campo(c, "IdConto")->AsString(), QStringLiteral("C9"));
    c.ConfermaSalvataggio = false;

    // The provider options refuse silently: the three calls abort, no message is shown and the
    // dataset stays in browse state.
    c.Options = poDisableInserts | poDisableEdits | poDisableDeletes;
    EXPECT_EQ(Errore([&] { c.Insert(); }), QStringLiteral("<abort>"));
    EXPECT_EQ(Errore([&] { c.Edit(); }), QStringLiteral("<abort>"));
    EXPECT_EQ(Errore([&] { c.Delete(); }), QStringLiteral("<abort>"));
    EXPECT_EQ(c.State(), dsBrowse);
    EXPECT_TRUE(ui.Messaggi.isEmpty());
    // Cleared so that the next refusal can come from CanDelete alone. That one aborts as well, but
    // shows a message first, which is the difference between the two ways to forbid a delete.
    c.Options = {};
    c.CanDelete = false;
    const int righe = c.RecordCount();
    EXPECT_EQ(Errore([&] { c.Delete(); }), QStringLiteral("<abort>"));
    EXPECT_EQ(ui.TestiMessaggi(), QStringList{QStringLiteral("Impossibile eliminare i record della tabella!")});
    EXPECT_EQ(c.RecordCount(), righe);
}

// ================================================================ keyed client table

TEST_F(ClientProva, LocateModificaEdEliminaUnaRiga)
{
    auto t = Movimenti();
    t->Open();
    EXPECT_EQ(t->RecordCount(), 0);  // a plain open reads the structure only
    // Locate asks the database for the matching row and makes it the table's content. The
    // condition that found it is kept in XUltimoLocateWHERE, and Edit with Post, or Delete, use it
    // later to identify the row. Moving with Next or First is refused, because the table holds the
    // located row and not a list.
    EXPECT_TRUE(t->Locate(QStringLiteral("KMovimenti"), 1, {}));
    EXPECT_EQ(t->XUltimoLocateWHERE(), QStringLiteral("WHERE KMovimenti = 1"));
    EXPECT_EQ(Campo(*t, "Descrizione")->AsString(), QStringLiteral("Primo"));
    EXPECT_EQ(Errore([&] { t->Next(); }), QStringLiteral("Impossibile utilizzare il metodo Next su un oggetto XClientTable!"));
    EXPECT_EQ(Errore([&] { t->First(); }), QStringLiteral("Impossibile utilizzare il metodo First su un oggetto XClientTable!"));

    t->Edit();
    Campo(*t, "Descrizione")->SetAsString(QStringLiteral("Dell'anno"));
    Campo(*t, "Importo")->SetAsFloat(1234.56);
    // The UPDATE names the changed columns and no others, in the table's column order: Importo
    // comes before Descrizione although it was set after it. The number is written with a point,
    // and the apostrophe in the text is doubled.
    const QStringList update = {QStringLiteral("UPDATE Movimenti SET"), QStringLiteral("Importo = 1234.56,"),
                                QStringLiteral("Descrizione = N'Dell''anno'"), QStringLiteral("WHERE KMovimenti = 1")};
    EXPECT_EQ(t->IstruzioneScrittura(tdbSQLServer), update);
    t->Post();
    // IstruzioneScrittura shows the statement without running it, Post runs it and leaves it in
    // UltimaIstruzione. The text asked for SQL Server can be compared with the one run on SQLite
    // because a text and a number are written alike for both.
    EXPECT_EQ(t->UltimaIstruzione(), update);
    EXPECT_EQ(Valore(QStringLiteral("SELECT Descrizione FROM Movimenti WHERE KMovimenti = 1")).toString(),
              QStringLiteral("Dell'anno"));
    EXPECT_DOUBLE_EQ(Valore(QStringLiteral("SELECT Importo FROM Movimenti WHERE KMovimenti = 1")).toDouble(), 1234.56);
    EXPECT_EQ(t->XUltimoLocateWHERE(), QStringLiteral("WHERE KMovimenti = 1"));

    // Nothing changed: no statement.
    t->Edit();
    Campo(*t, "Descrizione")->SetAsString(QStringLiteral("Dell'anno"));
    // Change is judged by value and not by assignment: setting a field to what it already holds
    // yields no statement. The Post still ends the edit, and UltimaIstruzione keeps the text of
    // the previous UPDATE.
    EXPECT_TRUE(t->IstruzioneScrittura(tdbSQLite).isEmpty());
    t->Post();
    EXPECT_EQ(t->UltimaIstruzione(), update);

    t->Delete();
    EXPECT_EQ(t->UltimaIstruzione(), (QStringList{QStringLiteral("DELETE FROM Movimenti"), QStringLiteral("WHERE KMovimenti = 1")}));
    EXPECT_EQ(Righe("KMovimenti = 1"), 0);
    // With the row gone nothing is identified any longer. The condition is emptied, and so it is
    // after the Locate below that finds no row, so a later write cannot use an old one.
    EXPECT_TRUE(t->XUltimoLocateWHERE().isEmpty());

    EXPECT_FALSE(t->Locate(QStringLiteral("KMovimenti"), 1, {}));
    EXPECT_TRUE(t->XUltimoLocateWHERE().isEmpty());
    // A Lookup that finds no row answers with a null value and raises no error.
    EXPECT_TRUE(t->Lookup(QStringLiteral("KMovimenti"), 99, QStringLiteral("Descrizione")).isNull());
    EXPECT_EQ(t->Lookup(QStringLiteral("KMovimenti"), 2, QStringLiteral("Descrizione")).toString(), QStringLiteral("Secondo"));
}

TEST_F(ClientProva, CondizioniDiChiavePerServer)
{
    auto t = Movimenti();
    t->Open();
    // One text, one date with a time and one number, in that order, so each expected condition
    // below shows how a server wants all three kinds. The apostrophe in O'Neil makes the doubling
    // visible in each of them.
    const QString campi = QStringLiteral("IdConto;DataOra;Importo");
    const QVariantList valori{QStringLiteral("O'Neil"), QDateTime(QDate(2024, 5, 3), QTime(10, 30, 15)), 12.5};
    struct Caso {
        TTipoDataBase tipo;
        const char *where;
    };
    // The texts part in two places. SQL Server and SQLite get the N prefix and the others do not.
    // The date is compact with milliseconds for SQL Server, dashed with milliseconds for DB2,
    // dashed to the second for SQLite and the local kind, and wrapped in TO_DATE for Oracle.
    const Caso casi[] = {
        {tdbSQLServer, "WHERE IdConto = N'O''Neil' AND DataOra = '20240503 10:30:15.000' AND Importo = 12.5"},
        {tdbSQLite, "WHERE IdConto = N'O''Neil' AND DataOra = '2024-05-03 10:30:15' AND Importo = 12.5"},
        {tdbLocale, "WHERE IdConto = 'O''Neil' AND DataOra = '2024-05-03 10:30:15' AND Importo = 12.5"},
        {tdbDB2, "WHERE IdConto = 'O''Neil' AND DataOra = '2024-05-03 10:30:15.000' AND Importo = 12.5"},
        {tdbOracle, "WHERE IdConto = 'O''Neil' AND DataOra = TO_DATE('2024-05-03 10:30:15', 'YYYY-MM-DD HH24:MI:SS') "
                    "AND Importo = 12.5"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(t->IstruzioneLocate(campi, valori, c.tipo),
                  (QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM Movimenti"), QString::fromUtf8(c.where)}))
            << c.tipo;

    // Empty and null keys; a day at midnight is the connection's date literal; numbers typed either way.
    EXPECT_EQ(t->IstruzioneLocate(campi, QVariantList{QString(), QVariant(), QStringLiteral("1,5")}, tdbSQLServer).last(),
              QStringLiteral("WHERE ( IdConto IS NULL OR IdConto = '' ) AND ( DataOra IS NULL ) AND Importo = 1.5"));
    // A QDate carries no time and becomes the short literal, month first: 3 May 2024 is
    // '05/03/2024'. Numbers given as text are accepted with a comma or a point, "1,5" above and
    // "-0.25" here, and are always written with a point in these conditions.
    EXPECT_EQ(t->IstruzioneLocate(QStringLiteral("DataOra;Importo"), QVariantList{QDate(2024, 5, 3), QStringLiteral("-0.25")},
                                  tdbSQLServer)
                  .last(),
              QStringLiteral("WHERE DataOra = '05/03/2024' AND Importo = -0.25"));
    // Bad input never changes the statement: a clear error instead.
    EXPECT_EQ(Errore([&] { t->Locate(QStringLiteral("Importo"), QStringLiteral("1 OR 1=1"), {}); }),
              QStringLiteral("Il valore \"1 OR 1=1\" non è un numero valido per il campo \"Importo\"!"));
    // The text has the form of a date, but 31 February does not exist. It is refused with a
    // message and not moved on to a day in March.
    EXPECT_EQ(Errore([&] { t->Locate(QStringLiteral("DataOra"), QStringLiteral("31/02/2024"), {}); }),
              QStringLiteral("Il valore \"31/02/2024\" non è una data valida per il campo \"DataOra\"!"));
    EXPECT_EQ(Errore([&] { t->Locate(QStringLiteral("Assente"), 1, {}); }),
              QStringLiteral("Il campo \"Assente\" non esiste nella tabella Movimenti!"));
    // For a text column the whole value is one literal with its quotes doubled. The row would have
    // to hold exactly that text, and none does, so the answer is a plain false.
    EXPECT_FALSE(t->Locate(QStringLiteral("Descrizione"), QStringLiteral("x' OR 'a'='a"), {}));

    // Builds the query that asks a SQL Server catalog for a table's key columns. It is checked as
    // text, by its seventh line, and is not run here.
    EXPECT_EQ(TXClientTable::SQLColonneChiave(QStringLiteral("Movimenti")).at(6),
              QStringLiteral("WHERE T.Name = 'Movimenti' AND T.Type = 'U' AND I.Type = 'K'"));
}

TEST_F(ClientProva, DataOraConservaIlTempoDelGiorno)
{
    // The table is not opened first: the Locate below opens it by itself.
    auto t = Movimenti();
    // Row 2 holds the same day at midnight: only the whole value finds row 1.
    EXPECT_TRUE(t->Locate(QStringLiteral("DataOra"), QDateTime(QDate(2024, 5, 3), QTime(10, 30, 15)), {}));
    EXPECT_EQ(Campo(*t, "KMovimenti")->AsInteger(), 1);
    // The same column accepts a date and time typed as text, here midnight, and finds row 2 and
    // not row 1 of the same day.
    EXPECT_TRUE(t->Locate(QStringLiteral("DataOra"), QStringLiteral("2024-05-03 00:00:00"), {}));
    EXPECT_EQ(Campo(*t, "KMovimenti")->AsInteger(), 2);

    t->Insert();
    Campo(*t, "KMovimenti")->SetAsInteger(100);
    Campo(*t, "IdConto")->SetAsString(QStringLiteral("c2"));
    Campo(*t, "DataOra")->SetAsDateTime(DataDaQDateTime(QDateTime(QDate(2024, 6, 1), QTime(8, 15, 30))));
    Campo(*t, "Importo")->SetAsFloat(0.1);
    Campo(*t, "Descrizione")->SetAsString(QStringLiteral("l'olio"));
    // The account is already in capitals before the Post, 'c2' having become 'C2'. 0.1 is written
    // as typed and not with the digits of its binary form, and ZEVRowVersion is left to the
    // column's default.
    EXPECT_EQ(t->IstruzioneScrittura(tdbSQLServer),
              (QStringList{QStringLiteral("INSERT INTO Movimenti"),
                           QStringLiteral("( KMovimenti, IdConto, DataOra, Importo, Descrizione )"),
                           QStringLiteral("VALUES( 100, N'C2', '20240601 08:15:30.000', 0.1, N'l''olio' )")}));
    t->Post();
    EXPECT_EQ(Valore(QStringLiteral("SELECT DataOra FROM Movimenti WHERE KMovimenti = 100")).toString(),
              QStringLiteral("2024-06-01 08:15:30"));
    // Located by the date, the written row is identified by the key columns the locate used.
    EXPECT_EQ(t->XUltimoLocateWHERE(), QStringLiteral("WHERE DataOra = '2024-06-01 08:15:30'"));
    // The condition by date is enough for this update because no other row holds 08:15:30 of that
    // day. A condition that matched two rows would make the Post fail.
    t->Edit();
    Campo(*t, "Importo")->SetAsFloat(3.75);
    t->Post();
    EXPECT_DOUBLE_EQ(Valore(QStringLiteral("SELECT Importo FROM Movimenti WHERE KMovimenti = 100")).toDouble(), 3.75);

    // After a plain open the key comes from the catalog.
    db.CheckContatoreTabella(QStringLiteral("Movimenti"));
    // Closing and opening again drops the choice of DataOra as the key, so the Post that follows
    // has to ask the database which columns form the primary key.
    t->Close();
    t->Open();
    t->Insert();
    // Read before the Post: Insert has already filled the key from the counter, and the condition
    // kept after the Post must name this same number.
    const int numero = Campo(*t, "KMovimenti")->AsInteger();
    Campo(*t, "IdConto")->SetAsString(QStringLiteral("C3"));
    Campo(*t, "Descrizione")->SetAsString(QStringLiteral("Dal contatore"));
    t->Post();
    EXPECT_EQ(t->XCampiChiave(), QStringList{QStringLiteral("KMovimenti")});
    EXPECT_EQ(t->XUltimoLocateWHERE(), QStringLiteral("WHERE KMovimenti = ") + QString::number(numero));
}

TEST_F(ClientProva, RecordRifiutatoOIncompletoNonRaggiungeLaTabella)
{
    auto t = Movimenti();
    // With the question switched on, each Post below that should get past it needs a reply given
    // beforehand. A No must leave the database untouched and the record still in insert state.
    t->ConfermaSalvataggio = true;
    t->Open();
    t->Insert();
    Campo(*t, "KMovimenti")->SetAsInteger(50);
    Campo(*t, "IdConto")->SetAsString(QStringLiteral("C5"));
    Campo(*t, "Descrizione")->SetAsString(QStringLiteral("Da confermare"));
    ui.Rispondi(TRispostaUi::No);
    EXPECT_EQ(Errore([&] { t->Post(); }), QStringLiteral("<abort>"));
    EXPECT_EQ(t->State(), dsInsert);
    EXPECT_EQ(Righe("KMovimenti = 50"), 0);

    // Confirmation does not stand in for the checks: a required field left empty is refused even
    // when the user has said yes. The message carries the dictionary's label, "Conto".
    Campo(*t, "IdConto")->SetAsString(QString());
    ui.Rispondi(TRispostaUi::Si);
    EXPECT_EQ(Errore([&] { t->Post(); }), QStringLiteral("Il campo \"Conto\" non può contenere un valore nullo!"));
    EXPECT_EQ(t->State(), dsInsert);
    EXPECT_EQ(Righe("KMovimenti = 50"), 0);
    // Still empty after two refused Posts, so neither of them got as far as running a statement.
    EXPECT_TRUE(t->UltimaIstruzione().isEmpty());

    Campo(*t, "IdConto")->SetAsString(QStringLiteral("C5"));
    ui.Rispondi(TRispostaUi::Si);
    t->Post();
    EXPECT_EQ(Righe("KMovimenti = 50 AND IdConto = 'C5'"), 1);

    // An edit refused at the question leaves the row as it was; so does a refused delete.
    ASSERT_TRUE(t->Locate(QStringLiteral("KMovimenti"), 50, {}));
    t->Edit();
    Campo(*t, "Descrizione")->SetAsString(QStringLiteral("Cambiata"));
    ui.Rispondi(TRispostaUi::No);
    EXPECT_EQ(Errore([&] { t->Post(); }), QStringLiteral("<abort>"));
    // Read from the database, where the old description is still in place although the dataset
    // holds "Cambiata" until the Cancel.
    EXPECT_EQ(Righe("KMovimenti = 50 AND Descrizione = 'Da confermare'"), 1);
    t->Cancel();
    t->CanDelete = false;
    EXPECT_EQ(Errore([&] { t->Delete(); }), QStringLiteral("<abort>"));
    // Allowed again so that the next refusal can come from the provider options alone. Those stay
    // silent, which is why two refused deletes leave a single message in the list checked at the
    // end.
    t->CanDelete = true;
    t->Options = poDisableDeletes;
    EXPECT_EQ(Errore([&] { t->Delete(); }), QStringLiteral("<abort>"));
    EXPECT_EQ(Righe("KMovimenti = 50"), 1);
    EXPECT_EQ(ui.TestiMessaggi(), QStringList{QStringLiteral("Impossibile eliminare i record della tabella!")});
}

TEST_F(ClientProva, OgniIstruzioneToccaUnaSolaRiga)
{
    auto t = Movimenti();
    t->Open();
    t->Insert();
    Campo(*t, "KMovimenti")->SetAsInteger(60);
    Campo(*t, "IdConto")->SetAsString(QStringLiteral("C6"));
    // This description fires the trigger that drops the row. The engine reports success with zero
    // rows, so Post has to count the rows written to notice. It then stays in insert state and
    // keeps no condition, as there is no row to identify.
    Campo(*t, "Descrizione")->SetAsString(QStringLiteral("ingoiato"));
    EXPECT_EQ(Errore([&] { t->Post(); }), QStringLiteral("Errore in inserimento dati: 0 Record(s) inseriti!"));
    EXPECT_EQ(t->State(), dsInsert);
    EXPECT_TRUE(t->XUltimoLocateWHERE().isEmpty());
    t->Cancel();

    // Two rows behind one key: the update is refused and undone.
    ASSERT_TRUE(t->Locate(QStringLiteral("Descrizione"), QStringLiteral("Secondo"), {}));
    // Added after the Locate, when the condition on Descrizione has already been accepted with one
    // match. From now on rows 2 and 61 both answer to it, so the UPDATE and the DELETE each touch
    // two rows.
    db.ExecuteDirect(QStringLiteral("INSERT INTO Movimenti (KMovimenti, IdConto, Descrizione) VALUES (61, 'C6', 'Secondo')"));
    t->Edit();
    Campo(*t, "Importo")->SetAsFloat(99);
    EXPECT_EQ(Errore([&] { t->Post(); }), QStringLiteral("Errore in aggiornamento dati: 2 Record(s) aggiornati!"));
    EXPECT_EQ(t->State(), dsEdit);
    // The UPDATE had already reached both rows when the count was checked. Zero rows with 99 means
    // that it was rolled back and not just reported.
    EXPECT_EQ(Righe("Importo = 99"), 0);
    t->Cancel();
    EXPECT_EQ(Errore([&] { t->Delete(); }), QStringLiteral("Errore in eliminazione dati: 2 Record(s) eliminati!"));
    EXPECT_EQ(Righe("Descrizione = 'Secondo'"), 2);
    // Locate holds to the same rule: more than one match is an error that quotes the statement,
    // not a choice of the first row.
    const QString piuDiUno = Errore([&] { t->Locate(QStringLiteral("Descrizione"), QStringLiteral("Secondo"), {}); });
    EXPECT_EQ(piuDiUno, QStringLiteral("E' stato trovato più di un record in un istruzione TXClientTable.Locate!\r\r"
                                       "SELECT *\r\nFROM Movimenti\r\nWHERE Descrizione = N'Secondo'"));

    // The row vanished behind the table's back.
    ASSERT_TRUE(t->Locate(QStringLiteral("KMovimenti"), 1, {}));
    db.ExecuteDirect(QStringLiteral("DELETE FROM Movimenti WHERE KMovimenti = 1"));
    t->Edit();
    Campo(*t, "Importo")->SetAsFloat(5);
    EXPECT_EQ(Errore([&] { t->Post(); }), QStringLiteral("Errore in aggiornamento dati: 0 Record(s) aggiornati!"));
    t->Cancel();

    // Inside the caller's transaction the statement is the caller's to undo.
    ASSERT_TRUE(t->Locate(QStringLiteral("KMovimenti"), 61, {}));
    db.StartTransaction();
    t->Delete();
    // The transaction is still open, so Delete neither committed nor ended the one it found. That
    // is what lets the Rollback bring row 61 back.
    EXPECT_TRUE(db.InTransaction());
    db.Rollback();
    EXPECT_EQ(Righe("KMovimenti = 61"), 1);
}

TEST_F(ClientProva, RigaNonIdentificataENomiDellaTabella)
{
    // No empty condition is set on this table, unlike those made by Movimenti(). The object name
    // is given because the messages checked below quote it.
    auto t = std::make_unique<TXClientTable>();
    t->setObjectName(QStringLiteral("ctMovimenti"));
    t->SetDBConnection(&db);
    EXPECT_EQ(Errore([&] { t->Open(); }),
              QStringLiteral("Impossibile utilizzare un oggetto TXClientTable senza impostare la proprietà XTableName!"));
    t->SetXTableName(QStringLiteral("Movimenti"));
    t->Open();  // no empty condition: every row, none identified
    EXPECT_EQ(t->RecordCount(), 2);
    EXPECT_EQ(Errore([&] { t->SetXTableName(QStringLiteral("Cap")); }),
              QStringLiteral("E' necessario chiudere la tabella per impostare la proprietà TableName!"));
    // Open has put a current record in the table, but no Locate has said which row of the database
    // it is. Post and Delete refuse, since without a condition the statement would reach the whole
    // table. The final count of 2 confirms that nothing was removed.
    t->Edit();
    Campo(*t, "Importo")->SetAsFloat(1);
    EXPECT_EQ(Errore([&] { t->Post(); }),
              QStringLiteral("Errore durante il salvataggio del record (Tabella: ctMovimenti): non è stata eseguita "
                             "nessuna istruzione \"Locate\"!"));
    t->Cancel();
    EXPECT_EQ(Errore([&] { t->Delete(); }),
              QStringLiteral("Errore durante la cancellazione del record (Tabella: ctMovimenti): non è stata eseguita "
                             "nessuna istruzione \"Locate\"!"));
    EXPECT_EQ(Righe("1 = 1"), 2);

    // Found by a case-blind server, the row still differs from the key typed in lower case.
    EXPECT_FALSE(t->Locate(QStringLiteral("Descrizione"), QStringLiteral("primo"), {}));
    // The column is NOCASE, so the database does return row 'Primo' for 'primo', and the
    // comparison made afterwards in the client is what answers false. Unlike a search that finds
    // no row, this one leaves its condition in place. With loCaseInsensitive the client accepts
    // the row.
    EXPECT_EQ(t->XUltimoLocateWHERE(), QStringLiteral("WHERE Descrizione = N'primo'"));
    EXPECT_TRUE(t->Locate(QStringLiteral("Descrizione"), QStringLiteral("primo"), loCaseInsensitive));
    EXPECT_EQ(t->GetCaptionCampo(QStringLiteral("IdConto")), QStringLiteral("Conto"));
}

// One table object moved from table to table writes each row by the table it is on now: its
// columns, its dictionary's rules and initial values, its key.
TEST_F(ClientProva, UnOggettoPerDueTabelle)
{
    auto t = std::make_unique<TXClientTable>();
    t->SetDBConnection(&db);
    // Each call ends with Close because the table name cannot be changed while the table is open.
    // No Locate comes first, so the key in the condition checked after the Post comes from the
    // table now set. The second line of the statement is the column list.
    const auto movimento = [&](int k) {
        t->SetXTableName(QStringLiteral("Movimenti"));
        t->Open();
        t->Append();
        Campo(*t, "KMovimenti")->SetAsInteger(k);
        Campo(*t, "IdConto")->SetAsString(QStringLiteral("c2"));
        Campo(*t, "Descrizione")->SetAsString(QStringLiteral("Riga ") + QString::number(k));
        t->Post();
        EXPECT_EQ(t->UltimaIstruzione().value(1), QStringLiteral("( KMovimenti, IdConto, DataOra, Importo, Descrizione )"));
        EXPECT_EQ(t->XUltimoLocateWHERE(), QStringLiteral("WHERE KMovimenti = ") + QString::number(k));
        t->Close();
    };
    movimento(70);
    movimento(71);
    EXPECT_EQ(Righe("KMovimenti IN (70, 71) AND IdConto = 'C2'"), 2);

    t->SetXTableName(QStringLiteral("Cap"));
    t->Open();
    t->Append();
    EXPECT_EQ(Campo(*t, "Comune")->AsString(), QStringLiteral("MILANO"));
    Campo(*t, "Cap")->SetAsString(QStringLiteral("7"));
    EXPECT_EQ(Campo(*t, "Cap")->AsString(), QStringLiteral("00007"));
    Campo(*t, "Abitanti")->SetAsInteger(5);
    t->Post();
    EXPECT_EQ(t->UltimaIstruzione(), (QStringList{QStringLiteral("INSERT INTO Cap"),
                                                  QStringLiteral("( Cap, Comune, Abitanti )"),
                                                  QStringLiteral("VALUES( N'00007', N'MILANO', 5 )")}));
    EXPECT_EQ(t->XUltimoLocateWHERE(), QStringLiteral("WHERE Cap = N'00007'"));
    t->Close();
    // Back to the first table after the other one: a column, an initial value or a key left over
    // from Cap would show in the column list or in the condition checked inside.
    movimento(72);
}

// A text with a character of code 0 is refused wherever it would reach the database: stored cut
// at the NUL it would no longer be found by the value the user gave.
TEST_F(ClientProva, TestoConCarattereNulloRifiutatoOvunque)
{
    // Joined from pieces around a QChar(0). A QString keeps its length, so this is a text of six
    // characters and not "Pri" followed by an end.
    const QString nullo = QStringLiteral("Pri") + QChar(0) + QStringLiteral("mo");
    const QString atteso = QStringLiteral(" contiene un carattere nullo (codice 0): non può essere salvato né cercato "
                                          "nel database.");
    auto t = Movimenti();
    t->Open();
    ASSERT_TRUE(t->Locate(QStringLiteral("KMovimenti"), 1, {}));
    t->Edit();
    // Assignment and Post are both inside the operation, so the test accepts the refusal from
    // either step. What counts is the message and the row left as it was.
    EXPECT_EQ(Errore([&] {
                  Campo(*t, "Descrizione")->SetAsString(nullo);
                  t->Post();
              }),
              QStringLiteral("Il valore del campo \"Descrizione\"") + atteso);
    t->Cancel();
    EXPECT_EQ(Valore(QStringLiteral("SELECT Descrizione FROM Movimenti WHERE KMovimenti = 1")).toString(), QStringLiteral("Primo"));
    EXPECT_EQ(Errore([&] { t->Locate(QStringLiteral("Descrizione"), nullo, {}); }),
              QStringLiteral("Il valore del campo \"Descrizione\"") + atteso);

    TXlkTable lk;
    // The lookup table finds the open connection by the name set in the fixture, and its refusal
    // has the same words as that of the keyed table.
    lk.SetDatabaseName(QStringLiteral("ClientProva"));
    lk.SetTableName(QStringLiteral("Cap"));
    EXPECT_EQ(Errore([&] { lk.Locate(QStringLiteral("Cap"), QString(QStringLiteral("20") + QChar(0) + QStringLiteral("100")), {}); }),
              QStringLiteral("Il valore del campo \"Cap\"") + atteso);

    TXSQLDataSet q;
    q.SetSQLConnection(&db);
    q.SetCommandText(QStringLiteral("SELECT * FROM Cap WHERE Comune = :Comune"));
    // In a query with parameters the name quoted by the message is that of the parameter. The
    // refusal comes at Open, when the value would go to the database.
    q.Params.ParamByName(QStringLiteral("Comune")).SetAsString(QStringLiteral("Mi") + QChar(0) + QStringLiteral("lano"));
    EXPECT_EQ(Errore([&] { q.Open(); }), QStringLiteral("Il valore del campo \"Comune\"") + atteso);
}

// On the embedded company a new row goes bound through one prepared INSERT: what it stores, kind
// by kind, is what its statement's text stores, and a refused row is refused with the text's words.
TEST_F(ClientProva, RigaLegataComeIlSuoTesto)
{
    // No dictionary file is written for this table, so no label, initial value or rule from a
    // dictionary takes part. The columns cover the kinds of value to be bound: whole and real
    // numbers, text, long text and dates.
    db.ExecuteDirect(QStringLiteral(
        "CREATE TABLE Legati (K INTEGER NOT NULL PRIMARY KEY, T VARCHAR(10), V VARCHAR(10), M TEXT, "
        "D DATETIME, G DATETIME, R DOUBLE PRECISION, I DOUBLE PRECISION, N NUMERIC(10, 2), S SMALLINT)"));
    TXClientTable t;
    t.SetDBConnection(&db);
    t.SetXTableName(QStringLiteral("Legati"));
    t.Open();
    t.Append();
    Campo(t, "K")->SetAsInteger(1);
    Campo(t, "T")->SetAsString(QStringLiteral("D'Angelo"));
    Campo(t, "V")->SetAsString(QString());
    Campo(t, "D")->SetAsDateTime(EncodeDate(2024, 6, 1) + EncodeTime(8, 15, 30, 0));
    Campo(t, "G")->SetAsDateTime(EncodeDate(2024, 6, 2));
    Campo(t, "R")->SetAsFloat(1.25);
    Campo(t, "I")->SetAsFloat(3);
    Campo(t, "N")->SetAsFloat(-0.5);
    t.Post();
    const QStringList testo = t.UltimaIstruzione();
    ASSERT_EQ(testo.size(), 3);
    EXPECT_EQ(testo[0], QStringLiteral("INSERT INTO Legati"));
    // V was set to an empty text and is written as N''. M was not set and is NULL, while S, not
    // set either, is written as 0. The whole number 3 has no decimals even in a real column.
    EXPECT_EQ(testo[2], QStringLiteral("VALUES( 1, N'D''Angelo', N'', NULL, '2024-06-01 08:15:30', "
                                       "'2024-06-02 00:00:00', 1.25, 3, -0.5, 0 )"));
    EXPECT_EQ(t.XUltimoLocateWHERE(), QStringLiteral("WHERE K = 1"));
    // The same text, run as text for another key.
    QString altro = testo.join(QLatin1Char('\n'));
    // The pattern takes in the opening of the value list and the comma after the key, so only the
    // key changes. Row 1 was stored by bound values and row 2 by running the text, which makes the
    // two comparable column by column.
    altro.replace(QStringLiteral("VALUES( 1,"), QStringLiteral("VALUES( 2,"));
    db.ExecuteDirect(altro);
    const QString colonne = QStringLiteral("K, T, V, M, D, G, R, I, N, S");
    // typeof and quote are worked out by the engine and show the storage class and the stored
    // literal. Reading the plain value could hide a difference such as an integer 3 beside a real
    // 3.0. K is skipped because the two rows differ in it on purpose.
    for (const QString &c : colonne.split(QStringLiteral(", ")))
        if (c != QLatin1String("K"))
            EXPECT_EQ(Valore(QStringLiteral("SELECT typeof(%1) || ':' || quote(%1) FROM Legati WHERE K = 1").arg(c)),
                      Valore(QStringLiteral("SELECT typeof(%1) || ':' || quote(%1) FROM Legati WHERE K = 2").arg(c)))
                << c.toStdString();

    // Numbers at the edges of the general format's 15 digits and dates at the ends of the range,
    // bound and as text: the same kinds and values stored.
    struct TCaso {
        double R, I, N;
        TDateTime D;
    };
    // 0.1 + 0.2 is 0.30000000000000004 and shortens to 0.3 at 15 digits, 123456789012345 has
    // exactly 15, 1e15 needs 16, and 999999999999999.9 rounds up to 1e15. The dates go from year 5
    // to year 9999, and the last one has 400 milliseconds that the stored text drops.
    const TCaso casi[] = {
        {0.1 + 0.2, 123456789012345.0, -0.0, EncodeDate(5, 1, 2)},
        {1e15, -999999999999999.0, 1e-5, EncodeDate(9999, 12, 31)},
        {2.5e15, 1.0 / 3.0, 999999999999999.9, EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 400)},
    };
    // The bound rows take the keys 101, 102 and 103. The twin written from the text has the key
    // plus 100, so 101 is compared with 201.
    int chiave = 100;
    for (const TCaso &c : casi) {
        t.Append();
        Campo(t, "K")->SetAsInteger(++chiave);
        Campo(t, "R")->SetAsFloat(c.R);
        Campo(t, "I")->SetAsFloat(c.I);
        Campo(t, "N")->SetAsFloat(c.N);
        Campo(t, "D")->SetAsDateTime(c.D);
        // Mixes characters of different encoded lengths, the last one a surrogate pair in UTF-16.
        // The text takes 9 units, 7 for "città €" and 2 for the pair, and so fits the 10 of the
        // column.
        Campo(t, "T")->SetAsString(QStringLiteral("città €") + QString::fromUcs4(U"\U0001F600", 1));
        t.Post();
        QString comeTesto = t.UltimaIstruzione().join(QLatin1Char('\n'));
        comeTesto.replace(QStringLiteral("VALUES( %1,").arg(chiave), QStringLiteral("VALUES( %1,").arg(chiave + 100));
        db.ExecuteDirect(comeTesto);
        for (const char *col : {"R", "I", "N", "D", "T"})
            EXPECT_EQ(Valore(QStringLiteral("SELECT typeof(%1) || ':' || quote(%1) FROM Legati WHERE K = %2")
                                 .arg(QLatin1String(col))
                                 .arg(chiave)),
                      Valore(QStringLiteral("SELECT typeof(%1) || ':' || quote(%1) FROM Legati WHERE K = %2")
                                 .arg(QLatin1String(col))
                                 .arg(chiave + 100)))
                << col << ' ' << comeTesto.toStdString();
    }
    EXPECT_EQ(Valore(QStringLiteral("SELECT D FROM Legati WHERE K = 101")).toString(),
              QStringLiteral("0005-01-02 00:00:00"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT D FROM Legati WHERE K = 103")).toString(),
              QStringLiteral("2024-02-29 23:59:59"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT D FROM Legati WHERE K = 102")).toString(),
              QStringLiteral("9999-12-31 00:00:00"));
    // Takes away the six rows of the loop and leaves keys 1 and 2, the two rows counted after the
    // refused insert.
    db.ExecuteDirect(QStringLiteral("DELETE FROM Legati WHERE K > 100"));

    // A key the table holds already: the server's refusal as the text gets it, nothing written.
    t.Append();
    Campo(t, "K")->SetAsInteger(2);
    Campo(t, "T")->SetAsString(QStringLiteral("doppio"));
    const QString rifiuto = Errore([&] { t.Post(); });
    // The text of the statement is available after the refusal too. Running it by hand has to fail
    // with the same words, which ties the message of the bound form to that of the text.
    QString testoDoppio = t.UltimaIstruzione().join(QLatin1Char('\n'));
    EXPECT_TRUE(testoDoppio.contains(QStringLiteral("N'doppio'"))) << testoDoppio.toStdString();
    EXPECT_EQ(rifiuto, Errore([&] { db.ExecuteDirect(testoDoppio); }));
    // Two empty texts would also have been equal above, so the refusal must be shown to have taken
    // place.
    EXPECT_FALSE(rifiuto.isEmpty());
    EXPECT_EQ(t.State(), dsInsert);
    t.Cancel();
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Legati")).toInt(), 2);
    EXPECT_FALSE(db.InTransaction());

    // Many rows through the one statement, inside the caller's transaction, and the last one edited.
    db.StartTransaction();
    // Fifty rows with keys 10 to 59. k % 3 runs 1, 2, 0 from key 10: sixteen full rounds give 48,
    // keys 58 and 59 add 1 and 2, and the sum checked below is 51.
    for (int k = 10; k < 60; ++k) {
        t.Append();
        Campo(t, "K")->SetAsInteger(k);
        Campo(t, "S")->SetAsInteger(k % 3);
        t.Post();
    }
    db.Commit();
    EXPECT_EQ(Valore(QStringLiteral("SELECT SUM(S) FROM Legati WHERE K >= 10")).toInt(), 51);
    // The table is still on the last row added, and its Post left the condition on key 59, so it
    // can be edited without a Locate.
    t.Edit();
    Campo(t, "T")->SetAsString(QStringLiteral("ultima"));
    t.Post();
    EXPECT_EQ(t.UltimaIstruzione().last(), QStringLiteral("WHERE K = 59"));
    EXPECT_EQ(Valore(QStringLiteral("SELECT T FROM Legati WHERE K = 59")).toString(), QStringLiteral("ultima"));
}

// The bound INSERT lives on the connection's handle: closing the connection under a table left open
// (and not closed with it) finalizes the statement first, so the file is really closed, and the
// table's next row is prepared again on the new handle.
TEST_F(ClientProva, IstruzioneLegataNonTieneApertaLaConnessione)
{
    // Without this, closing the connection would close the table with it, and the case of a table
    // left open over a closed connection would not arise.
    db.SetAutoCloseCDS(false);
    TXClientTable t;
    t.SetDBConnection(&db);
    t.SetXTableName(QStringLiteral("Cap"));
    t.Open();
    const auto scrivi = [&](const char *cap) {
        t.Append();
        Campo(t, "Cap")->SetAsString(QLatin1String(cap));
        t.Post();
    };
    scrivi("10100");
    const QString file = dir.filePath(QStringLiteral("azienda.db"));
    // The log file is there while the connection is open. This has to be checked first, otherwise
    // its absence after the Close would say nothing.
    ASSERT_TRUE(QFile::exists(file + QStringLiteral("-wal")));
    db.Close();
    // The last connection gone, the engine checkpoints and removes its log.
    EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")));
    db.Open();
    // The table was not closed or opened again in between, so this Post runs on a connection
    // handle that did not exist when the table was opened.
    scrivi("10121");
    EXPECT_EQ(Valore(QStringLiteral("SELECT COUNT(*) FROM Cap WHERE Cap IN ('10100', '10121')")).toInt(), 2);
}

// The first row of a reading comes through the driver, the others from the statement itself: every
// kind of value reads the same on both, and an error halfway is reported as the driver reports it.
TEST_F(ClientProva, OgniRigaLettaAlloStessoModoEdErroreAMetaLettura)
{
    db.ExecuteDirect(QStringLiteral("CREATE TABLE Tipi (N INTEGER, R REAL, T VARCHAR(10), B BLOB, D DATETIME, V)"));
    // Three rounds of two rows each: the odd rows are full and the even ones nearly empty. Row 1
    // is read one way and rows 3 and 5 the other way with the same content, so comparing them
    // compares the two ways of reading.
    for (int i = 0; i < 3; ++i)
        db.ExecuteDirect(QStringLiteral("INSERT INTO Tipi VALUES (1234567, 2.5, 'àé€😀', X'00FF10', "
                                        "'2024-05-03 10:30:15', NULL), (NULL, NULL, '', X'', NULL, 7)"));
    TXClientDataSet c;
    c.SetDBConnection(&db);
    c.SetCommandText(QStringLiteral("SELECT * FROM Tipi"));
    c.Open();
    ASSERT_EQ(c.RecordCount(), 6);
    // Fields show the current record, so the values are copied into a list before moving on.
    // Record numbers start from 1.
    const auto riga = [&](int n) {
        c.SetRecNo(n);
        QVariantList r;
        for (TField *f : c.Fields())
            r << f->Value();
        return r;
    };
    const QVariantList piena = riga(1), vuota = riga(2);
    EXPECT_EQ(piena[0].toInt(), 1234567);
    EXPECT_EQ(piena[1].toDouble(), 2.5);
    EXPECT_EQ(piena[2].toString(), QStringLiteral("àé€😀"));
    // The length is given because the bytes begin with a zero, which would otherwise end the text
    // at once and leave an empty array.
    EXPECT_EQ(piena[3].toByteArray(), QByteArray("\x00\xff\x10", 3));
    EXPECT_TRUE(vuota[0].isNull());
    EXPECT_EQ(vuota[5].toInt(), 7);
    for (int n = 3; n <= 6; ++n)
        EXPECT_EQ(riga(n), n % 2 ? piena : vuota) << n;
    c.Close();

    // abs() of the smallest integer fails at the third row, while the rows are being read.
    c.SetCommandText(QStringLiteral("SELECT CASE WHEN x = 3 THEN abs(-9223372036854775807 - 1) ELSE x END AS X "
                                    "FROM (SELECT 1 AS x UNION ALL SELECT 2 UNION ALL SELECT 3)"));
    // The smallest 64-bit integer has no positive counterpart: its absolute value is one more than
    // the largest integer, so abs() raises an overflow. It is written as a subtraction because the
    // positive literal would not fit an integer.
    const QString e = Errore([&] { c.Open(); });
    EXPECT_TRUE(e.contains(QStringLiteral("la lettura dei dati"))) << qPrintable(e);
    EXPECT_TRUE(e.contains(QStringLiteral("integer overflow"))) << qPrintable(e);
    // Two rows had been read before the error, yet the dataset does not stay open on a partial
    // result.
    EXPECT_FALSE(c.Active());
}

// The rules modules read optional columns through one set of readers: an absent column, a NULL and
// no dataset read as empty; an integer asked of a real is the nearest one.
TEST_F(ClientProva, ValoriDiCampiFacoltativi)
{
    db.ExecuteDirect(QStringLiteral("CREATE TABLE Facoltativi (T VARCHAR(10), N REAL, D DATETIME, Z INTEGER)"));
    db.ExecuteDirect(QStringLiteral("INSERT INTO Facoltativi VALUES ('12.7', 3.5, '2024-05-03 00:00:00', NULL)"));
    TXClientDataSet c;
    c.SetDBConnection(&db);
    c.SetCommandText(QStringLiteral("SELECT * FROM Facoltativi"));
    c.Open();
    EXPECT_EQ(TestoCampo(&c, QStringLiteral("T")), QStringLiteral("12.7"));
    // 3.5 reads as 4, where cutting off the decimals would give 3. NumeroCampo on the same column
    // keeps the 3.5.
    EXPECT_EQ(InteroCampo(&c, QStringLiteral("N")), 4);
    EXPECT_EQ(NumeroCampo(&c, QStringLiteral("N")), 3.5);
    EXPECT_EQ(DataCampo(&c, QStringLiteral("D")), EncodeDate(2024, 5, 3));
    EXPECT_EQ(InteroCampo(&c, QStringLiteral("Z")), 0);
    EXPECT_EQ(TestoCampo(&c, QStringLiteral("Assente")), QString());
    EXPECT_EQ(NumeroCampo(nullptr, QStringLiteral("N")), 0.0);
}

// A Locate of a key of the table (primary or unique) reads its row into the open table through one
// statement kept prepared, and the row's UPDATE goes bound: the rows, the conditions, the texts,
// the events and the refusals are those of the statements' texts.
TEST_F(ClientProva, ChiaveLettaEScrittaConIstruzioniPreparate)
{
    // The table can be identified in two ways, by the pair KTesta and Rigo or by KRiga with its
    // unique index, while Nota is no key. KRiga tells apart the two rows with Rigo 'A'. The
    // trigger lets a test provoke a refusal from the engine during an UPDATE.
    for (const char *sql :
         {"CREATE TABLE Righe (KTesta INTEGER NOT NULL, Rigo VARCHAR(10) NOT NULL, KRiga INTEGER, Quantita DOUBLE "
          "PRECISION, Nota VARCHAR(20), PRIMARY KEY (KTesta, Rigo))",
          "CREATE UNIQUE INDEX Righe_KRiga ON Righe (KRiga)",
          "CREATE TRIGGER RigheNegative BEFORE UPDATE ON Righe WHEN NEW.Quantita < 0 "
          "BEGIN SELECT RAISE(ABORT, 'quantità negativa'); END",
          "INSERT INTO Righe VALUES (1, 'A', 10, 2.5, 'prima'), (1, 'B', 11, 4, NULL), (2, 'A', 20, 1, 'altra')"})
        db.ExecuteDirect(QString::fromUtf8(sql));
    TXClientTable t;
    t.SetDBConnection(&db);
    t.SetXTableName(QStringLiteral("Righe"));
    t.SetXWhereVuoto(QStringLiteral("KTesta = -1"));
    t.Open();
    int scorrimenti = 0;
    t.AfterScroll = [&](TDataSet *) { ++scorrimenti; };
    // Kept to see whether the first Locate leaves the field objects in place. It must not be used
    // after a Locate that opens the table again, because that makes new fields. The function below
    // asks for the current one each time.
    TField *const primoCampo = Campo(t, "Quantita");
    // A table opened again makes its fields again.
    const auto quantita = [&] { return Campo(t, "Quantita"); };

    // The key's fields in any order and case, its values typed either way; the fields stay.
    ASSERT_TRUE(t.Locate(QStringLiteral("rigo;KTesta"), QVariantList{QStringLiteral("B"), QStringLiteral("1")}, {}));
    EXPECT_EQ(quantita(), primoCampo);
    EXPECT_DOUBLE_EQ(quantita()->AsFloat(), 4);
    EXPECT_TRUE(Campo(t, "Nota")->IsNull());
    EXPECT_EQ(t.RecordCount(), 1);
    // The condition follows the order in which the fields were given but uses the column's own
    // spelling, Rigo for "rigo", and the "1" passed as text is written as a number.
    EXPECT_EQ(t.XUltimoLocateWHERE(), QStringLiteral("WHERE Rigo = N'B' AND KTesta = 1"));
    EXPECT_EQ(scorrimenti, 2);  // the opening's and the Locate's, as when the table is opened again
    ASSERT_TRUE(t.Locate(QStringLiteral("KRiga"), 20, {}));
    EXPECT_EQ(Campo(t, "Nota")->AsString(), QStringLiteral("altra"));
    EXPECT_EQ(t.XUltimoLocateWHERE(), QStringLiteral("WHERE KRiga = 20"));
    ASSERT_TRUE(t.Locate(QStringLiteral("Nota"), QStringLiteral("prima"), {}));  // not a key: opened again
    // Three Locates at two scrolls each make six. The count is the same whether the row was read
    // through the prepared statement or by opening the table again.
    EXPECT_EQ(scorrimenti, 6);
    EXPECT_FALSE(t.Locate(QStringLiteral("KTesta;Rigo"), QVariantList{3, QStringLiteral("A")}, {}));
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_TRUE(t.XUltimoLocateWHERE().isEmpty());
    EXPECT_EQ(t.Lookup(QStringLiteral("KTesta;Rigo"), QVariantList{1, QStringLiteral("A")}, QStringLiteral("Nota")).toString(),
              QStringLiteral("prima"));
    // The value is checked against the kind of the column before the search, so "2x" is refused
    // here with the same message that a statement built as text gives.
    EXPECT_EQ(Errore([&] { t.Locate(QStringLiteral("KRiga"), QStringLiteral("2x"), {}); }),
              QStringLiteral("Il valore \"2x\" non è un numero valido per il campo \"KRiga\"!"));

    // The UPDATE writes what its text says, and tells it.
    ASSERT_TRUE(t.Locate(QStringLiteral("KTesta;Rigo"), QVariantList{1, QStringLiteral("A")}, {}));
    t.Edit();
    quantita()->SetAsFloat(7.25);
    Campo(t, "Nota")->SetAsString(QStringLiteral("d'oro"));
    const QStringList testo = t.IstruzioneScrittura(tdbSQLite);
    EXPECT_EQ(testo, (QStringList{QStringLiteral("UPDATE Righe SET"), QStringLiteral("Quantita = 7.25,"),
                                  QStringLiteral("Nota = N'd''oro'"), QStringLiteral("WHERE KTesta = 1 AND Rigo = N'A'")}));
    t.Post();
    EXPECT_EQ(t.UltimaIstruzione(), testo);
    EXPECT_EQ(Valore(QStringLiteral("SELECT Quantita || ' ' || Nota FROM Righe WHERE KRiga = 10")).toString(),
              QStringLiteral("7.25 d'oro"));
    // A key changed: the row found by the old one, identified by the new one afterwards.
    ASSERT_TRUE(t.Locate(QStringLiteral("KRiga"), 20, {}));
    t.Edit();
    // The UPDATE must look for the row by the old key, 20, and write the new one, 21. After the
    // Post the kept condition has to move to 21, or the next edit would find no row.
    Campo(t, "KRiga")->SetAsInteger(21);
    t.Post();
    EXPECT_EQ(t.UltimaIstruzione(), (QStringList{QStringLiteral("UPDATE Righe SET"), QStringLiteral("KRiga = 21"),
                                                 QStringLiteral("WHERE KRiga = 20")}));
    EXPECT_EQ(t.XUltimoLocateWHERE(), QStringLiteral("WHERE KRiga = 21"));
    t.Edit();
    quantita()->SetAsFloat(3);
    t.Post();
    // The 3 was stored in a real column and is joined to the text as 3.0, hence 2, A and 3.0 in a
    // row.
    EXPECT_EQ(Valore(QStringLiteral("SELECT KTesta || Rigo || Quantita FROM Righe WHERE KRiga = 21")).toString(),
              QStringLiteral("2A3.0"));

    // Refusals as the text's: the engine's own words, a row gone meanwhile; nothing left behind.
    ASSERT_TRUE(t.Locate(QStringLiteral("KRiga"), 11, {}));
    t.Edit();
    quantita()->SetAsFloat(-1);
    // The trigger aborts the UPDATE with its own message. The Post passes that message on, keeps
    // the record in edit state and leaves no transaction open behind it.
    const QString rifiuto = Errore([&] { t.Post(); });
    EXPECT_TRUE(rifiuto.contains(QStringLiteral("quantità negativa"))) << qPrintable(rifiuto);
    EXPECT_EQ(rifiuto, Errore([&] { db.ExecuteDirect(t.UltimaIstruzione().join(QLatin1Char('\n'))); }));
    EXPECT_EQ(t.State(), dsEdit);
    EXPECT_FALSE(db.InTransaction());
    t.Cancel();
    db.ExecuteDirect(QStringLiteral("DELETE FROM Righe WHERE KRiga = 11"));
    // The edit starts on the row the table still holds, although the database no longer has it.
    // This is noticed at the Post, by the count of zero rows updated.
    t.Edit();
    quantita()->SetAsFloat(1);
    EXPECT_EQ(Errore([&] { t.Post(); }), QStringLiteral("Errore in aggiornamento dati: 0 Record(s) aggiornati!"));
    t.Cancel();

    // A column added meanwhile reaches the table; a handler of the opening still sees it happen.
    db.ExecuteDirect(QStringLiteral("ALTER TABLE Righe ADD COLUMN Extra INTEGER DEFAULT 5"));
    // The column did not exist when the table was opened, so this Locate cannot put its row into
    // the old fields. Row 10 was written before the column was added and reads 5, the column's
    // default.
    ASSERT_TRUE(t.Locate(QStringLiteral("KRiga"), 10, {}));
    ASSERT_NE(t.FindField(QStringLiteral("Extra")), nullptr);
    EXPECT_EQ(Campo(t, "Extra")->AsInteger(), 5);
    int aperture = 0;
    t.AfterOpen = [&](TDataSet *) { ++aperture; };
    ASSERT_TRUE(t.Locate(QStringLiteral("KRiga"), 21, {}));
    EXPECT_EQ(aperture, 1);
    t.AfterOpen = nullptr;

    // The statements live on the connection's handle: closing it under the open table really
    // closes the file, and the next Locate and UPDATE are prepared on the new handle.
    db.SetAutoCloseCDS(false);
    // Runs one Locate and one UPDATE so that both statements exist on this handle when the
    // connection is closed.
    ASSERT_TRUE(t.Locate(QStringLiteral("KRiga"), 10, {}));
    t.Edit();
    quantita()->SetAsFloat(8);
    t.Post();
    const QString file = dir.filePath(QStringLiteral("azienda.db"));
    db.Close();
    EXPECT_FALSE(QFile::exists(file + QStringLiteral("-wal")));
    db.Open();
    ASSERT_TRUE(t.Locate(QStringLiteral("KRiga"), 10, {}));
    EXPECT_DOUBLE_EQ(quantita()->AsFloat(), 8);
    t.Edit();
    quantita()->SetAsFloat(9);
    t.Post();
    EXPECT_DOUBLE_EQ(Valore(QStringLiteral("SELECT Quantita FROM Righe WHERE KRiga = 10")).toDouble(), 9);
}

// A dataset read afresh for every document: Riapri leaves what a closing and an opening leave (the
// rows through its filter and index, the calculated fields, the position, the dictionary's labels,
// no pending change, the other connections' writes seen), keeps the fields while the columns read
// are those they were made from, and makes them again when an expression's type follows other
// values (an integer, a real, an empty result).
TEST_F(ClientProva, RiapriComeChiusuraEApertura)
{
    db.ExecuteDirect(QStringLiteral("INSERT INTO Movimenti VALUES (3, 'C2', '2024-05-04 00:00:00', 3, 'Terzo', 1), "
                                    "(4, 'C2', '2024-05-05 00:00:00', 1.5, 'Quarto', 1), "
                                    "(5, 'C2', '2024-05-06 00:00:00', 0.5, 'Quinto', 1)"));
    // Two readers are set up alike and get the same parameters. One is read again by Riapri and
    // the other by Close and Open, which serves as the measure of what Riapri must leave.
    struct TLettore {
        TXClientDataSet Ds;
        TXStringField *Sigla = nullptr;
        int Scorrimenti = 0;
    };
    // The scroll handler keeps a reference to the reader, so the object must stay where it is for
    // as long as its dataset can raise events. The calculated field is attached before the first
    // opening.
    const auto prepara = [&](TLettore &l) {
        l.Ds.SetDBConnection(&db);
        l.Ds.SetCommandText(QStringLiteral("SELECT KMovimenti, IdConto, Descrizione, Importo, KMovimenti * :Fattore AS "
                                           "Prodotto FROM Movimenti WHERE IdConto = :Conto AND (DataOra IS NULL OR "
                                           "DataOra >= :Dal) ORDER BY KMovimenti"));
        l.Sigla = new TXStringField(&l.Ds);
        l.Sigla->SetFieldName(QStringLiteral("_Sigla"));
        l.Sigla->SetSize(3);
        l.Sigla->SetFieldKind(fkCalculated);
        l.Sigla->SetDataSet(&l.Ds);
        l.Ds.OnCalcFields = [](TDataSet *d) {
            d->FieldByName(QStringLiteral("_Sigla"))
                ->SetAsString(d->FieldByName(QStringLiteral("Descrizione"))->AsString().left(3));
        };
        l.Ds.AfterScroll = [&l](TDataSet *) { ++l.Scorrimenti; };
        // The query returns the rows by number, and the index and the filter then work in the
        // client. For account C2 rows 3, 4 and 5 are read, row 5 with 0.5 is filtered out, and
        // Quarto comes before Terzo.
        l.Ds.SetIndexFieldNames(QStringLiteral("Descrizione"));
        l.Ds.SetFilter(QStringLiteral("Importo > 1"));
        l.Ds.SetFiltered(true);
    };
    TLettore riaperto, riferimento;
    prepara(riaperto);
    prepara(riferimento);
    const auto stato = [](TLettore &l) {
        TXClientDataSet &d = l.Ds;
        // Position, counts and scrolls are noted before the rows are walked, since the walk moves
        // the record and raises scroll events itself. The bookmark then brings the dataset back to
        // where it was. Both readers are walked in the same way, so their scroll counts stay
        // comparable.
        QStringList t{QStringLiteral("%1 righe, n. %2, bof %3 eof %4, modifiche %5, scorrimenti %6")
                          .arg(d.RecordCount())
                          .arg(d.RecNo())
                          .arg(d.Bof())
                          .arg(d.Eof())
                          .arg(d.ChangeCount())
                          .arg(l.Scorrimenti)};
        for (TField *f : d.Fields())
            t << QStringLiteral("%1 %2 '%3' %4").arg(f->FieldName()).arg(int(f->DataType())).arg(f->DisplayLabel()).arg(f->ReadOnly());
        const TBookmark b = d.GetBookmark();
        for (d.First(); !d.Eof(); d.Next()) {
            QStringList r;
            for (TField *f : d.Fields())
                r << f->AsString();
            t << r.join(QLatin1Char('|'));
        }
        if (d.BookmarkValid(b))
            d.GotoBookmark(b);
        return t.join(QLatin1Char('\n')).toStdString();
    };
    // CampiTenuti says whether the Prodotto field must be the same object after Riapri. Prima,
    // when given, is run on the other connection before the two readings.
    struct TCaso {
        const char *Nome;
        const char *Conto;
        QVariant Fattore;
        bool CampiTenuti;
        const char *Prima = nullptr;  // written by another connection before the reading
        TDateTime Dal = EncodeDate(2024, 1, 1);
    };
    // The order matters, as each case is compared with the columns left by the one before. The
    // first has no earlier fields to keep. 0.5 turns the product into a real, the empty result
    // gives it no value to take a type from, and the next reading makes it an integer again. In
    // the last case row 3 falls before 5 May, while rows 4 and 6 stay, the latter with no date.
    const TCaso casi[] = {
        {"primo", "C1", 2, false},
        {"altro conto", "C2", 3, true},
        {"scritto da un altro", "C2", 1, true, "INSERT INTO Movimenti VALUES (6, 'C2', NULL, 9, 'Sesto', 1)"},
        {"prodotto reale", "C2", 0.5, false},
        {"nessuna riga", "Z", 1, false},
        {"di nuovo intero", "C1", 1, false},
        {"stesse colonne", "C1", 4, true},
        {"dal giorno dopo", "C2", 4, true, nullptr, EncodeDate(2024, 5, 5)},
    };
    // A second connection to the same file under its own name, open for the whole loop. What it
    // writes must be seen by the next reading of the first connection.
    TXDatabase altra;
    altra.SetDatabaseName(QStringLiteral("ClientProvaAltra"));
    altra.SetTipoDataBase(tdbSQLite);
    altra.Params().SetValues(QStringLiteral("Database"), dir.filePath(QStringLiteral("azienda.db")));
    altra.Open();
    for (const TCaso &c : casi) {
        SCOPED_TRACE(c.Nome);
        if (c.Prima)
            altra.ExecuteDirect(QLatin1String(c.Prima));
        // Kept for comparing addresses and not to be used afterwards, because Riapri may have
        // replaced the field.
        const TField *prima = riaperto.Ds.FindField(QStringLiteral("Prodotto"));
        for (TLettore *l : {&riaperto, &riferimento}) {
            l->Ds.Params().ParamByName(QStringLiteral("Conto")).SetAsString(QLatin1String(c.Conto));
            l->Ds.Params().ParamByName(QStringLiteral("Dal")).SetAsDateTime(c.Dal);
            TParam &fattore = l->Ds.Params().ParamByName(QStringLiteral("Fattore"));
            // The factor is passed in its own kind because that kind decides the type of the
            // product: 3 * 1 is an integer and 3 * 0.5 a real.
            if (c.Fattore.typeId() == QMetaType::Double)
                fattore.SetAsFloat(c.Fattore.toDouble());
            else
                fattore.SetAsInteger(c.Fattore.toInt());
        }
        riaperto.Ds.Riapri();
        riferimento.Ds.Close();
        riferimento.Ds.Open();
        EXPECT_EQ(stato(riaperto), stato(riferimento));
        EXPECT_EQ(riaperto.Ds.FindField(QStringLiteral("Prodotto")) == prima, c.CampiTenuti);
        EXPECT_EQ(riaperto.Ds.FindField(QStringLiteral("_Sigla")), riaperto.Sigla);
        // A change pending goes with the rows, as a closing drops it.
        if (!riaperto.Ds.IsEmpty()) {
            // The change is posted in both datasets but not applied, so the database stays as it
            // was and each case that returned rows leaves one change pending for the next reading
            // to drop.
            for (TLettore *l : {&riaperto, &riferimento}) {
                l->Ds.Edit();
                l->Ds.FieldByName(QStringLiteral("Descrizione"))->SetAsString(QStringLiteral("Cambiata"));
                l->Ds.Post();
            }
            EXPECT_EQ(riaperto.Ds.ChangeCount(), 1);
        }
    }
    // After the last case the pending change is still in the rows, in exactly one of them. The
    // Riapri below therefore has something to discard when the change count is checked.
    EXPECT_EQ(QString::fromStdString(stato(riaperto)).count(QStringLiteral("Cambiata"), Qt::CaseInsensitive), 1);

    // Events on the opening are heard as a closing and an opening would make them.
    int aperture = 0;
    // Set after the loop, so it counts from here: one opening for the Riapri on an open dataset
    // and a second for the one on a closed dataset.
    riaperto.Ds.BeforeOpen = [&](TDataSet *) { ++aperture; };
    riaperto.Ds.Riapri();
    EXPECT_EQ(aperture, 1);
    EXPECT_EQ(riaperto.Ds.ChangeCount(), 0);
    // A closed dataset is opened.
    riaperto.Ds.Close();
    riaperto.Ds.Riapri();
    EXPECT_EQ(aperture, 2);
    EXPECT_TRUE(riaperto.Ds.Active());
}

// A reading that fails leaves the dataset closed with the opening's error; the next one opens it.
TEST_F(ClientProva, RiapriConErroreALetturaIniziata)
{
    TXClientDataSet c;
    c.SetDBConnection(&db);
    c.SetCommandText(QStringLiteral("SELECT CASE WHEN x = :Rotta THEN abs(-9223372036854775807 - 1) ELSE x END AS X "
                                    "FROM (SELECT 1 AS x UNION ALL SELECT 2 UNION ALL SELECT 3)"));
    // No x is 0, so the first opening reads all three rows. With 3 the same command fails at its
    // third row, after the reading has begun.
    c.Params().ParamByName(QStringLiteral("Rotta")).SetAsInteger(0);
    c.Open();
    ASSERT_EQ(c.RecordCount(), 3);
    c.Params().ParamByName(QStringLiteral("Rotta")).SetAsInteger(3);
    const QString e = Errore([&] { c.Riapri(); });
    EXPECT_TRUE(e.contains(QStringLiteral("integer overflow"))) << qPrintable(e);
    // The three rows of the earlier reading are not kept as if they were still good: the dataset
    // is closed.
    EXPECT_FALSE(c.Active());
    c.Params().ParamByName(QStringLiteral("Rotta")).SetAsInteger(0);
    // The dataset recovers with a new parameter value alone. Neither the command nor the
    // connection has to be set again after the failed reading.
    c.Riapri();
    EXPECT_EQ(c.RecordCount(), 3);
}
