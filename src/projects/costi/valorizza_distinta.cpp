// The costing runs: the costing sheet of each product of a range (components regrouped, work, cost
// voices, closing rows), and the level-by-level sheet, whose semi-finished products are valued
// bottom-up from their own components by internal runs of the first.
#include "projects/costi/dmis_dba.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/ui_services.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sdba01.h"
#include "context/config/config_sprb01.h"
#include "context/config/config_sprb02.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/routine_dataset.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "context/servizi_documenti.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QApplication>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <vector>

namespace
{
QString ErroreVal(const std::exception &e) { return QString::fromUtf8(e.what()); }

// A null field comes back as a null QString, which Qt keeps distinct from an empty one; that is
// why the code binding product, variant and sheet codes as parameters swaps a null string for ""
// first.
QString TestoV(TDataSet *d, const char *n)
{
    TField *f = d->FieldByName(QLatin1String(n));
    return f->IsNull() ? QString() : f->AsString();
}
// A null reads as 0, so a flag column never filled in counts as off and a null level counts as
// level 0.
int InteroV(TDataSet *d, const char *n)
{
    TField *f = d->FieldByName(QLatin1String(n));
    return f->IsNull() ? 0 : f->AsInteger();
}
double NumeroV(TDataSet *d, const char *n)
{
    TField *f = d->FieldByName(QLatin1String(n));
    return f->IsNull() ? 0.0 : f->AsFloat();
}
// The C++ type of the argument picks the setter: 0.0 goes through SetAsFloat, a plain 0 through
// SetAsInteger. Amounts are therefore written with 0.0, and enum values are cast to int before
// they get here.
void ScriviV(TDataSet *d, const char *n, const QString &v) { d->FieldByName(QLatin1String(n))->SetAsString(v); }
void ScriviV(TDataSet *d, const char *n, int v) { d->FieldByName(QLatin1String(n))->SetAsInteger(v); }
void ScriviV(TDataSet *d, const char *n, double v) { d->FieldByName(QLatin1String(n))->SetAsFloat(v); }

// Closes the dataset on every path, an exception's included.
struct TChiudiV {
    // Must not be null: the destructor calls Close on it without a test, whether or not the
    // dataset was opened in the meantime.
    TDataSet *ds;
    ~TChiudiV() { ds->Close(); }
};

// The stock engine values components and phases; without it there is nothing to cost with.
IServiziMagazzino &MagazzinoV()
{
    IServiziMagazzino *m = ServiziMagazzino();
    if (!m)
        throw EXError(QStringLiteral("Modulo di magazzino non disponibile: impossibile valorizzare la distinta"));
    return *m;
}

// The transactions a run opens on its work tables' connections, committed at its end; rolled back
// only when the run leaves by an exception that nothing caught.
class TTransazioneRun {
public:
    TTransazioneRun() = default;
    TTransazioneRun(const TTransazioneRun &) = delete;
    TTransazioneRun &operator=(const TTransazioneRun &) = delete;
    // The try sits inside the loop so that a failing rollback does not stop the next connection's,
    // and nothing may escape, because an exception leaving a destructor ends the program. After
    // Conferma the list is empty and this does nothing. An empty product list returns before
    // Conferma, so its transactions end here as well.
    ~TTransazioneRun()
    {
        for (TXDatabase *db : FAperte)
            try {
                if (db->InTransaction())
                    db->Rollback();
            } catch (...) {
            }
    }
    // A connection already inside a transaction (the caller's) is left to its owner.
    void Inizia(TXDatabase *db)
    {
        // When the output table and the level-by-level work table share one connection, the second
        // call finds it already in a transaction and adds nothing, so it is committed once.
        if (!db || !db->Connected() || db->InTransaction() || std::find(FAperte.begin(), FAperte.end(), db) != FAperte.end())
            return;
        db->StartTransaction();
        FAperte.push_back(db);
    }
    void Conferma()
    {
        // Commits in reverse order of opening. A connection leaves the list before its commit, so
        // if that commit throws, the destructor rolls back the ones not reached yet and does not
        // touch this one again.
        while (!FAperte.empty()) {
            TXDatabase *db = FAperte.back();
            FAperte.pop_back();
            if (db->InTransaction())
                db->Commit();
        }
    }

private:
    // Not owned. It holds just the connections whose transaction was started here, which is what
    // keeps a caller's own transaction from being committed or rolled back by the run.
    std::vector<TXDatabase *> FAperte;
};

// Greater than 1 at the default comparison's decimals.
bool MaggioreDiUno(double q) { return ConfrontaValori(6, q, 1) > 0; }

// Level 0 is the materials' total, levels 1 to 9 read "TOTALE", and from 10 up the label is a null
// string. VociCosto passes 1 even when its voices are all at level 0, to get "TOTALE" and not the
// materials' label.
QString EtichettaLivello(int livello)
{
    if (livello <= 0)
        return QStringLiteral("TOTALE MATERIE PRIME");
    return livello >= 10 ? QString() : QStringLiteral("TOTALE");
}

// A table name the run writes into its statements.
QString NomeTabella(TXTable *t)
{
    // A table name cannot be bound as a parameter, so it is joined to the SQL text and has to be a
    // plain identifier. A name with a dot, a quote or a space inside throws, and that includes one
    // qualified by schema.
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString nome = t->TableName();
    if (!valido.match(nome).hasMatch())
        throw EXError(QStringLiteral("Nome di tabella non valido: \"") + nome + QLatin1Char('"'));
    return nome;
}

// The defaults are also the answer for an article that is not found: blank description, zero
// costs, flag off.
struct TArticoloV {
    QString Ds;
    double CostoStandard = 0;
    double Prezzo = 0;
    int FlSoloCosto = 0;
};

// An empty code, an absent lookup table or an unknown article is not an error and gives the
// default record, so the component is listed without description and with zero cost and price
// passed to the engine. Runs go through TStatoRun::Articolo, which calls this once per code.
TArticoloV LeggiArticolo(const QString &id)
{
    TArticoloV a;
    TXlkTable *lk = DMIBase ? DMIBase->Lookup(QStringLiteral("lkArticoli")) : nullptr;
    if (lk && !id.isEmpty() && lk->Locate(QStringLiteral("IdProdotto"), id, {})) {
        a.Ds = TestoV(lk, "DsProdotto");
        a.CostoStandard = NumeroV(lk, "CostoStandard");
        a.Prezzo = NumeroV(lk, "Prezzo");
        a.FlSoloCosto = InteroV(lk, "FlArticoloSoloCosto");
    }
    return a;
}

// The value of one unit of a component by the stock engine; 0 for a kind it does not know.
double PrezzoComponente(const TValorizzaDB_Parametri &P, const TXDistintaBaseItem &item, double costoStandard,
                        double prezzoVendita, int tipo, const QString &listino, double ricarico)
{
    // The price stays 0 for a type outside 0 to 4, and the stock module is not even asked for.
    // This case is reached under value type 5, where the type is the item's FFlTipoVal less 1: an
    // item carrying 0 arrives here as -1.
    double prezzo = 0;
    if (tipo < 0 || tipo > 4)
        return prezzo;
    IServiziMagazzino &mag = MagazzinoV();
    TCalcolaPrezzoDB r;
    mag.InitCalcolaPrezzo(r);
    r.TipoValore = tipo;
    r.IdMagazzino = 0;
    r.IdComponente = item.FIdComponente;
    r.IdVarianteComp = item.FIdVariante;
    r.IdStabilimento = QString();
    r.IdListino = listino;
    r.DataElaborazione = P.DataElaborazione;
    r.CostoStandard = costoStandard;
    r.PrezzoVendita = prezzoVendita;
    r.PercRic = ricarico;
    r.IdProgetto = P.IdProgetto;
    mag.CalcolaPrezzoDB(r, prezzo, 0);
    return prezzo;
}

// A voice of a cost group as the run uses it.
struct TVoceCostoV {
    QString Voce, Ds;
    // Livello must be 0 to 10, which VociCosto checks before using it as an index. Tipo says how
    // to read Costo: 0 a percentage of the running base, 1 an amount per unit, 2 a divisor of the
    // base. FlValoreCosto is just copied to the row's FlTipoCosto.
    int Livello = 0, Tipo = 0, FlValoreCosto = 0;
    double Costo = 0;
};

// A work sheet's operations for one worker, and its fixed cost (read only when it has operations).
struct TLavorazioneV {
    QString Id, Ds, IdUM;
    // Base is multiplied by Quantita, while Aggiuntivo is added once for each unit produced: the
    // amount is (Quantita * Base + Aggiuntivo) * Q.
    double Quantita = 0, Base = 0, Aggiuntivo = 0;
};
struct TSchedaLavV {
    std::vector<TLavorazioneV> Righe;
    // Charged once per product valued, whatever the quantity.
    double Fisso = 0;
};

QString DescrizioneVariante(const QString &id)
{
    if (id.isEmpty() || !ServiziDocumenti())
        return QString();
    TXlkTable *lk = ServiziDocumenti()->LkVarianti();
    if (lk && lk->Locate(QStringLiteral("IdVariante"), id, {}))
        return TestoV(lk, "DsVariante");
    return QString();
}
} // namespace

