#include "crm/activities/views/todo_base.h"

#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/views/griglie_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/lookup_table.h"
#include "data/mem_table.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/pagine.h"
#include "ui/controls/regole_altri_controlli.h"

#include <QLineEdit>
#include <QPushButton>

TFToDoBase::TFToDoBase(QWidget *owner, const QString &nomeRecord, const QString &tabella) : TFDBChild(owner)
{
    FRecord = new TXMemTable(this);
    FRecord->setObjectName(nomeRecord);
    FRecord->SetTableName(tabella);
    if (TDMIXCOM *modulo = DMIXCOM())
        FRecord->SetDatabase(modulo->Database());
    DSMain->SetDataSet(FRecord);
}

TFToDoBase::~TFToDoBase()
{
    // The frames read through their own queries; they go before the record they follow.
    ChiudiGriglie();
    DSMain->SetDataSet(nullptr);
}

void TFToDoBase::CreaPulsantiEPagine()
{
    btRicerca = new QPushButton(QStringLiteral("Ricerca"), this);
    btRicerca->setObjectName(QStringLiteral("btRicerca"));
    btRicerca->setGeometry(700, 90, 80, 25);
    btChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btChiudi->setObjectName(QStringLiteral("btChiudi"));
    btChiudi->setGeometry(785, 90, 80, 25);
    connect(btRicerca, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btRicercaClick(); }); });
    connect(btChiudi, &QPushButton::clicked, this, [this] { close(); });

    pcPagine = new TKPageControl(this);
    pcPagine->setObjectName(QStringLiteral("pcPagine"));
    pcPagine->setGeometry(8, 124, 860, 380);
    const auto pagina = [&](QWidget *&p, const char *nome, const QString &titolo) {
        p = new QWidget();
        p->setObjectName(QLatin1String(nome));
        pcPagine->addTab(p, titolo);
    };
    pagina(tsPassate, "tsPassate", QStringLiteral("Passate"));
    pagina(tsOdierne, "tsOdierne", QStringLiteral("Odierne"));
    pagina(tsFuture, "tsFuture", QStringLiteral("Future"));
    XPageControl = pcPagine;
    connect(pcPagine, &QTabWidget::currentChanged, this, [this] { ProteggiEvento([this] { ApriGrigliaMostrata(); }); });
}

void TFToDoBase::ImpostaGriglia(TFFGrigliaMov *frame, const QString &where, const QString &ordine)
{
    frame->qRicerca->Close();
    frame->qRicerca->ImpostaSQL(where, ordine);
    FInAttesa.removeIf([frame](const TGrigliaInAttesa &g) { return g.Frame == frame; });
    FInAttesa.append({frame, where, ordine});
    ApriGrigliaMostrata();
}

void TFToDoBase::ApriGrigliaMostrata()
{
    QWidget *pagina = pcPagine ? pcPagine->currentWidget() : nullptr;
    for (qsizetype i = 0; i < FInAttesa.size(); ++i) {
        TFFGrigliaMov *frame = FInAttesa[i].Frame;
        if (!frame || frame->parentWidget() != pagina)
            continue;
        FInAttesa.removeAt(i);
        frame->qRicerca->Open();
        return;
    }
}

void TFToDoBase::CreaGriglie()
{
    FFrameGMPass = TXFrame::CreateFrame<TFFGrigliaMov>(tsPassate);
    FFrameGMOggi = TXFrame::CreateFrame<TFFGrigliaMov>(tsOdierne);
    FFrameGMFutu = TXFrame::CreateFrame<TFFGrigliaMov>(tsFuture);
    for (TFFGrigliaMov *f : {FFrameGMPass, FFrameGMOggi, FFrameGMFutu})
        f->setGeometry(4, 4, 848, 344);
}

void TFToDoBase::ChiudiGriglie()
{
    FInAttesa.clear();
    delete FFrameGMPass;
    delete FFrameGMOggi;
    delete FFrameGMFutu;
    FFrameGMPass = FFrameGMOggi = FFrameGMFutu = nullptr;
}

void TFToDoBase::FormClose()
{
    ChiudiGriglie();
    TFDBChild::FormClose();
}

void TFToDoBase::ImpostaScelte(const QStringList &testiTipi, const QStringList &tipi)
{
    cbIdContoTp->SetItems(testiTipi);
    cbIdContoTp->SetValues(tipi);
    cbIdContoTp->SetDataSource(DSMain);
    cbIdContoTp->SetDataField(QStringLiteral("IdContoTp"));
    const TListaValoriCombo stati = ParsaListaValori(XGetListaValori(FRecord, QStringLiteral("FlStato")));
    cbFlStato->SetItems(stati.Items);
    cbFlStato->SetValues(stati.Values);
    cbFlStato->SetDataSource(DSMain);
    cbFlStato->SetDataField(QStringLiteral("FlStato"));
}

QString TFToDoBase::Descrizione(const char *lookup, const QString &campi, const QVariant &valori, const char *campoDs)
{
    TDMIXCOM *m = DMIXCOM();
    TXlkTable *lk = m ? m->Lookup(QLatin1String(lookup)) : nullptr;
    if (!lk)
        return QString();
    try {
        if (!lk->Active())
            lk->Open();
        return lk->Locate(campi, valori, {}) ? lk->FieldByName(QLatin1String(campoDs))->AsString() : QString();
    } catch (const std::exception &) {
        return QString();
    }
}

void TFToDoBase::AggiornaDescrizioni()
{
    if (!FRecord->Active())
        return;
    const auto campo = [this](const char *nome) { return FRecord->FieldByName(QLatin1String(nome)); };
    const QString conto = campo("IdConto")->AsString().trimmed();
    _DsNome->setText(conto.isEmpty() ? QString()
                                     : Descrizione("lkAnagrafica", QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                                                   QVariantList{campo("IdContoTp")->AsString(), conto,
                                                                campo("IdDestinazione")->AsInteger()},
                                                   "RagioneSociale"));
    const auto utente = [](int codice) {
        return codice == 0 ? QString() : Descrizione("lkUtenti", QStringLiteral("IdOperatore"), codice, "DsOperatore");
    };
    _dsUtente->setText(utente(campo("IdOperatore")->AsInteger()));
    _dsutente2->setText(utente(campo("IdOperatore2")->AsInteger()));
    const QString tipo = campo("IdTipoAttivita")->AsString().trimmed();
    _dsTipoAttivita->setText(
        tipo.isEmpty() ? QString()
                       : Descrizione("lkTipoAttivita", QStringLiteral("IdTipoAttivita"), tipo, "DsTipoAttivita"));
}
