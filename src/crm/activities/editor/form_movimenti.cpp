#include "crm/activities/editor/form_movimenti.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "crm/activities/editor/dialoghi_ausiliari.h"
#include "crm/activities/editor/dialoghi_movimenti.h"
#include "crm/activities/editor/email_movimento.h"
#include "crm/activities/editor/logica_movimenti.h"
#include "crm/activities/editor/pagina_documenti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/dlg_memo.h"
#include "crm/activities/views/frame_dati_cfp.h"
#include "crm/activities/views/frame_gest_allegati.h"
#include "crm/activities/views/regole_memo.h"
#include "data/connection.h"
#include "data/client_table.h"
#include "data/dataset_dizionario.h"
#include "data/mem_table.h"
#include "data/tabella.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/controls/tasti_funzione.h"

#include <QCloseEvent>
#include <QPushButton>
#include <tuple>

namespace
{

TKDBEdit *Edit(QWidget *padre, TXDataSource *ds, const char *campo, const QString &etichetta, int x, int y, int w)
{
    auto *e = new TKDBEdit(padre);
    e->setObjectName(QStringLiteral("e") + QLatin1String(campo).mid(QLatin1String(campo).startsWith(QLatin1Char('_'))));
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(campo));
    e->setGeometry(x + 110, y, w, 22);
    auto *l = new TKLabel(etichetta, padre);
    l->move(x, y + 3);
    l->SetFocusControl(e);
    return e;
}

// A choice among the values the dictionary lists for the field, shown by their descriptions.
TKComboBox *Scelta(QWidget *padre, TXDataSource *ds, const char *campo, const QString &etichetta, int x, int y, int w)
{
    auto *c = new TKComboBox(padre);
    c->setObjectName(QStringLiteral("cb") + QLatin1String(campo));
    c->SetStyle(TKComboBox::csDropDownList);
    try {
        const TListaValoriCombo voci = ParsaListaValori(XGetListaValori(ds->DataSet(), QLatin1String(campo)));
        c->SetItems(voci.Items);
        c->SetValues(voci.Values);
    } catch (const std::exception &) {
        // Without the company's dictionary the list stays empty; the opening says why.
    }
    c->SetDataSource(ds);
    c->SetDataField(QLatin1String(campo));
    c->setGeometry(x + 110, y, w, 22);
    auto *l = new TKLabel(etichetta, padre);
    l->move(x, y + 3);
    l->SetFocusControl(c);
    return c;
}

} // namespace

