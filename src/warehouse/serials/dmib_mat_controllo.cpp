// The serials entered on a document against its quantities (the whole document or its current row)
// with their report, the serial button of a row, the movement kind of a serial row and the copy of a
// source row's serials into a generated document.
#include "warehouse/serials/dmib_mat.h"
#include "warehouse/serials/dmib_mat_interno.h"
#include "warehouse/serials/righe_doc.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/config/config_sbas01.h"
#include "context/config/config_slot01.h"
#include "context/config/config_smat01.h"
#include "context/config/config_svva01.h"
#include "context/righe_documento.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/formati.h"
#include "data/tabella.h"
#include "data/xdataset.h"
#include "ui/forms/finestra_principale.h"
#include "ui/forms/segnalazioni.h"

#include <QHash>
#include <QMdiArea>
#include <initializer_list>
#include <vector>

using namespace MatComune;

namespace
{

// Linear search over the few document types written at the call; an empty list gives false.
// TraCtl(30, {5, 30, 98, 133}) is true, TraCtl(23, {5, 30, 98, 133}) is false.
bool TraCtl(int valore, std::initializer_list<int> elenco)
{
    for (int v : elenco)
        if (v == valore)
            return true;
    return false;
}

// Without a company configuration the start is 0. Callers hand it to DopoIl with the date at hand,
// to leave out what comes before serial management.
TDateTime InizioGestioneMat() { return ConfigDitta ? ConfigDitta->SMAT01().DataInizioGestione() : 0; }
// The flag is read inverted: the answer is true when FlAssegnaMatPrdUF is not set, and also
// without a company configuration. The row check and the serial button both take it from here, so
// they agree on the phase rule.
bool AssegnaMatUltimaFase() { return !ConfigDitta || ConfigDitta->SMAT01().FlAssegnaMatPrdUF(); }
int DecimaliQuantitaCtl() { return Formati().GetDecimali(fnQuantita); }
int DecimaliInteriCtl() { return Formati().GetDecimali(fnIntero); }

// The separator keeps the two keys apart: without it row 1 with detail 23 and row 12 with detail 3
// would both become "123" and share one sum. Storing and looking up must both build the key here,
// from the same plain text of the numbers.
QString ChiaveSommaMat(const QString &rigo, const QString &dettaglio) { return rigo + QChar(1) + dettaglio; }

// The report's owner: the main window, when there is one.
QWidget *ProprietarioReportMat()
{
    IFinestraPrincipale *f = FinestraPrincipale();
    return f && f->AreaMDI() ? f->AreaMDI()->window() : nullptr;
}

// The controls of the datasets are disabled while the check walks them and enabled again at every
// level after, the document check's filters put back, also when the walk fails.
class TBloccoControlliMat {
public:
    // Null datasets are skipped here and in Rilascia, so an absent detail dataset can be passed as
    // it is. The pointers are not owned and must outlive the guard.
    TBloccoControlliMat(std::initializer_list<TDataSet *> ds) : FDs(ds)
    {
        for (TDataSet *d : FDs)
            if (d)
                d->DisableControls();
    }
    // The flag is recorded before it is switched off, so Rilascia puts back what the caller had,
    // on or off. A null dataset never enters the list, which is why Rilascia can use the entries
    // without a test.
    void Filtro(TDataSet *d)
    {
        if (!d)
            return;
        FFiltri.push_back({d, d->Filtered()});
        d->SetFiltered(false);
    }
    // Each list is emptied once it has been handled, so the later call from the destructor finds
    // nothing to do. If a dataset throws here, the lists not yet emptied are gone through again by
    // the destructor.
    void Rilascia()
    {
        for (TDataSet *d : FDs)
            if (d)
                while (d->ControlsDisabled())
                    d->EnableControls();
        FDs.clear();
        for (const auto &[d, filtrato] : FFiltri)
            d->SetFiltered(filtrato);
        FFiltri.clear();
    }
    ~TBloccoControlliMat()
    {
        // An exception leaving a destructor would end the program, so it stops here. That is why
        // the check calls Rilascia itself on the normal path, where a failure can still reach the
        // caller.
        try {
            Rilascia();
        } catch (...) {
        }
    }

private:
    std::vector<TDataSet *> FDs;
    std::vector<std::pair<TDataSet *, bool>> FFiltri;
};

// The two public methods fill this by position in a braced list, so the order of the fields
// matters. The four dataset pointers share one type: swapping two of them would still compile.
struct TParametriControlloMat {
    // True takes the whole document with its filters lifted and adds the test on the product's
    // start date; false takes the row the caller stands on.
    bool Documento = true;
    int FlTipoDoc = 0;
    // May be null or closed: no sums are gathered then, and each row counts as having 0 serials.
    TDataSet *dsMatricoleDoc = nullptr;
    TDataSet *dsTestaDoc = nullptr;
    TDataSet *dsRigheDoc = nullptr;
    TDataSet *dsDettDoc = nullptr;
    // Decides only whether the check runs at all; the rows are then judged by their own
    // DataDocumento.
    TDateTime DataDoc = 0;
    // When set, it drops the test of step a, leaves out rows with FlEsiNegativa 1, lets types 202
    // and 212 through without asking CheckProdottoMatricole, and keeps step 7 from overruling a
    // failure.
    bool FlAttivazione = false;
};

// Works in two stages: it sums the serials and copies the rows into a list while the controls are
// held, then judges the copies against the sums once the datasets are free again. Missing rows and
// failed conversions arrive as EXError, not as false. A true answer may still come with a report,
// for warnings or for errors overruled at step 7.
bool ControllaMatricoleCtl(TDMIBMat &m, const TParametriControlloMat &p)
{
    bool esito = true;
    // This test stands before the one on dsR, so a document older than the start passes even
    // without a row dataset.
    const TDateTime inizio = InizioGestioneMat();
    if (DopoIl(inizio, p.DataDoc))
        return true;
    const int tipo = p.FlTipoDoc;
    TDataSet *dsR = p.dsRigheDoc;
    TDataSet *dsD = p.dsDettDoc;
    TDataSet *dsM = p.dsMatricoleDoc;
    if (!dsR)
        throw EXError(QStringLiteral("Controllo matricole: righe del documento non indicate"));

    // The list and the sums live outside the block below because they are read after the guard has
    // let the datasets go.
    auto elenco = CreaElencoRigheDoc();
    QHash<QString, QString> somme;
    {
        TBloccoControlliMat blocco({dsR, dsD});
        // With a filter left on, the records it hides would be missing from the sums or the
        // details, and the document would be judged on a part of itself. The row check keeps the
        // filters the caller has set.
        if (p.Documento) {
            blocco.Filtro(dsD);
            blocco.Filtro(dsM);
        }
        // The serial sums per row and detail, kept as text the way the suite keeps them.
        if (dsM && dsM->Active()) {
            TField *fRigo = dsM->FieldByName(QStringLiteral("KRigoDoc"));
            TField *fDett = dsM->FieldByName(QStringLiteral("KDettDoc"));
            TField *fQta = dsM->FieldByName(QStringLiteral("Quantita"));
            // Both fields are looked up just for type -100. For other types they stay null, and
            // the test on fSelez in the loop keeps fCopia from being touched.
            TField *fSelez = tipo == -100 ? dsM->FieldByName(QStringLiteral("FlSelez")) : nullptr;
            TField *fCopia = tipo == -100 ? dsM->FieldByName(QStringLiteral("FlCopia")) : nullptr;
            for (dsM->First(); !dsM->Eof(); dsM->Next()) {
                if (fSelez && (fSelez->AsInteger() == 0 || fCopia->AsInteger() == 1))
                    continue;
                const QString chiave = ChiaveSommaMat(fRigo->AsString(), fDett->AsString());
                const double q = fQta->IsNull() ? 0.0 : fQta->AsFloat();
                auto it = somme.find(chiave);
                // The first quantity is stored as it is; later ones are added to the number read
                // back from the text. Three serials of quantity 1 leave 1, then 2, then 3.
                if (it == somme.end())
                    somme.insert(chiave, FloatToStr(q));
                else
                    it.value() = FormatFloat(QStringLiteral("#.#"), StrToFloatDef(it.value(), 0) + q);
            }
        }
        // The row check keeps the caller on its row: the rows are read again only where that keeps
        // the row (a dictionary table refreshed in place).
        auto *tabella = dynamic_cast<TXTable *>(dsR);
        // A document check rereads dsR unless it is a TXTable with XAutoApply off; a row check
        // rereads it only if it is a TXTable with XAutoApply on. So a TXTable with XAutoApply off
        // is reread in neither case, and a dataset of another kind for the document alone.
        if (p.Documento ? !(tabella && !tabella->XAutoApply) : (tabella && tabella->XAutoApply))
            ApriAggiornaDataSet(*dsR);
        // Must come before the index below is built: the index keeps record numbers, and a later
        // refresh could make them point at other details.
        if (dsD)
            ApriAggiornaDataSet(*dsD);

        // The details by their row key, in their order, read once.
        const bool dettagli = dsD && dsD->Active() && !dsD->IsEmpty();
        // Row key to record numbers in dsD, not to copies: details with row keys 7, 7 and 9 give 7
        // -> {1, 2} and 9 -> {3}.
        QHash<int, std::vector<int>> perRigo;
        QString campoIndicizzato;
        // The index is built at the first request and again only when the key field's name
        // changes, so the details are not walked anew for each row. The returned reference holds
        // until the next rebuild.
        const auto dettagliDelRigo = [&](const QString &campo, int chiave) -> const std::vector<int> & {
            // A row without details still needs something to refer to; a plain local vector would
            // be gone on return.
            static const std::vector<int> nessuno;
            if (campo != campoIndicizzato) {
                perRigo.clear();
                campoIndicizzato = campo;
                TField *f = dsD->FieldByName(campo);
                for (dsD->First(); !dsD->Eof(); dsD->Next())
                    perRigo[f->AsInteger()].push_back(dsD->RecNo());
            }
            auto it = perRigo.constFind(chiave);
            return it == perRigo.constEnd() ? nessuno : it.value();
        };
        const auto snapshotRigo = [&] {
            auto rigo = CreaRigheDoc();
            TXRigheDocFields *campi = rigo->Campi();
            campi->SetByDataSet(tipo, p.dsTestaDoc, dsR, nullptr);
            // The list takes the object over here, so rigo must not be used afterwards; campi,
            // taken before the move, still reaches it.
            elenco->Add(std::move(rigo));
            if (!dettagli)
                return;
            // The sums are kept per row and detail, so each detail needs its own entry. The first
            // overwrites the entry just added, the others add theirs: three details give three
            // entries, and a row with none keeps the entry made without a detail.
            bool primo = true;
            for (int n : dettagliDelRigo(campi->NomeCampoKR(), campi->KRigoDoc())) {
                dsD->SetRecNo(n);
                if (primo) {
                    campi->SetByDataSet(tipo, p.dsTestaDoc, dsR, dsD);
                    primo = false;
                } else {
                    auto altro = CreaRigheDoc();
                    altro->Campi()->SetByDataSet(tipo, p.dsTestaDoc, dsR, dsD);
                    elenco->Add(std::move(altro));
                }
            }
        };
        if (p.Documento) {
            for (dsR->First(); !dsR->Eof(); dsR->Next())
                snapshotRigo();
        } else if (dsR->Active() && !dsR->IsEmpty()) {
            snapshotRigo();
        }
        blocco.Rilascia();
    }

    const bool assegnaUF = AssegnaMatUltimaFase();
    const int decQ = DecimaliQuantitaCtl();
    const int decI = DecimaliInteriCtl();
    const QString varianteBase = ConfigDitta ? ConfigDitta->SVVA01().IdVarianteBASE() : QString();
    const QString gruppoBase = ConfigDitta ? ConfigDitta->SBAS01().GruppoBASE() : QString();
    const QString lottoBase = ConfigDitta ? ConfigDitta->SLOT01().IdLottoBase() : QString();
    const QString formatoIntero = Formati().GetDisplay(fnIntero);
    const auto uguale = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    QString errori, avvisi;

    for (int i = 0; i < elenco->Count(); ++i) {
        const TXRigheDocFields &c = *elenco->RigoDoc(i)->Campi();
        const auto it = somme.constFind(ChiaveSommaMat(QString::number(c.KRigoDoc()), QString::number(c.KDettDoc())));
        const double S = it == somme.constEnd() ? 0.0 : StrToFloatDef(it.value(), 0);
        const bool conFase = !c.IdFase().isEmpty();
        const bool ultimaFase = conFase && c.FlUltimaFase();

        // a. A row dated before its product's serials start.
        if (p.Documento && c.Stato() != 3 && !p.FlAttivazione && TraCtl(tipo, {0, 1, 3, 6, 10, 11, 16, 20, 34}) &&
            m.BloccaCampoRigo(c.IdProdotto(), c.DataDocumento(), false)) {
            errori += QStringLiteral("Prodotto <%1> : la data del documento <%2> è antecedente alla data di attivazione "
                                     "delle matricole sul prodotto.")
                          .arg(c.IdProdotto(), GmaMat(c.DataDocumento())) +
                      QLatin1Char('\n');
            // Later rows cannot undo this, since step e writes the result only while it is still
            // true; step 7 can. The continue spares the row the quantity comparison and a second
            // message.
            esito = false;
            continue;
        }
        // b. Rows without serials to check.
        const bool primaDellInizio = DopoIl(inizio, c.DataDocumento());
        // May be null; the tests on the base variant, location and lot then do not apply.
        const TXArticoloDettagli *det = c.ArticoloDettagli();
        // One true condition is enough to leave the row out, with no message and no effect on the
        // result. When serials are given at the last phase, a row at an earlier phase is skipped
        // here, and a type 133 row is skipped at whatever phase it has. A product that uses
        // variants, locations or lots is skipped while its row still carries the company's base
        // code for them. The product lookup comes last, so it is made only for rows that the other
        // tests let through.
        if (c.Stato() == 3 || (p.FlAttivazione && c.FlEsiNegativa() == 1) ||
            (tipo == -100 && (primaDellInizio || Arrotonda(decQ, c.Quantita()) == 0)) ||
            (tipo == 203 && (primaDellInizio || c.IdLotto().isEmpty())) ||
            (tipo == 133 && (primaDellInizio || (assegnaUF && conFase))) || (assegnaUF && conFase && !c.FlUltimaFase()) ||
            (det && det->FlVarianti && uguale(c.IdVariante(), varianteBase)) ||
            (det && det->FlUbicazioni && uguale(c.Gruppo(), gruppoBase)) ||
            (det && det->FlLotti && uguale(c.IdLotto(), lottoBase)) ||
            (!(p.FlAttivazione && (tipo == 202 || tipo == 212)) &&
             !m.CheckProdottoMatricole(c.IdProdotto(), c.DataDocumento())))
            continue;
        // c. The quantity expected.
        double Q = std::fabs(c.Quantita());
        if (tipo == -100)
            Q = ConfrontaValori(6, c.QuantitaSal(), 0) >= 0 ? c.Quantita() : Arrotonda(decQ, c.Quantita() + c.Quantita());
        // d. In the product's unit.
        if (!TraCtl(tipo, {30, 32, 33, 34, 99, 133, 199, 201, 202, 203, 212})) {
            bool convertita;
            if (IServiziMagazzino *mag = ServiziMagazzino()) {
                convertita = mag->ConvQuantitaProdotto(c.IdProdotto(), c.IdUm(), c.FattConvProd(), Q, false);
            } else {
                // Without the warehouse module the row's own factor is used: a quantity of 3 with
                // factor 12 expects 36 serials. A factor of 0 counts as a failed conversion.
                convertita = c.FattConvProd() != 0;
                Q = Arrotonda(decQ, Q * c.FattConvProd());
            }
            // Ends the whole check, so messages gathered for earlier rows are not shown. The
            // datasets have already been released by now.
            if (!convertita)
                throw EXError(QStringLiteral("Impossibile convertire quantità"));
        }
        const bool sZero = ConfrontaValori(decI, S, 0) == 0;
        // Having no serials at all is accepted for these types and at the last phase, but a
        // partial entry is not. For type 30 and quantity 5, a sum of 0 passes with a warning,
        // while a sum of 3 fails.
        const bool senzaMatricoleAmmesse = sZero && (TraCtl(tipo, {5, 30, 98, 133}) || ultimaFase);
        const bool coerente = ConfrontaValori(decI, S, Q) == 0;
        // e.
        if (esito)
            esito = senzaMatricoleAmmesse || coerente;
        // f. Serials of production given at a phase that must not take them.
        const bool fuoriFase = TraCtl(tipo, {23, 32, 203}) && !sZero &&
                               ((!assegnaUF && conFase && c.IdFasePrec().isEmpty()) || (assegnaUF && ultimaFase));
        if (fuoriFase)
            esito = false;
        // g. and h.
        if (coerente)
            continue;
        // Passing both values in one arg call fills the places in a single pass, so a percent sign
        // with a digit in the description is not taken for a place. The optional parts are
        // appended to the text for the same reason.
        QString msg = QStringLiteral("%1 <%2>").arg(c.DescriProd(), c.IdProdotto());
        if (conFase)
            msg += QStringLiteral(" fase <%1>").arg(c.IdFase());
        if (!c.IdVariante().isEmpty())
            msg += QStringLiteral(" variante <%1>").arg(c.IdVariante());
        if (!c.Gruppo().isEmpty())
            msg += QStringLiteral(" ubicazione <%1>").arg(c.Gruppo());
        if (!c.IdLotto().isEmpty())
            msg += QStringLiteral(" lotto <%1>").arg(c.IdLotto());
        msg += QStringLiteral(": matricole <%1> non coerenti con quantità inserita <%2>")
                   .arg(FormatFloat(formatoIntero, S), FormatFloat(formatoIntero, Q));
        if (!fuoriFase && senzaMatricoleAmmesse)
            avvisi += msg + QLatin1Char('\n');
        else
            errori += msg + QLatin1Char('\n');
    }

    // 7. Where the company asks it, the report does not block a document.
    if (!p.FlAttivazione && !TraCtl(tipo, {-100, 23, 32, 33, 96, 202, 212}) && ConfigDitta &&
        ConfigDitta->SMAT01().FlCheckMatricole() == 0)
        esito = true;

    // 8. The report.
    QStringList pagine;
    if (!errori.isEmpty())
        pagine << QStringLiteral("Errori") << errori;
    if (!avvisi.isEmpty())
        pagine << QStringLiteral("Avvisi") << avvisi;
    // The list holds pairs of title and text, errors before warnings. It does not depend on the
    // result, so a check that passes can still open the report.
    if (!pagine.isEmpty())
        MostraSegnalazioni(ProprietarioReportMat(), QStringLiteral("Controllo matricole"), pagine);
    return esito;
}

} // namespace

