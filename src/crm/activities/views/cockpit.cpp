#include "crm/activities/views/cockpit.h"

#include "base/errori.h"
#include "context/apri_programma.h"
#include "crm/activities/editor/dialoghi_ausiliari.h"
#include "crm/activities/editor/form_movimenti.h"
#include "crm/activities/editor/logica_movimenti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/movimenti_crm.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/appuntamento_dlg.h"
#include "crm/activities/views/caselle_crm.h"
#include "crm/activities/views/dlg_memo.h"
#include "crm/activities/views/frame_dati_cfp.h"
#include "crm/activities/views/griglie_crm.h"
#include "crm/activities/views/todo_list.h"
#include "crm/activities/views/todo_regole.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/lookup_table.h"
#include "data/mem_table.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/forms/finestra_principale.h"
#include "ui/forms/messaggi.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/registro_scelte.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{

TField *Campo(TDataSet *ds, const char *nome)
{
    return ds->FieldByName(QLatin1String(nome));
}

bool FornitoreAttivo()
{
    TXMemTable *u = DMIXCOM() ? DMIXCOM()->lkUtenteAttivo() : nullptr;
    return u && u->Active() && u->FindField(QStringLiteral("FlFornitore")) &&
           u->FieldByName(QStringLiteral("FlFornitore"))->AsInteger() == 1;
}

bool Agente()
{
    return XCOM_Parametri().TipoUtente != 0;
}

// The launcher: page, group, button name, caption and what it stands for.
struct TVoceLanciatore {
    int Pagina; // 0 Anagrafiche, 1 Attività, 2 Statistiche
    const char *Gruppo;
    const char *Nome;
    const char *Titolo;
    TPulsanteCockpit Pulsante;
};

const TVoceLanciatore Lanciatore[] = {
    {0, "Lead", "advGBLead", "Lead", TPulsanteCockpit::Lead},
    {0, "Lead", "advGBStaLead", "Stampa", TPulsanteCockpit::StampaLead},
    {0, "Lead", "AdvGBImport", "Import", TPulsanteCockpit::ImportLead},
    {0, "Clienti", "AdvGBCliProv", "Provvisori", TPulsanteCockpit::ClientiProvvisori},
    {0, "Clienti", "AdvGBTraCP", "Trasforma", TPulsanteCockpit::TrasformaClienti},
    {0, "Clienti", "AdvGBClienti", "Clienti", TPulsanteCockpit::Clienti},
    {0, "Fornitori", "AdvGBForProv", "Provvisori", TPulsanteCockpit::FornitoriProvvisori},
    {0, "Fornitori", "AdvGBTraFP", "Trasforma", TPulsanteCockpit::TrasformaFornitori},
    {0, "Fornitori", "AdvGBFornitori", "Fornitori", TPulsanteCockpit::Fornitori},
    {0, "Varie", "AdvStampaAna", "Stampa Anagr.", TPulsanteCockpit::StampaAnagrafiche},
    {0, "Varie", "AdvEmailAna", "Email ", TPulsanteCockpit::EmailAnagrafiche},
    {1, nullptr, "advMovimenti", "Gestione Movimenti", TPulsanteCockpit::Movimenti},
    {1, nullptr, "advGBPratiche", "Gestione Pratiche", TPulsanteCockpit::Pratiche},
    {1, nullptr, "AdvAppunti", "Appunti Personali", TPulsanteCockpit::Appunti},
    {1, nullptr, "advAppuntamento", "Appunt.nto", TPulsanteCockpit::Appuntamento},
    {1, nullptr, "advToDoList", "To Do", TPulsanteCockpit::ToDo},
    {1, nullptr, "advAnaMov", "Analisi Movimenti", TPulsanteCockpit::AnalisiMovimenti},
    {1, nullptr, "advAnaPra", "Analisi Pratiche", TPulsanteCockpit::AnalisiPratiche},
    {1, nullptr, "btPreparaListe", "Prepara Liste Cli./For.", TPulsanteCockpit::ListeClientiFornitori},
    {1, nullptr, "BitBtn1", "Prepara Liste Lead", TPulsanteCockpit::ListeLead},
    {1, nullptr, "btGestioneMassiva", "Gestione Massiva", TPulsanteCockpit::GestioneMassiva},
    {2, nullptr, "AdvFlussoDocum", "Flusso Documentale", TPulsanteCockpit::FlussoDocumentale},
    {2, nullptr, "AdvBI", "Business Intelligent", TPulsanteCockpit::BusinessIntelligence},
};

