/*
 * Decides how each field of an Intrastat row is to be managed, and checks the transaction codes
 * entered. Tables of member pointers tie each field to its configuration key, and plain functions
 * walk them to fill a TConfCampiIntra. The module feeds those functions: it reads the
 * configuration, picks the old or new rules from the competence date, and looks up the transaction
 * type in the table of those rules. The date must be judged first, because it chooses both the
 * lookup table and the fields filled.
 */
#include "accounting/registri/dmib_min.h"

#include "base/errori.h"
#include "context/config/config_bmin01.h"
#include "context/config/config_ditta.h"
#include "data/campi.h"
#include "data/lookup_table.h"
#include "data/query.h"

#include <QPointer>
#include <cmath>

namespace
{
// Cleared by the module before its datasets are freed, and by QPointer itself at the latest when
// the object dies.
QPointer<TDMIBMin> FDMIBMin;

// Serves both as the query's first text and as the text qControllaNC sets back, so the two cannot
// drift apart. It has no WHERE clause.
const char *const TestoControllaNC =
    "SELECT R.KMovIntraT FROM MovIntraT T INNER JOIN MovIntraR R ON R.KMovIntraT = T.KMovIntraT";

// Each goods field with the key (and transaction-type column) it takes for a sale and for a
// purchase; null where the flow has none. The key of the country of origin of a sale exists only
// under the rules of 2022.
struct TCampoBeni {
    // A pointer to a member lets one loop write whichever field the row names.
    int TConfCampiIntra::*Campo;
    const char *Cessioni;
    const char *Acquisti;
};
// Both CampiIntraBeni and ColonneTipoTransazione walk this table, so a row added here reaches
// both; its keys must also stand in ChiaviConfig, or the configuration reads as 0. The country
// fields cross over between flows: FlPaeseOrigCes fills FlIsoProv for a sale, while FlPaeseOrigAcq
// fills FlIsoDes for a purchase.
constexpr TCampoBeni CampiBeni[] = {
    {&TConfCampiIntra::FlModoTrasporto, "FlModoTrasportoCes", "FlModoTrasportoAcq"},
    {&TConfCampiIntra::FlRegime, "FlRegimeCes", "FlRegimeAcq"},
    {&TConfCampiIntra::FlMassa, "FlMassaCes", "FlMassaAcq"},
    {&TConfCampiIntra::FlTransazione, "FlTransazioneCes", "FlTransazioneAcq"},
    {&TConfCampiIntra::FlValoreStat, "FlValoreStatCes", "FlValoreStatAcq"},
    {&TConfCampiIntra::FlNomenclatura, "FlNomenclaturaCes", "FlNomenclaturaAcq"},
    {&TConfCampiIntra::FlIsoDes, "FlPaeseDestCes", "FlPaeseOrigAcq"},
    {&TConfCampiIntra::FlIsoProv, "FlPaeseOrigCes", "FlPaeseProvAcq"},
    {&TConfCampiIntra::FlProvv, "FlProvvOrigineCes", "FlProvvDestAcq"},
    {&TConfCampiIntra::FlImportoDivisa, nullptr, "FlImportoDivisaAcq"},
};
// Compared by text with the table's key, so it must stay spelled the same as the entry above.
constexpr const char *PaeseOrigineCessioni = "FlPaeseOrigCes";

// The service fields with the ending of their keys (ServRes for sales, ServRic for purchases).
struct TCampoServizi {
    int TConfCampiIntra::*Campo;
    const char *Radice;
};
// The full key is the root plus the ending of the flow: FlCodServizio with ServRes gives
// FlCodServizioServRes, which fills FlNomenclatura.
constexpr TCampoServizi CampiServizi[] = {
    {&TConfCampiIntra::FlRifFattura, "FlRifFattura"},
    {&TConfCampiIntra::FlNomenclatura, "FlCodServizio"},
    {&TConfCampiIntra::FlModoErogazione, "FlModErogazione"},
    {&TConfCampiIntra::FlModoIncasso, "FlModIncasso"},
    {&TConfCampiIntra::FlIsoPagamento, "FlPaesePag"},
};

// The BMIN 01 keys as the typed configuration reads them.
struct TChiaveConfig {
    const char *Nome;
    int (TXKP7ConfigBMIN01::*Leggi)() const;
};
// clang-format off
#define CHIAVE(n) {#n, &TXKP7ConfigBMIN01::n}
// The macro makes the text and the getter from one identifier, so a key cannot be paired with
// another key's getter.
constexpr TChiaveConfig ChiaviConfig[] = {
    CHIAVE(FlModoTrasportoCes), CHIAVE(FlRegimeCes), CHIAVE(FlMassaCes),
    CHIAVE(FlTransazioneCes), CHIAVE(FlValoreStatCes), CHIAVE(FlNomenclaturaCes),
    CHIAVE(FlPaeseDestCes), CHIAVE(FlProvvOrigineCes), CHIAVE(FlPaeseOrigCes),
    CHIAVE(FlModoTrasportoAcq), CHIAVE(FlRegimeAcq), CHIAVE(FlMassaAcq),
    CHIAVE(FlTransazioneAcq), CHIAVE(FlValoreStatAcq), CHIAVE(FlNomenclaturaAcq),
    CHIAVE(FlPaeseOrigAcq), CHIAVE(FlPaeseProvAcq), CHIAVE(FlProvvDestAcq),
    CHIAVE(FlImportoDivisaAcq),
    CHIAVE(FlRifFatturaServRes), CHIAVE(FlCodServizioServRes), CHIAVE(FlModErogazioneServRes),
    CHIAVE(FlModIncassoServRes), CHIAVE(FlPaesePagServRes),
    CHIAVE(FlRifFatturaServRic), CHIAVE(FlCodServizioServRic), CHIAVE(FlModErogazioneServRic),
    CHIAVE(FlModIncassoServRic), CHIAVE(FlPaesePagServRic), CHIAVE(FlImportoDivisaServRic),
    CHIAVE(FlTipoUM),
};
// clang-format on
#undef CHIAVE

// The caller chooses what a missing name means: 0 for the configuration, -1 for a transaction
// type.
int Valore(const TValoriIntra &valori, const char *nome, int assente)
{
    return valori.value(QLatin1String(nome), assente);
}

// A transaction type's column: NULL, like a column the table lacks, keeps the configuration.
int ColonnaTipo(TDataSet *ds, const char *nome)
{
    TField *f = ds->FindField(QLatin1String(nome));
    return f && !f->IsNull() ? f->AsInteger() : -1;
}
} // namespace

