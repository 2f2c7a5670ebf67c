/*
 * Checks helper routines that validate a field against a lookup table, copy fields between
 * datasets, replace a clause in SQL text, empty work tables, open, refresh or close datasets, and
 * describe a coded value. The fixture provides a SQLite company database with its dictionary
 * folder, three lookup tables and an in-memory document whose fields the tests fill. Questions and
 * messages go to a scripted interface, so a test can check what the user was asked or told as well
 * as the result. The SQL clause test works on plain text and needs none of this.
 */
#include "context/routine_dataset.h"

#include "base/errori.h"
#include "data/azienda_prova.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/tabella.h"
#include "ui_scriptata.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

class RoutineDataset : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // FlUtilizzo 1 marks a code as out of use: LIT, USD and YU here. Agenti has no such
        // column, which the validation has to cope with.
        const QString file = CreaAziendaDiProva(dir, QStringLiteral(R"(
CREATE TABLE Divise (IdDivisa VARCHAR(3) NOT NULL PRIMARY KEY, DsDivisa VARCHAR(30), FlMonetaUE INTEGER, FlUtilizzo INTEGER);
INSERT INTO Divise VALUES ('EUR', 'Euro', 1, 0);
INSERT INTO Divise VALUES ('LIT', 'Lire', 1, 1);
INSERT INTO Divise VALUES ('USD', 'Dollaro', 0, 1);
CREATE TABLE Lingue (IdLingua VARCHAR(3) NOT NULL PRIMARY KEY, DsLingua VARCHAR(30), FlUtilizzo INTEGER);
INSERT INTO Lingue VALUES ('IT', 'Italia', 0);
INSERT INTO Lingue VALUES ('YU', 'Jugoslavia', 1);
CREATE TABLE Agenti (IdAgente INTEGER NOT NULL PRIMARY KEY, DsAgente VARCHAR(30));
INSERT INTO Agenti VALUES (7, 'Rossi');
CREATE TABLE Schede (IdScheda VARCHAR(10) NOT NULL PRIMARY KEY, Stato VARCHAR(1), Numero INTEGER,
  ZEVRowVersion INTEGER NOT NULL DEFAULT 1);
INSERT INTO Schede VALUES ('S1', 'S', 1, 1);
INSERT INTO Schede VALUES ('S2', 'X', 2, 1);
)"));
        QDir().mkpath(dir.filePath(QStringLiteral("diz")));
        // The ElencoValori line gives Stato its pairs of code and description, with an entry
        // lacking the equals sign in between. The X stored in S2 has no pair.
        Scrivi(QStringLiteral("diz/Schede.deft"),
               "_VERSIONE_=1\n"
               "IdScheda=0|10|0|1|1|1|||0|0|0|0|0|||||Scheda\n"
               "Stato=0|1|0|1|1|0|||0|0|0|3|0|||||Stato\n"
               "Stato.ElencoValori=S=Sospesa|senza uguale|N=Nuova\n"
               "Numero=2|0|0|1|1|0|||0|0|0|0|0||+++|||Numero\n"
               "KEY.1=U;IdScheda\n");
        db.SetDatabaseName(QStringLiteral("AziendaDataset"));
        db.SetTipoDataBase(tdbSQLite);
        db.SetPathDizionario(dir.filePath(QStringLiteral("diz")));
        db.Params().SetValues(QStringLiteral("Database"), file);
        db.Open();
        // The lookups are pointed at their tables but not opened; a later test counts on finding
        // lkLingue still closed.
        for (auto [lk, tabella] : {std::pair{&lkDivise, "Divise"}, {&lkLingue, "Lingue"}, {&lkAgenti, "Agenti"}}) {
            lk->SetDatabaseName(db.DatabaseName());
            lk->SetTableName(QLatin1String(tabella));
        }

        doc.FieldDefs.Add(QStringLiteral("IdLingua"), ftWideString, 3);
        doc.FieldDefs.Add(QStringLiteral("IdLinguaStampa"), ftWideString, 3);
        doc.FieldDefs.Add(QStringLiteral("IdAgente"), ftInteger);
        doc.FieldDefs.Add(QStringLiteral("DataDoc"), ftDateTime);
        doc.FieldDefs.Add(QStringLiteral("Importo"), ftFloat);
        doc.FieldDefs.Add(QStringLiteral("IdDivisa"), ftWideString, 3);
        doc.FieldDefs.Add(QStringLiteral("IdDivisaDoc"), ftWideString, 3);
        doc.CreateDataSet();
        // The record stays in insert state so that Campo can write its fields; the fixture does
        // not post it.
        doc.Append();
    }

    void Scrivi(const QString &nome, const char *testo)
    {
        QFile f(dir.filePath(nome));
        // A fatal assertion returns from the function, which therefore must be void. It ends
        // Scrivi alone, and the caller goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testo);
    }

    // Writes the value into the pending record and returns the field itself, not a copy: a second
    // call with the same name changes what the first reference shows.
    TField &Campo(const char *nome, const QVariant &valore)
    {
        TField *f = doc.FieldByName(QLatin1String(nome));
        f->SetValue(valore);
        return *f;
    }

    UiScriptata ui;
    QTemporaryDir dir;
    TXDatabase db;
    TXlkTable lkDivise, lkLingue, lkAgenti;
    TXCustomClientDataSet doc;
};

