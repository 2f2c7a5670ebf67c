// What the purchasing forms ask around a posting: whether an edited invoice changed in a way that
// touches VAT, the VAT protocol counters lowered after registrations were deleted, the competence
// dates of a purchase, and the due-date schedule kept as text in the totals row.
#include "erp/purchasing/dmis_acq.h"
#include "erp/servizi_erp.h"

#include "base/errori.h"
#include "base/string_list.h"
#include "context/routine_numeriche.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_documenti.h"
#include "context/servizi_registri.h"
#include "context/testo_scadenzario.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/query.h"
#include "ui/forms/messaggi.h"

namespace
{
// A missing column and a null both read as 0, so a null expense and an expense of 0 count as equal
// in the comparison. The dataset itself must not be null.
double NumeroIva(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}
int InteroIva(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}
QString TestoIva(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsString() : QString();
}
// Unlike its siblings it accepts a null dataset, because the date functions below read the
// document date before they know whether a head was given. 0 stands for no date.
TDateTime DataIva(TDataSet *ds, const char *campo)
{
    TField *f = ds ? ds->FindField(QLatin1String(campo)) : nullptr;
    return f && !f->IsNull() ? f->AsDateTime() : 0.0;
}

// These names are joined straight into the SQL text, so they come only from the literals in
// TabelleIvaAcq.
struct TTabelleIvaAcq {
    const char *Righe;
    const char *Testa;
    const char *Chiave;
};
// On false the structure is left unfilled, so the result must be tested before any of its members
// is read.
bool TabelleIvaAcq(int tipo, TTabelleIvaAcq &t)
{
    switch (tipo) {
    case 11: t = {"FattureForRighe", "FattureForTeste", "KFattForT"}; return true;
    case 13: t = {"FattureAutRighe", "FattureAutTeste", "KFattAutT"}; return true;
    case 21: t = {"CLVFattureRighe", "CLVFattureTeste", "KFattureTT"}; return true;
    default: return false;
    }
}

// Each name here must also be in the SELECT of CheckDatiIvaModificati. One left out there would
// read as 0 on the stored side, and any invoice with a value in that field would be reported as
// modified.
constexpr const char *CampiTestaIvaAcq[] = {"SpeseTrasporto", "SpeseImballo", "SpeseVarie", "SpeseIncasso",
                                            "Sconto1",        "Sconto2",      "Sconto3",    "Sconto4",
                                            "Sconto5",        "ScontoPagamento", "Cambio"};
}  // namespace

// Compares the stored invoice with the edited one in three stages, from cheap to costly: number of
// rows, head amounts, then the rows in pairs. The first difference settles the answer.
bool TDMISAcq::CheckDatiIvaModificati(int AFlTipoDocumento, TDataSet *ADsTestaDoc, TDataSet *ADsRigheLocale)
{
    TTabelleIvaAcq t;
    if (!TabelleIvaAcq(AFlTipoDocumento, t) || !ADsTestaDoc || !ADsRigheLocale) {
        // Told as modified: the caller then posts the VAT again rather than keeping it unchecked.
        MostraMessaggio(QStringLiteral("Tipo documento <%1> non gestito nel controllo dei dati Iva").arg(AFlTipoDocumento),
                        mtWarning, mbOK);
        return true;
    }
    TXQuery *q = FDataSet->Query(QStringLiteral("qCheckDatiIvaModificati"));
    const QString chiave = QLatin1String(t.Chiave);
    q->Close();
    // The join repeats the head columns on every row, so one query serves both comparisons. Rows
    // are later paired by position, so the ORDER BY on NumOrdine matters and ADsRigheLocale has to
    // deliver its rows in the same order.
    q->SetSQL(QStringList{
        QStringLiteral("SELECT T.SpeseTrasporto, T.SpeseImballo, T.SpeseVarie, T.SpeseIncasso, R.IdIva, R.ImportoNN,"),
        QStringLiteral("T.Sconto1, T.Sconto2, T.Sconto3, T.Sconto4, T.Sconto5, T.ScontoPagamento, T.Cambio"),
        QStringLiteral("FROM ") + QLatin1String(t.Righe) + QStringLiteral(" R"),
        QStringLiteral("INNER JOIN ") + QLatin1String(t.Testa) + QStringLiteral(" T ON ( T.") + chiave +
            QStringLiteral(" = R.") + chiave + QStringLiteral(" )"),
        QStringLiteral("WHERE R.") + chiave + QStringLiteral(" = ") + QString::number(InteroIva(ADsTestaDoc, t.Chiave)),
        QStringLiteral("ORDER BY R.") + chiave + QStringLiteral(", R.NumOrdine")});
    // The caller's row dataset is left closed, even if it was open on entry.
    const auto chiudi = [&] {
        q->Close();
        ADsRigheLocale->Close();
    };
    q->Open();
    ADsRigheLocale->Close();
    ADsRigheLocale->Open();
    // With 3 stored rows and 4 edited ones the answer is already true. Equal counts also ensure
    // that the paired walk below leaves no row unchecked on either side.
    bool modificato = q->RecordCount() != ADsRigheLocale->RecordCount();
    if (!modificato) {
        q->First();
        for (const char *campo : CampiTestaIvaAcq) {
            // Eof is tested because an invoice without rows gives an empty join, with no current
            // row to read head values from.
            if (!q->Eof() && ConfrontaValori(6, NumeroIva(ADsTestaDoc, campo), NumeroIva(q, campo)) != 0) {
                modificato = true;
                break;
            }
        }
        // Both datasets must advance together or the pairs slip. Since pairing is by position,
        // swapping two rows with different IdIva counts as a change even when the totals stay the
        // same.
        for (ADsRigheLocale->First(); !modificato && !q->Eof() && !ADsRigheLocale->Eof();
             q->Next(), ADsRigheLocale->Next()) {
            if (TestoIva(q, "IdIva") != TestoIva(ADsRigheLocale, "IdIva") ||
                ConfrontaValori(6, NumeroIva(q, "ImportoNN"), NumeroIva(ADsRigheLocale, "ImportoNN")) != 0)
                modificato = true;
        }
    }
    chiudi();
    return modificato;
}

