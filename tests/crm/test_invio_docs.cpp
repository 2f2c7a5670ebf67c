// The CRM's e-mail module on a test company: the sending settings, the placeholders, the HTML
// templates' pictures, the recipients of each kind, the sender chosen and what each sender hands
// the SMTP client, recorded in place of the network.

#include "crm/lists/mail/invio_docs.h"

#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "data/query.h"
#include "data/utente_corrente.h"
#include "ditta_crm.h"
#include "messaggio_mime.h"
#include "server_smtp_finto.h"
#include "ui_scriptata.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// One transmission as a sender handed it over: modulo tells which recorder caught it, server and
// messaggio are the arguments of Trasmetti. Both recorders append to the fixture's single list, so
// its size counts the sends of the two modules together and its order is their order in time.
struct Invio {
    QString modulo;  // "SMTP", "TLS"
    ServerPosta server;
    MessaggioPosta messaggio;
};

// The plain module with its transport and its dialog recorded.
class InvioRegistratoDocs : public TDMIXCOM_InviaDocs {
public:
    // Not owned: the fixture points it at its own list. Trasmetti uses it without a null check, so
    // it must be set before the first send.
    QList<Invio> *Inviati = nullptr;
    // The outcome Trasmetti reports. A send is recorded whatever this value is, so a simulated
    // refusal still leaves an entry; an empty list therefore proves that the module stopped before
    // Trasmetti.
    EsitoPosta Esito{true, QString()};
    int Dialoghi = 0;
    bool Conferma = true;
    // Plays the user's edits in the dialog. It receives the message by reference, so its changes
    // are what the module sends after a confirmation; an empty function leaves the message as it
    // was built.
    std::function<void(MessaggioPosta &)> Modifica;

protected:
    EsitoPosta Trasmetti(const ServerPosta &s, const MessaggioPosta &m) override
    {
        Inviati->append({QStringLiteral("SMTP"), s, m});
        return Esito;
    }
    // The count goes up and Modifica runs before the answer is returned, so both also happen when
    // Conferma is false and the message is then dropped.
    bool ConfermaMessaggio(MessaggioPosta &m) override
    {
        ++Dialoghi;
        if (Modifica)
            Modifica(m);
        return Conferma;
    }
};

// The same recording for the TLS module. Its own label lets a test see which module a send begun
// on Modulo ended in, as MittenteScelto does.
class InvioTLSRegistrato : public TDMIXCOM_InviaDocsSSL {
public:
    QList<Invio> *Inviati = nullptr;
    EsitoPosta Esito{true, QString()};

protected:
    EsitoPosta Trasmetti(const ServerPosta &s, const MessaggioPosta &m) override
    {
        Inviati->append({QStringLiteral("TLS"), s, m});
        return Esito;
    }
};

// Writes the bytes as given, not in text mode, so a CRLF in the data reaches the disk unchanged;
// parent folders are created and an existing file is replaced. ASSERT_TRUE requires a function
// returning void, and on failure it leaves just this helper: the calling test goes on, already
// marked as failed.
void ScriviFile(const QString &percorso, const QByteArray &dati)
{
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dati);
}

// The query behind the placeholders: each selected column becomes one, in capitals and brackets,
// so DsOperatore gives [DSOPERATORE]. :Chiave takes the movement's key. The LEFT JOINs keep the
// movement's row even without a matching customer or operator. Adding or renaming a column here
// changes the list expected by ElencoDeiCampiVariabili.
const char kQuery[] = "SELECT M.KMovimenti, M.IdOperatore, M.IdTesto, M.Descrizione, C.RagioneSociale, U.DsOperatore\r\n"
                      "FROM xcom_Movimenti M\r\n"
                      "LEFT JOIN Clienti C ON C.IdConto = M.IdConto\r\n"
                      "LEFT JOIN xcom_Utenti U ON U.IdOperatore = M.IdOperatore\r\n"
                      "WHERE M.KMovimenti = :Chiave\r\n";

// A company with its own database and custom folder, the CRM module and the two recording senders.
// The settings under test live in global objects, so the constructor resets them and the
// destructor puts them back; a test can change them freely without affecting the next one. Ditta
// is declared first and so destroyed last: the database outlives the modules that use it.
struct InvioDocs : ::testing::Test {
    DittaCRM Ditta{true, QStringLiteral("CREATE TABLE Versione (IdVersione INTEGER PRIMARY KEY, VersionePGM VARCHAR(20));\n"
                                        "INSERT INTO Versione VALUES (0, '50405');")};
    UiScriptata Ui;
    TDMIXCOM Crm;
    InvioRegistratoDocs Modulo;
    InvioTLSRegistrato ModuloTLS;
    QList<Invio> Inviati;
    // Copied while the members are initialised, before the constructor's body overwrites the
    // global user; the destructor writes this copy back.
    TUtenteCorrente Salvato = UtenteCorrente();

    InvioDocs()
    {
        Crm.SetDatabase(&Ditta.Db);
        Modulo.SetModuloCRM(&Crm);
        Modulo.Inviati = &Inviati;
        // The two modules share one list, so a test checks a send in the same place whichever
        // channel was chosen.
        ModuloTLS.Inviati = &Inviati;
        UtenteCorrente().Codice = 1;
        UtenteCorrente().Cartelle.Custom = Ditta.Custom;
        CartellaCustomCRM() = Ditta.Custom;
        XCOM_Parametri() = TXCOM_Parametri();
        EmailFaxConf() = TEmailFaxConf();
        // The module itself gives the path, so the file lands where it will look for it. Tests
        // replace or delete this file to change the available placeholders or to make the query
        // fail.
        ScriviFile(Modulo.FileCampiVariabili(), kQuery);
        // Movement 10 belongs to Bruno, with Carla and Bruno assigned (FlTipo 0) and Anna as a
        // resource (FlTipo 1), who must get nothing. Movement 11 has just Dario, whose parameters
        // are empty, so it yields no address. The customer's name contains a placeholder on
        // purpose: it shows that inserted values are not filled in again. The text AVV adds a
        // placeholder in mixed case and one without a column, which must both stay as written.
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Clienti (IdConto, RagioneSociale) VALUES ('C001', 'Rossi [RAGIONESOCIALE] Srl');
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore, Parametri) VALUES
  (1, 'Anna', 'IndirizzoEmail=anna@ditta.it' || char(13) || char(10) || 'IndirizzoEmailCCN=archivio@ditta.it'),
  (2, 'Bruno', 'IndirizzoEmail=bruno@ditta.it'),
  (3, 'Carla', 'IndirizzoEmail=carla@ditta.it'),
  (4, 'Dario', '');
INSERT INTO xcom_TestiInvio (IdTesto, DsTesto, Oggetto, Corpo) VALUES
  ('AVV', 'Avviso', 'Attività [DESCRIZIONE] per [RAGIONESOCIALE]',
   'Per [DSOPERATORE]: [RagioneSociale] / [RAGIONESOCIALE] / [MANCANTE]'),
  ('CHI', 'Chiusura', 'Chiusa [DESCRIZIONE]', 'Chiusa da [DSOPERATORE]');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, IdConto, IdContoTp, IdOperatore, IdTesto, IdTestoChiusura,
                            Descrizione, FlTipoDestChiusura) VALUES
  (10, 2026, 1, 'C001', 'CL', 2, 'AVV', 'CHI', 'Visita', 3),
  (11, 2026, 2, 'C001', 'CL', 4, 'AVV', 'CHI', 'Telefonata', 0);
