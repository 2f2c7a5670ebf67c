// The activity editor's e-mails with a recording sending module: the internal and closing e-mails
// with their questions, refusals and sent flags, the e-mail to the account with the attachments of
// both storages, a saved message attached in both storages, the after-save questions, and one
// e-mail to the account through the SMTP test server.

#include "crm/activities/editor/email_movimento.h"

#include "crm/activities/editor/logica_movimenti.h"
#include "crm/activities/module/allegati_crm.h"
#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/activities/views/frame_allegati.h"
#include "crm/activities/views/gestione_allegati.h"
#include "crm/lists/mail/invio_docs.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/tabella.h"
#include "data/utente_corrente.h"
#include "ditta_crm.h"
#include "messaggio_mime.h"
#include "registries/dmib_bas.h"
#include "reports/archiving/file_store.h"
#include "reports/archiviazione_finta.h"
#include "server_smtp_finto.h"
#include "ui_scriptata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>

namespace
{

// Records what would leave; InviaEmail for the internal kinds, the Outlook stand-in for the direct one.
class InvioRegistrato : public TDMIXCOM_InviaDocs {
public:
    // What a test reads back after a call: the sending method used decides the list, so an empty
    // Interne also shows that an e-mail to the account did not go out as an internal one.
    QList<TEmailFaxInfo> Interne, Dirette;
    // The answer both methods give their caller. Set to false it plays a failed send, but the
    // message is recorded before the return, so refused attempts count in the lists too.
    bool Esito = true;
    bool InviaEmail(TEmailFaxInfo &info) override
    {
        Interne << info;
        return Esito;
    }
    bool InviaEmailOutlook(const TEmailFaxInfo &info) override
    {
        Dirette << info;
        return Esito;
    }
};

// The folders' attachments as the editor's frame gives them.
struct FrameCartelle : IFrameAllegati {
    TGestioneAllegati G;
    bool RicercaRecordAllegati() override { return G.RicercaRecordAllegati(); }
    bool SalvataggioRecordAllegati() override { return G.SalvataggioRecordAllegati(); }
    bool EliminaRecordAllegati() override { return G.EliminaRecordAllegati(); }
    void SettaBottoni() override { G.SettaStato(); }
};

// A document store engine that keeps nothing on disk. It notes the elements archived and the
// documents requested, so a test can check the keys that reach the store.
struct MotoreRegistrato : TXFileStoreEngine {
    QList<TXFileStoreElement> Archiviati;
    QStringList Richieste;
    void ArchiviaDocumento(const TXFileStoreElement &d, QIODevice *) override { Archiviati << d; }
    QString GetDocumento(const QString &, const QString &classe, const QString &chiave, int progressivo,
                         QIODevice *s) override
    {
        // Class, key and progressive number joined in one string, such as "xcom_movimenti|100|1",
        // so one comparison covers the three values and the order of the requests.
        Richieste << QStringLiteral("%1|%2|%3").arg(classe, chiave).arg(progressivo);
        // The same few bytes for each document; it is the returned name that tells them apart, 1
        // giving doc1.pdf and 2 giving doc2.pdf.
        s->write("dati");
        return QStringLiteral("doc%1.pdf").arg(progressivo);
    }
    void EliminaDocumento(const QString &, const QString &, const QString &, int) override {}
};

// The members are destroyed in reverse order, so the sender goes before the module it was given
// and the module before the database. Keep that order when adding members that hold pointers to
// earlier ones.
struct EmailMovimento : ::testing::Test {
    DittaCRM Ditta;
    UiScriptata Ui;
    QObject Proprietario;
    TDMIXCOM Modulo;
    InvioRegistrato Invio;
    QTemporaryDir Cartella;
    std::unique_ptr<TLogicaMovimentiAttivita> E;

