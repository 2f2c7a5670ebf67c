/*
 * Builds the selection wizard for accounts or leads and runs the job chosen by its mode: send
 * list, print or visit tour. The controls edit one record in the memory table tPars, and the
 * multiple choices are kept beside it in MultiSel; CostruisciWhere turns both into the condition
 * that the jobs receive. The constructor creates the pages, FormCreate opens the record and
 * applies the user's limits, and InitForm then sets the mode. FormCreate hides both job panels, so
 * InitForm has to come after it.
 */
#include "crm/lists/selection/selezione_anagrafiche_form.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "context/servizi_registri.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/caselle_crm.h"
#include "crm/lists/selection/dlg_selezioni_salvate.h"
#include "crm/lists/selection/esecuzione_selezione.h"
#include "crm/lists/selection/regole_codifiche.h"
#include "crm/lists/selection/selezioni_salvate.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/mem_table.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "data/xdataset.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/forms/multi_sel.h"
#include "ui/forms/registro_dialoghi.h"

#include <QCloseEvent>
#include <QPushButton>
#include <memory>

namespace
{
// The layout grid: a box stands kColonna to the right of its label's start, and rows are kRiga
// apart.
constexpr int kColonna = 130;
constexpr int kRiga = 28;

// Prefers the company connection and falls back to the CRM module's. The result is null when
// neither exists, so users of tPars->Database() test it first.
TXDatabase *DatabaseSelezione()
{
    if (DMIBase && DMIBase->DatabaseAzienda())
        return DMIBase->DatabaseAzienda();
    return DMIXCOM() ? DMIXCOM()->Database() : nullptr;
}

// Fields listed here become check boxes storing 1 or 0; Campo decides between a combo and an edit
// box for the others.
bool CasellaSpunta(const QString &campo)
{
    static const QStringList c{"FlClienti", "FlClientiProv", "FlFornitori", "FlFornitoriProv", "FlConcorrenza"};
    return c.contains(campo, Qt::CaseInsensitive);
}

// A missing module, a closed table or an absent column all read as empty text, so a test such as
// FlFornitore = "1" simply fails.
QString ValoreUtente(const char *campo)
{
    TDMIXCOM *m = DMIXCOM();
    TXMemTable *u = m ? m->lkUtenteAttivo() : nullptr;
    TField *f = u && u->Active() ? u->FindField(QLatin1String(campo)) : nullptr;
    return f ? f->AsString() : QString();
}
} // namespace

// The one shared set of jobs, created on first use. The form calls the print and the visit tour
// through it and must test each entry before the call, since an entry may be empty.
TLavoriSelezione &LavoriSelezione()
{
    static TLavoriSelezione l;
    return l;
}

// The order matters: the parameter record and its dictionary come before CreaPagine, because Campo
// asks them which fields exist and which have a list of values.
TFSelezioneAnagrafiche::TFSelezioneAnagrafiche(TTipoSelezione tipo, QWidget *owner) : TFDBChildPars(owner), Tipo(tipo)
{
    setWindowTitle(tipo == TTipoSelezione::Conti ? QStringLiteral("Stampa Anagrafica Clienti")
                                                 : QStringLiteral("Stampa Anagrafica Lead"));
    tPars = new TXMemTable(this);
    // The object name is also used as the table name on the next line, so it selects the
    // dictionary description of the record: changing it changes the fields the wizard offers.
    tPars->setObjectName(tipo == TTipoSelezione::Conti ? QStringLiteral("xcom0022d") : QStringLiteral("xcom0030d"));
    tPars->SetTableName(tPars->objectName());
    tPars->SetDatabase(DatabaseSelezione());
    try {
        tPars->CaricaDizionario();
    } catch (const std::exception &) {
        // The opening tells why the descriptor cannot be read.
    }
    DSMain->SetDataSet(tPars);
    // Fills the defaults each time a record is appended, which FormCreate does when the table is
    // empty.
    tPars->OnNewRecord = [this](TDataSet *ds) {
        const TXCOM_Parametri &p = XCOM_Parametri();
        FlLaser = p.StEtichetteCF == 0;
        // The site's number of label bands is forced into 1 to 3: a setting of 0 gives 1 and a
        // setting of 5 gives 3.
        ds->FieldByName(QStringLiteral("NumBande"))->SetAsInteger(std::clamp(p.NumBandeCF, 1, 3));
        ds->FieldByName(QStringLiteral("NumEtichette"))->SetAsInteger(1);
        // The language bounds start at the lowest and highest language of the company.
        if (TXDatabase *db = tPars->Database()) {
            try {
                const QVariant min = db->ValoreSQL(QStringLiteral("SELECT MIN(IdLingua) FROM Lingue"));
                const QVariant max = db->ValoreSQL(QStringLiteral("SELECT MAX(IdLingua) FROM Lingue"));
                // MIN and MAX over an empty table give a null, which must not become language 0 as
                // a bound.
                if (!min.isNull() && min.isValid())
                    ds->FieldByName(QStringLiteral("IdLinguaDa"))->SetAsInteger(min.toInt());
                if (!max.isNull() && max.isValid())
                    ds->FieldByName(QStringLiteral("IdLinguaA"))->SetAsInteger(max.toInt());
            } catch (const std::exception &) {
                // Without a language table the bounds stay empty and limit nothing.
            }
        }
    };
    CreaPagine();

    btLeggiSel = new QPushButton(QStringLiteral("Leggi Selez."), this);
    btLeggiSel->setObjectName(QStringLiteral("btLeggiSel"));
    btSalvaSel = new QPushButton(QStringLiteral("Salva Selez."), this);
    btSalvaSel->setObjectName(QStringLiteral("btSalvaSel"));
    btAzzeraMulti = new QPushButton(QStringLiteral("Azzera multiselezioni"), this);
    btAzzeraMulti->setObjectName(QStringLiteral("btAzzeraMulti"));
    spDimW->move(760, 470);
    btLeggiSel->setGeometry(8, 436, 100, 25);
    btSalvaSel->setGeometry(112, 436, 100, 25);
    btAzzeraMulti->setGeometry(216, 436, 150, 25);
    // The right-hand buttons are placed from the corner marker: with it at 760, btEsegui stands at
    // 574 and btChiudi at 667, each slot being 85 wide with a gap of 8.
    btEsegui->move(spDimW->x() - 2 * 85 - 16, 436);
    btChiudi->move(spDimW->x() - 85 - 8, 436);
    // The handlers can throw, either EXError or Abort, and Qt does not support exceptions leaving
    // a slot, hence the ProteggiEvento wrapper.
    connect(btEsegui, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btEseguiClick(); }); });
    connect(btLeggiSel, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { LeggiSelezione(); }); });
    connect(btSalvaSel, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { SalvaSelezione(); }); });
    connect(btAzzeraMulti, &QPushButton::clicked, this, [this] { AzzeraMultiSelezioni(); });
    ActiveControl = Controllo(QStringLiteral("IdContoDa"));
}

