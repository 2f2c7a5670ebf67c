/*
 * Maintains the sector and brand/collection code tables, prints them, and lets the user browse
 * articles and change their sector and brand. The code checks and descriptions go through lookup
 * tables of the CRM data module, reached by LookupCRM, which throws when they cannot be had. Field
 * validations are hooked up again at each opening of a table through AllaApertura, and the two
 * code forms run theirs once more before posting. For a print, StampaCodici asks for the range and
 * order, makes the report module, gives it the condition and runs it; the module has built its own
 * layout in its constructor. The articles form refuses inserting and deleting, and narrows its
 * table through the search on the product code.
 */
#include "crm/lists/tables/articoli_crm.h"

#include "base/errori.h"
#include "context/moduli.h"
#include "context/routine_dataset.h"
#include "context/servizi_registri.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/lists/tables/articoli_crm_regole.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "reports/engine/modello_report.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/controls/regole_tk.h"
#include "ui/forms/registro_scelte.h"
#include "ui/forms/rpt_param.h"
#include "ui/lookup/ricerca.h"
#include "reports/printing/layout_base.h"

#include <QLabel>
#include <QPushButton>

namespace
{

TField *CampoCrm(TDataSet *ds, const char *nome) { return ds->FieldByName(QString::fromLatin1(nome)); }

// The CRM data module's lookup, open; without the module the check cannot be made.
TXlkTable *LookupCRM(const char *nome)
{
    TDMIXCOM *m = DMIXCOM();
    TXlkTable *lk = m ? m->Lookup(QLatin1String(nome)) : nullptr;
    // A missing module leaves lk null as well, so this one test covers both cases and m is not
    // null below it.
    if (!lk)
        throw EXError(QStringLiteral("Tabella di ricerca non disponibile: ") + QLatin1String(nome));
    m->CollegaDataset();
    return lk;
}

// Throws, rather than answering false, when the lookup is not available. The lookup belongs to the
// data module and Locate works on its current row, so callers must not count on that row staying
// where it was.
bool Esiste(const char *lookup, const char *campo, const QString &codice)
{
    return LookupCRM(lookup)->Locate(QLatin1String(campo), codice, {});
}

// A blank code returns before the lookup is asked for, so an empty record raises no error even
// without the CRM module. A code that is not found also gives an empty text.
QString Descrizione(const char *lookup, const char *campo, const char *descrizione, const QString &codice)
{
    if (codice.trimmed().isEmpty())
        return {};
    TXlkTable *lk = LookupCRM(lookup);
    return lk->Locate(QLatin1String(campo), codice, {}) ? lk->FieldByName(QLatin1String(descrizione))->AsString()
                                                       : QString();
}

// The validations of the fields exist once the table is open: they are attached after each opening.
void AllaApertura(TXTable *t, std::function<void()> collega)
{
    // The handler already set is copied before being replaced and runs first, so whatever the base
    // form does at opening is kept. Calling this twice on one table stacks both actions.
    auto prima = t->AfterOpen;
    t->AfterOpen = [prima, collega](TDataSet *ds) {
        if (prima)
            prima(ds);
        collega();
    };
}

// The condition of a code range, each bound a literal.
QString CondizioneIntervallo(const QString &colonna, const QString &da, const QString &a)
{
    // Each bound adds its own piece ending in " AND ", and the last five characters are then cut.
    // With column S.IdSettore, from A to C, the result is S.IdSettore >= A AND S.IdSettore <= C,
    // both bounds quoted; with only the upper bound, just the second comparison remains. With no
    // bounds the text is empty, meaning no restriction.
    QString w;
    if (!da.isEmpty())
        w += colonna + QStringLiteral(" >= ") + QuotedStrN(da) + QStringLiteral(" AND ");
    if (!a.isEmpty())
        w += colonna + QStringLiteral(" <= ") + QuotedStrN(a) + QStringLiteral(" AND ");
    if (w.endsWith(QLatin1String(" AND ")))
        w.chop(5);
    return w;
}

// A list of codes: code, description and the obsolete mark, under the module's title.
void CostruisciListaCodici(TReport &r, const QString &titolo, const QString &codice, const QString &descrizione,
                           double larghezzaPagina)
{
    // Titolo is used without a test: the base layout must have been rebuilt before this is called,
    // as both layout functions do.
    r.TrovaComponente(QStringLiteral("Titolo"))->Testo = titolo;
    TBandaReport *testa = r.Banda(TTipoBanda::Intestazione);
    // The headings start at 12 and are 5 high, so they end at 17, inside the band.
    testa->Altezza = 18;
    const auto intestazione = [&](const char *nome, const char *testo, double x, double w) {
        TComponenteReport *c = testa->Aggiungi(TTipoComponente::Etichetta, QLatin1String(nome), QRectF(x, 12, w, 5));
        c->Testo = QString::fromUtf8(testo);
        c->Font = QStringLiteral("Arial 9 G");
    };
    intestazione("EtCodice", "Codice", 0, 30);
    intestazione("EtDescrizione", "Descrizione", 32, 120);
    // The obsolete column is set from the right edge. On the portrait page the usable width is 210
    // - 12.7 = 197.3, so it starts at 177.3; on the landscape one it is 284.3 and the column
    // starts at 264.3.
    intestazione("EtObsoleto", "Obsoleto", larghezzaPagina - 20, 20);
    TBandaReport *d = r.Banda(TTipoBanda::Dettaglio);
    d->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("dbCodice"), QRectF(0, 0, 30, 5))->Campo = codice;
    d->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("dbDescrizione"), QRectF(32, 0, 120, 5))->Campo = descrizione;
    TComponenteReport *obs =
        d->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("dbObsoleto"), QRectF(larghezzaPagina - 20, 0, 20, 5));
    // The field name is fixed here, so a table printed with this list must have a FlUtilizzo
    // column, and the module's query must select it.
    obs->Campo = QStringLiteral("FlUtilizzo");
}

