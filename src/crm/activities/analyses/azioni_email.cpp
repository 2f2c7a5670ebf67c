#include "crm/activities/analyses/azioni_email.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/caselle_crm.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/lookup_table.h"
#include "data/mem_table.h"
#include "data/sql_testo.h"
#include "data/xdataset.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/forms/registro_dialoghi.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace
{

TField *Campo(TDataSet &ds, const char *nome)
{
    return ds.FieldByName(QLatin1String(nome));
}

QString Testo(TDataSet &ds, const char *nome)
{
    return Campo(ds, nome)->AsString().trimmed();
}

TXlkTable *Lk(TDMIXCOM &m, const char *nome)
{
    m.CollegaDataset();
    TXlkTable *lk = m.Lookup(QLatin1String(nome));
    if (!lk)
        throw EXError(QStringLiteral("Tabella di ricerca non disponibile: ") + QLatin1String(nome));
    if (!lk->Active())
        lk->Open();
    return lk;
}

void ImpostaTesto(TDataSet &ds, const char *nome, const QString &valore)
{
    TField *f = Campo(ds, nome);
    f->SetAsString(f->Size() > 0 ? valore.left(f->Size()) : valore);
}

} // namespace

QString IndirizzoSelezioneEmail(int FlAttivita, const TXCOM_MessaggioEmail &msg)
{
    QString testo = FlAttivita == 0 ? msg.DA : msg.A;
    return testo.remove(QLatin1Char(','));
}

void SelezioneEmailCambioTipo(TDataSet &par, TDMIXCOM &modulo, const TXCOM_MessaggioEmail &msg)
{
    const QString tipo = Testo(par, "IdTipoAttivita");
    if (tipo.isEmpty())
        return;
    TXlkTable *tipi = Lk(modulo, "lkTipoAttivita");
    if (!tipi->Locate(QStringLiteral("IdTipoAttivita"), tipo, {}))
        throw EXError(QStringLiteral("Codice attività non valido"));
    const int genere = tipi->FieldByName(QStringLiteral("FlAttivita"))->AsInteger();
    if (genere == -1 || genere == -2)
        throw EXError(QStringLiteral("Tipologia attività non valida"));
    const QString indirizzo = IndirizzoSelezioneEmail(genere, msg);
    ImpostaTesto(par, "_Email", indirizzo);
    QString tp, conto;
    int contatto = 0;
    if (!modulo.TrovaAnagraficaDaMail(indirizzo, tp, conto, contatto))
        return;
    try {
        Campo(par, "IdContoTp")->SetAsString(tp);
        Campo(par, "IdConto")->SetAsString(conto);
        Campo(par, "IdContatto")->SetAsInteger(contatto);
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        MostraInformazione(TestoEccezione(e));
    }
}

void SelezioneEmailCambioContoTp(TDataSet &par)
{
    if (Testo(par, "IdContoTp").isEmpty())
        return;
    Campo(par, "IdConto")->Clear();
    Campo(par, "IdContatto")->SetAsInteger(0);
    Campo(par, "IdDestinazione")->SetAsInteger(0);
}

void SelezioneEmailControllaConto(TDataSet &par, TDMIXCOM &modulo)
{
    const QString conto = Testo(par, "IdConto");
    if (conto.isEmpty())
        return;
    TXlkTable *ana = Lk(modulo, "lkAnagrafica");
    if (!ana->Locate(QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                     QVariantList{Testo(par, "IdContoTp"), conto, Campo(par, "IdDestinazione")->AsInteger()}, {}))
        throw EXError(QStringLiteral("Anagrafica non trovata"));
    ImpostaTesto(par, "_RagioneSociale", ana->FieldByName(QStringLiteral("RagioneSociale"))->AsString());
}

