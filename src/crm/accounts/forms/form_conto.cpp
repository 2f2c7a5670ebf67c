/*
 * Holds what the account registries share: the constructor builds the datasets, the Crea...
 * methods lay out the pages, CollegaEventi ties table events to methods, and FormCreate reads the
 * parameters, makes the rules and opens TMain. From then on TMain drives the form. Moving to a
 * record runs RecordMostrato, changing page runs CambioPagina, which opens the datasets of the
 * visible page and closes the others, and posting runs the rules, then the counter, the balances
 * and the CRM card. FFormScrive marks values written by the form itself, so that field handlers do
 * not treat them as typed. Derived forms must call the builders before CollegaEventi.
 */
#include "crm/accounts/forms/form_conto.h"

#include "crm/accounts/forms/ambiente_form_conto.h"
#include "base/errori.h"
#include "base/ui_services.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "context/contatori_conti.h"
#include "crm/accounts/forms/form_clienti.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/views/frame_dati_cfp.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/controls/regole_tk.h"
#include "ui/forms/posizioni_widget.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cmath>

namespace {

// Null when there is no DMIBase. The datasets are then created without a database, and code that
// runs SQL directly tests the pointer first.
TXDatabase *DittaConto() { return DMIBase ? DMIBase->DatabaseAzienda() : nullptr; }

} // namespace

// ---------------------------------------------------------------------------- building blocks

TXQuery *TFFormConto::Query(QObject *owner, const char *nome, const QString &sql)
{
    auto *q = new TXQuery(owner);
    // The name is more than a label: CambioPagina finds the datasets with findChild by the names
    // listed for each page, so renaming a query here means changing those lists too. The owner
    // deletes the query, and it stays closed until a page needs it.
    q->setObjectName(QLatin1String(nome));
    q->SetDatabase(DittaConto());
    q->SetSQL(sql);
    return q;
}

TXDataSource *TFFormConto::Sorgente(QObject *owner, const char *nome, TDataSet *ds)
{
    auto *s = new TXDataSource(owner);
    s->setObjectName(QLatin1String(nome));
    s->SetDataSet(ds);
    return s;
}

TKDBGriglia *TFFormConto::Griglia(QWidget *padre, const char *nome, TXDataSource *sorgente, TColonne colonne, int x,
                                  int y, int w, int h)
{
    auto *g = new TKDBGriglia(padre);
    g->setObjectName(QLatin1String(nome));
    g->SetDataSource(sorgente);
    // Grids only show data: cell editing and the delete confirmation are switched off, whole rows
    // are selected, and the selection stays visible without the focus. Changes go through the
    // maintenance buttons.
    g->SetOptions((g->Options() & ~TDBGridOptions(dgEditing) & ~TDBGridOptions(dgConfirmDelete)) | dgRowSelect |
                  dgAlwaysShowSelection);
    for (const auto &[campo, titolo] : colonne) {
        TColonnaGriglia &c = g->Columns().Add(QLatin1String(campo));
        c.Title = QString::fromUtf8(titolo);
        // Names and addresses need room; codes, dates and amounts do not.
        static const QStringList larghe = {QStringLiteral("Nominativo"),  QStringLiteral("E-mail"),
                                           QStringLiteral("Recapito"),    QStringLiteral("Ragione sociale"),
                                           QStringLiteral("Descrizione"), QStringLiteral("Destinazione"),
                                           QStringLiteral("Indirizzo"),   QStringLiteral("Località")};
        // The width depends on the title, not on the field: "Descrizione" gets 180 and "Prezzo"
        // 90. Translating or rewording a title can therefore narrow its column.
        c.Width = larghe.contains(c.Title) ? 180 : 90;
    }
    g->setGeometry(x, y, w, h);
    return g;
}

QPushButton *TFFormConto::Pulsante(QWidget *padre, const char *nome, const QString &testo, int x, int y, int w)
{
    auto *b = new QPushButton(testo, padre);
    b->setObjectName(QLatin1String(nome));
    b->setGeometry(x, y, w, 26);
    return b;
}

TKLabel *TFFormConto::Etichetta(QWidget *padre, const char *nome, const QString &testo, int x, int y)
{
    auto *l = new TKLabel(testo, padre);
    l->setObjectName(QLatin1String(nome));
    // Four pixels down, so the text sits level with the 24 pixel edits placed at the same y.
    l->move(x, y + 4);
    return l;
}

TKDBMemo *TFFormConto::Memo(QWidget *padre, TXDataSource *ds, const char *campo, int x, int y, int w, int h)
{
    auto *m = new TKDBMemo(padre);
    m->setObjectName(QStringLiteral("m") + QLatin1String(campo));
    m->SetDataSource(ds);
    m->SetDataField(QLatin1String(campo));
    m->setGeometry(x, y, w, h);
    return m;
}

// Creates an edit bound to one field, with an optional label. The object name is "e" plus the
// field and the label's is "l" plus the field; both get a final "H" when the parent is the form
// itself, because the header repeats fields of the pages. Other methods rely on these names to
// find the widgets.
TKDBEdit *TFFormConto::NuovoEdit(QWidget *padre, TXDataSource *ds, const char *campo, int x, int y, int w,
                                 const char *etichetta, int xl)
{
    auto *e = new TKDBEdit(padre);
    const QString nome = QLatin1String(campo);
    e->setObjectName(QStringLiteral("e") + nome + (padre == this ? QStringLiteral("H") : QString()));
    e->SetDataSource(ds);
    e->SetDataField(nome);
    e->setGeometry(x, y, w, 24);
    if (etichetta) {
        auto *l = new TKLabel(QString::fromUtf8(etichetta), padre);
        l->setObjectName(QStringLiteral("l") + nome + (padre == this ? QStringLiteral("H") : QString()));
        // The label starts 130 to the left of the edit unless xl gives a position: an edit at 200
        // has its label at 70. Zero is a valid position, which is why the test is for negative
        // values.
        l->move(xl >= 0 ? xl : x - 130, y + 4);
        l->SetFocusControl(e);
    }
    // Only page edits bound to the account's record enter the map. The header's IdConto is left
    // out, so Edit.value("IdConto") gives the one on the page; edits on the balances are left out
    // as well, and cannot be mistaken for fields of TMain.
    if (padre != this && ds == DSMain)
        Edit.insert(nome, e);
    return e;
}

