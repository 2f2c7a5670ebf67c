/*
 * Keeps purchase request lines in step with the documents made from them, and works out the
 * quantity still open on them. The writing methods find the request line through the key carried
 * by the document line, then change its state or received quantity or append a history row;
 * AggiornaQtaRicevutaDaOrd does its update first and then calls GesCronologia. On an exception
 * they cancel the pending edit, show the message and return false. For the open quantity,
 * TestoCercaRDAdaEva composes the statement and CercaRDAdaEva runs it. Fulfilment itself is passed
 * on to the shared purchasing functions.
 */
#include "erp/purchasing/dmis_raf.h"

#include "base/errori.h"
#include "base/formato.h"
#include "context/config/config_ditta.h"
#include "context/moduli.h"
#include "context/routine_dataset.h"
#include "context/routine_date.h"
#include "context/routine_numeriche.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/sql_testo.h"
#include "data/utente_corrente.h"
#include "data/valori_campo.h"
#include "erp/purchasing/evasione_acquisti.h"
#include "ui/forms/messaggi.h"

#include <QPointer>

namespace
{
// Points to the module constructed last without owning it, and becomes null by itself when that
// object is destroyed.
QPointer<TDMISRaf> FDMISRaf;
constexpr TGenereDatasetModulo RafLK = TGenereDatasetModulo::Lookup;
constexpr TGenereDatasetModulo RafQY = TGenereDatasetModulo::Query;
constexpr TGenereDatasetModulo RafCT = TGenereDatasetModulo::TabellaClient;

// Answers false without a company configuration, so the features it switches are then off.
bool ConfigRaf(const char *modulo, const char *chiave)
{
    return ConfigDitta && ConfigDitta->GetConfigVar(QLatin1String(modulo), QStringLiteral("01"), QLatin1String(chiave), false);
}

QString DataTestoRaf(TDateTime data)
{
    QString t;
    DataInTesto(8, t, data);
    return t;
}

QString NumeroRaf(int numero) { return FormatFloat(QStringLiteral("#,##0"), numero); }

QString QuantitaRaf(double q)
{
    // The mask gets as many zeros as the quantity format has decimals: three decimals give
    // "#,##0.000".
    return FormatFloat(QStringLiteral("#,##0.") + QString(Formati().GetDecimali(fnQuantita), QLatin1Char('0')), q);
}

QString TrimRight(QString t)
{
    // Cuts white space at the end only; leading spaces are kept.
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    return t;
}

// Measures are pasted into SQL text, where a decimal comma would be read as a separator: 2,5 has
// to arrive as 2.5.
QString MisuraRaf(double v) { return VirgolaInPunto(FloatToStr(v)); }
} // namespace

const std::vector<TDefDatasetModulo> &DefinizioniDatasetRaf()
{
    // Built once at the first call. The two counting queries find the order lines and quotation
    // lines that refer to a request line through KRDARifR; qCheckQta has no text of its own
    // because CercaRDAdaEva sets it before each use.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "lkRDATeste", .Genere = RafLK, .Tabella = "RDATeste"},
        {.Nome = "lkRDACausali", .Genere = RafLK, .Tabella = "RDACausali"},
        {.Nome = "lkRDAUtentiPrd", .Genere = RafLK, .Tabella = "RDAUtentiPrd"},
        {.Nome = "lkRDAUtentiAcq", .Genere = RafLK, .Tabella = "RDAUtentiAcq"},
        {.Nome = "lkRDACausaliUtenti", .Genere = RafLK, .Tabella = "RDACausaliUtenti"},
        {.Nome = "lkRDATipiCronologia", .Genere = RafLK, .Tabella = "RDATipiCronologia"},
        {.Nome = "TRSDettQtaDoc",
         .Genere = RafCT,
         .Tabella = "DettQtaDoc",
         .Chiave = "KDettQta",
         .FiltroVuoto = "FlTipoDocumento = -1"},
        {.Nome = "TRSRDACronologia",
         .Genere = RafCT,
         .Tabella = "RDACronologia",
         .Chiave = "KCronologia",
         .FiltroVuoto = "KCronologia = -1"},
        {.Nome = "TRSRDARighe", .Genere = RafCT, .Tabella = "RDARighe", .Chiave = "KRDAR", .FiltroVuoto = "KRDAR = -1"},
        {.Nome = "qCheckTMCron",
         .Genere = RafQY,
         .Sql = "SELECT *\nFROM RDATipiCronologia\nWHERE FlTipoMovCrono = :FlTipoMovCrono"},
        {.Nome = "qCheckOrdFor",
         .Genere = RafQY,
         .Sql = "SELECT COUNT( KRDARifR )\nFROM OrdiniForRighe\nWHERE KRDARifR = :KRigo"},
        {.Nome = "qCheckRDO",
         .Genere = RafQY,
         .Sql = "SELECT COUNT( KRDARifR )\nFROM OfferteForRighe\nWHERE KRDARifR = :KRigo"},
        {.Nome = "qCheckQta", .Genere = RafQY},
    };
    return elenco;
}