// The record is detached while the form's members are still whole, because tPars is a child object
// that is destroyed later, with the base class.
TFSelezioneAnagrafiche::~TFSelezioneAnagrafiche() { DSMain->SetDataSet(nullptr); }

// Creates the control that suits the field, binds it to DSMain and files it under the field's
// name. The result is null when the loaded dictionary lacks the field, so callers must accept a
// null. When no dictionary could be loaded the test is skipped and the control is made anyway.
QWidget *TFSelezioneAnagrafiche::Campo(QWidget *pagina, const char *campo, const QString &etichetta, int x, int y,
                                       int larghezza)
{
    const QString nome = QLatin1String(campo);
    // The lead wizard's record lacks some of the account wizard's fields.
    if (tPars->TabellaDef() && !tPars->TabellaDef()->GetCampo(nome))
        return nullptr;
    QWidget *w = nullptr;
    if (CasellaSpunta(nome)) {
        auto *c = new TKDBCheckBox(pagina);
        c->setObjectName(QStringLiteral("cb") + nome);
        c->setText(etichetta);
        c->SetDataSource(DSMain);
        c->SetDataField(nome);
        c->SetValueChecked(QStringLiteral("1"));
        c->SetValueUnchecked(QStringLiteral("0"));
        c->setGeometry(x, y, larghezza, 22);
        w = c;
    } else {
        // A field whose list of values cannot be read keeps an empty list here and so falls
        // through to the plain edit box.
        TListaValoriCombo valori;
        try {
            valori = ParsaListaValori(XGetListaValori(tPars, nome));
        } catch (const std::exception &) {
        }
        if (!valori.Values.isEmpty()) {
            auto *c = new TKComboBox(pagina);
            c->setObjectName(QStringLiteral("cb") + nome);
            c->SetStyle(TKComboBox::csDropDownList);
            c->setGeometry(x + kColonna, y, larghezza, 22);
            auto *l = new TKLabel(etichetta, pagina);
            // The label is named "l" plus the field name; FormCreate finds labels by such names to
            // change or hide them.
            l->setObjectName(QStringLiteral("l") + nome);
            l->move(x, y + 3);
            l->SetFocusControl(c);
            c->SetItems(valori.Items);
            c->SetValues(valori.Values);
            c->SetDataSource(DSMain);
            c->SetDataField(nome);
            w = c;
        } else {
            // An empty caption reserves no label column, so the box starts at x itself.
            w = CasellaCRM(pagina, DSMain, campo, etichetta, x, y, larghezza, etichetta.isEmpty() ? 0 : kColonna);
        }
    }
    // The key is lower-cased, so the spelling of the field's name in the calls does not matter to
    // later lookups.
    FControlli.insert(nome.toLower(), w);
    return w;
}