// Shows a text the user cannot change, usually the description of the code beside it. It takes no
// focus, so Tab goes from one code to the next. It is not in the Edit map and must be looked up by
// object name.
TKDBEdit *TFFormConto::Descrizione(QWidget *padre, const char *campo, int x, int y, int w)
{
    auto *e = new TKDBEdit(padre);
    e->setObjectName(QStringLiteral("e") + QLatin1String(campo));
    e->SetDataSource(DSMain);
    e->SetDataField(QLatin1String(campo));
    e->setGeometry(x, y, w, 24);
    e->SetReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

void TFFormConto::NuovaPagina(QWidget *&w, const char *nome, const char *titolo)
{
    // The page is created without a parent because addTab takes it over. Tabs appear in the order
    // of the calls, and the pointer is returned through the reference.
    w = new QWidget();
    w->setObjectName(QLatin1String(nome));
    pcMain->addTab(w, QString::fromUtf8(titolo));
}

// Opens a query on one account. A dataset that is not a TXQuery is ignored, which is why the
// contacts table is treated apart in CambioPagina. With rileggi false, a query already open is
// left alone, even if it was opened on another account.
void TFFormConto::ApriSuConto(TDataSet *ds, const QString &tp, const QString &conto, bool rileggi)
{
    auto *q = dynamic_cast<TXQuery *>(ds);
    if (!q)
        return;
    try {
        if (q->Active() && !rileggi)
            return;
        q->Close();
        // Parameters are set while the query is closed, and one that the SQL does not have is
        // skipped: qProdotti and qVarianti carry the account type in their text and take the code
        // alone.
        if (TParam *p = q->ParamByName(QStringLiteral("IdContoTp")))
            p->SetAsString(tp);
        if (TParam *p = q->ParamByName(QStringLiteral("IdConto")))
            p->SetAsString(conto);
        q->Open();
    } catch (const std::exception &) {
        // A failed read leaves the query closed and its grid empty, without a message, so the
        // remaining datasets of the page can still be opened.
        q->Close();
    }
}

// ---------------------------------------------------------------------------- creation

TFFormConto::TFFormConto(QWidget *owner, const TImpostazioniConto &Impostazioni, bool UsaDuplicaRecord)
    : TFDBChild(owner), FImpostazioni(Impostazioni)
{
    // The code below needs only the settings passed in. FParametri and FRegole do not exist before
    // FormCreate, so the constructor must not use them.
    const QString tp = FImpostazioni.TipoConto;
    TMain = new TXTable(this);
    TMain->setObjectName(QStringLiteral("TMain"));
    TMain->SetDatabase(DittaConto());
    TMain->SetTableName(FImpostazioni.Tabella);
    TMain->SetIndexFieldNames(QStringLiteral("IdConto"));
    TMain->UsaDuplicaRecord = UsaDuplicaRecord;
    TMain->XAutoApply = true;
    DSMain->SetDataSet(TMain);
    // Adds to TMain the description fields that the pages show beside the codes.
    AggiungiDescrizioniCodici(*TMain, DittaConto(), DescrizioniCodici(FImpostazioni));
    // The documents archived for an account are filed under its table ("Clienti", "Fornitori") and
    // its code: the main window's attachments button opens them.
    XFileStore()->ClasseDocumento = FImpostazioni.Tabella;
    XFileStore()->ComposizioneChiave = QStringLiteral("IdConto");
    XFileStore()->DataSet = TMain;

    TRSContatti = new TXTable(this);
    TRSContatti->setObjectName(QStringLiteral("TRSContatti"));
    TRSContatti->SetDatabase(DittaConto());
    TRSContatti->SetTableName(QStringLiteral("Contatti"));
    TRSContatti->SetIndexFieldNames(QStringLiteral("IdContoTp;IdConto;Progressivo"));
    dsContatti = Sorgente(this, "dsContatti", TRSContatti);

    // The parameter names must be these, since ApriSuConto fills them by name.
    const QString chiave = QStringLiteral("WHERE IdContoTp = :IdContoTp AND IdConto = :IdConto");
    qIDMCliFor = Query(this, "qIDMCliFor", QStringLiteral("SELECT *\nFROM IDMCliFor\n") + chiave);
    lkDestinazioni = Query(this, "lkDestinazioni", QStringLiteral("SELECT *\nFROM Destinazioni\n") + chiave);
    lkListini = Query(this, "lkListini", QStringLiteral("SELECT *\nFROM ListiniCF\n") + chiave);
    qScontiCM = Query(this, "qScontiCM",
                      QStringLiteral("SELECT S.*, C.DsCategoriaP\nFROM ScontiCM S\nLEFT JOIN CategorieVen C ON "
                                     "C.IdCategoriaP = S.IdCategoriaP\nWHERE S.IdContoTp = :IdContoTp AND S.IdConto = "
                                     ":IdConto"));
    qScontiSI = Query(this, "qScontiSI",
                      QStringLiteral("SELECT S.*, V.SiglaDivisa\nFROM ScontiSI S\nLEFT JOIN Divise V ON V.IdDivisa = "
                                     "S.IdDivisa\nWHERE S.IdContoTp = :IdContoTp AND S.IdConto = :IdConto"));
    // The inner select finds the contract heads that apply: same currency, valid on :Data, with a
    // row in ContrattiR whose blank keys match anything. A row with no account, zone "N" and the
    // rest blank thus covers each account of zone N. The outer select lists the details of those
    // heads. The left join on ContrattiQ repeats a detail for each quantity bracket, so three
    // brackets give three rows, and a detail without brackets still gives one.
    QContratti = Query(
        this, "QContratti",
        QStringLiteral(
            "SELECT D.IdProdotto, A.DsProdotto, D.IdCategoriaP, C.DsCategoriaP, D.DataInizio, D.DataFine, "
            "V.SiglaDivisa, V.DecPrezzo,\n"
            "D.Prezzo AS PrezzoP, D.Sconto1 AS Sconto1P, D.Sconto2 AS Sconto2P, D.Sconto3 AS Sconto3P, D.Sconto4 AS "
            "Sconto4P, D.Sconto5 AS Sconto5P, D.Provvigione AS ProvvigioneP,\n"
            "Q.Prezzo AS PrezzoQ, Q.Sconto1 AS Sconto1Q, Q.Sconto2 AS Sconto2Q, Q.Sconto3 AS Sconto3Q, Q.Sconto4 AS "
            "Sconto4Q, Q.Sconto5 AS Sconto5Q, Q.Provvigione AS ProvvigioneQ,\n"
            "Q.Quantita, T.IdContratto, T.DsContratto, T.FlQuantita, T.KContrattoT\n"
            "FROM ContrattiD D\nINNER JOIN ContrattiT T ON T.KContrattoT = D.KContrattoT\n"
            "LEFT JOIN ContrattiQ Q ON Q.KContrattoD = D.KContrattoD\nLEFT JOIN Articoli A ON A.IdProdotto = "
            "D.IdProdotto\nLEFT JOIN CategorieVen C ON C.IdCategoriaP = D.IdCategoriaP\nLEFT JOIN Divise V ON "
            "V.IdDivisa = T.IdDivisa\n"
            "WHERE T.DataInizio <= :Data AND T.DataFine >= :Data AND T.KContrattoT IN (SELECT R.KContrattoT FROM "
            "ContrattiR R INNER JOIN ContrattiT H ON H.KContrattoT = R.KContrattoT WHERE H.IdDivisa = :IdDivisa AND "
            "H.DataInizio <= :Data AND H.DataFine >= :Data AND ((R.IdContoTp = ") +
            QuotedStr(tp) +
            QStringLiteral(
                " AND R.IdConto = :IdConto) OR "
                "(R.IdContoTp = '' AND R.IdConto = '')) AND (R.IdZona = :IdZona OR R.IdZona = '') AND (R.IdAttivita = "
                ":IdAttivita OR R.IdAttivita = '') AND (R.IdAgente = :IdAgente OR R.IdAgente = ''))\n"
                "ORDER BY D.IdProdotto, D.IdCategoriaP"));
    // A contract row shows its bracket's values when the head is by quantity, else its own, and the
    // product category where it has no product.
    {
        const std::pair<const char *, TFieldType> calcolati[] = {
            {"_Codice", ftWideString}, {"_Descrizione", ftWideString}, {"_Prezzo", ftFloat},
            {"_Sconto1", ftFloat},     {"_Sconto2", ftFloat},          {"_Sconto3", ftFloat},
            {"_Sconto4", ftFloat},     {"_Sconto5", ftFloat},          {"_Provvigione", ftFloat}};
        for (const auto &[nome, tipo] : calcolati) {
            // The calculated fields are created in code, owned by the query, before it is ever
            // opened, so that the grid columns and the handlers below find them by name. Only the
            // two text fields need a size.
            TField *f = CreaCampoPerTipo(tipo, QContratti);
            f->SetFieldName(QLatin1String(nome));
            if (tipo == ftWideString)
                f->SetSize(60);
            f->SetFieldKind(fkCalculated);
            f->SetDataSet(QContratti);
        }
        QContratti->OnCalcFields = [](TDataSet *ds) {
            // The choice between bracket and detail is made once for the row and then spread over
            // the fields. The array counts from 0 and the field names from 1: v.Sconto[0] goes to
            // _Sconto1.
            const TValoriContratto v = ValoriContratto(*ds);
            ds->FieldByName(QStringLiteral("_Codice"))->SetAsString(v.Codice);
            ds->FieldByName(QStringLiteral("_Descrizione"))->SetAsString(v.Descrizione);
            ds->FieldByName(QStringLiteral("_Prezzo"))->SetAsFloat(v.Prezzo);
            ds->FieldByName(QStringLiteral("_Provvigione"))->SetAsFloat(v.Provvigione);
            for (int i = 0; i < 5; ++i)
                ds->FieldByName(QStringLiteral("_Sconto%1").arg(i + 1))->SetAsFloat(v.Sconto[i]);
        };
        QContratti->FieldByName(QStringLiteral("_Prezzo"))->OnGetText = [this](TField *c, QString &testo, bool) {
            // The number of decimals is the currency's, read from the same row; without one, two
            // decimals are shown.
            TField *d = QContratti->FindField(QStringLiteral("DecPrezzo"));
            FormattaImporto(d && !d->IsNull() ? d->AsInteger() : 2, testo, c->AsFloat());
        };
    }
    // The inner join serves the ordering, the latest closing date first, and also leaves out
    // balances whose year has no row in ProtContabili.
    lkSaldi = Query(this, "lkSaldi",
                    QStringLiteral("SELECT C.*\nFROM ContiSaldi C\nINNER JOIN ProtContabili P ON P.Esercizio = "
                                   "C.Esercizio\nWHERE C.IdContoTp = :IdContoTp AND C.IdConto = :IdConto\nORDER BY "
                                   "P.DataFine DESC, C.Esercizio DESC"));
    lkDatiIva = Query(this, "lkDatiIva", QStringLiteral("SELECT *\nFROM ProgrCliFor\n") + chiave +
                                             QStringLiteral("\nORDER BY Anno DESC"));
    qProdotti = Query(this, "qProdotti",
                      QStringLiteral("SELECT C.*, A.DsProdotto\nFROM ArticoliCliFor C\nLEFT JOIN Articoli A ON "
                                     "A.IdProdotto = C.IdProdotto\nWHERE C.IdContoTp = ") +
                          QuotedStr(tp) + QStringLiteral(" AND C.IdConto = :IdConto"));
    qVarianti = Query(this, "qVarianti",
                      QStringLiteral("SELECT C.*, V.DsVariante\nFROM VariantiCliFor C\nLEFT JOIN Varianti V ON "
                                     "V.IdVariante = C.IdVariante\nWHERE C.IdContoTp = ") +
                          QuotedStr(tp) + QStringLiteral(" AND C.IdConto = :IdConto"));
    // dsSaldi is not created here: the customer form sets it to its own table. CreaPaginaSaldi and
    // CollegaEventi both use it, so it must be set before they are called.
    dsIDMCliFor = Sorgente(this, "dsIDMCliFor", qIDMCliFor);
    dsDestinazioni = Sorgente(this, "dsDestinazioni", lkDestinazioni);
    dsListini = Sorgente(this, "dsListini", lkListini);
    dsScontiCM = Sorgente(this, "dsScontiCM", qScontiCM);
    dsScontiSI = Sorgente(this, "dsScontiSI", qScontiSI);
    dsContratti = Sorgente(this, "dsContratti", QContratti);
    dsLkSaldi = Sorgente(this, "dsLkSaldi", lkSaldi);
    dsDatiIva = Sorgente(this, "dsDatiIva", lkDatiIva);
    dsProdotti = Sorgente(this, "dsProdotti", qProdotti);
    dsVarianti = Sorgente(this, "dsVarianti", qVarianti);

    pcMain = new TKPageControl(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    pcMain->setGeometry(8, 40, 960, 500);
}

TFFormConto::~TFFormConto() = default;

void TFFormConto::CreaIntestazione()
{
    // These edits have the form as parent, so their names end in "H" and they stay out of the Edit
    // map. They repeat the account's key and name above the pages and are read-only.
    for (auto *e : {NuovoEdit(this, DSMain, "IdConto", 12, 8, 90, nullptr),
                    NuovoEdit(this, DSMain, "RagioneSociale", 108, 8, 320, nullptr),
                    NuovoEdit(this, DSMain, "DatiAggiuntivi", 434, 8, 260, nullptr)})
        e->SetReadOnly(true);
}

void TFFormConto::CreaPaginaAnagrafica()
{
    int y = 10;
    QWidget *p = tsAnagrafica;
    // The left column moves down by adding to y, while the right one uses fixed heights that match
    // its rows: 40 is the row of the name, 70 of the additional data, 100 and 130 of the two
    // address lines. A row inserted on the left means checking the right column as well.
    NuovoEdit(p, DSMain, "IdConto", c1, y, 90, "Codice:");
    NuovoEdit(p, DSMain, "IdStato", c2, y, 50, "Stato conto:");
    Descrizione(p, "_DsStato", c2 + 56, y, 200);
    NuovoEdit(p, DSMain, "RagioneSociale", c1, y += 30, 300, "Ragione sociale:");
    NuovoEdit(p, DSMain, "DatiAggiuntivi", c1, y += 30, 300, "Dati aggiuntivi:");
    NuovoEdit(p, DSMain, "Indirizzo", c1, y += 30, 300, "Indirizzo:");
    NuovoEdit(p, DSMain, "Indirizzo2", c1, y += 30, 300, nullptr);
    NuovoEdit(p, DSMain, "IdCap", c1, y += 30, 60, "Cap / Località:");
    NuovoEdit(p, DSMain, "Localita", c1 + 66, y, 234, nullptr);
    NuovoEdit(p, DSMain, "IdProvincia", c1 + 306, y, 40, nullptr);
    NuovoEdit(p, DSMain, "IdNazione", c1, y += 30, 50, "Nazione / ISO:");
    Descrizione(p, "_DsNazione", c1 + 56, y, 190);
    NuovoEdit(p, DSMain, "IdIso", c1 + 252, y, 40, nullptr);
    NuovoEdit(p, DSMain, "PartitaIVA", c1, y += 30, 200, "Partita Iva:");
    NuovoEdit(p, DSMain, "CodiceFiscale", c1, y += 30, 200, "Codice fiscale:");
    NuovoEdit(p, DSMain, "IdContoAlter", c2, 40, 90, "Conto alternativo:");
    Descrizione(p, "_DsContoAlter", c2 + 96, 40, 220);
    NuovoEdit(p, DSMain, "IdMastro", c2, 70, 90, "Mastro:");
    Descrizione(p, "_DsMastro", c2 + 96, 70, 220);
    NuovoEdit(p, DSMain, "DataCreazione", c2, 100, 100, "Data creazione:")->SetReadOnly(true);
    NuovoEdit(p, DSMain, "DataObsoleto", c2, 130, 100, "Data obsolescenza:");
    // The check box does not enter the Edit map. It stores "1" or "0", and RecordMostrato compares
    // the same field with 1 to decide how the birth data behave.
    auto *privato = new TKDBCheckBox(p);
    privato->setObjectName(QStringLiteral("cbFlPrivato"));
    privato->setText(QStringLiteral("Privato"));
    privato->SetDataSource(DSMain);
    privato->SetDataField(QStringLiteral("FlPrivato"));
    privato->SetValueChecked(QStringLiteral("1"));
    privato->SetValueUnchecked(QStringLiteral("0"));
    privato->setGeometry(c1, y += 34, 120, 22);
    NuovoEdit(p, DSMain, "LuogoNascita", c1, y += 30, 200, "Luogo di nascita:");
    NuovoEdit(p, DSMain, "IdProvNascita", c1 + 206, y, 40, nullptr);
    NuovoEdit(p, DSMain, "DataNascita", c1, y += 30, 100, "Data di nascita:");
    NuovoEdit(p, DSMain, "Sesso", c1 + 206, y, 30, nullptr);
}

void TFFormConto::CreaPagine(QWidget *&PaginaDestinazioni, const char *Nome, const char *Titolo)
{
    // The order here is the order of the tabs. The destinations page comes in by reference because
    // it is a member of the derived form, with a name and title of its own, yet must stand between
    // shipping and price lists. Called once, before the builders that fill the pages.
    NuovaPagina(tsAnagrafica, "tsAnagrafica", "Anagrafica");
    NuovaPagina(tsContatti, "tsContatti", "Contatti");
    NuovaPagina(tsContabilita, "tsContabilita", "Contabilità");
    NuovaPagina(tsCommerciale, "tsCommerciale", "Commerciale");
    NuovaPagina(tsSpedizione, "tsSpedizione", "Spedizione");
    NuovaPagina(PaginaDestinazioni, Nome, Titolo);
    NuovaPagina(tsListini, "tsListini", "Listini");
    NuovaPagina(tsSaldi, "tsSaldi", "Saldi");
    NuovaPagina(tsArticoli, "tsArticoli", "Articoli");
    NuovaPagina(tsVarianti, "tsVarianti", "Varianti");
    NuovaPagina(tsDatiLirra, "tsDatiLirra", "Dati Lirra");
}

void TFFormConto::CreaPaginaContabilita(const char *EtichettaRiferimento, int xl)
{
    QWidget *p = tsContabilita;
    // xl is handed to NuovoEdit for the label: a long caption needs to start further left than the
    // usual 130 pixels before the edit.
    NuovoEdit(p, DSMain, "IdContoRif", c1, 10, 90, EtichettaRiferimento, xl);
    Descrizione(p, "_DsContoRif", c1 + 96, 10, 300);
    NuovoEdit(p, DSMain, "IdGruppo", c1, 40, 50, "Gruppo società:");
    Descrizione(p, "_DsGruppo", c1 + 56, 40, 300);
    NuovoEdit(p, DSMain, "FlEntePubblico", c1, 70, 30, "Ente pubblico:")->SetReadOnly(true);
}

// Gives back the top of its last row, 70, so a derived form can go on from there with "y += 30".
// The delivery zone shares the first row, so leaving it out does not move the others.
int TFFormConto::CreaPaginaSpedizione(bool ZonaConsegna)
{
    QWidget *p = tsSpedizione;
    int y = 10;
    NuovoEdit(p, DSMain, "IdZona", c1, y, 60, "Zona:");
    Descrizione(p, "_DsZona", c1 + 66, y, 240);
    if (ZonaConsegna) {
        NuovoEdit(p, DSMain, "IdZonaConsegna", c2, y, 60, "Zona di consegna:");
        Descrizione(p, "_DsZonaConsegna", c2 + 66, y, 240);
    }
    NuovoEdit(p, DSMain, "IdSpedizione1", c1, y += 30, 60, "Spedizioniere 1:");
    Descrizione(p, "_DsSpedizione1", c1 + 66, y, 240);
    NuovoEdit(p, DSMain, "IdSpedizione2", c2, y, 60, "Spedizioniere 2:");
    Descrizione(p, "_DsSpedizione2", c2 + 66, y, 240);
    NuovoEdit(p, DSMain, "IdPorto", c1, y += 30, 60, "Porto:");
    Descrizione(p, "_DsPorto", c1 + 66, y, 240);
    NuovoEdit(p, DSMain, "IdTipoTrasporto", c2, y, 60, "Tipo trasporto:");
    Descrizione(p, "_DsTipoTrasporto", c2 + 66, y, 240);
    return y;
}

void TFFormConto::CreaPaginaContatti(TColonne ColonneContatti, TColonne ColonneRecapiti)
{
    QWidget *p = tsContatti;
    int y = 10;
    NuovoEdit(p, DSMain, "Telefono1", c1, y, 200, "Telefono:");
    NuovoEdit(p, DSMain, "Telefono2", c2, y, 200, "Telefono (2):");
    NuovoEdit(p, DSMain, "TelCellulare", c1, y += 30, 200, "Cellulare:");
    NuovoEdit(p, DSMain, "TelFax", c2, y, 200, "Fax:");
    NuovoEdit(p, DSMain, "Telex", c1, y += 30, 200, "Telex:");
    NuovoEdit(p, DSMain, "EMail", c2, y, 260, "E-mail:");
    NuovoEdit(p, DSMain, "IndirizzoWEB", c1, y += 30, 260, "Sito web:");
    NuovoEdit(p, DSMain, "Referente", c2, y, 260, "Referente:");
    // The four rows above stand at 10, 40, 70 and 100, so the inner pages begin at 140. Both grids
    // get their columns from the derived form; the datasets behind them are the base's.
    pcContatti = new TKPageControl(p);
    pcContatti->setObjectName(QStringLiteral("pcContatti"));
    pcContatti->setGeometry(8, 140, 820, 320);
    tsSubContatti = new QWidget();
    tsSubContatti->setObjectName(QStringLiteral("tsSubContatti"));
    pcContatti->addTab(tsSubContatti, QStringLiteral("Contatti"));
    tsRecapiti = new QWidget();
    tsRecapiti->setObjectName(QStringLiteral("tsRecapiti"));
    pcContatti->addTab(tsRecapiti, QStringLiteral("Recapiti eMail/Fax"));
    Griglia(tsSubContatti, "grContatti", dsContatti, ColonneContatti, 4, 4, 690, 270);
    btManContatti = Pulsante(tsSubContatti, "btManContatti", QStringLiteral("&Manutenzione"), 700, 4);
    Griglia(tsRecapiti, "grRecapiti", dsIDMCliFor, ColonneRecapiti, 4, 4, 690, 270);
    btManRecapiti = Pulsante(tsRecapiti, "btManRecapiti", QStringLiteral("&Manutenzione"), 700, 4);
}

// Rows at 10, 40 and 70, the last returned for the derived form to continue. Descrizione makes no
// label, so the bank's and the agency's codes get theirs from Etichetta.
int TFFormConto::CreaCommercialeTesta()
{
    QWidget *p = tsCommerciale;
    int y = 10;
    NuovoEdit(p, DSMain, "IdLingua", c1, y, 50, "Lingua:");
    Descrizione(p, "_DsLingua", c1 + 56, y, 240);
    NuovoEdit(p, DSMain, "IdPagamento", c2, y, 60, "Pagamento:");
    Descrizione(p, "_DsPagamento", c2 + 66, y, 240);
    NuovoEdit(p, DSMain, "IdBanca", c1, y += 30, 70, "Banca:");
    Descrizione(p, "_DsBanca", c1 + 76, y, 160);
    Etichetta(p, "lABI", QStringLiteral("ABI:"), c1 + 242, y);
    Descrizione(p, "_ABI", c1 + 272, y, 56);
    NuovoEdit(p, DSMain, "IdEsclusione", c2, y, 60, "Esclusione:");
    Descrizione(p, "_DsEsclusione", c2 + 66, y, 240);
    NuovoEdit(p, DSMain, "IdAgenzia", c1, y += 30, 70, "Agenzia:");
    Descrizione(p, "_DsAgenzia", c1 + 76, y, 160);
    Etichetta(p, "lCAB", QStringLiteral("CAB:"), c1 + 242, y);
    Descrizione(p, "_CAB", c1 + 272, y, 56);
    NuovoEdit(p, DSMain, "IdDivisa", c2, y, 60, "Divisa:");
    Descrizione(p, "_DsDivisa", c2 + 66, y, 240);
    return y;
}

void TFFormConto::CreaCommercialeSconti(int &y)
{
    QWidget *p = tsCommerciale;
    // The discounts, hidden with the rest of the prices from a user who may not see them.
    QLabel *sconti = Etichetta(p, "lSconti", QStringLiteral("[ Sconti ]"), 12, 166);
    // Tag 1 marks what shows prices or discounts. InitForm hides the widgets so marked from a user
    // without the price right, so a new price widget needs the tag too.
    sconti->setProperty("Tag", 1);
    for (int i = 1; i <= 5; ++i) {
        // The name is built in a temporary that lives until the end of the statement; NuovoEdit
        // copies it into a QString before that. The edits are 56 wide and 62 apart, so the fifth
        // starts at c1 + 248. Only the first of each row has a label.
        NuovoEdit(p, DSMain, QStringLiteral("Sconto%1").arg(i).toLatin1().constData(), c1 + (i - 1) * 62, 190, 56,
                  i == 1 ? "Sconti di testa:" : nullptr)
            ->setProperty("Tag", 1);
        NuovoEdit(p, DSMain, QStringLiteral("ScontoRigo%1").arg(i).toLatin1().constData(), c1 + (i - 1) * 62, 220,
                  56, i == 1 ? "Sconti di rigo:" : nullptr)
            ->setProperty("Tag", 1);
    }
    for (const char *l : {"lSconto1", "lScontoRigo1"})
        if (QWidget *w = p->findChild<QWidget *>(QLatin1String(l)))
            w->setProperty("Tag", 1);
    // The discounts end at a fixed height, so the value received in y is not used. The caller gets
    // back 290, the row of the fixed payment day.
    y = 260;
    NuovoEdit(p, DSMain, "GiornoEsclAgosto", c1, y, 40, "Giorno escl. agosto:");
    NuovoEdit(p, DSMain, "GiornoEsclDicembre", c2, y, 40, "Giorno escl. dicembre:", c2 - 150);
    NuovoEdit(p, DSMain, "GiornoFissoPag", c1, y += 30, 40, "Giorno fisso pag.:");
}

void TFFormConto::CreaPaginaListini()
{
    // The order of the three inner pages matters: CambioPagina reads the category discounts at
    // index 1 and the bracket discounts at index 2.
    pcListini = new TKPageControl(tsListini);
    pcListini->setObjectName(QStringLiteral("pcListini"));
    pcListini->setGeometry(4, 4, 820, 220);
    const auto sottopagina = [this](const char *nome, const char *titolo) {
        auto *w = new QWidget();
        w->setObjectName(QLatin1String(nome));
        pcListini->addTab(w, QString::fromUtf8(titolo));
        return w;
    };
    Griglia(sottopagina("tsListiniCF", "Listini"), "grListini", dsListini,
            {{"IdProdotto", "Prodotto"}, {"DataValidita", "Validità"}, {"DataFine", "Fine"}, {"Prezzo", "Prezzo"},
             {"Sconto1", "Sc. 1"}, {"Sconto2", "Sc. 2"}, {"Sconto3", "Sc. 3"}, {"Sconto4", "Sc. 4"}, {"Sconto5", "Sc. 5"}},
            2, 2, 800, 180);
    Griglia(sottopagina("tsScontiCM", "Sconti categoria"), "grScontiCM", dsScontiCM,
            {{"IdCategoriaP", "Categoria"}, {"DsCategoriaP", "Descrizione"}, {"DataV", "Validità"},
             {"DataFine", "Fine"}, {"Sconto1", "Sc. 1"}, {"Sconto2", "Sc. 2"}, {"Sconto3", "Sc. 3"},
             {"Sconto4", "Sc. 4"}, {"Sconto5", "Sc. 5"}},
            2, 2, 800, 180);
    Griglia(sottopagina("tsScontiSI", "Sconti per scaglione"), "grScontiSI", dsScontiSI,
            {{"IdDivisa", "Divisa"}, {"SiglaDivisa", "Sigla"}, {"DataV", "Validità"}, {"DataFine", "Fine"},
             {"ScaglioneDa", "Da"}, {"ScaglioneA", "A"}, {"Sconto1", "Sc. 1"}, {"Sconto2", "Sc. 2"},
             {"Sconto3", "Sc. 3"}, {"Sconto4", "Sc. 4"}, {"Sconto5", "Sc. 5"}},
            2, 2, 800, 180);
    // Stays empty until CambioPagina writes the code and the description of the contract found.
    lContratto = new QLabel(tsListini);
    lContratto->setObjectName(QStringLiteral("lContratto"));
    lContratto->setGeometry(8, 232, 600, 20);
    Griglia(tsListini, "grContratti", dsContratti,
            {{"_Codice", "Codice"}, {"_Descrizione", "Descrizione"}, {"DataInizio", "Inizio"}, {"DataFine", "Fine"},
             {"_Prezzo", "Prezzo"}, {"_Sconto1", "Sc. 1"}, {"_Sconto2", "Sc. 2"}, {"_Sconto3", "Sc. 3"},
             {"_Sconto4", "Sc. 4"}, {"_Sconto5", "Sc. 5"}, {"_Provvigione", "Provv."}, {"Quantita", "Quantità"}},
            4, 256, 820, 200);
}

void TFFormConto::CreaPaginaSaldi(int y)
{
    QWidget *p = tsSaldi;
    Griglia(p, "grSaldi", dsLkSaldi,
            {{"Esercizio", "Esercizio"}, {"DareApertura", "Dare ap."}, {"AvereApertura", "Avere ap."},
             {"DareCorrente", "Dare"}, {"AvereCorrente", "Avere"}, {"SaldoCorrente", "Saldo"}},
            4, 4, 560, 150);
    Griglia(p, "grDatiIva", dsDatiIva,
            {{"Anno", "Anno"}, {"NumDocumenti", "Documenti"}, {"Imponibile", "Imponibile"}, {"Iva", "Iva"},
             {"Esenti", "Esenti"}, {"NonImponibile", "Non imp."}},
            4, 160, 560, 140);
    // Adds one amount and moves y down by 26 for the next. The label is the one NuovoEdit has just
    // made, found by name and handed back through l; the hand cursor shows that it can be clicked,
    // and CollegaEventi attaches the click.
    const auto saldo = [&](const char *campo, const char *etichetta, TKLabel **l) {
        NuovoEdit(p, dsSaldi, campo, c1, y, 120, etichetta)->SetReadOnly(true);
        if (l) {
            *l = p->findChild<TKLabel *>(QStringLiteral("l") + QLatin1String(campo));
            if (*l)
                (*l)->setCursor(Qt::PointingHandCursor);
        }
        y += 26;
    };
    saldo("MonteOrdini", "Ordini in corso:", &lOrdini);
    saldo("DaFatturare", "Totale da fatturare:", &lDaFatturare);
    saldo("Fatturato", "Fatturato:", &lFatturato);
    saldo("Scoperto", "Scoperto:", &lScoperto);
    btAggiorna = Pulsante(p, "btAggiorna", QStringLiteral("&Aggiorna"), 580, 4);
    btDettaglio = Pulsante(p, "btDettaglio", QStringLiteral("&Dettaglio"), 580, 36);
}

void TFFormConto::CreaPagineArticoli(const char *TitoloVariante)
{
    Griglia(tsArticoli, "grProdotti", dsProdotti,
            {{"IdProdotto", "Prodotto"}, {"DsProdotto", "Descrizione"}, {"DsCodProdotto", "Codice alternativo"}},
            4, 4, 800, 450);
    auto *g = Griglia(tsVarianti, "grVarianti", dsVarianti,
                      {{"IdVariante", "Variante"}, {"DsVariante", "Descrizione"}, {"IdVarianteCF", ""}}, 4, 4, 800,
                      450);
    // The width was already chosen from the empty title, so this column keeps 90 whatever its
    // title says.
    g->Columns().Colonna(2).Title = QString::fromUtf8(TitoloVariante);
}

// Adds a condition to the search of one page edit, and does nothing when the form lacks that edit.
// The filter is computed at each search, so it can depend on the current record.
void TFFormConto::CondizioneRicerca(const char *Campo, std::function<QString()> Filtro)
{
    if (TKDBEdit *e = Edit.value(QLatin1String(Campo)))
        e->OnRicerca = [filtro = std::move(Filtro)](QObject *, QString &where) {
            where += (where.trimmed().isEmpty() ? QString() : QStringLiteral(" AND")) + filtro();
        };
}

void TFFormConto::CollegaEventi()
{
    // Copied into a local so that the handler of new contacts can hold its own value.
    const QString tp = FImpostazioni.TipoConto;
    spDimW->move(972, 546);
    ActiveControl = Edit.value(QStringLiteral("IdConto"));

    connect(btManContatti, &QPushButton::clicked, this, [this] {
        ProteggiEvento([this] { Manutenzione(QStringLiteral("_WLRA0075F;") + FImpostazioni.TipoConto + Codice()); });
    });
    connect(btManRecapiti, &QPushButton::clicked, this, [this] {
        ProteggiEvento([this] {
            // Here a semicolon separates the account type from the code, unlike the contacts'
            // command above.
            Manutenzione(QStringLiteral("_WLRA0067F;") + FImpostazioni.TipoConto + QLatin1Char(';') + Codice());
        });
    });
    connect(btAggiorna, &QPushButton::clicked, this, [this] { ProteggiEvento([this] { AggiornaSaldi(); }); });
    connect(btDettaglio, &QPushButton::clicked, this,
            [this] { ProteggiEvento([this] { ApriAnalisiSaldi(true, true, true, true); }); });
    for (TKLabel *l : {lOrdini, lDaFatturare, lFatturato, lScoperto})
        if (l)
            l->OnClick = [this](TKLabel *l) {
                // The label clicked is compared with each of the four, so exactly one switch is
                // true: a click on lFatturato passes false, false, true, false. The "Dettaglio"
                // button passes true four times.
                ProteggiEvento([&] { ApriAnalisiSaldi(l == lOrdini, l == lDaFatturare, l == lFatturato, l == lScoperto); });
            };
    // The three page controls share one handler because the datasets to keep open depend on the
    // outer page and on the inner one.
    pcMain->OnChange = [this](TKPageControl *) { ProteggiEvento([this] { CambioPagina(); }); };
    pcContatti->OnChange = [this](TKPageControl *) { ProteggiEvento([this] { CambioPagina(); }); };
    pcListini->OnChange = [this](TKPageControl *) { ProteggiEvento([this] { CambioPagina(); }); };

    // The code's search, applied to the form, reopens the table on its selection.
    for (TKDBEdit *e : {findChild<TKDBEdit *>(QStringLiteral("eIdContoH")), Edit.value(QStringLiteral("IdConto"))}) {
        if (!e)
            continue;
        e->OnApplicaFiltroRicerca = [this](QObject *, const QString &sql, const QString &ordine) {
            ProteggiEvento([&] { ApplicaRicerca(sql, ordine); });
        };
    }
    // The postal code's search: the codes typed, locality and province taken with the code; the
    // postal-code rule waits until the window is closed.
    if (TKDBEdit *cap = Edit.value(QStringLiteral("IdCap"))) {
        cap->Ricerca()->Descrittore = QStringLiteral("Cap");
        cap->Ricerca()->Tipo = trLookUp;
        // Each pair joins a field of the record with one of the search, so choosing a postal code
        // writes three fields together.
        cap->Ricerca()->SetAssocCampi({QStringLiteral("IdCap=IdCap"), QStringLiteral("Localita=Localita"),
                                       QStringLiteral("IdProvincia=IdProvincia")});
        cap->OnRicerca = [this, cap](QObject *, QString &where) {
            // The flag is raised when the search opens and must be lowered both on a choice and on
            // a cancel; left up, it would keep the postal-code rule waiting after the window is
            // gone.
            FRegole->RicercaCapInCorso = true;
            const QString testo = cap->text().trimmed();
            if (!testo.isEmpty())
                where += (where.trimmed().isEmpty() ? QString() : QStringLiteral(" AND")) +
                         QStringLiteral(" Cap.IdCap = ") + QuotedStrN(testo);
        };
        cap->OnEndRicerca = [this](QObject *) { FRegole->RicercaCapInCorso = false; };
        cap->OnCancelRicerca = [this](QObject *) { FRegole->RicercaCapInCorso = false; };
    }
    // The other coded edits search their code tables; the agencies are the record's bank's, the
    // master accounts the kinds of the registry's accounts.
    const QHash<QString, QString> ricerche = RicercheCodici(FImpostazioni);
    for (auto it = ricerche.cbegin(); it != ricerche.cend(); ++it) {
        TKDBEdit *e = Edit.value(it.key());
        // The postal code is skipped because its search was set up above, with its own associated
        // fields. Codes whose edit is not on this form are skipped too.
        if (!e || it.key() == QLatin1String("IdCap"))
            continue;
        e->Ricerca()->Descrittore = it.value();
        e->Ricerca()->Tipo = trLookUp;
    }
    CondizioneRicerca("IdAgenzia", [this] { return FiltroRicercaAgenzie(FRegole->Intero(QStringLiteral("IdBanca"))); });
    CondizioneRicerca("IdMastro", [this] { return FiltroRicercaMastri(FImpostazioni); });
    // The field handlers are put back at each opening, when the fields can be found by name.
    TMain->AfterOpen = [this](TDataSet *) { CollegaCampi(); };
    // End dates from 31 December 2100 mean no end.
    for (TDataSet *ds : std::initializer_list<TDataSet *>{lkListini, qScontiCM, qScontiSI, QContratti}) {
        // An AfterOpen already installed is kept and called first. Both the dataset and the old
        // handler are captured by value, since the loop variables are gone when the event runs.
        auto base = ds->AfterOpen;
        ds->AfterOpen = [ds, base](TDataSet *d) {
            if (base)
                base(d);
            if (TField *f = ds->FindField(QStringLiteral("DataFine")))
                f->OnGetText = [](TField *c, QString &testo, bool) {
                    // Only the text is blanked; the date in the field stays, so filters and
                    // comparisons still see the far date.
                    testo = !c->IsNull() && DataFineAperta(c->AsFloat()) ? QString() : c->AsString();
                };
        };
    }
    // From here TMain's events lead to the methods below. An exception raised in a Before event
    // stops the operation, which is how the rules refuse a save.
    TMain->OnNewRecord = [this](TDataSet *) { NuovoConto(); };
    TMain->BeforePost = [this](TDataSet *) { PrimaDelSalvataggio(); };
    TMain->AfterPost = [this](TDataSet *) { DopoIlSalvataggio(); };
    TMain->AfterScroll = [this](TDataSet *) { RecordMostrato(); };
    // Accounts are not deleted from this form: the exception comes before anything is removed and
    // carries the message of the settings.
    TMain->BeforeDelete = [this](TDataSet *) { throw EXError(FImpostazioni.MessaggioEliminazione); };
    TMain->AfterEdit = [this](TDataSet *) {
        SaldiInModifica();
        if (FrameDatiCFP && !FrameDatiCFP->GestioneDati(1, FImpostazioni.TipoConto, Codice(), 0))
            throw EAbort();
    };
    TMain->BeforeCancel = [this](TDataSet *) {
        // The CRM card is asked first. If it refuses, the cancel stops and the pending balances
        // row is still there; only then are the balances given up.
        if (FrameDatiCFP && !FrameDatiCFP->GestioneDati(3, FImpostazioni.TipoConto, Codice(), 0))
            throw EAbort();
        SaldiAnnullati();
    };
    TMain->AfterCancel = [this](TDataSet *) {
        // Cleared so that a later save of an existing account does not open another insert, as
        // DopoIlSalvataggio does after a new one.
        InInserimento = false;
        RecordMostrato();
    };
    TMain->OnPostError = [this](TDataSet *, const std::exception &e, TDataAction &azione) {
        TXDatabase *db = TMain->Database();
        // Only a duplicate key under automatic numbering is handled; in the other cases the action
        // is left as received and the error follows its course. It covers two users who were given
        // the same next code.
        if (!CalcolaCodice() || !db || !db->IsDuplicateKeyError(e))
            return;
        const QString nuovo = Duplicato.CodiceDaRitentare(Codice());
        if (nuovo.isEmpty())
            return;
        // The flags are up only while the code is written: FFormScrive keeps the field handlers
        // from treating it as typed, and the rules are told that it is automatic. Without them the
        // new code would go through the checks meant for the user's input.
        FRegole->ImpostoCodiceAutomatico = true;
        FFormScrive = true;
        TMain->FieldByName(QStringLiteral("IdConto"))->SetAsString(nuovo);
        FFormScrive = false;
        FRegole->ImpostoCodiceAutomatico = false;
        Duplicato.ImpostoCodiceAutomatico = false;
        // The balances row waiting to be stored takes the same code before TMain's post is tried
        // again.
        SaldiNuovoCodice(nuovo);
        azione = daRetry;
    };
    DSMain->OnStateChange = [this, base = DSMain->OnStateChange](TDataSource *s) {
        if (base)
            base(s);
        ProteggiEvento([this] {
            // Once an edit or insert has ended, the form goes back to the first page. The former
            // handler of the data source is kept and runs before this one.
            if (TMain->State() != dsEdit && TMain->State() != dsInsert)
                pcMain->setCurrentWidget(tsAnagrafica);
            AbilitaPulsanti();
        });
    };
    dsSaldi->OnDataChange = [this](TDataSource *, TField *) { AggiornaEtichetteSaldi(); };
    TRSContatti->OnNewRecord = [this, tp](TDataSet *ds) {
        const QString conto = Codice();
        // The next number is the highest stored for this account plus one: with 4 in the table it
        // is 5, and with no contacts the null reads as 0 and gives 1. The key is set here, so the
        // user does not type it.
        const QVariant max = DittaConto() ? DittaConto()->ValoreSQL(QStringLiteral("SELECT MAX (Progressivo) AS Progressivo\nFROM "
                                                                       "Contatti\nWHERE IdContoTp = ") +
                                                        QuotedStrN(tp) + QStringLiteral(" AND IdConto = ") +
                                                        QuotedStrN(conto))
                                     : QVariant();
        ds->FieldByName(QStringLiteral("Progressivo"))->SetAsInteger(max.toInt() + 1);
        ds->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(tp);
        ds->FieldByName(QStringLiteral("IdConto"))->SetAsString(conto);
        if (TField *f = ds->FindField(QStringLiteral("DataCreazione")))
            f->SetAsFloat(std::floor(UtenteCorrente().Data));
    };
}

// Gives an empty string when the table is closed or lacks the field, so callers need no test
// before using it in a text or a condition.
QString TFFormConto::Codice() const
{
    TField *f = TMain->Active() ? TMain->FindField(QStringLiteral("IdConto")) : nullptr;
    return f ? f->AsString() : QString();
}

// A missing module, user row, field or value each give 0. The callers read 0 as "not allowed", so
// an unknown user sees less, not more.
int TFFormConto::ImpostazioneUtente(const char *Campo) const
{
    TDMIXCOM *m = DMIXCOM();
    TXMemTable *u = m ? m->lkUtenteAttivo() : nullptr;
    TField *f = u && u->Active() ? u->FindField(QLatin1String(Campo)) : nullptr;
    return f && !f->IsNull() ? f->AsInteger() : 0;
}

void TFFormConto::FiltroUtente() { TMain->XFiltro().MaxRecord = FParametri.MaxRecZoom; }

// The order counts. The parameters come first, then the user's filter that depends on them, then
// the rules that receive both; the CRM card is made before the base class finishes the creation,
// and TMain is opened near the end, when the counter is ready.
void TFFormConto::FormCreate()
{
    FParametri = LeggiParametriConto(FImpostazioni);
    FiltroUtente();
    // The edit is looked up each time the environment asks for it, rather than once here. The
    // environment is made before the rules because their constructor receives a reference to it.
    FAmbiente = std::make_unique<TAmbienteFormConto>([this] { return Edit.value(QStringLiteral("IdCap")); },
                                                     FImpostazioni.ControllaDestinazione);
    FRegole = std::make_unique<TXRegoleConto>(FImpostazioni, FParametri, *TMain, DittaConto(), *FAmbiente);

    // The CRM card of the account.
    try {
        FrameDatiCFP = TXFrame::CreateFrame<TFFrameDatiCFP>(tsDatiLirra);
        FrameDatiCFP->setGeometry(tsDatiLirra->rect());
        FrameDatiCFP->InitForm3(this);
    } catch (const std::exception &) {
        // The form works without its CRM card: the pointer is null and each use of it below tests
        // that first.
        FrameDatiCFP = nullptr;
    }

    TFDBChild::FormCreate();

    PagineUtente();
    pcContatti->setCurrentWidget(tsSubContatti);
    // Variants are shown only if the company's configuration manages them; without a
    // configuration, or without the setting, the tab is hidden. The refresh button below follows
    // the same pattern.
    pcMain->setTabVisible(pcMain->indexOf(tsVarianti),
                          ConfigDitta && ConfigDitta->GetConfigVar(QStringLiteral("SVVA"), QStringLiteral("01"),
                                                                    QStringLiteral("FlGesVarianti"), 0) != 0);
    btAggiorna->setEnabled(ConfigDitta && ConfigDitta->GetConfigVar(QStringLiteral("BBAS"), QStringLiteral("01"),
                                                                     QStringLiteral("FlGesSaldiCliFor"), 0) > 0);
    pcMain->setCurrentWidget(tsAnagrafica);
    InInserimento = false;
    // Taken after FiltroUtente, so it contains the agent's restriction where there is one.
    // Searches and positioning pass it along as the condition to keep, hence it must be read
    // before any of them changes the filter.
    vFiltroBase = TMain->XFiltro().Where;
    // Only the value 1 gives the price right. InitForm uses the result to show or hide price lists
    // and discounts.
    VisPrezziMaga = ImpostazioneUtente(("FlListini" + FImpostazioni.SuffissoUtente).toLatin1().constData()) == 1;

    // The counter and the switch are fixed now.
    TDataSet *configurazioni = DMIBase ? DMIBase->DataSet(QStringLiteral("lkConfigurazioni")) : nullptr;
    // Until this object exists CalcolaCodice answers false and AssegnaCodice gives no code.
    // Without DMIBase the counter is made with no query and with numbering off.
    FContatore = std::make_unique<TXContatoreConti>(
        DMIBase ? DMIBase->Query(QStringLiteral("QTmp")) : nullptr, GetChiaveContatore(),
        DMIBase && NumerazioneContiAttiva(TNumerazioneConti::TipoCodificaIntero, TMain->IsEsterna(), configurazioni));
    PrimoControllo = Edit.value(QStringLiteral("IdConto"));
    if (!TMain->Active())
        TMain->Open();

    // The code's search moves the form to the account chosen, whatever the dictionary says of the
    // code: a lookup there is refused while browsing and, while editing, would write over the
    // record's key. The edits read the dictionary first, so that a later reading cannot undo it.
    for (TKDBEdit *e : {findChild<TKDBEdit *>(QStringLiteral("eIdContoH")), Edit.value(QStringLiteral("IdConto"))}) {
        if (!e)
            continue;
        e->EseguiLoaded();
        e->Ricerca()->Tipo = trPosizione;
        // Takes the part after the last bar, or the whole text if there is none: "A|B" gives "B",
        // and "A|" gives nothing, in which case the registry's own table is searched.
        if (e->Ricerca()->Descrittore.section(QLatin1Char('|'), -1).isEmpty())
            e->Ricerca()->Descrittore = FImpostazioni.Tabella;
    }
}

// This and the two accessors below tolerate a missing counter, since they can be called before
// FormCreate has made it.
bool TFFormConto::CalcolaCodice() const { return FContatore && FContatore->CalcolaCodice(); }

QString TFFormConto::GetChiaveContatore() { return ChiaveContatoreTabella(TMain->TableName(), QStringLiteral("_CP")); }

qint64 TFFormConto::GetContatoreCodice() { return FContatore ? FContatore->GetContatoreCodice() : 0; }

void TFFormConto::SetContatoreCodice(qint64 n)
{
    if (FContatore)
        FContatore->SetContatoreCodice(n);
}

// Turns the company's number of discounts and the user's price right into what is visible. The
// single edits are set first and the widgets tagged 1 are hidden afterwards, so the missing right
// has the last word.
void TFFormConto::InitForm()
{
    const int numT = ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("BBAS"), QStringLiteral("01"),
                                                             QStringLiteral("FlNumScontiT"), 2)
                                 : 2;
    const int numR = ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("BBAS"), QStringLiteral("01"),
                                                             QStringLiteral("FlNumScontiR"), 2)
                                 : 2;
    pcMain->setTabVisible(pcMain->indexOf(tsSpedizione), true);
    pcMain->setTabVisible(pcMain->indexOf(tsListini), VisPrezziMaga && vLivelloProt < 2);
    // With numT at 2, Sconto1 and Sconto2 are shown and the other three hidden; numR does the same
    // for the row discounts. Both default to 2 without a configuration.
    for (int i = 1; i <= 5; ++i) {
        if (TKDBEdit *e = Edit.value(QStringLiteral("Sconto%1").arg(i)))
            e->setVisible(VisPrezziMaga && numT >= i);
        if (TKDBEdit *e = Edit.value(QStringLiteral("ScontoRigo%1").arg(i)))
            e->setVisible(VisPrezziMaga && numR >= i);
    }
    if (QWidget *w = tsCommerciale->findChild<QWidget *>(QStringLiteral("lSconto1")))
        w->setVisible(VisPrezziMaga && numT >= 1);
    if (QWidget *w = tsCommerciale->findChild<QWidget *>(QStringLiteral("lScontoRigo1")))
        w->setVisible(VisPrezziMaga && numR >= 1);
    if (QWidget *w = tsCommerciale->findChild<QWidget *>(QStringLiteral("lSconti")))
        w->setVisible(VisPrezziMaga && (numT >= 1 || numR >= 1));
    // What shows prices and discounts is tagged 1: hidden from a user who may not see them.
    if (!VisPrezziMaga)
        for (QWidget *w : findChildren<QWidget *>())
            if (w->property("Tag").toInt() == 1)
                w->setVisible(false);
    // The grids' discount columns: the price lists', the category discounts' and the contracts'
    // as many as the row discounts, the bracket discounts' as many as the head discounts.
    const auto colonne = [this](const char *griglia, const QString &prefisso, int quante) {
        auto *g = findChild<TKDBGriglia *>(QLatin1String(griglia));
        if (!g)
            return;
        for (int i = 1; i <= 5; ++i) {
            // Columns are found by field name, prefix plus number, and those a grid does not have
            // are skipped. The contracts' grid needs the prefix "_Sconto" because its columns are
            // the calculated fields.
            const int c = g->Columns().IndiceColonna(prefisso + QString::number(i));
            if (c >= 0)
                g->Columns().Colonna(c).Visible = i <= quante;
        }
        // The grid is told once, after its five columns have been set.
        if (g->Columns().OnCambio)
            g->Columns().OnCambio();
    };
    colonne("grListini", QStringLiteral("Sconto"), numR);
    colonne("grScontiCM", QStringLiteral("Sconto"), numR);
    colonne("grScontiSI", QStringLiteral("Sconto"), numT);
    colonne("grContratti", QStringLiteral("_Sconto"), numR);
    pcMain->setTabVisible(pcMain->indexOf(tsSaldi),
                          ImpostazioneUtente(("FlSaldi" + FImpostazioni.SuffissoUtente).toLatin1().constData()) == 1 &&
                              vLivelloProt < 2);
}

