/*
 * Tests TXlkTable, a table that holds one row at a time and fetches it by key. The first tests
 * check the SQL text alone, built by static methods for each server type, with no connection. The
 * LookupProva tests then run searches on a small SQLite file and count openings to tell a search
 * answered by the current row from one that reads again. They also cover closing, reopening,
 * declared fields and events. A lookup finds its connection by the name "Azienda", so the database
 * has to be opened under that name before a search.
 */
#include "base/errori.h"
#include "data/connection.h"
#include "data/data_events.h"
#include "data/lookup_table.h"
#include "data/script_sql.h"
#include "ui_scriptata.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{
// A lookup whose clock the test moves.
class LookupConOrologio : public TXlkTable
{
  public:
    // Counts milliseconds. The test sets it by hand, so no real waiting is needed to let a row
    // expire.
    quint32 Ora = 100000;

  protected:
    quint32 TickCorrente() const override { return Ora; }
};

// Gives each test its own SQLite file and open connection, so changes to rows or columns in one
// test do not reach another.
class LookupProva : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        file = dir.filePath(QStringLiteral("azienda.db"));
        // The rows are chosen for the tests: ABC is the one a plain open reads first and has a
        // null date, and USD has a fractional rate. NOCASE on IdDivisa makes the server match
        // 'abc' with 'ABC', which leaves the distinction of case to the lookup itself.
        CreaDatabaseSQLite(file, QStringLiteral(R"(
CREATE TABLE ElencoView (Tabella VARCHAR(128), NomeDB VARCHAR(128));
CREATE TABLE Divise (
  IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY,
  Descrizione VARCHAR(30) COLLATE NOCASE,
  Decimali INTEGER,
  Cambio DOUBLE PRECISION,
  DataIns DATETIME);
INSERT INTO Divise VALUES ('ABC', 'Prova maiuscole', 0, 1, NULL);
INSERT INTO Divise VALUES ('EUR', 'Euro', 2, 1, '2024-01-02 00:00:00');
INSERT INTO Divise VALUES ('USD', 'Dollaro', 2, 1.5, '2024-03-04 00:00:00');
)"));
        db.SetDatabaseName(QStringLiteral("Azienda"));
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), file);
        db.Open();
    }

    // Sets up a lookup on Divise whose openings are counted. The handler captures the fixture, so
    // the lookup must not outlive it; the tests keep theirs as local variables.
    void Prepara(TXlkTable &lk)
    {
        lk.setObjectName(QStringLiteral("lkDivise"));
        lk.SetDatabaseName(QStringLiteral("Azienda"));
        lk.SetTableName(QStringLiteral("Divise"));
        lk.AfterOpen = [this](TDataSet *) { ++letture; };
    }

    // Members are destroyed in reverse order, so the connection goes before the directory that
    // holds its file is removed.
    QTemporaryDir dir;
    QString file;
    TXDatabase db;
    int letture = 0; // every SELECT of a lookup is one opening
};

// Joins the expected lines with the given separator. The statements are compared character by
// character, and searches use "\r\n" while plain opens use "\r".
QString Righe(std::initializer_list<const char *> righe, const char *separatore)
{
    QStringList l;
    for (const char *r : righe)
        l << QString::fromUtf8(r);
    return l.join(QString::fromLatin1(separatore));
}
} // namespace