// Adds the "..." button that opens the multiple choice of one subject. The lead wizard gets no
// button for subjects whose settings do not admit leads.
void TFSelezioneAnagrafiche::Multi(QWidget *pagina, TSoggettoMultiSel s, int x, int y)
{
    if (Tipo == TTipoSelezione::Lead && !ImpostazioniMultiSel()[s].Lead)
        return;
    auto *b = new QPushButton(QStringLiteral("..."), pagina);
    b->setObjectName(QStringLiteral("btMulti%1").arg(int(s)));
    b->setToolTip(QStringLiteral("Selezioni Multiple"));
    b->setGeometry(x, y, 26, 22);
    connect(b, &QPushButton::clicked, this, [this, s] { ProteggiEvento([this, s] { MultiSelezione(s); }); });
    FMulti.insert(s, b);
}

// Lays out the five pages by hand. Since Campo leaves out fields the record lacks, a missing field
// leaves a gap and does not shift the rows below it.
void TFSelezioneAnagrafiche::CreaPagine()
{
    pcPagine = new TKPageControl(this);
    pcPagine->setObjectName(QStringLiteral("pcPagine"));
    pcPagine->setGeometry(4, 4, 752, 426);
    const auto pagina = [this](const char *titolo) {
        auto *p = new QWidget;
        p->setObjectName(QStringLiteral("ts") + QString::fromUtf8(titolo).remove(QLatin1Char(' ')).remove(QLatin1Char('-')));
        pcPagine->addTab(p, QString::fromUtf8(titolo));
        return p;
    };
    // Puts the two bounds of a range on one row. With a box width of 90 the first box spans 138 to
    // 228 and the "a:" label starts at 236.
    const auto intervallo = [this](QWidget *p, const char *da, const char *a, const QString &etichetta, int y, int l) {
        Campo(p, da, etichetta, 8, y, l);
        Campo(p, a, QStringLiteral("a:"), 8 + kColonna + l + 8, y, l);
    };

    QWidget *base = pagina("Dati Base");
    int y = 8;
    Campo(base, "FlClienti", QStringLiteral("Clienti"), 8, y, 110);
    Campo(base, "FlClientiProv", QStringLiteral("Clienti Provvisori"), 124, y, 140);
    Campo(base, "FlFornitori", QStringLiteral("Fornitori"), 270, y, 110);
    Campo(base, "FlFornitoriProv", QStringLiteral("Includi Fornitori Provvisori"), 386, y, 200);
    y += kRiga;
    intervallo(base, "IdContoDa", "IdContoA", QStringLiteral("Da codice:"), y, 90);
    // From here on y += kRiga inside a call moves down first and passes the new row, so the order
    // of these calls is the order on the page.
    intervallo(base, "RagioneDa", "RagioneA", QStringLiteral("Da ragione sociale:"), y += kRiga, 200);
    Campo(base, "RagioneSociale", QStringLiteral("Ragione sociale:"), 8, y += kRiga, 300);
    intervallo(base, "DaData", "AData", QStringLiteral("Codici creati fra il:"), y += kRiga, 90);
    if (Tipo == TTipoSelezione::Conti) {
        intervallo(base, "IdMastroDa", "IdMastroA", QStringLiteral("Da mastro:"), y += kRiga, 90);
        Campo(base, "FlDestinazioni", QStringLiteral("Destinazioni:"), 8, y += kRiga, 180);
    }
    y += kRiga + 6;
    // The fields of a job sit in a panel of their own, so a mode can show or hide them together;
    // their coordinates count from the panel's corner.
    pnListaInvio = new QWidget(base);
    pnListaInvio->setObjectName(QStringLiteral("pnListaInvio"));
    pnListaInvio->setGeometry(0, y, 740, 3 * kRiga);
    Campo(pnListaInvio, "IdLista", QStringLiteral("Codice lista:"), 8, 0, 180);
    Campo(pnListaInvio, "DsLista", QStringLiteral("Descrizione lista:"), 8, kRiga, 360);
    Campo(pnListaInvio, "FlContatti", QStringLiteral("Gestione Contatti:"), 8, 2 * kRiga, 200);
    Campo(pnListaInvio, "xcomIdTipologiaCon", QStringLiteral("Tipologia Contatto:"), 380, 2 * kRiga, 90);
    // The account wizard reused in another mode keeps the earlier mode's panel in view: its print
    // panel stands below the send list's, with the competitor box beside the label numbers. The
    // lead wizard shows one panel at a time, both just below the creation dates.
    const bool conti = Tipo == TTipoSelezione::Conti;
    // For accounts y is 210 here, so the send list panel covers 210 to 294 and the print panel
    // starts at 298. For leads, without the two account rows, y is 154 and both panels start
    // there.
    const int yStampa = conti ? y + 3 * kRiga + 4 : y;
    pnStampa = new QWidget(base);
    pnStampa->setObjectName(QStringLiteral("pnStampa"));
    pnStampa->setGeometry(0, yStampa, 740, 3 * kRiga);
    Campo(pnStampa, "FlFormato", QStringLiteral("Formato stampa:"), 8, 0, 240);
    Campo(pnStampa, "FlOrdinamento", QStringLiteral("Ordinamento:"), 8, kRiga, 240);
    Campo(pnStampa, "NumBande", QStringLiteral("N. bande:"), 8, 2 * kRiga, 40);
    Campo(pnStampa, "NumEtichette", QStringLiteral("N. etichette:"), 200, 2 * kRiga, 60);
    // The box is a child of the page and not of the print panel, so it has to be shown and hidden
    // on its own. The pointer stays null when the record has no such field, as the cast passes a
    // null through.
    cbConcorrenza = qobject_cast<TKDBCheckBox *>(
        conti ? Campo(base, "FlConcorrenza", QStringLiteral("Stampa Dati Concorrenza"), 420, yStampa + 2 * kRiga, 220)
              : Campo(base, "FlConcorrenza", QStringLiteral("Stampa Dati Concorrenza"), 8, y + 3 * kRiga + 4, 220));

    QWidget *crm = pagina("Dati CRM");
    // A code box with its multiple choice button: the box ends at 228 and the button starts at
    // 234.
    const auto codiceMulti = [this, crm](const char *campo, const QString &etichetta, TSoggettoMultiSel s, int y2) {
        Campo(crm, campo, etichetta, 8, y2, 90);
        Multi(crm, s, 8 + kColonna + 96, y2);
    };
    y = 8;
    codiceMulti("xcomIdFonte", QStringLiteral("Fonte acquisizione:"), smFonte, y);
    codiceMulti("xcomIdStato", QStringLiteral("Stato anagrafica:"), smStato, y += kRiga);
    codiceMulti("xcomIdTipologia", QStringLiteral("Tipologia:"), smTipologia, y += kRiga);
    codiceMulti("xcomIdValutazione", QStringLiteral("Valutazione:"), smValutazione, y += kRiga);
    codiceMulti("xcomIdPriorita", QStringLiteral("Priorità:"), smPriorita, y += kRiga);
    codiceMulti("xcomIdPeriodicita", QStringLiteral("Periodicità visite:"), smPeriodicita, y += kRiga);
    codiceMulti("xcomFattAnnuo", QStringLiteral("Classe fatturato:"), smClasseFatt, y += kRiga);
    codiceMulti("xcomNumDip", QStringLiteral("Numero dipendenti:"), smNumeroDip, y += kRiga);
    Campo(crm, "xcomPrivacy", QStringLiteral("Privacy:"), 8, y += kRiga, 160);
    for (int n = 1; n <= 5; ++n) {
        // The byte array keeps the name alive for the call, as Campo takes a plain character
        // pointer.
        const QByteArray campo = QStringLiteral("xcomIdCodifica%1").arg(n).toLatin1();
        Campo(crm, campo.constData(), QStringLiteral("Codifica %1:").arg(n), 380, 8 + (n - 1) * kRiga, 90);
        // Relies on the five coding subjects being consecutive in the enumeration: field 3 takes
        // smCodifica1 + 2. Inserting a value between them would open the wrong list.
        Multi(crm, static_cast<TSoggettoMultiSel>(smCodifica1 + n - 1), 380 + kColonna + 96, 8 + (n - 1) * kRiga);
    }

    QWidget *crm1 = pagina("Dati CRM-1");
    for (int n = 1; n <= 5; ++n) {
        const QByteArray campo = QStringLiteral("xcomFlag%1").arg(n).toLatin1();
        Campo(crm1, campo.constData(), QStringLiteral("Flag %1:").arg(n), 8, 8 + (n - 1) * kRiga, 110);
    }
    // Pairs each competition field with its caption and its multiple choice subject, so a new row
    // here adds both the box and the button.
    const std::tuple<const char *, const char *, TSoggettoMultiSel> concorrenza[] = {
        {"IdFamiglia", "Famiglia:", smFamiglie}, {"IdProdotto", "Prodotto:", smProdotti},
        {"IdConcorrente", "Concorrente:", smConcorrenti}, {"IdAssociazione", "Associazione:", smAssociazioni},
        {"IdInformazione", "Informazione:", smInformazioni}};
    y = 8;
    for (const auto &[campo, etichetta, s] : concorrenza) {
        Campo(crm1, campo, QString::fromUtf8(etichetta), 300, y, 160);
        Multi(crm1, s, 300 + kColonna + 166, y);
        y += kRiga;
    }
    Campo(crm1, "xcomFlBloccata", QStringLiteral("Stato Anagrafica:"), 300, y, 160);
    Campo(crm1, "xcomFlMail", QStringLiteral("Abilitazione Mailing:"), 8, 160, 110);
    Campo(crm1, "xcomFlFax", QStringLiteral("Abilitazione Faxing:"), 8, 160 + kRiga, 110);
    Campo(crm1, "xcomFlTeleM", QStringLiteral("Telemarketing:"), 8, 160 + 2 * kRiga, 110);
    Campo(crm1, "xcomFlSms", QStringLiteral("Abilitazione Sms:"), 8, 160 + 3 * kRiga, 110);

    QWidget *sel1 = pagina("Selezioni-1");
    // NumSoggettiMultiSel, the count of the subjects, stands for "no multiple choice" and gives a
    // range without a button. Otherwise the button is placed at 412, past the second box, which
    // ends at 396.
    const auto intervalloMulti = [&](QWidget *p, const char *da, const char *a, const QString &et, int y2, TSoggettoMultiSel s) {
        intervallo(p, da, a, et, y2, 60);
        if (s != NumSoggettiMultiSel)
            Multi(p, s, 8 + 2 * kColonna + 2 * 60 + 24, y2);
    };
    y = 8;
    Campo(sel1, "Localita", QStringLiteral("Località:"), 8, y, 240);
    intervalloMulti(sel1, "IdNazioneDa", "IdNazioneA", QStringLiteral("Da nazione:"), y += kRiga, NumSoggettiMultiSel);
    intervalloMulti(sel1, "IdDivisaDa", "IdDivisaA", QStringLiteral("Da divisa:"), y += kRiga, NumSoggettiMultiSel);
    intervalloMulti(sel1, "IdAttivitaDa", "IdAttivitaA", QStringLiteral("Da attività:"), y += kRiga, smAttivita);
    intervalloMulti(sel1, "IdAgente1Da", "IdAgente1A", QStringLiteral("Da agente 1:"), y += kRiga, smAgente1);
    intervalloMulti(sel1, "IdAgente2Da", "IdAgente2A", QStringLiteral("Da agente 2:"), y += kRiga, smAgente2);
    intervalloMulti(sel1, "IdListinoDa", "IdListinoA", QStringLiteral("Da listino:"), y += kRiga, NumSoggettiMultiSel);
    intervalloMulti(sel1, "IdGruppoDa", "IdGruppoA", QStringLiteral("Da gruppo societario:"), y += kRiga, smGruppo);
    intervalloMulti(sel1, "IdLinguaDa", "IdLinguaA", QStringLiteral("Da lingua:"), y += kRiga, NumSoggettiMultiSel);

    QWidget *sel2 = pagina("Selezioni-2");
    y = 8;
    intervalloMulti(sel2, "IdZonaDa", "IdZonaA", QStringLiteral("Da zona:"), y, smZona);
    intervalloMulti(sel2, "IdSpedizioneDa", "IdSpedizioneA", QStringLiteral("Da vettore:"), y += kRiga, NumSoggettiMultiSel);
    intervalloMulti(sel2, "IdPagamentoDa", "IdPagamentoA", QStringLiteral("Da pagamento:"), y += kRiga, NumSoggettiMultiSel);
    intervalloMulti(sel2, "IdProvinciaDa", "IdProvinciaA", QStringLiteral("Da provincia:"), y += kRiga, NumSoggettiMultiSel);
}