TDMISRaf::TDMISRaf(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISRaf"));
    // The function is asked for the connection when needed, so one set after construction is
    // honoured.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetRaf(), [this] { return Database(); });
    FDMISRaf = this;
}

TDMISRaf::~TDMISRaf()
{
    // The pointer is dropped only while it refers to this object, so a module created later stays
    // registered.
    if (FDMISRaf == this)
        FDMISRaf = nullptr;
    FDataSet.reset();
}

TDMISRaf *DMISRaf()
{
    return FDMISRaf;
}

TXDatabase *TDMISRaf::Database() const
{
    return DatabaseModulo(FDatabase);
}

// Finds the request line behind a document line. Types 10, 11, 12 and 14 carry it as a reference
// in KRDARifR, while type 15 is the request itself and holds it as its own key. For other types
// the answer is 0, which the callers take as no request line.
int ChiaveRichiestaDaRigo(int TipoDoc, TDataSet *DsDocR)
{
    switch (TipoDoc) {
    case 10:
    case 11:
    case 12:
    case 14:
        return InteroCampo(DsDocR, QStringLiteral("KRDARifR"));
    case 15:
        return InteroCampo(DsDocR, QStringLiteral("KRDAR"));
    default:
        return 0;
    }
}

bool TDMISRaf::AggiornaRigoRichiesta(int TipoOp, int TipoDoc, TDataSet *DsDocR, TDataSet *DsRDAR, double QtaOld,
                                     double QtaSaldoOld)
{
    // The fulfilment kind is fixed at 0, as requests offer no such choice to the caller.
    return AggiornaRigoEvasoAcq(MembroRichieste(), TipoOp, TipoDoc, 0, DsDocR, DsRDAR, QtaOld, QtaSaldoOld);
}

bool TDMISRaf::AggiornaStatoTestaRichiesta(int KRDAT, TDataSet *DsRDAT, bool FlDocOrigine)
{
    return AggiornaStatoTestaEvasaAcq(MembroRichieste(), KRDAT, DsRDAT, FlDocOrigine, nullptr, nullptr, Database());
}

bool TDMISRaf::AggiornaDettaglioRigoRichiesta(int TipoOp, int TipoDoc, TDataSet *DsOrdR, TDataSet *DsDocR,
                                              TDataSet *DsTDet)
{
    // Lends this module's own TRSDettQtaDoc to the shared function as the table for the quantity
    // details.
    return AggiornaDettaglioEvasoAcq(MembroRichieste(), TipoOp, TipoDoc, DsOrdR, DsDocR, DsTDet,
                                     FDataSet->TabellaClient(QStringLiteral("TRSDettQtaDoc")), Database());
}

