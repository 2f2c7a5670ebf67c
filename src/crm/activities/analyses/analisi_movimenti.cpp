#include "crm/activities/analyses/analisi_movimenti.h"

#include "base/errori.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/caselle_crm.h"
#include "crm/activities/views/griglie_crm.h"
#include "crm/activities/views/todo_regole.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/mem_table.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/forms/registro_dialoghi.h"

#include <QLineEdit>
#include <QPushButton>
#include <memory>

std::function<void(TFwlra0017d &, const QString &, const QString &, TDataSet &)> ProcStampaAnalisiMovimenti;

namespace
{

TField *CampoMovimenti(TDataSet *ds, const char *nome)
{
    return ds->FieldByName(QLatin1String(nome));
}

QString TestoMovimenti(TDataSet *ds, const char *nome)
{
    return CampoMovimenti(ds, nome)->AsString().trimmed();
}

int Intero(TDataSet *ds, const char *nome, int vuoto = 0)
{
    TField *f = CampoMovimenti(ds, nome);
    return f->IsNull() ? vuoto : f->AsInteger();
}

TDateTime GiornoMovimenti(TDataSet *ds, const char *nome)
{
    TField *f = CampoMovimenti(ds, nome);
    return f->IsNull() ? 0 : f->AsDateTime();
}

bool UtenteFornitoreMovimenti()
{
    TDMIXCOM *m = DMIXCOM();
    TDataSet *u = m ? m->lkUtenteAttivo() : nullptr;
    return u && u->Active() && u->FindField(QStringLiteral("FlFornitore")) &&
           u->FieldByName(QStringLiteral("FlFornitore"))->AsInteger() == 1;
}

QString AgenteUtente()
{
    TDMIXCOM *m = DMIXCOM();
    TDataSet *u = m ? m->lkUtenteAttivo() : nullptr;
    return u && u->Active() && u->FindField(QStringLiteral("IdAgente"))
               ? u->FieldByName(QStringLiteral("IdAgente"))->AsString().trimmed()
               : QString();
}

} // namespace

