// A second client process for the session guard tests: takes a slot or the single-instance lock
// as the client does, prints what it got and holds it until its standard input closes or it is
// killed. In "temporaneo" it makes a private temporary file instead, for the test that it goes
// with the process.
#include "platform/cartelle_speciali.h"
#include "platform/sessioni.h"
#include "ui_scriptata.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    UiScriptata ui;
    const QString modo = QCoreApplication::arguments().value(1);
    if (modo == QLatin1String("slot")) {
        const QString cartella = CartellaSessione();
        std::printf("slot:%s\n", qPrintable(cartella));
        if (cartella.isEmpty())
            return 4;
    } else if (modo == QLatin1String("blocco")) {
        if (SessioniAbilitate()) {
            std::printf("sessioni\n");
            return 2;
        }
        if (!BloccaIstanzaSingola()) {
            std::printf("rifiutato:%s\n", ui.Messaggi.isEmpty() ? "" : ui.Messaggi.last().testo.toUtf8().constData());
            return 3;
        }
        std::printf("preso\n");
    } else if (modo == QLatin1String("temporaneo")) {
        QString errore;
        const QString file = CreaFileTemporaneo(QStringLiteral("KP7Lirra_XXXXXX.xlsx"), &errore);
        std::printf("file:%s\n", qPrintable(file.isEmpty() ? errore : file));
        if (file.isEmpty())
            return 5;
    } else {
        return 1;
    }
    std::fflush(stdout);
    char c;
    while (std::fread(&c, 1, 1, stdin) == 1) {
    }
    return 0;
}
