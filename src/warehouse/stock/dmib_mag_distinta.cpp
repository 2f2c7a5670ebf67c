// The value of components by cost kind and of products from their bill of materials, and the cost
// detail of a production load.
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/stock/dmib_mag_interno.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sdba01.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/record_condivisi.h"
#include "context/record_ditta.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/xdataset.h"
#include "base/ui_services.h"
#include "ui/forms/messaggi.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <cmath>

using namespace MagComune;

namespace
{
// A code never goes to the server as NULL.
QString Codice(const QString &s) { return s.isNull() ? QStringLiteral("") : s; }

int DecPrezzo() { return Formati().GetDecimali(fnPrezzoIT); }
int DecValore() { return Formati().GetDecimali(fnValoreIT); }

// The discounts of a list answer applied in order to a price.
double ApplicaSconti(double prezzo, const TDatiListino &dl)
{
    // Each discount works on the price the previous ones left, and rounding waits until the end.
    // With SegnoSconto at -1, a price of 100 with discounts 10 and 5 becomes 90 and then 85.5.
    // Discounts that are zero at six decimals are skipped.
    for (double sconto : {dl.Sconto1, dl.Sconto2, dl.Sconto3, dl.Sconto4, dl.Sconto5})
        if (ConfrontaValori(6, sconto, 0) != 0)
            prezzo = prezzo * ApplConfig.SegnoSconto * sconto / 100 + prezzo;
    return Arrotonda(DecPrezzo(), prezzo);
}

void LeggiListino(const TXParamLeggiPrezzoListino &r, TDatiListino &dl)
{
    // The reset comes first because CalcolaPrezzoDB reuses the same answer for a second request.
    // Without it, a missing registry service would leave the earlier price in place.
    dl.Inizializza();
    if (IServiziRegistri *s = ServiziRegistri())
        s->LeggiPrezzoSconti(r, dl);
}

// What the valuation reads of an article; zeros when it is missing.
struct TDatiArticoloDB {
    double CostoStandard = 0;
    double PrezzoVendita = 0;
    int FlDistintaBase = 0;
};

// The request's lines, their position while walking, the articles read once per run.
struct TValorizzazioneScalare {
    TValorizzazioneScalare(TDMIBMag &m, const TXParamValorizzaDBScalare &p, QStringList &elenco)
        : M(m), P(p), Elenco(elenco)
    {
    }
    TDMIBMag &M;
    // Held by reference, as is the price list below, so the caller's request and list must outlive
    // this object.
    const TXParamValorizzaDBScalare &P;
    QStringList &Elenco;
    std::vector<TValorizzaDB> Righe;
    // Shared by every depth of the recursion in Livello. It moves forward only, so each line is
    // consumed once.
    size_t Pos = 0;
    // Keyed by the upper-case code, so spellings that differ only in case share one entry.
    QHash<QString, TDatiArticoloDB> Articoli;
    // Names already written to Elenco, so that a component used at several points of the bill is
    // listed once per variant and valuation kind.
    QSet<QString> Nomi;
    std::unique_ptr<TXSQLDataSet> qArticolo;
    int Dec = DecPrezzo();

    TDatiArticoloDB Articolo(const QString &id)
    {
        // LeggiArticoli fills this table before the walk. The query below serves a code that is
        // not in it yet.
        auto it = Articoli.constFind(id.toUpper());
        if (it != Articoli.constEnd())
            return *it;
        // Created at the first miss and then kept, so later misses change only the parameter.
        if (!qArticolo) {
            qArticolo = std::make_unique<TXSQLDataSet>();
            qArticolo->SetSQLConnection(M.Database());
            qArticolo->SetCommandText(QStringLiteral(
                "SELECT CostoStandard, Prezzo, FlDistintaBase FROM Articoli WHERE IdProdotto = :IdProdotto"));
        }
        qArticolo->Close();
        qArticolo->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(Codice(id));
        qArticolo->Open();
        // An article that is not found is stored too, with its zeros, and is not asked for again.
        TDatiArticoloDB a;
        if (!qArticolo->Eof()) {
            a.CostoStandard = qArticolo->Fields().at(0)->AsFloat();
            a.PrezzoVendita = qArticolo->Fields().at(1)->AsFloat();
            a.FlDistintaBase = qArticolo->Fields().at(2)->AsInteger();
        }
        qArticolo->Close();
        Articoli.insert(id.toUpper(), a);
        return a;
    }

