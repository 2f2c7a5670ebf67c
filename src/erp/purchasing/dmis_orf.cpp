/*
 * Decides whether a saved supplier order has to wait for approval, and passes the fulfilment of
 * orders on to the shared purchasing functions. After a save, AggiornaSospensioneSalvataggio reads
 * the order's total and asks SetSospensioneOrdine, which checks first that purchasing staff exist
 * and then what the logged-in user may approve. A positive answer is written to the head and,
 * depending on the configuration, to the lines. The statements are named datasets shared within
 * the module, so they are closed before their parameters are set and closed again after reading.
 */
#include "erp/purchasing/dmis_orf.h"

#include "base/tdatetime.h"
#include "context/config/config_ditta.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/utente_corrente.h"
#include "data/query.h"
#include "data/xdataset.h"
#include "erp/purchasing/evasione_acquisti.h"

#include <QPointer>

namespace
{
// Set by the constructor, so the module made last is the one returned by DMISOrf(). QPointer does
// not own it and turns null when the object is destroyed.
QPointer<TDMISOrf> FDMISOrf;

constexpr TGenereDatasetModulo OrfLK = TGenereDatasetModulo::Lookup;
constexpr TGenereDatasetModulo OrfQY = TGenereDatasetModulo::Query;
constexpr TGenereDatasetModulo OrfSQ = TGenereDatasetModulo::SQL;
constexpr TGenereDatasetModulo OrfCT = TGenereDatasetModulo::TabellaClient;

// Closes a statement however the reading ends.
struct TChiudiOrf {
    // Borrowed, not owned. Closing in the destructor covers the early return inside a reading loop
    // as well as an exception thrown by Open.
    TXSQLDataSet *Ds;
    ~TChiudiOrf() { Ds->Close(); }
};

// The statement, closed and with its parameters as given, ready to open or run.
TXSQLDataSet *StatementOrf(TDMISOrf &m, const char *nome)
{
    TXSQLDataSet *q = m.Datasets().SQL(QLatin1String(nome));
    q->Close();
    return q;
}
} // namespace

const std::vector<TDefDatasetModulo> &DefinizioniDatasetOrf()
{
    // Built at the first call and shared afterwards; the names are the keys by which the methods
    // below ask for their datasets, so renaming one means changing its callers.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "tOrdiniForTeste",
         .Genere = OrfCT,
         .Tabella = "OrdiniForTeste",
         .Chiave = "KOrdiniForT",
         .FiltroVuoto = "KOrdiniForT = -1"},
        {.Nome = "lkOrdiniForTeste", .Genere = OrfLK, .Tabella = "OrdiniForTeste"},
        {.Nome = "lkOrdiniForRighe", .Genere = OrfLK, .Tabella = "OrdiniForRighe"},
        {.Nome = "lkOrdiniForTot", .Genere = OrfLK, .Tabella = "OrdiniForTot"},
        {.Nome = "TRSDettQtaDoc",
         .Genere = OrfCT,
         .Tabella = "DettQtaDoc",
         .Chiave = "KDettQta",
         .FiltroVuoto = "FlTipoDocumento = -1"},
        // Written by the fulfilment's head rule at each use.
        {.Nome = "qAppo", .Genere = OrfQY},
        {.Nome = "XSQLAggRigheNoEsp", .Genere = OrfSQ},
        {.Nome = "XSQLCheckUtente",
         .Genere = OrfSQ,
         .Sql = "SELECT FlApprovazione, ImportoMin\nFROM OrdiniForAddetti\nWHERE IdUtente = :IdUtente\n"
                " AND FlUtilizzo = 0"},
        {.Nome = "XSQLTestAddetti",
         .Genere = OrfSQ,
         .Sql = "SELECT COUNT( * )\nFROM OrdiniForAddetti\nWHERE FlUtilizzo = 0"},
        {.Nome = "XSQLCercaUtenti",
         .Genere = OrfSQ,
         .Sql = "SELECT IdUtente\nFROM OrdiniForAddetti\nWHERE IdResponsabile = :Utente\n AND FlUtilizzo = 0"},
        {.Nome = "XSQLAggiornaOrdinato",
         .Genere = OrfSQ,
         .Sql = "UPDATE OrdiniForRighe\n SET FlOrdinato = 0\nWHERE KOrdiniForT =:KOrdineT"},
    };
    return elenco;
}

