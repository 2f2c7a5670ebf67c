/*
 * Collects the target type and the new code for one lead, then runs the conversion and reports how
 * it went. InitForm keeps a pointer to the lead dataset, reads the numbering setting and opens
 * tPars, the record behind both controls. A change of type makes TipoCambiato propose a code when
 * numbering is active, and the field's validation refuses unsuitable typed ones. Esegui gathers
 * the values into a TTrasformaLead and passes it with Sposta to TrasformaLead, which does the
 * work. InitForm must come first, and the lead dataset must stay open on its row until Esegui has
 * read it.
 */
#include "crm/accounts/forms/dlg_trasforma_lead.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "context/contatori_conti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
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

#include <QApplication>
#include <QPushButton>

namespace {

TXDatabase *DittaLead() { return DMIBase ? DMIBase->DatabaseAzienda() : nullptr; }

} // namespace

TFWlra0029d::TFWlra0029d(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("FWlra0029d"));
    setWindowTitle(QStringLiteral("Trasforma Lead in .... "));
    resize(400, 140);
    tPars = new TXMemTable(this);
    tPars->setObjectName(QStringLiteral("tPars"));
    tPars->SetTableName(QStringLiteral("xcom0029d"));
    dsPars = new TXDataSource(this);
    dsPars->setObjectName(QStringLiteral("dsPars"));
    dsPars->SetDataSet(tPars);

    cbFlTipo = new TKComboBox(this);
    cbFlTipo->setObjectName(QStringLiteral("cbFlTipo"));
    cbFlTipo->SetStyle(TKComboBox::csDropDownList);
    cbFlTipo->setGeometry(170, 16, 200, 22);
    auto *l = new TKLabel(QStringLiteral("Trasforma in"), this);
    l->move(16, 19);
    l->SetFocusControl(cbFlTipo);
    eCodiceNew = new TKDBEdit(this);
    eCodiceNew->setObjectName(QStringLiteral("eCodiceNew"));
    eCodiceNew->setGeometry(170, 48, 100, 22);
    auto *lc = new TKLabel(QStringLiteral("Nuovo Codice Cliente:"), this);
    lc->move(16, 51);
    lc->SetFocusControl(eCodiceNew);

    btOk->setText(QStringLiteral("&Esegui"));
    btAnnulla->setText(QStringLiteral("&Chiudi"));
    btOk->setGeometry(214, 100, 77, 25);
    btAnnulla->setGeometry(299, 100, 77, 25);
    // "&Esegui" closes only a completed conversion.
    disconnect(btOk, &QPushButton::clicked, this, nullptr);
    connect(btOk, &QPushButton::clicked, this, [this] {
        ProteggiEvento([this] {
            if (Esegui())
                accept();
        });
    });
    // The function receives the new code before the new type, while SpostaTabelle wants the type
    // first, so the last two arguments change places. Without the CRM module it answers false.
    Sposta = [](const QString &tpOld, const QString &old, const QString &nuovo, const QString &tp) {
        TDMIXCOM *m = DMIXCOM();
        return m && m->SpostaTabelle(tpOld, old, tp, nuovo);
    };
}

TFWlra0029d::~TFWlra0029d() = default;

int TFWlra0029d::Tipo() const
{
    TField *f = tPars->Active() ? tPars->FindField(QStringLiteral("FlTipo")) : nullptr;
    // Only a stored 1 gives 1. Null, a closed table or any other number gives 0, the provisional
    // customer.
    return f && !f->IsNull() && f->AsInteger() == 1 ? 1 : 0;
}