void TFFormConto::PreparaPosizionamento(bool &Posiziona, bool &Posizionato)
{
    // False tells the caller that the form does the positioning itself. The parameter hides the
    // method of the same name, hence the "this->" on the next line.
    Posiziona = false;
    Posizionato = this->Posiziona(RecordCTRLK.Id.toString());
}

bool TFFormConto::Posiziona(const QString &Codice)
{
    const bool trovato = PosizionaConto(*TMain, FImpostazioni, vFiltroBase, Codice);
    // A code not found still leaves the table open; the result tells the caller that the account
    // is not the one asked for.
    if (!trovato)
        TMain->Open();
    return trovato;
}

void TFFormConto::ApplicaRicerca(const QString &TestoRicerca, const QString &OrdineRicerca)
{
    // The search text and order are combined with the base filter and the lookup's record limit,
    // so a search cannot show accounts that the base filter excludes.
    ApplicaFiltroConti(*TMain,
                       FiltroRicercaConti(FImpostazioni, vFiltroBase, TestoRicerca, OrdineRicerca, FParametri.MaxRecZoom),
                       vFiltroBase, FImpostazioni.RicercaSenzaLimite);
}

// ---------------------------------------------------------------------------- fields

void TFFormConto::CollegaCampi()
{
    // A set, so that a field named by several rules gets its handlers once.
    QSet<QString> campi;
    for (const TRegolaCampo &r : FRegole->Regole())
        campi.insert(r.Campo);
    for (const QString &nome : campi) {
        TField *f = TMain->FindField(nome);
        if (!f)
            continue;
        // The name is captured by value because the handler outlives the loop. Values written by
        // the form skip the check, which is meant for the user's input.
        f->OnValidate = [this, nome](TField *) {
            if (FFormScrive)
                return;
            FRegole->Imposta(nome, true);
        };
        f->OnChange = [this, nome](TField *) {
            // The code written by the form changes the shown account as much as the user's.
            if (nome == QLatin1String("IdConto"))
                CodiceCambiato();
            if (FFormScrive)
                return;
            // A rule may write other fields of the record, and their OnChange would start the
            // rules again; the flag stops that. It is lowered on the exception path too, otherwise
            // later typing would pass unchecked.
            FFormScrive = true;
            try {
                FRegole->Cambiato(nome);
            } catch (...) {
                FFormScrive = false;
                throw;
            }
            FFormScrive = false;
            if (nome == QLatin1String("IdStato")) {
                // The obsolescence date can be typed only while the state is 10; RecordMostrato
                // applies the same test when a record is shown.
                if (TKDBEdit *e = Edit.value(QStringLiteral("DataObsoleto")))
                    e->SetReadOnly(FRegole->Intero(QStringLiteral("IdStato")) != 10);
            }
            if (nome == QLatin1String("FlPrivato"))
                RecordMostrato();
        };
    }
}

