// Two further movements of a posted purchase: the withholding movement of a self-invoice issued for
// a withholding payee, written into the self-invoice module's tables, and the transit rows that
// simplified cash accounting keeps for the costs waiting on the suspended-cost account.
#include "erp/purchasing/dmis_acq.h"
#include "erp/purchasing/dmis_aft.h"
#include "erp/servizi_erp.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/tdatetime.h"
#include "context/config/config_bcsp01.h"
#include "context/config/config_ditta.h"
#include "context/moduli.h"
#include "context/routine_numeriche.h"
#include "context/servizi_contabilita.h"
#include "context/tipi_documento.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ui/forms/messaggi.h"

namespace
{
// The readers of this group accept a missing table, a missing field and a null value alike, giving
// an empty string or 0. They can thus read heads with different columns, but a misspelt field name
// also reads as 0 without an error.
QString TestoTr(TDataSet *ds, const char *campo)
{
    TField *f = ds ? ds->FindField(QLatin1String(campo)) : nullptr;
    return f && !f->IsNull() ? f->AsString() : QString();
}
int InteroTr(TDataSet *ds, const char *campo)
{
    TField *f = ds ? ds->FindField(QLatin1String(campo)) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}
double NumeroTr(TDataSet *ds, const char *campo)
{
    TField *f = ds ? ds->FindField(QLatin1String(campo)) : nullptr;
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}
TDateTime DataTr(TDataSet *ds, const char *campo)
{
    TField *f = ds ? ds->FindField(QLatin1String(campo)) : nullptr;
    return f && !f->IsNull() ? f->AsDateTime() : 0.0;
}
void PoniTr(TDataSet *ds, const char *campo, const QVariant &v)
{
    // Writing is stricter than reading: the field is used without a test, so it must exist in the
    // table.
    ds->FieldByName(QLatin1String(campo))->SetAsVariant(v);
}
void PoniDataTr(TDataSet *ds, const char *campo, TDateTime v)
{
    // A date of 0, which is what DataTr gives for a missing one, is stored as null and not as the
    // calendar's base date.
    if (v > 0)
        ds->FieldByName(QLatin1String(campo))->SetAsDateTime(v);
    else
        ds->FieldByName(QLatin1String(campo))->Clear();
}
void ApriTr(TDataSet *ds)
{
    if (!ds->Active())
        ds->Open();
}

struct TTabelleTr {
    const char *Totali;
    const char *Chiave;
};
// Totals table and key column for a document type. The names are joined into the SQL of
// GeneraMovimentiTransitori, and the key is also the field read from the head, so the two must go
// together.
TTabelleTr TabelleTr(int TipoDoc)
{
    switch (TipoDoc) {
    case 13: return {"FattureAutTot", "KFattAutT"};
    case 21: return {"CLVFattureTot", "KFattureTT"};
    default: return {"FattureForTot", "KFattForT"};
    }
}

// A lookup of the withholding module, opened when closed; refused when the module is not there.
TDataSet *ArchivioRitenute(IDMIBrda &rda, const char *nome)
{
    // Opens the table on first use and leaves it open for later documents. Callers may use the
    // result without testing it.
    TDataSet *ds = rda.DataSet(QLatin1String(nome));
    if (!ds)
        throw EXError(QStringLiteral("Archivio <%1> non disponibile").arg(QLatin1String(nome)));
    ApriTr(ds);
    return ds;
}
}  // namespace

// ---------------------------------------------------------------- withholding movement

