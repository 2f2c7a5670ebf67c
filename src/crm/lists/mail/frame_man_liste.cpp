#include "crm/lists/mail/frame_man_liste.h"

#include "base/errori.h"
#include "context/dmi_base.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/mem_table.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/griglia.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/navigatore.h"
#include "ui/controls/regole_tk.h"

#include <QLabel>
#include <QVBoxLayout>

namespace
{

TXDatabase *DatabaseDitta() { return DMIBase ? DMIBase->DatabaseAzienda() : nullptr; }

bool InModifica(const TDataSet *ds) { return ds->State() == dsEdit || ds->State() == dsInsert; }

int ValoreUtente(const char *campo)
{
    TDMIXCOM *m = DMIXCOM();
    TXMemTable *u = m ? m->lkUtenteAttivo() : nullptr;
    return u && u->Active() && u->FindField(QLatin1String(campo)) ? u->FieldByName(QLatin1String(campo))->AsInteger()
                                                                 : 0;
}

} // namespace

TFFrameManListe::TFFrameManListe(QWidget *parent) : TFXZEVFrame(parent)
{
    setObjectName(QStringLiteral("FFrameManListe"));
    setWindowTitle(QStringLiteral("Manutenzione Lista"));
    cdsListaR = new TXClientDataSet(this);
    cdsListaR->setObjectName(QStringLiteral("cdsListaR"));
    if (TXDatabase *db = DatabaseDitta())
        cdsListaR->SetDBConnection(db);
    cdsListaR->SetXSQL({QStringLiteral("SELECT *"), QStringLiteral("FROM xcom_ListaInvioR"),
                        QStringLiteral("{WHERE XWHERE}")});
    cdsListaR->AfterOpen = [this](TDataSet *) { DopoApertura(); };
    cdsListaR->OnNewRecord = [this](TDataSet *) { NuovaRiga(); };
    cdsListaR->BeforePost = [this](TDataSet *) { PrimaDelPost(); };
    dsListaR = new TXDataSource(this);
    dsListaR->setObjectName(QStringLiteral("dsListaR"));
    dsListaR->SetDataSet(cdsListaR);
    dsListaR->AutoEdit = false;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    dbgLista = new TKDBGriglia(this);
    dbgLista->setObjectName(QStringLiteral("dbgLista"));
    dbgLista->SetOptions((dbgLista->Options() & ~TDBGridOptions(dgEditing)) | dgRowSelect | dgAlwaysShowSelection);
    const auto col = [this](const char *campo, const char *titolo, int larghezza) {
        TColonnaGriglia &c = dbgLista->Columns().Add(QString::fromLatin1(campo));
        c.Title = QString::fromUtf8(titolo);
        c.Width = larghezza;
    };
    col("IdContoTp", "TC", 30);
    col("IdConto", "Conto", 75);
    col("IdDestinazione", "DD", 30);
    col("Contatto", "Cont.", 40);
    col("RagioneSociale", "Ragione Sociale", 220);
    col("EMail", "E-Mail", 200);
    col("TelFax", "Nr.Fax", 100);
    dbgLista->Loaded();
    dbgLista->SetDataSource(dsListaR);
    layout->addWidget(dbgLista, 1);

    auto *pannello = new QWidget(this);
    pannello->setObjectName(QStringLiteral("pnDettaglio"));
    pannello->setMinimumHeight(150);
    layout->addWidget(pannello);
    navLista = new TDBNavigatore(pannello);
    navLista->setObjectName(QStringLiteral("navLista"));
    navLista->SetDataSource(dsListaR);
    navLista->SetBounds(4, 2, 240, 24);
    navLista->setEnabled(false);

    const auto etichetta = [pannello](QWidget *c, const char *testo, int x, int y) {
        auto *l = new TKLabel(QString::fromUtf8(testo), pannello);
        l->move(x, y + 4);
        l->SetFocusControl(c);
        return l;
    };
    const auto edit = [this, pannello](const char *campo, int x, int y, int w) {
        auto *e = new TKDBEdit(pannello);
        e->setObjectName(QStringLiteral("e") + QLatin1String(campo));
        e->SetDataSource(dsListaR);
        e->SetDataField(QLatin1String(campo));
        e->setGeometry(x, y, w, 24);
        return e;
    };
    cbIdContoTp = new TKComboBox(pannello);
    cbIdContoTp->setObjectName(QStringLiteral("cbIdContoTp"));
    cbIdContoTp->SetStyle(TKComboBox::csDropDownList);
    cbIdContoTp->SetDataSource(dsListaR);
    cbIdContoTp->SetDataField(QStringLiteral("IdContoTp"));
    cbIdContoTp->setGeometry(120, 32, 140, 24);
    etichetta(cbIdContoTp, "Tipo Conto:", 4, 32);
    eIdConto = edit("IdConto", 120, 60, 90);
    etichetta(eIdConto, "Codice Conto:", 4, 60);
    eRagioneSociale = edit("RagioneSociale", 120, 88, 300);
    etichetta(eRagioneSociale, "Ragione Sociale:", 4, 88);
    eEMail = edit("EMail", 120, 116, 300);
    etichetta(eEMail, "E-mail:", 4, 116);
    eTelFax = edit("TelFax", 590, 32, 150);
    etichetta(eTelFax, "Fax:", 440, 32);
    eReferente = edit("Referente", 590, 60, 200);
    etichetta(eReferente, "Referente:", 440, 60);
    eContatto = edit("Contatto", 590, 88, 60);
    etichetta(eContatto, "Contatto:", 440, 88);
    eIdDestinazione = edit("IdDestinazione", 590, 116, 60);
    lIdDestinazione = etichetta(eIdDestinazione, "Codice destinazione:", 440, 116);

    eIdConto->Ricerca()->Tipo = trLookUp;
    eIdConto->Ricerca()->Descrittore = QStringLiteral("vXCOM_Anagrafiche");
    eIdConto->OnRicerca = [this](QObject *, QString &where) {
        const QString tipo = cdsListaR->Active() ? cdsListaR->FieldByName(QStringLiteral("IdContoTp"))->AsString()
                                                 : QStringLiteral("CL");
        where = FiltroRicercaContoLista(tipo, XCOM_Parametri().FlAbilitaDD, XCOM_Parametri().FlZoomCFD, FiltroAgenti());
    };
    eContatto->Ricerca()->Tipo = trLookUp;
    eContatto->Ricerca()->Descrittore = QStringLiteral("xcom_Contatti");
    eContatto->OnRicerca = [this](QObject *, QString &where) {
        where = FiltroRicercaContattoLista(cdsListaR->FieldByName(QStringLiteral("IdContoTp"))->AsString(),
                                      cdsListaR->FieldByName(QStringLiteral("IdConto"))->AsString());
    };
    eIdDestinazione->Ricerca()->Tipo = trLookUp;
    eIdDestinazione->Ricerca()->Descrittore = QStringLiteral("xcom_Destinazioni");
    eIdDestinazione->OnRicerca = [this](QObject *, QString &where) {
        where = FiltroRicercaDestinazioneLista(cdsListaR->FieldByName(QStringLiteral("IdContoTp"))->AsString(),
                                          cdsListaR->FieldByName(QStringLiteral("IdConto"))->AsString());
        // Without an account there is nothing to choose from.
        if (where.isEmpty())
            throw EAbort();
    };
    sRicerca = eIdConto->Ricerca()->Descrittore;
    sRicercaDD = eIdDestinazione->Ricerca()->Descrittore;

    const bool dd = XCOM_Parametri().FlAbilitaDD;
    eIdDestinazione->setVisible(dd);
    lIdDestinazione->setVisible(dd);
    InitCampi(0);
}

