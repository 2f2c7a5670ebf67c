#include "crm/activities/module/dmi_xcom.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/string_list.h"
#include "base/ui_services.h"
#include "context/config/config_barc01.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/dmi_databases.h"
#include "context/routine_dataset.h"
#include "context/servizi_registri.h"
#include "crm/activities/module/immagini_crm.h"
#include "crm/activities/module/ore_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/mem_table.h"
#include "data/procedure_sqlite.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "reports/archiving/archiviazione_documentale.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace
{

TDMIXCOM *GModulo = nullptr;

TMostraAvvisoCRM &FunzioneAvviso()
{
    static TMostraAvvisoCRM f;
    return f;
}

// The module's lookups: component, table or view, and whether the read takes no shared locks
// (the others keep their last row and ask nothing again for the same key).
struct TFattoLookup {
    const char *Nome;
    const char *Tabella;
    bool NoLock;
};
const TFattoLookup kLookup[] = {
    {"lkUtenti", "xcom_Utenti", false},
    {"lkFontiAcq", "xcom_FontiAcq", false},
    {"lkGruppiAttivita", "xcom_GruppiAttivita", false},
    {"lkGruppiUtenti", "xcom_GruppiUtenti", false},
    {"lkTipoAnagrafica", "xcom_TipoAnagrafica", false},
    {"lkTipoAttivita", "xcom_TipoAttivita", false},
    {"lkTipoAttivitaSucc", "xcom_TipoAttivita", false},
    {"lkTipoValutazione", "xcom_TipoValutazione", false},
    {"lkAnagrafica", "vXCOM_anagrafiche", false},
    {"lkLead", "vXCOM_anagrafiche", false},
    {"lkAnaLead", "xcom_Lead", false},
    {"LkClientiProvv", "ClientiProvv", false},
    {"LkFornitoriProvv", "FornitoriProvv", false},
    {"lkContatti", "Contatti", false},
    {"lkDatiCFP", "xcom_DatiAggCFP", false},
    {"lkTestiInvio", "xcom_TestiInvio", false},
    {"lkStatoAnagr", "xcom_StatoAnagr", false},
    {"lkPratiche", "xcom_Pratiche", false},
    {"lkTipoPratic", "xcom_TipoPratic", false},
    {"lkListaInvioT", "xcom_ListaInvioT", false},
    {"lkTabCodifiche", "xcom_TabCodifiche", false},
    {"lkEsiti", "xcom_Esiti", false},
    {"lkMovimenti", "xcom_Movimenti", false},
    {"lkUteRis", "vXCOM_UteRis", false},
    {"lkGruppiAgenti", "xcom_GruppiAgenti", false},
    {"lkTipologiaAtt", "xcom_TipologiaAtt", false},
    {"lkCategAllegati", "xcom_CategAllegati", false},
    {"lkSottoCatAllegati", "xcom_SottoCatAllegati", false},
    {"lkStatoCivile", "xcom_StatoCivile", false},
    {"lkPriorita", "xcom_TipoPriorita", false},
    {"lkPeriodicita", "xcom_TipoPeriodicita", false},
    {"lkEsitiTrattative", "xcom_TipoEsitiTrattative", false},
    {"lkTipoTrattativa", "xcom_TipoTrattativa", false},
    {"lkNumDip", "xcom_NumDip", false},
    {"lkFattAnnuo", "xcom_FattAnnuo", false},
    {"lkQualificheCont", "xcom_QualificheCont", false},
    {"lkTitoliCont", "xcom_TitoliCont", false},
    {"lkTabAssociazioni", "xcom_Associazioni", false},
    {"lkTabInformazioni", "xcom_Informazioni", false},
    {"lkFamiglie", "xcom_Famiglie", false},
    {"lkConcorrenti", "xcom_Concorrenti", false},
    {"lkProdottiConc", "xcom_Prodotti", false},
    {"lkObiettivi", "xcom_Obiettivi", true},
    {"lkReparti", "xcom_Reparti", false},
    {"lkMarchi", "Marchi", true},
    {"lkVMCollezioni", "VMCollezioni", false},
    {"lkVMSettori", "VMSettori", false},
    {"lkOfferteCliTeste", "OfferteCliTeste", false},
    {"lkOfferteForTeste", "OfferteForTeste", false},
    {"lkBolleCliTeste", "BolleCliTeste", false},
    {"lkBolleForTeste", "BolleForTeste", false},
    {"lkFattureCliTeste", "FattureCliTeste", false},
    {"lkFattureForTeste", "FattureForTeste", false},
    {"lkOrdiniCliTeste", "OrdiniCliTeste", false},
    {"lkOrdiniForTeste", "OrdiniForTeste", false},
    {"lkPackingTeste", "PackingTeste", false},
    {"lkRDATeste", "RDATeste", false},
    {"lkRDACausali", "RDACausali", false},
    {"lkTestaDoc", "", false},
};

// The head tables of the documents a CRM movement may refer to, by document type, and their keys.
struct TTestaDoc {
    int Tipo;
    const char *Tabella;
    const char *Chiave;
};
const TTestaDoc kTesteDoc[] = {
    {0, "BolleCliTeste", "KBolleCliT"},     {1, "FattureCliTeste", "KFattCliT"}, {2, "OrdiniCliTeste", "KOrdiniCliT"},
    {3, "PackingTeste", "KPackingT"},       {4, "OfferteCliTeste", "KOfferteCliT"},
    {10, "BolleForTeste", "KBolleForT"},   {11, "FattureForTeste", "KfattForT"},
    {12, "OrdiniForTeste", "KOrdiniForT"}, {15, "RDATeste", "KRDAT"},
};

// The labels of the availability query's columns (the others keep the dictionary's).
const std::pair<const char *, const char *> kEtichetteDisponibilita[] = {
    {"Data", "Data Attività"},
    {"DataInizio", "Data Inizio"},
    {"OraIni", "Ora Inizio"},
    {"OraFin", "Ora Fine"},
    {"IdTipoAttivita", "Tipo attività"},
    {"IdContoTp", "Tipo Conto"},
    {"IdConto", "Codice"},
    {"Descrizione", "Descrizione attivita"},
    {"Note", "Note attivita"},
    {"KMovimenti", "contatore"},
    {"FlPriorita", "Livello Priorità"},
    {"RagioneSociale", "Ragione sociale"},
    {"DsTipoAttivita", "descrizione"},
    {"FlAgenda", "Abilita su agenda"},
    {"IdOperatore", "Operatore/Risorsa"},
};

// The name of the row's priority in the value list its column has in the dictionary.
QString DescrizionePriorita(TXQuery *q)
{
    TField *f = q->FindField(QStringLiteral("FlPriorita"));
    if (!f || f->IsNull())
        return {};
    try {
        const QString valore = f->AsString();
        for (const QString &voce : q->GetListaValori(QStringLiteral("FlPriorita")).split(QChar(1)))
            if (voce.section(QLatin1Char('='), 0, 0) == valore)
                return voce.section(QLatin1Char('='), 1);
    } catch (const std::exception &) {
        // A dictionary that cannot be read leaves the name empty.
    }
    return {};
}

long long Minuti(double hhmm)
{
    int ore = 0;
    int minuti = 0;
    if (!OreMinutiDaHHMM(hhmm, ore, minuti))
        return 0;
    return static_cast<long long>(ore) * 60 + minuti;
}

QString Testo(TDataSet *ds, const char *campo)
{
    TField *f = ds->FieldByName(QString::fromLatin1(campo));
    return f ? f->AsString() : QString();
}

} // namespace

