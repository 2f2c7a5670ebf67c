/*
 * Runs a query, a stored-procedure and a row-reader component against small SQLite files that the
 * two fixtures build in temporary folders. The query tests find their connection by the name
 * "QueryProva", set the SQL directly or expand a template, open it, and compare rows, captions and
 * attributes with the descriptor files written in SetUp. The reader tests hand the connection over
 * directly and follow a prepare, bind, run and read cycle. Tests about DB2, Oracle and SQL Server
 * reach no server: they check the generated text, the lookup of parameter names, or the state left
 * behind by a failed opening.
 */
#include "base/errori.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/handle_sqlite.h"
#include "data/lettura_righe.h"
#include "data/procedure_sqlite.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A company with two tables and their descriptors in a dictionary folder of its own.
class QueryProva : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp before a database or a descriptor is written to a folder
        // that does not exist.
        ASSERT_TRUE(dir.isValid());
        CreaDatabaseSQLite(dir.filePath(QStringLiteral("azienda.db")), QStringLiteral(R"(
CREATE TABLE Clienti (
  IdConto VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY,
  RagioneSociale VARCHAR(40) COLLATE NOCASE,
  Fido DECIMAL(18,2),
  Sconto FLOAT,
  TipoCliente VARCHAR(1) COLLATE NOCASE,
  DataIns DATETIME);
CREATE TABLE Contatti (
  KContatto INTEGER NOT NULL PRIMARY KEY,
  IdCliente VARCHAR(8) COLLATE NOCASE,
  Nome VARCHAR(30) COLLATE NOCASE,
  Email VARCHAR(60) COLLATE NOCASE);
INSERT INTO Clienti VALUES ('C1', 'Rossi', 100, 5, 'A', NULL);
INSERT INTO Clienti VALUES ('C2', 'Bianchi', 0, 0, 'B', NULL);
INSERT INTO Clienti VALUES ('C3', 'Verdi', 7, 0, 'A', NULL);
INSERT INTO Contatti VALUES (1, 'C1', 'Anna', 'anna@rossi.it');
INSERT INTO Contatti VALUES (2, 'C1', 'Bruno', NULL);
INSERT INTO Contatti VALUES (3, 'C2', 'Carla', NULL);
)"));
        // Each column line holds eighteen values split by |, the last being the caption; Sconto
        // leaves it empty. Extra lines named after the column and a suffix carry the value list
        // and the help. EtichetteEAttributiDalleTabelleDellaSelect asserts several of these values
        // by number, such as the 3 of RagioneSociale and the 4 of TipoCliente, so a change here
        // must be repeated there.
        Scrivi(QStringLiteral("Clienti.deft"),
               "_VERSIONE_=1\n"
               "IdConto=0|8|0|1|1|1|||0|0|0|1|2|ANAG||Clienti|Cod|Codice cliente\n"
               "RagioneSociale=0|40|0|1|1|0|||0|0|3|0|0|||||Ragione sociale\n"
               "Fido=8|0|2|1|1|0|0|9999|2|0|0|0|0|||||Fido accordato\n"
               "Sconto=5|0|2|0|1|0|||150|0|0|0|0|||||\n"
               "TipoCliente=0|1|0|1|1|0|||0|4|0|3|0||A|||Tipo cliente\n"
               "TipoCliente.ElencoValori=A|B|C\n"
               "TipoCliente.Help=Tipo: A, B o C\n");
        // Email has no line although the table has the column: the caption test relies on that to
        // see a column fall back to its own name.
        Scrivi(QStringLiteral("Contatti.deft"),
               "_VERSIONE_=1\n"
               "KContatto=2|0|0|1|0|0|||0|0|0|0|0|||||Numero contatto\n"
               "IdCliente=0|8|0|1|1|0|||0|0|0|0|0|||||Cliente\n"
               "Nome=0|30|0|1|1|0|||0|0|0|0|0|||||Nome contatto\n");
        // The tables and descriptors are already on disk at this point, and name, type, file and
        // dictionary folder are all set before Open. The name must match the one used in Prepara,
        // since the queries receive no pointer to db.
        db.SetDatabaseName(QStringLiteral("QueryProva"));
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), dir.filePath(QStringLiteral("azienda.db")));
        db.SetPathDizionario(dir.path() + QLatin1Char('/'));
        db.Open();
    }

    void Scrivi(const QString &nome, const QByteArray &testo)
    {
        // The file closes when f goes out of scope, so the descriptor is completely written by the
        // time SetUp opens the database.
        QFile f(dir.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
    }

    // Tests that build their text from a template pass an empty sql here and then call SetXSQL and
    // ImpostaSQL.
    void Prepara(TXQuery &q, const QString &sql)
    {
        q.SetDatabaseName(QStringLiteral("QueryProva"));
        q.SetSQL(sql);
    }

    QString Etichetta(TDataSet &ds, const char *campo) { return ds.FieldByName(QLatin1String(campo))->DisplayLabel(); }

    // Declared before db so that it is destroyed after it: the connection goes first, then the
    // folder with the database file is removed.
    QTemporaryDir dir;
    TXDatabase db;
};

// A line in braces survives only when its macro receives text. An empty condition drops the whole
// WHERE line, while "Fido > 0" turns it into "WHERE Fido > 0".
const QStringList ModelloCap = {QStringLiteral("SELECT *"), QStringLiteral("FROM Clienti"),
                                QStringLiteral("{WHERE XWHERE}"), QStringLiteral("{ORDER BY XORDERBY}")};
}  // namespace

// --- the template with its macros

