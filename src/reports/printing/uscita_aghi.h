#pragma once
// The character-mode engine hands its finished print to the preview and raw printing through one
// function that the character-mode window installs at start-up (the window sits above the engine).
// Until it is installed, previewing or printing a character-mode print is refused with a message.

#include "reports/printing/documento_aghi.h"

#include <QString>
#include <functional>

struct TParametriUscitaAghi {
    QString File;            // the print's lines, Windows-1252 with CR LF; valid during the call
    TXEmulazione Emulazione; // the printer's control sequences
    int RighePagina = 72;
    bool StampaDefault = false; // on the current printer without the print dialog
    bool Anteprima = false;     // shown in the preview first
    int FineFont = 0;           // pitch codes: 0 none, 1 10 cpi, 2 12 cpi, 3 17 cpi
    int InizioFont = 0;
};

// Errors (EXError) reach the engine's caller.
using TUscitaAghi = std::function<void(const TParametriUscitaAghi &)>;

inline TUscitaAghi &UscitaAghi()
{
    static TUscitaAghi uscita;
    return uscita;
}
