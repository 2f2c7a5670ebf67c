#include "crm/activities/analyses/appunti.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/caselle_crm.h"
#include "crm/activities/views/todo_regole.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/db_controlli.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/lookup/ricerca.h"

#include <QLabel>
#include <QPushButton>

namespace
{

TKComboBox *Elenco(QWidget *padre, TDataSource *ds, TDataSet *tabella, const char *campo,
                   const QString &etichetta, int x, int y)
{
    auto *c = new TKComboBox(padre);
    c->setObjectName(QStringLiteral("cb") + QLatin1String(campo));
    c->SetStyle(TKComboBox::csDropDownList);
    TListaValoriCombo valori;
    try {
        valori = ParsaListaValori(XGetListaValori(tabella, QLatin1String(campo)));
    } catch (const std::exception &) {
        // Without the company's dictionary the list stays empty; the table's opening says why.
    }
    c->SetItems(valori.Items);
    c->SetValues(valori.Values);
    c->SetDataSource(ds);
    c->SetDataField(QLatin1String(campo));
    c->setGeometry(x + 110, y, 150, 22);
    auto *l = new TKLabel(etichetta, padre);
    l->move(x, y + 3);
    l->SetFocusControl(c);
    return c;
}

} // namespace

TFwlra0038f::TFwlra0038f(QWidget *owner) : TFDBChild(owner)
{
    setWindowTitle(QStringLiteral("Gestione Appunti"));
    tAppunti = new TXTable(this);
    tAppunti->setObjectName(QStringLiteral("tAppunti"));
    tAppunti->SetDatabase(DMIBase ? DMIBase->DatabaseAzienda()
                                  : (DMIXCOM() ? DMIXCOM()->Database() : nullptr));
    tAppunti->SetTableName(QStringLiteral("xcom_Appunti"));
    tAppunti->SetIndexFieldNames(QStringLiteral("KConta"));
    tAppunti->XAutoApply = true;
    tAppunti->UsaDuplicaRecord = true;
    // The user's own notes, at most as many as a lookup shows, set before the base opens them.
    TXFiltroDataSet &f = tAppunti->XFiltro();
    f.MaxRecord = MaxRecordRicerca;
    f.Where = FiltroAppuntiUtente(UtenteCorrente().Codice);
    f.OrderBy = QStringLiteral("KConta");
    f.Active = true;
    tAppunti->OnNewRecord = [](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("IdOperatore"))->SetAsInteger(UtenteCorrente().Codice);
    };
    DSMain->SetDataSet(tAppunti);

    eKConta = CasellaCRM(this, DSMain, "KConta", QStringLiteral("Contatore:"), 10, 10, 80);
    OPERATORE = new QLabel(XCOM_Parametri().NomeUtente, this);
    OPERATORE->setObjectName(QStringLiteral("OPERATORE"));
    OPERATORE->setGeometry(330, 13, 250, 18);
    eIdOperatore = CasellaCRM(this, DSMain, "IdOperatore", QString(), 170, 10, 40);
    eIdOperatore->kSetReadOnly(true);
    eData = CasellaCRM(this, DSMain, "Data", QStringLiteral("Data Inizio:"), 10, 40, 90);
    eDsAppunto = CasellaCRM(this, DSMain, "DsAppunto", QStringLiteral("Oggetto:"), 10, 70, 420);
    mmNote = new TDBMemo(this);
    mmNote->setObjectName(QStringLiteral("mmNote"));
    mmNote->SetDataSource(DSMain);
    mmNote->SetDataField(QStringLiteral("Note"));
    mmNote->setGeometry(120, 100, 420, 140);
    auto *ln = new TKLabel(QStringLiteral("Note:"), this);
    ln->move(10, 103);
    cbFlStato = Elenco(this, DSMain, tAppunti, "FlStato", QStringLiteral("Stato:"), 10, 250);
    eDataSca = CasellaCRM(this, DSMain, "DataSca", QStringLiteral("Scadenza:"), 290, 250, 90);
    cbFlPriorita = Elenco(this, DSMain, tAppunti, "FlPriorita", QStringLiteral("Livello Priorità:"), 10, 280);
    eDataChi = CasellaCRM(this, DSMain, "DataChi", QStringLiteral("Data Chiusura:"), 290, 280, 90);

    // The numbers' lookup offers the user's own notes; its search rebuilds the table's filter.
    eKConta->OnRicerca = [](QObject *, QString &where) {
        where = FiltroAppuntiUtente(UtenteCorrente().Codice);
    };
    eKConta->OnApplicaFiltroRicerca = [this](QObject *, const QString &S, const QString &O) {
        ApplicaFiltroRicerca(S, O);
    };
    spDimW->move(560, 320);
    ActiveControl = eData;
}

TFwlra0038f::~TFwlra0038f()
{
    // The memo lets go of its text while the form still stands whole.
    DSMain->SetDataSet(nullptr);
}

void TFwlra0038f::FormCreate()
{
    TFDBChild::FormCreate();
    vFiltroBase = tAppunti->XFiltro().Where;
}

bool TFwlra0038f::InitForm(int KConta)
{
    try {
        tAppunti->Close();
        TXFiltroDataSet &f = tAppunti->XFiltro();
        f.MaxRecord = 1;
        // The owner's restriction stays: a number alone would open any user's note.
        f.Where = FiltroAppuntoNumero(UtenteCorrente().Codice, KConta);
        f.Active = true;
        tAppunti->Open();
        return true;
    } catch (const std::exception &e) {
        const auto *x = dynamic_cast<const EXError *>(&e);
        MostraInformazione(x ? x->Message() : QString::fromUtf8(e.what()));
        return false;
    }
}

void TFwlra0038f::ApplicaFiltroRicerca(const QString &S, const QString &O)
{
    ApplicaFiltroAppunti(*tAppunti, FiltroAppuntiRicerca(vFiltroBase, S, O, MaxRecordRicerca),
                         UtenteCorrente().Codice);
}
