#include "context/servizi_registri.h"

#include "context/routine_numeriche.h"

namespace
{
IServiziRegistri *Installati = nullptr;
}

void InstallaServiziRegistri(IServiziRegistri *servizi) { Installati = servizi; }

IServiziRegistri *ServiziRegistri() { return Installati; }

bool MBASTestProdotto(int tipoCtrl, const QString &idProdotto)
{
    return Installati && Installati->MBASTestProdotto(tipoCtrl, idProdotto);
}

int GetPosizioneEsercizio(int esercizio) { return Installati ? Installati->GetPosizioneEsercizio(esercizio) : 0; }

QString ImpostaRiferimentoDoc(int TipoDoc, const QString &IdCausale, int Anno, int Serie, int Numero,
                              const QString &RifDocOri, bool FormattaNumero)
{
    return Installati ? Installati->ImpostaRiferimentoDoc(TipoDoc, IdCausale, Anno, Serie, Numero, RifDocOri,
                                                          FormattaNumero)
                      : RifDocOri;
}

void AttivaFiltroMovDoc(TDataSet *TabTesta, const QString &FiltroW, const QString &FiltroWVuoto,
                        const QString &FiltroO, const QString &FiltroFisso)
{
    if (Installati)
        Installati->AttivaFiltroMovDoc(TabTesta, FiltroW, FiltroWVuoto, FiltroO, FiltroFisso);
}

bool Safe_SalvaDocumento(QWidget *F, const TXSalvaDocumento &SalvaDocumento)
{
    if (Installati)
        return Installati->Safe_SalvaDocumento(F, SalvaDocumento);
    return SalvaDocumento && SalvaDocumento();
}

bool TestDestinazione(TDataSet *TDestinazioni, const QString &CodiceTp, const QString &Codice, int IdDestinazione,
                      TDateTime DataDoc, int CtrlTipoDest)
{
    return Installati &&
           Installati->TestDestinazione(TDestinazioni, CodiceTp, Codice, IdDestinazione, DataDoc, CtrlTipoDest);
}

bool CodiceInUso(const QString &NomeCampo, const QString &NomeTabella, const QString &Valore)
{
    return Installati && Installati->CodiceInUso(NomeCampo, NomeTabella, Valore);
}

namespace
{
double ConvPrezzoStandard(double Prezzo, double OldFattConvProd, double NewFattConvProd, int DecPrezzo)
{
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

double ConvPrezzoProdotto(double Prezzo, double OldFattConvProd, double NewFattConvProd, int DecPrezzo)
{
    if (Installati)
        return Installati->ConvPrezzoProdotto(Prezzo, OldFattConvProd, NewFattConvProd, DecPrezzo);
    return ConvPrezzoStandard(Prezzo, OldFattConvProd, NewFattConvProd, DecPrezzo);
}

void EseguiGestioneOrdiniClienti(qint64 KTesta)
{
    if (Installati)
        Installati->EseguiGestioneOrdiniClienti(KTesta);
}

void EseguiGestioneDdtClienti(qint64 KTesta)
{
    if (Installati)
        Installati->EseguiGestioneDdtClienti(KTesta);
}

bool TestCodiceListino(const QString &Codice, int TipoLis, bool AccettaNullo)
{
    return ServiziRegistri() ? ServiziRegistri()->TestCodiceListino(Codice, TipoLis, AccettaNullo) : true;
}

int CalcolaSaldiCF(const TCalcolaSaldiCF &Parametri, int TipoCFG)
{
    return ServiziRegistri() ? ServiziRegistri()->CalcolaSaldiCF(Parametri, TipoCFG) : 0;
}
