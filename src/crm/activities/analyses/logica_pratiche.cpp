#include "crm/activities/analyses/logica_pratiche.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/servizi_registri.h"
#include "crm/activities/analyses/pratiche_regole.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/movimenti_crm.h"
#include "crm/activities/module/ore_crm.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/frame_allegati.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/mem_table.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"

#include <QDate>
#include <cmath>

namespace
{

QString TestoPratiche(TDataSet *ds, const char *campo)
{
    TField *f = ds->FieldByName(QLatin1String(campo));
    return f->IsNull() ? QString() : f->AsString().trimmed();
}

int InteroPratiche(TDataSet *ds, const char *campo)
{
    TField *f = ds->FieldByName(QLatin1String(campo));
    return f->IsNull() ? 0 : f->AsInteger();
}

TXlkTable *ApriLookup(TDMIXCOM *m, const char *nome)
{
    TXlkTable *lk = m ? m->Lookup(QLatin1String(nome)) : nullptr;
    if (lk && !lk->Active())
        lk->Open();
    return lk;
}

// The company's limit of document rows shown on opening (the registries' own setting).
int MaxRecDoc()
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("BBAS"), QStringLiteral("07"),
                                                   QStringLiteral("MaxRecDoc"), 100)
                       : 100;
}

double OraHHMM(TDateTime momento)
{
    const double frazione = momento - std::floor(momento);
    const int minuti = static_cast<int>(std::floor(frazione * 24 * 60 + 1e-6));
    return (minuti / 60) + (minuti % 60) / 100.0;
}

} // namespace

TLogicaPratiche::TLogicaPratiche(TDMIXCOM *modulo, TXDatabase *db, QObject *owner)
    : QObject(owner), FModulo(modulo), FDb(db ? db : (modulo ? modulo->Database() : nullptr))
{
    tMain = new TXTable(this);
    tMain->setObjectName(QStringLiteral("tMain"));
    tMain->SetDatabase(FDb);
    tMain->SetTableName(QStringLiteral("xcom_Pratiche"));
    tMain->SetIndexFieldNames(QStringLiteral("AnnoPra;NumeroPra"));
    tMain->XAutoApply = true;
    tMain->UsaDuplicaRecord = true;
    vFiltroBase = tMain->XFiltro().Active ? tMain->XFiltro().Where : QString();

    ValidaAnagrafica = [](TDataSet *ds) {
        TFWlraDMMovimenti servizi;
        return servizi.GetImpostaAnagrafica(ds, 1);
    };
    ConfermaAbbandono = [] {
        return Ui().Domanda(QStringLiteral("Confermi abbanodono modifiche ?"), TTipoMessaggio::Avviso, puSi | puNo,
                            TRispostaUi::No) == TRispostaUi::Si;
    };
    tMain->OnNewRecord = [this](TDataSet *ds) { NuovaPratica(ds); };
    tMain->BeforePost = [this](TDataSet *ds) { PrimaDiSalvare(ds); };
    tMain->AfterPost = [this](TDataSet *ds) { DopoSalvataggio(ds); };
    tMain->BeforeDelete = [this](TDataSet *ds) { PrimaDiEliminare(ds); };
    tMain->AfterDelete = [this](TDataSet *ds) { DopoEliminazione(ds); };
    tMain->BeforeCancel = [this](TDataSet *ds) { PrimaDiAnnullare(ds); };
    const auto scorri = [this](TDataSet *) {
        if (DopoScorrimento)
            DopoScorrimento();
    };
    tMain->AfterScroll = scorri;
    tMain->AfterCancel = scorri;
    tMain->AfterOpen = [this](TDataSet *ds) {
        ds->FieldByName(QStringLiteral("NumeroPra"))->OnValidate = [this](TField *f) { ValidaNumero(f->DataSet()); };
        ds->FieldByName(QStringLiteral("IdTipoPra"))->OnValidate = [this](TField *f) { ValidaTipo(f->DataSet()); };
        ds->FieldByName(QStringLiteral("IdConto"))->OnValidate = [this](TField *f) { ValidaConto(f->DataSet()); };
        ds->FieldByName(QStringLiteral("IdDestinazione"))->OnValidate = [this](TField *f) {
            if (!TestoPratiche(f->DataSet(), "IdConto").isEmpty())
                ValidaConto(f->DataSet());
        };
        ds->FieldByName(QStringLiteral("OraIns"))->OnValidate = [](TField *f) {
            if (!ControlloValiditaOra(f->AsFloat()))
                Abort();
        };
    };
}

bool TLogicaPratiche::AllegatiAttivi() const { return XCOM_Parametri().FlAllegatiPratiche == 1; }

bool TLogicaPratiche::FileStore() const { return XCOM_Parametri().FlTipoArchiviazione == 1; }

