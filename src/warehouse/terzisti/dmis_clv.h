#pragma once
// The subcontracting module: the entry point of the suite's subcontracting, production and
// purchase-posting programs. Part of its operations forward to the work-cycle module and the stock
// engine (the movement forwarders with FlTipoMovimento 1), the rest are its own: the state of a
// subcontracting order, the split of a fulfilled quantity over customer orders, the invoicing state
// of a return and the registration of subcontractors' price lists. One instance is made at start-up
// in the documents group ("DMISClv").
//
// The operations are virtual in the suite's slot order; those not built yet are named in comments
// at their place.

#include "context/dataset_modulo.h"
#include "context/servizi_terzisti.h"
#include "ui/forms/registri_classi.h"
#include "warehouse/cicli/record_fasi.h"

#include <QStringList>
#include <memory>
#include <vector>

class TDataSet;
class TXDatabase;
class TXQuery;
class TStringList;
struct TDatiLotti;

// The module's datasets in the order they are made.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetSClv();

class TDMISClv : public TXDataModule, public IServiziTerzisti {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMISClv(QObject *owner = nullptr);
    ~TDMISClv() override;

    // --- the operations, in slot order
    virtual bool AggiornaEsistenzeFasi(bool FlStorno, const QString &IdCauMag, const TDatiLotti &DatiLotto,
                                       TDataSet *tEsistenzeFasi, bool FlTrattaQta, bool FlTrattaDati);
    virtual bool CheckCicloLav(const QString &IdProdotto, const QString &IdVariante, TDateTime DataRicerca,
                               int IdAlternativa);
    virtual void LeggiPrezzoTerzista(const TParamCLVListino &AParamCLVListino, TDatiCLVListino &Result);
    virtual bool ControllaDatiFase(bool Controllo, const QString &IdProdotto, const QString &IdVariante,
                                   const QString &IdFase, QString &IdFaseP, QString &IdFaseS, int &FlCF,
                                   TDateTime DataRicerca, int IdAlternativa, int KODL);
    // The head's state from its rows (states 0 to 3; description rows only when exported); with
    // FlDocOrigine DsOrdT is already on the head and in the caller's edit. False after a warning.
    bool AggiornaStatoTestaOT(int KOrdT, TDataSet *DsOrdT, bool FlDocOrigine) override;

    // Applies a subcontracting delivery-note row to the order row or order detail it fulfils:
    // TipoOp 0 adds it, 1 takes the earlier quantities QtaOld and QtaSaldoOld back out. False
    // without a target, or after a warning.
    virtual bool AggiornaRigoOT(int TipoOp, int TipoDoc, TDataSet *DsDocR, TDataSet *DsOrdR, TDataSet *DsOrdD,
                                TDataSet *qDetQta, double QtaOld, double QtaSaldoOld, bool FlImpegnatoDT,
                                bool FlOrdinatoDT, int IdMagazzinoDT);

    virtual bool GeneraTestaMovMagazzinoFase(int TipoOp, int TipoDoc, const QString &IdCausMag, TDataSet *DsDocT,
                                             TDataSet *DsMovMagT, int Mag1, int Mag2);
    virtual bool GeneraMovimentoMagazzinoFase(int TipoOp, int TipoDoc, const QString &IdCausMag, bool FlDettCosti,
                                              TDataSet *DsDocT, TDataSet *DsDocR, TDataSet *DsMovMag,
                                              TDataSet *DsEsistMag, TDataSet *DsMovMagD, TXQuery *QAppo,
                                              TDataSet *cdsMovMatricole);
    virtual bool ReplicaMagazzinoBase(int TipoOp, TDataSet *DsMovMag);

    // Recomputes the phase balances of a year from the phase movements into the caller's work table
    // (a TXTable) and counts the differences with the stored ones; with FlAggiorna and differences
    // the stored ones are replaced. -1 after a warning.
    virtual int CalcolaSaldiMagazzinoFase(int Esercizio, const QString &IdProdotto, int IdMagazzino,
                                          const QString &CatMerceologica, bool FlAggiorna, TDataSet *TMPGiacenzelotti,
                                          TDataSet *TMPEsistenzeFasi);

    virtual int GetProtocolloMagazzinoCLV(int TipoDoc, TDataSet *tTesta);
    virtual bool SetProtocolloMagazzino(int EsercizioElab, TDateTime DataElab, int &ProtMagazzino);
    // Splits QtaEva over the selected customer-order rows of the product (t_SelOrdCliBR and
    // t_SelOrdCliBT of the local work database): entries "key#quantity#mark", and "0#quantity#0"
    // for what no row takes. tOrdiniTmpT and tOrdiniTmpR take no part.
    virtual bool CheckEvaOrdiniCli(const QString &IdProdotto, double QtaEva, QStringList &ElencoRigheOrdini,
                                   TDataSet *tOrdiniTmpT, TDataSet *tOrdiniTmpR, TXQuery *qOrdiniTmp);

    // Proposes the cost type or the accounts of a document row from its phase.
    virtual void LeggiDatiFaseDoc(int TipoDoc, TDataSet *DST, TDataSet *DSR, bool FlAggiorna);

    // 2 when no row of the return is still to invoice (or it has none), 1 when some are, 0 when all.
    virtual int CheckRientroFatturato(int KMovRieT);
    // The proposals in one transaction of its own: all or nothing.
    virtual bool RegistraVariazioniPrezzi(TDataSet *dsDatiPre);
    // The proposals inside the caller's transaction; false at the first overlapping one.
    virtual bool RegistraListinoCLV(TDataSet *DsDatiPre);

    // --- the frame
    // The accounts of a document row from its cost type: the document services' ImpostaContiRigoDoc,
    // which this program does not have yet; until then nothing is set.
    virtual void ImpostaContiRigoDoc(int TipoDoc, TDataSet *DST, TDataSet *DSR);
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db) { FDatabase = db; }
    // The ORDER BY of CheckEvaOrdiniCli from SCLV01's criteria ("R.KOrdiniCliR" without any).
    static QString OrdinamentoEvasione();
    // The statement of CheckEvaOrdiniCli for a product.
    static QString TestoEvaOrdiniCli(const QString &IdProdotto);
    // The overlap check's statement.
    static const char *const TestoCheckListini;
    // The statements of the recomputation for a filter (" M.Esercizio = ..." without its final AND).
    static QString TestoMovMagSaldi(const QString &filtroMovimenti);
    static QString TestoEliminaSaldi(bool sqlServer, const QString &filtroSaldi);

    TDataSet *DataSet(const QString &nome) { return FDataSet->DataSet(nome); }
    TXClientTable *TabellaClient(const QString &nome) { return FDataSet->TabellaClient(nome); }

private:
    std::unique_ptr<TDatasetModulo> FDataSet;
    TXDatabase *FDatabase = nullptr;
};

// The process's module; null before it is created and after it is destroyed.
TDMISClv *DMISClv();
