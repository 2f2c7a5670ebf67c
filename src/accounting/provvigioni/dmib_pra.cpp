/*
 * Finds the commission percentages that up to three agents earn on a document row, and defines the
 * statements and tables that the module reads. CalcoloProvvigioniDocumenti copies header and row
 * fields into a parameter record for CalcolaProvvigioni, which tries contracts, then the
 * commission table, then the product, then the agent's default, until a percentage is not zero.
 * InizializzaProvvAgente must have filled the agents' records first, because the table search is
 * skipped for an agent whose FLValida is not set. The readers share the datasets held by FDataSet,
 * so each one closes its statement before it returns.
 */
#include "accounting/provvigioni/dmib_pra.h"

#include "accounting/partite/campi_riga.h"
#include "accounting/provvigioni/regole_provvigioni.h"
#include "accounting/sql_contabilita.h"
#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/record_condivisi.h"
#include "context/record_ditta.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/query.h"

#include <QHash>
#include <QPointer>
#include <array>

namespace
{
// A QPointer does not own the module and turns null once the object is destroyed. The constructor
// sets it, so the last instance made is the one that DMIBPra() returns.
QPointer<TDMIBPra> FDMIBPra;

// Closes a statement however the reading ends.
struct TChiusuraPra {
    // Not owned and not checked: it must point to a live dataset as long as the guard exists,
    // because the destructor calls Close through it.
    TDataSet *Ds;
    ~TChiusuraPra() { Ds->Close(); }
};

// The separator of the key columns' values in the table's first rows.
constexpr QChar SepChiavePra(0x1F);

// The separator follows each value, the last one included, so "A","BC" and "AB","C" give different
// keys. CercaInTabella builds the keys of the table's rows in the same form; the two must change
// together or no pattern will match.
QString ChiavePra(const QStringList &valori)
{
    QString k;
    for (const QString &v : valori)
        k += v + SepChiavePra;
    return k;
}

// Decides when a percentage counts as missing. After rounding to two decimals 0.004 is zero and
// the next source is tried, while 0.01 is a real percentage.
bool ZeroPra(double v)
{
    return Arrotonda(2, v) == 0;
}
} // namespace

