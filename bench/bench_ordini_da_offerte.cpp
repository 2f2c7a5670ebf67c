// The generation of supplier orders from quotation lines, simulated on a company built for the
// purpose: 2,000 lines into 200 orders against 200 lines into 20 orders, so that the ratio tells
// whether the run grows with its lines and nothing more.

#include "coppia_tempi.h"

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "ditta_bench.h"
#include "documents/services/dmis_bas.h"
#include "erp/purchasing/dmis_off.h"
#include "percorsi_prova.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{
QString RisorsaOffBench(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// The CREATE statements of a demo script, without its rows.
QString SchemaDemoOffBench(const char *nome)
{
    static const QRegularExpression commento(QStringLiteral("^(\\s*--[^\\n]*\\n)*\\s*"));
    QString schema;
    for (QString s : DividiScriptSQL(RisorsaOffBench(nome))) {
        s.remove(commento);
        if (s.startsWith(QLatin1String("CREATE "), Qt::CaseInsensitive))
            schema += s + QStringLiteral(";\n");
    }
    return schema;
}

// The line's VAT code and accounts are other modules' work: answered at once.
class TDocumentiOffBench : public TDMISBas
{
  public:
    using TDMISBas::TDMISBas;
    QString GetIdIvaRigoDoc(int, int, TDataSet *, TDataSet *, const QString &, bool) override
    {
        return QStringLiteral("22");
    }
    QString AssegnaCodiceIva(const QString &IdIva, int, int) override { return IdIva; }
    bool ImpostaContiRigoDoc(int, TDataSet *, TDataSet *) override { return true; }
};

// Quotations of `fornitori` suppliers with ten definitive lines each, keys from `base`.
QString OfferteBench(int base, int fornitori)
{
    return QStringLiteral(R"(
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %2 - 1)
INSERT INTO Fornitori (IdContoTp, IdConto, RagioneSociale, IdCausOrdine)
SELECT 'FO', 'F' || (%1 + i), 'Fornitore ' || (%1 + i), 'OF' FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %2 - 1)
INSERT INTO OfferteForTeste (KOfferteForT, IdCausale, Anno, Serie, Numero, DataDocumento, IdFornitoreTp, IdFornitore,
                             IdPagamento, Sconto1)
SELECT %1 + i, 'RO', 2026, 1, %1 + i, '2026-02-10 00:00:00', 'FO', 'F' || (%1 + i), 'BB30', 2 FROM n;
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %2 * 10 - 1)
INSERT INTO OfferteForRighe (KOfferteForT, NumOrdine, KOfferteForR, TipoRigo, IdProdotto, Descrizione, QuantitaOrd,
                             Prezzo, Sconto1, FlDefinito, DataConsegna)
SELECT %1 + i / 10, (i % 10 + 1) * 1024, %1 * 10 + i, 1, 'ART-' || (i % 50), 'Rigo ' || i, 1 + i % 7, 2.5, 5, 2,
       '2026-04-20 00:00:00' FROM n;
)")
        .arg(base)
        .arg(fornitori);
}

struct TDittaOffBench {
    UiScriptata Ui;
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TXKP7Config> Cfg;
    std::unique_ptr<TDocumentiOffBench> Doc;
    std::unique_ptr<TDMISOff> Off;
    TApplConfig ApplPrima = ApplConfig;
    TDatiProtCont ProtPrima = DatiProtCont[0];
    int NumProtPrima = NumDatiProtCont;

