/*
 * Works out which VAT period a purchase or sale belongs to when its document and its registration
 * fall in different months. The core is one lookup that turns document date, movement date and an
 * optional competence year and month into an operation date, with 0 meaning none. The purchase
 * tests, the check against the last settlement and the assigned competence dates build on that
 * result. Two further routines write competence fields into an open dataset row. Switches and
 * lookups such as the last settlement date arrive in the rules object, and callbacks that are not
 * set are tolerated.
 */
#include "accounting/iva/date_iva.h"

#include "base/errori.h"
#include "data/campi.h"
#include "data/dataset.h"

#include <QDate>

namespace
{

// All zeros stand for a missing or unreadable date, so the rules below test Anno against 0 before
// they trust the other two parts.
struct TGiornoIva {
    int Anno = 0, Mese = 0, Giorno = 0;
};

TGiornoIva ScomponiDataIva(TDateTime d)
{
    TGiornoIva g;
    const QDate q = QDateDaData(DateOf(d));
    if (q.isValid()) {
        g.Anno = q.year();
        g.Mese = q.month();
        g.Giorno = q.day();
    }
    return g;
}

// The date of (anno, mese, giorno), the month's last day when the day does not exist; 0 when the
// month does not.
TDateTime GiornoNelMeseIva(int anno, int mese, int giorno)
{
    // Rejecting month 0 here lets an empty TGiornoIva pass through as date 0 instead of reaching
    // EncodeDate.
    if (anno < 1 || anno > 9999 || mese < 1 || mese > 12)
        return 0;
    const int ultimo = DaysInAMonth(anno, mese);
    // The day is clamped into the month: 31 in April gives 30, and 0 gives 1.
    return EncodeDate(anno, mese, qBound(1, giorno, ultimo));
}

// Relies on the clamping of GiornoNelMeseIva: day 31 becomes 28, 29 or 30 where the month is
// shorter.
TDateTime UltimoDelMeseIva(int anno, int mese) { return GiornoNelMeseIva(anno, mese, 31); }

TDateTime PrimoDelMeseIva(TDateTime d)
{
    const TGiornoIva g = ScomponiDataIva(d);
    return GiornoNelMeseIva(g.Anno, g.Mese, 1);
}

// Months 1-3 give 1 and 10-12 give 4. Month 0 also gives 1, because -1 / 3 truncates to 0, so
// callers must rule out an empty date beforehand.
int TrimestreDelMese(int mese) { return (mese - 1) / 3 + 1; }

// Steps 1 and 2 of the purchase tests: the operation date X, or false when the rule cannot apply.
bool OperazioneAcquistoIva(const TRegoleDateIva &R, TDateTime DataDocumento, TDateTime DataMovimento,
                        int AAnnoCompetenza, int AMeseCompetenza, int FlFatturaCEE, TGiornoIva &X)
{
    // Three gates: the rule is switched on, the document is not flagged by FlFatturaCEE, and the
    // movement is not earlier than the start date.
    if (!R.FlCompIvaAcqMesePrec || FlFatturaCEE != 0 || DateOf(DataMovimento) < DataInizioCompetenzaMesePrecedente())
        return false;
    // A true result says only that the gates were passed. The lookup may still have returned 0,
    // which is why callers check X against the registration themselves.
    X = ScomponiDataIva(GetDataEffettuazioneOperazione(R, DataDocumento, DataMovimento, AAnnoCompetenza, AMeseCompetenza));
    return true;
}

// A missing column and a null both read as 0, which the rules take as "not given", so datasets
// without the optional columns still work. The dataset pointer itself must be checked by the
// caller.
int InteroRigaIva(TDataSet *ds, const char *nome)
{
    TField *f = ds->FindField(QLatin1String(nome));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}
TDateTime DataRigaIva(TDataSet *ds, const char *nome)
{
    TField *f = ds->FindField(QLatin1String(nome));
    return f && !f->IsNull() ? f->AsDateTime() : 0;
}
QString TestoRigaIva(TDataSet *ds, const char *nome)
{
    TField *f = ds->FindField(QLatin1String(nome));
    return f ? f->AsString() : QString();
}

} // namespace

TDateTime DataInizioCompetenzaMesePrecedente()
{
    static const TDateTime d = EncodeDate(2018, 10, 24);
    return d;
}

