// The open-items module on a small company: numbering, the amounts of a row, the state and balance
// of an instalment, the regrouping code, the instalment information; the counter's statement as
// text, and two clients drawing numbers from one file.
#include "accounting/partite/dmib_pcf.h"
#include "context/contatori_protocollo.h"
#include "accounting/registra_contabilita.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/servizi_contabilita.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "ditta_sql_server_finta.h"
#include "percorsi_prova.h"
#include "server_tds_finto.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// Returns a test resource decoded as UTF-8. A file that cannot be opened throws with its path, so
// the fixture stops there instead of building a database without its tables.
QString Risorsa(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("File di prova non trovato: ") + f.fileName());
    return QString::fromUtf8(f.readAll());
}

// Customer item 2024/7 (instalment 1: invoice 300 and a collection of 300, settled; instalment 2:
// invoice 200 and a bill of 200 presented, open with exposure), supplier item 2024/20 (500 owed,
// 100 paid), account item 2024/30. Accounts SC 10 (FlTipoConto 6, customer-like), SC 11 (5, other),
// SC 12 (2, supplier-like).
constexpr const char *kDitta = R"(
CREATE TABLE Clienti (IdContoTp VARCHAR(2), IdConto VARCHAR(8), IdBanca INTEGER, IdAgenzia INTEGER);
CREATE TABLE Fornitori (IdContoTp VARCHAR(2), IdConto VARCHAR(8), IdBanca INTEGER, IdAgenzia INTEGER);
INSERT INTO ProtPartite (Esercizio, ProgrClienti, ProgrFornitori, ProgrConti) VALUES (2024, 7, 20, 30);
CREATE TABLE PianoConti (IdContoTp VARCHAR(2), IdConto VARCHAR(8), RagioneSociale VARCHAR(80),
  FlTipoConto SMALLINT NOT NULL DEFAULT 0, PRIMARY KEY (IdContoTp, IdConto));
INSERT INTO PianoConti VALUES ('CL', 'C1', 'Cliente uno', 0), ('FO', 'F1', 'Fornitore uno', 0);
CREATE TABLE Conti (IdConto VARCHAR(8) PRIMARY KEY, DsConto VARCHAR(50), FlTipoConto SMALLINT NOT NULL DEFAULT 0);
INSERT INTO Conti VALUES ('10', 'Conto clienti', 6), ('11', 'Conto altro', 5), ('12', 'Conto fornitori', 2);
INSERT INTO CfgMovScadenze VALUES ('RB', 1, 0, 1, 0, 0), ('RB', 1, 1, 0, 1, 1), ('AC', 1, 0, 0, 1, 0),
  ('BB', 2, 0, 0, 1, 0), ('AC', 2, 0, 1, 0, 0), ('GC', 0, 0, 0, 1, 0), ('GC', 1, 0, 1, 0, 0),
  ('GC', 2, 0, 0, 1, 1);
CREATE TABLE TipiMovScadenze (IdTipoMovimento VARCHAR(3) PRIMARY KEY, FlScadenza SMALLINT, FlTipoPagamento VARCHAR(2));
INSERT INTO TipiMovScadenze VALUES ('RB', 1, 'RB'), ('BB', 1, 'BB'), ('AC', 2, 'AC');
CREATE TABLE MovContabili (KMovCon INTEGER PRIMARY KEY, KMovConT INTEGER, Esercizio INTEGER, Protocollo INTEGER,
  DataMovimento DATETIME, IdCausale VARCHAR(3));
INSERT INTO MovContabili VALUES (70, 700, 2024, 41, '2024-03-01 00:00:00', 'FV');
CREATE TABLE CausaliContab (IdCausale VARCHAR(3) PRIMARY KEY, FlTipoRegistro SMALLINT);
INSERT INTO CausaliContab VALUES ('FV', 1);
CREATE TABLE MovIvaT (KRegIvaT INTEGER PRIMARY KEY, KMovConT INTEGER, TipoRegistro SMALLINT, NumRegistro SMALLINT,
  NRegistrazione INTEGER);
INSERT INTO MovIvaT VALUES (1, 700, 4, 1, 99), (2, 700, 1, 1, 12);
INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, IdTipoMovimento,
  NumDocumento, DataDocumento, Dare, Avere, Esposizione, DareDiv, AvereDiv, EsposizioneDiv, FlEffetto, KMovCon,
  EsitoEffetto, KEffetto)
VALUES (1, 1, 2024, 7, 1, 'CL', 'C1', 'RB', '15', '2024-03-01 00:00:00', 300, 0, 0, 330, 0, 0, 0, 70, 5, 0),
  (2, 1, 2024, 7, 1, 'CL', 'C1', 'AC', '15', '2024-03-01 00:00:00', 0, 300, 0, 0, 330, 0, 0, 0, 5, 0),
  (3, 1, 2024, 7, 2, 'CL', 'C1', 'RB', '15', '2024-03-01 00:00:00', 200, 0, 0, 220, 0, 0, 0, 70, 5, 0),
  (4, 1, 2024, 7, 2, 'CL', 'C1', 'RB', '15', '2024-03-01 00:00:00', 0, 200, 200, 0, 220, 220, 1, 0, 5, 0),
  (5, 2, 2024, 20, 1, 'FO', 'F1', 'BB', 'A9', '2024-02-10 00:00:00', 0, 500, 0, 0, 500, 0, 0, 0, NULL, 0),
  (6, 2, 2024, 20, 1, 'FO', 'F1', 'AC', 'A9', '2024-02-10 00:00:00', 100, 0, 40, 100, 0, 40, 0, 0, NULL, 0),
  (7, 1, 2024, 8, 1, 'CL', 'C1', 'RB', '16', '2024-03-05 00:00:00', 90, 0, 0, 90, 0, 0, 0, 0, 5, 0);
)";