    void SetUp() override
    {
        InizializzaDMIBbas(&Proprietario);
        Modulo.SetDatabase(&Ditta.Db);
        Invio.SetModuloCRM(&Modulo);
        // The functions under test receive no sender, so the tests rely on this accessor returning
        // the recorder. A failed ASSERT in SetUp keeps the test body from running.
        ASSERT_EQ(DMIXCOM_InviaDocs(), &Invio);
        UtenteCorrente().Data = EncodeDate(2026, 3, 5);
        // User 9 is logged in while movement 100 belongs to operator 4, so a test can tell which
        // of the two ends up in an e-mail.
        UtenteCorrente().Codice = 9;
        // The parameters are global and outlive a test, so they start again from their defaults
        // here and in TearDown.
        XCOM_Parametri() = TXCOM_Parametri();
        XCOM_Parametri().PathDocumenti = Cartella.path() + QStringLiteral("/doc/");
        // The three movements differ in what decides an e-mail. 100 has a contact with an address,
        // closing recipients 4 and a closing text. 101 has a contact without an address and no
        // closing set. 102 has no contact, an account without an address, and closing recipients 2
        // with a text. Changing a value here changes the outcome of several tests.
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (9, 'Io'), (4, 'Altro');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita) VALUES ('TEL', 'Telefonata');
INSERT INTO Clienti (IdConto, RagioneSociale, Email) VALUES ('00000001', 'Uno', 'uno@ditta.it'), ('00000002', 'Due', '');
INSERT INTO Contatti (IdContoTp, IdConto, Progressivo, Email) VALUES
  ('CL', '00000001', 1, 'anna@uno.it'), ('CL', '00000001', 2, '');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, IdContoTp, IdConto, IdContatto, IdTipoAttivita, IdOperatore,
  DataInizio, OraIni, OraIns, Descrizione, Note, FlMailInterna, FlMailChiusura, FlTipoDestChiusura, IdTestoChiusura) VALUES
  (100, 2026, 9, '2026-03-01 00:00:00', 'CL', '00000001', 1, 'TEL', 4, '2026-03-01 00:00:00', 9.0, 9.0, 'Reclamo', 'Da richiamare', 0, 0, 4, 'CHI'),
  (101, 2026, 10, '2026-03-01 00:00:00', 'CL', '00000001', 2, 'TEL', 9, '2026-03-01 00:00:00', 9.0, 9.0, 'Offerta', '', 0, 0, 0, ''),
  (102, 2026, 11, '2026-03-01 00:00:00', 'CL', '00000002', 0, 'TEL', 9, '2026-03-01 00:00:00', 9.0, 9.0, 'Visita', '', 0, 0, 2, 'CHI');
)"));
        E = std::make_unique<TLogicaMovimentiAttivita>(&Modulo);
        ASSERT_TRUE(E->InitForm(100));
    }
    void TearDown() override
    {
        // The editor goes first, while the module, the database and the globals it was created
        // with are still in place.
        E.reset();
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }

    // Reads the table itself, while Campo reads the editor's dataset. Checking both shows that a
    // flag was stored and that the open row shows it as well.
    int Memorizzato(const char *campo, int k = 100)
    {
        return Ditta.Valore(QStringLiteral("SELECT %1 FROM xcom_Movimenti WHERE KMovimenti = %2").arg(QLatin1String(campo)).arg(k)).toInt();
    }
    int Campo(const char *campo) { return E->tMain->FieldByName(QLatin1String(campo))->AsInteger(); }
    // The QFile is local, so its destructor flushes and closes the file before the caller uses the
    // returned path.
    QString File(const QString &nome, const QByteArray &dati = "messaggio")
    {
        const QString p = Cartella.filePath(nome);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(dati);
        return p;
    }
};

} // namespace

TEST_F(EmailMovimento, InternaChiedeLaSecondaVoltaENoNonInvia)
{
    ASSERT_TRUE(EmailInternaMovimento(*E));
    ASSERT_EQ(Invio.Interne.size(), 1);
    // A reference into the list, to be used only before the next send, since appending may move
    // the elements.
    const TEmailFaxInfo &i = Invio.Interne[0];
    EXPECT_EQ(i.FlTipoInvio, 0);
    EXPECT_EQ(i.Kmovimento, 100);
    EXPECT_EQ(i.IdOperatore, 4);  // the movement's inserting user, not the one logged in
    EXPECT_EQ(i.FlSendDisplay, 1);
    EXPECT_TRUE(Ui.Domande.isEmpty());
    // Written at once; the movement is still browsed, on the same row.
    EXPECT_EQ(Memorizzato("FlMailInterna"), 1);
    EXPECT_EQ(Campo("FlMailInterna"), 1);
    EXPECT_EQ(E->tMain->State(), dsBrowse);
    EXPECT_EQ(Campo("KMovimenti"), 100);

    // Again: asked, and No (the default) sends nothing.
    EXPECT_FALSE(EmailInternaMovimento(*E));
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Email interna già inviata, confermi nuovo invio ?"));
    EXPECT_EQ(Invio.Interne.size(), 1);
    // Answers are queued before the call that asks. A question with no queued answer takes its
    // default, which is why the previous call was a No.
    Ui.Rispondi(TRispostaUi::Si);
    EXPECT_TRUE(EmailInternaMovimento(*E));
    EXPECT_EQ(Invio.Interne.size(), 2);
}

