#include "crm/activities/analyses/flusso_pratiche.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "crm/activities/analyses/logica_pratiche.h"
#include "crm/activities/analyses/pratiche_regole.h"
#include "crm/activities/analyses/selezione_pratiche.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/caselle_crm.h"
#include "crm/activities/views/griglie_crm.h"
#include "crm/activities/views/todo_regole.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/lookup_table.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/regole_altri_controlli.h"

#include <QAction>
#include <QDate>
#include <QHeaderView>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

namespace
{

TXQuery *Query(QObject *owner, TXDatabase *db, const char *nome, const QStringList &sql)
{
    auto *q = new TXQuery(owner);
    q->setObjectName(QLatin1String(nome));
    q->SetDatabase(db);
    q->SetSQL(sql);
    return q;
}

void Riapri(TXQuery *q, const QString &condizione)
{
    q->Close();
    QStringList sql = q->SQL();
    SostituisciClausolaSQL(sql, QStringLiteral("WHERE"), condizione);
    q->SetSQL(sql);
    q->Open();
}

int Intero(TDataSet *ds, const char *c)
{
    TField *f = ds->FindField(QLatin1String(c));
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

QString Testo(TDataSet *ds, const char *c)
{
    TField *f = ds->FindField(QLatin1String(c));
    return f && !f->IsNull() ? f->AsString() : QString();
}

TDateTime Data(TDataSet *ds, const char *c)
{
    TField *f = ds->FindField(QLatin1String(c));
    return f && !f->IsNull() ? f->AsDateTime() : 0;
}

QIcon Immagine(int indice)
{
    const QList<QImage> &img = TDMIXCOM::img24x24();
    return indice < img.size() ? QIcon(QPixmap::fromImage(img[indice])) : QIcon();
}

} // namespace

TAlberoPratiche::TAlberoPratiche(TXDatabase *db, QObject *owner) : QObject(owner)
{
    qPratiche = Query(this, db, "qPratiche",
                      {QStringLiteral("SELECT P.*"), QStringLiteral("FROM xcom_Pratiche P"),
                       QStringLiteral("WHERE P.AnnoPra = -1"), QStringLiteral("ORDER BY P.AnnoPra, P.NumeroPra")});
    qMovimenti = Query(this, db, "qMovimenti",
                       {QStringLiteral("SELECT M.*, A.DsTipoAttivita"), QStringLiteral("FROM xcom_Movimenti M"),
                        QStringLiteral("LEFT JOIN xcom_TipoAttivita A ON A.IdTipoAttivita = M.IdTipoAttivita"),
                        QStringLiteral("WHERE M.KMovimenti = -1"), QStringLiteral("ORDER BY M.Data, M.Numero")});
    qAllegati = Query(this, db, "qAllegati",
                      {QStringLiteral("SELECT A.*"), QStringLiteral("FROM xcom_MovimentiAll A"),
                       QStringLiteral("WHERE A.KMovimenti = -1")});
    qSelAll = Query(this, db, "qSelAll",
                    {QStringLiteral("SELECT A.*, M.IdOperatore, M.IdGruppo, M.IdConto, M.IdContoTp,"),
                     QStringLiteral("C.RagioneSociale, M.Data as dataMov"), QStringLiteral("FROM xcom_MovimentiAll A"),
                     QStringLiteral("LEFT JOIN xcom_movimenti M ON M.Kmovimenti = A.Kmovimenti"),
                     QStringLiteral("LEFT JOIN vXCOM_Anagrafiche C ON (C.IdContoTp = M.IdContoTp AND C.IdCOnto = "
                                    "M.IdCOnto AND C.IdDestinazione = M.IdDestinazione)"),
                     QStringLiteral("WHERE M.IdContoTp = ''"), QStringLiteral("ORDER BY A.Data")});
}

bool TAlberoPratiche::CercaPratiche(const QString &condizione)
{
    Riapri(qPratiche, condizione);
    return !qPratiche->IsEmpty();
}

void TAlberoPratiche::Costruisci(QTreeWidget *albero)
{
    struct Chiusura {
        QTreeWidget *a;
        ~Chiusura()
        {
            a->setUpdatesEnabled(true);
            a->setFocus();
        }
    } chiusura{albero};
    albero->setUpdatesEnabled(false);
    albero->clear();
    TXDatabase *db = qPratiche->Database();
    TValoriDizionario statiPratica(QStringLiteral("xcom_Pratiche"), QStringLiteral("FlStatoPra"));
    TValoriDizionario statiMovimento(QStringLiteral("xcom_Movimenti"), QStringLiteral("FlStato"));
    // The description's column is optional: companies without it show the text alone.
    bool conUtente = false;
    TVocePratica *radice = nullptr;
    int ultima = 0;
    bool prima = true;
    for (qPratiche->First(); !qPratiche->Eof(); qPratiche->Next()) {
        const int k = Intero(qPratiche, "KPratica");
        const int anno = Intero(qPratiche, "AnnoPra");
        const int numero = Intero(qPratiche, "NumeroPra");
        if (prima || k != ultima) {
            TNodoPratica n;
            n.KPratica = k;
            n.RifPratica = RifPratica(anno, numero);
            n.TipoNodo = tnPratica;
            radice = new TVocePratica(n);
            radice->setText(0, TestoNodoPratica(numero, Data(qPratiche, "Data"), Testo(qPratiche, "DsPratica"),
                                                statiPratica.Descrizione(db, qPratiche->FindField(QStringLiteral("FlStatoPra")))));
            radice->setIcon(0, Immagine(6));
            albero->addTopLevelItem(radice);
        }
        prima = false;
        ultima = k;
        Riapri(qMovimenti, CondizioneMovimentiFlusso(anno, numero));
        for (qMovimenti->First(); !qMovimenti->Eof(); qMovimenti->Next()) {
            TNodoPratica n = radice->Nodo;
            n.KMovimenti = Intero(qMovimenti, "KMovimenti");
            n.DsMovimento = Testo(qMovimenti, "Descrizione");
            n.TipoNodo = tnMovimenti;
            auto *mov = new TVocePratica(n);
            mov->setText(0, TestoNodoMovimento(Intero(qMovimenti, "Numero"), Data(qMovimenti, "DataInizio"),
                                               Testo(qMovimenti, "DsTipoAttivita"), n.DsMovimento,
                                               statiMovimento.Descrizione(db, qMovimenti->FindField(QStringLiteral("FlStato")))));
            mov->setIcon(0, Immagine(1));
            radice->addChild(mov);
            Riapri(qAllegati, CondizioneAllegatiFlusso(n.KMovimenti));
            conUtente = qAllegati->FindField(QStringLiteral("UT_Descrizione")) != nullptr;
            for (qAllegati->First(); !qAllegati->Eof(); qAllegati->Next()) {
                TNodoPratica a = n;
                a.KAllegato = Intero(qAllegati, "KAllegato");
                a.DsAllegato = Testo(qAllegati, "DsAllegato");
                a.TipoNodo = tnAllegati;
                auto *all = new TVocePratica(a);
                const QString ut = conUtente ? Testo(qAllegati, "UT_Descrizione") : QString();
                all->setText(0, TestoNodoAllegato(Testo(qAllegati, "Descrizione"), conUtente ? &ut : nullptr));
                all->setIcon(0, Immagine(5));
                mov->addChild(all);
            }
        }
    }
}

QString TAlberoPratiche::SceltaNodo(const TNodoPratica &nodo)
{
    switch (nodo.TipoNodo) {
    case tnPratica:
        return nodo.KPratica != 0 ? QStringLiteral("WLRA0026F;") + nodo.RifPratica : QString();
    case tnMovimenti:
        return QStringLiteral("WLRA0013F;") + QString::number(nodo.KMovimenti);
    case tnAllegati:
        break;
    }
    return QString();
}

bool TAlberoPratiche::LeggiAllegato(int KAllegato, TXCOM_Allegati &allegato)
{
    Riapri(qSelAll, CondizioneAllegatoFlusso(KAllegato));
    if (qSelAll->IsEmpty())
        return false;
    allegato = TXCOM_Allegati();
    allegato.TipoAllegato = 0;
    allegato.NomeFile = Testo(qSelAll, "DsAllegato");
    const TDateTime mov = Data(qSelAll, "dataMov");
    const TDateTime all = Data(qSelAll, "Data");
    allegato.Anno = mov != 0 ? QDateDaData(mov).year() : 0;
    allegato.AnnoAll = all != 0 ? QDateDaData(all).year() : 0;
    allegato.IdContoTp = Testo(qSelAll, "IdContoTp");
    allegato.IdConto = Testo(qSelAll, "IdConto");
    return true;
}

// ---------------------------------------------------------------- form

TFwlra0054d::TFwlra0054d(QWidget *owner) : TFDBChildPars(owner)
{
    setWindowTitle(QStringLiteral("Analisi Flusso Pratiche"));
    TXDatabase *db = DMIBase ? DMIBase->DatabaseAzienda() : (DMIXCOM() ? DMIXCOM()->Database() : nullptr);
    tPars = new TXMemTable(this);
    tPars->setObjectName(QStringLiteral("tPars"));
    tPars->SetTableName(QStringLiteral("xcom0054d"));
    tPars->SetDatabase(db);
    DSMain->SetDataSet(tPars);
    // Every state unless one is chosen.
    tPars->OnNewRecord = [](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("CL"));
        ds->FieldByName(QStringLiteral("FlStatoPra"))->SetAsInteger(-1);
    };
    Albero = new TAlberoPratiche(db, this);

