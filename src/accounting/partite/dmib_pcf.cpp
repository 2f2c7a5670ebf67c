/*
 * Keeps the instalment rows of the open items in the Scadenze table: draws their protocol numbers,
 * puts amounts on the debit or credit side, derives the closed and exposure flags, computes
 * balances and groups items under a bill code. The datasets it works with are declared in one
 * list, built by the constructor and fetched by name. A flag update goes from AggiornaStatoRata to
 * CalcoloStatoRata, whose query totals the rows and passes them through a calculated-fields
 * handler to StatoDaTotali, before a second query writes the result. The named queries are shared
 * between calls, so each operation sets the text, then binds the parameters, then runs.
 */
#include "accounting/partite/dmib_pcf.h"

#include "context/contatori_protocollo.h"
#include "base/errori.h"
#include "context/dmi_base.h"
#include "context/tipi_documento.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "ui/forms/messaggi.h"

#include <QPointer>

namespace
{
// Holds the module that DMIBPCF() hands out. Being a QPointer it turns null by itself when the
// object is destroyed, so it never dangles.
QPointer<TDMIBPCF> FDMIBPCF;

// The counters of the open items by kind; empty for another kind.
QString ColonnaProtocollo(int TipoPartita)
{
    // Each kind of open item counts in its own column of ProtPartite. The empty text for other
    // kinds is what lets CalcolaProtPartita give up with 0 before any counter is touched.
    switch (TipoPartita) {
    case 1: return QStringLiteral("ProgrClienti");
    case 2: return QStringLiteral("ProgrFornitori");
    case 3: return QStringLiteral("ProgrConti");
    default: return QString();
    }
}

// "0000"-style digits of a whole number; a negative one keeps its sign before them.
QString Cifre(int valore, int larghezza)
{
    // The value is widened to 64 bits before qAbs, because the lowest int has no positive
    // counterpart in 32 bits. The width is a minimum and nothing is cut: 15 on five digits gives
    // 00015, 123456 stays 123456, and -1 on four digits gives -0001.
    const QString c = QStringLiteral("%1").arg(qAbs(qint64(valore)), larghezza, 10, QLatin1Char('0'));
    return valore < 0 ? QLatin1Char('-') + c : c;
}

// SUM over no rows, or over nulls alone, yields null in SQL. Reading it as 0 makes an instalment
// without rows behave as one whose totals are all zero.
double Somma(TDataSet *q, const char *campo)
{
    TField *f = q->FieldByName(QLatin1String(campo));
    return f->IsNull() ? 0.0 : f->AsFloat();
}

// Null counts as 0 here too, so a flag never filled in on a row or in the configuration acts as a
// flag that is off.
int Intero(TDataSet *ds, const char *campo)
{
    TField *f = ds->FieldByName(QLatin1String(campo));
    return f->IsNull() ? 0 : f->AsInteger();
}

// The published datasets other modules may ask for by name.
bool Pubblicato(const QString &nome)
{
    // This list is the gate for DataSetPubblico: a name outside it yields null there even though
    // the module owns such a dataset. A dataset has to be added both here and to the definitions
    // before other modules can get it by name.
    for (const char *n : {"lkScadenze", "TScadenze", "TProtPartite", "lkDistinteEffetti", "lkProtPartite",
                          "lkMovIntMora", "lkPercIntMora", "lkCausaliCVS", "lkvBancheCF", "QAggiornaStato",
                          "qTotProvv", "QMaxRata", "XSQLInfoScadenza"})
        if (nome.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    // Reached when no entry matched, upper and lower case being treated alike.
    return false;
}

QString CondizioneRata()
{
    // An instalment is identified by these four values together. The condition needs the alias S
    // on Scadenze, which both texts of SQLTotaliRata give, and its parameter names must stay those
    // that LegaRata binds.
    return QStringLiteral("WHERE S.TipoScadenza = :TipoScadenza AND S.Esercizio = :Esercizio "
                          "AND S.Protocollo = :Protocollo AND S.NumRata = :NumRata");
}

// The instalment statements' texts change only with their kind (currency or not, with the outcome or
// not): written again only then, so that the query keeps its parameters and the data layer its
// preparation.
void ImpostaIstruzione(TXQuery *q, const QStringList &righe)
{
    // Closing comes first and happens even when the text stays the same, so that the next Open
    // reads again with the parameters bound after this call instead of showing the previous
    // instalment's totals.
    q->Close();
    if (q->SQL() != righe)
        q->SetSQL(righe);
}

// Runs after ImpostaIstruzione, since the parameters belong to the statement's text. It serves
// both the totals and the flags' update because the two name the key parameters alike; renaming
// one in a single statement would break the binding.
void LegaRata(TXQuery *q, int TipoScadenza, int Esercizio, int Protocollo, int NumRata)
{
    TParams &p = q->Params();
    p.ParamByName(QStringLiteral("TipoScadenza")).SetAsInteger(TipoScadenza);
    p.ParamByName(QStringLiteral("Esercizio")).SetAsInteger(Esercizio);
    p.ParamByName(QStringLiteral("Protocollo")).SetAsInteger(Protocollo);
    p.ParamByName(QStringLiteral("NumRata")).SetAsInteger(NumRata);
}
} // namespace

// Declares the module's datasets as data: a name to fetch each one by, its kind, and either a
// table or a statement. The constructor passes the list to TDatasetModulo, and the operations then
// ask for the datasets by these names, so renaming an entry means changing its callers as well.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetPCF()
{
    using G = TGenereDatasetModulo;
    // Built once, at the first call. A query entry with no Sql gets its text from the code that
    // uses it. The Alias LocalDatabase marks the statements on the work table t_GenEffetti, which
    // sits on the connection DatabaseLocale returns; entries without an alias concern the
    // company's tables.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "TProtPartite", .Genere = G::TabellaClient, .Tabella = "ProtPartite", .Chiave = "Esercizio",
         .FiltroVuoto = "Esercizio = -1"},
        // Written at each use.
        {.Nome = "QCalcolaStato", .Genere = G::Query},
        {.Nome = "QCalcolaSaldo", .Genere = G::Query},
        {.Nome = "TScadenze", .Genere = G::Lookup, .Tabella = "Scadenze"},
        {.Nome = "lkScadenze", .Genere = G::Lookup, .Tabella = "Scadenze"},
        {.Nome = "QAggStatoRata", .Genere = G::Query},
        {.Nome = "QRaggruppa", .Genere = G::Query},
        {.Nome = "XSQLInfoScadenza",
         .Genere = G::SQL,
         .Sql = "SELECT S.IdContoTp, S.IdConto, P.RagioneSociale, S.NumDocumento, S.DataDocumento, S.Descrizione1, "
                "S.Descrizione2, S.Note, S.DataScadenza, M.Esercizio, M.Protocollo, M.DataMovimento, I.NumRegistro, "
                "I.NRegistrazione\n"
                "FROM Scadenze S\n"
                "INNER JOIN TipiMovScadenze T ON T.IdTipoMovimento = S.IdTipoMovimento\n"
                "LEFT OUTER JOIN MovContabili M ON M.KMovCon = S.KMovCon\n"
                "LEFT OUTER JOIN CausaliContab C ON C.IdCausale = M.IdCausale\n"
                "LEFT OUTER JOIN MovIvaT I ON I.KMovConT = M.KMovConT AND I.TipoRegistro = C.FlTipoRegistro\n"
                "LEFT OUTER JOIN PianoConti P ON P.IdContoTp = S.IdContoTp AND P.IdConto = S.IdConto\n"
                "WHERE S.TipoScadenza = :TipoScadenza AND S.IdContoTp = :IdContoTp AND S.IdConto = :IdConto\n"
                "AND S.NumDocumento = :NumDocumento AND S.DataDocumento = :DataDocumento\n"
                "AND :NumRata IN ( 0, S.NumRata )\n"
                "AND T.FlScadenza IN ( 1, 2, 3 ) AND S.FlEffetto = 0\n"
                "ORDER BY S.NumRata, S.KScadenze"},
        // The kind of a row of kind 3 comes from its general-ledger account.
        {.Nome = "lkConti", .Genere = G::Lookup, .Tabella = "Conti"},
        // The movements' configuration when the caller gives none.
        {.Nome = "lkCfgMovScadenze", .Genere = G::Lookup, .Tabella = "CfgMovScadenze"},
        // Published for the other modules.
        {.Nome = "lkDistinteEffetti", .Genere = G::Lookup, .Tabella = "DistinteEffetti"},
        {.Nome = "lkProtPartite", .Genere = G::Lookup, .Tabella = "ProtPartite"},
        {.Nome = "lkMovIntMora", .Genere = G::Lookup, .Tabella = "MovIntMora"},
        {.Nome = "lkPercIntMora", .Genere = G::Lookup, .Tabella = "PercIntMora"},
        {.Nome = "lkCausaliCVS", .Genere = G::Lookup, .Tabella = "CausaliCVS"},
        {.Nome = "lkvBancheCF", .Genere = G::Lookup, .Tabella = "vBancheCF"},
        {.Nome = "QAggiornaStato", .Genere = G::Query},
        {.Nome = "qTotProvv", .Genere = G::Query},
        {.Nome = "QMaxRata", .Genere = G::Query},
        // Exposure, manual bills and re-issues.
        {.Nome = "qLeggiPartita", .Genere = G::Query},
        {.Nome = "cdsScadenzeDaAss", .Genere = G::DatasetClient},
        {.Nome = "cdsEffettiManuali", .Genere = G::DatasetClient},
        {.Nome = "xsqlScadenze",
         .Genere = G::SQL,
         .Sql = "SELECT KScadenze, FlEffetto, KMovCon, Descrizione1, Descrizione2\n"
                "FROM Scadenze\n"
                "WHERE TipoScadenza = 1 AND EsercizioEP = :EsercizioEP AND ProtocolloEP = :ProtocolloEP\n"
                "AND IdTipoMovimento <> 'RS'\n"
                "ORDER BY FlEffetto DESC, KScadenze"},
        {.Nome = "XSQLKEffetto",
         .Genere = G::SQL,
         .Sql = "SELECT DISTINCT TipoScadenza, Esercizio, Protocollo\n"
                "FROM Scadenze\n"
                "WHERE KEffetto = :KEffetto"},
        {.Nome = "qCheckRiemissioni",
         .Genere = G::SQL,
         .Sql = "SELECT COUNT(*) AS NumRighe, MIN( FlOrigine ) AS MinOrigine\n"
                "FROM Scadenze\n"
                "WHERE TipoScadenza = 1 AND EsercizioEP = :EsercizioEP AND ProtocolloEP = :ProtocolloEP\n"
                "AND IdTipoMovimento = 'RS'"},
        // The rows of the instalments a bill covers, with their movement's kind. The rows are found
        // from the bill's own rows, by key: asked as "EXISTS" of each row, SQLite read the whole
        // table at every bill.
        {.Nome = "XSQLDettaglioRS",
         .Genere = G::SQL,
         .Sql = "SELECT S.KScadenze, S.IdTipoMovimento, S.EsercizioEP, S.ProtocolloEP, S.Dare, S.Avere, S.DareDiv, "
                "S.AvereDiv, S.DataMovimento, S.DataScadenza, S.DataEsito, S.EsitoEffetto, S.FlEffetto, S.FlLibero01, "
                "T.FlScadenza\n"
                "FROM Scadenze S\n"
                "INNER JOIN TipiMovScadenze T ON T.IdTipoMovimento = S.IdTipoMovimento\n"
                "WHERE S.KScadenze IN ( SELECT R.KScadenze FROM Scadenze E\n"
                "INNER JOIN TipiMovScadenze TE ON TE.IdTipoMovimento = E.IdTipoMovimento\n"
                "INNER JOIN Scadenze R ON R.TipoScadenza = E.TipoScadenza AND R.Esercizio = E.Esercizio\n"
                "AND R.Protocollo = E.Protocollo AND R.NumRata = E.NumRata\n"
                "WHERE E.TipoScadenza = 1 AND E.EsercizioEP = :EsercizioEP AND E.ProtocolloEP = :ProtocolloEP\n"
                "AND E.FlEffetto = 1 AND TE.FlScadenza = 1 )\n"
                "ORDER BY S.KScadenze"},
        // Apportioning.
        {.Nome = "qCalcolaSaldiRate", .Genere = G::Query},
        {.Nome = "qSelProvv", .Genere = G::Query},
        {.Nome = "qAggProvv", .Genere = G::Query},
        {.Nome = "QTmp", .Genere = G::Query},
        {.Nome = "lkDivise", .Genere = G::Lookup, .Tabella = "Divise"},
        {.Nome = "qCheckNCIvaDiff",
         .Genere = G::SQL,
         .Sql = "SELECT T.FlTipoDocumento, R.IdIva\n"
                "FROM MovContabili M\n"
                "INNER JOIN MovIvaT T ON T.KMovConT = M.KMovConT\n"
                "INNER JOIN MovIva R ON R.KRegIvaT = T.KRegIvaT\n"
                "WHERE M.KMovCon = :KMovCon\n"
                "GROUP BY T.FlTipoDocumento, R.IdIva\n"
                "ORDER BY R.IdIva"},
        {.Nome = "qCheckFTIvaDiff",
         .Genere = G::SQL,
         .Sql = "SELECT T.FlTipoDocumento, R.IdIva\n"
                "FROM MovContabili M\n"
                "INNER JOIN MovIvaT T ON T.KMovConT = M.KMovConT\n"
                "INNER JOIN MovIva R ON R.KRegIvaT = T.KRegIvaT\n"
                "WHERE M.KMovCon = ( SELECT MIN( S.KMovCon ) FROM Scadenze S\n"
                "INNER JOIN TipiMovScadenze TS ON TS.IdTipoMovimento = S.IdTipoMovimento\n"
                "WHERE S.TipoScadenza = :TipoScadenza AND S.Esercizio = :Esercizio AND S.Protocollo = :Protocollo\n"
                "AND TS.FlScadenza = 1 AND S.FlEffetto = 0 AND S.KMovCon <> 0 )\n"
                "GROUP BY T.FlTipoDocumento, R.IdIva\n"
                "ORDER BY R.IdIva"},
        {.Nome = "XSQLDatiScadenza",
         .Genere = G::SQL,
         .Sql = "SELECT IdAgente1, IdAgente2\n"
                "FROM Scadenze\n"
                "WHERE KScadenze = :KScadenze"},
        {.Nome = "XSQLAggiornaRitenute",
         .Genere = G::SQL,
         .Sql = "UPDATE MovRitenute\n"
                "SET KScadenze = :KScadenzeNew\n"
                "WHERE KScadenze = :KScadenzeOld AND KMovCon = 0"},
        // --- bills: posting and generation
        {.Nome = "lkTipiMovScad", .Genere = G::Lookup, .Tabella = "TipiMovScadenze"},
        {.Nome = "lkClienti", .Genere = G::Lookup, .Tabella = "Clienti"},
        {.Nome = "qIncassiMovimentiTransitori",
         .Genere = G::SQL,
         .Sql = "SELECT * \nFROM CSMovimentiTransitori\n"
                "WHERE Esercizio=:Esercizio AND Protocollo=:Protocollo AND TipoPartita=:TipoPartita "},
        {.Nome = "qGenEffetti", .Genere = G::Query},
        {.Nome = "qTipiMovEffetti",
         .Genere = G::Query,
         .Sql = "SELECT IdTipoMovimento, FlScadenza, FlTipoPagamento, FlEffetto FROM TipiMovScadenze"},
        {.Nome = "qCercaProtEffetti",
         .Genere = G::Query,
         .Sql = "SELECT EsercizioEP, ProtocolloEP\nFROM t_GenEffetti\nGROUP BY EsercizioEP, ProtocolloEP",
         .Alias = "LocalDatabase"},
        {.Nome = "qAssProtEffetti",
         .Genere = G::SQL,
         .Sql = "UPDATE t_GenEffetti\n SET ProtocolloEP = :NewProtEffetto\n"
                "WHERE EsercizioEP = :Esercizio AND ProtocolloEP = :OldProtEffetto",
         .Alias = "LocalDatabase"},
        {.Nome = "QRaggEffetti",
         .Genere = G::Query,
         .Sql = "SELECT EsercizioEP, ProtocolloEP, IdContoTp, IdConto, IdDivisa, DataScadenza, IdBanca, IdAgenzia,\n"
                "IdContoPres, IdTipoMovimento, FlScadVista,\n"
                "SUM( DareDiv ) AS TotDareDiv, SUM( AvereDiv ) AS TotAvereDiv, SUM( Dare ) AS TotDare,\n"
                "SUM( Avere ) AS TotAvere, SUM( ImportoRit ) AS TotRitDiv, SUM( CValoreRit ) AS TotRit\n"
                "FROM t_GenEffetti\nWHERE ProtocolloEP <> 0\n"
                "GROUP BY EsercizioEP, ProtocolloEP, IdContoTp, IdConto, IdDivisa, DataScadenza, IdBanca, IdAgenzia,\n"
                "IdContoPres, IdTipoMovimento, FlScadVista\n"
                "ORDER BY EsercizioEP, ProtocolloEP",
         .Alias = "LocalDatabase"},
        {.Nome = "QSelScadenze", .Genere = G::Query, .Alias = "LocalDatabase"},
        // The work table's scratch statement: QTmp already names the company's.
        {.Nome = "QTmpLocale", .Genere = G::Query, .Alias = "LocalDatabase"},
        {.Nome = "TRSMovConT", .Genere = G::TabellaClient, .Tabella = "MovContabiliT", .Chiave = "KMovConT",
         .FiltroVuoto = "KMovConT = -1"},
        {.Nome = "TRSMovCon", .Genere = G::TabellaClient, .Tabella = "MovContabili", .Chiave = "KMovCon",
         .FiltroVuoto = "KMovCon = -1"},
        {.Nome = "TRSContiSaldi", .Genere = G::TabellaClient, .Tabella = "ContiSaldi",
         .Chiave = "IdContoTp;IdConto;Esercizio", .FiltroVuoto = "Esercizio = -1"},
        {.Nome = "TRSScadenze", .Genere = G::TabellaClient, .Tabella = "Scadenze", .Chiave = "KScadenze",
         .FiltroVuoto = "KScadenze = -1"},
        {.Nome = "qElencoDocEP",
         .Genere = G::SQL,
         .Sql = "SELECT DataDocumento, NumRegistro, NumDocumento, FlTipoDocumento\n"
                "FROM vElencoDocumenti_EffPag\n"
                "WHERE TipoScadenza = :TipoScadenza AND EsercizioEP = :Esercizio AND ProtocolloEP = :Protocollo\n"
                "GROUP BY DataDocumento, NumRegistro, NumDocumento, FlTipoDocumento\n"
                "ORDER BY DataDocumento, NumRegistro, NumDocumento, FlTipoDocumento"},
        // The documents of a journal posting: the bill rows carry the posting's row in KMovCon.
        {.Nome = "qElencoDocMC",
         .Genere = G::SQL,
         .Sql = "SELECT DataDocumento, NumRegistro, NumDocumento, MIN( KScadenze ) AS KScadenze\n"
                "FROM Scadenze\nWHERE KMovCon = :KMovCon\n"
                "GROUP BY DataDocumento, NumRegistro, NumDocumento\n"
                "ORDER BY DataDocumento, NumRegistro, NumDocumento"},
        // --- public-contract references (pcf_appalti.cpp)
        {.Nome = "xsqlNAPTestCliFor",
         .Genere = G::SQL,
         .Sql = "SELECT FlCertificazione\n"
                "FROM NAPCliFor\n"
                "WHERE IdContoTp = :IdContoTP AND IdConto = :IdConto"},
        // The block of the account's reference holding the entry of the row's journal row.
        {.Nome = "xsqlNAPTestScadenze",
         .Genere = G::SQL,
         .Sql = "SELECT T.FlBloccato\n"
                "FROM Scadenze S\n"
                "INNER JOIN NAPCliFor C ON C.IdContoTp = S.IdContoTp AND C.IdConto = S.IdConto\n"
                "INNER JOIN MovContabili M ON M.KMovCon = S.KMovCon\n"
                "INNER JOIN NAPMovimentiD D ON D.FlTipoDocumento = 999 AND D.KTestaDoc = M.KMovConT\n"
                "INNER JOIN NAPMovimentiT T ON T.KRifAppalto = D.KRifAppalto AND T.IdContoTP = S.IdContoTp AND "
                "T.IdConto = S.IdConto\n"
                "WHERE S.KScadenze = :KScadenze AND S.TipoScadenza = 2 AND C.FlCertificazione = 1\n"
                "ORDER BY T.FlBloccato DESC"},
        {.Nome = "xsqlNAPCercaRifAppalto",
         .Genere = G::SQL,
         .Sql = "SELECT T.KRifAppalto, T.FlBloccato\n"
                "FROM NAPMovimentiD D\n"
                "INNER JOIN NAPMovimentiT T ON T.KRifAppalto = D.KRifAppalto\n"
                "WHERE D.FlTipoDocumento = :FlTipoDocumento AND D.KTestaDoc = :KTesta"},
        // Written for the server in force (SQLNAPMovimentiDElimina, SQLNAPMovimentiTElimina).
        {.Nome = "xsqlNAPMovimentiDElimina", .Genere = G::SQL},
        {.Nome = "xsqlNAPMovimentiTElimina", .Genere = G::SQL},
        // Every supplier row of the open items that a journal row of the entry posted.
        {.Nome = "xsqlNAPBloccaScadenze",
         .Genere = G::SQL,
         .Sql = "UPDATE Scadenze SET FlPagSospeso = 2\n"
                "WHERE TipoScadenza = 2 AND EXISTS ( SELECT 1 FROM Scadenze S2\n"
                "INNER JOIN MovContabili M ON M.KMovCon = S2.KMovCon\n"
                "WHERE M.KMovConT = :KMovConT AND S2.TipoScadenza = Scadenze.TipoScadenza AND "
                "S2.Esercizio = Scadenze.Esercizio AND S2.Protocollo = Scadenze.Protocollo )"},
        {.Nome = "XSQLNAPCercaContratto",
         .Genere = G::SQL,
         .Sql = "SELECT MIN( Progressivo ) AS Progressivo\n"
                "FROM NAPContratti\n"
                "WHERE IdContoTP = :IdContoTP AND IdConto = :IdConto AND FlUtilizzo = 0"},
        {.Nome = "lkFattureForTeste", .Genere = G::Lookup, .Tabella = "FattureForTeste"},
        {.Nome = "lkCLVFattureTeste", .Genere = G::Lookup, .Tabella = "CLVFattureTeste"},
        {.Nome = "lkFattureAutTeste", .Genere = G::Lookup, .Tabella = "FattureAutTeste"},
        {.Nome = "lkMovContabiliT", .Genere = G::Lookup, .Tabella = "MovContabiliT"},
    };
    // Returned by reference: the list is static, so it outlives the modules built from it.
    return elenco;
}