// --------------------------------------------------------------------------- field management

const QStringList &ChiaviConfigIntra()
{
    // Filled once at the first call, in the order of the table, and shared by reference
    // afterwards.
    static const QStringList chiavi = [] {
        QStringList l;
        for (const TChiaveConfig &c : ChiaviConfig)
            l << QLatin1String(c.Nome);
        return l;
    }();
    return chiavi;
}

// Works in two layers: the configuration gives the starting value and the transaction type may
// replace it. No type at all and a type whose columns are all -1 give the same result.
TConfCampiIntra CampiIntraBeni(bool Cessioni, bool Regole2022, const TValoriIntra &Config,
                               const std::optional<TValoriIntra> &TipoTransazione)
{
    TConfCampiIntra r;
    for (const TCampoBeni &c : CampiBeni) {
        const char *chiave = Cessioni ? c.Cessioni : c.Acquisti;
        // A flow without a key leaves the field as TConfCampiIntra initialises it.
        if (!chiave)
            continue;
        // Under the old rules the field is skipped altogether for a sale, so a column of the
        // transaction type cannot switch it on either.
        const bool soloNuove = Cessioni && qstrcmp(chiave, PaeseOrigineCessioni) == 0;
        if (soloNuove && !Regole2022)
            continue;
        r.*c.Campo = Valore(Config, chiave, 0);
        if (TipoTransazione) {
            // With a configured FlMassaCes of 1, a column of 0 gives 0, while a column of -1 or a
            // missing one leaves 1. Zero is thus a real override, not an absence.
            const int colonna = Valore(*TipoTransazione, chiave, -1);
            if (colonna != -1)
                r.*c.Campo = colonna;
        }
    }
    // Must follow the loop, so that the value moved already includes the transaction type's
    // override: a final FlTransazione of 2 becomes FlTransazioneT 2 and FlTransazione 0.
    if (Regole2022) {
        r.FlTransazioneT = r.FlTransazione;
        r.FlTransazione = 0;
    }
    return r;
}

