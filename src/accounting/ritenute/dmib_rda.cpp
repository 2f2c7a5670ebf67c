/*
 * Keeps the yearly withholding progressives of each payee and works out the amounts of a supplier
 * document and the minimum contribution still due. The SQL texts are constants registered by name
 * in the dataset list; the methods fetch a query by that name, set its parameters, and read its
 * result. AggiornaProgPerc adds a movement to the progressives or takes it off, and
 * LeggiTotaleCompensi reads them back, except for Enasarco codes, which are summed from the
 * movements. CalcolaImportiDocumento starts from stored sums and then corrects them for
 * split-payment VAT and Enasarco.
 */
#include "accounting/ritenute/dmib_rda.h"

#include "accounting/sql_contabilita.h"
#include "base/errori.h"
#include "context/config/config_bcge01.h"
#include "context/config/config_ditta.h"
#include "context/routine_dataset.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/valori_campo.h"
#include "ui/forms/messaggi.h"

#include <QPointer>

// Named rather than anonymous: the unity build joins this unit with the folder's others.
namespace RitenuteRda
{
// Null until a module is made, and null again by itself once that module is destroyed.
QPointer<TDMIBrda> FDMIBrda;

// The Enasarco fees of a supplier in the year in which their accrual ends, whatever the
// collaboration type of each movement.
const char *const kProgrEnasarco = "SELECT SUM( M.CompensoINPS ) AS TotaleEnasarco\n"
                                   "FROM MovRitenute M\n"
                                   "INNER JOIN CodiciInps CI ON CI.IdCodiceInps = M.IdCodiceInps\n"
                                   "WHERE M.IdContoTp = 'FO' \n"
                                   "AND M.IdConto = :IdConto \n"
                                   "AND M.FlTipoMovimento = 0 \n"
                                   "AND CI.FlTipoEnte = 1\n"
                                   "AND YEAR( M.DataFineComp ) = :Anno";

// Movements of type 0 add and the others subtract: a net of 1000 of type 0 and one of 300 of type
// 1 give 700. Parameter :FlTipoMovimento at -1 takes every type, any other value only its own.
// With no GROUP BY the query returns one row even when nothing matches, and its sums are then
// NULL.
const char *const kImportiNetti =
    "SELECT \n"
    "SUM( CASE WHEN FlTipoMovimento = 0 THEN NettoDaPagare ELSE NettoDaPagare * -1 END ) AS Netto,\n"
    "SUM( CASE WHEN FlTipoMovimento = 0 THEN TotaleDocumento ELSE TotaleDocumento * -1 END ) AS TotaleDocumento,\n"
    "SUM( CASE WHEN FlTipoMovimento = 0 THEN ImportoRda ELSE ImportoRda * -1 END ) AS ImportoRda,\n"
    "SUM( CASE WHEN FlTipoMovimento = 0 THEN ImportoInpsC ELSE ImportoInpsC * -1 END ) AS ImportoInpsC,\n"
    "SUM( CASE WHEN FlTipoMovimento = 0 THEN ImportoInailC ELSE ImportoInailC * -1 END ) AS ImportoInailC\n"
    "FROM MovRitenute\n"
    "WHERE IdConto = :IdFornitore \n"
    "AND NumDocumento = :NumDocumento \n"
    "AND DataDocumento = :DataDocumento\n"
    "AND ( :FlTipoMovimento = -1 OR :FlTipoMovimento = FlTipoMovimento )";

// The split-payment VAT of the document, paid at sight to the treasury.
const char *const kIvaSplitDocumento = "SELECT SUM( Dare )\n"
                                       "FROM Scadenze\n"
                                       "WHERE TipoScadenza = 2 \n"
                                       "  AND IdContoTp = 'FO' \n"
                                       "  AND IdConto = :IdFornitore\n"
                                       "  AND NumDocumento = :NumDocumento \n"
                                       "  AND DataDocumento = :DataDocumento\n"
                                       "  AND IdTipoMovimento = 'AC'\n"
                                       "  AND FlScadVista = 1";

// MC finds the supplier's own row of the document, MX the rows of the same registration (Esercizio
// and Protocollo) that also have FlOrigine 9. PX adds the kind of account, by which
// CalcolaImportoEnasarco tells the two shares apart; a row whose account is not in PianoConti
// drops out.
const char *const kTrovaRigoEnasarco =
    "SELECT MX.IdContoTP, MX.IdConto, PX.FlTipoConto, MX.Dare, MX.Avere\n"
    "FROM MovContabili MC\n"
    "INNER JOIN MovContabili MX ON MX.Esercizio = MC.Esercizio AND MX.Protocollo = MC.Protocollo AND MX.FlOrigine = 9\n"
    "INNER JOIN PianoConti PX ON PX.IdContoTP = MX.IdContoTP AND PX.IdConto = MX.IdConto\n"
    "WHERE MC.IdContoTP = :IdContoTP \n"
    "AND MC.IdConto = :IdConto\n"
    "AND MC.NumDocumento = :NumDocumento\n"
    "AND MC.DataDocumento = :DataDocumento\n"
    "AND MC.FlOrigine = 9";

// Both limits are included, so an amount on the border of two brackets matches both, and the
// descending order picks the upper one: with 0 to 1000 and 1000 to 2000, an amount of 1000 reads
// the second.
const char *const kMinimale = "SELECT TOP 1 D.Minimale, D.PeriodicitaMinimale\n"
                              "FROM AliquoteInps D\n"
                              "INNER JOIN CodiciInps T ON T.IdCodiceInps = D.IdCodiceInps\n"
                              "WHERE D.IdCodiceInps = :IdCodiceInps\n"
                              "AND D.Anno = :Anno\n"
                              "AND D.ImportoDa <= :Importo\n"
                              "AND D.ImportoA >= :Importo\n"
                              "ORDER BY D.ImportoA DESC";

// Adds up both shares of the contribution already recorded for the code between two dates, the end
// dates included. The outer ISNULL turns the sum of no rows into 0.
const char *const kVersatoMinimale = "SELECT ISNULL( SUM( ImportoInpsA + ImportoInpsC ), 0 ) AS Totale\n"
                                     "FROM MovRitenute\n"
                                     "WHERE IdContoTP = 'FO' \n"
                                     "AND IdConto = :IdConto\n"
                                     "AND DataFineComp >= :DataInizio\n"
                                     "AND DataFineComp <= :DataFine\n"
                                     "AND IdCodiceInps = :IdCodiceInps\n"
                                     "AND FlTipoMovimento = 0";

QStringList Righe(const char *testo) { return QString::fromUtf8(testo).split(QLatin1Char('\n')); }

// The number of decimals used for rounding and for comparing most amounts here, so that
// differences below the last decimal do not count.
int DecimaliValore() { return Formati().GetDecimali(fnValoreIT); }

double Numero(TDataSet *ds, const char *campo) { return NumeroCampo(ds, QLatin1String(campo)); }
QString Testo(TDataSet *ds, const char *campo) { return TestoCampo(ds, QLatin1String(campo)); }

void Data(TXSQLDataSet *q, const char *nome, TDateTime valore)
{
    q->Params.ParamByName(QLatin1String(nome)).SetAsDateTime(valore);
}

// Adds Segno times the movement's column to the progressive's (a NULL on either side counts 0).
void Somma(TDataSet *prog, const char *campoProg, TDataSet *mov, const char *campoMov, int Segno)
{
    // With Segno -1 the same call takes a movement off again: a progressive of 500 and a movement
    // of 200 give 300. The row must already be in edit or insert, as PosizionaProgressivo leaves
    // it.
    TField *f = prog->FieldByName(QLatin1String(campoProg));
    const double attuale = f->IsNull() ? 0.0 : f->AsFloat();
    f->SetAsFloat(attuale + Segno * Numero(mov, campoMov));
}

void CopiaDaMovimento(TDataSet *mov, TDataSet *prog, std::initializer_list<const char *> campi)
{
    // A column that either dataset lacks is passed over without an error, so a misspelt name in a
    // list shows only as a value that is not copied.
    for (const char *c : campi) {
        TField *d = prog->FindField(QLatin1String(c));
        TField *o = mov->FindField(QLatin1String(c));
        if (d && o)
            d->SetAsVariant(o->AsVariant());
    }
}

// Edits the row of the key, or appends one with the movement's descriptive columns.
void PosizionaProgressivo(TDataSet *prog, TDataSet *mov, const QString &chiave, std::initializer_list<const char *> campi)
{
    if (!prog->Active())
        prog->Open();
    QVariantList valori;
    // The key columns carry the same names in the movement and in the progressive, so one list
    // serves both to read the values and to search.
    for (const QString &c : chiave.split(QLatin1Char(';')))
        valori << mov->FieldByName(c)->AsVariant();
    if (prog->Locate(chiave, valori, {})) {
        // An existing row keeps its descriptive columns; only the sums that the caller adds will
        // change.
        prog->Edit();
    } else {
        prog->Append();
        // A new row gets its key from here too, so the list must hold the key columns as well;
        // without them the next movement would not find the row and would append another. The row
        // is left unposted for the caller.
        CopiaDaMovimento(mov, prog, campi);
    }
}

} // namespace RitenuteRda
using namespace RitenuteRda;

