// The retail posting's support operations: the common fields of a journal row, the end of the
// group's transaction, the VAT record of a register row, the account test and the analytic
// parameters of a sale group.
#include "erp/retail/dmis_ved.h"

#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/config/config_bcge01.h"
#include "context/config/config_sved01.h"
#include "context/routine_dataset.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/xdataset.h"
#include "data/utente_corrente.h"
#include "data/valori_campo.h"
#include "ui/forms/messaggi.h"

namespace
{
// Looks the field up first and skips it when the dataset has none of that name, so the same list
// of assignments works on tables with different columns. A null value clears the field instead of
// being set.
void VedImposta(TDataSet *ds, const char *nome, const QVariant &valore)
{
    if (TField *f = ds->FindField(QLatin1String(nome))) {
        if (valore.isNull())
            f->Clear();
        else
            f->SetValue(valore);
    }
}

// The posting tables in the order a failed group cancels them.
constexpr const char *VedTabelleContabili[] = {
    "TRSMovConT", "trsMovCon", "TRSMovIvaT", "TRSMovIva",  "TRSContiSaldi", "TRSProgrIva",
    "TRSProgrCliFor", "TRSProtCont", "TRSProtIva", "TRSMovComT", "TRSMovComm", "TRSSaldiCom",
    "TRSScadenze", "TRSProtPartite", "TRSProvvT", "TRSProvvR"};
}  // namespace

// Fills the fields that journal rows share on tRigheCont, which must already be in insert or edit
// state; NuovoRigoContabile appends just before calling it. qSel and lkCausaliContab are read
// where they stand, so both must already be on the group's records. Accounts, amounts and
// NumOrdine are left to the caller.
void TDMISVed::InizializzaRigoContabile()
{
    TDataSet *rigo = tRigheCont;
    TDataSet *sel = FDataSet->DataSet(QStringLiteral("qSel"));
    TDataSet *causale = FDataSet->DataSet(QStringLiteral("lkCausaliContab"));
    const QVariant data = sel->FieldByName(QStringLiteral("DataDocumento"))->Value();

    // The number reaches the open item only when the causal moves open items and the group is one
    // sale: a group of several sales has no one number.
    QString numero;
    // All three flags must be 1; otherwise numero stays empty and NumDocumento carries no number.
    if (InteroCampo(causale, QStringLiteral("FlPartite")) == 1 &&
        InteroCampo(causale, QStringLiteral("FlMovPartite")) == 1 && InteroCampo(sel, QStringLiteral("FlGenPartite")) == 1) {
        const int scontrino = InteroCampo(sel, QStringLiteral("NumeroScontrino"));
        // A receipt number of 0 means there is no receipt to quote, so the sale's own Numero is
        // used. If that is 0 too, the number stays empty rather than becoming "0".
        if (scontrino == 0) {
            const int n = InteroCampo(sel, QStringLiteral("Numero"));
            if (n != 0)
                numero = QString::number(n);
        } else if (ConfigDitta && ConfigDitta->SVED01().FlGesDocCommerciale()) {
            // Both parts are padded to four digits: closure 12 and receipt 345 give "0012-0345".
            // Without FlGesDocCommerciale the same sale gives just "345".
            numero = FormatFloat(QStringLiteral("0000"), InteroCampo(sel, QStringLiteral("NumeroChiusura"))) +
                     QLatin1Char('-') + FormatFloat(QStringLiteral("0000"), scontrino);
        } else {
            numero = QString::number(scontrino);
        }
    }

    VedImposta(rigo, "Esercizio", Esercizio);
    VedImposta(rigo, "Protocollo", ProtCont);
    VedImposta(rigo, "DataMovimento", data);
    VedImposta(rigo, "IdCausale", IdCausale);
    VedImposta(rigo, "Descrizione1", TestoCampo(causale, QStringLiteral("DsCausale")));
    VedImposta(rigo, "Descrizione2", DsRigo);
    VedImposta(rigo, "IdDivisa", TestoCampo(sel, QStringLiteral("IdDivisa")));
    VedImposta(rigo, "DataCambio", data);
    VedImposta(rigo, "Cambio", NumeroCampo(sel, QStringLiteral("Cambio")));
    VedImposta(rigo, "FlTipoDocumento", TipoDocumento);
    VedImposta(rigo, "NumRegistro", NumRegistro);
    VedImposta(rigo, "NumDocumento", numero);
    VedImposta(rigo, "DataDocumento", data);
    VedImposta(rigo, "IdOperatore", UtenteCorrente().Codice);
    // Only the competence year moves back when FlCompetenza is set; the row's Esercizio, written
    // above, stays the current one.
    VedImposta(rigo, "EsercizioComp", FlCompetenza ? EsercizioPrec : Esercizio);
    VedImposta(rigo, "IdAgente1", QString());
    VedImposta(rigo, "IdAgente2", QString());
    VedImposta(rigo, "FlOrigine", 1);
    // Runs last because it receives the row with the causal, descriptions and document number
    // already filled in. Without the accounting services, or without their Cge part, the row keeps
    // the descriptions written above.
    if (IServiziContabilita *s = ServiziContabilita())
        if (IDMIBCge *cge = s->Cge())
            cge->TrascodificaDescMovContabile(rigo);
}

