/*
 * Shows and edits the addresses to which an account's documents are sent, and prints them. In the
 * form the header query qPianoConti holds the account; each move on it refilters and reopens the
 * table tIDMCliFor, whose events fill new rows, check values and can refuse a post. After an
 * existing row is saved, the form compares it with the snapshot taken when editing began and
 * offers to carry the changes to other rows. The report has its own query and layout, and finds
 * its components by name to attach the print-time handlers. Address tests and several lookups come
 * from the accounting services, reached through Idm.
 */
#include "crm/lists/tables/recapiti_documenti.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "context/servizi_contabilita.h"
#include "context/servizi_registri.h"
#include "crm/accounts/forms/righe_conto_form.h"
#include "crm/activities/module/dmi_xcom.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/dizionario.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "reports/engine/modello_report.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/navigatore.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/controls/regole_tk.h"
#include "ui/forms/registro_scelte.h"
#include "ui/forms/rpt_param.h"
#include "reports/printing/layout_base.h"

#include <QLabel>
#include <QPushButton>

namespace
{

TField *CampoDocumenti(TDataSet *ds, const char *nome) { return ds->FieldByName(QString::fromLatin1(nome)); }

// Null when the CRM module is not there; the header query and the rows' table both get their
// connection from here, so they work on the same database.
TXDatabase *DittaCRMDocumenti()
{
    TDMIXCOM *m = DMIXCOM();
    return m ? m->Database() : nullptr;
}

// Gives a reference so that callers need no null test: a missing accounting service and a missing
// delivery service both end in the same exception.
IDMIBIdm &Idm()
{
    IDMIBIdm *s = ServiziContabilita() ? ServiziContabilita()->Idm() : nullptr;
    if (!s)
        throw EXError(QStringLiteral("Modulo di invio documenti non disponibile!"));
    return *s;
}

// A plain function, so that it can be handed to ControllaRecapito and ControllaElencoCC as their
// address test. It throws when the delivery service is missing.
bool TestIndirizzo(const QString &s) { return Idm().TestIndirizzo(s); }

// Throws instead of returning null, so the checks that use it stop the operation rather than pass
// a row they could not test.
TXlkTable *LookupIdm(const char *nome)
{
    TXlkTable *lk = Idm().Lookup(QLatin1String(nome));
    if (!lk)
        throw EXError(QStringLiteral("Tabella di ricerca non disponibile: ") + QLatin1String(nome));
    return lk;
}

// The object name is "ed" plus the field name, so two edits for one field on the same form would
// share a name. A null data source leaves the edit unbound, as the header's account code needs.
TKDBEdit *Edit(QWidget *padre, TDataSource *ds, const char *campo, QRect r, bool solaLettura = false)
{
    auto *e = new TKDBEdit(padre);
    e->setObjectName(QStringLiteral("ed") + QLatin1String(campo));
    e->SetDataSource(ds);
    e->SetDataField(QLatin1String(campo));
    e->setGeometry(r);
    if (solaLettura)
        e->kSetReadOnly(true);
    return e;
}

// `y` is the top of the control, not of the label: the text is put 4 pixels lower to sit level
// with the control's own text.
TKLabel *Etichetta(QWidget *padre, const QString &testo, int x, int y, QWidget *controllo)
{
    auto *l = new TKLabel(testo, padre);
    l->move(x, y + 4);
    l->SetFocusControl(controllo);
    return l;
}

// Items are the texts shown and Values the codes stored, matched by position, so both lists need
// the same order. With no data source the field name is ignored and the list stands alone, as for
// the account kind in the header.
TKComboBox *Lista(QWidget *padre, TDataSource *ds, const char *nome, const char *campo, const TListaValoriCombo &v,
                  QRect r)
{
    auto *cb = new TKComboBox(TKComboBox::csDropDownList, padre);
    cb->setObjectName(QLatin1String(nome));
    cb->SetItems(v.Items);
    cb->SetValues(v.Values);
    if (ds) {
        cb->SetDataSource(ds);
        cb->SetDataField(QLatin1String(campo));
    }
    cb->setGeometry(r);
    return cb;
}

TListaValoriCombo ValoriDizionario(TDataSet *ds, const char *campo)
{
    try {
        return ParsaListaValori(XGetListaValori(ds, QLatin1String(campo)));
    } catch (const std::exception &) {
        // Without the dictionary the list is empty; the table's opening says why.
        return {};
    }
}

// Finds the code's position among the values and takes the text at the same position. The second
// bound covers a dictionary list with fewer texts than codes: with codes A, B and the single text
// X, B gives an empty string.
QString TestoValore(const TListaValoriCombo &v, const QString &valore)
{
    const qsizetype i = v.Values.indexOf(valore);
    return i >= 0 && i < v.Items.size() ? v.Items[i] : QString();
}

// Destination 0 stands for the account itself, so it has no name of its own and gives an empty
// text without a search. The same happens when the registries' module is missing or the row is not
// found. Both the form's and the report's calculated fields use this.
QString DescrizioneDestinazione(const QString &tipo, const QString &conto, int destinazione)
{
    if (!DMIBase || destinazione == 0)
        return {};
    TXlkTable *lk = DMIBase->Lookup(QStringLiteral("lkDestinazioni"));
    if (!lk || !lk->Locate(QStringLiteral("IdContoTp;IdConto;IdDestinazione"), QVariantList{tipo, conto, destinazione}, {}))
        return {};
    return lk->FieldByName(QStringLiteral("RagioneSociale"))->AsString();
}

} // namespace

// ---------------------------------------------------------------- the print