// Built at the first call and then shared by reference. The methods ask FDataSet for these names
// and bind the parameters by the names written in the SQL, so renaming either here means changing
// the callers too.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetPra()
{
    using G = TGenereDatasetModulo;
    // In XSQLContratti an empty criterion fits any value, and the descending order puts filled
    // criteria before empty ones: a contract for the account precedes one for its zone alone. The
    // inner query settles on one contract without looking at the quantity; the outer one then
    // picks that contract's line, product before category, whose quantity band holds the quantity
    // or which has no band. If none fits, no row comes back and no other contract is tried.
    // XSQLCalcoloAgente ranks its rows in the same way.
    static const std::vector<TDefDatasetModulo> elenco = {
        // Its template is set when the module is made: every search writes its own conditions.
        {.Nome = "QCalcProvv", .Genere = G::Query},
        {.Nome = "XSQLContratti",
         .Genere = G::SQL,
         .Sql = "SELECT TOP 1 D.Provvigione, Q.Provvigione AS ProvvigioneQ, T.FlQuantita, T.KContrattoT\n"
                "FROM ContrattiD D\n"
                "INNER JOIN ContrattiT T ON ( T.KContrattoT = D.KContrattoT )\n"
                "LEFT JOIN ContrattiQ Q ON ( Q.KContrattoD = D.KContrattoD )\n"
                "WHERE D.KContrattoT IN\n"
                "(\n"
                "     SELECT TOP 1\n"
                "     R.KContrattoT\n"
                "     FROM ContrattiR R\n"
                "     INNER JOIN ContrattiT T ON R.KContrattoT = T.KContrattoT\n"
                "     INNER JOIN ContrattiD D ON D.KContrattoT = T.KContrattoT\n"
                "     WHERE T.IdDivisa = :Divisa\n"
                "     AND :Data BETWEEN T.DataInizio AND T.DataFine\n"
                "     AND ( R.IdContoTp = :ContoTp OR R.IdContoTp = '' )\n"
                "     AND ( R.IdConto = :Conto OR R.IdConto = '' )\n"
                "     AND ( R.IdZona = :Zona OR R.IdZona = '' )\n"
                "     AND ( R.IdAttivita = :Attivita OR R.IdAttivita = '' )\n"
                "     AND ( R.IdAgente = :Agente OR R.IdAgente = '' )\n"
                "     AND ( D.IdProdotto = :Prodotto OR D.IdProdotto = '' )\n"
                "     AND ( D.IdCategoriaP = :CatP OR D.IdCategoriaP = '' )\n"
                "     ORDER BY R.IdConto DESC , R.IdZona DESC , R.IdAttivita DESC , R.IdAgente DESC, "
                "D.IdProdotto "
                "DESC, D.IdCategoriaP DESC\n"
                ")\n"
                "AND (D.IdProdotto = :Prodotto OR D.IdProdotto = '') AND (D.IdCategoriaP = :CatP OR "
                "D.IdCategoriaP = "
                "'')\n"
                "AND ( ( Q.QuantitaMin IS NULL ) OR ( Q.QuantitaMin <= :Quantita AND Q.Quantita >= :Quantita "
                ") )\n"
                "ORDER BY D.IdProdotto DESC , D.IdCategoriaP DESC, Q.QuantitaMin"},
        {.Nome = "XSQLeggiArticolo",
         .Genere = G::SQL,
         .Sql = "SELECT IdCategoriaP, IdGruppoPrv, Provvigione\n"
                "FROM Articoli\n"
                "WHERE IdProdotto = :IdProdotto"},
        {.Nome = "XSQLeggiArticoloProvv",
         .Genere = G::SQL,
         .Sql = "SELECT IdCategoriaP, IdGruppoPrv, Provvigione\n"
                "FROM ArticoliProvv\n"
                "WHERE IdProdotto = :IdProdotto"},
        {.Nome = "XSQLLeggiConto",
         .Genere = G::SQL,
         .Sql = "SELECT IdNazione, IdZona, IdAttivita\n"
                "FROM PianoConti\n"
                "WHERE IdContoTp = :IdContoTp AND IdConto = :IdConto"},
        {.Nome = "XSQLLeggiDestinazione",
         .Genere = G::SQL,
         .Sql = "SELECT IdNazione, IdZona, IdAttivita, IdAgente1, IdAgente2\n"
                "FROM Destinazioni\n"
                "WHERE IdContoTp = :IdContoTp\n"
                "     AND IdConto = :IdConto\n"
                "     AND IdDestinazione = :IdDestinazione"},
        {.Nome = "XSQLLeggiCliente",
         .Genere = G::SQL,
         .Sql = "SELECT IdNazione, IdZona, IdAttivita, IdAgente1, IdAgente2\n"
                "FROM Clienti\n"
                "WHERE IdConto = :IdConto"},
        {.Nome = "XSQLLeggiAgente",
         .Genere = G::SQL,
         .Sql = "SELECT FlScontoPag, FlScontiTesta, FlScontiRigo, DataTermine\n"
                "FROM Agenti\n"
                "WHERE IdAgente = :IdAgente"},
        {.Nome = "XSQLCalcoloAgente",
         .Genere = G::SQL,
         .Sql = "SELECT IdAgente\n"
                "FROM AgentiAttrib\n"
                "WHERE ( IdAttivita = N'' OR IdAttivita = :IdAttivita )\n"
                "  AND ( IdNazione = N'' OR IdNazione = :IdNazione )\n"
                "  AND ( IdZona = N'' OR IdZona = :IdZona )\n"
                "  AND ( IdCategoriaP = N'' OR IdCategoriaP = :IdCategoria )\n"
                "  AND ( IdProdotto = N'' OR IdProdotto = :IdProdotto )\n"
                "  AND Fascia = :Fascia\n"
                "  AND DataInizioVal <= :DataDoc\n"
                "ORDER BY IdAttivita DESC, IdNazione DESC, IdZona DESC, IdCategoriaP DESC, IdProdotto DESC, "
                "DataInizioVal DESC"},
        {.Nome = "XSQLRicerca",
         .Genere = G::SQL,
         .Sql = "SELECT IdAgenteC AS IdAgente, PercImponibile, PercProvvigione\n"
                "FROM PercCapoArea\n"
                "WHERE IdAgente = :IdAgente\n"
                "AND DataInizio <= :DataElab\n"
                "AND DataFine >= :DataElab"},
        // Offered to the other modules.
        {.Nome = "tTesteProvv",
         .Genere = G::TabellaClient,
         .Tabella = "ProvvigioniT",
         .Chiave = "KProvviT",
         .FiltroVuoto = "KProvviT = -1"},
        {.Nome = "tRigheProvv",
         .Genere = G::TabellaClient,
         .Tabella = "ProvvigioniR",
         .Chiave = "KProvviR",
         .FiltroVuoto = "KProvviR = -1"},
        {.Nome = "lkTesteProvv", .Genere = G::Lookup, .Tabella = "ProvvigioniT"},
        {.Nome = "lkBudgetAgenti", .Genere = G::Lookup, .Tabella = "BudgetAgenti"},
    };
    return elenco;
}