// The obsolete mark prints as a box, ticked or not.
void CollegaCasellaObsoleto(TReport *report)
{
    // A report without a dbObsoleto component is left as it is. When there is one, only "1",
    // blanks around it ignored, gives the ticked box; an empty value prints unticked.
    if (TComponenteReport *obs = report ? report->TrovaComponente(QStringLiteral("dbObsoleto")) : nullptr)
        obs->OnGetText = [](TComponenteReport *, QString &t) {
            t = t.trimmed() == QLatin1String("1") ? QStringLiteral("[X]") : QStringLiteral("[ ]");
        };
}

// Modulo must be a report module with its own Q_OBJECT, since its class name is the key given to
// GetClasseReport. The prefix must be the table alias used in that module's SELECT, because both
// the condition and the order are written with it.
template <class Modulo>
void StampaCodici(QWidget *form, const QString &titolo, const QString &colonna, const char *lookup,
                  const QString &prefisso, bool Anteprima, bool conTipo)
{
    TRPTParams p;
    InizializzaRPTParams(p);
    p.Titolo = titolo;
    p.OrderBy = 0;
    p.OrderByPrefisso = prefisso;
    // Raises an error here, before the parameter window opens, when the lookup cannot be had.
    p.DSRicerca = LookupCRM(lookup);
    if (!EseguiRptParam(form, p))
        return;
    const QString where = CondizioneIntervallo(prefisso + QLatin1Char('.') + colonna, p.Da, p.A);
    // The module is made by whatever class GetClasseReport returns, so it is held as the base
    // type, and the cast below decides whether InitPars can be called.
    const TClasseReport classe =
        GetClasseReport({QString::fromLatin1(Modulo::staticMetaObject.className()),
                         [](QObject *o) -> TfKP7ReportB * { return new Modulo(o); }});
    // The module is destroyed when this function returns, also after an exception, so nothing may
    // keep a pointer to it once EseguiStampa is over.
    std::unique_ptr<TfKP7ReportB> m(classe.Crea(form));
    m->Finestra = form;
    if (conTipo)
        if (auto *s = dynamic_cast<Tfwlra0102s *>(m.get()))
            s->InitPars(p.TipoStampa);
    m->InitReport(nullptr);
    // The order matters and each step needs the one before: the query receives its condition
    // first, then the layout is set up, and a false from either one ends the call without
    // printing.
    if (m->ImpostaQuery(m->qMain, 0, where, p.OrderByString) && m->ImpostaReport())
        m->EseguiStampa(Anteprima, Anteprima);
}