void ImpostaMostraAvvisoCRM(TMostraAvvisoCRM funzione) { FunzioneAvviso() = std::move(funzione); }

bool MostraAvvisoCRM(const QString &messaggio, const QString &testoConferma)
{
    if (FunzioneAvviso())
        return FunzioneAvviso()(messaggio, testoConferma);
    MostraAvviso(messaggio);
    return true;
}

TDMIXCOM *DMIXCOM() { return GModulo; }

TDMIXCOM::TDMIXCOM(QObject *owner) : TXDataModule(owner)
{
    setObjectName(QStringLiteral("DMIXCOM"));
    for (const TFattoLookup &f : kLookup) {
        auto *lk = new TXlkTable(this);
        lk->setObjectName(QString::fromLatin1(f.Nome));
        lk->SetTableName(QString::fromLatin1(f.Tabella));
        lk->SetNoLock(f.NoLock);
        lk->SetOttimizza(!f.NoLock);
        FLookup.insert(lk->objectName().toLower(), lk);
    }
    FUtenteAttivo = new TXMemTable(this);
    FUtenteAttivo->setObjectName(QStringLiteral("lkUtenteAttivo"));
    FUtenteAttivo->SetTableName(QStringLiteral("xcom_UtentiConf"));
    FConfUtenti = new TXMemTable(this);
    FConfUtenti->setObjectName(QStringLiteral("lkConfUtenti"));
    FConfUtenti->SetTableName(QStringLiteral("xcom_UtentiConf"));

    FCfgWLRA03 = new TXMemTable(this);
    FCfgWLRA03->setObjectName(QStringLiteral("tCFG_WLRA03"));
    FCfgWLRA03->SetTableName(QStringLiteral("CFG_WLRA03"));

    FProgressivo = new TXClientTable(this);
    FProgressivo->setObjectName(QStringLiteral("trsProgressivo"));
    FProgressivo->SetXTableName(QStringLiteral("xcom_Progressivi"));
    FProgressivo->SetXWhereVuoto(QStringLiteral("Numero=-1"));

    FVerificaDisponibilita = new TXQuery(this);
    FVerificaDisponibilita->setObjectName(QStringLiteral("qVerificaDisponibilita"));
    FVerificaDisponibilita->SetSQL(SQLVerificaDisponibilita());
    {
        // Two calculated fields on every row: the start as one date-time, the priority's name.
        auto *inizio = new TXDateTimeField(FVerificaDisponibilita);
        inizio->SetFieldName(QStringLiteral("_DataOraInizio"));
        inizio->SetFieldKind(fkCalculated);
        inizio->SetDataSet(FVerificaDisponibilita);
        auto *priorita = new TXStringField(FVerificaDisponibilita);
        priorita->SetFieldName(QStringLiteral("_DsPriorita"));
        priorita->SetSize(15);
        priorita->SetFieldKind(fkCalculated);
        priorita->SetDataSet(FVerificaDisponibilita);
        FVerificaDisponibilita->OnCalcFields = [](TDataSet *ds) {
            ds->FieldByName(QStringLiteral("_DataOraInizio"))
                ->SetAsDateTime(CalcoloDataTime(ds->FieldByName(QStringLiteral("DataInizio"))->AsDateTime(),
                                                ds->FieldByName(QStringLiteral("OraIni"))->AsFloat()));
            ds->FieldByName(QStringLiteral("_DsPriorita"))
                ->SetAsString(DescrizionePriorita(static_cast<TXQuery *>(ds)).left(15));
        };
        FVerificaDisponibilita->AfterOpen = [](TDataSet *ds) {
            for (const auto &[campo, etichetta] : kEtichetteDisponibilita)
                if (TField *f = ds->FindField(QString::fromLatin1(campo)))
                    f->SetDisplayLabel(QString::fromUtf8(etichetta));
        };
    }
    FCercaEmail = new TXQuery(this);
    FCercaEmail->setObjectName(QStringLiteral("qCercaEmail"));
    FCercaEmail->SetXSQL(SQLCercaEmail());
    FAssGruAge = new TXQuery(this);
    FAssGruAge->setObjectName(QStringLiteral("qAssGruAge"));
    FAssGruAge->SetXSQL(SQLAssGruAge());
    FLeggiAss = new TXQuery(this);
    FLeggiAss->setObjectName(QStringLiteral("qLeggiAss"));
    FLeggiAss->SetSQL(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM xcom_DatiAssCFP"),
                                  QStringLiteral("WHERE IdContoTp = ''"),
                                  QStringLiteral("ORDER BY Data DESC , IdAssociazione")});
    FLeggiInfo = new TXQuery(this);
    FLeggiInfo->setObjectName(QStringLiteral("qLeggiInfo"));
    FLeggiInfo->SetSQL(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM xcom_DatiInfoCFP"),
                                   QStringLiteral("WHERE IdContoTp = ''"),
                                   QStringLiteral("ORDER BY Data DESC, IdInformazione")});
    FAnagrafiche = new TXClientTable(this);
    FAnagrafiche->setObjectName(QStringLiteral("TRSAnagrafiche"));
    FAnagrafiche->SetXTableName(QStringLiteral("vXCOM_anagrafiche"));
    FAnagrafiche->SetXWhereVuoto(QStringLiteral("IdContoTp = ''"));
    FAnagrafiche->UsaDizionario = false;
    FAnagrafiche->Options = poDisableInserts | poDisableEdits | poDisableDeletes;
    FLeggeParametro = new TXStoredProc(this);
    FLeggeParametro->setObjectName(QStringLiteral("spLeggeParametroUtente"));
    FLeggeParametro->SetStoredProcName(QStringLiteral("spXcomLeggeConfigUtente"));
    FLeggeParametro->Params().CreateParam(ftInteger, QStringLiteral("@IdUtente"));
    FLeggeParametro->Params().CreateParam(ftWideString, QStringLiteral("@Chiave"));
    FLeggeParametro->Params().CreateParam(ftWideString, QStringLiteral("@Risultato"), ptInputOutput);
    FLeggeParametro->Params().CreateParam(ftWideString, QStringLiteral("@DsUtente"), ptInputOutput);
    FDatiAggCFP = new TXClientTable(this);
    FDatiAggCFP->setObjectName(QStringLiteral("TRSXcomDatiAggCFP"));
    FDatiAggCFP->SetXTableName(QStringLiteral("xcom_DatiAggCFP"));
    FDatiAggCFP->SetXWhereVuoto(QStringLiteral("IdConto = ''"));
    FSpostaTab = new TXQuery(this);
    FSpostaTab->setObjectName(QStringLiteral("qSpostaTab"));
    RegistraProcedureCRMSQLite();
    // A user without the archiving modules has no attachments manager even where the company
    // archives in the store: the session goes on without it, as the paperclip then says. A manager
    // that is not the store's is a wrong installation, and the module refuses it.
    IArchiviazioneDocumentale *archiviazione = ArchiviazioneDocumentale();
    if (archiviazione && archiviazione->AllManager() && ConfigDitta &&
        ConfigDitta->BARC01().FlTipoApplicazione() == kArchiviazioneFileStore)
        FFStoreManager = GestoreAllegatiFileStore();
    if (FFStoreManager) {
        // A store that does not answer leaves the session without it, nothing else: the start-up
        // says so once, and the archive's commands answer the same until the store answers.
        try {
            FFStoreManager->CheckInitFSEngine();
        } catch (const EArchivioNonRaggiungibile &) {
        }
    }
    if (!GModulo)
        GModulo = this;
}

