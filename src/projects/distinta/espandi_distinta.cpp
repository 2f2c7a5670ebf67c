/*
 * Expands a bill of materials from a product code or a card key and keeps the resulting collection
 * for the caller. The Espandi overloads fill in the arguments they lack and hand over to
 * EseguiEspansione, which sets FParams, picks a reader class by date, runs it and stores its
 * items. The choice between the two reader families rests on a configuration built at first use
 * and kept for the process, and on factories that other code may register. Trova takes the same
 * choice of reader but leaves the stored parameters and result alone. InstallaEspandiDistintaBase
 * must run before other code can create the service through the installed factory.
 */
#include "projects/distinta/espandi_distinta.h"

#include "context/config/config_ditta.h"
#include "context/config/config_sprb01.h"
#include "context/moduli.h"
#include "context/servizi_magazzino.h"
#include "data/formati.h"

#include <optional>

// --------------------------------------------------------------------------- configuration

namespace
{
// A static inside a function is built at first use, so callers do not depend on the initialisation
// order of other source files. An empty optional means the configuration has still to be read.
std::optional<TXDistintaBaseConfig> &Config()
{
    static std::optional<TXDistintaBaseConfig> config;
    return config;
}

// Stays empty until a class is registered, and ClassePerData takes empty as the sign to use its
// built-in reader.
TXEspandiDistintaBase::TClasseLettore &ClasseDistintaRegistrata()
{
    static TXEspandiDistintaBase::TClasseLettore c;
    return c;
}

TXEspandiDistintaBase::TClasseLettore &ClasseSchedaRegistrata()
{
    static TXEspandiDistintaBase::TClasseLettore c;
    return c;
}
} // namespace

TXDistintaBaseConfig &TXDistintaBaseConfig::Istanza()
{
    // The values are read once and then reused, so a later change in the settings shows up only
    // after Azzera.
    if (!Config()) {
        TXDistintaBaseConfig c;
        IServiziCicli *cicli = ServiziCicli();
        // The installed service decides if there is one; otherwise the global module check does.
        c.FModuloProduzione = cicli ? cicli->ModuloProduzione_Attivo() : ModuloProduzioneAttivo();
        if (ConfigDitta)
            c.FDataAttivazione = ConfigDitta->SPRB01().DataAttivazione();
        // Stored only when complete: if a read above throws, the optional stays empty and the next
        // call tries again.
        Config() = c;
    }
    return *Config();
}

// Destroys the stored object, so a reference obtained earlier from Istanza must not be used after
// this call.
void TXDistintaBaseConfig::Azzera() { Config().reset(); }

// --------------------------------------------------------------------------- service

TXEspandiDistintaBase::TXEspandiDistintaBase(TXDatabase *ADatabase)
    : FDatabase(ADatabase), FCache(std::make_unique<TXDistintaBaseCache>())
{
}

TXEspandiDistintaBase::~TXEspandiDistintaBase() = default;

// The factory is shared by every instance and counts from the next choice of reader; registering
// an empty one brings back the built-in class.
void TXEspandiDistintaBase::RegisterDistintaBaseClass(TClasseLettore AClass)
{
    ClasseDistintaRegistrata() = std::move(AClass);
}

void TXEspandiDistintaBase::RegisterSchedaTecnicaClass(TClasseLettore AClass)
{
    ClasseSchedaRegistrata() = std::move(AClass);
}

TXEspandiDistintaBase::TClasseLettore TXEspandiDistintaBase::ClassePerData(TDateTime Data)
{
    const TXDistintaBaseConfig &c = TXDistintaBaseConfig::Istanza();
    // The bound is inclusive and compares the requested date, not today's. With activation on 1
    // March, a request for 1 March gets the card reader and one for 28 February the other, even if
    // both are made in April.
    if (c.FModuloProduzione && c.FDataAttivazione <= Data) {
        if (ClasseSchedaRegistrata())
            return ClasseSchedaRegistrata();
        return [](TXDatabase *db) { return std::unique_ptr<TXCustomDistintaBase>(new TXSchedaTecnica(db)); };
    }
    if (ClasseDistintaRegistrata())
        return ClasseDistintaRegistrata();
    return [](TXDatabase *db) { return std::unique_ptr<TXCustomDistintaBase>(new TXDistintaBase(db)); };
}

// Reads the date from FParams, so FParams.FData must be set before the call.
TXEspandiDistintaBase::TClasseLettore TXEspandiDistintaBase::ClasseDistinta() { return ClassePerData(FParams.FData); }