INSERT INTO xcom_MovimentiD (KMovimenti, IdOperatore, FlTipo) VALUES (10, 3, 0), (10, 2, 0), (10, 1, 1), (11, 4, 0);
)"));
    }
    ~InvioDocs() override
    {
        UtenteCorrente() = Salvato;
        XCOM_Parametri() = TXCOM_Parametri();
        EmailFaxConf() = TEmailFaxConf();
        CartellaCustomCRM().clear();
    }

    // Replaces a user's whole parameter text, one Name=value per line. Line feeds become CRLF and
    // single quotes are doubled for the SQL literal. Being an UPDATE, it has no effect when the
    // user's row does not exist.
    void Parametri(int utente, const QString &righe)
    {
        QString r = righe;
        r.replace(QLatin1Char('\n'), QStringLiteral("\r\n")).replace(QLatin1Char('\''), QStringLiteral("''"));
        Ditta.Db.ExecuteDirect(QStringLiteral("UPDATE xcom_Utenti SET Parametri = '") + r +
                               QStringLiteral("' WHERE IdOperatore = ") + QString::number(utente));
    }
    // Starts from the module's own defaults, then sets the kind and the movement. In these tests
    // kind 0 is internal mail, 1 mass mail and 2 the closing notice; movement -1 means none.
    TEmailFaxInfo Info(int tipo, int movimento)
    {
        TEmailFaxInfo info;
        Modulo.CreateEmailFaxInfo(info);
        info.FlTipoInvio = tipo;
        info.Kmovimento = movimento;
        return info;
    }
    QString Cartella(const QString &nome) { return QDir(Ditta.Custom).filePath(nome); }
};

} // namespace

// ---------------------------------------------------------------- the settings

TEST_F(InvioDocs, CaricamentoDelleImpostazioni)
{
    // The company's values, to which a user's settings fall back. Each field has its own
    // recognisable value, so a wrong source shows up in the comparison.
    XCOM_Parametri().HostSMTP = QStringLiteral("smtp.ditta.it");
    XCOM_Parametri().PortaSMTP = 25;
    XCOM_Parametri().UserIdSMTP = QStringLiteral("crm");
    XCOM_Parametri().PasswordSMTP = QStringLiteral("segreta");
    XCOM_Parametri().UserDescrSMTP = QStringLiteral("CRM Ditta");
    XCOM_Parametri().IndirizzoEmail = QStringLiteral("crm@ditta.it");
    XCOM_Parametri().IndirizzoEmailCCN = QStringLiteral("copie@ditta.it");
    // One load: the user's lines and the company's receipt flag go in, the rest is what
    // EmailFaxConf must hold afterwards. When esito is false the warning about the SMTP parameters
    // is expected as well.
    struct Caso {
        const char *nome;
        const char *parametri;  // the user's lines; nullptr: no CRM configuration
        int confermaDitta;
        bool esito;
        const char *host;
        int porta;
        const char *nomeMittente;
        const char *indirizzo;
        const char *ccn;
        int interna, massiva, ssl;
        bool conferma;
    };
    // FlSmtpBase=1 takes host and port from the company, 0 from the user, even if empty; name and
    // addresses fall back to the company's when the user gives none. The load fails when a channel
    // needs SMTP and the host is empty: the first case has FlTipoMailInterna 1 and no host, while
    // the third, also without a host, passes because both channels are 2. The receipt is on if
    // either side asks for it: company 0 with user 1, and company 1 with user 0, both give true.
    // The nullptr case deletes the user's row, so it must stay last: Parametri could not fill it
    // again.
    const Caso casi[] = {
        // The user's own port without a value is 0, as the user left it, not the dictionary's 25.
        {"a server of one's own, even empty: incomplete for SMTP", "FlSmtpBase=0\nFlTipoMailInterna=1\nPortaSMTP=", 0, false, "", 0,
         "CRM Ditta", "crm@ditta.it", "copie@ditta.it", 1, 0, 0, false},
        {"the parameters' server, the user's names", "FlSmtpBase=1\nFlTipoMailMassiva=1\nUserDescrSMTP=Anna R.\n"
         "IndirizzoEmail=anna@ditta.it\nIndirizzoEmailCCN=ccn@ditta.it\nFlSmtpSSL=1", 0, true, "smtp.ditta.it", 25,
         "Anna R.", "anna@ditta.it", "ccn@ditta.it", 0, 1, 1, false},
        {"Outlook needs no server", "FlSmtpBase=0\nFlTipoMailInterna=2\nFlTipoMailMassiva=2\nFlConfermaLettura=1", 0, true,
         "", 0, "CRM Ditta", "crm@ditta.it", "copie@ditta.it", 2, 2, 0, true},
        {"the user's own server; the receipt stays on", "FlSmtpBase=0\nHostSMTP=mail.anna.it\nPortaSMTP=587\n"
         "UserIdSMTP=anna\nPasswordSMTP=pw\nFlTipoMailInterna=1\nFlConfermaLettura=0", 1, true, "mail.anna.it", 587,
         "CRM Ditta", "crm@ditta.it", "copie@ditta.it", 1, 0, 0, true},
        {"no configuration after one with Outlook: no channel kept", nullptr, 0, true, "smtp.ditta.it", 25, "CRM Ditta",
         "crm@ditta.it", "copie@ditta.it", 0, 0, 0, false},
    };
    // The previous load chose Outlook and TLS: a user without configuration must not inherit it.
    EmailFaxConf().FlTipoMailInterna = 2;
    // The first case already checks the reset: its lines name neither FlTipoMailMassiva nor
    // FlSmtpSSL, and both must drop from the 2 and 1 set here to 0. The last case does the same
    // for the internal channel and the receipt, which the case before it leaves on.
    EmailFaxConf().FlTipoMailMassiva = 2;
    EmailFaxConf().FlSmtpSSL = 1;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Ui.Messaggi.clear();
        // Set before the load, because CaricaFaxEmailConf combines it with the user's own flag.
        XCOM_Parametri().FlConfermaLettura = c.confermaDitta;
        if (c.parametri)
            Parametri(1, QString::fromUtf8(c.parametri));
        else
            Ditta.Db.ExecuteDirect(QStringLiteral("DELETE FROM xcom_Utenti WHERE IdOperatore = 1"));
        EXPECT_EQ(Modulo.CaricaFaxEmailConf(1), c.esito);
        const TEmailFaxConf &e = EmailFaxConf();
        EXPECT_EQ(e.HostSMTP, QLatin1String(c.host));
        EXPECT_EQ(e.PortaSMTP, c.porta);
        EXPECT_EQ(e.UserDescrSMTP, QString::fromUtf8(c.nomeMittente));
        EXPECT_EQ(e.IndirizzoEmail, QLatin1String(c.indirizzo));
        EXPECT_EQ(e.IndirizzoEmailCCN, QLatin1String(c.ccn));
        EXPECT_EQ(e.FlTipoMailInterna, c.interna);
        EXPECT_EQ(e.FlTipoMailMassiva, c.massiva);
        EXPECT_EQ(e.FlSmtpSSL, c.ssl);
        EXPECT_EQ(e.FlConfermaLettura, c.conferma);
        EXPECT_EQ(Ui.TestiMessaggi(),
                  c.esito ? QStringList()
                          : QStringList{QStringLiteral("Attenzione parametri per invio SMTP non impostati correttamente !")});
        // Whatever the load tells the user must not reveal the company's SMTP password.
        for (const MessaggioRegistrato &m : Ui.Messaggi)
            EXPECT_FALSE(m.testo.contains(QStringLiteral("segreta")));
    }
}