TFattiTabellaCodici FattiCodici(const char *scelta, const char *classe, const char *titolo, const char *tabella,
                                const char *codice, int caratteri, const char *descrizione)
{
    // The key column takes its length from the caller, while the description is 50 characters for
    // both tables.
    TColonnaCodice k{QString::fromLatin1(codice), TTipoColonnaCodice::Testo, caratteri, QStringLiteral("Codice:"), false, {}};
    TColonnaCodice d{QString::fromLatin1(descrizione), TTipoColonnaCodice::Testo, 50, QString(), false, {}};
    return {QString::fromLatin1(scelta), QString::fromLatin1(classe), QString::fromUtf8(titolo),
            QString::fromLatin1(tabella), {k, d},
            {QStringLiteral("FlUtilizzo"), QStringLiteral("FlStatoTrf"), QStringLiteral("kPostIN"),
             QStringLiteral("kTrasferimento")}};
}

// Built at the first call and kept until the program ends, so the reference handed to the base
// form stays valid for the form's whole life. The length of 3 is the table's; the form narrows it
// to LungSettore.
const TFattiTabellaCodici &FattiSettori()
{
    static const TFattiTabellaCodici f =
        FattiCodici("WLRA0102F", "TFwlra0102f", "Settori", "VMSettori", "IdSettore", 3, "DsSettore");
    return f;
}

const TFattiTabellaCodici &FattiCollezioni()
{
    static const TFattiTabellaCodici f = FattiCodici("WLRA0105F", "Tfwlra0105f", "Marchi/Collezioni", "VMCollezioni",
                                                     "IdCollezione", 6, "DsCollezione");
    return f;
}

} // namespace

// ---------------------------------------------------------------- prints

void CostruisciLayoutSettori(TReport &r)
{
    RicostruisciReportBase(r);
    CostruisciListaCodici(r, QStringLiteral("Settori"), QStringLiteral("IdSettore"), QStringLiteral("DsSettore"),
                          210 - 2 * 6.35);
}

void CostruisciLayoutCollezioni(TReport &r)
{
    RicostruisciReportBase(r);
    r.Orizzontale = true;
    const double larghezza = 297 - 2 * 6.35;
    // The base layout's lines and footer span a portrait page: stretched to the landscape one.
    for (TBandaReport *b : r.Bande())
        for (auto &c : b->Componenti)
            if (c->Posizione.width() > 150)
                c->Posizione.setWidth(c->Posizione.width() + (297 - 210));
    // The page number and its label are shifted by the same 87 instead of being stretched, which
    // keeps their distance from the right edge. A name that is not in the layout is skipped.
    for (const char *n : {"EtPagina", "Pagina"})
        if (TComponenteReport *p = r.TrovaComponente(QLatin1String(n)))
            p->Posizione.moveLeft(p->Posizione.left() + (297 - 210));
    CostruisciListaCodici(r, QStringLiteral("Marchi/Collezioni"), QStringLiteral("IdCollezione"),
                          QStringLiteral("DsCollezione"), larghezza);
}

// The alias S must stay equal to the prefix that XFormXStampa of the sectors passes, or the
// condition and the order would name an unknown table. XWHERE and XORDERBY mark where those two
// go.
Tfwlra0102s::Tfwlra0102s(QObject *owner) : TfKP7ReportB(owner)
{
    CostruisciLayoutSettori(*ppReport());
    qMain->SetXSQL({QStringLiteral("SELECT S.*"), QStringLiteral("FROM VMSettori S"), QStringLiteral("{WHERE XWHERE}"),
                    QStringLiteral("{ORDER BY XORDERBY}")});
}

