#include "crm/activities/analyses/form_pratiche.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "crm/activities/analyses/logica_pratiche.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/movimenti_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/analyses/pratiche_regole.h"
#include "crm/activities/analyses/selezione_pratiche.h"
#include "crm/activities/views/caselle_crm.h"
#include "crm/activities/views/dlg_memo.h"
#include "crm/activities/views/frame_gest_allegati.h"
#include "crm/activities/views/gestione_allegati.h"
#include "crm/activities/views/griglie_crm.h"
#include "crm/activities/views/todo_regole.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/sql_testo.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/tabella.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/forms/registri_classi.h"

#include <QPushButton>

namespace
{

// Repainting held back while the form fills itself.
struct FermaDisegno {
    QWidget *w;
    bool prima;
    explicit FermaDisegno(QWidget *x) : w(x), prima(x->updatesEnabled()) { w->setUpdatesEnabled(false); }
    ~FermaDisegno() { w->setUpdatesEnabled(prima); }
};

QString MessaggioDi(const std::exception &e)
{
    const auto *x = dynamic_cast<const EXError *>(&e);
    return x ? x->Message() : QString::fromUtf8(e.what());
}

} // namespace

TFwlra0026f::TFwlra0026f(QWidget *owner) : TFDBChild(owner)
{
    setWindowTitle(QStringLiteral("Gestione Pratiche"));
    Logica = new TLogicaPratiche(DMIXCOM(), DMIBase ? DMIBase->DatabaseAzienda() : nullptr, this);
    tMain = Logica->tMain;
    DSMain->SetDataSet(tMain);
    // InitForm opens the cases (the latest, or the one asked for): the opening reads none itself.
    DSMain->Tag = 99;

    eAnnoPra = CasellaCRM(this, DSMain, "AnnoPra", QStringLiteral("Anno:"), 10, 10, 50);
    eNumeroPra = CasellaCRM(this, DSMain, "NumeroPra", QStringLiteral("Numero:"), 200, 10, 80);
    cbFlStatoPra = SceltaCRM(this, "cbFlStatoPra", QStringLiteral("Stato:"), 420, 10, 140);
    eDsPratica = CasellaCRM(this, DSMain, "DsPratica", QStringLiteral("Descrizione:"), 10, 38, 400);
    cbIdContoTp = SceltaCRM(this, "cbIdContoTp", QStringLiteral("Tipo Conto:"), 10, 66, 140);
    eIdConto = CasellaCRM(this, DSMain, "IdConto", QStringLiteral("Codice:"), 270, 66, 80);
    eIdDestinazione = CasellaCRM(this, DSMain, "IdDestinazione", QStringLiteral("Destinazione:"), 480, 66, 40);
    eIdTipoPra = CasellaCRM(this, DSMain, "IdTipoPra", QStringLiteral("Tipo Pratica:"), 10, 94, 80);
    eData = CasellaCRM(this, DSMain, "Data", QStringLiteral("Data:"), 10, 122, 90);
    eOraIns = CasellaCRM(this, DSMain, "OraIns", QStringLiteral("Ora:"), 240, 122, 50);
    eDataPrev = CasellaCRM(this, DSMain, "DataPrev", QStringLiteral("Prev. chiusura:"), 10, 150, 90);
    eDataChiusura = CasellaCRM(this, DSMain, "DataChiusura", QStringLiteral("Data chiusura:"), 240, 150, 90);
    eIdAgente1 = CasellaCRM(this, DSMain, "IdAgente1", QStringLiteral("Agente 1:"), 10, 178, 40);
    eIdAgente2 = CasellaCRM(this, DSMain, "IdAgente2", QStringLiteral("Agente 2:"), 240, 178, 40);
    eIdAgente1->kSetReadOnly(true);
    eIdAgente2->kSetReadOnly(true);
    btNote = new QPushButton(QStringLiteral("Note"), this);
    btNote->setObjectName(QStringLiteral("btNote"));
    btNote->setGeometry(600, 150, 80, 25);
    connect(btNote, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btNoteClick(); }); });

    pcPagine = new TKPageControl(this);
    pcPagine->setObjectName(QStringLiteral("pcPagine"));
    pcPagine->setGeometry(8, 210, 860, 330);
    tsMovimenti = new QWidget();
    tsMovimenti->setObjectName(QStringLiteral("tsMovimenti"));
    pcPagine->addTab(tsMovimenti, QStringLiteral("Movimenti"));
    tsAllegati = new QWidget();
    tsAllegati->setObjectName(QStringLiteral("tsAllegati"));
    pcPagine->addTab(tsAllegati, QStringLiteral("Allegati Pratica"));

    const bool dd = XCOM_Parametri().FlAbilitaDD;
    eIdDestinazione->setVisible(dd);
    if (QWidget *l = findChild<QWidget *>(QStringLiteral("lbIdDestinazione")))
        l->setVisible(dd);

    eAnnoPra->OnRicerca = [this](QObject *, QString &where) {
        if (XCOM_Parametri().TipoUtente != 0 && DMIXCOM())
            where = DMIXCOM()->Age_FiltroAgenti(QStringLiteral("P.IdAgente1"), QStringLiteral("P.IdAgente2"), QString());
    };
    eAnnoPra->OnApplicaFiltroRicerca = [this](QObject *, const QString &S, const QString &O) {
        Logica->ApplicaFiltroRicerca(S, O);
    };
    eIdConto->OnRicerca = [this](QObject *, QString &where) {
        const TXCOM_Parametri &p = XCOM_Parametri();
        where = QStringLiteral("IdContoTp = ") + QuotedStrN(tMain->FieldByName(QStringLiteral("IdContoTp"))->AsString());
        if (!(p.FlAbilitaDD && p.FlZoomCFD))
            where += QStringLiteral(" AND IdDestinazione = 0 ");
        if (p.TipoUtente != 0 && DMIXCOM())
            where += QStringLiteral(" AND ") +
                     DMIXCOM()->Age_FiltroAgenti(QStringLiteral("IdAgente1"), QStringLiteral("IdAgente2"), QString());
    };
    eIdDestinazione->OnRicerca = [this](QObject *, QString &where) {
        const QString conto = tMain->FieldByName(QStringLiteral("IdConto"))->AsString().trimmed();
        where = conto.isEmpty() ? QString()
                                : QStringLiteral("IdContoTp = ") +
                                      QuotedStr(tMain->FieldByName(QStringLiteral("IdContoTp"))->AsString()) +
                                      QStringLiteral("  AND IdConto = ") + QuotedStr(conto) + QLatin1Char(' ');
    };
    Logica->DopoScorrimento = [this] { CaricaCollegati(); };
    XPageControl = pcPagine;
    spDimW->move(870, 545);
    ActiveControl = eDsPratica;
}