// Compares running month numbers, so the turn of the year needs no special case: for January 2024
// after December 2023 both sides are 24289. The 64-bit product keeps large years from overflowing.
bool TestMesePrecedente(int AnnoSucc, int MeseSucc, int AnnoPrec, int MesePrec)
{
    return qint64(AnnoSucc) * 12 + MeseSucc == qint64(AnnoPrec) * 12 + MesePrec + 1;
}

// The limit is the 15th of the second month after the quarter: 15 May, 15 August and 15 November
// for the first three. The fourth would need month 14 and so gives 0.
TDateTime DataLimiteTrimestre(int Anno, int Trimestre)
{
    const int mese = Trimestre * 3 + 2;
    if (Anno < 1 || Anno > 9999 || mese < 1 || mese > 12)
        return 0;
    return EncodeDate(Anno, mese, 15);
}

// An operation of March registered on 20 April passes, since 20 April is within 15 May; registered
// on 16 May it fails. The time of day is dropped, so the whole of the limit day counts.
bool TestTrimestrePrecedente(int AnnoReg, int MeseReg, int AnnoOp, int MeseOp, TDateTime DataMovimento)
{
    Q_UNUSED(AnnoReg);
    if (TrimestreDelMese(MeseReg) == TrimestreDelMese(MeseOp))
        return false;
    const TDateTime limite = DataLimiteTrimestre(AnnoOp, TrimestreDelMese(MeseOp));
    // A quarter without a limit (the fourth) never lends its purchases to the next one.
    return limite != 0 && DateOf(DataMovimento) <= limite;
}

// The order of the tests sets the priority: the document date wins if the registration is early
// enough, and the competence month is only a fallback. Document 28 March, registration 10 April
// gives 28 March; registration on 20 April gives it only with quarterly settlement.
TDateTime GetDataEffettuazioneOperazione(const TRegoleDateIva &R, TDateTime ADataDocumento, TDateTime ADataMovimento,
                                         int AAnnoCompetenza, int AMeseCompetenza)
{
    const TGiornoIva doc = ScomponiDataIva(ADataDocumento);
    const TGiornoIva reg = ScomponiDataIva(ADataMovimento);
    // Document and registration must share the year. A December document registered in January
    // gives 0 even when a competence month is supplied.
    if (doc.Anno != reg.Anno || doc.Anno == 0)
        return 0;
    if (reg.Giorno <= 15 && TestMesePrecedente(reg.Anno, reg.Mese, doc.Anno, doc.Mese))
        return DateOf(ADataDocumento);
    if (R.LiquidazioneTrimestrale && TestTrimestrePrecedente(reg.Anno, reg.Mese, doc.Anno, doc.Mese, ADataMovimento))
        return DateOf(ADataDocumento);
    // Only a month is known here, so its last day stands for the operation: 2024 and 2 give 29
    // February 2024.
    if (AAnnoCompetenza != 0 && AMeseCompetenza != 0)
        return UltimoDelMeseIva(AAnnoCompetenza, AMeseCompetenza);
    return 0;
}

// Date 0 passes because there is nothing to check. Any other date must fall strictly after the
// last settlement of that year, and fails if the settlement lookup is not set or returns no value.
bool ControllaDataLiquidazione(const TRegoleDateIva &R, int AAnno, TDateTime ADataTest)
{
    if (ADataTest == 0)
        return true;
    if (!R.UltimaLiquidazione)
        return false;
    const std::optional<TDateTime> ultima = R.UltimaLiquidazione(AAnno);
    return ultima && DateOf(ADataTest) > DateOf(*ultima);
}

// Both values at 0 mean no competence was given and pass; just one at 0 is an incomplete period
// and fails, as no month end can be built. The month's last day is what gets compared with the
// settlement.
bool ControllaDataLiquidazione(const TRegoleDateIva &R, int AAnno, int AAnnoCompetenza, int AMeseCompetenza)
{
    if (AAnnoCompetenza == 0 && AMeseCompetenza == 0)
        return true;
    const TDateTime fine = UltimoDelMeseIva(AAnnoCompetenza, AMeseCompetenza);
    return fine != 0 && ControllaDataLiquidazione(R, AAnno, fine);
}