void CostruisciLayoutRecapiti(TReport &r)
{
    // The page goes from 210 to 297 wide, so what spanned the old page grows by 87: a line of 190
    // becomes 277. This has to run before the report's own components are added, or the copies'
    // region, 220 wide, would be stretched as well and leave the page.
    RicostruisciReportBase(r);
    r.Orizzontale = true;
    const double allarga = 297 - 210;
    for (TBandaReport *b : r.Bande())
        for (auto &c : b->Componenti)
            if (c->Posizione.width() > 150)
                c->Posizione.setWidth(c->Posizione.width() + allarga);
    for (const char *n : {"EtPagina", "Pagina"})
        if (TComponenteReport *p = r.TrovaComponente(QLatin1String(n)))
            p->Posizione.moveLeft(p->Posizione.left() + allarga);
    // The base layout must contain "Titolo", as its pointer is used directly, unlike the two page
    // components above.
    r.TrovaComponente(QStringLiteral("Titolo"))->Testo = QStringLiteral("Recapiti invii email/fax");

    TBandaReport *testa = r.Banda(TTipoBanda::Intestazione);
    testa->Altezza = 18;
    const struct {
        const char *nome, *testo;
        double x, w;
    } colonne[] = {{"EtTipoDoc", "Tipo documento", 0, 38},  {"EtTipoInvio", "Tipo invio", 40, 18},
                   {"EtNominativo", "Nominativo", 60, 55}, {"EtRecapito", "Recapito", 117, 60},
                   {"EtTesto", "Testo", 179, 35},         {"EtDestinazione", "Destinazione", 216, 50},
                   {"EtDef", "Def.", 268, 7},              {"EtObs", "Obs.", 277, 7}};
    // The headings sit at 12 and are 5 high, inside the band's 18. Their left edges are repeated
    // by the detail fields below: when a column moves, both places have to change.
    for (const auto &c : colonne) {
        TComponenteReport *e = testa->Aggiungi(TTipoComponente::Etichetta, QLatin1String(c.nome), QRectF(c.x, 12, c.w, 5));
        e->Testo = QString::fromUtf8(c.testo);
        e->Font = QStringLiteral("Arial 8 G");
    }
    // The group starts anew when IdConto changes, which relies on the rows arriving sorted by
    // account, as the ORDER BY of Tfwlra0067s gives them. The label lbTipoConto gets no text here;
    // CollegaReport sets it just before it prints.
    TGruppoReport *g = r.AggiungiGruppo(QStringLiteral("GruppoConto"), QStringLiteral("IdConto"));
    g->Testa->Altezza = 7;
    TComponenteReport *etichetta =
        g->Testa->Aggiungi(TTipoComponente::Etichetta, QStringLiteral("lbTipoConto"), QRectF(0, 1, 20, 5));
    etichetta->Font = QStringLiteral("Arial 9 G");
    TComponenteReport *codice = g->Testa->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("dbIdConto"), QRectF(24, 1, 20, 5));
    codice->Campo = QStringLiteral("IdConto");
    codice->Font = QStringLiteral("Arial 9 G");
    TComponenteReport *ragione =
        g->Testa->Aggiungi(TTipoComponente::TestoDB, QStringLiteral("dbRagioneSociale"), QRectF(48, 1, 150, 5));
    ragione->Campo = QStringLiteral("RagioneSociale");
    ragione->Font = QStringLiteral("Arial 9 G");

    TBandaReport *d = r.Banda(TTipoBanda::Dettaglio);
    const auto db = [&](TBandaReport *b, const char *nome, const char *campo, double x, double w) {
        TComponenteReport *c = b->Aggiungi(TTipoComponente::TestoDB, QLatin1String(nome), QRectF(x, 0, w, 5));
        c->Campo = QLatin1String(campo);
        c->Font = QStringLiteral("Arial 8");
        return c;
    };
    db(d, "dbTipoDoc", "FlTipoDocumento", 0, 38);
    db(d, "dbTipoInvio", "FlTipoInvio", 40, 18);
    db(d, "dbNominativo", "Nominativo", 60, 55);
    db(d, "dbRecapito", "Recapito", 117, 60);
    // Code and description share one heading: the text column starts at 179 and is 35 wide, split
    // into 12 for the code and 22 for the description from 192. The destination is split the same
    // way, 8 and 41 within 216 to 266.
    db(d, "dbIdTesto", "IdTesto", 179, 12);
    db(d, "dbDsTesto", "DsTesto", 192, 22);
    db(d, "dbIdDestinazione", "IdDestinazione", 216, 8);
    db(d, "dbDsDestinazione", "_dsDestinazione", 225, 41);
    db(d, "dbDefault", "FlRecapitoDefault", 268, 7);
    db(d, "dbObsoleto", "FlUtilizzo", 277, 7);
    // The copies take a second line below the fields, which end at 5. Label and memo lie in a
    // region so that CollegaReport can hide both at once. The memo starts at 36 and is 184 wide,
    // filling the region's 220.
    TComponenteReport *regione = d->Aggiungi(TTipoComponente::Regione, QStringLiteral("ppRegionIndCC"), QRectF(60, 5, 220, 5));
    auto etCC = std::make_unique<TComponenteReport>(TTipoComponente::Etichetta);
    etCC->Nome = QStringLiteral("lbElencoCC");
    etCC->Testo = QStringLiteral("Destinatari in copia:");
    etCC->Font = QStringLiteral("Arial 8 C");
    etCC->Posizione = QRectF(0, 0, 35, 5);
    regione->Figli.push_back(std::move(etCC));
    auto cc = std::make_unique<TComponenteReport>(TTipoComponente::MemoDB);
    cc->Nome = QStringLiteral("dbElencoCC");
    cc->Campo = QStringLiteral("ElencoCC");
    cc->Font = QStringLiteral("Arial 8");
    cc->AltezzaDinamica = true;
    cc->Posizione = QRectF(36, 0, 184, 5);
    regione->Figli.push_back(std::move(cc));
    // The memo and the band are both marked to grow, so that a long list of copies can lengthen
    // the row instead of being cut at one line.
    d->AltezzaDinamica = true;
}