    // The articles of every line read in a few statements rather than one per code.
    void LeggiArticoli()
    {
        QStringList codici;
        QSet<QString> visti;
        // Duplicates are dropped ignoring case, and the first spelling met is the one sent to the
        // server.
        for (const TValorizzaDB &r : Righe)
            if (!visti.contains(r.IdComponente.toUpper())) {
                visti.insert(r.IdComponente.toUpper());
                codici << r.IdComponente;
            }
        // Caps the parameters of one statement: 950 distinct codes take three statements, of 400,
        // 400 and 150.
        constexpr int Blocco = 400;
        for (int i = 0; i < codici.size(); i += Blocco) {
            const QStringList parte = codici.mid(i, Blocco);
            QStringList segnaposti;
            for (int j = 0; j < parte.size(); ++j)
                segnaposti << QStringLiteral(":P%1").arg(j);
            // A new dataset for each block, because the last block may have fewer placeholders and
            // so a different statement text.
            TXSQLDataSet q;
            q.SetSQLConnection(M.Database());
            q.SetCommandText(QStringLiteral("SELECT IdProdotto, CostoStandard, Prezzo, FlDistintaBase FROM Articoli WHERE "
                                            "IdProdotto IN ( ") +
                             segnaposti.join(QStringLiteral(", ")) + QStringLiteral(" )"));
            for (int j = 0; j < parte.size(); ++j)
                q.Params.ParamByName(QStringLiteral("P%1").arg(j)).SetAsString(Codice(parte.at(j)));
            q.Open();
            for (; !q.Eof(); q.Next()) {
                TDatiArticoloDB a;
                a.CostoStandard = q.Fields().at(1)->AsFloat();
                a.PrezzoVendita = q.Fields().at(2)->AsFloat();
                a.FlDistintaBase = q.Fields().at(3)->AsInteger();
                // The key comes from the code as the table spells it. Upper case is what lets a
                // line with another spelling find it.
                Articoli.insert(q.Fields().at(0)->AsString().toUpper(), a);
            }
            q.Close();
            // a code with no article is known to have none
            for (const QString &c : parte)
                if (!Articoli.contains(c.toUpper()))
                    Articoli.insert(c.toUpper(), TDatiArticoloDB());
        }
    }

    // Adds "component#variant#kind=unit price" to the list, the unit price being the line value
    // over its quantity: 30 for 4 pieces gives 7.5. The first positive value of a name wins and
    // later ones are ignored.
    void AggiungiPrezzo(const TValorizzaDB &r, double valore)
    {
        // The value is tested at the price decimals, so an amount that would round to zero is left
        // out. The quantity test protects the division below.
        if (ConfrontaValori(Dec, valore, 0) <= 0 || r.Quantita == 0)
            return;
        const QString nome = r.IdComponente + QLatin1Char('#') + r.IdVarianteComp + QLatin1Char('#') +
                             QString::number(r.FlTipoVal);
        if (Nomi.contains(nome))
            return;
        Nomi.insert(nome);
        Elenco << nome + QLatin1Char('=') + FloatToStr(Arrotonda(Dec, valore / r.Quantita));
    }

    // May be null. The methods below test it and count the cost as zero in that case.
    ICostiProduzioneDB *Costi() const { return M.CostiProduzioneDB(); }

    // The processing cost of a product's bill for a quantity; nothing without a bill.
    double CostoLavorazione(const QString &prodotto, const QString &variante, double quantita)
    {
        if (!Costi())
            return 0;
        const int k = M.EspandiDistinta()->Trova(prodotto, variante, P.DataElab);
        return k > 0 ? Costi()->CalcolaCostoLavorazione(k, P.DataElab, quantita, 1, QString()) : 0;
    }

    // The markups are computed on the base passed in, so the caller must already have added to it
    // whatever they should cover.
    double Ricarichi(const QString &prodotto, const QString &variante, double base, double quantita)
    {
        return Costi() ? Costi()->CalcolaRicarichiProduzioneProdotto(prodotto, variante, QString(), P.DataElab, base,
                                                                     quantita, -1)
                       : 0;
    }

