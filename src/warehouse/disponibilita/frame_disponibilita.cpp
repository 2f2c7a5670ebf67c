/*
 * Shows how the availability of products develops over time, as a tree of periods beside a grid
 * and a page of document details. InitFrame comes first and opens the selection query cdsSel;
 * InitParametri then narrows it to one product and calls CaricaDati, which turns the selection
 * into the records of cdsDati and builds the tree from them. Choosing a node, or switching to the
 * analytic view, filters those records without reading them again, while a split button or the
 * stock choice reloads them. A double click on a quantity runs cdsDettaglio for that row and
 * column. InseriscoIO marks the load in progress and FTagVista the current view, and much of the
 * code depends on these two.
 */
#include "warehouse/disponibilita/frame_disponibilita.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/routine_numeriche.h"
#include "context/servizi_magazzino.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/griglia_colonne.h"
#include "ui/controls/pagine.h"
#include "ui/controls/risorse_immagini.h"
#include "ui/controls/routine_controlli.h"
#include "ui/controls/scala.h"
#include "warehouse/disponibilita/cache_campi_calcolati.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace
{

// CaricaDati creates its tree nodes through the pointer GetClasseNodo returns, so the kind of node
// is decided in one place and the loading code need not know it.
TDlgAnDispTempofrTreeNode *NuovoNodo() { return new TDlgAnDispTempofrTreeNode; }

// Without ConfigDitta the answer is 0, which the constructor reads as the split being switched
// off.
int ConfigIntero(const char *modulo, const char *chiave)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QStringLiteral("01"), QLatin1String(chiave), 0)
                       : 0;
}

TKDBGriglia *NuovaGriglia(QWidget *genitore, const char *nome)
{
    auto *g = new TKDBGriglia(genitore);
    g->setObjectName(QLatin1String(nome));
    // Starts from the options the grid already has, takes away editing and the delete
    // confirmation, and keeps the selected cell visible when the focus moves elsewhere. The detail
    // grid adds row selection on top of this.
    g->SetOptions((g->Options() & ~TDBGridOptions(dgEditing) & ~TDBGridOptions(dgConfirmDelete)) |
                  dgAlwaysShowSelection);
    return g;
}

void Colonna(TKDBGriglia *g, const char *campo, const char *titolo, int larghezza)
{
    TColonnaGriglia &c = g->Columns().Add(QString::fromLatin1(campo));
    // Titles go through UTF-8 because some carry accents, as in Quantità; the field names are
    // plain ASCII.
    c.Title = QString::fromUtf8(titolo);
    c.Width = larghezza;
}

QToolButton *PulsanteSplit(QWidget *genitore, const char *nome, const char *testo)
{
    auto *b = new QToolButton(genitore);
    b->setObjectName(QLatin1String(nome));
    b->setText(QString::fromUtf8(testo));
    // The pressed state is the setting itself: CaricaDati reads it to decide which dimensions
    // split the rows.
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setMinimumWidth(80);
    return b;
}

// The quantity fields ApplicaFormati gives the common display format. A name that cdsDati lacks,
// or whose field is not numeric, is passed over there.
const char *const kCampiQuantita[] = {"Giacenza",     "PrenotatoNoOrd", "OrdinatoFor", "ImpegnatoCli", "ImpegnatoPrd",
                                      "OrdinatoPrd",  "_Disponibile",   "_Scorta",     "_GiacNetta",   "ScortaMin",
                                      "ScortaMax"};

} // namespace

// ---------------------------------------------------------------- creation

TfDlgAnDispTempofr::TfDlgAnDispTempofr(QWidget *parent) : TFXZEVFrame(parent)
{
    setObjectName(QStringLiteral("fDlgAnDispTempofr"));
    setWindowTitle(QStringLiteral("Analisi disponibilità nel tempo"));

    cdsSel = new TXQuery(this);
    cdsSel->setObjectName(QStringLiteral("cdsSel"));
    cdsSel->UsaDizionario = false;
    // Declared before the query opens, because calculated fields get their values from
    // OnCalcFields and not from the SELECT. CaricaDatiDisponibilita later receives cdsSel with
    // both stock levels already in it.
    for (const char *nome : {"_ScortaMin", "_ScortaMax"}) {
        auto *f = new TXNumericField(this);
        f->SetFieldName(QLatin1String(nome));
        f->SetFieldKind(fkCalculated);
        f->SetDataSet(cdsSel);
    }
    cdsSel->OnCalcFields = [this](TDataSet *ds) { CalcolaSelezione(ds); };

    cdsDati = new TXCustomClientDataSet(this);
    cdsDati->setObjectName(QStringLiteral("cdsDati"));
    DefinisciDatiDisponibilita(cdsDati);
    // The analysis is the frame's own: the user reads it, only the frame writes it.
    const TDataSetNotifyEvent rifiuta = [this](TDataSet *) {
        // CaricaDati raises InseriscoIO while it refills the dataset and lowers it on both of its
        // exits, so an edit, insert or delete at another moment ends in EAbort.
        if (!InseriscoIO)
            throw EAbort();
    };
    cdsDati->BeforeEdit = rifiuta;
    cdsDati->BeforeInsert = rifiuta;
    cdsDati->BeforeDelete = rifiuta;
    // Scrolls during a load are ignored. Otherwise each record written could refresh the labels
    // and, when a detailed print is on, run the detail query as well.
    cdsDati->AfterScroll = [this](TDataSet *) {
        if (!InseriscoIO)
            DopoSpostamentoDati();
    };

    cdsDettaglio = new TXQuery(this);
    cdsDettaglio->setObjectName(QStringLiteral("cdsDettaglio"));
    cdsDettaglio->UsaDizionario = false;
    for (const auto &[nome, lunghezza] : {std::pair{"_RifDocumento", 40}, {"_TipoRecord", 30}}) {
        auto *f = new TXStringField(this);
        f->SetFieldName(QLatin1String(nome));
        f->SetSize(lunghezza);
        f->SetFieldKind(fkCalculated);
        f->SetDataSet(cdsDettaglio);
    }
    cdsDettaglio->OnCalcFields = [this](TDataSet *ds) { CalcolaDettaglio(ds); };
    cdsDettaglio->AfterOpen = [](TDataSet *ds) {
        // Quantita is not among the fields declared above, so its format waits until the query is
        // open and its own fields exist. A missing or non-numeric field is left alone.
        if (auto *f = dynamic_cast<TNumericField *>(ds->FindField(QStringLiteral("Quantita"))))
            f->SetDisplayFormat(Formati().GetDisplay(fnQuantita));
    };

    XSQLVarianti = new TXQuery(this);
    XSQLVarianti->setObjectName(QStringLiteral("XSQLVarianti"));
    XSQLVarianti->UsaDizionario = false;
    // The text is set once; DescrizioneVariante changes the parameter and reopens the query for
    // each variant.
    XSQLVarianti->SetSQL(QStringLiteral("SELECT DsVariante FROM Varianti WHERE Idvariante = :IdVariante"));

    dsDati = new TXDataSource(this);
    dsDati->SetDataSet(cdsDati);
    dsDati->AutoEdit = false;
    dsDettaglio = new TXDataSource(this);
    dsDettaglio->SetDataSet(cdsDettaglio);
    dsDettaglio->AutoEdit = false;

    // Needs dsDati and dsDettaglio, which it attaches to the grids, and has to come before the
    // steps below, which touch the pages, columns and buttons it creates.
    CostruisciControlli();

    // 1
    KPageControl->setTabVisible(KPageControl->indexOf(tsDettaglio), false);
    // 2, 3
    ImpostaColonneProgetto();
    // These columns start hidden and appear on demand: the delivery date in the analytic view, the
    // stock and the net quantity when a stock count is chosen.
    for (const char *c : {"DataConsegna", "_Scorta", "_GiacNetta"})
        grDati->ImpostaColonnaVisibile(QLatin1String(c), false);
    // 4: a hidden button leaves no gap, the layout moves the next ones left.
    FMostraVariante = ConfigIntero("SVVA", "FlGesVarianti") != 0;
    // The three flags say whether a split exists at all for this configuration. CaricaDati
    // combines them with the buttons, so a hidden button cannot split the rows even if it is
    // checked.
    FMostraUbicazione = ConfigIntero("SBAS", "FlGesGruppi") != 0;
    FMostraLotto = ConfigIntero("SLOT", "FlGesLotti") != 0;
    sbVariante->setVisible(FMostraVariante);
    sbUbicazione->setVisible(FMostraUbicazione);
    sbLotto->setVisible(FMostraLotto);
    sbVariante->setChecked(FMostraVariante);
    // Location and lot give way to a stock count, because the stock levels are read by product,
    // variant and warehouse, with no location or lot. CaricaDati applies the same rule.
    sbUbicazione->setChecked(FMostraUbicazione && _FlTrattaScorte == 0);
    sbLotto->setChecked(FMostraLotto && _FlTrattaScorte == 0);
    // 5
    FTagVista = 1;
    // FTagVista is 1 for the synthetic view with the period tree and 0 for the analytic one. The
    // button's image depends on it, so it is set first.
    ImmagineVista();
    KPageControl->setCurrentWidget(tsSintetico);
    try {
        NewLook().SetButtonImage(QStringLiteral("Toolbar/Anteprima"), btnTrova, QColor(Qt::white));
    } catch (const std::exception &) {
        // An image package that cannot be read leaves the caption alone.
    }
    resize(ScalaValore(900), ScalaValore(520));
}