// A panel laid out by a layout that fills it with its one frame.
QWidget *Pannello(QWidget *padre, const char *nome)
{
    auto *p = new QWidget(padre);
    p->setObjectName(QLatin1String(nome));
    auto *l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    return p;
}

void Riempi(QWidget *pannello, QWidget *frame)
{
    if (frame)
        pannello->layout()->addWidget(frame);
}

QPushButton *Pulsante(QWidget *padre, const char *nome, const QString &titolo,
                      const QString &suggerimento = {})
{
    auto *b = new QPushButton(titolo, padre);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(suggerimento);
    return b;
}

TKComboBox *Combo(QWidget *padre, const char *nome)
{
    auto *c = new TKComboBox(padre);
    c->setObjectName(QLatin1String(nome));
    c->SetStyle(TKComboBox::csDropDownList);
    return c;
}

} // namespace

Tfwlra0011f::Tfwlra0011f(QWidget *owner) : TFDBChild(owner)
{
    setWindowTitle(QStringLiteral("Gestione Contatti e Attività Commerciali"));
    TDMIXCOM *modulo = DMIXCOM();
    tXcom0011f = new TXMemTable(this);
    tXcom0011f->setObjectName(QStringLiteral("tXcom0011f"));
    tXcom0011f->SetTableName(QStringLiteral("xcom0011f"));
    if (modulo)
        tXcom0011f->SetDatabase(modulo->Database());
    DSMain->SetDataSet(tXcom0011f);

    // Header: the account and the CRM user.
    cbIdContoTp = Combo(this, "cbIdContoTp");
    cbIdContoTp->setGeometry(120, 8, 110, 22);
    auto *l = new TKLabel(QStringLiteral("Tipo Conto:"), this);
    l->move(10, 11);
    l->SetFocusControl(cbIdContoTp);
    edIdConto = CasellaCRM(this, DSMain, "IdConto", QStringLiteral("Codice:"), 240, 8, 80, 60);
    edIdConto->setObjectName(QStringLiteral("edIdConto"));
    _RagioneSociale = DescrizioneCRM(this, "_RagioneSociale", 390, 8, 280);
    _DatiAggiuntivi = DescrizioneCRM(this, "_DatiAggiuntivi", 680, 8, 200);
    edIdDestinazione =
        CasellaCRM(this, DSMain, "IdDestinazione", QStringLiteral("Destinazione:"), 10, 36, 40);
    edIdDestinazione->setObjectName(QStringLiteral("edIdDestinazione"));
    btTelefoni = Pulsante(this, "btTelefoni", QStringLiteral("Recapiti"));
    btTelefoni->setGeometry(240, 34, 80, 25);
    lbOperatore = new QLabel(this);
    lbOperatore->setObjectName(QStringLiteral("lbOperatore"));
    lbOperatore->setGeometry(680, 36, 200, 20);
    connect(btTelefoni, &QPushButton::clicked, this,
            [this] { ProteggiEvento([this] { btTelefoniClick(); }); });

    CreaLanciatore();

    // The grids' page control.
    kpOperazioni = new TKPageControl(this);
    kpOperazioni->setObjectName(QStringLiteral("kpOperazioni"));
    kpOperazioni->setGeometry(8, 160, 880, 420);
    const auto scheda = [this](QWidget *&p, const char *nome, const QString &titolo) {
        p = new QWidget();
        p->setObjectName(QLatin1String(nome));
        kpOperazioni->addTab(p, titolo);
    };
    scheda(tsToDoList, "tsToDoList", QStringLiteral("ToDo List"));
    scheda(tsStorico, "tsStorico", QStringLiteral("Storico Attività"));
    scheda(tsDatiAnagrafici, "tsDatiAnagrafici", QStringLiteral("Dati Anagrafici"));
    scheda(tsContratti, "tsContratti", QStringLiteral("Contratti"));
    scheda(tsInterventi, "tsInterventi", QStringLiteral("Interventi"));
    scheda(tsAppunti, "tsAppunti", QStringLiteral("Appunti"));
    for (QWidget *p : {tsDatiAnagrafici, tsAppunti}) {
        auto *v = new QVBoxLayout(p);
        v->setContentsMargins(2, 2, 2, 2);
    }
    // A grid tab: the scope, "Ricerca" and "Note" above the movements, their attachments below.
    const auto griglia = [this](QWidget *pagina, const QString &etichetta, TKComboBox *&ambito,
                                const char *nomeAmbito, QPushButton *&ricerca, QPushButton *&note,
                                QWidget *&movimenti, const char *nomeMov, QWidget *&allegati,
                                const char *nomeAll) {
        auto *v = new QVBoxLayout(pagina);
        v->setContentsMargins(2, 2, 2, 2);
        auto *riga = new QHBoxLayout;
        auto *le = new TKLabel(etichetta, pagina);
        ambito = Combo(pagina, nomeAmbito);
        ambito->setMinimumWidth(140);
        le->SetFocusControl(ambito);
        ricerca = Pulsante(pagina, "btRicerca", QStringLiteral("Ricerca"), QStringLiteral("Esegui ricerca"));
        note = Pulsante(pagina, "btNote", QStringLiteral("Note"),
                        QStringLiteral("Visualizza note del movimnto"));
        riga->addWidget(le);
        riga->addWidget(ambito);
        riga->addWidget(ricerca);
        riga->addWidget(note);
        riga->addStretch(1);
        v->addLayout(riga);
        movimenti = Pannello(pagina, nomeMov);
        allegati = Pannello(pagina, nomeAll);
        v->addWidget(movimenti, 3);
        v->addWidget(allegati, 1);
    };
    griglia(tsToDoList, QStringLiteral("Visualizza to do-list per:"), cbFlAttivita, "cbFlAttivita",
            btRicercaToDo, btNoteToDo, pToDoPanel, "pToDoPanel", pAllegatiPanel, "pAllegatiPanel");
    griglia(tsStorico, QStringLiteral("Visualizza attività per:"), cbFlAttivitaSto, "cbFlAttivitaSto",
            btRicercaSto, btNoteSto, pStoAttPanel, "pStoAttPanel", pStoAllPanel, "pStoAllPanel");
    btRicercaToDo->setObjectName(QStringLiteral("btRicercaToDo"));
    btNoteToDo->setObjectName(QStringLiteral("btNoteToDo"));
    btRicercaSto->setObjectName(QStringLiteral("btRicercaSto"));
    btNoteSto->setObjectName(QStringLiteral("btNoteSto"));
    connect(btRicercaToDo, &QPushButton::clicked, this,
            [this] { ProteggiEvento([this] { CaricaToDoList(); }); });
    connect(btRicercaSto, &QPushButton::clicked, this,
            [this] { ProteggiEvento([this] { CaricaStorico(); }); });
    connect(btNoteToDo, &QPushButton::clicked, this,
            [this] { ProteggiEvento([this] { Note(FFrameToDo); }); });
    connect(btNoteSto, &QPushButton::clicked, this,
            [this] { ProteggiEvento([this] { Note(FFrameStorico); }); });
    connect(kpOperazioni, &QTabWidget::currentChanged, this, [this](int i) {
        if (kpOperazioni->widget(i) == tsStorico && FFrameStorico)
            ProteggiEvento([this] { CaricaStorico(); });
        else if (kpOperazioni->widget(i) == tsDatiAnagrafici && FDatiCFPDaCaricare)
            ProteggiEvento([this] { CaricaDatiCFP(); });
    });
    XPageControl = kpOperazioni;

    TmToDoList = new QTimer(this);
    TmToDoList->setObjectName(QStringLiteral("TmToDoList"));
    TmToDoList->setInterval(120000);
    connect(TmToDoList, &QTimer::timeout, this, [this] { ProteggiEvento([this] { TmToDoListTimer(); }); });

    edIdConto->OnRicerca = [this](QObject *, QString &where) { where = edIdContoRicerca(); };
    edIdDestinazione->OnRicerca = [this](QObject *, QString &where) { where = edIdDestinazioneRicerca(); };
    spDimW->move(890, 590);
    ActiveControl = edIdConto;
}

