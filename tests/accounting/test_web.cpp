// The web shops' e-mail through the tests' SMTP server: the shop's settings, the sender's address
// and security, recipients, subject and attachments, and every failure in MessaggioErr.
#include "accounting/web/dmie_bas.h"

#include "context/config/config_ditta.h"
#include "data/connection.h"
#include "data/script_sql.h"
#include "data/utente_corrente.h"
#include "server_smtp_finto.h"
#include "ui_scriptata.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// Members are destroyed in reverse order, so Modulo and Config go before the Db they were given,
// and Db before the folder that holds its file. Keep this order when adding members.
struct NegozioWeb : ::testing::Test {
    UiScriptata Ui;
    TServerSmtpFinto Server;
    QTemporaryDir Dir;
    TXDatabase Db;
    std::unique_ptr<TXKP7Config> Config;
    TDMIEBAS Modulo;

    NegozioWeb()
    {
        const QString file = Dir.filePath(QStringLiteral("d.db"));
        CreaDatabaseSQLite(file, QStringLiteral("CREATE TABLE Configurazioni (Modulo VARCHAR(4) NOT NULL, NumConfig "
                                                "VARCHAR(2) NOT NULL, Opzioni TEXT, PRIMARY KEY (Modulo, NumConfig));"));
        Db.SetDatabaseName(QStringLiteral("DittaNegozio"));
        Db.SetTipoDataBase(tdbSQLite);
        Db.Params().SetValues(QStringLiteral("Database"), file);
        Db.Open();
        Modulo.SetDatabase(&Db);
        UtenteCorrente().Nome = QStringLiteral("Mario Rossi");
        // Comes last because it runs scripts on the open database and needs the port of the
        // running Server.
        Impostazioni("EB2B", 1, QStringLiteral("negozio@ditta.it"));
    }
    ~NegozioWeb() override
    {
        // ConfigDitta is a global pointer and Config is destroyed after this body. It is cleared
        // only if it still points to this fixture's object.
        if (ConfigDitta == Config.get())
            ConfigDitta = nullptr;
        DefaultUtente().Clear();
        UtenteCorrente() = TUtenteCorrente();
    }
    // Leaves exactly one shop configured: every row is deleted before the new one goes in. So
    // after Impostazioni("EB2C", ...) the EB2B shop has no settings.
    void Impostazioni(const char *modulo, int tipo, const QString &indirizzo)
    {
        EseguiScriptSQL(Db, QStringLiteral("DELETE FROM Configurazioni"));
        const QString opzioni = QStringLiteral("FlTipoInvioEMail=%1\r\nSMTPHost=127.0.0.1\r\nSMTPPort=%2\r\nIndirizzoEmail=%3")
                                    .arg(tipo)
                                    .arg(Server.Porta())
                                    .arg(indirizzo);
        // The two-argument arg() fills both places in one pass, so a percent sign inside the
        // options would not be taken for a placeholder.
        EseguiScriptSQL(Db, QStringLiteral("INSERT INTO Configurazioni VALUES ('%1', '01', '%2')")
                                .arg(QLatin1String(modulo), opzioni));
        // A new object is built so that the row just written is what gets read. The assignment
        // destroys the previous one, so ConfigDitta has to be pointed at the new object straight
        // after.
        Config = std::make_unique<TXKP7Config>(&Db);
        ConfigDitta = Config.get();
    }
    TEBASDatiInvio Dati(const char *modulo = "EB2B")
    {
        TEBASDatiInvio d;
        d.ModuloEC = QLatin1String(modulo);
        // The blank entry and the final semicolon are deliberate: the server must receive only the
        // two real addresses.
        d.IndirizzoA = QStringLiteral("cliente@a.it; ;secondo@a.it;");
        // Carriage return and line feed each become one space, and the ends are trimmed, so the
        // expected subject has two spaces between "12" and "confermato".
        d.Oggetto = QStringLiteral("\tOrdine n. 12\r\nconfermato ");
        d.Messaggio = QStringLiteral("Grazie per l'ordine.");
        return d;
    }
};
} // namespace

