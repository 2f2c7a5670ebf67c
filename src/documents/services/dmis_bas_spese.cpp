// The expense engine of the sales documents: the expenses associated with a document, the value of
// each from its fixed amount, percentage and bands, the head expenses and the expense rows written
// from them, the re-check of a document created by fulfilment, the removal of generated expense
// rows, and the recount of a row's packages. Nothing is caught: a failure of the database or of the
// caller's datasets reaches the caller.
#include "documents/services/dmis_bas.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sbas01.h"
#include "context/config/config_sbas03.h"
#include "context/dmi_databases.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "documents/services/righe_generate.h"
#include "documents/services/spese_doc.h"

#include <QDate>
#include <QVariant>

namespace
{
// The associations of a document's expenses, most specific first: an empty code, a destination 0
// and a kind -1 stand for any, so they sort after the set ones.
const QString SQLLeggiSpeseAss = QStringLiteral(
    "SELECT A.IdSpesa, S.FlTipoSpesa, S.IdVoceSpesaGen, A.FlForzaCalcolo, A.FlDocDaEvasione\n"
    "FROM SPEAssSpese A\n"
    " INNER JOIN SPECfgSpese S ON S.IdSpesa = A.IdSpesa\n"
    "WHERE ( A.IdSpedizione = :IdSpedizione OR A.IdSpedizione = '' )\n"
    " AND ( A.IdZonaConsegna = :IdZonaConsegna OR A.IdZonaConsegna = '' )\n"
    " AND A.IdContoTp = :IdContoTp\n"
    " AND ( A.IdConto = :IdConto OR A.IdConto = '' )\n"
    " AND ( A.IdDestinazione = :IdDestinazione OR A.IdDestinazione = 0 )\n"
    " AND ( A.FlTipoDocumento = :FlTipoDocumento OR A.FlTipoDocumento = -1 )\n"
    " AND ( A.IdCausale = '' OR A.FlTipoDocumento = -1 OR A.IdCausale = :IdCausale )\n"
    " AND A.DataInizio <= :DataElab AND A.DataFine >= :DataElab\n"
    "ORDER BY A.IdSpedizione DESC, A.IdZonaConsegna DESC, A.IdContoTp, A.IdConto DESC, A.IdDestinazione DESC,\n"
    " A.FlTipoDocumento DESC, A.IdCausale DESC, A.DataFine, A.DataInizio, S.FlTipoSpesa, A.NumOrdine, S.IdVoceSpesaGen");

const QString SQLLeggiCfgSpese = QStringLiteral(
    "SELECT IdSpesa, DsSpesa, FlTipoSpesa, IdVoceSpesaGen, Importo, Percentuale, FlApplPerc, FlForzaCalcolo,\n"
    " FlDocDaEvasione\nFROM SPECfgSpese\nWHERE IdSpesa = :IdSpesa");

// The bands that match are added together by GetValoreSpesa, so this order fixes the sequence of
// the sum and does not choose a winner.
const QString SQLLeggiCfgSpeseD = QStringLiteral(
    "SELECT FlTipoScaglione, ValoreMin, ValoreMax, Importo, Percentuale, FlApplPerc\nFROM SPECfgSpeseD\n"
    "WHERE IdSpesa = :IdSpesa\nORDER BY FlTipoScaglione, ValoreMin, ValoreMax");

// Runs one of the statements above on a dataset of the module. The callback fills the parameters
// between setting the text and opening, because they have to exist before they can be given a
// value and must hold it before the query runs.
void ApriSpese(TXSQLDataSet *q, const QString &sql, const std::function<void(TParams &)> &valori)
{
    // The dataset may still be open from an earlier use, and its statement has to be replaced
    // while it is closed.
    q->Close();
    q->SetCommandText(sql);
    valori(q->Params);
    q->Open();
}

// Closes the dataset when the scope ends, by a normal end, an early return or an exception. It is
// declared right after ApriSpese, so the rows stay readable for the rest of the block. It does not
// own the dataset.
struct TChiudiSpese {
    TXSQLDataSet *Q;
    ~TChiudiSpese() { Q->Close(); }
};

// The TipoRigo value that marks an expense row. Generation writes it and removal filters on it, so
// both must take it from here; changing the setting leaves rows written under the old value out of
// the reach of EliminaRigheSpese. Without a company configuration it is 62.
int TipoRigoSpese() { return ConfigDitta ? ConfigDitta->SBAS01().TipoRigoSPE() : 62; }

// The measure a band of the type tests, and the decimals it is compared at; false for a type no
// band applies to.
bool MisuraScaglione(const tParamCalcolaSpese &p, int tipo, double &misura, int &decimali)
{
    // Amounts are compared at the decimals set for values; the weight, package and volume cases
    // below replace this with their own precision.
    decimali = Formati().GetDecimali(fnValoreIT);
    switch (tipo) {
    case 0: misura = p.CvlDocumento; return true;
    case 1: misura = p.CvlImponibile; return true;
    case 2: misura = p.CvlMerceLordo; return true;
    case 3: misura = p.CvlMerceNetto; return true;
    case 4: misura = p.PesoLordo; decimali = 3; return true;
    case 5: misura = p.PesoNetto; decimali = 3; return true;
    case 6: misura = p.NumeroColli; decimali = 0; return true;
    case 7: misura = p.TotaleVolume; decimali = 6; return true;
    default: return false;
    }
}

// The head field of a head expense's type; empty for a type written nowhere.
QString CampoSpesaTesta(int tipo)
{
    // Type 9 also falls in the default: it is the expense that becomes a document row, handled by
    // GeneraRigheSpese, and has no field in the head.
    switch (tipo) {
    case 0: return QStringLiteral("SpeseTrasporto");
    case 1: return QStringLiteral("SpeseImballo");
    case 2: return QStringLiteral("SpeseIncasso");
    default: return QString();
    }
}

// Makes the head writable without disturbing an edit or insert already under way. Neither
// ControllaSpese nor GeneraSpeseTesta posts the head, so their changes stay pending for the
// caller.
void InModificaSpese(TDataSet *ds)
{
    if (ds->State() != dsEdit && ds->State() != dsInsert)
        ds->Edit();
}

struct TTabellaSpese {
    QString Tabella;
    QString FiltroTipo; // keeps the rows that came from other documents
};

// The work table of a kind's rows; empty for the kinds the expense rows do not serve.
TTabellaSpese TabellaSpese(int tipo)
{
    // Each filter begins with AND because it is appended to a WHERE clause that already has
    // conditions. A row is touched only if its link fields are all 0; one with KOrdineR = 15, for
    // instance, came from an order and is left alone.
    switch (tipo) {
    case 0:
        return {QStringLiteral("t_RigheBolleCli"),
                QStringLiteral(" AND KOrdineR = 0 AND KPackingR = 0 AND KFatturaR = 0 AND KOffertaR = 0 AND KPrelieviR = 0 "
                               "AND KMovRie = 0 AND KBollaR = 0 AND KOrdineRifR = 0")};
    case 1:
        return {QStringLiteral("t_RigheFattCli"),
                QStringLiteral(" AND KOrdineR = 0 AND KPackingR = 0 AND KFatturaR = 0 AND KOffertaR = 0 AND KPrelieviR = 0 "
                               "AND KRicevutaT = 0 AND KParcellaR = 0 AND KMovRie = 0 AND KBolleCliT = 0 AND KOrdineRifR = 0")};
    case 2: return {QStringLiteral("t_RigheOrdCli"), QStringLiteral(" AND KOrdineRigo = 0 AND KOffertaR = 0")};
    // An empty table name makes TestiEliminaRigheSpese return no statements, so removal does
    // nothing for these kinds, while GeneraRigheSpese raises through ChiaviSpese.
    case 4: return {QStringLiteral("t_RigheOffCli"), QString()};
    default: return {};
    }
}

// Finds the database that holds the work tables: the one in DMIDataBases when it is set, otherwise
// the session's LocalDatabase. With neither it raises, so a removal is not silently skipped.
TXDatabase *DatabaseLocaleSpese()
{
    if (DMIDataBases && DMIDataBases->KDBTemp)
        return DMIDataBases->KDBTemp;
    if (TXDatabase *db = ZEVSession().GetDatabase(QStringLiteral("LocalDatabase")))
        return db;
    throw EXError(QStringLiteral("Database locale dei documenti non disponibile"));
}

// The key and quantity fields of a kind the expense rows serve; raises for the others.
const TTipoDocRigheGenerate &ChiaviSpese(int tipo)
{
    // The kinds accepted here must stay the same as those TabellaSpese gives a table for; a kind
    // added to one only could have rows generated that are never removed, or the reverse.
    const TTipoDocRigheGenerate *t = tipo == 0 || tipo == 1 || tipo == 2 || tipo == 4 ? TipoDocRigheGenerate(tipo) : nullptr;
    if (!t)
        throw EXError(QStringLiteral("Tipo documento %1 non gestito nelle righe spese").arg(tipo));
    return *t;
}

// A text into a field that may be shorter: what it can hold.
void ScriviTestoSpese(TDataSet *ds, const QString &campo, const QString &testo)
{
    TField *f = ds->FieldByName(campo);
    // A Size of 0 is taken as no limit. With a Size of 20, a text of 25 characters keeps its first
    // 20.
    f->SetAsString(f->Size() > 0 && testo.size() > f->Size() ? testo.left(f->Size()) : testo);
}

} // namespace

