#include "context/distinta_base.h"

#include "base/errori.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/xdataset.h"

#include <QHash>
#include <algorithm>
#include <unordered_map>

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
// A hash of what Confronta compares for a kind: codes folded as the case-insensitive comparison
// folds them, character by character, so that no text is made per item.
size_t HashTesto(size_t h, const QString &s)
{
    for (QChar c : s)
        h = h * 1000003u ^ c.toCaseFolded().unicode();
    return h * 1000003u ^ 0xffffu;
}

size_t HashGruppo(const TXDistintaBaseItem &i, TXTipoEspansioneDistintaBase k)
{
    size_t h = HashTesto(HashTesto(HashTesto(0, i.FIdComponente), i.FIdVariante), i.FIdUm);
    h = (h * 1000003u ^ static_cast<size_t>(i.FFlCompVar)) * 1000003u ^ static_cast<size_t>(i.FFlSfrido);
    if (k == tedbRaggruppatoXFase || k == tedbRaggruppatoValoreXFase)
        h = HashTesto(h, i.FIdFase);
    if (k == tedbRaggruppatoValore || k == tedbRaggruppatoValoreXFase)
        h = HashTesto(h, i.FIdListino) * 1000003u ^ static_cast<size_t>(i.FFlTipoVal);
    return h;
}
} // namespace

void TXDistintaBaseItemCollection::Raggruppa(TXTipoEspansioneDistintaBase k)
{
    if (!IsEspansioneRaggruppata(k))
        return;
    // The items that compare equal are gathered first (by a hash, confirmed with Confronta) and the
    // groups sorted after: the order of sorting everything and merging neighbours, without sorting
    // every item.
    std::vector<std::unique_ptr<TXDistintaBaseItem>> gruppi;
    std::unordered_multimap<size_t, size_t> indice;
    indice.reserve(FLista.size());
    for (auto &item : FLista) {
        const size_t h = HashGruppo(*item, k);
        bool unito = false;
        for (auto [it, fine] = indice.equal_range(h); it != fine; ++it)
            if (gruppi[it->second]->Confronta(*item, k) == 0) {
                gruppi[it->second]->FQuantita += item->FQuantita;
                unito = true;
                break;
            }
        if (!unito) {
            indice.emplace(h, gruppi.size());
            gruppi.push_back(std::move(item));
        }
    }
    // Sorted in Confronta's order on the groups' folded codes, compared as plain texts.
    struct TChiaveOrdine {
        QString Comp, Var, Um, Fase, Listino;
        int CompVar, Sfrido, TipoVal;
        double Ricarico;
        size_t Indice;
    };
    const bool perFase = k == tedbRaggruppatoXFase || k == tedbRaggruppatoValoreXFase;
    const bool perValore = k == tedbRaggruppatoValore || k == tedbRaggruppatoValoreXFase;
    std::vector<TChiaveOrdine> chiavi;
    chiavi.reserve(gruppi.size());
    for (size_t i = 0; i < gruppi.size(); ++i) {
        const TXDistintaBaseItem &g = *gruppi[i];
        chiavi.push_back({g.FIdComponente.toCaseFolded(), g.FIdVariante.toCaseFolded(), g.FIdUm.toCaseFolded(),
                          perFase ? g.FIdFase.toCaseFolded() : QString(),
                          perValore ? g.FIdListino.toCaseFolded() : QString(), g.FFlCompVar, g.FFlSfrido,
                          perValore ? g.FFlTipoVal : 0, perValore ? g.FPercRicarico : 0.0, i});
    }
    std::sort(chiavi.begin(), chiavi.end(), [](const TChiaveOrdine &a, const TChiaveOrdine &b) {
        if (int c = a.Comp.compare(b.Comp))
            return c < 0;
        if (int c = a.Var.compare(b.Var))
            return c < 0;
        if (int c = a.Um.compare(b.Um))
            return c < 0;
        if (a.CompVar != b.CompVar)
            return a.CompVar < b.CompVar;
        if (a.Sfrido != b.Sfrido)
            return a.Sfrido < b.Sfrido;
        if (int c = a.Fase.compare(b.Fase))
            return c < 0;
        if (int c = a.Listino.compare(b.Listino))
            return c < 0;
        if (a.TipoVal != b.TipoVal)
            return a.TipoVal < b.TipoVal;
        return a.Ricarico < b.Ricarico;
    });
    std::vector<std::unique_ptr<TXDistintaBaseItem>> ordinati;
    ordinati.reserve(gruppi.size());
    for (const TChiaveOrdine &c : chiavi)
        ordinati.push_back(std::move(gruppi[c.Indice]));
    FLista = std::move(ordinati);
    for (auto &item : FLista) {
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
    }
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
