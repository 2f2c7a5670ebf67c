/*
 * Shows and edits the contact persons of one account: a header row for the account, the persons
 * under it, and a second CRM row per person kept in another table under the same key. The
 * constructor builds tables, pages and events; InitForm must then be called with the account key,
 * and it opens header, CRM rows and persons in that order. From there the events of the persons
 * table drive the CRM table, so both rows enter edit, get saved, cancelled or deleted together.
 * TrovaRigaCRM, ChiaveCRM, CreaRigaCRM and AllineaRigaCRM are the steps those events share. Two
 * flags steer the flow: FSerie makes a saved new person lead to the next one, and FInDuplica holds
 * that back during a duplication.
 */
#include "crm/accounts/forms/contatti_form.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "crm/accounts/forms/regole_contatti.h"
#include "crm/accounts/forms/righe_conto_form.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/caselle_crm.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/query.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/navigatore.h"
#include "ui/controls/pagine.h"
#include "ui/controls/regole_altri_controlli.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace
{

// Left edge of the main column of edits on the first page. Edits elsewhere on the pages pass their
// own position.
constexpr int kX = 120;

// True while the dataset has an edit or insert pending; a null dataset counts as not being edited,
// and so does a closed one.
bool InModifica(TDataSet *ds) { return ds && (ds->State() == dsEdit || ds->State() == dsInsert); }

// The text of a code of a CRM table, read with the code bound; invalid when the code is not there.
QVariant LeggiCodice(TXDatabase *db, const QString &tabella, const QString &campo, const QString &risultato,
                     const QVariant &codice)
{
    // Without a database the result is invalid, the same as for a code that is not there, so
    // ControllaCRM would refuse the code.
    if (!db)
        return {};
    TXQuery q;
    q.SetDatabase(db);
    q.UsaDizionario = false;
    // Table and column names cannot be bound as parameters, so they are joined as text and must
    // come from literals, as they do in this form. The typed code goes through the parameter.
    q.SetSQL(QStringList{QStringLiteral("SELECT ") + risultato, QStringLiteral("FROM ") + tabella,
                         QStringLiteral("WHERE ") + campo + QStringLiteral(" = :Codice")});
    q.ParamByName(QStringLiteral("Codice"))->SetValue(codice);
    q.Open();
    QVariant v;
    // A row whose column is null gives an empty but valid text. Callers test isValid(), so "found
    // without a text" stays distinct from "not found".
    if (!q.Eof())
        v = q.Fields().first()->AsVariant().isNull() ? QVariant(QString()) : q.Fields().first()->AsVariant();
    q.Close();
    return v;
}

} // namespace

