/*
 * Adds to the availability analysis a one-row-high grid that splits the current record's
 * quantities by size, over at most twenty positions. Each move in the analysis passes the record's
 * keys to a second query, whose calculated fields are filled position by position, and a third
 * query supplies the column titles. A click on a column of the analysis grid picks which quantity
 * the sizes show, and TipoQta keeps that choice for both the column names and the text colour. The
 * host's two conditions have to be set before loading, since they are read when the selection and
 * the sizes are opened.
 */
#include "warehouse/disponibilita/frame_disponibilita_vm.h"

#include "context/config/config_ditta.h"
#include "context/moduli.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/griglia_colonne.h"
#include "warehouse/registra_magazzino.h"

#include <QLabel>
#include <QVBoxLayout>

namespace
{

// Pads the position to two digits, so 3 gives "03" and 12 gives "12"; field and column names are
// built by appending it to a prefix.
QString Posizione(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The order is that of the values CalcolaTaglie passes to TQuantitaDisp by index, so moving a name
// here would silently swap two quantities.
const char *const kQuantitaTaglia[] = {"Giacenza", "PrenotatoNoOrd", "OrdinatoFor", "ImpegnatoCli", "ImpegnatoPrd",
                                       "OrdinatoPrd"};

} // namespace

// The base constructor has to run first: the code below places its grid on tsSintetico and
// connects to grDati, which both belong to the base.
TfVMDlgAnDispTempofr::TfVMDlgAnDispTempofr(QWidget *parent) : TfDlgAnDispTempofr(parent)
{
    setObjectName(QStringLiteral("fVMDlgAnDispTempofr"));
    qVMDettaglio = new TXQuery(this);
    qVMDettaglio->setObjectName(QStringLiteral("qVMDettaglio"));
    qVMDettaglio->UsaDizionario = false;
    // Three results for twenty positions make sixty calculated fields, from _ImpegnatoD01 to
    // _DisponibileD20. They are attached before any opening, because CalcolaTaglie writes to them
    // by name.
    for (int n = 1; n <= 20; ++n)
        for (const char *nome : {"_ImpegnatoD", "_OrdinatoD", "_DisponibileD"}) {
            auto *f = new TXNumericField(this);
            f->SetFieldName(QLatin1String(nome) + Posizione(n));
            f->SetFieldKind(fkCalculated);
            f->SetDataSet(qVMDettaglio);
        }
    qVMDettaglio->OnCalcFields = [this](TDataSet *ds) { CalcolaTaglie(ds); };
    // The format is applied again after each opening, to the numeric fields only; the cast skips
    // the others.
    qVMDettaglio->AfterOpen = [](TDataSet *ds) {
        const QString formato = Formati().GetDisplay(fnQuantita);
        for (TField *f : ds->Fields())
            if (auto *q = dynamic_cast<TNumericField *>(f))
                q->SetDisplayFormat(formato);
    };
    dsVMDettagliio = new TXDataSource(this);
    dsVMDettagliio->SetDataSet(qVMDettaglio);
    dsVMDettagliio->AutoEdit = false;
    XSQLDimensioniD = new TXQuery(this);
    XSQLDimensioniD->setObjectName(QStringLiteral("XSQLDimensioniD"));
    XSQLDimensioniD->UsaDizionario = false;
    // The inner join leaves out sizes without a description, so the positions returned can have
    // gaps.
    XSQLDimensioniD->SetSQL(QStringLiteral(
        "SELECT T.NumSequenza, D.DsDimensioneD FROM VMDimensioniD T INNER JOIN VMDimensioniDSC D ON "
        "( D.IdDimensioneD = T.IdDimensioneD ) WHERE T.IdDimensioneT = :Tipo AND T.IdDimensione = :Codice "
        "ORDER BY T.NumSequenza"));

    // Under the description panel of the analysis page.
    grDettaglioMulti = new TKDBGriglia(tsSintetico);
    grDettaglioMulti->setObjectName(QStringLiteral("grDettaglioMulti"));
    grDettaglioMulti->SetOptions((grDettaglioMulti->Options() & ~TDBGridOptions(dgEditing)) | dgRowSelect);
    grDettaglioMulti->SetOpzioni(TKDBGrigliaOpzioni());
    // All the columns start hidden; CaricaDettaglioTaglie shows as many as the scale of the
    // current record needs.
    for (int n = 1; n <= 20; ++n) {
        TColonnaGriglia &c = grDettaglioMulti->Columns().Add(PrefissoCampoQta(0) + Posizione(n));
        c.Width = 46;
        c.Visible = false;
    }
    grDettaglioMulti->Loaded();
    grDettaglioMulti->SetDataSource(dsVMDettagliio);
    grDettaglioMulti->setMaximumHeight(80);
    grDettaglioMulti->setVisible(false);
    if (auto *l = qobject_cast<QVBoxLayout *>(tsSintetico->layout()))
        l->addWidget(grDettaglioMulti);
    grDettaglioMulti->OnDrawColumnCell = [this](TKDBGriglia *g, const QRect &r, int c, const TColonnaGriglia &col,
                                                TGridDrawState stato) {
        // The colour has red in its lowest byte, so 0x0000FF gives QColor(255, 0, 0). Zero means
        // no colour of its own and leaves the font as it is.
        if (const unsigned bgr = ColoreTipoQta(TipoQta))
            g->Canvas().Font = QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
        g->XDefaultDrawColumnCell(r, c, col, stato);
    };
    connect(grDati, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        ProteggiEvento([&] {
            if (i.isValid() && i.column() < grDati->Columns().Count())
                ScegliQuantita(grDati->Columns()[i.column()].FieldName);
        });
    });
}