// Turns the totals of an instalment into its two flags. It is closed only when debit equals credit
// and no exposure is left. Totals 100, 100, 0 give state 1 and exposure 0; 100, 100, 50 give 0 and
// 1; 100, 40, 0 give 0 and 0. Three zeros give state 1, so an instalment without rows counts as
// closed.
TStatoRata StatoDaTotali(double TotDare, double TotAvere, double TotEspos)
{
    TStatoRata s;
    // Amounts go through ConfrontaValori rather than ==, because sums of doubles that should be
    // equal can differ in their last digits.
    s.FlStato = ConfrontaValori(-1, TotDare, TotAvere) == 0 && ConfrontaValori(-1, TotEspos, 0) == 0 ? 1 : 0;
    s.FlEsposizione = ConfrontaValori(-1, TotEspos, 0) != 0 ? 1 : 0;
    return s;
}

// Maps the type of a general-ledger account to kind 1 or 2 of open item, the kinds whose counters
// are ProgrClienti and ProgrFornitori. Any other type gives 0, which is neither.
int TipoPartitaDaTipoConto(int FlTipoConto)
{
    switch (FlTipoConto) {
    case 1:
    case 3:
    case 6: return 1;
    case 2:
    case 4:
    case 7: return 2;
    default: return 0;
    }
}

