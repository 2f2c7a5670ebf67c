/*
 * Keeps the packaging contribution (CONAI) rows of a document in step with the product rows they
 * come from, and answers the questions asked before such rows are made: which accounts are
 * subject, at what rate, with what exemption. The module owns a set of named lookups and queries,
 * opened on demand over its connection. Links in CPConaiDatiDoc tie a product row (KRigoDoc) to
 * its contribution row (KRigoCONAI), and the updates and clean-ups follow them. Several methods
 * share the one query QAggiorna, so each sets its SQL before its parameters and reads what it
 * needs before the text changes. The closing functions let the document services reach the module
 * without holding it.
 */
#include "documents/sales/dmis_con.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_bbas03.h"
#include "context/config/config_ditta.h"
#include "context/config/config_scon01.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/parametri.h"
#include "data/query.h"
#include "documents/services/dmis_bas.h"

#include <QPointer>
#include <QRegularExpression>

namespace
{
// Set by the constructor and cleared by the destructor. Being a QPointer, it also turns null by
// itself if the object goes, so DMISCon() never returns a dangling pointer.
QPointer<TDMISCon> FDMISCon;

constexpr TGenereDatasetModulo ConLK = TGenereDatasetModulo::Lookup;
constexpr TGenereDatasetModulo ConQY = TGenereDatasetModulo::Query;
constexpr TGenereDatasetModulo ConCT = TGenereDatasetModulo::TabellaClient;

// Also false while no company configuration exists, which lets callers read ConfigDitta freely
// once this has answered true.
bool ConaiAttivo() { return ConfigDitta && ConfigDitta->SCON01().FlGesConai(); }

int ConDecQuantita() { return Formati().GetDecimali(fnQuantita); }

// Kinds from 10 up are treated as purchases: their account is looked for among the suppliers, and
// the contribution skips the search by the customer's country.
bool ConAcquisto(int TipoDoc) { return TipoDoc >= 10; }

double ConValore(TDataSet *ds, const char *nome)
{
    // A field the dataset lacks reads as 0, so one routine can serve document tables with
    // different columns.
    TField *f = ds->FindField(QLatin1String(nome));
    return f ? f->AsFloat() : 0;
}

void ConScrivi(TDataSet *ds, const char *nome, double valore)
{
    // A missing field is skipped silently, the counterpart of ConValore: not every document table
    // has every amount.
    if (TField *f = ds->FindField(QLatin1String(nome)))
        f->SetAsFloat(valore);
}

// A query of the module run with its parameters and closed when the reader is done.
struct TConQueryAperta {
    TXQuery *Q;
    // Declare the guard right after Open. A return expression is evaluated before the destructor
    // runs, so it can still read the row that the closing then drops.
    ~TConQueryAperta()
    {
        if (Q)
            Q->Close();
    }
};

void ConParametro(TXQuery *q, const char *nome, const QVariant &valore)
{
    // A name the SQL does not hold is ignored without an error, so a mistyped name leaves the real
    // parameter unset.
    if (TParam *p = q->ParamByName(QLatin1String(nome)))
        p->SetValue(valore);
}
} // namespace

TTipoDocCONAI TipoDocCONAI(int TipoDoc)
{
    // A kind without an entry gives an empty description; callers test Valido() before they put
    // its table and column names into SQL. The last member is true for the kinds that are not
    // sales.
    const TTipoDocRigheGenerate *t = TipoDocRigheGenerate(TipoDoc);
    if (!t)
        return {};
    return {QLatin1String(t->TabellaRighe), QLatin1String(t->CampoKRigo), QLatin1String(t->CampoKTesta),
            QLatin1String(t->CampoQuantita), !TipoDocVenditaRigheGenerate(TipoDoc)};
}

