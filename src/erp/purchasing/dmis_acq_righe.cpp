// The journal entry and the VAT-register entries of one supplier invoice being posted: the supplier
// row, the VAT registrations (a second one in the sales register for EU invoices), the VAT, cost,
// non-deductible VAT, expense, split-payment, advance and allowance rows, and the handlers that keep
// the balances and the VAT progressives in step with every row written.
#include "erp/purchasing/dmis_acq.h"
#include "erp/servizi_erp.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/tdatetime.h"
#include "context/config/config_bcge01.h"
#include "context/config/config_bcsp01.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/routine_numeriche.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_documenti.h"
#include "context/tipi_documento.h"
#include "data/client_table.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"

#include <algorithm>
#include <cmath>

namespace
{
// The head table, totals table and key of a document type: the only names that reach SQL.
struct TTabelleAcq {
    const char *Testa;
    const char *Totali;
    const char *Chiave;
    const char *Righe;
};
// Any type other than 13 and 21 falls to the FattureFor tables, so a document kind with tables of
// its own needs a case here before any text is built from these names.
TTabelleAcq TabelleAcq(int TipoDoc)
{
    switch (TipoDoc) {
    case 13: return {"FattureAutTeste", "FattureAutTot", "KFattAutT", "FattureAutRighe"};
    case 21: return {"CLVFattureTeste", "CLVFattureTot", "KFattureTT", "CLVFattureRighe"};
    default: return {"FattureForTeste", "FattureForTot", "KFattForT", "FattureForRighe"};
    }
}

// Columns a document kind may lack read as empty; written only where the table has them.
QString TestoAcq(TDataSet *ds, const char *campo)
{
    TField *f = ds ? ds->FindField(QLatin1String(campo)) : nullptr;
    return f && !f->IsNull() ? f->AsString() : QString();
}
int InteroAcq(TDataSet *ds, const char *campo)
{
    TField *f = ds ? ds->FindField(QLatin1String(campo)) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}
double NumeroAcq(TDataSet *ds, const char *campo)
{
    TField *f = ds ? ds->FindField(QLatin1String(campo)) : nullptr;
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}
TDateTime DataAcq(TDataSet *ds, const char *campo)
{
    TField *f = ds ? ds->FindField(QLatin1String(campo)) : nullptr;
    return f && !f->IsNull() ? f->AsDateTime() : 0.0;
}
void PoniAcq(TDataSet *ds, const char *campo, const QVariant &valore)
{
    // The field is used without a test, so the column has to exist; PoniSeEsisteAcq is the one for
    // columns that only some tables have.
    ds->FieldByName(QLatin1String(campo))->SetAsVariant(valore);
}
void PoniDataAcq(TDataSet *ds, const char *campo, TDateTime valore)
{
    TField *f = ds->FieldByName(QLatin1String(campo));
    // A date of 0 would be stored as a real day, 30 December 1899 in TDateTime terms, so it is
    // written as NULL.
    if (valore > 0)
        f->SetAsDateTime(valore);
    else
        f->Clear();
}
void PoniSeEsisteAcq(TDataSet *ds, const char *campo, const QVariant &valore)
{
    if (TField *f = ds->FindField(QLatin1String(campo)))
        f->SetAsVariant(valore);
}
bool InModificaAcq(TDataSet *ds)
{
    return ds->State() == dsEdit || ds->State() == dsInsert;
}

// The non-deductible VAT of a purchase invoice by cost account, VAT code and analytic codes, and
// the expenses of its totals (their second amount is theirs); the general ledger fills IVA_Ind.
QString TestoIvaIndetraibileAcq(const TTabelleAcq &t)
{
    const QString righe = QLatin1String(t.Righe), testa = QLatin1String(t.Testa),
                  chiave = QLatin1String(t.Chiave);
    const QString causali = QLatin1String(t.Testa) == QLatin1String("FattureAutTeste")
                                ? QStringLiteral("CausaliFattAut")
                                : QStringLiteral("CausaliFattFor");
    // The two halves are matched by position and sorted by column number, so a column added to one
    // must be added at the same place in the other and the ORDER BY numbers checked. In the
    // expense half Controvalore2 lands in IVA_Ind and Importo2 in IVA_IndDiv; in the first half
    // both start at 0. Rows whose VAT code has Indetraibilita 0 drop out through the inner join.
    return QStringLiteral(
               "SELECT R.IdConto, CAST ( 0 AS DATETIME ) AS DataInizioComp, CAST ( 0 AS DATETIME ) AS "
               "DataFineComp, "
               "R.IdIva, R.IdContoCCR, R.IdVoceCR, R.IdCommessa, A.Aliquota, A.Indetraibilita, C.FlScorporo, "
               "SUM( R.ImportoNN ) AS ImportoNN, SUM( R.ControvaloreNN ) AS ControvaloreNN, "
               "CAST( 0 AS FLOAT ) AS IVA_Ind, CAST( 0 AS FLOAT ) AS IVA_IndDiv\n"
               "FROM %1 R\n"
               "INNER JOIN AliquoteIVA A ON ( A.IdIva = R.IdIva AND A.Indetraibilita <> 0 )\n"
               "INNER JOIN %2 T ON ( T.%3 = R.%3 )\n"
               "INNER JOIN %4 C ON ( C.IdCausale = T.IdCausale )\n"
               "WHERE R.%3 = :KCodice\n"
               "GROUP BY R.IdConto, R.IdIva, R.IdContoCCR, R.IdVoceCR, R.IdCommessa, A.Aliquota, "
               "A.Indetraibilita, "
               "C.FlScorporo\n"
               "UNION ALL\n"
               "SELECT R.Codice, CAST ( 0 AS DATETIME ), CAST ( 0 AS DATETIME ), '', '', '', '', CAST( 0 AS "
               "FLOAT ), "
               "CAST( 0 AS FLOAT ), 0, R.Importo1, R.Controvalore1, R.Controvalore2, R.Importo2\n"
               "FROM %5 R\n"
               "WHERE R.%3 = :KCodice AND R.TipoRecord IN ( 'SPT', 'SPI', 'SPV' ) AND R.Importo1 <> 0\n"
               "ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10")
        .arg(righe, testa, chiave, causali, QLatin1String(t.Totali));
}

// The rows of a purchase invoice grouped by analytic codes, for the analytic movements of a cost row.
QString TestoDatiRigheAcq(const TTabelleAcq &t, int TipoDoc)
{
    // Importo is the plain sum; the other two apply the VAT rate to it: 122 at 22 percent gives
    // 100 as ImportoScorporato, while 100 at 22 percent gives 22 as ImportoIva. The key parameter
    // is called KFattForT for every document kind although the column it is compared with changes,
    // and an empty IdConto takes the rows of all accounts. Setting the parameters is left to
    // whoever runs the query.
    return QStringLiteral("SELECT R.IdContoCCR, R.IdVoceCR, R.IdCommessa,\n"
                          "SUM( R.ControvaloreNN ) AS Importo,\n"
                          "SUM( R.ControvaloreNN * 100 / ( 100 + A.Aliquota ) ) AS ImportoScorporato,\n"
                          "SUM( R.ControvaloreNN * A.Aliquota / 100 ) AS ImportoIva\n"
                          "FROM %1 R\n"
                          "LEFT JOIN AliquoteIva A ON ( A.IdIva = R.IdIva )\n"
                          "INNER JOIN TipiRigoCFG TR ON TR.FlTipoDocumento = %2 AND TR.IdCausale = '' AND "
                          "TR.TipoRigo = R.TipoRigo\n"
                          "WHERE R.%3 = :KFattForT AND ( R.IdConto = :IdConto OR :IdConto = '' ) AND "
                          "R.ControvaloreNN <> 0\n"
                          "  AND ( TR.FlClasseRigo = :FlNormali\n"
                          "        OR TR.FlClasseRigo = :FlOmaggioImp\n"
                          "        OR TR.FlClasseRigo = :FlOmaggioIva )\n"
                          "  AND TR.FlEscludiImporto = 0\n"
                          "GROUP BY R.IdContoCCR, R.IdVoceCR, R.IdCommessa\n"
                          "ORDER BY R.IdContoCCR, R.IdVoceCR, R.IdCommessa")
        .arg(QLatin1String(t.Righe))
        .arg(TipoDoc)
        .arg(QLatin1String(t.Chiave));
}

// The kinds of row examined after their post for analytic movements and accruals.
enum TGenereRigoAcq {
    // DopoRigoEconomicoAcq sends grCosto to the generator that works from the document rows; the
    // other kinds go to the one for expenses and differ there in the error text they raise.
    grCosto,
    grIvaIndetraibile,
    grSpeseTrasporto,
    grSpeseImballo,
    grSpeseVarie,
    grSpeseArt15,
    grAbbuono
};
} // namespace

