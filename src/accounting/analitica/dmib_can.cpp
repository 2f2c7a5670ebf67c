/*
 * Builds the heads and rows of analytic movements from accounting data, numbers them, and keeps
 * the balances of the cost and revenue centres in step with them. A head gets its year and
 * protocol first, then each row takes the head's key and a sequence number, and CompletaRigo adds
 * the centre's flags and posts the row's amounts to the balances. Data goes straight into the
 * datasets held in TParametriGenAnalitica, so a failure midway leaves earlier posts in place for
 * the caller to undo. The lookups and queries are found by name in one shared definition list, and
 * the running row number and the centre cache live in the module between calls.
 */
#include "accounting/analitica/dmib_can.h"

#include "accounting/analitica/analitica_comune.h"
#include "context/contatori_protocollo.h"
#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_bcan01.h"
#include "context/config/config_ditta.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/tabella.h"
#include "data/valori_campo.h"
#include "ui/forms/messaggi.h"

#include <QPointer>

using namespace Analitica;

namespace
{
QPointer<TDMIBCan> FDMIBCan;
} // namespace

// The Nome values are the keys by which the rest of the module asks FDataSet for its datasets, as
// plain strings, so a renamed entry fails only when it is asked for and not at compile time.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetCan()
{
    using G = TGenereDatasetModulo;
    // Built once and shared by reference. In qControllaCollegamento the path runs from the row to
    // the heads whose KMovcomRif names it, then to the rows of those heads; the left joins keep a
    // record with null fields even when nothing was derived. In qRipartizioni both ends of the
    // period are included, and the order of the rules is left to the database.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "lkMastriCCR", .Genere = G::Lookup, .Tabella = "MastriCCR"},
        {.Nome = "lkContiCCR", .Genere = G::Lookup, .Tabella = "ContiCCR"},
        {.Nome = "lkTipiVociCR", .Genere = G::Lookup, .Tabella = "TipiVociCR"},
        {.Nome = "lkBudget", .Genere = G::Lookup, .Tabella = "Budget"},
        {.Nome = "tBudgetCCR", .Genere = G::TabellaClient, .Tabella = "BudgetCCR",
         .Chiave = "IdBudget;IdContoCCR;IdContoTp;IdConto;Esercizio;Mese"},
        {.Nome = "lkPeriodiRip", .Genere = G::Lookup, .Tabella = "PeriodiRip"},
        {.Nome = "lkVociCR", .Genere = G::Lookup, .Tabella = "VociCR"},
        {.Nome = "lkCommesse", .Genere = G::Lookup, .Tabella = "Commesse"},
        {.Nome = "tProtAnalitica", .Genere = G::TabellaClient, .Tabella = "ProtAnalitica", .Chiave = "Esercizio",
         .FiltroVuoto = "Esercizio = -1"},
        {.Nome = "lkMovComT", .Genere = G::Lookup, .Tabella = "MovAnaliticaT"},
        {.Nome = "qControllaCollegamento",
         .Genere = G::SQL,
         .Sql = "SELECT DISTINCT TR.DataMovimento, TR.Esercizio, TR.FlTipoMovimento, TR.Protocollo, RM.FlRibaltamento, "
                "RR.FlOriginario, RM.IdContoCCR\n"
                "FROM MovAnaliticaR RM\n"
                "INNER JOIN MovAnaliticaT TM ON TM.KMovComT = RM.KMovComT\n"
                "LEFT JOIN MovAnaliticaT TR ON TR.KMovcomRif = RM.KMovCom\n"
                "LEFT JOIN MovAnaliticaR RR ON RR.KMovComT = TR.KMovComT\n"
                "WHERE RM.KMovCom = :KMovCom"},
        {.Nome = "qRipartizioni",
         .Genere = G::SQL,
         .Sql = "SELECT R.IdConto, R.IdPeriodo, R.IdContoCCR, R.IdVoceCR, R.Parametro, \n"
                "R.Percentuale, P.DataInizio, P.DataFine\n"
                "FROM RipContiCCR R\n"
                "INNER JOIN PeriodiRip P ON P.IdPeriodo = R.IdPeriodo\n"
                "WHERE R.IdConto = :Codice\n"
                "AND P.DataInizio <= :Data AND P.DataFine >= :Data"},
    };
    return elenco;
}

