// Warehouse protocol numbers and the open fiscal years before a year.
#include "warehouse/stock/dmib_mag.h"
#include "warehouse/stock/dmib_mag_interno.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/routine_dataset.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/query.h"

using namespace MagComune;

// Takes warehouse protocol numbers from one counter per fiscal year, and gathers a list of years
// with their earliest start date. For a document header the causal is checked and the year is
// found from its date. The counter is then raised and the number written into the header, which
// the caller still has to post. An error while the counter is raised is shown to the user and
// returned as false. With module BMAG inactive the result is true and no number is taken, so
// callers must accept a protocol of 0.
bool TDMIBMag::SetProtocolloMagazzino(int EsercizioElab, TDateTime DataElab, int &ProtMagazzino)
{
    ProtMagazzino = 0;
    if (!ModuloAttivo(QStringLiteral("BMAG")))
        return true;
    // Year 0 asks for a search by DataElab; any other value is used as given.
    int anno = EsercizioElab;
    if (anno == 0 && !TrovaEsercizioDallaData(DataElab, anno, true, true, true))
        return false;

    // These three live outside the try because the catch needs them: a null t means no table was
    // reached, and propria tells whether there is a transaction of this method's own to undo.
    TXDatabase *db = Database();
    TXClientTable *t = nullptr;
    bool propria = false;
    try {
        if (!db)
            throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
        t = TabellaClient(QStringLiteral("tProtMaga"));
        if (!t->Active())
            t->Open();
        // The year's row is read inside the transaction: on SQLite it begins with the write lock,
        // so that two clients taking numbers wait for each other and never read the same counter.
        propria = !db->InTransaction();
        // Inside a caller's transaction the new counter value stands or falls with the caller's
        // work; only a transaction begun here is ended here.
        if (propria)
            db->StartTransaction();
        // No row is created for a year that has none, so the year must already be set up in the
        // table.
        if (!t->Locate(QStringLiteral("Esercizio"), anno, {}))
            throw EXError(QStringLiteral("Errore in lettura protocolli di magazzino esercizio <%1>").arg(anno));
        t->Edit();
        TField *progressivo = t->FieldByName(QStringLiteral("Progressivo"));
        // A null counter counts as 0, so the first number is 1; a stored 41 gives 42, which is
        // both written back and handed out.
        const int numero = (progressivo->IsNull() ? 0 : progressivo->AsInteger()) + 1;
        progressivo->SetAsInteger(numero);
        t->Post();
        if (propria) {
            propria = false;
            db->Commit();
        }
        // Only a number that was written is handed out.
        ProtMagazzino = numero;
        return true;
    } catch (const std::exception &e) {
        // The undoing steps swallow their own errors, so that the message below still reports the
        // first one.
        if (t) {
            try {
                AnnullaChiudiDataSet(*t);
            } catch (const std::exception &) {
            }
        }
        if (propria && db->InTransaction()) {
            try {
                db->Rollback();
            } catch (const std::exception &) {
            }
        }
        MostraAvviso(QStringLiteral("Errore in aggiornamento protocolli di magazzino. Errore: ") + TestoEccezione(e));
        return false;
    }
}