void TLogicaPratiche::InitForm(int anno, int numero)
{
    FiltroAgenti.clear();
    if (XCOM_Parametri().TipoUtente != 0 && FModulo)
        FiltroAgenti = FModulo->Age_FiltroAgenti(QStringLiteral("IdAgente1"), QStringLiteral("IdAgente2"), QString());
    if (anno <= 0) {
        AttivaFiltroMovDoc(tMain, QString(), QStringLiteral("AnnoPra = -1"),
                           QStringLiteral("AnnoPra DESC, NumeroPra DESC"), FiltroAgenti.trimmed());
        // Without the registries nothing opened the table: the same window of the latest cases.
        if (!tMain->Active()) {
            TXFiltroDataSet &f = tMain->XFiltro();
            const int massimo = MaxRecDoc();
            f.Where = massimo < 0 ? QStringLiteral("AnnoPra = -1") : FiltroAgenti.trimmed();
            f.OrderBy = massimo < 0 ? QString() : QStringLiteral("AnnoPra DESC, NumeroPra DESC");
            f.MaxRecord = massimo < 0 ? 0 : massimo;
            f.Active = true;
            tMain->Open();
        }
    } else {
        // The key alone would open a case outside an agent's accounts: the restriction stays.
        tMain->Close();
        TXFiltroDataSet &f = tMain->XFiltro();
        f.Where = CondizionePraticaChiave(anno, numero, FiltroAgenti);
        f.OrderBy.clear();
        f.MaxRecord = 0;
        f.Active = true;
        tMain->Open();
    }
    if (anno == 0)
        tMain->Last();
    if (DopoScorrimento)
        DopoScorrimento();
}

TEsitoFiltroPratiche TLogicaPratiche::ApplicaFiltroRicerca(const QString &S, const QString &O)
{
    const QString filtro = FiltroPraticheRicerca(vFiltroBase, S, O, MaxRecDoc());
    TXFiltroDataSet &f = tMain->XFiltro();
    if (filtro.compare(f.Where, Qt::CaseInsensitive) == 0)
        return efpInvariato;
    tMain->Close();
    f.MaxRecord = 0;
    f.OrderBy.clear();
    f.Where = filtro;
    f.Active = !filtro.trimmed().isEmpty();
    try {
        tMain->Open();
        return efpApplicato;
    } catch (const std::exception &) {
        // Reopening unfiltered would show an agent every case: his agents' cases instead.
        tMain->Close();
        f.Where = FiltroAgenti.trimmed();
        f.Active = !f.Where.isEmpty();
        tMain->Open();
        return efpAgenti;
    }
}

void TLogicaPratiche::NuovaPratica(TDataSet *ds)
{
    const TDateTime oggi = UtenteCorrente().Data != 0 ? UtenteCorrente().Data : DataLavoroCRM();
    int anno = 0;
    if (DMIBase)
        anno = DMIBase->EsercizioData(false, oggi);
    if (anno <= 0)
        anno = QDateDaData(oggi).year();
    ds->FieldByName(QStringLiteral("AnnoPra"))->SetAsInteger(anno);
    ds->FieldByName(QStringLiteral("IdOperatore"))->SetAsInteger(UtenteCorrente().Codice);
    ds->FieldByName(QStringLiteral("Data"))->SetAsDateTime(oggi);
    ds->FieldByName(QStringLiteral("OraIns"))->SetAsFloat(OraHHMM(OrologioCRM()));
    ds->FieldByName(QStringLiteral("FlStatoPra"))->SetAsInteger(0);
    // Shown in advance; the save takes the counter's number again.
    const int numero = FModulo ? FModulo->GetProtocollo(FModulo->trsProgressivo(), 3, anno) : -1;
    ds->FieldByName(QStringLiteral("NumeroPra"))->SetAsInteger(numero > 0 ? numero : 0);
}

void TLogicaPratiche::ValidaNumero(TDataSet *ds)
{
    const int numero = InteroPratiche(ds, "NumeroPra");
    if (ds->State() != dsInsert || numero == 0)
        return;
    TXlkTable *lk = ApriLookup(FModulo, "lkPratiche");
    if (lk) {
        lk->Refresh();
        if (lk->Locate(QStringLiteral("AnnoPra;NumeroPra"), QVariantList{InteroPratiche(ds, "AnnoPra"), numero}, {}))
            throw EXError(QStringLiteral("Numero pratica già esistente "));
    }
}

void TLogicaPratiche::ValidaTipo(TDataSet *ds)
{
    const QString tipo = TestoPratiche(ds, "IdTipoPra");
    if (tipo.isEmpty())
        return;
    TXlkTable *lk = ApriLookup(FModulo, "lkTipoPratic");
    if (!lk || !lk->Locate(QStringLiteral("IdTipoPra"), tipo, {}))
        throw EXError(QStringLiteral("Tipo pratica non valida"));
}

