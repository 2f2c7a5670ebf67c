// The receipts VAT register of a retail posting group: its protocol, taken inside the group's
// transaction so that a rolled-back group gives it back, and the entry with one row per VAT code.
#include "erp/retail/dmis_ved.h"
#include "erp/servizi_erp.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_registri.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "data/valori_campo.h"

namespace
{
// Uses FieldByName and makes no test for a missing field, unlike IncImposta, so it is meant for
// columns the table must have.
void IvaImposta(TDataSet *ds, const char *nome, const QVariant &valore)
{
    ds->FieldByName(QLatin1String(nome))->SetValue(valore);
}

}  // namespace

// Prepares ProtIva and the VAT accounts that the entry needs, and must run before
// ScriviRegistroIva. After each interrompi the code goes on to use the dataset or record just
// tested, so it relies on InterrompiGruppo not returning.
void TDMISVed::ProtocolloIvaGruppo()
{
    TDataSet *sel = FDataSet->DataSet(QStringLiteral("qSel"));
    const int anno = AnnoData(DataCampo(sel, QStringLiteral("DataDocumento")));
    const auto interrompi = [this](const char *messaggio) { InterrompiGruppo(QString::fromUtf8(messaggio)); };

    // Cleared so that a group which takes no number does not keep the previous group's.
    ProtIva = 0;
    if (FlDef && TipoRegistro != 0) {
        TDataSet *prot = FDataSet->DataSet(QStringLiteral("TRSProtIva"));
        if (!prot->Active())
            ApriAggiornaDataSet(*prot);
        if (!prot->Locate(QStringLiteral("Anno;Serie"), QVariantList{anno, NumRegistro}, {}))
            interrompi("Protocolli Iva non trovati");
        if (TipoRegistro != 3)
            interrompi("Tipo registro errato");
        // The register stores the last number used: 41 there makes this entry 42, and 42 is
        // written back at once so the next group starts from it.
        ProtIva = InteroCampo(prot, QStringLiteral("NumUltCorr")) + 1;
        prot->Edit();
        IvaImposta(prot, "NumUltCorr", ProtIva);
        prot->Post();
    }

    TDataSet *serie = DMIBase ? DMIBase->DataSet(QStringLiteral("lkProtIva")) : nullptr;
    if (!serie)
        interrompi("Protocolli Iva non trovati");
    ApriAggiornaDataSet(*serie);
    if (!serie->Locate(QStringLiteral("Anno;Serie"), QVariantList{anno, NumRegistro}, {}))
        interrompi("Protocolli Iva non trovati");
    // Repeats the test for runs that skipped the block above. That includes a TipoRegistro of 0,
    // which is stopped here.
    if (TipoRegistro != 3)
        interrompi("Tipo registro errato");

    // Only the first account is used for receipts. It starts as the fixed account for the causal
    // and may then be replaced according to the sale's FlTipoRegimeOSS; without the register
    // services the fixed account stands.
    IdContoIva2.clear();
    IdContoIva1 = LeggiContoFisso(QStringLiteral("IdIvaCorrisp"), IdCausale);
    if (IServiziRegistri *reg = ServiziRegistri())
        IdContoIva1 = reg->GetContoIvaOSS(InteroCampo(sel, QStringLiteral("FlTipoRegimeOSS")), IdContoIva1, IdCausale);
}

