/*
 * Checks that an SQL data script turned into a prepared binary form by PreparaDatiSQL and run by
 * EseguiDatiPreparati has the same effect as the script run directly by SQLite. Each case fills
 * two in-memory databases with the same schema, one from the text and one from the prepared form,
 * then compares full dumps of their tables. A second test covers the failures: refused rows, bad
 * statements, truncated or foreign bytes and an unterminated literal.
 */
#include "data/dati_preparati.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdexcept>

namespace
{

// Owns one private in-memory database, closed by the destructor. Separate instances share nothing,
// so each starts empty.
struct TDb {
    sqlite3 *Db = nullptr;
    TDb() { sqlite3_open(":memory:", &Db); }
    ~TDb() { sqlite3_close(Db); }
    // Runs a whole script and returns an empty string on success or the error text on failure.
    // Execution stops at the first failing statement.
    QString Esegui(const QByteArray &sql)
    {
        char *m = nullptr;
        const int rc = sqlite3_exec(Db, sql.constData(), nullptr, nullptr, &m);
        // The message is copied into a QString before its buffer is released; sqlite3_errmsg
        // covers the case where SQLite supplied no message.
        const QString e = rc == SQLITE_OK ? QString() : QString::fromUtf8(m ? m : sqlite3_errmsg(Db));
        sqlite3_free(m);
        return e;
    }
    // Every table's rows in rowid order, each value with its type as SQLite stores it.
    QStringList Contenuto()
    {
        QStringList righe;
        sqlite3_stmt *tabelle = nullptr;
        // Temporary tables are listed in their own catalogue, so both are read. The fixed order
        // makes two dumps comparable line by line.
        sqlite3_prepare_v2(Db,
                           "SELECT 'main', name FROM sqlite_master WHERE type = 'table' UNION ALL "
                           "SELECT 'temp', name FROM sqlite_temp_master WHERE type = 'table' ORDER BY 1, 2",
                           -1, &tabelle, nullptr);
        while (sqlite3_step(tabelle) == SQLITE_ROW) {
            // The quotes are needed for names with a space: the table t w becomes main."t w".
            const QString nome = QStringLiteral("%1.\"%2\"")
                                     .arg(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(tabelle, 0))),
                                          QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(tabelle, 1))));
            sqlite3_stmt *q = nullptr;
            // Sorting by rowid requires tables that have one, so a WITHOUT ROWID table could not
            // be dumped this way.
            sqlite3_prepare_v2(Db, (QStringLiteral("SELECT * FROM ") + nome + QStringLiteral(" ORDER BY rowid")).toUtf8(),
                               -1, &q, nullptr);
            while (sqlite3_step(q) == SQLITE_ROW) {
                QString r = nome + QLatin1Char(':');
                for (int c = 0; c < sqlite3_column_count(q); ++c) {
                    sqlite3_value *v = sqlite3_column_value(q, c);
                    // The type code keeps apart values with equal bytes: the integer 12 gives "
                    // 1/3132" and the text '12' gives " 3/3132". It is read before the blob call,
                    // which may convert the value. NULL gives " 5/" with nothing after it.
                    r += QStringLiteral(" %1/").arg(sqlite3_value_type(v));
                    // Seventeen significant digits are enough to tell any two different doubles
                    // apart.
                    if (sqlite3_value_type(v) == SQLITE_FLOAT)
                        r += QString::number(sqlite3_value_double(v), 'g', 17);
                    else
                        r += QString::fromUtf8(QByteArray(static_cast<const char *>(sqlite3_value_blob(v)),
                                                          sqlite3_value_bytes(v))
                                                   .toHex());
                }
                righe << r;
            }
            sqlite3_finalize(q);
        }
        // Statements must be finalized before the destructor runs, as sqlite3_close refuses to
        // close a connection that still has some open.
        sqlite3_finalize(tabelle);
        return righe;
    }
};

// Table t has a column for each affinity plus an untyped one, "t w" needs quoting, u can refuse
// duplicates and p is temporary. The trigger logs each row inserted into u, so 'uno' also leaves
// 'u;uno' in registro.
constexpr char Schema[] = R"(
CREATE TABLE t (i INTEGER, r REAL, s TEXT, n NUMERIC, x);
CREATE TABLE "t w" (k INTEGER PRIMARY KEY, v);
CREATE TABLE u (k INTEGER PRIMARY KEY, v TEXT UNIQUE);
CREATE TABLE registro (v);
CREATE TEMP TABLE p (a, b);
CREATE TRIGGER tr AFTER INSERT ON u BEGIN INSERT INTO registro VALUES ('u;' || NEW.v); END;
)";

} // namespace