// A result of 0 covers two cases callers cannot tell apart: no operation date was found, or it
// falls in a period already settled.
TDateTime AssegnaDataEffettuazioneOperazione(const TRegoleDateIva &R, TDateTime ADataDocumento,
                                             TDateTime ADataMovimento, int AAnnoCompetenza, int AMeseCompetenza)
{
    const TDateTime x =
        GetDataEffettuazioneOperazione(R, ADataDocumento, ADataMovimento, AAnnoCompetenza, AMeseCompetenza);
    if (!ControllaDataLiquidazione(R, ScomponiDataIva(x).Anno, x))
        return 0;
    return x;
}

// The date tested is the operation date, not always the document's. Document 5 February,
// registration 10 April and competence 3 of the same year give 31 March, which passes as the month
// before.
bool TestAcquistoMesePrecedente(const TRegoleDateIva &R, TDateTime DataDocumento, TDateTime DataMovimento,
                                int AAnnoCompetenza, int AMeseCompetenza, int FlFatturaCEE)
{
    TGiornoIva x;
    if (!OperazioneAcquistoIva(R, DataDocumento, DataMovimento, AAnnoCompetenza, AMeseCompetenza, FlFatturaCEE, x))
        return false;
    const TGiornoIva reg = ScomponiDataIva(DataMovimento);
    if (reg.Anno == x.Anno && reg.Giorno <= 15 && TestMesePrecedente(reg.Anno, reg.Mese, x.Anno, x.Mese))
        return true;
    return R.LiquidazioneTrimestrale && x.Anno != 0 &&
           TestTrimestrePrecedente(reg.Anno, reg.Mese, x.Anno, x.Mese, DataMovimento);
}

// Does not ask for quarterly settlement itself, but the flag still matters through the operation
// date, which may rest on it.
bool TestAcquistoTrimestrePrecedente(const TRegoleDateIva &R, TDateTime DataDocumento, TDateTime DataMovimento,
                                     int AAnnoCompetenza, int AMeseCompetenza, int FlFatturaCEE)
{
    TGiornoIva x;
    if (!OperazioneAcquistoIva(R, DataDocumento, DataMovimento, AAnnoCompetenza, AMeseCompetenza, FlFatturaCEE, x))
        return false;
    const TGiornoIva reg = ScomponiDataIva(DataMovimento);
    return x.Anno != 0 && TestTrimestrePrecedente(reg.Anno, reg.Mese, x.Anno, x.Mese, DataMovimento);
}

// Only documents from 2017 on qualify. An unreadable document date has year 0 and so fails as
// well.
bool TestAcquistoAnnoPrecedente(TDateTime DataDocumento, TDateTime DataMovimento)
{
    const int anno = ScomponiDataIva(DataDocumento).Anno;
    return anno > 2016 && anno < ScomponiDataIva(DataMovimento).Anno;
}

// Anno and Mese are written only on success, so the caller's values survive a false result.
bool CompetenzaAcquistiPerDocumento(const TRegoleDateIva &R, TDateTime DataDocumento, TDateTime DataMovimento,
                                    int AnnoCompetenza, int MeseCompetenza, int &Anno, int &Mese)
{
    const TDateTime x =
        GetDataEffettuazioneOperazione(R, DataDocumento, DataMovimento, AnnoCompetenza, MeseCompetenza);
    const TGiornoIva g = ScomponiDataIva(x);
    if (x == 0 || g.Anno == 0 || !ControllaDataLiquidazione(R, g.Anno, x))
        return false;
    Anno = g.Anno;
    Mese = g.Mese;
    return true;
}

void ImpostaCompetenzaAcquistiPerDocumento(const TRegoleDateIva &R, TDataSet *TTestaIva, TDateTime ADataMovimento)
{
    // Fields can be written only while the row is being edited or inserted. The caller opens that
    // state and posts the row; here nothing is posted.
    if (!TTestaIva || (TTestaIva->State() != dsEdit && TTestaIva->State() != dsInsert))
        return;
    TField *anno = TTestaIva->FindField(QStringLiteral("AnnoCompetenza"));
    TField *mese = TTestaIva->FindField(QStringLiteral("MeseCompetenza"));
    if (!anno || !mese)
        return;
    int a = 0, m = 0;
    // The row's present competence goes in as the fallback, so a period already entered yields the
    // same month again unless the document date takes precedence.
    if (CompetenzaAcquistiPerDocumento(R, DataRigaIva(TTestaIva, "DataDocumento"), ADataMovimento,
                                       InteroRigaIva(TTestaIva, "AnnoCompetenza"), InteroRigaIva(TTestaIva, "MeseCompetenza"), a,
                                       m)) {
        anno->SetAsInteger(a);
        mese->SetAsInteger(m);
    }
}

