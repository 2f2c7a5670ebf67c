// The customised help's table ("CustomHelp.cfg", topic=page lines) and the topics asked of it:
// a page found is always a file inside the customised-help folder, a standard address always
// inside the help folder. Two parts: the table, then the topics one a line.
#include "comune_fuzz.h"
#include "data/utente_corrente.h"
#include "ui/controls/guida.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t dimensione)
{
    const QStringList parti = PartiFuzz(TestoFuzz(dati, dimensione), 2);
    const QString custom = CartellaFuzz(QStringLiteral("custom"));
    const QString help = custom + QStringLiteral("Help/");
    ScriviFileFuzz(help + QStringLiteral("CustomHelp.cfg"), parti[0].toUtf8());
    ScriviFileFuzz(help + QStringLiteral("pagina.html"), "<p>x</p>");
    ScriviFileFuzz(custom + QStringLiteral("fuori.html"), "<p>fuori</p>");
    UtenteCorrente().Cartelle.Custom = custom;
    static const bool percorsi = [custom] {
        ImpostaPercorsiHelp(custom + QStringLiteral("KP7Lirra"));
        return true;
    }();
    (void)percorsi;
    DimenticaHelpPersonalizzato();
    const QString base = QFileInfo(help).canonicalFilePath() + QLatin1Char('/');
    for (const QString &topic : parti[1].split(QLatin1Char('\n')).mid(0, 50)) {
        const QString pagina = PaginaHelpPersonalizzata(topic);
        FUZZ_VERIFICA(pagina.isEmpty() || QFileInfo(pagina).canonicalFilePath().startsWith(base), topic + QLatin1String(" -> ") + pagina);
        const QString indirizzo = IndirizzoHelp(topic);
        FUZZ_VERIFICA(indirizzo.isEmpty() ||
                          QDir::cleanPath(QUrl(indirizzo).toLocalFile()).startsWith(CartellaHelp + QLatin1Char('/')),
                      topic + QLatin1String(" -> ") + indirizzo);
        TestoMiniHelp(topic);
        DestinazioneHelpCompilato(topic);
    }
    return 0;
}