TEST_F(InvioDocs, LaLetturaDeiParametriCaricaLeImpostazioniDellUtente)
{
    Ditta.Esegui(QStringLiteral("INSERT INTO Configurazioni (Modulo, NumConfig, Opzioni) VALUES ('WLRA', '01', "
                                "'HostSMTP=smtp.ditta.it' || char(13) || char(10) || 'IndirizzoEmail=crm@ditta.it')"));
    Parametri(1, QStringLiteral("FlSmtpBase=1\nFlTipoMailInterna=2\nIndirizzoEmail=anna@ditta.it"));
    // A leftover from an earlier load: Anna's lines do not mention FlSmtpSSL, so it has to return
    // to 0.
    EmailFaxConf().FlSmtpSSL = 1;
    Crm.Leggi_parametri();
    EXPECT_EQ(EmailFaxConf().HostSMTP, QStringLiteral("smtp.ditta.it"));
    EXPECT_EQ(EmailFaxConf().IndirizzoEmail, QStringLiteral("anna@ditta.it"));
    EXPECT_EQ(EmailFaxConf().FlTipoMailInterna, 2);
    EXPECT_EQ(EmailFaxConf().FlSmtpSSL, 0);
    EXPECT_TRUE(Ui.Messaggi.isEmpty()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
}

// ---------------------------------------------------------------- placeholders

TEST(SegnapostiEmail, UnaSolaPassataSulTestoComEra)
{
    // The pairs hold the awkward values: one that contains its own placeholder, an empty one, and
    // [CITTA] twice, where the first pair counts, so the text gets Como and not Lecco.
    const QList<std::pair<QString, QString>> coppie = {
        {QStringLiteral("[NOME]"), QStringLiteral("Rossi [NOME]")},
        {QStringLiteral("[CITTA]"), QStringLiteral("Como")},
        {QStringLiteral("[VUOTO]"), QString()},
        {QStringLiteral("[CITTA]"), QStringLiteral("Lecco")},
    };
    // Matching is exact, including capitals, and unknown or unclosed placeholders stay. In
    // "[[NOME]] e [CITTA" the outer brackets remain around the value, giving "[Rossi [NOME]] e
    // [CITTA". The [NOME] inside the value survives because the replaced text is not scanned
    // again; repeated replacement would never finish on it.
    struct Caso {
        const char *testo;
        const char *atteso;
    } const casi[] = {
        {"Gentile [NOME] di [CITTA]", "Gentile Rossi [NOME] di Como"},
        {"[Nome] [nome] [NOME]", "[Nome] [nome] Rossi [NOME]"},
        {"[MANCANTE] resta, [VUOTO]sparisce", "[MANCANTE] resta, sparisce"},
        {"[[NOME]] e [CITTA", "[Rossi [NOME]] e [CITTA"},
        {"[CITTA][CITTA]", "ComoComo"},
        {"senza segnaposti", "senza segnaposti"},
        {"", ""},
    };
    for (const Caso &c : casi)
        EXPECT_EQ(SostituisciSegnaposti(QString::fromUtf8(c.testo), coppie), QString::fromUtf8(c.atteso)) << c.testo;
}

// The list offered to whoever writes a text comes from the query's columns, not from its rows, so
// it is complete even with -1, a movement that does not exist.
TEST_F(InvioDocs, ElencoDeiCampiVariabili)
{
    // The old entry must disappear: the call replaces the list's content and does not add to it.
    // On success it returns the address of the same list, on failure nullptr.
    QStringList lista{QStringLiteral("vecchio")};
    ASSERT_EQ(Modulo.CaricaElencoCampiVariabili(lista, -1), &lista);
    EXPECT_EQ(lista, (QStringList{QStringLiteral("[DESCRIZIONE]"), QStringLiteral("[DSOPERATORE]"),
                                  QStringLiteral("[IDOPERATORE]"), QStringLiteral("[IDTESTO]"),
                                  QStringLiteral("[KMOVIMENTI]"), QStringLiteral("[RAGIONESOCIALE]")}));
    // The query is used just for its column names and must not stay open after the call.
    EXPECT_FALSE(Modulo.QSel->Active());
    QFile::remove(Modulo.FileCampiVariabili());
    EXPECT_EQ(Modulo.CaricaElencoCampiVariabili(lista, -1), nullptr);
    EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QStringLiteral("Nessun file CampiCorpoEmail.cfg trovato !")});
}

// ---------------------------------------------------------------- recipients and texts by kind

TEST_F(InvioDocs, EmailInternaDaTestoConSegnaposti)
{
    // Channel 1 is SMTP, so the message passes through the plain recorder without any dialog.
    EmailFaxConf().FlTipoMailInterna = 1;
    TEmailFaxInfo info = Info(0, 10);
    // A wrong format on entry: the body comes from the text AVV, which is plain, so the module
    // must set it back to 0.
    info.FlFormatoCorpo = 1;
    ASSERT_TRUE(Modulo.InviaEmail(info));
    // Users assigned (not the resource) in the server's order, their names for [DSOPERATORE].
    EXPECT_EQ(info.A, QStringLiteral("bruno@ditta.it;carla@ditta.it;"));
    EXPECT_EQ(info.FlFormatoCorpo, 0);
    // "Attività [DESCRIZIONE] per [RAGIONESOCIALE]" takes Visita and the customer's name; the
    // placeholder inside that name stays.
    EXPECT_EQ(info.Oggetto, QStringLiteral("Attività Visita per Rossi [RAGIONESOCIALE] Srl"));
    EXPECT_EQ(info.Corpo, QStringLiteral("Per Bruno / Carla: [RagioneSociale] / Rossi [RAGIONESOCIALE] Srl / [MANCANTE]"));
    ASSERT_EQ(Inviati.size(), 1);
    // The address string ends with a semicolon, which must not turn into an empty third recipient.
    EXPECT_EQ(Inviati[0].messaggio.a, (QStringList{QStringLiteral("bruno@ditta.it"), QStringLiteral("carla@ditta.it")}));
    EXPECT_TRUE(Ui.Messaggi.isEmpty());

    // A caller's subject stays as written, unfilled; without the column [DSOPERATORE] stays too.
    ScriviFile(Modulo.FileCampiVariabili(), "SELECT KMovimenti, IdOperatore, IdTesto FROM xcom_Movimenti "
                                            "WHERE KMovimenti = :Chiave");
    // Built anew because InviaEmail writes recipients, subject and body back into the structure;
    // the first send's texts would otherwise count as the caller's.
    info = Info(0, 10);
    info.Oggetto = QStringLiteral("Mio [IDTESTO]");
    ASSERT_TRUE(Modulo.InviaEmail(info));
    EXPECT_EQ(info.Oggetto, QStringLiteral("Mio [IDTESTO]"));
    EXPECT_EQ(info.Corpo, QStringLiteral("Per [DSOPERATORE]: [RagioneSociale] / [RAGIONESOCIALE] / [MANCANTE]"));
}

