/*
 * Asks the user to confirm when a follow-up activity starts, using a modal dialog bound to the
 * in-memory table xcom0056d. EseguiInizioSucc creates the dialog, Imposta opens the table and
 * fills it from the caller's structure, and the boxes edit that record through the data source. OK
 * and F10 both go through btOkClick, which closes the dialog only when the values pass the check;
 * Dati then reads them back for the caller. Imposta must run before the dialog is shown, because
 * the constructor leaves the table closed and without a database. InstallaDialogoInizioSucc
 * registers this path as the CRM module's callback.
 */
#include "crm/activities/forms/inizio_succ.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/ore_crm.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/xdataset.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/forms/registro_dialoghi.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace
{

// Builds one bound box and its label on the row at height y. The object names are "e" and "l" plus
// the field name, so "OraIni" gives eOraIni and lOraIni. Both are children of the dialog, which
// deletes them.
TKDBEdit *Casella(Tfwlra0056d *d, TXDataSource *ds, const char *campo, const QString &etichetta, int y,
                  int larghezza)
{
    auto *e = new TKDBEdit(d);
    e->setObjectName(QStringLiteral("e") + QLatin1String(campo));
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(campo));
    e->setGeometry(120, y, larghezza, 21);
    auto *l = new TKLabel(etichetta, d);
    l->setObjectName(QStringLiteral("l") + QLatin1String(campo));
    l->move(12, y + 3);
    // Ties the label to its box, so that the label leads the focus there.
    l->SetFocusControl(e);
    return e;
}

} // namespace

Tfwlra0056d::Tfwlra0056d(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("fwlra0056d"));
    setWindowTitle(QStringLiteral("Data Inizio attività successiva"));
    resize(360, 170);
    tXcom0056d = new TXMemTable(this);
    tXcom0056d->setObjectName(QStringLiteral("tXcom0056d"));
    tXcom0056d->SetTableName(QStringLiteral("xcom0056d"));
    dsXcom0056d = new TXDataSource(this);
    dsXcom0056d->setObjectName(QStringLiteral("dsXcom0056d"));
    dsXcom0056d->SetDataSet(tXcom0056d);

    eDataInizio = Casella(this, dsXcom0056d, "DataInizio", QStringLiteral("Data Inizio:"), 12, 90);
    eOraIni = Casella(this, dsXcom0056d, "OraIni", QStringLiteral("Ora Inizio:"), 40, 60);
    eOraFin = Casella(this, dsXcom0056d, "OraFin", QStringLiteral("Ora Fine:"), 68, 60);
    eIdTipologiaAtt =
        Casella(this, dsXcom0056d, "IdTipologiaAtt", QStringLiteral("Tipologia Att.tà:"), 96, 50);
    _DsTipologia = new QLineEdit(this);
    _DsTipologia->setObjectName(QStringLiteral("_DsTipologia"));
    _DsTipologia->setReadOnly(true);
    // The description is only shown, so it stays out of the tab order as well as being read-only.
    _DsTipologia->setFocusPolicy(Qt::NoFocus);
    _DsTipologia->setGeometry(174, 96, 174, 21);

    btOk->setGeometry(190, 134, 77, 25);
    btAnnulla->setGeometry(271, 134, 77, 25);
    // Drops the connections already made from this button to the dialog before adding its own, so
    // a click runs btOkClick alone and cannot close the dialog without the check.
    disconnect(btOk, &QPushButton::clicked, this, nullptr);
    connect(btOk, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btOkClick(); }); });
}

