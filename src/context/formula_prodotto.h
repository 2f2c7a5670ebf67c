#pragma once
// Two replaceable business objects of products: the detail settings of a product in a warehouse
// (variants, storage locations, lots and their order), cached for the last product asked; and a
// product's measure formula, whose variables are the measures in square brackets, each optionally
// converted to a unit ("[LAR]", "[2#LAR]"). They live here, over a given connection, so that the
// stock engine and the ERP modules create them without the registries.
//
// Units of a measure token: 1 millimetres, 2 centimetres, 3 decimetres, 4 metres; the measures are
// stored in FlUmMisure units per metre (1, 10, 100, 1000). "DEN" (specific weight) takes 6 to go
// from kg/dm3 to kg/mm3 scale (x 1000000, with FlUmPSpecifico 0) and 5 for the reverse (with
// FlUmPSpecifico 1).

#include "ui/forms/factory.h"

#include <QString>
#include <QStringList>
#include <memory>

class TDataSet;
class TXDatabase;
class TXQuery;

class TXArticoloDettagli : public TXFactoryObject
{
    Q_OBJECT

  public:
    Q_INVOKABLE explicit TXArticoloDettagli(QObject *owner = nullptr);
    ~TXArticoloDettagli() override;

    // The connection of the two queries; the cached key is forgotten.
    virtual void Initialize(TXDatabase *ADatabase);
    // Reads the settings of the product (compared with case) in the warehouse, unless they are the
    // ones read last. The warehouse's own locations flag counts only for TipoCalcolo 0 and 2.
    virtual void LeggiParametri(const QString &Prodotto, int Magazzino, int TipoCalcolo);

    // The key of the values held.
    QString IdProdotto;
    int IdMagazzino = 0;
    int FlTipoCalcolo = 0;
    // The values: -1 as order when the product is not found.
    bool FlVarianti = false;
    bool FlUbicazioni = false;
    bool FlLotti = false;
    int FlTipoOrdinamento = -1;

  protected:
    std::unique_ptr<TXQuery> FQArticoli;
    std::unique_ptr<TXQuery> FQMagazzini;
    bool FLetti = false;
};

class TXFormulaProdotto : public TXFactoryObject
{
    Q_OBJECT

  public:
    Q_INVOKABLE explicit TXFormulaProdotto(QObject *owner = nullptr);
    ~TXFormulaProdotto() override;

    // The formula's value with the measures of the object; 0 when it cannot be evaluated. Raises
    // "Errore nella formula: presenza di campi non previsti" for a token that is no measure.
    virtual double CalcolaRisultato();
    // No formula, every measure 0, no tokens.
    virtual void Clear();
    // The formula of the code (in use, from MisureFormule) or the one given, with the platform's
    // decimal separator, its tokens, and the measures of aDataSetValori's current row when given.
    virtual void InitDatiFormula(const QString &IdFormula, const QString &AFormula, TDataSet *aDataSetValori);
    // Whether every token names a measure and the formula evaluates with test values.
    virtual bool CheckFormula();

    // The connection the formula codes are read on; the company's when null.
    TXDatabase *Database = nullptr;

    QString Formula;
    int FlUmPSpecifico = 0;
    double PesoSpecifico = 0;
    int FlUmMisure = 0;
    double Larghezza = 0;
    double Lunghezza = 0;
    double Altezza = 0;
    double Diametro = 0;
    double Spessore = 0;
    double ChiaveEsa = 0;
    // The tokens between "[" and "]", in order of appearance.
    QStringList ListaCampi;
};

// The objects of the registered replacement classes, or of these; the caller owns them.
std::unique_ptr<TXArticoloDettagli> CreaArticoloDettagli();
std::unique_ptr<TXFormulaProdotto> CreaFormulaProdotto();
