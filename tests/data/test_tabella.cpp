/*
 * Checks TXTable against a real SQLite file and a folder of dictionary text files, both made
 * afresh for each test. The fixture creates the tables, writes the dictionary for Articoli and
 * opens a connection under the name "Azienda"; a table finds that connection by the same name, so
 * the connection must be open before the table is. Tests then change records through the table's
 * fields and usually read the outcome with plain SQL on the connection, so that a value merely
 * held by the table doesn't pass for a saved one. The first test works only on the text of the
 * SELECT and opens no table.
 */
#include "base/errori.h"
#include "data/connection.h"
#include "azienda_prova.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "ui_scriptata.h"
#include "percorsi_prova.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
// Replaces the file's contents, written as UTF-8 so that accented labels survive. The ASSERT
// returns from this helper alone: the calling test is marked failed but goes on.
void Scrivi(const QString &file, const QString &testo)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(testo.toUtf8());
}

// Google Test builds a new fixture for each test, so no row, counter or dictionary change passes
// from one test to the next.
class TabellaProva : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests count on these rows: one article, and two contacts under CL/C1 beside one under
        // FO/C1. ZEVRowVersion starts at 1 and the trigger adds 1 at each update; SQLite leaves
        // recursive triggers off by default, so the trigger's own UPDATE doesn't fire it again.
        // The NOCASE key makes 'a1' collide with 'A1'.
        file = CreaAziendaDiProva(dir, QStringLiteral(R"(
CREATE TABLE Articoli (
  IdArticolo VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY,
  Descrizione VARCHAR(40) COLLATE NOCASE,
  Numero INTEGER NOT NULL DEFAULT 0,
  Prezzo DOUBLE PRECISION,
  DataIns DATETIME,
  Note VARCHAR(40) COLLATE NOCASE,
  ZEVRowVersion INTEGER NOT NULL DEFAULT 1);
CREATE TRIGGER ArticoliVersione AFTER UPDATE ON Articoli BEGIN
  UPDATE Articoli SET ZEVRowVersion = OLD.ZEVRowVersion + 1 WHERE IdArticolo = NEW.IdArticolo; END;
CREATE TABLE Contatti (
  IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(8) COLLATE NOCASE NOT NULL,
  Progressivo INTEGER NOT NULL, Nome VARCHAR(30) COLLATE NOCASE,
  PRIMARY KEY (IdContoTp, IdConto, Progressivo));
INSERT INTO Articoli (IdArticolo, Descrizione, Numero, Prezzo, DataIns) VALUES ('A1', 'Vite M6', 1, 0.12, '2024-01-02 00:00:00');
INSERT INTO Contatti VALUES ('CL', 'C1', 1, 'Anna');
INSERT INTO Contatti VALUES ('CL', 'C1', 2, 'Bruno');
INSERT INTO Contatti VALUES ('FO', 'C1', 1, 'Carla');
)"));
        QDir().mkpath(dir.filePath(QStringLiteral("diz")));
        // The text closing each line is the label that error messages show in place of the column
        // name. "+++" and "DATE" stand where Listino's file, further down, has "Nuovo": the value
        // a new record starts with, here a counter and today's date.
        Scrivi(dir.filePath(QStringLiteral("diz/Articoli.deft")), QStringLiteral(
            "_VERSIONE_=1\n"
            "IdArticolo=0|10|0|1|0|1|||0|0|0|1|0|||||Codice articolo\n"
            "Descrizione=0|40|0|1|1|1|||0|0|0|0|0|||||Descrizione\n"
            "Numero=2|0|0|1|1|0|||0|0|0|0|0||+++|||Numero\n"
            "Prezzo=5|0|0|1|1|0|0|1000|3|0|0|0|0|||||Prezzo\n"
            "DataIns=6|0|0|1|1|1|||0|0|0|0|0||DATE|||Data inserimento\n"
            "Note=0|40|0|1|1|0|||0|0|0|0|0|||||Note\n"
            "ZEVRowVersion=2|0|0|0|0|0|||0|0|0|0|0|||||Versione\n"
            "KEY.1=U;IdArticolo\n"));
        db.SetDatabaseName(QStringLiteral("Azienda"));
        db.SetTipoDataBase(tdbSQLite);
        // With this setting the key is turned to upper case ("b2" becomes "B2"), while a
        // description such as "Vite M8" keeps its case.
        db.SetUsoMaiuscole(umSoloChiavi);
        db.SetPathDizionario(dir.filePath(QStringLiteral("diz")));
        db.Params().SetValues(QStringLiteral("Database"), file);
        db.Open();
    }

    // A table as a form declares it: persistent fields for the columns it uses.
    std::unique_ptr<TXTable> Articoli()
    {
        // Returned closed, so that a test can set options before opening it. Note and
        // ZEVRowVersion get no field here, yet tests reach them by name once the table is open:
        // opening adds fields for the remaining columns.
        auto t = std::make_unique<TXTable>();
        // The object name matters: the error of a failed save starts with it.
        t->setObjectName(QStringLiteral("tArticoli"));
        t->SetDatabaseName(QStringLiteral("Azienda"));
        // The "dbo." prefix is how a table is named on SQL Server; saves must still land in plain
        // Articoli on SQLite.
        t->SetTableName(QStringLiteral("dbo.Articoli"));
        // Captures the table by reference, which is sound because the lambda is used only before
        // the return.
        auto campo = [&](TField *f, const char *nome) {
            f->SetFieldName(QString::fromLatin1(nome));
            f->SetDataSet(t.get());
        };
        campo(new TXStringField(t.get()), "IdArticolo");
        campo(new TXStringField(t.get()), "Descrizione");
        auto *numero = new TXNumericField(t.get());
        numero->SetTipoNumero(tnInteger);
        campo(numero, "Numero");
        auto *prezzo = new TXNumericField(t.get());
        prezzo->SetDisplayFormat(QStringLiteral("#,##0.00"));
        campo(prezzo, "Prezzo");
        campo(new TXDateTimeField(t.get()), "DataIns");
        return t;
    }

    // Members are destroyed in reverse order: the connection goes first and the folder last, so
    // the database file is no longer held when its folder is removed.
    QTemporaryDir dir;
    QString file;
    TXDatabase db;
};
}  // namespace