// The box handler is attached to the report passed in, not to the layout built in the constructor,
// so it also works on another layout as long as that has a dbObsoleto component.
void Tfwlra0102s::CollegaReport(TReport *report)
{
    TfKP7ReportB::CollegaReport(report);
    CollegaCasellaObsoleto(report);
}

// The alias C is tied to the prefix passed by the collections form in the same way as S for the
// sectors.
Tfwlra0105s::Tfwlra0105s(QObject *owner) : TfKP7ReportB(owner)
{
    CostruisciLayoutCollezioni(*ppReport());
    qMain->SetXSQL({QStringLiteral("SELECT C.*"), QStringLiteral("FROM VMCollezioni C"),
                    QStringLiteral("{WHERE XWHERE}"), QStringLiteral("{ORDER BY XORDERBY}")});
}

void Tfwlra0105s::CollegaReport(TReport *report)
{
    TfKP7ReportB::CollegaReport(report);
    CollegaCasellaObsoleto(report);
}

// ---------------------------------------------------------------- sectors

TFwlra0102f::TFwlra0102f(QWidget *owner) : TFTabellaCodici(FattiSettori(), owner)
{
    // Read once, when the form is made, and used both for the typing limit and in the validation.
    // The base constructor has already run, so the edit can be looked up; if it is not a TKDBEdit,
    // the validation alone enforces the length.
    LungSettore = LunghezzaSettore();
    if (auto *e = qobject_cast<TKDBEdit *>(Controllo(QStringLiteral("IdSettore"))))
        e->setMaxLength(LungSettore);
    tMain->BeforePost = [this](TDataSet *) { tMainBeforePost(); };
    tMain->BeforeDelete = [this](TDataSet *) { tMainBeforeDelete(); };
    // The handler found here is chained, while BeforePost and BeforeDelete above are assigned
    // outright. A handler needed there must be called from the new ones.
    auto scorri = tMain->AfterScroll;
    tMain->AfterScroll = [this, scorri](TDataSet *ds) {
        if (scorri)
            scorri(ds);
        tMainAfterScroll();
    };
    AllaApertura(tMain, [this] {
        CampoCrm(tMain, "IdSettore")->OnValidate = [this](TField *f) { tMainIdSettoreValidate(f); };
        // Brings SettoreInUso in line with the current row as soon as the table is open.
        tMainAfterScroll();
    });
    SetOnXStampa([this](QObject *, bool anteprima) { XFormXStampa(anteprima); });
}

void TFwlra0102f::tMainIdSettoreValidate(TField *campo)
{
    // The length is counted on the untrimmed text: with LungSettore at 2, "AB" passes and "ABC" is
    // refused, and so is "AB" followed by a blank.
    const QString codice = campo->AsString();
    // A code longer than the company's sectors cannot be typed; one set otherwise is refused alike.
    if (codice.trimmed().isEmpty() || codice.size() > LungSettore)
        throw EXError(QStringLiteral("Codice non valido"));
    // Tested only while inserting, because during an edit the row's own saved code would be found
    // and reported as a duplicate.
    if (tMain->State() == dsInsert && Esiste("lkVMSettori", "IdSettore", codice))
        throw EXError(QStringLiteral("Codice già esistente"));
}

// OnValidate runs only when the field is given a value. Repeating the check here stops a new row
// whose code was never entered.
void TFwlra0102f::tMainBeforePost() { tMainIdSettoreValidate(CampoCrm(tMain, "IdSettore")); }

// Each move to another row may ask the database whether articles use the sector. A closed table or
// an empty code gives false without asking.
void TFwlra0102f::tMainAfterScroll()
{
    const QString codice = tMain->Active() ? CampoCrm(tMain, "IdSettore")->AsString() : QString();
    SettoreInUso = !codice.isEmpty() &&
                   CodiceInUso(QStringLiteral("IdSettore"), QStringLiteral("Articoli"), QuotedStrN(codice));
}

void TFwlra0102f::tMainBeforeDelete()
{
    // Read again: an article may have taken the sector since the row was shown.
    tMainAfterScroll();
    // The exception is what stops the delete; setting the flag alone would not.
    if (SettoreInUso)
        throw EXError(QStringLiteral("Impossibile eliminare codice già utilizzato"));
}