TDMIBPra::TDMIBPra(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMIBPra"));
    // The datasets get a function rather than a pointer to the database, so a database given later
    // through SetDatabase is the one they find when they ask.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetPra(), [this] { return Database(); });
    FDataSet->Query(QStringLiteral("QCalcProvv"))
        ->SetXSQL({QStringLiteral("SELECT *"), QStringLiteral("FROM PercProvvigioni"),
                   QStringLiteral("{WHERE XWHERE}"), QStringLiteral("{ORDER BY XORDERBY}")});
    // Registered last, so that DMIBPra() does not hand out a module whose datasets are still being
    // made.
    FDMIBPra = this;
}

TDMIBPra::~TDMIBPra()
{
    // The pointer is cleared here because QPointer would do so only in the QObject destructor,
    // after the datasets are gone. The test leaves a newer instance registered if one has taken
    // this one's place.
    if (FDMIBPra == this)
        FDMIBPra = nullptr;
    // Freed while the module is still whole, since the function the datasets hold calls Database()
    // on it.
    FDataSet.reset();
}

TXDatabase *TDMIBPra::Database() const
{
    return DatabaseModulo(FDatabase);
}

void TDMIBPra::SetDatabase(TXDatabase *db)
{
    // Only the pointer is kept and the module does not delete it, so the connection must outlive
    // its use here.
    FDatabase = db;
}

TDMIBPra *DMIBPra()
{
    return FDMIBPra;
}

// --------------------------------------------------------------------------- the agents of a document

