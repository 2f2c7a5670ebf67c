#include "context/distinta_base.h"

#include "base/errori.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/xdataset.h"

#include <QHash>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

bool IsEspansioneRaggruppata(TXTipoEspansioneDistintaBase k)
{
    return k == tedbRaggruppato || k == tedbRaggruppatoValore || k == tedbRaggruppatoXFase ||
           k == tedbRaggruppatoValoreXFase;
}

// --------------------------------------------------------------------------- request

TXDistintaBaseParams::TXDistintaBaseParams() : FData(Date()) {}

void TXDistintaBaseParams::Assign(const TXDistintaBaseParams &Source)
{
    FComposto = Source.FComposto;
    FVariante = Source.FVariante;
    FIdAlternativa = Source.FIdAlternativa;
    FKSchedaTecT = Source.FKSchedaTecT;
    FData = Source.FData;
    FTipoEspansione = Source.FTipoEspansione;
    FMaxLivelli = Source.FMaxLivelli;
    FQuantitaDaEspandere = Source.FQuantitaDaEspandere;
    FDecimaliArrotondamento = Source.FDecimaliArrotondamento;
}

bool TXDistintaBaseParams::Uguale(const TXDistintaBaseParams &Other) const
{
    return FComposto.compare(Other.FComposto, Qt::CaseInsensitive) == 0 &&
           FVariante.compare(Other.FVariante, Qt::CaseInsensitive) == 0 && FIdAlternativa == Other.FIdAlternativa &&
           FKSchedaTecT == Other.FKSchedaTecT && FData == Other.FData && FTipoEspansione == Other.FTipoEspansione &&
           FMaxLivelli == Other.FMaxLivelli && FQuantitaDaEspandere == Other.FQuantitaDaEspandere &&
           FDecimaliArrotondamento == Other.FDecimaliArrotondamento;
}

// --------------------------------------------------------------------------- item

int TXDistintaBaseItem::Confronta(const TXDistintaBaseItem &Other, TXTipoEspansioneDistintaBase k) const
{
    if (!IsEspansioneRaggruppata(k))
        return -1;
    int r = FIdComponente.compare(Other.FIdComponente, Qt::CaseInsensitive);
    if (r == 0)
        r = FIdVariante.compare(Other.FIdVariante, Qt::CaseInsensitive);
    if (r == 0)
        r = FIdUm.compare(Other.FIdUm, Qt::CaseInsensitive);
    if (r == 0)
        r = FFlCompVar - Other.FFlCompVar;
    if (r == 0)
        r = FFlSfrido - Other.FFlSfrido;
    if (r == 0 && (k == tedbRaggruppatoXFase || k == tedbRaggruppatoValoreXFase))
        r = FIdFase.compare(Other.FIdFase, Qt::CaseInsensitive);
    if (r == 0 && (k == tedbRaggruppatoValore || k == tedbRaggruppatoValoreXFase)) {
        r = FIdListino.compare(Other.FIdListino, Qt::CaseInsensitive);
        if (r == 0)
            r = FFlTipoVal - Other.FFlTipoVal;
        if (r == 0 && FPercRicarico < Other.FPercRicarico)
            r = -1;
        else if (r == 0 && FPercRicarico > Other.FPercRicarico)
            r = 1;
    }
    return r;
}

// --------------------------------------------------------------------------- collection

TXDistintaBaseItemCollection::TXDistintaBaseItemCollection(const TXDistintaBaseParams *AParams,
                                                           TXDatabase *ADatabase)
    : FParams(AParams), FDatabase(ADatabase)
{
}

TXDistintaBaseItemCollection::~TXDistintaBaseItemCollection()
{
    FDataset.reset();
    while (!FLista.empty())
        FLista.pop_back();
}

void TXDistintaBaseItemCollection::AggiungiItem(std::unique_ptr<TXDistintaBaseItem> Item)
{
    FLista.push_back(std::move(Item));
}

void TXDistintaBaseItemCollection::LiberaDataset() { FDataset.reset(); }

