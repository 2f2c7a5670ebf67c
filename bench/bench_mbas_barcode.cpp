// A licence's new product number must cost little more than reading the account's codes in use:
// 10,000 codes of the licence taken, the first free number after them, against the reading of the
// same codes alone.

#include "coppia_tempi.h"

#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "erp/apparel/dmis_mbas.h"
#include "percorsi_prova.h"

#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{
QString SchemaMBasBench(const char *nome)
{
    QFile f(PercorsoProva(ppRisorse, nome));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// The licence numbering is the module's own; the benchmark reaches it from a subclass.
class TMBasLicenzeBench : public TDMIMBas
{
  public:
    using TDMIMBas::NuovoProdottoLicenze;
};

// Members are destroyed in reverse order, so Dir is declared first: the SQLite file lies inside it
// and must outlast Db. Modulo is handed a pointer to Db and has to go before the connection does.
struct TDittaMBasBench {
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBase> Contesto;
    std::unique_ptr<TMBasLicenzeBench> Modulo;

    explicit TDittaMBasBench(int codici)
    {
        QStringList righe;
        // The codes run without gaps: i = 1 gives '8001200001' and i = 10000 gives '8001210000'.
        // Padding the number to five digits, after the five of the licence, makes codes of ten
        // characters, as set in LenBCProdotto.
        for (int i = 1; i <= codici; ++i)
            righe << QStringLiteral("(%1, 'MG', '', 'P%1', '80012%2', 0)")
                         .arg(i)
                         .arg(i, 5, 10, QLatin1Char('0'));
        const QString file = Dir.filePath(QStringLiteral("mbas.db"));
        // Progressivo starts at 0 although 10,000 codes are already in ArticoliCliFor, so the
        // counter alone does not tell which number is free.
        CreaDatabaseSQLite(file, SchemaMBasBench("/schema/azienda.sql") +
                                     SchemaMBasBench("/schema/magazzino.sql") +
                                     SchemaMBasBench("/schema/contabilita.sql") + QStringLiteral(R"(
CREATE TABLE ArticoliCliFor (KArtCF INTEGER NOT NULL PRIMARY KEY, IdContoTp VARCHAR(2) NOT NULL,
    IdConto VARCHAR(8) NOT NULL DEFAULT '', IdProdotto VARCHAR(22) NOT NULL, DsCodProdotto VARCHAR(40) NOT NULL DEFAULT '',
    TipoCodice SMALLINT NOT NULL DEFAULT 0);
CREATE INDEX ArticoliCliFor_Conto ON ArticoliCliFor (IdContoTp, IdConto);
INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('MBAS', '01', 'LenBCProdotto=10');
INSERT INTO ProtBarcode (NumLicenza, TipoCodice, NumOrdine, Progressivo) VALUES ('80012', 0, 1, 0);
INSERT INTO ArticoliCliFor (KArtCF, IdContoTp, IdConto, IdProdotto, DsCodProdotto, TipoCodice) VALUES )") +
                                     righe.join(QStringLiteral(",\n")) + QStringLiteral(";\n"));
        Db.SetDatabaseName(QStringLiteral("GlobalDatabase"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        Contesto.reset(CreaDataModule<TDMIBase>(nullptr));
        // ConfigDitta is not owned here and may be null. It is cleared once the context exists and
        // before the module is created, so that nothing held from an earlier company stays in it.
        if (ConfigDitta)
            ConfigDitta->Clear();
        Modulo = std::make_unique<TMBasLicenzeBench>();
        Modulo->SetDatabase(&Db);
    }
    ~TDittaMBasBench()
    {
        // This body runs before the members are destroyed, so module and context go while Db still
        // exists.
        Modulo.reset();
        Contesto.reset();
    }
};

void BM_MBas_NumeroProdottoLicenza(benchmark::State &st)
{
    TDittaMBasBench ditta(10000);
    const QStringList licenze{QStringLiteral("80012")};
    // The codes read alone, through the module's own dataset and its index.
    TXClientDataSet &lettura = *ditta.Modulo->Datasets().DatasetClient(QStringLiteral("cdsLeggiBarcode"));
    // ProtBarcode holds one row here, so the cross join gives one row per code, 10,000 in all.
    const QString testo =
        (QStringLiteral("SELECT NumLicenza, DsCodProdotto AS Barcode FROM ArticoliCliFor CF CROSS JOIN "
                        "ProtBarcode PB WHERE CF.IdContoTp = N'MG' AND CF.IdConto = N'' AND "
                        "CF.TipoCodice = 0"));
    TCoppiaTempi tempi;
    QString codice;
    int letti = 0;
    for (auto _ : st) {
        // Outside the timing: the rounds must start from the same counter, or a number taken in
        // one would change the number expected in the next.
        ditta.Db.ExecuteDirect(QStringLiteral("UPDATE ProtBarcode SET Progressivo = 0"));
        tempi.Misura(
            st,
            [&] { codice = ditta.Modulo->NuovoProdottoLicenze(licenze, QStringLiteral("MG"), QString()); },
            [&] {
                // The dataset belongs to the module, so it is closed before its statement is
                // replaced and again after the reading.
                lettura.Close();
                lettura.SetCommandText(testo);
                lettura.Open();
                letti = 0;
                TField *f = lettura.FieldByName(QStringLiteral("Barcode"));
                for (lettura.First(); !lettura.Eof(); lettura.Next())
                    letti += f->AsString().isEmpty() ? 0 : 1;
                lettura.Close();
            });
        // Licence 80012 followed by 10001, the number after the last one taken. The count shows
        // that the reference read the whole set too.
        if (codice != QLatin1String("8001210001") || letti != 10000)
            st.SkipWithError("numero diverso dall'atteso");
    }
    tempi.Pubblica(st, 10000);
}
BENCHMARK(BM_MBas_NumeroProdottoLicenza)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