// Has to run before rows are posted, because the balances, the VAT progressives and the temporary
// keys are updated from these handlers and not by the row-building methods. trsMovCon rows move
// the balances, while tmpMovCon rows get the same checks and a counter as KMovcon. A dataset the
// module lacks is passed over. The handlers capture this, so the object must outlive their use.
void TDMISAcq::CollegaGestoriRighe()
{
    if (TDataSet *ds = DataSetModulo(QStringLiteral("trsMovCon")))
        ds->BeforePost = [this](TDataSet *d) { trsMovConBeforePost(d); };
    if (TDataSet *ds = DataSetModulo(QStringLiteral("tmpMovCon"))) {
        ds->BeforePost = [this](TDataSet *d) { tmpMovConBeforePost(d); };
        ds->OnNewRecord = [this](TDataSet *d) { tmpMovConNewRecord(d); };
    }
    if (TDataSet *ds = DataSetModulo(QStringLiteral("TRSMovIva"))) {
        ds->BeforePost = [this](TDataSet *d) { TRSMovIvaBeforePost(d); };
        ds->AfterPost = [this](TDataSet *d) { TRSMovIvaAfterPost(d); };
    }
    if (TDataSet *ds = DataSetModulo(QStringLiteral("TRSMovComm")))
        ds->BeforePost = [this](TDataSet *d) { TRSMovCommBeforePost(d); };
}

// --------------------------------------------------------------------------- common fields

void TDMISAcq::InizializzaRigoContabile()
{
    // Fills a row just appended to TRigheCont with what the document gives to its rows; callers
    // then add account, amounts and order number and may overwrite a default, as
    // GeneraRateiRisconti does with the currency. The head is FTestaRighe while
    // GeneraRigheContabili runs, otherwise the one in the parameters.
    TDataSet *r = TRigheCont;
    TDataSet *t = FTestaRighe ? FTestaRighe : _Parametri.TTeste;
    PoniAcq(r, "Esercizio", DatiEsercizio.Esercizio);
    PoniAcq(r, "Protocollo", ProtCont);
    PoniDataAcq(r, "DataMovimento", DataAcq(t, "DataDocumento"));
    PoniAcq(r, "IdCausale", IdCausale);
    QString dsCausale;
    if (TXlkTable *lk = ContabilitaGeneraleErp().lkCausaliCont();
        lk && lk->Locate(QStringLiteral("IdCausale"), IdCausale, {}))
        dsCausale = TestoAcq(lk, "DsCausale");
    PoniAcq(r, "Descrizione1", dsCausale);
    PoniAcq(r, "Descrizione2", DsRigo);
    PoniAcq(r, "IdDivisa", TestoAcq(t, "IdDivisa"));
    PoniAcq(r, "Cambio", NumeroAcq(t, "Cambio"));
    PoniDataAcq(r, "DataCambio", DataAcq(t, "DataDocumento"));
    PoniSeEsisteAcq(r, "FlTipoDocumento", TipoDocumento);
    PoniAcq(r, "NumRegistro", NumRegistro);
    PoniAcq(r, "NumDocumento", TestoAcq(t, "NumDocEsterno"));
    PoniDataAcq(r, "DataDocumento", DataAcq(t, "DataDocEsterno"));
    PoniAcq(r, "IdOperatore", UtenteCorrente().Codice);
    // trsMovConBeforePost passes EsercizioComp to the balance update, so this choice decides which
    // year's balances the row moves.
    PoniAcq(r, "EsercizioComp", FlCompetenza ? EsercizioPrec : DatiEsercizio.Esercizio);
    PoniAcq(r, "IdAgente1", QString());
    PoniAcq(r, "IdAgente2", QString());
    // 1 for a document with a VAT register, 3 without. Later blocks overwrite it: 4 on advance
    // rows, 5 on allowance rows, 10 on split-payment rows. Accrual rows take the source row's
    // value plus 100, so 1 becomes 101.
    PoniAcq(r, "FlOrigine", TipoRegistro != 0 ? 1 : 3);
    if (t && t->FindField(QStringLiteral("IdStagione")))
        PoniSeEsisteAcq(r, "IdStagione", TestoAcq(t, "IdStagione"));
    ContabilitaGeneraleErp().TrascodificaDescMovContabile(r);
}

// --------------------------------------------------------------------------- VAT data and tests

void TDMISAcq::LeggiDatiIva(TDataSet *Rigo, TDataSet *Testa, TDatiIva &Dati)
{
    Dati.InitValori(ConfigDitta && ConfigDitta->BCGE01().FlCompIvaAcqMesePrec());
    Dati.Anno = InteroAcq(Rigo, "Anno");
    Dati.TipoRegistro = InteroAcq(Rigo, "TipoRegistro");
    Dati.NumRegistro = InteroAcq(Rigo, "NumRegistro");
    Dati.AnnoCompetenza = InteroAcq(Rigo, "AnnoCompetenza");
    Dati.MeseCompetenza = InteroAcq(Rigo, "MeseCompetenza");
    Dati.DataMovimento = DataAcq(Rigo, "DataMovimento");
    Dati.DataDocumento = DataAcq(Rigo, "DataDocumento");
    Dati.IdIva = TestoAcq(Rigo, "IdIva");
    Dati.Imponibile = NumeroAcq(Rigo, "Imponibile");
    Dati.Imposta = NumeroAcq(Rigo, "Imposta");
    Dati.IdDivisa = TestoAcq(Rigo, "IdDivisa");
    Dati.FlTipoDocumento = InteroAcq(Rigo, "FlTipoDocumento");
    // FlLibero01 is the mark RegistroIvaAcq sets for EU invoices; when FlFatturaCEE is 2 it is set
    // there only on codes with FlLiquidazione 2.
    Dati.FlFatturaCEE = InteroAcq(Rigo, "FlLibero01") != 0;
    Dati.IdContoTp = TestoAcq(Rigo, "IdContoTp");
    Dati.IdConto = TestoAcq(Rigo, "IdConto");
    Dati.IdCausale = IdCausale;
    Dati.KRegivaT = 0;
    Dati.FlDetrazioneIva = InteroAcq(Testa, "FlDetrazioneIva");
}

bool TDMISAcq::TestAccontoCassa(TDataSet *Testa)
{
    // Outside simplified cash accounting the answer is true whatever the advance. Inside it the
    // advance is rounded first, so with two decimals 0.004 counts as none. A false answer lets
    // GeneraRigheContabili hold the costs on the suspense account.
    if (!IsContabilitaSemplificataCassa())
        return true;
    return Arrotonda(DecValore, NumeroAcq(Testa, "Acconto")) != 0;
}

void TDMISAcq::LeggiIvaIndetraibileConto(const TParamContabilizzaAcq &Parametri, TDataSet *RigoTotali,
                                         double &IndBase, double &IndDiv)
{
    // Adds to IndBase and IndDiv without clearing them, so the caller passes them in at zero. With
    // no open dataset or no totals row they stay as they were.
    TDataSet *cds = Parametri.cdsTotIvaInd ? static_cast<TDataSet *>(Parametri.cdsTotIvaInd)
                                           : DataSetModulo(QStringLiteral("cdsTotIvaInd"));
    if (!cds || !cds->Active() || !RigoTotali)
        return;
    // The rows are matched by their values: an account with a quote or a date in any format matches.
    const QString conto = TestoAcq(RigoTotali, "Codice");
    const TDateTime inizio = DataAcq(RigoTotali, "DataInizio");
    const TDateTime fine = DataAcq(RigoTotali, "DataFine");
    // Dates take part in the match only when the document manages competence dates and the totals
    // row has a start date; otherwise all the rows of the account are summed.
    const bool periodo = Parametri.GesDateComp != 0 && inizio > 0;
    // Whole days are compared, so a time of day does not prevent a match, and two absent dates are
    // equal at 0.
    const auto giorno = [](TDateTime d) { return d > 0 ? static_cast<qint64>(std::floor(d)) : 0; };
    for (cds->First(); !cds->Eof(); cds->Next()) {
        if (TestoAcq(cds, "IdConto") != conto)
            continue;
        if (periodo && (giorno(DataAcq(cds, "DataInizioComp")) != giorno(inizio) ||
                        giorno(DataAcq(cds, "DataFineComp")) != giorno(fine)))
            continue;
        IndBase += NumeroAcq(cds, "IVA_Ind");
        IndDiv += NumeroAcq(cds, "IVA_IndDiv");
    }
}

// --------------------------------------------------------------------------- handlers

