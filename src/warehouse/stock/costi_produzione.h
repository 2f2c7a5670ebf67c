#pragma once
// The cost of one phase of a work cycle done inside: the hourly rates of its resource and of its
// operators, its flat rate, its setup cost and time, and the capacity of its runs. One instance per
// phase valued, made through CreateInstance so that a site can put a subclass of its own in the
// module's class variable; the stock module's CalcolaCostoFase makes and frees it.

#include "base/tdatetime.h"

#include <QString>
#include <memory>

class TXCostiProduzione;

// What CreateInstance makes: the maker of the calculator.
using TXClasseCostiProduzione = std::unique_ptr<TXCostiProduzione> (*)(const QString &AIdRisorsa,
                                                                        const QString &AIdCiclo,
                                                                        const QString &AIdFase, TDateTime ADataValore);

template <class T>
std::unique_ptr<TXCostiProduzione> CreaCostiProduzione(const QString &AIdRisorsa, const QString &AIdCiclo,
                                                       const QString &AIdFase, TDateTime ADataValore)
{
    return std::make_unique<T>(AIdRisorsa, AIdCiclo, AIdFase, ADataValore);
}

class TXCostiProduzione {
public:
    TXCostiProduzione(const QString &AIdRisorsa, const QString &AIdCiclo, const QString &AIdFase,
                      TDateTime ADataValore);
    virtual ~TXCostiProduzione() = default;

    // The flat cost is not 0 at the price decimals.
    virtual bool GetIsForfait() const;
    // Reads the phase of the cycle, then the resource's and operators' rates at the date where the
    // cycle gives none; a flat-rate phase takes no rate. Database errors reach the caller.
    virtual void Calcola();
    bool IsForfait() const { return GetIsForfait(); }

    // An instance of the class the module's class variable holds.
    static std::unique_ptr<TXCostiProduzione> CreateInstance(const QString &AIdRisorsa, const QString &AIdCiclo,
                                                             const QString &AIdFase, TDateTime ADataValore);
    // The module's class variable: TXCostiProduzione itself until a site puts its own.
    static TXClasseCostiProduzione &Classe();

    QString FIdRisorsa, FIdCiclo, FIdFase;
    TDateTime FDataValore = 0;
    double FCostoRisorsa = 0;   // hourly
    double FCostoOperatori = 0; // hourly
    double FCostoForfait = 0;
    double FCostoSetup = 0;
    int FTempoSetup = 0; // seconds
    double FCapacitaQta = 0;
    bool FFlFaseCapacita = false;
};
