// 1,000 HTML messages with two inline pictures sent through InviaPosta to the loopback SMTP server,
// against the least libcurl can do for the same: one MIME tree built once and sent 1,000 times by one
// handle, each over a connection of its own.

#include "coppia_tempi.h"

#include "platform/posta_smtp.h"
#include "support/server_smtp_finto.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <curl/curl.h>

namespace
{

constexpr int kMessaggi = 1000;

QByteArray Casuali(int n, quint32 seme)
{
    QRandomGenerator g(seme);
    QByteArray b(n, Qt::Uninitialized);
    for (char &c : b)
        c = char(g.bounded(256));
    return b;
}

QString CorpoHtml()
{
    QString html = QStringLiteral("<html><body background=\"cid:sfondo.jpg\"><img src=\"cid:logo.png\">");
    for (int i = 0; i < 40; ++i)
        html += QStringLiteral("<p>Gentile cliente, riga %1 dell'offerta: prezzi in € e condizioni.</p>\n")
                    .arg(i);
    return html + QStringLiteral("</body></html>");
}

// The baseline: a MIME tree of the same shape built once, and one handle sending it again and again.
class TCicloCurl
{
  public:
    TCicloCurl(quint16 porta, const QByteArray &html, const QByteArray &logo, const QByteArray &sfondo)
    {
        FEasy = curl_easy_init();
        FMime = curl_mime_init(FEasy);
        curl_mime *correlate = curl_mime_init(FEasy);
        curl_mimepart *p = curl_mime_addpart(correlate);
        curl_mime_data(p, html.constData(), size_t(html.size()));
        curl_mime_type(p, "text/html; charset=UTF-8");
        curl_mime_encoder(p, "quoted-printable");
        const struct {
            const QByteArray &dati;
            const char *tipo, *id;
        } immagini[] = {{logo, "image/png", "Content-ID: <logo.png>"},
                        {sfondo, "image/jpeg", "Content-ID: <sfondo.jpg>"}};
        for (const auto &i : immagini) {
            p = curl_mime_addpart(correlate);
            curl_mime_data(p, i.dati.constData(), size_t(i.dati.size()));
            curl_mime_type(p, i.tipo);
            curl_mime_encoder(p, "base64");
            curl_mime_headers(p, curl_slist_append(nullptr, i.id), 1);
        }
        p = curl_mime_addpart(FMime);
        curl_mime_subparts(p, correlate);
        curl_mime_type(p, "multipart/related");
        FIntestazioni = curl_slist_append(nullptr, "From: Ufficio CRM <crm@esempio.it>");
        FIntestazioni = curl_slist_append(FIntestazioni, "To: cliente@esempio.it");
        FIntestazioni = curl_slist_append(FIntestazioni, "Subject: Offerta");
        FDestinatari = curl_slist_append(nullptr, "<cliente@esempio.it>");
        FUrl = "smtp://127.0.0.1:" + QByteArray::number(porta);
        curl_easy_setopt(FEasy, CURLOPT_URL, FUrl.constData());
        curl_easy_setopt(FEasy, CURLOPT_MAIL_FROM, "<crm@esempio.it>");
        curl_easy_setopt(FEasy, CURLOPT_MAIL_RCPT, FDestinatari);
        curl_easy_setopt(FEasy, CURLOPT_HTTPHEADER, FIntestazioni);
        curl_easy_setopt(FEasy, CURLOPT_MIMEPOST, FMime);
        curl_easy_setopt(FEasy, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(FEasy, CURLOPT_NOSIGNAL, 1L);
    }
    ~TCicloCurl()
    {
        curl_easy_cleanup(FEasy);
        curl_mime_free(FMime);
        curl_slist_free_all(FIntestazioni);
        curl_slist_free_all(FDestinatari);
    }
    TCicloCurl(const TCicloCurl &) = delete;
    TCicloCurl &operator=(const TCicloCurl &) = delete;

    bool Invia(int n)
    {
        bool ok = true;
        for (int i = 0; ok && i < n; ++i)
            ok = curl_easy_perform(FEasy) == CURLE_OK;
        return ok;
    }

  private:
    CURL *FEasy = nullptr;
    curl_mime *FMime = nullptr;
    curl_slist *FIntestazioni = nullptr, *FDestinatari = nullptr;
    QByteArray FUrl;
};

void BM_Posta_Html(benchmark::State &st)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QTemporaryDir dir;
    const QByteArray logo = Casuali(6 * 1024, 1), sfondo = Casuali(24 * 1024, 2);
    const QString fileLogo = dir.filePath(QStringLiteral("logo.png")),
                  fileSfondo = dir.filePath(QStringLiteral("sfondo.jpg"));
    for (const auto &[file, dati] : {std::pair{fileLogo, logo}, std::pair{fileSfondo, sfondo}}) {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(dati) != dati.size()) {
            st.SkipWithError("immagini non scritte");
            return;
        }
    }
    TServerSmtpFinto finto;
    ServerPosta server;
    server.host = QStringLiteral("127.0.0.1");
    server.porta = finto.Porta();
    MessaggioPosta m;
    m.mittente = QStringLiteral("crm@esempio.it");
    m.nomeMittente = QStringLiteral("Ufficio CRM");
    m.a = QStringList{QStringLiteral("cliente@esempio.it")};
    m.oggetto = QStringLiteral("Offerta");
    m.html = CorpoHtml();
    m.allegati = {{fileLogo, QStringLiteral("logo.png"), {}}, {fileSfondo, QStringLiteral("sfondo.jpg"), {}}};
    const QByteArray html = m.html.toUtf8();

    TCicloCurl ciclo(finto.Porta(), m.html.toUtf8(), logo, sfondo);

    // Ten rounds of 100 messages a side, in turns, so that the machine's other work weighs on both.
    constexpr int kTurni = 10;
    TCoppiaTempi tempi;
    bool ok = true;
    QString errore;
    for (auto _ : st) {
        double motore = 0, riferimento = 0;
        for (int t = 0; ok && t < kTurni; ++t) {
            const auto mandaMotore = [&] {
                for (int i = 0; ok && i < kMessaggi / kTurni; ++i) {
                    const EsitoPosta e = InviaPosta(server, m);
                    ok = e.inviato;
                    errore = e.errore;
                }
            };
            const auto mandaRiferimento = [&] { ok = ciclo.Invia(kMessaggi / kTurni) && ok; };
            if (t % 2 == 0) {
                motore += Secondi(mandaMotore);
                riferimento += Secondi(mandaRiferimento);
            } else {
                riferimento += Secondi(mandaRiferimento);
                motore += Secondi(mandaMotore);
            }
        }
        tempi.Aggiungi(st, motore, riferimento);
        finto.Dimentica();
    }
    if (!ok)
        st.SkipWithError(("invio non riuscito: " + errore.toStdString()).c_str());
    tempi.Pubblica(st);
}
BENCHMARK(BM_Posta_Html)->MinTime(2)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace
