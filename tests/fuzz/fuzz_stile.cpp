// Style files ("<name>.stile"): any bytes are read or refused with a message, never more.
#include "base/errori.h"
#include "comune_fuzz.h"
#include "shell/mainwindow/stile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t dimensione)
{
    static const QString file = CartellaFuzz(QStringLiteral("stili")) + QStringLiteral("Fuzz.stile");
    ScriviFileFuzz(file, QByteArray(reinterpret_cast<const char *>(dati), qsizetype(dimensione)));
    try {
        const TDefinizioneStile d = LeggiFileStile(file);
        for (const auto &[ruolo, colore] : d.Colori)
            FUZZ_VERIFICA(colore.isValid() && ruolo >= 0 && ruolo < QPalette::NColorRoles, d.StileQt);
    } catch (const EXError &e) {
        FUZZ_VERIFICA(!e.Message().isEmpty(), QString());
    }
    return 0;
}