// The tables are made before the pages because the edits bind to their data sources. Nothing is
// opened here: the header gets a condition that matches no row, and InitForm replaces it.
Tfwlra0075f::Tfwlra0075f(QWidget *owner) : TFDBChild(owner)
{
    setWindowTitle(QStringLiteral("Manutenzione Contatti (Contatti & Attività)"));

    lkAnagrafica = new TXTable(this);
    lkAnagrafica->setObjectName(QStringLiteral("lkAnagrafica"));
    lkAnagrafica->SetDatabase(Db());
    lkAnagrafica->UsaDizionario = false;
    lkAnagrafica->SetTableName(QStringLiteral("PianoConti"));
    lkAnagrafica->SetReadOnly(true);
    // Closed until InitForm names the account: the opening by the access level reads no row.
    lkAnagrafica->XFiltro().Where = QStringLiteral("1 = 2");
    lkAnagrafica->XFiltro().MaxRecord = 1;
    lkAnagrafica->XFiltro().Active = true;
    DSMain->SetDataSet(lkAnagrafica);
    // The main window browses the header only: the persons have their own navigator.
    DSMain->Tag = -2;

    // Detail of the header through DSMain: the two master fields are also the first two of the
    // index, and Progressivo orders the persons within the account.
    tContatti = new TXTable(this);
    tContatti->setObjectName(QStringLiteral("tContatti"));
    tContatti->SetDatabase(Db());
    tContatti->SetTableName(QStringLiteral("Contatti"));
    tContatti->SetIndexFieldNames(QStringLiteral("IdContoTp;IdConto;Progressivo"));
    tContatti->SetDataSource(DSMain);
    tContatti->SetMasterFields(QStringLiteral("IdContoTp;IdConto"));
    dsContatti = new TXDataSource(this);
    dsContatti->setObjectName(QStringLiteral("dsContatti"));
    dsContatti->SetDataSet(tContatti);

    // No master link is set for this table: its current row is brought to the person by
    // TrovaRigaCRM, which locates it on the three key fields.
    TRSXcomDatiCont = new TXTable(this);
    TRSXcomDatiCont->setObjectName(QStringLiteral("TRSXcomDatiCont"));
    TRSXcomDatiCont->SetDatabase(Db());
    TRSXcomDatiCont->SetTableName(QStringLiteral("xcom_DatiAggCont"));
    TRSXcomDatiCont->SetIndexFieldNames(QStringLiteral("IdContoTp;IdConto;Progressivo"));
    dsDatiCont = new TXDataSource(this);
    dsDatiCont->setObjectName(QStringLiteral("dsDatiCont"));
    // The CRM fields are typed only while the person is edited: the row never starts an edit itself.
    dsDatiCont->AutoEdit = false;
    dsDatiCont->SetDataSet(TRSXcomDatiCont);

    const TIntestazioneRigheConto h = CreaIntestazioneRigheConto(this, DSMain);
    eHIdConto = h.IdConto;
    eHRagioneSociale = h.RagioneSociale;
    eHDatiAggiuntivi = h.DatiAggiuntivi;

    CreaPagine();

    Navigatore = new TDBNavigatore(this);
    Navigatore->setObjectName(QStringLiteral("Navigatore"));
    Navigatore->SetDataSource(dsContatti);
    Navigatore->SetBounds(8, 470, 260, 26);

    mnuDuplica = CreaAzioneDuplica(this, [this] { Duplica(); });
    SetOnXStampa([this](QObject *, bool anteprima) { Stampa(anteprima); });

    spDimW->move(700, 500);
    ActiveControl = eProgressivo;
    PrimoControllo = eProgressivo;
    CollegaEventi();
}

Tfwlra0075f::~Tfwlra0075f() = default;

// A database given through SetDatabase wins over the company's. The result is null when neither
// exists, which InitForm checks before using it.
TXDatabase *Tfwlra0075f::Db() const
{
    if (FDb)
        return FDb;
    return DMIBase ? DMIBase->DatabaseAzienda() : nullptr;
}

// Moves the form to another database. The tables are closed before the change and stay closed, so
// InitForm has to be called again afterwards. The code checks and the numbering follow too, since
// they ask Db().
void Tfwlra0075f::SetDatabase(TXDatabase *db)
{
    FDb = db;
    for (TXTable *t : {lkAnagrafica, tContatti, TRSXcomDatiCont}) {
        t->Close();
        t->SetDatabase(db);
    }
}

