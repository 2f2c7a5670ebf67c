// Prices: the update of two derived price lists by three rules for 5,000 changed prices, against
// writing the same derived rows through the same kind of table in a plain loop with one transaction
// per list; and 10,000 price searches over 100,000 price-list rows, against the embedded search's
// SELECTs run alone.

#include "coppia_tempi.h"

#include "context/dmi_base.h"
#include "context/record_condivisi.h"
#include "context/record_ditta.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "registries/dmib_bas.h"
#include "context/elenco_modifiche_listino.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/segnalazioni.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

// The summary of the update is not shown while measuring.
class TfdlgSegnalazioniBench : public TfdlgSegnalazioni {
    Q_OBJECT
public:
    // Q_INVOKABLE exposes the constructor to the Qt meta-object system. That matters because
    // RegistraClasseDialogo receives a staticMetaObject, and a QMetaObject can only create objects
    // through constructors marked this way.
    Q_INVOKABLE explicit TfdlgSegnalazioniBench(QWidget *owner = nullptr) : TfdlgSegnalazioni(owner) {}
    // Returns at once without starting a modal loop, which would otherwise wait for a user and
    // stall the run. The value 1 equals QDialog::Accepted.
    int exec() override { return 1; }
};

// D1 and D2 name L1 in IdListinoRif, which makes them the derived lists, with keys 2 and 3. List 2
// has two rules, one for code C1 and one without a code, and list 3 has one. The INSERTs without
// column names fill by position, so a column added or moved in those tables must be matched in
// their VALUES. ListiniCF, ScontiCM, ContrattiT and ContrattiR stay empty, so a search for special
// prices, discounts or contracts finds nothing there.
const char *SchemaPrezziBench = R"(
CREATE TABLE Configurazioni (Modulo VARCHAR(4) NOT NULL, NumConfig VARCHAR(2) NOT NULL, Opzioni TEXT,
    PRIMARY KEY (Modulo, NumConfig));
