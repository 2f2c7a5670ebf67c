#pragma once
// What the benchmarks share: generated rows kept column by column (the baselines read them from
// plain vectors), the SQLite file holding them, and an in-memory dataset of a million rows.

#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/filtri_griglia.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

// Rows of the benchmark table, one vector per column, in the table's column order:
// ID, CODICE, DESCRIZIONE, NOTE, QTA, NUMERO, PREZZO, IMPORTO, DATA, STATO.
struct TColonneBench {
    std::vector<qint64> Id;
    std::vector<QString> Codice, Descrizione, Note;
    std::vector<qint64> Qta, Numero;
    std::vector<double> Prezzo, Importo;
    std::vector<double> Data; // TDateTime, whole seconds
    std::vector<qint64> Stato;

    int Count() const { return static_cast<int>(Id.size()); }
    // Deterministic for a seed: texts of 10-40 characters, integers spread over a million values.
    static TColonneBench Genera(int righe, quint64 seme);
    // The values' own bytes per row, as declared: INT 4, SMALLINT 2, FLOAT 8, date 8, texts UTF-16.
    double ByteGrezziPerRiga() const;
};

inline const char *TabellaBench = "BenchRighe";

class TXDataSet;

// The grid's view of a client dataset: records pass through the column filters.
class TDatasetGriglia : public TXCustomClientDataSet
{
  public:
    using TXCustomClientDataSet::TXCustomClientDataSet;
    TXFilters Filtri;
    void DoFilterRecord(TDataSet *, bool &accetta) override { accetta = Filtri.IsValidFilter(BufferAttivo().Riga, Layout()); }
    // As the datasets over the database: integer comparisons run a column at a time.
    bool FiltraAColonne(const std::vector<int> &candidati, std::vector<int> &vista) override
    {
        return Filtri.FiltraAColonne(
            this, [this](int n) -> const std::vector<qint64> & { return ColonnaIntera(n); }, candidati, vista);
    }
};

class TAmbienteBench
{
  public:
    static constexpr int RigheDatabase = 100000;
    static constexpr int RigheMemoria = 1000000;

    // Creates the SQLite file with RigheDatabase rows and connects to it.
    TAmbienteBench();
    ~TAmbienteBench();

    TXDatabase &Database() { return FDatabase; }
    double ByteGrezziPerRigaDatabase() const { return FByteGrezziDatabase; }
    // Built on first use: the building takes seconds and only some benchmarks need it.
    const TColonneBench &ColonneMemoria();
    TDatasetGriglia &DatasetMemoria();
    // Two datasets of the forms' family over the same million generated rows (one for a grid, one
    // for the baseline), built on first use.
    TXDataSet &XDataSetMemoria(int quale);

  private:
    QTemporaryDir FCartella;
    TXDatabase FDatabase;
    double FByteGrezziDatabase = 0;
    std::unique_ptr<TColonneBench> FColonneMemoria;
    std::unique_ptr<TDatasetGriglia> FDatasetMemoria;
    std::unique_ptr<TXDataSet> FXDataSetMemoria[2];
};

// A dataset of the forms' family (sorting by title, grid filters) over generated rows, opened; the
// columns must outlive its openings.
std::unique_ptr<TXDataSet> NuovoXDataSet(const TColonneBench &colonne);

// Set by main for the lifetime of the run.
TAmbienteBench &Ambiente();
void ImpostaAmbiente(TAmbienteBench *a);