void TDMISAcq::SpostaLatiNegativiAcq(TDataSet *Rigo)
{
    // A negative side moves to the other with its sign reversed, and the difference between debit
    // and credit stays the same: debit -50 and credit 20 become debit 0 and credit 70. The sign is
    // tested on the rounded amount but the unrounded one is moved, so a residue below the last
    // decimal stays where it is. Base and currency amounts are handled apart, each with its own
    // decimals.
    const auto sposta = [&](const char *dare, const char *avere, int dec) {
        const double d = NumeroAcq(Rigo, dare);
        const double a = NumeroAcq(Rigo, avere);
        if (Arrotonda(dec, d) < 0) {
            PoniAcq(Rigo, avere, a - d);
            PoniAcq(Rigo, dare, 0.0);
        } else if (Arrotonda(dec, a) < 0) {
            PoniAcq(Rigo, dare, d - a);
            PoniAcq(Rigo, avere, 0.0);
        }
    };
    sposta("Dare", "Avere", Formati().GetDecimali(fnValoreIT));
    sposta("DareDivisa", "AvereDivisa", DecValore);
}

void TDMISAcq::ControllaContoRigoAcq(TDataSet *Rigo)
{
    const QString conto = TestoAcq(Rigo, "IdConto");
    if (!ContoValido(ArchivioContestoErp("lkPianoConti"), nullptr, TestoAcq(Rigo, "IdContoTp"), conto, 9)) {
        // EAbort carries no explanation of its own, so the reason goes into the results before it
        // is thrown.
        AggiungiRisultato(PrefissoDocumento() + QStringLiteral(" : Codice conto <") + conto +
                          QStringLiteral("> non valido"));
        throw EAbort();
    }
}

void TDMISAcq::trsMovConBeforePost(TDataSet *DataSet)
{
    // The sides are put right before anything else, so the balances further down receive the
    // amounts in the form in which the row is stored.
    SpostaLatiNegativiAcq(DataSet);
    ControllaContoRigoAcq(DataSet);
    // A row written earlier and edited now (an open item assigned to it) is already in the balances.
    if (DataSet->State() != dsInsert)
        return;
    if (!ContabilitaGeneraleErp().AggiornaSaldiConti(DataSetModulo(QStringLiteral("TRSContiSaldi")),
                                     TestoAcq(DataSet, "IdContoTp"), TestoAcq(DataSet, "IdConto"), QString(),
                                     QString(), InteroAcq(DataSet, "EsercizioComp"), 0,
                                     NumeroAcq(DataSet, "Dare"), NumeroAcq(DataSet, "Avere"), 0, 0, 0)) {
        AggiungiRisultato(PrefissoDocumento() + QStringLiteral(" : Errore in aggiornamento saldi contabili"));
        throw EAbort();
    }
}

void TDMISAcq::tmpMovConBeforePost(TDataSet *DataSet)
{
    SpostaLatiNegativiAcq(DataSet);
    ControllaContoRigoAcq(DataSet);
}

void TDMISAcq::tmpMovConNewRecord(TDataSet *DataSet)
{
    // The key exists from the moment the row is appended, which lets the row builders read KMovcon
    // before posting.
    ++Contatore;
    PoniAcq(DataSet, "KMovcon", Contatore);
}

void TDMISAcq::TRSMovIvaBeforePost(TDataSet *DataSet)
{
    // The deduction flag comes from the current TRSMovIvaT record, so RegistroIvaAcq has to create
    // the VAT head before it posts the first row.
    LeggiDatiIva(DataSet, DataSetModulo(QStringLiteral("TRSMovIvaT")), DatiIva);
    IDMIBCge &cge = ContabilitaGeneraleErp();
    TDataSet *aliquote = ArchivioContestoErp("lkAliquoteIva");
    if (!cge.AggiornaProgressiviIva(DataSetModulo(QStringLiteral("TRSProgrIva")), ArchivioContestoErp("lkDivise"),
                                    aliquote, DatiIva, DatiIva, 0, 0, 0, false))
        throw EXError(QStringLiteral("Errore in aggiornamento progressivi Iva"));
    // PrimoRecord is lowered by TRSMovIvaAfterPost, after a post has succeeded, so the rows that
    // follow reach this call with false.
    if (!cge.AggiornaProgrCliFor(DataSetModulo(QStringLiteral("TRSProgrCliFor")), aliquote, DatiIva, DatiIva,
                                 0, PrimoRecord))
        throw EXError(QStringLiteral("Errore in aggiornamento progressivi cli/for"));
    // Both marks are set after the two updates, since a failed one throws before reaching them.
    PoniAcq(DataSet, "FlProgrIva", 1);
    PoniAcq(DataSet, "FlProgrCliFor", 1);
}

void TDMISAcq::TRSMovIvaAfterPost(TDataSet * /*DataSet*/)
{
    PrimoRecord = false;
}

void TDMISAcq::TRSMovCommBeforePost(TDataSet * /*DataSet*/)
{
}

// --------------------------------------------------------------------------- row blocks

bool TDMISAcq::TotaleAcq(const QString &TipoRecord, int Progressivo)
{
    // Moves the cursor of FTotaliRighe to one totals record, and TotaleAcqValore then reads from
    // wherever that cursor stands. Values must be taken before the next call, and after a false
    // result they must not be relied on.
    return FTotaliRighe->Locate(QStringLiteral("TipoRecord;Progressivo"),
                                QVariantList{TipoRecord, Progressivo}, {});
}

double TDMISAcq::TotaleAcqValore(const char *Campo) const
{
    // Importo columns hold amounts in the document's currency and Controvalore columns their
    // base-currency value; the callers pair them as Div and Base.
    return NumeroAcq(FTotaliRighe, Campo);
}

void TDMISAcq::NuovoRigoAcq(bool Incrementa)
{
    TDataSet *r = TRigheCont;
    if (!r->Active())
        r->Open();
    r->Append();
    InizializzaRigoContabile();
    // Order numbers are spaced by 1024, so SezioneCont 1 gives 1024 and 2 gives 2048. With
    // Incrementa false the number is not used up and the next row takes it. FKMovConTRighe is 0
    // until RigoFornitoreAcq has created the head of the entry, so the rows after that one are
    // linked here.
    PoniAcq(r, "NumOrdine", SezioneCont * 1024);
    if (Incrementa)
        ++SezioneCont;
    if (FKMovConTRighe != 0)
        PoniAcq(r, "KMovConT", FKMovConTRighe);
}

void TDMISAcq::ImportiRigoAcq(bool Dare, double Base, double Div)
{
    TDataSet *r = TRigheCont;
    // Both sides are written, the unused one as 0. A negative amount may be passed in:
    // SpostaLatiNegativiAcq turns it over when the row is posted.
    PoniAcq(r, "Dare", Dare ? Base : 0.0);
    PoniAcq(r, "Avere", Dare ? 0.0 : Base);
    PoniAcq(r, "DareDivisa", Dare ? Div : 0.0);
    PoniAcq(r, "AvereDivisa", Dare ? 0.0 : Div);
}

void TDMISAcq::PartitaRigoAcq()
{
    // Does nothing until RigoFornitoreAcq has settled the open item. It is called for the rows on
    // the supplier's account, so that split payment, advance and allowance land on the same item
    // as the invoice.
    if (!FPartiteRighe)
        return;
    PoniAcq(TRigheCont, "FlTipoPartita", FTipoPartitaRighe);
    PoniAcq(TRigheCont, "EsercizioPart", FEsercizioPartRighe);
    PoniAcq(TRigheCont, "ProtocolloPart", ProtocolloPart);
}

void TDMISAcq::PostaRigoAcq()
{
    TRigheCont->Post();
}

