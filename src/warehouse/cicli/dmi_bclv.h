#pragma once
// The work-cycle and phase-warehouse module: which phases make up a product's cycle at a date,
// whether a phase belongs to it and which phases come before and after, which bill of materials or
// technical sheet and which alternative apply, whether the modules that use phases are active, the
// production-period calendar and the work-order helpers. One instance is made at start-up in the
// base group and reached through DMIBClv(); the projects and the costing reach it through
// IServiziCicli, which it installs while it exists, and the company context asks it the production
// test.
//
// Every operation is virtual and declared in the order of the suite's own slots, so that a
// replacing class (registered under "TDMIBClv") lines up with it; operations not built yet are
// named in comments at their place. The datasets are one table of facts (DefinizioniDatasetClv,
// dmi_bclv_dataset.cpp).

#include "context/dataset_modulo.h"
#include "context/servizi_magazzino.h"
#include "ui/forms/registri_classi.h"
#include "warehouse/cicli/dati_ciclo_fase.h"
#include "warehouse/cicli/record_fasi.h"

#include <memory>
#include <vector>

class QWidget;
class TXDatabase;
class TXQuery;
class TXSQLDataSet;

// The module's datasets in the order they are made.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetClv();

class TDMIBClv : public TXDataModule, public IServiziCicli {
    Q_OBJECT

public:
    // Fixes the reader's production flag, installs the production test and the services.
    Q_INVOKABLE explicit TDMIBClv(QObject *owner = nullptr);
    ~TDMIBClv() override;

    // --- the operations, in slot order
    // How the phase reader is made; a replacing module may hand out a reader of its own.
    virtual TXClasseDatiCicloFase GetClasseDatiCicloFase();
    int LeggiCicloPerProdotto(TXQuery *qDati, TXTipoLetturaCiclo TipoSelezione, const QString &IdProdotto,
                              const QString &IdVariante, TDateTime DataRicerca, int IdAlternativa,
                              const QString &vOrderBY) override;
    // The cycle of the product of the sheet (or bill of materials) with that key.
    virtual int LeggiCicloPerKScheda(TXQuery *qDati, TXTipoLetturaCiclo TipoSelezione, int KScheda,
                                     TDateTime DataRicerca, const QString &vOrderBY);
    // The usable, registered phases; with production only those of the alternative given (-1 reads
    // nothing). TipoRicerca other than 0 also filters the cycle.
    virtual int LeggiCicloBase(TXQuery *qDati, TXTipoLetturaCiclo TipoSelezione, int TipoRicerca,
                               const QString &IdCiclo, const QString &IdProdotto, const QString &IdVariante,
                               TDateTime DataRicerca, int IdAlternativa, const QString &vOrderBY);
    virtual QString RicercaFase_NomeDescrittore();
    virtual QString RicercaFase_ImpostaWHERE(const QString &IdProdotto, const QString &IdVariante,
                                             TDateTime DataRicerca, int IdAlternativa, const QString &FiltroFisso);
    // Whether the product has a cycle at the date, whatever its alternative and phases.
    virtual bool CLV_CheckCicloLav(const QString &IdProdotto, const QString &IdVariante, TDateTime DataRicerca,
                                   int IdAlternativa);
    // Whether the phase is valid for the product (or for the work-order line KODL); its previous
    // and next phase and check flag. With Controllo the user is told, and asked about an obsolete
    // phase.
    virtual bool CLV_ControllaDatiFase(bool Controllo, const QString &IdProdotto, const QString &IdVariante,
                                       const QString &IdFase, QString &IdFaseP, QString &IdFaseS, int &FlCF,
                                       TDateTime DataRicerca, int IdAlternativa, int KODL);