const std::vector<TDefDatasetModulo> &DefinizioniDatasetCONAI()
{
    // Built once and shared. The names are the keys by which the methods ask for their datasets,
    // so a rename must be made in both places. QAggiorna has no SQL here because each use sets its
    // own. In qCONAIEsenzione a row for the exact material comes before one with a blank material,
    // and GiorniProroga extends the expiry: a row ending on 10 March with 5 days still covers a
    // document of 15 March.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "lkCPTipiImballaggi", .Genere = ConLK, .Tabella = "CPTipiImballaggi"},
        {.Nome = "lkCPMaterialiT", .Genere = ConLK, .Tabella = "CPMaterialiT"},
        {.Nome = "lkCPMaterialiD", .Genere = ConLK, .Tabella = "CPMaterialiD"},
        {.Nome = "lkCPArticoliConai", .Genere = ConLK, .Tabella = "CPArticoliConai"},
        {.Nome = "lkCPEsenzioniConai", .Genere = ConLK, .Tabella = "CPEsenzioniConai"},
        // The materials in use of a product subject to the contribution, the largest share first.
        {.Nome = "qCONAIMateriali",
         .Genere = ConQY,
         .Sql = "SELECT M.IdMateriale, M.DsMateriale, M.IdIva, M.IdContoRicavoTp, M.IdContoRicavo, M.IdTipoRicavo,\n"
                " M.IdContoCostoTp, M.IdContoCosto, M.IdTipoCosto, M.IdTipoMateriale, D.Percentuale,\n"
                " T.DsTipoMateriale, A.FlTipoImballaggio\n"
                "FROM CPArticoliConai D\n"
                "INNER JOIN Articoli A ON A.IdProdotto = D.IdProdotto\n"
                "INNER JOIN CPMaterialiD M ON M.IdMateriale = D.IdMateriale\n"
                "LEFT JOIN CPMaterialiT T ON T.IdTipoMateriale = M.IdTipoMateriale\n"
                "WHERE D.IdProdotto = :IdProdotto AND D.FlUtilizzo = 0 AND A.FlGesConai = 1\n"
                "ORDER BY D.Percentuale DESC, D.IdMateriale"},
        // The country is the destination's when it has one, else the account's.
        {.Nome = "qCONAIContributi",
         .Genere = ConQY,
         .Sql = "SELECT C.Contributo\n"
                "FROM CPContributiNazione C\n"
                "WHERE C.IdDivisa = :IdDivisa AND C.IdTipoMateriale = :IdTipoMateriale\n"
                " AND C.DataInizio <= :DataDoc AND C.DataFine >= :DataDoc\n"
                " AND C.IdNazione = COALESCE( ( SELECT NULLIF( D.IdNazione, '' ) FROM Destinazioni D\n"
                "   WHERE D.IdContoTp = :IdContoTp AND D.IdConto = :IdConto AND D.IdDestinazione = :IdDestinazione ),\n"
                "  ( SELECT P.IdNazione FROM PianoConti P WHERE P.IdContoTp = :IdContoTp AND P.IdConto = :IdConto ) )\n"
                "ORDER BY C.DataFine"},
        {.Nome = "qCONAIEsenzione",
         .Genere = ConQY,
         .Sql = "SELECT PercEsenzione\n"
                "FROM CPEsenzioniConai\n"
                "WHERE IdContoTp = :IdContoTp AND IdConto = :IdConto\n"
                " AND ( IdTipoMateriale = :IdTipoMateriale OR IdTipoMateriale = '' )\n"
                " AND DATEADD( day, GiorniProroga, DataScadenza ) >= :DataDoc\n"
                "ORDER BY CASE WHEN IdTipoMateriale = '' THEN 1 ELSE 0 END, DataScadenza"},
        {.Nome = "qCONAIContributiNazione",
         .Genere = ConQY,
         .Sql = "SELECT Contributo\n"
                "FROM CPContributiNazione\n"
                "WHERE IdNazione = :IdNazione AND IdDivisa = :IdDivisa AND IdTipoMateriale = :IdTipoMateriale\n"
                " AND DataInizio <= :DataDoc AND DataFine >= :DataDoc\n"
                "ORDER BY DataFine"},
        {.Nome = "qTestExpProg",
         .Genere = ConQY,
         .Sql = "SELECT COUNT( * ) AS Numero FROM CPExportProgressivi WHERE Anno = :Anno"},
        {.Nome = "qLeggiNumOrdini", .Genere = ConQY, .Alias = "LocalDatabase"},
        {.Nome = "QAggiorna", .Genere = ConQY},
        {.Nome = "tCPConfigCausali", .Genere = ConCT, .Tabella = "CPConfigCausali", .Chiave = "FlTipoDocumento;IdCausale"},
    };
    return elenco;
}

TDMISCon *DMISCon() { return FDMISCon; }

TDMISCon::TDMISCon(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISCon"));
    // The lambda asks Database() whenever it is called, so the connection is not fixed at
    // construction.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetCONAI(), [this] { return Database(); });
    FDMISCon = this;
}

TDMISCon::~TDMISCon()
{
    // A later instance may have taken the pointer over; only the current one may clear it.
    if (FDMISCon == this)
        FDMISCon = nullptr;
    // The holder keeps a lambda that calls back into this object, so it is released here, while
    // the other members are still alive.
    FDataSet.reset();
}

TXDatabase *TDMISCon::Database() const { return DatabaseModulo(FDatabase); }

bool TDMISCon::Valida(const char *lookup, bool AccettaNullo, TField *Campo)
{
    // An unknown lookup or a null field counts as not valid. The lookup is opened at the first
    // check and left open for the following ones.
    TXlkTable *lk = FDataSet->Lookup(QLatin1String(lookup));
    if (!lk || !Campo)
        return false;
    if (!lk->Active())
        lk->Open();
    return ValidaCampoLookup(*lk, *Campo, AccettaNullo, QString(), 0, false);
}

bool TDMISCon::ValidaIdTipoMateriale(bool AccettaNullo, TField *Campo)
{
    return Valida("lkCPMaterialiT", AccettaNullo, Campo);
}