    // The costs a sub-assembly valued through its components adds, by FlTipoValSL.
    double CostiSemilavorato(const TValorizzaDB &r, double valore)
    {
        // Processing goes in before the markups because they are computed on the sum. With
        // components at 100 and processing at 20, kind 2 gives 120 and kind 3 adds the markups on
        // 120. Other kinds return the components alone.
        if (P.FlTipoValSL == 2 || P.FlTipoValSL == 3)
            valore += CostoLavorazione(r.IdComponente, r.IdVarianteComp, r.Quantita);
        if (P.FlTipoValSL == 3)
            valore += Ricarichi(r.IdComponente, r.IdVarianteComp, valore, r.Quantita);
        return valore;
    }

    double ValoreUnitario(const TValorizzaDB &r, const TDatiArticoloDB &a)
    {
        // A sub-assembly whose article has its own bill gets no unit price here: Livello then
        // takes its value from the components below it.
        if (r.FlDistinta == 1 && a.FlDistintaBase == 1)
            return 0;
        TCalcolaPrezzoDB c;
        M.InitCalcolaPrezzo(c);
        // With kind 5 each line brings its own valuation kind, list and markup. Line kinds count
        // from 1 and those of CalcolaPrezzoDB from 0, so a line with kind 5 is valued by case 4,
        // the price list. A line kind of 0 becomes -1 and yields zero.
        if (P.FlTipoValore == 5) {
            c.TipoValore = r.FlTipoVal - 1;
            c.IdListino = r.IdListino;
            c.PercRic = r.PercRicarico;
        } else {
            c.TipoValore = P.FlTipoValore;
            c.IdListino = P.IdListino;
        }
        // Sub-assemblies and materials can be valued from different warehouses.
        c.IdMagazzino = r.FlDistinta == 1 ? P.IdMagazzinoSL : P.IdMagazzinoMP;
        c.IdComponente = r.IdComponente;
        c.IdVarianteComp = r.IdVarianteComp;
        c.DataElaborazione = P.DataElab;
        c.CostoStandard = a.CostoStandard;
        c.PrezzoVendita = a.PrezzoVendita;
        c.IdProgetto = P.IdProgetto;
        // Must start at zero, because CalcolaPrezzoDB returns without touching it when no fiscal
        // year matches the date.
        double prezzo = 0;
        M.CalcolaPrezzoDB(c, prezzo, 0);
        return prezzo;
    }

    // The lines of a level from the current one on, while they are not above it; their total.
    double Livello(int livello)
    {
        // Relies on the lines being in expansion order, each parent directly followed by its
        // components. With levels 1, 2, 2, 1 the first line calls Livello(2), which consumes the
        // next two and stops at the fourth, and that one is then added here as a sibling.
        double totale = 0;
        while (Pos < Righe.size() && Righe[Pos].Livello >= livello) {
            const TValorizzaDB r = Righe[Pos];
            // Advanced before any recursion, so that the nested call starts at the first component
            // and not at this same line again.
            ++Pos;
            double valore = 0;
            // With FlTipoValSL above zero a sub-assembly is worth its components plus the chosen
            // costs, and its own price is not looked up. A sub-assembly without component lines
            // gets zero from the nested call.
            if (r.FlDistinta == 1 && P.FlTipoValSL > 0) {
                valore = CostiSemilavorato(r, Livello(livello + 1));
            } else {
                const TDatiArticoloDB a = Articolo(r.IdComponente);
                valore = ValoreUnitario(r, a) * r.Quantita;
                // Records the value from the unit price. The call at the end of the loop repeats
                // the name and has no effect if this one was stored. It matters for sub-assemblies
                // whose value comes from their components.
                AggiungiPrezzo(r, valore);
                if (r.FlDistinta == 1) {
                    if (a.FlDistintaBase == 1) {
                        valore = CostiSemilavorato(r, Livello(livello + 1));
                    } else {
                        // The price of the sub-assembly stands for everything below it. If its
                        // components were not skipped, this loop would accept their deeper level
                        // and add them on top.
                        while (Pos < Righe.size() && Righe[Pos].Livello > r.Livello)
                            ++Pos;
                    }
                }
            }
            AggiungiPrezzo(r, valore);
            totale += valore;
        }
        return totale;
    }
};
} // namespace

