#include "crm/activities/editor/logica_movimenti.h"

#include "base/errori.h"
#include "base/ui_services.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/servizi_progetti.h"
#include "context/servizi_registri.h"
#include "crm/activities/module/attivita_succ.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/movimenti_crm.h"
#include "crm/activities/module/ore_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/module/scelte_crm.h"
#include "crm/activities/views/frame_allegati.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/lookup_table.h"
#include "data/mem_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "crm/activities/editor/campi_editor.h"

#include <QPointer>

#include <cmath>
#include <utility>

namespace
{

using namespace CampiEditor;

int AnnoDi(TDateTime d)
{
    int anno = 0, mese = 0, giorno = 0;
    DecodeDate(d, anno, mese, giorno);
    return anno;
}


// hh.mm of a moment, seconds dropped.
double OraHHMM(TDateTime momento)
{
    const double frazione = momento - std::floor(momento);
    const int minuti = static_cast<int>(std::floor(frazione * 24 * 60 + 1e-6));
    return (minuti / 60) + (minuti % 60) / 100.0;
}

// The lookup of the module, on the editor's connection, open.
TXlkTable *Lk(TDMIXCOM *m, const char *nome)
{
    TXlkTable *lk = m->Lookup(QLatin1String(nome));
    if (!lk)
        throw EXError(QStringLiteral("Tabella di ricerca non disponibile: ") + QLatin1String(nome));
    if (!lk->Active())
        lk->Open();
    return lk;
}

// Whether the code of the field exists in the lookup (a row out of use asks first).
bool CodiceValido(TDMIXCOM *m, const char *lookup, TField *f, bool accettaVuoto, const char *campoLookup = "")
{
    return ValidaCampoLookup(*Lk(m, lookup), *f, accettaVuoto, QLatin1String(campoLookup), UtenteCorrente().Data,
                             false);
}

// The closing fields: read-only on a closed movement.
const char *const CampiChiusura[] = {"IdTipoEsito",        "IdTipoAttivitaSucc", "FlTipoDestAttSucc",
                                     "FlTipoDestChiusura", "FlStato",            "IdTestoChiusura",
                                     "NoteChiusura"};

enum TEventoCampo { ecCambio, ecValida };

// The description of a value in a dictionary's value list ("value=description" entries separated by
// the character of code 1); empty when the value is not listed.
QString DescrizioneVoce(const QString &lista, const QString &valore)
{
    for (const QString &voce : lista.split(QChar(1), Qt::SkipEmptyParts)) {
        const qsizetype p = voce.indexOf(QLatin1Char('='));
        if (p >= 0 && voce.left(p) == valore)
            return voce.mid(p + 1);
    }
    return {};
}

} // namespace

struct TLogicaMovimentiAttivita::TRegolaCampo {
    const char *Campo;
    TEventoCampo Evento;
    void (TLogicaMovimentiAttivita::*Regola)(TField *);
};

// The rules of tMain's fields, one row each; a field with several rows runs them in this order.
const TLogicaMovimentiAttivita::TRegolaCampo TLogicaMovimentiAttivita::Regole[] = {
    {"IdContoTp", ecCambio, &TLogicaMovimentiAttivita::CambioContoTp},
    {"IdConto", ecCambio, &TLogicaMovimentiAttivita::CambioConto},
    {"IdDestinazione", ecCambio, &TLogicaMovimentiAttivita::CambioDestinazione},
    {"IdContatto", ecCambio, &TLogicaMovimentiAttivita::CambioContatto},
    {"IdTipoAttivita", ecCambio, &TLogicaMovimentiAttivita::CambioTipoAttivita},
    {"IdTipoAttivita", ecValida, &TLogicaMovimentiAttivita::ValidaTipoAttivita},
    {"IdTipoAttivitaSucc", ecValida, &TLogicaMovimentiAttivita::ValidaTipoAttivitaSucc},
    {"IdTipologiaAtt", ecValida, &TLogicaMovimentiAttivita::ValidaTipologiaAtt},
    {"IdTipoEsito", ecCambio, &TLogicaMovimentiAttivita::CambioEsito},
    {"IdTipoEsito", ecValida, &TLogicaMovimentiAttivita::ValidaEsito},
    {"IdOperatore", ecValida, &TLogicaMovimentiAttivita::ValidaOperatore},
    {"IdGruppo", ecValida, &TLogicaMovimentiAttivita::ValidaGruppo},
    {"IdGruppo", ecCambio, &TLogicaMovimentiAttivita::CambioGruppo},
    {"IdObiettivo", ecValida, &TLogicaMovimentiAttivita::ValidaObiettivo},
    {"IdReparto", ecValida, &TLogicaMovimentiAttivita::ValidaReparto},
    {"IdAgente1", ecValida, &TLogicaMovimentiAttivita::ValidaAgente},
    {"NumeroPra", ecValida, &TLogicaMovimentiAttivita::ValidaPratica},
    {"IdProgetto", ecValida, &TLogicaMovimentiAttivita::ValidaProgetto},
    {"OraIns", ecValida, &TLogicaMovimentiAttivita::ValidaOra},
    {"OraIni", ecValida, &TLogicaMovimentiAttivita::ValidaOra},
    {"OraFin", ecValida, &TLogicaMovimentiAttivita::ValidaOra},
    {"OraIni", ecCambio, &TLogicaMovimentiAttivita::CambioOraIni},
};