TEST_F(TabellaProva, SelectPerTipoDiServerConLimiteEMaster)
{
    // A master without a database: it has columns but no rows, because the SELECT text needs only
    // the names of the master fields.
    TXCustomClientDataSet clienti;
    clienti.setObjectName(QStringLiteral("tClienti"));
    clienti.FieldDefs.Add(QStringLiteral("IdContoTp"), ftWideString, 2);
    clienti.FieldDefs.Add(QStringLiteral("IdConto"), ftWideString, 8);
    clienti.CreateDataSet();
    TDataSource sorgente;
    sorgente.SetDataSet(&clienti);

    TXTable t;
    t.SetTableName(QStringLiteral("Contatti"));
    EXPECT_EQ(t.TestoSelect(tdbSQLServer), QStringLiteral("SELECT * FROM Contatti"));
    t.SetDataSource(&sorgente);
    t.SetMasterFields(QStringLiteral("IdContoTp;IdConto"));
    t.SetIndexFieldNames(QStringLiteral("IdContoTp;IdConto;Progressivo"));
    // Each master field becomes a condition on a parameter of the same name, and the index fields
    // become the ORDER BY, with semicolons turned into commas.
    EXPECT_EQ(t.TestoSelect(tdbSQLServer),
              QStringLiteral("SELECT * FROM Contatti WHERE IdContoTp = :IdContoTp AND IdConto = :IdConto ORDER BY "
                             "IdContoTp, IdConto, Progressivo"));
    // Cleared so that the next ORDER BY can come only from the fields of the index chosen by name.
    t.SetIndexFieldNames(QString());
    t.AddIndex(QStringLiteral("PK"), QStringLiteral("IdContoTp;IdConto"), {});
    t.SetIndexName(QStringLiteral("PK"));
    EXPECT_EQ(t.TestoSelect(tdbSQLServer),
              QStringLiteral("SELECT * FROM Contatti WHERE IdContoTp = :IdContoTp AND IdConto = :IdConto ORDER BY "
                             "IdContoTp, IdConto"));
    // With neither index fields nor an index name the order goes, but the link to the master
    // stays.
    t.SetIndexName(QString());
    EXPECT_EQ(t.TestoSelect(tdbSQLServer),
              QStringLiteral("SELECT * FROM Contatti WHERE IdContoTp = :IdContoTp AND IdConto = :IdConto"));

    TXTable d;
    d.SetTableName(QStringLiteral("Documenti"));
    d.XFiltro().Active = true;
    d.XFiltro().Where = QStringLiteral("FlTipoDocumento <> 901");
    d.XFiltro().MaxRecord = 1;
    d.XFiltro().OrderBy = QStringLiteral("DataDocumento DESC");
    struct Caso {
        TTipoDataBase tipo;
        const char *sql;
    };
    // The same filter and limit of 1 for each server type. SQL Server and SQLite get TOP, though
    // SQLite has no such keyword, so this text isn't yet what its engine can run. Oracle gets a
    // ROWNUM condition joined to the filter, hence the extra parentheses. For the last two the
    // text carries no limit.
    const Caso casi[] = {
        {tdbSQLServer, "SELECT TOP 1 * FROM Documenti WHERE ( FlTipoDocumento <> 901 ) ORDER BY DataDocumento DESC"},
        {tdbSQLite, "SELECT TOP 1 * FROM Documenti WHERE ( FlTipoDocumento <> 901 ) ORDER BY DataDocumento DESC"},
        {tdbOracle, "SELECT * FROM Documenti WHERE ( ( FlTipoDocumento <> 901 ) ) AND ( ROWNUM <= 1 ) ORDER BY "
                    "DataDocumento DESC"},
        {tdbLocale, "SELECT * FROM Documenti WHERE ( FlTipoDocumento <> 901 ) ORDER BY DataDocumento DESC"},
        {tdbDB2, "SELECT * FROM Documenti WHERE ( FlTipoDocumento <> 901 ) ORDER BY DataDocumento DESC"},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(d.TestoSelect(c.tipo).toStdString(), std::string(c.sql)) << c.tipo;
    d.XFiltro().MaxRecord = 0; // no limit: the order still holds
    EXPECT_EQ(d.TestoSelect(tdbSQLServer),
              QStringLiteral("SELECT * FROM Documenti WHERE ( FlTipoDocumento <> 901 ) ORDER BY DataDocumento DESC"));
    // An active filter with an empty condition must add no WHERE at all, not a pair of empty
    // parentheses.
    d.XFiltro().Where.clear();
    EXPECT_EQ(d.TestoSelect(tdbSQLite), QStringLiteral("SELECT * FROM Documenti ORDER BY DataDocumento DESC"));
}

TEST_F(TabellaProva, DettaglioSuSQLiteEParametroSenzaCampoMaster)
{
    TXTable master;
    master.setObjectName(QStringLiteral("tMaster"));
    master.SetDatabaseName(QStringLiteral("Azienda"));
    master.SetCommandText(QString());
    master.SetTableName(QStringLiteral("Contatti"));
    master.XFiltro().Active = true;
    // Narrows the master to the single row CL/C1/1. The detail is linked on the first two columns
    // only, so it finds progressives 1 and 2 of CL/C1, and not the FO row: two records.
    master.XFiltro().Where = QStringLiteral("IdContoTp = 'CL' AND Progressivo = 1");
    TDataSource sorgente;
    sorgente.SetDataSet(&master);
    TXTable dettaglio;
    dettaglio.SetDatabaseName(QStringLiteral("Azienda"));
    dettaglio.SetTableName(QStringLiteral("Contatti"));
    dettaglio.SetDataSource(&sorgente);
    dettaglio.SetMasterFields(QStringLiteral("IdContoTp;IdConto"));
    dettaglio.SetIndexFieldNames(QStringLiteral("IdContoTp;IdConto;Progressivo"));
    dettaglio.Open();  // opens the master too
    EXPECT_TRUE(master.Active());
    EXPECT_EQ(dettaglio.RecordCount(), 2);
    // A new detail record takes its link columns from the master's current record, so it belongs
    // to that master before the user types anything.
    dettaglio.Append();
    EXPECT_EQ(dettaglio.FieldByName(QStringLiteral("IdContoTp"))->AsString(), QStringLiteral("CL"));
    EXPECT_EQ(dettaglio.FieldByName(QStringLiteral("IdConto"))->AsString(), QStringLiteral("C1"));
    dettaglio.Cancel();
    dettaglio.Close();
    // The detail has been closed first, so the wrong name is met at the next opening, when the
    // link's parameters need their master fields.
    dettaglio.SetMasterFields(QStringLiteral("IdContoTp;Assente"));
    try {
        dettaglio.Open();
        // FAIL returns from the test instead of throwing, so the catch below can't swallow it.
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Impossibile trovare il campo \"Assente\" sulla tabella master \"tMaster\"."));
    }
}

