/*
 * Links a document type and cause to a CRM activity type, and finds an existing link through a
 * search dialog. The form edits the links in tMain; the document type picks the lookup table that
 * checks and describes the cause. Causes and activity types are checked when their field changes
 * and again before posting. The dialog runs a query narrowed by document type, and the form then
 * moves its own table to the row chosen there.
 */
#include "crm/lists/tables/causali_attivita.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/lists/tables/articoli_crm_regole.h"
#include "data/campi.h"
#include "data/client_dataset.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/lookup_table.h"
#include "data/mem_table.h"
#include "data/tabella.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/controls/regole_tk.h"
#include "ui/forms/registro_dialoghi.h"
#include "ui/forms/registro_scelte.h"

#include <QLabel>
#include <QPushButton>

namespace
{

TField *Campo(TDataSet *ds, const char *nome) { return ds->FieldByName(QString::fromLatin1(nome)); }

// Null when the CRM module is not there; callers pass the result on as it is.
TXDatabase *DittaCRM()
{
    TDMIXCOM *m = DMIXCOM();
    return m ? m->Database() : nullptr;
}

// Shared by the dialog, which binds the box to its memory table of parameters, and by the form,
// which binds it to the table being edited. The choices come from the dictionary's value list for
// FlTipoDocumento, read through the dataset passed as dizionario.
TKComboBox *ListaTipi(QWidget *padre, TDataSource *ds, TDataSet *dizionario, int x, int y)
{
    auto *cb = new TKComboBox(padre);
    cb->setObjectName(QStringLiteral("cbFlTipoDocumento"));
    cb->SetStyle(TKComboBox::csDropDownList);
    try {
        const TListaValoriCombo valori =
            ParsaListaValori(XGetListaValori(dizionario, QStringLiteral("FlTipoDocumento")));
        cb->SetItems(valori.Items);
        cb->SetValues(valori.Values);
    } catch (const std::exception &) {
        // Without the dictionary the list is empty; the opening of the table says why.
    }
    cb->SetDataSource(ds);
    cb->SetDataField(QStringLiteral("FlTipoDocumento"));
    cb->setGeometry(x, y, 220, 24);
    return cb;
}

TKLabel *Etichetta(QWidget *padre, const char *testo, int y, QWidget *controllo)
{
    auto *l = new TKLabel(QString::fromUtf8(testo), padre);
    // Set 4 pixels lower than the control, to line the label up with the text of a box 24 pixels
    // high.
    l->move(12, y + 4);
    l->SetFocusControl(controllo);
    return l;
}

} // namespace

// Gives an empty text instead of raising, because it runs while fields are calculated, when a new
// row may have no type or cause yet. The type selects the lookup table, so the same cause code can
// have different descriptions under different types.
QString DescrizioneCausaleDocumento(int FlTipoDocumento, const QString &IdCausale)
{
    const TCausaliTipoDocumento *t = CausaliTipoDocumento(FlTipoDocumento);
    if (!t || IdCausale.isEmpty() || !DMIBase)
        return {};
    TXlkTable *lk = DMIBase->Lookup(QLatin1String(t->Lookup));
    // Locate moves the lookup to the cause's row, and the description is read from that row
    // straight after.
    if (!lk || !lk->Locate(QStringLiteral("IdCausale"), IdCausale, {}))
        return {};
    return lk->FieldByName(QStringLiteral("DsCausale"))->AsString();
}

// ---------------------------------------------------------------- the search dialog