TfDlgAnDispTempofr::~TfDlgAnDispTempofr()
{
    // The grids must not follow the datasets while these close.
    grDati->SetDataSource(nullptr);
    grDettaglio->SetDataSource(nullptr);
    // Both handlers capture this frame and use its labels, queries or cache; clearing them keeps a
    // late scroll or recalculation from reaching members that are being destroyed.
    cdsDati->AfterScroll = nullptr;
    cdsSel->OnCalcFields = nullptr;
}

void TfDlgAnDispTempofr::CostruisciControlli()
{
    auto *principale = new QHBoxLayout(this);
    principale->setContentsMargins(2, 2, 2, 2);
    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setChildrenCollapsible(false);
    Splitter->setHandleWidth(ScalaValore(4));
    principale->addWidget(Splitter);

    pSinistra = new QWidget(Splitter);
    pSinistra->setObjectName(QStringLiteral("pSinistra"));
    auto *ls = new QVBoxLayout(pSinistra);
    ls->setContentsMargins(0, 0, 0, 0);
    tvPeriodi = new QTreeWidget(pSinistra);
    tvPeriodi->setObjectName(QStringLiteral("tvPeriodi"));
    tvPeriodi->setHeaderHidden(true);
    tvPeriodi->setContextMenuPolicy(Qt::CustomContextMenu);
    ls->addWidget(tvPeriodi, 1);
    btnTrova = new QPushButton(QStringLiteral("&Trova"), pSinistra);
    btnTrova->setObjectName(QStringLiteral("btnTrova"));
    ls->addWidget(btnTrova);
    pSinistra->setMinimumWidth(ScalaValore(150));
    Splitter->addWidget(pSinistra);

    auto *destra = new QWidget(Splitter);
    destra->setObjectName(QStringLiteral("pDestra"));
    auto *ld = new QVBoxLayout(destra);
    ld->setContentsMargins(0, 0, 0, 0);
    KPageControl = new TKPageControl(destra);
    KPageControl->setObjectName(QStringLiteral("KPageControl"));
    ld->addWidget(KPageControl, 1);
    Splitter->addWidget(destra);
    // The right pane alone gets a stretch factor, so extra width goes to the grids and the tree
    // keeps its own.
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({ScalaValore(170), ScalaValore(720)});

    tsSintetico = new QWidget;
    tsSintetico->setObjectName(QStringLiteral("tsSintetico"));
    KPageControl->addTab(tsSintetico, QStringLiteral("Analisi"));
    auto *lp = new QVBoxLayout(tsSintetico);
    lp->setContentsMargins(2, 2, 2, 2);
    grDati = NuovaGriglia(tsSintetico, "grDati");
    grDati->setContextMenuPolicy(Qt::CustomContextMenu);
    lp->addWidget(grDati, 1);
    pDescrizioni = new QWidget(tsSintetico);
    pDescrizioni->setObjectName(QStringLiteral("pDescrizioni"));
    auto *lds = new QHBoxLayout(pDescrizioni);
    lds->setContentsMargins(2, 2, 2, 2);
    lblVariante = new QLabel(QStringLiteral("Variante:"), pDescrizioni);
    lblDsVariante = new QLabel(pDescrizioni);
    lblDsVariante->setObjectName(QStringLiteral("lblDsVariante"));
    lblMagazzino = new QLabel(QStringLiteral("Magazzino:"), pDescrizioni);
    lblDsMagazzino = new QLabel(pDescrizioni);
    lblDsMagazzino->setObjectName(QStringLiteral("lblDsMagazzino"));
    for (QLabel *l : {lblVariante, lblDsVariante, lblMagazzino, lblDsMagazzino})
        lds->addWidget(l);
    lds->addStretch();
    lp->addWidget(pDescrizioni);

    tsDettaglio = new QWidget;
    tsDettaglio->setObjectName(QStringLiteral("tsDettaglio"));
    KPageControl->addTab(tsDettaglio, QStringLiteral("Dettagli"));
    auto *ldt = new QVBoxLayout(tsDettaglio);
    ldt->setContentsMargins(2, 2, 2, 2);
    grDettaglio = NuovaGriglia(tsDettaglio, "grDettaglio");
    grDettaglio->SetOptions(grDettaglio->Options() | dgRowSelect);
    ldt->addWidget(grDettaglio, 1);

    pPulsanti = new QWidget(destra);
    pPulsanti->setObjectName(QStringLiteral("pPulsanti"));
    auto *lb = new QHBoxLayout(pPulsanti);
    lb->setContentsMargins(2, 2, 2, 2);
    lblScorta = new QLabel(QStringLiteral("Conteggio scorte:"), pPulsanti);
    lblScorta->setObjectName(QStringLiteral("lblScorta"));
    cbScorta = new QComboBox(pPulsanti);
    cbScorta->setObjectName(QStringLiteral("cbScorta"));
    // The position is the value: 0 none, 1 minimum, 2 maximum. It is passed on as o.TipoScorta and
    // set from _FlTrattaScorte, so reordering the entries would change the calculation.
    // LeggiScorta counts differently: there 0 is the minimum and 1 the maximum.
    cbScorta->addItems({QStringLiteral("Nessuno"), QStringLiteral("Scorta minima"), QStringLiteral("Scorta massima")});
    lblScorta->setBuddy(cbScorta);
    sbMagazzino = PulsanteSplit(pPulsanti, "sbMagazzino", "&Magazzino");
    sbVariante = PulsanteSplit(pPulsanti, "sbVariante", "&Variante");
    sbUbicazione = PulsanteSplit(pPulsanti, "sbUbicazione", "&Ubicazione");
    sbLotto = PulsanteSplit(pPulsanti, "sbLotto", "&Lotto");
    btnAnalitico = new QToolButton(pPulsanti);
    btnAnalitico->setObjectName(QStringLiteral("btnAnalitico"));
    btnAnalitico->setToolTip(QStringLiteral("Cambia visualizzazione da sintetica ad analitica e viceversa"));
    btnAnalitico->setIconSize(QSize(ScalaValore(20), ScalaValore(20)));
    for (QWidget *w : std::initializer_list<QWidget *>{lblScorta, cbScorta, sbMagazzino, sbVariante, sbUbicazione,
                                                       sbLotto})
        lb->addWidget(w);
    lb->addStretch();
    lb->addWidget(btnAnalitico);
    ld->addWidget(pPulsanti);

    // The analysis grid's columns, quantities in the format of quantities.
    Colonna(grDati, "IdProdotto", "Prodotto", 110);
    Colonna(grDati, "IdVariante", "Variante", 80);
    Colonna(grDati, "Gruppo", "Ubicazione", 80);
    Colonna(grDati, "IdLotto", "Lotto", 90);
    Colonna(grDati, "IdMagazzino", "Magazzino", 70);
    Colonna(grDati, "DataConsegna", "Consegna", 80);
    Colonna(grDati, "Giacenza", "Giacenza", 75);
    Colonna(grDati, "_Scorta", "Scorta", 70);
    Colonna(grDati, "_GiacNetta", "Giac. netta", 75);
    Colonna(grDati, "PrenotatoNoOrd", "Prenotato", 75);
    Colonna(grDati, "ImpegnatoCli", "Impegnato", 75);
    Colonna(grDati, "OrdinatoFor", "Ordinato", 75);
    Colonna(grDati, "ImpegnatoPrd", "Impegn. Prd.", 80);
    Colonna(grDati, "OrdinatoPrd", "Ordinato Prd.", 85);
    Colonna(grDati, "_Disponibile", "Disponibile", 80);
    grDati->Loaded();
    grDati->SetDataSource(dsDati);
    Colonna(grDettaglio, "_RifDocumento", "Rif. documento", 160);
    Colonna(grDettaglio, "DataMovimento", "Data", 80);
    Colonna(grDettaglio, "Quantita", "Quantità", 80);
    Colonna(grDettaglio, "IdConto", "Cli/For", 70);
    Colonna(grDettaglio, "RagioneSociale", "Ragione sociale", 180);
    Colonna(grDettaglio, "IdProgetto", "Progetto", 80);
    Colonna(grDettaglio, "DsProgetto", "Descrizione progetto", 160);
    grDettaglio->Loaded();
    grDettaglio->SetDataSource(dsDettaglio);

    pmAlbero = new QMenu(this);
    mnuEspandi = pmAlbero->addAction(QStringLiteral("Espandi &tutti"));
    mnuComprimi = pmAlbero->addAction(QStringLiteral("C&omprimi tutti"));
    pmDati = new QMenu(this);
    mnuExcel = pmDati->addAction(QStringLiteral("Esporta su excel"));
    mnuAppunti = pmDati->addAction(QStringLiteral("Copia in appunti"));

    // The red font of a negative availability.
    grDati->OnDrawColumnCell = [this](TKDBGriglia *g, const QRect &r, int c, const TColonnaGriglia &col,
                                      TGridDrawState stato) {
        // Selected cells keep their usual colours. The test reads the record's _Disponibile
        // whatever column is being drawn, so the whole row turns red and not just one cell. The
        // font has to be set before the default drawing, which uses it.
        if (!stato.testFlag(gdSelected))
            if (TField *f = cdsDati->FindField(QStringLiteral("_Disponibile")))
                if (ConfrontaValori(Formati().GetDecimali(fnQuantita), f->AsFloat(), 0) < 0)
                    g->Canvas().Font = QColor(Qt::red);
        g->XDefaultDrawColumnCell(r, c, col, stato);
    };
    grDati->OnDblClick = [this](TKDBGriglia *) { DoppioClicDati(); };
    // Documents open from here only if InitParametri was given AttivaSceltaDettaglio; otherwise a
    // double click on a detail row does nothing.
    grDettaglio->OnDblClick = [this](TKDBGriglia *) {
        if (_AttivaSceltaDettaglio)
            ApriDocumento();
    };
    connect(tvPeriodi, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *i, QTreeWidgetItem *) { ProteggiEvento([&] { NodoSelezionato(i); }); });
    connect(tvPeriodi, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmAlbero->popup(tvPeriodi->viewport()->mapToGlobal(p)); });
    connect(grDati, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmDati->popup(grDati->viewport()->mapToGlobal(p)); });
    connect(mnuEspandi, &QAction::triggered, this, [this] { tvPeriodi->expandAll(); });
    connect(mnuComprimi, &QAction::triggered, this, [this] { tvPeriodi->collapseAll(); });
    connect(mnuExcel, &QAction::triggered, this, [this] { ProteggiEvento([this] { Esporta(true); }); });
    connect(mnuAppunti, &QAction::triggered, this, [this] { ProteggiEvento([this] { Esporta(false); }); });
    // Qt emits clicked for the user's clicks but not for setChecked, so InitParametri can preset
    // the buttons without starting a reload for each one.
    for (QToolButton *b : {sbMagazzino, sbVariante, sbUbicazione, sbLotto})
        connect(b, &QToolButton::clicked, this, [this] {
            ProteggiEvento([this] {
                CaricaDati();
                FiltraDopoRicostruzione();
            });
        });
    // Qt emits activated for a choice made by the user, not for setCurrentIndex; CaricaDati can
    // therefore move the selection during a load without being called again from here.
    connect(cbScorta, &QComboBox::activated, this, [this](int) {
        ProteggiEvento([this] {
            const bool scorta = cbScorta->currentIndex() > 0;
            grDati->ImpostaColonnaVisibile(QStringLiteral("_Scorta"), scorta);
            grDati->ImpostaColonnaVisibile(QStringLiteral("_GiacNetta"), scorta);
            CaricaDati();
            FiltraDopoRicostruzione();
        });
    });
    connect(btnAnalitico, &QToolButton::clicked, this, [this] {
        ProteggiEvento([this] {
            // A view of 1 asks for the analytic one and a view of 0 for the synthetic one, which
            // makes this a toggle. The image is refreshed afterwards because it reads the new
            // FTagVista.
            CambiaVisualizzazione(FTagVista == 1);
            ImmagineVista();
        });
    });
    connect(btnTrova, &QPushButton::clicked, this, [this] {
        ProteggiEvento([this] {
            // Created at the first use and kept, so the last search text is still there next time.
            // The connection belongs inside this branch: made at every click, it would start one
            // more search per acceptance each time.
            if (!DialogoTrova) {
                DialogoTrova = new TfdlgTrovaDisp(this);
                connect(DialogoTrova, &QDialog::accepted, this,
                        [this] { ProteggiEvento([this] { Trova(DialogoTrova->edTesto->text()); }); });
            }
            DialogoTrova->show();
            DialogoTrova->raise();
            DialogoTrova->edTesto->setFocus();
        });
    });
    // From the analysis the user cannot reach the details by the tab; only SelezionaPagina, which
    // raises CambioIO, gets through. Leaving the details is free.
    KPageControl->OnChanging = [this](TKPageControl *, bool &consenti) {
        consenti = CambioIO || KPageControl->currentWidget() == tsDettaglio;
    };
    KPageControl->OnChange = [this](TKPageControl *) { PaginaCambiata(); };
}