// Movement 100 has both closing recipients and a closing text, so the closing e-mail passes its
// refusals and reaches the sender. The two recorded attempts with both flags still 0 show that the
// flag depends on the sender's result.
TEST_F(EmailMovimento, IlFlagSoloSeIlMessaggioEPartito)
{
    Invio.Esito = false;
    EXPECT_FALSE(EmailInternaMovimento(*E));
    EXPECT_FALSE(EmailChiusuraMovimento(*E));
    EXPECT_EQ(Invio.Interne.size(), 2);
    EXPECT_EQ(Memorizzato("FlMailInterna"), 0);
    EXPECT_EQ(Memorizzato("FlMailChiusura"), 0);
    EXPECT_EQ(Campo("FlMailInterna"), 0);
}

// Each case reopens the editor on its movement. An empty rifiuto means the e-mail must leave, and
// mostra is then the expected FlSendDisplay; the -1 of movement 101 is never compared.
TEST_F(EmailMovimento, ChiusuraRifiutiEMessaggioMostratoSoloPerIlTipo4)
{
    struct Caso {
        int k;
        QString rifiuto;
        int mostra;
    };
    // The trailing space is part of the refusal, since the whole message is compared.
    for (const Caso &c : {Caso{101, QStringLiteral("Nessun invio email di chiusura previsto "), -1},
                          Caso{100, QString(), 1}, Caso{102, QString(), 0}}) {
        ASSERT_TRUE(E->InitForm(c.k));
        Invio.Interne.clear();
        if (!c.rifiuto.isEmpty()) {
            // A try block instead of EXPECT_THROW, because the text of the exception is checked
            // too. ADD_FAILURE is reached only when nothing was thrown.
            try {
                EmailChiusuraMovimento(*E);
                ADD_FAILURE() << c.k;
            } catch (const EXError &e) {
                EXPECT_EQ(e.Message(), c.rifiuto);
            }
            EXPECT_TRUE(Invio.Interne.isEmpty());
            continue;
        }
        ASSERT_TRUE(EmailChiusuraMovimento(*E)) << c.k;
        ASSERT_EQ(Invio.Interne.size(), 1);
        EXPECT_EQ(Invio.Interne[0].FlTipoInvio, 2);
        EXPECT_EQ(Invio.Interne[0].Kmovimento, c.k);
        // Recipients of type 4 on movement 100 give 1, type 2 on movement 102 gives 0.
        EXPECT_EQ(Invio.Interne[0].FlSendDisplay, c.mostra) << c.k;
        // The flag stored here for movement 100 is also what makes the last step of this test ask
        // its question.
        EXPECT_EQ(Memorizzato("FlMailChiusura", c.k), 1);
    }
    // Recipients set but no text: refused before anything is asked.
    Ditta.Esegui(QStringLiteral("UPDATE xcom_Movimenti SET FlTipoDestChiusura = 1, FlMailChiusura = 1 WHERE KMovimenti = 101"));
    // Opened again because the row was changed by SQL, outside the editor's dataset.
    ASSERT_TRUE(E->InitForm(101));
    Invio.Interne.clear();
    try {
        EmailChiusuraMovimento(*E);
        ADD_FAILURE();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Nessun testo di chiusura impostato "));
    }
    // The update also set FlMailChiusura to 1, so the question about a second sending was due.
    // That it was not asked proves that the missing text is checked first.
    EXPECT_TRUE(Ui.Domande.isEmpty());
    // Already sent: asked, No sends nothing.
    ASSERT_TRUE(E->InitForm(100));
    EXPECT_FALSE(EmailChiusuraMovimento(*E));
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Email interna di chiusura già inviata, confermi nuovo invio ?"));
    EXPECT_TRUE(Invio.Interne.isEmpty());
}

