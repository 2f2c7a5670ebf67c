// The mass run on a temporary company with a recording sending module: the checks in their order,
// each send type over the same list, consents and blocks, the subject with placeholders, the
// attachments copied once per run, follow-ups, assigned users, the export, a failed e-mail in the
// middle, a database failure in the middle and a transaction already open.

#include "crm/lists/mail/invio_massivo.h"

#include "crm/activities/module/dmi_xcom.h"
#include "crm/activities/module/orologio_crm.h"
#include "crm/activities/module/parametri_crm.h"
#include "crm/lists/mail/invio_docs.h"
#include "data/campi.h"
#include "data/client_table.h"
#include "data/scrittura_righe.h"
#include "data/utente_corrente.h"
#include "ditta_crm.h"
#include "registries/dmib_bas.h"
#include "reports/archiving/file_store.h"
#include "reports/archiviazione_finta.h"
#include "ui_scriptata.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Records each e-mail with the movement it names and whether that movement was already written.
class InvioRegistrato : public TDMIXCOM_InviaDocs {
public:
    // A copy of the interesting fields of one accepted e-mail. The copy is needed because the
    // `info` passed in belongs to the caller, and the tests read the list only after the run has
    // ended.
    struct Voce {
        QString A;
        int Kmovimento;
        bool MovimentoScritto;
        QString Oggetto, Corpo, FileEsterno;
        QStringList Allegati;
    };
    // Holds accepted e-mails only, in sending order: both refusal paths return before the append.
    // It is not cleared between runs, so a test that runs twice sees the e-mails of both.
    QList<Voce> Inviate;
    TXDatabase *Db = nullptr;
    QString Rifiuta;  // the address whose e-mail does not leave
    // Tested before `Rifiuta` and answered with a warning instead of an information message, so
    // the two switches imitate two different ways of failing.
    bool RifiutaTutte = false;
    // Takes the place of the real sending. The run sees only the returned bool and the message
    // shown here, so false must come with a message, as the tests on refused e-mails expect to
    // find it gathered or counted.
    bool InviaEmail(TEmailFaxInfo &info) override
    {
        // The address is read from the current record of the list dataset in `info`, so it tells
        // which row the run was standing on when it sent.
        const QString a = info.TLis->FieldByName(QStringLiteral("EMail"))->AsString();
        if (RifiutaTutte) {
            MostraAvviso(QStringLiteral("Errore in invio messaggio: connessione rifiutata"));
            return false;
        }
        // An e-mail without a movement carries -1, and the first condition spares it the query.
        // The count goes through the same database object that the run writes with, so a movement
        // inserted but not yet committed is already seen.
        const bool scritto =
            info.Kmovimento > 0 &&
            Db->ValoreSQL(QStringLiteral("SELECT COUNT(*) FROM xcom_Movimenti WHERE KMovimenti = %1").arg(info.Kmovimento))
                    .toInt() == 1;
        if (a == Rifiuta) {
            MostraInformazione(QStringLiteral("Errori in Invio effettuato"));
            return false;
        }
        Inviate << Voce{a, info.Kmovimento, scritto, info.Oggetto, info.Corpo, info.FileEsterno, info.Allegati};
        return true;
    }
};

// A fresh company, scripted user interface and temporary folder for each test. `R` is declared
// last and so would be destroyed first, before the module and the database it holds pointers to.
struct InvioMassivo : ::testing::Test {
    DittaCRM Ditta;
    UiScriptata Ui;
    QObject Proprietario;
    TDMIXCOM Modulo;
    InvioRegistrato Invio;
    QTemporaryDir Cartella;
    std::unique_ptr<TInvioMassivo> R;

