// The user's settings text ("Opzioni" of the user's row) with every section the program registers:
// read, written, and read again to the same text.
#include "base/errori.h"
#include "comune_fuzz.h"
#include "ui/dati_ini.h"
#include "ui/email_config_ini.h"
#include "ui_scriptata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t dimensione)
{
    static const bool registrate = [] {
        RegistraColoriGriglieDatiINI();
        RegistraEmailDatiINI();
        return true;
    }();
    (void)registrate;
    UiScriptata ui;
    TIDatiINI d;
    d.LeggiTestoOpzioni(TestoFuzz(dati, dimensione));
    d.GetColoreSfondo();
    d.GetColoreFocus();
    d.GetColoreReadOnly();
    QString primo;
    try {
        primo = d.TestoOpzioni();
    } catch (const EXError &) {
        return 0;  // a password that cannot be scrambled is never stored altered
    }
    TIDatiINI riletto;
    riletto.LeggiTestoOpzioni(primo);
    FUZZ_VERIFICA(riletto.TestoOpzioni() == primo, primo);
    return 0;
}