void Tfwlra0011f::CreaLanciatore()
{
    ScelteMenuPageControl = new TKPageControl(this);
    ScelteMenuPageControl->setObjectName(QStringLiteral("ScelteMenuPageControl"));
    ScelteMenuPageControl->setGeometry(8, 62, 880, 94);
    QWidget *pagine[3];
    const char *nomi[] = {"tsAnagrafiche", "tsAttivita", "tsStatistiche"};
    const char *titoli[] = {"Anagrafiche", "Attività", "Statistiche"};
    for (int i = 0; i < 3; ++i) {
        pagine[i] = new QWidget();
        pagine[i]->setObjectName(QLatin1String(nomi[i]));
        ScelteMenuPageControl->addTab(pagine[i], QString::fromUtf8(titoli[i]));
    }
    tsAnagrafiche = pagine[0];
    tsAttivita = pagine[1];
    tsStatistiche = pagine[2];
    // The registries' page in captioned groups side by side; the others in rows of six.
    auto *gruppiRiga = new QHBoxLayout(tsAnagrafiche);
    gruppiRiga->setContentsMargins(4, 0, 4, 0);
    QGridLayout *griglie[3] = {nullptr, new QGridLayout(tsAttivita), new QGridLayout(tsStatistiche)};
    int posizione[3] = {0, 0, 0};
    QHash<QString, QGroupBox *> gruppi;
    for (const TVoceLanciatore &v : Lanciatore) {
        QWidget *padre = pagine[v.Pagina];
        QGroupBox *g = nullptr;
        if (v.Gruppo) {
            QGroupBox *&gg = gruppi[QLatin1String(v.Gruppo)];
            if (!gg) {
                gg = new QGroupBox(QLatin1String(v.Gruppo), padre);
                auto *l = new QHBoxLayout(gg);
                l->setContentsMargins(2, 0, 2, 0);
                gruppiRiga->addWidget(gg);
            }
            g = gg;
            padre = g;
        }
        QPushButton *b = Pulsante(padre, v.Nome, QString::fromUtf8(v.Titolo));
        b->setFlat(true);
        if (g) {
            g->layout()->addWidget(b);
        } else {
            const int n = posizione[v.Pagina]++;
            griglie[v.Pagina]->addWidget(b, n / 6, n % 6);
        }
        Pulsanti.insert(QLatin1String(v.Nome), b);
        connect(b, &QPushButton::clicked, this, [this, b] { ProteggiEvento([this, b] { ScelteMenu(b); }); });
    }
    gruppiRiga->addStretch(1);
    for (QGridLayout *l : {griglie[1], griglie[2]}) {
        l->setContentsMargins(4, 0, 4, 0);
        l->setVerticalSpacing(0);
        l->setColumnStretch(6, 1);
    }
    // The registry's e-mail has no action.
    Pulsanti.value(QStringLiteral("AdvEmailAna"))->setEnabled(false);
}