// The statements of EliminaRigheSpese, DELETE of the new rows then UPDATE of the stored ones; empty
// for a kind without expense rows.
QStringList TDMISBas::TestiEliminaRigheSpese(int ATipoDocumento, const QString &AIdVoceSpesaGen)
{
    const TTabellaSpese t = TabellaSpese(ATipoDocumento);
    if (t.Tabella.isEmpty())
        return {};
    const QString tipoRigo = QString::number(TipoRigoSpese());
    // Without a code the statements cover the expense rows of every code, but still leave out rows
    // whose DsCodProdotto is empty. With a code they cover that one alone.
    const QString voce = AIdVoceSpesaGen.isEmpty() ? QStringLiteral(" AND DsCodProdotto <> '' ")
                                                   : QStringLiteral(" AND DsCodProdotto = ") + QuotedStrN(AIdVoceSpesaGen);
    // The two states call for different treatment: a row in state 2 is deleted outright, while one
    // below 2 stays in the table marked 3. Rows already at 3 match neither statement, so running
    // the pair twice has no further effect.
    return {QStringLiteral("DELETE FROM ") + t.Tabella + QStringLiteral(" WHERE Stato = 2 AND TipoRigo = ") + tipoRigo + voce +
                t.FiltroTipo,
            QStringLiteral("UPDATE ") + t.Tabella + QStringLiteral(" SET Stato = 3 WHERE Stato < 2 AND TipoRigo = ") + tipoRigo +
                voce + t.FiltroTipo};
}

