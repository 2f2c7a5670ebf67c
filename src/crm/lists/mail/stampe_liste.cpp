#include "crm/lists/mail/stampe_liste.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/dmi_base.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/lists/mail/liste_invio.h"
#include "data/campi.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "reports/engine/componenti_report.h"
#include "reports/engine/generatore_report.h"
#include "reports/engine/modello_report.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/regole_altri_controlli.h"
#include "ui/forms/registro_dialoghi.h"

#include <QPushButton>
#include <QSqlQuery>

namespace
{

TXDatabase *Ditta() { return DMIBase ? DMIBase->DatabaseAzienda() : nullptr; }

QString Data(const QVariant &v)
{
    const QDateTime d = v.toDateTime();
    return d.isValid() ? d.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

TComponenteReport *Testo(TBandaReport *b, const QString &nome, const QString &campo, QRectF pos,
                         const QString &font = QStringLiteral("Arial 9"))
{
    TComponenteReport *c = b->Aggiungi(TTipoComponente::TestoDB, nome, pos);
    c->Campo = campo;
    c->Font = font;
    return c;
}

TComponenteReport *Etichetta(TBandaReport *b, const QString &nome, const QString &testo, QRectF pos,
                             const QString &font = QStringLiteral("Arial 9 G"))
{
    TComponenteReport *c = b->Aggiungi(TTipoComponente::Etichetta, nome, pos);
    c->Testo = testo;
    c->Font = font;
    return c;
}

QString Valore(TDataSet *ds, const char *campo)
{
    TField *f = ds ? ds->FindField(QLatin1String(campo)) : nullptr;
    return f ? f->AsString().trimmed() : QString();
}

} // namespace

// ---------------------------------------------------------------- the list print

void CostruisciListaInvio(TReport &r)
{
    r.TrovaComponente(QStringLiteral("Titolo"))->Testo = QStringLiteral("Lista Invio");
    TBandaReport *testa = r.Banda(TTipoBanda::Intestazione);
    testa->Altezza = 26;
    Etichetta(testa, QStringLiteral("EtLista"), QStringLiteral("Lista:"), QRectF(0, 12, 14, 5));
    Etichetta(testa, QStringLiteral("Lista"), QString(), QRectF(14, 12, 90, 5), QStringLiteral("Arial 9"));
    Etichetta(testa, QStringLiteral("EtCreata"), QStringLiteral("Creata il "), QRectF(110, 12, 20, 5));
    Etichetta(testa, QStringLiteral("DataCreazione"), QString(), QRectF(130, 12, 22, 5), QStringLiteral("Arial 9"));
    Etichetta(testa, QStringLiteral("EtModificata"), QStringLiteral("Modificata il"), QRectF(153, 12, 23, 5));
    Etichetta(testa, QStringLiteral("DataModifica"), QString(), QRectF(176, 12, 22, 5), QStringLiteral("Arial 9"));
    Etichetta(testa, QStringLiteral("EtCodice"), QStringLiteral("Codice/DD"), QRectF(0, 19, 28, 5));
    Etichetta(testa, QStringLiteral("EtContatto"), QStringLiteral("Cont."), QRectF(29, 19, 10, 5));
    Etichetta(testa, QStringLiteral("EtRagione"), QStringLiteral("Ragione Sociale / Referente"), QRectF(40, 19, 80, 5));
    Etichetta(testa, QStringLiteral("EtRecapiti"), QStringLiteral("Recapiti"), QRectF(122, 19, 75, 5));
    testa->Aggiungi(TTipoComponente::Linea, QStringLiteral("LineaColonne"), QRectF(0, 25, 197.3, 0));

    TBandaReport *d = r.Banda(TTipoBanda::Dettaglio);
    d->Altezza = 14;
    // The address line (street, town and nation) wraps rather than losing its end: the row grows.
    d->AltezzaDinamica = true;
    Testo(d, QStringLiteral("Codice"), QStringLiteral("IdConto"), QRectF(0, 0, 28, 4.5));
    Testo(d, QStringLiteral("Contatto"), QStringLiteral("Contatto"), QRectF(29, 0, 10, 4.5));
    Testo(d, QStringLiteral("RagioneSociale"), QStringLiteral("RagioneSociale"), QRectF(40, 0, 80, 4.5),
          QStringLiteral("Arial 9 G"));
    Testo(d, QStringLiteral("Referente"), QStringLiteral("Referente"), QRectF(40, 4.5, 80, 4.5));
    TComponenteReport *indirizzo = d->Aggiungi(TTipoComponente::MemoDB, QStringLiteral("Indirizzo"), QRectF(40, 9, 80, 4.5));
    indirizzo->Campo = QStringLiteral("Indirizzo");
    indirizzo->Font = QStringLiteral("Arial 9");
    indirizzo->AltezzaDinamica = true;
    Testo(d, QStringLiteral("EMail"), QStringLiteral("EMail"), QRectF(122, 0, 75, 4.5));
    Testo(d, QStringLiteral("Telefoni"), QStringLiteral("Telefono1"), QRectF(122, 4.5, 75, 4.5));
    Testo(d, QStringLiteral("TelFax"), QStringLiteral("TelFax"), QRectF(122, 9, 75, 4.5));
}

Tfwlra0042s::Tfwlra0042s(QObject *owner) : TfKP7ReportB(owner)
{
    CostruisciListaInvio(*ppReport());
    CollegaEventi();
}

void Tfwlra0042s::CollegaEventi()
{
    // Found by name, so that a template loaded in place of the built-in layout prints the same.
    TReport *r = XReport ? XReport : ppReport();
    if (TComponenteReport *codice = r->TrovaComponente(QStringLiteral("Codice")))
        codice->OnGetText = [this](TComponenteReport *, QString &t) {
            const QString tipo = Valore(qMain, "IdContoTp");
            const QStringList voci = PipeInSeparatore(QStringLiteral("CL=Cliente|FO=Fornitore|CP=Cl.Provv.|"
                                                                     "FP=For.Provv.|LE=Lead|ZZ=Indirizzo libero"))
                                         .split(QChar(1));
            QString descrizione = tipo;
            for (const QString &v : voci)
                if (v.startsWith(tipo + QLatin1Char('=')))
                    descrizione = v.mid(tipo.size() + 1);
            t = descrizione + QLatin1Char(' ') + Valore(qMain, "IdConto") + QLatin1Char('/') +
                Valore(qMain, "IdDestinazione");
        };
    if (TComponenteReport *indirizzo = r->TrovaComponente(QStringLiteral("Indirizzo")))
        indirizzo->OnGetText = [this](TComponenteReport *, QString &t) {
            QString riga = Valore(qMain, "Indirizzo");
            const QString localita =
                RigaLocalitaEtichetta(Valore(qMain, "IdCap"), Valore(qMain, "Localita"), Valore(qMain, "IdProvincia"));
            if (!localita.trimmed().isEmpty())
                riga += QStringLiteral(" - ") + localita.trimmed();
            if (!Valore(qMain, "DsNazione").isEmpty())
                riga += QLatin1Char(' ') + Valore(qMain, "DsNazione");
            t = riga;
        };
    if (TComponenteReport *telefoni = r->TrovaComponente(QStringLiteral("Telefoni")))
        telefoni->OnGetText = [this](TComponenteReport *, QString &t) {
            QStringList n;
            for (const char *c : {"Telefono1", "Telefono2", "TelCellulare"})
                if (!Valore(qMain, c).isEmpty())
                    n << Valore(qMain, c);
            t = n.join(QStringLiteral(" - "));
        };
    if (TComponenteReport *fax = r->TrovaComponente(QStringLiteral("TelFax")))
        fax->OnGetText = [this](TComponenteReport *, QString &t) {
            t = Valore(qMain, "TelFax").isEmpty() ? QString() : QStringLiteral("Fax ") + Valore(qMain, "TelFax");
        };
}

void Tfwlra0042s::ImpostaLista(TXDatabase *db, const QString &codice)
{
    if (!db)
        throw EXError(QStringLiteral("Database della ditta non disponibile!"));
    QSqlQuery t = db->Esegui(QStringLiteral("SELECT DsLista, DataCreazione, DataModifica FROM xcom_ListaInvioT WHERE ") +
                             CondizioneLista(codice));
    TReport *r = XReport ? XReport : ppReport();
    CollegaEventi();
    if (t.next()) {
        if (TComponenteReport *c = r->TrovaComponente(QStringLiteral("Lista")))
            c->Testo = codice + QStringLiteral(" - ") + t.value(0).toString();
        if (TComponenteReport *c = r->TrovaComponente(QStringLiteral("DataCreazione")))
            c->Testo = Data(t.value(1));
        if (TComponenteReport *c = r->TrovaComponente(QStringLiteral("DataModifica")))
            c->Testo = Data(t.value(2));
    }
    qMain->Close();
    qMain->SetDatabase(db);
    qMain->UsaDizionario = false;
    qMain->SetSQL(SQLStampaLista(codice));
    qMain->Open();
}

// ---------------------------------------------------------------- labels

void CostruisciEtichette(TReport &r, int colonne)
{
    r.Nome = QStringLiteral("ppReport");
    r.DimensionePagina = QSizeF(210, 297);
    r.Orizzontale = false;
    r.CodiceCarta = 9;
    r.Margini = QMarginsF(0, 0, 0, 0);
    r.Pipeline = QStringLiteral("DBPipeline");
    // The module's header and footer make no sense on labels.
    for (TTipoBanda b : {TTipoBanda::Intestazione, TTipoBanda::PiePagina}) {
        TBandaReport *banda = r.Banda(b);
        banda->Altezza = 0;
        banda->Visible = false;
    }
    const double larghezza = colonne == 1 ? 210 : colonne == 2 ? 105 : 70;
    TBandaReport *d = r.Banda(TTipoBanda::Dettaglio);
    d->Altezza = 37;
    d->AltezzaDinamica = false;
    d->Colonne.clear();
    for (int i = 0; i < colonne; ++i)
        d->Colonne << i * larghezza;
    TComponenteReport *regione =
        d->Aggiungi(TTipoComponente::Regione, QStringLiteral("Etichetta"), QRectF(5, 4, larghezza - 10, 29));
    const auto riga = [&](const char *nome, const char *campo, double y, const char *font) {
        auto c = std::make_unique<TComponenteReport>(TTipoComponente::TestoDB);
        c->Nome = QLatin1String(nome);
        c->Campo = QLatin1String(campo);
        c->Posizione = QRectF(0, y, larghezza - 10, 5);
        c->Font = QLatin1String(font);
        TComponenteReport *p = c.get();
        regione->Figli.push_back(std::move(c));
        return p;
    };
    riga("RagioneSociale", "RagioneSociale", 0, "Arial 10 G");
    riga("Referente", "Referente", 5, "Arial 9");
    riga("Indirizzo", "Indirizzo", 10, "Arial 9");
    riga("Localita", "Localita", 15, "Arial 9");
    riga("Nazione", "DsNazione", 20, "Arial 9");
    // Every layout carries the title, for the preview's caption.
    r.NomeDocumento = QStringLiteral("Stampa etichette anagrafiche");
}

void ApplicaParametriEtichette(TReport &r)
{
    const TXCOM_Parametri &p = XCOM_Parametri();
    TBandaReport *d = r.Banda(TTipoBanda::Dettaglio);
    if (p.Altezza > 0)
        d->Altezza = p.Altezza;
    if (p.FlMargini == 1)
        if (auto *regione = dynamic_cast<TComponenteReport *>(r.Trova(QStringLiteral("Etichetta"))))
            regione->Posizione.moveTopLeft(QPointF(p.MargineSinistro, p.MargineSuperiore));
}

Tfwlra0042s_001::Tfwlra0042s_001(QObject *owner) : TfKP7ReportB(owner)
{
    CostruisciEtichette(*ppReport(), 1);
}

Tfwlra0042s_002::Tfwlra0042s_002(QObject *owner) : Tfwlra0042s_001(owner) {}

void Tfwlra0042s_001::IntPars(TXDatabase *db, const QString &codice, const TParametriEtichette &par)
{
    if (!db)
        throw EXError(QStringLiteral("Database della ditta non disponibile!"));
    const int bande = par.NumBande == 1 ? 1 : par.NumBande == 2 ? 2 : 3;
    FNomeModello = GetNomeReport() + SuffissoModelloEtichette(par.NumBande);
    auto r = std::make_unique<TReport>();
    CostruisciEtichette(*r, bande);
    SostituisciReport(std::move(r));
    // A company's own template of the layout takes its place.
    const QString file = CercaFileReport(FNomeModello, QStringLiteral(".rtm"));
    if (!file.isEmpty())
        ImpostaReport(FNomeModello);
    ApplicaParametriEtichette(*XReport);
    if (auto *localita = XReport->TrovaComponente(QStringLiteral("Localita")))
        localita->OnGetText = [this](TComponenteReport *, QString &t) {
            t = RigaLocalitaEtichetta(Valore(qMain, "IdCap"), Valore(qMain, "Localita"), Valore(qMain, "IdProvincia"));
        };
    const int copie = std::max(1, par.NumEtichette);
    AssicuraListaCopie(*db, copie);
    qMain->Close();
    qMain->SetDatabase(db);
    qMain->UsaDizionario = false;
    qMain->SetSQL(SQLEtichette(codice, TipoLista(), copie, par.FlOrdinamento));
    qMain->Open();
}

TDocumentoReport GeneraDocumento(TfReportB &modulo)
{
    TReport *r = modulo.XReport ? modulo.XReport : modulo.ppReport();
    TGeneratoreReport g(*r);
    g.AggiungiPipeline(modulo.ppDBPipeline);
    TDocumentoReport documento;
    g.Genera(documento);
    return documento;
}

// ---------------------------------------------------------------- the label dialog

Tfwlra0042d_001::Tfwlra0042d_001(QWidget *owner) : TfdlgBase(owner)
{
    setWindowTitle(QStringLiteral("Stampa Etichette"));
    xcom0042d_001 = new TXMemTable(this);
    xcom0042d_001->setObjectName(QStringLiteral("xcom0042d_001"));
    xcom0042d_001->SetTableName(QStringLiteral("xcom0042d_001"));
    if (TXDatabase *db = Ditta())
        xcom0042d_001->SetDatabase(db);
    dsPar = new TXDataSource(this);
    dsPar->SetDataSet(xcom0042d_001);
    cbFlOrdinamento = new TKComboBox(this);
    cbFlOrdinamento->setObjectName(QStringLiteral("cbFlOrdinamento"));
    cbFlOrdinamento->SetStyle(TKComboBox::csDropDownList);
    cbFlOrdinamento->setGeometry(120, 12, 200, 24);
    const auto etichetta = [this](QWidget *c, const QString &testo, int y) {
        auto *l = new TKLabel(testo, this);
        l->move(12, y + 4);
        l->SetFocusControl(c);
    };
    etichetta(cbFlOrdinamento, QStringLiteral("Ordinamento:"), 12);
    const auto edit = [this](const char *campo, int y) {
        auto *e = new TKDBEdit(this);
        e->setObjectName(QStringLiteral("e") + QLatin1String(campo));
        e->SetDataSource(dsPar);
        e->SetDataField(QLatin1String(campo));
        e->setGeometry(120, y, 60, 24);
        return e;
    };
    eNumBande = edit("NumBande", 44);
    etichetta(eNumBande, QStringLiteral("N. bande:"), 44);
    eNumEtichette = edit("NumEtichette", 76);
    etichetta(eNumEtichette, QStringLiteral("N. etichette:"), 76);
    if (btOk) {
        btOk->setText(QStringLiteral("&Esegui"));
        disconnect(btOk, &QPushButton::clicked, this, nullptr);
        connect(btOk, &QPushButton::clicked, this, [this] {
            ProteggiEvento([this] {
                Esegui();
                accept();
            });
        });
    }
    // The base lays its buttons out for its own size: they follow this smaller one.
    resize(340, 150);
    if (btOk)
        btOk->setGeometry(172, 115, 77, 25);
    if (btAnnulla)
        btAnnulla->setGeometry(254, 115, 77, 25);
    Stampa = [](TfKP7ReportB &m) { m.EseguiStampa(true, false); };
}

Tfwlra0042d_001::~Tfwlra0042d_001() { dsPar->SetDataSet(nullptr); }

void Tfwlra0042d_001::InitForm(const QString &codice, int tipoLista)
{
    FCodice = codice;
    FTipoLista = tipoLista;
    xcom0042d_001->Open();
    const TListaValoriCombo l = ParsaListaValori(XGetListaValori(xcom0042d_001, QStringLiteral("FlOrdinamento")));
    cbFlOrdinamento->SetItems(l.Items);
    cbFlOrdinamento->SetValues(l.Values);
    cbFlOrdinamento->SetDataSource(dsPar);
    cbFlOrdinamento->SetDataField(QStringLiteral("FlOrdinamento"));
    xcom0042d_001->FieldByName(QStringLiteral("NumBande"))->SetAsInteger(std::max(1, XCOM_Parametri().NumBandeCF));
    xcom0042d_001->FieldByName(QStringLiteral("NumEtichette"))->SetAsInteger(1);
}

TParametriEtichette Tfwlra0042d_001::Parametri() const
{
    TParametriEtichette p;
    p.FlOrdinamento = xcom0042d_001->FieldByName(QStringLiteral("FlOrdinamento"))->AsInteger();
    p.NumBande = xcom0042d_001->FieldByName(QStringLiteral("NumBande"))->AsInteger();
    p.NumEtichette = xcom0042d_001->FieldByName(QStringLiteral("NumEtichette"))->AsInteger();
    return p;
}

void Tfwlra0042d_001::Esegui()
{
    TXDatabase *db = Ditta();
    if (!db)
        return;
    const TParametriEtichette p = Parametri();
    if (p.NumEtichette < 1 || p.NumEtichette > 9999)
        throw EXError(QStringLiteral("Il numero di etichette deve essere compreso fra 1 e 9999"));
    MostraInformazione(QStringLiteral("N. etichette da stampare: ") +
                       QString::number(ContaEtichette(*db, FCodice, p.NumEtichette)));
    if (FTipoLista != 0 && FTipoLista != 1)
        return;
    std::unique_ptr<Tfwlra0042s_001> m(FTipoLista == 0 ? new Tfwlra0042s_001(this) : new Tfwlra0042s_002(this));
    m->Finestra = this;
    m->IntPars(db, FCodice, p);
    m->InitReport(nullptr);
    if (Stampa)
        Stampa(*m);
}

void StampaListaInvio(QWidget *owner, const QString &codice)
{
    auto m = std::make_unique<Tfwlra0042s>(owner);
    m->Finestra = owner;
    m->InitReport(nullptr);
    m->ImpostaReport();
    m->ImpostaLista(Ditta(), codice);
    m->EseguiStampa(true, false);
}

void ApriStampaEtichette(QWidget *owner, const QString &codice, int tipoLista)
{
    std::unique_ptr<Tfwlra0042d_001> d(CreaDialogo<Tfwlra0042d_001>(owner));
    d->InitForm(codice, tipoLista);
    d->exec();
}