TLogicaMovimentiAttivita::TLogicaMovimentiAttivita(TDMIXCOM *modulo, QObject *owner) : QObject(owner), FModulo(modulo)
{
    if (!FModulo)
        throw EXError(QStringLiteral("Modulo dati CRM non disponibile"));
    FModulo->CollegaDataset();
    TXDatabase *db = Database();

    tMain = new TXTable(this);
    tMain->setObjectName(QStringLiteral("tMain"));
    tMain->SetDatabase(db);
    tMain->SetTableName(QStringLiteral("xcom_Movimenti"));
    tMain->SetIndexFieldNames(QStringLiteral("Data;Anno;Numero"));
    tMain->XAutoApply = true;
    tMain->ConfermaSalvataggio = false;
    tMain->AfterOpen = [this](TDataSet *ds) {
        CollegaRegole();
        // Times are kept as hh.mm numbers: 14.3 is half past two, shown as "14,30".
        FormatoOreHHMM(ds);
        if (auto *f = dynamic_cast<TNumericField *>(ds->FindField(QStringLiteral("Importo"))))
            f->SetDisplayFormat(QStringLiteral("#,##0.00"));
    };
    tMain->AfterScroll = [this](TDataSet *) { DopoScroll(); };
    tMain->OnNewRecord = [this](TDataSet *) { NuovoRecord(); };
    tMain->BeforeEdit = [this](TDataSet *) { PrimaDiModifica(); };
    tMain->AfterEdit = [this](TDataSet *) { DopoModifica(); };
    // Leaving an edit, or starting an insert, lifts the locks of the movement edited before.
    tMain->BeforeInsert = [this](TDataSet *) { ImpostaProtezioni(); };
    tMain->AfterCancel = [this](TDataSet *) { ImpostaProtezioni(); };
    tMain->AfterPost = [this](TDataSet *) { ImpostaProtezioni(); };
    tMain->OnCalcFields = [this](TDataSet *) { CalcolaCampi(); };

    const auto tabella = [&](const char *nome, const char *tab, const char *vuoto) {
        auto *t = new TXClientTable(this);
        t->setObjectName(QLatin1String(nome));
        t->SetDBConnection(db);
        t->SetXTableName(QLatin1String(tab));
        t->SetXWhereVuoto(QLatin1String(vuoto));
        return t;
    };
    TRSMovimenti = tabella("TRSMovimenti", "xcom_Movimenti", "KMovimenti = -1");
    TRSMovPre = tabella("TRSMovPre", "xcom_Movimenti", "KMovimenti = -1");
    TRSMovimentiD = tabella("TRSMovimentiD", "xcom_MovimentiD", "KMovimenti = -1");

    const auto selezione = [&](const char *nome) {
        auto *c = new TXClientDataSet(this);
        c->setObjectName(QLatin1String(nome));
        c->UsaDizionario = false;
        c->SetDBConnection(db);
        c->SetCommandText(ComandoUtentiRisorse());
        return c;
    };
    cdsUteRis = selezione("cdsUteRis");
    cdsUteRisSucc = selezione("cdsUteRisSucc");

    cdsDocumenti = new TXClientDataSet(this);
    cdsDocumenti->setObjectName(QStringLiteral("cdsDocumenti"));
    cdsDocumenti->SetDBConnection(db);
    cdsDocumenti->SetCommandText(QStringLiteral("SELECT * FROM xcom_MovimentiDoc WHERE KMovimenti = -1"));
    cdsTrattative = new TXClientDataSet(this);
    cdsTrattative->setObjectName(QStringLiteral("cdsTrattative"));
    cdsTrattative->SetDBConnection(db);
    cdsTrattative->SetCommandText(QStringLiteral("SELECT * FROM xcom_MovimentiTrattative WHERE KMovimenti = -1"));
    cdsTrattative->OnNewRecord = [this](TDataSet *) { NuovaTrattativa(); };
    cdsTrattative->BeforePost = [this](TDataSet *) { ControllaTrattativa(); };
    cdsTrattative->AfterOpen = [](TDataSet *ds) {
        // The amount follows quantity and price as they change.
        const TFieldNotifyEvent importo = [ds](TField *) {
            if (InModifica(ds))
                Campo(ds, "Importo")->SetAsFloat(Reale(ds, "Quantita") * Reale(ds, "Prezzo"));
        };
        for (const char *c : {"Quantita", "Prezzo"})
            if (TField *f = ds->FindField(QLatin1String(c)))
                f->OnChange = importo;
    };

    DMMovimenti = new TFWlraDMMovimenti(this);
    CreaCampiCalcolati();

    tParametri = new TXMemTable(this);
    tParametri->setObjectName(QStringLiteral("tParametri"));
    tParametri->SetDatabase(db);
    tParametri->SetTableName(QStringLiteral("xcom0013d_001"));
    tParametri->Open();
    FSorgenteStato = new TDataSource(this);
    FSorgenteStato->SetDataSet(tMain);
    FSorgenteStato->OnStateChange = [this](TDataSource *) { CambioStato(); };
}

TLogicaMovimentiAttivita::~TLogicaMovimentiAttivita()
{
    // Nothing follows the table's last changes while the editor goes.
    FSorgenteStato->OnStateChange = nullptr;
    try {
        if (tMain->Active() && InModifica(tMain))
            tMain->Cancel();
        RilasciaMovimento();
    } catch (...) {
        // Closing never fails on a lost connection.
    }
}

TXDatabase *TLogicaMovimentiAttivita::Database() const { return FModulo->Database(); }

QString TLogicaMovimentiAttivita::ComandoUtentiRisorse()
{
    return QStringLiteral("SELECT idOperatore, DsOperatore, 0 as FlTipo, 'O' as _DsGru, 0 as Selez FROM xcom_Utenti "
                          "UNION SELECT IdOperatore, DsRisorsa as DsOperatore, 1 as FlTipo, 'R' as _DsGru, "
                          "0 as Selez FROM xcom_Risorse ORDER BY FlTipo, DsOperatore");
}

// --- fields