Tfwlra0001d::Tfwlra0001d(QWidget *owner) : TfdlgBase(owner)
{
    setObjectName(QStringLiteral("fwlra0001d"));
    setWindowTitle(QStringLiteral("Ricerca Associazioni Causali / Attività"));
    resize(520, 420);
    btOk->setText(QStringLiteral("&Esegui"));
    btAnnulla->setText(QStringLiteral("&Chiudi"));
    tPars = new TXMemTable(this);
    tPars->setObjectName(QStringLiteral("tPars"));
    tPars->SetTableName(QStringLiteral("xcom0001d"));
    tPars->SetDatabase(DittaCRM());
    // Opened within the constructor because the type box below reads the dictionary through this
    // table and the last line hooks one of its fields.
    tPars->Open();
    dsPars = new TXDataSource(this);
    dsPars->SetDataSet(tPars);

    qDocume = new TXClientDataSet(this);
    qDocume->setObjectName(QStringLiteral("qDocume"));
    // The query only feeds the grid, so inserts, edits and deletes are all disabled.
    qDocume->Options = TProviderOptions(poDisableInserts) | poDisableEdits | poDisableDeletes;
    qDocume->SetDBConnection(DittaCRM());
    // Each clause stands on a line of its own, because InitForm splits the text at the line breaks
    // to replace the WHERE clause.
    qDocume->SetCommandText(QStringLiteral("SELECT *\nFROM xcom_DocumentiKP7\nWHERE IdCausale = ''\n"
                                           "ORDER BY FlTipoDocumento, IdCausale"));
    // Both calculated fields are declared before InitForm first opens the query; the grid columns
    // refer to them by these names.
    CampoCalcolatoTesto(qDocume, "_dsTipoDoc", 50);
    CampoCalcolatoTesto(qDocume, "_DsCausale", 50);
    // Works from the dataset passed in: the type's text comes from the field's value list, the
    // cause's from the lookup of that type.
    qDocume->OnCalcFields = [](TDataSet *ds) {
        QString tipo;
        DescrizioneValoreCampo(*Campo(ds, "FlTipoDocumento"), tipo);
        Campo(ds, "_dsTipoDoc")->SetAsString(tipo);
        Campo(ds, "_DsCausale")
            ->SetAsString(DescrizioneCausaleDocumento(Campo(ds, "FlTipoDocumento")->AsInteger(),
                                                      Campo(ds, "IdCausale")->AsString()));
    };
    dsDocume = new TXDataSource(this);
    dsDocume->SetDataSet(qDocume);
    dsDocume->AutoEdit = false;

    cbFlTipoDocumento = ListaTipi(this, dsPars, tPars, 130, 12);
    Etichetta(this, "Tipo documento:", 12, cbFlTipoDocumento);
    KDBGriglia1 = new TKDBGriglia(this);
    KDBGriglia1->setObjectName(QStringLiteral("KDBGriglia1"));
    // Editing and delete confirmation are taken out of the current options, and whole-row
    // selection is added, since the grid is used only to pick a row.
    KDBGriglia1->SetOptions((KDBGriglia1->Options() & ~TDBGridOptions(dgEditing) & ~TDBGridOptions(dgConfirmDelete)) |
                            dgRowSelect | dgAlwaysShowSelection);
    KDBGriglia1->SetOpzioni(TKDBGrigliaOpzioni(ogSalvaColonne) | ogNascondiScopri);
    KDBGriglia1->SetEsportazioni(TKDBGrigliaEsportazioni(egAppunti) | egExcel);
    const auto col = [this](const char *campo, const char *titolo, int larghezza) {
        TColonnaGriglia &c = KDBGriglia1->Columns().Add(QString::fromLatin1(campo));
        c.Title = QString::fromUtf8(titolo);
        c.Width = larghezza;
    };
    col("_dsTipoDoc", "Tipo Documento", 125);
    col("IdCausale", "Causale", 48);
    col("_DsCausale", "Descrizione", 284);
    KDBGriglia1->Loaded();
    KDBGriglia1->SetDataSource(dsDocume);
    KDBGriglia1->setGeometry(8, 48, 504, 320);
    KDBGriglia1->OnDblClick = [this](TKDBGriglia *) { KDBGriglia1DblClick(); };
    btOk->setGeometry(346, 380, 80, 25);
    btAnnulla->setGeometry(432, 380, 80, 25);

    // Choosing another type runs the search again. Hooked last, when the query and the grid it
    // refreshes are in place.
    Campo(tPars, "FlTipoDocumento")->OnChange = [this](TField *) { InitForm(); };
}

// Qt deletes child objects in the order they were created, so dsDocume goes before the grid; the
// grid must let go of it first.
Tfwlra0001d::~Tfwlra0001d() { KDBGriglia1->SetDataSource(nullptr); }

void Tfwlra0001d::InitForm()
{
    // Closed before its text changes. The clause is replaced in the current text, not in a fixed
    // template, so the method can run any number of times: each run swaps the condition left by
    // the one before.
    qDocume->Close();
    QStringList sql = qDocume->CommandText().split(QLatin1Char('\n'));
    SostituisciClausolaSQL(sql, QStringLiteral("WHERE"),
                           CondizioneRicercaCausali(Campo(tPars, "FlTipoDocumento")->AsInteger()));
    qDocume->SetCommandText(sql.join(QLatin1Char('\n')));
    qDocume->Open();
}

void Tfwlra0001d::KDBGriglia1DblClick() { accept(); }

// ---------------------------------------------------------------- the form

