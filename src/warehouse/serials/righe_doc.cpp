// The row snapshot: the kinds that share the standard row and detail columns are one table of facts;
// the kinds with columns of their own are told beside it. Work-order data come from the work-cycle
// module when it exists.
#include "warehouse/serials/righe_doc.h"
#include "warehouse/serials/dmib_mat.h"

#include "base/errori.h"
#include "context/dataset_modulo.h"
#include "context/dmi_base.h"
#include "context/dmi_databases.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "warehouse/cicli/dmi_bclv.h"

#include <cmath>
#include <vector>

namespace
{

// DatabaseModulo gets the warehouse module's database, or null when that module does not exist.
// Callers treat the result as possibly null: PrimaRiga raises on it, and SetByDataSet then counts
// no dataset as the company's.
TXDatabase *AziendaRighe()
{
    return DatabaseModulo(DMIBMat() ? DMIBMat()->Database() : nullptr);
}

// Column readers: a column the dataset lacks raises its field-not-found error.
TField *Col(TDataSet *ds, const char *nome) { return ds->FieldByName(QLatin1String(nome)); }
// S makes no null test of its own, unlike I, F and D: a null column gives whatever the field's
// AsString returns.
QString S(TDataSet *ds, const char *nome) { return Col(ds, nome)->AsString(); }
// Goes through a double and rounds to the nearest whole number, halves away from zero: 2.5 gives 3
// and -2.5 gives -3, where a plain cast would cut them to 2 and -2. Null gives 0, the same value
// Clear gives to keys.
int I(TDataSet *ds, const char *nome)
{
    TField *f = Col(ds, nome);
    return f->IsNull() ? 0 : int(std::lround(f->AsFloat()));
}
// Null gives 0, so Presente takes a null quantity for an absent one.
double F(TDataSet *ds, const char *nome)
{
    TField *f = Col(ds, nome);
    return f->IsNull() ? 0.0 : f->AsFloat();
}
// Null gives 0, the same date that Clear sets, so callers cannot tell a null date from one never
// read.
TDateTime D(TDataSet *ds, const char *nome)
{
    TField *f = Col(ds, nome);
    return f->IsNull() ? 0.0 : f->AsDateTime();
}

// The first row of a statement on the company; empty when none comes back.
QVariantList PrimaRiga(const QString &sql, const QVariantList &valori = {})
{
    TXDatabase *db = AziendaRighe();
    // Raising here keeps a lost connection apart from a statement without rows, which callers
    // accept and read as an empty list.
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    TXSQLDataSet q;
    q.SetSQLConnection(db);
    q.SetCommandText(sql);
    // Values are bound by position and as text, so their order must be that of the markers in the
    // statement; the marker's name plays no part here.
    for (int i = 0; i < valori.size(); ++i)
        q.Params[i].SetAsString(valori[i].toString());
    q.Open();
    QVariantList r;
    // A null column still adds an empty QVariant, so v[1] is the second selected column whatever
    // the first one holds. Callers need to test just for an empty list before indexing.
    if (!q.Eof())
        for (int i = 0; i < q.Fields().size(); ++i)
            r << (q.Fields().at(i)->IsNull() ? QVariant() : q.Fields().at(i)->AsVariant());
    q.Close();
    return r;
}

// Compares after rounding to the decimals set for quantities: with 3 decimals, 0.0004 counts as
// absent and 0.001 as present. A negative quantity is present too.
bool Presente(double v) { return Arrotonda(Formati().GetDecimali(fnQuantita), v) != 0; }

// Quantity rules: the first present of the columns, else the last.
double PrimaPresente(TDataSet *ds, std::initializer_list<const char *> colonne)
{
    // The copy gives indexes and back(), which an initializer_list lacks. The list must hold at
    // least one name, since back() on an empty vector is undefined.
    const std::vector<const char *> c(colonne);
    // Stops before the last column, which is returned untested, even when zero. With QuantitaSca 0
    // and QuantitaScaRec 5 the result is 5 and the later columns are not read, so a dataset
    // lacking one of them raises nothing in that case.
    for (std::size_t i = 0; i + 1 < c.size(); ++i)
        if (Presente(F(ds, c[i])))
            return F(ds, c[i]);
    return F(ds, c.back());
}
// Q1 and Q2 differ in the fallback column alone: QuantitaRie for kind 32, QuantitaUti for kind 33.
// The same rule is applied to the row and to its detail.
double Q1(TDataSet *ds) { return PrimaPresente(ds, {"QuantitaSca", "QuantitaScaRec", "QuantitaRnl", "QuantitaRie"}); }
double Q2(TDataSet *ds) { return PrimaPresente(ds, {"QuantitaSca", "QuantitaScaRec", "QuantitaRnl", "QuantitaUti"}); }
// Used for kind 203; it skips QuantitaRnl, so that dataset need not have the column.
double Q3(TDataSet *ds) { return PrimaPresente(ds, {"QuantitaSca", "QuantitaScaRec", "QuantitaRie"}); }

// The kinds read through the standard row and detail columns.
struct TMappaRigo {
    // The value matched against TipoDoc. Codes must stay unique, because the search runs through
    // the whole table and a later duplicate would win; a code listed here also hides a case of the
    // same number in the switch.
    int Codice;
    // A null name skips the assignment, so the field keeps the value it had before the call.
    const char *KTesta;     // null: not set
    const char *KRigo;
    // Read from the head record, or from the row when no head is passed.
    const char *Data;       // a head column; null: not set
    bool TipoRigo;
    const char *Prodotto;
    const char *Magazzino;
    const char *Quantita;
    bool UnitaProdotto;     // the unit U: the document's, else the product's primary
    const char *Fase;       // null: none
    const char *Parola;     // null: "Prodotto"
    // Set it just for kinds whose detail has IdDimensioneD: asking a dataset for a column it lacks
    // raises.
    bool Dimensione;        // the detail's dimension too
    // Used when the row has a phase. 'A' finds the work order, checks the phase and decides
    // whether it is the last; 'B' finds the work order and its production order and nothing more.
    char Lavoro;            // work-order data: 'A', 'B' or none
};

// Entries are filled by position, so a new member of TMappaRigo must be added at the same place in
// each row. Kinds 98 and 96 sit one level lower than 5 and 23: the row key of the parent kind,
// KPrevR or KMovRieD, is their head key, and the product is read from IdComponente.
constexpr TMappaRigo MappaRighe[] = {
    {1, "KFattCliT", "KFattCliR", "DataDocumento", true, "IdProdotto", "IdMagazzino", "Quantita", false, nullptr, nullptr, true, 0},
    {3, "KPackingT", "KPackingR", "DataDocumento", true, "IdProdotto", "IdMagazzino", "Quantita", false, nullptr, nullptr, true, 0},
    {10, "KBolleForT", "KBolleForR", "DataDocumento", true, "IdProdotto", "IdMagazzino", "Quantita", false, nullptr, nullptr, true, 0},
    {11, "KFattForT", "KFattForR", "DataDocumento", true, "IdProdotto", "IdMagazzino", "Quantita", false, nullptr, nullptr, true, 0},
    {13, "KFattAutT", "KFattAutR", "DataDocumento", true, "IdProdotto", "IdMagazzino", "Quantita", false, nullptr, nullptr, true, 0},
    {16, "KPrelieviT", "KPrelieviR", "DataDocumento", true, "IdProdotto", "IdMagazzino", "Quantita", false, nullptr, nullptr, false, 0},
    {20, "KBolleTT", "KBolleTR", "DataDocumento", true, "IdProdotto", "IdMagazzino", "Quantita", false, "IdFase", nullptr, false, 0},
    {5, "KPrevT", "KPrevR", nullptr, false, "IdProdotto", "IdMagazzino", "QuantitaPrev", false, nullptr, nullptr, false, 0},
    {98, "KPrevR", "KPrevD", nullptr, false, "IdComponente", "IdMagazzino", "Quantita", false, nullptr, "Componente", false, 0},
    {23, nullptr, "KMovRieD", "DataMovimento", false, "IdProdotto", "IdMagazzino", "Quantita", false, "IdFase", nullptr, false, 'A'},
    {96, "KMovRieD", "KMovRieDC", "_DataMovimento", false, "IdComponente", "IdMagazzino", "Quantita", false, "IdFase", "Componente", false, 'B'},
    {99, nullptr, "KMovMag", "DataMovimento", false, "IdProdotto", "IdMagazzino1", "Quantita", true, nullptr, nullptr, true, 0},
    {199, nullptr, "KMagTR", "DataMovimento", false, "IdProdotto", "IdMagazzino1", "Quantita", true, "IdFase", nullptr, false, 0},
};

} // namespace

