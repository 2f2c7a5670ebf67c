#include "crm/lists/mail/gestione_massiva.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "crm/activities/editor/dialoghi_ausiliari.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/caselle_crm.h"
#include "crm/lists/mail/frame_man_liste.h"
#include "crm/lists/mail/invio_docs.h"
#include "crm/lists/mail/invio_massivo.h"
#include "crm/lists/mail/liste_invio.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/lookup_table.h"
#include "data/mem_table.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/segnalazioni.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace
{

TXDatabase *Ditta() { return DMIBase ? DMIBase->DatabaseAzienda() : nullptr; }
TField *Campo(TDataSet *ds, const char *nome) { return ds->FieldByName(QLatin1String(nome)); }

TXlkTable *Lookup(const char *nome)
{
    TDMIXCOM *m = DMIXCOM();
    if (!m)
        throw EXError(QStringLiteral("Modulo CRM non disponibile!"));
    m->CollegaDataset();
    TXlkTable *l = m->Lookup(QLatin1String(nome));
    if (!l->Active())
        l->Open();
    return l;
}

// The outcome, follow-up type, objective and follow-up kind: an obsolete code asks first.
void ValidaLookup(const char *lookup, TField *campo, const char *campoLookup, const QString &messaggio)
{
    if (!ValidaCampoLookup(*Lookup(lookup), *campo, true, QLatin1String(campoLookup), UtenteCorrente().Data, false))
        throw EXError(messaggio);
}

bool ListeSoloProprie()
{
    TDMIXCOM *m = DMIXCOM();
    auto *u = m ? m->lkUtenteAttivo() : nullptr;
    return u && u->Active() && u->FindField(QStringLiteral("FlListeInvio")) &&
           u->FieldByName(QStringLiteral("FlListeInvio"))->AsInteger() == 1;
}

void Combo(TKComboBox *c, TXMemTable *t, TXDataSource *ds, const char *campo)
{
    const TListaValoriCombo l = ParsaListaValori(XGetListaValori(t, QLatin1String(campo)));
    c->SetItems(l.Items);
    c->SetValues(l.Values);
    c->SetDataSource(ds);
    c->SetDataField(QLatin1String(campo));
}

QPlainTextEdit *Memo(QWidget *padre, const char *nome, const QString &etichetta, int x, int y, int w, int h)
{
    auto *m = new QPlainTextEdit(padre);
    m->setObjectName(QLatin1String(nome));
    m->setGeometry(x + 110, y, w, h);
    auto *l = new TKLabel(etichetta, padre);
    l->move(x, y + 3);
    l->SetFocusControl(m);
    return m;
}

} // namespace

