#include "crm/activities/analyses/todo_telemarketing.h"

#include "base/errori.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/caselle_crm.h"
#include "crm/activities/views/griglie_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/lookup_table.h"
#include "data/mem_table.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/controls/regole_altri_controlli.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>

namespace
{

TField *CampoTodoTM(TDataSet *ds, const char *nome)
{
    return ds->FieldByName(QLatin1String(nome));
}

TDateTime Giorno(const TField *f)
{
    return f->IsNull() ? 0 : f->AsDateTime();
}

} // namespace

TFwlra0045d::TFwlra0045d(QWidget *owner)
    : TFToDoBase(owner, QStringLiteral("tXcom0045d"), QStringLiteral("xcom0045d"))
{
    setWindowTitle(QStringLiteral("To Do - TeleMarketing"));
    tXcom0045d = FRecord;

    cbIdContoTp = SceltaCRM(this, "cbIdContoTp", QStringLiteral("Tipo Conto:"), 10, 8, 110);
    eIdConto = CasellaCRM(this, DSMain, "IdConto", QStringLiteral("Codice:"), 240, 8, 80);
    _DsNome = DescrizioneCRM(this, "_DsNome", 440, 8, 260);
    eIdOperatore = CasellaCRM(this, DSMain, "IdOperatore", QStringLiteral("Inserito da:"), 10, 36, 40);
    _dsUtente = DescrizioneCRM(this, "_dsUtente", 165, 36, 150);
    eIdOperatore2 = CasellaCRM(this, DSMain, "IdOperatore2", QStringLiteral("Operatore:"), 330, 36, 40);
    _dsutente2 = DescrizioneCRM(this, "_dsutente2", 485, 36, 150);
    eIdTipoAttivita =
        CasellaCRM(this, DSMain, "IdTipoAttivita", QStringLiteral("Tipo Attività:"), 10, 64, 80);
    _dsTipoAttivita = DescrizioneCRM(this, "_dsTipoAttivita", 205, 64, 150);
    cbFlStato = SceltaCRM(this, "cbFlStato", QStringLiteral("Stato Attività:"), 370, 64, 110);
    eDaData = CasellaCRM(this, DSMain, "DaData", QStringLiteral("Odierne:"), 10, 92, 90);
    eAData = CasellaCRM(this, DSMain, "AData", QStringLiteral("Fino al:"), 240, 92, 90);

    CreaPulsantiEPagine();

    eIdConto->OnRicerca = [this](QObject *, QString &where) {
        where = CondizioneRicercaContoTM(CampoTodoTM(tXcom0045d, "IdContoTp")->AsString(),
                                         XCOM_Parametri().FlAbilitaDD, XCOM_Parametri().FlZoomCFD);
    };
    spDimW->move(870, 510);
    ActiveControl = eIdOperatore2;
}

TFwlra0045d::~TFwlra0045d() = default;