TFFrameManListe::~TFFrameManListe()
{
    dbgLista->SetDataSource(nullptr);
    navLista->SetDataSource(nullptr);
}

QString TFFrameManListe::FiltroAgenti() const
{
    TDMIXCOM *m = DMIXCOM();
    if (!m || XCOM_Parametri().TipoUtente == 0)
        return {};
    return m->Age_FiltroAgenti(QStringLiteral("IdAgente1"), QStringLiteral("IdAgente2"), QString());
}

void TFFrameManListe::InitCampi(int TipoLista)
{
    _TipoLista = TipoLista;
    QList<TVoceTipoConto> tutti;
    if (TXDatabase *db = DatabaseDitta())
        tutti = TipiContoDizionario(*db);
    FTipi = TipiContoLista(tutti, TipoLista, XCOM_Parametri().TipoUtente, ValoreUtente("FlFornitore"),
                           XCOM_Parametri().VersioneKP7);
    QStringList voci, valori;
    for (const TVoceTipoConto &t : FTipi) {
        voci << t.Descrizione;
        valori << t.Valore;
    }
    cbIdContoTp->SetItems(voci);
    cbIdContoTp->SetValues(valori);
    // The accounts' view holds the leads too: a lead list searches it limited to "LE" (the
    // search's filter carries the type), so no search window of its own is needed.
    eIdConto->Ricerca()->Descrittore = sRicerca;
    eIdDestinazione->Ricerca()->Descrittore = sRicercaDD;
}

void TFFrameManListe::ImpostaSQL(const QString &codice)
{
    if (cdsListaR->Active()) {
        if (InModifica(cdsListaR))
            cdsListaR->Cancel();
        cdsListaR->CancelUpdates();
        cdsListaR->Close();
    }
    if (!cdsListaR->DBConnection())
        if (TXDatabase *db = DatabaseDitta())
            cdsListaR->SetDBConnection(db);
    cdsListaR->ImpostaSQL(CondizioneLista(codice), QString());
    cdsListaR->Open();
}

