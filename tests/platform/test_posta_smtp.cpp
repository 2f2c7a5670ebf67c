// The e-mail sender against the loopback SMTP double: what reaches the server (envelope and data,
// read back by an independent MIME parser), the secure and the plain dialogue, and every refusal
// told in Italian without the password.

#include "attesa.h"
#include "messaggio_mime.h"
#include "platform/posta_smtp.h"
#include "server_smtp_finto.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

ServerPosta Server(const TServerSmtpFinto &finto)
{
    ServerPosta s;
    s.host = QStringLiteral("localhost");
    s.porta = finto.Porta();
    s.fileCA = TServerSmtpFinto::FileCA();
    s.timeoutSecondi = 10;
    return s;
}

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

bool ScriviFile(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size();
}

// Every line of the data ends in CR LF, and no CR or LF stands alone.
bool SoloCrLf(const QByteArray &dati)
{
    for (int i = 0; i < dati.size(); ++i) {
        if (dati[i] == '\r' && (i + 1 >= dati.size() || dati[i + 1] != '\n'))
            return false;
        if (dati[i] == '\n' && (i == 0 || dati[i - 1] != '\r'))
            return false;
    }
    return true;
}

} // namespace

TEST(PostaSmtp, TestoSempliceInChiaro)
{
    TServerSmtpFinto finto;
    MessaggioPosta m = Messaggio();
    m.cc = QStringList{QStringLiteral(" anna@cliente.it "), QString()};
    m.ccn = QStringList{QStringLiteral("archivio@esempio.it")};
    m.rispondiA = QStringLiteral("risposte@esempio.it");
    const EsitoPosta e = InviaPosta(Server(finto), m);
    ASSERT_TRUE(e.inviato) << e.errore.toStdString();
    EXPECT_TRUE(e.errore.isEmpty());

    const auto arrivati = finto.Messaggi();
    ASSERT_EQ(arrivati.size(), 1);
    const auto &r = arrivati[0];
    EXPECT_EQ(r.Mittente, "crm@esempio.it");
    EXPECT_EQ(r.Destinatari,
              (QList<QByteArray>{"mario.rossi@cliente.it", "anna@cliente.it", "archivio@esempio.it"}));
    EXPECT_FALSE(r.Tls);
    EXPECT_TRUE(r.Utente.isEmpty());
    // Blind copies travel in the envelope only.
    EXPECT_FALSE(r.Dati.contains("archivio@esempio.it"));
    EXPECT_TRUE(SoloCrLf(r.Dati));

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
    EXPECT_EQ(letto.Struttura, QStringLiteral("multipart/mixed[text/plain]"));
    const TParteMime testo = letto.Parte("text/plain");
    EXPECT_EQ(testo.Charset, "UTF-8");
    EXPECT_EQ(testo.Contenuto, "Buongiorno,\r\nin allegato l'offerta.");
}
// The HTML body with its pictures travels as one related whole, the pictures inline with the ids the
// body's "cid:" refers to; attachments follow by their file name alone, accents included.
TEST(PostaSmtp, HtmlConImmaginiEAllegati)
{
    QTemporaryDir dir;
    const QByteArray png("\x89PNG\r\n\x1a\n\0\0binario", 18), jpg("\xff\xd8\xff\xe0 jpeg \r\n.", 14);
    ASSERT_TRUE(ScriviFile(dir.filePath("logo.png"), png));
    ASSERT_TRUE(ScriviFile(dir.filePath("sfondo.JPG"), jpg));
    ASSERT_TRUE(ScriviFile(dir.filePath("offerta città.pdf"), "%PDF-1.4"));
    TServerSmtpFinto finto;
    MessaggioPosta m = Messaggio();
    m.html = QStringLiteral(
        "<html><body background=\"cid:sfondo.JPG\"><img src=\"cid:logo.png\">Città</body></html>");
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
    ASSERT_EQ(letto.Parti.size(), 4);
    EXPECT_EQ(letto.Parti[0].Contenuto, m.html.toUtf8());
    EXPECT_EQ(letto.Parti[0].Charset, "UTF-8");
    EXPECT_EQ(letto.Parti[1].ContentId, QStringLiteral("logo.png"));
    EXPECT_EQ(letto.Parti[1].Disposizione, "inline");
    EXPECT_EQ(letto.Parti[1].Contenuto, png);
    EXPECT_EQ(letto.Parti[2].ContentId, QStringLiteral("sfondo.JPG"));
    EXPECT_EQ(letto.Parti[2].Contenuto, jpg);
    EXPECT_EQ(letto.Parti[3].Disposizione, "attachment");
    EXPECT_EQ(letto.Parti[3].NomeFile, QStringLiteral("offerta città.pdf"));
    EXPECT_EQ(letto.Parti[3].Contenuto, "%PDF-1.4");
    // No path of this machine travels with the message.
    EXPECT_FALSE(finto.Messaggi()[0].Dati.contains(dir.path().toUtf8()));
    EXPECT_TRUE(letto.Parte("text/plain").Tipo.isEmpty());
}
