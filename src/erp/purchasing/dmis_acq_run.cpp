// The posting run of supplier invoices, self-invoices and subcontractor invoices: the selection, the
// reservations, the checks made before anything is written, the protocols and the transaction of
// each document. The entry itself is written by the steps of dmis_acq_righe.cpp and
// dmis_acq_scadenze.cpp.
#include "erp/purchasing/dmis_acq.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/moduli.h"
#include "context/record_ditta.h"
#include "context/routine_dataset.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_registri.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/xdataset.h"
#include "platform/programmi.h"
#include "ui/forms/finestra_principale.h"
#include "ui/forms/messaggi.h"

#include <cmath>

namespace
{
// The three kinds of document the run posts: the head table, the totals table and the key name
// reach SQL only from here.
struct TTriplaAcq {
    // The number the caller passes in TipoDoc; ContabilizzaFatturaAcq refuses a number that has no
    // row in the table below.
    int TipoDoc;
    const char *Testa, *Totali, *Chiave;
};
// The type number also steers code elsewhere: 11 makes the run fill in datasets the caller left
// null, and 21 adds a condition on KRifFattAcq to the selection. A new row here therefore has to
// come with its own datasets in the parameters.
constexpr TTriplaAcq TripleAcq[] = {
    {11, "FattureForTeste", "FattureForTot", "KFattForT"},
    {13, "FattureAutTeste", "FattureAutTot", "KFattAutT"},
    {21, "CLVFattureTeste", "CLVFattureTot", "KFattureTT"},
};

// Returns null for a type that is not in the table. The caller must test for that before it copies
// the three names into its parameters.
const TTriplaAcq *TriplaAcq(int tipoDoc)
{
    for (const TTriplaAcq &t : TripleAcq)
        if (t.TipoDoc == tipoDoc)
            return &t;
    return nullptr;
}

// The run's own lookups: the chart of accounts, payments, currencies, VAT codes, the purchase
// causals (the default of the purchase-invoice case) and the VAT-settlement years.
const std::vector<TDefDatasetModulo> &DefinizioniRunAcq()
{
    // Built on the first call and shared from then on, so the returned reference stays valid for
    // the life of the program.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "lkPianoContiRunAcq", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "PianoConti"},
        {.Nome = "lkPagamentiRunAcq", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "Pagamenti"},
        {.Nome = "lkDiviseRunAcq", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "Divise"},
        {.Nome = "lkCausaliFattForRunAcq", .Genere = TGenereDatasetModulo::Lookup, .Tabella = "CausaliFattFor"},
        {.Nome = "tProtIvaBaseRunAcq", .Genere = TGenereDatasetModulo::TabellaClient, .Tabella = "ProtIVABase",
         .Chiave = "Anno", .FiltroVuoto = "Anno = -1"},
        {.Nome = "qReverseChargeRunAcq", .Genere = TGenereDatasetModulo::Query},
    };
    return elenco;
}

// A column the dataset lacks reads as 0, so the same code can read heads of different tables. The
// price is that a missing column and a stored zero look alike to the caller.
int IntCampo(TDataSet *ds, const char *nome)
{
    TField *f = ds->FindField(QLatin1String(nome));
    return f ? f->AsInteger() : 0;
}
// A missing column gives an empty string, which the callers treat like an empty value.
QString TestoCampoAcq(TDataSet *ds, const char *nome)
{
    TField *f = ds->FindField(QLatin1String(nome));
    return f ? f->AsString() : QString();
}
// A missing or null date becomes 0, so callers test for presence with "greater than 0" instead of
// asking about null.
TDateTime DataCampoAcq(TDataSet *ds, const char *nome)
{
    TField *f = ds->FindField(QLatin1String(nome));
    return f && !f->IsNull() ? f->AsDateTime() : TDateTime(0);
}
// A missing column reads as 0.0. The exchange-rate check relies on this: a rate of 0 is taken as
// absent.
double NumeroCampoAcq(TDataSet *ds, const char *nome)
{
    TField *f = ds->FindField(QLatin1String(nome));
    return f ? f->AsFloat() : 0.0;
}
// A column the dataset does not have is skipped without an error, so a misspelt name here goes
// unnoticed: nothing is written and nothing is reported.
void ImpostaCampoAcq(TDataSet *ds, const char *nome, const QVariant &valore)
{
    if (TField *f = ds->FindField(QLatin1String(nome)))
        f->SetValue(valore);
}

QString DataTesto(TDateTime d) { return FormatDateTime(QStringLiteral("dd/mm/yyyy"), d); }

// Gives 0 both when the setting has no value and when there is no company configuration. The
// callers in this run treat 0 as the feature being off: no split payment, no check of protocol
// dates, no VAT moved to the previous month.
int ConfigAcq(const char *modulo, const char *nome)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QStringLiteral("01"), QLatin1String(nome), 0)
                       : 0;
}

// Puts the WHERE line of a selection statement, its other lines as the statement has them.
void SostituisciWhere(TXQuery *q, const QString &where)
{
    // Works on a copy of the statement's lines and replaces the first one that begins with WHERE,
    // whatever its case or indentation. The statement must keep its whole condition on that one
    // line: a continuation line would survive and be joined to the new condition.
    QStringList righe = q->SQL();
    bool trovata = false;
    for (QString &r : righe)
        if (r.trimmed().startsWith(QLatin1String("WHERE "), Qt::CaseInsensitive)) {
            r = QStringLiteral("WHERE ") + where;
            trovata = true;
            break;
        }
    // Going on without a WHERE line would open the statement unfiltered and hand the run documents
    // the user did not ask for, so the selection stops here.
    if (!trovata)
        throw EXError(QStringLiteral("Istruzione di selezione senza condizione WHERE"));
    // The same query object is used again by later runs, so it may still be open with the previous
    // selection when its text is replaced.
    q->Close();
    q->SetSQL(righe);
}

// Puts the run-in-progress flag back whatever way the run ends.
struct TInCorsoAcq {
    // A reference to the module's own flag, so the module must outlive this object. The destructor
    // resets it on the early returns and on exceptions as well as at the normal end.
    bool &Flag;
    explicit TInCorsoAcq(bool &f) : Flag(f) { Flag = true; }
    ~TInCorsoAcq() { Flag = false; }
};
}  // namespace

void TDMISAcq::AggiungiRisultato(const QString &Riga) { Risultato.Add(Riga); }

// Describes the row TTeste stands on at the moment of the call, for example "Documento:
// 2024-FA-15" for year 2024, causal FA and number 15. The head must already be located, otherwise
// the text names another document; with the table closed only the bare label is returned.
QString TDMISAcq::PrefissoDocumento() const
{
    TDataSet *t = _Parametri.TTeste;
    if (!t || !t->Active())
        return QStringLiteral("Documento: ");
    return QStringLiteral("Documento: ") + QString::number(IntCampo(t, "Anno")) + QLatin1Char('-') +
           TestoCampoAcq(t, "IdCausale") + QLatin1Char('-') + QString::number(IntCampo(t, "Numero"));
}