TEST_F(TabellaProva, ContatoreAllInserimentoConsumatoAncheSeAnnullato)
{
    auto t = Articoli();
    t->Open();
    t->Append();
    // The number is drawn at Append, not at Post. Only its sign is checked, since the test relies
    // on no particular starting value.
    const int primo = t->FieldByName(QStringLiteral("Numero"))->AsInteger();
    EXPECT_GT(primo, 0);
    EXPECT_DOUBLE_EQ(t->FieldByName(QStringLiteral("DataIns"))->AsDateTime(), Date());
    t->Cancel();
    // The cancelled record's number isn't given back: if the first was 2, this one is 3. Gaps are
    // accepted so that no number is handed out twice.
    t->Append();
    EXPECT_EQ(t->FieldByName(QStringLiteral("Numero"))->AsInteger(), primo + 1);
    t->Cancel();
}

TEST_F(TabellaProva, NormalizzazioneDeiValori)
{
    auto t = Articoli();
    t->Open();
    t->Edit();
    // Zero stands for "no date" and is stored as null, whereas a cleared number becomes 0 and a
    // cleared text becomes an empty string, both not null.
    t->FieldByName(QStringLiteral("DataIns"))->SetAsDateTime(0);
    EXPECT_TRUE(t->FieldByName(QStringLiteral("DataIns"))->IsNull());
    t->FieldByName(QStringLiteral("Numero"))->Clear();
    EXPECT_FALSE(t->FieldByName(QStringLiteral("Numero"))->IsNull());
    EXPECT_EQ(t->FieldByName(QStringLiteral("Numero"))->AsInteger(), 0);
    t->FieldByName(QStringLiteral("Descrizione"))->Clear();
    EXPECT_FALSE(t->FieldByName(QStringLiteral("Descrizione"))->IsNull());
    // Trailing blanks are cut but the apostrophe stays; the same character is refused in the key
    // field below.
    t->FieldByName(QStringLiteral("Descrizione"))->SetAsString(QStringLiteral("l'olio  "));
    EXPECT_EQ(t->FieldByName(QStringLiteral("Descrizione"))->AsString(), QStringLiteral("l'olio"));  // free text as typed
    // The value itself is rounded, not just its display. The double nearest to 2.675 lies slightly
    // below it, so plain binary rounding to two decimals would give 2.67; the expected 2.68
    // requires rounding on the decimal value.
    t->FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(2.675);
    EXPECT_DOUBLE_EQ(t->FieldByName(QStringLiteral("Prezzo"))->AsFloat(), 2.68);
    t->Cancel();
    // The code is not modifiable: only a new record may set it, in upper case and without quotes.
    t->Append();
    t->FieldByName(QStringLiteral("IdArticolo"))->SetAsString(QStringLiteral("b2"));
    EXPECT_EQ(t->FieldByName(QStringLiteral("IdArticolo"))->AsString(), QStringLiteral("B2"));
    try {
        t->FieldByName(QStringLiteral("IdArticolo"))->SetAsString(QStringLiteral("B'2"));
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Il campo \"Codice articolo\" non può contenere caratteri speciali come ad "
                                              "esempio l'apostrofo ed i doppi apici!"));
    }
    t->Cancel();
    // Whether the key can be written depends on the record: it could be set while inserting, and
    // is read-only again now that Cancel has gone back to the existing article.
    EXPECT_TRUE(t->FieldByName(QStringLiteral("IdArticolo"))->ReadOnly());
    EXPECT_EQ(t->FieldByName(QStringLiteral("Descrizione"))->DisplayLabel(), QStringLiteral("Descrizione"));
    EXPECT_EQ(t->FieldByName(QStringLiteral("DataIns"))->DisplayLabel(), QStringLiteral("Data inserimento"));
    EXPECT_DOUBLE_EQ(dynamic_cast<TXNumericField *>(t->FieldByName(QStringLiteral("Prezzo")))->MaxValue(), 1000);
}

