#include "crm/lists/mail/manutenzione_liste.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/lists/mail/frame_man_liste.h"
#include "crm/lists/mail/liste_invio.h"
#include "crm/lists/mail/stampe_liste.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/forms/finestra_principale.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace
{

TXDatabase *DittaListe() { return DMIBase ? DMIBase->DatabaseAzienda() : nullptr; }

bool InModificaListe(const TDataSet *ds) { return ds->State() == dsEdit || ds->State() == dsInsert; }

bool Conferma(const QString &testo, bool predefinitoSi)
{
    return Ui().Domanda(testo, TTipoMessaggio::Conferma, puSi | puNo,
                        predefinitoSi ? TRispostaUi::Si : TRispostaUi::No) == TRispostaUi::Si;
}

bool ListeSoloProprieListe()
{
    TDMIXCOM *m = DMIXCOM();
    auto *u = m ? m->lkUtenteAttivo() : nullptr;
    return u && u->Active() && u->FindField(QStringLiteral("FlListeInvio")) &&
           u->FieldByName(QStringLiteral("FlListeInvio"))->AsInteger() == 1;
}

} // namespace

TPaginaListe PaginaDopo(TPaginaListe pagina, TAzioneListe azione, bool confermato)
{
    switch (pagina) {
    case plSelezione:
        if (azione == alNuova)
            return plIntestazione;
        if (azione == alModifica && confermato)
            return plManutenzione;
        return plSelezione;
    case plIntestazione:
        if (azione == alEsegui && confermato)
            return plManutenzione;
        if (azione == alChiudi && confermato)
            return plSelezione;
        return plIntestazione;
    case plManutenzione:
        if ((azione == alEsegui || azione == alChiudi) && confermato)
            return plSelezione;
        return plManutenzione;
    }
    return pagina;
}