const std::vector<TDefDatasetModulo> &DefinizioniDatasetRda()
{
    using G = TGenereDatasetModulo;
    // Built once, at the first call. The names are also written as text in the methods that use
    // the datasets, so renaming one here means changing it there too.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "tProtRitenute", .Genere = G::TabellaClient, .Tabella = "ProtRitenute", .Chiave = "Anno",
         .FiltroVuoto = "Anno = -1"},
        {.Nome = "lkCodiciTributo", .Genere = G::Lookup, .Tabella = "CodiciTributo"},
        {.Nome = "lkDatiPercepenti", .Genere = G::Lookup, .Tabella = "DatiPercepenti"},
        {.Nome = "lkSezioniDelega", .Genere = G::Lookup, .Tabella = "SezioniDelega"},
        {.Nome = "lkSediInps", .Genere = G::Lookup, .Tabella = "SediInps"},
        {.Nome = "lkQuadriT", .Genere = G::Lookup, .Tabella = "QuadriMod770T"},
        {.Nome = "lkQuadriR", .Genere = G::Lookup, .Tabella = "QuadriMod770R"},
        {.Nome = "lkTributiMin", .Genere = G::Lookup, .Tabella = "TributiMin"},
        {.Nome = "lkMatricoleInps", .Genere = G::Lookup, .Tabella = "MatricoleInps"},
        {.Nome = "lkAliquoteTributo", .Genere = G::Lookup, .Tabella = "AliquoteTributo"},
        {.Nome = "lkCodiciInps", .Genere = G::Lookup, .Tabella = "CodiciInps"},
        {.Nome = "lkAliquoteInps", .Genere = G::Lookup, .Tabella = "AliquoteInps"},
        {.Nome = "lkAttivitaInps", .Genere = G::Lookup, .Tabella = "AttivitaInps"},
        {.Nome = "lkTributiInps", .Genere = G::Lookup, .Tabella = "TributiInps"},
        {.Nome = "lkTipiCollab", .Genere = G::Lookup, .Tabella = "TipiCollab"},
        {.Nome = "lkMovPercepenti", .Genere = G::Lookup, .Tabella = "MovRitenute"},
        // The forms add their own condition.
        {.Nome = "qAliquotaInps", .Genere = G::Query, .Sql = "SELECT PercSoggetto, Aliquota\nFROM AliquoteInps"},
        {.Nome = "lkProgrPerc", .Genere = G::Lookup, .Tabella = "ProgrPercepente"},
        {.Nome = "lkProtRitenute", .Genere = G::Lookup, .Tabella = "ProtRitenute"},
        {.Nome = "lkCodiciInail", .Genere = G::Lookup, .Tabella = "CodiciInail"},
        {.Nome = "lkAliquoteInail", .Genere = G::Lookup, .Tabella = "AliquoteInail"},
        {.Nome = "lkSediInail", .Genere = G::Lookup, .Tabella = "SediInail"},
        {.Nome = "lkPosizioniInail", .Genere = G::Lookup, .Tabella = "PosizioniInail"},
        {.Nome = "qProgrEnasarco", .Genere = G::SQL, .Sql = kProgrEnasarco},
        {.Nome = "qImportiNetti", .Genere = G::SQL, .Sql = kImportiNetti},
        {.Nome = "qIvaSplitDocumento", .Genere = G::SQL, .Sql = kIvaSplitDocumento},
        {.Nome = "qTrovaRigoEnasarco", .Genere = G::SQL, .Sql = kTrovaRigoEnasarco},
        {.Nome = "qMinimale", .Genere = G::SQL, .Sql = kMinimale},
        {.Nome = "qVersatoMinimale", .Genere = G::SQL, .Sql = kVersatoMinimale},
    };
    return elenco;
}