// Writes Stato into FlIter of the request line behind the document line. Going back to state 3
// from an order (12) or a quotation (14) has exceptions, because other documents may still rest on
// the same request. True can therefore also mean that the line was rightly left as it was; false
// means missing datasets, no request line or an error.
bool TDMISRaf::AggiornaStatoRigo(int TipoDoc, int Stato, TDataSet *DsDocR, TDataSet *DsRDAR)
{
    try {
        if (!DsDocR || !DsRDAR)
            return false;
        const int kRDAR = ChiaveRichiestaDaRigo(TipoDoc, DsDocR);
        // Runs one of the counting queries for this request line and closes it again, so it can be
        // used repeatedly with a fresh parameter.
        auto conta = [this, kRDAR](const char *nome) {
            TXQuery *q = FDataSet->Query(QLatin1String(nome));
            q->Close();
            q->ParamByName(QStringLiteral("KRigo"))->SetAsInteger(kRDAR);
            q->Open();
            const int n = q->Eof() ? 0 : q->Fields().at(0)->AsInteger();
            q->Close();
            return n;
        };
        if (!DsRDAR->Active())
            DsRDAR->Open();
        if (TipoDoc == 12 && Stato == 3) {
            // With two or more order lines on the request its state stays untouched; a count of 1
            // goes on to the steps below.
            if (conta("qCheckOrdFor") >= 2)
                return true;
            // An order line that came from a quotation sends the request to state 6 instead of the
            // 3 asked for, so the general update further down must not be reached.
            if (InteroCampo(DsDocR, QStringLiteral("KOffertaR")) != 0) {
                // Only the request line this order line came from goes back to its quotation's state.
                if (kRDAR == 0 || !DsRDAR->Locate(QStringLiteral("KRDAR"), kRDAR, {}))
                    return false;
                DsRDAR->Edit();
                DsRDAR->FieldByName(QStringLiteral("FlIter"))->SetAsInteger(6);
                DsRDAR->Post();
                return true;
            }
        }
        // The same reasoning for quotations: more than one quotation line on the request keeps its
        // state.
        if (TipoDoc == 14 && Stato == 3 && conta("qCheckRDO") > 1)
            return true;
        if (kRDAR == 0)
            return false;
        if (!DsRDAR->Locate(QStringLiteral("KRDAR"), kRDAR, {}))
            return false;
        DsRDAR->Edit();
        DsRDAR->FieldByName(QStringLiteral("FlIter"))->SetAsInteger(Stato);
        // The acceptance date is written only when the request itself moves to state 3 or 9, and
        // is the current user's working date; the other changes leave the earlier date in place.
        if (TipoDoc == 15 && (Stato == 3 || Stato == 9))
            DsRDAR->FieldByName(QStringLiteral("DataAccettazione"))->SetAsDateTime(UtenteCorrente().Data);
        DsRDAR->Post();
        return true;
    } catch (const std::exception &e) {
        // An exception after Edit would leave the row half changed in the caller's dataset, so the
        // edit is cancelled before the message.
        AnnullaModificheDataSet(DsRDAR);
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// Appends one row to the history of the request line: keys, date, time and user, then the
// operation's description and a note composed from the document. TipoOp chooses both the
// description and the kind of note. DsRDAR is left standing on the request line.
bool TDMISRaf::GesCronologia(int TipoDoc, int TipoOp, TDataSet *DsDocR, TDataSet *DsRDAR, TDataSet *DsDocT)
{
    TXClientTable *cron = FDataSet->TabellaClient(QStringLiteral("TRSRDACronologia"));
    try {
        if (!DsDocR || !DsRDAR)
            return false;
        ApriAggiornaDataSet(*cron);
        const int kRDAR = ChiaveRichiestaDaRigo(TipoDoc, DsDocR);
        if (kRDAR == 0)
            return false;
        if (!DsRDAR->Active())
            DsRDAR->Open();
        // The line is found before anything is appended, so a missing request returns false
        // without leaving a new history row pending. The head key, and for assignments the buyer,
        // are read from this position.
        if (!DsRDAR->Locate(QStringLiteral("KRDAR"), kRDAR, {}))
            return false;
        cron->Append();
        cron->FieldByName(QStringLiteral("KRDAR"))->SetAsInteger(kRDAR);
        cron->FieldByName(QStringLiteral("KRDAT"))->SetAsInteger(InteroCampo(DsRDAR, QStringLiteral("KRDAT")));
        cron->FieldByName(QStringLiteral("DataOperazione"))->SetAsDateTime(UtenteCorrente().Data);
        cron->FieldByName(QStringLiteral("OraOperazione"))->SetAsFloat(OraCorrenteHHMM());
        cron->FieldByName(QStringLiteral("IdUtenteOperazione"))->SetAsInteger(UtenteCorrente().Codice);

        QString note;
        TXQuery *tipo = FDataSet->Query(QStringLiteral("qCheckTMCron"));
        tipo->Close();
        tipo->ParamByName(QStringLiteral("FlTipoMovCrono"))->SetAsInteger(TipoOp);
        tipo->Open();
        // An operation missing from RDATipiCronologia is still recorded, but without type and
        // description; its note is then just the text composed below.
        if (!tipo->Eof()) {
            cron->FieldByName(QStringLiteral("FlTipoMovCrono"))->SetAsInteger(TipoOp);
            cron->FieldByName(QStringLiteral("DsOperazione"))->SetAsString(TestoCampo(tipo, QStringLiteral("DsTipoMovCrono")));
            note = TestoCampo(tipo, QStringLiteral("NoteTipoMovCrono"));
        }
        tipo->Close();

        // Composes the document's reference, offering year/IdCausale/number, such as 2024/OF/57,
        // as the text to start from. It reads DsDocT, so it is called only in branches that have
        // checked it is not null.
        auto riferimento = [DsDocT](int tipoDoc) {
            const QString causale = TestoCampo(DsDocT, QStringLiteral("IdCausale"));
            const int anno = InteroCampo(DsDocT, QStringLiteral("Anno"));
            const int numero = InteroCampo(DsDocT, QStringLiteral("Numero"));
            return ImpostaRiferimentoDoc(tipoDoc, causale, anno, InteroCampo(DsDocT, QStringLiteral("Serie")), numero,
                                         QString::number(anno) + QLatin1Char('/') + causale + QLatin1Char('/') +
                                             NumeroRaf(numero),
                                         true);
        };
        QString aggiunta;
        // Operations come in pairs that share a text: 4 and 24 for orders, 6 and 26 for quotation
        // requests, 5 and 25 for receipts. These need the document head; without it the row is
        // written with the standing note alone.
        if ((TipoOp == 4 || TipoOp == 24) && DsDocT) {
            aggiunta = QStringLiteral("Ordine ") + riferimento(12) + QStringLiteral(" del ") +
                       DataTestoRaf(DataCampo(DsDocT, QStringLiteral("DataDocumento"))) + QStringLiteral(" - Quantità: ") +
                       QuantitaRaf(NumeroCampo(DsDocR, QStringLiteral("QuantitaOrd")));
        } else if ((TipoOp == 6 || TipoOp == 26) && DsDocT) {
            aggiunta = QStringLiteral("Richiesta di offerta ") + riferimento(14) + QStringLiteral(" del ") +
                       DataTestoRaf(DataCampo(DsDocT, QStringLiteral("DataDocumento"))) + QStringLiteral(" - Quantità: ") +
                       QuantitaRaf(NumeroCampo(DsDocR, QStringLiteral("QuantitaOrd")));
        } else if ((TipoOp == 5 || TipoOp == 25) && DsDocT) {
            // Receipts are named by the supplier's own number and date, followed by the internal
            // reference. The prefix depends on the document type, with none for types other than
            // 10 and 11, and the quantity comes from Quantita instead of QuantitaOrd.
            aggiunta = TipoDoc == 10 ? QStringLiteral("DDT ") : TipoDoc == 11 ? QStringLiteral("Fattura ") : QString();
            const int anno = InteroCampo(DsDocT, QStringLiteral("Anno"));
            aggiunta += TrimRight(TestoCampo(DsDocT, QStringLiteral("NumDocEsterno"))) + QStringLiteral(" del ") +
                        TrimRight(TestoCampo(DsDocT, QStringLiteral("DataDocEsterno"))) + QStringLiteral(". Rif. ") +
                        QString::number(anno) + QLatin1Char('/') + TestoCampo(DsDocT, QStringLiteral("IdCausale")) +
                        QLatin1Char('/') + NumeroRaf(InteroCampo(DsDocT, QStringLiteral("Numero"))) +
                        QStringLiteral(" reg. il ") + DataTestoRaf(DataCampo(DsDocT, QStringLiteral("DataDocumento"))) +
                        QStringLiteral(" - Quantità: ") + QuantitaRaf(NumeroCampo(DsDocR, QStringLiteral("Quantita")));
        } else if (TipoOp == 30 || TipoOp == 31) {
            TXlkTable *utenti = FDataSet->Lookup(QStringLiteral("lkRDAUtentiAcq"));
            if (!utenti->Active())
                utenti->Open();
            // Stands in the note when the request's buyer is not found in lkRDAUtentiAcq, for
            // instance when none is assigned.
            QString nome = QStringLiteral("(nessun utente)");
            if (utenti->Locate(QStringLiteral("IdUtente"), InteroCampo(DsRDAR, QStringLiteral("IdUtenteAcq")), {}))
                nome = TestoCampo(utenti, QStringLiteral("DsUtente"));
            aggiunta = (TipoOp == 30 ? QStringLiteral("Assegnato utente ufficio acquisti. Assegnatario: ")
                                     : QStringLiteral("Sostituito utente assegnatario. Nuovo assegnatario: ")) +
                       nome;
        }
        // The standing note of the operation type comes first and the composed text goes on a new
        // line below it; with no standing note there is no blank line at the top.
        if (!aggiunta.isEmpty())
            note = note.isEmpty() ? aggiunta : note + QStringLiteral("\r\n") + aggiunta;
        cron->FieldByName(QStringLiteral("NoteOperazione"))->SetAsString(note);
        cron->Post();
        return true;
    } catch (const std::exception &e) {
        AnnullaModificheDataSet(cron);
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// Carries a received quantity onto the request line named by the document line and then records it
// in the history. A document line without a request returns true, because there is nothing to
// update; this differs from GesCronologia, where a zero key gives false.
bool TDMISRaf::AggiornaQtaRicevutaDaOrd(int TipoDoc, int TipoOp, TDataSet *DsDocR, TDataSet *DsDocT)
{
    if (!DsDocR)
        return false;
    const int kRDAR = InteroCampo(DsDocR, QStringLiteral("KRDARifR"));
    if (kRDAR == 0)
        return true;
    TXClientTable *righe = FDataSet->TabellaClient(QStringLiteral("TRSRDARighe"));
    try {
        ApriAggiornaDataSet(*righe);
        if (righe->Locate(QStringLiteral("KRDAR"), kRDAR, {})) {
            const int decQ = Formati().GetDecimali(fnQuantita);
            const double q = NumeroCampo(DsDocR, QStringLiteral("Quantita"));
            double ric = NumeroCampo(righe, QStringLiteral("QuantitaRic"));
            // Operation 2 adds and 3 takes away: from 10 received, a line of 4 leads to 14 or to
            // 6. Other operations keep the amount, which is still rounded to the quantity
            // decimals.
            ric = Arrotonda(decQ, TipoOp == 2 ? ric + q : TipoOp == 3 ? ric - q : ric);
            righe->Edit();
            righe->FieldByName(QStringLiteral("QuantitaRic"))->SetAsFloat(ric);
            // State 5 stands as long as something is received; taking the last quantity away, 4
            // minus 4, puts the line back to 4. Comparing at the quantity decimals keeps a tiny
            // remainder from counting as received.
            righe->FieldByName(QStringLiteral("FlIter"))->SetAsInteger(ConfrontaValori(decQ, ric, 0) > 0 ? 5 : 4);
            righe->Post();
        }
        if (ModuloAttivo(QStringLiteral("SRAF")) && ConfigRaf("SRAF", "FlGesCronologia")) {
            // The registered module writes the history if there is one, otherwise this object
            // does.
            TDMISRaf *modulo = DMISRaf() ? DMISRaf() : this;
            // Adding is recorded as operation 5 and everything else as 25, the pair that
            // GesCronologia describes as a receipt. A refusal becomes an exception so that it
            // leaves through the same path as the other errors.
            if (!modulo->GesCronologia(TipoDoc, TipoOp == 2 ? 5 : 25, DsDocR, righe, DsDocT))
                throw EXError(QStringLiteral("Errore in aggiornamento cronologia richiesta"));
        }
        return true;
    } catch (const std::exception &e) {
        AnnullaModificheDataSet(righe);
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// Composes, line by line, the statement that sums the open quantity of a product on request lines.
// An empty list means there is nothing to look for. FlGesCommProd says where RifCommProd is
// matched: 0 not at all, 1 in the detail table RDADettComPrd, 2 on the request line itself; other
// values give an empty list.
QStringList TDMISRaf::TestoCercaRDAdaEva(const QString &IdProgetto, const QString &IdProdotto,
                                         const QString &IdVariante, const QString &RifCommProd,
                                         TDateTime DataConsegnaDa, TDateTime DataConsegnaA, int FlGesCommProd,
                                         const TXParamMisureArt &P) const
{
    if (FlGesCommProd < 0 || FlGesCommProd > 2)
        return {};
    // Each switch adds the states it admits, and each piece ends in " OR " so that they can be
    // joined in whatever combination is on. The third switch covers two states, 3 and 4.
    QString stati;
    if (ConfigRaf("SRAF", "FlGesInValutazione"))
        stati += QStringLiteral(" R.FlIter = 1 OR ");
    if (ConfigRaf("SRAF", "FlGesApprovato"))
        stati += QStringLiteral(" R.FlIter = 2 OR ");
    if (ConfigRaf("SRAF", "FlGesAccettato"))
        stati += QStringLiteral(" R.FlIter = 3 OR R.FlIter = 4 OR ");
    if (ConfigRaf("SRAF", "FlGesGenRDO"))
        stati += QStringLiteral(" R.FlIter = 6 OR ");
    // With no state in force nothing can be selected.
    if (stati.isEmpty())
        return {};
    stati = QStringLiteral(" AND ( ") + stati;
    // Removes the four characters of the last " OR ". With just the first switch on, the result is
    // the single condition R.FlIter = 1 in brackets; the brackets matter because AND binds tighter
    // than OR.
    stati.chop(4);
    stati += QStringLiteral(" )");

    // Variants count only when both settings are on and a variant was given; otherwise the sum
    // covers the product as a whole.
    const bool varianti = ConfigRaf("SVVA", "FlGesVarianti") && ConfigRaf("SBAS", "FlGesRDA") && !IdVariante.isEmpty();
    const bool progetto = ConfigRaf("SRAF", "FlAttProgetto") && ModuloAttivo(QStringLiteral("SCOM"));
    TXDatabase *db = Database();
    // Dates are written in the form of the connected database, or in that of SQL Server when there
    // is no connection.
    auto data = [db](TDateTime d) {
        return db ? db->FormatDataSQL(d) : TXDatabase::FormatDataSQL(tdbSQLServer, d);
    };

    QStringList sql;
    if (varianti) {
        // By variant, the quantities come from the detail rows of the request, document type 15,
        // since the line holds just the total of its variants.
        sql << QStringLiteral("SELECT SUM( D.Quantita - D.QuantitaSpe - D.QuantitaSal )")
            << QStringLiteral("FROM  RDARighe R")
            << QStringLiteral("INNER JOIN DettQtaDoc D ON ( D.FlTipoDocumento = 15 AND D.KTestaDoc = R.KRDAT AND "
                              "D.KRigoDoc = R.KRDAR )");
    } else {
        // Without variants the line itself is enough: 10 ordered, less 4 in QuantitaSpe, 1 in
        // QuantitaAnn and 0 in QuantitaSal, leaves 5.
        sql << QStringLiteral("SELECT SUM( R.QuantitaOrd - R.QuantitaSpe - R.QuantitaAnn - R.QuantitaSal )")
            << QStringLiteral("FROM RDARighe R");
    }
    // With variants the join is also tied to the detail row. Matching by line alone would pair
    // each variant row with the references of the other variants and count quantities more than
    // once.
    if (FlGesCommProd == 1)
        sql << (varianti ? QStringLiteral("INNER JOIN RDADettComPrd DC ON ( DC.KRDAR = R.KRDAR AND DC.KDettQta = "
                                          "D.KDettQta )")
                         : QStringLiteral("INNER JOIN RDADettComPrd DC ON ( DC.KRDAR = R.KRDAR )"));
    // A left join, so request lines without a measures row are kept; the ISNULL conditions below
    // then read their measures as 0.
    if (P.FlFiltraMisure)
        sql << QStringLiteral("LEFT JOIN MisureDocumenti M ON ( M.FlTipoDocumento = 15 AND M.KTestaDoc = R.KRDAT AND "
                              "M.KRigoDoc = R.KRDAR )");
    sql << QStringLiteral("WHERE R.IdProdotto = ") + QuotedStrN(IdProdotto);
    if (FlGesCommProd == 1)
        sql << QStringLiteral(" AND DC.RifCommProd = ") + QuotedStrN(RifCommProd);
    else if (FlGesCommProd == 2)
        sql << QStringLiteral(" AND R.RifCommProd = ") + QuotedStrN(RifCommProd);
    if (varianti)
        sql << QStringLiteral(" AND D.IdVariante = ") + QuotedStrN(IdVariante);
    // A zero date means no bound on that side; given bounds are included in the range.
    if (DataConsegnaDa != 0)
        sql << QStringLiteral(" AND R.DataConsegna >= ") + data(DataConsegnaDa);
    if (DataConsegnaA != 0)
        sql << QStringLiteral(" AND R.DataConsegna <= ") + data(DataConsegnaA);
    if (progetto)
        sql << QStringLiteral(" AND R.IdProgetto = ") + QuotedStrN(IdProgetto);
    if (P.FlFiltraMisure) {
        // Each measure has to match exactly. A line without measures is found only when the values
        // asked for are zero as well.
        sql << QStringLiteral(" AND ISNULL( M.FlUmPSpecifico, 0 ) = ") + QString::number(P.FlUmPSpecifico)
            << QStringLiteral(" AND ISNULL( M.PesoSpecifico, 0 ) = ") + MisuraRaf(P.PesoSpecifico)
            << QStringLiteral(" AND ISNULL( M.FlUmMisure, 0 ) = ") + QString::number(P.FlUmMisure)
            << QStringLiteral(" AND ISNULL( M.Larghezza, 0 ) = ") + MisuraRaf(P.Larghezza)
            << QStringLiteral(" AND ISNULL( M.Lunghezza, 0 ) = ") + MisuraRaf(P.Lunghezza)
            << QStringLiteral(" AND ISNULL( M.Altezza, 0 ) = ") + MisuraRaf(P.Altezza)
            << QStringLiteral(" AND ISNULL( M.Diametro, 0 ) = ") + MisuraRaf(P.Diametro)
            << QStringLiteral(" AND ISNULL( M.Spessore, 0 ) = ") + MisuraRaf(P.Spessore)
            << QStringLiteral(" AND ISNULL( M.ChiaveEsagonale, 0 ) = ") + MisuraRaf(P.ChiaveEsagonale);
    }
    sql << stati;
    // The grouping columns are those the WHERE already fixes to one value, so at most one group
    // comes back. Grouping also means that no matching line gives no row at all, instead of a row
    // with a null sum.
    QString gruppo = progetto ? QStringLiteral("R.IdProgetto, R.IdProdotto") : QStringLiteral("R.IdProdotto");
    if (FlGesCommProd == 1)
        gruppo += varianti ? QStringLiteral(", D.IdVariante, DC.RifCommProd") : QStringLiteral(", DC.RifCommProd");
    else if (FlGesCommProd == 2)
        gruppo += varianti ? QStringLiteral(", R.RifCommProd, D.IdVariante") : QStringLiteral(", R.RifCommProd");
    else if (varianti)
        gruppo += QStringLiteral(", D.IdVariante");
    sql << QStringLiteral("GROUP BY ") + gruppo << QStringLiteral("ORDER BY ") + gruppo;
    return sql;
}

// Returns the open quantity found, and 0 when no state is enabled, FlGesCommProd is out of range
// or no line matches.
double TDMISRaf::CercaRDAdaEva(const QString &IdProgetto, const QString &IdProdotto, const QString &IdVariante,
                               const QString &RifCommProd, TDateTime DataConsegnaDa, TDateTime DataConsegnaA,
                               int FlGesCommProd, const TXParamMisureArt &ParamMisureArt)
{
    const QStringList sql = TestoCercaRDAdaEva(IdProgetto, IdProdotto, IdVariante, RifCommProd, DataConsegnaDa,
                                               DataConsegnaA, FlGesCommProd, ParamMisureArt);
    if (sql.isEmpty())
        return 0;
    TXQuery *q = FDataSet->Query(QStringLiteral("qCheckQta"));
    q->Close();
    q->SetSQL(sql);
    q->Open();
    // The first row is enough, as the statement yields one group at most; an empty result counts
    // as zero.
    const double r = q->Eof() ? 0 : q->Fields().at(0)->AsFloat();
    q->Close();
    return r;
}