// Opens the parameter record, then applies captions and user limits to controls the constructor
// has already made.
void TFSelezioneAnagrafiche::FormCreate()
{
    TFDBChildPars::FormCreate();
    if (TDMIXCOM *m = DMIXCOM(); m && m->Database())
        m->CollegaDataset();
    if (!tPars->Active())
        tPars->Open();
    // Appending runs OnNewRecord, which sets the defaults. A table that already holds a row keeps
    // it, so the wizard works on a single record.
    if (tPars->IsEmpty())
        tPars->Append();
    pcPagine->setCurrentIndex(0);
    pnListaInvio->hide();
    pnStampa->hide();
    if (cbConcorrenza)
        cbConcorrenza->setVisible(Tipo == TTipoSelezione::Lead);

    // The captions of the free fields come from the site's parameters and replace the numbered
    // ones given in CreaPagine. A label that was not created is passed over.
    const TXCOM_Parametri &p = XCOM_Parametri();
    const QString etiche[5] = {p.Etiche1, p.Etiche2, p.Etiche3, p.Etiche4, p.Etiche5};
    const QString flag[5] = {p.EticheFl1, p.EticheFl2, p.EticheFl3, p.EticheFl4, p.EticheFl5};
    for (int n = 1; n <= 5; ++n) {
        if (auto *l = findChild<TKLabel *>(QStringLiteral("lxcomIdCodifica%1").arg(n)))
            l->setText(etiche[n - 1]);
        if (auto *l = findChild<TKLabel *>(QStringLiteral("lxcomFlag%1").arg(n)))
            l->setText(flag[n - 1]);
    }

    // Clears the supplier flags as well as hiding their boxes: a hidden flag left at 1 would still
    // reach the condition, which reads the record and not the controls.
    const auto nascondiFornitori = [this] {
        for (const char *c : {"FlFornitori", "FlFornitoriProv"}) {
            if (TField *f = tPars->FindField(QLatin1String(c)))
                f->SetAsInteger(0);
            if (QWidget *w = Controllo(QLatin1String(c)))
                w->hide();
        }
    };
    if (Tipo == TTipoSelezione::Conti) {
        // User types 1 and 2 are the agents, as in CostruisciWhere. Both bounds of agent 1 become
        // the user's own code and the four agent boxes are locked, so the range cannot be widened
        // by hand.
        if (p.TipoUtente == 1 || p.TipoUtente == 2) {
            const QString agente = ValoreUtente("IdAgente");
            for (const char *c : {"IdAgente1Da", "IdAgente1A", "IdAgente2Da", "IdAgente2A"})
                if (auto *e = qobject_cast<TKDBEdit *>(Controllo(QLatin1String(c))))
                    e->kSetReadOnly(true);
            tPars->FieldByName(QStringLiteral("IdAgente1Da"))->SetAsString(agente);
            tPars->FieldByName(QStringLiteral("IdAgente1A"))->SetAsString(agente);
            nascondiFornitori();
        }
        // A user marked as a supplier also loses the supplier choices, whatever the user type.
        if (ValoreUtente("FlFornitore") == QLatin1String("1"))
            nascondiFornitori();
        // Version 0 passes as not known: 302 hides the box, while 303 and 0 leave it in view.
        if (p.VersioneKP7 != 0 && p.VersioneKP7 < 303)
            if (QWidget *w = Controllo(QStringLiteral("FlFornitoriProv")))
                w->hide();
        if (QWidget *w = Controllo(QStringLiteral("FlDestinazioni"))) {
            w->setVisible(p.FlAbilitaDD);
            if (auto *l = findChild<TKLabel *>(QStringLiteral("lFlDestinazioni")))
                l->setVisible(p.FlAbilitaDD);
        }
    }
    AzzeraMultiSelezioni();
    RegoleCampi();
    if (Tipo == TTipoSelezione::Lead)
        ActiveControl = Controllo(QStringLiteral("IdContoDa"));
}

