// The open items' re-issues and apportioning: the collected amounts of 5,000 re-issue rows, each
// pointing at a bill collected on an item of its own, against running the bills' detail queries
// alone; and a credit note spread over 99 open instalments with its commissions against appending
// the same rows and commission records alone.

#include "coppia_tempi.h"

#include "accounting/partite/dmib_pcf.h"
#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/record_ditta.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/script_sql.h"
#include "percorsi_prova.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{
QString RisorsaPartite(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    if (!f.open(QIODevice::ReadOnly))
        throw EXError(QStringLiteral("File non trovato: ") + f.fileName());
    return QString::fromUtf8(f.readAll());
}

constexpr const char *kSchemaPartite = R"(
CREATE TABLE TipiMovScadenze (IdTipoMovimento VARCHAR(3) PRIMARY KEY, FlScadenza SMALLINT, FlTipoPagamento VARCHAR(2),
  FlEffetto SMALLINT NOT NULL DEFAULT 0);
INSERT INTO TipiMovScadenze VALUES ('RB', 1, 'RB', 1), ('FT', 1, 'RD', 0), ('AC', 2, 'AC', 0), ('NC', 4, 'NC', 0),
  ('RS', 4, 'RB', 1);
INSERT INTO CfgMovScadenze VALUES ('RB', 1, 0, 1, 0, 0), ('RB', 1, 1, 0, 1, 1), ('FT', 1, 0, 1, 0, 0),
  ('AC', 1, 0, 0, 1, 0), ('NC', 1, 0, 0, 1, 0), ('RS', 1, 0, 0, 1, 1);
CREATE TABLE Divise (IdDivisa VARCHAR(3) PRIMARY KEY, DecValore SMALLINT NOT NULL DEFAULT 2);
INSERT INTO Divise VALUES ('EUR', 2);
CREATE TABLE Configurazioni (Modulo VARCHAR(4), NumConfig VARCHAR(2), Opzioni TEXT, PRIMARY KEY (Modulo, NumConfig));
CREATE TABLE MovContabili (KMovCon INTEGER PRIMARY KEY, KMovConT INTEGER NOT NULL DEFAULT 0);
CREATE TABLE MovIvaT (KRegIvaT INTEGER PRIMARY KEY, KMovConT INTEGER, FlTipoDocumento SMALLINT);
CREATE TABLE MovIva (KRegiva INTEGER PRIMARY KEY, KRegIvaT INTEGER, IdIva VARCHAR(5));
CREATE TABLE ProvvigioniT (KProvviT INTEGER PRIMARY KEY, KScadenze INTEGER NOT NULL DEFAULT 0,
  IdAgente VARCHAR(3) NOT NULL DEFAULT '', Imponibile FLOAT NOT NULL DEFAULT 0, Provvigioni FLOAT NOT NULL DEFAULT 0,
  ImponibileDiv FLOAT NOT NULL DEFAULT 0, ProvvigioniDiv FLOAT NOT NULL DEFAULT 0, ImpRecupero FLOAT NOT NULL DEFAULT 0,
  Percentuale FLOAT NOT NULL DEFAULT 0);
CREATE TABLE ProvvigioniR (KProvviR INTEGER PRIMARY KEY, KProvviT INTEGER NOT NULL DEFAULT 0,
  KScadenze INTEGER NOT NULL DEFAULT 0, Imponibile FLOAT NOT NULL DEFAULT 0, Provvigioni FLOAT NOT NULL DEFAULT 0,
  ImponibileDiv FLOAT NOT NULL DEFAULT 0, ProvvigioniDiv FLOAT NOT NULL DEFAULT 0, Percentuale FLOAT NOT NULL DEFAULT 0);
CREATE TABLE Contatori (Tabella VARCHAR(128) COLLATE NOCASE NOT NULL PRIMARY KEY, Contatore INTEGER NOT NULL DEFAULT 0);
INSERT INTO Contatori VALUES ('Scadenze', 1000000), ('ProvvigioniT', 1000000), ('ProvvigioniR', 1000000);
)";

struct DittaBenchPartite {
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBPCF> Modulo;
    std::unique_ptr<TXKP7Config> Config;
    TApplConfig ApplConfigSalvata = ApplConfig;
    int DecimaliSalvati = Formati().GetDecimali(fnValoreIT);

