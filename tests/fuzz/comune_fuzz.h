#pragma once
// What every fuzz target shares: one offscreen application for the whole run (Italian settings, as
// the client runs), the input as text, the input split in parts, a private folder, and a check that
// ends the run with a message when a property breaks.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

// The bytes as UTF-8 text (invalid sequences become replacement characters).
QString TestoFuzz(const uint8_t *dati, size_t dimensione);
// The text split at lines holding only "----"; always `quante` parts (missing ones empty, the
// last keeps the rest).
QStringList PartiFuzz(const QString &testo, int quante);
// A folder of the run's own, emptied at each call; "/" at the end.
QString CartellaFuzz(const QString &nome);
// Writes the text as UTF-8 (or the bytes) to the file, making its folder.
void ScriviFileFuzz(const QString &file, const QByteArray &byte);

[[noreturn]] void ProprietaViolata(const char *condizione, const char *file, int riga, const QString &dettaglio);
#define FUZZ_VERIFICA(condizione, dettaglio)                                                                         \
    do {                                                                                                              \
        if (!(condizione))                                                                                            \
            ProprietaViolata(#condizione, __FILE__, __LINE__, (dettaglio));                                           \
    } while (false)
