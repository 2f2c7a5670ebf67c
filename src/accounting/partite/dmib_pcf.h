#pragma once
// The open-items module: customers' and suppliers' open items (table Scadenze, one row per movement
// of an instalment), the numbering of open items, the amounts of a row from its movement's
// configuration, the state and balance of an instalment and the regrouping code of a bill's rows.
// One instance is made at start-up (`DMIBPCF()`); the other folders reach it through `IDMIBPCF` of
// the context's accounting services. It keeps no state between calls: every operation works on the
// module's datasets, inside the caller's transaction on the company connection.

#include "context/dataset_modulo.h"
#include "context/servizi_contabilita.h"
#include "base/tdatetime.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDataSet;
class TXDatabase;
class TXlkTable;
class TXQuery;

const std::vector<TDefDatasetModulo> &DefinizioniDatasetPCF();

// The state of an instalment from the sums of its rows (null sums read as 0): settled when debit
// equals credit and no exposure is left, at 6 decimals.
struct TStatoRata {
    int FlStato = 0;
    int FlEsposizione = 0;
};
TStatoRata StatoDaTotali(double TotDare, double TotAvere, double TotEspos);

// The item kind a row of kind 3 (account) takes its configuration by, from the account's
// FlTipoConto: customer-like 1, supplier-like 2, any other 0.
int TipoPartitaDaTipoConto(int FlTipoConto);

class TDMIBPCF : public TXDataModule, public IDMIBPCF {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIBPCF(QObject *owner = nullptr);
    ~TDMIBPCF() override;

    // --- the operations, in slot order
    int CalcolaProtPartita(TDataSet *Tab, int TipoPartita, int Esercizio) override;
    void SetImportiScadenze(TDataSet *TScad, TDataSet *TCfg, double ImportoCvl, double ImportoDiv) override;
    void CalcoloStatoRata(int TipoScadenza, int Esercizio, int Protocollo, int NumRata, int &FlStato,
                          int &FlEsposizione) override;
    bool AggiornaStatoRata(int TipoScadenza, int Esercizio, int Protocollo, int NumRata, int FlStato,
                           int FlEsposizione, int EsitoEffetto) override;
    double CalcoloSaldoRata(int TipoScadenza, int Esercizio, int Protocollo, int NumRata, bool ImportiDivisa,
                            bool FlEsposizione) override;
    bool RaggruppaScadenze(int EsercizioNew, int ProtocolloNew, int RataNew, int TipoScadenza, int Esercizio,
                           int Protocollo, int NumRata) override;
    // Opens XSQLInfoScadenza on the rows of a document's instalment (NumRata 0: every instalment);
    // true when it found one. The dataset stays open for the caller.
    virtual bool LeggiInfoScadenza(int TipoScadenza, const QString &Tipo, const QString &Codice,
                                   const QString &NumDocumento, TDateTime DataDocumento, int NumRata);
    bool IsEffetto(const QString &IdTipoMovimento) override;

    // The calculated FlStato and FlEsposizione of QCalcolaStato.
    void QCalcolaStatoCalcFields(TDataSet *DataSet);

    // --- frame
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);
    TXlkTable *lkScadenze() override;
    TDataSet *DataSetPubblico(const QString &nome) override;
    // Any dataset of the module by name; null when it has none.
    TDataSet *DataSet(const QString &nome);
    TXQuery *QCalcolaStato();
    TXQuery *QCalcolaSaldo();

    // --- the statements the operations write
    static QStringList SQLTotaliRata(bool ImportiDivisa, int TipoScadenza, int Esercizio, int Protocollo,
                                     int NumRata);
    static QStringList SQLAggStatoRata(int TipoScadenza, int Esercizio, int Protocollo, int NumRata, int FlStato,
                                       int FlEsposizione, int EsitoEffetto);
    static QStringList SQLRaggruppa(int EsercizioNew, int ProtocolloNew, int TipoScadenza, int Esercizio,
                                    int Protocollo);

private:
    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
};

// The process's module; null before it is made and after it is freed.
TDMIBPCF *DMIBPCF();