Tfwlra0067s::Tfwlra0067s(QObject *owner) : TfKP7ReportB(owner)
{
    CostruisciLayoutRecapiti(*ppReport());
    // IdDestinazione = 0 stands in the join because the view also has one row per destination;
    // without it an address would print once for each of them. The outer joins keep addresses
    // whose account or text is missing. XWHERE and XORDER mark the places for the condition and
    // the order chosen at print time.
    qMain->SetXSQL({QStringLiteral("SELECT M.*, P.RagioneSociale, T.DsTesto"), QStringLiteral("FROM IDMCliFor M"),
                    QStringLiteral("LEFT JOIN vXCOM_Anagrafiche P ON ( P.IdContoTp = M.IdContoTp AND P.IdConto = M.IdConto AND "
                                   "P.IdDestinazione = 0 )"),
                    QStringLiteral("LEFT JOIN IDMTestiInvio T ON ( T.IdTesto = M.IdTesto )"),
                    QStringLiteral("WHERE M.FlTipoDocumento <> 901{ AND XWHERE}"),
                    QStringLiteral("ORDER BY M.IdContoTp, M.IdConto, M.FlTipoDocumento{, XORDER}")});
    // The field must be defined before the query opens, since OnCalcFields writes to it and the
    // detail band's dbDsDestinazione reads it.
    CampoCalcolatoTesto(qMain, "_dsDestinazione", 50);
    qMain->OnCalcFields = [](TDataSet *ds) {
        CampoDocumenti(ds, "_dsDestinazione")
            ->SetAsString(DescrizioneDestinazione(CampoDocumenti(ds, "IdContoTp")->AsString(), CampoDocumenti(ds, "IdConto")->AsString(),
                                                  CampoDocumenti(ds, "IdDestinazione")->AsInteger()));
    };
}

// Handlers are attached by component name, each behind a null test, so a layout without one of
// them still prints. A null report means there is nothing to attach to, and the method stops after
// the base class has done its part.
void Tfwlra0067s::CollegaReport(TReport *report)
{
    TfKP7ReportB::CollegaReport(report);
    if (!report)
        return;
    // The label names the kind of the account the group is about.
    if (TComponenteReport *etichetta = report->TrovaComponente(QStringLiteral("lbTipoConto")))
        etichetta->BeforePrint = [this](TOggettoReport *o) {
            // Read from the query while printing, so the text belongs to the row that opens the
            // group.
            static_cast<TComponenteReport *>(o)->Testo = EtichettaGruppoRecapiti(CampoDocumenti(qMain, "IdContoTp")->AsString());
        };
    // Types and channels print as the dictionary's texts of the delivery table.
    const auto decodifica = [this](const char *campo) {
        // The inner function keeps the bare pointer `campo`. That works because both uses below
        // pass string literals, which live as long as the program; a temporary buffer would be
        // gone by the time of printing.
        return [this, campo](TComponenteReport *, QString &t) {
            try {
                const std::shared_ptr<TXTabellaDef> def =
                    qMain->Database()->GetTabellaDef(QStringLiteral("IDMCliFor"), QStringLiteral(".deft"));
                const QString testo = TestoValore(ParsaListaValori(GetListaValori(def.get(), QLatin1String(campo))),
                                                  t.trimmed());
                // A code the dictionary does not list keeps printing as the code.
                if (!testo.isEmpty())
                    t = testo;
            } catch (const std::exception &) {
                // Without the dictionary the code prints as it is.
            }
        };
    };
    if (TComponenteReport *c = report->TrovaComponente(QStringLiteral("dbTipoDoc")))
        c->OnGetText = decodifica("FlTipoDocumento");
    if (TComponenteReport *c = report->TrovaComponente(QStringLiteral("dbTipoInvio")))
        c->OnGetText = decodifica("FlTipoInvio");
    for (const char *n : {"dbDefault", "dbObsoleto"})
        if (TComponenteReport *c = report->TrovaComponente(QLatin1String(n)))
            c->OnGetText = [](TComponenteReport *, QString &t) {
                // Everything but "1" prints as an empty box, a field with no value included.
                t = t.trimmed() == QLatin1String("1") ? QStringLiteral("[X]") : QStringLiteral("[ ]");
            };
    // The copies print only for a row that has a list.
    if (TComponenteReport *regione = report->TrovaComponente(QStringLiteral("ppRegionIndCC")))
        regione->BeforePrint = [this](TOggettoReport *o) { o->Visible = !CampoDocumenti(qMain, "ElencoCC")->IsNull(); };
}

// ---------------------------------------------------------------- the form

