#include "crm/activities/editor/dialoghi_movimenti.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/servizi_registri.h"
#include "crm/activities/editor/form_movimenti.h"
#include "crm/activities/editor/logica_movimenti.h"
#include "crm/activities/editor/pratica_movimento.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/griglie_crm.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/lookup_table.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/xdataset.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/forms/registro_dialoghi.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <algorithm>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace
{

TKDBEdit *Casella(QWidget *d, TXDataSource *ds, const char *campo, const QString &etichetta, int x, int y,
                  int larghezza, QWidget **lEtichetta = nullptr)
{
    auto *e = new TKDBEdit(d);
    e->setObjectName(QStringLiteral("e") + QLatin1String(campo));
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(campo));
    e->setGeometry(x + 115, y, larghezza, 21);
    auto *l = new TKLabel(etichetta, d);
    l->setObjectName(QStringLiteral("l") + QLatin1String(campo));
    l->move(x, y + 3);
    l->SetFocusControl(e);
    if (lEtichetta)
        *lEtichetta = l;
    return e;
}

QLineEdit *Descrizione(QWidget *d, const char *nome, int x, int y, int larghezza)
{
    auto *e = new QLineEdit(d);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setGeometry(x, y, larghezza, 21);
    return e;
}

// A combo over a field's coded values as the memory table's descriptor lists them; `tieni` keeps
// the values offered (all when null).
TKComboBox *Combo(QWidget *d, TXDataSource *ds, TDataSet *tabella, const char *campo, const QString &etichetta,
                  int x, int y, int larghezza, const std::function<QStringList(const QStringList &)> &tieni = {})
{
    auto *c = new TKComboBox(d);
    c->setObjectName(QStringLiteral("cb") + QLatin1String(campo));
    c->SetStyle(TKComboBox::csDropDownList);
    try {
        const TListaValoriCombo lista = ParsaListaValori(XGetListaValori(tabella, QLatin1String(campo)));
        const QStringList valori = tieni ? tieni(lista.Values) : lista.Values;
        QStringList voci;
        for (const QString &v : valori)
            voci << lista.Items.value(lista.Values.indexOf(v), v);
        c->SetItems(voci);
        c->SetValues(valori);
    } catch (const std::exception &) {
        // Without the descriptor the combo stays empty; the opening of the table says why.
    }
    c->SetDataSource(ds);
    c->SetDataField(QLatin1String(campo));
    c->setGeometry(x + 115, y, larghezza, 21);
    auto *l = new TKLabel(etichetta, d);
    l->move(x, y + 3);
    l->SetFocusControl(c);
    return c;
}