// These methods give the same constants that the dataset list runs, split into lines, so the text
// exists in one place only.
QStringList TDMIBrda::SQLProgrEnasarco() { return Righe(kProgrEnasarco); }
QStringList TDMIBrda::SQLImportiNetti() { return Righe(kImportiNetti); }
QStringList TDMIBrda::SQLIvaSplitDocumento() { return Righe(kIvaSplitDocumento); }
QStringList TDMIBrda::SQLTrovaRigoEnasarco() { return Righe(kTrovaRigoEnasarco); }
QStringList TDMIBrda::SQLMinimale() { return Righe(kMinimale); }
QStringList TDMIBrda::SQLVersatoMinimale() { return Righe(kVersatoMinimale); }

// Gives VerificaMinimale the month from which to sum the contributions, or 0 when Mese closes no
// period. Periodicita is the number of periods in a year, and 0 is taken as one.
int MeseInizioPeriodoMinimale(int Periodicita, int Mese)
{
    // Above 12 a period would last less than a month: the whole months per period would be 0.
    if (Periodicita < 0 || Periodicita > 12)
        throw EXError(QStringLiteral("Periodicità minimale %1 non valida").arg(Periodicita));
    if (Mese < 1 || Mese > 12)
        throw EXError(QStringLiteral("Mese %1 non valido").arg(Mese));
    if (Periodicita == 0)
        Periodicita = 1;
    // Months in a period: 12 for one period a year, 3 for four, 1 for twelve.
    const int mesi = 12 / Periodicita;
    // Only the closing month of a period gives a result: with four periods, months 3, 6, 9 and 12
    // pass, while May leaves a remainder of 2 and returns 0.
    if (Mese % mesi != 0)
        return 0;
    switch (Periodicita) {
    case 1: return 1;
    // The quarter that closes in June (6) starts in April (4).
    case 4: return Mese - 2;
    default: return Mese;
    }
}