// What one run carries from product to product.
struct TDMISDba::TStatoRun {
    // The caller's record, not owned. It is also the way out of an internal run, which leaves the
    // unit cost found in P->Prezzo.
    TValorizzaDB_Parametri *P = nullptr;
    bool FlProgetti = false;
    bool Scalare = false;
    // An internal run writes no output row: it goes through the same steps, adds up T0, W and U,
    // and hands back a price. Each place that writes rows tests this flag, and the sums must stay
    // outside that test or the semi-finished products would lose part of their cost.
    bool Interna = false;
    bool Produzione = false;
    bool MagFasi = false;
    TXTable *tDati = nullptr;
    TXQuery *Elenco = nullptr;
    // Each run owns its expander, the nested ones included. ScalareProdotto relies on it: it keeps
    // walking its own item list while internal runs expand other bills.
    std::unique_ptr<IEspandiDistintaBase> Esp;
    TXTipoEspansioneDistintaBase Tipo = tedbRaggruppato;
    int MaxLivelli = 10;
    int decP = 2, decV = 2, decQ = 3, decQDB = 3;
    QString UMOre;
    bool IgnoraCap = false, ForfXCap = false;

    // What the run reads again and again and never writes: each article, each cost group's voices
    // and each work sheet are read once per run.
    QHash<QString, TArticoloV> Articoli;
    QHash<QString, std::vector<TVoceCostoV>> Voci;
    QHash<QString, TSchedaLavV> Schede;
    // Returns a reference into the hash, which a later insertion may move. Callers that go on to
    // read other articles must copy the record, as ValorizzaComponente and ScalareProdotto do.
    // Articles not found are cached too, with their zero values.
    const TArticoloV &Articolo(const QString &id)
    {
        auto a = Articoli.constFind(id);
        if (a == Articoli.constEnd())
            a = Articoli.insert(id, LeggiArticolo(id));
        return *a;
    }

    // --- the product being valued
    QString IdProdotto, IdVariante, DsProdotto, DsVariante, IdScheda, IdCostoProd, IdUM1;
    int KDistintaB = 0, FlDistintaVar = 0, IdAlternativa = 0;
    double PrezzoVendita = 0, RicaricoMin = 0, RicaricoMax = 0;
    // Q is the quantity valued and a divisor throughout, so it must not be 0: IniziaProdotto turns
    // a zero lot into 1 and the run turns a zero QtaSvl into 1. T0 is the materials' total for Q
    // units, to which CompletaProdotto later adds the work W. U is the cost of one unit, built up
    // from shares rounded one by one.
    double Q = 1, Batch = 1, T0 = 0, W = 0, U = 0;
    bool Scritto = false; // any row of the product written

    // A new output row with the product's columns; the caller fills the rest and posts it.
    TXTable *Riga()
    {
        tDati->Append();
        ScriviV(tDati, "IdProdotto", IdProdotto);
        ScriviV(tDati, "DsProdotto", DsProdotto);
        ScriviV(tDati, "IdVariante", IdVariante);
        ScriviV(tDati, "DsVariante", DsVariante);
        ScriviV(tDati, "IdAlternativa", IdAlternativa);
        ScriviV(tDati, "QuantitaSvl", Q);
        ScriviV(tDati, "FlCompVar", 0);
        return tDati;
    }
    void Totale(int livello, const QString &ds, double importo, double prezzo, bool conPrezzo)
    {
        // With conPrezzo false the Prezzo column is not written. Most callers pass the test on Q
        // greater than 1, since for a single unit the price would repeat the amount. TipoRecord 9
        // marks the row as one that a run under mode 1 deletes and builds again.
        TXTable *t = Riga();
        ScriviV(t, "Livello", livello);
        ScriviV(t, "DsRigo", ds);
        ScriviV(t, "Importo", importo);
        if (conPrezzo)
            ScriviV(t, "Prezzo", prezzo);
        ScriviV(t, "FlFormato", 2);
        ScriviV(t, "TipoRecord", 9);
        t->Post();
    }
    // A row of the work: phase, operation or note.
    TXTable *RigaLavoro(const QString &id)
    {
        TXTable *t = Riga();
        ScriviV(t, "Livello", 0);
        // The identifier of the phase, operation or voice reaches the row only in a run for
        // projects; otherwise the column is left unset.
        if (FlProgetti)
            ScriviV(t, "IdRigo", id);
        ScriviV(t, "FlFormato", 1);
        ScriviV(t, "TipoRecord", 1);
        return t;
    }
};

// --------------------------------------------------------------------------- the entries

bool TDMISDba::ValorizzaDistinta(TValorizzaDB_Parametri &ParamValor, bool FlProgetti)
{
    return EseguiValorizzazione(ParamValor, FlProgetti, false);
}

bool TDMISDba::ValorizzaDistintaScalare(const TValorizzaDB_Parametri &ParamValor, bool FlProgetti)
{
    // Works on a copy, so the caller's mode, quantity and sheet choice are not altered. Modes 1
    // and 3 become 0 because they take the materials from rows already in the table or from a
    // price handed in, while this run has to build them from the bill. Mode 2, which skips bills
    // per variant, is kept.
    TValorizzaDB_Parametri copia = ParamValor;
    copia.ValInterna = false;
    if (copia.LivelloVal == 1 || copia.LivelloVal == 3)
        copia.LivelloVal = 0;
    return EseguiValorizzazione(copia, FlProgetti, true);
}

