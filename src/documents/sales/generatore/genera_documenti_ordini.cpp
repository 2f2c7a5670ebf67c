// The offer and order steps of the generator: what customer offers and orders add to the common
// completion and checks, their numbering and, for orders, approval and stock commitments.
#include "documents/sales/generatore/genera_documenti.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/tdatetime.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "context/servizi_documenti.h"
#include "context/servizi_magazzino.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "documents/sales/dmis_orc.h"
#include "ui/forms/finestra_principale.h"
#include "ui/forms/messaggi.h"

#include <algorithm>

namespace
{
// What sets offers (4) and orders (2) apart in the shared parts of their steps.
struct TTipoOrdOff {
    // The document type handed to the numbering, reference and warehouse calls; the shared
    // functions also test it for 2 to run the steps that belong to orders.
    int Tipo;
    const char *LkCausali;
    // The row's notes column, named differently in the two row tables, so CompletaRigoOrdOff can
    // fill either one with the same code.
    const char *CampoNote;
    // Joined into the SQL text of NumeroUsatoOrdOff, since a table name cannot be a bound
    // parameter. It must stay a constant of the program and never come from input.
    const char *TabellaTeste;
};

const TTipoOrdOff Offerte{4, "lkCausOffCli", "NoteVarie", "OfferteCliTeste"};
const TTipoOrdOff Ordini{2, "lkCausOrdCli", "NoteOrdine", "OrdiniCliTeste"};

// Opens the lookup on first use. The result is null when the base module is not there or does not
// know the name, so callers test it or pass it on as it is.
TXlkTable *LookupOrdOff(const char *nome)
{
    TXlkTable *lk = DMIBase ? DMIBase->Lookup(QLatin1String(nome)) : nullptr;
    if (lk && !lk->Active())
        lk->Open();
    return lk;
}

// The lookup positioned on the value; null when it has no such row.
TXlkTable *TrovaOrdOff(const char *lookup, const QString &campi, const QVariant &valori)
{
    // Locate moves the cursor of the lookup itself, and the pointer returned is that same lookup.
    // Read the fields wanted before locating another value in the same lookup, or they will come
    // from the other row.
    TXlkTable *lk = LookupOrdOff(lookup);
    return lk && lk->Locate(campi, valori, {}) ? lk : nullptr;
}

// Callers use the result without testing it, so this is for columns the dataset must have. Columns
// that may be missing are asked for with FindField and tested.
TField *CampoOrdOff(TDataSet *ds, const char *nome) { return ds->FieldByName(QLatin1String(nome)); }

void AvvisoOrdOff(const QString &testo) { MostraMessaggio(testo, mtWarning, mbOK); }

// Whether a document of the kind already has that year, series and number.
bool NumeroUsatoOrdOff(TXDatabase *db, const TTipoOrdOff &k, int anno, int serie, int numero)
{
    // The query has no key by which to leave out the head being checked: a head already stored
    // would count itself. The check therefore belongs before the head is written.
    TXSQLDataSet q;
    q.SetSQLConnection(db);
    q.SetCommandText(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(k.TabellaTeste) +
                     QStringLiteral(" WHERE Anno = :Anno AND Serie = :Serie AND Numero = :Numero"));
    q.Params.ParamByName(QStringLiteral("Anno")).SetAsInteger(anno);
    q.Params.ParamByName(QStringLiteral("Serie")).SetAsInteger(serie);
    q.Params.ParamByName(QStringLiteral("Numero")).SetAsInteger(numero);
    q.Open();
    // The count is read before the query is closed, because Close ends access to the row.
    const bool usato = !q.Eof() && q.Fields().at(0)->AsInteger() > 0;
    q.Close();
    return usato;
}

QString DataTestoOrdOff(TDateTime data) { return FormatDateTime(QStringLiteral("dd/mm/yyyy"), data); }

// Without a company configuration the answer is 0, the same as an option switched off; for orders
// this means that no approval data is filled in.
int ConfigOrdOff(const char *modulo, const char *numero, const char *chiave)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QLatin1String(numero),
                                                   QLatin1String(chiave), 0)
                       : 0;
}