// The same script as text and prepared leaves the same rows with the same types, whatever the
// literals, the affinities and the statements that must stay text.
TEST(DatiPreparati, ComeIlTesto)
{
    struct Caso {
        const char *nome;
        const char *script;
        int inserimenti; // statements turned into rows
    };
    // The expected number counts statements, not rows: "numeri" inserts three rows with one INSERT
    // and expects 1. In its last row '12' goes into the NUMERIC column and is stored as an
    // integer, while '12.0' in the untyped column stays text. The seven statements of "restano
    // testo" expect 0 but must still run.
    const Caso casi[] = {
        {"numeri", "INSERT INTO t (i, r, s, n, x) VALUES (1, -1, +2, 0x10, 9223372036854775807),\n"
                   "(9223372036854775808, 1e3, .5, 0.1, -0.0), (-9223372036854775808, 1.5e-7, 010, '12', '12.0');", 1},
        {"testi e nulli", "INSERT INTO t VALUES ('a''b', 'riga\nsotto', '', NULL, X'00FF'), ('ü€', '3', 12, '1e2', 'x;y');", 1},
        {"commenti e nomi", "-- un ; nel commento\nINSERT /* ; */ INTO \"t w\" (k, [v]) VALUES (5, 'a'), (2, 'b');\n"
                            "INSERT INTO temp.p (a, b) VALUES (1, 2);", 2},
        {"restano testo",
         "INSERT INTO t (i, s) VALUES (1, date('now'));\nINSERT INTO t (i) SELECT 7;\n"
         "INSERT OR IGNORE INTO \"t w\" VALUES (5, 'c');\nINSERT INTO \"t w\" VALUES (6, 'd') ON CONFLICT DO NOTHING;\n"
         "INSERT INTO t (i) VALUES (-'3');\nINSERT INTO t DEFAULT VALUES;\nUPDATE t SET n = i * 2;", 0},
        {"trigger", "INSERT INTO u (k, v) VALUES (1, 'uno'), (2, 'due');\nINSERT INTO u (v) VALUES ('tre');", 2},
        {"senza punto e virgola finale", "INSERT INTO t (i) VALUES (1);\nINSERT INTO t (i) VALUES (2)", 2},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Fresh databases for every case, so both sides start from the same state and no rows
        // carry over.
        TDb testo, preparato;
        ASSERT_EQ(testo.Esegui(Schema), QString());
        ASSERT_EQ(preparato.Esegui(Schema), QString());
        ASSERT_EQ(testo.Esegui(c.script), QString());
        TStatisticaDatiPreparati stat;
        const QByteArray dati = PreparaDatiSQL(QByteArray(c.script), &stat);
        EXPECT_EQ(stat.Inserimenti, c.inserimenti);
        ASSERT_EQ(EseguiDatiPreparati(preparato.Db, dati), QString());
        const QStringList atteso = testo.Contenuto();
        // Guards the comparison below, since two empty dumps would match without proving anything.
        EXPECT_FALSE(atteso.isEmpty());
        // The dump includes registro, so this also checks that prepared rows fire the trigger as
        // the text does.
        EXPECT_EQ(preparato.Contenuto(), atteso);
    }
}

TEST(DatiPreparati, Errori)
{
    TDb db;
    ASSERT_EQ(db.Esegui(Schema), QString());
    // A row the table refuses names the statement; the rows before it stay for the caller's rollback.
    const QString e = EseguiDatiPreparati(db.Db, PreparaDatiSQL("INSERT INTO u (k, v) VALUES (1, 'a'), (2, 'a');"));
    // The second row repeats 'a' in the UNIQUE column; the message must carry both SQLite's reason
    // and the start of the statement.
    EXPECT_TRUE(e.contains(QLatin1String("UNIQUE"))) << e.toStdString();
    EXPECT_TRUE(e.contains(QLatin1String("INSERT INTO u"))) << e.toStdString();
    // A statement left as text fails with SQLite's own message.
    EXPECT_TRUE(EseguiDatiPreparati(db.Db, PreparaDatiSQL("INSERT INTO manca VALUES (date('now'));"))
                    .contains(QLatin1String("manca")));
    // Rows of different lengths stay text, and fail as the text would.
    EXPECT_FALSE(EseguiDatiPreparati(db.Db, PreparaDatiSQL("INSERT INTO t (i) VALUES (1), (2, 3);")).isEmpty());
    // Damaged or foreign bytes are refused, never read past their end.
    const QByteArray buoni = PreparaDatiSQL("INSERT INTO t (i, s) VALUES (1, 'abc'), (2, 'def');");
    // Tries every proper prefix, from no bytes up to one byte short of the whole. Only the
    // five-byte one is accepted.
    for (qsizetype n = 0; n < buoni.size(); ++n) {
        // A new database for each prefix, so rows left by one attempt cannot cause a conflict in
        // the next.
        TDb altro;
        ASSERT_EQ(altro.Esegui(Schema), QString());
        // Only the bare heading is a whole (empty) form.
        EXPECT_EQ(EseguiDatiPreparati(altro.Db, buoni.first(n)).isEmpty(), n == 5) << n;
    }
    EXPECT_FALSE(EseguiDatiPreparati(db.Db, "INSERT INTO t VALUES (1);").isEmpty());
    // A literal left open is no script.
    EXPECT_THROW(PreparaDatiSQL("INSERT INTO t (s) VALUES ('aperto);"), std::runtime_error);
}