// Brings the whole form in line with the current record. It runs after a scroll and a cancel, and
// also when the private-person flag changes during an edit, which is why the balances and the CRM
// card are loaded only in browse.
void TFFormConto::RecordMostrato()
{
    // The contracts depend on zone, agent, currency and activity of the record as well as on its
    // code, so they are closed at once; CambioPagina opens them again when the price lists are the
    // page shown.
    QContratti->Close();
    const bool vuoto = !TMain->Active() || TMain->IsEmpty();
    const bool privato = !vuoto && FRegole && FRegole->Intero(QStringLiteral("FlPrivato")) == 1;
    // For a company these fields can still be clicked, but Tab passes over them; for a private
    // person Tab stops there too.
    for (const char *c : {"LuogoNascita", "IdProvNascita", "DataNascita"})
        if (TKDBEdit *e = Edit.value(QLatin1String(c)))
            e->setFocusPolicy(privato ? Qt::StrongFocus : Qt::ClickFocus);
    if (TKDBEdit *e = Edit.value(QStringLiteral("Sesso")))
        e->setEnabled(privato);
    // The empty case is tested first, so the rules are not read when there is no record.
    if (TKDBEdit *e = Edit.value(QStringLiteral("DataObsoleto")))
        e->SetReadOnly(vuoto || FRegole->Intero(QStringLiteral("IdStato")) != 10);
    if (TMain->State() == dsBrowse)
        LeggiSaldi();
    if (!vuoto && TMain->State() == dsBrowse && FrameDatiCFP)
        FrameDatiCFP->GestioneDati(0, FImpostazioni.TipoConto, Codice(), 0);
    PagineDelRecord();
    AbilitaPulsanti();
}