// From this day a euro-area currency out of use is questioned; the case at noon on 31 December
// 2001 still passes.
const TDateTime Anno2002 = EncodeDate(2002, 1, 1);

} // namespace

TEST_F(RoutineDataset, ValidaCampoLookup)
{
    // A blank text, an agent 0 and a negative date count as empty and pass when accetta is true;
    // other values must be found in the lookup. With no campoLookup the search uses the lookup's
    // first field, so IdLinguaStampa is looked for in IdLingua. The code with an apostrophe must
    // come out as not found, without upsetting the search.
    const struct {
        const char *campo;
        QVariant valore;
        bool accetta;
        TXlkTable *lookup;
        const char *campoLookup;
        bool atteso;
    } casi[] = {
        {"IdLingua", QString(), true, &lkLingue, "", true},
        {"IdLingua", QString(), false, &lkLingue, "", false},
        {"IdAgente", 0, true, &lkAgenti, "", true},
        {"IdAgente", 0, false, &lkAgenti, "", false},
        {"DataDoc", -3.0, true, &lkLingue, "", true},
        {"Importo", 0.0, false, &lkLingue, "", false},  // no other kind passes without accept-empty
        {"Importo", 5.0, true, &lkLingue, "", false},
        {"IdLingua", QStringLiteral("IT"), false, &lkLingue, "", true},
        {"IdLingua", QStringLiteral("XX"), false, &lkLingue, "", false},
        {"IdLinguaStampa", QStringLiteral("IT"), false, &lkLingue, "IdLingua", true},
        {"IdLinguaStampa", QStringLiteral("IT"), false, &lkLingue, "", true},  // the first field
        {"IdLinguaStampa", QStringLiteral("IT"), false, &lkLingue, "DsLingua", false},
        {"IdAgente", 7, false, &lkAgenti, "", true},  // no FlUtilizzo column
        {"IdAgente", 8, false, &lkAgenti, "", false},
        {"IdLingua", QStringLiteral("O'X"), false, &lkLingue, "", false},
    };
    for (const auto &c : casi) {
        TField &f = Campo(c.campo, c.valore);
        EXPECT_EQ(ValidaCampoLookup(*c.lookup, f, c.accetta, QLatin1String(c.campoLookup), Anno2002, false), c.atteso)
            << c.campo << ' ' << c.valore.toString().toStdString();
    }
    // Unknown codes are refused outright; the question is kept for codes that exist but are out of
    // use.
    EXPECT_TRUE(ui.Domande.isEmpty());

    // A code out of use asks; No is the default.
    TField &f = Campo("IdLingua", QStringLiteral("YU"));
    f.SetDisplayLabel(QStringLiteral("Lingua"));
    EXPECT_FALSE(ValidaCampoLookup(lkLingue, f, false, QString(), Anno2002, false));
    ASSERT_EQ(ui.Domande.size(), 1);
    EXPECT_EQ(ui.Domande[0].testo,
              QStringLiteral("Il campo \"Lingua\" contiene un valore obsoleto o non utilizzabile. Proseguo ?"));
    EXPECT_EQ(ui.Domande[0].tipo, TTipoMessaggio::Conferma);
    // The same call passes once the scripted answer is yes, so an obsolete code is left to the
    // user's decision.
    ui.Rispondi(TRispostaUi::Si);
    EXPECT_TRUE(ValidaCampoLookup(lkLingue, f, false, QString(), Anno2002, false));
}

