// The VAT protocols, register checks and VAT dates as operations of the module: the rules themselves
// are the functions of src/accounting/iva, fed here with the company's settings and lookups.
#include "accounting/generale/dmib_cge.h"
#include "accounting/generale/dmib_cge_iva_interno.h"

#include "accounting/iva/date_iva.h"
#include "accounting/iva/protocolli_iva.h"
#include "context/config/config_bbas11.h"
#include "context/config/config_bcge01.h"
#include "context/config/config_ditta.h"
#include "context/dmi_base.h"
#include "context/parametri_config_auto.h"
#include "context/tipi_documento.h"
#include "data/query.h"
#include "data/valori_campo.h"

using namespace CgeIva;

// Builds the settings anew at each call and returns them by value, so every VAT operation below
// that asks for them works with the configuration as it stands at that moment; nothing is cached
// in the module.
TImpostazioniProtIva TDMIBCge::ImpostazioniProtIva() const
{
    TImpostazioniProtIva imp;
    // With no company configuration the fields keep the defaults of TImpostazioniProtIva, so the
    // callers still get a usable structure instead of a null dereference.
    if (ConfigDitta) {
        // Only the value 1 means quarterly settlement: 1 gives true, while 0 or 2 gives false.
        // RegoleDateIva makes the same test, and the two must stay in step or the protocol checks
        // and the date rules would disagree on the period.
        imp.LiquidazioneTrimestrale = ConfigDitta->BCGE01().FlTipoLiqIva() == 1;
        imp.FlNumFatture = ConfigDitta->BCGE01().FlNumFatture() == 1;
    }
    // Tested apart from ConfigDitta because this flag comes from another object. The order
    // matters: DMIBase must be known to exist before its ParametriConfigAuto is read.
    if (DMIBase && DMIBase->ParametriConfigAuto)
        imp.FlTorvaFiscaleDatiLiquidazioniIva = DMIBase->ParametriConfigAuto->FlTorvaFiscaleDatiLiquidazioniIva;
    return imp;
}

// Mixes two kinds of data. The flags are copied now, while the four lookups are closures that run
// only when a date rule calls them. They capture this module, so the returned rules must not
// outlive it.
TRegoleDateIva TDMIBCge::RegoleDateIva()
{
    TRegoleDateIva r;
    if (ConfigDitta) {
        r.FlCompIvaAcqMesePrec = ConfigDitta->BCGE01().FlCompIvaAcqMesePrec();
        r.LiquidazioneTrimestrale = ConfigDitta->BCGE01().FlTipoLiqIva() == 1;
        r.FlStRegistroComp = ConfigDitta->BCGE01().FlStRegistroComp();
        r.FlCompetenzaContDaIVAAcq = ConfigDitta->BBAS11().FlCompetenzaContDaIVAAcq();
        r.FlCompetenzaContDaIVAVen = ConfigDitta->BBAS11().FlCompetenzaContDaIVAVen();
    }
    // Queries at each call, so a settlement date changed between two calls is seen. An empty
    // optional means that the year has no ProtIVABase row, which the rules can tell apart from a
    // row that was found.
    r.UltimaLiquidazione = [this](int Anno) -> std::optional<TDateTime> {
        auto q = ApriIva(Database(), {QStringLiteral("SELECT DataUltLiquid FROM ProtIVABase WHERE Anno = :Anno")},
                      {PIntero("Anno", Anno)});
        // Eof straight after opening means an empty result; the field may be read only past this
        // test.
        if (q->Eof())
            return std::nullopt;
        return DataCampo(q.get(), QStringLiteral("DataUltLiquid"));
    };
    // The same contract as the lookup above: an empty optional is an unknown VAT code, not a code
    // whose PerCompetenza is 0.
    r.PerCompetenza = [this](const QString &IdIva) -> std::optional<int> {
        auto q = ApriIva(Database(), {QStringLiteral("SELECT PerCompetenza FROM AliquoteIva WHERE IdIva = :IdIva")},
                      {PTesto("IdIva", IdIva)});
        if (q->Eof())
            return std::nullopt;
        return InteroCampo(q.get(), QStringLiteral("PerCompetenza"));
    };
    // The document type is resolved when the closure runs, through the module's own TipoDocumento,
    // with no query here.
    r.TipoDifferito = [this](int tipo) { return TipoDocumento(tipo).FlDifferita; };
    r.TipoTrasformaIva = [this](int tipo) { return TipoDocumento(tipo).FlTrasformaIva; };
    return r;
}