// Builds the datasets first, as the rest of the constructor configures them by name. The database
// is passed as a function and not as a value, so that it reads FDatabase when it is called and
// follows what SetDatabase has stored by then.
TDMIBPCF::TDMIBPCF(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMIBPCF"));
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetPCF(), [this] { return Database(); });
    // Instalment rows change under the other clients' postings: no row is reused without a reading.
    for (const char *nome : {"lkScadenze", "TScadenze"}) {
        // The cast holds because both names are declared as Lookup in the definitions. Giving
        // either another kind there would leave this pointer null.
        TXlkTable *lk = dynamic_cast<TXlkTable *>(FDataSet->DataSet(QLatin1String(nome)));
        lk->SetOttimizza(false);
        lk->SetNoLock(true);
    }
    TDataSet *stato = FDataSet->DataSet(QStringLiteral("QCalcolaStato"));
    // Neither flag is a column of the SELECT: they are calculated fields, added to the query
    // before it is first opened and filled by the handler below. CalcoloStatoRata then reads them
    // like ordinary columns.
    for (const char *nome : {"FlStato", "FlEsposizione"}) {
        auto *f = new TXNumericField(this);
        f->SetFieldName(QLatin1String(nome));
        f->SetTipoNumero(tnInteger);
        // Without this kind the field would be looked for among the statement's columns, where it
        // does not exist.
        f->SetFieldKind(fkCalculated);
        f->SetDataSet(stato);
    }
    stato->OnCalcFields = [this](TDataSet *ds) { QCalcolaStatoCalcFields(ds); };
    // The flags' update runs after every share of an apportioning, every bill and every re-issue.
    FDataSet->Query(QStringLiteral("QAggStatoRata"))->InternalDataSet()->MantieniPreparazione = true;
    // The grouped bills get two calculated amounts in the same way, one in accounting currency and
    // one in the document's, next to the sums that the statement returns.
    TDataSet *ragg = FDataSet->DataSet(QStringLiteral("QRaggEffetti"));
    for (const char *nome : {"TotEffetto", "TotEffettoDiv"}) {
        auto *f = new TXNumericField(this);
        f->SetFieldName(QLatin1String(nome));
        f->SetTipoNumero(tnFloat);
        f->SetFieldKind(fkCalculated);
        f->SetDataSet(ragg);
    }
    ragg->OnCalcFields = [this](TDataSet *ds) { QRaggEffettiCalcFields(ds); };
    TDataSet *docEP = FDataSet->DataSet(QStringLiteral("qElencoDocEP"));
    // The document queries return only the type's code or none at all; this text field of 20
    // characters is there for the handler to fill.
    CampoCalcolatoTesto(docEP, "_TipoDoc", 20);
    docEP->OnCalcFields = [this](TDataSet *ds) { qElencoDocEPCalcFields(ds); };
    TDataSet *docMC = FDataSet->DataSet(QStringLiteral("qElencoDocMC"));
    CampoCalcolatoTesto(docMC, "_TipoDoc", 20);
    docMC->OnCalcFields = [this](TDataSet *ds) { qElencoDocMCCalcFields(ds); };
    // Published last, once the datasets, fields and handlers are in place. A module created later
    // takes over this position.
    FDMIBPCF = this;
}

