// The till's loyalty bonuses and lowered total must grow with the sale, not faster: a sale of 5,000
// rows of 1,000 products under 200 rules against one of 500 rows of 100 products, and the prices of
// 2,000 rows lowered against 200.

#include "coppia_tempi.h"

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/script_sql.h"
#include "erp/retail/dmis_ved.h"
#include "percorsi_prova.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{
// Returns the whole schema script as UTF-8 text.
QString SchemaVedBench(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// A shop with a loyalty card, its bonus rules and the sales module, over a temporary SQLite file.
// The sales themselves are never stored there: the benchmarks pass them as in-memory datasets.
struct TDittaVedBench {
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TDMISVed> Modulo;
    // Taken before the constructor body changes the global settings, and put back by the
    // destructor.
    TApplConfig ApplPrima = ApplConfig;

    TDittaVedBench()
    {
        // 200 rules: two thresholds for each of 100 products spread over the 1,000 codes.
        QStringList regole;
        // The ruled products are P0000, P0010 and so on up to P0990. Each has a rule with
        // threshold 3 and value 2 and one with threshold 1 and value 1; keys 2i + 1 and 2i + 2
        // number them from 1 to 200 without gaps.
        for (int i = 0; i < 100; ++i) {
            const QString prodotto = QStringLiteral("P%1").arg(i * 10, 4, 10, QLatin1Char('0'));
            regole << QStringLiteral("(%1, 'FEDELTA', '%2', '2024-01-01 00:00:00', '2024-12-31 00:00:00', 0, 3, 2, 1, 0, 0)")
                          .arg(2 * i + 1)
                          .arg(prodotto)
                   << QStringLiteral("(%1, 'FEDELTA', '%2', '2024-01-01 00:00:00', '2024-12-31 00:00:00', 0, 1, 1, 0, 0, 0)")
                          .arg(2 * i + 2)
                          .arg(prodotto);
        }
        const QString file = Dir.filePath(QStringLiteral("vendite.db"));
        // The options are one name=value pair to a line, hence the char(13) and char(10) between
        // them. The voucher row type they name, 5, is also defined in TipiRigo and TipiRigoCfg.
        // Card and rules are valid through 2024, which covers the date of the sale in
        // TestaVedBench.
        CreaDatabaseSQLite(file, SchemaVedBench("/schema/azienda.sql") + SchemaVedBench("/schema/magazzino.sql") +
                                     QStringLiteral(R"(
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('SVED', '01', 'FlGesTessere=1' || char(13) || char(10) ||
    'TipoRigoBuono=5' || char(13) || char(10) || 'IdProdottoBuono=BUONO');
INSERT INTO Tessere (IdTessera, DataInizio, DataFine) VALUES ('FEDELTA', '2024-01-01 00:00:00', '2024-12-31 00:00:00');
INSERT INTO AliquoteIVA (IdIva, DsIva, Aliquota) VALUES ('22', 'Iva 22%', 22);
INSERT INTO CausaliVendita (IdCausale, DsCausale) VALUES ('VEN', 'Vendita al banco');
INSERT INTO TipiRigo (TipoRigo, DsTipoRigo) VALUES (1, 'Prodotto'), (5, 'Buono');
INSERT INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, FlClasseRigo, FlProdotto, FlQuantita)
    VALUES (6, '', 1, 0, 1, 1), (6, '', 5, 0, 0, 1);
INSERT INTO TessereArticoli (KTesseraArt, IdTessera, IdProdotto, DataInizio, DataFine, FlTipoBonus, ScaglioneBonus,
    ValoreBonus, FlBonusFisso, FlTipoCalcolo, ImpMinVendita) VALUES )") + regole.join(QStringLiteral(",\n")) +
                                     QStringLiteral(";\n"));
        // Name, type and file have to be set before the connection is opened.
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        // The configuration is global, so it is emptied before the sales module is created over
        // this database.
        if (ConfigDitta)
            ConfigDitta->Clear();
        Modulo.reset(CreaDataModule<TDMISVed>(nullptr));
        Modulo->SetDatabase(&Db);
        Formati().SetDecimali(fnQuantita, 3);
        Formati().SetDecimali(fnValoreES, 2);
        Formati().SetDecimali(fnPrezzoES, 2);
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        ApplConfig.EsercizioEURO = 2002;
        // Five of each, to match the Sconto1 to Sconto5 fields that both the head and the row
        // datasets define.
        ApplConfig.NumScontiR = 5;
        ApplConfig.NumScontiT = 5;
        // Done once the database is open and holds the row types inserted above.
        InizializzaCacheTipiRigoDoc();
    }
    ~TDittaVedBench()
    {
        // Undoes the constructor from the end: first the row type cache, then the module, then the
        // context it was created after, and the global settings last.
        SvuotaCacheTipiRigoDoc();
        Modulo.reset();
        Contesto.reset();
        ApplConfig = ApplPrima;
    }
};