// Must be called with the CRM module present and its database set; otherwise it raises before
// touching the table.
void Tfwlra0056d::Imposta(const TDatiInizioSucc &dati)
{
    TDMIXCOM *modulo = DMIXCOM();
    if (!modulo || !modulo->Database())
        throw EXError(QStringLiteral("Modulo CRM non disponibile!"));
    tXcom0056d->Close();
    tXcom0056d->SetDatabase(modulo->Database());
    tXcom0056d->Open();
    TField *ini = tXcom0056d->FieldByName(QStringLiteral("OraIni"));
    TField *fin = tXcom0056d->FieldByName(QStringLiteral("OraFin"));
    TField *tipologia = tXcom0056d->FieldByName(QStringLiteral("IdTipologiaAtt"));
    // The starting values go in before the handlers below are attached, so they raise no warning
    // even when the caller passes a time or a type the checks would refuse.
    ini->SetAsFloat(dati.OraIni);
    fin->SetAsFloat(dati.OraFin);
    tipologia->SetAsInteger(dati.IdTipologiaAtt);
    tXcom0056d->FieldByName(QStringLiteral("DataInizio"))->SetAsDateTime(dati.DataInizio);
    // The time check tells the user why; a refused time is then only left behind.
    const auto ora = [](TField *f) {
        if (!ControlloValiditaOra(f->AsFloat()))
            Abort();
    };
    ini->OnValidate = ora;
    fin->OnValidate = ora;
    tipologia->OnValidate = [](TField *f) {
        QString descrizione;
        // The type must exist in the CRM module's data: an unknown code is reported, and Abort
        // stops the change before the field takes it.
        if (!CercaTipologiaAtt(*DMIXCOM(), f->AsInteger(), descrizione)) {
            MostraAvviso(QStringLiteral("Tipologia non trovata"));
            Abort();
        }
    };
    tipologia->OnChange = [this](TField *) { AggiornaTipologia(); };
    // The type was set before OnChange was attached, so its first description has to be asked for
    // here.
    AggiornaTipologia();
}

// Looks up the text of the type now in the record; without the CRM module the description is
// simply emptied.
void Tfwlra0056d::AggiornaTipologia()
{
    QString descrizione;
    if (DMIXCOM())
        CercaTipologiaAtt(*DMIXCOM(), tXcom0056d->FieldByName(QStringLiteral("IdTipologiaAtt"))->AsInteger(),
                          descrizione);
    _DsTipologia->setText(descrizione);
}

// Reads the record, not the boxes: text still being typed is missing until UpdateRecord has passed
// it on, which btOkClick does first.
TDatiInizioSucc Tfwlra0056d::Dati() const
{
    TDatiInizioSucc d;
    d.DataInizio = tXcom0056d->FieldByName(QStringLiteral("DataInizio"))->AsDateTime();
    d.OraIni = tXcom0056d->FieldByName(QStringLiteral("OraIni"))->AsFloat();
    d.OraFin = tXcom0056d->FieldByName(QStringLiteral("OraFin"))->AsFloat();
    d.IdTipologiaAtt = tXcom0056d->FieldByName(QStringLiteral("IdTipologiaAtt"))->AsInteger();
    return d;
}

void Tfwlra0056d::btOkClick()
{
    // The box being typed in gives its value first; a refused value keeps the dialog open.
    tXcom0056d->UpdateRecord();
    if (ControlloDatiInizioSucc(Dati()))
        accept();
}

// With verifica true the call only answers that the key is taken; the confirmation runs when it is
// false. F10 counts only without modifiers, and the other keys go to the base class.
bool Tfwlra0056d::TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica)
{
    if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::NoModifier) {
        if (!verifica)
            ProteggiEvento([this] { btOkClick(); });
        return true;
    }
    return TfdlgBase::TastoFiglio(figlio, e, verifica);
}

bool EseguiInizioSucc(QWidget *owner, TDatiInizioSucc &dati)
{
    // The pointer deletes the dialog on return, even though it may also have an owner.
    std::unique_ptr<Tfwlra0056d> d(CreaDialogo<Tfwlra0056d>(owner));
    d->Imposta(dati);
    if (d->exec() != QDialog::Accepted)
        return false;
    // Reached only after a confirmation, so a cancelled dialog leaves the caller's values as they
    // were.
    dati = d->Dati();
    return true;
}

void InstallaDialogoInizioSucc()
{
    // The active window is looked up at each call, not at installation, so the dialog opens over
    // the window in use at that moment.
    ImpostaDialogoInizioSucc(
        [](TDatiInizioSucc &dati) { return EseguiInizioSucc(QApplication::activeWindow(), dati); });
}