// Appends the expenses that apply to the document to the caller's list, which is not emptied
// first. The list keeps the query's order, from the most specific association to the most general,
// and the later methods work through it in that order.
void TDMISBas::LeggiSpeseDocumenti(TXElencoSpeseDoc *ElencoSpese, const tParamCalcolaSpese &AParCalcolaSpese)
{
    if (!ElencoSpese)
        throw EXError(QStringLiteral("Elenco spese non indicato"));
    const tParamCalcolaSpese &p = AParCalcolaSpese;
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLLeggiSpeseAss"));
    // IdContoTp has no value standing for any and must match exactly. An association with document
    // kind -1 passes whatever its IdCausale, and both ends of the validity period are included:
    // one ending on the document's date still applies.
    ApriSpese(q, SQLLeggiSpeseAss, [&](TParams &par) {
        par.ParamByName(QStringLiteral("IdSpedizione")).SetAsString(p.IdSpedizione);
        par.ParamByName(QStringLiteral("IdZonaConsegna")).SetAsString(p.IdZonaConsegna);
        par.ParamByName(QStringLiteral("IdContoTp")).SetAsString(p.IdContoTp);
        par.ParamByName(QStringLiteral("IdConto")).SetAsString(p.IdConto);
        par.ParamByName(QStringLiteral("IdDestinazione")).SetAsInteger(p.IdDestinazione);
        par.ParamByName(QStringLiteral("FlTipoDocumento")).SetAsInteger(p.FlTipoDocumento);
        par.ParamByName(QStringLiteral("IdCausale")).SetAsString(p.IdCausale);
        par.ParamByName(QStringLiteral("DataElab")).SetAsDateTime(p.DataDocumento);
    });
    TChiudiSpese chiudi{q};
    const int tipoRigo = TipoRigoSpese();
    for (; !q->Eof(); q->Next()) {
        // A row expense needs a row type to be written with and a code to look up in
        // lkVociRecupero. Lacking either it could not be generated, so it does not enter the list.
        if (InteroCampo(q, QStringLiteral("FlTipoSpesa")) == 9 &&
            (tipoRigo == 0 || TestoCampo(q, QStringLiteral("IdVoceSpesaGen")).isEmpty()))
            continue;
        std::unique_ptr<TXSpesaDoc> spesa = CreaFactory<TXSpesaDoc>();
        // The expense is filled from the current record, so this has to come before the loop moves
        // on; the list then takes ownership of the object.
        spesa->SetByDataSet(q);
        ElencoSpese->Add(std::move(spesa));
    }
}