TDMIBCan::TDMIBCan(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMIBCan"));
    // The database is passed as a function rather than a pointer, because SetDatabase can change
    // FDatabase after construction.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetCan(), [this] { return Database(); });
    // A head just written must be found even right after the previous search.
    FDataSet->Lookup(QStringLiteral("lkMovComT"))->SetOttimizza(false);
    // The last module made becomes the one DMIBCan() returns.
    FDMIBCan = this;
}

TDMIBCan::~TDMIBCan()
{
    // Only the registered instance clears the pointer, so destroying an older module does not
    // unregister a newer one. Clearing it here makes DMIBCan() return null from this point, before
    // the QObject part is torn down.
    if (FDMIBCan == this)
        FDMIBCan = nullptr;
    // Released by hand while the module is still whole, because the datasets hold a callback that
    // reaches Database() through this object.
    FDataSet.reset();
}

TXDatabase *TDMIBCan::Database() const { return DatabaseModulo(FDatabase); }

void TDMIBCan::SetDatabase(TXDatabase *db) { FDatabase = db; }

TDMIBCan *DMIBCan() { return FDMIBCan; }

TXlkTable *TDMIBCan::lkContiCCR() { return FDataSet->Lookup(QStringLiteral("lkContiCCR")); }
TXlkTable *TDMIBCan::lkVociCR() { return FDataSet->Lookup(QStringLiteral("lkVociCR")); }
TXlkTable *TDMIBCan::lkCommesse() { return FDataSet->Lookup(QStringLiteral("lkCommesse")); }

// --------------------------------------------------------------------------- heads and rows

void TDMIBCan::ImpostaTestaMovAnalitica(TParametriGenAnalitica &Param)
{
    // Both datasets must be assigned, and the head must already be in insert or edit state, since
    // fields are written without opening a record here. Posting is left to the caller.
    TDataSet *testa = Param.TRSMovComT;
    TDataSet *rigo = Param.TRigheCont;
    if (!testa || !rigo)
        throw EXError(QStringLiteral("Dataset non assegnato"));
    // The presence of an accounting causal decides the source of the number: with one, the head
    // repeats the protocol already given to the entry and the analytic counter is not touched.
    if (!Param.IdCausaleCont.isEmpty()) {
        // The analytic movement carries the journal entry's year and protocol.
        CopiaCampi(*rigo, *testa,
                   {"Esercizio", "Protocollo", "DataMovimento", "DataDocumento", "NumRegistro", "NumDocumento",
                    "Descrizione1", "Descrizione2", "Note", "IdContoTp", "IdConto", "IdContropartitaTp",
                    "IdContropartita", "EsercizioComp", "IdOperatore", "KMovcon"});
        return;
    }
    // The accrual year, not the year of the movement date, picks the counter. With EsercizioComp
    // 2024 the number comes from the 2024 row of ProtAnalitica and the head is filed under
    // Esercizio 2024, whatever DataMovimento says.
    const int esercizio = InteroCampo(rigo, QStringLiteral("EsercizioComp"));
    const int protocollo = CalcolaProtCommesse(FDataSet->TabellaClient(QStringLiteral("tProtAnalitica")), esercizio);
    // A movement without a protocol would be saved unnumbered: the warning has been shown, the
    // generation stops and the caller rolls back.
    if (protocollo <= 0)
        throw EAbort();
    testa->FieldByName(QStringLiteral("Esercizio"))->SetAsInteger(esercizio);
    testa->FieldByName(QStringLiteral("Protocollo"))->SetAsInteger(protocollo);
    CopiaCampi(*rigo, *testa,
               {"DataMovimento", "Descrizione1", "Descrizione2", "Note", "IdContoTp", "IdConto", "EsercizioComp",
                "IdOperatore", "KMovSim"});
    // These two flags are set only for movements numbered by the analytic counter; the branch
    // above returns before reaching them.
    testa->FieldByName(QStringLiteral("FlTipoMovimento"))->SetAsInteger(1);
    testa->FieldByName(QStringLiteral("FlTipo"))->SetAsInteger(1);
}