TConfCampiIntra CampiIntraServizi(bool Cessioni, const TValoriIntra &Config)
{
    TConfCampiIntra r;
    const QString fine = Cessioni ? QStringLiteral("ServRes") : QStringLiteral("ServRic");
    for (const TCampoServizi &c : CampiServizi)
        r.*c.Campo = Config.value(QLatin1String(c.Radice) + fine, 0);
    // The currency amount has a key only for purchases, so it stays outside the table and is fixed
    // at 0 for sales.
    r.FlImportoDivisa = Cessioni ? 0 : Valore(Config, "FlImportoDivisaServRic", 0);
    return r;
}

// FlNomenclatura is left alone although services fill it too, because goods rows use the same
// field.
void AzzeraCampiServizi(TConfCampiIntra &Parametri)
{
    Parametri.FlRifFattura = 0;
    Parametri.FlModoErogazione = 0;
    Parametri.FlModoIncasso = 0;
    Parametri.FlIsoPagamento = 0;
}

// Types 0 and 1 use the factor TarFC, 2 and 3 use ArtFC; 0 and 2 start from the net mass, 1 and 3
// from the document quantity. Only the quantity cases are divided: type 1 with quantity 500 and
// factor 20 gives 10 when FlTipoUM is 1, and 10000 otherwise. An empty unit or an unknown type
// gives 0.
double MassaNettaUMAlt(const QString &IdUm, int TipoConvMN, double QtaDoc, double MassaNetta, double TarFC,
                       double ArtFC, int FlTipoUM)
{
    if (IdUm.isEmpty())
        return 0;
    const double d = FlTipoUM == 1 ? 1000 : 1;
    switch (TipoConvMN) {
    case 0: return MassaNetta * TarFC;
    case 1: return QtaDoc * TarFC / d;
    case 2: return MassaNetta * ArtFC;
    case 3: return QtaDoc * ArtFC / d;
    default: return 0;
    }
}

TDateTime InizioIntra2022(TDateTime DataIntra2022)
{
    // The time of day is dropped so that the rules start at midnight of the configured day.
    return DataIntra2022 == DataZero ? EncodeDate(2022, 1, 1) : std::floor(DataIntra2022);
}

// --------------------------------------------------------------------------- module

const std::vector<TDefDatasetModulo> &DefinizioniDatasetMin()
{
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "lkMovIntraT", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "MovIntraT"},
        {.Nome = "lkMovIntraR", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "MovIntraR"},
        {.Nome = "lkProtIntra", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "ProtIntra"},
        {.Nome = "lkIntraPagamenti", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "IntraPagamenti"},
        {.Nome = "lkFrontespizi", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "IntraFrontespizio"},
        {.Nome = "qControllaNC", .Genere = TGenereDatasetModulo::Query, .Sql = TestoControllaNC},
        // The transaction types of the two rule sets and the details of the second.
        {.Nome = "lkTipiTransazioni", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "TipiTransazioni"},
        {.Nome = "lkIntraTipiTransazioniT",
         .Genere = TGenereDatasetModulo::Lookup,
         .Tabella = "IntraTipiTransazioniT"},
        {.Nome = "lkIntraTipiTransazioniD",
         .Genere = TGenereDatasetModulo::Lookup,
         .Tabella = "IntraTipiTransazioniD"},
    };
    return elenco;
}

TDMIBMin::TDMIBMin(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMIBMin"));
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetMin(), [this] { return Database(); });
    // Called last, so DMIBMin() does not hand out a module before its datasets exist.
    XDataModuleCreate();
}

TDMIBMin::~TDMIBMin()
{
    // The reverse of the constructor: the module is withdrawn first, then its datasets are freed.
    XDataModuleDestroy();
    FDataSet.reset();
}

void TDMIBMin::XDataModuleCreate()
{
    FDMIBMin = this;
}

void TDMIBMin::XDataModuleDestroy()
{
    if (FDMIBMin == this)
        FDMIBMin = nullptr;
}

