// The senders of a report's e-mail: made from the user's settings, sent by SMTP to the loopback
// double (read back by an independent MIME parser) or handed to the desktop's mail program through a
// recording stand-in for xdg-email.

#include "reports/printing/crea_sender.h"

#include "base/errori.h"
#include "messaggio_mime.h"
#include "server_smtp_finto.h"
#include "ui/email_config.h"
#include "ui_scriptata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Base settings shared by the SMTP tests: the security kind and the login stay at their defaults,
// and each test adds what it needs. The port is read from a double already running, so the double
// has to exist before the settings are built.
TXMessageEmailMapiConfigFactory ConfigSmtp(const TServerSmtpFinto &finto)
{
    TXMessageEmailMapiConfigFactory c;
    c.EmailType = etSmtp;
    c.Host = QStringLiteral("localhost");
    c.Port = finto.Porta();
    c.NomeMittente = QStringLiteral("Ufficio vendite");
    c.EMailMittente = QStringLiteral("vendite@ditta.it");
    return c;
}

// Returns true only when the file opens and all the bytes are accepted. An existing file is
// truncated, and the file is closed when f goes out of scope, so callers can read or run it as
// soon as this returns.
bool ScriviFile(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size();
}

} // namespace

TEST(MittentiEmail, SenderKindAndListsFollowTheSettings)
{
    struct Caso {
        int tipo;
        bool mapi, ole;
    };
    // Kinds 0 and 1 select the MAPI and the OLE sender, and 2 selects neither of them. The values
    // 5 and -1 stand for settings outside the known range: they fall back to the MAPI sender
    // instead of giving a null pointer.
    for (const Caso &c : {Caso{0, true, false}, Caso{1, false, true}, Caso{2, false, false}, Caso{5, true, false},
                          Caso{-1, true, false}}) {
        SCOPED_TRACE(c.tipo);
        TXMessageEmailMapiConfigFactory config;
        // The cast from int lets the loop pass values that the settings may hold although no
        // enumerator is expected for them.
        config.EmailType = TXMessageEmailType(c.tipo);
        // Blanks and an empty part between two ";" add nothing of their own.
        config.EmailCCN = QStringLiteral("uno@ditta.it;; due@ditta.it ;");
        config.EmailCC = QStringLiteral(" copia@ditta.it");
        const auto s = TXMessageEmailMapiSenderFactory::CreateSender(config);
        ASSERT_TRUE(s);
        EXPECT_EQ(dynamic_cast<TXMessageEmailMapiSender *>(s.get()) != nullptr, c.mapi);
        EXPECT_EQ(dynamic_cast<TXMessageEmailOleSender *>(s.get()) != nullptr, c.ole);
        ASSERT_EQ(s->CCN().Count(), 2);
        EXPECT_EQ(s->CCN().Items(0), QStringLiteral("uno@ditta.it"));
        EXPECT_EQ(s->CCN().Items(1), QStringLiteral("due@ditta.it"));
        ASSERT_EQ(s->CC().Count(), 1);
        EXPECT_EQ(s->CC().Items(0), QStringLiteral("copia@ditta.it"));
        // The settings only supply copies and blind copies; the main recipients are left for the
        // caller to add.
        EXPECT_EQ(s->A().Count(), 0);
    }
    // An SMTP sender gets the settings' server; untouched settings mean port 25 and no security.
    TXMessageEmailMapiConfigFactory config;
    config.EmailType = etSmtp;
    config.Host = QStringLiteral("smtp.ditta.it");
    config.UserId = QStringLiteral("vendite");
    config.Password = QStringLiteral("segreta");
    const auto s = TXMessageEmailMapiSenderFactory::CreateSender(config);
    // The cast only looks at the object: s keeps the ownership, so smtp is valid no longer than s.
    auto *smtp = dynamic_cast<TXMessageEmailSmtpSender *>(s.get());
    ASSERT_TRUE(smtp);
    EXPECT_EQ(smtp->Configurazione().Host(), QStringLiteral("smtp.ditta.it"));
    EXPECT_EQ(smtp->Configurazione().Port(), 25);
    EXPECT_EQ(smtp->Configurazione().TipoSicurezza(), tsNessuna);
    EXPECT_EQ(smtp->Configurazione().UserId(), QStringLiteral("vendite"));
    EXPECT_EQ(smtp->Configurazione().Password(), QStringLiteral("segreta"));
    // Empty settings must give empty lists, not a list holding one empty address.
    EXPECT_TRUE(s->CC().Count() == 0 && s->CCN().Count() == 0);
}