void TDMIBPra::InizializzaProvvAgente(int ANumAgente, const QString &AIdAgente, TProvvInfo &ProvvInfo)
{
    // A number other than 1, 2 or 3 selects no slot, and the call then changes nothing.
    TAgenteInfo *a = ANumAgente == 1   ? &ProvvInfo.Agente1
                     : ANumAgente == 2 ? &ProvvInfo.Agente2
                     : ANumAgente == 3 ? &ProvvInfo.Agente3
                                       : nullptr;
    // Blanks at the ends and case are ignored, so "ag1 " and "AG1" are the same agent and the
    // lookup is not repeated for each row. It also means that settings changed in the meantime are
    // not read again while the slot keeps that code.
    if (!a || a->Codice.trimmed().toUpper() == AIdAgente.trimmed().toUpper())
        return;
    // Starting from a new record keeps the previous agent's levels and percentage from surviving
    // under the new code. The slot is written at the very end, so an exception on the way leaves
    // it as it was.
    TAgenteInfo nuovo;
    nuovo.Codice = AIdAgente;
    if (!AIdAgente.trimmed().isEmpty()) {
        TXlkTable *agenti = DMIBase ? DMIBase->Lookup(QStringLiteral("lkAgenti")) : nullptr;
        if (!agenti)
            throw EXError(
                QStringLiteral("Tabella di ricerca lkAgenti non disponibile: nessuna ditta aperta."));
        // An agent that is not found keeps its code but does not get FLValida here.
        // CalcolaProvvigioni then skips the commission table for it, though it can still take a
        // contract's or the product's percentage if another agent of the row is valid.
        if (agenti->Locate(QStringLiteral("IdAgente"), AIdAgente, {})) {
            using CampiRiga::Intero;
            nuovo.LivNazione = qint16(Intero(agenti, "LivNazione"));
            nuovo.LivZona = qint16(Intero(agenti, "LivZona"));
            nuovo.LivCateg = qint16(Intero(agenti, "LivCategoria"));
            nuovo.LivProdotto = qint16(Intero(agenti, "LivProdotto"));
            nuovo.LivImporto = qint16(Intero(agenti, "LivImporto"));
            nuovo.LivSconto = qint16(Intero(agenti, "LivSconto"));
            nuovo.LivListino = qint16(Intero(agenti, "LivListino"));
            nuovo.LivDivisa = qint16(Intero(agenti, "LivDivisa"));
            nuovo.LivCliente = qint16(Intero(agenti, "LivCliente"));
            nuovo.LivAttivita = qint16(Intero(agenti, "LivAttivita"));
            nuovo.LivGruppoPrv = qint16(Intero(agenti, "LivGruppoPrv"));
            nuovo.LivScontoT = qint16(Intero(agenti, "LivScontoT"));
            nuovo.PercProvv = CampiRiga::Numero(agenti, "PercProvvigione");
            nuovo.FLValida = true;
        }
    }
    *a = nuovo;
}

void TDMIBPra::CalcoloProvvigioniDocumenti(TParamCalcolaProvvDoc &R, const TProvvInfo &PInfo, double &Provv1,
                                           double &Provv2, double &Provv3)
{
    using CampiRiga::Data;
    using CampiRiga::Intero;
    using CampiRiga::Numero;
    using CampiRiga::Testo;
    // Both datasets are read at their current record and are not moved, so the caller must have
    // placed them on the header and row to be calculated.
    if (!R.DsTestaDoc || !R.DsRigheDoc)
        throw EXError(QStringLiteral("Calcolo provvigioni: testata o righe del documento non indicate"));
    TDataSet *t = R.DsTestaDoc;
    TDataSet *r = R.DsRigheDoc;
    const int tipo = R.TipoDocumento;
    TParamCalcoloProvv p;
    p.Tipo = Testo(t, "IdClienteTp");
    p.Cliente = Testo(t, "IdCliente");
    // 0 means no destination: LeggiConto then keeps the account's own nation, zone and activity.
    // Type 6 does not use the header's destination even when FlTipoDest is 1.
    p.Dest = Intero(t, "FlTipoDest") == 1 && tipo != 6 ? Intero(t, "IdDestinazione") : 0;
    p.Prodotto = Testo(r, "IdProdotto");
    // For these types the price list code is read from the row, for the others from the header.
    // The choice matters when the discount has to be measured on the list price.
    const bool listinoRiga = tipo == 0 || tipo == 1 || tipo == 2 || tipo == 4 || tipo == 6 || tipo == 101;
    p.Listino = Testo(listinoRiga ? r : t, "IdListino");
    p.Divisa = Testo(t, "IdDivisa");
    p.ScT1 = Numero(t, "Sconto1");
    p.ScT2 = Numero(t, "Sconto2");
    p.ScT3 = Numero(t, "Sconto3");
    p.ScT4 = Numero(t, "Sconto4");
    p.ScT5 = Numero(t, "Sconto5");
    p.ScR1 = Numero(r, "Sconto1");
    p.ScR2 = Numero(r, "Sconto2");
    p.ScR3 = Numero(r, "Sconto3");
    p.ScR4 = Numero(r, "Sconto4");
    p.ScR5 = Numero(r, "Sconto5");
    p.Prezzo = Numero(r, "Prezzo");
    p.ImpNN = R.ControValore;
    // Types 2, 4 and 101 take the ordered quantity. This value selects the contract's quantity
    // band, so the wrong field could give another percentage.
    p.Quantita = Numero(r, tipo == 2 || tipo == 4 || tipo == 101 ? "QuantitaOrd" : "Quantita");
    p.DataDoc = Data(t, "DataDocumento");
    p.IdUmDoc = Testo(r, "IdUm");
    // Type 101 does not read the conversion factor from its rows and works with 1.
    p.FattConvProd = tipo == 101 ? 1.0 : Numero(r, "FattConvProd");
    p.FlProvvisorio = IsTipoRigoProvvisorioDoc(tipo, Intero(r, "TipoRigo"));
    CalcolaProvvigioni(PInfo, p, Provv1, Provv2, Provv3);
}