TEST_F(QueryProva, ImpostaSQLEspandeIlModello)
{
    // A condition may arrive with or without its keyword: "WHERE IdConto = 'C1'" must not give a
    // doubled WHERE, and "IdConto DESC" must gain its ORDER BY. Empty texts leave just the two
    // fixed lines.
    const struct {
        const char *where;
        const char *orderBy;
        QStringList atteso;
    } casi[] = {
        {"", "", {"SELECT *", "FROM Clienti"}},
        {"WHERE IdConto = 'C1'", "", {"SELECT *", "FROM Clienti", "WHERE IdConto = 'C1'"}},
        {"", "ORDER BY RagioneSociale", {"SELECT *", "FROM Clienti", "ORDER BY RagioneSociale"}},
        {"Fido > 0", "IdConto DESC", {"SELECT *", "FROM Clienti", "WHERE Fido > 0", "ORDER BY IdConto DESC"}},
    };
    TXQuery q;
    Prepara(q, QString());
    q.SetXSQL(ModelloCap);
    // One query goes through all the cases, so every expansion has to start from the template and
    // not from the previous result. The last case stays in place and is the one opened below.
    for (const auto &c : casi) {
        q.ImpostaSQL(QString::fromUtf8(c.where), QString::fromUtf8(c.orderBy));
        EXPECT_EQ(q.SQL(), c.atteso) << c.where << " / " << c.orderBy;
    }
    q.Open();
    QStringList letti;
    for (; !q.Eof(); q.Next())
        letti << q.FieldByName(QStringLiteral("IdConto"))->AsString();
    // Fido > 0 keeps C1 with 100 and C3 with 7 and drops C2 with 0; the descending order then puts
    // C3 first.
    EXPECT_EQ(letti, (QStringList{"C3", "C1"}));
}

TEST_F(QueryProva, ImpostaSQLRifiutatoAQueryApertaEParametriConservati)
{
    TXQuery q;
    Prepara(q, QString());
    // The parameter sits in the fixed part of the template and the macro adds a second condition,
    // so expanding it again rewrites the SQL around a parameter that already has a value.
    q.SetXSQL({QStringLiteral("SELECT IdConto FROM Clienti WHERE Fido >= :Minimo"), QStringLiteral("{AND XWHERE}")});
    q.ImpostaSQL(QString(), QString());
    // Parameter names are matched without regard to case: the SQL says Minimo, and the test asks
    // for MINIMO here and for minimo later.
    q.ParamByName(QStringLiteral("MINIMO"))->SetAsFloat(5);
    q.ImpostaSQL(QStringLiteral("TipoCliente = :Tipo"), QString());
    // The second expansion has rebuilt the SQL, yet the 5 bound before it must still be there. An
    // unknown name gives a null pointer, not an exception.
    ASSERT_NE(q.ParamByName(QStringLiteral("minimo")), nullptr);
    EXPECT_DOUBLE_EQ(q.ParamByName(QStringLiteral("minimo"))->AsFloat(), 5);
    EXPECT_EQ(q.ParamByName(QStringLiteral("Assente")), nullptr);
    // This value can be set only now, because :Tipo enters the SQL with the second expansion.
    q.ParamByName(QStringLiteral("Tipo"))->SetAsString(QStringLiteral("A"));
    q.Open();
    // C1 (100, A) and C3 (7, A) meet both conditions; C2 fails on the amount and on the type.
    EXPECT_EQ(q.RecordCount(), 2);

    const QStringList prima = q.SQL();
    // An open query refuses a new expansion with EXError. The checks after the block show that the
    // refusal comes before any change: same lines, still open.
    try {
        q.ImpostaSQL(QStringLiteral("1 = 0"), QString());
        FAIL() << "ImpostaSQL su query aperta";
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Impossibile impostare l'SQL per una query aperta!"));
    }
    EXPECT_EQ(q.SQL(), prima);
    EXPECT_TRUE(q.Active());
    // Changing the lines closes it.
    q.AggiungiSQL(QStringLiteral("ORDER BY IdConto"));
    EXPECT_FALSE(q.Active());
}

// --- the dictionary of the result columns