bool SelezioneEmailControllaContatto(TDataSet &par, TDMIXCOM &modulo, int IdContatto)
{
    if (IdContatto == 0) {
        ImpostaTesto(par, "_Referente", QString());
        return true;
    }
    const QString tp = Testo(par, "IdContoTp");
    const QString conto = Testo(par, "IdConto");
    if (!modulo.TestCodiceContatto(tp, conto, IdContatto))
        return false;
    TXlkTable *c = Lk(modulo, "lkContatti");
    const bool trovato =
        c->Locate(QStringLiteral("IdContoTp;IdConto;Progressivo"), QVariantList{tp, conto, IdContatto}, {});
    ImpostaTesto(par, "_Referente", trovato ? c->FieldByName(QStringLiteral("RagioneSociale"))->AsString() : QString());
    return true;
}

void SelezioneEmailControllaEsegui(TDataSet &par, TDMIXCOM &modulo)
{
    if (Campo(par, "Data")->IsNull() || Campo(par, "Data")->AsDateTime() == 0)
        throw EXError(QStringLiteral("Impostare Data Registrazione attività"));
    if (Testo(par, "IdTipoAttivita").isEmpty())
        throw EXError(QStringLiteral("Impostare codice attività"));
    if (Testo(par, "IdConto").isEmpty())
        throw EXError(QStringLiteral("Impostare codice conto"));
    SelezioneEmailControllaConto(par, modulo);
    // A contact that is not the account's is dropped, as typing it would have been refused.
    if (!SelezioneEmailControllaContatto(par, modulo, Campo(par, "IdContatto")->AsInteger()))
        Campo(par, "IdContatto")->SetAsInteger(0);
}

// --- Tfwlra0024d_001

Tfwlra0024d_001::Tfwlra0024d_001(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("fwlra0024d_001"));
    setWindowTitle(QStringLiteral("Selezioni per attività"));
    resize(560, 250);
    tXcom0024d = new TXMemTable(this);
    tXcom0024d->setObjectName(QStringLiteral("tXcom0024d"));
    tXcom0024d->SetTableName(QStringLiteral("xcom0024d"));
    dsXcom0024d = new TXDataSource(this);
    dsXcom0024d->setObjectName(QStringLiteral("dsXcom0024d"));
    dsXcom0024d->SetDataSet(tXcom0024d);

    eData = CasellaCRM(this, dsXcom0024d, "Data", QStringLiteral("Data Attività:"), 10, 10, 90);
    eIdTipoAttivita = CasellaCRM(this, dsXcom0024d, "IdTipoAttivita", QStringLiteral("Tipo attività:"), 10, 38, 90);
    _DsTipoAttivita = DescrizioneCRM(this, "_DsTipoAttivita", 216, 38, 330);
    cbIdContoTp = new TKComboBox(this);
    cbIdContoTp->setObjectName(QStringLiteral("cbIdContoTp"));
    cbIdContoTp->SetStyle(TKComboBox::csDropDownList);
    cbIdContoTp->setGeometry(120, 66, 110, 22);
    auto *l = new TKLabel(QStringLiteral("Tipo Conto:"), this);
    l->move(10, 69);
    l->SetFocusControl(cbIdContoTp);
    eIdConto = CasellaCRM(this, dsXcom0024d, "IdConto", QStringLiteral("Codice:"), 10, 94, 90);
    _RagioneSociale = DescrizioneCRM(this, "_RagioneSociale", 216, 94, 330);
    eIdDestinazione = CasellaCRM(this, dsXcom0024d, "IdDestinazione", QStringLiteral("Destinazione:"), 10, 122, 50);
    eIdContatto = CasellaCRM(this, dsXcom0024d, "IdContatto", QStringLiteral("Contatto:"), 10, 150, 50);
    _Referente = DescrizioneCRM(this, "_Referente", 216, 150, 330);
    auto *le = new TKLabel(QStringLiteral("E-mail:"), this);
    le->move(10, 181);
    _Email = DescrizioneCRM(this, "_Email", 120, 178, 426);

    btOk->setText(QStringLiteral("&Esegui"));
    btAnnulla->setText(QStringLiteral("&Chiudi"));
    btOk->setGeometry(380, 214, 80, 25);
    btAnnulla->setGeometry(466, 214, 80, 25);
    disconnect(btOk, &QPushButton::clicked, this, nullptr);
    connect(btOk, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btEseguiClick(); }); });

    eIdTipoAttivita->OnRicerca = [](QObject *, QString &where) { where = QStringLiteral("FlAttivita in (1 , 0) "); };
    eIdConto->OnRicerca = [this](QObject *, QString &where) {
        where = QStringLiteral(" IdDestinazione = 0 AND IdContoTp = ") +
                QuotedStr(tXcom0024d->FieldByName(QStringLiteral("IdContoTp"))->AsString()) + QLatin1Char(' ');
        if (XCOM_Parametri().TipoUtente != 0 && DMIXCOM())
            where += QStringLiteral(" AND ") +
                     DMIXCOM()->Age_FiltroAgenti(QStringLiteral("IdAgente1"), QStringLiteral("IdAgente2"), QString());
    };
    eIdContatto->OnRicerca = [this](QObject *, QString &where) {
        where = QStringLiteral(" IdContoTp = ") + QuotedStr(Testo(*tXcom0024d, "IdContoTp")) +
                QStringLiteral(" AND IdConto = ") + QuotedStr(Testo(*tXcom0024d, "IdConto")) + QLatin1Char(' ');
    };
    eIdDestinazione->OnRicerca = [this](QObject *, QString &where) {
        where = QStringLiteral("IdContoTp = ") + QuotedStrN(Testo(*tXcom0024d, "IdContoTp")) +
                QStringLiteral(" AND IdConto = ") + QuotedStrN(Testo(*tXcom0024d, "IdConto"));
    };
}