Tfwlra0011f::~Tfwlra0011f()
{
    LiberaFrame();
    DSMain->SetDataSet(nullptr);
}

void Tfwlra0011f::LiberaFrame()
{
    // The frames read through their own queries; they go before the record they follow.
    TmToDoList->stop();
    InCarica = true;
    delete FFrameToDo;
    delete FFrameAllToDo;
    delete FFrameStorico;
    delete FFrameAllStorico;
    delete FFrameDatiCFP;
    delete FFrameAppunti;
    FFrameToDo = FFrameStorico = nullptr;
    FFrameAllToDo = FFrameAllStorico = nullptr;
    FFrameDatiCFP = nullptr;
    FFrameAppunti = nullptr;
}

void Tfwlra0011f::FormCreate()
{
    TFDBChild::FormCreate();
    TDMIXCOM *modulo = DMIXCOM();
    if (!modulo || !modulo->Database())
        throw EXError(QStringLiteral("Modulo CRM non disponibile!"));
    modulo->CollegaDataset();
    DMMovimenti = CreaDataModule<TFWlraDMMovimenti>(this);
    const TXCOM_Parametri &par = XCOM_Parametri();

    FFrameToDo = TXFrame::CreateFrame<TFFGrigliaMov>(pToDoPanel);
    FFrameAllToDo = TXFrame::CreateFrame<TFFGrigliaAll>(pAllegatiPanel);
    FFrameStorico = TXFrame::CreateFrame<TFFGrigliaMov>(pStoAttPanel);
    FFrameAllStorico = TXFrame::CreateFrame<TFFGrigliaAll>(pStoAllPanel);
    FFrameDatiCFP = TXFrame::CreateFrame<TFFrameDatiCFP>(tsDatiAnagrafici);
    FFrameAppunti = TXFrame::CreateFrame<TFFGrigliaAppunti>(tsAppunti);
    Riempi(pToDoPanel, FFrameToDo);
    Riempi(pAllegatiPanel, FFrameAllToDo);
    Riempi(pStoAttPanel, FFrameStorico);
    Riempi(pStoAllPanel, FFrameAllStorico);
    Riempi(tsDatiAnagrafici, FFrameDatiCFP);
    Riempi(tsAppunti, FFrameAppunti);
    FFrameToDo->qRicerca->AfterScroll = [this](TDataSet *) { MostraAllegatiToDo(); };
    FFrameStorico->qRicerca->AfterScroll = [this](TDataSet *) { MostraAllegatiStorico(); };
    FFrameDatiCFP->InitForm3(this);
    FFrameDatiCFP->InitForm2();
    FFrameAppunti->InitForm(UtenteCorrente().Codice);

    Pulsanti.value(QStringLiteral("AdvFlussoDocum"))->setVisible(true);
    Pulsanti.value(QStringLiteral("AdvEmailAna"))->setVisible(par.FlEmailCliente == 0);
    lbOperatore->setText(par.NomeUtente);
    kpOperazioni->setCurrentWidget(tsToDoList);
    ScelteMenuPageControl->setCurrentWidget(tsAttivita);
    for (QWidget *p : {tsContratti, tsInterventi})
        kpOperazioni->setTabVisible(kpOperazioni->indexOf(p), par.FlGesModCCI == 1);

    tXcom0011f->OnNewRecord = [this](TDataSet *) {
        Campo(tXcom0011f, "IdContoTp")->SetAsString(QStringLiteral("CL"));
        Campo(tXcom0011f, "IdDestinazione")->SetAsInteger(0);
        Campo(tXcom0011f, "FlAttivita")->SetAsInteger(0);
        Campo(tXcom0011f, "FlData")->SetAsInteger(0);
        Campo(tXcom0011f, "FlAttivitaSto")->SetAsInteger(1);
    };
    tXcom0011f->Open();
    const auto combo = [this](TKComboBox *c, const char *campo) {
        const TListaValoriCombo l = ParsaListaValori(XGetListaValori(tXcom0011f, QLatin1String(campo)));
        c->SetItems(l.Items);
        c->SetValues(l.Values);
        c->SetDataSource(DSMain);
        c->SetDataField(QLatin1String(campo));
    };
    combo(cbIdContoTp, "IdContoTp");
    combo(cbFlAttivita, "FlAttivita");
    combo(cbFlAttivitaSto, "FlAttivitaSto");
    // The one-row record stays in edit: a choice in a combo is written at once.
    if (tXcom0011f->State() == dsBrowse)
        tXcom0011f->Edit();
    for (TKComboBox *c : {cbFlAttivita, cbFlAttivitaSto})
        connect(c, &QComboBox::activated, this,
                [this] { ProteggiEvento([this] { tXcom0011f->UpdateRecord(); }); });
    CollegaRegole();
    CaricaToDoList();
    kpOperazioni->setTabVisible(kpOperazioni->indexOf(tsDatiAnagrafici), false);
    LimitaTipiConto();
    edIdDestinazione->setVisible(par.FlAbilitaDD);
    if (QWidget *e = findChild<QWidget *>(QStringLiteral("lIdDestinazione")))
        e->setVisible(par.FlAbilitaDD);
    if (edIdConto->isEnabled())
        edIdConto->setFocus();
    TmToDoList->start();
}