TDMIXCOM::~TDMIXCOM()
{
    if (GModulo == this)
        GModulo = nullptr;
}

TXDatabase *TDMIXCOM::Database() const
{
    if (FDatabase)
        return FDatabase;
    return DMIDataBases ? DMIDataBases->KDBBase : nullptr;
}

void TDMIXCOM::SetDatabase(TXDatabase *db) { FDatabase = db; }

void TDMIXCOM::CollegaDataset()
{
    TXDatabase *db = Database();
    if (!db)
        throw EDatabaseError(QStringLiteral("Connessione alla ditta non disponibile!"));
    for (TXlkTable *lk : std::as_const(FLookup))
        if (lk->SQLConnection() != db) {
            lk->Close();
            lk->SetSQLConnection(db);
        }
    for (TXMemTable *m : {FUtenteAttivo, FConfUtenti, FCfgWLRA03})
        if (m->Database() != db) {
            m->Close();
            m->SetDatabase(db);
        }
    for (TXClientTable *t : {FProgressivo, FAnagrafiche, FDatiAggCFP})
        if (t->DBConnection() != db) {
            t->Close();
            t->SetDBConnection(db);
        }
    for (TXQuery *q : {FVerificaDisponibilita, FCercaEmail, FAssGruAge, FLeggiAss, FLeggiInfo, FSpostaTab})
        if (q->Database() != db) {
            q->Close();
            q->SetDatabase(db);
        }
    if (FLeggeParametro->Database() != db) {
        FLeggeParametro->Close();
        FLeggeParametro->SetDatabase(db);
    }
}

