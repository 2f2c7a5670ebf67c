// The delivery-note and invoice steps of the generator: heads completed from their causal and
// numbered (delivery notes in ProtDocumenti, invoices on their VAT register), checked, rows
// completed and checked, and every product row of a stock-moving causal moved in the warehouse.
#include "documents/sales/generatore/genera_documenti.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/righe_documento.h"
#include "context/routine_dataset.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "context/servizi_magazzino.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "documents/sales/dmis_ven.h"
#include "documents/services/dmis_bas.h"
#include "ui/forms/messaggi.h"

#include <cmath>

namespace
{
// The refusal of the sales register's sequence check: unlike the numbering's other troubles it
// ends the invoice's completion.
class ENumeroFatturaRifiutato : public EXError {
public:
    using EXError::EXError;
};

// Gives null when DMIBase does not exist, and TrovaFatture takes that null as "not found", so
// callers chain the two without a check. The table belongs to DMIBase and is the same object for
// all callers: whoever locates in it moves the current record for everyone who reads it
// afterwards.
TXlkTable *LookupFatture(const char *nome)
{
    TXlkTable *lk = DMIBase ? DMIBase->Lookup(QLatin1String(nome)) : nullptr;
    if (lk && !lk->Active())
        lk->Open();
    return lk;
}

// A hit leaves the table standing on the record found, and callers then read its columns through
// TestoFat or InteroFat. Those reads are valid only until someone locates again in the same
// lookup.
bool TrovaFatture(TXlkTable *lk, const QString &campi, const QVariant &valori)
{
    return lk && lk->Locate(campi, valori, {});
}

// For the columns the generator cannot do without: callers use the result with no null check.
// Columns that may be absent go through CampoFacFat.
TField *CampoFat(TDataSet *ds, const char *nome) { return ds->FieldByName(QLatin1String(nome)); }

// A column a head or row may not carry (null then).
TField *CampoFacFat(TDataSet *ds, const char *nome) { return ds ? ds->FindField(QLatin1String(nome)) : nullptr; }

// A null dataset, an absent column and an empty text all give the same empty string, so heads and
// rows with different columns can be asked the same question. Code that must tell an absent column
// from an empty one has to take the field from CampoFacFat.
QString TestoFat(TDataSet *ds, const char *nome)
{
    TField *f = CampoFacFat(ds, nome);
    return f ? f->AsString() : QString();
}

// An absent column reads as 0, the same value that stands for "not given" in the numbers,
// warehouses and flags tested here.
int InteroFat(TDataSet *ds, const char *nome)
{
    TField *f = CampoFacFat(ds, nome);
    return f ? f->AsInteger() : 0;
}

double NumeroFat(TDataSet *ds, const char *nome)
{
    TField *f = CampoFacFat(ds, nome);
    return f ? f->AsFloat() : 0;
}

// Zero stands for "no date" throughout these steps: an absent column, a null field and a date
// never filled in all compare equal to 0.
TDateTime DataFat(TDataSet *ds, const char *nome)
{
    TField *f = CampoFacFat(ds, nome);
    return f && !f->IsNull() ? f->AsDateTime() : 0;
}

QString GiornoFat(TDateTime data) { return FormatDateTime(QStringLiteral("dd/mm/yyyy"), data); }

// Without a ConfigDitta the default is the answer, so each caller's default decides how the step
// behaves when no company configuration is loaded.
int ConfigFat(const char *modulo, const char *chiave, int predefinito = 0)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QStringLiteral("01"), QLatin1String(chiave),
                                                   predefinito)
                       : predefinito;
}

// With this setting both row checks skip the test on the warehouses allowed by the causal.
bool SenzaMagazziniFat() { return ConfigFat("BBAS", "FlTipoMagazzini") == 2; }

void AvvisoFat(const QString &testo) { MostraMessaggio(testo, mtWarning, mbOK); }

// The comparison uses the decimals configured for values instead of an exact test on the double.
bool ZeroValoreFat(double v) { return ConfrontaValori(Formati().GetDecimali(fnValoreES), v, 0) == 0; }

// A supplier delivery note: the head's account, or the row's when it names one, is a supplier.
bool FornitoreFat(TDataSet *ds) { return TestoFat(ds, "IdClienteTp").compare(QLatin1String("FO"), Qt::CaseInsensitive) == 0; }

// Edit is called only from a state that is neither edit nor insert, so a head still being inserted
// stays an insert.
void EditaFat(TDataSet *ds)
{
    if (ds->State() != dsEdit && ds->State() != dsInsert)
        ds->Edit();
}

// Competence dates of a head: both given stay; otherwise from the document date by mode 1, else none.
void DateCompetenzaTestaFat(TDataSet *testa, int gesDateComp)
{
    // One date alone is not enough to stop here. With only the start given, mode 1 keeps it and
    // works out the end, while the other modes clear both, the given one included.
    TField *inizio = CampoFacFat(testa, "DataInizioComp");
    TField *fine = CampoFacFat(testa, "DataFineComp");
    if (!inizio || !fine || (DataFat(testa, "DataInizioComp") != 0 && DataFat(testa, "DataFineComp") != 0))
        return;
    if (gesDateComp == 1 && DMISBas()) {
        const TDateTime data = DataFat(testa, "DataDocumento");
        // Each date is computed only if missing; the first argument selects the start (0) or the
        // end (1) of the period.
        if (DataFat(testa, "DataInizioComp") == 0)
            inizio->SetAsDateTime(DMISBas()->DataCompetenzaDoc(0, data, testa));
        if (DataFat(testa, "DataFineComp") == 0)
            fine->SetAsDateTime(DMISBas()->DataCompetenzaDoc(1, data, testa));
    } else {
        inizio->Clear();
        fine->Clear();
    }
}

// A row with both dates keeps them. Otherwise the choice is left to the document services, which
// get the head as well as the row; without those services the row stays as it is.
void DateCompetenzaRigoFat(TDataSet *testa, TDataSet *rigo, int gesDateComp)
{
    if (!CampoFacFat(rigo, "DataInizioComp") || !CampoFacFat(rigo, "DataFineComp") ||
        (DataFat(rigo, "DataInizioComp") != 0 && DataFat(rigo, "DataFineComp") != 0))
        return;
    if (DMISBas())
        DMISBas()->AssegnaDateCompetenzaRigoDoc(gesDateComp, testa, rigo, 0);
}

// The transport starts with the document when the causal says so.
void InizioTrasportoFat(TDataSet *testa, TDataSet *causale)
{
    // A transport date already on the head is kept together with its time: the time is written
    // only when the date is set here, so the two always come from the same source.
    TField *data = CampoFacFat(testa, "DataTrasporto");
    if (InteroFat(causale, "FlDataPartenza") == 0 || !data || DataFat(testa, "DataTrasporto") != 0)
        return;
    data->SetAsDateTime(DataFat(testa, "DataDocumento"));
    if (TField *ora = CampoFacFat(testa, "OraTrasporto"))
        ora->SetAsFloat(OraCorrenteHHMM());
}