// Each test gets its own temporary database file with the module attached to it. The order of the
// members matters: they are destroyed in reverse, so the module goes first, then the connection,
// and only then the folder that holds the file.
struct Partite : ::testing::Test {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBPCF> Modulo;

    Partite()
    {
        // The two schema scripts must come before kDitta, which inserts into ProtPartite,
        // CfgMovScadenze and Scadenze without creating them.
        CreaDatabaseSQLite(File(), Risorsa("/schema/saldi_conti.sql") + QLatin1Char('\n') +
                                       Risorsa("/schema/partite.sql") + QLatin1Char('\n') +
                                       QLatin1String(kDitta));
        Apri(Db, "DittaPCF");
        Modulo = std::make_unique<TDMIBPCF>();
        Modulo->SetDatabase(&Db);
    }
    // The module is released while Db still exists. A test may already have reset it, and a second
    // reset of an empty pointer does nothing.
    ~Partite() override { Modulo.reset(); }
    // A real file rather than a database in memory, so that a second connection can open the same
    // data.
    QString File() const { return Dir.filePath(QStringLiteral("d.db")); }
    // Opens a connection on the fixture's file. Calls with different names give separate
    // connections to the same rows, which the test with two clients relies on.
    void Apri(TXDatabase &db, const char *nome)
    {
        db.SetDatabaseName(QLatin1String(nome));
        db.SetTipoDataBase(tdbSQLite);
        db.Params().SetValues(QStringLiteral("Database"), File());
        db.Open();
    }
    QVariant Valore(const QString &sql) { return Db.ValoreSQL(sql); }
    // Gives one text for the chosen rows, in key order and separated by spaces. The first argument
    // is an SQL expression worked out per row, so "KScadenze || ':' || KEffetto" yields "5:0 6:0
    // 7:0". Both arguments go into the statement as they are.
    QString Righe(const QString &colonne, const QString &where)
    {
        return Valore(QStringLiteral("SELECT group_concat(R, ' ') FROM (SELECT ") + colonne +
                      QStringLiteral(" AS R FROM Scadenze WHERE ") + where + QStringLiteral(" ORDER BY KScadenze)"))
            .toString();
    }
    // The statement's parameters as "Name=value", in the order of the text.
    static QString ValoriParametri(TXQuery *q)
    {
        QStringList r;
        for (const TParam &p : q->Params())
            r << p.Name + QLatin1Char('=') + p.Value().toString();
        return r.join(QLatin1Char(' '));
    }
    // The texts of all messages gathered so far. They pile up during a test, so a check on an
    // exact list needs either no earlier message or a clear() before it.
    QStringList Avvisi()
    {
        QStringList r;
        for (const auto &m : Ui.MessaggiPersonalizzati)
            r << m.testo;
        return r;
    }
    // A row of Scadenze being inserted, as a posting module fills it.
    std::unique_ptr<TXClientTable> RigaNuova(int tipo, const QString &tp, const QString &conto,
                                             const QString &movimento, int effetto = 0)
    {
        auto t = std::make_unique<TXClientTable>();
        t->SetDatabase(&Db);
        t->SetXTableName(QStringLiteral("Scadenze"));
        t->SetIndexFieldNames(QStringLiteral("KScadenze"));
        // No row of the company has key -1, so the table opens empty but with all its columns.
        t->SetXWhereVuoto(QStringLiteral("KScadenze = -1"));
        t->Open();
        // Only the fields that choose the configuration are filled. The amounts are left to
        // SetImportiScadenze, and the row is handed over without being posted.
        t->Append();
        t->FieldByName(QStringLiteral("TipoScadenza"))->SetAsInteger(tipo);
        t->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(tp);
        t->FieldByName(QStringLiteral("IdConto"))->SetAsString(conto);
        t->FieldByName(QStringLiteral("IdTipoMovimento"))->SetAsString(movimento);
        t->FieldByName(QStringLiteral("FlEffetto"))->SetAsInteger(effetto);
        return t;
    }
};

