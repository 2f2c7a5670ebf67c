/*
 * Answers the general ledger's questions about fiscal years: which one holds a date, whether a
 * date can still be posted to, which years a period touches, which calendar year a print belongs
 * to. Most readings of a single year go through one shared query, which CercaEsercizio opens and
 * leaves on the row found; the caller copies the values and closes it before anyone else uses it.
 * The module also checks whether an account has movements and draws the next journal protocol. The
 * connection is resolved at each use, so it may be set after construction.
 */
#include "accounting/generale/dmib_cge.h"

#include "context/contatori_protocollo.h"
#include "accounting/sql_contabilita.h"
#include "base/errori.h"
#include "base/formato.h"
#include "context/dmi_base.h"
#include "context/routine_dataset.h"
#include "context/servizi_registri.h"
#include "context/tipi_documento.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/valori_campo.h"
#include "ui/forms/messaggi.h"

#include <QPointer>

using namespace Contabilita;

namespace
{
QPointer<TDMIBCge> FDMIBCge;

// The three lines every reading of a fiscal year starts with.
const QStringList SelectEsercizio{
    QStringLiteral("SELECT Esercizio, DataStGiornale, DataInizio, DataFine, NumeroMesi, EsercizioPrec,"),
    QStringLiteral("EsercizioSucc, FlChiusura, FlApertura, ProtStGiornale"), QStringLiteral("FROM ProtContabili")};

// A date of zero or less counts as missing and gives 0, which GetEsercizioStampa turns into -1.
int AnnoDi(TDateTime d)
{
    if (d <= 0)
        return 0;
    int a = 0, m = 0, g = 0;
    DecodeDate(d, a, m, g);
    return a;
}
} // namespace

const std::vector<TDefDatasetModulo> &DefinizioniDatasetCge()
{
    using G = TGenereDatasetModulo;
    // Built once and shared by all instances. The methods ask for these entries by name as text,
    // so a name changed here must be changed in its callers too; the compiler will not notice.
    static const std::vector<TDefDatasetModulo> elenco = {
        // --- fiscal years
        {.Nome = "QCercaEsercizio", .Genere = G::Query},
        {.Nome = "qProtContabili", .Genere = G::SQL, .Sql = "SELECT *\nFROM ProtContabili WITH (NOLOCK)\nORDER BY DataInizio"},
        {.Nome = "lkProtContabili", .Genere = G::Lookup, .Tabella = "ProtContabili"},
        {.Nome = "TProtContabili", .Genere = G::TabellaClient, .Tabella = "ProtContabili", .Chiave = "Esercizio",
         .FiltroVuoto = "Esercizio = -1"},
        {.Nome = "XSQLCheckEsisteMovContabili",
         .Genere = G::SQL,
         .Sql = "SELECT COUNT( KMovCon ) AS Esiste\nFROM MovContabili\nWHERE IdContoTp = :IdContoTp AND IdConto = :IdConto"},
        // The warehouse's fiscal years, for the calendar year of its prints.
        {.Nome = "qProtMagazzino", .Genere = G::Query, .Sql = "SELECT Esercizio, DataInizio, DataFine\nFROM ProtMagazzino"},
        // --- causals and work queries
        {.Nome = "lkCausaliCont", .Genere = G::Lookup, .Tabella = "CausaliContab"},
        {.Nome = "QTemp", .Genere = G::Query},
        {.Nome = "QCheck", .Genere = G::Query},
        {.Nome = "QRaggruppa", .Genere = G::SQL},
        // --- the customers' and suppliers' VAT totals
        {.Nome = "TProgrCliFor", .Genere = G::TabellaClient, .Tabella = "ProgrCliFor", .Chiave = "IdContoTp;IdConto;Anno",
         .FiltroVuoto = "Anno = -1"},
        // --- the invoice behind an entry
        {.Nome = "QTipoRegistroPNota",
         .Genere = G::SQL,
         .Sql = "SELECT C.FlTipoRegistro\nFROM MovContabiliT T\nINNER JOIN CausaliContab C ON C.IdCausale = "
                "T.IdCausale\nWHERE T.KMovConT = :KMovConT"},
        {.Nome = "QFatturaV", .Genere = G::SQL},
        {.Nome = "qFatturaA", .Genere = G::SQL},
    };
    return elenco;
}

