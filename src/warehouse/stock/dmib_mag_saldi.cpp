// The balances a warehouse movement moves: the stock balance of its product (EsistenzeArt), the lot
// and phase balances of its details (LottiSaldi, CLVEsistenzeArtFase), its batch (PartiteMaga) and
// its project stock (EsistenzeProgetti). The three balances driven by the causal's positional flags
// share one walk over the flags; what each position does to each balance is the table of
// posizioni_saldi.cpp. Nothing here starts or ends a transaction: the rows land in the caller's.
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/stock/dmib_mag_interno.h"
#include "warehouse/stock/posizioni_saldi.h"

#include "base/errori.h"
#include "context/ambito_documento.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QPointer>
#include <QVarLengthArray>
#include <cmath>
#include <tuple>

using namespace MagComune;

namespace
{

int DecimaliPrezzo() { return Formati().GetDecimali(fnPrezzoIT); }

// A field the balance update reads at every movement, found by name once for the dataset it was
// asked of: found again for another dataset, when a field joined, left or was renamed there (the
// lookup could then answer otherwise), or when the field found is gone. Kept per thread.
class TCampoRicordato {
public:
    explicit TCampoRicordato(const char *nome) : FNome(QString::fromLatin1(nome)) {}
    TField *operator()(TDataSet *ds)
    {
        if (!ds)
            return nullptr;
        if (ds != FDataSet || ds->VersioneCampi() != FVersione || !FCampo || FCampo->DataSet() != ds) {
            FDataSet = nullptr;
            FCampo = ds->FindField(FNome);
            FIndice = FCampo ? FCampo->Index() : -1;
            FVersione = ds->VersioneCampi();
            FDataSet = ds;
        }
        return FCampo.data();
    }
    // Its position among the dataset's fields; an error when the dataset lacks it.
    int Indice(TDataSet *ds)
    {
        if (!(*this)(ds))
            throw EXError(QStringLiteral("Campo <") + FNome + QStringLiteral("> non trovato"));
        return FIndice;
    }

private:
    QString FNome;
    TDataSet *FDataSet = nullptr;
    QPointer<TField> FCampo;
    int FIndice = -1;
    quint64 FVersione = 0;
};

// A field's name against a column's, without case, as FindField compares them; the plain letters
// of the schema's names are compared here, any other character by the text's own comparison.
bool StessoNome(const QString &campo, QLatin1StringView nome)
{
    if (campo.size() != nome.size())
        return false;
    // The fields made from the schema bear its names as written.
    if (campo == nome)
        return true;
    for (qsizetype i = 0; i < campo.size(); ++i) {
        const char16_t a = campo.at(i).unicode();
        const char16_t b = static_cast<uchar>(nome.at(i).toLatin1());
        if (a == b)
            continue;
        if (a >= 128 || b >= 128)
            return campo.compare(nome, Qt::CaseInsensitive) == 0;
        if ((a | 0x20) != (b | 0x20) || (a | 0x20) < u'a' || (a | 0x20) > u'z')
            return false;
    }
    return true;
}

// The field at a position of the balance columns (or of the causal's flags, from their first
// index): the one standing there when it bears the position's name, else the one of that name
// wherever it stands (none when the dataset lacks it). The columns keep the schema's order, so
// the name is checked where the field is, with no lookup by name per balance update.
TField *CampoPosizione(TDataSet *ds, int inizio, int posizione, bool flag)
{
    const char *nome = flag ? PosizioniSaldo()[posizione].Flag : PosizioniSaldo()[posizione].Colonna;
    const QLatin1StringView n(nome);
    if (TField *f = ds->Fields().value(inizio + posizione); f && StessoNome(f->FieldName(), n))
        return f;
    return ds->FindField(QString(n));
}

TField *Campo(TDataSet *ds, const char *nome) { return ds->FieldByName(QString::fromLatin1(nome)); }

// A NULL reads as 0; the sum is stored as it comes.
void Aggiungi(TField *f, double importo) { f->SetAsFloat(NumeroCampo(f) + importo); }

// value / quantity at the price decimals; 0 where the division gives no number.
double PrezzoUnitario(double valore, double quantita)
{
    if (quantita == 0)
        return 0;
    const double p = valore / quantita;
    return std::isfinite(p) ? Arrotonda(DecimaliPrezzo(), p) : 0;
}

// One flag of a causal: its position (0 at FlEsistenza) and its value, negated for a reversal.
struct TFlag {
    int Posizione;
    int Valore;
    QString Nome;
};

// The causal's flags that are not 0, from FlEsistenza to FlLibero10 as the causal dataset orders
// its columns (the same positions as the balance columns they move).
struct TFlagCausale {
    std::vector<TFlag> Flag;
    int Inizio = 0;  // the index of FlEsistenza among the causal's fields
};

TFlagCausale LeggiFlagCausale(TDataSet *causali, bool storno)
{
    static thread_local TCampoRicordato primo("FlEsistenza"), ultimo("FlLibero10");
    TFlagCausale r;
    r.Inizio = primo.Indice(causali);
    const int a = ultimo.Indice(causali);
    if (a < r.Inizio)
        return r;
    // A number field reads a NULL as 0 itself; the run is read from the record found once.
    QVarLengthArray<int, 64> valori(a - r.Inizio + 1);
    InteriCampi(causali, r.Inizio, a, valori.data());
    for (int i = r.Inizio; i <= a; ++i)
        if (const int v = valori[i - r.Inizio])
            r.Flag.push_back({i - r.Inizio, storno ? -v : v, causali->Fields()[i]->FieldName()});
    return r;
}

TFlagCausale FlagCausale(TDataSet *causali, bool storno)
{
    // Within a document's scope its rows' causal is read once (the causals are not written then).
    static thread_local TLetturaAmbito<std::tuple<TDataSet *, QString, bool>, TFlagCausale> letti;
    std::tuple<TDataSet *, QString, bool> chiave;
    const bool inAmbito = TAmbitoDocumento::Corrente() != 0;
    if (inAmbito) {
        TField *id = causali->FindField(QStringLiteral("IdCausale"));
        if (!id)
            return LeggiFlagCausale(causali, storno);
        chiave = {causali, id->AsString(), storno};
        if (const TFlagCausale *r = letti.Trova(chiave))
            return *r;
    }
    TFlagCausale r = LeggiFlagCausale(causali, storno);
    if (inAmbito)
        letti.Tieni(chiave, r);
    return r;
}

// The flag at a position, 0 when the causal leaves it alone.
int FlagA(const std::vector<TFlag> &flag, int posizione)
{
    for (const TFlag &f : flag)
        if (f.Posizione == posizione)
            return f.Valore;
    return 0;
}

void ApriSeChiuso(TDataSet *ds)
{
    if (!ds->Active())
        ds->Open();
}

void CercaCausale(TDataSet *causali, const QString &causale)
{
    ApriSeChiuso(causali);
    if (!causali->Locate(QStringLiteral("IdCausale"), causale, {}))
        throw EXError(QStringLiteral("Causale di magazzino <") + causale + QStringLiteral("> non trovata!"));
}

// Finds the row of the key in the dataset and edits it, or appends one with the key's values.
void EditaOInserisci(TDataSet *ds, const QStringList &campi, const QVariantList &valori)
{
    ApriSeChiuso(ds);
    if (ds->Locate(campi.join(QLatin1Char(';')), valori, {})) {
        ds->Edit();
        return;
    }
    ds->Append();
    for (int i = 0; i < campi.size(); ++i)
        ds->FieldByName(campi[i])->SetAsVariant(valori[i]);
}

// What a flag moves in a lot or phase balance.
struct TLottoDaAggiornare {
    TDataSet *Saldi;
    std::vector<TFlag> Flag;
    bool Storno;
    bool Fase;  // the phase balance: no returns to suppliers
    double Quantita, Valore, Prezzo;
    TDateTime Data;
};

void AggiornaColonneLotto(const TLottoDaAggiornare &a)
{
    const auto &tabella = PosizioniSaldo();
    for (const TFlag &f : a.Flag) {
        if (f.Posizione >= NumeroPosizioniSaldo)
            throw EXError(QStringLiteral("Gestione campo non prevista!"));
        const TPosizioneSaldo &p = tabella[f.Posizione];
        if (p.ImportoLotto == TImportoLotto::Nessuno)
            continue;
        TField *c = Campo(a.Saldi, p.ColonnaLotto);
        switch (p.ImportoLotto) {
        case TImportoLotto::Quantita: Aggiungi(c, f.Valore * a.Quantita); break;
        case TImportoLotto::Valore: Aggiungi(c, f.Valore * a.Valore); break;
        case TImportoLotto::QuantitaSottratta:
        case TImportoLotto::ValoreSottratto: {
            // A load that is also a return to the supplier counts the load once.
            const int carico = p.ImportoLotto == TImportoLotto::QuantitaSottratta ? 11 : 12;
            if (a.Fase || FlagA(a.Flag, carico) != 0)
                break;
            Aggiungi(c, -f.Valore * (p.ImportoLotto == TImportoLotto::QuantitaSottratta ? a.Quantita : a.Valore));
            break;
        }
        case TImportoLotto::Data:
            if (!a.Storno) {
                const TDateTime memorizzata = DataCampo(a.Saldi, c->FieldName());
                if (memorizzata < a.Data && (f.Valore == 2 || (f.Valore == 1 && !Vale(a.Prezzo, 0))))
                    ScriviData(c, a.Data);
            }
            break;
        case TImportoLotto::Prezzo:
            if (!a.Storno && f.Valore >= 1 && !Vale(a.Prezzo, 0))
                c->SetAsFloat(a.Prezzo);
            break;
        case TImportoLotto::Nessuno: break;
        }
    }
}

} // namespace

