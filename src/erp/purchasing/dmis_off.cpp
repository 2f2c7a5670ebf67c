/*
 * Turns lines of supplier quotations (document type 14) into supplier orders (type 12). For each
 * order the head is created first, then the lines are added one call at a time, and a closing step
 * works out dates, environmental charges, totals, commitments and supplier balances. A definitive
 * head opens a transaction if none is running, and the closing step commits it. Definitive lines
 * also bring the source quotation, and the purchase requisition behind it, up to date; simulated
 * ones leave those alone and take their numbers from a list in memory. The steps share the
 * module's named datasets, so their order and cursor positions matter.
 */
#include "erp/purchasing/dmis_off.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/string_list.h"
#include "base/tdatetime.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/moduli.h"
#include "context/record_ditta.h"
#include "context/righe_documento.h"
#include "context/routine_dataset.h"
#include "context/routine_numeriche.h"
#include "context/servizi_documenti.h"
#include "context/servizi_magazzino.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dataset.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "data/valori_campo.h"
#include "data/xdataset.h"
#include "erp/purchasing/dmis_raf.h"
#include "erp/purchasing/evasione_acquisti.h"
#include "ui/forms/messaggi.h"

#include <QPointer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>
#include <cmath>

namespace
{
// Not an owner: it falls back to null when the module is destroyed, and the destructor clears it
// earlier still.
QPointer<TDMISOff> FDMISOff;

constexpr TGenereDatasetModulo OffLK = TGenereDatasetModulo::Lookup;
constexpr TGenereDatasetModulo OffQY = TGenereDatasetModulo::Query;
constexpr TGenereDatasetModulo OffCT = TGenereDatasetModulo::TabellaClient;
constexpr TGenereDatasetModulo OffCD = TGenereDatasetModulo::DatasetClient;

// The write helpers below go through here, so the dataset must already be in insert or edit state
// when they are used. The read helpers use the shared ...Campo functions instead.
TField *CampoOff(TDataSet *ds, const char *nome)
{
    return ds->FieldByName(QLatin1String(nome));
}
void TestoOff(TDataSet *ds, const char *nome, const QString &v)
{
    CampoOff(ds, nome)->SetAsString(v);
}
void InteroOff(TDataSet *ds, const char *nome, int v)
{
    CampoOff(ds, nome)->SetAsInteger(v);
}
void NumeroOff(TDataSet *ds, const char *nome, double v)
{
    CampoOff(ds, nome)->SetAsFloat(v);
}
void DataOff(TDataSet *ds, const char *nome, TDateTime v)
{
    CampoOff(ds, nome)->SetAsDateTime(v);
}
QString LeggiTestoOff(TDataSet *ds, const char *nome)
{
    return TestoCampo(ds, QLatin1String(nome));
}
int LeggiInteroOff(TDataSet *ds, const char *nome)
{
    return InteroCampo(ds, QLatin1String(nome));
}
double LeggiNumeroOff(TDataSet *ds, const char *nome)
{
    return NumeroCampo(ds, QLatin1String(nome));
}
TDateTime LeggiDataOff(TDataSet *ds, const char *nome)
{
    return DataCampo(ds, QLatin1String(nome));
}

// A missing date is 0, which as a TDateTime would decode to 30 December 1899; the test returns
// year 0 instead, so an undated delivery is not filed under 1899.
int AnnoOff(TDateTime d)
{
    if (d <= 0)
        return 0;
    int a = 0, m = 0, g = 0;
    DecodeDate(d, a, m, g);
    return a;
}

// Same rule as for the year: a missing date gives month 0, not the 12 that decoding 0 would give.
int MeseOff(TDateTime d)
{
    if (d <= 0)
        return 0;
    int a = 0, m = 0, g = 0;
    DecodeDate(d, a, m, g);
    return m;
}

// Reads a flag of configuration "01" of a module; without a company configuration the default
// decides, and that is false unless the caller says otherwise.
bool ConfigFlagOff(const char *modulo, const char *chiave, bool predefinito = false)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QStringLiteral("01"),
                                                   QLatin1String(chiave), predefinito)
                       : predefinito;
}

// Unlike the flag version, the caller names the configuration, as with "05" or "08" below. The
// default is also the answer when no company configuration is loaded, so it must be a value the
// caller can act on.
int ConfigInteroOff(const char *modulo, const char *config, const char *chiave, int predefinito)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QLatin1String(modulo), QLatin1String(config),
                                                   QLatin1String(chiave), predefinito)
                       : predefinito;
}

// Null when the base module does not exist, so callers test the pointer before locating a row.
TXlkTable *LkContestoOff(const char *nome)
{
    return DMIBase ? DMIBase->Lookup(QLatin1String(nome)) : nullptr;
}

// Throws instead of returning null, which lets callers use the reference without a test. Inside
// the head and line steps the exception becomes a message and a false result; in the closing step
// it reaches the caller.
IServiziDocumenti &DocumentiOff()
{
    IServiziDocumenti *docs = ServiziDocumenti();
    if (!docs)
        throw EXError(QStringLiteral("Servizi dei documenti non disponibili"));
    return *docs;
}

// The supplier's row in the company's suppliers lookup; null when the code is empty or unknown.
TXlkTable *FornitoreOff(const QString &idFornitore)
{
    // The result is the shared lookup itself, placed on the supplier, not a copy of the row. It
    // holds good until something else moves that lookup, so read it at once or call this again.
    TXlkTable *lk = LkContestoOff("lkFornitori");
    if (!lk || idFornitore.isEmpty() || !lk->Locate(QStringLiteral("IdConto"), idFornitore, {}))
        return nullptr;
    return lk;
}

// The quotation detail rows read for one quotation line.
void ApriDettagliOfferta(TXQuery *q, int kOffertaT, int kOffertaR)
{
    // The text is rebuilt for each line, so the query must not be holding rows that are still
    // needed. All columns are read because the caller wants both the quantities and the key
    // KDettQta, which links the new detail to its source.
    q->Close();
    q->SetSQL(QStringLiteral(
                  "SELECT * FROM DettQtaDoc WHERE FlTipoDocumento = 14 AND KTestaDoc = %1 AND KRigoDoc = %2")
                  .arg(kOffertaT)
                  .arg(kOffertaR));
    q->Open();
}
} // namespace