TEST_F(RoutineDataset, ValidaDivisaSenzaDomande)
{
    // LIT has both FlMonetaUE and FlUtilizzo set, and from 2002 the result is simply risposta,
    // given in place of a question. EUR has just the first flag and USD just the second, so both
    // pass. XXX is not in the table and fails even with risposta true.
    const struct {
        const char *campo;
        const char *divisa;
        TDateTime data;
        bool risposta;
        bool atteso;
    } casi[] = {
        {"IdDivisa", "LIT", Anno2002, false, false},
        {"IdDivisa", "LIT", Anno2002, true, true},
        {"IdDivisa", "LIT", EncodeDate(2001, 12, 31) + 0.5, false, true},
        {"IdDivisaDoc", "LIT", Anno2002, false, false},
        {"IdDivisa", "EUR", Anno2002, false, true},
        {"IdDivisa", "USD", Anno2002, false, true},  // out of use but not a euro-area currency
        {"IdDivisa", "XXX", Anno2002, true, false},
    };
    for (const auto &c : casi)
        EXPECT_EQ(ValidaCampoLookup(lkDivise, Campo(c.campo, QLatin1String(c.divisa)), false, QString(), c.data,
                                    c.risposta),
                  c.atteso)
            << c.campo << ' ' << c.divisa;
    EXPECT_TRUE(ui.Domande.isEmpty());
}