TDMIBPCF::~TDMIBPCF()
{
    // Cleared only if it still points here, so that destroying an older module does not unregister
    // a newer one. QPointer would clear itself only later, in the base destructor, and until then
    // DMIBPCF() would return a module already half destroyed.
    if (FDMIBPCF == this)
        FDMIBPCF = nullptr;
    // The datasets go while the other members still exist, since their handlers and the database
    // function call back into this object.
    FDataSet.reset();
}

// Null before a module has been created and after the registered one is destroyed, so callers have
// to check it.
TDMIBPCF *DMIBPCF() { return FDMIBPCF; }

TXDatabase *TDMIBPCF::Database() const { return DatabaseModulo(FDatabase); }

void TDMIBPCF::SetDatabase(TXDatabase *db) { FDatabase = db; }

TDataSet *TDMIBPCF::DataSet(const QString &nome) { return FDataSet->DataSet(nome); }

TXlkTable *TDMIBPCF::lkScadenze() { return FDataSet->Lookup(QStringLiteral("lkScadenze")); }

// The entry for other modules: it answers null for an unpublished name, where DataSet goes
// straight to the module's own list.
TDataSet *TDMIBPCF::DataSetPubblico(const QString &nome) { return Pubblicato(nome) ? DataSet(nome) : nullptr; }