bool TDMISCon::ValidaIdMateriale(bool AccettaNullo, TField *Campo)
{
    return Valida("lkCPMaterialiD", AccettaNullo, Campo);
}

bool TDMISCon::ValidaIdTipoImballaggio(bool AccettaNullo, TField *Campo)
{
    return Valida("lkCPTipiImballaggi", AccettaNullo, Campo);
}

bool TDMISCon::EsisteCPExportProgressivi(int Anno)
{
    // A year that is zero or negative cannot have progressives, so the database is not asked.
    if (Anno <= 0)
        return false;
    TXQuery *q = FDataSet->Query(QStringLiteral("qTestExpProg"));
    q->Close();
    ConParametro(q, "Anno", Anno);
    q->Open();
    TConQueryAperta chiudi{q};
    return !q->Eof() && q->Fields().at(0)->AsInteger() > 0;
}

bool TDMISCon::CONAIAggiornaRiferimenti(TDataSet *cdsCONAIDati, int OldRigo, int NewRigo, bool TipoAgg,
                                        QString &ErrMsg)
{
    // The links already carry the key: filtering on it again would never empty the selection.
    if (OldRigo == NewRigo)
        return true;
    // TipoAgg picks the side of the link that receives the new key: true the contribution row,
    // false the product row.
    const QString campo = TipoAgg ? QStringLiteral("KRigoCONAI") : QStringLiteral("KRigoDoc");
    bool esito = true;
    try {
        // This replaces any filter the caller had set, and the end of the method clears it rather
        // than restoring it.
        cdsCONAIDati->SetFilter(campo + QStringLiteral(" = ") + QString::number(OldRigo));
        cdsCONAIDati->SetFiltered(true);
        // Posting the new key takes the record out of the filter, so the selection shrinks by one
        // at each turn and the loop goes back to First instead of calling Next. With three links
        // on row 5 moved to row 9, it runs three times and ends on an empty selection.
        while (!cdsCONAIDati->IsEmpty()) {
            cdsCONAIDati->First();
            cdsCONAIDati->Edit();
            cdsCONAIDati->FieldByName(campo)->SetAsInteger(NewRigo);
            cdsCONAIDati->Post();
        }
    } catch (const std::exception &e) {
        // Links posted before the failure keep their new key; nothing here undoes them.
        ErrMsg = QString::fromUtf8(e.what());
        esito = false;
    }
    // Runs after a failure too, so the caller does not get back a dataset still narrowed to the
    // old key. An error in here is dropped, to keep the result and message of the loop.
    try {
        cdsCONAIDati->SetFiltered(false);
        cdsCONAIDati->SetFilter(QString());
    } catch (const std::exception &) {
    }
    return esito;
}

QString TDMISCon::TestoAggiornaRigheSQLServer(const TTipoDocCONAI &t, int TipoDoc, int KRigo, const QString &CampoStato,
                                              int ValoreStato)
{
    // Every value is written into the text, so the statement needs no parameters. CampoStato goes
    // in as it is: the caller must have checked that it is a plain column name.
    return QStringLiteral("UPDATE R\nSET R.") + CampoStato + QLatin1Char('=') + QString::number(ValoreStato) +
           QStringLiteral("\nFROM CPConaiDatiDoc D\nINNER JOIN ") + t.Tabella + QStringLiteral(" R ON R.") + t.CampoKRigo +
           QStringLiteral(" = D.KRigoCONAI\nWHERE D.FlTipoDocumento = ") + QString::number(TipoDoc) +
           QStringLiteral(" AND D.KRigoDoc = ") + QString::number(KRigo);
}

QString TDMISCon::TestoPulisciRifDocSQLServer(const TTipoDocCONAI &t, int TipoDoc)
{
    // The outer join leaves R empty where the contribution row no longer exists, and the IS NULL
    // test picks just those links. Links whose KRigoDoc is -1 are kept even when nothing answers
    // them.
    return QStringLiteral("DELETE D\nFROM CPConaiDatiDoc D\nLEFT JOIN ") + t.Tabella + QStringLiteral(" R ON R.") +
           t.CampoKRigo + QStringLiteral(" = D.KRigoCONAI\nWHERE D.KRigoDoc <> - 1 AND D.FlTipoDocumento = ") +
           QString::number(TipoDoc) + QStringLiteral(" AND R.") + t.CampoKRigo + QStringLiteral(" IS NULL");
}