TEST_F(RoutineDataset, CopiaCampi)
{
    TXCustomClientDataSet origine, dest;
    // The source has a field C that dest lacks, and Numero is a plain integer here but a counter
    // in dest.
    for (const char *n : {"A", "B", "C", "ZEVRowVersion", "D", "Numero"})
        origine.FieldDefs.Add(QLatin1String(n), ftInteger);
    for (const char *n : {"A", "B", "ZEVRowVersion", "D"})
        dest.FieldDefs.Add(QLatin1String(n), ftInteger);
    dest.FieldDefs.Add(QStringLiteral("Numero"), ftAutoInc);
    origine.CreateDataSet();
    dest.CreateDataSet();
    origine.AppendRecord({1, 2, 3, 4, 5, 6});
    // Reads the current dest record in field order, A, B, ZEVRowVersion, D, Numero, with -1
    // standing for null.
    const auto valori = [&] {
        QList<int> r;
        for (TField *f : dest.Fields())
            r << (f->IsNull() ? -1 : f->AsInteger());
        return r;
    };
    // The copy is expected to write D all the same and to leave it read-only again afterwards.
    dest.FieldByName(QStringLiteral("D"))->SetReadOnly(true);

    dest.Append();
    // The two numbers are the first and last field index, so 0 and 1 copy A and B.
    CopiaCampiDataSet(dest, origine, 0, 1, false);
    EXPECT_EQ(valori(), (QList<int>{1, 2, -1, -1, -1}));
    dest.Cancel();
    dest.Append();
    // A last index of 0 means no limit, not the first field alone.
    CopiaCampiDataSet(dest, origine, 0, 0, false);
    EXPECT_EQ(valori(), (QList<int>{1, 2, -1, 5, -1}));  // no row version, no counter
    EXPECT_TRUE(dest.FieldByName(QStringLiteral("D"))->ReadOnly());
    // The last argument lets the counter through as well, so Numero gets 6; the row version is
    // still left out.
    CopiaCampiDataSet(dest, origine, 0, 0, true);
    EXPECT_EQ(valori(), (QList<int>{1, 2, -1, 5, 6}));
    dest.Cancel();
    dest.Append();
    // An end index beyond the fields is accepted. From index 3 on, D is the one field that
    // receives a value.
    CopiaCampiDataSet(dest, origine, 3, 99, false);
    EXPECT_EQ(valori(), (QList<int>{-1, -1, -1, 5, -1}));
    dest.Cancel();

    // The pairs found once copy as the whole copy does, each time the source's current row.
    origine.AppendRecord({7, 8, 9, 10, 11, 12});
    // The source stands on the row just appended, so the first Copia gives 7, 8 and 11. Moving it
    // to the first row is enough for the next one; the pairs need not be built again.
    const TCopiaCampiDataSet senzaContatori(dest, origine, false), conContatori(dest, origine, true);
    dest.Append();
    senzaContatori.Copia();
    EXPECT_EQ(valori(), (QList<int>{7, 8, -1, 11, -1}));
    EXPECT_TRUE(dest.FieldByName(QStringLiteral("D"))->ReadOnly());
    origine.First();
    conContatori.Copia();
    EXPECT_EQ(valori(), (QList<int>{1, 2, -1, 5, 6}));
    dest.Cancel();

    dest.Append();
    // The source name comes first, then the destination, where an empty name means the same one: C
    // goes into B as 3, D into D as 5. The row version is skipped here too, and a name missing on
    // either side does nothing, so A stays null.
    CopiaCampoDataSet(QStringLiteral("C"), QStringLiteral("B"), origine, dest, false);
    CopiaCampoDataSet(QStringLiteral("D"), QString(), origine, dest, false);
    CopiaCampoDataSet(QStringLiteral("ZEVRowVersion"), QString(), origine, dest, false);
    CopiaCampoDataSet(QStringLiteral("A"), QStringLiteral("Manca"), origine, dest, false);
    CopiaCampoDataSet(QStringLiteral("Manca"), QStringLiteral("A"), origine, dest, false);  // ignored
    EXPECT_EQ(valori(), (QList<int>{-1, 3, -1, 5, -1}));
    EXPECT_TRUE(dest.FieldByName(QStringLiteral("D"))->ReadOnly());

    // Only when different: a change event tells whether the field was written.
    int scritture = 0;
    dest.FieldByName(QStringLiteral("B"))->OnChange = [&](TField *) { ++scritture; };
    // B already holds the 3 that C would give it: the true flag skips the write, the false one
    // repeats it and fires the event.
    CopiaCampoDataSet(QStringLiteral("C"), QStringLiteral("B"), origine, dest, true);
    EXPECT_EQ(scritture, 0);
    CopiaCampoDataSet(QStringLiteral("C"), QStringLiteral("B"), origine, dest, false);
    EXPECT_EQ(scritture, 1);
    dest.Cancel();
}