Tfwlra0042f::Tfwlra0042f(QWidget *owner) : TFDBChildPars(owner)
{
    setWindowTitle(QStringLiteral("Manutenzione Liste"));
    TXDatabase *db = DittaListe();

    qListe = new TXClientDataSet(this);
    qListe->setObjectName(QStringLiteral("qListe"));
    qListe->Options = TProviderOptions(poDisableInserts) | poDisableEdits | poDisableDeletes;
    if (db)
        qListe->SetDBConnection(db);
    dsListe = new TXDataSource(this);
    dsListe->SetDataSet(qListe);
    dsListe->AutoEdit = false;

    TRSListaT = new TXClientTable(this);
    TRSListaT->setObjectName(QStringLiteral("TRSListaT"));
    if (db)
        TRSListaT->SetDBConnection(db);
    TRSListaT->SetXTableName(QStringLiteral("xcom_ListaInvioT"));
    TRSListaT->SetXWhereVuoto(QStringLiteral("IdLista = ''"));
    TRSListaT->AfterOpen = [this](TDataSet *ds) {
        if (TField *f = ds->FindField(QStringLiteral("IdLista")))
            f->OnValidate = [this](TField *c) {
                // A code the grid already shows is taken.
                if (TRSListaT->State() == dsInsert && !c->AsString().trimmed().isEmpty() && qListe->Active() &&
                    qListe->Locate(QStringLiteral("IdLista"), c->AsString().trimmed(), TLocateOptions(loCaseInsensitive)))
                    throw EXError(QStringLiteral("Codice lista già presente !"));
            };
    };
    dsListaT = new TXDataSource(this);
    dsListaT->SetDataSet(TRSListaT);

    pcPagine = new TKPageControl(this);
    pcPagine->setObjectName(QStringLiteral("pcPagine"));
    pcPagine->setGeometry(4, 4, 812, 470);
    pcPagine->tabBar()->setEnabled(false);
    tsSelezione = new QWidget;
    tsSelezione->setObjectName(QStringLiteral("tsSelezione"));
    tsIntestazione = new QWidget;
    tsIntestazione->setObjectName(QStringLiteral("tsIntestazione"));
    tsManutenzione = new QWidget;
    tsManutenzione->setObjectName(QStringLiteral("tsManutenzione"));
    pcPagine->addTab(tsSelezione, QStringLiteral("Selezione"));
    pcPagine->addTab(tsIntestazione, QStringLiteral("Intestazione Lista"));
    pcPagine->addTab(tsManutenzione, QStringLiteral("Manutenzione"));

    // The lists' page: the grid and the buttons on its right.
    dbgListe = new TKDBGriglia(tsSelezione);
    dbgListe->setObjectName(QStringLiteral("dbgListe"));
    dbgListe->SetOptions((dbgListe->Options() & ~TDBGridOptions(dgEditing)) | dgRowSelect | dgAlwaysShowSelection);
    // A column is never narrower than its title: a date's title is longer than the date.
    const QFontMetrics titoli(dbgListe->horizontalHeader()->font());
    const auto col = [this, &titoli](const char *campo, const char *titolo, int larghezza) {
        TColonnaGriglia &c = dbgListe->Columns().Add(QString::fromLatin1(campo));
        c.Title = QString::fromUtf8(titolo);
        c.Width = qMax(larghezza, titoli.horizontalAdvance(c.Title) + 16);
    };
    col("IdLista", "Codice Lista", 130);
    col("DsLista", "Descrizione Lista", 200);
    col("DataCreazione", "Data Creazione", 90);
    col("DataModifica", "Data Ult.Mod.", 90);
    col("FlTipoLista", "Tipo Lista", 90);
    dbgListe->Loaded();
    dbgListe->SetDataSource(dsListe);
    dbgListe->setGeometry(4, 4, 640, 430);
    const auto pulsante = [this](const char *nome, const QString &testo, int y, std::function<void()> fai) {
        auto *b = new QPushButton(testo, tsSelezione);
        b->setObjectName(QLatin1String(nome));
        b->setGeometry(652, y, 150, 28);
        connect(b, &QPushButton::clicked, this, [fai] { ProteggiEvento(fai); });
        return b;
    };
    btNuova = pulsante("btNuova", QStringLiteral("Nuova Lista"), 4, [this] { NuovaLista(); });
    btModifica = pulsante("btModifica", QStringLiteral("Modifica Lista"), 36, [this] { ModificaLista(); });
    btElimina = pulsante("btElimina", QStringLiteral("Elimina Lista"), 68, [this] { EliminaLista(); });
    btEsportaCsv = pulsante("btEsportaCsv", QStringLiteral("Esporta Lista csv"), 116, [this] { EsportaLista(false); });
    btEsportaExcel =
        pulsante("btEsportaExcel", QStringLiteral("Esporta Lista excel"), 148, [this] { EsportaLista(true); });
    btStampa = pulsante("btStampa", QStringLiteral("Stampa Lista"), 196, [this] { StampaLista(); });
    btEtichette = pulsante("btEtichette", QStringLiteral("Stampa Etichette"), 228, [this] { StampaEtichette(); });
    dbgListe->OnDblClick = [this](TKDBGriglia *) { ProteggiEvento([this] { ModificaLista(); }); };

    // The header's page.
    const auto edit = [this](const char *campo, const char *etichetta, int y, int w) {
        auto *e = new TKDBEdit(tsIntestazione);
        e->setObjectName(QStringLiteral("e") + QLatin1String(campo));
        e->SetDataSource(dsListaT);
        e->SetDataField(QLatin1String(campo));
        e->setGeometry(140, y, w, 24);
        auto *l = new TKLabel(QString::fromUtf8(etichetta), tsIntestazione);
        l->move(12, y + 4);
        l->SetFocusControl(e);
        return e;
    };
    eIdLista = edit("IdLista", "Codice Lista:", 20, 180);
    eDsLista = edit("DsLista", "Descrizione:", 52, 380);

    auto *l = new QVBoxLayout(tsManutenzione);
    l->setContentsMargins(0, 0, 0, 0);
    FFrameManListe = TXFrame::CreateFrame<TFFrameManListe>(tsManutenzione);
    l->addWidget(FFrameManListe);

    spDimW->move(820 - 25 + 4, 520);
    btEsegui->move(spDimW->x() - 2 * 85 - 16, spDimW->y() - 8);
    btChiudi->move(spDimW->x() - 85 - 8, spDimW->y() - 8);
    connect(btEsegui, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Esegui(); }); });
    // "&Chiudi" asks on the editing pages; the base would close at once.
    disconnect(btChiudi, &QPushButton::clicked, this, nullptr);
    connect(btChiudi, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Chiudi(); }); });
    ActiveControl = dbgListe;

    CaricaListe();
    TRSListaT->Open();
    MostraPagina(plSelezione);
}

