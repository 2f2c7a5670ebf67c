// The barcode module: one free code from a 7-digit prefix with 99,000 codes in use, against reading
// those codes alone; and 10,000 lines of a docked terminal read through the driver library and
// handed to the form's routine, against calling the routine with the same lines directly.

#include "coppia_tempi.h"

#include "accounting/barcode/dmib_pos.h"
#include "base/formato.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "platform/cartelle_speciali.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{
QString Ean(const QString &prefisso, int numero)
{
    QString c = prefisso + QStringLiteral("%1").arg(numero, 12 - prefisso.size(), 10, QLatin1Char('0'));
    int somma = 0;
    for (int i = 0; i < 12; ++i)
        somma += (c.at(i).unicode() - '0') * (i % 2 == 0 ? 1 : 3);
    return c + QChar(u'0' + (10 - somma % 10) % 10);
}

struct DittaBenchBarcode {
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TDMIBPos> Modulo;

    DittaBenchBarcode()
    {
        const QString file = Dir.filePath(QStringLiteral("barcode.db"));
        QString script = QStringLiteral(
            "CREATE TABLE ProtBarcode (NumLicenza VARCHAR(10) NOT NULL PRIMARY KEY, TipoCodice SMALLINT NOT NULL "
            "DEFAULT 1, NumOrdine SMALLINT NOT NULL DEFAULT 0, Progressivo INTEGER NOT NULL DEFAULT 0);\n"
            "CREATE TABLE ArticoliCliFor (KArtCF INTEGER NOT NULL PRIMARY KEY, IdContoTp VARCHAR(2) NOT NULL, IdConto "
            "VARCHAR(8) NOT NULL DEFAULT '', IdProdotto VARCHAR(22) NOT NULL, DsCodProdotto VARCHAR(40) NOT NULL DEFAULT "
            "'', TipoCodice SMALLINT NOT NULL DEFAULT 0, IdUmProdotto VARCHAR(3) NOT NULL DEFAULT '');\n"
            "CREATE INDEX ArticoliCliFor_Codice ON ArticoliCliFor (DsCodProdotto, IdContoTp, IdConto);\n"
            "CREATE TABLE VMVariantiBC (DsCodProdotto VARCHAR(40) NOT NULL DEFAULT '', IdContoTp VARCHAR(2) NOT NULL "
            "DEFAULT '', IdConto VARCHAR(8) NOT NULL DEFAULT '', TipoCodice SMALLINT NOT NULL DEFAULT 0);\n"
            "INSERT INTO ProtBarcode VALUES ('8001234', 1, 1, 0);\n");
        QStringList righe;
        for (int n = 1; n <= 99000; ++n)
            righe << QStringLiteral("('MG', '', 'P', '%1', 1)").arg(Ean(QStringLiteral("8001234"), n));
        script += QStringLiteral("INSERT INTO ArticoliCliFor (IdContoTp, IdConto, IdProdotto, DsCodProdotto, TipoCodice) "
                                 "VALUES ") +
                  righe.join(QStringLiteral(",\n")) + QStringLiteral(";\n");
        CreaDatabaseSQLite(file, script);
        Db.SetDatabaseName(QStringLiteral("BenchBarcode"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        Modulo = std::make_unique<TDMIBPos>();
        Modulo->SetDatabase(&Db);
    }
};

void BM_Barcode_CodiceLibero(benchmark::State &st)
{
    DittaBenchBarcode ditta;
    TXSQLDataSet sola;
    sola.ParamCheck = false;
    sola.SetSQLConnection(&ditta.Db);
    sola.SetCommandText(QStringLiteral(
        "SELECT DsCodProdotto FROM ArticoliCliFor\nWHERE IdContoTp = 'MG' AND IdConto = '' AND TipoCodice = 1\nAND "
        "DsCodProdotto LIKE N'8001234%'\nUNION\nSELECT DsCodProdotto FROM VMVariantiBC\nWHERE IdContoTp = 'MG' AND "
        "IdConto = '' AND TipoCodice = 1\nAND DsCodProdotto LIKE N'8001234%'\nORDER BY DsCodProdotto"));
    TCoppiaTempi tempi;
    QString codice;
    QStringList letti;
    for (auto _ : st) {
        // Each run numbers from the same running number: the write is undone after.
        ditta.Db.StartTransaction();
        tempi.Misura(
            st, [&] { codice = ditta.Modulo->CalcolaBarCode(1, {}); },
            [&] {
                letti.clear();
                sola.Open();
                for (; !sola.Eof(); sola.Next())
                    letti.append(sola.Fields().at(0)->AsString());
                sola.Close();
            });
        ditta.Db.Rollback();
        if (codice != Ean(QStringLiteral("8001234"), 99001) || letti.size() != 99000)
            st.SkipWithError("codice diverso dall'atteso");
    }
    tempi.Pubblica(st, static_cast<int>(letti.size()));
}
BENCHMARK(BM_Barcode_CodiceLibero)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The form's routine: a document row appended to an in-memory dataset for each code read.
struct RigheBench {
    std::unique_ptr<TXCustomClientDataSet> Righe = std::make_unique<TXCustomClientDataSet>();
    RigheBench()
    {
        Righe->FieldDefs.Add(QStringLiteral("IdProdotto"), ftWideString, 22);
        Righe->FieldDefs.Add(QStringLiteral("Quantita"), ftFloat);
        Righe->CreateDataSet();
    }
    bool Accoda(const QString &codice, double quantita, QString &nuovo)
    {
        Righe->Append();
        Righe->Fields().at(0)->SetAsString(codice);
        Righe->Fields().at(1)->SetAsFloat(quantita);
        Righe->Post();
        nuovo = codice;
        return true;
    }
    void Svuota()
    {
        Righe->Close();
        Righe->CreateDataSet();
    }
};

void BM_Barcode_LetturaTerminale(benchmark::State &st)
{
    QTemporaryDir custom;
    UtenteCorrente().Cartelle.Custom = custom.path() + QLatin1Char('/');
    QDir(custom.path()).mkpath(QStringLiteral("Barcode"));
    {
        QFile f(custom.filePath(QStringLiteral("Barcode/") + CartelleSpeciali().NomeComputer() + QStringLiteral("_BCODE.cfg")));
        if (!f.open(QIODevice::WriteOnly)) {
            st.SkipWithError("configurazione non scritta");
            return;
        }
        f.write("[Config]\nPort=COM1\nParametri=9600\nModulo=TerminaleProva\n");
    }
    QByteArray risposta;
    QStringList codici;
    QList<double> quantita;
    for (int i = 1; i <= 10000; ++i) {
        const QString c = Ean(QStringLiteral("8001234"), i);
        risposta += c.toLatin1() + '\t' + QByteArray::number(i % 7 + 1) + ",5\n";
        codici << c;
        quantita << i % 7 + 1.5;
    }
    qputenv("KP7_PROVA_TERMINALE", risposta);
    TDMIBPos modulo;
    RigheBench righe;
    TCoppiaTempi tempi;
    int letti = 0, errori = 0, dirette = 0;
    QString e, s;
    for (auto _ : st) {
        tempi.Misura(
            st,
            [&] {
                righe.Svuota();
                modulo.LeggiBarcodes([&](const QString &a, double q, QString &n, QString &) { return righe.Accoda(a, q, n); },
                                     letti, errori, e, s);
            },
            [&] {
                righe.Svuota();
                dirette = 0;
                QString nuovo, msg;
                for (int i = 0; i < codici.size(); ++i)
                    dirette += righe.Accoda(codici[i], quantita[i], nuovo);
            });
        if (letti != 10000 || errori != 0 || dirette != 10000)
            st.SkipWithError("righe lette diverse dalle attese");
    }
    tempi.Pubblica(st, letti);
    qunsetenv("KP7_PROVA_TERMINALE");
    UtenteCorrente() = TUtenteCorrente();
}
BENCHMARK(BM_Barcode_LetturaTerminale)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