void TLogicaMovimentiAttivita::CreaCampiCalcolati()
{
    // Owned by the editor: the table's own fields come and go with each opening, these stay.
    struct TLookup {
        const char *Nome, *Lookup, *Chiave, *ChiaveLookup, *Risultato;
        TFieldType Tipo;
    };
    static const TLookup lookup[] = {
        {"_DsAttivita", "lkTipoAttivita", "IdTipoAttivita", "IdTipoAttivita", "DsTipoAttivita", ftWideString},
        {"_DsGruppoUte", "lkGruppiUtenti", "IdGruppo", "IdGruppo", "DsGruppo", ftWideString},
        {"_dsUtente", "lkUtenti", "IdOperatore", "IdOperatore", "DsOperatore", ftWideString},
        {"_FlAgendaSucc", "lkTipoAttivitaSucc", "IdTipoAttivitaSucc", "IdTipoAttivita", "FlAgenda", ftInteger},
        {"_FlAgenda", "lkTipoAttivita", "IdTipoAttivita", "IdTipoAttivita", "FlAgenda", ftInteger},
        {"_FlEmailCliente", "lkTipoAttivita", "IdTipoAttivita", "IdTipoAttivita", "FlEmailCli", ftInteger},
        {"_FlAttivita", "lkTipoAttivita", "IdTipoAttivita", "IdTipoAttivita", "FlAttivita", ftInteger},
        {"_FlPratica", "lkTipoAttivita", "IdTipoAttivita", "IdTipoAttivita", "FlPratica", ftInteger},
        {"_DurataMinima", "lkTipoAttivita", "IdTipoAttivita", "IdTipoAttivita", "DurataMinima", ftFloat},
        {"_DsAttSucc", "lkTipoAttivitaSucc", "IdTipoAttivitaSucc", "IdTipoAttivita", "DsTipoAttivita", ftWideString},
        {"_DsEsiti", "lkEsiti", "IdTipoEsito", "IdTipoEsito", "DsEsito", ftWideString},
        {"_DsObiettivo", "lkObiettivi", "IdObiettivo", "IdObiettivo", "DsObiettivo", ftWideString},
        {"_DsTipologiaAtt", "lkTipologiaAtt", "IdTipologiaAtt", "IdTipologiaAtt", "DsTipologiaAtt", ftWideString},
        {"_DsRaparto", "lkReparti", "IdReparto", "IdReparto", "DsReparto", ftWideString},
    };
    const auto campoLookup = [this](const char *nome, TFieldType tipo, TDataSet *lk, const char *chiave,
                                    const char *chiaveLookup, const char *risultato) {
        TField *f = CreaCampoPerTipo(tipo, this);
        f->SetFieldName(QLatin1String(nome));
        if (tipo == ftWideString)
            f->SetSize(50);
        f->SetFieldKind(fkLookup);
        f->LookupDataSet = lk;
        f->KeyFields = QLatin1String(chiave);
        f->LookupKeyFields = QLatin1String(chiaveLookup);
        f->LookupResultField = QLatin1String(risultato);
        f->SetDataSet(tMain);
    };
    for (const TLookup &l : lookup)
        campoLookup(l.Nome, l.Tipo, Lk(FModulo, l.Lookup), l.Chiave, l.ChiaveLookup, l.Risultato);
    // The company's currencies and agents; a company without them shows no description.
    campoLookup("_DsDivisa", ftWideString, LookupDitta("lkDivise", "Divise"), "IdDivisa", "IdDivisa", "DsDivisa");
    campoLookup("_DsAgente", ftWideString, LookupDitta("lkAgenti", "Agenti"), "IdAgente1", "IdAgente", "DsAgente");
    // The projects only while their module is there to describe them.
    IServiziProgetti *progetti = ProgettiVisibili() ? ServiziProgetti() : nullptr;
    campoLookup("_dsProgetto", ftWideString, progetti ? progetti->LkProgetti() : nullptr, "IdProgetto", "IdProgetto",
                "DsProgetto");
    struct TCalcolato {
        const char *Nome;
        TFieldType Tipo;
        int Lunghezza;
    };
    static const TCalcolato calcolati[] = {
        {"_dsTelefono", ftWideString, 50}, {"_dsFax", ftWideString, 50},     {"_dsCell", ftWideString, 50},
        {"_dsEmail", ftWideString, 50},    {"_RagioneSociale", ftWideString, 60}, {"_NumeroSucc", ftInteger, 0},
        {"_DataSucc", ftDateTime, 0},      {"_NumeroOri", ftInteger, 0},      {"_DataOri", ftDateTime, 0},
        {"_NumeroPre", ftInteger, 0},      {"_DataPre", ftDateTime, 0},       {"_DsGenAttivita", ftWideString, 50},
    };
    for (const TCalcolato &c : calcolati) {
        TField *f = CreaCampoPerTipo(c.Tipo, this);
        f->SetFieldName(QLatin1String(c.Nome));
        if (c.Lunghezza > 0)
            f->SetSize(c.Lunghezza);
        f->SetFieldKind(fkCalculated);
        f->SetDataSet(tMain);
    }
    // The kind of an activity (in, out, internal) is described by the types' dictionary.
    try {
        if (const std::shared_ptr<TXTabellaDef> def =
                Database()->GetTabellaDef(QStringLiteral("xcom_TipoAttivita"), QStringLiteral(".deft")))
            FListaGenAttivita = GetListaValori(def.get(), QStringLiteral("FlAttivita"));
    } catch (const std::exception &) {
        // Without the descriptor the kind shows no description.
    }
}

TXlkTable *TLogicaMovimentiAttivita::LookupDitta(const char *nome, const char *tabella)
{
    auto *lk = new TXlkTable(this);
    lk->setObjectName(QLatin1String(nome));
    lk->SetSQLConnection(Database());
    lk->SetTableName(QLatin1String(tabella));
    try {
        lk->Open();
    } catch (const std::exception &) {
        // A closed lookup leaves its field empty: the editor works without it.
    }
    return lk;
}

bool TLogicaMovimentiAttivita::ProgettiVisibili()
{
    IServiziProgetti *p = ServiziProgetti();
    return ProgettiDisponibili() && p->LkProgetti();
}

bool TLogicaMovimentiAttivita::AgenteBloccato() { return XCOM_Parametri().TipoUtente != 0; }

void TLogicaMovimentiAttivita::CalcolaCampi()
{
    TDataSet *m = tMain;
    TXlkTable *ana = Lk(FModulo, "lkAnagrafica");
    const QString tipo = Testo(m, "IdContoTp"), conto = Testo(m, "IdConto");
    if (!conto.isEmpty() &&
        ana->Locate(QStringLiteral("IdContoTp;IdConto;IdDestinazione"),
                    QVariantList{tipo, conto, Intero(m, "IdDestinazione")}, {})) {
        Campo(m, "_dsTelefono")->SetAsString(Testo(ana, "Telefono1"));
        Campo(m, "_dsCell")->SetAsString(Testo(ana, "TelCellulare"));
        Campo(m, "_dsFax")->SetAsString(Testo(ana, "TelFax"));
        const QString xmail = Testo(ana, "xcomEmail");
        Campo(m, "_dsEmail")->SetAsString(xmail.isEmpty() ? Testo(ana, "Email") : xmail);
        Campo(m, "_RagioneSociale")->SetAsString(Testo(ana, "RagioneSociale"));
        if (Intero(m, "IdContatto") != 0) {
            TXlkTable *c = Lk(FModulo, "lkContatti");
            if (c->Locate(QStringLiteral("IdContoTp;IdConto;Progressivo"),
                          QVariantList{tipo, conto, Intero(m, "IdContatto")}, {})) {
                const std::pair<const char *, const char *> sostituti[] = {
                    {"Telefono1", "_dsTelefono"}, {"TelCellulare", "_dsCell"}, {"TelFax", "_dsFax"},
                    {"Email", "_dsEmail"}};
                for (const auto &[da, a] : sostituti)
                    if (!Testo(c, da).isEmpty())
                        Campo(m, a)->SetAsString(Testo(c, da));
            }
        }
    }
    if (TField *genere = m->FindField(QStringLiteral("_FlAttivita")); genere && !genere->IsNull())
        Campo(m, "_DsGenAttivita")->SetAsString(DescrizioneVoce(FListaGenAttivita, genere->AsString()));
    TXlkTable *mov = Lk(FModulo, "lkMovimenti");
    const std::tuple<const char *, const char *, const char *> collegati[] = {
        {"KMovimentiSucc", "_NumeroSucc", "_DataSucc"},
        {"KMovimentiOri", "_NumeroOri", "_DataOri"},
        {"KMovimentiA", "_NumeroPre", "_DataPre"}};
    for (const auto &[chiave, numero, data] : collegati) {
        const qint64 k = Chiave(m, chiave);
        if (k != 0 && mov->Locate(QStringLiteral("KMovimenti"), k, {})) {
            Campo(m, numero)->SetAsInteger(Intero(mov, "Numero"));
            Campo(m, data)->SetAsDateTime(Data(mov, "Data"));
        }
    }
}