TFwlra0026f::~TFwlra0026f()
{
    // Letting the table go below changes the source's state: nothing may follow it to the frames.
    DSMain->OnStateChange = nullptr;
    Allegati = nullptr;
    Logica->Allegati = nullptr;
    Logica->DopoScorrimento = nullptr;
    delete FFrameGM;
    delete FGestAllegati;
    delete FMMovAtt;
    DSMain->SetDataSet(nullptr);
}

void TFwlra0026f::FormCreate()
{
    FermaDisegno fermo(this);
    const TXCOM_Parametri &p = XCOM_Parametri();
    // The lookups the checks read stand on the company's connection.
    if (TDMIXCOM *m = DMIXCOM(); m && m->Database())
        m->CollegaDataset();
    ValoriSceltaPratiche(cbIdContoTp, tMain, "IdContoTp", DSMain, true);
    ValoriSceltaPratiche(cbFlStatoPra, tMain, "FlStatoPra", DSMain);
    vFiltroBase = tMain->XFiltro().Active ? tMain->XFiltro().Where : QString();
    Logica->vFiltroBase = vFiltroBase;
    // The base opens the table: at most one case, then closed again for InitForm.
    TXFiltroDataSet &f = tMain->XFiltro();
    const bool attivo = f.Active;
    const int massimo = f.MaxRecord;
    f.Active = true;
    f.MaxRecord = 1;
    try {
        TFDBChild::FormCreate();
        f.Active = attivo;
        f.MaxRecord = massimo;
        tMain->Close();
        DSMain->AutoEdit = false;
    } catch (const std::exception &e) {
        f.Active = attivo;
        f.MaxRecord = massimo;
        MostraInformazione(MessaggioDi(e));
    }
    pcPagine->setCurrentWidget(tsMovimenti);
    FFrameGM = TXFrame::CreateFrame<TFFGrigliaMov>(tsMovimenti);
    FFrameGM->setGeometry(4, 4, 848, 294);
    if (p.FlAllegatiPratiche == 1) {
        try {
            if (p.FlTipoArchiviazione == 1) {
                auto *fs = TXFrame::CreateFrame<TFFrameGestAllegati_FS>(tsAllegati);
                fs->InitForm(this, tMain, OrigineAllegatoPratica);
                FGestAllegati = fs;
                Allegati = fs;
            } else {
                auto *cartelle = TXFrame::CreateFrame<TFFrameGestAllegati>(tsAllegati);
                cartelle->InitForm(tMain, OrigineAllegatoPratica);
                FGestAllegati = cartelle;
                Allegati = cartelle;
            }
            FGestAllegati->setGeometry(4, 4, 848, 294);
            Logica->Allegati = Allegati;
        } catch (const std::exception &e) {
            MostraInformazione(MessaggioDi(e));
        }
    }
    FMMovAtt = new TFWlraDMMovimenti(nullptr);
    Logica->ValidaAnagrafica = [this](TDataSet *ds) { return FMMovAtt->GetImpostaAnagrafica(ds, 1); };
    DSMain->OnStateChange = [this](TDataSource *) { SeguiStato(); };
    SeguiStato();
}