    // The order matters: the modules get their database first, then the clock, the user and the
    // parameters are fixed, then the rows are inserted, and only at the end is `R` built and its
    // list opened, so that it finds them.
    void SetUp() override
    {
        InizializzaDMIBbas(&Proprietario);
        Modulo.SetDatabase(&Ditta.Db);
        // `R` is given only `Modulo` and the database, so the recorder is tied to that same module
        // here, before `R` exists.
        Invio.SetModuloCRM(&Modulo);
        Invio.Db = &Ditta.Db;
        // A fixed moment, as a day number plus a fraction: 14 * 60 + 35 = 875 minutes, divided by
        // the 1440 of a day. The movements must then show 14.35 as their starting time, which is
        // hours and minutes around the point and not decimal hours.
        ImpostaOrologioCRM([] { return EncodeDate(2026, 3, 5) + (14 * 60 + 35) / 1440.0; });
        UtenteCorrente().Data = EncodeDate(2026, 3, 5);
        UtenteCorrente().Codice = 9;
        // The parameters are global to the process, so they are brought back to their defaults
        // first; a value set by an earlier test would otherwise leak into this one.
        XCOM_Parametri() = TXCOM_Parametri();
        // The closing slash is part of the value, because the paths are built by plain
        // concatenation, such as this one followed by "2026/_Massivo/".
        XCOM_Parametri().PathDocumenti = Cartella.path() + QStringLiteral("/doc/");
        XCOM_Parametri().PathExpLista = Cartella.path() + QStringLiteral("/export/");
        // Eight list rows, one for each way of being taken or left: 1 and 7 are good, 2 refuses
        // mail, 3 is blocked, 4 names an account that does not exist, 5 is a free address, 6 is an
        // account without e-mail and 8 a free row without e-mail. Activities alone reach 1, 6 and
        // 7; activities with e-mail reach 1, 5 and 7; e-mails alone reach 1 and 7.
        Ditta.Esegui(QStringLiteral(R"(
INSERT INTO xcom_Utenti (IdOperatore, DsOperatore) VALUES (9, 'Io'), (4, 'Altro'), (5, 'Terzo');
INSERT INTO xcom_TipoAttivita (IdTipoAttivita, DsTipoAttivita, FlStato) VALUES ('MAIL', 'Invio promozione', 1), ('RIC', 'Richiamo', 0);
INSERT INTO Clienti (IdConto, RagioneSociale, EMail, IdAgente1) VALUES
  ('00000001', 'Uno', 'uno@ditta.it', 'A1'), ('00000002', 'Due', 'due@ditta.it', ''),
  ('00000003', 'Tre', 'tre@ditta.it', ''), ('00000004', 'Quattro', '', ''), ('00000005', 'Cinque', 'cinque@ditta.it', '');
INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomFlMail, xcomFlBloccata) VALUES
  ('CL', '00000002', 0, 1, 0), ('CL', '00000003', 0, 0, 1);
INSERT INTO xcom_ListaInvioT (IdLista, DsLista, IdOperatore) VALUES ('PROMO', 'Promozione', 9);
INSERT INTO xcom_ListaInvioR (KConta, IdLista, IdContoTp, IdConto, IdDestinazione, Contatto, RagioneSociale, EMail, TelFax, Referente) VALUES
  (1, 'PROMO', 'CL', '00000001', 0, 0, 'Uno', 'uno@ditta.it', '011', 'Sig. Uno'),
  (2, 'PROMO', 'CL', '00000002', 0, 0, 'Due', 'due@ditta.it', '', ''),
  (3, 'PROMO', 'CL', '00000003', 0, 0, 'Tre', 'tre@ditta.it', '', ''),
  (4, 'PROMO', 'CL', '00000099', 0, 0, 'Ignoto', 'ignoto@ditta.it', '', ''),
  (5, 'PROMO', 'ZZ', '', 0, 0, 'Libero', 'libero@altro.it', '', ''),
  (6, 'PROMO', 'CL', '00000004', 0, 0, 'Quattro', '', '', ''),
  (7, 'PROMO', 'CL', '00000005', 0, 0, 'Cinque', 'cinque@ditta.it', '', ''),
  (8, 'PROMO', 'ZZ', '', 0, 0, 'Senza email', '', '', '');
)"));
        R = std::make_unique<TInvioMassivo>(&Modulo, &Ditta.Db);
        R->Par.IdTipoAttivita = "MAIL";
        R->Par.Descrizione = "Invio promozione";
        R->Par.Oggetto = "Nuovo catalogo";
        R->Par.Corpo = "Gentile cliente";
        R->Par.FlStato = 0;
        // Type 1 writes movements only. The tests change this one value to get 2 for movements and
        // e-mails, 3 for e-mails only, 4 for movements with an export and 5 for the export only.
        R->Par.FlTipoInvio = 1;
        R->Par.FlFiltro = 1;
        // Five days after the clock and the user's date, so a movement that took today in place of
        // the chosen date would be noticed.
        R->Par.Data = EncodeDate(2026, 3, 10);
        R->Par.IdLista = "PROMO";
        // The list is read for the `IdLista` set just above. A test that changes the list, or adds
        // rows to it, has to call this again before running.
        R->ApriLista();
    }
    // The run goes first, while the module and the database are still there. The clock, user and
    // parameters outlive the fixture, so they are put back for whatever test comes next.
    void TearDown() override
    {
        R.reset();
        ImpostaOrologioCRM(nullptr);
        UtenteCorrente() = TUtenteCorrente();
        XCOM_Parametri() = TXCOM_Parametri();
    }

    // Queues the "Yes" to the confirmation and then runs. Tests in which the run must stop before
    // asking call `R->Esegui()` directly, so that no unused answer stays in the queue.
    bool Esegui()
    {
        Ui.Rispondi(TRispostaUi::Si);
        return R->Esegui();
    }
    int Conta(const QString &sql) { return Ditta.Valore(sql).toInt(); }
    // Accounts of the movements that carry a run key, sorted by movement key. Keys are handed out
    // in list order, so the result can be compared with the list directly.
    QStringList Conti()
    {
        QStringList r;
        QSqlQuery q = Ditta.Db.Esegui("SELECT IdConto FROM xcom_Movimenti WHERE KInvioT > 0 ORDER BY KMovimenti");
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    QStringList Indirizzi()
    {
        QStringList r;
        for (const auto &v : Invio.Inviate)
            r << v.A;
        return r;
    }
    // Gives an empty text when nothing was shown, so a missing message fails the comparison
    // instead of reading past an empty list.
    QString Ultimo() { return Ui.Messaggi.isEmpty() ? QString() : Ui.Messaggi.last().testo; }
    // Creates the file with its folders, since opening for writing does not create missing
    // directories, and returns the full path to be put among the attachments or as external file.
    QString File(const QString &nome, const QByteArray &dati = "dati")
    {
        const QString p = Cartella.filePath(nome);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(dati);
        return p;
    }
};

} // namespace

// Some cases break two things at once, and the message then proves which check comes first. With
// no send type and no activity code the send type is reported; with no activity code and no
// subject, the code; with a blank subject and no date, the subject.
TEST_F(InvioMassivo, ControlliNellOrdineSenzaScrivereNulla)
{
    struct Caso {
        std::function<void(TParametriMassivi &)> cambia;
        QString messaggio;
    };
    // Lies in the temporary folder but is never created, so the file is certain to be missing on
    // every machine.
    const QString mancante = Cartella.filePath("manca.txt");
    // The blank subject shows that spaces count as empty, and the attachment between two line
    // breaks shows that empty lines are skipped, since the message names the path alone. The last
    // case needs type 2, because a body is demanded only when e-mails leave.
    const Caso casi[] = {
        {[](TParametriMassivi &p) { p.FlTipoInvio = 0; p.IdTipoAttivita.clear(); }, "Nessun tipologia di invio selezionata"},
        {[](TParametriMassivi &p) { p.IdTipoAttivita.clear(); p.Oggetto.clear(); }, "Impostare codice causale attività"},
        {[](TParametriMassivi &p) { p.Oggetto = "  "; p.Data = 0; }, "Impostare oggetto attività"},
        {[](TParametriMassivi &p) { p.Data = 0; }, "Impostare la data !"},
        {[&](TParametriMassivi &p) { p.DocEsterno = mancante; }, "Attenzione file esterno <" + mancante + "> non trovato !"},
        {[&](TParametriMassivi &p) { p.Allegati = "\n" + mancante + "\n"; }, "Allegato " + mancante + " non trovato!"},
        {[](TParametriMassivi &p) { p.FlTipoInvio = 2; p.Corpo.clear(); },
         "Indicare un codice testo o un file esterno o digitare nel corpo email !"},
    };
    // Each case starts again from this copy. Without it the changes would pile up, and an earlier
    // check would answer for the later ones.
    const TParametriMassivi base = R->Par;
    for (const Caso &c : casi) {
        R->Par = base;
        c.cambia(R->Par);
        EXPECT_FALSE(R->Esegui());
        EXPECT_EQ(Ultimo(), c.messaggio);
    }
    // None of the refusals came as far as the confirmation, so the checks run before the user is
    // asked anything.
    EXPECT_TRUE(Ui.Domande.isEmpty());
    // An empty list, and a "No" to the confirmation.
    R->Par = base;
    R->Par.IdLista = "VUOTA";
    R->ApriLista();
    EXPECT_FALSE(R->Esegui());
    EXPECT_EQ(Ultimo(), "Nessun nominativo nella lista invio !");
    R->Par = base;
    R->ApriLista();
    Ui.Rispondi(TRispostaUi::No);
    EXPECT_FALSE(R->Esegui());
    EXPECT_EQ(Ui.Domande.last().testo, "Confermi elaborazione ?");
    // Counted after the refusals, the empty list and the "No", so it covers every exit tried
    // above: the history row is written only once the user has agreed.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_StoricoInvio"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_Movimenti"), 0);
}