// Applies a percentage to the total that FlApplPerc selects. The Tot fields used here are distinct
// from the Cvl fields that MisuraScaglione tests the bands on. The result is not rounded: with a
// total of 250 and 4 percent it is 10, and GetValoreSpesa rounds once after adding everything.
double TDMISBas::CalcolaPercentualeSpesa(const tParamCalcolaSpese &Par, int FlApplPerc, double Percentuale)
{
    double totale = 0;
    switch (FlApplPerc) {
    case 0: totale = Par.TotDocumento; break;
    case 1: totale = Par.TotImponibile; break;
    case 2: totale = Par.TotMerceLordo; break;
    case 3: totale = Par.TotMerceNetto; break;
    default: return 0;
    }
    // Both are compared at six decimals, so a residue smaller than that counts as zero and
    // produces no expense.
    if (ConfrontaValori(6, Percentuale, 0) == 0 || ConfrontaValori(6, totale, 0) == 0)
        return 0;
    return totale * Percentuale / 100;
}

// Adds the fixed amount, the percentage and every matching band, then rounds to the document
// currency's decimals. For example, 5 fixed plus 2 percent of 300 gives 11, and a matching band
// with an amount of 3 brings it to 14. An expense that is not configured is worth 0, which the
// callers treat as nothing to write.
double TDMISBas::GetValoreSpesa(const QString &AIdSpesa, const tParamCalcolaSpese &ParCalcolaSpese)
{
    double valore = 0;
    {
        TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLLeggiCfgSpese"));
        ApriSpese(q, SQLLeggiCfgSpese,
                  [&](TParams &par) { par.ParamByName(QStringLiteral("IdSpesa")).SetAsString(AIdSpesa); });
        TChiudiSpese chiudi{q};
        if (q->Eof())
            return 0;
        valore = NumeroCampo(q, QStringLiteral("Importo")) +
                 CalcolaPercentualeSpesa(ParCalcolaSpese, InteroCampo(q, QStringLiteral("FlApplPerc")),
                                         NumeroCampo(q, QStringLiteral("Percentuale")));
    }
    TXSQLDataSet *d = FDataSet->SQL(QStringLiteral("XSQLLeggiCfgSpeseD"));
    ApriSpese(d, SQLLeggiCfgSpeseD,
              [&](TParams &par) { par.ParamByName(QStringLiteral("IdSpesa")).SetAsString(AIdSpesa); });
    TChiudiSpese chiudi{d};
    // The search does not stop at the first match: bands on different measures, such as weight and
    // volume, can each contribute. With bands 0 to 100 and 100 to 200, a measure of 100 falls in
    // the first only, and a measure of 0 falls in neither because the lower edge is excluded.
    for (; !d->Eof(); d->Next()) {
        double misura = 0;
        int decimali = 0;
        if (!MisuraScaglione(ParCalcolaSpese, InteroCampo(d, QStringLiteral("FlTipoScaglione")), misura, decimali))
            continue;
        // Exclusive below, inclusive above, so that adjoining bands share no edge.
        if (ConfrontaValori(decimali, NumeroCampo(d, QStringLiteral("ValoreMin")), misura) < 0 &&
            ConfrontaValori(decimali, misura, NumeroCampo(d, QStringLiteral("ValoreMax"))) <= 0)
            valore += NumeroCampo(d, QStringLiteral("Importo")) +
                      CalcolaPercentualeSpesa(ParCalcolaSpese, InteroCampo(d, QStringLiteral("FlApplPerc")),
                                              NumeroCampo(d, QStringLiteral("Percentuale")));
    }
    // Rounding comes once, at the end; rounding each part instead could shift the total by a unit
    // of the last decimal.
    return Arrotonda(ParCalcolaSpese.NumDecDivisa, valore);
}

