#pragma once
// The expansion of a bill of materials or technical sheet into a list of components: the request,
// the kinds, the expanded items with their regrouping and dataset view, and the expansion service
// the other business folders ask for. The service itself lives in src/projects, which installs the
// hook that makes it; the warehouse and the work-cycle module make theirs through the hook and
// never include the projects folder.

#include "base/tdatetime.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TXDatabase;
class TXCustomClientDataSet;

// Stored as a one-byte ordinal; the order is the suite's.
enum TXTipoEspansioneDistintaBase : unsigned char {
    tedbTuttiComp = 0,            // every item with a bill of its own expanded; only leaves kept
    tedbRaggruppato = 1,          // only the items marked for expansion expanded; regrouped
    tedbPrimoLivello = 2,         // first level only
    tedbMovMag = 3,               // as 1 without load type 10 and what is below it; not regrouped
    tedbStampaTutto = 4,          // as 0, every item kept, each before its components
    tedbStampaPrimo = 5,          // first level in the units written on the rows
    tedbRaggruppatoValore = 6,    // as 1, regrouped also by valuation
    tedbRaggruppatoXFase = 7,     // as 1, regrouped also by phase
    tedbRaggruppatoValoreXFase = 8
};

enum TXDistintaBaseTipoItem { tdbiComponente = 0, tdbiSemilavorato = 1, tdbiAggregato = 2 };

// The kinds that regroup the result at the end of an expansion.
bool IsEspansioneRaggruppata(TXTipoEspansioneDistintaBase k);

// An expansion request, also the key of the level cache.
class TXDistintaBaseParams {
public:
    TXDistintaBaseParams();
    virtual ~TXDistintaBaseParams() = default;
    virtual void Assign(const TXDistintaBaseParams &Source);
    // Product and variant without regard to case, everything else exactly (no tolerance on the
    // date and the quantity).
    virtual bool Uguale(const TXDistintaBaseParams &Other) const;

    QString FComposto;
    QString FVariante;
    int FIdAlternativa = 0;
    int FKSchedaTecT = 0;
    TDateTime FData = 0;
    TXTipoEspansioneDistintaBase FTipoEspansione = tedbTuttiComp;
    int FMaxLivelli = 0;
    double FQuantitaDaEspandere = 0; // negative: per unit, without additional consumption
    int FDecimaliArrotondamento = 0;
};

class TXDistintaBaseItem {
public:
    virtual ~TXDistintaBaseItem() = default;
    // The ordering of regrouping: negative, 0 (same group) or positive; -1 for the kinds that do
    // not regroup.
    virtual int Confronta(const TXDistintaBaseItem &Other, TXTipoEspansioneDistintaBase TipoEspansione) const;

    int FKDistintaB = 0;
    int FKDistintaD = 0;
    int FLivello = 0;
    QString FIdComponente;
    QString FIdVariante;
    QString FIdUm;
    double FQuantita = 0;
    double FPercValore = 0;
    QString FDescrizione;
    QString FNote;
    int FFlTipoVal = 0;
    QString FIdListino;
    double FPercRicarico = 0;
    int FFlCompVar = 0;
    int FFlDistinta = 0;
    int FFlSfrido = 0;
    QString FIdFase;
    TXDistintaBaseTipoItem FTipoElemento = tdbiComponente;
    QString FIdUMOriginale;
    double FQuantitaoriginale = 0;
    double FQuantitaOriginaleUM1 = 0;
    double FPercConsAgg = 0;
    short FTipoArrConsAgg = 0;
    short FNumDecConsAgg = 0;
    short FIdAlternativa = 0;
    short FFlArticoloSoloCosto = 0;
    bool FHasDistinta = false;
    bool FArticoloEspandiDistinta = false;
};

// The result of one expansion: the items in expansion (or regrouped) order, owned.
class TXDistintaBaseItemCollection {
public:
    TXDistintaBaseItemCollection(const TXDistintaBaseParams *AParams, TXDatabase *ADatabase);
    virtual ~TXDistintaBaseItemCollection();
    TXDistintaBaseItemCollection(const TXDistintaBaseItemCollection &) = delete;
    TXDistintaBaseItemCollection &operator=(const TXDistintaBaseItemCollection &) = delete;

    int Count() const { return static_cast<int>(FLista.size()); }
    TXDistintaBaseItem *GetItem(int Index) const { return FLista.at(static_cast<size_t>(Index)).get(); }

    virtual void AggiungiItem(std::unique_ptr<TXDistintaBaseItem> Item);
    virtual void LiberaDataset();
    virtual void Raggruppa(TXTipoEspansioneDistintaBase TipoEspansione);
    // The view, owned by the collection; built on the first call and kept (with the columns of
    // that call) until LiberaDataset.
    TXCustomClientDataSet *GetDataset(bool AddDescrizioni);

    const TXDistintaBaseParams *FParams = nullptr;
    TXDatabase *FDatabase = nullptr;
    QString FTableNameArticoli;
    QString FTableNameVarianti;
    QString FTableNameFasi;

private:
    void CreaDataset(bool AddDescrizioni);
    void RiempiDataset();
    std::vector<std::unique_ptr<TXDistintaBaseItem>> FLista;
    std::unique_ptr<TXCustomClientDataSet> FDataset;
};

// What the business folders ask of the expansion service (one service on one connection, its
// level cache kept while it lives).
class IEspandiDistintaBase {
public:
    virtual ~IEspandiDistintaBase() = default;
    // Per unit of the product, without additional consumption.
    virtual void Espandi(const QString &Composto, const QString &Variante, TDateTime Data,
                         TXTipoEspansioneDistintaBase TipoEspansione, int MaxLivelli, int NumDecimali) = 0;
    virtual void Espandi(const QString &Composto, const QString &Variante, int IdAlternativa, TDateTime Data,
                         TXTipoEspansioneDistintaBase TipoEspansione, int MaxLivelli, int NumDecimali) = 0;
    virtual void Espandi(double Quantita, const QString &Composto, const QString &Variante, TDateTime Data,
                         TXTipoEspansioneDistintaBase TipoEspansione, int MaxLivelli, int NumDecimali) = 0;
    virtual void Espandi(double Quantita, const QString &Composto, const QString &Variante, int IdAlternativa,
                         TDateTime Data, TXTipoEspansioneDistintaBase TipoEspansione, int MaxLivelli,
                         int NumDecimali) = 0;
    // A given bill head or sheet by key.
    virtual void Espandi(int KSchedaTecT, TDateTime Data, TXTipoEspansioneDistintaBase TipoEspansione, int MaxLivelli,
                         int NumDecimali) = 0;
    virtual void Espandi(double Quantita, int KSchedaTecT, TDateTime Data,
                         TXTipoEspansioneDistintaBase TipoEspansione, int MaxLivelli, int NumDecimali) = 0;
    // The key of the bill or sheet valid at the date; -1 when none.
    virtual int Trova(const QString &Composto, const QString &Variante, TDateTime Data) = 0;
    virtual int Trova(const QString &Composto, const QString &Variante, int IdAlternativa, TDateTime Data) = 0;
    // The result of the last expansion; null before any and after a failed one.
    virtual TXDistintaBaseItemCollection *Items() const = 0;
    // The deepest level the last expansion reached.
    virtual int NumLivelliDBUltimaEspansione() const = 0;
    // The request of the last expansion.
    virtual const TXDistintaBaseParams &Params() const = 0;
};

using TCreaEspandiDistintaBase = std::function<std::unique_ptr<IEspandiDistintaBase>(TXDatabase *)>;
// Installed by src/projects at start-up; an empty function removes it.
void InstallaCreaEspandiDistintaBase(TCreaEspandiDistintaBase crea);
// A service on the connection; raises when no expander is installed.
std::unique_ptr<IEspandiDistintaBase> CreaEspandiDistintaBase(TXDatabase *db);
bool EspandiDistintaBaseDisponibile();

// The service's choice between bill and technical sheet is read once per company: the company
// context forgets it at each company initialisation through this step, installed with the hook.
void InstallaAzzeraConfigDistintaBase(std::function<void()> azzera);
void AzzeraConfigDistintaBase();