// ---------------------------------------------------------------- the virtual operations

TClasseNodoDisp TfDlgAnDispTempofr::GetClasseNodo() { return &NuovoNodo; }

// A database assigned to the frame wins over the one of DMIBase. The result may be null, so
// callers test it before running a query.
TXDatabase *TfDlgAnDispTempofr::Database() const
{
    if (FDatabase)
        return FDatabase;
    return DMIBase ? DMIBase->DatabaseAzienda() : nullptr;
}

// Gathers what InitFrame stored into the request the SQL is built from: either the master's list
// of products or a single code.
TRichiestaSelezione TfDlgAnDispTempofr::RichiestaSelezione() const
{
    TRichiestaSelezione r;
    TXDatabase *db = Database();
    // With no database at hand the date is still written, in SQL Server's form, so the request can
    // be built anyway.
    r.DataLavoro = db ? db->FormatDataSQL(UtenteCorrente().Data)
                      : TXDatabase::FormatDataSQL(tdbSQLServer, UtenteCorrente().Data);
    r.FlStatoProvv = _FlStatoProvv;
    // Set from the dataset's presence and not from the list, so a master with no products is still
    // told apart from a request for a single code.
    r.Master = _dsMaster != nullptr;
    r.IdProdotto = _IdProdotto;
    if (_dsMaster)
        r.Lista = ListaProdottiMaster(_dsMaster);
    return r;
}

