/*
 * Loads a row of Configurazioni on first request, overlays the forced values and keeps the
 * resulting lines under an upper-case key. The GetConfigVar forms search those lines, while
 * CreaConfig turns them once into a typed object, using a registered class in place of the default
 * one. Both caches last until Clear, so a change in the table or in the forced values is not seen
 * before it. LeggiConfigVar goes round the caches and reads the caller's dataset, with the same
 * overlay.
 */
#include "context/config/config_ditta.h"

#include "base/errori.h"
#include "context/config/config_conversioni.h"
#include "context/moduli.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/query.h"

TXKP7Config *ConfigDitta = nullptr;

namespace {
// Gives one spelling to the keys of the line cache and of the registered classes: "bbas" and "01"
// become "BBAS.01", the form ChiaveConfig has.
QString ChiaveModulo(const QString &Modulo, const QString &Config)
{
    return (Modulo + QLatin1Char('.') + Config).toUpper();
}

bool ValoriForzatiAttivi()
{
    return ModuloAttivo(QStringLiteral("MBAS"));
}
}  // namespace

TXKP7Config::TXKP7Config(TXDatabase *ADatabase) : FLKConfig(std::make_unique<TXQuery>())
{
    FLKConfig->SetDatabaseName(ADatabase ? ADatabase->DatabaseName() : QString());
    FLKConfig->SetSQL(QStringLiteral("SELECT Modulo, NumConfig, Opzioni FROM Configurazioni ORDER BY 1, 2"));
}

TXKP7Config::~TXKP7Config()
{
    Clear();
}

void TXKP7Config::Clear()
{
    // References handed out earlier, to lines or to typed objects, are dangling after this.
    // Closing the query makes the next read open it again and see the current rows.
    FConfigModuli.clear();
    for (auto &c : FConfig)
        c.reset();
    FLKConfig->Close();
}

void TXKP7Config::RegistraClasse(const QString &Modulo, const QString &Config, const TXKP7CustomConfigClass &Classe)
{
    const QString chiave = ChiaveModulo(Modulo, Config);
    if (chiave != QLatin1String(Classe.ChiaveConfig()))
        throw EXError(QStringLiteral("La classe registrata per la configurazione ") + Modulo + QLatin1Char(' ') + Config +
                      QStringLiteral(" non deriva dalla sua classe di configurazione (") +
                      QLatin1String(Classe.ChiaveConfig()) + QStringLiteral(")!"));
    // Replacing in place keeps at most one entry per key, so the search in CreaConfig has a single
    // match.
    for (auto &voce : FConfigClasses) {
        if (voce.first == chiave) {
            voce.second = Classe;
            return;
        }
    }
    FConfigClasses.append({chiave, Classe});
}

const TStringList &TXKP7Config::GetValoriConfig(const QString &Modulo, const QString &Config)
{
    const QString chiave = ChiaveModulo(Modulo, Config);
    // The entries hold shared pointers, so a list stays at its address when the cache grows, and a
    // returned reference remains good until Clear.
    for (const auto &voce : FConfigModuli)
        if (voce.first == chiave)
            return *voce.second;

    // Until it is cached the list belongs to this call: a failure leaves nothing behind.
    auto lista = std::make_shared<TStringList>();
    if (!FLKConfig->Active())
        FLKConfig->Open();
    // Other programs may write the codes in another case: the row is found as the cache key
    // ignores case, or an empty list would hide the row until the next Clear.
    if (FLKConfig->Locate(QStringLiteral("Modulo;NumConfig"), QVariantList{Modulo, Config}, loCaseInsensitive))
        lista->SetText(FLKConfig->FieldByName(QStringLiteral("Opzioni"))->AsString());
    if (ValoriForzatiAttivi())
        ApplicaValoriForzatiConfig(Modulo, Config, *lista);
    // A missing row is cached too, as an empty list, so it is not searched for again before Clear.
    FConfigModuli.append({chiave, lista});
    return *lista;
}

const TXKP7CustomConfig &TXKP7Config::CreaConfig(int indice, const TXKP7CustomConfigClass &classePredefinita)
{
    // The slot sits in a fixed array, so this reference survives the creation of other
    // configurations further down.
    auto &oggetto = FConfig.at(static_cast<size_t>(indice));
    if (oggetto)
        return *oggetto;
    const QString chiave = QLatin1String(classePredefinita.ChiaveConfig());
    const TXKP7CustomConfigClass *classe = &classePredefinita;
    for (const auto &voce : FConfigClasses)
        if (voce.first == chiave)
            classe = &voce.second;
    // The split relies on a module code of exactly four characters: "BBAS.01" gives "BBAS" and
    // "01".
    const TStringList &righe = GetValoriConfig(chiave.left(4), chiave.mid(5));
    // A correcting descendant may create other configurations on the way, never its own.
    oggetto = classe->Create(righe);
    return *oggetto;
}

