#include "crm/activities/analyses/analisi_pratiche.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "crm/activities/analyses/logica_pratiche.h"
#include "crm/activities/analyses/pratiche_regole.h"
#include "crm/activities/analyses/selezione_pratiche.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/caselle_crm.h"
#include "crm/activities/views/griglie_crm.h"
#include "crm/activities/views/todo_regole.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/lookup_table.h"
#include "data/mem_table.h"
#include "data/sql_testo.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/regole_altri_controlli.h"

#include <QDate>
#include <QPushButton>

namespace
{

TDateTime GiornoPratiche(TDataSet *ds, const char *c)
{
    TField *f = ds->FieldByName(QLatin1String(c));
    return f->IsNull() ? 0 : f->AsDateTime();
}

} // namespace

TFwlra0034d::TFwlra0034d(QWidget *owner) : TFDBChildPars(owner)
{
    setWindowTitle(QStringLiteral("Analisi Pratiche"));
    TXDatabase *db = DMIBase ? DMIBase->DatabaseAzienda() : (DMIXCOM() ? DMIXCOM()->Database() : nullptr);
    tPars = new TXMemTable(this);
    tPars->setObjectName(QStringLiteral("tPars"));
    tPars->SetTableName(QStringLiteral("xcom0034d"));
    tPars->SetDatabase(db);
    DSMain->SetDataSet(tPars);
    tPars->OnNewRecord = [](TDataSet *ds) {
        const TDateTime oggi = DataLavoroCRM();
        ds->FieldByName(QStringLiteral("AnnoPra"))->SetAsInteger(QDateDaData(oggi).year());
        ds->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("ZZ"));
    };

    cbIdContoTp = SceltaCRM(this, "cbIdContoTp", QStringLiteral("Tipo Conto:"), 10, 8, 120);
    eIdConto = CasellaCRM(this, DSMain, "IdConto", QStringLiteral("Codice Anagrafica:"), 250, 8, 80);
    eIdDestinazione = CasellaCRM(this, DSMain, "IdDestinazione", QStringLiteral("Destinazione:"), 480, 8, 40);
    eAnnoPra = CasellaCRM(this, DSMain, "AnnoPra", QStringLiteral("Anno Pratica:"), 10, 36, 50);
    eNumeroPra = CasellaCRM(this, DSMain, "NumeroPra", QStringLiteral("Numero:"), 250, 36, 80);
    cbFlStatoPra = SceltaCRM(this, "cbFlStatoPra", QStringLiteral("Stato Pratica:"), 480, 36, 120);
    eDataDa = CasellaCRM(this, DSMain, "DataDa", QStringLiteral("Da data:"), 10, 64, 90);
    eDataA = CasellaCRM(this, DSMain, "DataA", QStringLiteral("A data:"), 250, 64, 90);
    eIdTipoPra = CasellaCRM(this, DSMain, "IdTipoPra", QStringLiteral("Tipo Pratica:"), 10, 92, 80);
    eDataPrev = CasellaCRM(this, DSMain, "DataPrev", QStringLiteral("Data prev. chiusura:"), 250, 92, 90);
    eIdDestinazione->setVisible(XCOM_Parametri().FlAbilitaDD);

    qPratiche = new TXClientDataSet(this);
    qPratiche->setObjectName(QStringLiteral("qPratiche"));
    qPratiche->Options = TProviderOptions(poDisableInserts) | poDisableEdits | poDisableDeletes;
    qPratiche->SetXSQL(
        {QStringLiteral("SELECT P.*, A.RagioneSociale, ISNULL(TP.DsTipoPra,'') as DsTipoPra,"),
         QStringLiteral("CASE P.FlStatoPra WHEN 0 THEN 'Aperta' WHEN 1 THEN 'Chiusa' WHEN 2 THEN 'Sospesa' WHEN 3 "
                        "THEN 'Annullata' END AS _Stato"),
         QStringLiteral("FROM xcom_pratiche P"),
         QStringLiteral("LEFT JOIN vXCOM_anagrafiche A ON (A.IdContoTp = P.IdContoTp AND A.IdConto = P.IdConto AND "
                        "A.IdDestinazione = P.IdDestinazione)"),
         QStringLiteral("LEFT JOIN xcom_TipoPratic TP ON TP.IdTipoPra = P.IdTipoPra"), QStringLiteral("{WHERE XWHERE}"),
         QStringLiteral("ORDER BY P.AnnoPra, P.NumeroPra")});
    if (db)
        qPratiche->SetDBConnection(db);
    dsPratiche = new TXDataSource(this);
    dsPratiche->SetDataSet(qPratiche);
    dsPratiche->AutoEdit = false;
    grPratiche = new TKDBGriglia(this);
    grPratiche->setObjectName(QStringLiteral("grPratiche"));
    grPratiche->SetDataSource(dsPratiche);
    grPratiche->SetOptions((grPratiche->Options() & ~TDBGridOptions(dgEditing)) | dgRowSelect | dgAlwaysShowSelection);
    grPratiche->SetOpzioni(TKDBGrigliaOpzioni(ogSalvaColonne) | ogNascondiScopri);
    grPratiche->SetEsportazioni(TKDBGrigliaEsportazioni(egAppunti) | egExcel);
    const std::pair<const char *, const char *> colonne[] = {
        {"Data", "Data"},           {"NumeroPra", "Nr. Pratica"},     {"DsPratica", "Descrizione "},
        {"IdContoTp", "TC"},        {"RagioneSociale", "Ragione Sociale"}, {"_Stato", "Stato"},
        {"DataPrev", "Data Prev.Ch."}, {"DataChiusura", "Data Chius."}, {"IdTipoPra", "Tipo Prat."},
        {"DsTipoPra", "Descrizione Tipo Pratica"}};
    for (const auto &[campo, titolo] : colonne)
        grPratiche->Columns().Add(QLatin1String(campo)).Title = QString::fromUtf8(titolo);
    grPratiche->setGeometry(8, 124, 860, 200);
    grPratiche->Loaded();
    pnMovimenti = new QWidget(this);
    pnMovimenti->setObjectName(QStringLiteral("pnMovimenti"));
    pnMovimenti->setGeometry(8, 328, 860, 240);
    qPratiche->AfterScroll = [this](TDataSet *) { CaricaMovimenti(); };

    btEsegui->setText(QStringLiteral("&Ricerca"));
    connect(btEsegui, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btEseguiClick(); }); });
    eIdConto->OnRicerca = [this](QObject *, QString &where) {
        const TXCOM_Parametri &p = XCOM_Parametri();
        const QString tipo = tPars->FieldByName(QStringLiteral("IdContoTp"))->AsString();
        where = QStringLiteral("IdConto <> '' ");
        if (!(p.FlAbilitaDD && p.FlZoomCFD))
            where += QStringLiteral(" AND IdDestinazione = 0 ");
        if (tipo != QLatin1String("ZZ"))
            where += QStringLiteral(" AND IdContoTp = ") + QuotedStr(tipo) + QLatin1Char(' ');
        else if (p.TipoUtente != 0 || UtenteFornitoreCRM())
            where += QStringLiteral(" AND IdContoTp IN ('CP','CL') ");
        if (p.TipoUtente != 0 && DMIXCOM())
            where += QStringLiteral(" AND ") +
                     DMIXCOM()->Age_FiltroAgenti(QStringLiteral("IdAgente1"), QStringLiteral("IdAgente2"), QString());
    };
    eIdDestinazione->OnRicerca = [this](QObject *, QString &where) {
        const QString conto = tPars->FieldByName(QStringLiteral("IdConto"))->AsString().trimmed();
        if (conto.isEmpty())
            Abort();
        where = QStringLiteral("IdContoTp = ") + QuotedStr(tPars->FieldByName(QStringLiteral("IdContoTp"))->AsString()) +
                QStringLiteral("  AND IdConto = ") + QuotedStr(conto) + QLatin1Char(' ');
    };
    spDimW->move(870, 575);
    btEsegui->move(spDimW->x() - 2 * 85 - 16, 92);
    btChiudi->move(spDimW->x() - 85 - 8, 92);
    ActiveControl = eAnnoPra;
}