void TDMIBCan::ImpostaRigoMovAnalitica(TParametriGenAnalitica &Param)
{
    TDataSet *rigo = Param.TRSMovComm;
    TDataSet *cont = Param.TRigheCont;
    // The head is needed as well as the row, because its key is read from it below; it must hold
    // its KMovComT by the time rows are built.
    if (!rigo || !cont || !Param.TRSMovComT)
        throw EXError(QStringLiteral("Dataset non assegnato"));
    rigo->FieldByName(QStringLiteral("KMovComT"))
        ->SetAsInteger(InteroCampo(Param.TRSMovComT, QStringLiteral("KMovComT")));
    // Order numbers are spaced 1024 apart: with SezioneComm at 1 the row gets 1024, the next one
    // 2048. The counter belongs to the module, not to the head, so it goes on rising from row to
    // row until it is set back.
    rigo->FieldByName(QStringLiteral("NumOrdine"))->SetAsInteger(SezioneComm * 1024);
    ++SezioneComm;
    CopiaCampi(*cont, *rigo, {"DataMovimento"});
    if (!Param.IdCausaleCont.isEmpty()) {
        // Copied by hand because CopiaCampi pairs only fields of the same name, and here the
        // document date becomes the accrual date. Without a causal, DataCompetenza is left as it
        // is.
        if (TField *d = cont->FindField(QStringLiteral("DataDocumento")))
            rigo->FieldByName(QStringLiteral("DataCompetenza"))->SetAsVariant(d->AsVariant());
        CopiaCampi(*cont, *rigo,
                   {"IdContoTp", "IdConto", "Descrizione1", "Descrizione2", "Note", "IdContropartitaTp",
                    "IdContropartita", "EsercizioComp", "KMovcon"});
    } else {
        CopiaCampi(*cont, *rigo, {"IdContoTp", "IdConto", "Descrizione1", "Descrizione2", "Note", "EsercizioComp"});
    }
}

// --------------------------------------------------------------------------- protocol

int TDMIBCan::CalcolaProtCommesse(TDataSet *Tab, int Esercizio)
{
    // A null table is allowed and stands for the module's own tProtAnalitica.
    if (!Tab)
        Tab = FDataSet->TabellaClient(QStringLiteral("tProtAnalitica"));
    try {
        ApriAggiornaDataSet(*Tab);
        // The year's row must already exist: a missing year is reported and gives 0, no row is
        // created for it.
        if (!Tab->Locate(QStringLiteral("Esercizio"), Esercizio, {})) {
            MostraMessaggio(
                QStringLiteral("Protocolli contabilità analitica non trovati per l'esercizio %1").arg(Esercizio),
                mtWarning, mbOK);
            return 0;
        }
        // The number is drawn where it is stored, so that two clients never draw the same one;
        // the caller's table is read again to show it.
        auto *x = dynamic_cast<TXDataSet *>(Tab);
        // The counter is raised in the database the caller's table belongs to, when it has one;
        // the module's own is only the fallback. Otherwise the number could be drawn from a
        // different ProtAnalitica than the one just searched.
        TXDatabase *db = x && x->Database() ? x->Database() : Database();
        if (!db)
            return 0;
        return IncrementaProtocollo(
            *db, QStringLiteral("ProtAnalitica"), QStringLiteral("Progressivo"), QStringLiteral("Esercizio"),
            Esercizio, QStringLiteral("Protocolli contabilità analitica non trovati per l'esercizio %1").arg(Esercizio),
            Tab);
    } catch (const std::exception &) {
        // A standard exception becomes the result 0 without a message here, so callers must test
        // for it. The cleanup has its own guard, so that a second failure cannot replace that
        // result.
        try {
            AnnullaChiudiDataSet(*Tab);
        } catch (const std::exception &) {
        }
        return 0;
    }
}

// --------------------------------------------------------------------------- balances

bool TDMIBCan::AggiornaSaldiCommesse(TDataSet *TSaldiCommesse, const QString &TipoNew, const QString &ContoNew,
                                     const QString &TipoOld, const QString &ContoOld, const QString &ContoCCRNew,
                                     const QString &ContoCCROld, int EsercizioNew, int EsercizioOld, int MeseNew,
                                     int MeseOld, double DareNew, double AvereNew, double DareOld, double AvereOld,
                                     int FlTipoAgg)
{
    // Turns a standard exception into a warning and false, so callers have to check the result
    // rather than wait for an exception. Only the record still being edited is cancelled; a
    // reversal posted before the error stays posted.
    try {
        return EseguiAggiornaSaldiCommesse(TSaldiCommesse, TipoNew, ContoNew, TipoOld, ContoOld, ContoCCRNew,
                                           ContoCCROld, EsercizioNew, EsercizioOld, MeseNew, MeseOld, DareNew, AvereNew,
                                           DareOld, AvereOld, FlTipoAgg);
    } catch (const std::exception &e) {
        if (TSaldiCommesse && (TSaldiCommesse->State() == dsEdit || TSaldiCommesse->State() == dsInsert)) {
            try {
                TSaldiCommesse->Cancel();
            } catch (const std::exception &) {
            }
        }
        MostraMessaggio(QStringLiteral("Errore in aggiornamento saldi centri di costo/ricavo. Errore: ") +
                            TestoEccezione(e),
                        mtWarning, mbOK);
        return false;
    }
}