// A caller object built without its interface must throw EXError at the first use instead of
// dereferencing nothing. For the string list the message is checked too, since it names the
// interface that was not assigned.
TEST(MittentiEmail, ListWithoutItsListIsRefusedByName)
{
    TXStringListCaller vuota;
    try {
        vuota.Add(QStringLiteral("a@b.it"));
        // Reached only when Add does not throw; without it a missing exception would let the test
        // pass.
        FAIL();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Interfaccia IXStringList non assegnata"));
    }
    TXMessageSmtpConfigCaller config;
    EXPECT_THROW(config.Host(), EXError);
}

// What the server receives: every recipient in the envelope, the blind copies in no header, the
// attachment under the name after "|", the receipt asked of the sender.
TEST(MittentiEmail, SmtpDeliversEnvelopeHeadersAttachmentAndReceipt)
{
    QTemporaryDir dir;
    // The name on disk shares nothing with the name to show, so the last check can tell whether
    // the local name leaked into the message.
    const QString pdf = dir.filePath(QStringLiteral("kp7_4711.tmp"));
    ASSERT_TRUE(ScriviFile(pdf, "%PDF-1.4 prova"));
    TServerSmtpFinto finto;
    auto config = ConfigSmtp(finto);
    // The blind copy comes in through the settings, while the other recipients are added to the
    // sender directly; both routes have to end in the same envelope.
    config.EmailCCN = QStringLiteral("archivio@ditta.it");
    const auto s = TXMessageEmailMapiSenderFactory::CreateSender(config);
    // The middle piece is a single blank and is skipped, so two recipients are added.
    s->A().AddStrings(QStringLiteral("mario@cliente.it; ;anna@cliente.it"), QLatin1Char(';'));
    s->CC().Add(QStringLiteral("ufficio@cliente.it"));
    // The "è" is not ASCII, so the subject has to be encoded for the header and come back
    // unchanged from the parser.
    s->SetOggetto(QStringLiteral("Fattura n. 12 (è pronta)"));
    s->SetMessaggio(QStringLiteral("In allegato la fattura."));
    // The part before "|" is the file to read, the part after it the name the recipient sees.
    s->Allegati().Add(pdf + QStringLiteral("|Fattura 12.pdf"));
    s->SetConfermaLettura(true);
    // Collects what InviaEmail would show to the user; after a successful sending it has to stay
    // empty.
    UiScriptata ui;
    ASSERT_TRUE(InviaEmail(*s)) << s->LastError().toStdString();
    EXPECT_TRUE(ui.Messaggi.isEmpty());

    // A fatal check, because the next line takes the first element.
    ASSERT_EQ(finto.Messaggi().size(), 1);
    const auto arrivato = finto.Messaggi()[0];
    EXPECT_EQ(arrivato.Mittente, QByteArray("vendite@ditta.it"));
    // The envelope lists the recipients in the order A, CC, CCN, and it is the one place where the
    // blind copy appears.
    EXPECT_EQ(arrivato.Destinatari, (QList<QByteArray>{"mario@cliente.it", "anna@cliente.it", "ufficio@cliente.it",
                                                        "archivio@ditta.it"}));
    // Searches the raw bytes before any parsing, so an address in an unexpected header or in the
    // body is noticed as well.
    EXPECT_FALSE(arrivato.Dati.contains("archivio@ditta.it"));
    const TMessaggioMime letto = LeggiMessaggioMime(arrivato.Dati);
    ASSERT_TRUE(letto.Letto);
    EXPECT_EQ(letto.Oggetto, QStringLiteral("Fattura n. 12 (è pronta)"));
    EXPECT_EQ(letto.A, QStringLiteral("mario@cliente.it, anna@cliente.it"));
    EXPECT_EQ(letto.Cc, QStringLiteral("ufficio@cliente.it"));
    EXPECT_EQ(letto.Ccn, QString());
    EXPECT_EQ(letto.ConfermaLettura, QStringLiteral("Ufficio vendite <vendite@ditta.it>"));
    // The part is looked up by content type: it has to be declared as PDF although the file on
    // disk ends in ".tmp".
    const TParteMime allegato = letto.Parte("application/pdf");
    EXPECT_EQ(allegato.NomeFile, QStringLiteral("Fattura 12.pdf"));
    EXPECT_EQ(allegato.Contenuto, QByteArray("%PDF-1.4 prova"));
    EXPECT_FALSE(arrivato.Dati.contains("kp7_4711"));
}

