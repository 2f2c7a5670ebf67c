/*
 * Works out the indices of a balance model and fills the local work table a balance print reads.
 * An index goes from its formula to the codes in it, to a stored amount for each code in the
 * period it points at, then to the expression evaluator. The print goes from the selection rows to
 * one work row per item, with current and reference amounts side by side. Both draw on the
 * datasets declared in one table of facts and share the value kinds 0 to 2. Failures inside the
 * two main operations do not reach the caller: the index comes back as 0 and the print as false.
 */
#include "accounting/bilancio/dmib_abi.h"

#include "accounting/bilancio/formule_bilancio.h"
#include "base/errori.h"
#include "base/formato.h"
#include "base/ui_services.h"
#include "context/calc_express.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

#include <QHash>
#include <QPointer>
#include <algorithm>
#include <array>

namespace
{
// Set by the constructor, so the instance built last is the one DMIBAbi() gives back. Being a
// QPointer, it reads as null once that object is gone.
QPointer<TDMIBAbi> FDMIBAbi;

// The value columns of a value kind: 0 the balance, 1 the adjusted, 2 the previous one.
struct TColonneValore {
    // Field names of one value kind. They are looked up in the selection rows, and Saldo also
    // names the column an index reads from tRBValoriBil, so a rename must suit both tables.
    const char *Dare;
    const char *Avere;
    const char *Saldo;
};
// The position in this array is the value kind itself: the order must not change, and a new kind
// goes at the end. Kind 1 reads DareRet, AvereRet and SaldoRet.
constexpr std::array<TColonneValore, 3> ColonneValore{{
    {"Dare", "Avere", "Saldo"},
    {"DareRet", "AvereRet", "SaldoRet"},
    {"DarePre", "AverePre", "SaldoPre"},
}};

// The three fields of a selection row for a value kind; null for another kind or a missing column.
struct TCampiValore {
    TField *Dare = nullptr;
    TField *Avere = nullptr;
    TField *Saldo = nullptr;
};
// Resolved once before the row loop, so the fields are not searched by name at each row. A print
// without a reference period passes -1 and gets three null fields, which Valore then counts as 0.
TCampiValore CampiValore(TDataSet *ds, int tipo)
{
    if (tipo < 0 || tipo >= static_cast<int>(ColonneValore.size()))
        return {};
    const TColonneValore &c = ColonneValore[static_cast<std::size_t>(tipo)];
    return {ds->FindField(QLatin1String(c.Dare)), ds->FindField(QLatin1String(c.Avere)),
            ds->FindField(QLatin1String(c.Saldo))};
}
// A missing column and a null amount both count as 0, so sums need no test of their own.
double Valore(const TField *f) { return f && !f->IsNull() ? f->AsFloat() : 0.0; }
} // namespace

const std::vector<TDefDatasetModulo> &DefinizioniDatasetAbi()
{
    using G = TGenereDatasetModulo;
    // Built at the first call and shared afterwards. In qPeriodi the strict comparison with DataCk
    // leaves the reference period out, so its first row is the period just before it; the
    // descending order is what lets a code's distance back serve as a position in the result.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "tRBValoriBil", .Genere = G::TabellaClient, .Tabella = "RBValoriBil",
         .Chiave = "IdModello;IdPeriodo;IdVoce", .FiltroVuoto = "IdModello IS NULL"},
        {.Nome = "lkRBModelli", .Genere = G::Lookup, .Tabella = "RBModelli"},
        {.Nome = "lkRBVoci", .Genere = G::Lookup, .Tabella = "RBVoci"},
        {.Nome = "lkRBPeriodi", .Genere = G::Lookup, .Tabella = "RBPeriodi"},
        {.Nome = "lkRBIndici", .Genere = G::Lookup, .Tabella = "RBIndici"},
        {.Nome = "lkRBContiA", .Genere = G::Lookup, .Tabella = "RBContiA"},
        {.Nome = "lkRBPContiRif", .Genere = G::Lookup, .Tabella = "RBPContiRif"},
        {.Nome = "lkRBAssPdc", .Genere = G::Lookup, .Tabella = "RBAssPdc"},
        {.Nome = "lkRBVociAss", .Genere = G::Lookup, .Tabella = "RBVociAss"},
        {.Nome = "lkRBCodFlussi", .Genere = G::Lookup, .Tabella = "RBCodFlussi"},
        {.Nome = "qPeriodi",
         .Genere = G::SQL,
         .Sql = "SELECT IdPeriodo, DsPeriodo, DataInizio, DataFine, FlTipoPeriodo\n"
                "FROM RBPeriodi\n"
                "WHERE FlTipoPeriodo = :TipoPeriodo AND DataInizio < :DataCk\n"
                "ORDER BY DataInizio DESC"},
        // The items of a model with their use flag, read once per print.
        {.Nome = "qVociModello",
         .Genere = G::SQL,
         .Sql = "SELECT IdVoce, FlUtilizzo\nFROM RBVoci\nWHERE IdModello = :IdModello"},
        {.Nome = "qTemp", .Genere = G::Query},
    };
    return elenco;
}