// --------------------------------------------------------------------------- the percentages of a row

bool TDMIBPra::LeggiArticolo(const QString &IdProdotto, bool FlProvvisorio, QString &Categoria,
                             QString &Gruppo, double &Provvigione)
{
    // Both statements return the same three columns, so the reading below serves either table.
    const char *nome = FlProvvisorio ? "XSQLeggiArticoloProvv" : "XSQLeggiArticolo";
    TXSQLDataSet *q = Contabilita::Prepara(FDataSet->SQL(QLatin1String(nome)), nome);
    Contabilita::Parametro(q, "IdProdotto", IdProdotto);
    q->Open();
    // Declared after Open, the guard closes the statement on both returns and on an exception. The
    // values are copied out before that happens.
    TChiusuraPra chiudi{q};
    // The output arguments are left untouched when the product is missing, so the caller must have
    // given them usable values.
    if (q->Eof())
        return false;
    Categoria = CampiRiga::Testo(q, "IdCategoriaP");
    Gruppo = CampiRiga::Testo(q, "IdGruppoPrv");
    Provvigione = CampiRiga::Numero(q, "Provvigione");
    return true;
}

void TDMIBPra::LeggiConto(const QString &Tipo, const QString &Conto, int Dest, QString &Nazione,
                          QString &Zona, QString &Attivita)
{
    {
        // The inner block closes this statement before the destination is read. An account that is
        // not found leaves the three values as the caller passed them.
        TXSQLDataSet *q =
            Contabilita::Prepara(FDataSet->SQL(QStringLiteral("XSQLLeggiConto")), "XSQLLeggiConto");
        Contabilita::Parametro(q, "IdContoTp", Tipo);
        Contabilita::Parametro(q, "IdConto", Conto);
        q->Open();
        TChiusuraPra chiudi{q};
        if (!q->Eof()) {
            Nazione = CampiRiga::Testo(q, "IdNazione");
            Zona = CampiRiga::Testo(q, "IdZona");
            Attivita = CampiRiga::Testo(q, "IdAttivita");
        }
    }
    if (Dest <= 0)
        return;
    TXSQLDataSet *q =
        Contabilita::Prepara(FDataSet->SQL(QStringLiteral("XSQLLeggiDestinazione")), "XSQLLeggiDestinazione");
    // The destination is searched under "CL" whatever Tipo is, while the account above is searched
    // under Tipo itself.
    Contabilita::Parametro(q, "IdContoTp", QStringLiteral("CL"));
    Contabilita::Parametro(q, "IdConto", Conto);
    Contabilita::Parametro(q, "IdDestinazione", Dest);
    q->Open();
    TChiusuraPra chiudi{q};
    if (q->Eof())
        return;
    // An empty destination field does not erase the account's value. With account zone "N", a
    // destination zone "S" gives "S", and an empty one leaves "N".
    const auto sostituisci = [q](const char *campo, QString &valore) {
        const QString v = CampiRiga::Testo(q, campo);
        if (!v.isEmpty())
            valore = v;
    };
    sostituisci("IdNazione", Nazione);
    sostituisci("IdZona", Zona);
    sostituisci("IdAttivita", Attivita);
}

