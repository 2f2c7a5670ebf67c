#include "crm/activities/views/appuntamento_dlg.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/appuntamento.h"
#include "crm/activities/views/caselle_crm.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/mem_table.h"
#include "data/xdataset.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/forms/registro_dialoghi.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

TFwlra0020d::TFwlra0020d(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("fwlra0020d"));
    setWindowTitle(QStringLiteral("Gestione Appuntamenti"));
    resize(640, 400);
    Logica = new TLogicaAppuntamento(DMIXCOM(), this);
    dsXcom0020d = new TXDataSource(this);
    dsXcom0020d->setObjectName(QStringLiteral("dsXcom0020d"));
    dsXcom0020d->SetDataSet(Logica->tXcom0020d);

    cbIdContoTp = new TKComboBox(this);
    cbIdContoTp->setObjectName(QStringLiteral("cbIdContoTp"));
    cbIdContoTp->SetStyle(TKComboBox::csDropDownList);
    const TListaValoriCombo tipi =
        ParsaListaValori(XGetListaValori(Logica->tXcom0020d, QStringLiteral("IdContoTp")));
    const QStringList offerti = TLogicaAppuntamento::TipiConto(tipi.Values, XCOM_Parametri().TipoUtente != 0,
                                                               XCOM_Parametri().VersioneKP7);
    QStringList voci;
    for (const QString &v : offerti)
        voci << tipi.Items.value(tipi.Values.indexOf(v), v);
    cbIdContoTp->SetItems(voci);
    cbIdContoTp->SetValues(offerti);
    cbIdContoTp->SetDataSource(dsXcom0020d);
    cbIdContoTp->SetDataField(QStringLiteral("IdContoTp"));
    cbIdContoTp->setGeometry(140, 10, 110, 22);
    auto *l = new TKLabel(QStringLiteral("Conto:"), this);
    l->move(10, 13);
    l->SetFocusControl(cbIdContoTp);
    eIdConto = CasellaCRM(this, dsXcom0020d, "IdConto", QString(), 150, 10, 80);
    _dsNome = DescrizioneCRM(this, "_dsNome", 350, 10, 270);
    eIdContatto = CasellaCRM(this, dsXcom0020d, "IdContatto", QStringLiteral("Contatto:"), 10, 40, 50, 130);
    _dsContatto = DescrizioneCRM(this, "_dsContatto", 200, 40, 300);
    eDataInizio =
        CasellaCRM(this, dsXcom0020d, "DataInizio", QStringLiteral("Data Appuntamento:"), 10, 70, 90, 130);
    eOraIni = CasellaCRM(this, dsXcom0020d, "OraIni", QStringLiteral("Ora Inizio:"), 250, 70, 55, 90);
    eOraFin = CasellaCRM(this, dsXcom0020d, "OraFin", QStringLiteral("Ora Fine:"), 420, 70, 55, 80);
    eIdTipoAttivita =
        CasellaCRM(this, dsXcom0020d, "IdTipoAttivita", QStringLiteral("Attività:"), 10, 100, 80, 130);
    _DsAttivita = DescrizioneCRM(this, "_DsAttivita", 230, 100, 270);
    eDescrizione =
        CasellaCRM(this, dsXcom0020d, "Descrizione", QStringLiteral("Descrizione:"), 10, 130, 480, 130);
    eIdOperatore2 =
        CasellaCRM(this, dsXcom0020d, "IdOperatore2", QStringLiteral("Destinatari :"), 10, 160, 50, 130);
    _dsutente2 = DescrizioneCRM(this, "_dsutente2", 200, 160, 200);
    eIdGruppo = CasellaCRM(this, dsXcom0020d, "IdGruppo", QStringLiteral("Gruppo Utenti:"), 10, 190, 80, 130);
    _DsGruppoUte = DescrizioneCRM(this, "_DsGruppoUte", 230, 190, 200);
    mmNote = new QPlainTextEdit(this);
    mmNote->setObjectName(QStringLiteral("mmNote"));
    mmNote->setGeometry(140, 220, 480, 120);
    auto *ln = new TKLabel(QStringLiteral("Note:"), this);
    ln->move(10, 223);
    ln->SetFocusControl(mmNote);
    mmNote->clear();

    eIdConto->OnRicerca = [this](QObject *, QString &where) {
        const bool agente = XCOM_Parametri().TipoUtente != 0;
        where = TLogicaAppuntamento::CondizioneRicercaConto(
            Logica->tXcom0020d->FieldByName(QStringLiteral("IdContoTp"))->AsString(),
            agente && DMIXCOM() ? DMIXCOM()->Age_FiltroAgenti(QStringLiteral("IdAgente1"),
                                                              QStringLiteral("IdAgente2"), QString())
                                : QString());
    };
    eIdContatto->OnRicerca = [this](QObject *, QString &where) {
        where = TLogicaAppuntamento::CondizioneRicercaContatto(
            Logica->tXcom0020d->FieldByName(QStringLiteral("IdContoTp"))->AsString(),
            Logica->tXcom0020d->FieldByName(QStringLiteral("IdConto"))->AsString());
    };
    dsXcom0020d->OnDataChange = [this](TDataSource *, TField *) { AggiornaDescrizioni(); };

    btOk->setGeometry(460, 360, 77, 25);
    btAnnulla->setGeometry(543, 360, 77, 25);
    disconnect(btOk, &QPushButton::clicked, this, nullptr);
    connect(btOk, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btOkClick(); }); });
}

void TFwlra0020d::InitForm(const QString &IdContoTp, const QString &IdConto)
{
    Logica->InitForm(IdContoTp, IdConto);
    AggiornaDescrizioni();
}

void TFwlra0020d::AggiornaDescrizioni()
{
    _DsAttivita->setText(Logica->DsAttivita());
    _DsGruppoUte->setText(Logica->DsGruppo());
    _dsutente2->setText(Logica->DsUtente2());
    _dsNome->setText(Logica->DsNome());
    _dsContatto->setText(Logica->DsContatto());
}

void TFwlra0020d::btOkClick()
{
    // The box being typed in gives its value first; a refused value keeps the dialog open.
    Logica->tXcom0020d->UpdateRecord();
    Logica->Note = mmNote->toPlainText();
    if (Logica->Registra())
        done(QDialog::Accepted);
}

bool TFwlra0020d::TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica)
{
    if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::NoModifier) {
        if (!verifica)
            ProteggiEvento([this] { btOkClick(); });
        return true;
    }
    return TfdlgBase::TastoFiglio(figlio, e, verifica);
}

bool EseguiAppuntamento(QWidget *owner, const QString &IdContoTp, const QString &IdConto)
{
    std::unique_ptr<TFwlra0020d> d;
    try {
        d.reset(CreaDialogo<TFwlra0020d>(owner));
        d->InitForm(IdContoTp, IdConto);
    } catch (const std::exception &e) {
        const auto *x = dynamic_cast<const EXError *>(&e);
        MostraErrore(x ? x->Message() : QString::fromUtf8(e.what()));
        return false;
    }
    return d->exec() == QDialog::Accepted;
}