bool TDMIBCan::EseguiAggiornaSaldiCommesse(TDataSet *T, QString TipoNew, QString ContoNew, QString TipoOld,
                                           QString ContoOld, const QString &ContoCCRNew, const QString &ContoCCROld,
                                           int EsercizioNew, int EsercizioOld, int MeseNew, int MeseOld, double DareNew,
                                           double AvereNew, double DareOld, double AvereOld, int FlTipoAgg)
{
    if (!T)
        throw EXError(QStringLiteral("Dataset non assegnato"));
    // A company table is read again; a keyed client table reads the stored row at each locate, so
    // it is only opened when closed; a local work table is the caller's as it stands.
    const auto *tabella = dynamic_cast<TXTable *>(T);
    if (tabella && tabella->DatabaseName().compare(QLatin1String("GlobalDatabase"), Qt::CaseInsensitive) == 0)
        ApriAggiornaDataSet(*T);
    else if (!T->Active())
        T->Open();
    // Without account management, balances are kept by centre, year and month alone: 40 on one
    // account and 60 on another, same centre and month, add up to 100 on a single row. The
    // clearing must come before the comparison below, or a change of account alone would count as
    // a change of key.
    if (!ConfigDitta || !ConfigDitta->BCAN01().FlGesContoCCR()) {
        TipoNew.clear();
        ContoNew.clear();
        TipoOld.clear();
        ContoOld.clear();
    }
    const int dec = DecimaliValore();
    // True when any part of the balance key differs, which means the old and new amounts belong to
    // two different rows.
    const bool cambiata = TipoNew != TipoOld || ContoNew != ContoOld || ContoCCRNew != ContoCCROld ||
                          EsercizioNew != EsercizioOld || MeseNew != MeseOld;
    const QString chiave = QStringLiteral("IdContoCCR;IdContoTp;IdConto;Esercizio;Mese");
    // Adds to the stored value and rounds the total to the value decimals at each step, so binary
    // remainders do not build up over many updates. The record must already be in edit or insert.
    const auto somma = [T, dec](const char *campo, double valore) {
        TField *f = T->FieldByName(QLatin1String(campo));
        f->SetAsFloat(Arrotonda(dec, f->AsFloat() + valore));
    };
    // FlTipoAgg 0 adds the new amounts, 2 takes off the old ones, 1 replaces old with new. A
    // replacement passes through here only when the key changed: with an old debit of 40 and a new
    // one of 50, the old row loses 40 here and the new row gains 50 below.
    if ((FlTipoAgg == 1 && cambiata) || FlTipoAgg == 2) {
        // A reversal needs an existing row. Returning now also leaves the new amounts unposted, so
        // a replacement is not half applied.
        if (!T->Locate(chiave, QVariantList{ContoCCROld, TipoOld, ContoOld, EsercizioOld, MeseOld}, {})) {
            MostraMessaggio(QStringLiteral("Errore in storno saldi centri di costo/ricavo. Conto: ") + ContoOld +
                                QStringLiteral(" C.costo/ricavo: ") + ContoCCROld,
                            mtWarning, mbOK);
            return false;
        }
        T->Edit();
        somma("Dare", -DareOld);
        somma("Avere", -AvereOld);
        T->Post();
    }
    if (FlTipoAgg == 0 || FlTipoAgg == 1) {
        if (T->Locate(chiave, QVariantList{ContoCCRNew, TipoNew, ContoNew, EsercizioNew, MeseNew}, {})) {
            T->Edit();
        } else {
            // First movement on this key: the row is created with its full key. Debit and credit
            // are set to zero only where the new record left them null, before the amounts are
            // added.
            T->Append();
            T->FieldByName(QStringLiteral("IdContoCCR"))->SetAsString(ContoCCRNew);
            T->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(TipoNew);
            T->FieldByName(QStringLiteral("IdConto"))->SetAsString(ContoNew);
            T->FieldByName(QStringLiteral("Esercizio"))->SetAsInteger(EsercizioNew);
            T->FieldByName(QStringLiteral("Mese"))->SetAsInteger(MeseNew);
            for (const char *c : {"Dare", "Avere"})
                if (T->FieldByName(QLatin1String(c))->IsNull())
                    T->FieldByName(QLatin1String(c))->SetAsFloat(0);
        }
        somma("Dare", DareNew);
        somma("Avere", AvereNew);
        // Same key, so old and new meet on one row and one post: a stored debit of 100, with old
        // 40 and new 50, becomes 110.
        if (FlTipoAgg == 1 && !cambiata) {
            somma("Dare", -DareOld);
            somma("Avere", -AvereOld);
        }
        T->Post();
    }
    return true;
}