int TDMISCon::CONAIAggiornaRighe(int TipoDoc, int KRigo, const QString &CampoStato, int ValoreStato, QString &ErrMsg,
                                 double QtaSpe, double ImpSpe, double CValSpe, double QtaSal)
{
    // With the management off nothing is touched and the answer is 0; -1 is kept for errors, whose
    // text goes into ErrMsg.
    if (!ConaiAttivo())
        return 0;
    int risultato = 0;
    try {
        const TTipoDocCONAI t = TipoDocCONAI(TipoDoc);
        if (!t.Valido())
            throw EXError(QStringLiteral("Tipo documento non gestito: ") + QString::number(TipoDoc));
        // The state field goes into the statement as a name: only a plain column name is taken.
        static const QRegularExpression nome(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!nome.match(CampoStato).hasMatch())
            throw EXError(QStringLiteral("Campo stato non valido: ") + CampoStato);
        TXDatabase *db = Database();
        TXQuery *q = FDataSet->Query(QStringLiteral("QAggiorna"));
        // For these order kinds the state alone is not enough: the shipped quantities and amounts
        // of the product row are also shared out to its contribution rows in proportion. The other
        // kinds take a single UPDATE of the state.
        if (TipoDoc == 2 || TipoDoc == 4 || TipoDoc == 12) {
            q->Close();
            q->SetSQL(QStringLiteral("SELECT QuantitaOrd, ImportoNN, ControValoreNN FROM ") + t.Tabella +
                      QStringLiteral(" WHERE ") + t.CampoKRigo + QStringLiteral(" = :KRigo"));
            ConParametro(q, "KRigo", KRigo);
            q->Open();
            // The product row's ordered totals are the bases of the proportions. If the row is not
            // found they stay 0, and every share below becomes 0.
            double qtaProd = 0, impProd = 0, cvalProd = 0;
            if (!q->Eof()) {
                qtaProd = q->Fields().at(0)->AsFloat();
                impProd = q->Fields().at(1)->AsFloat();
                cvalProd = q->Fields().at(2)->AsFloat();
            }
            q->Close();
            q->SetSQL(QStringLiteral("SELECT R.") + t.CampoKRigo +
                      QStringLiteral(", R.QuantitaOrd, R.ImportoNN, R.ControValoreNN\nFROM CPConaiDatiDoc D\nINNER JOIN ") +
                      t.Tabella + QStringLiteral(" R ON R.") + t.CampoKRigo +
                      QStringLiteral(" = D.KRigoCONAI\nWHERE D.FlTipoDocumento = :TipoDoc AND D.KRigoDoc = :KRigo"));
            ConParametro(q, "TipoDoc", TipoDoc);
            ConParametro(q, "KRigo", KRigo);
            q->Open();
            struct TRigo {
                int K;
                double Qta, Imp, CVal;
            };
            // The rows are copied out first because the same query object then runs the updates,
            // and its new SQL would end the reading.
            std::vector<TRigo> righe;
            for (; !q->Eof(); q->Next())
                righe.push_back({q->Fields().at(0)->AsInteger(), q->Fields().at(1)->AsFloat(),
                                 q->Fields().at(2)->AsFloat(), q->Fields().at(3)->AsFloat()});
            q->Close();
            const int dq = ConDecQuantita();
            const int des = Formati().GetDecimali(fnValoreES);
            const int dit = Formati().GetDecimali(fnValoreIT);
            // The contribution row's own value times the shipped part of the product row, rounded
            // to n decimals. With 10 on the contribution row, 200 ordered and 50 shipped, the
            // share is 10 * 50 / 200 = 2.5. A zero base gives 0 instead of a division by zero.
            auto quota = [](double valore, double parametro, double base, int n) {
                return ConfrontaValori(6, base, 0) != 0 ? Arrotonda(n, valore * parametro / base) : 0.0;
            };
            for (const TRigo &r : righe) {
                q->SetSQL(QStringLiteral("UPDATE ") + t.Tabella + QStringLiteral("\nSET ") + CampoStato +
                          QStringLiteral(" = :ValoreStato, QuantitaSpe = :QuantitaSpe, ImportoSpedito = :ImportoSpedito, "
                                         "ControvSpedito = :ControvSpedito, QuantitaSal = :QuantitaSal\nWHERE ") +
                          t.CampoKRigo + QStringLiteral(" = :KRigo"));
                ConParametro(q, "ValoreStato", ValoreStato);
                ConParametro(q, "QuantitaSpe", quota(r.Qta, QtaSpe, qtaProd, dq));
                ConParametro(q, "ImportoSpedito", quota(r.Imp, ImpSpe, impProd, des));
                ConParametro(q, "ControvSpedito", quota(r.CVal, CValSpe, cvalProd, dit));
                // State 2 writes a zero balance whatever QtaSal says; the other states share it
                // out like the shipped quantity.
                ConParametro(q, "QuantitaSal", ValoreStato == 2 ? 0.0 : quota(r.Qta, QtaSal, qtaProd, dq));
                ConParametro(q, "KRigo", r.K);
                risultato = q->ExecSQL();
                // A negative result stops the loop and is returned as it is; the rows already
                // updated are not put back here.
                if (risultato < 0)
                    break;
            }
        } else if (db && db->TipoDataBase() == tdbSQLite) {
            // SQLite has no UPDATE with a join: the rows are chosen by their links.
            q->SetSQL(QStringLiteral("UPDATE ") + t.Tabella + QStringLiteral(" SET ") + CampoStato +
                      QStringLiteral(" = :ValoreStato WHERE ") + t.CampoKRigo +
                      QStringLiteral(" IN (SELECT KRigoCONAI FROM CPConaiDatiDoc WHERE FlTipoDocumento = :TipoDoc AND "
                                     "KRigoDoc = :KRigo)"));
            ConParametro(q, "ValoreStato", ValoreStato);
            ConParametro(q, "TipoDoc", TipoDoc);
            ConParametro(q, "KRigo", KRigo);
            risultato = q->ExecSQL();
        } else {
            q->SetSQL(TestoAggiornaRigheSQLServer(t, TipoDoc, KRigo, CampoStato, ValoreStato));
            risultato = q->ExecSQL();
        }
    } catch (const std::exception &e) {
        ErrMsg = QString::fromUtf8(e.what());
        return -1;
    }
    return risultato;
}