TFwlra0067f::TFwlra0067f(QWidget *owner) : TFDBChild(owner)
{
    setWindowTitle(QStringLiteral("Recapiti invio documenti"));
    qPianoConti = new TXQuery(this);
    qPianoConti->setObjectName(QStringLiteral("qPianoConti"));
    qPianoConti->SetDatabase(DittaCRMDocumenti());
    qPianoConti->SetReadOnly(true);
    qPianoConti->SetXSQL({QStringLiteral("SELECT IdContoTp, IdConto, RagioneSociale"),
                          QStringLiteral("FROM vXCOM_Anagrafiche"), QStringLiteral("{WHERE XWHERE}"),
                          QStringLiteral("ORDER BY IdContoTp, IdConto")});
    // Opened from the menu without an account, the header walks every account. The view holds an
    // account's destinations as rows of their own: the header is the account's row alone.
    qPianoConti->ImpostaSQL(QStringLiteral("IdDestinazione = 0"), QString());
    // The base form's main source is the header query. The address rows hang on a source of their
    // own, dsIDMCliFor.
    DSMain->SetDataSet(qPianoConti);

    tIDMCliFor = new TXTable(this);
    tIDMCliFor->setObjectName(QStringLiteral("tIDMCliFor"));
    tIDMCliFor->SetDatabase(DittaCRMDocumenti());
    tIDMCliFor->SetTableName(QStringLiteral("IDMCliFor"));
    // The rows are sorted by the four fields that also identify an address: the same four are used
    // for the duplicate test in tIDMCliForBeforePost and to find the row again in
    // tIDMCliForAfterPost.
    tIDMCliFor->SetIndexFieldNames(QStringLiteral("IdContoTp;IdConto;IdDestinazione;FlTipoDocumento"));
    // The three calculated fields hold texts for codes. They are filled by tIDMCliForCalcFields
    // and shown by the grid.
    CampoCalcolatoTesto(tIDMCliFor, "_dsTipoDocumento", 30);
    CampoCalcolatoTesto(tIDMCliFor, "_dsTipoInvio", 30);
    CampoCalcolatoTesto(tIDMCliFor, "_dsDestinazione", 50);
    dsIDMCliFor = new TXDataSource(this);
    dsIDMCliFor->setObjectName(QStringLiteral("dsIDMCliFor"));
    dsIDMCliFor->SetDataSet(tIDMCliFor);

    // The header.
    TListaValoriCombo tipiConto;
    tipiConto.Items = {QStringLiteral("Clienti"), QStringLiteral("Clienti Provv."), QStringLiteral("Lead"),
                       QStringLiteral("Fornitori")};
    tipiConto.Values = {QStringLiteral("CL"), QStringLiteral("CP"), QStringLiteral("LE"), QStringLiteral("FO")};
    // Kind and code have no data source because they are the user's choice, not columns of the
    // current record. The choice reaches the data through SceltaConto and ApriConto.
    cbIdContoTp = Lista(this, nullptr, "cbIdContoTp", "", tipiConto, QRect(100, 10, 130, 24));
    Etichetta(this, QStringLiteral("Tipo record"), 12, 10, cbIdContoTp);
    edIdConto = Edit(this, nullptr, "IdConto", QRect(310, 10, 80, 24), true);
    edIdConto->SetFormato(fnIntero);
    edIdConto->Ricerca()->Descrittore = QStringLiteral("WLRA|vXCOM_Anagrafiche");
    Etichetta(this, QStringLiteral("Codice"), 250, 10, edIdConto);
    // Opened from the menu the form has no account: the kind and the code choose one (F9 searches).
    SceltaConto = new TSceltaContoIntestazione(this, DittaCRMDocumenti(), cbIdContoTp, edIdConto);
    SceltaConto->Apri = [this](const QString &tipo, const QString &codice) { ApriConto(tipo, codice); };
    edRagioneSociale = Edit(this, DSMain, "RagioneSociale", QRect(400, 10, 492, 24), true);

    // The rows.
    grRecapiti = new TKDBGriglia(this);
    grRecapiti->setObjectName(QStringLiteral("grRecapiti"));
    // The grid is for picking a whole row. Values are changed in the panel below, which shares its
    // data source and so follows the selected row.
    grRecapiti->SetOptions((grRecapiti->Options() & ~TDBGridOptions(dgEditing) & ~TDBGridOptions(dgConfirmDelete)) |
                           dgRowSelect | dgAlwaysShowSelection);
    const auto col = [this](const char *campo, const char *titolo, int larghezza) {
        TColonnaGriglia &c = grRecapiti->Columns().Add(QString::fromLatin1(campo));
        c.Title = QString::fromUtf8(titolo);
        c.Width = larghezza;
    };
    // The destination has to stay the first column: qPianoContiAfterScroll rewrites the title of
    // column 0 to suit the kind of account.
    col("IdDestinazione", "Destinazione", 85);
    col("_dsDestinazione", " ", 170);
    col("_dsTipoDocumento", "Tipo documento", 120);
    col("_dsTipoInvio", "Invio", 55);
    col("Nominativo", "Nominativo", 150);
    col("Recapito", "Recapito", 280);
    grRecapiti->Loaded();
    grRecapiti->SetDataSource(dsIDMCliFor);
    grRecapiti->setGeometry(8, 44, 884, 170);

    // The edit panel.
    const int y = 224, x = 150;
    edIdDestinazione = Edit(this, dsIDMCliFor, "IdDestinazione", QRect(x, y, 50, 24));
    edIdDestinazione->Ricerca()->Tipo = trLookUp;
    edIdDestinazione->Ricerca()->Descrittore = QStringLiteral("WLRA|xcom_Destinazioni");
    // The condition is built when the search opens, so it follows the account then in the header.
    // The quoted codes limit the list to that account's destinations.
    edIdDestinazione->OnRicerca = [this](QObject *, QString &where) {
        where = QStringLiteral(" Destinazioni.IdContoTp = ") + QuotedStrN(TipoConto()) +
                QStringLiteral(" AND Destinazioni.IdConto = ") + QuotedStrN(CodiceConto());
    };
    lIdDestinazione = Etichetta(this, QStringLiteral("Destinazione:"), 12, y, edIdDestinazione);
    const TListaValoriCombo tipiDoc = ValoriDizionario(tIDMCliFor, "FlTipoDocumento");
    cbFlTipoDocumento = Lista(this, dsIDMCliFor, "cbFlTipoDocumento", "FlTipoDocumento", tipiDoc, QRect(x, y + 30, 220, 24));
    Etichetta(this, QStringLiteral("Tipo documento:"), 12, y + 30, cbFlTipoDocumento);
    // Keeps the full list of document types, while the visible list is narrowed to the account's
    // kind at each move of the header.
    cbTipiCompleti = Lista(this, nullptr, "cbTipiCompleti", "", tipiDoc, QRect(0, 0, 10, 10));
    cbTipiCompleti->hide();
    edNominativo = Edit(this, dsIDMCliFor, "Nominativo", QRect(x, y + 60, 330, 24));
    edNominativo->Ricerca()->Tipo = trLookUp;
    edNominativo->Ricerca()->Descrittore = QStringLiteral("BBas|Contatti");
    // Replaces the edit's standard search, because choosing a contact has to fill the address as
    // well as the name.
    edNominativo->RicercaPropria = [this](TKDBEdit &, int ordine) { return edNominativoRicerca(ordine); };
    Etichetta(this, QStringLiteral("Nominativo:"), 12, y + 60, edNominativo);
    cbFlTipoInvio = Lista(this, dsIDMCliFor, "cbFlTipoInvio", "FlTipoInvio", ValoriDizionario(tIDMCliFor, "FlTipoInvio"),
                          QRect(x, y + 90, 120, 24));
    Etichetta(this, QStringLiteral("Tipo invio:"), 12, y + 90, cbFlTipoInvio);
    edRecapito = Edit(this, dsIDMCliFor, "Recapito", QRect(x, y + 120, 330, 24));
    Etichetta(this, QStringLiteral("Recapito:"), 12, y + 120, edRecapito);
    edElencoCC = Edit(this, dsIDMCliFor, "ElencoCC", QRect(x, y + 150, 742, 24));
    Etichetta(this, QStringLiteral("Destinatari in copia:"), 12, y + 150, edElencoCC);
    edIdTesto = Edit(this, dsIDMCliFor, "IdTesto", QRect(x, y + 180, 80, 24));
    Etichetta(this, QStringLiteral("Testo invio:"), 12, y + 180, edIdTesto);
    auto *obs = new TKDBCheckBox(this);
    obs->setObjectName(QStringLiteral("cbFlUtilizzo"));
    obs->setText(QStringLiteral("Obsoleto"));
    obs->SetDataSource(dsIDMCliFor);
    obs->SetDataField(QStringLiteral("FlUtilizzo"));
    // The flags are stored as "1" and "0"; the print tests for the same "1" when it draws its
    // boxes.
    obs->SetValueChecked(QStringLiteral("1"));
    obs->SetValueUnchecked(QStringLiteral("0"));
    obs->setGeometry(x + 360, y, 120, 22);
    auto *def = new TKDBCheckBox(this);
    def->setObjectName(QStringLiteral("cbFlRecapitoDefault"));
    def->setText(QStringLiteral("Recapito di default"));
    def->SetDataSource(dsIDMCliFor);
    def->SetDataField(QStringLiteral("FlRecapitoDefault"));
    def->SetValueChecked(QStringLiteral("1"));
    def->SetValueUnchecked(QStringLiteral("0"));
    def->setGeometry(x + 360, y + 30, 160, 22);
    cbFlRecapitoDefault = def;
    Navigatore = new TDBNavigatore(this);
    Navigatore->setObjectName(QStringLiteral("Navigatore"));
    Navigatore->SetDataSource(dsIDMCliFor);
    Navigatore->SetBounds(8, y + 214, 260, 26);
    Navigatore->NewRecordActionType = atInsert;
    spDimW->move(900, y + 216);
    ActiveControl = edIdDestinazione;

    // Without the delivery module there is nothing to check the rows with: the form still shows them.
    qPianoConti->AfterScroll = [this](TDataSet *) { qPianoContiAfterScroll(); };
    tIDMCliFor->OnNewRecord = [this](TDataSet *) { tIDMCliForNewRecord(); };
    tIDMCliFor->BeforeEdit = [this](TDataSet *) { tIDMCliForBeforeEdit(); };
    tIDMCliFor->BeforePost = [this](TDataSet *) { tIDMCliForBeforePost(); };
    tIDMCliFor->AfterPost = [this](TDataSet *) { tIDMCliForAfterPost(); };
    tIDMCliFor->AfterScroll = [this](TDataSet *) { AggiornaDefault(); };
    tIDMCliFor->OnCalcFields = [this](TDataSet *) { tIDMCliForCalcFields(); };
    // Field handlers are set at each opening, as the table is closed and reopened at every change
    // of account and after a propagation. Validation runs before a value is accepted and may throw
    // to refuse it; the change handlers run once it is in.
    tIDMCliFor->AfterOpen = [this](TDataSet *) {
        CampoDocumenti(tIDMCliFor, "IdDestinazione")->OnValidate = [this](TField *f) { tIDMCliForIdDestinazioneValidate(f); };
        CampoDocumenti(tIDMCliFor, "IdDestinazione")->OnChange = [this](TField *) { AggiornaDefault(); };
        CampoDocumenti(tIDMCliFor, "Recapito")->OnValidate = [this](TField *f) { tIDMCliForRecapitoValidate(f); };
        CampoDocumenti(tIDMCliFor, "ElencoCC")->OnValidate = [this](TField *f) { tIDMCliForElencoCCValidate(f); };
        CampoDocumenti(tIDMCliFor, "IdTesto")->OnValidate = [this](TField *f) { tIDMCliForIdTestoValidate(f); };
        CampoDocumenti(tIDMCliFor, "FlTipoInvio")->OnChange = [this](TField *) { tIDMCliForFlTipoInvioChange(); };
    };
    SetOnXStampa([this](QObject *, bool anteprima) { XFormXStampa(anteprima); });
}

