#include "crm/activities/analyses/analisi_allegati.h"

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
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/controls/regole_altri_controlli.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

TField *Campo(TDataSet *ds, const char *nome)
{
    return ds->FieldByName(QLatin1String(nome));
}

QString Testo(TDataSet *ds, const char *nome)
{
    return Campo(ds, nome)->AsString().trimmed();
}

TDateTime Giorno(TDataSet *ds, const char *nome)
{
    TField *f = Campo(ds, nome);
    return f->IsNull() ? 0 : f->AsDateTime();
}

bool UtenteFornitore()
{
    TDMIXCOM *m = DMIXCOM();
    TDataSet *u = m ? m->lkUtenteAttivo() : nullptr;
    return u && u->Active() && u->FindField(QStringLiteral("FlFornitore")) &&
           u->FieldByName(QStringLiteral("FlFornitore"))->AsInteger() == 1;
}

TTipoDataBase TipoDitta()
{
    TXDatabase *db = DMIXCOM() ? DMIXCOM()->Database() : nullptr;
    return db ? db->TipoDataBase() : tdbSQLServer;
}

TDMIXCOM &ModuloAllegati()
{
    TDMIXCOM *modulo = DMIXCOM();
    if (!modulo || !modulo->Database())
        throw EXError(QStringLiteral("Modulo CRM non disponibile!"));
    modulo->CollegaDataset();
    return *modulo;
}

} // namespace

// --- TFwlra0053d

TFwlra0053d::TFwlra0053d(QWidget *owner) : TFDBChildParsPage(owner)
{
    setWindowTitle(QStringLiteral("Analisi Allegati Movimenti"));
    tXcom0053d = new TXMemTable(this);
    tXcom0053d->setObjectName(QStringLiteral("tXcom0053d"));
    tXcom0053d->SetTableName(QStringLiteral("xcom0053d"));
    DSMain->SetDataSet(tXcom0053d);
    QWidget *p = tsPagina1;
    eDaData = CasellaCRM(p, DSMain, "DaData", QStringLiteral("Da / A data:"), 16, 16, 90);
    CasellaCRM(p, DSMain, "AData", QString(), 230, 16, 90, 0);
    cbIdContoTp = new TKComboBox(p);
    cbIdContoTp->setObjectName(QStringLiteral("cbIdContoTp"));
    cbIdContoTp->SetStyle(TKComboBox::csDropDownList);
    cbIdContoTp->setGeometry(126, 44, 110, 22);
    auto *l = new TKLabel(QStringLiteral("Tipo Conto:"), p);
    l->move(16, 47);
    l->SetFocusControl(cbIdContoTp);
    eIdConto = CasellaCRM(p, DSMain, "IdConto", QStringLiteral("Codice:"), 16, 72, 90);
    _dsNome = DescrizioneCRM(p, "_dsNome", 222, 72, 300);
    eIdDestinazione = CasellaCRM(p, DSMain, "IdDestinazione", QStringLiteral("Destinazione:"), 16, 100, 50);
    CasellaCRM(p, DSMain, "IdCategoriaDa", QStringLiteral("Categoria:"), 16, 128, 90);
    CasellaCRM(p, DSMain, "IdCategoriaA", QString(), 230, 128, 90, 0);
    CasellaCRM(p, DSMain, "IdSottoCategoriaDa", QStringLiteral("Sottocategoria:"), 16, 156, 90);
    CasellaCRM(p, DSMain, "IdSottoCategoriaA", QString(), 230, 156, 90, 0);
    TKDBEdit *eFlOrigine = CasellaCRM(p, DSMain, "FlOrigine", QStringLiteral("Origine / tipologia:"), 16, 184, 40);
    setTabOrder(eFlOrigine, btEsegui);
    setTabOrder(btEsegui, btChiudi);
    connect(btEsegui, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btEseguiClick(); }); });

    eIdConto->OnRicerca = [this](QObject *, QString &where) {
        const TXCOM_Parametri &par = XCOM_Parametri();
        const bool agente = par.TipoUtente != 0;
        where = CondizioneRicercaContoAnalisi(
            Testo(tXcom0053d, "IdContoTp"), par.FlAbilitaDD, par.FlZoomCFD, false, UtenteFornitore(),
            QString());
        if (agente && DMIXCOM())
            where += QStringLiteral(" AND ") +
                     DMIXCOM()->Age_FiltroAgenti(QStringLiteral("IdAgente1"), QStringLiteral("IdAgente2"), QString());
    };
    eIdDestinazione->OnRicerca = [this](QObject *, QString &where) {
        const QString conto = Testo(tXcom0053d, "IdConto");
        if (conto.isEmpty())
            Abort();
        where = CondizioneRicercaDestinazione(Testo(tXcom0053d, "IdContoTp"), conto);
    };
    ActiveControl = eDaData;
}

TFwlra0053d::~TFwlra0053d()
{
    delete FFrameGAAll;
    DSMain->SetDataSet(nullptr);
}