// The month follows the document date, so this must run after the common head completion has had
// its chance to set that date.
void MeseDocumentoFat(TDataSet *testa)
{
    if (TField *mese = CampoFacFat(testa, "Mese"))
        mese->SetAsInteger(QDateDaData(DataFat(testa, "DataDocumento")).month());
}

// The product's notes into the row's notes field (empty fields only, products without fixed notes).
void NoteProdottoFat(TDataSet *testa, TDataSet *rigo, TXlkTable *articoli, const char *campoNote, bool importa)
{
    // A product flagged with FlNoteFisse leaves the row's notes untouched, and so does a caller
    // with the import switched off. The articoli lookup must already stand on the row's product.
    TField *note = CampoFacFat(rigo, campoNote);
    if (!note || !importa || InteroFat(articoli, "FlNoteFisse") != 0)
        return;
    if (note->AsString().isEmpty())
        note->SetAsString(TestoFat(articoli, "Note"));
    // The text in the customer's language is looked up only if the field is still empty at this
    // point, so notes already on the row, or just copied from the product, win over it. A language
    // of 0 asks for no lookup.
    const int lingua = InteroFat(testa, "IdLingua");
    if (lingua > 0 && note->AsString().isEmpty()) {
        TXlkTable *lingue = LookupFatture("lkDescrLingua");
        if (TrovaFatture(lingue, QStringLiteral("Tabella;Codice;IdLingua"),
                         QVariantList{QStringLiteral("Articoli"), TestoFat(rigo, "IdProdotto"), lingua}) &&
            !TestoFat(lingue, "Note").isEmpty())
            note->SetAsString(TestoFat(lingue, "Note"));
    }
}

// What the row completion of both kinds does with the row's product.
void ProdottoRigoFat(int tipo, TDataSet *testa, TDataSet *rigo, int magSpedizione, const char *campoNote,
                     bool importaNote, int tipoRigoPS, int gesDateComp, bool dateSoloConProdotto)
{
    // The steps below read the product from the current record of this lookup, so nothing between
    // them may locate another product in it.
    TXlkTable *articoli = LookupFatture("lkArticoli");
    // An unknown or empty product gets no notes, warehouse or row type. Competence dates are still
    // assigned when dateSoloConProdotto is false, as delivery notes ask; invoices pass true and
    // leave such a row without them.
    if (!TrovaFatture(articoli, QStringLiteral("IdProdotto"), TestoFat(rigo, "IdProdotto"))) {
        if (!dateSoloConProdotto)
            DateCompetenzaRigoFat(testa, rigo, gesDateComp);
        return;
    }
    NoteProdottoFat(testa, rigo, articoli, campoNote, importaNote);
    // Only a row with warehouse 0 is given one. The registries receive the candidates, the
    // causal's shipping warehouse and the product's own, together with user and causal, and write
    // their choice straight into the field.
    if (TField *magazzino = CampoFacFat(rigo, "IdMagazzino"); magazzino && magazzino->AsInteger() == 0)
        if (IServiziRegistri *reg = ServiziRegistri())
            reg->AssegnaMagazzinoRigo(tipo, UtenteCorrente().Codice, TestoFat(testa, "IdCausale"), 0, magSpedizione,
                                      InteroFat(articoli, "IdMagazzino"), magazzino);
    // A row changes type only if it still has the ordinary product type of this document kind and
    // its product has FlTipoCarico of 10 or more; a type chosen on purpose is left alone. The list
    // filled in by TipoRigoProdotto is not used here.
    if (tipoRigoPS != 0) {
        QString lista;
        TField *tipoRigo = CampoFacFat(rigo, "TipoRigo");
        if (tipoRigo && tipoRigo->AsInteger() == TipoRigoProdotto(tipo, QString(), lista) &&
            InteroFat(articoli, "FlTipoCarico") > 9)
            tipoRigo->SetAsInteger(tipoRigoPS);
    }
    DateCompetenzaRigoFat(testa, rigo, gesDateComp);
}

// A causal listing the warehouses it ships from refuses any other.
bool MagazzinoAmmessoFat(TXQuery *q, int tipo, TDataSet *testa, TDataSet *rigo)
{
    // The query is the caller's scratch query, used by other steps too: it is closed before its
    // text changes and again after reading. Document type 0 selects the delivery-note lists and 1
    // the invoice lists, so the same causal code can have a different list in each.
    const QString causale = TestoFat(testa, "IdCausale");
    q->Close();
    q->SetSQL(QStringList{QStringLiteral("SELECT IdMagazzino FROM MagSpedizione"),
                          QStringLiteral("WHERE FlTipoDoc = %1 AND IdCausale = ").arg(tipo) + QuotedStrN(causale)});
    q->Open();
    const int magazzino = InteroFat(rigo, "IdMagazzino");
    // Two flags are needed because an empty list means "no restriction". With warehouses 1 and 3
    // listed, a row on 2 is refused and one on 3 accepted; with none listed, 2 is accepted as
    // well.
    bool elencati = false, ammesso = false;
    for (; !q->Eof(); q->Next()) {
        elencati = true;
        if (q->Fields().at(0)->AsInteger() == magazzino)
            ammesso = true;
    }
    q->Close();
    if (!elencati || ammesso)
        return true;
    MostraMessaggio(QStringLiteral("Codice magazzino <%1> non ammesso per la causale <%2>").arg(magazzino).arg(causale),
                    mtInformation, mbOK);
    return false;
}

// The stock batch of the row must exist when the causal's movement needs an existing one.
bool PartitaRigoFat(TDataSet *sqlPartita, const QString &causaleMaga, TDataSet *rigo)
{
    // Batches are checked only from management level 2 upwards; below it any batch code on the row
    // passes.
    if (ConfigFat("BMAG", "FlGesPartite") < 2)
        return true;
    TXlkTable *causali = LookupFatture("lkCausMagaz");
    if (!TrovaFatture(causali, QStringLiteral("IdCausale"), causaleMaga))
        return true;
    // The movement causal's own FlPartita decides, except for a class 4 causal that leaves it at 0
    // and names a counterpart: then the counterpart's value counts. The counterpart code is read
    // before the second search, because that search moves the lookup to the counterpart's record.
    // If it is not found, the mode stays 0 and nothing is required.
    int modo = InteroFat(causali, "FlPartita");
    const QString contropartita = TestoFat(causali, "IdContropartita");
    if (modo == 0 && InteroFat(causali, "FlClasse") == 4 && !contropartita.isEmpty() &&
        TrovaFatture(causali, QStringLiteral("IdCausale"), contropartita))
        modo = InteroFat(causali, "FlPartita");
    const QString partita = TestoFat(rigo, "Partita");
    // Only mode 2 demands an existing batch, and a row that names no batch passes even then.
    if (partita.isEmpty() || modo != 2)
        return true;
    const QString prodotto = TestoFat(rigo, "IdProdotto");
    // The dataset passed in must really be a TXSQLDataSet whose statement has the parameters
    // Partita and IdProdotto, as the cast is not checked. It is closed before the parameters
    // change, so that the open reads the new batch.
    auto *q = static_cast<TXSQLDataSet *>(sqlPartita);
    q->Close();
    q->Params.ParamByName(QStringLiteral("Partita")).SetAsString(partita);
    q->Params.ParamByName(QStringLiteral("IdProdotto")).SetAsString(prodotto);
    q->Open();
    const bool esiste = !q->Eof();
    q->Close();
    if (!esiste)
        AvvisoFat(QStringLiteral("La partita di magazzino <%1> non esiste per il prodotto <%2>").arg(partita, prodotto));
    return esiste;
}

