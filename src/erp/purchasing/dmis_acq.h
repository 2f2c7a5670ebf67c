#pragma once
// The purchasing module of supplier invoices, self-invoices and subcontractor invoices (the suite's
// "DMISAcq"): its datasets over the purchase documents and the accounting tables, and the state one
// posting run keeps between its steps. No form of this client calls it: its operations are the
// interface the suite's purchasing forms use, replaceable by a class registered under "TDMISAcq".

#include "base/string_list.h"
#include "context/dataset_modulo.h"
#include "context/record_condivisi.h"
#include "context/record_ditta.h"
#include "ui/forms/registri_classi.h"

#include <QString>
#include <memory>
#include <vector>

class TDataSet;
class TXClientDataSet;
class TXDatabase;
class TXlkTable;
class TXQuery;

// What a posting run is asked: the bounds of the selection and the datasets of the document kind.
// The head table, totals table and key name reach SQL only from the fixed triple of TipoDoc, never
// from these texts.
struct TParamContabilizzaAcq {
    bool FlDefinitiva = false;
    int AnnoDa = 0, AnnoA = 0;
    int SerieDa = -1, SerieA = -1;
    int NumeroDa = 0, NumeroA = 0;
    TDateTime DataDa = 0, DataA = 0;
    QString IdCausaleDa, IdCausaleA;
    QString IdTipoMovimento;
    QString IdContoDa, IdContoA;
    int GesDateComp = 0;
    QString Programma;
    int TipoDoc = 11;
    TDataSet *TTeste = nullptr;
    TXQuery *qSel = nullptr;
    TXQuery *qTotali = nullptr;
    TXQuery *qRate = nullptr;
    TXQuery *qRateS = nullptr;
    TXQuery *qDatiRigheF = nullptr;
    TXQuery *qRigheFCCR = nullptr;
    TDataSet *TRSFattureT = nullptr;
    QString KTesta;
    QString TabellaTesta, TabellaTotali;
    TXlkTable *LkTabellaTesta = nullptr;
    TXlkTable *LkTabellaCausali = nullptr;
    TXClientDataSet *cdsTotIvaInd = nullptr;
};

class TDMISAcq : public TXDataModule {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMISAcq(QObject *owner = nullptr);
    ~TDMISAcq() override;

    // The company connection: the one given (the tests'), else the company's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    TDataSet *DataSetModulo(const QString &nome) { return FDataSet->DataSet(nome); }
    TDatasetModulo &Datasets() { return *FDataSet; }

    // Whether the account exists in the accounts lookup (opened when closed) with IdStato below the
    // limit. The second lookup is part of the suite's call and is not read.
    virtual bool ContoValido(TDataSet *LkConti, TDataSet *LkConti2, const QString &IdContoTp, const QString &IdConto,
                             int LimiteStato);

private:
    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;

    // The state of one posting run, overwritten per run or per document.
    TDataSet *TRigheCont = nullptr;
    TParamContabilizzaAcq _Parametri;
    bool FlDef = false;
    int ProtCont = 0;
    int EsercizioPrec = 0;
    QString DsRigo;
    bool PrimoRecord = false;
    TDatiIva DatiIva;
    bool FlDare = false, FlAvere = false;
    bool FlCompetenza = false;
    QString IdFornitore, IdFornitoreTp;
    QString IdContoIva1, IdContoIva2, IdContoIva3, IdContoIva4;
    int DecValore = 0;
    int FlPartite = 0;
    int ProtocolloPart = 0;
    bool FlGenPartite = false;
    int KMovconBase = 0;
    int ProtIva = 0, ProtIvaCEE = 0;
    bool FlCommesse = false;
    int SezioneCont = 0, SezioneIVA = 0;
    bool FlPercipiente = false;
    bool FlRateiRisconti = false;
    bool FlCompBudget = false;
    bool TuttoOK = false, TuttiOK = false;
    TDatiProtCont DatiEsercizio;
    int TipoRegistro = 0, NumRegistro = 0;
    int TipoDocumento = 0;
    bool Scorporo = false;
    QString IdCausale;
    int Contatore = 0;
    int FlFatturaCEE = 0;
    int NumRegistroCEE = 0;
    TStringList Risultato;
    int Esercizio = 0, ProtDa = 0, ProtA = 0;
    TStringList ListaConti;
};

// The module made at start-up; null before and after.
TDMISAcq *DMISAcq();

// The table of the module's datasets.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetAcq();