TFWlraViewMovimentiAttivita::TFWlraViewMovimentiAttivita(QWidget *owner) : TFDBChild(owner)
{
    setWindowTitle(QStringLiteral("Movimenti Attività"));
    try {
        Logica = new TLogicaMovimentiAttivita(DMIXCOM(), this);
    } catch (const std::exception &e) {
        MostraInformazione(QString::fromUtf8(e.what()));
        return;
    }
    Logica->Form = this;
    Logica->OnChiudi = [this] { close(); };
    DSMain->SetDataSet(Logica->tMain);
    // The opening does not read the register: InitForm opens it on the latest movements (or on the
    // one asked for), so that the cost of opening does not grow with the register.
    DSMain->Tag = 99;
    DSMain->OnNavClick = [this](QObject *, TNavigateBtn b, bool &continua) { DSMainNavClick(b, continua); };

    cbIdContoTp = new TKComboBox(this);
    cbIdContoTp->setObjectName(QStringLiteral("cbIdContoTp"));
    cbIdContoTp->SetStyle(TKComboBox::csDropDownList);
    try {
        const TListaValoriCombo tipi = ParsaListaValori(XGetListaValori(Logica->tMain, QStringLiteral("IdContoTp")));
        const bool agente = XCOM_Parametri().TipoUtente != 0;
        TXMemTable *u = DMIXCOM() ? DMIXCOM()->lkUtenteAttivo() : nullptr;
        const bool fornitore =
            u && u->Active() && u->FindField(QStringLiteral("FlFornitore")) &&
            u->FieldByName(QStringLiteral("FlFornitore"))->AsInteger() == 1;
        const QStringList offerti =
            TLogicaMovimentiAttivita::TipiContoOfferti(tipi.Values, agente, fornitore, XCOM_Parametri().VersioneKP7);
        QStringList voci;
        for (const QString &v : offerti)
            voci << tipi.Items.value(tipi.Values.indexOf(v), v);
        cbIdContoTp->SetItems(voci);
        cbIdContoTp->SetValues(offerti);
    } catch (const std::exception &) {
        // Without the company's dictionary the list stays empty; the opening says why.
    }
    cbIdContoTp->SetDataSource(DSMain);
    cbIdContoTp->SetDataField(QStringLiteral("IdContoTp"));
    cbIdContoTp->setGeometry(120, 8, 120, 22);
    auto *l = new TKLabel(QStringLiteral("Tipo Conto:"), this);
    l->move(10, 11);
    l->SetFocusControl(cbIdContoTp);

    eIdConto = Edit(this, DSMain, "IdConto", QStringLiteral("Codice:"), 250, 8, 90);
    // The destination with its label, as one panel that shows or hides whole.
    pnDestinazione = new QWidget(this);
    pnDestinazione->setObjectName(QStringLiteral("pnDestinazione"));
    pnDestinazione->setGeometry(470, 38, 190, 26);
    eIdDestinazione = Edit(pnDestinazione, DSMain, "IdDestinazione", QStringLiteral("Destinazione:"), 0, 2, 50);
    eRagioneSociale = Edit(this, DSMain, "_RagioneSociale", QString(), 350, 8, 300);
    eNumero = Edit(this, DSMain, "Numero", QStringLiteral("Numero Attività:"), 10, 40, 80);
    eData = Edit(this, DSMain, "Data", QStringLiteral("Data Attività:"), 250, 40, 90);
    eIdTipoAttivita = Edit(this, DSMain, "IdTipoAttivita", QStringLiteral("Tipo attività:"), 10, 72, 80);
    eDsAttivita = Edit(this, DSMain, "_DsAttivita", QString(), 100, 72, 230);
    eDsGenAttivita = Edit(this, DSMain, "_DsGenAttivita", QString(), 340, 72, 100);
    eDescrizione = Edit(this, DSMain, "Descrizione", QStringLiteral("Descrizione:"), 10, 104, 480);
    eDataInizio = Edit(this, DSMain, "DataInizio", QStringLiteral("Data inizio:"), 10, 136, 90);
    eOraIni = Edit(this, DSMain, "OraIni", QStringLiteral("Ora inizio:"), 250, 136, 60);
    eOraFin = Edit(this, DSMain, "OraFin", QStringLiteral("Ora fine:"), 470, 136, 60);
    // While browsing, the number's search is the movements search, which moves the editor.
    if (eNumero->Ricerca()->Tipo == trNessuna)
        eNumero->Ricerca()->Tipo = trPosizione;
    eNumero->OnRicerca = [this](QObject *, QString &) {
        if (Logica->tMain->State() != dsEdit && Logica->tMain->State() != dsInsert) {
            RicercaMovimentiEditor(this, *Logica);
            throw EAbort(QString());
        }
    };

    pcPagine = new TKPageControl(this);
    pcPagine->setObjectName(QStringLiteral("pcPagine"));
    pcPagine->setGeometry(8, 172, 790, 440);
    const auto pagina = [&](QWidget *&p, const char *nome, const QString &titolo) {
        p = new QWidget();
        p->setObjectName(QLatin1String(nome));
        pcPagine->addTab(p, titolo);
    };
    pagina(tsDatiCRM, "tsDatiCRM", QStringLiteral("Dati CRM"));
    pagina(tsAllegati, "tsAllegati", QStringLiteral("Allegati"));
    pagina(tsAltriDati, "tsAltriDati", QStringLiteral("Altri dati"));
    pagina(tsChiusura, "tsChiusura", QStringLiteral("Chiusura"));
    pagina(tsOfferta, "tsOfferta", QStringLiteral("Offerta"));
    pagina(tsTrattative, "tsTrattative", QStringLiteral("Trattative"));
    pagina(tsDocumenti, "tsDocumenti", QStringLiteral("Documenti"));
    XPageControl = pcPagine;
    eNote = Edit(tsAltriDati, DSMain, "Note", QStringLiteral("Note:"), 8, 8, 480);
    cbFlStato = Scelta(tsChiusura, DSMain, "FlStato", QStringLiteral("Stato:"), 8, 8, 150);
    eIdTipoEsito = Edit(tsChiusura, DSMain, "IdTipoEsito", QStringLiteral("Esito:"), 8, 40, 80);
    eDsEsiti = Edit(tsChiusura, DSMain, "_DsEsiti", QString(), 98, 40, 250);
    eIdTipoAttivitaSucc =
        Edit(tsChiusura, DSMain, "IdTipoAttivitaSucc", QStringLiteral("Att. successiva:"), 8, 72, 80);
    eDsAttSucc = Edit(tsChiusura, DSMain, "_DsAttSucc", QString(), 98, 72, 250);
    cbFlTipoDestAttSucc =
        Scelta(tsChiusura, DSMain, "FlTipoDestAttSucc", QStringLiteral("Destinatari:"), 8, 104, 250);
    cbFlTipoDestChiusura =
        Scelta(tsChiusura, DSMain, "FlTipoDestChiusura", QStringLiteral("Email chiusura:"), 8, 136, 250);
    eDataChiusura = Edit(tsChiusura, DSMain, "DataChiusura", QStringLiteral("Data chiusura:"), 8, 168, 90);
    eOraChiusura = Edit(tsChiusura, DSMain, "OraChiusura", QStringLiteral("Ora chiusura:"), 250, 168, 60);
    eNoteChiusura = Edit(tsChiusura, DSMain, "NoteChiusura", QStringLiteral("Note chiusura:"), 8, 200, 480);
    eImporto = Edit(tsOfferta, DSMain, "Importo", QStringLiteral("Importo offerta:"), 8, 8, 100);
    eIdAgente1 = Edit(tsAltriDati, DSMain, "IdAgente1", QStringLiteral("Agente:"), 8, 40, 50);
    eDsAgente = Edit(tsAltriDati, DSMain, "_DsAgente", QString(), 68, 40, 250);
    eIdDivisa = Edit(tsAltriDati, DSMain, "IdDivisa", QStringLiteral("Divisa:"), 8, 72, 50);
    eDsDivisa = Edit(tsAltriDati, DSMain, "_DsDivisa", QString(), 68, 72, 250);
    pnProgetto = new QWidget(tsAltriDati);
    pnProgetto->setObjectName(QStringLiteral("pnProgetto"));
    pnProgetto->setGeometry(8, 102, 620, 26);
    eIdProgetto = Edit(pnProgetto, DSMain, "IdProgetto", QStringLiteral("Progetto:"), 0, 2, 110);
    eDsProgetto = Edit(pnProgetto, DSMain, "_dsProgetto", QString(), 120, 2, 250);
    cbFlPriorita = Scelta(tsAltriDati, DSMain, "FlPriorita", QStringLiteral("Priorità:"), 8, 136, 150);
    for (TKDBEdit *calcolato :
         {eRagioneSociale, eDsAttivita, eDsGenAttivita, eDsAgente, eDsDivisa, eDsProgetto, eDsEsiti, eDsAttSucc})
        calcolato->setReadOnly(true);
    // The code searches take the editor's filters (the account's kind, the activity's category...).
    for (const auto &[edit, campo] :
         {std::pair{eIdConto, "IdConto"}, std::pair{eIdTipoAttivita, "IdTipoAttivita"},
          std::pair{eIdDestinazione, "IdDestinazione"}, std::pair{eIdProgetto, "IdProgetto"}})
        edit->OnRicerca = [this, campo = QLatin1String(campo)](QObject *, QString &where) {
            where = Logica->FiltroRicerca(campo);
        };
    dsTrattative = new TXDataSource(this);
    dsTrattative->setObjectName(QStringLiteral("dsTrattative"));
    dsTrattative->SetDataSet(Logica->cdsTrattative);
    grTrattative = new TKDBGriglia(tsTrattative);
    grTrattative->setObjectName(QStringLiteral("grTrattative"));
    grTrattative->SetDataSource(dsTrattative);
    grTrattative->SetNewRecordActionType(atAppend);
    grTrattative->setGeometry(4, 4, 776, 400);
    // The row's own columns; its keys stay out of sight.
    const std::tuple<const char *, const char *, int> colonne[] = {
        {"Data", "Data", 80},           {"DataPrevista", "Data prevista", 80}, {"IdTipoTrattativa", "Tipo", 60},
        {"Quantita", "Quantità", 70},   {"Prezzo", "Prezzo", 80},              {"Importo", "Importo", 90},
        {"IdDivisa", "Divisa", 45},     {"IdTipoEsitoTraCli", "Esito cliente", 80},
        {"IdTipoEsitoTraInt", "Esito interno", 80}, {"IdTipoEsitoTra", "Esito", 60}, {"DsNote", "Note", 200}};
    for (const auto &[campo, titolo, larghezza] : colonne) {
        TColonnaGriglia &c = grTrattative->Columns().Add(QLatin1String(campo));
        c.Title = QString::fromUtf8(titolo);
        c.Width = larghezza;
    }
    PaginaDocumenti = new TPaginaDocumentiMovimento(Logica, tsDocumenti);
    const TXCOM_Parametri &par = XCOM_Parametri();
    pcPagine->setTabVisible(pcPagine->indexOf(tsOfferta), par.FlOfferte);
    pcPagine->setTabVisible(pcPagine->indexOf(tsTrattative), par.FlTrattative);
    pcPagine->setTabVisible(pcPagine->indexOf(tsDocumenti), par.FlDocumentiKP7);
    pcPagine->setCurrentWidget(tsAllegati);
    pnDestinazione->setVisible(par.FlAbilitaDD);
    pnProgetto->setVisible(TLogicaMovimentiAttivita::ProgettiVisibili());
    CreaFrame();
    PulsantiAusiliari = new TPulsantiAusiliari(this, Logica, DSMain);
    PulsantiAusiliari->setGeometry(8, 616, 640, 26);
    Logica->OnFuocoConto = [this] {
        // A disabled form (inside the safe save) takes no focus: the save gives it afterwards.
        if (eIdConto->isEnabled())
            eIdConto->setFocus();
    };
    Logica->OnProtezioni = [this] { ProteggiAgente(); };
    ProteggiAgente();
    CreaPulsantePratica(this);
    CreaPulsanteDatiConcorrenza(this);
    const TPulsantiEmail email = CreaPulsantiEmail(this);
    btGeneraEmail = email.btGeneraEmail;
    btGeneraIntChius = email.btGeneraIntChius;
    btGeneraEmailCliente = email.btGeneraEmailCliente;

    // The long texts open in the memo dialog, editable only while the movement is edited.
    const auto notePulsante = [this](QWidget *padre, const char *nome, const QString &testo, const QRect &posto,
                                     TXDataSource *sorgente, const char *campo, TChiamanteMemo chiamante) {
        auto *bt = new QPushButton(testo, padre);
        bt->setObjectName(QLatin1String(nome));
        bt->setGeometry(posto);
        connect(bt, &QPushButton::clicked, this, [this, sorgente, campo, chiamante] {
            ProteggiEvento([&] {
                TDataSet *ds = sorgente->DataSet();
                if (!ds || !ds->Active() || (ds->IsEmpty() && ds->State() != dsInsert))
                    return;
                const TParametriMemo p = ParametriMemo(chiamante, Logica->tMain->State());
                ApriMemoCampo(this, ds->FieldByName(QLatin1String(campo)), p.Titolo, p.SolaLettura, p.Ricerca);
            });
        });
        return bt;
    };
    btNoteAttivita = notePulsante(this, "btNoteAttivita", QStringLiteral("Note Attività"), QRect(610, 103, 110, 24),
                                  DSMain, "Note", TChiamanteMemo::NoteAttivita);
    btNoteTrattativa = notePulsante(tsTrattative, "btNoteTrattativa", QStringLiteral("Note"), QRect(4, 408, 80, 24),
                                    dsTrattative, "DsNote", TChiamanteMemo::NoteTrattativa);
    btNoteTrattativa->setToolTip(QStringLiteral("Note rigo"));

    spDimW->move(800, 676);
    ActiveControl = eIdConto;
}

