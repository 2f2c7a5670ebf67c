#pragma once
// The activity services each activity, case or to-do form owns one of: the account chosen on a
// record checked and, on request, its referent and agents taken over.

#include "ui/forms/registri_classi.h"

class TDataSet;

class TFWlraDMMovimenti : public TXDataModule {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TFWlraDMMovimenti(QObject *owner = nullptr);

    // The account (IdContoTp, IdConto, IdDestinazione of ADST) must exist, be one of an agent
    // user's agents and, while ADST inserts, not be blocked; its CRM state is shown. With AFlMask 0
    // ADST's Referente, IdAgente1 and IdAgente2 take the account's values, with any other mode
    // nothing is written. A refusal or an error is shown as information and gives false.
    bool GetImpostaAnagrafica(TDataSet *ADST, int AFlMask);
};
