/*
 * Asks which data to copy from an existing account, has the caller's registry dataset filled from
 * it and keeps the choices for the caller to read. Prepara stores the dataset and opens tPars, the
 * record behind the code field and the three boxes. Esegui checks the code when its panel is
 * shown, calls the registry service for the fill and only then writes FRisultato. Closing passes
 * through done, which closes tPars and resets FRisultato unless the dialog was accepted. Prepara
 * must therefore run before Esegui, and again before the dialog is reused.
 */
#include "crm/accounts/forms/dlg_copia_cliente_provv.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "context/servizi_registri.h"
#include "crm/accounts/forms/base_conti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/mem_table.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/forms/registro_dialoghi.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace
{

TXDatabase *Ditta()
{
    // The CRM module's connection comes first and the base module's is the fallback. The result
    // can be null, which Prepara turns into an error.
    if (TDMIXCOM *m = DMIXCOM(); m && m->Database())
        return m->Database();
    return DMIBase ? DMIBase->DatabaseAzienda() : nullptr;
}

TKDBCheckBox *Casella(QWidget *padre, TXDataSource *ds, const char *campo, const QString &testo, int y)
{
    auto *c = new TKDBCheckBox(padre);
    // The first two letters of the field give way to "cb": FlCopiaContatti becomes
    // cbCopiaContatti.
    c->setObjectName(QStringLiteral("cb") + QLatin1String(campo).mid(2));
    c->setText(testo);
    c->SetValueChecked(QStringLiteral("1"));
    c->SetValueUnchecked(QStringLiteral("0"));
    c->SetDataSource(ds);
    c->SetDataField(QLatin1String(campo));
    c->setGeometry(16, y, 240, 20);
    return c;
}

} // namespace

TfWlraViewCopiaCLiente::TfWlraViewCopiaCLiente(QWidget *owner) : TfdlgBaseICO(owner)
{
    setObjectName(QStringLiteral("fWlraViewCopiaCLiente"));
    setWindowTitle(QStringLiteral("Copia anagrafica da..."));
    resize(420, 190);
    tPars = new TXMemTable(this);
    tPars->setObjectName(QStringLiteral("tPars"));
    tPars->SetTableName(QStringLiteral("WlraViewCopiaCliente"));
    dsPars = new TXDataSource(this);
    dsPars->setObjectName(QStringLiteral("dsPars"));
    dsPars->SetDataSet(tPars);

    pnCodice = new QWidget(this);
    pnCodice->setObjectName(QStringLiteral("pnCodice"));
    pnCodice->setGeometry(0, 8, 420, 30);
    eIdConto = new TKDBEdit(pnCodice);
    eIdConto->setObjectName(QStringLiteral("eIdConto"));
    eIdConto->SetDataSource(dsPars);
    eIdConto->SetDataField(QStringLiteral("IdConto"));
    eIdConto->setGeometry(70, 4, 80, 21);
    auto *l = new TKLabel(QStringLiteral("Codice"), pnCodice);
    l->move(16, 7);
    l->SetFocusControl(eIdConto);
    e_dsConto = new TKDBEdit(pnCodice);
    e_dsConto->setObjectName(QStringLiteral("e_dsConto"));
    e_dsConto->SetDataSource(dsPars);
    e_dsConto->SetDataField(QStringLiteral("_dsConto"));
    e_dsConto->kSetReadOnly(true);
    e_dsConto->setFocusPolicy(Qt::NoFocus);
    e_dsConto->setGeometry(156, 4, 250, 21);
    eIdConto->Ricerca()->Descrittore = QStringLiteral("WLRA|XCOM_ClientiProvv");
    eIdConto->Ricerca()->Tipo = trLookUp;
    // The type is read when the search runs, not when the dialog is built, because Prepara sets
    // FIdContoTp later. A condition already present is kept and joined with AND; with an empty one
    // the AND is left out.
    eIdConto->OnRicerca = [this](QObject *, QString &where) {
        where += (where.trimmed().isEmpty() ? QString() : QStringLiteral(" AND")) +
                 QStringLiteral(" ClientiProvv.IdContoTp = ") + QuotedStrN(FIdContoTp);
    };

    cbCopiaDestinazioni = Casella(this, dsPars, "FlCopiaDestinazioni", QStringLiteral("Copia destinazioni"), 48);
    cbCopiaContatti = Casella(this, dsPars, "FlCopiaContatti", QStringLiteral("Copia contatti"), 74);
    cbCopiaDatiCRM = Casella(this, dsPars, "FlCopiaDatiCRM", QStringLiteral("Copia dati CRM"), 100);

    btOk->setText(QStringLiteral("&Esegui"));
    btAnnulla->setText(QStringLiteral("&Chiudi"));
    btOk->setGeometry(246, 150, 77, 25);
    btAnnulla->setGeometry(331, 150, 77, 25);
    // "&Esegui" closes only once the choices are taken.
    disconnect(btOk, &QPushButton::clicked, this, nullptr);
    // Esegui reaches accept only on its last line, so a return or an exception before that leaves
    // the dialog open.
    connect(btOk, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { Esegui(); }); });
}

