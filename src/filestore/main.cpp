// kp7filestore: the file store of the suite's documents for a site without the suite's own server,
// and the store the tests and the demo talk to.
//   kp7filestore --cartella <folder> [--porta <n>] [--ascolta <address>] [--inattivita <s>]
//                [--max-connessioni <n>] [--max-per-indirizzo <n>] [--ricostruisci-indice]
// It prints "In ascolto su <address>:<port>" once it listens (port 0 takes a free one). Exit status:
// 2 for wrong arguments, 3 when the index does not match the documents folder (nothing was
// touched), 1 for any other failure.
#include "base/errori.h"
#include "filestore/avvio_archivio.h"
#include "filestore/server_file_store.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

#include <cmath>
#include <csignal>

namespace {

// Zero, negative numbers and text that is not a number are refused. valore is written even then (0
// for text that cannot be read), so the caller must not go on with it after a false.
bool InteroPositivo(const QString &testo, int &valore)
{
    bool ok = false;
    valore = testo.toInt(&ok);
    return ok && valore > 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kp7filestore"));
    QTextStream err(stderr);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Archivio documenti di KP7 Lirra. Uscita 2 per argomenti errati, 3 quando l'indice non corrisponde alla "
        "cartella dei documenti (nessun file toccato), 1 per gli altri errori."));
    p.addHelpOption();
    const QCommandLineOption cartella(QStringLiteral("cartella"), QStringLiteral("Cartella dell'archivio."),
                                      QStringLiteral("cartella"));
    const QCommandLineOption porta(QStringLiteral("porta"), QStringLiteral("Porta TCP (predefinita 7331)."),
                                   QStringLiteral("porta"), QStringLiteral("7331"));
    const QCommandLineOption ascolta(QStringLiteral("ascolta"),
                                     QStringLiteral("Indirizzo di ascolto (predefinito 127.0.0.1)."),
                                     QStringLiteral("indirizzo"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption inattivita(
        QStringLiteral("inattivita"),
        QStringLiteral("Secondi dopo i quali si chiude una connessione che non si è registrata, che si è fermata a "
                       "metà di una richiesta o che non ritira la risposta (predefiniti 30)."),
        QStringLiteral("secondi"), QStringLiteral("30"));
    // Has no default value on purpose of its use below: it is read only when given, and otherwise
    // the server works out its own limit from the descriptors the process may open.
    const QCommandLineOption maxConnessioni(QStringLiteral("max-connessioni"),
                                            QStringLiteral("Connessioni aperte insieme al più (predefinite 256, meno "
                                                           "se il limite dei file aperti non le consente)."),
                                            QStringLiteral("numero"));
    const QCommandLineOption maxPerIndirizzo(QStringLiteral("max-per-indirizzo"),
                                             QStringLiteral("Connessioni aperte insieme da uno stesso indirizzo "
                                                            "(predefinite 64)."),
                                             QStringLiteral("numero"), QStringLiteral("64"));
    const QCommandLineOption ricostruisci(
        QStringLiteral("ricostruisci-indice"),
        QStringLiteral("Ricostruisce dai nomi dei file le righe dell'indice dei documenti che non vi compaiono, "
                       "mette da parte un indice danneggiato e dice cosa non si può recuperare; poi termina."));
    p.addOptions({cartella, porta, ascolta, inattivita, maxConnessioni, maxPerIndirizzo, ricostruisci});
    p.process(app);
    if (!p.isSet(cartella) || p.value(cartella).isEmpty()) {
        err << "Indicare la cartella dell'archivio con --cartella." << Qt::endl;
        return 2;
    }
    bool ok = false;
    // Port 0 is accepted and lets the system choose. The upper bound guarantees that the cast to
    // quint16 further down loses nothing.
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
    TOpzioniServerFileStore opzioni;
    // The finite test is needed because a NaN would pass both comparisons. The bound of 86400
    // seconds, one day, gives at most 86,400,000 ms, which fits an int.
    const double secondi = p.value(inattivita).toDouble(&ok);
    if (!ok || !std::isfinite(secondi) || secondi <= 0 || secondi > 86400) {
        err << "Tempo di inattività non valido: " << p.value(inattivita) << Qt::endl;
        return 2;
    }
    // Fractions of a second are allowed: 0.5 becomes 500 ms. A value such as 0.0001 rounds to 0,
    // and the minimum of 1 ms keeps a positive request from turning into a zero interval.
    opzioni.MsInattivita = std::max(1, int(std::lround(secondi * 1000)));
    if (p.isSet(maxConnessioni) && !InteroPositivo(p.value(maxConnessioni), opzioni.MaxConnessioni)) {
        err << "Numero massimo di connessioni non valido: " << p.value(maxConnessioni) << Qt::endl;
        return 2;
    }
    if (!InteroPositivo(p.value(maxPerIndirizzo), opzioni.MaxPerIndirizzo)) {
        err << "Numero massimo di connessioni per indirizzo non valido: " << p.value(maxPerIndirizzo) << Qt::endl;
        return 2;
    }
    // Made absolute and created before the log is built, because the log file lives inside this
    // folder and Scrivi does not create it.
    const QString radice = QDir(p.value(cartella)).absolutePath();
    if (!QDir().mkpath(radice)) {
        err << "Impossibile creare la cartella dell'archivio " << radice << Qt::endl;
        return 1;
    }
    // The warning is left out of a rebuild, which ends without listening.
    if (!indirizzo.isLoopback() && !p.isSet(ricostruisci))
        err << "Attenzione: l'archivio non chiede credenziali e non cifra i dati; in ascolto su "
            << indirizzo.toString() << " è raggiungibile da altri computer. Usarlo solo su una rete fidata o "
            << "dietro un tunnel." << Qt::endl;
    // A client that leaves in the middle of a reply must not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        // Declared before the server, so the log is destroyed after it and is still there while
        // the server closes its connections.
        TXRegistroArchivio registro(radice);
        const QString connessione = QStringLiteral("kp7filestore_indice");
        // Only Pronto goes on. It leaves the index open under this connection name, and the server
        // picks it up by the same name, so the two calls must use the same string.
        switch (PreparaArchivio(radice, p.isSet(ricostruisci), connessione, registro)) {
        case TEsitoAvvioArchivio::Pronto: break;
        case TEsitoAvvioArchivio::Ricostruito: return 0;
        case TEsitoAvvioArchivio::NonCorrispondente: return 3;
        case TEsitoAvvioArchivio::Errore: return 1;
        }
        TXServerFileStore server(radice, connessione, opzioni, registro);
        QString errore;
        if (!server.Ascolta(indirizzo, quint16(numero), errore)) {
            registro.Avvisa(QStringLiteral("Impossibile ascoltare su %1:%2: %3").arg(indirizzo.toString()).arg(numero).arg(errore));
            return 1;
        }
        // Can be true only when the limit was given on the command line: the one the server
        // computes by itself is never above what the descriptors allow.
        if (server.MaxConnessioni() > TXServerFileStore::ConnessioniNelLimite())
            registro.Avvisa(QStringLiteral("Attenzione: il limite dei file aperti consente circa %1 connessioni insieme, "
                                           "non %2: oltre, le nuove connessioni sono rifiutate")
                                .arg(TXServerFileStore::ConnessioniNelLimite())
                                .arg(server.MaxConnessioni()));
        // Asks the server for the port instead of printing the requested one, which may have been
        // 0. The line comes after a successful Ascolta, so whoever waits for it can connect.
        registro.Informa(QStringLiteral("In ascolto su %1:%2").arg(indirizzo.toString()).arg(server.Porta()));
        // The event loop does the serving. When it ends, the server's destructor closes the peers
        // and the index before the process leaves.
        return app.exec();
    } catch (const EXError &e) {
        err << e.Message() << Qt::endl;
        return 1;
    }
}
