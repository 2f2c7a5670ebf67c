// The serial rows of warehouse and phase-warehouse movements: written from the serials of the
// document row a movement comes from, or of a movement row itself, and deleted with the movement.
// They go straight into MATDettMatricole through the module's client table, inside the caller's
// transaction; each serial's state follows.
#include "warehouse/serials/dmib_mat.h"
#include "warehouse/serials/dmib_mat_interno.h"

#include "base/errori.h"
#include "context/config/config_ditta.h"
#include "context/config/config_smat01.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/formati.h"
#include "data/xdataset.h"

#include <memory>
#include <vector>

using namespace MatComune;

namespace
{

// The choice decides which source rows are taken, which key and detail they are written under, and
// whether the serial's state is always refreshed. Movimento matches row and detail,
// ProdottoVariante the row alone, DaRigo a source row named by the caller.
enum class TScritturaMatMov { Movimento, ProdottoVariante, DaRigo };

// Without a configuration the result is 0, an empty date, which sets no starting day for the check
// in ScriviMatricoleMov.
TDateTime InizioGestioneMatMov() { return ConfigDitta ? ConfigDitta->SMAT01().DataInizioGestione() : 0; }

// The movement row's own key: KMovMag of a warehouse movement, KMagTR of a phase-warehouse one.
QString CampoChiaveMatMov(int TipoDoc)
{
    if (TipoDoc == 99)
        return QStringLiteral("KMovMag");
    if (TipoDoc == 199)
        return QStringLiteral("KMagTR");
    // Both callers reach this inside their try block, so an unsupported kind comes back as false
    // with this text in Errore.
    throw EXError(QStringLiteral("Tipo documento <%1> non gestito nelle matricole di magazzino").arg(TipoDoc));
}

// Only an open detail dataset with a current row may replace the movement's own quantity and
// position.
bool DettaglioPresenteMatMov(TDataSet *ds) { return ds && ds->Active() && !ds->IsEmpty(); }

// A text column written blank rather than NULL: the serial table's columns are not nullable.
void TestoMatMov(TDataSet *ds, const char *campo, const QString &valore)
{
    ds->FieldByName(QLatin1String(campo))->SetAsString(TestoNonNullo(valore));
}
void InteroMatMov(TDataSet *ds, const char *campo, int valore)
{
    ds->FieldByName(QLatin1String(campo))->SetAsInteger(valore);
}

// The controls of the caller's serial dataset are off while it is walked, and on again at every
// level after, whatever happens.
class TControlliMatMov {
public:
    explicit TControlliMatMov(TDataSet *ds) : FDs(ds)
    {
        if (FDs)
            FDs->DisableControls();
    }
    ~TControlliMatMov()
    {
        if (!FDs)
            return;
        // An exception leaving a destructor while another is being handled would end the program,
        // so a failure to switch the controls on is swallowed.
        try {
            while (FDs->ControlsDisabled())
                FDs->EnableControls();
        } catch (...) {
        }
    }

private:
    TDataSet *FDs;
};

// What the three public entry points hand to ScriviMatricoleMov. The datasets belong to the caller
// and are only pointed to. An entry point sets just the fields its kind uses and leaves the others
// at these defaults.
struct TRichiestaMatMov {
    TScritturaMatMov Genere = TScritturaMatMov::Movimento;
    // When true, source rows are matched on the movement's own key instead of the document row it
    // came from.
    bool FlDiretto = false;
    int TipoDoc = 99;
    TDataSet *Mov = nullptr;
    TDataSet *Matricole = nullptr;
    TDataSet *Dett = nullptr;
    // The detail key looked for on the source rows; read only for Movimento, and only when
    // NewKDettQta is not 0.
    int OriKDettQta = 0;
    // The detail key written on the new rows. For Movimento, 0 also restricts the source to rows
    // without a detail.
    int NewKDettQta = 0;
    int KRigoOri = 0;
    // DaRigo refreshes the serial's state whatever this says.
    bool AggStato = false;
};

// Copies each matching serial row into MATDettMatricole under the movement's key. True also covers
// the cases where nothing had to be written, and those early exits leave Errore as it was, so
// callers should go by the result. On failure the rows already posted stay until the caller's
// transaction is rolled back.
bool ScriviMatricoleMov(TDMIBMat &m, const TRichiestaMatMov &r, QString &Errore)
{
    try {
        TDataSet *mov = r.Mov;
        if (!mov)
            throw EXError(QStringLiteral("Matricole di magazzino: movimento non indicato"));
        // A document without serials gives none to write: its product need not be asked about.
        if (!r.Matricole || !r.Matricole->Active() || r.Matricole->IsEmpty())
            return true;
        const TDateTime data = DataMat(mov, QStringLiteral("DataMovimento"));
        const QString prodotto = TestoMat(mov, QStringLiteral("IdProdotto"));
        // A movement dated before serial management began writes nothing: with a start on 1 March,
        // one of 28 February is skipped. So is a product that CheckProdottoMatricole turns down
        // for that date.
        if (DopoIl(InizioGestioneMatMov(), data) || !m.CheckProdottoMatricole(prodotto, data))
            return true;
        const int tipo = r.Genere == TScritturaMatMov::ProdottoVariante ? 199 : r.TipoDoc;
        // The key the serial rows are written under: the movement's own, except for the copy from a
        // row, which always names the warehouse movement.
        const int chiave = r.Genere == TScritturaMatMov::DaRigo ? InteroMat(mov, QStringLiteral("KMovMag"))
                                                               : InteroMat(mov, CampoChiaveMatMov(tipo));
        // When a detail is present, it supplies the quantity here and the position columns further
        // down; otherwise the movement's own quantity counts.
        const bool conDett = DettaglioPresenteMatMov(r.Dett);
        const double quantita = conDett ? NumeroMat(r.Dett, QStringLiteral("Quantita"))
                                        : NumeroMat(mov, QStringLiteral("Quantita"));
        // The sign of the quantity after rounding to the quantity decimals. Zero counts as
        // positive: 5 and 0 give 1, -5 gives -1.
        const int F = ConfrontaValori(Formati().GetDecimali(fnQuantita), quantita, 0) < 0 ? -1 : 1;

        TXClientTable *trs = m.TabellaClient(QStringLiteral("TRSMATDettMatricole"));
        trs->Close();
        trs->Open();
        Errore.clear();
        TDataSet *ds = r.Matricole;
        if (!ds || !ds->Active())
            return true;
        // The causal's movement kind is asked once, when a serial is taken.
        int segno = 0;
        bool segnoNoto = false;
        const QString faseMov = tipo == 199 ? TestoMat(mov, QStringLiteral("IdFase")) : QString();
        const int kRigoMov = InteroMat(mov, QStringLiteral("KRigoDoc"));

        std::unique_ptr<TControlliMatMov> controlli;
        // The copy from a row leaves the controls as the caller set them. For the other two kinds
        // the guard lives until the function returns, on errors as well.
        if (r.Genere != TScritturaMatMov::DaRigo)
            controlli = std::make_unique<TControlliMatMov>(ds);
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const int kRigo = InteroMat(ds, QStringLiteral("KRigoDoc"));
            const int kDett = InteroMat(ds, QStringLiteral("KDettDoc"));
            bool preso = false;
            switch (r.Genere) {
            case TScritturaMatMov::Movimento:
                // With NewKDettQta 0 only rows whose KDettDoc is 0 are taken. With OriKDettQta 4
                // and NewKDettQta 12, the rows of detail 4 are taken and written under detail 12.
                preso = kRigo == (r.FlDiretto ? chiave : kRigoMov) &&
                        (r.NewKDettQta == 0 ? kDett == 0 : kDett == r.OriKDettQta);
                break;
            case TScritturaMatMov::ProdottoVariante: preso = kRigo == kRigoMov; break;
            case TScritturaMatMov::DaRigo: preso = kRigo == r.KRigoOri; break;
            }
            if (!preso)
                continue;
            if (!segnoNoto) {
                const int movimento = m.CalcolaTipoMovimento(tipo, 0, TestoMat(mov, QStringLiteral("IdCausale")));
                // Movement kind 0 keeps the sign of the quantity, kind 1 turns it round, and the
                // others give 0. A kind 1 movement with quantity -5 has F = -1 and is therefore
                // written with +1.
                segno = movimento == 0 ? F : movimento == 1 ? -F : 0;
                segnoNoto = true;
            }
            trs->Append();
            try {
                // The new row keeps the key its counter gave it, never the source row's.
                TField *chiaveNuova = trs->FieldByName(QStringLiteral("KDettMat"));
                const QVariant kDettMat = chiaveNuova->Value();
                CopiaCampiDataSet(*trs, *ds, 0, 0, false);
                chiaveNuova->SetAsVariant(kDettMat);
                // The copy above also brought over the source document's references. From here on
                // they are overwritten with the movement's, so these assignments must stay after
                // the copy.
                InteroMatMov(trs, "IdMagazzino", InteroMat(mov, QStringLiteral("IdMagazzino1")));
                InteroMatMov(trs, "FlTipoDocumento", tipo);
                // Movement rows carry no header key. EliminaMatricoleMag searches with KTesta 0
                // and would not find them under another value.
                InteroMatMov(trs, "KTestaDoc", 0);
                InteroMatMov(trs, "KRigoDoc", chiave);
                switch (r.Genere) {
                case TScritturaMatMov::Movimento: InteroMatMov(trs, "KDettDoc", r.NewKDettQta); break;
                case TScritturaMatMov::ProdottoVariante:
                    InteroMatMov(trs, "KDettDoc", conDett ? InteroMat(r.Dett, QStringLiteral("KDettQta")) : 0);
                    break;
                case TScritturaMatMov::DaRigo: InteroMatMov(trs, "KDettDoc", r.NewKDettQta); break;
                }
                // A warehouse movement, or one without a phase, gets a blank phase. Otherwise the
                // phase copied from the source row stays, and writing it again only turns a null
                // into a blank.
                if (tipo == 99 || faseMov.isEmpty())
                    TestoMatMov(trs, "IdFase", QString());
                else
                    TestoMatMov(trs, "IdFase", TestoMat(trs, QStringLiteral("IdFase")));
                InteroMatMov(trs, "FlTipoMovimento", segno);
                // For ProdottoVariante the variant comes from the detail, or is blank without one,
                // and group, lot and dimension are cleared. For the other kinds a detail replaces
                // all four, and without a detail the values copied from the source row remain.
                if (r.Genere == TScritturaMatMov::ProdottoVariante) {
                    TestoMatMov(trs, "IdVariante", conDett ? TestoMat(r.Dett, QStringLiteral("IdVariante")) : QString());
                    for (const char *c : {"Gruppo", "IdLotto", "IdDimensioneD"})
                        TestoMatMov(trs, c, QString());
                } else if (conDett) {
                    for (const char *c : {"IdVariante", "Gruppo", "IdLotto", "IdDimensioneD"})
                        TestoMatMov(trs, c, TestoMat(r.Dett, QLatin1String(c)));
                }
                // A last pass over the text keys, since the copy may have brought nulls. It has to
                // come before the post, which the table would refuse with a null in them.
                for (const char *c : {"IdProdotto", "IdMatricola", "IdVariante", "Gruppo", "IdLotto", "IdDimensioneD"})
                    TestoMatMov(trs, c, TestoMat(trs, QLatin1String(c)));
                // The link copied from the source row is not carried over to the movement's row.
                InteroMatMov(trs, "KDettMatEva", 0);
                trs->Post();
            } catch (...) {
                // The unfinished row is dropped so the shared client table is not left in insert
                // state; the outer handler then turns the exception into Errore.
                if (trs->State() == dsInsert || trs->State() == dsEdit)
                    trs->Cancel();
                throw;
            }
            // Runs after the post, with product, serial, phase and warehouse read back from the
            // row as it was written.
            if (r.AggStato || r.Genere == TScritturaMatMov::DaRigo)
                m.AggiornaStatoMatricole(0, TestoMat(trs, QStringLiteral("IdProdotto")),
                                         TestoMat(trs, QStringLiteral("IdMatricola")), TestoMat(trs, QStringLiteral("IdFase")),
                                         InteroMat(trs, QStringLiteral("IdMagazzino")), true);
        }
        return true;
    } catch (const std::exception &e) {
        Errore = TestoEccezione(e);
        return false;
    }
}

} // namespace

