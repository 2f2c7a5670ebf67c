#include "crm/activities/editor/dialoghi_ausiliari.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "crm/activities/editor/campi_editor.h"
#include "crm/activities/editor/logica_movimenti.h"
#include "crm/activities/editor/regole_ausiliari.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/views/griglie_crm.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/query.h"
#include "data/tabella.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/forms/registro_dialoghi.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

using namespace CampiEditor;

namespace
{

TKDBGriglia *Griglia(QWidget *padre, const char *nome, TXDataSource *sorgente)
{
    auto *g = new TKDBGriglia(padre);
    g->setObjectName(QLatin1String(nome));
    g->SetDataSource(sorgente);
    g->SetOptions((g->Options() & ~TDBGridOptions(dgEditing) & ~TDBGridOptions(dgConfirmDelete)) | dgRowSelect |
                  dgAlwaysShowSelection);
    g->SetOpzioni(TKDBGrigliaOpzioni(ogSalvaColonne) | ogNascondiScopri);
    return g;
}

void Colonna(TKDBGriglia *g, const char *campo, const QString &titolo, int larghezza)
{
    TColonnaGriglia &c = g->Columns().Add(QLatin1String(campo));
    c.Title = titolo;
    c.Width = larghezza;
}

TXDataSource *Sorgente(QObject *owner, const char *nome)
{
    auto *s = new TXDataSource(owner);
    s->setObjectName(QLatin1String(nome));
    // Lists to look at: typing in them changes nothing.
    s->AutoEdit = false;
    return s;
}

// The grid over the whole dialog, the dialog's buttons under it on the right.
void Disponi(TfdlgBase *d, QWidget *centro, const QList<QPushButton *> &pulsanti)
{
    auto *barra = new QHBoxLayout;
    barra->setContentsMargins(0, 0, 0, 0);
    barra->addStretch(1);
    for (QPushButton *b : pulsanti)
        barra->addWidget(b);
    // A frame made through the registry already stands in the dialog's own layout.
    auto *layout = qobject_cast<QVBoxLayout *>(d->layout());
    if (!layout) {
        layout = new QVBoxLayout(d);
        layout->addWidget(centro);
    }
    layout->setStretchFactor(centro, 1);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    layout->addLayout(barra);
    d->setProperty("BordoDialogo", false);
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint);
}

TDMIXCOM &ModuloCRM()
{
    TDMIXCOM *m = DMIXCOM();
    if (!m || !m->Database())
        throw EXError(QStringLiteral("Modulo CRM non disponibile!"));
    return *m;
}

} // namespace

// ---------------------------------------------------------------- users and resources

TFwlra0037d::TFwlra0037d(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("Fwlra0037d"));
    setWindowTitle(QStringLiteral("Selezione Utenti/Risorse"));
    resize(430, 380);
    dsUteRis = Sorgente(this, "dsUteRis");
    dbgUteRis = Griglia(this, "dbgUteRis", dsUteRis);
    dbgUteRis->OnDblClick = [this](TKDBGriglia *) { dbgUteRisDblClick(); };
    dbgUteRis->OnDrawColumnCell = [this](TKDBGriglia *g, const QRect &r, int c, const TColonnaGriglia &col,
                                         TGridDrawState s) {
        if (FDati && FDati->Active() && !FDati->IsEmpty() && Intero(FDati, "Selez") == 1) {
            const TXDBColoriGriglie &colori = ColoriGriglie();
            g->Canvas().Brush = colori.FSfondo.FSelezionato;
            g->Canvas().Font = colori.FTesto.FSelezionato;
        }
        g->XDefaultDrawColumnCell(r, c, col, s);
    };
    dbgUteRis->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgUteRis, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { ProteggiEvento([&] { MostraMenu(p); }); });

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    static const char *const nomi[NumeroAzioniSelezione] = {
        "mnuSelezionaTutto",      "mnuDeselezionaTutti", "mnuSelezioneOperatori",
        "mnuDeselezioneOperatori", "mnuSelezionaRisorse", "mnuDeselezionaRisorse"};
    for (int i = 0; i < NumeroAzioniSelezione; ++i) {
        const auto azione = static_cast<TAzioneSelezione>(i);
        mnuAzioni[i] = PopupMenu->addAction(TestoAzioneSelezione(azione));
        mnuAzioni[i]->setObjectName(QLatin1String(nomi[i]));
        connect(mnuAzioni[i], &QAction::triggered, this,
                [this, azione] { ProteggiEvento([&] { EseguiAzioneSelezione(FDati, azione); }); });
    }

    btOk->setText(QStringLiteral("&Ok"));
    Disponi(this, dbgUteRis, {btOk, btAnnulla});
}

TFwlra0037d::~TFwlra0037d() { dsUteRis->SetDataSet(nullptr); }