// --- texts

QStringList TDMIXCOM::SQLVerificaDisponibilita()
{
    return {QStringLiteral("SELECT M.Data, M.Numero, M.DataInizio, M.OraIni, M.OraFin, M.IdTipoAttivita,"),
            QStringLiteral("M.IdContoTp, M.IdConto, M.Descrizione, M.Note, M.KMovimenti, M.FlPriorita,"),
            QStringLiteral("A.RagioneSociale, C.DsTipoAttivita, C.FlAgenda, D.IdOperatore, O.DsOperatore"),
            QStringLiteral("FROM XCOM_Movimenti M"),
            QStringLiteral("LEFT JOIN XCOM_MovimentiD D ON (D.KMovimenti = M.KMovimenti)"),
            // The view has a row per destination too: joined on the movement's alone, so that each
            // assignee is one commitment.
            QStringLiteral("LEFT JOIN vXCOM_Anagrafiche A ON (A.IdContoTp = M.IdCOntoTp AND A.IdCOnto = M.IdCOnto "
                           "AND A.IdDestinazione = M.IdDestinazione)"),
            QStringLiteral("LEFT JOIN XCOM_TipoAttivita C ON C.IdTipoAttivita = M.IdTipoAttivita"),
            QStringLiteral("LEFT JOIN vXCOM_UteRis O ON (O.IdOperatore = D.IdOperatore AND O.FlTipo = D.FlTipo)"),
            QStringLiteral("WHERE M.KMovimenti = -1")};
}

QStringList TDMIXCOM::SQLCercaEmail()
{
    return {QStringLiteral("SELECT * FROM"),
            QStringLiteral("("),
            QStringLiteral("SELECT C.Email as EmailB, C.IdStato, C.IdContoTp, C.IdConto, C.RagioneSociale, "
                           "C.xcomEmail, 0 as Progressivo, '' as Email"),
            QStringLiteral("FROM vXCOM_anagrafiche  C"),
            QStringLiteral("UNION"),
            QStringLiteral("SELECT '' as EmailB, C.IdStato, C.IdContoTp, C.IdConto, C.RagioneSociale, '' as xcomEmail, "
                           "CC. Progressivo, CC.Email"),
            QStringLiteral("FROM Contatti CC"),
            QStringLiteral("LEFT JOIN vXCOM_anagrafiche C ON C.IdContoTp = CC.idCOntoTP and C.idCOnto =CC.IdCOnto"),
            QStringLiteral(") X"),
            QStringLiteral("{WHERE XWHERE}"),
            QStringLiteral("{ORDER BY XORDERBY}")};
}

QStringList TDMIXCOM::SQLAssGruAge()
{
    return {QStringLiteral("SELECT *"), QStringLiteral("FROM vXCOM_AssGruAGe"), QStringLiteral("{WHERE XWHERE}"),
            QStringLiteral("ORDER BY IdGruppo, IdAgente")};
}

QString TDMIXCOM::CondizioneDisponibilita(TXDatabase &db, int IdUtente, int KMovime, TDateTime DataCtrl)
{
    return QStringLiteral("D.IdOperatore = '") + QString::number(IdUtente) + QStringLiteral("' AND ") +
           QStringLiteral("M.DataInizio = ") + db.FormatDataSQL(DateOf(DataCtrl)) + QStringLiteral(" AND ") +
           QStringLiteral("C.FlAgenda = '1' AND ") + QStringLiteral("M.Kmovimenti <> '") + QString::number(KMovime) +
           QStringLiteral("' ");
}

// --- virtual operations

int TDMIXCOM::GetProtocollo(TDataSet *Tabella, int TipoDoc, int Anno)
{
    try {
        if (!Tabella)
            return -1;
        CollegaDataset();
        ApriAggiornaDataSet(*Tabella);
        if (Tabella->Locate(QStringLiteral("TipoNumero;Anno"), QVariantList{TipoDoc, Anno}, {}))
            return Tabella->FieldByName(QStringLiteral("Numero"))->AsInteger() + 1;
        return 1;
    } catch (const std::exception &) {
        return -1;
    }
}

