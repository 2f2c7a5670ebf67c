/*
 * Adds VAT lines into monthly totals, one record per year, month, VAT code, register type and
 * register number. AggiornaProgressiviIva applies a single line to the table, taking its old
 * version off and adding the new one as the mode asks. RicalcoloProgressiviIva sums a month's rows
 * in memory, writes the sums to the caller's table and compares them with the stored totals. Both
 * take their amounts from the same two functions, so a change to the arithmetic reaches both. A
 * line has a registration period and a competence period; when they differ, two records share its
 * amounts.
 */
#include "accounting/iva/progressivi_iva.h"

#include "context/routine_dataset.h"

#include "accounting/iva/date_iva.h"
#include "base/errori.h"
#include "base/formato.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/campi_letti.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"
#include "ui/cursore_attesa.h"
#include "ui/forms/messaggi.h"

#include <QDate>
#include <QHash>

#include <vector>

namespace
{

// The order of these names is also the order of the values in ValoriChiaveProgrIva and in the key
// lists built by hand further down; new records are filled by position, so a change here must be
// made in all of them.
const QString ChiaveProgrIva = QStringLiteral("Anno;Mese;IdIva;TipoRegistro;NumRegistro");
// The amounts the rebuild compares, in the table's order after the key.
const char *const ImportiProgrIva[] = {"Imponibile", "Imposta", "ImponibileInd", "ImpostaInd", "ImponibileComp",
                                       "ImpostaComp"};
// The code's attributes a record keeps a copy of.
const char *const AttributiProgrIva[] = {"DsIva",          "Aliquota",          "Indetraibilita",  "AllegatoCli",
                                         "AllegatoFor",    "FlVentilazione",    "AliqVentilaz",    "FlOmaggio",
                                         "FlTipoPlafond",  "FlLiquidazione",    "FlStImportOroArg", "FlStampaRegistro",
                                         "FlVolumeAffari", "FlProRata",         "FlTipoEsportazione",
                                         "FlTipoAcqAgricolo", "AliqCompensazione", "FlTrattamentoAgenziaViaggi"};

// A code that is not found keeps these defaults, so InLiquidazione is false and its lines are
// passed over without an error.
struct TCodiceIvaProgr {
    bool Trovato = false;
    double Aliquota = 0;
    double Indetraibilita = 0;
    int FlOmaggio = 0;
    int FlLiquidazione = 0;
    bool InLiquidazione() const { return Trovato && FlLiquidazione != 0; }
};

// A null dataset raises an error here, before it is used. One already open is left as it stands,
// with its position and its pending changes.
void ApriProgrIva(TDataSet *ds)
{
    if (!ds)
        throw EXError(QStringLiteral("Dataset non assegnato"));
    if (!ds->Active())
        ds->Open();
}

// The code's attributes with TAliquoteIva left on its record; a missing code has them all 0.
using TCodiciProgrIva = QHash<QString, TCodiceIvaProgr>;

// With a cache (the rebuild's), each code is read once.
TCodiceIvaProgr LeggiCodiceProgrIva(TDataSet *TAliquoteIva, const QString &IdIva, TCodiciProgrIva *letti = nullptr)
{
    // The cache key is in upper case because the search below also ignores case on a table already
    // positioned. A hit returns without moving TAliquoteIva, so code that needs the rate's own
    // record must locate it again, as TrovaOAccodaProgrIva does.
    if (letti) {
        const auto i = letti->constFind(IdIva.toUpper());
        if (i != letti->cend())
            return *i;
    }
    ApriProgrIva(TAliquoteIva);
    TCodiceIvaProgr c;
    // The lines of a document mostly share their code: a table already on it is not searched again.
    const auto suCodice = [&] {
        TField *f = TAliquoteIva->IsEmpty() ? nullptr : TAliquoteIva->FindField(QStringLiteral("IdIva"));
        return f && !f->IsNull() && f->AsString().compare(IdIva, Qt::CaseInsensitive) == 0;
    };
    // An empty code is never searched for. A miss is cached like a hit, so an unknown code shared
    // by many rows costs one search in the rebuild.
    if (IdIva.isEmpty() || (!suCodice() && !TAliquoteIva->Locate(QStringLiteral("IdIva"), IdIva, {}))) {
        if (letti)
            letti->insert(IdIva.toUpper(), c);
        return c;
    }
    c.Trovato = true;
    c.Aliquota = NumeroCampo(TAliquoteIva, QStringLiteral("Aliquota"));
    c.Indetraibilita = NumeroCampo(TAliquoteIva, QStringLiteral("Indetraibilita"));
    c.FlOmaggio = InteroCampo(TAliquoteIva, QStringLiteral("FlOmaggio"));
    c.FlLiquidazione = InteroCampo(TAliquoteIva, QStringLiteral("FlLiquidazione"));
    if (letti)
        letti->insert(IdIva.toUpper(), c);
    return c;
}

TXTipoDocumentoContab TipoDocProgrIva(const TRegoleProgressiviIva &R, int FlTipoDocumento)
{
    return R.TipoDocumento ? R.TipoDocumento(FlTipoDocumento) : TXTipoDocumentoContab{};
}

// Tells whether the code stays out of deferred VAT although the document type is deferred. Without
// the callback no code is excluded.
bool EsclusoDifferitaProgrIva(const TRegoleProgressiviIva &R, const TDatiIva &d, const TCodiceIvaProgr &c)
{
    return R.IvaDifferitaIdIvaEscluso &&
           R.IvaDifferitaIdIvaEscluso(d.IdIva, d.TipoRegistro, c.Aliquota, c.FlLiquidazione, c.Indetraibilita);
}

// VAT settled in the period of the line rather than at collection or by the customer.
bool EsigibileProgrIva(const TRegoleProgressiviIva &R, const TDatiIva &d, const TCodiceIvaProgr &c)
{
    // Register type 5 counts as a purchase elsewhere in this code but is refused here, so its
    // lines never get competence amounts, neither on their registration record nor on a second
    // one.
    if (d.TipoRegistro < 1 || d.TipoRegistro > 4)
        return false;
    // A deferred document type makes the line not payable in its period, unless its code is
    // excluded from deferral; an excluded code goes on to the split payment test like an ordinary
    // line.
    if (TipoDocProgrIva(R, d.FlTipoDocumento).FlDifferita && !EsclusoDifferitaProgrIva(R, d, c))
        return false;
    return !(R.IsCodiceSplitPayment && R.IsCodiceSplitPayment(d, c.FlOmaggio, c.Aliquota, c.FlLiquidazione));
}

// The time of day is dropped first. A date that cannot be converted gives a default TPeriodoIva
// instead of an error.
TPeriodoIva MeseDiDataProgrIva(TDateTime d)
{
    const QDate q = QDateDaData(DateOf(d));
    return q.isValid() ? TPeriodoIva{q.year(), q.month()} : TPeriodoIva{};
}

bool AcquistoProgrIva(const TDatiIva &d) { return d.TipoRegistro == 4 || d.TipoRegistro == 5; }
bool VenditaProgrIva(const TDatiIva &d) { return d.TipoRegistro >= 1 && d.TipoRegistro <= 3; }

// The register keeps competence amounts of its lines: sales always, purchases by the setting.
bool RegistroConCompetenzaProgrIva(const TRegoleProgressiviIva &R, const TDatiIva &d)
{
    return VenditaProgrIva(d) || (AcquistoProgrIva(d) && R.FlIvaDifferitaAcquisti);
}

// Works out the non-deductible part of the taxable amount (TI) and of the tax (VI), each rounded
// on its own. With 1000 and 220 at 40 per cent, TI is 400 and VI is 88. Sales with FlFatturaCEE
// set have none. Both results are zeroed first, so callers can subtract them without a test.
void QuotaIndetraibileProgrIva(const TRegoleProgressiviIva &R, const TDatiIva &d, const TCodiceIvaProgr &c, double &TI,
                       double &VI)
{
    TI = VI = 0;
    if ((AcquistoProgrIva(d) || (VenditaProgrIva(d) && !d.FlFatturaCEE)) && c.Indetraibilita != 0) {
        TI = Arrotonda(R.DecimaliValore, d.Imponibile * c.Indetraibilita / 100.0);
        VI = Arrotonda(R.DecimaliValore, d.Imposta * c.Indetraibilita / 100.0);
    }
}

// A null field counts as 0, so the first amount added to an empty field is kept as it is.
void SommaProgrIva(TDataSet *ds, const char *campo, double valore)
{
    TField *f = ds->FieldByName(QLatin1String(campo));
    f->SetAsFloat((f->IsNull() ? 0.0 : f->AsFloat()) + valore);
}

// A record just appended is still in insert state and must take its amounts there, before the
// single Post made by the caller.
void InModificaProgrIva(TDataSet *ds)
{
    if (ds->State() != dsEdit && ds->State() != dsInsert)
        ds->Edit();
}

QVariantList ValoriChiaveProgrIva(const TPeriodoIva &p, const TDatiIva &d)
{
    return {p.Anno, p.Mese, d.IdIva, d.TipoRegistro, d.NumRegistro};
}

// Not derived from std::exception, so the update can catch it apart from other failures. The
// message has already been shown when it is thrown, and the handler must not show another.
struct TMancaProgrIva {};

// Locates the record of the period, else raises TMancaProgrIva after telling it.
void TrovaProgrIva(TDataSet *T, const TPeriodoIva &p, const TDatiIva &d)
{
    // Used to take amounts off, where a missing record is an error: appending one would leave a
    // negative total. On success the record is left in edit and the caller must post it.
    if (!T->Locate(ChiaveProgrIva, ValoriChiaveProgrIva(p, d), {})) {
        MostraMessaggio(QStringLiteral("Errore in lettura progressivi mensili Iva: Anno <%1> Mese <%2> Tipo registro <%3> "
                                       "Serie registro <%4> Codice Iva <%5>")
                            .arg(p.Anno)
                            .arg(p.Mese)
                            .arg(d.TipoRegistro)
                            .arg(d.NumRegistro)
                            .arg(d.IdIva),
                        mtWarning, mbOK);
        throw TMancaProgrIva{};
    }
    T->Edit();
}

// Locates the record of the period or appends it with its key, its amounts at 0 and, when asked,
// the code's attributes and the register's activity.
void TrovaOAccodaProgrIva(const TRegoleProgressiviIva &R, TDataSet *T, TDataSet *TAliquoteIva, const TPeriodoIva &p,
                          const TDatiIva &d, bool FlDatiAnagrafici)
{
    // A record that exists keeps the attributes and activity it was given when it was appended;
    // they are not refreshed from the code here.
    if (T->Locate(ChiaveProgrIva, ValoriChiaveProgrIva(p, d), {})) {
        T->Edit();
        return;
    }
    T->Append();
    const QVariantList chiave = ValoriChiaveProgrIva(p, d);
    const QStringList campi = ChiaveProgrIva.split(QLatin1Char(';'));
    for (qsizetype i = 0; i < campi.size(); ++i)
        T->FieldByName(campi[i])->SetAsVariant(chiave[i]);
    // The amounts start at 0 and not null, so a record that receives nothing afterwards still
    // holds comparable numbers.
    for (const char *c : ImportiProgrIva)
        T->FieldByName(QLatin1String(c))->SetAsFloat(0);
    if (!FlDatiAnagrafici)
        return;
    // TAliquoteIva is located again because a cached read of the code may have left it elsewhere.
    // A column missing from either table, or null in the source, is passed over, so the two tables
    // need not have the same structure.
    if (TAliquoteIva->Locate(QStringLiteral("IdIva"), d.IdIva, {}))
        for (const char *c : AttributiProgrIva) {
            TField *da = TAliquoteIva->FindField(QLatin1String(c));
            TField *a = T->FindField(QLatin1String(c));
            if (da && a && !da->IsNull())
                a->SetAsVariant(da->AsVariant());
        }
    if (R.FlMultiAttIva && R.AttivitaIva)
        if (TField *a = T->FindField(QStringLiteral("IdAttivitaIva")))
            a->SetAsString(R.AttivitaIva(d.TipoRegistro, d.NumRegistro));
}

// The columns of a VAT row the rebuild reads, in the order of TCampoMovIva.
enum TCampoMovIva {
    // These values are used as positions in the list of names in CampiMovIvaProgr. For example
    // cmIdIva is 7 and IdIva is the eighth name there. A column added to one list must go in the
    // same place in the other, or every later field is read from the wrong column.
    cmAnno, cmTipoRegistro, cmNumRegistro, cmAnnoCompetenza, cmMeseCompetenza, cmDataMovimento, cmDataDocumento,
    cmIdIva, cmImponibile, cmImposta, cmIdDivisa, cmFlTipoDocumento, cmFlLibero01, cmIdConto, cmIdContoTp,
    cmIdCausale, cmKRegivaT
};
TCampiLetti CampiMovIvaProgr(TDataSet *M)
{
    return TCampiLetti(M, {QStringLiteral("Anno"), QStringLiteral("TipoRegistro"), QStringLiteral("NumRegistro"),
                           QStringLiteral("AnnoCompetenza"), QStringLiteral("MeseCompetenza"),
                           QStringLiteral("DataMovimento"), QStringLiteral("DataDocumento"), QStringLiteral("IdIva"),
                           QStringLiteral("Imponibile"), QStringLiteral("Imposta"), QStringLiteral("IdDivisa"),
                           QStringLiteral("FlTipoDocumento"), QStringLiteral("FlLibero01"), QStringLiteral("IdConto"),
                           QStringLiteral("IdContoTp"), QStringLiteral("IdCausale"), QStringLiteral("KRegivaT")});
}

// Turns the current VAT row into a line. InitValori comes first because it sets the fields that
// the row does not supply, among them FlDetrazioneIva when the block at the end does not run;
// called later it could overwrite what was read.
TDatiIva LineaDaMovIvaProgr(const TRegoleProgressiviIva &R, const TCampiLetti &M, bool mesePrec)
{
    TDatiIva d;
    d.InitValori(mesePrec);
    d.Anno = InteroCampo(M[cmAnno]);
    d.TipoRegistro = InteroCampo(M[cmTipoRegistro]);
    d.NumRegistro = InteroCampo(M[cmNumRegistro]);
    d.AnnoCompetenza = InteroCampo(M[cmAnnoCompetenza]);
    d.MeseCompetenza = InteroCampo(M[cmMeseCompetenza]);
    d.DataMovimento = DataCampo(M[cmDataMovimento]);
    d.DataDocumento = DataCampo(M[cmDataDocumento]);
    d.IdIva = TestoCampo(M[cmIdIva]);
    d.Imponibile = NumeroCampo(M[cmImponibile]);
    d.Imposta = NumeroCampo(M[cmImposta]);
    d.IdDivisa = TestoCampo(M[cmIdDivisa]);
    d.FlTipoDocumento = InteroCampo(M[cmFlTipoDocumento]);
    d.FlFatturaCEE = InteroCampo(M[cmFlLibero01]) != 0;
    d.IdConto = TestoCampo(M[cmIdConto]);
    d.IdContoTp = TestoCampo(M[cmIdContoTp]);
    d.IdCausale = TestoCampo(M[cmIdCausale]);
    d.KRegivaT = InteroCampo(M[cmKRegivaT]);
    // The deduction is asked for by KRegivaT only for register type 4, and only if the document
    // type is neither deferred nor FlTrasformaIva. A value above 1 later zeroes the line's amounts
    // through IvaInLiquidazionePeriodica.
    if (d.TipoRegistro == 4 && R.DetrazioneIvaTesta) {
        const TXTipoDocumentoContab tipo = TipoDocProgrIva(R, d.FlTipoDocumento);
        if (!tipo.FlDifferita && !tipo.FlTrasformaIva)
            d.FlDetrazioneIva = R.DetrazioneIvaTesta(d.KRegivaT);
    }
    return d;
}

// A month's record as the rebuild adds it up in memory: its key and its six amounts in the order
// of ImportiProgrIva.
struct TTotaleProgrIva {
    TPeriodoIva Periodo;
    QString IdIva;
    int TipoRegistro = 0;
    int NumRegistro = 0;
    double Importi[6] = {};
};

// The month's totals kept in memory while its rows are read, in the order first met: one write per
// record at the end instead of one per row. Codes that differ only in case are different records,
// as the caller's table compares them.
class TTotaliProgrIva {
public:
    // Returns the total for the key, creating it at zero when it is new. The reference points into
    // a vector, so the next call that adds a total may invalidate it: finish with one result
    // before asking for another.
    TTotaleProgrIva &Trova(const TPeriodoIva &p, const TDatiIva &d)
    {
        const TChiave k{p.Anno, p.Mese, d.TipoRegistro, d.NumRegistro, d.IdIva};
        const auto i = FPosizioni.constFind(k);
        if (i != FPosizioni.cend())
            return FTotali[size_t(*i)];
        // The position is the size before the push, so it must be stored first. An index is kept
        // and not a pointer because the vector moves its elements as it grows.
        FPosizioni.insert(k, qsizetype(FTotali.size()));
        FTotali.push_back({p, d.IdIva, d.TipoRegistro, d.NumRegistro});
        return FTotali.back();
    }
    const std::vector<TTotaleProgrIva> &Totali() const { return FTotali; }

private:
    struct TChiave {
        int Anno, Mese, TipoRegistro, NumRegistro;
        QString IdIva;
        bool operator==(const TChiave &) const = default;
        friend size_t qHash(const TChiave &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.Anno, k.Mese, k.TipoRegistro, k.NumRegistro, k.IdIva);
        }
    };
    std::vector<TTotaleProgrIva> FTotali;
    QHash<TChiave, qsizetype> FPosizioni;
};

