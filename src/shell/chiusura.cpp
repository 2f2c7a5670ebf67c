#include "shell/chiusura.h"

#include <QCoreApplication>
#include <QThread>

namespace {
bool gInChiusura = false;
}

void EsciDaiCicliEventi(int codice)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread() || QThread::currentThread()->loopLevel() == 0)
        return;
    QCoreApplication::exit(codice);
}

void TerminaApplicazione()
{
    gInChiusura = true;
    // Ends a loop already running; one started later is not, so the start-up asks the flag.
    EsciDaiCicliEventi(0);
}

bool ApplicazioneInChiusura() { return gInChiusura; }

void AzzeraChiusuraApplicazione() { gInChiusura = false; }