bool TDMIBMat::ControllaMatricoleDoc(int FlTipoDoc, TDataSet *dsMatricoleDoc, TDataSet *dsTestaDoc,
                                     TDataSet *dsRigheDoc, TDataSet *dsDettDoc, TDateTime DataDoc, bool FlAttivazione)
{
    return ControllaMatricoleCtl(*this, {true, FlTipoDoc, dsMatricoleDoc, dsTestaDoc, dsRigheDoc, dsDettDoc, DataDoc,
                                      FlAttivazione});
}

// Shares the whole check with ControllaMatricoleDoc. Only the current row and its details are
// judged, the caller's filters stay on, and step a is not applied.
bool TDMIBMat::ControllaMatricoleRigo(int FlTipoDoc, TDataSet *dsMatricoleDoc, TDataSet *dsTestaDoc,
                                      TDataSet *dsRigheDoc, TDataSet *dsDettDoc, TDateTime DataDoc, bool FlAttivazione)
{
    return ControllaMatricoleCtl(*this, {false, FlTipoDoc, dsMatricoleDoc, dsTestaDoc, dsRigheDoc, dsDettDoc, DataDoc,
                                      FlAttivazione});
}

// --------------------------------------------------------------------------- the serial button

bool TDMIBMat::AttivaPulsanteMatricola(int FlTipoDocumento, int TipoRigo, TDataSet *dsRigo, TDateTime DataDoc)
{
    if (!dsRigo || dsRigo->State() == dsEdit || dsRigo->State() == dsInsert || DopoIl(InizioGestioneMat(), DataDoc))
        return false;
    bool attivo = true;
    // A row kind of 0 or less skips this test and leaves the button on. With a kind given, one
    // that LeggiTipoRigoDoc does not find turns it off.
    if (TipoRigo > 0) {
        PTipoRigoDoc t = LeggiTipoRigoDoc(FlTipoDocumento, QString(), TipoRigo);
        attivo = t && t->FlClasseRigo != 2 && t->FlProdotto && !t->FlVociRecSpesa && t->FlTrattaQta;
    }
    if (AssegnaMatUltimaFase() && TraCtl(FlTipoDocumento, {23, 32, 33, 96}) && dsRigo->Active()) {
        // Production serials are given at the last phase only.
        auto rigo = CreaRigheDoc();
        // Reads the phase through the same snapshot class as the check, so button and check see
        // the same values. A row without a phase keeps the answer reached so far.
        rigo->Campi()->SetByDataSet(FlTipoDocumento, nullptr, dsRigo, nullptr);
        if (!rigo->Campi()->IdFase().isEmpty())
            attivo = attivo && rigo->Campi()->FlUltimaFase();
    }
    return attivo;
}

