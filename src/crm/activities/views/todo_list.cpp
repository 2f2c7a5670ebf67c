#include "crm/activities/views/todo_list.h"

#include "base/errori.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/movimenti_crm.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/caselle_crm.h"
#include "crm/activities/views/griglie_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset_dizionario.h"
#include "data/lookup_table.h"
#include "data/mem_table.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/kdb_controlli.h"
#include "ui/controls/kdb_edit.h"
#include "ui/controls/pagine.h"
#include "ui/controls/regole_altri_controlli.h"

#include <QDate>
#include <QLineEdit>
#include <QPushButton>

namespace
{

TField *Campo(TDataSet *ds, const char *nome)
{
    return ds->FieldByName(QLatin1String(nome));
}

bool FornitoreAttivo()
{
    TXMemTable *u = DMIXCOM() ? DMIXCOM()->lkUtenteAttivo() : nullptr;
    return u && u->Active() && u->FindField(QStringLiteral("FlFornitore")) &&
           u->FieldByName(QStringLiteral("FlFornitore"))->AsInteger() == 1;
}

} // namespace

TFwlra0015d::TFwlra0015d(QWidget *owner)
    : TFToDoBase(owner, QStringLiteral("tXcom0015d"), QStringLiteral("XCOM0015d"))
{
    setWindowTitle(QStringLiteral("To Do List"));
    TDMIXCOM *modulo = DMIXCOM();
    tXcom0015d = FRecord;
    QGruUte = new TXClientDataSet(this);
    QGruUte->setObjectName(QStringLiteral("QGruUte"));
    QGruUte->UsaDizionario = false;
    if (modulo)
        QGruUte->SetDBConnection(modulo->Database());

    cbIdContoTp = SceltaCRM(this, "cbIdContoTp", QStringLiteral("Tipo Conto:"), 10, 8, 110);
    eIdConto = CasellaCRM(this, DSMain, "IdConto", QStringLiteral("Codice:"), 240, 8, 80);
    _DsNome = DescrizioneCRM(this, "_DsNome", 440, 8, 250);
    eIdDestinazione = CasellaCRM(this, DSMain, "IdDestinazione", QStringLiteral("Destinazione:"), 700, 8, 40);
    eIdOperatore = CasellaCRM(this, DSMain, "IdOperatore", QStringLiteral("Inserito da:"), 10, 36, 40);
    _dsUtente = DescrizioneCRM(this, "_dsUtente", 165, 36, 150);
    eIdOperatore2 = CasellaCRM(this, DSMain, "IdOperatore2", QStringLiteral("Destinatari:"), 330, 36, 40);
    _dsutente2 = DescrizioneCRM(this, "_dsutente2", 485, 36, 150);
    eIdGruppo = CasellaCRM(this, DSMain, "IdGruppo", QStringLiteral("Gruppo Utenti:"), 10, 64, 80);
    _DsGruppo = DescrizioneCRM(this, "_DsGruppo", 205, 64, 150);
    eIdTipoAttivita =
        CasellaCRM(this, DSMain, "IdTipoAttivita", QStringLiteral("Tipo Attività:"), 370, 64, 80);
    _dsTipoAttivita = DescrizioneCRM(this, "_dsTipoAttivita", 565, 64, 150);
    cbFlStato = SceltaCRM(this, "cbFlStato", QStringLiteral("Stato Attività:"), 10, 92, 110);
    eAData = CasellaCRM(this, DSMain, "AData", QStringLiteral("Future fino al:"), 240, 92, 90);
    eAnnoPra = CasellaCRM(this, DSMain, "AnnoPra", QStringLiteral("Pratica:"), 450, 92, 45);
    eNumeroPra = CasellaCRM(this, DSMain, "NumeroPra", QString(), 500, 92, 70);
    for (QLineEdit *d : {_DsNome, _dsUtente, _dsutente2, _DsGruppo, _dsTipoAttivita})
        d->setReadOnly(true);

    CreaPulsantiEPagine();

    eIdConto->OnRicerca = [this](QObject *, QString &where) {
        const bool agente = XCOM_Parametri().TipoUtente != 0;
        where = CondizioneRicercaConto(
            Campo(tXcom0015d, "IdContoTp")->AsString(), XCOM_Parametri().FlAbilitaDD,
            XCOM_Parametri().FlZoomCFD, agente, FornitoreAttivo(),
            agente && DMIXCOM()
                ? DMIXCOM()->Age_FiltroAgenti(QStringLiteral("IdAgente1"), QStringLiteral("IdAgente2"),
                                              QStringLiteral("AND"))
                : QString());
    };
    eIdDestinazione->OnRicerca = [this](QObject *, QString &where) {
        where = CondizioneRicercaDestinazione(Campo(tXcom0015d, "IdContoTp")->AsString(),
                                              Campo(tXcom0015d, "IdConto")->AsString().trimmed());
    };
    spDimW->move(870, 510);
    ActiveControl = eIdConto;
}