TDMIBCge::TDMIBCge(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMIBCge"));
    // The datasets receive a function and not a connection, so they can follow a later
    // SetDatabase. The function holds this module's pointer and must not be called after the
    // module is gone.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetCge(), [this] { return Database(); });
    FDataSet->Lookup(QStringLiteral("lkProtContabili"))->SetNoLock(true);
    FDMIBCge = this;
}

TDMIBCge::~TDMIBCge()
{
    if (FDMIBCge == this)
        FDMIBCge = nullptr;
    // Freed explicitly while the module is still whole, since the datasets can call back into
    // Database().
    FDataSet.reset();
}

TXDatabase *TDMIBCge::Database() const { return DatabaseModulo(FDatabase); }

void TDMIBCge::SetDatabase(TXDatabase *db) { FDatabase = db; }

TDMIBCge *DMIBCge() { return FDMIBCge; }

TXlkTable *TDMIBCge::lkCausaliCont() { return FDataSet->Lookup(QStringLiteral("lkCausaliCont")); }

const TXTipoDocumentoContab &TDMIBCge::TipoDocumento(int codice) const
{
    // Static because the method returns a reference: the empty type must outlive the call. It is
    // the answer when neither the module's own list nor the context's is there.
    static const TXTipoDocumentoContab nullo;
    if (FTipiDocumento)
        return FTipiDocumento->GetTipoDocumento(codice);
    if (DMIBase && DMIBase->XElencoTipiDocContab)
        return DMIBase->XElencoTipiDocContab->GetTipoDocumento(codice);
    return nullo;
}

// --------------------------------------------------------------------------- fiscal years

bool TDMIBCge::CercaEsercizio(const QString &where)
{
    // On true the query stays open on the row found, and the caller must close it. The condition
    // is joined to the statement as it stands, so callers build it only from numbers or from dates
    // formatted by the connection.
    TXQuery *q = FDataSet->Query(QStringLiteral("QCercaEsercizio"));
    q->Close();
    q->SetSQL(QStringList(SelectEsercizio) << where);
    q->Open();
    return !q->IsEmpty();
}

void TDMIBCge::LeggiRigaEsercizio(TDatiProtCont &DatiEse)
{
    // Reads the current row of the query CercaEsercizio has just opened, so it must run after a
    // true answer and before the closing. The two flags are true only for the value 1, while
    // ControlloDataMC takes any value but 0 as closed.
    TXQuery *q = FDataSet->Query(QStringLiteral("QCercaEsercizio"));
    DatiEse.Esercizio = InteroCampo(q, QStringLiteral("Esercizio"));
    DatiEse.DataInizio = DataCampo(q, QStringLiteral("DataInizio"));
    DatiEse.DataFine = DataCampo(q, QStringLiteral("DataFine"));
    DatiEse.DataStGiornale = DataCampo(q, QStringLiteral("DataStGiornale"));
    DatiEse.ProtStGiornale = InteroCampo(q, QStringLiteral("ProtStGiornale"));
    DatiEse.EsercizioP = InteroCampo(q, QStringLiteral("EsercizioPrec"));
    DatiEse.EsercizioS = InteroCampo(q, QStringLiteral("EsercizioSucc"));
    DatiEse.FlChiusura = InteroCampo(q, QStringLiteral("FlChiusura")) == 1;
    DatiEse.FlApertura = InteroCampo(q, QStringLiteral("FlApertura")) == 1;
    DatiEse.NumeroMesi = InteroCampo(q, QStringLiteral("NumeroMesi"));
}