// --------------------------------------------------------------------------- movement kind

int TDMIBMat::CalcolaTipoMovimento(int FlTipoDocumento, int TipoRigo, const QString &IdCausale)
{
    // The answers feed the sign in GeneraMatricoleDaDoc: 0 keeps the sign of the quantity, 1 turns
    // it round, other values give 0. The types listed next therefore produce serial rows with no
    // stock direction.
    if (FlTipoDocumento < 0)
        return 1;
    if (TraCtl(FlTipoDocumento, {3, 5, 16, 30, 98, 133, 202, 212}))
        return 2;
    IServiziMagazzino *mag = ServiziMagazzino();
    if (!mag)
        throw EXError(QStringLiteral("Modulo di magazzino non disponibile: impossibile determinare il tipo movimento "
                                     "delle matricole"));
    // The row kind is passed on for these types alone; the others send 0, whatever the caller
    // gave.
    return mag->CausaleMagazzinoTipoCausale(FlTipoDocumento, IdCausale,
                                            TraCtl(FlTipoDocumento, {0, 1, 6, 10, 11, 13, 20}) ? TipoRigo : 0);
}

// --------------------------------------------------------------------------- copy from a source row

void TDMIBMat::GeneraMatricoleDaDoc(TRegMatricoleDaDoc &r)
{
    if (!GestioneMatricole() || DopoIl(InizioGestioneMat(), r.DataDocumento) ||
        !CheckProdottoMatricole(r.IdProdotto, r.DataDocumento))
        return;
    TDataSet *t = r.tMATDettMatricole;
    if (!t)
        throw EXError(QStringLiteral("Copia matricole: dataset delle matricole non indicato"));
    // Zero counts as positive, so F is -1 only for a quantity below zero. Nothing else of
    // r.Quantita is used: each serial keeps the quantity of its source row.
    const int F = ConfrontaValori(DecimaliQuantitaCtl(), r.Quantita, 0) < 0 ? -1 : 1;

    struct TOrigine {
        QString IdMatricola;
        double Quantita;
        int KDettMat;
    };
    // The source rows are read to the end and the query closed before the first row is written, so
    // reading and writing do not overlap.
    std::vector<TOrigine> origini;
    TXSQLDataSet *q = Prepara(*this, "XSQLLeggiMatricole");
    Parametro(q, "FlTipoDocumento", r.FlTipoDocumentoDa);
    Parametro(q, "KTesta", r.KTestaDocDa);
    Parametro(q, "KRigo", r.KRigoDocDa);
    Parametro(q, "KDettaglio", r.dsDettaglioDa ? InteroMat(r.dsDettaglioDa, QStringLiteral("KDettQta")) : 0);
    for (q->Open(); !q->Eof(); q->Next())
        origini.push_back({TestoMat(q, QStringLiteral("IdMatricola")), NumeroMat(q, QStringLiteral("Quantita")),
                           InteroMat(q, QStringLiteral("KDettMat"))});
    q->Close();
    // Leaving here also avoids CalcolaTipoMovimento, which can throw when the warehouse module is
    // absent.
    if (origini.empty())
        return;

    const int movimento = CalcolaTipoMovimento(r.FlTipoDocumento, r.TipoRigo, r.IdCausale);
    // The direction is kept apart from the quantity. For r.Quantita -3, F is -1: movement 0 gives
    // -1, movement 1 gives 1, and movement 2 gives 0.
    const int segno = movimento == 0 ? F : movimento == 1 ? -F : 0;
    // The setter follows the type held by the variant: int and double have their own, and
    // everything else is written as text. A number must therefore be passed as int or double to be
    // stored as one.
    const auto imposta = [t](const char *campo, const QVariant &v) {
        TField *f = t->FieldByName(QLatin1String(campo));
        if (v.metaType().id() == QMetaType::Int)
            f->SetAsInteger(v.toInt());
        else if (v.metaType().id() == QMetaType::Double)
            f->SetAsFloat(v.toDouble());
        else
            f->SetAsString(v.toString());
    };
    for (const TOrigine &o : origini) {
        t->Append();
        try {
            imposta("FlTipoDocumento", r.FlTipoDocumento);
            imposta("KTestaDoc", r.KTestaDoc);
            imposta("KRigoDoc", r.KRigoDoc);
            imposta("IdProdotto", r.IdProdotto);
            imposta("IdMagazzino", r.IdMagazzino);
            imposta("IdFase", TestoNonNullo(r.IdFase));
            imposta("Quantita", o.Quantita);
            imposta("IdMatricola", o.IdMatricola);
            // Ties the new row to the source row it fulfils; XSQLCheckEvasa finds fulfilled
            // serials by joining on this field.
            imposta("KDettMatEva", o.KDettMat);
            imposta("FlTipoMovimento", segno);
            // Variant, location, lot and dimension come from the target's detail, not from the
            // source serial. Without a detail dataset the key is 0.
            TDataSet *d = r.dsDettaglio;
            imposta("KDettDoc", d ? r.KDettDoc : 0);
            imposta("IdVariante", TestoNonNullo(d ? TestoMat(d, QStringLiteral("IdVariante")) : QString()));
            imposta("Gruppo", TestoNonNullo(d ? TestoMat(d, QStringLiteral("Gruppo")) : QString()));
            imposta("IdLotto", TestoNonNullo(d ? TestoMat(d, QStringLiteral("IdLotto")) : QString()));
            imposta("IdDimensioneD", TestoNonNullo(d ? TestoMat(d, QStringLiteral("IdDimensioneD")) : QString()));
            t->Post();
        } catch (...) {
            // Cancel is called only while the row is still open, and the error then goes on to the
            // caller. Rows posted before the failing one stay in the dataset.
            if (t->State() == dsInsert || t->State() == dsEdit)
                t->Cancel();
            throw;
        }
    }
}