TXQuery *TDMIBPCF::QCalcolaStato() { return FDataSet->Query(QStringLiteral("QCalcolaStato")); }

TXQuery *TDMIBPCF::QCalcolaSaldo() { return FDataSet->Query(QStringLiteral("QCalcolaSaldo")); }

const TXElencoTipiDocContab *TDMIBPCF::TipiDocumento() const
{
    // A list assigned to this module wins over the shared one of DMIBase. With neither available
    // the result is null, which callers must expect.
    if (FTipiDocumento)
        return FTipiDocumento;
    return DMIBase ? DMIBase->XElencoTipiDocContab.get() : nullptr;
}

IDMIBCge *TDMIBPCF::Cge() const
{
    // The same precedence as for the document types: the module's own object first, then the one
    // from the accounting services, and null when no services are registered.
    if (FCge)
        return FCge;
    IServiziContabilita *s = ServiziContabilita();
    return s ? s->Cge() : nullptr;
}

TXDatabase *TDMIBPCF::DatabaseLocale() const { return FDataSet->Connessione(QStringLiteral("LocalDatabase")); }

// --------------------------------------------------------------------------- statements

QStringList TDMIBPCF::SQLTotaliRata(bool ImportiDivisa)
{
    // Both texts name their sums TotDare, TotAvere and TotEspos, so the code reading them need not
    // know which currency was asked for. Being static, they come back identical at each call,
    // which is what lets ImpostaIstruzione see that nothing changed.
    static const QStringList divisa{QStringLiteral("SELECT SUM( S.DareDiv ) AS TotDare, "),
                                    QStringLiteral("SUM( S.AvereDiv ) AS TotAvere, "),
                                    QStringLiteral("SUM( S.EsposizioneDiv ) AS TotEspos "),
                                    QStringLiteral("FROM Scadenze S "), CondizioneRata()};
    static const QStringList contabile{QStringLiteral("SELECT SUM( S.Dare ) AS TotDare, "),
                                       QStringLiteral("SUM( S.Avere ) AS TotAvere, "),
                                       QStringLiteral("SUM( S.Esposizione ) AS TotEspos "),
                                       QStringLiteral("FROM Scadenze S"), CondizioneRata()};
    return ImportiDivisa ? divisa : contabile;
}