void TFwlra0053d::FormCreate()
{
    TFDBChildParsPage::FormCreate();
    TDMIXCOM &modulo = ModuloAllegati();
    KPageControl->setCurrentWidget(tsPagina1);
    // The frame fills its page, in the layout its creation gave the page.
    FFrameGAAll = TXFrame::CreateFrame<TFFGrigliaAll>(tsPagina2);
    if (QLayout *l = tsPagina2->layout())
        l->setContentsMargins(4, 4, 4, 4);
    const TXCOM_Parametri &par = XCOM_Parametri();
    eIdDestinazione->setVisible(par.FlAbilitaDD);
    if (QWidget *ld = tsPagina1->findChild<QWidget *>(QStringLiteral("lIdDestinazione")))
        ld->setVisible(par.FlAbilitaDD);
    tXcom0053d->SetDatabase(modulo.Database());
    TDataSet *t = tXcom0053d;
    Descrizioni.Aggiungi(_dsNome, {QStringLiteral("IdContoTp"), QStringLiteral("IdConto"), QStringLiteral("IdDestinazione")},
                         [t] {
                             if (!t->Active())
                                 return QString();
                             return SQLDescrizioneConto(
                                 Testo(t, "IdContoTp"), Testo(t, "IdConto"),
                                 XCOM_Parametri().FlAbilitaDD ? t->FieldByName(QStringLiteral("IdDestinazione"))->AsInteger()
                                                              : 0);
                         });
    const auto cambio = DSMain->OnDataChange;
    DSMain->OnDataChange = [this, cambio](TDataSource *ds, TField *campo) {
        if (cambio)
            cambio(ds, campo);
        Descrizioni.Aggiorna(DMIXCOM() ? DMIXCOM()->Database() : nullptr, campo);
    };
    tXcom0053d->Open();
    const TListaValoriCombo tutti = ParsaListaValori(XGetListaValori(tXcom0053d, QStringLiteral("IdContoTp")));
    const QStringList ammessi = TipiContoToDo(tutti.Values, par.TipoUtente != 0, UtenteFornitore(), par.VersioneKP7);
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
    Campo(tXcom0053d, "IdContoTp")->OnChange = [this](TField *) {
        Campo(tXcom0053d, "IdConto")->Clear();
        Campo(tXcom0053d, "IdDestinazione")->SetAsInteger(0);
    };
}

TParametriAnalisiAllegati TFwlra0053d::Parametri() const
{
    TDataSet *t = tXcom0053d;
    TParametriAnalisiAllegati p;
    p.DaData = Giorno(t, "DaData");
    p.AData = Giorno(t, "AData");
    p.IdContoTp = Testo(t, "IdContoTp");
    if (p.IdContoTp.isEmpty())
        p.IdContoTp = QStringLiteral("ZZ");
    p.IdConto = Testo(t, "IdConto");
    p.IdDestinazione = Campo(t, "IdDestinazione")->IsNull() ? 0 : Campo(t, "IdDestinazione")->AsInteger();
    p.IdCategoriaDa = Testo(t, "IdCategoriaDa");
    p.IdCategoriaA = Testo(t, "IdCategoriaA");
    p.IdSottoCategoriaDa = Testo(t, "IdSottoCategoriaDa");
    p.IdSottoCategoriaA = Testo(t, "IdSottoCategoriaA");
    p.FlOrigine = Campo(t, "FlOrigine")->IsNull() ? -1 : Campo(t, "FlOrigine")->AsInteger();
    p.Fornitore = UtenteFornitore();
    if (XCOM_Parametri().TipoUtente != 0 && DMIXCOM())
        p.FiltroAgenti =
            DMIXCOM()->Age_FiltroAgenti(QStringLiteral("C.IdAgente1"), QStringLiteral("C.IdAgente2"), QStringLiteral("AND"));
    return p;
}

void TFwlra0053d::btEseguiClick()
{
    tXcom0053d->UpdateRecord();
    FFrameGAAll->EseguoQuery_Analisi(CondizioneAnalisiAllegati(Parametri(), TipoDitta()));
    if (FFrameGAAll->cdsAllegati->Active() && !FFrameGAAll->cdsAllegati->IsEmpty())
        KPageControl->setCurrentWidget(tsPagina2);
}

void TFwlra0053d::FormClose()
{
    delete FFrameGAAll;
    FFrameGAAll = nullptr;
    TFDBChildParsPage::FormClose();
}

// --- TFWlraViewAnalisiLog

