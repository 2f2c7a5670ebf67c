// The e-mail sender against the loopback SMTP double: what reaches the server (envelope and data,
// read back by an independent MIME parser), the secure and the plain dialogue, and every refusal
// told in Italian without the password.

#include "attesa.h"
#include "messaggio_mime.h"
#include "permessi_file.h"
#include "porta_riservata.h"
#include "platform/posta_smtp.h"
#include "server_smtp_finto.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace
{

// Settings that reach the running double: the port is the one it listens on, so it must be built
// first. Its own CA file lets the certificate check succeed unless a test puts in another. The
// host "localhost" comes back in the expected error texts.
ServerPosta Server(const TServerSmtpFinto &finto)
{
    ServerPosta s;
    s.host = QStringLiteral("localhost");
    s.porta = finto.Porta();
    s.fileCA = TServerSmtpFinto::FileCA();
    // Ten seconds leave room for a slow machine; the test with a silent server lowers this to 1 so
    // as not to wait that long.
    s.timeoutSecondi = 10;
    return s;
}

// A complete, valid message that the tests then change in one or two fields. The expected values
// further down repeat these literals, so a change here has to be carried there too. The text holds
// a bare LF on purpose: the data that arrives must have CR LF in its place.
MessaggioPosta Messaggio()
{
    MessaggioPosta m;
    m.mittente = QStringLiteral("crm@esempio.it");
    m.nomeMittente = QStringLiteral("Ufficio CRM");
    m.a = QStringList{QStringLiteral("mario.rossi@cliente.it")};
    m.oggetto = QStringLiteral("Offerta");
    m.testo = QStringLiteral("Buongiorno,\nin allegato l'offerta.");
    return m;
}

// True only if the whole content was taken; a short write counts as failure. The file is closed
// and flushed when f goes out of scope, so the sender can read it as soon as this returns.
bool ScriviFile(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size();
}

// Every line of the data ends in CR LF, and no CR or LF stands alone.
bool SoloCrLf(const QByteArray &dati)
{
    // Looks at each byte with its neighbour, in both directions. "a\r\n" passes; "a\r" fails
    // because nothing follows the CR, and "\na" fails because nothing comes before the LF. Data
    // without a line break passes, so this says nothing about an unterminated last line.
    for (int i = 0; i < dati.size(); ++i) {
        // The range test comes first, so that a CR in the last position is refused without reading
        // past the end.
        if (dati[i] == '\r' && (i + 1 >= dati.size() || dati[i + 1] != '\n'))
            return false;
        if (dati[i] == '\n' && (i == 0 || dati[i - 1] != '\r'))
            return false;
    }
    return true;
}

// Every connection the server accepted has been closed again.
bool TutteChiuse(const TServerSmtpFinto &finto)
{
    // Waits for the two counts to meet instead of comparing them once, since the server may notice
    // the end of a connection a little after InviaPosta has returned. With no connection at all, 0
    // equals 0 and the condition holds at once.
    return Attendi([&] { return finto.ConnessioniChiuse() == finto.Connessioni(); });
}

} // namespace