Tfwlra0042f::~Tfwlra0042f()
{
    dbgListe->SetDataSource(nullptr);
}

void Tfwlra0042f::CaricaListe()
{
    const QString corrente = ListaCorrente();
    qListe->Close();
    qListe->SetCommandText(SQLElencoListe(ListeSoloProprieListe(), UtenteCorrente().Codice));
    qListe->Open();
    if (TField *f = qListe->FindField(QStringLiteral("FlTipoLista")))
        f->OnGetText = [](TField *c, QString &testo, bool) {
            testo = c->AsInteger() == 1 ? QStringLiteral("Lead") : QStringLiteral("Anagrafiche");
        };
    if (!corrente.isEmpty())
        qListe->Locate(QStringLiteral("IdLista"), corrente, {});
}

QString Tfwlra0042f::ListaCorrente() const
{
    if (!qListe->Active() || qListe->IsEmpty())
        return {};
    return qListe->FieldByName(QStringLiteral("IdLista"))->AsString();
}

void Tfwlra0042f::MostraPagina(TPaginaListe p)
{
    FPagina = p;
    QWidget *pagine[] = {tsSelezione, tsIntestazione, tsManutenzione};
    pcPagine->setCurrentWidget(pagine[p]);
    btEsegui->setVisible(p != plSelezione);
    // Focus errors are of no interest.
    if (p == plIntestazione)
        eIdLista->setFocus(Qt::OtherFocusReason);
    else if (p == plManutenzione)
        FFrameManListe->eIdConto->setFocus(Qt::OtherFocusReason);
    else
        dbgListe->setFocus(Qt::OtherFocusReason);
}

void Tfwlra0042f::NuovaLista()
{
    if (FPagina != plSelezione)
        return;
    FFrameManListe->ImpostaSQL(QString());
    FFrameManListe->InitCampi(0);
    if (InModificaListe(TRSListaT))
        TRSListaT->Cancel();
    TRSListaT->Append();
    TRSListaT->FieldByName(QStringLiteral("IdOperatore"))->SetAsInteger(UtenteCorrente().Codice);
    TRSListaT->FieldByName(QStringLiteral("DataCreazione"))->SetAsDateTime(UtenteCorrente().Data);
    TRSListaT->FieldByName(QStringLiteral("FlTipoLista"))->SetAsInteger(0);
    MostraPagina(PaginaDopo(FPagina, alNuova, true));
}

void Tfwlra0042f::ModificaLista()
{
    const QString codice = ListaCorrente();
    if (FPagina != plSelezione || codice.isEmpty())
        return;
    if (!TRSListaT->Locate(QStringLiteral("IdLista"), codice, {}))
        throw EXError(QStringLiteral("Codice lista invio non valida"));
    TRSListaT->Edit();
    TRSListaT->FieldByName(QStringLiteral("DataModifica"))->SetAsDateTime(UtenteCorrente().Data);
    FFrameManListe->ImpostaSQL(codice);
    FFrameManListe->InitCampi(TRSListaT->FieldByName(QStringLiteral("FlTipoLista"))->AsInteger());
    FFrameManListe->IdLista = codice;
    FFrameManListe->AbilitaModifica(true);
    MostraPagina(PaginaDopo(FPagina, alModifica, true));
}

void Tfwlra0042f::Esegui()
{
    if (FPagina == plIntestazione)
        EseguiIntestazione();
    else if (FPagina == plManutenzione)
        EseguiManutenzione();
}

QString Tfwlra0042f::CodiceIntestazione()
{
    const QString c = TRSListaT->FieldByName(QStringLiteral("IdLista"))->AsString().trimmed();
    if (c.isEmpty()) {
        MostraAvviso(QStringLiteral("Specificare un codice lista"));
        return {};
    }
    if (TXDatabase *db = DittaListe()) {
        const QString presente = MessaggioCodicePresente(*db, c, UtenteCorrente().Codice);
        if (!presente.isEmpty()) {
            MostraAvviso(presente);
            return {};
        }
    }
    return c;
}