void TDMISAcq::MovimentoRitenutaAcq(TDataSet *Testa)
{
    // Records the withholding due on a self-invoice. The tests run from the cheapest to the one
    // that needs a query, and each ends quietly, since a document without withholding is a normal
    // case. From the moment all of them pass, a missing module or a missing protocol is an error
    // and throws.
    if (_Parametri.TipoDoc != 13 || !FlDef || !FlPercipiente || !ModuloAttivo(QStringLiteral("BRDA")))
        return;
    if (!ConfigDitta ||
        !ConfigDitta->GetConfigVar(QStringLiteral("BRDA"), QStringLiteral("01"), QStringLiteral("FlRitAutofatture"),
                                   false))
        return;
    // The collaboration type decides every code and rate looked up further down, so without one
    // there is nothing to compute.
    const QString collab = TestoTr(Testa, "IdTipoCollab");
    if (collab.isEmpty())
        return;
    TXQuery *appo = FDataSet->Query(QStringLiteral("qAppo"));
    appo->Close();
    appo->SetSQL(QStringLiteral("SELECT FlPercepente FROM Fornitori WHERE IdContoTp = :IdContoTp AND IdConto = :IdConto"));
    // An empty account type stands for "FO", here and in the movement written below; the two must
    // agree, or the check and the record would concern different accounts.
    appo->ParamByName(QStringLiteral("IdContoTp"))->SetAsString(IdFornitoreTp.isEmpty() ? QStringLiteral("FO") : IdFornitoreTp);
    appo->ParamByName(QStringLiteral("IdConto"))->SetAsString(IdFornitore);
    appo->Open();
    // The supplier's record has the last word: a supplier that is not found, or whose flag is not
    // 1, ends the method.
    const bool percipiente = !appo->IsEmpty() && InteroTr(appo, "FlPercepente") == 1;
    appo->Close();
    if (!percipiente)
        return;

    IServiziContabilita *servizi = ServiziContabilita();
    IDMIBrda *rda = servizi ? servizi->Rda() : nullptr;
    if (!rda)
        throw EXError(QStringLiteral("Modulo ritenute non disponibile"));
    TDMISAft *aft = DMISAft();
    if (!aft)
        throw EXError(QStringLiteral("Modulo autofatture non disponibile"));
    TDataSet *mov = aft->DataSetModulo(QStringLiteral("TRSMovRitenute"));
    TDataSet *prot = aft->DataSetModulo(QStringLiteral("TRSProtRitenute"));
    TDataSet *progPerc = aft->DataSetModulo(QStringLiteral("TRSProgPerc"));
    TDataSet *progInail = aft->DataSetModulo(QStringLiteral("TRSProgInail"));
    for (TDataSet *ds : {mov, prot, progPerc, progInail})
        ApriTr(ds);

    const int anno = InteroTr(Testa, "Anno");
    // The record is opened before the try block, so the handler below can cancel it whichever step
    // fails.
    mov->Append();
    try {
        if (!prot->Locate(QStringLiteral("Anno"), QVariant(anno), {}))
            throw EXError(QStringLiteral("Protocolli ritenute non trovati per l'anno <%1>").arg(anno));
        // The next number of the year: with 41 stored, this movement takes 42, and 42 is written
        // back at once so that the next movement gets 43. The year must already have a row in the
        // table; none is created here.
        const int protocollo = InteroTr(prot, "ProgrRitenute") + 1;
        prot->Edit();
        PoniTr(prot, "ProgrRitenute", protocollo);
        prot->Post();

        const TDateTime data = DataTr(Testa, "DataDocumento");
        int a = 0, m = 0, g = 0;
        DecodeDate(data, a, m, g);
        // The VAT total is required, while a missing document total counts as 0. TotaleAcqValore
        // names no record type, so the VAT must be read before the second call to TotaleAcq finds
        // another record.
        if (!TotaleAcq(QStringLiteral("TII"), 1)) {
            AggiungiRisultato(PrefissoDocumento() + QStringLiteral(" : Errore in lettura totale IVA"));
            throw EAbort();
        }
        const double iva = TotaleAcqValore("Controvalore2");
        const double totale = TotaleAcq(QStringLiteral("TDC"), 1) ? TotaleAcqValore("Controvalore1") : 0.0;

        PoniTr(mov, "Anno", anno);
        PoniTr(mov, "Protocollo", protocollo);
        PoniDataTr(mov, "DataMovimento", data);
        PoniTr(mov, "IdContoTp", IdFornitoreTp.isEmpty() ? QStringLiteral("FO") : IdFornitoreTp);
        PoniTr(mov, "IdConto", IdFornitore);
        PoniTr(mov, "IdTipoCollab", collab);
        PoniTr(mov, "TotaleDocumento", totale);
        PoniTr(mov, "TipoDocumento", 1);
        PoniTr(mov, "NumDocumento", TestoTr(Testa, "NumDocEsterno"));
        PoniDataTr(mov, "DataDocumento", DataTr(Testa, "DataDocEsterno"));
        // These amounts are taken as they stand on the head under the same names. ImportoInpsC is
        // among them, whereas ImportoInps and ImportoInpsA are computed further down.
        for (const char *c : {"ImpSoggetto", "NonSoggetto", "ImportoRda", "CompensoInps", "ImportoInpsC", "NettoDaPagare"})
            PoniTr(mov, c, NumeroTr(Testa, c));
        // The period is the whole month of the document date: 15/02/2024 gives 01/02/2024 to
        // 29/02/2024. The protocol and the rates go by the head's Anno instead.
        PoniDataTr(mov, "DataInizioComp", EncodeDate(a, m, 1));
        PoniDataTr(mov, "DataFineComp", EncodeDate(a, m, DaysInAMonth(a, m)));
        PoniTr(mov, "KMovCon", KMovconBase);
        PoniTr(mov, "IdOperatore", UtenteCorrente().Codice);
        PoniTr(mov, "Iva", iva);

        TDataSet *tipi = ArchivioRitenute(*rda, "lkTipiCollab");
        // This lookup must succeed because the others start from its codes. Those that follow are
        // optional and fall back to an empty code or 0.
        if (!tipi->Locate(QStringLiteral("IdTipoCollab"), QVariant(collab), {}))
            throw EXError(QStringLiteral("Tipo collaborazione <%1> non trovato").arg(collab));
        const QString tributo = TestoTr(tipi, "IdTributo");
        const QString codiceInps = TestoTr(tipi, "IdCodiceInps");
        PoniTr(mov, "IdTributo", tributo);
        PoniTr(mov, "IdCausalePag", TestoTr(tipi, "IdCausalePag"));
        PoniTr(mov, "IdCodiceInps", codiceInps);
        PoniTr(mov, "IdAttivitaInps", TestoTr(tipi, "IdAttivitaInps"));

        TDataSet *codici = ArchivioRitenute(*rda, "lkCodiciTributo");
        // The codes form a chain: collaboration type, then IdTributo, then IdTributoMin, then
        // IdQuadro. A link that is not found leaves the ones after it empty, so the order of the
        // lookups matters.
        const QString tributoMin = codici->Locate(QStringLiteral("IdTributo"), QVariant(tributo), {})
                                       ? TestoTr(codici, "IdTributoMin")
                                       : QString();
        PoniTr(mov, "IdTributoMin", tributoMin);
        TDataSet *aliquoteTributo = ArchivioRitenute(*rda, "lkAliquoteTributo");
        double percIrpef = 0, aliquotaIrpef = 0;
        // Rates are kept by code and year. If the pair is missing both percentages stay 0, and so
        // does the taxable amount computed from them.
        if (aliquoteTributo->Locate(QStringLiteral("IdTributo;Anno"), QVariantList{tributo, anno}, {})) {
            percIrpef = NumeroTr(aliquoteTributo, "PercSoggetto");
            aliquotaIrpef = NumeroTr(aliquoteTributo, "Aliquota");
        }
        PoniTr(mov, "PercSoggIrpef", percIrpef);
        PoniTr(mov, "AliquotaIrpef", aliquotaIrpef);
        TDataSet *minist = ArchivioRitenute(*rda, "lkTributiMin");
        PoniTr(mov, "IdQuadro",
               !tributoMin.isEmpty() && minist->Locate(QStringLiteral("IdTributoMin"), QVariant(tributoMin), {})
                   ? TestoTr(minist, "IdQuadro")
                   : QString());
        TDataSet *codiciInps = ArchivioRitenute(*rda, "lkCodiciInps");
        // Without an INPS code, or with one that is not in the table, the company's share is 0 and
        // the contribution code is empty.
        const bool inps =
            !codiceInps.isEmpty() && codiciInps->Locate(QStringLiteral("IdCodiceInps"), QVariant(codiceInps), {});
        PoniTr(mov, "IdTributoInps", inps ? TestoTr(codiciInps, "IdTributoInps") : QString());
        const double percAzienda = inps ? NumeroTr(codiciInps, "PercAzienda") : 0.0;

        // The INPS band of the fee: its amount as a literal with a point, whatever the settings.
        const double compensoInps = NumeroTr(Testa, "CompensoInps");
        // With a decimal comma in the settings 1234.5 would come out as "1234,50", which SQL would
        // read as two values; the replacement gives 1234.50. The format has no thousands
        // separator, so no other comma can appear.
        const QString x = FormatFloat(QStringLiteral("0.00"), compensoInps).replace(QLatin1Char(','), QLatin1Char('.'));
        // The cast covers two cases in one test: no such data set in the module, and one that is
        // not a query whose text can be replaced.
        TXQuery *aliquotaInps = dynamic_cast<TXQuery *>(rda->DataSet(QStringLiteral("qAliquotaInps")));
        if (!aliquotaInps)
            throw EXError(QStringLiteral("Archivio <qAliquotaInps> non disponibile"));
        aliquotaInps->Close();
        // Both ends of a band belong to it: a fee equal to ImportoA still falls inside. If several
        // rows match, the first one returned is used; if none does, percentage and rate are 0.
        aliquotaInps->SetSQL(QStringList{QStringLiteral("SELECT PercSoggetto, Aliquota"), QStringLiteral("FROM AliquoteInps"),
                                         QStringLiteral("WHERE IdCodiceInps = ") + QuotedStrN(codiceInps) +
                                             QStringLiteral(" AND Anno = ") + QString::number(anno) +
                                             QStringLiteral(" AND ImportoDa <=") + x + QStringLiteral(" AND ImportoA >=") +
                                             x});
        aliquotaInps->Open();
        const double percInps = aliquotaInps->IsEmpty() ? 0.0 : NumeroTr(aliquotaInps, "PercSoggetto");
        const double aliqInps = aliquotaInps->IsEmpty() ? 0.0 : NumeroTr(aliquotaInps, "Aliquota");
        aliquotaInps->Close();
        PoniTr(mov, "PercSoggInps", percInps);
        PoniTr(mov, "AliquotaInps", aliqInps);

        const int dec = Formati().GetDecimali(fnValoreIT);
        // The head's amount reduced to its taxable part: 1000 at 78 per cent gives 780.
        PoniTr(mov, "ImponibileSogg", Arrotonda(dec, NumeroTr(Testa, "ImpSoggetto") * percIrpef / 100));
        // Each figure starts from the rounded one before it, so the stored amounts agree with one
        // another. With two decimals, a fee of 1000, 78 per cent taxable, a rate of 24 and a
        // company share of 66.67: the base is 780, the contribution 187.20 and the company's part
        // 124.81.
        const double imponibileInps = Arrotonda(dec, compensoInps * percInps / 100);
        const double importoInps = Arrotonda(dec, imponibileInps * aliqInps / 100);
        PoniTr(mov, "ImponibileInps", imponibileInps);
        PoniTr(mov, "ImportoInps", importoInps);
        PoniTr(mov, "ImportoInpsA", Arrotonda(dec, importoInps * percAzienda / 100));

        TDataSet *percipienti = ArchivioRitenute(*rda, "lkDatiPercepenti");
        // The account type is read back from the movement, so the "FO" put in place of an empty
        // one is used here as well.
        PoniTr(mov, "IdSede",
               percipienti->Locate(QStringLiteral("IdContoTp;IdConto"),
                                   QVariantList{TestoTr(mov, "IdContoTp"), IdFornitore}, {})
                   ? TestoTr(percipienti, "IdSede")
                   : QString());

        // The payee's running balances are updated from the movement while it is still being
        // inserted, so all its amounts must be set by now. A refusal throws before Post, and the
        // handler cancels the movement.
        if (!rda->AggiornaProgPerc(1, mov, progPerc, progInail))
            throw EXError(QStringLiteral("Errore in aggiornamento saldi percipiente"));
        mov->Post();
    } catch (...) {
        // Cancel applies while the record is still being inserted; the exception then goes on to
        // the caller, which has to stop the posting.
        if (mov->State() == dsInsert)
            mov->Cancel();
        throw;
    }
}