// --------------------------------------------------------------------------- links

bool TDMIBCan::ControllaCollegamenti(int KMovCom, bool FlMessaggi)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("qControllaCollegamento"));
    // The query is shared by every call, so it is closed before the new key is set; otherwise it
    // could still show the previous row's result.
    q->Close();
    q->Params.ParamByName(QStringLiteral("KMovCom")).SetAsInteger(KMovCom);
    q->Open();
    int originario = 0;
    try {
        if (!q->Eof()) {
            // The flag is read from the rows of the derived movement, not from the row being
            // checked. An empty result leaves 0, which means no link.
            originario = InteroCampo(q, QStringLiteral("FlOriginario"));
            if (originario != 0 && FlMessaggi) {
                // A value other than 1 or 2 still counts as a link; the message then just lacks
                // the word for its kind.
                const QString tipo = originario == 1   ? QStringLiteral("ribaltato")
                                     : originario == 2 ? QStringLiteral("ripartito")
                                                       : QString();
                MostraMessaggio(QStringLiteral("Il rigo relativo al centro di costo <") +
                                    TestoCampo(q, QStringLiteral("IdContoCCR")) + QStringLiteral("> è stato ") + tipo +
                                    QStringLiteral(" generando il movimento ") +
                                    QString::number(InteroCampo(q, QStringLiteral("Esercizio"))) + QLatin1Char('-') +
                                    QString::number(InteroCampo(q, QStringLiteral("Protocollo"))) +
                                    QStringLiteral(" del ") +
                                    FormatDateTime(QStringLiteral("dd/mm/yyyy"), DataCampo(q, QStringLiteral("DataMovimento"))) +
                                    QStringLiteral("\r\nIl movimento derivato deve essere aggiornato manualmente"),
                                mtInformation, mbOK);
            }
        }
    } catch (...) {
        // The query is closed on failure too, and the exception goes on to the caller: unlike the
        // balance update, this check does not turn errors into a result.
        q->Close();
        throw;
    }
    q->Close();
    return originario != 0;
}

// --------------------------------------------------------------------------- document-row splits

bool TDMIBCan::AggiornaContiCCRDDetDoc(TDataSet *cdsDatiCCRDetDoc, int OldRigo, int NewRigo)
{
    TDataSet *ds = cdsDatiCCRDetDoc;
    if (!ds)
        return false;
    // The same key would never leave the filter: there is nothing to move.
    if (OldRigo == NewRigo)
        return true;
    bool esito = true;
    try {
        // The filter is also the work list: changing KRigoDoc removes the record from it, so the
        // loop keeps taking the first one instead of moving forward, which would skip records.
        ds->SetFilter(QStringLiteral("KRigoDoc = ") + QString::number(OldRigo));
        ds->SetFiltered(true);
        // Each post takes the record out of the filter; more rounds than records means it did not.
        const int massimo = ds->RecordCount() + 1;
        for (int giro = 0;; ++giro) {
            ds->First();
            if (ds->Eof())
                break;
            // With 3 records the limit is 4: rounds 0 to 2 move them and round 3 finds the end. If
            // a record stays in the filter, round 4 throws instead of looping forever.
            if (giro >= massimo)
                throw EXError(QStringLiteral(": il rigo non lascia la selezione"));
            ds->Edit();
            ds->FieldByName(QStringLiteral("KRigoDoc"))->SetAsInteger(NewRigo);
            ds->Post();
        }
    } catch (const std::exception &e) {
        // Only the record being changed is undone; those already moved keep NewRigo.
        if (ds->State() == dsEdit || ds->State() == dsInsert) {
            try {
                ds->Cancel();
            } catch (const std::exception &) {
            }
        }
        MostraMessaggio(QStringLiteral("Errore in aggiornamento riferimenti ripartizione analitica") + TestoEccezione(e),
                        mtWarning, mbOK);
        esito = false;
    }
    // Runs after success and failure alike, or the caller would go on seeing only the rows of
    // OldRigo. The filter is emptied, not restored, so one set by the caller beforehand is lost.
    // An error here does not change the result.
    try {
        ds->SetFilter(QString());
        ds->SetFiltered(false);
    } catch (const std::exception &) {
    }
    return esito;
}