int TDMIBCge::ControlloDataMC(TDateTime vvData, QString &Msg, bool FlDataStGiornaleSi)
{
    // The message is emptied first, so on success it is empty, and on -1 it holds the first reason
    // met: no year for the date, journal already printed, year closed.
    Msg.clear();
    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    // The time is dropped for the search; otherwise a moment during the last day of a year would
    // fall after DataFine and find no year.
    const QString d = db->FormatDataSQL(DateOf(vvData));
    TXQuery *q = FDataSet->Query(QStringLiteral("QCercaEsercizio"));
    if (!CercaEsercizio(QStringLiteral("WHERE DataInizio <= ") + d + QStringLiteral(" AND DataFine >= ") + d)) {
        q->Close();
        Msg = QStringLiteral("Esercizio contabile con trovato per la data <%1>")
                  .arg(FormatDateTime(QStringLiteral("dd/mm/yyyy"), vvData));
        return -1;
    }
    // The values are copied before the query is closed, because the tests and messages below need
    // them after its row is gone.
    const int esercizio = InteroCampo(q, QStringLiteral("Esercizio"));
    const TDateTime stampa = DataCampo(q, QStringLiteral("DataStGiornale"));
    const bool chiuso = InteroCampo(q, QStringLiteral("FlChiusura")) != 0;
    q->Close();
    // The flag decides about the day of the last print itself. With the journal printed up to 31
    // March, a date of 31 March is refused by default and accepted with FlDataStGiornaleSi; 30
    // March is refused either way.
    const bool stampato = FlDataStGiornaleSi ? vvData < stampa : vvData <= stampa;
    if (stampato) {
        Msg = QStringLiteral("Esercizio <%1>: libro giornale già stampato").arg(esercizio);
        return -1;
    }
    if (chiuso) {
        Msg = QStringLiteral("Esercizio <%1>: esercizio già chiuso").arg(esercizio);
        return -1;
    }
    return esercizio;
}

int TDMIBCge::LeggiEsercizio(TDateTime vvData, bool FlCheck)
{
    IServiziRegistri *r = ServiziRegistri();
    // Without the registers service the answer is -1, the value used in this unit for a year not
    // found.
    return r ? r->LeggiEsercizio(vvData, FlCheck, true) : -1;
}

bool TDMIBCge::LeggiDatiEsercizio(TDateTime vvData, TDatiProtCont &DatiEse, bool FlMessaggi)
{
    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    const QString d = db->FormatDataSQL(DateOf(vvData));
    TXQuery *q = FDataSet->Query(QStringLiteral("QCercaEsercizio"));
    if (!CercaEsercizio(QStringLiteral("WHERE DataInizio <= ") + d + QStringLiteral(" AND DataFine >= ") + d)) {
        q->Close();
        if (FlMessaggi)
            MostraMessaggio(QStringLiteral("Nessun esercizio contabile trovato per la data <%1>")
                                .arg(FormatDateTime(QStringLiteral("dd/mm/yyyy"), vvData)),
                            mtWarning, mbOK);
        // DatiEse is left as the caller passed it, so its content means something only when the
        // answer is true.
        return false;
    }
    LeggiRigaEsercizio(DatiEse);
    q->Close();
    return true;
}

bool TDMIBCge::LeggiDatiNumEsercizio(int NumEse, TDatiProtCont &DatiEse)
{
    TXQuery *q = FDataSet->Query(QStringLiteral("QCercaEsercizio"));
    // Searches by the year's number, so no date needs formatting. A missing year gives false
    // without any message; the caller decides what to say.
    if (!CercaEsercizio(QStringLiteral("WHERE Esercizio = ") + QString::number(NumEse))) {
        q->Close();
        return false;
    }
    LeggiRigaEsercizio(DatiEse);
    q->Close();
    return true;
}