TFwlra0017d::TFwlra0017d(QWidget *owner) : TFDBChildPars(owner)
{
    setWindowTitle(QStringLiteral("Analisi/Stampa Movimenti Attività"));
    tXcom0017d = new TXMemTable(this);
    tXcom0017d->setObjectName(QStringLiteral("tXcom0017d"));
    tXcom0017d->SetTableName(QStringLiteral("xcom0017d"));
    DSMain->SetDataSet(tXcom0017d);

    pcPagine = new TKPageControl(this);
    pcPagine->setObjectName(QStringLiteral("pcPagine"));
    pcPagine->setGeometry(8, 8, 940, 470);
    const auto pagina = [&](QWidget *&p, const char *nome, const QString &titolo) {
        p = new QWidget();
        p->setObjectName(QLatin1String(nome));
        pcPagine->addTab(p, titolo);
    };
    pagina(tsSelezioni, "tsSelezioni", QStringLiteral("Selezioni"));
    pagina(tsOpzioni, "tsOpzioni", QStringLiteral("Opzioni"));
    pagina(tsMovimenti, "tsMovimenti", QStringLiteral("Movimenti"));
    XPageControl = pcPagine;

    QWidget *s = tsSelezioni;
    const auto casella = [&](QWidget *p, const char *campo, const QString &etichetta, int x, int y, int l) {
        return CasellaCRM(p, DSMain, campo, etichetta, x, y, l, 130);
    };
    eDaData = casella(s, "DaData", QStringLiteral("da data:"), 10, 10, 90);
    eAData = casella(s, "AData", QStringLiteral("A data:"), 250, 10, 90);
    auto *cbTipoData = new TKComboBox(s);
    cbTipoData->setObjectName(QStringLiteral("cbFlTipoData"));
    cbTipoData->SetStyle(TKComboBox::csDropDownList);
    cbTipoData->setGeometry(600, 10, 150, 22);
    auto *lTipoData = new TKLabel(QStringLiteral("Tipo Data:"), s);
    lTipoData->move(500, 13);
    cbIdContoTp = new TKComboBox(s);
    cbIdContoTp->setObjectName(QStringLiteral("cbIdContoTp"));
    cbIdContoTp->SetStyle(TKComboBox::csDropDownList);
    cbIdContoTp->setGeometry(140, 38, 110, 22);
    auto *lTipo = new TKLabel(QStringLiteral("Tipo Conto:"), s);
    lTipo->move(10, 41);
    lTipo->SetFocusControl(cbIdContoTp);
    // Two columns of criteria below the dates and the kind, each code with its description and,
    // where the criterion has one, its "Selezioni Multiple" button.
    const int colonne[] = {10, 470};
    const auto riga = [](int r) { return 10 + 28 * r; };
    const auto codice = [&](const char *campo, const QString &etichetta, int colonna, int r, int larghezza = 80) {
        return CasellaCRM(s, DSMain, campo, etichetta, colonne[colonna], riga(r), larghezza, 120);
    };
    const auto descrizione = [&](const char *campo, int colonna, int r) {
        return DescrizioneCRM(s, (QStringLiteral("_Ds") + QLatin1String(campo)).toLatin1().constData(),
                              colonne[colonna] + 205, riga(r), 120);
    };
    const auto conDescrizione = [&](const char *campo, const QString &etichetta, int colonna, int r) {
        TKDBEdit *e = codice(campo, etichetta, colonna, r);
        descrizione(campo, colonna, r);
        return e;
    };
    eDaIdConto = conDescrizione("DaIdConto", QStringLiteral("Da Codice:"), 0, 2);
    eAIdConto = conDescrizione("AIdConto", QStringLiteral("A Codice:"), 1, 2);
    eIdDestinazioneDa = codice("IdDestinazioneDa", QStringLiteral("Cod destinazione:"), 0, 3, 50);
    eIdDestinazioneA = codice("IdDestinazioneA", QStringLiteral("Cod destinazione:"), 1, 3, 50);
    conDescrizione("IdOperatore", QStringLiteral("Inserito Da:"), 0, 4);
    conDescrizione("IdOperatore2", QStringLiteral("Destinatari:"), 1, 4);
    eDaIdTipoAttivita = conDescrizione("DaIdTipoAttivita", QStringLiteral("Da Tipo attività:"), 0, 5);
    eAIdTipoAttivita = conDescrizione("AIdTipoAttivita", QStringLiteral("A Tipo attività:"), 1, 5);
    eDaIdAgente = conDescrizione("DaIdAgente", QStringLiteral("Da Codice Agente:"), 0, 6);
    eA_IdAgente = conDescrizione("A_IdAgente", QStringLiteral("A Codice Agente:"), 1, 6);
    conDescrizione("IdGruppo", QStringLiteral("Gruppo Utenti:"), 0, 7);
    conDescrizione("IdGruppoAtt", QStringLiteral("Gruppo Attività:"), 1, 7);
    conDescrizione("IdTipologiaAtt", QStringLiteral("Tipologia Attività:"), 0, 8);
    conDescrizione("IdTipoEsito", QStringLiteral("Codice Esito:"), 1, 8);
    casella(s, "FlStato", QStringLiteral("Stato Attività:"), 10, riga(9), 40);
    casella(s, "FlPriorita", QStringLiteral("Livello Priorità:"), 300, riga(9), 40);
    casella(s, "FlAttivita", QStringLiteral("Tipo Movimetazione:"), 590, riga(9), 40);
    casella(s, "AnnoPra", QStringLiteral("Anno Pratica:"), 10, riga(10), 50);
    CasellaCRM(s, DSMain, "NumeroPra", QStringLiteral("Numero Pratica:"), 215, riga(10), 70, 110);
    conDescrizione("IdNazione", QStringLiteral("Nazione:"), 1, 11);
    conDescrizione("xcomIdFonte", QStringLiteral("Codice Fonte:"), 0, 11);
    conDescrizione("xcomIdStato", QStringLiteral("Stato Anagrafica:"), 0, 12);
    conDescrizione("xcomIdTipologia", QStringLiteral("Codice Tipologia:"), 1, 12);
    conDescrizione("xcomIdValutazione", QStringLiteral("Codice Valutazione:"), 0, 13);
    conDescrizione("xcomIdPriorita", QStringLiteral("Codice Priorita:"), 1, 13);
    conDescrizione("xcomIdPeriodicita", QStringLiteral("Periodicita Visita:"), 0, 14);
    conDescrizione("IdObiettivo", QStringLiteral("Codice Obiettivo:"), 1, 14);
    conDescrizione("IdReparto", QStringLiteral("Reparto:"), 1, 10);

    // The "Selezioni Multiple" buttons, after the description of the criterion each replaces.
    const std::pair<TMultiSelAnalisi, QPoint> posizioni[] = {
        {msAttivita, {0, 5}},    {msFonte, {0, 11}},       {msStato, {0, 12}},      {msTipologia, {1, 12}},
        {msValutazione, {0, 13}}, {msAgente, {0, 6}},      {msPeriodicita, {0, 14}}, {msObiettivi, {1, 14}},
        {msDestinatari, {1, 4}}, {msReparti, {1, 10}}};
    for (const auto &[quale, pos] : posizioni) {
        auto *b = new QPushButton(QStringLiteral("Selezioni Multiple"), s);
        b->setObjectName(QStringLiteral("btMulti") + QLatin1String(DefMultiSelAnalisi(quale).Nome));
        b->setGeometry(colonne[pos.x()] + 330, riga(pos.y()), 125, 22);
        const TMultiSelAnalisi q = quale;
        connect(b, &QPushButton::clicked, this, [this, q] { ProteggiEvento([this, q] { SelezioneMultipla(q); }); });
        btMultiSel[quale] = b;
    }
    ImpostaDescrizioni();

    QWidget *o = tsOpzioni;
    casella(o, "FlStampa", QStringLiteral("Tipo Stampa:"), 10, 10, 40);
    casella(o, "FlOrdina", QStringLiteral("Tipo Ordinamento:"), 10, 38, 40);
    casella(o, "FlNote", QStringLiteral("Stampa Note estese:"), 10, 66, 40);
    casella(o, "FlStSelezioni", QStringLiteral("Stampa Selezioni:"), 10, 94, 40);
    casella(o, "Anno", QStringLiteral("Anno riferimento:"), 10, 122, 50);

    const auto pulsante = [this](const char *nome, const QString &testo, int x) {
        auto *b = new QPushButton(testo, this);
        b->setObjectName(QLatin1String(nome));
        b->setGeometry(x, 486, 120, 25);
        return b;
    };
    btStampa = pulsante("btStampa", QStringLiteral("&Stampa"), 300);
    btExcel = pulsante("btExcel", QStringLiteral("&Excel"), 425);
    btAzzera = pulsante("btAzzera", QStringLiteral("Azzera multiselezioni"), 10);
    btAzzera->setGeometry(10, 486, 160, 25);
    spDimW->move(955, 520);
    btEsegui->move(655, 486);
    btChiudi->move(745, 486);
    connect(btEsegui, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btEseguiClick(); }); });
    connect(btStampa, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btStampaClick(); }); });
    connect(btExcel, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btExcelClick(); }); });
    connect(btAzzera, &QPushButton::clicked, this, [this] { AzzeraMultiSelezioni(); });

    const auto ricercaConto = [this](QObject *, QString &where) {
        const TXCOM_Parametri &par = XCOM_Parametri();
        const bool agente = par.TipoUtente != 0;
        where = CondizioneRicercaContoAnalisi(
            TestoMovimenti(tXcom0017d, "IdContoTp"), par.FlAbilitaDD, par.FlZoomCFD, agente, UtenteFornitoreMovimenti(),
            agente && DMIXCOM() ? DMIXCOM()->Age_FiltroAgenti(QStringLiteral("IdAgente1"), QStringLiteral("IdAgente2"),
                                                             QString())
                                : QString());
    };
    eDaIdConto->OnRicerca = ricercaConto;
    eAIdConto->OnRicerca = ricercaConto;
    const auto ricercaDestinazione = [this](const char *codice) {
        return [this, codice](QObject *, QString &where) {
            const QString conto = TestoMovimenti(tXcom0017d, codice);
            if (conto.isEmpty())
                Abort();
            where = CondizioneRicercaDestinazione(TestoMovimenti(tXcom0017d, "IdContoTp"), conto);
        };
    };
    eIdDestinazioneDa->OnRicerca = ricercaDestinazione("DaIdConto");
    eIdDestinazioneA->OnRicerca = ricercaDestinazione("AIdConto");
    EseguiMultiSel = [](TFDlgMultiSel &d) { return d.exec() == QDialog::Accepted; };
    btStampa->setEnabled(bool(ProcStampaAnalisiMovimenti));
    ActiveControl = eDaData;
}