void Tfwlra0011f::LimitaTipiConto()
{
    // Values and items go together, each only where present: an agent whose configuration is also
    // a supplier's finds nothing left to remove the second time.
    const QStringList valori = cbIdContoTp->Values();
    const QStringList voci = cbIdContoTp->Items();
    const QStringList offerti =
        TipiContoToDo(valori, Agente(), FornitoreAttivo(), XCOM_Parametri().VersioneKP7);
    QStringList nuoveVoci;
    for (const QString &v : offerti)
        nuoveVoci << voci.value(valori.indexOf(v), v);
    cbIdContoTp->SetItems(nuoveVoci);
    cbIdContoTp->SetValues(offerti);
    if (Agente() || FornitoreAttivo())
        for (const char *n : {"AdvGBForProv", "AdvGBTraFP", "AdvGBFornitori"})
            Pulsanti.value(QLatin1String(n))->setEnabled(false);
}

void Tfwlra0011f::CollegaRegole()
{
    Campo(tXcom0011f, "IdContoTp")->OnChange = [this](TField *) {
        if (!FRipristino && !Campo(tXcom0011f, "IdConto")->AsString().isEmpty())
            Campo(tXcom0011f, "IdConto")->Clear();
    };
    // A refused account leaves the previous code: the account check has told why.
    Campo(tXcom0011f, "IdConto")->OnValidate = [this](TField *f) {
        if (!FRipristino && DMMovimenti && !f->AsString().trimmed().isEmpty() &&
            !DMMovimenti->GetImpostaAnagrafica(tXcom0011f, 1))
            Abort();
    };
    Campo(tXcom0011f, "IdConto")->OnChange = [this](TField *) {
        if (!FRipristino)
            CambioConto(false);
    };
    Campo(tXcom0011f, "IdDestinazione")->OnValidate = [this](TField *) {
        if (!FRipristino && DMMovimenti && !Campo(tXcom0011f, "IdConto")->AsString().trimmed().isEmpty() &&
            !DMMovimenti->GetImpostaAnagrafica(tXcom0011f, 1))
            Abort();
    };
    Campo(tXcom0011f, "IdDestinazione")->OnChange = [this](TField *) {
        if (!FRipristino && !Campo(tXcom0011f, "IdConto")->AsString().trimmed().isEmpty())
            CambioConto(true);
    };
    Campo(tXcom0011f, "FlAttivita")->OnChange = [this](TField *) { CaricaToDoList(); };
    Campo(tXcom0011f, "FlAttivitaSto")->OnChange = [this](TField *) { CaricaStorico(); };
    DSMain->OnDataChange = [this](TDataSource *, TField *) { AggiornaDescrizioni(); };
}