    cbIdContoTp = SceltaCRM(this, "cbIdContoTp", QStringLiteral("Tipo Conto:"), 10, 8, 110);
    eIdConto = CasellaCRM(this, DSMain, "IdConto", QStringLiteral("Codice:"), 240, 8, 80);
    eIdDestinazione = CasellaCRM(this, DSMain, "IdDestinazione", QStringLiteral("Destinazione:"), 450, 8, 40);
    eDaData = CasellaCRM(this, DSMain, "DaData", QStringLiteral("da data pratica:"), 10, 36, 90);
    eAData = CasellaCRM(this, DSMain, "AData", QStringLiteral("A data pratica:"), 240, 36, 90);
    eAnnoPra = CasellaCRM(this, DSMain, "AnnoPra", QStringLiteral("Anno:"), 10, 64, 50);
    eNumeroPra = CasellaCRM(this, DSMain, "NumeroPra", QStringLiteral("Numero:"), 240, 64, 80);
    cbFlStatoPra = SceltaCRM(this, "cbFlStatoPra", QStringLiteral("Stato:"), 450, 64, 110);
    const bool dd = XCOM_Parametri().FlAbilitaDD;
    eIdDestinazione->setVisible(dd);

    tvPratiche = new QTreeWidget(this);
    tvPratiche->setObjectName(QStringLiteral("tvPratiche"));
    tvPratiche->setHeaderHidden(true);
    tvPratiche->setIconSize(QSize(24, 24));
    tvPratiche->setGeometry(8, 96, 860, 400);
    connect(tvPratiche, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *v) { ProteggiEvento([this, v] { ApriNodo(v); }); });

    const auto voce = [this](QAction *&a, const char *nome, const QString &testo, const QKeySequence &tasto,
                             std::function<void()> fai) {
        a = new QAction(testo, this);
        a->setObjectName(QLatin1String(nome));
        a->setShortcut(tasto);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [fai] { ProteggiEvento(fai); });
    };
    voce(mnuAggiorna, "mnuAggiorna", QStringLiteral("Aggiorna"), QKeySequence(Qt::Key_F12), [this] { btEseguiClick(); });
    voce(mnuManutenzione, "mnuManutenzione", QStringLiteral("Manutenzione"), QKeySequence(Qt::Key_F11),
         [this] { ApriNodo(tvPratiche->currentItem()); });
    voce(mnuEspandi, "mnuEspandi", QStringLiteral("Espandi tutto"), QKeySequence(Qt::SHIFT | Qt::Key_F12),
         [this] { EspandiTutto(); });
    voce(mnuChiudi, "mnuChiudi", QStringLiteral("Chiudi tutto"), QKeySequence(Qt::CTRL | Qt::Key_F12),
         [this] { ChiudiTutto(); });
    btEsegui->setText(QStringLiteral("&Ricerca"));
    connect(btEsegui, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btEseguiClick(); }); });

    eIdConto->OnRicerca = [this](QObject *, QString &where) {
        const TXCOM_Parametri &p = XCOM_Parametri();
        const QString tipo = tPars->FieldByName(QStringLiteral("IdContoTp"))->AsString();
        where.clear();
        if (!(p.FlAbilitaDD && p.FlZoomCFD))
            where = QStringLiteral(" IdDestinazione = 0 AND ");
        where += QStringLiteral(" IdContoTp = ") + QuotedStr(tipo) + QLatin1Char(' ');
        if (p.TipoUtente != 0 && DMIXCOM() &&
            (tipo == QLatin1String("CL") || tipo == QLatin1String("CP") || tipo == QLatin1String("LE")))
            where += QStringLiteral(" AND ") +
                     DMIXCOM()->Age_FiltroAgenti(QStringLiteral("IdAgente1"), QStringLiteral("IdAgente2"), QString());
    };
    EseguiFile = [](const TXCOM_Allegati &a) {
        if (DMIXCOM())
            DMIXCOM()->All_EseguiFile(a);
    };
    spDimW->move(870, 540);
    btEsegui->move(spDimW->x() - 2 * 85 - 16, spDimW->y() - 8);
    btChiudi->move(spDimW->x() - 85 - 8, spDimW->y() - 8);
    ActiveControl = eIdConto;
}