namespace
{
// What Confronta compares for a kind, as one run of numbers in its order: each text as its length
// and its characters folded as QString's case-insensitive comparison folds them (a low surrogate
// together with the high one before it), each flag as a number. Two items compare equal exactly when
// their runs are equal and neither markup is below the other; the markup stays outside the run.
// Regrouping reads the items once into these runs, kept side by side, so that telling an item's
// group never reaches back into the groups' own items scattered over the heap.
class TChiaviGruppo {
public:
    explicit TChiaviGruppo(TXTipoEspansioneDistintaBase k)
        : FPerFase(k == tedbRaggruppatoXFase || k == tedbRaggruppatoValoreXFase),
          FPerValore(k == tedbRaggruppatoValore || k == tedbRaggruppatoValoreXFase)
    {
    }

    // The item's run into the scratch run; its hash.
    size_t Leggi(const TXDistintaBaseItem &i)
    {
        FRun.clear();
        Testo(i.FIdComponente);
        Testo(i.FIdVariante);
        Testo(i.FIdUm);
        FRun.push_back(static_cast<char32_t>(i.FFlCompVar));
        FRun.push_back(static_cast<char32_t>(i.FFlSfrido));
        if (FPerFase)
            Testo(i.FIdFase);
        if (FPerValore) {
            Testo(i.FIdListino);
            FRun.push_back(static_cast<char32_t>(i.FFlTipoVal));
        }
        FRicarico = i.FPercRicarico;
        uint64_t h = 14695981039346656037ull;
        for (char32_t c : FRun)
            h = (h ^ c) * 1099511628211ull;
        h ^= h >> 29;
        h *= 0xbf58476d1ce4e5b9ull;
        return static_cast<size_t>(h ^ (h >> 32));
    }

    // Whether the scratch run is group g's.
    bool Uguale(size_t g) const
    {
        const size_t a = FInizio[g], n = FInizio[g + 1] - a;
        if (n != FRun.size() || !std::equal(FRun.begin(), FRun.end(), FChiavi.begin() + static_cast<ptrdiff_t>(a)))
            return false;
        return !FPerValore || !(FRicarico < FRicarichi[g] || FRicarico > FRicarichi[g]);
    }

    // The scratch run kept as the next group's.
    void Aggiungi()
    {
        FChiavi.insert(FChiavi.end(), FRun.begin(), FRun.end());
        FInizio.push_back(FChiavi.size());
        if (FPerValore)
            FRicarichi.push_back(FRicarico);
    }

    // Confronta's order of groups a and b: true when a comes first.
    bool Prima(size_t a, size_t b) const
    {
        const char32_t *x = FChiavi.data() + FInizio[a];
        const char32_t *y = FChiavi.data() + FInizio[b];
        int r = ConfrontaTesto(x, y);
        for (int i = 0; r == 0 && i < 2; ++i)
            r = Numero(x, y);
        if (r == 0 && FPerFase)
            r = ConfrontaTesto(x, y);
        if (r == 0 && FPerValore) {
            r = ConfrontaTesto(x, y);
            if (r == 0)
                r = Numero(x, y);
            if (r == 0)
                return FRicarichi[a] < FRicarichi[b];
        }
        return r < 0;
    }

private:
    void Testo(const QString &s)
    {
        FRun.push_back(static_cast<char32_t>(s.size()));
        char32_t prec = 0;
        for (QChar c : s) {
            char32_t u = c.unicode();
            if (QChar::isLowSurrogate(u) && QChar::isHighSurrogate(prec))
                u = QChar::surrogateToUcs4(static_cast<char16_t>(prec), static_cast<char16_t>(u));
            prec = c.unicode();
            FRun.push_back(QChar::toCaseFolded(u));
        }
    }

    // Texts as the case-insensitive comparison orders them: the first folded character that differs,
    // else the shorter first. Both pointers move past the texts.
    static int ConfrontaTesto(const char32_t *&x, const char32_t *&y)
    {
        const char32_t nx = *x++, ny = *y++;
        int r = 0;
        for (char32_t i = 0; r == 0 && i < std::min(nx, ny); ++i)
            if (x[i] != y[i])
                r = x[i] < y[i] ? -1 : 1;
        if (r == 0 && nx != ny)
            r = nx < ny ? -1 : 1;
        x += nx;
        y += ny;
        return r;
    }