TEST_F(TabellaProva, AltraTabellaConGliStessiNomiDiColonnaPrendeLaSuaDefinizione)
{
    // The same columns under another table's definition: its defaults and formats, not the first one's.
    db.ExecuteDirect(QStringLiteral("CREATE TABLE Listino (IdArticolo VARCHAR(10) COLLATE NOCASE NOT NULL PRIMARY KEY, "
                                    "Descrizione VARCHAR(40) COLLATE NOCASE)"));
    Scrivi(dir.filePath(QStringLiteral("diz/Listino.deft")), QStringLiteral(
        "_VERSIONE_=1\n"
        "IdArticolo=0|10|0|1|1|0|||1|0|0|0|0|||||Codice\n"
        "Descrizione=0|40|0|1|1|0|||0|0|0|0|0||Nuovo|||Descrizione\n"));
    // One table object serves all three openings, so anything kept from the previous table name
    // would show up here.
    TXTable t;
    t.SetDatabaseName(QStringLiteral("Azienda"));
    // Articoli comes back last to prove that Listino's rules don't stick either. Listino fills a
    // code with zeros to the column's length of 10, so "7" becomes "0000000007"; Articoli leaves
    // it as it is.
    const struct {
        const char *tabella, *descrizione, *codice;
    } casi[] = {{"Articoli", "", "7"}, {"Listino", "Nuovo", "0000000007"}, {"Articoli", "", "7"}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.tabella);
        t.SetTableName(QString::fromLatin1(c.tabella));
        t.Open();
        t.Append();
        EXPECT_EQ(t.FieldByName(QStringLiteral("Descrizione"))->AsString(), QString::fromLatin1(c.descrizione));
        t.FieldByName(QStringLiteral("IdArticolo"))->SetAsString(QStringLiteral("7"));
        EXPECT_EQ(t.FieldByName(QStringLiteral("IdArticolo"))->AsString(), QString::fromLatin1(c.codice));
        // Nothing is saved: the defaults and the normalised code are already visible in the record
        // being inserted. The table is closed before it changes name.
        t.Cancel();
        t.Close();
    }
}

