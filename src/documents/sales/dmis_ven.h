#pragma once
// The rules module of sales delivery notes (document type 0) and sales invoices (type 1): invoice
// numbering over the VAT registers, the value of the ordered goods a document fulfils, the split of
// a barcode-read quantity over the selected orders, the down payments collected on orders and
// notes, the link to retail sales, the invoice attachments folder, the advance-invoice reversals,
// product durations and the contribution, and the fulfilment of delivery notes. It keeps no state
// between calls: every operation reads the company through the module's datasets or works on the
// datasets its caller passes. The operations are virtual in the suite's slot order, so that a class
// registered under "TDMISVen" replaces any of them. One instance is made at start-up in the
// documents group ("DMISVen").

#include "base/tdatetime.h"
#include "context/dataset_modulo.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TKFormati;
class TXDatabase;
class TXQuery;
struct TProvvInfo;

// The largest NumOrdine among the rows of the invoice being built.
using TXGetMaxNumOrdine = std::function<int()>;

// The arguments of AssegnaValoreContributoDocumenti.
struct TParAssContributoDoc {
    TDataSet *DsTesta = nullptr;
    TDataSet *DsRighe = nullptr;
    TDataSet *DsTotali = nullptr; // with TotDocumento
    TKFormati *FormatiCampo = nullptr;
    bool FlDatiModificati = false; // the user changed data that affect the contribution
};

// The module's datasets in the order they are made.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetSVen();