QString Testo(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

int Intero(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

TDateTime Data(TDataSet *ds, const char *campo)
{
    TField *f = ds->FindField(QLatin1String(campo));
    return f && !f->IsNull() ? f->AsDateTime() : DataZero;
}

// The value of a lookup's column by key; empty when the module, the row or the column is missing.
QString DaLookup(const char *lookup, const QString &chiavi, const QVariant &valori, const char *colonna)
{
    TDMIXCOM *m = DMIXCOM();
    TXlkTable *lk = m ? m->Lookup(QLatin1String(lookup)) : nullptr;
    if (!lk)
        return {};
    try {
        m->CollegaDataset();
        if (!lk->Locate(chiavi, valori, {}))
            return {};
        TField *f = lk->FindField(QLatin1String(colonna));
        return f ? f->AsString() : QString();
    } catch (const std::exception &) {
        return {};
    }
}

bool UtenteFornitori()
{
    TDMIXCOM *m = DMIXCOM();
    TXMemTable *u = m ? m->lkUtenteAttivo() : nullptr;
    return u && u->Active() && u->FindField(QStringLiteral("FlFornitore")) &&
           u->FieldByName(QStringLiteral("FlFornitore"))->AsInteger() == 1;
}

} // namespace

// ------------------------------------------------------------------------------------ search

TFWlraViewDMovimentiAttivitaRicerca::TFWlraViewDMovimentiAttivitaRicerca(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("FWlraViewDMovimentiAttivitaRicerca"));
    setWindowTitle(QStringLiteral("Ricerca Movimenti"));
    resize(960, 620);
    TDMIXCOM *modulo = DMIXCOM();
    if (!modulo || !modulo->Database())
        throw EXError(QStringLiteral("Modulo CRM non disponibile!"));

    tXcom0013d = new TXMemTable(this);
    tXcom0013d->setObjectName(QStringLiteral("tXcom0013d"));
    tXcom0013d->SetTableName(QStringLiteral("xcom0013d"));
    tXcom0013d->SetDatabase(modulo->Database());
    tXcom0013d->Open();
    dsXcom0013d = new TXDataSource(this);
    dsXcom0013d->setObjectName(QStringLiteral("dsXcom0013d"));
    dsXcom0013d->SetDataSet(tXcom0013d);

    const TXCOM_Parametri &par = XCOM_Parametri();
    const bool agente = par.TipoUtente != 0;
    const bool fornitori = UtenteFornitori();
    const int versione = par.VersioneKP7;
    eAnno = Casella(this, dsXcom0013d, "Anno", QStringLiteral("Anno riferimento:"), 12, 12, 60);
    eNumero = Casella(this, dsXcom0013d, "Numero", QStringLiteral("Numero:"), 270, 12, 80);
    cbIdContoTp = Combo(this, dsXcom0013d, tXcom0013d, "IdContoTp", QStringLiteral("Tipo conto:"), 12, 40, 110,
                        [&](const QStringList &tipi) {
                            return TLogicaMovimentiAttivita::TipiContoOfferti(tipi, agente, fornitori, versione);
                        });
    eIdConto = Casella(this, dsXcom0013d, "IdConto", QStringLiteral("Codice:"), 270, 40, 80);
    _dsNome = Descrizione(this, "_dsNome", 470, 40, 250);
    eIdDestinazione =
        Casella(this, dsXcom0013d, "IdDestinazione", QStringLiteral("Destinazione:"), 735, 40, 50, &lIdDestinazione);
    cbFlStato = Combo(this, dsXcom0013d, tXcom0013d, "FlStato", QStringLiteral("Stato:"), 12, 68, 110);
    cbFlTipoData = Combo(this, dsXcom0013d, tXcom0013d, "FlTipoData", QStringLiteral("Tipo data:"), 270, 68, 110);
    eDaData = Casella(this, dsXcom0013d, "DaData", QStringLiteral("Da data:"), 520, 68, 90);
    eAData = Casella(this, dsXcom0013d, "AData", QStringLiteral("A data:"), 735, 68, 90);
    eIdOperatore = Casella(this, dsXcom0013d, "IdOperatore", QStringLiteral("Inserito da:"), 12, 96, 50);
    _DsOperatore = Descrizione(this, "_DsOperatore", 182, 96, 270);
    eIdOperatore2 = Casella(this, dsXcom0013d, "IdOperatore2", QStringLiteral("Rivolto a:"), 470, 96, 50);
    _DsOperatore2 = Descrizione(this, "_DsOperatore2", 640, 96, 250);
    eIdTipoAttivita = Casella(this, dsXcom0013d, "IdTipoAttivita", QStringLiteral("Tipo attività:"), 12, 124, 80);
    _DsTipoAttivita = Descrizione(this, "_DsTipoAttivita", 212, 124, 240);
    cbFlPriorita = Combo(this, dsXcom0013d, tXcom0013d, "FlPriorita", QStringLiteral("Priorità:"), 470, 124, 110);
    eAnnoPra = Casella(this, dsXcom0013d, "AnnoPra", QStringLiteral("Anno pratica:"), 12, 152, 60);
    eNumeroPra = Casella(this, dsXcom0013d, "NumeroPra", QStringLiteral("Numero pratica:"), 270, 152, 80);
    eDescrizione = Casella(this, dsXcom0013d, "Descrizione", QStringLiteral("Descrizione:"), 12, 180, 330);
    auto *esempio = new QLabel(QStringLiteral("es.: %valore%"), this);
    esempio->move(465, 183);
    for (QLineEdit *e : {_dsNome, _DsOperatore, _DsOperatore2, _DsTipoAttivita})
        e->setText(QString());
    lIdDestinazione->setVisible(par.FlAbilitaDD);
    eIdDestinazione->setVisible(par.FlAbilitaDD);

    btRicerca = new QPushButton(QStringLiteral("&Ricerca"), this);
    btRicerca->setObjectName(QStringLiteral("btRicerca"));
    btRicerca->setAutoDefault(false);
    btRicerca->setGeometry(850, 178, 95, 25);
    connect(btRicerca, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btRicercaClick(); }); });

    // The frame fills its parent: a panel of its own below the criteria.
    pnLista = new QWidget(this);
    pnLista->setObjectName(QStringLiteral("pnLista"));
    pnLista->setGeometry(8, 212, 944, 364);
    FrameMov = TXFrame::CreateFrame<TFFGrigliaMov>(pnLista);
    FrameMov->setObjectName(QStringLiteral("FrameMov"));
    FrameMov->_EseguiProc = 0;
    FrameMov->qRicerca->SetDBConnection(modulo->Database());
    FrameMov->KDBGrigliaMovAtt->OnDblClick = [this](TKDBGriglia *) { Conferma(); };

    btOk->setGeometry(786, 584, 77, 25);
    btAnnulla->setGeometry(868, 584, 77, 25);
    disconnect(btOk, &QPushButton::clicked, this, nullptr);
    connect(btOk, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Conferma(); }); });
    AbilitaOk(false);

    const auto chiave = [this](const char *campo) { return tXcom0013d->FieldByName(QLatin1String(campo)); };
    // A new kind leaves no account of the old one behind.
    chiave("IdContoTp")->OnChange = [this](TField *) {
        tXcom0013d->FieldByName(QStringLiteral("IdConto"))->SetAsString(QString());
        AggiornaDescrizioni();
    };
    for (const char *campo : {"IdConto", "IdDestinazione", "IdOperatore", "IdOperatore2", "IdTipoAttivita"})
        chiave(campo)->OnChange = [this](TField *) { AggiornaDescrizioni(); };

    eIdConto->OnRicerca = [this](QObject *, QString &where) {
        const TAmbienteRicercaMovimenti a = Ambiente();
        where = FiltroRicercaContoCriteri(Testo(tXcom0013d, "IdContoTp"), a,
                                          a.Agente ? DMIXCOM()->Age_FiltroAgenti(QStringLiteral("IdAgente1"),
                                                                                 QStringLiteral("IdAgente2"), QString())
                                                   : QString());
    };
    eIdDestinazione->OnRicerca = [this](QObject *, QString &where) {
        where = FiltroRicercaDestinazioneCriteri(Testo(tXcom0013d, "IdContoTp"), Testo(tXcom0013d, "IdConto"));
    };
}

