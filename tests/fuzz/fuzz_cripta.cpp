// The scramblers of stored secrets: what CriptaTesto takes comes back whole from DecriptaTesto,
// the scrambled text is letters only, anything else unscrambles without raising, and the buffer
// swap is its own inverse.
#include "base/cripta.h"
#include "base/errori.h"
#include "comune_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t dimensione)
{
    const QString testo = TestoFuzz(dati, dimensione);
    try {
        const QString cifrato = CriptaTesto(testo);
        for (const QChar c : cifrato)
            FUZZ_VERIFICA(c.isLetter() && c.unicode() < 128, cifrato);
        FUZZ_VERIFICA(DecriptaTesto(cifrato) == testo, testo);
    } catch (const EXError &) {
        // Too long, or a character Windows-1252 lacks: refused, never cut.
    }
    DecriptaTesto(testo);

    const QByteArray originale(reinterpret_cast<const char *>(dati), qsizetype(dimensione));
    QByteArray b = originale;
    const qsizetype parte = dimensione ? qsizetype(dati[0]) - 64 : -1;
    CriptaBuffer(b, parte);
    DecriptaBuffer(b, parte);
    FUZZ_VERIFICA(b == originale, QString::number(parte));
    return 0;
}
