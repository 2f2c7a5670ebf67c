#pragma once
// What the stock module answers the other business folders. The module installs itself when it is
// created and takes itself away when destroyed; until then ServiziMagazzino() is null and the
// callers do without stock rules.

#include "base/tdatetime.h"
#include "context/record_magazzino.h"

#include <QHash>
#include <QString>
#include <QStringList>

class QLabel;
class QWidget;
class TDataSet;
class TStringList;
class TXDatabase;
class TXQuery;
class TXlkTable;

// The rates of one phase done inside, as the stock module's production-cost class computes them.
struct TCostiFase {
    double FCostoRisorsa = 0;   // hourly
    double FCostoOperatori = 0; // hourly
    double FCostoForfait = 0;
    double FCostoSetup = 0;
    int FTempoSetup = 0; // seconds
    double FCapacitaQta = 0;
    bool FFlFaseCapacita = false;
    bool FIsForfait = false;
};

class IServiziMagazzino {
public:
    virtual ~IServiziMagazzino() = default;

    // --- warehouse fiscal years and movement dates
    // Whether a movement may be dated DataReg: a year must cover the date, be open and the date be
    // after the last print of the warehouse journal; a date not after the last valuation is only
    // said (FlCheckDataVal). Messages only with FlMessaggi.
    virtual bool ControllaDataMovimento(TDateTime DataReg, bool FlMessaggi, bool FlCheckDataVal) = 0;
    // The warehouse fiscal year of the date in Esercizio (0 when the warehouse is not managed);
    // FlCheck refuses a closed year or a date not after the journal print.
    virtual bool TrovaEsercizioDallaData(TDateTime DataReg, int &Esercizio, bool FlCheck, bool FlMessaggi,
                                         bool FlCheckDataVal) = 0;
    // The open years before a year, as a list for an IN condition ("-1" when none), and the
    // earliest start among them and the year itself.
    virtual bool ElencoEserciziAperti(int EsercizioElab, TDateTime DataElab, TDateTime &DataInizio,
                                      QString &ListaEsercizi, bool FlAddEseCorrente) = 0;
    // Stamps the next warehouse protocol on a document or movement header (not posted).
    virtual bool GetProtocolloMagazzino(int TipoDoc, TDataSet *tTesta) = 0;
    // The next protocol number of a year (EsercizioElab, or the year of DataElab when 0).
    virtual bool SetProtocolloMagazzino(int EsercizioElab, TDateTime DataElab, int &ProtMagazzino) = 0;

    // --- units of measure
    virtual bool ValidaIdUmProdotto(const QString &IdProdotto, const QString &IdUm, QString &ErrMsg, int Verifica,
                                    bool AccettaVuoto, bool IsIdUmQta2) = 0;
    virtual QString CreaFiltroRicercaUmProdotto(const QString &IdProdotto, bool Escluse) = 0;
    virtual bool TestProdottoUMMovimentato(const QString &IdProdotto, const QString &IdUm, bool Primaria,
                                           bool SoloProdotto) = 0;
    virtual bool AbilitaCampoIdUm(const QString &IdProdotto) = 0;
    virtual QString ProponiIdUmPref(int TipoDoc, const QString &IdProdotto, TDataSet *dsArticoli) = 0;
    virtual double ProponiFattConvProd(const QString &IdProdotto, const QString &IdUm) = 0;
    virtual bool IsIdUmPrimaria(bool Leggi, const QString &IdProdotto, const QString &IdUm) = 0;
    virtual void AssegnaLabelQtaSec(QLabel *lblCampo, const QString &IdUMSec, const QString &IdProdotto,
                                    const QString &lblDef) = 0;
    virtual bool CheckCoerenzaArticoliUM(QWidget *AForm, const QString &AProdottoDa, const QString &AProdottoA) = 0;
    virtual void InitDatiLotto(TDatiLotti &DatiLotti) = 0;
    virtual bool ControllaCambioProdotto(int TipoDoc, const QString &OldIdProdotto, TDataSet *tRigo,
                                         TDataSet *tDetQta, TStringList *SLProgressivi) = 0;
    virtual QString LeggiDescrizioneProdotto(const QString &IdProdotto) = 0;