TEST_F(QueryProva, EtichetteEAttributiDalleTabelleDellaSelect)
{
    // The select list mixes the forms a result column can take: a plain column, an alias, an
    // expression and the star of a joined table. Each must be led back to its table, or recognised
    // as having none.
    TXQuery q;
    Prepara(q, QStringLiteral("SELECT C.IdConto, C.RagioneSociale AS Ragione, C.Fido, C.Fido * 2 AS Doppio, "
                              "C.Sconto, C.TipoCliente, K.*\n"
                              "FROM Clienti C INNER JOIN Contatti K ON K.IdCliente = C.IdConto\n"
                              "ORDER BY K.KContatto"));
    EXPECT_TRUE(q.ReadOnly());
    q.Open();
    // One row per contact: two for C1, one for C2, and none for C3, which the inner join leaves
    // out.
    EXPECT_EQ(q.RecordCount(), 3);
    // The query already reports itself read-only before it is opened, and an attempt to edit it
    // raises EXError.
    EXPECT_THROW(q.Edit(), EXError);

    // Captions: by the select list, by the star's table, none for an expression or an unknown column.
    EXPECT_EQ(Etichetta(q, "IdConto"), QStringLiteral("Codice cliente"));
    EXPECT_EQ(Etichetta(q, "Ragione"), QStringLiteral("Ragione sociale"));
    EXPECT_EQ(Etichetta(q, "Fido"), QStringLiteral("Fido accordato"));
    EXPECT_EQ(Etichetta(q, "Nome"), QStringLiteral("Nome contatto"));
    EXPECT_EQ(Etichetta(q, "KContatto"), QStringLiteral("Numero contatto"));
    EXPECT_EQ(Etichetta(q, "Doppio"), QStringLiteral("Doppio"));
    EXPECT_EQ(Etichetta(q, "Email"), QStringLiteral("Email"));
    EXPECT_EQ(Etichetta(q, "Sconto"), QStringLiteral("Sconto"));  // empty caption in the dictionary

    // An output argument that the calls overwrite: it becomes 2 with the search type of IdConto
    // and -1 with the number type of Fido.
    int colonna = 0;
    EXPECT_EQ(XGetAttributoCampo(&q, QStringLiteral("IdConto"), acTipoRicerca, colonna), 1);
    EXPECT_EQ(colonna, 2);
    EXPECT_EQ(XGetAttributoCampo(&q, QStringLiteral("Fido"), acTipoNumero, colonna), 2);
    EXPECT_EQ(colonna, -1);
    EXPECT_EQ(XGetAttributoCampo(&q, QStringLiteral("Sconto"), acTipoNumero, colonna), 0);  // 150: no format
    EXPECT_EQ(XGetAttributoCampo(&q, QStringLiteral("Sconto"), acVisibile, colonna), 0);
    // The alias leads back to RagioneSociale, whose descriptor holds the 3.
    EXPECT_EQ(XGetAttributoCampo(&q, QStringLiteral("Ragione"), acProtezione, colonna), 3);
    EXPECT_EQ(XGetAttributoCampo(&q, QStringLiteral("TipoCliente"), acTipoInput, colonna), 4);
    // An expression belongs to no table column, so its attribute is 0.
    EXPECT_EQ(XGetAttributoCampo(&q, QStringLiteral("Doppio"), acTipoInput, colonna), 0);
    // The values come back joined by character 1, not by the | of the file. The literal is split
    // into pieces because a hexadecimal escape takes in every hex digit that follows: "\x01B"
    // would be read as one character.
    EXPECT_EQ(XGetListaValori(&q, QStringLiteral("TipoCliente")), QStringLiteral("A\x01" "B\x01" "C"));
    EXPECT_EQ(XGetHelpCampo(&q, QStringLiteral("TipoCliente"), QString()), QStringLiteral("Tipo: A, B o C"));
    EXPECT_EQ(XGetDefaultCampo(&q, QStringLiteral("TipoCliente")), QStringLiteral("A"));
    EXPECT_EQ(XGetManutenzioneCampo(&q, QStringLiteral("IdConto"), QStringLiteral("X")), QStringLiteral("ANAG"));
    // The last argument is the answer for a column without an entry. IdConto ignores it and
    // returns its own ANAG, while the expression gives it back.
    EXPECT_EQ(XGetManutenzioneCampo(&q, QStringLiteral("Doppio"), QStringLiteral("X")), QStringLiteral("X"));
    EXPECT_EQ(XGetDescrittoreRicerca(&q, QStringLiteral("IdConto")), QStringLiteral("Clienti|Cod"));
    EXPECT_EQ(q.GetCaptionCampo(QStringLiteral("Ragione")), QStringLiteral("Ragione sociale"));
    // The caption is read from the field at the time of the call, so a label set after opening
    // replaces the one found at opening.
    q.FieldByName(QStringLiteral("Doppio"))->SetDisplayLabel(QStringLiteral("Fido doppio"));
    EXPECT_EQ(q.GetCaptionCampo(QStringLiteral("Doppio")), QStringLiteral("Fido doppio"));
}

TEST_F(QueryProva, CampiDichiaratiEOrigine)
{
    TXQuery q;
    Prepara(q, QStringLiteral("SELECT IdConto, RagioneSociale, Fido AS Rs, Sconto FROM Clienti"));
    // Creates a field before the query is opened, as a form would with its design-time fields, and
    // returns it so that a label or an origin can be added.
    auto dichiara = [&](const char *nome) {
        auto *f = new TXStringField(&q);
        f->SetFieldName(QLatin1String(nome));
        f->SetDataSet(&q);
        return f;
    };
    dichiara("IdConto");
    dichiara("RagioneSociale")->SetDisplayLabel(QStringLiteral("Nominativo"));
    // The column behind Rs is Fido, while the declared origin names another one. The two disagree
    // on purpose, to show which of them decides the caption.
    dichiara("Rs")->SetOrigin(QStringLiteral("dbo.Clienti.RagioneSociale"));
    q.Open();
    EXPECT_EQ(Etichetta(q, "IdConto"), QStringLiteral("Codice cliente"));
    EXPECT_EQ(Etichetta(q, "RagioneSociale"), QStringLiteral("Nominativo"));  // the form's label stays
    EXPECT_EQ(Etichetta(q, "Rs"), QStringLiteral("Ragione sociale"));         // by its origin, not its column
    // A column the form did not declare gets a hidden field.
    TField *sconto = q.FieldByName(QStringLiteral("Sconto"));
    EXPECT_FALSE(sconto->Visible());
    EXPECT_DOUBLE_EQ(sconto->AsFloat(), 5);
    q.Close();
    q.Open();
    // Three declared fields and the hidden one for Sconto. Opening again must reuse that hidden
    // field and not add a fifth.
    EXPECT_EQ(q.FieldCount(), 4);
}

