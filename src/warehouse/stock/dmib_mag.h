#pragma once
// The stock module: the process-wide instance is created at start-up in the base group and
// reached through DMIBMag(); the other business folders reach it through IServiziMagazzino, which
// it installs while it exists.
//
// Every rule is a virtual operation, declared below in the order of the suite's own slots so that a
// replacing class (registered under "TDMIBMag") lines up with it. Operations of the suite not built
// yet are named in comments at their place: an operation added later goes there. The datasets are
// one table of facts (DefinizioniDatasetMag, dmib_mag_dataset.cpp), made with the module and bound
// and opened when an operation first uses them.

#include "context/dataset_modulo.h"
#include "context/distinta_base.h"
#include "context/servizi_magazzino.h"
#include "warehouse/stock/costi_produzione_db.h"
#include "data/tipi_database.h"
#include "ui/forms/registri_classi.h"

#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class TXCostiProduzione;
class TXDatabase;
class TXStoredProc;
class TXSQLDataSet;

// The module's datasets in the order they are made.
const std::vector<TDefDatasetModulo> &DefinizioniDatasetMag();

struct TCausaliFaseLette;

class TDMIBMag : public TXDataModule, public IServiziMagazzino, public ICostiProduzioneDB {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIBMag(QObject *owner = nullptr);
    ~TDMIBMag() override;

    // --- the rules, in slot order
    // Empties the keys and the answers; FlTipoArt -1.
    void InitInternalGetProgressivi(TInternalGetProgressivi &Dati) override;
    // The seven answers of the stock procedure (the production unit's when production is active
    // and a unit is given); all 0 without a product.
    void InternalGetProgressivi(TInternalGetProgressivi &Dati) override;
    // Only kinds exactly 1 and 2 exclude a warehouse, by its FlEscludiGiacDisp.
    bool MagazzinoEsclusoDisp(int IdMagazzino, int TipoCheck) override;

    // Applies the movement row DsMovMag stands on to its stock balance row (FlStorno: takes it back
    // out), column by column by the flags of its causal; with FlTrattaDati the row is found or made
    // and posted here, else the caller has DsEsistMag in edit. False after a warning, the row left
    // in edit for the caller's rollback.
    bool AggiornaEsistenzeMagazzino(bool FlStorno, TDataSet *DsMovMag, TDataSet *DsCausMag, TDataSet *DsEsistMag,
                                    bool FlTrattaDati) override;
    bool AggiornaPartiteMagazzino(bool FlStorno, TDataSet *DsMovMag, TDataSet *DsCausMag, TDataSet *DsPartite,
                                  bool FlTrattaDati) override;

    // A date in a closed year or in none is refused; with FlMessaggi the refusal is said.
    bool ControllaDataMovimento(TDateTime DataReg, bool FlMessaggi, bool FlCheckDataVal) override;
    bool TrovaEsercizioDallaData(TDateTime DataReg, int &Esercizio, bool FlCheck, bool FlMessaggi,
                                 bool FlCheckDataVal) override;

    // The movement header of a stock-moving document: TipoOp 1 rewrites, 3 removes (reversing and
    // deleting the rows still under it), any other writes new. False after a warning.
    bool GeneraTestaMovMagazzino(int TipoOp, int TipoDoc, const QString &IdCausMag, TDataSet *DsDocT,
                                 TDataSet *DsMovMagT, int Mag1, int Mag2) override;
    // A header with the values of the movement row DsMovMag stands on.
    bool GeneraTestaMovMagazzinoDaRigo(TDataSet *DsMovMag, TDataSet *DsMovMagT) override;

    // The movement rows of one document row (the main row, and the mirror row of a transfer), with
    // their cost and quantity details and every balance they move; a rewrite or removal first takes
    // the previous rows back out. QAppo and cdsMovMatricole are not read: the statements run on the
    // company connection, and serials are refused until the movements of serials exist. False after
    // a warning, and the caller rolls back.
    bool GeneraMovimentoMagazzino(int TipoOp, int TipoDoc, const QString &IdCausMag, const QString &IdVoceMerce,
                                  bool FlDettCosti, TDataSet *DsDocT, TDataSet *DsDocR, TDataSet *DsMovMag,
                                  TDataSet *DsEsistMag, TDataSet *DsPartite, TDataSet *DsMovMagD, TXQuery *QAppo,
                                  TDataSet *cdsMovMatricole) override;

