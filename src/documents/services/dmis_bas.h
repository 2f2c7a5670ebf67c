#pragma once
// The document-services module (the suite's "DMISBas"): the rules a document module calls while a
// document is edited or generated. It holds no document of its own: every operation works on the
// datasets, keys and values its caller passes and reads the company through the module's own
// datasets. Every operation is virtual, so that a class registered under "TDMISBas" replaces any of
// them. The process-wide instance is made at start-up in the documents group and installs itself as
// IServiziDocumenti while it exists.

#include "base/tdatetime.h"
#include "context/dataset_modulo.h"
#include "context/record_condivisi.h"
#include "context/righe_documento.h"
#include "context/servizi_documenti.h"
#include "documents/services/righe_generate.h"
#include "documents/services/spese_doc.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <memory>

class TDataSet;
class TKFormati;
class TXDatabase;
class TXTable;
class TXSQLDataSet;
class TXQuery;

// A free delivery address of a document, kept in the head's ConsegnaMerce text.
struct tConsegnaMerce {
    QString RagioneSociale;
    QString DatiAggiuntivi;
    QString Indirizzo;
    QString Nazione;
    QString IdCAP;
    QString Localita;
    QString IdProvincia;
    QString Indirizzo2;

    void Inizializza() { *this = tConsegnaMerce(); }
};

class TDMISBas : public TXDataModule, public IServiziDocumenti {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMISBas(QObject *owner = nullptr);
    ~TDMISBas() override;

    // Bound to the company connection on first use, opened when it is not.
    TXlkTable *LkVarianti() override;
    // The process's totals engine.
    bool CalcolaTotaliDocs(TXParam_TotaliDocs &Param, bool Flag) override;
    int ImpostaScadenzario(TDataSet *Dataset, TXParam_TotaliDocs &Param) override;
    // The document generator's single instance.
    IGeneraDocumenti *GeneraDocumentiInstance() override;
    // The sales module's lkBolleCliTot (0) or lkFattureCliTot (1), opened when closed.
    TXlkTable *LkTotaliDocVendita(int TipoDoc) override;

    // The company connection: the one given, else the connections module's, else the context's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }

    // The module's datasets by name (null for a name it does not have); bound to their connection.
    TDataSet *DataSetModulo(const QString &nome) { return FDataSet->DataSet(nome); }

    // --- numbering and competence dates

    // The competence date of a document date: kind 0 the date itself, any other the last day of
    // its month. Tabella is not read.
    TDateTime DataCompetenzaDoc(int TipoData, TDateTime DataDoc, TDataSet *Tabella) override;
    // Fills the empty competence dates of the row being edited (from the head with FlGestione 1,
    // from the accounting competence date with 2) or clears them (any other FlGestione).
    virtual void AssegnaDateCompetenzaRigoDoc(int FlGestione, TDataSet *tTesta, TDataSet *tRighe,
                                              TDateTime ADataCompetenzaContabile);
    // The date check of a new delivery note (0), invoice (1) or fee invoice (2) against the last one
    // issued; true when the document may be saved with its date.
    virtual bool CheckDataDDTFAT(int TipoDoc, TDataSet *tTestaDoc);
    // The next number of a type, year and series: 0 when the numbering row is missing, -1 after a
    // warning on any other error.
    int GetProtocolloDoc(TDataSet *Tabella, int TipoDoc, int Anno, int Serie) override;
    // The description of the series; empty when the numbering row is missing.
    virtual QString GetDescrizioneSerieDoc(TDataSet *Tabella, int TipoDoc, int Anno, int Serie);
    // Stores a registered number (TipoAgg 0) or gives back the last one cancelled (TipoAgg 1); false
    // after a warning, with the numbering row left as it was.
    bool SetProtocolloDoc(TDataSet *Tabella, int TipoDoc, int Anno, int Serie, int Numero, int TipoAgg,
                          TDateTime DataDoc, bool FlControllaData) override;
    // The credit state of an account (-1 not applicable, 0 within the limit, 1 no limit, 2 limit
    // exceeded, 3 no exposure). FlForzaLettura is accepted for the callers and not used.
    virtual int TestStatoAmm(const QString &IdContoTp, const QString &IdConto, double ValoreAggiuntivo,
                             bool FlForzaLettura);
    // Moves the competence period of every row that lies within one month to the month of the
    // accounting competence date.
    virtual void ImpostaCompetenzaRigheDocumento(TDataSet *ATesta, TDataSet *ARighe, TDataSet *ARigheNC,
                                                 TDateTime ADataCompetenzaContabile);
    // Numbers the rows from 1, leaving out those to be deleted; false after a message on a failure.
    virtual bool RicalcoloNumeroRighe(TXTable *ATable);

