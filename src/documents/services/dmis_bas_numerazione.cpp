// The numbering of documents per type, year and series, the date-order check of new delivery notes
// and invoices, the competence dates of the rows, the rows' renumbering and the credit-state test.
// The numbering runs in the caller's transaction: the proposal reads the row, the storage reads it
// again before raising it, and the heads' unique (Anno, Serie, Numero) refuses a number taken twice.
#include "documents/services/dmis_bas.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/ui_services.h"
#include "context/config/config_ditta.h"
#include "context/config/config_spar01.h"
#include "context/config/config_sven01.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/tabella.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "ui/cursore_attesa.h"
#include "ui/forms/messaggi.h"

#include <QSqlQuery>
#include <QVariant>

namespace
{
// Field names in the order of the QVariantList that LocalizzaProtocollo passes to Locate; a change
// to one needs the same change to the other.
const QString ChiaveProtocolli = QStringLiteral("FlTipoDocumento;Anno;Serie");

QString DataNumerazione(TDateTime d) { return FormatDateTime(QStringLiteral("dd/mm/yyyy"), d); }

// The registries' standard rules, for a program without the registries module.
class TRegoleStandard : public IServiziRegistri {
public:
    // The one rule answered here. The date and credit rules that TDMISBas forwards run the
    // implementations of IServiziRegistri itself.
    bool MBASTestProdotto(int, const QString &) override { return false; }
};

IServiziRegistri &RegoleRegistri()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The registered service is asked for at each call, so one registered later takes over
    // from then on.
    static TRegoleStandard standard;
    IServiziRegistri *r = ServiziRegistri();
    return r ? *r : standard;
}

// Accepts null because the catch blocks call it on a dataset whose absence may be the very error
// being handled.
bool InModificaDoc(TDataSet *ds) { return ds && (ds->State() == dsEdit || ds->State() == dsInsert); }

// The head table of each document type whose last date a cancellation recomputes; sales invoices
// are numbered by the VAT registers and have none.
QString TabellaTestaProtocollo(int TipoDoc)
{
    switch (TipoDoc) {
    case 0: return QStringLiteral("BolleCliTeste");
    case 2: return QStringLiteral("OrdiniCliTeste");
    case 3: return QStringLiteral("PackingTeste");
    case 4: return QStringLiteral("OfferteCliTeste");
    case 6: return QStringLiteral("VenditeDettT");
    case 10: return QStringLiteral("BolleForTeste");
    case 11: return QStringLiteral("FattureForTeste");
    case 12: return QStringLiteral("OrdiniForTeste");
    case 13: return QStringLiteral("FattureAutTeste");
    case 14: return QStringLiteral("OfferteForTeste");
    case 15: return QStringLiteral("RDATeste");
    case 16: return QStringLiteral("LPRPrelieviT");
    case 20: return QStringLiteral("CLVBolleTeste");
    case 21: return QStringLiteral("CLVFattureTeste");
    case 22: return QStringLiteral("CLVOrdiniTeste");
    case 34: return QStringLiteral("PRDBPTeste");
    case 101: return QStringLiteral("PAParcelleTeste");
    // Type 1 ends here with the unlisted types. SetProtocolloDoc takes the empty name as a refusal
    // and throws before putting the protocol row in edit.
    default: return QString();
    }
}

// On success the cursor of Tabella rests on the row found, and the callers read or edit that
// current record directly. False means no row for the type, year and series; a null dataset throws
// instead.
bool LocalizzaProtocollo(TDataSet *Tabella, int TipoDoc, int Anno, int Serie)
{
    if (!Tabella)
        throw EXError(QStringLiteral("Tabella protocolli documento non indicata"));
    // Run before each search, so that storing a number works on the row as it is now and not as
    // the proposal found it.
    ApriAggiornaDataSet(*Tabella);
    return Tabella->Locate(ChiaveProtocolli, QVariantList{TipoDoc, Anno, Serie}, {});
}

// 0 no check, 1 ask, 2 refuse.
int ModoControlloData(int TipoDoc)
{
    // Without a company configuration types 0, 1 and 2 still ask, and the others are not checked.
    if (!ConfigDitta)
        return TipoDoc >= 0 && TipoDoc <= 2 ? 1 : 0;
    switch (TipoDoc) {
    case 0: return ConfigDitta->SVEN01().FlCheckDataDDT();
    case 1: return ConfigDitta->SVEN01().FlCheckDataFAT();
    case 2: return ConfigDitta->SPAR01().FlCheckDataPAR();
    default: return 0;
    }
}