// The company starts from 7, 20 and 30 for customers, suppliers and accounts. Each draw raises the
// counter of its own kind by one and returns the new value.
TEST_F(Partite, ProtocolloPerTipoDiPartitaEdEsercizioMancante)
{
    TXClientTable *tab = dynamic_cast<TXClientTable *>(Modulo->DataSet(QStringLiteral("TProtPartite")));
    ASSERT_NE(tab, nullptr);
    // Two draws in a row give 8 and then 9, which shows that the first was stored and not merely
    // worked out.
    EXPECT_EQ(Modulo->CalcolaProtPartita(tab, 1, 2024), 8);
    EXPECT_EQ(Modulo->CalcolaProtPartita(tab, 1, 2024), 9);
    // The caller's table shows the row as it now stands.
    ASSERT_TRUE(tab->Active());
    EXPECT_EQ(tab->FieldByName(QStringLiteral("ProgrClienti"))->AsInteger(), 9);
    EXPECT_EQ(Modulo->CalcolaProtPartita(tab, 2, 2024), 21);
    EXPECT_EQ(Modulo->CalcolaProtPartita(tab, 3, 2024), 31);
    // Another kind: 0, nothing touched, nothing said.
    for (int tipo : {0, 4, -1})
        EXPECT_EQ(Modulo->CalcolaProtPartita(tab, tipo, 2024), 0) << tipo;
    // Read from the database rather than from the caller's table: two customer draws and one for
    // each of the others, with nothing added by the kinds 0, 4 and -1.
    EXPECT_EQ(Valore(QStringLiteral("SELECT ProgrClienti || '/' || ProgrFornitori || '/' || ProgrConti FROM "
                                    "ProtPartite")),
              QStringLiteral("9/21/31"));
    EXPECT_TRUE(Avvisi().isEmpty());
    // The company has no row for 2031, so the draw returns 0 and says why, naming the year.
    EXPECT_EQ(Modulo->CalcolaProtPartita(tab, 1, 2031), 0);
    EXPECT_EQ(Avvisi(), QStringList{QStringLiteral("Protocolli partite non trovati per l'esercizio <2031>")});
    // A pending edit of the caller's table is given up rather than written.
    tab->Locate(QStringLiteral("Esercizio"), 2024, {});
    tab->Edit();
    tab->FieldByName(QStringLiteral("ProgrClienti"))->SetAsInteger(500);
    // The stored counter was 9, so the answer is 10. Had the pending 500 been written, it would
    // have been 501.
    EXPECT_EQ(Modulo->CalcolaProtPartita(tab, 1, 2024), 10);
}

// A draw joins a transaction that the caller has already opened and neither commits nor ends it,
// so the number lives or falls with the caller's work.
TEST_F(Partite, ProtocolloNelleTransazioniDelChiamanteEAnnullato)
{
    TXClientTable *tab = dynamic_cast<TXClientTable *>(Modulo->DataSet(QStringLiteral("TProtPartite")));
    Db.StartTransaction();
    EXPECT_EQ(Modulo->CalcolaProtPartita(tab, 2, 2024), 21);
    // Inside the caller's transaction: undone with it.
    EXPECT_TRUE(Db.InTransaction());
    Db.Rollback();
    // After the rollback the supplier counter is back at 20, so the next draw would give 21 again.
    // A number is final only once the caller has committed.
    EXPECT_EQ(Valore(QStringLiteral("SELECT ProgrFornitori FROM ProtPartite")).toInt(), 20);
}

// Two clients on one file: while one holds the number it drew in its transaction, the other cannot
// draw (its update waits for the row and gives up: 0, never the same number); once the first has
// committed, the other draws the next one.
TEST_F(Partite, DueClientiNonPrendonoLoStessoNumero)
{
    TXDatabase altro;
    Apri(altro, "DittaPCF2");
    // A short wait for a locked database, so that the draw which is bound to be blocked gives up
    // quickly.
    altro.SetAttesaOccupato(50);
    // Declared after its connection, so it is destroyed before it.
    TDMIBPCF secondo;
    secondo.SetDatabase(&altro);
    TDataSet *tab1 = Modulo->DataSet(QStringLiteral("TProtPartite"));
    TDataSet *tab2 = secondo.DataSet(QStringLiteral("TProtPartite"));

    // The transaction keeps the first client's update uncommitted until the Commit below, and with
    // it the lock that stops another writer.
    Db.StartTransaction();
    EXPECT_EQ(Modulo->CalcolaProtPartita(tab1, 1, 2024), 8);
    // The other client reads the counter still at 7 but cannot take 8.
    EXPECT_EQ(altro.ValoreSQL(QStringLiteral("SELECT ProgrClienti FROM ProtPartite")).toInt(), 7);
    EXPECT_EQ(secondo.CalcolaProtPartita(tab2, 1, 2024), 0);
    Db.Commit();
    // Number 8 is now committed, so the second client goes on from there.
    EXPECT_EQ(secondo.CalcolaProtPartita(tab2, 1, 2024), 9);
    // The first client drew 8 but now gets 10: the number comes from the database each time, not
    // from the value it last held.
    EXPECT_EQ(Modulo->CalcolaProtPartita(tab1, 1, 2024), 10);
    EXPECT_EQ(Valore(QStringLiteral("SELECT ProgrClienti FROM ProtPartite")).toInt(), 10);
}

// The addition is done inside the UPDATE itself. Reading 7 first and writing 8 afterwards would
// let two clients read the same 7 and take the same number.
TEST(ContatoreProtocollo, IstruzioneUnica)
{
    EXPECT_EQ(IstruzioneIncrementoContatore(QStringLiteral("ProtPartite"), QStringLiteral("ProgrClienti"),
                                            QStringLiteral("Esercizio")),
              QStringLiteral("UPDATE ProtPartite SET ProgrClienti = ProgrClienti + 1 WHERE Esercizio = :Esercizio"));
}