    static int Numero(const char32_t *&x, const char32_t *&y)
    {
        const int a = static_cast<int>(*x++), b = static_cast<int>(*y++);
        return a < b ? -1 : a > b ? 1 : 0;
    }

    const bool FPerFase, FPerValore;
    std::vector<char32_t> FRun;
    double FRicarico = 0;
    std::vector<char32_t> FChiavi;
    std::vector<size_t> FInizio{0};
    std::vector<double> FRicarichi;
};
} // namespace

namespace
{
// Merged items freed between two merges of the allocator's small blocks: about half a megabyte of
// items and codes, well inside the processor's second-level cache.
constexpr size_t kLiberatiPerRiordino = 1024;
// Above glibc's small requests, so that taking it merges the small blocks first.
constexpr size_t kBloccoRiordino = 2048;
} // namespace

void TXDistintaBaseItemCollection::Raggruppa(TXTipoEspansioneDistintaBase k)
{
    if (!IsEspansioneRaggruppata(k))
        return;
    // Equal items are gathered by their runs' hash in an open table of group numbers, their
    // quantities summed beside the runs, and each merged item freed at once while it is still in the
    // cache; only the groups are sorted after, in Confronta's order.
    TChiaviGruppo chiavi(k);
    std::vector<std::unique_ptr<TXDistintaBaseItem>> gruppi;
    std::vector<size_t> hash;
    std::vector<double> quantita;
    std::vector<uint32_t> tabella(64, 0); // group number + 1; 0 free
    size_t liberati = 0;
    size_t maschera = tabella.size() - 1;
    for (auto &item : FLista) {
        const size_t h = chiavi.Leggi(*item);
        size_t s = h & maschera;
        for (; tabella[s] != 0; s = (s + 1) & maschera) {
            const size_t g = tabella[s] - 1;
            if (hash[g] == h && chiavi.Uguale(g))
                break;
        }
        if (tabella[s] != 0) {
            quantita[tabella[s] - 1] += item->FQuantita;
            item.reset();
            // glibc keeps small freed blocks (the items' codes) apart and merges them into its free
            // lists only at the next large request: after the loop that would be one more pass over
            // every merged item, long gone from the caches on a large list. A large block taken and
            // given back now and then has them merged while they are still in the cache.
            if (++liberati % kLiberatiPerRiordino == 0) {
                void *volatile blocco = std::malloc(kBloccoRiordino);
                std::free(blocco);
            }
            continue;
        }
        tabella[s] = static_cast<uint32_t>(gruppi.size() + 1);
        chiavi.Aggiungi();
        hash.push_back(h);
        quantita.push_back(item->FQuantita);
        gruppi.push_back(std::move(item));
        // Kept at most half full.
        if (gruppi.size() * 2 > tabella.size()) {
            tabella.assign(tabella.size() * 2, 0);
            maschera = tabella.size() - 1;
            for (size_t g = 0; g < gruppi.size(); ++g) {
                size_t t = hash[g] & maschera;
                while (tabella[t] != 0)
                    t = (t + 1) & maschera;
                tabella[t] = static_cast<uint32_t>(g + 1);
            }
        }
    }
    std::vector<uint32_t> ordine(gruppi.size());
    for (size_t g = 0; g < ordine.size(); ++g)
        ordine[g] = static_cast<uint32_t>(g);
    std::sort(ordine.begin(), ordine.end(), [&](uint32_t a, uint32_t b) { return chiavi.Prima(a, b); });
    std::vector<std::unique_ptr<TXDistintaBaseItem>> ordinati;
    ordinati.reserve(gruppi.size());
    for (uint32_t g : ordine) {
        std::unique_ptr<TXDistintaBaseItem> &item = gruppi[g];
        item->FQuantita = quantita[g];
        item->FLivello = 0;
        item->FPercValore = 0;
        item->FDescrizione.clear();
        item->FNote.clear();
        item->FKDistintaB = 0;
        item->FKDistintaD = 0;
        item->FFlDistinta = 0;
        if (k == tedbRaggruppato || k == tedbRaggruppatoValore)
            item->FIdFase.clear();
        if (k == tedbRaggruppato || k == tedbRaggruppatoXFase) {
            item->FFlTipoVal = 0;
            item->FIdListino.clear();
            item->FPercRicarico = 0;
        }
        ordinati.push_back(std::move(item));
    }
    FLista = std::move(ordinati);
}