// The flag has to reach the table at once, though the movement is being edited, without posting
// the rest of the row.
TEST_F(EmailMovimento, InModificaIlFlagNonScriveLeAltreModifiche)
{
    ASSERT_TRUE(E->Modifica());
    E->tMain->FieldByName(QStringLiteral("Descrizione"))->SetAsString(QStringLiteral("non ancora salvata"));
    ASSERT_TRUE(EmailInternaMovimento(*E));
    EXPECT_EQ(E->tMain->State(), dsEdit);
    EXPECT_EQ(Campo("FlMailInterna"), 1);
    EXPECT_EQ(Memorizzato("FlMailInterna"), 1);
    // Still the old text: had the flag been stored by saving the dataset, the pending description
    // would have gone with it.
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT Descrizione FROM xcom_Movimenti WHERE KMovimenti = 100")).toString(),
              QStringLiteral("Reclamo"));
    // Queued for a question Annulla may ask, as the description is changed and not saved.
    Ui.Rispondi(TRispostaUi::Si);
    EXPECT_TRUE(E->Annulla());
}

// Follows one movement through attaching, failing to attach, sending and saving. The steps build
// on each other: the single row stored at the start is the count that the later checks compare
// with.
TEST_F(EmailMovimento, ClienteAllIndirizzoDelContattoConGliAllegatiDelleCartelle)
{
    FrameCartelle frame;
    // The attachments follow the editor's main dataset, so after the editor moves to another
    // movement they must be searched again before use.
    frame.G.InitForm(E->tMain, OrigineAllegatoMovimento);
    ASSERT_TRUE(frame.G.RicercaRecordAllegati());
    // The editor keeps a plain pointer to a local object and lives until TearDown, so the pointer
    // is cleared at the end of the test.
    E->Allegati = &frame;
    // A message attached while browsing is written at once, and its file then removed.
    const QString mess = File(QStringLiteral("richiesta.eml"));
    InseriscoAllegatoDaMail(*E, frame.G.cdsAllegati(), mess, QStringLiteral("Richiesta del cliente"));
    EXPECT_FALSE(QFile::exists(mess));
    // The stored name is read back rather than assumed, and is later used to recognise the
    // attachment in the e-mail. The original file is already gone, so only the stored copy can be
    // attached.
    const QString nome =
        Ditta.Valore(QStringLiteral("SELECT DsAllegato FROM xcom_MovimentiAll WHERE KMovimenti = 100 AND "
                                    "Descrizione = 'Richiesta del cliente'")).toString();
    ASSERT_FALSE(nome.isEmpty());

    // Attaching that fails (no documents folder) keeps the message file and adds no row.
    const QString tenuto = File(QStringLiteral("tenuto.eml"));
    // Empties the folder and keeps the old value in one step. EXPECT_THROW does not leave the test
    // when it fails, so the folder is put back in either case.
    const QString cartella = std::exchange(XCOM_Parametri().PathDocumenti, QString());
    EXPECT_THROW(InseriscoAllegatoDaMail(*E, frame.G.cdsAllegati(), tenuto, QStringLiteral("y")), std::exception);
    XCOM_Parametri().PathDocumenti = cartella;
    EXPECT_TRUE(QFile::exists(tenuto));
    // Back in browse with one row: the failed attempt must not leave a half-inserted record open,
    // or the next attachment would find the dataset in the wrong state.
    EXPECT_EQ(frame.G.cdsAllegati()->State(), dsBrowse);
    EXPECT_EQ(frame.G.cdsAllegati()->RecordCount(), 1);

    // A message that is gone: told, nothing added.
    EXPECT_THROW(InseriscoAllegatoDaMail(*E, frame.G.cdsAllegati(), mess, QStringLiteral("x")), EXError);
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_MovimentiAll")).toInt(), 1);

    Ui.Rispondi(TRispostaUi::Si);
    ASSERT_TRUE(EmailClienteMovimento(*E, frame.G.cdsAllegati()));
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Aggiungo anche i documenti collegati all'attività ?"));
    ASSERT_EQ(Invio.Dirette.size(), 1);
    const TEmailFaxInfo &i = Invio.Dirette[0];
    EXPECT_EQ(i.A, QStringLiteral("anna@uno.it"));
    EXPECT_EQ(i.Oggetto, QStringLiteral("Reclamo"));
    EXPECT_EQ(i.Corpo, QStringLiteral("Da richiamare"));
    EXPECT_EQ(i.FlSendDisplay, 1);
    ASSERT_EQ(i.Allegati.size(), 1);
    EXPECT_TRUE(i.Allegati[0].endsWith(nome));
    EXPECT_TRUE(QFile::exists(i.Allegati[0]));
    EXPECT_TRUE(Invio.Interne.isEmpty());

    // The contact without an address: the account's; without either: refused.
    ASSERT_TRUE(E->InitForm(101));
    // With no attachment dataset the e-mail still leaves, just without files.
    EXPECT_TRUE(EmailClienteMovimento(*E, nullptr));
    EXPECT_EQ(Invio.Dirette.last().A, QStringLiteral("uno@ditta.it"));
    EXPECT_TRUE(Invio.Dirette.last().Allegati.isEmpty());
    ASSERT_TRUE(E->InitForm(102));
    try {
        EmailClienteMovimento(*E, nullptr);
        ADD_FAILURE();
    } catch (const EXError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Nessun indirizzo email !"));
    }
    // The two sent for movements 100 and 101; the refused one never reached the sender.
    EXPECT_EQ(Invio.Dirette.size(), 2);

    // While the movement is edited the row waits for its save.
    ASSERT_TRUE(E->InitForm(100));
    ASSERT_TRUE(frame.G.RicercaRecordAllegati());
    ASSERT_TRUE(E->Modifica());
    // The state is refreshed after Modifica, so that the attachments know the movement is in edit
    // before a row is added.
    frame.G.SettaStato();
    const QString secondo = File(QStringLiteral("secondo.eml"));
    InseriscoAllegatoDaMail(*E, frame.G.cdsAllegati(), secondo, QStringLiteral("Seconda"));
    // One row in the table against two in the dataset: the second is only in memory. The message
    // file is removed all the same, without waiting for the save.
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_MovimentiAll")).toInt(), 1);
    EXPECT_EQ(frame.G.cdsAllegati()->RecordCount(), 2);
    EXPECT_FALSE(QFile::exists(secondo));
    Ui.Rispondi(TRispostaUi::Si);
    // If the save is refused, the messages shown to the user are printed with the failure.
    ASSERT_TRUE(E->Registra()) << Ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Ditta.Valore(QStringLiteral("SELECT COUNT(*) FROM xcom_MovimentiAll WHERE KMovimenti = 100")).toInt(), 2);
    E->Allegati = nullptr;
}