TFwlra0034d::~TFwlra0034d()
{
    delete FFrameGM;
    DSMain->SetDataSet(nullptr);
}

void TFwlra0034d::FormCreate()
{
    TFDBChildPars::FormCreate();
    if (TDMIXCOM *m = DMIXCOM(); m && m->Database())
        m->CollegaDataset();
    if (!tPars->Active())
        tPars->Open();
    if (tPars->IsEmpty())
        tPars->Append();
    ValoriSceltaPratiche(cbIdContoTp, tPars, "IdContoTp", DSMain, true);
    ValoriSceltaPratiche(cbFlStatoPra, tPars, "FlStatoPra", DSMain);
    FFrameGM = TXFrame::CreateFrame<TFFGrigliaMov>(pnMovimenti);
    FFrameGM->setGeometry(0, 0, 860, 240);
    FFrameGM->qRicerca->AfterScroll = [this](TDataSet *ds) { FrameAfterScroll(ds); };
    tPars->FieldByName(QStringLiteral("IdConto"))->OnValidate = [this](TField *f) {
        ControllaContoPratiche(f, tPars, QStringLiteral("Codice anagrafica non valido"));
    };
}

bool TFwlra0034d::InitForm(const QString &IdContoTp, const QString &IdConto, const QString &IdDestinazione)
{
    if (tPars->State() != dsEdit && tPars->State() != dsInsert)
        tPars->Edit();
    tPars->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(IdContoTp);
    tPars->FieldByName(QStringLiteral("IdConto"))->SetAsString(IdConto);
    tPars->FieldByName(QStringLiteral("IdDestinazione"))->SetAsInteger(IdDestinazione.trimmed().toInt());
    if (!IdConto.trimmed().isEmpty())
        ProteggiEvento([this] { btEseguiClick(); });
    return true;
}