double TDMIBPra::ProvvigioneContratto(const TParamCalcoloProvv &Param,
                                      const TInternalParamCalcoloProvv &Interni, const QString &Agente)
{
    TXSQLDataSet *q = Contabilita::Prepara(FDataSet->SQL(QStringLiteral("XSQLContratti")), "XSQLContratti");
    Contabilita::Parametro(q, "Divisa", Param.Divisa);
    q->Params.ParamByName(QStringLiteral("Data")).SetAsDateTime(Param.DataDoc);
    Contabilita::Parametro(q, "ContoTp", Param.Tipo);
    Contabilita::Parametro(q, "Conto", Param.Cliente);
    Contabilita::Parametro(q, "Zona", Interni.Zona);
    Contabilita::Parametro(q, "Attivita", Interni.Attivita);
    Contabilita::Parametro(q, "Agente", Agente);
    Contabilita::Parametro(q, "Prodotto", Param.Prodotto);
    Contabilita::Parametro(q, "CatP", Interni.CategoriaP);
    q->Params.ParamByName(QStringLiteral("Quantita")).SetAsFloat(Param.Quantita);
    q->Open();
    TChiusuraPra chiudi{q};
    if (q->Eof())
        return 0;
    const double provv = CampiRiga::Numero(q, "Provvigione");
    const double provvQ = CampiRiga::Numero(q, "ProvvigioneQ");
    const int flQuantita = CampiRiga::Intero(q, "FlQuantita");
    // FlQuantita tells which percentage counts: 0 takes the contract line's, 1 that of the
    // quantity band. With FlQuantita 1, a line at 3 and a band at 2.5 the result is 2.5. The other
    // percentage does not stand in for one that is zero or negative: the method then returns 0,
    // which the caller reads as no contract.
    if (flQuantita == 0 && Arrotonda(2, provv) > 0)
        return provv;
    if (flQuantita == 1 && Arrotonda(2, provvQ) > 0)
        return provvQ;
    return 0;
}