void Tfwlra0011f::CambioConto(bool soloStorico)
{
    const QString conto = Campo(tXcom0011f, "IdConto")->AsString().trimmed();
    const int indice = kpOperazioni->indexOf(tsDatiAnagrafici);
    FDatiCFPDaCaricare = false;
    if (conto.isEmpty()) {
        kpOperazioni->setTabVisible(indice, false);
        kpOperazioni->setCurrentWidget(tsToDoList);
    } else {
        kpOperazioni->setTabVisible(indice, true);
        // Another seat of the same account: its data (the seat's address and CRM row) are read
        // when their tab is shown, so moving between seats in the lists reads only the history.
        if (soloStorico && kpOperazioni->currentWidget() != tsDatiAnagrafici)
            FDatiCFPDaCaricare = true;
        else
            CaricaDatiCFP();
    }
    if (!soloStorico)
        CaricaToDoList();
    CaricaStorico();
}

void Tfwlra0011f::CaricaDatiCFP()
{
    FDatiCFPDaCaricare = false;
    const QString conto = Campo(tXcom0011f, "IdConto")->AsString().trimmed();
    if (FFrameDatiCFP && !conto.isEmpty())
        FFrameDatiCFP->GestioneDati(0, Campo(tXcom0011f, "IdContoTp")->AsString(), conto,
                                    Campo(tXcom0011f, "IdDestinazione")->AsInteger());
}

void Tfwlra0011f::AggiornaDescrizioni()
{
    if (!tXcom0011f->Active())
        return;
    const QString conto = Campo(tXcom0011f, "IdConto")->AsString().trimmed();
    QString nome, dati;
    TXlkTable *lk = DMIXCOM() ? DMIXCOM()->lkAnagrafica() : nullptr;
    if (!conto.isEmpty() && lk) {
        try {
            if (!lk->Active())
                lk->Open();
            if (lk->Locate(QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                           QVariantList{Campo(tXcom0011f, "IdContoTp")->AsString(), conto,
                                        Campo(tXcom0011f, "IdDestinazione")->AsInteger()},
                           {})) {
                nome = lk->FieldByName(QStringLiteral("RagioneSociale"))->AsString();
                if (TField *f = lk->FindField(QStringLiteral("DatiAggiuntivi")))
                    dati = f->AsString();
            }
        } catch (const std::exception &) {
            // The boxes only describe: an unreadable account leaves them empty.
        }
    }
    _RagioneSociale->setText(nome);
    _DatiAggiuntivi->setText(dati);
}

TParametriCockpit Tfwlra0011f::Parametri(const char *campoAmbito, int anni)
{
    const TXCOM_Parametri &par = XCOM_Parametri();
    TParametriCockpit p;
    p.Ambito = Campo(tXcom0011f, campoAmbito)->AsInteger();
    p.IdUtente = UtenteCorrente().Codice;
    p.IdContoTp = Campo(tXcom0011f, "IdContoTp")->AsString();
    p.IdConto = Campo(tXcom0011f, "IdConto")->AsString().trimmed();
    p.IdDestinazione = Campo(tXcom0011f, "IdDestinazione")->AsInteger();
    p.FlAbilitaDD = par.FlAbilitaDD;
    p.Agente = Agente();
    p.Fornitore = FornitoreAttivo();
    p.Anni = anni;
    p.Oggi = DataLavoroCRM();
    TXDatabase *db = DMIXCOM() ? DMIXCOM()->Database() : nullptr;
    p.Tipo = db ? db->TipoDataBase() : tdbSQLServer;
    return p;
}