    bool LeggiDatiEsercizio(TDateTime DataTest, TDatiProtMaga &DatiEse) override;

    // The lot goes to the procedure only when the company keeps average costs by lot (SLOT01
    // FlGesCMULot); DataSistema is the working date.
    double CalcoloPrezzoCarico(const TXParamCalcoloPrezzoCarico &ParamCalcoloPrezzoCarico) override;

    // Every read takes the year of its date (0 outside every year, after the year's messages).
    double LeggiGiacenza(int TipoCalcolo, const QString &IdProdotto, int IdMagazzino, TDateTime DataDocumento,
                         bool GiacNetta) override;
    // Raises when the quantity cannot be brought to the primary unit.
    bool ControlloGiacenza(int TipoDoc, const QString &IdProdotto, const QString &IdUM, int IdMagazzino,
                           int FlTipoCausale, int FlCheckGiacenza, double FattConvProd, double Qta, int TipoRigo,
                           int StatoRigo, TDateTime vvData, bool GiacNetta) override;

    // The quantity details of a document, movement or phase row, from the caller's work rows:
    // TipoAgg 0 writes them (Stato 2 new, 1 edited, 3 deleted, 0 left), 1 deletes the stored
    // details of the row, 2 takes the stored details' lot balances back out. Lot balances move only
    // for types 6 and 99, whatever AggSaldi asks. False after a warning, for the caller's rollback.
    bool AggiornaDettaglioQta(int TipoAgg, int TipoDoc, int AggSaldi, const QString &IdCauMag, TDataSet *TRigo,
                              TDataSet *TDetQtaTemp, TDataSet *qAggCollegati, TDataSet *cdsAggCollegatiAdd) override;

    // TipoAgg 0 applies, 1 takes back out; EsercizioMov 0 takes the year of the detail's date.
    bool AggiornaSaldiLotti(int TipoAgg, const QString &IdCauMag, const TDatiLotti &DatiLotto, TDataSet *TLottiSaldi,
                            bool FlTrattaDati, TDataSet *qCausaliMag, int EsercizioMov) override;

    double LeggiGiacenzaLotto(int TipoCalcolo, const TDatiLotti &DatiLotto, bool GiacNetta) override;
    // QtaDoc, what the row already held, is given back to the stock before the test.
    bool ControlloGiacenzaLotto(int TipoDoc, const TDatiLotti &DatiLotto, const QString &IdUM, bool FlTipoCausale,
                                int FlCheckGiacenza, int TipoRigo, int StatoRigo, double QtaDoc,
                                bool GiacNetta) override;

    // Always finds or makes the project row and posts it.
    bool AggiornaEsistenzeProgetti(bool FlStorno, TDataSet *DsMovMag, TDataSet *DsCausMag,
                                   TDataSet *DsEsistProg) override;

    // The cost-detail rows (materials, processing, production markups) of a production load from
    // the bills it was built from (the first vMax of KDistinta and vQuantita), and the movement row
    // revalued (left for the caller to post). IdLavorante is not read. False after a warning.
    virtual bool GeneraDettCostiMagDaDistinta(const std::vector<int> &KDistinta, const QString &IdGruppoCosti,
                                              const QString &IdLavorante, TDataSet *tDettCosti, TDataSet *tMovMag,
                                              const std::vector<double> &vQuantita, int vMax, const QString &IdFase,
                                              bool FlGeneraRicarichi, bool FlRientroCLV, double Prezzo,
                                              double Valore, double ValoreMateriali);

    void GetProgressiviProdotti(TGetProgressiviArt &DatiProgr, bool GiacNetta) override;