// Security: TLS required where the server offers none sends nothing and tells why; no security still
// takes STARTTLS when offered, so the login never travels in clear there; the password stays out of
// every error.
TEST(MittentiEmail, SmtpSecurityKinds)
{
    {
        // This double offers a login but no STARTTLS, so a client that went on without encryption
        // would have a chance to send the credentials.
        TServerSmtpFinto::TConfigurazione chiaro;
        chiaro.Auth = true;
        chiaro.Utente = QStringLiteral("vendite");
        chiaro.Password = QStringLiteral("S3greta!");
        TServerSmtpFinto finto(chiaro);
        auto config = ConfigSmtp(finto);
        config.TipoSicurezza = tsTLS;
        config.UserId = QStringLiteral("vendite");
        config.Password = QStringLiteral("S3greta!");
        const auto s = TXMessageEmailMapiSenderFactory::CreateSender(config);
        s->A().Add(QStringLiteral("mario@cliente.it"));
        UiScriptata ui;
        EXPECT_FALSE(InviaEmail(*s));
        EXPECT_TRUE(finto.Messaggi().isEmpty());
        // Joining the commands lets one search cover the whole session: the sender has to stop
        // before the login, not merely before the message.
        EXPECT_FALSE(finto.Comandi().join(QLatin1Char(' ')).contains(QStringLiteral("AUTH")));
        ASSERT_EQ(ui.Messaggi.size(), 1);
        // InviaEmail puts "Errore durante l'invio della email: " in front of the sender's own
        // error; the host name in the text is the one set by ConfigSmtp.
        EXPECT_EQ(ui.Messaggi[0].testo, QStringLiteral("Errore durante l'invio della email: Il server di posta "
                                                        "localhost non offre la connessione protetta (STARTTLS) "
                                                        "richiesta"));
        EXPECT_EQ(ui.Messaggi[0].tipo, TTipoMessaggio::Avviso);
    }
    {
        // The security kind is left at its default here, so the encrypted session checked below
        // comes from the server's offer alone.
        TServerSmtpFinto::TConfigurazione tls;
        tls.StartTls = tls.Auth = true;
        tls.Utente = QStringLiteral("vendite");
        tls.Password = QStringLiteral("S3greta!");
        TServerSmtpFinto finto(tls);
        auto config = ConfigSmtp(finto);
        config.UserId = QStringLiteral("vendite");
        config.Password = QStringLiteral("S3greta!");
        const auto s = TXMessageEmailMapiSenderFactory::CreateSender(config);
        auto *smtp = dynamic_cast<TXMessageEmailSmtpSender *>(s.get());
        ASSERT_TRUE(smtp);
        // The double's certificate is verified against its own authority, which has to be set
        // before Send because the handshake happens there.
        smtp->Configurazione().SetFileCA(TServerSmtpFinto::FileCA());
        s->A().Add(QStringLiteral("mario@cliente.it"));
        ASSERT_TRUE(s->Send()) << s->LastError().toStdString();
        ASSERT_EQ(finto.Messaggi().size(), 1);
        EXPECT_TRUE(finto.Messaggi()[0].Tls);
        EXPECT_EQ(finto.Messaggi()[0].Utente, QStringLiteral("vendite"));
    }
    {
        // Implicit TLS: encrypted from the greeting on; against a plain server it sends nothing.
        TServerSmtpFinto::TConfigurazione implicito;
        implicito.TlsImplicito = true;
        // The second double keeps the default configuration and speaks plain SMTP, so the same
        // settings are tried once with a matching server and once with a wrong one.
        TServerSmtpFinto finto(implicito), chiaro;
        for (TServerSmtpFinto *server : {&finto, &chiaro}) {
            auto config = ConfigSmtp(*server);
            config.TipoSicurezza = tsSSL;
            const auto s = TXMessageEmailMapiSenderFactory::CreateSender(config);
            // A cast to a reference throws on a wrong type, so no null check is needed here.
            dynamic_cast<TXMessageEmailSmtpSender &>(*s).Configurazione().SetFileCA(TServerSmtpFinto::FileCA());
            s->A().Add(QStringLiteral("mario@cliente.it"));
            const bool inviato = s->Send();
            // Only the implicit TLS double may receive the message: one message for finto, none
            // for chiaro.
            EXPECT_EQ(inviato, server == &finto) << s->LastError().toStdString();
            EXPECT_EQ(server->Messaggi().size(), server == &finto ? 1 : 0);
        }
        ASSERT_EQ(finto.Messaggi().size(), 1);
        EXPECT_TRUE(finto.Messaggi()[0].Tls);
    }
    {
        TServerSmtpFinto::TConfigurazione ripete;
        // The login is mandatory and the accepted user and password differ from the ones the
        // client sends, so Send has to fail during authentication.
        ripete.Auth = ripete.AuthObbligatoria = ripete.RipeteCredenziali = true;
        ripete.Utente = QStringLiteral("altro");
        ripete.Password = QStringLiteral("altra");
        TServerSmtpFinto finto(ripete);
        auto config = ConfigSmtp(finto);
        config.UserId = QStringLiteral("vendite");
        config.Password = QStringLiteral("S3greta!");
        const auto s = TXMessageEmailMapiSenderFactory::CreateSender(config);
        s->A().Add(QStringLiteral("mario@cliente.it"));
        EXPECT_FALSE(s->Send());
        // Checked first because an empty error would satisfy the next check without proving
        // anything.
        EXPECT_FALSE(s->LastError().isEmpty());
        EXPECT_FALSE(s->LastError().contains(QStringLiteral("S3greta!"))) << s->LastError().toStdString();
    }
}

