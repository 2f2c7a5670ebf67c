// Acquires one document through SANE and writes its pages on the standard output. SIGTERM stops the
// scan (the device is told to cancel); the process leaves as soon as its answer is written, without
// waiting on the backend's threads.
//
//   KP7LirraScan [--dispositivo NOME] [--sorgente NOME] [--dpi N]
//   KP7LirraScan --disponibile    "1" when SANE starts and lists a device, "0" when it lists none,
//                                 "E" and the reason when SANE does not start

#include "base/errori.h"
#include "platform/scanner_sane.h"

#include <QString>

#include <csignal>
#include <cstring>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace {

void Scrivi(const QByteArray &d)
{
    const char *p = d.constData();
    qsizetype resto = d.size();
    while (resto > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, p, size_t(resto));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        p += n;
        resto -= n;
    }
}

[[noreturn]] void Rispondi(TEsitoScansione esito, const QList<TPaginaScansione> &pagine, const QString &errore = {})
{
    Scrivi(ScriviEsitoScansione(esito, pagine, errore));
    ::_exit(0);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--disponibile") == 0) {
        QString errore;
        const bool presente = ScannerSanePresente(&errore);
        Scrivi(presente ? QByteArray("1") : errore.isEmpty() ? QByteArray("0") : "E" + errore.toUtf8());
        ::_exit(0);
    }
    TOpzioniScansione opzioni;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString valore = QString::fromLocal8Bit(argv[i + 1]);
        if (std::strcmp(argv[i], "--dispositivo") == 0)
            opzioni.Dispositivo = valore;
        else if (std::strcmp(argv[i], "--sorgente") == 0)
            opzioni.Sorgente = valore;
        else if (std::strcmp(argv[i], "--dpi") == 0)
            opzioni.Dpi = valore.toInt();
    }

    // SIGTERM is taken by a thread of its own, never in a handler: Annulla takes a lock.
    sigset_t segnali;
    sigemptyset(&segnali);
    sigaddset(&segnali, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &segnali, nullptr);
    TAcquisizioneSane acquisizione;
    std::thread([&acquisizione, segnali] {
        int s = 0;
        if (sigwait(&segnali, &s) == 0)
            acquisizione.Annulla();
    }).detach();

    QList<TPaginaScansione> pagine;
    try {
        // The pages leave before the device is released: nothing after them can hold the answer.
        acquisizione.Acquisisci(
            opzioni, pagine, [](const QList<TPaginaScansione> &p) { Rispondi(TEsitoScansione::Conclusa, p); },
            [](const QString &errore) { Rispondi(TEsitoScansione::Errore, {}, errore); });
    } catch (const EXError &e) {
        Rispondi(TEsitoScansione::Errore, {}, e.Message());
    } catch (const std::exception &e) {
        Rispondi(TEsitoScansione::Errore, {}, QString::fromLocal8Bit(e.what()));
    }
    Rispondi(TEsitoScansione::Annullata, {});
}
