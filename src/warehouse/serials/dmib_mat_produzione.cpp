// The serials of production: a deposit's produced item takes the serials its order's requests
// reserved, its components those of the phase warehouse; the produced item is given its components'
// serials again; the serials recorded on shop-floor events are copied into the deposits by position.
// The serial rows are appended to the caller's datasets and reach the company when the caller
// applies them, inside its transaction.
#include "warehouse/serials/dmib_mat.h"
#include "warehouse/serials/dmib_mat_interno.h"
#include "warehouse/serials/righe_doc.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/config/config_smat01.h"
#include "context/config/config_sprb04.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/xdataset.h"

#include <QHash>
#include <QSet>
#include <vector>

using namespace MatComune;

namespace
{

// True when serials are assigned at the last phase, which is also the choice without a
// configuration; the configuration switch turns it off. When false, they are assigned at the first
// phase and later phases inherit them from their components.
bool AssegnaUltimaFasePrd() { return !ConfigDitta || ConfigDitta->SMAT01().FlAssegnaMatPrdUF(); }
// Without a configuration the serials on shop-floor events are ignored.
bool MatricoleEventiPrd() { return ConfigDitta && ConfigDitta->SPRB04().FlGesMatricole(); }
int DecimaliInteriPrd() { return Formati().GetDecimali(fnIntero); }
int DecimaliQuantitaPrd() { return Formati().GetDecimali(fnQuantita); }

// --- the three searches whose parameters the server copies into variables first

struct TParametroPrd {
    // Used both for the @ variable and for the : parameter, so it must match the name written in
    // the SELECT.
    const char *Nome;
    const char *Tipo; // the variable's type on the server
};

// On the server the statement as the suite writes it, a DECLARE and a SET per parameter before the
// SELECT; on the embedded company the SELECT alone, the named parameters standing for the variables.
QString TestoVariabiliPrd(TXDatabase *db, std::initializer_list<TParametroPrd> parametri, const QString &select)
{
    // For KODL the server text starts with DECLARE @KODL int, then SET @KODL = :KODL. Each
    // parameter therefore appears once as a bound marker, however often the SELECT uses its
    // variable. A null database takes the other branch.
    if (db && !IsSQLite(db->TipoDataBase())) {
        QString t;
        for (const TParametroPrd &p : parametri)
            t += QStringLiteral("DECLARE @%1 %2\n").arg(QLatin1String(p.Nome), QLatin1String(p.Tipo));
        for (const TParametroPrd &p : parametri)
            t += QStringLiteral("SET @%1 = :%1\n").arg(QLatin1String(p.Nome));
        return t + select;
    }
    QString t = select;
    // The same SELECT serves both engines: F.KODL = @KODL becomes F.KODL = :KODL. A name left out
    // of the list would stay in the text as an unknown variable.
    for (const TParametroPrd &p : parametri)
        t.replace(QLatin1Char('@') + QLatin1String(p.Nome), QLatin1Char(':') + QLatin1String(p.Nome));
    return t;
}

// The serials already recorded at one position under one document kind, each once. Every column is
// compared by equality, so a missing value has to be bound as a blank: a NULL would match no row.
const QString SelectProdParzPrd = QStringLiteral(
    "SELECT IdProdotto, IdMatricola FROM MATDettMatricole WHERE FlTipoDocumento = @FlTipoDocumento AND IdProdotto = "
    "@IdProdotto AND IdFase = @IdFase AND IdMagazzino = @IdMagazzino AND IdVariante = @IdVariante AND Gruppo = @Gruppo "
    "AND IdLotto = @IdLotto AND IdDimensioneD = @IdDimensioneD GROUP BY IdProdotto, IdMatricola");
// The reserved serials on the requests of an order, which are document rows of kind 30. The left
// join looks for a row of kind 23 or 32 for the same serial, and the IS NULL test keeps those
// without one, so a serial already deposited is not offered again. The order by product and serial
// makes the assignment repeatable.
const QString SelectRDPPrd = QStringLiteral(
    "SELECT M.IdProdotto, M.IdMatricola, D.Quantita, D.KDettMat FROM PRDODLFasi F INNER JOIN PRDRichieste R ON ( "
    "R.KODP = F.KODP ) INNER JOIN MATDettMatricole D ON ( D.FlTipoDocumento = 30 AND D.KTestaDoc = 0 AND D.KRigoDoc = "
    "R.KPRDRichiesta AND D.KDettDoc = 0 ) INNER JOIN MATMatricole M ON ( M.IdProdotto = D.IdProdotto AND M.IdMatricola "
    "= D.IdMatricola AND M.FlPrenotato = 1 ) LEFT JOIN MATDettMatricole D1 ON ( D1.FlTipoDocumento IN ( 23, 32 ) AND "
    "D1.IdProdotto = M.IdProdotto AND D1.IdMatricola = M.IdMatricola ) WHERE D1.KDettMat IS NULL AND F.KODL = @KODL "
    "ORDER BY 1, 2");
// The serials in state 1 that have incoming rows at a position, with their quantities added up:
// two rows of 2 and 3 give one line of 5. Outgoing rows are not subtracted; only FlStato decides
// whether the serial is offered.
const QString SelectFasePrd = QStringLiteral(
    "SELECT M.IdProdotto, M.IdMatricola, SUM( D.Quantita ) AS Quantita FROM MATDettMatricole D INNER JOIN MATMatricole "
    "M ON ( M.IdProdotto = D.IdProdotto AND M.IdMatricola = D.IdMatricola AND M.FlStato = 1 ) WHERE D.FlTipoDocumento "
    "= @FlTipoDocumento AND D.FlTipoMovimento = 1 AND D.IdProdotto = @IdProdotto AND D.IdFase = @IdFase AND "
    "D.IdVariante = @IdVariante AND D.IdMagazzino = @IdMagazzino AND D.Gruppo = @Gruppo AND D.IdLotto = @IdLotto AND "
    "D.IdDimensioneD = @IdDimensioneD GROUP BY M.IdProdotto, M.IdMatricola ORDER BY 1, 2");

// Shared by the two searches by position. A new @ variable in either SELECT needs its entry here
// and a binding in PosizionePrd.
const std::initializer_list<TParametroPrd> ParametriPosizionePrd = {
    {"FlTipoDocumento", "smallint"}, {"IdProdotto", "varchar(22)"}, {"IdFase", "varchar(8)"},
    {"IdMagazzino", "int"},          {"IdVariante", "varchar(22)"}, {"Gruppo", "varchar(12)"},
    {"IdLotto", "varchar(30)"},      {"IdDimensioneD", "varchar(10)"}};

// The command text depends on the engine and is set on each call. Callers bind their parameters
// afterwards, against the new text.
TXSQLDataSet *PreparaVariabiliPrd(TDMIBMat &m, const char *nome)
{
    TXSQLDataSet *q = Prepara(m, nome);
    q->SetCommandText(TestoRicercaProduzioneMat(m.Database(), QLatin1String(nome)));
    return q;
}

// A row's position in the warehouse, bound to a search of serials at that position.
void PosizionePrd(TXSQLDataSet *q, int tipo, const TXRigheDocFields &s)
{
    Parametro(q, "FlTipoDocumento", tipo);
    Parametro(q, "IdProdotto", s.IdProdotto());
    Parametro(q, "IdFase", s.IdFase());
    Parametro(q, "IdMagazzino", s.IdMagazzino());
    Parametro(q, "IdVariante", s.IdVariante());
    Parametro(q, "Gruppo", s.Gruppo());
    Parametro(q, "IdLotto", s.IdLotto());
    // Blank on purpose: AggiungiPrd writes the dimension blank as well, so its rows are found
    // again by these searches.
    Parametro(q, "IdDimensioneD", QString());
}

// A search without a quantity or key column leaves that member at 0.
struct TMatricolaPrd {
    QString Prodotto, Matricola;
    double Quantita = 0;
    int KDettMat = 0;
};

// Reads everything into memory and closes the query. The callers can then append rows and prepare
// the same named query again for the next position while they go through the result.
std::vector<TMatricolaPrd> LeggiMatricolePrd(TXSQLDataSet *q, bool conChiave)
{
    std::vector<TMatricolaPrd> r;
    for (q->Open(); !q->Eof(); q->Next())
        r.push_back({TestoMat(q, QStringLiteral("IdProdotto")), TestoMat(q, QStringLiteral("IdMatricola")),
                     NumeroMat(q, QStringLiteral("Quantita")), conChiave ? InteroMat(q, QStringLiteral("KDettMat")) : 0});
    q->Close();
    return r;
}

// Every serial key of the dataset, read with its filter off; the filter is then put back and the
// dataset stands on its first row.
void ChiaviDatasetPrd(TDataSet *ds, QSet<QString> &U)
{
    if (!ds || !ds->Active())
        return;
    // Keys are added to U without clearing it, so one set can gather several datasets. The filter
    // goes off because a serial hidden by it is still taken.
    const bool filtrato = ds->Filtered();
    ds->SetFiltered(false);
    try {
        for (ds->First(); !ds->Eof(); ds->Next())
            U.insert(ChiaveMatricola(TestoMat(ds, QStringLiteral("IdProdotto")), TestoMat(ds, QStringLiteral("IdMatricola"))));
    } catch (...) {
        ds->SetFiltered(filtrato);
        throw;
    }
    ds->SetFiltered(filtrato);
    ds->First();
}

// The snapshots of every row of the rows dataset, each row followed by its details: the first of a
// row's details refills the row's own snapshot, each further one adds another. The rows dataset is
// left on the record it stood on.
// A snapshot through the factory, so that a customised build's row class is the one read.
class TSnapshotPrd {
public:
    // Each snapshot creates its own row object, so two details of one row do not share their
    // fields.
    TSnapshotPrd() : FRigo(CreaRigheDoc()) {}
    TXRigheDocFields *operator->() const { return FRigo->Campi(); }
    TXRigheDocFields &operator*() const { return *FRigo->Campi(); }

private:
    // Sole owner of the row object, which makes a snapshot movable but not copyable.
    std::unique_ptr<TXRigheDoc> FRigo;
};

// Row 10 with details A and B followed by row 11 without details gives three entries: 10/A, 10/B
// and 11. The order follows the datasets, and callers rely on it when they take the last entry as
// representative.
std::vector<TSnapshotPrd> SnapshotPrd(int tipo, TDataSet *dsR, TDataSet *dsD)
{
    std::vector<TSnapshotPrd> elenco;
    if (!dsR || !dsR->Active() || dsR->IsEmpty())
        return elenco;
    // Both datasets belong to the caller and are walked here, so their positions are noted first.
    const int recR = dsR->RecNo();
    const bool dettagli = dsD && dsD->Active() && !dsD->IsEmpty();
    const int recD = dettagli ? dsD->RecNo() : 0;
    for (dsR->First(); !dsR->Eof(); dsR->Next()) {
        elenco.emplace_back();
        // The fields live behind the row's own pointer: a growing list does not move them.
        TXRigheDocFields *campi = &*elenco.back();
        campi->SetByDataSet(tipo, nullptr, dsR, nullptr);
        if (!dettagli)
            continue;
        TField *kr = dsD->FieldByName(campi->NomeCampoKR());
        const int kRigo = campi->KRigoDoc();
        bool primo = true;
        // The details are read from top to bottom for each row and compared by key, so they need
        // be neither sorted nor linked to the row.
        for (dsD->First(); !dsD->Eof(); dsD->Next()) {
            if (kr->AsInteger() != kRigo)
                continue;
            if (primo) {
                campi->SetByDataSet(tipo, nullptr, dsR, dsD);
                primo = false;
            } else {
                elenco.emplace_back();
                elenco.back()->SetByDataSet(tipo, nullptr, dsR, dsD);
            }
        }
    }
    // A record number below 1 marks no record to go back to.
    if (recR > 0)
        dsR->SetRecNo(recR);
    if (dettagli && recD > 0)
        dsD->SetRecNo(recD);
    return elenco;
}

// Compares product, variant, group and lot without regard to case. Warehouse and phase are left
// out, so a component still in its earlier phase can match the produced item.
bool StessaPosizionePrd(const TXRigheDocFields &a, const TXRigheDocFields &b)
{
    return a.IdProdotto().compare(b.IdProdotto(), Qt::CaseInsensitive) == 0 &&
           a.IdVariante().compare(b.IdVariante(), Qt::CaseInsensitive) == 0 &&
           a.Gruppo().compare(b.Gruppo(), Qt::CaseInsensitive) == 0 &&
           a.IdLotto().compare(b.IdLotto(), Qt::CaseInsensitive) == 0;
}

// The variant's type picks the setter: int and double go in as numbers, anything else as text,
// with an empty text stored as a blank. Pass a real int or double for numeric columns.
void ImpostaPrd(TDataSet *ds, const char *campo, const QVariant &v)
{
    TField *f = ds->FieldByName(QLatin1String(campo));
    if (v.metaType().id() == QMetaType::Int)
        f->SetAsInteger(v.toInt());
    else if (v.metaType().id() == QMetaType::Double)
        f->SetAsFloat(v.toDouble());
    else
        f->SetAsString(TestoNonNullo(v.toString()));
}

// A serial row at the snapshot's position, posted into the caller's dataset.
void AggiungiPrd(TDataSet *ds, int tipo, const TXRigheDocFields &s, const QString &matricola, double quantita,
                 int evasa, int movimento)
{
    ds->Append();
    try {
        ImpostaPrd(ds, "FlTipoDocumento", tipo);
        ImpostaPrd(ds, "KTestaDoc", s.KTestaDoc());
        ImpostaPrd(ds, "KRigoDoc", s.KRigoDoc());
        ImpostaPrd(ds, "IdProdotto", s.IdProdotto());
        ImpostaPrd(ds, "IdMagazzino", s.IdMagazzino());
        ImpostaPrd(ds, "IdFase", s.IdFase());
        ImpostaPrd(ds, "IdVariante", s.IdVariante());
        ImpostaPrd(ds, "KDettDoc", s.KDettDoc());
        ImpostaPrd(ds, "Gruppo", s.Gruppo());
        ImpostaPrd(ds, "IdLotto", s.IdLotto());
        ImpostaPrd(ds, "Quantita", quantita);
        ImpostaPrd(ds, "IdMatricola", matricola);
        // The key of the reserved row this one uses up, or 0 when the serial comes from elsewhere.
        ImpostaPrd(ds, "KDettMatEva", evasa);
        // The produced item's serials are added with 1, the components' with -1.
        ImpostaPrd(ds, "FlTipoMovimento", movimento);
        ImpostaPrd(ds, "IdDimensioneD", QString());
        ds->Post();
    } catch (...) {
        // Leaves the caller's dataset out of insert state, with the rows posted earlier still in
        // it.
        if (ds->State() == dsInsert || ds->State() == dsEdit)
            ds->Cancel();
        throw;
    }
}

// A dataset's filter text and switch, put back when the work is over.
class TFiltroPrd {
public:
    // Takes note of the filter only; it must be created before the filter is first changed.
    explicit TFiltroPrd(TDataSet *ds) : FDs(ds)
    {
        if (FDs) {
            FTesto = FDs->Filter();
            FAttivo = FDs->Filtered();
        }
    }
    ~TFiltroPrd()
    {
        if (!FDs)
            return;
        try {
            // The filter is switched off before its text changes, so the text in use is never
            // applied halfway, and the switch goes back last.
            FDs->SetFiltered(false);
            FDs->SetFilter(FTesto);
            FDs->SetFiltered(FAttivo);
        } catch (...) {
        }
    }

private:
    TDataSet *FDs;
    QString FTesto;
    bool FAttivo = false;
};

// The copy of an event's serial row into the deposit's serials, its own key left to the target.
void CopiaEventoPrd(TDataSet *dest, TDataSet *orig)
{
    // The row is left in insert state: the caller still has to replace the document references and
    // post it.
    dest->Append();
    try {
        // Read before the copy, which may overwrite the key with the event row's. A target without
        // this column is accepted.
        TField *k = dest->FindField(QStringLiteral("KDettMat"));
        const QVariant chiave = k ? k->Value() : QVariant();
        CopiaCampiDataSet(*dest, *orig, 0, 0, false);
        if (k)
            k->SetAsVariant(chiave);
    } catch (...) {
        dest->Cancel();
        throw;
    }
}

} // namespace