int TDMISCon::CONAIPulisciRifDoc(int TipoDoc, QString &ErrMsg)
{
    // Same convention as CONAIAggiornaRighe: 0 when the management is off, -1 with ErrMsg on an
    // error, otherwise what the statement returned.
    if (!ConaiAttivo())
        return 0;
    try {
        const TTipoDocCONAI t = TipoDocCONAI(TipoDoc);
        if (!t.Valido())
            throw EXError(QStringLiteral("Tipo documento non gestito: ") + QString::number(TipoDoc));
        TXDatabase *db = Database();
        TXQuery *q = FDataSet->Query(QStringLiteral("QAggiorna"));
        q->Close();
        if (db && db->TipoDataBase() == tdbSQLite) {
            // SQLite deletes from one table only: the orphans are those no row of the kind answers.
            q->SetSQL(QStringLiteral("DELETE FROM CPConaiDatiDoc WHERE KRigoDoc <> -1 AND FlTipoDocumento = ") +
                      QString::number(TipoDoc) + QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") + t.Tabella +
                      QStringLiteral(" R WHERE R.") + t.CampoKRigo + QStringLiteral(" = CPConaiDatiDoc.KRigoCONAI)"));
        } else {
            q->SetSQL(TestoPulisciRifDocSQLServer(t, TipoDoc));
        }
        return q->ExecSQL();
    } catch (const std::exception &e) {
        ErrMsg = QString::fromUtf8(e.what());
        return -1;
    }
}

bool TDMISCon::CONAITestCliFor(int TipoDoc, TDataSet *tTestaDoc)
{
    // True needs three things: the management on, the switch of this kind of document on, and an
    // account that is found and not flagged as excluded. A kind not listed below is refused.
    if (!ConaiAttivo() || !tTestaDoc)
        return false;
    const TXKP7ConfigSCON01 &c = ConfigDitta->SCON01();
    bool interruttore = false;
    QString tabella = QStringLiteral("Clienti");
    QString campoConto = QStringLiteral("IdCliente");
    // A lambda, so that the customer type is read just for the kinds that depend on it; the others
    // are not asked for that field.
    auto tipoCliente = [&] { return tTestaDoc->FieldByName(QStringLiteral("IdClienteTp"))->AsString(); };
    switch (TipoDoc) {
    case 0:
        interruttore = c.FlGesConaiSVEN();
        // A document of kind 0 can be addressed to a supplier. The exclusion flag is then read
        // from Fornitori, while the account code still comes from IdCliente.
        if (tipoCliente().compare(QLatin1String("FO"), Qt::CaseInsensitive) == 0)
            tabella = QStringLiteral("Fornitori");
        break;
    case 1: interruttore = c.FlGesConaiSVEN(); break;
    case 2: interruttore = c.FlGesConaiSORC(); break;
    case 6: interruttore = c.FlGesConaiSVED(); break;
    // Kind 4 qualifies only when its account is a customer (CL), whatever its switch says.
    case 4: interruttore = c.FlGesConaiSOFC() && tipoCliente().compare(QLatin1String("CL"), Qt::CaseInsensitive) == 0; break;
    case 10:
    case 11: interruttore = c.FlGesConaiSACQ(); break;
    case 12: interruttore = c.FlGesConaiSORF(); break;
    case 13: interruttore = c.FlGesConaiSAFT(); break;
    case 21: interruttore = c.FlGesConaiSCLV(); break;
    default: return false;
    }
    if (!interruttore)
        return false;
    // Comes after the switch so that it overrides the customer defaults for every purchase kind,
    // both the table and the header field that holds the account.
    if (ConAcquisto(TipoDoc)) {
        tabella = QStringLiteral("Fornitori");
        campoConto = QStringLiteral("IdFornitore");
    }
    TXQuery *q = FDataSet->Query(QStringLiteral("QAggiorna"));
    q->Close();
    q->SetSQL(QStringLiteral("SELECT FlEsclusioneConai FROM ") + tabella + QStringLiteral(" WHERE IdConto = :IdConto"));
    ConParametro(q, "IdConto", tTestaDoc->FieldByName(campoConto)->AsString());
    q->Open();
    TConQueryAperta chiudi{q};
    // An account missing from the table answers false, just like an excluded one.
    return !q->Eof() && q->Fields().at(0)->AsInteger() == 0;
}