TEST_F(TabellaProva, CampiRichiestiDalDizionario)
{
    auto t = Articoli();
    t->Open();
    t->Append();
    t->FieldByName(QStringLiteral("IdArticolo"))->SetAsString(QStringLiteral("A9"));
    t->FieldByName(QStringLiteral("Descrizione"))->SetAsString(QStringLiteral("X"));
    // Undoes the date that Append filled in. Numero is cleared as well but turns into 0, so the
    // date is the field the error must name.
    t->FieldByName(QStringLiteral("DataIns"))->Clear();
    t->FieldByName(QStringLiteral("Numero"))->Clear();  // a required number is never null
    try {
        t->Post();
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Il campo \"Data inserimento\" non può contenere un valore nullo!"));
    }
    // The check comes before anything is sent, so the record is still an insert. A refusal by the
    // database leaves dsEdit instead, as the duplicate key test shows.
    EXPECT_EQ(t->State(), dsInsert);
    t->Cancel();
}

TEST_F(TabellaProva, PostApplicatoSubitoERiletturaDellaVersione)
{
    auto t = Articoli();
    t->Open();
    EXPECT_TRUE(t->HasRowVersion());
    t->Edit();
    t->FieldByName(QStringLiteral("Descrizione"))->SetAsString(QStringLiteral("Vite M8"));
    t->Post();
    // No change is left waiting: Post has already written to the database, without a separate step
    // to apply it.
    EXPECT_EQ(t->ChangeCount(), 0);
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT Descrizione FROM Articoli WHERE IdArticolo = 'A1'")).toString(),
              QStringLiteral("Vite M8"));
    // The server bumped the row version; the table read it back.
    EXPECT_EQ(t->FieldByName(QStringLiteral("ZEVRowVersion"))->AsInteger(), 2);
    // A second save on the same record, with no reopening between. The trigger takes the version
    // from 2 to 3, and the field shows it only if the table reads the row back after each save.
    t->Edit();
    t->FieldByName(QStringLiteral("Descrizione"))->SetAsString(QStringLiteral("Vite M10"));
    t->Post();
    EXPECT_EQ(t->FieldByName(QStringLiteral("ZEVRowVersion"))->AsInteger(), 3);
}

TEST_F(TabellaProva, RigheSalvateUnaAUnaConValoriRipetutiCambiatiEAssenti)
{
    // Each row is written with its own values, whether they repeat the row before's or change, and a
    // save goes back to its statement after others.
    auto t = Articoli();
    t->Open();
    struct Riga {
        const char *Id, *Ds;
        double Prezzo;
        const char *Note;
    };
    // Each row differs from the one before in a chosen way: B2 repeats all but the note, B3
    // changes the price, B4 the description and note, B5 sets the price to zero, and B6 returns to
    // B1's values. A value left over from the previous row would show in at least one of them.
    const Riga righe[] = {{"B1", "Vite", 1.5, "x"}, {"B2", "Vite", 1.5, ""}, {"B3", "Vite", 2.25, "x"},
                          {"B4", "Dado", 2.25, "y"}, {"B5", "Dado", 0, "y"},     {"B6", "Vite", 1.5, "x"}};
    for (const Riga &r : righe) {
        t->Append();
        t->FieldByName(QStringLiteral("IdArticolo"))->SetAsString(QString::fromLatin1(r.Id));
        t->FieldByName(QStringLiteral("Descrizione"))->SetAsString(QString::fromLatin1(r.Ds));
        t->FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(r.Prezzo);
        t->FieldByName(QStringLiteral("Note"))->SetAsString(QString::fromLatin1(r.Note));
        t->Post();
    }
    // Builds one string per row so that a single comparison covers value and type. typeof tells a
    // real from text, and '-' tells a null note from an empty one. A null price would make the
    // whole string null, as || does in SQL.
    const auto letta = [&](const char *id) {
        return db
            .ValoreSQL(QStringLiteral("SELECT Descrizione || '|' || Prezzo || '|' || typeof(Prezzo) || '|' || "
                                      "IFNULL(Note, '-') FROM Articoli WHERE IdArticolo = '%1'")
                           .arg(QString::fromLatin1(id)))
            .toString();
    };
    EXPECT_EQ(letta("B1"), QStringLiteral("Vite|1.5|real|x"));
    EXPECT_EQ(letta("B2"), QStringLiteral("Vite|1.5|real|"));  // an empty text, not a null
    EXPECT_EQ(letta("B3"), QStringLiteral("Vite|2.25|real|x"));
    EXPECT_EQ(letta("B4"), QStringLiteral("Dado|2.25|real|y"));
    // Zero is saved as the number 0.0, not as null: unlike a date, a price of zero is a real
    // value.
    EXPECT_EQ(letta("B5"), QStringLiteral("Dado|0.0|real|y"));
    EXPECT_EQ(letta("B6"), QStringLiteral("Vite|1.5|real|x"));
    // Each Append drew its own counter, so six rows hold six different numbers.
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(DISTINCT Numero) FROM Articoli WHERE IdArticolo LIKE 'B%'")).toInt(), 6);

    // Changes and deletions found by their keys, one after the other.
    for (const char *id : {"B2", "B3"}) {
        // Stops the test if the row isn't found; otherwise the edit would fall on whichever record
        // is current.
        ASSERT_TRUE(t->Locate(QStringLiteral("IdArticolo"), QString::fromLatin1(id), {}));
        t->Edit();
        t->FieldByName(QStringLiteral("Note"))->SetAsString(QStringLiteral("z"));
        t->Post();
    }
    for (const char *id : {"B4", "B5"}) {
        ASSERT_TRUE(t->Locate(QStringLiteral("IdArticolo"), QString::fromLatin1(id), {}));
        t->Delete();
    }
    // An insert after updates and deletions: it must use the insert's statement again, with none
    // of their values. Note is left unset here and is expected below as an empty text, not as null
    // or the "z" written last.
    t->Append();
    t->FieldByName(QStringLiteral("IdArticolo"))->SetAsString(QStringLiteral("B7"));
    t->FieldByName(QStringLiteral("Descrizione"))->SetAsString(QStringLiteral("Dado"));
    t->FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(1.5);
    t->Post();
    EXPECT_EQ(letta("B2"), QStringLiteral("Vite|1.5|real|z"));
    EXPECT_EQ(letta("B3"), QStringLiteral("Vite|2.25|real|z"));
    // B1 wasn't touched by the later changes, which shows that each update reached only the row
    // with its key.
    EXPECT_EQ(letta("B1"), QStringLiteral("Vite|1.5|real|x"));
    EXPECT_EQ(letta("B7"), QStringLiteral("Dado|1.5|real|"));
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE IdArticolo IN ('B4', 'B5')")).toInt(), 0);
    EXPECT_EQ(t->ChangeCount(), 0);
}