Tfwlra0043d::Tfwlra0043d(QWidget *owner) : TFDBChildPars(owner)
{
    setWindowTitle(QStringLiteral("Gestione Massiva Attività"));
    xcom0043d = new TXMemTable(this);
    xcom0043d->setObjectName(QStringLiteral("xcom0043d"));
    xcom0043d->SetTableName(QStringLiteral("xcom0043d"));
    if (TXDatabase *db = Ditta())
        xcom0043d->SetDatabase(db);
    DSMain->SetDataSet(xcom0043d);
    Invio = new TInvioMassivo(DMIXCOM(), Ditta(), this);

    pcPagine = new TKPageControl(this);
    pcPagine->setObjectName(QStringLiteral("pcPagine"));
    pcPagine->setGeometry(4, 4, 812, 470);
    const auto pagina = [this](QWidget *&p, const char *nome, const QString &titolo) {
        p = new QWidget;
        p->setObjectName(QLatin1String(nome));
        pcPagine->addTab(p, titolo);
    };
    pagina(tsDati, "tsDati", QStringLiteral("Dati"));
    pagina(tsEmail, "tsEmail", QStringLiteral("Email"));
    pagina(tsLista, "tsLista", QStringLiteral("Lista Invio"));
    XPageControl = pcPagine;

    eIdTipoAttivita = CasellaCRM(tsDati, DSMain, "IdTipoAttivita", QStringLiteral("Causale attività:"), 8, 10, 90, 135);
    eDescrizione = CasellaCRM(tsDati, DSMain, "Descrizione", QString(), 220, 10, 340);
    eDescrizione->setReadOnly(true);
    eDescrizione->setFocusPolicy(Qt::NoFocus);
    eIdTipologiaAtt = CasellaCRM(tsDati, DSMain, "IdTipologiaAtt", QStringLiteral("Tipologia Attività:"), 8, 38, 50, 135);
    eOggetto = CasellaCRM(tsDati, DSMain, "Oggetto", QStringLiteral("Descriz./Oggetto:"), 8, 66, 560, 135);
    cbFlStato = SceltaCRM(tsDati, "cbFlStato", QStringLiteral("Stato Attività:"), 8, 94, 140, 135);
    cbFlTipoInvio = SceltaCRM(tsDati, "cbFlTipoInvio", QStringLiteral("Tipo Invio:"), 310, 94, 200, 150);
    eData = CasellaCRM(tsDati, DSMain, "Data", QStringLiteral("Data Invio/Attività:"), 8, 122, 90, 135);
    eIdLista = CasellaCRM(tsDati, DSMain, "IdLista", QStringLiteral("Codice Lista:"), 310, 122, 180, 150);
    eIdTipoEsito = CasellaCRM(tsDati, DSMain, "IdTipoEsito", QStringLiteral("Codice Esito:"), 8, 150, 90, 135);
    eIdTipoAttivitaSucc =
        CasellaCRM(tsDati, DSMain, "IdTipoAttivitaSucc", QStringLiteral("Attività Successiva:"), 8, 178, 90, 135);
    eIdTipologiaAttSucc =
        CasellaCRM(tsDati, DSMain, "IdTipologiaAttSucc", QStringLiteral("Tipologia Attività:"), 310, 178, 50, 150);
    eIdObiettivo = CasellaCRM(tsDati, DSMain, "IdObiettivo", QStringLiteral("Codice Obiettivo:"), 8, 206, 90, 135);
    cbFlFiltro = SceltaCRM(tsDati, "cbFlFiltro", QStringLiteral("Abilitaz. anagrafica:"), 310, 206, 160, 150);
    btUtenti = new QPushButton(QStringLiteral("Utenti/Risorse"), tsDati);
    btUtenti->setObjectName(QStringLiteral("btUtenti"));
    btUtenti->setGeometry(620, 206, 140, 26);
    mNote = Memo(tsDati, "mNote", QStringLiteral("Note Attivita:"), 8, 240, 650, 180);

    eIdTesto = CasellaCRM(tsEmail, DSMain, "IdTesto", QStringLiteral("Codice Testo:"), 8, 10, 90);
    eOggettoEmail = CasellaCRM(tsEmail, DSMain, "Oggetto", QStringLiteral("Oggetto:"), 8, 38, 560);
    eOggettoEmail->setObjectName(QStringLiteral("eOggettoEmail"));
    mCorpo = Memo(tsEmail, "mCorpo", QStringLiteral("Corpo:"), 8, 66, 650, 220);
    eDaFile = new QLineEdit(tsEmail);
    eDaFile->setObjectName(QStringLiteral("eDaFile"));
    eDaFile->setGeometry(118, 294, 610, 22);
    auto *l = new TKLabel(QStringLiteral("Da File:"), tsEmail);
    l->move(8, 297);
    l->SetFocusControl(eDaFile);
    btDaFile = new QPushButton(QStringLiteral("..."), tsEmail);
    btDaFile->setObjectName(QStringLiteral("btDaFile"));
    btDaFile->setGeometry(732, 294, 30, 22);
    mAllegati = Memo(tsEmail, "mAllegati", QStringLiteral("Allegati:"), 8, 324, 610, 110);
    btAllegati = new QPushButton(QStringLiteral("..."), tsEmail);
    btAllegati->setObjectName(QStringLiteral("btAllegati"));
    btAllegati->setGeometry(732, 324, 30, 22);

    auto *layout = new QVBoxLayout(tsLista);
    layout->setContentsMargins(0, 0, 0, 0);
    FFrameManLista = TXFrame::CreateFrame<TFFrameManListe>(tsLista);
    layout->addWidget(FFrameManLista);

    connect(btUtenti, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { UtentiRisorse(); }); });
    connect(btDaFile, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { ScegliModello(); }); });
    connect(btAllegati, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { AggiungiAllegati(); }); });
    // Writing an external file makes it the body.
    connect(eDaFile, &QLineEdit::textEdited, this, [this] { mCorpo->clear(); });
    connect(btEsegui, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Esegui(); }); });
    pcPagine->OnChange = [this](TKPageControl *) {
        if (pcPagine->currentWidget() == tsLista)
            FFrameManLista->eIdConto->setFocus(Qt::OtherFocusReason);
    };

    spDimW->move(820 - 25 + 4, 520);
    btEsegui->move(spDimW->x() - 2 * 85 - 16, spDimW->y() - 8);
    btChiudi->move(spDimW->x() - 85 - 8, spDimW->y() - 8);
    ActiveControl = eIdTipoAttivita;
}

