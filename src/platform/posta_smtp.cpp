#include "platform/posta_smtp.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>
#include <cctype>
#include <curl/curl.h>

namespace
{

void InizializzaCurl()
{
    // Once per process, before the first handle; a function-local static makes it safe across threads.
    static const CURLcode esito = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)esito;
}

// --------------------------------------------------------------------------- header texts

bool SoloAsciiStampabile(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Line breaks and other controls in a header value would start a header of their own.
QString SenzaControlli(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    return r;
}

// RFC 2047 "B" encoded words of at most 75 characters, never splitting a UTF-8 sequence, folded
// onto continuation lines.
QByteArray ParoleCodificate(const QString &testo)
{
    const QByteArray utf8 = testo.toUtf8();
    constexpr int kMassimo = 39; // bytes per word: 52 base64 characters, 64 with the frame
    QByteArray r;
    int i = 0;
    while (i < utf8.size()) {
        int n = qMin(kMassimo, int(utf8.size()) - i);
        while (i + n < utf8.size() && n > 1 && (uchar(utf8[i + n]) & 0xC0) == 0x80)
            --n;
        if (!r.isEmpty())
            r += "\r\n ";
        r.append("=?UTF-8?B?").append(utf8.mid(i, n).toBase64()).append("?=");
        i += n;
    }
    return r;
}

// Unstructured text (the subject): plain when it is printable ASCII that no reader could take for
// an encoded word, else encoded words.
QByteArray TestoIntestazione(const QString &testo)
{
    const QString t = SenzaControlli(testo);
    if (SoloAsciiStampabile(t) && !t.contains(QLatin1String("=?")) && t.size() <= 900)
        return t.toLatin1();
    return ParoleCodificate(t);
}

// A display name before an address: encoded words when not ASCII, a quoted string when it holds
// characters with a meaning in an address.
QByteArray NomeVisualizzato(const QString &nome)
{
    const QString t = SenzaControlli(nome).trimmed();
    if (!SoloAsciiStampabile(t) || t.contains(QLatin1String("=?")) || t.size() > 900)
        return ParoleCodificate(t);
    static const QString speciali = QStringLiteral("()<>[]:;@\\,.\"");
    bool quota = false;
    for (QChar c : t)
        quota = quota || speciali.contains(c);
    if (!quota)
        return t.toLatin1();
    QByteArray r = "\"";
    for (QChar c : t) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            r += '\\';
        r += char(c.unicode());
    }
    return r + '"';
}

// The address as it travels, or empty when it is not one we can send to: no blanks, quotes or
// brackets, one local part and one domain; a domain with accents goes in its ASCII form, a local
// part with accents is refused (it needs an extension few servers offer).
QByteArray IndirizzoSmtp(const QString &indirizzo)
{
    const QString a = indirizzo.trimmed();
    const int chiocciola = a.lastIndexOf(QLatin1Char('@'));
    if (chiocciola <= 0 || chiocciola == a.size() - 1)
        return {};
    const QString locale = a.left(chiocciola), dominio = a.mid(chiocciola + 1);
    static const QString vietati = QStringLiteral("()<>[]:;@\\,\"");
    for (QChar c : locale)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f || vietati.contains(c))
            return {};
    if (locale.startsWith(QLatin1Char('.')) || locale.endsWith(QLatin1Char('.')) ||
        locale.contains(QLatin1String("..")))
        return {};
    for (QChar c : dominio)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || vietati.contains(c))
            return {};
    const QByteArray ace = QUrl::toAce(dominio);
    if (ace.isEmpty() || ace.startsWith('.') || ace.endsWith('.') || ace.contains(".."))
        return {};
    for (char c : ace)
        if (!(std::isalnum(uchar(c)) || c == '-' || c == '.'))
            return {};
    return locale.toLatin1() + '@' + ace;
}

QByteArray NomeEIndirizzo(const QString &nome, const QByteArray &indirizzo)
{
    if (nome.trimmed().isEmpty())
        return '<' + indirizzo + '>';
    return NomeVisualizzato(nome) + " <" + indirizzo + '>';
}