    // --- VAT codes, exemptions and row accounts

    // The VAT code of a row: the product's or the exemption's, then purchase and sale reverse
    // charge, then the EU private customers' rule (which runs also when an earlier step failed).
    QString GetIdIvaRigoDoc(int AFlTipoDocumento, int ATipoRigo, TDataSet *ADsTestaDoc, TDataSet *ADsArticolo,
                            const QString &AIdProdotto, bool AFlProvvisorio) override;
    // The VAT code for the row kind (gift rows take the code's gift codes).
    QString AssegnaCodiceIva(const QString &IdIva, int TipoRigo, int TipoDoc) override;
    // The VAT code of an exempt row.
    virtual QString AssegnaCodiceEsenzione(const QString &IdEsenzione, const QString &IdProdotto, int TipoRigo,
                                           int TipoDoc);
    // The VAT code of a row without product of a sales document.
    virtual QString AssegnaCodiceIvaRigoNoProdDocVendita(const QString &AIdIva, int ATipoDocumento, int ATipoRigo,
                                                         TDataSet *ADsTesta);
    // Whether all VAT codes of the document (and of its expenses) belong to one OSS regime, the
    // head's; false with the reason in AErrMsg. The rows' filter and position are kept.
    virtual bool ControllaCoerenzaAliquoteIva(int ATipoDocumento, int ATipoRegimeOSS, TDataSet *ADsTestaDoc,
                                              TDataSet *ADsRigheDoc, QString &AErrMsg);
    // The accounts of the row being edited; true with nothing changed when it is not being edited,
    // false with the row unchanged when they cannot be computed.
    bool ImpostaContiRigoDoc(int TipoDoc, TDataSet *tTesta, TDataSet *tRighe) override;
    // The head's exemption from its account, letter of intent, destination and causal.
    void ImpostaIdEsenzione(int FlTipoAnagrafica, TDataSet *Testa, TDateTime vvData, int FlTipoDocumento) override;
    // The number of the account's letters of intent valid at the date.
    virtual int CheckMultiEsenzione(const QString &IdContoTp, const QString &IdConto, TDateTime vDataDoc);
    // The letter of intent the user picks among the account's valid ones (the only one without
    // asking); 0 for none, or without the letters' history.
    virtual int SelMultiEsenzione(const QString &IdContoTp, const QString &IdConto, TDateTime vDataDoc, int Anno);
    // The exemption's wording for the prints, with the letter of intent's reference when asked.
    virtual QString CalcolaDsEsenzione(const QString &IdIva, int IdLingua, const QString &NumLett, int NumProt,
                                       TDateTime DataLett, TDateTime DataProt);
    // The exchange date and rate of a purchase document's head after a change of registration date
    // (FlTipoCampo 0), document date (1) or currency (2).
    virtual void AssegnaCambioDocAcq(int FlTipoOp, int FlTipoCampo, const QString &IdDivisa, TDateTime DataReg,
                                     TDateTime DataDoc, TDataSet *dsTestaDoc);

    // --- letters of intent

    // Warns, when the company counts days before a letter's end (BBAS 05 "NumDayScad"), that the
    // account's latest letter ended within that many days before the document date.
    virtual void CheckDataScadIntento(const QString &IdContoTp, const QString &IdConto, TDateTime DataDoc);
    // The letter's FlTipoOperazione; -1 when there is no such letter.
    virtual int TestTipoLetteraIntento(int KLettera);
    // Whether the document's value fits what is left of the letter (the registries' warning or
    // question beyond it).
    virtual bool TestLetteraIntentoImporto(int TipoDoc, int KLettera, int KTestaDoc, const QString &IdCliente,
                                           double CvlDocumento);
    // Whether the letter exists for the year of DataCtrl and is not revoked on or before it.
    virtual bool CheckLettIntentoAttiva(int KLettera, TDateTime DataCtrl);
    // The telematic protocol of a letter worded for the prints of a letter-of-intent exemption;
    // empty for any other code.
    virtual QString CalcolaDsProtTelematicoIntenti(const QString &IdIva, int IdLingua, const QString &ProtTelematico,
                                                   const QString &ProtDocumento, TDateTime DataRicevuta);
    // The document's value spread over the account's letters by the allocation dialog (shown only
    // when the user must choose); true when the allocation stands.
    virtual bool SelezionaLettereIntentoImporto(tParamSelLettereIntento ParamSelLettereIntento);
    // Whether the account needs no letter or has one valid at the date.
    virtual bool LettIntentoValida(TDateTime DataTest, TDataSet *DsCli, int FlTipoAnagrafica);
    bool LeggiLettIntento(tLetteraIntento &LetteraIntento, bool FlGenerazione) override;
    // --- row prices, discounts and item codes