// FlTipoDestChiusura chooses who hears of a closed movement: 0 nobody, 1 its operator, 2 the
// assigned users, 3 and 4 both groups. The names for [DSOPERATORE] follow the same list as the
// addresses, repetitions included.
TEST_F(InvioDocs, DestinatariDellaChiusuraPerTipo)
{
    EmailFaxConf().FlTipoMailInterna = 1;
    Parametri(2, QStringLiteral("IndirizzoEmail=bruno@ditta.it"));
    struct Caso {
        int tipo;
        const char *a;
        const char *nomi;
    } const casi[] = {
        {0, "", ""},
        {1, "bruno@ditta.it;", "Bruno"},
        {2, "bruno@ditta.it;carla@ditta.it;", "Bruno / Carla"},
        // The operator first, and again as an assigned user.
        {3, "bruno@ditta.it;bruno@ditta.it;carla@ditta.it;", "Bruno / Bruno / Carla"},
        {4, "bruno@ditta.it;bruno@ditta.it;carla@ditta.it;", "Bruno / Bruno / Carla"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.tipo);
        Ditta.Db.ExecuteDirect(QStringLiteral("UPDATE xcom_Movimenti SET FlTipoDestChiusura = ") + QString::number(c.tipo) +
                               QStringLiteral(" WHERE KMovimenti = 10"));
        Ui.Messaggi.clear();
        Inviati.clear();
        TEmailFaxInfo info = Info(2, 10);
        // The result is left unchecked because what matters is what gets handed over. With type 0
        // there is no recipient, yet the SMTP way still passes one message to Trasmetti; the
        // Outlook way stops at an empty list instead, as OgniErroreHaIlSuoMessaggio shows.
        Modulo.InviaEmail(info);
        EXPECT_EQ(info.A, QLatin1String(c.a));
        // A closing notice takes its texts from IdTestoChiusura, here CHI, and not from IdTesto,
        // which is AVV.
        EXPECT_EQ(info.Oggetto, QStringLiteral("Chiusa Visita"));
        EXPECT_EQ(info.Corpo, QStringLiteral("Chiusa da ") + QLatin1String(c.nomi));
        EXPECT_EQ(Inviati.size(), 1);
    }
}

// In a mass sending the recipient is read from the current row of the caller's list, and A serves
// when that row has no address. The caller moves through the list; each InviaEmail sends one
// message.
TEST_F(InvioDocs, EmailMassiva)
{
    EmailFaxConf().FlTipoMailMassiva = 1;
    TXQuery lista;
    lista.UsaDizionario = false;
    lista.SetDatabase(&Ditta.Db);
    // Descending order puts the real address before the empty string, so the first row tests the
    // list's address and the row after Next the fallback to A.
    lista.SetSQL(QStringLiteral("SELECT 'cliente@rossi.it' AS Email UNION ALL SELECT '' ORDER BY 1 DESC"));
    lista.Open();

    // Without movement the placeholders stay; the list's address, the operator's blind copy.
    TEmailFaxInfo info = Info(1, -1);
    info.TLis = &lista;
    // Must lose against the address of the list's current row.
    info.A = QStringLiteral("altro@rossi.it");
    info.CC = QStringLiteral("cc@rossi.it");
    info.Oggetto = QStringLiteral("Offerta [DESCRIZIONE]");
    info.Corpo = QStringLiteral("Per [DSOPERATORE]");
    ASSERT_TRUE(Modulo.InviaEmail(info));
    EXPECT_EQ(info.A, QStringLiteral("cliente@rossi.it"));
    EXPECT_EQ(info.CCN, QStringLiteral("archivio@ditta.it;"));
    EXPECT_EQ(info.Oggetto, QStringLiteral("Offerta [DESCRIZIONE]"));
    ASSERT_EQ(Inviati.size(), 1);
    EXPECT_EQ(Inviati[0].messaggio.ccn, QStringList{QStringLiteral("archivio@ditta.it")});
    // The CC given above is dropped: on the SMTP way a mass message carries just A and the blind
    // copies.
    EXPECT_TRUE(Inviati[0].messaggio.cc.isEmpty());

    // With a movement they are filled, the names empty; an empty list address takes A; the body
    // from a file.
    lista.Next();
    const QString file = Cartella(QStringLiteral("corpo.txt"));
    ScriviFile(file, "Caro cliente,\r\n[RAGIONESOCIALE] [DSOPERATORE]fine");
    info = Info(1, 10);
    info.TLis = &lista;
    info.A = QStringLiteral("altro@rossi.it");
    info.Oggetto = QStringLiteral("Offerta [DESCRIZIONE]");
    info.FileEsterno = file;
    ASSERT_TRUE(Modulo.InviaEmail(info));
    EXPECT_EQ(info.A, QStringLiteral("altro@rossi.it"));
    EXPECT_EQ(info.Oggetto, QStringLiteral("Offerta Visita"));
    // CRLF from the file becomes a plain line feed. [DSOPERATORE] is replaced by nothing, since a
    // mass sending has no assigned users, so the space before it ends up in front of "fine".
    EXPECT_EQ(info.Corpo, QStringLiteral("Caro cliente,\nRossi [RAGIONESOCIALE] Srl fine"));
    EXPECT_EQ(info.FlFormatoCorpo, 0);
}

