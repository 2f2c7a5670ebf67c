/*
 * Builds a maintenance dialog from a type number, with grid, navigator and edit controls sharing
 * one dataset through a single data source. The constructor wires the controls, InitForm opens the
 * account's rows, and edits stay in the dataset until Salva posts the open row and applies the
 * pending updates. done then drops an unposted row and closes the dataset, so writing has to come
 * before it. The rules for a row live in TDettaglioDatiCFP; Salva handles only the EAbort of a
 * dropped one.
 */
#include "crm/activities/views/dati_ass_cfp.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/views/dati_cfp.h"
#include "data/campi.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/navigatore.h"

#include <QLabel>
#include <QPushButton>

namespace
{

// The label takes 110 pixels from x and the edit starts at x + 112, so x = 8 puts the edit at 120.
// The edit is named after its column, not after the member that holds it: the control in eCodice
// is called eIdAssociazione in the associations dialog.
TKDBEdit *Edit(QWidget *p, TDataSource *ds, const QString &campo, const QString &etichetta, int x, int y, int w)
{
    auto *l = new QLabel(etichetta, p);
    l->setGeometry(x, y + 4, 110, 18);
    auto *e = new TKDBEdit(p);
    e->setObjectName(QStringLiteral("e") + campo);
    e->SetDataSource(ds);
    e->SetDataField(campo);
    e->setGeometry(x + 112, y, w, 24);
    return e;
}

} // namespace

TfDatiAssCFPBase::TfDatiAssCFPBase(int tipo, QWidget *owner) : TfdlgBase(owner)
{
    static const char *const titoli[] = {"Manutenzione Associazioni Anagrafica", "Manutenzione Informazioni Anagrafica",
                                         "Gestione Concorrenza"};
    // A tipo out of range is clamped: 0 takes the first title and 7 the third.
    setWindowTitle(QString::fromUtf8(titoli[qBound(1, tipo, 3) - 1]));
    resize(620, 440);
    cdsDati = new TDettaglioDatiCFP(tipo, this);
    if (DMIXCOM())
        cdsDati->SetDBConnection(DMIXCOM()->Database());
    dsDati = new TDataSource(this);
    dsDati->SetDataSet(cdsDati);
    grDati = new TKDBGriglia(this);
    grDati->setObjectName(QStringLiteral("grDati"));
    grDati->SetDataSource(dsDati);
    grDati->setGeometry(8, 8, 604, 200);
    Navigatore = new TDBNavigatore(this);
    Navigatore->setObjectName(QStringLiteral("Navigatore"));
    Navigatore->SetDataSource(dsDati);
    Navigatore->setGeometry(8, 212, 300, 25);
    // Pointers of the branch not taken stay null: eIdConcorrente, eIdProdotto, eQuantita, eValore
    // and mNote for associations and information, eData for competition.
    if (tipo != 3) {
        const QString codice = tipo == 1 ? QStringLiteral("IdAssociazione") : QStringLiteral("IdInformazione");
        eCodice = Edit(this, dsDati, codice, QStringLiteral("Codice:"), 8, 246, 80);
        eData = Edit(this, dsDati, QStringLiteral("Data"), QStringLiteral("Data:"), 8, 274, 100);
        eDescrizione = Edit(this, dsDati, QStringLiteral("Descrizione"), QStringLiteral("Descrizione:"), 8, 302, 380);
    } else {
        eCodice = Edit(this, dsDati, QStringLiteral("IdFamiglia"), QStringLiteral("Famiglia:"), 8, 246, 80);
        eIdConcorrente = Edit(this, dsDati, QStringLiteral("IdConcorrente"), QStringLiteral("Concorrente:"), 8, 274, 80);
        eIdProdotto = Edit(this, dsDati, QStringLiteral("IdProdotto"), QStringLiteral("Prodotto:"), 8, 302, 180);
        // The family is read when the search runs, so it follows the current row: family 4 limits
        // the products to that family or a blank one, while a closed dataset gives 0 and no limit.
        eIdProdotto->OnRicerca = [this](QObject *, QString &where) {
            TField *f = cdsDati->Active() ? cdsDati->FindField(QStringLiteral("IdFamiglia")) : nullptr;
            where = CondizioneProdottoConcorrente(f ? f->AsInteger() : 0);
        };
        eQuantita = Edit(this, dsDati, QStringLiteral("Quantita"), QStringLiteral("Quantità:"), 310, 246, 90);
        eValore = Edit(this, dsDati, QStringLiteral("Valore"), QStringLiteral("Valore:"), 310, 274, 90);
        eDescrizione = Edit(this, dsDati, QStringLiteral("Descrizione"), QStringLiteral("Descrizione:"), 8, 330, 380);
        mNote = new TKDBMemo(this);
        mNote->setObjectName(QStringLiteral("mNote"));
        mNote->SetDataSource(dsDati);
        mNote->SetDataField(QStringLiteral("Note"));
        mNote->setGeometry(120, 358, 380, 44);
    }
    btOk->setText(QStringLiteral("&Salva"));
    // Drops any connections the base made on the button, which would otherwise run beside Salva.
    btOk->disconnect();
    connect(btOk, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Salva(); }); });
    btOk->move(440, 408);
    btAnnulla->move(525, 408);
}

TfDatiAssCFPBase::~TfDatiAssCFPBase() = default;

void TfDatiAssCFPBase::InitForm(const QString &IdContoTp, const QString &IdConto, int IdDestinazione)
{
    cdsDati->InitForm(IdContoTp, IdConto, IdDestinazione);
}

bool TfDatiAssCFPBase::Salva()
{
    if (cdsDati->Active() && (cdsDati->State() == dsEdit || cdsDati->State() == dsInsert)) {
        if (cdsDati->Tipo() == 3)
            cdsDati->UpdateRecord();
        try {
            cdsDati->Post();
        } catch (const EAbort &) {
            // An empty row was dropped: nothing to post.
        }
    }
    // The question comes after Post: on a No the row stays in the dataset, still unapplied, and
    // the dialog stays open.
    if (!ChiediConferma(QStringLiteral("Confermi salvataggio dati ?"), true))
        return false;
    // ApplyUpdates gives the number of failed rows; the throw skips accept, so the dialog is not
    // closed.
    if (cdsDati->Active() && cdsDati->ApplyUpdates(0) > 0)
        throw EXError(QStringLiteral("Errore in salvataggio dati"));
    accept();
    return true;
}

void TfDatiAssCFPBase::reject()
{
    ProteggiEvento([this] {
        if (ChiediConferma(QStringLiteral("Confermi abbandono modifiche ?"), false)) {
            if (cdsDati->Active() && (cdsDati->State() == dsEdit || cdsDati->State() == dsInsert))
                cdsDati->Cancel();
            TfdlgBase::reject();
        }
    });
}

void TfDatiAssCFPBase::done(int r)
{
    TfdlgBase::done(r);
    try {
        if (cdsDati->Active() && (cdsDati->State() == dsEdit || cdsDati->State() == dsInsert))
            cdsDati->Cancel();
        cdsDati->Close();
    } catch (const std::exception &) {
        // Closing a dataset that could not be cancelled: the dialog goes anyway.
    }
}

TfDatiAssCFP_001::TfDatiAssCFP_001(QWidget *owner) : TfDatiAssCFPBase(1, owner) {}
TfDatiAssCFP_002::TfDatiAssCFP_002(QWidget *owner) : TfDatiAssCFPBase(2, owner) {}
TfDatiAssCFP_003::TfDatiAssCFP_003(QWidget *owner) : TfDatiAssCFPBase(3, owner) {}