TFwlra0017d::~TFwlra0017d()
{
    delete FFrameMovAtt;
    DSMain->SetDataSet(nullptr);
}

TParametriMultiSel &TFwlra0017d::ParamMultiSel(TMultiSelAnalisi quale)
{
    TParametriMultiSel *tutti[msNumero] = {&Attivita_Param,    &Fonte_Param,        &Stato_Param,     &Tipologia_Param,
                                           &Valutazione_Param, &Agente_Param,       &Periodicita_Param, &Obiettivi_Param,
                                           &Destinatari_Param, &Reparti_Param};
    return *tutti[quale];
}

void TFwlra0017d::FormCreate()
{
    TFDBChildPars::FormCreate();
    TDMIXCOM *modulo = DMIXCOM();
    if (!modulo || !modulo->Database())
        throw EXError(QStringLiteral("Modulo CRM non disponibile!"));
    modulo->CollegaDataset();
    tXcom0017d->SetDatabase(modulo->Database());
    const TXCOM_Parametri &par = XCOM_Parametri();
    const bool agente = par.TipoUtente != 0;
    eDaIdAgente->kSetReadOnly(agente);
    eA_IdAgente->kSetReadOnly(agente);
    btMultiSel[msAgente]->setVisible(!agente);
    FFrameMovAtt = TXFrame::CreateFrame<TFFGrigliaMov>(tsMovimenti);
    FFrameMovAtt->setGeometry(4, 4, 928, 432);
    AzzeraMultiSelezioni();
    for (QWidget *w : {static_cast<QWidget *>(eIdDestinazioneDa), static_cast<QWidget *>(eIdDestinazioneA)}) {
        w->setVisible(par.FlAbilitaDD);
        if (QWidget *l = tsSelezioni->findChild<QWidget *>(QStringLiteral("l") + w->objectName().mid(1)))
            l->setVisible(par.FlAbilitaDD);
    }
    tXcom0017d->OnNewRecord = [](TDataSet *ds) {
        if (XCOM_Parametri().TipoUtente == 1) {
            const QString a = AgenteUtente();
            CampoMovimenti(ds, "DaIdAgente")->SetAsString(a);
            CampoMovimenti(ds, "A_IdAgente")->SetAsString(a);
        }
    };
    tXcom0017d->Open();
    ImpostaTipiConto();
    if (auto *cb = tsSelezioni->findChild<TKComboBox *>(QStringLiteral("cbFlTipoData"))) {
        const TListaValoriCombo v = ParsaListaValori(XGetListaValori(tXcom0017d, QStringLiteral("FlTipoData")));
        cb->SetItems(v.Items);
        cb->SetValues(v.Values);
        cb->SetDataSource(DSMain);
        cb->SetDataField(QStringLiteral("FlTipoData"));
    }
    CampoMovimenti(tXcom0017d, "IdContoTp")->OnChange = [this](TField *) {
        CampoMovimenti(tXcom0017d, "DaIdConto")->Clear();
        CampoMovimenti(tXcom0017d, "AIdConto")->Clear();
        CampoMovimenti(tXcom0017d, "IdDestinazioneDa")->SetAsInteger(0);
        CampoMovimenti(tXcom0017d, "IdDestinazioneA")->SetAsInteger(0);
    };
    const auto cambio = DSMain->OnDataChange;
    DSMain->OnDataChange = [this, cambio](TDataSource *ds, TField *campo) {
        if (cambio)
            cambio(ds, campo);
        Descrizioni.Aggiorna(DMIXCOM() ? DMIXCOM()->Database() : nullptr, campo);
    };
    Descrizioni.Aggiorna(DMIXCOM() ? DMIXCOM()->Database() : nullptr, nullptr);
    pcPagine->setCurrentWidget(tsSelezioni);
    try {
        eDaData->setFocus();
    } catch (const std::exception &) {
    }
}