bool TDMIXCOM::SetProtocollo(TDataSet *Tabella, int TipoDoc, int Anno, int Numero, int TipoAgg)
{
    if (!Tabella)
        return false;
    try {
        CollegaDataset();
        ApriAggiornaDataSet(*Tabella);
        if (Tabella->Locate(QStringLiteral("TipoNumero;Anno"), QVariantList{TipoDoc, Anno}, {})) {
            Tabella->Edit();
        } else {
            Tabella->Append();
            Tabella->FieldByName(QStringLiteral("TipoNumero"))->SetAsInteger(TipoDoc);
            Tabella->FieldByName(QStringLiteral("Anno"))->SetAsInteger(Anno);
        }
        TField *numero = Tabella->FieldByName(QStringLiteral("Numero"));
        const int memorizzato = numero->IsNull() ? 0 : numero->AsInteger();
        if (TipoAgg == 0) {
            if (memorizzato < Numero)
                numero->SetAsInteger(Numero);
        } else if (TipoAgg == 1) {
            if (memorizzato == Numero)
                numero->SetAsInteger(Numero - 1);
        }
        if (numero->IsNull())
            numero->SetAsInteger(0);
        Tabella->Post();
        return true;
    } catch (const std::exception &) {
        // A row left in edit would refuse the next call.
        try {
            if (Tabella->State() == dsEdit || Tabella->State() == dsInsert)
                Tabella->Cancel();
        } catch (const std::exception &) {
        }
        return false;
    }
}

bool TDMIXCOM::TestIndirizzo(const QString &indirizzo) { return indirizzo.contains(QLatin1Char('@')); }

bool TDMIXCOM::TestContoTp(TDataSet *TConti, TDataSet *TStato, const QString &Codice, const QString &CodiceTp,
                           int FlagTest, TDateTime DataDoc)
{
    if (!TConti->Active())
        TConti->Open();
    if (!TStato->Active())
        TStato->Open();
    if (!TConti->Locate(QStringLiteral("IdContoTp;IdConto"), QVariantList{CodiceTp, Codice}, {})) {
        MostraAvviso(QStringLiteral("Codice conto non esistente"));
        return false;
    }
    const int stato = TConti->FieldByName(QStringLiteral("IdStato"))->AsInteger();
    if (stato == 10) {
        const QString obsoleto = QStringLiteral("Il codice selezionato risulta obsoleto");
        if (DataDoc == 0) {
            MostraAvviso(obsoleto);
            return false;
        }
        if (DataDoc < 0)
            return true;
        const TDateTime dataObsoleto = TConti->FieldByName(QStringLiteral("DataObsoleto"))->AsDateTime();
        if (dataObsoleto <= 0 || DateOf(DataDoc) <= DateOf(dataObsoleto))
            return true;
        MostraAvviso(obsoleto);
        return false;
    }
    if (stato < FlagTest)
        return true;
    if (TStato->Locate(QStringLiteral("IdStato"), stato, {})) {
        QString testo = TStato->FieldByName(QStringLiteral("Messaggio"))->AsString();
        if (TStato->FieldByName(QStringLiteral("FlContoAlter"))->AsInteger() == 1)
            testo += QStringLiteral(" - Usare codice alternativo: ") +
                     TConti->FieldByName(QStringLiteral("IdContoAlter"))->AsString();
        MostraAvviso(testo);
    } else {
        MostraAvviso(QStringLiteral("Errore in controllo stato"));
    }
    return false;
}

bool TDMIXCOM::ControlloDisponibilitaUtente(int IdUtente, int KMovime, TDateTime DataCtrl, double OraIni,
                                            double OraFine)
{
    CollegaDataset();
    TXQuery &q = *FVerificaDisponibilita;
    q.Close();
    QStringList sql = SQLVerificaDisponibilita();
    SostituisciClausolaSQL(sql, QStringLiteral("WHERE"), CondizioneDisponibilita(*Database(), IdUtente, KMovime, DataCtrl));
    q.SetSQL(sql);
    q.Open();
    // Whole minutes: 10.05 and 10.0500001 are the same time.
    const long long ini = Minuti(OraIni);
    const long long fine = Minuti(OraFine);
    for (q.First(); !q.Eof(); q.Next()) {
        const long long rIni = Minuti(q.FieldByName(QStringLiteral("OraIni"))->AsFloat());
        const long long rFine = Minuti(q.FieldByName(QStringLiteral("OraFin"))->AsFloat());
        const bool conflitto = (ini >= rIni && ini <= rFine) || (fine >= rIni && fine <= rFine) ||
                               (rIni >= ini && rFine <= fine);
        if (conflitto) {
            MostraAvvisoCRM(QStringLiteral("Attenzione !\nUtente : ") + Testo(&q, "IdOperatore") +
                            QStringLiteral(" - ") + Testo(&q, "DsOperatore") +
                            QStringLiteral("\nha già un impegno in agenda nell'orario indicato"));
            return false;
        }
    }
    return true;
}

bool TDMIXCOM::SceltePersonalizzate(const QString & /*programma*/) { return false; }