// The one place where these three texts are chosen by name. An unlisted name throws instead of
// running an empty statement.
QString MatComune::TestoRicercaProduzioneMat(TXDatabase *db, const QString &nome)
{
    if (nome == QLatin1String("XSQLCercaMatricoleProdParz"))
        return TestoVariabiliPrd(db, ParametriPosizionePrd, SelectProdParzPrd);
    if (nome == QLatin1String("XSQLCercaMatricoleRDP"))
        return TestoVariabiliPrd(db, {{"KODL", "int"}}, SelectRDPPrd);
    if (nome == QLatin1String("XSQLCercaFaseProduzione"))
        return TestoVariabiliPrd(db, ParametriPosizionePrd, SelectFasePrd);
    throw EXError(QStringLiteral("Ricerca di produzione non prevista: ") + nome);
}

// --------------------------------------------------------------------------- production deposits

void TDMIBMat::AssegnaMatricoleProduzione(int AFlTipoDoc, TDataSet *ATRigoR, TDataSet *ATRigoRD,
                                          TDataSet *ADsMatricoleR, TDataSet *ATRigoC, TDataSet *ATRigoCD,
                                          TDataSet *ADsMatricoleC, TListaMatricole &ListaMatricole,
                                          TListaMatricole &ListaMatricoleC)
{
    const int decInt = DecimaliInteriPrd();
    // Serials that may no longer be assigned. It starts with those in the two datasets and grows
    // with those found in the company's tables and those given below. The two lists passed in do
    // the same job across calls.
    QSet<QString> U;
    ChiaviDatasetPrd(ADsMatricoleR, U);
    ChiaviDatasetPrd(ADsMatricoleC, U);
    // Each deposit kind has its own kind for component rows: 96 goes with 23, and 33 with the
    // other. RiassegnaMatricoleComposto uses the same pairs.
    const int tipoC = AFlTipoDoc == 23 ? 96 : 33;
    const auto R = SnapshotPrd(AFlTipoDoc, ATRigoR, ATRigoRD);
    const auto C = SnapshotPrd(tipoC, ATRigoC, ATRigoCD);
    const bool ultimaFase = AssegnaUltimaFasePrd();

    // The produced item's serials, from the serials the order's requests reserved.
    for (const auto &s : R) {
        // Without an order or a phase there are no requests from which to take serials.
        if (s->KODL() < 1 || s->IdFase().isEmpty())
            continue;
        // Serials are given at one phase only. With last-phase assignment that is the row flagged
        // as last; otherwise it is the row with no previous phase.
        if (ultimaFase ? !s->FlUltimaFase() : !s->IdFasePrec().isEmpty())
            continue;
        TXSQLDataSet *parz = PreparaVariabiliPrd(*this, "XSQLCercaMatricoleProdParz");
        PosizionePrd(parz, AFlTipoDoc, *s);
        for (const TMatricolaPrd &m : LeggiMatricolePrd(parz, false))
            U.insert(ChiaveMatricola(m.Prodotto, m.Matricola));
        // The quantity already covered by serials. It starts above 0 only for kind 32 with event
        // serials in use, so that those read on the shop floor are not doubled by reserved ones.
        double D = 0;
        if (AFlTipoDoc == 32 && MatricoleEventiPrd())
            D = ContaQtaMatricoleDaEventi(32, s->KTestaDoc(), s->KRigoDoc(), s->KDettDoc(), ADsMatricoleR);
        TXSQLDataSet *rdp = PreparaVariabiliPrd(*this, "XSQLCercaMatricoleRDP");
        Parametro(rdp, "KODL", s->KODL());
        // For a quantity of 5 and reserved serials of 3, 4 and 2, the first is taken, the second
        // would make 7 and is passed over, and the third brings the total to 5.
        for (const TMatricolaPrd &m : LeggiMatricolePrd(rdp, true)) {
            const QString chiave = ChiaveMatricola(m.Prodotto, m.Matricola);
            if (U.contains(chiave) || ListaMatricole.contains(chiave))
                continue;
            // A serial that does not fit is passed over; a smaller one further on may.
            if (Arrotonda(decInt, D + m.Quantita) > Arrotonda(decInt, s->Quantita()))
                continue;
            // Keeps the key of the reserved row in KDettMatEva, which ties the deposit to the
            // request it fulfils.
            AggiungiPrd(ADsMatricoleR, AFlTipoDoc, *s, m.Matricola, m.Quantita, m.KDettMat, 1);
            D += Arrotonda(decInt, m.Quantita);
            U.insert(chiave);
            ListaMatricole.insert(chiave, 1);
        }
    }

    // The components' serials, from the phase warehouse, when the produced item comes from an
    // earlier phase: the produced item takes them too.
    if (ultimaFase || C.empty() || R.empty() || C.back()->IdFase().isEmpty() || R.back()->IdFasePrec().isEmpty())
        return;
    // The kinds are tried in this order and the first that returns serials is used alone; results
    // are not merged. Kind 23 tries 23, 32 and 199; kind 32 tries 32, 23 and 199.
    const int tentativi[] = {AFlTipoDoc, AFlTipoDoc == 23 ? 32 : 23, 199};
    for (const auto &k : C) {
        TXSQLDataSet *parz = PreparaVariabiliPrd(*this, "XSQLCercaMatricoleProdParz");
        PosizionePrd(parz, tipoC, *k);
        // Serials already consumed at this position under the component kind are excluded too.
        for (const TMatricolaPrd &m : LeggiMatricolePrd(parz, false))
            U.insert(ChiaveMatricola(m.Prodotto, m.Matricola));
        std::vector<TMatricolaPrd> fase;
        for (int tipo : tentativi) {
            TXSQLDataSet *q = PreparaVariabiliPrd(*this, "XSQLCercaFaseProduzione");
            PosizionePrd(q, tipo, *k);
            fase = LeggiMatricolePrd(q, false);
            if (!fase.empty())
                break;
        }
        double D = 0;
        for (const TMatricolaPrd &m : fase) {
            // Unlike the first pass, the first serial that does not fit ends the component: for 5
            // pieces and serials of 3, 4 and 2 only the 3 is taken.
            if (Arrotonda(decInt, D + m.Quantita) > Arrotonda(decInt, k->Quantita()))
                break;
            const QString chiave = ChiaveMatricola(m.Prodotto, m.Matricola);
            if (U.contains(chiave) || ListaMatricoleC.contains(chiave))
                continue;
            // The component gives the serial up, hence -1, and there is no reserved row to refer
            // to.
            AggiungiPrd(ADsMatricoleC, tipoC, *k, m.Matricola, m.Quantita, 0, -1);
            D += m.Quantita;
            U.insert(chiave);
            ListaMatricoleC.insert(chiave, 1);
            // The same serial passes to the produced item at the matching position, with the same
            // quantity and the opposite sign.
            for (const auto &s : R) {
                if (!StessaPosizionePrd(*s, *k))
                    continue;
                // The key is built with the produced item's product, because ListaMatricole holds
                // keys of produced items. Once listed, it is not given to a further snapshot.
                const QString chiaveR = ChiaveMatricola(s->IdProdotto(), m.Matricola);
                if (ListaMatricole.contains(chiaveR))
                    continue;
                AggiungiPrd(ADsMatricoleR, AFlTipoDoc, *s, m.Matricola, m.Quantita, 0, 1);
                ListaMatricole.insert(chiaveR, 1);
            }
        }
    }
}