// Detaches the grid while it and its data source both still exist; Qt deletes them later, as
// children.
TfVMDlgAnDispTempofr::~TfVMDlgAnDispTempofr() { grDettaglioMulti->SetDataSource(nullptr); }

// The leading :: reaches the free function; without it the method would call itself without end.
QString TfVMDlgAnDispTempofr::PrefissoCampoQta(int Tipo) { return ::PrefissoCampoQta(Tipo); }

void TfVMDlgAnDispTempofr::InitParametriVM(const QString &WDim, const QString &WDimD)
{
    _WDim = WDim;
    _WDimD = WDimD;
}

void TfVMDlgAnDispTempofr::CaricaSelezione()
{
    // Either condition is enough to leave the base selection, but only _WDim enters this
    // statement; _WDimD is applied to the query of the sizes.
    if (_WDim.isEmpty() && _WDimD.isEmpty()) {
        TfDlgAnDispTempofr::CaricaSelezione();
        return;
    }
    TRichiestaSelezione r = RichiestaSelezione();
    r.Qualificata = true;
    r.WDim = _WDim;
    ApriSelezione(SQLSelezioneDisponibilita(r));
}

QString TfVMDlgAnDispTempofr::VarianteVisualizzata(const QString &prodotto, const QString &variante)
{
    // The product test is kept per product, because this runs each time a cell's text is asked
    // for. A product that fails the test shows its variant unchanged.
    auto it = FProdottiModa.find(prodotto);
    if (it == FProdottiModa.end())
        it = FProdottiModa.insert(prodotto, MBASTestProdotto(0, prodotto));
    if (!*it)
        return variante;
    const int lung =
        ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("MBAS"), QStringLiteral("01"), QStringLiteral("LungSettore"), 0)
                    : 0;
    return VarianteSenzaSettore(variante, lung);
}

void TfVMDlgAnDispTempofr::CaricaDati()
{
    // Emptied before the load, so that products are tested again with the new data.
    FProdottiModa.clear();
    TfDlgAnDispTempofr::CaricaDati();
    if (TField *f = cdsDati->FindField(QStringLiteral("IdVariante")))
        f->OnGetText = [this](TField *campo, QString &testo, bool) {
            // Only the displayed text changes. AsString still gives the stored variant, which the
            // query of the sizes needs as its key.
            TDataSet *ds = campo->DataSet();
            testo = VarianteVisualizzata(ds->FieldByName(QStringLiteral("IdProdotto"))->AsString(), campo->AsString());
        };
}

