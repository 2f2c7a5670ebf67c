/*
 * Adds checks and automatic values to five code-table forms by hanging handlers on their datasets'
 * events. Four of them work on tMain, the base form's table: handlers of the dataset are set in
 * the constructor, while those of single fields wait for the opening through AllaApertura. A
 * handler refuses by throwing, EXError with the text to show or EAbort where a message box has
 * already been shown. TFwlra0057f instead edits categories in a client dataset that
 * CaricaCategorie fills from the file-store engine and btOkClick hands back to it.
 */
#include "crm/lists/tables/tabelle_codici_con_regole.h"

#include "base/errori.h"
#include "base/tdatetime.h"
#include "base/ui_services.h"
#include "context/routine_dataset.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "reports/archiving/archiviazione_documentale.h"
#include "reports/archiving/file_store.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/forms/finestra_principale.h"
#include "ui/forms/registro_scelte.h"
#include "ui/forms/xpanel.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPushButton>

namespace
{

TField *Campo(TDataSet *ds, const char *nome) { return ds->FieldByName(QString::fromLatin1(nome)); }

// The validations of the fields exist once the table is open: they are attached after each opening.
void AllaApertura(TXTable *t, std::function<void()> collega)
{
    // A handler already there is copied and runs first, so work hung on the opening earlier isn't
    // lost and collega finds it done.
    auto prima = t->AfterOpen;
    t->AfterOpen = [prima, collega](TDataSet *ds) {
        if (prima)
            prima(ds);
        collega();
    };
}

// The CRM data module's lookup, open; without the module the check cannot be made.
TXlkTable *LookupCRM(const char *nome)
{
    TDMIXCOM *m = DMIXCOM();
    TXlkTable *lk = m ? m->Lookup(QLatin1String(nome)) : nullptr;
    if (!lk)
        throw EXError(QStringLiteral("Tabella di ricerca non disponibile: ") + QLatin1String(nome));
    // CollegaDataset comes before the opening, and a lookup already open is returned as it stands.
    // The table stays the module's: callers search it and leave it open.
    m->CollegaDataset();
    if (!lk->Active())
        lk->Open();
    return lk;
}

// With no connection the count is 0, the same as no rows found.
int Conta(TXDatabase *db, const QString &sql) { return db ? db->ValoreSQL(sql).toInt() : 0; }

} // namespace

// ---------------------------------------------------------------- activity outcomes

TFwlra0032f::TFwlra0032f(QWidget *owner) : TFTabellaCodici(QStringLiteral("TFwlra0032f"), owner)
{
    tMain->BeforeDelete = [this](TDataSet *) { tMainBeforeDelete(); };
    AllaApertura(tMain, [this] {
        Campo(tMain, "IdTestoChiusura")->OnValidate = [this](TField *f) { tMainIdTestoChiusuraValidate(f); };
    });
}

void TFwlra0032f::FormCreate()
{
    TFTabellaCodici::FormCreate();
    // Without internal e-mail there is no closing mail to set; the stored values stay as they are.
    if (XCOM_Parametri().FlEmailInterna == 1)
        for (const char *c : {"IdTestoChiusura", "_DsTestoChiusura", "FlTipoDestChiusura"}) {
            if (QWidget *w = Controllo(QLatin1String(c)))
                w->hide();
            if (QWidget *l = Etichetta(QLatin1String(c)))
                l->hide();
        }
}

void TFwlra0032f::tMainIdTestoChiusuraValidate(TField *campo)
{
    // An empty code is accepted, so the closing text can be removed. During validation the field
    // reads the value being written, not the stored one, which is why campo can be asked directly.
    if (campo->AsString().isEmpty())
        return;
    TXlkTable *lk = LookupCRM("lkTestiInvio");
    if (!lk->Locate(QStringLiteral("IdTesto"), campo->AsString(), {}))
        throw EXError(QStringLiteral("Codice testo non trovato"));
}

void TFwlra0032f::tMainBeforeDelete()
{
    // Two rows at most: one is enough to refuse.
    const QString codice = Campo(tMain, "IdTipoEsito")->AsString();
    TXDatabase *db = tMain->Database();
    // The test is whether a value came back, not what it is: an invalid QVariant means no movement
    // has this outcome. Throwing here stops the deletion.
    if (db && db->ValoreSQL(QStringLiteral("SELECT TOP (2) IdTipoEsito FROM xcom_movimenti WHERE IdTipoEsito = ") +
                            QuotedStrN(codice) + QLatin1Char(' '))
                  .isValid())
        throw EXError(QStringLiteral("Esito gia utilizzato, operazione annullata !"));
}