// Gives the first day of the document's month, or the movement date unchanged when a condition
// fails. Document 28 March and registration 10 April give 1 March, provided that March is not yet
// settled.
TDateTime AssegnaDataCompetenzaAcquisti(const TRegoleDateIva &R, TDateTime ADataDocumento, TDateTime ADataMovimento,
                                        int AAnnoCompetenza, int AMeseCompetenza, int AFlFatturaCEE)
{
    if (!R.FlCompIvaAcqMesePrec || R.FlCompetenzaContDaIVAAcq == 0 || ADataDocumento <= 0)
        return ADataMovimento;
    int cee = AFlFatturaCEE;
    if (AFlFatturaCEE != 0) {
        if (R.FlCompetenzaContDaIVAAcq != 2)
            return ADataMovimento;
        // Value 2 extends the rule to flagged documents. The flag must be zeroed, since the
        // purchase test refuses any other value.
        cee = 0;
    }
    // Competence is passed as 0, 0 so that only the document date can satisfy the test; a
    // competence month alone does not move the date.
    if (TestAcquistoMesePrecedente(R, ADataDocumento, ADataMovimento, 0, 0, cee)) {
        const TDateTime d =
            AssegnaDataEffettuazioneOperazione(R, ADataDocumento, ADataMovimento, AAnnoCompetenza, AMeseCompetenza);
        if (d > 0)
            return PrimoDelMeseIva(d);
    }
    return ADataMovimento;
}

// Unlike purchases, there is no start date or FlFatturaCEE gate, and a competence month alone is
// enough: with 2024 and 2 the result can be 1 February 2024.
TDateTime AssegnaDataCompetenzaVendite(const TRegoleDateIva &R, TDateTime ADataDocumento, TDateTime ADataMovimento,
                                       int AAnnoCompetenza, int AMeseCompetenza)
{
    if (!R.FlCompetenzaContDaIVAVen)
        return ADataMovimento;
    const TDateTime d =
        AssegnaDataEffettuazioneOperazione(R, ADataDocumento, ADataMovimento, AAnnoCompetenza, AMeseCompetenza);
    return d > 0 ? PrimoDelMeseIva(d) : ADataMovimento;
}

void SpostaMesePerGiorni(int &Anno, int &Mese, int giorni)
{
    if (giorni <= 0)
        return;
    // Days become months of 30, rounded up: 30 gives 1, 31 gives 2.
    const qint64 mesi = (qint64(giorni) + 29) / 30;
    // The month is made zero-based so that division and remainder split it cleanly. November 2023
    // plus 60 days is 24288, that is year 2024, remainder 0, January.
    const qint64 indice = qint64(Anno) * 12 + (Mese - 1) + mesi;
    Anno = int(indice / 12);
    Mese = int(indice % 12) + 1;
}