Tfwlra0043d::~Tfwlra0043d() { DSMain->SetDataSet(nullptr); }

void Tfwlra0043d::FormCreate()
{
    TFDBChildPars::FormCreate();
    xcom0043d->OnNewRecord = [this](TDataSet *ds) {
        // A new record empties the four memos.
        mNote->clear();
        mCorpo->clear();
        eDaFile->clear();
        mAllegati->clear();
        Campo(ds, "Data")->SetAsDateTime(DataLavoroCRM());
        Campo(ds, "FlTipoInvio")->SetAsInteger(1);
        Campo(ds, "FlStato")->SetAsInteger(1);
        Campo(ds, "FlFiltro")->SetAsInteger(1);
    };
    xcom0043d->Open();
    Combo(cbFlStato, xcom0043d, DSMain, "FlStato");
    Combo(cbFlTipoInvio, xcom0043d, DSMain, "FlTipoInvio");
    Combo(cbFlFiltro, xcom0043d, DSMain, "FlFiltro");
    CollegaRegole();
    Invio->cdsUtenti->Open();
    Invio->MostraSegnalazioni = [this](const QStringList &testi) {
        QStringList pagine{QStringLiteral("Segnalazioni"), testi.join(QLatin1Char('\n'))};
        ::MostraSegnalazioni(this, QStringLiteral("Invio email"), pagine);
    };
    Invio->ApplicaLista = [this] { return FFrameManLista->ApplicaRighe(); };
    Invio->CollegaGriglia = [this](bool collegata) {
        // The grid does not follow the rows while the run walks them.
        if (collegata)
            FFrameManLista->cdsListaR->EnableControls();
        else
            FFrameManLista->cdsListaR->DisableControls();
    };
}

