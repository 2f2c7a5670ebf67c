/*
 * Launches other programs with QProcess, either detached or waited for inside a local event loop,
 * while a scope object keeps the wait cursor up until the call returns. One function splits a
 * command line and answers yes or no; the other takes ready arguments and answers an exit code.
 * The child's standard input is the null device, and a child that is waited for shares this
 * process's output streams.
 */
#include "platform/programmi.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>

void (*ProcCursoreAttesa)(bool attesa) = nullptr;

namespace {
struct TCursoreAttesa {
    TCursoreAttesa()
    {
        if (ProcCursoreAttesa)
            ProcCursoreAttesa(true);
    }
    ~TCursoreAttesa()
    {
        if (ProcCursoreAttesa)
            ProcCursoreAttesa(false);
    }
};
}  // namespace

bool EseguiProgramma(const QString &rigaComando, const QString &cartellaLavoro, bool attendi, int visualizzazione,
                     bool controllaCodice, int codiceAtteso)
{
    Q_UNUSED(visualizzazione);
    QStringList argomenti = QProcess::splitCommand(rigaComando);
    if (argomenti.isEmpty())
        return false;
    const QString programma = argomenti.takeFirst();
    TCursoreAttesa cursore;
    if (!attendi) {
        QProcess p;
        p.setProgram(programma);
        p.setArguments(argomenti);
        p.setWorkingDirectory(cartellaLavoro);
        p.setStandardInputFile(QProcess::nullDevice());
        // With controllaCodice the program is still launched and only the answer is false, so
        // false here does not prove that nothing started.
        return p.startDetached() && !controllaCodice;
    }
    QProcess p;
    p.setProgram(programma);
    p.setArguments(argomenti);
    p.setWorkingDirectory(cartellaLavoro);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    if (!p.waitForStarted(-1))
        return false;
    // A short program may already have ended by now. The state is tested again before the loop
    // runs because finished would not come a second time and nothing else quits ciclo.
    if (p.state() != QProcess::NotRunning) {
        QEventLoop ciclo;
        QObject::connect(&p, &QProcess::finished, &ciclo, &QEventLoop::quit);
        if (p.state() != QProcess::NotRunning)
            ciclo.exec();
    }
    if (controllaCodice)
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == codiceAtteso;
    return true;
}

int EseguiProgrammaArgomenti(const QString &programma, const QStringList &argomenti, bool attendi, QString *errore,
                             const QString &cartellaLavoro)
{
    TCursoreAttesa cursore;
    QProcess p;
    p.setProgram(programma);
    p.setArguments(argomenti);
    p.setWorkingDirectory(cartellaLavoro);
    p.setStandardInputFile(QProcess::nullDevice());
    if (!attendi) {
        if (p.startDetached())
            return 0;
        if (errore)
            *errore = p.errorString();
        return -1;
    }
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start();
    if (!p.waitForStarted(-1)) {
        if (errore)
            *errore = p.errorString();
        return -1;
    }
    if (p.state() != QProcess::NotRunning) {
        QEventLoop ciclo;
        QObject::connect(&p, &QProcess::finished, &ciclo, &QEventLoop::quit);
        if (p.state() != QProcess::NotRunning)
            ciclo.exec();
    }
    // -1 also covers a crash; exit codes on Linux are 0 to 255, so the two cannot clash.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}
