#pragma once
// The message routine every form and data module shows its messages through, with the collect
// mode of long operations. Plain C++: the box is shown by the UiServices in force.

#include <QString>

// The message kinds, as numbered by the callers.
enum TMsgDlgType { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };

// The buttons a caller may ask for; a set is their bitwise or.
enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
    mbHelp = 1u << 10,
};
using TMsgDlgButtons = unsigned;

// The answers: 0 for anything else (the box closed without a choice it can stand for).
enum TModalResult {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrNoToAll = 9,
    mrYesToAll = 10
};

// What the box shows for a call: its caption, the buttons in order (as results) and the default's
// position. Separate from the showing so that the choice can be checked without a box.
struct TAspettoMessaggio {
    QString Didascalia;
    TModalResult Pulsanti[4] = {mrNone, mrNone, mrNone, mrNone};
    int NumPulsanti = 0;
    int Predefinito = 0;
};
TAspettoMessaggio AspettoMessaggio(int tipo, TMsgDlgButtons pulsanti, int pulsanteDefault);

// Shows the message (or, in collect mode, collects an OK-only one) and returns the button pressed.
int MostraMessaggio(const QString &testo, int tipo, TMsgDlgButtons pulsanti, int pulsanteDefault = 0);

// Empties the collected text and starts collecting; starting again empties it again.
void AvviaRaccoltaMessaggi();
// Stops collecting; the text is kept until collecting starts again.
void FineRaccoltaMessaggi();
// The collected messages, one a line, without the final line feed.
QString MessaggiRaccolti();
bool RaccoltaMessaggiAttiva();