void TFwlra0102f::XFormXStampa(bool Anteprima)
{
    // The last argument passes the print type chosen in the parameter window on to the module; the
    // collections print has no such choice and passes false.
    StampaCodici<Tfwlra0102s>(this, windowTitle(), QStringLiteral("IdSettore"), "lkVMSettori", QStringLiteral("S"),
                              Anteprima, true);
}

// ---------------------------------------------------------------- brands and collections

Tfwlra0105f::Tfwlra0105f(QWidget *owner) : TFTabellaCodici(FattiCollezioni(), owner)
{
    tMain->BeforePost = [this](TDataSet *) { tMainBeforePost(); };
    AllaApertura(tMain, [this] {
        CampoCrm(tMain, "IdCollezione")->OnValidate = [this](TField *f) { tMainIdCollezioneValidate(f); };
    });
    SetOnXStampa([this](QObject *, bool anteprima) { XFormXStampa(anteprima); });
}

// The base form may already have opened the table, hence the test. The validation of IdCollezione
// is attached by the opening itself, so it must not be set here.
void Tfwlra0105f::FormCreate()
{
    TFTabellaCodici::FormCreate();
    if (!tMain->Active())
        tMain->Open();
}

// Refuses only a code that already exists, and only while inserting. Unlike the sector check, it
// looks at neither the length nor an empty code, which passes without reading the lookup.
void Tfwlra0105f::tMainIdCollezioneValidate(TField *campo)
{
    if (tMain->State() == dsInsert && !campo->AsString().isEmpty() &&
        Esiste("lkVMCollezioni", "IdCollezione", campo->AsString()))
        throw EXError(QStringLiteral("Codice marchio/collezione già esistente"));
}

void Tfwlra0105f::tMainBeforePost() { tMainIdCollezioneValidate(CampoCrm(tMain, "IdCollezione")); }

void Tfwlra0105f::XFormXStampa(bool Anteprima)
{
    StampaCodici<Tfwlra0105s>(this, windowTitle(), QStringLiteral("IdCollezione"), "lkVMCollezioni",
                              QStringLiteral("C"), Anteprima, false);
}

// ---------------------------------------------------------------- articles

namespace
{
// The object name is "ed" plus the field name, for example edIdSettore for IdSettore, so renaming
// a field here also changes the name by which the control is found. The parent widget owns the
// edit.
TKDBEdit *EditArticolo(QWidget *padre, TDataSource *ds, const char *campo, int x, int y, int w, bool solaLettura)
{
    auto *e = new TKDBEdit(padre);
    e->setObjectName(QStringLiteral("ed") + QLatin1String(campo));
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(campo));
    e->setGeometry(x, y, w, 24);
    if (solaLettura)
        e->kSetReadOnly(true);
    return e;
}

TKLabel *EtichettaArticolo(QWidget *padre, const char *testo, int y, QWidget *controllo)
{
    auto *l = new TKLabel(QString::fromUtf8(testo), padre);
    // Four pixels lower than the edit, to line the text up with a control 24 high.
    l->move(12, y + 4);
    l->SetFocusControl(controllo);
    return l;
}
} // namespace