void Tfwlra0043d::CollegaRegole()
{
    TDataSet *t = xcom0043d;
    Campo(t, "IdTipoAttivita")->OnValidate = [this](TField *f) {
        const QString codice = f->AsString().trimmed();
        TXlkTable *tipi = Lookup("lkTipoAttivita");
        if (codice.isEmpty() || !tipi->Locate(QStringLiteral("IdTipoAttivita"), codice, {}))
            throw EXError(QStringLiteral("Codice attività non valido"));
        const int tipologia = Campo(xcom0043d, "IdTipologiaAtt")->AsInteger();
        if (tipologia != 0 && Campo(tipi, "IdTipologiaAtt")->AsInteger() != tipologia)
            throw EXError(QStringLiteral("Tipologia su attività incongruente con tipologia attività impostata"));
        Campo(xcom0043d, "Descrizione")->SetAsString(Campo(tipi, "DsTipoAttivita")->AsString());
        Campo(xcom0043d, "FlStato")->SetAsInteger(Campo(tipi, "FlStato")->AsInteger());
        Campo(xcom0043d, "IdTipoAttivitaSucc")->SetAsString(Campo(tipi, "IdTipoAttivitaSucc")->AsString());
        Campo(xcom0043d, "IdTesto")->SetAsString(Campo(tipi, "IdTesto")->AsString());
    };
    Campo(t, "IdTipoEsito")->OnValidate = [this](TField *f) {
        if (f->AsString().trimmed().isEmpty())
            return;
        ValidaLookup("lkEsiti", f, "IdTipoEsito", QStringLiteral("Codice esito attività non valido"));
        TXlkTable *esiti = Lookup("lkEsiti");
        Campo(xcom0043d, "FlStato")->SetAsInteger(Campo(esiti, "FlStato")->AsInteger());
        const QString succ = Campo(esiti, "IdTipoAttivita")->AsString().trimmed();
        if (!succ.isEmpty())
            Campo(xcom0043d, "IdTipoAttivitaSucc")->SetAsString(succ);
    };
    Campo(t, "IdTipoAttivitaSucc")->OnValidate = [this](TField *f) {
        if (f->AsString().trimmed().isEmpty())
            return;
        ValidaLookup("lkTipoAttivitaSucc", f, "IdTipoAttivita", QStringLiteral("Codice attività non valido"));
        const int tipologia = Campo(xcom0043d, "IdTipologiaAttSucc")->AsInteger();
        if (tipologia != 0 && Campo(Lookup("lkTipoAttivitaSucc"), "IdTipologiaAtt")->AsInteger() != tipologia)
            throw EXError(QStringLiteral("Tipologia su attività incongruente con tipologia attività impostata"));
    };
    Campo(t, "IdObiettivo")->OnValidate = [](TField *f) {
        if (f->AsInteger() != 0)
            ValidaLookup("lkObiettivi", f, "IdObiettivo", QStringLiteral("Codice obiettivo non valido"));
    };
    Campo(t, "IdTipologiaAttSucc")->OnValidate = [](TField *f) {
        if (f->AsInteger() != 0)
            ValidaLookup("lkTipologiaAtt", f, "IdTipologiaAtt", QStringLiteral("Tipologia attivita non valido"));
    };
    Campo(t, "IdCollezione")->OnValidate = [](TField *f) {
        if (!f->AsString().trimmed().isEmpty() &&
            !Lookup("lkVMCollezioni")->Locate(QStringLiteral("IdCollezione"), f->AsString().trimmed(), {}))
            throw EXError(QStringLiteral("Codice marchio/collezione non valido"));
    };
    Campo(t, "IdSettore")->OnValidate = [](TField *f) {
        if (!f->AsString().trimmed().isEmpty() &&
            !Lookup("lkVMSettori")->Locate(QStringLiteral("IdSettore"), f->AsString().trimmed(), {}))
            throw EXError(QStringLiteral("Codice settore non valido"));
    };
    Campo(t, "IdLista")->OnValidate = [this](TField *f) {
        const QString codice = f->AsString().trimmed();
        if (codice.isEmpty())
            return;
        TXDatabase *db = Ditta();
        QSqlQuery q = db->Esegui(QStringLiteral("SELECT FlUtilizzo, IdOperatore FROM xcom_ListaInvioT WHERE ") +
                                 CondizioneLista(codice));
        if (!q.next())
            throw EXError(QStringLiteral("Codice lista invio non valida"));
        if (q.value(0).toInt() == 1)
            throw EXError(QStringLiteral("Codice lista obsoleta"));
        if (ListeSoloProprie() && q.value(1).toInt() != UtenteCorrente().Codice)
            throw EXError(QStringLiteral("Codice lista non abilitata per l'utente in uso"));
    };
    Campo(t, "IdLista")->OnChange = [this](TField *f) { CaricaLista(f->AsString().trimmed()); };
    Campo(t, "IdTesto")->OnValidate = [](TField *f) {
        const QString codice = f->AsString().trimmed();
        if (!codice.isEmpty() && !Lookup("lkTestiInvio")->Locate(QStringLiteral("IdTesto"), codice, {}))
            throw EXError(QStringLiteral("Codice testo non valido"));
    };
    Campo(t, "IdTesto")->OnChange = [this](TField *f) { CaricaTesto(f->AsString().trimmed()); };
    eIdLista->OnRicerca = [](QObject *, QString &where) {
        if (ListeSoloProprie())
            where = QStringLiteral("IdOperatore = '") + QString::number(UtenteCorrente().Codice) +
                    QStringLiteral("' ");
    };
    eIdTipoAttivita->OnRicerca = [this](QObject *, QString &where) {
        const int k = Campo(xcom0043d, "IdTipologiaAtt")->AsInteger();
        if (k != 0)
            where = QStringLiteral("IdTipologiaAtt = '") + QString::number(k) + QStringLiteral("' ");
    };
    eIdTipoAttivitaSucc->OnRicerca = [this](QObject *, QString &where) {
        const int k = Campo(xcom0043d, "IdTipologiaAttSucc")->AsInteger();
        if (k != 0)
            where = QStringLiteral("IdTipologiaAtt = '") + QString::number(k) + QStringLiteral("' ");
    };
}