// Acts on the work tables directly through SQL and not through the caller's row dataset, which is
// not refreshed here. ControllaSpese reports the removal in its return value.
void TDMISBas::EliminaRigheSpese(int ATipoDocumento, const QString &AIdVoceSpesaGen)
{
    const QStringList testi = TestiEliminaRigheSpese(ATipoDocumento, AIdVoceSpesaGen);
    if (testi.isEmpty())
        return;
    TXDatabase *db = DatabaseLocaleSpese();
    for (const QString &sql : testi)
        db->ExecuteDirect(sql);
}

// Trims the list to the expenses that are to be calculated, and clears what they will replace. It
// belongs before GeneraSpeseTesta and GeneraRigheSpese, which process whatever is left in the
// list. True means that a head field was zeroed or a removal of rows was run, not that rows were
// actually found.
bool TDMISBas::ControllaSpese(TXElencoSpeseDoc *ElencoSpese, const tParamCalcolaSpese &AParCalcolaSpese,
                              TDataSet *ADsTesta)
{
    if (!ElencoSpese || !ADsTesta)
        throw EXError(QStringLiteral("Elenco spese o testata documento non indicati"));
    const tParamCalcolaSpese &p = AParCalcolaSpese;
    bool cambiato = false;
    bool primaRiga = true;
    bool rigaTenuta = false;
    int i = 0;
    while (i < ElencoSpese->GetCount()) {
        const TXSpesaDoc *s = ElencoSpese->GetSpesaDoc(i);
        // Which flag counts depends on how the document came about: FFlForzaEvasi for one created
        // by fulfilment, FFlForzaCalcolo for the others. In a fulfilled document only forced
        // expenses survive, of either sort.
        const bool forzata = (s->FFlForzaEvasi && p.DocEvade) || (s->FFlForzaCalcolo && !p.DocEvade);
        bool tieni = forzata;
        if (s->FFlTipoSpesa == 9) {
            // The removal covers the rows of all codes, so once is enough. The flag also keeps it
            // from being repeated when the scan below restarts from the beginning.
            if (primaRiga) {
                primaRiga = false;
                if (p.FlEliminaRigheSG) {
                    EliminaRigheSpese(p.FlTipoDocumento, QString());
                    cambiato = true;
                }
            }
            // A row expense stays in the list only when forced, since its tieni is not changed
            // after the initial value.
            rigaTenuta = rigaTenuta || forzata;
        } else {
            const QString campo = CampoSpesaTesta(s->FFlTipoSpesa);
            // A type without a head field counts as zero, so the block that writes the field is
            // never entered with an empty name.
            const double valore = campo.isEmpty() ? 0 : NumeroCampo(ADsTesta, campo);
            const bool nullo = ConfrontaValori(p.NumDecDivisa, valore, 0) == 0;
            // GeneraSpeseTesta skips expenses worth zero, so the old value has to be cleared here;
            // otherwise a forced expense that now comes to 0 would leave the previous amount in
            // the head.
            if (forzata && !nullo) {
                InModificaSpese(ADsTesta);
                ADsTesta->FieldByName(campo)->SetAsFloat(0);
                cambiato = true;
            }
            // A value already in the head, typed or carried from the fulfilled document, stays.
            tieni = forzata || (!p.DocEvade && nullo);
        }
        if (tieni) {
            ++i;
        } else {
            // The object s points to is not used after this. Starting again is harmless for the
            // expenses already examined: a forced one is kept whatever its field holds, and an
            // unforced one was kept because its field was zero, which it still is.
            ElencoSpese->Delete(i);
            i = 0;
        }
    }
    // Covers the list that has no row expense at all, where the removal inside the loop never ran,
    // so rows generated by an earlier calculation do not linger. If it did run there, this second
    // pass finds nothing more to change.
    if (!rigaTenuta && p.FlEliminaRigheSG) {
        EliminaRigheSpese(p.FlTipoDocumento, QString());
        return true;
    }
    return cambiato;
}