bool TDMISCon::CONAITestRigheNuove(int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigheDoc)
{
    if (!ConaiAttivo() || !CONAITestCliFor(TipoDoc, tTestaDoc))
        return false;
    const int tipoConai = ConfigDitta->SCON01().TipoRigoConai();
    const int tipoConaiSA = ConfigDitta->SCON01().TipoRigoConaiSA();
    // The loop below walks the caller's own dataset and does not restore its position: it is left
    // on the row that gave the answer, or at the end.
    ApriAggiornaDataSet(*tRigheDoc);
    TField *tipoRigo = tRigheDoc->FindField(QStringLiteral("TipoRigo"));
    TXQuery *materiali = FDataSet->Query(QStringLiteral("qCONAIMateriali"));
    // Stays true when the document has no rows besides contribution ones. The first ordinary row
    // turns it false, and from then on only a row in state 2 whose product has materials in use
    // can make the answer true.
    bool risultato = true;
    for (tRigheDoc->First(); !tRigheDoc->Eof(); tRigheDoc->Next()) {
        // Contribution rows are the outcome of the calculation, so they do not count. Without a
        // TipoRigo field all rows are taken as ordinary.
        if (tipoRigo && (tipoRigo->AsInteger() == tipoConai || tipoRigo->AsInteger() == tipoConaiSA))
            continue;
        risultato = false;
        if (tRigheDoc->FieldByName(QStringLiteral("Stato"))->AsInteger() != 2)
            continue;
        materiali->Close();
        ConParametro(materiali, "IdProdotto", tRigheDoc->FieldByName(QStringLiteral("IdProdotto"))->AsString());
        materiali->Open();
        const bool conMateriali = !materiali->Eof();
        materiali->Close();
        if (conMateriali)
            return true;
    }
    return risultato;
}

void TDMISCon::CONAISistemaRigheDoc(TDataSet *TRighe, TDataSet *TTesta, int TipoDocumento)
{
    const bool scontiTesta = ConfigDitta && ConfigDitta->SCON01().FlGesScT();
    // A row being browsed is put into edit and left there: the caller does the Post.
    if (TRighe->State() == dsBrowse)
        TRighe->Edit();
    const double sconto1 = ConValore(TRighe, "Sconto1");
    // The row's first discount holds the exemption percentage here. When it is zero the amounts
    // already on the row stand, and just the last step of the method applies.
    if (ConfrontaValori(6, sconto1, 0) != 0) {
        // These kinds keep their quantity in QuantitaOrd, the others in Quantita.
        const bool ordinato = TipoDocumento == 2 || TipoDocumento == 4 || TipoDocumento == 12 || TipoDocumento == 14 ||
                              TipoDocumento == 22 || TipoDocumento == 101;
        const double quantita = ConValore(TRighe, ordinato ? "QuantitaOrd" : "Quantita");
        TKRigoDoc r;
        // The exemption is taken off the quantity, not the price, so the amounts are worked out on
        // the net quantity while the row's own quantity field stays as it was.
        r.Quantita = CONAIQuantitaNetta(quantita, sconto1, ApplConfig.SegnoSconto, ConDecQuantita());
        r.Prezzo = ConValore(TRighe, "Prezzo");
        r.Sconto1T = ConValore(TTesta, "Sconto1");
        r.Sconto2T = ConValore(TTesta, "Sconto2");
        r.Sconto3T = ConValore(TTesta, "Sconto3");
        r.Sconto4T = ConValore(TTesta, "Sconto4");
        r.Sconto5T = ConValore(TTesta, "Sconto5");
        r.ScontoPag = ConValore(TTesta, "ScontoPagamento");
        r.IdDivisa = TTesta->FieldByName(QStringLiteral("IdDivisa"))->AsString();
        r.Cambio = ConValore(TTesta, "Cambio");
        r.Data = ConValore(TTesta, "DataDocumento");
        r.FlTipoDocumento = TipoDocumento;
        r.KTesta = -1;
        r.KRigo = -1;
        r.IdProdotto = TRighe->FieldByName(QStringLiteral("IdProdotto"))->AsString();
        r.lkDivise = ContestoRigheDoc() ? ContestoRigheDoc()->LkDivise() : nullptr;
        const bool forfait = TipoDocumento <= 2 && ConValore(TRighe, "FlPrezzoForf") == 1;
        // The order matters: the name at position modo - 1 receives the result of calculation mode
        // modo, so mode 1 fills ImportoLordo and mode 6 ControvaloreNN.
        const char *campi[] = {"ImportoLordo", "ImportoNetto", "ImportoNN", "ControvaloreL", "ControvaloreN", "ControvaloreNN"};
        for (int modo = 1; modo <= 6; ++modo)
            ConScrivi(TRighe, campi[modo - 1],
                        CalcolaValoreRigoDoc(r, modo, forfait, QString(), false, false, false, false));
    }
    // Without the header discounts, the final amounts are simply the net ones. This must follow
    // the loop, which would otherwise overwrite them with the discounted values.
    if (!scontiTesta) {
        ConScrivi(TRighe, "ImportoNN", ConValore(TRighe, "ImportoNetto"));
        ConScrivi(TRighe, "ControvaloreNN", ConValore(TRighe, "ControvaloreN"));
    }
}

