// The restart: the "/R:" switch as the command line gives it, the ticket file as the runtime
// folder holds it, and the restart program's command line, which must split back into the very
// values it was built from. Three parts: the switch, the ticket's bytes, then the values of a
// command line (configuration, company and further switches, one a line).
#include "base/formato.h"
#include "comune_fuzz.h"
#include "platform/cartelle_speciali.h"
#include "shell/riavvio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t dimensione)
{
    const QStringList parti = PartiFuzz(TestoFuzz(dati, dimensione), 3);
    const QString cartella = CartelleSpeciali().Temp();
    FUZZ_VERIFICA(!cartella.isEmpty(), QString());
    const QString prefisso = QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QStringLiteral(".riavvio.");
    for (const QString &n : QDir(cartella).entryList({prefisso + QLatin1Char('*')}, QDir::Files))
        QFile::remove(cartella + n);

    // A ticket of any content next to a valid one: only the valid one lets the switch in, once.
    const QString estraneo = cartella + prefisso + QStringLiteral("fuzz");
    ScriviFileFuzz(estraneo, parti[1].toUtf8());
    QFile::setPermissions(estraneo, QFile::ReadOwner | QFile::WriteOwner);
    TXAutoLoginInfo info;
    info.InitRecord(parti[0]);
    info.InitRecord(ParametroRiavvio(parti[0].split(QLatin1Char(' '))));

    const TDateTime data = EncodeDate(2024, 5, 3);
    const QString biglietto = ScriviBigliettoRiavvio(QStringLiteral("Demo"), 7, QStringLiteral("D1"), data);
    FUZZ_VERIFICA(!biglietto.isEmpty(), QString());
    TXAutoLoginInfo valido;
    valido.InitRecord(QStringLiteral("/R:Demo;7;D1;") + DateToStr(data));
    FUZZ_VERIFICA(valido.AutoLogin && valido.IdUtente == 7, parti[1]);
    TXAutoLoginInfo ripetuto;
    ripetuto.InitRecord(QStringLiteral("/R:Demo;7;D1;") + DateToStr(data));
    FUZZ_VERIFICA(!ripetuto.AutoLogin, parti[1]);

    // The command line splits back into the program, the value and the process id.
    const QStringList valori = parti[2].split(QLatin1Char('\n'));
    const QString config = valori.value(0), ditta = valori.value(1);
    const QStringList altri = valori.mid(2, 5);
    const QString riga = RigaComandoRiavvio(QStringLiteral("/opt/kp7/KP7LirraRestart"), config, 7, ditta,
                                            QStringLiteral("03/05/2024"), altri, 4242);
    const QStringList diviso = QProcess::splitCommand(riga);
    QString atteso = config + QStringLiteral(";7;") + ditta + QStringLiteral(";03/05/2024");
    for (const QString &p : altri)
        if (!p.startsWith(QLatin1String("/R:"), Qt::CaseInsensitive))
            atteso += QLatin1Char(';') + p;
    FUZZ_VERIFICA(diviso == QStringList({QStringLiteral("/opt/kp7/KP7LirraRestart"), QStringLiteral("/R:") + atteso,
                                         QStringLiteral("/H:4242")}),
                  riga + QLatin1String("\n") + diviso.join(QLatin1String(" | ")));
    return 0;
}