void TXDistintaBaseItemCollection::CreaDataset(bool AddDescrizioni)
{
    auto ds = std::make_unique<TXCustomClientDataSet>();
    TFieldDefs &d = ds->FieldDefs;
    d.Add(QStringLiteral("Livello"), ftSmallint);
    d.Add(QStringLiteral("IdComponente"), ftWideString, 22);
    d.Add(QStringLiteral("IdVarianteComp"), ftWideString, 22);
    d.Add(QStringLiteral("IdUm"), ftWideString, 3);
    d.Add(QStringLiteral("Quantita"), ftFloat);
    d.Add(QStringLiteral("PercValore"), ftFloat);
    d.Add(QStringLiteral("Descrizione"), ftWideString, 60);
    d.Add(QStringLiteral("Note"), ftWideString, 30);
    d.Add(QStringLiteral("FlTipoVal"), ftSmallint);
    d.Add(QStringLiteral("IdListino"), ftWideString, 3);
    d.Add(QStringLiteral("PercRicarico"), ftFloat);
    d.Add(QStringLiteral("FlCompVar"), ftSmallint);
    d.Add(QStringLiteral("KDistintaB"), ftInteger);
    d.Add(QStringLiteral("KDistintaD"), ftInteger);
    d.Add(QStringLiteral("FlDistinta"), ftSmallint);
    d.Add(QStringLiteral("FlSfrido"), ftSmallint);
    d.Add(QStringLiteral("IdFase"), ftWideString, 8);
    d.Add(QStringLiteral("TipoElemento"), ftSmallint);
    d.Add(QStringLiteral("IdUmOriginale"), ftWideString, 3);
    d.Add(QStringLiteral("QuantitaOriginale"), ftFloat);
    d.Add(QStringLiteral("PercConsAgg"), ftFloat);
    d.Add(QStringLiteral("TipoArrConsAgg"), ftSmallint);
    d.Add(QStringLiteral("NumDecConsAgg"), ftSmallint);
    d.Add(QStringLiteral("IdAlternativa"), ftSmallint);
    if (AddDescrizioni) {
        d.Add(QStringLiteral("_DsComponente"), ftWideString, 60);
        d.Add(QStringLiteral("_DsVarianteComp"), ftWideString, 50);
        d.Add(QStringLiteral("_DsFase"), ftWideString, 60);
    }
    ds->CreateDataSet();
    ds->SetLogChanges(false);
    FDataset = std::move(ds);
}

namespace
{
// The first column of a one-parameter look-up, bound by position; empty for an empty code or no row.
QString Descrizione(TXSQLDataSet *q, const QString &codice)
{
    if (!q || codice.isEmpty())
        return QString();
    q->Close();
    q->Params[0].SetAsString(codice);
    q->Open();
    const QString r = q->Eof() ? QString() : q->Fields().at(0)->AsString();
    q->Close();
    return r;
}
} // namespace