// Builds the sale head in memory: one posted row with the card, cause, currency and date set and
// the other fields left null. It is returned out of edit mode, so a caller must call Edit before
// it writes a field.
std::unique_ptr<TXCustomClientDataSet> TestaVedBench()
{
    auto t = std::make_unique<TXCustomClientDataSet>();
    t->FieldDefs.Add(QStringLiteral("DataDocumento"), ftDateTime);
    for (const char *c : {"Abbuono", "ScontoPagamento", "IncBonusP", "IncBonusV", "_PuntiXUnEuro",
                          "_TotTesseraP", "_TotTesseraV", "Arrotondamento", "ValoreVoucher", "ScontoAPagare", "Acconto",
                          "Resto", "Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5", "Cambio"})
        t->FieldDefs.Add(QLatin1String(c), ftFloat);
    for (const char *c : {"_IdTessera", "IdCausale", "IdDivisa", "IdClienteTp", "IdCliente"})
        t->FieldDefs.Add(QLatin1String(c), ftWideString, 22);
    for (const char *c : {"_TipoTessera", "_FlUsaValore", "IdOperatore", "IdLingua", "FlStatoTRF"})
        t->FieldDefs.Add(QLatin1String(c), ftInteger);
    t->CreateDataSet();
    t->Append();
    // Falls inside the validity of the card and of all the rules.
    t->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(DataDaQDate(QDate(2024, 5, 14)));
    t->FieldByName(QStringLiteral("_IdTessera"))->SetAsString(QStringLiteral("FEDELTA"));
    t->FieldByName(QStringLiteral("IdCausale"))->SetAsString(QStringLiteral("VEN"));
    t->FieldByName(QStringLiteral("IdDivisa"))->SetAsString(QStringLiteral("EUR"));
    t->FieldByName(QStringLiteral("Cambio"))->SetAsFloat(1);
    t->Post();
    return t;
}

// n rows over `prodotti` codes, one piece at 10 + 22 % each.
std::unique_ptr<TXCustomClientDataSet> RigheVedBench(int n, int prodotti)
{
    auto r = std::make_unique<TXCustomClientDataSet>();
    for (const char *c : {"TipoRigo", "IdMagazzino", "KVenditaDettT", "KVenditaDettR"})
        r->FieldDefs.Add(QLatin1String(c), ftInteger);
    for (const char *c : {"IdProdotto", "Descrizione", "DsCodProdotto", "IdUM", "IdIva", "IdTipoRicavo"})
        r->FieldDefs.Add(QLatin1String(c), ftWideString, 40);
    for (const char *c : {"FattConvProd", "Quantita", "Prezzo", "Sconto1", "Sconto2", "Sconto3", "Sconto4", "Sconto5",
                          "ImportoLordo", "ImportoNetto", "ImportoNN", "ControValoreL", "ControValoreN", "ControValoreNN"})
        r->FieldDefs.Add(QLatin1String(c), ftFloat);
    r->CreateDataSet();
    for (int i = 0; i < n; ++i) {
        r->Append();
        r->FieldByName(QStringLiteral("KVenditaDettR"))->SetAsInteger(i + 1);
        r->FieldByName(QStringLiteral("TipoRigo"))->SetAsInteger(1);
        // The step 1000 / prodotti spreads the codes over the whole range. With 1,000 products it
        // is 1, giving P0000 to P0999; with 100 it is 10, giving exactly the ruled codes P0000 to
        // P0990. Either way a ruled product occurs n / prodotti times, 5 in both loyalty sales.
        // prodotti must divide 1000 evenly for this to hold.
        r->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(QStringLiteral("P%1").arg(i % prodotti * (1000 / prodotti), 4, 10, QLatin1Char('0')));
        r->FieldByName(QStringLiteral("IdIva"))->SetAsString(QStringLiteral("22"));
        r->FieldByName(QStringLiteral("Quantita"))->SetAsFloat(1);
        r->FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(10);
        // One piece at 10 without discounts, so gross and net amounts are all 10.
        for (const char *c : {"ImportoLordo", "ImportoNetto", "ImportoNN"})
            r->FieldByName(QLatin1String(c))->SetAsFloat(10);
        r->Post();
    }
    return r;
}