// First the choice alone, as a pure function of kind and settings, then a whole send through the
// module to prove that the choice is followed.
TEST_F(InvioDocs, MittenteScelto)
{
    // Kinds 0 and 2 look at the internal channel, kind 1 at the mass one; value 2 there means
    // Outlook and wins over TLS. So {0, 2, 1, 1} gives Outlook, while {1, 2, 1, 1} reads the mass
    // channel, finds 1 and goes to TLS. A kind outside these, such as 5, ignores both channels,
    // and FlSmtpSSL alone would decide.
    struct Caso {
        int tipo, interna, massiva, ssl;
        TMittenteEmail atteso;
    } const casi[] = {
        {0, 2, 1, 1, TMittenteEmail::Outlook},    {2, 2, 1, 0, TMittenteEmail::Outlook},
        {1, 2, 1, 1, TMittenteEmail::SMTPConTLS}, {1, 1, 2, 0, TMittenteEmail::Outlook},
        {0, 1, 2, 0, TMittenteEmail::SMTP},       {0, 0, 0, 1, TMittenteEmail::SMTPConTLS},
        {5, 2, 2, 0, TMittenteEmail::SMTP},
    };
    for (const Caso &c : casi) {
        TEmailFaxConf conf;
        conf.FlTipoMailInterna = c.interna;
        conf.FlTipoMailMassiva = c.massiva;
        conf.FlSmtpSSL = c.ssl;
        EXPECT_EQ(ScegliMittente(c.tipo, conf), c.atteso) << c.tipo << c.interna << c.massiva << c.ssl;
    }
    // Through the module: the TLS module sends, on port 587 when none is set, STARTTLS required.
    EmailFaxConf().FlSmtpSSL = 1;
    // Zero stands for a port not set, and the TLS module puts 587 in its place; a port that is set
    // is kept, as the last check of SMTPEOutlook shows with 25.
    EmailFaxConf().PortaSMTP = 0;
    EmailFaxConf().IndirizzoEmail = QStringLiteral("crm@ditta.it");
    TEmailFaxInfo info = Info(0, 10);
    ASSERT_TRUE(Modulo.InviaEmail(info));
    ASSERT_EQ(Inviati.size(), 1);
    EXPECT_EQ(Inviati[0].modulo, QStringLiteral("TLS"));
    EXPECT_EQ(Inviati[0].server.porta, 587);
    EXPECT_EQ(Inviati[0].server.sicurezza, ServerPosta::Sicurezza::StartTlsRichiesto);
    // The whole address, never cut.
    EXPECT_EQ(Inviati[0].messaggio.mittente, QStringLiteral("crm@ditta.it"));
}

// ---------------------------------------------------------------- what the senders hand over

TEST(MessaggiEmail, SMTPEOutlook)
{
    // Builds the same mail both ways to pin down the differences: SMTP drops CC and keeps blind
    // copies for mass mail alone, Outlook keeps CC and drops the blind copies.
    TEmailFaxConf conf;
    conf.IndirizzoEmail = QStringLiteral("crm@ditta.it");
    conf.UserDescrSMTP = QStringLiteral("CRM Ditta");
    conf.FlConfermaLettura = true;
    conf.HostSMTP = QStringLiteral("smtp.ditta.it");
    conf.PortaSMTP = 25;
    TEmailFaxInfo info;
    // Spaces, a doubled separator and a trailing one: addresses are trimmed and empty pieces
    // skipped, leaving exactly two.
    info.A = QStringLiteral(" a@x.it ;; b@x.it;");
    info.CC = QStringLiteral("c@x.it");
    info.CCN = QStringLiteral("n1@x.it; n2@x.it");
    info.Allegati = QStringList{QStringLiteral("/tmp/doc.pdf")};
    info.Corpo = QStringLiteral("testo");
    for (int tipo : {0, 1}) {
        info.FlTipoInvio = tipo;
        const MessaggioPosta s = MessaggioSMTP(info, conf);
        EXPECT_EQ(s.a, (QStringList{QStringLiteral("a@x.it"), QStringLiteral("b@x.it")}));
        EXPECT_TRUE(s.cc.isEmpty());
        EXPECT_EQ(s.ccn, tipo == 1 ? (QStringList{QStringLiteral("n1@x.it"), QStringLiteral("n2@x.it")}) : QStringList());
        EXPECT_EQ(s.mittente, QStringLiteral("crm@ditta.it"));
        EXPECT_EQ(s.nomeMittente, QStringLiteral("CRM Ditta"));
        EXPECT_EQ(s.rispondiA, QStringLiteral("crm@ditta.it"));
        EXPECT_TRUE(s.confermaLettura);
        // SMTP sends an empty subject as it is; the Outlook way puts a single space in its place,
        // checked below.
        EXPECT_EQ(s.oggetto, QString());
        EXPECT_EQ(s.testo, QStringLiteral("testo"));
        ASSERT_EQ(s.allegati.size(), 1);
        // No content id marks an ordinary attachment; the pictures of an HTML body carry one so
        // that the body can refer to them.
        EXPECT_TRUE(s.allegati[0].contentId.isEmpty());
        const MessaggioPosta o = MessaggioOutlook(info, conf);
        EXPECT_EQ(o.cc, QStringList{QStringLiteral("c@x.it")});
        EXPECT_TRUE(o.ccn.isEmpty());
        EXPECT_EQ(o.oggetto, QStringLiteral(" "));
    }
    // The flag decides whether encryption is a condition. With false the client uses STARTTLS when
    // the server offers it and otherwise goes on without; the TLS module requires it.
    const ServerPosta semplice = ServerEmail(conf, false);
    EXPECT_EQ(semplice.sicurezza, ServerPosta::Sicurezza::StartTlsSeOfferto);
    EXPECT_EQ(semplice.porta, 25);
    EXPECT_EQ(ServerEmail(conf, true).porta, 25);
}

// ---------------------------------------------------------------- HTML templates