// Edits of both tables are mixed on the first page: the title and the qualification code belong to
// the CRM row, the rest to the person. An edit's data source, not its page, tells which table it
// writes.
void Tfwlra0075f::CreaPagine()
{
    Pagine = new TKPageControl(this);
    Pagine->setObjectName(QStringLiteral("Pagine"));
    Pagine->setGeometry(8, 72, 692, 390);
    tsAnagrafici = new QWidget;
    tsAnagrafici->setObjectName(QStringLiteral("tsAnagrafici"));
    tsDatiCRM = new QWidget;
    tsDatiCRM->setObjectName(QStringLiteral("tsDatiCRM"));
    Pagine->addTab(tsAnagrafici, QStringLiteral("Dati Anagr."));
    Pagine->addTab(tsDatiCRM, QStringLiteral("Dati CRM"));

    QWidget *p = tsAnagrafici;
    TDataSource *ds = dsContatti;
    eProgressivo = CampoDidascaliaCRM(p, ds, QStringLiteral("Progressivo"), QStringLiteral("Progressivo:"), kX, 8, 60);
    excomIdTitolo = CampoDidascaliaCRM(p, dsDatiCont, QStringLiteral("xcomIdTitolo"), QStringLiteral("Titolo:"), 400, 8, 50, 340);
    eRagioneSociale = CampoDidascaliaCRM(p, ds, QStringLiteral("RagioneSociale"), QStringLiteral("Nominativo:"), kX, 38, 360);
    const TIndirizzoRigaConto a = CreaIndirizzoRigaConto(p, ds, kX);
    eDatiAggiuntivi = a.DatiAggiuntivi;
    eIndirizzo = a.Indirizzo;
    eIndirizzo2 = a.Indirizzo2;
    eIdCap = a.IdCap;
    eLocalita = a.Localita;
    eIdProvincia = a.IdProvincia;
    eIdNazione = a.IdNazione;
    eTelefono1 = a.Telefono1;
    eTelefono2 = a.Telefono2;
    eTelCellulare = a.TelCellulare;
    eTelFax = a.TelFax;
    eEMail = CampoDidascaliaCRM(p, ds, QStringLiteral("EMail"), QStringLiteral("E-mail:"), kX, 270, 360);
    eReferente = CampoDidascaliaCRM(p, ds, QStringLiteral("Referente"), QStringLiteral("Riferimento:"), kX, 300, 360);
    excomIdQualifica =
        CampoDidascaliaCRM(p, dsDatiCont, QStringLiteral("xcomIdQualifica"), QStringLiteral("Qualifica:"), kX, 330, 50);
    // Has no caption because it continues the qualification line: the code edit starts at 120 and
    // is 50 wide, so this one at 176 leaves a gap of 6. It shows the person's own text, which the
    // code's OnChange fills in.
    eQualifica = CampoDidascaliaCRM(p, ds, QStringLiteral("Qualifica"), QString(), kX + 56, 330, 300);
    eDataCreazione = CampoDidascaliaCRM(p, ds, QStringLiteral("DataCreazione"), QStringLiteral("Creazione:"), 580, 38, 100, 500);
    eDataObsoleto = CampoDidascaliaCRM(p, ds, QStringLiteral("DataObsoleto"), QStringLiteral("Obsoleto dal:"), 580, 68, 100, 500);
    mNote01 = MemoCRM(p, ds, QStringLiteral("Note01"), 500, 120, 180, 200);

    p = tsDatiCRM;
    excomDataNascita = CampoDidascaliaCRM(p, dsDatiCont, QStringLiteral("xcomDataNascita"), QStringLiteral("Data di nascita:"), 150, 8,
                            100);
    excomDataOnomastico =
        CampoDidascaliaCRM(p, dsDatiCont, QStringLiteral("xcomDataOnomastico"), QStringLiteral("Onomastico:"), 150, 38, 100);
    excomIdStatoCivile =
        CampoDidascaliaCRM(p, dsDatiCont, QStringLiteral("xcomIdStatoCivile"), QStringLiteral("Stato civile:"), 150, 68, 50);
    excomIdTipologia = CampoDidascaliaCRM(p, dsDatiCont, QStringLiteral("xcomIdTipologia"), QStringLiteral("Tipologia:"), 150, 98, 90);
    excomSkypId = CampoDidascaliaCRM(p, dsDatiCont, QStringLiteral("xcomSkypId"), QStringLiteral("Rif. account Skype:"), 150, 128, 300);
    auto *titolo = new QLabel(QStringLiteral("Dati Massivi disattivati dal"), p);
    titolo->setObjectName(QStringLiteral("lDatiMassivi"));
    titolo->move(330, 166);
    // One exclusion line: a flag with its date. Combo and Edit are the addresses of the form's
    // members, through which the loop stores the controls it makes.
    struct TEsclusione {
        const char *Flag, *Data, *Etichetta;
        TKComboBox **Combo;
        TKDBEdit **Edit;
    };
    const TEsclusione esclusioni[] = {
        {"xcomFlMail", "xcomDataMail", "Mailing:", &cbxcomFlMail, &excomDataMail},
        {"xcomFlFax", "xcomDataFax", "Fax:", &cbxcomFlFax, &excomDataFax},
        {"xcomFlTeleM", "xcomDataTeleM", "Telemarketing:", &cbxcomFlTeleM, &excomDataTeleM},
        {"xcomFlSms", "xcomDataSms", "Sms:", &cbxcomFlSms, &excomDataSms},
    };
    // The four lines fall at 190, 220, 250 and 280, with the dates at 330, under the title placed
    // at 330, 166.
    int y = 190;
    for (const TEsclusione &e : esclusioni) {
        // The texts are the dictionary's (1 means excluded).
        auto *c = ElencoDizionarioCRM(p, dsDatiCont, TRSXcomDatiCont, QLatin1String(e.Flag), 150, y, 160);
        DidascaliaCRM(p, c, QLatin1String(e.Flag), QLatin1String(e.Etichetta), 10, y);
        *e.Combo = c;
        *e.Edit = CampoCRM(p, dsDatiCont, QLatin1String(e.Data), 330, y, 100);
        y += 30;
    }
}