QString TDMIXCOM::CercaParametriUtente(int IdUtente, const QString &Chiave)
{
    try {
        CollegaDataset();
        TXStoredProc &sp = *FLeggeParametro;
        sp.ParamByName(QStringLiteral("@IdUtente"))->SetAsInteger(IdUtente);
        sp.ParamByName(QStringLiteral("@Chiave"))->SetAsString(Chiave);
        sp.ParamByName(QStringLiteral("@Risultato"))->SetAsString(QString());
        sp.ParamByName(QStringLiteral("@DsUtente"))->SetAsString(QString());
        sp.ExecProc();
        return sp.ParamByName(QStringLiteral("@Risultato"))->AsString();
    } catch (const std::exception &) {
        return {};
    }
}

void RegistraProcedureCRMSQLite()
{
    // spXcomLeggeConfigUtente (@IdUtente, @Chiave; out @Risultato, @DsUtente): the value of the first
    // line "@Chiave=..." of the user's Parameters (names without regard to case), empty without the
    // user or the key; @DsUtente the user's description.
    RegistraProceduraSQLite(QStringLiteral("spXcomLeggeConfigUtente"), [](TChiamataProcedura &c) {
        QSqlQuery q(c.Database.Connessione());
        q.prepare(QStringLiteral("SELECT Parametri, DsOperatore FROM xcom_Utenti WHERE IdOperatore = ?"));
        q.addBindValue(c.Valore(QStringLiteral("IdUtente")).toInt());
        QString risultato;
        QString descrizione;
        if (!q.exec())
            throw EDatabaseError(c.Database.MessaggioErrore(QStringLiteral("spXcomLeggeConfigUtente"), q.lastError()));
        if (q.next()) {
            TStringList righe;
            righe.SetText(q.value(0).toString());
            risultato = righe.Values(c.Valore(QStringLiteral("Chiave")).toString().trimmed()).left(255);
            descrizione = q.value(1).toString();
        }
        c.ImpostaUscita(QStringLiteral("Risultato"), risultato);
        c.ImpostaUscita(QStringLiteral("DsUtente"), descrizione);
    });
}

// --- accounts

bool TDMIXCOM::TrovaAnagraficaDaMail(const QString &Email, QString &IdContoTp, QString &IdConto, int &idContatto)
{
    IdContoTp.clear();
    IdConto.clear();
    if (Email.isEmpty() || !TestIndirizzo(Email))
        return false;
    CollegaDataset();
    const QString simile = QuotedStrN(QLatin1Char('%') + Email + QLatin1Char('%'));
    TXQuery &q = *FCercaEmail;
    q.Close();
    q.ImpostaSQL(QStringLiteral(" (xcomEmail LIKE ") + simile + QStringLiteral(" OR Email LIKE ") + simile +
                     QStringLiteral(" OR EmailB LIKE ") + simile + QStringLiteral(") AND IdStato < '10' "),
                 QStringLiteral(" Progressivo, IdConto "));
    q.Open();
    if (q.Eof())
        return false;
    IdContoTp = Testo(&q, "IdContoTp");
    IdConto = Testo(&q, "IdConto");
    idContatto = q.FieldByName(QStringLiteral("Progressivo"))->AsInteger();
    return true;
}

void TDMIXCOM::CompilaAnagrafica(const QString &IdContoTp, const QString &IdConto, int AIdDestinazione,
                                 QStringList &righe)
{
    righe.clear();
    if (IdConto.isEmpty())
        return;
    CollegaDataset();
    TXlkTable *lk = lkAnagrafica();
    if (!lk->Locate(QStringLiteral("IdContoTp;IdConto;IdDestinazione"), QVariantList{IdContoTp, IdConto, AIdDestinazione},
                    {}))
        return;
    righe << Testo(lk, "RagioneSociale") << Testo(lk, "DatiAggiuntivi") << Testo(lk, "Indirizzo");
    righe << Testo(lk, "IdCap").trimmed() + QLatin1Char(' ') + Testo(lk, "Localita").trimmed() + QLatin1Char(' ') +
                 Testo(lk, "IdProvincia").trimmed();
    righe << QStringLiteral(" ");
    righe << QStringLiteral("Telefono : ") + Testo(lk, "Telefono1");
    if (!Testo(lk, "Telex").isEmpty())
        righe << QStringLiteral("Telefono : ") + Testo(lk, "Telefono1") + QStringLiteral("          (") +
                     Testo(lk, "Telex") + QLatin1Char(')');
    righe << QStringLiteral("Cellulare: ") + Testo(lk, "TelCellulare");
    righe << QStringLiteral("Fax      : ") + Testo(lk, "TelFax");
    righe << QStringLiteral("e-mail   : ") + Testo(lk, "Email");
}

bool TDMIXCOM::TestCodiceAnagrafica(const QString &IdContoTp, const QString &IdConto, int AIdDestinazione)
{
    try {
        CollegaDataset();
        ApriAggiornaDataSet(*FAnagrafiche);
        return FAnagrafiche->Locate(QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                                    QVariantList{IdContoTp, IdConto, AIdDestinazione}, {});
    } catch (const std::exception &) {
        return false;
    }
}