// ---------------------------------------------------------------- competitor products

TFwlra0074f::TFwlra0074f(QWidget *owner) : TFTabellaCodici(QStringLiteral("TFwlra0074f"), owner)
{
    tMain->OnNewRecord = [this](TDataSet *) { tMainNewRecord(); };
    AllaApertura(tMain, [this] {
        Campo(tMain, "FlUtilizzo")->OnChange = [this](TField *f) { tMainFlUtilizzoChange(f); };
        Campo(tMain, "IdFamiglia")->OnValidate = [this](TField *f) { tMainIdFamigliaValidate(f); };
        Campo(tMain, "IdMarchio")->OnValidate = [this](TField *f) { tMainIdMarchioValidate(f); };
        Campo(tMain, "IdSettore")->OnValidate = [this](TField *f) { tMainIdSettoreValidate(f); };
    });
}

void TFwlra0074f::tMainNewRecord() { Campo(tMain, "DataCreazione")->SetAsDateTime(Date()); }

// Keeps DataObsoleto in step with the state: setting FlUtilizzo to 1 writes today's date, and
// another value, such as going back to 0, writes date 0.
void TFwlra0074f::tMainFlUtilizzoChange(TField *campo)
{
    TField *data = Campo(tMain, "DataObsoleto");
    if (campo->AsInteger() == 1)
        data->SetAsDateTime(Date());
    else
        data->SetAsDateTime(0);
}

namespace
{
void ValidaCodice(TField *campo, const char *lookup, const char *messaggio)
{
    // Shared by the family, brand and sector checks. LookupCRM throws its own error first when the
    // table can't be had; messaggio is for a code that is refused.
    if (!ValidaCampoLookup(*LookupCRM(lookup), *campo, true, QString(), UtenteCorrente().Data, false))
        throw EXError(QString::fromUtf8(messaggio));
}
} // namespace

void TFwlra0074f::tMainIdFamigliaValidate(TField *campo) { ValidaCodice(campo, "lkFamiglie", "Codice Famiglia non valido"); }
void TFwlra0074f::tMainIdMarchioValidate(TField *campo) { ValidaCodice(campo, "lkMarchi", "Codice marchio non valido"); }
void TFwlra0074f::tMainIdSettoreValidate(TField *campo) { ValidaCodice(campo, "lkVMSettori", "Codice Settore non valido"); }

// ---------------------------------------------------------------- brands

Tfwlra0076f::Tfwlra0076f(QWidget *owner) : TFTabellaCodici(QStringLiteral("Tfwlra0076f"), owner)
{
    tMain->BeforeDelete = [this](TDataSet *) { TMainBeforeDelete(); };
    tMain->BeforePost = [this](TDataSet *) { TMainBeforePost(); };
}

// Looks for the brand first among the articles, then among the competitor products. The first use
// found decides the message and stops the deletion, so the second query runs only when the first
// count is 0.
void Tfwlra0076f::TMainBeforeDelete()
{
    const QString codice = QuotedStrN(Campo(tMain, "IdMarchio")->AsString());
    TXDatabase *db = tMain->Database();
    if (Conta(db, QStringLiteral("SELECT COUNT( IdProdotto ) FROM Articoli WHERE IdMarchio = ") + codice) > 0)
        throw EXError(QStringLiteral("Marchio utilizzato su prodotti KP7. Operazione impossibile"));
    if (Conta(db, QStringLiteral("SELECT COUNT( IdProdotto ) FROM xcom_Prodotti WHERE IdMarchio = ") + codice) > 0)
        throw EXError(QStringLiteral("Marchio utilizzato su prodotti concorrenza. Operazione impossibile"));
}