TEST_F(InvioMassivo, SoloAttivitaConConsensiEBlocchi)
{
    ASSERT_TRUE(Esegui());
    EXPECT_EQ(Ultimo(), "Elaborazione terminata");
    // Mail refused, blocked, unknown and free rows get nothing.
    EXPECT_EQ(Conti(), (QStringList{"00000001", "00000004", "00000005"}));
    EXPECT_TRUE(Invio.Inviate.isEmpty());
    QSqlQuery m = Ditta.Db.Esegui("SELECT * FROM xcom_Movimenti WHERE IdConto = '00000001'");
    ASSERT_TRUE(m.next());
    // The subject holds no placeholder, so it becomes the description. "Invio promozione" would be
    // here otherwise.
    EXPECT_EQ(m.value("Descrizione").toString(), "Nuovo catalogo");
    EXPECT_EQ(m.value("FlOrigine").toInt(), 1);
    EXPECT_EQ(m.value("NrChiamate").toInt(), 1);
    EXPECT_EQ(m.value("IdOperatore").toInt(), 9);
    EXPECT_EQ(m.value("Referente").toString(), "Sig. Uno");
    EXPECT_EQ(m.value("IdAgente1").toString(), "A1");
    EXPECT_DOUBLE_EQ(m.value("OraIni").toDouble(), 14.35);
    EXPECT_EQ(m.value("KInvioT").toInt(), R->KInvioT);
    EXPECT_EQ(m.value("Anno").toInt(), 2026);
    // The date chosen for the run, not the clock's 5 March.
    EXPECT_EQ(m.value("DataInizio").toDateTime().date(), QDate(2026, 3, 10));
    // Nobody ticked: the current user only.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_MovimentiD"), 3);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_MovimentiD WHERE IdOperatore = 9"), 3);
    const QString elenco = Ditta.Valore("SELECT ElencoNominativi FROM xcom_StoricoInvio").toString();
    // One line for each accepted name, parted by line breaks with none at the end; a closing one
    // would make the split give 4.
    EXPECT_EQ(elenco.split("\n").size(), 3);
    EXPECT_TRUE(elenco.startsWith("CL;00000001;0;0;Uno;Sig. Uno;uno@ditta.it;011;"));
    // The year had no counter row before the run, so numbering starts at 1 and three movements
    // leave it at 3.
    EXPECT_EQ(Conta("SELECT MAX(Numero) FROM xcom_Progressivi WHERE TipoNumero = 0 AND Anno = 2026"), 3);
}

// Every kind of account row is read as the account view gives it: a delivery address counts only
// under an existing seat, takes its own consents and the seat's agents; suppliers and leads too.
TEST_F(InvioMassivo, DestinazioniFornitoriELeadComeNellaVista)
{
    Ditta.Esegui(QStringLiteral(R"(
INSERT INTO Fornitori (IdConto, RagioneSociale, IdAgente1) VALUES ('F0000001', 'Fornitore', 'B2');
INSERT INTO xcom_Lead (IdContoTp, IdConto, RagioneSociale) VALUES ('LE', 'L0000001', 'Lead uno'), ('LE', 'L0000002', 'Lead due');
INSERT INTO Destinazioni (IdContoTp, IdConto, IdDestinazione, RagioneSociale) VALUES
  ('CL', '00000001', 1, 'Uno filiale'), ('CL', '00000001', 2, 'Uno magazzino'), ('CL', '00000077', 1, 'Senza sede');
INSERT INTO xcom_DatiAggCFP (IdContoTp, IdConto, IdDestinazione, xcomFlMail, xcomFlBloccata) VALUES
  ('CL', '00000001', 2, 0, 1), ('LE', 'L0000002', 0, 1, 0);
INSERT INTO xcom_ListaInvioT (IdLista, DsLista, IdOperatore) VALUES ('ALTRI', 'Altri', 9);
INSERT INTO xcom_ListaInvioR (KConta, IdLista, IdContoTp, IdConto, IdDestinazione, RagioneSociale, EMail) VALUES
  (21, 'ALTRI', 'CL', '00000001', 1, 'Uno filiale', 'f@uno.it'),
  (22, 'ALTRI', 'CL', '00000001', 2, 'Uno magazzino', 'm@uno.it'),
  (23, 'ALTRI', 'CL', '00000077', 1, 'Senza sede', 's@x.it'),
  (24, 'ALTRI', 'FO', 'F0000001', 0, 'Fornitore', 'f@fo.it'),
  (25, 'ALTRI', 'LE', 'L0000001', 0, 'Lead uno', 'l1@le.it'),
  (26, 'ALTRI', 'LE', 'L0000002', 0, 'Lead due', 'l2@le.it');
)"));
    // Of the six rows three pass. 21 has no consents of its own and takes agent A1 from its seat;
    // 22 is blocked although its seat is not; 23 has no seat 00000077 behind it; 24 is a supplier
    // with agent B2; 25 is a lead, with no agent; 26 refuses mail.
    R->Par.IdLista = "ALTRI";
    R->ApriLista();
    ASSERT_TRUE(Esegui());
    QStringList righe;
    QSqlQuery q = Ditta.Db.Esegui(
        "SELECT IdContoTp, IdConto, IdDestinazione, IdAgente1 FROM xcom_Movimenti ORDER BY KMovimenti");
    while (q.next())
        righe << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}
                     .join(';');
    EXPECT_EQ(righe.join('|').toStdString(), "CL;00000001;1;A1|FO;F0000001;0;B2|LE;L0000001;0;");
}