QStringList TDMIBPCF::SQLAggStatoRata(bool ConEsitoEffetto)
{
    QStringList r{QStringLiteral("UPDATE Scadenze"),
                  QStringLiteral("SET FlStato = :FlStato, FlEsposizione = :FlEsposizione")};
    // The outcome column enters the statement only on request; otherwise the rows keep the outcome
    // they have. The parameter exists only in that case, so the caller must bind it under the same
    // condition.
    if (ConEsitoEffetto)
        r << QStringLiteral(", EsitoEffetto = :EsitoEffetto");
    r << QStringLiteral("WHERE TipoScadenza = :TipoScadenza") << QStringLiteral("AND Esercizio = :Esercizio")
      << QStringLiteral("AND Protocollo = :Protocollo") << QStringLiteral("AND NumRata = :NumRata");
    return r;
}

QStringList TDMIBPCF::SQLRaggruppa(int EsercizioNew, int ProtocolloNew, int TipoScadenza, int Esercizio,
                                   int Protocollo)
{
    // The bill's code is the year on four digits followed by the protocol on five: year 2024 and
    // protocol 15 give 202400015. The padding keeps year and protocol apart as long as the
    // protocol fits in five digits. The values are written into the text directly, which is
    // possible because they are all integers.
    return {QStringLiteral("UPDATE Scadenze"), QStringLiteral("SET "),
            QStringLiteral(" KEffetto = ") + Cifre(EsercizioNew, 4) + Cifre(ProtocolloNew, 5),
            QStringLiteral("WHERE TipoScadenza = %1").arg(TipoScadenza), QStringLiteral("AND Esercizio = %1").arg(Esercizio),
            QStringLiteral("AND Protocollo = %1").arg(Protocollo)};
}

// --------------------------------------------------------------------------- operations

int TDMIBPCF::CalcolaProtPartita(TDataSet *Tab, int TipoPartita, int Esercizio)
{
    // A caller may pass its own table, so that the new counter shows up there; without one the
    // module's table is used.
    if (!Tab)
        Tab = FDataSet->TabellaClient(QStringLiteral("TProtPartite"));
    AnnullaChiudiDataSet(*Tab);
    // A year without a row of counters gets a message and 0. Callers must take 0 as no number
    // drawn, whatever the reason.
    if (!Tab->Locate(QStringLiteral("Esercizio"), Esercizio, {})) {
        MostraMessaggio(QStringLiteral("Protocolli partite non trovati per l'esercizio <%1>").arg(Esercizio), mtWarning,
                        mbOK);
        return 0;
    }
    const QString colonna = ColonnaProtocollo(TipoPartita);
    if (colonna.isEmpty())
        return 0;
    try {
        // The caller's table only shows the counter: the number is drawn where it is stored, so
        // that two clients never draw the same one (see context/contatori_protocollo.h).
        auto *x = dynamic_cast<TXDataSet *>(Tab);
        // The table's own connection comes first, so that the counter is drawn from the database
        // the caller is looking at and not from the module's default one.
        TXDatabase *db = x && x->Database() ? x->Database() : Database();
        // This exception does not leave the method: the handler below turns it into the result 0.
        if (!db)
            throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
        const int numero = IncrementaProtocollo(
            *db, QStringLiteral("ProtPartite"), colonna, QStringLiteral("Esercizio"), Esercizio,
            QStringLiteral("Protocolli partite non trovati per l'esercizio <%1>").arg(Esercizio));
        // The counter was changed in the database, not through this table. Closing and locating
        // the year again makes the table show the stored value.
        Tab->Close();
        Tab->Locate(QStringLiteral("Esercizio"), Esercizio, {});
        return numero;
    } catch (const std::exception &) {
        // A failure while resetting the table is swallowed, so that the caller still gets 0 and
        // not a second exception.
        try {
            AnnullaChiudiDataSet(*Tab);
        } catch (const std::exception &) {
        }
        return 0;
    }
}