void Tfwlra0042f::EseguiIntestazione()
{
    const QString c = CodiceIntestazione();
    if (c.isEmpty())
        return;
    if (!Conferma(QStringLiteral("Confermi Creazione lista ?"), true))
        return;
    FFrameManListe->IdLista = c;
    FFrameManListe->AbilitaModifica(true);
    MostraPagina(PaginaDopo(FPagina, alEsegui, true));
}

void Tfwlra0042f::EseguiManutenzione()
{
    if (Conferma(QStringLiteral("Confermi aggiornamento lista ?"), true))
        SalvaLista();
}

bool Tfwlra0042f::SalvaLista()
{
    TXDatabase *db = DittaListe();
    if (!db)
        return false;
    if (db->InTransaction())
        throw EXError(QStringLiteral("Elaborazione in corso. Attendere..."));
    // The row being typed goes into the pending changes before anything is written.
    TDataSet *righe = FFrameManListe->cdsListaR;
    if (righe->Active() && InModificaListe(righe)) {
        if (righe->Modified())
            righe->Post();
        else
            righe->Cancel();
    }
    // Header and rows in one transaction: a failure leaves neither written.
    const bool inserimento = TRSListaT->State() == dsInsert;
    const bool modifica = TRSListaT->State() == dsEdit;
    QList<std::pair<QString, QVariant>> valori;
    for (TField *f : TRSListaT->Fields())
        valori << std::pair{f->FieldName(), f->AsVariant()};
    const QByteArray righeSalvate = FFrameManListe->cdsListaR->Dati();
    db->StartTransaction();
    try {
        if (inserimento || modifica)
            TRSListaT->Post();
        if (!FFrameManListe->ApplicaRighe())
            throw EXError(QStringLiteral("Errore in salvataggio lista"));
        db->Commit();
    } catch (const std::exception &e) {
        if (db->InTransaction())
            db->Rollback();
        // What was typed stays, to be saved again.
        try {
            FFrameManListe->cdsListaR->SetDati(righeSalvate);
            if (inserimento || modifica) {
                if (!InModificaListe(TRSListaT)) {
                    if (inserimento)
                        TRSListaT->Append();
                    else
                        TRSListaT->Edit();
                }
                for (const auto &[nome, v] : valori)
                    if (TField *f = TRSListaT->FindField(nome))
                        f->SetAsVariant(v);
            }
        } catch (...) {
        }
        const auto *x = dynamic_cast<const EXError *>(&e);
        MostraAvviso(x ? x->Message() : QString::fromUtf8(e.what()));
        return false;
    }
    FFrameManListe->AbilitaModifica(false);
    FFrameManListe->cdsListaR->Close();
    const QString codice = FFrameManListe->IdLista;
    MostraPagina(PaginaDopo(FPagina, alEsegui, true));
    CaricaListe();
    qListe->Locate(QStringLiteral("IdLista"), codice, {});
    return true;
}

void Tfwlra0042f::Chiudi()
{
    if (ChiusuraConsentita(FPagina)) {
        close();
        if (parentWidget() && parentWidget()->inherits("QMdiSubWindow"))
            parentWidget()->close();
        return;
    }
    const QString domanda = FPagina == plManutenzione ? QStringLiteral("Confermi abbandono modifiche lista ?")
                                                      : QStringLiteral("Confermi abbandono creazione lista ?");
    if (!Conferma(domanda, false))
        return;
    Abbandona();
}

void Tfwlra0042f::Abbandona()
{
    FFrameManListe->AbilitaModifica(false);
    TXClientDataSet *righe = FFrameManListe->cdsListaR;
    if (righe->Active()) {
        if (InModificaListe(righe))
            righe->Cancel();
        righe->CancelUpdates();
        righe->Close();
    }
    if (InModificaListe(TRSListaT))
        TRSListaT->Cancel();
    MostraPagina(PaginaDopo(FPagina, alChiudi, true));
}