// --------------------------------------------------------------------------- value of a component

void TDMIBMag::InitCalcolaPrezzo(TCalcolaPrezzoDB &ParamCalcPrezzo) { ParamCalcPrezzo = TCalcolaPrezzoDB(); }

void TDMIBMag::CalcolaPrezzoDB(const TCalcolaPrezzoDB &P, double &Prezzo, int FlRicalcolaMagazzino)
{
    const QString moneta = IdMonetaConto(0);
    int esercizio = 0;
    // With the warehouse module active the date must fall in a known fiscal year. Otherwise the
    // user is warned and Prezzo keeps the value the caller gave it. Without the module the year
    // stays 0.
    if (ModuloAttivo(QStringLiteral("BMAG")) && !TrovaEsercizioDallaData(P.DataElaborazione, esercizio, false, true, true)) {
        MostraAvviso(QStringLiteral("Data elaborazione non valida <%1> ( Esercizio non trovato )")
                         .arg(Gma(P.DataElaborazione)));
        return;
    }
    TDateTime dataCambio = 0;
    double cambio = 0;
    LeggiCambio(moneta, P.DataElaborazione, 1, dataCambio, cambio);
    TXParamCalcoloPrezzoCarico pc;
    pc.Inizializza();
    pc.IdStabilimento = P.IdStabilimento;
    pc.IdMagazzino = P.IdMagazzino;
    pc.IdProdotto = P.IdComponente;
    pc.IdVariante = P.IdVarianteComp;
    pc.IdLotto = P.IdLotto;
    pc.IdFase = P.IdFase;
    pc.DataTest = P.DataElaborazione;
    pc.Esercizio = esercizio;
    pc.FlRicMagazzino = FlRicalcolaMagazzino;
    // The project narrows the search only when the configuration asks for it. Left empty, it also
    // disables the second attempt in cases 0 and 1.
    if (Config(QStringLiteral("SCOM"), QStringLiteral("01"), QStringLiteral("FlPrezzoProgetto"), 0) != 0)
        pc.IdProgetto = P.IdProgetto;
    const int dec = Formati().GetDecimali(fnPrezzoIT);
    double v = 0;
    switch (P.TipoValore) {
    case 0:
    case 1:
        // Kinds 0 and 1 become price types 1 and 2 of the load price calculation.
        pc.TipoPrezzo = P.TipoValore + 1;
        v = CalcoloPrezzoCarico(pc);
        // Fallback in steps: the project's price, then the price without a project, then the
        // standard cost. The first test uses the price decimals and the last one six. With two
        // decimals a project price of 0.001 counts as missing, yet the same figure found without a
        // project is kept.
        if (!pc.IdProgetto.isEmpty() && ConfrontaValori(dec, v, 0) == 0) {
            pc.IdProgetto.clear();
            v = CalcoloPrezzoCarico(pc);
        }
        if (ConfrontaValori(6, v, 0) == 0)
            v = P.CostoStandard;
        break;
    // The market cost comes from the stock row of this article, warehouse and year with KLotto 0.
    // A missing row and a zero cost both lead to the standard cost.
    case 2: {
        TXSQLDataSet lkEsistenze;
        lkEsistenze.SetSQLConnection(Database());
        lkEsistenze.SetCommandText(QStringLiteral("SELECT CostoMercato FROM EsistenzeArt WHERE IdProdotto = :IdProdotto "
                                                  "AND IdMagazzino = :IdMagazzino AND KLotto = 0 AND Esercizio = "
                                                  ":Esercizio"));
        lkEsistenze.Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(Codice(P.IdComponente));
        lkEsistenze.Params.ParamByName(QStringLiteral("IdMagazzino")).SetAsInteger(P.IdMagazzino);
        lkEsistenze.Params.ParamByName(QStringLiteral("Esercizio")).SetAsInteger(esercizio);
        lkEsistenze.Open();
        v = lkEsistenze.Eof() ? 0 : lkEsistenze.Fields().at(0)->AsFloat();
        lkEsistenze.Close();
        if (ConfrontaValori(6, v, 0) == 0)
            v = P.CostoStandard;
        break;
    }
    case 3:
        v = P.PrezzoVendita;
        break;
    case 4: {
        TXParamLeggiPrezzoListino r;
        r.Inizializza();
        r.IdListino = P.IdListino;
        r.IdProdotto = P.IdComponente;
        r.IdDivisa = moneta;
        r.Cambio = cambio;
        r.DataTest = P.DataElaborazione;
        // The first request names no account. The supplier request further down reuses this
        // record, changing only the account and the class.
        r.FlClasse = 3;
        TDatiListino dl;
        LeggiListino(r, dl);
        const bool produzione = ServiziCicli() ? ServiziCicli()->ModuloProduzione_Attivo() : ModuloProduzioneAttivo();
        // The setting that allows a supplier's price lives in a different configuration section
        // depending on whether the production module is active.
        const bool daFornitore =
            Config(produzione ? QStringLiteral("SPRB") : QStringLiteral("SDBA"),
                   produzione ? QStringLiteral("02") : QStringLiteral("01"), QStringLiteral("FlValFornAbi"), 0) != 0;
        // An answer counts as found only with a price and list type 2. Otherwise, if the setting
        // allows it, the article's usual supplier is looked up.
        const bool trovato = dl.Prezzo != 0 && dl.TipoListino == 2;
        QString fornitore;
        if (!trovato && daFornitore) {
            TXSQLDataSet q;
            q.SetSQLConnection(Database());
            q.SetCommandText(QStringLiteral("SELECT IdFornitore FROM Articoli WHERE IdProdotto = :IdProdotto"));
            q.Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(Codice(P.IdComponente));
            q.Open();
            fornitore = q.Eof() ? QString() : q.Fields().at(0)->AsString();
            q.Close();
        }
        if (!fornitore.isEmpty()) {
            r.IdContoTp = QStringLiteral("FO");
            r.IdConto = fornitore;
            r.FlClasse = 2;
            LeggiListino(r, dl);
            // For a supplier request the accepted list types are 1 and 4, and any other answer
            // gives way to the sale price. TipoSconti is judged separately, so the discounts can
            // also apply to that sale price.
            v = dl.Prezzo == 0 || (dl.TipoListino != 1 && dl.TipoListino != 4) ? P.PrezzoVendita : dl.Prezzo;
            if (dl.TipoSconti == 1 || dl.TipoSconti == 4)
                v = ApplicaSconti(v, dl);
        } else {
            // Without a usual supplier to ask the price found is judged as the list's own.
            v = dl.Prezzo == 0 || dl.TipoListino != 2 ? P.PrezzoVendita : dl.Prezzo;
            if (dl.TipoSconti == 2)
                v = ApplicaSconti(v, dl);
        }
        break;
    }
    default:
        v = 0;
    }
    // Only the markup is rounded, not the price it is added to: 10 with 15 percent gives 1.5 and
    // then 11.5. Zero and negative prices get no markup.
    if (v > 0 && P.PercRic != 0)
        v += Arrotonda(dec, v * P.PercRic / 100);
    Prezzo = v;
}