// The kind of item, the movement and the bill flag choose a row of CfgMovScadenze, whose last
// three values say which of Dare, Avere and exposure receive the amount. The row ('RB', 1, 1, 0,
// 1, 1) sends -100 to Avere and exposure: the negative Avere becomes a Dare of 100, and the
// exposure stays at -100.
TEST_F(Partite, ImportiDaConfigurazione)
{
    // Cvl feeds the first three amounts and Div the three whose names end in Div. The two differ
    // in the customer cases, so a swap between the groups would show.
    struct Caso {
        int Tipo;
        const char *Tp, *Conto, *Movimento;
        int Effetto;
        double Cvl, Div;
        const char *Atteso; // Dare Avere Esposizione DareDiv AvereDiv EsposizioneDiv
    };
    const Caso casi[] = {
        {1, "CL", "C1", "RB", 0, 100, 110, "100 0 0 110 0 0"},
        // A negative amount goes to the other side, positive.
        {1, "CL", "C1", "RB", 0, -100, -110, "0 100 0 0 110 0"},
        {1, "CL", "C1", "AC", 0, -100, -110, "100 0 0 110 0 0"},
        // The exposure keeps its sign.
        {1, "CL", "C1", "RB", 1, -100, -110, "100 0 -100 110 0 -110"},
        {2, "FO", "F1", "BB", 0, 50, 50, "0 50 0 0 50 0"},
        // Accounts: FlTipoConto 6 reads as a customer, 2 as a supplier, 5 as neither.
        {3, "SC", "10", "GC", 0, 10, 10, "10 0 0 10 0 0"},
        {3, "SC", "12", "GC", 0, 10, 10, "0 10 10 0 10 10"},
        {3, "SC", "11", "GC", 0, 10, 10, "0 10 0 0 10 0"},
    };
    TDataSet *cfg = Modulo->DataSet(QStringLiteral("lkCfgMovScadenze"));
    for (const Caso &c : casi) {
        // A new row for each case, so that no amount of an earlier case can remain in it.
        auto t = RigaNuova(c.Tipo, QLatin1String(c.Tp), QLatin1String(c.Conto), QLatin1String(c.Movimento), c.Effetto);
        Modulo->SetImportiScadenze(t.get(), cfg, c.Cvl, c.Div);
        QStringList v;
        for (const char *n : {"Dare", "Avere", "Esposizione", "DareDiv", "AvereDiv", "EsposizioneDiv"})
            v << QString::number(t->FieldByName(QLatin1String(n))->AsFloat());
        // The six amounts are compared as one text, in the order of the names in the loop above.
        EXPECT_EQ(v.join(QLatin1Char(' ')), QLatin1String(c.Atteso)) << c.Movimento << ' ' << c.Conto << ' ' << c.Cvl;
        // Left in insert for the caller to post.
        EXPECT_EQ(t->State(), dsInsert);
    }
    EXPECT_TRUE(Avvisi().isEmpty());
}

// When no configuration matches, the amounts are set to zero and a warning names the movement. The
// row cannot keep figures from an earlier choice.
TEST_F(Partite, ImportiSenzaConfigurazioneAzzerati)
{
    struct Caso {
        int Tipo;
        const char *Tp, *Conto, *Movimento;
        int Effetto;
    };
    // An unknown movement; a known one with a bill flag it lacks; an account missing from the chart
    // keeps kind 3, which nothing configures.
    const Caso casi[] = {{1, "CL", "C1", "ZZ", 0}, {2, "FO", "F1", "BB", 1}, {3, "SC", "99", "GC", 0}};
    for (const Caso &c : casi) {
        // Each case expects exactly one warning, so those of the previous case must go first.
        Ui.MessaggiPersonalizzati.clear();
        auto t = RigaNuova(c.Tipo, QLatin1String(c.Tp), QLatin1String(c.Conto), QLatin1String(c.Movimento), c.Effetto);
        // One amount of each group starts at 7. Without this, the zeros checked below could be the
        // untouched values of a new row.
        t->FieldByName(QStringLiteral("Dare"))->SetAsFloat(7);
        t->FieldByName(QStringLiteral("EsposizioneDiv"))->SetAsFloat(7);
        Modulo->SetImportiScadenze(t.get(), nullptr, 100, 100);
        for (const char *n : {"Dare", "Avere", "Esposizione", "DareDiv", "AvereDiv", "EsposizioneDiv"})
            EXPECT_EQ(t->FieldByName(QLatin1String(n))->AsFloat(), 0) << n;
        EXPECT_EQ(Avvisi(), QStringList{QStringLiteral("Tipo movimento ") + QLatin1String(c.Movimento) +
                                        QStringLiteral(" non configurato")});
    }
}

// An instalment is settled when Dare equals Avere and no exposure is left. Totals of 200, 200 and
// 200 balance but still carry exposure, so the state is 0. The exposure flag looks at whether the
// total differs from zero, and a negative one such as -50 counts too.
TEST(StatoRata, DaiTotali)
{
    struct Caso {
        double Dare, Avere, Espos;
        int Stato, Esposizione;
    };
    const Caso casi[] = {
        {300, 300, 0, 1, 0}, {0, 0, 0, 1, 0}, {200, 200, 200, 0, 1}, {200, 100, 0, 0, 0},
        // Differences below the sixth decimal do not count.
        {100.0000001, 100, 0.0000004, 1, 0}, {100, 100, -50, 0, 1},
    };
    for (const Caso &c : casi) {
        const TStatoRata s = StatoDaTotali(c.Dare, c.Avere, c.Espos);
        EXPECT_EQ(s.FlStato, c.Stato) << c.Dare << ' ' << c.Avere << ' ' << c.Espos;
        EXPECT_EQ(s.FlEsposizione, c.Esposizione) << c.Dare << ' ' << c.Avere << ' ' << c.Espos;
    }
    // This mapping turns the type of an account into a kind of item. Account SC 10 has type 6 and
    // so takes the customer rows of the configuration.
    for (int t : {1, 3, 6})
        EXPECT_EQ(TipoPartitaDaTipoConto(t), 1);
    for (int t : {2, 4, 7})
        EXPECT_EQ(TipoPartitaDaTipoConto(t), 2);
    // Zero means neither customer nor supplier. It is also a kind that CfgMovScadenze can
    // configure, as the row for GC with 0 does.
    for (int t : {0, 5, 8, -1})
        EXPECT_EQ(TipoPartitaDaTipoConto(t), 0);
}