void TFwlra0037d::InitForm(TDataSet *TDati)
{
    FDati = TDati;
    dbgUteRis->Columns().Clear();
    Colonna(dbgUteRis, "IdOperatore", QStringLiteral("Codice"), 55);
    Colonna(dbgUteRis, "DsOperatore", QStringLiteral("Utente/Risorsa"), 200);
    if (TDati && TDati->FindField(QStringLiteral("IdGruppo")))
        Colonna(dbgUteRis, "IdGruppo", QStringLiteral("Gruppo"), 70);
    Colonna(dbgUteRis, "_DsGru", QStringLiteral("Tipo"), 40);
    dbgUteRis->Loaded();
    dsUteRis->SetDataSet(TDati);
    if (TDati && TDati->Active())
        TDati->First();
    if (!SelezioneModificabile(TDati)) {
        // Looked at, not changed: no menu at all.
        delete PopupMenu;
        PopupMenu = nullptr;
        for (QAction *&a : mnuAzioni)
            a = nullptr;
        dbgUteRis->setContextMenuPolicy(Qt::NoContextMenu);
    }
}

void TFwlra0037d::dbgUteRisDblClick() { InvertiSelezione(FDati); }

void TFwlra0037d::MostraMenu(const QPoint &pos)
{
    if (PopupMenu)
        PopupMenu->exec(dbgUteRis->viewport()->mapToGlobal(pos));
}

// ---------------------------------------------------------------- commitments

Tfwlra0050d::Tfwlra0050d(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("fwlra0050d"));
    setWindowTitle(QStringLiteral("Impegni utenti / risorse"));
    resize(760, 340);
    dsImpegni = Sorgente(this, "dsImpegni");
    dbgImpegni = Griglia(this, "dbgImpegni", dsImpegni);
    Colonna(dbgImpegni, "DsOperatore", QStringLiteral("Utente / Operatore"), 130);
    Colonna(dbgImpegni, "_DataOraInizio", QStringLiteral("Data Inizio"), 110);
    Colonna(dbgImpegni, "OraIni", QStringLiteral("OraIni"), 45);
    Colonna(dbgImpegni, "OraFin", QStringLiteral("OraFin"), 45);
    Colonna(dbgImpegni, "Descrizione", QStringLiteral("Descrizione"), 180);
    Colonna(dbgImpegni, "_DsPriorita", QStringLiteral("Priorita"), 70);
    Colonna(dbgImpegni, "Data", QStringLiteral("Data"), 75);
    Colonna(dbgImpegni, "Numero", QStringLiteral("Nr.Registr."), 60);
    Colonna(dbgImpegni, "RagioneSociale", QStringLiteral("Ragione Sociale"), 160);
    Colonna(dbgImpegni, "DsTipoAttivita", QStringLiteral("Tipo Attività"), 110);
    dbgImpegni->Loaded();
    btOk->hide();
    Disponi(this, dbgImpegni, {btAnnulla});
}

Tfwlra0050d::~Tfwlra0050d() { dsImpegni->SetDataSet(nullptr); }

void Tfwlra0050d::InitForm_DaAttivita(TDataSet *DsMov, TDataSet *DsUte)
{
    (void)DsUte;
    dsImpegni->SetDataSet(ApriImpegni(ModuloCRM(), Data(DsMov, "DataInizio"), Chiave(DsMov)));
}

// ---------------------------------------------------------------- phone contacts

Tfwlra0040d::Tfwlra0040d(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("fwlra0040d"));
    setWindowTitle(QStringLiteral("Recapiti Telefonici"));
    resize(820, 300);
    qTelefoni = new TXQuery(this);
    qTelefoni->setObjectName(QStringLiteral("qTelefoni"));
    dsTelefoni = Sorgente(this, "dsTelefoni");
    dsTelefoni->SetDataSet(qTelefoni);
    dbgTelefoni = Griglia(this, "dbgTelefoni", dsTelefoni);
    Colonna(dbgTelefoni, "RagioneSociale", QStringLiteral("Ragione Sociale/Nominativo"), 180);
    Colonna(dbgTelefoni, "Referente", QStringLiteral("Referente"), 120);
    Colonna(dbgTelefoni, "Telefono1", QStringLiteral("Telefono1"), 100);
    Colonna(dbgTelefoni, "Telefono2", QStringLiteral("Telefono2"), 100);
    Colonna(dbgTelefoni, "TelCellulare", QStringLiteral("TelCellulare"), 100);
    Colonna(dbgTelefoni, "EMail", QStringLiteral("Indirizzo Email"), 160);
    Colonna(dbgTelefoni, "xcomEmail", QStringLiteral("Indirizzo Email CRM"), 160);
    dbgTelefoni->Loaded();
    btOk->hide();
    Disponi(this, dbgTelefoni, {btAnnulla});
}