CREATE TABLE Divise (IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, DsDivisa VARCHAR(30),
    FlMonetaUE SMALLINT NOT NULL DEFAULT 0, CambioEuro FLOAT NOT NULL DEFAULT 0,
    DecValore SMALLINT NOT NULL DEFAULT 2, DecPrezzo SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise VALUES ('EUR', 'Euro', 1, 1, 2, 2);
CREATE TABLE AliquoteIVA (IdIva VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, Aliquota DOUBLE PRECISION NOT NULL DEFAULT 0);
INSERT INTO AliquoteIVA VALUES ('22', 22);
CREATE TABLE TipiListino (IdListino VARCHAR(3) COLLATE NOCASE NOT NULL PRIMARY KEY, FlTipoListino VARCHAR(1) NOT NULL DEFAULT 'V');
INSERT INTO TipiListino VALUES ('L1', 'V'), ('D1', 'V'), ('D2', 'V');
CREATE TABLE Clienti (IdConto VARCHAR(8) COLLATE NOCASE NOT NULL PRIMARY KEY, IdZona VARCHAR(3) NOT NULL DEFAULT '',
    IdAttivita VARCHAR(3) NOT NULL DEFAULT '');
INSERT INTO Clienti VALUES ('C1', '', '');
CREATE TABLE Articoli (IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL PRIMARY KEY, IdUm1 VARCHAR(3) NOT NULL DEFAULT 'PZ',
    Prezzo DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto1 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto2 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto3 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto4 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto5 DOUBLE PRECISION NOT NULL DEFAULT 0,
    IdIva VARCHAR(3) NOT NULL DEFAULT '22', IdCategoriaP VARCHAR(3) NOT NULL DEFAULT '',
    IdCategoria VARCHAR(3) NOT NULL DEFAULT '', IdFornitore VARCHAR(8) NOT NULL DEFAULT '');
CREATE TABLE ListiniCF (IdContoTp VARCHAR(2) COLLATE NOCASE NOT NULL, IdConto VARCHAR(8) COLLATE NOCASE NOT NULL,
    IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL, IdUm VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    DataValidita DATETIME NOT NULL, DataFine DATETIME, IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR',
    Prezzo DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto1 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto2 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto3 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto4 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto5 DOUBLE PRECISION NOT NULL DEFAULT 0,
    PRIMARY KEY (IdContoTp, IdConto, IdProdotto, IdUm, DataValidita));
CREATE TABLE ScontiCM (IdContoTp VARCHAR(2) NOT NULL, IdConto VARCHAR(8) NOT NULL, IdCategoriaP VARCHAR(3) NOT NULL,
    DataV DATETIME NOT NULL, DataFine DATETIME, Sconto1 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto2 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto3 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto4 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto5 DOUBLE PRECISION NOT NULL DEFAULT 0);
CREATE TABLE ContrattiT (KContrattoT INTEGER NOT NULL PRIMARY KEY, IdContratto VARCHAR(10) NOT NULL DEFAULT '',
    IdDivisa VARCHAR(3) NOT NULL DEFAULT 'EUR', DataInizio DATETIME NOT NULL, DataFine DATETIME NOT NULL,
    FlQuantita SMALLINT NOT NULL DEFAULT 0);
CREATE TABLE ContrattiR (KContrattoT INTEGER NOT NULL, IdContoTp VARCHAR(2) NOT NULL DEFAULT '',
    IdConto VARCHAR(8) NOT NULL DEFAULT '', IdZona VARCHAR(3) NOT NULL DEFAULT '',
    IdAttivita VARCHAR(3) NOT NULL DEFAULT '', IdAgente VARCHAR(3) NOT NULL DEFAULT '');
CREATE TABLE Listini (KListino INTEGER PRIMARY KEY, IdListino VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '',
    IdDivisa VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT 'EUR', IdListinoRif VARCHAR(3) NOT NULL DEFAULT '',
    IdDivisaRif VARCHAR(3) NOT NULL DEFAULT '', IdConto VARCHAR(8) NOT NULL DEFAULT '',
    FlOrigine SMALLINT NOT NULL DEFAULT 0, FlCompresoIVA SMALLINT NOT NULL DEFAULT 0,
    FlCopiaSconti SMALLINT NOT NULL DEFAULT 0);
INSERT INTO Listini VALUES (1, 'L1', 'EUR', '', '', '', 0, 0, 0), (2, 'D1', 'EUR', 'L1', 'EUR', '', 0, 0, 0),
    (3, 'D2', 'EUR', 'L1', 'EUR', '', 0, 1, 0);
CREATE TABLE ListiniD (KListino INTEGER NOT NULL, IdProdotto VARCHAR(22) COLLATE NOCASE NOT NULL,
    IdUm VARCHAR(3) COLLATE NOCASE NOT NULL DEFAULT '', DataInizio DATETIME, DataFine DATETIME,
    Prezzo DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto1 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto2 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto3 DOUBLE PRECISION NOT NULL DEFAULT 0,
    Sconto4 DOUBLE PRECISION NOT NULL DEFAULT 0, Sconto5 DOUBLE PRECISION NOT NULL DEFAULT 0);
CREATE INDEX ListiniD_Chiave ON ListiniD (KListino, IdProdotto, IdUm, DataFine);
CREATE TABLE ListiniRegole (KListino INTEGER NOT NULL, FlTipoAgg SMALLINT NOT NULL DEFAULT 0,
    IdCodiceAgg VARCHAR(22) NOT NULL DEFAULT '', FlTipoAppl SMALLINT NOT NULL DEFAULT 0,
    Valore DOUBLE PRECISION NOT NULL DEFAULT 0, Percentuale DOUBLE PRECISION NOT NULL DEFAULT 0,
    FlTipoArrot SMALLINT NOT NULL DEFAULT 0, ValoreArrot DOUBLE PRECISION NOT NULL DEFAULT 0);
INSERT INTO ListiniRegole VALUES (2, 0, 'C1', 3, 0, 10, 1, 0.05), (2, -1, '', 2, 1.2, 0, 0, 0),
    (3, -1, '', 3, 0, 5, 0, 0);
)";

// A company of `prodotti` products priced in L1 and in the two lists derived from it.
struct TDittaBench {
    // Declared first so that it is destroyed last: the directory with the database file is removed
    // only after Db is gone.
    QTemporaryDir Dir;
    TXDatabase Db;
    // Declared after Db, so it is destroyed before it, and whatever it owns by then goes while the
    // database object still exists.
    QObject Proprietario;
    std::unique_ptr<TDMIBase> Contesto;
    // A plain pointer that this struct never deletes; the module is created with Proprietario as
    // argument.
    TDMIBbas *Modulo = nullptr;