// Rebuilds the produced item's serials from those its components hold now. The old rows are
// deleted first and one is added per component serial and matching position, without a check on
// quantities. It acts only under the conditions in which AssegnaMatricoleProduzione passes serials
// from components.
void TDMIBMat::RiassegnaMatricoleComposto(int FlTipoDoc, TDataSet *tRigoR, TDataSet *tRigoRD, TDataSet *dsMatricoleR,
                                          TDataSet *tRigoC, TDataSet *tRigoCD, TDataSet *dsMatricoleC)
{
    if (!dsMatricoleR || !dsMatricoleC)
        throw EXError(QStringLiteral("Riassegnazione matricole: dataset delle matricole non indicati"));
    // Declared before any filter is touched, so both filters come back on the early returns and on
    // exceptions as well.
    TFiltroPrd filtroR(dsMatricoleR);
    TFiltroPrd filtroC(dsMatricoleC);
    const auto R = SnapshotPrd(FlTipoDoc, tRigoR, tRigoRD);
    const auto C = SnapshotPrd(FlTipoDoc == 23 ? 96 : 33, tRigoC, tRigoCD);
    if (R.empty())
        return;
    // The last snapshot stands for the produced item. Its row key selects the serial rows to
    // replace, and its previous phase decides whether there is anything to inherit.
    const TXRigheDocFields &P = *R.back();
    dsMatricoleR->SetFiltered(false);
    dsMatricoleR->SetFilter(QStringLiteral("KTestaDoc = 0 AND KRigoDoc = %1").arg(P.KRigoDoc()));
    dsMatricoleR->SetFiltered(true);
    // Must stay ahead of the deletion: on these exits the produced item keeps the serials it has.
    if (AssegnaUltimaFasePrd() || C.empty() || C.back()->IdFase().isEmpty() || P.IdFasePrec().isEmpty())
        return;
    // Each deletion shortens the filtered view, and the loop ends when it is empty. The filter set
    // above is what protects the serials of other rows.
    for (dsMatricoleR->First(); !dsMatricoleR->IsEmpty(); dsMatricoleR->First())
        dsMatricoleR->Delete();
    for (const auto &k : C) {
        dsMatricoleC->SetFiltered(false);
        // Narrows the view to the serials of this one component row and detail, so its position
        // applies to every row walked below.
        dsMatricoleC->SetFilter(QStringLiteral("KTestaDoc = %1 AND KRigoDoc = %2 AND KDettDoc = %3")
                                    .arg(k->KTestaDoc())
                                    .arg(k->KRigoDoc())
                                    .arg(k->KDettDoc()));
        dsMatricoleC->SetFiltered(true);
        for (dsMatricoleC->First(); !dsMatricoleC->Eof(); dsMatricoleC->Next()) {
            const QString matricola = TestoMat(dsMatricoleC, QStringLiteral("IdMatricola"));
            const double quantita = NumeroMat(dsMatricoleC, QStringLiteral("Quantita"));
            // The rows are added while the produced item's dataset is still filtered by its row
            // key. Its filter does not affect the walk, which is on the components' dataset.
            for (const auto &s : R)
                if (StessaPosizionePrd(*s, *k))
                    AggiungiPrd(dsMatricoleR, FlTipoDoc, *s, matricola, quantita, 0, 1);
        }
    }
}