void TDMISAcq::RigoFornitoreAcq()
{
    // Comes first among the rows because the others depend on what it leaves behind: the open
    // item, KMovconBase for the VAT registrations and the head key in FKMovConTRighe.
    TDataSet *r = TRigheCont;
    // The supplier row of an EU invoice follows its two VAT rows.
    NuovoRigoAcq(FlFatturaCEE == 0);
    // Since the counter was not advanced, the VAT rows start at 1024 and 2048, and the supplier
    // row is set to 3 * 1024 = 3072 by hand.
    if (FlFatturaCEE != 0)
        PoniAcq(r, "NumOrdine", 3072);
    PoniAcq(r, "IdContoTp", IdFornitoreTp);
    PoniAcq(r, "IdConto", IdFornitore);
    PoniAcq(r, "IdContropartitaTp", QString());
    PoniAcq(r, "IdContropartita", QStringLiteral("DIVERSI"));
    PoniAcq(r, "FlRigoMod", 1);
    ImportiRigoAcq(FlDare, FTotaleDoc, FTotaleDocDiv);

    FPartiteRighe = FlGenPartite && FlPartite != 0 && FlDef;
    // The head keeps the row's open item: none when the document opens none.
    ProtocolloPart = 0;
    if (FPartiteRighe) {
        const int esercizio = DatiEsercizio.Esercizio;
        FTipoPartitaRighe = FlPartite;
        FEsercizioPartRighe = 0;
        int protocollo = 0;
        const TTabelleAcq tab = TabelleAcq(_Parametri.TipoDoc);
        const int rif = InteroAcq(FTestaRighe, "KFatturaRif");
        // The protocol is looked for in three steps, each tried only while it is still 0: the
        // invoice a credit note refers to, then the number already kept on the head, then a new
        // one. The referenced invoice brings its own EsercizioPart; the other two use the year in
        // DatiEsercizio.
        if (NotaCreditoDocumento() && rif != 0) {
            // A credit note joins the open item of the invoice it refers to.
            TXQuery q;
            q.SetDatabase(Database());
            q.SetSQL(QStringLiteral(
                         "SELECT M.EsercizioPart, M.ProtocolloPart\nFROM %1 T\n"
                         "INNER JOIN MovContabili M ON ( M.KMovCon = T.KMovConDoc )\nWHERE T.%2 = :KRif")
                         .arg(QLatin1String(tab.Testa), QLatin1String(tab.Chiave)));
            q.ParamByName(QStringLiteral("KRif"))->SetAsInteger(rif);
            q.Open();
            if (!q.Eof() && InteroAcq(&q, "ProtocolloPart") != 0) {
                FEsercizioPartRighe = InteroAcq(&q, "EsercizioPart");
                protocollo = InteroAcq(&q, "ProtocolloPart");
            }
            q.Close();
        }
        if (protocollo == 0 && InteroAcq(FTestaRighe, "ProtocolloPart") != 0) {
            FEsercizioPartRighe = esercizio;
            protocollo = InteroAcq(FTestaRighe, "ProtocolloPart");
        }
        if (protocollo == 0) {
            IServiziContabilita *s = ServiziContabilita();
            IDMIBPCF *pcf = s ? s->PCF() : nullptr;
            if (!pcf)
                throw EXError(QStringLiteral("Modulo partite non disponibile"));
            FEsercizioPartRighe = esercizio;
            protocollo =
                pcf->CalcolaProtPartita(DataSetModulo(QStringLiteral("TRSProtPart")), FlPartite, esercizio);
            if (protocollo == 0)
                throw EXError(QStringLiteral("Errore in calcolo protocollo partita"));
        }
        ProtocolloPart = protocollo;
        PartitaRigoAcq();
    }
    // Read while the row is still being inserted, because the VAT rows and the document head need
    // this key to refer to the supplier row.
    KMovconBase = InteroAcq(r, "KMovcon");
    if (FlDef) {
        TDataSet *teste = DataSetModulo(QStringLiteral("TRSMovConT"));
        // The head of the entry is built from the supplier row before that row is posted, and its
        // key reaches the later rows through NuovoRigoAcq.
        if (!ContabilitaGeneraleErp().CreaTestaMovimento(teste, r))
            throw EXError(QStringLiteral("Errore in creazione testa movimento contabile"));
        FKMovConTRighe = InteroAcq(teste, "KMovConT");
        if (FTestaRighe) {
            // Edit is called only on a head not already being edited or inserted. No Post follows
            // in this method, so the changed head stays open for the caller to save.
            if (!InModificaAcq(FTestaRighe))
                FTestaRighe->Edit();
            PoniAcq(FTestaRighe, "KMovConDoc", KMovconBase);
        }
    }
    PostaRigoAcq();
}