TXDatabase *TDMIBMin::Database() const
{
    return DatabaseModulo(FDatabase);
}

void TDMIBMin::SetDatabase(TXDatabase *db)
{
    FDatabase = db;
}

TXlkTable *TDMIBMin::Lookup(const QString &nome)
{
    // The name is matched before the connection is checked, ignoring case, so an unknown name
    // gives null even without a database, while a known one throws. The transaction type lookups
    // are not among these names and also give null.
    for (const char *n : {"lkMovIntraT", "lkMovIntraR", "lkProtIntra", "lkIntraPagamenti", "lkFrontespizi"})
        if (nome.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) {
            if (!Database())
                throw EDatabaseError(QStringLiteral("Connessione alla ditta non disponibile!"));
            return FDataSet->Lookup(nome);
        }
    return nullptr;
}

TXQuery *TDMIBMin::qControllaNC()
{
    TXQuery *q = FDataSet->Query(QStringLiteral("qControllaNC"));
    // All callers share this one query, so a new call closes the result of the previous one and
    // drops the clause appended to it.
    q->Close();
    q->SetSQL(QLatin1String(TestoControllaNC));
    return q;
}

TDMIBMin *DMIBMin()
{
    return FDMIBMin;
}

TValoriIntra TDMIBMin::ConfigIntra() const
{
    TValoriIntra v;
    // The empty set is enough: each missing name reads as 0 later.
    if (!ConfigDitta)
        return v;
    const TXKP7ConfigBMIN01 &c = ConfigDitta->BMIN01();
    for (const TChiaveConfig &k : ChiaviConfig)
        v.insert(QLatin1String(k.Nome), (c.*k.Leggi)());
    return v;
}

bool TDMIBMin::IsIntra2022(TDateTime ADataCompetenza)
{
    const TDateTime configurata = ConfigDitta ? ConfigDitta->BMIN01().DataIntra2022() : DataZero;
    // Both sides are whole days. With no configured date, 31 December 2021 at 18:00 still falls
    // under the old rules and any time on 1 January 2022 under the new ones.
    return std::floor(ADataCompetenza) >= InizioIntra2022(configurata);
}

// The table's columns carry the same names as the configuration keys, which lets CampiIntraBeni
// look up both sets with one key.
std::optional<TValoriIntra> TDMIBMin::ColonneTipoTransazione(const QString &codice, bool regole2022,
                                                             bool cessioni)
{
    if (codice.isEmpty())
        return std::nullopt;
    // The table and its key field must be switched together, since each rule set has its own code
    // column.
    TXlkTable *lk = FDataSet->Lookup(regole2022 ? QStringLiteral("lkIntraTipiTransazioniT")
                                                : QStringLiteral("lkTipiTransazioni"));
    if (!lk->Locate(regole2022 ? QStringLiteral("IdTipoTransazioneT") : QStringLiteral("IdTipoTransazione"),
                    codice, {}))
        return std::nullopt;
    TValoriIntra colonne;
    for (const TCampoBeni &c : CampiBeni)
        if (const char *nome = cessioni ? c.Cessioni : c.Acquisti)
            colonne.insert(QLatin1String(nome), ColonnaTipo(lk, nome));
    return colonne;
}

void TDMIBMin::ImpostaCampiIntraBeniCessioni(const TParamImpostaCampiIntra &AParamImpostaCampiIntra,
                                             TConfCampiIntra &Parametri)
{
    // Judged once and used for both the lookup and the fields, so the two cannot follow different
    // rules.
    const bool nuove = IsIntra2022(AParamImpostaCampiIntra.DataCompetenza);
    Parametri = CampiIntraBeni(true, nuove, ConfigIntra(),
                               ColonneTipoTransazione(AParamImpostaCampiIntra.TipoTransazione, nuove, true));
}

void TDMIBMin::ImpostaCampiIntraBeniAcquisti(const TParamImpostaCampiIntra &AParamImpostaCampiIntra,
                                             TConfCampiIntra &Parametri)
{
    const bool nuove = IsIntra2022(AParamImpostaCampiIntra.DataCompetenza);
    Parametri = CampiIntraBeni(false, nuove, ConfigIntra(),
                               ColonneTipoTransazione(AParamImpostaCampiIntra.TipoTransazione, nuove, false));
}