// --------------------------------------------------------------------------- shop-floor events

void TDMIBMat::GetElencoMatricoleEventiNoElab(TListaMatricole &ListaMatricole)
{
    // With event serials off the list is left exactly as received. Otherwise keys are added to it
    // and those already there stay.
    if (!MatricoleEventiPrd())
        return;
    TXSQLDataSet *q = Prepara(*this, "XSQLLeggiMatricoleEventiNoElab");
    for (const TMatricolaPrd &m : LeggiMatricolePrd(q, false))
        ListaMatricole.insert(ChiaveMatricola(m.Prodotto, m.Matricola), 1);
}

// Adds the event serials found for one product to the list, under the same switch and with the
// same kind of key as GetElencoMatricoleEventiNoElab.
void TDMIBMat::GetElencoMatricoleEventiProdotto(const QString &AIdProdotto, TListaMatricole &ListaMatricole)
{
    if (!MatricoleEventiPrd())
        return;
    TXSQLDataSet *q = Prepara(*this, "XSQLLeggiMatricoleEventiProd");
    Parametro(q, "IdProdotto", AIdProdotto);
    for (const TMatricolaPrd &m : LeggiMatricolePrd(q, false))
        ListaMatricole.insert(ChiaveMatricola(m.Prodotto, m.Matricola), 1);
}