TEST(ImmaginiHTML, RigheRiscritteEImmaginiCopiate)
{
    QTemporaryDir dir;
    // The trailing slash matters: file names are appended directly to these paths, here and in the
    // comparison of percorso.
    const QString modelli = dir.filePath(QStringLiteral("modelli/"));
    const QString altrove = dir.filePath(QStringLiteral("altrove/"));
    ScriviFile(altrove + QStringLiteral("logo.png"), "png");
    ScriviFile(altrove + QStringLiteral("sfondo.jpg"), "jpg");
    ScriviFile(altrove + QStringLiteral("script.sh"), "sh");
    ScriviFile(modelli + QStringLiteral("gia.gif"), "gif");
    ScriviFile(modelli + QStringLiteral("vicino.png"), "png");
    const QString linux = altrove + QStringLiteral("logo.png");
    const QString linuxSfondo = altrove + QStringLiteral("sfondo.jpg");
    // Rules shown by the rows: a quoted src loses its folders and gains "cid:", a background loses
    // its folders without gaining it. Tag and attribute names match in any case. Just the first
    // src of a line is treated, so after "cid:gia.gif" the second picture stays. Web addresses, an
    // unquoted src and a background with no end are left alone, but a src whose quote never closes
    // still gets its prefix.
    struct Caso {
        QString riga;
        QString attesa;
    } const casi[] = {
        {QStringLiteral("<img src=\"C:\\img\\logo.png\" alt=\"x\">"), QStringLiteral("<img src=\"cid:logo.png\" alt=\"x\">")},
        {QStringLiteral("<IMG SRC=\"") + linux + QStringLiteral("\">"), QStringLiteral("<IMG SRC=\"cid:logo.png\">")},
        {QStringLiteral("<img src=\"cid:gia.gif\"><img src=\"C:\\b.png\">"),
         QStringLiteral("<img src=\"cid:gia.gif\"><img src=\"C:\\b.png\">")},
        {QStringLiteral("<img src=\"vicino.png\"><img src=\"altro.png\">"),
         QStringLiteral("<img src=\"cid:vicino.png\"><img src=\"altro.png\">")},
        {QStringLiteral("<img src=\"https://esempio.it/a.png\">"), QStringLiteral("<img src=\"https://esempio.it/a.png\">")},
        {QStringLiteral("<img src=logo.png>"), QStringLiteral("<img src=logo.png>")},
        {QStringLiteral("<img src=\"senza-fine"), QStringLiteral("<img src=\"cid:senza-fine")},
        {QStringLiteral("<td background=C:\\img\\bg.jpg width=3>"), QStringLiteral("<td background=bg.jpg width=3>")},
        {QStringLiteral("<body BACKGROUND=") + linuxSfondo + QStringLiteral(">"), QStringLiteral("<body BACKGROUND=sfondo.jpg>")},
        {QStringLiteral("<body background=\"C:\\x\\y.gif\">"), QStringLiteral("<body background=\"y.gif\">")},
        {QStringLiteral("background=senza_fine"), QStringLiteral("background=senza_fine")},
        {QStringLiteral("<img src=\"") + altrove + QStringLiteral("script.sh\">"), QStringLiteral("<img src=\"cid:script.sh\">")},
    };
    QStringList righe;
    for (const Caso &c : casi)
        righe << c.riga;
    // The template's path serves to find the folder that receives the pictures; modello.html
    // itself is never created, since its lines are passed in and rewritten in place. The rows
    // share one call, so each also proves that it does not disturb the others.
    PreparaImmaginiHTML(modelli + QStringLiteral("modello.html"), righe);
    for (int i = 0; i < righe.size(); ++i)
        EXPECT_EQ(righe[i], casi[i].attesa) << casi[i].riga.toStdString();
    // Only pictures travel beside the template.
    EXPECT_TRUE(QFile::exists(modelli + QStringLiteral("logo.png")));
    EXPECT_TRUE(QFile::exists(modelli + QStringLiteral("sfondo.jpg")));
    // The line naming script.sh was rewritten to "cid:" all the same: rewriting does not depend on
    // the kind of file, copying does.
    EXPECT_FALSE(QFile::exists(modelli + QStringLiteral("script.sh")));

    // Only the pictures the body names travel, inline, with their own type.
    ScriviFile(modelli + QStringLiteral("altro.html"), "<html>");
    ScriviFile(modelli + QStringLiteral("note.txt"), "x");
    ScriviFile(modelli + QStringLiteral("FOTO.JPEG"), "j");
    // gia.gif and vicino.png are in the folder but not in the body, so they stay out; altro.html
    // and note.txt are named but are not pictures. A bare name counts as much as one after "cid:".
    // foto.jpeg finds FOTO.JPEG despite the capitals, and the content id takes the spelling of the
    // file.
    const QList<AllegatoPosta> immagini =
        ImmaginiDelCorpo(modelli, QStringLiteral("<img src=\"cid:logo.png\"> background=sfondo.jpg cid:foto.jpeg altro.html note.txt"));
    QStringList nomi;
    for (const AllegatoPosta &a : immagini) {
        nomi << a.contentId + QLatin1Char('=') + a.tipoMime;
        EXPECT_EQ(a.percorso, modelli + a.contentId);
    }
    EXPECT_EQ(nomi, (QStringList{QStringLiteral("FOTO.JPEG=image/jpeg"), QStringLiteral("logo.png=image/png"),
                                 QStringLiteral("sfondo.jpg=image/jpeg")}));
    // Without a folder nothing is collected, even if the body names a picture.
    EXPECT_TRUE(ImmaginiDelCorpo(QString(), QStringLiteral("logo.png")).isEmpty());
}

TEST_F(InvioDocs, DocumentoEsternoHTMLDelTestoInvio)
{
    EmailFaxConf().FlTipoMailInterna = 1;
    const QString modelli = Cartella(QStringLiteral("Lirra/modelli_email/"));
    ScriviFile(modelli + QStringLiteral("logo.png"), "png");
    ScriviFile(modelli + QStringLiteral("non_usata.png"), "png");
    struct Caso {
        const char *nome;
        int formato;
    } const casi[] = {{"avviso.HTML", 1}, {"avviso.html", 1}, {"avviso.htm", 0}, {"avviso.txt", 0}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const QString file = modelli + QLatin1String(c.nome);
        ScriviFile(file, "<p>Per [DSOPERATORE]</p>\r\n<img src=\"C:\\img\\logo.png\">");
        Ditta.Db.ExecuteDirect(QStringLiteral("UPDATE xcom_TestiInvio SET DocEsterno = '") + file +
                               QStringLiteral("' WHERE IdTesto = 'AVV'"));
        Inviati.clear();
        TEmailFaxInfo info = Info(0, 10);
        info.Corpo = QStringLiteral("scritto dal chiamante");
        ASSERT_TRUE(Modulo.InviaEmail(info));
        // An existing file always replaces the body.
        EXPECT_EQ(info.FlFormatoCorpo, c.formato);
        EXPECT_EQ(info.Corpo, c.formato ? QStringLiteral("<p>Per Bruno / Carla</p>\n<img src=\"cid:logo.png\">")
                                        : QStringLiteral("<p>Per Bruno / Carla</p>\n<img src=\"C:\\img\\logo.png\">"));
        ASSERT_EQ(Inviati.size(), 1);
        const MessaggioPosta &m = Inviati[0].messaggio;
        EXPECT_EQ(m.html.isEmpty(), c.formato == 0);
        // The format doubles as the number of attachments: 1 for HTML, as just logo.png is named
        // in the body and non_usata.png is not, and 0 for plain text.
        ASSERT_EQ(m.allegati.size(), c.formato);
        if (c.formato) {
            EXPECT_EQ(m.allegati[0].contentId, QStringLiteral("logo.png"));
        }
        QFile::remove(file);
    }
}

// ---------------------------------------------------------------- failures