// Writes the computed head expenses into the fields given by CampoSpesaTesta. Values are not
// summed: when two expenses of the list share a type and both are nonzero, the later one replaces
// the earlier.
void TDMISBas::GeneraSpeseTesta(TXElencoSpeseDoc *ElencoSpese, const tParamCalcolaSpese &AParCalcolaSpese,
                                TDataSet *ADsTesta)
{
    if (!ElencoSpese || !ADsTesta)
        throw EXError(QStringLiteral("Elenco spese o testata documento non indicati"));
    for (int i = 0; i < ElencoSpese->GetCount(); ++i) {
        const TXSpesaDoc *s = ElencoSpese->GetSpesaDoc(i);
        if (s->FFlTipoSpesa == 9)
            continue;
        const double valore = GetValoreSpesa(s->FIdSpesa, AParCalcolaSpese);
        // A zero value leaves what the head holds, typed by the user or computed before.
        if (ConfrontaValori(AParCalcolaSpese.NumDecDivisa, valore, 0) == 0)
            continue;
        const QString campo = CampoSpesaTesta(s->FFlTipoSpesa);
        if (campo.isEmpty())
            continue;
        InModificaSpese(ADsTesta);
        ADsTesta->FieldByName(campo)->SetAsFloat(valore);
        // The flag is reset only together with a new SpeseIncasso; an expense that was skipped
        // above leaves both as they were.
        if (s->FFlTipoSpesa == 2)
            ADsTesta->FieldByName(QStringLiteral("FlSpeseIncasso"))->SetAsInteger(0);
    }
}