TEST_F(QueryProva, DizionarioConservatoSeCambiaSoloLaWhere)
{
    TXQuery q;
    Prepara(q, QString());
    // The two expansions below share the select list and differ in the condition, which is the
    // case where the column dictionary need not be worked out again.
    q.SetXSQL({QStringLiteral("SELECT IdConto, RagioneSociale FROM Clienti"), QStringLiteral("{WHERE XWHERE}")});
    q.ImpostaSQL(QStringLiteral("IdConto = 'C1'"), QString());
    q.Open();
    QString colonna;
    // Returns the description of the table the result column comes from and writes the table's own
    // column name into colonna. The pointer is kept to be compared after the next openings.
    const TXTabellaDef *def = q.DefinizioneCampo(QStringLiteral("RagioneSociale"), colonna);
    ASSERT_NE(def, nullptr);
    const QString testa = q.SaveNome();
    q.Close();
    q.ImpostaSQL(QStringLiteral("IdConto = 'C2'"), QString());
    q.Open();
    EXPECT_EQ(q.SaveNome(), testa);
    EXPECT_EQ(q.DefinizioneCampo(QStringLiteral("RagioneSociale"), colonna), def);

    // The query is still open here; a change of its SQL closes it, so no Close is needed before
    // the next Open.
    q.SetSQL(QStringLiteral("SELECT RagioneSociale AS Nome FROM Clienti"));
    q.Open();
    EXPECT_NE(q.SaveNome(), testa);
    // The lookup goes by the name in the result. RagioneSociale is no longer one of its columns,
    // whereas Nome is, and colonna says which table column it stands for. The table's description
    // is still the same object.
    EXPECT_EQ(q.DefinizioneCampo(QStringLiteral("RagioneSociale"), colonna), nullptr);
    EXPECT_EQ(q.DefinizioneCampo(QStringLiteral("Nome"), colonna), def);
    EXPECT_EQ(colonna, QStringLiteral("RagioneSociale"));

    // Without the dictionary the column keeps its name.
    TXQuery senza;
    Prepara(senza, QStringLiteral("SELECT IdConto FROM Clienti"));
    // Cleared before opening. With the dictionary in use the same column would show "Codice
    // cliente".
    senza.UsaDizionario = false;
    senza.Open();
    EXPECT_EQ(Etichetta(senza, "IdConto"), QStringLiteral("IdConto"));
}

// --- opening: the rewrite for DB2 and Oracle, the failed query

TEST(QueryTesto, RiscritturaPerDB2EOracle)
{
    // A leading underscore becomes t_, an IDX hint goes away with its index name, and
    // #month/day/year# turns into a quoted day/month/year, so # 01/02/2024 # gives '02/01/2024'.
    // An empty ## becomes 01/01/1900. Double quotes turn into single ones, and dbo. and the OPT
    // words are removed.
    const struct {
        const char *prima;
        const char *dopo;
    } casi[] = {
        {"SELECT * FROM _Tab IDX K1 WHERE D = #12/31/2023#", "SELECT * FROM t_Tab WHERE D = '31/12/2023'"},
        {"WHERE D = ## AND E = # 01/02/2024 # AND X = 1", "WHERE D = '01/01/1900' AND E = '02/01/2024' AND X = 1"},
        {"_A, _B FROM T idx K", "t_A, t_B FROM T "},
        {"SELECT \"A\" FROM dbo.Tab OPTI OPTF OPT", "SELECT 'A' FROM Tab   "},
    };
    for (const auto &c : casi) {
        // The list is rewritten in place, and the result tells whether something changed. Blanks
        // around a removed word stay: the three after Tab are those that stood before OPTI, OPTF
        // and OPT.
        QStringList righe{QString::fromUtf8(c.prima)};
        EXPECT_TRUE(TXQuery::RiscriviPerDB2Oracle(righe)) << c.prima;
        EXPECT_EQ(righe.first(), QString::fromUtf8(c.dopo));
    }
    // An underscore inside a name is no prefix: a_b and t_Tab stay as they are, so a text already
    // rewritten would not become tt_Tab.
    QStringList invariate{QStringLiteral("SELECT a_b FROM t_Tab"), QStringLiteral("WHERE X = 'y'")};
    EXPECT_FALSE(TXQuery::RiscriviPerDB2Oracle(invariate));
}

TEST(QueryTesto, ConteggioDellaSelect)
{
    // The select list is replaced by COUNT( * ), and the text is kept from FROM up to the
    // ordering.
    EXPECT_EQ(TXQuery::SQLConteggio(QStringLiteral("SELECT A, B FROM T WHERE X = 1 ORDER BY A")),
              QStringLiteral("SELECT COUNT( * ) FROM T WHERE X = 1"));
    // Keywords are recognised in lower case too. The grouping is cut along with the ordering, so
    // the count is of the rows of T and not of its groups.
    EXPECT_EQ(TXQuery::SQLConteggio(QStringLiteral("SELECT A, SUM(B) from T group by A order by A")),
              QStringLiteral("SELECT COUNT( * ) from T"));
    // Without a FROM there is nothing to count, and the answer is an empty string.
    EXPECT_EQ(TXQuery::SQLConteggio(QStringLiteral("SELECT 1")), QString());
}

TEST_F(QueryProva, NessunaRiscritturaSuSQLite)
{
    TXQuery q;
    // Both the alias with its leading underscore and the double quotes would be altered by the
    // rewrite. SQLite takes "C1" as a text because no column has that name, so the row is found
    // with the SQL untouched.
    Prepara(q, QStringLiteral("SELECT IdConto AS _Codice FROM Clienti WHERE IdConto = \"C1\""));
    const QStringList prima = q.SQL();
    q.Open();
    EXPECT_EQ(q.SQL(), prima);
    EXPECT_EQ(q.FieldByName(QStringLiteral("_Codice"))->AsString(), QStringLiteral("C1"));
}

