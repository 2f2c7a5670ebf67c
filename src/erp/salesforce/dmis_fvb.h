#pragma once
// The sales-force import module (the suite's "DMISFvb"): what the agents' mobile devices recorded
// (customers, documents, collected payments, vehicle inventories) arrives in the FVTMP staging
// tables, one row set per device code; the module brings those rows into the company's own tables.
// Its operations are the module's interface, replaceable by a class registered under "TDMISFvb".

#include "context/dataset_modulo.h"
#include "data/tipi_database.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDataSet;
class TXCustomClientDataSet;
class TXDatabase;
class TXQuery;

// What the declared fields of the staged customers are for: the device's own keys, the registry
// fields of the customer or destination, the sales-force fields of FVClienti.
enum class TUsoCampoClienteFvb { ChiaveDispositivo = -1, Anagrafica = 0, ForzaVendita = 1 };

struct TCampoClienteFvb {
    const char *Nome = "";
    int Lunghezza = 0; // text length; 0 a number, -1 a memo
    TUsoCampoClienteFvb Uso = TUsoCampoClienteFvb::Anagrafica;
};

// The settings the imports read, with their defaults when a company has not set them.
struct TImpostazioniFvb {
    // SFVB 01
    QString IdMastro;
    int IdTipoTrasporto = 0;
    bool FlCreaDestinazione = false;
    bool FlVariaPrezzi = false;
    bool FlVariaSconti = false;
    int FlDocAbituale = 0;
    QString IdCausaleDDT;
    QString IdCausaleFAT;
    QString IdDivisa;
    double MaxAbbuono = 0;
    QString IdTipoRicavo;
    QString IdContoRicavo;
    int TipoRigoResoScarto = 0;
    QString IdCausaleRegInc;
    // SFVT 01 (van sales)
    int IdMagazzinoVendita = 0;
    int IdMagazzinoScarti = 0;
    bool FlUsaNumDocVendita = true;
    bool FlImportaNoteFATVendita = true;
    // SFVR 01 (order collection)
    int IdMagazzinoOrdini = 0;
    bool FlUsaNumDocOrdini = true;
    bool FlIImportaNoteDDTOrdini = false;
    bool FlImportaNoteFATOrdini = false;
    // SLOT 01, BPRA 01, BBAS 00, BBAS 04, SPAR 01
    QString IdLottoBase;
    bool FlAgentiRigo = false;
    bool FlProvvRigo = false;
    bool FlNormativaArt62 = false;
    int NumCopieBolla = 0;
    int NumCopieOrdCli = 0;
    int NumCopieFattura = 0;
    int NumCopiePacking = 0;
    int NumCopieOffCli = 0;
    QString IdCausaleProFormaPref;
    int NumCopieProFormaPref = 0;
};

// The settings of the company in force (the defaults without one).
TImpostazioniFvb LeggiImpostazioniFvb();