// Writes one VAT registration: rows for the VAT totals and a head that is created from the first
// row and posted last, when its totals are known. With CEE true it uses register type 1 and the EU
// register and protocol numbers in place of the document's own. It needs KMovconBase and
// FKMovConTRighe, so RigoFornitoreAcq must have run.
void TDMISAcq::RegistroIvaAcq(bool CEE)
{
    TDataSet *t = FTestaRighe;
    const int anno = InteroAcq(t, "Anno");
    const int tipo = CEE ? 1 : TipoRegistro;
    const int numero = CEE ? NumRegistroCEE : NumRegistro;
    const int registrazione = CEE ? ProtIvaCEE : ProtIva;

    {
        // A registration number already taken in the same year and register stops the posting
        // before this registration adds a row.
        TXQuery q;
        q.SetDatabase(Database());
        q.SetSQL(QStringLiteral(
            "SELECT COUNT(*) AS Presenti\nFROM MovIvaT\nWHERE Anno = :Anno AND TipoRegistro = "
            ":TipoRegistro AND NumRegistro = :NumRegistro AND NRegistrazione = :NRegistrazione"));
        q.ParamByName(QStringLiteral("Anno"))->SetAsInteger(anno);
        q.ParamByName(QStringLiteral("TipoRegistro"))->SetAsInteger(tipo);
        q.ParamByName(QStringLiteral("NumRegistro"))->SetAsInteger(numero);
        q.ParamByName(QStringLiteral("NRegistrazione"))->SetAsInteger(registrazione);
        q.Open();
        const bool presente = InteroAcq(&q, "Presenti") > 0;
        q.Close();
        if (presente) {
            AggiungiRisultato(PrefissoDocumento() +
                              (CEE ? QStringLiteral(" : Registrazione Iva CEE già presente")
                                   : QStringLiteral(" : Registrazione Iva già presente")));
            throw EAbort();
        }
    }

    TDataSet *righe = DataSetModulo(QStringLiteral("TRSMovIva"));
    TDataSet *testa = DataSetModulo(QStringLiteral("TRSMovIvaT"));
    if (!righe->Active())
        righe->Open();
    TDataSet *aliquote = ArchivioContestoErp("lkAliquoteIva");
    const bool mesePrecConfig = ConfigDitta && ConfigDitta->BCGE01().FlCompIvaAcqMesePrec();
    SezioneIVA = 1;
    bool primo = true;
    double imponibile = 0, imposta = 0, normale = 0, imponibileDiv = 0, impostaDiv = 0, normaleDiv = 0;
    for (int p = 1; p <= 101; ++p) {
        // Records are expected to be numbered from 1 without gaps, as the first missing number
        // ends the loop.
        if (!TotaleAcq(QStringLiteral("IVA"), p))
            break;
        const double i1 = TotaleAcqValore("Importo1"), i2 = TotaleAcqValore("Importo2"),
                     i3 = TotaleAcqValore("Importo3");
        // A record with three zero amounts is left out only when the document total is zero too;
        // in a document with a total it still gets its row.
        if (FTotaleDocDiv == 0 && i1 == 0 && i2 == 0 && i3 == 0)
            continue;
        const QString codice = TestoAcq(FTotaliRighe, "Codice");
        int liquidazione = 0, omaggio = 0;
        if (aliquote->Locate(QStringLiteral("IdIva"), codice, {})) {
            liquidazione = InteroAcq(aliquote, "FlLiquidazione");
            omaggio = InteroAcq(aliquote, "FlOmaggio");
        }
        // With FlFatturaCEE 2 the invoice may mix codes, and the EU register takes those with
        // FlLiquidazione of 2 or more. The others appear in the first registration alone.
        if (CEE && FlFatturaCEE == 2 && liquidazione < 2)
            continue;

        righe->Append();
        PoniAcq(righe, "Anno", anno);
        PoniAcq(righe, "TipoRegistro", tipo);
        PoniAcq(righe, "NumRegistro", numero);
        PoniAcq(righe, "NRegistrazione", registrazione);
        PoniAcq(righe, "NumOrdine", SezioneIVA * 1024);
        ++SezioneIVA;
        PoniDataAcq(righe, "DataMovimento", DataAcq(t, "DataDocumento"));
        PoniAcq(righe, "FlTipoDocumento", TipoDocumento);
        PoniDataAcq(righe, "DataDocumento", DataAcq(t, "DataDocEsterno"));
        PoniAcq(righe, "NumDocumento", TestoAcq(t, "NumDocEsterno"));
        PoniAcq(righe, "KMovcon", KMovconBase);
        PoniAcq(righe, "IdDivisa", TestoAcq(t, "IdDivisa"));
        PoniAcq(righe, "Cambio", NumeroAcq(t, "Cambio"));
        PoniAcq(righe, "IdContoTp", IdFornitoreTp);
        PoniAcq(righe, "IdConto", IdFornitore);
        PoniAcq(righe, "IdIva", codice);
        // The third amount counts as taxable here, so 100 and 20 with a tax of 22 are registered
        // as 120 taxable and 22 tax.
        const double rImponibile = TotaleAcqValore("Controvalore1") + TotaleAcqValore("Controvalore3");
        const double rImposta = TotaleAcqValore("Controvalore2");
        const double rImponibileDiv = i1 + i3;
        const double rImpostaDiv = i2;
        PoniAcq(righe, "Imponibile", rImponibile);
        PoniAcq(righe, "Imposta", rImposta);
        PoniAcq(righe, "ImponibileDiv", rImponibileDiv);
        PoniAcq(righe, "ImpostaDiv", rImpostaDiv);
        PoniAcq(righe, "FlLibero01", FlFatturaCEE == 1 || (FlFatturaCEE == 2 && liquidazione == 2) ? 1 : 0);
        PoniAcq(righe, "IdOperatore", UtenteCorrente().Codice);
        PoniAcq(righe, "AnnoCompetenza", 0);
        PoniAcq(righe, "MeseCompetenza", 0);
        const int annoCompIva = InteroAcq(t, "AnnoCompIva"), meseCompIva = InteroAcq(t, "MeseCompIva");
        if (CEE && annoCompIva > 0 && meseCompIva > 0)
            ContabilitaGeneraleErp().CalcolaPeriodoCompetenzaIva(righe, annoCompIva, meseCompIva);

        if (primo) {
            if (!ContabilitaGeneraleErp().CreaTestaMovimentoIva(testa, righe, false))
                throw EXError(QStringLiteral("Errore in creazione testa movimento Iva"));
            PoniAcq(testa, "KMovConT", FKMovConTRighe);
            PoniAcq(testa, "IdCausale", IdCausale);
            PoniDataAcq(testa, "DataCambio", DataAcq(t, "DataDocumento"));
            PoniAcq(testa, "NRegistrazioneCEE", FlFatturaCEE != 0 ? ProtIvaCEE : 0);
            PoniAcq(testa, "KLettera", InteroAcq(t, "KLettera"));
            PoniAcq(testa, "IdEsenzione", TestoAcq(t, "IdEsenzione"));
            if (FIvaMesePrecedente) {
                int a = 0, m = 0, g = 0;
                DecodeDate(DataAcq(t, "DataDocumento"), a, m, g);
                // Competence goes back one month, and January becomes month 12 of the year before.
                if (--m == 0) {
                    m = 12;
                    --a;
                }
                PoniAcq(testa, "AnnoCompetenza", a);
                PoniAcq(testa, "MeseCompetenza", m);
            }
            primo = false;
        }
        const int annoTesta = InteroAcq(testa, "AnnoCompetenza"),
                  meseTesta = InteroAcq(testa, "MeseCompetenza");
        if (mesePrecConfig && annoTesta > 0 && meseTesta > 0)
            ContabilitaGeneraleErp().CalcolaPeriodoCompetenzaIva(righe, annoTesta, meseTesta);
        // The row is linked to the head before its post, and that post fires TRSMovIvaBeforePost,
        // which updates the progressives from the values set so far.
        PoniAcq(righe, "KRegIvaT", InteroAcq(testa, "KRegIvaT"));
        righe->Post();

        // FlOmaggio decides what reaches the totals of the head: 0 adds taxable and tax, 1 adds
        // just the tax, 2 or more adds neither. The row itself is registered in each case.
        if (omaggio == 0) {
            imponibile += rImponibile;
            imponibileDiv += rImponibileDiv;
        }
        if (omaggio < 2) {
            imposta += rImposta;
            impostaDiv += rImpostaDiv;
        }
        if (FlFatturaCEE == 2 && liquidazione < 2) {
            normale += rImposta;
            normaleDiv += rImpostaDiv;
        }
    }
    // No row was written, so there is no head to complete and testa must not be touched.
    if (primo)
        return;
    const bool cee = FlFatturaCEE != 0;
    PoniAcq(testa, "Imponibile", imponibile);
    PoniAcq(testa, "Imposta", imposta);
    // The total of an EU invoice leaves the tax out, so 100 plus 22 totals 100 and not 122. With
    // FlFatturaCEE 2 the tax of codes with FlLiquidazione below 2 is added back through normale.
    PoniAcq(testa, "TotDocumento", imponibile + (cee ? normale : imposta));
    PoniAcq(testa, "ImponibileDiv", imponibileDiv);
    PoniAcq(testa, "ImpostaDiv", impostaDiv);
    PoniAcq(testa, "TotDocumentoDiv", imponibileDiv + (cee ? normaleDiv : impostaDiv));
    testa->Post();

    // Done in the first pass alone, so that an EU invoice, which is registered twice, does not
    // draw on its letters twice.
    if (!CEE && InteroAcq(t, "KLettera") != 0) {
        // The intent letters the invoice drew on count again under its VAT registration.
        const int kRegIvaT = InteroAcq(testa, "KRegIvaT");
        auto *lettere = static_cast<TXSQLDataSet *>(DataSetModulo(QStringLiteral("XSQLCercaLettereFat")));
        TDataSet *usi = DataSetModulo(QStringLiteral("TRSLettereIntentoDoc"));
        if (!usi->Active())
            usi->Open();
        lettere->Close();
        lettere->Params.ParamByName(QStringLiteral("FlTipoDocumento")).SetAsInteger(_Parametri.TipoDoc);
        lettere->Params.ParamByName(QStringLiteral("KTestaDoc"))
            .SetAsInteger(InteroAcq(t, TabelleAcq(_Parametri.TipoDoc).Chiave));
        lettere->Open();
        QList<QPair<int, double>> elenco;
        for (; !lettere->Eof(); lettere->Next())
            elenco.append({InteroAcq(lettere, "KLettera"), NumeroAcq(lettere, "Importo")});
        lettere->Close();
        for (const auto &[kLettera, importo] : std::as_const(elenco)) {
            usi->Append();
            PoniAcq(usi, "FlTipoDocumento", 101);
            PoniAcq(usi, "KTestaDoc", kRegIvaT);
            PoniAcq(usi, "KLettera", kLettera);
            PoniAcq(usi, "Importo", importo);
            usi->Post();
        }
    }
}

void TDMISAcq::RigheIvaAcq()
{
    double ticBase = 0, ticDiv = 0;
    // A missing TIC record simply means amounts of 0, whereas a missing TII record stops the
    // posting, since without it no VAT row can be worked out.
    if (TotaleAcq(QStringLiteral("TIC"), 1)) {
        ticBase = TotaleAcqValore("Controvalore1");
        ticDiv = TotaleAcqValore("Importo1");
    }
    if (!TotaleAcq(QStringLiteral("TII"), 1)) {
        AggiungiRisultato(PrefissoDocumento() + QStringLiteral(" : Errore in lettura totale IVA"));
        throw EAbort();
    }
    const double tiiBase = TotaleAcqValore("Controvalore2") + TotaleAcqValore("Controvalore3");
    const double tiiDiv = TotaleAcqValore("Importo2") + TotaleAcqValore("Importo3");
    const bool cee = FlFatturaCEE != 0;

    const auto rigo = [&](const QString &conto, bool dare, double base, double div) {
        TDataSet *r = TRigheCont;
        // The supplier row of an EU invoice holds 3072: a third VAT row goes after it.
        if (cee && SezioneCont == 3)
            SezioneCont = 4;
        NuovoRigoAcq();
        PoniAcq(r, "IdContoTp", QStringLiteral("SC"));
        PoniAcq(r, "IdConto", conto);
        PoniAcq(r, "IdContropartitaTp", IdFornitoreTp);
        PoniAcq(r, "IdContropartita", IdFornitore);
        PoniAcq(r, "FlRigoMod", 1);
        ImportiRigoAcq(dare, base, div);
        PostaRigoAcq();
    };
    // Non-deductible VAT leaves this row because RigheCostoAcq adds it to the costs: with 22 of
    // tax and 5 non-deductible, 17 goes to the VAT account. On an EU invoice the part kept in
    // FIvaIndCEE comes off too.
    const double iva1Base = tiiBase - ticBase - FIvaInd - (cee ? FIvaIndCEE : 0);
    const double iva1Div = tiiDiv - ticDiv - FIvaIndDiv - (cee ? FIvaIndCEEDiv : 0);
    if (iva1Div != 0)
        rigo(IdContoIva1, FlAvere, iva1Base, iva1Div);
    if (cee && tiiBase - ticBase != 0)
        rigo(IdContoIva2, FlDare, tiiBase - ticBase, tiiDiv - ticDiv);
    // The TIC amount was taken out of the first row; with FlFatturaCEE 2 it gets this row of its
    // own on IdContoIva3, less its non-deductible part.
    if (FlFatturaCEE == 2 && ticDiv - FIvaIndCEEDiv != 0)
        rigo(IdContoIva3, FlAvere, ticBase - FIvaIndCEE, ticDiv - FIvaIndCEEDiv);
    // With fewer than three VAT rows the counter would still be at 3 or below, and a later row
    // would take the supplier's 3072. Raising it makes the next number at least 4096.
    if (cee)
        SezioneCont = std::max(SezioneCont, 4);
}