TEST(QueryDB2, RiscrittaAllAperturaConParametriConservati)
{
    // Receives what the query sends to the user interface, so the clipboard text can be read from
    // ui.Appunti afterwards.
    UiScriptata ui;
    TXDatabase db2;
    db2.SetDatabaseName(QStringLiteral("ProvaDB2"));
    db2.SetTipoDataBase(tdbDB2);
    TXQuery q;
    q.SetDatabaseName(QStringLiteral("ProvaDB2"));
    q.SetSQL(QStringLiteral("SELECT * FROM _Lavoro IDX K1\nWHERE D = #12/31/2023# AND Id = :Id"));
    // Bound before opening: the rewrite replaces the lines that contain :Id, and the 7 must come
    // through it.
    q.ParamByName(QStringLiteral("Id"))->SetAsInteger(7);
    EXPECT_THROW(q.Open(), EXError);  // no DB2 server here
    // The rewrite runs inside Open before the connection fails, so its result stays in the query.
    // The blank before IDX remains at the end of the first line.
    EXPECT_EQ(q.SQL(), (QStringList{"SELECT * FROM t_Lavoro ", "WHERE D = '31/12/2023' AND Id = :Id"}));
    EXPECT_EQ(q.ParamByName(QStringLiteral("Id"))->AsInteger(), 7);
    // The clipboard holds the rewritten text, the one meant for the server, and not the text first
    // assigned.
    EXPECT_EQ(ui.Appunti, q.SQL().join(QLatin1Char('\n')));
    EXPECT_FALSE(q.Active());
}

TEST_F(QueryProva, QueryFallitaLasciaIlTestoNegliAppunti)
{
    UiScriptata ui;
    TXQuery q;
    Prepara(q, QStringLiteral("SELECT *\nFROM TabellaCheNonCe"));
    try {
        q.Open();
        FAIL() << "aperta una tabella che non c'è";
    } catch (const EDatabaseError &e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("TabellaCheNonCe"))) << e.Message().toStdString();
    }
    // The failed SQL is copied with its line break, while no message is shown: the caller learns
    // of the error from the exception alone.
    EXPECT_EQ(ui.Appunti, QStringLiteral("SELECT *\nFROM TabellaCheNonCe"));
    EXPECT_TRUE(ui.Messaggi.isEmpty());
    EXPECT_FALSE(q.Active());
}

TEST_F(QueryProva, ParametriDalMaster)
{
    TXQuery master;
    Prepara(master, QStringLiteral("SELECT IdConto FROM Clienti ORDER BY IdConto"));
    master.Open();
    TDataSource sorgente;
    // A parameter without a value of its own is filled from the field of the same name in the
    // dataset behind this source.
    sorgente.SetDataSet(&master);
    TXQuery dettaglio;
    Prepara(dettaglio, QStringLiteral("SELECT Nome FROM Contatti WHERE IdCliente = :IdConto ORDER BY Nome"));
    dettaglio.SetDataSource(&sorgente);
    dettaglio.Open();
    EXPECT_EQ(dettaglio.RecordCount(), 2);
    // The parameter must remain unbound even after it has been used. A bound value would count as
    // set by hand and stop following the master.
    EXPECT_FALSE(dettaglio.ParamByName(QStringLiteral("IdConto"))->Bound);
    // Moving the master from C1 to C2 is enough to have the detail read again, with no call on it:
    // its first row changes from Anna to Carla.
    master.Next();
    EXPECT_EQ(dettaglio.FieldByName(QStringLiteral("Nome"))->AsString(), QStringLiteral("Carla"));

    TXQuery orfano;
    Prepara(orfano, QStringLiteral("SELECT Nome FROM Contatti WHERE IdCliente = :Manca"));
    orfano.SetDataSource(&sorgente);
    // Neither a bound value nor a master field called Manca exists, so opening fails instead of
    // running with an empty parameter.
    EXPECT_THROW(orfano.Open(), EDatabaseError);
}

TEST_F(QueryProva, ExecSQLRigheToccateEParametriData)
{
    TXQuery q;
    Prepara(q, QStringLiteral("UPDATE Clienti SET DataIns = :Data WHERE IdConto <> :Id"));
    q.ParamByName(QStringLiteral("Data"))->SetAsDate(EncodeDate(2024, 1, 31));
    q.ParamByName(QStringLiteral("Id"))->SetAsString(QStringLiteral("C2"));
    // C1 and C3 are updated, C2 is excluded. The count is returned by the call and also kept in
    // RowsAffected.
    EXPECT_EQ(q.ExecSQL(), 2);
    EXPECT_EQ(q.RowsAffected(), 2);
    // A value set as a date is typed as a timestamp, and SQLite stores it as text with a midnight
    // time. The comparison below needs exactly that form.
    EXPECT_EQ(q.ParamByName(QStringLiteral("Data"))->DataType, ftTimeStamp);
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Clienti WHERE DataIns = '2024-01-31 00:00:00'")).toInt(), 2);
    EXPECT_FALSE(q.Active());
}

// --- stored procedures

