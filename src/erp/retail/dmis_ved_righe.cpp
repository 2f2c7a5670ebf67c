// The journal rows of a retail posting group drawn from the sale totals: the head row on the header
// account, the VAT row, the revenue, expense and adjustment rows, and the handlers of the two
// journal-row tables that check the accounts, keep the balances and make the journal head.
#include "erp/retail/dmis_ved.h"
#include "erp/servizi_erp.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/routine_numeriche.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_documenti.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/valori_campo.h"

namespace
{
// A column the row table doesn't have is skipped silently, so a wrong name gives no error.
void RigImposta(TDataSet *ds, const char *nome, const QVariant &valore)
{
    if (TField *f = ds->FindField(QLatin1String(nome)))
        f->SetValue(valore);
}

// A date of zero or below means no date and clears the field; DateCompetenzaRigo relies on this to
// blank the period.
void RigImpostaData(TDataSet *ds, const char *nome, TDateTime valore)
{
    if (TField *f = ds->FindField(QLatin1String(nome))) {
        if (valore > 0)
            f->SetAsDateTime(valore);
        else
            f->Clear();
    }
}

// One member of the adjustment pairs: the record code and its amount column, the fixed accounts of a
// positive and of a negative amount, the open-item mode and the analytic failure.
struct TRigRettifica {
    const char *TipoRecord;
    // Picks the pair of total columns to read: 2 stands for Importo2 and Controvalore2. Only 1, 2
    // and 3 are told apart, and any other number would be read as 3.
    int Colonna;
    const char *ContoPositivo;
    const char *ContoNegativo;
    // Handed to GeneraScadenze, where it selects the sale-head column, so it must agree with that
    // method's numbering: 2 Abbuono, 3 ValoreVoucher, 4 ScontoAPagare, 5 Arrotondamento.
    int Modo;
    const char *ErroreAnalitica;
};
// The rows are written in this order. One record code can serve two entries, as each takes a
// different column of the same total.
constexpr TRigRettifica RigRettifiche[] = {
    {"TAA", 2, "IdAbbuoniPas", "IdAbbuoniAtt", 2, "Errore in generazione contabilità analitica su abbuono"},
    {"TAA", 3, "IdContoVoucher", "IdContoVoucher", 3, "Errore in generazione contabilità analitica su voucher"},
    {"TAR", 2, "IdContoScontoAPag", "IdContoScontoAPag", 4,
     "Errore in generazione contabilità analitica su sconto a pagare"},
    {"TAR", 1, "IdArrotondaPas", "IdArrotondaAtt", 5, "Errore in generazione contabilità analitica su arrotondamenti"},
};

struct TRigSpesa {
    const char *TipoRecord;
    const char *ErroreAnalitica;
};
// The order here is the order in which the expense rows enter the journal.
constexpr TRigSpesa RigSpese[] = {
    {"SPT", "Errore in generazione contabilità analitica su spese di trasporto"},
    {"SPI", "Errore in generazione contabilità analitica su spese di imballo"},
    {"SPV", "Errore in generazione contabilità analitica su spese varie"},
    {"SPE", "Errore in generazione contabilità analitica su spese art. 15"},
};
}  // namespace

// Must run before rows are posted, or they'd go in without account check, balances or journal
// head. The handlers capture this object, so it has to outlive their use by the datasets. A table
// that isn't there is skipped.
void TDMISVed::CollegaGestoriRighe()
{
    if (TDataSet *ds = FDataSet->DataSet(QStringLiteral("trsMovCon")))
        ds->BeforePost = [this](TDataSet *d) { trsMovConBeforePost(d); };
    if (TDataSet *ds = FDataSet->DataSet(QStringLiteral("tmpMovCon"))) {
        ds->BeforePost = [this](TDataSet *d) { tmpMovConBeforePost(d); };
        ds->OnNewRecord = [this](TDataSet *d) { tmpMovConNewRecord(d); };
    }
    if (TDataSet *ds = FDataSet->DataSet(QStringLiteral("TRSMovIva"))) {
        ds->BeforePost = [this](TDataSet *d) { TRSMovIvaBeforePost(d); };
        ds->AfterPost = [this](TDataSet *d) { TRSMovIvaAfterPost(d); };
    }
}