bool TDMISDba::EseguiValorizzazione(TValorizzaDB_Parametri &P, bool FlProgetti, bool Scalare)
{
    // Checks the request, prepares the output table, opens the transactions, then values the
    // products of the list one by one. The result is true only if the loop ended without an
    // exception, the commit succeeded and, for a run that is not internal, the output table holds
    // at least one row.
    auto *tDati = dynamic_cast<TXTable *>(P.tDati);
    if (!tDati) {
        MostraAvviso(QStringLiteral("Il parametro \"ParamValor.tDati\" deve essere di tipo TXTable"));
        return false;
    }
    const bool interna = P.ValInterna && !Scalare;
    // Internal runs nest inside a run by design; a second run started meanwhile is refused.
    if (FInCorso && !interna) {
        MostraAvviso(QStringLiteral("Valorizzazione distinte già in corso"));
        return false;
    }
    if (P.FlTipoValore < 0 || P.FlTipoValore > 5) {
        MostraAvviso(QStringLiteral("Tipo di valorizzazione <%1> non valido").arg(P.FlTipoValore));
        return false;
    }
    if (P.LivelloVal < 0 || P.LivelloVal > 3) {
        MostraAvviso(QStringLiteral("Modalità di valorizzazione <%1> non valida").arg(P.LivelloVal));
        return false;
    }
    if (P.QtaSvl < 0) {
        MostraAvviso(QStringLiteral("Quantità da sviluppare negativa: impossibile valorizzare"));
        return false;
    }
    const bool principale = !interna;
    if (principale)
        FInCorso = true;
    // Clears the running flag on each way out, early returns included. Only the outer run may do
    // it: an internal run that cleared the flag would let a second run start while the outer one
    // is still working.
    struct TFine {
        bool *f;
        bool attivo;
        ~TFine()
        {
            if (attivo)
                *f = false;
        }
    } fine{&FInCorso, principale};

    TStatoRun s;
    s.P = &P;
    s.FlProgetti = FlProgetti;
    s.Scalare = Scalare;
    s.Interna = interna;
    s.tDati = tDati;
    s.Produzione = ModuloProduzioneAttivo();
    s.MagFasi = ServiziCicli() && ServiziCicli()->MagazzinoFasi_Attivo();
    s.decP = Formati().GetDecimali(fnPrezzoIT);
    s.decV = Formati().GetDecimali(fnValoreIT);
    s.decQ = Formati().GetDecimali(fnQuantita);
    s.decQDB = Formati().GetDecimali(fnQuantitaDB);
    if (ConfigDitta) {
        s.MaxLivelli = ConfigDitta->SDBA01().MaxLivello();
        s.UMOre = ConfigDitta->SPRB01().UMOre();
        s.IgnoraCap = ConfigDitta->SPRB02().FlIgnoraCapVal();
        s.ForfXCap = ConfigDitta->SPRB02().FlCostoForfXCap();
    }
    // The level-by-level sheet needs the items with their levels, so it asks for the full listing.
    // The other runs ask for regrouped items, by phase with the production module. Value type 5
    // prices each item by its own type, price list and markup, hence the separate grouping for it.
    if (Scalare)
        s.Tipo = tedbStampaTutto;
    else if (s.Produzione)
        s.Tipo = P.FlTipoValore == 5 ? tedbRaggruppatoValoreXFase : tedbRaggruppatoXFase;
    else
        s.Tipo = P.FlTipoValore == 5 ? tedbRaggruppatoValore : tedbRaggruppato;

    // The output table.
    if (!Scalare && P.LivelloVal == 1) {
        // Mode 1 keeps the component rows (TipoRecord 0) already in the table and rebuilds the
        // rest from them. The table is closed around the direct DELETE and reopened after it, so
        // that the dataset reads the rows that are left.
        try {
            tDati->Close();
            tDati->Database()->ExecuteDirect(QStringLiteral("DELETE FROM ") + NomeTabella(tDati) +
                                             QStringLiteral("\nWHERE TipoRecord <> 0"));
            tDati->Open();
        } catch (const std::exception &e) {
            MostraAvviso(ErroreVal(e));
            return false;
        }
    } else if (!interna) {
        // An internal run empties nothing, because its tDati is the table the outer run is
        // filling.
        if (!SvuotaTabella(*tDati, false, true))
            return false;
        if (Scalare && !SvuotaTabella(*TabellaScalare(), false, true))
            return false;
    }

    // The caller's record learns the quantity and the sheet choice (the level-by-level run's copy only).
    if (P.QtaSvl == 0)
        P.QtaSvl = 1;
    // Without the production module the product list and the expansion go by product code, not by
    // sheet. This has to be settled before the list's SQL is written, as the flag decides which
    // parameters that SQL has.
    if (!s.Produzione)
        P.FlUsaScheda = false;

    // The run's rows in one transaction of the work tables' connection: posted one by one, each
    // row would be a transaction (and a journal written and synced) of its own. Rows written
    // before a failure stay, as they did row by row.
    TTransazioneRun transazione;
    // Internal runs write no rows and open no transaction; the outer run's stays open across them.
    if (principale) {
        transazione.Inizia(tDati->Database());
        if (Scalare)
            transazione.Inizia(TabellaScalare()->Database());
    }

    // Set once the progress window has been opened, so that it is closed after a failure in the
    // loop but not when the failure came before it.
    bool avviato = false;
    bool esito = false;
    // Two list queries, because runs nest: while the level-by-level run is walking qElencoDistSca,
    // its internal runs open and close qElencoDistinte. With a single query the first internal run
    // would lose the outer run's position.
    TXQuery *elenco = Query(Scalare ? QStringLiteral("qElencoDistSca") : QStringLiteral("qElencoDistinte"));
    try {
        s.Esp = CreaEspandiDistintaBase(Database());
        // Must come before the parameters: these two queries are declared without SQL, and the
        // parameters set below, sheet and revision or product, variant and date, depend on the
        // text chosen here.
        ImpostaSQLElencoDistinte(P.FlUsaScheda, elenco);
        if (P.FlUsaScheda) {
            elenco->ParamByName(QStringLiteral("IdSchedaDa"))->SetAsString(P.IdSchedaDa.isNull() ? QStringLiteral("") : P.IdSchedaDa);
            elenco->ParamByName(QStringLiteral("IdSchedaA"))->SetAsString(P.IdSchedaA.isNull() ? QStringLiteral("") : P.IdSchedaA);
            elenco->ParamByName(QStringLiteral("IndiceRevisioneDa"))->SetAsInteger(P.IndiceRevDa);
            elenco->ParamByName(QStringLiteral("IndiceRevisioneA"))->SetAsInteger(P.IndiceRevA);
        } else {
            const auto testo = [](const QString &v) { return v.isNull() ? QStringLiteral("") : v; };
            elenco->ParamByName(QStringLiteral("IdProdottoDa"))->SetAsString(testo(P.IdProdottoDa));
            elenco->ParamByName(QStringLiteral("IdProdottoA"))->SetAsString(testo(P.IdProdottoA));
            elenco->ParamByName(QStringLiteral("IdVarianteDa"))->SetAsString(testo(P.IdVarianteDa));
            elenco->ParamByName(QStringLiteral("IdVarianteA"))->SetAsString(testo(P.IdVarianteA));
            elenco->ParamByName(QStringLiteral("Data"))->SetAsDateTime(P.DataElaborazione);
            if (s.Produzione) {
                elenco->ParamByName(QStringLiteral("IdAlternativaDa"))->SetAsInteger(P.IdAlternativaDa);
                elenco->ParamByName(QStringLiteral("IdAlternativaA"))->SetAsInteger(P.IdAlternativaA);
            }
        }
        elenco->Open();
        s.Elenco = elenco;
        // For an internal run this means that the semi-finished product has no bill valid at the
        // date. The false returned here makes ScalareProdotto throw, which stops the whole
        // level-by-level run.
        if (elenco->Eof()) {
            elenco->Close();
            MostraInformazione(QStringLiteral("Nessuna distinta trovata"));
            return false;
        }
        // The progress window wants the number of products beforehand, so the list is walked once
        // to count them and then taken back to its first row for the real pass.
        int totale = 0;
        for (elenco->First(); !elenco->Eof(); elenco->Next())
            ++totale;
        elenco->First();
        if (!interna) {
            Ui().ProgressoInizio(QStringLiteral("Elaborazione in corso. Attendere..."), totale);
            avviato = true;
        }
        int passo = 0;
        for (; !elenco->Eof(); elenco->Next()) {
            if (Scalare) {
                ScalareProdotto(s);
                // The work table holds the tree of one product at a time. Rows left from the
                // previous one would be read again by the next product's bottom-up pass and copied
                // into its sheet.
                if (!SvuotaTabella(*TabellaScalare(), false, true))
                    throw EAbort();
            } else {
                ValorizzaProdotto(s);
            }
            if (!interna)
                Ui().ProgressoAvanza(++passo);
            // Keeps the window responsive during a long run, and is also what makes it possible
            // for the user to ask for a second run meanwhile, which the FInCorso test turns away.
            // Without a QApplication there are no windows to serve.
            if (qobject_cast<QApplication *>(QCoreApplication::instance()))
                QCoreApplication::processEvents();
        }
        esito = true;
    } catch (const EAbort &) {
        esito = false; // already told
    } catch (const std::exception &e) {
        MostraAvviso(ErroreVal(e));
        esito = false;
    }
    if (elenco->Active())
        elenco->Close();
    if (avviato)
        Ui().ProgressoFine();
    try {
        // Reached after a caught failure too, which is how the rows posted up to then are kept. If
        // the commit itself fails, the run as a whole counts as failed.
        transazione.Conferma();
    } catch (const std::exception &e) {
        MostraAvviso(ErroreVal(e));
        esito = false;
    }
    if (!tDati->Active())
        tDati->Open();
    if (!esito)
        return false;
    // Both ends at once means an empty table: the products were found, but each was skipped by the
    // mode or had no items to value. An internal run is not tested, since it writes nothing
    // itself.
    if (!interna && tDati->Eof() && tDati->Bof()) {
        MostraInformazione(QStringLiteral("Nessun dato elaborato"));
        return false;
    }
    return true;
}

// --------------------------------------------------------------------------- one product

namespace
{
void LeggiProdottoV(TXQuery *e, QString &IdProdotto, QString &IdVariante, QString &DsProdotto, QString &DsVariante,
                   QString &IdScheda, QString &IdCostoProd, QString &IdUM1, int &KDistintaB, int &FlDistintaVar,
                   int &IdAlternativa, double &Prezzo, double &RicMin, double &RicMax, double &Lotto)
{
    IdProdotto = TestoV(e, "IdProdotto");
    IdVariante = TestoV(e, "IdVariante");
    DsProdotto = TestoV(e, "DsProdotto");
    DsVariante = TestoV(e, "DsVariante");
    IdScheda = TestoV(e, "IdScheda");
    IdCostoProd = TestoV(e, "IdCostoProd");
    IdUM1 = TestoV(e, "IdUM1");
    KDistintaB = InteroV(e, "KDistintaB");
    FlDistintaVar = InteroV(e, "FlDistintaVar");
    IdAlternativa = InteroV(e, "IdAlternativa");
    Prezzo = NumeroV(e, "Prezzo");
    RicMin = NumeroV(e, "RicaricoMin");
    RicMax = NumeroV(e, "RicaricoMax");
    Lotto = NumeroV(e, "LottoProduzione");
}
} // namespace

// The current product of the list read into the run, its quantity set; false when the mode
// skips it (a bill per variant under mode 2).
bool TDMISDba::IniziaProdotto(TStatoRun &s)
{
    const TValorizzaDB_Parametri &P = *s.P;
    double lotto = 0;
    LeggiProdottoV(s.Elenco, s.IdProdotto, s.IdVariante, s.DsProdotto, s.DsVariante, s.IdScheda, s.IdCostoProd, s.IdUM1,
                  s.KDistintaB, s.FlDistintaVar, s.IdAlternativa, s.PrezzoVendita, s.RicaricoMin, s.RicaricoMax, lotto);
    // A lot of 0, or null, counts as 1, because Batch is passed on as a batch size and may become
    // Q, a divisor. With a lot of 50, Q is 50 when the production module is active and
    // FlUsaLottoProd is set; otherwise it is the QtaSvl requested.
    s.Batch = ConfrontaValori(6, lotto, 0) == 0 ? 1 : lotto;
    s.Q = (s.Produzione && P.FlUsaLottoProd) ? s.Batch : P.QtaSvl;
    // The state is shared by the products of the run, so the sums of the previous one must be
    // cleared here.
    s.T0 = s.W = s.U = 0;
    return !(P.LivelloVal == 2 && s.FlDistintaVar != 0);
}

