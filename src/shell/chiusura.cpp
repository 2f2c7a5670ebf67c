#include "shell/chiusura.h"

#include <QCoreApplication>

namespace {
bool gInChiusura = false;
}

void TerminaApplicazione()
{
    gInChiusura = true;
    // Ends a loop already running; one started later is not, so the start-up asks the flag.
    QCoreApplication::exit(0);
}

bool ApplicazioneInChiusura() { return gInChiusura; }

void AzzeraChiusuraApplicazione() { gInChiusura = false; }