    // --- load and unload prices, stock levels
    // The load price the company's price procedure gives (kind, year, date in the request); 0 after
    // an error, which is shown.
    virtual double CalcoloPrezzoCarico(const TXParamCalcoloPrezzoCarico &ParamCalcoloPrezzoCarico) = 0;
    // The date of that price (0 after an error); always asked in euro, walking back over the earlier
    // years, without recomputing from the movements.
    virtual TDateTime CalcoloDataPrezzoCarico(const TXParamCalcoloPrezzoCarico &ParamCalcoloPrezzoCarico) = 0;
    // The weighted average cost of a balance row's loads, unrounded; 0 without a quantity.
    virtual double CalcolaPrezzoMedio(double AcquistiQta, double AcquistiVal, double CaricoLavQta, double CaricoLavVal,
                                      double RIQuantita, double RIValore, double AcquistiNonV,
                                      double CaricoLavNonV) = 0;
    // The price per primary unit a document row carries into its movement row, net of discounts and
    // (FlScorporo) of VAT, in the document's currency (FlInDivisa) or the accounting one; 0 after an
    // error, which is shown.
    virtual double CalcoloPrezzoMovMagazzino(TDataSet *tTesta, TDataSet *tRigo, const QString &IdUm, bool FlScorporo,
                                             bool FlInDivisa) = 0;
    // TipoPrezzo 1 the average sale price over the years and warehouses (0: no bound), 2 the last
    // unload price on or before DateTest; 0 when none or on any error.
    virtual double CalcolaPrezzoScarico(int TipoPrezzo, int EsercizioDa, int EsercizioA, int IdMagazzinoDa,
                                        int IdMagazzinoA, const QString &IdProdotto, TDateTime DateTest,
                                        bool FlEuro) = 0;
    virtual TDateTime CalcoloDataPrezzoScarico(const QString &IdStabilimento, const QString &IdMagazzino,
                                               const QString &IdProdotto, const QString &IdVariante,
                                               TDateTime DataTest, int TipoPrezzo, int Esercizio) = 0;
    // Tipo 0 minimum stock, 1 maximum stock, 2 reorder lot, 3 production lot: the most specific level
    // set (variant in the warehouse, variant, warehouse, product); 0 when none applies.
    virtual double LeggiScorta(int Tipo, const QString &IdProdotto, const QString &IdVariante, int IdMagazzino) = 0;

    // --- projects and base detail values
    virtual int GetInfoStatoProgetto(const QString &IdProgetto) = 0;
    virtual bool GetInfoStatoProgetto(const QString &IdProgetto, TDateTime DataTest, QString &Messaggio) = 0;
    virtual QString GetClienteProgetto(const QString &IdProgetto) = 0;
    virtual QString GetClienteProgetto(const QString &IdProgetto, const QString &ClienteDoc, int &Stato) = 0;
    virtual bool IsLottoBase(const QString &AIdLotto) = 0;
    virtual bool IsVarianteBase(const QString &AIdVariante) = 0;
    virtual bool IsUbicazioneBase(const QString &AIdUbicazione) = 0;