void TfVMDlgAnDispTempofr::DopoSpostamentoDati()
{
    TfDlgAnDispTempofr::DopoSpostamentoDati();
    // While the frame is writing the analysis, each row would otherwise open the query of the
    // sizes.
    if (InseriscoIO || !cdsDati->Active())
        return;
    // Sizes exist only for a record with both product and variant; on the others the grid is
    // hidden and the query closed.
    const bool conVariante = !cdsDati->IsEmpty() &&
                             !cdsDati->FieldByName(QStringLiteral("IdProdotto"))->AsString().isEmpty() &&
                             !cdsDati->FieldByName(QStringLiteral("IdVariante"))->AsString().isEmpty();
    grDettaglioMulti->setVisible(conVariante);
    if (conVariante)
        CaricaDettaglioTaglie(cdsDati);
    else
        qVMDettaglio->Close();
}

void TfVMDlgAnDispTempofr::CaricaDettaglioTaglie(TDataSet *ds)
{
    // Closed before the checks, so that an early return does not leave the sizes of the previous
    // record open.
    qVMDettaglio->Close();
    TXDatabase *db = Database();
    if (!db || !ds || !ds->Active() || ds->IsEmpty())
        return;
    qVMDettaglio->SetDatabase(db);
    qVMDettaglio->SetXSQL(QStringList{SQLTaglieDisponibilita(db->TipoDataBase() == tdbSQLite)});
    // The host's condition on the variant structure is the query's own WHERE.
    qVMDettaglio->ImpostaSQL(_WDimD, QString());
    const auto testo = [ds](const char *n) { return ds->FieldByName(QLatin1String(n))->AsString(); };
    qVMDettaglio->ParamByName(QStringLiteral("IdProdotto"))->SetAsString(testo("IdProdotto"));
    qVMDettaglio->ParamByName(QStringLiteral("IdVariante"))->SetAsString(testo("IdVariante"));
    qVMDettaglio->ParamByName(QStringLiteral("Gruppo"))->SetAsString(testo("Gruppo"));
    qVMDettaglio->ParamByName(QStringLiteral("IdLotto"))->SetAsString(testo("IdLotto"));
    TField *consegna = ds->FieldByName(QStringLiteral("DataConsegna"));
    // A null date and a zero date count alike as no delivery date: the parameter gets 0 and
    // FlConsegnaNulla gets 1. With a real date the flag is 0.
    const bool nulla = consegna->IsNull() || consegna->AsDateTime() == 0;
    qVMDettaglio->ParamByName(QStringLiteral("DataConsegna"))->SetAsDateTime(nulla ? 0 : consegna->AsDateTime());
    qVMDettaglio->ParamByName(QStringLiteral("FlConsegnaNulla"))->SetAsInteger(nulla ? 1 : 0);
    qVMDettaglio->ParamByName(QStringLiteral("DataElab"))->SetAsDateTime(DateOf(UtenteCorrente().Data));
    TField *m = ds->FieldByName(QStringLiteral("IdMagazzino"));
    qVMDettaglio->ParamByName(QStringLiteral("IdMagazzino"))->SetAsInteger(m->IsNull() ? 0 : m->AsInteger());
    qVMDettaglio->Open();
    // When printing, the open query is all that is needed, so the grid is left untouched.
    if (_FlStampa)
        return;
    if (qVMDettaglio->IsEmpty()) {
        grDettaglioMulti->setVisible(false);
        qVMDettaglio->Close();
        return;
    }
    grDettaglioMulti->setVisible(true);
    // All twenty columns are hidden first, since the previous scale may have been longer: going
    // from eight sizes to five, columns 06 to 08 must disappear.
    const QString prefisso = PrefissoCampoQta(TipoQta);
    for (int n = 1; n <= 20; ++n)
        if (TColonnaGriglia *c = grDettaglioMulti->Colonna(prefisso + Posizione(n))) {
            c->Visible = false;
            c->Title = QStringLiteral(" ");
        }
    QHash<int, QString> titoli;
    int massimo = 0;
    XSQLDimensioniD->Close();
    XSQLDimensioniD->SetDatabase(db);
    // The scale is read from the first record of the sizes, so that query must still be open here.
    XSQLDimensioniD->ParamByName(QStringLiteral("Tipo"))->SetAsString(qVMDettaglio->FieldByName(QStringLiteral("IdDimensioneT"))->AsString());
    XSQLDimensioniD->ParamByName(QStringLiteral("Codice"))->SetAsString(qVMDettaglio->FieldByName(QStringLiteral("IdDimensione"))->AsString());
    XSQLDimensioniD->Open();
    for (XSQLDimensioniD->First(); !XSQLDimensioniD->Eof(); XSQLDimensioniD->Next()) {
        const int n = XSQLDimensioniD->FieldByName(QStringLiteral("NumSequenza"))->AsInteger();
        // A scale's sizes beyond the twentieth, or without a position, have no column.
        if (n < 1 || n > 20)
            continue;
        titoli.insert(n, XSQLDimensioniD->FieldByName(QStringLiteral("DsDimensioneD"))->AsString());
        massimo = std::max(massimo, n);
    }
    XSQLDimensioniD->Close();
    // Columns are shown up to the highest position, gaps included: with positions 1, 2 and 4,
    // column 03 appears with a blank title.
    for (int n = 1; n <= massimo; ++n)
        if (TColonnaGriglia *c = grDettaglioMulti->Colonna(prefisso + Posizione(n))) {
            c->Visible = true;
            c->Title = titoli.value(n, QStringLiteral(" "));
        }
    // The grid reads its changed columns again.
    grDettaglioMulti->ImpostaColonnaVisibile(prefisso + Posizione(1), massimo >= 1);
}