void Tfwlra0043d::CaricaTesto(const QString &codice)
{
    // A new text code starts from an empty body and file.
    mCorpo->clear();
    eDaFile->clear();
    if (codice.isEmpty())
        return;
    TXlkTable *testi = Lookup("lkTestiInvio");
    if (!testi->Locate(QStringLiteral("IdTesto"), codice, {}))
        return;
    Campo(xcom0043d, "Oggetto")->SetAsString(Campo(testi, "Oggetto")->AsString());
    mCorpo->setPlainText(Campo(testi, "Corpo")->AsString());
    eDaFile->setText(Campo(testi, "DocEsterno")->AsString());
}

void Tfwlra0043d::CaricaLista(const QString &codice)
{
    if (codice.isEmpty())
        return;
    TXDatabase *db = Ditta();
    const int tipo = db->ValoreSQL(QStringLiteral("SELECT FlTipoLista FROM xcom_ListaInvioT WHERE ") +
                                   CondizioneLista(codice))
                         .toInt();
    FFrameManLista->IdLista = codice;
    FFrameManLista->ImpostaSQL(codice);
    FFrameManLista->InitCampi(tipo);
    FFrameManLista->AbilitaModifica(true);
}

void Tfwlra0043d::RaccogliParametri()
{
    TDataSet *t = xcom0043d;
    TParametriMassivi &p = Invio->Par;
    p.IdTipoAttivita = Campo(t, "IdTipoAttivita")->AsString().trimmed();
    p.IdTipologiaAtt = Campo(t, "IdTipologiaAtt")->AsInteger();
    p.Descrizione = Campo(t, "Descrizione")->AsString();
    p.Oggetto = Campo(t, "Oggetto")->AsString();
    p.FlStato = Campo(t, "FlStato")->AsInteger();
    p.FlTipoInvio = Campo(t, "FlTipoInvio")->AsInteger();
    p.Data = Campo(t, "Data")->IsNull() ? 0 : Campo(t, "Data")->AsDateTime();
    p.IdLista = Campo(t, "IdLista")->AsString().trimmed();
    p.IdTipoEsito = Campo(t, "IdTipoEsito")->AsString().trimmed();
    p.IdTipoAttivitaSucc = Campo(t, "IdTipoAttivitaSucc")->AsString().trimmed();
    p.IdTipologiaAttSucc = Campo(t, "IdTipologiaAttSucc")->AsInteger();
    p.IdObiettivo = Campo(t, "IdObiettivo")->AsInteger();
    p.FlFiltro = Campo(t, "FlFiltro")->AsInteger();
    p.IdTesto = Campo(t, "IdTesto")->AsString().trimmed();
    p.IdCollezione = Campo(t, "IdCollezione")->AsString().trimmed();
    p.IdSettore = Campo(t, "IdSettore")->AsString().trimmed();
    p.Note = mNote->toPlainText();
    p.Corpo = mCorpo->toPlainText();
    p.DocEsterno = eDaFile->text().trimmed();
    p.Allegati = mAllegati->toPlainText();
}

void Tfwlra0043d::Esegui()
{
    RaccogliParametri();
    Invio->SetListaR(FFrameManLista->cdsListaR->Active() ? FFrameManLista->cdsListaR : nullptr);
    const int filtro = Invio->Par.FlFiltro;
    Invio->Esegui();
    // The run may have forced the channel to e-mail.
    if (Invio->Par.FlFiltro != filtro)
        Campo(xcom0043d, "FlFiltro")->SetAsInteger(Invio->Par.FlFiltro);
}

void Tfwlra0043d::UtentiRisorse()
{
    if (!Invio->cdsUtenti->Active())
        Invio->cdsUtenti->Open();
    std::unique_ptr<TFwlra0037d> d(CreaDialogo<TFwlra0037d>(this));
    d->InitForm(Invio->cdsUtenti);
    d->exec();
}