// Ends the group's transaction and reports the outcome as a bool: a standard exception is shown as
// a warning and becomes false, so callers must test the result. With no database, or with no
// transaction open, it returns true and touches nothing, so calling it again after a successful
// close has no effect.
bool TDMISVed::ChiudiTransazione(bool Commit)
{
    try {
        TXDatabase *db = Database();
        if (!db || !db->InTransaction())
            return true;
        if (Commit) {
            db->Commit();
        } else {
            // The posting tables drop their pending edits and close before the rollback, while the
            // transaction still exists. Names for which no dataset is returned are skipped.
            for (const char *nome : VedTabelleContabili)
                if (TDataSet *ds = FDataSet->DataSet(QLatin1String(nome)))
                    AnnullaChiudiDataSet(*ds);
            db->Rollback();
        }
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(QString::fromUtf8(e.what()), mtWarning, mbOK);
        return false;
    }
}

// Turns a VAT register row into the record that TRSMovIvaBeforePost passes on to the progressive
// totals. InitValori has to come first, because run later it could overwrite what is read from the
// row.
void TDMISVed::LeggiDatiIva(TDataSet *dsRigoIva, TDatiIva &Dati)
{
    Dati.InitValori(ConfigDitta && ConfigDitta->BCGE01().FlCompIvaAcqMesePrec());
    Dati.Anno = InteroCampo(dsRigoIva, QStringLiteral("Anno"));
    Dati.TipoRegistro = InteroCampo(dsRigoIva, QStringLiteral("TipoRegistro"));
    Dati.NumRegistro = InteroCampo(dsRigoIva, QStringLiteral("NumRegistro"));
    Dati.AnnoCompetenza = InteroCampo(dsRigoIva, QStringLiteral("AnnoCompetenza"));
    Dati.MeseCompetenza = InteroCampo(dsRigoIva, QStringLiteral("MeseCompetenza"));
    Dati.DataMovimento = DataCampo(dsRigoIva, QStringLiteral("DataMovimento"));
    Dati.DataDocumento = DataCampo(dsRigoIva, QStringLiteral("DataDocumento"));
    Dati.IdIva = TestoCampo(dsRigoIva, QStringLiteral("IdIva"));
    Dati.Imponibile = NumeroCampo(dsRigoIva, QStringLiteral("Imponibile"));
    Dati.Imposta = NumeroCampo(dsRigoIva, QStringLiteral("Imposta"));
    Dati.IdDivisa = TestoCampo(dsRigoIva, QStringLiteral("IdDivisa"));
    Dati.FlTipoDocumento = InteroCampo(dsRigoIva, QStringLiteral("FlTipoDocumento"));
    // The flag has no column of its own on the row: it is kept in FlLibero01, where a value other
    // than 0 means true.
    Dati.FlFatturaCEE = InteroCampo(dsRigoIva, QStringLiteral("FlLibero01")) != 0;
    Dati.IdContoTp = TestoCampo(dsRigoIva, QStringLiteral("IdContoTp"));
    Dati.IdConto = TestoCampo(dsRigoIva, QStringLiteral("IdConto"));
    // The causal is the group's, taken from the member and not from the row.
    Dati.IdCausale = IdCausale;
    Dati.KRegivaT = 0;
}