    // --- stock reads and checks, commitments and availability
    // The open warehouse year containing the date; false (the record untouched) when none.
    virtual bool LeggiDatiEsercizio(TDateTime DataTest, TDatiProtMaga &DatiEse) = 0;
    // The stock of a product in the year of the date: one warehouse for TipoCalcolo 1 and 2, all
    // of them otherwise; net of reservations with GiacNetta.
    virtual double LeggiGiacenza(int TipoCalcolo, const QString &IdProdotto, int IdMagazzino,
                                 TDateTime DataDocumento, bool GiacNetta) = 0;
    // Whether a row may take the quantity from stock (FlCheckGiacenza the check level); a
    // shortage is said as an information, refused at levels other than 1 and 3.
    virtual bool ControlloGiacenza(int TipoDoc, const QString &IdProdotto, const QString &IdUM, int IdMagazzino,
                                   int FlTipoCausale, int FlCheckGiacenza, double FattConvProd, double Qta,
                                   int TipoRigo, int StatoRigo, TDateTime vvData, bool GiacNetta) = 0;
    virtual void GetProgressiviProdotti(TGetProgressiviArt &DatiProgr, bool GiacNetta) = 0;
    virtual double LeggiGiacenzaLotto(int TipoCalcolo, const TDatiLotti &DatiLotto, bool GiacNetta) = 0;
    virtual bool ControlloGiacenzaLotto(int TipoDoc, const TDatiLotti &DatiLotto, const QString &IdUM,
                                        bool FlTipoCausale, int FlCheckGiacenza, int TipoRigo, int StatoRigo,
                                        double QtaDoc, bool GiacNetta) = 0;
    virtual double LeggiGiacenzaFase(int TipoCalcolo, const TDatiLotti &DatiLotto) = 0;
    virtual bool ControlloGiacenzaFase(int TipoCtrl, int TipoDoc, const TDatiLotti &DatiLotto, const QString &IdUM,
                                       bool FlTipoCausale, int FlCheckGiacenza, int TipoRigo, int StatoRigo) = 0;
    virtual void GetProgressiviProdottiFasi(TGetProgressiviArt &DatiProgr) = 0;
    // The quantity in the product's primary unit (divided by the factor with FlDivisore); false
    // when no factor can be found.
    virtual bool ConvQuantitaProdotto(const QString &IdProdotto, const QString &IdUM, double FattConvProd,
                                      double &Quantita, bool FlDivisore) = 0;
    virtual bool CheckCollocazioniMagazzino(int IdMagazzino, const QString &IdCollocazione) = 0;
    // The one-row lookups of the lot registry (Lotti, by "IdProdotto;IdLotto") and of the movement
    // rows (MovMagazzino, by KMovMag); null where the module has none.
    virtual TXlkTable *LkLotti() { return nullptr; }
    virtual TXlkTable *LkMovMag() { return nullptr; }
    virtual void InitInternalGetProgressivi(TInternalGetProgressivi &Dati) = 0;
    virtual void InternalGetProgressivi(TInternalGetProgressivi &Dati) = 0;
    virtual bool MagazzinoEsclusoDisp(int IdMagazzino, int TipoCheck) = 0;
    virtual void InitGetProgressiviArt(TGetProgressiviArt &Dati) = 0;
    // Rebuilds the document's commitment movements (FlAzione -1 every family, 0-3 one); false
    // after a warning.
    virtual bool AggiornaMovImpegno(int TipoDocumento, int KTesta, int FlAzione) = 0;
    virtual void InitParamCheckDisponibile(TXParamCheckDisp &ParamCheck) = 0;
    virtual double LeggiQtaDisponibile(int TipoCalcolo, const QString &IdProdotto, int IdMagazzino,
                                       TDateTime DataConsegna, TDateTime DataDocumento, bool GiacNetta) = 0;
    // Whether a row may be kept given what is available (FlCheckDisponibilita the check kind);
    // ParamCheck remembers the last check.
    virtual bool ControlloDisponibilita(int TipoDoc, TXParamCheckDisp &ParamCheck, const QString &IdProdotto,
                                        const QString &IdUM, int IdMagazzino, int FlCheckDisponibilita,
                                        double FattConvProd, double Qta, int TipoRigo, int StatoRigo,
                                        TDateTime DataConsegna, TDateTime DataDocumento, int KOrdineR,
                                        double QtaSaldo) = 0;
    virtual double LeggiQtaDisponibileDettaglio(int TipoCalcolo, const TDatiLotti &DatiLotto, TDateTime DataConsegna,
                                                TDateTime DataDocumento, bool GiacNetta) = 0;
    virtual bool ControlloDisponibilitaDettaglio(int TipoDoc, const TDatiLotti &DatiLotto, int FlCheckDisponibilita,
                                                 int TipoRigo, int StatoRigo, TDateTime DataConsegna) = 0;
    // FlTipoCausale of the warehouse causal a document causal moves stock by.
    virtual int CausaleMagazzinoTipoCausale(int TipoDocumento, const QString &IdCausale, int TipoRigo) = 0;
    // Whether the product has a bill of materials valid at the date.
    virtual bool ProdottoHasDB(const QString &IdProdotto, TDateTime DataElab) = 0;