void Tfwlra0043d::ScegliModello()
{
    TDMIXCOM_InviaDocs *invio = DMIXCOM_InviaDocs();
    if (!invio)
        return;
    // A cancelled choice leaves no file.
    eDaFile->setText(invio->RicercaModelliEmail());
    if (!eDaFile->text().isEmpty())
        mCorpo->clear();
}

void Tfwlra0043d::AggiungiAllegati()
{
    const QStringList file =
        Ui().ChiediFileAperturaMultipla(QStringLiteral("Allegati"), QStringLiteral("Tutti i file (*)"), QString());
    for (const QString &f : file)
        mAllegati->appendPlainText(f);
}

void Tfwlra0043d::closeEvent(QCloseEvent *e)
{
    TXDatabase *db = Ditta();
    if (!IsClosed && db && db->InTransaction()) {
        e->ignore();
        return;
    }
    TFDBChildPars::closeEvent(e);
}

// ---------------------------------------------------------------- the history

TFwlra0031f::TFwlra0031f(QWidget *owner) : TFDBChild(owner)
{
    setWindowTitle(QStringLiteral("Storico Invio Massivi"));
    tStorico = new TXTable(this);
    tStorico->setObjectName(QStringLiteral("tStorico"));
    tStorico->SetDatabase(Ditta());
    tStorico->SetTableName(QStringLiteral("xcom_StoricoInvio"));
    tStorico->SetIndexFieldNames(QStringLiteral("KInvioT"));
    DSMain->SetDataSet(tStorico);

    eKInvioT = CasellaCRM(this, DSMain, "KInvioT", QStringLiteral("Progressivo"), 8, 10, 80);
    eData = CasellaCRM(this, DSMain, "Data", QStringLiteral("data Invio:"), 250, 10, 90);
    cbFlTipoInvio = SceltaCRM(this, "cbFlTipoInvio", QStringLiteral("Tipo Invio:"), 8, 38, 200);
    cbFlStato = SceltaCRM(this, "cbFlStato", QStringLiteral("Stato Attività:"), 350, 38, 140);
    eDescrizione = CasellaCRM(this, DSMain, "Descrizione", QStringLiteral("Descrizione:"), 8, 66, 500);
    eIdTipoAttivita = CasellaCRM(this, DSMain, "IdTipoAttivita", QStringLiteral("Tipo attività:"), 8, 94, 90);
    eIdTesto = CasellaCRM(this, DSMain, "IdTesto", QStringLiteral("Codice:"), 250, 94, 90);
    eDocEsterno = CasellaCRM(this, DSMain, "DocEsterno", QStringLiteral("Nome esterno:"), 8, 122, 500);
    const auto memo = [this](const char *campo, const QString &etichetta, int y, int h) {
        auto *m = new TKDBMemo(this);
        m->setObjectName(QStringLiteral("m") + QLatin1String(campo));
        m->SetDataSource(DSMain);
        m->SetDataField(QLatin1String(campo));
        m->setGeometry(118, y, 500, h);
        auto *l = new TKLabel(etichetta, this);
        l->move(8, y + 3);
        l->SetFocusControl(m);
        return m;
    };
    mOggetto = memo("mmOggetto", QStringLiteral("Oggetto:"), 150, 40);
    mAllegato = memo("Allegato", QStringLiteral("Allegato:"), 196, 50);
    mCorpo = memo("mmCorpo", QStringLiteral("Corpo:"), 252, 90);
    mNominativi = memo("ElencoNominativi", QStringLiteral("Nominativi:"), 348, 120);
    tStorico->AfterOpen = [this](TDataSet *) {
        const auto combo = [this](TKComboBox *c, const char *campo) {
            const TListaValoriCombo l = ParsaListaValori(XGetListaValori(tStorico, QLatin1String(campo)));
            c->SetItems(l.Items);
            c->SetValues(l.Values);
            c->SetDataSource(DSMain);
            c->SetDataField(QLatin1String(campo));
        };
        combo(cbFlTipoInvio, "FlTipoInvio");
        combo(cbFlStato, "FlStato");
    };
    spDimW->move(630, 480);
    ActiveControl = eKInvioT;
}