void TDMISDba::ValorizzaProdotto(TStatoRun &s)
{
    // The materials' total T0 comes from one of three places: the component rows already in the
    // table (mode 1), the unit price handed to an internal run (mode 3), or an expansion of the
    // bill valued item by item. CompletaProdotto then does the rest in the same way for all three.
    // An expansion without items ends the product here, with no rows and P.Prezzo unchanged.
    TValorizzaDB_Parametri &P = *s.P;
    if (!IniziaProdotto(s))
        return;

    // Materials.
    if (P.LivelloVal == 1) {
        // The product's own component rows: those of the other products of the range are theirs.
        TXQuery *q = Query(QStringLiteral("qPulisci"));
        TChiudiV chiudi{q};
        q->Close();
        QStringList sql = {QStringLiteral("SELECT SUM( Importo ) AS Totale FROM ") + NomeTabella(s.tDati),
                           QStringLiteral("WHERE TipoRecord = 0 AND IdProdotto = :IdProdotto AND IdVariante = :IdVariante "
                                          "AND IdAlternativa = :IdAlternativa")};
        // A table filled by the level-by-level run also holds the deeper levels, whose amounts are
        // already inside those of level 1. With a semi-finished product of 30 made of components
        // of 10 and 20, adding up all the rows would give 60 instead of 30.
        if (P.ValScalare > 0)
            sql << QStringLiteral(" AND Livello = 1");
        q->SetSQL(sql);
        q->ParamByName(QStringLiteral("IdProdotto"))->SetAsString(s.IdProdotto.isNull() ? QStringLiteral("") : s.IdProdotto);
        q->ParamByName(QStringLiteral("IdVariante"))->SetAsString(s.IdVariante.isNull() ? QStringLiteral("") : s.IdVariante);
        q->ParamByName(QStringLiteral("IdAlternativa"))->SetAsInteger(s.IdAlternativa);
        q->Open();
        s.T0 = q->Eof() ? 0 : NumeroV(q, "Totale");
    } else if (s.Interna && P.LivelloVal == 3) {
        // The materials' cost was already worked out from the rows below and arrives as a unit
        // price: 2.50 for 4 units gives 10.00, with no expansion. Only work and cost voices remain
        // to be added.
        s.T0 = Arrotonda(s.decP, P.Prezzo * s.Q);
    } else {
        if (P.FlUsaScheda)
            s.Esp->Espandi(s.Q, s.KDistintaB, P.DataElaborazione, s.Tipo, s.MaxLivelli, s.decQDB);
        else
            s.Esp->Espandi(s.Q, s.IdProdotto, s.IdVariante, s.IdAlternativa, P.DataElaborazione, s.Tipo, s.MaxLivelli,
                           s.decQDB);
        TXDistintaBaseItemCollection *items = s.Esp->Items();
        if (!items || items->Count() == 0)
            return;
        // Items flagged FFlSfrido take no part in the materials, and ScalareProdotto passes over
        // them in the same way.
        for (int i = 0; i < items->Count(); ++i) {
            const TXDistintaBaseItem &item = *items->GetItem(i);
            if (item.FFlSfrido == 0)
                ValorizzaComponente(s, item);
        }
    }
    CompletaProdotto(s);
}

void TDMISDba::CompletaProdotto(TStatoRun &s)
{
    // Takes the product from its materials' total to the finished sheet: work, cost voices,
    // closing rows. An internal run stops where ValScalare tells it and returns U in P.Prezzo: 1
    // stops at the materials, 2 after the work, and other values go on through the voices when the
    // element is a tdbiSemilavorato.
    TValorizzaDB_Parametri &P = *s.P;
    s.U = Arrotonda(s.decP, s.T0 / s.Q);
    if (!s.Interna)
        s.Totale(0, EtichettaLivello(0), s.T0, s.U, MaggioreDiUno(s.Q));
    if (s.Interna && P.ValScalare == 1) {
        P.Prezzo = s.U;
        return;
    }

    // Work.
    s.W = 0;
    // With the production module active, work is counted for a level-by-level run or when the
    // element being valued is a tdbiSemilavorato; without the module it is always counted.
    if (!s.Produzione || P.TipoElemento == tdbiSemilavorato || s.Scalare) {
        if (s.MagFasi)
            Fasi(s);
        else
            SchedaLavorazioni(s);
    }
    if (ConfrontaValori(6, s.W, 0) > 0) {
        if (!s.Interna) {
            s.Totale(0, QStringLiteral("TOTALE LAVORAZIONI"), s.W, Arrotonda(s.decP, s.W / s.Q), MaggioreDiUno(s.Q));
            s.Totale(0, QStringLiteral("TOTALE"), s.T0 + s.W, Arrotonda(s.decP, (s.T0 + s.W) / s.Q), MaggioreDiUno(s.Q));
        }
        // Only after the two total rows, which need the materials alone in T0. From here T0 is the
        // base of the cost voices: materials 100 and work 20 for Q 10 give rows of 20 (2 each) and
        // 120 (12 each), and the voices start from 120.
        s.T0 += s.W;
    }

    // Cost voices.
    if (!s.Interna || s.Scalare || (P.ValScalare != 2 && P.TipoElemento == tdbiSemilavorato)) {
        VociCosto(s);
    } else {
        P.Prezzo = s.U;
        return;
    }
    if (!s.Interna)
        RigheChiusura(s);
    else
        P.Prezzo = s.U;
}

void TDMISDba::ValorizzaComponente(TStatoRun &s, const TXDistintaBaseItem &item)
{
    const TValorizzaDB_Parametri &P = *s.P;
    const TArticoloV art = s.Articolo(item.FIdComponente);
    int tipo = P.FlTipoValore;
    QString listino = P.IdListino;
    double ricarico = 0;
    if (P.FlTipoValore == 5) {
        // The item's type counts from 1 and the engine's from 0: FFlTipoVal 3 is valued as type 2,
        // while 0 becomes -1, which PrezzoComponente prices at 0. Price list and markup are the
        // item's too, not the run's.
        tipo = item.FFlTipoVal - 1;
        listino = item.FIdListino;
        ricarico = item.FPercRicarico;
    }
    // Material that the phase's subcontractor supplies costs nothing here, but its row is still
    // written, with price 0 and FlMaterialeTerzista set, so the sheet lists the whole bill.
    const bool terzista = CheckMaterialeTerzistaFase(s.IdScheda, item.FIdFase, item.FIdComponente, item.FIdVariante);
    const double prezzo = terzista ? 0 : PrezzoComponente(P, item, art.CostoStandard, art.Prezzo, tipo, listino, ricarico);
    const double importo = Arrotonda(s.decP, item.FQuantita * prezzo);
    if (s.Interna) {
        s.T0 += importo;
        return;
    }
    TXTable *t = s.tDati;
    s.Riga();
    ScriviV(t, "IdUm", s.IdUM1);
    ScriviV(t, "IdRigo", item.FIdComponente);
    ScriviV(t, "DsRigo", art.Ds);
    ScriviV(t, "IdVarianteRigo", item.FIdVariante);
    ScriviV(t, "DsVarianteRigo", DescrizioneVariante(item.FIdVariante));
    ScriviV(t, "Quantita", item.FQuantita);
    ScriviV(t, "Prezzo", prezzo);
    ScriviV(t, "Importo", importo);
    ScriviV(t, "FlFormato", 0);
    ScriviV(t, "IdUmRigo", item.FIdUm);
    ScriviV(t, "TipoRecord", 0);
    ScriviV(t, "FlCompVar", item.FFlCompVar);
    ScriviV(t, "FlTipoVal", tipo);
    ScriviV(t, "IdListino", listino);
    ScriviV(t, "PercRicarico", ricarico);
    ScriviV(t, "CostoStandard", art.CostoStandard);
    ScriviV(t, "PrezzoVenditaComp", art.Prezzo);
    ScriviV(t, "FlDistinta", item.FFlDistinta);
    ScriviV(t, "FlMaterialeTerzista", terzista ? 1 : 0);
    ScriviV(t, "FlArticoloSoloCosto", art.FlSoloCosto);
    t->Post();
    // Adds the amount as the row holds it after the post, so that the total agrees with the rows
    // listed.
    s.T0 += NumeroV(t, "Importo");
}