    // The header discounts of the discount rules (TipoOp 0 new document, 1 change, 2 nothing;
    // CliFor 0 customer, otherwise supplier): written silently on a new document without discounts,
    // on the user's Yes otherwise, only when the rules found some (FlTrovato 0). A head written is
    // left in edit for the caller to post.
    virtual void ApplicaScontiSI(int TipoOp, int CliFor, TDataSet *dsTesta, double TotMerce, int DecValore);
    // The account's row discounts on a row without product or of an expense-recovery item (SBAS 01
    // "FlAppScRigoClFo"); never on a description row.
    virtual void AssegnaScontiCliForRigoNoProd(const TTipoRigoDoc &TR, const QString &IdContoTp,
                                               const QString &IdConto, TDataSet *dsRighe);
    // Whether the account has its own codes for the product; with several the user picks one, whose
    // own code and description go to the row (left in edit); one code, or none chosen, writes nothing.
    virtual bool SelArticoloCliForDoc(TDataSet *dsDati, const QString &IdContoTp, const QString &IdConto,
                                      const QString &IdProdotto, const QString &DsCodProdotto);
    // The account's item code in use on the row being edited (the typed one, else the product's
    // first), with its unit when barcodes are bound to units; none clears the row's code.
    virtual void AssegnaArticoloCliForDoc(TDataSet *dsRigheDoc, const QString &IdContoTp, const QString &IdConto,
                                          const QString &IdProdotto, const QString &DsCodProdotto);
    // Whether the price may stand against the minimum price list (SBAS 03 "IdListinoMinimo"): false
    // only below the minimum with "FlBloccoLisMin"; the warning with FlVisMsg. LFormati null: the
    // company's formats.
    virtual bool CheckPrezzoListinoMinimo(const QString &IdDivisa, const QString &IdProdotto, const QString &IdUm,
                                          TDateTime DataElab, double Prezzo, double Cambio, double FattConvProd,
                                          TKFormati *LFormati, bool VisPrezzo, bool FlVisMsg);
    // Whether a row's zero price is to be signalled, by document type and its settings.
    virtual bool DocsControllaPrezzo(short TipoDocumento, const QString &IdProdotto, bool Controlla, double Prezzo);
    // The row's net and net-net unit prices (_PrezzoNetto, _PrezzoNN) from the named amounts and
    // quantity; both 0 with no quantity.
    virtual void CalcolaPrezzi(TDataSet *ADataSet, const QString &AImportoNetto, const QString &AImportoNettissimo,
                               const QString &AQuantita, int ANumDecP);
    // Whether the customer is an Italian one; its country is read when IdIsoCli is "XX".
    // IdDestinazione is not read.
    bool ProdottiAA_ClienteSoggetto(const QString &IdCliente, int IdDestinazione, const QString &IdIsoCli) override;
    // Answered by the sales rules module when it is there; nothing changes without it.
    void ProdottiAA_CalcolaPagamento(TDataSet *Testa, bool FlRichiedi) override;
    // Whether rows of the kind are the provisional products of an offer.
    virtual bool IsTipoRigoProvvisorio(int ATipoDocumento, int ATipoRigo);
    // The statement of the minimum price list: a batch on SQL Server, plain parameters elsewhere.
    static QString TestoXSQLCheckLisMin(bool SQLServer);
    // The provisional customers and suppliers by IdConto, opened on first use and left open.
    TXlkTable *LkClientiProvv();
    TXlkTable *lkFornitoriProvv();