// Narrows the shared qTotali to one record code and moves to its first row; false means there is
// none. The filter stays on and replaces the one before, so each writer has to finish with its
// rows before filtering for another code.
bool TDMISVed::FiltraTotali(const char *TipoRecord)
{
    TDataSet *totali = FDataSet->DataSet(QStringLiteral("qTotali"));
    totali->SetFilter(QStringLiteral("TipoRecord = '%1'").arg(QLatin1String(TipoRecord)));
    totali->SetFiltered(true);
    totali->First();
    return !totali->Eof();
}

// Puts the accrual period on the current row, before it is posted. When GesDateComp is 0 or the
// document services aren't available, both dates stay 0 and the fields are cleared.
void TDMISVed::DateCompetenzaRigo()
{
    TDateTime inizio = 0, fine = 0;
    if (GesDateComp != 0) {
        const TDateTime data = DataCampo(FDataSet->DataSet(QStringLiteral("qSel")), QStringLiteral("DataDocumento"));
        if (IServiziDocumenti *doc = ServiziDocumenti()) {
            inizio = doc->DataCompetenzaDoc(0, data, tRigheCont);
            fine = doc->DataCompetenzaDoc(1, data, tRigheCont);
        }
    }
    RigImpostaData(tRigheCont, "DataInizioComp", inizio);
    RigImpostaData(tRigheCont, "DataFineComp", fine);
}

// --------------------------------------------------------------------------- handlers

namespace
{
// A negative side becomes the other side, in the accounting and in the sale's currency alike.
void RigNormalizzaLati(TDataSet *rigo)
{
    const int dec = Formati().GetDecimali(fnValoreIT);
    // Dare -50 with Avere 0 becomes Dare 0 and Avere 50. The receiving side is overwritten, not
    // added to, so a row is expected to use one side only. At most one side of each pair is moved.
    const auto sposta = [&](const char *dare, const char *avere) {
        const double d = NumeroCampo(rigo, QLatin1String(dare));
        const double a = NumeroCampo(rigo, QLatin1String(avere));
        if (ConfrontaValori(dec, d, 0) < 0) {
            RigImposta(rigo, avere, -d);
            RigImposta(rigo, dare, 0.0);
        } else if (ConfrontaValori(dec, a, 0) < 0) {
            RigImposta(rigo, dare, -a);
            RigImposta(rigo, avere, 0.0);
        }
    };
    sposta("Dare", "Avere");
    sposta("DareDivisa", "AvereDivisa");
}
}  // namespace

// Runs for each row of the definitive journal: it turns negative sides over, checks the account,
// updates the balances and links the row to its head. The sides come first so that the balances
// receive the same amounts as the stored row.
void TDMISVed::trsMovConBeforePost(TDataSet *DataSet)
{
    RigNormalizzaLati(DataSet);
    const QString tipo = TestoCampo(DataSet, QStringLiteral("IdContoTp"));
    const QString conto = TestoCampo(DataSet, QStringLiteral("IdConto"));
    if (!ContoValido(ArchivioContestoErp("lkPianoConti"), ArchivioContestoErp("lkStatoConti"), tipo, conto, 9)) {
        InterrompiGruppo(QStringLiteral("Codice conto <") + conto + QStringLiteral("> non valido"));
    }
    // A row stored earlier and posted again (an open item set on it) is already in the balances.
    if (DataSet->State() != dsInsert)
        return;
    if (!ContabilitaGeneraleErp().AggiornaSaldiConti(FDataSet->DataSet(QStringLiteral("TRSContiSaldi")), tipo, conto, QString(), QString(),
                                     InteroCampo(DataSet, QStringLiteral("EsercizioComp")), 0,
                                     NumeroCampo(DataSet, QStringLiteral("Dare")),
                                     NumeroCampo(DataSet, QStringLiteral("Avere")), 0, 0, 0)) {
        InterrompiGruppo(QStringLiteral("Errore in aggiornamento saldi contabili"));
    }
    TDataSet *teste = FDataSet->DataSet(QStringLiteral("TRSMovConT"));
    // The first inserted row creates the journal head from its own fields. The flag drops only
    // after that succeeds, and the later rows share the head.
    if (ScritturaTesta) {
        if (!ContabilitaGeneraleErp().CreaTestaMovimento(teste, DataSet))
            throw EXError(QStringLiteral("Errore in creazione testa movimento contabile"));
        ScritturaTesta = false;
    }
    // The key is taken from the current TRSMovConT record, so that table must stay on this entry's
    // head while its rows are being written.
    RigImposta(DataSet, "KMovConT", InteroCampo(teste, QStringLiteral("KMovConT")));
}