TEST(StoredProcTesto, ChiamataEParametriPerNome)
{
    TParams params;
    // Without parameters the call has no parentheses at all.
    EXPECT_EQ(TXStoredProc::TestoChiamata(QStringLiteral("spRicalcola"), params), QStringLiteral("{call spRicalcola}"));
    params.CreateParam(ftWideString, QStringLiteral("@IdConto"));
    params.CreateParam(ftInteger, QStringLiteral("@Risultato"), ptInputOutput);
    EXPECT_EQ(TXStoredProc::TestoChiamata(QStringLiteral("spCalcolaSaldiCliFor"), params),
              QStringLiteral("{call spCalcolaSaldiCliFor(?, ?)}"));
    // A result parameter goes in front of the call as "? =" and is not counted in the parentheses:
    // three parameters, but still two question marks inside.
    params.CreateParam(ftInteger, QStringLiteral("@RETURN_VALUE"), ptResult);
    EXPECT_EQ(TXStoredProc::TestoChiamata(QStringLiteral("spCalcolaSaldiCliFor"), params),
              QStringLiteral("{? = call spCalcolaSaldiCliFor(?, ?)}"));

    // Never opened: the name lookup needs just the type of database, which decides the prefix that
    // may be left out.
    TXDatabase server;
    server.SetTipoDataBase(tdbSQLServer);
    TXStoredProc sp;
    sp.SetDatabase(&server);
    sp.SetStoredProcName(QStringLiteral("spCercaCambio"));
    sp.Params().CreateParam(ftInteger, QStringLiteral("@Anno"));
    sp.Params().CreateParam(ftInteger, QStringLiteral("v_Mese"));
    sp.SetStoredProcName(QStringLiteral("spCercaCambio"));  // the declared parameters stay
    // On SQL Server the @ may be omitted and case is ignored, while v_ is an ordinary part of the
    // name: Mese alone finds nothing.
    EXPECT_EQ(sp.ParamByName(QStringLiteral("Anno")), &sp.Params()[0]);
    EXPECT_EQ(sp.ParamByName(QStringLiteral("@anno")), &sp.Params()[0]);
    EXPECT_EQ(sp.ParamByName(QStringLiteral("Mese")), nullptr);
    EXPECT_EQ(sp.ParamByName(QStringLiteral("v_Mese")), &sp.Params()[1]);
    TXDatabase oracle;
    oracle.SetTipoDataBase(tdbOracle);
    sp.SetDatabase(&oracle);
    // The same parameter is now found without its v_, because the database has become an Oracle
    // one.
    EXPECT_EQ(sp.ParamByName(QStringLiteral("Mese")), &sp.Params()[1]);
    EXPECT_EQ(sp.ParamByName(QStringLiteral("V_MESE")), &sp.Params()[1]);
    EXPECT_EQ(sp.ParamByName(QStringLiteral("Giorno")), nullptr);
}

TEST_F(QueryProva, StoredProcedureSuSQLiteDalRegistro)
{
    // spContattiCliente: the contacts of @IdConto with the day they were read; @Numero their count.
    RegistraProceduraSQLite(QStringLiteral("spContattiCliente"), [](TChiamataProcedura &c) {
        // The declaration order of the columns is the order of the values in each added row: first
        // the name, then the timestamp.
        c.AggiungiColonna(QStringLiteral("Nome"), ftWideString, 30);
        c.AggiungiColonna(QStringLiteral("Letto"), ftTimeStamp);
        QSqlQuery q(c.Database.Connessione());
        q.prepare(QStringLiteral("SELECT Nome FROM Contatti WHERE IdCliente = ? ORDER BY Nome"));
        // The procedure asks for its input without the @ that the caller put in the parameter's
        // name.
        q.addBindValue(c.Valore(QStringLiteral("IdConto")));
        q.exec();
        while (q.next())
            c.AggiungiRiga({q.value(0), QDateTime(QDate(2024, 5, 6), QTime(0, 0))});
        c.ImpostaUscita(QStringLiteral("Numero"), static_cast<int>(c.Righe.size()));
        // The caller declares no such output. It must be ignored and not added to the parameters,
        // whose count is checked further down.
        c.ImpostaUscita(QStringLiteral("NonDichiarato"), 1);
        c.RowsAffected = static_cast<int>(c.Righe.size());
    });
    TXStoredProc sp;
    sp.SetDatabaseName(QStringLiteral("QueryProva"));
    // The registered name is found despite the dbo. prefix and the different case.
    sp.SetStoredProcName(QStringLiteral("dbo.SPCONTATTICLIENTE"));
    sp.Params().CreateParam(ftWideString, QStringLiteral("@IdConto")).SetAsString(QStringLiteral("C1"));
    sp.Params().CreateParam(ftInteger, QStringLiteral("@Numero"), ptOutput);
    sp.Open();
    EXPECT_TRUE(sp.ReadOnly());
    // Opening runs the registered function once: its rows become the dataset, and its output is
    // already in @Numero when Open returns.
    ASSERT_EQ(sp.RecordCount(), 2);
    EXPECT_EQ(sp.FieldByName(QStringLiteral("Nome"))->AsString(), QStringLiteral("Anna"));
    EXPECT_EQ(sp.FieldByName(QStringLiteral("Nome"))->Size(), 30);
    EXPECT_DOUBLE_EQ(sp.FieldByName(QStringLiteral("Letto"))->AsDateTime(), EncodeDate(2024, 5, 6));
    EXPECT_EQ(sp.ParamByName(QStringLiteral("Numero"))->AsInteger(), 2);
    sp.Close();

    sp.ParamByName(QStringLiteral("IdConto"))->SetAsString(QStringLiteral("C2"));
    // The function runs again with the new input. C2 has one contact, so its RowsAffected of 1 is
    // what ExecProc returns.
    EXPECT_EQ(sp.ExecProc(), 1);
    EXPECT_EQ(sp.RowsAffected(), 1);
    EXPECT_EQ(sp.ParamByName(QStringLiteral("@Numero"))->AsInteger(), 1);
    EXPECT_EQ(sp.Params().Count(), 2);
    // With the entry removed, the same component has nothing to run, and both ExecProc and Open
    // must fail.
    RimuoviProceduraSQLite(QStringLiteral("spContattiCliente"));

    try {
        sp.ExecProc();
        FAIL() << "procedura non registrata";
    } catch (const EDatabaseError &e) {
        // The message quotes the name as the caller wrote it, prefix and capitals included.
        EXPECT_EQ(e.Message(),
                  QStringLiteral("La stored procedure \"dbo.SPCONTATTICLIENTE\" non è disponibile sul database SQLite."));
    }
    EXPECT_THROW(sp.Open(), EDatabaseError);
    EXPECT_FALSE(sp.Active());
}