void TFWlraViewMovimentiAttivita::FormCreate()
{
    TFDBChild::FormCreate();
    // Typing does not start an edit: the record is reserved first.
    DSMain->AutoEdit = false;
    OnChildKeyPress = [this](QObject *, int k, Qt::KeyboardModifiers m, bool &c) { GestisciTastoFiglio(k, m, c); };
}

void TFWlraViewMovimentiAttivita::CreaFrame()
{
    try {
        if (XCOM_Parametri().FlTipoArchiviazione == 1) {
            auto *fs = TXFrame::CreateFrame<TFFrameGestAllegati_FS>(tsAllegati);
            FrameAllegati = fs;
            fs->InitForm(this, Logica->tMain, OrigineAllegatoMovimento);
            Logica->Allegati = fs;
        } else {
            auto *cartelle = TXFrame::CreateFrame<TFFrameGestAllegati>(tsAllegati);
            FrameAllegati = cartelle;
            cartelle->InitForm(Logica->tMain, OrigineAllegatoMovimento);
            Logica->Allegati = cartelle;
        }
        FrameDatiCFP = TXFrame::CreateFrame<TFFrameDatiCFP>(tsDatiCRM);
        FrameDatiCFP->InitForm(this, Logica->IdContoTpDef);

    } catch (const std::exception &e) {
        // The editor still works on the movement; the page left empty is explained once.
        MostraInformazione(TestoEccezione(e));
    }
    Logica->OnAnagraficaCambiata = [this] { SeguiAnagrafica(); };
}

