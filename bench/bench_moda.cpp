// The apparel module's two document-wide passes must cost little beyond reading what they read:
// the unpriced-details check of a delivery note of 2,000 rows with 10 details each (half without a
// price) against its row query and one detail query per row run alone; the embedded company's
// size-grid rows of the same delivery note against reading its rows and their quantity details.

#include "coppia_tempi.h"

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/righe_documento.h"
#include "context/servizi_registri.h"
#include "data/connection.h"
#include "data/parametri.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ditta_bench.h"
#include "erp/apparel/dmis_mbas.h"
#include "percorsi_prova.h"

#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{
QString RisorsaModaBench(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// The two constants feed both the SQL scripts and the expected totals, so data and checks change
// together: 2,000 * 10 = 20,000 details. A row needs at least two details, or some rows would have
// none without a price.
constexpr int RigheModaBench = 2000;
constexpr int DettagliModaBench = 10;

// The products' apparel test as the registries give it: the product's row read once.
class RegistriModaBench : public IServiziRegistri {
public:
    QHash<QString, bool> Moda;
    bool MBASTestProdotto(int, const QString &prodotto) override { return Moda.value(prodotto); }
};

// Dir comes first so that it is destroyed last, after the two connections whose files it holds.
// Registri is a member because its address is installed outside this struct and must stay valid
// until the destructor withdraws it.
struct TDittaModaBench {
    QTemporaryDir Dir;
    TXDatabase Db, Locale;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMIMBas> Modulo;
    RegistriModaBench Registri;

    TDittaModaBench()
    {
        const QString file = Dir.filePath(QStringLiteral("moda.db"));
        CreaDatabaseSQLite(file, RisorsaModaBench("/schema/azienda.sql") + QLatin1Char('\n') +
                                     RisorsaModaBench("/schema/magazzino.sql") + QStringLiteral(R"(
INSERT INTO VMSettori (IdSettore, DsSettore, IdDimensioneT) VALUES ('A', 'Abbigliamento', 'TG');
INSERT INTO VMDimensioniD (IdDimensioneT, IdDimensione, NumSequenza, IdDimensioneD) VALUES
    ('TG', 'NUM', 1, '38'), ('TG', 'NUM', 2, '40'), ('TG', 'NUM', 3, '42'), ('TG', 'NUM', 4, '44'), ('TG', 'NUM', 5, '46');
INSERT INTO TipiRigo (TipoRigo, DsTipoRigo) VALUES (1, 'Prodotto');
INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlProdotto) VALUES (0, 1, 1);
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 50)
INSERT INTO Articoli (IdProdotto, DsProdotto, IdSettore, IdDimensione, FlTipoGestionePrezzo)
SELECT printf('CAPO%03d', I), 'Capo ' || I, 'A', 'NUM', 2 FROM N;
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < {R})
INSERT INTO BolleCliRighe (KBolleCliT, NumOrdine, KBolleCliR, IdProdotto, Quantita)
SELECT 1, I, I, printf('CAPO%03d', 1 + I % 50), {D} FROM N;
WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < {R} * {D} - 1)
INSERT INTO DettQtaDoc (KDettQta, FlTipoDocumento, KTestaDoc, KRigoDoc, IdVariante, IdDimensioneD, Quantita)
SELECT I + 1, 0, 1, 1 + I / {D}, 'A V' || (I % 2), printf('%d', 38 + 2 * (I % 5)), 1 FROM N;
)")
                                         .replace(QStringLiteral("{R}"), QString::number(RigheModaBench))
                                         .replace(QStringLiteral("{D}"), QString::number(DettagliModaBench)));
        ApriDittaBench(Db, file);

        const QString locale = Dir.filePath(QStringLiteral("locale.db"));
        // The same rows and details in the local database, here with prices: (I % 2) * 10 is 0 for
        // even details and 10 for odd ones, so five details of each row have no price. {R} and {D}
        // are replaced as text, which leaves the percent signs of printf and of the remainders
        // alone.
        CreaDatabaseSQLite(locale, RisorsaModaBench("/schema/locale.sql") + QStringLiteral(R"(
CREATE TABLE t_RigheBolleCli (KBolleCliT INTEGER, NumOrdine INTEGER, KBolleCliR INTEGER, TipoRigo SMALLINT,
    IdProdotto VARCHAR(22), Stato SMALLINT);
WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < {R})
INSERT INTO t_RigheBolleCli SELECT 1, I, I, 1, printf('CAPO%03d', 1 + I % 50), 0 FROM N;
WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I < {R} * {D} - 1)
INSERT INTO t_BolleCliDet (KDettQta, KRigoDoc, IdVariante, IdDimensioneD, Prezzo, Stato)
SELECT I + 1, 1 + I / {D}, 'A V' || (I % 2), printf('%d', 38 + 2 * (I % 5)), (I % 2) * 10, 0 FROM N;
)")
                                              .replace(QStringLiteral("{R}"), QString::number(RigheModaBench))
                                              .replace(QStringLiteral("{D}"), QString::number(DettagliModaBench)));
        Locale.SetDatabaseName(QStringLiteral("LocalDatabase"));
        Locale.SetTipoDataBase(tdbLocale);
        Locale.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Locale.Params().SetValues(QStringLiteral("Database"), locale);
        Locale.Open();

        // The padding must match printf('CAPO%03d') in the scripts: a product not found in the
        // hash is answered with false, as not apparel.
        for (int i = 1; i <= 50; ++i)
            Registri.Moda.insert(QStringLiteral("CAPO%1").arg(i, 3, 10, QLatin1Char('0')), true);
        InstallaServiziRegistri(&Registri);
        UtenteCorrente().Moduli = TStringList(QStringList{QStringLiteral("MBAS")});
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        if (ConfigDitta)
            ConfigDitta->Clear();
        // Filled once the databases are open, and emptied in the destructor so that the next
        // fixture does not find the row types of this one.
        InizializzaCacheTipiRigoDoc();
        Modulo = std::make_unique<TDMIMBas>();
        Modulo->SetDatabase(&Db);
    }
    ~TDittaModaBench()
    {
        // The module goes first, while the context, the services and the user it was created with
        // are still in place. The services pointer is withdrawn before Registri is destroyed, and
        // the shared user is reset for the benchmarks that follow.
        Modulo.reset();
        SvuotaCacheTipiRigoDoc();
        Contesto.reset();
        InstallaServiziRegistri(nullptr);
        UtenteCorrente() = TUtenteCorrente();
    }
};