void TFFormConto::PagineDelRecord()
{
    // The first page shows fields of TMain alone. Scrolling there costs no further queries, and
    // the detail data are read when another page is chosen.
    if (pcMain->currentWidget() != tsAnagrafica)
        CambioPagina();
}

void TFFormConto::AggiornaEtichetteSaldi()
{
    // A missing source, a closed or empty table, a missing field and a null each count as zero, so
    // the labels are simply disabled.
    TDataSet *saldi = dsSaldi ? dsSaldi->DataSet() : nullptr;
    const auto diverso = [saldi](const char *campo) {
        TField *f = saldi && saldi->Active() && !saldi->IsEmpty() ? saldi->FindField(QLatin1String(campo)) : nullptr;
        // Amounts are compared with a small tolerance, because sums in floating point rarely
        // return to exactly zero: 0.0000001 counts as nothing, 0.01 as an amount.
        return f && !f->IsNull() && std::fabs(f->AsFloat()) >= 0.0000005;
    };
    bool qualcuno = false;
    const std::pair<TKLabel *, const char *> etichette[] = {
        {lOrdini, "MonteOrdini"}, {lDaFatturare, "DaFatturare"}, {lFatturato, "Fatturato"}, {lScoperto, "Scoperto"}};
    for (const auto &[l, campo] : etichette) {
        const bool si = diverso(campo);
        if (l)
            l->setEnabled(si);
        qualcuno = qualcuno || si;
    }
    // The button opens the analysis on the four amounts together, so one of them is enough to
    // enable it.
    btDettaglio->setEnabled(qualcuno);
}

