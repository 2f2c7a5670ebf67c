// The restart program: started by the client as
//   "<dir>/KP7LirraRestart" /R:"config;user;company;date[;switch...]" /H:<pid>
// it waits for the process <pid> to end, then starts the program beside it whose name is its own
// without "Restart", with "/R:config;user;company;date" and each further switch as a parameter.
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
void Errore(const QString &testo) { std::fprintf(stderr, "%s\n", qPrintable(testo)); }

// A pidfd tells the end of exactly that process even if its number is reused meanwhile; where the
// kernel has none the number is asked every 100 ms.
void AttendiFine(pid_t pid)
{
#ifdef SYS_pidfd_open
    const int fd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (fd >= 0) {
        pollfd p{fd, POLLIN, 0};
        while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
        }
        ::close(fd);
        return;
    }
    if (errno == ESRCH)
        return;
#endif
    while (::kill(pid, 0) == 0 || errno == EPERM)
        QThread::msleep(100);
}
}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString riavvio;
    qint64 pid = 0;
    for (const QString &a : QCoreApplication::arguments().mid(1)) {
        if (a.startsWith(QLatin1String("/R:"), Qt::CaseInsensitive) && riavvio.isEmpty())
            riavvio = a.mid(3);
        else if (a.startsWith(QLatin1String("/H:"), Qt::CaseInsensitive))
            pid = a.mid(3).toLongLong();
    }
    const QStringList parti = riavvio.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    if (parti.size() < 4) {
        Errore(QStringLiteral("Parametro /R: mancante o incompleto."));
        return 2;
    }
    const QString nome = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (!nome.endsWith(QLatin1String("Restart")) || nome.size() == 7) {
        Errore(QStringLiteral("Nome del programma di riavvio non valido: %1").arg(nome));
        return 2;
    }
    if (pid > 0 && pid != QCoreApplication::applicationPid())
        AttendiFine(pid_t(pid));

    QStringList argomenti{QStringLiteral("/R:") + parti.mid(0, 4).join(QLatin1Char(';'))};
    for (const QString &p : parti.mid(4))
        if (!p.isEmpty())
            argomenti.append(p);
    const QString programma = QCoreApplication::applicationDirPath() + QLatin1Char('/') + nome.chopped(7);
    if (!QProcess::startDetached(programma, argomenti)) {
        Errore(QStringLiteral("Impossibile avviare %1").arg(programma));
        return 1;
    }
    return 0;
}