    // The opening stock counts unless the causal that loads it also moves the purchases
    // (FlCausaleRimInizCarico): it would count twice.
    double CalcolaPrezzoMedio(double AcquistiQta, double AcquistiVal, double CaricoLavQta, double CaricoLavVal,
                              double RIQuantita, double RIValore, double AcquistiNonV, double CaricoLavNonV) override;
    // IdUm is not read: the row's own factor brings the price to the primary unit.
    double CalcoloPrezzoMovMagazzino(TDataSet *tTesta, TDataSet *tRigo, const QString &IdUm, bool FlScorporo,
                                     bool FlInDivisa) override;
    TDateTime CalcoloDataPrezzoCarico(const TXParamCalcoloPrezzoCarico &ParamCalcoloPrezzoCarico) override;

    bool ValorizzaDBScalare(TXParamValorizzaDBScalare &ParamValorizzaDBScalare, double &Prezzo,
                            QStringList &ElencoPrezzi) override;
    // Whether every row of tRighe whose product needs a detail has details that are valid and add up
    // to its quantity; the first failure is shown and ends the walk.
    bool ControllaDettaglioQta(int TipoDoc, TDataSet *tRighe, int IdMagazzinoTesta) override;
    // --- what the costing of bills of materials asks
    TXQuery *QueryDatiCiclo() override;
    TXQuery *QueryLavorazioni() override;
    TCostiFase CostiFase(const QString &IdRisorsa, const QString &IdCiclo, const QString &IdFase,
                         TDateTime DataValore) override;
    double CalcolaCostoSetup(int TipoCalcolo, const TCostiFase &Costi, double LottoProduzione, double Quantita,
                             double TempoSetupConsuntivo, int NumDecimali) override;

    // The base location, warehouse 0 and an empty location are accepted without a query.
    bool CheckCollocazioniMagazzino(int IdMagazzino, const QString &IdCollocazione) override;
    void InitGetProgressiviArt(TGetProgressiviArt &Dati) override;

    // Years listed in the server's order, " ," between them; DataInizio goes down to the earliest
    // start met.
    bool ElencoEserciziAperti(int EsercizioElab, TDateTime DataElab, TDateTime &DataInizio, QString &ListaEsercizi,
                              bool FlAddEseCorrente) override;

    void InitCalcolaPrezzo(TCalcolaPrezzoDB &ParamCalcPrezzo) override;
    void CalcolaPrezzoDB(const TCalcolaPrezzoDB &ParamCalcPrezzo, double &Prezzo, int FlRicalcolaMagazzino) override;
    // With production, through the preferred alternative of the product at the date.
    void TrovaDistintaBase(const QString &IdProdotto, TDateTime DataElab, int &KDistintaB,
                           const QString &IdVariante) override;

    // One line of a physical count: its adjustment movement row (added to the one already written for
    // the product, date, causal and warehouse where details are gathered), a new header every 101
    // rows, the balances, details, value and counted serials. Sezione and Protocollo are the caller's
    // from line to line. False after one warning; nothing is rolled back here.
    virtual bool CreaMovRettificaInvFisico(bool vDettAuto, const TParamMovRetInvFis &vParametri, int &Sezione,
                                           int &Protocollo);

    double CalcolaPrezzoScarico(int TipoPrezzo, int EsercizioDa, int EsercizioA, int IdMagazzinoDa, int IdMagazzinoA,
                                const QString &IdProdotto, TDateTime DateTest, bool FlEuro) override;

    // The gross stock in the record's phase.
    double LeggiGiacenzaFase(int TipoCalcolo, const TDatiLotti &DatiLotto) override;
    bool ControlloGiacenzaFase(int TipoCtrl, int TipoDoc, const TDatiLotti &DatiLotto, const QString &IdUM,
                               bool FlTipoCausale, int FlCheckGiacenza, int TipoRigo, int StatoRigo) override;
    // All answers 0, and nothing read, without a phase.
    void GetProgressiviProdottiFasi(TGetProgressiviArt &DatiProgr) override;

    // Kind 1 the working date, 2 the date of the last unload price; plant, warehouse and variant
    // are not read.
    TDateTime CalcoloDataPrezzoScarico(const QString &IdStabilimento, const QString &IdMagazzino,
                                       const QString &IdProdotto, const QString &IdVariante, TDateTime DataTest,
                                       int TipoPrezzo, int Esercizio) override;

