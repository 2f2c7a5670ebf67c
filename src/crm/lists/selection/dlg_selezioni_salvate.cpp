/*
 * One dialog with two modes, storing a wizard's filters under a code or loading them back. Both
 * InitForm methods go through Inizializza, which keeps the mode in FSalva and fills the record of
 * xcom0048d; OK then runs Salva or Leggi, and only a true result closes the dialog. A stored
 * selection is looked up by program, code and user together. FPars is the wizard's own record,
 * borrowed and not owned: it supplies the database, gives the filters to Salva and receives them
 * from Leggi. An InitForm method must be called before the dialog is shown.
 */
#include "crm/lists/selection/dlg_selezioni_salvate.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "crm/lists/selection/selezioni_salvate.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/xdataset.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/forms/registro_dialoghi.h"

#include <QPushButton>
#include <memory>

namespace
{
// Builds an edit bound to one field and the label beside it, both owned by the dialog. The object
// names come from the field: "Programma" gives eProgramma and lProgramma.
TKDBEdit *Casella(Tfwlra0048d *d, TXDataSource *ds, const char *campo, const QString &etichetta, int y, int larghezza,
                  bool solaLettura)
{
    auto *e = new TKDBEdit(d);
    e->setObjectName(QStringLiteral("e") + QLatin1String(campo));
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(campo));
    e->setGeometry(120, y, larghezza, 21);
    if (solaLettura)
        e->kSetReadOnly(true);
    auto *l = new TKLabel(etichetta, d);
    l->setObjectName(QStringLiteral("l") + QLatin1String(campo));
    l->move(12, y + 3);
    l->SetFocusControl(e);
    return e;
}
} // namespace

// The record gets no database here and is not opened; Inizializza does both once the wizard's
// record is known.
Tfwlra0048d::Tfwlra0048d(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("fwlra0048d"));
    setWindowTitle(QStringLiteral("Gestione Selezioni Maschere"));
    resize(400, 180);
    xcom0048d = new TXMemTable(this);
    xcom0048d->setObjectName(QStringLiteral("xcom0048d"));
    xcom0048d->SetTableName(QStringLiteral("xcom0048d"));
    dsXcom0048d = new TXDataSource(this);
    dsXcom0048d->SetDataSet(xcom0048d);
    eProgramma = Casella(this, dsXcom0048d, "Programma", QStringLiteral("Programma:"), 12, 160, true);
    eCodiceSel = Casella(this, dsXcom0048d, "CodiceSel", QStringLiteral("Codice Selezione:"), 40, 160, false);
    eIdOperatore = Casella(this, dsXcom0048d, "IdOperatore", QStringLiteral("Utente:"), 68, 60, true);
    eDsSelezione = Casella(this, dsXcom0048d, "DsSelezione", QStringLiteral("Descrizione:"), 96, 260, false);
    // The condition is built when the lookup is asked for, so it follows the program and user that
    // Inizializza puts into the record after this point.
    eCodiceSel->OnRicerca = [this](QObject *, QString &where) {
        where = FiltroRicercaSelezioni(xcom0048d->FieldByName(QStringLiteral("Programma"))->AsString(),
                                       xcom0048d->FieldByName(QStringLiteral("IdOperatore"))->AsInteger());
    };
    btOk->setGeometry(230, 140, 77, 25);
    btAnnulla->setGeometry(311, 140, 77, 25);
    // Only OK is rewired; the cancel button keeps what the base class gave it.
    disconnect(btOk, &QPushButton::clicked, this, nullptr);
    connect(btOk, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btOkClick(); }); });
}

// Closes the record before giving it a database and reopening it, so the same dialog can be
// initialised again. With a null TPars, or one without a database, the record keeps the database
// it had, and Salva and Leggi throw later.
void Tfwlra0048d::Inizializza(const QString &NomePrg, const QString &CodiceSel, TXMemTable *TPars, int IdUtente,
                              const QString &DsSel, bool salva)
{
    FPars = TPars;
    FSalva = salva;
    xcom0048d->Close();
    if (TPars && TPars->Database())
        xcom0048d->SetDatabase(TPars->Database());
    xcom0048d->Open();
    xcom0048d->FieldByName(QStringLiteral("Programma"))->SetAsString(NomePrg);
    xcom0048d->FieldByName(QStringLiteral("CodiceSel"))->SetAsString(CodiceSel);
    xcom0048d->FieldByName(QStringLiteral("IdOperatore"))->SetAsInteger(IdUtente);
    xcom0048d->FieldByName(QStringLiteral("DsSelezione"))->SetAsString(DsSel);
}