// Adds each total kept in memory to the caller's record of the same key, appended when missing.
void ScriviTotaliProgrIva(const TTotaliProgrIva &memoria, TDataSet *T)
{
    // The sums are added to what the table already holds and do not replace it. The caller's table
    // must therefore start without amounts for the months being rebuilt, or they would be counted
    // on top of the old ones.
    const QStringList campi = ChiaveProgrIva.split(QLatin1Char(';'));
    for (const TTotaleProgrIva &t : memoria.Totali()) {
        const QVariantList chiave{t.Periodo.Anno, t.Periodo.Mese, t.IdIva, t.TipoRegistro, t.NumRegistro};
        if (T->Locate(ChiaveProgrIva, chiave, {})) {
            T->Edit();
        } else {
            T->Append();
            for (qsizetype i = 0; i < campi.size(); ++i)
                T->FieldByName(campi[i])->SetAsVariant(chiave[i]);
            for (const char *c : ImportiProgrIva)
                T->FieldByName(QLatin1String(c))->SetAsFloat(0);
        }
        for (int c = 0; c < 6; ++c)
            SommaProgrIva(T, ImportiProgrIva[c], t.Importi[c]);
        T->Post();
    }
}

} // namespace

// Gives the month in which the line's VAT counts. An explicit competence year and month win over
// the dates; year 2024 with month 13, or month 3 with year 0, falls through to them.
TPeriodoIva PeriodoCompetenzaProgrIva(const TDatiIva &Dati)
{
    // A competence without a real month would make a record of a month that does not exist: the
    // line's dates decide then.
    if (Dati.AnnoCompetenza != 0 && Dati.MeseCompetenza >= 1 && Dati.MeseCompetenza <= 12)
        return {Dati.AnnoCompetenza, Dati.MeseCompetenza};
    // Register type 4 and lines with FlFatturaCEE follow the registration date; the others,
    // register type 5 included, follow the document date.
    if (Dati.TipoRegistro == 4 || Dati.FlFatturaCEE)
        return MeseDiDataProgrIva(Dati.DataMovimento);
    return MeseDiDataProgrIva(Dati.DataDocumento);
}