// The desktop's mail program: a stand-in named xdg-email first on the path records its arguments and
// answers with the status it is told.
class XdgEmailFinto : public ::testing::Test
{
  protected:
    // Prepares the script before changing PATH, and saves the old PATH first so that TearDown can
    // put it back.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Only the path is chosen here. The script creates the file when it writes its first
        // argument, so a missing file means that no argument was recorded.
        registro = dir.filePath(QStringLiteral("argomenti.txt"));
        const QString script = dir.filePath(QStringLiteral("xdg-email"));
        // Each argument is appended on a line of its own, so one containing a newline takes two
        // lines. A non-empty KP7_XDG_ERRORE goes to standard error, and the exit status is
        // KP7_XDG_USCITA, or 0 when that is unset.
        ASSERT_TRUE(ScriviFile(script, "#!/bin/sh\n"
                                       "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$KP7_XDG_REGISTRO\"; done\n"
                                       "[ -n \"$KP7_XDG_ERRORE\" ] && echo \"$KP7_XDG_ERRORE\" >&2\n"
                                       "exit ${KP7_XDG_USCITA:-0}\n"));
        // Without the execute permission the script could not be started as a program.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        vecchioPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(dir.path()) + ':' + vecchioPath);
        qputenv("KP7_XDG_REGISTRO", QFile::encodeName(registro));
        // Values inherited from the surrounding environment would change the script's answer.
        qunsetenv("KP7_XDG_USCITA");
        qunsetenv("KP7_XDG_ERRORE");
    }
    // The environment belongs to the whole process, so what is left here would reach the tests
    // that run afterwards.
    void TearDown() override
    {
        qputenv("PATH", vecchioPath);
        qunsetenv("KP7_XDG_REGISTRO");
        qunsetenv("KP7_XDG_USCITA");
        qunsetenv("KP7_XDG_ERRORE");
    }
    // Gives the recorded lines in order, or an empty list when nothing was recorded. Empty lines
    // are dropped, so an empty argument would not show up here.
    QStringList Argomenti() const
    {
        QFile f(registro);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Builds a complete message with the default kind of e-mail, which is the one handed to
    // xdg-email. The tests add attachments or further recipients to it.
    std::unique_ptr<TXCustomMessageEmailSender> Mittente()
    {
        TXMessageEmailMapiConfigFactory config;
        config.EmailCCN = QStringLiteral("archivio@ditta.it");
        auto s = TXMessageEmailMapiSenderFactory::CreateSender(config);
        s->A().AddStrings(QStringLiteral("mario@cliente.it;anna@cliente.it"), QLatin1Char(';'));
        s->CC().Add(QStringLiteral("ufficio@cliente.it"));
        // The "-n 5" inside the subject looks like an option; it has to arrive as part of a single
        // argument.
        s->SetOggetto(QStringLiteral("Offerta -n 5"));
        s->SetMessaggio(QStringLiteral("Buongiorno,\nin allegato."));
        return s;
    }

    QTemporaryDir dir;
    QString registro;
    QByteArray vecchioPath;
};