// Opens the selection and reports a failure to the user instead of throwing. The query is left
// closed in that case, and InitFrame recognises the failure by testing Active.
void TfDlgAnDispTempofr::ApriSelezione(const QString &sql)
{
    cdsSel->Close();
    // InitParametri leaves a filter on one product; it is removed first, or it would hide the rows
    // of a new selection for another.
    cdsSel->SetFiltered(false);
    cdsSel->SetFilter(QString());
    if (TXDatabase *db = Database())
        cdsSel->SetDatabase(db);
    cdsSel->SetSQL(sql);
    try {
        cdsSel->Open();
    } catch (const EXError &e) {
        cdsSel->Close();
        MostraInformazione(e.Message());
    } catch (const std::exception &e) {
        cdsSel->Close();
        MostraInformazione(QString::fromUtf8(e.what()));
    }
}

void TfDlgAnDispTempofr::CaricaSelezione() { ApriSelezione(SQLSelezioneDisponibilita(RichiestaSelezione())); }

// Fills the two stock levels of a selection record. The cache is asked first under a key made of
// the record's five dimensions; on a miss the levels come from the warehouse services and are
// stored for the next recalculation.
void TfDlgAnDispTempofr::CalcolaSelezione(TDataSet *ds)
{
    const auto testo = [ds](const char *n) { return ds->FieldByName(QLatin1String(n))->AsString(); };
    TField *fm = ds->FieldByName(QStringLiteral("IdMagazzino"));
    // A null warehouse counts as 0, both in the key and in the reading of the stock levels.
    const int magazzino = fm->IsNull() ? 0 : fm->AsInteger();
    const QString chiave =
        ChiaveDimensioni(testo("IdProdotto"), testo("IdVariante"), testo("Gruppo"), testo("IdLotto"), magazzino);
    if (FXCalcTestaCache && FXCalcTestaCache->LeggiRecord(chiave, ds))
        return;
    IServiziMagazzino *m = ServiziMagazzino();
    // The first argument picks the level, 0 for the minimum here and 1 for the maximum below.
    // Without the services both levels are 0.
    ds->FieldByName(QStringLiteral("_ScortaMin"))
        ->SetAsFloat(m ? m->LeggiScorta(0, testo("IdProdotto"), testo("IdVariante"), magazzino) : 0);
    ds->FieldByName(QStringLiteral("_ScortaMax"))
        ->SetAsFloat(m ? m->LeggiScorta(1, testo("IdProdotto"), testo("IdVariante"), magazzino) : 0);
    if (FXCalcTestaCache)
        FXCalcTestaCache->SalvaRecord(chiave, ds);
}

// Stores the source of the products and opens the selection. Returns true only when there is at
// least one record, which tells the caller that InitParametri has something to work on.
bool TfDlgAnDispTempofr::InitFrame(TDataSet *dsMaster, const QString &IdProdotto, int FlStatoProvv, bool FlMessaggi)
{
    KPageControl->setTabVisible(KPageControl->indexOf(tsDettaglio), false);
    pSinistra->setEnabled(true);
    pPulsanti->setEnabled(true);
    // Exactly one source is allowed, and the comparison catches both wrong cases. With a master
    // and a code it reads true == true, with neither false == false, and both end in the warning;
    // with just one given the sides differ and the work goes on.
    if ((dsMaster != nullptr) == !IdProdotto.isEmpty()) {
        MostraAvviso(QStringLiteral(
            "Errore in InitFrame parametri non corretti: è ammessa selezione multipla o singola non entrambe"));
        return false;
    }
    _dsMaster = dsMaster;
    _IdProdotto = IdProdotto;
    _FlStatoProvv = FlStatoProvv;
    // A new cache for each selection, since the old one would keep returning the stock levels read
    // earlier. It must exist before the query opens, because opening can already calculate
    // records.
    FXCalcTestaCache = std::make_unique<TXCalcFieldsCache>();
    CaricaSelezione();
    if (cdsSel->Active() && !cdsSel->IsEmpty())
        return true;
    // FlMessaggi governs this notice alone; an error while opening has already been shown by
    // ApriSelezione.
    if (FlMessaggi)
        MostraInformazione(QStringLiteral("Nessun dato da elaborare"));
    return false;
}

// A disabled button is never left pressed. CaricaDati looks at the checked state and not at
// whether the button is enabled, so a pressed but disabled one would still split the rows.
void TfDlgAnDispTempofr::ImpostaPulsanteSplit(QToolButton *b, bool abilitato, bool premuto)
{
    b->setEnabled(abilitato);
    b->setChecked(false);
    if (abilitato && premuto)
        b->setChecked(true);
}