// Writes the register rows and then their head. The head is started from the first row, stays
// unposted while the rows add up, and is stored last with the totals. It expects ProtIva to be
// assigned, TRSMovConT to be on the entry's head and PrimoRecord to be true at the start. Without
// FlDef nothing is written.
void TDMISVed::ScriviRegistroIva()
{
    if (!FlDef)
        return;
    TDataSet *sel = FDataSet->DataSet(QStringLiteral("qSel"));
    TDataSet *totali = FDataSet->DataSet(QStringLiteral("qTotali"));
    const TDateTime data = DataCampo(sel, QStringLiteral("DataDocumento"));
    const int anno = AnnoData(data);

    {
        // Checks, before a row is added, that no head already has the same year, register type,
        // register and number. The query is closed before the group is stopped.
        TXQuery q;
        q.SetDatabase(Database());
        q.SetSQL(QStringLiteral("SELECT COUNT(*) AS Presenti\nFROM MovIvaT\nWHERE Anno = :Anno AND TipoRegistro = "
                                ":TipoRegistro AND NumRegistro = :NumRegistro AND NRegistrazione = :NRegistrazione"));
        q.ParamByName(QStringLiteral("Anno"))->SetAsInteger(anno);
        q.ParamByName(QStringLiteral("TipoRegistro"))->SetAsInteger(TipoRegistro);
        q.ParamByName(QStringLiteral("NumRegistro"))->SetAsInteger(NumRegistro);
        q.ParamByName(QStringLiteral("NRegistrazione"))->SetAsInteger(ProtIva);
        q.Open();
        const bool presente = InteroCampo(&q, QStringLiteral("Presenti")) > 0;
        q.Close();
        if (presente)
            InterrompiGruppo(QStringLiteral("Registrazione Iva già presente"));
    }

    TDataSet *righe = FDataSet->DataSet(QStringLiteral("TRSMovIva"));
    TDataSet *testa = FDataSet->DataSet(QStringLiteral("TRSMovIvaT"));
    if (!righe->Active())
        ApriAggiornaDataSet(*righe);
    if (!testa->Active())
        ApriAggiornaDataSet(*testa);
    TDataSet *aliquote = ArchivioContestoErp("lkAliquoteIva");
    const bool scorporo = InteroCampo(sel, QStringLiteral("FlScorporo")) == 1;
    const auto campo = [totali](const char *nome) { return NumeroCampo(totali, QLatin1String(nome)); };
    // RB rounds to the decimals of the base currency and RD to those of the document's currency.
    // Each part is rounded before adding: with two decimals, 10.004 plus 10.004 gives 20.00, not
    // 20.01.
    const auto RB = [this](double v) { return Arrotonda(DecControValore, v); };
    const auto RD = [this](double v) { return Arrotonda(DecValore, v); };
    // The head's data is read from the journal row that carries the entry's number.
    TDataSet *testaCont = FDataSet->DataSet(QStringLiteral("TRSMovConT"));
    const QString numDocumento = TestoCampo(testaCont, QStringLiteral("NumDocumento"));

    double imponibile = 0, imposta = 0, imponibileDiv = 0, impostaDiv = 0;
    if (!FiltraTotali("IVA"))
        return;
    for (; !totali->Eof(); totali->Next()) {
        if (SaltaRigoNullo(totali, true))
            continue;
        const QString codice = TestoCampo(totali, QStringLiteral("Codice"));
        righe->Append();
        IvaImposta(righe, "Anno", anno);
        IvaImposta(righe, "TipoRegistro", TipoRegistro);
        IvaImposta(righe, "NumRegistro", NumRegistro);
        IvaImposta(righe, "NRegistrazione", ProtIva);
        // VAT rows have their own counter, with the same step of 1024 as the journal rows.
        IvaImposta(righe, "NumOrdine", SezioneIVA * 1024);
        ++SezioneIVA;
        righe->FieldByName(QStringLiteral("DataMovimento"))->SetAsDateTime(data);
        righe->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(data);
        IvaImposta(righe, "FlTipoDocumento", TipoDocumento);
        IvaImposta(righe, "NumDocumento", numDocumento);
        IvaImposta(righe, "KMovCon", KMovconBase);
        IvaImposta(righe, "IdDivisa", TestoCampo(sel, QStringLiteral("IdDivisa")));
        IvaImposta(righe, "Cambio", NumeroCampo(sel, QStringLiteral("Cambio")));
        IvaImposta(righe, "IdContoTp", IdClienteTp);
        IvaImposta(righe, "IdConto", IdCliente);
        IvaImposta(righe, "IdIva", codice);

        const bool trovata = aliquote->Locate(QStringLiteral("IdIva"), codice, {});
        double rImponibile, rImposta, rImponibileDiv, rImpostaDiv;
        // With FlScorporo the amounts include VAT, so the three parts are added and split by the
        // rate: 122 at 22 gives 100 taxable and 22 tax. Otherwise parts 1 and 3 are the taxable
        // amount and part 2 the tax. A code not found in lkAliquoteIva has no rate to split by and
        // also takes the second way.
        if (scorporo && trovata) {
            const double aliquota = NumeroCampo(aliquote, QStringLiteral("Aliquota"));
            ScorporaIvaImporto(DecControValore, rImponibile, rImposta,
                               RB(campo("Controvalore1")) + RB(campo("Controvalore2")) + RB(campo("Controvalore3")),
                               aliquota);
            ScorporaIvaImporto(DecValore, rImponibileDiv, rImpostaDiv,
                               RD(campo("Importo1")) + RD(campo("Importo2")) + RD(campo("Importo3")), aliquota);
        } else {
            rImponibile = RB(campo("Controvalore1")) + RB(campo("Controvalore3"));
            rImposta = RB(campo("Controvalore2"));
            rImponibileDiv = RD(campo("Importo1")) + RD(campo("Importo3"));
            rImpostaDiv = RD(campo("Importo2"));
        }
        const int omaggio = trovata ? InteroCampo(aliquote, QStringLiteral("FlOmaggio")) : 0;
        IvaImposta(righe, "Imponibile", rImponibile);
        IvaImposta(righe, "Imposta", rImposta);
        IvaImposta(righe, "ImponibileDiv", rImponibileDiv);
        IvaImposta(righe, "ImpostaDiv", rImpostaDiv);
        // The competence starts as the document's year and month, and must be on the row before
        // CalcolaDataCompetenzaIva receives it.
        int a = 0, m = 0, g = 0;
        DecodeDate(data, a, m, g);
        IvaImposta(righe, "AnnoCompetenza", a);
        IvaImposta(righe, "MeseCompetenza", m);
        ContabilitaGeneraleErp().CalcolaDataCompetenzaIva(righe);
        IvaImposta(righe, "IdOperatore", UtenteCorrente().Codice);

        // The head is built from the first row, so this has to wait until the row's fields are
        // filled, yet come before KRegIvaT is copied from the head to the row.
        if (PrimoRecord) {
            if (!ContabilitaGeneraleErp().CreaTestaMovimentoIva(testa, righe, false))
                throw EXError(QStringLiteral("Errore in creazione testa movimento Iva"));
            IvaImposta(testa, "KMovConT", InteroCampo(testaCont, QStringLiteral("KMovConT")));
            testa->FieldByName(QStringLiteral("DataCambio"))->SetAsDateTime(data);
        }
        IvaImposta(righe, "KRegIvaT", InteroCampo(testa, QStringLiteral("KRegIvaT")));
        // Posting the row runs TRSMovIvaBeforePost, which updates the progressive totals, and then
        // TRSMovIvaAfterPost, which clears PrimoRecord so that later rows share the same head.
        righe->Post();

        // FlOmaggio decides what reaches the head: 0 counts taxable amount and tax, 1 only the
        // tax, 2 or more neither. Rows of 100 plus 22 with 0 and 50 plus 11 with 1 give 100
        // taxable, 33 tax and a document total of 133. The rows themselves keep their full
        // amounts.
        if (omaggio == 0) {
            imponibile += rImponibile;
            imponibileDiv += rImponibileDiv;
        }
        if (omaggio < 2) {
            imposta += rImposta;
            impostaDiv += rImpostaDiv;
        }
    }
    // No row, no head: a head started and never stored would be half an entry.
    if (PrimoRecord)
        return;
    IvaImposta(testa, "ImponibileDiv", imponibileDiv);
    IvaImposta(testa, "ImpostaDiv", impostaDiv);
    IvaImposta(testa, "TotDocumentoDiv", imponibileDiv + impostaDiv);
    IvaImposta(testa, "Imponibile", imponibile);
    IvaImposta(testa, "Imposta", imposta);
    IvaImposta(testa, "TotDocumento", imponibile + imposta);
    testa->Post();
}