    // Types 0, 1, 101, 6, 10, 11, 13 (documents: ProtMagazzino) and 99 (movements: Esercizio and
    // Protocollo); any other type, or the warehouse not managed, stamps nothing and answers true.
    bool GetProtocolloMagazzino(int TipoDoc, TDataSet *tTesta) override;
    // Inside the caller's transaction the number goes with the caller's work; alone, in a
    // transaction of its own that holds the year's row until it commits.
    bool SetProtocolloMagazzino(int EsercizioElab, TDateTime DataElab, int &ProtMagazzino) override;

    // Splits a returned movement row (TipoMov 0 MovMagazzino, 1 and 2 CLVMovMagazzino, dsMovMag
    // standing on it) by the load price of each of its lots: a lot priced otherwise moves to a new
    // row of its own, with its serials and balances. False after a warning, the datasets keeping
    // what was posted for the caller's rollback.
    virtual bool ScomponiRientroXPrezzoLotto(int TipoMov, TDataSet *dsMovMag, bool FlAggProgressivi,
                                             bool FlDetMagazzino, double &PrezzoComposto, QStringList &ListaKMovGen);

    // Factors compared at 6 decimals: 1 changes nothing, 0 takes the unit's factor.
    bool ConvQuantitaProdotto(const QString &IdProdotto, const QString &IdUM, double FattConvProd, double &Quantita,
                              bool FlDivisore) override;

    // FlTrattaQta is not read.
    bool SCLV_AggiornaEsistenzeFasi(bool FlStorno, const QString &IdCauMag, const TDatiLotti &DatiLotto,
                                    TDataSet *tEsistenzeFasi, bool FlTrattaQta, bool FlTrattaDati,
                                    int EsercizioMov) override;

    // Verifica 1: the unit is about to be added to the product; 2: it must be one of the product's.
    bool ValidaIdUmProdotto(const QString &IdProdotto, const QString &IdUm, QString &ErrMsg, int Verifica,
                            bool AccettaVuoto, bool IsIdUmQta2) override;
    // The condition of the unit search: the product's units, or (Escluse) those it does not use yet.
    QString CreaFiltroRicercaUmProdotto(const QString &IdProdotto, bool Escluse) override;
    // Whether the product (with the unit unless SoloProdotto) appears in any movement, price or
    // document table; movements, contracts and price lists only for Primaria or SoloProdotto.
    bool TestProdottoUMMovimentato(const QString &IdProdotto, const QString &IdUm, bool Primaria,
                                   bool SoloProdotto) override;
    // The counts TestProdottoUMMovimentato runs, in order.
    static QStringList IstruzioniProdottoUMMovimentato(const QString &IdProdotto, const QString &IdUm, bool Primaria,
                                                       bool SoloProdotto);
    bool AbilitaCampoIdUm(const QString &IdProdotto) override;
    QString ProponiIdUmPref(int TipoDoc, const QString &IdProdotto, TDataSet *dsArticoli) override;
    // 1 for a unit the product does not list or a factor 0.
    double ProponiFattConvProd(const QString &IdProdotto, const QString &IdUm) override;
    bool IsIdUmPrimaria(bool Leggi, const QString &IdProdotto, const QString &IdUm) override;
    void AssegnaLabelQtaSec(QLabel *lblCampo, const QString &IdUMSec, const QString &IdProdotto,
                            const QString &lblDef) override;
    // The caption AssegnaLabelQtaSec gives, without a label.
    QString TestoLabelQtaSec(const QString &IdUMSec, const QString &IdProdotto, const QString &lblDef);
    bool CheckCoerenzaArticoliUM(QWidget *AForm, const QString &AProdottoDa, const QString &AProdottoA) override;
    // The lines of the products listing a unit twice, each ended by CR LF.
    QString RigheArticoliUMDuplicate(const QString &AProdottoDa, const QString &AProdottoA);
    void InitDatiLotto(TDatiLotti &DatiLotti) override;
    bool ControllaCambioProdotto(int TipoDoc, const QString &OldIdProdotto, TDataSet *tRigo, TDataSet *tDetQta,
                                 TStringList *SLProgressivi) override;
    QString LeggiDescrizioneProdotto(const QString &IdProdotto) override;