// Gives the serial quantity of one document row, from the company's tables if they have any,
// otherwise from the rows in the caller's dataset that are perhaps not yet applied. The two
// sources are alternatives and are never added together.
double TDMIBMat::ContaQtaMatricoleDaEventi(int ATipoDoc, int AKTestaDoc, int AKRigoDoc, int AKDettDoc,
                                           TDataSet *ADsMatricole)
{
    TXSQLDataSet *q = Prepara(*this, "XSQLContaMatDaEventi");
    Parametro(q, "TipoDoc", ATipoDoc);
    Parametro(q, "KTestaDoc", AKTestaDoc);
    Parametro(q, "KRigoDoc", AKRigoDoc);
    Parametro(q, "KDettDoc", AKDettDoc);
    const QVariant v = PrimoValore(q);
    // No row and a null sum both count as 0.
    double somma = v.isNull() ? 0.0 : v.toDouble();
    // The sum is compared after rounding to 6 decimals: 0.0000004 counts as nothing and sends the
    // count to the dataset.
    if (Arrotonda(6, somma) != 0 || !ADsMatricole || !ADsMatricole->Active())
        return somma;
    somma = 0;
    const bool filtrato = ADsMatricole->Filtered();
    // The caller's filter could hide rows of the document, so it is off during the count and put
    // back on both exits.
    ADsMatricole->SetFiltered(false);
    try {
        for (ADsMatricole->First(); !ADsMatricole->Eof(); ADsMatricole->Next())
            if (InteroMat(ADsMatricole, QStringLiteral("FlTipoDocumento")) == ATipoDoc &&
                InteroMat(ADsMatricole, QStringLiteral("KTestaDoc")) == AKTestaDoc &&
                InteroMat(ADsMatricole, QStringLiteral("KRigoDoc")) == AKRigoDoc &&
                InteroMat(ADsMatricole, QStringLiteral("KDettDoc")) == AKDettDoc)
                somma += NumeroMat(ADsMatricole, QStringLiteral("Quantita"));
    } catch (...) {
        ADsMatricole->SetFiltered(filtrato);
        throw;
    }
    ADsMatricole->SetFiltered(filtrato);
    ADsMatricole->First();
    return somma;
}