TEST_F(Partite, StatoESaldoDellaRata)
{
    // Values that no calculation gives, so an output left unwritten would be noticed.
    int stato = -5, espos = -5;
    Modulo->CalcoloStatoRata(1, 2024, 7, 1, stato, espos);
    // Instalment 1 has 330 on each side and no exposure, so it is settled.
    EXPECT_EQ(stato, 1);
    EXPECT_EQ(espos, 0);
    Modulo->CalcoloStatoRata(1, 2024, 7, 2, stato, espos);
    // Instalment 2 balances at 220 on each side, but the presented bill leaves an exposure of 220
    // and keeps it open.
    EXPECT_EQ(stato, 0);
    EXPECT_EQ(espos, 1);
    // No rows: null sums read as settled.
    Modulo->CalcoloStatoRata(1, 2024, 99, 1, stato, espos);
    EXPECT_EQ(stato, 1);
    EXPECT_EQ(espos, 0);
    // The bar marks where one line of the statement ends and the next begins, so both the text and
    // its division into lines are fixed here.
    EXPECT_EQ(Modulo->QCalcolaStato()->SQL().join(QLatin1Char('|')),
              QStringLiteral("SELECT SUM( S.DareDiv ) AS TotDare, |SUM( S.AvereDiv ) AS TotAvere, |SUM( "
                             "S.EsposizioneDiv ) AS TotEspos |FROM Scadenze S |WHERE S.TipoScadenza = :TipoScadenza "
                             "AND S.Esercizio = :Esercizio AND S.Protocollo = :Protocollo AND S.NumRata = :NumRata"));
    // The query keeps the parameters of the last call, the one for item 99.
    EXPECT_EQ(ValoriParametri(Modulo->QCalcolaStato()),
              QStringLiteral("TipoScadenza=1 Esercizio=2024 Protocollo=99 NumRata=1"));

    struct Caso {
        int Tipo, Protocollo, Rata;
        bool Divisa, Esposizione;
        double Saldo;
    };
    // A customer's balance is Dare less Avere, with the exposure added on request: 200 - 200 + 200
    // = 200, or 220 in the currency columns. A supplier's is Avere less Dare, 500 - 100 = 400,
    // even though row 6 carries an exposure of 40.
    const Caso casi[] = {
        {1, 7, 2, false, false, 0}, {1, 7, 2, false, true, 200}, {1, 7, 2, true, true, 220},
        {1, 8, 1, false, false, 90},
        // Suppliers: what is still owed, the exposure never added.
        {2, 20, 1, false, false, 400}, {2, 20, 1, false, true, 400},
        // Another kind: 0.
        {4, 7, 2, false, true, 0}, {0, 7, 2, false, true, 0},
    };
    for (const Caso &c : casi)
        EXPECT_DOUBLE_EQ(Modulo->CalcoloSaldoRata(c.Tipo, 2024, c.Protocollo, c.Rata, c.Divisa, c.Esposizione), c.Saldo)
            << c.Tipo << '/' << c.Protocollo << '/' << c.Rata << ' ' << c.Divisa << c.Esposizione;
    EXPECT_EQ(Modulo->QCalcolaSaldo()->SQL().at(3), QStringLiteral("FROM Scadenze S"));
    // The last case has kind 0, and its values are bound all the same. The result is 0 although
    // the query was prepared.
    EXPECT_EQ(ValoriParametri(Modulo->QCalcolaSaldo()),
              QStringLiteral("TipoScadenza=0 Esercizio=2024 Protocollo=7 NumRata=2"));
    // Back to the currency columns after the accounting ones.
    EXPECT_DOUBLE_EQ(Modulo->CalcoloSaldoRata(1, 2024, 7, 2, true, true), 220);
    // The column lines of the statement follow the flag of each call, so a call on one set of
    // columns does not fix the choice for the next.
    EXPECT_EQ(Modulo->QCalcolaSaldo()->SQL().at(0), QStringLiteral("SELECT SUM( S.DareDiv ) AS TotDare, "));
}