bool TDMIXCOM::TestCodiceContatto(const QString &IdContoTp, const QString &IdConto, int IdContatto)
{
    try {
        CollegaDataset();
        return Lookup(QStringLiteral("lkContatti"))
            ->Locate(QStringLiteral("IdContoTp;IdConto;Progressivo"), QVariantList{IdContoTp, IdConto, IdContatto}, {});
    } catch (const std::exception &) {
        return false;
    }
}

void TDMIXCOM::Leggi_DatiCFP(int TipoTabella, TXQuery *DSR, const QString &IdContoTp, const QString &IdConto,
                             int AIdDestinazione)
{
    CollegaDataset();
    TXQuery *q = TipoTabella == 1 ? FLeggiAss : TipoTabella == 2 ? FLeggiInfo : DSR;
    if (!q)
        return;
    q->Close();
    QStringList sql = q->SQL();
    SostituisciClausolaSQL(sql, QStringLiteral("WHERE"),
                           QStringLiteral("IdContoTp = ") + QuotedStrN(IdContoTp) + QStringLiteral(" AND IdConto = ") +
                               QuotedStrN(IdConto) + QStringLiteral(" AND IdDestinazione = ") +
                               QString::number(AIdDestinazione));
    q->SetSQL(sql);
    q->Open();
}

QString TDMIXCOM::IndirizzoMappa(const QString &RagSoc, const QString &Indirizzo, const QString &cap,
                                 const QString &Localita, const QString &Provincia)
{
    const auto pulisci = [](QString t) {
        t.replace(QLatin1Char('&'), QLatin1Char('e'));
        t.replace(QLatin1Char('?'), QLatin1Char(' '));
        t.replace(QLatin1Char('/'), QLatin1Char('-'));
        t.replace(QLatin1Char('\\'), QLatin1Char('-'));
        return t;
    };
    const QString testo = pulisci(cap) + QStringLiteral(" - ") + pulisci(Localita) + QStringLiteral(" (") +
                          pulisci(Provincia) + QStringLiteral(") - ") + pulisci(Indirizzo) + QStringLiteral(" (") +
                          pulisci(RagSoc) + QLatin1Char(')');
    // Encoded: a "#", "+" or "%" in an address must reach the service as text.
    return IndirizzoServizioMappa() + QString::fromLatin1(QUrl::toPercentEncoding(testo));
}

void TDMIXCOM::VisualizzaMappa(const QString &RagSoc, const QString &Indirizzo, const QString &cap,
                               const QString &Localita, const QString &Provincia)
{
    Ui().ApriUrl(IndirizzoMappa(RagSoc, Indirizzo, cap, Localita, Provincia));
}

QString TDMIXCOM::AssegnaContoTp(const QString &IdContoTp)
{
    static const QHash<QString, QString> etichette = {
        {QStringLiteral("CL"), QStringLiteral("Cliente")},   {QStringLiteral("CP"), QStringLiteral("Cl.Provv.")},
        {QStringLiteral("FO"), QStringLiteral("Fornitore")}, {QStringLiteral("FP"), QStringLiteral("For.Provv.")},
        {QStringLiteral("LE"), QStringLiteral("Lead")}};
    return etichette.value(IdContoTp);
}

QString TDMIXCOM::Man_SettaManutezioneSCFP(const QString &IdContoTp)
{
    static const QHash<QString, QString> scelte = {
        {QStringLiteral("CL"), QStringLiteral("WLRA0051F")}, {QStringLiteral("FO"), QStringLiteral("WLRA0052F")},
        {QStringLiteral("CP"), QStringLiteral("WLRA0100F")}, {QStringLiteral("LE"), QStringLiteral("WLRA0027F")},
        {QStringLiteral("FP"), QStringLiteral("WLRA0103F")}};
    return scelte.value(IdContoTp);
}

bool TDMIXCOM::VisualizzaStatoAnagrafica(TDataSet *Anagrafica, bool Blocco)
{
    TField *campo = Anagrafica && Anagrafica->Active() ? Anagrafica->FindField(QStringLiteral("IdStato")) : nullptr;
    const int stato = campo ? campo->AsInteger() : 0;
    if (stato == 0)
        return false;
    QString descrizione;
    if (DMIBase) {
        try {
            TXlkTable *stati = DMIBase->Lookup(QStringLiteral("lkStatoConti"));
            if (stati && stati->Locate(QStringLiteral("IdStato"), stato, {}))
                descrizione = Testo(stati, "DsStato");
        } catch (const std::exception &) {
            // The state is told even when its description cannot be read.
        }
    }
    Ui().MessaggioPersonalizzato(QStringLiteral("Stato Anagrafica"), QStringLiteral("Stato anagrafica : ") + descrizione,
                                 TTipoMessaggio::Informazione, {QStringLiteral("OK")}, 0);
    return Blocco;
}