    TDittaOffBench()
    {
        const QString file = Dir.filePath(QStringLiteral("offerte.db"));
        QString schema = RisorsaOffBench("/schema/azienda.sql") + RisorsaOffBench("/schema/magazzino.sql") +
                         SchemaDemoOffBench("/demo/clienti.sql") + SchemaDemoOffBench("/demo/ditta.sql") +
                         SchemaDemoOffBench("/demo/cambi_misure.sql");
        CreaDatabaseSQLite(file, schema);
        ApriDittaBench(Db, file);
        if (Db
                .ValoreSQL(QStringLiteral(
                    "SELECT COUNT(*) FROM pragma_table_info('Fornitori') WHERE name = 'FlRaggOrdini'"))
                .toInt() == 0)
            Db.ExecuteDirect(
                QStringLiteral("ALTER TABLE Fornitori ADD COLUMN FlRaggOrdini SMALLINT NOT NULL DEFAULT 1"));
        const QString dati = QStringLiteral(R"(
INSERT INTO Divise (IdDivisa, DsDivisa, DecValore, DecPrezzo) VALUES ('EUR', 'Euro', 2, 4);
INSERT INTO CausaliOrdFor (IdCausale, DsCausale, Serie, IdTipoOrdine, FlOrdinato) VALUES ('OF', 'Ordine', 1, 'STD', 1);
INSERT INTO ProtDocumenti (FlTipoDocumento, Anno, Serie, Progressivo) VALUES (12, 2026, 1, 0);
INSERT INTO TipiRigoCfg (FlTipoDocumento, IdCausale, TipoRigo, FlClasseRigo, FlEsportaOrd, FlEsportaBol, FlEsportaFat)
    VALUES (14, '', 1, 0, 1, 1, 1), (12, '', 1, 0, 1, 1, 1), (12, '', 2, 2, 0, 0, 0);
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49)
INSERT INTO Articoli (IdProdotto, DsProdotto, IdTipoCosto) SELECT 'ART-' || i, 'Articolo ' || i, 'MER' FROM n;
)") + OfferteBench(10000, 200) +
                             OfferteBench(50000, 20);
        for (const QString &s : DividiScriptSQL(dati))
            Db.ExecuteDirect(s);
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        Cfg = std::make_unique<TXKP7Config>(&Db);
        ConfigDitta = Cfg.get();
        InizializzaCacheTipiRigoDoc();
        Doc.reset(new TDocumentiOffBench());
        Off.reset(CreaDataModule<TDMISOff>(nullptr));
        Off->SetDatabase(&Db);
        UtenteCorrente().Data = EncodeDate(2026, 3, 10);
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        ApplConfig.NumScontiT = 2;
        ApplConfig.NumScontiR = 2;
        ApplConfig.SegnoSconto = -1;
        DatiProtCont[0] = TDatiProtCont();
        DatiProtCont[0].Esercizio = 2026;
        DatiProtCont[0].DataInizio = EncodeDate(2026, 1, 1);
        DatiProtCont[0].DataFine = EncodeDate(2026, 12, 31);
        DatiProtCont[0].IdDivisa = QStringLiteral("EUR");
        NumDatiProtCont = 1;
    }
    ~TDittaOffBench()
    {
        Off.reset();
        Doc.reset();
        SvuotaCacheTipiRigoDoc();
        if (ConfigDitta == Cfg.get())
            ConfigDitta = nullptr;
        Contesto.reset();
        UtenteCorrente() = TUtenteCorrente();
        ApplConfig = ApplPrima;
        DatiProtCont[0] = ProtPrima;
        NumDatiProtCont = NumProtPrima;
    }
};

QString ListaBench(int base, int righe)
{
    QStringList chiavi;
    for (int i = 0; i < righe; ++i)
        chiavi << QString::number(base * 10 + i);
    return chiavi.join(QStringLiteral(", "));
}

void BM_Offerte_GeneraOrdiniSimulati(benchmark::State &st)
{
    TDittaOffBench ditta;
    TXClientDataSet t, r, d;
    for (TXClientDataSet *ds : {&t, &r, &d})
        ds->SetDBConnection(&ditta.Db);
    t.SetCommandText(QStringLiteral("SELECT * FROM OrdiniForTeste WHERE 1 = 0"));
    r.SetCommandText(QStringLiteral("SELECT * FROM OrdiniForRighe WHERE 1 = 0"));
    d.SetCommandText(QStringLiteral("SELECT * FROM DettQtaDoc WHERE 1 = 0"));
    const QString grande = ListaBench(10000, 2000), piccola = ListaBench(50000, 200);
    auto genera = [&](const QString &lista, int ordini) {
        ditta.Off->GeneraOrdiniFornitori(false, QString(), lista, &t, &r, &d);
        if (t.RecordCount() != ordini)
            st.SkipWithError("ordini simulati inattesi");
    };
    TCoppiaTempi tempi;
    for (auto _ : st)
        tempi.Misura(
            st, [&] { genera(grande, 200); }, [&] { genera(piccola, 20); });
    tempi.Pubblica(st, 2000);
}
} // namespace

BENCHMARK(BM_Offerte_GeneraOrdiniSimulati)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