// Hands out event serials by their position in the query's result. The quantities define a window
// from L to H, the serials inside it are copied to the deposit, and ListaMatricole prevents one
// from being given twice. Every serial counts as one unit of the window, whatever its own
// quantity.
void TDMIBMat::AssegnaMatricoleDaEventi(TParamGenMatricoleDaEventi &p, TListaMatricole &ListaMatricole)
{
    if (p.FlTipoQuantita == 1 || (p.FlTipo != 0 && p.FlTipo != 1))
        return;
    if (!p.DsMatricole || !p.DsDati)
        throw EXError(QStringLiteral("Matricole da eventi: dataset non indicati"));
    const int decQ = DecimaliQuantitaPrd();
    // With Quantita 10, QuantitaSca 2 and QuantitaScaRec 1, the window is 0 to 10 by default, 10
    // to 12 for type 2 and 12 to 13 for type 3. Both ends are inside, so a shared position such as
    // 10 goes to the first call that reaches it, provided the calls share ListaMatricole.
    double L = 0, H = p.Quantita;
    if (p.FlTipoQuantita == 2) {
        L = p.Quantita;
        H = Arrotonda(decQ, p.Quantita + p.QuantitaSca);
    } else if (p.FlTipoQuantita == 3) {
        L = Arrotonda(decQ, p.Quantita + p.QuantitaSca);
        H = Arrotonda(decQ, p.Quantita + p.QuantitaSca + p.QuantitaScaRec);
    }
    const bool dettaglio = p.DsDatiD && p.DsDatiD->Active() && !p.DsDatiD->IsEmpty();
    const int kVersamento = InteroMat(p.DsDati, QStringLiteral("KVersamento"));
    TXSQLDataSet *q = nullptr;
    // FlTipo 0 looks for the produced item's serials, with KRigoDoc as the movement key; FlTipo 1
    // looks for a component's, by its full document key.
    if (p.FlTipo == 0) {
        q = Prepara(*this, "XSQLMatDaEventiComposto");
        Parametro(q, "KMovimentoBM", p.KRigoDoc);
    } else {
        q = Prepara(*this, "XSQLMatDaEventiComponenti");
        Parametro(q, "KTestaDoc", p.KTestaDoc);
        Parametro(q, "KRigoDoc", p.KRigoDoc);
        Parametro(q, "KDettDoc", p.KDettDoc);
    }
    TDataSet *ds = p.DsMatricole;
    int N = 0;
    try {
        for (q->Open(); !q->Eof(); q->Next()) {
            // Counts every row read, including those skipped below, so that calls with different
            // windows agree on the positions.
            ++N;
            // Rows past the upper end cannot come back into the window, so reading stops. With H
            // at 2.5 the third serial is already outside.
            if (ConfrontaValori(decQ, N, H) > 0)
                break;
            if (ConfrontaValori(decQ, N, L) < 0)
                continue;
            const QString chiave =
                ChiaveMatricola(TestoMat(q, QStringLiteral("IdProdotto")), TestoMat(q, QStringLiteral("IdMatricola")));
            // Already given: passed over, but it keeps its place.
            if (ListaMatricole.contains(chiave))
                continue;
            CopiaEventoPrd(ds, q);
            // The copied row still carries the event's references. They are replaced with the
            // deposit's before the post: the produced item goes under kind 32 with the deposit as
            // its row, without group and lot.
            if (p.FlTipo == 0) {
                ImpostaPrd(ds, "FlTipoDocumento", 32);
                ImpostaPrd(ds, "KTestaDoc", 0);
                ImpostaPrd(ds, "KRigoDoc", kVersamento);
                ImpostaPrd(ds, "KDettDoc", 0);
                ImpostaPrd(ds, "Gruppo", QString());
                ImpostaPrd(ds, "IdLotto", QString());
            } else {
                // A component uses the deposit as its header and its own key as the row, with the
                // detail key only when a detail is present.
                ImpostaPrd(ds, "FlTipoDocumento", 33);
                ImpostaPrd(ds, "KTestaDoc", kVersamento);
                ImpostaPrd(ds, "KRigoDoc", InteroMat(p.DsDati, QStringLiteral("KVersamentoC")));
                ImpostaPrd(ds, "KDettDoc", dettaglio ? InteroMat(p.DsDatiD, QStringLiteral("KVersamentoCD")) : 0);
            }
            ds->Post();
            ListaMatricole.insert(chiave, 1);
            // A produced item with details gets a second row for the same serial, under the
            // detail's key. This one keeps the group and lot copied from the event, which the row
            // without detail has blank.
            if (p.FlTipo == 0 && dettaglio) {
                CopiaEventoPrd(ds, q);
                ImpostaPrd(ds, "FlTipoDocumento", 32);
                ImpostaPrd(ds, "KTestaDoc", 0);
                ImpostaPrd(ds, "KRigoDoc", kVersamento);
                ImpostaPrd(ds, "KDettDoc", InteroMat(p.DsDatiD, QStringLiteral("KVersamentoD")));
                ds->Post();
            }
        }
    } catch (...) {
        // Drops the row being written and closes the query before passing the error on. Rows
        // already posted remain in the dataset for the caller to discard.
        if (ds->State() == dsInsert || ds->State() == dsEdit)
            ds->Cancel();
        q->Close();
        throw;
    }
    q->Close();
}
