#pragma once
// The follow-up of a closed activity movement: the next movement of the chain, numbered with the
// year's protocol, starting after the outcome's days and linked both ways with the closed one.

#include "base/tdatetime.h"
#include "crm/activities/module/orologio_crm.h"

#include <QString>
#include <functional>

class TDataSet;
class TDMIXCOM;

// What the caller hands over to TDMIXCOM::MOV_AttivitaSuccessiva.
struct TXCOM_MovAttivitaSucc {
    TDataSet *DSMold = nullptr; // positioned on the closed movement
    TDataSet *DSMnew = nullptr; // receives the follow-up
    TDataSet *DSDold = nullptr; // users and resources to choose from: IdOperatore, FlTipo, Selez
    TDataSet *DSDnew = nullptr; // receives the follow-up's assignments
    QString IdTipoEsito;        // empty: no outcome
    QString IdTipoAttivitaSucc;
    int IdTipologiaAttSucc = 0;
    QString IdTesto;
    // 1: the chosen rows and the closed movement's group; 2: the chosen rows; else the closed
    // movement's user alone.
    int flTipoDestinatariNew = 0;
    bool FlModDataOraSucc = false; // the start is confirmed by the user first
};

// The start of a follow-up as the user confirms it.
struct TDatiInizioSucc {
    TDateTime DataInizio = 0;
    double OraIni = 0; // hh.mm
    double OraFin = 0; // hh.mm
    int IdTipologiaAtt = 0;
};

// The start-date dialog: true when the user confirmed (the values then hold the new ones). The forms
// install it; without one the computed start stays, as after a cancel.
using TDialogoInizioSucc = std::function<bool(TDatiInizioSucc &dati)>;
void ImpostaDialogoInizioSucc(TDialogoInizioSucc dialogo);

// The follow-ups take the time of day from the CRM's clock.

// The rules of the start-date dialog, without widgets.
// The category's description; false when the category is not 0 and is not in xcom_TipologiaAtt.
bool CercaTipologiaAtt(TDMIXCOM &modulo, int IdTipologiaAtt, QString &descrizione);
// Date, start and end all given (not 0); otherwise the user is told and false is the answer.
bool ControlloDatiInizioSucc(const TDatiInizioSucc &dati);