void TFwlra0017d::ImpostaDescrizioni()
{
    const auto box = [this](const char *campo) {
        return tsSelezioni->findChild<QLineEdit *>(QStringLiteral("_Ds") + QLatin1String(campo));
    };
    TDataSet *t = tXcom0017d;
    const auto conto = [this, t, box](const char *campo, const char *destinazione) {
        Descrizioni.Aggiungi(box(campo),
                             {QStringLiteral("IdContoTp"), QLatin1String(campo), QLatin1String(destinazione)},
                             [t, campo, destinazione] {
                                 if (!t->Active())
                                     return QString();
                                 return SQLDescrizioneConto(TestoMovimenti(t, "IdContoTp"), TestoMovimenti(t, campo),
                                                            XCOM_Parametri().FlAbilitaDD ? Intero(t, destinazione) : 0);
                             });
    };
    conto("DaIdConto", "IdDestinazioneDa");
    conto("AIdConto", "IdDestinazioneA");
    Descrizioni.Aggiungi(box("IdOperatore2"), {QStringLiteral("IdOperatore2"), QStringLiteral("FlTipo")}, [t] {
        return t->Active() ? SQLDescrizioneUtenteRisorsa(Intero(t, "FlTipo"), Intero(t, "IdOperatore2")) : QString();
    });
    struct TCodice {
        const char *Campo, *Tabella, *Chiave, *Descrizione;
        bool Numerico;
    };
    static const TCodice codici[] = {
        {"IdOperatore", "xcom_Utenti", "IdOperatore", "DsOperatore", true},
        {"IdGruppo", "xcom_GruppiUtenti", "IdGruppo", "DsGruppo", false},
        {"DaIdTipoAttivita", "xcom_TipoAttivita", "IdTipoAttivita", "DsTipoAttivita", false},
        {"AIdTipoAttivita", "xcom_TipoAttivita", "IdTipoAttivita", "DsTipoAttivita", false},
        {"DaIdAgente", "Agenti", "IdAgente", "DsAgente", false},
        {"A_IdAgente", "Agenti", "IdAgente", "DsAgente", false},
        {"IdGruppoAtt", "xcom_GruppiAttivita", "IdGruppo", "DsGruppo", false},
        {"IdTipologiaAtt", "xcom_TipologiaAtt", "IdTipologiaAtt", "DsTipologiaAtt", true},
        {"IdTipoEsito", "xcom_Esiti", "IdTipoEsito", "DsEsito", false},
        {"IdNazione", "Nazioni", "IdNazione", "Descrizione", false},
        {"xcomIdFonte", "xcom_FontiAcq", "IdFonte", "DsFonte", false},
        {"xcomIdStato", "xcom_StatoAnagr", "IdStato", "DsStato", true},
        {"xcomIdTipologia", "xcom_TipoAnagrafica", "IdTipologia", "DsTipologia", false},
        {"xcomIdValutazione", "xcom_TipoValutazione", "IdValutazione", "DsValutazione", false},
        {"xcomIdPriorita", "xcom_TipoPriorita", "IdPriorita", "DsPriorita", false},
        {"xcomIdPeriodicita", "xcom_TipoPeriodicita", "IdPeriodicita", "DsPeriodicita", false},
        {"IdObiettivo", "xcom_Obiettivi", "IdObiettivo", "DsObiettivo", true},
        {"IdReparto", "xcom_Reparti", "IdReparto", "DsReparto", false},
    };
    for (const TCodice &c : codici)
        Descrizioni.AggiungiCodice(box(c.Campo), t, c.Campo, c.Tabella, c.Chiave, c.Descrizione, c.Numerico);
}