void TFFormConto::AbilitaPulsanti()
{
    const bool inserimento = TMain->State() == dsInsert;
    const bool browse = TMain->State() == dsBrowse;
    const bool conto = TMain->Active() && !TMain->IsEmpty();
    // Contacts may be maintained while an existing account is being edited, the e-mail and fax
    // addresses only in browse. Neither is possible before a new account is stored. The customer
    // form extends this method and calls it first.
    btManContatti->setEnabled(!inserimento && conto);
    btManRecapiti->setEnabled(browse && conto);
}

void TFFormConto::NuovoConto()
{
    // The code comes first because the steps after it use it: the CRM card is opened on the code
    // just assigned. Setting InInserimento lets DopoIlSalvataggio offer the next empty record.
    AssegnaCodice(true);
    InInserimento = true;
    SaldiNuovoConto();
    if (FrameDatiCFP && !FrameDatiCFP->GestioneDati(1, FImpostazioni.TipoConto, Codice(), 0))
        throw EAbort();
}

void TFFormConto::AssegnaCodice(bool NuovoRecord)
{
    // The defaults, the code and the date are the form's own writing, so the field handlers are
    // held off until the end, also when an exception passes through.
    FFormScrive = true;
    try {
        if (NuovoRecord)
            FRegole->NuovoRecord();
        const QString codice = FContatore ? FContatore->ProssimoCodice() : QString();
        // An empty answer means no automatic numbering: the field is left alone for the user to
        // fill in.
        if (!codice.isEmpty())
            TMain->FieldByName(QStringLiteral("IdConto"))->SetAsString(codice);
        if (TField *f = TMain->FindField(QStringLiteral("DataCreazione")))
            f->SetAsFloat(std::floor(FParametri.DataLavoro));
    } catch (...) {
        FFormScrive = false;
        throw;
    }
    FFormScrive = false;
}