TCriteriRicercaMovimenti TFWlraViewDMovimentiAttivitaRicerca::Criteri() const
{
    TXMemTable *t = tXcom0013d;
    TCriteriRicercaMovimenti c;
    c.Anno = Intero(t, "Anno");
    c.Numero = Intero(t, "Numero");
    c.IdContoTp = Testo(t, "IdContoTp");
    c.IdConto = Testo(t, "IdConto");
    TField *destinazione = t->FieldByName(QStringLiteral("IdDestinazione"));
    c.IdDestinazione = destinazione->IsNull() ? -1 : destinazione->AsInteger();
    TField *stato = t->FieldByName(QStringLiteral("FlStato"));
    c.FlStato = stato->IsNull() ? 99 : stato->AsInteger();
    c.FlTipoData = Intero(t, "FlTipoData");
    c.DaData = Data(t, "DaData");
    c.AData = Data(t, "AData");
    c.IdOperatore = Intero(t, "IdOperatore");
    c.IdOperatore2 = Intero(t, "IdOperatore2");
    c.IdTipoAttivita = Testo(t, "IdTipoAttivita");
    c.FlPriorita = Intero(t, "FlPriorita");
    c.AnnoPra = Intero(t, "AnnoPra");
    c.NumeroPra = Intero(t, "NumeroPra");
    // The pattern as typed, wildcards and all.
    TField *descrizione = t->FieldByName(QStringLiteral("Descrizione"));
    c.Descrizione = descrizione->IsNull() ? QString() : descrizione->AsString();
    if (c.Descrizione.trimmed().isEmpty())
        c.Descrizione.clear();
    return c;
}