void TDMIBPra::CalcolaProvvigioni(const TProvvInfo &PInfo, TParamCalcoloProvv &P, double &Provv1,
                                  double &Provv2, double &Provv3)
{
    // Cleared before anything else, so each early return leaves 0 for the agents that got nothing.
    Provv1 = Provv2 = Provv3 = 0;
    // A working copy, because the discount totals are written into the agents' records below and
    // the caller's record is constant.
    TProvvInfo info = PInfo;
    // The two arrays run in parallel: position i links an agent to its output percentage.
    const std::array<TAgenteInfo *, 3> agenti{&info.Agente1, &info.Agente2, &info.Agente3};
    const std::array<double *, 3> provv{&Provv1, &Provv2, &Provv3};
    const auto conCodice = [](const TAgenteInfo *a) { return !a->Codice.trimmed().isEmpty(); };
    // At least one agent must have both a code and loaded settings; otherwise the three results
    // stay 0 and no query is run.
    bool qualcuno = false;
    for (const TAgenteInfo *a : agenti)
        qualcuno = qualcuno || (a->FLValida && conCodice(a));
    if (!qualcuno)
        return;

    TInternalParamCalcoloProvv interni;
    double percProdotto = 0;
    // A missing product does not stop the calculation. It goes on with no product percentage, and
    // the contract and table searches still take place.
    if (!LeggiArticolo(P.Prodotto, P.FlProvvisorio, interni.CategoriaP, interni.GruppoPrv, percProdotto))
        percProdotto = 0;
    LeggiConto(P.Tipo, P.Cliente, P.Dest, interni.Nazione, interni.Zona, interni.Attivita);

    // A contract's percentage wins for every agent: the others earn nothing on the row.
    bool contratto = false;
    // Contracts are asked for each agent with a code before anything is decided, because the query
    // filters on the agent. If agent 1 gets 3 and agent 2 gets 0, the result is 3, 0, 0 and agent
    // 2 does not fall back to the table or to its default.
    for (size_t i = 0; i < agenti.size(); ++i)
        if (conCodice(agenti[i])) {
            *provv[i] = ProvvigioneContratto(P, interni, agenti[i]->Codice);
            contratto = contratto || !ZeroPra(*provv[i]);
        }
    if (contratto)
        return;

    const int segno = ApplConfig.SegnoSconto;
    // The discounts are the same for the whole row and are worked out once. Each agent gets its
    // own copy of the totals because the list price step below may replace them for some agents
    // and not for others.
    const Provvigioni::TScontiRiga sconti = Provvigioni::CalcolaScontiRiga(
        P.Prezzo, {P.ScR1, P.ScR2, P.ScR3, P.ScR4, P.ScR5}, {P.ScT1, P.ScT2, P.ScT3, P.ScT4, P.ScT5},
        ApplConfig.NumScontiR, ApplConfig.NumScontiT, segno);
    for (TAgenteInfo *a : agenti) {
        a->TotScR = sconti.TotScR;
        a->TotScT = sconti.TotScT;
        a->TotScG = sconti.TotScG;
    }

    // Without a row discount, an agent ranking both price list and currency measures the discount
    // on the special list price the customer has.
    const auto suListino = [](const TAgenteInfo *a) {
        // Rounding to six decimals keeps a tiny floating point remainder from passing for a row
        // discount.
        return Arrotonda(6, a->TotScR) == 0 && a->LivListino != 0 && a->LivDivisa != 0;
    };
    // The price is requested once, and only if some agent needs it.
    if (std::any_of(agenti.begin(), agenti.end(), suListino)) {
        TXParamLeggiPrezzoListino richiesta;
        richiesta.Inizializza();
        richiesta.IdListino = P.Listino;
        richiesta.IdContoTp = P.Tipo;
        richiesta.IdConto = P.Cliente;
        richiesta.IdDestinazione = P.Dest;
        richiesta.IdProdotto = P.Prodotto;
        richiesta.IdDivisa = P.Divisa;
        richiesta.DataTest = P.DataDoc;
        richiesta.Cambio = 1;
        richiesta.FlClasse = 1;
        richiesta.FlTipoRicerca = 1;
        richiesta.IdUm = P.IdUmDoc;
        richiesta.FattConv = P.FattConvProd;
        TDatiListino listino;
        listino.Inizializza();
        if (IServiziRegistri *registri = ServiziRegistri())
            registri->LeggiPrezzoSconti(richiesta, listino);
        // Other list types, or a zero price, leave the totals as set above. The condition is
        // tested again for each agent on its own totals, so replacing one agent's row and overall
        // discount does not affect the next; the header total is not passed and stays.
        if (listino.TipoListino == 2 && listino.Prezzo != 0)
            for (TAgenteInfo *a : agenti)
                if (suListino(a))
                    Provvigioni::ScontiSuListino(sconti, listino.Prezzo, segno, a->TotScR, a->TotScG);
    }

    for (size_t i = 0; i < agenti.size(); ++i) {
        const TAgenteInfo &a = *agenti[i];
        if (!conCodice(&a))
            continue;
        double &pr = *provv[i];
        // An agent without loaded settings skips only the table search and goes on to the
        // product's percentage.
        if (a.FLValida) {
            // The third agent shares the second one's band.
            interni.Fascia = i == 0 ? 1 : 2;
            double perc = 0;
            // A table row that holds 0 counts as found, but the zero test below still moves on to
            // the next source. For example, table 0, product 2 and default 1.5 give 2; with
            // product 0 they give 1.5.
            if (CercaPercProvvigione(a, P, perc, interni))
                pr = perc;
        }
        // A row with no product code goes straight to the agent's default.
        if (ZeroPra(pr) && !P.Prodotto.isEmpty())
            pr = percProdotto;
        if (ZeroPra(pr))
            pr = a.PercProvv;
    }
}