void TFFormConto::PrimaDelSalvataggio()
{
    // The checks run first. If one raises, the post stops here and the balances row has not been
    // touched.
    FRegole->ControlliSalvataggio();
    SaldiPrimaDelSalvataggio();
}

void TFFormConto::DopoIlSalvataggio()
{
    // Read once, before the steps below, which all refer to the code just stored. The counter is
    // told first, then the balances are posted under that code.
    const QString codice = Codice();
    if (FContatore)
        FContatore->RegistraCodiceSalvato(codice);
    SaldiDopoIlSalvataggio(codice);
    if (CalcolaCodice()) {
        const QString messaggio = Duplicato.MessaggioCodiceFinale(FImpostazioni.NomeConto, codice);
        // Empty when there is nothing to say. The message matters after a retry, when the code
        // stored is not the one the user saw while typing.
        if (!messaggio.isEmpty())
            MostraInformazione(messaggio);
    }
    // A false answer from the card ends the method here, before the next insert is prepared.
    if (FrameDatiCFP && !FrameDatiCFP->GestioneDati(4, FImpostazioni.TipoConto, codice, 0))
        return;
    if (InInserimento) {
        InInserimento = false;
        // The next insert waits for the event loop, because TMain is still inside its post. By
        // then the form may be gone, closed or busy with another state; the guarded pointer and
        // the two tests cover those cases.
        QPointer<TFFormConto> io(this);
        QTimer::singleShot(0, this, [io] {
            if (io && !io->IsClosed && io->TMain->State() == dsBrowse)
                ProteggiEvento([&] { io->TMain->Append(); });
        });
    }
}