TAmbienteRicercaMovimenti TFWlraViewDMovimentiAttivitaRicerca::Ambiente() const
{
    TDMIXCOM *m = DMIXCOM();
    const TXCOM_Parametri &par = XCOM_Parametri();
    TAmbienteRicercaMovimenti a;
    if (m && m->Database())
        a.TipoDataBase = m->Database()->TipoDataBase();
    a.Agente = par.TipoUtente != 0 && m;
    if (a.Agente) {
        a.FiltroAgentiLista = m->Age_FiltroAgenti(QStringLiteral("T.IdAgente1"), QStringLiteral("T.IdAgente2"), QString());
        a.FiltroAgentiEditor = m->Age_FiltroAgenti(QStringLiteral("IdAgente1"), QStringLiteral("IdAgente2"), QString());
    }
    a.AbilitaDD = par.FlAbilitaDD;
    a.ZoomCFD = par.FlZoomCFD;
    return a;
}

void TFWlraViewDMovimentiAttivitaRicerca::btRicercaClick()
{
    // The box being typed in gives its value first.
    tXcom0013d->UpdateRecord();
    const TFiltriRicercaMovimenti f = FiltriRicercaMovimenti(Criteri(), Ambiente());
    AbilitaOk(false);
    TXClientDataSet *q = FrameMov->qRicerca;
    q->Close();
    q->ImpostaSQL(f.Lista, f.OrderBy);
    q->Open();
    vFiltro = f.Editor;
    AbilitaOk(!q->IsEmpty());
}

void TFWlraViewDMovimentiAttivitaRicerca::resizeEvent(QResizeEvent *e)
{
    TfdlgBase::resizeEvent(e);
    // The list takes what the criteria leave; the buttons keep to the bottom right corner.
    pnLista->setGeometry(8, 212, std::max(100, width() - 16), std::max(100, height() - 256));
    btRicerca->move(width() - 110, btRicerca->y());
    btAnnulla->move(width() - 92, height() - 36);
    btOk->move(width() - 174, height() - 36);
}

void TFWlraViewDMovimentiAttivitaRicerca::AbilitaOk(bool righe)
{
    btOk->setEnabled(righe);
    btOk->setDefault(righe);
    btRicerca->setDefault(!righe);
}

void TFWlraViewDMovimentiAttivitaRicerca::Conferma()
{
    TXClientDataSet *q = FrameMov->qRicerca;
    if (!q->Active() || q->IsEmpty())
        return;
    const qint64 k = q->FieldByName(QStringLiteral("KMovimenti"))->AsLargeInt();
    if (k <= 0)
        return;
    _KMovimenti = k;
    accept();
}

void TFWlraViewDMovimentiAttivitaRicerca::AggiornaDescrizioni()
{
    TXMemTable *t = tXcom0013d;
    _dsNome->setText(DaLookup("lkAnagrafica", QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                              QVariantList{Testo(t, "IdContoTp"), Testo(t, "IdConto"),
                                           std::max(0, Intero(t, "IdDestinazione"))},
                              "RagioneSociale"));
    if (Testo(t, "IdConto").isEmpty())
        _dsNome->clear();
    const auto utente = [&](const char *campo) {
        const int u = Intero(t, campo);
        return u == 0 ? QString() : DaLookup("lkUtenti", QStringLiteral("IdOperatore"), u, "DsOperatore");
    };
    _DsOperatore->setText(utente("IdOperatore"));
    _DsOperatore2->setText(utente("IdOperatore2"));
    const QString tipo = Testo(t, "IdTipoAttivita");
    _DsTipoAttivita->setText(tipo.isEmpty() ? QString()
                                            : DaLookup("lkTipoAttivita", QStringLiteral("IdTipoAttivita"), tipo,
                                                       "DsTipoAttivita"));
}