// Tells whether a purchase registered in one month belongs to an earlier one. The date test is
// reached only by purchases whose line carries the flag and a competence year, which is why the
// flag is simply set to true in the rules passed on.
bool AcquistoMesePrecedenteProgrIva(const TRegoleProgressiviIva &R, const TDatiIva &Dati)
{
    if (!AcquistoProgrIva(Dati) || !Dati.FlCompIvaAcqMesePrec || Dati.AnnoCompetenza == 0)
        return false;
    TRegoleDateIva date;
    date.FlCompIvaAcqMesePrec = true;
    date.LiquidazioneTrimestrale = R.LiquidazioneTrimestrale;
    return TestAcquistoMesePrecedente(date, Dati.DataDocumento, Dati.DataMovimento, Dati.AnnoCompetenza,
                                      Dati.MeseCompetenza, 0);
}

// Normally the month of the registration date. For a purchase moved back it is the competence
// month, so the two periods coincide and one record takes all the amounts: registered on 10
// February with competence January, it goes entirely to January.
TPeriodoIva PeriodoRegistrazioneProgrIva(const TRegoleProgressiviIva &R, const TDatiIva &Dati)
{
    if (AcquistoMesePrecedenteProgrIva(R, Dati))
        return PeriodoCompetenzaProgrIva(Dati);
    return MeseDiDataProgrIva(Dati.DataMovimento);
}