bool TDMIBPra::CercaPercProvvigione(const TAgenteInfo &Agente, const TParamCalcoloProvv &Param, double &Perc,
                                    const TInternalParamCalcoloProvv &Interni)
{
    // Cleared first, so that Perc is 0 whenever the method returns false.
    Perc = 0;
    try {
        // Turns the agent's levels and the row's data into an extra condition plus key columns and
        // their values; Nessuna means that there is nothing to search.
        const Provvigioni::TRicercaTabella r = Provvigioni::PreparaRicerca(Agente, Param, Interni);
        if (r.Nessuna)
            return false;
        // The agent's own rows come first. The rows with an empty agent code are read only if no
        // pattern matched there, so even a general match of the agent's own beats a precise one
        // meant for all agents.
        return CercaInTabella(Agente.Codice, Interni.Fascia, Param.DataDoc, r.Condizioni, r.Colonne, r.Valori,
                              Perc) ||
               CercaInTabella(QString(), Interni.Fascia, Param.DataDoc, r.Condizioni, r.Colonne, r.Valori,
                              Perc);
    } catch (const std::exception &) {
        // A table that cannot be searched gives no percentage: the product's or the agent's applies.
        Perc = 0;
        return false;
    }
}

bool TDMIBPra::CercaInTabella(const QString &IdAgente, int Fascia, TDateTime DataDoc,
                              const QString &Condizioni, const QStringList &Colonne,
                              const QStringList &Valori, double &Perc)
{
    TXQuery *q = FDataSet->Query(QStringLiteral("QCalcProvv"));
    TXDatabase *db = Database();
    if (!q || !db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    // The same query object serves each search, so it is closed before its text is replaced.
    q->Close();
    // The descending start date is what makes the first row met for a key the latest one; the loop
    // below depends on this order.
    q->ImpostaSQL(Provvigioni::CondizioneTabella(IdAgente, Fascia, db->FormatDataSQL(DataDoc), Condizioni),
                  QStringLiteral("DataInizioVal DESC"));
    q->Open();
    TChiusuraPra chiudi{q};
    // Each key's first row in the query's order (the latest valid), read once: the patterns are
    // then looked up rather than searched row by row.
    std::vector<TField *> campi;
    // The fields keep the order of Colonne. Keys are compared by position, so Valori must list its
    // values in that same order.
    for (const QString &c : Colonne)
        campi.push_back(q->FieldByName(c));
    TField *perc = q->FieldByName(QStringLiteral("PercProvvigione"));
    QHash<QString, double> prime;
    for (q->First(); !q->Eof(); q->Next()) {
        QString k;
        for (TField *f : campi)
            k += f->AsString() + SepChiavePra;
        // Later rows with the same key are older and are ignored: with 5 from March and 4 from
        // January, 5 is kept. An empty percentage is stored as 0 and still counts as a match.
        if (!prime.contains(k))
            prime.insert(k, perc->IsNull() ? 0.0 : perc->AsFloat());
        // Without key columns each row would give the same empty key, so the first row is enough.
        if (campi.empty())
            break;
    }
    // The order of the patterns is their precedence, since the first one found in the table ends
    // the search. When none is found Perc is left as it was.
    for (const QStringList &schema : Provvigioni::SchemiChiave(Valori)) {
        const auto i = prime.constFind(ChiavePra(schema));
        if (i != prime.constEnd()) {
            Perc = *i;
            return true;
        }
    }
    return false;
}