// --------------------------------------------------------------------------- shared by the generators

std::vector<TDMIBCan::TRegola> TDMIBCan::LeggiRipartizioni(const QString &Conto, TDateTime Data)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("qRipartizioni"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("Codice")).SetAsString(Conto);
    q->Params.ParamByName(QStringLiteral("Data")).SetAsDateTime(Data);
    q->Open();
    std::vector<TRegola> regole;
    try {
        // The rules are copied out so that the shared query can be closed before they are used. An
        // account with no rule valid at the date gives an empty list.
        for (; !q->Eof(); q->Next())
            regole.push_back({TestoCampo(q, QStringLiteral("IdContoCCR")), TestoCampo(q, QStringLiteral("IdVoceCR")),
                              NumeroCampo(q, QStringLiteral("Parametro")), NumeroCampo(q, QStringLiteral("Percentuale"))});
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
    return regole;
}

const TDMIBCan::TCentro &TDMIBCan::Centro(const QString &IdContoCCR)
{
    // A centre already looked up is served from the map, so later changes to its flags are not
    // seen while the entry stays there. The returned reference survives further insertions, but
    // not the clearing of the map.
    auto it = FCentri.find(IdContoCCR);
    if (it != FCentri.end())
        return it->second;
    TCentro c;
    TXlkTable *lk = lkContiCCR();
    if (lk->Locate(QStringLiteral("IdContoCCR"), IdContoCCR, {})) {
        c.Trovato = true;
        c.FlTipo = InteroCampo(lk, QStringLiteral("FlTipo"));
        c.FlTransitorio = InteroCampo(lk, QStringLiteral("FlTransitorio"));
        c.FlUtilizzo = InteroCampo(lk, QStringLiteral("FlUtilizzo"));
    }
    // Unknown centres are stored too, with Trovato false, so a missing code is searched only once.
    return FCentri.emplace(IdContoCCR, c).first->second;
}

// Call it after the row has its centre, account, date, year and amounts, since the balance update
// reads them back from the row. The row itself is not posted here.
bool TDMIBCan::CompletaRigo(TParametriGenAnalitica &Param, TDataSet *Rigo)
{
    if (ConfigDitta && ConfigDitta->BCAN01().FlGesCompetenza()) {
        // The accrual period comes from the accounting row when there is a causal, otherwise from
        // the head in TTesteCont; a null source leaves the row's dates alone.
        TDataSet *fonte = Param.IdCausaleCont.isEmpty() ? Param.TTesteCont : Param.TRigheCont;
        if (fonte)
            CopiaCampi(*fonte, *Rigo, {"DataInizioComp", "DataFineComp"});
    }
    const QString centro = TestoCampo(Rigo, QStringLiteral("IdContoCCR"));
    const TCentro &c = Centro(centro);
    // An unknown centre leaves both flags as they were, yet its amounts still go to the balances.
    if (c.Trovato) {
        if (c.FlTipo > 0)
            Rigo->FieldByName(QStringLiteral("FlRibaltamento"))->SetAsInteger(1);
        Rigo->FieldByName(QStringLiteral("FlRipartizione"))->SetAsInteger(c.FlTransitorio);
    }
    // A pure addition, hence type 0 with empty old values. The year comes from EsercizioComp but
    // the month from DataMovimento: a row dated 31 March with accrual year 2024 goes to month 3 of
    // 2024. A missing date gives month 0.
    return AggiornaSaldiCommesse(Param.TRSSaldiCom, TestoCampo(Rigo, QStringLiteral("IdContoTp")),
                                 TestoCampo(Rigo, QStringLiteral("IdConto")), QString(), QString(), centro, QString(),
                                 InteroCampo(Rigo, QStringLiteral("EsercizioComp")), 0,
                                 MeseDi(DataCampo(Rigo, QStringLiteral("DataMovimento"))), 0,
                                 NumeroCampo(Rigo, QStringLiteral("Dare")), NumeroCampo(Rigo, QStringLiteral("Avere")), 0, 0,
                                 0);
}