void TDMISDba::Fasi(TStatoRun &s)
{
    // Values each phase of the product's cycle, adds its amount to W and its unit share to U, and
    // outside internal runs writes the rows that detail it. The sums come from the engine's cost
    // of the phase, not from the rows, which are worked out separately from times and rates.
    const TValorizzaDB_Parametri &P = *s.P;
    IServiziMagazzino &mag = MagazzinoV();
    TXQuery *q = mag.QueryDatiCiclo();
    TChiudiV chiudi{q};
    if (P.FlUsaScheda) {
        LeggiCicloSchedaTecnica(q, tlcfTutte, s.KDistintaB, P.DataElaborazione, QString());
    } else {
        IServiziCicli *cicli = ServiziCicli();
        if (!cicli)
            throw EXError(QStringLiteral("Modulo dei cicli di lavorazione non disponibile: impossibile leggere le fasi"));
        cicli->LeggiCicloPerProdotto(q, tlcfTutte, s.IdProdotto, s.IdVariante, P.DataElaborazione, s.IdAlternativa,
                                     QString());
    }
    if (!q->Active())
        return;
    for (q->First(); !q->Eof(); q->Next()) {
        const double A = mag.CalcolaCostoFase(q, P.DataElaborazione, s.Batch, s.Q);
        if (ConfrontaValori(6, A, 0) == 0 && !P.FasiValoreZero)
            continue;
        // R is the multiplier of the phase's cost: normally the quantity, but for a phase with a
        // capacity the number of loads. With Q 25 and capacity 10 it is 2.5, rounded up to 3
        // unless IgnoraCap is set. A capacity of 0 is ignored, which also avoids dividing by it.
        double R = s.Q;
        const double capacita = NumeroV(q, "CapacitaQta");
        if (InteroV(q, "FlFaseCapacita") == 1 && ConfrontaValori(6, capacita, 0) != 0) {
            R = s.Q / capacita;
            if (!s.IgnoraCap)
                R = ArrotondaEccesso(0, R);
            R = Arrotonda(s.decQ, R);
        }
        const double forfait = NumeroV(q, "CostoForfait");
        const bool conForfait = ConfrontaValori(s.decP, forfait, 0) != 0;
        // A lump-sum phase is charged once, whatever the quantity, unless ForfXCap asks to
        // multiply it. With a cost of 40 and R 3 the amount is 40 in the first case and 120 in the
        // second.
        const double importo = (!s.ForfXCap && conForfait) ? A : Arrotonda(s.decP, A * R);
        s.W += importo;
        if (!s.Interna) {
            const QString idFase = TestoV(q, "IdFase");
            const QString dsFase = TestoV(q, "DsFase");
            if (s.Produzione && InteroV(q, "FlFaseEsterna") == 1) {
                TXTable *t = s.RigaLavoro(idFase);
                ScriviV(t, "FlTipoCosto", 4);
                ScriviV(t, "DsRigo", dsFase);
                // A lump sum is shown with quantity 0, so the row does not suggest that the price
                // was multiplied; otherwise the quantity per unit is scaled to Q.
                if (conForfait) {
                    ScriviV(t, "Prezzo", forfait);
                    ScriviV(t, "Quantita", 0.0);
                } else {
                    ScriviV(t, "Quantita", Arrotonda(s.decQ, NumeroV(q, "Quantita") * s.Q));
                    ScriviV(t, "Prezzo", NumeroV(q, "Costo"));
                    ScriviV(t, "IdUmRigo", TestoV(q, "IdUm"));
                }
                ScriviV(t, "Importo", importo);
                t->Post();
            } else if (s.Produzione) {
                // An internal phase may give several rows, told apart by FlTipoCosto: 1 for the
                // resource or the lump sum, 2 for the operators, 3 for the setup. External phases
                // use 4.
                const TCostiFase c = mag.CostiFase(TestoV(q, "IdRisorsaPref"), TestoV(q, "IdCiclo"), idFase, P.DataElaborazione);
                const int hh = InteroV(q, "LavorazioneHH"), mm = InteroV(q, "LavorazioneMM"), ss = InteroV(q, "LavorazioneSS"),
                          ms = InteroV(q, "LavorazioneMS");
                const qint64 millisecondi = OreInMillisecondi(hh, mm, ss, ms);
                QString tempo;
                MillisecondiInTesto(true, tempo, millisecondi);
                if (c.FIsForfait) {
                    if (ConfrontaValori(s.decP, c.FCostoForfait, 0) != 0 || P.FasiValoreZero) {
                        TXTable *t = s.RigaLavoro(idFase);
                        ScriviV(t, "FlTipoCosto", 1);
                        ScriviV(t, "DsRigo", dsFase + QStringLiteral(" - ") + tempo);
                        ScriviV(t, "Quantita", 0.0);
                        ScriviV(t, "IdUmRigo", s.UMOre);
                        ScriviV(t, "Prezzo", c.FCostoForfait);
                        ScriviV(t, "Importo", c.FCostoForfait);
                        if (s.ForfXCap) {
                            ScriviV(t, "Importo", Arrotonda(s.decV, c.FCostoForfait * s.Q));
                            if (ConfrontaValori(s.decQ, s.Q, 1) > 0)
                                ScriviV(t, "Quantita", Arrotonda(s.decQ, s.Q));
                        }
                        t->Post();
                    }
                } else if (ConfrontaValori(s.decP, c.FCostoRisorsa, 0) != 0 ||
                           ConfrontaValori(s.decP, c.FCostoOperatori, 0) != 0 || P.FasiValoreZero) {
                    // Working time only: the setup arguments are 0, as the setup has a row of its
                    // own below.
                    const double ore = mag.GetTempoOre(hh, mm, ss, ms, 0, 0, 0, 0);
                    const auto riga = [&](int tipo, const char *sigla, double costo) {
                        TXTable *t = s.RigaLavoro(idFase);
                        ScriviV(t, "FlTipoCosto", tipo);
                        ScriviV(t, "DsRigo", dsFase + QLatin1String(sigla) + tempo);
                        ScriviV(t, "Quantita", Arrotonda(s.decQ, ore * R));
                        ScriviV(t, "IdUmRigo", s.UMOre);
                        ScriviV(t, "Prezzo", costo);
                        // The rate is per hour and the time in milliseconds, hence 3600000. An
                        // hour and a half is 5400000 ms: at 20 an hour it gives 30, and with R 3
                        // the amount is 90. It starts from the exact time and not from the rounded
                        // Quantita (4.5 hours here), so quantity times price may differ from it
                        // slightly.
                        ScriviV(t, "Importo", Arrotonda(s.decP, static_cast<double>(millisecondi) * costo / 3600000 * R));
                        t->Post();
                    };
                    // The resource row is written even if only the operators have a cost, so the
                    // phase always shows its main row; the operators' row appears only with a cost
                    // of its own.
                    riga(1, " - (RIS) - ", c.FCostoRisorsa);
                    if (ConfrontaValori(s.decP, c.FCostoOperatori, 0) != 0)
                        riga(2, " - (OPE) - ", c.FCostoOperatori);
                }
                const int setup = OreInSecondi(InteroV(q, "SetupHH"), InteroV(q, "SetupMM"), InteroV(q, "SetupSS"));
                if (setup != 0 && ConfrontaValori(s.decP, c.FCostoSetup, 0) != 0) {
                    QString testoSetup;
                    SecondiInTesto(setup, true, testoSetup);
                    // The price is worked out for F units and multiplied by F again in the amount,
                    // so both must use the same value: the product's quantity, or 1 when the phase
                    // is a lump sum.
                    const double F = c.FIsForfait ? 1 : s.Q;
                    const double prezzo = mag.CalcolaCostoSetup(1, c, s.Batch, F, 0, s.decP);
                    TXTable *t = s.RigaLavoro(idFase);
                    ScriviV(t, "FlTipoCosto", 3);
                    ScriviV(t, "DsRigo", dsFase + QStringLiteral(" - Setup - ") + testoSetup);
                    ScriviV(t, "Quantita", mag.GetTempoOre(0, 0, 0, 0, InteroV(q, "SetupHH"), InteroV(q, "SetupMM"),
                                                          InteroV(q, "SetupSS"), 1));
                    ScriviV(t, "IdUmRigo", s.UMOre);
                    ScriviV(t, "Prezzo", prezzo);
                    ScriviV(t, "Importo", Arrotonda(s.decP, prezzo * F));
                    t->Post();
                }
            } else {
                TXTable *t = s.RigaLavoro(idFase);
                ScriviV(t, "DsRigo", dsFase);
                if (conForfait) {
                    ScriviV(t, "Prezzo", forfait);
                    ScriviV(t, "Quantita", (s.ForfXCap && MaggioreDiUno(s.Q)) ? Arrotonda(s.decQ, s.Q) : 0.0);
                } else {
                    ScriviV(t, "Quantita", Arrotonda(s.decQ, NumeroV(q, "Quantita") * s.Q));
                    ScriviV(t, "Prezzo", NumeroV(q, "Costo"));
                    ScriviV(t, "IdUmRigo", TestoV(q, "IdUm"));
                }
                ScriviV(t, "Importo", importo);
                t->Post();
            }
        }
        // Each phase is rounded on its own before entering U, so U need not equal W / Q. Three
        // phases of 10.00 for Q 3 give 3.33 each, 9.99 in all, against 10.00. It stays outside the
        // row-writing block because internal runs return U.
        s.U += Arrotonda(s.decP, importo / s.Q);
    }
}