// The three digits after each key are the state, the exposure flag and the outcome. All rows start
// with outcome 5, so a changed last digit means that the outcome was written.
TEST_F(Partite, AggiornaStatoRata)
{
    // Given flags go on every row of the instalment; the outcome stays when it is negative.
    EXPECT_TRUE(Modulo->AggiornaStatoRata(1, 2024, 7, 2, 1, 0, -1));
    EXPECT_EQ(Righe(QStringLiteral("KScadenze || ':' || FlStato || FlEsposizione || EsitoEffetto"),
                    QStringLiteral("Protocollo = 7")),
              QStringLiteral("1:005 2:005 3:105 4:105"));
    // A negative flag: both worked out again; the outcome written when 0 or more.
    EXPECT_TRUE(Modulo->AggiornaStatoRata(1, 2024, 7, 2, -1, 0, 0));
    EXPECT_EQ(Righe(QStringLiteral("KScadenze || ':' || FlStato || FlEsposizione || EsitoEffetto"),
                    QStringLiteral("Protocollo = 7")),
              QStringLiteral("1:005 2:005 3:010 4:010"));
    // The negative flag is now the second one. The state passed as 0 is replaced by 1, since
    // instalment 1 is settled.
    EXPECT_TRUE(Modulo->AggiornaStatoRata(1, 2024, 7, 1, 0, -1, 3));
    EXPECT_EQ(Righe(QStringLiteral("KScadenze || ':' || FlStato || FlEsposizione || EsitoEffetto"),
                    QStringLiteral("Protocollo = 7")),
              QStringLiteral("1:103 2:103 3:010 4:010"));
    EXPECT_TRUE(Avvisi().isEmpty());
    auto *agg = dynamic_cast<TXQuery *>(Modulo->DataSet(QStringLiteral("QAggStatoRata")));
    ASSERT_NE(agg, nullptr);
    // The line for the outcome is present because the last call gave one. Its parameter must exist
    // only together with that line.
    EXPECT_EQ(agg->SQL(), (QStringList{"UPDATE Scadenze", "SET FlStato = :FlStato, FlEsposizione = :FlEsposizione",
                                       ", EsitoEffetto = :EsitoEffetto", "WHERE TipoScadenza = :TipoScadenza",
                                       "AND Esercizio = :Esercizio", "AND Protocollo = :Protocollo",
                                       "AND NumRata = :NumRata"}));
    // FlStato is 1 here while the caller passed 0, so the values bound are those worked out.
    EXPECT_EQ(ValoriParametri(agg),
              QStringLiteral("FlStato=1 FlEsposizione=0 EsitoEffetto=3 TipoScadenza=1 Esercizio=2024 Protocollo=7 "
                             "NumRata=1"));
    // Without an outcome the line is left out altogether, which is how the stored value survives.
    EXPECT_EQ(TDMIBPCF::SQLAggStatoRata(false),
              (QStringList{"UPDATE Scadenze", "SET FlStato = :FlStato, FlEsposizione = :FlEsposizione",
                           "WHERE TipoScadenza = :TipoScadenza", "AND Esercizio = :Esercizio",
                           "AND Protocollo = :Protocollo", "AND NumRata = :NumRata"}));
    // A refused update: the warning with the server's text, false.
    Db.ExecuteDirect(QStringLiteral("CREATE TRIGGER NoAgg BEFORE UPDATE ON Scadenze BEGIN SELECT RAISE(ABORT, "
                                    "'bloccato'); END"));
    // The trigger aborts any update of Scadenze, so the refusal comes from the database itself.
    // The method catches it and returns false instead of letting an exception reach the caller.
    EXPECT_FALSE(Modulo->AggiornaStatoRata(1, 2024, 7, 2, 1, 0, -1));
    ASSERT_EQ(Avvisi().size(), 1);
    EXPECT_TRUE(Avvisi().at(0).startsWith(QStringLiteral("Errore in aggiornamento stato scadenza. Errore: ")));
    EXPECT_TRUE(Avvisi().at(0).contains(QStringLiteral("bloccato")));
}

TEST_F(Partite, RaggruppaTutteLeRateDellaPartita)
{
    // The code is the year times 100000 plus the number: 2025 and 17 give 202500017. Both
    // instalments receive it, although the last argument names only instalment 2, so that argument
    // does not narrow the update.
    EXPECT_TRUE(Modulo->RaggruppaScadenze(2025, 17, 9, 1, 2024, 7, 2));
    // The condition takes in every row, so that the untouched ones are checked too: the supplier's
    // 5 and 6, and row 7, which is the same customer's item 8.
    EXPECT_EQ(Righe(QStringLiteral("KScadenze || ':' || KEffetto"), QStringLiteral("1 = 1")),
              QStringLiteral("1:202500017 2:202500017 3:202500017 4:202500017 5:0 6:0 7:0"));
    // The numbers stand in the text itself, unlike the state update, which binds parameters.
    EXPECT_EQ(TDMIBPCF::SQLRaggruppa(2025, 17, 1, 2024, 7),
              (QStringList{"UPDATE Scadenze", "SET ", " KEffetto = 202500017", "WHERE TipoScadenza = 1",
                           "AND Esercizio = 2024", "AND Protocollo = 7"}));
    Db.ExecuteDirect(QStringLiteral("CREATE TRIGGER NoAgg BEFORE UPDATE ON Scadenze BEGIN SELECT RAISE(ABORT, "
                                    "'bloccato'); END"));
    // A refused regrouping ends like a refused state update, with false and a single warning.
    EXPECT_FALSE(Modulo->RaggruppaScadenze(2025, 18, 0, 1, 2024, 7, 0));
    ASSERT_EQ(Avvisi().size(), 1);
    EXPECT_TRUE(Avvisi().at(0).contains(QStringLiteral("bloccato")));
}