// A channel of 0 matches no consent, so even the good rows are left out. The run still ends
// normally, with an empty list of names in its history, because accepting nobody is not an error.
TEST_F(InvioMassivo, CanaleFuoriIntervalloNonAccettaNessuno)
{
    R->Par.FlFiltro = 0;
    ASSERT_TRUE(Esegui());
    EXPECT_EQ(Ultimo(), "Elaborazione terminata");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_Movimenti"), 0);
    EXPECT_EQ(Ditta.Valore("SELECT ElencoNominativi FROM xcom_StoricoInvio").toString(), QString());
}

TEST_F(InvioMassivo, AttivitaEdEmailPrimaIlMovimentoPoiLaMail)
{
    R->Par.FlTipoInvio = 2;
    R->Par.FlFiltro = 3;  // forced to the e-mail channel
    ASSERT_TRUE(Esegui());
    // The run writes the forced channel back into `Par`, so the caller's parameters are changed
    // after it returns.
    EXPECT_EQ(R->Par.FlFiltro, 1);
    // Rows without e-mail are skipped also for the movement; free addresses get the e-mail only.
    EXPECT_EQ(Conti(), (QStringList{"00000001", "00000005"}));
    EXPECT_EQ(Indirizzi(), (QStringList{"uno@ditta.it", "libero@altro.it", "cinque@ditta.it"}));
    // The movement is inserted before its e-mail is tried, which is why a refused e-mail has to
    // undo rows already written.
    EXPECT_TRUE(Invio.Inviate[0].MovimentoScritto);
    EXPECT_EQ(Invio.Inviate[1].Kmovimento, -1);
    // Three lines against two movements: the free address has no movement, but it received an
    // e-mail and so belongs in the history.
    EXPECT_EQ(Ditta.Valore("SELECT ElencoNominativi FROM xcom_StoricoInvio").toString().split("\n").size(), 3);
}

// The free address gets nothing here although it has an e-mail and type 2 does write to it. Two
// e-mails leave, for rows 1 and 7, and with no movement behind them they carry -1.
TEST_F(InvioMassivo, SoloEmailSenzaSegnapostiNeLiberi)
{
    R->Par.FlTipoInvio = 3;
    ASSERT_TRUE(Esegui());
    EXPECT_EQ(Ultimo(), "Elaborazione terminata: 2 e-mail inviate.");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_Movimenti"), 0);
    EXPECT_EQ(Indirizzi(), (QStringList{"uno@ditta.it", "cinque@ditta.it"}));
    for (const auto &v : Invio.Inviate)
        EXPECT_EQ(v.Kmovimento, -1);
}

// The description is shared by the run's movements, so a subject that changes with the recipient
// cannot serve as one, and the bracketed text must not end up in it. The activity's own
// description is used instead.
TEST_F(InvioMassivo, OggettoConSegnapostoDescrizioneDallaCausale)
{
    R->Par.Oggetto = "Offerta per [RAGIONESOCIALE]";
    ASSERT_TRUE(Esegui());
    EXPECT_EQ(Ditta.Valore("SELECT DISTINCT Descrizione FROM xcom_Movimenti").toString(), "Invio promozione");
}

TEST_F(InvioMassivo, DueAllegatiCopiatiUnaVoltaPerLaCorsa)
{
    const QString a = File("sotto/listino.pdf"), b = File("altro/foto.jpg");
    // The first path comes twice and the lines end in CR LF. The repetition is dropped, or there
    // would be 3 attachments for each of the 3 movements and 9 rows below in place of 6.
    R->Par.Allegati = a + "\r\n" + b + "\r\n" + a;
    ASSERT_TRUE(Esegui());
    const QStringList copie = QDir(XCOM_Parametri().PathDocumenti + "2026/_Massivo/").entryList(QDir::Files);
    EXPECT_EQ(copie.size(), 2) << copie.join(',').toStdString();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_MovimentiAll"), 6);
    // The six rows point to the same two copies, so deleting or changing one copy touches three
    // movements. The copy gets a name beginning with MAS2026, while the row keeps the original
    // file name for the reader.
    EXPECT_EQ(Conta("SELECT COUNT(DISTINCT DsAllegato) FROM xcom_MovimentiAll"), 2);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_MovimentiAll WHERE Descrizione = 'listino.pdf' AND DsAllegato LIKE 'MAS2026%'"), 3);
}

// The file store keeps each attachment once per run, under the run's key; no attachment rows.
TEST_F(InvioMassivo, DueAllegatiNelloStoreUnaVoltaPerLaCorsa)
{
    // Keeps the description of each stored document and ignores its content. It is declared before
    // `archiviazione`, which holds a pointer to it, and is therefore destroyed after it.
    struct MotoreRegistrato : TXFileStoreEngine {
        QList<TXFileStoreElement> Archiviati;
        void ArchiviaDocumento(const TXFileStoreElement &d, QIODevice *) override { Archiviati << d; }
        QString GetDocumento(const QString &, const QString &, const QString &, int, QIODevice *) override { return {}; }
        void EliminaDocumento(const QString &, const QString &, const QString &, int) override {}
    } motore;
    GestoreFileStoreFinto gestore;
    ArchiviazioneFinta archiviazione{&gestore};
    archiviazione.Motore = &motore;
    // With this value the attachments go to the file store instead of the documents folder, and
    // the movements get no attachment rows: the documents are found through the run's key.
    XCOM_Parametri().FlTipoArchiviazione = 1;
    XCOM_Parametri().IdCategoriaMassivo = 4;
    R->Par.Allegati = File("a/listino.pdf") + "\n" + File("b/foto.jpg");
    ASSERT_TRUE(Esegui()) << Ui.TestiMessaggi().join('|').toStdString();
    ASSERT_EQ(motore.Archiviati.size(), 2);
    for (const TXFileStoreElement &d : motore.Archiviati) {
        EXPECT_EQ(d.Classe, "xcom_massivo");
        EXPECT_EQ(d.IdDocumento, QString::number(R->KInvioT));
        EXPECT_EQ(d.Titolo, "Nuovo catalogo");
        EXPECT_EQ(d.IdCategoria, 4);
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_Movimenti"), 3);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_MovimentiAll"), 0);
    // The sources stay where they were.
    EXPECT_TRUE(QFile::exists(Cartella.filePath("a/listino.pdf")));
}