    // --- weights, volumes and labour

    // The packages, volume and weights of the row being computed (TipoCalcolo -1 all, 0 gross
    // weight, 1 net weight, 2 volume, 3 packages) from dsArticoli, or from the product read by
    // code when it is null. The row is left in edit for the caller to post.
    virtual void CalcolaPesiVolumeRigoDoc(TDataSet *TRighe, TDataSet *dsArticoli, int TipoCalcolo, int TipoDocumento,
                                          bool ArticoliProvv);
    // The head's packages, weights and volume from its rows (Temp: the work copy) and the packing
    // lists behind them; a new document's empty totals are filled silently, different ones are
    // replaced only on the user's Yes (with Messaggio). The head is left in edit.
    virtual void CalcolaPesiVolumeTestaDoc(TDataSet *TTesta, int TipoOp, int TipoDocumento, bool Temp, bool Messaggio);
    // The head's labour total from the rows' labour percentage of their net value.
    virtual void CalcolaManodoperaTestaDoc(TDataSet *TTesta, int TipoOp, int TipoDocumento, int DecPrezzo, int DecValore,
                                           bool Temp, bool Messaggio);
    // The rows with a labour percentage, opened; the caller closes it.
    virtual TXSQLDataSet *XSQLTotManodopera(int TipoDocumento, TDataSet *TTesta, bool Temp);


    // --- addresses, notes and document texts

    // The address the printed documents of the print query's one account go to; empty when the
    // rows name more than one account, and on any error.
    virtual QString GetEMailAddressDaStampaDocs(TDataSet *Q, const QString &IdContoTp, const QString &IdConto,
                                                int FlTipoDocumento);
    // The carbon-copy addresses of the same; empty as above.
    virtual QString GetEMailAddressCCDaStampaDocs(TDataSet *Q, const QString &IdContoTp, const QString &IdConto,
                                                  int FlTipoDocumento);
    // The wording of the head's destination: TipoOp 0 short, 1 full (lines); empty for none.
    virtual QString LeggiDatiDestinazioneDoc(int TipoOp, const QString &CodContoTp, const QString &CodConto, TDataSet *dsDati,
                                             const QString &NomeCampoRagioneSocialeDest);
    // The free-address text of the head's ConsegnaMerce.
    virtual QString SetConsegnaMerce(const tConsegnaMerce &AParamConsegnaMerce);
    // Whether to go on with no destination chosen for an account that has some in use at the date.
    virtual bool ControllaDestinazioni(const QString &IdContoTp, const QString &IdConto, TDateTime DataCtrl);
    // Raises when the account has a country but neither VAT number nor tax code.
    virtual void CheckCodicePerFatturazione(const QString &ATipoConto, const QString &AConto);
    virtual bool CheckCodicePerFatturazione(const QString &ATipoConto, const QString &AConto, QString &AErrore);
    // The print notes of the document type and causal at the date, after NoteStampa.
    virtual QString LeggiNoteDocumento(int FlTipoDocumento, const QString &IdCausale, TDateTime DataStampa,
                                       const QString &NoteStampa);
    // The notes a product carries into the document that delivers it, in the language when it has them.
    virtual QString LeggiNoteDaProdottoEvaso(const QString &AIdProdotto, int AIdLingua);
    // The description of an expense-recovery item, in the language when translated.
    virtual QString LeggiDsVoceRecupero(const QString &IdVoce, int IdLingua, const QString &DsVoceBase);
    // The reference as the row's description, its part beyond 60 characters also in the type's notes.
    void AssegnaRiferimentoARigoDocumento(short TipoDoc, TDataSet *Righe, const QString &Riferimento) override;
    // The statement of the document notes: a batch on SQL Server, plain parameters elsewhere.
    static QString TestoXSQLLeggiNoteDoc(bool SQLServer);

    // --- fulfilment and order services (dmis_bas_evasione.cpp)