// --------------------------------------------------------------------------- the fields

TXRigheDocFields::TXRigheDocFields(QObject *owner) : TXFactoryObject(owner) { Clear(); }

TXRigheDocFields::~TXRigheDocFields() = default;

// The constructor calls this too. Call it before reusing an object for another row: SetByDataSet
// leaves alone the fields its kind does not read, so they would keep the earlier row's values.
void TXRigheDocFields::Clear()
{
    FKTestaDoc = FKRigoDoc = FKDettDoc = 0;
    FDataDocumento = 0;
    FTipoRigo = 0;
    FIdProdotto.clear();
    FIdFase.clear();
    FIdMagazzino = 0;
    FIdVariante.clear();
    FGruppo.clear();
    FIdLotto.clear();
    FIdDimensioneD.clear();
    FIdUm.clear();
    // Starts at 1, not 0, and keeps that value for kinds that read no factor, such as 201, 202 and
    // 212.
    FFattConvProd = 1;
    FQuantita = FQuantitaSal = 0;
    FStato = FFlEsiNegativa = 0;
    FFlUltimaFase = false;
    FIdFasePrec.clear();
    FIdFaseSucc.clear();
    FKODL = FKODLC = FKODP = 0;
    FDescriProd.clear();
    FNomeCampoKR.clear();
    FFlErrore = FFlSelez = 0;
    FInEvasione = 0;
    // Dropping the details makes the next SetByDataSet create and load them again; while they
    // exist it keeps them, even if the product has changed.
    FArticoloDettagli.reset();
}