TEST_F(InvioMassivo, ChiusaConSuccessivaEUtentiScelti)
{
    R->Par.FlStato = 1;
    R->Par.IdTipoAttivitaSucc = "RIC";
    // The dataset of users must be open before one can be looked for. Ticking user 4 replaces the
    // default assignment to the current user, 9, instead of adding to it.
    R->cdsUtenti->Open();
    ASSERT_TRUE(R->cdsUtenti->Locate("idOperatore", 4, {}));
    R->cdsUtenti->Edit();
    R->cdsUtenti->FieldByName("Selez")->SetAsInteger(1);
    R->cdsUtenti->Post();
    ASSERT_TRUE(Esegui());
    // Each movement is closed and points to its follow-up, so 3 accepted names give 6 movements in
    // all.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_Movimenti WHERE KInvioT > 0 AND FlStato = 1 AND KMovimentiSucc > 0"), 3);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_Movimenti WHERE IdTipoAttivita = 'RIC'"), 3);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_MovimentiD WHERE IdOperatore = 4"), 3);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_MovimentiD WHERE IdOperatore = 9 AND KMovimenti IN "
                    "(SELECT KMovimenti FROM xcom_Movimenti WHERE IdTipoAttivita = 'MAIL')"), 0);
    // A follow-up goes to the closed movement's user.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_MovimentiD WHERE IdOperatore = 9 AND KMovimenti IN "
                    "(SELECT KMovimenti FROM xcom_Movimenti WHERE IdTipoAttivita = 'RIC')"), 3);
    // The ticks are cleared after the run.
    R->cdsUtenti->First();
    for (; !R->cdsUtenti->Eof(); R->cdsUtenti->Next())
        EXPECT_EQ(R->cdsUtenti->FieldByName("Selez")->AsInteger(), 0);
}

// The file question gets no answer in the first run, which counts as cancelling: the run returns
// false, but its history row was already written and stays. The proposed name is the export folder
// followed by the list's code.
TEST_F(InvioMassivo, EsportazioneProponeIlFileEAnnullareLasciaLoStorico)
{
    R->Par.FlTipoInvio = 5;
    EXPECT_FALSE(Esegui());
    EXPECT_EQ(Ui.FileProposti.last(), XCOM_Parametri().PathExpLista + "PROMO.xlsx");
    EXPECT_TRUE(Ui.DomandeFile.last().endsWith("Excel (*.xlsx)"));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_StoricoInvio"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_Movimenti"), 0);

    R->Par.FlTipoInvio = 4;
    QDir().mkpath(XCOM_Parametri().PathExpLista);
    // The name is given without an extension, and the run adds ".csv" to it.
    const QString file = XCOM_Parametri().PathExpLista + "uscita";
    Ui.RispondiFile(file);
    ASSERT_TRUE(Esegui());
    EXPECT_TRUE(QFileInfo::exists(file + ".csv"));
    // The first run wrote no movements, so these three come from type 4 alone.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_Movimenti"), 3);
}