void TLogicaPratiche::ValidaConto(TDataSet *ds)
{
    if (TestoPratiche(ds, "IdConto").isEmpty())
        return;
    if (ValidaAnagrafica && !ValidaAnagrafica(ds))
        Abort();
    if (TXlkTable *ana = FModulo ? FModulo->lkAnagrafica() : nullptr; ana && ana->Active()) {
        // The check left the accounts' lookup on the account.
        ds->FieldByName(QStringLiteral("IdAgente1"))->SetAsString(TestoPratiche(ana, "IdAgente1"));
        ds->FieldByName(QStringLiteral("IdAgente2"))->SetAsString(TestoPratiche(ana, "IdAgente2"));
    }
}

void TLogicaPratiche::PrimaDiSalvare(TDataSet *ds)
{
    const int anno = InteroPratiche(ds, "AnnoPra");
    if (anno == 0)
        throw EXError(QStringLiteral("Anno pratica non specificato"));
    if (InteroPratiche(ds, "NumeroPra") == 0)
        throw EXError(QStringLiteral("Numero pratica non specificato"));
    if (!TestoPratiche(ds, "IdConto").isEmpty() && ValidaAnagrafica && !ValidaAnagrafica(ds))
        Abort();
    if (TestoPratiche(ds, "IdConto").isEmpty())
        throw EXError(QStringLiteral("Codice Anagrafica non specificato"));
    if (ds->State() == dsInsert) {
        if (!FModulo)
            throw EXError(QStringLiteral("Errore in aggiornamento numero pratica"));
        const int n = FModulo->GetProtocollo(FModulo->trsProgressivo(), 3, anno);
        if (n < 1 || !FModulo->SetProtocollo(FModulo->trsProgressivo(), 3, anno, n, 0))
            throw EXError(QStringLiteral("Errore in aggiornamento numero pratica"));
        if (n != InteroPratiche(ds, "NumeroPra")) {
            ds->FieldByName(QStringLiteral("NumeroPra"))->SetAsInteger(n);
            MostraInformazione(QStringLiteral("Numero pratica riassegnato"));
        }
    }
    const int stato = InteroPratiche(ds, "FlStatoPra");
    if ((stato == 1 || stato == 3) && ds->FieldByName(QStringLiteral("DataChiusura"))->IsNull()) {
        ds->FieldByName(QStringLiteral("DataChiusura"))
            ->SetAsDateTime(UtenteCorrente().Data != 0 ? UtenteCorrente().Data : DataLavoroCRM());
        ds->FieldByName(QStringLiteral("IdOperatoreChi"))->SetAsInteger(UtenteCorrente().Codice);
    }
}

void TLogicaPratiche::DopoSalvataggio(TDataSet *)
{
    if (AllegatiAttivi() && !FileStore() && Allegati && !Allegati->SalvataggioRecordAllegati())
        throw EXError(QStringLiteral("Errore in salvataggio tabella allegati"));
}

void TLogicaPratiche::PrimaDiEliminare(TDataSet *ds)
{
    FEliminaAllegatiDopo = false;
    if (!FDb)
        throw EXError(QStringLiteral("Database non disponibile"));
    const int movimenti = FDb->ValoreSQL(SQLContaMovimentiPratica(InteroPratiche(ds, "AnnoPra"), InteroPratiche(ds, "NumeroPra"))).toInt();
    if (movimenti > 0)
        throw EXError(QStringLiteral("Attenzione, ci sono movimenti collegati alla pratica. operazione annullata"));
    if (!AllegatiAttivi() || !Allegati)
        return;
    // The store's documents cannot come back if the row's delete is refused: they go after it.
    if (FileStore())
        FEliminaAllegatiDopo = true;
    else if (!Allegati->EliminaRecordAllegati())
        throw EXError(QStringLiteral("Errore in eliminazione allegati"));
}

void TLogicaPratiche::DopoEliminazione(TDataSet *)
{
    if (!FEliminaAllegatiDopo)
        return;
    FEliminaAllegatiDopo = false;
    if (Allegati && !Allegati->EliminaRecordAllegati())
        MostraAvviso(QStringLiteral("Errore in eliminazione allegati"));
}

void TLogicaPratiche::PrimaDiAnnullare(TDataSet *)
{
    if (ConfermaAbbandono && !ConfermaAbbandono())
        Abort();
}

bool UtenteFornitoreCRM()
{
    TXMemTable *u = DMIXCOM() ? DMIXCOM()->lkUtenteAttivo() : nullptr;
    return u && u->Active() && u->FindField(QStringLiteral("FlFornitore")) &&
           u->FieldByName(QStringLiteral("FlFornitore"))->AsInteger() == 1;
}