// The preview counterpart of trsMovConBeforePost: it applies the same sides and the same account
// check, but touches neither balances nor journal head.
void TDMISVed::tmpMovConBeforePost(TDataSet *DataSet)
{
    RigNormalizzaLati(DataSet);
    // The preview keeps the row: the message tells the user what a definitive run would refuse.
    const QString conto = TestoCampo(DataSet, QStringLiteral("IdConto"));
    if (!ContoValido(ArchivioContestoErp("lkPianoConti"), ArchivioContestoErp("lkStatoConti"),
                     TestoCampo(DataSet, QStringLiteral("IdContoTp")), conto, 9))
        Risultato.append(QStringLiteral("Codice conto <") + conto + QStringLiteral("> non valido"));
}

void TDMISVed::tmpMovConNewRecord(TDataSet *DataSet)
{
    // Preview rows are numbered from a counter as soon as they are created, because
    // ScriviRigoTesta reads KMovcon before the row is posted.
    ++Contatore;
    RigImposta(DataSet, "KMovcon", Contatore);
}

// --------------------------------------------------------------------------- rows

void TDMISVed::ScriviRigoTesta()
{
    // Writes the customer's row for the document total, on the side given by FlDare; VAT, revenue
    // and expenses go to the opposite side. In a definitive run with open items it also draws the
    // item number that ScriviRigheAggiustamento reuses, so it has to run before that method.
    TDataSet *totali = FDataSet->DataSet(QStringLiteral("qTotali"));
    TDataSet *sel = FDataSet->DataSet(QStringLiteral("qSel"));
    if (!FiltraTotali("TDC"))
        throw EXError(QStringLiteral("Totale documento assente"));

    // Cleared first so that a group without open items doesn't keep the numbers of the group
    // before.
    EsercizioPartita = 0;
    ProtocolloPartita = 0;
    NuovoRigoContabile();
    RigImposta(tRigheCont, "IdContoTp", IdClienteTp);
    RigImposta(tRigheCont, "IdConto", IdCliente);
    RigImposta(tRigheCont, "IdContropartita", QStringLiteral("DIVERSI"));
    RigImposta(tRigheCont, "FlRigoMod", 1);
    ScriviLato(FlDare, Arrotonda(DecControValore, NumeroCampo(totali, QStringLiteral("Controvalore1"))),
               Arrotonda(DecValore, NumeroCampo(totali, QStringLiteral("Importo1"))));
    // Read while the row is still being inserted, so the key must already have been given.
    KMovconBase = InteroCampo(tRigheCont, QStringLiteral("KMovcon"));
    if (FlDef && FlPartiteGruppo) {
        IServiziContabilita *s = ServiziContabilita();
        IDMIBPCF *pcf = s ? s->PCF() : nullptr;
        EsercizioPartita = InteroCampo(tRigheCont, QStringLiteral("Esercizio"));
        // Missing open-item services also give 0, and either way the posting stops with the same
        // error.
        ProtocolloPartita =
            pcf ? pcf->CalcolaProtPartita(FDataSet->DataSet(QStringLiteral("TRSProtPartite")), 1, EsercizioPartita) : 0;
        if (ProtocolloPartita == 0)
            throw EXError(QStringLiteral("Errore in calcolo protocollo partita"));
        // The item number goes on the row before GeneraScadenze copies it to the items. The row is
        // posted after both, while still an insert, so trsMovConBeforePost adds it to the balances
        // once.
        ImpostaPartitaRigo(tRigheCont, EsercizioPartita, ProtocolloPartita);
        GeneraScadenze(0, sel, tRigheCont);
    }
    tRigheCont->Post();
}