void Tfwlra0076f::TMainBeforePost()
{
    // The test looks at the value, not at whether it has just changed: saving a brand that was
    // already obsolete asks again if some of its articles are still published.
    if (Campo(tMain, "FlUtilizzo")->AsInteger() != 1)
        return;
    const QString codice = QuotedStrN(Campo(tMain, "IdMarchio")->AsString());
    TXDatabase *db = tMain->Database();
    // A null db also counts 0 and leaves here, so the uses of db further down need no test.
    if (Conta(db, QStringLiteral("SELECT COUNT( IdProdotto ) FROM Articoli WHERE IdMarchio = ") + codice +
                      QStringLiteral(" AND FlPubblicaWeb = 1")) <= 0)
        return;
    // Any answer but yes abandons the whole save, not just the update of the articles.
    if (Ui().Domanda(QStringLiteral("Esitono prodotti pubblicati sul Web associati al marchio obsoleto. "
                                    "Annullo pubblicazione ?"),
                     TTipoMessaggio::Conferma, puSi | puNo, TRispostaUi::Si) != TRispostaUi::Si)
        throw EAbort();
    // SQLite takes no table name before the column set.
    const QString set = db->TipoDataBase() == tdbSQLite ? QStringLiteral("SET FlPubblicaWeb = 0")
                                                         : QStringLiteral("SET Articoli.FlPubblicaWeb = 0");
    // Runs before the brand's own row is written. The conditions repeat those of the count, so the
    // articles changed are the ones the question was about.
    db->ExecuteDirect(QStringLiteral("UPDATE Articoli ") + set + QStringLiteral(" WHERE Articoli.IdMarchio = ") +
                      codice + QStringLiteral(" AND Articoli.FlPubblicaWeb = 1"));
}

// ---------------------------------------------------------------- objectives

TFwlra0077f::TFwlra0077f(QWidget *owner) : TFTabellaCodici(QStringLiteral("TFwlra0077f"), owner)
{
    tMain->OnNewRecord = [this](TDataSet *) { tMainNewRecord(); };
}

void TFwlra0077f::tMainNewRecord() { Campo(tMain, "DataCreazione")->SetAsDateTime(UtenteCorrente().Data); }

// ---------------------------------------------------------------- file-store document categories

TFwlra0057f::TFwlra0057f(QWidget *owner) : TFDBGridChild(owner)
{
    setWindowTitle(QStringLiteral("Categorie documenti KP7FileStore"));
    // The form is the parent and so frees the dataset. The events are set before data is loaded,
    // so they can also fire while the store fills it; FCaricamento tells the two cases apart.
    cdsCategorie = new TXCustomClientDataSet(this);
    cdsCategorie->setObjectName(QStringLiteral("cdsCategorie"));
    cdsCategorie->BeforeDelete = [this](TDataSet *) { cdsCategorieBeforeDelete(); };
    cdsCategorie->BeforeEdit = [this](TDataSet *) { cdsCategorieBeforeEdit(); };
    cdsCategorie->BeforePost = [this](TDataSet *) { cdsCategorieBeforePost(); };
    cdsCategorie->OnNewRecord = [this](TDataSet *) { cdsCategorieNewRecord(); };

    auto &colonne = DBGriglia->Columns();
    TColonnaGriglia &codice = colonne.Add(QStringLiteral("IdCategoria"));
    codice.Title = QStringLiteral("Codice");
    codice.Width = 50;
    TColonnaGriglia &descrizione = colonne.Add(QStringLiteral("DsCategoria"));
    descrizione.Title = QStringLiteral("Descrizione categoria");
    descrizione.Width = 349;

    auto *pannello = new QWidget(this);
    pannello->setObjectName(QStringLiteral("pnPulsanti"));
    auto *riga = new QHBoxLayout(pannello);
    riga->addStretch();
    btOk = new QPushButton(QStringLiteral("&Salva"), pannello);
    btOk->setObjectName(QStringLiteral("btOk"));
    btAnnulla = new QPushButton(QStringLiteral("&Annulla"), pannello);
    btAnnulla->setObjectName(QStringLiteral("btAnnulla"));
    riga->addWidget(btOk);
    riga->addWidget(btAnnulla);
    layout()->addWidget(pannello);
    // The click handlers can throw, for example from cdsCategorieBeforePost, and Qt doesn't
    // support exceptions leaving a slot, hence the wrapping in ProteggiEvento.
    connect(btOk, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btOkClick(); }); });
    connect(btAnnulla, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btAnnullaClick(); }); });
    resize(440, 360);
}

void TFwlra0057f::FormCreate()
{
    TFDBGridChild::FormCreate();
    // The file store's manager is the only one that keeps the categories.
    FFStoreManager = GestoreAllegatiFileStore();
    FFStoreManager->CheckInitFSEngine();
    CaricaCategorie();
}