// Applies the caller's parameters to the selection InitFrame opened, then loads the data. It may
// be called again for another product of the same selection, since each call replaces the filter.
// False means a missing product code or a load that wrote no record.
bool TfDlgAnDispTempofr::InitParametri(const TDlgAnDispParametri &p)
{
    // 1
    KPageControl->setTabVisible(KPageControl->indexOf(tsDettaglio), false);
    pSinistra->setEnabled(true);
    pPulsanti->setEnabled(true);
    if (p.IdProdotto.isEmpty()) {
        MostraAvviso(QStringLiteral("Errore in InitParametri: il codice prodotto è un parametro obbligatorio"));
        return false;
    }
    // 2: the code's quotes doubled, as the filter language reads them.
    if (cdsSel->Active()) {
        // A code such as AB'1 becomes IdProdotto = 'AB''1'; with a single quote inside, the text
        // would end after AB.
        cdsSel->SetFilter(QStringLiteral("IdProdotto = '") + QString(p.IdProdotto).replace(QLatin1Char('\''), QStringLiteral("''")) +
                          QLatin1Char('\''));
        cdsSel->SetFiltered(true);
    }
    _IdVariante = p.IdVariante;
    _Gruppo = p.Gruppo;
    _IdLotto = p.IdLotto;
    _IdMagazzino = p.IdMagazzino;
    _FlPrenotazioni = p.FlPrenotazioni;
    _AttivaSceltaDettaglio = p.AttivaSceltaDettaglio;
    _FlDispNegative = p.FlDispNegative;
    _FlDettMagazzino = p.FlDettMagazzino;
    _FlTrattaScorte = p.FlTrattaScorte;
    _FlStampa = p.FlStampa;
    _FlStampaDet = p.FlStampaDet;
    // A prefix that already ends in AND, so it must be followed by a further condition. With
    // FlDispNegative the analytic filter becomes _Disponibile < 0 AND TipoRecord = 2; without it
    // just TipoRecord = 2.
    FILTRO_BASE = p.FlDispNegative ? QStringLiteral("_Disponibile < 0 AND ") : QString();
    // 3: ApriDocumento is asked only with _AttivaSceltaDettaglio (the detail grid's double click).
    // 4
    ImpostaPulsanteSplit(sbMagazzino, p.IdMagazzino == 0 || p.FlDettMagazzino, p.FlAttsbMagazzino && p.FlDettMagazzino);
    // 5
    if (FMostraVariante || FMostraUbicazione || FMostraLotto) {
        // The product has a say besides the configuration: a split is enabled only where its own
        // flag is 1. The zeros stand when the product is not found or there is no database, and
        // then the three buttons are disabled.
        int variante = 0, gruppi = 0, lotti = 0;
        if (TXDatabase *db = Database()) {
            TXQuery q;
            q.UsaDizionario = false;
            q.SetDatabase(db);
            q.SetSQL(QStringLiteral("SELECT FlGesVarianti, FlGesGruppi, FlGesLotti FROM Articoli WHERE IdProdotto = ") +
                     QuotedStrN(p.IdProdotto));
            q.Open();
            if (!q.IsEmpty()) {
                variante = q.FieldByName(QStringLiteral("FlGesVarianti"))->AsInteger();
                gruppi = q.FieldByName(QStringLiteral("FlGesGruppi"))->AsInteger();
                lotti = q.FieldByName(QStringLiteral("FlGesLotti"))->AsInteger();
            }
            q.Close();
        }
        // A stock count asked for by the caller releases location and lot even if they were
        // requested pressed, in line with what CaricaDati accepts.
        const bool senzaScorta = p.FlTrattaScorte == 0;
        if (FMostraVariante)
            ImpostaPulsanteSplit(sbVariante, variante == 1, p.FlAttsbVariante);
        if (FMostraUbicazione)
            ImpostaPulsanteSplit(sbUbicazione, gruppi == 1, p.FlAttsbUbicazione && senzaScorta);
        if (FMostraLotto)
            ImpostaPulsanteSplit(sbLotto, lotti == 1, p.FlAttsbLotto && senzaScorta);
    }
    // 6
    // Empty means no record at all: in the only-negative mode the first month's filter may hide
    // every record of a month whose availability never goes below 0.
    CaricaDati();
    if (FRecordScritti == 0) {
        tvPeriodi->clear();
        return false;
    }
    // 7
    if (FTagVista == 0) {
        // The analytic view takes the records with TipoRecord 2, and a print in the synthetic view
        // those with 0. In the remaining case nothing is needed, because CaricaDati has ended by
        // selecting the first node and that has set the filter.
        cdsDati->SetFilter(FILTRO_BASE + QStringLiteral("TipoRecord = 2"));
        cdsDati->SetFiltered(true);
    } else if (_FlStampa) {
        cdsDati->SetFilter(FILTRO_BASE + QStringLiteral("TipoRecord = 0"));
        cdsDati->SetFiltered(true);
    }
    return true;
}

// Needs both the module and the caller's request. The same answer shows the column and tells the
// loader to subtract, so the two cannot disagree.
bool TfDlgAnDispTempofr::SottraiPrenotato() const { return ModuloAttivo(QStringLiteral("SLPR")) && _FlPrenotazioni; }

// Handed to the loader as a callback. An unknown variant or a missing database gives an empty
// text, so the load can go on without the description.
QString TfDlgAnDispTempofr::DescrizioneVariante(const QString &variante)
{
    TXDatabase *db = Database();
    if (!db)
        return QString();
    XSQLVarianti->Close();
    XSQLVarianti->SetDatabase(db);
    XSQLVarianti->ParamByName(QStringLiteral("IdVariante"))->SetAsString(variante);
    XSQLVarianti->Open();
    const QString ds = XSQLVarianti->IsEmpty() ? QString() : XSQLVarianti->FieldByName(QStringLiteral("DsVariante"))->AsString();
    XSQLVarianti->Close();
    return ds;
}

// The warehouse counterpart of DescrizioneVariante, answered from a lookup table. A missing table,
// an unknown number or a table with neither name field gives an empty text.
QString TfDlgAnDispTempofr::DescrizioneMagazzino(int magazzino)
{
    if (!DMIBase)
        return QString();
    TXlkTable *lk = DMIBase->Lookup(QStringLiteral("lkMagazzini"));
    if (!lk || !lk->Locate(QStringLiteral("IdMagazzino"), magazzino, {}))
        return QString();
    // This company's warehouses are named by DsMagazzino.
    TField *f = lk->FindField(QStringLiteral("RagioneSociale"));
    if (!f)
        f = lk->FindField(QStringLiteral("DsMagazzino"));
    return f ? f->AsString() : QString();
}

// Acts on a real change only, so a reload with the same settings leaves the grid's columns as they
// are. A column the grid does not have is ignored.
void TfDlgAnDispTempofr::MostraColonna(const QString &campo, bool visibile)
{
    const TColonnaGriglia *c = grDati->Colonna(campo);
    if (c && c->Visible != visibile)
        grDati->ImpostaColonnaVisibile(campo, visibile);
}

// Called after every load, so the format in force at that moment is the one applied.
void TfDlgAnDispTempofr::ApplicaFormati()
{
    const QString formato = Formati().GetDisplay(fnQuantita);
    for (const char *nome : kCampiQuantita)
        if (auto *f = dynamic_cast<TNumericField *>(cdsDati->FindField(QLatin1String(nome))))
            f->SetDisplayFormat(formato);
}

