#pragma once
// The customer-material subcontracting module (the suite's "DMISCla"): work done on materials a
// customer sends in with an incoming delivery note and gets back worked. Its operations are the
// interface for the suite's subcontracting forms: the customer's price of a worked product, the
// allocation of a quantity to the customer's incoming delivery notes still open, and the check that
// a component is a material of the customer. Replaceable by a class registered under "TDMISCla".

#include "base/tdatetime.h"
#include "context/dataset_modulo.h"
#include "erp/common/ripartizione_righe.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDataSet;
class TStringList;
class TXKP7ConfigSCLA01;
class TXDatabase;
class TXQuery;
class TXStoredProc;

// The customer's price of a product (passed by reference).
struct TDatiCLAListino {
    double Prezzo = 0;
    double Sconto1 = 0;
    double Sconto2 = 0;
    double Sconto3 = 0;
    double Sconto4 = 0;
    double Sconto5 = 0;
    int TipoPrezzo = -1;     // -1 none, 1 unit price, 2 flat price
    bool FlagDivisa = false; // the price came in the currency asked
    QString IdDivisa;        // the currency the price came in
    QString IdUm;            // the unit of the price
};

class TDMISCla : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMISCla(QObject *owner = nullptr);
    ~TDMISCla() override;

    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    TDataSet *DataSetModulo(const QString &nome) { return FDataSet->DataSet(nome); }
    TDatasetModulo &Datasets() { return *FDataSet; }

    // The customer's price of the product in the currency asked, rounded to its price decimals and
    // converted to the unit asked with FattConv. A failure leaves the zeroed answer (TipoPrezzo -1)
    // after a warning.
    virtual void CLALeggiPrezzoCliente(const QString &IdCliente, const QString &IdProdotto, const QString &IdVariante,
                                       const QString &IdDivisa, const QString &IdUm, TDateTime DataTest,
                                       double Quantita, double FattConv, double Cambio, TDatiCLAListino &Result);
    // Spreads QtaEva over the open rows of the selected incoming delivery notes (the caller's work
    // tables, read through qDdtITmp) in the SCLA 01 order: lines "KBolleCliR#quantity#mark" (1 the
    // row stays open, 2 used up), then "0#rest#0" for what no row took. Each head is reserved for
    // this user first unless ElencoTeste (may be null) already holds it; a head in use elsewhere is
    // said and skipped. False when there is nothing to allocate or no row.
    virtual bool CheckDDTIngresso(const QString &IdProdotto, double QtaEva, TStringList &ElencoRigheDdtI,
                                  TDataSet *tDdtITmpT, TDataSet *tDdtITmpR, TXQuery *qDdtITmp,
                                  TStringList *ElencoTeste);
    // Whether the component is an active material of the customer (any variant when empty).
    virtual bool CheckComponenteCliente(const QString &IdCliente, const QString &IdComponente,
                                        const QString &IdVarianteComp);

    TXStoredProc *Procedura();

private:
    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
};

// The module made at start-up; null before and after.
TDMISCla *DMISCla();

const std::vector<TDefDatasetModulo> &DefinizioniDatasetCla();

// The allocation over the incoming delivery notes' work tables in the SCLA 01 order (the
// settings may be null: no order); without the reservation, which the module adds.
TRipartizioneQuantita RipartizioneDdtIngressoCla(const TXKP7ConfigSCLA01 *c);

// Registers the embedded company's stand-in of "spCLALeggiPrezzoCliente" (the module does once).
void RegistraProceduraClaSQLite();