void TDMISAcq::DateCompetenzaAcq(bool DaTotali)
{
    TDataSet *r = TRigheCont;
    TDateTime inizio = 0, fine = 0;
    // The dates come from one source by mode: 1 the document head, 2 the totals record, otherwise
    // the document service, asked only when accruals or the budget need them. With no source the
    // two fields are cleared.
    switch (_Parametri.GesDateComp) {
    case 1:
        inizio = DataAcq(FTestaRighe, "DataInizioComp");
        fine = DataAcq(FTestaRighe, "DataFineComp");
        break;
    case 2:
        // Reads the record FTotaliRighe stands on, so the caller must not have moved the cursor
        // since it took the amounts.
        if (DaTotali) {
            inizio = DataAcq(FTotaliRighe, "DataInizio");
            fine = DataAcq(FTotaliRighe, "DataFine");
        }
        break;
    default:
        if (FlRateiRisconti || FlCompBudget) {
            IServiziDocumenti *doc = ServiziDocumenti();
            const TDateTime data = DataAcq(FTestaRighe, "DataDocumento");
            if (doc) {
                inizio = doc->DataCompetenzaDoc(0, data, r);
                fine = doc->DataCompetenzaDoc(1, data, r);
            }
        }
        break;
    }
    PoniDataAcq(r, "DataInizioComp", inizio);
    PoniDataAcq(r, "DataFineComp", fine);
}

// Runs just after the row's post, while the row is still the current record of TRigheCont and its
// fields can be read. Analytic movements need a definitive posting, FlCommesse and an account
// whose FlContAnalitica is set; without the analytic service they are passed over.
void TDMISAcq::DopoRigoEconomicoAcq(int Genere)
{
    TDataSet *r = TRigheCont;
    if (FlDef && FlCommesse) {
        TDataSet *conti = ArchivioContestoErp("lkPianoConti");
        const bool analitica =
            conti->Locate(QStringLiteral("IdContoTp;IdConto"),
                          QVariantList{TestoAcq(r, "IdContoTp"), TestoAcq(r, "IdConto")}, {}) &&
            InteroAcq(conti, "FlContAnalitica") != 0;
        IServiziContabilita *s = ServiziContabilita();
        IDMIBCan *can = s ? s->Can() : nullptr;
        if (analitica && can) {
            const TTabelleAcq tab = TabelleAcq(_Parametri.TipoDoc);
            TXQuery *righe = _Parametri.qDatiRigheF ? _Parametri.qDatiRigheF
                                                    : FDataSet->Query(QStringLiteral("qDatiRigheF"));
            // A query that arrives with its own text keeps it; the standard text goes only into an
            // empty one.
            if (righe && righe->SQL().isEmpty())
                righe->SetSQL(TestoDatiRigheAcq(tab, _Parametri.TipoDoc));
            TParametriGenAnalitica p;
            p.TipoDoc = _Parametri.TipoDoc;
            p.KTesta = InteroAcq(FTestaRighe, tab.Chiave);
            p.Anno = InteroAcq(FTestaRighe, "Anno");
            p.Causale = TestoAcq(FTestaRighe, "IdCausale");
            p.Numero = InteroAcq(FTestaRighe, "Numero");
            p.DataDoc = DataAcq(FTestaRighe, "DataDocumento");
            p.GestioneDateComp = _Parametri.GesDateComp;
            p.IdCausaleCont = IdCausale;
            p.IdConto = TestoAcq(r, "IdConto");
            p.DataInizioComp = DataAcq(r, "DataInizioComp");
            p.DataFineComp = DataAcq(r, "DataFineComp");
            p.qDatiRighe = righe;
            p.TRigheCont = r;
            p.TTesteCont = DataSetModulo(QStringLiteral("TRSMovConT"));
            p.cdsTotIvaInd = _Parametri.cdsTotIvaInd ? static_cast<TDataSet *>(_Parametri.cdsTotIvaInd)
                                                     : DataSetModulo(QStringLiteral("cdsTotIvaInd"));
            p.FlDefinitiva = FlDef;
            p.Scorporo = Scorporo;
            p.FlAvere = FlAvere;
            // The analytic head and the remainder of the split are the row's own amount: the
            // document's total would put its VAT and its other rows on the row's centres.
            p.TotRicavo = NumeroAcq(r, "Dare") + NumeroAcq(r, "Avere");
            p.TRSSaldiCom = DataSetModulo(QStringLiteral("TRSSaldiCom"));
            p.TRSMovComm = DataSetModulo(QStringLiteral("TRSMovComm"));
            p.TRSMovComT = DataSetModulo(QStringLiteral("TRSMovComT"));
            for (TDataSet *ds : {p.TRSSaldiCom, p.TRSMovComm, p.TRSMovComT})
                if (ds && !ds->Active())
                    ds->Open();
            QStringList messaggi;
            // Cost rows report through the results, with the generator's own messages, and end in
            // EAbort; the expense kinds raise an error naming the kind.
            if (Genere == grCosto) {
                if (!can->GeneraAnaliticaDaRigheDocumenti(p, messaggi)) {
                    // The generator lists its refusals; a failure it does not explain still gets a line.
                    if (messaggi.isEmpty())
                        messaggi << PrefissoDocumento() +
                                        QStringLiteral(
                                            " : Errore in generazione contabilità analitica su costi");
                    for (const QString &m : std::as_const(messaggi))
                        AggiungiRisultato(m);
                    throw EAbort();
                }
            } else if (!can->GeneraAnaliticaDaSpese(p, messaggi)) {
                switch (Genere) {
                case grIvaIndetraibile:
                    throw EXError(
                        QStringLiteral("Errore in generazione contabilità analitica su Iva indetraibile"));
                case grSpeseTrasporto:
                    throw EXError(
                        QStringLiteral("Errore in generazione contabilità analitica su spese di trasporto"));
                case grSpeseImballo:
                    throw EXError(
                        QStringLiteral("Errore in generazione contabilità analitica su spese di imballo"));
                case grSpeseVarie:
                    throw EXError(
                        QStringLiteral("Errore in generazione contabilità analitica su spese varie"));
                case grSpeseArt15:
                    throw EXError(
                        QStringLiteral("Errore in generazione contabilità analitica su spese art. 15"));
                default:
                    throw EXError(QStringLiteral("Errore in generazione contabilità analitica su abbuoni"));
                }
            }
        }
    }
    // Must stay last: GeneraRateiRisconti appends its two rows to this same dataset, so afterwards
    // the economic row may no longer be the current one and nothing more should be read from it.
    if (FlRateiRisconti)
        GeneraRateiRisconti(r, IdCausale);
}

void TDMISAcq::RigheCostoAcq(bool Sospesi)
{
    if (Sospesi) {
        // Simplified cash accounting: the costs wait on one account until the invoice is paid, with
        // its non-deductible VAT and its out-of-scope expenses.
        const QString conto = ConfigDitta ? ConfigDitta->BCSP01().IdCostoSospeso() : QString();
        double base = 0, div = 0;
        if (TotaleAcq(QStringLiteral("TII"), 1)) {
            base = TotaleAcqValore("Controvalore1");
            div = TotaleAcqValore("Importo1");
        }
        // SPE is taken in here because GeneraRigheContabili does not call RigheSpeseAcq for
        // suspended costs.
        if (TotaleAcq(QStringLiteral("SPE"), 1)) {
            base += TotaleAcqValore("Controvalore1");
            div += TotaleAcqValore("Importo1");
        }
        base += FIvaInd;
        div += FIvaIndDiv;
        if (div == 0)
            return;
        RigoCostoAcq(conto, base, div, false, grCosto);
        return;
    }
    for (int p = 1; p <= 201; ++p) {
        if (!TotaleAcq(QStringLiteral("PNC"), p))
            break;
        double quotaBase = 0, quotaDiv = 0;
        // Non-deductible VAT takes one of two routes. With no account of its own it is added to
        // each cost: 100 of cost and a share of 5 give one row of 105. With FContoIvaInd set the
        // costs stay at 100 and a single row after the loop carries the 5.
        if (FContoIvaInd.isEmpty())
            LeggiIvaIndetraibileConto(_Parametri, FTotaliRighe, quotaBase, quotaDiv);
        const double i1 = TotaleAcqValore("Importo1");
        if (i1 + quotaDiv == 0)
            continue;
        // Account and amounts are passed by their current values, but RigoCostoAcq may still read
        // the competence dates from this PNC record, so the cursor has to stay on it.
        RigoCostoAcq(TestoAcq(FTotaliRighe, "Codice"), TotaleAcqValore("Controvalore1") + quotaBase, i1 + quotaDiv,
                     true, grCosto);
    }
    if (!FContoIvaInd.isEmpty() && FIvaInd != 0) {
        RigoCostoAcq(FContoIvaInd, FIvaInd, FIvaIndDiv, false, grIvaIndetraibile);
    }
}