// Builds the controls by hand and sets every handler before the table is opened, which happens
// later in XFormXCreate. Opening it in here, before AllaApertura is called, would leave the sector
// and brand fields without their validations.
TFwlra0055f::TFwlra0055f(QWidget *owner) : TFDBChild(owner)
{
    setWindowTitle(QStringLiteral("Gestione Articoli (Gestione Contatti & Attività)"));
    TArticoli = new TXTable(this);
    TArticoli->setObjectName(QStringLiteral("TArticoli"));
    TDMIXCOM *crm = DMIXCOM();
    TArticoli->SetDatabase(crm ? crm->Database() : nullptr);
    TArticoli->SetTableName(QStringLiteral("Articoli"));
    TArticoli->SetIndexFieldNames(QStringLiteral("IdProdotto"));
    MaxRecZoom = MaxRecordRicerca;
    TArticoli->XFiltro().MaxRecord = MaxRecZoom;
    // A limit of zero or less switches the filter off instead of asking for no records.
    TArticoli->XFiltro().Active = MaxRecZoom > 0;
    DSMain->SetDataSet(TArticoli);

    const int x = 150;
    edIdProdotto = EditArticolo(this, DSMain, "IdProdotto", x, 12, 190, false);
    EtichettaArticolo(this, "Codice prodotto:", 12, edIdProdotto);
    edIdProdotto->Ricerca()->Tipo = trPosizione;
    edIdProdotto->Ricerca()->Descrittore = QStringLiteral("BBAS|Articoli");
    // The search on the product code does not go through a validation: its condition and order
    // come to this handler, which filters the articles again.
    edIdProdotto->OnApplicaFiltroRicerca = [this](QObject *, const QString &S, const QString &O) {
        edIdProdottoApplicaFiltroRicerca(S, O);
    };
    edDsProdotto1 = EditArticolo(this, DSMain, "DsProdotto1", x, 44, 420, true);
    EtichettaArticolo(this, "Descrizione:", 44, edDsProdotto1);
    edDsProdotto2 = EditArticolo(this, DSMain, "DsProdotto2", x, 72, 420, true);
    edIdSettore = EditArticolo(this, DSMain, "IdSettore", x, 108, 50, false);
    EtichettaArticolo(this, "Codice settore:", 108, edIdSettore);
    edIdSettore->Ricerca()->Tipo = trLookUp;
    edIdSettore->Ricerca()->Descrittore = QStringLiteral("WLRA|VMSettori");
    auto *ds = new QLabel(this);
    ds->setObjectName(QStringLiteral("lDsSettore"));
    ds->setGeometry(x + 60, 112, 360, 18);
    lDsSettore = ds;
    edIdCollezione = EditArticolo(this, DSMain, "IdCollezione", x, 140, 70, false);
    EtichettaArticolo(this, "Codice marchio:", 140, edIdCollezione);
    edIdCollezione->Ricerca()->Tipo = trLookUp;
    edIdCollezione->Ricerca()->Descrittore = QStringLiteral("WLRA|VMCollezioni");
    auto *dc = new QLabel(this);
    dc->setObjectName(QStringLiteral("lDsCollezione"));
    dc->setGeometry(x + 80, 144, 340, 18);
    lDsCollezione = dc;
    auto *stato = cbFlStato = new TKComboBox(TKComboBox::csDropDownList, this);
    stato->setObjectName(QStringLiteral("cbFlStato"));
    try {
        const TListaValoriCombo valori = ParsaListaValori(XGetListaValori(TArticoli, QStringLiteral("FlStato")));
        stato->SetItems(valori.Items);
        stato->SetValues(valori.Values);
    } catch (const std::exception &) {
        // Without the dictionary's list the state shows no text; it is read only anyway.
    }
    stato->SetDataSource(DSMain);
    stato->SetDataField(QStringLiteral("FlStato"));
    stato->setGeometry(x, 176, 200, 24);
    stato->setEnabled(false);
    EtichettaArticolo(this, "Stato:", 176, stato);
    edDataCreazione = EditArticolo(this, DSMain, "DataCreazione", x, 208, 90, true);
    EtichettaArticolo(this, "Data creazione:", 208, edDataCreazione);
    spDimW->move(600, 248);
    ActiveControl = edIdProdotto;

    TArticoli->BeforeInsert = [this](TDataSet *) { TArticoliBeforeInsert(); };
    TArticoli->BeforeDelete = [this](TDataSet *) { TArticoliBeforeDelete(); };
    AllaApertura(TArticoli, [this] {
        CampoCrm(TArticoli, "IdSettore")->OnValidate = [this](TField *f) { TArticoliIdSettoreValidate(f); };
        CampoCrm(TArticoli, "IdCollezione")->OnValidate = [this](TField *f) { TArticoliIdCollezioneValidate(f); };
    });
    // The handler already on the source is kept and runs first. AggiornaDescrizioni can throw when
    // a lookup is missing, which is why it runs inside ProteggiEvento.
    auto base = DSMain->OnDataChange;
    DSMain->OnDataChange = [this, base](TDataSource *s, TField *campo) {
        if (base)
            base(s, campo);
        ProteggiEvento([this] { AggiornaDescrizioni(); });
    };
    OnXCreate = [this](QObject *) { XFormXCreate(); };
}

