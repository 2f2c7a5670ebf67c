#pragma once
// A stock service that keeps no stock: the checks pass, the readers answer nothing, the writers
// do nothing and succeed. Test doubles derive from it and answer only what their test watches.

#include "context/servizi_magazzino.h"

struct TMagazzinoNullo : IServiziMagazzino {
    bool ControllaDataMovimento(TDateTime, bool, bool) override { return true; }
    bool TrovaEsercizioDallaData(TDateTime, int &, bool, bool, bool) override { return true; }
    bool ElencoEserciziAperti(int, TDateTime, TDateTime &, QString &, bool) override { return true; }
    bool GetProtocolloMagazzino(int, TDataSet *) override { return true; }
    bool SetProtocolloMagazzino(int, TDateTime, int &) override { return true; }
    bool ValidaIdUmProdotto(const QString &, const QString &, QString &, int, bool, bool) override { return true; }
    QString CreaFiltroRicercaUmProdotto(const QString &, bool) override { return {}; }
    bool TestProdottoUMMovimentato(const QString &, const QString &, bool, bool) override { return true; }
    bool AbilitaCampoIdUm(const QString &) override { return true; }
    QString ProponiIdUmPref(int, const QString &, TDataSet *) override { return {}; }
    double ProponiFattConvProd(const QString &, const QString &) override { return 0; }
    bool IsIdUmPrimaria(bool, const QString &, const QString &) override { return true; }
    void AssegnaLabelQtaSec(QLabel *, const QString &, const QString &, const QString &) override {}
    bool CheckCoerenzaArticoliUM(QWidget *, const QString &, const QString &) override { return true; }
    void InitDatiLotto(TDatiLotti &) override {}
    bool ControllaCambioProdotto(int, const QString &, TDataSet *, TDataSet *, TStringList *) override { return true; }
    QString LeggiDescrizioneProdotto(const QString &) override { return {}; }
    double CalcoloPrezzoCarico(const TXParamCalcoloPrezzoCarico &) override { return 0; }
    TDateTime CalcoloDataPrezzoCarico(const TXParamCalcoloPrezzoCarico &) override { return 0; }
    double CalcolaPrezzoMedio(double, double, double, double, double, double, double, double) override { return 0; }
    double CalcoloPrezzoMovMagazzino(TDataSet *, TDataSet *, const QString &, bool, bool) override { return 0; }
    double CalcolaPrezzoScarico(int, int, int, int, int, const QString &, TDateTime, bool) override { return 0; }
    TDateTime CalcoloDataPrezzoScarico(const QString &, const QString &, const QString &, const QString &, TDateTime, int, int) override { return 0; }
    double LeggiScorta(int, const QString &, const QString &, int) override { return 0; }
    int GetInfoStatoProgetto(const QString &) override { return 0; }
    bool GetInfoStatoProgetto(const QString &, TDateTime, QString &) override { return true; }
    QString GetClienteProgetto(const QString &) override { return {}; }
    QString GetClienteProgetto(const QString &, const QString &, int &) override { return {}; }
    bool IsLottoBase(const QString &) override { return true; }
    bool IsVarianteBase(const QString &) override { return true; }
    bool IsUbicazioneBase(const QString &) override { return true; }
    bool LeggiDatiEsercizio(TDateTime, TDatiProtMaga &) override { return true; }
    double LeggiGiacenza(int, const QString &, int, TDateTime, bool) override { return 0; }
    bool ControlloGiacenza(int, const QString &, const QString &, int, int, int, double, double, int, int, TDateTime, bool) override { return true; }
    void GetProgressiviProdotti(TGetProgressiviArt &, bool) override {}
    double LeggiGiacenzaLotto(int, const TDatiLotti &, bool) override { return 0; }
    bool ControlloGiacenzaLotto(int, const TDatiLotti &, const QString &, bool, int, int, int, double, bool) override { return true; }
    double LeggiGiacenzaFase(int, const TDatiLotti &) override { return 0; }
    bool ControlloGiacenzaFase(int, int, const TDatiLotti &, const QString &, bool, int, int, int) override { return true; }
    void GetProgressiviProdottiFasi(TGetProgressiviArt &) override {}
    bool ConvQuantitaProdotto(const QString &, const QString &, double, double &, bool) override { return true; }
    bool CheckCollocazioniMagazzino(int, const QString &) override { return true; }
    void InitInternalGetProgressivi(TInternalGetProgressivi &) override {}
    void InternalGetProgressivi(TInternalGetProgressivi &) override {}
    bool MagazzinoEsclusoDisp(int, int) override { return true; }
    void InitGetProgressiviArt(TGetProgressiviArt &) override {}
    bool AggiornaMovImpegno(int, int, int) override { return true; }
    void InitParamCheckDisponibile(TXParamCheckDisp &) override {}
    double LeggiQtaDisponibile(int, const QString &, int, TDateTime, TDateTime, bool) override { return 0; }
    bool ControlloDisponibilita(int, TXParamCheckDisp &, const QString &, const QString &, int, int, double, double, int, int, TDateTime, TDateTime, int, double) override { return true; }
    double LeggiQtaDisponibileDettaglio(int, const TDatiLotti &, TDateTime, TDateTime, bool) override { return 0; }
    bool ControlloDisponibilitaDettaglio(int, const TDatiLotti &, int, int, int, TDateTime) override { return true; }
    int CausaleMagazzinoTipoCausale(int, const QString &, int) override { return 0; }
    bool ProdottoHasDB(const QString &, TDateTime) override { return true; }
    bool AggiornaEsistenzeMagazzino(bool, TDataSet *, TDataSet *, TDataSet *, bool) override { return true; }
    bool AggiornaPartiteMagazzino(bool, TDataSet *, TDataSet *, TDataSet *, bool) override { return true; }
    bool AggiornaSaldiLotti(int, const QString &, const TDatiLotti &, TDataSet *, bool, TDataSet *, int) override { return true; }
    bool AggiornaEsistenzeProgetti(bool, TDataSet *, TDataSet *, TDataSet *) override { return true; }
    bool SCLV_AggiornaEsistenzeFasi(bool, const QString &, const TDatiLotti &, TDataSet *, bool, bool, int) override { return true; }
    bool GeneraTestaMovMagazzino(int, int, const QString &, TDataSet *, TDataSet *, int, int) override { return true; }
    bool GeneraTestaMovMagazzinoDaRigo(TDataSet *, TDataSet *) override { return true; }
    bool GeneraMovimentoMagazzino(int, int, const QString &, const QString &, bool, TDataSet *, TDataSet *, TDataSet *, TDataSet *, TDataSet *, TDataSet *, TXQuery *, TDataSet *) override { return true; }
    void InitCalcolaPrezzo(TCalcolaPrezzoDB &) override {}
    void CalcolaPrezzoDB(const TCalcolaPrezzoDB &, double &, int) override {}
    bool ValorizzaDBScalare(TXParamValorizzaDBScalare &, double &, QStringList &) override { return true; }
    void TrovaDistintaBase(const QString &, TDateTime, int &, const QString &) override {}
    bool AggiornaDettaglioQta(int, int, int, const QString &, TDataSet *, TDataSet *, TDataSet *, TDataSet *) override { return true; }
    bool ControllaDettaglioQta(int, TDataSet *, int) override { return true; }
    TXQuery * QueryDatiCiclo() override { return nullptr; }
    TXQuery * QueryLavorazioni() override { return nullptr; }
    double CalcolaCostoFase(TDataSet *, TDateTime, double, double) override { return 0; }
    double GetTempoOre(int, int, int, int, int, int, int, int) override { return 0; }
    TCostiFase CostiFase(const QString &, const QString &, const QString &, TDateTime) override { return {}; }
    double CalcolaCostoSetup(int, const TCostiFase &, double, double, double, int) override { return 0; }
};