// Rebuilds everything from cdsSel: reads the buttons into options, adjusts columns and labels,
// refills cdsDati, then builds the tree or, for a print, just sorts. The grid is detached and
// InseriscoIO is up for the duration, and both exits must undo this. Errors are passed on to the
// caller.
void TfDlgAnDispTempofr::CaricaDati()
{
    // 1
    InseriscoIO = true;
    tvPeriodi->setUpdatesEnabled(false);
    {
        // Keeps the emptied tree from announcing a change of node in the middle of the reload.
        const QSignalBlocker b(tvPeriodi);
        tvPeriodi->clear();
    }
    try {
        // 2
        TOpzioniAnalisi o;
        // Button and flag are both required, here and in the two options below.
        o.Variante = FMostraVariante && sbVariante->isChecked();
        o.Ubicazione = _FlTrattaScorte == 0 && FMostraUbicazione && sbUbicazione->isChecked();
        o.Lotto = _FlTrattaScorte == 0 && FMostraLotto && sbLotto->isChecked();
        // Wider than the button. With _IdMagazzino at 3 and the button up, the rows are still
        // treated by warehouse, yet the warehouse column below stays hidden because it follows the
        // button alone.
        o.Magazzino = sbMagazzino->isChecked() || _IdMagazzino > 0 || _FlDettMagazzino;
        // 3
        MostraColonna(QStringLiteral("IdProdotto"), _IdProdotto.isEmpty());
        MostraColonna(QStringLiteral("IdVariante"), o.Variante);
        MostraColonna(QStringLiteral("Gruppo"), o.Ubicazione);
        MostraColonna(QStringLiteral("IdLotto"), o.Lotto);
        MostraColonna(QStringLiteral("IdMagazzino"), sbMagazzino->isChecked());
        MostraColonna(QStringLiteral("PrenotatoNoOrd"), SottraiPrenotato());
        // The stock choice is usable only while rows are not split by location or lot; when they
        // are, it is disabled and put back to none further down.
        const bool sceltaScorta = !o.Ubicazione && !o.Lotto;
        cbScorta->setEnabled(sceltaScorta);
        lblScorta->setEnabled(sceltaScorta);
        // The caller's value counts for one load. With _FlTrattaScorte at 2 the list moves to the
        // maximum; the flag is then reset to 0, so a later choice by the user survives the next
        // reload.
        if (sceltaScorta && _FlTrattaScorte > 0)
            cbScorta->setCurrentIndex(_FlTrattaScorte);
        else if (!sceltaScorta)
            cbScorta->setCurrentIndex(0);
        const bool scorta = cbScorta->currentIndex() > 0;
        MostraColonna(QStringLiteral("_Scorta"), scorta);
        MostraColonna(QStringLiteral("_GiacNetta"), scorta);
        lblMagazzino->setVisible(sbMagazzino->isChecked());
        lblDsMagazzino->setVisible(sbMagazzino->isChecked());
        lblVariante->setVisible(o.Variante);
        lblDsVariante->setVisible(o.Variante);
        pDescrizioni->setVisible(sbMagazzino->isChecked() || o.Variante);
        // 4
        grDati->SetDataSource(nullptr);
        // The open detail belongs to a row that is about to be replaced.
        cdsDettaglio->Close();
        // 5
        o.IdVariante = _IdVariante;
        o.Gruppo = _Gruppo;
        o.IdLotto = _IdLotto;
        o.IdMagazzino = _IdMagazzino;
        o.Stampa = _FlStampa;
        o.Analitica = FTagVista == 0;
        o.DataLavoro = DateOf(UtenteCorrente().Data);
        o.TipoScorta = cbScorta->currentIndex();
        o.SottraiPrenotato = SottraiPrenotato();
        o.Decimali = Formati().GetDecimali(fnQuantita);
        // Descriptions are passed as callbacks, so the loader can ask for them without knowing
        // where they come from.
        o.DsVariante = [this](const QString &v) { return DescrizioneVariante(v); };
        o.DsMagazzino = [this](int m) { return DescrizioneMagazzino(m); };
        // The count is kept because InitParametri cannot judge from the dataset, whose filter may
        // hide records that were written.
        FRecordScritti = CaricaDatiDisponibilita(cdsSel, cdsDati, o);
        ApplicaFormati();
        // Derived from the same options as the load. The nodes are built in this order, and a
        // print uses it as the index.
        FOrdineDati = OrdineSelezione(o);
        // 6
        if (!_FlStampa) {
            const QVector<TNodoPeriodo> nodi = NodiPeriodi(cdsDati, FOrdineDati);
            const TClasseNodoDisp crea = GetClasseNodo();
            // One icon per node type, picked below by the number of Tipo, so this order must
            // follow that enumeration. The list is kept for later loads.
            if (FImmaginiNodi.isEmpty())
                FImmaginiNodi = {style()->standardIcon(QStyle::SP_DirIcon),
                                 style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                 style()->standardIcon(QStyle::SP_FileIcon)};
            const QList<QIcon> &immagini = FImmaginiNodi;
            QVector<TDlgAnDispTempofrTreeNode *> fatti;
            QList<QTreeWidgetItem *> radici;
            // Holds until the end of this branch, so adding the nodes cannot select one while the
            // load is still going on.
            const QSignalBlocker b(tvPeriodi);
            // Padre is the position of the parent in this same list, or negative for a root, so a
            // parent has to come before its children. Parents -1, 0 and 1, for example, give a
            // root, its child and its grandchild.
            for (const TNodoPeriodo &n : nodi) {
                TDlgAnDispTempofrTreeNode *item = crea();
                item->setText(0, n.Testo);
                item->setIcon(0, immagini[int(n.Tipo)]);
                item->setData(0, Qt::UserRole, int(n.Tipo));
                item->TipoRecord = n.TipoRecord;
                item->Anno = n.Anno;
                item->Mese = n.Mese;
                item->Settimana = n.Settimana;
                item->DataGiorno = n.DataGiorno;
                item->SDataGiorno = n.SDataGiorno;
                item->Tipo = n.Tipo;
                // Built outside the tree and added in one go: the tree's model is told once.
                if (n.Padre >= 0)
                    fatti[n.Padre]->addChild(item);
                else
                    radici.append(item);
                // Every node is appended, roots included, to keep the positions equal to those of
                // nodi; skipping one would hang later children under the wrong parent.
                fatti.append(item);
            }
            tvPeriodi->addTopLevelItems(radici);
        } else {
            cdsDati->SetIndexFieldNames(FOrdineDati);
        }
    } catch (...) {
        // The same restoring as on the normal exit. Without it a failed load would leave the tree
        // frozen, the grid without data and the dataset open to changes.
        _FlTrattaScorte = 0;
        _FlDettMagazzino = false;
        tvPeriodi->setUpdatesEnabled(true);
        InseriscoIO = false;
        grDati->SetDataSource(dsDati);
        throw;
    }
    // 7
    _FlTrattaScorte = 0;
    // Like the stock flag, this request of the caller is used up by one load; afterwards the
    // buttons decide.
    _FlDettMagazzino = false;
    tvPeriodi->setUpdatesEnabled(true);
    InseriscoIO = false;
    grDati->SetDataSource(dsDati);
    // Must follow the lowering of InseriscoIO, because NodoSelezionato does nothing while it is
    // up. Selecting the first root is what puts the first period's filter on the grid.
    if (tvPeriodi->topLevelItemCount() > 0)
        tvPeriodi->setCurrentItem(tvPeriodi->topLevelItem(0));
    // Called directly, since the scrolls that would have refreshed the labels were ignored during
    // the load.
    AggiornaDescrizioni();
}

// Puts the filter of the current view back after a reload. In the analytic view CaricaDati does
// not set it, as the node it selects carries a period's filter; in the synthetic one the selected
// node is applied again.
void TfDlgAnDispTempofr::FiltraDopoRicostruzione()
{
    if (FTagVista == 0) {
        cdsDati->SetFilter(FILTRO_BASE + QStringLiteral("TipoRecord = 2"));
        cdsDati->SetFiltered(true);
    } else if (QTreeWidgetItem *i = tvPeriodi->currentItem()) {
        NodoSelezionato(i);
    }
}

