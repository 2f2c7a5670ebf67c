// The base-registries rules module: its frame (the datasets of its table, creation and
// destruction, the connections), the services it installs for the company context, and the
// document helpers of its own unit. Each family of rules has a unit of its own: dmib_bas_conti.cpp
// (accounts, counterparts, counters), dmib_bas_anagrafiche.cpp (registry validations and
// descriptions), dmib_bas_copie.cpp (copies of an account's rows), dmib_bas_conti_rigo.cpp (a
// document row's accounts, the suite CRM's guards), dmib_bas_log.cpp (the event log),
// dmib_bas_prodotti.cpp (products and barcodes), dmib_bas_stati_xml.cpp (e-invoice and e-order
// states, barcodes changing state, lot traceability, the ERP's users), dmib_bas_titoli.cpp (titles,
// addresses, the balances of a document's accounts).
#include "registries/dmib_bas.h"
#include "registries/dmib_bas_interno.h"

#include "base/errori.h"
#include "base/formato.h"
#include "base/ui_services.h"
#include "context/ambito_documento.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/dmi_databases.h"
#include "context/moduli.h"
#include "context/record_ditta.h"
#include "context/registro_eventi.h"
#include "context/routine_dataset.h"
#include "context/servizi_provvigioni.h"
#include "context/servizi_registri.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/connection.h"
#include "data/dizionario.h"
#include "data/formati.h"
#include "data/lookup_table.h"
#include "data/query.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "ui/controls/controlli_comuni.h"
#include "ui/controls/scala.h"
#include "ui/forms/segnalazioni.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextEdit>

namespace {
// Guarded pointer, set by InizializzaDMIBbas and cleared by Qt when the module is destroyed. The
// service object below outlives the module, so its forwards test this pointer at the moment of the
// call instead of keeping an address of their own.
QPointer<TDMIBbas> FDMIBbas;

// What the company context asks of this module while it exists.
class TServiziBbas : public IServiziRegistri {
public:
    // Positive tests such as this one answer false when no module exists: nothing can be
    // confirmed, so the caller is told no. Checks that would stop a document, such as TestContoTp,
    // answer true instead. A new forward must choose its answer by what the caller does with it.
    bool MBASTestProdotto(int tipo, const QString &id) override
    {
        return FDMIBbas && FDMIBbas->MBASTestProdotto(tipo, id);
    }
    bool TestProdotto(TDataSet *TArticoli, const QString &Codice, TDateTime DataDoc, bool FlProvvisorio) override
    {
        return FDMIBbas && FDMIBbas->TestProdotto(TArticoli, Codice, DataDoc, FlProvvisorio);
    }
    // Without the module the text typed comes back unchanged, so the caller goes on with it as the
    // product code. The two leading null arguments belong to the module's own signature, which is
    // wider than the interface's.
    QString CercaProdotto(TXQuery *QAppo, const QString &Prodotto, const QString &TipoConto, const QString &Conto,
                          const std::array<int, 4> &OrdineRicerca, TDatiBarcode *DatiBarcode) override
    {
        return FDMIBbas ? FDMIBbas->CercaProdotto(nullptr, nullptr, QAppo, Prodotto, TipoConto, Conto, OrdineRicerca,
                                                  DatiBarcode)
                        : Prodotto;
    }
    QString CreaChiaveXTmpProgressivi(const QString &IdProdotto, TDataSet *TDettaglio, int Indice,
                                      const QString &IdFase) override
    {
        return FDMIBbas ? FDMIBbas->CreaChiaveXTmpProgressivi(IdProdotto, TDettaglio, Indice, IdFase) : QString();
    }
    double LeggiSpeseOrdiniIntento(int AKOrdineT) override
    {
        return FDMIBbas ? FDMIBbas->LeggiSpeseOrdiniIntento(AKOrdineT) : 0;
    }
    double LeggiSpeseOrdiniForIntento(int AKOrdineT) override
    {
        return FDMIBbas ? FDMIBbas->LeggiSpeseOrdiniForIntento(AKOrdineT) : 0;
    }
    bool InserisciNuovoLotto(TDataSet *TabLotti, const QString &IdProdotto, const QString &IdLotto,
                             const QString &FlTipoLotto, int FlTipoDocumento, TDateTime DataDocumento,
                             TDateTime DataRegistrazione, bool FlRegistra) override
    {
        return FDMIBbas && FDMIBbas->InserisciNuovoLotto(TabLotti, IdProdotto, IdLotto, FlTipoLotto, FlTipoDocumento,
                                                         DataDocumento, DataRegistrazione, FlRegistra);
    }
    // CampoMagazzino keeps the value it had when there is no module, because this forward has no
    // result through which it could report that nothing was assigned.
    void AssegnaMagazzinoRigo(int FlTipoDocumento, int IdUtente, const QString &IdCausale, int IdMagTesta,
                              int IdMagCausale, int IdMagProdotto, TField *CampoMagazzino) override
    {
        if (FDMIBbas)
            FDMIBbas->AssegnaMagazzinoRigo(FlTipoDocumento, IdUtente, IdCausale, IdMagTesta, IdMagCausale, IdMagProdotto,
                                           CampoMagazzino);
    }
    TDateTime GetDataXLotti(int TipoData, int TipoDoc, TDataSet *dsTestaDoc, TDateTime DataDocNoTesta) override
    {
        // The qualified name calls the interface's own body directly. Written without the
        // qualifier, the call would be virtual and come straight back to this override, without
        // end.
        return FDMIBbas ? FDMIBbas->GetDataXLotti(TipoData, TipoDoc, dsTestaDoc, DataDocNoTesta)
                        : IServiziRegistri::GetDataXLotti(TipoData, TipoDoc, dsTestaDoc, DataDocNoTesta);
    }
    int GetPosizioneEsercizio(int esercizio) override { return FDMIBbas ? FDMIBbas->GetPosizioneEsercizio(esercizio) : 0; }
    int VMTestStagione(TXAreaDoc AreaDoc) override { return FDMIBbas ? FDMIBbas->VMTestStagione(AreaDoc) : 0; }
    bool TestContoTp(TDataSet *TConti, TDataSet *TStato, const QString &Codice, const QString &CodiceTp, int FlagTest,
                     TDateTime DataDoc) override
    {
        // With no module the account passes: a program without registries must not refuse every
        // account it meets.
        return !FDMIBbas || FDMIBbas->TestContoTp(TConti, TStato, Codice, CodiceTp, FlagTest, DataDoc);
    }
    bool IsDataValidaOSS(TDateTime AData) override { return FDMIBbas && FDMIBbas->IsDataValidaOSS(AData); }
    bool IsDataValidaIOSS(TDateTime AData) override { return FDMIBbas && FDMIBbas->IsDataValidaIOSS(AData); }
    int CalcolaTipoRegimeOSSDocumento(const QString &AIdCliente, int AIdDestinazione, TDateTime ADataDocumento) override
    {
        return FDMIBbas ? FDMIBbas->CalcolaTipoRegimeOSSDocumento(AIdCliente, AIdDestinazione, ADataDocumento) : 0;
    }
    void SvuotaListaTRRitDocs() override
    {
        if (FDMIBbas)
            FDMIBbas->SvuotaListaTRRitDocs();
    }
    bool RitDocsTRScontiTesta(int TipoRigo) override { return FDMIBbas && FDMIBbas->RitDocsTRScontiTesta(TipoRigo); }
    void LeggiCambio(const QString &IdDivisa, TDateTime DataTest, int TipoRic, TDateTime &DataCambio,
                     double &Cambio) override
    {
        // DataCambio and Cambio are results by reference, so the branch without a module hands
        // them to the interface's version instead of just returning.
        if (FDMIBbas)
            FDMIBbas->LeggiCambio(IdDivisa, DataTest, TipoRic, DataCambio, Cambio);
        else
            IServiziRegistri::LeggiCambio(IdDivisa, DataTest, TipoRic, DataCambio, Cambio);
    }
    double ValLireEuro(double Importo, int Esercizio, TDateTime DataMovimento, bool FlEuro) override
    {
        return FDMIBbas ? FDMIBbas->ValLireEuro(Importo, Esercizio, DataMovimento, FlEuro) : 0.0;
    }
    QString ImpostaRiferimentoDoc(int TipoDoc, const QString &IdCausale, int Anno, int Serie, int Numero,
                                  const QString &RifDocOri, bool FormattaNumero) override
    {
        // The document's own reference is the fallback here, as it is inside the module's method
        // when the company has no format for that document type.
        return FDMIBbas ? FDMIBbas->ImpostaRiferimentoDoc(TipoDoc, IdCausale, Anno, Serie, Numero, RifDocOri,
                                                          FormattaNumero)
                        : RifDocOri;
    }
    void AttivaFiltroMovDoc(TDataSet *TabTesta, const QString &FiltroW, const QString &FiltroWVuoto,
                            const QString &FiltroO, const QString &FiltroFisso) override
    {
        if (FDMIBbas)
            FDMIBbas->AttivaFiltroMovDoc(TabTesta, FiltroW, FiltroWVuoto, FiltroO, FiltroFisso);
    }
    void RegistraLogEventi(const QString &IdEvento, int FlStato, const QStringList &TestoLog) override
    {
        if (FDMIBbas)
            FDMIBbas->RegistraLogEventi(IdEvento, FlStato, TestoLog);
        else
            IServiziRegistri::RegistraLogEventi(IdEvento, FlStato, TestoLog);
    }
    bool TestDestinazione(TDataSet *TDestinazioni, const QString &CodiceTp, const QString &Codice,
                          int IdDestinazione, TDateTime DataDoc, int CtrlTipoDest) override
    {
        return FDMIBbas &&
               FDMIBbas->TestDestinazione(TDestinazioni, CodiceTp, Codice, IdDestinazione, DataDoc, CtrlTipoDest);
    }
    bool CodiceInUso(const QString &NomeCampo, const QString &NomeTabella, const QString &Valore) override
    {
        return FDMIBbas && FDMIBbas->CodiceInUso(NomeCampo, NomeTabella, Valore);
    }
    double ConvPrezzoProdotto(double Prezzo, double OldFatt, double NewFatt, int DecPrezzo) override
    {
        return FDMIBbas ? FDMIBbas->ConvPrezzoProdotto(Prezzo, OldFatt, NewFatt, DecPrezzo)
                        : IServiziRegistri::ConvPrezzoProdotto(Prezzo, OldFatt, NewFatt, DecPrezzo);
    }
    bool AggiornaPrezziDaRegole(TXElencoModificheListino *VElencoDL, TDateTime DataCambio) override
    {
        return FDMIBbas ? FDMIBbas->AggiornaPrezziDaRegole(VElencoDL, DataCambio)
                        : IServiziRegistri::AggiornaPrezziDaRegole(VElencoDL, DataCambio);
    }
    QString GetRecapitoPA(const QString &IdContoTp, const QString &IdConto, int IdDestinazione,
                          TDateTime DataDocumento) override
    {
        return FDMIBbas ? FDMIBbas->GetRecapitoPA(IdContoTp, IdConto, IdDestinazione, DataDocumento) : QString();
    }
    QString LeggiVoce(int Voce, int Lingua) override { return FDMIBbas ? FDMIBbas->LeggiVoce(Voce, Lingua) : QString(); }
    void LeggiPrezzoSconti(const TXParamLeggiPrezzoListino &Richiesta, TDatiListino &DatiListino) override
    {
        if (FDMIBbas)
            FDMIBbas->LeggiPrezzoSconti(Richiesta, DatiListino);
        else
            IServiziRegistri::LeggiPrezzoSconti(Richiesta, DatiListino);
    }
    void AssegnaSconti(TDataSet *DS, const QString &Prefisso, double Sconto1, double Sconto2, double Sconto3,
                       double Sconto4, double Sconto5, bool FlTesta) override
    {
        if (FDMIBbas)
            FDMIBbas->AssegnaSconti(DS, Prefisso, Sconto1, Sconto2, Sconto3, Sconto4, Sconto5, FlTesta);
    }
    void LeggiScontiSI(const QString &IdAttivita, const QString &IdContoTp, const QString &IdConto,
                       const QString &IdDivisa, TDateTime DataTest, double Valore, int Decimali, double &Sconto1,
                       double &Sconto2, double &Sconto3, double &Sconto4, double &Sconto5, int &FlTrovato) override
    {
        if (FDMIBbas)
            FDMIBbas->LeggiScontiSI(IdAttivita, IdContoTp, IdConto, IdDivisa, DataTest, Valore, Decimali, Sconto1,
                                    Sconto2, Sconto3, Sconto4, Sconto5, FlTrovato);
        else
            IServiziRegistri::LeggiScontiSI(IdAttivita, IdContoTp, IdConto, IdDivisa, DataTest, Valore, Decimali,
                                            Sconto1, Sconto2, Sconto3, Sconto4, Sconto5, FlTrovato);
    }
    void EseguiGestioneOrdiniClienti(qint64 KTesta) override
    {
        if (FDMIBbas)
            FDMIBbas->EseguiGestioneOrdiniClienti(KTesta);
    }
    void EseguiGestioneDdtClienti(qint64 KTesta) override
    {
        if (FDMIBbas)
            FDMIBbas->EseguiGestioneDdtClienti(KTesta);
    }
    bool TestCodiceListino(const QString &Codice, int TipoLis, bool AccettaNullo) override
    {
        // True also for an empty code with AccettaNullo false: without the module no price list
        // code is checked at all.
        return FDMIBbas ? FDMIBbas->TestCodiceListino(Codice, TipoLis, AccettaNullo) : true;
    }
    bool AssegnaPrezzoRigoDoc(TDataSet *TTesta, TDataSet *TRighe, TDataSet *lkArticoli, int TipoDoc,
                              int FlTipoAnagrafica, int TipoChiamata, int &KContratto, int &FlQuantita,
                              TDatiListino &DatiListino) override
    {
        // The reference parameters KContratto, FlQuantita and DatiListino go to whichever version
        // answers, so a caller reads its results in the same variables in both cases.
        if (!FDMIBbas)
            return IServiziRegistri::AssegnaPrezzoRigoDoc(TTesta, TRighe, lkArticoli, TipoDoc, FlTipoAnagrafica,
                                                          TipoChiamata, KContratto, FlQuantita, DatiListino);
        return FDMIBbas->AssegnaPrezzoRigoDoc(TTesta, TRighe, lkArticoli, TipoDoc, FlTipoAnagrafica, TipoChiamata,
                                              KContratto, FlQuantita, DatiListino);
    }
    bool AggiornaSaldiCF(const QString &Tipo, const QString &IdConto, int TipoDoc) override
    {
        return FDMIBbas ? FDMIBbas->AggiornaSaldiCF(Tipo, IdConto, TipoDoc) : true;
    }
    QString GetContoIvaOSS(int AFlTipoRegime, const QString &AIdContoIva, const QString &AIdCausaleCont) override
    {
        // The account received is the fallback, so a document keeps its ordinary VAT account when
        // no module can propose another.
        return FDMIBbas ? FDMIBbas->GetContoIvaOSS(AFlTipoRegime, AIdContoIva, AIdCausaleCont) : AIdContoIva;
    }
    bool CheckTipoEsportazione(const QString &IdIva, int FlTipo) override
    {
        return FDMIBbas && FDMIBbas->CheckTipoEsportazione(IdIva, FlTipo);
    }
    bool CopiaAnagrafica(TDataSet *tAnagrafica, const QString &IdContoTp, const QString &IdConto,
                         QString &ErrMsg) override
    {
        return FDMIBbas ? FDMIBbas->CopiaAnagrafica(tAnagrafica, IdContoTp, IdConto, ErrMsg)
                        : IServiziRegistri::CopiaAnagrafica(tAnagrafica, IdContoTp, IdConto, ErrMsg);
    }
    bool CopiaAnagraficaDestinazioni(const QString &TpDa, const QString &Da, const QString &TpA, const QString &A,
                                     QString &ErrMsg) override
    {
        return FDMIBbas ? FDMIBbas->CopiaAnagraficaDestinazioni(TpDa, Da, TpA, A, ErrMsg)
                        : IServiziRegistri::CopiaAnagraficaDestinazioni(TpDa, Da, TpA, A, ErrMsg);
    }
    bool CopiaAnagraficaContatti(const QString &TpDa, const QString &Da, const QString &TpA, const QString &A,
                                 QString &ErrMsg) override
    {
        return FDMIBbas ? FDMIBbas->CopiaAnagraficaContatti(TpDa, Da, TpA, A, ErrMsg)
                        : IServiziRegistri::CopiaAnagraficaContatti(TpDa, Da, TpA, A, ErrMsg);
    }
    bool TestUbicazione(const QString &IdProdotto, int IdMagazzino, int FlArt) override
    {
        return FDMIBbas && FDMIBbas->TestUbicazione(IdProdotto, IdMagazzino, FlArt);
    }
    bool CheckEsenzioneAcquisti(const QString &IdIva) override
    {
        return FDMIBbas && FDMIBbas->CheckEsenzioneAcquisti(IdIva);
    }
    int CalcolaSaldiCF(const TCalcolaSaldiCF &Parametri, int TipoCFG) override
    {
        return FDMIBbas ? FDMIBbas->CalcolaSaldiCF(Parametri, TipoCFG) : 0;
    }
    void RDAAttivaLeggiParametri(TDateTime DataRicerca, int TipoRicerca, double &PercAss, double &PercRit,
                                 double &Massimale, int &TipoCalcoloMassimale, TDateTime &DataMassimale) override
    {
        // The five results are left as the caller set them when no module exists. A caller must
        // therefore give them a starting value before the call, because nothing in the void result
        // says they weren't filled.
        if (FDMIBbas)
            FDMIBbas->RDAAttivaLeggiParametri(DataRicerca, TipoRicerca, PercAss, PercRit, Massimale,
                                              TipoCalcoloMassimale, DataMassimale);
    }
    void RDACalcolaImponibile(int TipoRDA, double Massimale, int NumDec, int FlTipoCalcMassimale, TDataSet *DsTestaDoc,
                              double &TotaleImponibileRDA, int FlSoggettoRda, int FlTipoRda,
                              TDateTime DataMassimale) override
    {
        if (FDMIBbas)
            FDMIBbas->RDACalcolaImponibile(TipoRDA, Massimale, NumDec, FlTipoCalcMassimale, DsTestaDoc,
                                           TotaleImponibileRDA, FlSoggettoRda, FlTipoRda, DataMassimale);
    }
    bool Safe_SalvaDocumento(QWidget *F, const TXSalvaDocumento &SalvaDocumento) override
    {
        return FDMIBbas ? FDMIBbas->Safe_SalvaDocumento(F, SalvaDocumento)
                        : IServiziRegistri::Safe_SalvaDocumento(F, SalvaDocumento);
    }
    int LeggiEsercizio(TDateTime vvData, bool FlCheck, bool FlMessaggi) override
    {
        // Answers -1 without the module, unlike forwards such as VMTestStagione that answer 0. A
        // caller must not treat the two values alike.
        return FDMIBbas ? FDMIBbas->LeggiEsercizio(vvData, FlCheck, FlMessaggi) : -1;
    }
    double CalcolaTotLettIntento(int TipoDoc, int KLettera, int KTestaDoc, const QString &IdCliFor) override
    {
        return FDMIBbas ? FDMIBbas->CalcolaTotLettIntento(TipoDoc, KLettera, KTestaDoc, IdCliFor) : 0.0;
    }
    QString GetTitoloReport(int FlTipoDoc, TDataSet *TabTesta) override
    {
        return FDMIBbas ? FDMIBbas->GetTitoloReport(FlTipoDoc, TabTesta) : QString();
    }
    void RegistraLogEventiInfo(const QString &IdEvento, int FlStato, const QString &Messaggio) override
    {
        if (FDMIBbas)
            FDMIBbas->RegistraLogEventiInfo(IdEvento, FlStato, Messaggio);
        else
            IServiziRegistri::RegistraLogEventiInfo(IdEvento, FlStato, Messaggio);
    }
    bool TestCodiceConto(const QString &Tipo, const QString &Codice, bool ChkStato) override
    {
        return FDMIBbas ? FDMIBbas->TestCodiceConto(Tipo, Codice, ChkStato) : true;
    }
    bool CheckDataInSplitPayment(const QString &IdContoTp, const QString &IdConto, TDateTime DataElab) override
    {
        return FDMIBbas && FDMIBbas->CheckDataInSplitPayment(IdContoTp, IdConto, DataElab);
    }
    TDateTime DataCompetenzaDoc(int TipoData, TDateTime DataDoc) override
    {
        // The module's method carries the BBAS_ prefix and a third argument the interface doesn't
        // have, passed as null here. A search for callers of the module's method has to include
        // this forward under its shorter name.
        return FDMIBbas ? FDMIBbas->BBAS_DataCompetenzaDoc(TipoData, DataDoc, nullptr)
                        : IServiziRegistri::DataCompetenzaDoc(TipoData, DataDoc);
    }
    void AssegnaDateCompetenzaRigoDoc(int FlGestione, TDataSet *tTesta, TDataSet *tRighe,
                                      TDateTime ADataCompetenzaContabile) override
    {
        if (FDMIBbas)
            FDMIBbas->BBAS_AssegnaDateCompetenzaRigoDoc(FlGestione, tTesta, tRighe, ADataCompetenzaContabile);
        else
            IServiziRegistri::AssegnaDateCompetenzaRigoDoc(FlGestione, tTesta, tRighe, ADataCompetenzaContabile);
    }
    int TestStatoAmm(const QString &IdContoTp, const QString &IdConto, double ValoreAggiuntivo) override
    {
        return FDMIBbas ? FDMIBbas->TestStatoAmm(IdContoTp, IdConto, ValoreAggiuntivo) : -1;
    }
    bool CheckIsDocumentoVendita(int AFlTipoDocumento) override
    {
        return FDMIBbas ? FDMIBbas->CheckIsDocumentoVendita(AFlTipoDocumento)
                        : IServiziRegistri::CheckIsDocumentoVendita(AFlTipoDocumento);
    }
    int GetTipoRegimeOSSDocumento(int ATipoDocumento, TDataSet *ADsTestaDoc) override
    {
        return FDMIBbas ? FDMIBbas->GetTipoRegimeOSSDocumento(ATipoDocumento, ADsTestaDoc)
                        : IServiziRegistri::GetTipoRegimeOSSDocumento(ATipoDocumento, ADsTestaDoc);
    }
    QString AssegnaIdIvaBase(const QString &IdIva, int TipoRigo, int TipoDoc) override
    {
        return FDMIBbas ? FDMIBbas->AssegnaIdIvaBase(IdIva, TipoRigo, TipoDoc) : IdIva;
    }
    QString AssegnaIdEsenzioneBase(const QString &IdEsenzione, const QString &IdProdotto, int TipoRigo,
                                   int TipoDoc) override
    {
        return FDMIBbas ? FDMIBbas->AssegnaIdEsenzioneBase(IdEsenzione, IdProdotto, TipoRigo, TipoDoc) : IdEsenzione;
    }
    void AssegnaIdIvaClientePrivatoUE(const TParamAssegnaIdIvaClienteUE &AParametri, QString &AIdIva) override
    {
        // AIdIva is both input and result: left alone without the module, it keeps the VAT code
        // the caller had already chosen.
        if (FDMIBbas)
            FDMIBbas->AssegnaIdIvaClientePrivatoUE(AParametri, AIdIva);
    }
    bool CalcolaContiRigo(int TipoDoc, TDataSet *tTesta, TDataSet *tRighe, QString &IdConto, QString &IdContoCCR,
                          QString &IdVoceCR, QString &IdCommessa) override
    {
        // On false from a missing module the four codes haven't been touched, so they still hold
        // what the caller put in them.
        return FDMIBbas && FDMIBbas->CalcolaContiRigo(TipoDoc, tTesta, tRighe, IdConto, IdContoCCR, IdVoceCR, IdCommessa);
    }
    bool TrovaContropartita(const QString &TipoRicavo, const QString &ContoTp, const QString &Conto, int Magazzino,
                            QString &Ricavo, QString &ContoCCR, QString &VoceCR, QString &Commessa, int FlCR,
                            bool FlStorno) override
    {
        return FDMIBbas && FDMIBbas->TrovaContropartita(TipoRicavo, ContoTp, Conto, Magazzino, Ricavo, ContoCCR,
                                                        VoceCR, Commessa, FlCR, FlStorno);
    }
    void ImpostaIdEsenzione(int FlTipoAnagrafica, TDataSet *Testa, TDateTime vvData, int FlTipoDocumento) override
    {
        if (FDMIBbas)
            FDMIBbas->BBAS_ImpostaIdEsenzione(FlTipoAnagrafica, Testa, vvData, FlTipoDocumento);
    }
    int CheckMultiEsenzione(const QString &IdContoTp, const QString &IdConto, TDateTime vDataDoc, int FlDogana) override
    {
        return FDMIBbas ? FDMIBbas->BBAS_CheckMultiEsenzione(IdContoTp, IdConto, vDataDoc, FlDogana) : 0;
    }
    bool LettIntentoValida(TDateTime DataTest, TDataSet *DsCli, int FlTipoAnagrafica, int FlDogana) override
    {
        // A missing module counts as a valid letter, in line with TestLetteraIntentoImporto, while
        // LetteraIntentoValida answers 0 because it returns a number and not a verdict.
        return !FDMIBbas || FDMIBbas->BBAS_LettIntentoValida(DataTest, DsCli, FlTipoAnagrafica, FlDogana);
    }
    int LetteraIntentoValida(const QString &IdContoTp, const QString &IdConto, TDateTime Data) override
    {
        return FDMIBbas ? FDMIBbas->BBAS_LetteraIntentoValida(IdContoTp, IdConto, Data) : 0;
    }
    int TestTipoLetteraIntento(int KLettera) override
    {
        return FDMIBbas ? FDMIBbas->BBAS_TestTipoLetteraIntento(KLettera) : -1;
    }
    bool TestLetteraIntentoImporto(int TipoDoc, int KLettera, int KTestaDoc, const QString &IdCliFor,
                                   double CvlDocumento, bool FlMessaggi) override
    {
        return !FDMIBbas ||
               FDMIBbas->BBAS_TestLetteraIntentoImporto(TipoDoc, KLettera, KTestaDoc, IdCliFor, CvlDocumento, FlMessaggi);
    }
    QString LeggiDescrizioneLingua(const QString &Tabella, const QString &Codice, int IdLingua) override
    {
        return FDMIBbas ? FDMIBbas->LeggiDescrizioneLingua(Tabella, Codice, IdLingua) : QString();
    }
};
// One object without state for the whole program. Its address is what InizializzaDMIBbas installs
// and later compares, to know whether the installed services are still its own; ConvPrezzoProdotto
// also uses it to reach the interface's standard rule.
TServiziBbas ServiziBbas;
}

// --------------------------------------------------------------------------- shared by the units

namespace BbasComune
{

// Gives a reference so that callers need no null test: a failed search leaves through the
// exception. A name the base module doesn't know raises the same error as having no base module at
// all, so check the spelling of the name too when the message appears.
TXlkTable &LookupDitta(const QString &nome)
{
    TXlkTable *lk = DMIBase ? DMIBase->Lookup(nome) : nullptr;
    if (!lk)
        throw EXError(QStringLiteral("Tabella di ricerca ") + nome + QStringLiteral(" non disponibile: nessuna ditta aperta."));
    return *lk;
}

// The default serves twice: it is the answer when no configuration object exists, and it is handed
// to GetConfigVar for the other case. Callers get a usable number even before a company is open.
int Config(const QString &modulo, const QString &numero, const QString &chiave, int predefinito)
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(modulo, numero, chiave, predefinito) : predefinito;
}

// The date chosen by the user wins over the clock, and 0 counts as not chosen. DateOf drops the
// time of day, so 45000.75 becomes 45000 and two calls on the same working day compare equal.
TDateTime DataLavoro()
{
    const TDateTime d = UtenteCorrente().Data;
    return DateOf(d != 0 ? d : Date());
}

// Spaces around the code and letter case don't count: " ab1" and "AB1 " are the same code. Two
// blank codes are also the same, and a null string equals an empty one, so a caller for whom blank
// means no code must test that first.
bool StessoCodice(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace BbasComune

// --------------------------------------------------------------------------- the frame

namespace
{

// "Name:Kind[:direction]" declarations of a procedure's parameters.
void DichiaraParametriProcedura(TParams &params, const char *testo)
{
    // A text such as "Cod:S;Qta:F:io;Esito:I:ret" makes a string input, a float input-output and
    // an integer result, created in that order. Empty pieces are skipped, so a closing semicolon
    // does no harm, and an empty text declares nothing.
    for (const QString &voce : QString::fromLatin1(testo).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parti = voce.split(QLatin1Char(':'));
        const QString genere = parti.value(1).toUpper();
        // A kind that is absent or not one of the four letters becomes an integer without any
        // error. A mistyped letter in a definition therefore shows up only as a wrongly typed
        // parameter.
        const TFieldType tipo = genere == QLatin1String("S")   ? ftString
                                : genere == QLatin1String("H") ? ftSmallint
                                : genere == QLatin1String("D") ? ftDateTime
                                : genere == QLatin1String("F") ? ftFloat
                                                               : ftInteger;
        // With two parts only, value(2) gives an empty string and the parameter is an input. Case
        // doesn't matter here or in the kind.
        const QString verso = parti.value(2).toLower();
        const TParamType pt = verso == QLatin1String("ret")   ? ptResult
                              : verso == QLatin1String("io")  ? ptInputOutput
                              : verso == QLatin1String("out") ? ptOutput
                                                              : ptInput;
        params.CreateParam(tipo, parti.value(0), pt);
    }
}

} // namespace

TDMIBbas::TDMIBbas(QObject *owner) : TXDataModule(owner)
{
    SetNameRuntime(QStringLiteral("DMIBBas"));
    // Must come before XDataModuleCreate, which walks the finished datasets to attach the price
    // list handlers; with the order reversed it would find none and attach nothing.
    CreaDataSet();
    XDataModuleCreate();
}

TDMIBbas::~TDMIBbas()
{
    XDataModuleDestroy();
    // Before the module's own members go: a dataset may still reach them while it closes.
    for (TDatasetModulo &d : FDataSet)
        delete d.Ds;
    // The index holds positions in FDataSet, so the two are emptied together. An entry left behind
    // would point past the end of the vector.
    FDataSet.clear();
    FIndice.clear();
}

void TDMIBbas::XDataModuleCreate()
{
    FListaTRRitDocs = std::make_unique<QHash<int, int>>();
    // The company context's rate search, on the embedded companies.
    BbasComune::RegistraCercaCambioSQLite();
    BbasComune::RegistraPrezziSQLite();
    // Every price row written through the module's price tables goes into the change list.
    for (const TDatasetModulo &d : FDataSet) {
        const QString nome = d.Ds->objectName();
        // This comparison is exact, while DataSet() ignores case. If a definition changed only the
        // case of its name, searches would still work but the price list handlers would no longer
        // be attached.
        if (nome == QLatin1String("TRSListiniCF")) {
            // The handlers hold a plain pointer to the module, which is valid because the
            // destructor deletes the datasets while the module still exists. Each event has a
            // single slot: code that assigns BeforePost or BeforeDelete on these datasets later
            // replaces the handler, and price changes stop reaching the list.
            d.Ds->BeforePost = [this](TDataSet *ds) { TRSListiniCFBeforePost(ds); };
            d.Ds->BeforeDelete = [this](TDataSet *ds) { TRSListiniCFBeforeDelete(ds); };
        } else if (nome == QLatin1String("TRSListiniD")) {
            d.Ds->BeforePost = [this](TDataSet *ds) { TRSListiniDBeforePost(ds); };
            d.Ds->BeforeDelete = [this](TDataSet *ds) { TRSListiniDBeforeDelete(ds); };
        }
    }
    // The suite's users are read where the main window reads its own: the login database, when the
    // program has one (a headless one may not; the dataset looks for it again when first used).
    DataSet(QStringLiteral("XSQLLeggiUtentiKP7"));
}

// First step of the destructor, so the list is already gone while the datasets close. An event
// that runs during their closing must not count on it.
void TDMIBbas::XDataModuleDestroy() { FListaTRRitDocs.reset(); }

void TDMIBbas::CreaDataSet()
{
    // FDataSet keeps the address of each definition and Collega reads its alias again at every
    // request. The list returned here must therefore stay in place, unchanged, for as long as the
    // module lives.
    for (const TDefDatasetBbas &d : DefinizioniDatasetBbas()) {
        TDataSet *ds = nullptr;
        // There is no default case and ds starts null, while the lines after the switch use it at
        // once. A new kind in the enumeration needs its own case here before any definition uses
        // it.
        switch (d.Genere) {
        case TGenereDatasetBbas::Lookup: {
            auto *lk = new TXlkTable(this);
            lk->SetTableName(QLatin1String(d.Tabella));
            // Rules look a code up again and again within one document: the row held is reused.
            lk->SetOttimizza(true);
            ds = lk;
            break;
        }
        case TGenereDatasetBbas::Query: {
            auto *q = new TXQuery(this);
            q->UsaDizionario = false;
            // Sql must be an empty string, not a null pointer, when a definition has no statement,
            // because its first character is read. Such a query is created without text, and
            // whoever uses it has to set one before opening it.
            if (*d.Sql)
                q->SetSQL(QString::fromLatin1(d.Sql));
            ds = q;
            break;
        }
        case TGenereDatasetBbas::SQL: {
            auto *s = new TXSQLDataSet(this);
            if (*d.Sql)
                s->SetCommandText(QString::fromLatin1(d.Sql));
            ds = s;
            break;
        }
        case TGenereDatasetBbas::TabellaClient: {
            // The key becomes the index order and FiltroVuoto the table's empty-filter condition.
            // Both are set before the dataset is published in FDataSet, so no user of the name
            // meets it half prepared.
            auto *t = new TXClientTable(this);
            t->SetXTableName(QLatin1String(d.Tabella));
            t->SetIndexFieldNames(QLatin1String(d.Chiave));
            t->SetXWhereVuoto(QLatin1String(d.FiltroVuoto));
            ds = t;
            break;
        }
        case TGenereDatasetBbas::Procedura: {
            auto *sp = new TXStoredProc(this);
            // For a procedure the Tabella column carries the procedure's name, and Parametri its
            // declaration text. The parameters are declared by hand here, so the text must follow
            // the procedure's own list.
            sp->SetStoredProcName(QLatin1String(d.Tabella));
            DichiaraParametriProcedura(sp->Params(), d.Parametri);
            ds = sp;
            break;
        }
        }
        ds->setObjectName(QLatin1String(d.Nome));
        // The size before push_back is the position the dataset is about to take, so these two
        // lines can't be swapped. If two definitions have names that differ only by case, the
        // later one takes the index entry; the earlier stays in FDataSet and is still deleted, but
        // no search by name reaches it.
        FIndice.insert(ds->objectName().toLower(), int(FDataSet.size()));
        FDataSet.push_back({&d, ds});
    }
}

// Turns a definition's alias into a live connection. The two special aliases are matched exactly;
// every other text, the empty one included, means the company's database. The result may be null
// when nothing is open yet, and Collega then assigns that null.
TXDatabase *TDMIBbas::ConnessioneAlias(const QString &alias)
{
    // The shared temporary database of the connections module is preferred, and the session is
    // asked by name only when that module or its connection doesn't exist.
    if (alias == QLatin1String("LocalDatabase"))
        return DMIDataBases && DMIDataBases->KDBTemp ? DMIDataBases->KDBTemp
                                                     : ZEVSession().GetDatabase(QStringLiteral("LocalDatabase"));
    if (alias == QLatin1String("DBLogon"))
        return DatabaseLogon();
    return Database();
}

// Runs at each request by name, so a change of company reaches a dataset only when it is next
// asked for. The dataset is closed just when the connection really differs; otherwise an open one
// keeps its rows and position. A dataset of neither class below is left as it is.
void TDMIBbas::Collega(const TDatasetModulo &d)
{
    TXDatabase *db = ConnessioneAlias(QLatin1String(d.Def->Alias));
    if (auto *s = dynamic_cast<TXSQLDataSet *>(d.Ds)) {
        // The comparison protects open datasets: closing without it would lose the cursor of a
        // caller who merely asks for the same name twice. Closing comes before the new connection,
        // so that no cursor of the old one stays open on the dataset.
        if (s->SQLConnection() != db) {
            s->Close();
            s->SetSQLConnection(db);
        }
    } else if (auto *x = dynamic_cast<TXDataSet *>(d.Ds)) {
        if (x->Database() != db) {
            x->Close();
            x->SetDatabase(db);
        }
    }
}

// The one door to the module's datasets: finds the position by lowercase name, ties the dataset to
// the current connection and returns it, or null for an unknown name. Since the request may close
// the dataset after a change of company, don't ask for it again in the middle of a loop over its
// rows if the connection may change.
TDataSet *TDMIBbas::DataSet(const QString &nome)
{
    const auto i = FIndice.constFind(nome.toLower());
    if (i == FIndice.constEnd())
        return nullptr;
    const TDatasetModulo &d = FDataSet[size_t(*i)];
    Collega(d);
    return d.Ds;
}

// These typed forms give null both for an unknown name and for a dataset of another kind, so a
// null doesn't tell which. They go through DataSet(), hence the connection is brought up to date
// in either typed or plain requests.
TXlkTable *TDMIBbas::Lookup(const QString &nome) { return dynamic_cast<TXlkTable *>(DataSet(nome)); }
TXQuery *TDMIBbas::Query(const QString &nome) { return dynamic_cast<TXQuery *>(DataSet(nome)); }
TXSQLDataSet *TDMIBbas::SQL(const QString &nome) { return dynamic_cast<TXSQLDataSet *>(DataSet(nome)); }
TXClientTable *TDMIBbas::TabellaClient(const QString &nome) { return dynamic_cast<TXClientTable *>(DataSet(nome)); }
TXStoredProc *TDMIBbas::Procedura(const QString &nome) { return dynamic_cast<TXStoredProc *>(DataSet(nome)); }

// Order of choice: the connection given by SetDatabase, then the base connection of the
// connections module, then the company's own from the base module. Null means none of them exists;
// Leggi turns that into an exception, ImpostaRiferimentoDoc into the document's own reference.
TXDatabase *TDMIBbas::Database() const
{
    if (FDatabase)
        return FDatabase;
    if (DMIDataBases && DMIDataBases->KDBBase)
        return DMIDataBases->KDBBase;
    return DMIBase ? DMIBase->DatabaseAzienda() : nullptr;
}

// Passing null goes back to the automatic choice of Database(). Nothing is reconnected here:
// datasets change at their next request by name, and the readers of Leggi at their next use.
void TDMIBbas::SetDatabase(TXDatabase *db) { FDatabase = db; }

TXDatabase *TDMIBbas::DatabaseLogon()
{
    // The login database may be opened after the module is made (a test, a program without login):
    // until it is found it is looked for again.
    if (!FDatabaseLogon)
        FDatabaseLogon = ZEVSession().GetDatabase(QStringLiteral("DBLogon"));
    return FDatabaseLogon;
}

// Reads a single value: the first column of the first row, or an invalid QVariant when no row
// matches, which callers test with isValid(). Values are bound by position to parameters named P0,
// P1 and so on: {TipoDoc, IdCausale} fills :P0 and :P1. Throws when there is no company
// connection.
QVariant TDMIBbas::Leggi(const QString &sql, const QVariantList &valori)
{
    TXDatabase *db = Database();
    if (!db)
        throw EXError(QStringLiteral("Connessione alla ditta non disponibile!"));
    if (valori.isEmpty()) {
        TXSQLDataSet q;
        // Without values a colon inside a literal is text, never a parameter.
        q.ParamCheck = false;
        q.SetSQLConnection(db);
        q.SetCommandText(sql);
        q.Open();
        // The value is copied out before Close, because the fields belong to the open dataset.
        const QVariant v = q.Eof() ? QVariant() : q.Fields().at(0)->AsVariant();
        q.Close();
        return v;
    }
    // A statement with parameters is read again for every document and row: its reader keeps
    // its preparation and reads without making fields.
    std::unique_ptr<TXSQLDataSet> &lettura = FLetture[sql];
    // Readers are kept by the exact text of the statement. Values must therefore go in as
    // parameters: written into the text, each of them would make a new entry that stays in the map
    // and is hardly ever used again.
    if (!lettura) {
        lettura = std::make_unique<TXSQLDataSet>();
        lettura->MantieniPreparazione = true;
        lettura->SetCommandText(sql);
    }
    TXSQLDataSet &q = *lettura;
    // A kept reader may have been prepared for the previous company, so its connection is compared
    // at every call, as Collega does for the named datasets.
    if (q.SQLConnection() != db)
        q.SetSQLConnection(db);
    for (int i = 0; i < valori.size(); ++i) {
        TParam &p = q.Params.ParamByName(QStringLiteral("P%1").arg(i));
        // Only two bindings exist: strings as wide text, and everything else through toInt(). Pass
        // just strings and whole numbers that fit an int; a date or a price would lose its
        // fraction and match the wrong rows.
        if (valori[i].typeId() == QMetaType::QString) {
            p.DataType = ftWideString;
            // An empty causal is a text like any other, never NULL.
            const QString testo = valori[i].toString();
            p.SetAsString(testo.isNull() ? QStringLiteral("") : testo);
        } else {
            p.SetAsInteger(valori[i].toInt());
        }
    }
    QVariant v;
    bool primo = true;
    TFieldDefs defs;
    q.Leggi(defs, [&](const QVariant *riga) {
        // The reader calls this for the rows it finds, and only the first may set the result.
        // Later rows are ignored, so a statement that can match several needs its own ORDER BY if
        // it matters which one wins. The column count is tested before riga[0] is touched.
        if (primo && defs.Count() > 0)
            v = riga[0];
        primo = false;
    });
    return v;
}

// Null before InizializzaDMIBbas and again after the module is destroyed: callers must test it and
// not keep the address.
TDMIBbas *DMIBbas() { return FDMIBbas; }

// Creates the module, then publishes it through the three hooks other folders use: the registry
// services, the text scaling and the provisional row test. A second call makes FDMIBbas point to
// the newer module, and the same service object then forwards to that one.
TDMIBbas *InizializzaDMIBbas(QObject *owner)
{
    FDMIBbas = CreaDataModule<TDMIBbas>(owner);
    // Services installed earlier by someone else are respected and stay in force. The destroyed
    // handler makes the matching test, and withdraws the services only if they are the ones of
    // this unit.
    if (!ServiziRegistri())
        InstallaServiziRegistri(&ServiziBbas);
    // Without the module the other folders must find no registries at all, not ones answering 0.
    QObject::connect(FDMIBbas, &QObject::destroyed, [] {
        // Qt clears the guarded pointer before it emits destroyed, so a non-null FDMIBbas here
        // means that a newer module has taken over. With modules A and B created in turn, the end
        // of A leaves the services installed, and the end of B withdraws them.
        if (ServiziRegistri() == &ServiziBbas && !FDMIBbas)
            InstallaServiziRegistri(nullptr);
    });
    // This hook and the one below stay installed after the module is gone, which is why they test
    // FDMIBbas at each call: the scaling then does nothing, and the row test answers false.
    ProcScalaRichEdit = [](QTextEdit *r) {
        if (FDMIBbas)
            FDMIBbas->ScalaRichEdit(r);
    };
    // The commissions read a row's product from the provisional registry by this module's rule.
    InstallaTestTipoRigoProvvisorio(
        [](int TipoDoc, int TipoRigo) { return FDMIBbas && FDMIBbas->IsTipoRigoProvvisorio(TipoDoc, TipoRigo); });
    return FDMIBbas;
}

// --------------------------------------------------------------------------- document helpers

namespace
{
// The document whose reference is made: its kind, causal and series.
struct TChiaveRiferimentoDoc {
    // The connection is part of the key so that two companies with the same causal and series
    // don't share a format. The number and the original reference are left out on purpose: they
    // change the final text but not what is read from the database. A new input to the queries
    // below must be added here as well.
    TXDatabase *Db = nullptr;
    int Tipo = 0;
    QString Causale;
    int Anno = 0, Serie = 0;
    bool operator==(const TChiaveRiferimentoDoc &) const = default;
};
// What the company says of its references: the format (none: the document's own reference) and
// the series' description.
struct TFormatoRiferimentoDoc {
    // Needed beside Formato because 0 is a possible format, handled by the default case of the
    // switch, and not a sign that none was found.
    bool ConFormato = false;
    int Formato = 0;
    QString DsSerie;
};
} // namespace

// Works in two stages: it finds the company's format and the series description for the document,
// from the scope's memory or the database, then composes the text from them with the number. Each
// way of finding nothing, from no connection to an exception in a query, ends in RifDocOri, so the
// caller gets a reference to write in every case.
QString TDMIBbas::ImpostaRiferimentoDoc(int TipoDoc, const QString &IdCausale, int Anno, int Serie, int Numero,
                                        const QString &RifDocOri, bool FormattaNumero)
{
    try {
        TXDatabase *db = Database();
        if (!db)
            return RifDocOri;
        // A document written as a whole asks for its reference at its head, its totals, its stock
        // movement's head and each of its rows: within its scope the company's format and the
        // series are read once for it.
        const TChiaveRiferimentoDoc chiave{db, TipoDoc, IdCausale, Anno, Serie};
        // One memory for each thread, so threads never share or lock it. Trova gives null outside
        // a document's scope or for another key, and the values are then read again.
        static thread_local TLetturaAmbito<TChiaveRiferimentoDoc, TFormatoRiferimentoDoc> letto;
        TFormatoRiferimentoDoc f;
        if (const TFormatoRiferimentoDoc *l = letto.Trova(chiave)) {
            f = *l;
        } else {
            // Only the document types the dictionary lists for the formats table have formats.
            const std::shared_ptr<TXTabellaDef> def =
                db->GetTabellaDef(QStringLiteral("CfgRifDocs"), QStringLiteral(".deft"));
            const QString tipo = QString::number(TipoDoc);
            bool tipoNoto = false;
            // The dictionary gives the list as "value=description" entries separated by the
            // character with code 1. Only the part before the equals sign is compared, trimmed and
            // whole, so type 1 doesn't match an entry for 12.
            for (const QString &voce : GetListaValori(def.get(), QStringLiteral("FlTipoDocumento")).split(QChar(1)))
                if (voce.section(QLatin1Char('='), 0, 0).trimmed() == tipo)
                    tipoNoto = true;
            QVariant formato;
            if (tipoNoto) {
                // Three attempts from the most specific to the most general: the type with its
                // causal, the type with a blank causal, then type -1 with a blank causal. For type
                // 3 and causal "VEN", a company whose only row is the one for -1 gets its format
                // from the third. The null string works as a blank causal because Leggi binds it
                // as empty text, never as NULL.
                const QString sqlFormato = QStringLiteral(
                    "SELECT FlTipoRifDoc FROM CfgRifDocs WHERE FlTipoDocumento = :P0 AND IdCausale = :P1");
                formato = Leggi(sqlFormato, {TipoDoc, IdCausale});
                if (!formato.isValid())
                    formato = Leggi(sqlFormato, {TipoDoc, QString()});
                if (!formato.isValid())
                    formato = Leggi(sqlFormato, {-1, QString()});
            }
            if (formato.isValid()) {
                f.ConFormato = true;
                f.Formato = formato.toInt();
                // Type 1 takes its series from the VAT registers, the others from the document
                // counters, where the type is part of the key. It is read only when a format
                // exists, since the description has no use without one.
                const QVariant serie =
                    TipoDoc == 1
                        ? Leggi(QStringLiteral("SELECT DsSerie FROM ProtIVA WHERE Anno = :P0 AND Serie = :P1"), {Anno, Serie})
                        : Leggi(QStringLiteral("SELECT DsSerie FROM ProtDocumenti WHERE FlTipoDocumento = :P0 AND "
                                               "Anno = :P1 AND Serie = :P2"),
                                {TipoDoc, Anno, Serie});
                // A series that isn't found and one without a description both end as an empty
                // string, and formats 2 and 3 and the default case then give the bare number.
                f.DsSerie = serie.toString().trimmed();
            }
            // The outcome is kept even when no format was found. Otherwise a company without
            // formats would repeat all the searches for each row of the document.
            letto.Tieni(chiave, f);
        }
        if (!f.ConFormato)
            return RifDocOri;
        const QString &D = f.DsSerie;
        // Grouped by thousands; a number 0 still reads "0".
        const QString N = FormattaNumero ? FormatFloat(QStringLiteral("#,##0"), Numero) : QString::number(Numero);
        const QString S = QString::number(Serie);
        const QString barra = QStringLiteral("/");
        // For causal "VEN", series 2 described as "B" and number 1234 without grouping, formats 1
        // to 7 give "VEN/1234", "1234/B", "B/1234", "1234", "2/1234", "1234/2" and "1234/VEN".
        switch (f.Formato) {
        case 1:
            return IdCausale + barra + N;
        case 2:
            return D.isEmpty() ? N : N + barra + D;
        case 3:
            return D.isEmpty() ? N : D + barra + N;
        case 4:
            return N;
        case 5:
            return S + barra + N;
        case 6:
            return N + barra + S;
        case 7:
            return N + barra + IdCausale;
        // Any other format, 0 included, keeps the document's own reference when the series has a
        // description, and gives the bare number when it has none.
        default:
            return D.isEmpty() ? N : RifDocOri;
        }
    } catch (const std::exception &) {
        // A company without the formats tables keeps the documents' own references.
        return RifDocOri;
    }
}

// Reopens the documents' table in one of three ways: with the search asked for, with the condition
// for an empty start, or with a first page of limited length. The filter is rebuilt from nothing
// each time, so nothing of the previous search survives.
void TDMIBbas::AttivaFiltroMovDoc(TDataSet *TabTesta, const QString &FiltroW, const QString &FiltroWVuoto,
                                  const QString &FiltroO, const QString &FiltroFisso)
{
    // A dataset of another class, or a null one, gives a notice to the user and no exception. It
    // is neither closed nor changed, so the caller sees the rows it had before.
    auto *tabella = dynamic_cast<TXTable *>(TabTesta);
    if (!tabella) {
        MostraAvviso(QStringLiteral("Il parametro \"TabTesta\" deve essere di tipo TXTable"));
        return;
    }
    tabella->Close();
    TXFiltroDataSet &filtro = tabella->XFiltro();
    filtro.Where.clear();
    filtro.OrderBy.clear();
    filtro.MaxRecord = 0;
    // A search replaces everything else: FiltroO and FiltroFisso aren't added to it, nor is the
    // maximum. A fixed condition that must hold during searches too has to be already inside
    // FiltroW.
    if (!FiltroW.isEmpty()) {
        filtro.Where = FiltroW;
    } else {
        const int massimo = MaxRecDoc();
        // A negative maximum means the list doesn't start with a page of documents but with the
        // FiltroWVuoto condition. With 100, the default, the table opens on at most 100 rows in
        // the order of FiltroO, limited by FiltroFisso if there is one.
        if (massimo < 0) {
            filtro.Where = FiltroWVuoto;
        } else {
            filtro.MaxRecord = massimo;
            filtro.OrderBy = FiltroO;
            if (!FiltroFisso.isEmpty())
                filtro.Where = FiltroFisso;
        }
    }
    filtro.Active = true;
    tabella->Open();
}

// Each refusal is told to the user here, so a caller that gets false needs no message of its own.
// The code is checked for being blank, then for existing, then for being of the kind wanted.
bool TDMIBbas::TestCodiceListino(const QString &Codice, int TipoLis, bool AccettaNullo)
{
    // For a blank code the answer is AccettaNullo itself, and the database isn't read. The notice
    // appears only when blank is refused.
    if (Codice.trimmed().isEmpty()) {
        if (!AccettaNullo)
            MostraAvviso(QStringLiteral("Codice listino <") + Codice + QStringLiteral("> non valido"));
        return AccettaNullo;
    }
    const QVariant tipo =
        Leggi(QStringLiteral("SELECT FlTipoListino FROM TipiListino WHERE IdListino = :P0"), {Codice.trimmed()});
    if (!tipo.isValid()) {
        MostraAvviso(QStringLiteral("Codice listino <") + Codice + QStringLiteral("> non trovato"));
        return false;
    }
    const QString t = tipo.toString().trimmed().toUpper();
    // Each kind refuses only its opposite: TipoLis 0 turns away lists marked "A", and 1 those
    // marked "V". A list with any other mark, or a TipoLis other than 0 and 1, passes as long as
    // the code exists.
    if ((TipoLis == 0 && t == QLatin1String("A")) || (TipoLis == 1 && t == QLatin1String("V"))) {
        MostraAvviso(QStringLiteral("Tipo listino <") + tipo.toString().trimmed() + QStringLiteral("> non valido"));
        return false;
    }
    return true;
}

// A VAT code matches in either of two ways: it is the fixed code the company keeps for that kind,
// or its own row in AliquoteIVA carries the kind. The fixed code is tried first, so a company that
// sets it needs no mark on the row.
bool TDMIBbas::CheckTipoEsportazione(const QString &IdIva, int FlTipo)
{
    // Only kinds 1 and 2 have a fixed code below. Turning the others away here also keeps a kind 0
    // from matching every rate whose export type is 0.
    if (FlTipo != 1 && FlTipo != 2)
        return false;
    const QString codice = IdIva.trimmed();
    if (codice.isEmpty())
        return false;
    const QString fisso = LeggiContoFisso(FlTipo == 1 ? QStringLiteral("IdIvaArt82") : QStringLiteral("IdIvaArt41"));
    if (!fisso.isEmpty() && codice.compare(fisso, Qt::CaseInsensitive) == 0)
        return true;
    const QVariant tipo =
        Leggi(QStringLiteral("SELECT FlTipoEsportazione FROM AliquoteIVA WHERE IdIva = :P0"), {codice});
    return tipo.isValid() && tipo.toInt() == FlTipo;
}

// The interface's body has to be named in full. A plain call on ServiziBbas would find this module
// alive, forward to this same method, and repeat until the stack is exhausted.
double TDMIBbas::ConvPrezzoProdotto(double Prezzo, double OldFattConvProd, double NewFattConvProd, int DecPrezzo)
{
    // The standard rule lives beside the interface, which answers it when no module exists.
    return ServiziBbas.IServiziRegistri::ConvPrezzoProdotto(Prezzo, OldFattConvProd, NewFattConvProd, DecPrezzo);
}

// Order matters: pending text is flushed first, the form is disabled during the save, and the
// focus is given back at the end. The result is the one of the save function, whatever happens to
// the focus afterwards.
bool TDMIBbas::Safe_SalvaDocumento(QWidget *F, const TXSalvaDocumento &SalvaDocumento)
{
    if (!SalvaDocumento)
        return false;
    // Without a form there is no control with pending text and nothing to disable, so the save
    // runs alone.
    if (!F)
        return SalvaDocumento();
    // Losing the focus is what makes a control write its pending text into its field.
    QPointer<QWidget> attivo = F->focusWidget();
    if (attivo)
        attivo->clearFocus();
    bool esito = false;
    {
        // The destructor enables the form again even when the save leaves with an exception, which
        // a plain call after the save would not do. The guarded pointer makes it skip a form
        // deleted in the meantime.
        struct Riabilita {
            QPointer<QWidget> f;
            ~Riabilita()
            {
                if (f)
                    f->setEnabled(true);
            }
        } riabilita{F};
        // Comes after the focus is cleared, so the control writes its text while the form still
        // works. From here to the end of the block the user can't edit or press save again.
        F->setEnabled(false);
        esito = SalvaDocumento();
    }
    // The save may have closed the form (an editor that closes after its save).
    QPointer<QWidget> form = F;
    QCoreApplication::processEvents();
    if (!form)
        return esito;
    // If the events just handled moved the focus elsewhere, that control is flushed too and
    // becomes the one to get the focus back, in place of the one active before the save.
    if (QWidget *ora = form->focusWidget(); ora && ora->hasFocus()) {
        ora->clearFocus();
        attivo = ora;
    }
    // A save can hide or disable controls, for instance by locking the document, and such a
    // control is passed over.
    if (attivo && attivo->isEnabled() && attivo->isVisible())
        attivo->setFocus();
    return esito;
}

namespace
{
// In a program without a menu the hook isn't set, and the request to open a form is dropped
// without a message.
void EseguiScelta(const QString &modulo, const QString &scelta)
{
    if (ProcSceltaMenu)
        ProcSceltaMenu(modulo, scelta);
}
} // namespace

// Opens the order in its editing form by composing a menu choice, the form's code followed by the
// key. With key 57 an order marked in FlContoLavoro gives "SCLA0001F;57" when the SCLA module is
// active, and the ordinary one "SORC0001F;57". Without that module the mark isn't even read.
void TDMIBbas::EseguiGestioneOrdiniClienti(qint64 KTesta)
{
    const QString k = QString::number(KTesta);
    if (ModuloAttivo(QStringLiteral("SCLA"))) {
        const QVariant cl =
            Leggi(QStringLiteral("SELECT FlContoLavoro FROM OrdiniCliTeste WHERE KOrdiniCliT = :P0"), {KTesta});
        // Any mark other than 0 counts here, whereas delivery notes distinguish 1 from 2. An order
        // that isn't found goes on to the ordinary form.
        if (cl.isValid() && cl.toInt() != 0) {
            EseguiScelta(QStringLiteral("SCLA"), QStringLiteral("SCLA0001F;") + k);
            return;
        }
    }
    EseguiScelta(QStringLiteral("SORC"), QStringLiteral("SORC0001F;") + k);
}

// The same idea as for orders, with four possible forms. For key 57, marks 1 and 2 give
// "SCLA0011F_U;57" and "SCLA0011F_I;57"; the other notes give "SVEN0001F_F;57" when the party's
// type is "FO", and "SVEN0001F_C;57" otherwise.
void TDMIBbas::EseguiGestioneDdtClienti(qint64 KTesta)
{
    const QString k = QString::number(KTesta);
    const QVariant tp = Leggi(QStringLiteral("SELECT IdClienteTp FROM BolleCliTeste WHERE KBolleCliT = :P0"), {KTesta});
    const bool fornitore = tp.toString().compare(QLatin1String("FO"), Qt::CaseInsensitive) == 0;
    if (ModuloAttivo(QStringLiteral("SCLA"))) {
        // A note that isn't found, or one with a null mark, becomes 0 through toInt() and falls to
        // the ordinary form.
        const int cl =
            Leggi(QStringLiteral("SELECT FlContoLavoro FROM BolleCliTeste WHERE KBolleCliT = :P0"), {KTesta}).toInt();
        if (cl == 1 || cl == 2) {
            EseguiScelta(QStringLiteral("SCLA"), (cl == 1 ? QStringLiteral("SCLA0011F_U;") : QStringLiteral("SCLA0011F_I;")) + k);
            return;
        }
    }
    EseguiScelta(QStringLiteral("SVEN"), (fornitore ? QStringLiteral("SVEN0001F_F;") : QStringLiteral("SVEN0001F_C;")) + k);
}

// Multiplies the control's present font, so call it once for each control: at 150 percent a 10
// point text becomes 15, and a second call would make it 22.5.
void TDMIBbas::ScalaRichEdit(QTextEdit *reCampo)
{
    // The factor is a percentage, and at 100 or less the font isn't touched: this only enlarges.
    const int p = GetFattoreScala();
    if (!reCampo || p <= 100)
        return;
    QFont f = reCampo->font();
    // A Qt font has its size either in pixels or in points, and the unused one reads -1, so the
    // unit in use must be found first. Pixels are whole numbers and are cut: 13 pixels at 125
    // percent become 16, while 13 points become 16.25.
    if (f.pixelSize() > 0)
        f.setPixelSize(f.pixelSize() * p / 100);
    else
        f.setPointSizeF(f.pointSizeF() * p / 100.0);
    reCampo->setFont(f);
}

// The row limit AttivaFiltroMovDoc uses when no search is given: 100 without a configuration
// object, and also the default handed to GetConfigVar. A negative setting is meaningful there, so
// don't force it to be positive here.
int TDMIBbas::MaxRecDoc()
{
    return ConfigDitta ? ConfigDitta->GetConfigVar(QStringLiteral("BBAS"), QStringLiteral("07"),
                                                   QStringLiteral("MaxRecDoc"), 100)
                       : 100;
}
