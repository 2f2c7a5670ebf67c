#pragma once
// The document generator (the suite's "DMIGeneraDocumenti"): turns prepared heads, rows and row
// details (three datasets, as an import fills them) into offers, orders, delivery notes, invoices
// and warehouse movements of the company, one transaction per document. Callers either run the
// whole set through ElaboraDocumenti or obtain the module through Instance and run the seven steps
// of a kind themselves, in the same order as the driver.

#include "context/dataset_modulo.h"
#include "context/record_condivisi.h"
#include "context/servizi_documenti.h"
#include "ui/forms/factory.h"

#include <QString>
#include <memory>

class TDataSet;
class TXClientTable;
class TXDatabase;
class TXQuery;
class TXSQLDataSet;

class TDMIGeneraDocumenti : public TXKP7DataModule, public IGeneraDocumenti {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIGeneraDocumenti(QObject *owner = nullptr);
    ~TDMIGeneraDocumenti() override;

    // The single module, made on first call (a class registered under "TDMIGENERADOCUMENTI"
    // replaces this one) and owned by the application object.
    static TDMIGeneraDocumenti *Instance();
    // Forgets the single module (it is destroyed); the tests' way to start from a fresh one.
    static void RilasciaIstanza();

    // The company connection: the one given (the tests'), else the company's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }

    // The module's datasets by name (null for a name it does not have).
    TDataSet *DataSetModulo(const QString &nome) override { return FDataSet->DataSet(nome); }
    TXClientTable *TabellaModulo(const QString &nome) { return FDataSet->TabellaClient(nome); }

    // --- settings, reloaded for every head
    TProvvInfo ProvvInfo;
    bool FlGesContropart = false;
    int NumDayVal = 0;
    bool SOFC_FlImportaDSEstesa = false;
    bool GesFornitore = false;
    bool SORC_FlImportaDSEstesa = false;
    bool SVEN_FlImportaDSEstesa = false;
    int TipoRigoPS = 0;
    bool FlDettCosti = false;
    int GesDateComp = 0;
    double DivisorePesi = 0;

    virtual void InitVariabiliCFG() override;

    // --- the steps, seven for each kind (see ElaboraDocumenti for their order)
    virtual bool CompletaTestaOFC(TDataSet *dsTesta, TDataSet *dsProto, QString &RifDoc, bool AggScontiT) override;
    virtual bool ControllaTestaOFC(TDataSet *dsTesta) override;
    virtual bool CompletaRigoOFC(TDataSet *dsTesta, TDataSet *dsRigo, bool AssegnaPrezzo) override;
    virtual bool ControllaRigoOFC(TDataSet *dsTesta, TDataSet *dsRigo) override;
    virtual bool AggiornaDatiTestaOFC(TDataSet *dsTesta) override;
    virtual bool AggiornaDatiRigheOFC(TDataSet *dsTesta, TDataSet *dsRigo) override;
    virtual bool AggiornaDatiDettagliOFC(TDataSet *dsTesta, TDataSet *dsRigo, TDataSet *dsDettaglio) override;

    virtual bool CompletaTestaORC(TDataSet *dsTesta, TDataSet *dsProto, QString &RifDoc, bool AggScontiT) override;
    virtual bool ControllaTestaORC(TDataSet *dsTesta) override;
    virtual bool CompletaRigoORC(TDataSet *dsTesta, TDataSet *dsRigo, bool AssegnaPrezzo) override;
    virtual bool ControllaRigoORC(TDataSet *dsTesta, TDataSet *dsRigo) override;
    virtual bool AggiornaDatiTestaORC(TDataSet *dsTesta) override;
    virtual bool AggiornaDatiRigheORC(TDataSet *dsTesta, TDataSet *dsRigo) override;
    virtual bool AggiornaDatiDettagliORC(TDataSet *dsTesta, TDataSet *dsRigo, TDataSet *dsDettaglio) override;

    virtual bool CompletaTestaDDT(TDataSet *dsTesta, TDataSet *dsProto, QString &RifDoc, bool AggScontiT) override;
    virtual bool ControllaTestaDDT(TDataSet *dsTesta) override;
    virtual bool CompletaRigoDDT(TDataSet *dsTesta, TDataSet *dsRigo, bool AssegnaPrezzo) override;
    virtual bool ControllaRigoDDT(TDataSet *dsTesta, TDataSet *dsRigo) override;
    virtual bool AggiornaDatiTestaDDT(TDataSet *dsTesta) override;
    virtual bool AggiornaDatiRigheDDT(TDataSet *dsTesta, TDataSet *dsRigo) override;
    virtual bool AggiornaDatiDettagliDDT(TDataSet *dsTesta, TDataSet *dsRigo, TDataSet *dsDettaglio) override;

    virtual bool CompletaTestaFAT(TDataSet *dsTesta, TDataSet *dsProto, QString &RifDoc, bool AggScontiT) override;
    virtual bool ControllaTestaFAT(TDataSet *dsTesta, bool FlCtrlPIvaCFis) override;
    virtual bool CompletaRigoFAT(TDataSet *dsTesta, TDataSet *dsRigo, bool AssegnaPrezzo) override;
    virtual bool ControllaRigoFAT(TDataSet *dsTesta, TDataSet *dsRigo) override;
    virtual bool AggiornaDatiTestaFAT(TDataSet *dsTesta) override;
    virtual bool AggiornaDatiRigheFAT(TDataSet *dsTesta, TDataSet *dsRigo) override;
    virtual bool AggiornaDatiDettagliFAT(TDataSet *dsTesta, TDataSet *dsRigo, TDataSet *dsDettaglio) override;