// ---------------------------------------------------------------- transit movements

bool TDMISAcq::GeneraMovimentiTransitori(const TParamContabilizzaAcq &Parametri, const QString &ContoIvaInd,
                                         double IndVAT, double /*IndVATDiv*/)
{
    TDataSet *testa = Parametri.TTeste;
    // Writes the transit rows in two groups: first the reversal of the suspended-cost rows of the
    // accounting entry, then the costs on their real accounts, with the non-deductible VAT. True
    // also covers documents that need no transit rows; an error is shown to the user and gives
    // false.
    try {
        if (TestAccontoCassa(testa))
            return true;
        if (!FlDef || !IsCausaleMovTransitorio(IdCausale, 1, false))
            return true;
        const TTabelleTr t = TabelleTr(Parametri.TipoDoc);
        const int chiave = InteroTr(testa, t.Chiave);
        const QString k = QString::number(chiave);
        // The document's label in the results, made of year, reason code and number, such as
        // 2024-ABC-15.
        const QString acn = QString::number(InteroTr(testa, "Anno")) + QLatin1Char('-') + TestoTr(testa, "IdCausale") +
                            QLatin1Char('-') + QString::number(InteroTr(testa, "Numero"));
        const QString fattura = QStringLiteral("Fattura: ") + acn;
        // Ends with the key condition, so the two reads below just append their own filter
        // beginning with AND.
        const QString selezione = QStringLiteral("SELECT * FROM ") + QLatin1String(t.Totali) + QStringLiteral("\nWHERE ") +
                                  QLatin1String(t.Chiave) + QStringLiteral(" = ") + k;

        TXQuery *appo = FDataSet->Query(QStringLiteral("qAppo"));
        appo->Close();
        appo->SetSQL(selezione + QStringLiteral(" AND TipoRecord = 'TII'"));
        appo->Open();
        const bool conIva = !appo->IsEmpty();
        appo->Close();

        TXQuery *proponi = FDataSet->Query(QStringLiteral("qProponiRigo"));
        proponi->Close();
        // The rows of the document's own entry, by year and protocol, that stand on the
        // suspended-cost account. They have to be written already when this method runs.
        proponi->SetSQL(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM MovContabili"),
                                    QStringLiteral("WHERE IdContoTp = 'SC' AND "), QStringLiteral("IdConto=:CostoSospeso AND "),
                                    QStringLiteral("Esercizio=:Esercizio AND"), QStringLiteral("Protocollo=:Protocollo")});
        proponi->ParamByName(QStringLiteral("CostoSospeso"))
            ->SetAsString(ConfigDitta ? ConfigDitta->BCSP01().IdCostoSospeso() : QString());
        proponi->ParamByName(QStringLiteral("Esercizio"))->SetAsInteger(DatiEsercizio.Esercizio);
        proponi->ParamByName(QStringLiteral("Protocollo"))->SetAsInteger(ProtCont);
        proponi->Open();

        TXQuery *partite = FDataSet->Query(QStringLiteral("qPartite"));
        partite->Close();
        partite->SetSQL(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM MovContabiliT"),
                                    QStringLiteral("WHERE KMovConT=:KMovConT")});
        partite->ParamByName(QStringLiteral("KMovConT"))->SetAsInteger(FKMovConTRighe);
        partite->Open();

        // A document with a "TII" record must have at least one suspended-cost row in its entry.
        // Without that record an empty result is accepted, and the reversal loop simply writes
        // nothing.
        if (conIva && proponi->IsEmpty()) {
            const QString m = QStringLiteral("Costi sospesi presenti nella fattura <") + k +
                              QStringLiteral("> ma non nel relativo movimento contabile <") +
                              QString::number(DatiEsercizio.Esercizio) + QLatin1Char('-') + QString::number(ProtCont) +
                              QLatin1Char('>');
            AggiungiRisultato(fattura + QStringLiteral(" : ") + m);
            throw EXError(QStringLiteral("<ERRORE INTERNO> ") + m);
        }
        if (partite->IsEmpty()) {
            const QString m = QStringLiteral("Testa movimento contabile <") + QString::number(FKMovConTRighe) +
                              QStringLiteral("> non trovata!");
            AggiungiRisultato(fattura + QStringLiteral(" : ") + m);
            throw EXError(QStringLiteral("<ERRORE INTERNO>: ") + m);
        }
        // The entry's open item: the head's when it carries one, else the supplier row's.
        const bool partitaTesta = partite->FindField(QStringLiteral("ProtocolloPart")) != nullptr;
        const int tipoPartita = partitaTesta ? InteroTr(partite, "FlTipoPartita") : FTipoPartitaRighe;
        const int esercizioPart = partitaTesta ? InteroTr(partite, "EsercizioPart") : FEsercizioPartRighe;
        const int protocolloPart = partitaTesta ? InteroTr(partite, "ProtocolloPart") : ProtocolloPart;
        const int kMovConT = InteroTr(partite, "KMovConT");
        partite->Close();

        TDataSet *tr = FDataSet->DataSet(QStringLiteral("TRSCSMovimentiTransitori"));
        ApriTr(tr);
        int ordine = 0;
        // Appends one transit row on an "SC" account. The open item and the entry's key are the
        // same for all rows, while the order number grows by 1024 a row (1024, 2048, 3072),
        // leaving room between neighbours.
        const auto rigo = [&](const QString &conto, double dare, double avere, const QString &ds2, const QString &note) {
            tr->Append();
            ordine += 1024;
            PoniTr(tr, "NumOrdine", ordine);
            PoniTr(tr, "IdContoTp", QStringLiteral("SC"));
            PoniTr(tr, "IdConto", conto);
            PoniTr(tr, "TipoPartita", tipoPartita);
            PoniTr(tr, "Esercizio", esercizioPart);
            PoniTr(tr, "Protocollo", protocolloPart);
            PoniTr(tr, "Descrizione2", ds2);
            PoniTr(tr, "Note", note);
            PoniTr(tr, "Dare", dare);
            PoniTr(tr, "Avere", avere);
            PoniTr(tr, "KMovConT", kMovConT);
            tr->Post();
        };
        for (proponi->First(); !proponi->Eof(); proponi->Next())
            rigo(TestoTr(proponi, "IdConto"), NumeroTr(proponi, "Avere"), NumeroTr(proponi, "Dare"),
                 TestoTr(proponi, "Descrizione2"), TestoTr(proponi, "Note"));
        proponi->Close();

        const bool notaCredito = NotaCreditoDocumento();
        // The cost lines of the document: five record types, with zero amounts left out by the
        // query. At least one must remain, or the reversal above would have no counterpart.
        appo->SetSQL(selezione + QStringLiteral(" AND TipoRecord IN ( 'PNC', 'SPT', 'SPI', 'SPV', 'SPE' ) AND Importo1 <> 0"));
        appo->Open();
        if (appo->IsEmpty()) {
            const QString m = QStringLiteral("Nessun rigo PNC trovato per la fattura <") + k + QStringLiteral(">!");
            AggiungiRisultato(fattura + QStringLiteral(" : ") + m);
            throw EXError(QStringLiteral("<ERRORE INTERNO>: ") + m);
        }
        for (appo->First(); !appo->Eof(); appo->Next()) {
            double importo = NumeroTr(appo, "Controvalore1");
            // With no separate account for non-deductible VAT, each line takes its own share: a
            // cost of 100 with 22 non-deductible gives one row of 122. With an account, the row
            // stays at 100 and the VAT goes to the row written after the loop.
            if (ContoIvaInd.isEmpty()) {
                double base = 0, div = 0;
                LeggiIvaIndetraibileConto(Parametri, appo, base, div);
                importo += base;
            }
            // Costs go to debit on an invoice and to credit on a credit note; the unused side is
            // written as 0.
            rigo(TestoTr(appo, "Codice"), notaCredito ? 0.0 : importo, notaCredito ? importo : 0.0, QString(), QString());
        }
        appo->Close();
        // One row for the whole document's non-deductible VAT. It shares its condition on
        // ContoIvaInd with the loop above, so the VAT is counted either here or in the cost lines,
        // not in both.
        if (!ContoIvaInd.isEmpty() && IndVAT != 0)
            rigo(ContoIvaInd, notaCredito ? 0.0 : IndVAT, notaCredito ? IndVAT : 0.0, QString(), QString());
        return true;
    } catch (const std::exception &e) {
        // The exception ends here, so the caller learns of the failure from the false result alone
        // and must test it: rows posted before the error are not removed by this method.
        MostraMessaggio(QStringLiteral("Errore in <MovimentiTRansitori>: \n") + TestoEccezione(e), mtInformation, mbOK);
        return false;
    }
}