class TDMISFvb : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMISFvb(QObject *owner = nullptr);
    ~TDMISFvb() override;

    // The company connection: the one given (the tests'), else the company's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    // The module's datasets by name, the collections' error report among them.
    TDataSet *DataSetModulo(const QString &nome);
    TDatasetModulo &Datasets() { return *FDataSet; }

    // Imports everything the device of the agent staged: customers, documents, collections, always
    // all three and in that order, each through its virtual operation; true only when all three
    // were. An error while an import opens its staged rows reaches the caller and ends the run.
    virtual bool EseguiImportazione(const QString &IdDispositivo, const QString &IdAgente);
    // Each imports one kind of staged rows, alone or from the driver; false after its message.
    virtual bool EseguiImportazioneClienti(const QString &IdDispositivo, const QString &IdAgente);
    virtual bool EseguiImportazioneDocumenti(const QString &IdDispositivo, const QString &IdAgente);
    virtual bool EseguiImportazioneIncassi(const QString &IdDispositivo, const QString &IdAgente);

    // --- documents, inventories and the staging clean-up
    // The key of the delivery note (TipoDocumento 0) or invoice (1) generated from the device
    // document of Riga (its customer, device type and number, date); Riga's KRigo when none.
    virtual int CercaDocumentoGenerato(int TipoDocumento, TDataSet *Riga);
    // The vehicle inventory of the device head Testa stands on, in a transaction of its own; false
    // after its message. Descrizione is the device reference the messages name.
    virtual bool GeneraInventario(const QString &IdDispositivo, const QString &IdAgente, TDataSet *Testa,
                                  const QString &Descrizione);
    // Deletes the staging rows of one device document, inside the caller's transaction; errors
    // reach the caller.
    virtual void EliminaDocumentoTemporaneo(const QString &IdDispositivo, int KDocumentoT);

    // --- the customers import (fvb_clienti.cpp)
    // Handlers of the import's client tables, bound at creation: a new customer's defaults from the
    // settings, the ledger and the nation; the user's payment before an empty one is posted; a new
    // destination dated the working day; a new customer's sales-force defaults.
    void TRSClientiNewRecord(TDataSet *DataSet);
    void TRSClientiBeforePost(TDataSet *DataSet);
    void TRSDestinazioniNewRecord(TDataSet *DataSet);
    void TRSFVClientiNewRecord(TDataSet *DataSet);
    // The active customer (IdStato below 10) created last that has these values; empty when none.
    QString CercaClientePartitaIva(const QString &IdIso, const QString &PartitaIva);
    QString CercaClienteCodiceFiscale(const QString &CodiceFiscale);
    QString CercaClienteRagioneSociale(const QString &RagioneSociale, const QString &DatiAggiuntivi,
                                       const QString &Indirizzo, const QString &Localita);
    // The next number of the customers' counter "Clienti_CP" (made at 0 when missing), not reserved;
    // the counter raised to Valore, never lowered.
    qint64 LeggiContatoreClienti();
    void ScriviContatoreClienti(qint64 Valore);
    // The staged customer of cdsClienti's current row matched the existing customer Codice: its
    // sales-force row takes the device's identifier, and the device's staged documents of the
    // provisional customer move to Codice.
    void AssegnaDocumentiClienteEsistente(const QString &Codice);

    // --- the collections import (fvb_incassi.cpp)
    // A payment on a delivery note raises its deposit (a small remainder written off when the note
    // has none yet), recomputes its totals and the customer's balances; Testa stands on the note,
    // Incasso on the payment. False after its warning, the head left in edit for the run to undo.
    virtual bool AggiornaIncassoDdt(const QString &Descrizione, TDataSet *Testa, TDataSet *Incasso);
    // The same on an invoice, which keeps no deposit date.
    virtual bool AggiornaIncassoFattura(const QString &Descrizione, TDataSet *Testa, TDataSet *Incasso);
    // A payment on an open instalment: the collection row, and a write-off row for a residue up to
    // SFVB MaxAbbuono, written into Scadenze with the instalment's state; their keys are appended to
    // Chiavi in the order written. False after its warning.
    virtual bool GeneraIncassoScadenza(const QString &Descrizione, TDataSet *Incasso, QStringList &Chiavi);
    // A payment that cannot be applied goes to the run's error report; Testa (may be null) is the
    // document it named.
    virtual void SegnalaErroreIncasso(TDataSet *Testa, TDataSet *Incasso, const QString &Errore);
    // The kind of document a staged payment names, as the report and the messages write it.
    void cdsIncassiCalcFields(TDataSet *DataSet);
    // The error report of the last collections run, in memory (its columns declared, never read
    // from the database).
    TDataSet *cdsIncassiStampa() const;

    // --- the posting of collected payments (fvb_incassi_contabili.cpp)
    // Posts the collection and write-off rows of Scadenze whose keys are Chiavi (as the collections
    // import wrote them) to the journal: one entry per collection date. Runs inside the caller's
    // transaction on the company connection and opens none; the caller has opened TRSMovContabiliT,
    // TRSMovContabili, TRSProtContabili and TRSContiSaldi. False after its message: the caller rolls
    // back, nothing is undone here. An empty list is true with nothing done.
    virtual bool ContabilizzaIncassi(const QString &IdDispositivo, const QString &IdAgente,
                                     const QStringList &Chiavi);
    // Handlers of TRSMovContabili, bound at creation: the note loses its first line equal to the
    // line's second description; the posted line reaches ContiSaldi of its competence year.
    void TRSMovContabiliBeforePost(TDataSet *DataSet);
    void TRSMovContabiliAfterPost(TDataSet *DataSet);

private:
    void CollegaEventiClienti();
    void CollegaEventiIncassi();
    // The staged payments' calculated field and the error report's columns.
    void PreparaIncassi();
    // The code of a new customer of the staged row; numero: the counter's number under automatic
    // coding.
    QString CodiceNuovoCliente(TDataSet &staged, bool automatico, qint64 &numero);
    // The company context's scratch query when it is on this module's connection, else our own.
    TXQuery *QueryContatori();

    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
    std::unique_ptr<TXCustomClientDataSet> FIncassiStampa;
    std::unique_ptr<TXQuery> FQContatori;
};

// The module made at start-up; null before and after.
TDMISFvb *DMISFvb();

// The table of the module's datasets.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetFvb();
// The declared fields of the staged customers (cdsClienti), in their order.
const std::vector<TCampoClienteFvb> &CampiClientiFvb();

// --- documents import: the statements that differ by server
// The batch details of a device's rows: on SQL Server the batch with its variable as written, on
// the embedded company the same SELECT with the parameter in each place of the variable.
QString TestoDettagliDocumentiFvb(TTipoDataBase tipo);
// The three deletions of a device document's staging rows, in their order.
QStringList IstruzioniEliminaDocumentoFvb(TTipoDataBase tipo, const QString &IdDispositivo, int KDocumentoT);

// --- collections import: the report and the staging deletions
// The lines of the collections' error report as the run shows them, header and footer included;
// none when the report is empty.
QStringList RigheStampaIncassiFvb(TDataSet &stampa);
// The deletion of one staged payment and of the staged payment documents of a run (keys as the
// integers they are, the device code as an N-literal).
QString IstruzioneEliminaIncassoFvb(const QString &IdDispositivo, int KIncasso);
QString IstruzioneEliminaDocumentiIncassoFvb(const QString &IdDispositivo, const QList<int> &KIncassoDoc);

// Copies one field of the current record of origine into the current record of destinazione (an
// empty nomeDestinazione: the same name) when the target exists and is still empty for its type:
// a text empty, an integer 0, a date 0 or before, anything else null. The row version is never
// copied; a copy that fails leaves the target as it was.
void CopiaCampoSeVuoto(const QString &nomeOrigine, const QString &nomeDestinazione, TDataSet &origine,
                       TDataSet &destinazione);
// Drops the time of day of the date-time and time-stamp fields of the current record.
void TroncaDate(TDataSet &tabella);
// The text padded with blanks to larghezza characters, in front when aDestra; never cut.
QString AllineaTesto(const QString &testo, int larghezza, bool aDestra);