TfWlraViewCopiaCLiente::~TfWlraViewCopiaCLiente()
{
    // The record is closed while its controls still exist: they hear of it, not a half-gone dialog.
    dsPars->SetDataSet(nullptr);
    tPars->Close();
}

TXlkTable *TfWlraViewCopiaCLiente::LookupProvvisori()
{
    // A lookup of its own on the company connection: the CRM module's keeps its row for the forms.
    if (!FLkProprio) {
        FLkProprio = new TXlkTable(this);
        FLkProprio->SetTableName(QStringLiteral("ClientiProvv"));
    }
    // The name is set on each call and not just at creation, so the lookup follows the connection
    // in use now. With no connection it keeps the name it had.
    if (TXDatabase *db = Ditta())
        FLkProprio->SetDatabaseName(db->DatabaseName());
    return FLkProprio;
}

QString TfWlraViewCopiaCLiente::Codice() const
{
    // A closed table or a missing field counts as an empty code, so TastoFiglio can ask even
    // before Prepara has run.
    TField *f = tPars->Active() ? tPars->FindField(QStringLiteral("IdConto")) : nullptr;
    return f ? f->AsString().trimmed() : QString();
}

void TfWlraViewCopiaCLiente::Prepara(const QString &IdContoTpA, TDataSet *tAnagraficaA, bool FlDaCopia)
{
    Q_UNUSED(IdContoTpA)
    // Only provisional customers are copied from here, whatever the caller names.
    FIdContoTp = QStringLiteral("CP");
    FAnagrafica = tAnagraficaA;
    // The choices of an earlier use are dropped here, before anything below can throw.
    FRisultato = TCopiaDuplicazione();
    setWindowTitle(QStringLiteral("Duplica dati da cliente provvisorio"));
    pnCodice->setVisible(FlDaCopia);

    TXDatabase *db = Ditta();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    tPars->Close();
    tPars->SetDatabase(db);
    // The description field is added while the table is closed, ahead of Open. The test keeps a
    // second Prepara on the same dialog from adding it twice.
    if (!tPars->FindField(QStringLiteral("_dsConto")))
        AggiungiDescrizioniCodici(*tPars, db,
                                  {{QStringLiteral("_dsConto"), QStringLiteral("IdConto"), QStringLiteral("ClientiProvv"),
                                    QStringLiteral("IdConto"), QStringLiteral("RagioneSociale")}});
    tPars->Open();
    // The defaults below and the bound controls need a record being edited. One already in insert
    // or edit after Open is left alone; otherwise an empty table gets a new record and a filled
    // one has its current record edited.
    if (tPars->State() != dsInsert && tPars->State() != dsEdit) {
        if (tPars->IsEmpty())
            tPars->Append();
        else
            tPars->Edit();
    }
    // Only a null flag becomes 0, so a value the record already holds is kept.
    for (const char *campo : {"FlCopiaDestinazioni", "FlCopiaContatti", "FlCopiaDatiCRM"})
        if (tPars->FieldByName(QLatin1String(campo))->IsNull())
            tPars->FieldByName(QLatin1String(campo))->SetAsInteger(0);
    // An empty code passes here, so the user can clear the field and move on; Esegui refuses it
    // later if the panel is shown. The handler is attached after Open, so it does not see a code
    // that came with the record.
    tPars->FieldByName(QStringLiteral("IdConto"))->OnValidate = [this](TField *f) {
        if (f->AsString().trimmed().isEmpty())
            return;
        bool valido = false;
        try {
            valido = ValidaCampoLookup(*LookupProvvisori(), *f, false, QStringLiteral("IdConto"),
                                       UtenteCorrente().Data, false);
        } catch (const EAbort &) {
            // An EAbort goes on as it is, without a message from here. Any other exception has its
            // text shown first and then becomes an EAbort, the same way a code that is not found
            // is refused below.
            throw;
        } catch (const std::exception &e) {
            MostraAvviso(QString::fromUtf8(e.what()));
            throw EAbort();
        }
        if (!valido) {
            MostraAvviso(QStringLiteral("Codice non valido"));
            throw EAbort();
        }
    };
}