void ApriMovimentiRicerca(TLogicaMovimentiAttivita &logica, const QString &filtro, qint64 KMovimenti)
{
    if (!ServiziRegistri())
        throw EXError(QStringLiteral("Regole dei documenti non disponibili"));
    const QString restrizione = logica.FiltroUtente();
    QString where = QLatin1Char('(') + filtro + QLatin1Char(')');
    if (!restrizione.isEmpty())
        where = QLatin1Char('(') + restrizione + QStringLiteral(") AND ") + where;
    TXTable *m = logica.tMain;
    AttivaFiltroMovDoc(m, where, QString(), QString(), QString());
    if (!m->Active())
        throw EXError(QStringLiteral("Impossibile aprire i movimenti attività"));
    if (KMovimenti <= 0 || !m->Locate(QStringLiteral("KMovimenti"), KMovimenti, {}))
        m->Last();
    logica.DopoScroll();
}

bool RicercaMovimentiEditor(QWidget *form, TLogicaMovimentiAttivita &logica)
{
    auto *d = form->findChild<TFWlraViewDMovimentiAttivitaRicerca *>(QString(), Qt::FindDirectChildrenOnly);
    if (!d)
        d = CreaDialogo<TFWlraViewDMovimentiAttivitaRicerca>(form);
    d->_KMovimenti = 0;
    if (d->exec() != QDialog::Accepted || d->_KMovimenti <= 0)
        return false;
    // One repaint after the move, not one per control that follows the record.
    form->setUpdatesEnabled(false);
    try {
        ApriMovimentiRicerca(logica, d->vFiltro, d->_KMovimenti);
    } catch (...) {
        form->setUpdatesEnabled(true);
        throw;
    }
    form->setUpdatesEnabled(true);
    return true;
}

// ------------------------------------------------------------------------------------ case

bool CercaTipoPratica(const QString &IdTipoPra, QString &descrizione)
{
    descrizione.clear();
    if (IdTipoPra.trimmed().isEmpty())
        return false;
    TDMIXCOM *m = DMIXCOM();
    TXlkTable *lk = m ? m->Lookup(QStringLiteral("lkTipoPratic")) : nullptr;
    if (!lk)
        return false;
    m->CollegaDataset();
    if (!lk->Locate(QStringLiteral("IdTipoPra"), IdTipoPra.trimmed(), {}))
        return false;
    descrizione = lk->FieldByName(QStringLiteral("DsTipoPra"))->AsString();
    return true;
}

TFWlraViewDMovimentiAttivitaPratica::TFWlraViewDMovimentiAttivitaPratica(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("FWlraViewDMovimentiAttivitaPratica"));
    setWindowTitle(QStringLiteral("Creazione Pratica"));
    resize(490, 150);
    dsPratica = new TXDataSource(this);
    dsPratica->setObjectName(QStringLiteral("dsPratica"));
    eDsPratica = Casella(this, dsPratica, "DsPratica", QStringLiteral("Descrizione"), 12, 12, 350);
    eIdTipoPra = Casella(this, dsPratica, "IdTipoPra", QStringLiteral("Tipo Pratica"), 12, 42, 80);
    _DsTipoPra = Descrizione(this, "_DsTipoPra", 212, 42, 265);
    cbFlAssocia = new TKDBCheckBox(this);
    cbFlAssocia->setObjectName(QStringLiteral("cbFlAssocia"));
    cbFlAssocia->setText(QStringLiteral("Associa più clienti/fornitori"));
    cbFlAssocia->SetDataSource(dsPratica);
    cbFlAssocia->SetDataField(QStringLiteral("FlAssocia"));
    cbFlAssocia->SetValueChecked(QStringLiteral("1"));
    cbFlAssocia->SetValueUnchecked(QStringLiteral("0"));
    cbFlAssocia->setGeometry(127, 72, 300, 21);
    btAnnulla->hide();
    btOk->setGeometry(400, 112, 77, 25);
    disconnect(btOk, &QPushButton::clicked, this, nullptr);
    connect(btOk, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btOkClick(); }); });
}