void TFFrameManListe::AbilitaModifica(bool si)
{
    navLista->setEnabled(si);
    dsListaR->AutoEdit = si;
}

bool TFFrameManListe::ApplicaRighe()
{
    if (!cdsListaR->Active())
        return true;
    if (InModifica(cdsListaR)) {
        if (cdsListaR->Modified())
            cdsListaR->Post();
        else
            cdsListaR->Cancel();
    }
    if (cdsListaR->ChangeCount() > 0)
        return cdsListaR->ApplyUpdates(0) == 0;
    return true;
}

void TFFrameManListe::DopoApertura()
{
    if (TField *f = cdsListaR->FindField(QStringLiteral("IdConto")))
        f->OnValidate = [this](TField *c) { ControllaConto(c); };
    if (TField *f = cdsListaR->FindField(QStringLiteral("Contatto")))
        f->OnValidate = [this](TField *c) { ControllaContatto(c); };
    if (TField *f = cdsListaR->FindField(QStringLiteral("IdContoTp")))
        f->OnChange = [this](TField *) {
            // A new account type makes the account and its destination meaningless.
            if (FCambioTipo)
                return;
            FCambioTipo = true;
            try {
                cdsListaR->FieldByName(QStringLiteral("IdConto"))->SetAsString(QString());
                cdsListaR->FieldByName(QStringLiteral("IdDestinazione"))->SetAsInteger(0);
            } catch (...) {
                FCambioTipo = false;
                throw;
            }
            FCambioTipo = false;
        };
}

void TFFrameManListe::NuovaRiga()
{
    FCambioTipo = true;
    cdsListaR->FieldByName(QStringLiteral("IdLista"))->SetAsString(IdLista);
    // A lead list's rows are leads; an account list's start as the first type offered.
    if (_TipoLista != 0)
        cdsListaR->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(QStringLiteral("LE"));
    else if (!FTipi.isEmpty())
        cdsListaR->FieldByName(QStringLiteral("IdContoTp"))->SetAsString(FTipi.first().Valore);
    FCambioTipo = false;
}

void TFFrameManListe::ControllaConto(TField *f)
{
    const QString conto = f->AsString().trimmed();
    const QString tipo = cdsListaR->FieldByName(QStringLiteral("IdContoTp"))->AsString();
    if (conto.isEmpty() || tipo == QLatin1String("ZZ") || FCambioTipo)
        return;
    TXDatabase *db = DatabaseDitta();
    if (!db)
        return;
    const TDatiContoLista dati =
        ControllaContoLista(*db, tipo, conto, cdsListaR->FieldByName(QStringLiteral("IdDestinazione"))->AsInteger(),
                            FiltroAgenti());
    cdsListaR->FieldByName(QStringLiteral("RagioneSociale"))->SetAsString(dati.RagioneSociale);
    cdsListaR->FieldByName(QStringLiteral("TelFax"))->SetAsString(dati.TelFax);
    if (!dati.EMail.isEmpty())
        cdsListaR->FieldByName(QStringLiteral("EMail"))->SetAsString(dati.EMail);
}

void TFFrameManListe::ControllaContatto(TField *f)
{
    const int contatto = f->AsInteger();
    if (contatto == 0)
        return;
    TXDatabase *db = DatabaseDitta();
    if (!db)
        return;
    QString nome, email;
    // Refused without a message: the field keeps its previous value.
    if (!ContattoLista(*db, cdsListaR->FieldByName(QStringLiteral("IdContoTp"))->AsString(),
                       cdsListaR->FieldByName(QStringLiteral("IdConto"))->AsString(), contatto, nome, email))
        throw EAbort();
    cdsListaR->FieldByName(QStringLiteral("Referente"))->SetAsString(nome);
    cdsListaR->FieldByName(QStringLiteral("EMail"))->SetAsString(email);
}

void TFFrameManListe::PrimaDelPost()
{
    const QString tipo = cdsListaR->FieldByName(QStringLiteral("IdContoTp"))->AsString();
    const QString conto = cdsListaR->FieldByName(QStringLiteral("IdConto"))->AsString().trimmed();
    if (tipo == QLatin1String("ZZ"))
        return;
    if (conto.isEmpty())
        throw EXError(QStringLiteral("Impostare un codice conto valido !"));
    TXDatabase *db = DatabaseDitta();
    if (!db)
        return;
    ControllaContoLista(*db, tipo, conto, cdsListaR->FieldByName(QStringLiteral("IdDestinazione"))->AsInteger(),
                        FiltroAgenti());
    const int contatto = cdsListaR->FieldByName(QStringLiteral("Contatto"))->AsInteger();
    QString nome, email;
    if (contatto != 0 && !ContattoLista(*db, tipo, conto, contatto, nome, email))
        throw EXError(QStringLiteral("Contatto non trovato"));
}