TEST_F(TabellaProva, ColonnaAggiuntaTraDueApertureScrittaDalSalvataggio)
{
    // The columns a save writes are worked out again when the table comes back with others.
    auto t = Articoli();
    // This first save matters: it makes the table work out its columns while Extra doesn't exist
    // yet, so the second has something outdated to get wrong.
    t->Open();
    t->Append();
    t->FieldByName(QStringLiteral("IdArticolo"))->SetAsString(QStringLiteral("C1"));
    t->FieldByName(QStringLiteral("Descrizione"))->SetAsString(QStringLiteral("Vite"));
    t->Post();
    t->Close();
    db.ExecuteDirect(QStringLiteral("ALTER TABLE Articoli ADD COLUMN Extra VARCHAR(10)"));
    t->Open();
    t->Append();
    t->FieldByName(QStringLiteral("IdArticolo"))->SetAsString(QStringLiteral("C2"));
    t->FieldByName(QStringLiteral("Descrizione"))->SetAsString(QStringLiteral("Vite"));
    // Extra is neither in the dictionary nor among the declared fields; it is known only from the
    // reopened table's columns.
    t->FieldByName(QStringLiteral("Extra"))->SetAsString(QStringLiteral("e"));
    t->Post();
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT Extra FROM Articoli WHERE IdArticolo = 'C2'")).toString(),
              QStringLiteral("e"));
}

TEST_F(TabellaProva, ChiaveDuplicataLasciaIlRecordInModifica)
{
    auto t = Articoli();
    t->Open();
    t->Append();
    // Collides with the existing A1 despite the lower case, because the key ignores case.
    t->FieldByName(QStringLiteral("IdArticolo"))->SetAsString(QStringLiteral("a1"));
    t->FieldByName(QStringLiteral("Descrizione"))->SetAsString(QStringLiteral("Doppione"));
    try {
        t->Post();
        FAIL();
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("tArticoli\r\r"))) << qPrintable(e.Message());
        EXPECT_TRUE(db.IsDuplicateKeyError(e));
    }
    // The user's values stay in the record and the key can still be written, although the state is
    // now dsEdit: the row isn't in the database, so its code must remain correctable.
    EXPECT_EQ(t->State(), dsEdit);
    EXPECT_EQ(t->FieldByName(QStringLiteral("Descrizione"))->AsString(), QStringLiteral("Doppione"));
    EXPECT_FALSE(t->FieldByName(QStringLiteral("IdArticolo"))->ReadOnly());
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Articoli")).toInt(), 1);
    t->FieldByName(QStringLiteral("IdArticolo"))->SetAsString(QStringLiteral("A2"));
    // Despite the dsEdit state this must go out as an insert, since there is no row to update; the
    // count going from 1 to 2 proves it.
    t->Post();
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Articoli")).toInt(), 2);
}