TEST_F(NegozioWeb, InviatoConLeImpostazioniDelNegozio)
{
    // The shop is given in lower case while its row says EB2B, so the lookup has to ignore case.
    TEBASDatiInvio d = Dati("eb2b");
    d.IndirizzoCC = QStringLiteral("copia@a.it;");
    const QString allegato = Dir.filePath(QStringLiteral("ordine.txt"));
    {
        // The inner block closes the file, and so flushes it, before the message is prepared.
        QFile f(allegato);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ordine");
    }
    // The attachment list may also end with a semicolon, as the address lists do.
    d.Allegato = allegato + QLatin1Char(';');
    ASSERT_TRUE(Modulo.EBAS_PreparaInvioEMail(d)) << d.MessaggioErr.toStdString();
    EXPECT_EQ(d.MessaggioErr, QString());
    ASSERT_EQ(Server.Messaggi().size(), 1);
    const TServerSmtpFinto::TMessaggio m = Server.Messaggi()[0];
    EXPECT_EQ(m.Mittente, QByteArray("negozio@ditta.it"));
    // The copy address is a recipient like the others for the server, and follows the main ones.
    EXPECT_EQ(m.Destinatari, (QList<QByteArray>{"cliente@a.it", "secondo@a.it", "copia@a.it"}));
    EXPECT_FALSE(m.Tls);
    // The subject on one line, trimmed; the sender's name is the user's; no read receipt.
    EXPECT_TRUE(m.Dati.contains("Subject: Ordine n. 12  confermato\r\n")) << m.Dati.left(600).constData();
    EXPECT_TRUE(m.Dati.contains("Mario Rossi")) << m.Dati.left(600).constData();
    EXPECT_FALSE(m.Dati.contains("Disposition-Notification-To"));
    EXPECT_TRUE(m.Dati.contains("ordine.txt"));
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

TEST_F(NegozioWeb, IndirizzoDellUtenteEAltroNegozio)
{
    // The consumer shop's settings, the Outlook kind sending by SMTP, and the user's own address
    // over the shop's.
    Impostazioni("EB2C", 2, QStringLiteral("b2c@ditta.it"));
    DefaultUtente().SetValues(QStringLiteral("INDIRIZZOEMAIL"), QStringLiteral("mario@ditta.it"));
    TEBASDatiInvio d = Dati("EB2C");
    ASSERT_TRUE(Modulo.EBAS_PreparaInvioEMail(d)) << d.MessaggioErr.toStdString();
    ASSERT_EQ(Server.Messaggi().size(), 1);
    EXPECT_EQ(Server.Messaggi()[0].Mittente, QByteArray("mario@ditta.it"));
    // The business shop has no settings here: its kind is 0, the desktop's mail program, not
    // tried; an unknown shop names kind -1.
    d = Dati("");
    EXPECT_FALSE(Modulo.EBAS_PreparaInvioEMail(d));
    EXPECT_EQ(d.MessaggioErr, QStringLiteral("Tipo servizio email [-1] non gestito!"));
    d = Dati("EB2X");
    EXPECT_FALSE(Modulo.EBAS_PreparaInvioEMail(d));
    EXPECT_EQ(d.MessaggioErr, QStringLiteral("Tipo servizio email [-1] non gestito!"));
    // Here the shop is known and its kind is not supported, so the message carries the stored
    // number, 7.
    Impostazioni("EB2B", 7, QStringLiteral("a@b.it"));
    d = Dati();
    EXPECT_FALSE(Modulo.EBAS_PreparaInvioEMail(d));
    EXPECT_EQ(d.MessaggioErr, QStringLiteral("Tipo servizio email [7] non gestito!"));
    // Still the one message sent at the start: none of the three refusals reached the server.
    EXPECT_EQ(Server.Messaggi().size(), 1);
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}

TEST_F(NegozioWeb, SicurezzaDopoIlMittente)
{
    // What follows the colon must be a single known word. An unknown word, nothing at all, extra
    // text after "ssl" and a second suffix are all refused.
    struct {
        const char *impostazione;
        bool valida;
    } casi[] = {{"a@b.it:STARTTLS", false}, {"a@b.it:", false}, {"a@b.it: ssl x", false}, {"a@b.it:TLS:SSL", false}};
    for (const auto &c : casi) {
        Impostazioni("EB2B", 1, QLatin1String(c.impostazione));
        TEBASDatiInvio d = Dati();
        EXPECT_FALSE(Modulo.EBAS_PreparaInvioEMail(d));
        // The message repeats the setting whole, suffix included, and not just the address part.
        EXPECT_EQ(d.MessaggioErr, QStringLiteral("Indirizzo mittente non valido [%1]!").arg(QLatin1String(c.impostazione)));
    }
    // The sender is checked before the server is contacted, so four refusals leave no connection.
    EXPECT_EQ(Server.Connessioni(), 0);
    // " tls " in any case: the connection asks for TLS, the address without the suffix.
    TServerSmtpFinto::TConfigurazione cfg;
    cfg.StartTls = true;
    // A second server, because the fixture's own runs with the default configuration and this one
    // has to offer STARTTLS.
    TServerSmtpFinto tls(cfg);
    Impostazioni("EB2B", 1, QStringLiteral("a@b.it: tls "));
    // Impostazioni always writes the port of the fixture's Server, so it is replaced in the stored
    // options. Config is then rebuilt, since the one made by Impostazioni was created before the
    // change.
    EseguiScriptSQL(Db, QStringLiteral("UPDATE Configurazioni SET Opzioni = replace(Opzioni, '%1', '%2')")
                            .arg(Server.Porta())
                            .arg(tls.Porta()));
    Config = std::make_unique<TXKP7Config>(&Db);
    ConfigDitta = Config.get();
    TEBASDatiInvio d = Dati();
    Modulo.EBAS_PreparaInvioEMail(d);
    EXPECT_TRUE(tls.Comandi().contains(QStringLiteral("STARTTLS"))) << tls.Comandi().join(QLatin1Char('|')).toStdString();
    // The test server's certificate is not one the system trusts: the sending fails after STARTTLS.
    EXPECT_TRUE(d.MessaggioErr.startsWith(QStringLiteral("Errore in invio email: "))) << d.MessaggioErr.toStdString();
    EXPECT_TRUE(tls.Messaggi().isEmpty());
    // The settings reader trims the final blank but keeps the suffix in FromAddressSMTP;
    // separating the address from the security word is left to the sending.
    EXPECT_EQ(LeggiConfigEmailEC(QStringLiteral("eb2b")).FromAddressSMTP, QStringLiteral("a@b.it: tls"));
}

TEST_F(NegozioWeb, RifiutoDelServerInMessaggioErr)
{
    TServerSmtpFinto::TConfigurazione cfg;
    // Both addresses that Dati() supplies are refused and there is no copy address, so no
    // recipient is left and the whole sending fails.
    cfg.DestinatariRifiutati = {QStringLiteral("cliente@a.it"), QStringLiteral("secondo@a.it")};
    TServerSmtpFinto rifiuta(cfg);
    Impostazioni("EB2B", 1, QStringLiteral("negozio@ditta.it"));
    // Same redirection as in the security test: the stored port is changed and Config rebuilt so
    // that the sending goes to this server.
    EseguiScriptSQL(Db, QStringLiteral("UPDATE Configurazioni SET Opzioni = replace(Opzioni, '%1', '%2')")
                            .arg(Server.Porta())
                            .arg(rifiuta.Porta()));
    Config = std::make_unique<TXKP7Config>(&Db);
    ConfigDitta = Config.get();
    TEBASDatiInvio d = Dati();
    EXPECT_FALSE(Modulo.EBAS_PreparaInvioEMail(d));
    EXPECT_TRUE(d.MessaggioErr.startsWith(QStringLiteral("Errore in invio email: "))) << d.MessaggioErr.toStdString();
    // Some reason must follow the prefix, but its wording is not fixed here. The failure is
    // reported in MessaggioErr alone, with no message box.
    EXPECT_GT(d.MessaggioErr.size(), QStringLiteral("Errore in invio email: ").size());
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
}