TEST(LookupTesti, StatementiPerTipoDiServer)
{
    const QString eur = TXlkTable::CondizioneChiave(tdbSQLServer, QStringLiteral("IdDivisa"), ftWideString,
                                                    QStringLiteral("EUR"));
    // SET ROWCOUNT lasts for the session, so the statement has to end by setting it back to 0, or
    // later queries on the same connection would also stop at one row.
    EXPECT_EQ(TXlkTable::TestoRicerca(tdbSQLServer, QStringLiteral("Divise"), true, eur),
              Righe({"SET ROWCOUNT 1", "SELECT *", "FROM Divise", "WITH(NOLOCK)", "WHERE IdDivisa = N'EUR'",
                     "SET ROWCOUNT 0"},
                    "\r\n"));
    // With the flag off there is no lock hint, and an empty condition leaves out the WHERE line
    // altogether.
    EXPECT_EQ(TXlkTable::TestoRicerca(tdbSQLServer, QStringLiteral("Divise"), false, QString()),
              Righe({"SET ROWCOUNT 1", "SELECT *", "FROM Divise", "SET ROWCOUNT 0"}, "\r\n"));
    // Oracle text has no N prefix. The row limit is itself a condition, so it is joined with AND
    // after a key and opens the WHERE when there is none.
    const QString eurOracle = TXlkTable::CondizioneChiave(tdbOracle, QStringLiteral("IdDivisa"), ftWideString,
                                                          QStringLiteral("EUR"));
    EXPECT_EQ(TXlkTable::TestoRicerca(tdbOracle, QStringLiteral("Divise"), true, eurOracle),
              Righe({"SELECT *", "FROM Divise", "WHERE IdDivisa = 'EUR'", "AND ROWNUM <= 1"}, "\r\n"));
    EXPECT_EQ(TXlkTable::TestoRicerca(tdbOracle, QStringLiteral("Divise"), false, QString()),
              Righe({"SELECT *", "FROM Divise", "WHERE ROWNUM <= 1"}, "\r\n"));
    // These types get neither a row limit nor a lock hint in a search, even with the flag on.
    for (TTipoDataBase tipo : {tdbSQLite, tdbLocale, tdbDB2, tdbSconosciuto})
        EXPECT_EQ(TXlkTable::TestoRicerca(tipo, QStringLiteral("Divise"), true, QStringLiteral("X = 1")),
                  Righe({"SELECT *", "FROM Divise", "WHERE X = 1"}, "\r\n"));

    // A plain open reads the first row of the table.
    EXPECT_EQ(TXlkTable::TestoTabella(tdbSQLServer, QStringLiteral("Divise"), true),
              Righe({"SET ROWCOUNT 1", "SELECT *", "FROM Divise WITH(NOLOCK)", "SET ROWCOUNT 0"}, "\r"));
    // Here the lock hint sits on the FROM line, whereas a search puts it on a line of its own.
    EXPECT_EQ(TXlkTable::TestoTabella(tdbSQLServer, QStringLiteral("Divise"), false),
              Righe({"SET ROWCOUNT 1", "SELECT *", "FROM Divise", "SET ROWCOUNT 0"}, "\r"));
    EXPECT_EQ(TXlkTable::TestoTabella(tdbOracle, QStringLiteral("Divise"), true),
              Righe({"SELECT *", "FROM Divise", "WHERE ROWNUM <= 1"}, "\r"));
    // Unlike in a search, SQLite and local tables do get a limit when opened without a key.
    for (TTipoDataBase tipo : {tdbSQLite, tdbLocale})
        EXPECT_EQ(TXlkTable::TestoTabella(tipo, QStringLiteral("Divise"), true),
                  Righe({"SELECT *", "FROM Divise", "LIMIT 1"}, "\r"));
    // An unknown server gets plain SQL with no limit, since no dialect can be assumed.
    EXPECT_EQ(TXlkTable::TestoTabella(tdbSconosciuto, QStringLiteral("Divise"), true),
              Righe({"SELECT *", "FROM Divise"}, "\r"));
}