TEST(RoutineSQL, SostituisciClausola)
{
    const QStringList testo = {QStringLiteral("SELECT *"), QStringLiteral("FROM Clienti"),
                               QStringLiteral("WHERE IdConto = 'C1'"), QStringLiteral("ORDER BY IdConto")};
    // The line with the keyword is replaced by a space, the keyword and the new clause. An empty
    // clause leaves an empty line, so the number of lines does not change. A keyword that is not
    // in the text is not added.
    const struct {
        const char *parola;
        const char *clausola;
        QStringList atteso;
    } casi[] = {
        {"WHERE", "Fido > 0",
         {"SELECT *", "FROM Clienti", " WHERE Fido > 0", "ORDER BY IdConto"}},
        {"WHERE", "", {"SELECT *", "FROM Clienti", "", "ORDER BY IdConto"}},
        {"ORDER BY", "RagioneSociale",
         {"SELECT *", "FROM Clienti", "WHERE IdConto = 'C1'", " ORDER BY RagioneSociale"}},
        {"GROUP BY", "IdConto", testo},
    };
    for (const auto &c : casi) {
        QStringList sql = testo;
        SostituisciClausolaSQL(sql, QLatin1String(c.parola), QLatin1String(c.clausola));
        EXPECT_EQ(sql, c.atteso) << c.parola;
    }
}