TFWlraViewDMovimentiAttivitaPratica::~TFWlraViewDMovimentiAttivitaPratica()
{
    // The row outlives the dialog: it gets its own checks back whatever way the dialog went.
    RipristinaControllo();
    dsPratica->SetDataSet(nullptr);
}

void TFWlraViewDMovimentiAttivitaPratica::InitForm(TDataSet *ds)
{
    RipristinaControllo();
    dsPratica->SetDataSet(ds);
    FCampoTipo = ds ? ds->FindField(QStringLiteral("IdTipoPra")) : nullptr;
    if (!FCampoTipo)
        return;
    FControlloSalvato = FCampoTipo->OnValidate;
    FCambioSalvato = FCampoTipo->OnChange;
    FSostituito = true;
    FCampoTipo->OnValidate = [](TField *f) {
        QString descrizione;
        if (!f->IsNull() && !f->AsString().trimmed().isEmpty() && !CercaTipoPratica(f->AsString(), descrizione))
            throw EXError(QStringLiteral("Tipo pratica non valido !"));
    };
    FCampoTipo->OnChange = [this](TField *f) {
        AggiornaTipo();
        if (FCambioSalvato)
            FCambioSalvato(f);
    };
    AggiornaTipo();
}

void TFWlraViewDMovimentiAttivitaPratica::AggiornaTipo()
{
    QString descrizione;
    if (FCampoTipo)
        CercaTipoPratica(FCampoTipo->AsString(), descrizione);
    _DsTipoPra->setText(descrizione);
}

void TFWlraViewDMovimentiAttivitaPratica::RipristinaControllo()
{
    if (!FSostituito)
        return;
    FSostituito = false;
    if (FCampoTipo) {
        FCampoTipo->OnValidate = FControlloSalvato;
        FCampoTipo->OnChange = FCambioSalvato;
    }
    FControlloSalvato = nullptr;
    FCambioSalvato = nullptr;
}

void TFWlraViewDMovimentiAttivitaPratica::btOkClick()
{
    // The box being typed in gives its value first; a refused type keeps the dialog open.
    if (TDataSet *ds = dsPratica->DataSet())
        if (ds->State() == dsEdit || ds->State() == dsInsert)
            ds->UpdateRecord();
    RipristinaControllo();
    accept();
}

bool CompletaPraticaDialogo(QWidget *owner, TDataSet *riga)
{
    std::unique_ptr<TFWlraViewDMovimentiAttivitaPratica> d(CreaDialogo<TFWlraViewDMovimentiAttivitaPratica>(owner));
    d->InitForm(riga);
    return d->exec() == QDialog::Accepted;
}

QPushButton *CreaPulsantePratica(TFWlraViewMovimentiAttivita *form)
{
    if (!form->Logica)
        return nullptr;
    auto *bt = new QPushButton(QStringLiteral("Crea Pratica"), form);
    bt->setObjectName(QStringLiteral("btNewPratica"));
    bt->setAutoDefault(false);
    bt->setGeometry(132, 646, 110, 25);
    const auto aggiorna = [form, bt] {
        TDataSet *m = form->Logica ? form->Logica->tMain : nullptr;
        const bool scrive = m && m->Active() && (m->State() == dsEdit || m->State() == dsInsert);
        TField *numero = scrive ? m->FindField(QStringLiteral("NumeroPra")) : nullptr;
        bt->setVisible(scrive && numero && (numero->IsNull() || numero->AsInteger() == 0));
    };
    aggiorna();
    TXDataSource *ds = form->DSMain;
    ds->OnStateChange = [precedente = ds->OnStateChange, aggiorna](TDataSource *s) {
        if (precedente)
            precedente(s);
        aggiorna();
    };
    ds->OnDataChange = [precedente = ds->OnDataChange, aggiorna](TDataSource *s, TField *campo) {
        if (precedente)
            precedente(s, campo);
        if (!campo || campo->FieldName().compare(QLatin1String("NumeroPra"), Qt::CaseInsensitive) == 0)
            aggiorna();
    };
    QObject::connect(bt, &QPushButton::clicked, form, [form] {
        ProteggiEvento([form] {
            CreaPraticaMovimento(*form->Logica, [form](TDataSet *riga) { return CompletaPraticaDialogo(form, riga); });
        });
    });
    return bt;
}