// Ties the CRM row to the person's life cycle and attaches the field rules. Field handlers are set
// in the AfterOpen events, so they are in place again whenever a table is reopened.
void Tfwlra0075f::CollegaEventi()
{
    // The key comes from FChiave, the account InitForm was given, and the number is taken when the
    // insert begins, not at the save. Setting FSerie here is what makes AfterPost start another
    // person.
    tContatti->OnNewRecord = [this](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(FChiave.Tipo);
        ds->FieldByName(QStringLiteral("IdConto"))->SetAsString(FChiave.Codice);
        ds->FieldByName(QStringLiteral("Progressivo"))
            ->SetAsInteger(ProssimoNumeroConto(*Db(), QStringLiteral("Contatti"), QStringLiteral("Progressivo"), FChiave,
                                               QStringLiteral("contatti")));
        ds->FieldByName(QStringLiteral("DataCreazione"))->SetAsDateTime(DateOf(UtenteCorrente().Data));
        FSerie = true;
    };
    // A copy must not keep the number of the person it came from, which is part of the key, so it
    // takes the next one, and the working date as its creation date.
    tContatti->OnFineDuplicaRecord = [this](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("DataCreazione"))->SetAsDateTime(DateOf(UtenteCorrente().Data));
        ds->FieldByName(QStringLiteral("Progressivo"))
            ->SetAsInteger(ProssimoNumeroConto(*Db(), QStringLiteral("Contatti"), QStringLiteral("Progressivo"), FChiave,
                                               QStringLiteral("contatti")));
    };
    // Moving to another person brings the CRM edits along, creating the CRM row if it is missing.
    tContatti->AfterScroll = [this](TDataSet *) { AllineaRigaCRM(); };
    tContatti->AfterOpen = [this](TDataSet *ds) {
        for (const char *nome : {"IdProvincia", "IdNazione"})
            ds->FieldByName(QString::fromLatin1(nome))->OnValidate = [](TField *f) {
                // One handler serves both fields and picks the lookup and message by field name.
                // An empty code is accepted, and without the company context the code is not
                // checked.
                const bool provincia = f->FieldName() == QLatin1String("IdProvincia");
                if (f->AsString().trimmed().isEmpty() || !DMIBase)
                    return;
                TDataSet *lk = DMIBase->DataSet(QLatin1String(provincia ? "lkProvince" : "lkNazioni"));
                bool valido = false;
                // EAbort is a silent stop and must pass through unchanged, so its clause stands
                // before the general one. Any other failure of the lookup ends as the "non valido"
                // message, as does a missing lookup.
                try {
                    valido = lk && ValidaCampoLookup(*lk, *f, true, QString(), UtenteCorrente().Data, false);
                } catch (const EAbort &) {
                    throw;
                } catch (const std::exception &) {
                    valido = false;
                }
                if (!valido)
                    throw EXError(QLatin1String(provincia ? "Codice provincia non valido" : "Codice nazione non valido"));
            };
        ds->FieldByName(QStringLiteral("IdCap"))->OnChange = [this](TField *) { RegolaCap(); };
        AllineaRigaCRM();
    };
    // The CRM row follows the person into edit and out of it.
    tContatti->AfterEdit = [this](TDataSet *) {
        // A person without a CRM row gets one in insert state, so the CRM edits can be typed in
        // either case and AfterPost has a row to save.
        if (TrovaRigaCRM())
            TRSXcomDatiCont->Edit();
        else
            CreaRigaCRM();
    };
    tContatti->AfterInsert = [this](TDataSet *) { CreaRigaCRM(); };
    // Runs the two code checks again on the whole record, so a code that was already there before
    // the edit is checked as well, not just one typed now. An exception here stops the save.
    tContatti->BeforePost = [](TDataSet *ds) {
        for (const char *nome : {"IdProvincia", "IdNazione"}) {
            TField *f = ds->FieldByName(QString::fromLatin1(nome));
            if (f->OnValidate)
                f->OnValidate(f);
        }
    };
    // The CRM row is saved after the person, so a refused person leaves no CRM row behind. The
    // closing Insert passes through OnNewRecord, which sets FSerie again: the series goes on until
    // a cancel or a duplication clears it.
    tContatti->AfterPost = [this](TDataSet *) {
        if (InModifica(TRSXcomDatiCont)) {
            // Read before Post, which ends the insert state; the stamp needs to know whether the
            // row is new.
            const bool nuova = TRSXcomDatiCont->State() == dsInsert;
            // The key is copied again because Progressivo may have been changed after the CRM row
            // was begun.
            ChiaveCRM();
            TimbraRigaCRMContatto(*TRSXcomDatiCont, nuova, UtenteCorrente().Codice, UtenteCorrente().Data);
            TRSXcomDatiCont->Post();
        }
        // A person begun with the new-record command is followed by the next one.
        if (FSerie && !FInDuplica)
            tContatti->Insert();
    };
    // The CRM edit is dropped first: if it were still pending, AllineaRigaCRM in AfterCancel would
    // return without aligning anything.
    tContatti->BeforeCancel = [this](TDataSet *) {
        if (InModifica(TRSXcomDatiCont))
            TRSXcomDatiCont->Cancel();
    };
    // Cancelling is how the user leaves the series of new persons; the CRM row is then aligned
    // with the person the table has gone back to.
    tContatti->AfterCancel = [this](TDataSet *) {
        FSerie = false;
        AllineaRigaCRM();
    };
    // Must happen before the person is deleted, because TrovaRigaCRM reads the key from the
    // person's current row.
    tContatti->BeforeDelete = [this](TDataSet *) {
        if (TrovaRigaCRM())
            TRSXcomDatiCont->Delete();
    };
    TRSXcomDatiCont->AfterOpen = [this](TDataSet *ds) {
        for (const char *nome : {"xcomIdQualifica", "xcomIdTitolo", "xcomIdStatoCivile", "xcomIdTipologia"})
            ds->FieldByName(QString::fromLatin1(nome))->OnValidate = [this](TField *f) { ControllaCRM(f); };
        // Carries the text of the chosen code into the person's Qualifica. It acts only while the
        // person is being edited, and an empty code leaves the text already written.
        ds->FieldByName(QStringLiteral("xcomIdQualifica"))->OnChange = [this](TField *f) {
            const QString codice = f->AsString().trimmed();
            if (codice.isEmpty() || !InModifica(tContatti))
                return;
            const QVariant testo =
                LeggiCodice(Db(), QStringLiteral("xcom_QualificheCont"), QStringLiteral("IdQualifica"),
                            QStringLiteral("Qualifica"), codice);
            // An unknown code leaves Qualifica as it is, while a known code without a text empties
            // it.
            if (testo.isValid())
                tContatti->FieldByName(QStringLiteral("Qualifica"))->SetAsString(testo.toString());
        };
    };
}