// With the document store in use the attachment goes to the engine and needs no dataset, so
// nullptr is passed when attaching. Sending instead reads the rows it is given and fetches a file
// for each.
TEST_F(EmailMovimento, ArchivioDocumentaleAllegaEInviaIDocumenti)
{
    // Declared before archiviazione, which holds a pointer to it, and so destroyed after it.
    MotoreRegistrato motore;
    GestoreFileStoreFinto gestore;
    ArchiviazioneFinta archiviazione{&gestore};
    archiviazione.Motore = &motore;
    XCOM_Parametri().FlTipoArchiviazione = 1;
    XCOM_Parametri().IdCategoriaDaMail = 7;
    const QString mess = File(QStringLiteral("risposta.msg"));
    InseriscoAllegatoDaMail(*E, nullptr, mess, QStringLiteral("Risposta"));
    ASSERT_EQ(motore.Archiviati.size(), 1);
    EXPECT_EQ(motore.Archiviati[0].Classe, QStringLiteral("xcom_movimenti"));
    // The movement's key as text; together with the class it ties the document to its movement.
    EXPECT_EQ(motore.Archiviati[0].IdDocumento, QStringLiteral("100"));
    EXPECT_EQ(motore.Archiviati[0].Titolo, QStringLiteral("Risposta"));
    EXPECT_EQ(motore.Archiviati[0].IdCategoria, 7);
    EXPECT_FALSE(QFile::exists(mess));

    // The store's rows as the frame lists them: each fetched and attached.
    TXClientDataSet righe;
    righe.SetDBConnection(&Ditta.Db);
    // Constant rows, so no table is needed. The first SELECT names the columns for both, and
    // Progressivo is text here although the engine is asked with a number.
    righe.SetCommandText(QStringLiteral("SELECT 'xcom_movimenti' AS Classe, '100' AS IdDocumento, '1' AS Progressivo "
                                        "UNION ALL SELECT 'xcom_movimenti', '100', '2'"));
    righe.Open();
    Ui.Rispondi(TRispostaUi::Si);
    ASSERT_TRUE(EmailClienteMovimento(*E, &righe));
    EXPECT_EQ(motore.Richieste, (QStringList{QStringLiteral("xcom_movimenti|100|1"), QStringLiteral("xcom_movimenti|100|2")}));
    ASSERT_EQ(Invio.Dirette.size(), 1);
    // Each file takes the name the engine returned, inside the store's temporary folder, and the
    // attachments keep the order of the rows.
    EXPECT_EQ(Invio.Dirette[0].Allegati,
              (QStringList{CartellaFileStoreTmp() + QStringLiteral("doc1.pdf"), CartellaFileStoreTmp() + QStringLiteral("doc2.pdf")}));
}