TEST_F(InvioMassivo, EmailFallitaAMetaNessunMovimentoPerQuelNominativo)
{
    R->Par.FlTipoInvio = 2;
    Invio.Rifiuta = "uno@ditta.it";
    // A refused e-mail concerns only its recipient, so the run goes on and still returns true. The
    // refusal shows in the counts and in the gathered messages.
    ASSERT_TRUE(Esegui());
    // The refused recipient keeps no movement and no line, its number is given back; the others go on.
    EXPECT_EQ(Conti(), (QStringList{"00000005"}));
    EXPECT_EQ(Indirizzi(), (QStringList{"libero@altro.it", "cinque@ditta.it"}));
    // The refused movement had taken number 1. Undoing it gives the number back, and the next
    // accepted account takes 1 and not 2, so the year's protocol has no gap.
    EXPECT_EQ(Conta("SELECT Numero FROM xcom_Movimenti"), 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_MovimentiD"), 1);
    EXPECT_EQ(Ditta.Valore("SELECT ElencoNominativi FROM xcom_StoricoInvio").toString().split("\n").size(), 2);
    // The sending module's message is gathered, not shown at once.
    EXPECT_EQ(R->Segnalazioni, (QStringList{"Errori in Invio effettuato"}));
    // The end says how many left and how many did not.
    EXPECT_EQ(Ultimo(), "Elaborazione terminata: 2 e-mail inviate, 1 non inviata.");
    EXPECT_EQ(Ui.Messaggi.last().tipo, TTipoMessaggio::Avviso);
}

// A run in which no e-mail left does not end as a success: it says none left, and its history row
// stays.
TEST_F(InvioMassivo, NessunaEmailPartitaLoDiceAllaFine)
{
    // Two accounts are accepted and both are refused by the sending module. The closing message
    // has its own wording for none sent, and uses the plural for 2 where the previous test has the
    // singular for 1.
    Invio.RifiutaTutte = true;
    R->Par.FlTipoInvio = 3;
    ASSERT_TRUE(Esegui());
    EXPECT_EQ(Ultimo(), "Elaborazione terminata: nessuna e-mail inviata, 2 non inviate.");
    EXPECT_EQ(R->EmailInviate, 0);
    EXPECT_EQ(R->EmailNonInviate, 2);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_StoricoInvio"), 1);
}

TEST_F(InvioMassivo, GuastoAlQuintoAccettatoNonLasciaNulla)
{
    // A counter already at 40 makes the rollback visible: movements 41 and 42 are numbered before
    // the failure, and the counter must read 40 again afterwards.
    Ditta.Esegui("INSERT INTO xcom_Progressivi (TipoNumero, Anno, Numero) VALUES (0, 2026, 40);");
    Ditta.Esegui("INSERT INTO Clienti (IdConto, RagioneSociale, EMail) VALUES ('00000006', 'Sei', 'sei@ditta.it'), "
                 "('00000007', 'Sette', 'sette@ditta.it');"
                 "INSERT INTO xcom_ListaInvioR (KConta, IdLista, IdContoTp, IdConto, RagioneSociale, EMail) VALUES "
                 "(9, 'PROMO', 'CL', '00000006', 'Sei', 'sei@ditta.it'), (10, 'PROMO', 'CL', '00000007', 'Sette', 'sette@ditta.it');"
                 "CREATE TRIGGER Guasto BEFORE INSERT ON xcom_Movimenti "
                 "WHEN NEW.IdConto = '00000006' BEGIN SELECT RAISE(ABORT, 'disco pieno'); END;");
    // Rows 9 and 10 were added after the list was opened by the set-up. In order, uno, libero and
    // cinque are sent, then the trigger stops the insert for 00000006, and 00000007 is never
    // reached.
    R->ApriLista();
    R->Par.FlTipoInvio = 2;
    EXPECT_FALSE(Esegui());
    EXPECT_TRUE(Ultimo().contains("disco pieno")) << Ultimo().toStdString();
    // The run has to close its own transaction on failure, or the next run on this connection
    // would find one open and refuse to start.
    EXPECT_FALSE(Ditta.Db.InTransaction());
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_Movimenti"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_MovimentiD"), 0);
    EXPECT_EQ(Conta("SELECT Numero FROM xcom_Progressivi WHERE TipoNumero = 0 AND Anno = 2026"), 40);
    // The history tells who got the e-mail before the failure.
    EXPECT_EQ(Indirizzi(), (QStringList{"uno@ditta.it", "libero@altro.it", "cinque@ditta.it"}));
    // An e-mail cannot be called back, so the names already served must survive the rollback that
    // removes the movements. The address whose movement failed is absent, because its e-mail was
    // never tried.
    const QString elenco = Ditta.Valore("SELECT ElencoNominativi FROM xcom_StoricoInvio").toString();
    EXPECT_EQ(elenco.split("\n").size(), 3);
    EXPECT_TRUE(elenco.contains("cinque@ditta.it"));
    EXPECT_FALSE(elenco.contains("sei@ditta.it"));
}

// The run needs a transaction of its own, to be able to undo its work without touching the
// caller's. Finding one open it refuses before asking for confirmation, hence the direct call with
// no queued answer.
TEST_F(InvioMassivo, TransazioneGiaApertaNonScriveNulla)
{
    Ditta.Db.StartTransaction();
    EXPECT_FALSE(R->Esegui());
    EXPECT_EQ(Ultimo(), "Elaborazione in corso. Attendere...");
    Ditta.Db.Rollback();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_StoricoInvio"), 0);
}

TEST_F(InvioMassivo, CorpoDaFileEsterno)
{
    const QString corpo = File("testi/corpo.txt", "Testo dal file");
    R->Par.FlTipoInvio = 3;
    // An empty body passes the check because an external file is named. The text is read from the
    // file into the body, while the path goes along with the e-mail and into the history.
    R->Par.Corpo.clear();
    R->Par.DocEsterno = corpo;
    ASSERT_TRUE(Esegui());
    ASSERT_FALSE(Invio.Inviate.isEmpty());
    EXPECT_EQ(Invio.Inviate[0].Corpo, "Testo dal file");
    EXPECT_EQ(Invio.Inviate[0].FileEsterno, corpo);
    EXPECT_EQ(Ditta.Valore("SELECT DocEsterno FROM xcom_StoricoInvio").toString(), corpo);
}

// Keys and protocol numbers are taken in blocks, yet each movement gets what it got when they were
// taken one at a time: consecutive in list order, a refused recipient's protocol number taken by the
// next, follow-ups between their movements, and the counters left where the last movement put them.
TEST_F(InvioMassivo, NumeriConsecutiviComeUnoAllaVolta)
{
    Ditta.Esegui("INSERT INTO xcom_Progressivi (TipoNumero, Anno, Numero) VALUES (0, 2026, 40);");
    // Keys are shown relative to `oltre`, so the expected lists do not depend on where the counter
    // happens to stand. "2/44/MAIL" is the second key after it, protocol number 44.
    const auto numeri = [&](qint64 oltre) {
        QStringList r;
        QSqlQuery q = Ditta.Db.Esegui(QStringLiteral("SELECT KMovimenti, Numero, IdTipoAttivita FROM xcom_Movimenti "
                                                     "WHERE KMovimenti > %1 ORDER BY KMovimenti").arg(oltre));
        while (q.next())
            r << QStringLiteral("%1/%2/%3").arg(q.value(0).toLongLong() - oltre).arg(q.value(1).toInt()).arg(q.value(2).toString());
        return r;
    };
    const auto protocollo = [&] { return Conta("SELECT Numero FROM xcom_Progressivi WHERE TipoNumero = 0 AND Anno = 2026"); };
    // Each look at the counter takes a number: the run's first key is the one after it.
    const auto contatore = [&] { return qint64(Ditta.Db.GetContatore("xcom_Movimenti")); };

    // This look takes key k, so the three movements get k+1 to k+3 and the next look must give
    // k+4. A larger value would mean that unused keys of the block were not returned.
    qint64 k = contatore();
    ASSERT_TRUE(Esegui());
    EXPECT_EQ(numeri(k), (QStringList{"1/41/MAIL", "2/42/MAIL", "3/43/MAIL"}));
    EXPECT_EQ(protocollo(), 43);
    EXPECT_EQ(contatore(), k + 4);

    // The last look took a key too, so the base moves to it. The refused recipient uses up k+1,
    // which is not given back, while its number 44 passes to the next one, at k+2. Keys may have
    // gaps, protocol numbers may not.
    k += 4;
    R->Par.FlTipoInvio = 2;
    Invio.Rifiuta = "uno@ditta.it";
    ASSERT_TRUE(Esegui());
    EXPECT_EQ(numeri(k), (QStringList{"2/44/MAIL"}));
    EXPECT_EQ(protocollo(), 44);
    EXPECT_EQ(contatore(), k + 3);

    k += 3;
    Invio.Rifiuta.clear();
    R->Par.FlTipoInvio = 1;
    R->Par.FlStato = 1;
    R->Par.IdTipoAttivitaSucc = "RIC";
    ASSERT_TRUE(Esegui());
    // Follow-ups draw from the same two sequences as their movements, each right after its own, so
    // three names use six keys and the numbers 45 to 50.
    EXPECT_EQ(numeri(k), (QStringList{"1/45/MAIL", "2/46/RIC", "3/47/MAIL", "4/48/RIC", "5/49/MAIL", "6/50/RIC"}));
    EXPECT_EQ(protocollo(), 50);
    EXPECT_EQ(contatore(), k + 7);
}

