#pragma once
// The commissions module: the percentage up to three agents earn on a row of a sales document (a
// sales contract first, then the agent's commission table searched by the criteria the agent's
// settings rank, then the product, then the agent's default), the agent of a customer's document,
// the chain of area managers that share an agent's commission and the agent's discount flags. One
// instance is made at start-up (`DMIBPra()`); the document totals, the generator and the postings
// reach it through `IDMIBPra` of the context's accounting services. It writes nothing.

#include "context/dataset_modulo.h"
#include "context/servizi_provvigioni.h"
#include "ui/forms/registri_classi.h"

#include <memory>
#include <vector>

class TXDatabase;
class TXSQLDataSet;
struct TAgenteInfo;

const std::vector<TDefDatasetModulo> &DefinizioniDatasetPra();

class TDMIBPra : public TXDataModule, public IDMIBPra
{
    Q_OBJECT

  public:
    Q_INVOKABLE explicit TDMIBPra(QObject *owner = nullptr);
    ~TDMIBPra() override;

    // --- the rules, in slot order
    // The agent's percentage from its commission table (its own rows, then the rows of every
    // agent); false when no row applies or the search failed.
    virtual bool CercaPercProvvigione(const TAgenteInfo &Agente, const TParamCalcoloProvv &Param,
                                      double &Perc, const TInternalParamCalcoloProvv &Interni);
    void CalcolaProvvigioni(const TProvvInfo &PInfo, TParamCalcoloProvv &AParamCalcoloProvv, double &Provv1,
                            double &Provv2, double &Provv3) override;
    int CalcoloCapoArea(const QString &AAgente, double APerc, TDateTime AData, QStringList &Lista) override;
    QString CalcoloIdAgente(const QString &AIdCliente, const QString &AIdProdotto, int AIdDestinazione,
                            int AFascia, TDateTime ADataDoc, bool AFlProvvisorio) override;
    void AgenteTipoSconti(const QString &AIdAgente, int &FlScontoPag, int &FlScontiTesta,
                          int &FlScontiRigo) override;
    QString AssegnaAgenteData(TParamCtrlAgenteDoc &ParamCtrlAgenteDoc) override;
    TDataSet *lkTesteProvv() override { return FDataSet->DataSet(QStringLiteral("lkTesteProvv")); }
    void InizializzaProvvAgente(int ANumAgente, const QString &AIdAgente, TProvvInfo &ProvvInfo) override;
    void CalcoloProvvigioniDocumenti(TParamCalcolaProvvDoc &AParamCalcolaProvvDoc, const TProvvInfo &PInfo,
                                     double &Provv1, double &Provv2, double &Provv3) override;

    // --- frame
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);
    TDataSet *DataSet(const QString &nome) { return FDataSet->DataSet(nome); }

  private:
    // The first row of the table's query for the agent (empty: every agent) matching a key
    // pattern; false when none does.
    bool CercaInTabella(const QString &IdAgente, int Fascia, TDateTime DataDoc, const QString &Condizioni,
                        const QStringList &Colonne, const QStringList &Valori, double &Perc);
    // Category, commission group and percentage of a product; false when it is missing.
    bool LeggiArticolo(const QString &IdProdotto, bool FlProvvisorio, QString &Categoria, QString &Gruppo,
                       double &Provvigione);
    // Nation, zone and activity of an account, then those its destination ("CL") has not empty.
    void LeggiConto(const QString &Tipo, const QString &Conto, int Dest, QString &Nazione, QString &Zona,
                    QString &Attivita);
    // The contract's percentage for the agent; 0 when no contract gives one.
    double ProvvigioneContratto(const TParamCalcoloProvv &Param, const TInternalParamCalcoloProvv &Interni,
                                const QString &Agente);

    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
};

// The process's module; null before it is made and after it is freed.
TDMIBPra *DMIBPra();