    bool AggiornaMovImpegno(int TipoDocumento, int KTesta, int FlAzione) override;
    void InitParamCheckDisponibile(TXParamCheckDisp &ParamCheck) override;
    // Kinds above 10 take the commitments and orders due by DataConsegna; exactly 10 none.
    double LeggiQtaDisponibile(int TipoCalcolo, const QString &IdProdotto, int IdMagazzino, TDateTime DataConsegna,
                               TDateTime DataDocumento, bool GiacNetta) override;
    // Raises when the quantity cannot be brought to the primary unit; a refusal is a false result.
    bool ControlloDisponibilita(int TipoDoc, TXParamCheckDisp &ParamCheck, const QString &IdProdotto,
                                const QString &IdUM, int IdMagazzino, int FlCheckDisponibilita, double FattConvProd,
                                double Qta, int TipoRigo, int StatoRigo, TDateTime DataConsegna,
                                TDateTime DataDocumento, int KOrdineR, double QtaSaldo) override;
    double LeggiQtaDisponibileDettaglio(int TipoCalcolo, const TDatiLotti &DatiLotto, TDateTime DataConsegna,
                                        TDateTime DataDocumento, bool GiacNetta) override;
    bool ControlloDisponibilitaDettaglio(int TipoDoc, const TDatiLotti &DatiLotto, int FlCheckDisponibilita,
                                         int TipoRigo, int StatoRigo, TDateTime DataConsegna) override;
    // Errors of the lookups are swallowed: the answer is then what was found so far.
    int CausaleMagazzinoTipoCausale(int TipoDocumento, const QString &IdCausale, int TipoRigo) override;
    bool ProdottoHasDB(const QString &IdProdotto, TDateTime DataElab) override;

    // Hours of work (with the setup for TipoCalcolo 1), at 6 decimals.
    double GetTempoOre(int HL, int ML, int SL, int MSL, int HS, int MS, int SS, int TipoCalcolo) override;
    // The work cost of a technical sheet or bill of materials: TipoCalcolo 1 a total for the
    // quantity at the value decimals, otherwise a unit cost at the price decimals. Raises when the
    // sheet's head is missing (without the phase warehouse).
    double CalcolaCostoLavorazione(int KDistinta, TDateTime DataElab, double Quantita, int TipoCalcolo,
                                   const QString &IdFase) override;
    // LottoProduzione is not read; a Quantita of 0 takes the whole setup.
    virtual double CalcolaCostoSetup(int TipoCalcolo, TXCostiProduzione *CostiProd, double LottoProduzione,
                                     double Quantita, double TempoSetupConsuntivo, int NumDecimali);
    // The cost of the cycle row Rigo stands on.
    double CalcolaCostoFase(TDataSet *Rigo, TDateTime DataElab, double LottoProduzione, double Quantita) override;
    // The surcharges of a cost group on CostoBase, level by level; FlValoreCosto below 0 sums every
    // row. Raises for a group whose levels skip one or go beyond 9, and for a ratio surcharge of
    // cost 0.
    virtual double CalcolaRicarichiProduzione(const QString &IdCostoProd, const QString &IdStabilimento,
                                              TDateTime DataElab, double CostoBase, double QtaComposto,
                                              int FlValoreCosto);
    double CalcolaRicarichiProduzioneProdotto(const QString &IdProdotto, const QString &IdVariante,
                                              const QString &IdStabilimento, TDateTime DataElab, double CostoBase,
                                              double QtaComposto, int FlValoreCosto) override;
    double CalcolaRicarichiProduzioneKScheda(int KScheda, const QString &IdStabilimento, TDateTime DataElab,
                                             double CostoBase, double QtaComposto, int FlValoreCosto) override;

    // The levels are read per warehouse only with BMAG01 FlGesScorte and per variant only with
    // SVVA01 FlGesVarianti; a warehouse without levels (FlEscludiScorta) answers 0.
    double LeggiScorta(int Tipo, const QString &IdProdotto, const QString &IdVariante, int IdMagazzino) override;
    // The statement LeggiScorta runs for the settings, variant and warehouse given.
    static QString TestoLeggiScorte(bool FlGesScorte, bool FlGesVarianti, const QString &IdVariante, int IdMagazzino);