void TFwlra0017d::ImpostaTipiConto()
{
    const TListaValoriCombo tutti = ParsaListaValori(XGetListaValori(tXcom0017d, QStringLiteral("IdContoTp")));
    const QStringList ammessi =
        TipiContoToDo(tutti.Values, XCOM_Parametri().TipoUtente != 0, UtenteFornitoreMovimenti(), XCOM_Parametri().VersioneKP7);
    TListaValoriCombo v;
    for (int i = 0; i < tutti.Values.size(); ++i)
        if (ammessi.contains(tutti.Values[i])) {
            v.Items << tutti.Items.value(i);
            v.Values << tutti.Values[i];
        }
    cbIdContoTp->SetItems(v.Items);
    cbIdContoTp->SetValues(v.Values);
    cbIdContoTp->SetDataSource(DSMain);
    cbIdContoTp->SetDataField(QStringLiteral("IdContoTp"));
}

void TFwlra0017d::InitForm(const QString &IdContoTp, const QString &IdConto, int IdDestinazione)
{
    if (!tXcom0017d->Active())
        return;
    CampoMovimenti(tXcom0017d, "IdContoTp")->SetAsString(IdContoTp);
    CampoMovimenti(tXcom0017d, "DaIdConto")->SetAsString(IdConto);
    CampoMovimenti(tXcom0017d, "AIdConto")->SetAsString(IdConto);
    CampoMovimenti(tXcom0017d, "IdDestinazioneDa")->SetAsInteger(IdDestinazione);
    CampoMovimenti(tXcom0017d, "IdDestinazioneA")->SetAsInteger(IdDestinazione);
}