TEST_F(InvioDocs, OgniErroreHaIlSuoMessaggio)
{
    // The closing message that follows the specific one in most failures; the checks below also
    // fix their order.
    const QString errori = QStringLiteral("Errori in Invio effettuato");
    EmailFaxConf().FlTipoMailInterna = 2;
    // Outlook: the movement's users have no address.
    TEmailFaxInfo info = Info(0, 11);
    EXPECT_FALSE(Modulo.InviaEmail(info));
    EXPECT_EQ(Ui.TestiMessaggi(), (QStringList{QStringLiteral("Deve essere definito almeno un indirizzo \"A:\""), errori}));
    // Outlook: a missing attachment.
    Ui.Messaggi.clear();
    info = Info(0, 10);
    // Attachments are checked before anything is handed over, so the user learns the path that
    // could not be found.
    info.Allegati << QStringLiteral("/non/esiste.pdf");
    EXPECT_FALSE(Modulo.InviaEmail(info));
    EXPECT_EQ(Ui.TestiMessaggi(), (QStringList{QStringLiteral("Allegato /non/esiste.pdf non trovato!"), errori}));
    // SMTP: the client's error as a warning; TLS: alone, as information.
    EmailFaxConf().FlTipoMailInterna = 1;
    Modulo.Esito = {false, QStringLiteral("Accesso rifiutato dal server")};
    // Both recorders must refuse, since the loop reaches the plain one with ssl 0 and the TLS one
    // with ssl 1.
    ModuloTLS.Esito = Modulo.Esito;
    for (int ssl : {0, 1}) {
        EmailFaxConf().FlSmtpSSL = ssl;
        Ui.Messaggi.clear();
        info = Info(0, 10);
        EXPECT_FALSE(Modulo.InviaEmail(info));
        ASSERT_EQ(Ui.Messaggi.size(), 2);
        EXPECT_EQ(Ui.Messaggi[0].testo, ssl ? QStringLiteral("Accesso rifiutato dal server")
                                            : QStringLiteral("Errore in invio messaggio: Accesso rifiutato dal server"));
        EXPECT_EQ(Ui.Messaggi[0].tipo, ssl ? TTipoMessaggio::Informazione : TTipoMessaggio::Avviso);
        EXPECT_EQ(Ui.Messaggi[1].testo, errori);
    }
    // Outlook's place here is the SMTP server as well (the mass sending's usual channel): its
    // refusal is an SMTP error, with its prefix.
    EmailFaxConf().FlTipoMailInterna = 2;
    // The loop above leaves this at 1.
    EmailFaxConf().FlSmtpSSL = 0;
    Ui.Messaggi.clear();
    info = Info(0, 10);
    EXPECT_FALSE(Modulo.InviaEmail(info));
    ASSERT_EQ(Ui.Messaggi.size(), 2);
    EXPECT_EQ(Ui.Messaggi[0].testo, QStringLiteral("Errore in invio messaggio: Accesso rifiutato dal server"));
    EXPECT_EQ(Ui.Messaggi[0].tipo, TTipoMessaggio::Avviso);
    EXPECT_EQ(Ui.Messaggi[1].testo, errori);
    EmailFaxConf().FlTipoMailInterna = 1;
    // A failing query and an unreadable body: told, and nothing left.
    for (const char *caso : {"query", "file"}) {
        Ui.Messaggi.clear();
        Inviati.clear();
        // A mass sending, so the body can come from FileEsterno. The recorders are still set to
        // refuse, but they would record the attempt: an empty Inviati shows that neither was
        // reached.
        info = Info(1, 10);
        info.A = QStringLiteral("a@x.it");
        if (QLatin1String(caso) == QLatin1String("query"))
            ScriviFile(Modulo.FileCampiVariabili(), "SELECT Inesistente FROM xcom_Movimenti WHERE KMovimenti = :Chiave");
        else
            info.FileEsterno = Cartella(QStringLiteral("manca.txt"));
        EXPECT_FALSE(Modulo.InviaEmail(info)) << caso;
        EXPECT_TRUE(Inviati.isEmpty());
        ASSERT_EQ(Ui.Messaggi.size(), 2) << caso;
        EXPECT_EQ(Ui.Messaggi[0].tipo, TTipoMessaggio::Errore);
        EXPECT_EQ(Ui.Messaggi[1].testo, errori);
        // Puts the valid query back, so that the second round fails for its absent body file and
        // not for the query.
        ScriviFile(Modulo.FileCampiVariabili(), kQuery);
    }
    // No query file: its message alone.
    Ui.Messaggi.clear();
    QFile::remove(Modulo.FileCampiVariabili());
    // Without the query file the send stops early, and here the closing message does not follow.
    info = Info(0, 10);
    EXPECT_FALSE(Modulo.InviaEmail(info));
    EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QStringLiteral("Nessun file CampiCorpoEmail.cfg trovato !")});
    // A fax is never sent.
    Ui.Messaggi.clear();
    EXPECT_FALSE(Modulo.InviaFax(info));
    EXPECT_EQ(Ui.TestiMessaggi(), QStringList{QStringLiteral("invio fax diretti ")});
}

// InviaEmailDiretta always takes the Outlook way, without consulting the channels. FlSendDisplay
// decides whether the user sees the message first; a refusal in the dialog returns false like an
// error but, unlike one, says nothing.
TEST_F(InvioDocs, OutlookMostraIlMessaggioEInviaSoloConInvia)
{
    EmailFaxConf().IndirizzoEmail = QStringLiteral("crm@ditta.it");
    TEmailFaxInfo info = Info(-1, -1);
    info.A = QStringLiteral("cliente@rossi.it");
    info.CCN = QStringLiteral("nascosta@ditta.it");
    info.Corpo = QStringLiteral("Buongiorno");
    info.FlSendDisplay = 1;
    // "Annulla": nothing leaves, nothing is told.
    Modulo.Conferma = false;
    EXPECT_FALSE(Modulo.InviaEmailDiretta(info));
    EXPECT_EQ(Modulo.Dialoghi, 1);
    EXPECT_TRUE(Inviati.isEmpty());
    EXPECT_TRUE(Ui.Messaggi.isEmpty());
    // "Invia": the message as the user left it.
    Modulo.Conferma = true;
    Modulo.Modifica = [](MessaggioPosta &m) { m.oggetto = QStringLiteral("Scritto nel dialogo"); };
    EXPECT_TRUE(Modulo.InviaEmailDiretta(info));
    ASSERT_EQ(Inviati.size(), 1);
    EXPECT_EQ(Inviati[0].messaggio.oggetto, QStringLiteral("Scritto nel dialogo"));
    EXPECT_EQ(Inviati[0].messaggio.a, QStringList{QStringLiteral("cliente@rossi.it")});
    // The blind copy set above does not travel on this way, with or without the dialog's edits.
    EXPECT_TRUE(Inviati[0].messaggio.ccn.isEmpty());
    // Sent without showing, the Outlook way.
    info.FlSendDisplay = 0;
    EXPECT_TRUE(Modulo.InviaEmailDiretta(info));
    // Still 2 while the sends have grown to 2: the last one left without opening a dialog.
    EXPECT_EQ(Modulo.Dialoghi, 2);
    EXPECT_EQ(Inviati.size(), 2);
}

// One answer is prepared for two calls. The second finds none, as when the user cancels, and must
// return an empty string.
TEST_F(InvioDocs, SceltaDelModello)
{
    Ui.RispondiFileApertura(Cartella(QStringLiteral("Lirra/modelli_email/a.html")));
    EXPECT_EQ(Modulo.RicercaModelliEmail(), Cartella(QStringLiteral("Lirra/modelli_email/a.html")));
    EXPECT_EQ(Modulo.RicercaModelliEmail(), QString());
    // value(0) gives an empty string if no dialog was asked for, so the test fails cleanly where
    // an index would abort it. The filters use Qt's ";;" separator.
    EXPECT_EQ(Ui.DomandeFileApertura.value(0),
              QStringLiteral("|(text/html) (*.txt *.html);;(solo testo) (*.txt);;(solo html) (*.html)"));
}

// ---------------------------------------------------------------- through the SMTP client