TEST_F(RoutineDataset, SvuotaTabellaLocale)
{
    const QString locale = dir.filePath(QStringLiteral("locale.db"));
    // The database starts without tables; t_Lavoro is known from the dictionary file alone, and
    // its table has to be made from that.
    CreaDatabaseSQLite(locale, QString());
    Scrivi(QStringLiteral("diz/t_Lavoro.deft"),
           "_VERSIONE_=1\n"
           "Contatore=2|0|0|1|0|0|||0|0|0|0|0|||||Contatore\n"
           "Codice=0|10|0|1|1|0|||0|0|0|0|0|||||Codice\n"
           "KEY.1=U;Codice\n");
    TXDatabase loc;
    loc.SetDatabaseName(QStringLiteral("LavoroLocale"));
    loc.SetTipoDataBase(tdbLocale);
    loc.SetPathDizionario(dir.filePath(QStringLiteral("diz")));
    loc.Params().SetValues(QStringLiteral("Database"), locale);
    TXTable t;
    t.SetDatabaseName(loc.DatabaseName());
    t.SetTableName(QStringLiteral("t_Lavoro"));
    const auto righe = [&] { return loc.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM T_LAVORO")).toInt(); };

    // Missing: made, then opened.
    EXPECT_TRUE(SvuotaTabella(t, false, true));
    EXPECT_TRUE(t.Active());
    t.AppendRecord({QVariant(), QStringLiteral("X")});
    EXPECT_EQ(righe(), 1);
    // The table is still open with one row. It is emptied all the same, and the false third
    // argument leaves it closed.
    EXPECT_TRUE(SvuotaTabella(t, false, false));
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(righe(), 0);

    // The second argument asks for a table held in memory. Calling again drops row Y but keeps the
    // table open and in memory.
    EXPECT_TRUE(SvuotaTabella(t, true, true));
    EXPECT_TRUE(t.InMemoria());
    t.AppendRecord({QVariant(), QStringLiteral("Y")});
    EXPECT_TRUE(SvuotaTabella(t, true, true));
    EXPECT_TRUE(t.InMemoria());
    EXPECT_TRUE(t.Active());
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_EQ(righe(), 0);
    EXPECT_TRUE(ui.Messaggi.isEmpty());

    // A table of the company is no work table.
    TXTable schede;
    schede.SetDatabaseName(db.DatabaseName());
    schede.SetTableName(QStringLiteral("Schede"));
    // The failure becomes a false result and a warning that names the table, not an exception, and
    // the two rows of Schede must still be there.
    EXPECT_FALSE(SvuotaTabella(schede, false, true));
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_EQ(ui.Messaggi[0].testo,
              QStringLiteral("Errore in pulizia tabella <Schede>. Errore: Impossibile utilizzare "
                             "CreaTabella/EmptyTable su un database non locale!"));
    EXPECT_EQ(ui.Messaggi[0].tipo, TTipoMessaggio::Avviso);
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Schede")).toInt(), 2);
}

TEST_F(RoutineDataset, ApriAggiornaEAnnullaChiudi)
{
    // Declared before the datasets whose events refer to them, so the counters are still there
    // when those datasets are destroyed.
    int aperture = 0, aggiornamenti = 0;
    const auto conta = [&](TDataSet &ds) {
        ds.AfterOpen = [&](TDataSet *) { ++aperture; };
        ds.AfterRefresh = [&](TDataSet *) { ++aggiornamenti; };
    };

    // A lookup table is left alone: it is closed before the call and still closed after it.
    ApriAggiornaDataSet(lkLingue);
    EXPECT_FALSE(lkLingue.Active());

    TXClientTable ct;
    ct.SetDBConnection(&db);
    ct.SetXTableName(QStringLiteral("Schede"));
    conta(ct);
    // The second call loads a client table anew by opening it again, hence two openings.
    ApriAggiornaDataSet(ct);
    ApriAggiornaDataSet(ct);
    EXPECT_TRUE(ct.Active());
    EXPECT_EQ(aperture, 2);

    aperture = 0;
    TXQuery q;
    q.SetDatabaseName(db.DatabaseName());
    q.UsaDizionario = false;
    q.SetSQL(QStringLiteral("SELECT * FROM Lingue"));
    conta(q);
    // A query that is already open stays as it is: one opening after two calls, and the check
    // further down finds no refresh either.
    ApriAggiornaDataSet(q);
    ApriAggiornaDataSet(q);
    EXPECT_TRUE(q.Active());
    EXPECT_EQ(aperture, 1);

    aperture = 0;
    TXTable t;
    t.SetDatabaseName(db.DatabaseName());
    t.SetTableName(QStringLiteral("Schede"));
    conta(t);
    ApriAggiornaDataSet(t);
    ApriAggiornaDataSet(t);
    EXPECT_EQ(aperture, 1);
    EXPECT_EQ(aggiornamenti, 0);
    // Refreshing an open table depends on its index fields: without them the second call above
    // changed neither counter, with IdScheda set the next one refreshes.
    t.SetIndexFieldNames(QStringLiteral("IdScheda"));
    ApriAggiornaDataSet(t);
    EXPECT_EQ(aggiornamenti, 1);

    t.Edit();
    t.FieldByName(QStringLiteral("Stato"))->SetAsString(QStringLiteral("N"));
    // The edit on a table is undone and the table stays open, N giving way to the stored S. A
    // client table with a pending insert is closed instead, and no row reaches Schede.
    AnnullaChiudiDataSet(t);
    EXPECT_EQ(t.State(), dsBrowse);
    EXPECT_EQ(t.FieldByName(QStringLiteral("Stato"))->AsString(), QStringLiteral("S"));
    ct.Insert();
    AnnullaChiudiDataSet(ct);
    EXPECT_FALSE(ct.Active());
    EXPECT_EQ(db.ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM Schede")).toInt(), 2);
}

TEST_F(RoutineDataset, DescrizioneValoreCampo)
{
    TXTable t;
    t.SetDatabaseName(db.DatabaseName());
    t.SetTableName(QStringLiteral("Schede"));
    t.Open();
    // Preset so that an empty result proves the routine cleared the text. The table opens on S1,
    // whose Stato S is described as Sospesa.
    QString d = QStringLiteral("prima");
    DescrizioneValoreCampo(*t.FieldByName(QStringLiteral("Stato")), d);
    EXPECT_EQ(d, QStringLiteral("Sospesa"));
    t.Next();  // "X" is not in the list
    DescrizioneValoreCampo(*t.FieldByName(QStringLiteral("Stato")), d);
    EXPECT_TRUE(d.isEmpty());
    d = QStringLiteral("prima");
    DescrizioneValoreCampo(*t.FieldByName(QStringLiteral("IdScheda")), d);  // no list
    EXPECT_TRUE(d.isEmpty());
    d = QStringLiteral("prima");
    DescrizioneValoreCampo(Campo("IdLingua", QStringLiteral("S")), d);  // no dictionary
    EXPECT_TRUE(d.isEmpty());
}