// Writes the serials of a movement, with or without a detail. FlDiretto tells whether dsMatricole
// holds rows keyed by the movement itself or by the document row in its KRigoDoc. With FlAggStato
// false the states of the serials are not touched.
bool TDMIBMat::GeneraMatricoleMag(bool FlDiretto, int TipoDoc, TDataSet *dsMagazzino, TDataSet *dsMatricole,
                                  TDataSet *dsMagazzinoDettNew, int OriKDettQta, int NewKDettQta, QString &Errore,
                                  bool FlAggStato)
{
    TRichiestaMatMov r;
    r.Genere = TScritturaMatMov::Movimento;
    r.FlDiretto = FlDiretto;
    r.TipoDoc = TipoDoc;
    r.Mov = dsMagazzino;
    r.Matricole = dsMatricole;
    r.Dett = dsMagazzinoDettNew;
    r.OriKDettQta = OriKDettQta;
    r.NewKDettQta = NewKDettQta;
    r.AggStato = FlAggStato;
    return ScriviMatricoleMov(*this, r, Errore);
}

// Copies the serials of row KRigoOri to the movement. TipoDoc is written as the document kind, but
// the key is taken from KMovMag whatever the kind. No state flag is needed, since this path always
// refreshes it.
bool TDMIBMat::GeneraMatricoleDaRigoMag(int TipoDoc, TDataSet *dsMagazzino, TDataSet *dsMatricole,
                                        TDataSet *dsMagazzinoDett, int KRigoOri, int KDettQta, QString &Errore)
{
    TRichiestaMatMov r;
    r.Genere = TScritturaMatMov::DaRigo;
    r.TipoDoc = TipoDoc;
    r.Mov = dsMagazzino;
    r.Matricole = dsMatricole;
    r.Dett = dsMagazzinoDett;
    r.KRigoOri = KRigoOri;
    r.NewKDettQta = KDettQta;
    return ScriviMatricoleMov(*this, r, Errore);
}

