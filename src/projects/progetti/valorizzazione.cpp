// A project's valuation: the run (mode, transaction, the error path) and the forecast, expected and
// invoiced blocks, the manual project movements and the head row; the actual block is in
// valorizzazione_consuntivo.cpp.
#include "projects/progetti/valorizzazione.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/config/config_scom01.h"
#include "context/config/config_sprc01.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/record_magazzino.h"
#include "context/righe_documento.h"
#include "context/routine_numeriche.h"
#include "context/servizi_magazzino.h"
#include "context/servizi_registri.h"
#include "context/tipi_documento.h"
#include "data/campi.h"
#include "data/utente_corrente.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/parametri.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "projects/distinta/espandi_distinta.h"
#include "projects/progetti/dmis_com.h"
#include "ui/forms/messaggi.h"

#include <QCursor>
#include <QSqlError>
#include <QSqlQuery>
#include <QGuiApplication>

namespace
{
// Values one project and writes the result either to the company tables or, in a simulation, to
// two datasets of the caller. CalcolaValoriProgetto opens the transaction and runs the requested
// blocks on one TValorizzazioneProgetto, whose blocks add into FTotali by kind, side and class and
// pass their detail rows to AggiungiDettaglioValore. The manual movements follow the blocks,
// because a block first deletes the stored details of its own voices, and ScriviTesta comes last,
// when the totals are complete. A forecast row with a technical sheet is handed to the function
// held here, which reports its costs back through AggiungiCostoPreventivo.
TValorizzaSchedaTecnica &SchedaInstallata()
{
    static TValorizzaSchedaTecnica f;
    return f;
}

// Closes the statement on every path.
struct TChiudiQuery {
    // Borrowed, not owned: the dataset must outlive the guard, which closes it and does not delete
    // it.
    TDataSet *ds;
    ~TChiudiQuery()
    {
        // A destructor may run while another exception is unwinding, and letting a second one out
        // would end the program.
        try {
            ds->Close();
        } catch (const std::exception &) {
            // closing a read statement cannot lose anything
        }
    }
};

// The hourglass for the whole run.
struct TClessidra {
    // True only when a graphical application is running. Setting a cursor needs one, so a run
    // without a user interface passes over it.
    bool attiva = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    TClessidra()
    {
        if (attiva)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~TClessidra()
    {
        // Qt keeps override cursors on a stack, so each one set must be restored once. The flag
        // read at construction keeps the two calls paired.
        if (attiva)
            QGuiApplication::restoreOverrideCursor();
    }
};

// Indexed by class 0..3. These texts are parts of column names, not captions.
const char *const NomiClassi[4] = {"Materiali", "Manodopera", "Lavorazioni", "Varie"};
// Indexed by kind and then by side, cost before revenue. With a class name they form a column:
// class 1, kind 2, revenue gives ValManodoperaPrR.
const char *const SuffissiGenere[3][2] = {{"PC", "PR"}, {"CC", "CR"}, {"PrC", "PrR"}};

void ImpostaCampo(TDataSet *ds, const QString &campo, const QVariant &valore)
{
    // A field the dataset does not have is passed over, so the caller's datasets may carry only
    // the columns they want.
    if (TField *f = ds->FindField(campo))
        f->SetAsVariant(valore);
}

IServiziMagazzino &MagazzinoValori()
{
    // Turns a missing module into an error that stops the run, so callers can use the reference
    // without a check.
    IServiziMagazzino *m = ServiziMagazzino();
    if (!m)
        throw EXError(QStringLiteral("Modulo di magazzino non disponibile: impossibile valorizzare il progetto"));
    return *m;
}
} // namespace

TDateTime DataRigaValori(TDataSet *ds, const QString &campo)
{
    // A missing dataset, a missing field and a NULL all give 0, which the callers treat as no
    // date.
    TField *f = ds ? ds->FindField(campo) : nullptr;
    if (!f || f->IsNull())
        return 0;
    // A date column is read as its day number: its value as a local date-time costs a time-zone look-up.
    switch (f->DataType()) {
    case ftDate:
    case ftDateTime:
    case ftTimeStamp: return f->AsDateTime();
    default: break;
    }
    const QVariant v = f->AsVariant();
    // Some columns arrive as text. The first 19 characters are tried as date and time, which cuts
    // off any fraction of a second, then the ISO form, then the day alone at midnight. Text that
    // fits none of them, an empty one included, raises an error naming the field.
    if (v.typeId() == QMetaType::QString) {
        const QString testo = v.toString().trimmed();
        QDateTime d = QDateTime::fromString(testo.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!d.isValid())
            d = QDateTime::fromString(testo, Qt::ISODate);
        if (!d.isValid())
            d = QDateTime(QDate::fromString(testo.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        if (!d.isValid())
            throw EXError(QStringLiteral("Data non valida <%1> nel campo %2").arg(testo, campo));
        return DataDaQDateTime(d);
    }
    return f->AsDateTime();
}

// There is one slot for the whole program, so a new costing replaces the one before it.
void InstallaValorizzaSchedaTecnica(TValorizzaSchedaTecnica costing) { SchedaInstallata() = std::move(costing); }
// Returns a reference to the slot itself, so its holder sees a later installation too.
const TValorizzaSchedaTecnica &ValorizzaSchedaTecnicaInstallata() { return SchedaInstallata(); }

// --------------------------------------------------------------------------- the run

bool TDMISCom::CalcolaValoriProgetto(bool FlPreventivi, bool FlConsuntivi, bool FlPrevisti, bool FlFatturato,
                                     bool FlTutti, const QString &IdProgetto, TDateTime DataMaxElab,
                                     TDataSet *tTempValori, TDataSet *tTempValoriD, bool AFlDataComp)
{
    if (IdProgetto.isEmpty()) {
        MostraMessaggio(QStringLiteral("E' necessario indicare il codice del progetto"), mtWarning, mbOK);
        return false;
    }
    // A simulation needs the limit date and both datasets. If one is missing the run is a stored
    // one, and the date, the datasets and AFlDataComp are then all ignored.
    const bool simulazione = DataMaxElab != 0 && tTempValori && tTempValoriD;
    TXDatabase *db = Database();
    int kProgetto = 0;
    {
        // The project is looked up before anything is written, and its numeric key is taken for
        // the tables that use KProgetto. The guard closes the statement when this block ends,
        // before the transaction starts.
        TXSQLDataSet *p = SQL(QStringLiteral("XSQLLeggiProgetto"));
        p->Close();
        p->Params.ParamByName(QStringLiteral("IdProgetto")).SetAsString(IdProgetto);
        p->Open();
        TChiudiQuery chiudi{p};
        if (p->Eof()) {
            MostraMessaggio(QStringLiteral("Progetto <") + IdProgetto + QStringLiteral("> inesistente"), mtWarning, mbOK);
            return false;
        }
        kProgetto = InteroCampo(p, QStringLiteral("KProgetto"));
    }
    // Inside the caller's transaction a failure could only roll back the caller's own work too.
    if (!simulazione && db->InTransaction()) {
        MostraMessaggio(QStringLiteral("Valorizzazione progetto non eseguibile: transazione già attiva"), mtWarning,
                        mbOK);
        return false;
    }

    TClessidra clessidra;
    // The order must match the TGenere values, since this array is indexed by them here, in
    // MovimentiProgetto and in ScriviTesta.
    const bool richiesti[3] = {FlPreventivi || FlTutti, FlConsuntivi || FlTutti, FlPrevisti || FlTutti};
    const bool fatturato = FlFatturato || FlTutti;
    bool transazione = false;
    try {
        // Built inside the try, because the constructor may open the caller's datasets and a
        // failure there must end in the message below like any other.
        TValorizzazioneProgetto v(*this, db, IdProgetto, kProgetto, simulazione ? DataMaxElab : TDateTime(0),
                                  simulazione ? tTempValori : nullptr, simulazione ? tTempValoriD : nullptr,
                                  simulazione && AFlDataComp);
        if (!simulazione) {
            db->StartTransaction();
            // Set only after the start has succeeded, so a transaction that never began is not
            // rolled back.
            transazione = true;
        }
        if (richiesti[TValorizzazioneProgetto::gPreventivo])
            v.Preventivo();
        if (richiesti[TValorizzazioneProgetto::gConsuntivo])
            v.Consuntivo();
        if (richiesti[TValorizzazioneProgetto::gPrevisto])
            v.Previsto();
        if (fatturato)
            v.Fatturato();
        // Must follow the blocks. They delete the stored details of their voices, which would take
        // the movements' rows with them, and the movements take their positions after the rows
        // already there.
        v.MovimentiProgetto(richiesti);
        const TDateTime oggi = UtenteCorrente().Data != 0 ? DateOf(UtenteCorrente().Data) : Date();
        // The head is dated with the limit date in a simulation and with the working date in a
        // stored run.
        v.ScriviTesta(richiesti, fatturato, simulazione ? DataMaxElab : oggi);
        if (transazione) {
            db->Commit();
            // Cleared only after the commit has returned, so a commit that raises still leads to
            // the rollback.
            transazione = false;
        }
        return true;
    } catch (const std::exception &e) {
        // Rolled back before the message, so nothing stays locked while the user reads it.
        if (transazione) {
            // A failing rollback must not hide the error that caused it, which is reported next.
            // In a simulation there is no transaction, and the rows already posted to the caller's
            // datasets stay there.
            try {
                db->Rollback();
            } catch (const std::exception &) {
                // the connection reports its own failure
            }
        }
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
    }
    return false;
}

void TDMISCom::qConsCostiMatBCalcFields(int &FlTipoValMatCC, QString &IdListinoValMatCC) const
{
    // Both results come from SCOM01. Without a configuration they are 0 and a null price list.
    FlTipoValMatCC = ConfigDitta ? ConfigDitta->SCOM01().FlTipoValMatCC() : 0;
    IdListinoValMatCC = ConfigDitta ? ConfigDitta->SCOM01().IdListinoCons() : QString();
}

// --------------------------------------------------------------------------- shared rules

TValorizzazioneProgetto::TValorizzazioneProgetto(TDMISCom &modulo, TXDatabase *db, const QString &idProgetto,
                                                 int kProgetto, TDateTime dataMax, TDataSet *testa,
                                                 TDataSet *dettaglio, bool competenza)
    : FModulo(modulo), FDb(db), FIdProgetto(idProgetto), FKProgetto(kProgetto), FDataMax(dataMax),
      FSimulazione(testa && dettaglio), FTesta(testa), FDettaglio(dettaglio), FCompetenza(competenza),
      FDettagli(ConfigDitta && ConfigDitta->SCOM01().FlGesDetValori()),
      FDecValore(Formati().GetDecimali(fnValoreIT)), FDecPrezzo(Formati().GetDecimali(fnPrezzoIT)),
      FDecQuantita(Formati().GetDecimali(fnQuantita))
{
    // The mode follows from the datasets alone: FSimulazione is true when both were given.
    if (FSimulazione) {
        // The caller's counter goes on from the rows it holds.
        if (!FDettaglio->Active())
            FDettaglio->Open();
        if (!FTesta->Active())
            FTesta->Open();
        // Looks for the highest counter in use, so new rows cannot repeat one: with 4 and 7
        // present the next is 8. The scan leaves the dataset at its end, which does no harm as
        // rows are then appended.
        if (FDettaglio->FindField(QStringLiteral("Contatore")))
            for (FDettaglio->First(); !FDettaglio->Eof(); FDettaglio->Next())
                FUltimoContatore = std::max(FUltimoContatore, InteroCampo(FDettaglio, QStringLiteral("Contatore")));
    }
}

TValorizzazioneProgetto::~TValorizzazioneProgetto() = default;

// Load types 0 to 9 are goods, 11 labour, 12 processing, 10 and 13 miscellaneous. Any other gives
// -1, and the callers must check for it before using the class as an index.
int TValorizzazioneProgetto::Classe(int flTipoCarico)
{
    if (flTipoCarico >= 0 && flTipoCarico < 10)
        return 0;
    switch (flTipoCarico) {
    case 11: return 1;
    case 12: return 2;
    case 10:
    case 13: return 3;
    default: return -1;
    }
}

double TValorizzazioneProgetto::ArrValore(double v) const { return Arrotonda(FDecValore, v); }

// Compares at the given number of decimals, so the remainder of a floating-point sum is not taken
// for a quantity or a value.
bool TValorizzazioneProgetto::Zero(double v, int decimali) const { return ConfrontaValori(decimali, v, 0) == 0; }

void TValorizzazioneProgetto::AggiungiTotale(TGenere g, TLato l, int classe, double valore)
{
    // A value without a class is dropped here, so callers can pass the result of Classe straight
    // on.
    if (classe >= 0 && classe < 4)
        FTotali[g][l][classe] += valore;
}

void TValorizzazioneProgetto::ArrotondaTotali(TGenere g, TLato l)
{
    // Rounds the finished sums once, for totals whose addends were not rounded one by one.
    for (double &t : FTotali[g][l])
        t = ArrValore(t);
}

int TValorizzazioneProgetto::Segno(int tipoDocumento)
{
    // The list is fetched at the first request and only once. The flag is set before the attempt,
    // so a failure is not tried again for each invoice row.
    if (!FTipiLetti) {
        FTipiLetti = true;
        if (DMIBase && DMIBase->XElencoTipiDocFatture)
            FTipi = DMIBase->XElencoTipiDocFatture.get();
        else
            try {
                FTipiPropri = std::make_unique<TXElencoTipiDocFatture>(FDb);
                FTipi = FTipiPropri.get();
            } catch (const std::exception &) {
                // without the list every type counts with its own sign
            }
    }
    // Without a list the sign is 1, so the amounts count as they are stored.
    return FTipi ? FTipi->GetTipoDocumento(tipoDocumento).FlSegno : 1;
}

// Returns a named statement closed, with the run's common parameters filled in. It is not opened,
// so the caller can set parameters of its own before Apri.
TXSQLDataSet *TValorizzazioneProgetto::Query(const char *nome)
{
    TXSQLDataSet *q = FModulo.SQL(QLatin1String(nome));
    if (!q)
        throw EXError(QStringLiteral("Interrogazione ") + QLatin1String(nome) + QStringLiteral(" non definita"));
    q->Close();
    // Each parameter is looked for and not required, so one routine serves statements that have
    // only some of them.
    if (TParam *p = q->Params.FindParam(QStringLiteral("IdProgetto")))
        p->SetAsString(FIdProgetto);
    // DataNulla switches the date limit: a stored run passes 1 with DataMax 0, a simulation passes
    // 0 with the real limit.
    if (TParam *p = q->Params.FindParam(QStringLiteral("DataNulla")))
        p->SetAsInteger(FSimulazione ? 0 : 1);
    if (TParam *p = q->Params.FindParam(QStringLiteral("DataMax")))
        p->SetAsDateTime(FSimulazione ? double(FDataMax) : 0.0);
    if (TParam *p = q->Params.FindParam(QStringLiteral("FlCompetenza")))
        p->SetAsInteger(FCompetenza ? 1 : 0);
    return q;
}

void TValorizzazioneProgetto::Apri(TXSQLDataSet *q) { q->Open(); }

void TValorizzazioneProgetto::CancellaDettagli(const QString &condizione)
{
    // A simulation appends to the caller's datasets and has no stored rows to replace, so callers
    // need not check the mode themselves.
    if (FSimulazione)
        return;
    TXQuery *q = FModulo.Query(QStringLiteral("qDeleteValoriD"));
    // The condition becomes part of the statement's text, so it must be a piece of SQL written in
    // the code. The project key is a parameter.
    q->SetSQL(QStringLiteral("DELETE FROM ValoriProgettiD WHERE KProgetto = :KProgetto AND ") + condizione);
    q->ParamByName(QStringLiteral("KProgetto"))->SetAsInteger(FKProgetto);
    q->ExecSQL();
}

// Writes one detail row in either mode. A simulation appends it to the caller's dataset together
// with the product's description, and a stored run inserts it in ValoriProgettiD. A negative
// NumOrdine asks for the next free position. Failures are raised again with a text saying which
// step failed.
void TValorizzazioneProgetto::AggiungiDettaglioValore(TRecordValoriProgettiD &r)
{
    try {
        int numero = r.NumOrdine;
        // The reference is worked out once for both modes. Without a document date the year passed
        // is 0.
        const QString rif = ImpostaRiferimentoDoc(r.FlTipoDoc, r.IdCausale, r.DataDoc != 0 ? QDateTimeDaData(r.DataDoc).date().year() : 0,
                                                  r.Serie, r.Numero, r.RifDoc, true);
        if (FSimulazione) {
            FDettaglio->Append();
            int contatore = InteroCampo(FDettaglio, QStringLiteral("Contatore"));
            // The dataset may number the new row by itself. Only when it leaves 0 does the run's
            // own counter supply the number.
            if (contatore == 0 && FDettaglio->FindField(QStringLiteral("Contatore"))) {
                contatore = ++FUltimoContatore;
                FDettaglio->FieldByName(QStringLiteral("Contatore"))->SetAsInteger(contatore);
            }
            // Follows the dataset's own numbers too, so the counter never falls behind the rows
            // present.
            FUltimoContatore = std::max(FUltimoContatore, contatore);
            // In a simulation the row's counter serves as the next free position. It is unique in
            // the dataset but does not start again for each voice.
            if (numero < 0)
                numero = contatore;
            ImpostaCampo(FDettaglio, QStringLiteral("KProgetto"), FKProgetto);
            ImpostaCampo(FDettaglio, QStringLiteral("FlCostoRicavo"), r.FlCostoRic);
            ImpostaCampo(FDettaglio, QStringLiteral("FlVoce"), r.FlVoce);
            ImpostaCampo(FDettaglio, QStringLiteral("NumOrdine"), numero);
            ImpostaCampo(FDettaglio, QStringLiteral("FlTipoDocumento"), r.FlTipoDoc);
            // Written as the day number it is: a trip through a local date-time costs a time-zone look-up.
            if (TField *f = FDettaglio->FindField(QStringLiteral("DataDocumento"))) {
                if (r.DataDoc != 0)
                    f->SetAsDateTime(r.DataDoc);
                else
                    f->Clear();
            }
            ImpostaCampo(FDettaglio, QStringLiteral("IdProdotto"), r.IdProdotto);
            ImpostaCampo(FDettaglio, QStringLiteral("IdUm"), r.IdUm);
            ImpostaCampo(FDettaglio, QStringLiteral("Quantita"), r.Qta);
            ImpostaCampo(FDettaglio, QStringLiteral("Prezzo"), r.Prezzo);
            ImpostaCampo(FDettaglio, QStringLiteral("Valore"), r.Valore);
            ImpostaCampo(FDettaglio, QStringLiteral("KRigoDoc"), r.KRigoDoc);
            ImpostaCampo(FDettaglio, QStringLiteral("RifDocumento"), rif);
            ImpostaCampo(FDettaglio, QStringLiteral("KProgettoD"), contatore);
            // The description's statement is prepared once per run: parsing it (a view of one branch
            // per source kind) for every row would cost more than the rest of the row.
            if (!FDescrizioni) {
                // The named parameters become positions, and the list of names tells what to bind
                // at each one.
                const TSQLParametrizzato p =
                    AnalizzaParametri(FModulo.SQL(QStringLiteral("XSQLLeggiValoriProgettiDDesc"))->CommandText());
                auto q = std::make_unique<QSqlQuery>(FDb->Connessione());
                q->setForwardOnly(true);
                if (!q->prepare(FDb->AdattaSQL(p.Testo)))
                    throw EDatabaseError(FDb->MessaggioErrore(QStringLiteral("la preparazione del comando"), q->lastError()));
                FNomiDescrizioni = p.Nomi;
                // Kept in the member only after a successful preparation, so a failed one leaves
                // no half-ready statement behind.
                FDescrizioni = std::move(q);
            }
            // Bound by position: the document kind and the row key go by name, and any other name
            // receives the product code. A name found at several positions is bound at each.
            for (int i = 0; i < FNomiDescrizioni.size(); ++i) {
                const QString &nome = FNomiDescrizioni[i];
                if (nome == QLatin1String("FlTipoDocumento"))
                    FDescrizioni->bindValue(i, r.FlTipoDoc);
                else if (nome == QLatin1String("KRigoDoc"))
                    FDescrizioni->bindValue(i, r.KRigoDoc);
                else
                    FDescrizioni->bindValue(i, r.IdProdotto.isNull() ? QStringLiteral("") : r.IdProdotto);
            }
            if (!FDescrizioni->exec())
                throw EDatabaseError(FDb->MessaggioErrore(QStringLiteral("la lettura della descrizione"), FDescrizioni->lastError()));
            // The first column is the preferred description and the second is used when the first
            // is empty. With no row found, DsProdotto is left as it was.
            if (FDescrizioni->next()) {
                const QString dettaglio = FDescrizioni->value(0).toString();
                ImpostaCampo(FDettaglio, QStringLiteral("DsProdotto"),
                             !dettaglio.isEmpty() ? dettaglio : FDescrizioni->value(1).toString());
            }
            // Releases the result set but keeps the preparation, so the next row can run the
            // statement again.
            FDescrizioni->finish();
            FDettaglio->Post();
            return;
        }
        // The next position is the highest one for the project, side and voice, plus 1: after 6
        // comes 7, and with no row found it is 1. It is read for every such row, so it takes in
        // the rows inserted just before.
        if (numero < 0) {
            TXSQLDataSet *m = FModulo.SQL(QStringLiteral("QMax"));
            m->Close();
            m->Params.ParamByName(QStringLiteral("KProgetto")).SetAsInteger(FKProgetto);
            m->Params.ParamByName(QStringLiteral("FlTipo")).SetAsInteger(r.FlCostoRic);
            m->Params.ParamByName(QStringLiteral("FlVoce")).SetAsInteger(r.FlVoce);
            m->Open();
            TChiudiQuery chiudi{m};
            numero = (m->Eof() ? 0 : InteroCampo(m, QStringLiteral("NumOrdine"))) + 1;
        }
        TXQuery *q = FModulo.Query(QStringLiteral("qInsValoriD"));
        q->ParamByName(QStringLiteral("KProgetto"))->SetAsInteger(FKProgetto);
        q->ParamByName(QStringLiteral("FlCostoRicavo"))->SetAsInteger(r.FlCostoRic);
        q->ParamByName(QStringLiteral("FlVoce"))->SetAsInteger(r.FlVoce);
        q->ParamByName(QStringLiteral("NumOrdine"))->SetAsInteger(numero);
        q->ParamByName(QStringLiteral("FlTipoDocumento"))->SetAsInteger(r.FlTipoDoc);
        // A missing date is stored as NULL, not as day 0.
        if (r.DataDoc != 0)
            q->ParamByName(QStringLiteral("DataDocumento"))->SetAsDateTime(r.DataDoc);
        else
            q->ParamByName(QStringLiteral("DataDocumento"))->Clear();
        q->ParamByName(QStringLiteral("IdProdotto"))->SetAsString(r.IdProdotto.isNull() ? QStringLiteral("") : r.IdProdotto);
        q->ParamByName(QStringLiteral("IdUm"))->SetAsString(r.IdUm.isNull() ? QStringLiteral("") : r.IdUm);
        q->ParamByName(QStringLiteral("Quantita"))->SetAsFloat(r.Qta);
        q->ParamByName(QStringLiteral("Prezzo"))->SetAsFloat(r.Prezzo);
        q->ParamByName(QStringLiteral("Valore"))->SetAsFloat(r.Valore);
        q->ParamByName(QStringLiteral("KRigoDoc"))->SetAsInteger(r.KRigoDoc);
        q->ParamByName(QStringLiteral("RifDocumento"))->SetAsString(rif.isNull() ? QStringLiteral("") : rif);
        q->ExecSQL();
    } catch (const std::exception &e) {
        // Adds the context and passes the error on. CalcolaValoriProgetto catches it and rolls a
        // stored run back.
        throw EXError(QStringLiteral("Errore in aggiornamento dettaglio valori progetto. Errore: ") + TestoEccezione(e));
    }
}

TRecordValoriProgettiD TValorizzazioneProgetto::RecordDocumento(TXSQLDataSet *q, int costoRicavo, int voce, int &numero,
                                                                const char *campoUm, const char *campoChiave)
{
    // Collects what the document statements have in common. Quantity and value stay 0 for the
    // caller to fill in, since each block works them out its own way.
    TRecordValoriProgettiD r;
    r.FlCostoRic = costoRicavo;
    r.FlVoce = voce;
    // Moves the caller's counter on, so each call uses up one position and the rows are numbered
    // in the order they are read.
    r.NumOrdine = ++numero;
    r.FlTipoDoc = InteroCampo(q, QStringLiteral("FlTipoDoc"));
    r.DataDoc = DataRigaValori(q, QStringLiteral("DataDocumento"));
    r.IdProdotto = TestoCampo(q, QStringLiteral("IdProdotto"));
    // The names of the unit and key columns differ between statements, so the caller passes them.
    r.IdUm = TestoCampo(q, QLatin1String(campoUm));
    r.IdCausale = TestoCampo(q, QStringLiteral("IdCausale"));
    r.Serie = InteroCampo(q, QStringLiteral("Serie"));
    r.Numero = InteroCampo(q, QStringLiteral("Numero"));
    // For example, a causale X with serie 1 and numero 25 gives X/1/25.
    r.RifDoc = r.IdCausale + QLatin1Char('/') + QString::number(r.Serie) + QLatin1Char('/') + QString::number(r.Numero);
    r.Prezzo = NumeroCampo(q, QStringLiteral("Prezzo"));
    r.KRigoDoc = InteroCampo(q, QLatin1String(campoChiave));
    return r;
}

// --------------------------------------------------------------------------- forecast

int TValorizzazioneProgetto::TrovaAlternativaProgetto(const QString &IdProdotto, const QString &IdVariante,
                                                      const QString &IdProgetto)
{
    // Only the first row is read, so the order in the statement decides which alternative is
    // returned. The sheet's costing takes 0 as a request to look for the preferred sheet instead.
    TXSQLDataSet *q = FModulo.SQL(QStringLiteral("XSQLTrovaAlternativaProgetto"));
    q->Close();
    const auto testo = [](const QString &v) { return v.isNull() ? QStringLiteral("") : v; };
    q->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(testo(IdProdotto));
    q->Params.ParamByName(QStringLiteral("IdVariante")).SetAsString(testo(IdVariante));
    q->Params.ParamByName(QStringLiteral("IdProgetto")).SetAsString(testo(IdProgetto));
    q->Open();
    TChiudiQuery chiudi{q};
    return q->Eof() ? 0 : InteroCampo(q, QStringLiteral("IdAlternativa"));
}

void TValorizzazioneProgetto::AggiungiCostoPreventivo(int Classe, const TRigaCostoPreventivo &Riga, const QString &IdUm,
                                                      double Quantita, double Prezzo, double Valore)
{
    // A sheet cost whose configured key names no class ends here, without total or detail.
    if (Classe < 0 || Classe > 3)
        return;
    // Added as received, without rounding. The rows valued at the configured prices are rounded
    // one by one before they reach the same totals.
    FTotali[gPreventivo][lCosto][Classe] += Valore;
    // Details are a configuration choice of SCOM01; the totals above do not depend on it.
    if (!FDettagli)
        return;
    TRecordValoriProgettiD r;
    r.FlCostoRic = 0;
    // Forecast is kind 0, so the voice is three times the class: processing, class 2, gives voice
    // 6.
    r.FlVoce = 3 * Classe;
    // The member is the same counter Preventivo numbers its own rows with, so sheet costs and
    // priced rows form one sequence without repeats.
    r.NumOrdine = ++FNumeroPreventivo;
    r.FlTipoDoc = Riga.FlTipoDoc;
    r.DataDoc = Riga.DataDocumento;
    r.IdProdotto = Riga.IdProdotto;
    r.IdUm = IdUm;
    r.IdCausale = Riga.IdCausale;
    r.Serie = Riga.Serie;
    r.Numero = Riga.Numero;
    r.RifDoc = r.IdCausale + QLatin1Char('/') + QString::number(r.Serie) + QLatin1Char('/') + QString::number(r.Numero);
    r.Qta = Quantita;
    r.Prezzo = Prezzo;
    r.Valore = Valore;
    r.KRigoDoc = Riga.KRigo;
    AggiungiDettaglioValore(r);
}

void TValorizzazioneProgetto::Preventivo()
{
    if (!FSimulazione) {
        // The sheets kept by an earlier run go first, rows before heads, because the rows costed
        // below write new ones. This is done only where production or the SCLV module is active.
        if (ModuloProduzioneAttivo() || ModuloAttivo(QStringLiteral("SCLV")))
            for (const char *nome : {"XSQLEliminaSKProgettoD", "XSQLEliminaSKProgettoT"}) {
                TXQuery *q = FModulo.Query(QLatin1String(nome));
                q->ParamByName(QStringLiteral("IdProgetto"))->SetAsString(FIdProgetto);
                q->ExecSQL();
            }
        // The voices 0, 3, 6 and 9 are the forecast kind of the four classes. Only the cost side
        // goes here; the revenue side is cleared further down.
        CancellaDettagli(QStringLiteral("FlCostoRicavo = 0 AND FlVoce IN( 0, 3, 6, 9 )"));
    }
    const TXKP7ConfigSCOM01 *scom = ConfigDitta ? &ConfigDitta->SCOM01() : nullptr;
    // Indexed by class, so the order must stay materials, labour, processing, miscellaneous.
    const int tipiValore[4] = {scom ? scom->FlTipoValMatCP() : 0, scom ? scom->FlTipoValManCP() : 0,
                               scom ? scom->FlTipoValLavCP() : 0, scom ? scom->FlTipoValVarCP() : 0};
    const QString listino = scom ? scom->IdListinoPrev() : QString();
    const TValorizzaSchedaTecnica &scheda = ValorizzaSchedaTecnicaInstallata();
    FNumeroPreventivo = 0;
    // A reference, not a copy: AggiungiCostoPreventivo moves the same counter on while this loop
    // runs.
    int &numero = FNumeroPreventivo;
    {
        TXSQLDataSet *q = Query("qPrevCosti");
        // Set here because Query fills in only the parameters common to all blocks.
        q->Params.ParamByName(QStringLiteral("TipoOrigine"))
            .SetAsInteger(ConfigDitta ? ConfigDitta->SPRC01().FlDatiValCostiPrev() : 0);
        Apri(q);
        TChiudiQuery chiudi{q};
        for (; !q->Eof(); q->Next()) {
            TRigaCostoPreventivo riga;
            riga.IdProdotto = TestoCampo(q, QStringLiteral("IdProdotto"));
            riga.IdVariante = TestoCampo(q, QStringLiteral("IdVariante"));
            riga.DataDocumento = DataRigaValori(q, QStringLiteral("DataDocumento"));
            riga.Quantita = NumeroCampo(q, QStringLiteral("Quantita"));
            riga.QuantitaOrd = NumeroCampo(q, QStringLiteral("QuantitaOrd"));
            riga.IdUm = TestoCampo(q, QStringLiteral("IdUm"));
            riga.FattConvProd = NumeroCampo(q, QStringLiteral("FattConvProd"));
            riga.FlTipoDoc = InteroCampo(q, QStringLiteral("FlTipoDoc"));
            riga.IdCausale = TestoCampo(q, QStringLiteral("IdCausale"));
            riga.Serie = InteroCampo(q, QStringLiteral("Serie"));
            riga.Numero = InteroCampo(q, QStringLiteral("Numero"));
            riga.KRigo = InteroCampo(q, QStringLiteral("KRigo"));
            // Without an installed costing the sheet is not even looked for, and the row is valued
            // at the configured prices.
            if (scheda && FModulo.EsisteSchedaTecnica(riga.IdProdotto, riga.IdVariante, riga.DataDocumento)) {
                // Whatever the answer, the row is finished. A sheet that gave no result leaves it
                // without value and does not send it to the configured prices.
                scheda(*this, riga);
                continue;
            }
            const int classe = Classe(InteroCampo(q, QStringLiteral("FlTipoCarico")));
            double costoStandard = 0;
            {
                TXSQLDataSet *a = FModulo.SQL(QStringLiteral("XSQLCostoStandard"));
                a->Close();
                a->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(riga.IdProdotto);
                a->Open();
                TChiudiQuery chiudiA{a};
                if (!a->Eof())
                    costoStandard = NumeroCampo(a, QStringLiteral("CostoStandard"));
            }
            TCalcolaPrezzoDB richiesta;
            MagazzinoValori().InitCalcolaPrezzo(richiesta);
            // The class selects which of the four configured price types applies. Without a class,
            // type 0 is asked for.
            richiesta.TipoValore = classe >= 0 ? tipiValore[classe] : 0;
            richiesta.IdMagazzino = 0;
            richiesta.IdComponente = riga.IdProdotto;
            richiesta.IdVarianteComp = riga.IdVariante;
            richiesta.IdStabilimento.clear();
            richiesta.IdListino = listino;
            richiesta.DataElaborazione = riga.DataDocumento;
            richiesta.CostoStandard = costoStandard;
            richiesta.PrezzoVendita = 0;
            richiesta.PercRic = 0;
            richiesta.IdProgetto = FIdProgetto;
            double prezzo = 0;
            CalcolaPrezzoDB(richiesta, prezzo, 0);
            // The ordered quantity stands in when the quantity detail is zero, the rule the
            // sheet's costing follows too.
            const double quantita = Zero(riga.Quantita, FDecQuantita) ? riga.QuantitaOrd : riga.Quantita;
            // The conversion works on a copy. The price is for the product's own unit, while the
            // detail shows the document's quantity: 2 converted to 12 at a price of 5 is worth 60,
            // and the detail shows 2, 5 and 60.
            double convertita = quantita;
            if (!MagazzinoValori().ConvQuantitaProdotto(riga.IdProdotto, riga.IdUm, riga.FattConvProd, convertita, false))
                throw EXError(QStringLiteral("Impossibile convertire quantità del documento per calcolo costo materiali"));
            // Rounded per row, so the amount added to the total is exactly the one the detail
            // shows.
            const double valore = ArrValore(convertita * prezzo);
            // The class is checked only after the conversion, so a row without a class still stops
            // the run if its quantity cannot be converted.
            if (classe < 0)
                continue;
            FTotali[gPreventivo][lCosto][classe] += valore;
            if (FDettagli) {
                TRecordValoriProgettiD r = RecordDocumento(q, lCosto, 3 * classe, numero, "IdUm", "KRigo");
                r.Qta = quantita;
                r.Prezzo = prezzo;
                r.Valore = valore;
                AggiungiDettaglioValore(r);
            }
        }
    }

    // Stands outside the mode check above, as CancellaDettagli does nothing in a simulation.
    CancellaDettagli(QStringLiteral("FlCostoRicavo = 1 AND FlVoce IN( 0, 3, 6, 9 )"));
    {
        TXSQLDataSet *q = Query("qPrevRicavi");
        Apri(q);
        TChiudiQuery chiudi{q};
        // The totals come from a statement of their own and are complete even when details are
        // switched off. The detail rows read below do not add to them.
        for (; !q->Eof(); q->Next())
            AggiungiTotale(gPreventivo, lRicavo, Classe(InteroCampo(q, QStringLiteral("FlTipoCarico"))),
                           NumeroCampo(q, QStringLiteral("Totale")));
    }
    ArrotondaTotali(gPreventivo, lRicavo);
    if (!FDettagli)
        return;
    // The quantity details of one offer row share its value in proportion to their quantities, the
    // last taking what rounding left, so the details add up to the row.
    struct TRigaRicavo {
        TRecordValoriProgettiD r;
        // The quantity exactly as the detail has it, used as the weight for sharing. The record's
        // own quantity may instead be the ordered one.
        double dettaglio = 0;
    };
    std::vector<TRigaRicavo> gruppo;
    double valoreRigo = 0;
    // Writes the group gathered so far and empties it for the next offer row.
    const auto scrivi = [&] {
        double somma = 0;
        for (const TRigaRicavo &g : gruppo)
            somma += g.dettaglio;
        double assegnato = 0;
        for (std::size_t k = 0; k < gruppo.size(); ++k) {
            TRecordValoriProgettiD r = gruppo[k].r;
            // At two decimals, a value of 100 over three equal quantities gives 33.33, 33.33 and,
            // as the rest, 33.34. A group of one keeps its value as read.
            if (gruppo.size() > 1 && !Zero(somma, FDecQuantita)) {
                r.Valore = k + 1 < gruppo.size() ? ArrValore(valoreRigo * gruppo[k].dettaglio / somma)
                                                 : ArrValore(valoreRigo - assegnato);
                assegnato += r.Valore;
            }
            AggiungiDettaglioValore(r);
        }
        gruppo.clear();
    };
    TXSQLDataSet *q = Query("qPrevRicaviValD");
    Apri(q);
    TChiudiQuery chiudi{q};
    // No row has been read yet. A group is written when the key changes, so the statement must
    // return the details of one offer row next to each other.
    int chiave = -1;
    for (; !q->Eof(); q->Next()) {
        const int classe = Classe(InteroCampo(q, QStringLiteral("FlTipoCarico")));
        if (classe < 0)
            continue;
        // Compared only after rows without a class have been passed over, so those neither open
        // nor close a group.
        const int k = InteroCampo(q, QStringLiteral("KOfferteCliR"));
        if (k != chiave && !gruppo.empty())
            scrivi();
        chiave = k;
        TRigaRicavo g;
        // The position counter goes on from the cost rows and does not start again for the
        // revenues.
        g.r = RecordDocumento(q, lRicavo, 3 * classe, numero, "IdUm", "KOfferteCliR");
        g.dettaglio = NumeroCampo(q, QStringLiteral("Quantita"));
        g.r.Qta = Zero(g.dettaglio, FDecQuantita) ? NumeroCampo(q, QStringLiteral("QuantitaOrd")) : g.dettaglio;
        // Each detail brings the value of the whole offer row, which is why the group has to share
        // it out.
        g.r.Valore = NumeroCampo(q, QStringLiteral("ControvaloreNN"));
        valoreRigo = g.r.Valore;
        gruppo.push_back(g);
    }
    // No key change follows the last group, so it is written here.
    if (!gruppo.empty())
        scrivi();
}

// --------------------------------------------------------------------------- expected

void TValorizzazioneProgetto::Previsto()
{
    // Detail voices of the expected kind by load type: any other than goods, labour and processing
    // goes to miscellaneous.
    const auto voce = [](int flTipoCarico) {
        // Each result is three times the class plus 2, the expected kind: goods 2, labour 5,
        // processing 8, miscellaneous 11.
        if (flTipoCarico >= 0 && flTipoCarico < 10)
            return 2;
        if (flTipoCarico == 11)
            return 5;
        if (flTipoCarico == 12)
            return 8;
        return 11;
    };
    // Costs and revenues follow the same steps and differ only in these names. The order matters,
    // because the subcontracted costs are added between the two passes.
    const struct {
        TLato lato;
        const char *totali, *righe, *chiave, *cancella;
    } parti[] = {
        {lCosto, "qPrevistiCosti", "qPrevistiCostiValD", "KOrdiniForR", "FlCostoRicavo = 0 AND FlVoce IN ( 2, 5, 8, 11 )"},
        {lRicavo, "qPrevistiRicavi", "qPrevistiRicaviValD", "KOrdiniCliR",
         "FlCostoRicavo = 1 AND FlVoce IN ( 2, 5, 8, 11 )"},
    };
    // One counter for both sides and for the subcontracted rows between them.
    int numero = 0;
    for (const auto &p : parti) {
        // Runs once, after the cost pass. Any earlier, the cost pass would delete the detail rows
        // just written. The revenue deletion that follows touches only FlCostoRicavo = 1 and
        // leaves them alone.
        if (p.lato == lRicavo)
            PrevistiTerzisti(numero);
        CancellaDettagli(QLatin1String(p.cancella));
        {
            TXSQLDataSet *q = Query(p.totali);
            Apri(q);
            TChiudiQuery chiudi{q};
            for (; !q->Eof(); q->Next())
                AggiungiTotale(gPrevisto, p.lato, Classe(InteroCampo(q, QStringLiteral("FlTipoCarico"))),
                               NumeroCampo(q, QStringLiteral("Totale")));
        }
        // Rounded before the details are read, as these add nothing to the totals.
        ArrotondaTotali(gPrevisto, p.lato);
        if (!FDettagli)
            continue;
        TXSQLDataSet *q = Query(p.righe);
        Apri(q);
        TChiudiQuery chiudi{q};
        for (; !q->Eof(); q->Next()) {
            // The key column comes from the table above, since supplier and customer orders name
            // it differently.
            TRecordValoriProgettiD r =
                RecordDocumento(q, p.lato, voce(InteroCampo(q, QStringLiteral("FlTipoCarico"))), numero, "IdUm1", p.chiave);
            r.Qta = NumeroCampo(q, QStringLiteral("Quantita"));
            r.Valore = NumeroCampo(q, QStringLiteral("Valore"));
            AggiungiDettaglioValore(r);
        }
    }
}

void TValorizzazioneProgetto::PrevistiTerzisti(int &numero)
{
    // May be null when the base module is not there; it is handed on to the value calculation as
    // it is.
    TDataSet *divise = DMIBase ? DMIBase->Lookup(QStringLiteral("lkDivise")) : nullptr;
    double somma = 0;
    TXSQLDataSet *q = Query("qPrevistiCostiCLV");
    Apri(q);
    TChiudiQuery chiudi{q};
    for (; !q->Eof(); q->Next()) {
        // The statement gives the raw figures of each order row. The record gathers the discounts
        // of row and head, the payment discount and the currency, so that the shared document
        // routine can work out the value.
        TKRigoDoc rigo;
        rigo.Quantita = NumeroCampo(q, QStringLiteral("Quantita"));
        rigo.Prezzo = NumeroCampo(q, QStringLiteral("Prezzo"));
        rigo.Sconto1R = NumeroCampo(q, QStringLiteral("Sconto1"));
        rigo.Sconto2R = NumeroCampo(q, QStringLiteral("Sconto2"));
        rigo.Sconto3R = NumeroCampo(q, QStringLiteral("Sconto3"));
        rigo.Sconto4R = NumeroCampo(q, QStringLiteral("Sconto4"));
        rigo.Sconto5R = NumeroCampo(q, QStringLiteral("Sconto5"));
        rigo.Sconto1T = NumeroCampo(q, QStringLiteral("Sconto1T"));
        rigo.Sconto2T = NumeroCampo(q, QStringLiteral("Sconto2T"));
        rigo.Sconto3T = NumeroCampo(q, QStringLiteral("Sconto3T"));
        rigo.Sconto4T = NumeroCampo(q, QStringLiteral("Sconto4T"));
        rigo.Sconto5T = NumeroCampo(q, QStringLiteral("Sconto5T"));
        rigo.ScontoPag = NumeroCampo(q, QStringLiteral("ScontoPagamento"));
        rigo.IdDivisa = TestoCampo(q, QStringLiteral("IdDivisa"));
        rigo.Cambio = NumeroCampo(q, QStringLiteral("Cambio"));
        rigo.Data = DataRigaValori(q, QStringLiteral("DataDocumento"));
        rigo.FlTipoDocumento = 22;
        rigo.KTesta = InteroCampo(q, QStringLiteral("KOrdTT"));
        rigo.KRigo = InteroCampo(q, QStringLiteral("KOrdTR"));
        rigo.IdProdotto = TestoCampo(q, QStringLiteral("IdProdotto"));
        rigo.lkDivise = divise;
        TField *dp = q->FindField(QStringLiteral("DecPrezzo"));
        TField *dv = q->FindField(QStringLiteral("DecValore"));
        // The decimals the statement gives for the row come first. If the column is missing or
        // NULL, the run's own price and value decimals are used.
        rigo.DecPrezzo = dp && !dp->IsNull() ? dp->AsInteger() : FDecPrezzo;
        rigo.DecValore = dv && !dv->IsNull() ? dv->AsInteger() : FDecValore;
        const double valore = CalcolaValoreRigoDoc(rigo, 6, InteroCampo(q, QStringLiteral("FlPrezzoForf")) == 1, QString(),
                                                   false, false, false, false);
        // Summed whether or not details are kept, and not rounded until the end.
        somma += valore;
        if (!FDettagli)
            continue;
        // Voice 8 is processing, class 2, of the expected kind, the same voice the cost pass uses
        // for load type 12.
        TRecordValoriProgettiD r = RecordDocumento(q, lCosto, 8, numero, "IdUm1", "KOrdTR");
        r.Qta = rigo.Quantita;
        r.Valore = valore;
        AggiungiDettaglioValore(r);
    }
    // The class total was already rounded by the cost pass, so it has to be rounded again after
    // this addition.
    if (!Zero(somma, FDecValore))
        FTotali[gPrevisto][lCosto][2] = ArrValore(FTotali[gPrevisto][lCosto][2] + somma);
}

// --------------------------------------------------------------------------- invoiced

void TValorizzazioneProgetto::Fatturato()
{
    // Voice 12 lies outside the scheme of three times class plus kind, whose highest value is 11,
    // so invoiced rows cannot mix with the others.
    CancellaDettagli(QStringLiteral("FlCostoRicavo = 1 AND FlVoce = 12"));
    {
        TXSQLDataSet *q = Query("qFatturato");
        Apri(q);
        TChiudiQuery chiudi{q};
        // The document type decides the sign, so a type with a negative one reduces the invoiced
        // total. Each amount is rounded before it is added.
        for (; !q->Eof(); q->Next())
            FFatturato += ArrValore(Segno(InteroCampo(q, QStringLiteral("FlTipoDocumento"))) *
                                    NumeroCampo(q, QStringLiteral("Totale")));
    }
    if (!FDettagli)
        return;
    int numero = 0;
    TXSQLDataSet *q = Query("qFatturatoValD");
    Apri(q);
    TChiudiQuery chiudi{q};
    for (; !q->Eof(); q->Next()) {
        // This statement calls the column TipoDocumento, the one for the totals FlTipoDocumento.
        const int segno = Segno(InteroCampo(q, QStringLiteral("TipoDocumento")));
        TRecordValoriProgettiD r = RecordDocumento(q, lRicavo, 12, numero, "IdUm1", "KFattCliR");
        r.Qta = segno * NumeroCampo(q, QStringLiteral("ControvaloreNN"));
        r.Valore = segno * NumeroCampo(q, QStringLiteral("ControvaloreNN"));
        AggiungiDettaglioValore(r);
    }
}

// --------------------------------------------------------------------------- manual movements

void TValorizzazioneProgetto::MovimentiProgetto(const bool richiesti[3])
{
    // A movement's value type is its kind plus 3 for revenues, so each requested kind brings in
    // two numbers. Forecast and expected together give 0, 3, 2, 5 once the last comma is cut off.
    QString elenco;
    if (richiesti[gPreventivo])
        elenco += QStringLiteral(" 0, 3,");
    if (richiesti[gConsuntivo])
        elenco += QStringLiteral(" 1, 4,");
    if (richiesti[gPrevisto])
        elenco += QStringLiteral(" 2, 5,");
    // An empty IN list is not valid SQL. With no kind requested, as in a run for the invoiced
    // amount alone, -1 keeps the statement well formed.
    if (elenco.isEmpty())
        elenco = QStringLiteral("-1");
    else
        elenco.chop(1);
    QStringList sql{QStringLiteral("SELECT P.*, A.IdUm1 FROM MovProgetti P"),
                    QStringLiteral("LEFT JOIN Articoli A ON P.IdProdotto = A.IdProdotto "),
                    QStringLiteral("LEFT JOIN MovContabili M ON (M.KMovCon = P.KMovCon)"),
                    QStringLiteral("WHERE P.FlTipoValore IN (") + elenco + QStringLiteral(" )"),
                    QStringLiteral("AND P.IdProgetto = ") + QuotedStrN(FIdProgetto)};
    // Only a simulation limits the dates. By competence the accounting movement's DataFineComp
    // comes first, then the document date and the registration date; otherwise just the last two.
    // A movement with none of these dates is left out, as a comparison with NULL is not true.
    if (FSimulazione)
        sql << (FCompetenza ? QStringLiteral("AND COALESCE(M.DataFineComp, P.DataDocumento, P.DataRegistrazione) <= ")
                            : QStringLiteral("AND ISNULL(P.DataDocumento, P.DataRegistrazione) <= ")) +
                   FDb->FormatDataSQL(FDataMax);
    TXSQLDataSet *q = FModulo.SQL(QStringLiteral("qMovProgetti"));
    q->Close();
    // The text is built anew for each run, because the list of kinds and the date condition change
    // with the request.
    q->SetCommandText(sql.join(QLatin1Char('\n')));
    q->Open();
    TChiudiQuery chiudi{q};
    for (; !q->Eof(); q->Next()) {
        const int tipoValore = InteroCampo(q, QStringLiteral("FlTipoValore"));
        // Undoes the coding of the value type: 5 gives kind 2 and side 1, an expected revenue.
        const int genere = tipoValore % 3;
        const int lato = tipoValore / 3;
        int classe = -1;
        // Movements use a mapping narrower than Classe: only 1, 11, 12 and 13 name a class, and
        // the value of any other type enters no total.
        switch (InteroCampo(q, QStringLiteral("FlTipoCarico"))) {
        case 1: classe = 0; break;
        case 11: classe = 1; break;
        case 12: classe = 2; break;
        case 13: classe = 3; break;
        default: break;
        }
        const double valore = NumeroCampo(q, QStringLiteral("Valore"));
        // Bounds both indexes, because they come from stored data and address the totals array.
        if (genere >= 0 && lato >= 0 && lato < 2)
            AggiungiTotale(TGenere(genere), TLato(lato), classe, valore);
        if (!FDettagli)
            continue;
        TRecordValoriProgettiD r;
        r.FlCostoRic = tipoValore <= 2 ? 0 : 1;
        // For example, an actual revenue of processing has value type 4 and class 2, which gives
        // voice 1 + 6 = 7.
        r.FlVoce = genere + 3 * std::max(classe, 0);
        // Asks for the next free position, since the voice may already hold rows written by the
        // blocks.
        r.NumOrdine = -1;
        r.FlTipoDoc = 91;
        r.RifDoc = TestoCampo(q, QStringLiteral("NumDocumento"));
        const TDateTime data = DataRigaValori(q, QStringLiteral("DataDocumento"));
        // The registration date stands in for a missing document date, the same order the date
        // condition uses.
        r.DataDoc = data != 0 ? data : DataRigaValori(q, QStringLiteral("DataRegistrazione"));
        r.IdProdotto = TestoCampo(q, QStringLiteral("IdProdotto"));
        r.IdUm = TestoCampo(q, QStringLiteral("IdUm1"));
        r.Qta = NumeroCampo(q, QStringLiteral("Quantita"));
        r.Prezzo = NumeroCampo(q, QStringLiteral("Prezzo"));
        r.Valore = valore;
        r.KRigoDoc = InteroCampo(q, QStringLiteral("KMovProgetti"));
        AggiungiDettaglioValore(r);
    }
}

// --------------------------------------------------------------------------- head

void TValorizzazioneProgetto::ScriviTesta(const bool richiesti[3], bool fatturato, TDateTime dataLavoro)
{
    QStringList colonne;
    QList<double> valori;
    // Only the requested kinds are listed, so a partial run leaves the stored figures of the
    // others as they were.
    for (int g = 0; g < 3; ++g) {
        if (!richiesti[g])
            continue;
        for (int l = 0; l < 2; ++l)
            for (int c = 0; c < 4; ++c) {
                // Forecast material costs, for instance, go to ValMaterialiPC. The name and the
                // value are added together, so both lists keep the same index.
                colonne << QStringLiteral("Val") + QLatin1String(NomiClassi[c]) + QLatin1String(SuffissiGenere[g][l]);
                valori << FTotali[g][l][c];
            }
    }
    if (fatturato) {
        colonne << QStringLiteral("ValFatturato");
        valori << FFatturato;
    }
    if (FSimulazione) {
        // A project already in the caller's dataset is updated in place, so repeated runs leave
        // one row for it.
        if (FTesta->Locate(QStringLiteral("KProgetto"), FKProgetto, {}))
            FTesta->Edit();
        else {
            FTesta->Append();
            ImpostaCampo(FTesta, QStringLiteral("KProgetto"), FKProgetto);
        }
        for (int k = 0; k < colonne.size(); ++k)
            ImpostaCampo(FTesta, colonne[k], valori[k]);
        // The simulation's head also shows the project's descriptive data, read here afresh.
        TXSQLDataSet *p = FModulo.SQL(QStringLiteral("XSQLLeggiProgetto"));
        p->Close();
        p->Params.ParamByName(QStringLiteral("IdProgetto")).SetAsString(FIdProgetto);
        p->Open();
        TChiudiQuery chiudi{p};
        ImpostaCampo(FTesta, QStringLiteral("IdProgetto"), FIdProgetto);
        for (const char *campo : {"DsProgetto", "FlStato", "IdCliente", "IdGruppoProgetto", "IdStatoProgetto",
                                  "DataFine", "RagioneSociale", "DsGruppoProgetto"}) {
            const QString nome = QLatin1String(campo);
            // A field is copied only when both sides have it and it is not NULL, so an edited row
            // keeps its earlier value where the project has none.
            if (!p->Eof() && p->FindField(nome) && FTesta->FindField(nome)) {
                TField *f = p->FieldByName(nome);
                if (!f->IsNull())
                    FTesta->FieldByName(nome)->SetAsVariant(f->AsVariant());
            }
        }
        ImpostaCampo(FTesta, QStringLiteral("DataAgg"), QDateTimeDaData(dataLavoro));
        FTesta->Post();
        return;
    }
    // The row is created with its key alone if it is missing, so a single update serves both a new
    // project and one already valued.
    QSqlQuery c = FDb->Esegui(QStringLiteral("SELECT COUNT( KProgetto ) FROM ValoriProgetti WHERE KProgetto = %1").arg(FKProgetto));
    if (!c.next() || c.value(0).toInt() == 0)
        FDb->ExecuteDirect(QStringLiteral("INSERT INTO ValoriProgetti ( KProgetto ) VALUES ( %1 )").arg(FKProgetto));
    QStringList assegna;
    // Each parameter bears its column's name, and the loop below binds the values by it.
    for (const QString &c : colonne)
        assegna << c + QStringLiteral(" = :") + c;
    assegna << QStringLiteral("DataAgg = :DataAgg");
    TXQuery *u = FModulo.Query(QStringLiteral("qScriviValori"));
    u->SetSQL(QStringLiteral("UPDATE ValoriProgetti SET ") + assegna.join(QStringLiteral(", ")) +
              QStringLiteral(" WHERE KProgetto = :KProgetto"));
    for (int k = 0; k < colonne.size(); ++k)
        u->ParamByName(colonne[k])->SetAsFloat(valori[k]);
    u->ParamByName(QStringLiteral("DataAgg"))->SetAsDateTime(dataLavoro);
    u->ParamByName(QStringLiteral("KProgetto"))->SetAsInteger(FKProgetto);
    u->ExecSQL();
    // The date is also written through a second statement that goes by the project's code, where
    // the update above goes by its key.
    TXQuery *p = FModulo.Query(QStringLiteral("qScriviDataValori"));
    p->ParamByName(QStringLiteral("DataAggValori"))->SetAsDateTime(dataLavoro);
    p->ParamByName(QStringLiteral("IdProgetto"))->SetAsString(FIdProgetto);
    // No row touched means that the code no longer matches a project. The error makes
    // CalcolaValoriProgetto roll back the whole valuation, the details and the head included.
    if (p->ExecSQL() == 0)
        throw EXError(QStringLiteral("Progetto <%1> inesistente").arg(FIdProgetto));
}