// Check for the coded CRM fields, attached to them when the table opens: it returns quietly or
// throws EXError with the field's message. The civil status is numeric, with null or 0 meaning
// none; the others are texts, with blank meaning none.
void Tfwlra0075f::ControllaCRM(TField *f)
{
    const QString nome = f->FieldName();
    if (nome == QLatin1String("xcomIdStatoCivile")) {
        if (f->IsNull() || f->AsInteger() == 0)
            return;
        // The key column is also the column read, as only the presence of the row matters.
        if (!LeggiCodice(Db(), QStringLiteral("xcom_StatoCivile"), QStringLiteral("IdStatoCivile"),
                         QStringLiteral("IdStatoCivile"), f->AsInteger())
                 .isValid())
            throw EXError(QStringLiteral("Codice Stato civile non trovato "));
        return;
    }
    const QString codice = f->AsString().trimmed();
    if (codice.isEmpty())
        return;
    struct TTabella {
        const char *Campo, *Tabella, *Colonna, *Messaggio;
    };
    static const TTabella tabelle[] = {
        {"xcomIdQualifica", "xcom_QualificheCont", "IdQualifica", "Codice non trovato"},
        {"xcomIdTitolo", "xcom_TitoliCont", "IdTitolo", "Codice non trovato"},
        {"xcomIdTipologia", "xcom_TipoAnagrafica", "IdTipologia", "Codice tipologia non valido !"},
    };
    // The name is compared first, so the query runs just for the table of the field being checked.
    // A field missing from the list passes without a check.
    for (const TTabella &t : tabelle)
        if (nome == QLatin1String(t.Campo) &&
            !LeggiCodice(Db(), QLatin1String(t.Tabella), QLatin1String(t.Colonna), QLatin1String(t.Colonna), codice)
                 .isValid())
            throw EXError(QString::fromUtf8(t.Messaggio));
}