// --------------------------------------------------------------------------- stock balance

bool TDMIBMag::AggiornaEsistenzeMagazzino(bool FlStorno, TDataSet *DsMovMag, TDataSet *DsCausMag,
                                          TDataSet *DsEsistMag, bool FlTrattaDati)
{
    static thread_local TCampoRicordato idCausale("IdCausale"), cQuantita("Quantita"), cValore("Valore"),
        cPrezzo("PrezzoMov"), cData("DataMovimento"), esistenza("Esistenza");
    try {
        CercaCausale(DsCausMag, TestoCampo(idCausale(DsMovMag)));
        if (FlTrattaDati)
            EditaOInserisci(DsEsistMag,
                            {QStringLiteral("IdProdotto"), QStringLiteral("IdMagazzino"), QStringLiteral("KLotto"),
                             QStringLiteral("Esercizio")},
                            {Testo(DsMovMag, QStringLiteral("IdProdotto")),
                             Intero(DsMovMag, QStringLiteral("IdMagazzino1")), Intero(DsMovMag, QStringLiteral("KLotto")),
                             Intero(DsMovMag, QStringLiteral("Esercizio"))});

        const int inizio = esistenza.Indice(DsEsistMag);
        const auto colonna = [DsEsistMag, inizio](int posizione) {
            return CampoPosizione(DsEsistMag, inizio, posizione, false);
        };
        // What the date and price rules compare with: the row as it was before any position moved.
        const TDateTime dataUltCarico0 = DataCampo(colonna(6));
        const double prezzoUltCar0 = NumeroCampo(colonna(7));
        const TDateTime dataUltScaric0 = DataCampo(colonna(21));

        const double quantita = NumeroCampo(cQuantita(DsMovMag));
        const double valore = NumeroCampo(cValore(DsMovMag));
        const double prezzo = NumeroCampo(cPrezzo(DsMovMag));
        const TDateTime data = DataCampo(cData(DsMovMag));
        const bool conPrezzo = !Vale(prezzo, 0);

        const auto &tabella = PosizioniSaldo();
        const TFlagCausale flag = FlagCausale(DsCausMag, FlStorno);
        for (const TFlag &f : flag.Flag) {
            TField *c = DsEsistMag->Fields().value(inizio + f.Posizione);
            if (f.Posizione >= NumeroPosizioniSaldo || !c)
                // Named by its balance column, or by its own name when the balance has none there.
                throw EXError(QStringLiteral("Gestione campo <") + (c ? c->FieldName() : f.Nome) +
                              QStringLiteral("> non prevista!"));
            const int K = f.Valore;
            // Loads only: applied, with a positive flag.
            const bool carico = !FlStorno && K > 0;
            switch (tabella[f.Posizione].Trattamento) {
            case TTrattamentoSaldo::Quantita: Aggiungi(c, K * quantita); break;
            case TTrattamentoSaldo::Valore: Aggiungi(c, K * valore); break;
            case TTrattamentoSaldo::Contatore: c->SetAsInteger(InteroCampo(c) + K); break;
            case TTrattamentoSaldo::Prezzo:
                if (carico && conPrezzo)
                    c->SetAsFloat(prezzo);
                break;
            case TTrattamentoSaldo::Conto:
                if (!FlStorno)
                    c->SetAsString(Testo(DsMovMag, QStringLiteral("IdConto")));
                break;
            case TTrattamentoSaldo::DataUltCarico:
            case TTrattamentoSaldo::DataUltScaric:
                if (!FlStorno && data > DataCampo(c) && (K == 2 || (K == 1 && conPrezzo)))
                    ScriviData(c, data);
                break;
            case TTrattamentoSaldo::PrezzoUltCar:
                if (carico && data >= dataUltCarico0 && conPrezzo)
                    c->SetAsFloat(prezzo);
                break;
            case TTrattamentoSaldo::DataPenCarico:
                if (!FlStorno && ((K == 1 && !Vale(prezzoUltCar0, 0)) || K == 2))
                    ScriviData(c, dataUltCarico0);
                break;
            case TTrattamentoSaldo::PrezzoPenCar:
                if (carico && data >= dataUltCarico0 && !Vale(prezzoUltCar0, 0))
                    c->SetAsFloat(prezzoUltCar0);
                break;
            case TTrattamentoSaldo::PrezzoScarico:
                if (carico && data >= dataUltScaric0 && conPrezzo)
                    c->SetAsFloat(prezzo);
                break;
            case TTrattamentoSaldo::Nessuno: break;
            }
        }

        if (InteroCampo(CampoPosizione(DsCausMag, flag.Inizio, 13, true)) > 0) {
            double medio = 0;
            try {
                auto n = [&colonna](int posizione) { return NumeroCampo(colonna(posizione)); };
                // AcquistiQta, AcquistiVal, CaricoLavQta, CaricoLavVal, RIQuantita, RIValore,
                // AcquistiNonV, CaricoLavNonV.
                medio = Arrotonda(DecimaliPrezzo(),
                                  CalcolaPrezzoMedio(n(11), n(12), n(15), n(16), n(3), n(4), n(14), n(17)));
                if (!std::isfinite(medio))
                    medio = 0;
            } catch (const std::exception &) {
                medio = 0;
            }
            TField *prezzoMedio = colonna(13);
            (prezzoMedio ? prezzoMedio : DsEsistMag->FieldByName(QStringLiteral("PrezzoMedio")))->SetAsFloat(medio);
        }

        if (FlStorno && FlTrattaDati) {
            const int ricalcolo = Config(QStringLiteral("BMAG"), QStringLiteral("01"),
                                         QStringLiteral("FlRicalcolaCostoUltimoCS"), 0);
            if (ricalcolo == 1 || ricalcolo == 3)
                RicalcolaUltimiCarichi(DsMovMag, DsEsistMag, true);
            if (ricalcolo == 2 || ricalcolo == 3)
                RicalcolaUltimiCarichi(DsMovMag, DsEsistMag, false);
        }
        if (FlTrattaDati)
            DsEsistMag->Post();
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

void TDMIBMag::RicalcolaUltimiCarichi(TDataSet *DsMovMag, TDataSet *DsEsistMag, bool Carico)
{
    TXSQLDataSet *q = SQL(Carico ? QStringLiteral("XSQLDatiCarico") : QStringLiteral("XSQLDatiScarico"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("Esercizio")).SetAsInteger(Intero(DsMovMag, QStringLiteral("Esercizio")));
    const QString prodotto = Testo(DsMovMag, QStringLiteral("IdProdotto"));
    q->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(prodotto.isNull() ? QStringLiteral("") : prodotto);
    q->Params.ParamByName(QStringLiteral("IdMagazzino")).SetAsInteger(Intero(DsMovMag, QStringLiteral("IdMagazzino1")));
    q->Params.ParamByName(QStringLiteral("KMovMag")).SetAsInteger(Intero(DsMovMag, QStringLiteral("KMovMag")));
    struct TChiudi {
        TDataSet *ds;
        ~TChiudi() { ds->Close(); }
    } chiudi{q};
    q->Open();

    // The last and the penultimate date and price, each found on its own.
    TDateTime date[2] = {0, 0};
    double prezzi[2] = {0, 0};
    int nDate = 0, nPrezzi = 0;
    const int quante = Carico ? 2 : 1;
    const int dec = DecimaliPrezzo();
    for (; !q->Eof() && (nDate < quante || nPrezzi < quante); q->Next()) {
        const int flData = Intero(q, QStringLiteral("FlData"));
        const int flPrezzo = Intero(q, QStringLiteral("FlPrezzo"));
        const double prezzo = Numero(q, QStringLiteral("PrezzoMov"));
        if (nDate < quante && ((flData == 1 && ConfrontaValori(dec, prezzo, 0) != 0) || flData == 2))
            date[nDate++] = Data(q, QStringLiteral("DataMovimento"));
        if (nPrezzi < quante && flPrezzo != 0 && !Vale(prezzo, 0))
            prezzi[nPrezzi++] = prezzo;
    }

    auto imposta = [&](const char *colData, const char *colPrezzo, TDateTime trovata, double prezzo) {
        if (Data(DsEsistMag, QString::fromLatin1(colData)) < trovata)
            return;
        ScriviData(Campo(DsEsistMag, colData), trovata);
        TField *p = Campo(DsEsistMag, colPrezzo);
        if (ConfrontaValori(dec, NumeroCampo(DsEsistMag, p->FieldName()), prezzo) != 0)
            p->SetAsFloat(prezzo);
    };
    if (Carico) {
        imposta("DataUltCarico", "PrezzoUltCar", date[0], prezzi[0]);
        imposta("DataPenCarico", "PrezzoPenCar", date[1], prezzi[1]);
    } else {
        imposta("DataUltScaric", "PrezzoScarico", date[0], prezzi[0]);
    }
}

// --------------------------------------------------------------------------- lot and phase balances

namespace
{
// The year of a detail: the one given, else that of its date (checked, without messages).
int EsercizioDettaglio(TDMIBMag *m, const TDatiLotti &d, int EsercizioMov)
{
    if (EsercizioMov != 0)
        return EsercizioMov;
    int esercizio = 0;
    if (!m->TrovaEsercizioDallaData(d.DataDoc, esercizio, true, false, true))
        throw EXError(
            QStringLiteral("Esercizio di magazzino non trovato o non valido con la data del documento <%1>").arg(Gma(d.DataDoc)));
    return esercizio;
}

TDataSet *CausaliContesto()
{
    TXlkTable *lk = DMIBase ? DMIBase->Lookup(QStringLiteral("lkCausMagaz")) : nullptr;
    if (!lk)
        throw EXError(QStringLiteral("Causali di magazzino non disponibili"));
    if (lk->Active())
        lk->Refresh();
    else
        lk->Open();
    return lk;
}
} // namespace

bool TDMIBMag::AggiornaSaldiLotti(int TipoAgg, const QString &IdCauMag, const TDatiLotti &DatiLotto,
                                  TDataSet *TLottiSaldi, bool FlTrattaDati, TDataSet *qCausaliMag, int EsercizioMov)
{
    TDatiLotti d = DatiLotto;
    if (!ModuloAttivo(QStringLiteral("MBAS")))
        d.IdDimensioneD.clear();
    try {
        const int esercizio = EsercizioDettaglio(this, d, EsercizioMov);
        TDataSet *causali = qCausaliMag ? qCausaliMag : CausaliContesto();
        CercaCausale(causali, IdCauMag);
        if (FlTrattaDati) {
            if (!TestUbicazione(d.Prodotto, d.IdMagazzino, -1))
                d.Gruppo.clear();
            // A plain product has no lot balance.
            if (d.IdVariante.isEmpty() && d.Gruppo.isEmpty() && d.IdLotto.isEmpty() && d.IdDimensioneD.isEmpty())
                return true;
            EditaOInserisci(TLottiSaldi,
                            {QStringLiteral("IdProdotto"), QStringLiteral("Variante"), QStringLiteral("Gruppo"),
                             QStringLiteral("IdLotto"), QStringLiteral("IdDimensioneD"), QStringLiteral("Esercizio"),
                             QStringLiteral("IdMagazzino")},
                            {d.Prodotto, d.IdVariante, d.Gruppo, d.IdLotto, d.IdDimensioneD, esercizio, d.IdMagazzino});
        }
        const double prezzo =
            ConfrontaValori(DecimaliQuantita(), d.Quantita, 0) != 0 ? PrezzoUnitario(d.Valore, d.Quantita) : 0;
        AggiornaColonneLotto(
            {TLottiSaldi, FlagCausale(causali, TipoAgg == 1).Flag, TipoAgg != 0, false, d.Quantita, d.Valore, prezzo, d.DataDoc});
        if (FlTrattaDati)
            TLottiSaldi->Post();
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// The flags of the causals a walk has met: whether each moves phase stock, and its flags as a load.
struct TCausaliFaseLette {
    struct TLetta {
        bool GesFase = false;
        std::vector<TFlag> Flag;
    };
    QHash<QString, TLetta> Causali;
};

TDMIBMag::TMemoCausaliFase::TMemoCausaliFase(TDMIBMag &m) : FModulo(m)
{
    if (!m.FCausaliFase) {
        FLette = std::make_unique<TCausaliFaseLette>();
        m.FCausaliFase = FLette.get();
    }
}

TDMIBMag::TMemoCausaliFase::~TMemoCausaliFase()
{
    if (FLette)
        FModulo.FCausaliFase = nullptr;
}

bool TDMIBMag::SCLV_AggiornaEsistenzeFasi(bool FlStorno, const QString &IdCauMag, const TDatiLotti &DatiLotto,
                                          TDataSet *tEsistenzeFasi, bool /*FlTrattaQta*/, bool FlTrattaDati,
                                          int EsercizioMov)
{
    TDatiLotti d = DatiLotto;
    d.IdDimensioneD.clear();
    if (d.IdFase.isEmpty() || !ServiziCicli() || !ServiziCicli()->MagazzinoFasi_Attivo())
        return true;
    try {
        const int esercizio = EsercizioDettaglio(this, d, EsercizioMov);
        const TCausaliFaseLette::TLetta *letta = nullptr;
        if (FCausaliFase) {
            const auto it = FCausaliFase->Causali.constFind(IdCauMag);
            if (it != FCausaliFase->Causali.constEnd())
                letta = &it.value();
        }
        std::vector<TFlag> flag;
        if (letta) {
            if (!letta->GesFase)
                return true;
            flag = letta->Flag;
            if (FlStorno)
                for (TFlag &f : flag)
                    f.Valore = -f.Valore;
        } else {
            TDataSet *causali = CausaliContesto();
            CercaCausale(causali, IdCauMag);
            const bool gesFase = Intero(causali, QStringLiteral("FlGesFase")) != 0;
            if (FCausaliFase)
                FCausaliFase->Causali.insert(IdCauMag, {gesFase, gesFase ? FlagCausale(causali, false).Flag : std::vector<TFlag>()});
            if (!gesFase)
                return true;
            flag = FlagCausale(causali, FlStorno).Flag;
        }
        if (FlTrattaDati) {
            if (!TestUbicazione(d.Prodotto, d.IdMagazzino, -1))
                d.Gruppo.clear();
            EditaOInserisci(tEsistenzeFasi,
                            {QStringLiteral("IdProdotto"), QStringLiteral("IdVariante"), QStringLiteral("Gruppo"),
                             QStringLiteral("IdLotto"), QStringLiteral("IdFase"), QStringLiteral("IdMagazzino"),
                             QStringLiteral("Esercizio")},
                            {d.Prodotto, d.IdVariante, d.Gruppo, d.IdLotto, d.IdFase, d.IdMagazzino, esercizio});
        }
        AggiornaColonneLotto({tEsistenzeFasi, flag, FlStorno, true, d.Quantita, d.Valore,
                              PrezzoUnitario(d.Valore, d.Quantita), d.DataDoc});
        if (FlTrattaDati)
            tEsistenzeFasi->Post();
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// --------------------------------------------------------------------------- batches and projects

bool TDMIBMag::AggiornaPartiteMagazzino(bool FlStorno, TDataSet *DsMovMag, TDataSet *DsCausMag, TDataSet *DsPartite,
                                        bool FlTrattaDati)
{
    try {
        CercaCausale(DsCausMag, Testo(DsMovMag, QStringLiteral("IdCausale")));
        const int flPartita = Intero(DsCausMag, QStringLiteral("FlPartita"));
        const QString partita = Testo(DsMovMag, QStringLiteral("Partita"));
        if (flPartita <= 0 || partita.isEmpty())
            return true;
        const int segno = Intero(DsCausMag, QStringLiteral("FlEsistenza"));
        if (segno == 0)
            throw EXError(QStringLiteral("Segno non valido"));
        const QString prodotto = Testo(DsMovMag, QStringLiteral("IdProdotto"));
        if (FlTrattaDati) {
            ApriSeChiuso(DsPartite);
            if (DsPartite->Locate(QStringLiteral("Partita;IdProdotto"), QVariantList{partita, prodotto}, {}))
                DsPartite->Edit();
            else if (flPartita != 1)
                throw EXError(QStringLiteral("Partita <") + partita + QStringLiteral("> - Prodotto <") + prodotto +
                              QStringLiteral("> non trovati "));
            else {
                DsPartite->Append();
                DsPartite->FieldByName(QStringLiteral("Partita"))->SetAsString(partita);
                DsPartite->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(prodotto);
                ScriviData(DsPartite->FieldByName(QStringLiteral("DataInizio")),
                           Data(DsMovMag, QStringLiteral("DataMovimento")));
            }
        }
        if (flPartita == 1)
            DsPartite->FieldByName(QStringLiteral("IdMagazzino"))
                ->SetAsInteger(Intero(DsMovMag, QStringLiteral("IdMagazzino1")));
        const double quantita = Numero(DsMovMag, QStringLiteral("Quantita")) * segno * (FlStorno ? -1 : 1);
        const int dec = DecimaliQuantita();
        if (segno > 0) {
            TField *c = DsPartite->FieldByName(QStringLiteral("QuantitaCarico"));
            c->SetAsFloat(Arrotonda(dec, Numero(DsPartite, QStringLiteral("QuantitaCarico")) + quantita));
        } else {
            TField *c = DsPartite->FieldByName(QStringLiteral("QuantitaScarico"));
            c->SetAsFloat(Arrotonda(dec, Numero(DsPartite, QStringLiteral("QuantitaScarico")) - quantita));
        }
        if (FlTrattaDati)
            DsPartite->Post();
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

bool TDMIBMag::AggiornaEsistenzeProgetti(bool FlStorno, TDataSet *DsMovMag, TDataSet *DsCausMag,
                                         TDataSet *DsEsistProg)
{
    const QString progetto = Testo(DsMovMag, QStringLiteral("IdProgetto"));
    if (progetto.isEmpty() || Config(QStringLiteral("SCOM"), QStringLiteral("01"), QStringLiteral("FlSaldiProgetto"), 0) == 0)
        return true;
    try {
        CercaCausale(DsCausMag, Testo(DsMovMag, QStringLiteral("IdCausale")));
        if (Intero(DsCausMag, QStringLiteral("FlGesProgetti")) == 0)
            return true;
        const int flEsistenza = Intero(DsCausMag, QStringLiteral("FlEsistenza"));
        ApriSeChiuso(DsEsistProg);
        const QVariantList chiave{progetto, Testo(DsMovMag, QStringLiteral("IdProdotto")),
                                  Intero(DsMovMag, QStringLiteral("Esercizio"))};
        if (DsEsistProg->Locate(QStringLiteral("IdProgetto;IdProdotto;Esercizio"), chiave, {}))
            DsEsistProg->Edit();
        else {
            DsEsistProg->Append();
            DsEsistProg->FieldByName(QStringLiteral("IdProgetto"))->SetAsString(progetto);
            DsEsistProg->FieldByName(QStringLiteral("IdProdotto"))->SetAsString(chiave[1].toString());
            DsEsistProg->FieldByName(QStringLiteral("Esercizio"))->SetAsInteger(chiave[2].toInt());
            DsEsistProg->FieldByName(QStringLiteral("IdMagazzino"))
                ->SetAsInteger(Intero(DsMovMag, QStringLiteral("IdMagazzino1")));
        }
        if (flEsistenza != 0) {
            const int s = FlStorno ? -flEsistenza : flEsistenza;
            const double quantita = Numero(DsMovMag, QStringLiteral("Quantita"));
            const double valore = Numero(DsMovMag, QStringLiteral("Valore"));
            auto c = [DsEsistProg](const char *nome) { return Campo(DsEsistProg, nome); };
            Aggiungi(c("Esistenza"), quantita * s);
            if (flEsistenza == 1) {
                Aggiungi(c("QuantitaCarico"), quantita * s);
                Aggiungi(c("ValoreCarico"), valore * s);
                const double prezzo = Numero(DsMovMag, QStringLiteral("PrezzoMov"));
                if (!FlStorno && !Vale(prezzo, 0))
                    c("PrezzoUltCarico")->SetAsFloat(prezzo);
                const double caricata = Numero(DsEsistProg, QStringLiteral("QuantitaCarico"));
                if (ConfrontaValori(DecimaliQuantita(), caricata, 0) != 0)
                    c("PrezzoMedio")->SetAsFloat(PrezzoUnitario(Numero(DsEsistProg, QStringLiteral("ValoreCarico")), caricata));
            } else {
                Aggiungi(c("QuantitaScarico"), quantita * -s);
                Aggiungi(c("ValoreScarico"), valore * -s);
            }
        }
        DsEsistProg->Post();
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}