void TLogicaMovimentiAttivita::CollegaRegole()
{
    // The table's fields are made again at each opening: the rules are bound to the new ones.
    for (const TRegolaCampo &r : Regole) {
        TField *f = tMain->FindField(QLatin1String(r.Campo));
        if (!f)
            continue;
        TFieldNotifyEvent &evento = r.Evento == ecCambio ? f->OnChange : f->OnValidate;
        evento = [this, nome = QLatin1String(r.Campo), tipo = r.Evento](TField *campo) {
            if (FSenzaRegole)
                return;
            for (const TRegolaCampo &s : Regole)
                if (s.Evento == tipo && nome == QLatin1String(s.Campo))
                    (this->*s.Regola)(campo);
        };
    }
}

// --- user and restrictions

int TLogicaMovimentiAttivita::FlUtente(const char *chiave) const
{
    TXMemTable *u = FModulo->lkUtenteAttivo();
    return u && u->Active() ? Intero(u, chiave) : 0;
}

bool TLogicaMovimentiAttivita::Privilegiato() const
{
    return UtenteCorrente().Admin || FlUtente("FlResponsabile") == 1;
}

bool TLogicaMovimentiAttivita::AssegnatoAlMovimento() const
{
    if (!cdsUteRis->Active())
        return false;
    const int io = UtenteCorrente().Codice;
    // Read through a bookmark-free walk of the rows; the cursor is put back.
    const int pos = cdsUteRis->RecNo();
    bool trovato = false;
    for (cdsUteRis->First(); !cdsUteRis->Eof() && !trovato; cdsUteRis->Next())
        trovato = Intero(cdsUteRis, "idOperatore") == io && Intero(cdsUteRis, "FlTipo") == 0 &&
                  Intero(cdsUteRis, "Selez") == 1;
    if (pos > 0)
        cdsUteRis->SetRecNo(pos);
    return trovato;
}

QString TLogicaMovimentiAttivita::FiltroUtente() const
{
    QString filtro;
    if (XCOM_Parametri().TipoUtente != 0) {
        filtro = FModulo->Age_FiltroAgenti(QStringLiteral("IdAgente1"), QStringLiteral("IdAgente2"), QString());
        // A user without agents sees nothing of the agents' rows rather than an SQL error.
        filtro.replace(QStringLiteral(" in ()"), QStringLiteral(" in (NULL)"));
    }
    if (FlUtente("FlFornitore") == 1) {
        const QString clienti = QStringLiteral(" IdContoTp in ('CL','CP','LE') ");
        filtro = filtro.isEmpty() ? clienti : QLatin1Char('(') + filtro + QStringLiteral(") AND") + clienti;
    }
    return filtro;
}

QStringList TLogicaMovimentiAttivita::TipiContoOfferti(const QStringList &tipi, bool agente, bool fornitore,
                                                     int versioneKP7)
{
    QStringList r = tipi;
    if (agente || fornitore) {
        r.removeAll(QStringLiteral("FO"));
        r.removeAll(QStringLiteral("FP"));
    }
    if (versioneKP7 < 303)
        r.removeAll(QStringLiteral("FP"));
    return r;
}

// --- opening

void TLogicaMovimentiAttivita::ApriTabella(const QString &Where, const QString &WhereVuoto, const QString &OrderBy,
                                          const QString &Fisso)
{
    if (!ServiziRegistri())
        throw EXError(QStringLiteral("Regole dei documenti non disponibili"));
    AttivaFiltroMovDoc(tMain, Where, WhereVuoto, OrderBy, Fisso);
    if (!tMain->Active())
        throw EXError(QStringLiteral("Impossibile aprire i movimenti attività"));
}

bool TLogicaMovimentiAttivita::InitForm(qint64 KMovimenti)
{
    try {
        const QString restrizione = FiltroUtente();
        if (KMovimenti > 0) {
            // The restriction always stands: a key outside it opens no row.
            QString where = QStringLiteral("KMovimenti = ") + QString::number(KMovimenti);
            if (!restrizione.isEmpty())
                where = QLatin1Char('(') + restrizione + QStringLiteral(") AND ") + where;
            ApriTabella(where, QString(), QString(), QString());
        } else {
            ApriTabella(QString(), QStringLiteral("KMovimenti = -1"), QStringLiteral("Data DESC, Numero DESC"),
                        restrizione);
            if (KMovimenti == 0)
                tMain->Last();
        }
        DopoScroll();
    } catch (const EAbort &) {
        return false;
    } catch (const std::exception &e) {
        MostraInformazione(Messaggio(e));
        return false;
    }
    if (KMovimenti > 0 && _DaTelemarketing && !tMain->IsEmpty())
        Modifica();
    return true;
}

void TLogicaMovimentiAttivita::InitForm2(const QString &IdContoTp, const QString &IdConto, int IdDestinazione)
{
    IdContoTpDef = IdContoTp;
    IdContoDef = IdConto;
    IdDestinazioneDef = IdDestinazione;
    QString where = QStringLiteral("IdContoTp = ") + QuotedStrN(IdContoTp) + QStringLiteral(" AND IdConto = ") +
                    QuotedStrN(IdConto) + QStringLiteral(" AND IdDestinazione = ") +
                    QString::number(IdDestinazione) + QLatin1Char(' ');
    const QString restrizione = FiltroUtente();
    if (!restrizione.isEmpty())
        where = QLatin1Char('(') + restrizione + QStringLiteral(") AND ") + where;
    try {
        ApriTabella(where, QString(), QString(), QString());
        tMain->Last();
        DopoScroll();
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        MostraInformazione(Messaggio(e));
    }
}

void TLogicaMovimentiAttivita::InitFormParam(const TRParamGestAttivita &parametri)
{
    IdContoTpDef = parametri.IdContoTp;
    IdContoDef = parametri.IdConto;
    IdDestinazioneDef = parametri.IdDestinazione;
    try {
        ApriTabella(QStringLiteral("IdContoTp = 'ZZ' "), QString(), QString(), QString());
        _DaAnagrafica = true;
        DopoScroll();
        Inserisci();
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        MostraInformazione(Messaggio(e));
    }
}

void TLogicaMovimentiAttivita::DopoScroll()
{
    if (!tMain->Active() || InModifica(tMain) || FInSalvataggio)
        return;
    try {
        ImpostaProtezioni();
        const qint64 k = tMain->IsEmpty() ? -1 : Chiave(tMain);
        CaricaUtentiRisorse(k);
        CaricaDocumenti(k);
        CaricaTrattative(k);
        if (Allegati)
            Allegati->RicercaRecordAllegati();
        if (OnAnagraficaCambiata)
            OnAnagraficaCambiata();
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        MostraInformazione(Messaggio(e));
    }
}