// The base class must run first, because it settles the AutoEdit value copied here.
// edNominativoRicerca reads it from the rows' source to decide whether a search may put the row
// into edit.
void TFwlra0067f::FormCreate()
{
    TFDBChild::FormCreate();
    // The user's automatic edit reaches the header's source only here: the rows follow it.
    dsIDMCliFor->AutoEdit = DSMain->AutoEdit;
}

// Taken from the header's current record, not from the controls: a kind picked but not yet opened
// does not count. A closed or empty query gives an empty string. CodiceConto works the same way,
// and the filters, new rows and checks all build on the two.
QString TFwlra0067f::TipoConto() const
{
    return qPianoConti->Active() && !qPianoConti->IsEmpty() ? CampoDocumenti(qPianoConti, "IdContoTp")->AsString() : QString();
}

QString TFwlra0067f::CodiceConto() const
{
    return qPianoConti->Active() && !qPianoConti->IsEmpty() ? CampoDocumenti(qPianoConti, "IdConto")->AsString() : QString();
}

// The choice of account is left open when both codes are empty; if either is given, the header is
// shown as fixed. Both cases then go through ApriConto, as a choice made by the user does.
void TFwlra0067f::InitForm(const QString &IdContoTp, const QString &IdConto)
{
    // An account form names its account, which stays; the menu names none, and the user chooses.
    SceltaConto->Mostra(IdContoTp, IdConto, IdContoTp.isEmpty() && IdConto.isEmpty());
    ApriConto(IdContoTp, IdConto);
}