void TDMISDba::SchedaLavorazioni(TStatoRun &s)
{
    const TValorizzaDB_Parametri &P = *s.P;
    const QString idScheda = s.IdScheda.isNull() ? QStringLiteral("") : s.IdScheda;
    // Read once per sheet and kept in the run's state; the sheet's code is enough as a key, since
    // the worker in P.IdLavorante is the same for the whole run. A sheet without operations is
    // stored as well, with an empty list, and is not queried again.
    auto scheda = s.Schede.constFind(idScheda);
    if (scheda == s.Schede.constEnd()) {
        TSchedaLavV letta;
        TXQuery *q = MagazzinoV().QueryLavorazioni();
        TChiudiV chiudi{q};
        q->Close();
        q->ParamByName(QStringLiteral("IdScheda"))->SetAsString(idScheda);
        q->ParamByName(QStringLiteral("IdConto"))->SetAsString(P.IdLavorante.isNull() ? QStringLiteral("") : P.IdLavorante);
        q->Open();
        for (; !q->Eof(); q->Next())
            letta.Righe.push_back({TestoV(q, "IdLavorazione"), TestoV(q, "DsLavorazione"), TestoV(q, "IdUM"),
                                   NumeroV(q, "Quantita"), NumeroV(q, "CostoBase"), NumeroV(q, "CostoAggiuntivo")});
        if (!letta.Righe.empty()) {
            TXSQLDataSet *f = SQL(QStringLiteral("XSQLCostoFissoScheda"));
            TChiudiV chiudiFisso{f};
            f->Close();
            f->Params.ParamByName(QStringLiteral("IdScheda")).SetAsString(idScheda);
            f->Open();
            if (!f->Eof())
                letta.Fisso = NumeroV(f, "CostoFisso");
        }
        scheda = s.Schede.insert(idScheda, std::move(letta));
    }
    if (scheda->Righe.empty())
        return;
    const double fisso = scheda->Fisso;
    // The fixed cost enters W whole and U by its share: 50 for Q 20 adds 50 to the work and 2.50
    // to the unit cost.
    if (ConfrontaValori(6, fisso, 0) > 0) {
        s.W += fisso;
        if (!s.Interna) {
            TXTable *t = s.RigaLavoro(QStringLiteral("C.FISSO"));
            ScriviV(t, "DsRigo", QStringLiteral("Costo Fisso di lavorazione"));
            ScriviV(t, "Quantita", 0.0);
            ScriviV(t, "Prezzo", fisso);
            ScriviV(t, "Importo", fisso);
            t->Post();
        }
        s.U += Arrotonda(s.decP, fisso / s.Q);
    }
    for (const TLavorazioneV &l : scheda->Righe) {
        const double base = l.Base;
        const double aggiuntivo = l.Aggiuntivo;
        if (ConfrontaValori(6, base, 0) == 0 && ConfrontaValori(6, aggiuntivo, 0) == 0)
            continue;
        const double quantita = l.Quantita;
        // The additional cost is per unit produced and not per unit of operation: quantity 2, base
        // 3, additional 1.50 and Q 10 give (6 + 1.50) * 10 = 75.
        const double importo = Arrotonda(s.decP, (quantita * base + aggiuntivo) * s.Q);
        s.W += importo;
        if (!s.Interna) {
            TXTable *t = s.RigaLavoro(l.Id);
            ScriviV(t, "DsRigo", l.Ds);
            ScriviV(t, "Quantita", Arrotonda(s.decQ, quantita * s.Q));
            ScriviV(t, "Prezzo", base);
            ScriviV(t, "Importo", importo);
            ScriviV(t, "IdUmRigo", l.IdUM);
            t->Post();
            // A note row: the additional cost is already in the amount of the row above, so it
            // appears only in the description, and price and amount are 0 to keep it from being
            // counted twice.
            if (ConfrontaValori(6, aggiuntivo, 0) != 0) {
                TXTable *n = s.RigaLavoro(QStringLiteral("C.AGGIU"));
                ScriviV(n, "DsRigo", QStringLiteral("Costo aggiuntivo lavorazione precedente: ") +
                                        FormatFloat(Formati().GetDisplay(fnPrezzoIT), aggiuntivo));
                ScriviV(n, "Prezzo", 0.0);
                ScriviV(n, "Importo", 0.0);
                n->Post();
            }
        }
        s.U += Arrotonda(s.decP, importo / s.Q);
    }
}

void TDMISDba::VociCosto(TStatoRun &s)
{
    const TValorizzaDB_Parametri &P = *s.P;
    // T[n] is the total up to level n, B the base for the percentages and divisors of the current
    // level, L the sum of its voices, b its number. From level 1 up, a level is closed when the
    // next one begins, and its total becomes the new base. From 100, a 10% voice at level 1 gives
    // 110; a 20% voice at level 2 is then worked out on 110, giving 22 and a final 132.
    std::array<double, 11> T{};
    T[0] = s.T0;
    double B = s.T0;
    double L = 0;
    int b = 0;
    auto gruppo = s.Voci.constFind(s.IdCostoProd);
    if (gruppo == s.Voci.constEnd()) {
        TXQuery *q = Query(QStringLiteral("qCosti"));
        TChiudiV chiudi{q};
        q->Close();
        QStringList sql = q->SQL();
        const QString data = Database()->FormatDataSQL(P.DataElaborazione);
        // Only the WHERE clause is exchanged, for the cost group and the voices valid at the
        // processing date. The ORDER BY of the declared query must survive: the loop below closes
        // a level when the number changes, so the voices have to arrive sorted by level.
        SostituisciClausolaSQL(sql, QStringLiteral("WHERE"),
                               QStringLiteral(" CP.IdCostoProd = ") + QuotedStrN(s.IdCostoProd) +
                                   QStringLiteral(" AND CP.DataInizio <= ") + data + QStringLiteral(" AND CP.DataFine >= ") +
                                   data + QStringLiteral(" AND CP.IdStabilimento = ") + QuotedStrN(QString()));
        q->SetSQL(sql);
        q->Open();
        std::vector<TVoceCostoV> lette;
        for (; !q->Eof(); q->Next())
            lette.push_back({TestoV(q, "IdVoceCostoProd"), TestoV(q, "DsVoceCostoProd"), InteroV(q, "Livello"),
                             InteroV(q, "TipoCosto"), InteroV(q, "FlValoreCosto"), NumeroV(q, "Costo")});
        gruppo = s.Voci.insert(s.IdCostoProd, std::move(lette));
    }
    int voci = 0;
    for (const TVoceCostoV &vc : *gruppo) {
        const QString &voce = vc.Voce;
        const int livello = vc.Livello;
        // The level indexes T, which has eleven places, so anything outside 0 to 10 must stop
        // here.
        if (livello < 0 || livello > 10)
            throw EXError(QStringLiteral("Livello <%1> della voce di costo <%2> non valido: i livelli vanno da 0 a 10")
                              .arg(livello)
                              .arg(voce));
        ++voci;
        // The test on b keeps level 0 from being closed on its own: its voices stay in L and end
        // up in the total of level 1, and the base is still T0 for both.
        if (livello != b && b >= 1) {
            T[b] = T[b - 1] + L;
            if (!s.Interna)
                s.Totale(b, EtichettaLivello(b), T[b], 0, false);
            B = T[b];
            L = 0;
        }
        const double costo = vc.Costo;
        const int tipo = vc.Tipo;
        // With a base of 200, a percentage of 15 gives 30 and a divisor of 400 gives 200 / 400 *
        // 100 = 50. Type 1 ignores the base: 2 per unit for Q 10 is 20. A type other than these
        // three leaves 0, and the row is written all the same. A zero divisor throws before the
        // division.
        double V = 0;
        if (tipo == 0) {
            V = Arrotonda(s.decP, costo * B / 100);
        } else if (tipo == 1) {
            V = Arrotonda(s.decP, costo * s.Q);
        } else if (tipo == 2) {
            if (ConfrontaValori(6, costo, 0) == 0)
                throw EXError(QStringLiteral("Divisore nullo per la voce di costo <") + voce + QLatin1Char('>'));
            V = Arrotonda(s.decP, B / costo * 100);
        }
        L += V;
        if (!s.Interna) {
            QString ds = vc.Ds;
            if (tipo == 0)
                ds += QStringLiteral(" - ") + FormatFloat(QStringLiteral("#0.00"), costo) + QLatin1Char('%');
            else if (tipo == 2)
                ds += QStringLiteral(" - Divisore: ") + FormatFloat(QStringLiteral("#0.00"), costo);
            TXTable *t = s.Riga();
            ScriviV(t, "Livello", livello);
            if (s.FlProgetti)
                ScriviV(t, "IdRigo", voce);
            ScriviV(t, "DsRigo", ds);
            ScriviV(t, "Prezzo", 0.0);
            ScriviV(t, "Importo", V);
            ScriviV(t, "FlFormato", 1);
            ScriviV(t, "TipoRecord", 2);
            ScriviV(t, "FlTipoCosto", vc.FlValoreCosto);
            t->Post();
        }
        b = livello;
        s.U += Arrotonda(s.decP, V / s.Q);
    }
    // The last level has no following voice to close it, so its total is written here, with the
    // unit cost U as price. With no voices at all no row is added, and the total written after the
    // materials or the work stands as the last one.
    if (voci > 0 && !s.Interna) {
        if (b == 0)
            s.Totale(0, EtichettaLivello(1), s.T0 + L, s.U, MaggioreDiUno(s.Q));
        else
            s.Totale(b, EtichettaLivello(b), T[b - 1] + L, s.U, MaggioreDiUno(s.Q));
    }
}