// Appends and posts one row for each type 9 expense that has a nonzero value and a code found in
// lkVociRecupero; the others are passed over without an error. It does not remove earlier rows, so
// a recalculation needs ControllaSpese or EliminaRigheSpese first, or the expenses would appear
// twice. Returns true if at least one row was posted.
bool TDMISBas::GeneraRigheSpese(TXElencoSpeseDoc *ElencoSpese, const tParamCalcolaSpese &AParCalcolaSpese,
                                TDataSet *ADsTesta, TDataSet *ADsRighe, const TXCalcolaImportiRigoDoc &AfnCalcolaImportiRighe)
{
    if (!ElencoSpese || !ADsTesta || !ADsRighe)
        throw EXError(QStringLiteral("Elenco spese, testata o righe del documento non indicati"));
    const int tipo = AParCalcolaSpese.FlTipoDocumento;
    const TTipoDocRigheGenerate &chiavi = ChiaviSpese(tipo);
    const bool ordine = tipo == 2 || tipo == 4;
    const int tipoRigo = TipoRigoSpese();
    int numOrdine = AParCalcolaSpese.NumOrdineBase;
    TXlkTable *voci = FDataSet->Lookup(QStringLiteral("lkVociRecupero"));
    bool aggiunte = false;
    for (int i = 0; i < ElencoSpese->GetCount(); ++i) {
        const TXSpesaDoc *s = ElencoSpese->GetSpesaDoc(i);
        if (s->FFlTipoSpesa != 9)
            continue;
        const double valore = GetValoreSpesa(s->FIdSpesa, AParCalcolaSpese);
        if (ConfrontaValori(AParCalcolaSpese.NumDecDivisa, valore, 0) == 0)
            continue;
        // Opened only when an expense really needs it, and left open for the following ones.
        if (!voci->Active())
            voci->Open();
        if (!voci->Locate(QStringLiteral("IdVoceRecupero"), s->FIdVoceSpesaGen, {}))
            continue;

        ADsRighe->Append();
        // A failure leaves no half-written row behind in the caller's dataset.
        try {
            // The document key has the same field name in head and rows, and the name changes with
            // the kind of document.
            const QString campoTesta = QLatin1String(chiavi.CampoKTesta);
            ADsRighe->FieldByName(campoTesta)->SetAsInteger(InteroCampo(ADsTesta, campoTesta));
            ADsRighe->FieldByName(QStringLiteral("DataDocumento"))->SetAsDateTime(DataCampo(ADsTesta, QStringLiteral("DataDocumento")));
            const QString contoTp = TestoCampo(ADsTesta, QStringLiteral("IdClienteTp"));
            ADsRighe->FieldByName(QStringLiteral("IdClienteTp"))->SetAsString(contoTp);
            ADsRighe->FieldByName(QStringLiteral("IdCliente"))->SetAsString(TestoCampo(ADsTesta, QStringLiteral("IdCliente")));
            ADsRighe->FieldByName(QStringLiteral("IdDestinazione"))
                ->SetAsInteger(InteroCampo(ADsTesta, QStringLiteral("IdDestinazione")));
            // The step is added before writing, so the base is a number already taken: from 2048
            // the rows get 3072, then 4096. A base of 0 means that no number is assigned here.
            // Expenses skipped above do not use one up.
            if (numOrdine != 0) {
                numOrdine += 1024;
                ADsRighe->FieldByName(QStringLiteral("NumOrdine"))->SetAsInteger(numOrdine);
            }
            ADsRighe->FieldByName(QStringLiteral("TipoRigo"))->SetAsInteger(tipoRigo);
            // Together with TipoRigo this is what EliminaRigheSpese later recognises the row by.
            ScriviTestoSpese(ADsRighe, QStringLiteral("DsCodProdotto"), s->FIdVoceSpesaGen);
            ScriviTestoSpese(ADsRighe, QStringLiteral("Descrizione"),
                             LeggiDsVoceRecupero(s->FIdVoceSpesaGen, InteroCampo(ADsTesta, QStringLiteral("IdLingua")),
                                                 TestoCampo(voci, QStringLiteral("DsVoceRecupero"))));
            const QString ivaVoce = TestoCampo(voci, QStringLiteral("IdIva"));
            QString iva;
            // For account type CL, in any letter case, the VAT code is worked out from the item's
            // code, the document kind, the row type and the head. For other types the exemption in
            // the head prevails, and the item's own code is used only when there is none.
            if (contoTp.compare(QLatin1String("CL"), Qt::CaseInsensitive) == 0)
                iva = AssegnaCodiceIvaRigoNoProdDocVendita(ivaVoce, tipo, tipoRigo, ADsTesta);
            else if (const QString esenzione = TestoCampo(ADsTesta, QStringLiteral("IdEsenzione")); !esenzione.isEmpty())
                iva = esenzione;
            else
                iva = ivaVoce;
            ADsRighe->FieldByName(QStringLiteral("IdIva"))->SetAsString(iva);
            // These fields carry the same name in the lookup table and in the rows, so one loop
            // copies them all.
            for (const char *campo : {"IdTipoRicavo", "IdConto", "IdContoCCR", "IdVoceCR", "IdCommessa"})
                ADsRighe->FieldByName(QLatin1String(campo))->SetAsString(TestoCampo(voci, QLatin1String(campo)));
            // The whole expense goes into the price with a quantity of 1, so that price times
            // quantity gives back the computed value. Both must be set before the row is valued
            // below.
            ADsRighe->FieldByName(QStringLiteral("Prezzo"))->SetAsFloat(valore);
            ADsRighe->FieldByName(QLatin1String(chiavi.CampoQuantita))->SetAsFloat(1);
            if (ordine) {
                // Without a delivery date the row has no delivery period to carry.
                if (TField *consegna = ADsRighe->FieldByName(QStringLiteral("DataConsegna")); !consegna->IsNull()) {
                    const QDate data = QDateDaData(consegna->AsDateTime());
                    ADsRighe->FieldByName(QStringLiteral("AnnoConsegna"))->SetAsInteger(data.year());
                    ADsRighe->FieldByName(QStringLiteral("MeseConsegna"))->SetAsInteger(data.month());
                }
            }
            // The caller's calculation, when supplied, takes the place of the standard valuation;
            // it is never run in addition to it. Either way it works on the row before it is
            // posted.
            if (AfnCalcolaImportiRighe)
                AfnCalcolaImportiRighe(ADsTesta, ADsRighe, false);
            else
                ValutaRigoGenerato(TFamigliaRigheGenerate::Spese, tipo, ADsTesta, ADsRighe);
            ADsRighe->Post();
        } catch (...) {
            // Cancel applies only while the new row is still being inserted. Rows posted in
            // earlier turns of the loop remain, and the caller receives the original exception.
            if (ADsRighe->State() == dsInsert)
                ADsRighe->Cancel();
            throw;
        }
        aggiunte = true;
    }
    return aggiunte;
}