// Register type 4 with a deduction value of 0 or 1 stays in, as does every other register type
// whatever its value. Callers zero the amounts of an excluded line and do not skip it, so its
// record is still found or created.
bool IvaInLiquidazionePeriodica(const TDatiIva &Dati) { return !(Dati.TipoRegistro == 4 && Dati.FlDetrazioneIva > 1); }

namespace
{
// The amounts of the two record updates with the code's attributes already read, in the order of
// ImportiProgrIva (the competence update's two: ImponibileComp and ImpostaComp).
void ImportiRecordProgrIva(const TRegoleProgressiviIva &R, const TDatiIva &Dati, const TCodiceIvaProgr &c, bool FlSomma,
                           bool FlCompetenza, double importi[6])
{
    // For a sale of 1000 plus 220 at 40 per cent non-deductible, counted in its own period, with
    // FlSegno 1 and FlSomma true, the six results are 600, 132, 400, 88, 600 and 132. If its
    // competence lies in another period the last two are 0 here.
    double T = Dati.Imponibile, V = Dati.Imposta;
    // Only a record that holds the line's competence takes its non-deductible part off its
    // competence amounts: taking it off the registration record of a line counted elsewhere would
    // leave that part subtracted twice.
    const bool competenza = RegistroConCompetenzaProgrIva(R, Dati) && FlCompetenza;
    double TC = competenza ? T : 0, VC = competenza ? V : 0;
    double TI, VI;
    QuotaIndetraibileProgrIva(R, Dati, c, TI, VI);
    // The rounded part is subtracted from the full amount instead of rounding the rest separately,
    // so the deductible and non-deductible parts add up to the line's amount again.
    T -= TI;
    V -= VI;
    if (competenza) {
        TC -= TI;
        VC -= VI;
    }
    const TXTipoDocumentoContab tipo = TipoDocProgrIva(R, Dati.FlTipoDocumento);
    const double segno = tipo.FlSegno;
    T *= segno, V *= segno, TI *= segno, VI *= segno, TC *= segno, VC *= segno;
    // Such a document type adds nothing to the registration amounts. Its competence amounts stay,
    // unless the code is excluded from deferral, in which case nothing is left.
    if (tipo.FlTrasformaIva) {
        T = V = TI = VI = 0;
        if (EsclusoDifferitaProgrIva(R, Dati, c))
            TC = VC = 0;
    }
    if (!IvaInLiquidazionePeriodica(Dati))
        T = V = TI = VI = TC = VC = 0;
    // Removal is the exact negation of addition, computed by the same steps. Taking a line off
    // cancels it only if it is passed with the same data and rules with which it was added.
    const double verso = FlSomma ? 1.0 : -1.0;
    importi[0] = verso * T;
    importi[1] = verso * V;
    importi[2] = verso * TI;
    importi[3] = verso * VI;
    importi[4] = verso * TC;
    importi[5] = verso * VC;
}

// The amounts for a separate competence record. There is no FlCompetenza here because the caller
// has already found that the two periods differ. A sale of 1000 plus 220 at 40 per cent gives 600
// and 132, the figures that the registration record left at 0.
void ImportiRecordProgrIvaComp(const TRegoleProgressiviIva &R, const TDatiIva &Dati, const TCodiceIvaProgr &c,
                               bool FlSomma, double importi[2])
{
    double TI, VI;
    QuotaIndetraibileProgrIva(R, Dati, c, TI, VI);
    double TC = Dati.Imponibile, VC = Dati.Imposta;
    if (RegistroConCompetenzaProgrIva(R, Dati)) {
        TC -= TI;
        VC -= VI;
    }
    const TXTipoDocumentoContab tipo = TipoDocProgrIva(R, Dati.FlTipoDocumento);
    if ((tipo.FlTrasformaIva && EsclusoDifferitaProgrIva(R, Dati, c)) || !IvaInLiquidazionePeriodica(Dati))
        TC = VC = 0;
    const double verso = (FlSomma ? 1.0 : -1.0) * tipo.FlSegno;
    importi[0] = verso * TC;
    importi[1] = verso * VC;
}

// Adds the six amounts to the current record and leaves it unposted. That lets the caller apply
// the new line and take off the old one in a single edit.
void RecordProgrIva(const TRegoleProgressiviIva &R, TDataSet *TProgrIva, const TDatiIva &Dati, const TCodiceIvaProgr &c,
                    bool FlSomma, bool FlCompetenza)
{
    double importi[6];
    ImportiRecordProgrIva(R, Dati, c, FlSomma, FlCompetenza, importi);
    InModificaProgrIva(TProgrIva);
    for (int i = 0; i < 6; ++i)
        SommaProgrIva(TProgrIva, ImportiProgrIva[i], importi[i]);
}

// Touches the two competence fields alone; the registration amounts of the same record may come
// from other lines and must stay as they are.
void RecordProgrIvaComp(const TRegoleProgressiviIva &R, TDataSet *TProgrIva, const TDatiIva &Dati,
                        const TCodiceIvaProgr &c, bool FlSomma)
{
    double importi[2];
    ImportiRecordProgrIvaComp(R, Dati, c, FlSomma, importi);
    InModificaProgrIva(TProgrIva);
    SommaProgrIva(TProgrIva, "ImponibileComp", importi[0]);
    SommaProgrIva(TProgrIva, "ImpostaComp", importi[1]);
}
} // namespace

