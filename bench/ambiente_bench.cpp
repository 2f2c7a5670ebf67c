/*
 * Builds the data the benchmarks run on: random but repeatable rows, held column by column, then
 * inserted into a temporary SQLite file or handed to in-memory datasets. Genera produces the
 * columns; the TAmbienteBench constructor stores one set in the database, while a second, larger
 * set is made when a caller first asks for it. TProviderColonne passes that second set to the
 * datasets through a row callback, with no SQL involved. Datasets from NuovoXDataSet keep a
 * reference to the columns, which must outlive them. ImpostaAmbiente has to run before Ambiente,
 * which dereferences the shared pointer.
 */
#include "ambiente_bench.h"

#include "base/errori.h"
#include "base/tdatetime.h"
#include "data/script_sql.h"
#include "data/xdataset.h"

#include <QSqlError>
#include <QSqlQuery>
#include <random>

namespace
{
TAmbienteBench *GAmbiente = nullptr;

QString TestoCasuale(std::mt19937_64 &g)
{
    static const char16_t alfabeto[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ";
    const int n = std::uniform_int_distribution<int>(10, 40)(g);
    // The array holds 63 characters plus the terminating zero, so std::size gives 64 and the
    // highest index drawn is 62, the space. A larger bound would let the terminator into a text.
    std::uniform_int_distribution<int> c(0, int(std::size(alfabeto)) - 2);
    QString s(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        s[i] = QChar(alfabeto[c(g)]);
    return s;
}

QString ISO(TDateTime d)
{
    // Milliseconds are decoded but left out: noon on 5 March 2020 becomes "2020-03-05 12:00:00", a
    // form that sorts as text in date order.
    int a, m, g, h, mi, se, ms;
    DecodeDate(d, a, m, g);
    DecodeTime(d, h, mi, se, ms);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", a, m, g, h, mi, se);
}

// Hands the generated rows to the dataset as the SQL reader would: integers as qint64, dates as
// day counts.
class TProviderColonne : public TXProvider
{
  public:
    explicit TProviderColonne(const TColonneBench &c) : FColonne(c) {}

    void LeggiDati(TFieldDefs &defs, const std::function<void(const QVariant *)> &riga) override
    {
        defs.Clear();
        defs.Add(QStringLiteral("ID"), ftInteger);
        defs.Add(QStringLiteral("CODICE"), ftWideString, 40);
        defs.Add(QStringLiteral("DESCRIZIONE"), ftWideString, 40);
        defs.Add(QStringLiteral("NOTE"), ftWideString, 40);
        defs.Add(QStringLiteral("QTA"), ftInteger);
        defs.Add(QStringLiteral("NUMERO"), ftInteger);
        defs.Add(QStringLiteral("PREZZO"), ftFloat);
        defs.Add(QStringLiteral("IMPORTO"), ftFloat);
        defs.Add(QStringLiteral("DATA"), ftTimeStamp);
        defs.Add(QStringLiteral("STATO"), ftSmallint);
        // Positions follow the definitions above. The same ten variants are refilled for each row,
        // so a receiver must take what it needs before riga returns.
        QVariant v[10];
        for (int i = 0; i < FColonne.Count(); ++i) {
            v[0] = FColonne.Id[i];
            v[1] = FColonne.Codice[i];
            v[2] = FColonne.Descrizione[i];
            v[3] = FColonne.Note[i];
            v[4] = FColonne.Qta[i];
            v[5] = FColonne.Numero[i];
            v[6] = FColonne.Prezzo[i];
            v[7] = FColonne.Importo[i];
            v[8] = FColonne.Data[i];
            v[9] = FColonne.Stato[i];
            riga(v);
        }
    }

    void ApplicaRiga(const TDelta &, const TDeltaRiga &) override
    {
        throw EDatabaseError(QStringLiteral("I dati generati sono in sola lettura."));
    }

  private:
    const TColonneBench &FColonne;
};

// Owns its provider, so a caller has just the columns to keep alive.
class TXDataSetColonne : public TXDataSet
{
  public:
    explicit TXDataSetColonne(const TColonneBench &c) : FProvider(c) {}

  protected:
    TXProvider *ProviderLettura() override { return &FProvider; }

  private:
    TProviderColonne FProvider;
};
} // namespace

std::unique_ptr<TXDataSet> NuovoXDataSet(const TColonneBench &colonne)
{
    auto ds = std::make_unique<TXDataSetColonne>(colonne);
    ds->Open();
    return ds;
}

TColonneBench TColonneBench::Genera(int righe, quint64 seme)
{
    // One generator feeds all the columns, so the sequence of draws is part of the result: adding,
    // removing or moving a draw changes the values after it, even with the same seed.
    std::mt19937_64 g(seme);
    std::uniform_int_distribution<qint64> intero(0, 999999);
    std::uniform_real_distribution<double> reale(0, 10000);
    // Day offsets 0 to 3652 run from 1 January 2015 to 31 December 2024. Seconds are added as a
    // fraction of a day: 43200 gives 0.5, noon.
    std::uniform_int_distribution<int> giorni(0, 3652), secondi(0, 86399), stato(0, 9);
    const TDateTime inizio = EncodeDate(2015, 1, 1);
    TColonneBench c;
    for (int i = 0; i < righe; ++i) {
        c.Id.push_back(i + 1);
        c.Codice.push_back(TestoCasuale(g));
        c.Descrizione.push_back(TestoCasuale(g));
        c.Note.push_back(TestoCasuale(g));
        c.Qta.push_back(intero(g));
        c.Numero.push_back(intero(g));
        // Cents, as prices and amounts are.
        c.Prezzo.push_back(std::round(reale(g) * 100) / 100);
        c.Importo.push_back(std::round(reale(g) * 100) / 100);
        c.Data.push_back(inizio + giorni(g) + secondi(g) / 86400.0);
        c.Stato.push_back(stato(g));
    }
    return c;
}

double TColonneBench::ByteGrezziPerRiga() const
{
    if (Id.empty())
        return 0;
    double testi = 0;
    for (int i = 0; i < Count(); ++i)
        testi += 2.0 * (Codice[i].size() + Descrizione[i].size() + Note[i].size());
    // The fixed part is 12 + 16 + 8 + 2 = 38 bytes. With texts averaging 25 characters, the three
    // of them add 150, for 188 in all.
    return 3 * 4 + 2 * 8 + 8 + 2 + testi / Count();
}

TAmbienteBench::TAmbienteBench()
{
    if (!FCartella.isValid())
        throw EXError(QStringLiteral("Impossibile creare la cartella temporanea dei benchmark."));
    const QString file = FCartella.filePath(QStringLiteral("bench.db"));
    CreaDatabaseSQLite(file, QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY, "
                                            "CODICE NVARCHAR(40) COLLATE NOCASE, "
                                            "DESCRIZIONE NVARCHAR(40) COLLATE NOCASE, "
                                            "NOTE NVARCHAR(40) COLLATE NOCASE, QTA INT, NUMERO INT, "
                                            "PREZZO FLOAT, IMPORTO FLOAT, DATA DATETIME, STATO SMALLINT)")
                                 .arg(QLatin1String(TabellaBench)));
    FDatabase.SetTipoDataBase(tdbSQLite);
    FDatabase.Params().SetValues(QStringLiteral("Database"), file);
    FDatabase.Open();

    const TColonneBench c = TColonneBench::Genera(RigheDatabase, 1);
    FByteGrezziDatabase = c.ByteGrezziPerRiga();
    // One transaction holds all the inserts; otherwise SQLite would commit each row by itself,
    // which is far slower.
    FDatabase.StartTransaction();
    QSqlQuery q(FDatabase.Connessione());
    if (!q.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                       .arg(QLatin1String(TabellaBench))))
        throw EDatabaseError(q.lastError().text());
    for (int i = 0; i < c.Count(); ++i) {
        // The INSERT names no columns, so values are bound in the order of CREATE TABLE. After
        // exec the positions start over for the next row.
        q.addBindValue(c.Id[i]);
        q.addBindValue(c.Codice[i]);
        q.addBindValue(c.Descrizione[i]);
        q.addBindValue(c.Note[i]);
        q.addBindValue(c.Qta[i]);
        q.addBindValue(c.Numero[i]);
        q.addBindValue(c.Prezzo[i]);
        q.addBindValue(c.Importo[i]);
        q.addBindValue(ISO(c.Data[i]));
        q.addBindValue(c.Stato[i]);
        if (!q.exec())
            throw EDatabaseError(q.lastError().text());
    }
    FDatabase.Commit();
}