const std::vector<TDefDatasetModulo> &DefinizioniDatasetOff()
{
    // qAppo and TRSQAppo have no text: they are work queries, filled at the point of use. In
    // qSelRighe the head's discounts and project get names of their own (Sconto1T,
    // IdProgettoTesta) because R.* already brings the line's Sconto1 and IdProgetto, and the order
    // code reads both sets. Its sorting puts lines with the same supplier, destination, payment,
    // currency and discounts next to each other.
    static const std::vector<TDefDatasetModulo> elenco = {
        {.Nome = "LkFornitoriProvv", .Genere = OffLK, .Tabella = "FornitoriProvv"},
        {.Nome = "LkCausaliOff", .Genere = OffLK, .Tabella = "CausaliOffFor"},
        {.Nome = "lkTestiRichieste", .Genere = OffLK, .Tabella = "RichiesteTestiNote"},
        {.Nome = "lkRichiesteCauseAnn", .Genere = OffLK, .Tabella = "RichiesteCauseAnn"},
        {.Nome = "lkFornitoriOff", .Genere = OffLK, .Tabella = "vFornitoriOff"},
        {.Nome = "lkOfferteForTeste", .Genere = OffLK, .Tabella = "OfferteForTeste"},
        {.Nome = "TRSDettQtaDoc",
         .Genere = OffCT,
         .Tabella = "DettQtaDoc",
         .Chiave = "KDettQta",
         .FiltroVuoto = "FlTipoDocumento = -1"},
        {.Nome = "TRSOrdiniTF",
         .Genere = OffCT,
         .Tabella = "OrdiniForTeste",
         .Chiave = "KOrdiniForT",
         .FiltroVuoto = "KOrdiniForT = -1"},
        {.Nome = "TRSOrdiniRF",
         .Genere = OffCT,
         .Tabella = "OrdiniForRighe",
         .Chiave = "KOrdiniForR",
         .FiltroVuoto = "KOrdiniForR = -1"},
        {.Nome = "TRSOrdiniTotF",
         .Genere = OffCT,
         .Tabella = "OrdiniForTot",
         .Chiave = "KOrdiniForT;TipoRecord;Progressivo",
         .FiltroVuoto = "KOrdiniForT = -1"},
        {.Nome = "TRSProtoDoc",
         .Genere = OffCT,
         .Tabella = "ProtDocumenti",
         .Chiave = "FlTipoDocumento;Anno;Serie",
         .FiltroVuoto = "Anno = -1"},
        {.Nome = "TRSOfferteForTeste",
         .Genere = OffCT,
         .Tabella = "OfferteForTeste",
         .Chiave = "KOfferteForT",
         .FiltroVuoto = "KOfferteForT = -1"},
        {.Nome = "TRSOfferteForRighe",
         .Genere = OffCT,
         .Tabella = "OfferteForRighe",
         .Chiave = "KOfferteForR",
         .FiltroVuoto = "KOfferteForR = -1"},
        {.Nome = "TRSRDATeste",
         .Genere = OffCT,
         .Tabella = "RDATeste",
         .Chiave = "KRDAT",
         .FiltroVuoto = "KRDAT = -1"},
        {.Nome = "TRSRDARighe",
         .Genere = OffCT,
         .Tabella = "RDARighe",
         .Chiave = "KRDAR",
         .FiltroVuoto = "KRDAR = -1"},
        {.Nome = "qAppo", .Genere = OffQY},
        {.Nome = "TRSQAppo", .Genere = OffQY},
        // Its WHERE line is put by each generation.
        {.Nome = "qSelRighe",
         .Genere = OffQY,
         .Sql =
             "SELECT T.IdFornitore, T.IdDestinazione, T.IdPagamento, T.IdEsclusione, T.IdDivisa, "
             "T.IdEsenzione,\n"
             " T.ScontoPagamento, T.Sconto1 AS Sconto1T, T.Sconto2 AS Sconto2T, T.Sconto3 AS Sconto3T, "
             "T.Sconto4 AS Sconto4T, T.Sconto5 AS Sconto5T,\n"
             " T.IdProgetto AS IdProgettoTesta, T.DataDocumento, T.Serie, T.Numero, R.*, F.FlRaggOrdini\n"
             "FROM OfferteForRighe R\n"
             "INNER JOIN OfferteForTeste T ON ( T.KOfferteForT = R.KOfferteForT )\n"
             "INNER JOIN TipiRigoCFG TR ON ( TR.FlTipoDocumento = 14 AND TR.IdCausale = '' AND TR.TipoRigo = "
             "R.TipoRigo AND TR.FlClasseRigo <> 2 AND TR.FlEsportaOrd = 1 )\n"
             "INNER JOIN Fornitori F ON ( F.IdConto = T.IdFornitore )\n"
             "WHERE KOfferteForR = -1\n"
             "ORDER BY T.IdFornitore, T.IdDestinazione, T.IdPagamento, T.IdEsclusione, T.IdDivisa, "
             "T.IdEsenzione, "
             "T.ScontoPagamento, T.Sconto1, T.Sconto2, T.Sconto3, T.Sconto4, T.Sconto5, T.IdProgetto, "
             "T.DataDocumento, T.Serie, T.Numero"},
        {.Nome = "qRigheGen",
         .Genere = OffQY,
         .Sql = "SELECT *\nFROM OrdiniForRighe\nWHERE KOrdiniForT = :KOrdiniForT\n"
                "ORDER BY KOrdiniForT, NumOrdine, KOrdiniForR"},
        {.Nome = "cdsCPConaiDatiDoc",
         .Genere = OffCD,
         .Sql = "SELECT *\nFROM CPConaiDatiDoc\nWHERE FlTipoDocumento = 12 AND KTestaDoc = :KTesta"},
        {.Nome = "cdsRAEDatiDoc",
         .Genere = OffCD,
         .Sql = "SELECT *\nFROM RAEDatiDoc\nWHERE FlTipoDocumento = 12 AND KTestaDoc = :KTesta"},
    };
    return elenco;
}

TDMISOff::TDMISOff(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMISOff"));
    // The lambda resolves the connection when it is called, so the datasets are not tied to the
    // one known at construction.
    FDataSet = std::make_unique<TDatasetModulo>(this, DefinizioniDatasetOff(), [this] { return Database(); });
    FDMISOff = this;
}

TDMISOff::~TDMISOff()
{
    // A module that has been replaced as the current one must not unregister its successor.
    if (FDMISOff == this)
        FDMISOff = nullptr;
    FDataSet.reset();
}