    // --- balances moved by warehouse movements (inside the caller's transaction; false after a
    // warning, and the caller rolls back)
    // The stock balance row of the movement row DsMovMag stands on, by the flags of its causal.
    virtual bool AggiornaEsistenzeMagazzino(bool FlStorno, TDataSet *DsMovMag, TDataSet *DsCausMag,
                                            TDataSet *DsEsistMag, bool FlTrattaDati) = 0;
    // The batch of the movement row, for a causal that keeps batches.
    virtual bool AggiornaPartiteMagazzino(bool FlStorno, TDataSet *DsMovMag, TDataSet *DsCausMag,
                                          TDataSet *DsPartite, bool FlTrattaDati) = 0;
    // The lot balance of a movement detail (TipoAgg 0 applies, 1 takes back out).
    virtual bool AggiornaSaldiLotti(int TipoAgg, const QString &IdCauMag, const TDatiLotti &DatiLotto,
                                    TDataSet *TLottiSaldi, bool FlTrattaDati, TDataSet *qCausaliMag,
                                    int EsercizioMov) = 0;
    // The project stock of the movement row, when the company keeps it.
    virtual bool AggiornaEsistenzeProgetti(bool FlStorno, TDataSet *DsMovMag, TDataSet *DsCausMag,
                                           TDataSet *DsEsistProg) = 0;
    // The phase balance of a movement detail, when the phase warehouse is on.
    virtual bool SCLV_AggiornaEsistenzeFasi(bool FlStorno, const QString &IdCauMag, const TDatiLotti &DatiLotto,
                                            TDataSet *tEsistenzeFasi, bool FlTrattaQta, bool FlTrattaDati,
                                            int EsercizioMov) = 0;
    // The movement header of a stock-moving document head (TipoOp 1 rewrite, 3 removal, other new).
    virtual bool GeneraTestaMovMagazzino(int TipoOp, int TipoDoc, const QString &IdCausMag, TDataSet *DsDocT,
                                         TDataSet *DsMovMagT, int Mag1, int Mag2) = 0;
    // A movement header from a movement row.
    virtual bool GeneraTestaMovMagazzinoDaRigo(TDataSet *DsMovMag, TDataSet *DsMovMagT) = 0;
    // The movement rows of a document row with their details and balances (TipoOp as the header's).
    virtual bool GeneraMovimentoMagazzino(int TipoOp, int TipoDoc, const QString &IdCausMag,
                                          const QString &IdVoceMerce, bool FlDettCosti, TDataSet *DsDocT,
                                          TDataSet *DsDocR, TDataSet *DsMovMag, TDataSet *DsEsistMag,
                                          TDataSet *DsPartite, TDataSet *DsMovMagD, TXQuery *QAppo,
                                          TDataSet *cdsMovMatricole) = 0;

    // --- bills of materials
    // The neutral request of a component's value.
    virtual void InitCalcolaPrezzo(TCalcolaPrezzoDB &ParamCalcPrezzo) = 0;
    // The value of a component by cost kind (with its markup) in Prezzo; Prezzo stays as it was when
    // the date is in no warehouse year.
    virtual void CalcolaPrezzoDB(const TCalcolaPrezzoDB &ParamCalcPrezzo, double &Prezzo, int FlRicalcolaMagazzino) = 0;
    // The unit value of a product from its bill, level by level; the unit price of every valued line
    // in ElencoPrezzi ("component#variant#kind=price"). False, with nothing said, on any failure.
    virtual bool ValorizzaDBScalare(TXParamValorizzaDBScalare &ParamValorizzaDBScalare, double &Prezzo,
                                    QStringList &ElencoPrezzi) = 0;
    // The key of the product's bill (or technical sheet) at the date; -1 when none.
    virtual void TrovaDistintaBase(const QString &IdProdotto, TDateTime DataElab, int &KDistintaB,
                                   const QString &IdVariante) = 0;
    // The quantity details of a document, movement or phase row written from the caller's work rows
    // (TipoAgg 0), deleted (1) or their lot balances taken back out (2); false after a warning.
    virtual bool AggiornaDettaglioQta(int TipoAgg, int TipoDoc, int AggSaldi, const QString &IdCauMag,
                                      TDataSet *TRigo, TDataSet *TDetQtaTemp, TDataSet *qAggCollegati,
                                      TDataSet *cdsAggCollegatiAdd) = 0;
    // Whether the rows' quantity details are present, valid and add up; false after a warning.
    virtual bool ControllaDettaglioQta(int TipoDoc, TDataSet *tRighe, int IdMagazzinoTesta) = 0;