// Spreads two amounts over the row's six amount fields: ImportoCvl over Dare, Avere and
// Esposizione, ImportoDiv over the fields ending in Div. The sides come from the configuration of
// the movement type. The row is left in edit or insert state without being posted, so the caller
// has to post it or cancel.
void TDMIBPCF::SetImportiScadenze(TDataSet *TScad, TDataSet *TCfg, double ImportoCvl, double ImportoDiv)
{
    // A row already being edited or inserted is left in its state, so values the caller has set so
    // far are kept.
    if (TScad->State() != dsEdit && TScad->State() != dsInsert)
        TScad->Edit();
    if (!TCfg)
        TCfg = FDataSet->Lookup(QStringLiteral("lkCfgMovScadenze"));
    if (!TCfg->Active())
        TCfg->Open();
    int tipo = Intero(TScad, "TipoScadenza");
    // The configuration depends on whether the account behaves as a customer or a supplier, which
    // kind 3 does not tell. The account's type decides instead; if the account is not found, the
    // search goes on with kind 3.
    if (tipo == 3) {
        TXlkTable *conti = FDataSet->Lookup(QStringLiteral("lkConti"));
        if (conti->Locate(QStringLiteral("IdConto"), TScad->FieldByName(QStringLiteral("IdConto"))->AsString(), {}))
            tipo = TipoPartitaDaTipoConto(Intero(conti, "FlTipoConto"));
    }
    const QString movimento = TScad->FieldByName(QStringLiteral("IdTipoMovimento"))->AsString();
    const auto imposta = [TScad](const char *campo, double v) {
        TScad->FieldByName(QLatin1String(campo))->SetAsFloat(v);
    };
    // All three parts count: the same movement type can have different sides for each kind of open
    // item, and for bill rows as opposed to ordinary ones.
    if (!TCfg->Locate(QStringLiteral("IdTipoPagamento;TipoPartita;FlEffetto"),
                      QVariantList{movimento, tipo, Intero(TScad, "FlEffetto")}, {})) {
        MostraMessaggio(QStringLiteral("Tipo movimento ") + movimento + QStringLiteral(" non configurato"), mtWarning,
                        mbOK);
        // Without a configuration all six fields are zeroed, so that the row does not keep amounts
        // from an earlier calculation. The method then returns normally, and the message is the
        // only sign of it.
        for (const char *c : {"Dare", "Avere", "Esposizione", "DareDiv", "AvereDiv", "EsposizioneDiv"})
            imposta(c, 0);
        return;
    }
    // The flags are used as multipliers of the amount, so a 0 leaves that side empty.
    const int flDare = Intero(TCfg, "FlDare"), flAvere = Intero(TCfg, "FlAvere"),
              flEsposizione = Intero(TCfg, "FlEsposizione");
    // Applied once for each currency, with the sign of that amount alone. With FlDare 1, FlAvere 0
    // and FlEsposizione 1, an amount of 100 gives debit 100, credit 0 and exposure 100, while -100
    // gives debit 0, credit 100 and exposure -100.
    const auto lati = [&](double importo, const char *cDare, const char *cAvere, const char *cEsposizione) {
        double dare = importo * flDare, avere = importo * flAvere;
        const double esposizione = importo * flEsposizione;
        // A negative amount goes to the other side, positive; the exposure keeps its sign.
        if (importo < 0) {
            // A debit different from zero means the configuration puts this movement in debit, so
            // the amount crosses over to credit; otherwise it crosses from credit to debit.
            if (ConfrontaValori(-1, dare, 0) != 0) {
                avere = -dare;
                dare = 0;
            } else {
                dare = -avere;
                avere = 0;
            }
        }
        imposta(cDare, dare);
        imposta(cAvere, avere);
        imposta(cEsposizione, esposizione);
    };
    lati(ImportoCvl, "Dare", "Avere", "Esposizione");
    lati(ImportoDiv, "DareDiv", "AvereDiv", "EsposizioneDiv");
}

// Computes both flags from the rows stored now, so changes to the instalment must be posted before
// the call. The two reference arguments are overwritten together.
void TDMIBPCF::CalcoloStatoRata(int TipoScadenza, int Esercizio, int Protocollo, int NumRata, int &FlStato,
                                int &FlEsposizione)
{
    TXQuery *q = QCalcolaStato();
    // The state is judged on the amounts in the document's currency. With 100 against 100 in
    // currency but 92 against 90 in accounting amounts, the instalment is closed, although the
    // accounting totals differ.
    ImpostaIstruzione(q, SQLTotaliRata(true));
    LegaRata(q, TipoScadenza, Esercizio, Protocollo, NumRata);
    q->Open();
    // Opening the query has filled the calculated fields, and they have to be read before it is
    // closed.
    FlStato = Intero(q, "FlStato");
    FlEsposizione = Intero(q, "FlEsposizione");
    q->Close();
}

// Runs when the dataset computes its calculated fields, and bridges the query's totals and the
// rule in StatoDaTotali, which stays free of any dataset.
void TDMIBPCF::QCalcolaStatoCalcFields(TDataSet *DataSet)
{
    const TStatoRata s = StatoDaTotali(Somma(DataSet, "TotDare"), Somma(DataSet, "TotAvere"), Somma(DataSet, "TotEspos"));
    DataSet->FieldByName(QStringLiteral("FlStato"))->SetAsInteger(s.FlStato);
    DataSet->FieldByName(QStringLiteral("FlEsposizione"))->SetAsInteger(s.FlEsposizione);
}