QPushButton *CreaPulsanteDatiConcorrenza(TFWlraViewMovimentiAttivita *form)
{
    if (!form->Logica)
        return nullptr;
    auto *bt = new QPushButton(QStringLiteral("Dati Concorrenza"), form);
    bt->setObjectName(QStringLiteral("btDatiConcorrenza"));
    bt->setAutoDefault(false);
    bt->setGeometry(8, 646, 120, 25);
    QObject::connect(bt, &QPushButton::clicked, form, [form] {
        ProteggiEvento([form] {
            TDataSet *m = form->Logica->tMain;
            if (!m->Active() || m->IsEmpty())
                return;
            const QString conto = Testo(m, "IdConto");
            if (conto.isEmpty())
                return;
            std::unique_ptr<TFWlraViewDMovimentiAttivitaDatiConc> d(
                CreaDialogo<TFWlraViewDMovimentiAttivitaDatiConc>(form));
            d->InitForm(1, Testo(m, "IdContoTp"), conto);
            d->exec();
        });
    });
    return bt;
}

// ------------------------------------------------------------------------------------ competitors

QStringList SQLDatiConcorrenza()
{
    return {QStringLiteral("SELECT C.*, F.DsFamiglia, CO.DsConcorrente, P.DsProdotto, P.IdSettore, P.IdMarchio"),
            QStringLiteral("FROM xcom_DatiConcCFP C"),
            QStringLiteral("LEFT JOIN xcom_Famiglie F ON F.IdFamiglia = C.IdFamiglia"),
            QStringLiteral("LEFT JOIN xcom_Concorrenti CO ON CO.IdConcorrente = C.IdConcorrente"),
            QStringLiteral("LEFT JOIN xcom_Prodotti P ON P.IdProdotto = C.IdProdotto"),
            QStringLiteral("{WHERE XWHERE}"),
            QStringLiteral("ORDER BY F.DsFamiglia, P.DsProdotto")};
}

QString FiltroDatiConcorrenza(const QString &IdContoTp, const QString &IdConto)
{
    return QStringLiteral("C.IdContoTp = ") + QuotedStrN(IdContoTp) + QStringLiteral(" AND C.IdConto = ") +
           QuotedStrN(IdConto) + QLatin1Char(' ');
}

namespace
{

TKDBGriglia *GrigliaSolaLettura(QWidget *p, const QString &nome, TXDataSource *ds)
{
    auto *g = new TKDBGriglia(p);
    g->setObjectName(nome);
    g->SetDataSource(ds);
    g->SetOptions((g->Options() & ~TDBGridOptions(dgEditing)) | dgRowSelect | dgAlwaysShowSelection);
    return g;
}

TXDataSource *Sorgente(QObject *owner, const char *nome, TDataSet *ds)
{
    auto *s = new TXDataSource(owner);
    s->setObjectName(QLatin1String(nome));
    s->AutoEdit = false;
    s->SetDataSet(ds);
    return s;
}

} // namespace