void TFwlra0017d::InitForm(const QString &IdContoTp, const QString &IdConto, const QString &IdDestinazione)
{
    InitForm(IdContoTp, IdConto, IdDestinazione.trimmed().toInt());
}

TParametriAnalisiMov TFwlra0017d::Parametri() const
{
    TDataSet *t = tXcom0017d;
    TParametriAnalisiMov p;
    p.DaData = GiornoMovimenti(t, "DaData");
    p.AData = GiornoMovimenti(t, "AData");
    p.FlTipoData = Intero(t, "FlTipoData");
    p.IdContoTp = TestoMovimenti(t, "IdContoTp");
    if (p.IdContoTp.isEmpty())
        p.IdContoTp = QStringLiteral("ZZ");
    p.DaIdConto = TestoMovimenti(t, "DaIdConto");
    p.AIdConto = TestoMovimenti(t, "AIdConto");
    p.IdDestinazioneDa = Intero(t, "IdDestinazioneDa");
    p.IdDestinazioneA = Intero(t, "IdDestinazioneA");
    p.FlStato = Intero(t, "FlStato", -1);
    p.IdOperatore = Intero(t, "IdOperatore");
    p.IdOperatore2 = Intero(t, "IdOperatore2");
    p.IdGruppo = TestoMovimenti(t, "IdGruppo");
    p.DaIdTipoAttivita = TestoMovimenti(t, "DaIdTipoAttivita");
    p.AIdTipoAttivita = TestoMovimenti(t, "AIdTipoAttivita");
    p.DaIdAgente = TestoMovimenti(t, "DaIdAgente");
    p.A_IdAgente = TestoMovimenti(t, "A_IdAgente");
    p.AnnoPra = Intero(t, "AnnoPra");
    p.NumeroPra = Intero(t, "NumeroPra");
    p.FlPriorita = Intero(t, "FlPriorita", -1);
    p.IdGruppoAtt = TestoMovimenti(t, "IdGruppoAtt");
    p.IdTipologiaAtt = Intero(t, "IdTipologiaAtt");
    p.FlAttivita = Intero(t, "FlAttivita", -1);
    p.IdTipoEsito = TestoMovimenti(t, "IdTipoEsito");
    p.IdNazione = TestoMovimenti(t, "IdNazione");
    p.xcomIdFonte = TestoMovimenti(t, "xcomIdFonte");
    p.xcomIdTipologia = TestoMovimenti(t, "xcomIdTipologia");
    p.xcomIdValutazione = TestoMovimenti(t, "xcomIdValutazione");
    p.xcomIdPriorita = TestoMovimenti(t, "xcomIdPriorita");
    p.xcomIdPeriodicita = TestoMovimenti(t, "xcomIdPeriodicita");
    p.xcomIdStato = Intero(t, "xcomIdStato");
    p.IdObiettivo = Intero(t, "IdObiettivo");
    p.IdReparto = TestoMovimenti(t, "IdReparto");
    p.FlStampa = Intero(t, "FlStampa");
    p.FlOrdina = Intero(t, "FlOrdina");
    const auto lista = [](const TParametriMultiSel &m) {
        return m.NumElementiSelezione > 0 ? m.ListaElementiSelezione : QString();
    };
    p.ListaAttivita = lista(Attivita_Param);
    p.ListaFonte = lista(Fonte_Param);
    p.ListaStato = lista(Stato_Param);
    p.ListaTipologia = lista(Tipologia_Param);
    p.ListaValutazione = lista(Valutazione_Param);
    p.ListaAgente = lista(Agente_Param);
    p.ListaPeriodicita = lista(Periodicita_Param);
    p.ListaObiettivi = lista(Obiettivi_Param);
    p.ListaDestinatari = lista(Destinatari_Param);
    p.ListaReparti = lista(Reparti_Param);
    p.Agente = XCOM_Parametri().TipoUtente != 0;
    p.Fornitore = UtenteFornitoreMovimenti();
    if (p.Agente && DMIXCOM())
        p.FiltroAgenti =
            DMIXCOM()->Age_FiltroAgenti(QStringLiteral("T.IdAgente1"), QStringLiteral("T.IdAgente2"), QStringLiteral("AND"));
    return p;
}