void TfVMDlgAnDispTempofr::ScegliQuantita(const QString &campo)
{
    const int nuovo = TipoQtaDaColonna(campo);
    if (grDettaglioMulti->isVisible() || qVMDettaglio->Active()) {
        const QString vecchio = PrefissoCampoQta(TipoQta), prefisso = PrefissoCampoQta(nuovo);
        TColonneGriglia &colonne = grDettaglioMulti->Columns();
        for (int i = 0; i < colonne.Count(); ++i)
            for (int n = 1; n <= 20; ++n)
                if (colonne[i].FieldName.compare(vecchio + Posizione(n), Qt::CaseInsensitive) == 0) {
                    // Only the prefix changes. The position, title, width and visibility stay, so
                    // the column of the third size still shows the third size, without reading the
                    // data again.
                    colonne.Colonna(i).FieldName = prefisso + Posizione(n);
                    break;
                }
        if (colonne.Count() > 0)
            grDettaglioMulti->ImpostaColonnaVisibile(colonne[0].FieldName, colonne[0].Visible);
    }
    TipoQta = nuovo;
    // The text colour is worked out from TipoQta while drawing, so the repaint comes after the
    // assignment.
    grDettaglioMulti->viewport()->update();
}

void TfVMDlgAnDispTempofr::CalcolaTaglie(TDataSet *ds)
{
    const int decimali = Formati().GetDecimali(fnQuantita);
    const bool prenotato = SottraiPrenotato();
    for (int n = 1; n <= 20; ++n) {
        const QString nn = Posizione(n);
        // A missing or null field counts as 0. For i = 0 and position 7 the name read is
        // "GiacenzaD07".
        const auto v = [&](int i) {
            TField *f = ds->FindField(QLatin1String(kQuantitaTaglia[i]) + QStringLiteral("D") + nn);
            return f && !f->IsNull() ? f->AsFloat() : 0.0;
        };
        const TQuantitaDisp q{v(0), v(1), v(2), v(3), v(4), v(5)};
        const TValoriTaglia t = ValoriTaglia(q, prenotato, decimali);
        ds->FieldByName(QStringLiteral("_ImpegnatoD") + nn)->SetAsFloat(t.Impegnato);
        ds->FieldByName(QStringLiteral("_OrdinatoD") + nn)->SetAsFloat(t.Ordinato);
        ds->FieldByName(QStringLiteral("_DisponibileD") + nn)->SetAsFloat(t.Disponibile);
    }
}

void RegistraFrameDisponibilitaModa()
{
    // The name registered is the base frame's, while the class is this one, so hosts can ask for
    // the name they already know and receive the frame with the sizes.
    RegistraClasseFrame(QStringLiteral("TfDlgAnDispTempofr"), TfVMDlgAnDispTempofr::staticMetaObject, true, false);
}