// Writes the single VAT row and leaves in DiffIvaControValore and DiffIvaDivisa what
// ScriviRigheRicavi must absorb. Returns false when the sale has no TII total; true doesn't mean
// that a row was written, since a VAT of zero gives none.
bool TDMISVed::ScriviRigoIva()
{
    TDataSet *totali = FDataSet->DataSet(QStringLiteral("qTotali"));
    TDataSet *sel = FDataSet->DataSet(QStringLiteral("qSel"));
    const auto R = [](int dec, double v) { return Arrotonda(dec, v); };
    const auto campo = [totali](const char *nome) { return NumeroCampo(totali, QLatin1String(nome)); };
    const bool scorporo = InteroCampo(sel, QStringLiteral("FlScorporo")) == 1;

    // The VAT of VAT-inclusive prices, extracted per code at its rate.
    double estrattaBase = 0, estrattaDivisa = 0;
    // Reset for every group, as without extraction nothing below sets them and an old difference
    // would end up in the revenue.
    DiffIvaControValore = 0;
    DiffIvaDivisa = 0;
    if (scorporo && FiltraTotali("IVA")) {
        TDataSet *aliquote = ArchivioContestoErp("lkAliquoteIva");
        for (; !totali->Eof(); totali->Next()) {
            if (SaltaRigoNullo(totali, true))
                continue;
            if (!aliquote->Locate(QStringLiteral("IdIva"), TestoCampo(totali, QStringLiteral("Codice")), {})) {
                estrattaBase = 0;
                estrattaDivisa = 0;
                continue;
            }
            const double aliquota = NumeroCampo(aliquote, QStringLiteral("Aliquota"));
            double netto = 0, iva = 0;
            // The three columns, each rounded first, add up to the VAT-inclusive total of the
            // code, and only the VAT part of the result is kept. A total of 122 at 22 percent
            // contributes 22.
            ScorporaIvaImporto(DecControValore, netto, iva,
                               R(DecControValore, campo("Controvalore1")) + R(DecControValore, campo("Controvalore2")) +
                                   R(DecControValore, campo("Controvalore3")),
                               aliquota);
            estrattaBase += iva;
            // The extraction is repeated on the sale's currency amounts with their own decimals,
            // not converted from the accounting figure.
            ScorporaIvaImporto(DecValore, netto, iva,
                               R(DecValore, campo("Importo1")) + R(DecValore, campo("Importo2")) +
                                   R(DecValore, campo("Importo3")),
                               aliquota);
            estrattaDivisa += iva;
        }
    }

    if (!FiltraTotali("TII"))
        return false;
    // Whether a VAT row is needed is judged on the sale's currency amounts alone.
    if (ConfrontaValori(DecValore, campo("Importo2"), 0) != 0 || ConfrontaValori(DecValore, campo("Importo3"), 0) != 0) {
        const double ivaBase = R(DecControValore, campo("Controvalore2")) + R(DecControValore, campo("Controvalore3"));
        const double ivaDivisa = R(DecValore, campo("Importo2")) + R(DecValore, campo("Importo3"));
        NuovoRigoContabile();
        RigImposta(tRigheCont, "IdContoTp", QStringLiteral("SC"));
        RigImposta(tRigheCont, "IdConto", IdContoIva1);
        RigImposta(tRigheCont, "IdContropartitaTp", IdClienteTp);
        RigImposta(tRigheCont, "IdContropartita", IdCliente);
        RigImposta(tRigheCont, "FlRigoMod", 1);
        if (scorporo) {
            // The row carries the extracted VAT, while the customer's row holds the document
            // total. If the document's VAT is 22.01 and the extraction gives 22.00, the remaining
            // 0.01 is kept for the revenue.
            ScriviLato(!FlDare, estrattaBase, estrattaDivisa);
            DiffIvaControValore = ivaBase - estrattaBase;
            DiffIvaDivisa = ivaDivisa - estrattaDivisa;
        } else {
            ScriviLato(!FlDare, ivaBase, ivaDivisa);
        }
        tRigheCont->Post();
    }
    return true;
}