class TDMISVen : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMISVen(QObject *owner = nullptr);
    ~TDMISVen() override;

    // The company connection: the one given, else the connections module's, else the context's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    // The module's datasets by name (null for a name it does not have); bound to their connection.
    TDataSet *DataSetModulo(const QString &nome);

    // --- the operations, in slot order

    // The base-currency value of the ordered goods the rows of DsDocR fulfil (TipoEvasione 0 by
    // quantity, otherwise by value), with the order's VAT for VAT-exclusive causals. False with
    // Valore -1 after an information message.
    virtual bool CalcolaTotaleValoreOrdini(TDataSet *DsDocR, TDataSet *DsOrdR, int TipoEvasione, double &Valore);
    // The same value for the orders under the letter of intent, with each order's expenses once and
    // its CONAI and RAEE shares; 0 after an information message.
    virtual double CalcolaTotaleValoreOrdiniIntento(int KLettera, TDataSet *DsDocR, TDataSet *DsOrdR,
                                                    int TipoEvasione);
    // Gives back the number of an invoice withdrawn when it is the register's last or the highest
    // issued (true also when it is neither); false after a warning, with nothing posted.
    virtual bool RilasciaNumeroFattura(TDataSet *Tabella, int Anno, int Serie, int TipoRegistro, int Progressivo,
                                       TDateTime DataDoc);
    // Spreads a barcode-read quantity over the selected open order rows of the product, reserving
    // their orders into ElencoTeste (when given): lines "KOrdiniCliR#quantity#flag", the remainder
    // as "0#quantity#0". False when nothing was read or no row matches.
    virtual bool CheckOrdiniBC(const QString &IdProdotto, double QtaEva, QStringList &ElencoRigheOrdini,
                               TDataSet *tOrdiniTmpT, TDataSet *tOrdiniTmpR, TXQuery *qOrdiniTmp,
                               int FlTipoDocumento, QStringList *ElencoTeste);
    // The down payments and allowances of an invoice's delivery notes (the listed ones, else those
    // it invoices), with the part that comes from their orders.
    virtual void CalcolaTotaleIncassiDDT(int KFattura, const QStringList *ElencoDdtT, double &Acconto,
                                         double &Abbuono, double &AccontoORD, double &AbbuonoORD);
    // The down payments and allowances of the orders a document fulfils.
    virtual void CalcolaTotaleIncassiORD(int FlTipoDoc, int KTestaDoc, const QString &NomeTabTmpRighe, int FLTipoOp,
                                         double &Acconto, double &Abbuono);
    // Whether a retail sale generated the document (kinds 0 to 3; any other answers false).
    virtual bool CheckCollegamentoSVED(int TipoDoc, int KTesta);
    virtual bool AggiornaRigoDDT(int TipoOp, TDataSet *DsDocR, TDataSet *DsDdtR, double QtaOld, double QtaSaldoOld);
    virtual bool AggiornaDettaglioRigoDDT(int TipoOp, TDataSet *DsDdtR, TDataSet *DsDocR, TDataSet *DsTDet);
    virtual bool AggiornaStatoTestaDDT(int KDdtT, TDataSet *DsDdtT, bool FlDocOrigine);
    virtual int ProdottiAA_LeggiDurata(const QString &IdProdotto);
    virtual void ProdottiAA_CalcolaPagamento(TDataSet *Testa, bool FlRichiedi);
    virtual bool ProdottiAA_TestDurata(int FlDurataDoc, int FlDurataArt, const QString &IdProdotto,
                                       QString &Messaggio);
    // The number to give the first invoice of a year that carries the previous year's numbering
    // on; -1 nothing done, 0 the user declined.
    virtual int AllineaProtocolliFatture(TDataSet *TProtIva, int Anno, int Serie, int TipoRegistro, int FlTipoDoc,
                                         bool FlRichiesta);
    // Whether the number fits the invoices of later years of the series; false with Msg.
    virtual bool TestNumeroFatturaSequenziale(int Anno, int Serie, int Numero, int TipoRegistro, int FlTipoDoc,
                                              TDateTime DataDocumento, QString &Msg);
    virtual bool StornoFattAnticipo(TDataSet *tTestaFat, TDataSet *TAssOrdFat, int KRigoOrd, int NumDec,
                                    double Quantita, QStringList &ListaAnticipi);
    virtual bool GeneraStornoAnticipi(int FlDefinitivo, TDataSet *tTestaFat, TDataSet *tRigheFat,
                                      TDataSet *TAssOrdFatD, const QStringList &ListaAnticipi, int NumDec,
                                      TProvvInfo &ProvvInfo, TXGetMaxNumOrdine GetMaxNumOrdine, QString &ErrMsg);
    virtual double ValoreScorporatoIva(double AValore, TDataSet *DsRighe, int ADecimali);
    virtual double CalcolaValoreContributo(TDataSet *ADsRighe, double ACambio, int ANumDec, double APercContributo,
                                           double ATotDocumento);
    virtual QString CalcolaTestoContributo(int AKFatturaT, int ALingua);
    virtual void AggiornaValoreContributo(TDataSet *ADsTesta, TDataSet *ADsRighe);
    virtual void AssegnaValoreContributoDocumenti(const TParAssContributoDoc &AParAssContributoDoc);
    // The e-invoicing attachments folder (with its trailing "\") and file prefix; both empty
    // without the e-invoicing module.
    virtual void GetCFGAllegatiTorvaFatture(QString &PathAllegati, QString &PrefAllegato);
    // The folder of a document's attachments: the one given, filed by "YYYY\MM\" when the company
    // files them by year (the folder is made when it is a local absolute path). A path that climbs
    // out with ".." answers empty.
    virtual QString GetCartellaAllegati(const QString &APathAllegati, TDateTime ADataDoc);
    // The latest date of the delivery notes the invoice's rows invoice; 0 for none.
    virtual TDateTime GetMaxDataDDtFatturati(int AKFattCliT);

    // The order of the barcode fulfilment's selection (BPOS 01), parts joined by ", "; empty for none.
    static QString OrdinamentoOrdiniBC();
    // The program code the orders are reserved under for a document kind; empty for kinds without.
    static QString ProgrammaPrenotazioneBC(int FlTipoDocumento);
    // The retail link's statement for a kind; empty for kinds without one.
    static QString TestoCollegamentoSVED(int TipoDoc, int KTesta);

private:
    std::unique_ptr<TDatasetModulo> FDataSet;
    TXDatabase *FDatabase = nullptr;
};

// The process's module; null before it is created and after it is destroyed.
TDMISVen *DMISVen();

// Registers the sales modules under their class names, so that the start-up's table makes them.
void RegistraClassiVendite();