// Works in three steps: a kind found in MappaRighe is read through its table entry, another kind
// through the switch, and at the end the product details are loaded if there are none. In both
// branches the row is read first and the detail after it, so the detail's values replace the
// row's.
void TXRigheDocFields::SetByDataSet(int TipoDoc, TDataSet *DataSetT, TDataSet *DataSetR, TDataSet *DataSetD)
{
    // The row is the one record that must be there: it also stands in for a missing head.
    if (!DataSetR)
        throw EXError(QStringLiteral("Righe del documento non indicate"));
    TXDatabase *azienda = AziendaRighe();
    // A dataset counts as the company's when it is a TXDataSet on a database of the same name,
    // upper and lower case being equal. A null dataset, another dataset class or a missing company
    // connection all give false.
    const auto suAzienda = [azienda](TDataSet *ds) {
        auto *x = dynamic_cast<TXDataSet *>(ds);
        return x && azienda && x->DatabaseName().compare(azienda->DatabaseName(), Qt::CaseInsensitive) == 0;
    };
    // A detail that is closed or has no records counts as none, and the row's own quantity then
    // stands.
    const bool dettagli = DataSetD && DataSetD->Active() && !DataSetD->IsEmpty();
    // Chooses the column layout below: company rows have their detail key in KDettQta and no state
    // is read from them; other rows use Contatore and have a Stato column.
    const bool righeAzienda = suAzienda(DataSetR);
    TDataSet *T = DataSetT ? DataSetT : DataSetR;
    TDataSet *R = DataSetR;
    TDataSet *Dt = DataSetD;
    // Starting words for both fields, set at each call; kinds with another product word or key
    // column overwrite them further down.
    FDescriProd = QStringLiteral("Prodotto");
    FNomeCampoKR = QStringLiteral("KRigoDoc");

    // The unit of a movement row: the document's, else the product's primary one.
    const auto unitaProdotto = [this](bool documento, TDataSet *r) {
        // FIdProdotto must be set before this runs, because the query looks the product up by it.
        // An empty IdUmDoc falls through to the product's IdUM1; if the product is not found,
        // FIdUm stays as it was.
        if (documento) {
            const QString u = S(r, "IdUmDoc");
            if (!u.isEmpty()) {
                FIdUm = u;
                return;
            }
        }
        const QVariantList v =
            PrimaRiga(QStringLiteral("SELECT IdUM1 FROM Articoli WHERE IdProdotto = :IdProdotto"), {FIdProdotto});
        if (!v.isEmpty())
            FIdUm = v[0].toString();
    };
    // Call it after the row has been read: it replaces the quantity and, for rows outside the
    // company database, the state. A row of 10 with the detail standing on a record of 4 ends with
    // 4.
    const auto dettaglioStandard = [&](bool dimensione) {
        FKDettDoc = righeAzienda ? I(Dt, "KDettQta") : I(Dt, "Contatore");
        if (!righeAzienda)
            FStato = I(Dt, "Stato");
        FIdVariante = S(Dt, "IdVariante");
        FGruppo = S(Dt, "Gruppo");
        FIdLotto = S(Dt, "IdLotto");
        FQuantita = F(Dt, "Quantita");
        if (dimensione)
            FIdDimensioneD = S(Dt, "IdDimensioneD");
    };
    // Product, variant, phase, date and FKODL must be in place before the call, since they are its
    // input; FIdFaseSucc is tested after it for kind 'A'. The flag in flcf is not used, and
    // without the work-cycle module nothing changes.
    const auto controlloFase = [this](int alternativa) {
        if (TDMIBClv *clv = DMIBClv()) {
            int flcf = 0;
            clv->CLV_ControllaDatiFase(false, FIdProdotto, FIdVariante, FIdFase, FIdFasePrec, FIdFaseSucc, flcf,
                                       FDataDocumento, alternativa, FKODL);
        }
    };
    const auto produzione = [] { return DMIBClv() && DMIBClv()->ModuloProduzione_Attivo(); };
    // Without the work-cycle module the answer is false. It depends on FKODL, so that must be set
    // first.
    const auto ultimaFase = [this] { FFlUltimaFase = DMIBClv() && DMIBClv()->UltimaFaseODP(FKODL); };
    // FKODP keeps its value when the phase has no row. The key is an int turned into digits, so it
    // can be joined to the text without quoting.
    const auto odpDaFase = [this] {
        const QVariantList v = PrimaRiga(QStringLiteral("SELECT KODP FROM PRDODLFasi WHERE KODL = ") + QString::number(FKODL));
        if (!v.isEmpty())
            FKODP = v[0].toInt();
    };

    // Stays null for kinds with columns of their own, which sends them to the switch.
    const TMappaRigo *mappa = nullptr;
    for (const TMappaRigo &m : MappaRighe)
        if (m.Codice == TipoDoc)
            mappa = &m;

    if (mappa) {
        if (mappa->KTesta)
            FKTestaDoc = I(R, mappa->KTesta);
        FKRigoDoc = I(R, mappa->KRigo);
        if (mappa->Data)
            FDataDocumento = D(T, mappa->Data);
        if (mappa->TipoRigo)
            FTipoRigo = I(R, "TipoRigo");
        // Read before the unit, because unitaProdotto searches by this product.
        FIdProdotto = S(R, mappa->Prodotto);
        FIdMagazzino = I(R, mappa->Magazzino);
        FQuantita = F(R, mappa->Quantita);
        // For these kinds the detail's Stato, read later, replaces this one; kinds 0 and -100 do
        // the opposite.
        if (!righeAzienda)
            FStato = I(R, "Stato");
        if (mappa->UnitaProdotto)
            unitaProdotto(true, R);
        else
            FIdUm = S(R, "IdUm");
        FFattConvProd = F(R, "FattConvProd");
        if (mappa->Fase)
            FIdFase = S(R, mappa->Fase);
        if (mappa->Parola)
            FDescriProd = QLatin1String(mappa->Parola);
        if (mappa->Lavoro && !FIdFase.isEmpty()) {
            // A subcontracting return: the work order behind the subcontracting order row.
            const int kordtr = I(R, "KOrdTR");
            // With production inactive FKODL is not touched, so after a Clear it is 0 and the
            // branches below take the path without a work order.
            if (produzione())
                FKODL = DMIBClv()->CalcolaKODLOrdineTerzista(kordtr);
            if (mappa->Lavoro == 'A') {
                // Must come before the test of FIdFaseSucc below, which relies on the phases this
                // check deals with. The alternative is taken from the order row, or 0 without the
                // module.
                controlloFase(DMIBClv() ? DMIBClv()->LeggiIdAlternativaDaRigoOT(kordtr) : 0);
                if (FKODL < 1) {
                    // With no work order to ask, the phase is the last one when no phase follows
                    // it. With FKODL 0 and an empty FIdFaseSucc the flag becomes true; with FKODL
                    // 57 the module decides instead.
                    FFlUltimaFase = FIdFaseSucc.isEmpty();
                } else {
                    ultimaFase();
                    odpDaFase();
                }
            } else if (FKODL >= 1) {
                // Kind 'B' needs the production order alone: the last-phase flag and the
                // neighbouring phases are not set for it.
                odpDaFase();
            }
        }
        // Comes last so that the detail's quantity and state replace those of the row.
        if (dettagli)
            dettaglioStandard(mappa->Dimensione);
    } else {
        // Each case reads columns of its own; a field a case does not mention keeps its value from
        // before the call.
        switch (TipoDoc) {
        case 0:
        case -100:
            FKTestaDoc = I(R, "KBolleCliT");
            FKRigoDoc = I(R, "KBolleCliR");
            FDataDocumento = D(T, "DataDocumento");
            FTipoRigo = I(R, "TipoRigo");
            FIdProdotto = S(R, "IdProdotto");
            FIdMagazzino = I(R, "IdMagazzino");
            FQuantita = F(R, "Quantita");
            FIdUm = S(R, "IdUm");
            FFattConvProd = F(R, "FattConvProd");
            if (dettagli)
                dettaglioStandard(true);
            // Kind -100 reads the same rows as 0, but the quantity is the selected one, not the
            // document's.
            if (TipoDoc == -100) {
                FFlSelez = I(R, "FlSelez");
                // The sign is dropped, so a selection of -3 gives 3. With a detail, its own
                // QtaSelez then takes the place of this value.
                FQuantita = std::fabs(F(R, "QtaSelez"));
                FQuantitaSal = F(R, "QuantitaSal");
                // Clears the state dettaglioStandard may just have taken from the detail.
                FStato = 0;
                if (dettagli) {
                    FQuantita = F(Dt, "QtaSelez");
                    FQuantitaSal = F(Dt, "QuantitaSal");
                    // The key is KDettQta here even for rows outside the company database. In that
                    // case dettaglioStandard has already read Contatore, so the detail needs both
                    // columns.
                    FKDettDoc = I(Dt, "KDettQta");
                }
            } else if (!righeAzienda) {
                // The row's state wins over the detail's.
                FStato = I(R, "Stato");
            }
            break;
        case 6:
            FKTestaDoc = I(R, "KVenditaDettT");
            FKRigoDoc = I(R, "KVenditaDettR");
            FDataDocumento = D(T, "DataDocumento");
            FTipoRigo = I(R, "TipoRigo");
            FIdProdotto = S(R, "IdProdotto");
            FIdMagazzino = I(R, "IdMagazzino");
            FQuantita = F(R, "Quantita");
            FIdUm = S(R, "IdUm");
            FFattConvProd = F(R, "FattConvProd");
            if (dettagli) {
                // The key column follows the detail's own database, not the row's as in
                // dettaglioStandard, so the two may come from different places. The state below
                // still follows the row's.
                FKDettDoc = suAzienda(Dt) ? I(Dt, "KDettQta") : I(Dt, "Contatore");
                if (!righeAzienda)
                    FStato = I(Dt, "Stato");
                FIdVariante = S(Dt, "IdVariante");
                FGruppo = S(Dt, "Gruppo");
                FIdLotto = S(Dt, "IdLotto");
                FQuantita = F(Dt, "Quantita");
                FIdDimensioneD = S(Dt, "IdDimensioneD");
            }
            break;
        // Variant and lot are columns of the row itself; a detail passed for this kind is not
        // read.
        case 30:
            FKRigoDoc = I(R, "KPRDRichiesta");
            FDataDocumento = D(T, "DataDocumento");
            FIdProdotto = S(R, "IdProdotto");
            FIdMagazzino = I(R, "IdMagazzino");
            FQuantita = F(R, "Quantita");
            FIdUm = S(R, "IdUm");
            FFattConvProd = F(R, "FattConvProd");
            FIdVariante = S(R, "IdVariante");
            FIdLotto = S(R, "IdLottoRientro");
            break;
        // FKODL comes from the row and leads the rest: the last-phase flag, the query for the
        // production order and the phase check all start from it.
        case 32: {
            FNomeCampoKR = QStringLiteral("KVersamento");
            FKRigoDoc = I(R, "KVersamento");
            FDataDocumento = D(T, "DataMovimento");
            FKODL = I(R, "KODL");
            FIdUm = S(R, "IdUm");
            FIdProdotto = S(R, "IdProdotto");
            FIdVariante = S(R, "IdVariante");
            FIdFase = S(R, "IdFase");
            FIdMagazzino = I(R, "IdMagazzino");
            FQuantita = Q1(R);
            ultimaFase();
            int alternativa = 0;
            // One query gives production order, conversion factor and alternative, in that order.
            // When the phase is not found, FKODP and the factor keep their values and the
            // alternative passed on is 0.
            const QVariantList v = PrimaRiga(QStringLiteral("SELECT F.KODP, O.FattConvProd, O.IdAlternativa FROM "
                                                            "PRDODLFasi F INNER JOIN PRDODP O ON ( O.KODP = F.KODP ) "
                                                            "WHERE F.KODL = ") +
                                             QString::number(FKODL));
            if (!v.isEmpty()) {
                FKODP = v[0].toInt();
                FFattConvProd = v[1].toDouble();
                alternativa = v[2].toInt();
            }
            // Runs after the query because it needs the alternative found there.
            controlloFase(alternativa);
            if (dettagli) {
                FKDettDoc = I(Dt, "KVersamentoD");
                FGruppo = S(Dt, "Gruppo");
                FIdLotto = S(Dt, "IdLotto");
                FQuantita = Q1(Dt);
            }
            break;
        }
        case 33: {
            FNomeCampoKR = QStringLiteral("KVersamentoC");
            FKTestaDoc = I(R, "KVersamento");
            FKRigoDoc = I(R, "KVersamentoC");
            FDataDocumento = D(T, "DataMovimento");
            FIdProdotto = S(R, "IdComponente");
            FIdFase = S(R, "IdFase");
            // The suite's word, as it writes it.
            FDescriProd = QStringLiteral("Componenente");
            FIdVariante = S(R, "IdVarianteComp");
            FIdMagazzino = I(R, "IdMagazzinoScarico");
            FIdUm = S(R, "IdUm");
            FQuantita = Q2(R);
            FKODLC = I(R, "KODLC");
            // The row knows just the component, so phase, production order and factor are reached
            // from FKODLC through the component's phase. FKODL is set here, not from the row, and
            // no phase check follows.
            const QVariantList v = PrimaRiga(
                QStringLiteral("SELECT F.KODL, F.KODP, O.FattConvProd FROM PRDODLComponenti C INNER JOIN PRDODLFasi F ON "
                               "( F.KODL = C.KODL ) INNER JOIN PRDODP O ON ( O.KODP = F.KODP ) WHERE C.KODLC = ") +
                QString::number(FKODLC));
            if (!v.isEmpty()) {
                FKODL = v[0].toInt();
                FKODP = v[1].toInt();
                FFattConvProd = v[2].toDouble();
            }
            if (dettagli) {
                FKDettDoc = I(Dt, "KVersamentoCD");
                FGruppo = S(Dt, "Gruppo");
                FIdLotto = S(Dt, "IdLotto");
                FQuantita = Q2(Dt);
            }
            break;
        }
        case 34:
            FNomeCampoKR = QStringLiteral("KBPR");
            FKTestaDoc = I(R, "KBPT");
            FKRigoDoc = I(R, "KBPR");
            FDataDocumento = D(T, "DataDocumento");
            FIdProdotto = S(R, "IdProdotto");
            FIdFase = S(R, "IdFase");
            FIdMagazzino = I(R, "IdMagazzinoProv");
            FQuantita = F(R, "Quantita");
            FIdUm = S(R, "IdUm");
            FFattConvProd = F(R, "FattConvProd");
            FIdVariante = S(R, "IdVariante");
            if (dettagli) {
                FKDettDoc = I(Dt, "KBPRD");
                FGruppo = S(Dt, "Gruppo");
                FIdLotto = S(Dt, "IdLotto");
                FQuantita = F(Dt, "Quantita");
            }
            break;
        // The row belongs to the phase, so KODL serves both as head key and as FKODL. There is no
        // document date: the current user's working date is used and the head is not read.
        case 133: {
            FNomeCampoKR = QStringLiteral("KODLC");
            FKTestaDoc = I(R, "KODL");
            FKRigoDoc = I(R, "KODLC");
            FDataDocumento = UtenteCorrente().Data;
            FIdProdotto = S(R, "IdComponente");
            FIdFase = S(R, "IdFase");
            FDescriProd = QStringLiteral("Componenente");
            FIdVariante = S(R, "IdVarianteComp");
            FIdMagazzino = I(R, "IdMagazzinoImpegno");
            FIdUm = S(R, "IdUm");
            FQuantita = F(R, "Quantita");
            FKODL = I(R, "KODL");
            FKODLC = I(R, "KODLC");
            int alternativa = 0;
            const QVariantList v = PrimaRiga(QStringLiteral("SELECT F.KODL, F.KODP, O.FattConvProd, O.IdAlternativa "
                                                            "FROM PRDODLFasi F INNER JOIN PRDODP O ON ( O.KODP = F.KODP "
                                                            ") WHERE F.KODL = ") +
                                             QString::number(FKODL));
            // The first selected column is KODL, already known from the row, so reading starts
            // from v[1].
            if (!v.isEmpty()) {
                FKODP = v[1].toInt();
                FFattConvProd = v[2].toDouble();
                alternativa = v[3].toInt();
            }
            if (dettagli) {
                FKDettDoc = I(Dt, "KODLCD");
                FGruppo = S(Dt, "Gruppo");
                FIdLotto = S(Dt, "IdLotto");
                FQuantita = F(Dt, "Quantita");
            }
            // May follow the detail, because group, lot and quantity are not among the values the
            // check receives.
            controlloFase(alternativa);
            break;
        }
        // Warehouse and group are taken from the SCA columns, the group being the location
        // IdCollocazioneSCA. No conversion factor is read, so it stays 1 after a Clear.
        case 201:
            FKTestaDoc = I(R, "KMovLocazioniT");
            FKRigoDoc = I(R, "KMovLocazioniR");
            FDataDocumento = D(T, "DataMovimento");
            FIdProdotto = S(R, "IdProdotto");
            FIdMagazzino = I(R, "IdMagazzinoSCA");
            FQuantita = F(R, "Quantita");
            if (!righeAzienda)
                FStato = I(R, "Stato");
            FIdUm = S(R, "IdUm");
            FIdVariante = S(R, "IdVariante");
            FGruppo = S(R, "IdCollocazioneSCA");
            FIdLotto = S(R, "IdLotto");
            break;
        // The two inventories differ in key column, in the phase, read for 212, and in the
        // dimension, read for 202; testing the code keeps each from asking for a column of the
        // other.
        case 202:
        case 212:
            FKRigoDoc = I(R, TipoDoc == 202 ? "KInventarioGiac" : "KCLVInventarioGiac");
            FDataDocumento = D(T, "Data");
            FIdProdotto = S(R, "IdProdotto");
            if (TipoDoc == 212)
                FIdFase = S(R, "IdFase");
            FIdMagazzino = I(R, "IdMagazzino");
            FQuantita = F(R, "Esistenza");
            // False skips IdUmDoc, and the unit is the product's primary one. The product has been
            // read above, as the query requires.
            unitaProdotto(false, R);
            if (R->FindField(QStringLiteral("_FlEsiNegativa")))
                FFlEsiNegativa = I(R, "_FlEsiNegativa");
            FIdVariante = S(R, "IdVariante");
            FGruppo = S(R, "Gruppo");
            FIdLotto = S(R, "IdLotto");
            if (TipoDoc == 202)
                FIdDimensioneD = S(R, "IdDimensioneD");
            break;
        // Row and detail are one record here: detail key, group and lot come from the row, and
        // DataSetD is not read. The production order and the alternative are columns too, so the
        // query has just the factor to fetch.
        case 203: {
            FNomeCampoKR = QStringLiteral("KVersamento");
            FFlSelez = I(R, "FlSelez");
            FKRigoDoc = I(R, "KVersamento");
            FKDettDoc = I(R, "KDettQta");
            FDataDocumento = D(T, "DataMovimento");
            FKODL = I(R, "KODL");
            FIdUm = S(R, "IdUm");
            FIdProdotto = S(R, "IdProdotto");
            FIdVariante = S(R, "IdVariante");
            FIdFase = S(R, "IdFase");
            FIdMagazzino = I(R, "IdMagazzino");
            FGruppo = S(R, "Gruppo");
            FIdLotto = S(R, "IdLottoNew");
            FQuantita = Q3(R);
            ultimaFase();
            FKODP = I(R, "KODP");
            const int alternativa = I(R, "IdAlternativa");
            const QVariantList v =
                PrimaRiga(QStringLiteral("SELECT FattConvProd FROM PRDODP WHERE KODP = ") + QString::number(FKODP));
            if (!v.isEmpty())
                FFattConvProd = v[0].toDouble();
            controlloFase(alternativa);
            break;
        }
        // Open order rows take the current user's date, not the order's own.
        case -101:
            FKTestaDoc = I(R, "KOrdiniCliT");
            FKRigoDoc = I(R, "KOrdiniCliR");
            FDataDocumento = UtenteCorrente().Data;
            FTipoRigo = I(R, "TipoRigo");
            FIdProdotto = S(R, "IdProdotto");
            FIdMagazzino = I(R, "IdMagazzino");
            FIdUm = S(R, "IdUm");
            FFattConvProd = F(R, "FattConvProd");
            FFlErrore = I(R, "FlErrore");
            FFlSelez = I(R, "FlSelez");
            FInEvasione = F(R, "InEvasione");
            // FInEvasione keeps its sign while the quantity does not: -5 gives FInEvasione -5 and
            // FQuantita 5. With a detail both take the detail's value, sign included.
            FQuantita = std::fabs(FInEvasione);
            if (dettagli) {
                // The columns present decide here, not the database: Contatore wins when it
                // exists, otherwise KDettQta must be there. Stato is read on the same terms.
                FKDettDoc = Dt->FindField(QStringLiteral("Contatore")) ? I(Dt, "Contatore") : I(Dt, "KDettQta");
                if (Dt->FindField(QStringLiteral("Stato")))
                    FStato = I(Dt, "Stato");
                FIdVariante = S(Dt, "IdVariante");
                FGruppo = S(Dt, "Gruppo");
                FIdLotto = S(Dt, "IdLotto");
                FInEvasione = F(Dt, "InEvasione");
                FQuantita = FInEvasione;
                FIdDimensioneD = S(Dt, "IdDimensioneD");
            }
            break;
        // An unknown code is not an error: just the two starting words are set, and the details
        // below are loaded for the product already held.
        default: break;
        }
    }

    // Runs last because it needs the product and warehouse read above. Initialize comes before
    // LeggiParametri, to give the object its connection first.
    if (!FArticoloDettagli) {
        FArticoloDettagli = CreaArticoloDettagli();
        FArticoloDettagli->Initialize(azienda);
        FArticoloDettagli->LeggiParametri(FIdProdotto, FIdMagazzino, 0);
    }
}