    virtual bool CompletaTestaMAG(TDataSet *dsTesta, TDataSet *dsProto, QString &RifDoc, bool AggScontiT) override;
    virtual bool ControllaTestaMAG(TDataSet *dsTesta) override;
    virtual bool CompletaRigoMAG(TDataSet *dsTesta, TDataSet *dsRigo) override;
    virtual bool ControllaRigoMAG(TDataSet *dsTesta, TDataSet *dsRigo) override;
    virtual bool AggiornaDatiTestaMAG(TDataSet *dsTesta) override;
    virtual bool AggiornaDatiRigheMAG(TDataSet *dsTesta, TDataSet *dsRigo) override;
    virtual bool AggiornaDatiDettagliMAG(TDataSet *dsTesta, TDataSet *dsRigo, TDataSet *dsDettaglio) override;

    // Generates every head of cdsDocumentiT with its rows and details, each in its own transaction;
    // false after the first failure (shown), with the heads before it kept. No exception leaves it.
    virtual bool ElaboraDocumenti(TDataSet *cdsDocumentiT, TDataSet *cdsDocumentiR, TDataSet *cdsDocumentiD) override;

protected:
    // The shared operations the steps are built on.
    virtual void CalcolaPesiRigo(int TipoDocumento, TDataSet *dsRigo, const QString &CampoQuantita);
    virtual bool CompletaTestaDoc(int TipoAnagrafica, TDataSet *dsTesta, bool FlBonifici, bool AggScontiT);
    virtual bool ControllaTestaDoc(int TipoAnagrafica, TDataSet *dsTesta);
    virtual bool CompletaRigoDoc(int TipoDocumento, int TipoAnagrafica, TDataSet *dsTesta, TDataSet *dsRigo,
                                 bool AssegnaPrezzo);
    virtual bool ControllaRigoDoc(int TipoDocumento, int TipoAnagrafica, TDataSet *dsTesta, TDataSet *dsRigo);
    virtual bool AggiornaDettagliDoc(int TipoDocumento, TDataSet *dsTesta, TDataSet *dsRigo, TDataSet *dsDettaglio);
    virtual bool AggiornaRigheDoc(int TipoDocumento, TDataSet *dsTesta, TDataSet *dsRigo);
    virtual bool AggiornaTestaDoc(int TipoDocumento, TDataSet *dsTesta);

private:
    // The rows of delivery notes (0) and invoices (1): the common update and the stock movement.
    bool AggiornaRigheMagazzinoFat(int tipo, TDataSet *dsTesta, TDataSet *dsRigo);
    // The invoice's number on the VAT register of its causal (positioned in causale).
    int AssegnaNumeroFattura(TDataSet *dsTesta, TDataSet *dsProto, TDataSet *causale, int Numero);

    struct TTipoElab;
    void ElaboraTesta(const TTipoElab &k, TDataSet *cdsT, TDataSet *cdsR, TDataSet *cdsD, bool agentiRigo);
    void ScriviLotti(const TTipoElab &k, TDataSet *testa, TDataSet *rigo, TDataSet *cdsR, TDataSet *cdsD,
                     const QString &rifDoc, const QString &rif);
    void ScriviDettaglio(const TTipoElab &k, TDataSet *testa, TDataSet *rigo, TDataSet *cdsD, bool scriviChiave,
                         const QString &errore);
    void Contropartita(const TTipoElab &k, TDataSet *testa, TDataSet *rigo, TDataSet *cdsR, TDataSet *cdsD,
                       const QString &rifDoc, const QString &rif);
    bool ProdottoGestito(const QString &IdProdotto, int &FlGesLotti, int &FlGesVarianti);
    bool LottoEsistente(const QString &IdProdotto, const QString &IdLotto);

    // The text reading a document's rows in "qRigheDoc" for the head's update, its key bound.
    static QStringList TestoRigheDoc(const char *Righe, const char *Chiave, const char *ChiaveRigo);

    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
    // The head whose rows the invoice's step has just read through that text and left open for the
    // head's update, which takes them instead of reading them again (0: none).
    int FRigheLetteDi = 0;
};

// The analytic data of a document row (cost centre, job, cost or revenue item): true when an
// account outside analytic accounting needs none, or when they are valid. With MostraMessaggi the
// first refused rule is shown and ends the check. A detail dataset given adds the detail total
// check. Errors reach the caller.
bool ControllaAnaliticaRigo(TDataSet *dsRigo, bool AccettaVuotoCCR, bool MostraMessaggi, TDataSet *dsDettaglio,
                            int KRigoDoc, double Importo);
// Whether the analytic details of row KRigoDoc add up to Importo, as the company's squaring rule
// wants it (1 only warns, 2 refuses). The details' position is kept. Errors reach the caller.
bool ControllaDettaglioAnalitica(TDataSet *dsDettaglio, bool MostraMessaggi, int KRigoDoc, double Importo);
