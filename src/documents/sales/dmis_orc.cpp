// The customer orders module: its datasets, its instance and its operations.
#include "documents/sales/dmis_orc.h"

#include "base/errori.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/query.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "documents/sales/evasione_vendite.h"
#include "ui/forms/messaggi.h"

#include <QPointer>

namespace
{
// Keeps customer order rows and heads in step with the documents that take them, and answers
// questions about sales users and projects. Row, head and detail updates choose the column names
// or work datasets and leave the calculation to the shared fulfilment functions; the other
// operations run their own SQL through datasets fetched by name from FDataSet. Those datasets are
// reused from call to call, so the code that runs SQL here closes one before using it again.
// FDMISOrc is set by the constructor and cleared by the destructor, and DMISOrc() returns whatever
// it holds.
QPointer<TDMISOrc> FDMISOrc;

constexpr TGenereDatasetModulo LK_ORC = TGenereDatasetModulo::Lookup;
constexpr TGenereDatasetModulo QY_ORC = TGenereDatasetModulo::Query;
constexpr TGenereDatasetModulo SQ_ORC = TGenereDatasetModulo::SQL;
constexpr TGenereDatasetModulo CT_ORC = TGenereDatasetModulo::TabellaClient;

// A null connection counts as "not SQL Server", so the callers then choose the statement text with
// the IN subquery.
bool SQLServerOrc(TXDatabase *db) { return db && db->TipoDataBase() == tdbSQLServer; }
} // namespace

// Built once, at the first call, and returned by reference. The names are the keys the methods
// pass to FDataSet, so renaming an entry means changing the matching QStringLiteral too.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetSOrc()
{
    // SQL entries without a text cannot run as they stand: the three XSQLAggiornaRif ones get it
    // from EseguiRif and XSQLAggStatoProgetti from AggiornaStatoProgetti, just before execution.
    // In the two Elimina statements the "<> 0" test keeps a key of 0 from matching all the heads
    // that have no reference.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "lkOrdiniCliTeste", .Genere = LK_ORC, .Tabella = "OrdiniCliTeste"},
        {.Nome = "lkOrdiniCliRighe", .Genere = LK_ORC, .Tabella = "OrdiniCliRighe"},
        {.Nome = "lkOrdiniCliTot", .Genere = LK_ORC, .Tabella = "OrdiniCliTot"},
        {.Nome = "TRSDettQtaDoc",
         .Genere = CT_ORC,
         .Tabella = "DettQtaDoc",
         .Chiave = "KDettQta",
         .FiltroVuoto = "FlTipoDocumento = -1"},
        {.Nome = "tOrdiniCliTeste",
         .Genere = CT_ORC,
         .Tabella = "OrdiniCliTeste",
         .Chiave = "KOrdiniCliT",
         .FiltroVuoto = "KOrdiniCliT = -1"},
        {.Nome = "qAppo", .Genere = QY_ORC},
        // The text is the server's: see TestoAggRigheNoEsp.
        {.Nome = "XSQLAggRigheNoEsp", .Genere = SQ_ORC},
        {.Nome = "XSQLEliminaRifDDT",
         .Genere = SQ_ORC,
         .Sql = "UPDATE OrdiniCliTeste SET KBolleCliT = 0 WHERE KBolleCliT <> 0 AND KBolleCliT = :KBollaT"},
        {.Nome = "XSQLEliminaRifFAT",
         .Genere = SQ_ORC,
         .Sql = "UPDATE OrdiniCliTeste SET KFattCliT = 0 WHERE KFattCliT <> 0 AND KFattCliT = :KFatturaT"},
        {.Nome = "XSQLAggiornaRifDDT", .Genere = SQ_ORC},
        {.Nome = "XSQLAggiornaRifFAT", .Genere = SQ_ORC},
        {.Nome = "XSQLAggiornaRifFATDdt", .Genere = SQ_ORC},
        {.Nome = "XSQLTestAddetti", .Genere = SQ_ORC, .Sql = "SELECT COUNT( * ) FROM OrdiniCliAddetti WHERE FlUtilizzo = 0"},
        {.Nome = "XSQLCheckUtente",
         .Genere = SQ_ORC,
         .Sql = "SELECT FlApprovazione, ImportoMin FROM OrdiniCliAddetti WHERE IdUtente = :IdUtente AND FlUtilizzo = 0"},
        {.Nome = "XSQLAggStatoProgetti", .Genere = SQ_ORC},
        {.Nome = "XSQLCercaUtenti",
         .Genere = SQ_ORC,
         .Sql = "SELECT IdUtente FROM OrdiniCliAddetti WHERE IdResponsabile = :Utente AND FlUtilizzo = 0"},
    };
    return elenco;
}