TDMIBAbi::TDMIBAbi(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMIBAbi"));
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetAbi(), [this] { return Database(); });
    // Indices and periods may change between two evaluations of the same print.
    FDataSet->Lookup(QStringLiteral("lkRBIndici"))->SetOttimizza(false);
    FDataSet->Lookup(QStringLiteral("lkRBPeriodi"))->SetOttimizza(false);
    FDataSet->Lookup(QStringLiteral("lkRBModelli"))->SetOttimizza(false);
    FDMIBAbi = this;
}

TDMIBAbi::~TDMIBAbi()
{
    // An instance made later may already have taken the pointer; only the one still registered
    // clears it.
    if (FDMIBAbi == this)
        FDMIBAbi = nullptr;
    // The work table goes first, since its connection may be the one FDataSet supplies.
    FDatiStampaBil.reset();
    FDataSet.reset();
}

TXDatabase *TDMIBAbi::Database() const { return DatabaseModulo(FDatabase); }
void TDMIBAbi::SetDatabase(TXDatabase *db) { FDatabase = db; }
TXDatabase *TDMIBAbi::DatabaseLocale() const
{
    // A connection set by hand wins over the module's own LocalDatabase.
    return FDatabaseLocale ? FDatabaseLocale : FDataSet->Connessione(QStringLiteral("LocalDatabase"));
}
void TDMIBAbi::SetDatabaseLocale(TXDatabase *db)
{
    FDatabaseLocale = db;
    // The work table may be open on the old connection, so it is closed before it is moved. After
    // a null db, the next tDatiStampaBil() call binds it again to LocalDatabase.
    if (FDatiStampaBil) {
        FDatiStampaBil->Close();
        FDatiStampaBil->SetDatabase(db);
    }
}

TDMIBAbi *DMIBAbi() { return FDMIBAbi; }

// Makes the work table at first use and brings its connection up to date at each call. An open
// table is left on the connection it has, so rows being read are not lost.
TXTable *TDMIBAbi::tDatiStampaBil()
{
    if (!FDatiStampaBil) {
        FDatiStampaBil = std::make_unique<TXTable>(this);
        FDatiStampaBil->setObjectName(QStringLiteral("tDatiStampaBil"));
        FDatiStampaBil->SetTableName(QStringLiteral("t_StBilancioRicl"));
    }
    TXDatabase *locale = DatabaseLocale();
    if (!FDatiStampaBil->Active() && FDatiStampaBil->Database() != locale)
        FDatiStampaBil->SetDatabase(locale);
    return FDatiStampaBil.get();
}

// --------------------------------------------------------------------------- formulas

bool TDMIBAbi::LeggiCodiciFormula(const QString &Formula, QStringList *ListaCodici)
{
    // The list is replaced, not added to. Without a list the user is told and the result is false.
    if (!ListaCodici) {
        MostraMessaggio(QStringLiteral("Struttura codici non inizializzata"), mtWarning, mbOK);
        return false;
    }
    *ListaCodici = Bilancio::CodiciFormula(Formula);
    return true;
}