// Created on first use and kept for later runs. The connection is handed over as a function, not
// as a pointer fixed at creation.
TDatasetModulo &TDMISAcq::DatasetRun()
{
    if (!FDatasetRun)
        FDatasetRun = std::make_unique<TDatasetModulo>(this, DefinizioniRunAcq(), [this] { return Database(); });
    return *FDatasetRun;
}

void TDMISAcq::SvuotaTabellaSimulazione()
{
    // The work table is made from its dictionary descriptor the first time, emptied afterwards.
    TDataSet *tmp = FDataSet->DataSet(QStringLiteral("tmpMovCon"));
    // The dataset that reads the work table is closed before the table is made or emptied. It
    // stays closed on return, so the caller has to open it again.
    tmp->Close();
    TXTable lavoro;
    lavoro.SetDatabase(FDataSet->Connessione(QStringLiteral("LocalDatabase")));
    lavoro.SetTableName(QStringLiteral("t_FattureForMovCont"));
    if (!lavoro.Database() || !SvuotaTabella(lavoro, false, false))
        throw EXError(QStringLiteral("Tabella di simulazione non disponibile"));
}

TXlkTable *TDMISAcq::LkPianoContiAcq() { return DatasetRun().Lookup(QStringLiteral("lkPianoContiRunAcq")); }

// Lists the datasets a definitive posting works on. ContabilizzaDocumento reopens them before its
// transaction, and ChiudiTransazione cancels their pending edits before a rollback, so a new
// dataset written by the posting steps must be added here to get both. Entries may be null, and
// both users test for it.
QList<TDataSet *> TDMISAcq::TabelleContabilizzazione() const
{
    QList<TDataSet *> r;
    // A name the module does not know is left out of the list instead of failing.
    for (const char *nome :
         {"TRSMovConT", "trsMovCon", "TRSMovIvaT", "TRSMovIva", "TRSContiSaldi", "TRSScadenze", "TRSProgrIva",
          "TRSProgrCliFor", "TRSProtCont", "TRSProtIva", "TRSProtPart", "TRSMovComm", "TRSMovComT", "TRSScadenzeNew",
          "TRSSaldiCom", "TRSLettereIntentoDoc"})
        if (TDataSet *d = FDataSet->DataSet(QLatin1String(nome)))
            r << d;
    // The transit movements exist only where simplified cash accounting writes them.
    if (IsContabilitaSemplificataCassa())
        r << FDataSet->DataSet(QStringLiteral("TRSCSMovimentiTransitori"));
    if (_Parametri.TRSFattureT)
        r << _Parametri.TRSFattureT;
    // The caller may pass the same dataset as TRSFattureT and TTeste; the test keeps it from being
    // listed twice.
    if (_Parametri.TTeste && !r.contains(_Parametri.TTeste))
        r << _Parametri.TTeste;
    if (ModuloAttivo(QStringLiteral("BNAP"))) {
        r << FDataSet->DataSet(QStringLiteral("TRSNAPMovimentiT"));
        r << FDataSet->DataSet(QStringLiteral("TRSNAPMovimentiD"));
    }
    return r;
}

