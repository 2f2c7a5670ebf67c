// Tile scripts: the JSON text, its parameters evaluated (the date functions with any offset),
// the SQL with the parameters in place, the captions expanded, and the script written back and
// read again unchanged.
#include "base/errori.h"
#include "comune_fuzz.h"
#include "shell/tiles/script_notifica.h"

#include <QDate>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t dimensione)
{
    ImpostaOggiScript(QDate(2024, 3, 13));
    const QString testo = TestoFuzz(dati, dimensione);
    // Any text as the value of each type of variable.
    for (TNScriptVarType tipo : {svtInteger, svtFloat, svtDate, svtText, svtUndefined}) {
        const TNScriptVar v(QStringLiteral("V"), testo, tipo);
        TNScriptVar::IsValidValueForType(testo, tipo);
        try {
            v.FormattedValue();
        } catch (const EXError &) {
        }
    }
    std::unique_ptr<TNotificationScript> script;
    try {
        script = std::make_unique<TNotificationScript>(QStringLiteral("F"), testo);
    } catch (const EXError &) {
        return 0;
    }
    try {
        script->SQLConParametri(script->FSelectText);
        script->SQLConParametri(script->FDetailSelectText);
        TNotificationScript::Espandi(script->FTitle, script->FParams);
        script->ActualValue();
    } catch (const EXError &) {
    }
    const QString json = script->AsJSON();
    const TNotificationScript riletto(QStringLiteral("F"), json);
    FUZZ_VERIFICA(riletto.AsJSON() == json, json);
    return 0;
}