// Must follow ScriviRigoIva, which sets the two differences used here. Each remaining PNC total
// becomes one revenue row with the customer as counter account.
void TDMISVed::ScriviRigheRicavi()
{
    TDataSet *totali = FDataSet->DataSet(QStringLiteral("qTotali"));
    TDataSet *sel = FDataSet->DataSet(QStringLiteral("qSel"));
    const auto R = [](int dec, double v) { return Arrotonda(dec, v); };
    const auto campo = [totali](const char *nome) { return NumeroCampo(totali, QLatin1String(nome)); };
    // Revenue: the VAT difference of the extraction goes into the first row written, so the entry balances.
    if (FiltraTotali("PNC")) {
        for (; !totali->Eof(); totali->Next()) {
            if (SaltaRigoNullo(totali, false))
                continue;
            const double x = campo("Controvalore1") + DiffIvaControValore;
            const double y = campo("Importo1") + DiffIvaDivisa;
            NuovoRigoContabile();
            RigImposta(tRigheCont, "IdContoTp", QStringLiteral("SC"));
            RigImposta(tRigheCont, "IdConto", TestoCampo(totali, QStringLiteral("Codice")));
            RigImposta(tRigheCont, "IdContropartitaTp", IdClienteTp);
            RigImposta(tRigheCont, "IdContropartita", IdCliente);
            // The sign is judged on the total without the VAT difference. A negative total goes to
            // the customer's side with its sign turned: -40 is written as 40 on the FlDare side.
            if (ConfrontaValori(DecControValore, campo("Controvalore1"), 0) < 0)
                ScriviLato(FlDare, -R(DecControValore, x), -R(DecValore, y));
            else
                ScriviLato(!FlDare, R(DecControValore, x), R(DecValore, y));
            DateCompetenzaRigo();
            tRigheCont->Post();
            GeneraAnaliticaRicavo();
            // The difference is spent on the first row that is really written; rows skipped above
            // leave it for the next one.
            DiffIvaControValore = 0;
            DiffIvaDivisa = 0;
        }
    }
    // Done once after the revenue loop, even if it wrote no row, and under the same two flags that
    // guard GeneraAnaliticaImporto in the expense and adjustment rows.
    if (FlDef && FlCommesse)
        PreparaParametriAnalitica(sel);
}

void TDMISVed::ScriviRigheSpese()
{
    TDataSet *totali = FDataSet->DataSet(QStringLiteral("qTotali"));
    const auto R = [](int dec, double v) { return Arrotonda(dec, v); };
    const auto campo = [totali](const char *nome) { return NumeroCampo(totali, QLatin1String(nome)); };
    // Every row of an expense code is posted: one code may fall on several accounts.
    for (const TRigSpesa &spesa : RigSpese) {
        if (!FiltraTotali(spesa.TipoRecord))
            continue;
        for (; !totali->Eof(); totali->Next()) {
            // Zero is judged in the sale's currency, and such a row is left out without stopping
            // the others.
            if (ConfrontaValori(DecValore, campo("Importo1"), 0) == 0)
                continue;
            NuovoRigoContabile();
            RigImposta(tRigheCont, "IdContoTp", QStringLiteral("SC"));
            RigImposta(tRigheCont, "IdConto", TestoCampo(totali, QStringLiteral("Codice")));
            RigImposta(tRigheCont, "IdContropartitaTp", IdClienteTp);
            RigImposta(tRigheCont, "IdContropartita", IdCliente);
            const double base = campo("Controvalore1");
            // The sign isn't tested here: RigNormalizzaLati moves a negative amount to the other
            // side when the row is posted.
            ScriviLato(!FlDare, R(DecControValore, base), R(DecValore, campo("Importo1")));
            DateCompetenzaRigo();
            tRigheCont->Post();
            // The analytic entry follows the posted row and receives the accounting amount before
            // rounding. A failure stops the posting with the message of this expense code.
            if (FlDef && FlCommesse && !GeneraAnaliticaImporto(GesDateComp, Risultato, base))
                throw EXError(QString::fromUtf8(spesa.ErroreAnalitica));
        }
    }
}