TAmbienteBench::~TAmbienteBench()
{
    // The datasets go while the columns and the connection still exist. Closing the database here
    // releases the file before FCartella, the first member and so the last destroyed, removes the
    // folder.
    FDatasetMemoria.reset();
    for (auto &ds : FXDataSetMemoria)
        ds.reset();
    FDatabase.Close();
}

const TColonneBench &TAmbienteBench::ColonneMemoria()
{
    if (!FColonneMemoria)
        FColonneMemoria = std::make_unique<TColonneBench>(TColonneBench::Genera(RigheMemoria, 2));
    return *FColonneMemoria;
}

TDatasetGriglia &TAmbienteBench::DatasetMemoria()
{
    if (!FDatasetMemoria) {
        TProviderColonne provider(ColonneMemoria());
        // The member is set after a successful Open, so an exception on the way leaves it null and
        // the next call builds again.
        auto ds = std::make_unique<TDatasetGriglia>();
        ds->SetProvider(&provider);
        ds->Open();
        // The rows stay; the provider is only the way in.
        ds->SetProvider(nullptr);
        FDatasetMemoria = std::move(ds);
    }
    return *FDatasetMemoria;
}

TXDataSet &TAmbienteBench::XDataSetMemoria(int quale)
{
    // quale must be 0 or 1, as it indexes a two-element array directly.
    std::unique_ptr<TXDataSet> &ds = FXDataSetMemoria[quale];
    if (!ds)
        ds = NuovoXDataSet(ColonneMemoria());
    return *ds;
}

TAmbienteBench &Ambiente()
{
    return *GAmbiente;
}
void ImpostaAmbiente(TAmbienteBench *a)
{
    GAmbiente = a;
}
