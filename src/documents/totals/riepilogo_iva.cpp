/*
 * Compares a document's VAT in three forms, the rows stored in the totals table, the numbered
 * columns of the totals header and the engine's computed entries, and lets the header's figures
 * replace the computed ones where they differ. LeggiDatiDB and LeggiDatiLocali must have filled
 * the two summaries before ConfrontaRiepilogoIva runs, since that step only compares and writes.
 * Each line read also takes its kinds from the VAT code lookup, because they decide which amounts
 * enter the sums and the document total. GestioneDatiIvaDoc is a separate path that moves the
 * lines of one summary to and from a totals header.
 */
#include "documents/totals/riepilogo_iva.h"

#include "base/errori.h"
#include "context/dataset_modulo.h"
#include "context/dmi_base.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/xdataset.h"

namespace
{

// The texts of the VAT summary's errors.
struct {
    const char *TipoDocumento = "Tipo documento non previsto per la lettura dei dati Iva";
    const char *TipoOperazione = "GestioneDatiIvaDoc: tipo operazione non previsto";
    const char *Indice = "Indice di elenco fuori dai limiti (%1)";
} const TestiRiepilogoIva;

// The header columns of line i (from 0): "IdIva01", "Imponibile01", "Iva01" and so on.
QString ColonnaRiepilogoIva(const char *nome, int i)
{
    // The number is padded to two digits to match the column names: i = 0 gives "01" and i = 9
    // gives "10".
    return QLatin1String(nome) + QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

// Case is ignored, as in the Locate on the VAT codes, but spaces are not trimmed: "22a" equals
// "22A", while "22 " differs from "22".
bool StessoCodiceIva(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool InModificaRiepilogoIva(TDataSet *ds) { return ds->State() == dsEdit || ds->State() == dsInsert; }

} // namespace

// --- one line

TXIvaTotDoc::TXIvaTotDoc(QObject *owner) : TXFactoryObject(owner) { Clear(); }

// The constructor calls this too, and a virtual call made there runs this version, not the
// override of a derived class.
void TXIvaTotDoc::Clear()
{
    FIdIva.clear();
    FDsIva.clear();
    FAliquotaIva = 0;
    FFlOmaggio = 0;
    FFlLiquidazione = 0;
    FImponibile = 0;
    FImposta = 0;
}

void TXIvaTotDoc::LeggiAnagraficaIva()
{
    TXlkTable *lk = DMIBase ? DMIBase->Lookup(QStringLiteral("lkAliquoteIva")) : nullptr;
    // Every early return leaves the description, rate and kinds as they were. On a newly made line
    // they are empty and 0, so a code that is not found counts in full in both sums of the
    // summary.
    if (!lk || FIdIva.isEmpty())
        return;
    if (!lk->Active())
        lk->Open();
    if (!lk->Locate(QStringLiteral("IdIva"), FIdIva, loCaseInsensitive))
        return;
    FDsIva = lk->FieldByName(QStringLiteral("DsIva"))->AsString();
    FAliquotaIva = lk->FieldByName(QStringLiteral("Aliquota"))->AsFloat();
    FFlOmaggio = lk->FieldByName(QStringLiteral("FlOmaggio"))->AsInteger();
    FFlLiquidazione = lk->FieldByName(QStringLiteral("FlLiquidazione"))->AsInteger();
}

void TXIvaTotDoc::LeggiDatiIva(TDataSet *DSDatiIva)
{
    // The code must be set before the lookup is read, because LeggiAnagraficaIva searches by
    // FIdIva.
    FIdIva = DSDatiIva->FieldByName(QStringLiteral("IdIva"))->AsString();
    LeggiAnagraficaIva();
    FImponibile = DSDatiIva->FieldByName(QStringLiteral("Imponibile"))->AsFloat();
    FImposta = DSDatiIva->FieldByName(QStringLiteral("Imposta"))->AsFloat();
}

void TXIvaTotDoc::LeggiDatiIva(const QString &IdIva, double Imponibile, double Imposta)
{
    FIdIva = IdIva;
    LeggiAnagraficaIva();
    FImponibile = Imponibile;
    FImposta = Imposta;
}

void TXIvaTotDoc::ScriviDatiIva(TDataSet *DSDatiIva)
{
    if (!InModificaRiepilogoIva(DSDatiIva))
        DSDatiIva->Append();
    DSDatiIva->FieldByName(QStringLiteral("IdIva"))->SetAsString(FIdIva);
    DSDatiIva->FieldByName(QStringLiteral("DsIva"))->SetAsString(FDsIva);
    DSDatiIva->FieldByName(QStringLiteral("Imponibile"))->SetAsFloat(FImponibile);
    DSDatiIva->FieldByName(QStringLiteral("Imposta"))->SetAsFloat(FImposta);
    DSDatiIva->Post();
}

// --- a summary

TXElencoIvaTotDoc::TXElencoIvaTotDoc(QObject *owner) : TXFactoryObject(owner) {}

TXElencoIvaTotDoc::~TXElencoIvaTotDoc() = default;

int TXElencoIvaTotDoc::GetNumAliquote() const { return int(FList.size()); }

TXIvaTotDoc *TXElencoIvaTotDoc::GetAliquotaDoc(int Index) const
{
    if (Index < 0 || Index >= int(FList.size()))
        throw EXError(QString::fromUtf8(TestiRiepilogoIva.Indice).arg(Index));
    // The list keeps ownership: the pointer is good only until Clear or the list's destruction.
    return FList[std::size_t(Index)].get();
}

// Only kind 0 lines count here, while GetSommaImposta drops kind 2 alone. With lines of 100 + 22
// (kind 0), 50 + 11 (kind 1) and 30 + 6.60 (kind 2), the taxable sum is 100 and the VAT sum is 33.
double TXElencoIvaTotDoc::GetSommaImponibile() const
{
    double somma = 0;
    for (const auto &l : FList)
        if (l->FFlOmaggio == 0)
            somma += l->FImponibile;
    return somma;
}

double TXElencoIvaTotDoc::GetSommaImposta() const
{
    double somma = 0;
    for (const auto &l : FList)
        if (l->FFlOmaggio != 2)
            somma += l->FImposta;
    return somma;
}

void TXElencoIvaTotDoc::Clear()
{
    FTotImponibile = 0;
    FTotImposta = 0;
    FList.clear();
}

// Takes ownership of the line and ignores a null one. The stated totals are not touched: whoever
// fills the list sets them apart from the lines.
void TXElencoIvaTotDoc::Add(std::unique_ptr<TXIvaTotDoc> DatiIva)
{
    if (DatiIva)
        FList.push_back(std::move(DatiIva));
}

void TXElencoIvaTotDoc::GestioneDatiIvaDoc(int TipoOp, TDataSet *DsDatiIvaDoc)
{
    const auto campo = [DsDatiIvaDoc](const char *nome, int i) {
        return DsDatiIvaDoc->FieldByName(ColonnaRiepilogoIva(nome, i));
    };
    switch (TipoOp) {
    case 0:
        DsDatiIvaDoc->Append();
        for (int i = 0; i < GetNumAliquote(); ++i) {
            campo("IdIva", i)->SetAsString(FList[std::size_t(i)]->FIdIva);
            campo("Imponibile", i)->SetAsFloat(FList[std::size_t(i)]->FImponibile);
            campo("Iva", i)->SetAsFloat(FList[std::size_t(i)]->FImposta);
        }
        DsDatiIvaDoc->Post();
        break;
    // The lines must already be in the list, since only as many columns are read as there are
    // lines. An empty list reads nothing and ends with both totals at 0.
    case 1:
        for (int i = 0; i < GetNumAliquote(); ++i) {
            TXIvaTotDoc &l = *FList[std::size_t(i)];
            l.FIdIva = campo("IdIva", i)->AsString();
            l.FImponibile = campo("Imponibile", i)->AsFloat();
            l.FImposta = campo("Iva", i)->AsFloat();
        }
        // The totals are summed again from the lines, not taken from the header's TotImponibile
        // and TotIva as LeggiDatiLocali does.
        FTotImponibile = GetSommaImponibile();
        FTotImposta = GetSommaImposta();
        break;
    case 2: {
        if (!InModificaRiepilogoIva(DsDatiIvaDoc))
            DsDatiIvaDoc->Edit();
        // What the total held beyond taxable and VAT (stamp duty, article-15 expenses) is not in the
        // summary's lines: it stays on top of their sum.
        TField *totDocumento = DsDatiIvaDoc->FieldByName(QStringLiteral("TotDocumento"));
        TField *totImponibile = DsDatiIvaDoc->FieldByName(QStringLiteral("TotImponibile"));
        TField *totIva = DsDatiIvaDoc->FieldByName(QStringLiteral("TotIva"));
        // Must be worked out before the three totals are overwritten below. With ordinary lines, a
        // total of 124.00 over 100.00 taxable and 22.00 VAT leaves 2.00; if the VAT becomes 22.01,
        // the new total is 2.00 + 122.01 = 124.01.
        const double resto = totDocumento->AsFloat() - totImponibile->AsFloat() - totIva->AsFloat();
        double totale = 0;
        for (int i = 0; i < GetNumAliquote(); ++i) {
            const TXIvaTotDoc &l = *FList[std::size_t(i)];
            campo("Imponibile", i)->SetAsFloat(l.FImponibile);
            campo("Iva", i)->SetAsFloat(l.FImposta);
            if (l.FFlOmaggio == 0)
                totale += l.FImponibile;
            if (l.FFlOmaggio != 2 && l.FFlLiquidazione != 2)
                totale += l.FImposta;
        }
        totImponibile->SetAsFloat(GetSommaImponibile());
        totIva->SetAsFloat(GetSommaImposta());
        totDocumento->SetAsFloat(resto + totale);
        break;
    }
    default:
        throw EXError(QString::fromUtf8(TestiRiepilogoIva.TipoOperazione));
    }
}

// --- the stored and the header summary

TXDatiIvaTotDoc::TXDatiIvaTotDoc(QObject *owner)
    : TXFactoryObject(owner), FDatiIvaOld(CreaFactory<TXElencoIvaTotDoc>()),
      FDatiIvaNew(CreaFactory<TXElencoIvaTotDoc>())
{
}

TXDatiIvaTotDoc::~TXDatiIvaTotDoc() = default;

TXDatabase *TXDatiIvaTotDoc::Database() const { return DatabaseModulo(FDatabase); }

// With both summaries empty the two comparisons answer true, so ConfrontaRiepilogoIva leaves the
// computed entries as they are.
void TXDatiIvaTotDoc::InitDatiIvaDoc()
{
    FDatiIvaOld->Clear();
    FDatiIvaNew->Clear();
}

void TXDatiIvaTotDoc::LeggiDatiDB(int TipoDoc, TDataSet *DsTestaDoc)
{
    // Emptied before the type is checked, so a type that raises leaves no stored lines of an
    // earlier document behind.
    FDatiIvaOld->Clear();
    QString tabella;
    QString chiave;
    if (TipoDoc == 11) {
        tabella = QStringLiteral("FattureForTot");
        chiave = QStringLiteral("KFattForT");
    } else if (TipoDoc == 21) {
        tabella = QStringLiteral("CLVFattureTot");
        chiave = QStringLiteral("KFattureTT");
    } else {
        throw EXError(QString::fromUtf8(TestiRiepilogoIva.TipoDocumento));
    }
    // The key column has the same name in the document's header record and in its totals table, so
    // one name serves for this read and for both queries.
    const int kDoc = DsTestaDoc->FieldByName(chiave)->AsInteger();

    TXSQLDataSet q;
    q.SetSQLConnection(Database());
    // The aliases are the column names LeggiDatiIva looks for, so the query itself can be handed
    // to each line. Table and key names come from the literals above; the document's key goes in
    // as a parameter.
    q.SetCommandText(QStringLiteral("SELECT Codice AS IdIva, ( Importo1 + Importo3 ) AS Imponibile, Importo2 AS Imposta FROM ") +
                     tabella + QStringLiteral(" WHERE TipoRecord = 'IVA' AND ") + chiave + QStringLiteral(" = :KDoc"));
    q.Params.ParamByName(QStringLiteral("KDoc")).SetAsInteger(kDoc);
    q.Open();
    for (; !q.Eof(); q.Next()) {
        std::unique_ptr<TXIvaTotDoc> l = CreaFactory<TXIvaTotDoc>();
        l->LeggiDatiIva(&q);
        FDatiIvaOld->Add(std::move(l));
    }
    q.Close();
    // Without VAT rows the stated totals stay at 0 from the Clear, and the second query is not
    // needed.
    if (FDatiIvaOld->GetNumAliquote() == 0)
        return;
    // The stated totals are in a record of their own, kept apart from the sum of the lines. If
    // that record is missing they stay at 0, and ComparaDatiIvaDoc then compares the header's sums
    // with 0.
    q.SetCommandText(QStringLiteral("SELECT Importo1 AS Imponibile, Importo2 AS Imposta FROM ") + tabella +
                     QStringLiteral(" WHERE TipoRecord = 'TII' AND Progressivo = 1  AND ") + chiave +
                     QStringLiteral(" = :KDoc"));
    q.Params.ParamByName(QStringLiteral("KDoc")).SetAsInteger(kDoc);
    q.Open();
    if (!q.Eof()) {
        FDatiIvaOld->FTotImponibile = q.FieldByName(QStringLiteral("Imponibile"))->AsFloat();
        FDatiIvaOld->FTotImposta = q.FieldByName(QStringLiteral("Imposta"))->AsFloat();
    }
    q.Close();
}

void TXDatiIvaTotDoc::LeggiDatiLocali(TDataSet *DsDatiTotali)
{
    FDatiIvaNew->Clear();
    for (int i = 0; i < 10; ++i) {
        const QString codice = DsDatiTotali->FieldByName(ColonnaRiepilogoIva("IdIva", i))->AsString();
        // The first blank code ends the reading, even if later columns are filled: codes in 01, 02
        // and 04 give two lines. The trim serves this test only; the code is kept as stored.
        if (codice.trimmed().isEmpty())
            break;
        std::unique_ptr<TXIvaTotDoc> l = CreaFactory<TXIvaTotDoc>();
        l->LeggiDatiIva(codice, DsDatiTotali->FieldByName(ColonnaRiepilogoIva("Imponibile", i))->AsFloat(),
                        DsDatiTotali->FieldByName(ColonnaRiepilogoIva("Iva", i))->AsFloat());
        FDatiIvaNew->Add(std::move(l));
    }
    if (FDatiIvaNew->GetNumAliquote() == 0)
        return;
    FDatiIvaNew->FTotImponibile = DsDatiTotali->FieldByName(QStringLiteral("TotImponibile"))->AsFloat();
    FDatiIvaNew->FTotImposta = DsDatiTotali->FieldByName(QStringLiteral("TotIva"))->AsFloat();
}

bool TXDatiIvaTotDoc::ComparaDatiIvaDoc(int NDecimali)
{
    const TXElencoIvaTotDoc &nuovo = *FDatiIvaNew;
    const TXElencoIvaTotDoc &vecchio = *FDatiIvaOld;
    // A header without VAT lines has nothing to impose, so it counts as matching and the computed
    // figures stand.
    if (nuovo.GetNumAliquote() == 0)
        return true;
    if (nuovo.GetNumAliquote() != vecchio.GetNumAliquote())
        return false;
    // The stored side uses its stated totals, the header side the sum of its lines by kind, so the
    // header's own stated totals play no part.
    if (ConfrontaValori(NDecimali, vecchio.FTotImponibile, nuovo.GetSommaImponibile()) != 0 ||
        ConfrontaValori(NDecimali, vecchio.FTotImposta, nuovo.GetSommaImposta()) != 0)
        return false;
    // Lines are paired by code and amounts, not by position: the same lines in another order still
    // match.
    for (int i = 0; i < vecchio.GetNumAliquote(); ++i) {
        const TXIvaTotDoc &v = *vecchio.GetAliquotaDoc(i);
        bool trovata = false;
        for (int j = 0; j < nuovo.GetNumAliquote() && !trovata; ++j) {
            const TXIvaTotDoc &n = *nuovo.GetAliquotaDoc(j);
            trovata = StessoCodiceIva(v.FIdIva, n.FIdIva) &&
                      ConfrontaValori(NDecimali, v.FImponibile, n.FImponibile) == 0 &&
                      ConfrontaValori(NDecimali, v.FImposta, n.FImposta) == 0;
        }
        if (!trovata)
            return false;
    }
    return true;
}

bool TXDatiIvaTotDoc::ComparaDatiIvaCalc(const TKDati_TotaliDocs &DatiIva, int NDecimali)
{
    const TXElencoIvaTotDoc &nuovo = *FDatiIvaNew;
    if (nuovo.GetNumAliquote() == 0)
        return true;
    if (nuovo.GetNumAliquote() != DatiIva.MaxIva)
        return false;
    for (int i = 0; i < nuovo.GetNumAliquote(); ++i) {
        const TXIvaTotDoc &n = *nuovo.GetAliquotaDoc(i);
        bool trovata = false;
        for (int k = 0; k < DatiIva.MaxIva && !trovata; ++k) {
            const TKIva_TotaliDocs &e = DatiIva.VIva[std::size_t(k)];
            const double imponibile = n.FFlOmaggio == 2 ? e.Omaggio : e.Imponibile;
            trovata = StessoCodiceIva(n.FIdIva, e.IdIva) && ConfrontaValori(NDecimali, e.ImportoIva, n.FImposta) == 0 &&
                      ConfrontaValori(NDecimali, imponibile, n.FImponibile) == 0;
        }
        if (!trovata)
            return false;
    }
    return true;
}

void TXDatiIvaTotDoc::ScriviDatiCalcTotali(TKDati_TotaliDocs &DatiIva)
{
    const TXElencoIvaTotDoc &nuovo = *FDatiIvaNew;
    // The count is held to the size of the array so that the loop below cannot index past its end.
    const int maxIva = std::min(DatiIva.MaxIva, int(DatiIva.VIva.size()));
    for (int i = 0; i < nuovo.GetNumAliquote(); ++i) {
        const TXIvaTotDoc &n = *nuovo.GetAliquotaDoc(i);
        for (int k = 0; k < maxIva; ++k) {
            TKIva_TotaliDocs &e = DatiIva.VIva[std::size_t(k)];
            if (!StessoCodiceIva(n.FIdIva, e.IdIva))
                continue;
            double &imponibile = n.FFlOmaggio != 0 ? e.Omaggio : e.Imponibile;
            // The total moves by the difference, so this must come before the entry is
            // overwritten. An entry of 100.00 + 22.00 in a total of 122.00, against a header line
            // of 100.00 + 22.01, adds 0 here and 0.01 for the VAT, giving 122.01.
            DatiIva.TotaleDocumento += n.FImponibile - imponibile;
            imponibile = n.FImponibile;
            // The VAT of a kind 2 gift does not move the document total, but the entry still takes
            // the header's VAT below.
            if (n.FFlOmaggio != 2)
                DatiIva.TotaleDocumento += n.FImposta - e.ImportoIva;
            e.ImportoIva = n.FImposta;
        }
    }
}

// The engine's step: the caller's VAT summary, when it brought one, wins over the computed entries
// where the document's figures differ from the stored or the computed ones.
void TDMICalcoloTotaliDocs::ConfrontaRiepilogoIva(const TXParam_TotaliDocs &P)
{
    TXDatiIvaTotDoc *riepilogo = P.DatiIvaDocumento;
    if (!riepilogo)
        return;
    // A header that differs from the stored summary wins at once; this includes a document with
    // header lines and nothing stored, as the line counts differ. When the two agree, the computed
    // entries are checked as well, but only if the caller passed DSTotali, so that a recalculation
    // does not replace the VAT already stated on the document.
    if (!riepilogo->ComparaDatiIvaDoc(P.DecDivisa))
        riepilogo->ScriviDatiCalcTotali(CDati);
    else if (P.DSTotali && !riepilogo->ComparaDatiIvaCalc(CDati, P.DecDivisa))
        riepilogo->ScriviDatiCalcTotali(CDati);
}