TFwlra0001f::TFwlra0001f(QWidget *owner) : TFDBChild(owner)
{
    setWindowTitle(QStringLiteral("Associazione Causali  Documenti / Attività"));
    tMain = new TXTable(this);
    tMain->setObjectName(QStringLiteral("tMain"));
    tMain->SetDatabase(DittaCRM());
    tMain->SetTableName(QStringLiteral("xcom_DocumentiKp7"));
    // The same two fields, in the same order, that btSelClick uses to find the chosen row.
    tMain->SetIndexFieldNames(QStringLiteral("FlTipoDocumento;IdCausale"));
    CampoCalcolatoTesto(tMain, "_DsCausale", 50);
    tMain->OnCalcFields = [this](TDataSet *) { tMainCalcFields(); };
    DSMain->SetDataSet(tMain);

    const int x = 150;
    cbFlTipoDocumento = ListaTipi(this, DSMain, tMain, x, 12);
    Etichetta(this, "Tipo documento:", 12, cbFlTipoDocumento);
    edIdCausale = new TKDBEdit(this);
    edIdCausale->setObjectName(QStringLiteral("edIdCausale"));
    edIdCausale->SetDataSource(DSMain);
    edIdCausale->SetDataField(QStringLiteral("IdCausale"));
    edIdCausale->setGeometry(x, 44, 50, 24);
    // No descriptor is given here, because it depends on the document type:
    // tMainFlTipoDocumentoChange sets it. The activity type below has a fixed one.
    edIdCausale->Ricerca()->Tipo = trLookUp;
    Etichetta(this, "Causale Documento:", 44, edIdCausale);
    lDsCausale = new QLabel(this);
    lDsCausale->setObjectName(QStringLiteral("lDsCausale"));
    lDsCausale->setGeometry(x + 60, 48, 340, 18);
    edIdTipoAttivita = new TKDBEdit(this);
    edIdTipoAttivita->setObjectName(QStringLiteral("edIdTipoAttivita"));
    edIdTipoAttivita->SetDataSource(DSMain);
    edIdTipoAttivita->SetDataField(QStringLiteral("IdTipoAttivita"));
    edIdTipoAttivita->SetFormato(fnIntero);
    edIdTipoAttivita->setGeometry(x, 76, 90, 24);
    edIdTipoAttivita->Ricerca()->Tipo = trLookUp;
    edIdTipoAttivita->Ricerca()->Descrittore = QStringLiteral("WLRA|xcom_TipoAttivita");
    Etichetta(this, "Tipo attività:", 76, edIdTipoAttivita);
    lDsAttivita = new QLabel(this);
    lDsAttivita->setObjectName(QStringLiteral("lDsAttivita"));
    lDsAttivita->setGeometry(x + 100, 80, 300, 18);
    auto *obs = new TKDBCheckBox(this);
    obs->setObjectName(QStringLiteral("cbFlUtilizzo"));
    obs->setText(QStringLiteral("Obsoleto"));
    obs->SetDataSource(DSMain);
    obs->SetDataField(QStringLiteral("FlUtilizzo"));
    obs->SetValueChecked(QStringLiteral("1"));
    obs->SetValueUnchecked(QStringLiteral("0"));
    obs->setGeometry(x, 108, 120, 22);
    btSel = new QPushButton(QStringLiteral("Ricerca"), this);
    btSel->setObjectName(QStringLiteral("btSel"));
    btSel->setGeometry(x + 300, 10, 90, 26);
    connect(btSel, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { btSelClick(); }); });
    spDimW->move(580, 150);
    ActiveControl = cbFlTipoDocumento;

    tMain->BeforePost = [this](TDataSet *) { tMainBeforePost(); };
    // The handler already installed is kept and called first; replacing it outright would lose
    // what it does. The two DSMain handlers below are chained the same way.
    auto prima = tMain->AfterOpen;
    tMain->AfterOpen = [this, prima](TDataSet *ds) {
        if (prima)
            prima(ds);
        // The field hooks are set after each opening, when the fields are there to be hooked.
        Campo(tMain, "FlTipoDocumento")->OnChange = [this](TField *) { tMainFlTipoDocumentoChange(); };
        Campo(tMain, "IdCausale")->OnValidate = [this](TField *f) { tMainIdCausaleValidate(f); };
        Campo(tMain, "IdTipoAttivita")->OnValidate = [this](TField *f) { tMainIdTipoAttivitaValidate(f); };
        // Called once by hand, because opening the table changes no field and the cause search
        // would be left without a descriptor.
        tMainFlTipoDocumentoChange();
    };
    auto stato = DSMain->OnStateChange;
    DSMain->OnStateChange = [this, stato](TDataSource *s) {
        if (stato)
            stato(s);
        ProteggiEvento([this] { DSMainStateChange(); });
    };
    auto dati = DSMain->OnDataChange;
    // Refreshes both descriptions as the row or a field changes. The cause's comes ready from the
    // calculated field, while the activity's is looked up here; a closed table, an empty code or
    // an unknown one leaves the label blank.
    DSMain->OnDataChange = [this, dati](TDataSource *s, TField *f) {
        if (dati)
            dati(s, f);
        ProteggiEvento([this] {
            const bool aperta = tMain->Active();
            lDsCausale->setText(aperta ? Campo(tMain, "_DsCausale")->AsString() : QString());
            QString ds;
            if (aperta && DMIXCOM()) {
                TXlkTable *lk = DMIXCOM()->Lookup(QStringLiteral("lkTipoAttivita"));
                // CollegaDataset comes before the Locate, as in tMainIdTipoAttivitaValidate; keep
                // that order.
                DMIXCOM()->CollegaDataset();
                const QString codice = Campo(tMain, "IdTipoAttivita")->AsString();
                if (lk && !codice.isEmpty() && lk->Locate(QStringLiteral("IdTipoAttivita"), codice, {}))
                    ds = lk->FieldByName(QStringLiteral("DsTipoAttivita"))->AsString();
            }
            lDsAttivita->setText(ds);
        });
    };
}