TDMISOff *DMISOff()
{
    return FDMISOff;
}

// Resolved again at each call; a caller that needs one connection for a whole step, as the head
// and closing steps do, keeps the result in a local.
TXDatabase *TDMISOff::Database() const
{
    return DatabaseModulo(FDatabase);
}

// The rules for fulfilment are shared by the purchasing documents; MembroOfferteFor() tells the
// routine to apply them to supplier quotations. QtaOld and QtaSaldoOld are the quantities the
// order line had before, which is why a newly created line passes 0 and 0.
bool TDMISOff::AggiornaRigoOfferta(int TipoOp, int TipoDoc, TDataSet *DsDocR, TDataSet *DsOffR, double QtaOld,
                                   double QtaSaldoOld)
{
    return AggiornaRigoEvasoAcq(MembroOfferteFor(), TipoOp, TipoDoc, 0, DsDocR, DsOffR, QtaOld, QtaSaldoOld);
}

// Lends qAppo to the shared routine, so callers must not keep rows open in that query across this
// call.
bool TDMISOff::AggiornaStatoTestaOfferta(int KOffT, TDataSet *DsOffT, bool FlDocOrigine)
{
    return AggiornaStatoTestaEvasaAcq(MembroOfferteFor(), KOffT, DsOffT, FlDocOrigine,
                                      Datasets().Query(QStringLiteral("qAppo")), nullptr, Database());
}

// Lends TRSDettQtaDoc to the shared routine, so its current row should not be relied on after the
// call.
bool TDMISOff::AggiornaDettaglioRigoOfferta(int TipoOp, int TipoDoc, TDataSet *DsOffR, TDataSet *DsDocR,
                                            TDataSet *DsTDet)
{
    return AggiornaDettaglioEvasoAcq(MembroOfferteFor(), TipoOp, TipoDoc, DsOffR, DsDocR, DsTDet,
                                     Datasets().TabellaClient(QStringLiteral("TRSDettQtaDoc")), Database());
}

// Gives a new row the key, date, supplier and destination of the order. They come from the current
// row of TRSOrdiniTF, not from an argument, so that dataset must be standing on the order being
// built. The closing step passes this as the callback for new charge rows.
void TDMISOff::ImpostaCampiTesta(TDataSet *ds)
{
    TDataSet *testa = Datasets().DataSet(QStringLiteral("TRSOrdiniTF"));
    for (const char *nome :
         {"KOrdiniForT", "DataDocumento", "IdFornitoreTp", "IdFornitore", "IdDestinazione"})
        CopiaCampoDataSet(QLatin1String(nome), QString(), *testa, *ds, false);
}

// --------------------------------------------------------------------------------------- head