// Year, series and number together identify a document. If the sales module is absent, or the
// lookup is not a TXlkTable, the answer is that no such document exists.
bool DocumentoEsistenteFat(const char *lookup, TDataSet *testa)
{
    TDMISVen *ven = DMISVen();
    auto *lk = ven ? dynamic_cast<TXlkTable *>(ven->DataSetModulo(QLatin1String(lookup))) : nullptr;
    return TrovaFatture(lk, QStringLiteral("Anno;Serie;Numero"),
                        QVariantList{InteroFat(testa, "Anno"), InteroFat(testa, "Serie"), InteroFat(testa, "Numero")});
}

// Without the registries service every account passes. The flag is handed on unchanged, and the
// two kinds of document do not always use the same one.
bool TestContoFat(const QString &conto, const QString &tipo, int flag, TDateTime data)
{
    IServiziRegistri *reg = ServiziRegistri();
    // The registries open the account tables they read.
    return !reg || reg->TestContoTp(DMIBase ? DMIBase->Lookup(QStringLiteral("lkPianoConti")) : nullptr,
                                    DMIBase ? DMIBase->Lookup(QStringLiteral("lkStatoConti")) : nullptr, conto, tipo, flag, data);
}

// As with accounts, the date passes when there is no warehouse service. The row update is stricter
// and raises an error if a movement is due and the service is absent.
bool DataMovimentoFat(TDateTime data)
{
    IServiziMagazzino *mag = ServiziMagazzino();
    return !mag || mag->ControllaDataMovimento(data, true, true);
}
} // namespace

// --- delivery notes

bool TDMIGeneraDocumenti::CompletaTestaDDT(TDataSet *dsTesta, TDataSet *dsProto, QString &RifDoc, bool AggScontiT)
{
    // Emptied first, so a causal that is not found or an exception before the numbering leaves no
    // reference from an earlier document in the caller's string.
    RifDoc.clear();
    try {
        const bool fornitore = FornitoreFat(dsTesta);
        // The result is kept and returned at the end, but a false does not stop the method: the
        // causal, the number and the dates are completed all the same. Supplier notes go through
        // the common steps as type 2, customer ones as type 0.
        bool ok = CompletaTestaDoc(fornitore ? 2 : 0, dsTesta, true, AggScontiT);
        TXlkTable *conti = LookupFatture(fornitore ? "lkFornitori" : "lkClienti");
        const bool contoTrovato = TrovaFatture(conti, QStringLiteral("IdConto"), TestoFat(dsTesta, "IdCliente"));
        // The account to invoice comes from the customer's record and only fills an empty field;
        // supplier notes are left without it.
        if (TField *fatt = CampoFacFat(dsTesta, "IdClienteFatt");
            !fornitore && contoTrovato && fatt && fatt->AsString().isEmpty())
            fatt->SetAsString(TestoFat(conti, "IdClienteFatt"));
        MeseDocumentoFat(dsTesta);
        TField *causale = CampoFat(dsTesta, "IdCausale");
        // The causal is looked for in three places, in this order: the head, the account's own
        // record, the user's default. The last differs between supplier and customer notes.
        if (causale->AsString().isEmpty() && contoTrovato)
            causale->SetAsString(TestoFat(conti, "IdCausBolla"));
        if (causale->AsString().isEmpty())
            causale->SetAsString(LeggiDefaultUtente(fornitore ? QStringLiteral("IdCausBollaLav") : QStringLiteral("IdCausBollaCli")));
        TXlkTable *causali = LookupFatture("lkCausBolleCli");
        // An unknown causal is not an error here: the head simply gets no series, number or
        // reference from it. ControllaTestaDDT is what refuses the causal, and the number if it is
        // still 0.
        if (TrovaFatture(causali, QStringLiteral("IdCausale"), causale->AsString())) {
            TDMISBas *bas = DMISBas();
            if (!bas)
                throw EXError(QStringLiteral("Servizi documenti non disponibili"));
            // The series is written before it is read back just below, because the numbering is
            // kept by year and series and must use the causal's series, not the one the head
            // arrived with.
            CampoFat(dsTesta, "Serie")->SetAsInteger(InteroFat(causali, "Serie"));
            const int anno = InteroFat(dsTesta, "Anno");
            const int serie = InteroFat(dsTesta, "Serie");
            TField *numero = CampoFat(dsTesta, "Numero");
            // A number already on the head is kept; only 0 asks for the next one.
            if (numero->AsInteger() == 0) {
                const int prossimo = bas->GetProtocolloDoc(dsProto, 0, anno, serie);
                // A numbering that could not be read (already said) gives no number.
                if (prossimo < 0)
                    throw EXError(QStringLiteral("Errore in aggiornamento protocolli documento"));
                numero->SetAsInteger(prossimo);
            }
            // Runs for a given number as well as for a new one, so the protocol also learns of
            // numbers that did not come from it.
            if (numero->AsInteger() > 0 &&
                !bas->SetProtocolloDoc(dsProto, 0, anno, serie, numero->AsInteger(), 0, DataFat(dsTesta, "DataDocumento"), true))
                throw EXError(QStringLiteral("Errore in aggiornamento protocolli documento"));
            // The text passed as fallback joins causal and number: causal "B1" with number 15
            // gives "B1-15".
            RifDoc = ImpostaRiferimentoDoc(0, causale->AsString(), anno, serie, numero->AsInteger(),
                                           causale->AsString() + QLatin1Char('-') + numero->AsString(), true);
            // The destination warehouse is filled in steps, each acting only while it is still 0:
            // the head's own value, then the causal's, then the one found below for transfers to a
            // processor.
            TField *arrivo = CampoFacFat(dsTesta, "IdMagArrivo");
            if (arrivo && arrivo->AsInteger() == 0)
                arrivo->SetAsInteger(InteroFat(causali, "IdMagDestino"));
            if (arrivo && arrivo->AsInteger() == 0 && InteroFat(causali, "FlLavorazione") != 0 &&
                InteroFat(causali, "FlTrasferimento") != 0) {
                // The processor's own warehouse receives the goods.
                auto *q = static_cast<TXQuery *>(DataSetModulo(QStringLiteral("TRSQAppo")));
                q->Close();
                // Ordering by code makes the choice repeatable when the account has several
                // warehouses: the lowest code is taken. With none the destination stays 0, and
                // ControllaTestaDDT then refuses the head, since the causal is a transfer.
                q->SetSQL(QStringList{QStringLiteral("SELECT IdMagazzino FROM Magazzini"),
                                      (fornitore ? QStringLiteral("WHERE IdFornitore = ") : QStringLiteral("WHERE IdCliente = ")) +
                                          QuotedStrN(TestoFat(dsTesta, "IdCliente")),
                                      QStringLiteral("ORDER BY IdMagazzino")});
                q->Open();
                if (!q->Eof())
                    arrivo->SetAsInteger(q->Fields().at(0)->AsInteger());
                q->Close();
            }
            // Reads the causal from the lookup's current record, so it has to stay within this
            // branch.
            InizioTrasportoFat(dsTesta, causali);
        }
        // The advance is dated with the document only when there is an advance and no date was
        // given; a zero advance leaves the date alone.
        if (TField *dataAcconto = CampoFacFat(dsTesta, "DataAcconto");
            dataAcconto && !ZeroValoreFat(NumeroFat(dsTesta, "Acconto")) && DataFat(dsTesta, "DataAcconto") == 0)
            dataAcconto->SetAsDateTime(DataFat(dsTesta, "DataDocumento"));
        // Done outside the causal's branch, so a delivery note gets its competence dates even when
        // its causal was not found. Invoices do this only with a known causal.
        DateCompetenzaTestaFat(dsTesta, GesDateComp);
        return ok;
    } catch (const std::exception &e) {
        AvvisoFat(TestoEccezione(e));
        return false;
    }
}