// Null before the module is built and after it is destroyed, so callers have to be ready for that.
TDMISOrc *DMISOrc() { return FDMISOrc; }

TDMISOrc::TDMISOrc(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISOrc"));
    // The lambda asks Database() at each call instead of keeping a connection, so a SetDatabase
    // made after construction still counts for later requests.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetSOrc(), [this] { return Database(); });
    FDMISOrc = this;
}

TDMISOrc::~TDMISOrc()
{
    // A module built later may have taken the pointer over; the test keeps the end of an older one
    // from clearing it.
    if (FDMISOrc == this)
        FDMISOrc = nullptr;
    // Released in the body, while FDatabase is still alive, because the lambda held by FDataSet
    // reads it through Database().
    FDataSet.reset();
}

TXDatabase *TDMISOrc::Database() const { return DatabaseModulo(FDatabase); }

TDataSet *TDMISOrc::DataSetModulo(const QString &nome) { return FDataSet->DataSet(nome); }

// Works out which order row is concerned and how much the document row brings, then leaves the
// update to AggiornaRigoEvaso. QtaOld and QtaSaldoOld are passed through untouched.
bool TDMISOrc::AggiornaRigoOrdine(int TipoOp, int TipoDoc, int TipoEvasione, TDataSet *DsDocR, TDataSet *DsOrdR,
                                  double QtaOld, double QtaSaldoOld)
{
    // When the taking document is itself an order (type 2), its row names the link KOrdineRigo and
    // the quantity QuantitaOrd. Any other type is read through KOrdineR and Quantita: a delivery
    // note row with KOrdineR 120 and Quantita 5 gives kRif 120 and qta 5.
    const bool daOrdine = TipoDoc == 2;
    const int kRif = InteroCampo(DsDocR, daOrdine ? QStringLiteral("KOrdineRigo") : QStringLiteral("KOrdineR"));
    const double qta = NumeroCampo(DsDocR, daOrdine ? QStringLiteral("QuantitaOrd") : QStringLiteral("Quantita"));
    return AggiornaRigoEvaso(MembroOrdini(), TipoOp, TipoDoc, TipoEvasione, DsDocR, DsOrdR, kRif, qta, QtaOld,
                             QtaSaldoOld);
}

bool TDMISOrc::AggiornaStatoTestaOrdine(int KOrdT, TDataSet *DsOrdT, bool FlDocOrigine)
{
    // Lends qAppo and XSQLAggRigheNoEsp to the shared function as work datasets.
    // AggiornaPrenotatoTestaOrdine uses qAppo as well, so no result may be kept open in it across
    // these calls.
    return AggiornaStatoTestaEvasa(MembroOrdini(), KOrdT, DsOrdT, FlDocOrigine, FDataSet->Query(QStringLiteral("qAppo")),
                                   FDataSet->SQL(QStringLiteral("XSQLAggRigheNoEsp")), Database());
}