void TXDistintaBaseItemCollection::RiempiDataset()
{
    const bool descrizioni = FDataset->FindField(QStringLiteral("_DsComponente")) != nullptr;
    std::unique_ptr<TXSQLDataSet> lkArticoli, lkVarianti;
    QHash<QString, QString> fasi;
    if (descrizioni && FDatabase) {
        lkArticoli = std::make_unique<TXSQLDataSet>();
        lkArticoli->SetSQLConnection(FDatabase);
        lkArticoli->SetCommandText(
            QStringLiteral("SELECT DsProdotto FROM %1 WHERE IdProdotto = :IdProdotto").arg(FTableNameArticoli));
        lkVarianti = std::make_unique<TXSQLDataSet>();
        lkVarianti->SetSQLConnection(FDatabase);
        lkVarianti->SetCommandText(
            QStringLiteral("SELECT DsVariante FROM %1 WHERE IdVariante = :IdIdVariante").arg(FTableNameVarianti));
        const TXTipoEspansioneDistintaBase k = FParams ? FParams->FTipoEspansione : tedbTuttiComp;
        if (k != tedbRaggruppato && k != tedbRaggruppatoValore) {
            TXSQLDataSet q;
            q.SetSQLConnection(FDatabase);
            q.SetCommandText(QStringLiteral("SELECT IdFase, DsFase FROM %1").arg(FTableNameFasi));
            q.Open();
            for (; !q.Eof(); q.Next()) {
                const QString id = q.Fields().at(0)->AsString();
                if (!fasi.contains(id))
                    fasi.insert(id, q.Fields().at(1)->AsString());
            }
            q.Close();
        }
    }
    const QList<TField *> &f = FDataset->Fields();
    for (const auto &item : FLista) {
        FDataset->Append();
        f[0]->SetAsInteger(item->FLivello);
        f[1]->SetAsString(item->FIdComponente);
        f[2]->SetAsString(item->FIdVariante);
        f[3]->SetAsString(item->FIdUm);
        f[4]->SetAsFloat(item->FQuantita);
        f[5]->SetAsFloat(item->FPercValore);
        f[6]->SetAsString(item->FDescrizione);
        f[7]->SetAsString(item->FNote);
        f[8]->SetAsInteger(item->FFlTipoVal);
        f[9]->SetAsString(item->FIdListino);
        f[10]->SetAsFloat(item->FPercRicarico);
        f[11]->SetAsInteger(item->FFlCompVar);
        f[12]->SetAsInteger(item->FKDistintaB);
        f[13]->SetAsInteger(item->FKDistintaD);
        f[14]->SetAsInteger(item->FFlDistinta);
        f[15]->SetAsInteger(item->FFlSfrido);
        f[16]->SetAsString(item->FIdFase);
        f[17]->SetAsInteger(static_cast<int>(item->FTipoElemento));
        f[18]->SetAsString(item->FIdUMOriginale);
        f[19]->SetAsFloat(item->FQuantitaoriginale);
        f[20]->SetAsFloat(item->FPercConsAgg);
        f[21]->SetAsInteger(item->FTipoArrConsAgg);
        f[22]->SetAsInteger(item->FNumDecConsAgg);
        f[23]->SetAsInteger(item->FIdAlternativa);
        if (descrizioni) {
            f[24]->SetAsString(Descrizione(lkArticoli.get(), item->FIdComponente));
            f[25]->SetAsString(Descrizione(lkVarianti.get(), item->FIdVariante));
            f[26]->SetAsString(item->FIdFase.isEmpty() ? QString() : fasi.value(item->FIdFase));
        }
        FDataset->Post();
    }
}

TXCustomClientDataSet *TXDistintaBaseItemCollection::GetDataset(bool AddDescrizioni)
{
    if (!FDataset)
        CreaDataset(AddDescrizioni);
    if (FDataset->RecordCount() == 0 && !FLista.empty()) {
        FDataset->DisableControls();
        try {
            RiempiDataset();
        } catch (...) {
            FDataset->EnableControls();
            throw;
        }
        FDataset->First();
        FDataset->EnableControls();
    }
    return FDataset.get();
}

// --------------------------------------------------------------------------- hook

namespace
{
TCreaEspandiDistintaBase &Crea()
{
    static TCreaEspandiDistintaBase crea;
    return crea;
}
} // namespace

void InstallaCreaEspandiDistintaBase(TCreaEspandiDistintaBase crea) { Crea() = std::move(crea); }

bool EspandiDistintaBaseDisponibile() { return static_cast<bool>(Crea()); }

std::unique_ptr<IEspandiDistintaBase> CreaEspandiDistintaBase(TXDatabase *db)
{
    if (!Crea())
        throw EXError(QStringLiteral("Espansione delle distinte base non disponibile"));
    return Crea()(db);
}

namespace
{
std::function<void()> &Azzera()
{
    static std::function<void()> azzera;
    return azzera;
}
} // namespace

void InstallaAzzeraConfigDistintaBase(std::function<void()> azzera) { Azzera() = std::move(azzera); }

void AzzeraConfigDistintaBase()
{
    if (Azzera())
        Azzera()();
}