// --------------------------------------------------------------------------- bill of a product

void TDMIBMag::TrovaDistintaBase(const QString &IdProdotto, TDateTime DataElab, int &KDistintaB,
                                 const QString &IdVariante)
{
    IServiziCicli *cicli = ServiziCicli();
    const bool produzione = cicli ? cicli->ModuloProduzione_Attivo() : ModuloProduzioneAttivo();
    if (produzione) {
        // With production active a product may have alternative bills, so the one valid for the
        // date is chosen first. Without the cycles service alternative 0 is requested.
        const int alternativa = cicli ? cicli->TrovaAlternativa(IdProdotto, IdVariante, DataElab, QString()) : 0;
        KDistintaB = EspandiDistinta()->Trova(IdProdotto, IdVariante, alternativa, DataElab);
    } else {
        KDistintaB = EspandiDistinta()->Trova(IdProdotto, IdVariante, DataElab);
    }
}

// --------------------------------------------------------------------------- value of a product

bool TDMIBMag::ValorizzaDBScalare(TXParamValorizzaDBScalare &P, double &Prezzo, QStringList &ElencoPrezzi)
{
    try {
        // The total is divided by this quantity at the end. The change is made in the caller's own
        // record, which then shows 1.
        if (ConfrontaValori(6, P.QtaComposto, 0) == 0)
            P.QtaComposto = 1;
        // Prezzo is assigned again only at the very end, so an error halfway leaves it at zero.
        // ElencoPrezzi may already hold some entries by then.
        Prezzo = 0;
        ElencoPrezzi.clear();
        std::unique_ptr<IEspandiDistintaBase> espandi = CreaEspandiDistintaBase(Database());
        // Without a company configuration the expansion stops at ten levels.
        const int maxLivello = ConfigDitta ? ConfigDitta->SDBA01().MaxLivello() : 10;
        espandi->Espandi(P.QtaComposto, P.IdProdotto, P.IdVariante, P.IdAlternativa, P.DataElab, tedbStampaTutto,
                         maxLivello, -1);
        TXDistintaBaseItemCollection *items = espandi->Items();
        if (!items || items->Count() == 0)
            return false;
        TValorizzazioneScalare v(*this, P, ElencoPrezzi);
        v.Righe.reserve(static_cast<size_t>(items->Count()));
        QSet<QString> espandibili;
        for (int i = 0; i < items->Count(); ++i) {
            const TXDistintaBaseItem *it = items->GetItem(i);
            // Lines with the scrap flag stay out of the valuation altogether, both from the total
            // and from the price list.
            if (it->FFlSfrido != 0)
                continue;
            TValorizzaDB r;
            r.Livello = it->FLivello;
            r.IdComponente = it->FIdComponente;
            r.IdVarianteComp = it->FIdVariante;
            r.IdUm = it->FIdUm;
            r.Quantita = it->FQuantita;
            r.PercValore = it->FPercValore;
            r.FlTipoVal = it->FFlTipoVal;
            r.IdListino = it->FIdListino;
            r.PercRicarico = it->FPercRicarico;
            r.FlCompVar = it->FFlCompVar;
            r.KDistintaB = it->FKDistintaB;
            r.KDistintaD = it->FKDistintaD;
            r.FlDistinta = it->FFlDistinta;
            r.FlEspandiDB = it->FArticoloEspandiDistinta ? 1 : 0;
            r.IdFase = it->FIdFase;
            // Lines are appended in the order of the expansion. Livello depends on it to tell
            // which components belong to which sub-assembly, so they must not be sorted.
            v.Righe.push_back(r);
        }
        if (v.Righe.empty())
            return false;
        v.LeggiArticoli();
        // This is the value for the whole of QtaComposto, not for one piece. The walk starts at
        // level 1 and would end at a line with a lower level.
        double totale = v.Livello(1);
        // With AggCosti the product follows the same FlTipoValSL rules as its sub-assemblies.
        // Otherwise the two separate flags decide, and AggCostoPrd brings in processing as well,
        // since the markups are computed on a total that includes it.
        const bool lavorazione = P.AggCosti ? (P.FlTipoValSL == 2 || P.FlTipoValSL == 3)
                                            : (P.AggCostoLav || P.AggCostoPrd);
        const bool ricarichi = P.AggCosti ? P.FlTipoValSL == 3 : P.AggCostoPrd;
        if (lavorazione)
            totale += v.CostoLavorazione(P.IdProdotto, P.IdVariante, P.QtaComposto);
        if (ricarichi)
            totale += v.Ricarichi(P.IdProdotto, P.IdVariante, totale, P.QtaComposto);
        // Back to one piece: a total of 250 for 20 pieces gives 12.5.
        Prezzo = Arrotonda(DecPrezzo(), totale / P.QtaComposto);
        return true;
    } catch (const std::exception &) {
        // An error is reported by the result alone, with no message to the user.
        return false;
    }
}