void TFwlra0045d::FormCreate()
{
    TFDBChild::FormCreate();
    TDMIXCOM *modulo = DMIXCOM();
    if (!modulo || !modulo->Database())
        throw EXError(QStringLiteral("Modulo CRM non disponibile!"));
    modulo->CollegaDataset();
    CreaGriglie();
    // A double click opens the activity in the editor's telemarketing mode.
    for (TFFGrigliaMov *f : {FFrameGMPass, FFrameGMOggi, FFrameGMFutu})
        f->_EseguiProc = 2;
    tXcom0045d->OnNewRecord = [](TDataSet *ds) {
        const TDateTime oggi = DataLavoroCRM();
        CampoTodoTM(ds, "FlStato")->SetAsInteger(0);
        CampoTodoTM(ds, "IdOperatore2")->SetAsInteger(UtenteCorrente().Codice);
        CampoTodoTM(ds, "AData")->SetAsDateTime(DataDaQDate(QDateDaData(oggi).addMonths(1)));
        CampoTodoTM(ds, "DaData")->SetAsDateTime(oggi);
    };
    tXcom0045d->Open();
    const TListaValoriCombo tipi = ParsaListaValori(XGetListaValori(tXcom0045d, QStringLiteral("IdContoTp")));
    ImpostaScelte(tipi.Items, tipi.Values);

    CampoTodoTM(tXcom0045d, "IdContoTp")->OnChange = [this](TField *) {
        CampoTodoTM(tXcom0045d, "IdConto")->Clear();
        CampoTodoTM(tXcom0045d, "IdDestinazione")->SetAsInteger(0);
    };
    CampoTodoTM(tXcom0045d, "IdConto")->OnValidate = [this](TField *f) {
        const QString conto = f->AsString().trimmed();
        TDMIXCOM *m = DMIXCOM();
        if (conto.isEmpty() || !m)
            return;
        TXlkTable *ana = m->lkAnagrafica();
        if (!ana->Active())
            ana->Open();
        if (!ana->Locate(QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                         QVariantList{CampoTodoTM(tXcom0045d, "IdContoTp")->AsString(), conto,
                                      CampoTodoTM(tXcom0045d, "IdDestinazione")->AsInteger()},
                         {}))
            throw EXError(QStringLiteral("Anagrafica non trovata"));
    };
    DSMain->OnDataChange = [this](TDataSource *, TField *) { AggiornaDescrizioni(); };
    AggiornaDescrizioni();
    pcPagine->setCurrentWidget(tsOdierne);
    CaricaLista();
}

TParametriToDoTM TFwlra0045d::Parametri() const
{
    TParametriToDoTM p;
    p.IdOperatore = CampoTodoTM(tXcom0045d, "IdOperatore")->AsInteger();
    p.IdOperatore2 = CampoTodoTM(tXcom0045d, "IdOperatore2")->AsInteger();
    p.FlStato = CampoTodoTM(tXcom0045d, "FlStato")->AsInteger();
    p.IdContoTp = CampoTodoTM(tXcom0045d, "IdContoTp")->AsString();
    p.IdConto = CampoTodoTM(tXcom0045d, "IdConto")->AsString().trimmed();
    p.IdTipoAttivita = CampoTodoTM(tXcom0045d, "IdTipoAttivita")->AsString().trimmed();
    return p;
}

void TFwlra0045d::btRicercaClick()
{
    tXcom0045d->UpdateRecord();
    if (CampoTodoTM(tXcom0045d, "IdOperatore2")->AsInteger() == 0)
        throw EXError(QStringLiteral("Impostare Codice Operatore Destinario"));
    if (Giorno(CampoTodoTM(tXcom0045d, "DaData")) == 0)
        CampoTodoTM(tXcom0045d, "DaData")->SetAsDateTime(DataLavoroCRM());
    CaricaLista();
}

void TFwlra0045d::CaricaLista()
{
    W = CondizioneToDoTM(Parametri());
    TXDatabase *db = FFrameGMPass->qRicerca->Database();
    const TTipoDataBase tipo = db ? db->TipoDataBase() : tdbSQLServer;
    const TDateTime oggi = Giorno(CampoTodoTM(tXcom0045d, "DaData"));
    const TDateTime finoAl = Giorno(CampoTodoTM(tXcom0045d, "AData"));
    W2 = LimiteFutureTM(finoAl, tipo);
    const TCondizioniToDo c = CondizioniPagineToDoTM(W, oggi != 0 ? oggi : DataLavoroCRM(), W2, tipo);
    const std::pair<TFFGrigliaMov *, std::pair<QString, QString>> pagine[] = {
        {FFrameGMPass, {c.Passate, OrdineToDo()}},
        {FFrameGMOggi, {c.Odierne, OrdineToDo()}},
        {FFrameGMFutu, {c.Future, OrdineToDoTMFuture()}}};
    for (const auto &[frame, sql] : pagine)
        ImpostaGriglia(frame, sql.first, sql.second);
}
