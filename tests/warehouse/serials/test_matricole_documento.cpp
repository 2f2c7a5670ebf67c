// The serial rows of a document: deletion for a row, renumbered references, the row state in a
// document module's work table.
#include "ditta_matricole.h"

#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/query.h"

#include <array>

namespace
{

// The serial rows a document form holds: (type, head, row, detail, serial).
std::unique_ptr<TXCustomClientDataSet> RigheMatricole(const QList<std::array<int, 4>> &righe)
{
    // The four integer keys are defined first, in the order of the array, so that index i of a row
    // is also field i; the serial is field 4. Moving a definition would put keys in the wrong
    // columns.
    auto ds = std::make_unique<TXCustomClientDataSet>();
    for (const char *c : {"FlTipoDocumento", "KTestaDoc", "KRigoDoc", "KDettDoc"})
        ds->FieldDefs.Add(QLatin1String(c), ftInteger);
    ds->FieldDefs.Add(QStringLiteral("IdMatricola"), ftWideString, 40);
    ds->CreateDataSet();
    int n = 0;
    for (const auto &r : righe) {
        ds->Append();
        for (int i = 0; i < 4; ++i)
            ds->Fields().at(i)->SetAsInteger(r[std::size_t(i)]);
        // Serials are numbered by insertion, S1 for the first row, so a row stays recognisable
        // after its keys change or its neighbours go.
        ds->Fields().at(4)->SetAsString(QStringLiteral("S%1").arg(++n));
        ds->Post();
    }
    return ds;
}

// Lists the rows the dataset currently shows, as serial:head/row/detail, and leaves the cursor at
// the end. The document type is not printed, so rows differing only by type look alike but for the
// serial.
QString Elenco(TDataSet &ds)
{
    QStringList r;
    for (ds.First(); !ds.Eof(); ds.Next())
        r << QStringLiteral("%1:%2/%3/%4")
                 .arg(ds.FieldByName(QStringLiteral("IdMatricola"))->AsString())
                 .arg(ds.FieldByName(QStringLiteral("KTestaDoc"))->AsInteger())
                 .arg(ds.FieldByName(QStringLiteral("KRigoDoc"))->AsInteger())
                 .arg(ds.FieldByName(QStringLiteral("KDettDoc"))->AsInteger());
    return r.join(QLatin1Char(' '));
}

} // namespace

TEST_F(DittaMatricole, EliminazioneDelleMatricoleDiUnRigo)
{
    // S2 to S4 each differ from S1 in a single key: detail, row, type. S5 repeats S1's keys, so
    // one deletion has to take more than one row.
    auto ds = RigheMatricole({{0, 1, 2, 7}, {0, 1, 2, 8}, {0, 1, 3, 7}, {1, 1, 2, 7}, {0, 1, 2, 7}});
    EXPECT_TRUE(Modulo->EliminaMatricoleDoc(ds.get(), 0, 1, 2, 8));
    EXPECT_EQ(Elenco(*ds), QStringLiteral("S1:1/2/7 S3:1/3/7 S4:1/2/7 S5:1/2/7"));
    // Detail 0: every detail of the row.
    EXPECT_TRUE(Modulo->EliminaMatricoleDoc(ds.get(), 0, 1, 2, 0));
    // S1 and S5 go together; S3 stays for its row 3 and S4 for its type 1.
    EXPECT_EQ(Elenco(*ds), QStringLiteral("S3:1/3/7 S4:1/2/7"));
    EXPECT_EQ(ds->property("Tag").toInt(), 0);
    // A closed dataset: true, nothing done.
    ds->Close();
    EXPECT_TRUE(Modulo->EliminaMatricoleDoc(ds.get(), 0, 1, 3, 0));
    EXPECT_EQ(Messaggi(), QString());
}