TDMIBrda::TDMIBrda(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMIBrda"));
    // The database is handed over as a function, so a SetDatabase made later is seen at the next
    // call.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetRda(), [this] { return Database(); });
    FDMIBrda = this;
}

TDMIBrda::~TDMIBrda()
{
    // Clears the pointer only if it is still this instance, and before the datasets go, so that
    // DMIBrda() does not return a module without them.
    if (FDMIBrda == this)
        FDMIBrda = nullptr;
    FDataSet.reset();
}

TDMIBrda *DMIBrda() { return FDMIBrda; }

TXDatabase *TDMIBrda::Database() const { return DatabaseModulo(FDatabase); }

void TDMIBrda::SetDatabase(TXDatabase *db) { FDatabase = db; }

TDataSet *TDMIBrda::DataSet(const QString &nome) { return FDataSet->DataSet(nome); }

// --------------------------------------------------------------------------- progressives

bool TDMIBrda::AggiornaProgPerc(int Segno, TDataSet *tMov, TDataSet *tProgPerc, TDataSet *tProgInail)
{
    TDataSet *corrente = nullptr;
    try {
        // Thrown inside the try, so a missing dataset reaches the caller as a warning and false,
        // not as an exception.
        if (!tMov || !tProgPerc)
            throw EXError(QStringLiteral("Dataset non assegnato"));
        // Tells the catch block which dataset has a change to cancel. It moves on to tProgInail
        // only once the row of tProgPerc has been posted.
        corrente = tProgPerc;
        // One row for each payee, year and collaboration type. The columns after the first three
        // only describe the row and are written when it is new.
        PosizionaProgressivo(tProgPerc, tMov, QStringLiteral("IdConto;Anno;IdTipoCollab"),
                             {"IdConto", "Anno", "IdTipoCollab", "IdQuadro", "IdTributoMin", "IdCausalePag",
                              "IdTributoInps", "IdAttivitaInps", "IdSede", "PercSoggIrpef", "AliquotaIrpef",
                              "PercSoggInps", "AliquotaInps"});
        Somma(tProgPerc, "ImpSoggetto", tMov, "ImpSoggetto", Segno);
        Somma(tProgPerc, "NonSoggetto", tMov, "NonSoggetto", Segno);
        // Three of these columns have another name in the movement: ImponibileIrpef comes from
        // ImponibileSogg, ImpRitenute from ImportoRda and SoggettoInps from CompensoInps. The last
        // is the total that LeggiTotaleCompensi returns.
        Somma(tProgPerc, "ImponibileIrpef", tMov, "ImponibileSogg", Segno);
        Somma(tProgPerc, "ImpRitenute", tMov, "ImportoRda", Segno);
        Somma(tProgPerc, "SoggettoInps", tMov, "CompensoInps", Segno);
        for (const char *c : {"ImponibileInps", "ImportoInps", "ImportoInpsC", "ImportoInpsA"})
            Somma(tProgPerc, c, tMov, c, Segno);
        tProgPerc->Post();

        // The Inail progressive is kept only for movements with both a position and a code. For
        // the others tProgInail is not used and may be null.
        if (!Testo(tMov, "IdPosInail").isEmpty() && !Testo(tMov, "IdCodiceInail").isEmpty()) {
            if (!tProgInail)
                throw EXError(QStringLiteral("Dataset non assegnato"));
            corrente = tProgInail;
            // The key is finer here: the same payee, year and collaboration type has a separate
            // row for each position and code.
            PosizionaProgressivo(tProgInail, tMov, QStringLiteral("IdConto;Anno;IdTipoCollab;IdPosInail;IdCodiceInail"),
                                 {"IdConto", "Anno", "IdTipoCollab", "IdPosInail", "IdCodiceInail", "PercSoggInail",
                                  "AliquotaInail"});
            for (const char *c : {"CompensoInail", "ImponibileInail", "ImportoInail", "ImportoInailC", "ImportoInailA"})
                Somma(tProgInail, c, tMov, c, Segno);
            tProgInail->Post();
        }
        return true;
    } catch (const std::exception &e) {
        // Drops the row left in edit or insert, so that a half-updated progressive does not stay
        // pending in the dataset.
        AnnullaModificheDataSet(corrente);
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// Returns the payee's fees so far in the year of the document. The contribution code decides the
// source: for an Enasarco code the movements are summed across collaboration types, otherwise the
// progressive of the row's own type is read. With neither, the result is 0.
double TDMIBrda::LeggiTotaleCompensi(TDataSet *tRighe)
{
    if (!tRighe)
        throw EXError(QStringLiteral("Dataset non assegnato"));
    const QString conto = Testo(tRighe, "IdConto");
    const QString collab = Testo(tRighe, "IdTipoCollab");
    int anno = 0, mese = 0, giorno = 0;
    const TDateTime data = DataCampo(tRighe, QStringLiteral("DataDocumento"));
    // Without a document date the year stays 0, and the searches below run with that year.
    if (data > 0)
        DecodeDate(data, anno, mese, giorno);

    QString codice = Testo(tRighe, "IdCodiceInps");
    // The row's own code comes first; the one of the collaboration type is used only when the row
    // has none.
    if (codice.isEmpty() && !collab.isEmpty()) {
        TXlkTable *tipi = FDataSet->Lookup(QStringLiteral("lkTipiCollab"));
        if (tipi->Locate(QStringLiteral("IdTipoCollab"), collab, {}))
            codice = Testo(tipi, "IdCodiceInps");
    }
    if (!codice.isEmpty()) {
        TXlkTable *codici = FDataSet->Lookup(QStringLiteral("lkCodiciInps"));
        // FlTipoEnte 1 marks the Enasarco codes, the same value the query filters on. This branch
        // returns even when the sum is NULL, as 0, and does not fall back on the progressive.
        if (codici->Locate(QStringLiteral("IdCodiceInps"), codice, {}) &&
            InteroCampo(codici, QStringLiteral("FlTipoEnte")) == 1) {
            TXSQLDataSet *q = Contabilita::Prepara(FDataSet->SQL(QStringLiteral("qProgrEnasarco")), "qProgrEnasarco");
            Contabilita::Parametro(q, "IdConto", conto);
            Contabilita::Parametro(q, "Anno", anno);
            const QVariant v = Contabilita::PrimoValore(q);
            return v.isNull() ? 0.0 : v.toDouble();
        }
    }
    TXlkTable *prog = FDataSet->Lookup(QStringLiteral("lkProgrPerc"));
    if (prog->Locate(QStringLiteral("IdConto;Anno;IdTipoCollab"), QVariantList{conto, anno, collab}, {}))
        return Numero(prog, "SoggettoInps");
    return 0.0;
}

// --------------------------------------------------------------------------- a document's amounts

bool TDMIBrda::CalcolaImportiDocumento(TDatiDocumentoRit &DatiDoc)
{
    // DatiDoc carries both the keys of the search and the results. The results are reset first, so
    // that figures of a document read earlier do not survive when nothing is found.
    DatiDoc.NettoDaPagare = DatiDoc.TotaleDocumento = DatiDoc.ImportoRDA = 0;
    DatiDoc.ImportoInpsC = DatiDoc.ImportoInailC = DatiDoc.EnasarcoC = DatiDoc.EnasarcoA = 0;
    DatiDoc.FlEnasarco = false;

    TXSQLDataSet *q = Contabilita::Prepara(FDataSet->SQL(QStringLiteral("qImportiNetti")), "qImportiNetti");
    Contabilita::Parametro(q, "IdFornitore", DatiDoc.IdFornitore);
    Contabilita::Parametro(q, "NumDocumento", DatiDoc.NumDocumento);
    Data(q, "DataDocumento", DatiDoc.DataDocumento);
    Contabilita::Parametro(q, "FlTipoMovimento", DatiDoc.TipoLettura);
    bool risultato = false;
    q->Open();
    try {
        if (!q->Eof()) {
            DatiDoc.NettoDaPagare = Numero(q, "Netto");
            DatiDoc.TotaleDocumento = Numero(q, "TotaleDocumento");
            DatiDoc.ImportoRDA = Numero(q, "ImportoRda");
            DatiDoc.ImportoInpsC = Numero(q, "ImportoInpsC");
            DatiDoc.ImportoInailC = Numero(q, "ImportoInailC");
            // The result says whether the stored net differs from 0, to six decimals. It is
            // settled here, so the corrections below change the amounts but not the result.
            risultato = ConfrontaValori(6, DatiDoc.NettoDaPagare, 0) != 0;
        }
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();

    const int split = ConfigDitta ? ConfigDitta->BCGE01().FlSplitPayment() : 0;
    if (split == 2 || split == 3) {
        TXSQLDataSet *s = Contabilita::Prepara(FDataSet->SQL(QStringLiteral("qIvaSplitDocumento")), "qIvaSplitDocumento");
        Contabilita::Parametro(s, "IdFornitore", DatiDoc.IdFornitore);
        Contabilita::Parametro(s, "NumDocumento", DatiDoc.NumDocumento);
        Data(s, "DataDocumento", DatiDoc.DataDocumento);
        const QVariant v = Contabilita::PrimoValore(s);
        // With no value at all the amounts stay as they are, while a NULL sum counts as 0. A total
        // and a net of 1220 with 220 of split VAT both become 1000.
        if (v.isValid()) {
            const double iva = v.isNull() ? 0.0 : v.toDouble();
            DatiDoc.TotaleDocumento -= iva;
            DatiDoc.NettoDaPagare -= iva;
        }
    }

    double enasarcoC = 0, enasarcoA = 0;
    if (CalcolaImportoEnasarco(DatiDoc.IdFornitore, DatiDoc.NumDocumento, DatiDoc.DataDocumento, enasarcoC,
                               enasarcoA)) {
        // Only the supplier's share is taken off, from the document total and from the
        // contribution; the net to pay is left as it was.
        DatiDoc.TotaleDocumento -= enasarcoC;
        DatiDoc.ImportoInpsC -= enasarcoC;
        // The contribution does not go below zero: 80 less an Enasarco share of 100 gives 0, not
        // -20.
        if (ConfrontaValori(DecimaliValore(), DatiDoc.ImportoInpsC, 0) < 0)
            DatiDoc.ImportoInpsC = 0;
        DatiDoc.EnasarcoC = enasarcoC;
        DatiDoc.EnasarcoA = enasarcoA;
        DatiDoc.FlEnasarco = true;
    }
    return risultato;
}

// Splits the Enasarco rows of the document's registration into the supplier's share (EnasarcoC)
// and the other one (EnasarcoA). Both are set to 0 first, so they hold a valid value even when the
// result is false.
bool TDMIBrda::CalcolaImportoEnasarco(const QString &IdFornitore, const QString &NumDocumento, TDateTime DataDocumento,
                                      double &EnasarcoC, double &EnasarcoA)
{
    EnasarcoC = 0;
    EnasarcoA = 0;
    TXSQLDataSet *q = Contabilita::Prepara(FDataSet->SQL(QStringLiteral("qTrovaRigoEnasarco")), "qTrovaRigoEnasarco");
    Contabilita::Parametro(q, "IdContoTP", QStringLiteral("FO"));
    Contabilita::Parametro(q, "IdConto", IdFornitore);
    Contabilita::Parametro(q, "NumDocumento", NumDocumento);
    Data(q, "DataDocumento", DataDocumento);
    bool trovato = false;
    q->Open();
    try {
        for (; !q->Eof(); q->Next()) {
            // Finding a row is enough for true, even if its debit and credit cancel out.
            trovato = true;
            const double saldo = Numero(q, "Dare") - Numero(q, "Avere");
            // A supplier row goes to EnasarcoC whatever its FlTipoConto, because this test comes
            // first. Of the others only accounts of type 3 count, towards EnasarcoA. Each adds
            // debit less credit, so 50 in debit and 20 in credit give 30.
            if (Testo(q, "IdContoTP").compare(QLatin1String("FO"), Qt::CaseInsensitive) == 0)
                EnasarcoC += saldo;
            else if (InteroCampo(q, QStringLiteral("FlTipoConto")) == 3)
                EnasarcoA += saldo;
        }
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
    return trovato;
}

// --------------------------------------------------------------------------- minimum contribution

double TDMIBrda::VerificaMinimale(const QString &IdConto, const QString &IdCodiceInps, int Anno, int Mese,
                                  double Compenso, double ImportoInpsC, double ImportoInpsA)
{
    // Checked here as well as in MeseInizioPeriodoMinimale, which is not reached when there is no
    // minimum: a wrong month is refused in either case.
    if (Mese < 1 || Mese > 12)
        throw EXError(QStringLiteral("Mese %1 non valido").arg(Mese));
    TXSQLDataSet *q = Contabilita::Prepara(FDataSet->SQL(QStringLiteral("qMinimale")), "qMinimale");
    Contabilita::Parametro(q, "IdCodiceInps", IdCodiceInps);
    Contabilita::Parametro(q, "Anno", Anno);
    q->Params.ParamByName(QStringLiteral("Importo")).SetAsFloat(Compenso);
    double minimale = 0;
    int periodicita = 0;
    q->Open();
    try {
        // If no bracket holds the amount, minimale stays 0 and the method ends below with nothing
        // due.
        if (!q->Eof()) {
            minimale = Numero(q, "Minimale");
            periodicita = InteroCampo(q, QStringLiteral("PeriodicitaMinimale"));
        }
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();

    const int dec = DecimaliValore();
    if (ConfrontaValori(dec, minimale, 0) == 0)
        return 0;
    // Has to come before the division: it throws on a periodicity outside 0 to 12, so that only
    // valid values get there.
    const int inizio = MeseInizioPeriodoMinimale(periodicita, Mese);
    // The function above turned 0 into 1 in its own copy only; without this line the division
    // would be by zero.
    if (periodicita == 0)
        periodicita = 1;
    // The yearly minimum is shared equally among the periods: 4000 over four periods gives 1000
    // each.
    const double minimalePeriodo = Arrotonda(dec, minimale / periodicita);
    // In a month that closes no period nothing is due yet; the comparison waits for the closing
    // month.
    if (inizio == 0)
        return 0;

    TXSQLDataSet *v = Contabilita::Prepara(FDataSet->SQL(QStringLiteral("qVersatoMinimale")), "qVersatoMinimale");
    Contabilita::Parametro(v, "IdConto", IdConto);
    // From the first day of the period to the last day of Mese: with four periods, June reads 1
    // April to 30 June.
    Data(v, "DataInizio", EncodeDate(Anno, inizio, 1));
    Data(v, "DataFine", UltimoGiornoMese(EncodeDate(Anno, Mese, 1)));
    Contabilita::Parametro(v, "IdCodiceInps", IdCodiceInps);
    const QVariant t = Contabilita::PrimoValore(v);
    // The contributions passed in are added to those on record, so their movement must not be
    // among the rows just summed, or it would count twice.
    const double versato = (t.isNull() ? 0.0 : t.toDouble()) + ImportoInpsC + ImportoInpsA;
    // Only a shortfall is returned: with a minimum of 1000 and 700 paid the result is 300, with
    // 1000 or more it is 0.
    if (ConfrontaValori(dec, versato, minimalePeriodo) < 0)
        return Arrotonda(dec, minimalePeriodo - versato);
    return 0;
}