TEST_F(TabellaProva, EliminazioneNonConsentita)
{
    // Takes the place of the user: it records the messages and gives the answers set by the test,
    // so no dialog waits for input.
    UiScriptata ui;
    auto t = Articoli();
    t->Open();
    t->CanDelete = false;
    // EAbort ends the operation after the message has been shown, and the record is still there.
    EXPECT_THROW(t->Delete(), EAbort);
    EXPECT_EQ(ui.TestiMessaggi(), QStringList{QStringLiteral("Impossibile eliminare i record della tabella!")});
    EXPECT_EQ(t->RecordCount(), 1);
    t->CanDelete = true;
    t->Delete();
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Articoli")).toInt(), 0);
}

TEST_F(TabellaProva, ConfermaDelSalvataggio)
{
    UiScriptata ui;
    auto t = Articoli();
    t->ConfermaSalvataggio = true;
    t->Open();
    t->Edit();
    t->FieldByName(QStringLiteral("Descrizione"))->SetAsString(QStringLiteral("No"));
    // The answer is "No": Post is abandoned but the edit stays open with its values, so the second
    // Post saves the same change. Each attempt asks again, hence two questions.
    ui.Rispondi(TRispostaUi::No);
    EXPECT_THROW(t->Post(), EAbort);
    EXPECT_EQ(t->State(), dsEdit);
    ui.Rispondi(TRispostaUi::Si);
    t->Post();
    EXPECT_EQ(ui.Domande.size(), 2);
    EXPECT_EQ(ui.Domande[0].testo, QStringLiteral("Si desidera salvare le modifiche apportate al record?"));
}

TEST_F(TabellaProva, DuplicaRecord)
{
    auto t = Articoli();
    t->Open();
    t->Edit();
    // Duplicating is refused while a record is being edited, so Cancel has to come first.
    EXPECT_THROW(t->DuplicaRecord(), EXError);
    t->Cancel();
    int fine = 0;
    t->OnFineDuplicaRecord = [&](TDataSet *) { ++fine; };
    // Leaves a new, unsaved record filled from the current one, and calls the event once when the
    // copy is done.
    t->DuplicaRecord();
    EXPECT_EQ(fine, 1);
    EXPECT_EQ(t->State(), dsInsert);
    EXPECT_EQ(t->FieldByName(QStringLiteral("Descrizione"))->AsString(), QStringLiteral("Vite M6"));
    EXPECT_TRUE(t->FieldByName(QStringLiteral("IdArticolo"))->AsString().isEmpty());  // not modifiable: not copied
    t->Cancel();
    t->UsaDuplicaRecord = false;
    EXPECT_THROW(t->DuplicaRecord(), EXError);
}