    // Whether the stock left for the row (IdProdotto, IdMagazzino, IdVariante, Gruppo, IdLotto,
    // IdDimensioneD, IdFase) stays at or above the minimum: ParCFG 0 no check, 1 a shortage is only
    // said, any other value refuses it. The stock is summed over the working date's year and the
    // open years before it; the minimum applies with SBAS01 FlCalcolaScorta 1 or 3, never to a
    // phase, a lot or a location. The location counts only where the registries' TestUbicazione
    // says the product is kept by location in the warehouse.
    virtual bool CheckEsistenzaNegativa(int ParCFG, TDataSet *dsDati);

    // The description a document gave the product of the movement row (BMAG01 FlVisDesDoc), else
    // DsProdotto.
    virtual QString LeggiDesProdMagDaDoc(int KMovMag, const QString &IdProdotto, const QString &DsProdotto);
    // Whether rows generated from the base row exist (BMAG01 FlMovDaDbRif): in the local work table
    // being edited, or among the company's rows of the year under another protocol.
    virtual bool ChekMovMagRiferito(bool Locale, int KMovMag, int Esercizio, int Protocollo);
    // Deletes one movement row with its serials, cost lines and details, every balance it moved put
    // back, and its header when no row is left under it. False with the reason in ErrMsg, nothing
    // shown; the caller rolls back.
    virtual bool CancellaRigheMagazzino(int KMovMag, TDataSet *TRSEsistenze, TDataSet *TRSEsistenzeProgetti,
                                        TDataSet *TRSPartiteMaga, QString &ErrMsg);
    // Every row generated from the base row, deleted as above; the first failure stops the walk.
    virtual bool EliminaRigheMagazzinoRiferite(int KMovMag, TDataSet *TRSEsistenze, TDataSet *TRSEsistenzeProgetti,
                                               TDataSet *TRSPartiteMaga, QString &ErrMsg);

    // The project's FlStato; 255 for an empty or missing project.
    int GetInfoStatoProgetto(const QString &IdProgetto) override;
    // Whether the project may be used at DataTest (0: no date); the reason in Messaggio.
    bool GetInfoStatoProgetto(const QString &IdProgetto, TDateTime DataTest, QString &Messaggio) override;
    // The project's main customer; empty when it has none.
    QString GetClienteProgetto(const QString &IdProgetto) override;
    // Empty when the project suits the document's customer; otherwise the message (with Stato the
    // customer's state, 10 making it a question).
    QString GetClienteProgetto(const QString &IdProgetto, const QString &ClienteDoc, int &Stato) override;
    bool IsLottoBase(const QString &AIdLotto) override;
    bool IsVarianteBase(const QString &AIdVariante) override;
    bool IsUbicazioneBase(const QString &AIdUbicazione) override;

    // The quantity, or for a phase that works by runs of a capacity above 1 the number of runs.
    virtual double CalcolaQuantitaPerCapacita(TDataSet *ADatiCiclo, double Quantita);

