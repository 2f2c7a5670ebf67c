#include "platform/registro_eventi.h"

#include <QMutex>

#include <syslog.h>

namespace {
QMutex gMutex;
TScrittoreEventi gScrittore;

void ScriviSyslog(TTipoEvento tipo, const QString &messaggio)
{
    const int priorita = tipo == teErrore ? LOG_ERR : tipo == teAvviso ? LOG_WARNING : LOG_INFO;
    // The text goes as an argument, never as the format.
    syslog(LOG_USER | priorita, "%s", messaggio.toUtf8().constData());
}
}  // namespace

void ScriviRegistroEventi(TTipoEvento tipo, const QString &messaggio)
{
    TScrittoreEventi scrittore;
    {
        QMutexLocker blocco(&gMutex);
        scrittore = gScrittore;
    }
    try {
        if (scrittore)
            scrittore(tipo, messaggio);
        else
            ScriviSyslog(tipo, messaggio);
    } catch (...) {
        // the log is the last resort: a failure to write it goes nowhere
    }
}

TScrittoreEventi ImpostaScrittoreEventi(TScrittoreEventi scrittore)
{
    QMutexLocker blocco(&gMutex);
    std::swap(gScrittore, scrittore);
    return scrittore;
}