// A cost-kind row on the supplier's counterpart, on the cost side, with its competence dates and
// what follows a posted cost row (analytic movements, accruals).
void TDMISAcq::RigoCostoAcq(const QString &Conto, double Base, double Div, bool DateDaTotali, int Genere)
{
    TDataSet *r = TRigheCont;
    NuovoRigoAcq();
    PoniAcq(r, "IdContoTp", QStringLiteral("SC"));
    PoniAcq(r, "IdConto", Conto);
    PoniAcq(r, "IdContropartitaTp", IdFornitoreTp);
    PoniAcq(r, "IdContropartita", IdFornitore);
    ImportiRigoAcq(FlAvere, Base, Div);
    // Dates go in before the post so that they are saved with the row and reach the analytic and
    // accrual steps, which read them back from it.
    DateCompetenzaAcq(DateDaTotali);
    PostaRigoAcq();
    DopoRigoEconomicoAcq(Genere);
}

void TDMISAcq::RigheSpeseAcq()
{
    const struct {
        const char *tipo;
        int genere;
    } spese[] = {
        {"SPT", grSpeseTrasporto}, {"SPI", grSpeseImballo}, {"SPV", grSpeseVarie}, {"SPE", grSpeseArt15}};
    for (const auto &s : spese) {
        // One record per kind is read, and a zero first amount leaves the kind out whatever the
        // second one holds. Otherwise the two are added: 50 and 11 give a row of 61.
        if (!TotaleAcq(QLatin1String(s.tipo), 1) || TotaleAcqValore("Importo1") == 0)
            continue;
        RigoCostoAcq(TestoAcq(FTotaliRighe, "Codice"),
                     TotaleAcqValore("Controvalore1") + TotaleAcqValore("Controvalore2"),
                     TotaleAcqValore("Importo1") + TotaleAcqValore("Importo2"), true, s.genere);
    }
}

void TDMISAcq::RigheSplitPaymentAcq(int &KMovconSplit, double &SplitBase, double &SplitDiv)
{
    if (!TotaleAcq(QStringLiteral("TII"), 1)) {
        AggiungiRisultato(QStringLiteral("Fattura: ") +
                          PrefissoDocumento().mid(QStringLiteral("Documento: ").size()) +
                          QStringLiteral(" : Errore in lettura totale IVA"));
        throw EAbort();
    }
    // With FlFatturaCEE 2 both amounts become 0, no row is written and the three outputs keep the
    // zeros set by GeneraRigheContabili.
    const double base = FlFatturaCEE == 2 ? 0.0 : TotaleAcqValore("Controvalore2");
    const double div = FlFatturaCEE == 2 ? 0.0 : TotaleAcqValore("Importo2");
    if (base == 0 && div == 0)
        return;
    TDataSet *r = TRigheCont;
    NuovoRigoAcq();
    // Under split payment the buyer pays the tax itself, so it comes off what the supplier is
    // owed: an invoice of 122 with 22 of tax leaves 100 due. The second row puts the same 22 on
    // IdContoIva4.
    PoniAcq(r, "IdContoTp", IdFornitoreTp);
    PoniAcq(r, "IdConto", IdFornitore);
    PoniAcq(r, "IdContropartitaTp", QString());
    PoniAcq(r, "IdContropartita", QStringLiteral("DIVERSI"));
    PoniAcq(r, "FlOrigine", 10);
    ImportiRigoAcq(FlAvere, base, div);
    PartitaRigoAcq();
    KMovconSplit = InteroAcq(r, "KMovcon");
    SplitBase = base;
    SplitDiv = div;
    PostaRigoAcq();

    NuovoRigoAcq();
    PoniAcq(r, "IdContoTp", QStringLiteral("SC"));
    PoniAcq(r, "IdConto", IdContoIva4);
    PoniAcq(r, "IdContropartitaTp", IdFornitoreTp);
    PoniAcq(r, "IdContropartita", IdFornitore);
    PoniAcq(r, "FlOrigine", 10);
    ImportiRigoAcq(FlDare, base, div);
    PostaRigoAcq();
}

void TDMISAcq::RigheAccontoAbbuonoAcq()
{
    if (!TotaleAcq(QStringLiteral("TAA"), 1))
        return;
    TDataSet *r = TRigheCont;
    const double accontoDiv = TotaleAcqValore("Importo1"), accontoBase = TotaleAcqValore("Controvalore1");
    const double abbuonoDiv = TotaleAcqValore("Importo2"), abbuonoBase = TotaleAcqValore("Controvalore2");

    // A nonzero KMovconAcconto means the advance has already been posted, so it is not written
    // again. In a definitive posting the key stored at the end of this block is what makes a later
    // run skip it; KMovconAbbuono does the same for the allowance.
    if (accontoDiv != 0 && InteroAcq(FTestaRighe, "KMovconAcconto") == 0) {
        QString cassa =
            LeggiContoFisso(InteroAcq(FTestaRighe, "FlTipoAcconto") == 0 ? QStringLiteral("IdCassa")
                                                                         : QStringLiteral("IdCassaAssegni"),
                            IdCausale);
        // When IdCassaAssegni is not configured for the causal, the advance goes to the IdCassa
        // account instead.
        if (cassa.isEmpty())
            cassa = LeggiContoFisso(QStringLiteral("IdCassa"), IdCausale);
        NuovoRigoAcq();
        PoniAcq(r, "IdContoTp", QStringLiteral("SC"));
        PoniAcq(r, "IdConto", cassa);
        PoniAcq(r, "IdContropartitaTp", IdFornitoreTp);
        PoniAcq(r, "IdContropartita", IdFornitore);
        PoniAcq(r, "FlOrigine", 4);
        ImportiRigoAcq(FlDare, accontoBase, accontoDiv);
        PostaRigoAcq();

        NuovoRigoAcq();
        PoniAcq(r, "IdContoTp", IdFornitoreTp);
        PoniAcq(r, "IdConto", IdFornitore);
        PoniAcq(r, "IdContropartitaTp", QStringLiteral("SC"));
        PoniAcq(r, "IdContropartita", cassa);
        PoniAcq(r, "FlRigoMod", 1);
        PoniAcq(r, "FlOrigine", 4);
        ImportiRigoAcq(FlAvere, accontoBase, accontoDiv);
        PartitaRigoAcq();
        const int chiave = InteroAcq(r, "KMovcon");
        PostaRigoAcq();
        if (FlDef && FTestaRighe) {
            if (!InModificaAcq(FTestaRighe))
                FTestaRighe->Edit();
            PoniAcq(FTestaRighe, "KMovconAcconto", chiave);
        }
    }

    if (abbuonoDiv != 0 && InteroAcq(FTestaRighe, "KMovconAbbuono") == 0) {
        // An allowance charged by the supplier is a cost: its sides are the other way round.
        const bool negativo = abbuonoDiv < 0;
        // The sign picks account and side, and the amount goes in positive. An allowance of -10
        // becomes 10 on IdAbbuoniPas with FlAvere as debit flag, while 10 goes to IdAbbuoniAtt
        // with FlDare. The supplier row takes the same amount on the opposite side.
        const double base = negativo ? -abbuonoBase : abbuonoBase;
        const double div = negativo ? -abbuonoDiv : abbuonoDiv;
        const QString conto = LeggiContoFisso(
            negativo ? QStringLiteral("IdAbbuoniPas") : QStringLiteral("IdAbbuoniAtt"), IdCausale);
        const bool latoConto = negativo ? FlAvere : FlDare;
        NuovoRigoAcq();
        PoniAcq(r, "IdContoTp", QStringLiteral("SC"));
        PoniAcq(r, "IdConto", conto);
        PoniAcq(r, "IdContropartitaTp", IdFornitoreTp);
        PoniAcq(r, "IdContropartita", IdFornitore);
        PoniAcq(r, "FlOrigine", 5);
        ImportiRigoAcq(latoConto, base, div);
        DateCompetenzaAcq(false);
        PostaRigoAcq();
        // Accrual rows may be appended here, between the two allowance rows. The supplier row
        // below starts with an append of its own, so it does not depend on the current record.
        DopoRigoEconomicoAcq(grAbbuono);

        NuovoRigoAcq();
        PoniAcq(r, "IdContoTp", IdFornitoreTp);
        PoniAcq(r, "IdConto", IdFornitore);
        PoniAcq(r, "IdContropartitaTp", QStringLiteral("SC"));
        PoniAcq(r, "IdContropartita", conto);
        PoniAcq(r, "FlRigoMod", 1);
        PoniAcq(r, "FlOrigine", 5);
        ImportiRigoAcq(!latoConto, base, div);
        PartitaRigoAcq();
        const int chiave = InteroAcq(r, "KMovcon");
        PostaRigoAcq();
        if (FlDef && FTestaRighe) {
            if (!InModificaAcq(FTestaRighe))
                FTestaRighe->Edit();
            PoniAcq(FTestaRighe, "KMovconAbbuono", chiave);
        }
    }
}