bool TDMIBCge::CalcolaDatiEserciziPeriodo(TDateTime DataInizio, TDateTime DataFine, TDatiEserciziRange &Parametri)
{
    // The method returns true even when no year matches, so callers must look for -1 in the
    // fields. With calendar years, a period from 1 July 2022 to 30 June 2023 gives EseInizio 2022,
    // EseFine 2023 and DataFine 31 December 2023, the end of the year and not of the period.
    Parametri.EseInizio = -1;
    Parametri.EseFine = -1;
    Parametri.EsePrec = -1;
    Parametri.DataFine = 0;
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("qProtContabili"));
    ApriAggiornaDataSet(*q);
    try {
        for (; !q->Eof(); q->Next()) {
            const TDateTime inizio = DataCampo(q, QStringLiteral("DataInizio"));
            const TDateTime fine = DataCampo(q, QStringLiteral("DataFine"));
            // The two ends are tested separately on every row, since one year may hold both or
            // each may fall in a different one. EsePrec goes with the starting year, DataFine with
            // the closing one.
            if (inizio <= DataInizio && DataInizio <= fine) {
                Parametri.EseInizio = InteroCampo(q, QStringLiteral("Esercizio"));
                Parametri.EsePrec = InteroCampo(q, QStringLiteral("EsercizioPrec"));
            }
            if (inizio <= DataFine && DataFine <= fine) {
                Parametri.EseFine = InteroCampo(q, QStringLiteral("Esercizio"));
                Parametri.DataFine = fine;
            }
        }
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
    return true;
}

int TDMIBCge::CalcolaElencoEsercizi(TDateTime /*DataDa*/, TDateTime DataA, int EsercizioBase,
                                    TElencoEsercizi &VTDatiEse)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("qProtContabili"));
    ApriAggiornaDataSet(*q);
    // Years are compared by their position and not by their number, so the base year and those
    // before it are skipped even where the numbering does not follow the calendar.
    const int base = GetPosizioneEsercizio(EsercizioBase);
    int n = 0;
    try {
        for (; !q->Eof(); q->Next()) {
            const int esercizio = InteroCampo(q, QStringLiteral("Esercizio"));
            if (GetPosizioneEsercizio(esercizio) <= base)
                continue;
            const TDateTime inizio = DataCampo(q, QStringLiteral("DataInizio"));
            const TDateTime fine = DataCampo(q, QStringLiteral("DataFine"));
            const bool contiene = inizio <= DataA && DataA <= fine;
            // Takes the years already ended by DataA and the one that holds it. With calendar
            // years, base 2020 and DataA 30 June 2022, the list receives 2021 and 2022 and the
            // result is 2. Only the number and the two dates are written; the other fields keep
            // their values.
            if (fine < DataA || contiene) {
                TDatiProtCont &d = VTDatiEse[std::size_t(n++)];
                d.Esercizio = esercizio;
                d.DataInizio = inizio;
                d.DataFine = fine;
            }
            // The rows come in order of starting date, so nothing after the year holding DataA is
            // wanted. The second test keeps the index within the list; further years are left out
            // once it is full.
            if (contiene || n >= int(VTDatiEse.size()))
                break;
        }
    } catch (...) {
        q->Close();
        throw;
    }
    q->Close();
    return n;
}