void TXKP7Config::LeggiConfig(const QString &Modulo, const QString &Config, TStringList &ValoriConf)
{
    ValoriConf = GetValoriConfig(Modulo, Config);
}

QString TXKP7Config::GetConfigVar(const QString &Modulo, const QString &Config, const QString &NomeVar,
                                  const QString &Default)
{
    const QString v = GetValoriConfig(Modulo, Config).Values(NomeVar);
    return v.isEmpty() ? Default : v;
}

int TXKP7Config::GetConfigVar(const QString &Modulo, const QString &Config, const QString &NomeVar, int Default)
{
    const QString v = GetValoriConfig(Modulo, Config).Values(NomeVar);
    return v.isEmpty() ? Default : ConfigStrToIntDef(v, Default);
}

bool TXKP7Config::GetConfigVar(const QString &Modulo, const QString &Config, const QString &NomeVar, bool Default)
{
    const QString v = GetValoriConfig(Modulo, Config).Values(NomeVar);
    if (v.isEmpty())
        return Default;
    // Any non-zero number counts as true, so "2" does as well as "1".
    return ConfigStrToIntDef(v, 0) != 0;
}

bool TXKP7Config::LeggiConfigVar(TDataSet *TTab, const QString &Modulo, const QString &Config, const QString &NomeVar,
                                 QString &Variabile)
{
    Variabile.clear();
    TStringList lista;
    if (!TTab->Active())
        TTab->Open();
    const auto campo = [TTab](const char *nome) { return TTab->FieldByName(QLatin1String(nome))->AsString(); };
    // Skips the search when the dataset already stands on the row, as when several keys of one row
    // are read in turn.
    const bool giaSullaRiga = !TTab->IsEmpty() && campo("Modulo") == Modulo && campo("NumConfig") == Config;
    if (!giaSullaRiga && !TTab->Locate(QStringLiteral("Modulo;NumConfig"), QVariantList{Modulo, Config}, {}))
        return false;
    lista.SetText(campo("Opzioni"));
    if (ValoriForzatiAttivi())
        ApplicaValoriForzatiConfig(Modulo, Config, lista);
    // An empty forced value arrives here as one blank, is trimmed away and gives false, whereas
    // the text form of GetConfigVar returns that blank.
    Variabile = TrimConfig(lista.Values(NomeVar));
    return !Variabile.isEmpty();
}

TStringList &ValoriConfigForzati()
{
    static TStringList lista;
    return lista;
}

TStringList &DefaultUtente()
{
    static TStringList lista;
    return lista;
}

bool LeggiVariabileConfig(TDataSet *TTab, const QString &Modulo, const QString &Config, const QString &NomeVar,
                          QString &Variabile)
{
    return TXKP7Config::LeggiConfigVar(TTab, Modulo, Config, NomeVar, Variabile);
}

void ApplicaValoriForzatiConfig(const QString &Modulo, const QString &Config, TStringList &List)
{
    const TStringList &forzati = ValoriConfigForzati();
    if (forzati.IsEmpty())
        return;
    const int righe = List.Count();
    for (int i = 0; i < righe; ++i) {
        const QString nome = List.Names(i);
        // A line without "=" defines no key, so nothing can be forced on it.
        if (nome.isEmpty())
            continue;
        // For module BBAS, number 01 and key FlTipoCodifica the name looked up is
        // "BBAS.01.FLTIPOCODIFICA"; the upper case is needed to match how the forced lines are
        // kept.
        QString valore =
            forzati.Values((Modulo + QLatin1Char('.') + Config + QLatin1Char('.') + nome).toUpper());
        if (valore.isEmpty())
            continue;
        // Drops the leading V: "V1" gives "1", and "V" alone gives an empty text. The blank then
        // put in its place is not empty, so the text form of GetConfigVar does not fall back to
        // Default.
        valore = valore.mid(1);
        if (valore.isEmpty())
            valore = QStringLiteral(" ");
        List.SetValues(nome, valore);
    }
}

QString LeggiDefaultUtente(const QString &Name)
{
    return TrimConfig(DefaultUtente().Values(Name.toUpper()));
}