// TProgrIva must already be on the right record, and the caller posts it. The settlement flag of
// the code is not tested here: an unknown code counts as fully deductible and its amounts are
// still added.
void AggiornaRecordProgrIva(const TRegoleProgressiviIva &R, TDataSet *TProgrIva, TDataSet *TAliquoteIva,
                            const TDatiIva &Dati, bool FlSomma, bool FlCompetenza)
{
    RecordProgrIva(R, TProgrIva, Dati, LeggiCodiceProgrIva(TAliquoteIva, Dati.IdIva), FlSomma, FlCompetenza);
}

// The same conditions hold as for AggiornaRecordProgrIva, with the table placed on the record of
// the competence period.
void AggiornaRecordProgrIvaComp(const TRegoleProgressiviIva &R, TDataSet *TProgrIva, TDataSet *TAliquoteIva,
                                const TDatiIva &Dati, bool FlSomma)
{
    RecordProgrIvaComp(R, TProgrIva, Dati, LeggiCodiceProgrIva(TAliquoteIva, Dati.IdIva), FlSomma);
}

namespace
{
// The last two digits of FlTipoAgg are the mode: 0 adds DatiNew, 1 replaces DatiOld with DatiNew,
// 2 removes DatiOld. The hundreds leave a part out: 1 the registration amounts, 2 the amounts of a
// separate competence record. So 201 is a replacement that leaves the separate competence record's
// amounts alone.
bool AggiornaProgressiviIvaCon(const TRegoleProgressiviIva &R, TDataSet *TProgrIva, TDataSet *TAliquoteIva,
                               const TDatiIva &DatiOld, const TDatiIva &DatiNew, int FlTipoAgg, TDateTime DaData,
                               TDateTime AData, bool FlDatiAnagrafici, TCodiciProgrIva *letti)
{
    // Both limits are inclusive, and 0 means no limit. The date tested is that of DatiNew in every
    // mode, a removal included, so DatiNew must carry a date even then. A line outside the limits
    // is a success with nothing written.
    if (DaData != 0 && DateOf(DatiNew.DataMovimento) < DateOf(DaData))
        return true;
    if (AData != 0 && DateOf(DatiNew.DataMovimento) > DateOf(AData))
        return true;
    try {
        const int modo = FlTipoAgg % 100;
        const int centinaia = FlTipoAgg / 100;
        ApriProgrIva(TProgrIva);
        const TPeriodoIva compOld = PeriodoCompetenzaProgrIva(DatiOld), regOld = PeriodoRegistrazioneProgrIva(R, DatiOld);
        const TPeriodoIva compNew = PeriodoCompetenzaProgrIva(DatiNew), regNew = PeriodoRegistrazioneProgrIva(R, DatiNew);
        // Tells whether the two versions belong to different records. If so, the old one is taken
        // off its own records before the new one is added; if not, both are applied to the same
        // record further down.
        const bool cambiata = DatiOld.Anno != DatiNew.Anno || DatiOld.TipoRegistro != DatiNew.TipoRegistro ||
                              DatiOld.NumRegistro != DatiNew.NumRegistro ||
                              DatiOld.IdIva.compare(DatiNew.IdIva, Qt::CaseInsensitive) != 0 ||
                              regOld.Mese != regNew.Mese || compOld.Mese != compNew.Mese;

        const TCodiceIvaProgr codOld = LeggiCodiceProgrIva(TAliquoteIva, DatiOld.IdIva, letti);
        const bool esigOld = EsigibileProgrIva(R, DatiOld, codOld);
        const bool inPeriodoOld = esigOld && compOld == regOld;
        // An old line whose code is outside the settlement is passed over, because such lines are
        // not added in the first place. A code whose flag was changed in the meantime is judged by
        // its present value.
        if (codOld.InLiquidazione() && (modo == 2 || (modo == 1 && cambiata))) {
            TrovaProgrIva(TProgrIva, regOld, DatiOld);
            if (centinaia != 1)
                RecordProgrIva(R, TProgrIva, DatiOld, codOld, false, inPeriodoOld);
            // Posted even when the hundreds leave the registration amounts out, since
            // TrovaProgrIva has already put the record in edit.
            TProgrIva->Post();
            // The competence amounts were not on the registration record, so they come off the
            // record of the competence period. A line that is not payable in its period has no
            // such record.
            if (esigOld && !inPeriodoOld) {
                TrovaProgrIva(TProgrIva, compOld, DatiOld);
                if (centinaia != 2)
                    RecordProgrIvaComp(R, TProgrIva, DatiOld, codOld, false);
                TProgrIva->Post();
            }
        }

        const TCodiceIvaProgr codNew = LeggiCodiceProgrIva(TAliquoteIva, DatiNew.IdIva, letti);
        if (codNew.InLiquidazione() && (modo == 0 || modo == 1)) {
            const bool esigNew = EsigibileProgrIva(R, DatiNew, codNew);
            const bool inPeriodoNew = esigNew && compNew == regNew;
            // The key is unchanged, so the record needs one edit: the new amounts are added and
            // the old ones taken off. A taxable amount going from 100 to 130 moves the total by
            // 30.
            const bool stessoRecord = modo == 1 && !cambiata;
            TrovaOAccodaProgrIva(R, TProgrIva, TAliquoteIva, regNew, DatiNew, FlDatiAnagrafici);
            if (centinaia != 1) {
                RecordProgrIva(R, TProgrIva, DatiNew, codNew, true, inPeriodoNew);
                if (stessoRecord)
                    RecordProgrIva(R, TProgrIva, DatiOld, codOld, false, inPeriodoOld);
            }
            TProgrIva->Post();
            if (esigNew && !inPeriodoNew) {
                TrovaOAccodaProgrIva(R, TProgrIva, TAliquoteIva, compNew, DatiNew, FlDatiAnagrafici);
                if (centinaia != 2)
                    RecordProgrIvaComp(R, TProgrIva, DatiNew, codNew, true);
                TProgrIva->Post();
            }
            // When the old line's competence was on a separate record, the subtraction above did
            // not include it, and it is taken off here. This also covers a new version that is no
            // longer payable in its period, for which no competence record was touched just
            // before.
            if (stessoRecord && esigOld && !inPeriodoOld) {
                TrovaOAccodaProgrIva(R, TProgrIva, TAliquoteIva, compOld, DatiOld, FlDatiAnagrafici);
                if (centinaia != 2)
                    RecordProgrIvaComp(R, TProgrIva, DatiOld, codOld, false);
                TProgrIva->Post();
            }
        }
        return true;
    } catch (const TMancaProgrIva &) {
        // TrovaProgrIva has already told the user which record is missing, so this branch only
        // drops the pending change and reports failure. The branch below has to show its own
        // message.
        AnnullaModificheDataSet(TProgrIva);
        return false;
    } catch (const std::exception &e) {
        AnnullaModificheDataSet(TProgrIva);
        MostraMessaggio(QStringLiteral("Errore in aggiornamento progressivi Iva. Errore: ") + TestoEccezione(e), mtWarning,
                        mbOK);
        return false;
    }
}

// The rebuild's line added to the month's totals in memory, as AggiornaProgressiviIvaCon adds an
// inserted line (FlTipoAgg centinaia * 100) to a table of records; false, told, on failure.
bool SommaLineaProgrIva(const TRegoleProgressiviIva &R, TTotaliProgrIva &totali, TDataSet *TAliquoteIva,
                        const TDatiIva &Dati, int centinaia, TCodiciProgrIva &letti)
{
    // Here centinaia is already divided, so it is 0, 1 or 2. Lines with a code outside the
    // settlement leave no record at all, unlike those whose amounts come out as zero.
    try {
        const TCodiceIvaProgr cod = LeggiCodiceProgrIva(TAliquoteIva, Dati.IdIva, &letti);
        if (!cod.InLiquidazione())
            return true;
        const TPeriodoIva comp = PeriodoCompetenzaProgrIva(Dati), reg = PeriodoRegistrazioneProgrIva(R, Dati);
        const bool esigibile = EsigibileProgrIva(R, Dati, cod);
        const bool inPeriodo = esigibile && comp == reg;
        // The record exists once the line is met, whether or not it adds to it.
        TTotaleProgrIva &t = totali.Trova(reg, Dati);
        // The reference t must be used up before the next call to Trova, which may move the totals
        // in memory.
        if (centinaia != 1) {
            double importi[6];
            ImportiRecordProgrIva(R, Dati, cod, true, inPeriodo, importi);
            for (int i = 0; i < 6; ++i)
                t.Importi[i] += importi[i];
        }
        // The competence record is created even when its amounts are left out. They arrive when
        // its own month is rebuilt, if that month is within the range.
        if (esigibile && !inPeriodo) {
            TTotaleProgrIva &c = totali.Trova(comp, Dati);
            if (centinaia != 2) {
                double importi[2];
                ImportiRecordProgrIvaComp(R, Dati, cod, true, importi);
                c.Importi[4] += importi[0];
                c.Importi[5] += importi[1];
            }
        }
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(QStringLiteral("Errore in aggiornamento progressivi Iva. Errore: ") + TestoEccezione(e), mtWarning,
                        mbOK);
        return false;
    }
}
} // namespace