// Counts the packages of a row in one of two ways, chosen by the company setting. At 0, or without
// a configuration, the count is always proportional; at 1 it is recomputed from the package size
// for rows not entirely fulfilled; above 1, for all rows.
double TDMISBas::RicalcoloImballi(double AQuantita, double AQuantitaImballo, double ANumeroImballi, double AQuantitaOrd,
                                  double AQuantitaSel, bool AFlRigoEvasoTotalmente)
{
    const int impostazione = ConfigDitta ? ConfigDitta->SBAS03().FlRicalcoloImballi() : 0;
    double imballi = 0;
    if ((impostazione > 0 && !AFlRigoEvasoTotalmente) || (impostazione > 1 && AFlRigoEvasoTotalmente)) {
        if (AQuantitaImballo == 0)
            return 0;
        // With a quantity of 50 and 12 per package this gives about 4.17, which the final rounding
        // takes up to 5.
        imballi = AQuantita / AQuantitaImballo;
    } else {
        if (AQuantitaOrd == 0)
            return 0;
        // Takes the share of the original packages that matches the selected quantity: 10 packages
        // for 100 ordered, with 25 selected, give 2.5, rounded up to 3. The zero test above guards
        // the division, and a row with no ordered quantity has 0 packages.
        imballi = ANumeroImballi / AQuantitaOrd * AQuantitaSel;
    }
    return ArrotondaEccesso(0, imballi);
}