// --------------------------------------------------------------------------- the entry

void TDMISAcq::GeneraRigheContabili(TDataSet *Testa, int &KMovconSplit, double &SplitBase, double &SplitDiv)
{
    // State left by the previous document is cleared before anything reads it: a head key or an
    // open item still set would link this entry's rows to another document.
    KMovconSplit = 0;
    SplitBase = SplitDiv = 0;
    FTestaRighe = Testa;
    FKMovConTRighe = 0;
    FPartiteRighe = false;
    SezioneCont = 1;
    SezioneIVA = 1;
    const TTabelleAcq tab = TabelleAcq(_Parametri.TipoDoc);
    const int chiave = InteroAcq(Testa, tab.Chiave);
    IDMIBCge &cge = ContabilitaGeneraleErp();

    if (!FTotaliRighe) {
        FTotaliRighe = new TXQuery(this);
        FTotaliRighe->UsaDizionario = false;
    }
    FTotaliRighe->Close();
    FTotaliRighe->SetDatabase(Database());
    // One text per document kind: the documents of a run reuse it with their key.
    const QStringList testoTotali{
        QStringLiteral("SELECT *"), QStringLiteral("FROM ") + QLatin1String(tab.Totali),
        QStringLiteral("WHERE ") + QLatin1String(tab.Chiave) + QStringLiteral(" = :Chiave"),
        QStringLiteral("ORDER BY TipoRecord, Progressivo")};
    if (FTotaliRighe->SQL() != testoTotali)
        FTotaliRighe->SetSQL(testoTotali);
    FTotaliRighe->ParamByName(QStringLiteral("Chiave"))->SetAsInteger(chiave);
    FTotaliRighe->Open();

    // Has to be ready before the first row, as InizializzaRigoContabile writes it into
    // Descrizione2.
    DsRigo =
        cge.FormattaDsRigoCont(TipoRegistro, NumRegistro, ProtIva, TestoAcq(Testa, "NumDocEsterno"),
                               DataAcq(Testa, "DataDocEsterno"), QString(), QString(), QString(), QString());
    if (!TotaleAcq(QStringLiteral("TDC"), 1))
        throw EXError(QStringLiteral("Errore in lettura totale documento"));
    FTotaleDoc = TotaleAcqValore("Controvalore1");
    FTotaleDocDiv = TotaleAcqValore("Importo1");
    // The register and the cost rows stop at these many records: a document with more would leave
    // part of its VAT or costs out of a balanced-looking entry.
    if (TotaleAcq(QStringLiteral("IVA"), 102))
        throw EXError(
            QStringLiteral("Il documento ha più di 101 codici Iva e non può essere contabilizzato"));
    if (TotaleAcq(QStringLiteral("PNC"), 202))
        throw EXError(
            QStringLiteral("Il documento ha più di 201 conti di costo e non può essere contabilizzato"));

    // The non-deductible VAT of the document, spread by cost account over cdsTotIvaInd.
    // The module's own text serves the purchase invoices; the other kinds bring theirs.
    TXClientDataSet *cds = _Parametri.cdsTotIvaInd;
    if (!cds && _Parametri.TipoDoc == 11)
        cds = FDataSet->DatasetClient(QStringLiteral("cdsTotIvaInd"));
    if (cds) {
        cds->Close();
        if (cds->CommandText().isEmpty())
            cds->SetCommandText(TestoIvaIndetraibileAcq(tab));
        // A dataset brought by the caller keeps its own connection; only the module's own is
        // attached to this database.
        if (auto *x = dynamic_cast<TXDataSet *>(static_cast<TDataSet *>(cds)); x && !_Parametri.cdsTotIvaInd)
            x->SetDatabase(Database());
    }
    FIvaInd = FIvaIndDiv = FIvaIndCEE = FIvaIndCEEDiv = 0;
    // Comes before the rows because these amounts lower the VAT rows and raise the cost rows, and
    // LeggiIvaIndetraibileConto reads the dataset account by account.
    cge.CalcolaIvaIndetraibileDocumento(_Parametri.TipoDoc, DecValore, chiave, FlFatturaCEE, FIvaInd,
                                        FIvaIndDiv, FIvaIndCEE, FIvaIndCEEDiv, cds);

    // The VAT accounts of the causal: those of the purchase register, the EU ones in their place
    // when the causal has them, the purchase register of reverse charge on its own account.
    const bool contoS = DMIBase && DMIBase->XElencoTipiDocContab &&
                        DMIBase->XElencoTipiDocContab->GetTipoDocumento(TipoDocumento).FlDifferita;
    const QString acquisti = contoS ? QStringLiteral("IdIvaAcquistiS") : QStringLiteral("IdIvaAcquisti");
    IdContoIva1 = IdContoIva2 = IdContoIva3 = IdContoIva4 = QString();
    if (TipoRegistro != 0) {
        IdContoIva1 = LeggiContoFisso(acquisti, IdCausale);
        IdContoIva2 = LeggiContoFisso(QStringLiteral("IdIvaVendite"), IdCausale);
        if (FlFatturaCEE != 0) {
            const QString acqC = LeggiContoFisso(QStringLiteral("IdIvaAcquistiC"), IdCausale);
            const QString venC = LeggiContoFisso(QStringLiteral("IdIvaVenditeC"), IdCausale);
            if (!acqC.isEmpty())
                IdContoIva1 = acqC;
            if (!venC.isEmpty())
                IdContoIva2 = venC;
        }
        if (FlFatturaCEE == 2)
            IdContoIva3 = LeggiContoFisso(acquisti, IdCausale);
        if (FSplitPayment)
            IdContoIva4 = LeggiContoFisso(QStringLiteral("IdIvaVenditeSP"), IdCausale);
        // Register type 5 has the last word on IdContoIva1, replacing even an EU account set
        // above.
        if (TipoRegistro == 5)
            IdContoIva1 = LeggiContoFisso(QStringLiteral("IdIvaAcquistiS"), IdCausale);
    }
    FContoIvaInd = LeggiContoFisso(QStringLiteral("IdIvaAcquistiInd"), IdCausale);

    // Costs are suspended only when three things hold: simplified cash accounting, a causal
    // accepted by IsCausaleMovTransitorio and no advance on the document. An advance that is not
    // zero after rounding sends the costs straight to their accounts.
    const bool sospesi = IsContabilitaSemplificataCassa() && IsCausaleMovTransitorio(IdCausale, 1, false) &&
                         !TestAccontoCassa(Testa);

    // The order matters: the supplier row provides the keys the VAT registrations store, and the
    // VAT rows of an EU invoice must take their numbers below 3072 before the cost rows continue
    // from 4096 or later.
    RigoFornitoreAcq();
    MovimentoRitenutaAcq(Testa);
    // Registers are written for definitive postings alone, the accounting VAT rows in any posting
    // of a document with a register.
    if (FlDef && TipoRegistro != 0) {
        RegistroIvaAcq(false);
        if (FlFatturaCEE != 0)
            RegistroIvaAcq(true);
    }
    if (TipoRegistro != 0)
        RigheIvaAcq();
    RigheCostoAcq(sospesi);
    if (!sospesi)
        RigheSpeseAcq();
    if (TipoRegistro != 0 && FSplitPayment)
        RigheSplitPaymentAcq(KMovconSplit, SplitBase, SplitDiv);
    RigheAccontoAbbuonoAcq();
    if (IsContabilitaSemplificataCassa() && !GeneraMovimentiTransitori(_Parametri, FContoIvaInd, FIvaInd, FIvaIndDiv))
        throw EXError(QStringLiteral("Errore in creazione movimenti transitori!"));
    FTotaliRighe->Close();
    // Clearing the pointer makes InizializzaRigoContabile fall back on the head in the parameters
    // for rows written after this.
    FTestaRighe = nullptr;
}