    // The phase protocol of a document head: 0 when the document moves no phase stock, -1 after a
    // warning. Types 20 and 21 also stamp it on the head (ProtMagazzino).
    virtual int CLV_GetProtocolloMagazzino(int TipoDoc, TDataSet *tTesta);
    // The next phase protocol of the year (0: the year of DataElab): one UPDATE adding 1, read back
    // inside the caller's transaction or one of its own.
    virtual bool CLV_SetProtocolloMagazzino(int EsercizioElab, TDateTime DataElab, int &ProtMagazzino);
    // The base-warehouse copy of the phase row DsMovMag stands on: TipoOp 1 replaces, 2 makes, 3
    // removes it. False after a warning, the module's tables cancelled.
    virtual bool CLV_ReplicaMagazzinoBase(int TipoOp, TDataSet *DsMovMag);
    // Raises "Codice divisa <%s> non valido" for an unknown currency.
    virtual void CLV_LeggiPrezzoTerzista(const TParamCLVListino &AParamCLVListino, TDatiCLVListino &Result);
    // The phase-movement head of a document: TipoOp 1 rewrites (or inserts), 3 deletes, any other
    // inserts. False after a warning.
    virtual bool CLV_GeneraTestaMovMagazzinoFase(int TipoOp, int TipoDoc, const QString &IdCausMag, TDataSet *DsDocT,
                                                 TDataSet *DsMovMagT, int Mag1, int Mag2, int FlTipoMovimento);
    // The phase-movement rows of one document row (the main row, and the counterpart row of a
    // transfer) with their details, serial numbers, cost details, balances and base replica; a
    // modification or deletion first undoes what the earlier version booked. QAppo is not read and
    // FlTipoMovimento takes no part. False after a warning; the caller rolls back.
    virtual bool CLV_GeneraMovimentoMagazzinoFase(int TipoOp, int TipoDoc, const QString &IdCausMag, bool FlDettCosti,
                                                  TDataSet *DsDocT, TDataSet *DsDocR, TDataSet *DsMovMag,
                                                  TDataSet *DsEsistMag, TDataSet *DsMovMagD, TXQuery *QAppo,
                                                  int FlTipoMovimento, TDataSet *cdsMovMatricole);

    // Points a code edit at the phase search, reloading its search settings when it changed.
    virtual void RicercaFase_ImpostaDescrittore(QWidget *Controllo);
    bool MagazzinoFasi_Attivo() override;
    bool Produzione_Attivo() override;
    bool ModuloProduzione_Attivo() override;
    // The head statement of a bill of materials or technical sheet: TipoRicerca 0 by product and
    // date, 1 by key and date, otherwise the bare SELECT.
    virtual QString DatiTestaDBSK_SetCommandText(int TipoRicerca);
    // Both leave the dataset open on the head read.
    virtual bool GetDatiTestaDBSKByKScheda(TXSQLDataSet *AQDati, int AKScheda, TDateTime ADataRicerca);
    virtual bool GetDatiTestaDBSKByProdotto(TXSQLDataSet *qDati, const QString &IdProdotto, const QString &IdVariante,
                                            TDateTime DataRicerca);
    // The alternative of a subcontracting order row; 0 when alternatives do not apply.
    virtual int LeggiIdAlternativaDaRigoOT(int KOrdineR);
    int TrovaAlternativa(const QString &IdProdotto, const QString &IdVariante, TDateTime Data,
                         const QString &IdCliente) override;
    // Whether the stock suffices for every component the listed deposits (TipoV 0) or subcontractor
    // returns (1) consume; ListaKV is a comma-separated list of their keys.
    virtual bool CheckGiacenzaCompVersamenti(int TipoV, const QString &ListaKV, bool MostraErrori);
    virtual bool TestMaterialeTerzista(const QString &IdFornitore, const QString &IdProdotto,
                                       const QString &IdVariante);
    // The first and last year of the period calendar; 0 and 0 without closures.
    virtual void PRD_LeggiAnniChiusure(int &AnnoInizio, int &AnnoFine);
    virtual void PRD_EliminaDatePeriodi();
    // Rebuilds the period calendar; an error comes back as EXError with the same text.
    virtual void PRD_GenerazioneDatePeriodi();
    // Hides the value controls (dynamic property "Tag" 1) from a user without production prices.
    virtual void NascondoCampiValore(QWidget *F);