// Totals that agree with RigheVedBench: each row adds 10 taxable and 2.2 tax. For 2,000 rows that
// is 20,000 and 4,400, a document total of 24,400. One VAT slot is enough because every row has
// code 22.
std::unique_ptr<TXCustomClientDataSet> TotaliVedBench(int n)
{
    auto t = std::make_unique<TXCustomClientDataSet>();
    t->FieldDefs.Add(QStringLiteral("TotDocumento"), ftFloat);
    t->FieldDefs.Add(QStringLiteral("IdIva01"), ftWideString, 3);
    t->FieldDefs.Add(QStringLiteral("Imponibile01"), ftFloat);
    t->FieldDefs.Add(QStringLiteral("Iva01"), ftFloat);
    t->CreateDataSet();
    t->Append();
    t->FieldByName(QStringLiteral("TotDocumento"))->SetAsFloat(n * 12.2);
    t->FieldByName(QStringLiteral("IdIva01"))->SetAsString(QStringLiteral("22"));
    t->FieldByName(QStringLiteral("Imponibile01"))->SetAsFloat(n * 10.0);
    t->FieldByName(QStringLiteral("Iva01"))->SetAsFloat(n * 2.2);
    t->Post();
    return t;
}

// Times the bonus calculation on two sales that differ tenfold in rows and products but earn the
// same points, since the products without rules add none.
void BM_VenditeDettaglio_CalcoliTessera(benchmark::State &st)
{
    TDittaVedBench ditta;
    auto testa = TestaVedBench();
    auto grande = RigheVedBench(5000, 1000);
    auto piccola = RigheVedBench(500, 100);
    TCoppiaTempi tempi;
    double puntiGrande = 0, puntiPiccola = 0;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                // Both halves share this head. The points are zeroed before the call and read
                // before Cancel, which throws the edit away and leaves the posted row as it was
                // for the next half.
                testa->Edit();
                testa->FieldByName(QStringLiteral("IncBonusP"))->SetAsFloat(0);
                // The amount passed is the sale total with tax: 5,000 rows at 12.2 make 61,000,
                // and the 500 of the small sale make 6,100.
                ditta.Modulo->CalcoliTessera(testa.get(), grande.get(), 61000, nullptr, nullptr, false);
                puntiGrande = testa->FieldByName(QStringLiteral("IncBonusP"))->AsFloat();
                testa->Cancel();
            },
            [&] {
                testa->Edit();
                testa->FieldByName(QStringLiteral("IncBonusP"))->SetAsFloat(0);
                ditta.Modulo->CalcoliTessera(testa.get(), piccola.get(), 6100, nullptr, nullptr, false);
                puntiPiccola = testa->FieldByName(QStringLiteral("IncBonusP"))->AsFloat();
                testa->Cancel();
            });
        // Each of the 100 ruled products bought 5 times in both sales: 2 points for one threshold of 3, 1 for
        // the single rule.
        if (puntiGrande != 300 || puntiPiccola != 300)
            st.SkipWithError("punti diversi dagli attesi");
    }
    tempi.Pubblica(st, 5000);
}
BENCHMARK(BM_VenditeDettaglio_CalcoliTessera)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Times lowering a sale from 12.2 to 11 a row: from 24,400 to 22,000 over 2,000 rows, and from
// 2,440 to 2,200 over 200.
void BM_VenditeDettaglio_ModificaTotale(benchmark::State &st)
{
    TDittaVedBench ditta;
    auto testa = TestaVedBench();
    auto totGrande = TotaliVedBench(2000);
    auto totPiccola = TotaliVedBench(200);
    TCoppiaTempi tempi;
    bool ok = true;
    for (auto _ : st) {
        // The rows are built anew for each iteration, outside the timing, because the call lowers
        // their prices; on used rows there would be nothing left to lower.
        auto grande = RigheVedBench(2000, 1000);
        auto piccola = RigheVedBench(200, 100);
        tempi.Misura(
            st,
            [&] {
                // The call stands to the left of &&, so it runs even after an earlier failure,
                // while a single false stays in ok to the end.
                ok = ditta.Modulo->ModificaTotaleVendita(2000 * 11.0, testa.get(), grande.get(), totGrande.get(), nullptr,
                                                         2, false) && ok;
                // Drops any edit left pending on the shared head, so the other half starts from
                // the posted row.
                testa->Cancel();
            },
            [&] {
                ok = ditta.Modulo->ModificaTotaleVendita(200 * 11.0, testa.get(), piccola.get(), totPiccola.get(), nullptr,
                                                         2, false) && ok;
                testa->Cancel();
            });
        if (!ok)
            st.SkipWithError("totale non modificato");
    }
    tempi.Pubblica(st, 2000);
}
BENCHMARK(BM_VenditeDettaglio_ModificaTotale)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
}  // namespace