TEST(LookupTesti, CondizioniDiChiave)
{
    struct Caso {
        TTipoDataBase tipo;
        TFieldType campo;
        QVariant valore;
        const char *atteso;
    };
    const QString c = QStringLiteral("C");
    // Quotes in text are doubled, so O'Brien becomes O''Brien. Empty and null text give the same
    // condition, matching both NULL and '', while a null number or date matches NULL alone.
    // Decimals accept comma or point and are written with a point. Text dates are read day first:
    // "02/01/2024" is 2 January, written month first for SQL Server. A time of day is dropped, so
    // noon (+ 0.5) becomes midnight. Field types that cannot be a key, such as memo, give an empty
    // condition.
    const Caso casi[] = {
        {tdbSQLServer, ftWideString, QStringLiteral("O'Brien"), "C = N'O''Brien'"},
        {tdbOracle, ftString, QStringLiteral("O'Brien"), "C = 'O''Brien'"},
        {tdbSQLite, ftWideString, QStringLiteral("a' OR '1'='1"), "C = 'a'' OR ''1''=''1'"},
        {tdbSQLServer, ftWideString, QStringLiteral(""), "( C IS NULL OR C = '' )"},
        {tdbSQLServer, ftWideString, QVariant(), "( C IS NULL OR C = '' )"},
        {tdbSQLServer, ftInteger, 42, "C = 42"},
        {tdbSQLServer, ftLargeint, Q_INT64_C(1234567890123456789), "C = 1234567890123456789"},
        {tdbSQLServer, ftFloat, 1.5, "C = 1.5"},
        {tdbSQLServer, ftFloat, QStringLiteral("1,25"), "C = 1.25"},
        {tdbSQLServer, ftFloat, QStringLiteral("1.25"), "C = 1.25"},
        {tdbSQLServer, ftSmallint, QVariant(), "( C IS NULL )"},
        {tdbSQLServer, ftTimeStamp, QDate(2024, 1, 2), "C = '01/02/2024'"},
        {tdbSQLite, ftTimeStamp, QDate(2024, 1, 2), "C = '2024-01-02 00:00:00'"},
        {tdbSQLite, ftDateTime, QStringLiteral("02/01/2024"), "C = '2024-01-02 00:00:00'"},
        {tdbSQLite, ftDateTime, DataDaQDate(QDate(2024, 1, 2)) + 0.5, "C = '2024-01-02 00:00:00'"},
        {tdbSQLServer, ftDate, QVariant(), "( C IS NULL )"},
        {tdbSQLServer, ftWideMemo, QStringLiteral("x"), ""},
        {tdbSQLServer, ftFMTBcd, 1.5, ""},
    };
    for (const Caso &k : casi)
        EXPECT_EQ(TXlkTable::CondizioneChiave(k.tipo, c, k.campo, k.valore), QString::fromUtf8(k.atteso))
            << k.valore.toString().toStdString();

    // Values that are no number or date of the field never reach the statement.
    try {
        // The value has to be a number as a whole; a leading "1" is not enough. FAIL is reached
        // only when no exception is thrown.
        TXlkTable::CondizioneChiave(tdbSQLServer, c, ftInteger, QStringLiteral("1; DROP TABLE Divise"));
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(
            e.Message(),
            QStringLiteral("Il valore \"1; DROP TABLE Divise\" non è un numero valido per il campo C!"));
    }
    try {
        // Well formed but not in the calendar: the date itself is checked, not only its pattern.
        TXlkTable::CondizioneChiave(tdbSQLServer, c, ftTimeStamp, QStringLiteral("31/02/2024"));
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Il valore \"31/02/2024\" non è una data valida per il campo C!"));
    }
    // Infinity can pass a text-to-double conversion but has no SQL literal, so it needs its own
    // refusal.
    EXPECT_THROW(TXlkTable::CondizioneChiave(tdbSQLServer, c, ftFloat, QStringLiteral("inf")), EXError);
}