    // The key of the bill or technical sheet valid for the product at the date, through the
    // expansion service; -1 when none, never 0.
    virtual int TrovaSchedaTecnica(const QString &IdProdotto, const QString &IdVariante, int IdAlternativa,
                                   TDateTime DataElab);

    bool UltimaFaseODP(int KODL) override;
    // The work-order line behind a subcontracting order row; -1 when none.
    virtual int CalcolaKODLOrdineTerzista(int KRigo);
    virtual QString CalcolaFaseSuccessivaODL(int KODL);
    // Whether the work-order line exists; its previous and next phase, FlCF 1 with a previous one.
    virtual bool CalcolaDatiFaseODL(int KODL, QString &IdFaseP, QString &IdFaseS, int &FlCF);
    virtual int LeggiFlMatDaCliODLDaOrdiniTerD(int KOrdTD, const QString &IdComponenete,
                                               const QString &IdVarianteComp);
    // Whether the component moves no stock (SPRB03 FlScartaPrestazioni and FlTipoCarico above 9).
    virtual bool EscludiComponente(const QString &IdComponente, const QString &IdVarianteComp, bool FlMessaggi);

    // The adjustment of one counted item of the phase warehouse; Sezione and Protocollo carry the
    // current head from call to call (at most 101 rows a head). False after a warning.
    virtual bool CreaMovRettificaCLVInvFisico(bool vDettAuto, const TParamCLVMovRetInvFis &vParametri, int &Sezione,
                                              int &Protocollo);

    // --- the frame
    // The phase reader. Its source (production or not) is fixed when the module is made; the reader
    // itself is made, of the class GetClasseDatiCicloFase gives, at its first use, when a replacing
    // module's own operations answer (a constructor cannot reach them).
    TXDatiCicloFase *DatiCicloFase();

    // The company connection: the one given, else the connections module's, else the company
    // context's. Giving one makes the reader again on it, with the production flag it had.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);

    // What the phase movements ask of the stock engine's bills of materials and valuation: the bill
    // of the product at the date (TrovaDistintaBase), the cost details of that one bill for the row's
    // quantity with no worker and no subcontractor return (GeneraDettCostiMagDaDistinta), the value
    // of the product in the phase by a cost kind (CalcolaPrezzoDB, no variant, plant or markup).
    virtual int TrovaDistintaBaseFase(const QString &IdProdotto, TDateTime Data, const QString &IdVariante);
    virtual bool GeneraDettCostiFase(int KDistinta, const QString &IdGruppoVoci, TDataSet *DsMovMagD,
                                     TDataSet *DsMovMag, double Quantita, const QString &IdFase, bool Ricarichi);
    virtual double CalcolaPrezzoFase(int TipoValore, int IdMagazzino, const QString &IdProdotto, const QString &IdFase,
                                     const QString &IdListino, TDateTime Data, double CostoStandard,
                                     double PrezzoVendita);

    TDataSet *DataSet(const QString &nome) { return FDataSet->DataSet(nome); }
    TXlkTable *Lookup(const QString &nome) { return FDataSet->Lookup(nome); }
    TXQuery *Query(const QString &nome) { return FDataSet->Query(nome); }
    TXSQLDataSet *SQL(const QString &nome) { return FDataSet->SQL(nome); }
    TXClientTable *TabellaClient(const QString &nome) { return FDataSet->TabellaClient(nome); }

protected:
    void XDataModuleCreate();
    void XDataModuleDestroy();

private:
    // The checked list of keys of CheckGiacenzaCompVersamenti, written back from its numbers.
    static bool ListaChiavi(const QString &ListaKV, QString &lista);
    std::unique_ptr<TDatasetModulo> FDataSet;
    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TXDatiCicloFase> FDatiCicloFase;
    bool FProduzioneLettore = false;
};

// The process's module; null before it is created and after it is destroyed.
TDMIBClv *DMIBClv();