// Meant to run after CompletaTestaDDT, whose number, causal and destination it tests. It does not
// stop at the first refusal: each one shows its own message and clears the result, so the user
// sees all the reasons in one pass.
bool TDMIGeneraDocumenti::ControllaTestaDDT(TDataSet *dsTesta)
{
    bool ok = true;
    const auto rifiuta = [&ok](const QString &testo, TMsgDlgType tipo = mtWarning) {
        MostraMessaggio(testo, tipo, mbOK);
        ok = false;
    };
    try {
        const bool fornitore = FornitoreFat(dsTesta);
        // The common check shows no message through rifiuta, so its refusal is recorded directly
        // and the tests below still run.
        if (!ControllaTestaDoc(fornitore ? 2 : 0, dsTesta))
            ok = false;
        const QString cliente = TestoFat(dsTesta, "IdCliente");
        const TDateTime data = DataFat(dsTesta, "DataDocumento");
        if (!TestContoFat(cliente, TestoFat(dsTesta, "IdClienteTp"), 7, data))
            rifiuta(QStringLiteral("Codice cliente <%1> non valido").arg(cliente));
        if (!DataMovimentoFat(data))
            rifiuta(QStringLiteral("Data documento <%1> non valida, controllare i protocolli di magazzino.").arg(GiornoFat(data)));
        const QString causale = TestoFat(dsTesta, "IdCausale");
        TXlkTable *causali = LookupFatture("lkCausBolleCli");
        const bool causaleTrovata = TrovaFatture(causali, QStringLiteral("IdCausale"), causale);
        if (!causaleTrovata)
            rifiuta(QStringLiteral("Causale documento non valida <") + causale + QLatin1Char('>'));
        if (InteroFat(dsTesta, "Numero") == 0)
            rifiuta(QStringLiteral("Numero documento non assegnato"));
        // Compares the final number with the delivery notes already stored; the same number in
        // another year or series is no conflict.
        if (DocumentoEsistenteFat("lkBolleCliTeste", dsTesta))
            rifiuta(QStringLiteral("Documento già esistente con il numero impostato <%1/%2/%3>")
                        .arg(TestoFat(dsTesta, "Anno"), TestoFat(dsTesta, "Serie"), TestoFat(dsTesta, "Numero")));
        const int arrivo = InteroFat(dsTesta, "IdMagArrivo");
        if (causaleTrovata) {
            const int tipoAnagrafica = InteroFat(causali, "TipoAnagrafica");
            // A causal with TipoAnagrafica 0 is for customers, any other value for suppliers. For
            // a supplier note with type 0 both sides are true, hence equal, and it is refused; a
            // customer note with type 0 gives true against false and passes; a customer note with
            // type 1 gives false on both sides and is refused.
            if ((tipoAnagrafica == 0) == fornitore)
                rifiuta(QStringLiteral("Causale documento <%1> non coerente").arg(causale));
            // This comes before the existence test below, which skips a 0: a transfer without
            // destination is reported here, and a destination that is given but unknown is
            // reported there.
            if (InteroFat(causali, "FlTrasferimento") != 0 && arrivo == 0)
                rifiuta(QStringLiteral("Magazzino di destinazione non presente"), mtInformation);
        }
        if (arrivo != 0 && !TrovaFatture(LookupFatture("lkMagazzini"), QStringLiteral("IdMagazzino"), arrivo))
            rifiuta(QStringLiteral("Magazzino di destinazione non esistente <%1>").arg(arrivo));
        const TDateTime trasporto = DataFat(dsTesta, "DataTrasporto");
        // The same day is accepted, which the date copied by InizioTrasportoFat relies on. A head
        // without a transport date is not tested.
        if (trasporto != 0 && trasporto < data)
            rifiuta(QStringLiteral("La data di inizio trasporto <%1> non può essere inferiore alla data del documento <%2>")
                        .arg(GiornoFat(trasporto), GiornoFat(data)));
        const QString clienteFatt = TestoFat(dsTesta, "IdClienteFatt");
        // Tested only when given, since an empty invoicing account is allowed.
        if (!clienteFatt.isEmpty() && !TestContoFat(clienteFatt, TestoFat(dsTesta, "IdClienteFattTp"), 7, data))
            rifiuta(QStringLiteral("Codice cliente di fatturazione non valido <") + clienteFatt + QLatin1Char('>'));
        const TDateTime acconto = DataFat(dsTesta, "DataAcconto");
        if (!ZeroValoreFat(NumeroFat(dsTesta, "Acconto")) && acconto != 0 && acconto < data)
            rifiuta(QStringLiteral("Data di registrazione acconto <%1> inferiore alla data documento <%2>")
                        .arg(GiornoFat(acconto), GiornoFat(data)));
    } catch (const std::exception &e) {
        // An exception counts as one more refusal and ends the checks, so the ones after it are
        // not reported.
        rifiuta(TestoEccezione(e));
    }
    return ok;
}

bool TDMIGeneraDocumenti::CompletaRigoDDT(TDataSet *dsTesta, TDataSet *dsRigo, bool AssegnaPrezzo)
{
    try {
        // The row's own account kind, before the common completion gives it the head's; a row that
        // names none is the head's.
        const bool fornitore = FornitoreFat(dsRigo) || FornitoreFat(dsTesta);
        const bool ok = CompletaRigoDoc(0, fornitore ? 2 : 0, dsTesta, dsRigo, AssegnaPrezzo);
        TXlkTable *causali = LookupFatture("lkCausBolleCli");
        // These defaults apply when the causal is not found: no shipping warehouse, and both flags
        // at 1, so the price below is not touched.
        int magSpedizione = 0, generaFattura = 1, gesPrezzo = 1;
        if (TrovaFatture(causali, QStringLiteral("IdCausale"), TestoFat(dsTesta, "IdCausale"))) {
            magSpedizione = InteroFat(causali, "IdMagSpedizione");
            generaFattura = InteroFat(causali, "FlGeneraFattura");
            gesPrezzo = InteroFat(causali, "FlGesPrezzo");
        }
        // Delivery notes take the product's notes into Note01, invoices into Note02. The final
        // false lets rows without a known product receive competence dates too.
        ProdottoRigoFat(0, dsTesta, dsRigo, magSpedizione, "Note01", SVEN_FlImportaDSEstesa, TipoRigoPS, GesDateComp, false);
        // Must follow the common completion, which may have assigned a price. Only a supplier row
        // whose causal neither generates an invoice nor manages prices loses it: a 1 in either
        // flag is enough to keep the price.
        if (fornitore && generaFattura != 1 && gesPrezzo != 1)
            CampoFat(dsRigo, "Prezzo")->SetAsFloat(0);
        return ok;
    } catch (const std::exception &e) {
        AvvisoFat(TestoEccezione(e));
        return false;
    }
}