// The calls share one editor and one list, so the counts grow from step to step: one closing
// e-mail, then two internal ones. Movement 102 is used because its closing recipients and text let
// the closing e-mail through.
TEST_F(EmailMovimento, DopoIlSalvataggio)
{
    // After an edit that closed the movement: the closing e-mail is offered (default Yes).
    ASSERT_TRUE(E->InitForm(102));
    EmailDopoSalvataggio(*E, opModifica, true, 102);
    ASSERT_EQ(Ui.Domande.size(), 1);
    EXPECT_EQ(Ui.Domande[0].testo, QStringLiteral("Confermi invio email di chiusura interna ?"));
    ASSERT_EQ(Invio.Interne.size(), 1);
    EXPECT_EQ(Invio.Interne[0].FlTipoInvio, 2);
    // After an insert, the internal one; No sends nothing.
    Ui.Rispondi(TRispostaUi::No);
    EmailDopoSalvataggio(*E, opInserimento, false, 102);
    EXPECT_EQ(Ui.Domande.last().testo, QStringLiteral("Confermi invio email a \"Destinatari\" ?"));
    EXPECT_EQ(Invio.Interne.size(), 1);
    // The same call with no answer queued: the default Yes sends it, which also sets the internal
    // flag of 102 for the step below.
    EmailDopoSalvataggio(*E, opInserimento, false, 102);
    ASSERT_EQ(Invio.Interne.size(), 2);
    EXPECT_EQ(Invio.Interne[1].FlTipoInvio, 0);
    EXPECT_EQ(Invio.Interne[1].Kmovimento, 102);
    // The e-mail is the saved movement's even when the editor ended on another row.
    ASSERT_TRUE(E->InitForm(-1));
    // The editor stands on 101 while 102 is passed, so code that took the key from the current row
    // would record 101 here.
    ASSERT_TRUE(E->tMain->Locate(QStringLiteral("KMovimenti"), 101, {}));
    Ui.Rispondi(TRispostaUi::Si); // the e-mail
    Ui.Rispondi(TRispostaUi::Si); // again, 102 being already told
    EmailDopoSalvataggio(*E, opInserimento, false, 102);
    ASSERT_EQ(Invio.Interne.size(), 3);
    EXPECT_EQ(Invio.Interne[2].Kmovimento, 102);
    // A saved movement the editor cannot show sends nothing, and says why.
    const qsizetype messaggi = Ui.Messaggi.size();
    // No inserted movement has this key. The number of messages is taken beforehand to show that
    // exactly one is added.
    EmailDopoSalvataggio(*E, opInserimento, false, 999999);
    EXPECT_EQ(Invio.Interne.size(), 3);
    ASSERT_EQ(Ui.Messaggi.size(), messaggi + 1);
    EXPECT_EQ(Ui.Messaggi.last().testo, QStringLiteral("Movimento registrato non visualizzato: email non inviata"));
    // Internal e-mails disabled, or an edit that did not close: nothing asked.
    const qsizetype domande = Ui.Domande.size();
    EmailDopoSalvataggio(*E, opModifica, false, 102);
    // The value 1 switches the question off: the same insert call did ask while the parameter had
    // its default.
    XCOM_Parametri().FlEmailInterna = 1;
    EmailDopoSalvataggio(*E, opInserimento, false, 102);
    EXPECT_EQ(Ui.Domande.size(), domande);
}