// Attaches two kinds of rule: OnValidate on a field refuses a value by throwing, while OnRicerca
// on an edit box narrows what its search offers. The search rules need the controls, so this must
// run after CreaPagine.
void TFSelezioneAnagrafiche::RegoleCampi()
{
    if (TField *f = tPars->FindField(QStringLiteral("IdLista")))
        f->OnValidate = [this](TField *c) {
            // An empty code passes here so that the box can be left blank; btEseguiClick demands
            // the code when a list is actually prepared.
            const QString codice = c->AsString().trimmed();
            TXDatabase *db = tPars->Database();
            if (!codice.isEmpty() && db &&
                db->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM xcom_ListaInvioT WHERE IdLista = ") + QuotedStrN(codice))
                        .toInt() > 0)
                throw EXError(QStringLiteral("Codice lista già presente !"));
        };
    for (const char *c : {"IdListinoDa", "IdListinoA"})
        if (TField *f = tPars->FindField(QLatin1String(c)))
            f->OnValidate = [](TField *campo) {
                // The check has told the user why; the value is only left behind.
                if (!TestCodiceListino(campo->AsString(), -1, true))
                    Abort();
            };
    for (int n = 1; n <= 5; ++n)
        if (TField *f = tPars->FindField(QStringLiteral("xcomIdCodifica%1").arg(n)))
            f->OnValidate = [this](TField *campo) {
                if (TXDatabase *db = tPars->Database()) {
                    // The field's own name gives the position, so the same handler serves all five
                    // coding fields.
                    const QString errore = ControllaCodifica(*db, campo->FieldName(), campo->AsString());
                    if (!errore.isEmpty())
                        throw EXError(errore);
                }
            };
    // The user type is read at each search, not when the rule is attached. For accounts, agents
    // see types CL and CP and other users all but LE; for leads, agents get the filter on their
    // agent codes and other users no restriction.
    const auto ricercaConto = [this](QObject *, QString &where) {
        const bool agente = XCOM_Parametri().TipoUtente == 1 || XCOM_Parametri().TipoUtente == 2;
        if (Tipo == TTipoSelezione::Conti)
            where = agente ? QStringLiteral("IdContoTp in ('CL','CP') ") : QStringLiteral("IdContoTp <> 'LE' ");
        else
            where = agente && DMIXCOM() ? DMIXCOM()->Age_FiltroAgenti(QStringLiteral("IdAgente1"),
                                                                      QStringLiteral("IdAgente2"), QString())
                                        : QString();
    };
    for (const char *c : {"IdContoDa", "IdContoA"})
        if (auto *e = qobject_cast<TKDBEdit *>(Controllo(QLatin1String(c))))
            e->OnRicerca = ricercaConto;
    for (const char *c : {"IdMastroDa", "IdMastroA"})
        if (auto *e = qobject_cast<TKDBEdit *>(Controllo(QLatin1String(c))))
            e->OnRicerca = [](QObject *, QString &where) {
                where = QStringLiteral(" Mastri.FlTipoMastro IN ( 1, 2, 3, 4,5,6,7,8 )");
            };
    // The number is captured by value because the handler outlives the loop.
    for (int n = 1; n <= 5; ++n)
        if (auto *e = qobject_cast<TKDBEdit *>(Controllo(QStringLiteral("xcomIdCodifica%1").arg(n))))
            e->OnRicerca = [n](QObject *, QString &where) {
                where = CondizioneCodifica(QStringLiteral("xcomIdCodifica%1").arg(n));
            };
}