bool TDMISCon::CONAICausaleAttiva(int TipoDoc, const QString &IdCausale)
{
    TXClientTable *t = FDataSet->TabellaClient(QStringLiteral("tCPConfigCausali"));
    // Closed and reopened at each call, so that changes to the configuration are seen at once.
    t->Close();
    t->Open();
    const QString campi = QStringLiteral("FlTipoDocumento;IdCausale");
    // From the most specific to the most general: this kind and reason, this kind with a blank
    // reason, then kind -1 with a blank reason. The first match ends the search and leaves the
    // cursor on its row, which the return reads.
    const bool trovato = t->Locate(campi, QVariantList{TipoDoc, IdCausale}, {}) ||
                         t->Locate(campi, QVariantList{TipoDoc, QString()}, {}) ||
                         t->Locate(campi, QVariantList{-1, QString()}, {});
    // With no matching row the management counts as active: the table serves to switch it off.
    return !trovato || t->FieldByName(QStringLiteral("FlAttivaGestione"))->AsInteger() == 1;
}

double TDMISCon::CONAIContributo(int TipoDoc, const QString &IdContoTp, const QString &IdConto, int IdDestinazione,
                                 const QString &IdDivisa, double Cambio, const QString &IdTipoMateriale,
                                 TDateTime DataDoc, const TKFormati &formati)
{
    double contributo = 0;
    // Sales look first for a rate of the customer's country already stated in the document's
    // currency. Purchases go straight to the default country.
    if (!ConAcquisto(TipoDoc)) {
        const bool destinazione = ConfigDitta && ConfigDitta->SCON01().FlDestinazione();
        TXQuery *q = FDataSet->Query(QStringLiteral("qCONAIContributi"));
        q->Close();
        ConParametro(q, "IdContoTp", IdContoTp);
        ConParametro(q, "IdConto", IdConto);
        // With the switch off, -1 is passed so that no real destination is matched and the
        // account's country decides.
        ConParametro(q, "IdDestinazione", destinazione ? IdDestinazione : -1);
        ConParametro(q, "IdDivisa", IdDivisa);
        ConParametro(q, "IdTipoMateriale", IdTipoMateriale);
        q->ParamByName(QStringLiteral("DataDoc"))->SetAsDateTime(DataDoc);
        q->Open();
        TConQueryAperta chiudi{q};
        if (!q->Eof())
            contributo = q->Fields().at(0)->AsFloat();
    }
    // This rate was chosen by the document's currency, so it needs no conversion. A zero, whether
    // missing or written in the table, falls through to the default country.
    if (ConfrontaValori(6, contributo, 0) != 0)
        return contributo;
    const QString nazione = ConfigDitta ? ConfigDitta->BBAS03().IdNazioneDef() : QString();
    const QString euro = ConfigDitta ? ConfigDitta->BBAS03().IdDivisaEuro() : QString();
    TXQuery *q = FDataSet->Query(QStringLiteral("qCONAIContributiNazione"));
    q->Close();
    ConParametro(q, "IdNazione", nazione);
    ConParametro(q, "IdDivisa", euro);
    ConParametro(q, "IdTipoMateriale", IdTipoMateriale);
    q->ParamByName(QStringLiteral("DataDoc"))->SetAsDateTime(DataDoc);
    q->Open();
    TConQueryAperta chiudi{q};
    if (q->Eof())
        return 0;
    contributo = q->Fields().at(0)->AsFloat();
    // The default country's rate is read in euro, so it is converted when the document uses
    // another currency.
    if (IdDivisa.compare(euro, Qt::CaseInsensitive) != 0) {
        try {
            contributo = ConvertiDaMonetaConto(IdDivisa, formati.GetDecimali(fnPrezzoES), contributo, Cambio, DataDoc);
        } catch (const std::exception &) {
            // A rate that cannot be found leaves the contribution as the country's table gives it.
        }
    }
    return contributo;
}

bool TDMISCon::CONAIEsenzione(const QString &IdContoTp, const QString &IdConto, const QString &IdTipoMateriale,
                              TDateTime DataDoc, double &PercEsenzione)
{
    // The query puts the row for the exact material before the blank one, and only the first row
    // is read. When none is found PercEsenzione is left untouched, so the caller must look at the
    // result first.
    TXQuery *q = FDataSet->Query(QStringLiteral("qCONAIEsenzione"));
    q->Close();
    ConParametro(q, "IdContoTp", IdContoTp);
    ConParametro(q, "IdConto", IdConto);
    ConParametro(q, "IdTipoMateriale", IdTipoMateriale);
    q->ParamByName(QStringLiteral("DataDoc"))->SetAsDateTime(DataDoc);
    q->Open();
    TConQueryAperta chiudi{q};
    if (q->Eof())
        return false;
    PercEsenzione = q->Fields().at(0)->AsFloat();
    return true;
}