bool TDMISOff::CreaTestaOrdineFor(bool FlDefinitivo, TDataSet *tTesta, TDataSet *lkOffT, TDataSet *qRighe,
                                  const QString &IdCausaleORF, bool FlProgettoTesta,
                                  TStringList &NumeriSimulati)
{
    // Builds one order head from the current quotation head in lkOffT and the current line in
    // qRighe, numbers it and saves it. Failures are thrown inside the block and turned into one
    // message and a false result at the end, so a new check here needs just a throw.
    try {
        TXDatabase *db = Database();
        // An open transaction is joined, not nested. Since the closing step commits, a run of
        // several definitive orders gets a new transaction with each head.
        if (FlDefinitivo && !db->InTransaction())
            db->StartTransaction();
        if (!tTesta->Active())
            tTesta->Open();
        tTesta->Append();
        // Copies the quotation head first, so that the assignments below replace what must differ
        // in an order. Moved further down, it would overwrite them.
        CopiaCampiDataSet(*tTesta, *lkOffT, 0, 0, false);

        TestoOff(tTesta, "IdProgetto",
                 FlProgettoTesta ? LeggiTestoOff(qRighe, "IdProgettoTesta") : QString());
        // With NumScontiT at 3, Sconto1 to Sconto3 take the quotation's Sconto1T to Sconto3T, and
        // Sconto4 and Sconto5 are written as 0, so values brought by the copy above do not
        // survive. The clamp keeps the limit within the five fields that exist.
        const int livelli = std::clamp(ApplConfig.NumScontiT, 0, 5);
        for (int i = 1; i <= 5; ++i)
            tTesta->FieldByName(QStringLiteral("Sconto%1").arg(i))
                ->SetAsFloat(i <= livelli ? NumeroCampo(qRighe, QStringLiteral("Sconto%1T").arg(i)) : 0.0);

        // The date kept with the current user, not the system clock. Year, month, number series
        // and document date all derive from this one value, so they cannot disagree around
        // midnight.
        const TDateTime oggi = UtenteCorrente().Data;
        InteroOff(tTesta, "Anno", AnnoOff(oggi));
        DataOff(tTesta, "DataDocumento", oggi);
        DataOff(tTesta, "DataPagamento", oggi);
        InteroOff(tTesta, "IdOperatore", UtenteCorrente().Codice);
        // Provisional: the closing step replaces it with the latest requested date found on the
        // lines.
        DataOff(tTesta, "DataRichiesta", LeggiDataOff(tTesta, "DataConsegna"));

        QString causale = IdCausaleORF;
        // A reason chosen by the caller wins; otherwise the supplier's own default is used. An
        // unknown supplier and one without a default end in the same error, because an order
        // cannot be numbered without a reason.
        if (causale.isEmpty()) {
            const QString fornitore = LeggiTestoOff(tTesta, "IdFornitore");
            TXlkTable *lk = FornitoreOff(fornitore);
            causale = lk ? LeggiTestoOff(lk, "IdCausOrdine") : QString();
            if (causale.isEmpty())
                throw EXError(
                    QStringLiteral("Errore in lettura fornitore <%1>: fornitore non valido o causale ordine "
                                   "non specificata in anagrafica")
                        .arg(fornitore));
        }
        TestoOff(tTesta, "IdCausale", causale);
        InteroOff(tTesta, "FlStato", 0);
        InteroOff(tTesta, "FlStampa", 0);
        InteroOff(tTesta, "Mese", MeseOff(oggi));
        // The reason must exist, since it supplies the series, and the series together with the
        // year selects the number sequence used below.
        TXlkTable *causali = LkContestoOff("lkCausOrdFor");
        if (!causali || !causali->Locate(QStringLiteral("IdCausale"), causale, {}))
            throw EXError(QStringLiteral("Errore in lettura causale ordine <%1>").arg(causale));
        InteroOff(tTesta, "Serie", LeggiInteroOff(causali, "Serie"));
        TestoOff(tTesta, "IdTipoOrdine", LeggiTestoOff(causali, "IdTipoOrdine"));

        if (ModuloAttivo(QStringLiteral("SACQ")))
            ImpostaEsenzioneOrdineFor(tTesta);

        const int anno = LeggiInteroOff(tTesta, "Anno");
        const int serie = LeggiInteroOff(tTesta, "Serie");
        // Key of the simulated counter, one for each year and series, for example "2024.1".
        const QString nomeSimulato = QStringLiteral("%1.%2").arg(anno).arg(serie);
        TDataSet *proto = Datasets().DataSet(QStringLiteral("TRSProtoDoc"));
        // A definitive order starts from 0 and so always asks the protocol. In a simulation the
        // first head of a series finds no entry, gets 0 + 1 = 1 and asks the protocol too; if that
        // gave 57, the next head reads 57 from the list and takes 58 without asking.
        int numero = FlDefinitivo ? 0 : NumeriSimulati.Values(nomeSimulato).toInt() + 1;
        if (numero < 2)
            numero = DocumentiOff().GetProtocolloDoc(proto, 12, anno, serie);
        if (numero < 1)
            throw EXError(QStringLiteral("Errore in lettura protocolli ordini fornitori"));
        InteroOff(tTesta, "Numero", numero);

        // A number another order took meanwhile is skipped; any other refusal is the head's error.
        for (int tentativo = 1;; ++tentativo) {
            try {
                tTesta->Post();
                break;
            } catch (const std::exception &e) {
                // Read back from the row, because earlier rounds may have moved it past the number
                // first assigned.
                const int preso = LeggiInteroOff(tTesta, "Numero");
                // Only the company's heads can hold the number: simulated heads are numbered in memory.
                bool doppio = false;
                if (FlDefinitivo) {
                    // A count on the table tells a taken number from any other refusal without
                    // depending on the wording of the database error.
                    QSqlQuery q =
                        db->Esegui(QStringLiteral("SELECT COUNT( * ) FROM OrdiniForTeste WHERE Anno = %1 "
                                                  "AND Serie = %2 AND Numero = %3")
                                       .arg(anno)
                                       .arg(serie)
                                       .arg(preso));
                    doppio = q.next() && q.value(0).toInt() > 0;
                }
                if (!doppio)
                    throw EXError(QStringLiteral("Errore in salvataggio testa ordine fornitore: ") +
                                  TestoEccezione(e));
                // Stops after 100 refused saves: starting from 57, the last number tried is 156.
                if (tentativo >= 100)
                    throw EXError(QStringLiteral("Errore in salvataggio testa ordine fornitore"));
                // The number can be changed only while the row is still being inserted or edited;
                // if the failed save has left that state, the original error is reported.
                if (tTesta->State() != dsInsert && tTesta->State() != dsEdit)
                    throw EXError(QStringLiteral("Errore in salvataggio testa ordine fornitore: ") +
                                  TestoEccezione(e));
                InteroOff(tTesta, "Numero", preso + 1);
            }
        }

        // The number recorded is the one actually saved, skipped ones included: if 57 was taken
        // and 58 went in, 58 is passed to the protocol. A simulation records it in the caller's
        // list and leaves the protocol unwritten.
        if (FlDefinitivo) {
            if (!DocumentiOff().SetProtocolloDoc(proto, 12, anno, serie, LeggiInteroOff(tTesta, "Numero"), 0,
                                                 LeggiDataOff(tTesta, "DataDocumento"), true))
                throw EXError(QStringLiteral("Errore in aggiornamento protocolli ordini fornitori"));
        } else {
            NumeriSimulati.SetValues(nomeSimulato, QString::number(LeggiInteroOff(tTesta, "Numero")));
        }
        return true;
    } catch (const std::exception &e) {
        // Drops the unsaved head and closes the dataset. A transaction started above is still open
        // at this point, so ending it is left to the caller.
        AnnullaModificheDataSet(tTesta);
        tTesta->Close();
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

void TDMISOff::ImpostaEsenzioneOrdineFor(TDataSet *tTesta)
{
    IServiziDocumenti &docs = DocumentiOff();
    // Comes first because the search for a letter below depends on the exemption code this may
    // write to the head. The head must therefore be in insert state with date and supplier already
    // set.
    docs.ImpostaIdEsenzione(1, tTesta, LeggiDataOff(tTesta, "DataDocumento"), 12);
    // An intent letter is looked for only where the company keeps their history one at a time.
    if (ConfigInteroOff("BBAS", "05", "FlGestioneOF", 2) != 0)
        return;
    // Without a company configuration, or with the history flag off, the head keeps its exemption
    // and no letter is searched for.
    if (!ConfigDitta || !ConfigDitta->GetConfigVar(QStringLiteral("BBAS"), QStringLiteral("05"),
                                                   QStringLiteral("FlStoricoLettIntento"), false))
        return;
    if (ConfigDitta->GetConfigVar(QStringLiteral("BBAS"), QStringLiteral("05"),
                                  QStringLiteral("FlAssegnaMulti"), false))
        return;
    // A letter already on the head, for instance copied from the quotation, is kept.
    if (LeggiInteroOff(tTesta, "KLettera") != 0)
        return;
    IServiziRegistri *registri = ServiziRegistri();
    // A letter is relevant only if the exemption code passes this check; without the registers
    // service it cannot be checked, so the search is skipped.
    if (!registri || !registri->CheckEsenzioneAcquisti(LeggiTestoOff(tTesta, "IdEsenzione")))
        return;
    // The search uses the supplier and the order's own date, not the quotation's. If nothing is
    // found KLettera stays 0 and the order goes on without a letter.
    tLetteraIntento lettera;
    lettera.Inizializza();
    lettera.DataTest = LeggiDataOff(tTesta, "DataDocumento");
    lettera.IdConto = LeggiTestoOff(tTesta, "IdFornitore");
    lettera.IdContoTp = QStringLiteral("FO");
    if (docs.LeggiLettIntento(lettera, true))
        InteroOff(tTesta, "KLettera", lettera.KLettera);
}

// --------------------------------------------------------------------------------------- lines

bool TDMISOff::CreaRigheOrdineFor(bool FlDefinitivo, TDataSet *tRighe, TDataSet *tDettaglio, TDataSet *lkOffT,
                                  TDataSet *tTesta, TDataSet *qRighe, int FlOrdinato, int FlStRifOfferta,
                                  bool FlProgettoTesta, bool FlProgettoRigo, bool FlGesCronologia,
                                  const QString &DescDocumento, int &ContaRighe)
{
    // Adds the current row of qRighe to the order, preceded by a descriptive reference row if
    // asked for. The head must already be saved and current in tTesta, because its key and
    // conditions are read from there. As in the head step, errors are thrown and reported once at
    // the end.
    try {
        IServiziDocumenti &docs = DocumentiOff();
        if (!tRighe->Active())
            tRighe->Open();
        // Ties a row to the order head. It runs after the quotation line has been copied, so the
        // order's date, supplier and destination win over copied values.
        auto daTesta = [tTesta, tRighe] {
            InteroOff(tRighe, "KOrdiniForT", LeggiInteroOff(tTesta, "KOrdiniForT"));
            DataOff(tRighe, "DataDocumento", LeggiDataOff(tTesta, "DataDocumento"));
            TestoOff(tRighe, "IdFornitoreTp", LeggiTestoOff(tTesta, "IdFornitoreTp"));
            TestoOff(tRighe, "IdFornitore", LeggiTestoOff(tTesta, "IdFornitore"));
            InteroOff(tRighe, "IdDestinazione", LeggiInteroOff(tTesta, "IdDestinazione"));
        };

        QString lista;
        const int tipoDescrittivo = TipoRigoDescrittivo(12, QString(), lista);
        QString riferimento;
        // 1 asks for the quotation's number and date, 2 for RifOrdine, 3 for both; other values
        // give no reference row. With 3 the text is DescDocumento, the formatted reference, the
        // date and RifOrdine, separated by spaces.
        if (FlStRifOfferta >= 1 && FlStRifOfferta <= 3) {
            riferimento = DescDocumento + QLatin1Char(' ');
            if (FlStRifOfferta == 1 || FlStRifOfferta == 3) {
                const QString causale = LeggiTestoOff(lkOffT, "IdCausale");
                const int numero = LeggiInteroOff(lkOffT, "Numero");
                QString data;
                const TDateTime d = LeggiDataOff(lkOffT, "DataDocumento");
                // An undated quotation leaves the date part empty instead of printing a day of
                // 1899.
                if (d > 0)
                    data = FormatDateTime(QStringLiteral("dd/mm/yyyy"), d);
                riferimento +=
                    ImpostaRiferimentoDoc(14, causale, LeggiInteroOff(lkOffT, "Anno"),
                                          LeggiInteroOff(lkOffT, "Serie"), numero,
                                          causale + QLatin1Char('-') + QString::number(numero), true) +
                    QLatin1Char(' ') + data;
            }
            if (FlStRifOfferta == 2 || FlStRifOfferta == 3)
                riferimento += QLatin1Char(' ') + LeggiTestoOff(lkOffT, "RifOrdine");
        }
        // For values 1 to 3 the text holds at least a space, so this test comes down to whether a
        // reference was asked for. The row is repeated at each call that asks, so the caller
        // decides which lines get one.
        if (!riferimento.isEmpty()) {
            tRighe->Append();
            daTesta();
            InteroOff(tRighe, "NumOrdine", ContaRighe * 1024);
            ++ContaRighe;
            InteroOff(tRighe, "TipoRigo", tipoDescrittivo);
            docs.AssegnaRiferimentoARigoDocumento(12, tRighe, riferimento);
            tRighe->Post();
        }

        tRighe->Append();
        // Brings over the whole quotation line; what follows corrects the fields that mean
        // something different on an order.
        CopiaCampiDataSet(*tRighe, *qRighe, 0, 0, false);
        daTesta();
        InteroOff(tRighe, "NumOrdine", ContaRighe * 1024);
        ++ContaRighe;
        InteroOff(tRighe, "FlOrdinato", FlOrdinato);
        const TDateTime consegna = LeggiDataOff(qRighe, "DataConsegna");
        DataOff(tRighe, "DataRichiesta", consegna);
        // The link back to the quotation line this order line comes from.
        InteroOff(tRighe, "KOffertaR", LeggiInteroOff(qRighe, "KOfferteForR"));
        TestoOff(tRighe, "NoteVarie", QString());
        InteroOff(tRighe, "FlSaldoRigo", 1);
        // A new line has delivered nothing yet, so quantities and amounts already fulfilled, which
        // belong to the quotation line, start again from zero.
        for (const char *nome : {"QuantitaSal", "QuantitaSpe", "ImportoSpedito", "ControvSpedito"})
            NumeroOff(tRighe, nome, 0);
        InteroOff(tRighe, "FlStato", 0);
        InteroOff(tRighe, "AnnoConsegna", AnnoOff(consegna));
        InteroOff(tRighe, "MeseConsegna", MeseOff(consegna));

        // Three outcomes: the head's project on the line, the quotation line's own project left as
        // copied, or none. The head option wins if both flags are set.
        if (FlProgettoTesta)
            TestoOff(tRighe, "IdProgetto", LeggiTestoOff(tTesta, "IdProgetto"));
        else if (!FlProgettoRigo)
            TestoOff(tRighe, "IdProgetto", QString());

        const QString prodotto = LeggiTestoOff(tRighe, "IdProdotto");
        const int tipoRigo = LeggiInteroOff(tRighe, "TipoRigo");
        TXlkTable *articoli = LkContestoOff("lkArticoli");
        // Remembered in trovato because the item's VAT, cost type, packaging and detail settings
        // can be read only when the lookup is really standing on this product. A line without a
        // product code counts as not found.
        const bool trovato =
            articoli && !prodotto.isEmpty() && articoli->Locate(QStringLiteral("IdProdotto"), prodotto, {});
        if (trovato) {
            TestoOff(
                tRighe, "IdIva",
                docs.AssegnaCodiceIva(docs.GetIdIvaRigoDoc(12, tipoRigo, tTesta, articoli, prodotto, false),
                                      tipoRigo, 12));
            TestoOff(tRighe, "IdTipoCosto", LeggiTestoOff(articoli, "IdTipoCosto"));
        } else {
            // Without an item the VAT code is worked out from the head and the row type alone, and
            // the user's default cost type fills in only where the quotation line had none.
            TestoOff(tRighe, "IdIva",
                     docs.AssegnaCodiceIva(
                         docs.GetIdIvaRigoDoc(12, tipoRigo, tTesta, nullptr, prodotto, false), tipoRigo, 12));
            if (LeggiTestoOff(tRighe, "IdTipoCosto").isEmpty())
                TestoOff(tRighe, "IdTipoCosto", LeggiDefaultUtente(QStringLiteral("IdTipoCosto")));
        }

        // Must come before the location test further down, which reads the warehouse from the row.
        if (ApplConfig.FlTipoMagazzini == 2)
            InteroOff(tRighe, "IdMagazzino", 0);
        if (LeggiTestoOff(tRighe, "DsCodProdotto").isEmpty())
            TestoOff(tRighe, "DsCodProdotto", prodotto);
        docs.ImpostaContiRigoDoc(12, tTesta, tRighe);

        // Gathers what the value calculation needs: quantity, price and line discounts from the
        // new row; head discounts, payment discount, currency, exchange rate and date from the
        // order head. The amounts copied from the quotation are then replaced by the results,
        // since the order's conditions may differ.
        TKRigoDoc r;
        r.Quantita = LeggiNumeroOff(tRighe, "QuantitaOrd");
        r.Prezzo = LeggiNumeroOff(tRighe, "Prezzo");
        double *scontiR[] = {&r.Sconto1R, &r.Sconto2R, &r.Sconto3R, &r.Sconto4R, &r.Sconto5R};
        double *scontiT[] = {&r.Sconto1T, &r.Sconto2T, &r.Sconto3T, &r.Sconto4T, &r.Sconto5T};
        for (int i = 0; i < 5; ++i) {
            // Both discount sets use the same field names and differ only by dataset: at i = 0,
            // Sconto1 is read from the line into Sconto1R and from the head into Sconto1T. Levels
            // beyond the configured number were already zeroed when the head was made.
            const QString nome = QStringLiteral("Sconto%1").arg(i + 1);
            *scontiR[i] = NumeroCampo(tRighe, nome);
            *scontiT[i] = NumeroCampo(tTesta, nome);
        }
        r.ScontoPag = LeggiNumeroOff(tTesta, "ScontoPagamento");
        r.IdDivisa = LeggiTestoOff(tTesta, "IdDivisa");
        r.Cambio = LeggiNumeroOff(tTesta, "Cambio");
        r.Data = LeggiDataOff(tTesta, "DataDocumento");
        r.FlTipoDocumento = 12;
        r.KTesta = LeggiInteroOff(tRighe, "KOrdiniForT");
        r.KRigo = LeggiInteroOff(tRighe, "KOrdiniForR");
        r.IdProdotto = prodotto;
        r.lkDivise = DMIBase ? DMIBase->DataSet(QStringLiteral("lkDivise")) : nullptr;
        r.DecPrezzo = -1;
        r.DecValore = -1;
        // The position in this list is the calculation mode: mode 1 fills ImportoLordo, mode 6
        // ControvaloreNN. Reordering the names would store correct figures in the wrong fields.
        const char *valori[] = {"ImportoLordo",  "ImportoNetto",  "ImportoNN",
                                "ControvaloreL", "ControvaloreN", "ControvaloreNN"};
        for (int modo = 1; modo <= 6; ++modo)
            NumeroOff(tRighe, valori[modo - 1],
                      CalcolaValoreRigoDoc(r, modo, false, QString(), false, false, false, false));

        // Cleared first, so packaging data copied from the quotation does not stay on a line that
        // fails one of the conditions below.
        NumeroOff(tRighe, "PesoConai", 0);
        TestoOff(tRighe, "IdTipoImballaggio", QString());
        InteroOff(tRighe, "FlTipoCostituzione", 0);

        if (trovato) {
            const QString fornitore = LeggiTestoOff(tTesta, "IdFornitore");
            // Packaging data is taken from the item only if the feature is on for supplier orders,
            // the supplier is known and not excluded, and the item itself is subject to it.
            if (ConfigFlagOff("SCON", "FlGesConaiSORF")) {
                TXlkTable *lkFor = FornitoreOff(fornitore);
                if (lkFor && LeggiInteroOff(lkFor, "FlEsclusioneConai") == 0 &&
                    LeggiInteroOff(articoli, "FlGesConai") == 1)
                    for (const char *nome : {"PesoConai", "IdTipoImballaggio", "FlTipoCostituzione"})
                        CopiaCampoDataSet(QLatin1String(nome), QString(), *articoli, *tRighe, false);
            }
            // Detail rows are copied only for items kept by lot or by variant, or whose stock
            // location calls for them; the location test runs only when the first two say no.
            bool copia =
                LeggiInteroOff(articoli, "FlGesLotti") == 1 || LeggiInteroOff(articoli, "FlGesVarianti") == 1;
            if (!copia)
                copia = TestUbicazione(prodotto, LeggiInteroOff(tRighe, "IdMagazzino"),
                                       LeggiInteroOff(articoli, "FlGesGruppi"));
            if (copia) {
                TXQuery *dettagli = Datasets().Query(QStringLiteral("TRSQAppo"));
                ApriDettagliOfferta(dettagli, LeggiInteroOff(qRighe, "KOfferteForT"),
                                    LeggiInteroOff(qRighe, "KOfferteForR"));
                if (!tDettaglio->Active())
                    tDettaglio->Open();
                const int decQ = Formati().GetDecimali(fnQuantita);
                // Each quotation detail becomes an order detail tied to the new line. The line has
                // not been saved yet, so its key must already be present while the row is in
                // insert state.
                for (; !dettagli->Eof(); dettagli->Next()) {
                    tDettaglio->Append();
                    InteroOff(tDettaglio, "FlTipoDocumento", 12);
                    InteroOff(tDettaglio, "KTestaDoc", LeggiInteroOff(tRighe, "KOrdiniForT"));
                    InteroOff(tDettaglio, "KRigoDoc", LeggiInteroOff(tRighe, "KOrdiniForR"));
                    for (const char *nome : {"IdVariante", "Gruppo", "IdLotto", "IdDimensioneD"})
                        TestoOff(tDettaglio, nome, LeggiTestoOff(dettagli, nome));
                    for (const char *nome : {"Quantita", "Quantita2", "Prezzo"})
                        NumeroOff(tDettaglio, nome, LeggiNumeroOff(dettagli, nome));
                    const int kDett = LeggiInteroOff(dettagli, "KDettQta");
                    // Points the new detail at the one it fulfils.
                    InteroOff(tDettaglio, "KDettDocEva", kDett);
                    tDettaglio->Post();
                    // The locate leaves the new detail and moves to the quotation's own row in the
                    // same table. With Quantita 10, QuantitaSaldo 4 and both counters at 0, that
                    // row ends with QuantitaSpe 10 and QuantitaSal 4. Rounding to the quantity
                    // decimals keeps repeated additions from drifting. Simulations skip this, so
                    // the quotation stays as it was.
                    if (FlDefinitivo && tDettaglio->Locate(QStringLiteral("KDettQta"), kDett, {})) {
                        tDettaglio->Edit();
                        NumeroOff(tDettaglio, "QuantitaSpe",
                                  Arrotonda(decQ, LeggiNumeroOff(tDettaglio, "QuantitaSpe") +
                                                      LeggiNumeroOff(dettagli, "Quantita")));
                        NumeroOff(tDettaglio, "QuantitaSal",
                                  Arrotonda(decQ, LeggiNumeroOff(tDettaglio, "QuantitaSal") +
                                                      LeggiNumeroOff(dettagli, "QuantitaSaldo")));
                        tDettaglio->Post();
                    }
                }
                // TRSQAppo is lent to the totals calculation in the closing step, so it is not
                // left open on these rows.
                dettagli->Close();
            }
        }
        tRighe->Post();

        // From here on the source documents change, after the order line is saved. The quotation
        // line is updated before the state of its head, so that the head is judged with the new
        // quantities in place.
        if (FlDefinitivo) {
            TDataSet *righeOff = Datasets().DataSet(QStringLiteral("TRSOfferteForRighe"));
            if (!AggiornaRigoOfferta(2, 12, tRighe, righeOff, 0, 0))
                throw EXError(QStringLiteral("Errore in aggiornamento righe richiesta di offerta"));
            if (!AggiornaStatoTestaOfferta(LeggiInteroOff(qRighe, "KOfferteForT"),
                                           Datasets().DataSet(QStringLiteral("TRSOfferteForTeste")), false))
                throw EXError(QStringLiteral("Errore in aggiornamento stato testa richiesta"));

            const int kRichiesta = LeggiInteroOff(tRighe, "KRDARifR");
            TDataSet *righeRda = Datasets().DataSet(QStringLiteral("TRSRDARighe"));
            // A key of 0 means that no purchase requisition stands behind the line. A key that is
            // no longer found is passed over without an error, and the requisitions module is
            // demanded only when there is a row to update.
            if (kRichiesta != 0) {
                if (!righeRda->Active())
                    righeRda->Open();
                if (righeRda->Locate(QStringLiteral("KRDAR"), kRichiesta, {})) {
                    TDMISRaf *raf = DMISRaf();
                    if (!raf)
                        throw EXError(QStringLiteral("Modulo delle richieste di acquisto non disponibile"));
                    // The order runs from the inside out: quantities of the requisition line, its
                    // detail, its state, the optional history entry, and last the state of the
                    // head. The first failure stops the chain and makes the whole line fail.
                    if (!raf->AggiornaRigoRichiesta(2, 12, tRighe, righeRda,
                                                    LeggiNumeroOff(tRighe, "QuantitaOrd"), 0))
                        throw EXError(QStringLiteral("Errore in aggiornamento righe richiesta"));
                    if (!raf->AggiornaDettaglioRigoRichiesta(0, 12, righeRda, tRighe, nullptr))
                        throw EXError(QStringLiteral("Errore in aggiornamento dettaglio righe richieste"));
                    if (!raf->AggiornaStatoRigo(12, 4, tRighe, righeRda))
                        throw EXError(
                            QStringLiteral("Errore in aggiornamento stato righe richiesta di acquisto"));
                    if (FlGesCronologia && !raf->GesCronologia(12, 4, tRighe, righeRda, tTesta))
                        throw EXError(
                            QStringLiteral("Errore in aggiornamento cronologia richiesta di acquisto"));
                    if (!raf->AggiornaStatoTestaRichiesta(LeggiInteroOff(righeRda, "KRDAT"),
                                                          Datasets().DataSet(QStringLiteral("TRSRDATeste")),
                                                          false))
                        throw EXError(
                            QStringLiteral("Errore in aggiornamento stato testa richiesta di acquisto"));
                }
            }
        }
        return true;
    } catch (const std::exception &e) {
        // Rows already saved are not undone here; after a false result the caller has to abandon
        // the order and end the transaction.
        MostraMessaggio(TestoEccezione(e), mtWarning, mbOK);
        return false;
    }
}

// --------------------------------------------------------------------------------------- closing

bool TDMISOff::CreaChiusuraOrdineFor(TDataSet *tTesta)
{
    // Runs once, after the last line of the order. Most failures are thrown to the caller instead
    // of being shown here, unlike the head and line steps; just the supplier balance update
    // reports a message and returns false. The steps build on one another: dates, charges, totals,
    // commitments, balances, commit.
    TXDatabase *db = Database();
    IServiziDocumenti &docs = DocumentiOff();
    const int kOrdine = LeggiInteroOff(tTesta, "KOrdiniForT");
    if (tTesta->State() != dsEdit && tTesta->State() != dsInsert)
        tTesta->Edit();
    {
        // Asks the table and not the dataset, so the lines must already be stored. Lines due on 10
        // and 20 March give the head 20 March; if no line has a date, MAX is null and the head
        // gets 0.
        QSqlQuery q = db->Esegui(
            QStringLiteral(
                "SELECT MAX( DataRichiesta ), MAX( DataConsegna ) FROM OrdiniForRighe WHERE KOrdiniForT = %1")
                .arg(kOrdine));
        TDateTime richiesta = 0, consegna = 0;
        if (q.next()) {
            // Servers may return the aggregate as text instead of a date. A text such as
            // "2024-03-20 00:00:00" gets a T in place of the space, so that it parses as ISO; null
            // or unreadable values become 0.
            auto data = [](const QVariant &v) -> TDateTime {
                if (v.isNull())
                    return 0;
                QDateTime t = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime() : QDateTime();
                if (!t.isValid())
                    t = QDateTime::fromString(v.toString().replace(QLatin1Char(' '), QLatin1Char('T')),
                                              Qt::ISODate);
                return t.isValid() ? DataDaQDateTime(t) : 0;
            };
            richiesta = data(q.value(0));
            consegna = data(q.value(1));
        }
        DataOff(tTesta, "DataRichiesta", richiesta);
        DataOff(tTesta, "DataConsegna", consegna);
    }
    // Saved before the charges and totals, which receive this head and work on its current values.
    tTesta->Post();

    // A private copy of the formats, because the decimals of the order's currency are written into
    // it and must not change those used by the rest of the program.
    TKFormati formati;
    formati.Assegna(Formati());
    int decValore = 2, decPrezzo = 6;
    TDataSet *divise = DMIBase ? DMIBase->DataSet(QStringLiteral("lkDivise")) : nullptr;
    if (!divise || !LeggiDecimaliDivisa(*divise, LeggiTestoOff(tTesta, "IdDivisa"), decValore, decPrezzo)) {
        // Set again because the failed read may have altered the two variables it was given.
        decValore = 2;
        decPrezzo = 6;
    }
    ImpostaFormatiDivisa(&formati, decValore, decPrezzo);

    TXQuery *righe = Datasets().Query(QStringLiteral("qRigheGen"));
    // Used again after each step that may add rows to the order: an open query does not show rows
    // stored later.
    auto apriRighe = [righe, kOrdine] {
        righe->Close();
        righe->ParamByName(QStringLiteral("KOrdiniForT"))->SetAsInteger(kOrdine);
        righe->Open();
    };
    apriRighe();
    TDataSet *righeOrdine = Datasets().DataSet(QStringLiteral("TRSOrdiniRF"));
    auto nuovaTassa = [this](TDataSet *ds) { ImpostaCampiTesta(ds); };
    TXlkTable *fornitore = FornitoreOff(LeggiTestoOff(tTesta, "IdFornitore"));

    // Needs the feature switched on, a known supplier who is not excluded, and at least one line
    // to compute on.
    if (ConfigFlagOff("SCON", "FlGesConaiSORF") && fornitore &&
        LeggiInteroOff(fornitore, "FlEsclusioneConai") == 0 && !righe->Eof()) {
        TXClientDataSet *dati = Datasets().DatasetClient(QStringLiteral("cdsCPConaiDatiDoc"));
        // Closed before the parameter changes, so that the dataset is read again for this order
        // and keeps nothing from the previous one.
        dati->Close();
        dati->Params().ParamByName(QStringLiteral("KTesta")).SetAsInteger(kOrdine);
        dati->Open();
        if (!docs.CONAIGestione(true, 12, tTesta, righe, dati, righeOrdine, &formati, {}, {}, {}, nuovaTassa))
            throw EXError(QStringLiteral("Errore in creazione righe tasse CONAI"));
        // ApplyUpdates returns the number of rows refused, and 0 as its argument tolerates none.
        // The catch gives the same message whether rows were refused or the call itself threw.
        try {
            if (dati->ApplyUpdates(0) > 0)
                throw EXError(QStringLiteral("Errore in salvataggio riferimenti CONAI"));
        } catch (const std::exception &) {
            throw EXError(QStringLiteral("Errore in salvataggio riferimenti CONAI"));
        }
        // The charges may have added rows to the order, and both the next block and the totals
        // must see them.
        apriRighe();
    }
    // Located again because the lookup is shared and the work above may have moved it to another
    // supplier.
    fornitore = FornitoreOff(LeggiTestoOff(tTesta, "IdFornitore"));
    // Same pattern as the CONAI block, with its own configuration, supplier flag and reference
    // table. It starts from the rows just read again, CONAI charges included.
    if (ConfigInteroOff("BBAS", "08", "FlGesRaeSORF", 0) != 0 && fornitore &&
        LeggiInteroOff(fornitore, "FlGesRae") == 1 && !righe->Eof()) {
        TXClientDataSet *dati = Datasets().DatasetClient(QStringLiteral("cdsRAEDatiDoc"));
        dati->Close();
        dati->Params().ParamByName(QStringLiteral("KTesta")).SetAsInteger(kOrdine);
        dati->Open();
        if (!docs.RAEGestioneTasse(true, 12, tTesta, righe, dati, righeOrdine, {}, {}, {}, nuovaTassa))
            throw EXError(QStringLiteral("Errore in creazione righe tasse RAEE"));
        try {
            if (dati->ApplyUpdates(0) > 0)
                throw EXError(QStringLiteral("Errore in salvataggio riferimenti RAEE"));
        } catch (const std::exception &) {
            throw EXError(QStringLiteral("Errore in salvataggio riferimenti RAEE"));
        }
        apriRighe();
    }

    // Comes after both charge blocks so that their rows enter the totals. TRSQAppo is handed over
    // as a work query and must be free by now.
    TXParam_TotaliDocs p;
    p.FlTipoDocumento = 12;
    p.DST = tTesta;
    p.DSR = righe;
    p.DSTotali = Datasets().DataSet(QStringLiteral("TRSOrdiniTotF"));
    p.QAppo = Datasets().Query(QStringLiteral("TRSQAppo"));
    p.TipoOperazione = 0;
    p.FlScadenzeVariabili = false;
    docs.CalcolaTotaliDocs(p, false);
    righe->Close();

    // Commitments are updated if the warehouse service is present; an installation without it goes
    // on, but a failed update stops the closing before the commit.
    if (IServiziMagazzino *mag = ServiziMagazzino())
        if (!mag->AggiornaMovImpegno(12, kOrdine, -1))
            throw EXError(QStringLiteral("Errore in aggiornamento movimenti impegno"));

    IServiziRegistri *registri = ServiziRegistri();
    if (registri && !registri->AggiornaSaldiCF(LeggiTestoOff(tTesta, "IdFornitoreTp"),
                                               LeggiTestoOff(tTesta, "IdFornitore"), 12)) {
        // Leaves without committing, so a transaction that is open stays open and the caller has
        // to end it.
        MostraMessaggio(QStringLiteral("Errore in aggiornamento progressivi fornitore"), mtWarning, mbOK);
        return false;
    }
    // Makes the order and the updates to its source documents permanent together. Nothing that can
    // still fail should be added after this point.
    if (db->InTransaction())
        db->Commit();
    return true;
}