void CalcolaDataCompetenzaIva(const TRegoleDateIva &R, TDataSet *DataSet)
{
    if (!DataSet)
        return;
    try {
        TField *competenza = DataSet->FindField(QStringLiteral("DataCompetenza"));
        if (!competenza)
            return;
        const int tipo = InteroRigaIva(DataSet, "TipoRegistro");
        const TDateTime documento = DataRigaIva(DataSet, "DataDocumento");
        const TDateTime movimento = DataRigaIva(DataSet, "DataMovimento");
        const int annoComp = InteroRigaIva(DataSet, "AnnoCompetenza");
        const int meseComp = InteroRigaIva(DataSet, "MeseCompetenza");
        // For these two register types the field is always settled one way or the other: a date if
        // the purchase test passes with a full competence period, otherwise cleared, so no stale
        // date remains.
        if (tipo == 4 || tipo == 5) {
            TDateTime nuova = 0;
            if (annoComp > 0 && meseComp > 0 &&
                TestAcquistoMesePrecedente(R, documento, movimento, annoComp, meseComp, 0))
                nuova = GetDataEffettuazioneOperazione(R, documento, movimento, annoComp, meseComp);
            if (nuova > 0)
                competenza->SetAsDateTime(nuova);
            else
                competenza->Clear();
            return;
        }
        if (tipo != 1 && tipo != 2)
            return;
        const int cee = InteroRigaIva(DataSet, "FlLibero01");
        if (cee == 1) {
            competenza->SetAsDateTime(movimento);
            return;
        }
        if (cee != 0)
            return;
        const TGiornoIva doc = ScomponiDataIva(documento);
        // A given period takes precedence over the deferral by days and ends the work. The
        // document's day is kept where it exists: 31 January with competence February 2023 gives
        // 28 February.
        if (documento > 0 && annoComp > 0 && meseComp > 0) {
            const TDateTime d = GiornoNelMeseIva(annoComp, meseComp, doc.Giorno);
            if (d > 0)
                competenza->SetAsDateTime(d);
            return;
        }
        if (!R.FlStRegistroComp || !R.TipoDifferito || !R.TipoDifferito(InteroRigaIva(DataSet, "FlTipoDocumento")))
            return;
        const std::optional<int> giorni = R.PerCompetenza ? R.PerCompetenza(TestoRigaIva(DataSet, "IdIva").trimmed())
                                                          : std::optional<int>();
        if (!giorni || doc.Anno == 0)
            return;
        // Zero days is a valid answer meaning the document date itself, distinct from no answer,
        // which leaves the field alone.
        if (*giorni == 0) {
            competenza->SetAsDateTime(DateOf(documento));
            return;
        }
        int a = doc.Anno, m = doc.Mese;
        SpostaMesePerGiorni(a, m, *giorni);
        const TDateTime d = GiornoNelMeseIva(a, m, doc.Giorno);
        if (d > 0)
            competenza->SetAsDateTime(d);
    } catch (const std::exception &) {
        // The line keeps what it had.
    }
}

// Writes the caller's default period unless the VAT code carries a positive number of days and the
// document type is neither deferred nor transforming. Then the months are counted from the
// movement date: 20 November 2023 with 60 days gives January 2024.
void CalcolaPeriodoCompetenzaIva(const TRegoleDateIva &R, TDataSet *DataSet, int AnnoD, int MeseD)
{
    if (!DataSet)
        return;
    try {
        TField *anno = DataSet->FindField(QStringLiteral("AnnoCompetenza"));
        TField *mese = DataSet->FindField(QStringLiteral("MeseCompetenza"));
        if (!anno || !mese)
            return;
        int a = AnnoD, m = MeseD;
        const std::optional<int> giorni = R.PerCompetenza ? R.PerCompetenza(TestoRigaIva(DataSet, "IdIva").trimmed())
                                                          : std::optional<int>();
        const int tipoDoc = InteroRigaIva(DataSet, "FlTipoDocumento");
        const TGiornoIva reg = ScomponiDataIva(DataRigaIva(DataSet, "DataMovimento"));
        if (giorni && *giorni > 0 && reg.Anno != 0 && !(R.TipoDifferito && R.TipoDifferito(tipoDoc)) &&
            !(R.TipoTrasformaIva && R.TipoTrasformaIva(tipoDoc))) {
            a = reg.Anno;
            m = reg.Mese;
            SpostaMesePerGiorni(a, m, *giorni);
        }
        anno->SetAsInteger(a);
        mese->SetAsInteger(m);
    } catch (const std::exception &) {
    }
}

// Any value outside 1 to 3, 0 included, reads as the ordinary current-year deduction.
QString FlDetrazioneIvaTesto(int FlDetrazioneIva)
{
    switch (FlDetrazioneIva) {
    case 1:
        return QStringLiteral("Detrazione in liquidazione (esigibilità anno prec.)");
    case 2:
        return QStringLiteral("Detrazione in dichiarazione");
    case 3:
        return QStringLiteral("Detrazione non operata");
    default:
        return QStringLiteral("Detrazione in liquidazione (esigibilità anno corr.)");
    }
}