// The name of the logged-in user in the login database, read by its bound code alone: nothing else
// of the users' rows (their passwords among them) is read. Empty without a main window that holds
// the login connection, as when documents are generated headless.
QString NomeUtenteLogin()
{
    IFinestraPrincipale *finestra = FinestraPrincipale();
    TXDatabase *login = finestra ? finestra->ConnessioneLogin() : nullptr;
    if (!login)
        return QString();
    TXSQLDataSet q;
    q.SetSQLConnection(login);
    q.SetCommandText(QStringLiteral("SELECT DsUtente FROM Utenti WHERE IdUtente = :IdUtente"));
    q.Params.ParamByName(QStringLiteral("IdUtente")).SetAsInteger(UtenteCorrente().Codice);
    q.Open();
    // A user code with no row gives an empty name, so the offer's internal reference simply stays
    // empty.
    const QString nome = q.Eof() ? QString() : q.FieldByName(QStringLiteral("DsUtente"))->AsString();
    q.Close();
    return nome;
}

// The causal (the customer's, else the user's default), then the number of the causal's series,
// recorded at once, and the document's reference. A causal that is not one of the kind leaves the
// head without number and reference: its check refuses it.
void NumeraOrdOff(const TTipoOrdOff &k, TDataSet *dsTesta, TDataSet *dsProto, QString &RifDoc,
                  const char *causaleCliente, const char *causaleUtente, bool tipoOrdine)
{
    // A causal already on the head wins; the two defaults are tried only when it is empty.
    TField *causale = CampoOrdOff(dsTesta, "IdCausale");
    if (causale->AsString().isEmpty()) {
        if (TXlkTable *cliente = TrovaOrdOff("lkClienti", QStringLiteral("IdConto"),
                                             CampoOrdOff(dsTesta, "IdCliente")->AsString()))
            if (TField *f = cliente->FindField(QLatin1String(causaleCliente)))
                causale->SetAsString(f->AsString());
        // Tested again because the customer may be missing from the lookup, lack the column or
        // have it empty; each of these cases falls through to the user's default.
        if (causale->AsString().isEmpty())
            causale->SetAsString(LeggiDefaultUtente(QLatin1String(causaleUtente)));
    }
    TXlkTable *causali = TrovaOrdOff(k.LkCausali, QStringLiteral("IdCausale"), causale->AsString());
    if (!causali)
        return;
    // The order type is copied only for orders; the offer step passes false, so this column is not
    // asked of an offer's head.
    if (tipoOrdine)
        CampoOrdOff(dsTesta, "IdTipoOrdine")->SetAsString(causali->FieldByName(QStringLiteral("IdTipoOrdine"))->AsString());
    // The series of the causal replaces whatever the head held. It must be set before the number
    // is asked for, because the protocol is looked up by type, year and series.
    CampoOrdOff(dsTesta, "Serie")->SetAsInteger(causali->FieldByName(QStringLiteral("Serie"))->AsInteger());
    const int anno = CampoOrdOff(dsTesta, "Anno")->AsInteger();
    const int serie = CampoOrdOff(dsTesta, "Serie")->AsInteger();
    TField *numero = CampoOrdOff(dsTesta, "Numero");
    IServiziDocumenti *doc = ServiziDocumenti();
    // Unlike the optional services elsewhere in these steps, this one cannot be skipped: without
    // it there is no number, so the head's completion fails through the caller's catch.
    if (!doc)
        throw EXError(QStringLiteral("Servizi documenti non disponibili"));
    // A number set beforehand is kept and only recorded below; 0 asks for one. A reading of 57
    // gives 57, while -1 becomes 0, which skips the recording and is later refused by
    // ControllaTestaOrdOff.
    if (numero->AsInteger() == 0)
        // A reading that failed (-1, already shown) gives no number either.
        numero->SetAsInteger(std::max(0, doc->GetProtocolloDoc(dsProto, k.Tipo, anno, serie)));
    // Recorded here, before the head itself is written. A refusal throws, and the caller turns
    // that into a warning and a false result.
    if (numero->AsInteger() > 0 &&
        !doc->SetProtocolloDoc(dsProto, k.Tipo, anno, serie, numero->AsInteger(), 0,
                               CampoOrdOff(dsTesta, "DataDocumento")->AsDateTime(), true))
        throw EXError(QStringLiteral("Errore in aggiornamento protocolli documento"));
    // The last text joins causal and number: causal "OV" with number 125 gives "OV-125". It is
    // built after the numbering, so it carries the final number.
    RifDoc = ImpostaRiferimentoDoc(k.Tipo, causale->AsString(), anno, serie, numero->AsInteger(),
                                   causale->AsString() + QLatin1Char('-') + numero->AsString(), true);
}