void Tfwlra0048d::InitFormLeggi(const QString &NomePrg, const QString &CodiceSel, TXMemTable *TPars, int IdUtente,
                                const QString &DsSel)
{
    Inizializza(NomePrg, CodiceSel, TPars, IdUtente, DsSel, false);
}

void Tfwlra0048d::InitFormSalva(const QString &NomePrg, const QString &CodiceSel, TXMemTable *TPars, int IdUtente,
                                const QString &DsSel)
{
    Inizializza(NomePrg, CodiceSel, TPars, IdUtente, DsSel, true);
}

// A false result and an exception both skip accept(), so the dialog stays open with the user's
// entries.
void Tfwlra0048d::btOkClick()
{
    xcom0048d->UpdateRecord();
    if (FSalva ? Salva() : Leggi())
        accept();
}

bool Tfwlra0048d::Salva()
{
    // Filters still being edited in the wizard's controls must reach its record before
    // TestoSelezioni turns it into text.
    if (FPars)
        FPars->UpdateRecord();
    const QString programma = xcom0048d->FieldByName(QStringLiteral("Programma"))->AsString();
    // Leggi trims the code in the same way, so " A1 " is saved and found again as "A1".
    const QString codice = xcom0048d->FieldByName(QStringLiteral("CodiceSel"))->AsString().trimmed();
    const int utente = xcom0048d->FieldByName(QStringLiteral("IdOperatore"))->AsInteger();
    const QString descrizione = xcom0048d->FieldByName(QStringLiteral("DsSelezione"))->AsString();
    if (codice.isEmpty()) {
        MostraInformazione(QStringLiteral("Impostare un codice selezione"));
        return false;
    }
    // Only the test trims the description; what is stored is the text as typed.
    if (descrizione.trimmed().isEmpty()) {
        MostraInformazione(QStringLiteral("Impostare una descrizione selezione"));
        return false;
    }
    // A null FPars ends here as well, since it gives a null database; below this point FPars can
    // be used freely.
    TXDatabase *db = FPars ? FPars->Database() : nullptr;
    if (!db)
        throw EXError(QStringLiteral("Database non disponibile"));
    // The question comes only when program, code and user already have a selection. An answer
    // other than Yes counts as a refusal and leaves the stored one untouched.
    if (LeggiSelezioneSalvata(*db, programma, codice, utente) &&
        Ui().Domanda(QStringLiteral("Selezione già presente, confermi aggiornamento ?"), TTipoMessaggio::Informazione,
                     puSi | puNo, TRispostaUi::Si) != TRispostaUi::Si)
        return false;
    // A write that fails is told and the dialog stays, so that nothing is believed saved.
    try {
        ScriviSelezioneSalvata(*db, programma, codice, utente, descrizione, TestoSelezioni(FPars));
    } catch (const std::exception &e) {
        MostraErrore(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// Looks the selection up by the same three values Salva stores it under. The description plays no
// part in it.
bool Tfwlra0048d::Leggi()
{
    TXDatabase *db = FPars ? FPars->Database() : nullptr;
    if (!db)
        throw EXError(QStringLiteral("Database non disponibile"));
    QString testo;
    if (!LeggiSelezioneSalvata(*db, xcom0048d->FieldByName(QStringLiteral("Programma"))->AsString(),
                               xcom0048d->FieldByName(QStringLiteral("CodiceSel"))->AsString().trimmed(),
                               xcom0048d->FieldByName(QStringLiteral("IdOperatore"))->AsInteger(), &testo)) {
        MostraInformazione(QStringLiteral("Selezione non trovata !"));
        return false;
    }
    // Changes the wizard's record directly; there is no copy to go back to if the user thinks
    // again.
    ApplicaSelezioni(FPars, testo);
    return true;
}

// TPars must outlive the call, which is modal; the dialog is deleted on return. A cancel gives
// false, just like closing the dialog after a refused operation.
bool EseguiSelezioniSalvate(QWidget *owner, bool salva, const QString &programma, const QString &codice,
                            TXMemTable *TPars, int utente, const QString &descrizione)
{
    std::unique_ptr<Tfwlra0048d> d(CreaDialogo<Tfwlra0048d>(owner));
    if (salva)
        d->InitFormSalva(programma, codice, TPars, utente, descrizione);
    else
        d->InitFormLeggi(programma, codice, TPars, utente, descrizione);
    return d->exec() == QDialog::Accepted;
}