void TFWlraViewMovimentiAttivita::SeguiAnagrafica()
{
    // The account code's maintenance opens the registry of the movement's kind of account.
    TDataSet *m = Logica->tMain;
    if (m->Active())
        eIdConto->SetManutenzioneS(
            TDMIXCOM::Man_SettaManutezioneSCFP(m->FieldByName(QStringLiteral("IdContoTp"))->AsString()));
    MostraDatiCRM();
}

void TFWlraViewMovimentiAttivita::ProteggiAgente()
{
    // An agent user keeps the agent the account gives the movement, and opens no agents' registry
    // from it; the dictionary's maintenance is read again as the control binds, so it is dropped
    // every time.
    if (!TLogicaMovimentiAttivita::AgenteBloccato())
        return;
    eIdAgente1->kSetReadOnly(true);
    eIdAgente1->SetManutenzioneS(QString());
}

void TFWlraViewMovimentiAttivita::MostraDatiCRM()
{
    TDataSet *m = Logica->tMain;
    if (!FrameDatiCFP || !m->Active())
        return;
    const bool vuoto = m->IsEmpty() && m->State() != dsInsert;
    // An empty register or an account not chosen yet shows no account: the frame is cleared.
    FrameDatiCFP->GestioneDati(0, vuoto ? QString() : m->FieldByName(QStringLiteral("IdContoTp"))->AsString(),
                               vuoto ? QString() : m->FieldByName(QStringLiteral("IdConto"))->AsString(),
                               vuoto ? 0 : m->FieldByName(QStringLiteral("IdDestinazione"))->AsInteger());
}