// The head checks both kinds add to the common one; each refusal is shown and the checks go on.
bool ControllaTestaOrdOff(const TTipoOrdOff &k, TXDatabase *db, TDataSet *dsTesta, bool ok)
{
    // It can only lower the result: no check sets ok back to true, so a refusal by the common
    // check survives even when everything here passes.
    const auto rifiuta = [&ok](const QString &testo) {
        AvvisoOrdOff(testo);
        ok = false;
    };
    // Judges an account by its code, its type and the document's date. Without the registry
    // services there is nothing to test against and the account counts as valid.
    const auto contoValido = [dsTesta](const char *conto, const char *tipo) {
        IServiziRegistri *reg = ServiziRegistri();
        return !reg || reg->TestContoTp(LookupOrdOff("lkPianoConti"), LookupOrdOff("lkStatoConti"),
                                       CampoOrdOff(dsTesta, conto)->AsString(), CampoOrdOff(dsTesta, tipo)->AsString(), 8,
                                       CampoOrdOff(dsTesta, "DataDocumento")->AsDateTime());
    };
    // A refusal lets the next check run, but an exception ends the remaining ones. It is shown
    // like a refusal and makes the result false.
    try {
        if (!contoValido("IdCliente", "IdClienteTp"))
            rifiuta(QStringLiteral("Codice cliente <%1> non valido").arg(CampoOrdOff(dsTesta, "IdCliente")->AsString()));
        const TDateTime data = CampoOrdOff(dsTesta, "DataDocumento")->AsDateTime();
        if (k.Tipo == 2) {
            // Without the stock rules there are no warehouse protocols to keep the date within.
            IServiziMagazzino *mag = ServiziMagazzino();
            if (mag && !mag->ControllaDataMovimento(data, true, true))
                rifiuta(QStringLiteral("Data documento <%1> non valida, controllare i protocolli di magazzino.")
                            .arg(DataTestoOrdOff(data)));
        }
        const QString causale = CampoOrdOff(dsTesta, "IdCausale")->AsString();
        // Here an unknown causal, which NumeraOrdOff passed over in silence, is reported. The
        // number is then usually still 0, so the user may see a second warning for it.
        if (!TrovaOrdOff(k.LkCausali, QStringLiteral("IdCausale"), causale))
            rifiuta(QStringLiteral("Causale documento non valida <") + causale + QLatin1Char('>'));
        const int anno = CampoOrdOff(dsTesta, "Anno")->AsInteger();
        const int serie = CampoOrdOff(dsTesta, "Serie")->AsInteger();
        const int numero = CampoOrdOff(dsTesta, "Numero")->AsInteger();
        // 0 stands for "no number": either the causal was not found or the protocol reading
        // failed.
        if (numero == 0)
            rifiuta(QStringLiteral("Numero documento non assegnato"));
        if (NumeroUsatoOrdOff(db, k, anno, serie, numero))
            rifiuta(QStringLiteral("Documento già esistente con il numero impostato <%1/%2/%3>").arg(anno).arg(serie).arg(numero));
        // The billing customer exists only on orders and is optional: empty is accepted, and a
        // code that is filled in must pass the same account test as the customer.
        if (k.Tipo == 2) {
            const QString fatt = CampoOrdOff(dsTesta, "IdClienteFatt")->AsString();
            if (!fatt.isEmpty() && !contoValido("IdClienteFatt", "IdClienteFattTp"))
                rifiuta(QStringLiteral("Codice cliente di fatturazione non valido <") + fatt + QLatin1Char('>'));
        }
    } catch (const std::exception &e) {
        rifiuta(TestoEccezione(e));
    }
    return ok;
}

