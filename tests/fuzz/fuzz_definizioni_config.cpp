// Configuration definitions: the memory-table descriptors ("CFG_" + module + number) and their
// extensions, as the dictionary folders hold them in Windows-1252 or with a BOM; every field's
// attributes asked as the datasets ask them, and the default date expressions worked out. Two
// parts: the descriptor, then the extension.
#include "base/errori.h"
#include "base/tdatetime.h"
#include "comune_fuzz.h"
#include "data/dizionario.h"
#include "ui_scriptata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t dimensione)
{
    UiScriptata ui;
    const QByteArray byte(reinterpret_cast<const char *>(dati), qsizetype(dimensione));
    const qsizetype separatore = byte.indexOf("\n----\n");
    const QString cartella = CartellaFuzz(QStringLiteral("dizionario"));
    const QString descrittore = cartella + QStringLiteral("CFG_FUZZ01.defm");
    const QString estensione = cartella + QStringLiteral("CFG_FUZZ01.defmx");
    ScriviFileFuzz(descrittore, separatore < 0 ? byte : byte.left(separatore));
    ScriviFileFuzz(estensione, separatore < 0 ? QByteArray() : byte.mid(separatore + 6));

    TXTabellaDef def;
    def.Apri(descrittore, separatore < 0 ? QString() : estensione);
    const TDateTime base = EncodeDate(2024, 2, 29);
    for (int i = 0; i < def.Count(); ++i) {
        const TXRigoTabDef *r = def.Campo(i);
        const QString campo = r->NomeCampo();
        FUZZ_VERIFICA(def.GetCampo(campo) != nullptr, campo);
        for (TAttributoCampo a : {acTipoInput, acTipoNumero, acTipoRicerca, acProtezione, acVisibile, acPassword}) {
            int valore = -1;
            GetAttributoCampo(&def, campo, a, valore);
        }
        GetCaptionCampo(&def, campo, campo);
        QString minimo, massimo;
        GetMinMaxCampo(&def, campo, minimo, massimo);
        GetListaValori(&def, campo);
        GetAssociazioneCampi(&def, campo);
        GetDescrittoreRicerca(&def, campo);
        IsCampoCodice(r);
        try {
            ControllaApici(r, r->DefaultVal(), campo);
        } catch (const EXError &) {
        }
        try {
            CalcolaDataDefault(r->DefaultVal(), base);
        } catch (const EXError &) {
        }
    }
    // The default date expressions on their own, one a line of the descriptor.
    for (const QString &riga : QString::fromLatin1(byte.left(4096)).split(QLatin1Char('\n')).mid(0, 20))
        try {
            CalcolaDataDefault(riga.trimmed(), base);
        } catch (const EXError &) {
        }
    return 0;
}