void TLogicaMovimentiAttivita::CambioStato()
{
    try {
        // A document type chosen for one record is never carried to the next.
        tParametri->Close();
        tParametri->Open();
        if (Allegati && XCOM_Parametri().FlTipoArchiviazione != 1)
            Allegati->SettaBottoni();
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        MostraInformazione(Messaggio(e));
    }
    if (OnCambioStato)
        OnCambioStato();
}

void TLogicaMovimentiAttivita::RileggiRecord()
{
    const qint64 k = Chiave(tMain);
    tMain->Refresh();
    if (k > 0 && !tMain->Locate(QStringLiteral("KMovimenti"), k, {}))
        throw EXError(QStringLiteral("Movimento non più presente"));
}

bool TLogicaMovimentiAttivita::Sfogliando() const { return tMain->Active() && !InModifica(tMain); }

// --- navigator

bool TLogicaMovimentiAttivita::Inserisci()
{
    if (!Sfogliando())
        return false;
    TipoOperazione = opInserimento;
    return IniziaModifica();
}

bool TLogicaMovimentiAttivita::Modifica()
{
    if (!Sfogliando() || tMain->IsEmpty())
        return false;
    TipoOperazione = opModifica;
    try {
        RileggiRecord();
        if (!PrenotaMovimento(Chiave(tMain)))
            return false;
    } catch (const EAbort &) {
        return false;
    } catch (const std::exception &e) {
        MostraInformazione(Messaggio(e));
        return false;
    }
    if (IniziaModifica())
        return true;
    RilasciaMovimento();
    return false;
}

bool TLogicaMovimentiAttivita::Elimina()
{
    if (!Sfogliando() || tMain->IsEmpty())
        return false;
    TipoOperazione = opCancellazione;
    QPointer<TLogicaMovimentiAttivita> vivo(this);
    bool esito = false;
    try {
        RileggiRecord();
        if (PrenotaMovimento(Chiave(tMain)) && IniziaModifica()) {
            esito = Safe_SalvaDocumento(Form, [this] { return SalvaMovimento(); });
            if (!vivo)
                return esito;
            if (!esito && InModifica(tMain))
                tMain->Cancel();
        }
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        MostraInformazione(Messaggio(e));
    }
    if (!vivo)
        return esito;
    RilasciaMovimento();
    if (esito && OnFuocoConto)
        OnFuocoConto();
    return esito;
}

bool TLogicaMovimentiAttivita::Registra()
{
    QPointer<TLogicaMovimentiAttivita> vivo(this);
    const bool esito = Safe_SalvaDocumento(Form, [this] { return SalvaMovimento(); });
    // A save started from the telemarketing list or an account may have closed the editor.
    if (!vivo)
        return esito;
    if (esito) {
        RilasciaMovimento();
        // After the safe save has given the focus back, the next movement starts from its account.
        if (OnFuocoConto)
            OnFuocoConto();
    }
    return esito;
}

bool TLogicaMovimentiAttivita::PuoChiudere()
{
    if (Database()->InTransaction())
        return false;
    if (tMain->Active() && InModifica(tMain))
        return Ui().Domanda(QStringLiteral("Conferma abbandono documento ?"), TTipoMessaggio::Conferma, puSi | puNo,
                            TRispostaUi::No) == TRispostaUi::Si;
    return true;
}

bool TLogicaMovimentiAttivita::Annulla()
{
    if (!PuoChiudere())
        return false;
    RilasciaMovimento();
    if (tMain->Active() && InModifica(tMain)) {
        tMain->Cancel();
        DopoScroll();
    }
    return true;
}

void TLogicaMovimentiAttivita::Chiudi()
{
    if (tMain->Active() && InModifica(tMain))
        tMain->Cancel();
    RilasciaMovimento();
}

// --- reservations

bool TLogicaMovimentiAttivita::PrenotaMovimento(qint64 Chiave)
{
    const QString chiave = QString::number(Chiave);
    if (Database()->Prenota(QStringLiteral("xcom_Movimenti"), QLatin1String(GruppoPrenotazioneMovimenti), chiave)) {
        if (!FPrenotati.contains(chiave))
            FPrenotati << chiave;
        return true;
    }
    MostraInformazione(QStringLiteral("Movimento in uso da altro utente"));
    return false;
}

void TLogicaMovimentiAttivita::RilasciaMovimento()
{
    // Released one by one: not every server's reservations know "the whole group".
    const QStringList chiavi = std::exchange(FPrenotati, {});
    for (const QString &chiave : chiavi)
        Database()->Rilascia(QStringLiteral("xcom_Movimenti"), QLatin1String(GruppoPrenotazioneMovimenti), chiave);
}

// --- editing

bool TLogicaMovimentiAttivita::IniziaModifica()
{
    if (OnFuocoConto)
        OnFuocoConto();
    try {
        if (TipoOperazione <= opInserimento)
            tMain->Append();
        else
            tMain->Edit();
        ImpostaProtezioni();
        if (Allegati)
            Allegati->RicercaRecordAllegati();
        const qint64 k = Chiave(tMain);
        CaricaUtentiRisorse(k);
        CaricaDocumenti(k);
        CaricaTrattative(k);
        return true;
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        MostraInformazione(Messaggio(e));
    }
    try {
        if (InModifica(tMain))
            tMain->Cancel();
        DopoScroll();
    } catch (...) {
        // the message already shown is the one that counts
    }
    return false;
}

void TLogicaMovimentiAttivita::NuovoRecord()
{
    TDataSet *m = tMain;
    const TDateTime oggi = UtenteCorrente().Data;
    const double ora = OraHHMM(OrologioCRM());
    // The program's own starting values pass no field rule (a user who is not a CRM user still
    // inserts); the default account is checked as a chosen one is.
    struct Sospese {
        bool &f;
        ~Sospese() { f = false; }
    } sospese{FSenzaRegole};
    FSenzaRegole = true;
    Campo(m, "Anno")->SetAsInteger(AnnoDi(oggi));
    for (const char *c : {"Data", "DataInizio", "DataUltMod"})
        Campo(m, c)->SetAsDateTime(oggi);
    Campo(m, "OraIns")->SetAsFloat(ora);
    Campo(m, "OraIni")->SetAsFloat(ora);
    Campo(m, "IdOperatore")->SetAsInteger(UtenteCorrente().Codice);
    Campo(m, "FlStato")->SetAsInteger(0);
    Campo(m, "IdTesto")->SetAsString(XCOM_Parametri().IdTesto);
    Campo(m, "IdDivisa")->SetAsString(IdMonetaConto(0));
    Campo(m, "IdContoTp")->SetAsString(IdContoTpDef);
    Campo(m, "IdConto")->SetAsString(IdContoDef);
    Campo(m, "IdDestinazione")->SetAsInteger(IdDestinazioneDef);
    if (TipoOperazione == opInserimento) {
        const int numero = FModulo->GetProtocollo(FModulo->trsProgressivo(), 0, AnnoDi(oggi));
        if (numero < 1)
            throw EXError(QStringLiteral("Protocolli ordini non presenti!"));
        Campo(m, "Numero")->SetAsInteger(numero);
    }
    FSenzaRegole = false;
    if (!IdContoDef.trimmed().isEmpty())
        CambioConto(Campo(m, "IdConto"));
}