TEST(PostaSmtp, TestoSempliceInChiaro)
{
    TServerSmtpFinto finto;
    MessaggioPosta m = Messaggio();
    // One address with blanks around it and one empty entry: the envelope below must show the
    // first trimmed and no trace of the second.
    m.cc = QStringList{QStringLiteral(" anna@cliente.it "), QString()};
    m.ccn = QStringList{QStringLiteral("archivio@esempio.it")};
    m.rispondiA = QStringLiteral("risposte@esempio.it");
    const EsitoPosta e = InviaPosta(Server(finto), m);
    // An ASSERT, because the checks that follow index the first message; the sender's own error
    // text is printed if it fails.
    ASSERT_TRUE(e.inviato) << e.errore.toStdString();
    EXPECT_TRUE(e.errore.isEmpty());

    const auto arrivati = finto.Messaggi();
    ASSERT_EQ(arrivati.size(), 1);
    const auto &r = arrivati[0];
    EXPECT_EQ(r.Mittente, "crm@esempio.it");
    // The envelope order is part of the check: first the direct recipients, then the copies, then
    // the blind copies.
    EXPECT_EQ(r.Destinatari,
              (QList<QByteArray>{"mario.rossi@cliente.it", "anna@cliente.it", "archivio@esempio.it"}));
    EXPECT_FALSE(r.Tls);
    // No user was set, so the dialogue must go through without a login.
    EXPECT_TRUE(r.Utente.isEmpty());
    // Blind copies travel in the envelope only.
    EXPECT_FALSE(r.Dati.contains("archivio@esempio.it"));
    EXPECT_TRUE(SoloCrLf(r.Dati));

    // From here the data is judged as a mail reader would see it, decoded by a parser that shares
    // no code with the sender's composition.
    const TMessaggioMime letto = LeggiMessaggioMime(r.Dati);
    ASSERT_TRUE(letto.Letto);
    EXPECT_EQ(letto.Da, QStringLiteral("Ufficio CRM <crm@esempio.it>"));
    EXPECT_EQ(letto.A, QStringLiteral("mario.rossi@cliente.it"));
    EXPECT_EQ(letto.Cc, QStringLiteral("anna@cliente.it"));
    EXPECT_TRUE(letto.Ccn.isEmpty());
    EXPECT_EQ(letto.RispondiA, QStringLiteral("risposte@esempio.it"));
    EXPECT_TRUE(letto.ConfermaLettura.isEmpty());
    EXPECT_EQ(letto.Oggetto, QStringLiteral("Offerta"));
    EXPECT_FALSE(letto.Data.isEmpty());
    EXPECT_TRUE(letto.MessageId.endsWith(QStringLiteral("@esempio.it")));
    // Even a message without attachments is wrapped in multipart/mixed, with the text as its only
    // part.
    EXPECT_EQ(letto.Struttura, QStringLiteral("multipart/mixed[text/plain]"));
    const TParteMime testo = letto.Parte("text/plain");
    EXPECT_EQ(testo.Charset, "UTF-8");
    // The LF written in Messaggio() arrives as CR LF, and no line break is added after the last
    // line.
    EXPECT_EQ(testo.Contenuto, "Buongiorno,\r\nin allegato l'offerta.");
}
// The HTML body with its pictures travels as one related whole, the pictures inline with the ids the
// body's "cid:" refers to; attachments follow by their file name alone, accents included.
TEST(PostaSmtp, HtmlConImmaginiEAllegati)
{
    QTemporaryDir dir;
    // The lengths are given because a QByteArray built from a plain literal stops at its first
    // zero byte. They count the literal's closing zero as well: 17 bytes and 1 make 18, 13 and 1
    // make 14. Zero bytes, CR LF and a line starting with "." are there to show up any transfer
    // that treats the pictures as text.
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0binario", 18), jpg("\xff\xd8\xff\xe0 jpeg \r\n.", 14);
    ASSERT_TRUE(ScriviFile(dir.filePath("logo.png"), png));
    ASSERT_TRUE(ScriviFile(dir.filePath("sfondo.JPG"), jpg));
    ASSERT_TRUE(ScriviFile(dir.filePath("offerta città.pdf"), "%PDF-1.4"));
    TServerSmtpFinto finto;
    MessaggioPosta m = Messaggio();
    m.html = QStringLiteral(
        "<html><body background=\"cid:sfondo.JPG\"><img src=\"cid:logo.png\">Città</body></html>");
    // The second field is the content id, and an empty one makes an ordinary attachment. The PDF
    // stands between the two pictures on purpose: the expected structure has both pictures inside
    // multipart/related and the PDF after it, so grouping goes by the id and not by the place in
    // the list. The upper-case "JPG" must still give image/jpeg.
    m.allegati = {{dir.filePath("logo.png"), QStringLiteral("logo.png"), {}},
                  {dir.filePath("offerta città.pdf"), {}, {}},
                  {dir.filePath("sfondo.JPG"), QStringLiteral("sfondo.JPG"), {}}};
    const EsitoPosta e = InviaPosta(Server(finto), m);
    ASSERT_TRUE(e.inviato) << e.errore.toStdString();
    ASSERT_EQ(finto.Messaggi().size(), 1);
    const TMessaggioMime letto = LeggiMessaggioMime(finto.Messaggi()[0].Dati);
    EXPECT_EQ(
        letto.Struttura,
        QStringLiteral("multipart/mixed[multipart/related[text/html,image/png,image/jpeg],application/pdf]"));
    // Four leaf parts, as the two multipart containers are not counted; the ASSERT protects the
    // indexes used below.
    ASSERT_EQ(letto.Parti.size(), 4);
    EXPECT_EQ(letto.Parti[0].Contenuto, m.html.toUtf8());
    EXPECT_EQ(letto.Parti[0].Charset, "UTF-8");
    EXPECT_EQ(letto.Parti[1].ContentId, QStringLiteral("logo.png"));
    EXPECT_EQ(letto.Parti[1].Disposizione, "inline");
    // Byte for byte, closing zero included, so the encoding for transfer must not touch line
    // breaks or zero bytes.
    EXPECT_EQ(letto.Parti[1].Contenuto, png);
    EXPECT_EQ(letto.Parti[2].ContentId, QStringLiteral("sfondo.JPG"));
    EXPECT_EQ(letto.Parti[2].Contenuto, jpg);
    EXPECT_EQ(letto.Parti[3].Disposizione, "attachment");
    EXPECT_EQ(letto.Parti[3].NomeFile, QStringLiteral("offerta città.pdf"));
    EXPECT_EQ(letto.Parti[3].Contenuto, "%PDF-1.4");
    // No path of this machine travels with the message.
    EXPECT_FALSE(finto.Messaggi()[0].Dati.contains(dir.path().toUtf8()));
    // Messaggio() had filled in a plain text too, but with an HTML body it is not sent. A part
    // that is not found comes back with an empty type.
    EXPECT_TRUE(letto.Parte("text/plain").Tipo.isEmpty());
}

