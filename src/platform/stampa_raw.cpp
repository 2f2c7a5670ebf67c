/*
 * Sends byte blocks to a CUPS queue as one raw job, and keeps the name of the current printer. A
 * print opens its own connection when a server is given and otherwise uses the library's default
 * one, then creates the job, starts its document, writes the lines and finishes. A failure after
 * the job exists cancels it before the exception leaves. The current printer is shared by all
 * threads under a mutex.
 */
#include "platform/stampa_raw.h"

#include "base/errori.h"

#include <cups/cups.h>

#include <memory>
#include <mutex>
#include <optional>

namespace
{

IStampanteRaw *gInstallata = nullptr;
std::mutex gMutexCorrente;
std::optional<QString> gCorrente;

struct ChiudiHttp {
    void operator()(http_t *h) const { httpClose(h); }
};

QString UltimoErroreCups()
{
    const char *m = cupsLastErrorString();
    QString motivo = m ? QString::fromUtf8(m) : QString();
    if (motivo.isEmpty())
        motivo = QStringLiteral("errore sconosciuto");
    return motivo;
}

} // namespace

QString MessaggioErroreStampaRaw(const QString &stampante, const QString &motivo)
{
    return QStringLiteral("Errore durante la stampa su '%1': %2").arg(stampante, motivo);
}

void TStampanteRawCups::Stampa(const QString &stampante, const QString &documento,
                               const QList<QByteArray> &righe)
{
    std::unique_ptr<http_t, ChiudiHttp> http;
    if (!FServer.isEmpty()) {
        QByteArray host = FServer.toUtf8();
        int porta = ippPort();
        // A socket path is taken whole; "host:port" names its port.
        const qsizetype dueP = host.lastIndexOf(':');
        if (!host.startsWith('/') && dueP > 0) {
            // For "host:8631" the colon is at 4, so porta becomes 8631 and host is cut to "host";
            // without a colon ippPort() stands.
            porta = host.mid(dueP + 1).toInt();
            host.truncate(dueP);
        }
        http.reset(httpConnect2(host.constData(), porta, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                                30000, nullptr));
        if (!http)
            throw EXError(MessaggioErroreStampaRaw(stampante, UltimoErroreCups()));
    }
    // The default connection belongs to the CUPS library, so it stays outside the unique_ptr and
    // is not closed here.
    http_t *h = http ? http.get() : CUPS_HTTP_DEFAULT;
    const QByteArray coda = stampante.toUtf8();
    const QByteArray nome = documento.toUtf8();

    const int job = cupsCreateJob(h, coda.constData(), nome.constData(), 0, nullptr);
    if (job == 0)
        throw EXError(MessaggioErroreStampaRaw(stampante, UltimoErroreCups()));
    // The reason is read before cancelling, because the cancel request replaces CUPS's last error.
    // The lambda always throws, so the checks below need no return after it.
    auto annulla = [&]() {
        const QString motivo = UltimoErroreCups();
        cupsCancelJob2(h, coda.constData(), job, 0);
        throw EXError(MessaggioErroreStampaRaw(stampante, motivo));
    };
    if (cupsStartDocument(h, coda.constData(), job, nome.constData(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE)
        annulla();
    for (const QByteArray &riga : righe)
        if (cupsWriteRequestData(h, riga.constData(), size_t(riga.size())) != HTTP_STATUS_CONTINUE)
            annulla();
    if (cupsFinishDocument(h, coda.constData()) != IPP_STATUS_OK)
        annulla();
}

IStampanteRaw &StampanteRaw()
{
    static TStampanteRawCups sistema;
    return gInstallata ? *gInstallata : sistema;
}

void ImpostaStampanteRaw(IStampanteRaw *stampante)
{
    gInstallata = stampante;
}

QString StampanteCorrente()
{
    std::lock_guard lock(gMutexCorrente);
    // An unset optional means CUPS has not been asked yet. A missing default is stored as an empty
    // name, so the question is not repeated.
    if (!gCorrente) {
        const char *predefinita = cupsGetDefault();
        gCorrente = predefinita ? QString::fromUtf8(predefinita) : QString();
    }
    return *gCorrente;
}

void ImpostaStampanteCorrente(const QString &nome)
{
    std::lock_guard lock(gMutexCorrente);
    gCorrente = nome;
}