bool TDMIGeneraDocumenti::ControllaRigoDDT(TDataSet *dsTesta, TDataSet *dsRigo)
{
    bool ok = true;
    try {
        // Asks both row and head, as CompletaRigoDDT does, so that a row is checked under the same
        // type it was completed with.
        const bool fornitore = FornitoreFat(dsRigo) || FornitoreFat(dsTesta);
        // The result starts from the common check and the later tests can only turn it to false,
        // never back to true. All of them run, so one row can show several messages.
        ok = ControllaRigoDoc(0, fornitore ? 2 : 0, dsTesta, dsRigo);
        // As for invoices, only a row with a product ships from a warehouse: a description row
        // carries none.
        if (!SenzaMagazziniFat() && !TestoFat(dsRigo, "IdProdotto").isEmpty() &&
            !MagazzinoAmmessoFat(static_cast<TXQuery *>(DataSetModulo(QStringLiteral("TRSQAppo"))), 0, dsTesta, dsRigo))
            ok = false;
        TXlkTable *causali = LookupFatture("lkCausBolleCli");
        // With an unknown causal there is no movement causal to ask, so the batch is not tested
        // here; the head's check is the one that refuses the causal.
        if (TrovaFatture(causali, QStringLiteral("IdCausale"), TestoFat(dsTesta, "IdCausale")) &&
            !PartitaRigoFat(DataSetModulo(QStringLiteral("sqlPartita")), TestoFat(causali, "IdCausaleMaga"), dsRigo))
            ok = false;
    } catch (const std::exception &e) {
        AvvisoFat(TestoEccezione(e));
        ok = false;
    }
    return ok;
}

// An exception from the common update is shown and turned into false, so the caller has only the
// result to look at.
bool TDMIGeneraDocumenti::AggiornaDatiTestaDDT(TDataSet *dsTesta)
{
    try {
        return AggiornaTestaDoc(0, dsTesta);
    } catch (const std::exception &e) {
        AvvisoFat(TestoEccezione(e));
        return false;
    }
}

bool TDMIGeneraDocumenti::AggiornaDatiRigheDDT(TDataSet *dsTesta, TDataSet *dsRigo)
{
    return AggiornaRigheMagazzinoFat(0, dsTesta, dsRigo);
}

// Trouble with the details is shown to the user but does not change the answer, which is true in
// every case.
bool TDMIGeneraDocumenti::AggiornaDatiDettagliDDT(TDataSet *dsTesta, TDataSet *dsRigo, TDataSet *dsDettaglio)
{
    try {
        AggiornaDettagliDoc(0, dsTesta, dsRigo, dsDettaglio);
    } catch (const std::exception &e) {
        AvvisoFat(TestoEccezione(e));
    }
    return true;
}

// The rows of both kinds: the common update, then the stock movement of a product row whose
// causal moves stock. The first such row makes the movement head; the others join it.
bool TDMIGeneraDocumenti::AggiornaRigheMagazzinoFat(int tipo, TDataSet *dsTesta, TDataSet *dsRigo)
{
    try {
        // This result is what the method returns when nothing goes wrong with the stock, so a
        // false from the common update survives even if the movement is then written.
        bool ok = AggiornaRigheDoc(tipo, dsTesta, dsRigo);
        const QString causale = TestoFat(dsTesta, "IdCausale");
        TXlkTable *causali = LookupFatture(tipo == 0 ? "lkCausBolleCli" : "lkCausFattCli");
        if (!TrovaFatture(causali, QStringLiteral("IdCausale"), causale)) {
            AvvisoFat(QStringLiteral("Causale documento non valida <") + causale + QLatin1Char('>'));
            return false;
        }
        const QString causaleMaga = TestoFat(causali, "IdCausaleMaga");
        PTipoRigoDoc tipoRigo = LeggiTipoRigoDoc(tipo, QString(), InteroFat(dsRigo, "TipoRigo"));
        // Three cases end here with no movement: a causal without a movement causal, a row type
        // that is not known, and a row type that carries no product, such as a description.
        if (causaleMaga.isEmpty() || !tipoRigo || !tipoRigo->FlProdotto)
            return ok;
        IServiziMagazzino *mag = ServiziMagazzino();
        if (!mag)
            throw EXError(QStringLiteral("Gestione magazzino non disponibile"));
        // A stock protocol of 0 on the head means no movement head exists yet.
        // GetProtocolloMagazzino gets the head in edit state in order to number it, and the rows
        // that follow rely on finding that number there: were it lost between rows, each product
        // row would make a movement head of its own.
        if (InteroFat(dsTesta, "ProtMagazzino") == 0) {
            const int mag1 = InteroFat(dsRigo, "IdMagazzino");
            const int arrivo = InteroFat(dsTesta, "IdMagArrivo");
            // The second warehouse is the destination if there is one, otherwise the row's own. A
            // row on 1 with destination 5 gives 1 and 5; with no destination it gives 1 and 1.
            // Both come from the first product row, as the movement head is made only once.
            const int mag2 = arrivo != 0 ? arrivo : mag1;
            EditaFat(dsTesta);
            if (!mag->GetProtocolloMagazzino(tipo, dsTesta))
                throw EXError(QStringLiteral("Errore in aggiornamenti protocolli di magazzino"));
            // The movement head's dataset is opened for writing only in this branch; the datasets
            // of rows, details, stock and batches are needed for every moved row and are opened
            // below.
            TDataSet *testaMov = DataSetModulo(QStringLiteral("TRSMovMagT"));
            ApriAggiornaDataSet(*testaMov);
            if (!mag->GeneraTestaMovMagazzino(2, tipo, causaleMaga, dsTesta, testaMov, mag1, mag2))
                throw EXError(QStringLiteral("Errore in inserimento testa movimento di magazzino"));
        }
        TDataSet *movimenti = DataSetModulo(QStringLiteral("TRSMovMag"));
        TDataSet *dettagli = DataSetModulo(QStringLiteral("TRSMovMagD"));
        TDataSet *esistenze = DataSetModulo(QStringLiteral("TRSEsistenzeArt"));
        TDataSet *partite = DataSetModulo(QStringLiteral("TRSPartiteMaga"));
        for (TDataSet *ds : {movimenti, dettagli, esistenze, partite})
            ApriAggiornaDataSet(*ds);
        const QString costoMerce =
            ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("SVEN"), QStringLiteral("01"), QStringLiteral("IdCostoMerce"),
                                                    QString())
                        : QString();
        // The row's movement, the stock on hand, the batches and the details are written by this
        // one call. If it fails, the exception is shown and the method answers false; the common
        // row update has already run by then and is not undone here.
        if (!mag->GeneraMovimentoMagazzino(2, tipo, causaleMaga, costoMerce, FlDettCosti, dsTesta, dsRigo, movimenti,
                                           esistenze, partite, dettagli,
                                           static_cast<TXQuery *>(DataSetModulo(QStringLiteral("TRSQAppo"))), nullptr))
            throw EXError(QStringLiteral("Errore in generazione magazzino"));
        return ok;
    } catch (const std::exception &e) {
        AvvisoFat(TestoEccezione(e));
        return false;
    }
}

// --- invoices

// The invoice number on the VAT register of the causal: the next one when none is given, the
// register's counters raised to it, the dates of the last invoice kept. Troubles with the counters
// end the numbering with the number reached; the sales register's sequence refusal is raised.
int TDMIGeneraDocumenti::AssegnaNumeroFattura(TDataSet *dsTesta, TDataSet *dsProto, TDataSet *causale, int Numero)
{
    const int anno = InteroFat(dsTesta, "Anno");
    const int serie = InteroFat(dsTesta, "Serie");
    const int tipoRegistro = InteroFat(causale, "FlTipoRegistro");
    const int ricFiscale = InteroFat(causale, "FlRicFiscale");
    // Comes before the protocol row is searched and read, so that the counters used below are the
    // ones this alignment leaves.
    if (TDMISVen *ven = DMISVen())
        ven->AllineaProtocolliFatture(DMIBase ? DMIBase->DataSet(QStringLiteral("lkProtIva")) : nullptr, anno, serie,
                                      tipoRegistro, 0, false);
    ApriAggiornaDataSet(*dsProto);
    // With no protocol row for the year and series the number goes back as it came. A 0 stays 0,
    // and CompletaTestaFAT raises an error on it.
    if (!dsProto->Locate(QStringLiteral("Anno;Serie"), QVariantList{anno, serie}, {}))
        return Numero;
    const bool numFatture = ConfigFat("BCGE", "FlNumFatture") == 1;
    const TDateTime data = DataFat(dsTesta, "DataDocumento");
    // Raises a counter to the number; the date of the last document moves on, never back.
    const auto registra = [&](const char *ultimo, const char *registro) {
        // Numero is captured by reference, so the number chosen here is the one checked, dated and
        // returned below. With 41 as last number, a 0 becomes 42 and the counter moves to 42; a
        // given 30 leaves the counter at 41; a given 50 raises it to 50.
        TField *u = CampoFat(dsProto, ultimo);
        if (Numero == 0)
            Numero = u->AsInteger() + 1;
        if (u->AsInteger() < Numero)
            u->SetAsInteger(Numero);
        // The register's own counter follows only if the company setting asks for it and the
        // branch names one. It too is only ever raised.
        if (registro && numFatture && CampoFat(dsProto, registro)->AsInteger() < Numero)
            CampoFat(dsProto, registro)->SetAsInteger(Numero);
    };
    const auto datazione = [&](const char *ultimaData, const QString &avviso) {
        // An earlier date only warns: the number stands and the stored date is unchanged. An equal
        // date does nothing. The protocol row must already be in edit state, because a later date
        // is written to it.
        const TDateTime precedente = DataFat(dsProto, ultimaData);
        if (data < precedente)
            AvvisoFat(avviso.arg(GiornoFat(data), GiornoFat(precedente)));
        else if (data > precedente)
            CampoFat(dsProto, ultimaData)->SetAsDateTime(data);
    };
    const QString avvisoFattura = QStringLiteral("Data fattura <%1> precedente a data ultima fattura emessa <%2>");
    try {
        // Tested first, so a causal with FlRicFiscale set uses the receipt counters whatever its
        // register type. The three branches share one pattern: edit, raise the counters, date,
        // post. A register type outside 1 to 3 without that flag matches none and leaves the
        // number unchanged.
        if (ricFiscale != 0 || tipoRegistro == 3) {
            dsProto->Edit();
            registra("NumUltFatturaCR", "NumUltCorr");
            datazione("DataUltFatturaCR", QStringLiteral("Data ricevuta <%1> precedente a data ultima ricevuta emessa <%2>"));
            dsProto->Post();
        } else if (tipoRegistro == 1) {
            dsProto->Edit();
            registra("NumUltFatturaV", "NUltFTRegistroV");
            QString messaggio;
            TDMISVen *ven = DMISVen();
            // The check needs the final number, so it follows registra, and it comes before Post,
            // so a refusal can still drop the raised counters with Cancel. The date is handled
            // only after the number has been accepted.
            if (ven && !ven->TestNumeroFatturaSequenziale(anno, serie, Numero, tipoRegistro, InteroFat(dsTesta, "FlTipoDoc"),
                                                          data, messaggio)) {
                dsProto->Cancel();
                throw ENumeroFatturaRifiutato(messaggio);
            }
            datazione("DataUltFatturaV", avvisoFattura);
            dsProto->Post();
        } else if (tipoRegistro == 2) {
            // This register has no second counter to raise, hence the null name.
            dsProto->Edit();
            registra("NumUltFatturaC", nullptr);
            datazione("DataUltFatturaS", avvisoFattura);
            dsProto->Post();
        }
    } catch (const ENumeroFatturaRifiutato &) {
        // This handler has to stand before the general one, which would otherwise swallow the
        // refusal and let the invoice go on with the refused number.
        throw;
    } catch (const std::exception &) {
        // The edit is dropped so the protocol row is not left half changed for the next invoice.
        // The inner try keeps a failing Cancel from replacing the number already reached.
        try {
            if (dsProto->State() == dsEdit)
                dsProto->Cancel();
        } catch (const std::exception &) {
        }
    }
    return Numero;
}