TDMISOrf::TDMISOrf(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISOrf"));
    // The connection is handed over as a function, not a value, so a SetDatabase made after
    // construction is seen the next time it is asked for.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetOrf(), [this] { return Database(); });
    FDMISOrf = this;
}

TDMISOrf::~TDMISOrf()
{
    // Cleared only if it still points here: destroying an older module must not unregister a newer
    // one.
    if (FDMISOrf == this)
        FDMISOrf = nullptr;
    FDataSet.reset();
}

TDMISOrf *DMISOrf()
{
    return FDMISOrf;
}

TXDatabase *TDMISOrf::Database() const
{
    return DatabaseModulo(FDatabase);
}

bool TDMISOrf::AggiornaRigoOrdineFor(int TipoOp, int TipoDoc, int TipoEvasione, TDataSet *DsDocR, TDataSet *DsOrdR,
                                     double QtaOld, double QtaSaldoOld)
{
    return AggiornaRigoEvasoAcq(MembroOrdiniFor(), TipoOp, TipoDoc, TipoEvasione, DsDocR, DsOrdR, QtaOld, QtaSaldoOld);
}

bool TDMISOrf::AggiornaStatoTestaOrdineFor(int KOrdT, TDataSet *DsOrdT, bool FlDocOrigine)
{
    // MembroOrdiniFor() tells the shared function which document family it works on; qAppo and
    // XSQLAggRigheNoEsp are this module's work statements lent to it for the call.
    return AggiornaStatoTestaEvasaAcq(MembroOrdiniFor(), KOrdT, DsOrdT, FlDocOrigine, Datasets().Query(QStringLiteral("qAppo")),
                                      Datasets().SQL(QStringLiteral("XSQLAggRigheNoEsp")), Database());
}

bool TDMISOrf::AggiornaDettaglioRigoOrdineFor(int TipoOp, int TipoDoc, TDataSet *DsOrdR, TDataSet *DsDocR,
                                              TDataSet *DsTDet)
{
    return AggiornaDettaglioEvasoAcq(MembroOrdiniFor(), TipoOp, TipoDoc, DsOrdR, DsDocR, DsTDet,
                                     Datasets().TabellaClient(QStringLiteral("TRSDettQtaDoc")), Database());
}

bool TDMISOrf::TestNessunUtenteComm()
{
    TXSQLDataSet *q = StatementOrf(*this, "XSQLTestAddetti");
    TChiudiOrf chiudi{q};
    q->Open();
    // The count covers rows with FlUtilizzo equal to 0. A reading without rows or fields is
    // treated like a count of zero.
    return q->Eof() || q->Fields().isEmpty() || q->Fields().first()->AsInteger() == 0;
}

// Reads the user's own row first, then, for a colleague's order, the list of people answering to
// the user. ImportoMin comes from the user's own row in both cases: if user 5 has 1000 and user 8
// answers to 5, an order of 8 gives 1 with ImportoMin 1000.
int TDMISOrf::CheckUtenteCommerciale(int AIdUtente, int AIdUtenteOrd, double &ImportoMin)
{
    ImportoMin = 0;
    // A user without a row in use keeps these zeros: no right to approve and no amount.
    int risposta = 0;
    {
        TXSQLDataSet *q = StatementOrf(*this, "XSQLCheckUtente");
        TChiudiOrf chiudi{q};
        q->Params.ParamByName(QStringLiteral("IdUtente")).SetAsInteger(AIdUtente);
        q->Open();
        if (!q->Eof()) {
            risposta = q->FieldByName(QStringLiteral("FlApprovazione"))->AsInteger();
            ImportoMin = q->FieldByName(QStringLiteral("ImportoMin"))->AsFloat();
        }
    }
    if (AIdUtenteOrd == AIdUtente || AIdUtenteOrd == 0)
        return risposta;
    // A colleague's order: only whether the colleague answers to this user counts.
    TXSQLDataSet *q = StatementOrf(*this, "XSQLCercaUtenti");
    TChiudiOrf chiudi{q};
    q->Params.ParamByName(QStringLiteral("Utente")).SetAsInteger(AIdUtente);
    q->Open();
    for (; !q->Eof(); q->Next())
        if (q->FieldByName(QStringLiteral("IdUtente"))->AsInteger() == AIdUtenteOrd)
            return 1;
    return 0;
}