    // Rewrites the totals of what the document still has to deliver: delivery notes (0, 10),
    // orders (2, 12) and offers (4); nothing for any other type.
    void AggiornaTotDocDaEvadere(int TipoDoc, TDataSet *dsTesta) override;
    // How far a quantity detail is fulfilled: 0 open (also without rows), 1 partly, 2 fulfilled.
    virtual int AggStatoSaldoDettaglio(TDataSet *dsDettaglio);
    // Spreads a scanned quantity over the open detail rows of the orders selected for fulfilment:
    // lines "KDettQta#quantity#row key" into ElencoDatiOrdini, then "0#remainder#0" for what is left.
    // Each order used is reserved for the fulfilling program and listed in ElencoTeste (when given);
    // an order held elsewhere is skipped after a message. False with no product, no quantity or no
    // row.
    virtual bool CheckOrdiniBCDett(int FlTipoDoc, const QString &IdProdotto, const QString &IdVariante,
                                   const QString &Gruppo, const QString &IdLotto, double QtaEva,
                                   QStringList &ElencoDatiOrdini, QStringList *ElencoTeste);
    // Copies, on the user's Yes, the work copy's quantity detail of row AKRigoL to the new row
    // AKRigoW of the same document, appending to ADettQta as new detail rows.
    virtual void DuplicaDettaglioRigoDoc(int ATipoDocumento, int AKTesta, int AKRigoL, int AKRigoW, TDataSet *ADettQta);
    // Whether a customer (2) or supplier (12) order has cancelled rows.
    virtual bool CheckAnnullamentoOrdini(int FlTipoDocumento, int KTestaDoc);
    // The kind of an acquired e-invoice: 1 invoice, 2 debit note, 3 credit note, 0 none of them.
    virtual int GetTipoDocFatAcquisite(int AKFatturaT);
    // Whether the acquired e-invoice's kind fits the document kind of the purchase (11) or
    // subcontractor (21) invoice causal.
    virtual bool CheckTipoDocFatAcquisite(int AKFatturaT, const QString &AIdCausale, int ATipoDocumento);
    // The part of a document value (ATipoValore 0 the document's own, 1 its delivery notes', 2 its
    // orders') that counts in the account's credit exposure, by the SBAS 02 switches.
    virtual double GetValoreRischio(int ATipoDocumento, double AValore, int ATipoValore);
    // The reading order of the scanned orders from BPOS 01, always ending with D.Contatore.
    static QString OrdinamentoOrdiniBCDett();
    // The program code the orders are reserved under while a document of the type fulfils them;
    // empty for a type that reserves none.
    static QString ProgrammaOrdiniBCDett(int FlTipoDoc);
    // The selection statement of CheckOrdiniBCDett, literals quoted.
    static QString TestoCheckOrdiniBCDett(int FlTipoDoc, const QString &IdProdotto, const QString &IdVariante,
                                          const QString &Gruppo, const QString &IdLotto, const QString &GruppoBase,
                                          const QString &LottoBase, const QString &Ordine);
    // The count of an order's cancellations: a batch on SQL Server, the same parameter repeated
    // elsewhere.
    static QString TestoXSQLCheckAnnOrdini(bool SQLServer);

    // --- generated rows: the shared frame (righe_generate.h)

    // Values the current row of dsRighe, which is being edited, for a sales invoice (TipoDoc 1):
    // gross, net and their counter-values, net of head discounts too when FlScontiTesta (else those
    // equal the net ones). For any other kind nothing is written.
    virtual void CalcolaImportiRigo(TDataSet *dsTesta, TDataSet *dsRighe, int TipoDoc, const QString &CampoKTesta,
                                    const QString &CampoKRigo, bool FlScontiTesta);
    // The module's reader of the NumOrdine in use in a work table (on the local work database).
    TXQuery *QLeggiNumOrdini();

    // --- generated rows: eco-tax

    // Generates again the eco-tax rows of a document of kind 0, 1, 2, 4, 6, 10, 11 or 12: while it
    // is edited (FlGenera false) the rows of its links are removed by their state first; then
    // every row of tRigheDoc whose product has taxes gets one row per tax in tRigheApp, placed
    // right after it, and a link in cdsRAEDati. False after a warning.
    bool RAEGestioneTasse(bool FlGenera, int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigheDoc, TDataSet *cdsRAEDati,
                          TDataSet *tRigheApp, const TXControllaRigheDoc &fnControllaRighe,
                          const TXCalcolaImportiRigoDoc &fnCalcolaImportiRighe, const TXCalcolaTotMerceDoc &fnCalcolaTotMerce,
                          const TDataSetNotifyEvent &EventoNewRecord) override;