void TFwlra0001f::DSMainStateChange()
{
    const TDataSetState s = tMain->State();
    // The search button is hidden during an edit or insert, because its Locate would move tMain
    // off the row being worked on.
    btSel->setVisible(s != dsEdit && s != dsInsert);
}

void TFwlra0001f::tMainFlTipoDocumentoChange()
{
    // Another type keeps the descriptor it had: the search then offers what it offered before.
    if (const TCausaliTipoDocumento *t = CausaliTipoDocumento(Campo(tMain, "FlTipoDocumento")->AsInteger()))
        edIdCausale->Ricerca()->Descrittore = QLatin1String(t->Ricerca);
}

// The cause is valid only for the current document type. A type without an entry, a missing
// lookup, an empty cause and an unknown code all raise the same message, which stops the change or
// the post.
void TFwlra0001f::tMainIdCausaleValidate(TField *campo)
{
    const TCausaliTipoDocumento *t = CausaliTipoDocumento(Campo(tMain, "FlTipoDocumento")->AsInteger());
    TXlkTable *lk = t && DMIBase ? DMIBase->Lookup(QLatin1String(t->Lookup)) : nullptr;
    if (!lk || campo->AsString().isEmpty() || !lk->Locate(QStringLiteral("IdCausale"), campo->AsString(), {}))
        throw EXError(QStringLiteral("Codice causale documento non valida !"));
}

// Same rule as for the cause, but the lookup belongs to the CRM module and does not depend on the
// document type.
void TFwlra0001f::tMainIdTipoAttivitaValidate(TField *campo)
{
    TDMIXCOM *m = DMIXCOM();
    TXlkTable *lk = m ? m->Lookup(QStringLiteral("lkTipoAttivita")) : nullptr;
    if (m)
        m->CollegaDataset();
    if (!lk || campo->AsString().isEmpty() || !lk->Locate(QStringLiteral("IdTipoAttivita"), campo->AsString(), {}))
        throw EXError(QStringLiteral("Codice attività non valido !"));
}

// The field checks run only when their field changes. Repeating them here catches a field never
// filled in, and a cause that was valid until the document type was changed after it.
void TFwlra0001f::tMainBeforePost()
{
    tMainIdCausaleValidate(Campo(tMain, "IdCausale"));
    tMainIdTipoAttivitaValidate(Campo(tMain, "IdTipoAttivita"));
}

void TFwlra0001f::tMainCalcFields()
{
    Campo(tMain, "_DsCausale")
        ->SetAsString(DescrizioneCausaleDocumento(Campo(tMain, "FlTipoDocumento")->AsInteger(),
                                                  Campo(tMain, "IdCausale")->AsString()));
}

void TFwlra0001f::btSelClick()
{
    // The form is the dialog's parent, but the pointer deletes it on leaving the method, so
    // dialogs do not pile up until the form closes.
    std::unique_ptr<Tfwlra0001d> d(CreaDialogo<Tfwlra0001d>(this));
    // Fills the grid before the dialog shows; later searches start from a change of type.
    d->InitForm();
    if (d->exec() != QDialog::Accepted)
        return;
    // OK can be pressed on an empty result, and then there is no row to move to.
    if (!d->qDocume->Active() || d->qDocume->IsEmpty())
        return;
    tMain->Locate(QStringLiteral("FlTipoDocumento;IdCausale"),
                  QVariantList{Campo(d->qDocume, "FlTipoDocumento")->AsInteger(),
                               Campo(d->qDocume, "IdCausale")->AsString()},
                  {});
}

void RegistraCausaliAttivita()
{
    // Both classes have a Q_INVOKABLE constructor, which Qt needs to create an object from its
    // meta-object.
    RegistraClasseDialogo(QStringLiteral("Tfwlra0001d"), Tfwlra0001d::staticMetaObject, false, false);
    RegistraClasseScelta<TFwlra0001f>();
}