// Subjects and names with accents and "€" in encoded words, lone CR or LF made CR LF, lines that
// start with "." kept through the dialogue's dot-stuffing, a line longer than SMTP allows, and
// header text that tries to start a header of its own.
TEST(PostaSmtp, TestiDifficili)
{
    // SMTP allows 998 characters in a line before its CR LF, so 1500 in a row cannot travel as
    // they are and must be encoded; the reader has to get them back as one line.
    const QString lunga = QString(1500, QLatin1Char('x'));
    struct Caso {
        // The first three fields are what is sent, the last three what the parser must read back.
        // In the second case CR and LF in a header become one blank each, hence the two blanks in
        // "riga  Bcc:". In its text each lone CR or LF becomes a CR LF, so the final "\r\r" gives
        // two line breaks. In the third, a subject that looks like an encoded word must return as
        // typed. In the last, an empty name leaves the bare address without angle brackets.
        QString oggetto, nome, testo, oggettoLetto, nomeLetto, testoLetto;
    } casi[] = {
        {QStringLiteral("Prezzi in € per la città di Forlì"), QStringLiteral("Ufficio Qualità"),
         QStringLiteral("à è ì ò ù €"), QStringLiteral("Prezzi in € per la città di Forlì"),
         QStringLiteral("Ufficio Qualità <crm@esempio.it>"), QStringLiteral("à è ì ò ù €")},
        {QStringLiteral("riga\r\nBcc: spia@altrove.it"), QStringLiteral("Nome\r\nBcc: spia@altrove.it"),
         QStringLiteral("a\rb\nc\r\n.\r\n..due\n.tre\r\r"), QStringLiteral("riga  Bcc: spia@altrove.it"),
         QStringLiteral("\"Nome  Bcc: spia@altrove.it\" <crm@esempio.it>"),
         QStringLiteral("a\r\nb\r\nc\r\n.\r\n..due\r\n.tre\r\n\r\n")},
        {QStringLiteral("=?UTF-8?B?ZmFsc28=?="), QStringLiteral("Rossi, Mario \"Zio\""), lunga,
         QStringLiteral("=?UTF-8?B?ZmFsc28=?="),
         QStringLiteral("\"Rossi, Mario \\\"Zio\\\"\" <crm@esempio.it>"), lunga},
        {QString(), QString(), QString(), QString(), QStringLiteral("crm@esempio.it"), QString()},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.oggetto.toStdString());
        TServerSmtpFinto finto;
        MessaggioPosta m = Messaggio();
        m.oggetto = c.oggetto;
        m.nomeMittente = c.nome;
        m.testo = c.testo;
        const EsitoPosta e = InviaPosta(Server(finto), m);
        ASSERT_TRUE(e.inviato) << e.errore.toStdString();
        ASSERT_EQ(finto.Messaggi().size(), 1);
        const QByteArray dati = finto.Messaggi()[0].Dati;
        EXPECT_TRUE(SoloCrLf(dati));
        // Searched in the raw data, besides the parsed Ccn below, so that a header slipped in
        // through the subject or the name is caught even if the parser should overlook it.
        EXPECT_FALSE(dati.contains("\r\nBcc:"));
        // Splitting at LF leaves the CR on each line, so the limit is 998 characters plus 1, that
        // is 999.
        for (const QByteArray &riga : dati.split('\n'))
            EXPECT_LE(riga.size(), 999);
        const TMessaggioMime letto = LeggiMessaggioMime(dati);
        EXPECT_EQ(letto.Oggetto, c.oggettoLetto);
        EXPECT_EQ(letto.Da, c.nomeLetto);
        EXPECT_TRUE(letto.Ccn.isEmpty());
        EXPECT_EQ(QString::fromUtf8(letto.Parte("text/plain").Contenuto), c.testoLetto);
    }
}