    // The second argument is the number of lists that get rows in ListiniD, not in Listini, whose
    // three rows are fixed. With 5, keys 4 and 5 have price rows but no list header, so they only
    // make the table larger.
    explicit TDittaBench(int prodotti, int listini)
    {
        const QString file = Dir.filePath(QStringLiteral("prezzi.db"));
        // Product i gets the price 10 + i % 100, so P000042 costs 52, and the same price is copied
        // to each list. Even products take category C1 and odd ones C2, so half of them carry the
        // code named by the first rule of list 2. The two arg calls apply to the generated part
        // alone and fill %1 and %2, the lowest markers; a further arg call could reach the %06d of
        // printf.
        CreaDatabaseSQLite(
            file, QString::fromLatin1(SchemaPrezziBench) +
                      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < %1) "
                                     "INSERT INTO Articoli (IdProdotto, Prezzo, IdCategoriaP) SELECT printf('P%06d', i), "
                                     "10 + i % 100, CASE WHEN i % 2 = 0 THEN 'C1' ELSE 'C2' END FROM n;\n"
                                     "WITH RECURSIVE k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM k WHERE j < %2) "
                                     "INSERT INTO ListiniD (KListino, IdProdotto, IdUm, DataInizio, DataFine, Prezzo) "
                                     "SELECT j, IdProdotto, 'PZ', '2026-01-01 00:00:00', '2100-12-31 00:00:00', Prezzo "
                                     "FROM Articoli, k;\n")
                          .arg(prodotti)
                          .arg(listini));
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        // The path must be in the parameters before Open. The file already holds its tables and
        // rows here, since CreaDatabaseSQLite has run.
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        Modulo = InizializzaDMIBbas(&Proprietario);
        Modulo->SetDatabase(&Db);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        // ApplConfig is shared by the whole process, so these settings outlive the struct unless
        // the destructor puts them back.
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        ApplConfig.EsercizioEURO = 2002;
        // Registered under the name of the real dialog, so code that asks for TfdlgSegnalazioni by
        // name gets the silent one without knowing it.
        RegistraClasseDialogo(QStringLiteral("TfdlgSegnalazioni"), TfdlgSegnalazioniBench::staticMetaObject);
    }
    ~TDittaBench()
    {
        // Puts the real class back under its name, so that a later benchmark in the same process
        // does not inherit the silent dialog.
        RegistraClasseDialogo(QStringLiteral("TfdlgSegnalazioni"), TfdlgSegnalazioni::staticMetaObject);
        // Released by hand in the destructor body, before any member is destroyed, so the context
        // goes while the module, its owner and the open database are still there.
        Contesto.reset();
        // Returns to default values, not to those found on construction: settings made before this
        // struct was built are lost.
        ApplConfig = TApplConfig();
    }
};