// The one line ending of a message: lone CR or LF become CR LF.
QByteArray RigheCrLf(const QString &testo)
{
    const QByteArray utf8 = testo.toUtf8();
    QByteArray r;
    r.reserve(utf8.size() + utf8.size() / 16 + 2);
    // Copied a line at a time: a body is mostly text between line ends.
    const char *p = utf8.constData(), *const fine = p + utf8.size();
    while (p != fine) {
        const char *a = p;
        while (a != fine && *a != '\r' && *a != '\n')
            ++a;
        r.append(p, a - p);
        if (a == fine)
            break;
        r.append("\r\n", 2);
        p = a + 1;
        if (*a == '\r' && p != fine && *p == '\n')
            ++p;
    }
    return r;
}

QByteArray TipoPerNome(const QString &nome)
{
    static const struct {
        const char *estensione, *tipo;
    } tipi[] = {
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"png", "image/png"},
        {"gif", "image/gif"},
        {"bmp", "image/bmp"},
        {"svg", "image/svg+xml"},
        {"tif", "image/tiff"},
        {"tiff", "image/tiff"},
        {"pdf", "application/pdf"},
        {"txt", "text/plain"},
        {"htm", "text/html"},
        {"html", "text/html"},
        {"csv", "text/csv"},
        {"xml", "application/xml"},
        {"zip", "application/zip"},
        {"doc", "application/msword"},
        {"xls", "application/vnd.ms-excel"},
        {"docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"eml", "message/rfc822"},
    };
    const QString est = QFileInfo(nome).suffix().toLower();
    for (const auto &t : tipi)
        if (est == QLatin1String(t.estensione))
            return t.tipo;
    return "application/octet-stream";
}

