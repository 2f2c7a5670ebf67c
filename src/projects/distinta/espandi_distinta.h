#pragma once
// The expansion service: the one entry through which the program expands a bill of materials or a
// technical sheet and finds the one valid for a product at a date. It owns the level cache and the
// last result, and chooses for each call the classic bill or, with production active from SPRB01's
// activation date on, the technical sheet.

#include "context/distinta_base.h"
#include "context/record_magazzino.h"
#include "projects/distinta/lettori_distinta.h"

#include <functional>

class TXDatabase;

// The production flag and activation date the service chooses by: one instance for the process,
// made on first use and read again at each company initialisation.
class TXDistintaBaseConfig {
public:
    bool FModuloProduzione = false;
    TDateTime FDataAttivazione = 0;
    // Made (and read) on first use.
    static TXDistintaBaseConfig &Istanza();
    // Forgets the instance: the next use reads the configuration again.
    static void Azzera();
};

class TXEspandiDistintaBase : public IEspandiDistintaBase {
public:
    explicit TXEspandiDistintaBase(TXDatabase *ADatabase);
    ~TXEspandiDistintaBase() override;

    using TClasseLettore = std::function<std::unique_ptr<TXCustomDistintaBase>(TXDatabase *)>;

    // --- in slot order
    virtual TClasseLettore ClasseDistinta();
    virtual QString LeggiComposto() const { return FParams.FComposto; }
    virtual QString LeggiVariante() const { return FParams.FVariante; }
    virtual TDateTime LeggiData() const { return FParams.FData; }
    virtual TXTipoEspansioneDistintaBase LeggiTipoEspansione() const { return FParams.FTipoEspansione; }
    virtual int LeggiMaxLivelli() const { return FParams.FMaxLivelli; }
    virtual int EseguiEspansione(const QString &Composto, const QString &Variante, double Quantita, int IdAlternativa,
                                 int KSchedaTecT, TDateTime Data, TXTipoEspansioneDistintaBase TipoEspansione,
                                 int MaxLivelli, int NumDecimali);

    void Espandi(const QString &Composto, const QString &Variante, TDateTime Data,
                 TXTipoEspansioneDistintaBase TipoEspansione, int MaxLivelli, int NumDecimali) override;
    void Espandi(const QString &Composto, const QString &Variante, int IdAlternativa, TDateTime Data,
                 TXTipoEspansioneDistintaBase TipoEspansione, int MaxLivelli, int NumDecimali) override;
    void Espandi(double Quantita, const QString &Composto, const QString &Variante, TDateTime Data,
                 TXTipoEspansioneDistintaBase TipoEspansione, int MaxLivelli, int NumDecimali) override;
    void Espandi(double Quantita, const QString &Composto, const QString &Variante, int IdAlternativa, TDateTime Data,
                 TXTipoEspansioneDistintaBase TipoEspansione, int MaxLivelli, int NumDecimali) override;
    void Espandi(int KSchedaTecT, TDateTime Data, TXTipoEspansioneDistintaBase TipoEspansione, int MaxLivelli,
                 int NumDecimali) override;
    void Espandi(double Quantita, int KSchedaTecT, TDateTime Data, TXTipoEspansioneDistintaBase TipoEspansione,
                 int MaxLivelli, int NumDecimali) override;
    int Trova(const QString &Composto, const QString &Variante, TDateTime Data) override;
    // Chooses the reader by the date given (not by the last expansion's).
    int Trova(const QString &Composto, const QString &Variante, int IdAlternativa, TDateTime Data) override;

    TXDistintaBaseItemCollection *Items() const override { return FItems.get(); }
    int NumLivelliDBUltimaEspansione() const override { return FNumLivelliDBUltimaEspansione; }
    const TXDistintaBaseParams &Params() const override { return FParams; }
    const TXDistintaBaseCache &Cache() const { return *FCache; }

    // Replacement readers; never reset.
    static void RegisterDistintaBaseClass(TClasseLettore AClass);
    static void RegisterSchedaTecnicaClass(TClasseLettore AClass);

protected:
    // The reader for a date: the technical sheet with production from its activation date on.
    TClasseLettore ClassePerData(TDateTime Data);

    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TXDistintaBaseCache> FCache;
    TXDistintaBaseParams FParams;
    std::unique_ptr<TXDistintaBaseItemCollection> FItems;
    int FNumLivelliDBUltimaEspansione = 0;
};

// The value of a component through the stock module, given a copy of the request; Prezzo stays as it
// was without a stock module.
void CalcolaPrezzoDB(TCalcolaPrezzoDB ParamCalcPrezzo, double &Prezzo, int FlRicalcolaMagazzino);

// Installs the hook that makes the service for the other folders.
void InstallaEspandiDistintaBase();