TEST_F(LookupProva, LaRigaCorrenteEvitaUnaSecondaLettura)
{
    TXlkTable lk;
    Prepara(lk);
    EXPECT_TRUE(lk.Locate(QStringLiteral("IdDivisa"), QStringLiteral("EUR"), {}));
    EXPECT_EQ(lk.FieldByName(QStringLiteral("Descrizione"))->AsString(), QStringLiteral("Euro"));
    // LastWhere holds the condition alone, while CommandText holds the full statement sent to the
    // server.
    EXPECT_EQ(lk.LastWhere(), QStringLiteral("IdDivisa = 'EUR'"));
    EXPECT_EQ(lk.CommandText(), Righe({"SELECT *", "FROM Divise", "WHERE IdDivisa = 'EUR'"}, "\r\n"));
    // Counting starts again here because the first search had to read. The next two ask for the
    // code already in the current row and must be answered from memory.
    letture = 0;
    EXPECT_TRUE(lk.Locate(QStringLiteral("IdDivisa"), QStringLiteral("EUR"), {}));
    // The key may be a list with one value. With a single result field the answer is the plain
    // value, not a list.
    EXPECT_EQ(lk.Lookup(QStringLiteral("IdDivisa"), QVariantList{QStringLiteral("EUR")},
                        QStringLiteral("Descrizione")),
              QVariant(QStringLiteral("Euro")));
    EXPECT_EQ(letture, 0);

    // Several result fields come back as a list in the order requested. The code differs from the
    // current row, so this costs one read, and USD becomes the current row.
    EXPECT_EQ(
        lk.Lookup(QStringLiteral("IdDivisa"), QStringLiteral("USD"), QStringLiteral("Descrizione;Cambio")),
        QVariant(QVariantList{QStringLiteral("Dollaro"), 1.5}));
    EXPECT_EQ(letture, 1);

    // An empty code is not searched: the row stays and nothing is read.
    letture = 0;
    EXPECT_FALSE(lk.Locate(QStringLiteral("IdDivisa"), QStringLiteral(""), {}));
    // A null key is treated like an empty one. False here means "not searched", so a caller must
    // not take it to mean that the row was emptied.
    EXPECT_FALSE(lk.Locate(QStringLiteral("IdDivisa"), QVariant(), {}));
    EXPECT_EQ(letture, 0);
    EXPECT_EQ(lk.FieldByName(QStringLiteral("IdDivisa"))->AsString(), QStringLiteral("USD"));

    // A code that does not exist: unassigned result, the table open and empty.
    EXPECT_FALSE(lk.Lookup(QStringLiteral("IdDivisa"), QStringLiteral("XYZ"), QStringLiteral("Descrizione"))
                     .isValid());
    EXPECT_TRUE(lk.Active());
    EXPECT_EQ(lk.RecordCount(), 0);
    // The empty result left by the previous search must not pass for a match when the same code is
    // asked for again.
    EXPECT_FALSE(lk.Locate(QStringLiteral("IdDivisa"), QStringLiteral("XYZ"), {}));
}

TEST_F(LookupProva, SenzaOttimizzazioneLaRigaValePerTreSecondi)
{
    LookupConOrologio lk;
    Prepara(lk);
    // Without the optimisation, the current row still answers repeated searches, but only for
    // three seconds.
    lk.SetOttimizza(false);
    // Each step sets the clock and gives the openings expected. At 102999 the row is 2999 ms old
    // and still good. 106000 is over three seconds away, whether counted from the read or from the
    // last use, so it is read again. From 0xFFFFFFF0 to 100 the unsigned difference is 116, so the
    // row is still fresh; a signed or plain comparison of the two values would go wrong here.
    struct Passo {
        quint32 ora;
        int lettureAttese;
    };
    // The first search also opens the table (its first row), then reads the code.
    const Passo passi[] = {{100000, 2},      {102999, 0}, {106000, 1}, {106500, 0},
                           {0xFFFFFFF0u, 1}, {100, 0}}; // the tick count wraps like the platform's
    for (const Passo &p : passi) {
        lk.Ora = p.ora;
        letture = 0;
        EXPECT_TRUE(lk.Locate(QStringLiteral("IdDivisa"), QStringLiteral("EUR"), {}));
        EXPECT_EQ(letture, p.lettureAttese) << p.ora;
    }
}