bool TDMISOrc::AggiornaDettaglioRigoOrdine(int TipoOp, int TipoDoc, TDataSet *DsOrdR, TDataSet *DsDocR,
                                           TDataSet *DsTDet)
{
    // Holds, in this order, the document's head key, its row key and the column that links its row
    // to the order row. For an invoice (type 1) these are KFattCliT, KFattCliR and KOrdineR.
    TCampiDettaglio c;
    switch (TipoDoc) {
    case 0: c = {QStringLiteral("KBolleCliT"), QStringLiteral("KBolleCliR"), QStringLiteral("KOrdineR")}; break;
    case 1: c = {QStringLiteral("KFattCliT"), QStringLiteral("KFattCliR"), QStringLiteral("KOrdineR")}; break;
    case 2: c = {QStringLiteral("KOrdiniCliT"), QStringLiteral("KOrdiniCliR"), QStringLiteral("KOrdineRigo")}; break;
    case 3: c = {QStringLiteral("KPackingT"), QStringLiteral("KPackingR"), QStringLiteral("KOrdineR")}; break;
    case 5: c = {QStringLiteral("KPrevT"), QStringLiteral("KPrevR"), QStringLiteral("KOrdiniCliR")}; break;
    case 6: c = {QStringLiteral("KVenditaDettT"), QStringLiteral("KVenditaDettR"), QStringLiteral("KOrdineR")}; break;
    case 16: c = {QStringLiteral("KPrelieviT"), QStringLiteral("KPrelieviR"), QStringLiteral("KOrdineR")}; break;
    // A type not listed goes on with c as it was default-constructed, with no column names
    // assigned here.
    default: break;
    }
    return AggiornaDettaglioEvaso(MembroOrdini(), TipoOp, TipoDoc, c, DsOrdR, DsDocR, DsTDet,
                                  FDataSet->TabellaClient(QStringLiteral("TRSDettQtaDoc")));
}

// The dataset is never read, so the answer does not depend on it, even when it is null.
bool TDMISOrc::GestioneQtaSaldo(TDataSet * /*tRighe*/) { return true; }

// Counts the order's product rows, then those among them with nothing picked, and sets FlPrenotato
// to 1 only if the second count is zero. With FlDocOrigine the head belongs to the caller, already
// positioned and in edit: the field is set and the caller posts it. Otherwise the method finds,
// edits and posts the record itself.
bool TDMISOrc::AggiornaPrenotatoTestaOrdine(int KOrdT, TDataSet *DsOrdT, bool FlDocOrigine)
{
    if (!DsOrdT)
        return false;
    try {
        if (!FlDocOrigine) {
            if (!DsOrdT->Active())
                DsOrdT->Open();
            // A head that is not in the dataset gives false without a message, unlike an
            // exception, which shows one.
            if (!DsOrdT->Locate(QStringLiteral("KOrdiniCliT"), KOrdT, {}))
                return false;
        }
        TXQuery *q = FDataSet->Query(QStringLiteral("qAppo"));
        // Counts the rows of this order that meet an extra condition. The row type's settings come
        // from TipiRigoCfg for document type 2, so a row whose type has no entry there is not
        // counted.
        auto conta = [q, KOrdT](const QString &condizione) {
            q->Close();
            q->SetSQL(QStringList{
                QStringLiteral("SELECT COUNT( R.KOrdiniCliT ) FROM OrdiniCliRighe R INNER JOIN TipiRigoCfg C ON "
                               "(R.TipoRigo = C.TipoRigo AND C.FlTipoDocumento = 2 AND C.IdCausale = '') WHERE "
                               "R.KOrdiniCliT = ") +
                    QString::number(KOrdT),
                condizione, QStringLiteral("GROUP BY R.KOrdiniCliT")});
            q->Open();
            // With GROUP BY, a count that matches nothing returns no record instead of a 0, hence
            // the Eof test.
            const int n = q->Eof() ? 0 : q->Fields().at(0)->AsInteger();
            q->Close();
            return n;
        };
        // Without this exit an order with no product rows would have zero unpicked rows and be
        // marked as reserved. Its flag is left as it was, and the result is still true.
        if (conta(QStringLiteral(" AND C.FlClasseRigo <> 2 AND C.FlProdotto = 1")) == 0)
            return true;
        // Any picked quantity other than 0 is enough, even a partial one. With three product rows
        // picked 4, 1 and 0 the count is 1 and the flag becomes 0; once the third has a quantity
        // the count is 0 and the flag becomes 1.
        const int senzaPrelievo =
            conta(QStringLiteral(" AND C.FlClasseRigo <> 2 AND C.FlProdotto = 1 AND R.QuantitaPre = 0"));
        const int prenotato = senzaPrelievo == 0 ? 1 : 0;
        // Writes only when the value changes, which spares an edit and a post on a head already
        // right.
        if (InteroCampo(DsOrdT, QStringLiteral("FlPrenotato")) != prenotato) {
            if (!FlDocOrigine)
                DsOrdT->Edit();
            DsOrdT->FieldByName(QStringLiteral("FlPrenotato"))->SetAsInteger(prenotato);
            if (!FlDocOrigine)
                DsOrdT->Post();
        }
        return true;
    } catch (const std::exception &e) {
        // Cancels only an edit opened here. The state is tested because the exception may come
        // before Edit(), and the caller's own edit is left for the caller to close.
        if (!FlDocOrigine && (DsOrdT->State() == dsEdit))
            DsOrdT->Cancel();
        MostraMessaggio(TestoEccezione(e), mtInformation, mbOK);
        return false;
    }
}