bool TfWlraViewCopiaCLiente::InitForm(const QString &IdContoTpA, TDataSet *tAnagraficaA, bool FlDaCopia)
{
    Prepara(IdContoTpA, tAnagraficaA, FlDaCopia);
    return exec() == QDialog::Accepted;
}

void TfWlraViewCopiaCLiente::Esegui()
{
    // isHidden tells what Prepara asked for. isVisible would also be false while the dialog itself
    // is not on screen, and the code would then go unchecked.
    if (!pnCodice->isHidden()) {
        // The code being typed is checked as it is left: a refused one stops here.
        if (eIdConto->hasFocus() && !eIdConto->EseguiUscita())
            return;
        // Codice and the lookup read the record and not the edit box, so input still pending in
        // the controls has to reach the record first.
        if (tPars->State() == dsEdit || tPars->State() == dsInsert)
            tPars->UpdateRecord();
        const auto rifiuta = [this](const QString &motivo) {
            MostraAvviso(motivo);
            eIdConto->setFocus();
        };
        if (Codice().isEmpty())
            return rifiuta(QStringLiteral("Codice vuoto non valido"));
        // The code is looked up again because one already in the record when it was opened has not
        // passed through OnValidate.
        if (!ValidaCampoLookup(*LookupProvvisori(), *tPars->FieldByName(QStringLiteral("IdConto")), false,
                               QStringLiteral("IdConto"), UtenteCorrente().Data, false))
            return rifiuta(QStringLiteral("Codice non valido"));
    } else if (tPars->State() == dsEdit || tPars->State() == dsInsert) {
        tPars->UpdateRecord();
    }

    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor gives back the cursor and enables the dialog on each way out from here, the
    // exception below included.
    struct Ripristina {
        TfWlraViewCopiaCLiente *d;
        ~Ripristina()
        {
            QApplication::restoreOverrideCursor();
            d->setEnabled(true);
        }
    } ripristina{this};

    const QString codice = Codice();
    QString err;
    IServiziRegistri *registri = ServiziRegistri();
    // The fill comes before FRisultato is written: if it fails, the exception leaves no choices
    // behind for a copy that did not take place. A missing service ends in the same error with its
    // own reason.
    if (!registri || !registri->CopiaAnagrafica(FAnagrafica, FIdContoTp, codice, err))
        throw EXError(QStringLiteral("Errore in generazione anagrafica: ") +
                      (registri ? err : QStringLiteral("Gestione anagrafiche di base non disponibile")));
    // Only a stored 1 counts as chosen; null and other numbers mean no.
    const auto scelto = [this](const char *campo) {
        TField *f = tPars->FieldByName(QLatin1String(campo));
        return !f->IsNull() && f->AsInteger() == 1;
    };
    FRisultato.CopiaDestinazioni = scelto("FlCopiaDestinazioni");
    FRisultato.CopiaContatti = scelto("FlCopiaContatti");
    FRisultato.CopiaDatiCRM = scelto("FlCopiaDatiCRM");
    FRisultato.IdContoTp = FIdContoTp;
    FRisultato.IdConto = codice;
    // This has to stay last: accept goes through done, which closes tPars, and the flags could no
    // longer be read from it.
    accept();
}

bool TfWlraViewCopiaCLiente::TastoFiglio(QWidget *figlio, QKeyEvent *e, bool verifica)
{
    // Only F10 without modifiers is handled here; Shift+F10, for one, goes to the base class. With
    // no code typed or stored the answer is false and the base class is not asked. With verifica
    // set the answer is given but Esegui does not run.
    if (e->key() == Qt::Key_F10 && e->modifiers() == Qt::NoModifier) {
        // F10 confirms only a named source: the typed text counts before it is stored.
        const bool conCodice = !eIdConto->text().trimmed().isEmpty() || !Codice().isEmpty();
        if (!conCodice)
            return false;
        if (!verifica)
            ProteggiEvento([this] { Esegui(); });
        return true;
    }
    return TfdlgBaseICO::TastoFiglio(figlio, e, verifica);
}

void TfWlraViewCopiaCLiente::done(int r)
{
    // Any close other than an accepted one puts the result back to its default, even if choices
    // had been written.
    if (r != QDialog::Accepted)
        FRisultato = TCopiaDuplicazione();
    TfdlgBaseICO::done(r);
    tPars->Close();
}

void RegistraDlgCopiaClienteProvv()
{
    // The meta-object allows creation by class name, which in Qt needs the constructor to stay
    // Q_INVOKABLE.
    RegistraClasseDialogo(QStringLiteral("TFWLRAVIEWCOPIACLIENTE"), TfWlraViewCopiaCLiente::staticMetaObject);
}