TFWlraViewAnalisiLog::TFWlraViewAnalisiLog(QWidget *owner) : TFDBChildParsPage(owner)
{
    setWindowTitle(QStringLiteral("Analisi Log Dati Rievuti"));
    tXcom_AnalisiLog = new TXMemTable(this);
    tXcom_AnalisiLog->setObjectName(QStringLiteral("tXcom_AnalisiLog"));
    tXcom_AnalisiLog->SetTableName(QStringLiteral("xcom_AnalisiLog"));
    DSMain->SetDataSet(tXcom_AnalisiLog);
    eDataDa = CasellaCRM(tsPagina1, DSMain, "DataDa", QStringLiteral("Da data:"), 16, 16, 90);
    eDataA = CasellaCRM(tsPagina1, DSMain, "DataA", QStringLiteral("A data:"), 16, 44, 90);

    qLog = new TXClientDataSet(this);
    qLog->setObjectName(QStringLiteral("qLog"));
    qLog->Options = TProviderOptions(poDisableInserts) | poDisableEdits | poDisableDeletes;
    qLog->SetXSQL(SQLAnalisiLog());
    qLog->AfterOpen = [](TDataSet *ds) {
        if (TField *ora = ds->FindField(QStringLiteral("Ora")))
            ora->OnGetText = [](TField *f, QString &testo, bool) { testo = TestoOraLog(f->AsString()); };
    };
    dsLog = new TXDataSource(this);
    dsLog->setObjectName(QStringLiteral("dsLog"));
    dsLog->SetDataSet(qLog);
    dsLog->AutoEdit = false;

    auto *l = new QVBoxLayout(tsPagina2);
    l->setContentsMargins(4, 4, 4, 4);
    btSelezioni = new QPushButton(QStringLiteral("Selezioni"), tsPagina2);
    btSelezioni->setObjectName(QStringLiteral("btSelezioni"));
    grLog = new TKDBGriglia(tsPagina2);
    grLog->setObjectName(QStringLiteral("grLog"));
    grLog->SetDataSource(dsLog);
    grLog->SetOptions((grLog->Options() & ~TDBGridOptions(dgEditing) & ~TDBGridOptions(dgConfirmDelete)) | dgRowSelect |
                      dgAlwaysShowSelection);
    grLog->SetOpzioni(TKDBGrigliaOpzioni(ogSalvaColonne) | ogNascondiScopri);
    grLog->SetEsportazioni(TKDBGrigliaEsportazioni(egAppunti) | egExcel);
    const std::pair<const char *, const char *> colonne[] = {
        {"Data", "Data Ric."}, {"Ora", "Ora"}, {"IdDispositivo", "Dispos."}, {"IdOperatore", "Operatore"},
        {"Codice", "Nr. Reg."}, {"IdContoTp", "TC"}, {"IdConto", "Codice"}, {"IdDestinazione", "DD"},
        {"RagioneSociale", "Ragione Sociale"}, {"IdTipoAttivita", "Caus."}, {"Descrizione", "Descrizione Movim."},
        {"DataInizio", "Data In."}};
    for (const auto &[campo, titolo] : colonne) {
        TColonnaGriglia &c = grLog->Columns().Add(QLatin1String(campo));
        c.Title = QString::fromUtf8(titolo);
    }
    grLog->Loaded();
    grLog->OnDblClick = [this](TKDBGriglia *) { ProteggiEvento([this] { grLogDblClick(); }); };
    l->addWidget(btSelezioni, 0, Qt::AlignLeft);
    l->addWidget(grLog, 1);
    connect(btEsegui, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btEseguiClick(); }); });
    connect(btSelezioni, &QPushButton::clicked, this, [this] { KPageControl->setCurrentWidget(tsPagina1); });
    // The dates lead to the buttons, not into the result page.
    setTabOrder(eDataA, btEsegui);
    setTabOrder(btEsegui, btChiudi);
    ActiveControl = eDataDa;
}

TFWlraViewAnalisiLog::~TFWlraViewAnalisiLog()
{
    dsLog->SetDataSet(nullptr);
    DSMain->SetDataSet(nullptr);
}

void TFWlraViewAnalisiLog::FormCreate()
{
    TFDBChildParsPage::FormCreate();
    TDMIXCOM &modulo = ModuloAllegati();
    qLog->SetDBConnection(modulo.Database());
    tXcom_AnalisiLog->SetDatabase(modulo.Database());
    tXcom_AnalisiLog->Open();
    KPageControl->setCurrentWidget(tsPagina1);
}

void TFWlraViewAnalisiLog::btEseguiClick()
{
    tXcom_AnalisiLog->UpdateRecord();
    const QString w = CondizioneAnalisiLog(Giorno(tXcom_AnalisiLog, "DataDa"), Giorno(tXcom_AnalisiLog, "DataA"),
                                           TipoDitta());
    qLog->Close();
    qLog->DisableControls();
    try {
        qLog->ImpostaSQL(w, QString());
        qLog->Open();
    } catch (...) {
        qLog->EnableControls();
        throw;
    }
    qLog->EnableControls();
    KPageControl->setCurrentWidget(tsPagina2);
    btSelezioni->setFocus();
}

void TFWlraViewAnalisiLog::grLogDblClick()
{
    if (!qLog->Active() || qLog->IsEmpty())
        return;
    const QString scelta = SceltaDaLog(qLog->FieldByName(QStringLiteral("Codice"))->AsString());
    if (!scelta.isEmpty() && ProcSceltaMenu)
        ProcSceltaMenu(QStringLiteral("WLRA"), scelta);
}