// --- the forward row reader, prepared once and run again with other values

namespace
{
class LetturaRighePreparata : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The reader tests need three kinds of row: a plain one, one with a NULL description, and
        // a code containing an apostrophe, which is written doubled in SQL.
        CreaDatabaseSQLite(dir.filePath(QStringLiteral("azienda.db")), QStringLiteral(R"(
CREATE TABLE Articoli (IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL PRIMARY KEY, DsProdotto1 VARCHAR(60));
INSERT INTO Articoli VALUES ('A1', 'Uno');
INSERT INTO Articoli VALUES ('A2', NULL);
INSERT INTO Articoli VALUES ('O''K', 'Apostrofo');
)"));
        db.SetDatabaseName(QStringLiteral("LetturaRighePreparata"));
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), dir.filePath(QStringLiteral("azienda.db")));
        // Closed on purpose: the reader opens the connection it is given.
    }

    // The rows of one run, as "code=description" in the statement's order.
    static QStringList Righe(TXLetturaRighe &r)
    {
        // Reads the run to its end, so the caller must execute again before reading more. Nullo is
        // asked first, to tell a NULL from an empty description.
        QStringList righe;
        while (r.Prossima())
            righe << r.Testo(0) + QLatin1Char('=') + (r.Nullo(1) ? QStringLiteral("NULL") : r.Testo(1));
        return righe;
    }

    QTemporaryDir dir;
    TXDatabase db;
};
} // namespace

TEST_F(LetturaRighePreparata, OgniEsecuzioneLeggeIValoriLegatiInQuelMomento)
{
    // The TPreparata tag asks for a statement that is prepared but not yet run: values are bound
    // by position from 0, then Esegui starts the reading. Without the tag, as in later tests, the
    // rows can be read straight away.
    TXLetturaRighe r(db, QStringLiteral("SELECT IdProdotto, DsProdotto1 FROM Articoli WHERE IdProdotto IN (?, ?) "
                                        "ORDER BY IdProdotto"),
                     TXLetturaRighe::TPreparata{});
    // "a2" finds A2 because the column compares without case. Rows follow the ORDER BY and not the
    // order of binding, so O'K bound first still comes second.
    const struct {
        const char *primo, *secondo;
        QStringList attese;
    } casi[] = {
        {"A1", "a2", {QStringLiteral("A1=Uno"), QStringLiteral("A2=NULL")}},
        // A code with a quote is a value, not SQL.
        {"O'K", "A1", {QStringLiteral("A1=Uno"), QStringLiteral("O'K=Apostrofo")}},
        {"X", "Y", {}},
        {nullptr, "A2", {QStringLiteral("A2=NULL")}},
    };
    for (const auto &c : casi) {
        // The null case matches no code and leaves A2 as the only row.
        r.Lega(0, c.primo ? QString::fromUtf8(c.primo) : QString());
        r.Lega(1, QString::fromUtf8(c.secondo));
        r.Esegui();
        EXPECT_EQ(Righe(r), c.attese) << c.secondo;
        // Past its end a run gives no more rows until it is run again.
        EXPECT_FALSE(r.Prossima());
    }
    // The values stay bound: a second run without binding reads the same rows.
    r.Esegui();
    EXPECT_EQ(Righe(r), QStringList{QStringLiteral("A2=NULL")});
}

TEST_F(LetturaRighePreparata, UnaRunInterrottaRiparteDallInizio)
{
    TXLetturaRighe r(db, QStringLiteral("SELECT IdProdotto, DsProdotto1 FROM Articoli WHERE IdProdotto <> ? "
                                        "ORDER BY IdProdotto"),
                     TXLetturaRighe::TPreparata{});
    r.Lega(0, QStringLiteral("A2"));
    r.Esegui();
    ASSERT_TRUE(r.Prossima());
    EXPECT_EQ(r.Testo(0), QStringLiteral("A1"));
    // The first run stopped after A1 with O'K unread. Executing again starts over with the same
    // bound value, so A1 must come back.
    r.Esegui();
    EXPECT_EQ(Righe(r), (QStringList{QStringLiteral("A1=Uno"), QStringLiteral("O'K=Apostrofo")}));
}

// A value bound while a run is being read ends that run: no row until the next execution, which
// reads with the new value. The texts also come as the engine holds them, in UTF-8.
TEST_F(LetturaRighePreparata, UnValoreLegatoAMetaLetturaChiudeLaRun)
{
    TXLetturaRighe r(db, QStringLiteral("SELECT IdProdotto, DsProdotto1 FROM Articoli WHERE IdProdotto >= ? "
                                        "ORDER BY IdProdotto"),
                     TXLetturaRighe::TPreparata{});
    r.Lega(0, QStringLiteral("A"));
    r.Esegui();
    ASSERT_TRUE(r.Prossima());
    EXPECT_EQ(r.TestoUtf8(0).toByteArray(), QByteArray("A1"));
    // The run had A2 and O'K left to read. After this call they are gone, and the lower-case value
    // also shows that the next run compares without case: A2 counts as equal and is included.
    r.Lega(0, QStringLiteral("a2"));
    EXPECT_FALSE(r.Prossima());
    r.Esegui();
    EXPECT_EQ(Righe(r), (QStringList{QStringLiteral("A2=NULL"), QStringLiteral("O'K=Apostrofo")}));
    TXLetturaRighe accenti(db, QStringLiteral("SELECT 'Perché', NULL"));
    ASSERT_TRUE(accenti.Prossima());
    // The accented letter takes two bytes in UTF-8, C3 and A9, so the reading has not passed
    // through a one-byte encoding.
    EXPECT_EQ(accenti.TestoUtf8(0).toByteArray(), QByteArray("Perch\xc3\xa9"));
    EXPECT_TRUE(accenti.TestoUtf8(1).isEmpty());
}