    // --- the frame
    // The company connection: the one given, else the connections module's, else the company
    // context's.
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);
    // The module's expander of bills of materials, on the company connection, made on first use and
    // kept (with its level cache) until the connection changes or the module goes.
    IEspandiDistintaBase *EspandiDistinta();
    // The production costs the valuation of bills adds: the module's own rules unless a caller gives
    // others (not owned; null adds none).
    void SetCostiProduzioneDB(ICostiProduzioneDB *costi) { FCostiProduzioneDB = costi; }
    ICostiProduzioneDB *CostiProduzioneDB() const { return FCostiProduzioneDB; }

    TDataSet *DataSet(const QString &nome) { return FDataSet->DataSet(nome); }
    TXlkTable *Lookup(const QString &nome) { return FDataSet->Lookup(nome); }
    TXlkTable *LkLotti() override { return Lookup(QStringLiteral("lkLotti")); }
    TXlkTable *LkMovMag() override { return Lookup(QStringLiteral("lkMovMag")); }
    TXQuery *Query(const QString &nome) { return FDataSet->Query(nome); }
    TXSQLDataSet *SQL(const QString &nome) { return FDataSet->SQL(nome); }
    TXClientTable *TabellaClient(const QString &nome) { return FDataSet->TabellaClient(nome); }
    // The procedures of the company database the module calls, their parameters declared (made
    // once, on the company connection in force).
    TXStoredProc *ProceduraMag(const QString &nome);

    // The last loads (Carico) or the last unload, recomputed from the movements that remain when the
    // movement row DsMovMag stands on is taken out of the balance row DsEsistMag stands on (in edit).
    void RicalcolaUltimiCarichi(TDataSet *DsMovMag, TDataSet *DsEsistMag, bool Carico);

    // XSQLDelTestaMovMag as the server of that kind receives it: on SQL Server the suite's joined
    // deletion, on the embedded company the same condition with NOT EXISTS.
    static QString TestoCancellaTestaMovMag(TTipoDataBase tipo);
    // The condition qCercaMovMag takes for a counted line (PerInventario: within its count reference).
    static QString CondizioneCercaMovMag(TTipoDataBase tipo, const TParamMovRetInvFis &p, bool PerInventario);
    // The earlier adjustment row of a counted line (qCercaMovMag); 0 when none.
    int CercaMovRettifica(const TParamMovRetInvFis &p, bool PerInventario);
    // The movement head deleted when no row is left under it (XSQLDelTestaMovMag).
    void CancellaTestaMovMagVuota(int Esercizio, int Protocollo);
    // The price of an inventory adjustment row for the causal's price kinds other than a named price
    // list (DsMovMag in edit): CalcolaPrezzoDB of the row's product; 0 leaves the row unvalued.
    virtual double PrezzoRettificaInventario(int TipoValore, const QString &IdListino, TDataSet *DsMovMag);

    // While one lives, the phase balances read each causal's flags once: for a walk over many
    // movements whose causals do not change under it. Guards nest; the outermost one's memory holds.
    class TMemoCausaliFase {
    public:
        explicit TMemoCausaliFase(TDMIBMag &m);
        ~TMemoCausaliFase();
        TMemoCausaliFase(const TMemoCausaliFase &) = delete;
        TMemoCausaliFase &operator=(const TMemoCausaliFase &) = delete;

    private:
        TDMIBMag &FModulo;
        std::unique_ptr<TCausaliFaseLette> FLette;
    };

protected:
    // The module's life: its services installed for the other folders, and taken away.
    void XDataModuleCreate();
    void XDataModuleDestroy();

    // The warehouse year a read uses: that of the date, 0 outside every year (after its messages).
    int EsercizioLettura(TDateTime Data);

    // Takes the movement row TRSMovMagGes stands on out of every balance it moved (SenzaSaldi: out
    // of the project stock only, for a row that never moved stock or lots); false after a warning.
    bool StornaRigoMovimento(bool SenzaSaldi);
    // The removal of a header: the rows still under it reversed and deleted with their details and
    // costs, the header deleted, and the user told when rows were found. Raises on a failure.
    void RimuoviTestaMovimento(TDataSet *DsMovMagT, int Esercizio, int Protocollo, bool SenzaSaldi);

private:
    // The first column of the first row of a statement on the company connection; invalid for no
    // row.
    QVariant Leggi(const QString &sql);
    // The same with the values bound to its parameters :P0, :P1 ... in order; its reader is kept
    // for the next read of the statement (a rule asked again for every document row).
    QVariant Leggi(const QString &sql, const QVariantList &valori);
    std::map<QString, std::unique_ptr<TXSQLDataSet>> FLetture;
    std::unique_ptr<TDatasetModulo> FDataSet;
    TXDatabase *FDatabase = nullptr;
    // Made on first use: the projects folder installs the expander after the start-up has made the
    // module's class known, and the company connection may change before.
    std::unique_ptr<IEspandiDistintaBase> vEspandiDistinta;
    // The module's own production-cost rules unless a caller puts others in their place.
    ICostiProduzioneDB *FCostiProduzioneDB = this;
    TCausaliFaseLette *FCausaliFase = nullptr;
};

// The process's module; null before it is created and after it is destroyed.
TDMIBMag *DMIBMag();