// Opens the form on the account named by Chiave and can be called again for another one. The
// persons are opened last because their AfterOpen calls AllineaRigaCRM, which does nothing while
// the CRM table is closed.
void Tfwlra0075f::InitForm(const QString &Chiave)
{
    FChiave = ChiaveContoDaTesto(Chiave);
    const QString tabella = TabellaIntestazioneContatti(FChiave.Tipo);
    QString filtroAgenti;
    // The agents condition is built for agent users only; for the others it stays empty.
    if (XCOM_Parametri().TipoUtente != 0 && DMIXCOM())
        filtroAgenti = DMIXCOM()->Age_FiltroAgenti(QStringLiteral("IdAgente1"), QStringLiteral("IdAgente2"), QString());
    // The order of the tests matters: the database is dereferenced only after the key and the
    // pointer have been checked.
    const bool visibile = FChiave.Valida() && Db() && ContoVisibile(*Db(), FChiave, filtroAgenti);
    lkAnagrafica->Close();
    // A type without a header table falls back to PianoConti, and the filter below is then built
    // as for an account that is not visible.
    lkAnagrafica->SetTableName(tabella.isEmpty() ? QStringLiteral("PianoConti") : tabella);
    lkAnagrafica->XFiltro().Where = FiltroIntestazioneContatti(FChiave, visibile && !tabella.isEmpty());
    lkAnagrafica->XFiltro().MaxRecord = 1;
    lkAnagrafica->XFiltro().Active = true;
    lkAnagrafica->Open();
    if (!lkAnagrafica->IsEmpty())
        lkAnagrafica->Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{FChiave.Tipo, FChiave.Codice},
                             TLocateOptions());
    TRSXcomDatiCont->Close();
    // A CRM table that cannot be opened does not stop the form: the message is shown and the
    // persons open anyway. The CRM routines test Active() first, so they do nothing in that case.
    try {
        TRSXcomDatiCont->Open();
    } catch (const std::exception &e) {
        MostraInformazione(QString::fromUtf8(e.what()));
    }
    tContatti->Close();
    // Without a header row there is no account to attach persons to, so the table is opened
    // read-only.
    tContatti->SetReadOnly(lkAnagrafica->IsEmpty());
    tContatti->Open();
}

// Brings the CRM table onto the current person's row and tells whether there is one. A closed
// table or an empty list of persons gives false.
bool Tfwlra0075f::TrovaRigaCRM()
{
    if (!TRSXcomDatiCont->Active() || !tContatti->Active() || tContatti->IsEmpty())
        return false;
    // A pending CRM row is taken as this person's and left where it is: a Locate would move the
    // table away from the edit.
    if (InModifica(TRSXcomDatiCont))
        return true;
    return TRSXcomDatiCont->Locate(
        QStringLiteral("IdContoTp;IdConto;Progressivo"),
        QVariantList{tContatti->FieldByName(QStringLiteral("IdContoTp"))->AsString(),
                     tContatti->FieldByName(QStringLiteral("IdConto"))->AsString(),
                     tContatti->FieldByName(QStringLiteral("Progressivo"))->AsInteger()},
        TLocateOptions());
}

// Copies the person's three key fields into the CRM row, which must already be in edit or insert.
void Tfwlra0075f::ChiaveCRM()
{
    for (const char *nome : {"IdContoTp", "IdConto", "Progressivo"})
        TRSXcomDatiCont->FieldByName(QString::fromLatin1(nome))
            ->SetAsVariant(tContatti->FieldByName(QString::fromLatin1(nome))->AsVariant());
}

// Begins a new CRM row for the current person, dropping one still pending. The row stays in insert
// state: AfterPost of the person saves it, BeforeCancel discards it.
void Tfwlra0075f::CreaRigaCRM()
{
    if (!TRSXcomDatiCont->Active())
        return;
    if (InModifica(TRSXcomDatiCont))
        TRSXcomDatiCont->Cancel();
    TRSXcomDatiCont->Append();
    ChiaveCRM();
}