// Commits or rolls back the document's transaction. With no transaction open there is nothing to
// do and the answer is true. A database error is shown to the user and returned as false, so the
// caller must look at the result: after a failed commit no exception arrives by itself.
bool TDMISAcq::ChiudiTransazione(bool Commit)
{
    try {
        TXDatabase *db = Database();
        if (!db || !db->InTransaction())
            return true;
        if (Commit) {
            db->Commit();
        } else {
            // Pending edits are cancelled before the rollback, so no dataset stays in edit or
            // insert state holding values of the failed document when the next one begins.
            for (TDataSet *d : TabelleContabilizzazione())
                if (d && d->Active() && (d->State() == dsEdit || d->State() == dsInsert))
                    d->Cancel();
            db->Rollback();
        }
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// Builds one condition from the filters and puts it into both the selection and the totals query,
// so the two cover the same documents. Both statements must use the alias T for the head, and TS
// wherever the movement type is filtered. Errors pass to the caller, which shows them and ends the
// run.
void TDMISAcq::ImpostaSelezione()
{
    TXDatabase *db = Database();
    const TParamContabilizzaAcq &p = _Parametri;
    // Each piece ends in " AND ", and this first one is present whatever the filters, so the text
    // is never empty when the last " AND " is cut off. Documents already marked as posted stay out
    // of the run.
    QString w = QStringLiteral(" T.FlContab = 0 AND ");
    if (p.TipoDoc == 21)
        w += QStringLiteral(" T.KRifFattAcq = 0 AND ");
    const auto intero = [&w](const char *testo, int valore) {
        w += QLatin1String(testo) + QString::number(valore) + QStringLiteral(" AND ");
    };
    if (p.AnnoDa != 0)
        intero(" T.Anno >= ", p.AnnoDa);
    if (p.AnnoA != 0)
        intero(" T.Anno <= ", p.AnnoA);
    // Series 0 is a valid series, so an unset limit is negative here, while for years and numbers
    // 0 means no limit. SerieDa = 0 with SerieA = 0 selects series 0 alone.
    if (p.SerieDa >= 0)
        intero(" T.Serie >= ", p.SerieDa);
    if (p.SerieA >= 0)
        intero(" T.Serie <= ", p.SerieA);
    if (p.NumeroDa != 0)
        intero(" T.Numero >= ", p.NumeroDa);
    if (p.NumeroA != 0)
        intero(" T.Numero <= ", p.NumeroA);
    // A date of 0 means no limit. The literal is formatted by the connection, so it follows the
    // form that database expects.
    if (p.DataDa > 0)
        w += QStringLiteral(" T.DataDocumento >= ") + db->FormatDataSQL(p.DataDa) + QStringLiteral(" AND ");
    if (p.DataA > 0)
        w += QStringLiteral(" T.DataDocumento <= ") + db->FormatDataSQL(p.DataA) + QStringLiteral(" AND ");
    // An empty text leaves its filter out. Other values pass through QuotedStrN, because they
    // become part of the statement text and are not bound as parameters.
    const auto testo = [&w](const char *t, const QString &valore) {
        if (!valore.isEmpty())
            w += QLatin1String(t) + QuotedStrN(valore) + QStringLiteral(" AND ");
    };
    testo(" T.IdCausale >= ", p.IdCausaleDa);
    testo(" T.IdCausale <= ", p.IdCausaleA);
    testo(" TS.IdTipoMovimento = ", p.IdTipoMovimento);
    testo(" T.IdFornitore >= ", p.IdContoDa);
    testo(" T.IdFornitore <= ", p.IdContoA);
    // Cuts the five characters of the final " AND ": " T.FlContab = 0 AND " becomes " T.FlContab =
    // 0". A piece added above with a different ending would lose part of its own condition here.
    w.chop(5);
    SostituisciWhere(p.qSel, w);
    SostituisciWhere(p.qTotali, w);
    p.qSel->Open();
    p.qTotali->Open();
    // Read through at once: a statement left half-read would hold the company's read snapshot for
    // the whole run and keep the journal of every document's writes from being checkpointed.
    p.qSel->Last();
    p.qTotali->Last();
}

// Runs in phases: complete the parameters, select, reserve every document, post them one at a
// time, recompute the suppliers' balances, release the reservations. False means that something
// failed, yet other documents may have been posted all the same. NumCont is only increased, so the
// caller sets its starting value. The early returns leave _Risultato, _Esercizio, _ProtDa and
// _ProtA as they were.
bool TDMISAcq::ContabilizzaFatturaAcq(const TParamContabilizzaAcq &Parametri, TStringList &_Risultato,
                                      int &_Esercizio, int &_ProtDa, int &_ProtA, int &NumCont,
                                      QString &NumUltMovCon)
{
    // The run keeps its state in the module: a second run while one is asking its questions would
    // mix the two documents' numbers.
    if (FContabilizzazioneInCorso) {
        MostraMessaggio(QStringLiteral("Contabilizzazione già in corso"), mtWarning, mbOK);
        return false;
    }
    // Set only after the test above. If it came first, a refused second call would clear the flag
    // of the run still in progress when it returned.
    TInCorsoAcq inCorso(FContabilizzazioneInCorso);

    // The run completes and changes this copy; the caller's parameters stay as they were passed.
    _Parametri = Parametri;
    const TTriplaAcq *tripla = TriplaAcq(Parametri.TipoDoc);
    if (!tripla) {
        MostraMessaggio(QStringLiteral("Tipo documento <%1> non contabilizzabile").arg(Parametri.TipoDoc), mtWarning,
                        mbOK);
        return false;
    }
    // These names are overwritten even if the caller had filled them, so the SQL built later from
    // table and key names uses the fixed table's values.
    _Parametri.TabellaTesta = QLatin1String(tripla->Testa);
    _Parametri.TabellaTotali = QLatin1String(tripla->Totali);
    _Parametri.KTesta = QLatin1String(tripla->Chiave);
    // The purchase-invoice case has the module's own datasets; the other kinds bring theirs.
    if (Parametri.TipoDoc == 11) {
        // Fills a field only when the caller left it null. The cast goes to the field's own
        // pointer type, so a dataset of another class leaves the field null, and the check below
        // then names it if the run cannot do without it.
        auto predefinito = [this](auto *&campo, const char *nome) {
            if (!campo)
                campo = dynamic_cast<std::remove_reference_t<decltype(*campo)> *>(
                    FDataSet->DataSet(QLatin1String(nome)));
        };
        predefinito(_Parametri.TTeste, "tFattureForTeste");
        predefinito(_Parametri.TRSFattureT, "trsFattForT");
        predefinito(_Parametri.qSel, "qSel");
        predefinito(_Parametri.qTotali, "qTotali");
        predefinito(_Parametri.qRate, "qRate");
        predefinito(_Parametri.qRateS, "qRateS");
        predefinito(_Parametri.qDatiRigheF, "qDatiRigheF");
        predefinito(_Parametri.qRigheFCCR, "qRigheFCCR");
        predefinito(_Parametri.cdsTotIvaInd, "cdsTotIvaInd");
        if (!_Parametri.LkTabellaTesta)
            _Parametri.LkTabellaTesta = FDataSet->Lookup(QStringLiteral("lkFattureForTeste"));
        if (!_Parametri.LkTabellaCausali)
            _Parametri.LkTabellaCausali = DatasetRun().Lookup(QStringLiteral("lkCausaliFattForRunAcq"));
    }
    // The missing pieces are gathered first, so that one message names them all.
    QStringList mancanti;
    if (!_Parametri.TTeste)
        mancanti << QStringLiteral("TTeste");
    if (!_Parametri.qSel)
        mancanti << QStringLiteral("qSel");
    if (!_Parametri.qTotali)
        mancanti << QStringLiteral("qTotali");
    if (!_Parametri.qRate)
        mancanti << QStringLiteral("qRate");
    if (!_Parametri.qRateS)
        mancanti << QStringLiteral("qRateS");
    if (!_Parametri.LkTabellaCausali)
        mancanti << QStringLiteral("LkTabellaCausali");
    if (!mancanti.isEmpty()) {
        MostraMessaggio(QStringLiteral("Parametri di contabilizzazione incompleti: ") + mancanti.join(QStringLiteral(", ")),
                        mtWarning, mbOK);
        return false;
    }
    // Tested once for the whole run: the document steps below use Cge() without testing it again.
    IServiziContabilita *servizi = ServiziContabilita();
    if (!servizi || !servizi->Cge()) {
        MostraMessaggio(QStringLiteral("Contabilità generale non disponibile: contabilizzazione impossibile"),
                        mtWarning, mbOK);
        return false;
    }

    Risultato.Clear();
    ListaConti.Clear();
    // ProtDa at 0 means that no accounting number has been taken yet; NumeraProtocolli relies on
    // it to recognise the first one.
    Esercizio = ProtDa = ProtA = 0;
    FlDef = _Parametri.FlDefinitiva;
    // The question about reusing an old protocol is asked again for each document concerned until
    // the user gives an answer "to all". The reset here keeps that answer from carrying over into
    // the next run.
    FChiediRiutilizzo = true;
    FRiutilizzaProtocollo = false;
    TuttiOK = true;

    TXDatabase *db = Database();
    try {
        ImpostaSelezione();
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
    TXQuery *qSel = _Parametri.qSel;
    // An empty selection is not an error: the user is told and the result is true.
    if (qSel->IsEmpty()) {
        MostraMessaggio(QStringLiteral("Nessun documento trovato"), mtInformation, mbOK);
        return true;
    }
    // A simulation writes its lines to tmpMovCon, so the table is emptied at the start to keep out
    // the lines of an earlier simulation, then opened for the documents that follow.
    if (!FlDef) {
        try {
            TDataSet *tmp = FDataSet->DataSet(QStringLiteral("tmpMovCon"));
            SvuotaTabellaSimulazione();
            tmp->Close();
            tmp->Open();
        } catch (const std::exception &) {
            return true;
        }
    }

    ProtCont = 0;
    Contatore = 0;
    if (ProcCursoreAttesa)
        ProcCursoreAttesa(true);
    // The keys are copied now, so the release at the end does not depend on where qSel stands or
    // on whether it is still open.
    QStringList chiavi;
    for (qSel->First(); !qSel->Eof(); qSel->Next())
        chiavi << qSel->FieldByName(_Parametri.KTesta)->AsString();
    const auto rilascia = [&] {
        for (const QString &k : chiavi)
            db->Rilascia(_Parametri.TabellaTesta, _Parametri.Programma, k);
    };
    rilascia();
    bool esito = true;
    bool prenotati = true;
    // All the documents are reserved before the first one is posted. A single refusal stops the
    // run while nothing has been written, instead of halfway through the selection. A simulation
    // reserves nothing.
    if (FlDef) {
        for (qSel->First(); !qSel->Eof(); qSel->Next()) {
            bool preso = false;
            QString motivo;
            try {
                preso = db->Prenota(_Parametri.TabellaTesta, _Parametri.Programma,
                                    qSel->FieldByName(_Parametri.KTesta)->AsString());
            } catch (const std::exception &e) {
                // An error while reserving counts as a refusal; its text is added after the
                // general message so the user sees the cause.
                motivo = TestoEccezione(e);
            }
            if (!preso) {
                Risultato.Add(QStringLiteral("Attenzione, il documento <") + QString::number(IntCampo(qSel, "Anno")) +
                              QLatin1Char('/') + QString::number(IntCampo(qSel, "Serie")) + QLatin1Char('/') +
                              QString::number(IntCampo(qSel, "Numero")) +
                              QStringLiteral("> è attualmente in uso da un altro utente.\n"
                                             "La contabilizzazione al momento non può essere effettuata."));
                if (!motivo.isEmpty())
                    Risultato.Add(motivo);
                prenotati = false;
                esito = false;
                // The documents reserved before this one are freed by the common release at the
                // end of the run.
                break;
            }
        }
    }

    if (prenotati) {
        IFinestraPrincipale *finestra = FinestraPrincipale();
        // Counted by walking the rows, which gives the progress bar its full length; the loop
        // below then starts again from the first row.
        int totale = 0;
        for (qSel->First(); !qSel->Eof(); qSel->Next())
            ++totale;
        if (finestra)
            finestra->InizializzaProgressBar(totale, QStringLiteral("Elaborazione in corso. Attendere..."));
        int fatti = 0;
        for (qSel->First(); !qSel->Eof(); qSel->Next()) {
            // A failed document does not stop the others. It has undone its own work, and the only
            // trace it leaves here is the false result of the run.
            if (!ContabilizzaDocumento(NumCont, NumUltMovCon))
                esito = false;
            ++fatti;
            if (finestra)
                finestra->PosizioneProgressBar(fatti);
        }
        if (finestra)
            finestra->ChiudiProgressBar();
        // Balances are recomputed after the last document and once per supplier, since ListaConti
        // holds no duplicates: ten invoices of one supplier cost one calculation. A simulation has
        // changed no balance.
        if (FlDef)
            for (int i = 0; i < ListaConti.Count(); ++i) {
                TCalcolaSaldiCF saldi;
                // Splits what ContabilizzaDocumento joined: "FO00123" gives type "FO" and account
                // "00123". This holds only while account types are exactly two characters long.
                saldi.IdContoTp = ListaConti[i].left(2);
                saldi.IdConto = ListaConti[i].mid(2);
                saldi.FlDefinitivo = true;
                bool riuscito = true;
                try {
                    // A negative result and an exception are both reported as a line of the
                    // results. The documents are already committed by now, so the run's own result
                    // is left as it is.
                    riuscito = CalcolaSaldiCF(saldi, ApplConfig.FlGesSaldiCliFor) >= 0;
                } catch (const std::exception &) {
                    riuscito = false;
                }
                if (!riuscito)
                    Risultato.Add(QStringLiteral("Conto: ") + saldi.IdContoTp + QLatin1Char('-') + saldi.IdConto +
                                  QStringLiteral(" : Errore in calcolo saldi progressivi"));
            }
        _Esercizio = Esercizio;
        _ProtDa = ProtDa;
        _ProtA = ProtA;
        if (TDataSet *tmp = FDataSet->DataSet(QStringLiteral("tmpMovCon")); tmp && !FlDef)
            tmp->Close();
    }
    if (ProcCursoreAttesa)
        ProcCursoreAttesa(false);
    // The text is copied out before the module's list is cleared below; after that the caller's
    // list is the only one holding the messages.
    _Risultato.SetText(Risultato.Text());
    rilascia();
    Risultato.Clear();
    ListaConti.Clear();
    return esito;
}

// Makes the checks and asks the questions that need nothing written, so that no transaction stays
// open while a dialog waits. False means the document is refused, with the reason in Risultato.
// True with Collegato set means it was tied to an existing entry and is finished; plain true means
// it can be posted. On the way it fills the members that numbering and the posting steps read, so
// it must run before them.
bool TDMISAcq::ControlliDocumento(bool &Collegato, QString &NumUltMovCon)
{
    TDataSet *testa = _Parametri.TTeste;
    TXDatabase *db = Database();
    IDMIBCge *cge = ServiziContabilita()->Cge();
    const QString prefisso = PrefissoDocumento();
    // Records the reason under the document's name and returns false, so a check can refuse and
    // leave in one statement.
    const auto fallisce = [this, &prefisso](const QString &motivo) {
        Risultato.Add(prefisso + QStringLiteral(" : ") + motivo);
        return false;
    };
    Collegato = false;
    IdFornitoreTp = TestoCampoAcq(testa, "IdFornitoreTp");
    // A head without an account type is taken as a supplier account, and the lookup in the chart
    // of accounts further down uses this value.
    if (IdFornitoreTp.isEmpty())
        IdFornitoreTp = QStringLiteral("FO");
    IdFornitore = TestoCampoAcq(testa, "IdFornitore");

    // The supplier's document already in a VAT register: asked before the document's transaction.
    TXSQLDataSet *check = FDataSet->SQL(QStringLiteral("XSQLCheckIva"));
    check->Close();
    check->Params.ParamByName(QStringLiteral("IdContoTp")).SetAsString(QStringLiteral("FO"));
    check->Params.ParamByName(QStringLiteral("IdConto")).SetAsString(IdFornitore);
    check->Params.ParamByName(QStringLiteral("DataDocumento")).SetAsDateTime(DataCampoAcq(testa, "DataDocEsterno"));
    check->Params.ParamByName(QStringLiteral("NumDocumento")).SetAsString(TestoCampoAcq(testa, "NumDocEsterno"));
    check->Open();
    if (!check->IsEmpty()) {
        // Read before the dataset is closed, because the values are still needed after the user
        // has answered.
        const int kMovCon = IntCampo(check, "KMovCon");
        const int numRegistro = IntCampo(check, "NumRegistro");
        const int nReg = IntCampo(check, "NRegistrazione");
        const int eseTrovato = IntCampo(check, "Esercizio");
        const int protTrovato = IntCampo(check, "Protocollo");
        check->Close();
        // Any answer other than Yes, closing the dialog included, refuses the document and names
        // the register and number where it was found.
        if (MostraMessaggio(prefisso + QStringLiteral(" già presente in contabilità. Proseguo ? "), mtWarning,
                            mbYes | mbNo) != mrYes)
            return fallisce(QStringLiteral("già presente su registro Iva ") + QString::number(numRegistro) +
                            QLatin1Char('/') + QString::number(nReg));
        // Linking is offered only in a definitive run, since it writes to the head. After a No the
        // document goes on through the normal checks and is posted as a new entry.
        if (FlDef && MostraMessaggio(QStringLiteral("Si desidera collegare il documento al movimento contabile ? "),
                                     mtWarning, mbYes | mbNo, 1) == mrYes) {
            // A short transaction of its own, as the posting transaction has not begun yet. Only
            // the head changes: it takes the key and VAT number of the entry found and is marked
            // as posted, so the next selection leaves it out.
            db->StartTransaction();
            try {
                testa->Edit();
                ImpostaCampoAcq(testa, "KMovConDoc", kMovCon);
                ImpostaCampoAcq(testa, "FlContab", 1);
                ImpostaCampoAcq(testa, "NRegistrazione", nReg);
                ImpostaCampoAcq(testa, "NRegistrazioneCEE", 0);
                ImpostaCampoAcq(testa, "ProtocolloPart", 0);
                ImpostaCampoAcq(testa, "KEffetto", 0);
                ImpostaCampoAcq(testa, "RifEffetti", QString());
                testa->Post();
                db->Commit();
            } catch (...) {
                // Edit or Post may be what failed, so the state is tested before cancelling. The
                // error then travels on to ContabilizzaDocumento, which reports it.
                if (testa->State() == dsEdit)
                    testa->Cancel();
                db->Rollback();
                throw;
            }
            NumUltMovCon = QStringLiteral("Registrazione: ") + QString::number(eseTrovato) + QLatin1Char('/') +
                           QString::number(protTrovato) + QStringLiteral(" - Protocollo Iva: ") + QString::number(nReg);
            // Tells the caller to stop here with success: no protocol is taken and the document is
            // not added to NumCont.
            Collegato = true;
            return true;
        }
    } else {
        check->Close();
    }

    const TDateTime dataDoc = DataCampoAcq(testa, "DataDocumento");
    QString msg;
    // A negative result means the date is refused, and msg then holds the reason.
    if (cge->ControlloDataMC(dataDoc, msg, false) < 0) {
        Risultato.Add(prefisso + QStringLiteral(" : ") + msg);
        return false;
    }
    // Emptied first so that nothing of the previous document's accounting year remains in it.
    DatiEsercizio = TDatiProtCont();
    if (!cge->LeggiDatiEsercizio(dataDoc, DatiEsercizio, false))
        return fallisce(QStringLiteral("Esercizio contabile non trovato"));

    // The settings come in two steps: the document's causal gives the register and the code of an
    // accounting causal, and that second causal gives the flags of the entry. Both lookups must
    // stay on their rows until the members below have been read.
    TXlkTable *causali = _Parametri.LkTabellaCausali;
    if (!causali->Active())
        causali->Open();
    if (!causali->Locate(QStringLiteral("IdCausale"), TestoCampoAcq(testa, "IdCausale"), {}))
        return fallisce(QStringLiteral("Causale non esistente"));
    TXlkTable *causaliCont = cge->lkCausaliCont();
    const QString causaleCont = TestoCampoAcq(causali, "IdCausaleCont");
    if (!causaliCont->Active())
        causaliCont->Open();
    if (causaleCont.isEmpty() || !causaliCont->Locate(QStringLiteral("IdCausale"), causaleCont, {}))
        return fallisce(QStringLiteral("Causale contabile non esistente"));
    TipoRegistro = IntCampo(causali, "FlTipoRegistro");
    NumRegistro = IntCampo(causali, "SerieRegistro");
    Scorporo = IntCampo(causali, "FlScorporo") == 1;
    IdCausale = causaleCont;
    FlGenPartite = IntCampo(causali, "FlGenPartite") == 1;
    TipoDocumento = IntCampo(causaliCont, "FlTipoDocumento");
    FlPercipiente = IntCampo(causaliCont, "FlPercepente") == 1;
    FlRateiRisconti = IntCampo(causaliCont, "FlRateiRisconti") == 1;
    FlCompBudget = IntCampo(causaliCont, "FlCompBudget") == 1;
    FlCompetenza = IntCampo(causaliCont, "FlEsercizioPrec") == 1;
    // Any sign other than "D", an empty one included, counts as credit, so exactly one of the two
    // flags is true.
    FlDare = TestoCampoAcq(causaliCont, "Segno") == QLatin1String("D");
    FlAvere = !FlDare;
    FlPartite = IntCampo(causaliCont, "FlPartite");
    FlCommesse = IntCampo(causaliCont, "FlContCosto") == 1;
    FlFatturaCEE = IntCampo(causaliCont, "FlFatturaCEE");
    NumRegistroCEE = IntCampo(causaliCont, "NumRegistroCEE");

    // Split payment: purchases under the setting, in the purchase register, of a supplier that
    // falls under it at the date of its document.
    const int modoSplit = ConfigAcq("BCGE", "FlSplitPayment");
    FSplitPayment = false;
    if ((modoSplit == 2 || modoSplit == 3) && TipoRegistro == 4) {
        IServiziRegistri *registri = ServiziRegistri();
        // If the register services are not available the document is treated as outside split
        // payment.
        FSplitPayment = registri &&
                        registri->CheckDataInSplitPayment(IdFornitoreTp, IdFornitore, DataCampoAcq(testa, "DataDocEsterno"));
    }

    const QString chiave = testa->FieldByName(_Parametri.KTesta)->AsString();
    // With this value the document needs at least one VAT total whose code has FlLiquidazione = 2;
    // otherwise it is refused before any number is used. Table and key names are joined into the
    // text because they cannot be bound, while the document's key is a parameter.
    if (FlFatturaCEE == 2) {
        TXQuery *q = DatasetRun().Query(QStringLiteral("qReverseChargeRunAcq"));
        q->Close();
        q->SetSQL(QStringLiteral("SELECT COUNT(*) AS NumCodici\nFROM ") + _Parametri.TabellaTotali +
                  QStringLiteral(" T\nINNER JOIN AliquoteIVA A ON ( A.IdIva = T.Codice )\nWHERE T.") + _Parametri.KTesta +
                  QStringLiteral(" = :Chiave AND T.TipoRecord = 'IVA' AND A.FlLiquidazione = 2"));
        q->ParamByName(QStringLiteral("Chiave"))->SetAsInteger(chiave.toInt());
        q->Open();
        const int codici = IntCampo(q, "NumCodici");
        q->Close();
        if (codici == 0)
            return fallisce(QStringLiteral("il documento non contiene codici Iva soggetti al reverse charge e non sarà "
                                           "contabilizzato"));
    }

    // Type 0 means that the causal uses no VAT register. NumeraProtocolli and
    // ControllaDateProtocolli make the same test, and the three have to agree.
    if (TipoRegistro != 0) {
        TDataSet *protBase = DatasetRun().DataSet(QStringLiteral("tProtIvaBaseRunAcq"));
        TDataSet *prot = FDataSet->DataSet(QStringLiteral("tProtIva"));
        if (!cge->ControlloDataIva(protBase, prot, dataDoc, TipoRegistro, NumRegistro, msg, false)) {
            Risultato.Add(prefisso + QStringLiteral(" : ") + msg);
            return false;
        }
    }

    TXlkTable *conti = LkPianoContiAcq();
    if (!conti->Active())
        conti->Open();
    if (!conti->Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{IdFornitoreTp, IdFornitore}, {}))
        return fallisce(QStringLiteral("Fornitore non esistente"));
    // State 9 marks a blocked account: it exists, but nothing may be posted to it.
    if (IntCampo(conti, "IdStato") == 9)
        return fallisce(QStringLiteral("Fornitore bloccato"));
    TXlkTable *pagamenti = DatasetRun().Lookup(QStringLiteral("lkPagamentiRunAcq"));
    if (!pagamenti->Active())
        pagamenti->Open();
    if (!pagamenti->Locate(QStringLiteral("IdPagamento"), TestoCampoAcq(testa, "IdPagamento"), {}))
        return fallisce(QStringLiteral("Pagamento errato"));
    const QString divisa = TestoCampoAcq(testa, "IdDivisa");
    // A rate and its date are required only for a currency other than the euro. The comparison
    // ignores case, so a code typed in small letters is not mistaken for a foreign currency.
    if (divisa.compare(ApplConfig.DivisaEuro, Qt::CaseInsensitive) != 0) {
        if (NumeroCampoAcq(testa, "Cambio") == 0)
            return fallisce(QStringLiteral("Cambio assente"));
        if (!(DataCampoAcq(testa, "DataCambio") > 0))
            return fallisce(QStringLiteral("Data cambio assente"));
    }
    TXlkTable *divise = DatasetRun().Lookup(QStringLiteral("lkDiviseRunAcq"));
    if (!divise->Active())
        divise->Open();
    // Looked up for the euro too, because the number of decimals for amounts comes from this row.
    if (!divise->Locate(QStringLiteral("IdDivisa"), divisa, {}))
        return fallisce(QStringLiteral("Divisa errata"));
    DecValore = IntCampo(divise, "DecValore");

    // The re-post question needs nothing written: asked before the transaction.
    FRiutilizzoDocumento = false;
    // A number already on the head, although the document is selected as not posted, means that it
    // was posted before and then reopened.
    if (IntCampo(testa, "NRegistrazione") != 0) {
        if (FChiediRiutilizzo) {
            const int r = MostraMessaggio(QStringLiteral("Il documento ") + TestoCampoAcq(testa, "IdCausale") +
                                              QLatin1Char('/') + QString::number(IntCampo(testa, "Numero")) +
                                              QStringLiteral(" è già stato contabilizzato. Utilizzo lo stesso protocollo "
                                                             "per contabilizzarlo nuovamente ?"),
                                          mtConfirmation, mbYes | mbNo | mbNoToAll | mbYesToAll);
            // Yes reuses the number for this document and asks again at the next; Yes to all
            // reuses it for the rest of the run. No and No to all work the same way with new
            // numbers. After an answer "to all" FRiutilizzaProtocollo keeps its value and decides
            // for the later documents.
            FRiutilizzaProtocollo = r == mrYes || r == mrYesToAll;
            FChiediRiutilizzo = r != mrYesToAll && r != mrNoToAll;
        }
        FRiutilizzoDocumento = FRiutilizzaProtocollo;
    }
    return true;
}

// Takes the accounting number and the VAT numbers for the document. In a definitive run it works
// inside the document's transaction, so a rollback returns the counters to their previous values
// in the database. When a counter row is missing it records the reason and throws EAbort, which
// the caller handles without a second message.
void TDMISAcq::NumeraProtocolli()
{
    TDataSet *testa = _Parametri.TTeste;
    const QString prefisso = PrefissoDocumento();
    const auto interrompe = [this, &prefisso](const char *motivo) {
        Risultato.Add(prefisso + QStringLiteral(" : ") + QLatin1String(motivo));
        throw EAbort();
    };
    TDataSet *protCont = FDataSet->DataSet(QStringLiteral("TRSProtCont"));
    // A simulation uses up no number: ProtCont stays 0, Contatore tells its documents apart, and
    // the protocol table is only read to learn the previous year, with 0 if the year has no row.
    if (!FlDef) {
        ++Contatore;
        TDataSet *tmp = FDataSet->DataSet(QStringLiteral("tmpProtCont"));
        if (!tmp->Active())
            tmp->Open();
        EsercizioPrec = tmp->Locate(QStringLiteral("Esercizio"), DatiEsercizio.Esercizio, {})
                            ? IntCampo(tmp, "EsercizioPrec")
                            : 0;
        ProtCont = 0;
    } else {
        if (!protCont->Locate(QStringLiteral("Esercizio"), DatiEsercizio.Esercizio, {}))
            interrompe("Protocolli contabili non trovati");
        // The counter holds the last number used: with 41 stored, this document takes 42 and 42 is
        // written back at once.
        ProtCont = IntCampo(protCont, "Progressivo") + 1;
        protCont->Edit();
        protCont->FieldByName(QStringLiteral("Progressivo"))->SetAsInteger(ProtCont);
        protCont->Post();
        EsercizioPrec = IntCampo(protCont, "EsercizioPrec");
        // ProtDa keeps the first number of the run while ProtA follows the latest, so together
        // they give the range returned to the caller.
        if (ProtDa == 0)
            ProtDa = ProtCont;
        ProtA = ProtCont;
    }
    Esercizio = DatiEsercizio.Esercizio;

    // The document's own number stands in for the VAT protocol in a simulation and where there is
    // no VAT register; otherwise it is replaced below.
    ProtIva = IntCampo(testa, "Numero");
    ProtIvaCEE = 0;
    if (!FlDef || TipoRegistro == 0)
        return;
    const int anno = IntCampo(testa, "Anno");
    TDataSet *protIva = FDataSet->DataSet(QStringLiteral("TRSProtIva"));
    if (!protIva->Locate(QStringLiteral("Anno;Serie"), QVariantList{anno, NumRegistro}, {}))
        interrompe("Protocolli Iva non trovati");
    // Registers 4 and 5 each have their own counter column in the same row. Another type gives
    // null and stops the document, as there would be no counter to advance.
    const char *contatore = TipoRegistro == 4 ? "NumUltFatturaA" : TipoRegistro == 5 ? "NumUltFattureF" : nullptr;
    if (!contatore)
        interrompe("Tipo registro non previsto");
    const int ultimo = IntCampo(protIva, contatore);
    const int riuso = IntCampo(testa, "NRegistrazione");
    // With 120 as the last number, a new document takes 121 and the counter moves to 121. A
    // document reposted under its old number 95 keeps 95, and since 120 is not below 95 the
    // counter stays where it is.
    ProtIva = FRiutilizzoDocumento && riuso != 0 ? riuso : ultimo + 1;
    if (ultimo < ProtIva) {
        protIva->Edit();
        protIva->FieldByName(QLatin1String(contatore))->SetAsInteger(ProtIva);
        protIva->Post();
    }
    // The second register is in the same dataset, so this Locate leaves the first row. The first
    // counter must be posted before it, as is done above.
    if (FlFatturaCEE != 0) {
        if (!protIva->Locate(QStringLiteral("Anno;Serie"), QVariantList{anno, NumRegistroCEE}, {}))
            interrompe("Protocolli Iva CEE non trovati");
        const int ultimoCEE = IntCampo(protIva, "NUltFTRegistroV");
        const int riusoCEE = IntCampo(testa, "NRegistrazioneCEE");
        // Decided separately from the first number: a reused document that had no number in this
        // register, so 0 on its head, takes a new one here.
        ProtIvaCEE = FRiutilizzoDocumento && riusoCEE != 0 ? riusoCEE : ultimoCEE + 1;
        if (ultimoCEE < ProtIvaCEE) {
            protIva->Edit();
            protIva->FieldByName(QStringLiteral("NUltFTRegistroV"))->SetAsInteger(ProtIvaCEE);
            protIva->Post();
        }
    }
}

// Compares the document's date with the dates around the numbers just assigned, so it must run
// after NumeraProtocolli. It throws nothing for a wrong date but sets FDocumentoBloccato, which
// the caller turns into an abort so that the counters are rolled back.
void TDMISAcq::ControllaDateProtocolli()
{
    FDocumentoBloccato = false;
    if (!FlDef || TipoRegistro == 0)
        return;
    TDataSet *testa = _Parametri.TTeste;
    const TDateTime dataDoc = DataCampoAcq(testa, "DataDocumento");
    const int anno = IntCampo(testa, "Anno");
    const int modo = ConfigAcq("BCGE", "FlControlloProtIva");
    const QString prefisso = PrefissoDocumento();
    // Applies the configured reaction to one inconsistency: 0 ignores it, 2 records it and blocks,
    // 3 records it and blocks unless the user answers Yes, and other values only record it.
    // Several findings may each ask, and one refusal is enough, since the flag is not cleared
    // again here.
    const auto applica = [&](const QString &m) {
        if (modo == 0)
            return;
        Risultato.Add(m);
        if (modo == 2)
            FDocumentoBloccato = true;
        else if (modo == 3 &&
                 MostraMessaggio(m + QStringLiteral("\nProseguo ?"), mtConfirmation, mbYes | mbNo, 1) != mrYes)
            FDocumentoBloccato = true;
    };
    // Runs the same tests on one register; it is called once for the main number and once more for
    // the second register when there is one.
    const auto controlla = [&](const char *nomeQuery, int tipo, int registro, int protocollo, const char *testoCEE) {
        const QString cee = QLatin1String(testoCEE);
        TXQuery *q = FDataSet->Query(QLatin1String(nomeQuery));
        // Looks up one registration number. It returns whether the number exists and puts its date
        // in trovata, with 0 if there is none, so a gap in the numbering is not taken for an
        // inconsistency.
        const auto data = [&](int n, TDateTime &trovata) {
            q->Close();
            q->ParamByName(QStringLiteral("Anno"))->SetAsInteger(anno);
            q->ParamByName(QStringLiteral("TipoRegistro"))->SetAsInteger(tipo);
            q->ParamByName(QStringLiteral("NumRegistro"))->SetAsInteger(registro);
            q->ParamByName(QStringLiteral("NRegistrazione"))->SetAsInteger(n);
            q->Open();
            const bool c = !q->IsEmpty();
            trovata = c ? DataCampoAcq(q, "DataMovimento") : TDateTime(0);
            q->Close();
            return c;
        };
        TDateTime d = 0;
        // Dates must not go backwards as numbers go up. If number 94 was registered on the 12th
        // and this document takes 95 with the 10th, the message appears; equal dates pass.
        if (data(protocollo - 1, d) && d > dataDoc)
            applica(prefisso + QStringLiteral(" Data registrazione") + cee + QStringLiteral(" non coerente. ( Protocollo ") +
                    QString::number(protocollo - 1) + QStringLiteral(" registrato in data ") + DataTesto(d) +
                    QStringLiteral(" )"));
        // The same rule seen from the other side, which matters for a reused number lying in the
        // middle of the register: number 96 must not have an earlier date than this document.
        if (data(protocollo + 1, d) && d < dataDoc)
            applica(prefisso + QStringLiteral(" Data registrazione") + cee + QStringLiteral(" non coerente ( Protocollo ") +
                    QString::number(protocollo + 1) + QStringLiteral(" registrato in data ") + DataTesto(d) +
                    QStringLiteral(" )"));
        // A reused number may well have later registrations after it, so the comparison with the
        // latest date of the register applies to new numbers only.
        if (!FRiutilizzoDocumento) {
            TDateTime ultima = 0;
            if (!ServiziContabilita()->Cge()->ControllaDataRegistrazioneIva(dataDoc, tipo, registro, ultima))
                applica(prefisso + QStringLiteral(" Data registrazione") + cee +
                        QStringLiteral(" non coerente. Esistono già registrazioni in data ") + DataTesto(ultima));
        }
    };
    // The main register is checked first. The second one is searched as type 1 with its own
    // number, and its messages carry the mark CEE.
    controlla("QTestReg", TipoRegistro, NumRegistro, ProtIva, "");
    if (FlFatturaCEE != 0)
        controlla("qTestRegCEE", 1, NumRegistroCEE, ProtIvaCEE, " CEE");
}

// Takes one document from the current row of qSel through checks, numbering, entry and head
// update. In a definitive run everything after the checks shares one transaction, so the document
// is posted whole or not at all. Errors are caught here and become false, so that the run can go
// on with the next document.
bool TDMISAcq::ContabilizzaDocumento(int &NumCont, QString &NumUltMovCon)
{
    TXDatabase *db = Database();
    TDataSet *testa = _Parametri.TTeste;
    IDMIBCge *cge = ServiziContabilita()->Cge();
    PrimoRecord = true;
    TuttoOK = true;
    FDocumentoBloccato = false;
    ProtIvaCEE = 0;
    bool inTransazione = false;
    try {
        // The posting steps write through this pointer, which is how the same steps serve a
        // definitive run and a simulation.
        TRigheCont = FDataSet->DataSet(FlDef ? QStringLiteral("trsMovCon") : QStringLiteral("tmpMovCon"));
        const QVariant chiave = _Parametri.qSel->FieldByName(_Parametri.KTesta)->AsInteger();
        if (!testa->Active())
            testa->Open();
        if (!testa->Locate(_Parametri.KTesta, chiave, {}))
            throw EXError(QStringLiteral("Errore in lettura testa documento"));
        bool collegato = false;
        // Nothing is open at this point, so a refused document leaves without anything to undo.
        if (!ControlliDocumento(collegato, NumUltMovCon))
            return false;
        if (collegato)
            return true;

        if (FlDef) {
            // Closed and opened again so that each document starts from freshly read rows,
            // counters included. The head is left out because it must stay on its record.
            for (TDataSet *d : TabelleContabilizzazione())
                if (d && d != testa) {
                    d->Close();
                    d->Open();
                }
            db->StartTransaction();
            inTransazione = true;
            // The head again inside the transaction: what another run wrote meanwhile is read.
            if (!testa->Locate(_Parametri.KTesta, chiave, {}))
                throw EXError(QStringLiteral("Errore in lettura testa documento"));
            // The head stays in edit through all the steps and is posted at the end, when the
            // numbers to write on it are known.
            testa->Edit();
        }
        NumeraProtocolli();
        ControllaDateProtocolli();
        // The reason is already in the results; EAbort leads to the rollback that gives the
        // numbers back.
        if (FDocumentoBloccato)
            throw EAbort();
        const TDateTime dataDoc = DataCampoAcq(testa, "DataDocumento");
        const TDateTime dataEsterna = DataCampoAcq(testa, "DataDocEsterno");
        // A notice only: the document is still posted, and the user is told to check the VAT
        // deduction of the movement it creates.
        if (FlDef && cge->TestAcquistoAnnoPrecedente(dataEsterna, dataDoc))
            Risultato.Add(QStringLiteral("Documento: %1-%2-%3 registrato in data %4 - Documento fornitore n. %5 del %6 - "
                                         "Controllare/Modificare la detrazione Iva del movimento Iva generato")
                              .arg(IntCampo(testa, "Anno"))
                              .arg(TestoCampoAcq(testa, "IdCausale"))
                              .arg(IntCampo(testa, "Numero"))
                              .arg(DataTesto(dataDoc), TestoCampoAcq(testa, "NumDocEsterno"), DataTesto(dataEsterna)));
        FIvaMesePrecedente = ConfigAcq("BCGE", "FlCompIvaAcqMesePrec") != 0 &&
                             cge->TestAcquistoMesePrecedente(dataEsterna, dataDoc, IntCampo(testa, "AnnoCompIva"),
                                                             IntCampo(testa, "MeseCompIva"), FlFatturaCEE);

        // Set back to zero for each document and passed first to GeneraRigheContabili, then to
        // GeneraPartiteDocumento; the order of the two calls must be kept.
        int kSplit = 0;
        double splitBase = 0, splitDiv = 0;
        GeneraRigheContabili(testa, kSplit, splitBase, splitDiv);
        if (FlDef)
            GeneraPartiteDocumento(testa, kSplit, splitBase, splitDiv);

        if (FlDef) {
            const QString conto = IdFornitoreTp + IdFornitore;
            // Joined without a separator, as the balance step at the end of the run expects, and
            // added once however many documents the supplier has.
            if (ListaConti.IndexOf(conto) < 0)
                ListaConti.Add(conto);
            // Written in the same transaction as the entry, so the mark that keeps the document
            // out of later selections cannot exist without its entry.
            ImpostaCampoAcq(testa, "FlContab", 1);
            ImpostaCampoAcq(testa, "NRegistrazione", ProtIva);
            ImpostaCampoAcq(testa, "NRegistrazioneCEE", ProtIvaCEE);
            ImpostaCampoAcq(testa, "ProtocolloPart", ProtocolloPart);
            ImpostaCampoAcq(testa, "KEffetto", 0);
            ImpostaCampoAcq(testa, "RifEffetti", QString());
            testa->Post();
            // Overwritten by each posted document, so after the run it describes the last one.
            NumUltMovCon = QStringLiteral("Registrazione: ") + QString::number(Esercizio) + QLatin1Char('/') +
                           QString::number(ProtCont) + QStringLiteral(" - Protocollo Iva: ") + QString::number(ProtIva);
            if (ProtIvaCEE != 0)
                NumUltMovCon += QStringLiteral(" - Protocollo Iva CEE: ") + QString::number(ProtIvaCEE);
            ++NumCont;
            // Cleared before the commit is tried. If the commit fails, the handler below relies on
            // asking the database whether a transaction is still open.
            inTransazione = false;
            if (!ChiudiTransazione(true))
                throw EXError(QStringLiteral("Errore in chiusura transazione"));
        }
        return true;
    } catch (const EAbort &) {
        // No message is added: the steps above that throw it have already written their reason to
        // Risultato.
        TuttoOK = false;
    } catch (const std::exception &e) {
        TuttoOK = false;
        const QString messaggio = TestoEccezione(e);
        Risultato.Add(PrefissoDocumento() + QStringLiteral(" : ") + messaggio);
        MostraMessaggio(messaggio, mtWarning, mbOK);
    }
    // A transaction still open is rolled back, which also cancels the edits left on the datasets.
    // Without one, only an edit pending on the head has to be dropped, so that the next document
    // can locate its own row.
    if (FlDef && (inTransazione || db->InTransaction()))
        ChiudiTransazione(false);
    else if (testa->Active() && (testa->State() == dsEdit || testa->State() == dsInsert))
        testa->Cancel();
    TuttiOK = false;
    return false;
}