TEST_F(LookupProva, MaiuscoleMinuscoleSecondoLeOpzioni)
{
    TXlkTable lk;
    Prepara(lk);
    // Opening without a key loads the first row, which gives the next search a current row to
    // compare with.
    lk.Open();
    ASSERT_EQ(lk.FieldByName(QStringLiteral("IdDivisa"))->AsString(), QStringLiteral("ABC"));
    // The row read first is ABC, but only a search without regard to case may take it.
    letture = 0;
    EXPECT_FALSE(lk.Locate(QStringLiteral("IdDivisa"), QStringLiteral("abc"), {}));
    // The current row is refused because of its case, so the server is asked. Its NOCASE column
    // returns ABC, which is then refused in turn: the result is false although one row is loaded.
    EXPECT_EQ(letture, 1);
    EXPECT_EQ(lk.RecordCount(), 1);
    // Without regard to case the loaded ABC row matches at once, so the count stays at 1.
    EXPECT_TRUE(lk.Locate(QStringLiteral("IdDivisa"), QStringLiteral("abc"), loCaseInsensitive));
    EXPECT_EQ(letture, 1);
}

TEST_F(LookupProva, ChiaviDiPiuCampiNumeriEDate)
{
    TXlkTable lk;
    Prepara(lk);
    // Field names are separated by semicolons and the values follow the same order. Each value is
    // written according to the type of its field, so the QDate becomes a date and time at
    // midnight.
    EXPECT_TRUE(lk.Locate(QStringLiteral("Decimali;DataIns"), QVariantList{2, QDate(2024, 3, 4)}, {}));
    EXPECT_EQ(lk.FieldByName(QStringLiteral("IdDivisa"))->AsString(), QStringLiteral("USD"));
    EXPECT_EQ(lk.LastWhere(), QStringLiteral("Decimali = 2 AND DataIns = '2024-03-04 00:00:00'"));
    // Numbers typed in either notation find the same row.
    for (const char *cambio : {"1,5", "1.5"}) {
        // USD is already the current row and would satisfy the search from memory. Closing forces
        // the value through the statement, which is what is tested here.
        lk.Close();
        EXPECT_TRUE(lk.Locate(QStringLiteral("Cambio"), QString::fromLatin1(cambio), {})) << cambio;
        EXPECT_EQ(lk.FieldByName(QStringLiteral("IdDivisa"))->AsString(), QStringLiteral("USD"));
    }
    // In a key of several fields a null value is searched for as IS NULL, unlike a null key on its
    // own, which is not searched at all.
    EXPECT_TRUE(
        lk.Locate(QStringLiteral("IdDivisa;DataIns"), QVariantList{QStringLiteral("ABC"), QVariant()}, {}));
    EXPECT_EQ(lk.LastWhere(), QStringLiteral("IdDivisa = 'ABC' AND ( DataIns IS NULL )"));
    // A word where a number is needed throws instead of returning false, so bad input is not
    // confused with a missing row.
    EXPECT_THROW(lk.Locate(QStringLiteral("Decimali"), QStringLiteral("due"), {}), EXError);
}

TEST_F(LookupProva, UnTestoConApiciNonCambiaLaSelect)
{
    TXlkTable lk;
    Prepara(lk);
    // The quotes are doubled, so the whole text is one literal that equals no code. If they closed
    // the literal, the OR would be true for each row and a record would come back.
    EXPECT_FALSE(lk.Locate(QStringLiteral("IdDivisa"), QStringLiteral("EUR' OR '1'='1"), {}));
    EXPECT_EQ(lk.RecordCount(), 0);
    EXPECT_EQ(lk.LastWhere(), QStringLiteral("IdDivisa = 'EUR'' OR ''1''=''1'"));
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Divise")).toInt(), 3);
}