// TipoCodice 0 means goods and any other value services; TipoIntra 1 means a sale and any other
// value a purchase. Parametri is overwritten, so values the caller put there do not survive.
void TDMIBMin::ImpostaCampiIntra(const TParamImpostaCampiIntra &AParamImpostaCampiIntra,
                                 TConfCampiIntra &Parametri)
{
    const bool cessioni = AParamImpostaCampiIntra.TipoIntra == 1;
    if (AParamImpostaCampiIntra.TipoCodice == 0) {
        if (cessioni)
            ImpostaCampiIntraBeniCessioni(AParamImpostaCampiIntra, Parametri);
        else
            ImpostaCampiIntraBeniAcquisti(AParamImpostaCampiIntra, Parametri);
        // Done after the virtual calls, so the service fields end at 0 even when a derived module
        // replaces the goods methods.
        AzzeraCampiServizi(Parametri);
    } else
        Parametri = CampiIntraServizi(cessioni, ConfigIntra());
}

double TDMIBMin::CalcolaMassaNettaUMAlt(const QString &IdUm, int TipoConvMN, double QtaDoc, double MassaNetta,
                                        double TarFC, double ArtFC)
{
    // Without a configuration store the unit type is 0, so quantities are not divided by 1000.
    const int tipoUM = ConfigDitta ? ConfigDitta->BMIN01().FlTipoUM() : 0;
    return MassaNettaUMAlt(IdUm, TipoConvMN, QtaDoc, MassaNetta, TarFC, ArtFC, tipoUM);
}

QString TDMIBMin::ControllaPaeseOrigine(const QString &IdIso)
{
    // The comparison is exact, so a lowercase code passes through unchanged.
    return IdIso == QLatin1String("EL") ? QStringLiteral("GR") : IdIso;
}

void TDMIBMin::ValidaTipoTransazioneT(const QString &AIdTransazioneT, int AFlGestioneCampo)
{
    // Management 2 makes the code optional: an empty one passes, but one that is given is checked
    // like any other. With other values except 0 an empty code is refused below.
    if (AFlGestioneCampo == 0 || (AFlGestioneCampo == 2 && AIdTransazioneT.isEmpty()))
        return;
    TXlkTable *lk = FDataSet->Lookup(QStringLiteral("lkIntraTipiTransazioniT"));
    if (AIdTransazioneT.isEmpty() || !lk->Locate(QStringLiteral("IdTipoTransazioneT"), AIdTransazioneT, {}))
        throw EXError(QStringLiteral("Tipo transazione <%1> non valido").arg(AIdTransazioneT));
    // Only a value of 1 marks the type as obsolete; NULL or a missing column reads as -1 and the
    // type stays usable.
    if (ColonnaTipo(lk, "FlUtilizzo") == 1)
        throw EXError(QStringLiteral("Tipo transazione <%1> obsoleto non utilizzabile").arg(AIdTransazioneT));
}

void TDMIBMin::ValidaTipoTransazioneD(const QString &AIdTransazioneT, const QString &AIdTransazioneD,
                                      int AFlGestioneCampo)
{
    // An empty detail is accepted under every management value, unlike an empty first-level type.
    if (AFlGestioneCampo == 0 || AIdTransazioneD.isEmpty())
        return;
    TXlkTable *lk = FDataSet->Lookup(QStringLiteral("lkIntraTipiTransazioniD"));
    // The detail is sought together with its type, so a code that exists only under another type
    // is refused.
    if (!lk->Locate(QStringLiteral("IdTipoTransazioneT;IdTipoTransazioneD"),
                    QVariantList{AIdTransazioneT, AIdTransazioneD}, {}))
        throw EXError(QStringLiteral("Dettaglio <%1> non valido per tipo transazione <%2>")
                          .arg(AIdTransazioneD, AIdTransazioneT));
    if (ColonnaTipo(lk, "FlUtilizzo") == 1)
        throw EXError(
            QStringLiteral("Dettaglio tipo transazione <%1> obsoleto non utilizzabile").arg(AIdTransazioneD));
}