// Both texts make the same choice: SQL Server joins inside the UPDATE, the other form uses a
// subquery. They take heads with a row in the note, provided that note row is not invoiced
// (KFatturaR 0) and the head has neither reference yet. A head already pointing to note 50 keeps
// it when note 60 takes more of its rows.
QString TDMISOrc::TestoAggiornaRifDDT(bool SQLServer)
{
    if (SQLServer)
        return QStringLiteral("UPDATE OT SET OT.KBolleCliT = :KBollaT, OT.KFattCliT = 0 FROM OrdiniCliTeste OT INNER "
                              "JOIN OrdiniCliRighe RO ON RO.KOrdiniCliT = OT.KOrdiniCliT INNER JOIN BolleCliRighe RB ON "
                              "RB.KOrdineRifR = RO.KOrdiniCliR WHERE RB.KBolleCliT = :KBollaT AND RB.KFatturaR = 0 AND "
                              "OT.KBolleCliT = 0 AND OT.KFattCliT = 0");
    return QStringLiteral("UPDATE OrdiniCliTeste SET KBolleCliT = :KBollaT, KFattCliT = 0 WHERE KBolleCliT = 0 AND "
                          "KFattCliT = 0 AND KOrdiniCliT IN (SELECT RO.KOrdiniCliT FROM OrdiniCliRighe RO INNER JOIN "
                          "BolleCliRighe RB ON RB.KOrdineRifR = RO.KOrdiniCliR WHERE RB.KBolleCliT = :KBollaT AND "
                          "RB.KFatturaR = 0)");
}

// Covers invoice rows that take the order directly. NOT EXISTS drops those that a delivery note
// row points to through KFatturaR, which TestoAggiornaRifFATDdt handles.
QString TDMISOrc::TestoAggiornaRifFAT(bool SQLServer)
{
    if (SQLServer)
        return QStringLiteral("UPDATE OT SET OT.KBolleCliT = 0, OT.KFattCliT = :KFatturaT FROM OrdiniCliTeste OT INNER "
                              "JOIN OrdiniCliRighe RO ON RO.KOrdiniCliT = OT.KOrdiniCliT INNER JOIN FattureCliRighe RF "
                              "ON RF.KOrdineRifR = RO.KOrdiniCliR WHERE RF.KFattCliT = :KFatturaT AND NOT EXISTS ( "
                              "SELECT RB.KBolleCliR FROM BolleCliRighe RB WHERE RB.KFatturaR = RF.KFattCliR ) AND "
                              "OT.KBolleCliT = 0 AND OT.KFattCliT = 0");
    return QStringLiteral("UPDATE OrdiniCliTeste SET KBolleCliT = 0, KFattCliT = :KFatturaT WHERE KBolleCliT = 0 AND "
                          "KFattCliT = 0 AND KOrdiniCliT IN (SELECT RO.KOrdiniCliT FROM OrdiniCliRighe RO INNER JOIN "
                          "FattureCliRighe RF ON RF.KOrdineRifR = RO.KOrdiniCliR WHERE RF.KFattCliT = :KFatturaT AND "
                          "NOT EXISTS ( SELECT RB.KBolleCliR FROM BolleCliRighe RB WHERE RB.KFatturaR = RF.KFattCliR ))");
}