TEST_F(DittaMatricole, RiferimentiRinumerati)
{
    auto ds = RigheMatricole({{0, 1, 2, 7}, {0, 1, 2, 8}, {0, 1, 3, 7}});
    ds->SetFilter(QStringLiteral("KRigoDoc > 0"));
    ds->SetFiltered(true);
    // Starts with old text, so that an empty string after a successful call proves the call
    // cleared it.
    QString errore = QStringLiteral("vecchio");
    // (kind, old key, new key, the rows after)
    const struct {
        // As the expected rows show, kind 0 renumbers KRigoDoc, 1 KDettDoc and 2 KTestaDoc.
        int tipo, vecchia, nuova;
        const char *dopo;
    } casi[] = {
        {0, 2, 20, "S1:1/20/7 S2:1/20/8 S3:1/3/7"},
        {1, 7, 70, "S1:1/20/70 S2:1/20/8 S3:1/3/70"},
        {2, 1, 10, "S1:10/20/70 S2:10/20/8 S3:10/3/70"},
        // The same key: each row written once, and the walk ends.
        {0, 3, 3, "S1:10/20/70 S2:10/20/8 S3:10/3/70"},
    };
    // The cases share one dataset and build on each other: detail 7 becomes 70 in rows already
    // moved from 2 to 20. Their order matters.
    for (const auto &c : casi) {
        SCOPED_TRACE(c.tipo);
        EXPECT_TRUE(Modulo->AggiornaRiferimentiMatricole(c.tipo, ds.get(), c.vecchia, c.nuova, errore));
        EXPECT_EQ(errore, QString());
        EXPECT_EQ(ds->Filter(), QStringLiteral("KRigoDoc > 0"));
        EXPECT_TRUE(ds->Filtered());
        EXPECT_FALSE(ds->ControlsDisabled());
        EXPECT_EQ(Elenco(*ds), QLatin1String(c.dopo));
    }
    // Another kind changes nothing and says why.
    EXPECT_FALSE(Modulo->AggiornaRiferimentiMatricole(3, ds.get(), 10, 11, errore));
    // Key 10 is by now the head of all three rows, so they stay unchanged because the kind is
    // refused, not for want of a match.
    EXPECT_EQ(errore, QStringLiteral("Tipo operazione non valido: 3"));
    EXPECT_EQ(Elenco(*ds), QStringLiteral("S1:10/20/70 S2:10/20/8 S3:10/3/70"));
}

TEST_F(DittaMatricole, StatoDelRigoNelleTabelleDiLavoro)
{
    // Declared before the database object, so it is destroyed after it and the file's directory
    // outlives the connection.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("locale.db"));
    QString script;
    const struct {
        int tipo;
        // T_PACKING, under kind 3, is the counterexample: its state must stay 0.
        const char *tabella;
    } tabelle[] = {{0, "T_RIGHEBOLLECLI"}, {1, "T_RIGHEFATTCLI"}, {10, "T_RIGHEBOLLEFOR"}, {11, "T_RIGHEFATTFOR"},
                   {13, "T_RIGHEFATTAUT"}, {20, "T_CLVBOLLERIGHE"}, {201, "T_MOVLOCAZIONIR"}, {3, "T_PACKING"}};
    // Each table gets two rows in state 0; the one with Contatore 2 is the control that must not
    // change.
    for (const auto &t : tabelle)
        script += QStringLiteral("CREATE TABLE %1 (Contatore INTEGER PRIMARY KEY, Stato SMALLINT); INSERT INTO %1 VALUES "
                                 "(1, 0), (2, 0);\n")
                      .arg(QLatin1String(t.tabella));
    CreaDatabaseSQLite(file, script);
    TXDatabase locale;
    locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
    locale.SetTipoDataBase(tdbSQLite);
    locale.Params().SetValues(QStringLiteral("Database"), file);
    locale.Open();
    Modulo->SetDatabaseLocale(&locale);
    for (const auto &t : tabelle) {
        SCOPED_TRACE(t.tipo);
        TXQuery rigo;
        rigo.SetDatabase(&locale);
        rigo.SetCommandText(QStringLiteral("SELECT * FROM %1 WHERE Contatore = 1").arg(QLatin1String(t.tabella)));
        rigo.Open();
        Modulo->AggiornaStatoRigoDoc(t.tipo, &rigo);
        // Reads the table itself, apart from the row's dataset: both states in counter order,
        // "1,0" when only the first row was updated.
        QSqlQuery q(locale.Connessione());
        q.exec(QStringLiteral("SELECT group_concat(Stato) FROM (SELECT Stato FROM %1 ORDER BY Contatore)").arg(QLatin1String(t.tabella)));
        q.next();
        // Only the row's counter, only the seven tables; the row read again.
        EXPECT_EQ(q.value(0).toString(), t.tipo == 3 ? QStringLiteral("0,0") : QStringLiteral("1,0"));
        // The dataset was opened while the state was still 0, so a 1 here can only come from
        // reading it again.
        EXPECT_EQ(rigo.FieldByName(QStringLiteral("Stato"))->AsInteger(), t.tipo == 3 ? 0 : 1);
        rigo.Close();
    }
}