double CONAIQuantitaMateriale(double QuantitaBase, double PesoConai, bool TuttoSulPrimo, double Percentuale,
                              int FlTipoUM, int DecQuantita)
{
    // Total weight of the packaging, from the unit weight; the share of the single material comes
    // next, unless the first material takes all. For 100 pieces of 0.25 the weight is 25, and a 40
    // percent material gets 10.
    const double peso = PesoConai * QuantitaBase;
    double quantita = TuttoSulPrimo ? Arrotonda(DecQuantita, peso) : Arrotonda(DecQuantita, Percentuale / 100 * peso);
    // A positive FlTipoUM is the divisor to the material's unit: 10 with 1000 becomes 0.01. The
    // result is rounded again, after the rounding already made on the weight; zero or less leaves
    // the quantity as it is.
    if (FlTipoUM > 0)
        quantita = Arrotonda(DecQuantita, quantita / FlTipoUM);
    return quantita;
}

double CONAIQuantitaNetta(double Quantita, double PercEsenzione, int SegnoSconto, int DecQuantita)
{
    // SegnoSconto gives the direction of the percentage: 200 with 25 percent becomes 150 when it
    // is -1 and 250 when it is 1.
    return Arrotonda(DecQuantita, Quantita + Quantita * SegnoSconto * PercEsenzione / 100);
}

QString CONAINotaRigo(bool DescMateriale, const QString &DsMateriale, bool DicPesoUni, double PesoConai,
                      const QString &IdUm, double QuantitaNetta, const QString &FormatoQuantita)
{
    // Each optional part ends with its own space, so the total can follow whichever parts are
    // present. Both options on, with material Carta, weight 2, unit KG and quantity 10, give
    // "Carta P.Uni.Kg. 2 P.Tot. KG 10" under a format without decimals.
    QString nota;
    if (DescMateriale)
        nota += DsMateriale + QLatin1Char(' ');
    if (DicPesoUni)
        nota += QStringLiteral("P.Uni.Kg. ") + FormatFloat(QStringLiteral("#,##0.######"), PesoConai) + QLatin1Char(' ');
    return nota + QStringLiteral("P.Tot. ") + IdUm + QLatin1Char(' ') + FormatFloat(FormatoQuantita, QuantitaNetta);
}

QString CONAICampoNote(int TipoDoc)
{
    // The note column differs by document table; kinds not named here, such as 0, 6 and 10, use
    // Note01.
    switch (TipoDoc) {
    case 2:
    case 12: return QStringLiteral("NoteOrdine");
    case 4: return QStringLiteral("NoteVarie");
    case 1:
    case 11:
    case 13:
    case 21: return QStringLiteral("Note02");
    default: return QStringLiteral("Note01");
    }
}

void RegistraClassiCONAI()
{
    // Lets the module be made from its class name. Until an instance exists DMISCon() is null, and
    // the two functions below answer as if there were nothing to do.
    RegistraClasseDataModule(QStringLiteral("TDMISCon"), TDMISCon::staticMetaObject, false, false);
}

// The contribution module stands beside the document services: the other folders reach it through
// their interface.
bool TDMISBas::CONAIGestione(bool FlGenera, int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigheDoc,
                             TDataSet *cdsCONAIDati, TDataSet *tRigheApp, const TKFormati *LocalFormati,
                             const TXControllaRigheDoc &fnControllaRighe,
                             const TXCalcolaImportiRigoDoc &fnCalcolaImportiRighe,
                             const TXCalcolaTotMerceDoc &fnCalcolaTotMerce, const TDataSetNotifyEvent &EventoNewRecord)
{
    TDMISCon *con = DMISCon();
    // Without the module the answer is true, so a document is not held up by a contribution nobody
    // manages.
    return !con || con->CONAIGestione(FlGenera, TipoDoc, tTestaDoc, tRigheDoc, cdsCONAIDati, tRigheApp, LocalFormati,
                                      fnControllaRighe, fnCalcolaImportiRighe, fnCalcolaTotMerce, EventoNewRecord);
}

int TDMISBas::CONAIAggiornaRighe(int TipoDoc, int KRigo, const QString &CampoStato, int ValoreStato, QString &ErrMsg,
                                 double QtaSpe, double ImpSpe, double CValSpe, double QtaSal)
{
    TDMISCon *con = DMISCon();
    // Without the module 0 is returned, the same answer as with the management switched off, and
    // ErrMsg is not touched.
    return con ? con->CONAIAggiornaRighe(TipoDoc, KRigo, CampoStato, ValoreStato, ErrMsg, QtaSpe, ImpSpe, CValSpe, QtaSal)
               : 0;
}