// Covers orders invoiced by way of a delivery note: order row, note row through KOrdineRifR,
// invoice row through KFatturaR. A head that already points to a note is not moved to the invoice,
// because both references must be 0.
QString TDMISOrc::TestoAggiornaRifFATDdt(bool SQLServer)
{
    if (SQLServer)
        return QStringLiteral("UPDATE OT SET OT.KBolleCliT = 0, OT.KFattCliT = :KFatturaT FROM OrdiniCliTeste OT INNER "
                              "JOIN OrdiniCliRighe RO ON RO.KOrdiniCliT = OT.KOrdiniCliT INNER JOIN BolleCliRighe RB ON "
                              "RB.KOrdineRifR = RO.KOrdiniCliR INNER JOIN FattureCliRighe RF ON RF.KFattCliR = "
                              "RB.KFatturaR WHERE RF.KFattCliT = :KFatturaT AND OT.KBolleCliT = 0 AND OT.KFattCliT = 0");
    return QStringLiteral("UPDATE OrdiniCliTeste SET KBolleCliT = 0, KFattCliT = :KFatturaT WHERE KBolleCliT = 0 AND "
                          "KFattCliT = 0 AND KOrdiniCliT IN (SELECT RO.KOrdiniCliT FROM OrdiniCliRighe RO INNER JOIN "
                          "BolleCliRighe RB ON RB.KOrdineRifR = RO.KOrdiniCliR INNER JOIN FattureCliRighe RF ON "
                          "RF.KFattCliR = RB.KFatturaR WHERE RF.KFattCliT = :KFatturaT)");
}

// Reaches the projects through the order's rows. The test on state 1 also leaves out a project
// whose state is NULL, since in SQL that comparison is not true.
QString TDMISOrc::TestoAggStatoProgetti(bool SQLServer)
{
    if (SQLServer)
        return QStringLiteral("UPDATE P SET P.FLStato = :NewStato FROM OrdiniCliTeste OCT INNER JOIN OrdiniCliRighe OCR "
                              "ON OCT.KOrdiniCliT = OCR.KOrdiniCliT INNER JOIN Progetti P ON OCR.IdProgetto = "
                              "P.IdProgetto WHERE OCT.KOrdiniCliT = :KTesta AND P.FlStato != 1");
    return QStringLiteral("UPDATE Progetti SET FlStato = :NewStato WHERE FlStato <> 1 AND IdProgetto IN (SELECT "
                          "IdProgetto FROM OrdiniCliRighe WHERE KOrdiniCliT = :KTesta)");
}

// Runs one reference update with a single integer parameter. An empty testo keeps the text from
// the definitions, as the two Elimina statements need. Exceptions pass to
// AggiornaTestaOrdiniAcconti, which turns them into ErrMsg.
void TDMISOrc::EseguiRif(const QString &nome, const QString &testo, const QString &parametro, int valore)
{
    TXSQLDataSet *q = FDataSet->SQL(nome);
    q->Close();
    if (!testo.isEmpty())
        q->SetCommandText(testo);
    // Set after the command text, so that the parameter is looked up in the statement about to
    // run.
    q->Params.ParamByName(parametro).SetAsInteger(valore);
    q->ExecSQL();
}