bool TDMIGeneraDocumenti::CompletaTestaFAT(TDataSet *dsTesta, TDataSet *dsProto, QString &RifDoc, bool AggScontiT)
{
    RifDoc.clear();
    try {
        // Invoices use customer type 0 in every case. As for delivery notes, a false is remembered
        // while the completion goes on.
        bool ok = CompletaTestaDoc(0, dsTesta, true, AggScontiT);
        const TDateTime data = DataFat(dsTesta, "DataDocumento");
        const QDate giorno = QDateDaData(data);
        MeseDocumentoFat(dsTesta);
        // The VAT period starts as the document's own month and year; further down some causals
        // set both back to 0, so these lines must come first.
        if (TField *f = CampoFacFat(dsTesta, "MeseCompIVA"))
            f->SetAsInteger(giorno.month());
        if (TField *f = CampoFacFat(dsTesta, "AnnoCompIVA"))
            f->SetAsInteger(giorno.year());
        const QString cliente = TestoFat(dsTesta, "IdCliente");
        TField *causale = CampoFat(dsTesta, "IdCausale");
        // Same order as for delivery notes: the head's causal, then the customer's, then the
        // user's default.
        if (causale->AsString().isEmpty()) {
            TXlkTable *clienti = LookupFatture("lkClienti");
            if (TrovaFatture(clienti, QStringLiteral("IdConto"), cliente))
                causale->SetAsString(TestoFat(clienti, "IdCausFattura"));
        }
        if (causale->AsString().isEmpty())
            causale->SetAsString(LeggiDefaultUtente(QStringLiteral("IdCausFattCli")));
        TXlkTable *causali = LookupFatture("lkCausFattCli");
        if (TrovaFatture(causali, QStringLiteral("IdCausale"), causale->AsString())) {
            const int ricFiscale = InteroFat(causali, "FlRicFiscale");
            // Only a causal with FlRicFiscale set forces this type; the others leave what the head
            // already carries.
            if (ricFiscale != 0)
                CampoFat(dsTesta, "FlTipoDoc")->SetAsInteger(1);
            // Invoices take the series from SerieRegistro. It has to be on the head before
            // AssegnaNumeroFattura, which reads year and series from there to find the protocol
            // row.
            CampoFat(dsTesta, "Serie")->SetAsInteger(InteroFat(causali, "SerieRegistro"));
            TField *numero = CampoFat(dsTesta, "Numero");
            // Called even when the head already has a number, so that the register's counters are
            // raised to it.
            numero->SetAsInteger(AssegnaNumeroFattura(dsTesta, dsProto, causali, numero->AsInteger()));
            // The numbering may have moved the causals' lookup.
            TrovaFatture(causali, QStringLiteral("IdCausale"), causale->AsString());
            // A 0 at this point means that the numbering found no protocol row, matched no
            // register, or failed before reaching a number. Raising here keeps an unnumbered
            // invoice from getting a reference.
            if (numero->AsInteger() == 0)
                throw EXError(QStringLiteral("Errore in aggiornamento protocolli documento"));
            RifDoc = ImpostaRiferimentoDoc(1, causale->AsString(), InteroFat(dsTesta, "Anno"), InteroFat(dsTesta, "Serie"),
                                           numero->AsInteger(), causale->AsString() + QLatin1Char('-') + numero->AsString(),
                                           true);
            InizioTrasportoFat(dsTesta, causali);
            // Both flags must differ from 1 for the destination to be reset. Destination 0 is the
            // main seat, the same value used below to find its marks.
            if (InteroFat(causali, "FlTipoEmissione") != 1 && InteroFat(causali, "FlRichiediDestDiversa") != 1) {
                for (const char *c : {"IdDestinazione", "FlTipoDest"})
                    if (TField *f = CampoFacFat(dsTesta, c))
                        f->SetAsInteger(0);
                // The marks of the customer's main seat.
                TDMISBas *bas = DMISBas();
                TDataSet *marche = bas ? bas->DataSetModulo(QStringLiteral("lkMarche")) : nullptr;
                if (marche && !marche->Active())
                    marche->Open();
                if (marche && marche->Locate(QStringLiteral("IdCliente;IdDestinazione"), QVariantList{cliente, 0}, {}))
                    for (const char *c : {"Marca1", "Marca2", "MarcheEstese"}) {
                        TField *f = CampoFacFat(dsTesta, c);
                        const QString sede = TestoFat(marche, c);
                        // An empty mark on the seat does not erase the one on the head, and an
                        // equal one is not written again.
                        if (f && !sede.isEmpty() && sede != f->AsString())
                            f->SetAsString(sede);
                    }
            }
            if (ricFiscale == 4 || ricFiscale == 5)
                if (TField *f = CampoFacFat(dsTesta, "IdEsenzione"))
                    f->SetAsString(QString());
            DateCompetenzaTestaFat(dsTesta, GesDateComp);
            const int tipoCausale = InteroFat(causali, "FlTipoDocumento");
            // Two cases leave the invoice without a VAT period: no receipt kind with causal type
            // 11 or 12, and receipt kind 2 with an advance that is zero at six decimals. So kind 2
            // with an advance of 50 keeps the month and year set above, while with no advance both
            // become 0.
            if ((ricFiscale == 0 && (tipoCausale == 11 || tipoCausale == 12)) ||
                (ricFiscale == 2 && ConfrontaValori(6, NumeroFat(dsTesta, "Acconto"), 0) == 0))
                for (const char *c : {"AnnoCompIVA", "MeseCompIVA"})
                    if (TField *f = CampoFacFat(dsTesta, c))
                        f->SetAsInteger(0);
        }
        // Follows the causal's branch because the regime depends on the destination, which that
        // branch may have reset to 0. The date alone decides whether it is computed, even when the
        // causal was not found.
        if (IServiziRegistri *reg = ServiziRegistri(); reg && (reg->IsDataValidaOSS(data) || reg->IsDataValidaIOSS(data)))
            if (TField *f = CampoFacFat(dsTesta, "FlTipoRegimeOSS"))
                f->SetAsInteger(reg->CalcolaTipoRegimeOSSDocumento(cliente, InteroFat(dsTesta, "IdDestinazione"), data));
        return ok;
    } catch (const std::exception &e) {
        AvvisoFat(TestoEccezione(e));
        return false;
    }
}

// Collects its refusals as ControllaTestaDDT does and is likewise meant for a head already
// completed and numbered.
bool TDMIGeneraDocumenti::ControllaTestaFAT(TDataSet *dsTesta, bool FlCtrlPIvaCFis)
{
    bool ok = true;
    const auto rifiuta = [&ok](const QString &testo) {
        AvvisoFat(testo);
        ok = false;
    };
    try {
        if (!ControllaTestaDoc(0, dsTesta))
            ok = false;
        const QString cliente = TestoFat(dsTesta, "IdCliente");
        const TDateTime data = DataFat(dsTesta, "DataDocumento");
        QString messaggio;
        // The message about the customer's codes is shown in any case; FlCtrlPIvaCFis only decides
        // whether it also refuses the invoice.
        if (TDMISBas *bas = DMISBas(); bas && !bas->CheckCodicePerFatturazione(QStringLiteral("CL"), cliente, messaggio)) {
            AvvisoFat(messaggio);
            if (FlCtrlPIvaCFis)
                ok = false;
        }
        const QString causale = TestoFat(dsTesta, "IdCausale");
        TXlkTable *causali = LookupFatture("lkCausFattCli");
        const bool causaleTrovata = TrovaFatture(causali, QStringLiteral("IdCausale"), causale);
        if (!causaleTrovata)
            rifiuta(QStringLiteral("Causale documento non valida <") + causale + QLatin1Char('>'));
        // Unlike a delivery note, an invoice has its date checked against the warehouse only if
        // its causal moves stock. An unknown causal counts as not moving any, so it is reported
        // once, as an invalid causal.
        const bool muoveMagazzino = causaleTrovata && !TestoFat(causali, "IdCausaleMaga").isEmpty();
        const int emissione = causaleTrovata ? InteroFat(causali, "FlTipoEmissione") : 0;
        if (muoveMagazzino && !DataMovimentoFat(data))
            rifiuta(QStringLiteral("Data documento <%1> non valida, controllare i protocolli di magazzino.").arg(GiornoFat(data)));
        // The flag for the account test follows the causal's kind of emission: 7 for emission 1,
        // as on delivery notes, and 9 for the others, including an unknown causal.
        if (!TestContoFat(cliente, TestoFat(dsTesta, "IdClienteTp"), emissione == 1 ? 7 : 9, data))
            rifiuta(QStringLiteral("Codice cliente <%1> non valido").arg(cliente));
        if (InteroFat(dsTesta, "Numero") == 0)
            rifiuta(QStringLiteral("Numero documento non assegnato"));
        if (DocumentoEsistenteFat("lkFattureCliTeste", dsTesta))
            rifiuta(QStringLiteral("Documento già esistente con il numero impostato <%1/%2/%3>")
                        .arg(TestoFat(dsTesta, "Anno"), TestoFat(dsTesta, "Serie"), TestoFat(dsTesta, "Numero")));
        const TDateTime trasporto = DataFat(dsTesta, "DataTrasporto");
        if (trasporto != 0 && trasporto < data)
            rifiuta(QStringLiteral("La data di inizio trasporto <%1> non può essere inferiore alla data del documento <%2>")
                        .arg(GiornoFat(trasporto), GiornoFat(data)));
    } catch (const std::exception &e) {
        // Ends the remaining checks and counts as a refusal, so an invoice that could not be fully
        // checked is not accepted.
        rifiuta(TestoEccezione(e));
    }
    return ok;
}