// The read receipt goes back to the sender, by name; without it no such header.
TEST(PostaSmtp, ConfermaLettura)
{
    // Both messages go to the same server, so their order matters below: index 0 is the one with
    // the receipt, index 1 the one without.
    TServerSmtpFinto finto;
    MessaggioPosta m = Messaggio();
    m.confermaLettura = true;
    m.nomeMittente = QStringLiteral("Servizio Clienti");
    ASSERT_TRUE(InviaPosta(Server(finto), m).inviato);
    m.confermaLettura = false;
    ASSERT_TRUE(InviaPosta(Server(finto), m).inviato);
    ASSERT_EQ(finto.Messaggi().size(), 2);
    EXPECT_EQ(LeggiMessaggioMime(finto.Messaggi()[0].Dati).ConfermaLettura,
              QStringLiteral("Servizio Clienti <crm@esempio.it>"));
    // Looked for in the raw data, so that an empty header of this name would fail the test as
    // well.
    EXPECT_FALSE(finto.Messaggi()[1].Dati.contains("Disposition-Notification-To"));
}

// Recipients: blanks around and empty entries dropped; a domain with accents goes in its ASCII
// form; blind copies alone leave the visible recipients undisclosed.
TEST(PostaSmtp, Destinatari)
{
    TServerSmtpFinto finto;
    MessaggioPosta m = Messaggio();
    // Three entries but a single address: the empty one and the blank one must not become
    // recipients, nor make the message be refused.
    m.a = QStringList{QString(), QStringLiteral("  info@città.it "), QStringLiteral(" ")};
    ASSERT_TRUE(InviaPosta(Server(finto), m).inviato);
    // With the direct recipients gone and no copies, only blind ones are left; that is still
    // enough to send.
    m.a.clear();
    m.ccn = QStringList{QStringLiteral("uno@esempio.it"), QStringLiteral("due@esempio.it")};
    ASSERT_TRUE(InviaPosta(Server(finto), m).inviato);
    const auto arrivati = finto.Messaggi();
    ASSERT_EQ(arrivati.size(), 2);
    // Only the domain is converted, "città.it" to "xn--citt-3na.it"; the part before the @ stays
    // as it is.
    EXPECT_EQ(arrivati[0].Destinatari, QList<QByteArray>{"info@xn--citt-3na.it"});
    EXPECT_EQ(arrivati[1].Destinatari, (QList<QByteArray>{"uno@esempio.it", "due@esempio.it"}));
    // The beginning of the address is enough here: it must not appear in any header, whatever its
    // form.
    EXPECT_FALSE(arrivati[1].Dati.contains("uno@"));
    EXPECT_FALSE(arrivati[1].Dati.contains("due@"));
    EXPECT_TRUE(arrivati[1].Dati.contains("To: undisclosed-recipients:;"));
}