// Reloads the list from the store and drops whatever the client dataset held. The grid is detached
// first and attached again only at the end, so it doesn't follow the filling row by row; after a
// failure it stays detached.
void TFwlra0057f::CaricaCategorie()
{
    DSMain->SetDataSet(nullptr);
    cdsCategorie->Close();
    FCaricamento = true;
    try {
        TXFileStoreEngine *engine = MotoreFileStore();
        engine->GetCategorieDataSet(UtenteCorrente().DatiDitta.Id, cdsCategorie);
    } catch (...) {
        // The flag must go back to false on failure too, or cdsCategorieBeforePost would go on
        // skipping its checks.
        FCaricamento = false;
        throw;
    }
    FCaricamento = false;
    DSMain->SetDataSet(cdsCategorie);
}

void TFwlra0057f::btOkClick()
{
    if (!cdsCategorie->Active())
        return;
    // A row still being typed is posted first: that runs its checks and brings it into
    // ChangeCount, which decides below whether there is anything to save.
    if (cdsCategorie->State() == dsEdit || cdsCategorie->State() == dsInsert)
        cdsCategorie->Post();
    if (cdsCategorie->ChangeCount() == 0)
        return;
    TXFileStoreEngine *engine = MotoreFileStore();
    engine->SetCategorieDataSet(UtenteCorrente().DatiDitta.Id, cdsCategorie);
    CaricaCategorie();
}

void TFwlra0057f::btAnnullaClick()
{
    // A row just inserted counts as a change even when nothing was typed; a row merely opened for
    // editing doesn't, unless Modified says so.
    const bool modifiche = cdsCategorie->Active() &&
                           (cdsCategorie->Modified() || cdsCategorie->State() == dsInsert ||
                            cdsCategorie->ChangeCount() > 0);
    if (modifiche && Ui().Domanda(QStringLiteral("Conferma abbandono delle modifiche effettuate?"),
                                  TTipoMessaggio::Conferma, puSi | puNo, TRispostaUi::No) != TRispostaUi::Si)
        return;
    if (cdsCategorie->Active() && (cdsCategorie->State() == dsEdit || cdsCategorie->State() == dsInsert))
        cdsCategorie->Cancel();
    if (TXSottoFinestra *s = SottoFinestraForm(this))
        s->close();
    else
        close();
}

void TFwlra0057f::cdsCategorieBeforeDelete()
{
    // Code 1 stops here and so does 0; 2 is the first that can be deleted.
    if (Campo(cdsCategorie, "IdCategoria")->AsInteger() <= 1) {
        Ui().Messaggio(QStringLiteral("Questa categoria è riservata e non è possibile eliminarla"),
                       TTipoMessaggio::Informazione);
        throw EAbort();
    }
}

// Read-only belongs to the field, not to the row: once a row has been edited, the code stays
// locked until cdsCategorieNewRecord unlocks it for a new one.
void TFwlra0057f::cdsCategorieBeforeEdit() { Campo(cdsCategorie, "IdCategoria")->SetReadOnly(true); }

void TFwlra0057f::cdsCategorieNewRecord() { Campo(cdsCategorie, "IdCategoria")->SetReadOnly(false); }

void TFwlra0057f::cdsCategorieBeforePost()
{
    // While the store fills the list, a reserved category appended with code 1 would fail the
    // insert test below.
    if (FCaricamento)
        return;
    const int codice = Campo(cdsCategorie, "IdCategoria")->AsInteger();
    if (codice < 0)
        throw EXError(QStringLiteral("Il codice non può assumere un valore negativo!"));
    // The limit holds for new rows alone: inserting 1 is refused, while editing the description of
    // an existing 1 passes. A code of -1 has already been stopped by the test above, with its own
    // message.
    if (cdsCategorie->State() == dsInsert && codice <= 1)
        throw EXError(QStringLiteral("E' possibile inserire codici con valore 2 o superiore!"));
}

void RegistraTabelleCodiciSpeciali()
{
    RegistraClasseScelta<TFwlra0032f>();
    RegistraClasseScelta<TFwlra0074f>();
    RegistraClasseScelta<Tfwlra0076f>();
    RegistraClasseScelta<TFwlra0077f>();
    RegistraClasseScelta<TFwlra0057f>();
}