// The single way to change account. The refusal comes before anything is closed, because reopening
// the rows for another account would drop an address still being entered.
void TFwlra0067f::ApriConto(const QString &IdContoTp, const QString &IdConto)
{
    if (tIDMCliFor->State() == dsEdit || tIDMCliFor->State() == dsInsert)
        throw EXError(QStringLiteral("Salvare o annullare il recapito in corso prima di cambiare anagrafica."));
    // The codes reach the condition as literals, whatever they hold.
    qPianoConti->Close();
    qPianoConti->ImpostaSQL(QStringLiteral("IdContoTp = ") + QuotedStrN(IdContoTp) + QStringLiteral(" AND IdConto = ") +
                                QuotedStrN(IdConto) + QStringLiteral(" AND IdDestinazione = 0 "),
                            QString());
    qPianoConti->Open();
    if (!IdConto.isEmpty())
        qPianoConti->Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{IdContoTp, IdConto}, {});
    // Called outright so that labels, document types and rows match the new account whatever
    // scroll events the opening raised, also when no account was found. Running it twice just
    // reopens the rows again.
    qPianoContiAfterScroll();
}

// Brings everything that depends on the account into line with the header: the document types
// offered, the name of the destination and the rows. It closes the rows' table, so it must not run
// while a row is being edited; ApriConto sees to that for its own path.
void TFwlra0067f::qPianoContiAfterScroll()
{
    const QString tipo = TipoConto();
    const QSet<int> esclusi = TipiDocumentoEsclusi(tipo);
    TListaValoriCombo v = ValoriDizionario(tIDMCliFor, "FlTipoDocumento");
    TListaValoriCombo offerti;
    // Texts and codes are copied as pairs to keep their positions matched, and the loop ends with
    // the shorter list.
    for (qsizetype i = 0; i < v.Values.size() && i < v.Items.size(); ++i)
        if (!esclusi.contains(v.Values[i].toInt())) {
            offerti.Items << v.Items[i];
            offerti.Values << v.Values[i];
        }
    cbFlTipoDocumento->SetItems(offerti.Items);
    cbFlTipoDocumento->SetValues(offerti.Values);
    const QString etichetta = EtichettaDestinazione(tipo);
    lIdDestinazione->setText(etichetta);
    // The column title drops the label's last character: "Destinazione:" becomes "Destinazione".
    if (grRecapiti->Columns().Count() > 0)
        grRecapiti->Columns().Colonna(0).Title = etichetta.left(etichetta.size() - 1);
    grRecapiti->update();

    tIDMCliFor->Close();
    // The filter is replaced while the table is closed and applies at the next opening. Type 901
    // is left out here just as in the printed list.
    tIDMCliFor->XFiltro().Where = QStringLiteral("IdContoTp = ") + QuotedStrN(tipo) + QStringLiteral(" AND IdConto = ") +
                                  QuotedStrN(CodiceConto()) + QStringLiteral(" AND FlTipoDocumento <> 901");
    tIDMCliFor->XFiltro().Active = true;
    tIDMCliFor->Open();
}

// The account's codes come from the header, so the new row falls within the table's filter and
// stays visible once saved. FNuovo tells tIDMCliForAfterPost that there are no earlier values to
// compare. If the insert is given up the flag stays set, until tIDMCliForBeforeEdit clears it.
void TFwlra0067f::tIDMCliForNewRecord()
{
    FNuovo = true;
    CampoDocumenti(tIDMCliFor, "IdContoTp")->SetAsString(TipoConto());
    CampoDocumenti(tIDMCliFor, "IdConto")->SetAsString(CodiceConto());
    CampoDocumenti(tIDMCliFor, "FlTipoDocumento")->SetAsInteger(TipoDocumentoNuovoRecapito(TipoConto()));
}

// Takes the five values that can be carried to other rows. The list fills TValoriRecapito by
// position, so its order has to match that of the structure's members.
TValoriRecapito TFwlra0067f::Correnti() const
{
    return {CampoDocumenti(tIDMCliFor, "FlTipoInvio")->AsInteger(), CampoDocumenti(tIDMCliFor, "Nominativo")->AsString(),
            CampoDocumenti(tIDMCliFor, "Recapito")->AsString(), CampoDocumenti(tIDMCliFor, "ElencoCC")->AsString(),
            CampoDocumenti(tIDMCliFor, "IdTesto")->AsString()};
}

// Takes the snapshot before the user changes anything; later the old values could no longer be
// read from the row. tIDMCliForAfterPost compares it with the saved values.
void TFwlra0067f::tIDMCliForBeforeEdit()
{
    FNuovo = false;
    Precedenti = Correnti();
}

// The default flag belongs to the account's own address, destination 0, so it is greyed for the
// others. It is refreshed when the row changes and when the destination is edited;
// tIDMCliForBeforePost enforces the same rule on new rows.
void TFwlra0067f::AggiornaDefault()
{
    const bool conto = tIDMCliFor->Active() && CampoDocumenti(tIDMCliFor, "IdDestinazione")->AsInteger() == 0;
    cbFlRecapitoDefault->setEnabled(conto);
}

void TFwlra0067f::tIDMCliForCalcFields()
{
    QString testo;
    DescrizioneValoreCampo(*CampoDocumenti(tIDMCliFor, "FlTipoDocumento"), testo);
    CampoDocumenti(tIDMCliFor, "_dsTipoDocumento")->SetAsString(testo);
    DescrizioneValoreCampo(*CampoDocumenti(tIDMCliFor, "FlTipoInvio"), testo);
    CampoDocumenti(tIDMCliFor, "_dsTipoInvio")->SetAsString(testo);
    CampoDocumenti(tIDMCliFor, "_dsDestinazione")
        ->SetAsString(DescrizioneDestinazione(CampoDocumenti(tIDMCliFor, "IdContoTp")->AsString(),
                                              CampoDocumenti(tIDMCliFor, "IdConto")->AsString(),
                                              CampoDocumenti(tIDMCliFor, "IdDestinazione")->AsInteger()));
}

// Destination 0 needs no test, and without the registries' module there is nothing to test
// against. Besides being the field's event it is called by tIDMCliForBeforePost, since a field
// nobody touched raises no event.
void TFwlra0067f::tIDMCliForIdDestinazioneValidate(TField *campo)
{
    if (campo->AsInteger() == 0 || !DMIBase)
        return;
    // The registries' test shows its own message: the refusal itself is silent.
    if (!TestDestinazione(DMIBase->Lookup(QStringLiteral("lkDestinazioni")), TipoConto(), CodiceConto(),
                          campo->AsInteger(), 0, -1))
        throw EAbort();
}