TEST_F(LookupProva, ErroriEProprietaATabellaAperta)
{
    TXlkTable lk;
    Prepara(lk);
    // The properties that shape the statement are refused while the table is open, because the
    // rows already read would no longer correspond to them.
    lk.Open();
    try {
        lk.SetTableName(QStringLiteral("Altro"));
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("E' necessario chiudere la tabella per impostare la proprietà TableName!"));
    }
    EXPECT_THROW(lk.SetNoLock(true), EDatabaseError);
    // A field name the table does not have is an error, not a failed search.
    EXPECT_THROW(lk.Locate(QStringLiteral("Inesistente"), QStringLiteral("X"), {}), EDatabaseError);

    lk.Close();
    lk.SetTableName(QStringLiteral("Mancante"));
    // Locate opens a closed table by itself, so the missing table shows up here. The failure must
    // leave the lookup closed, not half open.
    EXPECT_THROW(lk.Locate(QStringLiteral("IdDivisa"), QStringLiteral("EUR"), {}), EDatabaseError);
    EXPECT_FALSE(lk.Active());
}

TEST_F(LookupProva, NomeNormalizzatoAllApertura)
{
    TXlkTable lk;
    lk.SetDatabaseName(QStringLiteral("Azienda"));
    // The prefix "dbo." is removed as soon as the name is set. Another owner, such as "prova.",
    // stays in the name and in the statement until the table is opened.
    lk.SetTableName(QStringLiteral("dbo.Divise"));
    EXPECT_EQ(lk.TableName(), QStringLiteral("Divise"));
    lk.SetTableName(QStringLiteral("prova.Divise"));
    EXPECT_EQ(lk.CommandText(), QStringLiteral("SELECT *\rFROM prova.Divise\rLIMIT 1"));
    // The name has to be normalised before the statement runs, since SQLite would take "prova."
    // for the name of an attached database and fail.
    lk.Open();
    EXPECT_EQ(lk.TableName(), QStringLiteral("Divise"));
    EXPECT_EQ(lk.CommandText(), QStringLiteral("SELECT *\rFROM Divise\rLIMIT 1"));
    // With no declared fields every column is a visible field.
    EXPECT_EQ(lk.FieldCount(), 5);
}

TEST_F(LookupProva, ChiusoPerRileggereVedeLeRigheELeColonneDiOra)
{
    // No handlers: the searches go through the statements kept by their conditions.
    TXlkTable lk;
    lk.SetDatabaseName(QStringLiteral("Azienda"));
    lk.SetTableName(QStringLiteral("Divise"));
    // Two different codes are searched first so that statements for both already exist when the
    // table changes.
    ASSERT_TRUE(lk.Locate(QStringLiteral("IdDivisa"), QStringLiteral("EUR"), {}));
    ASSERT_TRUE(lk.Locate(QStringLiteral("IdDivisa"), QStringLiteral("USD"), {}));
    // Closed to be read afresh, as the rules of a row do: what the table holds now.
    lk.Close();
    db.ExecuteDirect(QStringLiteral("UPDATE Divise SET Descrizione = 'Euro nuovo' WHERE IdDivisa = 'EUR'"));
    // The first search read "Euro" for this same condition. Getting the new text proves that
    // closing drops the row along with the statement kept for it.
    ASSERT_TRUE(lk.Locate(QStringLiteral("IdDivisa"), QStringLiteral("EUR"), {}));
    EXPECT_EQ(lk.FieldByName(QStringLiteral("Descrizione"))->AsString(), QStringLiteral("Euro nuovo"));
    // A column added meanwhile: the fields and the statements follow the table.
    lk.Close();
    // The column is added while the lookup is closed, so the next search has to rebuild the field
    // list; with the old one FieldByName would not find Nota.
    db.ExecuteDirect(QStringLiteral("ALTER TABLE Divise ADD COLUMN Nota VARCHAR(20)"));
    db.ExecuteDirect(QStringLiteral("UPDATE Divise SET Nota = 'dollaro' WHERE IdDivisa = 'USD'"));
    ASSERT_TRUE(lk.Locate(QStringLiteral("IdDivisa"), QStringLiteral("USD"), {}));
    EXPECT_EQ(lk.FieldByName(QStringLiteral("Nota"))->AsString(), QStringLiteral("dollaro"));
    ASSERT_TRUE(lk.Locate(QStringLiteral("IdDivisa"), QStringLiteral("EUR"), {}));
    EXPECT_EQ(lk.FieldByName(QStringLiteral("Descrizione"))->AsString(), QStringLiteral("Euro nuovo"));
    // EUR was never given a note, so the new column is NULL and reads as empty text.
    EXPECT_TRUE(lk.FieldByName(QStringLiteral("Nota"))->AsString().isEmpty());
}