// Puts the CRM table on the person shown, adding the row if needed. It writes to the database, so
// it holds back while either table is being edited, when there is no person, and when the CRM
// table is read-only. A person still in insert has no saved key to attach a row to.
void Tfwlra0075f::AllineaRigaCRM()
{
    if (!TRSXcomDatiCont->Active() || InModifica(TRSXcomDatiCont) || !tContatti->Active() || tContatti->IsEmpty() ||
        tContatti->State() != dsBrowse || TRSXcomDatiCont->ReadOnly())
        return;
    if (TrovaRigaCRM())
        return;
    // Every person shown has its CRM row: a missing one is made at once with the key alone.
    TRSXcomDatiCont->DisableControls();
    // Both ways out of this block turn the controls on again, since each DisableControls needs its
    // EnableControls.
    try {
        TRSXcomDatiCont->Append();
        ChiaveCRM();
        try {
            TRSXcomDatiCont->Post();
        } catch (const std::exception &e) {
            // Cancelled whatever the error was: a row left in insert would make later alignments
            // return at once and TrovaRigaCRM answer true for the wrong person.
            TRSXcomDatiCont->Cancel();
            // Another user made it after this form read the rows: it is read again, not made twice.
            if (!Db() || !Db()->IsDuplicateKeyError(e))
                throw;
            TRSXcomDatiCont->Close();
            TRSXcomDatiCont->Open();
            TrovaRigaCRM();
        }
    } catch (...) {
        TRSXcomDatiCont->EnableControls();
        throw;
    }
    TRSXcomDatiCont->EnableControls();
}

// Runs when the postal code changes. Locality and province are cleared first, so they cannot stay
// from the previous code: one match fills them, several open the search on the field, none leaves
// them empty.
void Tfwlra0075f::RegolaCap()
{
    TDataSet *ds = tContatti;
    if (FInRicercaCap || !InModifica(ds))
        return;
    TField *fl = ds->FieldByName(QStringLiteral("Localita"));
    TField *fp = ds->FieldByName(QStringLiteral("IdProvincia"));
    fl->Clear();
    fp->Clear();
    const TEsitoCap esito = CercaCap(*Db(), ds->FieldByName(QStringLiteral("IdCap"))->AsString());
    if (esito.Righe == 1) {
        fl->SetAsString(esito.Localita);
        fp->SetAsString(esito.IdProvincia);
    } else if (esito.Righe > 1) {
        // The search can write the postal code itself, which would fire this rule again and clear
        // what was chosen. The flag blocks that, and is lowered on an exception too, or the rule
        // would stay off.
        FInRicercaCap = true;
        try {
            eIdCap->EseguiRicerca(0);
        } catch (...) {
            FInRicercaCap = false;
            throw;
        }
        FInRicercaCap = false;
    }
}

// FInDuplica is raised around the copy so that a save made meanwhile does not start a new person.
// FSerie is cleared afterwards, so saving the copy later is not followed by an insert either.
void Tfwlra0075f::Duplica()
{
    if (!tContatti->Active() || tContatti->IsEmpty())
        return;
    FInDuplica = true;
    try {
        tContatti->DuplicaRecord();
    } catch (...) {
        FInDuplica = false;
        throw;
    }
    FSerie = false;
    FInDuplica = false;
}

// Prints through the main menu's handler: the entry ending in "_A" is the preview, "_S" the print.
// Account types other than the two tested do nothing, and neither does a handler that is not set.
void Tfwlra0075f::Stampa(bool anteprima)
{
    if (FChiave.Tipo != QLatin1String("CL") && FChiave.Tipo != QLatin1String("FO"))
        return;
    if (ProcSceltaMenu)
        ProcSceltaMenu(QStringLiteral("BBAS"), anteprima ? QStringLiteral("_BBAS0075D_A") : QStringLiteral("_BBAS0075D_S"));
}

void Tfwlra0075f::FormClose()
{
    // Read before the base call, so the test sees the state on entry and a second close does not
    // touch the header again.
    const bool chiusa = IsClosed;
    TFDBChild::FormClose();
    if (!chiusa)
        lkAnagrafica->Close();
}