void TLogicaMovimentiAttivita::PrimaDiModifica()
{
    if (!FModulo->tCFG_WLRA03() || !FModulo->tCFG_WLRA03()->Active() ||
        Intero(FModulo->tCFG_WLRA03(), "FlModifica") != 1)
        return;
    if (Intero(tMain, "IdOperatore") == UtenteCorrente().Codice || Privilegiato() || AssegnatoAlMovimento())
        return;
    throw EXError(TipoOperazione == opCancellazione
                      ? QStringLiteral("Attenzione utente non abilitato alla cancellazione del movimento.")
                      : QStringLiteral("Attenzione utente non abilitato alla modifica del movimento."));
}

void TLogicaMovimentiAttivita::DopoModifica()
{
    ImpostaProtezioni();
    if (_DaTelemarketing && tMain->State() == dsEdit && Intero(tMain, "FlStato") == 0) {
        // The call starts now; the end follows without a question.
        _DaTelemarketingElab = true;
        try {
            Campo(tMain, "DataInizio")->SetAsDateTime(UtenteCorrente().Data);
            Campo(tMain, "OraIni")->SetAsFloat(OraHHMM(OrologioCRM()));
        } catch (...) {
            _DaTelemarketingElab = false;
            throw;
        }
        _DaTelemarketingElab = false;
    }
}

void TLogicaMovimentiAttivita::ImpostaProtezioni()
{
    if (!tMain->Active())
        return;
    TXMemTable *cfg = FModulo->tCFG_WLRA03();
    const bool modifica = tMain->State() == dsEdit;
    // The documents and negotiation rows change only with their movement.
    cdsDocumenti->SetReadOnly(!InModifica(tMain));
    cdsTrattative->SetReadOnly(!InModifica(tMain));
    const bool altrui = modifica && Intero(tMain, "IdOperatore") != UtenteCorrente().Codice && !Privilegiato();
    FAbilitaUtentiRisorse = !altrui;
    if (TField *g = tMain->FindField(QStringLiteral("IdGruppo")))
        g->SetReadOnly(altrui);
    if (cfg && cfg->Active())
        for (TField *c : cfg->Fields()) {
            const QString nome = c->FieldName();
            if (nome.compare(QLatin1String("FlModifica"), Qt::CaseInsensitive) == 0 ||
                nome.compare(QLatin1String("Configurazione"), Qt::CaseInsensitive) == 0)
                continue;
            if (TField *f = tMain->FindField(nome))
                f->SetReadOnly(altrui && c->AsInteger() == 1);
        }
    const int stato = Intero(tMain, "FlStato");
    const bool chiuso = modifica && (stato == 1 || stato == 3);
    for (const char *c : CampiChiusura)
        if (TField *f = tMain->FindField(QLatin1String(c)))
            f->SetReadOnly(chiuso && !(QLatin1String(c) == QLatin1String("FlStato") && Privilegiato()));
    if (OnProtezioni)
        OnProtezioni();
}

// --- child data

void TLogicaMovimentiAttivita::DeselezionaTutti(TXClientDataSet *ds)
{
    for (ds->First(); !ds->Eof(); ds->Next())
        if (Intero(ds, "Selez") != 0) {
            ds->Edit();
            Campo(ds, "Selez")->SetAsInteger(0);
            ds->Post();
        }
    ds->First();
}

void TLogicaMovimentiAttivita::CaricaUtentiRisorse(qint64 KMovimenti)
{
    cdsUteRis->Close();
    cdsUteRis->Open();
    if (KMovimenti > 0) {
        TXQuery q;
        q.SetDatabase(Database());
        q.SetSQL(QStringLiteral("SELECT * FROM xcom_MovimentiD WHERE KMovimenti = ") + QString::number(KMovimenti));
        q.Open();
        for (; !q.Eof(); q.Next())
            if (cdsUteRis->Locate(QStringLiteral("idOperatore;FlTipo"),
                                  QVariantList{Intero(&q, "IdOperatore"), Intero(&q, "FlTipo")}, {})) {
                cdsUteRis->Edit();
                Campo(cdsUteRis, "Selez")->SetAsInteger(1);
                cdsUteRis->Post();
            }
        q.Close();
    }
    cdsUteRis->First();
    cdsUteRisSucc->Close();
    cdsUteRisSucc->Open();
}

void TLogicaMovimentiAttivita::CaricaDocumenti(qint64 KMovimenti)
{
    cdsDocumenti->Close();
    cdsDocumenti->SetCommandText(QStringLiteral("SELECT * FROM xcom_MovimentiDoc WHERE KMovimenti = '") +
                                 QString::number(KMovimenti) + QStringLiteral("' "));
    cdsDocumenti->Open();
}

void TLogicaMovimentiAttivita::CaricaTrattative(qint64 KMovimenti)
{
    cdsTrattative->Close();
    cdsTrattative->SetCommandText(QStringLiteral("SELECT * FROM xcom_MovimentiTrattative WHERE KMovimenti = '") +
                                  QString::number(KMovimenti) + QStringLiteral("' "));
    cdsTrattative->Open();
}

void TLogicaMovimentiAttivita::NuovaTrattativa()
{
    Campo(cdsTrattative, "KMovimenti")->SetAsVariant(QVariant::fromValue<qint64>(Chiave(tMain)));
    Campo(cdsTrattative, "IdDivisa")->SetAsString(IdMonetaConto(0));
    Campo(cdsTrattative, "Data")->SetAsDateTime(Data(tMain, "DataInizio"));
}

void TLogicaMovimentiAttivita::ControllaTrattativa()
{
    TDataSet *t = cdsTrattative;
    if (Data(t, "Data") <= 0)
        throw EXError(QStringLiteral("Impostare data trattativa "));
    TXlkTable *esiti = Lk(FModulo, "lkEsitiTrattative");
    for (const char *c : {"IdTipoEsitoTraCli", "IdTipoEsitoTraInt", "IdTipoEsitoTra"}) {
        const QString codice = Testo(t, c);
        if (!codice.isEmpty() && !esiti->Locate(QStringLiteral("IdTipoEsitoTra"), codice, {}))
            throw EXError(QStringLiteral("Codice tipo esito trattative non trovato !"));
    }
    const QString tipo = Testo(t, "IdTipoTrattativa");
    if (!tipo.isEmpty()) {
        TXlkTable *tipi = Lk(FModulo, "lkTipoTrattativa");
        if (!tipi->Locate(QStringLiteral("IdTipoTrattativa"), tipo, {}))
            throw EXError(QStringLiteral("Codice tipo trattativa non valido !"));
        Campo(t, "DsNote")->SetAsString(Testo(tipi, "DsNote"));
    }
}