TDateTime TDMIBCge::TrovaDataApertura(int Esercizio)
{
    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    // Uses a dataset of its own, so the search does not disturb the module's shared queries.
    TXSQLDataSet q;
    q.SetSQLConnection(db);
    // The causal is a literal: a colon inside it is text, never a parameter.
    q.ParamCheck = false;
    q.SetCommandText(QStringList{QStringLiteral("SELECT DataMovimento"), QStringLiteral("FROM MovContabili"),
                                 QStringLiteral("WHERE EsercizioComp = ") + QString::number(Esercizio) +
                                     QStringLiteral(" AND ( ( FlOrigine = 7 ) OR ( IdCausale = ") +
                                     QuotedStrN(LeggiContoFisso(QStringLiteral("IdCausApertura"))) +
                                     QStringLiteral(" ) )"),
                                 QStringLiteral("GROUP BY DataMovimento")}
                         .join(QLatin1Char('\n')));
    q.Open();
    TDateTime data = 0;
    int date = 0;
    try {
        // Stops at the second date: the rows are grouped by date, so two are enough to know that
        // the opening has no single day.
        for (; !q.Eof() && date < 2; q.Next()) {
            data = DataCampo(&q, QStringLiteral("DataMovimento"));
            ++date;
        }
    } catch (...) {
        q.Close();
        throw;
    }
    q.Close();
    // A date is returned only when all the opening movements fall on the same day. With none, or
    // with openings on both 1 and 2 January, the result is 0.
    return date == 1 ? data : 0;
}

int TDMIBCge::GetEsercizioStampa(int Esercizio, TDateTime DataTestDa, TDateTime DataTestA, bool IsContabile)
{
    int anno = 0;
    if (IsContabile) {
        TDatiProtCont dati;
        if (!LeggiDatiNumEsercizio(Esercizio, dati))
            throw EXError(QStringLiteral("Errore in lettura esercizio selezionato."));
        // The accounting branch takes the calendar year in which the fiscal year starts and
        // ignores the two test dates: a year from 1 July 2022 gives 2022.
        anno = AnnoDi(dati.DataInizio);
    } else {
        TXQuery *q = FDataSet->Query(QStringLiteral("qProtMagazzino"));
        // Read again: the years may have changed since the last print.
        q->Close();
        q->Open();
        // The year must exist even when the dates are given and its row will not be read. The
        // query is closed before raising, as it is shared.
        if (!q->Locate(QStringLiteral("Esercizio"), Esercizio, {})) {
            q->Close();
            throw EXError(QStringLiteral("Esercizio di magazzino non trovato."));
        }
        // The first test date counts only when both are given. For a warehouse year starting 1
        // July 2022, dates from 1 January to 31 March 2023 give 2023; with either one missing the
        // result is 2022.
        anno = DataTestDa != 0 && DataTestA != 0 ? AnnoDi(DataTestDa) : AnnoDi(DataCampo(q, QStringLiteral("DataInizio")));
        q->Close();
    }
    return anno == 0 ? -1 : anno;
}

void TDMIBCge::BCGE_CheckContoMovimentato(const QString &AIdContoTP, const QString &AIdConto)
{
    TXSQLDataSet *q = Prepara(FDataSet->SQL(QStringLiteral("XSQLCheckEsisteMovContabili")), "XSQLCheckEsisteMovContabili");
    Parametro(q, "IdContoTp", AIdContoTP);
    Parametro(q, "IdConto", AIdConto);
    // A single movement is enough to raise the exception that stops the deletion; returning
    // normally means there are none. The account is matched together with its type, so the same
    // code under another type does not count.
    if (PrimoValore(q).toLongLong() != 0)
        throw EXError(QStringLiteral("Impossibile eliminare: conto <%1> movimentato in contabilità").arg(AIdConto));
}

// --------------------------------------------------------------------------- the journal's protocol

int TDMIBCge::ProssimoProtocolloContabile(int Esercizio)
{
    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    TXClientTable *t = FDataSet->TabellaClient(QStringLiteral("TProtContabili"));
    // The client table is handed over only when it is already open; otherwise null is passed, and
    // it is not opened just for this. The year is the key of the row whose Progressivo is
    // advanced, and the message is built here so that it names that year.
    return IncrementaProtocollo(*db, QStringLiteral("ProtContabili"), QStringLiteral("Progressivo"),
                                QStringLiteral("Esercizio"), Esercizio,
                                QStringLiteral("Protocolli contabili non trovati per l'esercizio <%1>").arg(Esercizio),
                                t && t->Active() ? t : nullptr);
}