    // Moves the links of cdsRAEDati from row OldRigo to NewRigo: of the tax row (TipoAgg) or of the
    // product row. True with nothing to do when the two keys are the same; false after a warning.
    virtual bool RAEAggiornaRiferimenti(TDataSet *cdsRAEDati, int OldRigo, int NewRigo, bool TipoAgg);
    // The amounts of the current tax row without discounts: net values equal to the gross ones.
    virtual void RAESistemaRigheDoc(TDataSet *TRighe, TDataSet *TTesta, int TipoDocumento);
    // Carries the fulfilment state of product row KRigo over to its stored tax rows (orders and
    // offers also their shipped share): the rows written, 0 without the eco-tax, -1 after a warning.
    int RAEAggiornaRigheTasse(int TipoDoc, int KRigo, const QString &CampoStato, int ValoreStato, double QtaSpe,
                              double ImpSpe, double CValSpe, double QtaSal) override;
    // Deletes the links of a kind whose tax row no longer exists: the links deleted, 0 without the
    // eco-tax, -1 after a warning.
    virtual int RAEPulisciRifDoc(int TipoDoc);
    // Whether the document's party is subject to the eco-tax and a row added since the document
    // was opened has taxes (also true when no row was looked at).
    virtual bool RAETestRigheNuove(int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigheDoc);
    // The statements of the stored links, as each server takes them.
    static QStringList TestoRAEAggiornaStato(bool SQLServer, int TipoDoc, int KRigo, const QString &CampoStato,
                                             int ValoreStato);
    static QStringList TestoRAEPulisciRifDoc(bool SQLServer, int TipoDoc);
    // The script of qRAECreaRif (SQL Server): the links of one head, or of every head of a kind
    // (KTestaDoc -1), rebuilt from the order of its rows.
    static QString TestoQRAECreaRif();

    // --- generated rows: document expenses

    // The expenses associated with the document, most specific first, one head expense per type;
    // expense rows without their row type or recovery item are left out.
    virtual void LeggiSpeseDocumenti(TXElencoSpeseDoc *ElencoSpese, const tParamCalcolaSpese &AParCalcolaSpese);
    // The expense's value for the document: amount, percentage and every band that applies, at the
    // document currency's decimals; 0 for an expense not configured.
    virtual double GetValoreSpesa(const QString &AIdSpesa, const tParamCalcolaSpese &ParCalcolaSpese);
    // Removes the generated expense rows (of one recovery item, or all) from the kind's work table:
    // new ones deleted, stored ones marked for deletion, rows from other documents kept. Nothing for
    // a kind without expense rows.
    virtual void EliminaRigheSpese(int ATipoDocumento, const QString &AIdVoceSpesaGen);
    // Keeps in the list only the expenses to recompute on a document made by fulfilment; true when
    // the head or the rows changed.
    virtual bool ControllaSpese(TXElencoSpeseDoc *ElencoSpese, const tParamCalcolaSpese &AParCalcolaSpese,
                                TDataSet *ADsTesta);
    // Appends and values a row per expense row of the list; true when one was added.
    virtual bool GeneraRigheSpese(TXElencoSpeseDoc *ElencoSpese, const tParamCalcolaSpese &AParCalcolaSpese,
                                  TDataSet *ADsTesta, TDataSet *ADsRighe,
                                  const TXCalcolaImportiRigoDoc &AfnCalcolaImportiRighe);
    // Writes the non-zero head expenses into the head, left in edit.
    virtual void GeneraSpeseTesta(TXElencoSpeseDoc *ElencoSpese, const tParamCalcolaSpese &AParCalcolaSpese,
                                  TDataSet *ADsTesta);
    // Percentuale of the document total FlApplPerc names, unrounded; 0 without either.
    virtual double CalcolaPercentualeSpesa(const tParamCalcolaSpese &Par, int FlApplPerc, double Percentuale);
    // The packages of a fulfilled row, rounded up; 0 when the divisor is 0.
    virtual double RicalcoloImballi(double AQuantita, double AQuantitaImballo, double ANumeroImballi,
                                    double AQuantitaOrd, double AQuantitaSel, bool AFlRigoEvasoTotalmente);
    // The two statements of EliminaRigheSpese (empty for a kind without expense rows).
    static QStringList TestiEliminaRigheSpese(int ATipoDocumento, const QString &AIdVoceSpesaGen);