int TXEspandiDistintaBase::EseguiEspansione(const QString &Composto, const QString &Variante, double Quantita,
                                            int IdAlternativa, int KSchedaTecT, TDateTime Data,
                                            TXTipoEspansioneDistintaBase TipoEspansione, int MaxLivelli,
                                            int NumDecimali)
{
    // The old result goes first, before the FParams fields whose address was given to it are
    // overwritten.
    FItems.reset();
    FParams.FComposto = Composto;
    FParams.FVariante = Variante;
    FParams.FIdAlternativa = IdAlternativa;
    FParams.FKSchedaTecT = KSchedaTecT;
    FParams.FData = Data;
    FParams.FTipoEspansione = TipoEspansione;
    FParams.FMaxLivelli = MaxLivelli;
    FParams.FQuantitaDaEspandere = Quantita;
    // Zero is a valid request: 0 rounds to whole units and 3 keeps three decimals, while a
    // negative number such as -1 takes the quantity format's setting.
    FParams.FDecimaliArrotondamento = NumDecimali >= 0 ? NumDecimali : Formati().GetDecimali(fnQuantita);
    auto items = std::make_unique<TXDistintaBaseItemCollection>(&FParams, FDatabase);
    std::unique_ptr<TXCustomDistintaBase> lettore = ClasseDistinta()(FDatabase);
    items->FTableNameArticoli = QStringLiteral("Articoli");
    items->FTableNameVarianti = QStringLiteral("Varianti");
    items->FTableNameFasi = QStringLiteral("CLVFasi");
    // The reader works on its own FParams, while the collection was given the address of the
    // service's.
    lettore->FParams.Assign(FParams);
    // The cache belongs to the service and outlives the reader, so successive expansions on this
    // object share it.
    lettore->FCache = FCache.get();
    lettore->FItems = items.get();
    // A failure leaves no result: the new collection and the reader go with the exception.
    lettore->Espandi();
    // Must be read while the reader still exists, since it is destroyed on return.
    FNumLivelliDBUltimaEspansione = lettore->FNumLivelliEspansi;
    FItems = std::move(items);
    return 0;
}

void TXEspandiDistintaBase::Espandi(const QString &Composto, const QString &Variante, TDateTime Data,
                                   TXTipoEspansioneDistintaBase TipoEspansione, int MaxLivelli, int NumDecimali)
{
    // -1 stands for no quantity given, and the zeros for no alternative and no card key.
    EseguiEspansione(Composto, Variante, -1, 0, 0, Data, TipoEspansione, MaxLivelli, NumDecimali);
}

void TXEspandiDistintaBase::Espandi(const QString &Composto, const QString &Variante, int IdAlternativa,
                                   TDateTime Data, TXTipoEspansioneDistintaBase TipoEspansione, int MaxLivelli,
                                   int NumDecimali)
{
    EseguiEspansione(Composto, Variante, -1, IdAlternativa, 0, Data, TipoEspansione, MaxLivelli, NumDecimali);
}

void TXEspandiDistintaBase::Espandi(double Quantita, const QString &Composto, const QString &Variante,
                                   TDateTime Data, TXTipoEspansioneDistintaBase TipoEspansione, int MaxLivelli,
                                   int NumDecimali)
{
    EseguiEspansione(Composto, Variante, Quantita, 0, 0, Data, TipoEspansione, MaxLivelli, NumDecimali);
}

void TXEspandiDistintaBase::Espandi(double Quantita, const QString &Composto, const QString &Variante,
                                   int IdAlternativa, TDateTime Data, TXTipoEspansioneDistintaBase TipoEspansione,
                                   int MaxLivelli, int NumDecimali)
{
    EseguiEspansione(Composto, Variante, Quantita, IdAlternativa, 0, Data, TipoEspansione, MaxLivelli, NumDecimali);
}

void TXEspandiDistintaBase::Espandi(int KSchedaTecT, TDateTime Data, TXTipoEspansioneDistintaBase TipoEspansione,
                                   int MaxLivelli, int NumDecimali)
{
    // The card key alone identifies the start, so code and variant are passed as null strings.
    EseguiEspansione(QString(), QString(), -1, 0, KSchedaTecT, Data, TipoEspansione, MaxLivelli, NumDecimali);
}

void TXEspandiDistintaBase::Espandi(double Quantita, int KSchedaTecT, TDateTime Data,
                                   TXTipoEspansioneDistintaBase TipoEspansione, int MaxLivelli, int NumDecimali)
{
    EseguiEspansione(QString(), QString(), Quantita, 0, KSchedaTecT, Data, TipoEspansione, MaxLivelli, NumDecimali);
}

int TXEspandiDistintaBase::Trova(const QString &Composto, const QString &Variante, TDateTime Data)
{
    return Trova(Composto, Variante, 0, Data);
}

int TXEspandiDistintaBase::Trova(const QString &Composto, const QString &Variante, int IdAlternativa,
                                 TDateTime Data)
{
    // Uses the Data argument rather than FParams, so a search between two expansions does not
    // disturb the last result.
    std::unique_ptr<TXCustomDistintaBase> lettore = ClassePerData(Data)(FDatabase);
    return lettore->Trova(Composto, Variante, IdAlternativa, Data);
}

// --------------------------------------------------------------------------- module level

void CalcolaPrezzoDB(TCalcolaPrezzoDB ParamCalcPrezzo, double &Prezzo, int FlRicalcolaMagazzino)
{
    // Without a warehouse service Prezzo keeps the value it came in with, so callers should set it
    // beforehand.
    if (IServiziMagazzino *m = ServiziMagazzino())
        m->CalcolaPrezzoDB(ParamCalcPrezzo, Prezzo, FlRicalcolaMagazzino);
}

void InstallaEspandiDistintaBase()
{
    // Each call of the factory gives the caller a new service with its own cache.
    InstallaCreaEspandiDistintaBase(
        [](TXDatabase *db) { return std::unique_ptr<IEspandiDistintaBase>(new TXEspandiDistintaBase(db)); });
    InstallaAzzeraConfigDistintaBase([] { TXDistintaBaseConfig::Azzera(); });
}