// Counts the periods of a kind that start on or before DataRif, at most n of them. The reference
// period counts too, unlike in qPeriodi. With monthly periods starting in January, February and
// March and DataRif at 1 March, n = 12 gives 3 and n = 2 gives 2.
int TDMIBAbi::ContaPeriodi(int n, int TipoPeriodo, double DataRif)
{
    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    // qTemp is shared and its text is rewritten at each call, so it must be closed before the new
    // SQL is set and again on the way out, even when reading fails.
    TXQuery *q = FDataSet->Query(QStringLiteral("qTemp"));
    q->Close();
    q->SetSQL(QStringList{QStringLiteral("SELECT Top ") + QString::number(n) + QStringLiteral(" IdPeriodo"),
                          QStringLiteral("FROM RBPeriodi"),
                          QStringLiteral("WHERE FlTipoPeriodo = ") + QString::number(TipoPeriodo) +
                              QStringLiteral(" AND DataInizio <= ") + db->FormatDataSQL(DataRif),
                          QStringLiteral("ORDER BY DataInizio DESC")});
    int righe = 0;
    q->Open();
    try {
        for (; !q->Eof(); q->Next())
            ++righe;
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
    // Never below 1, even when no period is found, so a formula can divide by the count.
    return std::max(righe, 1);
}

// Evaluates one index of a model for a period. Each code in the formula becomes the stored amount
// of its item, in the period asked or in one k periods earlier; a missing amount counts as 0. An
// unknown index, a formula that cannot be evaluated and an exception also give 0, so a caller
// cannot tell these from a true zero.
double TDMIBAbi::CalcolaValoreIndice(const QString &IdModello, const QString &IdPeriodo, int TipoValore,
                                     const QString &IdIndice)
{
    try {
        // A table already open is used as it stands, and it is left open for the next index.
        TXClientTable *valori = FDataSet->TabellaClient(QStringLiteral("tRBValoriBil"));
        if (!valori->Active())
            valori->Open();

        // The reference: the period asked when it exists, else 1 January of the working year.
        int tipoPeriodo = 0;
        // These defaults hold only when IdPeriodo is not found: kind 0 and 1 January of the
        // working year. The kind and date then drive both the search for earlier periods and the
        // period counts.
        int anno = 0, mese = 0, giorno = 0;
        DecodeDate(UtenteCorrente().Data, anno, mese, giorno);
        double dataRif = EncodeDate(anno, 1, 1);
        TXlkTable *periodi = FDataSet->Lookup(QStringLiteral("lkRBPeriodi"));
        if (periodi->Locate(QStringLiteral("IdPeriodo"), IdPeriodo, {})) {
            tipoPeriodo = InteroCampo(periodi, QStringLiteral("FlTipoPeriodo"));
            dataRif = DataCampo(periodi, QStringLiteral("DataInizio"));
        }

        TXlkTable *indici = FDataSet->Lookup(QStringLiteral("lkRBIndici"));
        if (!indici->Locate(QStringLiteral("IdModello;IdIndice"), QVariantList{IdModello, IdIndice}, {}))
            return 0.0;
        const QString formula = TestoCampo(indici, QStringLiteral("Formula"));
        QStringList codici;
        LeggiCodiciFormula(formula, &codici);

        // The earlier periods of the kind, newest first, read once and only when a code asks.
        std::vector<QString> precedenti;
        // Set before the query runs, so an empty result is remembered too and the query is not
        // repeated for each code.
        bool letti = false;
        const auto precedente = [&](int k) -> QString {
            if (!letti) {
                letti = true;
                TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("qPeriodi"));
                q->Close();
                q->Params.ParamByName(QStringLiteral("TipoPeriodo")).SetAsInteger(tipoPeriodo);
                q->Params.ParamByName(QStringLiteral("DataCk")).SetAsDateTime(dataRif);
                q->Open();
                try {
                    for (; !q->Eof(); q->Next())
                        precedenti.push_back(TestoCampo(q, QStringLiteral("IdPeriodo")));
                } catch (...) {
                    q->Close();
                    throw;
                }
                q->Close();
            }
            // k starts at 1 for the period just before the reference. With February and January in
            // the list, k = 1 gives February, k = 2 January and k = 3 an empty text, which the
            // caller turns into the value 0.
            return k <= static_cast<int>(precedenti.size()) ? precedenti[static_cast<std::size_t>(k - 1)] : QString();
        };

        // A value kind outside 0 to 2 leaves no column to read, so all the codes count as 0 while
        // the formula is still evaluated.
        const char *colonna = TipoValore >= 0 && TipoValore < static_cast<int>(ColonneValore.size())
                                  ? ColonneValore[static_cast<std::size_t>(TipoValore)].Saldo
                                  : nullptr;
        std::vector<double> valoriCodici;
        valoriCodici.reserve(static_cast<std::size_t>(codici.size()));
        // Declared outside the loop: a code whose Indietro is negative keeps the period of the
        // code before it, or the empty one when it comes first.
        QString periodo;
        for (const QString &codice : std::as_const(codici)) {
            const Bilancio::TRiferimentoVoce r = Bilancio::AnalizzaCodice(codice);
            if (r.Indietro == 0)
                periodo = IdPeriodo;
            else if (r.Indietro > 0)
                periodo = precedente(r.Indietro);
            double v = 0.0;
            if (colonna && !periodo.isEmpty() &&
                valori->Locate(QStringLiteral("IdModello;IdPeriodo;IdVoce"), QVariantList{IdModello, periodo, r.Voce}, {}))
                v = NumeroCampo(valori, QLatin1String(colonna));
            // Added even when nothing was found: the evaluator receives codes and values as two
            // parallel lists, so skipping one would shift the values after it.
            valoriCodici.push_back(v);
        }

        // Period counts are written into the formula text first, using the same kind and date as
        // the earlier periods; the codes stay in the text and get their values from the lists.
        const QString testo = Bilancio::SostituisciConteggiPeriodi(
            formula, [&](int n) { return ContaPeriodi(n, tipoPeriodo, dataRif); });
        double risultato = 0.0;
        if (!CalcolaEspressione(testo, codici, valoriCodici, risultato))
            return 0.0;
        return risultato;
    } catch (const std::exception &) {
        return 0.0;
    }
}

