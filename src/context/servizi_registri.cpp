/*
 * Forwards calls of the context's free functions to one installed services object, held in a
 * file-wide pointer, and gives a neutral answer while that pointer is null. Installation must come
 * first for real answers, since each call reads the pointer afresh and remembers nothing. The
 * member functions defined here are defaults that an implementation may override. The price rule
 * is shared by a member and a free function, so it gives the same result with no object installed
 * as with one that keeps the default.
 */
#include "context/servizi_registri.h"

#include "context/record_condivisi.h"

#include "context/routine_numeriche.h"
#include "data/campi.h"
#include "data/dataset.h"
#include "data/valori_campo.h"

namespace
{
// Constant-initialised to null, so even a call made during the construction of static objects
// finds null and takes the fallback.
IServiziRegistri *InstallatiRegistri = nullptr;
}

// The last call wins: there is no chain of services. The object must stay alive while installed,
// so pass null before destroying it, or the next forwarded call would use a dangling pointer.
void InstallaServiziRegistri(IServiziRegistri *servizi) { InstallatiRegistri = servizi; }

// May return null. Callers that need a method with no free function, such as CercaProdotto, must
// test the result first.
IServiziRegistri *ServiziRegistri() { return InstallatiRegistri; }

bool MBASTestProdotto(int tipoCtrl, const QString &idProdotto)
{
    // The null test short-circuits, so false can mean either a refusal or that nothing is
    // installed; the caller cannot tell them apart.
    return InstallatiRegistri && InstallatiRegistri->MBASTestProdotto(tipoCtrl, idProdotto);
}

bool TestProdotto(TDataSet *TArticoli, const QString &Codice, TDateTime DataDoc, bool FlProvvisorio)
{
    return InstallatiRegistri && InstallatiRegistri->TestProdotto(TArticoli, Codice, DataDoc, FlProvvisorio);
}

int GetPosizioneEsercizio(int esercizio) { return InstallatiRegistri ? InstallatiRegistri->GetPosizioneEsercizio(esercizio) : 0; }

int VMTestStagione(TXAreaDoc AreaDoc) { return InstallatiRegistri ? InstallatiRegistri->VMTestStagione(AreaDoc) : 0; }

QString ImpostaRiferimentoDoc(int TipoDoc, const QString &IdCausale, int Anno, int Serie, int Numero,
                              const QString &RifDocOri, bool FormattaNumero)
{
    return InstallatiRegistri ? InstallatiRegistri->ImpostaRiferimentoDoc(TipoDoc, IdCausale, Anno, Serie, Numero, RifDocOri,
                                                          FormattaNumero)
                      : RifDocOri;
}

void AttivaFiltroMovDoc(TDataSet *TabTesta, const QString &FiltroW, const QString &FiltroWVuoto,
                        const QString &FiltroO, const QString &FiltroFisso)
{
    if (InstallatiRegistri)
        InstallatiRegistri->AttivaFiltroMovDoc(TabTesta, FiltroW, FiltroWVuoto, FiltroO, FiltroFisso);
}

bool Safe_SalvaDocumento(QWidget *F, const TXSalvaDocumento &SalvaDocumento)
{
    if (InstallatiRegistri)
        return InstallatiRegistri->Safe_SalvaDocumento(F, SalvaDocumento);
    // Calling an empty std::function would throw std::bad_function_call, so an empty save counts
    // as not saved.
    return SalvaDocumento && SalvaDocumento();
}

bool TestDestinazione(TDataSet *TDestinazioni, const QString &CodiceTp, const QString &Codice, int IdDestinazione,
                      TDateTime DataDoc, int CtrlTipoDest)
{
    return InstallatiRegistri &&
           InstallatiRegistri->TestDestinazione(TDestinazioni, CodiceTp, Codice, IdDestinazione, DataDoc, CtrlTipoDest);
}

bool TestUbicazione(const QString &IdProdotto, int IdMagazzino, int FlArt)
{
    return InstallatiRegistri && InstallatiRegistri->TestUbicazione(IdProdotto, IdMagazzino, FlArt);
}

bool CodiceInUso(const QString &NomeCampo, const QString &NomeTabella, const QString &Valore)
{
    return InstallatiRegistri && InstallatiRegistri->CodiceInUso(NomeCampo, NomeTabella, Valore);
}

namespace
{
double ConvPrezzoStandard(double Prezzo, double OldFattConvProd, double NewFattConvProd, int DecPrezzo)
{
    // Equal factors need no conversion, and an old factor of zero cannot be divided by; both leave
    // the price as it came, without rounding it. Otherwise the price per base unit is rounded
    // before it is multiplied, which can shift the result: 10 from factor 3 to 6 at 2 decimals
    // gives 3.33, then 19.98 and not 20.
    if (ConfrontaValori(6, NewFattConvProd, OldFattConvProd) != 0 && ConfrontaValori(6, OldFattConvProd, 0) != 0)
        return Arrotonda(DecPrezzo, NewFattConvProd * Arrotonda(DecPrezzo, Prezzo / OldFattConvProd));
    return Prezzo;
}
} // namespace

double IServiziRegistri::ConvPrezzoProdotto(double Prezzo, double OldFattConvProd, double NewFattConvProd,
                                            int DecPrezzo)
{
    return ConvPrezzoStandard(Prezzo, OldFattConvProd, NewFattConvProd, DecPrezzo);
}

// Defined here because the header only forward-declares TDatiListino, and Inizializza needs the
// complete type. It resets whatever the caller left in the answer.
void IServiziRegistri::LeggiPrezzoSconti(const TXParamLeggiPrezzoListino &, TDatiListino &DatiListino)
{
    DatiListino.Inizializza();
}

double ConvPrezzoProdotto(double Prezzo, double OldFattConvProd, double NewFattConvProd, int DecPrezzo)
{
    // Goes through the virtual method so that an override applies; without an object there is no
    // member to call, hence the direct use of the shared rule.
    if (InstallatiRegistri)
        return InstallatiRegistri->ConvPrezzoProdotto(Prezzo, OldFattConvProd, NewFattConvProd, DecPrezzo);
    return ConvPrezzoStandard(Prezzo, OldFattConvProd, NewFattConvProd, DecPrezzo);
}

void LeggiCambio(const QString &IdDivisa, TDateTime DataTest, int TipoRic, TDateTime &DataCambio, double &Cambio)
{
    // Cleared before the call, so the caller's old values cannot survive as a rate, even if an
    // implementation writes nothing.
    DataCambio = 0;
    Cambio = 0;
    if (InstallatiRegistri)
        InstallatiRegistri->LeggiCambio(IdDivisa, DataTest, TipoRic, DataCambio, Cambio);
}

double ValLireEuro(double Importo, int Esercizio, TDateTime DataMovimento, bool FlEuro)
{
    // The fallback is 0, not the amount unconverted: 100 comes back as 0 when nothing is
    // installed.
    return InstallatiRegistri ? InstallatiRegistri->ValLireEuro(Importo, Esercizio, DataMovimento, FlEuro) : 0.0;
}

void EseguiGestioneOrdiniClienti(qint64 KTesta)
{
    if (InstallatiRegistri)
        InstallatiRegistri->EseguiGestioneOrdiniClienti(KTesta);
}

void EseguiGestioneDdtClienti(qint64 KTesta)
{
    if (InstallatiRegistri)
        InstallatiRegistri->EseguiGestioneDdtClienti(KTesta);
}

bool TestCodiceListino(const QString &Codice, int TipoLis, bool AccettaNullo)
{
    // Unlike the product and destination tests, a missing service accepts the code, so entry is
    // not blocked.
    return ServiziRegistri() ? ServiziRegistri()->TestCodiceListino(Codice, TipoLis, AccettaNullo) : true;
}

int CalcolaSaldiCF(const TCalcolaSaldiCF &Parametri, int TipoCFG)
{
    // The fallback 0 reads as success, since failure is -1.
    return ServiziRegistri() ? ServiziRegistri()->CalcolaSaldiCF(Parametri, TipoCFG) : 0;
}

QString GetRecapitoPA(const QString &IdContoTp, const QString &IdConto, int IdDestinazione, TDateTime DataDocumento)
{
    return InstallatiRegistri ? InstallatiRegistri->GetRecapitoPA(IdContoTp, IdConto, IdDestinazione, DataDocumento)
                              : QString();
}

TDateTime IServiziRegistri::DataCompetenzaDoc(int TipoData, TDateTime DataDoc)
{
    // No date has no month to end.
    if (DataDoc == 0 || TipoData == 0)
        return DataDoc;
    // The day is decoded but not used; asking for the length of the month handles leap years, so
    // 10 February 2024 becomes 29 February 2024.
    int anno = 0, mese = 0, giorno = 0;
    DecodeDate(DataDoc, anno, mese, giorno);
    return EncodeDate(anno, mese, DaysInAMonth(anno, mese));
}

void IServiziRegistri::AssegnaDateCompetenzaRigoDoc(int FlGestione, TDataSet *tTesta, TDataSet *tRighe,
                                                    TDateTime ADataCompetenzaContabile)
{
    // A row that is not being edited or inserted is left untouched, which also holds for the
    // clearing branch below.
    if (!tRighe || (tRighe->State() != dsEdit && tRighe->State() != dsInsert))
        return;
    const QString inizio = QStringLiteral("DataInizioComp");
    const QString fine = QStringLiteral("DataFineComp");
    if (FlGestione == 1) {
        // A date that reads as 0 counts as empty. Each date is tested on its own, so one typed by
        // the user stays while the other is filled.
        if (DataCampo(tRighe, inizio) == 0)
            tRighe->FieldByName(inizio)->SetAsDateTime(DataCampo(tTesta, inizio));
        if (DataCampo(tRighe, fine) == 0)
            tRighe->FieldByName(fine)->SetAsDateTime(DataCampo(tTesta, fine));
    } else if (FlGestione == 2) {
        // The head is read only when no accounting date is passed.
        const TDateTime riferimento = ADataCompetenzaContabile != 0 ? ADataCompetenzaContabile
                                                                    : DataCampo(tTesta, QStringLiteral("DataDocumento"));
        // Kind 0 returns the reference itself and kind 1 the end of its month: from 10 March 2024
        // an empty row gets 10 March to 31 March. Both calls are virtual, so an override of
        // DataCompetenzaDoc changes these dates too.
        if (DataCampo(tRighe, inizio) == 0)
            tRighe->FieldByName(inizio)->SetAsDateTime(DataCompetenzaDoc(0, riferimento));
        if (DataCampo(tRighe, fine) == 0)
            tRighe->FieldByName(fine)->SetAsDateTime(DataCompetenzaDoc(1, riferimento));
    } else {
        // Here dates already filled in are lost as well, unlike the two branches above.
        tRighe->FieldByName(inizio)->Clear();
        tRighe->FieldByName(fine)->Clear();
    }
}

bool IServiziRegistri::CheckIsDocumentoVendita(int AFlTipoDocumento)
{
    // The listed values are not a range: 3 and 5 fall to the default and give false, as do
    // negative types.
    switch (AFlTipoDocumento) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 6:
    case 101:
        return true;
    default:
        return false;
    }
}

int IServiziRegistri::GetTipoRegimeOSSDocumento(int ATipoDocumento, TDataSet *ADsTestaDoc)
{
    // Narrower than CheckIsDocumentoVendita: type 2 passes there but gets -1 here. The head is not
    // read for the excluded types.
    if (ATipoDocumento != 1 && ATipoDocumento != 6)
        return -1;
    return InteroCampo(ADsTestaDoc, QStringLiteral("FlTipoRegimeOSS"));
}