// What both kinds add to the common row completion: supplier, notes, warehouse, order commitment
// and delivery date.
void CompletaRigoOrdOff(const TTipoOrdOff &k, bool gesFornitore, bool noteEstese, TDataSet *dsTesta, TDataSet *dsRigo)
{
    const QString prodotto = CampoOrdOff(dsRigo, "IdProdotto")->AsString();
    // A product missing from the lookup skips supplier, notes and warehouse together; the
    // commitment flag and the delivery date below are still set.
    if (TXlkTable *articoli = TrovaOrdOff("lkArticoli", QStringLiteral("IdProdotto"), prodotto)) {
        // Reads from the row on which the articles lookup stands, and gives null for a column it
        // lacks. It relies on the cursor staying on this product until the end of the block.
        const auto articolo = [articoli](const char *nome) { return articoli->FindField(QLatin1String(nome)); };
        TField *fornitore = CampoOrdOff(dsRigo, "IdFornitore");
        // The supplier is filled only where supplier handling is on, and a supplier already on the
        // row is not replaced.
        if (gesFornitore && fornitore->AsString().isEmpty())
            if (TField *f = articolo("IdFornitore"))
                fornitore->SetAsString(f->AsString());
        TField *note = CampoOrdOff(dsRigo, k.CampoNote);
        const TField *noteFisse = articolo("FlNoteFisse");
        // The article's notes are copied only with the extended description option on and the
        // article's FlNoteFisse at 0. A lookup without that column counts as 0.
        const bool noteLibere = noteEstese && (!noteFisse || noteFisse->AsInteger() == 0);
        if (note->AsString().isEmpty() && noteLibere)
            if (TField *f = articolo("Note"))
                note->SetAsString(f->AsString());
        const int lingua = CampoOrdOff(dsTesta, "IdLingua")->AsInteger();
        if (lingua > 0 && note->AsString().isEmpty() && noteLibere)
            if (TXlkTable *trad = TrovaOrdOff("lkDescrLingua", QStringLiteral("Tabella;Codice;IdLingua"),
                                              QVariantList{QStringLiteral("Articoli"), prodotto, lingua})) {
                const QString testo = trad->FieldByName(QStringLiteral("Note"))->AsString();
                if (!testo.isEmpty())
                    note->SetAsString(testo);
            }
        TField *magazzino = CampoOrdOff(dsRigo, "IdMagazzino");
        // Warehouse 0 means not yet chosen. The field itself is passed, so the service does the
        // assigning and nothing is read back here; the article's own warehouse goes along, or 0
        // when the column is missing.
        if (magazzino->AsInteger() == 0)
            if (IServiziRegistri *reg = ServiziRegistri()) {
                const TField *magProdotto = articolo("IdMagazzino");
                reg->AssegnaMagazzinoRigo(k.Tipo, UtenteCorrente().Codice, CampoOrdOff(dsTesta, "IdCausale")->AsString(),
                                          0, 0, magProdotto ? magProdotto->AsInteger() : 0, magazzino);
            }
    }
    // For orders the causal decides the commitment flag and overwrites what the row held. With an
    // unknown causal the row keeps its value.
    if (k.Tipo == 2)
        if (TXlkTable *causali = TrovaOrdOff(k.LkCausali, QStringLiteral("IdCausale"),
                                             CampoOrdOff(dsTesta, "IdCausale")->AsString()))
            CampoOrdOff(dsRigo, "FlImpegnato")->SetAsInteger(causali->FieldByName(QStringLiteral("FlImpegnato"))->AsInteger());
    // Date 0 means empty. The row takes the head's date, which the head's completion has filled,
    // so complete the head before its rows.
    TField *consegna = CampoOrdOff(dsRigo, "DataConsegna");
    if (consegna->AsDateTime() == 0)
        consegna->SetAsDateTime(CampoOrdOff(dsTesta, "DataConsegna")->AsDateTime());
}
} // namespace

// --- offers

bool TDMIGeneraDocumenti::CompletaTestaOFC(TDataSet *dsTesta, TDataSet *dsProto, QString &RifDoc, bool AggScontiT)
{
    // Cleared first, so that a failure at any later step leaves the caller with an empty reference
    // instead of the previous document's.
    RifDoc.clear();
    bool ok = false;
    try {
        // A false result is kept but does not stop the steps below, numbering included; only an
        // exception does. The document date is read after this call, so a date it fills in is the
        // one used.
        ok = CompletaTestaDoc(0, dsTesta, false, AggScontiT);
        TField *referente = CampoOrdOff(dsTesta, "RefInterno");
        if (referente->AsString().isEmpty())
            referente->SetAsString(NomeUtenteLogin());
        const TDateTime data = CampoOrdOff(dsTesta, "DataDocumento")->AsDateTime();
        if (CampoOrdOff(dsTesta, "DataConsegna")->AsDateTime() == 0)
            CampoOrdOff(dsTesta, "DataConsegna")->SetAsDateTime(data);
        // Dates count in days, so the sum moves the validity forward by NumDayVal days: with 30,
        // an offer of 10 March is valid until 9 April. A validity already set is kept.
        if (CampoOrdOff(dsTesta, "DataValidita")->AsDateTime() == 0)
            CampoOrdOff(dsTesta, "DataValidita")->SetAsDateTime(data + NumDayVal);
        CampoOrdOff(dsTesta, "Mese")->SetAsInteger(QDateDaData(data).month());
        // Numbering comes last because it records the number at once: an exception in an earlier
        // step then leaves the protocol untouched.
        NumeraOrdOff(Offerte, dsTesta, dsProto, RifDoc, "IdCausOfferta", "IdCausOffCli", false);
    } catch (const std::exception &e) {
        AvvisoOrdOff(TestoEccezione(e));
        ok = false;
    }
    return ok;
}

bool TDMIGeneraDocumenti::ControllaTestaOFC(TDataSet *dsTesta)
{
    // Starts as false so that an exception in the common checks counts as a refusal. The offer's
    // own checks run in either case, and the user sees their warnings in the same pass.
    bool ok = false;
    try {
        ok = ControllaTestaDoc(0, dsTesta);
    } catch (const std::exception &e) {
        AvvisoOrdOff(TestoEccezione(e));
    }
    return ControllaTestaOrdOff(Offerte, Database(), dsTesta, ok);
}

bool TDMIGeneraDocumenti::CompletaRigoOFC(TDataSet *dsTesta, TDataSet *dsRigo, bool AssegnaPrezzo)
{
    // The common completion runs first, and the additions then fill what is still empty. The
    // result is that of the common part; the additions can change it only by throwing.
    try {
        const bool ok = CompletaRigoDoc(4, 0, dsTesta, dsRigo, AssegnaPrezzo);
        CompletaRigoOrdOff(Offerte, GesFornitore, SOFC_FlImportaDSEstesa, dsTesta, dsRigo);
        return ok;
    } catch (const std::exception &e) {
        AvvisoOrdOff(TestoEccezione(e));
        return false;
    }
}

bool TDMIGeneraDocumenti::ControllaRigoOFC(TDataSet *dsTesta, TDataSet *dsRigo)
{
    // Offers add no row check of their own, so the common one decides alone; an exception is shown
    // and refuses the row.
    try {
        return ControllaRigoDoc(4, 0, dsTesta, dsRigo);
    } catch (const std::exception &e) {
        AvvisoOrdOff(TestoEccezione(e));
        return false;
    }
}