void TDMISDba::RigheChiusura(TStatoRun &s)
{
    // The closing rows use levels 99 and 100, above the 0 to 10 of the voices, and each has its
    // own mix of TipoRecord and FlFormato: sale price, blank row, markup, unit cost. Being
    // different from 0, these record types are deleted and rebuilt by a run under mode 1.
    TXTable *t = s.Riga();
    ScriviV(t, "Livello", 99);
    ScriviV(t, "DsRigo", QStringLiteral("PREZZO DI VENDITA"));
    ScriviV(t, "Importo", s.PrezzoVendita);
    ScriviV(t, "FlFormato", 4);
    ScriviV(t, "TipoRecord", 8);
    t->Post();

    t = s.Riga();
    ScriviV(t, "Livello", 99);
    ScriviV(t, "DsRigo", QString());
    ScriviV(t, "Importo", 0.0);
    ScriviV(t, "FlFormato", 0);
    ScriviV(t, "TipoRecord", 9);
    t->Post();

    // The markup of the sale price over the unit cost, as a percentage: price 150 and cost 120
    // give 25.00. With a zero cost it is set to 0 and nothing is divided.
    const double K = ConfrontaValori(6, s.U, 0) == 0 ? 0 : Arrotonda(2, s.PrezzoVendita / s.U * 100 - 100);
    t = s.Riga();
    ScriviV(t, "Livello", 99);
    ScriviV(t, "DsRigo", QStringLiteral("RICARICO - Minimo: ") + FormatFloat(QStringLiteral("#,##0.00"), s.RicaricoMin) +
                            QStringLiteral(" / Massimo ") + FormatFloat(QStringLiteral("#,##0.00"), s.RicaricoMax));
    ScriviV(t, "Importo", K);
    // Format 5 for a markup within the article's limits, both included, and 6 outside them: 25
    // with limits of 20 and 30 gives 5, 35 gives 6.
    ScriviV(t, "FlFormato", (s.RicaricoMin <= K && K <= s.RicaricoMax) ? 5 : 6);
    ScriviV(t, "TipoRecord", 7);
    t->Post();

    t = s.Riga();
    ScriviV(t, "Livello", 100);
    ScriviV(t, "DsRigo", QString());
    // The final unit cost goes in Prezzo, while the amount is 0.
    ScriviV(t, "Prezzo", s.U);
    ScriviV(t, "Importo", 0.0);
    ScriviV(t, "FlFormato", 10);
    ScriviV(t, "TipoRecord", 10);
    t->Post();
}

// --------------------------------------------------------------------------- level by level