// --------------------------------------------------------------------------- cost detail of a load

bool TDMIBMag::GeneraDettCostiMagDaDistinta(const std::vector<int> &KDistinta, const QString &IdGruppoCosti,
                                            const QString & /*IdLavorante*/, TDataSet *tDettCosti,
                                            TDataSet *tMovMag, const std::vector<double> &vQuantita, int vMax,
                                            const QString &IdFase, bool FlGeneraRicarichi, bool FlRientroCLV,
                                            double Prezzo, double Valore, double ValoreMateriali)
{
    try {
        const QString voceMat = ConfigTesto(QStringLiteral("BMAG"), QStringLiteral("01"), QStringLiteral("IdVoceCostoMat"));
        const QString voceLav = ConfigTesto(QStringLiteral("BMAG"), QStringLiteral("01"), QStringLiteral("IdVoceCostoLav"));
        const QString vocePrd = ConfigTesto(QStringLiteral("BMAG"), QStringLiteral("01"), QStringLiteral("IdVoceCostoPrd"));
        // Without a cost group or the material and processing items there is nothing to split,
        // which counts as success. The production item may be empty: its row is then simply not
        // recognised below.
        if (IdGruppoCosti.isEmpty() || voceMat.isEmpty() || voceLav.isEmpty())
            return true;
        const int decPrezzo = DecPrezzo();
        const int decValore = DecValore();
        // The movement's price and value are taken as the material share. They must be read here,
        // because the end of the method overwrites both fields with the full cost.
        const double P = Numero(tMovMag, QStringLiteral("PrezzoMov"));
        const double V = Numero(tMovMag, QStringLiteral("Valore"));
        const TDateTime data = Data(tMovMag, QStringLiteral("DataMovimento"));
        double L = 0, R = 0, quantitaTotale = 0, lavUnitario = 0, ricUnitario = 0;
        // The shortest of the three limits, so neither vector is read past its end: vMax 5 with 3
        // bills and 4 quantities gives 3.
        const int n = std::min<int>({vMax, static_cast<int>(KDistinta.size()), static_cast<int>(vQuantita.size())});
        if (!FlRientroCLV) {
            for (int i = 0; i < n; ++i) {
                const double c = CostiProduzioneDB()
                                     ? CostiProduzioneDB()->CalcolaCostoLavorazione(KDistinta[i], data, vQuantita[i], 1,
                                                                                    IdFase)
                                     : 0;
                L += c;
                // Without a phase the markups are computed on the movement's value plus this
                // bill's processing. With a phase they are computed on the materials value passed
                // by the caller.
                if (FlGeneraRicarichi && CostiProduzioneDB())
                    R += Arrotonda(decValore, CostiProduzioneDB()->CalcolaRicarichiProduzioneKScheda(
                                                  KDistinta[i], QString(), data, IdFase.isEmpty() ? V + c : ValoreMateriali,
                                                  vQuantita[i], 1));
                quantitaTotale += vQuantita[i];
            }
            // The units are per piece of all the bills together.
            if (quantitaTotale != 0) {
                // Two bills costing 30 and 50 for 4 and 6 pieces give 80 / 10 = 8 per piece.
                lavUnitario = L / quantitaTotale;
                ricUnitario = R / quantitaTotale;
            }
        } else {
            // Here the processing cost is not calculated: the caller's Valore and Prezzo are its
            // total and unit price. The bills serve only for the markups and the pieces.
            L = Valore;
            lavUnitario = Prezzo;
            for (int i = 0; i < n; ++i) {
                if (FlGeneraRicarichi && CostiProduzioneDB())
                    R += CostiProduzioneDB()->CalcolaRicarichiProduzioneKScheda(KDistinta[i], QString(), data,
                                                                                ValoreMateriali, vQuantita[i], 1);
                quantitaTotale += vQuantita[i];
            }
            if (quantitaTotale != 0)
                ricUnitario = R / quantitaTotale;
        }
        // When all three unit prices are zero at the price decimals, no row is written and the
        // movement stays as it is.
        if (ConfrontaValori(decPrezzo, P, 0) == 0 && ConfrontaValori(decPrezzo, lavUnitario, 0) == 0 &&
            ConfrontaValori(decPrezzo, ricUnitario, 0) == 0)
            return true;
        // The detail dataset decides which key links it to the movement, and the same field name
        // is then read from tMovMag.
        const bool conKMagTR = tDettCosti->FindField(QStringLiteral("KMagTR")) != nullptr;
        const QString campoChiave = conKMagTR ? QStringLiteral("KMagTR") : QStringLiteral("KMovMag");
        const int chiave = Intero(tMovMag, campoChiave);
        TXlkTable *voci = DMIBase ? DMIBase->Lookup(QStringLiteral("lkVociCosto")) : nullptr;
        const QString moneta = IdMonetaConto(0);
        TXSQLDataSet qGruppoVoci;
        qGruppoVoci.SetSQLConnection(Database());
        qGruppoVoci.SetCommandText(QStringLiteral("SELECT IdVoceCosto AS IdCosto\nFROM VociCosto\nWHERE IdGruppoVoci = "
                                                  ":IdGruppoVoci"));
        qGruppoVoci.Params.ParamByName(QStringLiteral("IdGruppoVoci")).SetAsString(Codice(IdGruppoCosti));
        qGruppoVoci.Open();
        QStringList idVoci;
        for (; !qGruppoVoci.Eof(); qGruppoVoci.Next())
            idVoci << qGruppoVoci.Fields().at(0)->AsString();
        qGruppoVoci.Close();
        double T = 0;
        for (const QString &voce : idVoci) {
            // A code of the group that the lookup table does not contain is skipped. Without the
            // lookup table the check is omitted.
            if (voci && !voci->Locate(QStringLiteral("IdVoceCosto"), voce, {}))
                continue;
            // The production item gets no row when markups are not requested or come to zero. The
            // other items of the group get one even at zero.
            if (voce.compare(vocePrd, Qt::CaseInsensitive) == 0 &&
                (!FlGeneraRicarichi || ConfrontaValori(decValore, R, 0) == 0))
                continue;
            // A row already present for this movement and cost item is updated, so repeating the
            // calculation does not duplicate it.
            if (tDettCosti->Locate(campoChiave + QStringLiteral(";IdCosto"), QVariantList{chiave, voce}, {}))
                tDettCosti->Edit();
            else {
                tDettCosti->Append();
                tDettCosti->FieldByName(campoChiave)->SetAsInteger(chiave);
                tDettCosti->FieldByName(QStringLiteral("IdCosto"))->SetAsString(voce);
            }
            auto f = [tDettCosti](const char *nome) { return tDettCosti->FieldByName(QString::fromLatin1(nome)); };
            f("IdDivisa")->SetAsString(moneta);
            f("DataCambio")->SetAsDateTime(data);
            // Amounts are in the account currency, hence a rate of 1 and the same figure in
            // ImportoDivisa and Importo.
            f("Cambio")->SetAsFloat(1);
            // An item that is none of the three configured ones keeps zeros. If one code is
            // configured for two roles the first match wins, in the order material, processing,
            // production.
            double prezzo = 0, importo = 0;
            if (voce.compare(voceMat, Qt::CaseInsensitive) == 0 && P > 0) {
                prezzo = P;
                importo = V;
            } else if (voce.compare(voceLav, Qt::CaseInsensitive) == 0 && lavUnitario > 0) {
                prezzo = lavUnitario;
                importo = L;
            } else if (!vocePrd.isEmpty() && voce.compare(vocePrd, Qt::CaseInsensitive) == 0 && ricUnitario > 0) {
                prezzo = ricUnitario;
                importo = R;
            }
            f("PrezzoDivisa")->SetAsFloat(prezzo);
            f("ImportoDivisa")->SetAsFloat(importo);
            f("Importo")->SetAsFloat(importo);
            tDettCosti->Post();
            T += importo;
        }
        // The movement takes on the sum of the rows: materials 100, processing 30 and markups 20
        // give a value of 150, and 15 per piece for a quantity of 10. A zero total leaves it
        // unchanged.
        if (ConfrontaValori(decValore, T, 0) > 0) {
            // A record the caller is already editing or inserting is used as it stands. The change
            // is not posted here, so that remains with the caller.
            if (tMovMag->State() != dsEdit && tMovMag->State() != dsInsert)
                tMovMag->Edit();
            tMovMag->FieldByName(QStringLiteral("Valore"))->SetAsFloat(T);
            const double q = Numero(tMovMag, QStringLiteral("Quantita"));
            tMovMag->FieldByName(QStringLiteral("PrezzoMov"))
                ->SetAsFloat(q != 0 ? Arrotonda(decPrezzo, T / q) : 0);
        }
        return true;
    } catch (const std::exception &e) {
        // Rows posted before the error stay in tDettCosti, so after a false result the detail may
        // be partial.
        MostraAvviso(TestoEccezione(e));
        return false;
    }
}