// --- field rules

void TLogicaMovimentiAttivita::CambioContoTp(TField *)
{
    if (!Testo(tMain, "IdConto").isEmpty()) {
        Campo(tMain, "IdConto")->SetAsString(QString());
        Campo(tMain, "IdContatto")->SetAsInteger(0);
        Campo(tMain, "IdDestinazione")->SetAsInteger(0);
    }
    if (OnAnagraficaCambiata)
        OnAnagraficaCambiata();
}

void TLogicaMovimentiAttivita::CambioConto(TField *f)
{
    if (f->AsString().trimmed().isEmpty())
        return;
    if (!DMMovimenti->GetImpostaAnagrafica(tMain, 0))
        throw EAbort(QString());
    if (OnAnagraficaCambiata)
        OnAnagraficaCambiata();
}

void TLogicaMovimentiAttivita::CambioDestinazione(TField *)
{
    if (!Testo(tMain, "IdConto").isEmpty())
        CambioConto(Campo(tMain, "IdConto"));
}

void TLogicaMovimentiAttivita::CambioContatto(TField *f)
{
    const int contatto = f->IsNull() ? 0 : f->AsInteger();
    if (contatto == 0)
        return;
    const QString tipo = Testo(tMain, "IdContoTp"), conto = Testo(tMain, "IdConto");
    if (!FModulo->TestCodiceContatto(tipo, conto, contatto))
        throw EXError(QStringLiteral("Contatto non trovato !"));
    TXlkTable *c = Lk(FModulo, "lkContatti");
    if (c->Locate(QStringLiteral("IdContoTp;IdConto;Progressivo"), QVariantList{tipo, conto, contatto}, {}))
        Campo(tMain, "Referente")->SetAsString(Testo(c, "RagioneSociale"));
}

void TLogicaMovimentiAttivita::ProponiFine()
{
    TXCOM_DataOra periodo;
    periodo.OraInizio = Reale(tMain, "OraIni");
    periodo.OraFine = Reale(tMain, "OraFin");
    periodo.DataInizio = Data(tMain, "DataInizio");
    periodo.Durata = Reale(tMain, "_DurataMinima");
    IncrementaDataOraFine(periodo, XCOM_Parametri().DurataMinima);
    Campo(tMain, "OraFin")->SetAsFloat(periodo.OraFine);
    Campo(tMain, "DataFine")->SetAsDateTime(periodo.DataFine);
}

void TLogicaMovimentiAttivita::CambioTipoAttivita(TField *f)
{
    ImpostaProtezioni();
    TXlkTable *tipi = Lk(FModulo, "lkTipoAttivita");
    if (!tipi->Locate(QStringLiteral("IdTipoAttivita"), f->AsString().trimmed(), {}))
        throw EXError(QStringLiteral("Codice attività non valido !"));
    if (tMain->State() == dsInsert) {
        Campo(tMain, "FlStato")->SetAsInteger(Intero(tipi, "FlStato"));
        Campo(tMain, "IdTipoAttivitaSucc")->SetAsString(Testo(tipi, "IdTipoAttivitaSucc"));
        if (!Testo(tipi, "IdTesto").isEmpty())
            Campo(tMain, "IdTesto")->SetAsString(Testo(tipi, "IdTesto"));
    }
    // The lookup field follows the new type only after the change: the type's own duration.
    TXCOM_DataOra periodo;
    periodo.OraInizio = Reale(tMain, "OraIni");
    periodo.DataInizio = Data(tMain, "DataInizio");
    periodo.Durata = Reale(tipi, "DurataMinima");
    IncrementaDataOraFine(periodo, XCOM_Parametri().DurataMinima);
    Campo(tMain, "OraFin")->SetAsFloat(periodo.OraFine);
    Campo(tMain, "DataFine")->SetAsDateTime(periodo.DataFine);
}

void TLogicaMovimentiAttivita::ValidaTipoAttivita(TField *f)
{
    if (!CodiceValido(FModulo, "lkTipoAttivita", f, false))
        throw EXError(QStringLiteral("Codice attività non valido !"));
    const int tipologia = Intero(tMain, "IdTipologiaAtt");
    TXlkTable *tipi = Lk(FModulo, "lkTipoAttivita");
    if (tipologia != 0 && tipi->Locate(QStringLiteral("IdTipoAttivita"), f->AsString().trimmed(), {}) &&
        Intero(tipi, "IdTipologiaAtt") != tipologia)
        throw EXError(QStringLiteral("Tipologia su attività incongruente con tipologia attività impostata"));
}

void TLogicaMovimentiAttivita::ValidaTipoAttivitaSucc(TField *f)
{
    if (!CodiceValido(FModulo, "lkTipoAttivitaSucc", f, true, "IdTipoAttivita"))
        throw EXError(QStringLiteral("Codice attività non valido !"));
}

void TLogicaMovimentiAttivita::ValidaTipologiaAtt(TField *f)
{
    if (!CodiceValido(FModulo, "lkTipologiaAtt", f, true))
        throw EXError(QStringLiteral("Tipologia attività non valido"));
}

void TLogicaMovimentiAttivita::CambioEsito(TField *f)
{
    if (!InModifica(tMain))
        return;
    const QString esito = f->AsString().trimmed();
    TXlkTable *esiti = Lk(FModulo, "lkEsiti");
    if (esito.isEmpty() || !esiti->Locate(QStringLiteral("IdTipoEsito"), esito, {}))
        return;
    if (!Testo(esiti, "IdTipoAttivita").isEmpty())
        Campo(tMain, "IdTipoAttivitaSucc")->SetAsString(Testo(esiti, "IdTipoAttivita"));
    Campo(tMain, "FlStato")->SetAsInteger(Intero(esiti, "FlStato"));
    Campo(tMain, "IdTestoChiusura")->SetAsString(Testo(esiti, "IdTestoChiusura"));
    Campo(tMain, "FlTipoDestChiusura")->SetAsInteger(Intero(esiti, "FlTipoDestChiusura"));
    Campo(tMain, "FlTipoDestAttSucc")->SetAsInteger(Intero(esiti, "FlTipoDestAttSucc"));
}

void TLogicaMovimentiAttivita::ValidaEsito(TField *f)
{
    if (!CodiceValido(FModulo, "lkEsiti", f, true))
        throw EXError(QStringLiteral("Esisto attività non valido"));
}

void TLogicaMovimentiAttivita::ValidaOperatore(TField *f)
{
    if (!CodiceValido(FModulo, "lkUtenti", f, false))
        throw EXError(QStringLiteral("Codice operatore non valido o non configurato in lirra!"));
}

void TLogicaMovimentiAttivita::ValidaGruppo(TField *f)
{
    if (!CodiceValido(FModulo, "lkGruppiUtenti", f, true))
        throw EXError(QStringLiteral("Codice gruppo utenti non valido !"));
}