TFWlraViewMovimentiAttivita::~TFWlraViewMovimentiAttivita()
{
    // The frames go before the logic whose table they are bound to, and the logic stops calling them.
    delete PulsantiAusiliari;
    if (Logica) {
        Logica->Allegati = nullptr;
        Logica->OnAnagraficaCambiata = nullptr;
        Logica->OnFuocoConto = nullptr;
        Logica->OnProtezioni = nullptr;
        Logica->OnCambioStato = nullptr;
    }
    delete FrameAllegati;
    delete FrameDatiCFP;
    delete PaginaDocumenti;
    // The logic goes first, its datasets unhooked from the form's data sources.
    DSMain->SetDataSet(nullptr);
    if (dsTrattative)
        dsTrattative->SetDataSet(nullptr);
    delete Logica;
    Logica = nullptr;
}

bool TFWlraViewMovimentiAttivita::DaTelemarketing() const { return Logica && Logica->_DaTelemarketing; }

void TFWlraViewMovimentiAttivita::SetDaTelemarketing(bool v)
{
    if (Logica)
        Logica->_DaTelemarketing = v;
}

bool TFWlraViewMovimentiAttivita::InitForm(int KMovimenti) { return Logica && Logica->InitForm(KMovimenti); }

void TFWlraViewMovimentiAttivita::DSMainNavClick(TNavigateBtn Button, bool &Continua)
{
    if (!Logica)
        return;
    TXTable *m = Logica->tMain;
    switch (Button) {
    case nbInsert:
        Logica->Inserisci();
        break;
    case nbEdit:
        Logica->Modifica();
        break;
    case nbDelete:
        Logica->Elimina();
        break;
    case nbPost:
        if (m->State() == dsEdit || m->State() == dsInsert)
            Logica->Registra();
        break;
    case nbCancel:
        Logica->Annulla();
        break;
    case nbFirst:
    case nbPrior:
    case nbNext:
    case nbLast: {
        // A move would post the movement past the editor's save: only while browsing.
        if (m->State() == dsEdit || m->State() == dsInsert)
            break;
        // One repaint after the move, not one per control that follows the record.
        setUpdatesEnabled(false);
        try {
            if (Button == nbFirst)
                m->First();
            else if (Button == nbPrior)
                m->Prior();
            else if (Button == nbNext)
                m->Next();
            else
                m->Last();
        } catch (...) {
            setUpdatesEnabled(true);
            throw;
        }
        setUpdatesEnabled(true);
        break;
    }
    default:
        return;
    }
    Continua = false;
}

