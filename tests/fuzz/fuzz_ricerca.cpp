// Lookup descriptors (".ric"): the key lookups, the column count and columns, the names of the
// SELECT's columns, and the wizard reading a descriptor and writing it back.
#include "base/errori.h"
#include "comune_fuzz.h"
#include "ui/lookup/descrittore_ricerca.h"
#include "ui/lookup/modello_wizard.h"
#include "ui_scriptata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t dimensione)
{
    UiScriptata ui;
    QStringList righe = TestoFuzz(dati, dimensione).split(QLatin1Char('\n'));
    for (QString &r : righe)
        if (r.endsWith(QLatin1Char('\r')))
            r.chop(1);
    const QString select = ValoreRicerca(righe, QStringLiteral("Select"));
    int colonne = 0;
    try {
        colonne = NumeroColonneRicerca(righe, QStringLiteral("FUZZ"));
        FUZZ_VERIFICA(colonne >= 0 && colonne <= MaxColonneRicerca, QString::number(colonne));
    } catch (const EXError &) {
    }
    for (int i = 0; i < colonne; ++i) {
        ColonnaRicerca(righe, i);
        const QString nome = NomeColonnaSelect(select, i);
        ConfrontaNomiCampo(nome, NomeSenzaPrefisso(nome));
    }
    for (const QString &r : righe)
        ParsaColonnaRicerca(r);

    // A value set is the value read back.
    QStringList copia = righe;
    ImpostaValoreRicerca(copia, QStringLiteral("Descrizione"), QStringLiteral("Clienti; attivi"));
    FUZZ_VERIFICA(ValoreRicerca(copia, QStringLiteral("Descrizione")) == QStringLiteral("Clienti; attivi"),
                  copia.join(QLatin1Char('\n')));

    TModelloWizard m;
    try {
        m.Leggi(righe, QStringLiteral("/tmp/FUZZ.ric"), QStringLiteral("/tmp/privata/"));
        m.RicostruisciCriteri();
        const TSQLWizard sql =
            m.CostruisciSQL([](const QString &, const QString &) { return TTipoValoreWizard::Testo; }, tdbSQLite);
        m.TestoDescrittore(sql, m.ColonneAnteprima());
    } catch (const EXError &) {
    }
    return 0;
}