// A document type other than 0 and 1 does nothing and returns true.
bool TDMISOrc::AggiornaTestaOrdiniAcconti(bool FlStorno, int FlTipoDoc, int KTestaDoc, QString &ErrMsg)
{
    ErrMsg.clear();
    try {
        const bool server = SQLServerOrc(Database());
        if (FlTipoDoc == 0) {
            if (FlStorno)
                EseguiRif(QStringLiteral("XSQLEliminaRifDDT"), QString(), QStringLiteral("KBollaT"), KTestaDoc);
            else
                EseguiRif(QStringLiteral("XSQLAggiornaRifDDT"), TestoAggiornaRifDDT(server), QStringLiteral("KBollaT"),
                          KTestaDoc);
        } else if (FlTipoDoc == 1) {
            if (FlStorno) {
                // One statement is enough to undo an invoice, since both of the forward ones write
                // the same KFattCliT.
                EseguiRif(QStringLiteral("XSQLEliminaRifFAT"), QString(), QStringLiteral("KFatturaT"), KTestaDoc);
            } else {
                // Direct rows first, then those that came through a delivery note. A head set by
                // the first statement no longer has KFattCliT 0, so the second skips it. If the
                // second fails the first has already run: a caller that wants both or neither must
                // hold the transaction.
                EseguiRif(QStringLiteral("XSQLAggiornaRifFAT"), TestoAggiornaRifFAT(server),
                          QStringLiteral("KFatturaT"), KTestaDoc);
                EseguiRif(QStringLiteral("XSQLAggiornaRifFATDdt"), TestoAggiornaRifFATDdt(server),
                          QStringLiteral("KFatturaT"), KTestaDoc);
            }
        }
        return true;
    } catch (const std::exception &e) {
        ErrMsg = TestoEccezione(e);
        return false;
    }
}

// Counts the users with FlUtilizzo 0, the value that marks them as in use. There is no catch here,
// so a database error reaches the caller.
bool TDMISOrc::TestNessunUtenteComm()
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLTestAddetti"));
    q->Close();
    q->Open();
    const int n = q->Eof() ? 0 : q->Fields().at(0)->AsInteger();
    q->Close();
    return n == 0;
}

// For an order with no user, or the user's own, the answer is the FlApprovazione found. For
// somebody else's order it depends only on whether that person has AIdUtente as IdResponsabile.
int TDMISOrc::CheckUtenteCommerciale(int AIdUtente, int AIdUtenteOrd, double &ImportoMin)
{
    // Stays 0 when the user has no row in use. Otherwise it is the minimum of AIdUtente, whichever
    // way the result is then decided.
    ImportoMin = 0;
    int approvazione = 0;
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLCheckUtente"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("IdUtente")).SetAsInteger(AIdUtente);
    q->Open();
    if (!q->Eof()) {
        approvazione = InteroCampo(q, QStringLiteral("FlApprovazione"));
        ImportoMin = NumeroCampo(q, QStringLiteral("ImportoMin"));
    }
    q->Close();
    if (AIdUtenteOrd == 0 || AIdUtenteOrd == AIdUtente)
        return approvazione;
    TXSQLDataSet *u = FDataSet->SQL(QStringLiteral("XSQLCercaUtenti"));
    u->Close();
    u->Params.ParamByName(QStringLiteral("Utente")).SetAsInteger(AIdUtente);
    u->Open();
    int esito = 0;
    // Looks at direct subordinates only. If user 5 is responsible for 8, and 8 for 9, then 5 gets
    // 1 on an order of 8 and 0 on an order of 9.
    while (!u->Eof()) {
        if (InteroCampo(u, QStringLiteral("IdUtente")) == AIdUtenteOrd) {
            esito = 1;
            break;
        }
        u->Next();
    }
    u->Close();
    return esito;
}

// True means that the statement ran, even if no project was changed. A failure is reported by
// false alone, without a message or a text.
bool TDMISOrc::AggiornaStatoProgetti(bool ASospendi, int AKTesta)
{
    try {
        TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLAggStatoProgetti"));
        q->Close();
        // Set at every call, because the definition has no text and the right one depends on the
        // server in use.
        q->SetCommandText(TestoAggStatoProgetti(SQLServerOrc(Database())));
        q->Params.ParamByName(QStringLiteral("NewStato")).SetAsInteger(ASospendi ? 2 : 0);
        q->Params.ParamByName(QStringLiteral("KTesta")).SetAsInteger(AKTesta);
        q->ExecSQL();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