// Sets the mode: 0 prepares a send list, 1 prints, 2 starts the visit tour. TipoLavoro is kept for
// btEseguiClick, for the condition and for the name under which selections are saved.
void TFSelezioneAnagrafiche::InitForm(bool Anteprima, int TpLavoro)
{
    FAnteprima = Anteprima;
    TipoLavoro = TpLavoro;
    const bool conti = Tipo == TTipoSelezione::Conti;
    // Only what the mode names changes: a form reused from another mode keeps the rest.
    switch (TpLavoro) {
    case 0:
        setWindowTitle(QStringLiteral("Preparazione Liste invio "));
        // The account wizard may leave the print panel in view, as the two panels do not overlap
        // there; the lead wizard has to hide it because both occupy the same place.
        pnListaInvio->show();
        if (!conti)
            pnStampa->hide();
        break;
    case 1:
        setWindowTitle(conti ? QStringLiteral("Stampa Anagrafica Clienti / Fornitori ")
                             : QStringLiteral("Stampa Anagrafica Lead "));
        pnStampa->show();
        if (!conti)
            pnListaInvio->hide();
        if (cbConcorrenza)
            cbConcorrenza->show();
        btLeggiSel->hide();
        btSalvaSel->hide();
        break;
    case 2:
        setWindowTitle(conti ? QStringLiteral("Giro Visite Periodico Clienti / Fornitori ")
                             : QStringLiteral("Giro Visite Lead "));
        pnListaInvio->hide();
        pnStampa->hide();
        btLeggiSel->hide();
        btSalvaSel->hide();
        if (conti) {
            // Fields can be written only while the record is being edited, and a reused form may
            // have left that state.
            if (tPars->State() != dsEdit && tPars->State() != dsInsert)
                tPars->Edit();
            tPars->FieldByName(QStringLiteral("FlFornitori"))->SetAsInteger(0);
            tPars->FieldByName(QStringLiteral("FlFornitoriProv"))->SetAsInteger(0);
        }
        break;
    default: break;
    }
}

