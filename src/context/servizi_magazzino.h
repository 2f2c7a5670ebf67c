#pragma once
// What the stock module answers the other business folders. The module installs itself when it is
// created and takes itself away when destroyed; until then ServiziMagazzino() is null and the
// callers do without stock rules.

#include "base/tdatetime.h"
#include "context/record_magazzino.h"

#include <QString>

class QLabel;
class QWidget;
class TDataSet;
class TStringList;
class TXDatabase;
class TXQuery;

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
};

// Not owned; null removes them.
void InstallaServiziCicli(IServiziCicli *servizi);
IServiziCicli *ServiziCicli();