bool TDMIGeneraDocumenti::CompletaRigoFAT(TDataSet *dsTesta, TDataSet *dsRigo, bool AssegnaPrezzo)
{
    try {
        const bool ok = CompletaRigoDoc(1, 0, dsTesta, dsRigo, AssegnaPrezzo);
        TXlkTable *causali = LookupFatture("lkCausFattCli");
        // Read after the common completion, and 0 when the causal is not found; the registries
        // then choose from what else they are given.
        const int magSpedizione = TrovaFatture(causali, QStringLiteral("IdCausale"), TestoFat(dsTesta, "IdCausale"))
                                      ? InteroFat(causali, "IdMagSpedizione")
                                      : 0;
        // The final true leaves a row without a known product with no competence dates from this
        // step, the opposite of delivery notes.
        ProdottoRigoFat(1, dsTesta, dsRigo, magSpedizione, "Note02", SVEN_FlImportaDSEstesa, TipoRigoPS, GesDateComp, true);
        return ok;
    } catch (const std::exception &e) {
        AvvisoFat(TestoEccezione(e));
        return false;
    }
}

bool TDMIGeneraDocumenti::ControllaRigoFAT(TDataSet *dsTesta, TDataSet *dsRigo)
{
    bool ok = true;
    try {
        TXlkTable *causali = LookupFatture("lkCausFattCli");
        const bool causaleTrovata = TrovaFatture(causali, QStringLiteral("IdCausale"), TestoFat(dsTesta, "IdCausale"));
        // The causal's values are copied before the common check, so the tests after it hold
        // wherever that check leaves the lookup.
        const int ricFiscale = causaleTrovata ? InteroFat(causali, "FlRicFiscale") : 0;
        const QString causaleMaga = causaleTrovata ? TestoFat(causali, "IdCausaleMaga") : QString();
        // Receipt kinds 4 to 6 are checked as document type 991 instead of 1: kind 5 gives 991,
        // while 0 and 7 give 1.
        ok = ControllaRigoDoc(ricFiscale >= 4 && ricFiscale <= 6 ? 991 : 1, 0, dsTesta, dsRigo);
        if (!SenzaMagazziniFat() && !TestoFat(dsRigo, "IdProdotto").isEmpty() &&
            !MagazzinoAmmessoFat(static_cast<TXQuery *>(DataSetModulo(QStringLiteral("TRSQAppo"))), 1, dsTesta, dsRigo))
            ok = false;
        // Batches are checked only for causals with FlRicFiscale at 0; rows of the other kinds
        // skip this test.
        if (ricFiscale == 0 && causaleTrovata &&
            !PartitaRigoFat(DataSetModulo(QStringLiteral("sqlPartita")), causaleMaga, dsRigo))
            ok = false;
    } catch (const std::exception &e) {
        AvvisoFat(TestoEccezione(e));
        ok = false;
    }
    return ok;
}

bool TDMIGeneraDocumenti::AggiornaDatiTestaFAT(TDataSet *dsTesta)
{
    try {
        // The rows are read back from the stored invoice by its key, so they must have been
        // written before this method is called.
        auto *righe = static_cast<TXQuery *>(DataSetModulo(QStringLiteral("qRigheDoc")));
        righe->Close();
        // The head's update reads them in the same order (rows of equal place by their key): it
        // takes this reading as it stands, the statement prepared once for all the invoices.
        righe->SetSQL(TestoRigheDoc("FattureCliRighe", "KFattCliT", "KFattCliR"));
        const int kTesta = InteroFat(dsTesta, "KFattCliT");
        // The head's key is both the query's parameter and the value remembered below, so it is
        // read once.
        righe->ParamByName(QStringLiteral("KFattCliT"))->SetAsInteger(kTesta);
        righe->Open();
        QString messaggio;
        TDMISBas *bas = DMISBas();
        // A VAT code of another regime is said, and the invoice is written all the same.
        if (bas && !bas->ControllaCoerenzaAliquoteIva(1, InteroFat(dsTesta, "FlTipoRegimeOSS"), dsTesta, righe, messaggio)) {
            const QString causale = TestoFat(dsTesta, "IdCausale");
            const QString rif =
                ImpostaRiferimentoDoc(1, causale, InteroFat(dsTesta, "Anno"), InteroFat(dsTesta, "Serie"),
                                      InteroFat(dsTesta, "Numero"),
                                      QStringLiteral("%1-%2").arg(causale, TestoFat(dsTesta, "Numero")), true);
            MostraMessaggio(QStringLiteral("%1: %2").arg(QStringLiteral("%1 del %2").arg(rif, TestoFat(dsTesta, "DataDocumento")),
                                                         messaggio),
                            mtInformation, mbOK);
        }
        // Records which head the open query belongs to. It is set only after the rows are read and
        // just before the common update, and the query is left open for it: closing or moving it
        // in between would break that agreement.
        FRigheLetteDi = kTesta;
        return AggiornaTestaDoc(1, dsTesta);
    } catch (const std::exception &e) {
        AvvisoFat(TestoEccezione(e));
        return false;
    }
}

bool TDMIGeneraDocumenti::AggiornaDatiRigheFAT(TDataSet *dsTesta, TDataSet *dsRigo)
{
    return AggiornaRigheMagazzinoFat(1, dsTesta, dsRigo);
}

// As for delivery notes, a failure in the details is only shown, and the answer is true.
bool TDMIGeneraDocumenti::AggiornaDatiDettagliFAT(TDataSet *dsTesta, TDataSet *dsRigo, TDataSet *dsDettaglio)
{
    try {
        AggiornaDettagliDoc(1, dsTesta, dsRigo, dsDettaglio);
    } catch (const std::exception &e) {
        AvvisoFat(TestoEccezione(e));
    }
    return true;
}