// The collating sequence a column declares, binary where it names none; nothing for what is not a
// table's column or a connection that is not open.
TEST_F(LetturaRighePreparata, CollazioneDiUnaColonna)
{
    // Must come before Open: SetUp leaves the connection closed, and that is the case checked
    // here.
    EXPECT_TRUE(CollazioneColonnaSQLite(db.Connessione(), QStringLiteral("Articoli"), QStringLiteral("IdProdotto")).isEmpty());
    db.Open();
    db.Esegui(QStringLiteral("CREATE VIEW vArticoli AS SELECT IdProdotto FROM Articoli"));
    // Table and column names match in any case. The view gives an empty answer even though the
    // column it shows is declared NOCASE in the table.
    const struct {
        const char *tabella, *colonna, *attesa;
    } casi[] = {
        {"Articoli", "IdProdotto", "NOCASE"}, {"articoli", "idprodotto", "NOCASE"}, {"Articoli", "DsProdotto1", "BINARY"},
        {"vArticoli", "IdProdotto", ""},      {"Articoli", "Nessuna", ""},          {"Nessuna", "IdProdotto", ""},
    };
    for (const auto &c : casi)
        EXPECT_EQ(CollazioneColonnaSQLite(db.Connessione(), QString::fromLatin1(c.tabella), QString::fromLatin1(c.colonna)),
                  QString::fromLatin1(c.attesa))
            << c.tabella << '.' << c.colonna;
}

// A text read into the one held: the same text as a reading of its own, row after row, the held
// buffer kept only when the row repeats it exactly (a case or an accent changed is read anew).
TEST_F(LetturaRighePreparata, UnTestoRipetutoRestaQuelloTenuto)
{
    // Open: the values straight from the engine.
    db.Open();
    // UNION ALL keeps the repeated rows, which a plain UNION would merge. The sequence moves
    // through a repeat, a change of case, an accent, empty texts and a NULL.
    TXLetturaRighe r(db, QStringLiteral("SELECT 'Uno' UNION ALL SELECT 'Uno' UNION ALL SELECT 'UNO' UNION ALL SELECT "
                                        "'Perché' UNION ALL SELECT 'Perché' UNION ALL SELECT 'Perche' UNION ALL SELECT '' "
                                        "UNION ALL SELECT '' UNION ALL SELECT NULL UNION ALL SELECT 'Uno'"));
    // True demands that the buffer is kept. False makes no check on the pointer, so row 4, a
    // repeated text with an accent, just has to read correctly.
    const bool condiviso[] = {false, true, false, false, false, false, false, true, false, false};
    QString tenuto;
    int riga = 0;
    while (r.Prossima()) {
        ASSERT_LT(riga, 10);
        // Taken before the reading, so that it can be compared with the pointer afterwards.
        const QChar *prima = tenuto.constData();
        r.Testo(0, tenuto);
        const QString proprio = r.Testo(0);
        EXPECT_EQ(tenuto, proprio) << riga;
        // A NULL must give a null string even after an empty text was held: the two compare as
        // equal, so the check above would not tell them apart.
        EXPECT_EQ(tenuto.isNull(), proprio.isNull()) << riga;
        if (condiviso[riga])
            EXPECT_EQ(tenuto.constData(), prima) << riga;
        ++riga;
    }
    EXPECT_EQ(riga, 10);
}

// A statement without rows is run by the execution itself, each time with the values bound then.
TEST_F(LetturaRighePreparata, UnInserimentoGiraAllEsecuzione)
{
    TXLetturaRighe ins(db, QStringLiteral("INSERT INTO Articoli (IdProdotto, DsProdotto1) VALUES (?, ?)"),
                       TXLetturaRighe::TPreparata{});
    for (const char *codice : {"B1", "B2"}) {
        ins.Lega(0, QString::fromLatin1(codice));
        ins.Lega(1, QStringLiteral("Nuovo"));
        ins.Esegui();
        // An insert has no rows to give, and asking for one must not run it a second time.
        EXPECT_FALSE(ins.Prossima());
    }
    TXLetturaRighe conta(db, QStringLiteral("SELECT COUNT(*) FROM Articoli WHERE DsProdotto1 = 'Nuovo'"));
    ASSERT_TRUE(conta.Prossima());
    EXPECT_EQ(conta.Intero(0), 2);
    // A key already there: refused at the execution, and the statement runs again afterwards.
    EXPECT_THROW(ins.Esegui(), EDatabaseError);
    ins.Lega(0, QStringLiteral("B3"));
    ins.Esegui();
    TXLetturaRighe tutte(db, QStringLiteral("SELECT COUNT(*) FROM Articoli"));
    ASSERT_TRUE(tutte.Prossima());
    // The three initial articles plus B1, B2 and B3; the refused duplicate has added nothing.
    EXPECT_EQ(tutte.Intero(0), 6);
}

TEST_F(LetturaRighePreparata, UnaIstruzioneRifiutataSollevaErrore)
{
    // The unknown column is refused while the statement is being prepared, so the constructor
    // itself raises the error before a value is bound or a run is asked for.
    EXPECT_THROW(TXLetturaRighe(db, QStringLiteral("SELECT Nessuna FROM Articoli WHERE IdProdotto = ?"),
                                TXLetturaRighe::TPreparata{}),
                 EDatabaseError);
}