void TFWlra0029d::InitForm(TDataSet *Anag)
{
    TAnag = Anag;
    TDataSet *configurazioni = DMIBase ? DMIBase->DataSet(QStringLiteral("lkConfigurazioni")) : nullptr;
    CalcolaCodice = NumerazioneContiAttiva(TNumerazioneConti::TipoCodificaUno, false, configurazioni);
    tPars->Close();
    tPars->SetDatabase(DittaLead());
    tPars->Open();
    // FlTipo is written just below and the controls write later, so the record must be in insert
    // or edit: a new one if the table is empty, otherwise the current one.
    if (tPars->State() != dsInsert && tPars->State() != dsEdit) {
        if (tPars->IsEmpty())
            tPars->Append();
        else
            tPars->Edit();
    }
    if (tPars->FieldByName(QStringLiteral("FlTipo"))->IsNull())
        tPars->FieldByName(QStringLiteral("FlTipo"))->SetAsInteger(0);
    // If the list of values cannot be read, two fixed entries take its place. Their values 0 and 1
    // are the ones Tipo tells apart.
    try {
        const TListaValoriCombo lista = ParsaListaValori(XGetListaValori(tPars, QStringLiteral("FlTipo")));
        cbFlTipo->SetItems(lista.Items);
        cbFlTipo->SetValues(lista.Values);
    } catch (const std::exception &) {
        cbFlTipo->SetItems({QStringLiteral("Cliente provvisorio"), QStringLiteral("Cliente")});
        cbFlTipo->SetValues({QStringLiteral("0"), QStringLiteral("1")});
    }
    // The combo is bound once its entries are in, so the type held by the record has an entry to
    // match.
    cbFlTipo->SetDataSource(dsPars);
    cbFlTipo->SetDataField(QStringLiteral("FlTipo"));
    eCodiceNew->SetDataSource(dsPars);
    eCodiceNew->SetDataField(QStringLiteral("CodiceNew"));
    // FlTipo got its value before OnChange was attached, so the first proposal needs this direct
    // call.
    TipoCambiato();
    tPars->FieldByName(QStringLiteral("FlTipo"))->OnChange = [this](TField *) { TipoCambiato(); };
    tPars->FieldByName(QStringLiteral("CodiceNew"))->OnValidate = [this](TField *f) {
        // A code being proposed by TipoCambiato is not checked. A typed one is checked for the
        // type chosen at that moment, and an empty message means it is accepted.
        if (FProponendo || !DittaLead())
            return;
        const QString errore = ControllaCodiceTrasformaLead(*DittaLead(), Tipo(), f->AsString(), CalcolaCodice);
        if (!errore.isEmpty()) {
            MostraAvviso(errore);
            throw EAbort();
        }
    };
}

void TFWlra0029d::TipoCambiato()
{
    // Each target has its own counter: its next number is proposed.
    if (!CalcolaCodice || !DMIBase)
        return;
    // Setting the field sets off its OnValidate, which this flag makes return at once. It is
    // cleared on an exception too, otherwise the codes typed afterwards would go unchecked.
    FProponendo = true;
    try {
        tPars->FieldByName(QStringLiteral("CodiceNew"))
            ->SetAsString(ProponiCodiceTrasformaLead(DMIBase->Query(QStringLiteral("QTmp")), Tipo(), true));
    } catch (...) {
        FProponendo = false;
        throw;
    }
    FProponendo = false;
}

bool TFWlra0029d::Esegui()
{
    if (!TAnag || !TAnag->Active() || TAnag->IsEmpty() || !DittaLead())
        throw EXError(QStringLiteral("Nessun lead da trasformare"));
    eCodiceNew->EseguiUscita();
    // The values below are read from the record, so what the controls still hold is stored first.
    if (tPars->State() == dsEdit || tPars->State() == dsInsert)
        tPars->UpdateRecord();
    TTrasformaLead r;
    r.IdConto = TAnag->FieldByName(QStringLiteral("IdConto"))->AsString();
    r.FlTipo = Tipo();
    r.CodiceNew = tPars->FieldByName(QStringLiteral("CodiceNew"))->AsString();
    r.CalcolaCodice = CalcolaCodice;
    r.PathDocumenti = XCOM_Parametri().PathDocumenti;
    // Attachments count as kept in folders only when the setting is 0; any other value gives
    // false.
    r.AllegatiInCartelle = XCOM_Parametri().FlTipoArchiviazione == 0;
    // A disabled dialog takes no clicks or keys, so a second conversion cannot be started from it
    // while this one runs.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TEsitoTrasformaLead esito;
    try {
        // An EXError is treated as a refusal: its text is shown and false keeps the dialog open.
        // Other exceptions go on to the caller. Both paths first restore the cursor and enable the
        // dialog, so that the message does not appear under a wait cursor.
        esito = TrasformaLead(*DittaLead(), r, Sposta);
    } catch (const EXError &e) {
        QApplication::restoreOverrideCursor();
        setEnabled(true);
        MostraInformazione(e.Message());
        return false;
    } catch (...) {
        QApplication::restoreOverrideCursor();
        setEnabled(true);
        throw;
    }
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    // These notices belong to a conversion that has gone through: they are shown one by one and do
    // not change the result.
    for (const QString &a : esito.Avvisi)
        MostraInformazione(a);
    return true;
}

void RegistraDlgTrasformaLead()
{
    RegistraClasseDialogo(QStringLiteral("TFWLRA0029D"), TFWlra0029d::staticMetaObject);
}