// An account passes when the pair of type and code exists and its IdStato is strictly below
// StatoMax: with StatoMax 2, states 0 and 1 pass and 2 fails. A null dataset or an unknown account
// gives false. The dataset is opened when needed and is left open, positioned on the account
// found.
bool TDMISVed::ContoValido(TDataSet *dsConti, TDataSet * /*dsStati*/, const QString &IdContoTp,
                           const QString &IdConto, int StatoMax)
{
    if (!dsConti)
        return false;
    if (!dsConti->Active())
        dsConti->Open();
    if (!dsConti->Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{IdContoTp, IdConto}, {}))
        return false;
    return InteroCampo(dsConti, QStringLiteral("IdStato")) < StatoMax;
}

// Loads the part of FParametriGenAnalitica that holds for the whole group; GeneraAnaliticaImporto
// later adds the account, dates and amount of a single row to the same member. It must therefore
// run for the group before the first of those calls.
void TDMISVed::PreparaParametriAnalitica(TDataSet *dsVendita)
{
    TParametriGenAnalitica &p = FParametriGenAnalitica;
    p.TipoDoc = 6;
    // Reset first because the member outlives the group: a group of several sales, or a sale that
    // lkVenditeDettT does not contain, must carry zeros and an empty causal instead of the
    // previous sale's data.
    p.KTesta = 0;
    p.Anno = 0;
    p.Numero = 0;
    p.Causale.clear();
    if (InteroCampo(dsVendita, QStringLiteral("FlGenPartite")) == 1) {
        TDataSet *vendite = FDataSet->DataSet(QStringLiteral("lkVenditeDettT"));
        const int chiave = InteroCampo(dsVendita, QStringLiteral("KVenditaDettT"));
        if (!vendite->Active())
            vendite->Open();
        if (vendite->Locate(QStringLiteral("KVenditaDettT"), chiave, {})) {
            p.KTesta = chiave;
            p.Anno = InteroCampo(vendite, QStringLiteral("Anno"));
            p.Causale = TestoCampo(vendite, QStringLiteral("IdCausale"));
            p.Numero = InteroCampo(vendite, QStringLiteral("Numero"));
        }
    }
    p.DataDoc = DataCampo(dsVendita, QStringLiteral("DataDocumento"));
    p.IdCausaleCont = TestoCampo(dsVendita, QStringLiteral("IdCausaleCont"));
    p.qDatiRighe = nullptr;
    p.TRigheCont = FDataSet->DataSet(QStringLiteral("trsMovCon"));
    p.TTesteCont = FDataSet->DataSet(QStringLiteral("TRSMovConT"));
    p.cdsTotIvaInd = nullptr;
    p.FlDefinitiva = true;
    p.Scorporo = InteroCampo(dsVendita, QStringLiteral("FlScorporo")) == 1;
    p.TRSSaldiCom = FDataSet->DataSet(QStringLiteral("TRSSaldiCom"));
    p.TRSMovComm = FDataSet->DataSet(QStringLiteral("TRSMovComm"));
    p.TRSMovComT = FDataSet->DataSet(QStringLiteral("TRSMovComT"));
}

// Takes the account and competence dates from the current row of tRigheCont, so it has to be
// called while the cursor is still on the row the amount belongs to. If the Can service is missing
// it adds a message to Risultato and returns false, which ScriviRigoIncasso turns into an
// exception.
bool TDMISVed::GeneraAnaliticaImporto(int GesDateComp, QStringList &Risultato, double Importo)
{
    TParametriGenAnalitica &p = FParametriGenAnalitica;
    p.IdConto = TestoCampo(tRigheCont, QStringLiteral("IdConto"));
    p.DataInizioComp = DataCampo(tRigheCont, QStringLiteral("DataInizioComp"));
    p.DataFineComp = DataCampo(tRigheCont, QStringLiteral("DataFineComp"));
    p.GestioneDateComp = GesDateComp;
    p.TotRicavo = Importo;
    IServiziContabilita *s = ServiziContabilita();
    IDMIBCan *can = s ? s->Can() : nullptr;
    if (!can) {
        Risultato.append(QStringLiteral("Modulo di contabilità analitica non disponibile"));
        return false;
    }
    return can->GeneraAnaliticaDaSpese(p, Risultato);
}