// Mode 1 asks (No the default) and goes on only on Yes; mode 2 refuses with the warning.
bool ConfermaData(int modo, const QString &domanda, const QString &avviso)
{
    if (modo == 1)
        return MostraMessaggio(domanda, mtConfirmation, mbYes | mbNo, 1) == mrYes;
    // Whatever mode is not 1 ends here, so a setting outside 0 to 2 refuses as well. Mode 0 does
    // not arrive, since CheckDataDDTFAT returns before.
    MostraMessaggio(avviso, mtWarning, mbOK);
    return false;
}
} // namespace

// TipoData selects which date is wanted: ImpostaCompetenzaRigheDocumento passes 0 for the start of
// the period and 1 for its end, both with the same base date.
TDateTime TDMISBas::DataCompetenzaDoc(int TipoData, TDateTime DataDoc, TDataSet * /*Tabella*/)
{
    return RegoleRegistri().DataCompetenzaDoc(TipoData, DataDoc);
}

// Errors of the registries' rule go through to the caller: there is no catch or message here,
// unlike in the protocol methods.
void TDMISBas::AssegnaDateCompetenzaRigoDoc(int FlGestione, TDataSet *tTesta, TDataSet *tRighe,
                                            TDateTime ADataCompetenzaContabile)
{
    RegoleRegistri().AssegnaDateCompetenzaRigoDoc(FlGestione, tTesta, tRighe, ADataCompetenzaContabile);
}

int TDMISBas::TestStatoAmm(const QString &IdContoTp, const QString &IdConto, double ValoreAggiuntivo,
                           bool /*FlForzaLettura*/)
{
    return RegoleRegistri().TestStatoAmm(IdContoTp, IdConto, ValoreAggiuntivo);
}

// Proposes the next number without reserving it: nothing is written, so two users may be given the
// same one until SetProtocolloDoc stores it. A Progressivo of 41 gives 42; 0 means that the row is
// missing and -1 that the reading failed, after a message. Callers must test for both before using
// the result as a number.
int TDMISBas::GetProtocolloDoc(TDataSet *Tabella, int TipoDoc, int Anno, int Serie)
{
    try {
        if (!LocalizzaProtocollo(Tabella, TipoDoc, Anno, Serie))
            return 0;
        return InteroCampo(Tabella, QStringLiteral("Progressivo")) + 1;
    } catch (const std::exception &e) {
        MostraMessaggio(QStringLiteral("Errore in lettura protocolli tipo documento %1 anno %2 serie %3. Errore <%4>")
                            .arg(TipoDoc)
                            .arg(Anno)
                            .arg(Serie)
                            .arg(TestoEccezione(e)),
                        mtWarning, mbOK);
        return -1;
    }
}

// An empty text can mean a missing row, a series without description or a failed reading; only the
// last shows a message.
QString TDMISBas::GetDescrizioneSerieDoc(TDataSet *Tabella, int TipoDoc, int Anno, int Serie)
{
    try {
        if (!LocalizzaProtocollo(Tabella, TipoDoc, Anno, Serie))
            return QString();
        return TestoCampo(Tabella, QStringLiteral("DsSerie"));
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return QString();
    }
}