// Builds the list of changes once, outside the timed part, then times the rule update against the
// hand-written loop. Both sides work on the same ListiniD rows and the same change list.
void BM_Prezzi_AggiornaDaRegole(benchmark::State &st)
{
    constexpr int Modifiche = 5000;
    // Three lists of 5,000 products give 15,000 rows in ListiniD: the base list and the two
    // derived from it.
    TDittaBench ditta(Modifiche, 3);
    // The same validity dates that the fixture stored, needed because the hand-written loop
    // locates rows by both dates.
    const TDateTime inizio = EncodeDate(2026, 1, 1), fine = EncodeDate(2100, 12, 31);
    TXElencoModificheListino elenco(nullptr, QStringLiteral("L1"), QStringLiteral("EUR"), QString(), QString(),
                                    QString(), QString());
    for (int i = 0; i < Modifiche; ++i) {
        auto *m = new TXModificheListino;
        m->FStatoOp = 101;
        // The old and new sides get the same product, unit and dates, so a change differs in price
        // alone and never moves a row to another key.
        for (TXListino *d : {m->FDatiOld, m->FDatiNew}) {
            // Pads to six digits to match the printf of the fixture: i = 42 gives P000042.
            d->IdProdotto = QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
            d->IdUm = QStringLiteral("PZ");
            d->DataInizio = inizio;
            d->DataFine = fine;
        }
        // The old price equals the stored one and the new price is 1 higher: for i = 42 they are
        // 52 and 53.
        m->FDatiOld->Prezzo = 10 + i % 100;
        m->FDatiNew->Prezzo = 11 + i % 100;
        elenco.Lista.append(m);
    }
    // The same rows written by hand: one table, one transaction per list.
    TXClientTable righe;
    righe.SetDatabase(&ditta.Db);
    righe.SetXTableName(QStringLiteral("ListiniD"));
    righe.SetIndexFieldNames(QStringLiteral("KListino;IdProdotto;IdUm;DataFine"));
    // List keys start at 1, so this condition matches no row.
    righe.SetXWhereVuoto(QStringLiteral("KListino = -1"));
    // Converted once here, so the conversion is not charged to the loop being timed.
    const QVariant dataInizio = QDateTimeDaData(inizio), dataFine = QDateTimeDaData(fine);
    TCoppiaTempi tempi;
    bool ok = true;
    for (auto _ : st) {
        // The first lambda is the code under test and the second the reference. The call stands
        // before && ok, so the update still runs after an earlier failure and the failure is
        // remembered.
        tempi.Misura(
            st, [&] { ok = ditta.Modulo->AggiornaPrezziDaRegole(&elenco, EncodeDate(2026, 3, 2)) && ok; },
            [&] {
                // The keys of D1 and D2. With 5,000 changes for each, one pass posts 10,000 rows.
                for (int k : {2, 3}) {
                    ditta.Db.StartTransaction();
                    for (const TXModificheListino *m : elenco.Lista) {
                        // The search uses the old side of the change and both dates. The loop
                        // writes back the same DataFine, so the key stays valid for the next
                        // iteration.
                        righe.Locate(QStringLiteral("KListino;IdProdotto;IdUm;DataInizio;DataFine"),
                                     QVariantList{k, m->FDatiOld->IdProdotto, m->FDatiOld->IdUm, dataInizio, dataFine},
                                     {});
                        righe.Edit();
                        righe.FieldByName(QStringLiteral("DataFine"))->SetAsVariant(dataFine);
                        // A fixed factor in place of the rules: 53 becomes 58.3 in both lists. The
                        // prices are not compared with those of the update, because this loop only
                        // stands for the cost of writing the rows.
                        righe.FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(m->FDatiNew->Prezzo * 1.1);
                        righe.Post();
                    }
                    ditta.Db.Commit();
                }
            });
    }
    if (!ok)
        st.SkipWithError("aggiornamento non riuscito");
    // The count passed is that of the changed prices, not of the derived rows, which are twice as
    // many.
    tempi.Pubblica(st, Modifiche);
}
// UseManualTime takes the reported time from the benchmark's own measurement instead of the whole
// loop, which here holds both sides. Iterations(2) fixes the number of passes, so the library does
// not look for one itself.
BENCHMARK(BM_Prezzi_AggiornaDaRegole)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Prezzi_LeggiPrezzoSconti(benchmark::State &st)
{
    // 20,000 products in 5 lists make the 100,000 rows to search.
    constexpr int Ricerche = 10000, Prodotti = 20000, Listini = 5;
    TDittaBench ditta(Prodotti, Listini);
    // Lists 2 and 3 become L2 and L3, codes that TipiListino does not hold, while L1, the list
    // searched below, keeps its name.
    ditta.Db.ExecuteDirect(QStringLiteral("UPDATE Listini SET IdListino = 'L' || KListino WHERE KListino > 1"));
    // Doubling i visits the even products from P000000 to P019998, each once in the 10,000
    // searches. Even products have category C1, which is why the reference can bind that category
    // as a constant.
    const auto codice = [](int i) { return QStringLiteral("P%1").arg(i * 2 % Prodotti, 6, 10, QLatin1Char('0')); };
    // The same day as DataTest below, in the text form of the stored dates. SQLite compares these
    // values as text, so the format must match to the character.
    const QString giorno = QStringLiteral("2026-03-02 00:00:00");
    // The statements the embedded search runs for an account without special prices or contract.
    const QStringList istruzioni{
        QStringLiteral("SELECT * FROM ListiniCF WHERE IdContoTp = ? AND IdConto = ? AND IdProdotto = ? "
                       "AND DataValidita <= ? AND ( DataFine IS NULL OR DataFine >= ? ) AND IdDivisa IN ( ?, ? ) "
                       "ORDER BY CASE WHEN IdDivisa = ? THEN 0 ELSE 1 END, "
                       "CASE WHEN IdUm = ? THEN 0 ELSE 1 END, DataValidita DESC LIMIT 1"),
        QStringLiteral("SELECT * FROM Clienti WHERE IdConto = ?"),
        QStringLiteral("SELECT T.KContrattoT, T.FlQuantita, R.IdContoTp, R.IdConto, R.IdZona, R.IdAttivita, R.IdAgente "
                       "FROM ContrattiT T INNER JOIN ContrattiR R ON R.KContrattoT = T.KContrattoT "
                       "WHERE T.IdDivisa = ? AND T.DataInizio <= ? AND T.DataFine >= ? AND "
                       "R.IdContoTp = ? AND R.IdConto = ? ORDER BY T.KContrattoT LIMIT 1"),
        QStringLiteral("SELECT D.*, L.IdDivisa AS DivisaListino FROM ListiniD D "
                       "INNER JOIN Listini L ON L.KListino = D.KListino "
                       "INNER JOIN TipiListino T ON T.IdListino = L.IdListino "
                       "WHERE L.IdListino = ? AND L.IdDivisa IN ( ?, ? ) AND D.IdProdotto = ? "
                       "AND ( D.DataInizio IS NULL OR D.DataInizio <= ? ) "
                       "AND ( D.DataFine IS NULL OR D.DataFine >= ? ) AND T.FlTipoListino = 'V' "
                       "ORDER BY CASE WHEN L.IdDivisa = ? THEN 0 ELSE 1 END, "
                       "CASE WHEN D.IdUm = ? THEN 0 ELSE 1 END, D.DataInizio DESC LIMIT 1"),
        QStringLiteral("SELECT * FROM Articoli WHERE IdProdotto = ?"),
        QStringLiteral("SELECT * FROM ScontiCM WHERE IdContoTp = ? AND IdConto = ? AND "
                       "IdCategoriaP = ? AND DataV <= ? AND ( DataFine IS NULL OR DataFine >= ? ) "
                       "ORDER BY DataV DESC LIMIT 1")};
    TCoppiaTempi tempi;
    // The two sums are compared exactly. This works because the prices are whole numbers, which a
    // double adds without rounding: the even products average 59, so 10,000 of them give 590,000.
    double somma = 0, attesa = 0;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                somma = 0;
                // Filled once for the whole pass; between searches only the product changes.
                TXParamLeggiPrezzoListino r;
                r.Inizializza();
                r.IdContoTp = QStringLiteral("CL");
                r.IdConto = QStringLiteral("C1");
                r.IdListino = QStringLiteral("L1");
                r.IdDivisa = QStringLiteral("EUR");
                r.DataTest = EncodeDate(2026, 3, 2);
                r.FlClasse = 1;
                r.FlTipoRicerca = 1;
                r.IdUm = QStringLiteral("PZ");
                r.FattConv = 1;
                TDatiListino d;
                for (int i = 0; i < Ricerche; ++i) {
                    r.IdProdotto = codice(i);
                    ditta.Modulo->LeggiPrezzoSconti(r, d);
                    // Adding up the price lets the check after the measurement notice a search
                    // that returned something else.
                    somma += d.Prezzo;
                }
            },
            [&] {
                attesa = 0;
                for (int i = 0; i < Ricerche; ++i) {
                    const QString p = codice(i);
                    // One list of values for each statement, in the order of its question marks.
                    // They are rebuilt for each product, inside the timed part.
                    const QVariantList valori[] = {
                        {QStringLiteral("CL"), QStringLiteral("C1"), p, giorno, giorno, QStringLiteral("EUR"),
                         QStringLiteral("EUR"), QStringLiteral("EUR"), QStringLiteral("PZ")},
                        {QStringLiteral("C1")},
                        {QStringLiteral("EUR"), giorno, giorno, QStringLiteral("CL"), QStringLiteral("C1")},
                        {QStringLiteral("L1"), QStringLiteral("EUR"), QStringLiteral("EUR"), p, giorno, giorno,
                         QStringLiteral("EUR"), QStringLiteral("PZ")},
                        {p},
                        {QStringLiteral("CL"), QStringLiteral("C1"), QStringLiteral("C1"), giorno, giorno}};
                    for (int s = 0; s < istruzioni.size(); ++s) {
                        // A new query is prepared for each statement of each product, 60,000 in
                        // one pass, so preparation is part of the reference cost.
                        QSqlQuery q(ditta.Db.Connessione());
                        q.prepare(istruzioni[s]);
                        for (const QVariant &v : valori[s])
                            q.addBindValue(v);
                        q.exec();
                        // next() stands first in the condition so that a row is fetched for each
                        // of the six statements, although only the list price is added.
                        if (q.next() && s == 3)
                            attesa += q.value(QStringLiteral("Prezzo")).toDouble();
                    }
                }
            });
        // Compared at each iteration, since both lambdas restart their sum from zero.
        if (somma != attesa)
            st.SkipWithError("prezzi diversi");
    }
    tempi.Pubblica(st, Ricerche);
}
BENCHMARK(BM_Prezzi_LeggiPrezzoSconti)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

#include "bench_prezzi.moc"