TFwlra0015d::~TFwlra0015d() = default;

void TFwlra0015d::FormCreate()
{
    TFDBChild::FormCreate();
    TDMIXCOM *modulo = DMIXCOM();
    if (!modulo || !modulo->Database())
        throw EXError(QStringLiteral("Modulo CRM non disponibile!"));
    modulo->CollegaDataset();
    DMMovimenti = CreaDataModule<TFWlraDMMovimenti>(this);
    const TXCOM_Parametri &par = XCOM_Parametri();
    eIdDestinazione->setVisible(par.FlAbilitaDD);
    if (QWidget *l = findChild<QWidget *>(QStringLiteral("lIdDestinazione")))
        l->setVisible(par.FlAbilitaDD);
    CreaGriglie();

    // The kind combo and the state combo take their lists from the record's dictionary.
    tXcom0015d->OnNewRecord = [this](TDataSet *) {
        InPreparazione = true;
        try {
            Campo(tXcom0015d, "FlStato")->SetAsInteger(0);
            Campo(tXcom0015d, "IdOperatore2")->SetAsInteger(UtenteCorrente().Codice);
            Campo(tXcom0015d, "AData")->SetAsDateTime(DataDaQDate(QDateDaData(DataLavoroCRM()).addMonths(1)));
        } catch (...) {
            InPreparazione = false;
            throw;
        }
        InPreparazione = false;
    };
    tXcom0015d->Open();
    const TListaValoriCombo tipi = ParsaListaValori(XGetListaValori(tXcom0015d, QStringLiteral("IdContoTp")));
    const QStringList offerti =
        TipiContoToDo(tipi.Values, par.TipoUtente != 0, FornitoreAttivo(), par.VersioneKP7);
    QStringList voci;
    for (const QString &v : offerti)
        voci << tipi.Items.value(tipi.Values.indexOf(v), v);
    ImpostaScelte(voci, offerti);
    CollegaRegole();
    AggiornaDescrizioni();
    pcPagine->setCurrentWidget(tsOdierne);
    btRicercaClick();
}

void TFwlra0015d::CollegaRegole()
{
    Campo(tXcom0015d, "IdContoTp")->OnChange = [this](TField *) {
        if (!FRipristino && !Campo(tXcom0015d, "IdConto")->AsString().isEmpty())
            Campo(tXcom0015d, "IdConto")->Clear();
    };
    // A refused account leaves the previous code: the account check has told why.
    Campo(tXcom0015d, "IdConto")->OnValidate = [this](TField *f) {
        if (!FRipristino && DMMovimenti && !f->AsString().trimmed().isEmpty() &&
            !DMMovimenti->GetImpostaAnagrafica(tXcom0015d, 1))
            Abort();
    };
    Campo(tXcom0015d, "IdDestinazione")->OnValidate = [this](TField *f) {
        if (!FRipristino && DMMovimenti && f->AsInteger() > 0 &&
            !Campo(tXcom0015d, "IdConto")->AsString().trimmed().isEmpty() &&
            !DMMovimenti->GetImpostaAnagrafica(tXcom0015d, 1))
            Abort();
    };
    Campo(tXcom0015d, "AData")->OnChange = [this](TField *) {
        if (!InPreparazione)
            CaricaFuture();
    };
    DSMain->OnDataChange = [this](TDataSource *, TField *) { AggiornaDescrizioni(); };
}

void TFwlra0015d::AggiornaDescrizioni()
{
    TFToDoBase::AggiornaDescrizioni();
    if (!tXcom0015d->Active())
        return;
    const QString gruppo = Campo(tXcom0015d, "IdGruppo")->AsString().trimmed();
    _DsGruppo->setText(gruppo.isEmpty()
                           ? QString()
                           : Descrizione("lkGruppiUtenti", QStringLiteral("IdGruppo"), gruppo, "DsGruppo"));
}