// TipoAgg 0 records a number and its date, 1 gives back the last number. DataDoc and
// FlControllaData count only for 0. Standard exceptions end as a message and false, so the caller
// must test the result to know whether to go on with its transaction.
bool TDMISBas::SetProtocolloDoc(TDataSet *Tabella, int TipoDoc, int Anno, int Serie, int Numero, int TipoAgg,
                                TDateTime DataDoc, bool FlControllaData)
{
    try {
        // A missing row is an error here, while GetProtocolloDoc answers it with 0: a number
        // cannot be stored without its row.
        if (!LocalizzaProtocollo(Tabella, TipoDoc, Anno, Serie))
            throw EXError(QStringLiteral("Protocolli documento non trovati per tipo <%1> anno <%2> serie <%3>")
                              .arg(TipoDoc)
                              .arg(Anno)
                              .arg(Serie));
        if (TipoAgg == 0) {
            Tabella->Edit();
            TField *progressivo = Tabella->FieldByName(QStringLiteral("Progressivo"));
            // The counter only goes up: with 41 stored, number 38 leaves 41 and number 45 makes it
            // 45. Filling a gap therefore does not cause later numbers to be proposed again.
            if (progressivo->AsInteger() < Numero)
                progressivo->SetAsInteger(Numero);
            TField *ultima = Tabella->FieldByName(QStringLiteral("DataUltDocum"));
            // The last date moves forward on its own, whatever happened to the counter. An equal
            // date neither changes it nor warns.
            if (ultima->AsDateTime() < DataDoc) {
                ultima->SetAsDateTime(DataDoc);
            } else if (FlControllaData && DataDoc < ultima->AsDateTime()) {
                // Only a warning: the number is stored all the same and the last date stays.
                MostraMessaggio(QStringLiteral("Attenzione: data documento <%1> antecedente ad ultimo documento "
                                               "registrato <%2>")
                                    .arg(DataNumerazione(DataDoc), DataNumerazione(ultima->AsDateTime())),
                                mtWarning, mbOK);
            }
            Tabella->Post();
        } else if (TipoAgg == 1) {
            // Only the last number given can be given back.
            if (Numero == InteroCampo(Tabella, QStringLiteral("Progressivo"))) {
                // Looked up before Edit, so an unhandled type is refused with the row still
                // untouched.
                const QString testa = TabellaTestaProtocollo(TipoDoc);
                if (testa.isEmpty())
                    throw EXError(QStringLiteral("Tipo documento <%1> non gestito nei protocolli documento").arg(TipoDoc));
                Tabella->Edit();
                // Giving back 41 leaves 40, and the next proposal is 41 again.
                Tabella->FieldByName(QStringLiteral("Progressivo"))->SetAsInteger(Numero - 1);
                TXDatabase *db = Database();
                // The row is already in edit at this point; the catch below cancels the lowered
                // counter.
                if (!db)
                    throw EXError(QStringLiteral("Database della ditta non disponibile"));
                // Only numbers below the one given back are searched, so the result is the same
                // whether its head has already been deleted or not.
                QSqlQuery q = db->Esegui(QStringLiteral("SELECT MAX( DataDocumento ) AS Data \nFROM ") + testa +
                                         QStringLiteral("\nWHERE Anno = %1 AND Serie = %2 AND Numero < %3")
                                             .arg(Anno)
                                             .arg(Serie)
                                             .arg(Numero));
                TField *ultima = Tabella->FieldByName(QStringLiteral("DataUltDocum"));
                QVariant data;
                // MAX without GROUP BY returns one row even when no head matches, with NULL in it;
                // hence the test on the value as well as on next().
                if (q.next())
                    data = q.value(0);
                // No earlier document: the zero date, kept as no date.
                if (data.isNull() || data.toString().isEmpty())
                    ultima->Clear();
                else
                    ultima->SetAsVariant(data);
                Tabella->Post();
            }
        }
        // True also covers a number that was not the last: nothing changes, and the cancellation
        // of the document can go on.
        return true;
    } catch (const std::exception &e) {
        // The change is never left pending for a later post to store.
        try {
            // A failure of Cancel is swallowed so that the message below reports the first error,
            // the one that stopped the storage.
            if (InModificaDoc(Tabella))
                Tabella->Cancel();
        } catch (const std::exception &) {
        }
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// True lets the document go on. Type 0 is compared with the last date of its protocol row,
// invoices with the last dates of the VAT register that their causale points to. Missing
// protocols, a missing causale and errors give false in the asking mode too, because without a
// date to compare there is nothing to confirm.
bool TDMISBas::CheckDataDDTFAT(int TipoDoc, TDataSet *tTestaDoc)
{
    const int modo = ModoControlloData(TipoDoc);
    if (modo == 0)
        return true;
    try {
        const int anno = InteroCampo(tTestaDoc, QStringLiteral("Anno"));
        const int serie = InteroCampo(tTestaDoc, QStringLiteral("Serie"));
        const TDateTime data = DataCampo(tTestaDoc, QStringLiteral("DataDocumento"));
        if (TipoDoc == 0) {
            TDataSet *prot = DataSetModulo(QStringLiteral("TRSProtDocumenti"));
            if (!LocalizzaProtocollo(prot, 0, anno, serie)) {
                MostraMessaggio(QStringLiteral("Protocolli Ddt non trovati per l'anno <%1>, serie <%2>").arg(anno).arg(serie),
                                mtWarning, mbOK);
                return false;
            }
            const TDateTime ultima = DataCampo(prot, QStringLiteral("DataUltDocum"));
            // The same day passes: with 10/03 as last date, 10/03 is accepted and 09/03 asks or
            // refuses according to the mode.
            if (data >= ultima)
                return true;
            const QString avviso = QStringLiteral("Attenzione: data documento <%1> antecedente ad ultimo documento "
                                                  "registrato <%2>")
                                       .arg(DataNumerazione(data), DataNumerazione(ultima));
            return ConfermaData(modo, avviso + QStringLiteral(". Proseguo ? "), avviso);
        }

        const QString causale = TestoCampo(tTestaDoc, QStringLiteral("IdCausale"));
        TXlkTable *causali = DMIBase ? DMIBase->Lookup(QStringLiteral("lkCausFattCli")) : nullptr;
        // The causale must be found first, since its FlTipoRegistro decides which last date
        // applies.
        if (!causali || !causali->Locate(QStringLiteral("IdCausale"), causale, {})) {
            MostraMessaggio(QStringLiteral("Errore in lettura causale fattura <") + causale +
                                QStringLiteral(">: causale non trovata"),
                            mtWarning, mbOK);
            return false;
        }
        const int registro = InteroCampo(causali, QStringLiteral("FlTipoRegistro"));
        // Read from the head's FlTipoDoc, and distinct from the TipoDoc argument despite the
        // near-identical name. A receipt is recognised by this value 1 or by register 3, either
        // being enough.
        const int tipoDoc = InteroCampo(tTestaDoc, QStringLiteral("FlTipoDoc"));
        const bool ricevuta = tipoDoc == 1 || registro == 3;
        const QString parola = ricevuta ? QStringLiteral("ricevuta") : QStringLiteral("fattura");

        TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLProtIva"));
        // The query is shared by name through FDataSet, so it is closed before its parameters
        // change.
        q->Close();
        const bool univoca = ConfigDitta && ConfigDitta->SVEN01().FlNumFatturaUnivocaAnnoInizio() != 0;
        q->Params.ParamByName(QStringLiteral("AnnoDa")).SetAsInteger(anno);
        // With the setting on, a document of 2024 passes 2024 and 32767 as its year limits, so
        // later years come in too; otherwise both limits are 2024.
        q->Params.ParamByName(QStringLiteral("AnnoA")).SetAsInteger(univoca ? 32767 : anno);
        q->Params.ParamByName(QStringLiteral("Serie")).SetAsInteger(serie);
        q->Open();
        // Closes the query on each way out, exceptions included. The return value is worked out
        // first, so the query is still open while the user answers the question.
        struct TChiudi {
            TXSQLDataSet *Q;
            ~TChiudi() { Q->Close(); }
        } chiudi{q};
        if (q->IsEmpty()) {
            MostraMessaggio(QStringLiteral("Tabella protocolli Iva non trovata"), mtWarning, mbOK);
            return false;
        }
        // Each half binds only its own register: register 1 looks at DataUltFatturaV, register 2
        // at DataUltFatturaS, and another value passes both. Equal dates are accepted.
        bool valida = (registro != 1 || DataCampo(q, QStringLiteral("DataUltFatturaV")) <= data) &&
                      (registro != 2 || data >= DataCampo(q, QStringLiteral("DataUltFatturaS")));
        // Comes on top of the test above: a head with FlTipoDoc 1 under register 1 must respect
        // both DataUltFatturaV and DataUltFatturaCR.
        if (valida && ricevuta)
            valida = data >= DataCampo(q, QStringLiteral("DataUltFatturaCR"));
        if (valida)
            return true;
        const QString avviso =
            QStringLiteral("Data ") + parola + QStringLiteral(" precedente a data ultima ") + parola + QStringLiteral(" emessa");
        return ConfermaData(modo, avviso + QStringLiteral(". Proseguo ? "), avviso + QLatin1Char('.'));
    } catch (const std::exception &e) {
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// The dates are written through ARigheNC, then ARighe is reopened to show them. With no rows in
// ARighe nothing is touched, not even ARigheNC.
void TDMISBas::ImpostaCompetenzaRigheDocumento(TDataSet * /*ATesta*/, TDataSet *ARighe, TDataSet *ARigheNC,
                                               TDateTime ADataCompetenzaContabile)
{
    if (!ARighe || !ARigheNC || ARighe->IsEmpty())
        return;
    // A changed row is posted so that ARigheNC, opened below, can read it; an edit without changes
    // is dropped. This runs outside the try, so a refused Post reaches the caller with its own
    // error.
    if (InModificaDoc(ARighe)) {
        if (ARighe->Modified())
            ARighe->Post();
        else
            ARighe->Cancel();
    }
    // The place is kept as a record number, not as a key, because ARighe is closed and reopened at
    // the end.
    const int posizione = ARighe->RecNo();
    const QString inizio = QStringLiteral("DataInizioComp");
    const QString fine = QStringLiteral("DataFineComp");
    {
        TCursoreAttesa attesa;
        // The destructor ends the progress display on an exception too, and does so before the
        // catch block runs.
        struct TProgresso {
            TProgresso(int massimo) { Ui().ProgressoInizio(QStringLiteral("Aggiornamento righe in corso.."), massimo); }
            ~TProgresso() { Ui().ProgressoFine(); }
        };
        try {
            if (ARigheNC->Active())
                ARigheNC->Close();
            ARigheNC->Open();
            TProgresso progresso(ARigheNC->RecordCount());
            int passo = 0;
            for (ARigheNC->First(); !ARigheNC->Eof(); ARigheNC->Next()) {
                const TDateTime da = DataCampo(ARigheNC, inizio);
                const TDateTime a = DataCampo(ARigheNC, fine);
                int annoDa = 0, meseDa = 0, giornoDa = 0, annoA = 0, meseA = 0, giornoA = 0;
                DecodeDate(da, annoDa, meseDa, giornoDa);
                DecodeDate(a, annoA, meseA, giornoA);
                // Only a period with both dates inside one month of one year is rewritten: 01/03
                // to 31/03 moves to the new accounting date, while 15/03 to 14/04 or a row lacking
                // a date stays as it is. The zero test is needed because two empty dates would
                // decode to equal months.
                if (da != 0 && a != 0 && annoDa == annoA && meseDa == meseA) {
                    ARigheNC->Edit();
                    ARigheNC->FieldByName(inizio)->SetAsDateTime(DataCompetenzaDoc(0, ADataCompetenzaContabile, nullptr));
                    ARigheNC->FieldByName(fine)->SetAsDateTime(DataCompetenzaDoc(1, ADataCompetenzaContabile, nullptr));
                    // Only Stato 0 becomes 1; other values are kept, and a dataset without the
                    // field is accepted.
                    if (TField *stato = ARigheNC->FindField(QStringLiteral("Stato")); stato && stato->AsInteger() == 0)
                        stato->SetAsInteger(1);
                    ARigheNC->Post();
                }
                Ui().ProgressoAvanza(++passo);
            }
        } catch (const std::exception &e) {
            try {
                if (InModificaDoc(ARigheNC))
                    ARigheNC->Cancel();
            } catch (const std::exception &) {
            }
            // Rethrown with its context instead of shown, so the caller decides. Rows posted
            // before the failure stay posted in ARigheNC, and ARighe is not reopened.
            throw EXError(QStringLiteral("Errore in aggiornamento date competenza. Errore: %1 ").arg(TestoEccezione(e)));
        }
    }
    ARighe->Close();
    ARighe->Open();
    // Checked again because the reopened dataset may hold fewer rows than before.
    if (posizione > 0 && posizione <= ARighe->RecordCount())
        ARighe->SetRecNo(posizione);
}

// Numbers the rows from 1 in the order in which ATable returns them once reopened, so the caller
// must have set the wanted order. A null table gives false without a message.
bool TDMISBas::RicalcoloNumeroRighe(TXTable *ATable)
{
    if (!ATable)
        return false;
    try {
        if (ATable->Active())
            ATable->Close();
        ATable->Open();
        int numero = 1;
        for (ATable->First(); !ATable->Eof(); ATable->Next()) {
            TField *stato = ATable->FindField(QStringLiteral("Stato"));
            // Rows with Stato 3 or more keep their old number and use none up: states 0, 3, 1
            // receive 1, nothing, 2.
            if (stato && stato->AsInteger() >= 3)
                continue;
            if (!InModificaDoc(ATable))
                ATable->Edit();
            ATable->FieldByName(QStringLiteral("NumeroRigo"))->SetAsInteger(numero);
            if (stato && stato->AsInteger() == 0)
                stato->SetAsInteger(1);
            ATable->Post();
            ++numero;
        }
        return true;
    } catch (const std::exception &) {
        // Only the row being edited is undone; those already posted keep their new number, and the
        // caller learns of it from the false result.
        try {
            if (InModificaDoc(ATable))
                ATable->Cancel();
        } catch (const std::exception &) {
        }
        MostraMessaggio(QStringLiteral("Ricalcolo numero righe non riuscito."), mtInformation, mbOK);
        return false;
    }
}