// What counts as a valid address depends on the channel in FlTipoInvio at this moment. Changing
// the channel afterwards does not run this test again, so tIDMCliForBeforePost repeats it before
// the row is saved.
void TFwlra0067f::tIDMCliForRecapitoValidate(TField *campo)
{
    ControllaRecapito(CampoDocumenti(tIDMCliFor, "FlTipoInvio")->AsInteger(), campo->AsString(), TestIndirizzo);
}

void TFwlra0067f::tIDMCliForElencoCCValidate(TField *campo) { ControllaElencoCC(campo->AsString(), TestIndirizzo); }

void TFwlra0067f::tIDMCliForIdTestoValidate(TField *campo)
{
    if (!ValidaCampoLookup(*LookupIdm("lkIDMTestiInvio"), *campo, true, QString(), UtenteCorrente().Data, false))
        throw EXError(QStringLiteral("Codice testo invio non valido o non trovato."));
}

// Checks that the documents can be printed in the form the settings ask for. The parameters row
// must exist for every document type; the search for a copy definition follows just for the types
// that require one. It throws on failure, which stops the post or the change of channel.
void TFwlra0067f::ControllaConfigurazioneCopie()
{
    TXlkTable *par = LookupIdm("lkCfgParametri");
    // The settings are read afresh: a row kept from a search moments ago may be gone.
    par->Close();
    if (!par->Locate(QStringLiteral("KConfigurazione"), 1, {}))
        throw EXError(QStringLiteral("Configurazione parametri non esistente."));
    const int tipo = CampoDocumenti(tIDMCliFor, "FlTipoDocumento")->AsInteger();
    if (!RichiedeConfigCopie(tipo))
        return;
    // The document type is first mapped to the one the copies table uses, then paired with the
    // default copy kind from the parameters. An invalid result means that no row matched. Both
    // values are integers, so they need no quoting.
    const QVariant copia = tIDMCliFor->Database()->ValoreSQL(
        QStringLiteral("SELECT CC.FlTipoDocumento, CC.FlTipoCopia FROM ConfigCopie CC WHERE CC.FlTipoDocumento = ") +
        QString::number(TipoDocumentoConfigCopie(tipo)) + QStringLiteral(" AND CC.FlTipoCopia = ") +
        QString::number(par->FieldByName(QStringLiteral("StampaModDefault"))->AsInteger()));
    if (!copia.isValid())
        throw EXError(QStringLiteral("Tipo copia previsto non presente per il tipo documento."));
}

// If the check throws, the focus is not moved.
void TFwlra0067f::tIDMCliForFlTipoInvioChange()
{
    ControllaConfigurazioneCopie();
    ProteggiEvento([this] { cbFlTipoInvio->setFocus(); });
}

// Lets the user pick a contact of the current account, then copies its name and the address that
// suits the row's channel. True means the row was filled; false means the search was given up or
// the contact could not be found again, and then neither field is touched.
bool TFwlra0067f::edNominativoRicerca(int ordine)
{
    if (dsIDMCliFor->AutoEdit && tIDMCliFor->State() == dsBrowse)
        tIDMCliFor->Edit();
    if (!ProcApriRicercaValori)
        throw EXError(QStringLiteral("Ricerca dei contatti non disponibile."));
    TRicerca ricerca;
    ricerca.Descrittore = edNominativo->Ricerca()->Descrittore;
    ricerca.Tipo = trLookUp;
    ricerca.Colonna = 0;
    ricerca.DataBase = DittaCRMDocumenti();
    // The list starts at the name the row has; the contact's number comes back with the row.
    QString nome = CampoDocumenti(tIDMCliFor, "Nominativo")->AsString();
    QStringList valori;
    if (!ProcApriRicercaValori(this, ricerca, QStringLiteral("RagioneSociale"), ordine, &valori,
                               CondizioneContattiRecapito(TipoConto(), CodiceConto()), nome))
        return false;
    int progressivo = 0;
    // The answer comes as "name=value" lines. From "Progressivo=12" the text after the sign gives
    // 12; a missing line or one that is not a number leaves 0, which is refused below.
    for (const QString &v : std::as_const(valori))
        if (v.startsWith(QLatin1String("Progressivo="), Qt::CaseInsensitive))
            progressivo = v.mid(v.indexOf(QLatin1Char('=')) + 1).toInt();
    TDMIXCOM *crm = DMIXCOM();
    TXlkTable *contatti = crm ? crm->Lookup(QStringLiteral("lkContatti")) : nullptr;
    // The contact is read again by its full key, so that name, phone and e-mail come from one
    // record and belong to this account.
    if (progressivo <= 0 || !contatti ||
        !contatti->Locate(QStringLiteral("IdContoTp;IdConto;Progressivo"),
                          QVariantList{TipoConto(), CodiceConto(), progressivo}, {}))
        return false;
    CampoDocumenti(tIDMCliFor, "Nominativo")->SetAsString(contatti->FieldByName(QStringLiteral("RagioneSociale"))->AsString());
    // Setting the field runs tIDMCliForRecapitoValidate, so an unusable address in the contact's
    // record is refused here like a typed one.
    CampoDocumenti(tIDMCliFor, "Recapito")
        ->SetAsString(RecapitoDaContatto(CampoDocumenti(tIDMCliFor, "FlTipoInvio")->AsInteger(),
                                         contatti->FieldByName(QStringLiteral("TelFax"))->AsString(),
                                         contatti->FieldByName(QStringLiteral("EMail"))->AsString()));
    return true;
}