void TLogicaMovimentiAttivita::CambioGruppo(TField *f)
{
    const QString gruppo = f->AsString().trimmed();
    if (!InModifica(tMain) || gruppo.isEmpty())
        return;
    DeselezionaTutti(cdsUteRis);
    TXQuery q;
    q.SetDatabase(Database());
    q.SetSQL(QStringLiteral("SELECT IdOperatore FROM xcom_AssGruUte WHERE IdGruppo = ") + QuotedStrN(gruppo));
    q.Open();
    for (; !q.Eof(); q.Next())
        if (cdsUteRis->Locate(QStringLiteral("idOperatore;FlTipo"), QVariantList{Intero(&q, "IdOperatore"), 0}, {})) {
            cdsUteRis->Edit();
            Campo(cdsUteRis, "Selez")->SetAsInteger(1);
            cdsUteRis->Post();
        }
    q.Close();
    cdsUteRis->First();
}

void TLogicaMovimentiAttivita::ValidaObiettivo(TField *f)
{
    if (!CodiceValido(FModulo, "lkObiettivi", f, true))
        throw EXError(QStringLiteral("codice obiettivo non valido"));
}

void TLogicaMovimentiAttivita::ValidaReparto(TField *f)
{
    if (!CodiceValido(FModulo, "lkReparti", f, true))
        throw EXError(QStringLiteral("codice reparto non valido"));
}

void TLogicaMovimentiAttivita::ValidaAgente(TField *f)
{
    const QString agente = f->AsString().trimmed();
    if (agente.isEmpty())
        return;
    // The company's agents, read on the editor's own connection.
    const QVariant v = Database()->ValoreSQL(QStringLiteral("SELECT IdAgente FROM Agenti WHERE IdAgente = ") +
                                             QuotedStrN(agente));
    if (!v.isValid())
        throw EXError(QStringLiteral("Codice agente non trovato"));
}

void TLogicaMovimentiAttivita::ValidaPratica(TField *f)
{
    const int numero = f->IsNull() ? 0 : f->AsInteger();
    if (numero == 0)
        return;
    TXlkTable *p = Lk(FModulo, "lkPratiche");
    if (!p->Locate(QStringLiteral("AnnoPra;NumeroPra"), QVariantList{Intero(tMain, "AnnoPra"), numero}, {}))
        throw EXError(QStringLiteral("Codice pratica non valido"));
    const bool stessoConto = Testo(p, "IdContoTp").compare(Testo(tMain, "IdContoTp"), Qt::CaseInsensitive) == 0 &&
                             Testo(p, "IdConto").compare(Testo(tMain, "IdConto"), Qt::CaseInsensitive) == 0;
    if (!stessoConto && Intero(p, "FlAssocia") != 1)
        throw EXError(QStringLiteral("Attenzione Anagrafica attività diversa da anagrafica pratica!"));
}

void TLogicaMovimentiAttivita::ValidaProgetto(TField *f)
{
    const QString progetto = f->AsString().trimmed();
    // Only a customer's project is checked, and only by the module that knows the projects.
    if (progetto.isEmpty() || Testo(tMain, "IdContoTp") != QLatin1String("CL") || !ProgettiDisponibili())
        return;
    QString messaggio;
    int stato = 0;
    ServiziProgetti()->GetClienteProgetto(progetto, Testo(tMain, "IdConto"), messaggio, stato);
    if (messaggio.isEmpty())
        return;
    if (stato == 10) {
        if (Ui().Domanda(messaggio, TTipoMessaggio::Conferma, puSi | puNo, TRispostaUi::No) == TRispostaUi::Si)
            return;
        throw EAbort(QString());
    }
    throw EXError(messaggio);
}

void TLogicaMovimentiAttivita::ValidaOra(TField *f)
{
    if (!ControlloValiditaOra(f->IsNull() ? 0 : f->AsFloat()))
        throw EAbort(QString());
}

void TLogicaMovimentiAttivita::CambioOraIni(TField *)
{
    if (Reale(tMain, "OraFin") == 0)
        return;
    if (!_DaTelemarketingElab &&
        Ui().Domanda(QStringLiteral("Ricalcolo nuova data/ora finale ?"), TTipoMessaggio::Informazione, puSi | puNo,
                     TRispostaUi::No) != TRispostaUi::Si)
        return;
    ProponiFine();
}

// --- code searches

QString TLogicaMovimentiAttivita::FiltroRicerca(const QString &campo) const
{
    const QString tipo = Testo(tMain, "IdContoTp"), conto = Testo(tMain, "IdConto");
    const auto c = [&](const char *n) { return campo.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    if (c("IdConto")) {
        QString f;
        if (!(XCOM_Parametri().FlAbilitaDD && XCOM_Parametri().FlZoomCFD))
            f = QStringLiteral("IdDestinazione = 0 AND ");
        f += QStringLiteral(" IdContoTp = ") + QuotedStrN(tipo) + QLatin1Char(' ');
        if (XCOM_Parametri().TipoUtente != 0 &&
            (tipo == QLatin1String("CL") || tipo == QLatin1String("CP") || tipo == QLatin1String("LE"))) {
            QString agenti =
                FModulo->Age_FiltroAgenti(QStringLiteral("IdAgente1"), QStringLiteral("IdAgente2"), QString());
            agenti.replace(QStringLiteral(" in ()"), QStringLiteral(" in (NULL)"));
            f += QStringLiteral(" AND ") + agenti;
        }
        return f;
    }
    if (c("IdDestinazione")) {
        if (conto.isEmpty())
            throw EAbort(QString());
        return QStringLiteral("IdContoTp = ") + QuotedStrN(tipo) + QStringLiteral("  AND IdConto = ") +
               QuotedStrN(conto) + QLatin1Char(' ');
    }
    if (c("IdContatto"))
        return QStringLiteral(" IdContoTp = ") + QuotedStrN(tipo) + QStringLiteral(" AND IdConto = ") +
               QuotedStrN(conto) + QLatin1Char(' ');
    if (c("AnnoPra"))
        return QStringLiteral("(((P.IdContoTp = ") + QuotedStrN(tipo) + QStringLiteral(" AND P.IdConto = ") +
               QuotedStrN(conto) + QStringLiteral(" ) OR (P.FlAssocia = '1') )) AND P.FlStatoPra = '0' ");
    if (c("IdProgetto")) {
        if (tipo != QLatin1String("CL"))
            return {};
        return QStringLiteral("Progetti.IdCliente = ") + QuotedStrN(conto);
    }
    if (c("IdTipoAttivita")) {
        const int tipologia = Intero(tMain, "IdTipologiaAtt");
        return tipologia != 0 ? QStringLiteral("IdTipologiaAtt = ") + QString::number(tipologia) + QLatin1Char(' ')
                              : QString();
    }
    return {};
}