// Writes the flags on all the rows of the instalment, since the update's condition stops at the
// instalment number. Negative arguments have a meaning: a negative flag asks for the calculation,
// a negative EsitoEffetto leaves the outcome as it is.
bool TDMIBPCF::AggiornaStatoRata(int TipoScadenza, int Esercizio, int Protocollo, int NumRata, int FlStato,
                                 int FlEsposizione, int EsitoEffetto)
{
    try {
        // One negative flag is enough to recalculate both: with FlStato 1 and FlEsposizione -1,
        // the caller's 1 is replaced as well.
        if (FlStato < 0 || FlEsposizione < 0)
            CalcoloStatoRata(TipoScadenza, Esercizio, Protocollo, NumRata, FlStato, FlEsposizione);
        // A separate query from the one that reads the totals, so that each keeps its own text and
        // parameters when the two alternate over many instalments.
        TXQuery *q = FDataSet->Query(QStringLiteral("QAggStatoRata"));
        ImpostaIstruzione(q, SQLAggStatoRata(EsitoEffetto >= 0));
        LegaRata(q, TipoScadenza, Esercizio, Protocollo, NumRata);
        q->Params().ParamByName(QStringLiteral("FlStato")).SetAsInteger(FlStato);
        q->Params().ParamByName(QStringLiteral("FlEsposizione")).SetAsInteger(FlEsposizione);
        // Same condition as in SQLAggStatoRata: without the outcome the statement has no such
        // parameter to bind.
        if (EsitoEffetto >= 0)
            q->Params().ParamByName(QStringLiteral("EsitoEffetto")).SetAsInteger(EsitoEffetto);
        q->ExecSQL();
        return true;
    } catch (const std::exception &e) {
        // The error is shown here and reported as false, not thrown on, so a caller that must stop
        // or undo its work has to test the result.
        MostraMessaggio(QStringLiteral("Errore in aggiornamento stato scadenza. Errore: ") + QString::fromUtf8(e.what()),
                        mtWarning, mbOK);
        return false;
    }
}

// Returns what is still open, in either currency, with the sign arranged so that an unpaid item is
// positive for customers and suppliers alike. Another kind gives 0, which cannot be told from a
// settled instalment.
double TDMIBPCF::CalcoloSaldoRata(int TipoScadenza, int Esercizio, int Protocollo, int NumRata, bool ImportiDivisa,
                                  bool FlEsposizione)
{
    TXQuery *q = QCalcolaSaldo();
    ImpostaIstruzione(q, SQLTotaliRata(ImportiDivisa));
    LegaRata(q, TipoScadenza, Esercizio, Protocollo, NumRata);
    q->Open();
    const double dare = Somma(q, "TotDare"), avere = Somma(q, "TotAvere"), espos = Somma(q, "TotEspos");
    q->Close();
    switch (TipoScadenza) {
    // Only kind 1 takes the exposure into account; for the others the argument has no effect. With
    // debit 100, credit 100 and exposure 100 the balance is 0 without it and 100 with it, the
    // amount being covered but still exposed.
    case 1: return dare - avere + (FlEsposizione ? espos : 0.0);
    // Suppliers' invoices stand in credit, hence the reversed subtraction: credit 100 and debit 30
    // leave 70 to pay.
    case 2: return avere - dare;
    case 3: return dare - avere;
    default: return 0;
    }
}

bool TDMIBPCF::RaggruppaScadenze(int EsercizioNew, int ProtocolloNew, int /*RataNew*/, int TipoScadenza,
                                 int Esercizio, int Protocollo, int /*NumRata*/)
{
    // The code goes on every row of the open item: a bill gathers whole items, not instalments.
    try {
        TXQuery *q = FDataSet->Query(QStringLiteral("QRaggruppa"));
        q->Close();
        // The text carries the values themselves and so differs from call to call; it is written
        // each time, with no comparison as in ImpostaIstruzione.
        q->SetSQL(SQLRaggruppa(EsercizioNew, ProtocolloNew, TipoScadenza, Esercizio, Protocollo));
        q->ExecSQL();
        return true;
    } catch (const std::exception &e) {
        MostraMessaggio(QString::fromUtf8(e.what()), mtWarning, mbOK);
        return false;
    }
}

// Looks up an instalment by account and document instead of by protocol. The query is deliberately
// left open on the first row found, so that the caller can read its columns through the published
// XSQLInfoScadenza; the next call closes it and replaces those data.
bool TDMIBPCF::LeggiInfoScadenza(int TipoScadenza, const QString &Tipo, const QString &Codice,
                                 const QString &NumDocumento, TDateTime DataDocumento, int NumRata)
{
    TXSQLDataSet *q = FDataSet->SQL(QStringLiteral("XSQLInfoScadenza"));
    q->Close();
    q->Params.ParamByName(QStringLiteral("TipoScadenza")).SetAsInteger(TipoScadenza);
    q->Params.ParamByName(QStringLiteral("IdContoTp")).SetAsString(Tipo);
    q->Params.ParamByName(QStringLiteral("IdConto")).SetAsString(Codice);
    q->Params.ParamByName(QStringLiteral("NumDocumento")).SetAsString(NumDocumento);
    q->Params.ParamByName(QStringLiteral("DataDocumento")).SetAsDateTime(DataDocumento);
    // The statement tests this with IN ( 0, S.NumRata ): 2 selects the second instalment, while 0
    // matches them all, ordered by instalment number.
    q->Params.ParamByName(QStringLiteral("NumRata")).SetAsInteger(NumRata);
    q->Open();
    // True means there is a current row to read; the joined journal, register and account columns
    // may still be null, as those are outer joins.
    return !q->Eof();
}

// Decides from the payment type configured for the movement, not from the movement's own code, so
// a new movement type is recognised as a bill as soon as it has one of these four payment types.
// The comparison is case-sensitive.
bool TDMIBPCF::IsEffetto(const QString &IdTipoMovimento)
{
    const QString tipo = TipoPagamentoMovimento(IdTipoMovimento);
    for (const char *t : {"RB", "TR", "CE", "RI"})
        if (tipo == QLatin1String(t))
            return true;
    return false;
}