bool TDMIGeneraDocumenti::AggiornaDatiTestaOFC(TDataSet *dsTesta)
{
    // Offers end with the common update, whereas AggiornaDatiTestaORC goes on to the stock
    // commitments.
    try {
        return AggiornaTestaDoc(4, dsTesta);
    } catch (const std::exception &e) {
        AvvisoOrdOff(TestoEccezione(e));
        return false;
    }
}

bool TDMIGeneraDocumenti::AggiornaDatiRigheOFC(TDataSet *dsTesta, TDataSet *dsRigo)
{
    try {
        return AggiornaRigheDoc(4, dsTesta, dsRigo);
    } catch (const std::exception &e) {
        AvvisoOrdOff(TestoEccezione(e));
        return false;
    }
}

bool TDMIGeneraDocumenti::AggiornaDatiDettagliOFC(TDataSet *dsTesta, TDataSet *dsRigo, TDataSet *dsDettaglio)
{
    // The answer is true even when the update throws: the failure is shown but does not reach the
    // caller as a refusal.
    try {
        AggiornaDettagliDoc(4, dsTesta, dsRigo, dsDettaglio);
    } catch (const std::exception &e) {
        AvvisoOrdOff(TestoEccezione(e));
    }
    return true;
}

// --- orders

bool TDMIGeneraDocumenti::CompletaTestaORC(TDataSet *dsTesta, TDataSet *dsProto, QString &RifDoc, bool AggScontiT)
{
    RifDoc.clear();
    bool ok = false;
    try {
        // The third argument is true here and false for offers; the rest of the common completion
        // is called in the same way.
        ok = CompletaTestaDoc(0, dsTesta, true, AggScontiT);
        // Set without looking at the old value, so a generated order starts as not suspended
        // whatever the source put there.
        CampoOrdOff(dsTesta, "FlSospeso")->SetAsInteger(0);
        // Generated orders are approved in the user's name only where the user could approve them by
        // hand: with no sales users configured, or as one with the approval right. Otherwise they
        // wait for approval.
        if (ConfigOrdOff("SORC", "01", "FlOrdiniSospesi") != 0) {
            // Starts as false, so without the orders module the order waits for approval.
            bool approva = false;
            if (TDMISOrc *orc = DMISOrc()) {
                double minimo = 0;
                // The right of the single user is asked for only when sales users exist, and only
                // the answer 1 approves. The variable minimo is needed for the call and is not
                // read afterwards.
                approva = orc->TestNessunUtenteComm() ||
                          orc->CheckUtenteCommerciale(UtenteCorrente().Codice, 0, minimo) == 1;
            }
            if (approva) {
                // Operator and date are set together, the date being the user's current one and
                // not the document's. When approval is not given, both fields keep what they had.
                CampoOrdOff(dsTesta, "IdOpeApprovazione")->SetAsInteger(UtenteCorrente().Codice);
                CampoOrdOff(dsTesta, "DataApprovazione")->SetAsDateTime(UtenteCorrente().Data);
            }
        }
        TField *fatturazione = CampoOrdOff(dsTesta, "IdClienteFatt");
        // A customer without a separate billing account leaves the field empty, which
        // ControllaTestaOrdOff accepts.
        if (fatturazione->AsString().isEmpty())
            if (TXlkTable *cliente = TrovaOrdOff("lkClienti", QStringLiteral("IdConto"),
                                                 CampoOrdOff(dsTesta, "IdCliente")->AsString()))
                if (TField *f = cliente->FindField(QStringLiteral("IdClienteFatt")))
                    fatturazione->SetAsString(f->AsString());
        const TDateTime data = CampoOrdOff(dsTesta, "DataDocumento")->AsDateTime();
        if (CampoOrdOff(dsTesta, "DataConsegna")->AsDateTime() == 0)
            CampoOrdOff(dsTesta, "DataConsegna")->SetAsDateTime(data);
        CampoOrdOff(dsTesta, "Mese")->SetAsInteger(QDateDaData(data).month());
        NumeraOrdOff(Ordini, dsTesta, dsProto, RifDoc, "IdCausOrdine", "IdCausOrdCli", true);
    } catch (const std::exception &e) {
        AvvisoOrdOff(TestoEccezione(e));
        ok = false;
    }
    return ok;
}