void TDMISDba::ScalareProdotto(TStatoRun &s)
{
    // Three passes: the expanded bill is written to the work table as a tree with first prices,
    // the semi-finished rows are priced again from the deepest up, and the result is copied to the
    // output table. CompletaProdotto then adds work, voices and closing rows.
    TValorizzaDB_Parametri &P = *s.P;
    if (!IniziaProdotto(s))
        return;
    if (P.FlUsaScheda)
        s.Esp->Espandi(s.Q, s.KDistintaB, P.DataElaborazione, s.Tipo, s.MaxLivelli, s.decQDB);
    else
        s.Esp->Espandi(s.Q, s.IdProdotto, s.IdVariante, s.IdAlternativa, P.DataElaborazione, s.Tipo, s.MaxLivelli,
                       s.decQDB);
    TXDistintaBaseItemCollection *items = s.Esp->Items();
    if (!items || items->Count() == 0)
        return;

    // The internal valuation of a semi-finished item: its materials (and, from the bottom-up pass,
    // its work and voices as far as ValScalare asks).
    const auto interna = [&](const QString &comp, const QString &var, int tipoVal, const QString &listino, double qta,
                             int tipoElemento, int livelloVal, double prezzo) {
        // A fresh record for a range of just one product and variant. ValInterna lets the call
        // through while the outer run is in progress, and tDati is passed because the run requires
        // a TXTable, though an internal run writes no rows to it. The price returns in r.Prezzo,
        // set by CompletaProdotto.
        TValorizzaDB_Parametri r;
        r.Inizializza();
        r.IdProdottoDa = r.IdProdottoA = comp;
        r.IdVarianteDa = r.IdVarianteA = var;
        r.IdListino = listino;
        r.FlTipoValore = tipoVal;
        r.DataElaborazione = P.DataElaborazione;
        r.tDati = P.tDati;
        r.IdLavorante = P.IdLavorante;
        r.ValScalare = P.ValScalare;
        r.IdProgetto = P.IdProgetto;
        r.LivelloVal = livelloVal;
        r.ValInterna = true;
        r.Prezzo = prezzo;
        r.QtaSvl = qta;
        r.FlUsaLottoProd = false;
        r.TipoElemento = static_cast<TXDistintaBaseTipoItem>(tipoElemento);
        if (s.Produzione && ServiziCicli())
            r.IdAlternativaDa = r.IdAlternativaA = ServiziCicli()->TrovaAlternativa(comp, var, P.DataElaborazione, QString());
        if (!ValorizzaDistinta(r, false))
            throw EXError(QStringLiteral("Errore in valorizzazione semilavorato <") + comp + QLatin1Char('>'));
        return r.Prezzo;
    };

    // Tree building.
    TXTable *w = TabellaScalare();
    if (!w->Active())
        w->Open();
    QHash<QString, QString> genitori;  // level "01", "02", ... -> parent#variant
    QHash<QString, int> rigaGenitore;  // parent#variant -> its row (0: the product valued)
    QSet<int> padri;                   // rows that were expanded under them
    const auto chiave = [](const QString &p, const QString &v) -> QString { return p + QLatin1Char('#') + v; };
    const auto livello = [](int l) { return QStringLiteral("%1").arg(l, 2, 10, QLatin1Char('0')); };
    // The first level hangs from the product valued, which has no row of its own in the work
    // table; 0 stands for it as the parent's row.
    genitori.insert(livello(1), chiave(s.IdProdotto, s.IdVariante));
    rigaGenitore.insert(chiave(s.IdProdotto, s.IdVariante), 0);
    int precedente = 1;
    int rigaPadre = 0;
    QString padre = s.IdProdotto, variantePadre = s.IdVariante;
    bool ultimaDaSaltare = false; // the last row written has a subtree not to list
    for (int i = 0; i < items->Count(); ++i) {
        const TXDistintaBaseItem &item = *items->GetItem(i);
        if (item.FFlSfrido != 0)
            continue;
        const int lv = item.FLivello;
        // The previous level is not updated while skipping, so the whole subtree goes, however
        // deep. After an unlisted row at level 2, items at levels 3, 4 and 3 are passed over, and
        // the next one at level 2 is taken again.
        if (lv > precedente && ultimaDaSaltare)
            continue;
        // Climbing back, the parent is the last one recorded for that level: going from level 3 to
        // level 2 looks up "02". Items at the same level keep the current parent, and going down
        // needs no lookup because the expanded item has already made itself the parent.
        if (lv < precedente) {
            const auto g = genitori.constFind(livello(lv));
            if (g == genitori.constEnd())
                throw EXError(QStringLiteral("Errore in determinazione scalare prodotto"));
            const int diesis = g.value().indexOf(QLatin1Char('#'));
            padre = g.value().left(diesis);
            variantePadre = g.value().mid(diesis + 1);
            rigaPadre = rigaGenitore.value(chiave(padre, variantePadre), 0);
        }
        const TArticoloV art = s.Articolo(item.FIdComponente);
        int tipo = P.FlTipoValore;
        QString listino = P.IdListino;
        double ricarico = 0;
        if (P.FlTipoValore == 5) {
            tipo = item.FFlTipoVal - 1;
            listino = item.FIdListino;
            ricarico = item.FPercRicarico;
        }
        const bool terzista = CheckMaterialeTerzistaFase(s.IdScheda, item.FIdFase, item.FIdComponente, item.FIdVariante);
        w->Append();
        // Read right after the Append because the row's number is needed before the post: children
        // store it in FlAssocia, and the bottom-up pass updates the row by it.
        const int contatore = InteroV(w, "Contatore");
        ScriviV(w, "Livello", lv);
        ScriviV(w, "IdPadre", padre);
        ScriviV(w, "IdVariantePadre", variantePadre);
        // The parent's code alone would not do: the same semi-finished product may occur twice in
        // a bill, and qTotSemiLav must add up the children of one occurrence only.
        ScriviV(w, "FlAssocia", rigaPadre);
        ScriviV(w, "IdFiglio", item.FIdComponente);
        ScriviV(w, "IdVarianteFiglio", item.FIdVariante);
        ScriviV(w, "Descrizione", art.Ds);
        ScriviV(w, "Quantita", item.FQuantita);
        ScriviV(w, "IdUm", item.FIdUm);
        ScriviV(w, "FlCompVar", item.FFlCompVar);
        ScriviV(w, "FlSemilav", item.FFlDistinta);
        ScriviV(w, "FlTipoVal", tipo);
        ScriviV(w, "IdListino", listino);
        ScriviV(w, "PercRicarico", ricarico);
        ScriviV(w, "TipoElemento", static_cast<int>(item.FTipoElemento));
        ScriviV(w, "FlMaterialeTerzista", terzista ? 1 : 0);
        ScriviV(w, "FlArticoloSoloCosto", art.FlSoloCosto);
        double prezzo = 0;
        const bool semilavorato = item.FFlDistinta == 1 && item.FTipoElemento != tdbiComponente;
        if (semilavorato) {
            if (!terzista) {
                // Only an item expanded under it becomes a parent: one left at the deepest level
                // would otherwise take the items after it as its own.
                const bool espanso = i + 1 < items->Count() && items->GetItem(i + 1)->FLivello > lv;
                if (espanso) {
                    genitori.insert(livello(lv + 1), chiave(item.FIdComponente, item.FIdVariante));
                    rigaGenitore.insert(chiave(item.FIdComponente, item.FIdVariante), contatore);
                    padre = item.FIdComponente;
                    variantePadre = item.FIdVariante;
                    rigaPadre = contatore;
                    padri.insert(contatore);
                }
                // A first price, from the product's own bill. It is the final one for an item left
                // unexpanded at the deepest level; for an expanded one the bottom-up pass replaces
                // it with what its rows add up to.
                prezzo = interna(item.FIdComponente, item.FIdVariante, P.FlTipoValore, P.IdListino, item.FQuantita,
                                 item.FTipoElemento, 0, 0);
            }
        } else if (!terzista) {
            prezzo = PrezzoComponente(P, item, art.CostoStandard, art.Prezzo, tipo, listino, ricarico);
        }
        ScriviV(w, "CostoStandard", art.CostoStandard);
        ScriviV(w, "PrezzoVenditaComp", art.Prezzo);
        ScriviV(w, "Prezzo", prezzo);
        ScriviV(w, "Importo", Arrotonda(s.decP, item.FQuantita * prezzo));
        w->Post();
        // A semi-finished item that is a plain component, or that the subcontractor supplies, keeps
        // its components off the list.
        ultimaDaSaltare = item.FFlDistinta != 0 && (item.FTipoElemento == tdbiComponente || terzista);
        precedente = lv;
    }

    // Bottom-up: children are written after their parent, so walking back values every
    // semi-finished row after all the rows below it.
    struct TRigaSL {
        // A copy of what the second pass needs, because the work table is closed while its rows
        // are being updated by direct statements.
        int Contatore;
        QString Figlio, VarFiglio, Listino;
        double Quantita;
        int TipoVal, TipoElemento;
    };
    std::vector<TRigaSL> semilavorati;
    for (w->First(); !w->Eof(); w->Next())
        if (padri.contains(InteroV(w, "Contatore")))
            semilavorati.push_back({InteroV(w, "Contatore"), TestoV(w, "IdFiglio"), TestoV(w, "IdVarianteFiglio"),
                                    TestoV(w, "IdListino"), NumeroV(w, "Quantita"), InteroV(w, "FlTipoVal"),
                                    InteroV(w, "TipoElemento")});
    // Closed before the updates and reopened after them, so that the copy to the output table
    // reads the new prices and amounts.
    w->Close();
    TXQuery *tot = Query(QStringLiteral("qTotSemiLav"));
    TXDatabase *locale = DatabaseLocale();
    for (auto r = semilavorati.rbegin(); r != semilavorati.rend(); ++r) {
        double somma = 0;
        {
            // The block closes the query as soon as the sum is read, before the update below
            // changes the table it reads from.
            TChiudiV chiudi{tot};
            tot->Close();
            tot->ParamByName(QStringLiteral("Padre"))->SetAsString(r->Figlio);
            tot->ParamByName(QStringLiteral("IndPadre"))->SetAsInteger(r->Contatore);
            tot->Open();
            somma = tot->Eof() ? 0 : NumeroV(tot, "Totale");
        }
        // The children's amounts are for the row's whole quantity, so the unit price is their sum
        // divided by it: 50 for a quantity of 4 gives 12.50. A quantity of 0 gives price 0.
        double prezzo = ConfrontaValori(6, r->Quantita, 0) == 0 ? 0 : Arrotonda(s.decP, somma / r->Quantita);
        // Above 1, the price found becomes the materials of an internal run under mode 3, which
        // adds the work and, for values other than 2, the cost voices of a tdbiSemilavorato. At 0
        // or 1 the sum of the components stands as it is.
        if (P.ValScalare > 1)
            prezzo = interna(r->Figlio, r->VarFiglio, r->TipoVal, r->Listino, r->Quantita, r->TipoElemento, 3, prezzo);
        QSqlQuery u(locale->Connessione());
        // Written straight away, inside the loop: the parent further up will add up this row's
        // IMPORTO when its turn comes.
        u.prepare(QStringLiteral("UPDATE T_APPVALDBSCALARE SET PREZZO = ?, IMPORTO = ? WHERE CONTATORE = ?"));
        u.addBindValue(prezzo);
        u.addBindValue(Arrotonda(s.decP, r->Quantita * prezzo));
        u.addBindValue(r->Contatore);
        if (!u.exec())
            throw EXError(u.lastError().text());
    }

    // The copy into the caller's table; the materials are the first level's.
    w->Open();
    // The whole tree is copied with its levels, so that the caller's table can show it and a later
    // run under mode 1 can start again from it.
    for (w->First(); !w->Eof(); w->Next()) {
        TXTable *t = s.Riga();
        ScriviV(t, "IdUm", s.IdUM1);
        ScriviV(t, "IdRigo", TestoV(w, "IdFiglio"));
        ScriviV(t, "DsRigo", TestoV(w, "Descrizione"));
        ScriviV(t, "IdVarianteRigo", TestoV(w, "IdVarianteFiglio"));
        ScriviV(t, "DsVarianteRigo", DescrizioneVariante(TestoV(w, "IdVarianteFiglio")));
        ScriviV(t, "Quantita", NumeroV(w, "Quantita"));
        ScriviV(t, "Prezzo", NumeroV(w, "Prezzo"));
        ScriviV(t, "Importo", NumeroV(w, "Importo"));
        ScriviV(t, "FlFormato", 0);
        ScriviV(t, "IdUmRigo", TestoV(w, "IdUm"));
        ScriviV(t, "TipoRecord", 0);
        ScriviV(t, "FlCompVar", InteroV(w, "FlCompVar"));
        ScriviV(t, "FlTipoVal", InteroV(w, "FlTipoVal"));
        ScriviV(t, "IdListino", TestoV(w, "IdListino"));
        ScriviV(t, "PercRicarico", NumeroV(w, "PercRicarico"));
        ScriviV(t, "CostoStandard", NumeroV(w, "CostoStandard"));
        ScriviV(t, "PrezzoVenditaComp", NumeroV(w, "PrezzoVenditaComp"));
        ScriviV(t, "FlDistinta", InteroV(w, "FlSemilav"));
        ScriviV(t, "Livello", InteroV(w, "Livello"));
        ScriviV(t, "TipoElemento", InteroV(w, "TipoElemento"));
        ScriviV(t, "FlMaterialeTerzista", InteroV(w, "FlMaterialeTerzista"));
        ScriviV(t, "FlArticoloSoloCosto", InteroV(w, "FlArticoloSoloCosto"));
        t->Post();
        // Only the first level makes up the materials, since the amounts of the deeper rows are
        // already contained in those of their parents.
        if (InteroV(w, "Livello") == 1)
            s.T0 += NumeroV(w, "Importo");
    }
    CompletaProdotto(s);
}
