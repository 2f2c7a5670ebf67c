#pragma once
// Paper scanned through SANE, the scanner access of Linux: whether a scanner is there, and the
// pages of one acquisition as raw samples. SANE calls block (a scan takes seconds to minutes) and
// backends stop their reader threads by asynchronous cancellation, which can leave the C library's
// locks held: the program acquires in a process of its own (KP7LirraScan), whose main thread
// reads while another stops it with Annulla. One SANE session
// at a time in the process (sane_init and sane_exit are process-wide); every call opens and closes
// its own, so that the scanner is never held between scans.

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>
#include <functional>

// One scanned page, rows top to bottom, samples as SANE gives them: grey or interleaved RGB, 1 bit
// (1 = black, most significant bit first), 8 or 16 bits (machine order) per sample.
struct TPaginaScansione {
    bool Colore = false;
    int Profondita = 8;
    int Larghezza = 0;
    int Altezza = 0;
    int ByteRiga = 0;
    double Dpi = 0;  // 0 when the device does not say
    QByteArray Dati;
};

struct TOpzioniScansione {
    QString Dispositivo;  // empty: SANE_DEFAULT_DEVICE, else the first device
    QString Sorgente;     // empty: the device's own
    int Dpi = 200;        // applied only where the device lets it be set
};

// Whether SANE starts and lists at least one device. `errore` receives why SANE did not start
// (no device is not an error).
bool ScannerSanePresente(QString *errore = nullptr);

class TAcquisizioneSane {
public:
    // One page from a flatbed, every page from a source whose name says it is a feeder ("ADF",
    // "Feeder") until the feeder is empty. False when stopped by Annulla (pages then empty); raises
    // EXError with an Italian message when the scanner fails.
    // `concluso`, when given, receives the pages once the last one is read, before the device is
    // released: a caller that needs nothing more from SANE can hand them on from there.
    // `fallito`, when given, receives the message of a failure of the open device the same way,
    // before the release: some backends never come back from cancelling after an error.
    bool Acquisisci(const TOpzioniScansione &opzioni, QList<TPaginaScansione> &pagine,
                    const std::function<void(const QList<TPaginaScansione> &)> &concluso = {},
                    const std::function<void(const QString &)> &fallito = {});
    // From any thread, before or during Acquisisci: the scan stops as soon as SANE lets it.
    void Annulla();

private:
    // The scan on the open device `dispositivo` (a SANE handle).
    bool AcquisisciAperto(void *dispositivo, const TOpzioniScansione &opzioni, QList<TPaginaScansione> &pagine,
                          const std::function<void(const QList<TPaginaScansione> &)> &concluso);
    QMutex FMutex;  // guards FHandle against Annulla
    void *FHandle = nullptr;
    std::atomic<bool> FAnnullata{false};
};

// The largest page read, in bytes: a device claiming more is refused before anything is kept.
inline constexpr qint64 kMaxBytePaginaScansione = qint64(1) << 30;

// What the acquiring process writes on its standard output and the program reads back: the pages
// and how the scan ended.
enum class TEsitoScansione { Conclusa, Annullata, Errore };
QByteArray ScriviEsitoScansione(TEsitoScansione esito, const QList<TPaginaScansione> &pagine,
                                const QString &errore = QString());
// Refuses (an error with an Italian text) a truncated or malformed output, a count or a size
// beyond what was received, before keeping anything of it.
TEsitoScansione LeggiEsitoScansione(const QByteArray &dati, QList<TPaginaScansione> &pagine, QString &errore);