// The last gate before a row is written: any exception keeps it from being saved and leaves it
// open for correction. The field checks are called again because their events fire on a change of
// value, so a field left empty in a new row, or an address entered before the channel changed,
// would otherwise get past.
void TFwlra0067f::tIDMCliForBeforePost()
{
    const QString prefisso = PrefissoDuplicato(TipoConto());
    const bool nuovo = tIDMCliFor->State() == dsInsert;
    const int destinazione = CampoDocumenti(tIDMCliFor, "IdDestinazione")->AsInteger();
    if (nuovo && destinazione != 0 && CampoDocumenti(tIDMCliFor, "FlRecapitoDefault")->AsInteger() == 1)
        throw EXError(QStringLiteral("Non è possibile definire una destinazione come recapito default"));
    tIDMCliForIdDestinazioneValidate(CampoDocumenti(tIDMCliFor, "IdDestinazione"));
    // Just for inserts, since a row being edited would find itself. Account, destination and
    // document type together must be new; the message ends with the destination's number, for
    // example 3.
    if (nuovo) {
        TXlkTable *lk = LookupIdm("lkIDMCliFor");
        if (lk->Locate(QStringLiteral("IdContoTp;IdConto;IdDestinazione;FlTipoDocumento"),
                       QVariantList{TipoConto(), CodiceConto(), destinazione,
                                    CampoDocumenti(tIDMCliFor, "FlTipoDocumento")->AsInteger()},
                       {}))
            throw EXError(prefisso + QString::number(destinazione));
    }
    tIDMCliForRecapitoValidate(CampoDocumenti(tIDMCliFor, "Recapito"));
    tIDMCliForElencoCCValidate(CampoDocumenti(tIDMCliFor, "ElencoCC"));
    ControllaConfigurazioneCopie();
    tIDMCliForIdTestoValidate(CampoDocumenti(tIDMCliFor, "IdTesto"));
}

// Offers to carry the changes of an edited address to others. It stops early for a new row, for a
// lone row, when none of the values changed and when the count query finds no row to update, so
// the question comes up when a yes would have an effect.
void TFwlra0067f::tIDMCliForAfterPost()
{
    if (FNuovo) {
        FNuovo = false;
        return;
    }
    if (tIDMCliFor->RecordCount() <= 1)
        return;
    // Compares the snapshot from tIDMCliForBeforeEdit with the values just saved. The result
    // carries the list of changes, the counting and updating statements and the question's text.
    const TPropagazioneRecapito p = CalcolaPropagazione(TipoConto(), CodiceConto(),
                                                        CampoDocumenti(tIDMCliFor, "IdDestinazione")->AsInteger(), Precedenti,
                                                        Correnti());
    if (p.Cambiati.isEmpty())
        return;
    TXDatabase *db = tIDMCliFor->Database();
    if (db->ValoreSQL(p.SqlConteggio).toInt() <= 0)
        return;
    QString domanda = p.Domanda;
    // Carriage returns become line feeds, so the question's line breaks show in the message box.
    domanda.replace(QChar(13), QChar(10));
    if (Ui().Domanda(domanda, TTipoMessaggio::Conferma, puSi | puNo, TRispostaUi::Si) != TRispostaUi::Si)
        return;
    // The statement goes straight to the database: the table's events do not run for the rows it
    // changes, and the open table does not know of them. Hence the reopening below.
    db->ExecuteDirect(p.SqlAggiorna);
    // The key has to be read before Close, while the current row is still there. It brings the
    // user back to the same address after the reopening.
    const QVariantList chiave{CampoDocumenti(tIDMCliFor, "IdContoTp")->AsString(), CampoDocumenti(tIDMCliFor, "IdConto")->AsString(),
                              CampoDocumenti(tIDMCliFor, "IdDestinazione")->AsInteger(),
                              CampoDocumenti(tIDMCliFor, "FlTipoDocumento")->AsInteger()};
    tIDMCliFor->Close();
    tIDMCliFor->Open();
    tIDMCliFor->Locate(QStringLiteral("IdContoTp;IdConto;IdDestinazione;FlTipoDocumento"), chiave, {});
}

// Asks for the print's parameters, starting from the kind of the current account, and then builds
// and runs the report. Cancelling the dialog ends it before a report is created.
void TFwlra0067f::XFormXStampa(bool Anteprima)
{
    TRPTParams p;
    InizializzaRPTParams(p);
    p.Titolo = windowTitle();
    p.TipoStampa = TipoStampaRecapitiPredefinito(TipoConto());
    p.TipoStampaDSC = TipiStampaRecapiti();
    // The codes are searched among the accounts of the kind chosen in the dialog, whichever it is.
    TDMIXCOM *crm = DMIXCOM();
    // The module's datasets are connected before the lookup is asked for. Without the CRM module
    // the dialog opens with no dataset to search.
    if (crm)
        crm->CollegaDataset();
    p.DSRicerca = crm ? crm->Lookup(QStringLiteral("lkAnagrafica")) : nullptr;
    p.NCRicerca = QStringLiteral("IdConto");
    p.DescrittoreRicerca = edIdConto->Ricerca()->Descrittore;
    p.CondizioneRicerca = CondizioneRicercaStampaRecapiti;
    if (!EseguiRptParam(this, p))
        return;
    // Goes through the class registry, so a report class registered under this name can take the
    // place of the standard one given here.
    const TClasseReport classe =
        GetClasseReport({QStringLiteral("Tfwlra0067s"), [](QObject *o) -> TfKP7ReportB * { return new Tfwlra0067s(o); }});
    // The report is destroyed when this method ends, ahead of its parent form, so it has to be
    // finished by the time EseguiStampa returns.
    std::unique_ptr<TfKP7ReportB> m(classe.Crea(this));
    m->Finestra = this;
    m->InitReport(nullptr);
    // The query gets its condition before the report is set up on it, and printing starts when
    // both steps succeed. The condition combines the kind with the range of codes from the dialog.
    if (m->ImpostaQuery(m->qMain, 0, CondizioneStampaRecapiti(p.TipoStampa, p.Da, p.A), QString()) && m->ImpostaReport())
        m->EseguiStampa(Anteprima, Anteprima);
}

// Adds the form to the registry of choices, from which it can be created without its callers
// knowing the class.
void RegistraRecapitiDocumenti() { RegistraClasseScelta<TFwlra0067f>(); }