// --------------------------------------------------------------------------- the row and the list

TXRigheDoc::TXRigheDoc(QObject *owner) : TXFactoryObject(owner), FCampi(std::make_unique<TXRigheDocFields>()) {}

TXRigheDoc::~TXRigheDoc() = default;

TXElencoRigheDoc::TXElencoRigheDoc(QObject *owner) : TXFactoryObject(owner) {}

TXElencoRigheDoc::~TXElencoRigheDoc() = default;

int TXElencoRigheDoc::Count() const { return int(FList.size()); }

// The list stays the owner: the pointer must not be deleted and lives as long as the list. Adding
// rows does not move the row objects, so pointers obtained earlier stay good.
TXRigheDoc *TXElencoRigheDoc::GetRigoDoc(int indice) const
{
    // With 3 rows the valid indexes are 0 to 2. The negative test must come before the cast to
    // size_t, which would turn -1 into a huge position.
    if (indice < 0 || indice >= int(FList.size()))
        throw EXError(QStringLiteral("Indice di elenco fuori dai limiti (%1)").arg(indice));
    return FList[std::size_t(indice)].get();
}

// A null row is dropped silently, so Count does not grow and GetRigoDoc never returns null.
void TXElencoRigheDoc::Add(std::unique_ptr<TXRigheDoc> rigo)
{
    if (rigo)
        FList.push_back(std::move(rigo));
}

// The caller owns the new list, and with it the rows added later.
std::unique_ptr<TXElencoRigheDoc> CreaElencoRigheDoc() { return CreaFactory<TXElencoRigheDoc>(); }

// The row starts with cleared fields; fill them through Campi() before or after handing the row to
// a list.
std::unique_ptr<TXRigheDoc> CreaRigheDoc() { return CreaFactory<TXRigheDoc>(); }
