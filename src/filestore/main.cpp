// kp7filestore: the file store of the suite's documents for a site without the suite's own server,
// and the store the tests and the demo talk to.
//   kp7filestore --cartella <folder> [--porta <n>] [--ascolta <address>]
// It prints "In ascolto su <address>:<port>" once it listens (port 0 takes a free one).
#include "base/errori.h"
#include "filestore/server_file_store.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <csignal>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kp7filestore"));
    QTextStream err(stderr);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Archivio documenti di KP7 Lirra"));
    p.addHelpOption();
    const QCommandLineOption cartella(QStringLiteral("cartella"), QStringLiteral("Cartella dell'archivio."),
                                      QStringLiteral("cartella"));
    const QCommandLineOption porta(QStringLiteral("porta"), QStringLiteral("Porta TCP (predefinita 7331)."),
                                   QStringLiteral("porta"), QStringLiteral("7331"));
    const QCommandLineOption ascolta(QStringLiteral("ascolta"),
                                     QStringLiteral("Indirizzo di ascolto (predefinito 127.0.0.1)."),
                                     QStringLiteral("indirizzo"), QStringLiteral("127.0.0.1"));
    p.addOptions({cartella, porta, ascolta});
    p.process(app);
    if (!p.isSet(cartella) || p.value(cartella).isEmpty()) {
        err << "Indicare la cartella dell'archivio con --cartella." << Qt::endl;
        return 2;
    }
    bool ok = false;
    const uint numero = p.value(porta).toUInt(&ok);
    if (!ok || numero > 65535) {
        err << "Porta non valida: " << p.value(porta) << Qt::endl;
        return 2;
    }
    QHostAddress indirizzo;
    if (!indirizzo.setAddress(p.value(ascolta))) {
        err << "Indirizzo di ascolto non valido: " << p.value(ascolta) << Qt::endl;
        return 2;
    }
    if (!indirizzo.isLoopback())
        err << "Attenzione: l'archivio non chiede credenziali e non cifra i dati; in ascolto su "
            << indirizzo.toString() << " è raggiungibile da altri computer. Usarlo solo su una rete fidata o "
            << "dietro un tunnel." << Qt::endl;
    // A client that leaves in the middle of a reply must not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        TXServerFileStore server(p.value(cartella));
        QString errore;
        if (!server.Ascolta(indirizzo, quint16(numero), errore)) {
            err << "Impossibile ascoltare su " << indirizzo.toString() << ":" << numero << ": " << errore << Qt::endl;
            return 1;
        }
        QTextStream(stdout) << "In ascolto su " << indirizzo.toString() << ":" << server.Porta() << Qt::endl;
        return app.exec();
    } catch (const EXError &e) {
        err << e.Message() << Qt::endl;
        return 1;
    }
}