TFwlra0054d::~TFwlra0054d() { DSMain->SetDataSet(nullptr); }

void TFwlra0054d::FormCreate()
{
    TFDBChildPars::FormCreate();
    // The lookups the checks read stand on the company's connection.
    if (TDMIXCOM *m = DMIXCOM(); m && m->Database())
        m->CollegaDataset();
    if (!tPars->Active())
        tPars->Open();
    if (tPars->IsEmpty())
        tPars->Append();
    ValoriSceltaPratiche(cbIdContoTp, tPars, "IdContoTp", DSMain, true);
    ValoriSceltaPratiche(cbFlStatoPra, tPars, "FlStatoPra", DSMain);
    tPars->FieldByName(QStringLiteral("IdConto"))->OnValidate = [this](TField *f) {
        if (TXlkTable *ana = ControllaContoPratiche(f, tPars, QStringLiteral("Anagrafica non trovata")))
            DMIXCOM()->VisualizzaStatoAnagrafica(ana, false);
    };
    try {
        eIdConto->setFocus();
    } catch (...) {
        // A focus refused is of no consequence.
    }
}

void TFwlra0054d::btEseguiClick()
{
    if (tPars->State() == dsEdit || tPars->State() == dsInsert)
        tPars->UpdateRecord();
    TParametriFlussoPratiche p;
    p.IdContoTp = tPars->FieldByName(QStringLiteral("IdContoTp"))->AsString();
    p.IdConto = tPars->FieldByName(QStringLiteral("IdConto"))->AsString();
    TField *dest = tPars->FieldByName(QStringLiteral("IdDestinazione"));
    p.IdDestinazione = dest->IsNull() ? -1 : dest->AsInteger();
    const auto data = [this](const char *c) {
        TField *f = tPars->FieldByName(QLatin1String(c));
        return f->IsNull() ? TDateTime(0) : f->AsDateTime();
    };
    p.DaData = data("DaData");
    p.AData = data("AData");
    p.AnnoPra = tPars->FieldByName(QStringLiteral("AnnoPra"))->AsInteger();
    p.NumeroPra = tPars->FieldByName(QStringLiteral("NumeroPra"))->AsInteger();
    TField *stato = tPars->FieldByName(QStringLiteral("FlStatoPra"));
    p.FlStatoPra = stato->IsNull() ? -1 : stato->AsInteger();
    p.AbilitaDD = XCOM_Parametri().FlAbilitaDD;
    TXDatabase *db = Albero->qPratiche->Database();
    const QString condizione = CondizioneFlussoPratiche(p, db ? db->TipoDataBase() : tdbSQLServer);
    if (!Albero->CercaPratiche(condizione))
        throw EXError(QStringLiteral("Nessuna pratica trovata !"));
    Albero->Costruisci(tvPratiche);
}

void TFwlra0054d::ApriNodo(QTreeWidgetItem *voce)
{
    auto *v = dynamic_cast<TVocePratica *>(voce);
    if (!v)
        return;
    const TNodoPratica &n = v->Nodo;
    if (n.TipoNodo == tnAllegati) {
        TXCOM_Allegati a;
        if (n.KAllegato != 0 && Albero->LeggiAllegato(n.KAllegato, a) && EseguiFile)
            EseguiFile(a);
        return;
    }
    const QString scelta = TAlberoPratiche::SceltaNodo(n);
    if (!scelta.isEmpty() && ProcSceltaMenu)
        ProcSceltaMenu(QStringLiteral("WLRA"), scelta);
}

void TFwlra0054d::EspandiTutto()
{
    tvPratiche->setUpdatesEnabled(false);
    tvPratiche->expandAll();
    tvPratiche->setUpdatesEnabled(true);
}

void TFwlra0054d::ChiudiTutto() { tvPratiche->collapseAll(); }

void TFwlra0054d::FormClose()
{
    tvPratiche->clear();
    TFDBChildPars::FormClose();
}