void TFwlra0034d::FrameAfterScroll(TDataSet *) {}

TParametriAnalisiPratiche TFwlra0034d::Parametri() const
{
    TParametriAnalisiPratiche p;
    p.AnnoPra = tPars->FieldByName(QStringLiteral("AnnoPra"))->AsInteger();
    p.NumeroPra = tPars->FieldByName(QStringLiteral("NumeroPra"))->AsInteger();
    p.IdContoTp = tPars->FieldByName(QStringLiteral("IdContoTp"))->AsString();
    if (p.IdContoTp.isEmpty())
        p.IdContoTp = QStringLiteral("ZZ");
    p.IdConto = tPars->FieldByName(QStringLiteral("IdConto"))->AsString();
    TField *dest = tPars->FieldByName(QStringLiteral("IdDestinazione"));
    p.IdDestinazione = dest->IsNull() ? -1 : dest->AsInteger();
    // An empty state counts as open.
    TField *stato = tPars->FieldByName(QStringLiteral("FlStatoPra"));
    p.FlStatoPra = stato->IsNull() ? 0 : stato->AsInteger();
    p.DataDa = GiornoPratiche(tPars, "DataDa");
    p.DataA = GiornoPratiche(tPars, "DataA");
    p.DataPrev = GiornoPratiche(tPars, "DataPrev");
    p.IdTipoPra = tPars->FieldByName(QStringLiteral("IdTipoPra"))->AsString();
    p.Fornitore = UtenteFornitoreCRM();
    p.AbilitaDD = XCOM_Parametri().FlAbilitaDD;
    if (XCOM_Parametri().TipoUtente != 0 && DMIXCOM())
        p.FiltroAgenti = DMIXCOM()->Age_FiltroAgenti(QStringLiteral("P.IdAgente1"), QStringLiteral("P.IdAgente2"),
                                                     QString());
    return p;
}

void TFwlra0034d::btEseguiClick()
{
    if (tPars->State() == dsEdit || tPars->State() == dsInsert)
        tPars->UpdateRecord();
    TXDatabase *db = qPratiche->Database();
    const TParametriAnalisiPratiche p = Parametri();
    const QString w = CondizioneAnalisiPratiche(p, db ? db->TipoDataBase() : tdbSQLServer);
    qPratiche->Close();
    FFrameGM->qRicerca->Close();
    qPratiche->ImpostaSQL(w, QString());
    qPratiche->Open();
    CaricaMovimenti();
}

void TFwlra0034d::CaricaMovimenti()
{
    if (!FFrameGM)
        return;
    FFrameGM->qRicerca->Close();
    if (!qPratiche->Active() || qPratiche->IsEmpty())
        return;
    FFrameGM->qRicerca->ImpostaSQL(
        CondizioneMovimentiAnalisi(qPratiche->FieldByName(QStringLiteral("AnnoPra"))->AsInteger(),
                                   qPratiche->FieldByName(QStringLiteral("NumeroPra"))->AsInteger()),
        OrdineMovimentiAnalisi());
    FFrameGM->qRicerca->Open();
}

void TFwlra0034d::FormClose()
{
    delete FFrameGM;
    FFrameGM = nullptr;
    TFDBChildPars::FormClose();
}