// For each register listed in qProtIva, looks up the highest registration left in MovIvaT and
// brings the counter in ProtIVA down to it. The counter is never raised here.
void TDMISAcq::AggiornaProtocolliIva(const QString & /*NomeTabella*/, TXQuery *qProtIva)
{
    if (!qProtIva)
        return;
    if (!qProtIva->Active())
        qProtIva->Open();
    TXQuery *selS = FDataSet->Query(QStringLiteral("qSelS"));
    TDataSet *protIva = FDataSet->DataSet(QStringLiteral("TRSProtIva"));
    if (!protIva->Active())
        protIva->Open();
    for (qProtIva->First(); !qProtIva->Eof(); qProtIva->Next()) {
        const int anno = InteroIva(qProtIva, "Anno");
        const int tipo = InteroIva(qProtIva, "TipoRegistro");
        const int serie = InteroIva(qProtIva, "Serie");
        const int ultimo = InteroIva(qProtIva, "UltimoProt");
        // Only the sales register (1) and the purchase register (4) keep their counter here.
        const char *contatore = tipo == 1 ? "NUltFTRegistroV" : tipo == 4 ? "NumUltFatturaA" : nullptr;
        // Skipped before the search in ProtIVA, so other register types cannot raise the
        // missing-row error.
        if (!contatore)
            continue;
        // The same query serves every register and must be closed and reopened to run with the new
        // parameters.
        selS->Close();
        selS->ParamByName(QStringLiteral("Anno"))->SetAsInteger(anno);
        selS->ParamByName(QStringLiteral("TipoRegistro"))->SetAsInteger(tipo);
        selS->ParamByName(QStringLiteral("NumRegistro"))->SetAsInteger(serie);
        selS->Open();
        // Because of its GROUP BY, qSelS returns no row at all when no registration is left, so
        // emptiness is tested before the null.
        const bool registrazioni = !selS->IsEmpty() && !selS->FieldByName(QStringLiteral("MaxRegistrazione"))->IsNull();
        const int massimo = registrazioni ? InteroIva(selS, "MaxRegistrazione") : 0;
        selS->Close();
        // The exception stops the loop, and counters already posted for earlier rows are not
        // undone here.
        if (!protIva->Locate(QStringLiteral("Anno;Serie"), QVariantList{anno, serie}, {}))
            throw EXError(QStringLiteral("Nessuna fattura trovata per l'anno e la serie forniti."));
        // With UltimoProt 120 and a highest registration of 117 the counter becomes 117; with 120
        // it stays as it is; with no registrations left it becomes 0.
        if (registrazioni && massimo >= ultimo)
            continue;
        protIva->Edit();
        protIva->FieldByName(QLatin1String(contatore))->SetAsInteger(massimo);
        protIva->Post();
    }
}

TDateTime TDMISAcq::CalcolaDataCompetenzaAcquisti(TDataSet *ATesta, int AFlFatturaCEE)
{
    const TDateTime dataDoc = DataIva(ATesta, "DataDocumento");
    IServiziContabilita *s = ServiziContabilita();
    IDMIBCge *cge = s ? s->Cge() : nullptr;
    // Without the accounting service the document date is the answer, and without a head that date
    // is 0.
    if (!cge || !ATesta)
        return dataDoc;
    return cge->AssegnaDataCompetenzaAcquisti(DataIva(ATesta, "DataDocEsterno"), dataDoc,
                                              InteroIva(ATesta, "AnnoCompIva"), InteroIva(ATesta, "MeseCompIva"),
                                              AFlFatturaCEE);
}

TDateTime TDMISAcq::DataCompetenzaDoc(int ATipoData, TDateTime ADataDoc, TDataSet *ATabella)
{
    // A date of 0 means none was given, and the table's own DataDocumento takes its place.
    const TDateTime data = ADataDoc == 0 ? DataIva(ATabella, "DataDocumento") : ADataDoc;
    if (IServiziDocumenti *d = ServiziDocumenti())
        return d->DataCompetenzaDoc(ATipoData, data, ATabella);
    // Asked only when the documents service is absent; it receives the date but not the table.
    if (IServiziRegistri *r = ServiziRegistri())
        return r->DataCompetenzaDoc(ATipoData, data);
    return data;
}

void TDMISAcq::FatturaAcq_SalvaScadenzario(TDataSet *ATTotali, const TXParam_TotaliDocs &AParam)
{
    if (!ATTotali)
        return;
    TStringList testo;
    // Instalments are numbered from 1 and the array from 0, so nn 1 reads element 0. Empty slots
    // are passed on too, marked by the flag that tests IdTipoMov.
    for (int nn = 1; nn <= RigheTestoScadenzario; ++nn) {
        const TElencoScadenze &e = AParam.ElencoScadenze[size_t(nn - 1)];
        AggiungiRataScadenzario(testo, nn, !e.IdTipoMov.isEmpty(), e.Scadenza, e.Rata, e.IdTipoMov, e.Acconto);
    }
    // A record already being edited or inserted keeps its pending changes. Nothing is posted here,
    // so the caller must post for the schedule to be saved.
    if (ATTotali->State() != dsEdit && ATTotali->State() != dsInsert)
        ATTotali->Edit();
    ATTotali->FieldByName(QStringLiteral("Scadenzario"))->SetAsString(testo.Text());
}