// The order of the checks matters: without purchasing staff nothing is suspended, a user without
// the right suspends whatever the total, and the amount is looked at last.
int TDMISOrf::SetSospensioneOrdine(int AIdUtenteOrd, double ATotDoccumento)
{
    if (TestNessunUtenteComm())
        return 0;
    double importoMin = 0;
    if (CheckUtenteCommerciale(UtenteCorrente().Codice, AIdUtenteOrd, importoMin) == 0)
        return 1;
    // A zero amount means no limit and has to be caught here, since the comparison below would
    // otherwise suspend every order with a positive total.
    if (ConfrontaValori(6, importoMin, 0) == 0)
        return 0;
    // Strictly above the limit: with two decimals and a limit of 1000, a total of 1000.00 passes
    // and 1000.01 is suspended.
    return ConfrontaValori(Formati().GetDecimali(fnValoreIT), ATotDoccumento, importoMin) > 0 ? 1 : 0;
}

void TDMISOrf::AggiornaSospensioneSalvataggio(TDataSet *ADSTestaOrd)
{
    const int kOrdine = ADSTestaOrd->FieldByName(QStringLiteral("KOrdiniForT"))->AsInteger();
    double totale = 0;
    TXlkTable *tot = Datasets().Lookup(QStringLiteral("lkOrdiniForTot"));
    // If the totals row is not found the total stays 0, which is above no positive limit; the
    // user's right to approve then decides.
    if (tot->Locate(QStringLiteral("KOrdiniForT;TipoRecord;Progressivo"),
                    QVariantList{kOrdine, QStringLiteral("TDC"), 1}, {}))
        totale = tot->FieldByName(QStringLiteral("ControValore1"))->AsFloat();
    if (SetSospensioneOrdine(ADSTestaOrd->FieldByName(QStringLiteral("IdOperatore"))->AsInteger(), totale) != 1)
        return;
    // A head already being edited or inserted is left in that state, so its pending values are
    // posted together with the suspension.
    if (ADSTestaOrd->State() != dsEdit && ADSTestaOrd->State() != dsInsert)
        ADSTestaOrd->Edit();
    ADSTestaOrd->FieldByName(QStringLiteral("FlSospeso"))->SetAsInteger(1);
    // The approver and date of an earlier approval are cleared, so a suspended order doesn't still
    // look approved.
    ADSTestaOrd->FieldByName(QStringLiteral("IdOpeApprovazione"))->SetAsInteger(0);
    ADSTestaOrd->FieldByName(QStringLiteral("DataApprovazione"))->SetAsDateTime(DataZero);
    ADSTestaOrd->Post();
    // A suspended order may keep counting as ordered quantity: only when the company says otherwise
    // do its lines stop counting.
    const bool sospesi = ConfigDitta && ConfigDitta->GetConfigVar(QStringLiteral("SORF"), QStringLiteral("01"),
                                                                  QStringLiteral("FlOrdiniSospesi"), 0) != 0;
    const bool ordinatoSospesi = !ConfigDitta || ConfigDitta->GetConfigVar(QStringLiteral("SORF"), QStringLiteral("01"),
                                                                          QStringLiteral("FlOrdinatoSospesi"), 1) != 0;
    // The defaults are 0 and 1, so with neither setting made the lines are left alone; both must
    // be changed for the update to run. It acts directly on the lines of this order in the
    // database, after the head is posted.
    if (sospesi && !ordinatoSospesi) {
        TXSQLDataSet *q = StatementOrf(*this, "XSQLAggiornaOrdinato");
        q->Params.ParamByName(QStringLiteral("KOrdineT")).SetAsInteger(kOrdine);
        q->ExecSQL();
    }
}