TEST_F(InvioDocs, MassivaHTMLAlServerSMTP)
{
    // The whole path with nothing recorded: template, pictures, blind copy and login go through
    // the real client to a local server that offers STARTTLS and insists on authentication.
    TServerSmtpFinto::TConfigurazione cfg;
    cfg.StartTls = true;
    cfg.Auth = true;
    cfg.AuthObbligatoria = true;
    cfg.Utente = QStringLiteral("crm");
    cfg.Password = QStringLiteral("segreta");
    TServerSmtpFinto finto(cfg);
    TDMIXCOM_InviaDocs vero;
    vero.SetModuloCRM(&Crm);
    // The client is given the test server's own CA file, so that it can accept that server's
    // certificate.
    vero.FileCA = TServerSmtpFinto::FileCA();
    // A reference to the global settings, not a copy: the password changed further down takes
    // effect on the next send.
    TEmailFaxConf &conf = EmailFaxConf();
    conf.FlTipoMailMassiva = 1;
    conf.HostSMTP = QStringLiteral("localhost");
    conf.PortaSMTP = finto.Porta();
    conf.UserIdSMTP = QStringLiteral("crm");
    conf.PasswordSMTP = QStringLiteral("segreta");
    conf.IndirizzoEmail = QStringLiteral("crm@ditta.it");
    conf.UserDescrSMTP = QStringLiteral("Ufficio CRM");
    conf.FlConfermaLettura = true;

    const QString modelli = Cartella(QStringLiteral("Lirra/modelli_email/"));
    ScriviFile(modelli + QStringLiteral("logo.png"), "PNG-logo");
    ScriviFile(modelli + QStringLiteral("sfondo.jpg"), "JPG-sfondo");
    ScriviFile(modelli + QStringLiteral("estranea.gif"), "GIF");
    // Covers both notations, a background without a path and a src with a Windows path, plus a
    // euro sign in UTF-8 to exercise the encoding of the body.
    ScriviFile(modelli + QStringLiteral("offerta.html"),
               "<html><body background=sfondo.jpg>\r\n<img src=\"C:\\Immagini\\logo.png\">\r\n<p>Prezzo 10 \xe2\x82\xac</p>\r\n"
               "</body></html>");
    const QString allegato = Cartella(QStringLiteral("listino.pdf"));
    ScriviFile(allegato, "%PDF");

    TEmailFaxInfo info;
    vero.CreateEmailFaxInfo(info);
    info.FlTipoInvio = 1;
    info.A = QStringLiteral("cliente@rossi.it");
    info.Oggetto = QStringLiteral("Offerta da 10 €");
    info.FileEsterno = modelli + QStringLiteral("offerta.html");
    info.Allegati << allegato;
    ASSERT_TRUE(vero.InviaEmail(info)) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Ui.Messaggi.isEmpty());

    const auto arrivati = finto.Messaggi();
    ASSERT_EQ(arrivati.size(), 1);
    const TServerSmtpFinto::TMessaggio &r = arrivati[0];
    // FlSmtpSSL was left at 0, so this is the plain module: it encrypted because the server
    // offered STARTTLS.
    EXPECT_TRUE(r.Tls);
    EXPECT_EQ(r.Utente, QStringLiteral("crm"));
    EXPECT_EQ(r.Mittente, QByteArray("crm@ditta.it"));
    // The operator's blind copy in the envelope only.
    EXPECT_EQ(r.Destinatari, (QList<QByteArray>{"cliente@rossi.it", "archivio@ditta.it"}));
    // The address must not appear anywhere in the headers or body, or the customer would see who
    // gets the blind copy.
    EXPECT_FALSE(r.Dati.contains("archivio@ditta.it"));
    const TMessaggioMime m = LeggiMessaggioMime(r.Dati);
    ASSERT_TRUE(m.Letto);
    // The euro sign is not ASCII, so an equal subject proves that it was encoded and decoded
    // intact.
    EXPECT_EQ(m.Oggetto, QStringLiteral("Offerta da 10 €"));
    EXPECT_TRUE(m.Da.contains(QStringLiteral("Ufficio CRM"))) << m.Da.toStdString();
    EXPECT_EQ(m.RispondiA, QStringLiteral("crm@ditta.it"));
    EXPECT_TRUE(m.ConfermaLettura.contains(QStringLiteral("crm@ditta.it")));
    EXPECT_TRUE(QString::fromUtf8(m.Parte("text/html").Contenuto).contains(QStringLiteral("src=\"cid:logo.png\"")));
    QStringList parti;
    // Each part is labelled by type and content id, or by file name when it has no id; the HTML
    // body has neither, hence "text/html:". The expected order is body, inline pictures, then
    // attachment.
    for (const TParteMime &p : m.Parti)
        parti << QString::fromLatin1(p.Tipo) + QLatin1Char(':') + (p.ContentId.isEmpty() ? p.NomeFile : p.ContentId);
    // Only the pictures the body names, inline; the stray picture and the template stay home.
    EXPECT_EQ(parti, (QStringList{QStringLiteral("text/html:"), QStringLiteral("image/png:logo.png"),
                                  QStringLiteral("image/jpeg:sfondo.jpg"), QStringLiteral("application/pdf:listino.pdf")}));
    EXPECT_EQ(finto.Connessioni(), 1);

    // A refused login: the client's message as a warning, then the failure; nothing of the password.
    conf.PasswordSMTP = QStringLiteral("sbagliata");
    // Starts from an empty structure, so that neither the template nor the attachment of the first
    // send comes along and the login is the sole cause of failure.
    info = TEmailFaxInfo();
    vero.CreateEmailFaxInfo(info);
    info.FlTipoInvio = 1;
    info.A = QStringLiteral("cliente@rossi.it");
    info.Corpo = QStringLiteral("Testo");
    EXPECT_FALSE(vero.InviaEmail(info));
    ASSERT_EQ(Ui.Messaggi.size(), 2);
    EXPECT_TRUE(Ui.Messaggi[0].testo.startsWith(QStringLiteral("Errore in invio messaggio: ")));
    EXPECT_FALSE(Ui.Messaggi[0].testo.contains(QStringLiteral("sbagliata")));
    EXPECT_EQ(Ui.Messaggi[1].testo, QStringLiteral("Errori in Invio effettuato"));
    EXPECT_EQ(finto.Messaggi().size(), 1);
    // The second attempt did connect, yet the count of delivered messages stayed at 1: the refusal
    // came from the login, before any mail was accepted.
    EXPECT_EQ(finto.Connessioni(), 2);
}

// The default test server does not offer STARTTLS. The plain module would go on unencrypted,
// whereas this one must give up before delivering anything. InviaEmailSMTP is called directly, so
// there is a single message, without the closing one that InviaEmail adds.
TEST_F(InvioDocs, IlMittenteTLSRifiutaUnServerSenzaSTARTTLS)
{
    TServerSmtpFinto finto;
    TDMIXCOM_InviaDocsSSL tls;
    tls.FileCA = TServerSmtpFinto::FileCA();
    EmailFaxConf().HostSMTP = QStringLiteral("localhost");
    EmailFaxConf().PortaSMTP = finto.Porta();
    EmailFaxConf().IndirizzoEmail = QStringLiteral("crm@ditta.it");
    TEmailFaxInfo info = Info(0, -1);
    info.A = QStringLiteral("anna@ditta.it");
    EXPECT_FALSE(tls.InviaEmailSMTP(info));
    EXPECT_TRUE(finto.Messaggi().isEmpty());
    ASSERT_EQ(Ui.Messaggi.size(), 1);
    EXPECT_EQ(Ui.Messaggi[0].tipo, TTipoMessaggio::Informazione);
    EXPECT_FALSE(Ui.Messaggi[0].testo.isEmpty());
}