void Tfwlra0011f::Carica(TFFGrigliaMov *frame, const QString &where)
{
    if (!frame || !tXcom0011f->Active())
        return;
    TXClientDataSet *q = frame->qRicerca;
    InCarica = true;
    try {
        q->Close();
        q->ImpostaSQL(where, OrdineCockpit());
        q->Open();
    } catch (...) {
        InCarica = false;
        throw;
    }
    InCarica = false;
    // On its first row, whose attachments the scroll hook shows (an empty grid leaves them).
    q->First();
}

void Tfwlra0011f::CaricaToDoList()
{
    if (tXcom0011f->Active())
        Carica(FFrameToDo, CondizioneToDoCockpit(Parametri("FlAttivita", XCOM_Parametri().FlAnniToDo)));
}

void Tfwlra0011f::CaricaStorico()
{
    if (tXcom0011f->Active())
        Carica(FFrameStorico,
               CondizioneStoricoCockpit(Parametri("FlAttivitaSto", XCOM_Parametri().FlAnniStoric)));
}

void Tfwlra0011f::MostraAllegati(TFFGrigliaMov *griglia, TFFGrigliaAll *allegati)
{
    if (InCarica || !griglia || !allegati)
        return;
    TXClientDataSet *q = griglia->qRicerca;
    if (!q->Active() || q->RecordCount() == 0)
        return;
    const int k = q->FieldByName(QStringLiteral("KMovimenti"))->AsInteger();
    const TField *invio = q->FindField(QStringLiteral("KInvioT"));
    allegati->EseguoQuery(QString(), QString(), k, invio ? invio->AsInteger() : 0, 0);
}

void Tfwlra0011f::MostraAllegatiToDo()
{
    MostraAllegati(FFrameToDo, FFrameAllToDo);
}

void Tfwlra0011f::MostraAllegatiStorico()
{
    MostraAllegati(FFrameStorico, FFrameAllStorico);
}

void Tfwlra0011f::TmToDoListTimer()
{
    // The next tick reloads: reading the grid now would pull its rows from under the dialog or
    // the copy.
    if (QApplication::activeModalWidget())
        return;
    for (const TKDBGriglia *g : findChildren<TKDBGriglia *>())
        if (g->CopiaInCorso())
            return;
    CaricaToDoList();
}

void Tfwlra0011f::Note(TFFGrigliaMov *griglia)
{
    if (!griglia || griglia->qRicerca->IsEmpty())
        return;
    TField *note = griglia->qRicerca->FindField(QStringLiteral("Note"));
    if (note)
        TFDlgMemo::EditMemo(note, QStringLiteral("Note"), true, false);
}

QString Tfwlra0011f::edIdContoRicerca()
{
    const TXCOM_Parametri &par = XCOM_Parametri();
    const bool agente = Agente();
    return CondizioneRicercaConto(
        Campo(tXcom0011f, "IdContoTp")->AsString(), par.FlAbilitaDD, par.FlZoomCFD, agente, FornitoreAttivo(),
        agente && DMIXCOM() ? DMIXCOM()->Age_FiltroAgenti(QStringLiteral("IdAgente1"),
                                                          QStringLiteral("IdAgente2"), QStringLiteral("AND"))
                            : QString());
}

QString Tfwlra0011f::edIdDestinazioneRicerca()
{
    return CondizioneRicercaDestinazione(Campo(tXcom0011f, "IdContoTp")->AsString(),
                                         Campo(tXcom0011f, "IdConto")->AsString().trimmed());
}

void Tfwlra0011f::btTelefoniClick()
{
    const QString conto = Campo(tXcom0011f, "IdConto")->AsString().trimmed();
    if (conto.isEmpty())
        return;
    QWidget *w = CreaDialogoScelta("Tfwlra0040d");
    if (!w)
        return;
    std::unique_ptr<QWidget> d(w);
    auto *t = qobject_cast<Tfwlra0040d *>(w);
    if (t && t->InitForm(Campo(tXcom0011f, "IdContoTp")->AsString(), conto,
                         Campo(tXcom0011f, "IdDestinazione")->AsInteger()))
        t->exec();
}

void Tfwlra0011f::ScelteMenu(QObject *sender)
{
    tXcom0011f->UpdateRecord();
    for (const TVoceLanciatore &v : Lanciatore)
        if (sender && sender->objectName() == QLatin1String(v.Nome)) {
            EseguiAzione(AzionePulsanteCockpit(v.Pulsante, Campo(tXcom0011f, "IdContoTp")->AsString(),
                                               Campo(tXcom0011f, "IdConto")->AsString().trimmed()));
            return;
        }
}