    // --- generated rows: withholding (dmis_bas_ritenute.cpp)

    // Whether the account has a withholding rate at the date; false while the company keeps none
    // (FlRitenuteDocs of BBAS 00).
    virtual bool CheckContoRitDocs(const QString &AIdContoTP, const QString &AIdConto, TDateTime ADataTest);
    // The row type of the account's withholding rate at the date; -1 without one, whatever the
    // company setting.
    virtual int GetTipoRigoRitDocsConto(const QString &AIdContoTP, const QString &AIdConto, TDateTime ADataTest);
    // Whether a sales invoice of a customer with a rate needs its withholding row again: a row other
    // than the withholding's added since the document was opened, or no such row at all.
    virtual bool RitDocsTestRigheNuove(int ATipoRigo, int ATipoDoc, TDataSet *AtRigheDoc);
    // Removes the invoice's withholding rows by the row-state rule and appends the new one after all
    // rows when the rows bearing it sum to something; false after a warning.
    virtual bool RitDocsGestione(bool AFlGenera, int ATipoDoc, int ATipoRigo, TDataSet *AtTestaDoc, TDataSet *AtRigheDoc,
                                 TDataSet *AtRigheApp, const TXControllaRigheDoc &fnControllaRighe,
                                 const TXCalcolaTotMerceDoc &fnCalcolaTotMerce, const TDataSetNotifyEvent &EventoNewRecord);
    // The condition naming the row types that bear the withholding ("(TipoRigo = 1 OR ...)"); empty
    // for none.
    virtual QString RitDocsListaTR(int ATipoDoc, int ATipoRigo);
    // The withholding row's net-of-head-discount values equal to its net ones (invoices only).
    virtual void RitDocsSistemaRigheDoc(TDataSet *ATRighe, int ATipoDoc);
    // Appends and values the withholding row: the second generated-row operation.
    virtual void GeneraRigoRitDocs(int TipoDoc, int TipoRigo, int IdMagazzino, int NumOrdine, double ImportoNNDoc,
                                   double ImportoNettoDoc, TDataSet *tTesta, TDataSet *tRighe,
                                   const TXControllaRigheDoc &fnControllaRighe, const TDataSetNotifyEvent &EventoNewRecord);
    // The statement of the row types (before the dialect's rewrite).
    static QString TestoRitDocsListaTR(int ATipoDoc, int ATipoRigo);
    // The row's wording: "<rate's wording> del 20% su 50% dell'imponibile.", numbers as the locale writes them.
    static QString DescrizioneRitDocs(const QString &DsAliqDocs, double Aliquota, double PercSoggetto);

    // --- generated rows: packaging contribution (the contribution module's, for the other folders)
    bool CONAIGestione(bool FlGenera, int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigheDoc, TDataSet *cdsCONAIDati,
                       TDataSet *tRigheApp, const TKFormati *LocalFormati, const TXControllaRigheDoc &fnControllaRighe,
                       const TXCalcolaImportiRigoDoc &fnCalcolaImportiRighe, const TXCalcolaTotMerceDoc &fnCalcolaTotMerce,
                       const TDataSetNotifyEvent &EventoNewRecord) override;
    int CONAIAggiornaRighe(int TipoDoc, int KRigo, const QString &CampoStato, int ValoreStato, QString &ErrMsg,
                           double QtaSpe, double ImpSpe, double CValSpe, double QtaSal) override;

private:
    void GeneraTasseRAE(bool FlGenera, int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigheDoc, TDataSet *cdsRAEDati,
                        TDataSet *tRigheApp, const TXControllaRigheDoc &fnControllaRighe,
                        const TXCalcolaImportiRigoDoc &fnCalcolaImportiRighe, const TXCalcolaTotMerceDoc &fnCalcolaTotMerce,
                        const TDataSetNotifyEvent &EventoNewRecord);
    bool TestRigheNuoveRAE(int TipoDoc, TDataSet *tTestaDoc, TDataSet *tRigheDoc);

    std::unique_ptr<TDatasetModulo> FDataSet;
    TXDatabase *FDatabase = nullptr;
};

// The datasets of the module as one table of facts.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetDocumenti();

// The process's module; null before it is created and after it is destroyed.
TDMISBas *DMISBas();

// Registers the module under its class name, so that the start-up's table makes it.
void RegistraClassiDocumenti();
