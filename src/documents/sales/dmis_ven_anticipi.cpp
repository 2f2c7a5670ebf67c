// Advance invoices, product durations and the contribution.
#include "documents/sales/dmis_ven.h"

int TDMISVen::ProdottiAA_LeggiDurata(const QString & /*IdProdotto*/) { return 0; }

void TDMISVen::ProdottiAA_CalcolaPagamento(TDataSet * /*Testa*/, bool /*FlRichiedi*/) {}

bool TDMISVen::ProdottiAA_TestDurata(int /*FlDurataDoc*/, int /*FlDurataArt*/, const QString & /*IdProdotto*/,
                                     QString &Messaggio)
{
    Messaggio.clear();
    return true;
}

bool TDMISVen::StornoFattAnticipo(TDataSet * /*tTestaFat*/, TDataSet * /*TAssOrdFat*/, int /*KRigoOrd*/,
                                  int /*NumDec*/, double /*Quantita*/, QStringList & /*ListaAnticipi*/)
{
    return false;
}

bool TDMISVen::GeneraStornoAnticipi(int /*FlDefinitivo*/, TDataSet * /*tTestaFat*/, TDataSet * /*tRigheFat*/,
                                    TDataSet * /*TAssOrdFatD*/, const QStringList & /*ListaAnticipi*/,
                                    int /*NumDec*/, TProvvInfo & /*ProvvInfo*/, TXGetMaxNumOrdine /*GetMaxNumOrdine*/,
                                    QString & /*ErrMsg*/)
{
    return false;
}

double TDMISVen::ValoreScorporatoIva(double AValore, TDataSet * /*DsRighe*/, int /*ADecimali*/) { return AValore; }

double TDMISVen::CalcolaValoreContributo(TDataSet * /*ADsRighe*/, double /*ACambio*/, int /*ANumDec*/,
                                         double /*APercContributo*/, double /*ATotDocumento*/)
{
    return 0;
}

QString TDMISVen::CalcolaTestoContributo(int /*AKFatturaT*/, int /*ALingua*/) { return QString(); }

void TDMISVen::AggiornaValoreContributo(TDataSet * /*ADsTesta*/, TDataSet * /*ADsRighe*/) {}

void TDMISVen::AssegnaValoreContributoDocumenti(const TParAssContributoDoc & /*AParAssContributoDoc*/) {}