Tfwlra0040d::~Tfwlra0040d() { dsTelefoni->SetDataSet(nullptr); }

bool Tfwlra0040d::InitForm(const QString &IdContoTp, const QString &IdConto, int AIdDestinazione)
{
    return ApriTelefoni(*qTelefoni, ModuloCRM().Database(), IdContoTp, IdConto, AIdDestinazione);
}

// ---------------------------------------------------------------- history

TFWlra0014d::TFWlra0014d(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("FWlra0014d"));
    setWindowTitle(QStringLiteral("Storico Attivita"));
    resize(900, 460);
    FFGrigliaMov1 = TXFrame::CreateFrame<TFFGrigliaMov>(this);
    FFGrigliaMov1->setObjectName(QStringLiteral("FFGrigliaMov1"));
    // A row picked here goes back to the caller, not to another window.
    FFGrigliaMov1->KDBGrigliaMovAtt->OnDblClick = [this](TKDBGriglia *) { SegnaMovimento(); };
    btSeleziona = new QPushButton(QStringLiteral("&Seleziona"), this);
    btSeleziona->setObjectName(QStringLiteral("btSeleziona"));
    btSeleziona->setAutoDefault(false);
    btSeleziona->hide();
    connect(btSeleziona, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btSelezionaClick(); }); });
    btOk->hide();
    Disponi(this, FFGrigliaMov1, {btSeleziona, btAnnulla});
}

void TFWlra0014d::init(const QString &codAtt, const QString &codTp, int AIdDestinazione, int NumeroPra, int AnnoPra,
                       bool FlSeleziona, int IdContatto, const QString &codConto)
{
    FSeleziona = FlSeleziona;
    btSeleziona->setVisible(FlSeleziona);
    _KRecord = 0;
    TFiltroStorico f;
    f.IdTipoAttivita = codAtt;
    f.IdContoTp = codTp;
    f.IdConto = codConto;
    f.IdDestinazione = AIdDestinazione;
    f.NumeroPra = NumeroPra;
    f.AnnoPra = AnnoPra;
    f.IdContatto = IdContatto;
    setWindowTitle(ApriStorico(*FFGrigliaMov1->qRicerca, ModuloCRM().Database(), f));
}

void TFWlra0014d::SegnaMovimento()
{
    TXClientDataSet *q = FFGrigliaMov1->qRicerca;
    if (q->Active() && !q->IsEmpty())
        _KRecord = static_cast<int>(Chiave(q));
}

void TFWlra0014d::btSelezionaClick()
{
    SegnaMovimento();
    if (_KRecord > 0)
        accept();
}

// ---------------------------------------------------------------- the editor's buttons

namespace
{

bool Sfogliando(const TLogicaMovimentiAttivita &l) { return !l.tMain->Active() || !InModifica(l.tMain); }

// The owner's read-only mark, put back however the dialog ends.
struct TSolaLettura {
    TXClientDataSet *Ds;
    bool Prima;
    TSolaLettura(TXClientDataSet *ds, bool sola) : Ds(ds), Prima(ds->ReadOnly()) { Ds->SetReadOnly(Prima || sola); }
    ~TSolaLettura() { Ds->SetReadOnly(Prima); }
};

} // namespace

void ApriUtentiRisorseMovimento(QWidget *owner, TLogicaMovimentiAttivita &logica, bool successiva)
{
    const bool sfogliando = Sfogliando(logica);
    if (successiva && !PuoScegliereDestinatariSucc(Intero(logica.tMain, "FlTipoDestAttSucc"), sfogliando))
        return;
    TXClientDataSet *ds = successiva ? logica.cdsUteRisSucc : logica.cdsUteRis;
    if (!ds->Active())
        ds->Open();
    // Another's movement in edit keeps its users: the user may look at them only.
    TSolaLettura sola(ds, sfogliando || (!successiva && !logica.AbilitaUtentiRisorse()));
    std::unique_ptr<TFwlra0037d> d(CreaDialogo<TFwlra0037d>(owner));
    d->InitForm(ds);
    d->exec();
}

void ApriImpegniMovimento(QWidget *owner, TLogicaMovimentiAttivita &logica)
{
    if (logica.cdsUteRis->Active())
        logica.cdsUteRis->CheckBrowseMode();
    std::unique_ptr<Tfwlra0050d> d(CreaDialogo<Tfwlra0050d>(owner));
    d->InitForm_DaAttivita(logica.tMain, logica.cdsUteRis);
    d->exec();
}

void ApriTelefoniMovimento(QWidget *owner, TLogicaMovimentiAttivita &logica)
{
    std::unique_ptr<Tfwlra0040d> d(CreaDialogo<Tfwlra0040d>(owner));
    if (!d->InitForm(Testo(logica.tMain, "IdContoTp"), Testo(logica.tMain, "IdConto"),
                     Intero(logica.tMain, "IdDestinazione"))) {
        MostraInformazione(QStringLiteral("Nessun riferimento telefonico presente !"));
        return;
    }
    d->exec();
}