TEST_F(LookupProva, CampiDichiaratiEColonneAggiunte)
{
    // Collects the messages shown to the user so that the test can read them. It has to exist
    // before the search that raises the warning.
    UiScriptata ui;
    db.SetAvvisaSize(true);
    TXlkTable lk;
    auto *codice = new TXStringField(&lk);
    codice->SetFieldName(QStringLiteral("IdDivisa"));
    // Declared as 10 while the column is VARCHAR(3), to provoke the size warning. The field is
    // attached before the table opens, since opening is what compares declared fields with the
    // real columns.
    codice->SetSize(10);
    codice->SetDataSet(&lk);
    Prepara(lk);
    ASSERT_TRUE(lk.Locate(QStringLiteral("IdDivisa"), QStringLiteral("EUR"), {}));
    // The declared size is corrected to the real one, not only reported.
    EXPECT_EQ(codice->Size(), 3);
    EXPECT_FALSE(codice->Transliterate);
    EXPECT_EQ(ui.TestiMessaggi(),
              QStringList{QStringLiteral("Size mismatch for field 'IdDivisa', expecting: 10 actual: 3")});
    // Columns without a declared field are still added, so the code can read them, but hidden.
    // With no declared fields at all they would be visible.
    TField *descrizione = lk.FindField(QStringLiteral("Descrizione"));
    ASSERT_NE(descrizione, nullptr);
    EXPECT_FALSE(descrizione->Visible());
    EXPECT_EQ(descrizione->AsString(), QStringLiteral("Euro"));
    EXPECT_EQ(lk.FieldCount(), 5);
    // Reading another code of the same table neither warns again nor adds fields.
    ASSERT_TRUE(lk.Locate(QStringLiteral("IdDivisa"), QStringLiteral("USD"), {}));
    EXPECT_EQ(ui.Messaggi.size(), 1);
    EXPECT_EQ(lk.FieldCount(), 5);
}

namespace
{
// Records the order in which handlers run. Hook is a member function, so that an equal handler can
// be built again from the same object and method to remove it.
struct Registro {
    QStringList voci;
    void Hook(TDataSet *) { voci << QStringLiteral("hook"); }
};
} // namespace

TEST_F(LookupProva, IlGancioDiProcessoPrecedeLEventoProprio)
{
    Registro r;
    // This list of handlers is shared by the whole process, so the test has to take its own off
    // again: r is a local variable and would leave a dangling pointer behind.
    DataEvents().AfterScroll().Add(Gestore(&r, &Registro::Hook));
    TXlkTable lk;
    Prepara(lk);
    lk.AfterScroll = [&](TDataSet *) { r.voci << QStringLiteral("proprio"); };
    lk.Open();
    DataEvents().AfterScroll().Remove(Gestore(&r, &Registro::Hook));
    EXPECT_EQ(r.voci, (QStringList{QStringLiteral("hook"), QStringLiteral("proprio")}));
}

TEST_F(LookupProva, LaDisconnessioneChiudeIlLookup)
{
    TXlkTable lk;
    Prepara(lk);
    lk.Open();
    // Closing the connection closes the lookup with it. Reopening the connection does not reopen
    // the lookup; the next Locate does that.
    db.Close();
    EXPECT_FALSE(lk.Active());
    db.Open();
    EXPECT_TRUE(lk.Locate(QStringLiteral("IdDivisa"), QStringLiteral("USD"), {}));
}