// The leading colons reach the free function, which the member of the same name would otherwise
// hide.
void TFSelezioneAnagrafiche::AzzeraMultiSelezioni() { ::AzzeraMultiSelezioni(MultiSel); }

// Lets the user pick several values for one subject. The parameters are a reference into MultiSel,
// so what the dialog returns stays there for CostruisciWhere.
void TFSelezioneAnagrafiche::MultiSelezione(TSoggettoMultiSel s)
{
    TParametriMultiSel &p = MultiSel[s];
    std::unique_ptr<TFDlgMultiSel> d(CreaDialogo<TFDlgMultiSel>(this));
    d->InitParametri(p);
    PreparaMultiSel(p, s);
    // Each step must succeed before the next: a dialog that cannot be prepared, is cancelled or
    // returns no list leaves the single fields as they were.
    if (!d->InitForm(p) || d->exec() != QDialog::Accepted || !d->GetListaElementi(p))
        return;
    // Once a list is accepted, the fields its settings name are emptied, so that an earlier single
    // value does not stay beside the list. Texts are cleared to null and the other types set to 0.
    for (const QString &nome : ImpostazioniMultiSel()[s].Svuota) {
        TField *f = tPars->FindField(nome);
        if (!f)
            continue;
        if (f->DataType() == ftString || f->DataType() == ftWideString)
            f->Clear();
        else
            f->SetAsInteger(0);
    }
}

// The prefix tells the two wizards apart and the mode is passed along, so the saved selections are
// looked up by both.
QString TFSelezioneAnagrafiche::ProgrammaSelezioni() const
{
    return ProgrammaSelezione(Tipo == TTipoSelezione::Conti ? QStringLiteral("wlra0022d-") : QStringLiteral("wlra0030d-"),
                              TipoLavoro);
}

void TFSelezioneAnagrafiche::LeggiSelezione()
{
    EseguiSelezioniSalvate(this, false, ProgrammaSelezioni(), tPars->FieldByName(QStringLiteral("IdLista"))->AsString(),
                           tPars, UtenteCorrente().Codice, tPars->FieldByName(QStringLiteral("DsLista"))->AsString());
}

void TFSelezioneAnagrafiche::SalvaSelezione()
{
    // Brings what is still pending in the controls into the record before it is saved.
    tPars->UpdateRecord();
    EseguiSelezioniSalvate(this, true, ProgrammaSelezioni(), tPars->FieldByName(QStringLiteral("IdLista"))->AsString(),
                           tPars, UtenteCorrente().Codice, tPars->FieldByName(QStringLiteral("DsLista"))->AsString());
}

// Gathers what the condition depends on besides the record: wizard, mode, agent limits and server
// type. It reads tPars, so pending edits must be in the record first.
QString TFSelezioneAnagrafiche::CostruisciWhere()
{
    TContestoSelezione c;
    c.Tipo = Tipo;
    c.Modo = TipoLavoro;
    c.UtenteAgente = XCOM_Parametri().TipoUtente == 1 || XCOM_Parametri().TipoUtente == 2;
    // The agent columns carry the alias C and the filter starts with "AND ", since it is joined to
    // a longer condition. Without the CRM module the filter stays empty.
    if (c.UtenteAgente && DMIXCOM())
        c.FiltroAgenti = DMIXCOM()->Age_FiltroAgenti(QStringLiteral("C.IdAgente1"), QStringLiteral("C.IdAgente2"),
                                                     QStringLiteral("AND "));
    if (TXDatabase *db = tPars->Database())
        c.Server = db->TipoDataBase();
    return CondizioneSelezione(TRecordSelezione::DaDataset(tPars), MultiSel, c);
}