TFWlraViewDMovimentiAttivitaDatiConc::TFWlraViewDMovimentiAttivitaDatiConc(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("FWlraViewDMovimentiAttivitaDatiConc"));
    setWindowTitle(QStringLiteral("Dati Concorrenza"));
    resize(760, 460);
    TDMIXCOM *modulo = DMIXCOM();
    qLeggiConc = new TXClientDataSet(this);
    qLeggiConc->setObjectName(QStringLiteral("qLeggiConc"));
    qLeggiConc->Options = TProviderOptions(poDisableInserts) | poDisableEdits | poDisableDeletes;
    qLeggiConc->SetXSQL(SQLDatiConcorrenza());
    if (modulo && modulo->Database())
        qLeggiConc->SetDBConnection(modulo->Database());
    dsConc = Sorgente(this, "dsConc", qLeggiConc);
    dsAss = Sorgente(this, "dsAss", modulo ? modulo->qLeggiAss() : nullptr);
    dsInfo = Sorgente(this, "dsInfo", modulo ? modulo->qLeggiInfo() : nullptr);

    pcPagine = new TKPageControl(this);
    pcPagine->setObjectName(QStringLiteral("pcPagine"));
    pcPagine->setGeometry(8, 8, 744, 404);
    tsConcorrenza = new QWidget();
    tsConcorrenza->setObjectName(QStringLiteral("tsConcorrenza"));
    pcPagine->addTab(tsConcorrenza, QStringLiteral("Concorrenza"));
    tsAssInfo = new QWidget();
    tsAssInfo->setObjectName(QStringLiteral("tsAssInfo"));
    pcPagine->addTab(tsAssInfo, QStringLiteral("Associaz./Informaz."));

    grConc = GrigliaSolaLettura(tsConcorrenza, QStringLiteral("grConc"), dsConc);
    grConc->setGeometry(4, 4, 730, 366);
    for (const auto &[campo, titolo, larghezza] :
         {std::tuple{"DsFamiglia", "Famiglia", 120}, std::tuple{"DsConcorrente", "Concorrente", 120},
          std::tuple{"DsProdotto", "Prodotto", 140}, std::tuple{"Quantita", "Quantità", 60},
          std::tuple{"Valore", "Valore", 70}, std::tuple{"IdSettore", "Settore", 50},
          std::tuple{"IdMarchio", "Marchio", 60}, std::tuple{"Descrizione", "Descrizione", 200}}) {
        TColonnaGriglia &c = grConc->Columns().Add(QLatin1String(campo));
        c.Title = QString::fromUtf8(titolo);
        c.Width = larghezza;
    }
    grAss = GrigliaSolaLettura(tsAssInfo, QStringLiteral("grAss"), dsAss);
    grAss->setGeometry(4, 4, 730, 180);
    grInfo = GrigliaSolaLettura(tsAssInfo, QStringLiteral("grInfo"), dsInfo);
    grInfo->setGeometry(4, 190, 730, 180);
    for (QWidget *p : {tsConcorrenza, tsAssInfo})
        pcPagine->setTabVisible(pcPagine->indexOf(p), false);

    btOk->hide();
    btAnnulla->setGeometry(675, 424, 77, 25);
}

void TFWlraViewDMovimentiAttivitaDatiConc::InitForm(int Tipo, const QString &IdContoTp, const QString &IdConto)
{
    TDMIXCOM *modulo = DMIXCOM();
    if (!modulo || !modulo->Database())
        throw EXError(QStringLiteral("Modulo CRM non disponibile!"));
    if (Tipo == 1) {
        pcPagine->setTabVisible(pcPagine->indexOf(tsConcorrenza), true);
        pcPagine->setCurrentWidget(tsConcorrenza);
        qLeggiConc->Close();
        qLeggiConc->ImpostaSQL(FiltroDatiConcorrenza(IdContoTp, IdConto), QString());
        qLeggiConc->Open();
    } else if (Tipo == 2) {
        pcPagine->setTabVisible(pcPagine->indexOf(tsAssInfo), true);
        pcPagine->setCurrentWidget(tsAssInfo);
        modulo->Leggi_DatiCFP(1, nullptr, IdContoTp, IdConto, 0);
        modulo->Leggi_DatiCFP(2, nullptr, IdContoTp, IdConto, 0);
    }
}