// --------------------------------------------------------------------------- print

bool TDMIBAbi::PreparaStampaBilancio(int TipoST, TDataSet *tSelezione, TDataSet *tPars)
{
    if (!tSelezione || !tPars)
        return false;
    // Tells the handler whether the progress display was started, since a failure can come before
    // it.
    bool progresso = false;
    try {
        const QString modello = TestoCampo(tPars, QStringLiteral("IdModello"));
        // -1 stands for no value kind and yields zero amounts. It stays so for a TipoST other than
        // 0 and 1; only TipoST 0 can have a reference period, and only when IdPeriodoR is filled
        // in.
        int tipoCorrente = -1, tipoRif = -1;
        bool conRiferimento = false;
        if (TipoST == 0) {
            tipoCorrente = InteroCampo(tPars, QStringLiteral("FlTipoBil"));
            tipoRif = InteroCampo(tPars, QStringLiteral("FlTipoBilR"));
            conRiferimento = !TestoCampo(tPars, QStringLiteral("IdPeriodoR")).isEmpty();
        } else if (TipoST == 1) {
            tipoCorrente = InteroCampo(tPars, QStringLiteral("FlTipoVal"));
        }

        // The model's decimals and its items in use, read once.
        int decimali = 0;
        TXlkTable *modelli = FDataSet->Lookup(QStringLiteral("lkRBModelli"));
        if (modelli->Locate(QStringLiteral("IdModello"), modello, {}))
            decimali = InteroCampo(modelli, QStringLiteral("FlNumeroDecimali"));
        // True for an item in use, that is with FlUtilizzo other than 1. Items out of use and
        // items not in the model are both skipped in the row loop.
        QHash<QString, bool> voci;
        {
            TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("qVociModello"));
            q->Close();
            q->Params.ParamByName(QStringLiteral("IdModello")).SetAsString(modello);
            q->Open();
            try {
                for (; !q->Eof(); q->Next())
                    voci.insert(TestoCampo(q, QStringLiteral("IdVoce")), InteroCampo(q, QStringLiteral("FlUtilizzo")) != 1);
            } catch (...) {
                q->Close();
                throw;
            }
            q->Close();
        }

        TXTable *lavoro = tDatiStampaBil();
        // The work table starts empty, as the loop knows only the rows it has added itself.
        if (!SvuotaTabella(*lavoro, false, true))
            return false;
        const auto campo = [lavoro](const char *nome) { return lavoro->FieldByName(QLatin1String(nome)); };
        // The work table's own amounts: the first three take the current period, those ending in P
        // the reference one.
        TField *wDare = campo("Dare"), *wAvere = campo("Avere"), *wSaldo = campo("Saldo");
        TField *wDareP = campo("DareP"), *wAvereP = campo("AvereP"), *wSaldoP = campo("SaldoP");
        const std::array<TField *, 6> valoriLavoro{wDare, wAvere, wSaldo, wDareP, wAvereP, wSaldoP};

        if (!tSelezione->Active())
            tSelezione->Open();
        tSelezione->First();
        // The selection's columns the work table has too, paired once; the values are set apart.
        std::vector<std::pair<TField *, TField *>> coppie;
        // Columns are paired by name, so a column present on one side only is ignored. The six
        // amounts are left out because a plain copy would put the selection's Dare there whatever
        // value kind was chosen.
        for (TField *f : tSelezione->Fields()) {
            TField *d = lavoro->FindField(f->FieldName());
            if (d && std::find(valoriLavoro.begin(), valoriLavoro.end(), d) == valoriLavoro.end())
                coppie.emplace_back(f, d);
        }
        TField *sVoce = tSelezione->FindField(QStringLiteral("IdVoce"));
        TField *sIndPer = tSelezione->FindField(QStringLiteral("IndPer"));
        // Without the item code no row can be matched, so the print stops here; IndPer may be
        // missing, and then each row counts as current.
        if (!sVoce)
            throw EXError(QStringLiteral("Campo IdVoce non presente nella selezione"));
        const TCampiValore corrente = CampiValore(tSelezione, tipoCorrente);
        // The reference amounts come from the same selection rows, but their kind may differ, for
        // example balance now against adjusted then.
        const TCampiValore riferimento = CampiValore(tSelezione, conRiferimento ? tipoRif : -1);

        // Each item's work row, found again by its bookmark.
        QHash<QString, TBookmark> righe;
        Ui().ProgressoInizio(QStringLiteral("Preparazione stampa in corso..."), tSelezione->RecordCount());
        progresso = true;
        int posizione = 0;
        for (; !tSelezione->Eof(); tSelezione->Next()) {
            ++posizione;
            const QString voce = sVoce->AsString();
            if (voci.value(voce, false)) {
                // IndPer tells which side a row feeds: 0 the current period, 1 the reference one.
                // Another value, or 1 without a reference period, adds no amount but still gives a
                // new item its row, with zeros.
                const int indPer = sIndPer && !sIndPer->IsNull() ? sIndPer->AsInteger() : 0;
                double d = 0, a = 0, s = 0;
                bool diRiferimento = false;
                if (indPer == 0) {
                    d = Valore(corrente.Dare);
                    a = Valore(corrente.Avere);
                    s = Valore(corrente.Saldo);
                } else if (indPer == 1 && conRiferimento) {
                    diRiferimento = true;
                    d = Valore(riferimento.Dare);
                    a = Valore(riferimento.Avere);
                    s = Valore(riferimento.Saldo);
                }
                // Rows of the same item are merged. Two current rows with Saldo 100 and 50 and a
                // reference row with 80 end as one work row with Saldo 150 and SaldoP 80, whatever
                // their order.
                const auto esistente = righe.constFind(voce);
                if (esistente != righe.constEnd()) {
                    lavoro->GotoBookmark(*esistente);
                    lavoro->Edit();
                    TField *fd = diRiferimento ? wDareP : wDare;
                    TField *fa = diRiferimento ? wAvereP : wAvere;
                    TField *fs = diRiferimento ? wSaldoP : wSaldo;
                    if (indPer == 0 || diRiferimento) {
                        // The sum is rounded to the model's decimals at each addition, not once at
                        // the end.
                        fd->SetAsFloat(Arrotonda(decimali, Valore(fd) + d));
                        fa->SetAsFloat(Arrotonda(decimali, Valore(fa) + a));
                        fs->SetAsFloat(Arrotonda(decimali, Valore(fs) + s));
                    }
                    lavoro->Post();
                } else {
                    lavoro->Append();
                    for (const auto &[da, a2] : coppie)
                        a2->SetAsVariant(da->AsVariant());
                    // Both sides are written on a new row, the unused one with 0, so later
                    // additions start from a number.
                    wDare->SetAsFloat(diRiferimento ? 0.0 : d);
                    wAvere->SetAsFloat(diRiferimento ? 0.0 : a);
                    wSaldo->SetAsFloat(diRiferimento ? 0.0 : s);
                    wDareP->SetAsFloat(diRiferimento ? d : 0.0);
                    wAvereP->SetAsFloat(diRiferimento ? a : 0.0);
                    wSaldoP->SetAsFloat(diRiferimento ? s : 0.0);
                    lavoro->Post();
                    // The bookmark is taken after the post, when the row has its place in the
                    // table.
                    righe.insert(voce, lavoro->GetBookmark());
                }
            }
            // Skipped rows advance the display too, since its total is the selection's record
            // count.
            Ui().ProgressoAvanza(posizione);
        }
        Ui().ProgressoFine();
        return true;
    } catch (const std::exception &) {
        if (progresso)
            Ui().ProgressoFine();
        // A failure between Append or Edit and Post leaves a row half written; it is cancelled so
        // the table is not left in edit state. An error in the cancel itself is dropped, as the
        // result is false already.
        if (FDatiStampaBil && (FDatiStampaBil->State() == dsEdit || FDatiStampaBil->State() == dsInsert)) {
            try {
                FDatiStampaBil->Cancel();
            } catch (const std::exception &) {
            }
        }
        return false;
    }
}