// Works without a cache, so each call sees the codes as they are in the table at that moment. The
// rebuild shares its reads because codes are taken as fixed while it runs.
bool AggiornaProgressiviIva(const TRegoleProgressiviIva &R, TDataSet *TProgrIva, TDataSet *TAliquoteIva,
                            const TDatiIva &DatiOld, const TDatiIva &DatiNew, int FlTipoAgg, TDateTime DaData,
                            TDateTime AData, bool FlDatiAnagrafici)
{
    return AggiornaProgressiviIvaCon(R, TProgrIva, TAliquoteIva, DatiOld, DatiNew, FlTipoAgg, DaData, AData,
                                     FlDatiAnagrafici, nullptr);
}

// Selects the stored totals that the rebuild is compared with. Each setting removes a group of
// records from the comparison, and the inner join also drops totals whose code is no longer in
// AliquoteIva. The alias A is needed by the agricultural condition below.
QString SQLProgressiviIvaDaConfrontare(const TRegoleProgressiviIva &R, int Anno, int MeseDa, int MeseA)
{
    QStringList sql{QStringLiteral("SELECT P.* FROM ProgressiviIva P"),
                    QStringLiteral("INNER JOIN AliquoteIva A ON A.IdIva = P.IdIva"),
                    QStringLiteral("WHERE P.Anno = ") + QString::number(Anno) + QStringLiteral(" AND P.Mese >= ") +
                        QString::number(MeseDa) + QStringLiteral(" AND P.Mese <= ") + QString::number(MeseA)};
    if (R.FlCorrVentilati)
        sql << QStringLiteral(" AND NOT ( P.TipoRegistro = 3 AND P.NumRegistro = 0 )");
    if (R.IvaEditoria)
        sql << QStringLiteral(" AND NOT ( P.TipoRegistro = 1 AND P.NumRegistro = 0 AND P.IdIva IN ( SELECT IdIvaEditoriL "
                              "FROM ParsIvaEditoria WHERE IdIvaEditoriL <> '' ))");
    if (R.FlTipoAziendaAgricola)
        sql << QStringLiteral(" AND NOT ( P.TipoRegistro = 4 AND A.AliqCompensazione <> 0 ) ");
    if (!R.IdIvaAgenzieViaggio.isEmpty())
        sql << QStringLiteral(" AND NOT ( P.TipoRegistro = 3 AND P.NumRegistro = 0 AND P.IdIva = ") +
                   QuotedStrN(R.IdIvaAgenzieViaggio) + QStringLiteral(")");
    if (R.FlRegimeMargine)
        sql << QStringLiteral(" AND NOT ( P.TipoRegistro = ") + QString::number(R.TipoRegistroLiq) +
                   QStringLiteral(" AND P.IdIva IN ( SELECT DISTINCT IdIvaMargine FROM AliquoteIva WHERE IdIvaMargine <> '' ))");
    return sql.join(QLatin1Char('\n'));
}