// Each non-zero adjustment writes two rows: one on its fixed account and one on the customer, on
// opposite sides, so the pair balances by itself. With FlDare true, a TAA Importo2 of 10 debits
// the IdAbbuoniPas account and credits the customer with 10.
void TDMISVed::ScriviRigheAggiustamento()
{
    TDataSet *totali = FDataSet->DataSet(QStringLiteral("qTotali"));
    TDataSet *sel = FDataSet->DataSet(QStringLiteral("qSel"));
    const auto campo = [totali](const char *nome) { return NumeroCampo(totali, QLatin1String(nome)); };
    for (const TRigRettifica &r : RigRettifiche) {
        if (!FiltraTotali(r.TipoRecord))
            continue;
        // Only the first total row of the record code is read, unlike the expenses, which go
        // through all of theirs.
        double Q = campo(r.Colonna == 1 ? "Importo1" : r.Colonna == 2 ? "Importo2" : "Importo3");
        double O = campo(r.Colonna == 1 ? "Controvalore1" : r.Colonna == 2 ? "Controvalore2" : "Controvalore3");
        if (ConfrontaValori(DecValore, Q, 0) == 0)
            continue;
        bool M = FlDare;
        const char *nomeConto = r.ContoPositivo;
        // A negative adjustment swaps side and account and continues with positive amounts: -10 in
        // the same TAA column credits the IdAbbuoniAtt account and debits the customer with 10.
        if (ConfrontaValori(DecValore, Q, 0) < 0) {
            Q = -Q;
            O = -O;
            M = !M;
            nomeConto = r.ContoNegativo;
        }
        // Looked up after the sign is settled, since the two signs may use different accounts.
        const QString conto = LeggiContoFisso(QLatin1String(nomeConto), IdCausale);

        NuovoRigoContabile();
        RigImposta(tRigheCont, "IdContoTp", QStringLiteral("SC"));
        RigImposta(tRigheCont, "IdConto", conto);
        RigImposta(tRigheCont, "IdContropartitaTp", IdClienteTp);
        RigImposta(tRigheCont, "IdContropartita", IdCliente);
        ScriviLato(M, O, Q);
        DateCompetenzaRigo();
        tRigheCont->Post();
        if (FlDef && FlCommesse && !GeneraAnaliticaImporto(GesDateComp, Risultato, O))
            throw EXError(QString::fromUtf8(r.ErroreAnalitica));

        // The customer's row mirrors the one above with the two accounts exchanged. It is a
        // separate row because it can carry the open item.
        NuovoRigoContabile();
        RigImposta(tRigheCont, "IdContoTp", IdClienteTp);
        RigImposta(tRigheCont, "IdConto", IdCliente);
        RigImposta(tRigheCont, "IdContropartitaTp", QStringLiteral("SC"));
        RigImposta(tRigheCont, "IdContropartita", conto);
        RigImposta(tRigheCont, "FlRigoMod", 1);
        ScriviLato(!M, O, Q);
        if (FlDef && FlPartiteGruppo) {
            // The adjustment joins the item opened by ScriviRigoTesta by taking the same year and
            // number. As there, this comes before the Post, so that the row is stored once with
            // its item fields.
            ImpostaPartitaRigo(tRigheCont, EsercizioPartita, ProtocolloPartita);
            // The item's amount isn't Q: GeneraScadenze reads it again from the sale head, in the
            // column that the mode selects.
            GeneraScadenze(r.Modo, sel, tRigheCont);
        }
        tRigheCont->Post();
    }
}