QWidget *Tfwlra0011f::CreaDialogoScelta(const char *classe)
{
    const QMetaObject *c = ClasseScelta(QLatin1String(classe));
    if (!c) {
        MostraMessaggio(QStringLiteral("Il modulo della scelta selezionata (WLRA) non è presente!"),
                        mtInformation, mbOK);
        return nullptr;
    }
    return CreaIstanzaDialogo(GetClasseDialogo(*c), TfdlgBase::staticMetaObject, this);
}

QWidget *Tfwlra0011f::ApriForm(const char *classe, const char *scelta)
{
    const QMetaObject *c = ClasseScelta(QLatin1String(classe));
    if (!c) {
        MostraMessaggio(QStringLiteral("Il modulo della scelta selezionata (WLRA) non è presente!"),
                        mtInformation, mbOK);
        return nullptr;
    }
    // The rights are those of the program the form stands for.
    IFinestraPrincipale *f = FinestraPrincipale();
    if (f)
        f->SetUltimaScelta(QLatin1String(scelta));
    QPointer<TFDBChildBase> &istanza = IstanzaClasseScelta(QLatin1String(classe));
    try {
        return ApriProgramma(*c, istanza, taNessuno) ? istanza.data() : nullptr;
    } catch (...) {
        if (f)
            f->SetUltimaScelta(QString());
        throw;
    }
}

void Tfwlra0011f::EseguiAzione(const TAzioneCockpit &a)
{
    const QString tipo = Campo(tXcom0011f, "IdContoTp")->AsString();
    const QString conto = Campo(tXcom0011f, "IdConto")->AsString().trimmed();
    const int destinazione = Campo(tXcom0011f, "IdDestinazione")->AsInteger();
    switch (a.Tipo) {
    case TAzioneCockpit::Nessuna: return;
    case TAzioneCockpit::Scelta:
        if (ProcSceltaMenu)
            ProcSceltaMenu(QStringLiteral("WLRA"), a.Testo);
        return;
    case TAzioneCockpit::Errore: throw EXError(a.Testo);
    case TAzioneCockpit::MovimentiConto: {
        if (IstanzaClasseScelta(QStringLiteral("TFWlraViewMovimentiAttivita"))) {
            MostraMessaggio(QStringLiteral("Gestione movimenti attività già attiva"), mtWarning, mbOK);
            return;
        }
        auto *f =
            qobject_cast<TFWlraViewMovimentiAttivita *>(ApriForm("TFWlraViewMovimentiAttivita", "WLRA0013F"));
        if (f && f->Logica)
            f->Logica->InitForm2(tipo, conto, destinazione);
        return;
    }
    case TAzioneCockpit::ToDoConto:
        if (auto *f = qobject_cast<TFwlra0015d *>(ApriForm("TFwlra0015d", "WLRA0015D")))
            f->InitForm(UtenteCorrente().Codice, tipo, conto, destinazione);
        return;
    case TAzioneCockpit::Appuntamento: {
        QWidget *w = CreaDialogoScelta("TFwlra0020d");
        if (!w)
            return;
        std::unique_ptr<QWidget> d(w);
        QMetaObject::invokeMethod(w, "InitForm", Q_ARG(QString, tipo), Q_ARG(QString, conto));
        if (auto *dlg = qobject_cast<QDialog *>(w))
            dlg->exec();
        return;
    }
    case TAzioneCockpit::FlussoClienti:
    case TAzioneCockpit::FlussoFornitori: {
        const bool clienti = a.Tipo == TAzioneCockpit::FlussoClienti;
        if (QWidget *f = ApriForm(clienti ? "TFwlra0016d_C" : "TFwlra0016d_F",
                                  clienti ? "WLRA0016D_C" : "WLRA0016D_F"))
            QMetaObject::invokeMethod(f, "InitForm", Q_ARG(QString, tipo), Q_ARG(QString, conto));
        return;
    }
    case TAzioneCockpit::BusinessIntelligence: {
        QWidget *w = CreaDialogoScelta("Tfwlra0023d");
        if (!w)
            return;
        std::unique_ptr<QWidget> d(w);
        if (auto *dlg = qobject_cast<QDialog *>(w))
            dlg->exec();
        return;
    }
    }
}

void Tfwlra0011f::FormClose()
{
    LiberaFrame();
    delete DMMovimenti;
    DMMovimenti = nullptr;
    TFDBChild::FormClose();
}