// Runs the job of the current mode. The record is completed first, then condition and order are
// stored in members, which the job methods read instead of taking parameters.
void TFSelezioneAnagrafiche::btEseguiClick()
{
    // Moving the focus to the button makes the box being edited lose it, so its text can be taken
    // over before the record is read.
    if (btEsegui->isVisible())
        btEsegui->setFocus();
    tPars->UpdateRecord();
    if (TipoLavoro == 0 && tPars->FieldByName(QStringLiteral("IdLista"))->AsString().trimmed().isEmpty())
        throw EXError(QStringLiteral("Impostare codice lista !"));
    FConContatti = false;
    // Format 2 on the account wizard imposes order 1 and asks about the contact persons. This has
    // to precede the lines below, which read the order and the answer.
    if (Tipo == TTipoSelezione::Conti && tPars->FieldByName(QStringLiteral("FlFormato"))->AsInteger() == 2) {
        tPars->FieldByName(QStringLiteral("FlOrdinamento"))->SetAsInteger(1);
        FConContatti = Ui().Domanda(QStringLiteral("Includere anche i contatti ?"), TTipoMessaggio::Informazione,
                                    puSi | puNo, TRispostaUi::Si) == TRispostaUi::Si;
    }
    WHERE = CostruisciWhere();
    ORDINA = OrdinamentoSelezione(tPars->FieldByName(QStringLiteral("FlOrdinamento"))->AsInteger());
    WhereContatti = CondizioneContattiSelezione(FConContatti);
    bool riuscito = true;
    switch (TipoLavoro) {
    case 0: riuscito = PreparaListaInvio(); break;
    case 1: {
        const int formato = tPars->FieldByName(QStringLiteral("FlFormato"))->AsInteger();
        if (Tipo == TTipoSelezione::Lead && formato > 1)
            break;
        // The print is supplied from outside the form, so an empty entry is reported instead of
        // being called.
        if (!LavoriSelezione().Stampa)
            throw EXError(QStringLiteral("Stampa non disponibile"));
        riuscito = LavoriSelezione().Stampa(this, Tipo, tPars, WHERE, ORDINA, FConContatti, FlLaser);
        break;
    }
    case 2:
        // The wizard closes once the tour reports success; after a failure it stays open with its
        // parameters.
        riuscito = AvviaGiroVisite();
        if (riuscito)
            close();
        break;
    default: break;
    }
    // Abort ends the event without a message of its own; a refused send list, for example, has
    // already told the user why.
    if (!riuscito)
        Abort();
}

// Collects the header data of the list from the record and hands it over with the condition in
// WHERE, which btEseguiClick must have built before.
bool TFSelezioneAnagrafiche::PreparaListaInvio()
{
    TXDatabase *db = tPars->Database();
    if (!db)
        throw EXError(QStringLiteral("Database non disponibile"));
    TDatiListaInvio d;
    d.Tipo = Tipo;
    d.IdLista = tPars->FieldByName(QStringLiteral("IdLista"))->AsString().trimmed();
    d.DsLista = tPars->FieldByName(QStringLiteral("DsLista"))->AsString();
    // The two contact fields are optional in the record; without them the defaults stand, meaning
    // accounts only and any contact type.
    if (TField *f = tPars->FindField(QStringLiteral("FlContatti")))
        d.FlContatti = f->AsInteger();
    if (TField *f = tPars->FindField(QStringLiteral("xcomIdTipologiaCon")))
        d.TipologiaContatti = f->AsString().trimmed();
    // The user's working date comes first, and the CRM's date is used when the user's is 0.
    d.DataCreazione = UtenteCorrente().Data > 0 ? UtenteCorrente().Data : DataLavoroCRM();
    d.IdOperatore = UtenteCorrente().Codice;
    // Without the leading colons the name would resolve to this member, which takes no arguments.
    return ::PreparaListaInvio(*db, WHERE, d);
}

// Passes on the condition alone; the order and the contact choice play no part in the tour.
bool TFSelezioneAnagrafiche::AvviaGiroVisite()
{
    if (!LavoriSelezione().GiroVisite)
        throw EXError(QStringLiteral("Giro visite non disponibile"));
    return LavoriSelezione().GiroVisite(this, Tipo, WHERE);
}

void TFSelezioneAnagrafiche::closeEvent(QCloseEvent *e)
{
    // A send list being written keeps the window: its transaction is still open.
    if (TXDatabase *db = tPars->Database(); db && db->InTransaction()) {
        MostraInformazione(QStringLiteral("Elaborazione in corso. Attendere..."));
        // Ignoring the event keeps the window open, and the return skips the base class handling
        // of the close.
        e->ignore();
        return;
    }
    TFDBChildPars::closeEvent(e);
}