Tfwlra0024d_001::~Tfwlra0024d_001()
{
    dsXcom0024d->SetDataSet(nullptr);
}

void Tfwlra0024d_001::FormCreate()
{
    TfdlgBase::FormCreate();
    TDMIXCOM *modulo = DMIXCOM();
    if (!modulo || !modulo->Database())
        throw EXError(QStringLiteral("Modulo CRM non disponibile!"));
    modulo->CollegaDataset();
    eIdDestinazione->setVisible(XCOM_Parametri().FlAbilitaDD);
    if (QWidget *l = findChild<QWidget *>(QStringLiteral("lIdDestinazione")))
        l->setVisible(XCOM_Parametri().FlAbilitaDD);
    tXcom0024d->SetDatabase(modulo->Database());
    tXcom0024d->OnNewRecord = [](TDataSet *ds) { Campo(*ds, "Data")->SetAsDateTime(DataLavoroCRM()); };
    tXcom0024d->Open();
    const TListaValoriCombo tipi = ParsaListaValori(XGetListaValori(tXcom0024d, QStringLiteral("IdContoTp")));
    cbIdContoTp->SetItems(tipi.Items);
    cbIdContoTp->SetValues(tipi.Values);
    cbIdContoTp->SetDataSource(dsXcom0024d);
    cbIdContoTp->SetDataField(QStringLiteral("IdContoTp"));

    TDataSet &par = *tXcom0024d;
    Campo(par, "IdTipoAttivita")->OnValidate = [this](TField *) {
        SelezioneEmailCambioTipo(*tXcom0024d, *DMIXCOM(), _CampiEmail);
    };
    Campo(par, "IdContoTp")->OnChange = [this](TField *) { SelezioneEmailCambioContoTp(*tXcom0024d); };
    Campo(par, "IdConto")->OnValidate = [this](TField *) { SelezioneEmailControllaConto(*tXcom0024d, *DMIXCOM()); };
    Campo(par, "IdDestinazione")->OnChange = [this](TField *) {
        SelezioneEmailControllaConto(*tXcom0024d, *DMIXCOM());
    };
    Campo(par, "IdContatto")->OnValidate = [this](TField *f) {
        if (!SelezioneEmailControllaContatto(*tXcom0024d, *DMIXCOM(), f->AsInteger()))
            Abort();
    };
    dsXcom0024d->OnDataChange = [this](TDataSource *, TField *) { AggiornaDescrizioni(); };
    AggiornaDescrizioni();
}

void Tfwlra0024d_001::AggiornaDescrizioni()
{
    if (!tXcom0024d->Active())
        return;
    _RagioneSociale->setText(Campo(*tXcom0024d, "_RagioneSociale")->AsString());
    _Referente->setText(Campo(*tXcom0024d, "_Referente")->AsString());
    _Email->setText(Campo(*tXcom0024d, "_Email")->AsString());
    QString ds;
    const QString tipo = Testo(*tXcom0024d, "IdTipoAttivita");
    if (!tipo.isEmpty() && DMIXCOM()) {
        try {
            TXlkTable *lk = Lk(*DMIXCOM(), "lkTipoAttivita");
            if (lk->Locate(QStringLiteral("IdTipoAttivita"), tipo, {}))
                ds = lk->FieldByName(QStringLiteral("DsTipoAttivita"))->AsString();
        } catch (const std::exception &) {
        }
    }
    _DsTipoAttivita->setText(ds);
}

void Tfwlra0024d_001::Controlla()
{
    TDMIXCOM *modulo = DMIXCOM();
    if (!modulo)
        throw EXError(QStringLiteral("Modulo CRM non disponibile!"));
    SelezioneEmailControllaEsegui(*tXcom0024d, *modulo);
}

void Tfwlra0024d_001::btEseguiClick()
{
    tXcom0024d->UpdateRecord();
    Controlla();
    accept();
}

// --- TFWlra0024d

TFWlra0024d::TFWlra0024d(QWidget *owner) : TfdlgBaseICO(owner)
{
    setObjectName(QStringLiteral("FWlra0024d"));
    setWindowTitle(QStringLiteral("Azioni..."));
    resize(330, 150);
    const auto pulsante = [this](const char *nome, const QString &testo, int tag, int y) {
        auto *b = new QPushButton(testo, this);
        b->setObjectName(QLatin1String(nome));
        b->setProperty("Tag", tag);
        b->setGeometry(70, y, 240, 30);
        connect(b, &QPushButton::clicked, this, [this, b] { ProteggiEvento([this, b] { btAzioneClick(b); }); });
        return b;
    };
    btNuovaAttivita = pulsante("btNuovaAttivita", QStringLiteral("Nuova attività"), 1, 12);
    btAllegaAttivita = pulsante("btAllegaAttivita", QStringLiteral("Allega ad attività"), 3, 50);
    btChiudi = new QPushButton(QStringLiteral("&Chiudi"), this);
    btChiudi->setObjectName(QStringLiteral("btChiudi"));
    btChiudi->setGeometry(230, 112, 80, 25);
    connect(btChiudi, &QPushButton::clicked, this, [this] { btChiudiClick(); });
    btOk->hide();
    btAnnulla->hide();
    disconnect(btAnnulla, &QPushButton::clicked, this, nullptr);
    connect(btAnnulla, &QPushButton::clicked, this, [this] { btChiudiClick(); });
    EseguiSelezione = [](Tfwlra0024d_001 &d) { return d.exec() == QDialog::Accepted; };
}

void TFWlra0024d::btChiudiClick()
{
    _Selezione = -1;
    reject();
}

void TFWlra0024d::btAzioneClick(QPushButton *pulsante)
{
    _Selezione = pulsante->property("Tag").toInt();
    if (_Selezione != 1) {
        accept();
        return;
    }
    std::unique_ptr<Tfwlra0024d_001> sel(CreaDialogo<Tfwlra0024d_001>(this));
    sel->_CampiEmail.DA = _CampiMsg.DA;
    sel->_CampiEmail.A = _CampiMsg.A;
    if (!EseguiSelezione(*sel)) {
        // Back to the choice: nothing chosen yet.
        _Selezione = -1;
        return;
    }
    TDataSet &par = *sel->tXcom0024d;
    _IdTipoAttivita = Testo(par, "IdTipoAttivita");
    _IdContoTp = Testo(par, "IdContoTp");
    _IdConto = Testo(par, "IdConto");
    _IdContatto = Campo(par, "IdContatto")->AsInteger();
    _IdDestinazione = Campo(par, "IdDestinazione")->AsInteger();
    _DataAttivita = Campo(par, "Data")->IsNull() ? 0 : Campo(par, "Data")->AsDateTime();
    try {
        sel->Controlla();
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        MostraAvviso(TestoEccezione(e));
    }
    accept();
}