// Input the sender refuses before it connects, each with its own Italian text.
TEST(PostaSmtp, DatiNonValidi)
{
    QTemporaryDir dir;
    ASSERT_TRUE(ScriviFile(dir.filePath("chiuso.pdf"), "x"));
    // An empty set takes every permission away, so the file exists but cannot be opened. This sets
    // it apart from the missing one, which has an error text of its own.
    QFile(dir.filePath("chiuso.pdf")).setPermissions(QFileDevice::Permissions());
    const QString mancante = dir.filePath("manca.pdf");
    struct Caso {
        const char *nome;
        // Spoils one thing in settings and a message that are otherwise valid, so the error can
        // only come from that change. The lambdas that capture by reference use dir and mancante,
        // which must outlive the loop.
        std::function<void(ServerPosta &, MessaggioPosta &)> cambia;
        QString errore;
    } casi[] = {
        {"senza server", [](ServerPosta &s, MessaggioPosta &) { s.host = QStringLiteral("  "); },
         QStringLiteral("Server di posta non indicato")},
        {"server con un percorso",
         [](ServerPosta &s, MessaggioPosta &) { s.host = QStringLiteral("localhost/x@y"); },
         QStringLiteral("Server di posta non valido: \"localhost/x@y\"")},
        {"porta zero", [](ServerPosta &s, MessaggioPosta &) { s.porta = 0; },
         QStringLiteral("Porta del server di posta non valida: 0")},
        {"mittente vuoto", [](ServerPosta &, MessaggioPosta &m) { m.mittente.clear(); },
         QStringLiteral("Indirizzo del mittente non valido: \"\"")},
        {"mittente con blank",
         [](ServerPosta &, MessaggioPosta &m) { m.mittente = QStringLiteral("crm @esempio.it"); },
         QStringLiteral("Indirizzo del mittente non valido: \"crm @esempio.it\"")},
        {"nessun destinatario",
         [](ServerPosta &, MessaggioPosta &m) { m.a = QStringList{QStringLiteral(" ")}; },
         QStringLiteral("Nessun destinatario per il messaggio")},
        {"blank",
         [](ServerPosta &, MessaggioPosta &m) { m.a = QStringList{QStringLiteral("mario rossi@x.it")}; },
         QStringLiteral("Indirizzo email non valido: \"mario rossi@x.it\"")},
        {"senza dominio",
         [](ServerPosta &, MessaggioPosta &m) { m.cc = QStringList{QStringLiteral("mario@")}; },
         QStringLiteral("Indirizzo email non valido: \"mario@\"")},
        {"senza nome", [](ServerPosta &, MessaggioPosta &m) { m.ccn = QStringList{QStringLiteral("@x.it")}; },
         QStringLiteral("Indirizzo email non valido: \"@x.it\"")},
        {"virgolette", [](ServerPosta &, MessaggioPosta &m) { m.a << QStringLiteral("\"mario\"@x.it"); },
         QStringLiteral("Indirizzo email non valido: \"\"mario\"@x.it\"")},
        {"accenti nel nome", [](ServerPosta &, MessaggioPosta &m) { m.a << QStringLiteral("niccolò@x.it"); },
         QStringLiteral("Indirizzo email non valido: \"niccolò@x.it\"")},
        {"punti doppi", [](ServerPosta &, MessaggioPosta &m) { m.a << QStringLiteral("a@x..it"); },
         QStringLiteral("Indirizzo email non valido: \"a@x..it\"")},
        {"intestazione iniettata",
         [](ServerPosta &, MessaggioPosta &m) { m.a << QStringLiteral("a@x.it>\r\nRCPT TO:<b@y.it"); },
         QStringLiteral("Indirizzo email non valido: \"a@x.it>\r\nRCPT TO:<b@y.it\"")},
        {"risposta", [](ServerPosta &, MessaggioPosta &m) { m.rispondiA = QStringLiteral("a b@x.it"); },
         QStringLiteral("Indirizzo di risposta non valido: \"a b@x.it\"")},
        {"allegato mancante",
         [&](ServerPosta &, MessaggioPosta &m) {
             m.allegati << AllegatoPosta{mancante, {}, {}};
         },
         QStringLiteral("Allegato %1 non trovato!").arg(mancante)},
        {"allegato cartella",
         [&](ServerPosta &, MessaggioPosta &m) {
             // A folder does exist, but it is not a file to attach, so the answer is the same as
             // for a missing one.
             m.allegati << AllegatoPosta{dir.path(), {}, {}};
         },
         QStringLiteral("Allegato %1 non trovato!").arg(dir.path())},
        {"immagine mancante",
         [&](ServerPosta &, MessaggioPosta &m) {
             // A picture with a content id goes through the same check as an ordinary attachment.
             m.html = QStringLiteral("<img src=\"cid:x.png\">");
             m.allegati << AllegatoPosta{mancante, QStringLiteral("x.png"), {}};
         },
         QStringLiteral("Allegato %1 non trovato!").arg(mancante)},
        {"allegato illeggibile",
         [&](ServerPosta &, MessaggioPosta &m) {
             m.allegati << AllegatoPosta{dir.filePath("chiuso.pdf"), {}, {}};
         },
         QStringLiteral("Allegato %1 non leggibile!").arg(dir.filePath("chiuso.pdf"))},
    };
    // One server serves the whole table: it only has to show, at the end, that nobody knocked.
    TServerSmtpFinto finto;
    // Must live as long as the loop. The unreadable attachment depends on file permissions being
    // honoured, and on Linux root is not bound by them.
    RispettaPermessiFile permessi;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Settings and message are made anew in each round, so no change leaks into the next case.
        ServerPosta s = Server(finto);
        MessaggioPosta m = Messaggio();
        c.cambia(s, m);
        const EsitoPosta e = InviaPosta(s, m);
        EXPECT_FALSE(e.inviato);
        EXPECT_EQ(e.errore.toStdString(), c.errore.toStdString());
    }
    // Counted after the whole table: one refusal that came only after connecting would make this
    // fail.
    EXPECT_EQ(finto.Connessioni(), 0);
}