    DittaBenchPartite()
    {
        ApplConfig.DivisaEuro = QStringLiteral("EUR");
        ApplConfig.FlMonetaConto = true;
        Formati().SetDecimali(fnValoreIT, 2);
        const QString file = Dir.filePath(QStringLiteral("partite.db"));
        CreaDatabaseSQLite(file, RisorsaPartite("/schema/saldi_conti.sql") + QLatin1Char('\n') +
                                     RisorsaPartite("/schema/partite.sql") + QLatin1Char('\n') +
                                     QLatin1String(kSchemaPartite));
        Db.SetDatabaseName(QStringLiteral("BenchPartite"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.SetPathDizionario(PercorsoProva(ppRisorse, "/dictionary/"));
        Db.Open();
        Modulo = std::make_unique<TDMIBPCF>();
        Modulo->SetDatabase(&Db);
        Config = std::make_unique<TXKP7Config>(&Db);
        ConfigDitta = Config.get();
    }
    ~DittaBenchPartite()
    {
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        Modulo.reset();
        ApplConfig = ApplConfigSalvata;
        Formati().SetDecimali(fnValoreIT, DecimaliSalvati);
    }
    // Rows of Scadenze: key, item, instalment, customer, movement, bill number, bill flag, debit,
    // credit, exposure, due date, movement date, state.
    void Righe(const std::function<void(QSqlQuery &)> &riempi)
    {
        Db.StartTransaction();
        QSqlQuery q(Db.Connessione());
        q.prepare(QStringLiteral(
            "INSERT INTO Scadenze (KScadenze, TipoScadenza, Esercizio, Protocollo, NumRata, IdContoTp, IdConto, "
            "IdTipoMovimento, EsercizioEP, ProtocolloEP, FlEffetto, Dare, Avere, Esposizione, DareDiv, AvereDiv, "
            "EsposizioneDiv, DataScadenza, DataMovimento, DataDocumento, NumDocumento, FlStato, EsitoEffetto, FlGenProvv) "
            "VALUES (?, 1, 2024, ?, ?, 'CL', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '2024-03-01 00:00:00', '1', ?, 0, ?)"));
        riempi(q);
        Db.Commit();
    }
    static void Riga(QSqlQuery &q, int k, int protocollo, int rata, const QString &conto, const char *movimento, int ep,
                     int effetto, double dare, double avere, double espos, const char *scadenza, const char *movData,
                     int stato, int provv = 0)
    {
        const QVariantList v{k, protocollo, rata, conto, QLatin1String(movimento), ep ? 2024 : 0, ep, effetto, dare,
                             avere, espos, dare, avere, espos, QLatin1String(scadenza), QLatin1String(movData), stato,
                             provv};
        for (int i = 0; i < v.size(); ++i)
            q.bindValue(i, v[i]);
        if (!q.exec())
            throw EXError(q.lastError().text());
    }
};

// 5,000 re-issue rows of 100 customers, each closed, each pointing at a bill of its own item that
// was collected; Riemissioni_Elabora against opening the bill detail of each chain key alone.
void BM_RiemissioniElabora(benchmark::State &st)
{
    constexpr int N = 5000;
    DittaBenchPartite d;
    d.Righe([](QSqlQuery &q) {
        for (int i = 0; i < N; ++i) {
            const QString conto = QStringLiteral("C%1").arg(i % 100, 3, 10, QLatin1Char('0'));
            const int k = 1 + 5 * i, ep = 50000 + i;
            DittaBenchPartite::Riga(q, k, 1 + i, 1, conto, "FT", 0, 0, 100, 0, 0, "2024-03-31 00:00:00",
                                    "2024-03-01 00:00:00", 1);
            DittaBenchPartite::Riga(q, k + 1, 1 + i, 1, conto, "RS", ep, 0, 0, 100, 0, "2024-04-30 00:00:00",
                                    "2024-03-20 00:00:00", 1);
            DittaBenchPartite::Riga(q, k + 2, 20000 + i, 1, conto, "RB", ep, 0, 100, 0, 0, "2024-04-30 00:00:00",
                                    "2024-03-20 00:00:00", 0);
            DittaBenchPartite::Riga(q, k + 3, 20000 + i, 1, conto, "RB", ep, 1, 0, 100, 100, "2024-04-30 00:00:00",
                                    "2024-03-20 00:00:00", 0);
            DittaBenchPartite::Riga(q, k + 4, 20000 + i, 1, conto, "AC", 0, 0, 0, 100, 0, "2024-04-30 00:00:00",
                                    "2024-05-03 00:00:00", 0);
        }
    });
    TXClientDataSet elenco, effetti, incassi;
    TCoppiaTempi t;
    int righe = 0;
    for (auto _ : st) {
        t.Misura(
            st,
            [&] {
                righe = d.Modulo->Riemissioni_Elabora(QString(), QString(), EncodeDate(2024, 6, 30),
                                                      EncodeDate(2024, 1, 1), &elenco, &effetti, &incassi, false);
                elenco.Close();
                effetti.Close();
                incassi.Close();
            },
            [&] {
                TXSQLDataSet *dettaglio = dynamic_cast<TXSQLDataSet *>(d.Modulo->DataSet(QStringLiteral("XSQLDettaglioRS")));
                double somma = 0;
                for (int i = 0; i < N; ++i) {
                    dettaglio->Close();
                    dettaglio->Params.ParamByName(QStringLiteral("EsercizioEP")).SetAsInteger(2024);
                    dettaglio->Params.ParamByName(QStringLiteral("ProtocolloEP")).SetAsInteger(50000 + i);
                    dettaglio->Open();
                    for (; !dettaglio->Eof(); dettaglio->Next())
                        somma += dettaglio->FieldByName(QStringLiteral("AvereDiv"))->AsFloat();
                }
                dettaglio->Close();
                benchmark::DoNotOptimize(somma);
            });
    }
    if (righe != N)
        st.SkipWithError("righe inattese");
    t.Pubblica(st, righe);
}
BENCHMARK(BM_RiemissioniElabora)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// A customer credit note of 9,900 with a commission head, over 99 instalments open for 100 each
// (mode 2): 99 shares with their commission records, the note deleted; against appending 99 rows to
// Scadenze and 99 heads to ProvvigioniT alone.
void BM_RipartizioneDoc(benchmark::State &st)
{
    constexpr int Rate = 99;
    DittaBenchPartite d;
    const auto prepara = [&d] {
        d.Db.ExecuteDirect(QStringLiteral("DELETE FROM Scadenze"));
        d.Db.ExecuteDirect(QStringLiteral("DELETE FROM ProvvigioniT"));
        d.Righe([](QSqlQuery &q) {
            for (int r = 1; r <= Rate; ++r)
                DittaBenchPartite::Riga(q, r, 7, r, QStringLiteral("C1"), "FT", 0, 0, 100, 0, 0, "2024-06-30 00:00:00",
                                        "2024-05-31 00:00:00", 0);
            DittaBenchPartite::Riga(q, 500, 7, 200, QStringLiteral("C1"), "NC", 0, 0, 0, 100 * Rate, 0,
                                    "2024-06-15 00:00:00", "2024-06-15 00:00:00", 0, 1);
        });
        d.Db.ExecuteDirect(QStringLiteral("INSERT INTO ProvvigioniT VALUES (1, 500, 'AG', 9900, 990, 9900, 990, 0, 10)"));
    };
    auto tabella = [&d](const char *nome, const char *chiave) {
        auto t = std::make_unique<TXClientTable>();
        t->SetDatabase(&d.Db);
        t->SetXTableName(QLatin1String(nome));
        t->SetIndexFieldNames(QLatin1String(chiave));
        t->SetXWhereVuoto(QLatin1String(chiave) + QStringLiteral(" = -1"));
        t->Open();
        return t;
    };
    auto scad = tabella("Scadenze", "KScadenze"), scadNew = tabella("Scadenze", "KScadenze"),
         provvT = tabella("ProvvigioniT", "KProvviT"), provvR = tabella("ProvvigioniR", "KProvviR"),
         provvTNew = tabella("ProvvigioniT", "KProvviT"), provvRNew = tabella("ProvvigioniR", "KProvviR");
    TCoppiaTempi t;
    bool ok = true;
    for (auto _ : st) {
        prepara();
        double motore = 0, riferimento = 0;
        motore = Secondi([&] {
            d.Db.StartTransaction();
            ok = ok && d.Modulo->RipartizioneDoc(500, 1, 2, scad.get(), scadNew.get(), provvT.get(), provvR.get(),
                                                 provvTNew.get(), provvRNew.get(), {}, 0, 0, 0);
            d.Db.Commit();
        });
        prepara();
        riferimento = Secondi([&] {
            d.Db.StartTransaction();
            scad->Locate(QStringLiteral("KScadenze"), 500, {});
            provvT->Locate(QStringLiteral("KProvviT"), 1, {});
            for (int r = 1; r <= Rate; ++r) {
                scadNew->Append();
                for (int i = 1; i < scad->FieldCount(); ++i)
                    scadNew->Fields().at(i)->SetValue(scad->Fields().at(i)->Value());
                scadNew->FieldByName(QStringLiteral("NumRata"))->SetAsInteger(r);
                scadNew->FieldByName(QStringLiteral("AvereDiv"))->SetAsFloat(100);
                scadNew->FieldByName(QStringLiteral("Avere"))->SetAsFloat(100);
                scadNew->Post();
                provvTNew->Append();
                for (int i = 1; i < provvT->FieldCount(); ++i)
                    provvTNew->Fields().at(i)->SetValue(provvT->Fields().at(i)->Value());
                provvTNew->FieldByName(QStringLiteral("KScadenze"))->SetAsInteger(scadNew->FieldByName(QStringLiteral("KScadenze"))->AsInteger());
                provvTNew->Post();
            }
            d.Db.Commit();
        });
        t.Aggiungi(st, motore, riferimento);
    }
    if (!ok)
        st.SkipWithError("ripartizione non riuscita");
    t.Pubblica(st, Rate);
}
BENCHMARK(BM_RipartizioneDoc)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