TEST_F(Partite, InformazioniDellaScadenza)
{
    const TDateTime data = EncodeDate(2024, 3, 1);
    // An instalment is found by its account, document number and document date, not by item
    // number, which the caller need not know.
    ASSERT_TRUE(Modulo->LeggiInfoScadenza(1, QStringLiteral("CL"), QStringLiteral("C1"), QStringLiteral("15"), data, 2));
    TDataSet *q = Modulo->DataSet(QStringLiteral("XSQLInfoScadenza"));
    // Counts from the current row to the end and leaves the dataset there, so the fields have to
    // be read before calling it.
    const auto righe = [q] {
        int n = 0;
        for (; !q->Eof(); q->Next())
            ++n;
        return n;
    };
    // The bill row (FlEffetto 1) is left out; the VAT head of the causal's register is the one read.
    EXPECT_EQ(q->FieldByName(QStringLiteral("RagioneSociale"))->AsString(), QStringLiteral("Cliente uno"));
    // This is 41, the number of the accounting entry reached through KMovCon 70, and not 7, the
    // number of the item.
    EXPECT_EQ(q->FieldByName(QStringLiteral("Protocollo"))->AsInteger(), 41);
    // Entry 700 has two VAT heads, 99 in register type 4 and 12 in type 1. The causal FV belongs
    // to type 1, which selects 12.
    EXPECT_EQ(q->FieldByName(QStringLiteral("NRegistrazione"))->AsInteger(), 12);
    EXPECT_EQ(righe(), 1);
    // 0: every instalment; a collection (FlScadenza 2) counts too.
    ASSERT_TRUE(Modulo->LeggiInfoScadenza(1, QStringLiteral("CL"), QStringLiteral("C1"), QStringLiteral("15"), data, 0));
    // Rows 1, 2 and 3. Row 4 is the bill, and row 7 belongs to document 16.
    EXPECT_EQ(righe(), 3);
    // A number with a quote is a value like any other.
    EXPECT_FALSE(
        Modulo->LeggiInfoScadenza(1, QStringLiteral("CL"), QStringLiteral("C1"), QStringLiteral("1' OR '1'='1"), data, 0));
    // The same account and document under kind 2: no row matches, and the answer is false.
    EXPECT_FALSE(Modulo->LeggiInfoScadenza(2, QStringLiteral("CL"), QStringLiteral("C1"), QStringLiteral("15"), data, 0));
}

TEST_F(Partite, EffettoPerTipoPagamento)
{
    // The list of movement types is shared beyond this test, so it is emptied before use and again
    // at the end.
    TipiMovScadenza().Clear();
    // Each entry pairs a movement with its payment type. RX has type RI and TT has none.
    for (const char *r : {"RB=RB", "TR=TR", "CE=CE", "RI=RI", "RD=RD", "BB=BB", "RX=RI", "TT="})
        TipiMovScadenza().Add(QLatin1String(r));
    // The payment type decides, not the movement's own code: RX counts as a bill because its type
    // is RI.
    for (const char *t : {"RB", "TR", "CE", "RX"})
        EXPECT_TRUE(Modulo->IsEffetto(QLatin1String(t))) << t;
    // RD and BB have types that are not bills, TT has an empty one, and ZZ and the empty code are
    // not in the list. All of them give false rather than an error.
    for (const char *t : {"RD", "BB", "TT", "ZZ", ""})
        EXPECT_FALSE(Modulo->IsEffetto(QLatin1String(t))) << t;
    TipiMovScadenza().Clear();
}

TEST_F(Partite, RaggiuntoDaiServiziEPubblicati)
{
    RegistraClassiContabilita();
    ASSERT_NE(ServiziContabilita(), nullptr);
    IDMIBPCF *pcf = ServiziContabilita()->PCF();
    // The service hands out the module built by the fixture and does not make another. The cast is
    // needed because the interface part of the object may lie at a different address from the
    // object itself.
    ASSERT_EQ(pcf, static_cast<IDMIBPCF *>(Modulo.get()));
    ASSERT_TRUE(pcf->lkScadenze()->Locate(QStringLiteral("KScadenze"), 5, {}));
    EXPECT_EQ(pcf->lkScadenze()->FieldByName(QStringLiteral("IdDivisa"))->AsString(), QStringLiteral("EUR"));
    // The lookup's columns in the order the callers read them.
    EXPECT_EQ(pcf->lkScadenze()->Fields().at(1)->FieldName(), QStringLiteral("TipoScadenza"));
    EXPECT_EQ(pcf->lkScadenze()->Fields().at(9)->FieldName(), QStringLiteral("Dare"));
    // The name is written KMovcon while the column is KMovCon, so case plays no part in the
    // search. Rows 1 and 3 both hold 70, and the first one is found.
    ASSERT_TRUE(pcf->lkScadenze()->Locate(QStringLiteral("KMovcon"), 70, {}));
    EXPECT_EQ(pcf->lkScadenze()->FieldByName(QStringLiteral("KScadenze"))->AsInteger(), 1);
    for (const char *n : {"lkvBancheCF", "lkProtPartite", "QMaxRata", "lkDistinteEffetti", "qTotProvv"})
        EXPECT_NE(pcf->DataSetPubblico(QLatin1String(n)), nullptr) << n;
    // A dataset that is not published gives null, so a caller has to test the result before using
    // it.
    EXPECT_EQ(pcf->DataSetPubblico(QStringLiteral("lkConti")), nullptr);
    // Destroying the module also withdraws it from the services. From here on pcf points to a
    // destroyed object and must not be used.
    Modulo.reset();
    EXPECT_EQ(ServiziContabilita()->PCF(), nullptr);
}
} // namespace