    // --- the costing of bills of materials
    // The cycle query the work-cycle readers fill, and the work sheet's operations of a worker
    // (parameters IdScheda and IdConto; the general operations the worker does not override).
    virtual TXQuery *QueryDatiCiclo() = 0;
    virtual TXQuery *QueryLavorazioni() = 0;
    // The cost of one unit of the cycle row Rigo stands on.
    virtual double CalcolaCostoFase(TDataSet *Rigo, TDateTime DataElab, double LottoProduzione, double Quantita) = 0;
    // Hours of work (with the setup for TipoCalcolo 1), at 6 decimals.
    virtual double GetTempoOre(int HL, int ML, int SL, int MSL, int HS, int MS, int SS, int TipoCalcolo) = 0;
    // The rates of a phase done inside, computed by the stock module's production-cost class.
    virtual TCostiFase CostiFase(const QString &IdRisorsa, const QString &IdCiclo, const QString &IdFase,
                                 TDateTime DataValore) = 0;
    virtual double CalcolaCostoSetup(int TipoCalcolo, const TCostiFase &Costi, double LottoProduzione,
                                     double Quantita, double TempoSetupConsuntivo, int NumDecimali) = 0;
};

// Not owned; null removes them.
void InstallaServiziMagazzino(IServiziMagazzino *servizi);
IServiziMagazzino *ServiziMagazzino();

// --- the production calendars
// The company context makes the program's production calendars on its connection when it is
// created (emptying them when they exist), empties them at each company initialisation and frees
// them with itself. The steps need no module of the warehouse, whose modules the start-up makes
// after the context: src/warehouse installs them once at start-up, for the whole program.
class IServiziCalendari {
public:
    virtual ~IServiziCalendari() = default;
    virtual void CreaCalendariProduzione(TXDatabase *database) = 0;
    virtual void SvuotaCalendariProduzione() = 0;
    virtual void LiberaCalendariProduzione() = 0;
    // The date nGiorni working days before vData in the calendar.
    virtual TDateTime DataPrecedente(const QString &IdCalendario, TDateTime vData, int nGiorni) = 0;
};

// Not owned; null removes them (the context then keeps no calendars).
void InstallaServiziCalendari(IServiziCalendari *servizi);
IServiziCalendari *ServiziCalendari();

// --- work cycles
// What the projects and the costing ask of the work-cycle module, which installs itself when it is
// created and takes itself away when destroyed; null before and after.

// Which phases a cycle read returns: every one, those done inside, those done by a subcontractor.
enum TXTipoLetturaCiclo { tlcfTutte = 0, tlcfInterne = 1, tlcfEsterne = 2 };

class IServiziCicli {
public:
    virtual ~IServiziCicli() = default;
    // Module "SPRB" active.
    virtual bool ModuloProduzione_Attivo() = 0;
    // "SCLV" or production.
    virtual bool MagazzinoFasi_Attivo() = 0;
    // "SCLV", production or "SPRL".
    virtual bool Produzione_Attivo() = 0;
    // The usable phases of the product's cycle opened in qDati; their number.
    virtual int LeggiCicloPerProdotto(TXQuery *qDati, TXTipoLetturaCiclo TipoSelezione, const QString &IdProdotto,
                                      const QString &IdVariante, TDateTime DataRicerca, int IdAlternativa,
                                      const QString &vOrderBY) = 0;
    // The preferred alternative of the product at the date (the customer's first); 0 when none.
    virtual int TrovaAlternativa(const QString &IdProdotto, const QString &IdVariante, TDateTime Data,
                                 const QString &IdCliente) = 0;
    // Whether the work order is in the last sequence of its production order; false when it does
    // not exist (and from a service that knows no work orders).
    virtual bool UltimaFaseODP(int /*KODL*/) { return false; }
};

// Not owned; null removes them.
void InstallaServiziCicli(IServiziCicli *servizi);
IServiziCicli *ServiziCicli();