bool TDMIGeneraDocumenti::ControllaTestaORC(TDataSet *dsTesta)
{
    // As for offers, a failed common check still lets the order's own checks run, and their result
    // cannot turn the refusal into an acceptance.
    bool ok = false;
    try {
        ok = ControllaTestaDoc(0, dsTesta);
    } catch (const std::exception &e) {
        AvvisoOrdOff(TestoEccezione(e));
    }
    return ControllaTestaOrdOff(Ordini, Database(), dsTesta, ok);
}

bool TDMIGeneraDocumenti::CompletaRigoORC(TDataSet *dsTesta, TDataSet *dsRigo, bool AssegnaPrezzo)
{
    // Passes the order's own description option, where CompletaRigoOFC passes the offer's; the
    // supplier option is shared by both.
    try {
        const bool ok = CompletaRigoDoc(2, 0, dsTesta, dsRigo, AssegnaPrezzo);
        CompletaRigoOrdOff(Ordini, GesFornitore, SORC_FlImportaDSEstesa, dsTesta, dsRigo);
        return ok;
    } catch (const std::exception &e) {
        AvvisoOrdOff(TestoEccezione(e));
        return false;
    }
}

bool TDMIGeneraDocumenti::ControllaRigoORC(TDataSet *dsTesta, TDataSet *dsRigo)
{
    try {
        return ControllaRigoDoc(2, 0, dsTesta, dsRigo);
    } catch (const std::exception &e) {
        AvvisoOrdOff(TestoEccezione(e));
        return false;
    }
}

bool TDMIGeneraDocumenti::AggiornaDatiTestaORC(TDataSet *dsTesta)
{
    try {
        // A refused common update stops here, before the head is posted and the commitments are
        // touched.
        if (!AggiornaTestaDoc(2, dsTesta))
            return false;
        IServiziMagazzino *mag = ServiziMagazzino();
        // The date check can do without the stock services, but an order cannot be concluded
        // without its commitments, so here their absence is an error.
        if (!mag)
            throw EXError(QStringLiteral("Gestione magazzino non disponibile"));
        // The commitments are read from the stored order, head and rows: the head is written
        // first (in the document's transaction) and stays in edit for what follows.
        if (dsTesta->State() == dsInsert || dsTesta->State() == dsEdit) {
            dsTesta->Post();
            dsTesta->Edit();
        }
        // The key is read after the post, so it is the one of the stored head; the result of the
        // commitments is the result of the whole step.
        return mag->AggiornaMovImpegno(2, CampoOrdOff(dsTesta, "KOrdiniCliT")->AsInteger(), -1);
    } catch (const std::exception &e) {
        AvvisoOrdOff(TestoEccezione(e));
        return false;
    }
}

bool TDMIGeneraDocumenti::AggiornaDatiRigheORC(TDataSet *dsTesta, TDataSet *dsRigo)
{
    // The call that updates the commitments sits in AggiornaDatiTestaORC and not here, so it is
    // made once for the order and not once for each row.
    try {
        return AggiornaRigheDoc(2, dsTesta, dsRigo);
    } catch (const std::exception &e) {
        AvvisoOrdOff(TestoEccezione(e));
        return false;
    }
}

bool TDMIGeneraDocumenti::AggiornaDatiDettagliORC(TDataSet *dsTesta, TDataSet *dsRigo, TDataSet *dsDettaglio)
{
    // Follows the same rule as the offers' details: an exception is shown and the answer stays
    // true.
    try {
        AggiornaDettagliDoc(2, dsTesta, dsRigo, dsDettaglio);
    } catch (const std::exception &e) {
        AvvisoOrdOff(TestoEccezione(e));
    }
    return true;
}
