#pragma once
// The supplier-quotation data module (the suite's "DMISOff"): the fulfilment of quotation lines,
// heads and quantity details by the supplier orders made from them, and the generation of supplier
// orders from chosen quotation lines. An order is built in four steps (head, lines, closing, the
// head's exemption), each a virtual operation the generation calls through the module, so that a
// replacing module changes one step of it. Definitive orders are stored, numbered from the company's
// protocols and committed one by one; simulated ones are written only into the caller's datasets.

#include "context/dataset_modulo.h"
#include "data/tipi_database.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDataSet;
class TStringList;
class TXDatabase;

class TDMISOff : public TXDataModule
{
    Q_OBJECT

  public:
    Q_INVOKABLE explicit TDMISOff(QObject *owner = nullptr);
    ~TDMISOff() override;

    // The company connection: the one given (the tests'), else the company's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    TDataSet *DataSetModulo(const QString &nome) { return FDataSet->DataSet(nome); }
    TDatasetModulo &Datasets() { return *FDataSet; }

    // The steps of one order. The closing commits the order's transaction; it answers false (after
    // a warning) only when the supplier's progressives fail, and lets every other error through.
    virtual bool CreaChiusuraOrdineFor(TDataSet *tTesta);
    // The head from the quotation head (lkOffT) and the current quotation line (qRighe); the
    // simulated numbers are "Anno.Serie=last number". False after a warning, the heads closed.
    virtual bool CreaTestaOrdineFor(bool FlDefinitivo, TDataSet *tTesta, TDataSet *lkOffT, TDataSet *qRighe,
                                    const QString &IdCausaleORF, bool FlProgettoTesta,
                                    TStringList &NumeriSimulati);
    // One order line (after a reference line when FlStRifOfferta asks for one) from the current
    // quotation line; ContaRighe numbers the order's lines and is raised. False after a warning.
    virtual bool CreaRigheOrdineFor(bool FlDefinitivo, TDataSet *tRighe, TDataSet *tDettaglio,
                                    TDataSet *lkOffT, TDataSet *tTesta, TDataSet *qRighe, int FlOrdinato,
                                    int FlStRifOfferta, bool FlProgettoTesta, bool FlProgettoRigo,
                                    bool FlGesCronologia, const QString &DescDocumento, int &ContaRighe);
    virtual void ImpostaEsenzioneOrdineFor(TDataSet *tTesta);

    // The fulfilment of quotation lines, heads and details by the orders made from them.
    virtual bool AggiornaRigoOfferta(int TipoOp, int TipoDoc, TDataSet *DsDocR, TDataSet *DsOffR,
                                     double QtaOld, double QtaSaldoOld);
    virtual bool AggiornaStatoTestaOfferta(int KOffT, TDataSet *DsOffT, bool FlDocOrigine);
    virtual bool AggiornaDettaglioRigoOfferta(int TipoOp, int TipoDoc, TDataSet *DsOffR, TDataSet *DsDocR,
                                              TDataSet *DsTDet);

    // Supplier orders from the quotation lines of ListaKR (keys joined by ", "), grouped by supplier
    // and terms. Definitive: stored, each order in its own transaction, then summarised with a print
    // offer. Simulation: written into tTesta, tRighe and tDettaglio only, nothing shown but errors.
    virtual void GeneraOrdiniFornitori(bool FlDefinitivo, const QString &IdCausaleORF, const QString &ListaKR,
                                       TDataSet *tTesta, TDataSet *tRighe, TDataSet *tDettaglio);

  public Q_SLOTS:
    // A new levy line takes the order head's key, date, supplier and destination.
    void ImpostaCampiTesta(TDataSet *ds);

  private:
    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
};

// The module made at start-up; null before and after.
TDMISOff *DMISOff();

const std::vector<TDefDatasetModulo> &DefinizioniDatasetOff();

// The quotation line keys of a generation as SQL receives them ("1, 2, 3"): a trailing ", " or ","
// dropped, every entry an integer; false when one is not.
bool NormalizzaListaKROff(const QString &ListaKR, QString &Lista);
// The summary of the generated orders: two on a line, joined by " - ".
QString RiepilogoOrdiniOff(const QStringList &Ordini);
// The grouping key of the current line of the selection: lines of one order share it.
QString ChiaveRaggruppamentoOff(TDataSet *qRighe, bool FlProgettoTesta, int NumScontiT);