// Copies the period held by the node into the form FiltroNodo takes and filters the loaded records
// with the result. A null item, as when the tree is emptied, fails the cast and changes nothing.
void TfDlgAnDispTempofr::NodoSelezionato(QTreeWidgetItem *item)
{
    auto *nodo = dynamic_cast<TDlgAnDispTempofrTreeNode *>(item);
    if (!nodo || InseriscoIO || !cdsDati->Active())
        return;
    TNodoPeriodo n;
    n.Tipo = nodo->Tipo;
    n.Anno = nodo->Anno;
    n.Mese = nodo->Mese;
    n.Settimana = nodo->Settimana;
    n.DataGiorno = nodo->DataGiorno;
    cdsDati->SetFilter(FiltroNodo(n, FILTRO_BASE));
    cdsDati->SetFiltered(true);
}

// Builds the two texts of a detail row from its codes. A number that is null or whose field is
// absent is taken as 0.
void TfDlgAnDispTempofr::CalcolaDettaglio(TDataSet *ds)
{
    const auto intero = [ds](const char *n) {
        TField *f = ds->FindField(QLatin1String(n));
        return f && !f->IsNull() ? f->AsInteger() : 0;
    };
    ds->FieldByName(QStringLiteral("_RifDocumento"))
        ->SetAsString(RiferimentoDocumento(intero("TipoDoc"), ds->FieldByName(QStringLiteral("IdCausale"))->AsString(),
                                           intero("Protocollo"), intero("Anno"), intero("Serie")));
    ds->FieldByName(QStringLiteral("_TipoRecord"))->SetAsString(TestoTipoRecord(intero("TipoRec")));
}

namespace
{

// The detail's parameters from a row of the analysis.
void ParametriDettaglio(TXQuery *q, TDataSet *riga, int FlStatoProvv, int TipoRec)
{
    const auto testo = [riga](const char *n) { return riga->FieldByName(QLatin1String(n))->AsString(); };
    q->ParamByName(QStringLiteral("IdProdotto"))->SetAsString(testo("IdProdotto"));
    // The date parameter is named DataConsegna but takes the row's DataAnalisi, not its delivery
    // date.
    q->ParamByName(QStringLiteral("DataConsegna"))->SetAsDateTime(riga->FieldByName(QStringLiteral("DataAnalisi"))->AsDateTime());
    TField *m = riga->FieldByName(QStringLiteral("IdMagazzino"));
    // Null becomes 0, as in the stock calculation of the selection.
    q->ParamByName(QStringLiteral("IdMagazzino"))->SetAsInteger(m->IsNull() ? 0 : m->AsInteger());
    q->ParamByName(QStringLiteral("IdVariante"))->SetAsString(testo("IdVariante"));
    q->ParamByName(QStringLiteral("Gruppo"))->SetAsString(testo("Gruppo"));
    q->ParamByName(QStringLiteral("IdLotto"))->SetAsString(testo("IdLotto"));
    q->ParamByName(QStringLiteral("FlProvvisori"))->SetAsInteger(FlStatoProvv);
    q->ParamByName(QStringLiteral("TipoRec"))->SetAsInteger(TipoRec);
}

} // namespace

// Opens the documents behind the grid's current cell: the row gives the parameters and the column
// the type of record. Returns false, so that the page does not change, when there is no row, no
// database, no suitable column or no document.
bool TfDlgAnDispTempofr::CaricaDettaglio(TKDBGriglia *Griglia)
{
    // Closed before the checks, so an attempt that stops early does not leave the documents of
    // another cell.
    cdsDettaglio->Close();
    TDataSet *ds = Griglia ? Griglia->DataSet() : nullptr;
    if (!ds || !ds->Active() || ds->IsEmpty())
        return false;
    const QModelIndex i = Griglia->currentIndex();
    if (!i.isValid() || i.column() >= Griglia->Columns().Count())
        return false;
    // A negative type means the column has no documents behind it, and a double click there does
    // nothing.
    const int tipo = TipoRecDaColonna(Griglia->Columns()[i.column()].FieldName);
    if (tipo < 0)
        return false;
    TXDatabase *db = Database();
    if (!db)
        return false;
    cdsDettaglio->SetDatabase(db);
    // SQLite gets its own form of the statement, hence the test on the database type.
    cdsDettaglio->SetSQL(SQLDettaglioDisponibilita(db->TipoDataBase() == tdbSQLite));
    ParametriDettaglio(cdsDettaglio, ds, _FlStatoProvv, tipo);
    cdsDettaglio->Open();
    return !cdsDettaglio->IsEmpty();
}

// The print's version of CaricaDettaglio. It works from the current record and, having no chosen
// column to take a type from, passes -1 in its place.
void TfDlgAnDispTempofr::PreparaDettaglioStampa(TDataSet *dati)
{
    cdsDettaglio->Close();
    TXDatabase *db = Database();
    if (!dati || !dati->Active() || dati->IsEmpty() || !db)
        return;
    cdsDettaglio->SetDatabase(db);
    cdsDettaglio->SetSQL(SQLDettaglioDisponibilita(db->TipoDataBase() == tdbSQLite));
    ParametriDettaglio(cdsDettaglio, dati, _FlStatoProvv, -1);
    cdsDettaglio->Open();
}

// Without a visible row both labels are emptied, or they would go on describing the row shown
// before.
void TfDlgAnDispTempofr::AggiornaDescrizioni()
{
    const bool riga = cdsDati->Active() && !cdsDati->IsEmpty();
    lblDsVariante->setText(riga ? cdsDati->FieldByName(QStringLiteral("_DsVariante"))->AsString() : QString());
    lblDsMagazzino->setText(riga ? cdsDati->FieldByName(QStringLiteral("_dsMagazzino"))->AsString() : QString());
}

// In a print with details the detail query follows the record, one run for each move; both flags
// are needed for that.
void TfDlgAnDispTempofr::DopoSpostamentoDati()
{
    AggiornaDescrizioni();
    if (_FlStampa && _FlStampaDet)
        PreparaDettaglioStampa(cdsDati);
}

void TfDlgAnDispTempofr::DoppioClicDati()
{
    if (CaricaDettaglio(grDati))
        SelezionaPagina(tsDettaglio);
}

// The only way to the details page. The tab is made visible before it is selected, and CambioIO is
// up so that OnChanging consents; it is lowered again even if the change throws, or the tabs would
// stay free to the user.
void TfDlgAnDispTempofr::SelezionaPagina(QWidget *pagina)
{
    CambioIO = true;
    try {
        KPageControl->setTabVisible(KPageControl->indexOf(pagina), true);
        KPageControl->setCurrentWidget(pagina);
    } catch (...) {
        CambioIO = false;
        throw;
    }
    CambioIO = false;
    // OnChange may have done this already; repeating it does no harm, since the state is worked
    // out from the current page.
    PaginaCambiata();
}

// Tree and buttons are disabled on the details page because a reload from there would close the
// query being shown. Going back to the analysis hides the details tab, so the next visit needs a
// new double click.
void TfDlgAnDispTempofr::PaginaCambiata()
{
    const bool analisi = KPageControl->currentWidget() == tsSintetico;
    pSinistra->setEnabled(analisi);
    pPulsanti->setEnabled(analisi);
    KPageControl->setTabVisible(KPageControl->indexOf(tsDettaglio), !analisi);
}