// --- serial numbers
// The serials already given within a caller's work, by ChiaveMatricola; the value is 1.
using TListaMatricole = QHash<QString, int>;
inline QString ChiaveMatricola(const QString &IdProdotto, const QString &IdMatricola)
{
    return IdProdotto + QChar(1) + IdMatricola;
}
// What the document, production and print modules ask of the serial-number module, which installs
// itself when it is created and takes itself away when destroyed; null before and after.
class IServiziMatricole {
public:
    virtual ~IServiziMatricole() = default;
    // A new code for the product (or the class given); empty with ErrMsg set when it cannot be made.
    virtual QString GeneraCodiceMatricola(const QString &IdProdotto, const QString &IdClasseMat, TDateTime DataCrea,
                                          QString &ErrMsg) = 0;
    // Whether the code is free in the scope of uniqueness the company asks.
    virtual bool CheckUnivoca(const QString &IdMatricola, const QString &IdProdotto, const QString &IdClasseMat) = 0;
    // Whether the serial (any serial of the product for an empty code) has a movement.
    virtual bool CheckMovimentata(const QString &IdMatricola, const QString &IdProdotto) = 0;
    // Registers as many serials as the integer part of Quantita; their codes in ListaMAT.
    virtual bool GeneraMatricole(const QString &IdProdotto, TDateTime DataCrea, double Quantita, int FlOrigine,
                                 QStringList &ListaMAT, const QString &IdClasseMat, int GGScadenzaMat) = 0;
    // Deletes those of the listed serials that never moved.
    virtual void EliminaMatricole(const QString &IdProdotto, const QStringList &ListaMAT) = 0;
    virtual bool CheckProdottoMatricole(const QString &IdProdotto, TDateTime DataDoc) = 0;
    // Whether a row of the product dated DataDoc must not take serials.
    virtual bool BloccaCampoRigo(const QString &IdProdotto, TDateTime DataDoc, bool FlVisMsg) = 0;
    // The print kind of the serials of a document type and causal; -1 for none.
    virtual int GetTipoMatricolaStampa(int FlTipoDoc, const QString &IdCausale) = 0;
    // Recomputes state, reservation and last load of a serial after its movements changed.
    virtual void AggiornaStatoMatricole(int KRigoDoc, const QString &IdProdotto, const QString &IdMatricola,
                                        const QString &IdFase, int IdMagazzino, bool FlMessaggi) = 0;
    virtual int CalcolaStatoMatricola(const QString &IdProdotto, const QString &IdMatricola) = 0;
    virtual void AggiornaPrenotatoMatricole(const QString &IdProdotto, const QString &IdMatricola, int ValorePref) = 0;
    // TipoOp 1 releases the reservations of a reserving document's serials, any other recomputes them.
    virtual void AggiornaPrenotatoMatricoleDoc(int TipoOp, int TipoDoc, int KTesta, int KRigo) = 0;
    virtual bool CheckEvasa(const QString &IdMatricola, const QString &IdProdotto) = 0;
    // The ranges of a row's serials for printing, one line per group.
    virtual QString CreaGruppiMatricoleStampa(int FlTipoDocumento, int KTesta, int KRigo, int KDettaglio,
                                              const QString &DscDa, const QString &DscA,
                                              const QString &NomeTabTemp) = 0;
    // Whether the serials entered on a document (or on its current row) agree with its quantities;
    // the mismatches are shown in a report.
    virtual bool ControllaMatricoleDoc(int FlTipoDoc, TDataSet *dsMatricoleDoc, TDataSet *dsTestaDoc,
                                       TDataSet *dsRigheDoc, TDataSet *dsDettDoc, TDateTime DataDoc,
                                       bool FlAttivazione) = 0;
    virtual bool ControllaMatricoleRigo(int FlTipoDoc, TDataSet *dsMatricoleDoc, TDataSet *dsTestaDoc,
                                        TDataSet *dsRigheDoc, TDataSet *dsDettDoc, TDateTime DataDoc,
                                        bool FlAttivazione) = 0;
    // Whether a row may open its serials.
    virtual bool AttivaPulsanteMatricola(int FlTipoDocumento, int TipoRigo, TDataSet *dsRigo, TDateTime DataDoc) = 0;
    // How a serial of the document type, row type and causal moves: 0 in, 1 out, 2 no stock effect.
    virtual int CalcolaTipoMovimento(int FlTipoDocumento, int TipoRigo, const QString &IdCausale) = 0;
    // Copies the serials of a source row into the request's serial dataset for the new row.
    virtual void GeneraMatricoleDaDoc(TRegMatricoleDaDoc &RegMatricoleDaDoc) = 0;
    // The serial rows of a warehouse (TipoDoc 99) or phase-warehouse (199) movement row, from the
    // serials of the document row it comes from (FlDiretto: of the movement row itself); with a new
    // quantity detail, those of the source detail OriKDettQta under the new key. False with Errore.
    virtual bool GeneraMatricoleMag(bool FlDiretto, int TipoDoc, TDataSet *dsMagazzino, TDataSet *dsMatricole,
                                    TDataSet *dsMagazzinoDettNew, int OriKDettQta, int NewKDettQta, QString &Errore,
                                    bool FlAggStato) = 0;
    // The same for a phase-warehouse movement of a variant: every serial of the source row under the
    // detail's key and variant.
    virtual bool GeneraMatricoleMagProdVar(TDataSet *dsMagazzino, TDataSet *dsMatricole,
                                           TDataSet *dsMagazzinoDettNew, QString &Errore, bool FlAggStato) = 0;
    // The serials of source row KRigoOri under the movement's KMovMag and detail KDettQta; the serial
    // states are always brought up to date.
    virtual bool GeneraMatricoleDaRigoMag(int TipoDoc, TDataSet *dsMagazzino, TDataSet *dsMatricole,
                                          TDataSet *dsMagazzinoDett, int KRigoOri, int KDettQta, QString &Errore) = 0;
    // Deletes the serial rows of the movement row and brings their states up to date.
    virtual bool EliminaMatricoleMag(int TipoDoc, TDataSet *dsMagazzino, QString &Errore) = 0;
    // The serials of a production deposit (R: the produced item, C: its components) from the
    // production requests and the phase warehouse; the dictionaries carry what was given across calls.
    virtual void AssegnaMatricoleProduzione(int AFlTipoDoc, TDataSet *ATRigoR, TDataSet *ATRigoRD,
                                            TDataSet *ADsMatricoleR, TDataSet *ATRigoC, TDataSet *ATRigoCD,
                                            TDataSet *ADsMatricoleC, TListaMatricole &ListaMatricole,
                                            TListaMatricole &ListaMatricoleC) = 0;
    // Gives the produced item again the serials of its components.
    virtual void RiassegnaMatricoleComposto(int FlTipoDoc, TDataSet *tRigoR, TDataSet *tRigoRD, TDataSet *dsMatricoleR,
                                            TDataSet *tRigoC, TDataSet *tRigoCD, TDataSet *dsMatricoleC) = 0;
    // The serials of closed shop-floor events not yet (or not yet elaborated) in a movement.
    virtual void GetElencoMatricoleEventiNoElab(TListaMatricole &ListaMatricole) = 0;
    virtual void GetElencoMatricoleEventiProdotto(const QString &AIdProdotto, TListaMatricole &ListaMatricole) = 0;
    // The serial quantity of a row, on the company, else in the caller's dataset.
    virtual double ContaQtaMatricoleDaEventi(int ATipoDoc, int AKTestaDoc, int AKRigoDoc, int AKDettDoc,
                                             TDataSet *ADsMatricole) = 0;
    // Copies the serials of production events into a deposit's serial rows by position.
    virtual void AssegnaMatricoleDaEventi(TParamGenMatricoleDaEventi &AParamGenMatricoleDaEventi,
                                          TListaMatricole &ListaMatricole) = 0;
    // Moves the serial rows of the dataset from key OldK to NewK (TipoOp 0 row, 1 detail, 2 head).
    virtual bool AggiornaRiferimentiMatricole(int TipoOp, TDataSet *dsMatricole, int OldK, int NewK,
                                              QString &Errore) = 0;
};

// Not owned; null removes them.
void InstallaServiziMatricole(IServiziMatricole *servizi);
IServiziMatricole *ServiziMatricole();