// True means either that a number was written into the header or that none was needed. The causal
// and the date are checked before the number is taken, because a committed number is spent even if
// the header is later abandoned.
bool TDMIBMag::GetProtocolloMagazzino(int TipoDoc, TDataSet *tTesta)
{
    QString causali;
    // The document type picks the lookup table that must contain the causal; a type not listed
    // here needs no protocol.
    switch (TipoDoc) {
    case 0:
        causali = QStringLiteral("lkCausBolleCli");
        break;
    case 1:
    case 101:
        causali = QStringLiteral("lkCausFattCli");
        break;
    case 6:
        causali = QStringLiteral("lkCausaliVendita");
        break;
    case 10:
        causali = QStringLiteral("lkCausBolleFor");
        break;
    case 11:
        causali = QStringLiteral("lkCausFattFor");
        break;
    case 13:
        causali = QStringLiteral("lkCausFattAut");
        break;
    case 99:
        causali = QStringLiteral("lkCausMagaz");
        break;
    default:
        return true;
    }
    if (!ModuloAttivo(QStringLiteral("BMAG")))
        return true;
    // Type 99 is a movement: it must carry a causal, is dated by DataMovimento and receives both
    // year and protocol. The other types receive the protocol alone.
    const bool movimento = TipoDoc == 99;
    const QString causale = Testo(tTesta, QStringLiteral("IdCausale"));
    if (movimento && causale.trimmed().isEmpty()) {
        MostraAvviso(QStringLiteral("Causale movimento non presente"));
        return false;
    }
    TXlkTable *lk = DMIBase ? DMIBase->Lookup(causali) : nullptr;
    if (!lk || !lk->Locate(QStringLiteral("IdCausale"), causale, {})) {
        MostraAvviso(QStringLiteral("Causale <") + causale + QStringLiteral("> non esistente"));
        return false;
    }
    // A document causal with no warehouse causal linked to it takes no number, and the header
    // stays as it was.
    if (!movimento && Testo(lk, QStringLiteral("IdCausaleMaga")).trimmed().isEmpty())
        return true;

    const TDateTime data =
        Data(tTesta, movimento ? QStringLiteral("DataMovimento") : QStringLiteral("DataDocumento"));
    int anno = 0;
    if (!TrovaEsercizioDallaData(data, anno, true, true, true))
        return false;
    int protocollo = 0;
    // Passing the year already found keeps the counter and the Esercizio written below on the same
    // year.
    if (!SetProtocolloMagazzino(anno, data, protocollo))
        return false;
    if (tTesta->State() != dsEdit && tTesta->State() != dsInsert)
        tTesta->Edit();
    if (movimento) {
        tTesta->FieldByName(QStringLiteral("Esercizio"))->SetAsInteger(anno);
        tTesta->FieldByName(QStringLiteral("Protocollo"))->SetAsInteger(protocollo);
    } else {
        tTesta->FieldByName(QStringLiteral("ProtMagazzino"))->SetAsInteger(protocollo);
    }
    return true;
}

// Fills ListaEsercizi with year numbers and DataInizio with the earliest start date among them and
// the reference year. The outputs are to be used only on true: a failure can leave the list empty
// or holding just the reference year.
bool TDMIBMag::ElencoEserciziAperti(int EsercizioElab, TDateTime DataElab, TDateTime &DataInizio,
                                    QString &ListaEsercizi, bool FlAddEseCorrente)
{
    ListaEsercizi.clear();
    DataInizio = DataElab;
    int anno = EsercizioElab;
    if (anno <= 0 && !TrovaEsercizioDallaData(DataElab, anno, false, false, true)) {
        MostraAvviso(QStringLiteral("Esercizio di magazzino non trovato o non valido con la data <%1>").arg(Gma(DataElab)));
        return false;
    }
    if (FlAddEseCorrente)
        ListaEsercizi = QString::number(anno);
    TXlkTable *lk = Lookup(QStringLiteral("lkProtMaga"));
    if (!lk->Locate(QStringLiteral("Esercizio"), anno, {})) {
        MostraAvviso(QStringLiteral("Protocolli di magazzino non trovati per l'esercizio <%1>.").arg(anno));
        return false;
    }
    DataInizio = Data(lk, QStringLiteral("DataInizio"));
    TXQuery *q = Query(QStringLiteral("qEsercizi"));
    q->Close();
    q->ParamByName(QStringLiteral("Esercizio"))->SetAsInteger(anno);
    q->Open();
    for (; !q->Eof(); q->Next()) {
        // The separator goes before every year but the first, as in "2024 ,2023".
        if (!ListaEsercizi.isEmpty())
            ListaEsercizi += QStringLiteral(" ,");
        ListaEsercizi += QString::number(Intero(q, QStringLiteral("Esercizio")));
        const TDateTime inizio = Data(q, QStringLiteral("DataInizio"));
        // The date starts from the reference year's own and only moves back, so the order of the
        // query's rows does not matter.
        if (inizio < DataInizio)
            DataInizio = inizio;
    }
    q->Close();
    // The list is never returned empty on success: -1 takes the place of a year.
    if (ListaEsercizi.isEmpty())
        ListaEsercizi = QStringLiteral("-1");
    return true;
}