void TFwlra0017d::CostruisciCondizione()
{
    tXcom0017d->UpdateRecord();
    TParametriAnalisiMov p = Parametri();
    NormalizzaParametriAnalisiMov(p);
    // The changes stay for the runs that follow, as the user sees them.
    if (p.FlOrdina != Intero(tXcom0017d, "FlOrdina"))
        CampoMovimenti(tXcom0017d, "FlOrdina")->SetAsInteger(p.FlOrdina);
    if (p.FlStato != Intero(tXcom0017d, "FlStato", -1))
        CampoMovimenti(tXcom0017d, "FlStato")->SetAsInteger(p.FlStato);
    TXDatabase *db = DMIXCOM() ? DMIXCOM()->Database() : nullptr;
    W = CondizioneAnalisiMov(p, db ? db->TipoDataBase() : tdbSQLServer);
    OrdineAnalisiMov(p.FlOrdina, p.FlTipoData, O);
}

void TFwlra0017d::btEseguiClick()
{
    CostruisciCondizione();
    TXClientDataSet *q = FFrameMovAtt->qRicerca;
    q->Close();
    q->ImpostaSQL(W, O);
    q->Open();
    pcPagine->setCurrentWidget(tsMovimenti);
}

void TFwlra0017d::btExcelClick()
{
    CostruisciCondizione();
    if (TDMIXCOM *m = DMIXCOM())
        m->MOV_ExportMovimenti(W, O);
}

void TFwlra0017d::btStampaClick()
{
    if (!ProcStampaAnalisiMovimenti)
        return;
    CostruisciCondizione();
    ProcStampaAnalisiMovimenti(*this, W, O, *tXcom0017d);
}

void TFwlra0017d::SelezioneMultipla(TMultiSelAnalisi quale)
{
    TParametriMultiSel &p = ParamMultiSel(quale);
    std::unique_ptr<TFDlgMultiSel> d(CreaDialogo<TFDlgMultiSel>(this));
    // The codes chosen before only tick the rows again: the list starts empty.
    d->InitParametri(p);
    PreparaMultiSelAnalisi(quale, p);
    d->InitForm(p);
    if (!EseguiMultiSel(*d) || !d->GetListaElementi(p))
        return;
    const TDefMultiSelAnalisi &def = DefMultiSelAnalisi(quale);
    for (const char *nome : def.Campi) {
        if (!nome)
            continue;
        TField *f = CampoMovimenti(tXcom0017d, nome);
        if (f->DataType() == ftString || f->DataType() == ftWideString)
            f->Clear();
        else
            f->SetAsInteger(0);
    }
}

void TFwlra0017d::AzzeraMultiSelezioni()
{
    for (int i = 0; i < msNumero; ++i) {
        TParametriMultiSel &p = ParamMultiSel(TMultiSelAnalisi(i));
        p.NumElementiSelezione = 0;
        p.ListaElementiSelezione.clear();
    }
}

void TFwlra0017d::FormClose()
{
    delete FFrameMovAtt;
    FFrameMovAtt = nullptr;
    TFDBChildPars::FormClose();
}