// The kind is fixed at 199, so dsMagazzino must have KMagTR and the rows are written under it.
bool TDMIBMat::GeneraMatricoleMagProdVar(TDataSet *dsMagazzino, TDataSet *dsMatricole, TDataSet *dsMagazzinoDettNew,
                                         QString &Errore, bool FlAggStato)
{
    TRichiestaMatMov r;
    r.Genere = TScritturaMatMov::ProdottoVariante;
    r.TipoDoc = 199;
    r.Mov = dsMagazzino;
    r.Matricole = dsMatricole;
    r.Dett = dsMagazzinoDettNew;
    r.AggStato = FlAggStato;
    return ScriviMatricoleMov(*this, r, Errore);
}

// Works in two passes: the movement's serial rows are first listed by a query, then each is found
// by key in the client table, deleted, and its serial's state recalculated. The first failure
// stops the work and returns false; the deletions already made are left to the caller's
// transaction.
bool TDMIBMat::EliminaMatricoleMag(int TipoDoc, TDataSet *dsMagazzino, QString &Errore)
{
    try {
        if (!dsMagazzino)
            throw EXError(QStringLiteral("Matricole di magazzino: movimento non indicato"));
        const int chiave = InteroMat(dsMagazzino, CampoChiaveMatMov(TipoDoc));
        // Product and serial are remembered because the state update needs them once the row
        // itself is gone.
        struct TRigoMat {
            int KDettMat;
            QString Prodotto, Matricola;
        };
        std::vector<TRigoMat> righe;
        TXSQLDataSet *q = Prepara(*this, "XSQLLeggiDettMat");
        Parametro(q, "FlTipoDocumento", TipoDoc);
        Parametro(q, "KTesta", 0);
        Parametro(q, "KRigo", chiave);
        for (q->Open(); !q->Eof(); q->Next())
            righe.push_back({InteroMat(q, QStringLiteral("KDettMat")), TestoMat(q, QStringLiteral("IdProdotto")),
                             TestoMat(q, QStringLiteral("IdMatricola"))});
        // The list is complete before anything is deleted, so deletions cannot disturb the
        // reading.
        q->Close();
        TXClientTable *trs = TabellaClient(QStringLiteral("TRSMATDettMatricole"));
        trs->Close();
        trs->Open();
        for (const TRigoMat &r : righe) {
            // A row the query has just returned must be in the table; if it is not, stopping is
            // preferred to leaving a serial half removed.
            if (!trs->Locate(QStringLiteral("KDettMat"), r.KDettMat, {}))
                throw EXError(QStringLiteral("Rigo matricola non trovato in cancellazione: prodotto <%1> matricola <%2>")
                                  .arg(r.Prodotto, r.Matricola));
            // Read before the delete, after which the table stands on another row.
            const int kRigo = InteroMat(trs, QStringLiteral("KRigoDoc"));
            trs->Delete();
            // Called after the delete so that the removed row no longer counts towards the
            // serial's state.
            AggiornaStatoMatricole(kRigo, r.Prodotto, r.Matricola, QString(), 0, false);
        }
        return true;
    } catch (const std::exception &e) {
        Errore = TestoEccezione(e);
        return false;
    }
}