TEST_F(XdgEmailFinto, MessageReachesTheMailProgramAsArguments)
{
    const QString pdf = dir.filePath(QStringLiteral("offerta.tmp"));
    ASSERT_TRUE(ScriviFile(pdf, "%PDF"));
    auto s = Mittente();
    s->Allegati().Add(pdf + QStringLiteral("|Offerta.pdf"));
    const QString listino = dir.filePath(QStringLiteral("listino.pdf"));
    ASSERT_TRUE(ScriviFile(listino, "%PDF listino"));
    // Without a "|" there is no name to show, so the file is expected to be passed under its own
    // path.
    s->Allegati().Add(listino);
    UiScriptata ui;
    ASSERT_TRUE(InviaEmail(*s)) << s->LastError().toStdString();
    const QStringList argomenti = Argomenti();
    // The file with a name to show goes as a copy under that name, which outlives the caller's file:
    // the mail program reads it after xdg-email has returned.
    const QString copia = argomenti.value(argomenti.indexOf(QStringLiteral("--attach")) + 1);
    EXPECT_EQ(QFileInfo(copia).fileName(), QStringLiteral("Offerta.pdf"));
    EXPECT_NE(QFileInfo(copia).path(), dir.path());
    // Deleting the caller's file before opening the copy proves that the copy has its own content
    // and is not a link by name.
    ASSERT_TRUE(QFile::remove(pdf));
    QFile f(copia);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("%PDF"));
    // The options come first and the main recipients last, without an option of their own. The
    // body fills two entries because the script writes its newline as it is.
    EXPECT_EQ(argomenti, (QStringList{QStringLiteral("--utf8"), QStringLiteral("--cc"),
                                      QStringLiteral("ufficio@cliente.it"), QStringLiteral("--bcc"),
                                      QStringLiteral("archivio@ditta.it"), QStringLiteral("--subject"),
                                      QStringLiteral("Offerta -n 5"), QStringLiteral("--body"),
                                      QStringLiteral("Buongiorno,"), QStringLiteral("in allegato."),
                                      QStringLiteral("--attach"), copia, QStringLiteral("--attach"), listino,
                                      QStringLiteral("mario@cliente.it"), QStringLiteral("anna@cliente.it")}));
    EXPECT_TRUE(ui.Messaggi.isEmpty());
    // The sender leaves the copy in place for the mail program, so the test has to remove its
    // folder.
    QDir(QFileInfo(copia).path()).removeRecursively();
}

TEST_F(XdgEmailFinto, FailuresAreToldAndDangerousRecipientsNeverReachTheProgram)
{
    // Status 3 is the one reported as "nessun programma di posta disponibile", with the script's
    // error output added in parentheses.
    qputenv("KP7_XDG_USCITA", "3");
    qputenv("KP7_XDG_ERRORE", "no method available for opening 'mailto:'");
    auto s = Mittente();
    UiScriptata ui;
    EXPECT_FALSE(InviaEmail(*s));
    ASSERT_EQ(ui.Messaggi.size(), 1);
    EXPECT_EQ(ui.Messaggi[0].testo, QStringLiteral("Errore durante l'invio della email: xdg-email: nessun programma di "
                                                   "posta disponibile (no method available for opening 'mailto:')"));
    qunsetenv("KP7_XDG_USCITA");
    qunsetenv("KP7_XDG_ERRORE");

    struct Caso {
        const char *a, *allegato, *errore;
    };
    // An address starting with "--" would be read as an option, and a "?" would start the
    // parameters of a mailto address. The third case has a good address and an attachment that
    // does not exist.
    for (const Caso &c : {Caso{"--attach=/etc/passwd", nullptr, "Indirizzo email non valido: \"--attach=/etc/passwd\""},
                          Caso{"a@b.it?attach=/etc/passwd", nullptr,
                               "Indirizzo email non valido: \"a@b.it?attach=/etc/passwd\""},
                          Caso{"ok@b.it", "/non/esiste.pdf|X.pdf", "Allegato /non/esiste.pdf non trovato!"}}) {
        SCOPED_TRACE(c.a);
        // Removes the record of an earlier run, so that a file found after Send belongs to this
        // case.
        QFile::remove(registro);
        // The new sender already holds two good recipients: a single bad address or attachment
        // refuses the whole message.
        auto m = Mittente();
        m->A().Add(QString::fromLatin1(c.a));
        if (c.allegato)
            m->Allegati().Add(QString::fromLatin1(c.allegato));
        EXPECT_FALSE(m->Send());
        // Send is called directly, so the error comes without the prefix that InviaEmail adds.
        EXPECT_EQ(m->LastError(), QString::fromUtf8(c.errore));
        EXPECT_FALSE(QFile::exists(registro));
    }
    // No program at all.
    qputenv("PATH", QFile::encodeName(dir.filePath(QStringLiteral("vuota"))));
    // The path now names only a folder that was never created, so the lookup fails; TearDown
    // restores it.
    auto m = Mittente();
    EXPECT_FALSE(m->Send());
    EXPECT_EQ(m->LastError(), QStringLiteral("Programma xdg-email non trovato: installare xdg-utils"));
}