// --------------------------------------------------------------------------- protocols and registers

bool TDMIBCge::ControlloDataIva(TDataSet *TTabGen, TDataSet *TTabProt, TDateTime vvData, int Tipo, int Serie,
                                QString &Msg, bool FlRichieste)
{
    return ::ControlloDataIva(Database(), ImpostazioniProtIva(), TTabGen, TTabProt, vvData, Tipo, Serie, Msg,
                              FlRichieste);
}

int TDMIBCge::LeggiProtIva(TDataSet *TTabProt, TDateTime vvData, int Tipo, int Serie)
{
    // Takes neither the database nor the settings: the answer comes from the caller's TTabProt.
    // The leading :: is essential, because the member has the same parameters and an unqualified
    // call would recurse without end.
    return ::LeggiProtIva(TTabProt, vvData, Tipo, Serie);
}

bool TDMIBCge::AggiornaProtIva(TDataSet *TTabProt, TDateTime vvData, int Tipo, int Serie, int Numero, bool FlRipristina)
{
    // Receives both the connection and the caller's dataset; the work stays inside the transaction
    // the caller has opened.
    return ::AggiornaProtIva(Database(), ImpostazioniProtIva(), TTabProt, vvData, Tipo, Serie, Numero, FlRipristina);
}

bool TDMIBCge::ControllaDocumentiRegistroIva(int Anno, int TipoRegistro, int NumRegistro, QStringList &NumDocs)
{
    return ::ControllaDocumentiRegistroIva(Database(), Anno, TipoRegistro, NumRegistro, NumDocs);
}

bool TDMIBCge::ControllaDataRegistrazioneIva(TDateTime DataReg, int TipoRegistro, int NumRegistro, TDateTime &DataMax)
{
    return ::ControllaDataRegistrazioneIva(Database(), DataReg, TipoRegistro, NumRegistro, DataMax);
}

bool TDMIBCge::CheckTorvaFiscaleLiquidazioniIva(int Anno, int Mese, bool FlRichieste, bool FlMsgBlk, bool FlCtrlProvv,
                                                bool FlLiquidazione, QString &Messaggio)
{
    return ::CheckTorvaFiscaleLiquidazioniIva(Database(), ImpostazioniProtIva(), Anno, Mese, FlRichieste, FlMsgBlk,
                                              FlCtrlProvv, FlLiquidazione, Messaggio);
}

QString TDMIBCge::ImpostaNumDocumentoIva(const QString &NumDocumento, int TipoControllo)
{
    return ::ImpostaNumDocumentoIva(NumDocumento, TipoControllo);
}

bool TDMIBCge::GIEsisteCfg() { return ::GIEsisteCfg(Database()); }

// --------------------------------------------------------------------------- VAT dates

bool TDMIBCge::TestMesePrecedente(int AnnoSucc, int MeseSucc, int AnnoPrec, int MesePrec)
{
    // Year and month pairs go later period first, as in 2024, 1, 2023, 12. All four are plain
    // ints, so swapped pairs would compile unnoticed. Without the :: the method would call itself.
    return ::TestMesePrecedente(AnnoSucc, MeseSucc, AnnoPrec, MesePrec);
}

bool TDMIBCge::TestTrimestrePrecedente(int AnnoReg, int MeseReg, int AnnoOp, int MeseOp, TDateTime DataMovimento)
{
    return ::TestTrimestrePrecedente(AnnoReg, MeseReg, AnnoOp, MeseOp, DataMovimento);
}

TDateTime TDMIBCge::DataLimiteTrimestre(int Anno, int Trimestre) { return ::DataLimiteTrimestre(Anno, Trimestre); }

// The temporary rules live until the call ends, long enough for their closures to be used while
// the caller's dataset is worked on.
void TDMIBCge::CalcolaDataCompetenzaIva(TDataSet *DataSet) { ::CalcolaDataCompetenzaIva(RegoleDateIva(), DataSet); }

void TDMIBCge::CalcolaPeriodoCompetenzaIva(TDataSet *DataSet, int AnnoD, int MeseD)
{
    ::CalcolaPeriodoCompetenzaIva(RegoleDateIva(), DataSet, AnnoD, MeseD);
}

bool TDMIBCge::TestAcquistoAnnoPrecedente(TDateTime DataDocumento, TDateTime DataMovimento)
{
    // Needs no company rules, unlike the month and quarter tests below: the two dates are all it
    // is given.
    return ::TestAcquistoAnnoPrecedente(DataDocumento, DataMovimento);
}

QString TDMIBCge::FlDetrazioneIvaTesto(int FlDetrazioneIva) { return ::FlDetrazioneIvaTesto(FlDetrazioneIva); }

bool TDMIBCge::TestAcquistoMesePrecedente(TDateTime DataDocumento, TDateTime DataMovimento, int AAnnoCompetenza,
                                          int AMeseCompetenza, int FlFatturaCEE)
{
    return ::TestAcquistoMesePrecedente(RegoleDateIva(), DataDocumento, DataMovimento, AAnnoCompetenza, AMeseCompetenza,
                                        FlFatturaCEE);
}

void TDMIBCge::ImpostaCompetenzaAcquistiPerDocumento(TDataSet *TTestaIva, TDateTime ADataMovimento)
{
    ::ImpostaCompetenzaAcquistiPerDocumento(RegoleDateIva(), TTestaIva, ADataMovimento);
}

TDateTime TDMIBCge::GetDataEffettuazioneOperazione(TDateTime ADataDocumento, TDateTime ADataMovimento,
                                                   int AAnnoCompetenza, int AMeseCompetenza)
{
    // Shares its parameter list with AssegnaDataEffettuazioneOperazione and
    // AssegnaDataCompetenzaVendite, so forwarding to the wrong one of the three would compile
    // without a warning.
    return ::GetDataEffettuazioneOperazione(RegoleDateIva(), ADataDocumento, ADataMovimento, AAnnoCompetenza,
                                            AMeseCompetenza);
}

bool TDMIBCge::ControllaDataLiquidazione(int AAnno, TDateTime ADataTest)
{
    return ::ControllaDataLiquidazione(RegoleDateIva(), AAnno, ADataTest);
}

// The overload for a period given as year and month instead of a date; the number of arguments
// picks between the two.
bool TDMIBCge::ControllaDataLiquidazione(int AAnno, int AAnnoCompetenza, int AMeseCompetenza)
{
    return ::ControllaDataLiquidazione(RegoleDateIva(), AAnno, AAnnoCompetenza, AMeseCompetenza);
}

TDateTime TDMIBCge::AssegnaDataEffettuazioneOperazione(TDateTime ADataDocumento, TDateTime ADataMovimento,
                                                       int AAnnoCompetenza, int AMeseCompetenza)
{
    return ::AssegnaDataEffettuazioneOperazione(RegoleDateIva(), ADataDocumento, ADataMovimento, AAnnoCompetenza,
                                                AMeseCompetenza);
}

TDateTime TDMIBCge::AssegnaDataCompetenzaAcquisti(TDateTime ADataDocumento, TDateTime ADataMovimento,
                                                  int AAnnoCompetenza, int AMeseCompetenza, int AFlFatturaCEE)
{
    // Purchases carry the extra AFlFatturaCEE, which the sales counterpart below does not take.
    return ::AssegnaDataCompetenzaAcquisti(RegoleDateIva(), ADataDocumento, ADataMovimento, AAnnoCompetenza,
                                           AMeseCompetenza, AFlFatturaCEE);
}

TDateTime TDMIBCge::AssegnaDataCompetenzaVendite(TDateTime ADataDocumento, TDateTime ADataMovimento,
                                                 int AAnnoCompetenza, int AMeseCompetenza)
{
    return ::AssegnaDataCompetenzaVendite(RegoleDateIva(), ADataDocumento, ADataMovimento, AAnnoCompetenza,
                                          AMeseCompetenza);
}

bool TDMIBCge::TestAcquistoTrimestrePrecedente(TDateTime DataDocumento, TDateTime DataMovimento, int AAnnoCompetenza,
                                               int AMeseCompetenza, int FlFatturaCEE)
{
    // The caller does not say whether settlement is quarterly: that setting travels inside the
    // rules.
    return ::TestAcquistoTrimestrePrecedente(RegoleDateIva(), DataDocumento, DataMovimento, AAnnoCompetenza,
                                             AMeseCompetenza, FlFatturaCEE);
}