void TFwlra0055f::FormCreate()
{
    TFDBChild::FormCreate();
    // Taken after the base FormCreate, so it holds the condition in force before the user
    // searches. Each search starts again from it and not from the result of the previous one.
    vFiltrobase = TArticoli->XFiltro().Where;
    // With the apparel module the codes keep the module's own maintenance.
    if (!ModuloAttivo(QStringLiteral("MBAS"))) {
        edIdSettore->SetManutenzioneS(QStringLiteral("wlra0102f"));
        edIdCollezione->SetManutenzioneS(QStringLiteral("wlra0105f"));
    }
}

void TFwlra0055f::XFormXCreate()
{
    if (!TArticoli->Active())
        TArticoli->Open();
}

// Throwing before the insert starts leaves the table on its current record, with no new row to
// cancel. Changes to existing articles are not blocked by this.
void TFwlra0055f::TArticoliBeforeInsert()
{
    throw EXError(QStringLiteral("Operazione non abilitata. Utilizzare le procedure di KP7"));
}

void TFwlra0055f::TArticoliBeforeDelete()
{
    throw EXError(QStringLiteral("Operazione non abilitata. Utilizzare le procedure di KP7"));
}

// An article may have no sector, so an empty code is accepted without a lookup; any other code
// must exist in the sector table.
void TFwlra0055f::TArticoliIdSettoreValidate(TField *campo)
{
    if (!campo->AsString().isEmpty() && !Esiste("lkVMSettori", "IdSettore", campo->AsString()))
        throw EXError(QStringLiteral("Codice non valido"));
}

void TFwlra0055f::TArticoliIdCollezioneValidate(TField *campo)
{
    if (!campo->AsString().isEmpty() && !Esiste("lkVMCollezioni", "IdCollezione", campo->AsString()))
        throw EXError(QStringLiteral("Codice non valido"));
}

void TFwlra0055f::edIdProdottoApplicaFiltroRicerca(const QString &condizione, const QString &ordine)
{
    // The base condition is passed twice: once to build the new filter together with the search,
    // and once to ApplicaFiltroArticoli next to the result.
    ApplicaFiltroArticoli(*TArticoli, FiltroRicercaArticoli(vFiltrobase, condizione, ordine, MaxRecZoom),
                          vFiltrobase);
}

// Moving between two articles of the same sector reads at most the brand. A closed table counts as
// empty codes, which clears both labels.
void TFwlra0055f::AggiornaDescrizioni()
{
    const bool aperta = TArticoli->Active();
    const QString settore = aperta ? CampoCrm(TArticoli, "IdSettore")->AsString() : QString();
    const QString collezione = aperta ? CampoCrm(TArticoli, "IdCollezione")->AsString() : QString();
    // Each change of the record passes here: a code already described is not read again.
    if (!FDescritti || settore != FSettore) {
        qobject_cast<QLabel *>(lDsSettore)->setText(Descrizione("lkVMSettori", "IdSettore", "DsSettore", settore));
        // Stored only after the description was read. If the lookup throws, the old code stays and
        // the next change of the record tries again.
        FSettore = settore;
    }
    if (!FDescritti || collezione != FCollezione) {
        qobject_cast<QLabel *>(lDsCollezione)
            ->setText(Descrizione("lkVMCollezioni", "IdCollezione", "DsCollezione", collezione));
        FCollezione = collezione;
    }
    // Until this is set, both labels are written even for empty codes, which would otherwise equal
    // the initially empty stored ones and be skipped.
    FDescritti = true;
}

// Must run before one of these forms is requested through the registry of choices; a new form in
// this group needs its own line here.
void RegistraArticoliCRM()
{
    RegistraClasseScelta<TFwlra0102f>();
    RegistraClasseScelta<Tfwlra0105f>();
    RegistraClasseScelta<TFwlra0055f>();
}