void TFwlra0015d::InitForm(int IdUtente, const QString &IdContoTp, const QString &IdConto, int IdDestinazione)
{
    Campo(tXcom0015d, "IdOperatore")->SetAsInteger(IdUtente);
    Campo(tXcom0015d, "IdOperatore2")->SetAsInteger(IdUtente);
    if (!IdConto.isEmpty()) {
        // An account the check refuses (it has told why) leaves the previous one in place; the
        // lists are read all the same.
        const QString tipo = Campo(tXcom0015d, "IdContoTp")->AsString();
        const QString conto = Campo(tXcom0015d, "IdConto")->AsString();
        const int destinazione = Campo(tXcom0015d, "IdDestinazione")->AsInteger();
        try {
            Campo(tXcom0015d, "IdContoTp")->SetAsString(IdContoTp);
            Campo(tXcom0015d, "IdConto")->SetAsString(IdConto);
            Campo(tXcom0015d, "IdDestinazione")->SetAsInteger(IdDestinazione);
        } catch (const EAbort &) {
            FRipristino = true;
            Campo(tXcom0015d, "IdContoTp")->SetAsString(tipo);
            Campo(tXcom0015d, "IdConto")->SetAsString(conto);
            Campo(tXcom0015d, "IdDestinazione")->SetAsInteger(destinazione);
            FRipristino = false;
        }
    }
    btRicercaClick();
}

TParametriToDo TFwlra0015d::Parametri()
{
    TParametriToDo p;
    p.IdOperatore = Campo(tXcom0015d, "IdOperatore")->AsInteger();
    p.IdGruppo = Campo(tXcom0015d, "IdGruppo")->AsString().trimmed();
    if (!p.IdGruppo.isEmpty()) {
        // The group takes the place of the single assigned user.
        Campo(tXcom0015d, "IdOperatore2")->SetAsInteger(0);
        p.MembriGruppo = LeggiMembriGruppo(*QGruUte, p.IdGruppo);
    }
    p.IdOperatore2 = Campo(tXcom0015d, "IdOperatore2")->AsInteger();
    p.FlStato = Campo(tXcom0015d, "FlStato")->AsInteger();
    p.IdContoTp = Campo(tXcom0015d, "IdContoTp")->AsString();
    p.IdConto = Campo(tXcom0015d, "IdConto")->AsString().trimmed();
    p.IdDestinazione = Campo(tXcom0015d, "IdDestinazione")->AsInteger();
    p.FlAbilitaDD = XCOM_Parametri().FlAbilitaDD;
    p.IdTipoAttivita = Campo(tXcom0015d, "IdTipoAttivita")->AsString().trimmed();
    p.AnnoPra = Campo(tXcom0015d, "AnnoPra")->AsInteger();
    p.NumeroPra = Campo(tXcom0015d, "NumeroPra")->AsInteger();
    p.Fornitore = FornitoreAttivo();
    if (XCOM_Parametri().TipoUtente != 0 && DMIXCOM())
        p.FiltroAgenti = DMIXCOM()->Age_FiltroAgenti(QStringLiteral("T.IdAgente1"),
                                                     QStringLiteral("T.IdAgente2"), QStringLiteral("AND "));
    return p;
}

void TFwlra0015d::Apri(TFFGrigliaMov *frame, const QString &where) { ImpostaGriglia(frame, where, OrdineToDo()); }

void TFwlra0015d::btRicercaClick()
{
    // The box being typed in gives its value first.
    tXcom0015d->UpdateRecord();
    FCondizione = CondizioneToDo(Parametri());
    TXDatabase *db = FFrameGMPass->qRicerca->Database();
    const TCondizioniToDo c =
        CondizioniPagineToDo(FCondizione, DataLavoroCRM(), 0, db ? db->TipoDataBase() : tdbSQLServer);
    Apri(FFrameGMPass, c.Passate);
    Apri(FFrameGMOggi, c.Odierne);
    CaricaFuture();
}

void TFwlra0015d::CaricaFuture()
{
    if (!FFrameGMFutu)
        return;
    TXDatabase *db = FFrameGMFutu->qRicerca->Database();
    const TField *a = Campo(tXcom0015d, "AData");
    const TCondizioniToDo c =
        CondizioniPagineToDo(FCondizione, DataLavoroCRM(), a->IsNull() ? 0 : a->AsDateTime(),
                             db ? db->TipoDataBase() : tdbSQLServer);
    Apri(FFrameGMFutu, c.Future);
}

void TFwlra0015d::FormClose()
{
    ChiudiGriglie();
    delete DMMovimenti;
    DMMovimenti = nullptr;
    TFDBChild::FormClose();
}