TEST_F(TabellaProva, TabellaLocaleCreataEdSvuotata)
{
    const QString locale = dir.filePath(QStringLiteral("locale.db"));
    QFile::copy(PercorsoProva(ppRisorse, "/../build/bin/DBTemp.Empty"), locale);
    // The copy fails without an exception if the prepared file isn't there; an empty database is
    // then created in its place.
    if (!QFile::exists(locale))
        CreaDatabaseSQLite(locale, QString());
    // Must be written before the table is set up: the local table is created from this definition,
    // not from an SQL script.
    Scrivi(dir.filePath(QStringLiteral("diz/t_Righe.deft")), QStringLiteral(
        "_VERSIONE_=1\n"
        "Contatore=2|0|0|1|0|0|||0|0|0|0|0|||||Contatore\n"
        "Codice=0|10|0|1|1|0|||0|0|0|0|0|||||Codice\n"
        "Qta=5|0|0|1|1|0|||0|0|0|0|0|||||Quantità\n"
        "KEY.1=U;Codice\n"));
    TXDatabase loc;
    loc.SetDatabaseName(QStringLiteral("LocalDatabase"));
    loc.SetTipoDataBase(tdbLocale);
    loc.SetPathDizionario(dir.filePath(QStringLiteral("diz")));
    loc.Params().SetValues(QStringLiteral("Database"), locale);
    TXTable t;
    t.SetDatabaseName(QStringLiteral("LocalDatabase"));
    t.SetTableName(QStringLiteral("t_Righe"));
    // Creates the table and its index at once, before any Open. The index name is the table's in
    // upper case with the number of its KEY line: KEY.1 of t_Righe gives IDXT_RIGHE1.
    t.SetInMemoria(true);
    EXPECT_EQ(loc.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'IDXT_RIGHE1'")).toInt(), 1);
    t.Open();
    t.Append();
    EXPECT_EQ(t.FieldByName(QStringLiteral("CONTATORE"))->AsInteger(), 1);
    t.FieldByName(QStringLiteral("CODICE"))->SetAsString(QStringLiteral("X"));
    t.Post();
    // An open local table counts as one user of its name. While it is in use CreaTabella refuses
    // to run, since it would empty the table under an open record set; after Close it goes
    // through.
    EXPECT_EQ(XLockTmpTable().GetInstances(QStringLiteral("LocalDatabase"), QStringLiteral("T_RIGHE")), 1);
    EXPECT_THROW(t.CreaTabella(), EXError);
    t.Close();
    t.CreaTabella();  // exists: emptied
    EXPECT_EQ(loc.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM T_RIGHE")).toInt(), 0);

    // Creating and emptying is only for the local database: on the company's connection both calls
    // must fail, or they could clear real data.
    TXTable remota;
    remota.SetDatabaseName(QStringLiteral("Azienda"));
    remota.SetTableName(QStringLiteral("Articoli"));
    EXPECT_THROW(remota.CreaTabella(), EXError);
    EXPECT_THROW(remota.SetInMemoria(true), EXError);
}

// Each form opens its table anew: the table's keys and indexes are read from the schema once, and
// again only after the schema has changed, through this connection, another one, or a reconnect.
TEST_F(TabellaProva, StrutturaLettaUnaVoltaFinoAUnCambioDelloSchema)
{
    QStringList istruzioni;
    db.SetOsservatoreIstruzioni([&](const char *t) { istruzioni << QString::fromUtf8(t); });
    const auto strutturaLetta = [&] {
        return std::any_of(istruzioni.cbegin(), istruzioni.cend(), [](const QString &s) {
            return s.startsWith(QLatin1String("PRAGMA table_info")) || s.startsWith(QLatin1String("PRAGMA index_"));
        });
    };
    // Returns a pointer into the table's own list, or null if the name isn't there; it is valid
    // only while that table lives and its list doesn't change.
    const auto indice = [](TXTable &t, const QString &nome) -> const TIndexDef * {
        for (const TIndexDef &d : t.IndexDefs)
            if (d.Name.compare(nome, Qt::CaseInsensitive) == 0)
                return &d;
        return nullptr;
    };
    const auto apri = [&] {
        std::unique_ptr<TXTable> t = Articoli();
        // Cleared just before Open, so that only the statements of this opening are counted.
        istruzioni.clear();
        t->Open();
        return t;
    };

    {
        auto t = apri();
        EXPECT_TRUE(strutturaLetta());
    }
    {
        auto t = apri();
        EXPECT_FALSE(strutturaLetta()) << istruzioni.join(QLatin1Char('\n')).toStdString();
        // What the second opening knows is what the first read.
        const TIndexDef *pk = indice(*t, QStringLiteral("PK_Articoli"));
        // The CREATE TABLE gives its primary key no name, so this one is made up from the table's
        // name.
        ASSERT_NE(pk, nullptr);
        EXPECT_TRUE(pk->Options.testFlag(ixPrimary));
        EXPECT_EQ(pk->Fields, QStringLiteral("IdArticolo"));
        EXPECT_TRUE(t->FieldDefs[t->FieldDefs.IndexOf(QStringLiteral("IdArticolo"))].ProviderFlags.testFlag(pfInKey));
        EXPECT_FALSE(t->FieldDefs[t->FieldDefs.IndexOf(QStringLiteral("Note"))].ProviderFlags.testFlag(pfInKey));
    }

    // A schema change made through this same connection: the next opening must read again and find
    // the new index, with its columns in order.
    db.ExecuteDirect(QStringLiteral("CREATE INDEX IX_ArticoliNote ON Articoli (Note, Numero)"));
    {
        auto t = apri();
        EXPECT_TRUE(strutturaLetta());
        const TIndexDef *ix = indice(*t, QStringLiteral("IX_ArticoliNote"));
        ASSERT_NE(ix, nullptr);
        EXPECT_EQ(ix->Fields, QStringLiteral("Note;Numero"));
    }

    {
        // Stands for another client of the same file. The block ends before removeDatabase because
        // Qt wants no QSqlDatabase object or query still using a connection when it is removed.
        QSqlDatabase altro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("altro_client"));
        altro.setDatabaseName(file);
        ASSERT_TRUE(altro.open());
        ASSERT_TRUE(QSqlQuery(altro).exec(QStringLiteral("DROP INDEX IX_ArticoliNote")));
        altro.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("altro_client"));
    {
        // This connection ran no statement that changed the schema, so the change has to be
        // noticed from the file itself.
        auto t = apri();
        EXPECT_TRUE(strutturaLetta());
        EXPECT_EQ(indice(*t, QStringLiteral("IX_ArticoliNote")), nullptr);
    }

    // After a reconnect the structure is read again even though the schema is the same: what was
    // learned doesn't outlive the connection.
    db.Close();
    db.Open();
    {
        auto t = apri();
        EXPECT_TRUE(strutturaLetta());
    }
}