// Returns 1 when the stored totals match the rebuilt ones, 0 when at least one differs and -1 on
// failure. With FlDef the VAT rows are also marked as counted. The rebuilt totals go to TProgIva,
// while the stored ones are read through a query opened before anything is written.
int RicalcoloProgressiviIva(const TRegoleProgressiviIva &R, TXDatabase *db, bool FlDef, TDataSet *TMovIva,
                            TDataSet *TProgIva, TDataSet *TAliquote, int Anno, int MeseDa, int MeseA)
{
    int risultato = -1;
    TCursoreAttesa clessidra;
    bool progresso = false;
    TXQuery check, temp;
    check.UsaDizionario = false;
    temp.UsaDizionario = false;
    try {
        // The checks come before any table is opened. The range lies within one year and must be
        // ascending; an empty or reversed one is refused, so the loop runs at least once and sets
        // a result.
        if (Anno < 1900 || Anno > 9999)
            throw EXError(QStringLiteral("Anno non valido per il controllo dei progressivi Iva <%1>").arg(Anno));
        if (MeseDa < 1 || MeseDa > 12 || MeseA < 1 || MeseA > 12 || MeseDa > MeseA)
            throw EXError(QStringLiteral("Mesi non validi per il controllo dei progressivi Iva <%1-%2>").arg(MeseDa).arg(MeseA));
        if (!db)
            throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
        check.SetDatabase(db);
        temp.SetDatabase(db);
        check.SetSQL(SQLProgressiviIvaDaConfrontare(R, Anno, MeseDa, MeseA));
        check.Open();
        ApriProgrIva(TMovIva);
        ApriProgrIva(TProgIva);
        ApriProgrIva(TAliquote);
        if (!FlDef) {
            // A month that rebuilds to nothing must still show its stored totals as different.
            for (check.First(); !check.Eof(); check.Next()) {
                const QVariantList chiave{InteroCampo(&check, QStringLiteral("Anno")), InteroCampo(&check, QStringLiteral("Mese")),
                                          TestoCampo(&check, QStringLiteral("IdIva")),
                                          InteroCampo(&check, QStringLiteral("TipoRegistro")),
                                          InteroCampo(&check, QStringLiteral("NumRegistro"))};
                // Appending at zero also means that a stored record with all its amounts at 0
                // compares as equal, even if no row rebuilds it.
                if (TProgIva->Locate(ChiaveProgrIva, chiave, {}))
                    continue;
                TProgIva->Append();
                const QStringList campi = ChiaveProgrIva.split(QLatin1Char(';'));
                for (qsizetype i = 0; i < campi.size(); ++i)
                    TProgIva->FieldByName(campi[i])->SetAsVariant(chiave[i]);
                for (const char *c : ImportiProgrIva)
                    TProgIva->FieldByName(QLatin1String(c))->SetAsFloat(0);
                TProgIva->Post();
            }
        }
        if (DMIBase)
            if (TXlkTable *lk = DMIBase->Lookup(QStringLiteral("lkAliquoteIva")))
                lk->Close();

        // Shared by all the months, so a code is read from the table once in the whole rebuild.
        TCodiciProgrIva codici;
        const TCampiLetti campiMov = CampiMovIvaProgr(TMovIva);
        // Goes false at the first difference, because the answer is then settled. The remaining
        // months are still rebuilt and, with FlDef, their rows are still marked.
        bool confronta = true;
        for (int mese = MeseDa; mese <= MeseA; ++mese) {
            const TDateTime primo = EncodeDate(Anno, mese, 1);
            const TDateTime ultimo = EncodeDate(Anno, mese, DaysInAMonth(Anno, mese));
            const TPeriodoIva questo{Anno, mese};
            temp.Close();
            // A row is wanted in the month of its registration date and in that of its competence.
            // It appears once in a month that meets both conditions, but twice over the range if
            // they are different months; the choice of centinaia below keeps it from being counted
            // twice.
            temp.SetSQL(QStringList{QStringLiteral("SELECT KRegiva FROM MovIva"),
                                    QStringLiteral("WHERE ( DataMovimento >= ") + db->FormatDataSQL(primo) +
                                        QStringLiteral(" AND DataMovimento <= ") + db->FormatDataSQL(ultimo) +
                                        QStringLiteral(" ) "),
                                    QStringLiteral("OR ( AnnoCompetenza = ") + QString::number(Anno) +
                                        QStringLiteral(" AND MeseCompetenza = ") + QString::number(mese) +
                                        QStringLiteral(" ) ")});
            temp.Open();
            // The previous month's progress is closed before the next one starts, so starts and
            // ends stay paired.
            if (progresso)
                Ui().ProgressoFine();
            Ui().ProgressoInizio(QStringLiteral("Controllo progressivi Iva ") + FormatDateTime(QStringLiteral("mmmm"), primo) +
                                     QStringLiteral(" ") + QString::number(Anno) + QStringLiteral(" in corso. Attendere..."),
                                 temp.RecordCount());
            progresso = true;
            int riga = 0;
            TTotaliProgrIva memoria;
            const TCampiLetti chiave(&temp, {QStringLiteral("KRegiva")});
            for (; !temp.Eof(); temp.Next()) {
                const int k = InteroCampo(chiave[0]);
                // A row selected by the query but absent from TMovIva stops the whole rebuild:
                // leaving it out would give a total that is silently too low.
                if (!TMovIva->Locate(QStringLiteral("KRegiva"), k, {}))
                    throw EXError(QStringLiteral("Errore in lettura movimento Iva <%1>").arg(k));
                if (FlDef)
                    InModificaProgrIva(TMovIva);
                TDatiIva d = LineaDaMovIvaProgr(R, campiMov, R.FlCompIvaAcqMesePrec);
                const TPeriodoIva reg = PeriodoRegistrazioneProgrIva(R, d);
                // Take a purchase registered on 10 February, with competence January, that is
                // moved back. January selects it by competence and counts it whole; February
                // selects it by date, and the test below zeroes its amounts so that they are not
                // added to January again.
                const TPeriodoIva comp = PeriodoCompetenzaProgrIva(d);
                // A purchase counted in the month before its registration is counted when its
                // competence month is rebuilt, nowhere else.
                if (AcquistoMesePrecedenteProgrIva(R, d) && !(d.AnnoCompetenza == Anno && d.MeseCompetenza == mese))
                    d.Imponibile = d.Imposta = 0;
                const TDateTime data = DateOf(d.DataMovimento);
                int centinaia;
                // Take a row registered in January with competence February. January gives 200:
                // its registration amounts are counted and the competence ones left out. February
                // gives 100 and counts the competence ones alone. When both periods are the month
                // being rebuilt the value is 0 and everything is counted at once.
                if (data >= primo && data <= ultimo)
                    centinaia = comp == questo ? 0 : 200;
                else
                    // Selected by its competence alone: its registration amounts belong here only
                    // when its registration period is this month, or they would count twice once
                    // their own month is rebuilt.
                    centinaia = reg == questo ? 0 : 100;
                if (!SommaLineaProgrIva(R, memoria, TAliquote, d, centinaia / 100, codici))
                    throw EXError(QStringLiteral("Errore in aggiornamento progressivi Iva"));
                if (FlDef) {
                    // Marked even if the line added nothing, since the flag records that the row
                    // was processed.
                    TMovIva->FieldByName(QStringLiteral("FlProgrIva"))->SetAsInteger(1);
                    TMovIva->Post();
                }
                Ui().ProgressoAvanza(++riga);
            }
            temp.Close();
            // Must come before the comparison, which reads the sums back from TProgIva. The
            // month's records are then complete: the passes over other months may meet them again
            // but add only zeros.
            ScriviTotaliProgrIva(memoria, TProgIva);
            if (confronta) {
                for (check.First(); !check.Eof(); check.Next()) {
                    if (InteroCampo(&check, QStringLiteral("Mese")) != mese)
                        continue;
                    const QVariantList chiave{InteroCampo(&check, QStringLiteral("Anno")), mese,
                                              TestoCampo(&check, QStringLiteral("IdIva")),
                                              InteroCampo(&check, QStringLiteral("TipoRegistro")),
                                              InteroCampo(&check, QStringLiteral("NumRegistro"))};
                    // A stored record with no rebuilt counterpart counts as different. The amounts
                    // are compared at DecimaliValore decimals, because sums of doubles may differ
                    // in digits that have no meaning as money.
                    bool uguale = TProgIva->Locate(ChiaveProgrIva, chiave, {});
                    for (const char *c : ImportiProgrIva) {
                        if (!uguale)
                            break;
                        uguale = ConfrontaValori(R.DecimaliValore, NumeroCampo(&check, QLatin1String(c)),
                                                 NumeroCampo(TProgIva, QLatin1String(c))) == 0;
                    }
                    if (!uguale) {
                        risultato = 0;
                        confronta = false;
                        break;
                    }
                }
            }
            // Turns the initial -1 into 1 after a month without differences. A 0 is never
            // overwritten here, so one difference decides the result for all the months unless a
            // later failure sets it back to -1.
            if (risultato == -1)
                risultato = 1;
        }
        check.Close();
    } catch (const std::exception &e) {
        // Months already found equal say nothing of the one that failed.
        risultato = -1;
        // A row or total may have been left in edit when the error was thrown; its pending change
        // is dropped before the message is shown.
        AnnullaModificheDataSet(TMovIva);
        AnnullaModificheDataSet(TProgIva);
        // The flag is cleared together with the progress, so that the check after the handler does
        // not end it a second time.
        if (progresso) {
            progresso = false;
            Ui().ProgressoFine();
        }
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
    }
    if (progresso)
        Ui().ProgressoFine();
    return risultato;
}