// A file name in a parameter: by name only, encoded words when not ASCII, and never a quote or a
// backslash, which the parameter's quoting would have to carry.
QByteArray NomeFileParametro(const QString &percorso)
{
    QString nome = SenzaControlli(QFileInfo(percorso).fileName());
    nome.replace(QLatin1Char('"'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (SoloAsciiStampabile(nome) && !nome.contains(QLatin1String("=?")))
        return nome.toLatin1();
    return ParoleCodificate(nome).replace("\r\n ", "");
}

// --------------------------------------------------------------------------- libcurl handles

struct Elenco {
    curl_slist *p = nullptr;
    Elenco() = default;
    Elenco(const Elenco &) = delete;
    Elenco &operator=(const Elenco &) = delete;
    ~Elenco() { curl_slist_free_all(p); }
    bool Aggiungi(const QByteArray &riga)
    {
        curl_slist *n = curl_slist_append(p, riga.constData());
        if (n)
            p = n;
        return n != nullptr;
    }
};

// The thread's handle, kept between messages and reset after each: a handle made anew opened its own
// wake-up socket pair and event state for every message. Nothing of a message outlives it there: its
// connection is closed at its end (FORBID_REUSE, FRESH_CONNECT), no host name or TLS session is cached
// (set at each message), and the reset drops every option, list and buffer the message set.
struct ManigliaThread {
    CURL *easy = nullptr;
    bool inUso = false;
    ~ManigliaThread()
    {
        if (easy)
            curl_easy_cleanup(easy);
    }
};

ManigliaThread &ManigliaDelThread()
{
    thread_local ManigliaThread m;
    return m;
}

struct Maniglie {
    CURL *easy = nullptr;
    curl_mime *mime = nullptr;
    CURLU *url = nullptr;
    ManigliaThread *delThread = nullptr; // when easy is the thread's handle
    Maniglie()
    {
        ManigliaThread &t = ManigliaDelThread();
        if (t.inUso) {
            easy = curl_easy_init();
            return;
        }
        if (!t.easy)
            t.easy = curl_easy_init();
        if (t.easy) {
            easy = t.easy;
            delThread = &t;
            t.inUso = true;
        }
    }
    Maniglie(const Maniglie &) = delete;
    Maniglie &operator=(const Maniglie &) = delete;
    ~Maniglie()
    {
        // The handle goes first: it closes the connection and still refers to the MIME tree.
        if (delThread) {
            curl_easy_reset(easy);
            delThread->inUso = false;
        } else if (easy) {
            curl_easy_cleanup(easy);
        }
        curl_mime_free(mime);
        curl_url_cleanup(url);
    }
};

// The first refusal of the dialogue, by the command it answered: it names the refused recipient or
// step. Login lines are never kept; the closing QUIT leaves the refusal as it was.
struct Dialogo {
    QByteArray comando, argomento; // the command in course ("MAIL", "RCPT", ...) and its recipient
    QByteArray risposta;           // the reply in course, its lines joined
    bool rispostaCompleta = true;
    QByteArray rifiutoComando, rifiutoArgomento, rifiutoRisposta;
};

int RegistraDialogo(CURL *, curl_infotype tipo, char *dati, size_t n, void *utente)
{
    auto *d = static_cast<Dialogo *>(utente);
    if (tipo != CURLINFO_HEADER_OUT && tipo != CURLINFO_HEADER_IN)
        return 0;
    const QByteArray riga = QByteArray(dati, qsizetype(n)).trimmed();
    if (tipo == CURLINFO_HEADER_OUT) {
        const int spazio = riga.indexOf(' ');
        const QByteArray verbo = (spazio < 0 ? riga : riga.left(spazio)).toUpper();
        static const QByteArray noti[] = {"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA", "QUIT"};
        for (const QByteArray &v : noti)
            if (verbo == v) {
                d->comando = v;
                d->argomento.clear();
                if (v == "RCPT") {
                    const int a = riga.indexOf('<'), b = riga.lastIndexOf('>');
                    if (a >= 0 && b > a)
                        d->argomento = riga.mid(a + 1, b - a - 1);
                }
                d->rispostaCompleta = true;
                break;
            }
        return 0;
    }
    // A reply of several lines ("250-...") goes on to its last ("250 ...").
    if (d->rispostaCompleta)
        d->risposta.clear();
    if (!d->risposta.isEmpty())
        d->risposta += ' ';
    d->risposta += riga;
    d->rispostaCompleta = riga.size() < 4 || riga[3] != '-';
    // A refused EHLO is followed by HELO: not a refusal of the message.
    if (d->rispostaCompleta && (riga.startsWith('4') || riga.startsWith('5')) &&
        d->rifiutoComando.isEmpty() && d->comando != "EHLO" && d->comando != "QUIT") {
        d->rifiutoComando = d->comando;
        d->rifiutoArgomento = d->argomento;
        d->rifiutoRisposta = d->risposta;
    }
    return 0;
}

QString Risposta(const QByteArray &risposta)
{
    QString r = QString::fromUtf8(risposta).simplified();
    if (r.size() > 300)
        r = r.left(300) + QStringLiteral("...");
    return r.isEmpty() ? r : QStringLiteral(" (%1)").arg(r);
}

QString TestoErrore(CURLcode codice, const char *buffer, const Dialogo &d, const ServerPosta &server)
{
    const QString host = server.host;
    const QString conRisposta = Risposta(d.rifiutoRisposta);
    switch (codice) {
    case CURLE_COULDNT_RESOLVE_HOST: return QStringLiteral("Server di posta \"%1\" sconosciuto").arg(host);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Impossibile collegarsi al server di posta %1 sulla porta %2")
            .arg(host)
            .arg(server.porta);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Il server di posta %1 non ha risposto entro %2 secondi")
            .arg(host)
            .arg(server.timeoutSecondi);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Il server di posta ha rifiutato l'accesso dell'utente %1%2")
            .arg(server.utente, conRisposta);
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("Il server di posta %1 non offre la connessione protetta (STARTTLS) richiesta")
            .arg(host);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return QStringLiteral("Il certificato del server di posta %1 non è attendibile").arg(host);
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Connessione protetta con il server di posta %1 non riuscita").arg(host);
    case CURLE_READ_ERROR: return QStringLiteral("Impossibile leggere un allegato del messaggio");
    default: break;
    }
    // Refusals of the dialogue are told by the command they answered.
    if (d.rifiutoComando == "RCPT")
        return QStringLiteral("Il server di posta ha rifiutato il destinatario %1%2")
            .arg(QString::fromLatin1(d.rifiutoArgomento), conRisposta);
    if (d.rifiutoComando == "MAIL")
        return QStringLiteral("Il server di posta ha rifiutato il mittente%1").arg(conRisposta);
    if (d.rifiutoComando == "DATA")
        return QStringLiteral("Il server di posta ha rifiutato il messaggio%1").arg(conRisposta);
    if (d.rifiutoComando == "AUTH")
        return QStringLiteral("Il server di posta ha rifiutato l'accesso dell'utente %1%2")
            .arg(server.utente, conRisposta);
    const QString dettaglio =
        buffer && *buffer ? QString::fromUtf8(buffer) : QString::fromUtf8(curl_easy_strerror(codice));
    return QStringLiteral("Errore nella comunicazione con il server di posta %1: %2").arg(host, dettaglio);
}

// The password never reaches a text for the user, whatever a server chose to echo.
QString SenzaPassword(QString testo, const QString &password)
{
    if (password.isEmpty())
        return testo;
    testo.replace(password, QStringLiteral("***"));
    const QString b64 = QString::fromLatin1(password.toUtf8().toBase64());
    if (b64.size() >= 4)
        testo.replace(b64, QStringLiteral("***"));
    return testo;
}

EsitoPosta Errore(const QString &testo)
{
    EsitoPosta e;
    e.errore = testo;
    return e;
}

bool ImpostaTesto(curl_mimepart *parte, const QByteArray &dati, const char *tipo)
{
    return curl_mime_data(parte, dati.constData(), size_t(dati.size())) == CURLE_OK &&
           curl_mime_type(parte, tipo) == CURLE_OK &&
           curl_mime_encoder(parte, "quoted-printable") == CURLE_OK;
}

// A file part, named by its file name only. The file is read whole as the message is written: what
// was checked is what leaves, a read error is told by the file's name, and libcurl sends from
// memory, which its readers of files and callbacks do markedly slower.
QString ImpostaFile(curl_mimepart *parte, const AllegatoPosta &a, const QString &nomeVisualizzato = QString())
{
    QFile file(a.percorso);
    // Unbuffered: the file is read once, straight into its array.
    if (a.percorso.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        const QFileInfo info(a.percorso);
        if (a.percorso.isEmpty() || !info.exists() || !info.isFile())
            return QStringLiteral("Allegato %1 non trovato!").arg(a.percorso);
        return QStringLiteral("Allegato %1 non leggibile!").arg(a.percorso);
    }
    const QByteArray dati = file.readAll();
    // Where a folder opens as a file does, it has nothing to read: asked only when nothing came.
    if (file.error() != QFileDevice::NoError || dati.isEmpty()) {
        if (!QFileInfo(file).isFile())
            return QStringLiteral("Allegato %1 non trovato!").arg(a.percorso);
        if (file.error() != QFileDevice::NoError)
            return QStringLiteral("Allegato %1 non leggibile!").arg(a.percorso);
    }
    // The name the recipient sees also gives the type: the file may be a temporary one.
    const QString nomeVisto = nomeVisualizzato.trimmed().isEmpty() ? a.percorso : nomeVisualizzato;
    const QByteArray tipo = a.tipoMime.isEmpty() ? TipoPerNome(nomeVisto) : SenzaControlli(a.tipoMime).toLatin1();
    const QByteArray nome = NomeFileParametro(nomeVisto);
    bool ok = curl_mime_data(parte, dati.constData(), size_t(dati.size())) == CURLE_OK &&
              curl_mime_type(parte, tipo.constData()) == CURLE_OK &&
              curl_mime_encoder(parte, "base64") == CURLE_OK;
    if (ok && a.contentId.isEmpty()) {
        ok = curl_mime_filename(parte, nome.constData()) == CURLE_OK;
    } else if (ok) {
        QString id = SenzaControlli(a.contentId);
        id.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
        Elenco intestazioni;
        ok = intestazioni.Aggiungi("Content-ID: <" + id.toUtf8() + '>') &&
             intestazioni.Aggiungi("Content-Disposition: inline; filename=\"" + nome + '"') &&
             curl_mime_headers(parte, intestazioni.p, 1) == CURLE_OK;
        if (ok)
            intestazioni.p = nullptr; // the part owns the list now
    }
    return ok ? QString() : QStringLiteral("Allegato %1 non leggibile!").arg(a.percorso);
}

} // namespace

bool IndirizzoEmailValido(const QString &indirizzo)
{
    return !IndirizzoSmtp(indirizzo).isEmpty();
}

EsitoPosta InviaPosta(const ServerPosta &server, const MessaggioPosta &messaggio)
{
    InizializzaCurl();

    // ---- what the message says, checked before any connection
    if (server.host.trimmed().isEmpty())
        return Errore(QStringLiteral("Server di posta non indicato"));
    if (server.porta <= 0 || server.porta > 65535)
        return Errore(QStringLiteral("Porta del server di posta non valida: %1").arg(server.porta));
    const QByteArray mittente = IndirizzoSmtp(messaggio.mittente);
    if (mittente.isEmpty())
        return Errore(QStringLiteral("Indirizzo del mittente non valido: \"%1\"").arg(messaggio.mittente));

    // Each list drops its empty entries; a bad address stops the message before it leaves.
    QList<QByteArray> a, cc, ccn;
    auto indirizzi = [](const QStringList &elenco, QList<QByteArray> &uscita, QString &errore) {
        for (const QString &voce : elenco) {
            if (voce.trimmed().isEmpty())
                continue;
            const QByteArray i = IndirizzoSmtp(voce);
            if (i.isEmpty()) {
                errore = QStringLiteral("Indirizzo email non valido: \"%1\"").arg(voce.trimmed());
                return;
            }
            uscita << i;
        }
    };
    QString errore;
    indirizzi(messaggio.a, a, errore);
    if (errore.isEmpty())
        indirizzi(messaggio.cc, cc, errore);
    if (errore.isEmpty())
        indirizzi(messaggio.ccn, ccn, errore);
    if (!errore.isEmpty())
        return Errore(errore);
    if (a.isEmpty() && cc.isEmpty() && ccn.isEmpty())
        return Errore(QStringLiteral("Nessun destinatario per il messaggio"));
    QByteArray rispondiA;
    if (!messaggio.rispondiA.trimmed().isEmpty()) {
        rispondiA = IndirizzoSmtp(messaggio.rispondiA);
        if (rispondiA.isEmpty())
            return Errore(
                QStringLiteral("Indirizzo di risposta non valido: \"%1\"").arg(messaggio.rispondiA));
    }

    // The lists outlive the handle that refers to them.
    Elenco intestazioni, destinatari;
    Maniglie m;
    m.url = curl_url();
    if (!m.easy || !m.url)
        return Errore(QStringLiteral("Impossibile preparare l'invio del messaggio"));

    // The server's name never becomes part of a URL by text: the URL API checks it as a host.
    const QByteArray host = QUrl::toAce(server.host.trimmed());
    const bool implicito = server.sicurezza == ServerPosta::Sicurezza::TlsImplicito;
    if (host.isEmpty() || curl_url_set(m.url, CURLUPART_SCHEME, implicito ? "smtps" : "smtp", 0) != CURLUE_OK ||
        curl_url_set(m.url, CURLUPART_HOST, host.constData(), 0) != CURLUE_OK ||
        curl_url_set(m.url, CURLUPART_PORT, QByteArray::number(server.porta).constData(), 0) != CURLUE_OK)
        return Errore(QStringLiteral("Server di posta non valido: \"%1\"").arg(server.host));

    // ---- headers
    auto elencoIndirizzi = [](const QList<QByteArray> &l) {
        QByteArray r;
        for (const QByteArray &i : l)
            r.append(r.isEmpty() ? QByteArray() : QByteArray(",\r\n ")).append(i);
        return r;
    };
    const QByteArray dominio = mittente.mid(mittente.lastIndexOf('@') + 1);
    bool ok =
        intestazioni.Aggiungi("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1()) &&
        intestazioni.Aggiungi("From: " + NomeEIndirizzo(messaggio.nomeMittente, mittente)) &&
        intestazioni.Aggiungi("Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' +
                              dominio + '>');
    // Blind copies alone: the recipients stay undisclosed, as mail programs write it.
    if (ok && !a.isEmpty())
        ok = intestazioni.Aggiungi("To: " + elencoIndirizzi(a));
    else if (ok && cc.isEmpty())
        ok = intestazioni.Aggiungi("To: undisclosed-recipients:;");
    if (ok && !cc.isEmpty())
        ok = intestazioni.Aggiungi("Cc: " + elencoIndirizzi(cc));
    if (ok && !rispondiA.isEmpty())
        ok = intestazioni.Aggiungi("Reply-To: <" + rispondiA + '>');
    if (ok && messaggio.confermaLettura)
        ok = intestazioni.Aggiungi("Disposition-Notification-To: " +
                                   NomeEIndirizzo(messaggio.nomeMittente, mittente));
    if (ok)
        ok = intestazioni.Aggiungi("Subject: " + TestoIntestazione(messaggio.oggetto));

    // ---- body: the plain text, or the HTML with its inline pictures; then the attachments
    m.mime = curl_mime_init(m.easy);
    ok = ok && m.mime;
    QList<AllegatoPosta> immagini, allegati;
    QStringList nomiAllegati;
    for (qsizetype i = 0; i < messaggio.allegati.size(); ++i) {
        const AllegatoPosta &al = messaggio.allegati[i];
        const bool allegato = al.contentId.isEmpty() || messaggio.html.isEmpty();
        (allegato ? allegati : immagini) << al;
        if (allegato)
            nomiAllegati << messaggio.nomiAllegati.value(i);
    }
    if (ok && messaggio.html.isEmpty()) {
        ok = ImpostaTesto(curl_mime_addpart(m.mime), RigheCrLf(messaggio.testo), "text/plain; charset=UTF-8");
    } else if (ok && immagini.isEmpty()) {
        ok = ImpostaTesto(curl_mime_addpart(m.mime), RigheCrLf(messaggio.html), "text/html; charset=UTF-8");
    } else if (ok) {
        curl_mime *correlate = curl_mime_init(m.easy);
        ok = correlate && ImpostaTesto(curl_mime_addpart(correlate), RigheCrLf(messaggio.html),
                                       "text/html; charset=UTF-8");
        for (int i = 0; ok && i < immagini.size(); ++i) {
            errore = ImpostaFile(curl_mime_addpart(correlate), immagini[i]);
            ok = errore.isEmpty();
        }
        curl_mimepart *parte = curl_mime_addpart(m.mime);
        // The part owns the nested tree from here on, also when something failed.
        if (!parte || curl_mime_subparts(parte, correlate) != CURLE_OK) {
            curl_mime_free(correlate);
            ok = false;
        } else {
            ok = ok && curl_mime_type(parte, "multipart/related; type=\"text/html\"") == CURLE_OK;
        }
    }
    for (int i = 0; ok && i < allegati.size(); ++i) {
        errore = ImpostaFile(curl_mime_addpart(m.mime), allegati[i], nomiAllegati[i]);
        ok = errore.isEmpty();
    }
    if (!errore.isEmpty())
        return Errore(errore);
    if (!ok)
        return Errore(QStringLiteral("Impossibile preparare il messaggio"));

    // ---- envelope: every recipient, blind copies included
    for (const QList<QByteArray> *l : {&a, &cc, &ccn})
        for (const QByteArray &i : *l)
            ok = ok && destinatari.Aggiungi('<' + i + '>');
    const QByteArray mailFrom = '<' + mittente + '>';

    // ---- the connection: one per message, closed when the handle goes
    Dialogo dialogo;
    char bufferErrore[CURL_ERROR_SIZE] = {0};
    const QByteArray utente = server.utente.toUtf8(), password = server.password.toUtf8();
    const QByteArray fileCA = QFile::encodeName(server.fileCA);
    const long timeout = server.timeoutSecondi > 0 ? server.timeoutSecondi : 60;
    CURL *e = m.easy;
    ok = ok && curl_easy_setopt(e, CURLOPT_CURLU, m.url) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, implicito ? "smtps" : "smtp") == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_DNS_CACHE_TIMEOUT, 0L) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_SSL_SESSIONID_CACHE, 0L) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, timeout) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout) == CURLE_OK &&
         // A transfer that stalls for the whole time-out ends, a slow but moving one goes on.
         curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, timeout) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_ERRORBUFFER, bufferErrore) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_VERBOSE, 1L) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, RegistraDialogo) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_DEBUGDATA, &dialogo) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_MAIL_FROM, mailFrom.constData()) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_MAIL_RCPT, destinatari.p) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_HTTPHEADER, intestazioni.p) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_MIMEPOST, m.mime) == CURLE_OK &&
         // STARTTLS whenever the server offers it; the TLS sender refuses to go on without it.
         curl_easy_setopt(e, CURLOPT_USE_SSL,
                          server.sicurezza != ServerPosta::Sicurezza::StartTlsSeOfferto
                              ? long(CURLUSESSL_ALL)
                              : long(CURLUSESSL_TRY)) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
         curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    if (ok && !server.fileCA.isEmpty())
        ok = curl_easy_setopt(e, CURLOPT_CAINFO, fileCA.constData()) == CURLE_OK;
    // Login only with a user: an empty one sends no AUTH at all.
    if (ok && !server.utente.isEmpty())
        ok = curl_easy_setopt(e, CURLOPT_USERNAME, utente.constData()) == CURLE_OK &&
             curl_easy_setopt(e, CURLOPT_PASSWORD, password.constData()) == CURLE_OK;
    if (!ok)
        return Errore(QStringLiteral("Impossibile preparare l'invio del messaggio"));

    const CURLcode esito = curl_easy_perform(e);
    if (esito != CURLE_OK)
        return Errore(SenzaPassword(TestoErrore(esito, bufferErrore, dialogo, server), server.password));
    EsitoPosta r;
    r.inviato = true;
    return r;
}