// The counter and the instalment statements as SQL Server receives them.

TEST(PartiteSQLServer, IstruzioniComeTesto)
{
    using TDS = TServerTDSFinto;
    UiScriptata ui;
    // Declared before the connection and the module, so the server outlives both of them.
    TDS server;
    TXDatabase db;
    ImpostaDittaSQLServer(db, server, QStringLiteral("DittaPartiteTDS"));
    TDMIBPCF m;
    m.SetDatabase(&db);
    server.Risultato(QStringLiteral("UPDATE ProtPartite"), {{}, {{}}});
    server.Risultato(QStringLiteral("SELECT ProgrFornitori"), {{{QStringLiteral("ProgrFornitori"), TDS::tcIntero}}, {{21}}});
    // The 21 comes from the prepared reply to the SELECT, which shows that the number returned is
    // the one read back and not one worked out by the client.
    EXPECT_EQ(IncrementaProtocollo(db, QStringLiteral("ProtPartite"), QStringLiteral("ProgrFornitori"),
                                   QStringLiteral("Esercizio"), 2024, QStringLiteral("Protocolli partite non trovati")),
              21);
    // The order is part of the check. Raising the counter first takes the row, and the SELECT then
    // reads the value this client has just written.
    EXPECT_EQ(server.TestiUniformi(QStringLiteral("ProtPartite")),
              (QStringList{QStringLiteral("UPDATE ProtPartite SET ProgrFornitori = ProgrFornitori + 1 WHERE Esercizio = ?"),
                           QStringLiteral("SELECT ProgrFornitori FROM ProtPartite WHERE Esercizio = ?")}));
    EXPECT_EQ(server.RichiesteUniformi(QStringLiteral("UPDATE ProtPartite"))[0].Parametri, QVariantList{2024});

    const QList<TDS::TColonna> totali{{QStringLiteral("TotDare"), TDS::tcDecimale},
                                      {QStringLiteral("TotAvere"), TDS::tcDecimale},
                                      {QStringLiteral("TotEspos"), TDS::tcDecimale}};
    server.Risultato(QStringLiteral("SELECT SUM( S.DareDiv )"), {totali, {{500.0, 500.0, 0.0}}});
    // Both start at the opposite of the expected result, so unwritten outputs would fail the test.
    int stato = 0, espos = 1;
    m.CalcoloStatoRata(1, 2024, 7, 2, stato, espos);
    EXPECT_EQ(stato, 1);
    EXPECT_EQ(espos, 0);
    // The lines of the statement reach the server as one text, and the named parameters appear as
    // question marks.
    EXPECT_EQ(server.TestiUniformi(QStringLiteral("SUM( S.DareDiv )")),
              QStringList{QStringLiteral("SELECT SUM( S.DareDiv ) AS TotDare, SUM( S.AvereDiv ) AS TotAvere, SUM( "
                                         "S.EsposizioneDiv ) AS TotEspos FROM Scadenze S WHERE S.TipoScadenza = ? AND "
                                         "S.Esercizio = ? AND S.Protocollo = ? AND S.NumRata = ?")});
    // With question marks only the position links a value to its column, so the order of the list
    // matters as much as its content.
    EXPECT_EQ(server.RichiesteUniformi(QStringLiteral("SUM( S.DareDiv )"))[0].Parametri, (QVariantList{1, 2024, 7, 2}));

    // The flags' update: worked out first when asked, the outcome only when given.
    server.Risultato(QStringLiteral("UPDATE Scadenze"), {{}, {{}, {}}});
    // Only the record of requests is cleared. The prepared totals still answer, and the first
    // update below needs them to work out its flags.
    server.AzzeraRegistro();
    // The negative flag asks for the calculation. Totals of 500 and 500 without exposure give
    // state 1 and exposure 0, and the outcome 4 is sent with them.
    EXPECT_TRUE(m.AggiornaStatoRata(1, 2024, 7, 2, -1, 0, 4));
    // Both flags are given and the outcome is negative, so they go through as they are and the
    // statement has no outcome.
    EXPECT_TRUE(m.AggiornaStatoRata(2, 2025, 20, 1, 0, 1, -1));
    EXPECT_TRUE(ui.MessaggiPersonalizzati.isEmpty());
    EXPECT_EQ(server.TestiUniformi(QStringLiteral("UPDATE Scadenze")),
              (QStringList{QStringLiteral("UPDATE Scadenze SET FlStato = ?, FlEsposizione = ? , EsitoEffetto = ? WHERE "
                                          "TipoScadenza = ? AND Esercizio = ? AND Protocollo = ? AND NumRata = ?"),
                           QStringLiteral("UPDATE Scadenze SET FlStato = ?, FlEsposizione = ? WHERE TipoScadenza = ? "
                                          "AND Esercizio = ? AND Protocollo = ? AND NumRata = ?")}));
    const auto aggiornamenti = server.RichiesteUniformi(QStringLiteral("UPDATE Scadenze"));
    ASSERT_EQ(aggiornamenti.size(), 2);
    EXPECT_EQ(aggiornamenti[0].Parametri, (QVariantList{1, 0, 4, 1, 2024, 7, 2}));
    // Six values instead of seven: without the outcome, the keys of the instalment follow straight
    // after the two flags.
    EXPECT_EQ(aggiornamenti[1].Parametri, (QVariantList{0, 1, 2, 2025, 20, 1}));
}