QString TDMIXCOM::RifDocKP7(int FlTipo, int KDoc)
{
    if (KDoc <= 0 || FlTipo < 0)
        return {};
    const TTestaDoc *testa = nullptr;
    for (const TTestaDoc &t : kTesteDoc)
        if (t.Tipo == FlTipo)
            testa = &t;
    if (!testa)
        return {};
    try {
        CollegaDataset();
        TXlkTable *lk = Lookup(QStringLiteral("lkTestaDoc"));
        const QString tabella = QString::fromLatin1(testa->Tabella);
        if (lk->TableName().compare(tabella, Qt::CaseInsensitive) != 0) {
            lk->Close();
            lk->SetTableName(tabella);
        }
        if (!lk->Locate(QString::fromLatin1(testa->Chiave), KDoc, {}))
            return {};
        const QString causale = Testo(lk, "IdCausale");
        const int numero = lk->FieldByName(QStringLiteral("Numero"))->AsInteger();
        const QString riferimento =
            ImpostaRiferimentoDoc(FlTipo, causale, lk->FieldByName(QStringLiteral("Anno"))->AsInteger(),
                                  lk->FieldByName(QStringLiteral("Serie"))->AsInteger(), numero,
                                  causale + QLatin1Char('-') + QString::number(numero), true);
        TField *data = lk->FieldByName(QStringLiteral("DataDocumento"));
        return riferimento + QStringLiteral(" Del : ") + (data->IsNull() ? QString() : DateToStr(data->AsDateTime()));
    } catch (const std::exception &) {
        // A company without that document's table has no reference to give.
        return {};
    }
}

const QList<QImage> &TDMIXCOM::img24x24() { return ImmaginiCRM24(); }

// --- agents

QString TDMIXCOM::ValoreUtenteAttivo(const QString &campo) const
{
    if (!FUtenteAttivo->Active())
        return {};
    TField *f = FUtenteAttivo->FieldByName(campo);
    return f ? f->AsString().trimmed() : QString();
}

QString TDMIXCOM::Age_StringaAgenti(int /*IdUtente*/)
{
    const int tipo = XCOM_Parametri().TipoUtente;
    if (tipo == 1) {
        const QString agente = ValoreUtenteAttivo(QStringLiteral("IdAgente"));
        return agente.isEmpty() ? QString() : QuotedStrN(agente);
    }
    if (tipo == 2) {
        const QString gruppo = ValoreUtenteAttivo(QStringLiteral("IdGruppo"));
        if (gruppo.isEmpty())
            return {};
        CollegaDataset();
        TXQuery &q = *FAssGruAge;
        q.Close();
        q.ImpostaSQL(QStringLiteral("IdGruppo = ") + QuotedStrN(gruppo), QString());
        q.Open();
        QStringList agenti;
        for (q.First(); !q.Eof(); q.Next())
            agenti << QuotedStrN(Testo(&q, "IdAgente"));
        q.Close();
        return agenti.join(QLatin1Char(','));
    }
    return {};
}

bool TDMIXCOM::Age_ControlloAgeGruCli(const QString &IdAgente1, const QString &IdAgente2, int TipoUte)
{
    if (TipoUte != 0 && ValoreUtenteAttivo(QStringLiteral("FlAgentiVuoti")) == QLatin1String("1") &&
        IdAgente1.trimmed().isEmpty() && IdAgente2.trimmed().isEmpty())
        return true;
    if (TipoUte == 1) {
        const QString agente = ValoreUtenteAttivo(QStringLiteral("IdAgente"));
        return !agente.isEmpty() && (IdAgente1.trimmed() == agente || IdAgente2.trimmed() == agente);
    }
    if (TipoUte != 2)
        return false;
    try {
        CollegaDataset();
        TXQuery &q = *FAssGruAge;
        q.Close();
        q.ImpostaSQL(QStringLiteral("(IdAgente = ") + QuotedStrN(IdAgente1) + QStringLiteral(" OR IdAgente = ") +
                         QuotedStrN(IdAgente2) + QStringLiteral(") AND IdGruppo = ") +
                         QuotedStrN(ValoreUtenteAttivo(QStringLiteral("IdGruppo"))) + QLatin1Char(' '),
                     QString());
        q.Open();
        const bool trovato = !q.Eof();
        q.Close();
        return trovato;
    } catch (const std::exception &e) {
        MostraInformazione(TestoEccezione(e));
        return false;
    }
}

QString TDMIXCOM::Age_FiltroAgenti(const QString &CampoAge1, const QString &CampoAge2, const QString &ClausolaFin)
{
    if (CampoAge1.isEmpty())
        return {};
    const QString campo2 = CampoAge2.isEmpty() ? CampoAge1 : CampoAge2;
    const QString lista = Age_StringaAgenti(0);
    FUltimaListaAgenti = lista;
    QString filtro = QLatin1Char('(') + CampoAge1 + QStringLiteral(" in (") + lista + QStringLiteral(")") +
                     QStringLiteral(" OR ") + campo2 + QStringLiteral(" in (") + lista + QStringLiteral(") ) ");
    if (ValoreUtenteAttivo(QStringLiteral("FlAgentiVuoti")) == QLatin1String("1"))
        filtro = QLatin1Char('(') + filtro + QStringLiteral(" OR  ( ") + CampoAge1 + QStringLiteral(" = '' AND ") +
                 campo2 + QStringLiteral(" = '' ) ) ");
    if (!ClausolaFin.trimmed().isEmpty())
        filtro += QLatin1Char(' ') + ClausolaFin.trimmed() + QLatin1Char(' ');
    return filtro;
}