void BM_Moda_ControlloPrezziDettagli(benchmark::State &st)
{
    TDittaModaBench ditta;
    TCoppiaTempi tempi;
    TXSQLDataSet righe, dettagli;
    righe.SetSQLConnection(&ditta.Locale);
    righe.SetCommandText(QStringLiteral("SELECT * FROM t_RigheBolleCli WHERE Stato < 3 AND IdProdotto <> ''"));
    dettagli.SetSQLConnection(&ditta.Locale);
    dettagli.SetCommandText(
        QStringLiteral("SELECT * FROM t_BolleCliDet WHERE KRigoDoc = :KRigo AND Stato < 3 AND Prezzo = 0"));
    bool ok = true;
    for (auto _ : st) {
        QString msg;
        int letti = 0;
        tempi.Misura(
            st, [&] { ditta.Modulo->VMCheckPrezziDettagliDaDoc(0, msg, nullptr); },
            [&] {
                righe.Open();
                for (; !righe.Eof(); righe.Next()) {
                    // Closed before the parameter changes, so that the next Open() runs the
                    // statement again for the new row.
                    dettagli.Close();
                    dettagli.Params.ParamByName(QStringLiteral("KRigo"))
                        .SetAsInteger(righe.FieldByName(QStringLiteral("KBolleCliR"))->AsInteger());
                    dettagli.Open();
                    for (; !dettagli.Eof(); dettagli.Next())
                        ++letti;
                }
                dettagli.Close();
                righe.Close();
            });
        // Half of the 20,000 details have price zero, so letti must be 10,000; the message must
        // name a product once per row, 2,000 times. ok is kept across rounds, so one failure marks
        // the later ones too.
        ok = ok && letti == RigheModaBench * DettagliModaBench / 2 &&
             msg.count(QStringLiteral("Prodotto <")) == RigheModaBench;
        if (!ok)
            st.SkipWithError("controllo dei prezzi non riuscito");
    }
    tempi.Pubblica(st, RigheModaBench);
}
BENCHMARK(BM_Moda_ControlloPrezziDettagli)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Moda_RigheTaglieSQLite(benchmark::State &st)
{
    TDittaModaBench ditta;
    TCoppiaTempi tempi;
    TXQuery testa;
    testa.UsaDizionario = false;
    testa.SetDatabase(&ditta.Db);
    // A header of one row whose key, 1, is the KBolleCliT of the rows inserted by the fixture. It
    // stays open across the rounds.
    testa.SetSQL(QStringLiteral("SELECT 1 AS KBolleCliT"));
    testa.Open();
    bool ok = true;
    for (auto _ : st) {
        double letti = 0;
        tempi.Misura(
            st, [&] { ok = ditta.Modulo->VMRegistraDettaglioMulti(0, 1, &testa) && ok; },
            [&] {
                // Plain forward-only queries on the connection the module uses: rows are passed
                // once and not kept, so the reference carries little beyond the reading itself.
                QSqlQuery righe(ditta.Db.Connessione());
                righe.setForwardOnly(true);
                righe.exec(QStringLiteral("SELECT KBolleCliR, IdProdotto, 0 FROM BolleCliRighe WHERE KBolleCliT = 1 AND "
                                          "IdProdotto <> ''"));
                QSqlQuery dettagli(ditta.Db.Connessione());
                dettagli.setForwardOnly(true);
                dettagli.prepare(QStringLiteral("SELECT IdVariante, Quantita, IdDimensioneD FROM DettQtaDoc WHERE "
                                                "FlTipoDocumento = 0 AND KTestaDoc = 1 AND KRigoDoc = ? ORDER BY KDettQta"));
                while (righe.next()) {
                    // After exec() positional binding starts again from the first marker, so one
                    // prepared statement serves all the rows; finish() releases its cursor before
                    // the next run.
                    dettagli.addBindValue(righe.value(0));
                    dettagli.exec();
                    while (dettagli.next())
                        letti += dettagli.value(1).toDouble();
                    dettagli.finish();
                }
            });
        // Both sides must reach 20,000. The sum covers the whole table, so it also checks that a
        // new round replaces the rows of the same document: had they been added, the second round
        // would give 40,000.
        ok = ok && letti == RigheModaBench * DettagliModaBench &&
             ditta.Db.ValoreSQL(QStringLiteral("SELECT SUM(QtaTotale) FROM VMBolleCliRigheDTG")).toInt() ==
                 RigheModaBench * DettagliModaBench;
        if (!ok)
            st.SkipWithError("righe per taglia non riuscite");
    }
    tempi.Pubblica(st, RigheModaBench);
}
BENCHMARK(BM_Moda_RigheTaglieSQLite)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
