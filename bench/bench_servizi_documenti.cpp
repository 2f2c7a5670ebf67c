// The document services: the renumbering of a document's 5,000 rows against posting the same
// numbers in a plain loop, and the OSS coherence check of 4,000 rows against reading the rows and
// locating their VAT codes alone.

#include "coppia_tempi.h"

#include "context/dmi_base.h"
#include "context/righe_documento.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "data/tabella.h"
#include "data/valori_campo.h"
#include "documents/services/dmis_bas.h"
#include "percorsi_prova.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

// Returns the whole file as one UTF-8 text, so that the constructor below can append its own
// tables and rows to the schema and hand over a single script.
QString SchemaServiziDocumenti(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// A temporary company for one benchmark. The order of the members matters: they are destroyed in
// reverse, so the database object goes before the directory that holds its file. The two modules
// are released earlier still, in the destructor's body.
struct TDittaServiziDocumenti {
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMISBas> Modulo;

    TDittaServiziDocumenti()
    {
        const QString file = Dir.filePath(QStringLiteral("documenti.db"));
        // RigheBench gets 5,000 keys with the numbers reversed: key 1 holds 5000 and key 5000
        // holds 1, so no row starts with its own key as its number. Every tenth key has state 3,
        // the others 1 when odd and 0 when even: 500, 2,500 and 2,000 rows. The VAT codes run from
        // O00 to O59, all flagged 1.
        CreaDatabaseSQLite(file, SchemaServiziDocumenti("/schema/azienda.sql") + QStringLiteral(R"(
CREATE TABLE RigheBench (KRigo INTEGER NOT NULL PRIMARY KEY, NumeroRigo INTEGER NOT NULL DEFAULT 0,
    Stato SMALLINT NOT NULL DEFAULT 0);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)
INSERT INTO RigheBench (KRigo, NumeroRigo, Stato) SELECT i, 5001 - i, CASE WHEN i % 10 = 0 THEN 3 ELSE i % 2 END FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < 60)
INSERT INTO AliquoteIVA (IdIva, FlRiservatoOSS) SELECT printf('O%02d', i), 1 FROM n;
INSERT INTO TipiRigo (TipoRigo, DsTipoRigo) VALUES (1, 'Prodotto'), (2, 'Descrizione');
INSERT INTO TipiRigoCfg (FlTipoDocumento, TipoRigo, FlClasseRigo) VALUES (1, 1, 0), (1, 2, 2);
)"));
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Modulo.reset(CreaDataModule<TDMISBas>(nullptr));
        Modulo->SetDatabase(&Db);
        // Called only once the row types are in the file and the connection is open. The
        // destructor empties the cache again, so that the next company built in this process
        // starts without these row types.
        InizializzaCacheTipiRigoDoc();
    }
    ~TDittaServiziDocumenti()
    {
        SvuotaCacheTipiRigoDoc();
        Modulo.reset();
        Contesto.reset();
    }
};

void BM_ServiziDocumenti_RicalcoloNumeroRighe(benchmark::State &st)
{
    constexpr int Righe = 5000;
    TDittaServiziDocumenti ditta;
    TXTable righe, riferimento;
    // Both tables open the same RigheBench, so each side works on rows the other has already
    // renumbered. After the first pass no row is left at state 0, and later passes change no
    // state.
    for (TXTable *t : {&righe, &riferimento}) {
        t->SetDatabase(&ditta.Db);
        t->SetTableName(QStringLiteral("RigheBench"));
    }
    TCoppiaTempi tempi;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                if (!ditta.Modulo->RicalcoloNumeroRighe(&righe))
                    st.SkipWithError("rinumerazione non riuscita");
            },
            [&] {
                // The same walk and posts, the state rule written out.
                riferimento.Close();
                riferimento.Open();
                int numero = 1;
                TField *stato = riferimento.FieldByName(QStringLiteral("Stato"));
                TField *rigo = riferimento.FieldByName(QStringLiteral("NumeroRigo"));
                for (riferimento.First(); !riferimento.Eof(); riferimento.Next()) {
                    // Rows at state 3 or above keep their number and do not use one up. In key
                    // order, keys 1 to 9 get 1 to 9, key 10 is passed over and key 11 gets 10; the
                    // last number given is 4500.
                    if (stato->AsInteger() >= 3)
                        continue;
                    riferimento.Edit();
                    rigo->SetAsInteger(numero++);
                    if (stato->AsInteger() == 0)
                        stato->SetAsInteger(1);
                    riferimento.Post();
                }
            });
    }
    righe.Close();
    riferimento.Close();
    tempi.Pubblica(st, Righe);
}
BENCHMARK(BM_ServiziDocumenti_RicalcoloNumeroRighe)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_ServiziDocumenti_CoerenzaAliquoteIva(benchmark::State &st)
{
    constexpr int Righe = 4000;
    TDittaServiziDocumenti ditta;
    TXCustomClientDataSet testa, righe;
    testa.FieldDefs.Add(QStringLiteral("IdCausale"), ftWideString, 3);
    testa.CreateDataSet();
    testa.AppendRecord({QString()});
    righe.FieldDefs.Add(QStringLiteral("TipoRigo"), ftInteger);
    righe.FieldDefs.Add(QStringLiteral("IdIva"), ftWideString, 3);
    righe.FieldDefs.Add(QStringLiteral("Stato"), ftInteger);
    righe.CreateDataSet();
    // The codes cycle through the 60 in the table, so each Locate finds its row. Row 7, for
    // example, is type 1, code O07, state 3.
    for (int i = 0; i < Righe; ++i)
        righe.AppendRecord({i % 9 == 0 ? 2 : 1, QStringLiteral("O%1").arg(i % 60, 2, 10, QLatin1Char('0')), i % 4});
    // The rows and the codes read alone: the same statement, the same locates.
    TXQuery codici;
    codici.SetDatabase(&ditta.Db);
    // SQLite ignores case in table names, so this is the table filled above as AliquoteIVA.
    codici.SetSQL(QStringLiteral("SELECT IdIva, FlRiservatoOSS FROM AliquoteIva"));
    TCoppiaTempi tempi;
    qint64 somma = 0;
    QString errore;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                if (!ditta.Modulo->ControllaCoerenzaAliquoteIva(1, 1, &testa, &righe, errore))
                    st.SkipWithError("documento incoerente");
            },
            [&] {
                codici.Close();
                codici.Open();
                for (righe.First(); !righe.Eof(); righe.Next()) {
                    // State 3 takes out 1,000 rows and type 2 takes out 445, with 111 in both
                    // groups, so 2,666 of the 4,000 rows reach the Locate.
                    if (InteroCampo(&righe, QStringLiteral("Stato")) == 3 || InteroCampo(&righe, QStringLiteral("TipoRigo")) == 2)
                        continue;
                    if (codici.Locate(QStringLiteral("IdIva"), TestoCampo(&righe, QStringLiteral("IdIva")), {}))
                        somma += InteroCampo(&codici, QStringLiteral("FlRiservatoOSS"));
                }
                codici.Close();
            });
    }
    // Without a use of the sum the compiler would be free to drop the additions that feed it.
    benchmark::DoNotOptimize(somma);
    tempi.Pubblica(st, Righe);
}
BENCHMARK(BM_ServiziDocumenti_CoerenzaAliquoteIva)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace
