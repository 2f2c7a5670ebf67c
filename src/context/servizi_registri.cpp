#include "context/servizi_registri.h"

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

bool TestCodiceListino(const QString &Codice, int TipoLis, bool AccettaNullo)
{
    return ServiziRegistri() ? ServiziRegistri()->TestCodiceListino(Codice, TipoLis, AccettaNullo) : true;
}

int CalcolaSaldiCF(const TCalcolaSaldiCF &Parametri, int TipoCFG)
{
    return ServiziRegistri() ? ServiziRegistri()->CalcolaSaldiCF(Parametri, TipoCFG) : 0;
}