// Brings the VAT and customer totals up to date as part of storing the row. DatiIva is refilled
// from the row on each post, and an update that returns false throws, so the row is not stored
// without its totals.
void TDMISVed::TRSMovIvaBeforePost(TDataSet *DataSet)
{
    LeggiDatiIva(DataSet, DatiIva);
    IDMIBCge &cge = ContabilitaGeneraleErp();
    TDataSet *aliquote = ArchivioContestoErp("lkAliquoteIva");
    if (!cge.AggiornaProgressiviIva(FDataSet->DataSet(QStringLiteral("TRSProgrIva")), ArchivioContestoErp("lkDivise"), aliquote,
                                    DatiIva, DatiIva, 0, 0, 0, false))
        throw EXError(QStringLiteral("Errore in aggiornamento progressivi Iva"));
    // Set only once the update has succeeded, so the flag marks a row already counted in the VAT
    // progressives; FlProgrCliFor below does the same for the customer totals.
    IvaImposta(DataSet, "FlProgrIva", 1);
    if (!cge.AggiornaProgrCliFor(FDataSet->DataSet(QStringLiteral("TRSProgrCliFor")), aliquote, DatiIva, DatiIva, 0,
                                 PrimoRecord))
        throw EXError(QStringLiteral("Errore in aggiornamento progressivi cli/for"));
    IvaImposta(DataSet, "FlProgrCliFor", 1);
}

// The flag changes after the post and not before it, because TRSMovIvaBeforePost still has to pass
// it as true for the first row. ScriviRegistroIva also reads it after its loop: if it is still
// true, no row was stored and the head is not posted.
void TDMISVed::TRSMovIvaAfterPost(TDataSet * /*DataSet*/)
{
    PrimoRecord = false;
}