void ApriStoricoMovimento(QWidget *owner, TLogicaMovimentiAttivita &logica, int da)
{
    const TFiltroStorico f = FiltroStoricoMovimento(logica.tMain, static_cast<TStoricoDa>(da));
    const bool sfogliando = Sfogliando(logica);
    std::unique_ptr<TFWlra0014d> d(CreaDialogo<TFWlra0014d>(owner));
    d->init(f.IdTipoAttivita, f.IdContoTp, f.IdDestinazione, f.NumeroPra, f.AnnoPra, sfogliando, f.IdContatto,
            f.IdConto);
    if (d->exec() == QDialog::Accepted && d->_KRecord > 0 && Sfogliando(logica))
        logica.InitForm(d->_KRecord);
}

// ---------------------------------------------------------------- the editor's row of buttons

class TLinkPulsantiAusiliari : public TDataLink {
public:
    explicit TLinkPulsantiAusiliari(TPulsantiAusiliari *p) : FPulsanti(p) {}

protected:
    void ActiveChanged() override { FPulsanti->AggiornaStato(); }
    void EditingChanged() override { FPulsanti->AggiornaStato(); }
    void RecordChanged(TField *) override { FPulsanti->AggiornaStato(); }

private:
    TPulsantiAusiliari *FPulsanti;
};

TPulsantiAusiliari::TPulsantiAusiliari(QWidget *form, TLogicaMovimentiAttivita *logica, TDataSource *sorgente)
    : QWidget(form), FLogica(logica), FLink(new TLinkPulsantiAusiliari(this))
{
    setObjectName(QStringLiteral("pnAusiliari"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const auto pulsante = [&](QPushButton *&b, const char *nome, const QString &testo, auto &&azione) {
        b = new QPushButton(testo, this);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::TabFocus);
        layout->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, form, azione] {
            ProteggiEvento([&] {
                if (FLogica)
                    azione(form, *FLogica);
            });
        });
    };
    pulsante(btStoricoCliente, "btStoricoCliente", QStringLiteral("Storico"),
             [](QWidget *f, TLogicaMovimentiAttivita &l) { ApriStoricoMovimento(f, l, sdConto); });
    pulsante(btStoricoAtt, "btStoricoAtt", QStringLiteral("Storico"),
             [](QWidget *f, TLogicaMovimentiAttivita &l) { ApriStoricoMovimento(f, l, sdContoTipo); });
    pulsante(btStoricoPratica, "btStoricoPratica", QStringLiteral("Storico Prat."),
             [](QWidget *f, TLogicaMovimentiAttivita &l) { ApriStoricoMovimento(f, l, sdPratica); });
    pulsante(btTelefoni, "btTelefoni", QStringLiteral("Lista Recapiti"),
             [](QWidget *f, TLogicaMovimentiAttivita &l) { ApriTelefoniMovimento(f, l); });
    pulsante(BtRisorse, "BtRisorse", QStringLiteral("Utenti/Risorse"),
             [](QWidget *f, TLogicaMovimentiAttivita &l) { ApriUtentiRisorseMovimento(f, l, false); });
    pulsante(BtRisorseSucc, "BtRisorseSucc", QStringLiteral("Sel.Utenti"),
             [](QWidget *f, TLogicaMovimentiAttivita &l) { ApriUtentiRisorseMovimento(f, l, true); });
    pulsante(BtImpegniUtenti, "BtImpegniUtenti", QStringLiteral("Verif.Impegni"),
             [](QWidget *f, TLogicaMovimentiAttivita &l) { ApriImpegniMovimento(f, l); });
    btStoricoCliente->setToolTip(QStringLiteral("Storico attività del conto"));
    btStoricoAtt->setToolTip(QStringLiteral("Storico attività del conto per tipo attività"));
    FLink->SetDataSource(sorgente);
    AggiornaStato();
}

TPulsantiAusiliari::~TPulsantiAusiliari() { delete FLink; }

void TPulsantiAusiliari::AggiornaStato()
{
    TDataSet *m = FLogica ? FLogica->tMain : nullptr;
    const bool attivo = m && m->Active() && (!m->IsEmpty() || m->State() == dsInsert);
    const bool sfogliando = !attivo || !InModifica(m);
    for (QPushButton *b : {btStoricoCliente, btStoricoAtt, btStoricoPratica, btTelefoni, BtImpegniUtenti})
        b->setEnabled(attivo);
    BtRisorse->setEnabled(attivo);
    BtRisorseSucc->setEnabled(attivo && PuoScegliereDestinatariSucc(Intero(m, "FlTipoDestAttSucc"), sfogliando));
}