// The run's writer puts into the table what a record of the table's dataset posts: every column,
// its type and its value, with the dictionary's initial values for what is not set.
TEST_F(InvioMassivo, ScritturaRigheComeIlDataset)
{
    TXClientTable t;
    t.SetDBConnection(&Ditta.Db);
    t.SetXTableName("xcom_Movimenti");
    // A condition no row satisfies, so the dataset opens empty, with its columns known and ready
    // for the append.
    t.SetXWhereVuoto("KMovimenti = -1");
    t.Open();
    // Values chosen to be awkward: a date with a time (half a day is noon), blanks around the
    // account code, a quote, a line break, a decimal number, a zero and a null text.
    const struct {
        const char *Campo;
        QVariant Valore;
    } valori[] = {
        {"Data", EncodeDate(2026, 3, 5)},
        {"DataInizio", EncodeDate(2026, 3, 10) + 0.5},
        {"Anno", 2026},
        {"Numero", 7},
        {"IdContoTp", "CL"},
        {"IdConto", " 00000001 "},
        {"Descrizione", "L'offerta"},
        {"Note", "riga 1\nriga 2"},
        {"OraIni", 14.35},
        {"IdDestinazione", 0},
        {"Referente", QString()},
    };
    t.Append();
    for (const auto &v : valori)
        t.FieldByName(v.Campo)->SetAsVariant(v.Valore);
    t.Post();
    const qint64 kDataset = t.FieldByName("KMovimenti")->AsLargeInt();

    TXScritturaRighe w(&Ditta.Db, "xcom_Movimenti");
    w.Nuova();
    for (const auto &v : valori)
        w.Imposta(v.Campo, v.Valore);
    w.Imposta("Numero", 8);  // the year's numbers are unique
    // The writer takes the key in `Nuova`, so it can be read before the row is written. Dataset
    // and writer draw from the same counter, hence the difference of exactly 1.
    const qint64 kRighe = w.Valore(w.Colonna("KMovimenti")).toLongLong();
    w.Scrivi();
    EXPECT_EQ(kRighe, kDataset + 1);

    // Describes a row as name, value and type for each column, leaving out the key and the number,
    // which differ on purpose. A null gets type -1, or it would look the same as an empty text.
    const auto riga = [&](qint64 k) {
        QSqlQuery q = Ditta.Db.Esegui(QStringLiteral("SELECT * FROM xcom_Movimenti WHERE KMovimenti = %1").arg(k));
        EXPECT_TRUE(q.next());
        QStringList r;
        for (int i = 0; i < q.record().count(); ++i)
            if (q.record().fieldName(i) != "KMovimenti" && q.record().fieldName(i) != "Numero")
                r << q.record().fieldName(i) + "=" + q.value(i).toString() + ":" +
                         QString::number(q.value(i).isNull() ? -1 : q.value(i).typeId());
        return r;
    };
    // Every column's stored type, those the writer leaves to the table's defaults included.
    const auto tipi = [&](qint64 k) {
        QSqlQuery q(Ditta.Db.Connessione());
        QStringList colonne;
        q.exec(QStringLiteral("SELECT name FROM pragma_table_info('xcom_Movimenti')"));
        while (q.next())
            colonne << q.value(0).toString();
        QStringList r;
        for (const QString &c : std::as_const(colonne)) {
            q.exec(QStringLiteral("SELECT typeof(%1) FROM xcom_Movimenti WHERE KMovimenti = %2").arg(c).arg(k));
            q.next();
            r << c + "=" + q.value(0).toString();
        }
        return r;
    };
    EXPECT_EQ(riga(kRighe).join('|').toStdString(), riga(kDataset).join('|').toStdString());
    EXPECT_EQ(tipi(kRighe).join('|').toStdString(), tipi(kDataset).join('|').toStdString());

    // A required field left empty is refused before anything is written, as the dataset refuses it.
    const int prima = Conta("SELECT COUNT(*) FROM xcom_DatiAggCFP");
    TXScritturaRighe ws(&Ditta.Db, "xcom_DatiAggCFP");
    ws.Nuova();
    ws.Imposta("IdContoTp", "CL");
    // Blanks alone count as no value for a required field. The exception must come from `Scrivi`
    // itself, and the unchanged count shows that no partial row was left.
    ws.Imposta("IdConto", "   ");
    try {
        ws.Scrivi();
        ADD_FAILURE() << "scritta senza il campo richiesto";
    } catch (const EXError &e) {
        EXPECT_TRUE(e.Message().contains("non può contenere un valore nullo!")) << e.Message().toStdString();
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM xcom_DatiAggCFP"), prima);
}

// Only a default that stores exactly the bound value lets a column be left out: a non-zero number,
// a non-empty text, a computed date or a column without default always get the row's own value.
TEST_F(InvioMassivo, ScritturaRigheLasciaAllaTabellaSoloIDefaultUguali)
{
    // The first row sets N to 0 against a default of 5 and T to empty against 'x', so both must be
    // written. Z and V equal their defaults and may be left out. D and M are not set and must be
    // null, neither the current time nor the default empty text.
    Ditta.Esegui(QStringLiteral(
        "CREATE TABLE ProvaDefault (K INTEGER NOT NULL PRIMARY KEY, N SMALLINT DEFAULT 5, Z SMALLINT DEFAULT 0, "
        "F FLOAT DEFAULT 0, T VARCHAR(5) DEFAULT 'x', V VARCHAR(5) DEFAULT '', S VARCHAR(5), "
        "D DATETIME DEFAULT CURRENT_TIMESTAMP, E DATETIME, M TEXT DEFAULT '');"));
    TXScritturaRighe w(&Ditta.Db, "ProvaDefault");
    const char *valori[][2] = {{"K", "1"}, {"N", "0"}, {"Z", "0"}, {"F", "0"}, {"T", ""}, {"V", ""}, {"S", ""}};
    w.Nuova();
    for (const auto &v : valori)
        w.Imposta(v[0], QString::fromLatin1(v[1]));
    w.Scrivi();
    // The next row sets values the defaults do not hold where the first one left them out.
    w.Successiva();
    // Z and V could be left to the table in the first row, but now hold 3 and "pieno", so the
    // writer must choose the columns again for each row and not once for the table.
    w.Imposta("K", 2);
    w.Imposta("Z", 3);
    w.Imposta("V", "pieno");
    w.Imposta("E", EncodeDate(2026, 3, 5));
    w.Imposta("M", "nota");
    w.Scrivi();
    QSqlQuery q = Ditta.Db.Esegui(
        "SELECT K, N, typeof(N), Z, typeof(F), T, V, S, typeof(S), typeof(D), E IS NULL, M IS NULL, M "
        "FROM ProvaDefault ORDER BY K");
    QStringList righe;
    while (q.next()) {
        QStringList r;
        for (int i = 0; i < q.record().count(); ++i)
            r << q.value(i).toString();
        righe << r.join(',');
    }
    EXPECT_EQ(righe.join('|').toStdString(), "1,0,integer,0,real,,,,text,null,1,1,|"
                                             "2,0,integer,3,real,,pieno,,text,null,0,0,nota");
}

// Rows going back and forth between two statements of one table (a column left to its default or
// not) and a second table's writer: each row stores exactly its own values, NULLs included, and
// none of the row written before it through another statement or table.
TEST_F(InvioMassivo, ScritturaRigheAlternaIstruzioniConIValoriDiOgniRiga)
{
    Ditta.Esegui(QStringLiteral(
        "CREATE TABLE ProvaAlterna (K INTEGER NOT NULL PRIMARY KEY, Z SMALLINT DEFAULT 0, T VARCHAR(10), "
        "D DATETIME DEFAULT CURRENT_TIMESTAMP, M TEXT DEFAULT 'm', R FLOAT);"
        "CREATE TABLE ProvaAltra (K INTEGER NOT NULL PRIMARY KEY, T VARCHAR(10), N INTEGER);"));
    TXScritturaRighe a(&Ditta.Db, "ProvaAlterna");
    TXScritturaRighe b(&Ditta.Db, "ProvaAltra");
    // An invalid variant stands for NULL. D and M have defaults that are not null, so leaving the
    // column out would store the current time or 'm' in its place.
    const QVariant nulla;
    const TDateTime d1 = EncodeDate(2026, 3, 5), d2 = EncodeDate(2027, 1, 2);
    // Table A's rows with Z at 0 go through one statement, the others through a second; B's rows
    // come in between.
    const struct {
        char Tabella;
        int K, Z;
        const char *T;
        QVariant D, M;
        double R;
        int N;
    } righe[] = {
        {'A', 1, 0, "a", d1, "uno", 1.5, 0},
        {'B', 1, 0, "x", {}, {}, 0, 7},
        {'A', 2, 3, "a", nulla, nulla, 1.5, 0},
        {'B', 2, 0, "x", {}, {}, 0, 8},
        {'A', 3, 0, "a", nulla, nulla, 1.5, 0},
        {'A', 4, 0, "b", d2, "quattro", 2.25, 0},
        {'B', 3, 0, "", {}, {}, 0, 8},
        {'A', 5, 5, "a", d1, nulla, 1.5, 0},
        {'A', 6, 3, "a", nulla, "sei", 0, 0},
    };
    for (const auto &r : righe) {
        // Both writers stay alive for the whole loop, so the statements they prepared are used
        // again when their table's turn comes back.
        TXScritturaRighe &w = r.Tabella == 'A' ? a : b;
        w.Nuova();
        w.Imposta("K", r.K);
        w.Imposta("T", QString::fromLatin1(r.T));
        if (r.Tabella == 'A') {
            w.Imposta("Z", r.Z);
            w.Imposta("D", r.D);
            w.Imposta("M", r.M);
            w.Imposta("R", r.R);
        } else {
            w.Imposta("N", r.N);
        }
        w.Scrivi();
    }
    // Writes NULL out in full, so that it cannot be taken for an empty text: the third row of B
    // must read "3,,8", with an empty T that is not null.
    const auto leggi = [&](const QString &sql) {
        QStringList righe;
        QSqlQuery q = Ditta.Db.Esegui(sql);
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < q.record().count(); ++i)
                r << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            righe << r.join(',');
        }
        return righe.join('|').toStdString();
    };
    // Only the first ten characters of D are compared, which is the date without its time. Row 3
    // is the telling one: it shares a statement with row 1, yet must not keep its date or its
    // "uno".
    EXPECT_EQ(leggi("SELECT K, Z, T, substr(D, 1, 10), M, R FROM ProvaAlterna ORDER BY K"),
              "1,0,a,2026-03-05,uno,1.5|2,3,a,NULL,NULL,1.5|3,0,a,NULL,NULL,1.5|4,0,b,2027-01-02,quattro,2.25|"
              "5,5,a,2026-03-05,NULL,1.5|6,3,a,NULL,sei,0");
    EXPECT_EQ(leggi("SELECT K, T, N FROM ProvaAltra ORDER BY K"), "1,x,7|2,x,8|3,,8");
}