// AperturaDocumento turns the row's document type and key into an action, with null read as 0. The
// customer order has its own call, other documents go through the menu procedure if one is set,
// and the rest open nothing.
void TfDlgAnDispTempofr::ApriDocumento()
{
    if (!cdsDettaglio->Active() || cdsDettaglio->IsEmpty())
        return;
    TField *tipo = cdsDettaglio->FieldByName(QStringLiteral("TipoDoc"));
    TField *k = cdsDettaglio->FieldByName(QStringLiteral("KTestaDoc"));
    const TAperturaDocumento a = AperturaDocumento(tipo->IsNull() ? 0 : tipo->AsInteger(), k->IsNull() ? 0 : k->AsLargeInt());
    switch (a.Azione) {
    case TAperturaDocumento::OrdineCliente: EseguiGestioneOrdiniClienti(a.Chiave); break;
    case TAperturaDocumento::Menu:
        if (ProcSceltaMenu)
            ProcSceltaMenu(a.Modulo, a.Scelta);
        break;
    case TAperturaDocumento::Nessuna: break;
    }
}

void TfDlgAnDispTempofr::ImmagineVista()
{
    try {
        // A failed image is ignored, as the caption set below serves a button that has no icon.
        NewLook().SetButtonImage(FTagVista == 1 ? QStringLiteral("Vari/Calendario") : QStringLiteral("vari/albero"),
                                 btnAnalitico, QColor(Qt::white));
    } catch (const std::exception &) {
    }
    // Without the new look the switch names the view it leads to.
    if (btnAnalitico->icon().isNull())
        btnAnalitico->setText(FTagVista == 1 ? QStringLiteral("Analitica") : QStringLiteral("Sintetica"));
    else
        btnAnalitico->setText(QString());
}

// Without the SCOM module the project columns are hidden. They are created together with the grid,
// so this has to run after CostruisciControlli.
void TfDlgAnDispTempofr::ImpostaColonneProgetto()
{
    if (!ModuloAttivo(QStringLiteral("SCOM"))) {
        NascondiColonnaGriglia(*grDettaglio, QStringLiteral("IdProgetto"), false);
        NascondiColonnaGriglia(*grDettaglio, QStringLiteral("DsProgetto"), false);
    }
}

// The two directions differ. Going analytic only changes the filter, as the records are already
// loaded; going back reloads them and rebuilds the tree. FTagVista is set before CaricaDati, which
// reads it for its options.
void TfDlgAnDispTempofr::CambiaVisualizzazione(bool FlAnalitica)
{
    pSinistra->setVisible(!FlAnalitica);
    if (!FlAnalitica) {
        FTagVista = 1;
        grDati->ImpostaColonnaVisibile(QStringLiteral("DataConsegna"), false);
        Splitter->setHandleWidth(ScalaValore(4));
        CaricaDati();
        FiltraDopoRicostruzione();
    } else {
        FTagVista = 0;
        if (cdsDati->Active()) {
            cdsDati->SetFilter(FILTRO_BASE + QStringLiteral("TipoRecord = 2"));
            cdsDati->SetFiltered(true);
        }
        grDati->ImpostaColonnaVisibile(QStringLiteral("DataConsegna"), true);
    }
}

// Opens the analytic view for good, hiding the button that would leave it, and moves to the first
// row due on or after the given date.
void TfDlgAnDispTempofr::AttivaAnalisiXConsegna(TDateTime DataConsegna)
{
    CambiaVisualizzazione(true);
    ImmagineVista();
    btnAnalitico->setVisible(false);
    if (!cdsDati->Active())
        return;
    cdsDati->First();
    if (DataConsegna != 0) {
        TField *f = cdsDati->FieldByName(QStringLiteral("DataConsegna"));
        // Rows without a date are passed over. With rows of 3, 5 and 9 March, asking for the 6th
        // stops on the 9th, and asking for the 10th runs to the end. This counts on rows in date
        // order; a date of 0 stays on the first row.
        while (!cdsDati->Eof() && (f->IsNull() || f->AsDateTime() < DataConsegna))
            cdsDati->Next();
    }
}

// Flattens the tree from top to bottom into two parallel lists, so the position TrovaNodo returns
// also identifies the node. The search is given the current node's position, or -1 when there is
// none.
void TfDlgAnDispTempofr::Trova(const QString &testo)
{
    QList<QTreeWidgetItem *> nodi;
    QStringList testi;
    for (QTreeWidgetItemIterator it(tvPeriodi); *it; ++it) {
        nodi << *it;
        testi << (*it)->text(0);
    }
    const int i = TrovaNodo(testi, int(nodi.indexOf(tvPeriodi->currentItem())), testo);
    if (i < 0 || testo.isEmpty()) {
        MostraInformazione(QStringLiteral("Impossibile trovare il valore specificato"));
        return;
    }
    // Selecting the node also filters the grid, through NodoSelezionato.
    tvPeriodi->setCurrentItem(nodi[i]);
    tvPeriodi->scrollToItem(nodi[i]);
}

// Exports from the analytic view only; in the synthetic one the menu commands do nothing.
void TfDlgAnDispTempofr::Esporta(bool excel)
{
    if (FTagVista != 0)
        return;
    Ui().ProgressoInizio(QStringLiteral("Esportazione dati in corso"), 100);
    TColonnaGriglia *c = grDati->Colonna(QStringLiteral("IdProdotto"));
    // Remembered before the column is forced on. The product column is hidden when a single
    // product is analysed, but the exported rows should still say which product they belong to.
    const bool visibile = c && c->Visible;
    QWidget *finestra = window();
    grDati->ImpostaColonnaVisibile(QStringLiteral("IdProdotto"), true);
    finestra->setUpdatesEnabled(false);
    // Shared by both exits, so that a failed export does not leave the window frozen, the progress
    // open or the column showing.
    const auto ripristina = [&] {
        grDati->ImpostaColonnaVisibile(QStringLiteral("IdProdotto"), visibile);
        Ui().ProgressoFine();
        finestra->setUpdatesEnabled(true);
    };
    try {
        if (excel)
            grDati->CopiaInExcel(true, false);
        else
            grDati->CopiaInAppunti(true, false);
    } catch (...) {
        ripristina();
        throw;
    }
    ripristina();
}

// ---------------------------------------------------------------- find dialog

TfdlgTrovaDisp::TfdlgTrovaDisp(QWidget *owner) : TfdlgBase(owner)
{
    // The dialog only collects the text. The frame reads edTesto when the dialog is accepted and
    // does the searching itself, and the two buttons come from the base class.
    setObjectName(QStringLiteral("fdlgTrovaDisp"));
    setWindowTitle(QStringLiteral("Trova"));
    auto *l = new QLabel(QStringLiteral("Testo da cercare:"), this);
    l->setGeometry(8, 12, 120, 18);
    edTesto = new QLineEdit(this);
    edTesto->setObjectName(QStringLiteral("edTesto"));
    edTesto->setGeometry(8, 32, 317, 22);
    l->setBuddy(edTesto);
    btOk->setText(QStringLiteral("&Trova"));
    btOk->setGeometry(166, 66, 77, 25);
    btAnnulla->setGeometry(248, 66, 77, 25);
    // Enter in the text box starts the search.
    btOk->setDefault(true);
    resize(333, 98);
}

// Registers the frame's Qt meta object under the same name the constructor gives it as object
// name; the two should be changed together.
void RegistraFrameDisponibilita()
{
    RegistraClasseFrame(QStringLiteral("TfDlgAnDispTempofr"), TfDlgAnDispTempofr::staticMetaObject, false, false);
}