// Does not use the fixture, whose recorder would stop the message before the network. It therefore
// prepares its own data and resets the global settings itself.
TEST(EmailMovimentoSmtp, AlClienteAttraversoIlServerDiProva)
{
    DittaCRM ditta;
    UiScriptata ui;
    QObject proprietario;
    InizializzaDMIBbas(&proprietario);
    TDMIXCOM modulo;
    modulo.SetDatabase(&ditta.Db);
    XCOM_Parametri() = TXCOM_Parametri();
    ditta.Esegui(QStringLiteral(R"(
INSERT INTO Clienti (IdConto, RagioneSociale, Email) VALUES ('00000001', 'Uno', 'uno@ditta.it');
INSERT INTO xcom_Movimenti (KMovimenti, Anno, Numero, Data, IdContoTp, IdConto, IdOperatore, DataInizio, Descrizione, Note)
VALUES (100, 2026, 9, '2026-03-01 00:00:00', 'CL', '00000001', 9, '2026-03-01 00:00:00', 'Conferma ordine', 'Buongiorno');
)"));
    TServerSmtpFinto server;
    // Replaces only the confirmation step, answering as a user who accepts the message, so the
    // rest of the sending code runs as it is.
    struct SenzaDialogo : TDMIXCOM_InviaDocs {
        int Mostrati = 0;
        bool ConfermaMessaggio(MessaggioPosta &) override
        {
            ++Mostrati;
            return true;
        }
    } invio;
    invio.SetModuloCRM(&modulo);
    TEmailFaxConf &conf = EmailFaxConf();
    // The mail settings are global as well: cleared before use, and again at the end so that later
    // tests do not inherit this server.
    conf = TEmailFaxConf();
    conf.HostSMTP = QStringLiteral("127.0.0.1");
    // The port comes from the running test server, so the server must exist before the settings
    // are filled in.
    conf.PortaSMTP = server.Porta();
    conf.IndirizzoEmail = QStringLiteral("crm@ditta.it");
    {
        // In its own block, so the editor is gone before the globals are reset.
        TLogicaMovimentiAttivita e(&modulo);
        ASSERT_TRUE(e.InitForm(100));
        ASSERT_TRUE(EmailClienteMovimento(e, nullptr)) << ui.TestiMessaggi().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(invio.Mostrati, 1);
    const QList<TServerSmtpFinto::TMessaggio> arrivati = server.Messaggi();
    ASSERT_EQ(arrivati.size(), 1);
    EXPECT_EQ(arrivati[0].Destinatari, QList<QByteArray>{"uno@ditta.it"});
    // The received bytes are parsed as a MIME message, so the subject is compared as decoded text
    // and not as it was encoded for the transfer.
    const TMessaggioMime m = LeggiMessaggioMime(arrivati[0].Dati);
    EXPECT_EQ(m.Oggetto, QStringLiteral("Conferma ordine"));
    conf = TEmailFaxConf();
    XCOM_Parametri() = TXCOM_Parametri();
}

// Only the movement and the operator are passed, not the editor: the call has to find the sender
// by itself and build the same kind of internal e-mail as the editor does.
TEST_F(EmailMovimento, LAppuntamentoInviaLaSuaEmailInterna)
{
    InviaEmailAppuntamentoCRM(100, 4);
    ASSERT_EQ(Invio.Interne.size(), 1);
    EXPECT_EQ(Invio.Interne[0].FlTipoInvio, 0);
    EXPECT_EQ(Invio.Interne[0].Kmovimento, 100);
    EXPECT_EQ(Invio.Interne[0].IdOperatore, 4);
}