void TFwlra0026f::SeguiStato()
{
    const bool allegati = XCOM_Parametri().FlAllegatiPratiche == 1;
    const bool inserisce = tMain->State() == dsInsert;
    pcPagine->setTabVisible(pcPagine->indexOf(tsAllegati), allegati && !inserisce);
    if (inserisce)
        pcPagine->setCurrentWidget(tsMovimenti);
    if (Allegati && XCOM_Parametri().FlTipoArchiviazione != 1)
        Allegati->SettaBottoni();
}

bool TFwlra0026f::InitForm(int Anno, int Numero)
{
    FermaDisegno fermo(this);
    try {
        Logica->InitForm(Anno, Numero);
        return true;
    } catch (const std::exception &e) {
        MostraInformazione(MessaggioDi(e));
        return false;
    }
}

void TFwlra0026f::CaricaCollegati()
{
    if (!FFrameGM || !tMain->Active())
        return;
    const int anno = tMain->FieldByName(QStringLiteral("AnnoPra"))->AsInteger();
    const int numero = tMain->FieldByName(QStringLiteral("NumeroPra"))->AsInteger();
    FFrameGM->qRicerca->Close();
    FFrameGM->qRicerca->ImpostaSQL(CondizioneMovimentiPratica(anno, numero), QString());
    FFrameGM->qRicerca->Open();
    if (Allegati)
        Allegati->RicercaRecordAllegati();
}

void TFwlra0026f::btNoteClick()
{
    if (!tMain->Active())
        return;
    TFDlgMemo::EditMemo(tMain->FieldByName(QStringLiteral("Note")), QStringLiteral("Note Pratica"),
                        tMain->State() == dsBrowse, false);
}

void TFwlra0026f::FormClose()
{
    Logica->DopoScorrimento = nullptr;
    Logica->Allegati = nullptr;
    Allegati = nullptr;
    delete FFrameGM;
    FFrameGM = nullptr;
    delete FGestAllegati;
    FGestAllegati = nullptr;
    delete FMMovAtt;
    FMMovAtt = nullptr;
    TFDBChild::FormClose();
}