// ---------------------------------------------------------------------------- pages

void TFFormConto::CambioPagina()
{
    // Keeps open only what the visible page needs. First the page is given its name, then the
    // datasets belonging to it are collected, the others closed, and finally those of the page are
    // opened on the current account. The first page has no name in the table, so nothing is
    // collected for it.
    QWidget *attiva = pcMain->currentWidget();
    const QString tp = FImpostazioni.TipoConto;
    const QString conto = TMain->Active() && !TMain->IsEmpty() ? Codice() : QString();
    // The origins of a supplier are its destinations.
    const QHash<QWidget *, QString> nomi = {{tsListini, QStringLiteral("Listini")}, {tsSaldi, QStringLiteral("Saldi")},
                                            {PaginaDestinazioni(), QStringLiteral("Destinazioni")},
                                            {tsArticoli, QStringLiteral("Articoli")},
                                            {tsVarianti, QStringLiteral("Varianti")},
                                            {tsContatti, QStringLiteral("Contatti")}};
    const QString pagina = nomi.value(attiva);
    QStringList tenuti;
    for (const TPaginaConto &p : PagineConto())
        if (p.Pagina == pagina)
            tenuti << p.Riletti << p.Aperti;
    // The two discount queries belong to inner pages and are opened further down, so they are
    // added here by hand; otherwise each change of inner page would close them.
    if (pagina == QLatin1String("Listini"))
        tenuti << QStringLiteral("qScontiCM") << QStringLiteral("qScontiSI");
    // Contacts being edited are not closed, since closing would lose what the user has typed.
    for (const QString &nome : DatasetPagine())
        if (!tenuti.contains(nome))
            if (auto *ds = findChild<TDataSet *>(nome))
                if (ds != TRSContatti || TRSContatti->State() == dsBrowse)
                    ds->Close();
    // With no account the unneeded datasets have been closed and there is nothing to open.
    if (conto.isEmpty())
        return;
    // Riletti are read again at each visit, because their data may have changed or belong to
    // another account; Aperti are opened only if closed.
    for (const TPaginaConto &p : PagineConto()) {
        if (p.Pagina != pagina)
            continue;
        for (const QString &nome : p.Riletti) {
            if (nome == QLatin1String("lkListini") && !RileggiListini) {
                // The price lists are normally read again, but with RileggiListini off an open
                // query is kept as it is.
                ApriSuConto(lkListini, tp, conto, false);
            } else if (nome == QLatin1String("QContratti")) {
                try {
                    QContratti->Close();
                    const auto par = [this](const char *n, const QVariant &v) {
                        // A parameter missing from the SQL is skipped, so the query can drop one
                        // without breaking this code.
                        if (TParam *x = QContratti->ParamByName(QLatin1String(n)))
                            x->SetValue(v);
                    };
                    par("IdConto", conto);
                    // The contracts know one agent, and the account's first agent is the one
                    // compared.
                    par("IdAgente", FRegole->Testo(QStringLiteral("IdAgente1")));
                    par("IdDivisa", FRegole->Testo(QStringLiteral("IdDivisa")));
                    // The user's date without its time, because validity dates are compared by
                    // whole days: with a time, a contract ending today would already be left out.
                    if (TParam *x = QContratti->ParamByName(QStringLiteral("Data")))
                        x->SetAsDateTime(std::floor(UtenteCorrente().Data));
                    par("IdZona", FRegole->Testo(QStringLiteral("IdZona")));
                    par("IdAttivita", FRegole->Testo(QStringLiteral("IdAttivita")));
                    QContratti->Open();
                    // Shows the head of the first row alone, for example "12 - Listino base"; the
                    // grid below may hold rows of further contracts.
                    lContratto->setText(QContratti->IsEmpty()
                                            ? QString()
                                            : QContratti->FieldByName(QStringLiteral("IdContratto"))->AsString() +
                                                  QStringLiteral(" - ") +
                                                  QContratti->FieldByName(QStringLiteral("DsContratto"))->AsString());
                } catch (const std::exception &) {
                    QContratti->Close();
                }
            } else if (nome == QLatin1String("TRSContatti")) {
                // An open table in edit or insert is left alone; one that is closed goes on to be
                // opened.
                if (TRSContatti->State() != dsBrowse && TRSContatti->Active())
                    continue;
                try {
                    TRSContatti->Close();
                    TRSContatti->XFiltro().Where = QStringLiteral("IdContoTp = ") + QuotedStrN(tp) +
                                                   QStringLiteral(" AND IdConto = ") + QuotedStrN(conto);
                    TRSContatti->XFiltro().Active = true;
                    // Contacts follow the account's own permissions: read-only when the account
                    // is, and deletable only where the account would be. Both are set while the
                    // table is closed.
                    TRSContatti->SetReadOnly(TMain->ReadOnly());
                    TRSContatti->CanDelete = TMain->CanDelete;
                    TRSContatti->Open();
                } catch (const std::exception &) {
                    TRSContatti->Close();
                }
            } else if (auto *ds = findChild<TDataSet *>(nome)) {
                // A user who may not see the delivery addresses does not load them either.
                if (nome == QLatin1String("qIDMCliFor") && !pcContatti->isTabVisible(pcContatti->indexOf(tsRecapiti)))
                    continue;
                ApriSuConto(ds, tp, conto, true);
            }
        }
        for (const QString &nome : p.Aperti)
            if (auto *ds = findChild<TDataSet *>(nome))
                ApriSuConto(ds, tp, conto, false);
    }
    // Reads the discounts of the inner page in view. They are always read again, since the open
    // query may still be on the account shown before.
    if (pagina == QLatin1String("Listini")) {
        if (pcListini->currentIndex() == 1)
            ApriSuConto(qScontiCM, tp, conto, true);
        else if (pcListini->currentIndex() == 2)
            ApriSuConto(qScontiSI, tp, conto, true);
    }
    AbilitaPulsanti();
}

// ---------------------------------------------------------------------------- commands

void TFFormConto::Manutenzione(const QString &Scelta)
{
    // The program is started through the menu's procedure; where none is installed, the command
    // does nothing.
    if (ProcSceltaMenu)
        ProcSceltaMenu(QStringLiteral("WLRA"), Scelta);
}

void TFFormConto::AggiornaSaldi()
{
    if (!TMain->Active() || TMain->IsEmpty())
        return;
    TCalcolaSaldiCF p;
    p.FlTipoDoc = -1;
    p.FlMonteOrdini = p.FlDaFatturare = p.FlFatturato = p.FlScoperto = p.FlScaduto = true;
    // Unpaid bills are the customers' risk, not the suppliers'.
    p.FlInsoluto = FImpostazioni.RischioInsoluti;
    p.IdContoTp = FImpostazioni.TipoConto;
    p.IdConto = Codice();
    p.FlDefinitivo = true;
    CalcolaSaldiCF(p, 2);
    // The calculation works on the database, so the row on the form has to be read again to show
    // the new amounts.
    LeggiSaldi();
}

void TFFormConto::ApriAnalisiSaldi(bool Ordini, bool DaFatturare, bool Fatturato, bool Scoperto)
{
    if (!TMain->Active() || TMain->IsEmpty())
        return;
    if (!ProcAnalisiSaldiConto) {
        MostraAvviso(QStringLiteral("Analisi saldi non disponibile"));
        return;
    }
    // The dialog shown enables the form again when it closes; one not shown leaves it to us.
    setEnabled(false);
    bool mostrato = false;
    try {
        // The four switches are passed as received: one of them from a label, all from the button.
        mostrato =
            ProcAnalisiSaldiConto(this, FImpostazioni.TipoConto, Codice(), Ordini, DaFatturare, Fatturato, Scoperto);
    } catch (...) {
        // An exception leaves no dialog that could enable the form again, so it is done here
        // before the error goes on.
        setEnabled(true);
        throw;
    }
    if (!mostrato)
        setEnabled(true);
}

void TFFormConto::closeEvent(QCloseEvent *e)
{
    // The question is asked only when something was changed, and its default is No. Any answer but
    // Yes ignores the event and leaves the form open, with the edit still pending.
    if (!IsClosed && TMain->Active() && (TMain->State() == dsEdit || TMain->State() == dsInsert) && TMain->Modified() &&
        Ui().Domanda(QStringLiteral("Conferma abbandono anagrafica ? "), TTipoMessaggio::Conferma, puSi | puNo,
                     TRispostaUi::No) != TRispostaUi::Si) {
        e->ignore();
        return;
    }
    // An edit left open, changed or not, is cancelled before closing, which also drops the
    // balances row through BeforeCancel. An error in the cancel does not keep the window open.
    if (!IsClosed) {
        try {
            if (TMain->State() == dsEdit || TMain->State() == dsInsert)
                TMain->Cancel();
        } catch (const std::exception &) {
        }
    }
    TFDBChild::closeEvent(e);
}