bool Tfwlra0042f::ListaModificata() const
{
    if (FPagina == plIntestazione)
        return !TRSListaT->FieldByName(QStringLiteral("IdLista"))->AsString().trimmed().isEmpty() ||
               !TRSListaT->FieldByName(QStringLiteral("DsLista"))->AsString().trimmed().isEmpty();
    if (FPagina != plManutenzione)
        return false;
    // A new list's header is still to be written, even without rows.
    if (TRSListaT->State() == dsInsert)
        return true;
    TXClientDataSet *righe = FFrameManListe->cdsListaR;
    return righe->Active() && (righe->ChangeCount() > 0 || (InModificaListe(righe) && righe->Modified()));
}

bool Tfwlra0042f::ChiudiAllUscita()
{
    if (ListaModificata()) {
        const QString codice = TRSListaT->FieldByName(QStringLiteral("IdLista"))->AsString().trimmed();
        const QString testo =
            (codice.isEmpty() ? QStringLiteral("La nuova lista non è stata salvata.")
                              : QStringLiteral("Le modifiche alla lista \"%1\" non sono state salvate.").arg(codice)) +
            QStringLiteral(" Si desidera salvarle prima di uscire?");
        const TRispostaUi r = Ui().Domanda(testo, TTipoMessaggio::Conferma, puSi | puNo | puAnnulla, TRispostaUi::Si);
        if (r == TRispostaUi::Annulla)
            return false;
        if (r == TRispostaUi::Si) {
            // A list that cannot be written keeps the form, and the program, open on it: the user
            // has been told why.
            if (FPagina == plIntestazione) {
                const QString c = CodiceIntestazione();
                if (c.isEmpty())
                    return false;
                FFrameManListe->IdLista = c;
            }
            return SalvaLista();
        }
    }
    Abbandona();
    return true;
}

void Tfwlra0042f::closeEvent(QCloseEvent *e)
{
    // Away from the lists' page a close is refused, except when the program is ending: the user
    // is asked what to do with the list, and a confirmed exit is not undone by the page.
    if (!IsClosed && !ChiusuraConsentita(FPagina)) {
        const IFinestraPrincipale *principale = FinestraPrincipale();
        bool chiudi = false;
        if (principale && principale->UscitaInCorso())
            ProteggiEvento([&] { chiudi = ChiudiAllUscita(); });
        if (!chiudi) {
            e->ignore();
            return;
        }
    }
    TFDBChildPars::closeEvent(e);
}

void Tfwlra0042f::EliminaLista()
{
    const QString codice = ListaCorrente();
    TXDatabase *db = DittaListe();
    if (FPagina != plSelezione || codice.isEmpty() || !db)
        return;
    if (!Conferma(QStringLiteral("Confermi eliminazione lista invio"), false))
        return;
    if (ListaUtilizzata(*db, codice) &&
        !Conferma(QStringLiteral("Attenzione la lista è già stata utilizzata per un invio massivo. Confermi eliminazione"),
                  false))
        return;
    ::EliminaLista(*db, codice);
    CaricaListe();
}

void Tfwlra0042f::EsportaLista(bool excel)
{
    const QString codice = ListaCorrente();
    TDMIXCOM *m = DMIXCOM();
    if (codice.isEmpty() || !m)
        return;
    const QString estensione = excel ? QStringLiteral("xlsx") : QStringLiteral("csv");
    QString file = Ui().ChiediFileSalvataggio(QStringLiteral("Esporta lista"),
                                              excel ? QStringLiteral("Excel (*.xlsx)") : QStringLiteral("CSV (*.csv)"),
                                              XCOM_Parametri().PathExpLista + codice + QLatin1Char('.') + estensione);
    if (file.trimmed().isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file += QLatin1Char('.') + estensione;
    m->LIS_ExportLista(qListe, file, 0, excel ? 1 : 0);
}

void Tfwlra0042f::StampaLista()
{
    const QString codice = ListaCorrente();
    if (!codice.isEmpty())
        StampaListaInvio(this, codice);
}

void Tfwlra0042f::StampaEtichette()
{
    const QString codice = ListaCorrente();
    if (!codice.isEmpty())
        ApriStampaEtichette(this, codice, qListe->FieldByName(QStringLiteral("FlTipoLista"))->AsInteger());
}
