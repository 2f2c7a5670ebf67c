#pragma once
// The data of one phase of one product's cycle, read again on every request: from the technical
// sheets when production is active, else from the phases per product of the subcontracting.

#include "base/tdatetime.h"

#include <QString>
#include <memory>

class TXDatabase;
class TXSQLDataSet;

class TXDatiCicloFase {
public:
    // Makes the dataset on the connection (not owned); the statement is set by SetCommandText,
    // which the maker calls once the reader is whole (CreaDatiCicloFase).
    TXDatiCicloFase(TXDatabase *DB, bool AModuloProduzione);
    virtual ~TXDatiCicloFase();
    TXDatiCicloFase(const TXDatiCicloFase &) = delete;
    TXDatiCicloFase &operator=(const TXDatiCicloFase &) = delete;

    virtual void SetCommandText();
    // Found only when the first row names product, variant and phase exactly as given (case
    // included) and, with production, the alternative (unless -1) and a validity covering the date.
    virtual bool Locate(const QString &IdProdotto, const QString &IdVariante, const QString &IdFase,
                        TDateTime DataRicerca, int IdAlternativa);
    // The SELECT and FROM of the source, ending with a blank.
    virtual QString GetElencoCampi();

    QString FIdProdotto;
    QString FIdVariante;
    QString FIdFase;
    int FNumSequenza = 0;
    QString FIdUM;
    double FQuantita = 0;
    double FCosto = 0;
    double FCostoForfait = 0;
    QString FIdFornitorePref;
    QString FIdFasePrec;
    QString FIdFaseSucc;
    int FFlControllaFase = 0;
    int FFlTipoValFP = 0;
    bool FObsoleto = false;
    bool FModuloProduzione = false;
    TDateTime FDataAttivazione = 0;
    std::unique_ptr<TXSQLDataSet> FQuery;
};

// The two field lists, one text each.
extern const char *const ElencoCampiCicloProduzione;
extern const char *const ElencoCampiCicloFasi;

// What GetClasseDatiCicloFase hands out: the maker of the reader.
using TXClasseDatiCicloFase = std::unique_ptr<TXDatiCicloFase> (*)(TXDatabase *DB, bool AModuloProduzione);

template <class T>
std::unique_ptr<TXDatiCicloFase> CreaDatiCicloFase(TXDatabase *DB, bool AModuloProduzione)
{
    std::unique_ptr<TXDatiCicloFase> r = std::make_unique<T>(DB, AModuloProduzione);
    r->SetCommandText();
    return r;
}