void TFWlraViewMovimentiAttivita::GestisciTastoFiglio(int Key, Qt::KeyboardModifiers Shift, bool &Continua)
{
    if (!Logica)
        return;
    if (Key == Qt::Key_Escape) {
        // While a save's transaction is open nothing may leave; otherwise the user decides, and the
        // base form then cancels or closes.
        if (!Logica->PuoChiudere()) {
            Continua = false;
            return;
        }
        Logica->RilasciaMovimento();
        if (Logica->tMain->State() == dsEdit || Logica->tMain->State() == dsInsert) {
            Logica->tMain->Cancel();
            Logica->DopoScroll();
            Continua = false;
        }
        return;
    }
    switch (ComandoDaTasto(Key, Shift)) {
    case ctModifica:
        Logica->Modifica();
        break;
    case ctNuovo:
        Logica->Inserisci();
        break;
    case ctEliminaConConferma:
        Logica->Elimina();
        break;
    case ctSalva:
        if (Logica->tMain->State() == dsEdit || Logica->tMain->State() == dsInsert)
            Logica->Registra();
        break;
    default:
        return;
    }
    Continua = false;
}

void TFWlraViewMovimentiAttivita::closeEvent(QCloseEvent *e)
{
    bool puo = true;
    ProteggiEvento([&] { puo = IsClosed || !Logica || Logica->PuoChiudere(); });
    if (!puo) {
        e->ignore();
        return;
    }
    TFDBChild::closeEvent(e);
}

void TFWlraViewMovimentiAttivita::FormClose()
{
    if (Logica && !IsClosed)
        ProteggiEvento([&] { Logica->Chiudi(); });
    TFDBChild::FormClose();
}
