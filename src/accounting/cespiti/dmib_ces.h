#pragma once
// The fixed-assets module: each asset has a card (`SchedeCespiti`) and, per fiscal year, a row of
// twenty fiscal and twenty civil totals (`TotaliCespiti`); each movement (`MovCespiti`) carries a
// causal (`CausaliCespiti`) whose factors say which totals it moves and which card fields it sets.
// The module posts and reverses a movement into the caller's totals and card, sums the totals over
// years, tells a card's state in a year, checks a movement before it is made, computes the rows of
// a sale or disposal and the revaluations whose tax effect is still deferred. One instance is made
// at start-up (`DMIBCes()`); the other folders reach it through `IDMIBCes` of the context's
// accounting services.
//
// The rules are virtual operations in the order of the suite's own slots. The module never starts,
// commits or rolls back a transaction: the datasets handed in are the caller's.

#include "context/dataset_modulo.h"
#include "context/servizi_contabilita.h"
#include "base/tdatetime.h"
#include "ui/forms/registri_classi.h"

#include <map>
#include <memory>
#include <vector>

class TXDatabase;

const std::vector<TDefDatasetModulo> &DefinizioniDatasetCes();

// What a run of the revaluations is asked: the kind (1 real estate, 2 other assets), the kind of
// calculation (1 depreciation, 2 value at disposal, 3 no deferral limit), the cards and movement
// years (0: open), the year processed, one movement (0: all) and the three revaluation causals
// (empty: any).
struct TXParametriElaboraRivalutazione {
    int TipoRivalutazione = 0;
    int TipoCalcolo = 0;
    int IdSchedaDa = 0;
    int IdSchedaA = 0;
    int EsercizioDa = 0;
    int EsercizioA = 0;
    int Esercizio = 0;
    int KMovCes = 0;
    QString IdCausaleRivValOrig;
    QString IdCausaleRivIncFondoAmm;
    QString IdCausaleRivDecFondoAmm;
};

class TDMIBCes : public TXDataModule, public IDMIBCes {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDMIBCes(QObject *owner = nullptr);
    ~TDMIBCes() override;

    // --- the rules, in slot order
    // Real-estate revaluations are handled (both deferrals set, the rules' flag and handling 1).
    virtual bool RivalutazioneImmobiliAttiva();
    // Asset revaluations are handled (both deferrals set and one of their causals).
    virtual bool RivalutazioneBeniAttiva();
    // The sum of Importo of the card's movements with the causal; 0 when none.
    virtual double TotaleMovimentiCausale(int IdScheda, const QString &IdCausale);
    bool AggiornaTotaliSchede(bool FlStorno, TDataSet *DsMovCes, TDataSet *DsCausali, TDataSet *DsTotali,
                              TDataSet *DsSchede) override;
    // The first fiscal year whose asset book is not printed; 0 when none.
    virtual int LeggiEsercizioBase();
    bool CalcolaTotali(int Scheda, int EsercizioDa, int EsercizioA, int TipoCalcolo, TXTotaliCespiti &Totali) override;
    int CalcoloVendita(int IdScheda, int EsercizioDa, int EsercizioA, int TipoVen, bool FlParziale, double ValoreVen,
                       double ValoreVenC, double ImportoVen, std::vector<TDatiVenScheda> &Valori) override;
    // The value of the asset at disposal: Totale11 over the years, less (fiscal) the revaluations
    // still deferred for the value at disposal.
    virtual double CalcoloValoreCessione(int IdScheda, int EsercizioDa, int EsercizioA, int TipoCalcolo);
    bool LeggiStatoCespite(int EseCorr, int IdScheda, int &Stato) override;
    // The last printed asset book: its year (0 for none) and date (0 for none).
    virtual void CalcoloDataLibro(TDateTime &DataStampa, int &Esercizio);
    // FlClasse of the causal; 0 when it does not exist.
    virtual int TestClasseCausale(const QString &IdCausale);
    // The deferred amounts of the twenty totals by card; the number of cards.
    virtual int RivalutazioniFiscali_ElaboraSchede(int AIdSchedaDa, int AIdSchedaA, int AEsercizioDa, int AEsercizioA,
                                                   int AKMovces, int AEsercizio, int ATipoCalcolo,
                                                   TXRivalutazioniSchede &ValoriRitorno);
    // Whether AEseElab is among the AEseDiff fiscal years starting at AEseMov; a chain of years
    // that ends before that counts as inside.
    virtual bool RivalutazioniFiscali_ControllaEsercizio(int AEseMov, int AEseDiff, int AEseElab);
    // The absolute deferred Totale14 of the card; 0 when nothing is deferred.
    virtual double RivalutazioniFiscali_ElaboraMovimentiScheda(int AIdScheda, int AEsercizioDa, int AEsercizioA,
                                                               int AKMovces, int AEsercizio, int ATipoCalcolo);
    // The card's deferred totals into Valori (0 when none); the deferred Totale01.
    virtual double RivalutazioniFiscali_ElaboraTotaliScheda(int AIdScheda, int AEsercizioDa, int AEsercizioA,
                                                            int AKMovces, int AEsercizio, int ATipoCalcolo,
                                                            TXTotaliCespiti &Valori);
    // The latest fiscal year of the card's movements with the causal; 0 when none.
    virtual int CalcolaUltimoEsercizioCausale(int IdScheda, const QString &IdCausale);
    bool VenditaCespiteConCreditoImpostaAttivo(const QString &AIdCausale, int AIdScheda,
                                               TDateTime ADataControllo) override;
    void ControllaCausaleMovimentoCespite(const QString &AIdCausale, int AIdScheda, TDateTime ADataControllo) override;

    // --- frame
    TXDatabase *Database() const;
    void SetDatabase(TXDatabase *db);
    TDataSet *DataSet(const QString &nome) { return FDataSet->DataSet(nome); }
    TXlkTable *Lookup(const QString &nome) { return FDataSet->Lookup(nome); }

    // The statements as the company receives them (tests): the WHERE line of the sums over years,
    // the last printed book, the revaluation movements of a request.
    static QString WhereTotaliScheda(int Scheda, int EsercizioDa, int EsercizioA);
    static QStringList SqlDataLibro(TXDatabase &db);
    static QStringList SqlMovRivalutazione(const TXParametriElaboraRivalutazione &Par);

private:
    void ElaboraMovimentiRivalutazione(const TXParametriElaboraRivalutazione &Par, TXRivalutazioniSchede &Valori);
    bool EseguiAggiornaTotaliSchede(bool FlStorno, TDataSet *DsMovCes, TDataSet *DsCausali, TDataSet *DsTotali,
                                    TDataSet *DsSchede);
    // The accounting fiscal years' successors and predecessors, read again at each call.
    struct TAnnoContabile {
        int Prec = 0;
        int Succ = 0;
    };
    std::map<int, TAnnoContabile> LeggiAnniContabili();
    static bool EsercizioInFinestra(const std::map<int, TAnnoContabile> &anni, int AEseMov, int AEseDiff,
                                    int AEseElab);
    // The causal and the card of a check; raises with the messages of the checks when missing.
    void CausaleESchedaControllo(const QString &AIdCausale, int AIdScheda, TXlkTable *&causale, TXlkTable *&scheda);
    // Sum of Importo and the latest year of the card's movements with the causal.
    void TotaliMovimenti(int IdScheda, const QString &IdCausale, double &Importo, int &Esercizio);

    TXDatabase *FDatabase = nullptr;
    std::unique_ptr<TDatasetModulo> FDataSet;
};

// The process's module; null before it is made and after it is freed.
TDMIBCes *DMIBCes();