// STARTTLS when offered, the certificate checked against the CA; the login only over it when the
// server offers it, with either mechanism; a required TLS that the server does not offer stops
// before anything is sent, and so does a certificate no trusted CA signed.
TEST(PostaSmtp, SicurezzaEAccesso)
{
    // The configuration is the server's side; sicurezza, utente and fileCA are the client's. The
    // field tls tells whether the message must have arrived encrypted and is looked at only when
    // inviato is true.
    struct Caso {
        const char *nome;
        TServerSmtpFinto::TConfigurazione conf;
        ServerPosta::Sicurezza sicurezza;
        QString utente, fileCA;
        bool inviato, tls;
        QString errore;
    };
    // Two configurations have no login, tls and chiaro, the latter left at its defaults; the other
    // three demand one.
    TServerSmtpFinto::TConfigurazione tls, tlsAuth, tlsLogin, chiaroAuth, chiaro;
    tls.StartTls = tlsAuth.StartTls = tlsLogin.StartTls = true;
    tlsAuth.Auth = tlsLogin.Auth = chiaroAuth.Auth = true;
    // With the login compulsory, a message that arrives proves that the login took place: without
    // it the server refuses the sender, as the test on refusals shows.
    tlsAuth.AuthObbligatoria = tlsLogin.AuthObbligatoria = chiaroAuth.AuthObbligatoria = true;
    // Leaves the client LOGIN as its only choice, so that this mechanism is tried too.
    tlsLogin.Meccanismi = "LOGIN";
    // Pointers, so that the loop writes to the variables themselves; in a braced list of values it
    // would change copies.
    for (auto *c : {&tlsAuth, &tlsLogin, &chiaroAuth}) {
        c->Utente = QStringLiteral("crm");
        c->Password = QStringLiteral("S3greta!");
    }
    const QString ca = TServerSmtpFinto::FileCA(), estranea = TServerSmtpFinto::FileCAEstranea();
    using S = ServerPosta::Sicurezza;
    // StartTlsSeOfferto goes on without TLS only where the server does not offer it. Once STARTTLS
    // is offered, a certificate that fails the check ends the attempt and there is no return to
    // plain text: the two cases with the foreign CA expect the same error under either setting.
    const Caso casi[] = {
        {"starttls offerto", tls, S::StartTlsSeOfferto, {}, ca, true, true, {}},
        {"starttls richiesto", tls, S::StartTlsRichiesto, {}, ca, true, true, {}},
        {"in chiaro", chiaro, S::StartTlsSeOfferto, {}, ca, true, false, {}},
        {"accesso plain su tls", tlsAuth, S::StartTlsRichiesto, QStringLiteral("crm"), ca, true, true, {}},
        {"accesso login su tls", tlsLogin, S::StartTlsSeOfferto, QStringLiteral("crm"), ca, true, true, {}},
        {"accesso in chiaro", chiaroAuth, S::StartTlsSeOfferto, QStringLiteral("crm"), ca, true, false, {}},
        {"tls richiesto non offerto", chiaroAuth, S::StartTlsRichiesto, QStringLiteral("crm"), ca, false,
         false,
         QStringLiteral(
             "Il server di posta localhost non offre la connessione protetta (STARTTLS) richiesta")},
        {"certificato estraneo", tlsAuth, S::StartTlsSeOfferto, QStringLiteral("crm"), estranea, false, false,
         QStringLiteral("Il certificato del server di posta localhost non è attendibile")},
        {"certificato estraneo, tls richiesto", tlsAuth, S::StartTlsRichiesto, QStringLiteral("crm"),
         estranea, false, false,
         QStringLiteral("Il certificato del server di posta localhost non è attendibile")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        TServerSmtpFinto finto(c.conf);
        ServerPosta s = Server(finto);
        s.sicurezza = c.sicurezza;
        s.utente = c.utente;
        // Set in every case, even where utente is empty: it is the user name that decides whether
        // a login is tried, and those cases expect an empty Utente.
        s.password = QStringLiteral("S3greta!");
        s.fileCA = c.fileCA;
        const EsitoPosta e = InviaPosta(s, Messaggio());
        EXPECT_EQ(e.inviato, c.inviato);
        EXPECT_EQ(e.errore.toStdString(), c.errore.toStdString());
        // Also protects the index 0 used just below when the message is expected.
        ASSERT_EQ(finto.Messaggi().size(), c.inviato ? 1 : 0);
        if (c.inviato) {
            EXPECT_EQ(finto.Messaggi()[0].Tls, c.tls);
            EXPECT_EQ(finto.Messaggi()[0].Utente, c.utente);
        } else {
            // Nothing of the message, and no credentials, went over an unprotected line.
            EXPECT_FALSE(finto.Comandi().contains(QStringLiteral("AUTH PLAIN")));
            EXPECT_FALSE(finto.Comandi().contains(QStringLiteral("MAIL FROM:<crm@esempio.it>")));
        }
        EXPECT_TRUE(TutteChiuse(finto));
    }
}

// The server's refusals and silences: each told by what was refused, never with the password,
// and the connection closed every time.
TEST(PostaSmtp, Rifiuti)
{
    // Kept for the whole test, as the last case of the table needs a port on which no server
    // answers.
    const TPortaRiservata chiusa;
    const quint16 portaChiusa = chiusa.Porta();
    // Port 0 would be refused as invalid before any connection, and the last case would then get
    // another error text.
    ASSERT_NE(portaChiusa, 0);

    struct Caso {
        const char *nome;
        // Applied before the server starts, while the function in server changes the client's
        // settings afterwards, when the port is known.
        std::function<void(TServerSmtpFinto::TConfigurazione &)> conf;
        std::function<void(ServerPosta &)> server;
        QString errore;
    } casi[] = {
        {"password errata", [](auto &c) { c.Auth = true; },
         [](ServerPosta &s) {
             s.utente = QStringLiteral("crm");
             s.password = QStringLiteral("Sbagliata1");
         },
         QStringLiteral(
             "Il server di posta ha rifiutato l'accesso dell'utente crm (535 5.7.8 Credenziali non valide)")},
        {"password ripetuta dal server", [](auto &c) { c.Auth = c.RipeteCredenziali = true; },
         [](ServerPosta &s) {
             // The server repeats user and password in its reply. The reply is still quoted in the
             // error, but with the password turned into "***", while the user name stays readable.
             s.utente = QStringLiteral("crm");
             s.password = QStringLiteral("Sbagliata1");
         },
         QStringLiteral("Il server di posta ha rifiutato l'accesso dell'utente crm "
                        "(535 5.7.8 Credenziali non valide: crm/***)")},
        {"accesso richiesto", [](auto &c) { c.Auth = c.AuthObbligatoria = true; }, [](ServerPosta &) {},
         QStringLiteral("Il server di posta ha rifiutato il mittente (530 5.7.0 Autenticazione richiesta)")},
        {"destinatario rifiutato",
         [](auto &c) { c.DestinatariRifiutati << QStringLiteral("ANNA@cliente.it"); }, [](ServerPosta &) {},
         QStringLiteral("Il server di posta ha rifiutato il destinatario anna@cliente.it "
                        "(550 5.1.1 <anna@cliente.it>: destinatario sconosciuto)")},
        {"mittente rifiutato", [](auto &c) { c.RifiutaMittente = true; }, [](ServerPosta &) {},
         QStringLiteral("Il server di posta ha rifiutato il mittente (553 5.7.1 Mittente non ammesso)")},
        {"messaggio rifiutato", [](auto &c) { c.RifiutaDati = true; }, [](ServerPosta &) {},
         QStringLiteral("Il server di posta ha rifiutato il messaggio (554 5.7.1 Messaggio respinto)")},
        {"server muto", [](auto &c) { c.Muto = true; }, [](ServerPosta &s) { s.timeoutSecondi = 1; },
         QStringLiteral("Il server di posta localhost non ha risposto entro 1 secondi")},
        {"nessun server", [](auto &) {}, [&](ServerPosta &s) { s.porta = portaChiusa; },
         QStringLiteral("Impossibile collegarsi al server di posta localhost sulla porta %1")
             .arg(portaChiusa)},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        TServerSmtpFinto::TConfigurazione conf;
        conf.Utente = QStringLiteral("crm");
        conf.Password = QStringLiteral("S3greta!");
        c.conf(conf);
        TServerSmtpFinto finto(conf);
        ServerPosta s = Server(finto);
        // Right by default, so only the cases that replace it fail at the login. It must not be
        // empty either: every string contains the empty one, and the check on the error text would
        // then fail.
        s.password = QStringLiteral("S3greta!");
        // Comes last so that a case can override the port, the timeout or the password set above.
        // The silent server gets 1 second this way, the number its error text repeats.
        c.server(s);
        MessaggioPosta m = Messaggio();
        // The second recipient is there for the case that refuses it. The server's list has "ANNA"
        // in capitals, so its match ignores case. One recipient refused stops the whole message,
        // although mario.rossi had been accepted.
        m.cc = QStringList{QStringLiteral("anna@cliente.it")};
        const EsitoPosta e = InviaPosta(s, m);
        EXPECT_FALSE(e.inviato);
        EXPECT_EQ(e.errore.toStdString(), c.errore.toStdString());
        EXPECT_FALSE(e.errore.contains(s.password));
        EXPECT_TRUE(finto.Messaggi().isEmpty());
        // Where no server answers, the double has seen no connection and the condition holds at
        // once.
        EXPECT_TRUE(TutteChiuse(finto));
    }
}

// One connection per message, each closed when its message is through.
TEST(PostaSmtp, UnaConnessionePerMessaggio)
{
    TServerSmtpFinto finto;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(InviaPosta(Server(finto), Messaggio()).inviato);
    EXPECT_EQ(finto.Connessioni(), 3);
    EXPECT_TRUE(TutteChiuse(finto));
    const auto arrivati = finto.Messaggi();
    ASSERT_EQ(arrivati.size(), 3);
    // The double numbers its connections from 1, so message 0 must come from connection 1, message
    // 1 from 2 and message 2 from 3.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(arrivati[i].Connessione, i + 1);
    // Each dialogue has to end with its own QUIT, not just with the line dropped.
    EXPECT_EQ(finto.Comandi().filter(QStringLiteral("QUIT")).size(), 3);
}
